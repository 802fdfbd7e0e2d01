#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Colliding quit and minimize shortcuts: Enter ("Start clock") brings the conflict message
# and no clock; the setup window stays, and Esc ends the program without touching the file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$(portable_copy "$1")
settings="${program%/*}/quorvane.ini"
printf '[COMBO]\r\nQuit=Alt+Q\r\nMinimize=Alt+Q\r\n' >"$settings"
cp "$settings" "$work_dir/before.ini"

cd "$work_dir"
start_program "$program"
setup=$(wait_window '^Quorvane$')

press "$setup" Return
wait_count '^Quorvane$' 2
[ "$(count_windows '^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$')" -eq 0 ] || fail "a clock window showed"
for id in $(xdotool search --onlyvisible --name '^Quorvane$'); do
    [ "$id" = "$setup" ] || box=$id
done
press "$box" Return
wait_count '^Quorvane$' 1
[ "$(count_windows '^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$')" -eq 0 ] || fail "a clock window showed after the message"

press "$setup" Escape
wait_exit 10
[ "$exit_code" = "0" ] || fail "exit code $exit_code"
cmp -s "$settings" "$work_dir/before.ini" || fail "the settings file changed"
echo "PASS"
