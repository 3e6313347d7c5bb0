# Finds an installed raylib 3.5 for -DPEBBLE_USE_RAYLIB=ON and defines the
# interface target pebble_raylib, which the game links instead of our
# platform layer. CMAKE_PREFIX_PATH names the prefix if it is not a usual
# place; the first of these found is used:
#   1. find_package(raylib): lib/cmake/raylib/raylib-config.cmake and its
#      imported target raylib;
#   2. pkg-config module raylib: lib/pkgconfig/raylib.pc.
# (-DCMAKE_DISABLE_FIND_PACKAGE_raylib=ON skips the first.)
#
# raylib's static library, which its own install makes by default, also
# needs OpenGL, X11, pthread, dl and m, and neither file lists them all (its
# .pc keeps X11 for static links, and its config file makes the target a
# shared one unless raylib_USE_STATIC_LIBS is set). So whichever way it was
# found, a library file that is a static archive brings those along.

add_library(pebble_raylib INTERFACE)
set(_pebble_raylib_file "")
set(_pebble_raylib_version "")

find_package(raylib QUIET)
if(TARGET raylib)
  target_link_libraries(pebble_raylib INTERFACE raylib)
  set(_pebble_raylib_how "find_package(raylib), ${raylib_DIR}")
  set(_pebble_raylib_version "${raylib_VERSION}")
  # The file behind the imported target, for any configuration it names.
  get_target_property(_pebble_raylib_file raylib IMPORTED_LOCATION)
  if(NOT _pebble_raylib_file)
    get_target_property(_pebble_raylib_configs raylib IMPORTED_CONFIGURATIONS)
    foreach(_config IN LISTS _pebble_raylib_configs)
      get_target_property(_pebble_raylib_file raylib IMPORTED_LOCATION_${_config})
      if(_pebble_raylib_file)
        break()
      endif()
    endforeach()
  endif()
  get_target_property(_pebble_raylib_type raylib TYPE)
  if(_pebble_raylib_type STREQUAL "STATIC_LIBRARY")
    set(_pebble_raylib_static ON)
  endif()
else()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(RAYLIB_PC QUIET raylib)
  endif()
  if(NOT RAYLIB_PC_FOUND)
    message(FATAL_ERROR
      "PEBBLE_USE_RAYLIB: no raylib found. Set CMAKE_PREFIX_PATH to the prefix that holds "
      "include/raylib.h, lib/libraylib.a (or a shared libraylib) and lib/pkgconfig/raylib.pc "
      "or lib/cmake/raylib/raylib-config.cmake.")
  endif()
  set(_pebble_raylib_how "pkg-config, ${RAYLIB_PC_PREFIX}")
  set(_pebble_raylib_version "${RAYLIB_PC_VERSION}")
  # The file -lraylib names: the .pc's own folders first, a shared library
  # before a static one, as the linker would choose.
  find_library(PEBBLE_RAYLIB_LIBRARY raylib HINTS ${RAYLIB_PC_LIBRARY_DIRS})
  if(NOT PEBBLE_RAYLIB_LIBRARY)
    message(FATAL_ERROR "PEBBLE_USE_RAYLIB: raylib.pc found, but no libraylib in ${RAYLIB_PC_LIBRARY_DIRS}")
  endif()
  set(_pebble_raylib_file "${PEBBLE_RAYLIB_LIBRARY}")
  # A static library takes what the .pc names for static links (its private
  # requirements too); a shared one brings its own.
  if(_pebble_raylib_file MATCHES "\\${CMAKE_STATIC_LIBRARY_SUFFIX}$")
    set(_pebble_raylib_libs ${RAYLIB_PC_STATIC_LIBRARIES})
    set(_pebble_raylib_dirs ${RAYLIB_PC_STATIC_LIBRARY_DIRS})
    set(_pebble_raylib_flags ${RAYLIB_PC_STATIC_LDFLAGS_OTHER})
  else()
    set(_pebble_raylib_libs ${RAYLIB_PC_LIBRARIES})
    set(_pebble_raylib_dirs ${RAYLIB_PC_LIBRARY_DIRS})
    set(_pebble_raylib_flags ${RAYLIB_PC_LDFLAGS_OTHER})
  endif()
  list(REMOVE_ITEM _pebble_raylib_libs raylib)
  target_include_directories(pebble_raylib SYSTEM INTERFACE ${RAYLIB_PC_INCLUDE_DIRS})
  target_compile_options(pebble_raylib INTERFACE ${RAYLIB_PC_CFLAGS_OTHER})
  target_link_directories(pebble_raylib INTERFACE ${_pebble_raylib_dirs})
  target_link_libraries(pebble_raylib INTERFACE "${_pebble_raylib_file}" ${_pebble_raylib_libs}
    ${_pebble_raylib_flags})
endif()

if(_pebble_raylib_file MATCHES "\\${CMAKE_STATIC_LIBRARY_SUFFIX}$")
  set(_pebble_raylib_static ON)
endif()
if(_pebble_raylib_static)
  find_package(OpenGL REQUIRED)
  find_package(X11 REQUIRED)
  find_package(Threads REQUIRED)
  target_link_libraries(pebble_raylib INTERFACE OpenGL::GL X11::X11 Threads::Threads ${CMAKE_DL_LIBS} m)
  set(_pebble_raylib_kind "static")
else()
  set(_pebble_raylib_kind "shared")
endif()

message(STATUS "raylib ${_pebble_raylib_version}: ${_pebble_raylib_kind} ${_pebble_raylib_file}, "
  "found through ${_pebble_raylib_how}")
if(NOT _pebble_raylib_version MATCHES "^3\\.5(\\.|$)")
  message(WARNING "The game is written for the raylib 3.5 interface; this raylib says it is "
    "version \"${_pebble_raylib_version}\".")
endif()
