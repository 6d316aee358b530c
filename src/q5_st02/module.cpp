// Stage 02, a scripted scene of four rooms the player watches: its event script
// moves the scene through the rooms with its cast and scene models, tints the
// screen and shakes the camera, then calls for stage 03. Loaded at the stages'
// slot 0x80100000; its code and its rows of the stage library's bodies live in
// src/q5_st02/.
#include "src/overlay_module.inc"

namespace q5_st02 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x806E0000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st02
