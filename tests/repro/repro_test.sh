#!/usr/bin/env bash
# What is shipped, built twice from two copies of the sources and compared
# byte for byte: the Debian package, the installed tree (cmake --install
# --strip), the web site (build-web/site/), where mingw-w64 is installed the
# Windows zip (build-windows/pebbleheart-windows-x64.zip), and as root the
# portable Linux tar.gz (build-linux/pebbleheart-linux-x86_64.tar.gz). The
# two builds differ in what a careless build would let in: the folder
# (another name and depth), the time (one after the other), the time zone,
# the locale and, where the system lets us (root in a machine that allows a
# UTS namespace), the host name.
#
# The libraries the web, Windows and Linux builds link are built twice as
# well, each build of them independent of the other: the first build uses
# the machine's cache of built libraries (scripts/cache.sh), whose entries
# test.sh's builds made before (or makes them); the second uses a cache of
# its own, ${XDG_CACHE_HOME:-~/.cache}/pebbleheart-repro/, with its own
# entries and its own Debian 11 root, built the first time a recipe's key
# is asked for there, in another folder and at another time than the
# machine cache's. A library build that is not reproducible shows as a
# difference on every run, and a run with both caches warm builds no
# library. Old entries of that cache are pruned as in the machine's.
# PEBBLE_REPRO_FRESH_CACHES=second gives the second build an empty cache
# (removed afterwards) instead, and =both the first build one too: every
# library built anew, twice.
# (Not the umask: cpack gives the package's outer archive members the
# permissions the umask leaves, so both build with the usual 022.) Both copies are the working tree as it stands, on top of a clone of
# its git history, so SOURCE_DATE_EPOCH is worked out as in any checkout.
# Each build holds only what is shipped: no tests, benchmarks or tools.
#
# Any file that differs, or is only in one build, is named; where diffoscope
# is installed, it shows where they differ. The unpacked outputs must not
# hold the folder they were built in either.
#
# Usage: repro_test.sh <source folder> <work folder>
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

JOBS=$(nproc)

# The shipped artefacts: each is built in a copy of the sources by
# "build_<name> <copy> <out>", which puts under <out> the files to compare.
# One more artefact is one more function and one more word here.
ARTEFACTS=(desktop web)
if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
    ARTEFACTS+=(windows)
elif [ "${1:-}" != --build ]; then
    echo "note: mingw-w64 is not installed, the Windows zip is left out"
fi
if [ "$(id -u)" -eq 0 ] && command -v debootstrap >/dev/null 2>&1; then
    ARTEFACTS+=(linux)
elif [ "${1:-}" != --build ]; then
    echo "note: not root or no debootstrap, the portable Linux tar.gz is left out"
fi

if [ "${1:-}" != --build ]; then
    SOURCE=$(cd "${1:?usage: repro_test.sh <source> <work>}" && pwd -P)
    WORK=${2:?usage: repro_test.sh <source> <work>}
fi

for tool in git cmake cpack dpkg-shlibdeps emcc; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
if [ "${1:-}" != --build ] && ! git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
    echo "SKIP: $SOURCE is not a git checkout"
    exit 77
fi

fail() {
    echo "FAIL: $*"
    exit 1
}

