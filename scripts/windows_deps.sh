# Sourced by windows.sh: the libraries the Windows build links, built with
# Debian's mingw-w64 from Debian's own source packages. Each library has a
# prefix of its own under $WIN_DEPS (sdl2/, sdl2-image/, openal-soft/) and a
# stamp file there, .built-from, naming the source version, the compiler and
# the settings it was built with; a prefix whose stamp still matches is
# reused as it is.
#
# SDL2 and SDL2_image are static libraries, linked into the exe (zlib
# licence). OpenAL Soft is LGPL, so it is built as OpenAL32.dll, shipped
# beside the exe with its licence and where its source comes from.

# Debian's current release: bookworm's OpenAL Soft source (1.19.1) is no
# longer served by the archive, so the build takes its successor's.
WIN_OPENAL_SUITE=trixie
WIN_OPENAL_VERSION=1:1.24.2-1

WIN_TOOLCHAIN_FILE="$PWD/cmake/windows-toolchain.cmake"
# Settings of every library's build, besides its own (named in the stamps).
WIN_COMMON_SETTINGS=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)

# The compiler and common settings the stamps name: the compiler's package
# version says all that matters about it.
win_compiler_id() {
    echo "g++-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix) ${WIN_COMMON_SETTINGS[*]}"
}

# Whether the prefix holds a build made from exactly this description.
win_dep_current() {
    local prefix="$1" want="$2"
    [ -f "$prefix/.built-from" ] && [ "$(cat "$prefix/.built-from")" = "$want" ]
}

