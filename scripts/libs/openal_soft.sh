# The recipe of OpenAL Soft, for the Windows and the portable Linux build
# (scripts/libs/targets.sh; the web build uses emscripten's own OpenAL). GNU
# LGPL, so it is a library of its own that a player may replace:
# OpenAL32.dll beside the exe, lib/libopenal.so.1 in the Linux folder.
#
# Its source is Debian's next release's: the archive no longer serves
# Debian 12's (1.19.1; nor Debian 11's, the same version). It is fetched
# through an apt state of its own (the system's package sources untouched).
# The archive serves only a suite's current version: after a stable update
# the one named here is gone, and its successor is built (named in the
# stamp and in SOURCES.txt).
export OPENAL_SUITE=trixie
export OPENAL_VERSION=1:1.24.2-1

openal_settings() {
    echo -DLIBTYPE=SHARED -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF \
        -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF \
        -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF -DALSOFT_UPDATE_BUILD_VERSION=OFF \
        -DALSOFT_EAX=OFF -DALSOFT_BACKEND_SDL2=OFF -DALSOFT_BACKEND_SDL3=OFF -DALSOFT_BACKEND_PORTAUDIO=OFF
    case "$LIB_TARGET" in
    # WASAPI, DirectSound and WinMM (and the null and wave writers), linked
    # so that it needs only Windows' own DLLs, without symbols and without a
    # time stamp (strip would write one in).
    windows)
        echo -DALSOFT_BACKEND_WASAPI=ON -DALSOFT_BACKEND_DSOUND=ON -DALSOFT_BACKEND_WINMM=ON \
            -DALSOFT_BACKEND_PIPEWIRE=OFF -DALSOFT_BACKEND_PULSEAUDIO=OFF -DALSOFT_BACKEND_JACK=OFF \
            -DALSOFT_REQUIRE_WASAPI=ON -DALSOFT_REQUIRE_DSOUND=ON -DALSOFT_REQUIRE_WINMM=ON \
            "-DCMAKE_SHARED_LINKER_FLAGS=-static|-static-libgcc|-static-libstdc++|-s|-Wl,--no-insert-timestamp"
        ;;
    # PulseAudio (and PipeWire through its PulseAudio server), ALSA, OSS and
    # JACK, each loaded at run time from the player's system; the C++
    # runtime linked in and hidden, so the library needs nothing but glibc.
    # (Debian 11's PipeWire is older than OpenAL Soft's PipeWire back end
    # asks for.)
    linux)
        echo -DALSOFT_BACKEND_PULSEAUDIO=ON -DALSOFT_BACKEND_ALSA=ON -DALSOFT_BACKEND_OSS=ON \
            -DALSOFT_BACKEND_JACK=ON -DALSOFT_BACKEND_PIPEWIRE=OFF -DALSOFT_DLOPEN=ON \
            -DALSOFT_REQUIRE_PULSEAUDIO=ON -DALSOFT_REQUIRE_ALSA=ON \
            "-DCMAKE_SHARED_LINKER_FLAGS=-static-libstdc++|-static-libgcc|-Wl,--exclude-libs,ALL"
        ;;
    esac
}

# OpenAL Soft 1.24 asks CMake for the C standard 17, which CMake knows from
# 3.21 on; Debian 11's is 3.18. OpenAL Soft's library is C++ only (its C
# files are the examples, not built), so there the request becomes C11 and
# the library is the same. The one change to the source, named in the stamp.
openal_cmake_compat() {
    local src="$1"
    grep -qx '    C_STANDARD 17)' "$src/CMakeLists.txt" || {
        echo "openal_soft.sh: $src/CMakeLists.txt no longer asks for C_STANDARD 17 as expected" >&2
        return 1
    }
    sed -i 's/^    C_STANDARD 17)$/    C_STANDARD 11)/' "$src/CMakeLists.txt"
    echo "CMakeLists.txt: C_STANDARD 17 read as 11 for CMake 3.18"
}

# build_openal_soft <out> <scratch>: run by cached_build.
build_openal_soft() {
    local out="$1" scratch="$2"
    suite_apt "$scratch/apt" "$OPENAL_SUITE"
    local version
    version=$(served_source_version openal-soft "$OPENAL_VERSION" "${SUITE_APT[@]}")
    if [ -z "$version" ]; then
        echo "openal_soft.sh: Debian $OPENAL_SUITE serves no openal-soft source" >&2
        return 1
    fi
    if [ "$version" != "$OPENAL_VERSION" ]; then
        echo "openal_soft.sh: Debian $OPENAL_SUITE now serves openal-soft $version" \
            "(not $OPENAL_VERSION); building that" >&2
    fi
    local src settings changed=""
    src=$(fetch_source "$scratch/src" openal-soft "$version" "${SUITE_APT[@]}")
    if [ "$LIB_TARGET" = linux ]; then
        changed="; $(openal_cmake_compat "$src")"
    fi
    read -r -a settings <<<"$(openal_settings | tr '\n' ' ')"
    # The link flags are one argument, their words apart by | in the list.
    settings=("${settings[@]//|/ }")
    echo "Building OpenAL Soft for $LIB_TARGET"
    lib_cmake_install openal-soft "$out" "$scratch" "$src" "$scratch/build" "${settings[@]}"
    keep_licence "$src" "$out"
    # Debian's copyright file names the LGPL; its text comes with the source.
    cp "$src/COPYING" "$out/share/licence/COPYING"
    echo "openal-soft $version ($OPENAL_SUITE)$changed; $(lib_stamp); ${settings[*]}" >"$out/.built-from"
}

# Builds OpenAL Soft for $LIB_TARGET, or finds it in the cache. The key names
# the version asked for, not the one served: an entry built from a
# successor stays in use until the key changes otherwise.
openal_soft_lib() {
    build_lib openal-soft scripts/libs/openal_soft.sh build_openal_soft "" \
        "openal-soft $OPENAL_VERSION or its successor in $OPENAL_SUITE"
}
