#!/usr/bin/env bash
# The cache of built libraries (scripts/cache.sh), driven with small build
# functions in a scratch cache folder:
#   - a first run builds, a second with the same key reuses without building,
#     another key builds an entry of its own;
#   - a build that fails, also one called where errexit is off (inside an if)
#     and failing half-way, leaves no entry; the next run builds;
#   - a run killed mid-build leaves nothing that is used: the next run
#     builds anew and clears what the dead one left;
#   - two runs at once build once, the second uses what the first made;
#   - the cache lies in XDG_CACHE_HOME when that is an absolute path, else
#     in ~/.cache.
#
# Usage: cache_test.sh <source folder> <work folder>
set -uo pipefail

SOURCE=${1:?usage: cache_test.sh <source> <work>}
WORK=${2:?usage: cache_test.sh <source> <work>}
rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd -P)
export XDG_CACHE_HOME="$WORK/cache"
# shellcheck source=/dev/null
. "$SOURCE/scripts/cache.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}
ok() { echo "ok   $*"; }

# Build functions. Each counts its runs in $WORK/runs (exported for the
# shell cached_build starts).
export RUNS="$WORK/runs"
runs() { cat "$RUNS" 2>/dev/null || echo 0; }
count_run() { echo $(($(runs) + 1)) >"$RUNS"; }
build_good() {
    count_run
    echo "built" >"$1/lib.a"
    echo "scratch" >"$2/tmp"
}
build_failing_half_way() {
    count_run
    echo "half" >"$1/lib.a"
    false
    echo "whole" >"$1/lib.a"
}
build_slow() {
    count_run
    echo "half" >"$1/lib.a"
    sleep 3
    echo "built" >"$1/lib.a"
}

entries() { find "$XDG_CACHE_HOME/pebbleheart" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | LC_ALL=C sort; }

# First run, second run, another key.
cached_build lib "key one" build_good >/dev/null || fail "the first build failed"
first="$CACHED_DIR"
[ "$(runs)" = 1 ] || fail "the first run built $(runs) times"
[ "$(cat "$first/lib.a")" = built ] || fail "the entry does not hold what was built"
[ "$(cat "$first/.pebble-cache-key")" = "key one" ] || fail "the entry does not name its key"
[ ! -e "$first/tmp" ] || fail "the scratch folder's files went into the entry"
case "$first" in "$XDG_CACHE_HOME/pebbleheart/lib-"*) ;; *) fail "the entry is $first" ;; esac
cached_build lib "key one" build_good >/dev/null || fail "the second run failed"
[ "$CACHED_DIR" = "$first" ] && [ "$(runs)" = 1 ] || fail "the second run did not reuse the entry"
cached_build lib "key two" build_good >/dev/null || fail "the build for another key failed"
[ "$CACHED_DIR" != "$first" ] && [ "$(runs)" = 2 ] || fail "another key did not build an entry of its own"
[ "$(entries lib | wc -l)" = 2 ] || fail "two keys should give two entries: $(entries lib)"
ok "a first run builds, the same key reuses, another key builds anew"

# Failed builds, called plainly and inside an if (errexit off there).
rm -f "$RUNS"
cached_build broken "k" build_failing_half_way >/dev/null 2>&1
[ $? -ne 0 ] || fail "a failed build reported success"
if cached_build broken "k" build_failing_half_way >/dev/null 2>&1; then
    fail "a build that failed half-way, called inside an if, reported success"
fi
[ -z "$(entries broken)" ] || fail "a failed build left an entry: $(entries broken)"
[ -z "$(find "$XDG_CACHE_HOME/pebbleheart" -maxdepth 1 -name 'broken-*.partial.*')" ] ||
    fail "a failed build left its work folder"
cached_build broken "k" build_good >/dev/null || fail "a good build after a failed one failed"
[ "$(cat "$CACHED_DIR/lib.a")" = built ] || fail "the entry after a failed build is wrong"
ok "a failed build leaves no entry, also when errexit is off where it is called"

# A run killed mid-build.
rm -f "$RUNS"
(cached_build killed "k" build_slow >/dev/null 2>&1) &
pid=$!
for _ in $(seq 50); do
    [ "$(runs)" = 1 ] && break
    sleep 0.1
done
[ "$(runs)" = 1 ] || fail "the slow build did not start"
# The run's shell and the build under it (its sleep may outlive them).
pkill -KILL -P "$pid" 2>/dev/null
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
sleep 0.2
[ -z "$(entries killed | grep -v '\.partial\.')" ] || fail "a killed build left an entry: $(entries killed)"
cached_build killed "k" build_good >/dev/null || fail "the run after a killed one failed"
[ "$(cat "$CACHED_DIR/lib.a")" = built ] || fail "the run after a killed one used a half-made entry"
[ "$(runs)" = 2 ] || fail "the run after a killed one did not build"
[ -z "$(find "$XDG_CACHE_HOME/pebbleheart" -maxdepth 1 -name 'killed-*.partial.*')" ] ||
    fail "the killed run's work folder is still there"
ok "a run killed mid-build leaves nothing used; the next builds and clears it"

# Two runs at once.
rm -f "$RUNS"
(cached_build both "k" build_slow >"$WORK/one.log" 2>&1) &
one=$!
for _ in $(seq 50); do
    [ "$(runs)" = 1 ] && break
    sleep 0.1
done
(cached_build both "k" build_slow >"$WORK/two.log" 2>&1) &
two=$!
wait "$one" || fail "the first of two runs at once failed"
wait "$two" || fail "the second of two runs at once failed"
[ "$(runs)" = 1 ] || fail "two runs at once built $(runs) times"
grep -q reusing "$WORK/two.log" || fail "the second run did not reuse the first's entry: $(cat "$WORK/two.log")"
ok "two runs at once build once"

# Where the cache lies.
for value in "" "relative/cache"; do
    where=$(HOME="$WORK/home" XDG_CACHE_HOME="$value" pebble_cache_root)
    [ "$where" = "$WORK/home/.cache/pebbleheart" ] || fail "XDG_CACHE_HOME='$value' gives $where"
done
ok "an unset or relative XDG_CACHE_HOME means ~/.cache"
