// Special weapon 11, the mine: thrown ahead, it settles on the floor, lies
// armed, then blinks and beeps and explodes; it explodes at once when anything
// touches it. Loaded at the special weapons' slot 0x800D8800; its code and its
// rows of the stage library's bodies live in src/q5_shl0b/.
#include "src/overlay_module.inc"

namespace q5_shl0b {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80660000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl0b
