// Stage 1A's glows: rows of sprites that rise from a start point after a
// delay and sink again, following their parent's model while it lives.
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_glows.h"

#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st1a {
namespace {

using kapu::kFxSprColour;
using kapu::kFxSprHalfSize;
using kapu::kFxSprTexture;
using kapu::kFxSprTurn;
using kapu::kFxSprU;
using kapu::kFxSprV;
using kapu::kFxSprX;
using kapu::kFxSprY;
using kapu::kFxSprZ;
using kapu::kObjFlags;
using kapu::kObjState;

// The stage's tables (overlay data).
constexpr uint32_t kPuffOffsets = 0x80138D24;    // 6-byte rows {dx, dy, dz}
constexpr uint32_t kStepOffsets = 0x80138D48;    // 6-byte rows {dx, dy, dz}
constexpr uint32_t kStepRows = 0x80138D54;       // 4-byte rows {i16 size, u8 event step}
constexpr uint32_t kCells = 0x80138D5C;          // eight {u, v}
constexpr uint32_t kCastCells = 0x80138D6C;      // three {u, v}
constexpr uint32_t kCastAngles = 0x80138DC8;     // words by +13
constexpr uint32_t kCastCutAngles = 0x80138DD8;  // words by +13, under cuts 0x1B00 and 0x1C00
constexpr uint32_t kCastPlaces = 0x80138DE8;     // 8-byte rows {size, distance, lift}
constexpr uint32_t kOffsetRowBytes = 6, kStepRowBytes = 4, kCellBytes = 2, kPlaceRowBytes = 8;
constexpr field<int16_t> kRowX{0}, kRowY{2}, kRowZ{4};
constexpr field<int16_t> kStepRowSize{0};
constexpr field<uint8_t> kStepRowStep{2};
constexpr field<int16_t> kPlaceSize{0}, kPlaceDistance{2}, kPlaceLift{4};

// The parent's model position and its alive bit.
constexpr uint32_t kParentModelPos = 56;
constexpr field<int16_t> kParentHeight{58};
constexpr uint32_t kActorPos = 20;  // the actor's and the step glow parent's whole position

// The state word (+8 .. +11) as the effects store it.
constexpr uint32_t kStateWord = 8;
constexpr uint32_t kFollowFullLevel = 0x10000001;  // state 1, level 16
constexpr field<uint16_t> kClearedPair{14};
constexpr uint32_t kRun = 1, kEnd = 2, kRowsEnd = 3;

// Looks.
constexpr uint32_t kPuffTexture = 0x3D080029, kGlowTexture = 0x3DC00029, kCastTexture = 0x3DC0002E;
constexpr uint32_t kGrey128 = 0x2E808080, kCode = 0x2E000000;
constexpr uint32_t kAttachedGreyUnit = 0x080808, kCastGreyUnit = 6;
constexpr int16_t kPuffSize = 16, kAttachedSize = 64;
constexpr uint32_t kPuffLastCell = 7, kCellCount = 8, kCastCellCount = 3;
constexpr uint32_t kAttachedStartMask = 7, kCastStartMask = 1;
constexpr uint32_t kCastFlags = kapu::kFxVisible | kapu::kFxSpriteTurned;
constexpr int32_t kHang = 230, kTowardCamera = 60;
constexpr uint32_t kCutA = 0x1B00, kCutB = 0x1C00;
constexpr uint32_t kFirstRowPuff = 3;

// The glow row: its start point, delay and sinking.
constexpr uint32_t kRowStartXY = 0xFF2C0000;  // x 0, y -212
constexpr int16_t kRowZ0 = 392;
constexpr int32_t kRowDelayStep = 12, kRowDelayBase = 15;
constexpr int32_t kSinkTime = 128, kSinkAngleUnit = 16, kSinkDepth = 25, kSinkShift = 9, kSinkBase = -200;
constexpr int32_t kRowFirstX = -200, kRowLastX = 200, kRowSpacing = 50;
// The listed sprite of a glow row.
constexpr uint32_t kRowColour = 0x2E202020;
constexpr uint32_t kRowCorner0 = 0x3D480040, kRowDepth = 0x00000200, kRowCorner1 = 0x002E005F;
constexpr uint32_t kRowHalfSize = 0x40, kRowCorner2 = 0x00001F40, kRowMode = 0, kRowCorner3 = 0x00001F5F;
// The listed sprite's second, third and fourth corner words.
constexpr uint32_t kSpriteCorner1 = 20, kSpriteCorner2 = 28, kSpriteCorner3 = 36;

constexpr uint32_t kAngleMask = 0xFFF;

uint32_t parent_of(module_instance* m, uint32_t slot) { return func_80036294(m, slot); }

void set_cell(module_instance* m, guest_rec w, uint32_t table) {
  const uint32_t e = table + kCellBytes * w.get(kGlowCell);
  w.set(kFxSprU, port::load_u8(m, e));
  w.set(kFxSprV, port::load_u8(m, e + 1));
}

int32_t sine(module_instance* m, uint32_t a) { return port::sext16(rsin(m, a)); }
int32_t cosine(module_instance* m, uint32_t a) { return port::sext16(rcos(m, a)); }

// The sprite at `base` (a parent's halfword position) plus row `k` of an
// offset table.
void place_at(module_instance* m, guest_rec w, uint32_t base, uint32_t offsets, int32_t k) {
  const uint32_t row = offsets + uint32_t(int32_t(kOffsetRowBytes) * k);
  w.set(kFxSprX, int16_t(port::load_s16(m, row + kRowX.offset) + port::load_s16(m, base)));
  w.set(kFxSprY, int16_t(port::load_s16(m, row + kRowY.offset) + port::load_s16(m, base + 2)));
  w.set(kFxSprZ, int16_t(port::load_s16(m, row + kRowZ.offset) + port::load_s16(m, base + 4)));
}

void copy_parent_point(module_instance* m, guest_rec w, uint32_t parent) {
  w.set(kFxSprX, port::load_s16(m, parent + kParentModelPos));
  w.set(kFxSprY, port::load_s16(m, parent + kParentModelPos + 2));
  w.set(kFxSprZ, port::load_s16(m, parent + kParentModelPos + 4));
}

// The heading from the sprite's point to (x, z).
uint32_t heading_to(module_instance* m, guest_rec w, int32_t x, int32_t z) {
  return ratan2(m, uint32_t(x - w.get(kFxSprX)), uint32_t(z - w.get(kFxSprZ))) & kAngleMask;
}

// The sprite moved `distance` along heading `a` on x and z.
void push(module_instance* m, guest_rec w, uint32_t a, int32_t distance) {
  const int32_t dx = (sine(m, a) * distance) >> 12;
  w.set(kFxSprX, int16_t(w.get(kFxSprX) + dx));
  w.set(kFxSprZ, int16_t(w.get(kFxSprZ) + ((cosine(m, a) * distance) >> 12)));
}

// The first actor of the running event, or 0 when its cast slot holds no
// live work.
uint32_t live_actor(module_instance* m) {
  const uint32_t actor = load_u32(m, kapu::kEventCastSlots);
  if (actor == 0 || (port::load_u8(m, actor) & kapu::kFxAlive) == 0) return 0;
  return actor;
}

using place_fn = uint32_t (*)(module_instance*, uint32_t);

// State 1 of both glows: placed on the parent, the next cell; released at
// once when the parent is gone, fading once it leaves the floor.
bool follow(module_instance* m, uint32_t work, place_fn place, uint32_t cells) {
  guest_rec w{m, work};
  const uint32_t parent = parent_of(m, w.get(kGlowParent));
  place(m, work);
  const int32_t next = int8_t(w.get(kGlowCell) + 1);
  w.set(kGlowCell, next < int32_t(cells) ? uint32_t(next) : 0);
  if ((port::load_u8(m, parent) & kapu::kFxAlive) == 0) {
    func_80031988(m, work);
    return false;
  }
  if (port::load_s16(m, parent + kParentHeight.offset) != 0) w.set(kObjState, kEnd);
  return true;
}

// State 2 of both glows: placed at the level before this frame's step down;
// released after the frame drawn at level 2.
void fade(module_instance* m, uint32_t work, place_fn place) {
  guest_rec w{m, work};
  parent_of(m, w.get(kGlowParent));
  place(m, work);
  const uint32_t level = w.get(kGlowLevel);
  w.set(kGlowLevel, level - 2);
  if (level == 2) func_80031988(m, work);
}

}  // namespace

