# Plays seeded games with a trace and compares the figures of every game
# (--json) with a recorded file and the trace with the recorded MD5 of its
# bytes. The games were recorded on the table's old wiring of the engine (the
# loop calling router, dealer, simulator and clients in turn), which played the
# same games as the game module's path, packet for packet; frames_stepped
# counts the frames the session steps now.
# Arguments: SIM, OUT, NAME (the recordings' stem under RECORDED), RECORDED,
# SEATS, RULES, GAMES, SEED, MAX_TURNS, optional EXTRA.
file(MAKE_DIRECTORY ${OUT})
include(${CMAKE_CURRENT_LIST_DIR}/PlayTracedGames.cmake)
play_traced_games(${NAME} ${OUT}/${NAME}.trace out ${EXTRA})
file(READ ${RECORDED}/${NAME}.json expected)
if(NOT out STREQUAL expected)
  file(WRITE ${OUT}/${NAME}.json "${out}")
  message(FATAL_ERROR "the games' figures differ from the recording (${OUT}/${NAME}.json against "
                      "${RECORDED}/${NAME}.json)")
endif()
file(MD5 ${OUT}/${NAME}.trace trace_md5)
file(STRINGS ${RECORDED}/${NAME}.trace.md5 expected_md5 LIMIT_COUNT 1)
if(NOT trace_md5 STREQUAL expected_md5)
  message(FATAL_ERROR "the trace ${OUT}/${NAME}.trace differs from the recording (MD5 ${trace_md5}, "
                      "recorded ${expected_md5})")
endif()
file(REMOVE ${OUT}/${NAME}.trace)
