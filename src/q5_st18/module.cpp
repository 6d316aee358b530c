// Stage 18, a short sequence stage with no exits of its own: one scripted scene
// of three scene actors with rising sparks, a turning model and a texture
// patch. Loaded at the stages' slot 0x80100000; its code and its rows of the
// stage library's bodies live in src/q5_st18/.
#include "src/overlay_module.inc"

namespace q5_st18 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x809A0000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st18
