#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a display of its own: a fresh Xvfb at 1920 x 1080, so end-to-end tests
# can run side by side and never meet the user's desktop. -noreset keeps the server's
# settings (the screen saver's among them) when its last client disconnects.
# Usage: xvfb_run.sh COMMAND [ARGS...]
set -euo pipefail

xvfb=""
fifo=""
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    [ -z "$fifo" ] || rm -f "$fifo"
}
trap cleanup EXIT

# A display number freed by an Xvfb that is still shutting down can be handed out again
# while the old server removes its socket; so a new server counts only once it answers.
start_display() {
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    xvfb=$!
    local number
    read -r number <"$fifo" || return 1
    rm -f "$fifo"
    fifo=""
    export DISPLAY=":$number"
    for _ in $(seq 50); do
        xset q >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

for attempt in 1 2 3; do
    if start_display; then
        break
    fi
    cleanup
    xvfb=""
    [ "$attempt" -lt 3 ] || { echo "Xvfb did not start" >&2; exit 1; }
done

unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
"$@"
