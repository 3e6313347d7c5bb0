# Sourced by the scripts that build third-party libraries: a cache of what
# they built, shared by every clone on the machine, in
# ${XDG_CACHE_HOME:-~/.cache}/pebbleheart/ (or PEBBLE_CACHE_DIR, see
# pebble_cache_root). One folder an entry, named by what it holds and a
# hash of its key; the key names everything the result
# depends on (the recipe files, source versions, toolchain versions), so a
# changed key builds a new entry. An entry is built in a folder beside it and
# renamed into place only once the build has succeeded, so a run killed
# half-way leaves nothing that a later run would use. Deleting the cache is
# always safe: what is missing is built again.
#
# Each entry has a lock file beside it (<entry>.lock). A run that uses an
# entry holds a shared lock on it until the run ends; building takes it
# exclusively; pruning (prune_cache) removes only entries whose lock it gets
# exclusively at once, so never one in use.

# The folder that holds the user's caches (the XDG rule: XDG_CACHE_HOME only
# when it is an absolute path, else ~/.cache).
user_cache_base() {
    local base="${XDG_CACHE_HOME:-}"
    if [ "${base#/}" = "$base" ]; then
        base="$HOME/.cache"
    fi
    echo "$base"
}

# The cache folder: <user caches>/pebbleheart, or PEBBLE_CACHE_DIR when that
# is an absolute path (a cache of its own, such as the reproducibility
# test's second build keeps).
pebble_cache_root() {
    local dir="${PEBBLE_CACHE_DIR:-}"
    if [ "${dir#/}" != "$dir" ]; then
        echo "$dir"
    else
        echo "$(user_cache_base)/pebbleheart"
    fi
}

# recipe_files_key <file>...: one line per file, its path and the SHA-256 of
# its bytes, for a cache key made from the recipe files themselves (a helper
# added to a recipe file changes the key with it).
recipe_files_key() {
    local f
    for f in "$@"; do
        echo "$f $(sha256sum <"$f" | cut -d' ' -f1)"
    done
}

# cache_entry_path <name> <key>: the folder of the entry of <name> for <key>.
cache_entry_path() {
    echo "$(pebble_cache_root)/$1-$(printf '%s' "$2" | sha256sum | cut -c1-16)"
}

# The entries this run uses (their folders), kept from pruning, and the
# descriptors of the shared locks it holds on them.
CACHE_ENTRIES_USED=()
CACHE_LOCK_FDS=()

# Lets go of every entry this shell uses (the locks end with the shell
# anyway).
release_cache_locks() {
    local fd
    for fd in "${CACHE_LOCK_FDS[@]}"; do
        exec {fd}>&-
    done
    CACHE_LOCK_FDS=()
    CACHE_ENTRIES_USED=()
}

# lock_cache_file <file> <mode>: opens <file> on a new descriptor, locks it
# (flock mode: -s shared, -x exclusive, -xn exclusive or fail at once) and
# sets LOCK_FD. A lock file that pruning removed while this run waited for it
# is opened again, so that two runs never hold "the" lock on two files.
# Returns 1 (nothing held) when -xn finds the lock taken.
lock_cache_file() {
    local file="$1" mode="$2" fd
    while :; do
        exec {fd}>>"$file"
        # shellcheck disable=SC2086
        if ! flock $mode "$fd"; then
            exec {fd}>&-
            return 1
        fi
        if [ "$(stat -L -c %d:%i "/proc/self/fd/$fd")" = "$(stat -c %d:%i "$file" 2>/dev/null)" ]; then
            LOCK_FD=$fd
            return 0
        fi
        exec {fd}>&-
    done
}

# Whether the folder $1 is a finished entry for the key $2 (the key beside
# the result also guards against a hash that two keys share).
cache_entry_done() {
    [ -d "$1" ] && [ "$(cat "$1/.pebble-cache-key" 2>/dev/null)" = "$2" ]
}

