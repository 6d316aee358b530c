/*
 * Runs a homing shot as a small state machine on an object work. Each frame the main routine tests
 * for an end, dispatches through a state table, then registers the hit volume, so the test judges
 * the position and hit record that the previous frame left. The flight code moves first and steers
 * afterwards, which makes a new heading count from the next frame's move. A met end test and a
 * spent life both go through the same burst and release.
 */
#include "src/q5_st0b/prelude.h"
#include "src/q5_st0b/st0b_seeker_orb.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0b/st0b_burst.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using kapu::kObjPos;
using kapu::kObjPos16;

constexpr port::field<uint8_t> kHum{10};
constexpr port::field<uint8_t> kLife{11};
// The two bytes above as one little-endian halfword, hum count low and life high: 180 << 8 stores
// hum 0 and life 180.
constexpr port::field<uint16_t> kHumLife{10};
constexpr port::field<int16_t> kVelY{70}, kVelZ{72};
constexpr port::field<uint32_t> kRecord{120};
constexpr port::field<int16_t> kEnded{124};
constexpr port::field<uint32_t> kDistance2 = kapu::kObjDistPl0;
constexpr port::field<uint32_t> kTexture{136};
constexpr port::field<uint32_t> kSpriteColour{140};
constexpr uint32_t kDisplay = 144;
constexpr port::field<uint8_t> kCellU{150}, kCellV{151};
constexpr port::field<int16_t> kSize{152};
constexpr uint32_t kHitRecord = 196;
constexpr port::field<uint8_t> kStruck{199};
constexpr uint32_t kTrail = 204;  // five slots of 8 bytes, slot 0 the newest
constexpr uint32_t kTrailSlots = 5;

constexpr uint32_t kStateTable = 0x8011BC58;
constexpr uint32_t kOrbRecord = 0x8011BC40;
constexpr uint32_t kOrbCell = 0x8011BC4C;
constexpr uint32_t kTrailCells = 0x8011BC4E;
constexpr uint32_t kTextureWord = 0x3DC8002A;
constexpr uint32_t kColourWord = 0x2E808080;
constexpr uint32_t kClut = 0x3DC8, kTPage = 0x2A;
constexpr uint32_t kOrbSize = 100;
constexpr uint32_t kLifeFrames = 180;
constexpr int32_t kSpeedFactor = -5;  // (trig x -5) >> 1: 40 units a frame in 1/256
constexpr uint32_t kTurnStep = 64;
constexpr uint32_t kHumFrom = 156, kHumEvery = 10;
constexpr uint32_t kSoundHum = 331;
constexpr uint32_t kStruckBits = 0x1A;
constexpr int32_t kRaisedGround = -16;
constexpr uint32_t kNoLimit = 0xFFFF;
// Compared with a squared distance: 65535 is one under 256 x 256, so an orb exactly 256 away flies
// on.
constexpr uint32_t kReachPlayer = 0xFFFF;
constexpr uint32_t kTargetRadius = 100, kTargetFlags = 0x8000, kTargetKind = 0x04000000;
constexpr port::field<uint8_t> kClsDamage{9};
constexpr uint32_t kWaterClasses[] = {0x0010, 0x0110};
constexpr uint32_t kWaterFlags = 5, kWaterPos = 56;
constexpr uint32_t kBurstSubtype = 1, kBurstKind = 0, kBurstCount = 8;
constexpr uint32_t kCellSpan = 31;

// Velocity is in 1/256 unit. At heading 0 the cosine is 4096, so Z gets (4096 x -5) >> 1 = -10240,
// or 40 units a frame toward negative Z. Y is left to the caller.
void set_velocity(module_instance* m, const guest_rec& w) {
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  w.set(kapu::kObjVelX, uint32_t((int32_t(rsin(m, heading)) * kSpeedFactor) >> 1));
  w.set(kVelZ, uint32_t((int32_t(rcos(m, heading)) * kSpeedFactor) >> 1));
}

void display_at_position(module_instance* m, const guest_rec& w) {
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, w.at(kDisplay + 2 * i), port::load_u16(m, w.at(kObjPos + 2 * i)));
}

