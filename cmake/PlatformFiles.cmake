# Which files of a layer a build compiles. A file of one platform's side of a
# unit says so in its name:
#   X11 anywhere in it   the X11 side (WindowSystem_X11.cpp, X11Connection.h)
#   _Qt at its end       the answers from Qt alone (WindowSystem_Qt.cpp)
#   _Win at its end      the Win32 side (WindowSystem_Win.cpp)
#   _Posix at its end    what the system below does on Linux and its kin
#                        (mmap, dlopen), for the X11 and Qt builds
# Only the sides of SETTINGS_PLATFORM are kept. A Windows build takes a unit's
# _Qt side where the unit has no _Win side (SessionBus_Qt.cpp: no session bus
# to look for on Windows). tests/cmake/PlatformFilesTest.cmake checks the choice.
function(settings_platform_files var)
  set(_src ${${var}})
  if(SETTINGS_PLATFORM STREQUAL "X11")
    list(FILTER _src EXCLUDE REGEX "/[^/]*_(Qt|Win)\\.(cpp|h)$")
  elseif(SETTINGS_PLATFORM STREQUAL "Qt")
    list(FILTER _src EXCLUDE REGEX "/[^/]*X11[^/]*\\.(cpp|h)$|/[^/]*_Win\\.(cpp|h)$")
  elseif(SETTINGS_PLATFORM STREQUAL "Windows")
    list(FILTER _src EXCLUDE REGEX "/[^/]*X11[^/]*\\.(cpp|h)$|/[^/]*_Posix\\.(cpp|h)$")
    set(_qt_sides ${_src})
    list(FILTER _qt_sides INCLUDE REGEX "_Qt\\.(cpp|h)$")
    foreach(_qt IN LISTS _qt_sides)
      string(REGEX REPLACE "_Qt\\.(cpp|h)$" "_Win.\\1" _win "${_qt}")
      if("${_win}" IN_LIST _src)
        list(REMOVE_ITEM _src "${_qt}")
      endif()
    endforeach()
  else()
    message(FATAL_ERROR "SETTINGS_PLATFORM is X11, Qt or Windows, not '${SETTINGS_PLATFORM}'")
  endif()
  set(${var} ${_src} PARENT_SCOPE)
endfunction()

