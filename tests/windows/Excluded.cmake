# Read by ctest with the cases of one test program in _cases (tests/CMakeLists.txt,
# settings_cases): each case named in tests/windows/excluded.txt gets the label
# wine_excluded, which tests/windows/test.sh leaves out.
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...) in ctest's own scripts
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/excluded.txt _excluded_lines REGEX "^[^# \t]")
foreach(_line IN LISTS _excluded_lines)
  string(REGEX MATCH "^[^ \t]+" _excluded_name "${_line}")
  if(_excluded_name IN_LIST _cases)
    set_property(TEST ${_excluded_name} APPEND PROPERTY LABELS wine_excluded)
  endif()
endforeach()
