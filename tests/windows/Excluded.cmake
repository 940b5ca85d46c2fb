# Read by ctest with the cases of one test program in _cases and their labels in
# _labels (tests/CMakeLists.txt, settings_cases): each case named in
# tests/windows/excluded.txt gets the label wine_excluded as well, which
# tests/windows/test.sh leaves out. The labels are set whole: ctest's scripts
# know their tests to set_tests_properties only, not to set_property(TEST).
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...) in ctest's own scripts
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/excluded.txt _excluded_lines REGEX "^[^# \t]")
foreach(_line IN LISTS _excluded_lines)
  string(REGEX MATCH "^[^ \t]+" _excluded_name "${_line}")
  if(_excluded_name IN_LIST _cases)
    set_tests_properties(${_excluded_name} PROPERTIES LABELS "${_labels};wine_excluded")
  endif()
endforeach()
cmake_policy(POP)
