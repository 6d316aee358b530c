// Stage 01, a one-room scene the player only watches (the game's event mode
// plays it by turns with stage 07): an event camera path over panning
// backdrops, a drifting model and a picture band rising through a window; it
// ends without a stage change. Loaded at the stages' slot 0x80100000; its code
// and its rows of the stage library's bodies live in src/q5_st01/.
#include "src/overlay_module.inc"

namespace q5_st01 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x806C0000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st01
