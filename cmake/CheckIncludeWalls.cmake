# Fails when a source file includes a header by a path that climbs out of the
# file's own folder ("../main_screen/X.h" from src/app). Such a path is found
# next to the including file before any include root is searched, so it walks
# straight through the layer walls the include roots build.
#
# Usage: cmake -DROOT=<source dir> [-DFOLDERS="src;tests;bench;tools"] -P CheckIncludeWalls.cmake

if(NOT ROOT)
  message(FATAL_ERROR "CheckIncludeWalls: ROOT is not set")
endif()
if(NOT FOLDERS)
  set(FOLDERS src tests bench tools)
endif()

# Whether a path ever climbs above where it starts ("a/../../b" does).
function(path_leaves_start path out)
  string(REPLACE "\\" "/" path "${path}")
  string(REPLACE "/" ";" segments "${path}")
  set(depth 0)
  set(leaves FALSE)
  foreach(segment IN LISTS segments)
    if(segment STREQUAL "..")
      math(EXPR depth "${depth} - 1")
      if(depth LESS 0)
        set(leaves TRUE)
        break()
      endif()
    elseif(NOT segment STREQUAL "." AND NOT segment STREQUAL "")
      math(EXPR depth "${depth} + 1")
    endif()
  endforeach()
  set(${out} ${leaves} PARENT_SCOPE)
endfunction()

set(globs)
foreach(folder IN LISTS FOLDERS)
  foreach(ext h hpp cpp cc)
    list(APPEND globs "${ROOT}/${folder}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false ${globs})

set(breaches 0)
foreach(file IN LISTS files)
  # Only lines that name ".." somewhere in an include are worth a closer look.
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[\"<]([^\">]*)[\">]" _ "${line}")
    set(included "${CMAKE_MATCH_1}")
    path_leaves_start("${included}" leaves)
    if(leaves)
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      message(SEND_ERROR "${shown}: '${line}' climbs out of its folder; "
                         "include the header by its layer's name (\"layer/Header.h\") instead")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "${breaches} include(s) climb out of their folder")
endif()