# Configures, builds and installs one CMake project for Windows into prefix.
# Paths of the source tree are left out of what the compiler writes, so the
# binaries do not depend on where they were built.
win_cmake_install() {
    local src="$1" build="$2" prefix="$3"
    shift 3
    rm -rf "$build" "$prefix"
    local map="-ffile-prefix-map=$src=. -ffile-prefix-map=$build=."
    cmake -S "$src" -B "$build" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN_FILE" \
        "${WIN_COMMON_SETTINGS[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" "$@"
    cmake --build "$build" -j"$WIN_JOBS"
    cmake --install "$build"
}

# Unpacks the Debian source package name=version into $WIN_DEPS/src (apt's
# own checks of the archive's signature and the files' hashes apply) and
# prints the folder it made. Extra arguments go to apt-get.
win_fetch_source() {
    local name="$1" version="$2"
    shift 2
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local dir="$WIN_DEPS/src/$name-$upstream"
    if [ ! -d "$dir" ]; then
        mkdir -p "$WIN_DEPS/src"
        (cd "$WIN_DEPS/src" && apt-get "$@" source --only-source "$name=$version" >&2)
    fi
    if [ ! -d "$dir" ]; then
        echo "windows.sh: apt-get source $name=$version made no $dir" >&2
        return 1
    fi
    echo "$dir"
}

# Keeps what the zip ships of a library beside its build: Debian's
# copyright file of the source package (every author and licence of what
# the library holds) and where that source comes from.
win_keep_licence() {
    local src="$1" prefix="$2"
    mkdir -p "$prefix/share/licence"
    cp "$src/debian/copyright" "$prefix/share/licence/copyright"
    dpkg-parsechangelog -l "$src/debian/changelog" -S Source >"$prefix/share/licence/source-package"
    dpkg-parsechangelog -l "$src/debian/changelog" -S Version >"$prefix/share/licence/source-version"
}

# SDL2, static, without SDL2main: the game's main is an ordinary
# int main(void), which SDL2main's renaming does not fit.
build_windows_sdl2() {
    local version prefix="$WIN_DEPS/sdl2"
    version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    local settings=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF
        -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON -DSDL_VENDOR_INFO=Debian)
    local want="libsdl2 $version; $(win_compiler_id); ${settings[*]}"
    if win_dep_current "$prefix" "$want"; then
        echo "SDL2 for Windows: reusing $prefix"
        return 0
    fi
    ensure_deb_src
    local src
    src=$(win_fetch_source libsdl2 "$version")
    echo "Building SDL2 for Windows"
    win_cmake_install "$src" "$WIN_DEPS/build-sdl2" "$prefix" "${settings[@]}"
    win_keep_licence "$src" "$prefix"
    echo "$want" >"$prefix/.built-from"
}

# SDL2_image, static, PNG only, through its built-in stb reader and writer.
build_windows_sdl2_image() {
    local version prefix="$WIN_DEPS/sdl2-image" sdl="$WIN_DEPS/sdl2"
    version=$(dpkg-query -W -f='${Version}' libsdl2-image-dev)
    local settings=(-DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
        -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF
        -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF
        -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF)
    # Built against this SDL2: a new SDL2 build means a new SDL2_image.
    local want="libsdl2-image $version; against $(cat "$sdl/.built-from"); ${settings[*]}"
    if win_dep_current "$prefix" "$want"; then
        echo "SDL2_image for Windows: reusing $prefix"
        return 0
    fi
    ensure_deb_src
    local src
    src=$(win_fetch_source libsdl2-image "$version")
    echo "Building SDL2_image for Windows"
    win_cmake_install "$src" "$WIN_DEPS/build-sdl2-image" "$prefix" \
        -DSDL2_DIR="$sdl/lib/cmake/SDL2" -DCMAKE_PREFIX_PATH="$sdl" "${settings[@]}"
    win_keep_licence "$src" "$prefix"
    echo "$want" >"$prefix/.built-from"
}

# OpenAL Soft as OpenAL32.dll with the WASAPI, DirectSound and WinMM back
# ends (and its null and wave writers), linked so that it needs only
# Windows' own DLLs, without symbols and without a time stamp (strip would
# write one in). Its source comes from Debian's next release through an
# apt state of its own under $WIN_DEPS/apt: the system's package sources
# are not touched.
build_windows_openal() {
    local prefix="$WIN_DEPS/openal-soft"
    local settings=(-DLIBTYPE=SHARED -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF
        -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF
        -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF -DALSOFT_UPDATE_BUILD_VERSION=OFF
        -DALSOFT_EAX=OFF -DALSOFT_BACKEND_WASAPI=ON -DALSOFT_BACKEND_DSOUND=ON -DALSOFT_BACKEND_WINMM=ON
        -DALSOFT_BACKEND_PIPEWIRE=OFF -DALSOFT_BACKEND_PULSEAUDIO=OFF -DALSOFT_BACKEND_JACK=OFF
        -DALSOFT_BACKEND_SDL2=OFF -DALSOFT_BACKEND_SDL3=OFF -DALSOFT_BACKEND_PORTAUDIO=OFF
        -DALSOFT_REQUIRE_WASAPI=ON -DALSOFT_REQUIRE_DSOUND=ON -DALSOFT_REQUIRE_WINMM=ON
        "-DCMAKE_SHARED_LINKER_FLAGS=-static -static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp")
    local want="openal-soft $WIN_OPENAL_VERSION ($WIN_OPENAL_SUITE); $(win_compiler_id); ${settings[*]}"
    if win_dep_current "$prefix" "$want"; then
        echo "OpenAL Soft for Windows: reusing $prefix"
        return 0
    fi
    local apt="$WIN_DEPS/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $WIN_OPENAL_SUITE main" \
        >"$apt/sources.list"
    local apt_opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    local src
    if [ ! -d "$WIN_DEPS/src/openal-soft-$(echo "${WIN_OPENAL_VERSION#*:}" | sed 's/-[^-]*$//')" ]; then
        apt-get "${apt_opts[@]}" update
        if ! apt-cache "${apt_opts[@]}" showsrc openal-soft 2>/dev/null | grep -qx "Version: $WIN_OPENAL_VERSION"; then
            # The archive serves only a suite's current version: after a
            # stable update the one named above is gone, so take its
            # successor (named in the stamp and in the zip's SOURCES.txt).
            local served
            served=$(apt-cache "${apt_opts[@]}" showsrc openal-soft 2>/dev/null |
                awk '/^Version: / { print $2 }' | sort -V | tail -n 1)
            if [ -z "$served" ]; then
                echo "windows.sh: Debian $WIN_OPENAL_SUITE serves no openal-soft source" >&2
                return 1
            fi
            echo "windows.sh: Debian $WIN_OPENAL_SUITE now serves openal-soft $served" \
                "(not $WIN_OPENAL_VERSION); building that" >&2
            WIN_OPENAL_VERSION=$served
            want="openal-soft $WIN_OPENAL_VERSION ($WIN_OPENAL_SUITE); $(win_compiler_id); ${settings[*]}"
            if win_dep_current "$prefix" "$want"; then
                echo "OpenAL Soft for Windows: reusing $prefix"
                return 0
            fi
        fi
    fi
    src=$(win_fetch_source openal-soft "$WIN_OPENAL_VERSION" "${apt_opts[@]}")
    echo "Building OpenAL Soft for Windows"
    win_cmake_install "$src" "$WIN_DEPS/build-openal-soft" "$prefix" "${settings[@]}"
    win_keep_licence "$src" "$prefix"
    # Debian's copyright file names the LGPL; its text comes with the source.
    cp "$src/COPYING" "$prefix/share/licence/COPYING"
    echo "$want" >"$prefix/.built-from"
}

build_windows_deps() {
    build_windows_sdl2
    build_windows_sdl2_image
    build_windows_openal
}
