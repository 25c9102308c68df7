# Plays the same seeded games two ways, each with a trace, and compares the
# traces byte for byte and the figures of every game (--json): the table's
# wiring of the engine in its old pass order (router first, --table-path
# --table-order) against the game module's path (router last, after the board
# scene and screens). In local play nothing reaches the router's queue, so the
# order changes no packet, and the module path plays the table's games.
# Arguments: SIM, OUT, SEATS, RULES, GAMES, SEED, MAX_TURNS, optional EXTRA (given to both).
file(MAKE_DIRECTORY ${OUT})
set(ways_table --table-path --table-order)
set(ways_module --module-path --module-order)
foreach(run table module)
  execute_process(COMMAND ${SIM} --games ${GAMES} --seed ${SEED} --rules ${RULES} --seats ${SEATS}
                          --max-turns ${MAX_TURNS} --json ${EXTRA} ${ways_${run}} --trace ${OUT}/pass-order-${run}.trace
                  RESULT_VARIABLE result OUTPUT_VARIABLE out_${run} ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tenura-sim (${run}) failed (${result})\n${err}")
  endif()
endforeach()
if(NOT out_table STREQUAL out_module)
  message(FATAL_ERROR "the module path changed the games' figures\ntable:\n${out_table}\nmodule:\n${out_module}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/pass-order-table.trace
                        ${OUT}/pass-order-module.trace RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the module path changed the trace")
endif()
