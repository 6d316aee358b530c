// The special-weapon module of weapon 10, the big grenade: the weapon's works
// and their states, loaded at the special weapons' slot 0x800D8800. Its code
// lives in src/q5_shl0a/, beside its rows of the stage library's bodies.
#include "src/overlay_module.inc"

namespace q5_shl0a {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80680000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl0a
