// Special weapon 2, the rapid shot: each shot is one fast bullet, scattered a
// little around the aim, that flies straight for a time set by the weapon's
// level and ends with a small flash on the first enemy, wall or solid object it
// touches. Loaded at the special weapons' slot 0x800D8800; its code and its
// rows of the stage library's bodies live in src/q5_shl02/.
#include "src/overlay_module.inc"

namespace q5_shl02 {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80540000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl02
