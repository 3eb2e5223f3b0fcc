# Tests of the Windows build, run under wine: GoogleTest built from Debian's
# googletest sources with this toolchain, and wine as the emulator through
# which ctest and test discovery start every test program.
set(TYX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
if(NOT EXISTS ${TYX_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources at ${TYX_GOOGLETEST_SOURCE}: install the googletest package")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${TYX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main)
  # Their own code warns with our flags; it is not ours to fix.
  target_compile_options(${library} PRIVATE -w)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()

# A prefix of this build's own, in a temporary folder unless one is named.
if(NOT TYX_WINEPREFIX)
  string(SHA1 build_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${build_hash}" 0 12 build_hash)
  set(TYX_WINEPREFIX "/tmp/tyx70-wine-${build_hash}" CACHE PATH "Wine prefix of the tests")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
# The prefix exists before any test is listed; and tests are listed when
# ctest starts, not while building, so a build needs no wine at all.
execute_process(COMMAND ${CMAKE_BINARY_DIR}/wine-run.sh --prepare RESULT_VARIABLE prefix_result)
if(NOT prefix_result EQUAL 0)
  message(WARNING "Could not create the wine prefix ${TYX_WINEPREFIX} (is wine installed?)")
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# dlfcn.h over LoadLibrary, so the ABI tests drive Tyx70.dll unchanged.
include_directories(BEFORE ${CMAKE_SOURCE_DIR}/tests/windows/support/dlfcn)
