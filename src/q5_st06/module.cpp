// Stage 06, the city hall square: the ramming machine, the flying machine, a
// beast and grunt foes; townspeople, a fund collector, loiterers, an asker and
// the flag tour; conversation, arrival and cross-room scenes and a destructible
// structure. Loaded at the stages' slot 0x80100000; its code and its rows of
// the stage library's bodies live in src/q5_st06/.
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
