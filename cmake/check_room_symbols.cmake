# Links the rooms' objects into one relocatable object (-nostdlib) and fails
# on any outside reference but the allowed ones, and on static constructors.
# cmake -DCXX= -DNM= -DOBJDUMP= -DOBJECTS=a.o|b.o -DLINKED=out.o -P check_room_symbols.cmake
cmake_minimum_required(VERSION 3.25)

# The findings go out as they are (a FATAL_ERROR's text is rewrapped to the
# width of the paths in it), then the script fails.
function(refuse text)
  message(NOTICE "house rules: refused: ${text}")
  message(FATAL_ERROR "house rules: the rooms break the house rules")
endfunction()
string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
set(allowed memcpy memset memcmp)
set(allowed_prefix "platform::")

file(REMOVE "${LINKED}")
execute_process(COMMAND "${CXX}" -nostdlib -r -o "${LINKED}.partial" ${OBJECTS}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  refuse("the rooms do not link on their own:\n${errors}")
endif()

execute_process(COMMAND "${NM}" -u -C "${LINKED}.partial" OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "house rules: ${NM} failed on ${LINKED}.partial")
endif()
string(REPLACE "\n" ";" lines "${undefined}")
set(refused "")
foreach(line ${lines})
  string(REGEX REPLACE "^ *U +" "" symbol "${line}")
  if(symbol STREQUAL "")
    continue()
  endif()
  string(FIND "${symbol}" "${allowed_prefix}" at)
  if(NOT symbol IN_LIST allowed AND NOT at EQUAL 0)
    string(APPEND refused "\n  ${symbol}")
  endif()
endforeach()

execute_process(COMMAND "${OBJDUMP}" -h "${LINKED}.partial" OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.(init_array|ctors)")
  string(APPEND refused "\n  a static constructor (.init_array or .ctors)")
endif()

if(NOT refused STREQUAL "")
  file(REMOVE "${LINKED}.partial")
  refuse("the rooms reach outside themselves and the platform door:${refused}")
endif()
file(RENAME "${LINKED}.partial" "${LINKED}")
