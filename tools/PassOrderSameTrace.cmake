# Plays the same seeded games in the table's old pass order (router first) and
# in the game module's (router last, after the board scene and screens), each
# with a trace, and compares the traces byte for byte and the figures of every
# game (--json): in local play nothing reaches the router's queue, so the order
# changes no packet.
# Arguments: SIM, OUT, SEATS, RULES, GAMES, SEED, MAX_TURNS.
file(MAKE_DIRECTORY ${OUT})
foreach(run table module)
  execute_process(COMMAND ${SIM} --games ${GAMES} --seed ${SEED} --rules ${RULES} --seats ${SEATS}
                          --max-turns ${MAX_TURNS} --json --${run}-order --trace ${OUT}/pass-order-${run}.trace
                  RESULT_VARIABLE result OUTPUT_VARIABLE out_${run} ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tenura-sim (${run} order) failed (${result})\n${err}")
  endif()
endforeach()
if(NOT out_table STREQUAL out_module)
  message(FATAL_ERROR "the pass order changed the games' figures\ntable:\n${out_table}\nmodule:\n${out_module}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/pass-order-table.trace
                        ${OUT}/pass-order-module.trace RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the pass order changed the trace")
endif()
