// Special weapon 8, the homing shot: a small shot trailing four lines that
// steers toward the player's target, at most 15 degrees a frame, flies straight
// without one, and sparks on what it hits. Loaded at the special weapons' slot
// 0x800D8800; its code and its rows of the stage library's bodies live in
// src/q5_shl08/.
#include "src/overlay_module.inc"

namespace q5_shl08 {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x805E0000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl08
