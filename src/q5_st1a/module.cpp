// Stage 1A, the main gate ruins: two bosses (the sentinel and the arena boss),
// gunners, the marksman, the warden, hoppers and shields, four scripted events
// (A, B, the boss's and the gate's), sliding doors, a one-way gate and its
// seal. Loaded at the stages' slot 0x80100000; its code and its rows of the
// stage library's bodies live in src/q5_st1a/.
#define PORT_OVERLAY_MORE_FOLDERS , "q5_st1a_26224"
#include "src/overlay_module.inc"
#include "src/stage_common/fx_common.h"

void port_module_sites__q5_st1a(port::asm_site_list& l);

namespace q5_st1a {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x809E0000;
// The lowering prop's scale vector {0x2000, 0x2000, 0x2000, 0}, then the
// common effect's data.
constexpr uint32_t kConstants = 0x809E0CF8;
constexpr auto kConstantBytes = stage_common::fx_common_block<2, 16>({
    0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,  // 0x2000, 0x2000
    0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0x2000, 0
});
const port::data_segment kSegments[] = {
    {kConstants, kConstantBytes.data(), uint32_t(kConstantBytes.size())},
};
// The inline-assembly site records (sixteen blocks each of the doors' and
// the turning tiles' see-through tests), and their texts and keys written
// from the region's start, below the constants.
constexpr uint32_t kSiteRecords = kConstants + sizeof kConstantBytes;
constexpr uint32_t kSiteRecordsEnd = 0x809E0F1C;
constexpr uint32_t kSiteTexts = kRegion;
static_assert(kSiteRecords == 0x809E0D1C);

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>,
                        overlay::sites<port_module_sites__q5_st1a, kSiteRecords, kSiteRecordsEnd,
                                       kSiteTexts>);

}  // namespace q5_st1a
