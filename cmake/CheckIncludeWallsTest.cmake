# Proves the include-wall check refuses a path that climbs out of its folder
# and lets every other include through. Runs the check on a small tree it
# writes into WORK_DIR.
#
# Usage: cmake -DCHECK=<CheckIncludeWalls.cmake> -DWORK_DIR=<scratch dir> -P CheckIncludeWallsTest.cmake

function(write_tree root bad_line)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/src/app/Fine.cpp"
       "#include \"app/Fine.h\"\n#include <QString>\n#include \"sub/../Fine.h\"\n"
       "// #include \"../main_screen/Commented.h\" is text in a comment\n")
  file(WRITE "${root}/src/app/Fine.h" "#pragma once\n")
  if(bad_line)
    file(WRITE "${root}/src/app/Bad.cpp" "#include \"app/Fine.h\"\n${bad_line}\n")
  endif()
endfunction()

function(run_check root result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DFOLDERS=src -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

set(root "${WORK_DIR}/include_walls")

write_tree("${root}" "")
run_check("${root}" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a clean tree was refused:\n${output}")
endif()

# Each row: a line that must be refused.
set(refused
  "#include \"../main_screen/RemoteCodes.h\""
  "  #  include \"../../src/main_screen/RemoteCodes.h\""
  "#include \"sub/../../live/TQLiveSession.h\""
  "#include <../main_screen/main_screen/RemoteCodes.h>")
foreach(line IN LISTS refused)
  write_tree("${root}" "${line}")
  run_check("${root}" result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "the check let through: ${line}")
  endif()
  if(NOT output MATCHES "src/app/Bad.cpp")
    message(FATAL_ERROR "the refusal does not name the file:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${root}")
