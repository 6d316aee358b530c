// Special weapon 9, the blade: each shot is one swing of a blade at the
// player's arm that hits whatever it sweeps through; at a higher level the
// swing also sends out a blade wave that flies straight ahead. Loaded at the
// special weapons' slot 0x800D8800; its code and its rows of the stage
// library's bodies live in src/q5_shl09/.
#include "src/overlay_module.inc"

namespace q5_shl09 {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x80600000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl09
