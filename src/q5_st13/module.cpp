// The stage 13 overlay, ruins, loaded at the stages' slot 0x80100000. Its code
// lives in src/q5_st13/, beside its rows of the stage library's bodies.
#include "src/overlay_module.inc"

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

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>,
                        overlay::sites<port_module_sites__q5_st13, kSiteRecords, kSiteRecordsEnd,
                                       kSiteTexts>,
                        overlay::layout_at<kSiteRecordsEnd>);

}  // namespace q5_st13
