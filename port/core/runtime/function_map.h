// Checks of a module's function map: every func_XXXXXXXX is named after its
// own console address, and every function lies in the address range of the
// source folder that defines it (the folders are named after the game's own
// source files, see module_def::folders). Duplicate addresses never get this
// far: registration rejects them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/runtime/module.h"

namespace port {

// The start address a folder name gives: the 8 hexadecimal digits after its
// last '_' ("code_8001F828" -> 0x8001F828); 0 for a name without them
// ("main", which lies below every other folder). False when the name ends in
// something that is not 8 hexadecimal digits but has a '_' before them.
bool folder_start(const std::string& folder, uint32_t* start);

// The folder (last directory) of a source path, "" for a bare file name.
std::string folder_of(const char* path);

// One line per fault of the module's built function map, in address order:
//   0x8002FE78 func_8002FE74 (.../vec_math.cpp): named after 0x8002FE74
//   0x80020000 Foo (.../main/foo.cpp): outside main [0x00000000, 0x8001F828)
std::vector<std::string> function_map_faults(const module_def* def);

}  // namespace port
