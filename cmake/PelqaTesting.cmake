include(GoogleTest)

# Naming rule for test and benchmark targets: "pelqa_<what>_tests" for a test program and
# "pelqa_<what>_bench" for a benchmark, <what> in lower case letters, digits and underscores
# (usually the library or folder it exercises: pelqa_artistic_filter_tests). One rule lets
# "ctest", scripts and readers find a program by what it covers; the two functions below refuse
# other names at configure time.
function(pelqa_check_target_name name kind)
  if(NOT name MATCHES "^pelqa_[a-z0-9_]+_${kind}$")
    message(FATAL_ERROR "'${name}': ${kind} targets are named pelqa_<what>_${kind} (see cmake/PelqaTesting.cmake)")
  endif()
endfunction()

# The failure pattern of a test judged by what it prints: PASS_REGULAR_EXPRESSION makes ctest
# ignore the exit status, so a sanitizer's report (which ends the process with an error) must fail
# the test by its text.
set(PELQA_FAILED_OUTPUT "\\[  FAILED  \\]|ERROR: [A-Za-z]+Sanitizer|WARNING: ThreadSanitizer|runtime error:")

# pelqa_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [LABELS <labels...>])
# One executable per folder's test group; every test case becomes its own ctest entry
# (and so runs in its own process).
function(pelqa_add_test name)
  pelqa_check_target_name(${name} tests)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  # The main (testmain/) gives every test process its own home, data and config folders.
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest pelqa_test_main GTest::gmock Threads::Threads)
  set(props TIMEOUT ${T_TIMEOUT} ENVIRONMENT "PELQA_TESTDATA=${PROJECT_SOURCE_DIR}/testdata")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
endfunction()

# pelqa_own_test_folders(<test>): for a test that runs a program of ours rather than a test
# program (which gets them from its main): a home, data and config folder of its own in the build.
function(pelqa_own_test_folders test)
  set(home ${PROJECT_BINARY_DIR}/test-homes/${test})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "HOME=${home}" "XDG_DATA_HOME=${home}/data"
    "XDG_CONFIG_HOME=${home}/config" "XDG_CACHE_HOME=${home}/cache" "XDG_STATE_HOME=${home}/state")
endfunction()

# pelqa_add_benchmark(<name> SOURCES <files...> LIBS <targets...>): built, never run by ctest.
function(pelqa_add_benchmark name)
  pelqa_check_target_name(${name} bench)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
endfunction()
