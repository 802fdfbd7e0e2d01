#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# From exec to the first painted frame of a direct start, beside xclock, each on a 1920x1080
# Xvfb display of its own, taking turns:
#   bench/first_frame.sh [RUNS] [BUILD_DIR]        (default 10 runs each)
# The clock is the program's direct start, "quorvane 1:1 SETTINGS.ini"; set CLOCK_PROGRAM
# to time another binary the same way. For scale, a third program takes its turn too: Qt
# alone (bench/qt_floor.cpp), a full-screen widget that only paints a fill and a time. Set
# BASELINE_PROGRAM to another build of the clock to have it take its turn as well, so that a
# change is measured beside the build before it.
set -euo pipefail

runs=${1:-10}
build=$(cd "${2:-"$(dirname "${BASH_SOURCE[0]}")/../build"}" && pwd)
probe=$build/bench/first_frame_probe

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

write_clock_ini "$work/clock.ini"

start_xvfb
peer_display=$xvfb_display
start_xvfb
ours_display=$xvfb_display
start_xvfb
floor_display=$xvfb_display
floor=("$build/bench/qt_floor")
peer=("${peer_clock[@]}")

program=${CLOCK_PROGRAM:-$build/quorvane}
ours=("$program" 1:1 "$work/clock.ini")
baseline=${BASELINE_PROGRAM:-}
baseline_run=("$baseline" 1:1 "$work/clock.ini")

peer_row=$(DISPLAY=$peer_display "$probe" calibrate -- "${peer[@]}")
ours_row=$(DISPLAY=$ours_display "$probe" calibrate -- "${ours[@]}")
floor_row=$(DISPLAY=$floor_display "$probe" calibrate -- "${floor[@]}")
if [[ -n $baseline ]]; then
    start_xvfb
    baseline_display=$xvfb_display
    baseline_row=$(DISPLAY=$baseline_display "$probe" calibrate -- "${baseline_run[@]}")
fi

: >"$work/peer" && : >"$work/ours" && : >"$work/floor" && : >"$work/baseline"
for ((i = 0; i < runs; ++i)); do
    DISPLAY=$peer_display "$probe" "$peer_row" -- "${peer[@]}" >>"$work/peer"
    DISPLAY=$ours_display LANG=C.UTF-8 "$probe" "$ours_row" -- "${ours[@]}" >>"$work/ours"
    DISPLAY=$floor_display LANG=C.UTF-8 "$probe" "$floor_row" -- "${floor[@]}" >>"$work/floor"
    if [[ -n $baseline ]]; then
        DISPLAY=$baseline_display LANG=C.UTF-8 "$probe" "$baseline_row" -- "${baseline_run[@]}" >>"$work/baseline"
    fi
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -n "$1" | awk 'NR == 1 { min = $1 } { max = $1 } END { printf "%.1f..%.1f", min, max }'; }
peer_median=$(median "$work/peer")
ours_median=$(median "$work/ours")
floor_median=$(median "$work/floor")
echo "exec to first painted frame, 1920x1080, median of $runs runs each (rows $peer_row, $ours_row, $floor_row)"
printf '%-12s %8.1f ms   (%s)\n' xclock "$peer_median" "$(range "$work/peer")"
printf '%-12s %8.1f ms   (%s)\n' "$(basename "$program")" "$ours_median" "$(range "$work/ours")"
printf '%-12s %8.1f ms   (%s)\n' "Qt alone" "$floor_median" "$(range "$work/floor")"
if [[ -n $baseline ]]; then
    printf '%-12s %8.1f ms   (%s)   baseline: %s\n' baseline "$(median "$work/baseline")" \
        "$(range "$work/baseline")" "$baseline"
fi
awk -v a="$floor_median" -v b="$peer_median" 'BEGIN { printf "Qt alone / xclock   %5.2f\n", a / b }'
awk -v a="$ours_median" -v b="$peer_median" 'BEGIN { r = a / b; printf "ratio        %8.2f      goal <= 1.2: %s\n", r, r <= 1.2 ? "met" : "MISSED" }'
exit 0
