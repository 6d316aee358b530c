// The stage 1A overlay, the main gate ruins, as a compiled module:
// where it loads, its region, its imports and its source folders.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"

void port_module_files__q5_st1a(port::fn_registry& r);
void port_module_sites__q5_st1a(port::asm_site_list& l);

namespace q5_st1a {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x809E0000;
// The lowering prop's scale vector {0x2000, 0x2000, 0x2000, 0}, then the
// common effect's size bytes (two sets of three, by kind) and its three GPU
// command words (command 0x2E with a colour, picked by a byte 0 to 2).
constexpr uint32_t kConstants = 0x809E0CF8;
constexpr uint8_t kConstantBytes[] = {
    0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,  // 0x2000, 0x2000
    0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0x2000, 0
    32,   32,   8,    8,    8,    2,    0,    0,     // the sizes
    0x80, 0x00, 0x00, 0x2E, 0x00, 0x80, 0x00, 0x2E,  // 0x2E000080, 0x2E008000
    0x80, 0x80, 0x00, 0x2E,                          // 0x2E008080
};
const port::data_segment kSegments[] = {
    {kConstants, kConstantBytes, sizeof kConstantBytes},
};
// The inline-assembly site records (sixteen blocks each of the doors' and
// the turning tiles' see-through tests), and their texts and keys written
// from the region's start, below the constants.
constexpr uint32_t kSiteRecords = kConstants + sizeof kConstantBytes;
constexpr uint32_t kSiteRecordsEnd = 0x809E0F1C;
constexpr uint32_t kSiteTexts = kRegion;
static_assert(kSiteRecords == 0x809E0D1C);

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st1a/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st1a/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st1a", "q5_st1a_26224"};

constexpr port::module_def with_sites(port::module_def d) {
  d.register_sites = port_module_sites__q5_st1a;
  d.site_area = {kSiteRecords, kSiteRecordsEnd, kSiteTexts};
  d.segments = kSegments;
  d.segment_count = sizeof kSegments / sizeof kSegments[0];
  return d;
}

}  // namespace

constinit const port::module_def kModule = with_sites(port::overlay_module(
    "q5_st1a", kLoadAddress, kRegion, port_module_files__q5_st1a, kImportRows, kFolders));

}  // namespace q5_st1a

PORT_GAME_FILE(module)
