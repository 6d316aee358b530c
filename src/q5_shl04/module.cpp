// Special weapon 4, the drill: no projectile but a spinning bit on the player's
// arm that, while the player fires, damages everything on a short line ahead
// and breaks the map cells it touches, spending energy every frame. Loaded at
// the special weapons' slot 0x800D8800; its code and its rows of the stage
// library's bodies live in src/q5_shl04/.
#include "src/overlay_module.inc"

namespace q5_shl04 {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80520000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl04
