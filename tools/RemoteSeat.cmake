# A person on remote 0 against a computer: an input script tapping button 1
# plays the game to its end; the recording of what the remote took replays to
# the same figures; a script without taps leaves the seat at its first prompt
# (the stall report says so); the seat without a script, or with more than one
# game, is refused with one line and status 2.
set(taps "tenura-input 1\n0 0 connect\n")
# Taps every 120 ms (40 ms held) for half an hour of game time.
foreach(t RANGE 200 1800000 120)
  math(EXPR up "${t} + 40")
  string(APPEND taps "${t} 0 down one\n${up} 0 up one\n")
endforeach()
file(WRITE ${OUT}/remote-taps.txt "${taps}")
file(WRITE ${OUT}/remote-no-taps.txt "tenura-input 1\n0 0 connect\n")

function(play script record json_var status_var err_var)
  set(env TENURA_INPUT=${script})
  if(record)
    list(APPEND env TENURA_RECORD=${record})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${SIM} --seed 3 --seats remote,easy --json
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  set(${json_var} "${out}" PARENT_SCOPE)
  set(${status_var} "${status}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE ${OUT}/remote-record.txt)
play(${OUT}/remote-taps.txt ${OUT}/remote-record.txt played status err)
if(NOT status EQUAL 0 OR NOT played MATCHES "\"ending\":\"winner\"")
  message(FATAL_ERROR "the tapped game ended with ${status}:\n${played}${err}")
endif()
play(${OUT}/remote-record.txt "" replayed status err)
if(NOT status EQUAL 0 OR NOT replayed STREQUAL played)
  message(FATAL_ERROR "the recording replayed to\n${replayed}${err}\ninstead of\n${played}")
endif()

play(${OUT}/remote-no-taps.txt "" stalled status err)
if(NOT stalled MATCHES "\"ending\":\"stall\"" OR NOT stalled MATCHES "\"turns\":1," OR
   NOT err MATCHES "stalled at frame")
  message(FATAL_ERROR "without taps the game gave\n${stalled}${err}")
endif()

foreach(args "--seats;remote,easy" "--games;2;--seats;remote,easy" "--seats;remote,remote")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TENURA_INPUT ${SIM} ${args}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(args MATCHES "games")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TENURA_INPUT=${OUT}/remote-taps.txt ${SIM} ${args}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT status EQUAL 2 OR NOT count EQUAL 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "tenura-sim ${args} ended with ${status}:\n${out}${err}")
  endif()
endforeach()
