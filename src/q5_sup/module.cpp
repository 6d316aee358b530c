// The menu and dialogue overlay q5_sup, the game's hub screen: a small 3D
// scene, questions in text windows, the home menu (talk, special-weapon equip
// and upgrade shop, rest with item combination, travel) and the save menu, and
// the weapon panel. Loaded at its own slot 0x801D8000; its code lives in
// src/q5_sup/; it has no data segment, its tables come with the disc's image.
#include "src/overlay_module.inc"

namespace q5_sup {
namespace {

constexpr uint32_t kLoadAddress = 0x801D8000;  // the menu overlay's slot
constexpr uint32_t kRegion = 0x80A80000;

}  // namespace

constinit const port::module_def kModule = PORT_OVERLAY_MODULE(kLoadAddress, kRegion);

}  // namespace q5_sup
