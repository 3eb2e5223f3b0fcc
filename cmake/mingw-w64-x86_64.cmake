# Cross-compiles for 64-bit Windows with Debian's mingw-w64 toolchain.
# The posix thread model: the win32 one lacks std::thread and std::mutex in
# this GCC.
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TYX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TYX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TYX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TYX_MINGW_PREFIX}-windres)
set(CMAKE_AR ${TYX_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TYX_MINGW_PREFIX}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${TYX_MINGW_PREFIX}-strip CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${TYX_MINGW_PREFIX})
# Header-only C libraries that are the same on every platform (stb) come from
# the build machine's /usr/include, through a folder that holds only them, so
# nothing else of /usr/include (glibc's headers) reaches the cross build.
set(TYX_CROSS_SHARED_HEADERS ${CMAKE_BINARY_DIR}/cross-shared-headers)
if(EXISTS /usr/include/stb AND NOT EXISTS ${TYX_CROSS_SHARED_HEADERS}/include/stb)
  file(MAKE_DIRECTORY ${TYX_CROSS_SHARED_HEADERS}/include)
  file(CREATE_LINK /usr/include/stb ${TYX_CROSS_SHARED_HEADERS}/include/stb SYMBOLIC)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TYX_CROSS_SHARED_HEADERS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# M_PI and friends, which strict C++ hides in MinGW's <math.h>.
set(CMAKE_C_FLAGS_INIT "-D_USE_MATH_DEFINES")
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")

# Every binary carries its own C++ runtime, libgcc and winpthreads, so that it
# needs nothing but Windows' own DLLs. (-static-libgcc -static-libstdc++ alone
# would still import libwinpthread-1.dll.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# What cannot cross-build is off by default, so that the toolchain file
# alone configures a cross build: Debian has no MinGW Google Benchmark.
set(TYX_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks (not available for MinGW)")
