// The main module's description: memory, layout globals, and the hookable
// functions that stay out of its dispatch.
#include "port/core/runtime/guest_memory.h"
#include "port/core/runtime/module.h"
#include "port/core/runtime/hook_addresses.h"
#include "src/kapu_vex.exe/kapu_vex.h"

void port_module_files__kapu_vex(port::fn_registry& r);

namespace kapu {

const port::module_def kModule = {
    .name = "KAPU_VEX.EXE",
    .register_files = port_module_files__kapu_vex,
    .memory_pages = port::kMainMemoryPages,
    .globals = {kStackTop, kDataBase, kDataEnd, kStackLow, kStackTop, kDataBase, kStackTop,
                port::kMainMemorySize},
    .excluded = port::kHookableAddresses,
    .excluded_count = port::kHookableCount,
    .call_by_address = port::main_call_by_address,
    .table = {},
};

}  // namespace kapu

PORT_GAME_FILE(module)
