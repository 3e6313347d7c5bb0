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
#   - pruning: an entry of the family that this run does not use and no run
#     has used for the days kept goes; one used lately, one this run uses,
#     one named to keep, one of another family, and one another run holds
#     (in use) stay; a run waiting for the lock of an entry that is pruned
#     meanwhile builds it anew rather than use what is gone;
#   - a cache key made from recipe files changes with any byte of them;
#   - the cache lies in XDG_CACHE_HOME when that is an absolute path, else
#     in ~/.cache, or in PEBBLE_CACHE_DIR when that is an absolute path; a
#     cache of its own there is built in and pruned without touching the
#     usual one.
#
# Usage: cache_test.sh <source folder> <work folder>
set -uo pipefail

SOURCE=${1:?usage: cache_test.sh <source> <work>}
WORK=${2:?usage: cache_test.sh <source> <work>}
rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd -P)
export XDG_CACHE_HOME="$WORK/cache"
unset PEBBLE_CACHE_DIR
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

# Waits up to 5 s for the file $1 that a background run makes once it holds
# what the test needs; fails with $2 otherwise.
wait_for_file() {
    local _
    for _ in $(seq 50); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    fail "$2"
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

# Pruning. Entries of the family "fam-": "current" is used by this run,
# "recent" was used yesterday, "old" ten days ago, "named" is old but named
# to keep, "held" is old and in use by another run; "other-" is another
# family.
prune_setup() {
    export PEBBLE_CACHE_KEEP_DAYS=7
    release_cache_locks
    rm -f "$RUNS"
    local name
    for name in fam-current fam-recent fam-old fam-named fam-held other-old; do
        cached_build "$name" "k" build_good >/dev/null || fail "building $name for the pruning test failed"
        eval "${name//-/_}=\$CACHED_DIR"
    done
    # This shell uses none of them any more but "current".
    release_cache_locks
    CACHE_ENTRIES_USED=("$fam_current")
    touch -d '1 day ago' "$fam_recent/.pebble-cache-used"
    local old
    for old in "$fam_old" "$fam_named" "$fam_held" "$other_old"; do
        touch -d '10 days ago' "$old/.pebble-cache-used"
    done
}
prune_setup
# Another run holds "held" (a shared lock, as a run using it does).
(exec 9>>"$fam_held.lock" && flock -s 9 && touch "$WORK/held" && sleep 30) &
holder=$!
wait_for_file "$WORK/held" "the run holding an entry did not start"
prune_cache fam- "$fam_named" >"$WORK/prune.log" || fail "prune_cache failed"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
[ ! -e "$fam_old" ] && [ ! -e "$fam_old.lock" ] || fail "the old entry was not pruned: $(cat "$WORK/prune.log")"
for kept in "$fam_current" "$fam_recent" "$fam_named" "$fam_held" "$other_old"; do
    [ -f "$kept/lib.a" ] || fail "pruning removed $(basename "$kept"): $(cat "$WORK/prune.log")"
done
[ -z "$(find "$XDG_CACHE_HOME/pebbleheart" -maxdepth 1 -name 'fam-*.partial.*')" ] || fail "pruning left a work folder"
grep -q "removing $(basename "$fam_old")" "$WORK/prune.log" || fail "pruning did not say what it removed"
ok "pruning removes only an old entry of the family that no run uses or holds"
PEBBLE_CACHE_KEEP_DAYS=0 prune_cache fam- >/dev/null || fail "prune_cache with no days kept failed"
[ -e "$fam_current" ] && [ ! -e "$fam_recent" ] && [ ! -e "$fam_named" ] && [ ! -e "$fam_held" ] ||
    fail "with no days kept, every entry of the family but the one in use should go"
ok "with PEBBLE_CACHE_KEEP_DAYS=0 every entry of the family that no run uses goes"

# A run that waits for an entry's lock while pruning removes the entry
# builds it anew (it must not take the removed lock file for the entry's).
release_cache_locks
rm -f "$RUNS"
cached_build gone "k" build_good >/dev/null || fail "building the entry to prune failed"
gone="$CACHED_DIR"
release_cache_locks
touch -d '10 days ago' "$gone/.pebble-cache-used"
(
    lock_cache_file "$gone.lock" -xn || exit 1
    touch "$WORK/pruning"
    sleep 1
    mv -T "$gone" "$gone.partial.pruned" && rm -rf "$gone.partial.pruned" && rm -f "$gone.lock"
) &
pruner=$!
wait_for_file "$WORK/pruning" "the stand-in pruner did not get the lock (an earlier run still holds it?)"
(cached_build gone "k" build_good >"$WORK/waiter.log" 2>&1 &&
    [ "$(cat "$CACHED_DIR/lib.a")" = built ]) || fail "the run waiting for a pruned entry failed: $(cat "$WORK/waiter.log")"
wait "$pruner" || fail "the stand-in pruner failed"
[ "$(runs)" = 2 ] || fail "the run waiting for a pruned entry did not build it anew"
ok "a run waiting while its entry is pruned builds it anew"

# Keys from recipe files.
printf 'build() { make; }\n# a comment\n' >"$WORK/recipe.sh"
key_a=$(cd "$WORK" && recipe_files_key recipe.sh)
printf 'build() { make; }\n# a comment.\n' >"$WORK/recipe.sh"
key_b=$(cd "$WORK" && recipe_files_key recipe.sh)
[ "$key_a" != "$key_b" ] || fail "a changed recipe file gave the same key"
case "$key_a" in "recipe.sh "*) ;; *) fail "the key does not name its file: $key_a" ;; esac
ok "a key made from recipe files changes with any byte of them"

