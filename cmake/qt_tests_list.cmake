# Run by ctest as it starts (see qt_tests.cmake): lists the test functions of
# one QTest executable and registers each as its own test. The variables
# UC3909_QT_TEST_* are set by the including file.

if(NOT EXISTS "${UC3909_QT_TEST_BINARY}")
  # Not built yet: a test that says so, as gtest_discover_tests does.
  add_test("${UC3909_QT_TEST_NAME}_NOT_BUILT" "${UC3909_QT_TEST_NAME}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${UC3909_QT_TEST_LISTING}" OR
   "${UC3909_QT_TEST_BINARY}" IS_NEWER_THAN "${UC3909_QT_TEST_LISTING}" OR
   "${UC3909_QT_TEST_INCLUDE}" IS_NEWER_THAN "${UC3909_QT_TEST_LISTING}")
  # Listing starts the application object, so it needs the tests' platform.
  execute_process(
    COMMAND "${UC3909_QT_TEST_CMAKE}" -E env ${UC3909_QT_TEST_ENVIRONMENT}
            "${UC3909_QT_TEST_BINARY}" -functions
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 120)
  set(functions)
  if(status EQUAL 0)
    string(REPLACE "\n" ";" lines "${output}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
        list(APPEND functions "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(content "")
  if(NOT functions)
    # A listing that failed must not pass as an empty suite.
    string(REPLACE "\n" " " errors "${errors}")
    set(content "add_test([==[${UC3909_QT_TEST_NAME}_NOT_LISTED]==] \
[==[${UC3909_QT_TEST_NAME}_NOT_LISTED]==])\n\
message(WARNING [==[${UC3909_QT_TEST_BINARY} -functions: ${status} ${errors}]==])\n")
  endif()
  # HEAVY is pairs of a function and its seconds.
  set(heavy_functions)
  set(heavy_seconds)
  set(heavy "${UC3909_QT_TEST_HEAVY}")
  while(heavy)
    list(POP_FRONT heavy function seconds)
    list(APPEND heavy_functions "${function}")
    list(APPEND heavy_seconds "${seconds}")
  endwhile()
  foreach(function IN LISTS heavy_functions)
    list(FIND functions "${function}" index)
    if(index EQUAL -1)
      # A renamed function must not keep its timeout silently elsewhere.
      message(WARNING "${UC3909_QT_TEST_BINARY}: HEAVY names no test function ${function}")
    endif()
  endforeach()
  foreach(function IN LISTS functions)
    set(name "${UC3909_QT_TEST_NAME}.${function}")
    set(environment "${UC3909_QT_TEST_ENVIRONMENT}")
    set(timeout ${UC3909_QT_TEST_TIMEOUT})
    list(FIND heavy_functions "${function}" index)
    if(index GREATER -1)
      list(GET heavy_seconds ${index} seconds)
      math(EXPR milliseconds "${seconds} * 1000")
      # The later setting of a variable wins: this one over the shared one.
      list(APPEND environment "QTEST_FUNCTION_TIMEOUT=${milliseconds}")
      math(EXPR timeout "${seconds} + 60")
    endif()
    string(APPEND content "add_test([==[${name}]==] [==[${UC3909_QT_TEST_BINARY}]==] \
[==[${function}]==])\n\
set_tests_properties([==[${name}]==] PROPERTIES \
ENVIRONMENT [==[${environment}]==] TIMEOUT ${timeout})\n")
  endforeach()
  file(WRITE "${UC3909_QT_TEST_LISTING}" "${content}")
endif()
include("${UC3909_QT_TEST_LISTING}")
