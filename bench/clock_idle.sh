#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a running clock costs, beside xclock, each on a 1920x1080 Xvfb display of its own:
#   bench/clock_idle.sh [--12hour] [SECONDS] [BUILD_DIR]        side by side (default 60 s)
#   bench/clock_idle.sh --memory [SECONDS] [BUILD_DIR]          the clock's RSS over time (600 s)
# CPU is the kernel's per-process clock of the client and of its X server together; wakeups
# are the voluntary context switches of the client's main thread (each sleep ends in one),
# printed beside its preemptions (involuntary switches, which wake nothing). The clock is the
# program's direct start, "quorvane 1:1 SETTINGS.ini". Set CLOCK_PROGRAM to measure another
# binary the same way, WARMUP for the seconds both run before the measuring starts (default 65).
set -euo pipefail

hours=24
mode=side
if [[ ${1:-} == --12hour ]]; then hours=12; shift; fi
if [[ ${1:-} == --memory ]]; then mode=memory; shift; fi
default_seconds=60
[[ $mode == memory ]] && default_seconds=600
seconds=${1:-$default_seconds}
build=$(cd "${2:-"$(dirname "${BASH_SOURCE[0]}")/../build"}" && pwd)
sample=$build/bench/proc_sample
# A minute and a little: by then every seconds digit has been drawn once and its glyph images
# are cached, so the figures are those of a clock that has been running for a while.
warmup=${WARMUP:-65}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

write_clock_ini "$work/clock.ini" "$([[ $hours == 24 ]] && echo 1 || echo 0)"

# Starts the clock on display $1; sets clock_pid and clock_name.
start_clock() {
    local program=${CLOCK_PROGRAM:-$build/quorvane}
    DISPLAY=$1 LANG=C.UTF-8 "$program" 1:1 "$work/clock.ini" >/dev/null 2>&1 &
    clock_pid=$!
    pids+=("$clock_pid")
    clock_name=$(basename "$program")
    if ! wait_full_screen "$1"; then
        echo "clock_idle: $program showed no full-screen window" >&2
        exit 1
    fi
}

if [[ $mode == memory ]]; then
    start_xvfb
    start_clock "$xvfb_display"
    echo "RSS of $clock_name (pid $clock_pid) every 10 s for $seconds s, 1920x1080, ${hours}-hour"
    : >"$work/rss"
    for ((t = 0; t <= seconds; t += 10)); do
        rss=$("$sample" "$clock_pid" | awk '{ print $5 }')
        echo "$t $rss" >>"$work/rss"
        ((t < seconds)) && sleep 10
    done
    # Growth is judged after the first minute: fonts, glyphs and the background are built by then.
    awk '
        { t[NR] = $1; r[NR] = $2 }
        END {
            n = 0; sx = sy = sxx = sxy = 0
            for (i = 1; i <= NR; ++i) if (t[i] >= 60) { ++n; sx += t[i]; sy += r[i]; sxx += t[i]^2; sxy += t[i]*r[i]; if (!first) first = r[i] }
            slope = n > 1 && (n*sxx - sx*sx) ? (n*sxy - sx*sy) / (n*sxx - sx*sx) * 60 : 0
            max = 0; for (i = 1; i <= NR; ++i) if (r[i] > max) max = r[i]
            printf "RSS at start      %8.1f MiB\n", r[1] / 1024
            printf "RSS at 60 s       %8.1f MiB\n", first / 1024
            printf "RSS at end        %8.1f MiB   (largest %.1f MiB; goal <= 55 MiB)\n", r[NR] / 1024, max / 1024
            printf "growth after 60 s %8.1f KiB   (%.2f KiB a minute by least squares; goal: none)\n", r[NR] - first, slope
        }' "$work/rss"
    exit 0
fi

start_xvfb
peer_xvfb=$xvfb_pid peer_display=$xvfb_display
start_xvfb
ours_xvfb=$xvfb_pid ours_display=$xvfb_display

DISPLAY=$peer_display "${peer_clock[@]}" >/dev/null 2>&1 &
peer_pid=$!
pids+=("$peer_pid")
start_clock "$ours_display"
sleep "$warmup"

"$sample" "$peer_pid" "$peer_xvfb" "$clock_pid" "$ours_xvfb" >"$work/start"
sleep "$seconds"
"$sample" "$peer_pid" "$peer_xvfb" "$clock_pid" "$ours_xvfb" >"$work/end"

echo "$seconds s at 1920x1080 after $warmup s running, ${hours}-hour clock with seconds; xclock beside $clock_name"
paste "$work/start" "$work/end" | awk -v seconds="$seconds" -v name="$clock_name" '
    { cpu[NR] = ($7 - $2) * 1000 / seconds; wake[NR] = ($8 - $3) / seconds; preempt[NR] = ($9 - $4) / seconds
      rss0[NR] = $5 / 1024; rss1[NR] = $10 / 1024 }
    END {
        peer = cpu[1] + cpu[2]; ours = cpu[3] + cpu[4]
        printf "%-28s %10s %10s %8s   %s\n", "", "xclock", name, "ratio", "goal"
        printf "%-28s %10.3f %10.3f %8.2f\n", "CPU ms/s, client", cpu[1], cpu[3], cpu[3] / cpu[1]
        printf "%-28s %10.3f %10.3f %8.2f\n", "CPU ms/s, its X server", cpu[2], cpu[4], cpu[4] / cpu[2]
        printf "%-28s %10.3f %10.3f %8.2f   <= 2.5 x xclock: %s\n", "CPU ms/s, together", peer, ours, ours / peer, ours / peer <= 2.5 ? "met" : "MISSED"
        printf "%-28s %10.2f %10.2f %8s   <= 3: %s\n", "wakeups/s, main thread", wake[1], wake[3], "", wake[3] <= 3 ? "met" : "MISSED"
        printf "%-28s %10.2f %10.2f\n", "preemptions/s, main thread", preempt[1], preempt[3]
        printf "%-28s %10.1f %10.1f\n", "RSS at start, MiB", rss0[1], rss0[3]
        printf "%-28s %10.1f %10.1f %8s   <= 55 MiB: %s\n", "RSS at end, MiB", rss1[1], rss1[3], "", rss1[3] <= 55 ? "met" : "MISSED"
    }'
exit 0
