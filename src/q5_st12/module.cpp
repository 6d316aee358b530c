// Stage 12, the main gate: its opening sequence and scripted sequences, the
// gate movers with their glow sprites, roaming and route actors, the townsfolk
// and flyers. Loaded at the stages' slot 0x80100000; its code and its rows of
// the stage library's bodies live in src/q5_st12/.
#include "src/stage_common/town/town_data_segment.h"

#include "src/overlay_module.inc"

namespace q5_st12 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x808E0000;

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, stage_common::kTownDataBytes>);

}  // namespace q5_st12
