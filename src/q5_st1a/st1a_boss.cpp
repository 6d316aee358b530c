#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_boss.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st1a {
namespace st1a_boss {
namespace {

// The stage's tables.
constexpr uint32_t kModes = 0x80132EE4;
constexpr uint32_t kStates = 0x80132EF0;
constexpr uint32_t kPointRecs = 0x80132F90;  // {i16 x, y, z, u8 size, u8 part}
constexpr uint32_t kPointRecBytes = 8;
constexpr field<uint8_t> kPointSize{6};
constexpr field<uint8_t> kPointPart{7};
constexpr uint32_t kTouchFront = 0x80133020;  // points 0..7
constexpr uint32_t kTouchBack = 0x80133040;   // points 8..17
constexpr uint32_t kFrontPoints = 8;
constexpr uint32_t kTouchRow = 4;             // words per variant
constexpr uint32_t kBackPointFlag = 0x80;

constexpr uint32_t kPlayerHold = kapu::kPl00Work + kapu::kPl00SceneHold.offset;

constexpr uint8_t kInitFlags = 0x42;
constexpr int16_t kScale = 0x200;
constexpr uint16_t kPlainColour = 0x4210, kFlashColour = 0x7FFF;
constexpr int16_t kStartX = 0, kStartY = -51, kStartZ = 1024;
constexpr uint32_t kShadowSize = 256, kShadowB = 512, kShadowC = 0;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kMatrixBytes = 32;
constexpr uint32_t kDamageBits = 0x00FFFFFF;
constexpr uint32_t kSoundHit = 160;
constexpr int16_t kAnimHeld = -1;

// Voice bands: the life in 64ths of the maximum, the band's bit and its
// sound (0: 506 or 507 by a random bit).
struct band {
  int32_t upto;
  uint32_t bit, sound;
};
constexpr band kBands[] = {
    {6, 0x001, 516},  {12, 0x002, 0}, {16, 0x004, 515}, {19, 0x008, 0},
    {25, 0x010, 0},   {32, 0x020, 514}, {38, 0x040, 0}, {44, 0x080, 0},
    {48, 0x100, 513}, {51, 0x200, 0}, {57, 0x400, 0},
};
constexpr uint32_t kSoundGrunt = 506, kSoundGrunt2 = 507;

// The arena: a square of half-width 1335 about (0, 1024) with its corners
// cut by a diamond of half-diagonal 2277; the outer one 1435 and 2419.
constexpr int32_t kCentreZ = 1024;
constexpr int32_t kHalfWidth = 1335, kDiamond = 2277;
constexpr int32_t kOuterHalfWidth = 1435, kOuterDiamond = 2419;
constexpr int32_t kNearSquared = 810000;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

void keep_frame_start(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
}

void sound(module_instance* m, uint32_t id, uint32_t work) {
  Sound_call2(m, id, work + kapu::kObjPos);
}

void band_voice(module_instance* m, guest_rec w) {
  const int32_t u = w.get(kBsMaxLife) >> 6;
  const int32_t life = w.get(kBsLife);
  for (const band& b : kBands) {
    if (life > b.upto * u) continue;
    if (w.get(kBsVoiceBits) & b.bit) return;
    w.set(kBsVoiceBits, w.get(kBsVoiceBits) | b.bit);
    const uint32_t id = b.sound != 0 ? b.sound : (rand(m) & 1) ? kSoundGrunt : kSoundGrunt2;
    sound(m, id, w.addr);
    return;
  }
}

int32_t point_x(module_instance* m, uint32_t point) { return port::load_s16(m, point); }
int32_t point_dz(module_instance* m, uint32_t point) {
  return port::load_s16(m, point + 4) - kCentreZ;
}

}  // namespace

// The class routine: the mode's routine, then the drop shadow.
uint32_t St1a_boss_top(module_instance* m, uint32_t work) {
  fn_frame f(m);
  call_address(m, load_u32(m, kModes + 4 * guest_rec{m, work}.get(kapu::kObjState)), work);
  func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  return 0;
}

// Mode 0: model, the boss's own area cleared, scale and colour, the start
// point, the variant of the game level, animation 0.
uint32_t St1a_boss_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kInitFlags);
  func_8002F9C4(m, work, 0);
  func_80033500(m, work);
  func_800177CC(m, work + kBsOwnArea, work + kBsOwnAreaEnd);
  w.set(kBsVoiceBits, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kPlainColour);
  w.set(kapu::kObjPosX, kStartX);
  w.set(kapu::kObjPosY, kStartY);
  w.set(kapu::kObjPosZ, kStartZ);
  w.set(kapu::kObjPos16X, int32_t(kStartX) << 16);
  w.set(kapu::kObjPos16Y, int32_t(kStartY) * 65536);
  store_u32(m, work + kapu::kObjPos16 + 8, uint32_t(int32_t(kStartZ) << 16));
  port::store_u16(m, work + stage_common::kWorkFamilyHalfLow.offset, 0);
  port::store_u16(m, work + stage_common::kWorkFamilyHalfHigh.offset, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjGroundRec, 0);
  store_u32(m, work + kapu::kObjAngles, 0);
  port::clear_bytes(m, work + kapu::kObjVel, 8);
  w.set(kapu::kObjState, 1);
  w.set(kBsVariant, port::load_u8(m, kapu::kDifficulty) > 1 ? 1 : 0);
  keep_frame_start(m, work);
  store_u32(m, work + kapu::kObjExamineBox.offset, 0);
  w.set(kBsAnimNumber, 0);
  w.set(kBsAnimKey, 0);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kBsAnimRequest, 0);
  func_800322A8(m, work, 0, 0);
  return 0;
}

