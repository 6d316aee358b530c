// Special weapon 10, the big grenade: a heavy grenade that falls under gravity
// and bursts into a cluster of explosions on the first enemy, wall, floor or
// object it touches, larger above level 0. Loaded at the special weapons' slot
// 0x800D8800; its code and its rows of the stage library's bodies live in
// src/q5_shl0a/.
#include "src/overlay_module.inc"

namespace q5_shl0a {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80680000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl0a
