// Stage 1D, uptown under night attack: the street carrier that drives its route
// and drops troops, the serpent and its base, ruin gunners, marksmen and
// walkers, a large ruin walker, and cell models and doors. Loaded at the
// stages' slot 0x80100000; its code and its rows of the stage library's bodies
// live in src/q5_st1d/.
#include "src/overlay_module.inc"
#include "src/stage_common/fx_common.h"

namespace q5_st1d {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80A40000;

// The private data block at the region's start: the done flags of rooms 0
// to 5 (rooms 3 to 5 repeat those of 0 to 2) and the common effect's data.
constexpr auto kDataBytes = stage_common::fx_common_block<2, 24>({
    102, 0, 0, 0, 103, 0, 0, 0, 104, 0, 0, 0,  // rooms 0 to 2
    102, 0, 0, 0, 103, 0, 0, 0, 104, 0, 0, 0,  // rooms 3 to 5
});

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, kDataBytes>);

}  // namespace q5_st1d
