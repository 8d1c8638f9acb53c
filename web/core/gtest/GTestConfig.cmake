# GoogleTest for the wasm32-wasi build, compiled from Debian's sources
# (googletest: /usr/src/googletest) with the cross compiler: Debian's
# libgtest is built for the machine, not for wasm. No threads, exceptions or
# death tests there. Its own
# build names the targets GTest::gtest and so on.
if(NOT TARGET GTest::gtest)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    target_compile_definitions(${lib} PUBLIC GTEST_HAS_EXCEPTIONS=0 GTEST_HAS_STREAM_REDIRECTION=0)
    # Its own build asks for exceptions; the last flag wins.
    target_compile_options(${lib} PRIVATE -fno-exceptions)
  endforeach()
endif()
set(GTest_FOUND TRUE)
