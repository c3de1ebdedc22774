#!/usr/bin/python3
"""Makes the data folder's fallback "Times.txt" and "Locations_V2.txt", read when the
user has no file of their own yet.

Times.txt: the first line is the starting time (the program replaces it by the
computer's clock at once); the others are moments worth a look, computed with
PyEphem (Debian package python3-ephem): the equinoxes and solstices of a year, a
total lunar eclipse (the Moon closest to the Earth's shadow axis), the 2020 great
conjunction of Jupiter and Saturn and the 2012 transit of Venus (closest approach
in the sky), the epoch J2000.0 (12:00 dynamical time converted with PyEphem's
delta T), the total solar eclipse of 2024 April 8 (from the eclipse generator) and
the first landing on the Moon (a historical date, 1969 July 20, 20:17:40 UT).

Locations_V2.txt: observatories and cities with their latitude, longitude and
standard-time offset from the city database of Debian's kstars-data package
(/usr/share/kstars/citydb.sqlite). The first line is the starting position.

Line formats (UTF-16LE, CR LF, fields separated by "~ "):
  Times.txt        name~ JD(UT) %.8f~ daylight saving 0/1~ UTC offset %.4f~ keep zone 0/1
  Locations_V2.txt name~ latitude %.4f~ longitude %.4f~ daylight saving~ UTC offset~ keep zone
The offset includes the daylight-saving hour; the program finds the zone row from it.

Usage: tools/times_and_places.py [data folder]
"""

import math
import os
import re
import sqlite3
import sys

import ephem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from utf16_lines import write_lines  # noqa: E402
import solar_eclipses  # noqa: E402

CITY_DB = "/usr/share/kstars/citydb.sqlite"
DUBLIN_JD = 2415020.0

# The UTC offsets of the program's 32 time-zone rows; a place must use one of them.
ZONE_OFFSETS = [-12, -11, -10, -9, -8, -7, -6, -5, -4.5, -4, -3.5, -3, -2, -1, 0, 1, 2, 3,
                3.5, 4, 5, 5.5, 6, 6.5, 7, 8, 9, 9.5, 10, 11, 12, 13]

# (name shown in the program, city-database name, country)
PLACES = [
    ("Royal Observatory, Greenwich", "Greenwich", "United Kingdom"),
    ("Royal Observatory, Greenwich", "Greenwich", "United Kingdom"),
    ("Mauna Kea Observatories, Hawaii", "Mauna Kea Obs.", "USA"),
    ("Kitt Peak National Observatory, Arizona", "Kitt Peak Nat'l. Obs.", "USA"),
    ("Lowell Observatory, Flagstaff", "Lowell Obs.", "USA"),
    ("Palomar Observatory, California", "Mount Palomar Obs.", "USA"),
    ("Mount Wilson Observatory, California", "Mount Wilson Obs.", "USA"),
    ("Lick Observatory, California", "Lick Obs.", "USA"),
    ("McDonald Observatory, Texas", "McDonald Obs.", "USA"),
    ("Very Large Array, New Mexico", "Very Large Array", "USA"),
    ("Yerkes Observatory, Wisconsin", "Yerkes Obs.", "USA"),
    ("US Naval Observatory, Washington DC", "US Naval Observatory", "USA"),
    ("Arecibo Observatory, Puerto Rico", "Arecibo Obs.", "USA"),
    ("Cerro Tololo, Chile", "Cerro Tololo Int'l Obs.", "Chile"),
    ("La Silla Observatory, Chile", "La Silla Obs.", "Chile"),
    ("Las Campanas Observatory, Chile", "Las Campanas Obs.", "Chile"),
    ("Roque de los Muchachos, La Palma", "La Palma Obs.", "Spain"),
    ("Pic du Midi Observatory, France", "Pic du Midi (observatory)", "France"),
    ("Haute-Provence Observatory, France", "Observatoire de Haute Provence", "France"),
    ("Jodrell Bank, England", "Jodrell Bank", "United Kingdom"),
    ("Sutherland, South Africa", "Sutherland", "South Africa"),
    ("Siding Spring Observatory, Australia", "Siding Spring", "Australia"),
    ("Mount Stromlo Observatory, Australia", "Mount Stromlo", "Australia"),
    ("Mount John Observatory, New Zealand", "Mount John", "New Zealand"),
    ("Purple Mountain Observatory, China", "Purple Mountain", "China"),
    ("Tokyo, Japan", "Tokyo", "Japan"),
    ("Reykjavik, Iceland", "Reykjavik", "Iceland"),
    ("Honolulu, Hawaii", "Honolulu", "USA"),
    ("Carbondale, Illinois", "Carbondale", "USA"),
    ("Dallas, Texas", "Dallas", "USA"),
]


