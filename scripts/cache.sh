# Sourced by the scripts that build third-party libraries: a cache of what
# they built, shared by every clone on the machine, in
# ${XDG_CACHE_HOME:-~/.cache}/pebbleheart/. One folder an entry, named by
# what it holds and a hash of its key; the key names everything the result
# depends on (source versions, toolchain versions, build settings), so a
# changed key builds a new entry. An entry is built in a folder beside it and
# renamed into place only once the build has succeeded, so a run killed
# half-way leaves nothing that a later run would use. Deleting the cache is
# always safe: what is missing is built again.

# The cache folder (the XDG rule: XDG_CACHE_HOME only when it is an absolute path).
pebble_cache_root() {
    local base="${XDG_CACHE_HOME:-}"
    if [ "${base#/}" = "$base" ]; then
        base="$HOME/.cache"
    fi
    echo "$base/pebbleheart"
}

# cached_build <name> <key> <build-function>
#
# Sets CACHED_DIR to the entry of <name> for <key>. When there is none yet,
# runs "<build-function> <out> <scratch>" in a new bash with errexit on: it
# fills the empty folder <out> with the result and may use the empty folder
# <scratch> for sources and build trees (removed afterwards). A run that holds
# the entry's lock is the only one building it; another run waits, then uses
# what the first made.
cached_build() {
    local name="$1" key="$2" build="$3"
    local root
    root=$(pebble_cache_root)
    mkdir -p "$root"
    local hash
    hash=$(printf '%s' "$key" | sha256sum | cut -c1-16)
    local entry="$root/$name-$hash"
    local lock_fd
    exec {lock_fd}>"$entry.lock"
    flock "$lock_fd"
    # The key beside the result guards against a hash that two keys share.
    if [ -d "$entry" ] && [ "$(cat "$entry/.pebble-cache-key" 2>/dev/null)" = "$key" ]; then
        echo "$name: reusing $entry"
        exec {lock_fd}>&-
        CACHED_DIR="$entry"
        return 0
    fi
    # Under the lock, any folder left beside the entry is from a run that died.
    rm -rf "$entry" "$entry".partial.*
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
        rm -rf "$work"
        exec {lock_fd}>&-
        echo "$name: the build failed (status $status); nothing was kept" >&2
        return "$status"
    fi
    printf '%s' "$key" >"$work/out/.pebble-cache-key"
    mv -T "$work/out" "$entry"
    rm -rf "$work"
    exec {lock_fd}>&-
    CACHED_DIR="$entry"
}
