// The main module's description: memory, layout globals, the hookable
// functions that stay out of its dispatch, its imports and its source
// folders.
#include "port/core/runtime/guest_memory.h"
#include "port/core/runtime/module.h"
#include "port/core/runtime/hook_addresses.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"

void port_module_files__kapu_vex(port::fn_registry& r);
void port_module_sites__kapu_vex(port::asm_site_list& l);

namespace kapu {
namespace {

// The game's own source files of the executable, one folder each.
const char* const kFolders[] = {"main", "code_8001F828", "code_80027678", "code_8002D9A0",
                                "code_8002E7A8"};

const port::data_segment kSegments[] = {
    {kExceptionNames, kExceptionNameBytes, sizeof kExceptionNameBytes},
    {kDebugBreakSite, kDebugBreakBytes, sizeof kDebugBreakBytes},
    {kArmChoices, kArmChoiceBytes, sizeof kArmChoiceBytes},
    {kDropColours, kDropColourBytes, sizeof kDropColourBytes},
};

}  // namespace

const port::module_def kModule = {
    .name = "KAPU_VEX.EXE",
    .register_files = port_module_files__kapu_vex,
    .memory_pages = port::kMainMemoryPages,
    .globals = {kStackTop, kDataBase, kDataEnd, kStackLow, kStackTop, kDataBase, kStackTop,
                port::kMainMemorySize},
    .excluded = port::kHookableAddresses,
    .excluded_count = port::kHookableCount,
    .segments = kSegments,
    .segment_count = sizeof kSegments / sizeof kSegments[0],
    .call_by_address = port::main_call_by_address,
    .imports = kImports,
    .import_count = kImportCount,
    .folders = kFolders,
    .folder_count = sizeof kFolders / sizeof kFolders[0],
    .table = {},
    .register_sites = port_module_sites__kapu_vex,
    .site_area = {kAsmSitesBase, kDataEnd, kAsmTextsBase},
};

}  // namespace kapu

PORT_GAME_FILE(module)
