// Special weapon 5, the grenade: thrown along the aim, it bounces off floors
// and walls, comes to rest, blinks and bursts, or bursts at once on a hit or on
// touching a solid object. Loaded at the special weapons' slot 0x800D8800; its
// code and its rows of the stage library's bodies live in src/q5_shl05/.
#include "src/overlay_module.inc"

namespace q5_shl05 {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80580000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl05
