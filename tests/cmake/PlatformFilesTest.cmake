# Checks which files each platform's build compiles (cmake/PlatformFiles.cmake),
# on a made-up layer that has every kind of name: run with cmake -P.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PlatformFiles.cmake)

set(_layer
  /s/kit/Form.cpp /s/kit/Form.h
  /s/kit/WindowSystem.h /s/kit/WindowSystem_X11.cpp /s/kit/WindowSystem_Qt.cpp /s/kit/WindowSystem_Win.cpp
  /s/kit/X11Connection.cpp /s/kit/X11Connection.h
  /s/kit/SessionBus.cpp /s/kit/SessionBus_X11.cpp /s/kit/SessionBus_Qt.cpp
  /s/kit/PixelPages_Posix.cpp /s/kit/PixelPages_Win.cpp
  /s/kit/Probe_Qt.h /s/kit/Probe_Win.cpp
  # Names that only look like a side: a folder named so, a word ending in Qt.
  /s/X11tools/Plain.cpp /s/kit/QuickQt.cpp /s/kit/Window.cpp)

function(expect platform)
  set(SETTINGS_PLATFORM ${platform})
  set(_files ${_layer})
  settings_platform_files(_files)
  set(_want ${ARGN})
  list(SORT _files)
  list(SORT _want)
  if(NOT _files STREQUAL _want)
    list(JOIN _files "\n    " _got)
    list(JOIN _want "\n    " _exp)
    message(SEND_ERROR "${platform}: compiled\n    ${_got}\n  expected\n    ${_exp}")
  else()
    message(STATUS "${platform}: ok")
  endif()
endfunction()

set(_common /s/kit/Form.cpp /s/kit/Form.h /s/kit/WindowSystem.h /s/kit/SessionBus.cpp
            /s/X11tools/Plain.cpp /s/kit/QuickQt.cpp /s/kit/Window.cpp)
expect(X11 ${_common} /s/kit/WindowSystem_X11.cpp /s/kit/X11Connection.cpp /s/kit/X11Connection.h
       /s/kit/SessionBus_X11.cpp /s/kit/PixelPages_Posix.cpp)
expect(Qt ${_common} /s/kit/WindowSystem_Qt.cpp /s/kit/SessionBus_Qt.cpp /s/kit/PixelPages_Posix.cpp
       /s/kit/Probe_Qt.h)
# Windows: the _Win side, else the unit's _Qt side; the _Qt header of a unit
# whose _Win side is a source file of another name stays.
expect(Windows ${_common} /s/kit/WindowSystem_Win.cpp /s/kit/SessionBus_Qt.cpp /s/kit/PixelPages_Win.cpp
       /s/kit/Probe_Qt.h /s/kit/Probe_Win.cpp)
