# Sourced by the scripts that build the game for a target with libraries of
# its own (web.sh, windows.sh, linux.sh): the cache of built libraries, the
# recipes of the libraries and what they share.
. scripts/cache.sh
. scripts/libs/sources.sh
. scripts/libs/targets.sh
. scripts/libs/root.sh
. scripts/libs/sdl2.sh
. scripts/libs/sdl2_image.sh
. scripts/libs/openal_soft.sh
