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
  foreach(function IN LISTS functions)
    set(name "${UC3909_QT_TEST_NAME}.${function}")
    string(APPEND content "add_test([==[${name}]==] [==[${UC3909_QT_TEST_BINARY}]==] \
[==[${function}]==])\n\
set_tests_properties([==[${name}]==] PROPERTIES \
ENVIRONMENT [==[${UC3909_QT_TEST_ENVIRONMENT}]==] TIMEOUT ${UC3909_QT_TEST_TIMEOUT})\n")
  endforeach()
  file(WRITE "${UC3909_QT_TEST_LISTING}" "${content}")
endif()
include("${UC3909_QT_TEST_LISTING}")
