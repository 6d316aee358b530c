// Special weapon 12, the shield: while the player holds the button a shield
// stands at the muzzle, follows the aim, catches attacks and hurts what it
// touches, draining energy every frame. Loaded at the special weapons' slot
// 0x800D8800; its code and its rows of the stage library's bodies live in
// src/q5_shl0c/.
#include "src/overlay_module.inc"

namespace q5_shl0c {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80640000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl0c
