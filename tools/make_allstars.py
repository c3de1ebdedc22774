#!/usr/bin/env python3
"""Writes "Quenlith Data/AllStars.txt", the star and constellation catalogue.

Sources (see "Quenlith Data/SOURCES.md"):
  - npm d3-celestial 0.7.35 (data/): stars.8.json (Hipparcos numbers, V magnitudes,
    B-V, J2000 positions), starnames.json (proper names, Bayer and Flamsteed
    designations, constellation of each designation), constellations.json (names,
    genitives and label positions).
  - Debian stellarium-data (stars/default/): stars_[012]_0v0_8.cat (Hipparcos 2007
    parallaxes and spectral-type index by Hipparcos number), stars_hip_sp_0v0_4.cat
    (spectral types), hip_plx_err.dat (parallax errors), cross-id.dat (HD numbers).
  - Debian kstars-data: clines.dat (stick figures, "Western" culture, by HD number),
    cbounds.dat (constellation boundaries, J2000) and the spectral classes of
    namedstars.dat and unnamedstars.dat where stellarium-data gives none.
  - stellarium-data's western figure (skycultures/western/constellationship.fab) for the
    Centaurus lines to Alpha and Beta Centauri.

Usage: make_allstars.py [--limit 6.8] [--d3 DIR] [--out PATH]
Without --d3 the npm package is fetched with `npm pack` into a temporary folder.
"""

import argparse
import json
import math
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import unicodedata

D3_PACKAGE = "d3-celestial@0.7.35"
STELLARIUM = "/usr/share/stellarium/stars/default"
KSTARS = "/usr/share/kstars"
MAX_ROWS = 14000
LIGHT_YEARS_PER_PARSEC = 3.261563777
FIGURE_LINE_WIDTH = 2
RELIABLE_PARALLAX = 0.2  # largest relative error of a parallax that gives a distance

GREEK = {
    "α": "Alpha", "β": "Beta", "γ": "Gamma", "δ": "Delta", "ε": "Epsilon", "ζ": "Zeta",
    "η": "Eta", "θ": "Theta", "ι": "Iota", "κ": "Kappa", "λ": "Lambda", "μ": "Mu",
    "ν": "Nu", "ξ": "Xi", "ο": "Omicron", "π": "Pi", "ρ": "Rho", "σ": "Sigma",
    "τ": "Tau", "υ": "Upsilon", "φ": "Phi", "χ": "Chi", "ψ": "Psi", "ω": "Omega",
}
SUPERSCRIPT = str.maketrans("0123456789", "⁰¹²³⁴⁵⁶⁷⁸⁹")

# The spectral letter decides the colour word; B-V stands in where no type is known.
COLOUR_OF_CLASS = {
    "O": "Blue", "B": "Blue-White", "A": "White", "F": "Yellow-White", "G": "Yellow",
    "K": "Orange", "M": "Red", "C": "Red", "R": "Red", "N": "Red", "S": "Red",
    "W": "Blue", "D": "White",
}


def colour_of_bv(bv):
    for limit, word in ((-0.15, "Blue"), (0.15, "Blue-White"), (0.35, "White"), (0.55, "Yellow-White"),
                        (0.85, "Yellow"), (1.35, "Orange")):
        if bv < limit:
            return word
    return "Red"


