# pebble_source_date_epoch(<source folder> <variable>): the time stamp of
# everything packaged, by the one rule of scripts/source_date_epoch.sh
# (SOURCE_DATE_EPOCH, else the last commit's time, else the top entry of
# dist/debian/changelog).
function(pebble_source_date_epoch source_dir out_var)
  execute_process(COMMAND sh "${source_dir}/scripts/source_date_epoch.sh" "${source_dir}"
    OUTPUT_VARIABLE epoch RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "scripts/source_date_epoch.sh gave no time stamp")
  endif()
  set(${out_var} "${epoch}" PARENT_SCOPE)
endfunction()
