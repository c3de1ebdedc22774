#!/usr/bin/python3
"""Writes large files of realistic synthetic satellite element sets for the benchmarks.

The orbits follow the mix of today's public catalogue: mostly low orbits (a large share
of them in broadband shells near 550 km), sun-synchronous orbits, the navigation
constellations in medium orbits, the geostationary belt, transfer orbits and Molniya
orbits, each with the drag terms and epochs such element sets carry. The files are
never shipped; the benchmarks make them when they run.

Usage: make_satellite_elements.py OUTPUT_FOLDER [COUNT] [SEED]
Writes EarthSatelliteElements_CSV.txt, EarthSatelliteElements_TLE.txt (three-line sets)
and EarthSatelliteCatelog_CSV.txt, all with CR LF line ends.
"""

import math
import os
import random
import sys

MU = 398600.4418       # km^3/s^2
EARTH_RADIUS = 6378.137

# (share, name, function, group) of each orbit class.
CLASSES = [
    (0.46, "shell", "Communications", "Starlink"),
    (0.20, "leo", "Debris", "Debris"),
    (0.20, "sso", "Earth Observation", "Earth Resources"),
    (0.02, "nav", "Navigation", "GPS (NAVSTAR)"),
    (0.06, "geo", "Communications", "Geostationary"),
    (0.03, "gto", "Rocket Body", "Rocket Bodies"),
    (0.01, "molniya", "Communications", "Meridian"),
    (0.02, "meo", "Science", "Science"),
]
OWNERS = ["US", "CIS", "PRC", "UK", "FR", "JPN", "IND", "ESA", "ITSO", "SES", "GLOB", "IRID", "ORB", "O3B"]
SITES = ["AFETR", "AFWTR", "TYMSC", "PLMSC", "JSC", "TAISC", "XICLF", "FRGUI", "SRILR", "TANSC", "RLLB", "WSC"]
STATUSES = ["+", "+", "+", "-", "P", "B", "S", "X", "?", ""]


def semi_major_axis(mean_motion):
    n = mean_motion * 2.0 * math.pi / 86400.0
    return (MU / (n * n)) ** (1.0 / 3.0)


def mean_motion_for(a):
    return math.sqrt(MU / a ** 3) * 86400.0 / (2.0 * math.pi)


def orbit(kind, rng):
    """Mean motion (rev/day), eccentricity, inclination, argument of perigee, B*."""
    if kind == "shell":
        alt = rng.choice([340, 480, 530, 540, 550, 560, 570])
        return mean_motion_for(EARTH_RADIUS + alt + rng.gauss(0, 2)), rng.uniform(0.0001, 0.0003), \
            rng.choice([43.0, 53.0, 53.2, 70.0, 97.6]) + rng.gauss(0, 0.02), rng.uniform(0, 360), rng.uniform(1e-5, 4e-4)
    if kind == "leo":
        alt = rng.uniform(300, 1500)
        return mean_motion_for(EARTH_RADIUS + alt), rng.uniform(0.0005, 0.02), rng.uniform(28, 100), \
            rng.uniform(0, 360), rng.uniform(1e-5, 1e-3)
    if kind == "sso":
        alt = rng.uniform(450, 900)
        a = EARTH_RADIUS + alt
        incl = math.degrees(math.acos(-((a / 12352.0) ** 3.5)))
        return mean_motion_for(a), rng.uniform(0.0001, 0.002), incl, rng.uniform(0, 360), rng.uniform(1e-5, 2e-4)
    if kind == "nav":
        a = rng.choice([26560.0, 25508.0, 29600.0, 27906.0])
        return mean_motion_for(a + rng.gauss(0, 3)), rng.uniform(0.0001, 0.01), rng.uniform(54.5, 65.0), \
            rng.uniform(0, 360), 0.0
    if kind == "geo":
        return 1.0027 + rng.gauss(0, 0.0003), rng.uniform(0.0, 0.0008), abs(rng.gauss(0.05, 2.0)), \
            rng.uniform(0, 360), 0.0
    if kind == "gto":
        perigee, apogee = EARTH_RADIUS + rng.uniform(180, 600), EARTH_RADIUS + rng.uniform(30000, 36500)
        a = (perigee + apogee) / 2.0
        return mean_motion_for(a), (apogee - perigee) / (apogee + perigee), rng.uniform(5, 28), \
            rng.uniform(0, 360), rng.uniform(1e-5, 5e-4)
    if kind == "molniya":
        return 2.0056 + rng.gauss(0, 0.0005), rng.uniform(0.65, 0.74), 63.4 + rng.gauss(0, 0.3), \
            rng.choice([270.0, 90.0]) + rng.gauss(0, 8), 0.0
    a = EARTH_RADIUS + rng.uniform(2000, 20000)
    return mean_motion_for(a), rng.uniform(0.0, 0.2), rng.uniform(0, 90), rng.uniform(0, 360), 0.0


