# The program's first frames on an empty disc folder, headless in lockstep:
# the start screen's dots fade in and go round. Runs the program once per
# rasteriser thread count in THREADS, checks that every run ends through the
# power button with the same frame hashes, that chosen frames keep their
# pinned hashes, and that TENURA_DUMP_FRAMES dumped exactly the frames it
# names (single frames, a list and a range).
file(REMOVE_RECURSE ${OUT}/start-screen)
file(MAKE_DIRECTORY ${OUT}/start-screen/disc)
# frame: hash (frame 1: the cleared start; 18: two dots fading in; 50: three
# dots; 70: one dot again). The save check at the start holds the seventh
# frame for about 185 retraces, while the dots go on with the time: from then
# on the pictures come two frames earlier than the retraces alone would give.
set(pinned "1:e8a424aa261a764e" "18:0eb82539baa85c4e" "50:9bb7bd072c5c5b4e" "70:db9d8b30a00bed4e")
set(dumped 1 3 18 50 51 70)
# The runs go side by side: one execute_process runs its commands at once (as
# a pipeline; the program reads no input and writes a few lines).
set(runs "")
foreach(threads ${THREADS})
  set(dir ${OUT}/start-screen/threads-${threads})
  file(MAKE_DIRECTORY ${dir})
  list(APPEND runs COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=340
       TENURA_GX_THREADS=${threads} TENURA_DISC=${OUT}/start-screen/disc TENURA_HASH=${dir}/hashes.txt
       TENURA_DUMP=${dir} "TENURA_DUMP_FRAMES=1,3,18,50-51 70" TENURA_FLASH=${OUT}/start-screen/flash-${threads} ${PROGRAM})
endforeach()
execute_process(${runs} RESULTS_VARIABLE statuses OUTPUT_QUIET ERROR_QUIET TIMEOUT 400)
set(first "")
foreach(threads ${THREADS})
  set(dir ${OUT}/start-screen/threads-${threads})
  list(POP_FRONT statuses status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the run on ${threads} threads ended with ${status}")
  endif()
  file(READ ${dir}/hashes.txt hashes)
  if(first STREQUAL "")
    set(first "${hashes}")
  elseif(NOT hashes STREQUAL first)
    message(FATAL_ERROR "the run on ${threads} threads wrote other frame hashes than the first run")
  endif()
  foreach(pin ${pinned})
    string(REPLACE ":" ";" pin "${pin}")
    list(GET pin 0 frame)
    list(GET pin 1 hash)
    if(NOT hashes MATCHES "(^|\n)${frame} [0-9]+ ${hash}\n")
      message(FATAL_ERROR "frame ${frame} on ${threads} threads is not the pinned ${hash}:\n${hashes}")
    endif()
  endforeach()
  file(GLOB pictures RELATIVE ${dir} ${dir}/frame-*.png)
  set(want "")
  foreach(frame ${dumped})
    string(LENGTH "${frame}" digits)
    math(EXPR pad "6 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    list(APPEND want "frame-${zeros}${frame}.png")
  endforeach()
  list(SORT pictures)
  if(NOT pictures STREQUAL want)
    message(FATAL_ERROR "TENURA_DUMP_FRAMES dumped ${pictures}, not ${want}")
  endif()
endforeach()