# The Debian package and the installed tree, from one build folder.
build_desktop() {
    local copy="$1" out="$2"
    cmake -S "$copy" -B "$copy/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPEBBLE_TESTS=OFF -DPEBBLE_BENCH=OFF -DPEBBLE_TOOLS=OFF &&
        cmake --build "$copy/build" -j"$JOBS" &&
        (cd "$copy/build" && cpack -G DEB) &&
        mkdir -p "$out/deb" && cp "$copy"/build/*.deb "$out/deb/" &&
        cmake --install "$copy/build" --prefix "$out/installed" --strip
}

# The web site, through the README's command.
build_web() {
    local copy="$1" out="$2"
    (cd "$copy" && PEBBLE_WEB_JOBS="$JOBS" ./scripts/web.sh) &&
        cp -R "$copy/build-web/site" "$out/site"
}

# The Windows zip, through the README's command, and what it holds unpacked,
# so that a difference is named by the file it is in.
build_windows() {
    local copy="$1" out="$2"
    (cd "$copy" && PEBBLE_WINDOWS_JOBS="$JOBS" ./scripts/windows.sh) &&
        mkdir -p "$out/windows" && cp "$copy/build-windows/pebbleheart-windows-x64.zip" "$out/windows/" &&
        python3 -m zipfile -e "$out/windows/pebbleheart-windows-x64.zip" "$out/windows/unpacked"
}

# The portable Linux tar.gz, through the README's command, and unpacked.
build_linux() {
    local copy="$1" out="$2"
    (cd "$copy" && PEBBLE_LINUX_JOBS="$JOBS" ./scripts/linux.sh) &&
        mkdir -p "$out/linux/unpacked" && cp "$copy/build-linux/pebbleheart-linux-x86_64.tar.gz" "$out/linux/" &&
        tar -xzf "$out/linux/pebbleheart-linux-x86_64.tar.gz" -C "$out/linux/unpacked"
}

# A copy of the working tree at <copy>: the tracked files and new ones not
# ignored, as they are now, over a clone that shares the history.
copy_sources() {
    local copy="$1"
    mkdir -p "$(dirname "$copy")"
    git clone -q --shared --no-checkout "$SOURCE" "$copy" || return 1
    (cd "$SOURCE" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -xf - -C "$copy"
}

# Builds every artefact from one copy, all at once, each logging to its own
# file; the settings a build should not depend on come from the caller.
build_all() {
    local copy="$1" out="$2" pids=() name status=0
    mkdir -p "$out"
    for name in "${ARTEFACTS[@]}"; do
        "build_$name" "$copy" "$out" >"$out.$name.log" 2>&1 &
        pids+=($!)
    done
    local i
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "the ${ARTEFACTS[$i]} build in $copy failed:"
            tail -n 40 "$out.${ARTEFACTS[$i]}.log"
            status=1
        fi
    done
    return "$status"
}

# The second build runs this script again in another setting:
#   repro_test.sh --build <copy> <out>
if [ "$1" = --build ]; then
    build_all "$2" "$3"
    exit
fi

rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd -P)
A="$WORK/a/pebbleheart"
B="$WORK/second-build/in/a/deeper/folder/pebbleheart"

# The caches of built libraries of the two builds (see above).
# shellcheck source=/dev/null
. "$SOURCE/scripts/cache.sh"
CACHE_A=$(pebble_cache_root)
CACHE_B="$(user_cache_base)/pebbleheart-repro"
case "${PEBBLE_REPRO_FRESH_CACHES:-}" in
"") ;;
second) CACHE_B="$WORK/cache-b" ;;
both) CACHE_A="$WORK/cache-a" CACHE_B="$WORK/cache-b" ;;
*) fail "PEBBLE_REPRO_FRESH_CACHES is '$PEBBLE_REPRO_FRESH_CACHES': second, both or unset" ;;
esac
[ "$CACHE_A" != "$CACHE_B" ] || fail "both builds would use the cache $CACHE_A"

copy_sources "$A" || fail "cannot copy the sources to $A"
copy_sources "$B" || fail "cannot copy the sources to $B"

umask 022
first=(env TZ=UTC LC_ALL=C PEBBLE_CACHE_DIR="$CACHE_A")
"${first[@]}" bash "$0" --build "$A" "$WORK/out-a" || fail "the first build failed"
# At least a second later, in another zone and locale.
sleep 1
second=(env TZ=XYZ-13 LC_ALL=C.UTF-8 PEBBLE_CACHE_DIR="$CACHE_B")
if unshare --uts true 2>/dev/null; then
    second=(unshare --uts sh -c 'hostname pebbleheart-repro-other && exec "$@"' sh "${second[@]}")
else
    echo "note: no UTS namespace here, both builds see the same host name"
fi
"${second[@]}" bash "$0" --build "$B" "$WORK/out-b" || fail "the second build failed"

# Every file, folder and link of both outputs, with what it is and its mode.
listing() {
    (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort)
}
status=0
if ! diff <(listing "$WORK/out-a") <(listing "$WORK/out-b") >"$WORK/listing.diff"; then
    echo "FAIL: the two builds hold different files or modes:"
    cat "$WORK/listing.diff"
    status=1
fi
while IFS= read -r -d '' f; do
    other="$WORK/out-b/${f#"$WORK/out-a/"}"
    [ -f "$other" ] || continue
    if ! cmp -s "$f" "$other"; then
        echo "FAIL: ${f#"$WORK/out-a/"} differs between the two builds"
        if command -v diffoscope >/dev/null 2>&1; then
            diffoscope --text - --max-text-report-size 60000 "$f" "$other" | head -n 200
        else
            echo "      (install diffoscope to see where)"
        fi
        status=1
    fi
done < <(find "$WORK/out-a" -type f -print0 | LC_ALL=C sort -z)

# Neither build's folder nor its cache may show in what it made (the
# package itself is compressed: its binary is the installed tree's).
for pair in "$A:out-a" "$CACHE_A:out-a" "$B:out-b" "$CACHE_B:out-b"; do
    folder="${pair%:*}" out="$WORK/${pair##*:}"
    leaks=$(grep -rlF --binary-files=text "$folder" "$out" 2>/dev/null)
    if [ -n "$leaks" ]; then
        echo "FAIL: the build folder $folder shows in:"
        echo "$leaks"
        status=1
    fi
done

# The fresh caches are large (a Debian root among them) and of no use later.
rm -rf --one-file-system "$WORK/cache-a" "$WORK/cache-b"
if [ "$status" -eq 0 ]; then
    echo "ok   the two builds are the same, byte for byte:"
    for part in "$WORK"/out-a/*; do
        echo "       ${part#"$WORK/out-a/"}/: $(find "$part" -type f | wc -l) files"
    done
fi
exit "$status"
