# One INTERFACE target carries the warnings and the floating-point contract.
# The numbers this program shows must agree bit for bit with the design
# formulas evaluated left to right in IEEE double, so the compiler may never
# fuse a multiply and an add, and fast-math is never allowed.
if(NOT TARGET uc3909_project_options)
  add_library(uc3909_project_options INTERFACE)
  add_library(uc3909::project_options ALIAS uc3909_project_options)
  target_compile_features(uc3909_project_options INTERFACE cxx_std_20)
  target_compile_options(uc3909_project_options INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -ffp-contract=off -fno-fast-math>
    $<$<CXX_COMPILER_ID:MSVC>:/W4 /fp:precise /utf-8>)
  # GCC 12 reports a memcpy of 2^63 bytes wherever an optimised build inlines
  # std::string's insert of a short literal ("\"" + name, text.insert(i, "1")):
  # a known false positive of that release (GCC bug 105329), on lines that
  # hold nothing to alias. Silenced for GCC 12 only, so later compilers
  # still check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(uc3909_project_options INTERFACE -Wno-restrict)
  endif()
endif()