def implied(value):
    """A number in the two-line format's implied-decimal form, 8 characters."""
    if value == 0.0:
        return " 00000+0"
    sign = "-" if value < 0 else " "
    exponent = int(math.floor(math.log10(abs(value)))) + 1
    mantissa = int(round(abs(value) / 10.0 ** exponent * 100000))
    if mantissa >= 100000:
        mantissa //= 10
        exponent += 1
    return "%s%05d%s%d" % (sign, mantissa, "-" if exponent < 0 else "+", abs(exponent))


def checksum(line):
    total = 0
    for c in line[:68]:
        if c.isdigit():
            total += int(c)
        elif c == "-":
            total += 1
    return str(total % 10)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 60000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20240305)
    os.makedirs(folder, exist_ok=True)

    kinds, weights = [c for c in CLASSES], [c[0] for c in CLASSES]
    csv = ["OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
           "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
           "MEAN_MOTION_DOT,MEAN_MOTION_DDOT"]
    tle = []
    catalog = ["OBJECT_NAME,OBJECT_ID,NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,"
               "DECAY_DATE,PERIOD,INCLINATION,APOGEE,PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,"
               "FUNCTION,GROUP,NOTES"]
    for i in range(count):
        _, kind, function, group = rng.choices(kinds, weights)[0]
        number = 10000 + i
        mm, ecc, incl, argp, bstar = orbit(kind, rng)
        node, anomaly = rng.uniform(0, 360), rng.uniform(0, 360)
        ndot = bstar * rng.uniform(0.0, 0.05) if bstar else 0.0
        launch_year = rng.randint(1960, 2024)
        launch_no, piece = rng.randint(1, 180), "ABCDEFGHJK"[rng.randint(0, 9)]
        object_id = "%d-%03d%s" % (launch_year, launch_no, piece)
        day = rng.uniform(60.0, 70.0)
        epoch_seconds = (day - 1.0) * 86400.0
        month_day = 29 + int(day) - 60 if day < 61 else int(day) - 60
        month = 2 if day < 61 else 3
        seconds = epoch_seconds % 86400.0
        epoch = "2024-%02d-%02dT%02d:%02d:%09.6f" % (month, max(month_day, 1), seconds // 3600,
                                                      (seconds % 3600) // 60, seconds % 60)
        name = "%s %d" % (group.upper().split(" ")[0], i + 1)
        rev = rng.randint(1, 99999)
        csv.append("%s,%s,%s,%.8f,%.7f,%.4f,%.4f,%.4f,%.4f,0,U,%d,999,%d,%.5e,%.8f,0" % (
            name, object_id, epoch, mm, ecc, incl, node, argp, anomaly, number, rev, bstar, ndot))

        line1 = "1 %05dU %02d%03d%-3s %02d%012.8f %s %s %s 0  999" % (
            number % 100000, launch_year % 100, launch_no, piece, 24, day,
            ("%.8f" % ndot).replace("0.", " .", 1).rjust(10), implied(0.0), implied(bstar))
        line2 = "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d" % (
            number % 100000, incl, node, int(round(ecc * 1e7)), argp, anomaly, mm, rev % 100000)
        tle += [name[:24], line1 + checksum(line1), line2 + checksum(line2)]

        a = semi_major_axis(mm)
        catalog.append("%s,%s,%d,%s,%s,%s,%d/%d/%d,%s,,%.2f,%.2f,%d,%d,%.4f,,EA,ORB,%s,%s," % (
            name, object_id, number, "DEB" if function == "Debris" else ("R/B" if function == "Rocket Body" else "PAY"),
            rng.choice(STATUSES), rng.choice(OWNERS), rng.randint(1, 12), rng.randint(1, 28), launch_year,
            rng.choice(SITES), 1440.0 / mm, incl, a * (1 + ecc) - EARTH_RADIUS, a * (1 - ecc) - EARTH_RADIUS,
            rng.uniform(0.01, 20.0), function, group))

    for name, lines in (("EarthSatelliteElements_CSV.txt", csv), ("EarthSatelliteElements_TLE.txt", tle),
                        ("EarthSatelliteCatelog_CSV.txt", catalog)):
        with open(os.path.join(folder, name), "w", newline="", encoding="cp1252") as f:
            f.write("\r\n".join(lines) + "\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
