# Writes the optimised build's profile (cmake -P, from the tenura_pgo_profile
# target): builds the instrumented tenura-sim in BINARY and, when it is newer
# than the last profile, plays the training games into PROFILE. The games are
# seeded, so the counts are the same on every machine. Parallel jobs follow
# CMAKE_BUILD_PARALLEL_LEVEL when it is set.
foreach(var SOURCE BINARY PROFILE GENERATOR CC CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PgoTrain.cmake needs -D${var}=...")
  endif()
endforeach()

if(NOT EXISTS ${BINARY}/CMakeCache.txt)
  execute_process(
    COMMAND
      ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DTENURA_BUILD_TESTS=OFF -DTENURA_BUILD_BENCH=OFF
      -DTENURA_PGO_STAGE=train -DTENURA_PGO_DIR=${PROFILE}
    OUTPUT_VARIABLE out ERROR_VARIABLE out
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${BINARY}/CMakeCache.txt)
    message(FATAL_ERROR "configuring the training build failed:\n${out}")
  endif()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target tenura-sim RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the training build's tenura-sim failed")
endif()

set(sim ${BINARY}/tools/tenura-sim)
set(stamp ${PROFILE}/trained)
if(EXISTS ${stamp} AND NOT ${sim} IS_NEWER_THAN ${stamp})
  return()
endif()

# Counts add up over the runs of one binary; a new binary starts afresh.
file(GLOB old ${PROFILE}/*.gcda)
if(old)
  file(REMOVE ${old})
endif()
file(REMOVE ${stamp})
# Mostly the table's usual games (rule template 0, three computers and a
# person), and a few of every other template and seat set.
set(runs
    "--games 20 --seed 1 --rules 0 --seats easy,medium,hard,human"
    "--games 4 --seed 101 --rules 1 --seats human,hard"
    "--games 4 --seed 201 --rules 2 --seats human,easy,medium"
    "--games 4 --seed 301 --rules 3 --seats human,hard,hard,hard"
    "--games 4 --seed 401 --rules 4 --seats human,human,human,human"
    "--games 4 --seed 501 --rules 5 --seats medium,human,easy")
foreach(run ${runs})
  separate_arguments(args UNIX_COMMAND "${run}")
  execute_process(
    COMMAND ${sim} ${args} --json
    OUTPUT_QUIET ERROR_QUIET
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the training game (${run}) failed: ${status}")
  endif()
endforeach()
file(MAKE_DIRECTORY ${PROFILE})
file(TOUCH ${stamp})
