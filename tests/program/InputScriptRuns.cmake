# Runs the program twice in lockstep, headless, fed by an input script and
# recording what the remotes took: both runs end through the script's power
# button, trace each change of the remotes and each edge the game's steps
# read, in order, then the shut-down's quieting, and record the script
# back line for line. Then a script that cannot be read stops the program at
# start, and a recording that cannot be written only costs a line, as does
# any output that would overwrite the script.
# The script's times start 3,220 ms in: the save check at the start holds the
# main loop's first pass that long (on a fresh flash), and the remote's
# events keep their places against the game's first steps.
set(expected_trace
    "trace input: remote 0 connected"
    "trace input: remote 0 format 2"
    "trace input: remote 0 pointer mode 3"
    "trace input: remote 0 attachment identifying"
    "trace input: remote 0 attachment nunchuk"
    "trace input: remote 0 pointer mode 0"
    "trace input: remote 0 pointer mode 1"
    "trace input: remote 0 format 5"
    # the game reads every remote as a plain one, buttons only
    "trace input: remote 0 format 0"
    "trace input: remote 0 pointer mode 0"
    "trace input: remote 0 buttons 0x0800"
    # the first step to read the remote: with no camera point ever seen the
    # pointer sits at the camera's corner (x 1248, y 780) with no distance (-1)
    "trace input: controller 0 on 2 3 4 16"
    "trace input: remote 0 buttons 0x0000"
    # pressed and released between two steps: no step sees it
    "trace input: remote 0 buttons 0x4300"
    "trace input: remote 0 buttons 0x0000"
    "trace input: controller 0 off 16"
    "trace input: power button"
    "trace input: CheckResetStatus - Starting to shutdown"
    "trace input: PreResetShutdown"
    "trace input: waiting for graphics systems"
    "trace input: clearing graphics callbacks"
    "trace input: OSShutdownSystem")
file(MAKE_DIRECTORY ${OUT}/input-disc)
# Every run its own flash memory, fresh.
set(flash ${OUT}/input-flash)
file(READ ${FIXTURE} fixture)
foreach(run 1 2)
  set(record ${OUT}/input-record-${run}.txt)
  file(REMOVE ${record})
  file(REMOVE_RECURSE ${flash})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_TRACE=input TENURA_INPUT=${FIXTURE}
            TENURA_RECORD=${record} TENURA_DISC=${OUT}/input-disc TENURA_FLASH=${flash} ${PROGRAM}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} ended with ${status}:\n${out}${err}")
  endif()
  string(REGEX MATCHALL "trace input: [^\n]*" trace "${out}${err}")
  if(NOT trace STREQUAL expected_trace)
    message(FATAL_ERROR "run ${run} traced\n${trace}\ninstead of\n${expected_trace}")
  endif()
  file(READ ${record} recorded)
  if(NOT recorded STREQUAL fixture)
    message(FATAL_ERROR "run ${run} recorded\n${recorded}\ninstead of the script\n${fixture}")
  endif()
endforeach()

file(WRITE ${OUT}/input-bad.txt "tenura-input 1\n0 0 connect\n10 5 down a\n")
file(REMOVE_RECURSE ${flash})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TENURA_HEADLESS=1 TENURA_INPUT=${OUT}/input-bad.txt TENURA_DISC=${OUT}/input-disc
          TENURA_FLASH=${flash} ${PROGRAM}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
set(line "TENURA_INPUT=${OUT}/input-bad.txt: line 3: the remote must be 0, 1, 2, 3 or \"-\", not \"5\"\n")
if(NOT status EQUAL 2 OR NOT "${out}${err}" STREQUAL line)
  message(FATAL_ERROR "a bad script ended with ${status} and said\n${out}${err}")
endif()

file(REMOVE_RECURSE ${flash})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=5
          TENURA_RECORD=${OUT}/no-such-folder/record.txt TENURA_KEYS=one=Z,jump=X,two=NoSuchKey
          TENURA_PAD=a=a,b=nothing TENURA_DISC=${OUT}/input-disc TENURA_FLASH=${flash} ${PROGRAM}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
string(FIND "${out}${err}" "TENURA_RECORD=${OUT}/no-such-folder/record.txt: cannot be written" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "an unwritable recording ended with ${status} and said\n${out}${err}")
endif()
# The mappings take SDL's names: without SDL in the build there is nothing to map.
if(HAVE_SDL)
  foreach(line "TENURA_KEYS: ignoring \"jump=X\", \"two=NoSuchKey\" (" "TENURA_PAD: ignoring \"b=nothing\" (")
    string(FIND "${out}${err}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "no line \"${line}\" for the unknown mapping words:\n${out}${err}")
    endif()
  endforeach()
endif()

# A recording, a hash file, a sound dump or a frame picture written into the
# very script the run replays would overwrite it: each is refused with a line,
# and the script is left as it was. The script is named by another path, and
# sits where the first frame's picture of TENURA_DUMP would go.
set(self ${OUT}/input-self/frame-000001.png)
set(other ${OUT}/../program/input-self/frame-000001.png)
foreach(setting "TENURA_RECORD=${other}" "TENURA_HASH=${other}" "TENURA_AUDIO_DUMP=${other}"
                "TENURA_DUMP=${OUT}/../program/input-self")
  file(WRITE ${self} "tenura-input 1\n0 0 connect\n")
  file(REMOVE_RECURSE ${flash})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES=60 TENURA_INPUT=${self}
            ${setting} TENURA_DISC=${OUT}/input-disc TENURA_FLASH=${flash} ${PROGRAM}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  file(READ ${self} script)
  string(FIND "${out}${err}" "frame-000001.png: is the input script TENURA_INPUT replays" at)
  string(FIND "${out}${err}" "frame-000001.png is the input script TENURA_INPUT replays" in_folder)
  if(setting MATCHES "^TENURA_DUMP=")
    set(at ${in_folder})
  endif()
  if(NOT status EQUAL 0 OR at EQUAL -1 OR NOT script STREQUAL "tenura-input 1\n0 0 connect\n")
    message(FATAL_ERROR "${setting} into the replayed script ended with ${status}, left \"${script}\" and said\n${out}${err}")
  endif()
endforeach()
