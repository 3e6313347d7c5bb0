# What the build reads from the top entry of dist/debian/changelog, so that
# every package of the game (the Debian package, the Windows exe's version
# information) names the same version and maintainer:
#   PEBBLE_VERSION                 "1.0.0"
#   PEBBLE_CHANGELOG_MAINTAINER    "Name <address>"
# and from dist/debian/copyright, the copyright of the game's own files:
#   PEBBLE_COPYRIGHT               "2026 the Pebbleheart developers"
file(STRINGS ${PROJECT_SOURCE_DIR}/dist/debian/changelog PEBBLE_CHANGELOG)
list(GET PEBBLE_CHANGELOG 0 PEBBLE_CHANGELOG_TOP)
if(NOT PEBBLE_CHANGELOG_TOP MATCHES "^pebbleheart \\(([0-9][A-Za-z0-9.+~]*)\\) ")
  message(FATAL_ERROR "dist/debian/changelog must start with 'pebbleheart (<version>) ...', not '${PEBBLE_CHANGELOG_TOP}'")
endif()
set(PEBBLE_VERSION ${CMAKE_MATCH_1})
set(PEBBLE_CHANGELOG_MAINTAINER "")
foreach(line IN LISTS PEBBLE_CHANGELOG)
  if(line MATCHES "^ -- (.+ <[^<>]+@[^<>]+>)  ")
    set(PEBBLE_CHANGELOG_MAINTAINER "${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
if(PEBBLE_CHANGELOG_MAINTAINER STREQUAL "")
  message(FATAL_ERROR "dist/debian/changelog: the top entry has no ' -- Name <address>  date' line")
endif()

file(STRINGS ${PROJECT_SOURCE_DIR}/dist/debian/copyright PEBBLE_COPYRIGHT REGEX "^Copyright: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "" PEBBLE_COPYRIGHT "${PEBBLE_COPYRIGHT}")
