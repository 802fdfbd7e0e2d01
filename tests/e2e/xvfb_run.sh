#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one end-to-end test script on a display of its own: a fresh Xvfb at 1920 x 1080,
# so tests can run side by side and never meet the user's desktop.
# Usage: xvfb_run.sh TEST_SCRIPT [ARGS...]
set -euo pipefail

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r number <"$fifo"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
"$@"