// The burst, then the release. QUIRK: an orb whose end test and life end
// in one frame bursts twice; the release only marks the pending mask again.
void burst_and_release(module_instance* m, uint32_t work) {
  Seeker_orb_burst(m, work);
  func_800318D8(m, work);
}

}  // namespace

// The seeking orb's frame.
uint32_t Seeker_orb_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // State 0 is left out because the hit record, kEnded and the previous positions are not filled
  // until the set-up has run.
  if (w.get(kapu::kObjState) != 0) Seeker_orb_end_test(m, work);
  call_address(m, load_u32(m, kStateTable + 4 * w.get(kapu::kObjState)), work);
  Seeker_orb_register(m, work);
  return 0;
}

// The seeking orb's set-up (state 0).
uint32_t Seeker_orb_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  w.set(kRecord, kOrbRecord);
  store_u32(m, work + kHitRecord, 0);
  store_u32(m, work + kHitRecord + 4, 0);
  w.set(kTexture, kTextureWord);
  w.set(kSpriteColour, kColourWord);
  display_at_position(m, w);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  copy8(m, work + kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  // Every trail slot starts at the spawn point, so the first frames draw the sprites together
  // instead of at whatever the work held before.
  for (int k = int(kTrailSlots) - 1; k >= 0; --k) copy8(m, work + kObjPos, work + kTrail + 8 * uint32_t(k));
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  w.set(kCellU, port::load_u8(m, kOrbCell));
  w.set(kCellV, port::load_u8(m, kOrbCell + 1));
  w.set(kSize, kOrbSize);
  w.set(kVelY, 0);
  set_velocity(m, w);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kWorkAccelXY, 0);
  w.set(kEnded, 0);
  w.set(kHumLife, kLifeFrames << 8);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  Seeker_orb_register(m, work);
  return 0;
}

// Moves, turns by at most 64 toward the player's target point, hums from
// 24 frames on, draws its trail; bursts when its life runs out.
uint32_t Seeker_orb_fly(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Oldest slot first, 3 into 4 down to 0 into 1; the other direction would spread slot 0 over
  // them all. Slot 0 then takes the position from before this frame's move.
  for (uint32_t k = kTrailSlots - 1; k > 0; --k)
    copy8(m, work + kTrail + 8 * (k - 1), work + kTrail + 8 * k);
  copy8(m, work + kObjPos, work + kTrail);
  const port::field<int32_t> axes[3] = {kapu::kObjPos16X, kapu::kObjPos16Y, kapu::kObjPos16Z};
  const port::field<int16_t> vel[3] = {kapu::kObjVelX, kVelY, kVelZ};
  for (uint32_t i = 0; i < 3; ++i) {
    // Times 256 brings the velocity to the position's 1/65536 unit: -10240 becomes -2621440, which
    // is -40 in the high half.
    const int32_t v = w.get(axes[i]) + w.get(vel[i]) * 256;
    w.set(axes[i], uint32_t(v));
    port::store_u16(m, work + kObjPos + 2 * i, uint32_t(v >> 16));
    port::store_u16(m, work + kDisplay + 2 * i, uint32_t(v >> 16));
  }
  const int32_t heading = w.get(kapu::kObjHeading);
  // The heading is cut to 12 bits, 4096 to a full turn, and the result is added as a signed turn;
  // the step of 64 is about 5.6 degrees.
  const int32_t turn = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0ModelPoint,
                                             uint32_t(heading) & 0xFFF, kTurnStep));
  w.set(kapu::kObjHeading, uint32_t(heading + turn));
  w.set(kVelY, 0);
  set_velocity(m, w);
  const uint32_t life = (w.get(kLife) - 1) & 0xFF;
  w.set(kLife, life);
  if (life == 0) {
    burst_and_release(m, work);
    return 0;
  }
  // Life first reads 156 on the 24th flight frame. The count then reaches 10 at life 147, so the
  // hum sounds at 147, 137 and so on down to 7.
  if (life <= kHumFrom) {
    w.set(kHum, w.get(kHum) + 1);
    if (w.get(kHum) == kHumEvery) {
      w.set(kHum, 0);
      Sound_call2(m, kSoundHum, work + kObjPos);
    }
  }
  Seeker_orb_trail_draw(m, work);
  return 0;
}

