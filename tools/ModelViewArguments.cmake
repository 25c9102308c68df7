# Runs model-view with bad arguments and a damaged model file: a bad argument
# is one line on standard error with exit status 2; a block the engine refuses
# is its line and exit status 3, and the program ends without a fault report.
# Arguments: VIEW, OUT (a folder for the files).
set(work ${OUT}/model-view-arguments)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/disc ${work}/flash ${work}/folder.rpm)
file(WRITE ${work}/empty.rpm "")
string(REPEAT "damaged model block " 64 damaged)
file(WRITE ${work}/damaged.rpm "${damaged}")
include(${CMAKE_CURRENT_LIST_DIR}/BadArguments.cmake)
tenura_bad_arguments(
  STATUS 2
  COMMAND ${CMAKE_COMMAND} -E env TENURA_HEADLESS=1 ${VIEW}
  CASES "none||no model named" "demo|--demo|--demo needs a name" "unknown|--demo|nothing|no demo model \"nothing\""
        "option|--cube|unknown option --cube" "missing|${work}/none.rpm|cannot read .*none.rpm"
        "folder|${work}/folder.rpm|cannot read .*folder.rpm" "empty|${work}/empty.rpm|empty.rpm is empty")
tenura_help_arguments(USAGE "usage: model-view \\[--demo NAME" COMMAND ${VIEW})
# A host setting the program cannot use: its line, status 2, and the empty disc
# folder the tool made for itself is gone again.
file(MAKE_DIRECTORY ${work}/tmp)
tenura_bad_arguments(
  STATUS 2
  COMMAND ${CMAKE_COMMAND} -E env TENURA_HEADLESS=1 TENURA_GAMECODE=x TMPDIR=${work}/tmp ${VIEW}
  CASES "setting|--demo|cube|TENURA_GAMECODE=x")
file(GLOB left ${work}/tmp/*)
if(left)
  message(FATAL_ERROR "setting: left behind ${left}")
endif()
# Stopped during start-up, by the power button or by a signal: the empty disc
# folder goes too.
foreach(how power signal)
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/ModelViewStopped.sh ${VIEW} ${work}/stopped ${how}
                  RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "stopped by ${how}: ${result} ${err}")
  endif()
endforeach()
# A temporary folder that is no folder: its line and status 2.
file(WRITE ${work}/not-a-folder "")
tenura_bad_arguments(
  STATUS 2
  COMMAND ${CMAKE_COMMAND} -E env TENURA_HEADLESS=1 TMPDIR=${work}/not-a-folder ${VIEW}
  CASES "tmpdir|--demo|cube|no temporary folder.*set TMPDIR")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TENURA_HEADLESS=1 TENURA_DISC=${work}/disc
                        TENURA_FLASH=${work}/flash ${VIEW} ${work}/damaged.rpm
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT result EQUAL 3 OR NOT err MATCHES "\"damaged.rpm\" refused" OR err MATCHES "runtime error|Sanitizer")
  message(FATAL_ERROR "damaged: status ${result}, output \"${out}${err}\"")
endif()
file(REMOVE_RECURSE ${work})
