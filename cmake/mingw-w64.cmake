# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix-threads
# variant, which gives std::thread and std::mutex). Used by
# scripts/windows-toolchain.sh for Qt, libjpeg-turbo and GoogleTest, and by the
# windows preset for the program; SETTINGS_WINDOWS_PREFIX is where the first
# three are installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

# Try-compiles get the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SETTINGS_WINDOWS_PREFIX)
if(NOT SETTINGS_WINDOWS_PREFIX AND DEFINED ENV{SETTINGS_WINDOWS_PREFIX})
  set(SETTINGS_WINDOWS_PREFIX "$ENV{SETTINGS_WINDOWS_PREFIX}")
endif()

# Libraries, headers and CMake packages come from the MinGW sysroot and the
# prefix only, never from the Linux system; programs (moc, rcc, nasm) from Linux.
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
if(SETTINGS_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${SETTINGS_WINDOWS_PREFIX}")
  list(PREPEND CMAKE_PREFIX_PATH "${SETTINGS_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
