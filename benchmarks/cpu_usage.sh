#!/usr/bin/env bash
# CPU use of the running program: started under a virtual display in the Full Sky view
# (a fresh user folder, so the default view and real time at 1x), left running for
# 10 s, then paused with the toolbar's Pause button and left for 10 s more. Prints the
# share of one core it used in each phase, from its CPU time in /proc.
#
#   benchmarks/cpu_usage.sh [program]     (default: build/release/bin/VarnholtQuenlith)
#
# Needs xvfb-run and xdotool. The machine's load is printed too: other work on it
# slows the program's frames but does not add to its CPU time.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bin/VarnholtQuenlith}")
phase=${CPU_PHASE_SECONDS:-10}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"

# The Pause button: the window sits at the top left of the bare display; the button
# is the fourth of the toolbar, below the menu bar.
pause_x=128
pause_y=40

xvfb-run -a -s "-screen 0 1920x1080x24" bash -s "$program" "$phase" "$pause_x" "$pause_y" <<'INNER'
set -euo pipefail
program=$1 phase=$2 pause_x=$3 pause_y=$4
"$program" >/dev/null 2>&1 &
pid=$!
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
now() { date +%s.%N; }

xdotool search --sync --name "Varnholt Quenlith" >/dev/null
sleep 3  # start-up done, the clock running in real time

t0=$(now); c0=$(cpu_ticks)
sleep "$phase"
t1=$(now); c1=$(cpu_ticks)
xdotool mousemove "$pause_x" "$pause_y" click 1
sleep 1  # the pause itself is drawn
t2=$(now); c2=$(cpu_ticks)
sleep "$phase"
t3=$(now); c3=$(cpu_ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true

awk -v c0="$c0" -v c1="$c1" -v c2="$c2" -v c3="$c3" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v t3="$t3" \
    -v hz="$ticks_per_second" 'BEGIN {
    printf "running at 1x: %.1f %% of one core\n", 100 * (c1 - c0) / hz / (t1 - t0);
    printf "paused:        %.1f %% of one core\n", 100 * (c3 - c2) / hz / (t3 - t2);
}'
INNER
echo "load: $(uptime | sed 's/.*load average: //')"
