#!/usr/bin/env bash
# The zip a Windows player downloads, checked and played as the player would
# use it:
#
#   - it holds pebbleheart.exe, OpenAL32.dll, README.txt, the licences and
#     where the sources come from, and gfx/ and sfx/ exactly as the
#     repository has them;
#   - the exe imports only Windows' own DLLs, not even OpenAL32.dll (it
#     loads that itself), and the DLL only Windows' own (objdump -p);
#   - the exe carries its resources (read back with wrestool): the icon
#     group with every size of dist/icons up to 256 pixels, each the asset
#     generator's PNG byte for byte; the version information with the
#     changelog's version, the product name and the licence; the manifest,
#     aware of each monitor's DPI (PerMonitorV2, true/pm);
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
! echo "$EXE_IMPORTS" | grep -qx 'openal32.dll' || fail "the exe imports OpenAL32.dll, so Windows refuses to start it without the DLL"
BAD=$(echo "$EXE_IMPORTS" | grep -v -E "$SYSTEM_DLLS")
[ -z "$BAD" ] || fail "the exe needs DLLs Windows does not have: $BAD"
BAD=$(echo "$DLL_IMPORTS" | grep -v -E "$SYSTEM_DLLS")
[ -z "$BAD" ] || fail "OpenAL32.dll needs DLLs Windows does not have: $BAD"
echo "ok   the exe imports $(echo "$EXE_IMPORTS" | tr '\n' ' ')"
echo "ok   OpenAL32.dll imports $(echo "$DLL_IMPORTS" | tr '\n' ' ')"

# --- the exe's resources ----------------------------------------------------------
EXE="$GAME_DIR/pebbleheart.exe"
RES="$OUT/resources"
mkdir -p "$RES/icons"
wrestool -l "$EXE" >"$RES/list.txt" 2>&1 || fail "wrestool cannot read the exe's resources: $(cat "$RES/list.txt")"
for type in 14 16 24; do
    grep -q -- "--type=$type " "$RES/list.txt" || fail "the exe has no resource of type $type: $(cat "$RES/list.txt")"
done
wrestool -x --type=14 "$EXE" >"$RES/pebbleheart.ico" || fail "wrestool cannot extract the icon group"
icotool -x -o "$RES/icons" "$RES/pebbleheart.ico" || fail "icotool cannot read the exe's icon"
# Every size the asset generator draws up to 256 pixels, a Windows icon's largest.
want_sizes=$(cd "$SRC/dist/icons/hicolor" && ls -d */ | tr -d / | sort -n -t x -k 1 |
    awk -F x '$1 <= 256' | tr '\n' ' ')
got_sizes=$(icotool -l "$RES/pebbleheart.ico" | sed 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/' | tr '\n' ' ')
[ "$got_sizes" = "$want_sizes" ] || fail "the exe's icon has the sizes $got_sizes, the asset generator draws $want_sizes"
for size in $want_sizes; do
    extracted=$(ls "$RES/icons/"*"_${size}x32.png" 2>/dev/null | head -n 1)
    cmp -s "$SRC/dist/icons/hicolor/$size/apps/pebbleheart.png" "$extracted" ||
        fail "the exe's $size icon is not dist/icons/hicolor/$size/apps/pebbleheart.png"
done
wrestool -x --raw --type=16 "$EXE" >"$RES/version.bin" || fail "wrestool cannot extract the version information"
VERSION=$(dpkg-parsechangelog -l "$SRC/dist/debian/changelog" -S Version)
# The version resource holds its strings in UTF-16.
iconv -f UTF-16LE -t UTF-8 -c <"$RES/version.bin" | tr -c '[:print:]' '\n' | grep -v '^$' >"$RES/version.txt"
for text in ProductName Pebbleheart FileVersion ProductVersion "$VERSION" OriginalFilename pebbleheart.exe \
    "zlib licence"; do
    grep -qF -- "$text" "$RES/version.txt" || fail "the version information lacks '$text': $(tr '\n' ' ' <"$RES/version.txt")"
done
numbers=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.index(b"\xbd\x04\xef\xfe")  # VS_FIXEDFILEINFO
ms, ls = struct.unpack_from("<II", data, at + 8)
print(f"{ms >> 16}.{ms & 0xffff}.{ls >> 16}.{ls & 0xffff}")' "$RES/version.bin")
case "$numbers" in "$VERSION".*) ;; *) fail "the file version numbers are $numbers, the changelog says $VERSION" ;; esac
wrestool -x --raw --type=24 "$EXE" >"$RES/manifest.xml" || fail "wrestool cannot extract the manifest"
python3 - "$RES/manifest.xml" <<'PY' || fail "the manifest does not declare per-monitor DPI awareness"
import sys
import xml.etree.ElementTree as ET
settings = "{http://schemas.microsoft.com/SMI/%s/WindowsSettings}"
root = ET.parse(sys.argv[1]).getroot()
aware = [e.text for e in root.iter(settings % "2005" + "dpiAware")]
awareness = [e.text for e in root.iter(settings % "2016" + "dpiAwareness")]
print(f"  dpiAware {aware}, dpiAwareness {awareness}")
sys.exit(0 if aware == ["true/pm"] and awareness == ["PerMonitorV2"] else 1)
PY
echo "ok   the exe carries its icon ($want_sizes), version $numbers and the DPI-aware manifest"

# --- played under Wine ------------------------------------------------------------
use_wine_prefix "$PREFIX"
trap end_wine EXIT
bash "$SRC/tests/e2e/playthrough.sh" "$GAME_DIR/pebbleheart.exe" "$OUT/playthrough" "$CHECK" wine ||
    fail "the play-through under Wine failed"
echo "PASS: the zip is complete, needs only Windows' DLLs and plays under Wine"
