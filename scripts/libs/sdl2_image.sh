# The recipe of SDL2_image, for every target (scripts/libs/targets.sh):
# built from Debian's source package of the installed libsdl2-image-dev,
# against SDL2 of scripts/libs/sdl2.sh. zlib licence. PNG only, through its
# built-in stb reader and writer, on every target (nothing else to link or
# ship); static on the web and Windows, libSDL2_image-2.0.so.0 on Linux.

sdl2_image_version() {
    dpkg-query -W -f='${Version}' libsdl2-image-dev
}

sdl2_image_settings() {
    echo -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
        -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
        -DSDL2IMAGE_XV=OFF
}

# Where SDL2 is (its cache entry): given to CMake but not named in the
# stamp, which the zip and the tar.gz quote and which must not depend on
# where the cache lies.
sdl2_image_against_sdl2() {
    echo -DSDL2_DIR="$(lib_prefix sdl2)/lib/cmake/SDL2" -DCMAKE_PREFIX_PATH="$(lib_prefix sdl2)"
    # emscripten's toolchain finds packages only under its root path.
    if [ "$LIB_TARGET" = web ]; then
        echo -DCMAKE_FIND_ROOT_PATH="$(lib_prefix sdl2)"
    fi
}

# build_sdl2_image <out> <scratch>: run by cached_build.
build_sdl2_image() {
    local out="$1" scratch="$2"
    ensure_deb_src
    local src settings against
    src=$(fetch_source "$scratch/src" libsdl2-image "$(sdl2_image_version)")
    read -r -a settings <<<"$(sdl2_image_settings)"
    read -r -a against <<<"$(sdl2_image_against_sdl2 | tr "\n" " ")"
    echo "Building SDL2_image for $LIB_TARGET"
    lib_cmake_install sdl2-image "$out" "$scratch" "$src" "$scratch/build" "${against[@]}" "${settings[@]}"
    keep_licence "$src" "$out"
    echo "libsdl2-image $(sdl2_image_version); against libsdl2 $(sdl2_version); $(lib_stamp); ${settings[*]}" \
        >"$out/.built-from"
}

# Builds SDL2_image for $LIB_TARGET (after SDL2), or finds it in the cache.
sdl2_image_lib() {
    build_lib sdl2-image scripts/libs/sdl2_image.sh build_sdl2_image sdl2 "libsdl2-image $(sdl2_image_version)"
}
