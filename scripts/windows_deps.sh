# Sourced by windows.sh: the libraries the Windows build links, built with
# Debian's mingw-w64 from Debian's own source packages and kept in the cache
# of built libraries (scripts/cache.sh), so that later builds, from any clone
# on the machine, reuse them. Two entries: SDL2 with SDL2_image, and OpenAL
# Soft. $WIN_DEPS gets a link to each library's prefix (sdl2/, sdl2-image/,
# openal-soft/), where cmake/windows.cmake finds them; each prefix holds a
# stamp, .built-from, naming the source version, the compiler and the
# settings it was built with, which the zip's SOURCES.txt quotes.
#
# SDL2 and SDL2_image are static libraries, linked into the exe (zlib
# licence). OpenAL Soft is LGPL, so it is built as OpenAL32.dll, shipped
# beside the exe with its licence and where its source comes from.

# Debian's current release: bookworm's OpenAL Soft source (1.19.1) is no
# longer served by the archive, so the build takes its successor's.
export WIN_OPENAL_SUITE=trixie
export WIN_OPENAL_VERSION=1:1.24.2-1

export WIN_TOOLCHAIN_FILE="$PWD/cmake/windows-toolchain.cmake"

# The compiler and the settings common to every library, as the stamps name
# them: the compiler's package version says all that matters about it.
win_compiler_id() {
    echo "g++-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)" \
        "-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF"
}

# Configures, builds and installs one CMake project for Windows into prefix.
# Paths of the source and build trees are left out of what the compiler
# writes, so the binaries do not depend on where they were built.
win_cmake_install() {
    local src="$1" build="$2" prefix="$3"
    shift 3
    local map="-ffile-prefix-map=$src=. -ffile-prefix-map=$build=."
    cmake -S "$src" -B "$build" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN_FILE" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" "$@"
    cmake --build "$build" -j"$WIN_JOBS"
    cmake --install "$build"
}

