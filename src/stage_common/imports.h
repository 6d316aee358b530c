// The stage library's import stubs: one function per main-executable
// routine its bodies call, named by the routine and taking its words:
//   uint32_t Sce_flag_test(module_instance* m, uint32_t a0);
// Each runs the calling module's own stub for the routine (found in its
// import list), so a call from a copy carries that module's name string.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DECLARE(name, address, words)
#include "src/stage_common/imports.inc"
#undef PORT_IMPORT

}  // namespace stage_common
