// Stage 11, a river forest: grunt and shooter foes, roamers and townsfolk,
// pick-up items, flag models and a strip animator on the video memory. Loaded
// at the stages' slot 0x80100000; its code and its rows of the stage library's
// bodies live in src/q5_st11/.
#include "src/stage_common/forest_data_segment.h"

#include "src/overlay_module.inc"

namespace q5_st11 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x808C0000;

constexpr uint32_t kStackBase = (kRegion + sizeof stage_common::kForestDataBytes + 15) & ~15u;

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, stage_common::kForestDataBytes>, overlay::stack_at<kStackBase>);

}  // namespace q5_st11
