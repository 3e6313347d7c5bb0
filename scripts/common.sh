# Shared by the scripts: installs missing Debian packages, reads a script's
# flags and configures one build directory.

# Installs the given Debian packages that are not installed yet.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    # Another apt run (an unattended upgrade, a second build) may hold the
    # package lock: wait for it rather than fail.
    local wait=(-o DPkg::Lock::Timeout=900)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y --no-install-recommends "${missing[@]}"
}

# The packages the game needs to build and run.
PLAY_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libopenal-dev libstb-dev)

# read_flags "<name>..." <argument>...: the options of a script that takes
# only flags. Each name ("serve check", say) is set to 1 when --<name> is
# among the arguments, else to 0; any other argument ends the script with
# its usage.
read_flags() {
    local names="$1" name arg usage=""
    shift
    for name in $names; do
        printf -v "$name" 0
        usage+=" [--$name]"
    done
    for arg in "$@"; do
        name="${arg#--}"
        if [ "$arg" != "--$name" ] || [[ " $names " != *" $name "* ]]; then
            echo "usage: $0$usage" >&2
            exit 2
        fi
        printf -v "$name" 1
    done
}

# Configures and builds the given build directory; extra arguments go to cmake.
build_tree() {
    local dir="$1"
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" -j"$(nproc)"
}
