# The Debian package: `cpack -G DEB` in the build folder writes
# pebbleheart_<version>_<arch>.deb with the installation of install.cmake
# under /usr. Its version and maintainer come from the top entry of
# dist/debian/changelog, so the package and its changelog always agree.
# dpkg-shlibdeps (Debian's dpkg-dev) works out the runtime dependencies from
# the linked libraries.

include(${PROJECT_SOURCE_DIR}/cmake/changelog.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pebbleheart)
set(CPACK_PACKAGE_VERSION ${PEBBLE_VERSION})
set(CPACK_PACKAGE_VENDOR "the Pebbleheart developers")
set(CPACK_PACKAGE_CONTACT "${PEBBLE_CHANGELOG_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down island game of harvesting and moai carving")
# Lines of the long description stay under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "VX-417 - Pebbleheart is a small single-player tile game in a desktop"
  "window. You walk over an island of 256 by 256 cells and harvest eight"
  "kinds of resources - granite, polish, tar, wood, crystal, berries, copper"
  "and rubies - before recurring quakes destroy them. At your house you carve"
  "a stone statue, a moai, in one of eight styles, and carry it across the"
  "island to the house of your love. She is pleased only by the style she"
  "secretly prefers; the ancestors standing on the island hint at it when you"
  "walk into them. Her verdict ends the game, and the next one begins."
  ""
  "The game draws crisp pixel art at 60 frames a second, with sound, and"
  "runs on SDL2, SDL2_image and OpenAL Soft.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Shipped binaries carry no symbols; the build tree keeps its debug build.
set(CPACK_STRIP_FILES ON)

# One package of the game and the launcher in /usr/games (see install.cmake).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL game debian_launcher)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The archives' time stamps are SOURCE_DATE_EPOCH (cmake/source_date_epoch.cmake),
# worked out each time cpack runs, so a new commit counts without
# configuring again; with the compilers' prefix maps (CMakeLists.txt) two
# builds of the same sources give the same package.
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack_project_config.cmake.in
  ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

include(CPack)
