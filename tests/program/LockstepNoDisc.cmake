# Runs the program in lockstep, headless, from a folder without a disc folder:
# the disc-error handler shows its no-disc message, and the run still reaches
# its power button at the retrace TENURA_FRAMES names and ends with status 0:
# the shut-down from inside that thread's wait ends. The program runs from a
# copy in the folder, as the build's own finds the sample disc beside it.
set(folder ${OUT}/lockstep-no-disc)
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder}/bin)
file(COPY ${PROGRAM} DESTINATION ${folder}/bin)
get_filename_component(name ${PROGRAM} NAME)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=TENURA_DISC TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=300
          TENURA_HASH=${folder}/hashes.txt TENURA_FLASH=${folder}/flash ${folder}/bin/${name}
  WORKING_DIRECTORY ${folder}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run ended with ${status}:\n${out}${err}")
endif()
string(FIND "${out}${err}" "no disc" said)
if(said EQUAL -1)
  message(FATAL_ERROR "the run did not say that there is no disc:\n${out}${err}")
endif()
file(STRINGS ${folder}/hashes.txt frames)
list(GET frames -1 last)
string(REGEX MATCH "^[0-9]+ ([0-9]+) " matched "${last}")
# The shut-down, from the disc-error thread while the main thread waits, shows
# its black picture a retrace or two after the press.
if(NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 GREATER 305 OR CMAKE_MATCH_1 LESS 290)
  message(FATAL_ERROR "the last frame was shown at retrace ${CMAKE_MATCH_1}, not just after 300")
endif()
