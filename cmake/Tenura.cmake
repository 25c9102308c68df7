# Build helpers: every source folder is one static library, every test folder one
# GoogleTest executable registered with CTest.

# tenura_library(<target> [DEPS <targets>...] [PUBLIC_DEPS <targets>...])
# Builds every .cpp of the calling folder and of its detail/ (not of other
# subfolders) into <target>. DEPS are what its sources use, PUBLIC_DEPS what its
# headers use; cmake/layers.txt says which libraries it may use at all
# (scripts/check-layers).
function(tenura_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: library ${target} has no sources")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_PUBLIC_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# tenura_test(<name> [SHARDS <n>] DEPS <targets>...)
# One test executable from every .cpp of the calling tests folder. A long program
# may run as n CTest entries, each a share of its tests (GoogleTest's sharding),
# so each stays well inside its time limit and they run side by side.
function(tenura_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: test ${name} has no sources")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    # Each test program keeps its flash memory in the build tree.
    set_tests_properties(${name} PROPERTIES TIMEOUT 600
                         ENVIRONMENT "TENURA_FLASH=${CMAKE_CURRENT_BINARY_DIR}/${name}.flash")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${name})
    # Each share keeps its own flash memory, so shares running at once never meet.
    set_tests_properties(${name}_${shard} PROPERTIES TIMEOUT 600
                         ENVIRONMENT "TENURA_FLASH=${CMAKE_CURRENT_BINARY_DIR}/${name}_${shard}.flash;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
