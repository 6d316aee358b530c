// Stage 0D, the harbour and its boat: scene directors with their event cast,
// the boat objects, smoke rows and floating actors, boxes, townsfolk and
// palette-animated event works. Loaded at the stages' slot 0x80100000; its code
// and its rows of the stage library's bodies live in src/q5_st0d/.
#include "src/overlay_module.inc"

namespace q5_st0d {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80840000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st0d
