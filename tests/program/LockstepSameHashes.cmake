# Runs the program twice in lockstep, headless, for a fixed number of retraces
# on an empty disc folder, and checks that both runs end through the power
# button and write the same frame-hash file. Each run may take up to half of
# the test's time (a sanitizer build on a busy machine is slow).
file(MAKE_DIRECTORY ${OUT}/lockstep-disc)
foreach(run 1 2)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=240
            TENURA_DISC=${OUT}/lockstep-disc TENURA_HASH=${OUT}/lockstep-hashes-${run}.txt ${PROGRAM}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 145)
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
