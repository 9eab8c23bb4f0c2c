# dos_boot_image(<target> PROGRAM <file> IMAGE <file.img> [DEPENDS <targets or files>...])
# Makes a bootable 1.44 MB floppy image that runs the DOS program <file>
# (.COM or MZ .EXE) on the tiny DOS of disk.asm: `qemu-system-i386 -fda <file.img>`.
# <target> builds it (part of `all`).
find_program(NASM_EXECUTABLE nasm REQUIRED)
set(DOS_BOOT_DISK_SOURCE ${CMAKE_CURRENT_LIST_DIR}/disk.asm)

function(dos_boot_image target)
  cmake_parse_arguments(BOOT "" "PROGRAM;IMAGE" "DEPENDS" ${ARGN})
  if(NOT BOOT_PROGRAM OR NOT BOOT_IMAGE)
    message(FATAL_ERROR "dos_boot_image(${target}): PROGRAM and IMAGE are required")
  endif()
  # The name the program has in its environment block, in 8.3 capitals.
  get_filename_component(name ${BOOT_PROGRAM} NAME)
  string(TOUPPER ${name} name)
  add_custom_command(OUTPUT ${BOOT_IMAGE}
    COMMAND ${NASM_EXECUTABLE} -f bin "-DPROGRAM=\"${BOOT_PROGRAM}\"" "-DPROGRAM_NAME=\"${name}\""
            -o ${BOOT_IMAGE} ${DOS_BOOT_DISK_SOURCE}
    DEPENDS ${DOS_BOOT_DISK_SOURCE} ${BOOT_PROGRAM} ${BOOT_DEPENDS}
    COMMENT "Boot disk ${BOOT_IMAGE}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${BOOT_IMAGE})
endfunction()
