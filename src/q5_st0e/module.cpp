// The stage 0E overlay, underground ruins, second part, as a compiled module:
// where it loads, its region, its imports and its source folders.
#include <array>
#include <cstddef>
#include <cstdint>

#include "port/core/runtime/module.h"
#include "src/overlay_modules.h"

void port_module_files__q5_st0e(port::fn_registry& r);
void port_module_sites__q5_st0e(port::asm_site_list& l);

namespace q5_st0e {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80860000;
// The pick-up pieces' three scenario flags (by piece id - 1) at the
// region's start.
constexpr uint32_t kPieceFlags = kRegion;
constexpr int32_t kPieceFlagNumbers[] = {1327, 1326, 1328};
constexpr std::array<uint8_t, sizeof kPieceFlagNumbers> piece_flag_bytes() {
  std::array<uint8_t, sizeof kPieceFlagNumbers> out{};
  size_t at = 0;
  for (int32_t v : kPieceFlagNumbers)
    for (int i = 0; i < 4; ++i) out[at++] = uint8_t(uint32_t(v) >> (8 * i));
  return out;
}
constexpr std::array<uint8_t, sizeof kPieceFlagNumbers> kPieceFlagBytes = piece_flag_bytes();
const port::data_segment kSegments[] = {
    {kPieceFlags, kPieceFlagBytes.data(), kPieceFlagBytes.size()},
};
// The inline-assembly site records (the map parts' sixteen see-through
// blocks), and their texts and keys written after the flags.
constexpr uint32_t kSiteRecords = 0x80860734;
constexpr uint32_t kSiteRecordsEnd = 0x80860834;
constexpr uint32_t kSiteTexts = kPieceFlags + sizeof kPieceFlagNumbers;
// The guest stack and heap start on the next 16-byte boundary past the
// records.
constexpr uint32_t kStackBase = (kSiteRecordsEnd + 15) & ~15u;

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
#include "src/q5_st0e/imports.inc"
#undef PORT_IMPORT

const port::import_stub_info kImportRows[] = {
    {},  // stands in for an empty list
#define PORT_IMPORT(name, address, words) PORT_IMPORT_INFO(name, address, words)
#include "src/q5_st0e/imports.inc"
#undef PORT_IMPORT
};

const char* const kFolders[] = {"q5_st0e"};

constexpr port::module_def with_sites(port::module_def d) {
  d.register_sites = port_module_sites__q5_st0e;
  d.site_area = {kSiteRecords, kSiteRecordsEnd, kSiteTexts};
  d.segments = kSegments;
  d.segment_count = sizeof kSegments / sizeof kSegments[0];
  // The layout globals: the stack pointer, then the static data's end.
  d.globals[0] = kStackBase;
  for (int i = 1; i < kModuleGlobals - 1; ++i) d.globals[i] = kSiteRecordsEnd;
  return d;
}

}  // namespace

constinit const port::module_def kModule = with_sites(port::overlay_module(
    "q5_st0e", kLoadAddress, kRegion, port_module_files__q5_st0e, kImportRows, kFolders));

}  // namespace q5_st0e

PORT_GAME_FILE(module)
