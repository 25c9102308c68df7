# Plays the same seeded games twice with a trace and compares the traces.
# Arguments: SIM, OUT, optional SEATS (default four scripted humans) and NAME
# (the trace files' stem).
if(NOT DEFINED SEATS)
  set(SEATS human,human,human,human)
endif()
if(NOT DEFINED NAME)
  set(NAME same-seed)
endif()
foreach(run a b)
  execute_process(COMMAND ${SIM} --games 2 --seed 7 --rules 3 --seats ${SEATS} --json
                          --trace ${OUT}/${NAME}-${run}.trace
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tenura-sim run ${run} failed (${result})")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${NAME}-a.trace ${OUT}/${NAME}-b.trace
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the same seed gave different traces")
endif()
