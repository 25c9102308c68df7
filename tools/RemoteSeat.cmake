# A person on remote 0 against a computer: an input script tapping button 1
# plays the game to its end, each of the person's round starts and dice stops
# on the frame after a tap (the trace); the recording of what the remote took replays to
# the same figures; a script without taps leaves the seat at its first prompt
# (the stall report says so); a remote in the second seat plays too; the seat
# without a script, or with more than one game, is refused with one line and
# status 2.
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
  set(extra "")
  if(record)
    list(APPEND env TENURA_RECORD=${record})
    set(extra --trace ${OUT}/remote-taps.trace)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${SIM} --seed 3 --seats remote,easy --json ${extra}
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
# Seat 0's round starts (its answer to the round's prompt) and dice stops (the
# first stop after its throw) are each on the frame whose input step saw the
# accept button (slot 14) turn on: the frame after a tap.
file(STRINGS ${OUT}/remote-taps.trace events
     REGEX "input remote 0 seat 0 on|9->2 type 8 |2->13 type 33 |type 83 |dice-roll player ")
set(rounds 0)
set(stops 0)
foreach(line IN LISTS events)
  if(line MATCHES "^([0-9]+) input remote 0 seat 0 on( [0-9]+)* 14( |$)")
    set(tap_${CMAKE_MATCH_1} 1)
  endif()
endforeach()
set(wait_round FALSE)
set(wait_stop FALSE)
foreach(line IN LISTS events)
  string(REGEX MATCH "^[0-9]+" frame "${line}")
  if(line MATCHES " 9->2 type 8 ")
    set(wait_round TRUE)
  elseif(wait_round AND line MATCHES " 2->13 type 33 ")
    if(NOT tap_${frame})
      message(FATAL_ERROR "seat 0's round started at frame ${frame}, which saw no tap")
    endif()
    set(wait_round FALSE)
    math(EXPR rounds "${rounds} + 1")
  elseif(line MATCHES "dice-roll player 0 ")
    set(wait_stop TRUE)
  elseif(line MATCHES "dice-roll player ")
    set(wait_stop FALSE)
  elseif(wait_stop AND line MATCHES " type 83 ")
    if(NOT tap_${frame})
      message(FATAL_ERROR "seat 0's dice stopped at frame ${frame}, which saw no tap")
    endif()
    set(wait_stop FALSE)
    math(EXPR stops "${stops} + 1")
  endif()
endforeach()
if(rounds LESS 10 OR stops LESS 10)
  message(FATAL_ERROR "the trace shows ${rounds} round starts and ${stops} dice stops of seat 0")
endif()
file(REMOVE ${OUT}/remote-taps.trace)

play(${OUT}/remote-record.txt "" replayed status err)
if(NOT status EQUAL 0 OR NOT replayed STREQUAL played)
  message(FATAL_ERROR "the recording replayed to\n${replayed}${err}\ninstead of\n${played}")
endif()

# A remote seat that is not the first takes remote 0 before the game is set
# up, as the front end does, so the taps play its game to the end too.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TENURA_INPUT=${OUT}/remote-taps.txt ${SIM} --seed 3
                        --seats easy,remote --json
                RESULT_VARIABLE status OUTPUT_VARIABLE second ERROR_VARIABLE err TIMEOUT 240)
if(NOT status EQUAL 0 OR NOT second MATCHES "\"ending\":\"winner\"")
  message(FATAL_ERROR "the remote in the second seat ended with ${status}:\n${second}${err}")
endif()

# A stalled game is ranked as it stands, as a capped one is, and its report
# numbers the game as the story does.
play(${OUT}/remote-no-taps.txt "" stalled status err)
if(NOT stalled MATCHES "\"ending\":\"stall\"" OR NOT stalled MATCHES "\"turns\":1," OR
   NOT stalled MATCHES "\"ranking\":\\[[01],[01]\\]" OR NOT err MATCHES "game 1 \\(seed [0-9]+\\) stalled at frame")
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
