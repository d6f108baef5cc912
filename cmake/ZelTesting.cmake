find_package(GTest REQUIRED)
include(GoogleTest)

# Directory of real device files from other tools, beside the checkout. Tests
# that read it skip when it is absent.
get_filename_component(ZEL_SHARED_EDS_DIR ${CMAKE_SOURCE_DIR}/../shared/eds ABSOLUTE)

# The test entry knows these places from the build (see test_env.cpp); an
# environment variable of the same name overrides each.
set(ZEL_TEST_BUILD_DEFINITIONS
  ZEL_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  ZEL_DEFAULT_SHARED_EDS_DIR="${ZEL_SHARED_EDS_DIR}"
  ZEL_DEFAULT_BIN_DIR="${ZEL_BIN_DIR}"
  ZEL_DEFAULT_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests/bin")

# zel_add_gtest(NAME SOURCES ... [LIBS ...] [MAIN target])
# Builds one test program and registers each of its test cases with CTest.
# Discovery runs at test time, so programs that need a display are listed
# under the same display as they run.
function(zel_add_gtest name)
  cmake_parse_arguments(T "" "MAIN" "SOURCES;LIBS" ${ARGN})
  if(NOT T_MAIN)
    set(T_MAIN zel_test_main)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${T_MAIN} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
endfunction()

# zel_add_test_command(NAME COMMAND...)
# A test that runs a command rather than the cases of a test program.
function(zel_add_test_command name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
