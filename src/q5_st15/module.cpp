// Stage 15, a sequence stage of one scripted event: a cast of six shown and
// driven through cuts between rooms 0 and 1, closing on a screen that shows the
// play time before the game returns to its top-level loop. Loaded at the
// stages' slot 0x80100000; its code and its rows of the stage library's bodies
// live in src/q5_st15/.
#include "src/overlay_module.inc"

namespace q5_st15 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80940000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st15
