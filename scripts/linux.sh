#!/usr/bin/env bash
# Builds the portable Linux version of Pebbleheart (x86-64) into
# build-linux/pebbleheart-linux-x86_64.tar.gz: one folder, pebbleheart/,
# with the game, lib/ (SDL2, SDL2_image and OpenAL Soft as shared
# libraries), gfx/, sfx/, README.txt and licences/. A player unpacks it
# anywhere and starts pebbleheart/pebbleheart; it runs on glibc 2.31 and
# later (Debian 11, Ubuntu 20.04, the Steam runtime "sniper", Fedora, Arch,
# SteamOS...).
#
# Everything is built inside a Debian 11 root made with debootstrap from
# Debian's archive (scripts/libs/root.sh), with Debian 11's compiler: the
# libraries by their recipes (scripts/libs/) from the Debian source packages
# of the installed versions, the game (cmake/linux-portable.cmake) with the
# C++ runtime linked in. The root and the libraries are kept in the cache of
# built libraries (scripts/cache.sh); build-linux/deps/ links to them.
# Installs what it needs from Debian when missing. Needs root (debootstrap,
# mount, chroot): run it as root or through sudo.
#
#   ./scripts/linux.sh          build the tar.gz
#   ./scripts/linux.sh --check  also make the Debian 11 and 12 roots the
#                               tests play it in (build-linux/roots/)
#
# The tar.gz is the same, byte for byte, wherever the same sources are
# built: its time stamps are those of scripts/source_date_epoch.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
. scripts/libs/recipes.sh

read_flags check "$@"
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: debootstrap, mount and chroot need root: run sudo $0 $*" >&2
    exit 1
fi

# debootstrap makes the roots; dpkg-dev reads the source packages; the
# desktop SDL packages name the versions to build; libstb-dev's headers
# serve this build as they serve the others.
ensure_packages debootstrap debian-archive-keyring dpkg-dev tar gzip binutils \
    libsdl2-dev libsdl2-image-dev libstb-dev

LINUX_DIR="$PWD/build-linux"
LINUX_JOBS="${PEBBLE_LINUX_JOBS:-$(nproc)}"

# The build root: Debian 11's compiler and CMake, and the headers of what
# SDL and OpenAL Soft talk to at run time (X11, Wayland, EGL and OpenGL,
# ALSA, PulseAudio, JACK, udev, D-Bus, DRM), so that they are built to load
# each of them from the player's system.
BUILD_ROOT_PACKAGES=build-essential,cmake,pkg-config,libx11-dev,libxext-dev,libxrandr-dev,libxcursor-dev
BUILD_ROOT_PACKAGES+=,libxi-dev,libxinerama-dev,libxxf86vm-dev,libxss-dev,libxfixes-dev,libwayland-dev
BUILD_ROOT_PACKAGES+=,libxkbcommon-dev,wayland-protocols,libegl-dev,libgl-dev,libgles-dev,libasound2-dev
BUILD_ROOT_PACKAGES+=,libpulse-dev,libjack-jackd2-dev,libdbus-1-dev,libudev-dev,libdrm-dev,libgbm-dev
root_entry linux-root-build bullseye "$BUILD_ROOT_PACKAGES"
export LINUX_BUILD_ROOT="$ROOT_DIR/root" LINUX_BUILD_ROOT_KEY="$ROOT_KEY"

export LIB_TARGET=linux LIB_JOBS="$LINUX_JOBS" LIB_DEPS="$LINUX_DIR/deps" LIB_PREFIXES=""
sdl2_lib
sdl2_image_lib
openal_soft_lib

# The roots the tests play it in: only what a desktop has (the X libraries
# and OpenGL with Mesa's drivers), no SDL and no OpenAL.
PLAY_ROOT_PACKAGES=libx11-6,libxext6,libgl1,libgl1-mesa-dri
if [ "$check" -eq 1 ]; then
    mkdir -p "$LINUX_DIR/roots"
    for suite in bullseye bookworm; do
        root_entry "linux-root-play-$suite" "$suite" "$PLAY_ROOT_PACKAGES"
        rm -f "$LINUX_DIR/roots/$suite"
        ln -s "$ROOT_DIR/root" "$LINUX_DIR/roots/$suite"
    done
fi

# The game, inside the build root: the sources read-only at /work/src, the
# build folder at /work/build, the libraries where they were built.
mounts=("$PWD:/work/src:ro" "$LINUX_DIR/game:/work/build" "/usr/include/stb:/usr/include/stb:ro")
for lib in sdl2 sdl2-image openal-soft; do
    mounts+=("$(lib_entry "$lib"):/work/deps/$lib:ro")
