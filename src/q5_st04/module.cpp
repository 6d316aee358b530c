// The stage 04 overlay, the market town, as a compiled module:
// where it loads, its region, its imports and its source folders.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"

void port_module_files__q5_st04(port::fn_registry& r);

namespace q5_st04 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80720000;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st04/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st04/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st04"};

// The stage's own data: the animation numbers by a townsman's variant
// (three words), then eight tables of four UV words of the model panels,
// one word per variant, each two (u, v) byte pairs.
constexpr uint32_t kData = kRegion;
constexpr uint8_t kDataBytes[] = {
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // animations 1, 0, 0
    0xE7, 0xB7, 0xD0, 0xB7, 0xE7, 0xE7, 0xD0, 0xE7, 0xB7, 0xA7, 0xA0, 0xA7, 0xE7, 0x87, 0xD0, 0x87,  // table 0
    0xE7, 0xA0, 0xD0, 0xA0, 0xE7, 0xD0, 0xD0, 0xD0, 0xB7, 0x90, 0xA0, 0x90, 0xE7, 0x70, 0xD0, 0x70,  // table 1
    0xE8, 0xA0, 0xFF, 0xA0, 0xE8, 0xD0, 0xFF, 0xD0, 0xB8, 0x90, 0xCF, 0x90, 0xE8, 0x70, 0xFF, 0x70,  // table 2
    0xE8, 0xB7, 0xFF, 0xB7, 0xE8, 0xE7, 0xFF, 0xE7, 0xB8, 0xA7, 0xCF, 0xA7, 0xE8, 0x87, 0xFF, 0x87,  // table 3
    0xE7, 0xCF, 0xD0, 0xCF, 0xE7, 0xFF, 0xD0, 0xFF, 0xB7, 0xBF, 0xA0, 0xBF, 0xE7, 0x9F, 0xD0, 0x9F,  // table 4
    0xE7, 0xB8, 0xD0, 0xB8, 0xE7, 0xE8, 0xD0, 0xE8, 0xB7, 0xA8, 0xA0, 0xA8, 0xE7, 0x88, 0xD0, 0x88,  // table 5
    0xE8, 0xB8, 0xFF, 0xB8, 0xE8, 0xE8, 0xFF, 0xE8, 0xB8, 0xA8, 0xCF, 0xA8, 0xE8, 0x88, 0xFF, 0x88,  // table 6
    0xE8, 0xCF, 0xFF, 0xCF, 0xE8, 0xFF, 0xFF, 0xFF, 0xB8, 0xBF, 0xCF, 0xBF, 0xE8, 0x9F, 0xFF, 0x9F,  // table 7
};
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
    "q5_st04", kLoadAddress, kRegion, port_module_files__q5_st04, kImportRows, kFolders));

}  // namespace q5_st04

PORT_GAME_FILE(module)
