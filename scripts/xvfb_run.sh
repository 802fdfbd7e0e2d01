#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a display of its own, a fresh Xvfb, so end-to-end tests can run side by
# side and never meet the user's desktop.
# Usage: xvfb_run.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]   (1920x1080 by default)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_display.sh"

size=""
if [ "${1:-}" = "--screen" ]; then
    size=$2
    shift 2
fi

xvfb_pid=""
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true' EXIT
start_xvfb_display ${size:+"$size"} || exit 1

export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
"$@"
