#!/usr/bin/python3
"""Makes the four outline shapefiles of the Earth views.

    Earth.shp         land, Natural Earth 1:50m  (npm package world-atlas, land-50m.json)
    Earth_HD.shp      land, Natural Earth 1:10m  (land-10m.json)
    EarthLakes.shp    lakes of the Micro World Data Bank II (Debian's marble-qt-data),
                      simplified to about 1 km
    EarthLakes_HD.shp the same lakes with every point

Usage: make_earth_shapes.py <world-atlas folder> <output folder>
       (the folder holding land-50m.json; scripts/make_earth_shapes installs it first)

The files are polygon shapefiles (type 5), one polygon per record: an outer ring
clockwise in the longitude-latitude plane and its holes counter-clockwise, every ring
closed. Rings that cross the 180th meridian are cut there, all but Antarctica's, which
runs right round the pole and is kept whole.

The program does not look at the signed area of a ring: in a record of several rings it
decides the winding by how the bearings from the ring's first point sweep round. This
generator runs the same rule on every such ring and starts the ring at another point
where the rule would read it the wrong way round, and stops if none serves.
"""

import json
import math
import os
import struct
import sys

LAKES = "/usr/share/marble/data/mwdbii/PLAKE.PNT"
LAKE_ISLANDS = "/usr/share/marble/data/mwdbii/PLAKEISLAND.PNT"


# ---------------------------------------------------------------- reading the sources

def read_topojson_land(path):
    """Polygons (lists of rings, each a list of (lon, lat)) of the land object."""
    with open(path) as f:
        topo = json.load(f)
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)

    def ring(indices):
        out = []
        for i in indices:
            points = arcs[i] if i >= 0 else arcs[~i][::-1]
            out.extend(points[1:] if out else points)
        return out

    polygons = []
    for geometry in topo["objects"]["land"]["geometries"]:
        parts = geometry["arcs"] if geometry["type"] == "MultiPolygon" else [geometry["arcs"]]
        for polygon in parts:
            polygons.append([ring(r) for r in polygon])
    return polygons


def read_pnt(path):
    """Rings of a Micro World Data Bank file: 16-bit little-endian triples (code,
    latitude, longitude in arc minutes); a code above 5 starts a new ring."""
    with open(path, "rb") as f:
        data = f.read()
    n = len(data) // 6
    values = struct.unpack("<%dh" % (3 * n), data[:6 * n])
    rings = []
    for i in range(n):
        code, lat, lon = values[3 * i:3 * i + 3]
        if code > 5 or not rings:
            rings.append([])
        rings[-1].append((lon / 60.0, lat / 60.0))
    return rings


# ---------------------------------------------------------------- ring geometry

def dedupe(ring):
    """Consecutive repeats dropped and the ring closed on its first point."""
    out = []
    for p in ring:
        if not out or p != out[-1]:
            out.append(p)
    if len(out) > 1 and out[-1] == out[0]:
        out.pop()
    out.append(out[0])
    return out


def signed_area(ring):
    a = 0.0
    for (x0, y0), (x1, y1) in zip(ring, ring[1:]):
        a += x0 * y1 - x1 * y0
    return a / 2.0


def crosses_antimeridian(ring):
    xs = [p[0] for p in ring]
    return min(xs) < -175 and max(xs) > 175


def unwrap(ring):
    out = [ring[0]]
    for x, y in ring[1:]:
        px = out[-1][0]
        while x - px > 180:
            x -= 360
        while x - px < -180:
            x += 360
        out.append((x, y))
    return out


def clip_half(ring, line, keep_left):
    """Sutherland-Hodgman clip of a closed ring against the meridian x = line."""
    def inside(p):
        return p[0] <= line if keep_left else p[0] >= line

    out = []
    for p, q in zip(ring, ring[1:]):
        if inside(p):
            out.append(p)
        if inside(p) != inside(q):
            t = (line - p[0]) / (q[0] - p[0])
            out.append((line, p[1] + t * (q[1] - p[1])))
    if out:
        out.append(out[0])
    return out


