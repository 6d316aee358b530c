// Stage 1A's sprite groups: the listed sprites of a group, each moving and
// resizing at its own speed.
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_sprite_group.h"

#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st1a {
namespace {

using kapu::kObjState;
using kapu::kObjSubtype;

// The stage's tables (overlay data): the groups {u32 record list, i32
// count} and the cells {u, v, w, h}.
constexpr uint32_t kGroups = 0x801393A0;
constexpr uint32_t kGroupCells = 0x80138F48;
constexpr uint32_t kGroupRowBytes = 8, kCellRowBytes = 4, kRecordBytes = 20;
constexpr field<uint32_t> kGroupList{0};
constexpr field<int32_t> kGroupCount{4};

// A record: positions and sizes in sixteenths, their steps a frame.
constexpr field<int16_t> kRecX{0}, kRecY{2}, kRecZ{4}, kRecSize{6};
constexpr field<int16_t> kRecStepX{8}, kRecStepY{10}, kRecStepZ{12}, kRecStepSize{14};
constexpr field<uint8_t> kRecCell{16};
constexpr field<uint8_t> kRecDarkness{17};
constexpr uint32_t kFractionBits = 4;

constexpr uint32_t kStart = 0, kRunning = 1;
constexpr uint32_t kGrey128 = 0x2C808080, kDarknessUnit = 0x080808;
constexpr uint32_t kPalette = 0x3E40, kTexturePage = 7;
// The listed sprite's corner words.
constexpr uint32_t kCorner0 = 12, kCorner1 = 20, kCorner2 = 28, kCorner3 = 36;

uint32_t at(module_instance* m, uint32_t rec, field<int16_t> base, field<int16_t> step, int32_t t) {
  const int32_t v = port::load_s16(m, rec + base.offset) + port::load_s16(m, rec + step.offset) * t;
  return uint32_t(v >> kFractionBits) & 0xFFFF;
}

uint32_t uv(uint32_t u, uint32_t v) { return (u & 0xFF) | (v & 0xFF) << 8; }

}  // namespace

// A group of sprites, each moving and resizing at its own speed.
uint32_t St1a_sprite_group(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t t;
  if (w.get(kObjState) == kStart) {
    w.set(kObjState, kRunning);
    t = 1;
  } else if (w.get(kObjState) == kRunning) {
    t = w.get(kGroupTime) + 1;
  } else {
    return 0;
  }
  w.set(kGroupTime, t);
  const uint32_t group = kGroups + kGroupRowBytes * w.get(kObjSubtype);
  const uint32_t list = load_u32(m, group + kGroupList.offset);
  for (int32_t i = 0; i < port::load_s32(m, group + kGroupCount.offset); ++i) {
    const uint32_t p = func_8002D464(m);
    // A full sprite list (256 entries this frame) ends the group's frame.
    if (p == 0) break;
    const uint32_t rec = list + kRecordBytes * uint32_t(i);
    store_u32(m, p + kapu::kSpriteZ.offset, uint32_t(port::sext16(at(m, rec, kRecZ, kRecStepZ, t))));
    store_u32(m, p + kapu::kSpriteX.offset,
              at(m, rec, kRecX, kRecStepX, t) | at(m, rec, kRecY, kRecStepY, t) << 16);
    store_u32(m, p + kapu::kSpriteFlags.offset, 0);
    store_u32(m, p + kapu::kSpriteHalfSize.offset,
              uint32_t(port::sext16(at(m, rec, kRecSize, kRecStepSize, t))));
    const uint32_t cell = kGroupCells + kCellRowBytes * port::load_u8(m, rec + kRecCell.offset);
    const uint32_t u = port::load_u8(m, cell), v = port::load_u8(m, cell + 1);
    const uint32_t cw = port::load_u8(m, cell + 2), ch = port::load_u8(m, cell + 3);
    store_u32(m, p + kCorner0, uv(u, v) | kPalette << 16);
    store_u32(m, p + kapu::kSpriteColour.offset,
              kGrey128 - port::load_u8(m, rec + kRecDarkness.offset) * kDarknessUnit);
    store_u32(m, p + kCorner3, uv(u + cw, v + ch));
    store_u32(m, p + kCorner2, uv(u, v + ch));
    store_u32(m, p + kCorner1, uv(u + cw, v) | kTexturePage << 16);
  }
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_sprite_group,
    PORT_FN(0x8012A984, St1a_sprite_group))
