#!/usr/bin/env bash
# The Debian package, built with CPack from the build folder, then:
#   - its control fields: name, the changelog's version, section games, a
#     maintainer and a description, and dependencies worked out from the
#     binary that name Debian's SDL2, SDL2_image and OpenAL Soft libraries;
#   - its files (dpkg-deb -c): exactly the launcher in /usr/games, the game,
#     every file of gfx/ and sfx/, the menu entry, the icons, the manual
#     page, the copyright and the changelog, owned by root, with the usual
#     permissions;
#   - unpacked (dpkg-deb -x) into a folder: the data files, icons and menu
#     entry are the source tree's byte for byte, the menu entry and the
#     AppStream metainfo are valid (as in install_test.sh), and
#     the unpacked launcher, started from an unrelated folder, brings the game
#     to its first frames and SIGTERM ends it with status 0 (first_frame.sh);
#   - lintian reports no error (its whole report is printed).
# Nothing is installed on the system: the package is only built, read and
# unpacked under the output folder.
#
# Usage: package_test.sh <build folder> <source folder> <output folder>
#            <gamesbindir> <gamedir> <dataroot> <datadir> <mandir> <docdir>
# (the installation folders relative to /usr, as configured)
# Exit status: 0 passed, 1 failed, 77 skipped (a Debian tool is missing).
set -uo pipefail

BUILD=${1:?usage: package_test.sh <build> <source> <output> <gamesbindir> <gamedir> <dataroot> <datadir> <mandir> <docdir>}
SOURCE=${2:?}
OUT=${3:?}
BINDIR=${4:?}
GAMEDIR=${5:?}
DATAROOT=${6:?}
DATADIR=${7:?}
MANDIR=${8:?}
DOCDIR=${9:?}
HERE=$(cd "$(dirname "$0")" && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian desktop-file-validate appstreamcli; do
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

cpack -G DEB -B "$OUT/cpack" --config "$BUILD/CPackConfig.cmake" >"$OUT/cpack.log" 2>&1 ||
    { cat "$OUT/cpack.log"; fail "cpack -G DEB failed"; }
VERSION=$(dpkg-parsechangelog -l "$SOURCE/dist/debian/changelog" -S Version)
ARCH=$(dpkg --print-architecture)
DEB="$OUT/cpack/pebbleheart_${VERSION}_${ARCH}.deb"
[ -f "$DEB" ] || { ls "$OUT/cpack"; fail "cpack wrote no $(basename "$DEB")"; }
ok "cpack -G DEB wrote $(basename "$DEB")"

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = pebbleheart ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$VERSION" ] || fail "Version is '$(field Version)', the changelog says $VERSION"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$ARCH" ] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description | head -n 1)" ] && [ "$(field Description | wc -l)" -gt 1 ] ||
    fail "the description lacks a summary or a long text"
# Depends: the package names of the comma-separated list, without versions.
DEPENDS=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libopenal1; do
    grep -qx "$lib" <<<"$DEPENDS" || fail "Depends ($(field Depends)) does not name $lib"
done
ok "control: pebbleheart $VERSION, section games; Depends: $(field Depends)"

# The files, from the package's own listing.
dpkg-deb -c "$DEB" >"$OUT/contents.txt" || fail "dpkg-deb -c cannot read the package"
awk '$1 !~ /^d/ {print $6}' "$OUT/contents.txt" | sed 's|^\./||' | LC_ALL=C sort >"$OUT/packaged.txt"
expected_files usr/ | LC_ALL=C sort >"$OUT/expected.txt"
diff "$OUT/expected.txt" "$OUT/packaged.txt" >"$OUT/files.diff" ||
    { cat "$OUT/files.diff"; fail "the package does not hold exactly the expected files (< missing, > extra)"; }
awk '$2 != "root/root" {print}' "$OUT/contents.txt" | grep -q . && fail "entries not owned by root/root"
while read -r mode _ _ _ _ path; do
    path=${path#./}
    case $mode in
        d*) want=drwxr-xr-x ;;
        *) case $path in
               "usr/$BINDIR/pebbleheart" | "usr/$GAMEDIR/pebbleheart") want=-rwxr-xr-x ;;
               *) want=-rw-r--r-- ;;
           esac ;;
    esac
    [ "$mode" = "$want" ] || fail "$path has mode $mode, expected $want"
done <"$OUT/contents.txt"
ok "the package holds exactly the $(wc -l <"$OUT/packaged.txt") expected files, owned by root, modes 755/644"

UNPACKED="$OUT/unpacked"
dpkg-deb -x "$DEB" "$UNPACKED" || fail "dpkg-deb -x cannot unpack the package"
check_same_as_source "$UNPACKED/usr"
desktop-file-validate "$UNPACKED/usr/$DATADIR/applications/$APP_ID.desktop" >"$OUT/desktop.txt" 2>&1 &&
    [ ! -s "$OUT/desktop.txt" ] || { cat "$OUT/desktop.txt"; fail "desktop-file-validate rejects the packaged menu entry"; }
check_metainfo "$UNPACKED/usr" "$OUT/appstream.txt"
ok "unpacked: data, icons and menu entry byte for byte; desktop-file-validate has no remarks; the metainfo validates"

bash "$HERE/first_frame.sh" "$UNPACKED/usr/$BINDIR/pebbleheart" "$UNPACKED/usr/$GAMEDIR/pebbleheart" \
    "$UNPACKED/usr/$DATAROOT" "$OUT/start" terminate || fail "the unpacked launcher did not start the game as expected"

lintian --info --display-info --pedantic "$DEB" >"$OUT/lintian.txt" 2>"$OUT/lintian.err"
status=$?
echo "--- lintian $(lintian --version 2>/dev/null | sed 's/^Lintian v//'):"
grep -v '^N:' "$OUT/lintian.txt"
echo "---"
# lintian exits 2 when it could not check at all; tags alone give 0 or 1.
[ "$status" -le 1 ] || { cat "$OUT/lintian.err"; fail "lintian could not check the package (status $status)"; }
! grep -q '^E: ' "$OUT/lintian.txt" || fail "lintian reports errors"
ok "lintian reports no error"

echo "PASS: the Debian package holds the game and its unpacked launcher starts it"