def split_at_antimeridian(ring):
    """The pieces of a ring that jumps across 180 degrees, each within [-180, 180]."""
    u = unwrap(ring)
    if abs(u[-1][0] - u[0][0]) > 1e-9:
        raise SystemExit("a ring winds right round the Earth and is not Antarctica")
    lo = min(p[0] for p in u)
    hi = max(p[0] for p in u)
    if hi <= -180.0 or lo >= 180.0:
        # Wholly on one side once unwrapped: only the sign of its edge points changed.
        shift = 360.0 if hi <= -180.0 else -360.0
        return [dedupe([(x + shift, y) for x, y in u])]
    line = 180.0 if hi > 180.0 else -180.0
    crossings = sum(1 for p, q in zip(u, u[1:]) if (p[0] - line) * (q[0] - line) < 0)
    if crossings > 2:
        raise SystemExit("a ring crosses 180 degrees %d times; cutting it would need bridges" % crossings)
    pieces = []
    for keep_left in (True, False):
        piece = clip_half(u, line, keep_left)
        if line == 180.0:
            shift = 0.0 if keep_left else -360.0
        else:
            shift = 360.0 if keep_left else 0.0
        piece = [(max(-180.0, min(180.0, x + shift)), y) for x, y in piece]
        if len(piece) >= 4:
            pieces.append(dedupe(piece))
    return [p for p in pieces if len(p) >= 4 and abs(signed_area(p)) > 1e-9]


def ccw(ring, want_ccw):
    if (signed_area(ring) > 0) != want_ccw:
        ring = ring[::-1]
    return ring


def simplify(ring, tolerance):
    """Douglas-Peucker on a closed ring (degrees), keeping at least four points."""
    points = ring[:-1]
    if len(points) < 8:
        return ring
    keep = [False] * len(points)
    # Split at the first point and the point farthest from it.
    far = max(range(len(points)), key=lambda i: (points[i][0] - points[0][0]) ** 2 + (points[i][1] - points[0][1]) ** 2)
    stack = [(0, far), (far, len(points))]
    keep[0] = keep[far] = True
    pts = points + [points[0]]
    while stack:
        a, b = stack.pop()
        if b - a < 2:
            continue
        ax, ay = pts[a]
        bx, by = pts[b]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        best, best_d = -1, -1.0
        for i in range(a + 1, b):
            px, py = pts[i]
            d = abs(dy * (px - ax) - dx * (py - ay)) / length if length > 0 else math.hypot(px - ax, py - ay)
            if d > best_d:
                best, best_d = i, d
        if best_d > tolerance:
            keep[best] = True
            stack.append((a, best))
            stack.append((best, b))
    out = [p for p, k in zip(points, keep) if k]
    if len(out) < 4:
        return ring
    return out + [out[0]]


