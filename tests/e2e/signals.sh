#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SIGTERM, SIGINT and SIGHUP (a logout, kill, a service manager) end the program as its user
# would, with exit code 0: a clock that holds the screen saver off closes as Esc closes it and
# the X screen saver timeout is back; the setup window closes as its close box closes it; a
# message box waiting for an answer holds nothing up. No case writes the settings file. A
# signal that the program was started ignoring (nohup) leaves it running.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1
clock_name='^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$'

settings="$work_dir/settings.ini"
printf '[TIME]\r\nDisableScreenSaver=1\r\n' >"$settings"
cp "$settings" "$work_dir/before.ini"
cd "$work_dir"

# signalled CASE SIGNAL: sends the signal and expects the program to end with 0, the screen
# saver's timeout back at 600 and the settings file unchanged.
signalled() {
    kill -s "$2" "$program_pid"
    wait_exit 10
    [ "$exit_code" = "0" ] || fail "$1, SIG$2: exit code $exit_code"
    [ "$(screen_saver_timeout)" = "600" ] || fail "$1, SIG$2: screen saver timeout $(screen_saver_timeout)"
    cmp -s "$settings" "$work_dir/before.ini" || fail "$1, SIG$2: the settings file changed"
}

# A background job of a script starts with SIGINT ignored; env gives it the default action,
# as a program started from a terminal or a desktop has.
for signal in TERM INT HUP; do
    xset s 600 600
    start_program env --default-signal="$signal" "$binary" 1:1 "$settings"
    clock=$(wait_window "$clock_name")
    [ "$(screen_saver_timeout)" = "0" ] || fail "direct start: screen saver timeout $(screen_saver_timeout)"
    signalled "direct start" "$signal"
    [ "$(count_windows "$clock_name")" -eq 0 ] || fail "a clock window stayed after SIG$signal"
done

# The setup window, then the clock started from it with Enter ("Start clock").
for signal in TERM INT HUP; do
    xset s 600 600
    start_program env --default-signal="$signal" "$binary" 0:0 "$settings"
    setup=$(wait_window '^Quorvane$')
    signalled "setup window" "$signal"

    start_program env --default-signal="$signal" "$binary" 0:0 "$settings"
    setup=$(wait_window '^Quorvane$')
    press "$setup" Return
    clock=$(wait_window "$clock_name")
    [ "$(screen_saver_timeout)" = "0" ] || fail "started clock: screen saver timeout $(screen_saver_timeout)"
    signalled "clock started from the setup window" "$signal"
done

# A message box waiting for its OK: colliding shortcuts refuse the start.
printf '[TIME]\r\nDisableScreenSaver=1\r\n[COMBO]\r\nQuit=Alt+Q\r\nMinimize=Alt+Q\r\n' >"$settings"
cp "$settings" "$work_dir/before.ini"
start_program "$binary" 0:0 "$settings"
setup=$(wait_window '^Quorvane$')
press "$setup" Return
wait_count '^Quorvane$' 2
signalled "message box" TERM

# nohup's SIGHUP stays ignored: the clock goes on, and Esc still ends it.
start_program env --ignore-signal=HUP "$binary" 1:1 "$settings"
clock=$(wait_window "$clock_name")
kill -s HUP "$program_pid"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "SIGHUP ended a program started with SIGHUP ignored"
[ "$(count_windows "$clock_name")" -eq 1 ] || fail "the clock closed on an ignored SIGHUP"
press "$clock" Escape
wait_exit 10
[ "$exit_code" = "0" ] || fail "Esc after an ignored SIGHUP: exit code $exit_code"
echo "PASS"
