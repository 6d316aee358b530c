// Special weapon 7, the vacuum: no shot to see; while the player holds it, it
// pulls the burst pieces lying around the player toward the player, spending
// energy every frame. Loaded at the special weapons' slot 0x800D8800; its code
// and its rows of the stage library's bodies live in src/q5_shl07/.
#include "src/overlay_module.inc"

namespace q5_shl07 {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x805C0000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl07
