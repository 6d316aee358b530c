// The boot module's description: its own memory, its stack, its call by
// address and its one source folder.
#include "port/core/runtime/guest_memory.h"
#include "port/core/runtime/module.h"
#include "src/boot/boot.h"

void port_module_files__boot(port::fn_registry& r);

namespace boot {
namespace {

// The executable's game code lives in one folder.
const char* const kFolders[] = {"boot"};

}  // namespace

const port::module_def kModule = {
    .name = "SLZX_871.42",
    .register_files = port_module_files__boot,
    .memory_pages = port::kBootMemoryPages,
    .globals = {kStackTop, 0, 0, 0, 0, 0, 0, port::kBootMemorySize},
    .excluded = nullptr,
    .excluded_count = 0,
    .call_by_address = Boot_call,
    .folders = kFolders,
    .folder_count = sizeof kFolders / sizeof kFolders[0],
    .table = {},
};

}  // namespace boot

PORT_GAME_FILE(module)