// Struck, over raised ground, ended by the object system, or within 256
// of the player: the orb bursts; else the previous position is kept.
uint32_t Seeker_orb_end_test(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The tests run left to right, so a struck orb skips the ground query. A ground result of -17
  // ends the orb and -16 does not.
  const bool ends = (w.get(kStruck) & kStruckBits) != 0 ||
                    int32_t(func_80048EA4(m, work + kObjPos, 0, 0, kNoLimit)) < kRaisedGround ||
                    w.get(kEnded) != 0 || w.get(kDistance2) <= kReachPlayer;
  if (ends) {
    burst_and_release(m, work);
    return 0;
  }
  // The move has not happened yet this frame, so these copies become the previous position for it.
  copy8(m, work + kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  return 0;
}

// Registers the orb's hit volume (radius 100).
uint32_t Seeker_orb_register(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t table = load_u32(m, kapu::kClassRecords268);
  const uint32_t rec = load_u32(m, table + 4 * w.get(kapu::kObjClass));
  // The damage byte of the orb's class record is added to the kind word, so a damage of 12 gives
  // 0x0400000C.
  func_800341BC(m, work + kObjPos, kTargetRadius, 0, kTargetFlags, w.get(kapu::kObjSlotId),
                work + kHitRecord, kTargetKind + port::load_u8(m, rec + kClsDamage.offset), 0, 0);
  return 0;
}

// Keeps the orb's previous position for the burst.
uint32_t Seeker_orb_burst(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t cls : kWaterClasses) {
    const uint32_t fx = func_80031618(m);
    if (fx == 0) continue;
    guest_rec e{m, fx};
    e.set(kapu::kFxParam0, 0);
    e.set(kapu::kObjClassSubtype, cls);
    e.set(kapu::kObjFlags, kWaterFlags);
    copy8(m, work + kObjPos, fx + kWaterPos);
  }
  st0b::Burst_sprites_spawn(m, kBurstSubtype, kBurstKind, kBurstCount, work + kObjPos);
  return 0;
}

// Draws the orb's trail of five sprites; a sprite with no primitive left is skipped.
uint32_t Seeker_orb_trail_draw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kTrailSlots; ++k) {
    const uint32_t u = port::load_u8(m, kTrailCells + 2 * k);
    const uint32_t v = port::load_u8(m, kTrailCells + 2 * k + 1);
    const uint32_t prim = func_8002D464(m);
    if (prim == 0) continue;
    const uint32_t slot = work + kTrail + 8 * k;
    store_u32(m, prim + 4, kColourWord);
    // The words at 8, 16 and 24 hold the slot's position in two parts and the sprite size, not
    // screen corners.
    store_u32(m, prim + 8, load_u32(m, slot));
    // U is the low byte and V the next: with u 64 and v 32 the four corners are 0x2040, 0x205F,
    // 0x3F40 and 0x3F5F. The first two words also carry kClut and kTPage in their high halves.
    store_u32(m, prim + 12, (v << 8 | u) | kClut << 16);
    store_u32(m, prim + 16, load_u32(m, slot + 4));
    store_u32(m, prim + 20, (v << 8 | (u + kCellSpan)) | kTPage << 16);
    store_u32(m, prim + 24, kOrbSize);
    store_u32(m, prim + 28, ((v + kCellSpan) << 8) | u);
    store_u32(m, prim + 36, ((v + kCellSpan) << 8) | (u + kCellSpan));
  }
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_seeker_orb,
    PORT_FN(0x80112CA8, Seeker_orb_main),
    PORT_FN(0x80112D10, Seeker_orb_init),
    PORT_FN(0x80112F18, Seeker_orb_fly),
    PORT_FN(0x80113120, Seeker_orb_end_test),
    PORT_FN(0x801131F0, Seeker_orb_register),
    PORT_FN(0x8011325C, Seeker_orb_burst),
    PORT_FN(0x80113324, Seeker_orb_trail_draw))
