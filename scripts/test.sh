#!/usr/bin/env bash
# Builds everything once and runs every test, headless: no display and no
# sound card needed. Installs the Debian packages it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

ensure_packages "${PLAY_PACKAGES[@]}" libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps \
    imagemagick libegl-mesa0 libgl1-mesa-dri

# Headless: SDL draws offscreen, OpenAL Soft mixes into its null backend.
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

# PEBBLE_BUILD_DIR picks another build directory (default build-test).
dir="${PEBBLE_BUILD_DIR:-build-test}"
build_tree "$dir" -DPEBBLE_TESTS=ON -DPEBBLE_BENCH=ON
cd "$dir"
ctest --output-on-failure -j"$(nproc)"
