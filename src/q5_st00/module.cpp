// Stage 00, the opening ruin: opening and closing scenes, the ruin giant and
// its defeat scene, leapers, an emerging creature, circling flyers, the event
// craft, a cast of five, trigger zones, a rising block and an energy barrier.
// Loaded at the stages' slot 0x80100000; its code and its rows of the stage
// library's bodies live in src/q5_st00/.
#define PORT_OVERLAY_MORE_FOLDERS , "q5_st00_1216C"
#include "src/overlay_module.inc"
#include "src/stage_common/fx_common.h"

void port_module_sites__q5_st00(port::asm_site_list& l);

namespace q5_st00 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x806A0000;
// The inline-assembly site records (the turning tile's sixteen blocks), and
// their texts and keys written from the region's start.
constexpr uint32_t kSiteRecords = 0x806A0748;
constexpr uint32_t kSiteRecordsEnd = 0x806A0848;
constexpr uint32_t kSiteTexts = kRegion;

// The common effect's data after the site texts, its colours right after
// its sizes (they end on a word).
constexpr uint32_t kEffectData = 0x806A0736;
constexpr auto kEffectDataBytes = stage_common::fx_common_block<0>();
const port::data_segment kSegments[] = {
    {kEffectData, kEffectDataBytes.data(), uint32_t(kEffectDataBytes.size())},
};

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>,
                        overlay::sites<port_module_sites__q5_st00, kSiteRecords, kSiteRecordsEnd,
                                       kSiteTexts>,
                        overlay::layout_at<kSiteRecordsEnd>);

}  // namespace q5_st00
