// The stage 10 overlay, huts in a forest, as a compiled module:
// where it loads, its region, its data segment, its imports and its source
// folders.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"
#include "src/stage_common/forest_data_segment.h"

void port_module_files__q5_st10(port::fn_registry& r);

namespace q5_st10 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x808A0000;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st10/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st10/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st10"};

// The module's data segment at the start of its region: the forest
// stages' common bytes (stage 11 carries the same).
constexpr const uint8_t (&kDataBytes)[148] = stage_common::kForestDataBytes;
constexpr uint32_t kDataEnd = kRegion + sizeof kDataBytes;
constexpr uint32_t kStackBase = (kDataEnd + 15) & ~15u;
const port::data_segment kSegments[] = {
    {kRegion, kDataBytes, sizeof kDataBytes},
};

constexpr port::module_def with_layout(port::module_def d) {
  d.segments = kSegments;
  d.segment_count = sizeof kSegments / sizeof kSegments[0];
  d.globals[0] = kStackBase;
  for (int i = 1; i < kModuleGlobals - 1; ++i) d.globals[i] = kDataEnd;
  return d;
}

}  // namespace

constinit const port::module_def kModule = with_layout(port::overlay_module(
    "q5_st10", kLoadAddress, kRegion, port_module_files__q5_st10, kImportRows, kFolders));

}  // namespace q5_st10

PORT_GAME_FILE(module)
