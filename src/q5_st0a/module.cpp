// Stage 0A, a field area with an arena: the large foe with its weak spot and
// back-bay launches, its minion that carries and throws, seekers, the fight's
// opening and after-fight scenes, field enemies, townsfolk and a climb-away
// actor. Loaded at the stages' slot 0x80100000; its code and its rows of the
// stage library's bodies live in src/q5_st0a/.
#include "src/overlay_module.inc"

namespace q5_st0a {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x807E0000;

// The private data block at the region's start: the common effect's size
// bytes (two lists, from +0 and from +3), its three GPU command words
// (command 0x2E with red, green, yellow) and the prop model's scale vector
// (512 = 1/8 on each axis).
constexpr uint8_t kDataBytes[] = {
    0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0x00, 0x00,  // the sizes
    0x80, 0x00, 0x00, 0x2E, 0x00, 0x80, 0x00, 0x2E,  // 0x2E000080, 0x2E008000
    0x80, 0x80, 0x00, 0x2E,                          // 0x2E008080
    0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,  // 512, 512
    0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 512, 0
};

}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, kDataBytes>);

}  // namespace q5_st0a
