# Writes the ModuleImage definition from the module file's bytes, grown to
# GROW_TO bytes if given (grow_module.cmake).
# cmake -DINPUT=<module file> -DOUTPUT=<.cpp> -DEXPECTED_BYTES=<n> [-DGROW_TO=<n>] -P module_image.cmake
file(READ "${INPUT}" hex HEX)
if(DEFINED GROW_TO)
  include("${CMAKE_CURRENT_LIST_DIR}/grow_module.cmake")
  grow_module_hex(hex "${INPUT}" ${GROW_TO})
endif()
string(LENGTH "${hex}" hex_digits)
math(EXPR bytes "${hex_digits} / 2")
if(NOT bytes EQUAL EXPECTED_BYTES)
  message(FATAL_ERROR "${INPUT} is ${bytes} bytes now, not the ${EXPECTED_BYTES} it had at configure time: run cmake again.")
endif()

string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
# Sixteen bytes a line (CMake's regular expressions have no {n}).
string(REPEAT "0x..," 16 line_of_bytes)
string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " body "${body}")

get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
"// Generated from ${name} by data/embed/module_image.cmake; do not edit.
#include \"module/module_image.h\"

ModuleImage module_image = {0, ${bytes}, {{
    ${body}
}}};
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
