// The stage 0D overlay, the harbour, as a compiled module: where it loads,
// its region (no data segment), its imports and its source folders.
#include <cstdint>

#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"
#include "src/q5_st0d/imports.h"

void port_module_files__q5_st0d(port::fn_registry& r);

namespace q5_st0d {

// The module's import stubs (declared in imports.h), each carrying this
// module's own name string.
#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st0d/imports.inc"
#undef PORT_IMPORT

namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80840000;

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st0d/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st0d"};

}  // namespace

constinit const port::module_def kModule = port::overlay_module(
    "q5_st0d", kLoadAddress, kRegion, port_module_files__q5_st0d, kImportRows, kFolders);

}  // namespace q5_st0d

PORT_GAME_FILE(module)
