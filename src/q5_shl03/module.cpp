// Special weapon 3, the power shot: a large glowing ball that speeds up along
// the aim, trails puffs and bursts on the first thing it touches, shaking the
// camera; ball and burst grow with the weapon's level. Loaded at the special
// weapons' slot 0x800D8800; its code and its rows of the stage library's bodies
// live in src/q5_shl03/.
#include "src/overlay_module.inc"

namespace q5_shl03 {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80560000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl03
