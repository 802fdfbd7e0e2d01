#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a 24-megapixel photograph-like JPEG (6000 x 4000) and times the program's loader
# against djpeg on it: bench/jpeg_decode.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-"$(dirname "${BASH_SOURCE[0]}")/../build"}
runs=${2:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Soft colour clouds with fine grain: entropy decoding has real work, as in a photograph.
convert -size 750x500 -seed 24 plasma:fractal -blur 0x2 -resize 6000x4000! \
    \( -size 6000x4000 xc:gray50 -seed 25 +noise Gaussian -channel G -separate +channel \) \
    -compose overlay -composite -quality 90 -sampling-factor 2x2 "$work/24mp.jpg"
ls -l "$work/24mp.jpg" | awk '{ printf "file             %.1f MB\n", $5 / 1e6 }'
"$build/bench/bench_jpeg_decode" "$work/24mp.jpg" "$runs" djpeg
