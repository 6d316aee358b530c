// The stage 13 overlay, ruins, as a compiled module:
// where it loads, its region, its imports and its source folders.
#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"

void port_module_files__q5_st13(port::fn_registry& r);
void port_module_sites__q5_st13(port::asm_site_list& l);

namespace q5_st13 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80900000;
// The common effect's size bytes (sizes, then the byte +12 they set, by
// the effect's byte +12), two zero bytes, then its three GPU command words
// (command 0x2E with a colour, picked by a byte 0 to 2), at the region's
// start.
constexpr uint32_t kEffectData = kRegion;
constexpr uint8_t kEffectDataBytes[] = {
    0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0, 0,        // the sizes
    0x80, 0x00, 0x00, 0x2E, 0x00, 0x80, 0x00, 0x2E,  // 0x2E000080, 0x2E008000
    0x80, 0x80, 0x00, 0x2E,                          // 0x2E008080
};
const port::data_segment kSegments[] = {
    {kEffectData, kEffectDataBytes, sizeof kEffectDataBytes},
};
// The inline-assembly site records (the map parts' sixteen see-through
// blocks), and their texts and keys written after the effect's data.
constexpr uint32_t kSiteRecords = 0x8090073C;
constexpr uint32_t kSiteRecordsEnd = 0x8090083C;
constexpr uint32_t kSiteTexts = kEffectData + sizeof kEffectDataBytes;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st13/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st13/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st13"};

constexpr port::module_def with_sites(port::module_def d) {
  d.register_sites = port_module_sites__q5_st13;
  d.site_area = {kSiteRecords, kSiteRecordsEnd, kSiteTexts};
  d.segments = kSegments;
  d.segment_count = sizeof kSegments / sizeof kSegments[0];
  // The layout globals past the module's data and site records.
  for (int i = 0; i < kModuleGlobals - 1; ++i) d.globals[i] = kSiteRecordsEnd;
  return d;
}

}  // namespace

constinit const port::module_def kModule = with_sites(port::overlay_module(
    "q5_st13", kLoadAddress, kRegion, port_module_files__q5_st13, kImportRows, kFolders));

}  // namespace q5_st13

PORT_GAME_FILE(module)
