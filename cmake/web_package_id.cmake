# cmake -DJS=<program.js> -DDATA=<program.data> -P web_package_id.cmake
#
# emscripten's file packager gives the .data a random UUID, written into the
# .js ("package_uuid", the key its loader would cache the data under), so
# every link made a different .js. It becomes a UUID made from the .data's
# SHA-256: the same files give the same .js.
file(READ "${JS}" js)
file(SHA256 "${DATA}" hash)
string(SUBSTRING "${hash}" 0 8 a)
string(SUBSTRING "${hash}" 8 4 b)
string(SUBSTRING "${hash}" 12 4 c)
string(SUBSTRING "${hash}" 16 4 d)
string(SUBSTRING "${hash}" 20 12 e)
set(id "${a}-${b}-${c}-${d}-${e}")
string(REGEX MATCHALL "\"package_uuid\":\"[0-9a-f-]+\"" found "${js}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${JS}: expected one package_uuid from the file packager, found ${count}")
endif()
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${id}\"" js "${js}")
file(WRITE "${JS}" "${js}")
