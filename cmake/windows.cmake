# The Windows build (x86-64, cross-compiled with Debian's mingw-w64 through
# cmake/windows-toolchain.cmake; scripts/windows.sh sets it up). SDL2 and
# SDL2_image are static libraries linked into the exe; OpenAL Soft is
# OpenAL32.dll, shipped beside it. All three were built by
# scripts/windows_deps.sh under PEBBLE_WINDOWS_DEPS. They are offered under
# the target names the rest of the build links, so the platform layer's
# build stays the same as on Linux.

set(PEBBLE_WINDOWS_DEPS "" CACHE PATH "Folder holding sdl2/, sdl2-image/ and openal-soft/ built for Windows")
foreach(file sdl2/lib/libSDL2.a sdl2-image/lib/libSDL2_image.a openal-soft/include/AL/al.h openal-soft/bin/OpenAL32.dll)
  if(NOT EXISTS "${PEBBLE_WINDOWS_DEPS}/${file}")
    message(FATAL_ERROR "${PEBBLE_WINDOWS_DEPS}/${file} is missing: build the Windows version with ./scripts/windows.sh")
  endif()
endforeach()

# SDL2's own package names the Windows libraries it needs. It is used
# without SDL2main, whose renaming of main does not fit int main(void).
find_package(SDL2 CONFIG REQUIRED PATHS "${PEBBLE_WINDOWS_DEPS}/sdl2" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)

# A static SDL2_image writes no pkg-config file, and its CMake package asks
# for a libpng it does not use (PNG goes through its built-in stb reader):
# the library file is linked directly.
add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2_IMAGE INTERFACE "${PEBBLE_WINDOWS_DEPS}/sdl2-image/include/SDL2")
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE "${PEBBLE_WINDOWS_DEPS}/sdl2-image/lib/libSDL2_image.a"
  PkgConfig::SDL2)

# OpenAL32.dll is not imported: the layer loads it itself from the exe's
# folder (src/platform/openal.h), so Windows never refuses to start the exe
# without it, and the game says what is missing (PEBBLE_PROGRAM_FILES, the
# files the game checks for beside the exe) or, for a DLL it cannot use,
# runs silent. Only OpenAL Soft's headers are used here.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_include_directories(PkgConfig::OPENAL INTERFACE "${PEBBLE_WINDOWS_DEPS}/openal-soft/include")
add_compile_definitions(PEBBLE_PROGRAM_FILES="OpenAL32.dll")

# As the Linux build's RelWithDebInfo, without the debug information the
# shipped exe would drop anyway.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# <cmath>'s M_PI and the other constants, which glibc offers g++ as well
# (mingw-w64's headers only on request in strict C++17).
add_compile_definitions(_USE_MATH_DEFINES)

# The build's own folders are left out of what the compiler writes, and the
# linker writes no time stamp, so the same sources give the same exe.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
# The C and C++ runtimes and the thread library go into each program, so it
# needs only Windows' own DLLs (and OpenAL32.dll beside it).
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)

# The exe's resources (dist/windows/pebbleheart.rc.in): its icon, made from
# the asset generator's icons (scripts/make_ico.py), its version
# information, with the version of dist/debian/changelog, and its manifest.
enable_language(RC)
include(${PROJECT_SOURCE_DIR}/cmake/changelog.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Every size up to 256 pixels, the largest a Windows icon holds (the larger
# ones are the web page's).
file(GLOB PEBBLE_ICON_ALL_PNGS ${PROJECT_SOURCE_DIR}/dist/icons/hicolor/*/apps/pebbleheart.png)
set(PEBBLE_ICON_PNGS)
foreach(png ${PEBBLE_ICON_ALL_PNGS})
  string(REGEX MATCH "/([0-9]+)x[0-9]+/apps/" _ "${png}")
  if(CMAKE_MATCH_1 LESS_EQUAL 256)
    list(APPEND PEBBLE_ICON_PNGS ${png})
  endif()
endforeach()
set(PEBBLE_WINDOWS_ICON ${PROJECT_BINARY_DIR}/windows/pebbleheart.ico)
add_custom_command(OUTPUT ${PEBBLE_WINDOWS_ICON}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make_ico.py ${PEBBLE_WINDOWS_ICON} ${PEBBLE_ICON_PNGS}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make_ico.py ${PEBBLE_ICON_PNGS}
  COMMENT "Packing the icons into pebbleheart.ico"
  VERBATIM)
set(PEBBLE_WINDOWS_MANIFEST ${PROJECT_SOURCE_DIR}/dist/windows/pebbleheart.manifest)
# Windows' version numbers are four numbers: "1.2.3" is 1,2,3,0.
string(REGEX MATCHALL "[0-9]+" PEBBLE_VERSION_NUMBERS "${PEBBLE_VERSION}")
list(APPEND PEBBLE_VERSION_NUMBERS 0 0 0 0)
list(SUBLIST PEBBLE_VERSION_NUMBERS 0 4 PEBBLE_VERSION_NUMBERS)
string(JOIN "," PEBBLE_VERSION_COMMAS ${PEBBLE_VERSION_NUMBERS})
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/pebbleheart.rc.in ${PROJECT_BINARY_DIR}/windows/pebbleheart.rc @ONLY)
set_source_files_properties(${PROJECT_BINARY_DIR}/windows/pebbleheart.rc PROPERTIES
  OBJECT_DEPENDS "${PEBBLE_WINDOWS_ICON};${PEBBLE_WINDOWS_MANIFEST}")

# Makes target a program a player starts: a window program (no console
# window opens beside the game; standard output and error still reach a
# file or pipe they are sent to), stripped of its symbols, with the exe's
# resources.
function(pebble_windows_program target)
  target_link_options(${target} PRIVATE -mwindows -s)
  target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/windows/pebbleheart.rc)
endfunction()
