# Plays the same seeded games with a trace and without one (when the table
# only counts the packets and looks at the dice stops and trade packets) and
# compares the figures of every game (--json), frames stepped included.
# Arguments: SIM, OUT, SEATS, RULES, GAMES, SEED, MAX_TURNS, optional EXTRA.
include(${CMAKE_CURRENT_LIST_DIR}/../../tools/PlayTracedGames.cmake)
file(MAKE_DIRECTORY ${OUT})
play_traced_games(traced ${OUT}/untraced-same.trace traced ${EXTRA})
file(REMOVE ${OUT}/untraced-same.trace)
execute_process(COMMAND ${SIM} --games ${GAMES} --seed ${SEED} --rules ${RULES} --seats ${SEATS}
                        --max-turns ${MAX_TURNS} --json ${EXTRA}
                RESULT_VARIABLE result OUTPUT_VARIABLE untraced ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tenura-sim (untraced) failed (${result})\n${err}")
endif()
if(NOT untraced STREQUAL traced)
  message(FATAL_ERROR "the games without a trace differ from the traced ones:\n${untraced}\nagainst\n${traced}")
endif()
