#!/usr/bin/env bash
# Builds Pebbleheart and starts it. Run from the repository root (where gfx/
# and sfx/ are); installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

ensure_packages "${PLAY_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEBBLE_TESTS=OFF -DPEBBLE_BENCH=OFF
cmake --build build -j"$(nproc)" --target pebbleheart
exec ./build/pebbleheart
