#!/usr/bin/env bash
# What the running program costs, view by view: started under a virtual display with a
# fresh user folder whose Options.txt chooses the view, so each view runs in real time at
# 1x. For each view it prints
#   - when the window shows its first frame, and when the start-up dialog ("Check for
#     Newer Satellite Data Online") appears, both counted from the launch;
#   - the share of one core used at 1x (after the start-up has settled), and then paused
#     with the toolbar's Pause button; both from the process's CPU time in /proc;
#   - the resident memory (VmRSS) while running at 1x and at the end of the paused phase.
#
#   benchmarks/cpu_usage.sh [program] [views]
#     program: default build/release/bin/VarnholtQuenlith
#     views:   display modes to run, default "1 2 3 4 5 6" (1 Full Sky, 2 Sky Dome,
#              3 Solar System, 4 Milky Way, 5 Earth map, 6 Earth globe)
#   CPU_PHASE_SECONDS (default 10): length of each measured phase.
#   SATELLITES (default 10000): satellites in the element files the program loads.
#   SHOTS: a folder to keep a screenshot of each view in (running, just before Pause).
#
# Needs xvfb-run, xwd, xdotool and python3 (scripts/setup --bench installs them). The
# machine's load is printed too: other work on it slows the program's frames but does not
# add to its CPU time. The first frame is found by watching the window's top-left corner,
# where every view writes its text overlay, leave black. Each time is when the screen was
# looked at (about ten looks a second): a frame that came with the dialog is seen in the
# look made as the dialog is found, so it may be given a few hundredths after the dialog.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bin/VarnholtQuenlith}")
views=${2:-"1 2 3 4 5 6"}
phase=${CPU_PHASE_SECONDS:-10}
satellites=${SATELLITES:-10000}
shots=${SHOTS:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The system's interpreter starts in a few milliseconds, which the frame watch needs.
python=$(command -v /usr/bin/python3 || command -v python3)
"$python" tools/make_satellite_elements.py "$work/satellites" "$satellites" >/dev/null

# Counts the pixels of a rectangle of an xwd dump (stdin) that are not black.
cat >"$work/lit.py" <<'PY'
import struct, sys
x0, y0, x1, y1 = map(int, sys.argv[1:5])
d = sys.stdin.buffer.read()
header = struct.unpack('>13I', d[:52])
size, bytes_per_line = header[0], header[12]
colours = struct.unpack('>I', d[76:80])[0]
start = size + colours * 12
lit = 0
for y in range(y0, y1):
    row = d[start + y * bytes_per_line + x0 * 4: start + y * bytes_per_line + x1 * 4]
    lit += sum(1 for i in range(0, len(row), 4) if row[i:i + 3] != b'\0\0\0')
print(lit)
PY

echo "load before: $(uptime | sed 's/.*load average: //')"
printf '%-5s %10s %10s %9s %9s %10s %10s\n' view "frame s" "dialog s" "1x %" "paused %" "RSS 1x MB" "RSS p. MB"
for view in $views; do
    home="$work/home$view"
    config="$home/config/Varnholt Mfg/VarnholtQuenlith"
    data="$home/data/Varnholt Mfg/VarnholtQuenlith"
    mkdir -p "$config" "$data"
    cp "$work/satellites/"* "$data/"
    # Options.txt is UTF-16LE with CR LF line ends.
    printf 'DistanceDisplay~ 0\r\nRA_AngleDisplay~ 2\r\nOther_AnglesDisplay~ 0\r\nView_Display~ %s\r\n' "$view" |
        iconv -f UTF-8 -t UTF-16LE >"$config/Options.txt"
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    xvfb-run -a -s "-screen 0 1920x1080x24" bash -s "$program" "$phase" "$view" "$work/lit.py" "$shots" "$python" <<'INNER'
set -euo pipefail
program=$1 phase=$2 view=$3 lit=$4 shots=$5 python=$6
# The Pause button: the window sits at the top left of the bare display; the button is
# the fourth of the toolbar, below the menu bar.
pause_x=128 pause_y=37
now() { date +%s.%N; }
t_launch=$(now)
"$program" >/dev/null 2>&1 &
pid=$!
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
rss_mb() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status"; }

# Watch for the first frame and the start-up dialog; answer the dialog "Not Right Now".
t_frame="" t_dialog=""
deadline=$(echo "$t_launch + 30" | bc)
while [ -z "$t_frame" ] || [ -z "$t_dialog" ]; do
    t=$(now)
    if [ -z "$t_frame" ] && [ "$(xwd -root -silent 2>/dev/null | "$python" "$lit" 0 70 320 140 || echo 0)" -gt 50 ]; then
        t_frame=$t
    fi
    if [ -z "$t_dialog" ] && xdotool search --onlyvisible --name "Check for Newer Satellite Data Online" >/dev/null 2>&1; then
        t_dialog=$(now)
        # A frame that came with the dialog is seen before the dialog is answered.
        t=$(now)
        if [ -z "$t_frame" ] && [ "$(xwd -root -silent 2>/dev/null | "$python" "$lit" 0 70 320 140 || echo 0)" -gt 50 ]; then
            t_frame=$t
        fi
        # No window manager runs, so the dialog is given the keyboard directly.
        sleep 0.1
        for w in $(xdotool search --onlyvisible --name "Check for Newer Satellite Data Online" 2>/dev/null); do
            xdotool windowfocus --sync "$w" key Escape >/dev/null 2>&1 || true
        done
    fi
    [ "$(echo "$(now) > $deadline" | bc)" = 1 ] && break
    sleep 0.02
done
sleep 3  # the start-up settles, the clock runs in real time

t0=$(now); c0=$(cpu_ticks)
sleep "$phase"
t1=$(now); c1=$(cpu_ticks)
rss_running=$(rss_mb)
if [ -n "$shots" ]; then
    xwd -root -silent >"$shots/view$view.xwd"
fi
xdotool mousemove "$pause_x" "$pause_y" click 1
sleep 1  # the pause itself is drawn
t2=$(now); c2=$(cpu_ticks)
sleep "$phase"
t3=$(now); c3=$(cpu_ticks)
rss_paused=$(rss_mb)
kill "$pid"
wait "$pid" 2>/dev/null || true

since() { [ -n "$1" ] && echo "$1 - $t_launch" | bc || echo "-"; }
awk -v view="$view" -v frame="$(since "$t_frame")" -v dialog="$(since "$t_dialog")" \
    -v c0="$c0" -v c1="$c1" -v c2="$c2" -v c3="$c3" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v t3="$t3" \
    -v hz="$ticks_per_second" -v r1="$rss_running" -v r2="$rss_paused" 'BEGIN {
    printf "%-5s %10.2f %10.2f %9.1f %9.1f %10s %10s\n", view, frame, dialog,
        100 * (c1 - c0) / hz / (t1 - t0), 100 * (c3 - c2) / hz / (t3 - t2), r1, r2;
}'
INNER
done
echo "load after: $(uptime | sed 's/.*load average: //')"