# cached_build <name> <key> <build-function>
#
# Sets CACHED_DIR to the entry of <name> for <key>. When there is none yet,
# runs "<build-function> <out> <scratch>" in a new bash with errexit on: it
# fills the empty folder <out> with the result and may use the empty folder
# <scratch> for sources and build trees (removed afterwards). A run that holds
# the entry's lock exclusively is the only one building it; another run
# waits, then uses what the first made. The entry stays locked (shared) until
# this shell ends, so no pruning removes it while it is in use.
cached_build() {
    local name="$1" key="$2" build="$3"
    mkdir -p "$(pebble_cache_root)"
    local entry
    entry=$(cache_entry_path "$name" "$key")

    lock_cache_file "$entry.lock" -s
    if cache_entry_done "$entry" "$key"; then
        echo "$name: reusing $entry"
        touch "$entry/.pebble-cache-used"
        CACHE_ENTRIES_USED+=("$entry")
        CACHE_LOCK_FDS+=("$LOCK_FD")
        CACHED_DIR="$entry"
        return 0
    fi
    # Not there: build it under the exclusive lock, unless another run has
    # done so while this one waited.
    exec {LOCK_FD}>&-
    lock_cache_file "$entry.lock" -x
    local lock_fd=$LOCK_FD
    if cache_entry_done "$entry" "$key"; then
        echo "$name: reusing $entry (built by another run meanwhile)"
    else
        # Under the lock, any folder left beside the entry is from a run that died.
        rm -rf --one-file-system "$entry" "$entry".partial.*
        local work
        work=$(mktemp -d "$entry.partial.XXXXXX")
        mkdir "$work/out" "$work/scratch"
        echo "$name: building into $entry"
        # A shell of its own, with errexit on whatever the caller's context: a
        # function called inside an if or after || runs with errexit off, and a
        # failed step must never let a half-made result into the cache. It gets
        # this shell's functions; the variables it reads must be exported. It
        # does not hold the lock: this shell does, while it waits.
        local status=0
        bash -euo pipefail -c "$(declare -f)"$'\n''"$0" "$1" "$2"' "$build" "$work/out" "$work/scratch" \
            {lock_fd}>&- || status=$?
        if [ "$status" -ne 0 ]; then
            rm -rf --one-file-system "$work"
            exec {lock_fd}>&-
            echo "$name: the build failed (status $status); nothing was kept" >&2
            return "$status"
        fi
        printf '%s' "$key" >"$work/out/.pebble-cache-key"
        mv -T "$work/out" "$entry"
        rm -rf --one-file-system "$work"
    fi
    touch "$entry/.pebble-cache-used"
    # From exclusive to shared: in use, no longer being built.
    flock -s "$lock_fd"
    CACHE_ENTRIES_USED+=("$entry")
    CACHE_LOCK_FDS+=("$lock_fd")
    CACHED_DIR="$entry"
}

# prune_cache <prefix> [<entry>...]
#
# Removes the entries whose names start with <prefix> ("linux-", say: one
# script's family) and that this run does not use: their key is no longer
# one that the current recipes build. The cache is shared by every clone on
# the machine, and another clone (an older branch) may still build such a
# key, so only entries that no run has used for PEBBLE_CACHE_KEEP_DAYS days
# (default 7) go, and only when nobody holds their lock: never one that is in
# use or being built. Extra arguments name more entries to keep (ones the
# recipes build that this run did not need).
prune_cache() {
    local prefix="$1"
    shift
    local keep_days="${PEBBLE_CACHE_KEEP_DAYS:-7}"
    local root
    root=$(pebble_cache_root)
    [ -d "$root" ] || return 0
    local entry kept
    for entry in "$root/$prefix"*; do
        case "$entry" in *.lock | *.partial.*) continue ;; esac
        [ -d "$entry" ] || continue
        for kept in "${CACHE_ENTRIES_USED[@]}" "$@"; do
            [ "$entry" = "$kept" ] && continue 2
        done
        # The last use, or the build when it was never used since.
        local used="$entry/.pebble-cache-used"
        [ -e "$used" ] || used="$entry"
        if [ -n "$(find "$used" -maxdepth 0 -mtime "-$keep_days" 2>/dev/null)" ]; then
            continue
        fi
        lock_cache_file "$entry.lock" -xn || continue
        local fd=$LOCK_FD
        # Renamed first, so that a run stopped half-way leaves only a
        # ".partial." folder, which the next build of the entry clears.
        if mv -T "$entry" "$entry.partial.pruned" 2>/dev/null; then
            echo "cache: removing $(basename "$entry") (not used for $keep_days days, not built by these recipes)"
            rm -rf --one-file-system "$entry.partial.pruned"
        fi
        rm -f "$entry.lock"
        exec {fd}>&-
    done
}
