# tenura_bad_arguments(STATUS <status> COMMAND <command>... CASES <case>...):
# runs the command with each case's arguments; each run must end with the
# status and print exactly one line on standard error that matches the case's
# pattern. A case is "NAME|ARGUMENT|...|PATTERN" (empty arguments are left out).
# Included by the tools' argument checks (cmake -P scripts), with
# tenura_help_arguments below.
# The function keeps the policies of its definition: empty list elements count.
cmake_policy(PUSH)
cmake_policy(SET CMP0007 NEW)
function(tenura_bad_arguments)
  cmake_parse_arguments(PARSE_ARGV 0 BAD "" "STATUS" "COMMAND;CASES")
  foreach(case IN LISTS BAD_CASES)
    string(REPLACE "|" ";" fields "${case}")
    list(POP_FRONT fields name)
    list(POP_BACK fields expected)
    list(FILTER fields EXCLUDE REGEX "^$")
    execute_process(COMMAND ${BAD_COMMAND} ${fields} RESULT_VARIABLE result OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 60)
    string(REGEX MATCHALL "\n" lines "${err}")
    list(LENGTH lines count)
    if(NOT result EQUAL BAD_STATUS OR NOT count EQUAL 1 OR NOT err MATCHES "${expected}")
      message(FATAL_ERROR "${name}: status ${result}, standard error \"${err}\"")
    endif()
  endforeach()
endfunction()

# tenura_help_arguments(USAGE <pattern> COMMAND <command>...): the command with
# --help, and with -h, prints its usage (the pattern) on standard output,
# nothing on standard error, and ends with status 0.
function(tenura_help_arguments)
  cmake_parse_arguments(PARSE_ARGV 0 HELP "" "USAGE" "COMMAND")
  foreach(help --help -h)
    execute_process(COMMAND ${HELP_COMMAND} ${help} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
                    TIMEOUT 60)
    if(NOT result EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^${HELP_USAGE}")
      message(FATAL_ERROR "${help}: status ${result}, standard output \"${out}\", standard error \"${err}\"")
    endif()
  endforeach()
endfunction()
cmake_policy(POP)
