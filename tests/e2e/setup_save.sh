#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without arguments the setup window shows, titled "Quorvane" and without a taskbar entry;
# Save writes the default settings file beside the program and confirms in a message box.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$(portable_copy "$1")
settings="${program%/*}/quorvane.ini"

cd "$work_dir"
start_program "$program"
setup=$(wait_window '^Quorvane$')
xprop -id "$setup" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the setup window has a taskbar entry"
size=$(xwininfo -id "$setup" | sed -n 's/^ *Width: *//p')
[ "$size" = "723" ] || fail "the setup window is $size pixels wide"
[ ! -e "$settings" ] || fail "a settings file exists before Save"

# Save lies at 472, 330 (100 x 27) in the client area, below the menu bar.
left=$(xwininfo -id "$setup" | sed -n 's/^ *Absolute upper-left X: *//p')
top=$(xwininfo -id "$setup" | sed -n 's/^ *Absolute upper-left Y: *//p')
xdotool mousemove --sync $((left + 522)) $((top + 367)) click 1

wait_count '^Quorvane$' 2
[ -f "$settings" ] || fail "Save wrote no settings file"
grep -q '^Quit=Alt+Q' "$settings" || fail "the saved file lacks the quit shortcut"
grep -q '^Countdown=The time is now' "$settings" || fail "the saved file lacks the message"

# The confirmation is the other, smaller window; Enter closes it.
for id in $(xdotool search --onlyvisible --name '^Quorvane$'); do
    [ "$id" = "$setup" ] || box=$id
done
box_width=$(xwininfo -id "$box" | sed -n 's/^ *Width: *//p')
[ "$box_width" -lt 723 ] || fail "the confirmation is $box_width pixels wide"
press "$box" Return
wait_count '^Quorvane$' 1

press "$setup" Escape
wait_exit 10
[ "$exit_code" = "0" ] || fail "exit code $exit_code"
echo "PASS"
