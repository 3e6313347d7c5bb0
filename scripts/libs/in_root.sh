#!/usr/bin/env bash
# in_root.sh <root> [<host folder>:<folder inside>[:ro]]... -- <command>...
#
# Runs the command inside the root folder <root> (chroot), in a mount
# namespace of its own, so every mount is gone when the command ends,
# however it ends, and nothing is left mounted on the machine: /proc, a
# fresh /tmp, /var/tmp, /root (the home) and /work, the few device nodes a
# program needs, and the host
# folders (or files) given, read-only with ":ro" (folders inside /work are
# made as needed). The command starts in /work with a clean environment:
# PATH, HOME, and the caller's time zone, locale, time stamp and X display
# (TZ, LC_ALL, LANG, SOURCE_DATE_EPOCH, DISPLAY). The command replaces this
# script's process (same process id), so a caller may watch it.
# Needs root. Used by scripts/libs/root.sh and the Linux tests.
set -euo pipefail

root=${1:?usage: in_root.sh <root> [<host>:<inside>[:ro]]... -- <command>...}
root=$(cd "$root" && pwd -P)
shift
binds=()
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    binds+=("$1")
    shift
done
[ "${1:-}" = -- ] || { echo "in_root.sh: no -- before the command" >&2; exit 2; }
shift

# The mounts, in the new (private) mount namespace.
mount_root() {
    local root="$1"
    shift
    mount -t proc proc "$root/proc"
    # Whatever a command writes outside the folders given lands in these and
    # goes with the namespace: the root, shared by every run, stays as made.
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=1777 tmpfs "$root/var/tmp"
    mount -t tmpfs -o mode=700 tmpfs "$root/root"
    mount -t tmpfs -o mode=755 tmpfs "$root/work"
    # Device nodes of the host's, whatever the cache's file system allows.
    mount -t tmpfs -o mode=755 tmpfs "$root/dev"
    local node
    for node in null zero full random urandom; do
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    mkdir -p "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    ln -s /proc/self/fd "$root/dev/fd"
    local bind host inside mode
    for bind in "$@"; do
        IFS=: read -r host inside mode <<<"$bind"
        if [ -d "$host" ]; then
            mkdir -p "$root$inside"
        else
            mkdir -p "$(dirname "$root$inside")"
            touch "$root$inside"
        fi
        mount --bind "$host" "$root$inside"
        if [ "$mode" = ro ]; then
            mount -o remount,bind,ro "$root$inside"
        fi
    done
}

# shellcheck disable=SC2016
exec unshare --mount --propagation private -- bash -euo pipefail -c "$(declare -f mount_root)"'
    root=$1 count=$2
    shift 2
    mount_root "$root" "${@:1:$count}"
    shift "$count"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/root \
        ${TZ:+TZ="$TZ"} ${LC_ALL:+LC_ALL="$LC_ALL"} ${LANG:+LANG="$LANG"} \
        ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH"} ${DISPLAY:+DISPLAY="$DISPLAY"} \
        /bin/sh -c "cd /work && exec \"\$@\"" sh "$@"
' in_root "$root" "${#binds[@]}" "${binds[@]}" "$@"
