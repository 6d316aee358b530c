// Stage 1C, the museum: its curator takes the items the player has brought and
// shows them as exhibits, and their worth gives the museum a rank that chooses
// which of four spawn lists its rooms use; its townsfolk come from the town
// stages' common set. Loaded at the stages' slot 0x80100000; its code and its
// rows of the stage library's bodies live in src/q5_st1c/.
#include "src/overlay_module.inc"

namespace q5_st1c {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80A20000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st1c
