# The portable Linux build (scripts/linux.sh sets it up, inside its Debian 11
# root): one folder a player unpacks anywhere, the game beside lib/ with the
# SDL2, SDL2_image and OpenAL Soft it was built against (scripts/libs/,
# under PEBBLE_LINUX_DEPS/<name>). The game finds them through its run path,
# $ORIGIN/lib, and needs nothing else but glibc: the C++ runtime is linked
# in. No installation or package: the folder is the package.

set(PEBBLE_LINUX_DEPS "" CACHE PATH "Folder holding sdl2/, sdl2-image/ and openal-soft/ built for the portable build")
foreach(file sdl2/lib/pkgconfig/sdl2.pc sdl2-image/lib/pkgconfig/SDL2_image.pc openal-soft/lib/pkgconfig/openal.pc)
  if(NOT EXISTS "${PEBBLE_LINUX_DEPS}/${file}")
    message(FATAL_ERROR "${PEBBLE_LINUX_DEPS}/${file} is missing: build the portable version with ./scripts/linux.sh")
  endif()
endforeach()

# Only the libraries built for it, never the system's.
set(ENV{PKG_CONFIG_LIBDIR}
  "${PEBBLE_LINUX_DEPS}/sdl2/lib/pkgconfig:${PEBBLE_LINUX_DEPS}/sdl2-image/lib/pkgconfig:${PEBBLE_LINUX_DEPS}/openal-soft/lib/pkgconfig")
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

add_link_options(-static-libstdc++ -static-libgcc)
# Built with the run path it ships with, and no other: CMake would add the
# folders of the libraries it linked.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "\$ORIGIN/lib")
set(CMAKE_INSTALL_RPATH_USE_LINK_PATH OFF)
