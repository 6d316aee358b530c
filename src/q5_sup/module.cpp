// The menu and dialogue overlay q5_sup as a compiled module: where it loads
// (its own slot at 0x801D8000), its region, its imports and its source
// folders. It has no data segment: its tables come with the disc's image.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"
#include "src/q5_sup/imports.h"

void port_module_files__q5_sup(port::fn_registry& r);

namespace q5_sup {

// The module's import stubs (declared in imports.h), each carrying this
// module's own name string.
#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_sup/imports.inc"
#undef PORT_IMPORT

namespace {

constexpr uint32_t kLoadAddress = 0x801D8000;  // the menu overlay's slot
constexpr uint32_t kRegion = 0x80A80000;

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_sup/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_sup"};

}  // namespace

constinit const port::module_def kModule = port::overlay_module(
    "q5_sup", kLoadAddress, kRegion, port_module_files__q5_sup, kImportRows, kFolders);

}  // namespace q5_sup

PORT_GAME_FILE(module)
