// Stage 0E, the second part of the underground ruins, a stage of traps:
// collapsing and tipping slabs, drop blocks, a falling pillar, switch lamps, a
// turning spinner, swooping creatures and their nest, pick-up pieces and a
// face-actor scene. Loaded at the stages' slot 0x80100000; its code and its
// rows of the stage library's bodies live in src/q5_st0e/.
#include <array>
#include <cstddef>

#include "src/overlay_module.inc"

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

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>,
                        overlay::sites<port_module_sites__q5_st0e, kSiteRecords, kSiteRecordsEnd,
                                       kSiteTexts>,
                        overlay::layout_at<kSiteRecordsEnd>, overlay::stack_at<kStackBase>);

}  // namespace q5_st0e
