#!/usr/bin/env bash
# Builds the web version of Pebbleheart into build-web/site/: the page
# (index.html with its scripts, manifest, service worker and icons),
# pebbleheart.js, pebbleheart.wasm and pebbleheart.data, all a static web
# server needs. Installs what it needs from Debian when missing (emscripten;
# SDL2 and SDL2_image are built for the web from Debian's source packages by
# their recipes in scripts/libs/, once, and kept in the cache of built
# libraries, scripts/cache.sh; build-web/deps/ links to them).
#
#   ./scripts/web.sh            build
#   ./scripts/web.sh --serve    build, then serve build-web/site on 127.0.0.1
#                               (port 8417, or PEBBLE_WEB_PORT) until Ctrl-C
#   ./scripts/web.sh --check    also build the programs of the web tests: the
#                               screen check into build-web/check-site/, the
#                               still frame into build-web/still-site/
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
. scripts/libs/recipes.sh

read_flags "serve check" "$@"

# dpkg-dev unpacks what apt-get source fetches; the desktop SDL packages name
# the versions to build. libstb-dev's headers serve the web build as they
# are.
ensure_packages emscripten cmake make dpkg-dev python3 libsdl2-dev libsdl2-image-dev libstb-dev

# emcc finds Debian's acorn (a node module) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
EMSCRIPTEN_ROOT=$(dirname "$(readlink -f "$(command -v emcc)")")
export EMSCRIPTEN_ROOT
WEB_DIR="$PWD/build-web"
WEB_JOBS="${PEBBLE_WEB_JOBS:-$(nproc)}"

export LIB_TARGET=web LIB_JOBS="$WEB_JOBS" LIB_DEPS="$WEB_DIR/deps" LIB_PREFIXES=""
sdl2_lib
sdl2_image_lib
prune_cache web-

# The game itself, with emscripten's toolchain (see cmake/web.cmake).
targets=(pebbleheart)
if [ "$check" -eq 1 ]; then
    targets+=(pebbleheart_screen_check web_still_frame)
fi
cmake -S . -B "$WEB_DIR/game" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_ROOT/cmake/Modules/Platform/Emscripten.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    -DCMAKE_BUILD_TYPE=Release -DPEBBLE_WEB_DEPS="$LIB_DEPS" \
    -DPEBBLE_TESTS=OFF -DPEBBLE_BENCH=OFF -DPEBBLE_TOOLS=OFF -DPEBBLE_WEB_CHECK="$([ "$check" -eq 1 ] && echo ON || echo OFF)"
cmake --build "$WEB_DIR/game" -j"$WEB_JOBS" --target "${targets[@]}"

# A folder holding exactly what is served: the page with its scripts,
# style, manifest and service worker (dist/web/), its icons (the asset
# generator's, dist/icons/), and the three files of one program (each
# program is built as pebbleheart.* in a folder of its own, the names the
# page and the program's loader ask for).
WEB_ICON_SIZES=(16 32 192 512)
make_site() {
    local site="$1" built="$2"
    rm -rf "$site"
    mkdir -p "$site/icons"
    cp dist/web/* "$site/"
    local size
    for size in "${WEB_ICON_SIZES[@]}"; do
        cp "dist/icons/hicolor/${size}x${size}/apps/pebbleheart.png" "$site/icons/pebbleheart-$size.png"
    done
    local ext
    for ext in js wasm data; do
        cp "$built.$ext" "$site/"
    done
}
make_site "$WEB_DIR/site" "$WEB_DIR/game/site/pebbleheart"
if [ "$check" -eq 1 ]; then
    make_site "$WEB_DIR/check-site" "$WEB_DIR/game/check-site/pebbleheart"
    make_site "$WEB_DIR/still-site" "$WEB_DIR/game/still-site/pebbleheart"
fi
echo "The web version is in $WEB_DIR/site"

if [ "$serve" -eq 1 ]; then
    port="${PEBBLE_WEB_PORT:-8417}"
    echo "Serving it at http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$WEB_DIR/site" "$port"
fi
