# Runs model-view on the cube demo twice in lockstep, headless, for a fixed
# number of retraces, and checks that both runs end through the power button
# and write the same frame-hash file, and that the frames show something.
file(MAKE_DIRECTORY ${OUT}/model-view-disc)
foreach(run 1 2)
  # Each run a fresh flash memory of its own, never the host's.
  file(REMOVE_RECURSE ${OUT}/model-view-flash-${run})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=40
            TENURA_DISC=${OUT}/model-view-disc TENURA_HASH=${OUT}/model-view-hashes-${run}.txt
            TENURA_FLASH=${OUT}/model-view-flash-${run} ${PROGRAM} --demo cube
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} ended with ${status}")
  endif()
  if(NOT EXISTS ${OUT}/model-view-hashes-${run}.txt)
    message(FATAL_ERROR "run ${run} wrote no hash file")
  endif()
endforeach()
file(READ ${OUT}/model-view-hashes-1.txt first)
file(READ ${OUT}/model-view-hashes-2.txt second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two lockstep runs wrote different frame hashes")
endif()
if(first STREQUAL "")
  message(FATAL_ERROR "no frame was shown")
endif()
