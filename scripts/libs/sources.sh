# Sourced by the library recipes (scripts/libs/): where their sources come
# from. Every library is built from Debian's own source package, fetched with
# `apt-get source` (apt checks the archive's signature and the files'
# hashes), and ships Debian's copyright file of that package.

# The repository and suite that serve the installed SDL2 package, as
# "<uri> <suite> <component>" (the first repository line below the installed
# version of `apt-cache policy`).
debian_repository() {
    apt-cache policy libsdl2-dev |
        awk '$2 ~ /:\/\// && $NF == "Packages" { split($3, s, "/"); print $2, s[1], s[2]; exit }'
}

# The Debian mirror this machine uses: the one that serves its SDL2, else
# Debian's own address. Other suites (the Linux build's Debian 11, the
# Windows build's OpenAL Soft) are fetched from the same mirror.
debian_mirror() {
    local uri _
    read -r uri _ < <(debian_repository) || true
    echo "${uri:-http://deb.debian.org/debian}"
}

# Makes `apt-get source` work: adds a deb-src entry for the repository and
# suite that serve the installed SDL2 package, unless some deb-src entry
# already gives its source.
ensure_deb_src() {
    if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$'; then
        return 0
    fi
    local uri suite comp
    read -r uri suite comp < <(debian_repository) || true
    if [ -z "${uri:-}" ] || [ -z "${comp:-}" ]; then
        echo "$0: cannot tell which repository serves libsdl2-dev; add a deb-src entry by hand" >&2
        return 1
    fi
    # The same repository's signing key, when a deb822 entry names one (apt
    # refuses one repository with two different Signed-By values).
    local signed
    signed=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk -v uri="$uri" 'BEGIN { RS = "" } index($0, uri) {
            n = split($0, line, "\n")
            for (i = 1; i <= n; i++) if (line[i] ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", line[i]); print line[i]; exit }
        }')
    local file=/etc/apt/sources.list.d/pebbleheart-deb-src.sources
    echo "Adding $file (deb-src $uri $suite $comp) so apt-get source can fetch SDL2"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    {
        echo "Types: deb-src"
        echo "URIs: $uri"
        echo "Suites: $suite"
        echo "Components: $comp"
        if [ -n "$signed" ]; then echo "Signed-By: $signed"; fi
    } | "${sudo[@]}" tee "$file" >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
}

# suite_apt <folder> <suite>: an apt state of its own in <folder> that knows
# the sources of Debian <suite> (from this machine's mirror), leaving the
# system's package sources untouched. Sets SUITE_APT to the options that make
# apt-get and apt-cache use it.
suite_apt() {
    local dir="$1" suite="$2"
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_mirror) $suite main" \
        >"$dir/sources.list"
    SUITE_APT=(-o "Dir::Etc::SourceList=$dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache")
    apt-get "${SUITE_APT[@]}" update >&2
}

# newest_version <version>...: the newest of the versions, in Debian's order
# (dpkg --compare-versions: epochs, ~ before anything, revisions).
newest_version() {
    local best="" v
    for v in "$@"; do
        if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then
            best="$v"
        fi
    done
    echo "$best"
}

# served_source_version <name> <wanted> [apt options]: <wanted> when the
# archive serves that version of the source package <name>, else the newest
# one it serves (an archive serves only a suite's current version: after a
# stable update the one named is gone). Empty when it serves none.
served_source_version() {
    local name="$1" wanted="$2"
    shift 2
    local served
    served=$(apt-cache "$@" showsrc "$name" 2>/dev/null | awk '/^Version: / { print $2 }')
    if grep -qxF "$wanted" <<<"$served"; then
        echo "$wanted"
        return 0
    fi
    # shellcheck disable=SC2086
    newest_version $served
}

# fetch_source <into> <name> <version> [apt options]: unpacks the Debian
# source package name=version into the folder <into> and prints the folder
# it made.
fetch_source() {
    local into="$1" name="$2" version="$3"
    shift 3
    local upstream=${version#*:}
    upstream=${upstream%-*}
    mkdir -p "$into"
    (cd "$into" && apt-get "$@" source --only-source "$name=$version" >&2)
    local dir="$into/$name-$upstream"
    if [ ! -d "$dir" ]; then
        echo "$0: apt-get source $name=$version made no $dir" >&2
        return 1
    fi
    echo "$dir"
}

# keep_licence <source tree> <prefix>: keeps what a package ships of a
# library beside its build: Debian's copyright file of the source package
# (every author and licence of what the library holds) and where that
# source comes from.
keep_licence() {
    local src="$1" prefix="$2"
    mkdir -p "$prefix/share/licence"
    cp "$src/debian/copyright" "$prefix/share/licence/copyright"
    dpkg-parsechangelog -l "$src/debian/changelog" -S Source >"$prefix/share/licence/source-package"
    dpkg-parsechangelog -l "$src/debian/changelog" -S Version >"$prefix/share/licence/source-version"
}
