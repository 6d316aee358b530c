// The stage 1D overlay, uptown under night attack, loaded at the stages' slot
// 0x80100000. Its code lives in src/q5_st1d/, beside its rows of the stage
// library's bodies.
#include "src/overlay_module.inc"

namespace q5_st1d {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80A40000;

// The private data block at the region's start: the done flags of rooms 0
// to 5 (rooms 3 to 5 repeat those of 0 to 2), the common effect's size bytes
// (two lists, from +0 and from +3) and its three GPU command words (command
// 0x2E with red, green, yellow).
constexpr uint8_t kDataBytes[] = {
    102, 0, 0, 0, 103, 0, 0, 0, 104, 0, 0, 0,        // rooms 0 to 2
    102, 0, 0, 0, 103, 0, 0, 0, 104, 0, 0, 0,        // rooms 3 to 5
    0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0x00, 0x00,  // the sizes
    0x80, 0x00, 0x00, 0x2E, 0x00, 0x80, 0x00, 0x2E,  // 0x2E000080, 0x2E008000
    0x80, 0x80, 0x00, 0x2E,                          // 0x2E008080
};

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, kDataBytes>);

}  // namespace q5_st1d
