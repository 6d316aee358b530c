// Stage 09, the first part of the underground ruins: the serpent and its base,
// the burrower and the ruin giant, gunners and leapers, a rescue event with the
// one to rescue, a spinning shuttle, moving floor cells and fading walls.
// Loaded at the stages' slot 0x80100000; its code and its rows of the stage
// library's bodies live in src/q5_st09/.
#define PORT_OVERLAY_MORE_FOLDERS , "q5_st09_18308"
#include "src/overlay_module.inc"
#include "src/stage_common/fx_common.h"

void port_module_sites__q5_st09(port::asm_site_list& l);

namespace q5_st09 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x807C0000;
// The common effect's data at the region's start.
constexpr uint32_t kEffectData = kRegion;
constexpr auto kEffectDataBytes = stage_common::fx_common_block<2>();
const port::data_segment kSegments[] = {
    {kEffectData, kEffectDataBytes.data(), uint32_t(kEffectDataBytes.size())},
};
// The inline-assembly site records (sixteen blocks each of the turning
// tile, the wall pieces and the map parts' see-through tests), and their
// texts and keys written after the effect's data.
constexpr uint32_t kSiteRecords = 0x807C12CC;
constexpr uint32_t kSiteRecordsEnd = 0x807C15CC;
constexpr uint32_t kSiteTexts = kEffectData + sizeof kEffectDataBytes;

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>,
                        overlay::sites<port_module_sites__q5_st09, kSiteRecords, kSiteRecordsEnd,
                                       kSiteTexts>,
                        overlay::layout_at<kSiteRecordsEnd>);

}  // namespace q5_st09
