# rolls_end counts where each move roll ended: as many as the dealer's ROLL_DICE
# packets. A utility's rent throw (the nearest-utility card onto an owned
# utility) is not a move; the seed's game has one.
# Arguments: SIM, OUT, SEED, SEATS.
execute_process(COMMAND ${SIM} --games 1 --seed ${SEED} --rules 0 --seats ${SEATS} --json
                        --trace ${OUT}/rolls-end.trace
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tenura-sim failed (${result})")
endif()
string(REGEX MATCH "{\"seed\"[^\n]*" line "${out}")
string(JSON count LENGTH "${line}" rolls_end)
set(ends 0)
math(EXPR last "${count} - 1")
foreach(k RANGE ${last})
  string(JSON n GET "${line}" rolls_end ${k})
  math(EXPR ends "${ends} + ${n}")
endforeach()
file(STRINGS ${OUT}/rolls-end.trace moves REGEX " packet dealer [^ ]+ [^ ]+ type 13 ")
list(LENGTH moves rolls)
if(NOT ends EQUAL rolls)
  message(FATAL_ERROR "rolls_end counts ${ends} rolls, the dealer asked for ${rolls} moves")
endif()
message(STATUS "${rolls} move rolls, all counted once")
