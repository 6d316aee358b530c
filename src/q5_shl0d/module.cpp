// Special weapon 13, the laser: while the player holds the button a turning
// beam grows from the muzzle to the first wall, sparking there, and keeps
// hurting whatever stays in it, draining energy every frame. Loaded at the
// special weapons' slot 0x800D8800; its code and its rows of the stage
// library's bodies live in src/q5_shl0d/.
#include "src/overlay_module.inc"

namespace q5_shl0d {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80620000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl0d
