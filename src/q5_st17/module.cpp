// Stage 17: the squadron enemy, a circling flyer and the boss with its flight
// phases and volleys, a trial with a durability gauge and a target trial, a
// cast of thirteen, moving-background and carried-player scenes and a
// stage-exit sequence. Loaded at the stages' slot 0x80100000; its code and its
// rows of the stage library's bodies live in src/q5_st17/.
#include <array>

#include "src/q5_st17/st17_data.h"

#include "src/overlay_module.inc"

namespace q5_st17 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = q5_st17::st17::kRegion;

// The stage's private block at the region's start, written before any
// routine runs; the layout globals lie past it.
constexpr std::array<uint8_t, q5_st17::st17::kDataSize> kDataBytes =
    q5_st17::st17::data_bytes();
constexpr uint32_t kDataEnd = kRegion + q5_st17::st17::kDataSize;
const port::data_segment kSegments[] = {
    {kRegion, kDataBytes.data(), q5_st17::st17::kDataSize},
};

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>, overlay::layout_at<kDataEnd>);

}  // namespace q5_st17
