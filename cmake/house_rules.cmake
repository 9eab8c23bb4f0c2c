# House rules that check themselves: the system's rooms compile against
# nothing but each other and platform/, freestanding, and link into one
# object whose only outside references are the C library's memcpy, memset
# and memcmp and the platform door. A room file that reaches into pc/ or
# host/, allocates, throws, or needs a static constructor fails the build.
option(DEMO_HOUSE_RULES "Check at build time that the system's rooms stay freestanding" ON)
if(DEMO_HOUSE_RULES AND CMAKE_CXX_FLAGS MATCHES "-fsanitize|--coverage|-pg")
  # Instrumented code calls its runtime from every function.
  message(STATUS "House rules check off: CMAKE_CXX_FLAGS instrument the code")
  set(DEMO_HOUSE_RULES OFF)
endif()
if(NOT DEMO_HOUSE_RULES)
  return()
endif()

set(house_rules_dir "${CMAKE_BINARY_DIR}/house_rules")
# An include folder that holds the rooms and the door (platform.h) and
# nothing else: not even the door's implementations.
# (Its links are made afresh: a link of an earlier layout is removed as a
# link, never followed.)
set(house_rules_include "${house_rules_dir}/rooms_include")
foreach(dir ${DEMO_SYSTEM_ROOMS} platform)
  if(IS_SYMLINK "${house_rules_include}/${dir}")
    file(REMOVE "${house_rules_include}/${dir}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${house_rules_include}/platform")
foreach(dir ${DEMO_SYSTEM_ROOMS})
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${dir}" "${house_rules_include}/${dir}" SYMBOLIC)
endforeach()
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/platform/platform.h" "${house_rules_include}/platform/platform.h" SYMBOLIC)
# The carried module's generated size header and image source, as data/ made them.
get_target_property(module_generated_include demo_module_image INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(module_image_sources demo_module_image SOURCES)
set(house_rules_include_dirs "${house_rules_include}" ${module_generated_include})
set(house_rules_flags ${DEMO_FREESTANDING_FLAGS})

demo_system_sources(house_rules_sources)
list(APPEND house_rules_sources ${module_image_sources})

add_library(house_rules_rooms OBJECT ${house_rules_sources})
set_target_properties(house_rules_rooms PROPERTIES INCLUDE_DIRECTORIES "${house_rules_include_dirs}")
target_compile_options(house_rules_rooms PRIVATE ${house_rules_flags})
add_dependencies(house_rules_rooms demo_module_image)  # its source is generated there

set(house_rules_check "${PROJECT_SOURCE_DIR}/cmake/check_room_symbols.cmake")
set(house_rules_tools -DCXX=${CMAKE_CXX_COMPILER} -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP})
# Runs at every build (a link and a symbol listing, a fraction of a second).
add_custom_target(house_rules ALL
  COMMAND "${CMAKE_COMMAND}" ${house_rules_tools} "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:house_rules_rooms>,|>"
          "-DLINKED=${house_rules_dir}/rooms.o" -P "${house_rules_check}"
  COMMENT "Checking that the system's rooms stay freestanding"
  VERBATIM)
add_dependencies(house_rules house_rules_rooms)
