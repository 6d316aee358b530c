// The stage 05 overlay, the city streets, as a compiled module:
// where it loads, its region, its imports and its source folders.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"

void port_module_files__q5_st05(port::fn_registry& r);

namespace q5_st05 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80740000;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st05/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st05/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st05"};

// The module's own data at the base of its region: the player's mouth cells
// of two lip-sync cuts, the leaper's starting animation by subtype, and 128
// texture-coordinate bytes of an object of the stage's second half.
constexpr uint32_t kData = kRegion;
constexpr uint8_t kDataBytes[] = {
    // 0x80740000: mouth cells of sub-cut 2 (i16 10, 0, 6, 0, 10, 6, 10, 0)
    10, 0, 0, 0, 6, 0, 0, 0, 10, 0, 6, 0, 10, 0, 0, 0,
    // 0x80740010: mouth cells of sub-cut 7 (i16 22, 0, 10, 0, 22, 10, 22, 0)
    22, 0, 0, 0, 10, 0, 0, 0, 22, 0, 10, 0, 22, 0, 0, 0,
    // 0x80740020: starting animations (u32 0, 0, 0, 33)
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 33, 0, 0, 0,
    // 0x80740030: the 128 coordinate bytes
    0xe7, 0xb7, 0xd0, 0xb7, 0xe7, 0xe7, 0xd0, 0xe7, 0xb7, 0xa7, 0xa0, 0xa7, 0xe7, 0x87, 0xd0, 0x87,
    0xe7, 0xa0, 0xd0, 0xa0, 0xe7, 0xd0, 0xd0, 0xd0, 0xb7, 0x90, 0xa0, 0x90, 0xe7, 0x70, 0xd0, 0x70,
    0xe8, 0xa0, 0xff, 0xa0, 0xe8, 0xd0, 0xff, 0xd0, 0xb8, 0x90, 0xcf, 0x90, 0xe8, 0x70, 0xff, 0x70,
    0xe8, 0xb7, 0xff, 0xb7, 0xe8, 0xe7, 0xff, 0xe7, 0xb8, 0xa7, 0xcf, 0xa7, 0xe8, 0x87, 0xff, 0x87,
    0xe7, 0xcf, 0xd0, 0xcf, 0xe7, 0xff, 0xd0, 0xff, 0xb7, 0xbf, 0xa0, 0xbf, 0xe7, 0x9f, 0xd0, 0x9f,
    0xe7, 0xb8, 0xd0, 0xb8, 0xe7, 0xe8, 0xd0, 0xe8, 0xb7, 0xa8, 0xa0, 0xa8, 0xe7, 0x88, 0xd0, 0x88,
    0xe8, 0xb8, 0xff, 0xb8, 0xe8, 0xe8, 0xff, 0xe8, 0xb8, 0xa8, 0xcf, 0xa8, 0xe8, 0x88, 0xff, 0x88,
    0xe8, 0xcf, 0xff, 0xcf, 0xe8, 0xff, 0xff, 0xff, 0xb8, 0xbf, 0xcf, 0xbf, 0xe8, 0x9f, 0xff, 0x9f,
};
static_assert(sizeof kDataBytes == 176);
const port::data_segment kSegments[] = {
    {kData, kDataBytes, sizeof kDataBytes},
};

constexpr port::module_def with_data(port::module_def d) {
  d.segments = kSegments;
  d.segment_count = sizeof kSegments / sizeof kSegments[0];
  // The layout globals past the module's data.
  for (int i = 0; i < kModuleGlobals - 1; ++i) d.globals[i] = kData + sizeof kDataBytes;
  return d;
}

}  // namespace

constinit const port::module_def kModule = with_data(port::overlay_module(
    "q5_st05", kLoadAddress, kRegion, port_module_files__q5_st05, kImportRows, kFolders));

}  // namespace q5_st05

PORT_GAME_FILE(module)
