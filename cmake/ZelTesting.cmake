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

# The label of the tests defined in the current directory: the first folder
# below tests/ ("base" for tests/base/memini). `ctest -L model` runs a
# layer's tests; the target zel_tests_<label> builds that layer's test programs.
function(zel_test_label out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" label "${rel}")
  set(${out} ${label} PARENT_SCOPE)
endfunction()

# zel_add_gtest(NAME SOURCES ... [LIBS ...] [MAIN target] [LOCK resource])
# Builds one test program and registers each of its test cases with CTest.
# Discovery runs at test time, so programs that need a display are listed
# under the same display as they run. Parameterised cases are named by their
# suffix alone: a printed parameter may hold addresses, which would give the
# case a new name in every run. Programs that name the same LOCK never run at
# the same time (the display's clipboard is one for all of them).
function(zel_add_gtest name)
  cmake_parse_arguments(T "" "MAIN;LOCK" "SOURCES;LIBS" ${ARGN})
  if(NOT T_MAIN)
    set(T_MAIN zel_test_main)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${T_MAIN} GTest::gtest GTest::gmock)
  # CMake 3.25 knows no test launcher property; the emulator property is the
  # one prefix that test discovery and the test runs both use.
  if(ZEL_TEST_LAUNCHER)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ZEL_TEST_LAUNCHER}")
  endif()
  zel_test_label(label)
  if(NOT TARGET zel_tests_${label})
    add_custom_target(zel_tests_${label})
  endif()
  add_dependencies(zel_tests_${label} ${name})
  set(lock)
  if(T_LOCK)
    set(lock RESOURCE_LOCK ${T_LOCK})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT 300 LABELS ${label} ${lock})
endfunction()

# zel_add_test_command(NAME COMMAND...)
# A test that runs a command, started and labelled as the folder's gtest cases.
function(zel_add_test_command name)
  add_test(NAME ${name} COMMAND ${ZEL_TEST_LAUNCHER} ${ARGN})
  zel_test_label(label)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS ${label})
endfunction()
