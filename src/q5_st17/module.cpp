// The stage 17 overlay as a compiled module:
// where it loads, its region, its data, its imports and its source folders.
#include <array>
#include <cstdint>

#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"
#include "src/stage_common/st17_data.h"

void port_module_files__q5_st17(port::fn_registry& r);

namespace q5_st17 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = stage_common::st17::kRegion;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st17/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st17/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st17"};

// The stage's private block at the region's start, written before any
// routine runs; the layout globals lie past it.
constexpr std::array<uint8_t, stage_common::st17::kDataSize> kDataBytes =
    stage_common::st17::data_bytes();
constexpr uint32_t kDataEnd = kRegion + stage_common::st17::kDataSize;
const port::data_segment kSegments[] = {
    {kRegion, kDataBytes.data(), stage_common::st17::kDataSize},
};

constexpr port::module_def with_data(port::module_def d) {
  d.segments = kSegments;
  d.segment_count = sizeof kSegments / sizeof kSegments[0];
  for (int i = 0; i < kModuleGlobals - 1; ++i) d.globals[i] = kDataEnd;
  return d;
}

}  // namespace

constinit const port::module_def kModule = with_data(port::overlay_module(
    "q5_st17", kLoadAddress, kRegion, port_module_files__q5_st17, kImportRows, kFolders));

}  // namespace q5_st17

PORT_GAME_FILE(module)
