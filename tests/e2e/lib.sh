#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Helpers for the end-to-end scripts: every wait has a deadline, and the program started
# by a script is killed when the script ends, however it ends.

program_pid=""
work_dir=$(mktemp -d)

e2e_cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        sleep 0.2
        kill -9 "$program_pid" 2>/dev/null || true
    fi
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
