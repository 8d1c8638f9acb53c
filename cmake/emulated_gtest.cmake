# Under an emulator (the Windows build's tests under Wine) a test program is
# one CTest entry, not one per test: listing the tests would start the
# emulator once per executable at build time, and running them one by one
# would start it hundreds of times, each start slow and now and then lost.
# Natively gtest_discover_tests is left as GoogleTest defines it.
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  function(gtest_discover_tests target)
    cmake_parse_arguments(arg "" "TEST_PREFIX" "" ${ARGN})
    add_test(NAME ${arg_TEST_PREFIX}${target} COMMAND ${target})
    set_tests_properties(${arg_TEST_PREFIX}${target} PROPERTIES TIMEOUT 600)
  endfunction()
endif()
