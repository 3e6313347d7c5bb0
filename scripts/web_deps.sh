# Sourced by web.sh: SDL2 and SDL2_image built for WebAssembly from Debian's
# own source packages. The result is installed under $WEB_DEPS/prefix and kept
# there, so later builds reuse it; a stamp file names the source versions it
# was built from.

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
# built-in stb reader) into $WEB_DEPS/prefix, unless the stamp says that this
# exact pair of source versions is already there.
build_web_deps() {
    local sdl_version image_version
    sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    image_version=$(dpkg-query -W -f='${Version}' libsdl2-image-dev)
    local stamp="$WEB_DEPS/prefix/.built-from"
    local want="libsdl2 $sdl_version, libsdl2-image $image_version, emscripten $(dpkg-query -W -f='${Version}' emscripten)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        echo "SDL2 and SDL2_image for the web: reusing $WEB_DEPS/prefix ($want)"
        return 0
    fi
    ensure_deb_src
    rm -rf "$WEB_DEPS/src" "$WEB_DEPS/prefix" "$WEB_DEPS/build-sdl2" "$WEB_DEPS/build-sdl2-image"
    mkdir -p "$WEB_DEPS/src"
    # The versions of the installed desktop packages, so both builds use the
    # same SDL.
    (cd "$WEB_DEPS/src" && apt-get source --only-source "libsdl2=$sdl_version" "libsdl2-image=$image_version")
    local sdl_src image_src
    sdl_src=$(find "$WEB_DEPS/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-[0-9]*' | head -n 1)
    image_src=$(find "$WEB_DEPS/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-image-[0-9]*' | head -n 1)
    if [ -z "$sdl_src" ] || [ -z "$image_src" ]; then
        echo "web.sh: apt-get source gave no SDL2 or SDL2_image source tree in $WEB_DEPS/src" >&2
        return 1
    fi
    local prefix="$WEB_DEPS/prefix"
    echo "Building SDL2 for the web (configuring takes a few minutes)"
    web_cmake_install "$sdl_src" "$WEB_DEPS/build-sdl2" "$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
        -DSDL_CCACHE=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON
    echo "Building SDL2_image for the web"
    web_cmake_install "$image_src" "$WEB_DEPS/build-sdl2-image" "$prefix" \
        -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
        -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
        -DSDL2IMAGE_XV=OFF
    echo "$want" >"$stamp"
}
