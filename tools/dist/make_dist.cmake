# make dist: the two release archives, the same bytes on every run from the
# same commit (every file's time the commit's, the files in sorted order, no
# owners), and SHA256SUMS beside them.
#
#   cmake -DDOS_DIR=<make dos's build> -DWEB_DIR=<make web's build> -DOUT=<folder> -P make_dist.cmake
#
# <OUT>/gf1torus-VERSION-dos.zip: GF1TORUS.COM, its boot disk GF1TORUS.IMG,
# README.TXT, FILE_ID.DIZ, DOSBOX.CONF and LICENSE.TXT, flat, text files in
# the DOS manner (CR LF). <OUT>/gf1torus-VERSION-web.zip: the page's folder
# as gf1torus-VERSION-web/ with the licence.
cmake_minimum_required(VERSION 3.25)
foreach(input DOS_DIR WEB_DIR OUT)
  if(NOT ${input})
    message(FATAL_ERROR "make_dist.cmake: -D${input}=... is required")
  endif()
endforeach()
set(source_dir "${CMAKE_CURRENT_LIST_DIR}/../..")
cmake_path(NORMAL_PATH source_dir)
if(NOT EXISTS "${DOS_DIR}/dist_inputs.cmake")
  message(FATAL_ERROR "make_dist.cmake: ${DOS_DIR} is no DOS build (make dos)")
endif()
include("${DOS_DIR}/dist_inputs.cmake")  # DIST_VERSION, DIST_PROGRAM, DIST_IMAGE
if(NOT DIST_PROGRAM MATCHES "\\.COM$")
  message(FATAL_ERROR "make_dist.cmake: the release ships GF1TORUS.COM, this build made ${DIST_PROGRAM}")
endif()
set(site "${WEB_DIR}/site")
if(NOT EXISTS "${site}/index.html" OR NOT EXISTS "${site}/demo.wasm")
  message(FATAL_ERROR "make_dist.cmake: ${WEB_DIR} holds no page (make web)")
endif()

# DOSBox's cycles for about 70 frames a second with core=normal: measured
# with scripts/dos-fps (69.9 at 14,500; 67.6 at 14,000, 72.2 at 15,000).
set(DIST_DOSBOX_CYCLES 14500)

# Every file's time: the commit's, or a fixed one outside a checkout
# (seconds since 1970, UTC).
set(epoch 1767225600)  # 2026-01-01 00:00:00 UTC
find_program(GIT git)
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${source_dir}" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_failed ERROR_QUIET)
  if(NOT git_failed AND commit_epoch MATCHES "^[0-9]+$")
    set(epoch "${commit_epoch}")
  endif()
endif()
# Debian's zip: -X leaves out the owner and the extra time stamps (which
# would carry each file's access and change times), -D the folder entries;
# its DOS times are local, so it runs in UTC.
find_program(ZIP zip)
find_program(TOUCH touch)
if(NOT ZIP OR NOT TOUCH)
  message(FATAL_ERROR "make_dist.cmake: needs zip and touch (apt-get install zip)")
endif()

set(staging "${OUT}/.staging")
file(REMOVE_RECURSE "${staging}")
set(dos_name "gf1torus-${DIST_VERSION}-dos")
set(web_name "gf1torus-${DIST_VERSION}-web")
set(dos_folder "${staging}/dos")
set(web_folder "${staging}/web/${web_name}")
file(MAKE_DIRECTORY "${dos_folder}" "${web_folder}")

# A text file for DOS: @DIST_...@ filled in, lines ending in CR LF.
function(dos_text from to)
  file(READ "${from}" text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${to}" "${text}")
endfunction()

file(COPY_FILE "${DIST_PROGRAM}" "${dos_folder}/GF1TORUS.COM")
file(COPY_FILE "${DIST_IMAGE}" "${dos_folder}/GF1TORUS.IMG")
foreach(file README.TXT FILE_ID.DIZ DOSBOX.CONF)
  dos_text("${CMAKE_CURRENT_LIST_DIR}/${file}" "${dos_folder}/${file}")
endforeach()
dos_text("${source_dir}/LICENSE" "${dos_folder}/LICENSE.TXT")

file(GLOB site_files RELATIVE "${site}" "${site}/*")
foreach(file ${site_files})
  if(NOT IS_DIRECTORY "${site}/${file}")
    file(COPY_FILE "${site}/${file}" "${web_folder}/${file}")
  endif()
endforeach()
file(COPY_FILE "${source_dir}/LICENSE" "${web_folder}/LICENSE")

# zip(<archive> <folder>): every file under <folder>, sorted, with the
# commit's time and the same permissions.
function(zip archive folder)
  file(GLOB_RECURSE files RELATIVE "${folder}" "${folder}/*")
  list(SORT files)
  foreach(file ${files})
    file(CHMOD "${folder}/${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  string(REPLACE ";" "\n" list "${files}")
  file(WRITE "${staging}/files.txt" "${list}\n")
  file(REMOVE "${archive}")
  execute_process(COMMAND "${TOUCH}" -d "@${epoch}" ${files} WORKING_DIRECTORY "${folder}" RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC "${ZIP}" -X -D -q -9 "${archive}" -@
                    INPUT_FILE "${staging}/files.txt" WORKING_DIRECTORY "${folder}" RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "make_dist.cmake: could not write ${archive}")
  endif()
endfunction()

file(MAKE_DIRECTORY "${OUT}")
zip("${OUT}/${dos_name}.zip" "${dos_folder}")
zip("${OUT}/${web_name}.zip" "${staging}/web")
file(REMOVE_RECURSE "${staging}")

set(sums "")
foreach(name ${dos_name}.zip ${web_name}.zip)
  file(SHA256 "${OUT}/${name}" sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE "${OUT}/SHA256SUMS" "${sums}")
message(STATUS "make dist: ${OUT}/${dos_name}.zip, ${OUT}/${web_name}.zip, ${OUT}/SHA256SUMS (files dated ${epoch} seconds after 1970, UTC)")
