#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the clock holds behind a picture far larger than the monitor, each start on a 1920x1080
# Xvfb display of its own:
#   bench/picture_memory.sh [BUILD_DIR]
# The clock is the program's direct start, "quorvane 1:1 SETTINGS.ini", with the picture as
# its background: a small one (weave.jpg, 512 x 512, beside the program), a 10000 x 10000
# baseline JPEG, the same picture progressive, and a GIF of 35 bytes whose header declares a
# 10000 x 10000 screen. RSS is taken SETTLE seconds (default 3) after the window shows, the
# peak is VmHWM then. Set BASELINE_PROGRAM to another build of the clock to have it start
# beside each of ours, so that a change is measured beside the build before it.
set -euo pipefail

build=$(cd "${1:-"$(dirname "${BASH_SOURCE[0]}")/../build"}" && pwd)
settle=${SETTLE:-3}
program=${CLOCK_PROGRAM:-$build/quorvane}
baseline=${BASELINE_PROGRAM:-}
monitor_mib=$(awk 'BEGIN { print 1920 * 1080 * 4 / 1048576 }')

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

"$build/bench/make_picture" 10000 10000 "$work/baseline.jpg" >/dev/null
coefficients=$("$build/bench/make_picture" 10000 10000 progressive "$work/progressive.jpg")
"$build/bench/make_picture" lying-gif "$work/lying.gif"
pictures=(small baseline progressive lying)
declare -A files=([small]="$build/wallpaper/weave.jpg" [baseline]="$work/baseline.jpg"
                  [progressive]="$work/progressive.jpg" [lying]="$work/lying.gif")

# Prints "RSS PEAK" in KiB of program $1 started behind picture $2, once it has settled.
measure() {
    local ini="$work/clock.ini" pid rss peak
    write_clock_ini "$ini"
    printf '[CAPTIONS]\nSplashImg=%s\n' "$2" >>"$ini"
    start_xvfb
    DISPLAY=$xvfb_display LANG=C.UTF-8 "$1" 1:1 "$ini" >/dev/null 2>&1 &
    pid=$!
    wait_full_screen "$xvfb_display" 600 || true
    sleep "$settle"
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$pid" "$xvfb_pid"
    wait "$pid" "$xvfb_pid" 2>/dev/null || true
    echo "$rss $peak"
}

declare -A ours before
for picture in "${pictures[@]}"; do
    ours[$picture]=$(measure "$program" "${files[$picture]}")
    [[ -n $baseline ]] && before[$picture]=$(measure "$baseline" "${files[$picture]}")
done

echo "the clock behind each picture, 1920x1080, $settle s after it shows; MiB"
printf '%-28s %9s %9s %9s %9s\n' "" "RSS" "peak" "RSS" "peak"
printf '%-28s %19s %19s\n' "" "$(basename "$program")" "${baseline:+build before}"
for picture in "${pictures[@]}"; do
    read -r rss peak <<<"${ours[$picture]}"
    read -r old_rss old_peak <<<"${before[$picture]:-- -}"
    awk -v name="$picture" -v a="$rss" -v b="$peak" -v c="$old_rss" -v d="$old_peak" 'BEGIN {
        printf "%-28s %9.1f %9.1f", name, a / 1024, b / 1024
        if (c != "-") printf " %9.1f %9.1f", c / 1024, d / 1024
        printf "\n" }'
done

read -r small_rss small_peak <<<"${ours[small]}"
read -r _ base_peak <<<"${ours[baseline]}"
read -r _ prog_peak <<<"${ours[progressive]}"
read -r _ gif_peak <<<"${ours[lying]}"
awk -v small="$small_rss" -v screen="$monitor_mib" -v rss="${ours[baseline]%% *} ${ours[progressive]%% *} ${ours[lying]%% *}" 'BEGIN {
    n = split(rss, r, " "); worst = 0; for (i = 1; i <= n; ++i) if (r[i] > worst) worst = r[i]
    goal = small / 1024 + 2 * screen
    printf "steady RSS, largest       %7.1f MiB   goal <= %.1f (small picture + two monitor images): %s\n",
        worst / 1024, goal, worst / 1024 <= goal ? "met" : "MISSED" }'
if [[ -n $baseline ]]; then
    read -r _ old_base_peak <<<"${before[baseline]}"
    awk -v a="$base_peak" -v b="$old_base_peak" 'BEGIN {
        printf "baseline JPEG peak        %7.2f of the build before   goal < 0.25: %s\n", a / b, a / b < 0.25 ? "met" : "MISSED" }'
fi
awk -v p="$prog_peak" -v s="$small_peak" -v c="$coefficients" -v screen="$monitor_mib" 'BEGIN {
    added = (p - s) / 1024; goal = c / 1048576 + screen
    printf "progressive JPEG peak     %7.1f MiB over the small picture   goal <= %.1f (coefficients + a monitor image): %s\n",
        added, goal, added <= goal ? "met" : "MISSED" }'
awk -v g="$gif_peak" -v s="$small_peak" 'BEGIN {
    added = (g - s) / 1024
    printf "lying GIF peak            %7.1f MiB over the small picture   goal: nothing large (<= 1 MiB): %s\n",
        added, added <= 1 ? "met" : "MISSED" }'
exit 0
