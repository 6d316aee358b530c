// The stage 06 overlay, the city hall square, as a compiled module:
// where it loads, its region, its data segment, its imports and its source
// folders.
#include <cstdint>

#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"
#include "src/q5_st06/imports.h"

void port_module_files__q5_st06(port::fn_registry& r);

namespace q5_st06 {

// The module's import stubs (declared in imports.h), each carrying this
// module's own name string.
#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st06/imports.inc"
#undef PORT_IMPORT

namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80760000;

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st06/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st06"};

// The module's data segment at the start of its region: the actors' model
// scale vector (one eighth on each axis), then the shutters' texture
// coordinates: eight rows of 16 bytes, one per polygon word (entries 0 to
// 3, +0 and +4), each row four 4-byte cells (u, v of one corner, then of
// the next), one per shutter subtype 0 to 3.
constexpr uint8_t kDataBytes[] = {
    0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,  // 512, 512
    0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 512, 0
    0xE7, 0xB7, 0xD0, 0xB7, 0xE7, 0xE7, 0xD0, 0xE7, 0xB7, 0xA7, 0xA0, 0xA7, 0xE7, 0x87, 0xD0, 0x87,
    0xE7, 0xA0, 0xD0, 0xA0, 0xE7, 0xD0, 0xD0, 0xD0, 0xB7, 0x90, 0xA0, 0x90, 0xE7, 0x70, 0xD0, 0x70,
    0xE8, 0xA0, 0xFF, 0xA0, 0xE8, 0xD0, 0xFF, 0xD0, 0xB8, 0x90, 0xCF, 0x90, 0xE8, 0x70, 0xFF, 0x70,
    0xE8, 0xB7, 0xFF, 0xB7, 0xE8, 0xE7, 0xFF, 0xE7, 0xB8, 0xA7, 0xCF, 0xA7, 0xE8, 0x87, 0xFF, 0x87,
    0xE7, 0xCF, 0xD0, 0xCF, 0xE7, 0xFF, 0xD0, 0xFF, 0xB7, 0xBF, 0xA0, 0xBF, 0xE7, 0x9F, 0xD0, 0x9F,
    0xE7, 0xB8, 0xD0, 0xB8, 0xE7, 0xE8, 0xD0, 0xE8, 0xB7, 0xA8, 0xA0, 0xA8, 0xE7, 0x88, 0xD0, 0x88,
    0xE8, 0xB8, 0xFF, 0xB8, 0xE8, 0xE8, 0xFF, 0xE8, 0xB8, 0xA8, 0xCF, 0xA8, 0xE8, 0x88, 0xFF, 0x88,
    0xE8, 0xCF, 0xFF, 0xCF, 0xE8, 0xFF, 0xFF, 0xFF, 0xB8, 0xBF, 0xCF, 0xBF, 0xE8, 0x9F, 0xFF, 0x9F,
};
static_assert(sizeof kDataBytes == 144);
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
    "q5_st06", kLoadAddress, kRegion, port_module_files__q5_st06, kImportRows, kFolders));

}  // namespace q5_st06

PORT_GAME_FILE(module)
