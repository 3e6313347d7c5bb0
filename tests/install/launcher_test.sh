#!/usr/bin/env bash
# The launcher on its own, with a stand-in for the game that reports where
# and how it was started: from any working directory, by an absolute or a
# relative path, through PATH, through chains of symbolic links (to the file
# and to its folder), in a tree whose path holds spaces, quotes and a newline,
# and under an environment that tries to steer it (CDPATH, a readlink of its
# own in PATH, ENV, BASH_ENV). Each time the stand-in must run in the data
# folder of the tree the launcher really lies in, as the launcher's own
# process (exec), with every argument and the environment unchanged, and its
# exit status must come back. A missing game or data folder is an error that
# names it.
#
# Usage: launcher_test.sh <configured launcher> <bindir> <gamedir> <datadir> <work folder>
# (the folders relative to the prefix, as the build was configured)
set -uo pipefail

LAUNCHER=${1:?usage: launcher_test.sh <launcher> <bindir> <gamedir> <datadir> <work folder>}
BINDIR=${2:?}
GAMEDIR=${3:?}
DATADIR=${4:?}
WORK=${5:?}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
ok() { echo "ok   $*"; }

rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd -P)

# Lays out a tree under $1 with the launcher and a stand-in game that writes
# its report to $PEBBLE_REPORT and exits with $PEBBLE_STATUS (default 0).
make_tree() {
    local prefix=$1 tag=$2
    mkdir -p "$prefix/$BINDIR" "$prefix/$GAMEDIR" "$prefix/$DATADIR/gfx" "$prefix/$DATADIR/sfx"
    cp "$LAUNCHER" "$prefix/$BINDIR/pebbleheart"
    chmod 755 "$prefix/$BINDIR/pebbleheart"
    cat >"$prefix/$GAMEDIR/pebbleheart" <<STANDIN
#!/bin/sh
{
    echo "tree=$tag"
    echo "cwd=\$(pwd -P)"
    echo "pid=\$\$"
    echo "argc=\$#"
    for a in "\$@"; do printf 'arg=[%s]\n' "\$a"; done
    printf 'value=[%s]\n' "\${PEBBLE_VALUE-unset}"
} >"\$PEBBLE_REPORT"
exit "\${PEBBLE_STATUS:-0}"
STANDIN
    chmod 755 "$prefix/$GAMEDIR/pebbleheart"
}

# A prefix that a careless script would split, glob or expand.
PREFIX="$WORK/pre fix 'q' \$HOME *"$'\n'"x"
make_tree "$PREFIX" real
DATA=$(cd "$PREFIX/$DATADIR" && pwd -P)

# A decoy tree that the steering environment points at.
DECOY="$WORK/decoy"
make_tree "$DECOY" decoy
mkdir -p "$DECOY/tools"
cat >"$DECOY/tools/readlink" <<EOF2
#!/bin/sh
echo "$DECOY/$BINDIR/pebbleheart"
EOF2
chmod 755 "$DECOY/tools/readlink"
echo 'cd /' >"$DECOY/env.sh"

# Links: a relative link to the launcher, an absolute link to that link, and
# a link to the launcher's folder.
mkdir -p "$WORK/links/deeper" "$WORK/elsewhere"
ln -s "../../pre fix 'q' \$HOME *"$'\n'"x/$BINDIR/pebbleheart" "$WORK/links/deeper/relative"
ln -s "$WORK/links/deeper/relative" "$WORK/links/absolute"
ln -s "$PREFIX/$BINDIR" "$WORK/links/folder"

REPORT="$WORK/report.txt"
ARGS=("two words" "" "*" "-x" "--data=/tmp" $'new\nline' '$HOME' "'")

expected_report() {
    echo "tree=real"
    echo "cwd=$DATA"
    echo "pid=$1"
    echo "argc=${#ARGS[@]}"
    for a in "${ARGS[@]}"; do printf 'arg=[%s]\n' "$a"; done
    echo "value=[a value with  spaces]"
}

# run <name> <folder to start from> <command...>: starts the command in the
# background from the folder, so the pid the stand-in reports can be compared
# with the one that was started, and checks the report.
run() {
    local name=$1 from=$2
    shift 2
    rm -f "$REPORT"
    (cd "$from" && exec env PEBBLE_REPORT="$REPORT" PEBBLE_VALUE="a value with  spaces" "$@" "${ARGS[@]}") \
        >"$WORK/out.txt" 2>&1 &
    local pid=$!
    wait "$pid"
    local status=$?
    if [ "$status" -ne 0 ]; then
        fail "$name: exit status $status: $(cat "$WORK/out.txt")"
        return
    fi
    if [ ! -f "$REPORT" ]; then
        fail "$name: the game was not started"
        return
    fi
    if ! diff <(expected_report "$pid") "$REPORT" >"$WORK/diff.txt"; then
        fail "$name: the game was not started as expected:"
        cat "$WORK/diff.txt"
        return
    fi
    ok "$name"
}

run "absolute path, from an unrelated folder" "$WORK/elsewhere" "$PREFIX/$BINDIR/pebbleheart"
run "relative path with ./" "$PREFIX" "./$BINDIR/pebbleheart"
run "relative path, CDPATH pointing at a decoy" "$PREFIX" env CDPATH="$DECOY" "$BINDIR/pebbleheart"
run "found through PATH" "$WORK/elsewhere" env PATH="$PREFIX/$BINDIR:$PATH" pebbleheart
run "run by sh with a relative path" "$WORK/links" sh "./deeper/relative"
run "through a relative link" "$WORK/elsewhere" "$WORK/links/deeper/relative"
run "through a link to a link" "$WORK/elsewhere" "$WORK/links/absolute"
run "through a linked folder" "$WORK/elsewhere" "$WORK/links/folder/pebbleheart"
run "under an environment that steers" "$DECOY" \
    env PATH="$DECOY/tools:$PATH" CDPATH="$DECOY:$DECOY/$BINDIR" ENV="$DECOY/env.sh" BASH_ENV="$DECOY/env.sh" \
    "$WORK/links/absolute"

# The game's exit status is the launcher's.
rm -f "$REPORT"
(cd "$WORK/elsewhere" && PEBBLE_REPORT="$REPORT" PEBBLE_STATUS=7 "$PREFIX/$BINDIR/pebbleheart") >/dev/null 2>&1
status=$?
[ "$status" -eq 7 ] && ok "the game's exit status comes back" || fail "exit status $status, expected the game's 7"

# A broken installation: the message names what is missing.
broken() {
    local name=$1 want_status=$2 want=$3
    local out status
    out=$(cd "$WORK/elsewhere" && PEBBLE_REPORT="$REPORT" "$WORK/broken/$BINDIR/pebbleheart" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne "$want_status" ]; then
        fail "$name: exit status $status, expected $want_status ($out)"
    elif [[ "$out" != "pebbleheart: "*"$want"* ]] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then
        fail "$name: message '$out' does not name '$want' in one line"
    else
        ok "$name: $out"
    fi
}
make_tree "$WORK/broken" broken
rm -rf "$WORK/broken/$DATADIR"
broken "no data folder" 1 "$DATADIR"
rm -f "$WORK/broken/$GAMEDIR/pebbleheart"
broken "no game" 127 "$GAMEDIR/pebbleheart"

if [ "$failures" -ne 0 ]; then
    echo "$failures launcher check(s) failed"
    exit 1
fi
echo "PASS: the launcher starts the game from its data folder in every case"
