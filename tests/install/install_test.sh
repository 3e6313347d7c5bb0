#!/usr/bin/env bash
# `cmake --install` into a prefix whose path holds spaces, as a player
# would install the game, then:
#   - the prefix holds exactly the expected files (no test, benchmark or
#     generator; no Debian-only launcher), the data files, icons and menu
#     entry byte for byte as in the source tree, with the usual permissions;
#   - the menu entry is valid (desktop-file-validate), starts the launcher by
#     name and names an installed icon; the AppStream metainfo beside it
#     validates (appstreamcli, pedantic) and matches it, the licence and the
#     changelog;
#   - the launcher, started from an unrelated folder, brings the game to its
#     first frames and Escape ends it with status 0 (first_frame.sh);
#   - a copy of the whole prefix in another place starts as well (nothing
#     points back into the first prefix), and SIGTERM ends it with status 0;
#   - removing the files listed in install_manifest.txt, as the README says
#     for uninstalling, leaves no file behind.
#
# Usage: install_test.sh <build folder> <source folder> <output folder>
#            <bindir> <gamedir> <dataroot> <datadir> <mandir> <docdir>
# (the installation folders relative to the prefix, as configured)
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

BUILD=${1:?usage: install_test.sh <build> <source> <output> <bindir> <gamedir> <dataroot> <datadir> <mandir> <docdir>}
SOURCE=${2:?}
OUT=${3:?}
BINDIR=${4:?}
GAMEDIR=${5:?}
DATAROOT=${6:?}
DATADIR=${7:?}
MANDIR=${8:?}
DOCDIR=${9:?}
HERE=$(cd "$(dirname "$0")" && pwd)

for tool in desktop-file-validate appstreamcli dpkg-parsechangelog; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

fail() {
    echo "FAIL: $*"
    exit 1
}
ok() { echo "ok   $*"; }
. "$HERE/layout.sh"

rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd -P)
PREFIX="$OUT/a prefix with spaces"

cmake --install "$BUILD" --prefix "$PREFIX" >"$OUT/install.log" 2>&1 || { cat "$OUT/install.log"; fail "cmake --install failed"; }
ok "cmake --install --prefix '$PREFIX'"

# The files the prefix must hold, and nothing else.
(cd "$PREFIX" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$OUT/installed.txt"
expected_files "" | LC_ALL=C sort >"$OUT/expected.txt"
diff "$OUT/expected.txt" "$OUT/installed.txt" >"$OUT/files.diff" ||
    { cat "$OUT/files.diff"; fail "the prefix does not hold exactly the expected files (< missing, > extra)"; }
ok "the prefix holds exactly the $(wc -l <"$OUT/installed.txt") expected files"

check_same_as_source "$PREFIX"
ok "data files, icons and menu entry are the source tree's, byte for byte"

# Executables 755, everything else 644, folders 755, whatever the umask.
while read -r f; do
    mode=$(stat -c %a "$PREFIX/$f")
    case $f in
        "$BINDIR/pebbleheart" | "$GAMEDIR/pebbleheart") want=755 ;;
        *) want=644 ;;
    esac
    [ "$mode" = "$want" ] || fail "$f has mode $mode, expected $want"
done <"$OUT/installed.txt"
bad_dirs=$(cd "$PREFIX" && find . -type d ! -perm 755)
[ -z "$bad_dirs" ] || fail "folders without mode 755: $bad_dirs"
ok "permissions: executables 755, files 644, folders 755"

DESKTOP="$PREFIX/$DATADIR/applications/$APP_ID.desktop"
desktop-file-validate "$DESKTOP" >"$OUT/desktop.txt" 2>&1 || { cat "$OUT/desktop.txt"; fail "desktop-file-validate rejects the menu entry"; }
[ ! -s "$OUT/desktop.txt" ] || { cat "$OUT/desktop.txt"; fail "desktop-file-validate has remarks on the menu entry"; }
grep -qx 'Exec=pebbleheart' "$DESKTOP" || fail "the menu entry does not start the launcher by name"
grep -qx 'Icon=pebbleheart' "$DESKTOP" || fail "the menu entry does not name the icon pebbleheart"
grep -qx 'Categories=Game;.*' "$DESKTOP" || fail "the menu entry is not in the Game category"
ICON_SIZES=$(cd "$PREFIX/$DATADIR/icons/hicolor" && ls -d */apps/pebbleheart.png 2>/dev/null | wc -l)
[ "$ICON_SIZES" -gt 0 ] || fail "no icon pebbleheart.png is installed in the hicolor theme"
ok "the menu entry is valid, starts 'pebbleheart' and shows the installed icon ($ICON_SIZES sizes)"
check_metainfo "$PREFIX" "$OUT/appstream.txt"
ok "the AppStream metainfo validates and matches the menu entry, the licence and the changelog"

bash "$HERE/first_frame.sh" "$PREFIX/$BINDIR/pebbleheart" "$PREFIX/$GAMEDIR/pebbleheart" "$PREFIX/$DATAROOT" \
    "$OUT/start" escape || fail "the installed launcher did not start the game as expected"

MOVED="$OUT/a copy elsewhere/of the prefix"
mkdir -p "$(dirname "$MOVED")"
cp -a "$PREFIX" "$MOVED"
bash "$HERE/first_frame.sh" "$MOVED/$BINDIR/pebbleheart" "$MOVED/$GAMEDIR/pebbleheart" "$MOVED/$DATAROOT" \
    "$OUT/start-moved" terminate || fail "a copy of the prefix in another place did not start the game as expected"
ok "a copy of the prefix in another place starts its own game"

# Uninstalling a prefix installation: remove what install_manifest.txt lists.
MANIFEST="$BUILD/install_manifest.txt"
[ -f "$MANIFEST" ] || fail "cmake --install wrote no $MANIFEST"
while IFS= read -r f || [ -n "$f" ]; do
    case $f in
        "$PREFIX"/*) rm -f -- "$f" || fail "cannot remove $f" ;;
        *) fail "install_manifest.txt lists $f, outside the prefix" ;;
    esac
done <"$MANIFEST"
left=$(cd "$PREFIX" && find . ! -type d)
[ -z "$left" ] || fail "files left after removing install_manifest.txt's list: $left"
ok "removing the files of install_manifest.txt leaves none behind"

echo "PASS: the prefix installation works from any folder and from anywhere it is copied"
