// Stage 13, ruins: the ruin warden and its stream, ruin walkers, climbers and
// shield enemies, floaters, strollers, ruin boxes, kickables and trail shots,
// lifts and rotating tiles, talking characters and an exit sequence. Loaded at
// the stages' slot 0x80100000; its code and its rows of the stage library's
// bodies live in src/q5_st13/.
#include "src/overlay_module.inc"
#include "src/stage_common/fx_common.h"

void port_module_sites__q5_st13(port::asm_site_list& l);

namespace q5_st13 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80900000;
// The common effect's data at the region's start.
constexpr uint32_t kEffectData = kRegion;
constexpr auto kEffectDataBytes = stage_common::fx_common_block<2>();
const port::data_segment kSegments[] = {
    {kEffectData, kEffectDataBytes.data(), uint32_t(kEffectDataBytes.size())},
};
// The inline-assembly site records (the map parts' sixteen see-through
// blocks), and their texts and keys written after the effect's data.
constexpr uint32_t kSiteRecords = 0x8090073C;
constexpr uint32_t kSiteRecordsEnd = 0x8090083C;
constexpr uint32_t kSiteTexts = kEffectData + sizeof kEffectDataBytes;

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>,
                        overlay::sites<port_module_sites__q5_st13, kSiteRecords, kSiteRecordsEnd,
                                       kSiteTexts>,
                        overlay::layout_at<kSiteRecordsEnd>);

}  // namespace q5_st13
