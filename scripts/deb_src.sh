# Sourced by the scripts that build libraries from Debian's source packages
# (web_deps.sh, windows_deps.sh).

# Makes `apt-get source` work: adds a deb-src entry for the repository and
# suite that serve the installed SDL2 package, unless some deb-src entry
# already gives its source.
ensure_deb_src() {
    if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$'; then
        return 0
    fi
    local uri suite comp
    # "500 <uri> <suite>/<component> <arch> Packages": the first repository
    # line below the installed version.
    read -r uri suite comp < <(apt-cache policy libsdl2-dev |
        awk '$2 ~ /:\/\// && $NF == "Packages" { split($3, s, "/"); print $2, s[1], s[2]; exit }')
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
