// The stage 11 overlay, a river forest, as a compiled module:
// where it loads, its region, its data segment, its imports and its source
// folders.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"

void port_module_files__q5_st11(port::fn_registry& r);

namespace q5_st11 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x808C0000;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st11/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st11/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st11"};

// The module's data segment at the start of its region, the same bytes
// as the huts in a forest carry: the common
// effects' sizes, growth steps and colour words by colour kind, then the
// flag models' texture words: eight rows of four, one row per polygon word
// (polygons 0 to 3, words 0 and 1), one word per subtype 0 to 3 (four
// (u, v) corner pairs each).
constexpr uint8_t kDataBytes[] = {
    32, 32, 8, 8, 8, 2, 0, 0,  // subtype-3 effect sizes and growth by colour kind
    0x80, 0x00, 0x00, 0x2E, 0x00, 0x80, 0x00, 0x2E, 0x80, 0x80, 0x00, 0x2E,  // brightening colours by colour kind
    0xE7, 0xB7, 0xD0, 0xB7, 0xE7, 0xE7, 0xD0, 0xE7, 0xB7, 0xA7, 0xA0, 0xA7, 0xE7, 0x87, 0xD0, 0x87,  // polygon 0, word 0
    0xE7, 0xA0, 0xD0, 0xA0, 0xE7, 0xD0, 0xD0, 0xD0, 0xB7, 0x90, 0xA0, 0x90, 0xE7, 0x70, 0xD0, 0x70,  // polygon 0, word 1
    0xE8, 0xA0, 0xFF, 0xA0, 0xE8, 0xD0, 0xFF, 0xD0, 0xB8, 0x90, 0xCF, 0x90, 0xE8, 0x70, 0xFF, 0x70,  // polygon 1, word 0
    0xE8, 0xB7, 0xFF, 0xB7, 0xE8, 0xE7, 0xFF, 0xE7, 0xB8, 0xA7, 0xCF, 0xA7, 0xE8, 0x87, 0xFF, 0x87,  // polygon 1, word 1
    0xE7, 0xCF, 0xD0, 0xCF, 0xE7, 0xFF, 0xD0, 0xFF, 0xB7, 0xBF, 0xA0, 0xBF, 0xE7, 0x9F, 0xD0, 0x9F,  // polygon 2, word 0
    0xE7, 0xB8, 0xD0, 0xB8, 0xE7, 0xE8, 0xD0, 0xE8, 0xB7, 0xA8, 0xA0, 0xA8, 0xE7, 0x88, 0xD0, 0x88,  // polygon 2, word 1
    0xE8, 0xB8, 0xFF, 0xB8, 0xE8, 0xE8, 0xFF, 0xE8, 0xB8, 0xA8, 0xCF, 0xA8, 0xE8, 0x88, 0xFF, 0x88,  // polygon 3, word 0
    0xE8, 0xCF, 0xFF, 0xCF, 0xE8, 0xFF, 0xFF, 0xFF, 0xB8, 0xBF, 0xCF, 0xBF, 0xE8, 0x9F, 0xFF, 0x9F,  // polygon 3, word 1
};
static_assert(sizeof kDataBytes == 148);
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
    "q5_st11", kLoadAddress, kRegion, port_module_files__q5_st11, kImportRows, kFolders));

}  // namespace q5_st11

PORT_GAME_FILE(module)
