// Stage 1E, an event stage: one scripted event whose cuts play across its rooms
// with figures, movers, talking actors and scene props, closing on a caption
// crawl and a change to stage 15. Loaded at the stages' slot 0x80100000; its
// code and its rows of the stage library's bodies live in src/q5_st1e/.
#include "src/overlay_module.inc"

namespace q5_st1e {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80A60000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st1e