// The squash puff's set-up.
uint32_t St1a_squash_puff_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kClearedPair, 0);
  store_u32(m, work + kStateWord, kRun);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kFxVisible);
  const int8_t row = int8_t(w.get(kGlowRow) - kFirstRowPuff);
  w.set(kGlowRow, row);
  const uint32_t parent = parent_of(m, uint32_t(int32_t(int8_t(w.get(kGlowParent)))));
  place_at(m, w, parent + kParentModelPos, kPuffOffsets, row);
  set_cell(m, w, kCells);
  w.set(kFxSprTexture, kPuffTexture);
  w.set(kFxSprColour, kGrey128);
  w.set(kFxSprHalfSize, kPuffSize);
  return 0;
}

// The squash puff plays its eight cells, then ends.
uint32_t St1a_squash_puff_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_cell(m, w, kCells);
  const uint32_t next = w.get(kGlowCell) + 1;
  w.set(kGlowCell, next);
  if (int8_t(next) > int32_t(kPuffLastCell)) w.set(kObjState, kEnd);
  return 0;
}

// The glow rows' set-up, each with its delay.
uint32_t St1a_glow_rows_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_u32(m, work + kStateWord, kRun);
  store_u32(m, work + kapu::kFxSprPos, kRowStartXY);
  w.set(kClearedPair, 0);
  w.set(kFxSprZ, kRowZ0);
  w.set(kGlowCounter, int16_t(w.get(kGlowRow) * kRowDelayStep + kRowDelayBase));
  return 0;
}

