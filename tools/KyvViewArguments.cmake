# Runs kyv-view with bad arguments and --list: a bad argument is one line on
# standard error with exit status 2; --list names every demo on standard output,
# --help prints the usage there.
# Arguments: VIEW.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/kyv-view-bad-input.txt "4 pointer 1 2\n5 pointer x 2\n")
set(bad ${CMAKE_CURRENT_BINARY_DIR}/kyv-view-bad-input.txt)
include(${CMAKE_CURRENT_LIST_DIR}/BadArguments.cmake)
tenura_bad_arguments(
  STATUS 2
  COMMAND ${CMAKE_COMMAND} -E env TENURA_HEADLESS=1 ${VIEW}
  CASES "none||no demo named" "two|shapes|text|one demo at a time" "unknown|nothing|no demo \"nothing\""
        "option|menu|--inputs|x|unknown option --inputs; usage: kyv-view DEMO" "input|menu|--input|${bad}|line 2: pointer X Y")
tenura_help_arguments(USAGE "usage: kyv-view DEMO \\[--input FILE\\]" COMMAND ${VIEW})
execute_process(COMMAND ${VIEW} --list RESULT_VARIABLE result OUTPUT_VARIABLE out TIMEOUT 30)
foreach(demo shapes sprites cliplayer mask morph text menu loader timeline fields)
  if(NOT result EQUAL 0 OR NOT out MATCHES "(^|\n)${demo} ")
    message(FATAL_ERROR "--list: status ${result}, no ${demo} in \"${out}\"")
  endif()
endforeach()
