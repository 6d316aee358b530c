/*
 * Expands one import list twice: into the stub functions, then into their info table.
 */
#include "src/kapu_vex.exe/imports.h"

namespace kapu {

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(import_dispatch, name, address, words)
#include "src/kapu_vex.exe/imports.inc"
#undef PORT_IMPORT

// kImportCount is counted from the same list, so size and rows agree.
const port::import_stub_info kImports[kImportCount] = {
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/kapu_vex.exe/imports.inc"
#undef PORT_IMPORT
};

}  // namespace kapu

PORT_GAME_FILE(imports)
