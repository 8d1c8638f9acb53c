# Cross-compiling the plain-C++ core for WebAssembly (wasm32-wasi) with
# Debian's clang-22, lld-22, wasi-libc and libc++ for wasm32. Tests run under
# node through run-wasi.mjs (the emulator).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(UNIX 1)

set(_llvm /usr/lib/llvm-22/bin)
set(CMAKE_C_COMPILER ${_llvm}/clang)
set(CMAKE_CXX_COMPILER ${_llvm}/clang++)
# clang-22 calls the target wasm32-wasip1 (wasm32-wasi is deprecated), while
# Debian's wasi-libc and libc++ keep the wasm32-wasi folders: name them.
set(CMAKE_C_COMPILER_TARGET wasm32-wasip1)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasip1)
set(_wasi_include "-isystem /usr/include/wasm32-wasi")
set(_wasi_cxx_include "-isystem /usr/include/wasm32-wasi/c++/v1 ${_wasi_include}")
set(_wasi_lib "-B/usr/lib/wasm32-wasi -L/usr/lib/wasm32-wasi")
# clang-22 comes without llvm-22's tools; any llvm-ar writes the symbol
# index wasm-ld needs (GNU ar cannot read wasm objects).
find_program(CMAKE_AR NAMES llvm-ar-22 llvm-ar llvm-ar-14 HINTS ${_llvm} REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-22 llvm-ranlib llvm-ranlib-14 HINTS ${_llvm} REQUIRED)

# The libc++ for wasm32 is built without exceptions and threads.
set(CMAKE_CXX_FLAGS_INIT "${_wasi_cxx_include} -fno-exceptions")
set(CMAKE_C_FLAGS_INIT "${_wasi_include}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_wasi_lib}")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

find_program(UC3909_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${UC3909_NODE} ${CMAKE_CURRENT_LIST_DIR}/run-wasi.mjs)

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
