# Cross-compiles a native 64-bit Windows program with MinGW-w64 (the POSIX-threads variant
# of the compiler, which Debian ships as x86_64-w64-mingw32-g++-posix). The tests run the
# programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLET}-g++-posix ${MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW-w64 tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the Windows programs through Wine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QUENDRIX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(QUENDRIX_WINE NAMES wine64 wine)
  if(QUENDRIX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENDRIX_WINE})
  endif()
endif()

# Windows (and Wine) has none of the compiler's runtime DLLs: every program carries its own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
