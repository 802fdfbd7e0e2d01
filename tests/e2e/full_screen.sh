#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The clock on a desktop with a window manager (openbox) and a panel that reserves the bottom
# rows: it covers its whole monitor, the panel's rows included, and stays above the panel; Alt+M
# iconifies it and a restore brings it back full screen; Esc still ends the program with 0.
# Usage (under scripts/xvfb_run.sh): full_screen.sh PROGRAM PANEL_PROGRAM MONITORS
# MONITORS 2 splits the screen with RandR into two monitors side by side, as Qt reads them,
# and shows the clock on the second (MonitorNumber=1).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 panel=$2 monitors=$3
panel_height=40
skip_code=77

read -r screen_width screen_height < <(xwininfo -root | awk -F: '/^ *Width/{w=$2+0} /^ *Height/{h=$2+0}
    END{print w, h}')
if [ "$monitors" = 2 ]; then
    half=$((screen_width / 2))
    output=$(xrandr | awk '/ connected/{print $1; exit}')
    if ! { xrandr --setmonitor quorvane-left "$half/508x$screen_height/286+0+0" "$output" &&
        xrandr --setmonitor quorvane-right "$half/508x$screen_height/286+$half+0" none; } >/dev/null 2>&1 ||
        [ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" != 2 ]; then
        echo "SKIP: this X server cannot split its screen into two RandR monitors"
        exit "$skip_code"
    fi
    monitor_number=1
    expected="${half}x$screen_height+$half+0"
    panel_x=$((half + 10))
else
    monitor_number=0
    expected="${screen_width}x$screen_height+0+0"
    panel_x=10
fi

start_window_manager
start_strut_panel "$panel" "$panel_height"

settings="$work_dir/settings.ini"
printf '[TIME]\r\nMonitorNumber=%s\r\n' "$monitor_number" >"$settings"
cd "$work_dir"
start_program "$binary" 1:1 "$settings"
clock=$(wait_window '^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$')

# stacked_above A B: whether the window manager stacks A above B.
stacked_above() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //' | tr ',' '\n' |
        awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" '
            $1 == a {ia = NR} $1 == b {ib = NR} END {exit !(ia > ib && ib > 0)}'
}

# The colour that the screen shows at a pixel, as #RRGGBB.
pixel_colour() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}

# covers_its_monitor: the clock stands on its whole monitor, stacked above the panel, and the
# panel's colour shows nowhere through it; otherwise says why in $why.
covers_its_monitor() {
    local bounds colour
    bounds=$(window_bounds "$clock")
    [ "$bounds" = "$expected" ] || { why="the clock covers $bounds, not its monitor $expected"; return 1; }
    stacked_above "$clock" "$panel_window" || { why="the panel is stacked above the clock"; return 1; }
    colour=$(pixel_colour "$panel_x" $((screen_height - panel_height / 2)))
    [ "${colour^^}" != "#FF00FF" ] || { why="the panel shows through the clock"; return 1; }
}

# check_full_screen WHEN: waits for covers_its_monitor, the window manager being quick or not.
check_full_screen() {
    local deadline=$((SECONDS + 10)) why=""
    until covers_its_monitor; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$1: $why"
        sleep 0.1
    done
}

wm_state() {
    xprop -id "$clock" WM_STATE | sed -n 's/^[[:space:]]*window state: //p'
}

wait_wm_state() {
    local deadline=$((SECONDS + 10))
    until [ "$(wm_state)" = "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the clock's window state is '$(wm_state)', not $1 ($2)"
        sleep 0.1
    done
}

check_full_screen "shown"

press "$clock" alt+m
wait_wm_state Iconic "after Alt+M"

xdotool windowactivate "$clock"
wait_wm_state Normal "after a restore"
check_full_screen "restored"

press "$clock" Escape
wait_exit 10
[ "$exit_code" = "0" ] || fail "exit code $exit_code"
echo "PASS: the clock covered $expected above the panel, iconified and came back"
