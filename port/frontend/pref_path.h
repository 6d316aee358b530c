// The per-user folder the windowing library gives the program for its
// settings and data.
#pragma once

#include <string>

// The folder for the given organisation and application names, ending with
// a separator. 0, or -1 when the library gives none (then `out` holds the
// library's reason).
int frontend_pref_path(const char* organisation, const char* application, std::string* out);
