# Shared by the tests that run the Windows build under Wine. Sourced, not
# run.

# Wine's settings for the prefix (Wine's C: drive and registry) in folder
# $1: 64-bit, quiet, and without the .NET and Internet Explorer installers
# Wine would otherwise offer when a prefix is made.
#
# Wine hands the environment on to Windows programs: the SDL and OpenAL Soft
# settings test.sh makes for the Linux builds (offscreen video, the null
# sound back end) are dropped, so the Windows build runs as a player's does.
use_wine_prefix() {
    unset SDL_VIDEODRIVER SDL_AUDIODRIVER SDL_RENDER_DRIVER ALSOFT_DRIVERS
    export WINEPREFIX=$1
    export WINEARCH=win64
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

# Ends every Wine process of the prefix and its server, so that the next
# test starts one of its own on its own X display.
end_wine() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
}
