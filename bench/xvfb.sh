# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: a scratch folder, clean-up on exit, Xvfb displays, the
# peer clock and the clock's settings.
#   source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
# sets `work` (removed on exit) and `pids` (killed on exit; add every process started).

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb_display.sh"

# Starts a display for one program of the benchmark; sets xvfb_pid and xvfb_display.
start_xvfb() {
    start_xvfb_display || exit 1
    pids+=("$xvfb_pid")
}

# Whether a window covering the whole 1920x1080 screen of display $1 is mapped within $2
# checks 50 ms apart (default 100, five seconds).
wait_full_screen() {
    for _ in $(seq "${2:-100}"); do
        DISPLAY=$1 xwininfo -root -tree 2>/dev/null | grep -q ' 1920x1080+0+0 ' && return 0
        sleep 0.05
    done
    return 1
}

# The running clock's peer; the first frame runs it for scale.
peer_clock=(xclock -digital -update 1 -face 'Liberation Sans-300:bold' -strftime '%H:%M:%S')

# Writes the settings of the clock as the benchmarks start it to $1: seconds shown, the
# default background, no screen saver switching, 24-hour unless $2 is 0.
write_clock_ini() {
    cat >"$1" <<EOF
[TIME]
Overtime=1
Use24hour=${2:-1}
DisableScreenSaver=0
MonitorNumber=0
EOF
}

# Puts the programs the benchmark starts into one of three sessions, $1:
#   bus   a session bus of its own runs (dbus-daemon, stopped on exit)
#   none  no bus address and no bus socket: what a bare X session or ssh -X gives
#   home  the same, and a HOME that nothing can be written to (/proc), where dbus-launch
#         waits 3 s before it gives up
set_session() {
    unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
    case $1 in
    bus)
        dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus.address" 4>"$work/bus.pid"
        pids+=("$(cat "$work/bus.pid")")
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus.address")
        export DBUS_SESSION_BUS_ADDRESS
        ;;
    none) ;;
    home) export HOME=/proc ;;
    *)
        echo "unknown session '$1': bus, none or home" >&2
        exit 2
        ;;
    esac
}