// Mode 1: frame start, damage, the action state, the animation request,
// the target points.
uint32_t St1a_boss_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  keep_frame_start(m, work);
  St1a_boss_damage(m, work);
  call_address(m, load_u32(m, kStates + 4 * w.get(kapu::kObjBehaviour)), work);
  const int32_t request = w.get(kBsAnimRequest);
  if (request > 0) {
    w.set(kBsAnimRequest, 0);
    func_800322A8(m, work, w.get(kBsAnimNumber), w.get(kBsAnimKey));
  } else if (request == 0) {
    func_80032488(m, work);
  }
  St1a_boss_hit(m, work, uint32_t(w.get(kBsAttackIndex)));
  return 0;
}

// One hit a frame, that of the lowest-numbered point; a lethal one holds
// the player and starts the death, unless the player is down for good;
// the voice of a newly reached life band.
uint32_t St1a_boss_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kBsLifeBefore, w.get(kBsLife));
  int32_t d = 0;
  for (uint32_t k = 0; k < kBsPoints; ++k) {
    const uint32_t rec = work + kBsHitRecords + 8 * k;
    if (d == 0) d = int32_t(load_u32(m, rec) & kDamageBits);
  }
  for (uint32_t k = 0; k < kBsPoints; ++k) store_u32(m, work + kBsHitRecords + 8 * k, 0);
  if (w.get(kBsLife) < d) {
    // QUIRK: with the player's life negative the boss stays at 0 and
    // fights on; the next damaging hit kills it.
    if (port::load_s16(m, kapu::kPl0Life) < 0) {
      w.set(kBsLife, 0);
    } else {
      store_u8(m, kPlayerHold, 1);
      w.set(kBsAnimRequest, kAnimHeld);
      w.set(kBsLife, 0);
      w.set(kBsCounter, 0);
      w.set(kapu::kObjBehaviour, kBsDeath);
      w.set(kapu::kObjSubState, 0);
    }
  } else if (d != 0) {
    sound(m, kSoundHit, work);
    w.set(kapu::kObjColour, kFlashColour);
    w.set(kBsLife, int16_t(w.get(kBsLife) - d));
  } else {
    w.set(kapu::kObjColour, kPlainColour);
  }
  // QUIRK: a band skipped in one hit is never voiced.
  if (w.get(kBsLife) != w.get(kBsLifeBefore)) band_voice(m, w);
  return 0;
}

