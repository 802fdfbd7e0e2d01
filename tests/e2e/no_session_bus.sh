#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without a session bus and with a HOME nothing can be written to, the program starts as
# quickly as ever and never launches a bus (libdbus would run dbus-launch, which waits 3 s
# for a HOME it can't write, or leaves a daemon behind for the display); when its last
# window closes it ends at once. Both ways of starting: the setup window, and a direct start.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$(portable_copy "$1")

# No bus address, no bus socket; even root creates nothing in /proc.
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
export HOME=/proc
exit_limit_ms=500
printf '[TIME]\r\nDisableScreenSaver=1\r\n' >"$work_dir/direct.ini"

# Every process the program starts inherits this mark, and only those have it.
export QUORVANE_E2E_MARK="no_session_bus.$$.$RANDOM"

# bus_launchers: the dbus-launch and dbus-daemon processes the program started.
bus_launchers() {
    local proc
    for proc in /proc/[0-9]*; do
        case "$(cat "$proc/comm" 2>/dev/null)" in
        dbus-launch | dbus-daemon) ;;
        *) continue ;;
        esac
        if tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qx "QUORVANE_E2E_MARK=$QUORVANE_E2E_MARK"; then
            echo "${proc#/proc/}"
        fi
    done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# run_case NAME WINDOW_REGEX ARGS...: starts the program, waits for its window while
# watching for a bus being launched, closes it with Esc and times the end.
run_case() {
    local name=$1 regex=$2 window="" deadline=$((SECONDS + 15)) pressed ended
    shift 2
    start_program "$program" "$@"
    while [ -z "$window" ]; do
        [ -z "$(bus_launchers)" ] || fail "$name: a session bus was launched"
        [ "$SECONDS" -lt "$deadline" ] || fail "$name: no window named '$regex' within 15 s"
        kill -0 "$program_pid" 2>/dev/null || fail "$name: the program ended before its window showed"
        window=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n 1 || true)
        sleep 0.05
    done
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.2
    pressed=$(now_ms)
    xdotool key --clearmodifiers Escape
    while kill -0 "$program_pid" 2>/dev/null; do
        [ $(($(now_ms) - pressed)) -lt 5000 ] || fail "$name: the program did not end within 5 s of Esc"
        sleep 0.01
    done
    ended=$(now_ms)
    exit_code=0
    wait "$program_pid" || exit_code=$?
    program_pid=""
    [ "$exit_code" = "0" ] || fail "$name: exit code $exit_code"
    [ $((ended - pressed)) -le "$exit_limit_ms" ] ||
        fail "$name: ended $((ended - pressed)) ms after Esc, more than $exit_limit_ms"
    [ -z "$(bus_launchers)" ] || fail "$name: a session bus was left running"
    echo "$name: ended $((ended - pressed)) ms after Esc"
}

cd "$work_dir"
run_case "setup window" '^Quorvane$'
run_case "direct start" '^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$' 1:1 "$work_dir/direct.ini"
echo "PASS"