// The glow rows wait out their delay.
uint32_t St1a_glow_rows_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = w.get(kGlowCounter);
  w.set(kGlowCounter, int16_t(d - 1));
  if (d == 1) w.set(kObjState, kEnd);
  return 0;
}

// The glow rows sink.
uint32_t St1a_glow_rows_sink(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = w.get(kGlowCounter);
  w.set(kFxSprY, int16_t(-((cosine(m, uint32_t(t * kSinkAngleUnit)) * kSinkDepth) >> kSinkShift) +
                         kSinkBase));
  St1a_glow_rows_draw(m, work);
  const int16_t next = int16_t(t + 1);
  w.set(kGlowCounter, next);
  if (next > kSinkTime) w.set(kObjState, kRowsEnd);
  return 0;
}

// Draws a row of nine glow sprites.
uint32_t St1a_glow_rows_draw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t y = uint32_t(uint16_t(w.get(kFxSprY)));
  for (int32_t x = kRowFirstX; x <= kRowLastX; x += kRowSpacing) {
    const uint32_t e = func_8002D464(m);
    // A full sprite list (256 entries this frame) skips the sprite.
    if (e == 0) continue;
    store_u32(m, e + kapu::kSpriteColour.offset, kRowColour);
    store_u32(m, e + kapu::kSpriteX.offset, uint32_t(uint16_t(x)) | (y << 16));
    store_u32(m, e + kapu::kSpriteUv0Clut.offset, kRowCorner0);
    store_u32(m, e + kapu::kSpriteZ.offset, kRowDepth);
    store_u32(m, e + kSpriteCorner1, kRowCorner1);
    store_u32(m, e + kapu::kSpriteHalfSize.offset, kRowHalfSize);
    store_u32(m, e + kSpriteCorner2, kRowCorner2);
    store_u32(m, e + kapu::kSpriteFlags.offset, kRowMode);
    store_u32(m, e + kSpriteCorner3, kRowCorner3);
  }
  return 0;
}

// The step glow's set-up.
uint32_t St1a_step_glow_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_u32(m, work + kStateWord, kRun);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kFxVisible);
  const int32_t k = w.get(kGlowRow);
  const uint32_t row = kStepRows + uint32_t(int32_t(kStepRowBytes) * k);
  w.set(kGlowCell, 0);
  w.set(kGlowStep, int8_t(port::load_u8(m, row + kStepRowStep.offset)));
  const uint32_t parent = parent_of(m, w.get(kGlowParent));
  place_at(m, w, parent + kActorPos, kStepOffsets, k);
  set_cell(m, w, kCells);
  w.set(kFxSprTexture, kGlowTexture);
  w.set(kFxSprColour, kGrey128);
  w.set(kFxSprHalfSize, port::load_s16(m, row + kStepRowSize.offset));
  return 0;
}

// The step glow loops its eight cells.
uint32_t St1a_step_glow_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_cell(m, w, kCells);
  const int32_t next = int8_t(w.get(kGlowCell) + 1);
  w.set(kGlowCell, next < int32_t(kCellCount) ? uint32_t(next) : 0);
  // QUIRK: a step byte of 128 or more, read signed, never matches the
  // event's step and ends the glow at its first step.
  if (int32_t(w.get(kGlowStep)) != int32_t(port::load_u8(m, kapu::kEventCut1Byte)))
    w.set(kObjState, kEnd);
  return 0;
}

// The attached glow's set-up.
uint32_t St1a_attached_glow_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  parent_of(m, w.get(kGlowParent));
  w.set(kGlowStep, 0);
  store_u32(m, work + kStateWord, kFollowFullLevel);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kFxVisible);
  const uint32_t r = rand(m);
  w.set(kFxSprHalfSize, kAttachedSize);
  w.set(kFxSprTexture, kGlowTexture);
  w.set(kGlowCell, r & kAttachedStartMask);
  St1a_attached_glow_place(m, work);
  return 0;
}

// The attached glow follows its parent.
uint32_t St1a_attached_glow_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  follow(m, work, St1a_attached_glow_place, kCellCount);
  return 0;
}

