# The DOS program's link check (CTest, label dos; the rooms' symbols are
# checked by cmake/check_room_symbols.cmake):
#   CHECK=layout   ELF=x.elf BINARY=x.COM|x.EXE: no static constructors; the
#                  code, data, stacks and module in order without overlap; the
#                  stacks and code in the first 64 KiB, a .COM's image too; the
#                  back buffer that start-up lays out after the image; the file
#                  holds exactly the linked image (and a valid MZ header).
#   MODULE_BYTES=n (layout): the module the image carries.
#   SHIPPED=1 (layout): the shipped program, which has no test report.
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(FATAL_ERROR "DOS link check: ${message}")
endfunction()

function(symbols_of out file options)
  execute_process(COMMAND "${NM}" ${options} "${file}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${NM} failed on ${file}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(NOT CHECK STREQUAL "layout")
  fail("unknown CHECK ${CHECK}")
endif()

# Section sizes: no constructors to run.
execute_process(COMMAND "${READELF}" -S -W "${ELF}" OUTPUT_VARIABLE sections RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("${READELF} failed on ${ELF}")
endif()
string(REGEX MATCHALL "\\.(init_array|ctors|fini_array|dtors)[^\n]*" constructors "${sections}")
foreach(line ${constructors})
  string(REGEX MATCH "^[^ ]+ +[A-Z_]+ +[0-9a-f]+ [0-9a-f]+ ([0-9a-f]+)" _ "${line}")
  if(NOT CMAKE_MATCH_1 MATCHES "^0+$")
    fail("${ELF} has static constructors or destructors: ${line}")
  endif()
endforeach()

# The linker script's symbols.
symbols_of(text "${ELF}" "--defined-only")
foreach(name image_start text_end bss_start bss_end stack_bottom stack_top isr_stack_bottom isr_stack_top
        image_end module_image)
  if(NOT text MATCHES "([0-9a-f]+) [A-Za-z] ${name}\n")
    fail("${ELF} has no symbol ${name}")
  endif()
  math(EXPR ${name} "0x${CMAKE_MATCH_1}")
endforeach()

if(SHIPPED AND text MATCHES "put_line")
  fail("${ELF} is the shipped program but holds a test build's report")
endif()

set(order image_start text_end bss_start bss_end stack_bottom stack_top isr_stack_bottom isr_stack_top module_image
    image_end)
set(previous "")
foreach(name ${order})
  if(NOT previous STREQUAL "")
    if(${name} LESS ${${previous}})
      fail("${ELF}: ${name} (${${name}}) lies before ${previous} (${${previous}}): the parts overlap")
    endif()
  endif()
  set(previous ${name})
endforeach()
if(NOT image_start EQUAL 256)
  fail("${ELF}: the image starts at ${image_start}, not at offset 0100h")
endif()
math(EXPR stack_bytes "${stack_top} - ${stack_bottom}")
math(EXPR isr_stack_bytes "${isr_stack_top} - ${isr_stack_bottom}")
if(stack_bytes LESS 2048 OR isr_stack_bytes LESS 512)
  fail("${ELF}: stacks of ${stack_bytes} and ${isr_stack_bytes} bytes are below the measured use with its margin")
endif()
if(isr_stack_top GREATER 65520 OR text_end GREATER 65536)
  fail("${ELF}: the code or the stacks reach past the segment's first 64 KiB")
endif()

# The back buffer as start-up lays it out (driver/memory_layout.cpp with the
# door's figures: the image's bytes, no stack paragraphs after it, a gap).
math(EXPR image_bytes "${image_end} - ${image_start}")
math(EXPR back_buffer "(16 + (${image_bytes} + 15) / 16 + 1) * 16")
math(EXPR block_end "${back_buffer} + 0xFA1 * 16")
if(back_buffer LESS image_end)
  fail("${ELF}: the back buffer at ${back_buffer} overlaps the image, which ends at ${image_end}")
endif()
if(block_end GREATER 655360)
  fail("${ELF}: the program's block (${block_end} bytes) does not fit conventional memory")
endif()

# The file: a .COM is the image; an .EXE its 32-byte header and the image.
file(SIZE "${BINARY}" file_bytes)
file(READ "${BINARY}" header LIMIT 32 HEX)
if(BINARY MATCHES "\\.EXE$")
  math(EXPR expected "${image_bytes} + 32")
  if(NOT header MATCHES "^4d5a")
    fail("${BINARY} does not start with an MZ header")
  endif()
  # Little-endian words of the header.
  foreach(field last_page:2 pages:4 relocations:6 header_paragraphs:8 ss:14 sp:16 ip:20 cs:22)
    string(REPLACE ":" ";" field "${field}")
    list(GET field 0 name)
    list(GET field 1 at)
    math(EXPR hex_at "${at} * 2")
    string(SUBSTRING "${header}" ${hex_at} 4 word)
    string(SUBSTRING "${word}" 0 2 low)
    string(SUBSTRING "${word}" 2 2 high)
    math(EXPR mz_${name} "0x${high}${low}")
  endforeach()
  if(mz_last_page EQUAL 0)
    math(EXPR mz_bytes "${mz_pages} * 512")
  else()
    math(EXPR mz_bytes "(${mz_pages} - 1) * 512 + ${mz_last_page}")
  endif()
  if(NOT mz_bytes EQUAL file_bytes OR NOT mz_relocations EQUAL 0 OR NOT mz_header_paragraphs EQUAL 2
     OR NOT mz_cs EQUAL 0xFFF0 OR NOT mz_ip EQUAL 0x100 OR NOT mz_ss EQUAL 0xFFF0 OR NOT mz_sp EQUAL stack_top)
    fail("${BINARY}: MZ header ${header} does not describe the image (${mz_bytes} of ${file_bytes} bytes)")
  endif()
else()
  set(expected ${image_bytes})
  if(image_end GREATER 65520)
    fail("${BINARY}: a .COM's image must end inside its segment, this one ends at ${image_end}")
  endif()
endif()
if(NOT file_bytes EQUAL expected)
  fail("${BINARY} is ${file_bytes} bytes, the linked image ${expected}")
endif()
# The module's size word as the file holds it (ModuleImage.image_size).
math(EXPR size_at "${module_image} + 2 - ${image_start} + ${expected} - ${image_bytes}")
file(READ "${BINARY}" size_word OFFSET ${size_at} LIMIT 2 HEX)
string(SUBSTRING "${size_word}" 0 2 low)
string(SUBSTRING "${size_word}" 2 2 high)
math(EXPR module_bytes "0x${high}${low}")
if(DEFINED MODULE_BYTES AND NOT module_bytes EQUAL MODULE_BYTES)
  fail("${BINARY} carries a module of ${module_bytes} bytes, not ${MODULE_BYTES}")
endif()
math(EXPR module_end "${module_image} + 4 + ${module_bytes}")
if(module_end GREATER image_end)
  fail("${ELF}: the module reaches past the image's end")
endif()
math(EXPR code_bytes "${text_end} - ${image_start}")
message(STATUS "${BINARY}: ${file_bytes} bytes; image ${image_bytes} (code ${code_bytes}, module ${module_bytes}); "
               "stacks ${stack_bytes} and ${isr_stack_bytes}; back buffer at prefix + ${back_buffer}")
