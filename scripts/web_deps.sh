# Sourced by web.sh: SDL2 and SDL2_image built for WebAssembly from Debian's
# own source packages, kept in the cache of built libraries (scripts/cache.sh)
# so that later builds, from any clone on the machine, reuse them.

# Configures, builds and installs one CMake project with emscripten's
# toolchain. emcmake is not used: it adds a node flag that current node
# versions reject, so the toolchain file and node are named here.
web_cmake_install() {
    local src="$1" build="$2" prefix="$3"
    shift 3
    cmake -S "$src" -B "$build" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_ROOT/cmake/Modules/Platform/Emscripten.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$build" -j"$WEB_JOBS"
    cmake --install "$build"
}

# Builds SDL2 (static, single-threaded) and SDL2_image (PNG only, through its
# built-in stb reader) from the source packages of the installed versions
# into the prefix <out>, with their sources and build trees in <scratch>.
# Run by cached_build: the variables it reads are exported.
build_web_sdl() {
    local prefix="$1" scratch="$2"
    ensure_deb_src
    mkdir -p "$scratch/src"
    # The versions of the installed desktop packages, so both builds use the
    # same SDL.
    (cd "$scratch/src" && apt-get source --only-source "libsdl2=$WEB_SDL_VERSION" "libsdl2-image=$WEB_IMAGE_VERSION")
    local sdl_src image_src
    sdl_src=$(find "$scratch/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-[0-9]*' | head -n 1)
    image_src=$(find "$scratch/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-image-[0-9]*' | head -n 1)
    if [ -z "$sdl_src" ] || [ -z "$image_src" ]; then
        echo "web.sh: apt-get source gave no SDL2 or SDL2_image source tree in $scratch/src" >&2
        return 1
    fi
    # The folder they are built in is a fresh one each time: mapped away, so
    # the libraries (and the game's .wasm, which keeps a few of SDL's source
    # file names) are the same from every build.
    export CFLAGS="-ffile-prefix-map=$scratch=."
    echo "Building SDL2 for the web (configuring takes a few minutes)"
    web_cmake_install "$sdl_src" "$scratch/build-sdl2" "$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
        -DSDL_CCACHE=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON
    echo "Building SDL2_image for the web"
    web_cmake_install "$image_src" "$scratch/build-sdl2-image" "$prefix" \
        -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
        -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
        -DSDL2IMAGE_XV=OFF
}

# Sets WEB_DEPS_PREFIX to a prefix holding SDL2 and SDL2_image for the web,
# from the cache (scripts/cache.sh) when they were built before for the same
# source versions, toolchain and settings.
build_web_deps() {
    WEB_SDL_VERSION=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    WEB_IMAGE_VERSION=$(dpkg-query -W -f='${Version}' libsdl2-image-dev)
    export WEB_SDL_VERSION WEB_IMAGE_VERSION
    # The recipe itself is part of the key (its build settings included): its
    # text as bash reads it, so a changed setting or step builds anew and a
    # changed comment does not.
    local key
    key=$(
        echo "libsdl2 $WEB_SDL_VERSION, libsdl2-image $WEB_IMAGE_VERSION"
        echo "emscripten $(dpkg-query -W -f='${Version}' emscripten), cmake $(dpkg-query -W -f='${Version}' cmake), node $(node --version)"
        declare -f build_web_sdl web_cmake_install
    )
    cached_build web-sdl2 "$key" build_web_sdl
    WEB_DEPS_PREFIX="$CACHED_DIR"
}
