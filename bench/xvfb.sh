# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: a scratch folder, clean-up on exit, and Xvfb displays.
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

# Starts a 1920x1080 Xvfb on a free display, named $1 for its display file; sets xvfb_pid
# and xvfb_display.
start_xvfb() {
    local file=$work/display.$1
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    for _ in $(seq 100); do
        [[ -s $file ]] && break
        sleep 0.05
    done
    xvfb_display=:$(head -n1 "$file")
}
