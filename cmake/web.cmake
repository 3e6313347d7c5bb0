# The WebAssembly build (emscripten; scripts/web.sh sets it up). SDL2 and
# SDL2_image are static libraries built for wasm from Debian's own sources
# (scripts/libs/) under PEBBLE_WEB_DEPS/sdl2 and sdl2-image; sound is
# emscripten's OpenAL over
# WebAudio. They are offered under the target names the rest of the build
# links, so the platform layer's build stays the same as on the desktop.

set(PEBBLE_WEB_DEPS "" CACHE PATH "Folder holding sdl2/ and sdl2-image/ built for the web")
foreach(file sdl2/lib/libSDL2.a sdl2-image/lib/libSDL2_image.a)
  if(NOT EXISTS "${PEBBLE_WEB_DEPS}/${file}")
    message(FATAL_ERROR "${PEBBLE_WEB_DEPS}/${file} is missing: build the web version with ./scripts/web.sh")
  endif()
endforeach()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${PEBBLE_WEB_DEPS}/sdl2/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${PEBBLE_WEB_DEPS}/sdl2/lib/libSDL2.a")

add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2_IMAGE INTERFACE "${PEBBLE_WEB_DEPS}/sdl2-image/include/SDL2")
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE "${PEBBLE_WEB_DEPS}/sdl2-image/lib/libSDL2_image.a"
  PkgConfig::SDL2)

add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE "-lopenal")

# WebAssembly's SIMD and bulk memory operations, which every current
# browser runs. The canvas's pixel loops are written with SSE2's
# intrinsics, which emscripten turns into SIMD, so the web draws with the
# same loops as the desktop; and a memcpy of more than a few hundred bytes
# (every row the canvas stores, the frame it presents) stays in
# WebAssembly instead of calling out to JavaScript.
add_compile_options(-msimd128 -msse2 -mbulk-memory)
add_link_options(-mbulk-memory)
# With bulk memory the linker keeps thread-local storage as such, which a
# build without threads cannot have; stb_image's failure reason is the one
# thread-local, and the web has the one thread.
add_compile_definitions(STBI_NO_THREAD_LOCALS)

# Makes target a web program: <target>.js with its .wasm beside it and the
# game's files packed into <target>.data, all in out_dir. The page is ours
# (dist/web/index.html): emscripten's own page template is not used.
#
# ASYNCIFY lets the game's own loops run unchanged: EndDrawing yields to the
# browser once a frame (emscripten_sleep), and only the direct calls leading
# there need the transform (ASYNCIFY_IGNORE_INDIRECT keeps the .wasm small).
# EXIT_RUNTIME makes exit(0) on Escape run the exit handlers, as on the
# desktop, and then tell the page. Memory grows past 128 MiB if it must (the
# island picture alone is 64 MiB on the software canvas).
function(pebble_web_program target out_dir)
  set_target_properties(${target} PROPERTIES
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${out_dir}")
  target_link_options(${target} PRIVATE
    "SHELL:-s ASYNCIFY=1"
    "SHELL:-s ASYNCIFY_IGNORE_INDIRECT=1"
    "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
    "SHELL:-s EXIT_RUNTIME=1"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=134217728"
    "SHELL:-s MAXIMUM_MEMORY=1073741824"
    "SHELL:-s ENVIRONMENT=web"
    "SHELL:-s USE_SDL=0"
    "SHELL:-s MIN_WEBGL_VERSION=1"
    "SHELL:-s MAX_WEBGL_VERSION=2")
  # The game's files go into the .data one by one, in sorted order: the file
  # packager takes a folder's files in the order the file system lists them,
  # which differs between two checkouts. Relinked when they change.
  file(GLOB packed CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/gfx/* ${PROJECT_SOURCE_DIR}/sfx/*)
  foreach(file IN LISTS packed)
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${file}@/${name}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed})
  # The packager's random id of the .data becomes one made from its bytes.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DJS=$<TARGET_FILE:${target}>
            -DDATA=$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.data
            -P ${PROJECT_SOURCE_DIR}/cmake/web_package_id.cmake
    VERBATIM)
endfunction()
