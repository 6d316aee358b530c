// Stage 1B, the forest on the second visit: town roamers and strollers, a
// greeter and a question NPC, talking cast actors and a standing talker,
// scripted sequences and exits, floating objects, flyers, fold panels and a
// recovery spot. Loaded at the stages' slot 0x80100000; its code and its rows
// of the stage library's bodies live in src/q5_st1b/.
#include "src/stage_common/town/town_data_segment.h"

#include "src/overlay_module.inc"

namespace q5_st1b {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80A00000;

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, stage_common::kTownDataBytes>);

}  // namespace q5_st1b
