# One CTest entry per QTest test function, so that a failure names the
# behaviour that broke rather than the executable.
#
#   uc3909_add_qt_tests(<target> [NAME <name>] [TIMEOUT <seconds>]
#                       [ENVIRONMENT <VAR=value>...]
#                       [HEAVY <function> <seconds> [<function> <seconds>...]])
#
# registers "<name>.<function>" for every test function of <target> (<name>
# defaults to the target's name); each runs the executable with that one
# function as its argument, within TIMEOUT seconds (300 unless given). A
# HEAVY function gets its own QTEST_FUNCTION_TIMEOUT of <seconds>, and a
# CTest timeout a minute over it: the time it was measured to take on two
# loaded cores, with a margin, where the ENVIRONMENT's QTest timeout is for
# the functions that take a moment. The functions are listed when ctest starts, by
# running the executable with -functions, and listed again only when the
# executable (or how it is registered) is newer than the list, the way
# gtest_discover_tests works.
#
# Under a cross-compiling emulator (the Windows build's tests under Wine),
# where hundreds of separate starts are slow and flaky, the executable is one
# entry, "<name>", that runs every function.
set(UC3909_QT_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/qt_tests_list.cmake)

function(uc3909_add_qt_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;TIMEOUT" "ENVIRONMENT;HEAVY")
  if(NOT arg_NAME)
    set(arg_NAME ${target})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()

  if(CMAKE_CROSSCOMPILING_EMULATOR)
    # Every function in one run: the time of them all, with room for Wine.
    add_test(NAME ${arg_NAME} COMMAND ${target})
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}" TIMEOUT 900)
    return()
  endif()

  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}_functions.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT "\
set(UC3909_QT_TEST_NAME [==[${arg_NAME}]==])
set(UC3909_QT_TEST_BINARY [==[$<TARGET_FILE:${target}>]==])
set(UC3909_QT_TEST_LISTING [==[${listing}]==])
set(UC3909_QT_TEST_TIMEOUT [==[${arg_TIMEOUT}]==])
set(UC3909_QT_TEST_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
set(UC3909_QT_TEST_HEAVY [==[${arg_HEAVY}]==])
set(UC3909_QT_TEST_CMAKE [==[${CMAKE_COMMAND}]==])
set(UC3909_QT_TEST_INCLUDE [==[${include_file}]==])
include([==[${UC3909_QT_TESTS_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
