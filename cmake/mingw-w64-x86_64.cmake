# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compiler, the
# posix-threads flavour (std::thread and friends need it).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DQUORVEL_WINDOWS_PREFIX=<toolkit prefix> ...
#
# QUORVEL_WINDOWS_PREFIX is where scripts/windows/toolchain.sh installed the
# static toolkit and libjpeg; the libraries are looked up there and in the
# compiler's own folder only, never on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVEL_WINDOWS_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVEL_WINDOWS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEL_WINDOWS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEL_WINDOWS_TRIPLET}-windres)
set(CMAKE_AR ${QUORVEL_WINDOWS_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${QUORVEL_WINDOWS_TRIPLET}-ranlib CACHE FILEPATH "")

# try_compile projects read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEL_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_WINDOWS_TRIPLET})
if(QUORVEL_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${QUORVEL_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the test programs under Wine (scripts/windows/ctest.sh makes
# the prefix they run in).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine.sh)
