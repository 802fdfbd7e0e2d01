#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With a session bus of its own, a direct start that holds off the screen saver asks that bus
# for the desktop's screen-saver service (the start-up never stands in a bus's way), and the
# program ends at once when its window closes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1

dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work_dir/bus.address" 4>"$work_dir/bus.pid"
bus_pid=$(cat "$work_dir/bus.pid")
trap 'kill "$bus_pid" 2>/dev/null || true; e2e_cleanup' EXIT
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work_dir/bus.address")
export DBUS_SESSION_BUS_ADDRESS
dbus-monitor --session "type='method_call',member='NameHasOwner'" >"$work_dir/monitor.log" 2>&1 &
monitor_pid=$!
trap 'kill "$monitor_pid" "$bus_pid" 2>/dev/null || true; e2e_cleanup' EXIT
for _ in $(seq 50); do
    grep -q 'member=NameAcquired' "$work_dir/monitor.log" 2>/dev/null && break
    sleep 0.1
done

printf '[TIME]\r\nDisableScreenSaver=1\r\n' >"$work_dir/settings.ini"
cd "$work_dir"
start_program "$binary" 1:1 "$work_dir/settings.ini"
clock=$(wait_window '^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$')
asked=no
for _ in $(seq 50); do
    if grep -q 'string "org.freedesktop.ScreenSaver"' "$work_dir/monitor.log"; then
        asked=yes
        break
    fi
    sleep 0.1
done
[ "$asked" = yes ] || fail "the program never asked the session bus for the screen-saver service"

xdotool windowfocus --sync "$clock" 2>/dev/null || xdotool windowfocus "$clock"
sleep 0.2
pressed=$(($(date +%s%N) / 1000000))
xdotool key --clearmodifiers Escape
wait_exit 5
ended=$(($(date +%s%N) / 1000000))
[ "$exit_code" = "0" ] || fail "exit code $exit_code"
[ $((ended - pressed)) -le 500 ] || fail "ended $((ended - pressed)) ms after Esc, more than 500"
echo "PASS: ended $((ended - pressed)) ms after Esc"
