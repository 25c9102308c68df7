# play_traced_games(LABEL TRACE OUT_VAR [arguments...]): plays the seeded games
# of SIM, GAMES, SEED, RULES, SEATS and MAX_TURNS with --json and a trace into
# TRACE, the further arguments added; sets OUT_VAR to the figures. Fails on a
# failed run and on any line on standard error: the table's own checks (a
# skipped frame in which the scene acted, a frame that did something inside a
# predicted wait) and anything the engine or the stream layer reports (the
# table's disc holds what its games load).
function(play_traced_games label trace out_var)
  execute_process(COMMAND ${SIM} --games ${GAMES} --seed ${SEED} --rules ${RULES} --seats ${SEATS}
                          --max-turns ${MAX_TURNS} --json ${ARGN} --trace ${trace}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tenura-sim (${label}) failed (${result})\n${err}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "tenura-sim (${label}): ${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
