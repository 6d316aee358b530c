// The stage 10 overlay, huts in a forest, loaded at the stages' slot
// 0x80100000. Its code lives in src/q5_st10/, beside its rows of the stage
// library's bodies.
#include "src/stage_common/forest_data_segment.h"

#include "src/overlay_module.inc"

namespace q5_st10 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x808A0000;

constexpr uint32_t kStackBase = (kRegion + sizeof stage_common::kForestDataBytes + 15) & ~15u;

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, stage_common::kForestDataBytes>, overlay::stack_at<kStackBase>);

}  // namespace q5_st10
