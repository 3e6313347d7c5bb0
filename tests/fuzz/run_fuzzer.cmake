# Runs one fuzzer for ctest, in one of two ways:
# - with WORK and SECONDS: copies the seed corpus SEEDS into the working
#   corpus WORK (in the build tree) and fuzzes it for SECONDS seconds;
# - with REPLAY (folders separated by |): runs the fuzzer once over every file
#   in them (README files aside), as libFuzzer does with file arguments.
# Crash inputs go to ARTIFACTS. A crash, hang, leak or sanitizer report fails.
file(MAKE_DIRECTORY ${ARTIFACTS})
set(common -timeout=10 -rss_limit_mb=2048 -artifact_prefix=${ARTIFACTS}/)
if(DEFINED REPLAY)
  string(REPLACE "|" ";" folders "${REPLAY}")
  set(inputs)
  foreach(folder ${folders})
    file(GLOB found LIST_DIRECTORIES false ${folder}/*)
    foreach(f ${found})
      get_filename_component(name ${f} NAME)
      if(NOT name MATCHES "^README")
        list(APPEND inputs ${f})
      endif()
    endforeach()
  endforeach()
  list(LENGTH inputs n)
  if(n EQUAL 0)
    message(FATAL_ERROR "nothing to replay in ${REPLAY}")
  endif()
  message(STATUS "replaying ${n} inputs")
  execute_process(COMMAND ${FUZZER} ${common} ${inputs} RESULT_VARIABLE rc)
else()
  file(MAKE_DIRECTORY ${WORK})
  file(GLOB seeds LIST_DIRECTORIES false ${SEEDS}/*)
  file(COPY ${seeds} DESTINATION ${WORK})
  execute_process(COMMAND ${FUZZER} ${common} -max_total_time=${SECONDS} -print_final_stats=1 ${WORK}
    RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${rc}); crash inputs are in ${ARTIFACTS}")
endif()
