// The stage 06 overlay, the city hall square, loaded at the stages' slot
// 0x80100000. Its code lives in src/q5_st06/, beside its rows of the stage
// library's bodies.
#include "src/stage_common/town/town_data_segment.h"

#include "src/overlay_module.inc"

namespace q5_st06 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80760000;

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, stage_common::kTownDataBytes>);

}  // namespace q5_st06
