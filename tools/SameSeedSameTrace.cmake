# Plays the same seeded games twice with a trace and compares the traces.
foreach(run a b)
  execute_process(COMMAND ${SIM} --games 2 --seed 7 --rules 3 --json --trace ${OUT}/same-seed-${run}.trace
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tenura-sim run ${run} failed (${result})")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/same-seed-a.trace ${OUT}/same-seed-b.trace
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the same seed gave different traces")
endif()
