# Shared by install_test.sh and package_test.sh: what an installation must
# hold, relative to its root. Sourced; uses SOURCE, BINDIR, GAMEDIR,
# DATAROOT, DATADIR, MANDIR, DOCDIR and fail() of the sourcing script, and
# PEBBLE_APP_ID (the game's AppStream id) from the environment.
APP_ID=${PEBBLE_APP_ID:?the tests are run by CTest, which sets PEBBLE_APP_ID}

# Every file of the installation, one a line, each prefixed by $1 (the
# folder the layout starts in below the root: "" for a prefix, "usr/" for
# the package).
expected_files() {
    local at=$1
    echo "$at$BINDIR/pebbleheart"
    echo "$at$GAMEDIR/pebbleheart"
    (cd "$SOURCE" && find gfx sfx -type f) | sed "s|^|$at$DATAROOT/|"
    echo "$at$DATADIR/applications/$APP_ID.desktop"
    echo "$at$DATADIR/metainfo/$APP_ID.metainfo.xml"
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
    cmp -s "$SOURCE/dist/$APP_ID.desktop" "$root/$DATADIR/applications/$APP_ID.desktop" ||
        fail "the installed menu entry differs from dist/$APP_ID.desktop"
}

# Fails unless the AppStream metainfo under the folder $1 (as
# check_same_as_source) validates without a single remark, even pedantic
# ones (--no-net: nothing in it is an address to check), names the menu
# entry beside it and the zlib licence, and lists exactly the releases of
# dist/debian/changelog, newest first, with their dates.
check_metainfo() {
    local root=$1 out=$2
    local metainfo="$root/$DATADIR/metainfo/$APP_ID.metainfo.xml"
    appstreamcli validate --pedantic --no-net --explain "$metainfo" >"$out" 2>&1 ||
        { cat "$out"; fail "appstreamcli rejects $metainfo"; }
    ! grep -qE '^[EWIP]: ' "$out" || { cat "$out"; fail "appstreamcli has remarks on $metainfo"; }
    python3 - "$metainfo" "$SOURCE/dist/debian/changelog" "$APP_ID" <<'PY' || fail "the metainfo does not match the menu entry, licence or changelog"
import email.utils, re, subprocess, sys
import xml.etree.ElementTree as ET
metainfo, changelog, app_id = sys.argv[1:]
c = ET.parse(metainfo).getroot()
problems = []
def want(what, got, expected):
    if got != expected:
        problems.append(f"{what}: {got!r}, expected {expected!r}")
want("id", c.findtext("id"), app_id)
want("type", c.get("type"), "desktop-application")
want("launchable", c.findtext("launchable"), app_id + ".desktop")
want("project_license", c.findtext("project_license"), "Zlib")
want("categories", [e.text for e in c.iter("category")], ["Game", "AdventureGame"])
want("controls", sorted(e.text for e in c.find("supports")), ["gamepad", "keyboard"])
want("content rating", c.find("content_rating").get("type"), "oars-1.1")
entries = subprocess.run(["dpkg-parsechangelog", "-l", changelog, "--all", "-S", "Version"], check=True,
                         capture_output=True, text=True).stdout.split()
dates = subprocess.run(["dpkg-parsechangelog", "-l", changelog, "--all", "-S", "Date"], check=True,
                       capture_output=True, text=True).stdout.strip().split("\n")
expected = [(v, email.utils.parsedate_to_datetime(d).strftime("%Y-%m-%d")) for v, d in zip(entries, dates)]
want("releases", [(r.get("version"), r.get("date")) for r in c.iter("release")], expected)
for r in c.iter("release"):
    if not r.findall("description/ul/li"):
        problems.append(f"release {r.get('version')} has no items")
for p in problems:
    print("  " + p)
sys.exit(1 if problems else 0)
PY
}
