#!/usr/bin/env bash
# Installs our platform layer into a prefix of its own laid out as a raylib
# 3.5 installation is (include/raylib.h, lib/libraylib.a,
# lib/pkgconfig/raylib.pc, lib/cmake/raylib/raylib-config.cmake), builds the
# game against it with -DPEBBLE_USE_RAYLIB=ON and starts it headless to its
# first frame and out again: SDL turns SIGTERM into a close request, which
# the game sees at the end of a frame and answers with exit status 0.
#
# Three rounds in one build folder, so that only the first compiles:
#   pkg-config             find_package(raylib) disabled
#   config                 raylib-config.cmake, target declared SHARED (its default)
#   config-static          the same with raylib_USE_STATIC_LIBS
# Each round must find the prefix's static library, link it with what a
# static raylib needs (OpenGL, X11, dl, m; pthread too where the C library
# does not hold it, which FindThreads decides) and nothing of the build's
# own layer. Last, the raylib 3.5 sample program is built with
# nothing but pkg-config, as a plain Makefile would, and run.
#
# Usage: raylib_option_test.sh <libpebble_platform.a> <work folder> <cc> <c++>
# Run from the repository root. Exit status 0 passed, 1 failed.
set -euo pipefail

LAYER=${1:?usage: raylib_option_test.sh <libpebble_platform.a> <work folder> <cc> <c++>}
WORK=${2:?usage: raylib_option_test.sh <libpebble_platform.a> <work folder> <cc> <c++>}
CC_BIN=${3:?usage: raylib_option_test.sh <libpebble_platform.a> <work folder> <cc> <c++>}
CXX_BIN=${4:?usage: raylib_option_test.sh <libpebble_platform.a> <work folder> <cc> <c++>}
SRC=$(pwd)
JOBS=4           # the other tests run beside this build
RUN_LIMIT=120    # seconds a start-up may take before the game is killed

fail() {
    echo "FAIL: $*"
    exit 1
}
[ -f "$SRC/src/platform/include/raylib.h" ] || fail "run from the repository root"
[ -f "$LAYER" ] || fail "$LAYER is not there"

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
PREFIX="$WORK/prefix"
BUILD="$WORK/build"
LOG="$WORK/log"
rm -rf "$PREFIX" "$LOG"
mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$PREFIX/lib/cmake/raylib" "$LOG"

# --- The installation ----------------------------------------------------------
cp "$SRC/src/platform/include/raylib.h" "$PREFIX/include/raylib.h"
cp "$LAYER" "$PREFIX/lib/libraylib.a"

# Our library needs SDL2, SDL2_image and OpenAL Soft, and the C++ runtime.
cat >"$PREFIX/lib/pkgconfig/raylib.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: raylib
Description: Pebbleheart's platform layer, installed as raylib 3.5
Version: 3.5.0
Libs: -L\${libdir} -lraylib
Libs.private: -lstdc++ -lm
Requires.private: sdl2 SDL2_image openal
Cflags: -I\${includedir}
EOF

