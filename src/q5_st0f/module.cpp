// Stage 0F, the city hall buildings: the city hall's talking actors and its
// townspeople, in rooms run on the town stages' framework. Loaded at the
// stages' slot 0x80100000; its code and its rows of the stage library's bodies
// live in src/q5_st0f/.
#include "src/overlay_module.inc"

namespace q5_st0f {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x80880000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_st0f
