// Stage 0C, a northern forest: its opening scene, grunt and shooter enemies,
// walkers, flyers with the objects they hold, townsfolk, and the triggers and
// exits of its rooms. Loaded at the stages' slot 0x80100000; its code and its
// rows of the stage library's bodies live in src/q5_st0c/.
#include "src/overlay_module.inc"

namespace q5_st0c {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80820000;

// The module's data segment at the start of its region: the common
// effect's kind-3 sizes and next values, then its three colour words
// (textured semi-transparent quads in red, green and yellow).
constexpr uint8_t kDataBytes[] = {
    0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0x00, 0x00,
    0x80, 0x00, 0x00, 0x2E,  // 0x2E000080
    0x00, 0x80, 0x00, 0x2E,  // 0x2E008000
    0x80, 0x80, 0x00, 0x2E,  // 0x2E008080
};
static_assert(sizeof kDataBytes == 20);
constexpr uint32_t kDataEnd = kRegion + sizeof kDataBytes;
constexpr uint32_t kStackTop = kRegion + 0x20;  // just above the data, 16-byte aligned
const port::data_segment kSegments[] = {
    {kRegion, kDataBytes, sizeof kDataBytes},
};
// The layout globals: the stack pointer above the data, the static area's
// words at the data's end (the memory's end stays last).
constexpr uint32_t kLayout[] = {kStackTop, kDataEnd, kDataEnd, kStackTop,
                                kStackTop, kDataEnd, kStackTop};

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::segments<kSegments>, overlay::layout<kLayout>);

}  // namespace q5_st0c
