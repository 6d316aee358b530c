// The stage 16 overlay, a sequence stage: scripted events, room changes and
// exits, its event cast, loaded at the stages' slot 0x80100000. Its code lives
// in src/q5_st16/, beside its rows of the stage library's bodies.
#include "src/overlay_module.inc"

namespace q5_st16 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80960000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st16
