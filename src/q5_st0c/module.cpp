// The stage 0C overlay, a northern forest, as a compiled module:
// where it loads, its region, its data segment, its imports and its source
// folders.
#include <cstdint>

#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"
#include "src/q5_st0c/imports.h"

void port_module_files__q5_st0c(port::fn_registry& r);

namespace q5_st0c {

// The module's import stubs (declared in imports.h), each carrying this
// module's own name string.
#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st0c/imports.inc"
#undef PORT_IMPORT

namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80820000;

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st0c/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st0c"};

// The module's data segment at the start of its region: the common
// effect's kind-3 sizes and next values, then its three colour words
// (textured semi-transparent quads in red, green and yellow).
constexpr uint8_t kDataBytes[] = {
    0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0x00, 0x00,
    0x80, 0x00, 0x00, 0x2E,  // 0x2E000080
    0x00, 0x80, 0x00, 0x2E,  // 0x2E008000
    0x80, 0x80, 0x00, 0x2E,  // 0x2E008080
};
static_assert(sizeof kDataBytes == 20);
constexpr uint32_t kDataEnd = kRegion + sizeof kDataBytes;
constexpr uint32_t kStackTop = kRegion + 0x20;  // just above the data, 16-byte aligned
const port::data_segment kSegments[] = {
    {kRegion, kDataBytes, sizeof kDataBytes},
};

constexpr port::module_def with_data(port::module_def d) {
  d.segments = kSegments;
  d.segment_count = sizeof kSegments / sizeof kSegments[0];
  // The layout globals: the stack pointer above the data, the static
  // area's words at the data's end (the memory top stays last).
  constexpr uint32_t kLayout[kModuleGlobals - 1] = {kStackTop, kDataEnd,  kDataEnd, kStackTop,
                                                    kStackTop, kDataEnd, kStackTop};
  for (int i = 0; i < kModuleGlobals - 1; ++i) d.globals[i] = kLayout[i];
  return d;
}

}  // namespace

constinit const port::module_def kModule = with_data(port::overlay_module(
    "q5_st0c", kLoadAddress, kRegion, port_module_files__q5_st0c, kImportRows, kFolders));

}  // namespace q5_st0c

PORT_GAME_FILE(module)
