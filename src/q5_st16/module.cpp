// Stage 16, a short sequence stage: two scripted events in its rooms with a
// hovering actor, talking actors, figures and a craft with its engine effects,
// ending in a change to another stage. Loaded at the stages' slot 0x80100000;
// its code and its rows of the stage library's bodies live in src/q5_st16/.
#include "src/overlay_module.inc"

namespace q5_st16 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80960000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st16
