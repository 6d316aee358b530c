// Stage 0B, a lake area: the lake foe and its splash attacks, lake swimmers, a
// gunship and seeker orbs in the lake battle, three event scenes with a
// face-animated cast, the last leading on to stage 0D, and water splashes and
// ripples. Loaded at the stages' slot 0x80100000; its code and its rows of the
// stage library's bodies live in src/q5_st0b/.
#include "src/overlay_module.inc"

namespace q5_st0b {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80800000;

// Little-endian bytes of halfwords and words, for the data segment below.
#define H16(v) uint8_t(uint16_t(v) & 0xFF), uint8_t(uint16_t(v) >> 8)
#define W32(v) uint8_t((v) & 0xFF), uint8_t(((v) >> 8) & 0xFF), uint8_t(((v) >> 16) & 0xFF), \
               uint8_t(uint32_t(v) >> 24)

// The module's own data at the base of its region (92 bytes): the second
// scene's eight spark points, the sky actors' five altitudes, the common
// effect's sizes and next index bytes, and its three brightening colours.
constexpr uint8_t kDataBytes[] = {
    // 0x80800000: spark points (x, y, z, 0)
    H16(-184), H16(-100), H16(-500), H16(0), H16(100), H16(-700), H16(200), H16(0),
    H16(220), H16(-120), H16(-10), H16(0), H16(-180), H16(-200), H16(250), H16(0),
    H16(130), H16(-150), H16(-300), H16(0), H16(-220), H16(-420), H16(-220), H16(0),
    H16(-200), H16(-400), H16(-300), H16(0), H16(-41), H16(-800), H16(120), H16(0),
    // 0x80800040: sky altitudes by state
    H16(-2197), H16(-3000), H16(-3400), H16(-2800), H16(-3500),
    // 0x8080004A: common effect sizes, then the next index byte
    0x20, 0x20, 0x08, 0x08, 0x08, 0x02,
    // 0x80800050: brightening colour words
    W32(0x2E000080u), W32(0x2E008000u), W32(0x2E008080u),
};
#undef W32
#undef H16
static_assert(sizeof kDataBytes == 92);
constexpr uint32_t kDataEnd = kRegion + sizeof kDataBytes;
const port::data_segment kSegments[] = {
    {kRegion, kDataBytes, sizeof kDataBytes},
};

// The stack pointer's first value and the layout globals as the overlay
// was built: past the data, at the region's base, the memory's end.
constexpr uint32_t kStackTop = kRegion + 0x60;
constexpr uint32_t kLayout[] = {kStackTop, kRegion,   kDataEnd, kStackTop,
                                kStackTop, kRegion,   kStackTop};

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>, overlay::layout<kLayout>);

}  // namespace q5_st0b
