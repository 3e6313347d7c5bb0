#!/bin/sh
# Prints the time stamp of everything shipped, the one rule for every
# build (the Debian package and the installed tree through
# cmake/source_date_epoch.cmake, the Windows zip, the Linux tar.gz):
# SOURCE_DATE_EPOCH where the environment sets it, else the time of the last
# commit, else (sources without git) the date of the top entry of
# dist/debian/changelog.
#
# Usage: source_date_epoch.sh [<source folder>]   (default: this checkout)
set -eu
src=${1:-$(dirname "$0")/..}
case ${SOURCE_DATE_EPOCH:-} in
    '' | *[!0-9]*) ;;
    *) echo "$SOURCE_DATE_EPOCH"; exit 0 ;;
esac
if epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
    echo "$epoch"
    exit 0
fi
date=$(sed -n 's/^ -- .*>  //p' "$src/dist/debian/changelog" | head -n 1)
if [ -n "$date" ] && epoch=$(date -u -d "$date" +%s 2>/dev/null); then
    echo "$epoch"
    exit 0
fi
echo "No SOURCE_DATE_EPOCH: set it, or build from a git checkout or with dist/debian/changelog" >&2
exit 1
