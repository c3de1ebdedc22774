#!/usr/bin/python3
"""Makes "Quenlith Data/AllPlanets.txt": the built-in bodies of the solar-system model,
each a header line (name, diameter in metres, red, green, blue, mass in kg) followed by
rows of osculating heliocentric elements, ecliptic and equinox J2000, in the fourteen
columns of the usual element tables (JDTDB, calendar date, EC, QR, IN, OM, W, Tp, N, MA,
TA, A, AD, PR; AU, degrees and days). 8-bit text, lines ending in CR LF.

Where the positions come from:
  - Mercury to Neptune and Pluto: PyEphem (Debian package python3-ephem; VSOP87 for the
    planets). Its heliocentric longitude, latitude and distance are of the mean ecliptic
    and equinox of date and kept in single precision, so each position is turned into the
    J2000 ecliptic with ERFA's IAU 2006 precession (python3-erfa) and the velocity is
    taken from a five-point central difference over a hundredth of the period.
  - Earth: the Earth-Moon barycentre, position and velocity from ERFA's eraPlan94 (PyEphem
    has no barycentre). Its elements change smoothly, without the Moon's monthly wobble.
  - Comet Halley: a Kepler orbit of one osculating set of JPL's Small-Body Database, read
    from comets.dat of Debian's kstars-data.
Elements are osculating for the Sun's GM times (1 + the body's mass ratio).

With --check the generator also compares PyEphem with eraPlan94 for the planets (the
two theories agree to the published error of eraPlan94, up to about 90 arcseconds for
Saturn and Uranus), and with --reference it prints geometric geocentric J2000 positions
from ERFA (eraPlan94 for the planet, eraEpv00 for the Earth) for the tests.

Usage: tools/make_allplanets.py [output path] [--check] [--reference]
"""

import argparse
import json
import math
import os
import sys

import ephem
import erfa
import numpy as np

DUBLIN_JD = 2415020.0            # PyEphem dates count days from this Julian Day
GAUSS_K = 0.01720209895          # AU^1.5 / day, the Sun's GM = k^2
FIRST_JD = 2415000.5             # 1899-12-12, so that 1900 is inside the table
LAST_JD = 2488100.5              # 2100-12-31
KSTARS_COMETS = "/usr/share/kstars/comets.dat"

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

# Mean diameter (m), colour, mass (kg) and Sun/body mass ratio: the published values of
# NASA's planetary fact sheets and the IAU's mass ratios. Halley: the nucleus' mean size
# of 11 km (JPL's Small-Body Database) and the mass estimated from Giotto's images.
BODIES = [
    # name, source, step (days), diameter, rgb, mass, Sun/body mass ratio
    ("Earth", "emb", 40, 12742000.0, (70, 130, 230), 5.9722e24, 328900.56),
    ("Mercury", ephem.Mercury, 40, 4879400.0, (170, 170, 170), 3.3011e23, 6023600.0),
    ("Venus", ephem.Venus, 40, 12103600.0, (230, 210, 160), 4.8675e24, 408523.71),
    ("Mars", ephem.Mars, 40, 6779000.0, (220, 100, 60), 6.4171e23, 3098708.0),
    ("Jupiter", ephem.Jupiter, 180, 139820000.0, (220, 180, 130), 1.8982e27, 1047.3486),
    ("Saturn", ephem.Saturn, 180, 116460000.0, (230, 210, 140), 5.6834e26, 3497.898),
    ("Uranus", ephem.Uranus, 365, 50724000.0, (150, 210, 230), 8.6810e25, 22902.98),
    ("Neptune", ephem.Neptune, 365, 49244000.0, (80, 120, 240), 1.02413e26, 19412.24),
    ("Pluto", ephem.Pluto, 365, 2376600.0, (200, 180, 160), 1.303e22, 1.36566e8),
    ("Comet Halley", "halley", 365, 11000.0, (200, 230, 255), 2.2e14, None),
]

ECLIPTIC_J2000 = erfa.ecm06(2451545.0, 0.0)  # ICRS to the J2000 ecliptic


def pyephem_position(cls, jd_tdb):
    """Heliocentric J2000 ecliptic position (AU) of a PyEphem body at a TDB Julian Day."""
    ut = ephem.Date(jd_tdb - DUBLIN_JD)
    ut = ephem.Date(jd_tdb - DUBLIN_JD - ephem.delta_t(ut) / 86400.0)
    body = cls()
    body.compute(ut, epoch=ut)
    lon, lat, r = float(body.hlon), float(body.hlat), float(body.sun_distance)
    of_date = np.array([r * math.cos(lat) * math.cos(lon), r * math.cos(lat) * math.sin(lon), r * math.sin(lat)])
    return ECLIPTIC_J2000 @ (erfa.ecm06(jd_tdb, 0.0).T @ of_date)


