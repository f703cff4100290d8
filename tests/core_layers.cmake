# Fails when a file of one of core's lower folders includes a header from a
# folder it may not lean on. The lower folders are the building blocks the
# net model and the analyses stand on; if one of them reached up, the model
# could no longer be understood (or tested) from the bottom up.
#
# Each entry: folder, then the folders its files may include besides its own.
cmake_policy(VERSION 3.25)
set(layers
  "text"
  "host|text"
  "graphics|text"
  "xml|text|host"
  "formula|text")
set(offenders "")
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" allowed "${layer}")
  list(POP_FRONT allowed folder)
  file(GLOB_RECURSE sources "${CORE_DIR}/${folder}/*.h" "${CORE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([A-Za-z_]+)/.*$" "\\1" target "${line}")
      if(NOT target STREQUAL folder AND NOT target IN_LIST allowed)
        file(RELATIVE_PATH shown "${CORE_DIR}" "${source}")
        list(APPEND offenders "${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" report)
  message(FATAL_ERROR "Core folders include from the layers above them:\n${report}")
endif()
message(STATUS "core's lower folders include only the layers below them")