// The attached glow fades.
uint32_t St1a_attached_glow_fade(module_instance* m, uint32_t work) {
  fn_frame f(m);
  fade(m, work, St1a_attached_glow_place);
  return 0;
}

// Places the attached glow on its parent.
uint32_t St1a_attached_glow_place(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t parent = parent_of(m, w.get(kGlowParent));
  copy_parent_point(m, w, parent);
  const int32_t cx = port::load_s16(m, kapu::kCameraWork + kapu::kCamEye);
  const int32_t cz = port::load_s16(m, kapu::kCameraWork + kapu::kCamEye + 8);
  const uint32_t a = heading_to(m, w, cx, cz);
  w.set(kFxSprY, int16_t(w.get(kFxSprY) - kHang));
  push(m, w, a, kTowardCamera);
  set_cell(m, w, kCells);
  w.set(kFxSprColour, kCode | w.get(kGlowLevel) * kAttachedGreyUnit);
  return 0;
}

// The cast glow's set-up.
uint32_t St1a_cast_glow_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  parent_of(m, w.get(kGlowParent));
  store_u32(m, work + kStateWord, kFollowFullLevel);
  w.set(kObjFlags, w.get(kObjFlags) | kCastFlags);
  w.set(kGlowCell, rand(m) & kCastStartMask);
  St1a_cast_glow_place(m, work);
  return 0;
}

// MENDED: the console read the event's first actor through cast slot 0
// without a test, and an empty slot led it through address 0; a slot
// without a live work now fades the glow as a parent leaving the floor
// does (St1aGlowTest.AnEmptyCastSlotFadesTheCastGlow).
uint32_t St1a_cast_glow_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (follow(m, work, St1a_cast_glow_place, kCastCellCount) && live_actor(m) == 0)
    guest_rec{m, work}.set(kObjState, kEnd);
  return 0;
}

// The cast glow fades.
uint32_t St1a_cast_glow_fade(module_instance* m, uint32_t work) {
  fn_frame f(m);
  fade(m, work, St1a_cast_glow_place);
  return 0;
}

// Places the cast glow on its cast.
uint32_t St1a_cast_glow_place(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t parent = parent_of(m, w.get(kGlowParent));
  copy_parent_point(m, w, parent);
  const uint32_t place = kCastPlaces + uint32_t(int32_t(kPlaceRowBytes) * w.get(kGlowStep));
  w.set(kFxSprY, int16_t(w.get(kFxSprY) - port::load_s16(m, place + kPlaceLift.offset)));
  // With no live first actor the glow keeps to the parent's raised point.
  if (const uint32_t actor = live_actor(m)) {
    const uint32_t a = heading_to(m, w, port::load_s16(m, actor + kapu::kObjPosX.offset),
                                  port::load_s16(m, actor + kapu::kObjPosZ.offset));
    push(m, w, a, port::load_s16(m, place + kPlaceDistance.offset));
  }
  set_cell(m, w, kCastCells);
  w.set(kFxSprHalfSize, port::load_s16(m, place + kPlaceSize.offset));
  const uint32_t angle_row = uint32_t(4 * w.get(kGlowRow));
  w.set(kFxSprTurn, port::load_u16(m, kCastAngles + angle_row));
  const uint32_t grey = kCastGreyUnit * w.get(kGlowLevel);
  w.set(kFxSprColour, kCode | grey | (grey << 8) | (grey << 16));
  w.set(kFxSprTexture, kCastTexture);
  const uint32_t cuts = port::load_u16(m, kapu::kEventTimelineCuts);
  if (cuts == kCutA || cuts == kCutB) w.set(kFxSprTurn, port::load_u16(m, kCastCutAngles + angle_row));
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_glows,
    PORT_FN(0x8012941C, St1a_squash_puff_init),
    PORT_FN(0x80129544, St1a_squash_puff_step),
    PORT_FN(0x801295FC, St1a_glow_rows_init),
    PORT_FN(0x80129648, St1a_glow_rows_wait),
    PORT_FN(0x80129670, St1a_glow_rows_sink),
    PORT_FN(0x80129714, St1a_glow_rows_draw),
    PORT_FN(0x8012984C, St1a_step_glow_init),
    PORT_FN(0x80129990, St1a_step_glow_step),
    PORT_FN(0x80129A60, St1a_attached_glow_init),
    PORT_FN(0x80129AE0, St1a_attached_glow_follow),
    PORT_FN(0x80129B7C, St1a_attached_glow_fade),
    PORT_FN(0x80129BD8, St1a_attached_glow_place),
    PORT_FN(0x80129D64, St1a_cast_glow_init),
    PORT_FN(0x80129DCC, St1a_cast_glow_follow),
    PORT_FN(0x80129E68, St1a_cast_glow_fade),
    PORT_FN(0x80129EC4, St1a_cast_glow_place))
