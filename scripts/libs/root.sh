# Sourced by linux.sh and the Linux tests: Debian roots made with
# debootstrap from this machine's Debian mirror, kept in the cache of built
# libraries (scripts/cache.sh), and commands run inside them. Needs root
# (debootstrap, mount, chroot).
#
# The portable Linux build is made in a Debian 11 (bullseye) root, so that
# what it builds asks for nothing newer than glibc 2.31, the base of Valve's
# Steam runtime "sniper" and older than every current desktop Linux. The
# tests play the result in minimal roots of Debian 11 and 12.

# build_root <out> <scratch>: a minbase root of $ROOT_SUITE with the packages
# $ROOT_PACKAGES (comma-separated) in <out>/root, and the list of every
# package it holds, with versions, in <out>/packages.txt. Run by
# cached_build; the variables are exported.
build_root() {
    local out="$1" scratch="$2"
    local root="$out/root"
    echo "debootstrap $ROOT_SUITE (minbase) from $ROOT_MIRROR into $root"
    # In a mount namespace of its own: the /proc and /sys debootstrap mounts
    # inside the root go with it, also when it is stopped half-way.
    if ! unshare --mount --propagation private debootstrap --variant=minbase "$ROOT_SUITE" "$root" "$ROOT_MIRROR" \
        >"$scratch/debootstrap.log" 2>&1; then
        tail -n 30 "$scratch/debootstrap.log" >&2
        [ -f "$root/debootstrap/debootstrap.log" ] && tail -n 30 "$root/debootstrap/debootstrap.log" >&2
        return 1
    fi
    # The folders commands are run in (run_in_root) and the mount point of
    # stb's headers. The packages come through the root's own apt, which
    # installs them much faster than debootstrap's --include would.
    mkdir -p "$root/work" "$root/usr/include/stb"
    echo "Installing into the root: $ROOT_PACKAGES"
    # shellcheck disable=SC2086
    run_in_root "$root" -- env DEBIAN_FRONTEND=noninteractive sh -euc '
        apt-get -q -o Acquire::Languages=none update
        apt-get -q install -y --no-install-recommends "$@"
        apt-get clean
    ' sh ${ROOT_PACKAGES//,/ } >"$scratch/apt.log" 2>&1 || { tail -n 30 "$scratch/apt.log" >&2; return 1; }
    rm -rf "$root"/var/lib/apt/lists/*_Packages* "$root"/var/lib/apt/lists/*_Sources*
    chroot "$root" dpkg-query -W -f='${Package} ${Version}\n' | LC_ALL=C sort >"$out/packages.txt"
}

# root_key <suite> <packages>: the cache key of the root of that suite with
# those packages (not the mirror: every mirror serves the same packages).
root_key() {
    echo "debootstrap $(dpkg-query -W -f='${Version}' debootstrap) $1 minbase + $2"
    recipe_files_key scripts/libs/root.sh
}

# root_entry <name> <suite> <packages>: sets ROOT_DIR to the root of that
# suite with those packages, from the cache when it was made before by the
# same recipe (this file), and ROOT_KEY to its key.
root_entry() {
    local name="$1"
    export ROOT_SUITE="$2" ROOT_PACKAGES="$3"
    ROOT_MIRROR=$(debian_mirror)
    export ROOT_MIRROR
    ROOT_KEY=$(root_key "$2" "$3")
    cached_build "$name" "$ROOT_KEY" build_root
    ROOT_DIR="$CACHED_DIR"
}

# run_in_root <root> [<host folder>:<folder inside>[:ro]]... -- <command>...
# runs the command inside the root (scripts/libs/in_root.sh says how).
run_in_root() {
    bash scripts/libs/in_root.sh "$@"
}
