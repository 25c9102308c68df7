# Runs the program twice in lockstep, headless, for a fixed number of retraces
# on an empty disc folder, and checks that both runs end through the power
# button and write the same frame-hash file. The two runs go side by side (one
# execute_process runs its commands at once, as a pipeline: the program reads
# no input and writes a few lines), so each meets a different load.
file(MAKE_DIRECTORY ${OUT}/lockstep-disc)
set(runs "")
foreach(run 1 2)
  file(REMOVE ${OUT}/lockstep-hashes-${run}.txt)
  # Each run its own flash memory: two programs never share one.
  file(REMOVE_RECURSE ${OUT}/lockstep-flash-${run})
  list(APPEND runs COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=240
       TENURA_DISC=${OUT}/lockstep-disc TENURA_HASH=${OUT}/lockstep-hashes-${run}.txt
       TENURA_FLASH=${OUT}/lockstep-flash-${run} ${PROGRAM})
endforeach()
execute_process(${runs} RESULTS_VARIABLE statuses OUTPUT_QUIET ERROR_QUIET TIMEOUT 290)
foreach(run 1 2)
  list(POP_FRONT statuses status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} ended with ${status}")
  endif()
  if(NOT EXISTS ${OUT}/lockstep-hashes-${run}.txt)
    message(FATAL_ERROR "run ${run} wrote no hash file")
  endif()
endforeach()
file(READ ${OUT}/lockstep-hashes-1.txt first)
file(READ ${OUT}/lockstep-hashes-2.txt second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two lockstep runs wrote different frame hashes")
endif()
