# The optimised build (Release with gcc, no sanitizer) is optimised over the
# whole program at link time, guided by a profile of the table's games: before
# anything else, a build of tenura-sim instrumented for counting (in
# <build>/pgo/train) plays a few seeded games, which are the same on every
# machine, and every object of this build is then compiled with those counts.
# The programs, tools and benchmarks are optimised over the whole program; the
# test programs link the same objects' machine code.
# Set TENURA_PGO=OFF for a plain optimised build (no training, no link-time
# optimisation). Floating point stays as it is: none of this relaxes it.
option(TENURA_PGO "Release builds with gcc: link-time optimisation guided by a profile of tenura-sim" ON)
set(TENURA_LTO_JOBS "auto" CACHE STRING "Parallel jobs of one link-time optimisation (-flto=N)")
# TENURA_PGO_STAGE=train and TENURA_PGO_DIR are set by the optimised build for
# its training build, not by hand.
option(TENURA_NATIVE "Release builds: code for the processor of the machine that builds (-march=native)" ON)

# The optimised build runs where it is built (scripts/play, scripts/test), so
# it uses every instruction the processor has. Floating-point contraction stays
# off (the top CMakeLists.txt), so the results do not change with the processor.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND TENURA_NATIVE AND NOT TENURA_SANITIZE AND NOT TENURA_TSAN
   AND NOT TENURA_FUZZ)
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-march=native TENURA_HAS_MARCH_NATIVE)
  if(TENURA_HAS_MARCH_NATIVE)
    add_compile_options(-march=native)
  endif()
endif()

# Every target of the build compiles after the profile is written: call once,
# after every add_subdirectory.
function(tenura_pgo_order)
  if(NOT TENURA_PGO_ACTIVE)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_property(type TARGET ${target} PROPERTY TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        add_dependencies(${target} tenura_pgo_profile)
      endif()
      # A test program links the machine code its libraries' objects carry
      # beside their intermediate code: the libraries are compiled with the
      # games' counts as for the program, and the many test programs are spared
      # a whole-program optimisation each.
      if(type STREQUAL "EXECUTABLE" AND dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
        set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION OFF)
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
  # The general heap keeps its own optimised code: inlined across the whole
  # program, or with the games' counts, its allocation paths inline less.
  set_property(TARGET foundation_memory PROPERTY INTERPROCEDURAL_OPTIMIZATION OFF)
  get_property(options TARGET foundation_memory PROPERTY COMPILE_OPTIONS)
  list(FILTER options EXCLUDE REGEX "^-fprofile-")
  set_property(TARGET foundation_memory PROPERTY COMPILE_OPTIONS ${options})
endfunction()

set(TENURA_PGO_ACTIVE OFF)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR TENURA_SANITIZE
   OR TENURA_TSAN OR TENURA_FUZZ OR NOT TENURA_PGO)
  return()
endif()

if(TENURA_PGO_STAGE STREQUAL "train")
  # The training build: counters in every function, written to the optimised
  # build's profile folder under names relative to this build's folder. Its
  # warnings are left to the optimised build, which compiles the same sources.
  add_compile_options(-fprofile-generate=${TENURA_PGO_DIR} -fprofile-update=prefer-atomic
                      -fprofile-prefix-path=${CMAKE_BINARY_DIR} -w)
  add_link_options(-fprofile-generate=${TENURA_PGO_DIR})
  return()
endif()

set(TENURA_PGO_ACTIVE ON)
set(TENURA_PGO_DIR ${CMAKE_BINARY_DIR}/pgo/profile)
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILE_OPTIONS_IPO -flto=${TENURA_LTO_JOBS} -ffat-lto-objects)
endforeach()
# Code no training game reaches (the tests' and benchmarks' own) is optimised as
# without a profile; a source the games never compile has no counts at all.
add_compile_options(-fprofile-use=${TENURA_PGO_DIR} -fprofile-partial-training
                    -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile -Wno-error=coverage-mismatch)
# Inlined across the whole program, gcc 12 reports copies, allocations and
# frees on paths that the checks before them rule out (a record's payload copy
# past its size, a vector's growth past any object's size, the release of a
# string's static empty text that the string's own flag keeps from delete); the
# compile of every source, and the other builds, keep these warnings.
add_link_options(-fprofile-use=${TENURA_PGO_DIR} -fprofile-partial-training -Wno-stringop-overflow
                 -Wno-stringop-overread -Wno-alloc-size-larger-than -Wno-free-nonheap-object)

add_custom_target(
  tenura_pgo_profile
  COMMAND
    ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBINARY=${CMAKE_BINARY_DIR}/pgo/train
    -DPROFILE=${TENURA_PGO_DIR} -DGENERATOR=${CMAKE_GENERATOR} -DCC=${CMAKE_C_COMPILER}
    -DCXX=${CMAKE_CXX_COMPILER} -P ${PROJECT_SOURCE_DIR}/cmake/PgoTrain.cmake
  COMMENT "Profiling the table's games for the optimised build"
  VERBATIM)
