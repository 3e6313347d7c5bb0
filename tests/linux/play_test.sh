#!/usr/bin/env bash
# The portable Linux tar.gz played as a player of another distribution
# would: unpacked, inside a minimal Debian root (only what a desktop has:
# the X libraries, OpenGL and Mesa's drivers; no SDL, no OpenAL, no sound
# device), into a folder with a space in its name, and started from another
# working directory under Xvfb, reached through the host's X socket. The
# whole play-through of tests/e2e/playthrough.sh: moving frames, the keys
# leading through play, the crafting screen and the status screen to the end
# screen, Escape ending the game with status 0; it says that it runs silent,
# and runs on its own lib/ and the root's X libraries.
#
#   path   started by its path
#   link   started through a symbolic link to it, in another folder
#
# Usage: play_test.sh <tar.gz> <root> <output folder> <e2e_screen_check> path|link
# Exit status: 0 passed, 1 failed, 77 skipped (not root: chroot and mount need it).
set -uo pipefail

TARBALL=${1:?usage: play_test.sh <tar.gz> <root> <output folder> <e2e_screen_check> path|link}
ROOT=${2:?}
OUT=${3:?}
CHECK=${4:?}
HOW=${5:?}
HERE=$(cd "$(dirname "$0")" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "SKIP: chroot and mount need root"; exit 77; }
fail() {
    echo "FAIL: $*"
    exit 1
}
[ -f "$TARBALL" ] || fail "$TARBALL is missing: run ./scripts/linux.sh --check first"
[ -x "$ROOT/bin/sh" ] || fail "no root at $ROOT: run ./scripts/linux.sh --check first"
case $HOW in path | link) ;; *) fail "unknown way to start the game: $HOW" ;; esac

rm -rf "$OUT"
HOME_DIR="$OUT/home"
mkdir -p "$HOME_DIR/Pebble heart" "$HOME_DIR/bin"
OUT=$(cd "$OUT" && pwd -P)
tar -xzf "$TARBALL" -C "$HOME_DIR/Pebble heart" || fail "cannot unpack $TARBALL"
# Inside the root the unpacked folder is /home/player/Pebble heart/.
GAME="/home/player/Pebble heart/pebbleheart/pebbleheart"
if [ "$HOW" = link ]; then
    ln -s "../Pebble heart/pebbleheart/pebbleheart" "$HOME_DIR/bin/pebbleheart"
    GAME=/home/player/bin/pebbleheart
fi
echo "Debian $(cat "$ROOT/etc/debian_version") root, the game started as $GAME"
bash "$HERE/../e2e/playthrough.sh" "$GAME" "$OUT/playthrough" "$CHECK" root "$ROOT" "$HOME_DIR:/home/player" ||
    fail "the play-through in the root failed"
echo "PASS: unpacked in a minimal Debian $(cat "$ROOT/etc/debian_version") root and started as $GAME, the game plays"
