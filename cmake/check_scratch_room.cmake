# Compiles one room file as the house rules compile the rooms and puts it
# through the same symbol check; prints "house rules: refused: ..." when
# either step refuses it.
# cmake -DCXX= -DNM= -DOBJDUMP= -DFLAGS= -DINCLUDES= -DSOURCE= -DWORK= -P check_scratch_room.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${WORK}")
set(include_flags "")
foreach(dir ${INCLUDES})
  list(APPEND include_flags "-I${dir}")
endforeach()
execute_process(COMMAND "${CXX}" -std=c++20 -O2 ${FLAGS} ${include_flags} -c "${SOURCE}" -o "${WORK}/scratch.o"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(NOTICE "house rules: refused: ${SOURCE} does not compile as a room file:\n${errors}")
  message(FATAL_ERROR "house rules: the file breaks the house rules")
endif()
set(OBJECTS "${WORK}/scratch.o")
set(LINKED "${WORK}/linked.o")
include("${CMAKE_CURRENT_LIST_DIR}/check_room_symbols.cmake")
message(STATUS "house rules: ${SOURCE} passes")
