#!/usr/bin/env bash
# Builds the Windows version of Pebbleheart (64-bit) into
# build-windows/pebbleheart-windows-x64.zip: pebbleheart.exe, OpenAL32.dll,
# gfx/, sfx/, README.txt and licences/ (the licences of what it ships and
# where their sources come from). Cross-compiled with Debian's mingw-w64;
# SDL2, SDL2_image and OpenAL Soft are built from Debian's source packages
# by their recipes (scripts/libs/) once and kept in the cache of built
# libraries (scripts/cache.sh); build-windows/deps/ links to them. SDL2 and
# SDL2_image are static libraries linked into the exe (zlib licence);
# OpenAL Soft (LGPL) is OpenAL32.dll beside it. Installs what it needs from
# Debian when missing.
#
#   ./scripts/windows.sh          build the zip
#   ./scripts/windows.sh --check  also build the programs the Windows tests
#                                 and benchmarks run under Wine, into
#                                 build-windows/check/
#
# The zip is the same, byte for byte, wherever the same sources are built:
# its time stamps are those of scripts/source_date_epoch.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
. scripts/libs/recipes.sh

read_flags check "$@"

# dpkg-dev unpacks what apt-get source fetches; the desktop SDL packages name
# the versions to build. libstb-dev's headers serve the Windows build as
# they are.
ensure_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    cmake make dpkg-dev python3 libsdl2-dev libsdl2-image-dev libstb-dev

WIN_DIR="$PWD/build-windows"
WIN_DEPS="$WIN_DIR/deps"
WIN_JOBS="${PEBBLE_WINDOWS_JOBS:-$(nproc)}"

export LIB_TARGET=windows LIB_JOBS="$WIN_JOBS" LIB_DEPS="$WIN_DEPS" LIB_PREFIXES=""
sdl2_lib
sdl2_image_lib
openal_soft_lib
prune_cache windows-

# The game itself (see cmake/windows.cmake).
targets=(pebbleheart)
if [ "$check" -eq 1 ]; then
    targets+=(pebbleheart_screen_check windows_still_frame bench_real_window_game)
fi
cmake -S . -B "$WIN_DIR/game" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows-toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DPEBBLE_WINDOWS_DEPS="$WIN_DEPS" -DPEBBLE_TESTS=OFF -DPEBBLE_TOOLS=OFF \
    -DPEBBLE_BENCH="$([ "$check" -eq 1 ] && echo ON || echo OFF)" \
    -DPEBBLE_WINDOWS_CHECK="$([ "$check" -eq 1 ] && echo ON || echo OFF)"
cmake --build "$WIN_DIR/game" -j"$WIN_JOBS" --target "${targets[@]}"

# Text files get Windows' line ends, so every editor shows them as meant.
crlf() {
    sed 's/\r*$/\r/' "$1" >"$2"
}

# What the player unzips: the game beside its DLL and its data.
stage="$WIN_DIR/zip"
rm -rf "$stage"
mkdir -p "$stage/licences"
cp "$WIN_DIR/game/pebbleheart.exe" "$WIN_DEPS/openal-soft/bin/OpenAL32.dll" "$stage/"
cp -r gfx sfx "$stage/"
crlf dist/windows/README.txt "$stage/README.txt"
crlf dist/debian/copyright "$stage/licences/Pebbleheart.txt"
crlf "$WIN_DEPS/sdl2/share/licence/copyright" "$stage/licences/SDL2.txt"
crlf "$WIN_DEPS/sdl2-image/share/licence/copyright" "$stage/licences/SDL2_image.txt"
crlf "$WIN_DEPS/openal-soft/share/licence/copyright" "$stage/licences/OpenAL-Soft.txt"
crlf "$WIN_DEPS/openal-soft/share/licence/COPYING" "$stage/licences/OpenAL-Soft-LGPL.txt"
# The C runtime's start-up code and the thread library (mingw-w64), and
# GCC's runtime libraries, are linked into the exe and the DLL.
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/GCC-runtime.txt"

source_of() {
    local prefix="$WIN_DEPS/$1/share/licence"
    echo "$(cat "$prefix/source-package") $(cat "$prefix/source-version")"
}
read -r sdl_pkg sdl_ver < <(source_of sdl2)
read -r image_pkg image_ver < <(source_of sdl2-image)
read -r openal_pkg openal_ver < <(source_of openal-soft)
{
    echo "Where the source code of what this archive holds comes from"
    echo
    echo "pebbleheart.exe is Pebbleheart, linked with SDL2 and SDL2_image (zlib"
    echo "licence) and with the runtime libraries of the mingw-w64 compiler."
    echo "OpenAL32.dll is OpenAL Soft (GNU LGPL, licences/OpenAL-Soft-LGPL.txt),"
    echo "built from its source unchanged."
    echo
    echo "Each was built from Debian's source package, as Debian publishes it at"
    echo "https://deb.debian.org/debian/pool/main/ and as"
    echo "\"apt-get source <package>=<version>\" fetches it:"
    echo
    echo "  SDL2         $sdl_pkg $sdl_ver"
    echo "  SDL2_image   $image_pkg $image_ver"
    echo "  OpenAL Soft  $openal_pkg $openal_ver"
    echo "  mingw-w64    mingw-w64 $(dpkg-query -W -f='${source:Version}' mingw-w64-x86-64-dev)"
    echo "  GCC          gcc-mingw-w64 $(dpkg-query -W -f='${source:Version}' gcc-mingw-w64-base)" \
        "(GCC $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix))"
    echo
    echo "The compiler and the settings each library was built with:"
    for lib in sdl2 sdl2-image openal-soft; do
        echo
        fold -s -w 72 "$WIN_DEPS/$lib/.built-from" | sed 's/ *$//; s/^/  /'
    done
} >"$WIN_DIR/SOURCES.txt"
crlf "$WIN_DIR/SOURCES.txt" "$stage/licences/SOURCES.txt"

epoch=$(scripts/source_date_epoch.sh)
python3 scripts/make_zip.py "$stage" "$WIN_DIR/pebbleheart-windows-x64.zip" "$epoch"
echo "The Windows version is $WIN_DIR/pebbleheart-windows-x64.zip ($(stat -c %s "$WIN_DIR/pebbleheart-windows-x64.zip") bytes)"

if [ "$check" -eq 1 ]; then
    mkdir -p "$WIN_DIR/check"
    cp "$WIN_DIR/game/tests/windows/pebbleheart_screen_check.exe" "$WIN_DIR/game/tests/windows/still_frame.exe" \
        "$WIN_DIR/game/bench_real_window_game.exe" \
        "$WIN_DEPS/openal-soft/bin/OpenAL32.dll" "$WIN_DIR/check/"
fi
