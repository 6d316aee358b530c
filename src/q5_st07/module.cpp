// Stage 07, a sequence stage whose eight rooms are sets for scripted events: a
// sequence event through rooms 1 to 4 and two cast events that lead on to stage
// 06 or 0D, played by puppets, cue actors, a spinning model and smoke. Loaded
// at the stages' slot 0x80100000; its code and its rows of the stage library's
// bodies live in src/q5_st07/.
#include "src/overlay_module.inc"

namespace q5_st07 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80780000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st07