# Where the cache lies: XDG_CACHE_HOME, PEBBLE_CACHE_DIR ("-" for unset),
# the folder expected under $WORK (relative paths count as unset).
while read -r xdg own want; do
    [ "$xdg" = - ] && xdg=""
    [ "$own" = - ] && own=""
    where=$(HOME="$WORK/home" XDG_CACHE_HOME="$xdg" PEBBLE_CACHE_DIR="$own" pebble_cache_root)
    [ "$where" = "$WORK/$want" ] || fail "XDG_CACHE_HOME='$xdg' PEBBLE_CACHE_DIR='$own' gives $where, not $WORK/$want"
done <<CASES
- - home/.cache/pebbleheart
relative/cache - home/.cache/pebbleheart
$WORK/xdg - xdg/pebbleheart
$WORK/xdg $WORK/own own
- $WORK/own own
$WORK/xdg relative/own xdg/pebbleheart
CASES
ok "the cache lies in XDG_CACHE_HOME or ~/.cache, or in PEBBLE_CACHE_DIR when that is absolute"

# A cache of its own (PEBBLE_CACHE_DIR) is built in and pruned like the
# usual one, and pruning it leaves the usual one alone.
release_cache_locks
cached_build own-old "k" build_good >/dev/null || fail "building in the usual cache failed"
usual_old="$CACHED_DIR"
release_cache_locks
touch -d '10 days ago' "$usual_old/.pebble-cache-used"
(
    export PEBBLE_CACHE_DIR="$WORK/own cache"
    cached_build own-old "k" build_good >/dev/null || fail "building in a cache of its own failed"
    case "$CACHED_DIR" in "$WORK/own cache/own-old-"*) ;; *) fail "the entry of a cache of its own is $CACHED_DIR" ;; esac
    own_old="$CACHED_DIR"
    cached_build own-current "k" build_good >/dev/null || fail "building in a cache of its own failed"
    own_current="$CACHED_DIR"
    release_cache_locks
    CACHE_ENTRIES_USED=("$own_current")
    touch -d '10 days ago' "$own_old/.pebble-cache-used" "$own_current/.pebble-cache-used"
    prune_cache own- >/dev/null || fail "pruning a cache of its own failed"
    [ ! -e "$own_old" ] && [ -f "$own_current/lib.a" ] ||
        fail "pruning a cache of its own kept the old entry or removed the one in use"
) || exit 1
[ -f "$usual_old/lib.a" ] || fail "pruning a cache of its own removed an entry of the usual cache"
ok "a cache of its own is built in and pruned alone"
