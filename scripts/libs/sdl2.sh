# The recipe of SDL2, for every target (scripts/libs/targets.sh): built from
# Debian's source package of the installed libsdl2-dev, so that every build
# of the game runs on the same SDL. zlib licence.
#
#   web       static, without threads (the web build has one thread)
#   windows   static, linked into the exe
#   linux     libSDL2-2.0.so.0, which loads what it talks to (X11, Wayland,
#             EGL and OpenGL, ALSA, PulseAudio, JACK, udev, D-Bus) at run time
#             by their sonames, so the player's own system libraries are the
#             ones used and none of them is shipped
#
# Everywhere without SDL2main (the game's main is an ordinary int main(void),
# which SDL2main's renaming does not fit) and without its tests.

sdl2_version() {
    dpkg-query -W -f='${Version}' libsdl2-dev
}

sdl2_settings() {
    echo -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
        -DSDL2_DISABLE_UNINSTALL=ON -DSDL_VENDOR_INFO=Debian
    case "$LIB_TARGET" in
    web) echo -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF ;;
    windows) echo -DSDL_SHARED=OFF -DSDL_STATIC=ON ;;
    # The *_SHARED switches are SDL's own defaults; spelled out, and X11 and
    # the sound servers required, so a root without their headers fails here
    # rather than giving a game without a window or sound.
    linux)
        echo -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_RPATH=OFF \
            -DSDL_X11=ON -DSDL_X11_SHARED=ON -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON \
            -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON \
            -DSDL_JACK_SHARED=ON -DSDL_KMSDRM_SHARED=ON -DSDL_PIPEWIRE_SHARED=ON
        ;;
    esac
}

# build_sdl2 <out> <scratch>: run by cached_build.
build_sdl2() {
    local out="$1" scratch="$2"
    ensure_deb_src
    local src settings
    src=$(fetch_source "$scratch/src" libsdl2 "$(sdl2_version)")
    read -r -a settings <<<"$(sdl2_settings | tr "\n" " ")"
    echo "Building SDL2 for $LIB_TARGET"
    lib_cmake_install sdl2 "$out" "$scratch" "$src" "$scratch/build" "${settings[@]}"
    # What SDL found to load at run time (linux), for the log.
    if [ "$LIB_TARGET" = linux ]; then
        grep -E '^-- dynamic lib' "$scratch/build/CMakeFiles/CMakeOutput.log" 2>/dev/null || true
    fi
    keep_licence "$src" "$out"
    echo "libsdl2 $(sdl2_version); $(lib_stamp); ${settings[*]}" >"$out/.built-from"
}

# Builds SDL2 for $LIB_TARGET, or finds it in the cache.
sdl2_lib() {
    build_lib sdl2 scripts/libs/sdl2.sh build_sdl2 "" "libsdl2 $(sdl2_version)"
}
