// The stage 17 overlay, a stage of long state machines and face-cell casts,
// loaded at the stages' slot 0x80100000. Its code lives in src/q5_st17/,
// beside its rows of the stage library's bodies.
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
