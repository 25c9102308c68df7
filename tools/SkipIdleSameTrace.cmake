# Plays the same seeded games stepping every frame and skipping idle frames,
# each with a trace, and compares the traces byte for byte (frame numbers,
# every packet and every presenter call).
# The figures of every game (--json) must match too, but for the frames stepped.
# Arguments: SIM, OUT, SEATS, RULES, GAMES, SEED, MAX_TURNS.
include(${CMAKE_CURRENT_LIST_DIR}/PlayTracedGames.cmake)
file(MAKE_DIRECTORY ${OUT})
foreach(run step skip)
  set(extra --every-frame)
  if(run STREQUAL "skip")
    set(extra --skip-idle)
  endif()
  play_traced_games(${run} ${OUT}/skip-idle-${run}.trace out ${extra})
  string(REGEX MATCHALL "\"frames\":[0-9]+,\"frames_stepped\":[0-9]+" frames_${run} "${out}")
  string(REGEX REPLACE "\"frames_stepped\":[0-9]+," "" figures_${run} "${out}")
endforeach()
if(NOT figures_skip STREQUAL figures_step)
  message(FATAL_ERROR "skipping idle frames changed the games' figures")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/skip-idle-step.trace ${OUT}/skip-idle-skip.trace
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "skipping idle frames changed the trace")
endif()
if(frames_skip STREQUAL frames_step)
  message(FATAL_ERROR "no frame was skipped")
endif()
message(STATUS "stepped: ${frames_step}\nskipping: ${frames_skip}")