// The eighteen target points: each record's offset turned by its part's
// matrix and placed at the part, registered with the touch damage of the
// variant and attack index.
uint32_t St1a_boss_hit(module_instance* m, uint32_t work, uint32_t attack) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  const uint32_t point = f.local(0);
  port::clear_bytes(m, point, 8);
  const uint32_t word = w.get(kBsVariant) * kTouchRow + attack;
  for (uint32_t k = 0; k < kBsPoints; ++k) {
    const uint32_t rec = kPointRecs + kPointRecBytes * k;
    guest_rec r{m, rec};
    const uint32_t part = r.get(kPointPart);
    ApplyMatrixSV(m, work + kapu::kObjPartMatrix + kMatrixBytes * part, rec, point);
    for (uint32_t i = 0; i < 3; ++i)
      port::store_u16(m, point + 2 * i,
                      uint16_t(port::load_u16(m, point + 2 * i) +
                               port::load_u16(m, work + kapu::kObjPartPos + 8 * part + 2 * i)));
    const bool front = k < kFrontPoints;
    const uint32_t power = load_u32(m, (front ? kTouchFront : kTouchBack) + 4 * word);
    func_800341BC(m, point, r.get(kPointSize), 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + kBsHitRecords + 8 * k, power, 0, front ? 0 : kBackPointFlag);
  }
  return 0;
}

// 1 when the point lies inside the arena.
uint32_t St1a_arena_point_inside(module_instance* m, uint32_t point) {
  fn_frame f(m);
  const int32_t x = point_x(m, point), dz = point_dz(m, point);
  const bool diamond =
      -x - kDiamond < dz && x - kDiamond < dz && dz < kDiamond - x && dz < x + kDiamond;
  return diamond && x >= -kHalfWidth && x <= kHalfWidth && dz >= -kHalfWidth &&
         dz <= kHalfWidth;
}

// 1 when the point lies inside the arena's outer bounds.
uint32_t St1a_arena_point_inside_outer(module_instance* m, uint32_t point) {
  fn_frame f(m);
  const int32_t x = point_x(m, point), dz = point_dz(m, point);
  return x >= -kOuterHalfWidth && x <= kOuterHalfWidth && dz >= -kOuterHalfWidth &&
         dz <= kOuterHalfWidth && x + dz > -kOuterDiamond && x + dz < kOuterDiamond &&
         x - dz > -kOuterDiamond && x - dz < kOuterDiamond;
}

// 1 when the point lies near the arena's centre.
uint32_t St1a_arena_point_near_centre(module_instance* m, uint32_t point) {
  fn_frame f(m);
  const int32_t x = point_x(m, point), dz = point_dz(m, point);
  // The squares add in 32 bits, as the console's multiply and add do.
  return int32_t(uint32_t(x * x) + uint32_t(dz * dz)) < kNearSquared;
}

}  // namespace st1a_boss
}  // namespace q5_st1a

using namespace q5_st1a::st1a_boss;

PORT_GAME_FILE(st1a_boss,
    PORT_FN(0x8011C5C4, St1a_boss_top),
    PORT_FN(0x8011C620, St1a_boss_init),
    PORT_FN(0x8011C790, St1a_boss_main),
    PORT_FN(0x8011E9E8, St1a_arena_point_inside),
    PORT_FN(0x8011EA54, St1a_arena_point_inside_outer),
    PORT_FN(0x8011EAC0, St1a_arena_point_near_centre),
    PORT_FN(0x8011EAFC, St1a_boss_hit),
    PORT_FN(0x8011ED6C, St1a_boss_damage))
