# Cross-compiling for Windows x86-64 with Debian's mingw-w64. The -posix
# compilers: their thread model gives std::thread and std::mutex (the
# default win32 model has no std::mutex). Used for the game and for the
# libraries it links (scripts/windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PEBBLE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PEBBLE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PEBBLE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PEBBLE_MINGW}-windres)
set(CMAKE_AR ${PEBBLE_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PEBBLE_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from the mingw-w64 tree and the prefixes named
# on the command line (CMAKE_PREFIX_PATH), never from the build machine's
# own; programs run during the build are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${PEBBLE_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
