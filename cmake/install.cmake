# What `cmake --install` lays out under its prefix: a tree that works from
# any prefix and keeps working when moved as a whole.
#
#   bin/pebbleheart                      the launcher (dist/pebbleheart.in)
#   lib/pebbleheart/pebbleheart          the game itself
#   share/pebbleheart/gfx/, sfx/         the game's pictures, fonts and sounds
#   share/applications/org.example.pebbleheart.desktop
#   share/metainfo/org.example.pebbleheart.metainfo.xml
#   share/icons/hicolor/<n>x<n>/apps/pebbleheart.png
#   share/man/man6/pebbleheart.6.gz
#   share/doc/pebbleheart/copyright, changelog.gz
#
# The game reads gfx/ and sfx/ from its working directory; the launcher
# finds share/pebbleheart/ from its own location and starts the game there.
# Tests, benchmarks and the asset generator are not installed.
#
# Components: `game` is everything but the launcher, `launcher` is
# bin/pebbleheart. The Debian package takes `game` and `debian_launcher`
# instead, the same launcher in games/ (Debian puts the commands of games in
# /usr/games); a plain `cmake --install` never installs that one.
include(GNUInstallDirs)

set(PEBBLE_INSTALL_GAMEDIR "lib/pebbleheart" CACHE STRING
  "Folder under the prefix for the game's executable, which is started through the launcher")
set(PEBBLE_INSTALL_DATAROOT "${CMAKE_INSTALL_DATADIR}/pebbleheart" CACHE STRING
  "Folder under the prefix that holds the game's gfx/ and sfx/")
set(PEBBLE_INSTALL_GAMESBINDIR "games" CACHE STRING
  "Folder under the prefix for the launcher in the Debian package")

# The launcher finds the other folders relative to its own, so every folder
# must lie under the prefix, and its name must be safe to write into a shell
# script between single quotes.
foreach(dir CMAKE_INSTALL_BINDIR PEBBLE_INSTALL_GAMESBINDIR PEBBLE_INSTALL_GAMEDIR PEBBLE_INSTALL_DATAROOT
            CMAKE_INSTALL_DATADIR CMAKE_INSTALL_MANDIR CMAKE_INSTALL_DOCDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} is ${${dir}}: the installation is relocatable, so it must be relative to the prefix")
  endif()
  if(NOT "${${dir}}" MATCHES "^[A-Za-z0-9._+/-]+$")
    message(FATAL_ERROR "${dir} is '${${dir}}': use only letters, digits and . _ + - / in installation folders")
  endif()
endforeach()

# One launcher for each folder it may lie in, told the way from there.
function(pebble_launcher bindir out)
  file(RELATIVE_PATH PEBBLE_LAUNCHER_GAME "/${bindir}" "/${PEBBLE_INSTALL_GAMEDIR}/pebbleheart")
  file(RELATIVE_PATH PEBBLE_LAUNCHER_DATA "/${bindir}" "/${PEBBLE_INSTALL_DATAROOT}")
  if(PEBBLE_LAUNCHER_DATA STREQUAL "")
    set(PEBBLE_LAUNCHER_DATA ".")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/dist/pebbleheart.in ${out} @ONLY)
endfunction()
pebble_launcher(${CMAKE_INSTALL_BINDIR} ${PROJECT_BINARY_DIR}/dist/bin/pebbleheart)
pebble_launcher(${PEBBLE_INSTALL_GAMESBINDIR} ${PROJECT_BINARY_DIR}/dist/games/pebbleheart)

# Installed folders get the usual permissions whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS pebbleheart RUNTIME DESTINATION ${PEBBLE_INSTALL_GAMEDIR} COMPONENT game)
install(PROGRAMS ${PROJECT_BINARY_DIR}/dist/bin/pebbleheart DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT launcher)
install(PROGRAMS ${PROJECT_BINARY_DIR}/dist/games/pebbleheart DESTINATION ${PEBBLE_INSTALL_GAMESBINDIR}
  COMPONENT debian_launcher EXCLUDE_FROM_ALL)
# Whatever gfx/ and sfx/ hold is what the game reads.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/gfx ${PROJECT_SOURCE_DIR}/sfx DESTINATION ${PEBBLE_INSTALL_DATAROOT}
  COMPONENT game)
# The menu entry and the AppStream metainfo (what software centres list)
# carry the game's AppStream id in their names, as AppStream asks. The id
# is the reverse of the one domain the project names, that of its
# maintainer's address in dist/debian/changelog.
set(PEBBLE_APP_ID org.example.pebbleheart)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${PEBBLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
# Its releases are those of the changelog (cmake/metainfo.cmake).
set(PEBBLE_METAINFO ${PROJECT_BINARY_DIR}/dist/${PEBBLE_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${PEBBLE_METAINFO}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/dist/${PEBBLE_APP_ID}.metainfo.xml.in
          -DCHANGELOG=${PROJECT_SOURCE_DIR}/dist/debian/changelog -DOUT=${PEBBLE_METAINFO}
          -P ${PROJECT_SOURCE_DIR}/cmake/metainfo.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/${PEBBLE_APP_ID}.metainfo.xml.in ${PROJECT_SOURCE_DIR}/dist/debian/changelog
          ${PROJECT_SOURCE_DIR}/cmake/metainfo.cmake
  COMMENT "Writing the AppStream metainfo"
  VERBATIM)
add_custom_target(pebble_metainfo ALL DEPENDS ${PEBBLE_METAINFO})
install(FILES ${PEBBLE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
# The icons are committed in the icon theme's own layout.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/dist/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)

# The manual page and the changelog are installed compressed, as Debian
# expects them.
set(PEBBLE_DIST_OUT ${PROJECT_BINARY_DIR}/dist)
foreach(doc pebbleheart.6 debian/changelog)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${PEBBLE_DIST_OUT}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/dist/${doc} -DOUT=${PEBBLE_DIST_OUT}/${name}.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/dist/${doc} ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    COMMENT "Compressing dist/${doc}"
    VERBATIM)
endforeach()
add_custom_target(pebble_dist_docs ALL DEPENDS ${PEBBLE_DIST_OUT}/pebbleheart.6.gz ${PEBBLE_DIST_OUT}/changelog.gz)

install(FILES ${PEBBLE_DIST_OUT}/pebbleheart.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/copyright ${PEBBLE_DIST_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
