# The Windows installer: `make windows` (the `installer` target of the windows
# preset) packs Settings.exe with makensis (Debian's nsis, which carries the
# 64-bit stubs) into Settings-<version>-setup.exe in the build folder. The
# script is packaging/windows/Settings.nsi; the version is the project's.
find_program(SETTINGS_MAKENSIS makensis)
if(NOT SETTINGS_MAKENSIS)
  message(STATUS "No makensis: no Windows installer (scripts/install-deps.sh --windows installs nsis)")
  return()
endif()

# The licence as Windows programs carry it, plain text with CRLF line ends,
# from the Debian copyright file: its Copyright field and the text of its
# License field (the indented lines below it; " ." is an empty line).
set(_copyright ${PROJECT_SOURCE_DIR}/data/copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_copyright})
file(READ ${_copyright} _debian)
if(NOT _debian MATCHES "\nCopyright: ([^\n]+)\n" )
  message(FATAL_ERROR "${_copyright}: no Copyright field")
endif()
set(_holder "${CMAKE_MATCH_1}")
if(NOT _debian MATCHES "\nLicense: [^\n]*\n(( [^\n]*\n)+)")
  message(FATAL_ERROR "${_copyright}: no text under the License field")
endif()
set(_terms "\n${CMAKE_MATCH_1}")
string(REPLACE "\n .\n" "\n\n" _terms "${_terms}")
string(REPLACE "\n " "\n" _terms "${_terms}")
set(_text "${PROJECT_NAME} ${PROJECT_VERSION}\n\nCopyright ${_holder}\n${_terms}")
string(REPLACE "\n" "\r\n" _text "${_text}")
set(_licence ${CMAKE_BINARY_DIR}/packaging/Licence.txt)
file(WRITE ${_licence} "${_text}")

set(_script ${PROJECT_SOURCE_DIR}/packaging/windows/Settings.nsi)
set(SETTINGS_INSTALLER ${CMAKE_BINARY_DIR}/Settings-${PROJECT_VERSION}-setup.exe)
add_custom_command(OUTPUT ${SETTINGS_INSTALLER}
  COMMAND ${SETTINGS_MAKENSIS} -V2 -INPUTCHARSET UTF8
    -DVERSION=${PROJECT_VERSION}
    -DVERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    -DVERSION_MINOR=${PROJECT_VERSION_MINOR}
    -DPROGRAM=$<TARGET_FILE:Settings>
    -DLICENCE=${_licence}
    -DICON=${PROJECT_SOURCE_DIR}/assets/icon.ico
    -DOUTFILE=${SETTINGS_INSTALLER}
    ${_script}
  DEPENDS Settings ${_script} ${_licence} ${PROJECT_SOURCE_DIR}/assets/icon.ico
  COMMENT "Packing Settings-${PROJECT_VERSION}-setup.exe"
  VERBATIM)
add_custom_target(installer DEPENDS ${SETTINGS_INSTALLER})
