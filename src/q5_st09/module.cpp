// The stage 09 overlay, underground ruins, loaded at the stages' slot
// 0x80100000. Its code lives in src/q5_st09/, beside its rows of the stage
// library's bodies.
#define PORT_OVERLAY_MORE_FOLDERS , "q5_st09_18308"
#include "src/overlay_module.inc"

void port_module_sites__q5_st09(port::asm_site_list& l);

namespace q5_st09 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x807C0000;
// The common effect's size bytes (two sets of three, by kind), then its
// three GPU command words (command 0x2E with a colour, picked by a byte 0 to
// 2), at the region's start.
constexpr uint32_t kEffectData = kRegion;
constexpr uint8_t kEffectDataBytes[] = {
    32,   32,   8,    8,    8,    2,    0, 0,  // the sizes
    0x80, 0x00, 0x00, 0x2E, 0x00, 0x80, 0x00, 0x2E,  // 0x2E000080, 0x2E008000
    0x80, 0x80, 0x00, 0x2E,                          // 0x2E008080
};
const port::data_segment kSegments[] = {
    {kEffectData, kEffectDataBytes, sizeof kEffectDataBytes},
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
