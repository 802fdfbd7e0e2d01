#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The settings' Load from a 1 KB, a 200 MB and a 1 GB settings file, beside the build before:
# bench/settings_load.sh [BUILD_DIR] [PEER_REVISION]. The peer (default: where this branch
# left main) is built from that revision in a folder of its own, with this benchmark's source
# added to it; the large files are made here and removed at the end. Needs 1.3 GB in TMPDIR.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build"}
peer_revision=${2:-$(git -C "$root" merge-base main HEAD)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "building the peer ($peer_revision, $(git -C "$root" rev-parse --short "$peer_revision"))"
mkdir -p "$work/peer"
git -C "$root" archive "$peer_revision" | tar -x -C "$work/peer"
cp "$root/bench/bench_settings_load.cpp" "$work/peer/bench/"
if ! grep -q bench_settings_load "$work/peer/bench/CMakeLists.txt"; then
    printf 'add_executable(bench_settings_load bench_settings_load.cpp)\ntarget_link_libraries(bench_settings_load PRIVATE quorvane_settings)\n' \
        >>"$work/peer/bench/CMakeLists.txt"
fi
cmake -S "$work/peer" -B "$work/peer-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/peer-build" -j 8 --target bench_settings_load >/dev/null

# A whole settings file of 1 KB; the same with 200 MB of another program's section between
# its first section and the rest, so that most keys lie behind it; and one line of 1 GB.
fixture="$root/tests/data/settings/full.ini"
{ cat "$fixture"; printf '; %*s\r\n' $((1024 - $(wc -c <"$fixture") - 4)) '' | tr ' ' '-'; } >"$work/1k.ini"
{
    sed -n '1,12p' "$fixture"
    printf '[OTHER]\r\n'
    line='SomeKeyOfAnotherProgram=a value of some length, kept by every save'
    { yes "$line" || true; } | head -n $((200 * 1000 * 1000 / (${#line} + 2))) | sed 's/$/\r/'
    sed -n '13,$p' "$fixture"
} >"$work/200m.ini"
head -c $((1000 * 1000 * 1000)) /dev/zero | tr '\0' 'x' >"$work/1g.ini"

printf '%-22s %12s %12s %8s\n' "file" "before (ms)" "after (ms)" "ratio"
for case in "1k.ini 200" "200m.ini 5" "1g.ini 3"; do
    set -- $case
    size=$(ls -l "$work/$1" | awk '{ printf "%.0f %s", ($5 >= 1e6 ? $5 / 1e6 : $5 / 1e3), ($5 >= 1e6 ? "MB" : "KB") }')
    before=$("$work/peer-build/bench/bench_settings_load" "$work/$1" "$2")
    after=$("$build/bench/bench_settings_load" "$work/$1" "$2")
    awk -v what="$size, median of $2" -v b="$before" -v a="$after" 'BEGIN { printf "%-22s %12s %12s %8.1f\n", what, b, a, b / a }'
done
