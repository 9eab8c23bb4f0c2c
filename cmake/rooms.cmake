# The system's rooms: the one list that every build takes (the native and the
# browser build's libraries, the house rules' check, the DOS program, the
# tests), and the flags that every build compiles them with.
#
# data/ holds the scene's tables and the carried module (data/module.cmake);
# the others hold the program's code. Each room's own CMakeLists.txt names
# the libraries it links.
set(DEMO_SYSTEM_ROOMS driver module card player scene data)

# Freestanding: no exceptions and no RTTI (and, by review and by the house
# rules' link check, no heap, iostreams or threads), so that the same sources
# build as a real-mode DOS program. -fbuiltin after -ffreestanding (which
# implies -fno-builtin) keeps the compiler's own small copies and fills:
# without it every four-byte std::memcpy of the frame buffer and the
# rasterizer is a call.
set(DEMO_FREESTANDING_FLAGS -ffreestanding -fbuiltin -fno-exceptions -fno-rtti)

# Every .cpp file of the system's rooms (OUT), whatever files they hold today.
function(demo_system_sources out)
  set(sources)
  foreach(room ${DEMO_SYSTEM_ROOMS})
    file(GLOB room_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${room}/*.cpp")
    list(APPEND sources ${room_sources})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

add_library(demo_system_options INTERFACE)
target_compile_options(demo_system_options INTERFACE ${DEMO_FREESTANDING_FLAGS})

# A room's library: every .cpp of its folder in one static library, but for
# the files that a record of its own library holds (EXCEPT). The system's
# rooms are FREESTANDING; the flags stay private to them. Their libraries
# and the records' are listed in the global property DEMO_SYSTEM_LIBRARIES
# (the DOS program links their objects).
function(demo_room name)
  cmake_parse_arguments(ROOM "FREESTANDING" "" "DEPENDS;EXCEPT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file ${ROOM_EXCEPT})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(demo_${name} STATIC ${sources})
  if(ROOM_FREESTANDING)
    target_link_libraries(demo_${name} PRIVATE demo_system_options)
    set_property(GLOBAL APPEND PROPERTY DEMO_SYSTEM_LIBRARIES demo_${name})
  endif()
  target_link_libraries(demo_${name} PUBLIC ${ROOM_DEPENDS})
endfunction()

# A record that rooms share (one global and its type), or a room's constant
# tables: depending on nothing.
function(demo_record name)
  add_library(demo_${name} STATIC ${ARGN})
  target_link_libraries(demo_${name} PRIVATE demo_system_options)
  set_property(GLOBAL APPEND PROPERTY DEMO_SYSTEM_LIBRARIES demo_${name})
endfunction()
