# Sourced by the scripts that build libraries: how a library's CMake project
# is built for each target the game has. The recipes (sdl2.sh, sdl2_image.sh,
# openal_soft.sh beside this file) say what to build with which settings;
# this file says how for
#
#   web       WebAssembly, with Debian's emscripten (static libraries)
#   windows   64-bit Windows, with Debian's mingw-w64 (cmake/windows-toolchain.cmake)
#   linux     the portable Linux build: shared libraries built inside the
#             Debian 11 root of scripts/libs/root.sh
#
# LIB_TARGET names the target; LIB_JOBS the parallel jobs. For linux,
# LINUX_BUILD_ROOT is the root. LIB_PREFIXES lists the libraries built
# already, "name=folder ..." (their cache entries), and LIB_AGAINST those
# the library being built is built against. All of them are exported, for
# the shell cached_build runs a build in.

# lib_prefix <name>: where the build of another library sees the prefix of
# the library <name>: its entry's folder, or inside the Linux root the
# folder it is mounted at, /work/deps/<name>.
lib_prefix() {
    if [ "$LIB_TARGET" = linux ]; then
        echo "/work/deps/$1"
        return 0
    fi
    lib_entry "$1"
}

# lib_entry <name>: the cache entry of the library <name> built before.
lib_entry() {
    local pair
    for pair in $LIB_PREFIXES; do
        if [ "${pair%%=*}" = "$1" ]; then
            echo "${pair#*=}"
            return 0
        fi
    done
    echo "lib_entry: $1 is not built yet" >&2
    return 1
}

# lib_cmake_install <name> <out> <scratch> <source> <build> <cmake argument>...
#
# Configures, builds and installs the CMake project in <source> (a folder
# under <scratch>) in the build folder <build> (under <scratch> too), for
# $LIB_TARGET, into <out>, the prefix of the library <name>. Release build;
# the scratch folder, whose name differs each time, is left out of what the
# compiler writes, so the result does not depend on where it was built.
lib_cmake_install() {
    local name="$1" out="$2" scratch="$3" src="$4" build="$5"
    shift 5
    local toolchain
    case "$LIB_TARGET" in
    web | windows)
        if [ "$LIB_TARGET" = web ]; then
            toolchain=(-DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_ROOT/cmake/Modules/Platform/Emscripten.cmake"
                -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)")
        else
            toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows-toolchain.cmake")
        fi
        cmake -S "$src" -B "$build" -G "Unix Makefiles" "${toolchain[@]}" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_INSTALL_LIBDIR=lib \
            -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="-ffile-prefix-map=$scratch=." \
            -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$scratch=." "$@"
        cmake --build "$build" -j"$LIB_JOBS"
        cmake --install "$build"
        ;;
    linux)
        # Inside the root the scratch folder is /work/scratch and the prefix
        # /work/deps/<name>, where the game's build finds it again; the
        # libraries built before are mounted beside it, read-only.
        local mounts=("$scratch:/work/scratch" "$out:/work/deps/$name") dep
        for dep in $LIB_AGAINST; do
            mounts+=("$(lib_entry "$dep"):/work/deps/$dep:ro")
        done
        local inside_src="/work/scratch/${src#"$scratch"/}" inside_build="/work/scratch/${build#"$scratch"/}"
        # shellcheck disable=SC2016
        run_in_root "$LINUX_BUILD_ROOT" "${mounts[@]}" -- sh -euc '
            src=$1 build=$2 prefix=$3 jobs=$4
            shift 4
            cmake -S "$src" -B "$build" -G "Unix Makefiles" \
                -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
                -DBUILD_SHARED_LIBS=ON -DCMAKE_C_FLAGS="-ffile-prefix-map=/work/scratch=." \
                -DCMAKE_CXX_FLAGS="-ffile-prefix-map=/work/scratch=." \
                -DCMAKE_INSTALL_RPATH="\$ORIGIN" -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON "$@"
            cmake --build "$build" -j"$jobs"
            cmake --install "$build"
        ' sh "$inside_src" "$inside_build" "/work/deps/$name" "$LIB_JOBS" "$@"
        ;;
    *)
        echo "lib_cmake_install: unknown target '$LIB_TARGET'" >&2
        return 1
        ;;
    esac
}

# lib_tools_key: the toolchain of $LIB_TARGET, as the cache keys name it
# (its package versions, and the files that set it up).
lib_tools_key() {
    echo "cmake $(dpkg-query -W -f='${Version}' cmake)"
    case "$LIB_TARGET" in
    web) echo "emscripten $(dpkg-query -W -f='${Version}' emscripten), node $(node --version)" ;;
    windows)
        echo "g++-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
        recipe_files_key cmake/windows-toolchain.cmake
        ;;
    # The root's own key and every package it holds: its compiler, its
    # CMake and the libraries SDL and OpenAL Soft are configured against.
    linux)
        echo "root $LINUX_BUILD_ROOT_KEY"
        sha256sum <"$LINUX_BUILD_ROOT/../packages.txt" | cut -d' ' -f1
        ;;
    esac
    # How every library is built and fetched (the cache's own mechanics,
    # scripts/cache.sh, change no library and are left out).
    recipe_files_key scripts/libs/targets.sh scripts/libs/sources.sh
}

# lib_stamp: the compiler and settings common to every library of the
# target, as each library's stamp (.built-from) names them.
lib_stamp() {
    case "$LIB_TARGET" in
    web) echo "emscripten $(dpkg-query -W -f='${Version}' emscripten)" ;;
    windows) echo "g++-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)" ;;
    linux) echo "Debian 11 g++ $(awk '$1 == "g++-10" { print $2 }' "$LINUX_BUILD_ROOT/../packages.txt")" ;;
    esac
}

# build_lib <name> <recipe file> <build function> <against> <key>...: the
# library <name> for $LIB_TARGET, built against the libraries named in
# <against> (a space-separated list, maybe empty), from the cache when it
# was built before by the same recipe files, toolchain, sources and
# libraries (the key lines name the sources' versions). Adds it to
# LIB_PREFIXES and links $LIB_DEPS/<name> to it.
build_lib() {
    local name="$1" recipe="$2" build="$3"
    export LIB_AGAINST="$4"
    shift 4
    local key
    key=$(
        echo "$name for $LIB_TARGET"
        printf '%s\n' "$@"
        lib_tools_key
        recipe_files_key "$recipe"
        # What it is built against.
        local dep
        for dep in $LIB_AGAINST; do
            echo "against $dep: $(sha256sum <"$(lib_entry "$dep")/.pebble-cache-key" | cut -d' ' -f1)"
        done
    )
    cached_build "$LIB_TARGET-$name" "$key" "$build"
    LIB_PREFIXES="${LIB_PREFIXES:+$LIB_PREFIXES }$name=$CACHED_DIR"
    export LIB_PREFIXES
    mkdir -p "$LIB_DEPS"
    rm -f "$LIB_DEPS/$name"
    ln -s "$CACHED_DIR" "$LIB_DEPS/$name"
}
