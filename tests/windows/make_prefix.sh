#!/usr/bin/env bash
# Makes a fresh Wine prefix in folder $1 (whatever was there goes) for the
# tests that run the Windows build: the tests share it, one after another.
#
# Usage: make_prefix.sh <folder>
set -uo pipefail
PREFIX=${1:?usage: make_prefix.sh <folder>}
command -v wine >/dev/null 2>&1 || { echo "FAIL: wine is not installed"; exit 1; }
. "$(dirname "$0")/wine_session.sh"
rm -rf "$PREFIX"
mkdir -p "$(dirname "$PREFIX")"
use_wine_prefix "$PREFIX"
unset DISPLAY
start=$(date +%s%N)
wineboot -i || { echo "FAIL: wineboot could not make the prefix $PREFIX"; exit 1; }
end_wine
echo "Wine prefix made in $PREFIX in $((($(date +%s%N) - start) / 1000000)) ms"
