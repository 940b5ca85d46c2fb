#pragma once
// For tests only, and included by nothing in the program: the binding is
// process-wide state, so tests need to restart it and aim it at a library of
// their own.

#include <string>

namespace driver_testing {
// Loads `name` (a path or a plain file name) instead of the maker's library.
void SetLibraryName(const std::string& name);
// How many times the library was loaded since the last reset.
int LoadCount();
// Back to the state at program start: flag False, entries null, count 0,
// the maker's library name. Loaded libraries stay loaded.
void ResetBinding();
} // namespace driver_testing
