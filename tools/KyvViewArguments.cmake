# Runs kyv-view with bad arguments and --list: a bad argument is one line on
# standard error with exit status 2; --list names every demo on standard output.
# Arguments: VIEW.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/kyv-view-bad-input.txt "4 pointer 1 2\n5 pointer x 2\n")
set(bad ${CMAKE_CURRENT_BINARY_DIR}/kyv-view-bad-input.txt)
set(cases "none||no demo named" "two|shapes|text|one demo at a time" "unknown|nothing|no demo \"nothing\""
          "option|menu|--inputs|x|only --input FILE" "input|menu|--input|${bad}|line 2: pointer X Y")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name)
  list(POP_BACK fields expected)
  list(FILTER fields EXCLUDE REGEX "^$")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TENURA_HEADLESS=1 ${VIEW} ${fields}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT result EQUAL 2 OR NOT count EQUAL 1 OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "${name}: status ${result}, standard error \"${err}\"")
  endif()
endforeach()
execute_process(COMMAND ${VIEW} --list RESULT_VARIABLE result OUTPUT_VARIABLE out TIMEOUT 30)
foreach(demo shapes sprites cliplayer mask morph text menu loader timeline fields)
  if(NOT result EQUAL 0 OR NOT out MATCHES "(^|\n)${demo} ")
    message(FATAL_ERROR "--list: status ${result}, no ${demo} in \"${out}\"")
  endif()
endforeach()
