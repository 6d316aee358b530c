// The main executable's import stubs: one function per imported routine,
// named by the routine, taking its words:
//   uint32_t VSync(module_instance* m, uint32_t a0);
// Each hands its call to the import dispatcher with the routine's console
// address and this module's own name string.
#pragma once

#include <stddef.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DECLARE(name, address, words)
#include "src/kapu_vex.exe/imports.inc"
#undef PORT_IMPORT

// Every stub of the module, in list order.
constexpr size_t kImportCount = 0
#define PORT_IMPORT(name, address, words) PORT_IMPORT_COUNT_ROW
#include "src/kapu_vex.exe/imports.inc"
#undef PORT_IMPORT
    ;
extern const port::import_stub_info kImports[kImportCount];

}  // namespace kapu
