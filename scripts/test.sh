#!/usr/bin/env bash
# Builds everything once and runs every test, headless: no display and no
# sound card needed. Installs the Debian packages it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

# dpkg-dev, lintian and desktop-file-utils build and check the Debian package
# and the menu entry (tests/install); chromium runs the web tests (tests/web);
# Wine, with the X and OpenGL libraries it loads and its fonts, runs the
# Windows build (tests/windows).
ensure_packages "${PLAY_PACKAGES[@]}" libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps \
    imagemagick libegl-mesa0 libgl1-mesa-dri clang libclang-rt-14-dev \
    dpkg-dev lintian desktop-file-utils chromium \
    wine wine64 libgl1 libxrandr2 libxi6 libxcursor1 libxrender1 libxinerama1 libxcomposite1 libxfixes3 \
    libxxf86vm1 fonts-wine
# The web tests run on node and npm: Debian packages npm on its own, while a
# node installed from elsewhere may bring its own npm.
if ! command -v npm >/dev/null 2>&1; then
    ensure_packages npm
fi

# The web version and the scripted screen program of its tests
# (build-web/site, build-web/check-site), and the browser driver they use.
./scripts/web.sh --check
# The Windows version and the programs its tests run under Wine
# (build-windows/pebbleheart-windows-x64.zip, build-windows/check/).
./scripts/windows.sh --check
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.pebble-installed-lock; then
    (cd tests/web && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.pebble-installed-lock)
fi

# Headless: SDL draws offscreen, OpenAL Soft mixes into its null backend.
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

# PEBBLE_BUILD_DIR picks another build directory (default build-test). The
# robustness tests (bad assets, long play, fuzzers) are built beside it with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer, in "<dir>-robustness".
dir="${PEBBLE_BUILD_DIR:-build-test}"
robust="$dir-robustness"
build_tree "$dir" -DPEBBLE_TESTS=ON -DPEBBLE_BENCH=ON -DPEBBLE_WEB_TESTS=ON -DPEBBLE_WINDOWS_TESTS=ON
CC=clang CXX=clang++ build_tree "$robust" -DPEBBLE_SANITIZE=ON -DPEBBLE_ROBUSTNESS=ON \
    -DPEBBLE_TESTS=OFF -DPEBBLE_BENCH=OFF -DPEBBLE_TOOLS=OFF

# Both sets run, so one failure does not hide the other.
status=0
(cd "$dir" && ctest --output-on-failure -j"$(nproc)") || status=1
(cd "$robust" && ctest --output-on-failure -j"$(nproc)") || status=1
exit "$status"
