#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Helpers for the end-to-end scripts: every wait has a deadline, and the program started
# by a script is killed when the script ends, however it ends.

program_pid=""
helper_pids=()
work_dir=$(mktemp -d)

e2e_cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        sleep 0.2
        kill -9 "$program_pid" 2>/dev/null || true
    fi
    local pid
    for pid in "${helper_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work_dir"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_program BINARY ARGS...: runs it in the background from the current directory.
start_program() {
    "$@" >"$work_dir/program.log" 2>&1 &
    program_pid=$!
}

# start_helper COMMAND ARGS...: runs a helper (a window manager, a panel) in the background
# until the script ends.
start_helper() {
    "$@" >>"$work_dir/helpers.log" 2>&1 &
    helper_pids+=($!)
}

# start_window_manager: openbox, with a home of the test's own, once it manages the screen.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox (Debian package openbox) is not installed"
    mkdir -p "$work_dir/home"
    HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config" XDG_CACHE_HOME="$work_dir/home/.cache" \
        start_helper openbox --sm-disable
    local deadline=$((SECONDS + 10))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$SECONDS" -lt "$deadline" ] || fail "openbox did not start"
        sleep 0.1
    done
}

# start_strut_panel PANEL_PROGRAM HEIGHT: a dock along the screen's bottom, once it stands there
# and the window manager has taken its rows out of the work area; sets panel_window (call it
# directly, not in a subshell, which would lose the panel at the script's end).
start_strut_panel() {
    local height=$2 width screen_height panel=""
    read -r width screen_height < <(xwininfo -root | awk -F: '/^ *Width/{w=$2+0} /^ *Height/{h=$2+0} END{print w, h}')
    start_helper "$1" "$height"
    local deadline=$((SECONDS + 10))
    until [ -n "$panel" ] && [ "$(window_bounds "$panel")" = "${width}x$height+0+$((screen_height - height))" ] &&
        xprop -root _NET_WORKAREA | grep -q "= 0, 0, $width, $((screen_height - height))\b"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the panel stands at $(window_bounds "$panel") and the work area is $(xprop -root _NET_WORKAREA)"
        sleep 0.1
        panel=$(xdotool search --name '^strut panel$' 2>/dev/null | head -n 1 || true)
    done
    panel_window=$panel
}

# window_bounds WINDOW: "WIDTHxHEIGHT+X+Y" of the window on the screen, as absolute numbers.
window_bounds() {
    xwininfo -id "$1" 2>/dev/null | awk -F: '/Absolute upper-left X/{x=$2+0} /Absolute upper-left Y/{y=$2+0}
        /^ *Width/{w=$2+0} /^ *Height/{h=$2+0} END{printf "%dx%d+%d+%d\n", w, h, x, y}'
}

# wait_window REGEX [SECONDS]: prints the first visible window whose name matches.
wait_window() {
    local regex=$1 seconds=${2:-15} ids
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        ids=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null || true)
        if [ -n "$ids" ]; then
            echo "$ids" | head -n 1
            return 0
        fi
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for '$regex'"
        sleep 0.1
    done
    fail "no window named '$regex' within $seconds s"
}

# count_windows REGEX: how many visible windows have a matching name.
count_windows() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l
}

# wait_count REGEX COUNT [SECONDS]: waits until exactly COUNT such windows show.
wait_count() {
    local regex=$1 count=$2 seconds=${3:-10}
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(count_windows "$regex")" -eq "$count" ] && return 0
        sleep 0.1
    done
    fail "expected $count windows named '$regex', saw $(count_windows "$regex")"
}

# wait_exit [SECONDS]: waits for the program to end and sets exit_code (call it directly,
# not in a subshell, which could not wait for the program).
wait_exit() {
    local seconds=${1:-10}
    local deadline=$((SECONDS + seconds))
    while kill -0 "$program_pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end within $seconds s"
        sleep 0.1
    done
    exit_code=0
    wait "$program_pid" || exit_code=$?
    program_pid=""
}

# press WINDOW KEY: gives the window the keyboard focus and types the key there.
press() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
    xdotool key --clearmodifiers "$2"
}

# window_title WINDOW: the window's UTF-8 title.
window_title() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# screen_saver_timeout: the X server's screen saver timeout in seconds.
screen_saver_timeout() {
    xset q | sed -n 's/^ *timeout: *\([0-9]*\).*/\1/p'
}

# portable_copy BINARY: a copy of the program's folder (program and pictures) in the work
# folder, so that its default settings file is a file of the test's own.
portable_copy() {
    local binary=$1 folder
    folder=$(dirname "$binary")
    mkdir -p "$work_dir/app"
    cp "$binary" "$work_dir/app/"
    if [ -d "$folder/wallpaper" ]; then
        cp -r "$folder/wallpaper" "$work_dir/app/"
    fi
    echo "$work_dir/app/$(basename "$binary")"
}