# Unpacks the Debian source package name=version into the folder <into>
# (apt's own checks of the archive's signature and the files' hashes apply)
# and prints the folder it made. Extra arguments go to apt-get.
win_fetch_source() {
    local into="$1" name="$2" version="$3"
    shift 3
    local upstream=${version#*:}
    upstream=${upstream%-*}
    mkdir -p "$into"
    (cd "$into" && apt-get "$@" source --only-source "$name=$version" >&2)
    local dir="$into/$name-$upstream"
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

# SDL2's settings: static, without SDL2main (the game's main is an ordinary
# int main(void), which SDL2main's renaming does not fit).
win_sdl2_settings() {
    echo -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF \
        -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON -DSDL_VENDOR_INFO=Debian
}

# SDL2_image's settings: static, PNG only, through its built-in stb reader
# and writer.
win_sdl2_image_settings() {
    echo -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
        -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
        -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

# Builds SDL2 into <out>/sdl2 and SDL2_image, against it, into
# <out>/sdl2-image, from the source packages of the installed versions, with
# sources and build trees in <scratch>. Run by cached_build.
build_windows_sdl() {
    local out="$1" scratch="$2"
    local sdl_version image_version
    sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    image_version=$(dpkg-query -W -f='${Version}' libsdl2-image-dev)
    ensure_deb_src
    local src settings
    src=$(win_fetch_source "$scratch/src" libsdl2 "$sdl_version")
    read -r -a settings < <(win_sdl2_settings)
    echo "Building SDL2 for Windows"
    win_cmake_install "$src" "$scratch/build-sdl2" "$out/sdl2" "${settings[@]}"
    win_keep_licence "$src" "$out/sdl2"
    local sdl_stamp="libsdl2 $sdl_version; $(win_compiler_id); ${settings[*]}"
    echo "$sdl_stamp" >"$out/sdl2/.built-from"

    src=$(win_fetch_source "$scratch/src" libsdl2-image "$image_version")
    read -r -a settings < <(win_sdl2_image_settings)
    echo "Building SDL2_image for Windows"
    win_cmake_install "$src" "$scratch/build-sdl2-image" "$out/sdl2-image" \
        -DSDL2_DIR="$out/sdl2/lib/cmake/SDL2" -DCMAKE_PREFIX_PATH="$out/sdl2" "${settings[@]}"
    win_keep_licence "$src" "$out/sdl2-image"
    echo "libsdl2-image $image_version; against $sdl_stamp; ${settings[*]}" >"$out/sdl2-image/.built-from"
}

# OpenAL Soft's settings: OpenAL32.dll with the WASAPI, DirectSound and
# WinMM back ends (and its null and wave writers), linked so that it needs
# only Windows' own DLLs, without symbols and without a time stamp (strip
# would write one in).
win_openal_settings() {
    echo -DLIBTYPE=SHARED -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF \
        -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF \
        -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF -DALSOFT_UPDATE_BUILD_VERSION=OFF \
        -DALSOFT_EAX=OFF -DALSOFT_BACKEND_WASAPI=ON -DALSOFT_BACKEND_DSOUND=ON -DALSOFT_BACKEND_WINMM=ON \
        -DALSOFT_BACKEND_PIPEWIRE=OFF -DALSOFT_BACKEND_PULSEAUDIO=OFF -DALSOFT_BACKEND_JACK=OFF \
        -DALSOFT_BACKEND_SDL2=OFF -DALSOFT_BACKEND_SDL3=OFF -DALSOFT_BACKEND_PORTAUDIO=OFF \
        -DALSOFT_REQUIRE_WASAPI=ON -DALSOFT_REQUIRE_DSOUND=ON -DALSOFT_REQUIRE_WINMM=ON
}
WIN_OPENAL_LINK_FLAGS="-static -static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp"
export WIN_OPENAL_LINK_FLAGS

# Builds OpenAL Soft into <out>/openal-soft, with its source and build tree
# in <scratch>. The source comes from Debian's next release through an apt
# state of its own in <scratch>/apt: the system's package sources are not
# touched. The archive serves only a suite's current version: after a
# stable update the one named above is gone, and its successor is built
# (named in the stamp and in the zip's SOURCES.txt). Run by cached_build.
build_windows_openal() {
    local out="$1" scratch="$2"
    local apt="$scratch/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $WIN_OPENAL_SUITE main" \
        >"$apt/sources.list"
    local apt_opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    apt-get "${apt_opts[@]}" update
    local version="$WIN_OPENAL_VERSION"
    if ! apt-cache "${apt_opts[@]}" showsrc openal-soft 2>/dev/null | grep -qx "Version: $version"; then
        version=$(apt-cache "${apt_opts[@]}" showsrc openal-soft 2>/dev/null |
            awk '/^Version: / { print $2 }' | sort -V | tail -n 1)
        if [ -z "$version" ]; then
            echo "windows.sh: Debian $WIN_OPENAL_SUITE serves no openal-soft source" >&2
            return 1
        fi
        echo "windows.sh: Debian $WIN_OPENAL_SUITE now serves openal-soft $version" \
            "(not $WIN_OPENAL_VERSION); building that" >&2
    fi
    local src settings
    src=$(win_fetch_source "$scratch/src" openal-soft "$version" "${apt_opts[@]}")
    read -r -a settings < <(win_openal_settings)
    settings+=("-DCMAKE_SHARED_LINKER_FLAGS=$WIN_OPENAL_LINK_FLAGS")
    echo "Building OpenAL Soft for Windows"
    win_cmake_install "$src" "$scratch/build-openal-soft" "$out/openal-soft" "${settings[@]}"
    win_keep_licence "$src" "$out/openal-soft"
    # Debian's copyright file names the LGPL; its text comes with the source.
    cp "$src/COPYING" "$out/openal-soft/share/licence/COPYING"
    echo "openal-soft $version ($WIN_OPENAL_SUITE); $(win_compiler_id); ${settings[*]}" \
        >"$out/openal-soft/.built-from"
}

# Fills $WIN_DEPS with links to the three libraries' prefixes, from the
# cache when they were built before for the same sources, compiler, toolchain
# file and recipe. The recipe enters the key as bash reads it (its settings
# included), so a changed setting or step builds anew and a changed comment
# does not.
build_windows_deps() {
    local tools toolchain key
    tools="$(win_compiler_id); cmake $(dpkg-query -W -f='${Version}' cmake)"
    toolchain=$(sha256sum <"$WIN_TOOLCHAIN_FILE" | cut -d' ' -f1)
    local common
    common=$(declare -f win_cmake_install win_fetch_source win_keep_licence)

    key=$(
        echo "libsdl2 $(dpkg-query -W -f='${Version}' libsdl2-dev)," \
            "libsdl2-image $(dpkg-query -W -f='${Version}' libsdl2-image-dev)"
        echo "$tools; toolchain file $toolchain"
        echo "$common"
        declare -f build_windows_sdl win_sdl2_settings win_sdl2_image_settings
    )
    cached_build windows-sdl2 "$key" build_windows_sdl
    local sdl="$CACHED_DIR"

    # The version asked for, not the one served: an entry built from a
    # successor stays in use until the key changes otherwise.
    key=$(
        echo "openal-soft $WIN_OPENAL_VERSION or its successor in $WIN_OPENAL_SUITE"
        echo "$tools; toolchain file $toolchain; link $WIN_OPENAL_LINK_FLAGS"
        echo "$common"
        declare -f build_windows_openal win_openal_settings
    )
    cached_build windows-openal-soft "$key" build_windows_openal
    local openal="$CACHED_DIR"

    rm -rf "$WIN_DEPS"
    mkdir -p "$WIN_DEPS"
    ln -s "$sdl/sdl2" "$WIN_DEPS/sdl2"
    ln -s "$sdl/sdl2-image" "$WIN_DEPS/sdl2-image"
    ln -s "$openal/openal-soft" "$WIN_DEPS/openal-soft"
}