def point_in_ring(x, y, ring):
    inside = False
    for (x0, y0), (x1, y1) in zip(ring, ring[1:]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


# ---------------------------------------------------------------- the reader's winding rule

def wrap_pi(a):
    if a > math.pi:
        a -= 2 * math.pi
    elif a < -math.pi:
        a += 2 * math.pi
    return a


def rule_direction(ring):
    """The winding the program reads from a ring of a record with several rings:
    below 0 clockwise, otherwise counter-clockwise."""
    p0 = ring[0]
    previous = p0
    j = 1
    direction = None
    init_angle = prev_angle = 0.0
    for p in ring[1:]:
        if p == previous:
            continue
        previous = p
        j += 1
        if p == p0:
            continue
        a = math.atan2(p[1] - p0[1], p[0] - p0[0])
        if j == 2:
            init_angle = a
            direction = 0
        else:
            d_init = wrap_pi(init_angle - a)
            d_prev = wrap_pi(prev_angle - a)
            if d_init * d_prev >= 0 and abs(d_init) <= abs(d_prev):
                if d_init < 0:
                    direction += 2 if direction == -1 else 1
                elif d_init > 0:
                    direction -= 2 if direction == 1 else 1
        prev_angle = a
    return direction


def start_where_rule_agrees(ring, clockwise):
    """The ring started at a point from which the program reads its true winding."""
    points = ring[:-1]
    n = len(points)
    # Try the extreme points first: from a corner of the hull the rule rarely errs.
    order = sorted(range(n), key=lambda i: (points[i][0], points[i][1]))
    candidates = order[:1] + order[-1:] + list(range(n))
    for start in candidates:
        r = points[start:] + points[:start]
        r = r + [r[0]]
        d = rule_direction(r)
        if d is not None and (d < 0) == clockwise:
            return r
    raise SystemExit("no start point of a ring gives the program its true winding")


# ---------------------------------------------------------------- building the records

def land_records(polygons):
    records = []
    antarctica = 0
    for polygon in polygons:
        # Quantisation leaves a few islets as two points there and back: no area.
        rings = [dedupe(r) for r in polygon]
        rings = [r for r in rings if len(r) >= 4 and abs(signed_area(r)) > 1e-9]
        if not rings:
            continue
        outer, holes = rings[0], rings[1:]
        if min(p[1] for p in outer) < -60 and crosses_antimeridian(outer):
            # Antarctica: the coast right round the pole, eastward (clockwise with the
            # pole below).
            antarctica += 1
            # A ring along the parallel of -89.999 degrees stands for the pole itself
            # in the spherical source; on the map it is nothing.
            holes = [h for h in holes if max(p[1] for p in h) > -89.9]
            u = unwrap(outer)
            if u[-1][0] < u[0][0]:
                outer = outer[::-1]
            records.append([outer] + [ccw(h, True) for h in holes])
            continue
        pieces = split_at_antimeridian(outer) if crosses_antimeridian(outer) else [outer]
        for piece in pieces:
            piece = ccw(piece, False)
            mine = [ccw(h, True) for h in holes if point_in_ring(h[0][0], h[0][1], piece)]
            for h in holes:
                if crosses_antimeridian(h):
                    raise SystemExit("a hole crosses 180 degrees")
            records.append([piece] + mine)
    if antarctica != 1:
        raise SystemExit("expected one ring round the South Pole, found %d" % antarctica)
    return records


def lake_records(tolerance):
    lakes = [dedupe(r) for r in read_pnt(LAKES)]
    lakes = [r for r in lakes if len(r) >= 4 and abs(signed_area(r)) > 1e-6]
    islands = [dedupe(r) for r in read_pnt(LAKE_ISLANDS)]
    islands = [r for r in islands if len(r) >= 4 and abs(signed_area(r)) > 1e-6]
    records = []
    for lake in lakes:
        outer = ccw(simplify(lake, tolerance) if tolerance else lake, False)
        holes = []
        for island in islands:
            if point_in_ring(island[0][0], island[0][1], lake):
                holes.append(ccw(simplify(island, tolerance) if tolerance else island, True))
        records.append([outer] + holes)
    return records


def fix_start_points(records):
    out = []
    for rings in records:
        if len(rings) == 1:
            out.append(rings)  # a single ring is always read as an outer ring
            continue
        out.append([start_where_rule_agrees(r, signed_area(r) < 0) for r in rings])
    return out


# ---------------------------------------------------------------- writing

def write_shapefile(path, records):
    body = bytearray()
    xmin = ymin = float("inf")
    xmax = ymax = float("-inf")
    for number, rings in enumerate(records, start=1):
        points = [p for r in rings for p in r]
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        bx = (min(xs), min(ys), max(xs), max(ys))
        xmin, ymin = min(xmin, bx[0]), min(ymin, bx[1])
        xmax, ymax = max(xmax, bx[2]), max(ymax, bx[3])
        starts = []
        k = 0
        for r in rings:
            starts.append(k)
            k += len(r)
        content = struct.pack("<i4d2i", 5, *bx, len(rings), len(points))
        content += struct.pack("<%di" % len(starts), *starts)
        content += b"".join(struct.pack("<2d", x, y) for x, y in points)
        body += struct.pack(">2i", number, len(content) // 2) + content
    length_words = (100 + len(body)) // 2
    header = struct.pack(">7i", 9994, 0, 0, 0, 0, 0, length_words)
    header += struct.pack("<2i8d", 1000, 5, xmin, ymin, xmax, ymax, 0.0, 0.0, 0.0, 0.0)
    with open(path, "wb") as f:
        f.write(header + body)
    rings = sum(len(r) for r in records)
    points = sum(len(ring) for r in records for ring in r)
    print("%s: %d records, %d rings, %d points" % (os.path.basename(path), len(records), rings, points))


def check(records):
    crossing = 0
    for rings in records:
        for r in rings:
            if r[0] != r[-1] or len(r) < 4:
                raise SystemExit("a ring is not closed")
            if crosses_antimeridian(r):
                crossing += 1
                if len(r) < 21:
                    raise SystemExit("a ring crossing 180 degrees has fewer than 20 points")
        if len(rings) > 1:
            for r in rings:
                if (rule_direction(r) < 0) != (signed_area(r) < 0):
                    raise SystemExit("the winding rule disagrees with a ring's orientation")
            if signed_area(rings[0]) >= 0 or any(signed_area(h) <= 0 for h in rings[1:]):
                raise SystemExit("an outer ring is not clockwise or a hole not counter-clockwise")
    return crossing


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    atlas, out = sys.argv[1], sys.argv[2]
    for name, source in (("Earth.shp", "land-50m.json"), ("Earth_HD.shp", "land-10m.json")):
        records = fix_start_points(land_records(read_topojson_land(os.path.join(atlas, source))))
        if check(records) != 1:
            raise SystemExit("Antarctica must be the only ring across 180 degrees")
        write_shapefile(os.path.join(out, name), records)
    for name, tolerance in (("EarthLakes.shp", 0.01), ("EarthLakes_HD.shp", 0.0)):
        records = fix_start_points(lake_records(tolerance))
        if check(records) != 0:
            raise SystemExit("no lake may cross 180 degrees")
        write_shapefile(os.path.join(out, name), records)


if __name__ == "__main__":
    main()
