// The stage 1D overlay, uptown under night attack, as a compiled module:
// where it loads, its region, its imports and its source folders.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"

void port_module_files__q5_st1d(port::fn_registry& r);

namespace q5_st1d {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80A40000;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st1d/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st1d/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st1d"};

// The private data block at the region's start: the done flags of rooms 0
// to 5 (rooms 3 to 5 repeat those of 0 to 2), the common effect's size bytes
// (two lists, from +0 and from +3) and its three GPU command words (command
// 0x2E with red, green, yellow).
constexpr uint8_t kDataBytes[] = {
    102, 0, 0, 0, 103, 0, 0, 0, 104, 0, 0, 0,        // rooms 0 to 2
    102, 0, 0, 0, 103, 0, 0, 0, 104, 0, 0, 0,        // rooms 3 to 5
    0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0x00, 0x00,  // the sizes
    0x80, 0x00, 0x00, 0x2E, 0x00, 0x80, 0x00, 0x2E,  // 0x2E000080, 0x2E008000
    0x80, 0x80, 0x00, 0x2E,                          // 0x2E008080
};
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
    "q5_st1d", kLoadAddress, kRegion, port_module_files__q5_st1d, kImportRows, kFolders));

}  // namespace q5_st1d

PORT_GAME_FILE(module)
