#!/usr/bin/env bash
# The portable Linux tar.gz (./scripts/linux.sh), as a player downloads it:
#
#   - one folder, pebbleheart/, holding the game, lib/ with exactly SDL2,
#     SDL2_image and OpenAL Soft, README.txt, the licences with SOURCES.txt,
#     and gfx/ and sfx/ exactly as the repository has them; the game is
#     executable, nothing else is, nothing is owned by anyone but root;
#   - no ELF file in it asks for a glibc symbol version above 2.31
#     (objdump -T), none needs libstdc++ or libgcc_s (linked in), and each
#     needs (objdump -p, NEEDED) only glibc's libraries and those of lib/;
#     the game finds lib/ through its run path, $ORIGIN/lib;
#   - SDL2 and OpenAL Soft load the system's X11, Wayland, OpenGL and sound
#     libraries at run time (their names are in the libraries, none is
#     linked or shipped).
#
# Usage: tarball_test.sh <pebbleheart-linux-x86_64.tar.gz> <output folder>
# Exit status: 0 passed, 1 failed.
set -uo pipefail

TARBALL=${1:?usage: tarball_test.sh <tar.gz> <output folder>}
OUT=${2:?usage: tarball_test.sh <tar.gz> <output folder>}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
GLIBC_MAX=2.31
# glibc's own libraries, which every Linux has.
GLIBC_LIBS='^(libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|librt\.so\.1|ld-linux-x86-64\.so\.2)$'

fail() {
    echo "FAIL: $*"
    exit 1
}
ok() { echo "ok   $*"; }

[ -f "$TARBALL" ] || fail "$TARBALL is missing: run ./scripts/linux.sh first"
rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

# --- what it holds ------------------------------------------------------------
tar -tzvf "$TARBALL" >"$OUT/listing.txt" || fail "cannot list $TARBALL"
tar -tzf "$TARBALL" | sed 's|/$||' | LC_ALL=C sort >"$OUT/entries.txt"
{
    echo pebbleheart
    for entry in pebbleheart README.txt lib lib/libSDL2-2.0.so.0 lib/libSDL2_image-2.0.so.0 lib/libopenal.so.1 \
        licences licences/Pebbleheart.txt licences/SDL2.txt licences/SDL2_image.txt licences/OpenAL-Soft.txt \
        licences/OpenAL-Soft-LGPL.txt licences/GCC-runtime.txt licences/SOURCES.txt; do
        echo "pebbleheart/$entry"
    done
    (cd "$SRC" && find gfx sfx) | sed 's|^|pebbleheart/|'
} | LC_ALL=C sort >"$OUT/expected.txt"
diff "$OUT/expected.txt" "$OUT/entries.txt" >"$OUT/entries.diff" ||
    { cat "$OUT/entries.diff"; fail "the tar.gz does not hold exactly the expected files (< missing, > extra)"; }
awk '$2 != "0/0" {print}' "$OUT/listing.txt" | grep -q . && fail "entries not owned by 0/0: $(awk '$2 != "0/0"' "$OUT/listing.txt" | head -n 3)"
while read -r mode _ _ _ _ path; do
    case $mode in
        d*) want=drwxr-xr-x ;;
        *) [ "$path" = pebbleheart/pebbleheart ] && want=-rwxr-xr-x || want=-rw-r--r-- ;;
    esac
    [ "$mode" = "$want" ] || fail "$path has mode $mode, expected $want"
done <"$OUT/listing.txt"
UNPACKED="$OUT/unpacked"
mkdir -p "$UNPACKED"
tar -xzf "$TARBALL" -C "$UNPACKED" || fail "cannot unpack $TARBALL"
G="$UNPACKED/pebbleheart"
diff -r "$SRC/gfx" "$G/gfx" >/dev/null || fail "gfx/ in the tar.gz differs from the repository's"
diff -r "$SRC/sfx" "$G/sfx" >/dev/null || fail "sfx/ in the tar.gz differs from the repository's"
cmp -s "$SRC/dist/linux/README.txt" "$G/README.txt" || fail "README.txt is not dist/linux/README.txt"
grep -q '^License: Zlib$' "$G/licences/Pebbleheart.txt" || fail "licences/Pebbleheart.txt does not give the zlib licence"
for source in libsdl2 libsdl2-image openal-soft gcc-10; do
    grep -q "  $source " "$G/licences/SOURCES.txt" 2>/dev/null || grep -q " $source [0-9]" "$G/licences/SOURCES.txt" ||
        fail "licences/SOURCES.txt does not say where $source comes from"
