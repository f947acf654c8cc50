# The headless test programs, declared alike for every system: the support library of
# tests/support and one test program per module folder under tests/ (tests/services,
# tests/console, ...), built from every .cpp in it. GoogleTest's GTest::gtest and
# GTest::gtest_main are declared by the caller.
set(TALLYROOM_TESTS_DIR ${CMAKE_SOURCE_DIR}/tests)

# tallyroom_test_support([EXCLUDE FILE...]): the library of tests/support (but the files
# excluded). The pieces that need no GoogleTest are a library of their own,
# tallyroom_test_basics, which the kill sweep links too.
function(tallyroom_test_support)
  cmake_parse_arguments(PARSE_ARGV 0 SUPPORT "" "" "EXCLUDE")
  set(basics ${TALLYROOM_TESTS_DIR}/support/cursor_motion.cpp
    ${TALLYROOM_TESTS_DIR}/support/sample_packets.cpp)
  add_library(tallyroom_test_basics STATIC ${basics})
  target_include_directories(tallyroom_test_basics PUBLIC ${TALLYROOM_TESTS_DIR})
  target_link_libraries(tallyroom_test_basics PUBLIC tallyroom_testing)
  file(GLOB sources CONFIGURE_DEPENDS ${TALLYROOM_TESTS_DIR}/support/*.cpp)
  list(REMOVE_ITEM sources ${basics})
  foreach(excluded ${SUPPORT_EXCLUDE})
    list(REMOVE_ITEM sources ${TALLYROOM_TESTS_DIR}/support/${excluded})
  endforeach()
  add_library(tallyroom_test_support STATIC ${sources})
  target_link_libraries(tallyroom_test_support PUBLIC tallyroom_test_basics GTest::gtest)
  target_compile_definitions(tallyroom_test_support PUBLIC
    TALLYROOM_BIN_DIR="${TALLYROOM_BIN_DIR}"
    TALLYROOM_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TALLYROOM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# tallyroom_module_test(MODULE [EXCLUDE FILE...] [DISCOVERY OPTION...]): test_MODULE of the
# sources in tests/MODULE (but the files excluded), its tests found by gtest_discover_tests with
# the options given.
function(tallyroom_module_test module)
  cmake_parse_arguments(PARSE_ARGV 1 TEST "" "" "EXCLUDE;DISCOVERY")
  file(GLOB sources CONFIGURE_DEPENDS ${TALLYROOM_TESTS_DIR}/${module}/*.cpp)
  foreach(excluded ${TEST_EXCLUDE})
    list(REMOVE_ITEM sources ${TALLYROOM_TESTS_DIR}/${module}/${excluded})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${module} ${sources})
  target_link_libraries(test_${module} PRIVATE tallyroom_test_support GTest::gtest_main)
  add_dependencies(test_${module} tallyroom kvunzip kvzip)
  gtest_discover_tests(test_${module} ${TEST_DISCOVERY} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()