done
mkdir -p "$LINUX_DIR/game"
run_in_root "$LINUX_BUILD_ROOT" "${mounts[@]}" -- sh -euc '
    cmake -S /work/src -B /work/build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPEBBLE_LINUX_PORTABLE=ON -DPEBBLE_LINUX_DEPS=/work/deps \
        -DPEBBLE_TESTS=OFF -DPEBBLE_BENCH=OFF -DPEBBLE_TOOLS=OFF
    cmake --build /work/build -j"$1" --target pebbleheart
' sh "$LINUX_JOBS"

# What the player unpacks: the game and its libraries without their symbols
# (Debian 11's strip), its data, what it is and the licences.
stage="$LINUX_DIR/stage"
folder="$stage/pebbleheart"
rm -rf "$stage"
mkdir -p "$folder/lib" "$folder/licences"
cp "$LINUX_DIR/game/pebbleheart" "$folder/pebbleheart"
cp "$(lib_entry sdl2)/lib/libSDL2-2.0.so.0" "$(lib_entry sdl2-image)/lib/libSDL2_image-2.0.so.0" \
    "$(lib_entry openal-soft)/lib/libopenal.so.1" "$folder/lib/"
run_in_root "$LINUX_BUILD_ROOT" "$folder:/work/folder" -- sh -euc '
    strip /work/folder/pebbleheart
    strip --strip-unneeded /work/folder/lib/*
'
cp -r gfx sfx "$folder/"
cp dist/linux/README.txt "$folder/README.txt"
cp dist/debian/copyright "$folder/licences/Pebbleheart.txt"
cp "$(lib_entry sdl2)/share/licence/copyright" "$folder/licences/SDL2.txt"
cp "$(lib_entry sdl2-image)/share/licence/copyright" "$folder/licences/SDL2_image.txt"
cp "$(lib_entry openal-soft)/share/licence/copyright" "$folder/licences/OpenAL-Soft.txt"
cp "$(lib_entry openal-soft)/share/licence/COPYING" "$folder/licences/OpenAL-Soft-LGPL.txt"
# GCC's C++ runtime (libstdc++ and libgcc, under GCC's runtime library
# exception) is linked into the game and OpenAL Soft.
cp "$LINUX_BUILD_ROOT/usr/share/doc/gcc-10-base/copyright" "$folder/licences/GCC-runtime.txt"

source_of() {
    local prefix
    prefix="$(lib_entry "$1")/share/licence"
    echo "$(cat "$prefix/source-package") $(cat "$prefix/source-version")"
}
gcc_version=$(awk '$1 == "g++-10" { print $2 }' "$LINUX_BUILD_ROOT/../packages.txt")
{
    echo "Where the source code of what this folder holds comes from"
    echo
    echo "pebbleheart is Pebbleheart, with GCC's C++ runtime linked in."
    echo "lib/libSDL2-2.0.so.0 is SDL2 and lib/libSDL2_image-2.0.so.0 is SDL2_image"
    echo "(zlib licence). lib/libopenal.so.1 is OpenAL Soft (GNU LGPL,"
    echo "licences/OpenAL-Soft-LGPL.txt), with GCC's C++ runtime linked in; it"
    echo "may be replaced by any other build of OpenAL Soft."
    echo
    echo "Each was built from Debian's source package, as Debian publishes it at"
    echo "https://deb.debian.org/debian/pool/main/ and as"
    echo "\"apt-get source <package>=<version>\" fetches it:"
    echo
    echo "  SDL2         $(source_of sdl2)"
    echo "  SDL2_image   $(source_of sdl2-image)"
    echo "  OpenAL Soft  $(source_of openal-soft)"
    echo "  GCC          gcc-10 $gcc_version (Debian 11)"
    echo
    echo "All of it was built in Debian 11 with its compiler, so that it runs on"
    echo "any Linux with glibc 2.31 or later. The compiler and the settings each"
    echo "library was built with:"
    for lib in sdl2 sdl2-image openal-soft; do
        echo
        fold -s -w 72 "$(lib_entry "$lib")/.built-from" | sed 's/ *$//; s/^/  /'
    done
} >"$folder/licences/SOURCES.txt"

# Modes as a player's unpacking should give them, whatever the umask.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$folder/pebbleheart"

# Sorted entries, one owner, the one time stamp, no gzip name or time.
epoch=$(scripts/source_date_epoch.sh)
tarball="$LINUX_DIR/pebbleheart-linux-x86_64.tar.gz"
tar --sort=name --format=gnu --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
    -C "$stage" -cf - pebbleheart | gzip -9n >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "The portable Linux version is $tarball ($(stat -c %s "$tarball") bytes)"

# Entries of this family the current recipes no longer build, unused for a
# while (the play roots count as built: --check makes them).
keep=()
for suite in bullseye bookworm; do
    keep+=("$(cache_entry_path "linux-root-play-$suite" "$(root_key "$suite" "$PLAY_ROOT_PACKAGES")")")
done
prune_cache linux- "${keep[@]}"
