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
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # Child programs read and write the user's settings (the interface language among them): tests
  # get a settings location of their build's own, so that neither the user's choices nor
  # another test run's change what they see.
  # (Two properties: a list in one would be split up on its way through gtest_discover_tests.)
  set(props TIMEOUT ${T_TIMEOUT} ENVIRONMENT "PELQA_TESTDATA=${PROJECT_SOURCE_DIR}/testdata"
    ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${PROJECT_BINARY_DIR}/test-config")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
endfunction()

# pelqa_add_benchmark(<name> SOURCES <files...> LIBS <targets...>): built, never run by ctest.
function(pelqa_add_benchmark name)
  pelqa_check_target_name(${name} bench)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
endfunction()
