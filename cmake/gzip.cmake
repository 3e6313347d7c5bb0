# cmake -DIN=<file> -DOUT=<file.gz> -P gzip.cmake: compresses a file the way
# Debian wants shipped text compressed (gzip -9n: the best compression, and
# no file name or time in the header, so the bytes depend on the text alone).
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nc INPUT_FILE ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip could not compress ${IN}: ${status}")
endif()
