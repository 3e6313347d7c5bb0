# pebble_source_date_epoch(<source folder> <variable>): the time stamp of
# everything packaged. It is SOURCE_DATE_EPOCH where the environment sets it,
# else the time of the last commit, else (sources without git) the date of
# the top entry of dist/debian/changelog.
function(pebble_source_date_epoch source_dir out_var)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(${out_var} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch ERROR_QUIET RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(${out_var} "${epoch}" PARENT_SCOPE)
      return()
    endif()
  endif()
  file(STRINGS "${source_dir}/dist/debian/changelog" signature REGEX "^ -- .+  " LIMIT_COUNT 1)
  if(signature MATCHES "^ -- .+>  (.+)$")
    execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s
      OUTPUT_VARIABLE epoch RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(${out_var} "${epoch}" PARENT_SCOPE)
      return()
    endif()
  endif()
  message(FATAL_ERROR "No SOURCE_DATE_EPOCH: set it, or build from a git checkout or with dist/debian/changelog")
endfunction()
