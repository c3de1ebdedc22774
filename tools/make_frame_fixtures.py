#!/usr/bin/python3
"""Writes tests/astro/FrameFixtures.inc: reference places that the frame tests compare with.

The values come from ERFA (python3-erfa) and PyEphem (python3-ephem), Debian's packages
(scripts/setup --tools installs them). The script is run once by hand and its output kept;
the tests never run it.

    tools/make_frame_fixtures.py            # writes tests/astro/FrameFixtures.inc
    tools/make_frame_fixtures.py --out F

Universal time is taken as UT1 (dut1 = 0): the fixtures are of the Earth's rotation angle
that the program's clock keeps.

- Stars: observed azimuth, elevation, hour angle and declination of the date from
  erfa.atco13 with no refraction, for catalog places without proper motion or parallax, as
  seen from 52 N 13.4 E at dates from 1900 to 2100.
- Sub-solar and sub-lunar points: PyEphem's apparent geocentric Sun and Moon of the date,
  turned by the Greenwich apparent sidereal time of erfa.gst06a.
- Moon: PyEphem's apparent geocentric right ascension and declination of the date.
- Eclipse central lines: the line through the Moon's apparent geocentric place along the
  apparent direction of the Sun, met with the WGS-84 ellipsoid (geodetic latitude), at
  several instants of the total eclipse of 2024-04-08 and the hybrid one of 2023-04-20.
"""

import argparse
import math
import pathlib

import ephem
import erfa
import numpy as np

DEG = math.pi / 180.0
AU_M = 149597870700.0

OBSERVER_LAT = 52.0
OBSERVER_LON = 13.4

# Catalog places (J2000), degrees.
STARS = [
    ("Sirius", 101.287155, -16.716116),
    ("Canopus", 95.987958, -52.695661),
    ("Arcturus", 213.915300, 19.182409),
    ("Vega", 279.234735, 38.783689),
    ("Capella", 79.172328, 45.997991),
    ("Rigel", 78.634467, -8.201638),
    ("Procyon", 114.825498, 5.224988),
    ("Betelgeuse", 88.792939, 7.407064),
    ("Altair", 297.695827, 8.868321),
    ("Deneb", 310.357980, 45.280339),
    ("Polaris", 37.954560, 89.264109),
]

# (year, month, day, hour UT)
STAR_DATES = [
    (1900, 1, 1, 18.0),
    (1950, 6, 15, 22.5),
    (2000, 1, 1, 12.0),
    (2026, 3, 20, 21.0),
    (2060, 9, 1, 2.0),
    (2100, 12, 31, 3.0),
]

SUN_DATES = [
    (1900, 3, 1, 12.0),
    (1950, 12, 21, 6.0),
    (2000, 6, 21, 0.0),
    (2020, 9, 22, 15.0),
    (2026, 12, 17, 16.0),
    (2100, 6, 30, 9.0),
]

# (year, month, day, hours UT of the instants, observed delta T in seconds). PyEphem
# extrapolates delta T (72.4 s in 2024); the Moon is placed at the observed one instead.
ECLIPSES = [
    (2024, 4, 8, [17.0, 17.5, 18.0, 18.2879, 18.6, 19.0, 19.4], 69.2),
    (2023, 4, 20, [3.0, 3.5, 4.0, 4.2767, 4.6, 5.0, 5.4], 69.2),
]


def julian_day(y, m, d, h):
    jd1, jd2 = erfa.cal2jd(y, m, d)
    return jd1 + jd2 + h / 24.0


def ephem_date(jd):
    return ephem.Date(jd - 2415020.0)


def gast(jd, dt=None):
    if dt is None:
        dt = ephem.delta_t(ephem_date(jd))
    return erfa.gst06a(jd, 0.0, jd, dt / 86400.0)


def unit(ra, dec):
    return np.array([math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec)])


def star_rows():
    rows = []
    for (y, m, d, h) in STAR_DATES:
        jd = julian_day(y, m, d, h)
        for name, ra, dec in STARS:
            aob, zob, hob, dob, rob, _ = erfa.atco13(ra * DEG, dec * DEG, 0.0, 0.0, 0.0, 0.0,
                                                     jd, 0.0, 0.0, OBSERVER_LON * DEG,
                                                     OBSERVER_LAT * DEG, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                                                     0.0)
            rows.append((name, jd, ra, dec, aob / DEG, 90.0 - zob / DEG, hob / DEG, dob / DEG))
    return rows