def pyephem_state(cls, jd_tdb, period_days):
    h = period_days / 100.0
    p = {k: pyephem_position(cls, jd_tdb + k * h) for k in (-2, -1, 1, 2)}
    velocity = (p[-2] - 8.0 * p[-1] + 8.0 * p[1] - p[2]) / (12.0 * h)
    return pyephem_position(cls, jd_tdb), velocity


def plan94_state(number, jd_tdb):
    position, velocity = erfa.plan94(jd_tdb, 0.0, number)
    return ECLIPTIC_J2000 @ position, ECLIPTIC_J2000 @ velocity


def elements_from_state(r, v, mu):
    """Osculating elements; angles in radians (node and w in [0, 2 pi))."""
    h = np.cross(r, v)
    rn, hn = np.linalg.norm(r), np.linalg.norm(h)
    inclination = math.atan2(math.hypot(h[0], h[1]), h[2])
    node = math.atan2(h[0], -h[1])
    p = hn * hn / mu
    e_cos = p / rn - 1.0
    e_sin = float(np.dot(r, v)) / rn * math.sqrt(p / mu)
    e = math.hypot(e_cos, e_sin)
    nu = math.atan2(e_sin, e_cos)
    # Argument of latitude: the angle from the node to the body in the orbit's plane.
    node_dir = np.array([math.cos(node), math.sin(node), 0.0])
    u = math.atan2(float(np.dot(r, np.cross(h / hn, node_dir))), float(np.dot(r, node_dir)))
    w = u - nu
    a = 1.0 / (2.0 / rn - float(np.dot(v, v)) / mu)
    return {"e": e, "i": inclination, "node": node % (2 * math.pi), "w": w % (2 * math.pi), "nu": nu, "a": a}


def mean_anomaly(e, nu):
    E = 2.0 * math.atan2(math.sqrt(1.0 - e) * math.sin(nu / 2.0), math.sqrt(1.0 + e) * math.cos(nu / 2.0))
    return E - e * math.sin(E)


def true_anomaly(e, M):
    E = M if e < 0.8 else math.pi
    for _ in range(100):
        step = (E - e * math.sin(E) - M) / (1.0 - e * math.cos(E))
        E -= step
        if abs(step) < 1e-15:
            break
    return 2.0 * math.atan2(math.sqrt(1.0 + e) * math.sin(E / 2.0), math.sqrt(1.0 - e) * math.cos(E / 2.0))


def turn(a, b):
    """Difference b - a taken the short way round, radians."""
    return (b - a + math.pi) % (2 * math.pi) - math.pi


def calendar_text(jd):
    y, m, d, fd = erfa.jd2cal(jd, 0.0)
    seconds = fd * 86400.0
    hh, rest = divmod(seconds, 3600.0)
    mm, ss = divmod(rest, 60.0)
    return "A.D. %04d-%s-%02d %02d:%02d:%07.4f" % (y, MONTHS[m - 1], d, hh, mm, ss)


def halley_elements():
    """The JPL osculating set of 1P/Halley as Debian's kstars-data ships it."""
    with open(KSTARS_COMETS, encoding="utf-8") as f:
        table = json.load(f)
    fields = table["fields"]
    for row in table["data"]:
        if row[fields.index("full_name")].strip() == "1P/Halley":
            value = lambda name: float(row[fields.index(name)])  # noqa: E731
            return {"epoch": value("epoch.mjd") + 2400000.5, "q": value("q"), "e": value("e"),
                    "i": value("i"), "w": value("w"), "node": value("om"), "tp": value("tp")}
    sys.exit("1P/Halley is missing from " + KSTARS_COMETS)


def body_rows(name, source, step, mass_ratio):
    rows = []
    jd = FIRST_JD
    if source == "halley":
        h = halley_elements()
        a = h["q"] / (1.0 - h["e"])
        n = GAUSS_K / a ** 1.5
    mu = GAUSS_K ** 2 * (1.0 + (1.0 / mass_ratio if mass_ratio else 0.0))
    period = None
    while jd <= LAST_JD:
        if source == "halley":
            M = n * (jd - h["tp"])
            el = {"e": h["e"], "i": math.radians(h["i"]), "node": math.radians(h["node"]),
                  "w": math.radians(h["w"]), "a": a, "nu": true_anomaly(h["e"], math.remainder(M, 2 * math.pi))}
        else:
            if source == "emb":
                r, v = plan94_state(3, jd)
            else:
                if period is None:
                    r0 = np.linalg.norm(pyephem_position(source, jd))
                    period = 2 * math.pi * r0 ** 1.5 / GAUSS_K
                r, v = pyephem_state(source, jd, period)
            el = elements_from_state(r, v, mu)
        rows.append((jd, el))
        jd += step
    return rows, mu


