# Shared by install_test.sh and package_test.sh: what an installation must
# hold, relative to its root. Sourced; uses SOURCE, BINDIR, GAMEDIR,
# DATAROOT, DATADIR, MANDIR, DOCDIR and fail() of the sourcing script.

# Every file of the installation, one a line, each prefixed by $1 (the
# folder the layout starts in below the root: "" for a prefix, "usr/" for
# the package).
expected_files() {
    local at=$1
    echo "$at$BINDIR/pebbleheart"
    echo "$at$GAMEDIR/pebbleheart"
    (cd "$SOURCE" && find gfx sfx -type f) | sed "s|^|$at$DATAROOT/|"
    echo "$at$DATADIR/applications/pebbleheart.desktop"
    (cd "$SOURCE/dist/icons" && find . -type f) | sed "s|^\./|$at$DATADIR/icons/|"
    echo "$at$MANDIR/man6/pebbleheart.6.gz"
    echo "$at$DOCDIR/copyright"
    echo "$at$DOCDIR/changelog.gz"
}

# Fails unless the data files, icons and menu entry under the folder $1
# (the root with the layout's start folder) are the source tree's, byte for
# byte.
check_same_as_source() {
    local root=$1 f
    while read -r f; do
        cmp -s "$SOURCE/$f" "$root/$DATAROOT/$f" || fail "$root/$DATAROOT/$f differs from $f"
    done < <(cd "$SOURCE" && find gfx sfx -type f)
    while read -r f; do
        cmp -s "$SOURCE/dist/icons/$f" "$root/$DATADIR/icons/$f" || fail "icon $f differs from dist/icons/$f"
    done < <(cd "$SOURCE/dist/icons" && find . -type f)
    cmp -s "$SOURCE/dist/pebbleheart.desktop" "$root/$DATADIR/applications/pebbleheart.desktop" ||
        fail "the installed menu entry differs from dist/pebbleheart.desktop"
}
