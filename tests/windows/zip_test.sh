#!/usr/bin/env bash
# The zip a Windows player downloads, checked and played as the player would
# use it:
#
#   - it holds pebbleheart.exe, OpenAL32.dll, README.txt, the licences and
#     where the sources come from, and gfx/ and sfx/ exactly as the
#     repository has them;
#   - the exe imports only Windows' own DLLs and the OpenAL32.dll beside
#     it, and the DLL only Windows' own (objdump -p);
#   - unzipped into a folder with a space in its name and started under
#     Wine from another working directory, without a sound device, it plays
#     the whole play-through of tests/e2e/playthrough.sh and exits with
#     status 0 on Escape.
#
# Usage: zip_test.sh <pebbleheart-windows-x64.zip> <output folder> <e2e_screen_check> <wine prefix>
# Exit status: 0 passed, 1 failed.
set -uo pipefail

ZIP=${1:?usage: zip_test.sh <zip> <output folder> <e2e_screen_check> <wine prefix>}
OUT=${2:?usage: zip_test.sh <zip> <output folder> <e2e_screen_check> <wine prefix>}
CHECK=${3:?usage: zip_test.sh <zip> <output folder> <e2e_screen_check> <wine prefix>}
PREFIX=${4:?usage: zip_test.sh <zip> <output folder> <e2e_screen_check> <wine prefix>}

HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$(cd "$HERE/../.." && pwd)
. "$HERE/wine_session.sh"
OBJDUMP=x86_64-w64-mingw32-objdump

fail() {
    echo "FAIL: $*"
    exit 1
}

[ -f "$ZIP" ] || fail "$ZIP is missing: run ./scripts/windows.sh first"
rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

# --- what the zip holds ---------------------------------------------------------
unzip -Z1 "$ZIP" >"$OUT/entries.txt" || fail "cannot list $ZIP"
for entry in pebbleheart.exe OpenAL32.dll README.txt licences/Pebbleheart.txt licences/SDL2.txt \
    licences/SDL2_image.txt licences/OpenAL-Soft.txt licences/OpenAL-Soft-LGPL.txt \
    licences/mingw-w64-runtime.txt licences/GCC-runtime.txt licences/SOURCES.txt; do
    grep -qx "$entry" "$OUT/entries.txt" || fail "the zip lacks $entry"
done
! grep -v -E '^(gfx/|sfx/|licences/|pebbleheart\.exe$|OpenAL32\.dll$|README\.txt$)' "$OUT/entries.txt" | grep -q . ||
    fail "the zip holds more than the game: $(grep -v -E '^(gfx/|sfx/|licences/|pebbleheart\.exe$|OpenAL32\.dll$|README\.txt$)' "$OUT/entries.txt" | tr '\n' ' ')"
GAME_DIR="$OUT/Pebble heart"
unzip -q "$ZIP" -d "$GAME_DIR" || fail "cannot unzip $ZIP"
diff -r "$SRC/gfx" "$GAME_DIR/gfx" >/dev/null || fail "gfx/ in the zip differs from the repository's"
diff -r "$SRC/sfx" "$GAME_DIR/sfx" >/dev/null || fail "sfx/ in the zip differs from the repository's"
grep -q 'openal-soft' "$GAME_DIR/licences/SOURCES.txt" || fail "licences/SOURCES.txt does not say where OpenAL Soft's source is"
echo "ok   the zip holds the exe, the DLL, README.txt, the licences and the repository's gfx/ and sfx/"

# --- what the exe and the DLL need ----------------------------------------------
# Windows' own DLLs, as SDL2, OpenAL Soft and the C runtime use them.
SYSTEM_DLLS='^(advapi32|avrt|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll$'
imports() {
    "$OBJDUMP" -p "$1" | awk '/DLL Name:/ { print tolower($3) }'
}
EXE_IMPORTS=$(imports "$GAME_DIR/pebbleheart.exe")
DLL_IMPORTS=$(imports "$GAME_DIR/OpenAL32.dll")
[ -n "$EXE_IMPORTS" ] && [ -n "$DLL_IMPORTS" ] || fail "$OBJDUMP found no imports"
echo "$EXE_IMPORTS" | grep -qx 'openal32.dll' || fail "the exe does not load OpenAL32.dll (OpenAL Soft must stay a DLL of its own)"
BAD=$(echo "$EXE_IMPORTS" | grep -v -x 'openal32.dll' | grep -v -E "$SYSTEM_DLLS")
[ -z "$BAD" ] || fail "the exe needs DLLs Windows does not have: $BAD"
BAD=$(echo "$DLL_IMPORTS" | grep -v -E "$SYSTEM_DLLS")
[ -z "$BAD" ] || fail "OpenAL32.dll needs DLLs Windows does not have: $BAD"
echo "ok   the exe imports $(echo "$EXE_IMPORTS" | tr '\n' ' ')"
echo "ok   OpenAL32.dll imports $(echo "$DLL_IMPORTS" | tr '\n' ' ')"

# --- played under Wine ------------------------------------------------------------
use_wine_prefix "$PREFIX"
trap end_wine EXIT
bash "$SRC/tests/e2e/playthrough.sh" "$GAME_DIR/pebbleheart.exe" "$OUT/playthrough" "$CHECK" wine ||
    fail "the play-through under Wine failed"
echo "PASS: the zip is complete, needs only Windows' DLLs and plays under Wine"
