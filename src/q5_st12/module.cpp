// The stage 12 overlay, the main gate, as a compiled module:
// where it loads, its region, its imports and its source folders.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"
#include "src/stage_common/town/town_data_segment.h"

void port_module_files__q5_st12(port::fn_registry& r);

namespace q5_st12 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x808E0000;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st12/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st12/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st12"};

// The module's data segment at the start of its region.
constexpr const uint8_t (&kDataBytes)[144] = stage_common::kTownDataBytes;
constexpr uint32_t kDataEnd = kRegion + sizeof kDataBytes;
const port::data_segment kSegments[] = {
    {kRegion, kDataBytes, sizeof kDataBytes},
};

constexpr port::module_def with_data(port::module_def d) {
  d.segments = kSegments;
  d.segment_count = sizeof kSegments / sizeof kSegments[0];
  // The layout globals past the module's data.
  for (int i = 0; i < kModuleGlobals - 1; ++i) d.globals[i] = kDataEnd;
  return d;
}

}  // namespace

constinit const port::module_def kModule = with_data(port::overlay_module(
    "q5_st12", kLoadAddress, kRegion, port_module_files__q5_st12, kImportRows, kFolders));

}  // namespace q5_st12

PORT_GAME_FILE(module)
