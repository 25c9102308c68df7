# Runs each demo twice in lockstep, headless, for a fixed number of retraces,
# and checks that both runs end through the power button, write the same
# frame-hash file, and that their last frame is the demo's golden picture.
# Arguments: VIEW, OUT, GOLDENS (lines "name fifo picture", '#' comments).
file(MAKE_DIRECTORY ${OUT})
file(STRINGS ${GOLDENS} goldens REGEX "^[a-z]")
foreach(line IN LISTS goldens)
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 demo)
  list(GET fields 2 picture)
  string(REGEX REPLACE "^0x" "" picture "${picture}")
  foreach(run 1 2)
    set(hashes ${OUT}/${demo}-${run}.txt)
    file(REMOVE ${hashes})
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=20 TENURA_HASH=${hashes}
              ${VIEW} ${demo}
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 120)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${demo} run ${run} ended with ${status}: ${err}")
    endif()
    if(NOT EXISTS ${hashes})
      message(FATAL_ERROR "${demo} run ${run} wrote no hash file")
    endif()
  endforeach()
  file(READ ${OUT}/${demo}-1.txt first)
  file(READ ${OUT}/${demo}-2.txt second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "${demo}: the two lockstep runs wrote different frame hashes")
  endif()
  string(REGEX MATCH "[0-9a-fA-F]+[ \t]*\n?$" last "${first}")
  string(STRIP "${last}" last)
  string(TOLOWER "${last}" last)
  string(TOLOWER "${picture}" picture)
  if(NOT last MATCHES "${picture}$")
    message(FATAL_ERROR "${demo}: the last frame's hash ${last} is not the golden ${picture}")
  endif()
endforeach()