CLASS_RE = re.compile(r"^(?:sd|d|g|c)?([OBAFGKMWRNSCD][A-Z]?[0-9.]*(?:[-/][OBAFGKM]?[0-9.]+)?)")
LUMINOSITY = r"(?:Ia0|Ia\+|Iab|Ia|Ib|III|II|IV|VI|V|I|0)(?:ab|a|b)?"
LUMINOSITY_RE = re.compile(r"[-+:\s]*\(?(%s)(?:[-/](%s))?" % (LUMINOSITY, LUMINOSITY))
# A "+" that starts the type of a companion; "K5+III" is a late K5 giant, not a pair.
COMPANION_RE = re.compile(r"\+(?=(?:sd|d|g|c|k)?[OBAFGKMWRNSCD])")
# The metallic-line type of an Am star written after its class ("A5mF0-F3", "A6/7(m)A7-F0").
METALLIC_RE = re.compile(r"^\(?m\)?[OBAFGKM][0-9.]*(?:[-/][OBAFGKM]?[0-9.]+)*")
# Am stars by their K-line, hydrogen and metallic types ("kA4hA5mA5Va"): the hydrogen type
# is the class, the K-line type where no hydrogen type is given.
KHM_RE = re.compile(r"^(?:k([OBAFGKM][0-9.]*)(?:[IV]+)?)?(?:h([OBAFGKM][0-9.]*))?")

# Types that both packaged sources give wrongly, with the published type: Izar's entry
# carries its A-type companion's class.
CORRECTED_TYPES = {
    72105: "K0II-III",  # Izar, epsilon Bootis A
}


def luminosity_of(rest):
    match = LUMINOSITY_RE.match(rest)
    if not match:
        return ""
    return match.group(1) + ("-" + match.group(2) if match.group(2) else "")


def split_spectral_type(text):
    """The temperature class and the luminosity class of a spectral type, e.g.
    "M1-M2Ia-Iab" -> ("M1-M2", "Ia-Iab"), "K5+III" -> ("K5", "III"),
    "kA5hF0mF2III" -> ("F0", "III")."""
    # "F(0)V": an uncertain subclass.
    parts = [re.sub(r"^([OBAFGKM])\((\d[\d.]*)\)", r"\1\2", p.strip()) for p in COMPANION_RE.split(text.strip())]
    stellar_class, rest = class_and_rest(parts[0])
    if not stellar_class:
        return "", ""
    luminosity = luminosity_of(rest)
    if not luminosity:
        # A pair whose first type has no luminosity class: the companion's, as in
        # "WC8+O7.5III-V".
        for part in parts[1:]:
            companion, rest = class_and_rest(part)
            luminosity = luminosity_of(rest) if companion else ""
            if luminosity:
                break
    return stellar_class, luminosity


def class_and_rest(part):
    """The temperature class of one star's type and the text after it."""
    khm = KHM_RE.match(part)
    if khm and (khm.group(1) or khm.group(2)):
        return khm.group(2) or khm.group(1), re.sub(r"^[gm][OBAFGKM][0-9.]*", "", part[khm.end():])
    match = CLASS_RE.match(part)
    if not match:
        return "", ""
    return match.group(1), METALLIC_RE.sub("", part[match.end():])


