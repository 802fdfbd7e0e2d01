#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# From the last window's close to the process's exit, for a direct start closed with Esc, on
# a 1920x1080 Xvfb display of its own, taking turns with the build before when one is named:
#   bench/close_time.sh [RUNS] [BUILD_DIR]        (default 10 runs each)
# Each run waits for the first frame, lets the clock settle half a second, presses Esc in its
# window (xdotool) and times the window's leaving the screen and then the exit. Set
# CLOCK_PROGRAM to time another binary, BASELINE_PROGRAM to have another build take its
# turns, SESSION (bus, none or home, default none: see set_session in bench/xvfb.sh) for
# the session they run in.
set -euo pipefail

runs=${1:-10}
build=$(cd "${2:-"$(dirname "${BASH_SOURCE[0]}")/../build"}" && pwd)
probe=$build/bench/first_frame_probe
session=${SESSION:-none}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

write_clock_ini "$work/clock.ini"
set_session "$session"

declare -A program=([ours]=${CLOCK_PROGRAM:-$build/quorvane})
names=(ours)
if [[ -n ${BASELINE_PROGRAM:-} ]]; then
    program[baseline]=$BASELINE_PROGRAM
    names+=(baseline)
fi

declare -A display row
for name in "${names[@]}"; do
    start_xvfb
    display[$name]=$xvfb_display
    row[$name]=$(DISPLAY=$xvfb_display LANG=C.UTF-8 "$probe" calibrate -- "${program[$name]}" 1:1 "$work/clock.ini")
    : >"$work/$name"
done
for ((i = 0; i < runs; ++i)); do
    for name in "${names[@]}"; do
        DISPLAY=${display[$name]} LANG=C.UTF-8 "$probe" close "${row[$name]}" -- \
            "${program[$name]}" 1:1 "$work/clock.ini" >>"$work/$name"
    done
done

# column N of a file of runs: its median and its range
median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { cut -d' ' -f"$2" "$1" | sort -n | awk 'NR == 1 { min = $1 } { max = $1 } END { printf "%.1f..%.1f", min, max }'; }
echo "Esc to the window gone, and the window gone to exit; session '$session', median of $runs runs each"
for name in "${names[@]}"; do
    printf '%-10s Esc to gone %6.1f ms (%s)   gone to exit %6.1f ms (%s)   %s\n' "$name" \
        "$(median "$work/$name" 1)" "$(range "$work/$name" 1)" \
        "$(median "$work/$name" 2)" "$(range "$work/$name" 2)" "${program[$name]}"
done
awk -v a="$(median "$work/ours" 2)" 'BEGIN { printf "gone to exit, ours: goal <= 100 ms: %s\n", a <= 100 ? "met" : "MISSED" }'
exit 0
