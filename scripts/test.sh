#!/usr/bin/env bash
# Builds everything once and runs every test, headless: no display and no
# sound card needed. Installs the Debian packages it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

# dpkg-dev, lintian, desktop-file-utils and appstream build and check the
# Debian package, the menu entry and the AppStream metainfo (tests/install);
# chromium runs the web tests (tests/web); Wine, with the X and OpenGL
# libraries it loads and its fonts, runs the Windows build, and icoutils
# reads the exe's resources (tests/windows).
ensure_packages "${PLAY_PACKAGES[@]}" libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps x11-xserver-utils \
    imagemagick libegl-mesa0 libgl1-mesa-dri clang libclang-rt-14-dev \
    dpkg-dev lintian desktop-file-utils appstream icoutils chromium \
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
# The portable Linux version and the Debian 11 and 12 roots its tests play
# it in (build-linux/): debootstrap, mount and chroot need root.
if [ "$(id -u)" -eq 0 ]; then
    ./scripts/linux.sh --check
else
    sudo ./scripts/linux.sh --check
fi
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.pebble-installed-lock; then
    (cd tests/web && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.pebble-installed-lock)
fi

# Headless: SDL draws offscreen, OpenAL Soft mixes into its null backend.
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

# PEBBLE_BUILD_DIR picks another build directory (default build-test). Two
# clang trees are built beside it:
# - "<dir>-robustness", with AddressSanitizer and UndefinedBehaviorSanitizer:
#   the robustness tests (bad assets, long play, fuzzers) and the asset
#   generator's tests, so that the art is reproduced by clang as by gcc
#   (with fused multiply-add instructions allowed where the processor has them);
# - "<dir>-tsan", with ThreadSanitizer: the tests that start the game,
#   compose the island on helper threads and play sounds.
dir="${PEBBLE_BUILD_DIR:-build-test}"
robust="$dir-robustness"
tsan="$dir-tsan"
build_tree "$dir" -DPEBBLE_TESTS=ON -DPEBBLE_BENCH=ON -DPEBBLE_WEB_TESTS=ON -DPEBBLE_WINDOWS_TESTS=ON \
    -DPEBBLE_LINUX_TESTS=ON
fma=OFF
if grep -qw fma /proc/cpuinfo 2>/dev/null; then
    fma=ON
fi
CC=clang CXX=clang++ build_tree "$robust" -DPEBBLE_SANITIZE=ON -DPEBBLE_ROBUSTNESS=ON \
    -DPEBBLE_TESTS=ON -DPEBBLE_TEST_AREAS=tools -DPEBBLE_TEST_PREFIX=asan. \
    -DPEBBLE_BENCH=OFF -DPEBBLE_TOOLS=ON -DPEBBLE_ASSETGEN_FMA="$fma"
CC=clang CXX=clang++ build_tree "$tsan" -DPEBBLE_TSAN=ON \
    -DPEBBLE_TESTS=ON -DPEBBLE_TEST_AREAS="platform;game;world" -DPEBBLE_TEST_PREFIX=tsan. \
    -DPEBBLE_BENCH=OFF -DPEBBLE_TOOLS=OFF

# One CTest run over the three trees (from "<dir>-all"): one scheduler shares
# the cores out among all their tests, keeps the tests that must run alone
# (RUN_SERIAL) alone, and runs every test, so one failure does not hide
# another. The sanitizer trees' GoogleTest names start with "asan." and "tsan.".
# Tests too slow for ThreadSanitizer (tests/<area>/slow/, such as the whole
# game played twice from a pad, frame for frame) are listed there as
# disabled; the gcc tree runs them.
all="$dir-all"
mkdir -p "$all"
# Without timings from an earlier run CTest starts the tests in the order
# listed: the robustness tree's long runs (long play, fuzzers) go first.
for tree in "$robust" "$dir" "$tsan"; do
    printf 'subdirs("%s")\n' "$(cd "$tree" && pwd)"
done >"$all/CTestTestfile.cmake"
cd "$all"
exec ctest --output-on-failure -j"$(nproc)"