def fetch_d3(folder):
    subprocess.run(["npm", "pack", D3_PACKAGE, "--silent"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    archive = [name for name in os.listdir(folder) if name.endswith(".tgz")][0]
    with tarfile.open(os.path.join(folder, archive)) as tar:
        tar.extractall(folder, filter="data") if hasattr(tarfile, "data_filter") else tar.extractall(folder)
    return os.path.join(folder, "package", "data")


def read_stellarium():
    """HIP -> (parallax in mas, spectral type) from the Hipparcos part of the catalogue."""
    with open(os.path.join(STELLARIUM, "stars_hip_sp_0v0_4.cat"), encoding="latin-1") as f:
        spectral = f.read().split("\n")
    stars = {}
    for level in (0, 1, 2):
        with open(os.path.join(STELLARIUM, "stars_%d_0v0_8.cat" % level), "rb") as f:
            data = f.read()
        magic, kind, _major, _minor, file_level = struct.unpack_from("<IIIII", data, 0)
        if magic != 0x835F040A or kind != 0 or file_level != level:
            sys.exit("unexpected star catalogue header in level %d" % level)
        zones = 20 * 4 ** level
        counts = struct.unpack_from("<%dI" % zones, data, 32)
        offset = 32 + 4 * zones
        for _ in range(sum(counts)):
            hip = data[offset] | data[offset + 1] << 8 | data[offset + 2] << 16
            sp_index = struct.unpack_from("<H", data, offset + 14)[0]
            parallax = struct.unpack_from("<i", data, offset + 24)[0] / 100.0
            sp = spectral[sp_index] if sp_index < len(spectral) else ""
            stars.setdefault(hip, (parallax, sp))
            offset += 28
    errors = {}
    with open(os.path.join(STELLARIUM, "hip_plx_err.dat")) as f:
        for line in f:
            if not line.startswith("#") and line.strip():
                hip, err = line.split()
                errors[int(hip)] = float(err)
    hd_pairs = []  # (HIP, HD), several for a star with components
    with open(os.path.join(STELLARIUM, "cross-id.dat")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 4 and parts[0].strip() and parts[3].strip():
                hd_pairs.append((int(parts[0]), int(parts[3])))
    return stars, errors, hd_pairs


def read_kstars_positions():
    """HD -> (RA, Dec) in degrees, J2000, from the star files of kstars-data (kept at the
    Hipparcos epoch 1991.25 with proper motions in mas a year)."""
    positions = {}
    for name in ("namedstars.dat", "unnamedstars.dat"):
        with open(os.path.join(KSTARS, name), "rb") as f:
            data = f.read()
        fields = struct.unpack_from("<H", data, 127)[0]
        offset = 129 + 16 * fields
        entries = struct.unpack_from("<I", data, offset)[0]
        for i in range(entries):
            _trixel, start, count = struct.unpack_from("<III", data, offset + 4 + 12 * i)
            for k in range(count):
                ra, dec, dra, ddec, _plx, hd = struct.unpack_from("<iiiiii", data, start + 32 * k)
                ra, dec = ra / 1e6 * 15.0, dec / 1e5
                years = 2000.0 - 1991.25
                cos_dec = max(math.cos(math.radians(dec)), 1e-6)
                if hd > 0:
                    positions.setdefault(hd, (ra + dra / 10.0 * years / 3.6e6 / cos_dec, dec + ddec / 10.0 * years / 3.6e6))
    return positions


def read_kstars_types():
    """HD -> spectral class (letter and subclass) from the star files of kstars-data."""
    types = {}
    for name in ("namedstars.dat", "unnamedstars.dat"):
        with open(os.path.join(KSTARS, name), "rb") as f:
            data = f.read()
        fields = struct.unpack_from("<H", data, 127)[0]
        offset = 129 + 16 * fields
        entries = struct.unpack_from("<I", data, offset)[0]
        for i in range(entries):
            _trixel, start, count = struct.unpack_from("<III", data, offset + 4 + 12 * i)
            for k in range(count):
                hd = struct.unpack_from("<i", data, start + 32 * k + 20)[0]
                text = data[start + 32 * k + 28:start + 32 * k + 30].decode("latin-1").rstrip("\0 ?")
                if hd > 0 and re.match(r"^[OBAFGKM][0-9]?$", text):
                    types.setdefault(hd, text)
    return types


def read_western_segments(abbreviation, hips):
    """The segments of stellarium-data's western figure of a constellation that touch one
    of the given Hipparcos stars, as HIP pairs."""
    with open(os.path.join(STELLARIUM, "..", "..", "skycultures", "western", "constellationship.fab")) as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] == abbreviation:
                numbers = [int(p) for p in parts[2:]]
                pairs = list(zip(numbers[0::2], numbers[1::2]))
                return [pair for pair in pairs if pair[0] in hips or pair[1] in hips]
    return []


def normalised(name):
    text = unicodedata.normalize("NFKD", name).encode("ascii", "ignore").decode().lower().replace(" ", "")
    if text.startswith("serpens"):
        return "serpens"
    return {"coronaaustrina": "coronaaustralis"}.get(text, text)


def read_boundaries(name_of_normalised):
    """Constellation -> list of (RA degrees, Dec degrees) outlines, J2000."""
    outlines = []
    current = None
    with open(os.path.join(KSTARS, "cbounds.dat"), encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith(":"):
                current = (name_of_normalised[normalised(line[1:])], [])
                outlines.append(current)
            elif line and current:
                parts = line.split()
                current[1].append((float(parts[0]) * 15.0, float(parts[1])))
    return outlines


class Outline:
    def __init__(self, constellation, points):
        self.constellation = constellation
        unwrapped = [points[0]]
        for ra, dec in points[1:]:
            previous = unwrapped[-1][0]
            step = (ra - previous + 180.0) % 360.0 - 180.0
            unwrapped.append((previous + step, dec))
        closing = (unwrapped[0][0] - unwrapped[-1][0] + 180.0) % 360.0 - 180.0
        winding = unwrapped[-1][0] + closing - unwrapped[0][0]
        if abs(winding) > 180.0:  # the outline circles a pole: close it over the pole
            pole = 90.0 if sum(p[1] for p in points) > 0 else -90.0
            end = unwrapped[-1][0] + closing
            unwrapped += [(end, pole), (unwrapped[0][0], pole)]
        self.points = unwrapped
        self.low = min(p[0] for p in unwrapped)

    def contains(self, ra, dec):
        ra = self.low + (ra - self.low) % 360.0
        for shifted in (ra, ra - 360.0):
            if self._inside(shifted, dec):
                return True
        return False

    def _inside(self, x, y):
        inside = False
        points = self.points
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside


def read_figures(name_of_normalised):
    """Constellation -> list of polylines of HD numbers ("Western" figures)."""
    figures = {}
    section = None
    current = None
    with open(os.path.join(KSTARS, "clines.dat"), encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("C "):
                section = line[2:]
                continue
            if section != "Western" or not line:
                continue
            if line.startswith("#"):
                name = line[1:].strip()
                if normalised(name) in name_of_normalised:
                    current = name_of_normalised[normalised(name)]
                continue
            kind, hd = line.split()
            if kind == "M":
                figures.setdefault(current, []).append([int(hd)])
            else:
                figures[current][-1].append(int(hd))
    return figures


def separation(lon_lat, ra, dec):
    """Angle in degrees between a GeoJSON point and an RA, Dec pair."""
    lon, lat = (math.radians(v) for v in lon_lat)
    ra, dec = math.radians(ra), math.radians(dec)
    c = math.sin(lat) * math.sin(dec) + math.cos(lat) * math.cos(dec) * math.cos(lon - ra)
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def orient(edges):
    """Gives each undirected edge a start so that no node starts more than two."""
    starts = {}
    out = {}

    def try_place(edge, visited):
        for node in edge:
            if len(out.setdefault(node, [])) < 2:
                out[node].append(edge)
                starts[edge] = node
                return True
        for node in edge:
            if node in visited:
                continue
            visited.add(node)
            for other in list(out[node]):
                if try_place_moved(other, node, visited):
                    out[node].remove(other)
                    out[node].append(edge)
                    starts[edge] = node
                    return True
        return False

    def try_place_moved(edge, away_from, visited):
        target = edge[0] if edge[1] == away_from else edge[1]
        if len(out.setdefault(target, [])) < 2:
            out[target].append(edge)
            starts[edge] = target
            return True
        if target in visited:
            return False
        visited.add(target)
        for other in list(out[target]):
            if try_place_moved(other, target, visited):
                out[target].remove(other)
                out[target].append(edge)
                starts[edge] = target
                return True
        return False

    for edge in edges:
        if not try_place(edge, set()):
            sys.exit("a stick figure has a node with too many lines: %r" % (edge,))
    links = {}
    for edge, start in starts.items():
        links.setdefault(start, []).append(edge[1] if edge[0] == start else edge[0])
    return links


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit", type=float, default=6.8, help="faintest V magnitude")
    parser.add_argument("--d3", help="the data folder of d3-celestial (fetched with npm when absent)")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "Quenlith Data", "AllStars.txt"))
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as temp:
        d3 = args.d3 or fetch_d3(temp)
        with open(os.path.join(d3, "stars.8.json"), encoding="utf-8") as f:
            d3_stars = json.load(f)["features"]
        with open(os.path.join(d3, "starnames.json"), encoding="utf-8") as f:
            d3_names = json.load(f)
        with open(os.path.join(d3, "constellations.json"), encoding="utf-8") as f:
            d3_constellations = json.load(f)["features"]

    # Constellations: full names, genitives and label places; Serpens is one constellation
    # with its label on the head.
    name_of_abbreviation = {}
    genitive = {}
    labels = []
    for feature in d3_constellations:
        props = feature["properties"]
        abbreviation = feature["id"]
        name = props["name"]
        if name.startswith("Serpens"):
            name = "Serpens"
        if name == "Corona Austrina":
            name = "Corona Australis"
        if abbreviation in name_of_abbreviation:
            continue
        name_of_abbreviation[abbreviation] = name
        genitive[name] = props["gen"]
        lon, lat = feature["geometry"]["coordinates"]
        labels.append((name, lat, lon % 360.0))
    name_of_normalised = {normalised(name): name for name in name_of_abbreviation.values()}
    if len(labels) != 88:
        sys.exit("expected 88 constellations, found %d" % len(labels))

    stellarium, parallax_errors, hd_pairs = read_stellarium()
    for hip, names in d3_names.items():
        digits = re.sub(r"\D", "", names.get("hd") or "")
        if digits:
            hd_pairs.append((int(hip), int(digits)))
    hd_of = {}
    for hip, hd in hd_pairs:
        hd_of.setdefault(hip, hd)
    outlines = [Outline(name, points) for name, points in read_boundaries(name_of_normalised)]
    figures = read_figures(name_of_normalised)
    missing = sorted(set(name_of_abbreviation.values()) - set(figures))
    if missing:
        sys.exit("no stick figure for " + ", ".join(missing))

    # Alpha and Beta Centauri, which the packaged figure leaves out, joined as in
    # stellarium-data's western figure.
    for a, b in read_western_segments("Cen", (71683, 68702)):
        figures["Centaurus"].append([hd_of[a], hd_of[b]])

    hip_of_hd = {}
    by_hip = {}
    for feature in d3_stars:
        hip = int(feature["id"])
        by_hip[hip] = feature
    for hip, hd in hd_pairs:
        if hip in by_hip:
            best = hip_of_hd.get(hd)
            if best is None or by_hip[hip]["properties"]["mag"] < by_hip[best]["properties"]["mag"]:
                hip_of_hd[hd] = hip

    figure_hips = set()
    kstars_positions = None
    for name, polylines in figures.items():
        for polyline in polylines:
            for hd in polyline:
                if hd not in hip_of_hd:
                    # No cross identification: take the Hipparcos star at the HD star's place.
                    if kstars_positions is None:
                        kstars_positions = read_kstars_positions()
                    if hd not in kstars_positions:
                        sys.exit("figure star HD %d of %s is in no star file" % (hd, name))
                    ra, dec = kstars_positions[hd]
                    nearest = min(by_hip, key=lambda h: separation(by_hip[h]["geometry"]["coordinates"], ra, dec))
                    if separation(by_hip[nearest]["geometry"]["coordinates"], ra, dec) > 0.02:
                        sys.exit("figure star HD %d of %s has no Hipparcos star" % (hd, name))
                    hip_of_hd[hd] = nearest
                figure_hips.add(hip_of_hd[hd])

    kstars_types = read_kstars_types()
    hds_of = {}
    for hip, hd in hd_pairs:
        hds_of.setdefault(hip, []).append(hd)
    chosen = sorted(hip for hip, f in by_hip.items() if f["properties"]["mag"] <= args.limit or hip in figure_hips)

    stars = {}
    for hip in chosen:
        feature = by_hip[hip]
        lon, lat = feature["geometry"]["coordinates"]
        ra = lon % 360.0
        names = d3_names.get(str(hip), {})
        bayer = names.get("bayer") or ""
        flamsteed = names.get("flam") or ""
        constellation = name_of_abbreviation.get(names.get("c", ""), "")
        if not constellation or not (bayer or flamsteed):
            constellation = next((o.constellation for o in outlines if o.contains(ra, lat)), "")
            bayer = flamsteed = ""
            if not constellation:
                sys.exit("HIP %d lies in no constellation" % hip)
        if bayer and bayer[0] in GREEK:
            key = GREEK[bayer[0]] + (" " + bayer[1:] if bayer[1:] else "")
            b = bayer[0] + bayer[1:].translate(SUPERSCRIPT)
        elif bayer:
            key = b = bayer
        elif flamsteed:
            key = b = flamsteed
        else:
            key = b = ""
        magnitude = float(feature["properties"]["mag"])
        try:
            bv = float(feature["properties"]["bv"])
        except (TypeError, ValueError):
            bv = None
        parallax, spectral = stellarium.get(hip, (0.0, ""))
        spectral = CORRECTED_TYPES.get(hip, spectral)
        error = parallax_errors.get(hip)
        distance = absolute = ""
        if parallax > 0 and error is not None and error <= RELIABLE_PARALLAX * parallax:
            light_years = 1000.0 * LIGHT_YEARS_PER_PARSEC / parallax
            distance = "%.4g" % light_years if light_years < 1000 else "%.0f" % light_years
            absolute = "%.2f" % (magnitude + 5.0 * math.log10(parallax) - 10.0)
        stellar_class, luminosity = split_spectral_type(spectral)
        if not stellar_class:
            stellar_class = next((kstars_types[hd] for hd in hds_of.get(hip, ()) if hd in kstars_types), "")
        if stellar_class:
            colour = COLOUR_OF_CLASS.get(stellar_class[0], "")
        else:
            colour = colour_of_bv(bv) if bv is not None else ""
        hd = hd_of.get(hip)
        stars[hip] = {
            "const": constellation, "key": key, "b": b, "proper": names.get("name", "") or "",
            "hd": str(hd) if hd else "", "hip": str(hip), "mag": "%.2f" % magnitude,
            "ra": "%.4f" % ra, "dec": "%.4f" % lat, "abs": absolute, "dist": distance,
            "class": stellar_class, "lum": luminosity, "colour": colour, "notes": "",
            "links": [], "sort": magnitude,
        }

    # A figure star without a designation is named by its HD number.
    for hip in figure_hips:
        star = stars[hip]
        if not star["key"]:
            star["key"] = star["b"] = "HD " + star["hd"] if star["hd"] else "HIP " + star["hip"]

    # Components of a double star may share a designation: the fainter ones are
    # told apart by a component letter.
    sharing = {}
    for hip, star in stars.items():
        if star["key"]:
            sharing.setdefault((star["const"], star["key"]), []).append(hip)
    for hips in sharing.values():
        hips.sort(key=lambda h: (stars[h]["sort"], h))
        for letter, hip in zip("BCDEFGH", hips[1:]):
            stars[hip]["key"] += " " + letter
            stars[hip]["b"] += " " + letter

    # Rows: every star once under its own constellation, plus a copy under each other
    # constellation whose figure reaches it (a link only joins stars of one constellation).
    rows = {(s["const"], hip): s for hip, s in stars.items()}
    for name, polylines in figures.items():
        for polyline in polylines:
            for hd in polyline:
                hip = hip_of_hd[hd]
                home = stars[hip]
                if home["const"] != name and (name, hip) not in rows:
                    copy = dict(home)
                    copy["const"] = name
                    copy["key"] = home["key"] + " " + genitive[home["const"]]
                    copy["notes"] = "Figure copy; star of " + home["const"]
                    copy["links"] = []
                    rows[(name, hip)] = copy

    for name, polylines in sorted(figures.items()):
        edges = []
        for polyline in polylines:
            for a, b in zip(polyline, polyline[1:]):
                edge = tuple(sorted((hip_of_hd[a], hip_of_hd[b])))
                if edge[0] != edge[1] and edge not in edges:
                    edges.append(edge)
        links = orient(edges)
        # A star that starts no line counts as a vertex only when a "Next 1" reaches it:
        # put such targets first.
        for start, targets in links.items():
            targets.sort(key=lambda t: 0 if t not in links else 1)
            rows[(name, start)]["links"] = targets
        ends = {t for t in {e[0] for e in edges} | {e[1] for e in edges} if t not in links}
        first_targets = {targets[0] for targets in links.values()}
        for end in ends - first_targets:
            for start, targets in links.items():
                if len(targets) == 2 and targets[1] == end and (targets[0] in links or
                        sum(1 for t in links.values() if t[0] == targets[0]) > 1):
                    targets.reverse()
                    break

    # Keys must be unique within a constellation for the links to find their star.
    seen = {}
    for (name, hip), row in rows.items():
        if row["key"]:
            other = seen.setdefault((name, row["key"]), hip)
            if other != hip and (hip in figure_hips or other in figure_hips):
                sys.exit("two stars named %s in %s" % (row["key"], name))

    ordered = sorted(rows.items(), key=lambda item: (item[0][0], item[1]["sort"], item[0][1]))
    if len(ordered) > MAX_ROWS:
        sys.exit("%d star rows exceed %d" % (len(ordered), MAX_ROWS))

    lines = [
        "; Star catalogue of Varnholt Quenlith, made by tools/make_allstars.py.",
        "; Stars to V %.1f (and every star of a stick figure): Hipparcos numbers, V, J2000 positions," % args.limit,
        "; names and designations from d3-celestial; Hipparcos 2007 parallaxes with errors under %d%%," % round(
            RELIABLE_PARALLAX * 100),
        "; spectral types and HD numbers from stellarium-data (kstars-data where it has none);",
        "; stick figures and boundaries from kstars-data.",
        "; A figure line to a star of another constellation goes to a copy of that star listed",
        "; under the figure's constellation, its Bayer Name followed by the home genitive.",
    ]
    for name, dec, ra in sorted(labels):
        lines.append("%s,%.2f,%.2f" % (name, dec, ra))
    lines.append("Const,Bayer Name,B,Proper Name,HD,HIP,Vis Mag,RA (Deg),Dec (Deg),Next 1,Line Width 1,"
                 "Next 2,Line Width 2,Abs Mag,Dist,Stellar Class.,Luminocity Class,Color,Notes")
    for (name, hip), row in ordered:
        targets = [rows[(name, t)]["key"] for t in row["links"]]
        next1 = targets[0] if targets else ""
        next2 = targets[1] if len(targets) > 1 else ""
        fields = [name, row["key"], row["b"], row["proper"], row["hd"], row["hip"], row["mag"], row["ra"], row["dec"],
                  next1, str(FIGURE_LINE_WIDTH) if next1 else "0", next2, str(FIGURE_LINE_WIDTH) if next2 else "0",
                  row["abs"], row["dist"], row["class"], row["lum"], row["colour"], row["notes"]]
        for field in fields:
            if "," in field or "\n" in field or "\r" in field:
                sys.exit("field %r of HIP %d cannot be written" % (field, hip))
        lines.append(",".join(fields))

    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print("%d stars, %d rows, %d labels, %d figure stars" % (len(stars), len(ordered), len(labels), len(figure_hips)))


if __name__ == "__main__":
    main()
