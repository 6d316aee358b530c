// Special weapon 6, the spread shot: a fan of pellets, one along the aim and
// one to three pairs beside it by the weapon's level, that arc down under
// gravity and spark on what they hit. Loaded at the special weapons' slot
// 0x800D8800; its code and its rows of the stage library's bodies live in
// src/q5_shl06/.
#include "src/overlay_module.inc"

namespace q5_shl06 {
namespace {

constexpr uint32_t kLoadAddress = 0x800D8800;  // the special weapons' slot
constexpr uint32_t kRegion = 0x805A0000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_shl06
