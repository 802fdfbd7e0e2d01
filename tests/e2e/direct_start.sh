#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop shortcut's command line starts the clock at once: full screen, a title that
# follows the time, the program's icon, the screen saver held off while it shows; Esc ends
# the program and the settings file stays as it was.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1

settings="$work_dir/my settings.ini"
printf '[TIME]\r\nDisableScreenSaver=1\r\nMonitorNumber=0\r\n[CAPTIONS]\r\nCountdown=End to end\r\n' >"$settings"
cp "$settings" "$work_dir/before.ini"
xset s 600 600

cd "$work_dir"
start_program "$binary" 1:1 "$settings"
clock=$(wait_window '^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$')

geometry=$(xwininfo -id "$clock" | sed -n 's/^ *-geometry *//p')
[ "$geometry" = "1920x1080+0+0" ] || fail "clock geometry is '$geometry'"

first=$(window_title "$clock")
sleep 1.2
second=$(window_title "$clock")
[[ "$first" =~ ^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$ ]] || fail "title '$first' is no time"
[[ "$second" =~ ^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$ ]] || fail "title '$second' is no time"
[ "$first" != "$second" ] || fail "the title stayed '$first'"
# The program's 32 x 32 icon on the taskbar entry.
xprop -id "$clock" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the clock window has no 32x32 icon"

[ "$(screen_saver_timeout)" = "0" ] || fail "screen saver timeout $(screen_saver_timeout) while the clock shows"
# No setup window on a direct start.
[ "$(count_windows '^Quorvane$')" -eq 0 ] || fail "the setup window showed"

press "$clock" Escape
wait_exit 10
[ "$exit_code" = "0" ] || fail "exit code $exit_code"
[ "$(screen_saver_timeout)" = "600" ] || fail "screen saver timeout $(screen_saver_timeout) after the clock"
cmp -s "$settings" "$work_dir/before.ini" || fail "the settings file changed"
echo "PASS"
