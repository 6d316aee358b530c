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

// The start address a folder of the module named `module` gives. An
// overlay's folders are named after it: the module's own name starts at its
// load address ("q5_st00"), the name with a '_' and a hexadecimal offset at
// the load address plus the offset ("q5_st00_1216C" -> 0x8011216C). Other
// folders carry their address: the 8 hexadecimal digits after the last '_'
// ("code_8001F828" -> 0x8001F828), or 0 for a name without a '_' ("main",
// below every other folder). False when the name ends in something else.
bool folder_start(const std::string& folder, const std::string& module, uint32_t load_address,
                  uint32_t* start);

// The folder (last directory) of a source path, "" for a bare file name.
std::string folder_of(const char* path);

// One line per fault of the module's built function map, in address order:
//   0x8002FE78 func_8002FE74 (.../vec_math.cpp): named after 0x8002FE74
//   0x80020000 Foo (.../main/foo.cpp): outside main [0x00000000, 0x8001F828)
// and, for an overlay, an entry outside the window its load address lies in:
//   0x800F0000 Foo (.../q5_shl02/foo.cpp): outside the module's window [0x800D8800, 0x800F0000)
std::vector<std::string> function_map_faults(const module_def* def);

}  // namespace port
