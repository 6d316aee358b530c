// The stage 01 overlay, a town stage where the first demonstration plays, on
// the town stages' room framework, loaded at the stages' slot 0x80100000. Its
// code lives in src/q5_st01/, beside its rows of the stage library's bodies.
#include "src/overlay_module.inc"

namespace q5_st01 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x806C0000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st01