def keep_continuous(rows):
    """At a tiny inclination the node swings freely; the same orbit is also described by
    (node + pi, -i, w + pi), so take whichever keeps the node nearer the row before."""
    for k in range(1, len(rows)):
        before, el = rows[k - 1][1], rows[k][1]
        if abs(turn(before["node"], el["node"])) > math.pi / 2:
            el["node"] = (el["node"] + math.pi) % (2 * math.pi)
            el["w"] = (el["w"] + math.pi) % (2 * math.pi)
            el["i"] = -el["i"]


def check_rows(name, rows):
    for (jd0, a), (jd1, b) in zip(rows, rows[1:]):
        assert jd1 > jd0, "%s: Julian Days do not increase at %.1f" % (name, jd1)
        for key in ("node", "w"):
            jump = math.degrees(abs(turn(a[key], b[key])))
            assert jump <= 90.0, "%s: %s jumps %.1f degrees at JD %.1f" % (name, key, jump, jd1)
        assert 0.0 <= b["e"] < 1.0, "%s: eccentricity %.6f at JD %.1f" % (name, b["e"], jd1)
    assert len(rows) < 2000, "%s: %d rows" % (name, len(rows))


def number(x):
    return " %.15E" % x


def element_line(jd, el, mu):
    e, a = el["e"], el["a"]
    n = math.sqrt(mu / a ** 3)                      # rad/day
    M = mean_anomaly(e, el["nu"]) % (2 * math.pi)
    fields = [jd, None, e, a * (1.0 - e), math.degrees(el["i"]), math.degrees(el["node"]),
              math.degrees(el["w"]), jd - M / n, math.degrees(n), math.degrees(M),
              math.degrees(el["nu"] % (2 * math.pi)), a, a * (1.0 + e), 2.0 * math.pi / n]
    text = [number(jd), " " + calendar_text(jd)] + [number(x) for x in fields[2:]]
    return ",".join(text) + ","


def make_file(path):
    lines = []
    for name, source, step, diameter, rgb, mass, ratio in BODIES:
        rows, mu = body_rows(name, source, step, ratio)
        keep_continuous(rows)
        check_rows(name, rows)
        lines.append("%s, %.1f, %d, %d, %d, %.5E" % ((name, diameter) + rgb + (mass,)))
        lines.extend(element_line(jd, el, mu) for jd, el in rows)
        print("%-13s %4d rows" % (name, len(rows)), file=sys.stderr)
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


def check_theories():
    for number_, cls in ((1, ephem.Mercury), (2, ephem.Venus), (4, ephem.Mars), (5, ephem.Jupiter),
                         (6, ephem.Saturn), (7, ephem.Uranus), (8, ephem.Neptune)):
        worst = 0.0
        for jd in np.arange(FIRST_JD, LAST_JD, 365.25):
            p = plan94_state(number_, jd)[0]
            q = pyephem_position(cls, jd)
            worst = max(worst, math.degrees(math.acos(min(1.0, np.dot(p, q) / np.linalg.norm(p) / np.linalg.norm(q)))))
        print("%-8s PyEphem - eraPlan94: up to %5.1f arcseconds" % (cls.__name__, worst * 3600.0))


def print_reference():
    """Geometric geocentric J2000 right ascension and declination from ERFA alone."""
    for number_, name in ((4, "Mars"), (5, "Jupiter"), (6, "Saturn")):
        for jd in (2433282.5, 2451545.0, 2460000.5, 2469807.5):
            planet, _ = erfa.plan94(jd, 0.0, number_)
            earth_h, _ = erfa.epv00(jd, 0.0)
            x, y, z = planet - earth_h[0]
            ra = math.atan2(y, x)
            dec = math.atan2(z, math.hypot(x, y))
            print('    {"%s", %.1f, %.6f, %.6f},' % (name, jd, math.degrees(ra) % 360.0, math.degrees(dec)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", nargs="?", default=os.path.join(here, "..", "Quenlith Data", "AllPlanets.txt"))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--reference", action="store_true")
    args = parser.parse_args()
    if args.check:
        check_theories()
    if args.reference:
        print_reference()
    if not args.check and not args.reference:
        make_file(args.output)


if __name__ == "__main__":
    main()