def apparent(body, jd, delta_t=None):
    when = jd
    if delta_t is not None:
        # PyEphem's dynamical time is UT plus its own delta T.
        when = jd + (delta_t - ephem.delta_t(ephem_date(jd))) / 86400.0
    body.compute(ephem_date(when), epoch=ephem_date(when))
    return float(body.g_ra), float(body.g_dec), float(body.earth_distance) * AU_M


def ground_point(ra, dec, jd):
    return math.degrees(math.remainder(ra - gast(jd), 2.0 * math.pi)), math.degrees(dec)


def sub_point_rows():
    rows = []
    for (y, m, d, h) in SUN_DATES:
        jd = julian_day(y, m, d, h)
        sra, sdec, _ = apparent(ephem.Sun(), jd)
        mra, mdec, _ = apparent(ephem.Moon(), jd)
        slon, slat = ground_point(sra, sdec, jd)
        mlon, mlat = ground_point(mra, mdec, jd)
        rows.append((jd, slon, slat, mlon, mlat, math.degrees(mra), math.degrees(mdec)))
    return rows


def central_line_point(jd, delta_t):
    sra, sdec, _ = apparent(ephem.Sun(), jd, delta_t)
    mra, mdec, mdist = apparent(ephem.Moon(), jd, delta_t)
    s = unit(sra, sdec)
    moon = unit(mra, mdec) * mdist
    # Into the Earth-fixed frame, then P = moon - t s on the ellipsoid.
    theta = gast(jd, delta_t)
    rot = np.array([[math.cos(theta), math.sin(theta), 0.0],
                    [-math.sin(theta), math.cos(theta), 0.0],
                    [0.0, 0.0, 1.0]])
    s = rot @ s
    moon = rot @ moon
    a, f = 6378137.0, 1.0 / 298.257223563
    b = a * (1.0 - f)
    w = np.array([1.0 / a, 1.0 / a, 1.0 / b])
    ms, ss = moon * w, s * w
    qa = ss @ ss
    qb = -2.0 * (ms @ ss)
    qc = ms @ ms - 1.0
    disc = qb * qb - 4.0 * qa * qc
    if disc < 0.0:
        return None
    # The side of the Earth that faces the Moon: the nearer crossing.
    t = (-qb - math.sqrt(disc)) / (2.0 * qa)
    p = moon - t * s
    lon, lat, _ = erfa.gc2gd(1, p)
    return math.degrees(lon), math.degrees(lat)


def eclipse_rows():
    rows = []
    for (y, m, d, hours, delta_t) in ECLIPSES:
        for h in hours:
            jd = julian_day(y, m, d, h)
            point = central_line_point(jd, delta_t)
            if point is not None:
                rows.append((jd, point[0], point[1]))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default = pathlib.Path(__file__).resolve().parent.parent / "tests" / "astro" / "FrameFixtures.inc"
    parser.add_argument("--out", type=pathlib.Path, default=default)
    args = parser.parse_args()

    out = ["// Written by tools/make_frame_fixtures.py from ERFA and PyEphem; do not edit.",
           "// Degrees unless named otherwise; Julian Days in universal time.", ""]
    out.append(f"constexpr double kFixtureObserverLatitudeDeg = {OBSERVER_LAT!r};")
    out.append(f"constexpr double kFixtureObserverLongitudeDeg = {OBSERVER_LON!r};")
    out.append("")
    out.append("// name, julianDay, raJ2000, decJ2000, azimuth, elevation, hourAngle, declinationOfDate")
    out.append("constexpr StarFixture kStarFixtures[] = {")
    for r in star_rows():
        out.append('    {"%s", %.8f, %.9f, %.9f, %.9f, %.9f, %.9f, %.9f},' % r)
    out.append("};")
    out.append("")
    out.append("// julianDay, sub-solar lon, lat, sub-lunar lon, lat, Moon RA and Dec of the date")
    out.append("constexpr SubPointFixture kSubPointFixtures[] = {")
    for r in sub_point_rows():
        out.append("    {%.8f, %.9f, %.9f, %.9f, %.9f, %.9f, %.9f}," % r)
    out.append("};")
    out.append("")
    out.append("// julianDay, central line longitude, geodetic latitude (WGS-84)")
    out.append("constexpr CentralLineFixture kCentralLineFixtures[] = {")
    for r in eclipse_rows():
        out.append("    {%.8f, %.9f, %.9f}," % r)
    out.append("};")
    args.out.write_text("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
