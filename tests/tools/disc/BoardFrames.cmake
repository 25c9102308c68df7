# The program on the sample disc, headless in lockstep: the board chapter's
# look reaches the screen. Runs the program once per rasteriser thread count
# in THREADS, checks that every run ends through the power
# button with no refused, damaged or missing file, that all runs wrote the
# same frame hashes once the board has loaded, that each pinned frame keeps its hash and that its
# picture is the PNG kept beside this script (a person looked at it).
# Then a damaged copy: the die's model block broken and the world zone's
# bundle gone cost those two files with one line each, and the program goes
# on to draw the rest of the board.
if(NOT IS_DIRECTORY "${DISC}" OR NOT EXISTS "${DISC}/game.rpk" OR NOT IS_DIRECTORY "${OUT}")
  message(FATAL_ERROR "DISC (\"${DISC}\") must be the sample disc's folder and OUT (\"${OUT}\") a folder")
endif()
file(REMOVE_RECURSE ${OUT}/board-frames)
file(MAKE_DIRECTORY ${OUT}/board-frames)
# frame: hash, picture (frame 128: the board at the start, the start roll's dice on their
# way, drawn between two game steps; the save check at the start takes about
# 185 retraces before the first pass of the main loop).
set(pinned "128:1a5fe19c613058e9:board-start.png")
set(retraces 470)
foreach(threads ${THREADS})
  set(dir ${OUT}/board-frames/threads-${threads})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=${retraces}
                  TENURA_GX_THREADS=${threads} TENURA_DISC=${DISC} TENURA_HASH=${dir}/hashes.txt TENURA_DUMP=${dir}
                  TENURA_DUMP_FRAMES=128 TENURA_TRACE=world,hybrids TENURA_FLASH=${dir}/flash ${PROGRAM}
                  RESULT_VARIABLE status OUTPUT_FILE ${dir}/stdout.txt ERROR_FILE ${dir}/output.txt TIMEOUT 400)
  if(NOT status EQUAL 0)
    file(READ ${dir}/output.txt output)
    message(FATAL_ERROR "the run on ${threads} threads ended with ${status}:\n${output}")
  endif()
endforeach()
set(first "")
foreach(threads ${THREADS})
  set(dir ${OUT}/board-frames/threads-${threads})
  file(READ ${dir}/output.txt output)
  if(output MATCHES "refused|damaged|could not be opened|Failed to")
    message(FATAL_ERROR "the run on ${threads} threads refused a file:\n${output}")
  endif()
  # The frames from 100 on: while the chapters load, the frame at which a
  # loaded piece first shows may differ by one between runs.
  file(READ ${dir}/hashes.txt hashes)
  string(REGEX REPLACE "^.*\n(100 [0-9]+ [0-9a-f]+\n)" "\\1" hashes "${hashes}")
  if(first STREQUAL "")
    set(first "${hashes}")
  elseif(NOT hashes STREQUAL first)
    message(FATAL_ERROR "the run on ${threads} threads wrote other frame hashes than the first run")
  endif()
  foreach(pin ${pinned})
    string(REPLACE ":" ";" pin "${pin}")
    list(GET pin 0 frame)
    list(GET pin 1 hash)
    list(GET pin 2 picture)
    if(NOT hashes MATCHES "(^|\n)${frame} [0-9]+ ${hash}\n")
      message(FATAL_ERROR "frame ${frame} on ${threads} threads is not the pinned ${hash}:\n${hashes}")
    endif()
    string(LENGTH "${frame}" digits)
    math(EXPR pad "6 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    file(SHA256 ${dir}/frame-${zeros}${frame}.png got)
    file(SHA256 ${PICTURES}/${picture} want)
    if(NOT got STREQUAL want)
      message(FATAL_ERROR "frame ${frame} on ${threads} threads is not the picture ${PICTURES}/${picture}")
    endif()
  endforeach()
endforeach()

# The damaged copy.
set(damaged ${OUT}/board-frames/damaged)
file(COPY ${DISC}/ DESTINATION ${damaged})
file(REMOVE ${damaged}/chapters/tenurabl/zones/zone_world1.rpk)
# The chapter's bundle is stored as literal runs, so each model block's magic
# stands in it as written: the second model's (the die's) is broken.
execute_process(COMMAND bash -c "at=$(grep -obUa RPM8 '${damaged}/chapters/tenurabl.rpk' | sed -n 2p | cut -d: -f1) && \
[ -n \"$at\" ] && printf X | dd of='${damaged}/chapters/tenurabl.rpk' bs=1 seek=$((at + 3)) conv=notrunc status=none"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the die's model block was not found in the board chapter")
endif()
set(dir ${OUT}/board-frames/damaged-run)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=${retraces}
                TENURA_GX_THREADS=2 TENURA_DISC=${damaged} TENURA_HASH=${dir}/hashes.txt
                TENURA_FLASH=${dir}/flash ${PROGRAM}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_FILE ${dir}/output.txt TIMEOUT 400)
file(READ ${dir}/output.txt output)
file(STRINGS ${dir}/output.txt lines)
# The run on a fresh flash also starts with the save check's new-profile notice
# and the notice while it saves.
list(FILTER lines EXCLUDE REGEX "^Mem1 Space|^CheckResetStatus|^OSShutdownSystem|^storage: system popup LC_SAVE_(READY \\(1|WARNING \\(0) buttons\\)$")
set(want "world: \"SampleDie.rpm\" refused: the block is not a model block"
    "streams: \"chapters/tenurabl/zones/zone_world1.rpk\" could not be opened; the slot holds nothing")
if(NOT status EQUAL 0 OR NOT lines STREQUAL want)
  message(FATAL_ERROR "the damaged copy (status ${status}) printed:\n${output}")
endif()
file(STRINGS ${dir}/hashes.txt presented)
list(LENGTH presented count)
if(count LESS 140)
  message(FATAL_ERROR "the damaged copy presented only ${count} frames")
endif()