done
ok "the tar.gz holds pebbleheart/ with the game, lib/, README.txt, the licences and the repository's gfx/ and sfx/"

# --- what its programs need ---------------------------------------------------
mapfile -t ELVES < <(cd "$G" && find . -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' sh {} \; -print | sed 's|^\./||' | LC_ALL=C sort)
[ "${#ELVES[@]}" -eq 4 ] || fail "expected 4 ELF files (the game and three libraries), found: ${ELVES[*]}"
SHIPPED=$(cd "$G/lib" && ls)
for elf in "${ELVES[@]}"; do
    objdump -T "$G/$elf" >"$OUT/symbols.txt" 2>&1 || fail "objdump -T cannot read $elf"
    # The newest in Debian's version order.
    newest=""
    for v in $(grep -o 'GLIBC_[0-9][0-9.]*' "$OUT/symbols.txt" | sed 's/GLIBC_//' | sort -u); do
        if [ -z "$newest" ] || dpkg --compare-versions "$v" gt "$newest"; then newest=$v; fi
    done
    [ -n "$newest" ] || fail "$elf asks for no glibc symbol version at all (objdump -T read nothing?)"
    if dpkg --compare-versions "$newest" gt "$GLIBC_MAX"; then
        fail "$elf asks for GLIBC_$newest: $(grep "GLIBC_$newest" "$OUT/symbols.txt" | awk '{print $NF}' | head -n 5 | tr '\n' ' ')"
    fi
    ! grep -qE 'GLIBCXX_|CXXABI_|GCC_[0-9]' "$OUT/symbols.txt" || fail "$elf needs the system's C++ runtime (libstdc++ or libgcc_s)"
    objdump -p "$G/$elf" >"$OUT/headers.txt" || fail "objdump -p cannot read $elf"
    needed=$(awk '$1 == "NEEDED" {print $2}' "$OUT/headers.txt")
    for lib in $needed; do
        grep -qE "$GLIBC_LIBS" <<<"$lib" || grep -qxF "$lib" <<<"$SHIPPED" ||
            fail "$elf needs $lib, which is neither glibc's nor in lib/"
    done
    echo "ok   $elf: newest glibc symbol version $newest; needs $(echo $needed)"
done
runpath=$(awk '$1 == "RUNPATH" || $1 == "RPATH" {print $1 " " $2}' <(objdump -p "$G/pebbleheart"))
[ "$runpath" = 'RUNPATH $ORIGIN/lib' ] || fail "the game's run path is '$runpath', expected RUNPATH \$ORIGIN/lib"
ok "the game's run path is \$ORIGIN/lib"

# --- what SDL and OpenAL Soft load at run time ----------------------------------
# (grep -a, not strings: a name may follow another string with no byte
# between them.)
for soname in libX11.so.6 libXext.so.6 libXcursor.so.1 libXi.so.6 libXrandr.so.2 libwayland-client.so.0 \
    libxkbcommon.so.0 libEGL.so.1 libGL.so.1 libasound.so.2 libpulse-simple.so.0 libudev.so.1 libdbus-1.so.3; do
    grep -aqF "$soname" "$G/lib/libSDL2-2.0.so.0" || fail "SDL2 does not load $soname at run time"
done
for soname in libpulse.so.0 libasound.so.2 libjack.so.0; do
    grep -aqF "$soname" "$G/lib/libopenal.so.1" || fail "OpenAL Soft does not load $soname at run time"
done
ok "SDL2 loads the system's X11, Wayland, EGL, OpenGL, ALSA, PulseAudio, udev and D-Bus; OpenAL Soft PulseAudio, ALSA and JACK"
echo "PASS: the tar.gz is complete and asks for nothing newer than glibc $GLIBC_MAX besides what it ships"
