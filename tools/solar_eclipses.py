#!/usr/bin/python3
"""Makes "Quenlith Data/SolarEclipses.txt": every total, annular and hybrid solar
eclipse of a span of years, one line each, "<name>~ <Julian Day (UT) of greatest
eclipse>".

Positions of the Sun and the Moon come from PyEphem (Debian package python3-ephem).
For each new moon the shadow axis (the line from the Sun through the Moon) is put
into the fundamental plane through the Earth's centre; greatest eclipse is the
moment the axis passes closest to the Earth's centre. The umbral cone decides the
kind: it must reach the (flattened) Earth, total where its vertex lies beyond the
surface under the axis, annular otherwise, hybrid when it is total at greatest
eclipse but annular where the path meets the limb.

Usage: tools/solar_eclipses.py [output path] [--first-year Y] [--last-year Y]
"""

import argparse
import math
import os
import sys

import ephem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from utf16_lines import write_lines  # noqa: E402

AU_KM = 149597870.7
EARTH_RADIUS_KM = 6378.137
SUN_RADIUS_KM = 696000.0
MOON_RADIUS = 0.272281            # Earth radii, the value used for the umbra
EARTH_E2 = 0.00669438             # square of the Earth's eccentricity
DUBLIN_JD = 2415020.0             # PyEphem dates count days from this Julian Day
MAX_LINES = 100

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def cartesian(ra, dec, r):
    return (r * math.cos(dec) * math.cos(ra), r * math.cos(dec) * math.sin(ra), r * math.sin(dec))


def shadow_geometry(t):
    """Fundamental-plane values of the Moon's shadow at ephem date t (UT)."""
    sun = ephem.Sun()
    sun.compute(t)
    moon = ephem.Moon()
    moon.compute(t)
    rs = sun.earth_distance * AU_KM / EARTH_RADIUS_KM
    rm = moon.earth_distance * AU_KM / EARTH_RADIUS_KM
    s = cartesian(float(sun.g_ra), float(sun.g_dec), rs)
    m = cartesian(float(moon.g_ra), float(moon.g_dec), rm)
    g = [s[i] - m[i] for i in range(3)]
    gl = math.sqrt(sum(c * c for c in g))
    d = math.asin(g[2] / gl)
    a = math.atan2(g[1], g[0])
    am, dm = float(moon.g_ra), float(moon.g_dec)
    h = am - a
    x = rm * math.cos(dm) * math.sin(h)
    y = rm * (math.sin(dm) * math.cos(d) - math.cos(dm) * math.sin(d) * math.cos(h))
    z = rm * (math.sin(dm) * math.sin(d) + math.cos(dm) * math.cos(d) * math.cos(h))
    sin_f2 = (SUN_RADIUS_KM / EARTH_RADIUS_KM - MOON_RADIUS) / gl
    f2 = math.asin(sin_f2)
    l2 = z * math.tan(f2) - MOON_RADIUS / math.cos(f2)
    return x, y, d, l2, math.tan(f2)


def axis_distance(t):
    x, y, _, _, _ = shadow_geometry(t)
    return x * x + y * y


def minimize(f, lo, hi, tolerance):
    """Golden-section search for the smallest value of f on [lo, hi]."""
    ratio = (math.sqrt(5.0) - 1.0) / 2.0
    c, e = hi - ratio * (hi - lo), lo + ratio * (hi - lo)
    fc, fe = f(c), f(e)
    while hi - lo > tolerance:
        if fc < fe:
            hi, e, fe = e, c, fc
            c = hi - ratio * (hi - lo)
            fc = f(c)
        else:
            lo, c, fc = c, e, fe
            e = lo + ratio * (hi - lo)
            fe = f(e)
    return (lo + hi) / 2.0


def greatest_eclipse(new_moon):
    """Closest approach of the axis to the Earth's centre near a new moon (to about 0.1 s)."""
    return minimize(axis_distance, new_moon - 0.25, new_moon + 0.25, 1e-6)


def classify(t):
    """'Total', 'Annular', 'Hybrid' or None (partial or no eclipse) at greatest eclipse t."""
    x, y, d, l2, tan_f2 = shadow_geometry(t)
    rho1 = math.sqrt(1.0 - EARTH_E2 * math.cos(d) ** 2)
    y1 = y / rho1
    m2 = x * x + y1 * y1
    if math.sqrt(m2) > 1.0 + abs(l2):
        return None
    zeta = math.sqrt(max(0.0, 1.0 - m2))
    radius_at_ground = l2 - zeta * tan_f2
    if radius_at_ground < 0.0:
        return "Total" if l2 < 0.0 else "Hybrid"
    return "Annular"


