# SPDX-License-Identifier: MIT
# Sourced by scripts/xvfb_run.sh and the benchmarks: start_xvfb_display [WIDTHxHEIGHT] starts a
# fresh Xvfb with a screen of that size (1920x1080 unless given) on a free display and sets
# xvfb_pid and xvfb_display (":N"); it returns 1 when no server would start in three tries.
# The caller stops the server.
# -noreset keeps the server's settings (the screen saver's among them) when its last client
# disconnects.
start_xvfb_display() {
    local size=${1:-1920x1080} attempt fifo number
    for attempt in 1 2 3; do
        fifo=$(mktemp -u)
        mkfifo "$fifo"
        Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
        xvfb_pid=$!
        number=""
        read -r number <"$fifo" || true
        rm -f "$fifo"
        # A display number freed by an Xvfb that is still shutting down can be handed out
        # again while the old server removes its socket; so a new server counts once it answers.
        if [[ -n $number ]]; then
            xvfb_display=":$number"
            for _ in $(seq 50); do
                DISPLAY=$xvfb_display xset q >/dev/null 2>&1 && return 0
                sleep 0.1
            done
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    done
    echo "Xvfb did not start" >&2
    return 1
}
