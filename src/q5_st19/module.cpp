// Stage 19, the old city factory: the twin-arm turret, the walking gun machine
// and a scripted sentry, two event scenes with their cast, townsfolk and a
// route actor, service points and treasure boxes. Loaded at the stages' slot
// 0x80100000; its code and its rows of the stage library's bodies live in
// src/q5_st19/.
#include <array>

#include "src/overlay_module.inc"
#include "src/stage_common/fx_common.h"

namespace q5_st19 {
namespace {

constexpr uint32_t kLoadAddress = 0x80100000;  // the stages' slot
constexpr uint32_t kRegion = 0x809C0000;  // 0x806A0000 + 0x20000 per stage

// The module's data segment at the start of its region, 200 bytes, only
// read by the stage's routines.
constexpr uint32_t kDataSize = 200;

// First the common effect's data (its sizes, two bytes of padding, its
// colours), then:
constexpr auto kFxData = stage_common::fx_common_block<2>();
// The room switch's three places {x, 0, z, facing}, 0x809C0014.
constexpr int16_t kRoomSwitchPlaces[] = {
    0, 0, 0, 0, -340, 0, 200, 2048, -3200, 0, -2200, 2048,
};
// Cast E's animation numbers by pose, 0x809C002C.
constexpr uint32_t kCastEAnims[] = {5, 5, 6, 7, 8, 9, 10};
// The cell panels' texture corners, 0x809C0048: eight tables of four words
// (one a subtype), tables 2k and 2k + 1 being polygon entry k's two words.
constexpr uint32_t kCellPanelUvs[] = {
    0xB7D0B7E7, 0xE7D0E7E7, 0xA7A0A7B7, 0x87D087E7,  // entry 0, +0
    0xA0D0A0E7, 0xD0D0D0E7, 0x90A090B7, 0x70D070E7,  // entry 0, +4
    0xA0FFA0E8, 0xD0FFD0E8, 0x90CF90B8, 0x70FF70E8,  // entry 1, +0
    0xB7FFB7E8, 0xE7FFE7E8, 0xA7CFA7B8, 0x87FF87E8,  // entry 1, +4
    0xCFD0CFE7, 0xFFD0FFE7, 0xBFA0BFB7, 0x9FD09FE7,  // entry 2, +0
    0xB8D0B8E7, 0xE8D0E8E7, 0xA8A0A8B7, 0x88D088E7,  // entry 2, +4
    0xB8FFB8E8, 0xE8FFE8E8, 0xA8CFA8B8, 0x88FF88E8,  // entry 3, +0
    0xCFFFCFE8, 0xFFFFFFE8, 0xBFCFBFB8, 0x9FFF9FE8,  // entry 3, +4
};

// The segment's bytes, the values stored little-endian in their order.
constexpr std::array<uint8_t, kDataSize> data_bytes() {
  std::array<uint8_t, kDataSize> out{};
  uint32_t at = 0;
  auto put = [&](uint32_t v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) out[at++] = uint8_t(v >> (8 * i));
  };
  for (uint8_t b : kFxData) put(b, 1);
  for (int16_t h : kRoomSwitchPlaces) put(uint16_t(h), 2);
  for (uint32_t w : kCastEAnims) put(w, 4);
  for (uint32_t w : kCellPanelUvs) put(w, 4);
  return out;
}
constexpr std::array<uint8_t, kDataSize> kDataBytes = data_bytes();
static_assert(sizeof kFxData + sizeof kRoomSwitchPlaces +
                  sizeof kCastEAnims + sizeof kCellPanelUvs == kDataSize);


}  // namespace

constinit const port::module_def kModule =
    PORT_OVERLAY_MODULE(kLoadAddress, kRegion,
                        overlay::block<kRegion, kDataBytes>);

}  // namespace q5_st19