def eclipses(first_year, last_year):
    t = ephem.Date(f"{first_year}/1/1")
    end = ephem.Date(f"{last_year + 1}/1/1")
    found = []
    while True:
        nm = ephem.next_new_moon(t)
        if nm >= end:
            break
        ge = greatest_eclipse(float(nm))
        kind = classify(ge)
        if kind:
            found.append((ge, kind))
        t = ephem.Date(nm + 1)
    return found


def name_of(ge, kind):
    y, mo, d, _, _, _ = ephem.Date(ge).tuple()
    return f"{y} {MONTHS[mo - 1]} {d:02d} - {kind}"


def julian_day(ge):
    return ge + DUBLIN_JD


# Eclipses whose date and kind are widely published; the generator must find each
# with its kind, and none of the partial eclipses below.
KNOWN = [
    ("1991 Jul 11", "Total"), ("1999 Aug 11", "Total"), ("2005 Apr 08", "Hybrid"),
    ("2006 Mar 29", "Total"), ("2009 Jul 22", "Total"), ("2010 Jan 15", "Annular"),
    ("2012 May 20", "Annular"), ("2013 Nov 03", "Hybrid"), ("2014 Apr 29", "Annular"),
    ("2017 Aug 21", "Total"), ("2019 Jul 02", "Total"), ("2020 Jun 21", "Annular"),
    ("2021 Jun 10", "Annular"), ("2021 Dec 04", "Total"), ("2023 Apr 20", "Hybrid"),
    ("2023 Oct 14", "Annular"), ("2024 Apr 08", "Total"), ("2024 Oct 02", "Annular"),
    ("2026 Aug 12", "Total"), ("2027 Aug 02", "Total"), ("2045 Aug 12", "Total"),
]
KNOWN_PARTIAL = ["2011 Jan 04", "2022 Oct 25", "2025 Mar 29"]
# Published times of greatest eclipse, in UT (tables that give dynamical time were
# converted with their delta T); the computed times must agree within two minutes.
KNOWN_TIMES = [
    ("2017 Aug 21", 2457987.26773),  # 18:25:32 UT
    ("2023 Apr 20", 2460054.67832),  # 04:16:47 UT
    ("2023 Oct 14", 2460232.24964),  # 17:59:29 UT
    ("2024 Apr 08", 2460409.26199),  # 18:17:16 UT
]


def check(found, first_year, last_year):
    by_date = {name_of(ge, kind).rsplit(" - ", 1)[0]: (ge, kind) for ge, kind in found}
    problems = []
    for date, kind in KNOWN:
        if not first_year <= int(date[:4]) <= last_year:
            continue
        if date not in by_date:
            problems.append(f"{date}: missing")
        elif by_date[date][1] != kind:
            problems.append(f"{date}: found {by_date[date][1]}, expected {kind}")
    for date in KNOWN_PARTIAL:
        if date in by_date:
            problems.append(f"{date}: a partial eclipse was listed as {by_date[date][1]}")
    for date, jd in KNOWN_TIMES:
        if date in by_date and abs(julian_day(by_date[date][0]) - jd) * 1440.0 > 2.0:
            problems.append(f"{date}: greatest eclipse {julian_day(by_date[date][0]):.5f}, published {jd}")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "Quenlith Data", "SolarEclipses.txt")
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("output", nargs="?", default=default_out)
    p.add_argument("--first-year", type=int, default=1992)
    p.add_argument("--last-year", type=int, default=2060)
    args = p.parse_args()

    found = eclipses(args.first_year, args.last_year)
    problems = check(found, args.first_year, args.last_year)
    if problems:
        sys.exit("Check against published eclipses failed:\n  " + "\n  ".join(problems))
    if len(found) > MAX_LINES:
        sys.exit(f"{len(found)} eclipses: the program reads at most {MAX_LINES}; shorten the span")
    write_lines(args.output, [f"{name_of(ge, kind)}~ {julian_day(ge):.5f}" for ge, kind in found])
    print(f"{len(found)} eclipses written to {args.output}")


if __name__ == "__main__":
    main()