deps=$(pkg-config --libs sdl2 SDL2_image openal) || fail "pkg-config knows no sdl2, SDL2_image or openal"
deps_list=$(echo $deps | tr ' ' ';')
cat >"$PREFIX/lib/cmake/raylib/raylib-config.cmake" <<EOF
# raylib 3.5 as installed in this prefix: Pebbleheart's platform layer. The
# target is a shared one unless raylib_USE_STATIC_LIBS is set, whatever the
# file is, as raylib's own config file declares it.
get_filename_component(_raylib_prefix "\${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(raylib_VERSION 3.5.0)
if(NOT TARGET raylib)
  if(raylib_USE_STATIC_LIBS)
    add_library(raylib STATIC IMPORTED)
  else()
    add_library(raylib SHARED IMPORTED)
  endif()
  set_target_properties(raylib PROPERTIES
    IMPORTED_LOCATION "\${_raylib_prefix}/lib/libraylib.a"
    INTERFACE_INCLUDE_DIRECTORIES "\${_raylib_prefix}/include"
    INTERFACE_LINK_LIBRARIES "$deps_list;stdc++;m")
endif()
EOF

# --- Starting and closing --------------------------------------------------------
# Starts the built game from the repository root, headless; once it has
# opened its window and sound device (SDL then turns SIGTERM into a close
# request), asks it to close. It must have drawn a frame to see the request,
# and must end with status 0.
start_and_close() {
    local name=$1
    local out="$LOG/$name-run.txt" err="$LOG/$name-run-stderr.txt"
    # timeout hands the SIGTERM on to the game and kills it if it hangs.
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null timeout -s KILL "$RUN_LIMIT" "$BUILD/pebbleheart" \
        >"$out" 2>"$err" &
    local pid=$!
    until grep -q "AUDIO:" "$out" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null || true
    local status=0
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- $name: standard output"; tail -n 20 "$out"
        echo "--- $name: standard error"; tail -n 20 "$err"
        fail "$name: the game ended with status $status, not 0 (killed at ${RUN_LIMIT} s: 137)"
    fi
    grep -q "^INFO: DISPLAY: window 1200x600" "$out" || fail "$name: no 1200 x 600 window in $out"
    if grep -E "^(WARNING|ERROR|FATAL):" "$out"; then
        fail "$name: the game reported trouble (above, from $out)"
    fi
}

# --- The rounds ------------------------------------------------------------------
# round <name> <how the configure step must say it found raylib> [cmake arguments]
round() {
    local name=$1 how=$2
    shift 2
    local start=$SECONDS
    cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER="$CC_BIN" -DCMAKE_CXX_COMPILER="$CXX_BIN" \
        -DPEBBLE_USE_RAYLIB=ON -DPEBBLE_TOOLS=OFF -DCMAKE_PREFIX_PATH="$PREFIX" "$@" \
        >"$LOG/$name-configure.txt" 2>&1 || { cat "$LOG/$name-configure.txt"; fail "$name: configure failed"; }
    grep -qF "raylib 3.5.0: static $PREFIX/lib/libraylib.a, found through $how" "$LOG/$name-configure.txt" ||
        { cat "$LOG/$name-configure.txt"; fail "$name: raylib not found through $how"; }
    cmake --build "$BUILD" --target pebbleheart -j"$JOBS" >"$LOG/$name-build.txt" 2>&1 ||
        { tail -n 40 "$LOG/$name-build.txt"; fail "$name: build failed"; }
    [ ! -e "$BUILD/libpebble_platform.a" ] || fail "$name: the build made our layer of its own"

    # The link line: the installed library, then what a static raylib needs.
    local link="$BUILD/CMakeFiles/pebbleheart.dir/link.txt"
    [ -f "$link" ] || fail "$name: no link line at $link"
    local want
    for want in "$PREFIX/lib/libraylib.a" libX11 -ldl -lm; do
        grep -qF -- "$want" "$link" || { cat "$link"; fail "$name: $want is not linked"; }
    done
    grep -qE -- "libGL|libOpenGL" "$link" || { cat "$link"; fail "$name: OpenGL is not linked"; }

    start_and_close "$name"
    echo "$name: found, built, started and closed in $((SECONDS - start)) s"
}

round pkg-config "pkg-config" -DCMAKE_DISABLE_FIND_PACKAGE_raylib=ON -Draylib_USE_STATIC_LIBS=OFF
round config "find_package(raylib)" -DCMAKE_DISABLE_FIND_PACKAGE_raylib=OFF -Draylib_USE_STATIC_LIBS=OFF
round config-static "find_package(raylib)" -DCMAKE_DISABLE_FIND_PACKAGE_raylib=OFF -Draylib_USE_STATIC_LIBS=ON

# --- A raylib 3.5 program, built by pkg-config alone --------------------------------
start=$SECONDS
export PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
# shellcheck disable=SC2046 # the flags are words
"$CC_BIN" -std=c99 -Wall -Wextra -Wno-missing-field-initializers $(pkg-config --cflags raylib) \
    "$SRC/tests/platform/raylib_api_sample.c" -o "$WORK/raylib_api_sample" $(pkg-config --libs --static raylib) ||
    fail "the raylib 3.5 sample does not build with pkg-config's flags"
(cd "$WORK" && SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software ALSOFT_DRIVERS=null ./raylib_api_sample) ||
    fail "the raylib 3.5 sample built by pkg-config failed"
echo "sample: built by pkg-config and run in $((SECONDS - start)) s"
echo "PASS"
