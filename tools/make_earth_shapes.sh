#!/usr/bin/env bash
# Makes Earth.shp, Earth_HD.shp, EarthLakes.shp and EarthLakes_HD.shp in "Quenlith Data".
# Needs the --tools packages of scripts/setup (npm, marble-qt-data); the npm package
# world-atlas is installed into tools/npm, which git ignores.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$here/npm"
npm install --prefix "$here/npm" --no-audit --no-fund --no-save world-atlas@2.0.2 >/dev/null
/usr/bin/python3 "$here/make_earth_shapes.py" "$here/npm/node_modules/world-atlas" "$here/../Quenlith Data"
