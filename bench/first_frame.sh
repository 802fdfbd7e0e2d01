#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# From exec to the first painted frame of a direct start, beside Qt alone, each on a
# 1920x1080 Xvfb display of its own, taking turns:
#   bench/first_frame.sh [RUNS] [BUILD_DIR]          (default 10 runs each)
# or from the last window's close to the exit:
#   bench/first_frame.sh --close [RUNS] [BUILD_DIR]
# The clock is the program's direct start, "quorvane 1:1 SETTINGS.ini"; set CLOCK_PROGRAM
# to time another binary the same way. The first frame's peer is Qt alone
# (bench/qt_floor.cpp), a full-screen widget that only paints a fill and a time; xclock takes
# its turn too, for scale. The close waits for the first frame, lets the clock settle half a
# second, presses Esc in its window (xdotool) and times the window's leaving the screen and
# then the exit. Set BASELINE_PROGRAM to another build of the clock to have it take its turn
# as well, so that a change is measured beside the build before it. SESSION (bus, none or
# home, default none: see set_session in bench/xvfb.sh) is the session every program runs in.
set -euo pipefail

mode=frame
if [[ ${1:-} == --close ]]; then mode=close; shift; fi
runs=${1:-10}
build=$(cd "${2:-"$(dirname "${BASH_SOURCE[0]}")/../build"}" && pwd)
probe=$build/bench/first_frame_probe
session=${SESSION:-none}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

write_clock_ini "$work/clock.ini"
set_session "$session"

program=${CLOCK_PROGRAM:-$build/quorvane}
baseline=${BASELINE_PROGRAM:-}
names=(ours)
[[ $mode == close ]] || names+=(floor xclock)
# Each program's command, in an array of its own so that a path may hold blanks.
command_ours=("$program" 1:1 "$work/clock.ini")
command_floor=("$build/bench/qt_floor")
command_xclock=("${peer_clock[@]}")
declare -A label=([ours]=$(basename "$program") [floor]="Qt alone" [xclock]=xclock [baseline]=baseline)
if [[ -n $baseline ]]; then
    names+=(baseline)
    command_baseline=("$baseline" 1:1 "$work/clock.ini")
fi

# Runs the probe for one program on its own display.
declare -A display row
probe_run() {
    local name=$1
    local -n words=command_$name
    shift
    DISPLAY=${display[$name]} LANG=C.UTF-8 "$probe" "$@" -- "${words[@]}"
}

for name in "${names[@]}"; do
    start_xvfb
    display[$name]=$xvfb_display
    row[$name]=$(probe_run "$name" calibrate)
    : >"$work/$name"
done
for ((i = 0; i < runs; ++i)); do
    for name in "${names[@]}"; do
        if [[ $mode == close ]]; then
            probe_run "$name" close "${row[$name]}" >>"$work/$name"
        else
            probe_run "$name" "${row[$name]}" >>"$work/$name"
        fi
    done
done

# Column $2 (default 1) of a file of runs: its median, its range.
median() { cut -d' ' -f"${2:-1}" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { cut -d' ' -f"${2:-1}" "$1" | sort -n | awk 'NR == 1 { min = $1 } { max = $1 } END { printf "%.1f..%.1f", min, max }'; }

if [[ $mode == close ]]; then
    echo "Esc sent to the window gone, the window gone to exit; session '$session', median of $runs runs each"
    for name in "${names[@]}"; do
        printf '%-12s %6.1f ms (%s)   %6.1f ms (%s)\n' "${label[$name]}" "$(median "$work/$name" 1)" \
            "$(range "$work/$name" 1)" "$(median "$work/$name" 2)" "$(range "$work/$name" 2)"
    done
    [[ -z $baseline ]] || echo "baseline: $baseline"
    awk -v a="$(median "$work/ours" 2)" 'BEGIN { printf "gone to exit   goal <= 100 ms: %s\n", a <= 100 ? "met" : "MISSED" }'
    exit 0
fi

echo "exec to first painted frame, 1920x1080, session '$session', median of $runs runs each"
declare -A med
for name in "${names[@]}"; do
    med[$name]=$(median "$work/$name")
    printf '%-12s %8.1f ms   (%s)\n' "${label[$name]}" "${med[$name]}" "$(range "$work/$name")"
done
[[ -z $baseline ]] || echo "baseline: $baseline"
awk -v a="${med[ours]}" -v b="${med[floor]}" \
    'BEGIN { r = a / b; printf "ratio to Qt alone   %5.2f   goal <= 1.1: %s\n", r, r <= 1.1 ? "met" : "MISSED" }'
if [[ -n $baseline ]]; then
    awk -v a="${med[ours]}" -v b="${med[baseline]}" 'BEGIN { printf "ratio to baseline   %5.2f\n", a / b }'
fi
exit 0