def dms(text):
    m = re.fullmatch(r"\s*(-?)(\d+)°\s*(\d+)'\s*(\d+)\"\s*", text)
    if not m:
        raise ValueError(f"unreadable angle {text!r}")
    value = int(m.group(2)) + int(m.group(3)) / 60.0 + int(m.group(4)) / 3600.0
    return -value if m.group(1) else value


def place_lines():
    db = sqlite3.connect(CITY_DB)
    lines = []
    for shown, name, country in PLACES:
        rows = db.execute("select Latitude, Longitude, TZ from city where Name = ? and Country = ?",
                          (name, country)).fetchall()
        if len(rows) != 1:
            sys.exit(f"{name}, {country}: {len(rows)} entries in the city database")
        lat, lon, tz = dms(rows[0][0]), dms(rows[0][1]), float(rows[0][2])
        if tz not in ZONE_OFFSETS:
            sys.exit(f"{name}: offset {tz} is not one of the program's zones")
        lines.append(f"{shown}~ {lat:.4f}~ {lon:.4f}~ 0~ {tz:.4f}~ 0")
    return lines


def jd(date):
    return float(date) + DUBLIN_JD


def closest_approach(separation, start, days):
    """Moment of the smallest separation within `days` of `start`."""
    return solar_eclipses.minimize(separation, float(start) - days, float(start) + days, 1e-7)


def separation_of(body_a, body_b, antipode_of_b=False):
    def sep(t):
        a, b = body_a(), body_b()
        a.compute(t)
        b.compute(t)
        ra, dec = float(b.g_ra), float(b.g_dec)
        if antipode_of_b:
            ra, dec = ra + math.pi, -dec
        return float(ephem.separation((float(a.g_ra), float(a.g_dec)), (ra, dec)))
    return sep


def time_lines():
    year = 2026
    eclipse_2024 = next(ge for ge, kind in solar_eclipses.eclipses(2024, 2024) if kind == "Total")
    lunar = closest_approach(separation_of(ephem.Moon, ephem.Sun, antipode_of_b=True),
                             ephem.next_full_moon("2025/9/1"), 0.3)
    conjunction = closest_approach(separation_of(ephem.Jupiter, ephem.Saturn), ephem.Date("2020/12/21"), 3)
    venus = closest_approach(separation_of(ephem.Venus, ephem.Sun), ephem.Date("2012/6/6"), 0.5)
    j2000 = ephem.Date("2000/1/1 12:00") - ephem.delta_t("2000/1/1") / 86400.0
    apollo = ephem.Date("1969/7/20 20:17:40")

    # (name, moment, daylight saving, UTC offset with that hour, keep the current zone)
    times = [
        ("Current Time", 2456658.5 - DUBLIN_JD, 0, 0.0, 0),
        (f"March Equinox {year}", ephem.next_equinox(f"{year}/1/1"), 0, 0.0, 0),
        (f"June Solstice {year}", ephem.next_solstice(f"{year}/1/1"), 0, 0.0, 1),
        (f"September Equinox {year}", ephem.next_equinox(f"{year}/7/1"), 0, 0.0, 0),
        (f"December Solstice {year}", ephem.next_solstice(f"{year}/7/1"), 0, 0.0, 0),
        ("Total Lunar Eclipse 2025 Sep 07 (India)", lunar, 0, 5.5, 0),
        ("Total Solar Eclipse 2024 Apr 08 (Dallas, CDT)", eclipse_2024, 1, -5.0, 0),
        ("Great Conjunction of Jupiter and Saturn 2020", conjunction, 0, 0.0, 0),
        ("Transit of Venus 2012 (mid-transit, Hawaii)", venus, 0, -10.0, 0),
        ("Epoch J2000.0", j2000, 0, 0.0, 0),
        ("Apollo 11 Lands on the Moon (Houston, CDT)", apollo, 1, -5.0, 0),
    ]
    return [f"{name}~ {jd(t):.8f}~ {dst}~ {offset:.4f}~ {keep}" for name, t, dst, offset, keep in times]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Quenlith Data")
    write_lines(os.path.join(folder, "Times.txt"), time_lines())
    write_lines(os.path.join(folder, "Locations_V2.txt"), place_lines())
    print(f"Times.txt and Locations_V2.txt written to {folder}")


if __name__ == "__main__":
    main()
