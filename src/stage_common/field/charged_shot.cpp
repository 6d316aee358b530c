#include "src/stage_common/field/charged_shot.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/weapon_shot.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr field<uint32_t> kStateWord = kapu::kObjStateWord;
constexpr field<uint8_t> kRows{11};  // ring rows running; flight frames left
constexpr field<uint8_t> kCharge{12};
constexpr uint32_t kReleased = 0x80;
constexpr field<uint8_t> kIndex{13};
constexpr field<uint16_t> kSetupClearedHalf{14};  // cleared by the set-up
constexpr field<uint32_t> kCoreTexture{136};
constexpr field<uint32_t> kCoreColour{140};
constexpr uint32_t kCorePos = 144;
constexpr field<uint32_t> kCoreYZ{146};
constexpr field<uint32_t> kCoreSpriteAndSize{150};  // the core's sprite word, its size above
constexpr field<int16_t> kCoreSize{152};
constexpr uint32_t kHitResult = 156;
constexpr field<uint32_t> kHit{kHitResult};
constexpr field<uint8_t> kHitFlags{159};
constexpr uint8_t kStruck = 2;
constexpr uint32_t kDirection = 164;
constexpr field<int32_t> kAge{204};
constexpr field<int16_t> kAgeHalf{204};
constexpr uint32_t kTrail = 212;  // six points of 8 bytes, newest first
constexpr uint32_t kTrailPoints = 6;
constexpr uint32_t kPointBytes = 8;

constexpr uint32_t kStartWord = 0x18000001;  // state 1, 24 ring rows
constexpr uint32_t kCoreStartWord = 0x00082060;
constexpr uint32_t kCoreTextureValue = 0x3D48002E;
constexpr uint32_t kCoreColourValue = 0x2E40E040;
constexpr uint32_t kCoreDark = 0x2E000000;
constexpr uint32_t kFlagAlive = 1;
constexpr uint8_t kFlagCore = 2;
constexpr uint32_t kRingRows = 24;
constexpr uint32_t kRowBytes = 8;
constexpr int32_t kRowFrames = 16;
constexpr int32_t kCoreGrowth = 8;
constexpr uint32_t kCharged = 1;
constexpr uint32_t kStateFly = 2;
constexpr uint32_t kStateBurst = 3;
constexpr uint32_t kSoundCharge = 240;
constexpr uint32_t kSoundReady = 241;
constexpr uint32_t kSoundImpact = 242;
constexpr int32_t kFarLimit = 26750;
constexpr uint32_t kTurnSine = 50;
constexpr int32_t kTurnCosine = 0x0FFFB10B;
constexpr uint32_t kVolumeSize = 192;
constexpr uint32_t kVolumeFlags = 0xA000;
constexpr uint32_t kVolumeKind = 0x49000000;
constexpr uint32_t kVolumeMark = 128;
constexpr uint32_t kFlareFrames = 4;

// A sprite record's words and the three kinds' texture words.
constexpr field<uint32_t> kSprColour{4};
constexpr field<uint32_t> kSprXY{8};
constexpr field<uint32_t> kSprUV0{12};
constexpr field<int32_t> kSprZ{16};
constexpr field<uint32_t> kSprUV1{20};
constexpr field<uint32_t> kSprSize{24};
constexpr field<uint32_t> kSprUV2{28};
constexpr field<uint32_t> kSprPad{32};
constexpr field<uint32_t> kSprUV3{36};
struct sprite_cell {
  uint32_t uv0, uv1, uv2, uv3;
};
constexpr sprite_cell kSparkCell{0x3D482040, 0x002E205F, 0x3F40, 0x3F5F};
constexpr sprite_cell kTrailCell{0x3D482080, 0x002E209F, 0x3F80, 0x3F9F};
constexpr uint32_t kRingSize = 64;
constexpr uint32_t kBurstSize = 48;
constexpr uint32_t kTrailColour = 0x2E80C080;
constexpr uint32_t kTrailFirstSize = 192;
constexpr uint32_t kTrailSizeStep = 24;

// A ring row.
struct ring_row {
  int32_t s, r, a, h;
};
ring_row row_of(module_instance* m, const shot_tables& c, uint32_t i) {
  const uint32_t at = c.rings + kRowBytes * i;
  return {port::load_s16(m, at), port::load_s16(m, at + 2), port::load_s16(m, at + 4),
          port::load_s16(m, at + 6)};
}

// A sprite record from the frame's list, or 0 with the list full.
// MENDED: the console filled the record without testing it, writing through
// address 0 over low memory when the list was full; the sprite is skipped
// and the rest drawn (ChargedShotTest.AFullSpriteListSkipsOnlyThatSprite).
uint32_t take_sprite(module_instance* m) { return func_8002D464(m); }

void fill_sprite(module_instance* m, uint32_t s, uint32_t colour, uint32_t xy, int32_t z,
                 const sprite_cell& cell, uint32_t size) {
  guest_rec p{m, s};
  p.set(kSprColour, colour);
  p.set(kSprXY, xy);
  p.set(kSprUV0, cell.uv0);
  p.set(kSprZ, z);
  p.set(kSprUV1, cell.uv1);
  p.set(kSprSize, size);
  p.set(kSprUV2, cell.uv2);
  p.set(kSprPad, 0);
  p.set(kSprUV3, cell.uv3);
}

// A spark at angle a and distance c around the core, raised by e.
void spark(module_instance* m, uint32_t work, uint32_t s, uint32_t colour, uint32_t angle,
           int32_t dist, int32_t rise, uint32_t size) {
  guest_rec w{m, work};
  const int32_t x = w.get(kapu::kObjPosX) + ((int32_t(rsin(m, angle)) * dist) >> 12);
  const int32_t z = w.get(kapu::kObjPosZ) + ((int32_t(rcos(m, angle)) * dist) >> 12);
  const int32_t y = w.get(kapu::kObjPosY) + rise;
  fill_sprite(m, s, colour, (uint32_t(y) << 16) + uint32_t(x), z, kSparkCell, size);
}

uint32_t grey_green(uint32_t b, uint32_t g) { return kCoreDark | b << 16 | g << 8 | b; }

void keep_previous(module_instance* m, uint32_t work) { shot_keep_previous(m, work); }

// The impact: the burst starts next frame.
void impact(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kAge, 0);
  w.set(kRows, kRingRows);
  w.set(kapu::kObjState, kStateBurst);
  Sound_call2(m, kSoundImpact, work + kObjPos);
}

}  // namespace

// State 0: the position from its 16.16 words, the charge's 24 ring rows,
// the core sprite block (size 8, green), shown, and the charge sound.
uint32_t Shot_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjPosX, uint32_t(w.get(kapu::kObjPos16X) >> 16));
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPos16Y) >> 16));
  w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPos16Z) >> 16));
  w.set(kAge, 0);
  w.set(kSetupClearedHalf, 0);
  w.set(kCharge, 0);
  w.set(kStateWord, kStartWord);
  w.set(kCoreSpriteAndSize, kCoreStartWord);
  w.set(kCoreTexture, kCoreTextureValue);
  w.set(kCoreColour, kCoreColourValue);
  copy_xyz(m, work + kObjPos, work + kCorePos);
  keep_previous(m, work);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFlagCore);
  w.set(kHit, 0);
  Sound_call2(m, kSoundCharge, work + kObjPos);
  return 0;
}

// State 1: the ring while rows run; once all have, charged, aimed at the
// first player and the ready sound.
uint32_t Shot_charge(module_instance* m, const shot_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kSvX.within(kCorePos), uint32_t(w.get(kapu::kObjPosX)));
  w.set(kCoreYZ, load_u32(m, work + kObjPos + 2));
  w.set(kAge, w.get(kAge) + 1);
  if (w.get(kRows) != 0) {
    Shot_draw_ring(m, c, work);
    return 0;
  }
  w.set(kCharge, kCharged);
  w.set(kapu::kObjState, kStateFly);
  Shot_aim_player(m, work + kDirection, work);
  Sound_call2(m, kSoundReady, work + kObjPos);
  return 0;
}

// The charge's sparks: each row shows for 15 frames after its start time,
// spiralling in and brightening; a row that has run its course counts down
// the rows and grows the core.
uint32_t Shot_draw_ring(module_instance* m, const shot_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = w.get(kAgeHalf);
  for (uint32_t i = 0; i < kRingRows; ++i) {
    const ring_row r = row_of(m, c, i);
    int32_t v = t;
    if (r.s < t && t < r.s + kRowFrames) {
      const int32_t d = t - r.s;
      v = d;
      const uint32_t angle = uint32_t(24 * d + r.a) & 0xFFF;
      const int32_t dist = r.r - d * port::div_s(r.r, 16);
      const int32_t rise = r.h + d * port::div_s(r.h, -16);
      const uint32_t rb = d < 8 ? 12 * uint32_t(d + 1) : 96;
      const uint32_t g = d < 8 ? 28 * uint32_t(d + 1) : 224;
      if (const uint32_t s = take_sprite(m))
        spark(m, work, s, grey_green(rb, g), angle, dist, rise, kRingSize);
    }
    if (v == r.s + kRowFrames) {
      w.set(kRows, w.get(kRows) - 1);
      w.set(kCoreSize, uint32_t(w.get(kCoreSize) + kCoreGrowth));
    }
  }
  return 0;
}

// State 2: the map or a struck target start the burst (the map cell takes
// the index's damage); held until released, the trail on the core; then
// the flight frames: the homing turn, the move, the trail and the hit
// volume, the work released when its frames run out.
uint32_t Shot_fly(module_instance* m, const shot_tables& c, uint32_t work) {
  fn_frame f(m, 2 * kPointBytes);
  guest_rec w{m, work};
  const uint32_t index = w.get(kIndex);
  if (const uint32_t cell = func_80049C24(m, work)) {
    func_80037738(m, cell, load_u32(m, c.map_damage + 4 * index));
    impact(m, work);
    return 0;
  }
  if (w.get(kHitFlags) & kStruck) {
    impact(m, work);
    return 0;
  }
  keep_previous(m, work);
  if ((w.get(kCharge) & kReleased) == 0) {
    for (uint32_t i = 0; i < kTrailPoints; ++i)
      copy8(m, work + kObjPos, work + kTrail + kPointBytes * i);
    copy_xyz(m, work + kObjPos, work + kCorePos);
    return 0;
  }
  const uint32_t left = (w.get(kRows) - 1) & 0xFF;
  w.set(kRows, left);
  if (left == 0) {
    func_800318D8(m, work);
  } else {
    const uint32_t aim = f.local(0), turned = f.local(kPointBytes);
    Shot_aim_player(m, aim, work);
    func_80033F04(m, turned, aim, work + kDirection, kTurnSine, uint32_t(kTurnCosine));
    copy_xyz(m, turned, work + kDirection);
    guest_rec d{m, work + kDirection};
    w.set(kapu::kObjVelX, uint32_t((d.get(kapu::kSvX) * 25) >> 2));
    w.set(kapu::kObjVelY, uint32_t((d.get(kapu::kSvY) * 25) >> 2));
    w.set(kapu::kObjVelZ, uint32_t((d.get(kapu::kSvZ) * 25) >> 2));
    shot_move(m, work);
    func_80030150(m, work + kapu::kObjPos16, work + kObjPos);
    Shot_draw_trail(m, work);
    for (uint32_t i = kTrailPoints - 1; i > 0; --i)
      copy8(m, work + kTrail + kPointBytes * (i - 1), work + kTrail + kPointBytes * i);
    copy8(m, work + kObjPos, work + kTrail);
    copy_xyz(m, work + kObjPos, work + kCorePos);
  }
  if (w.get(kapu::kObjFlags) & kFlagAlive) {
    func_800341BC(m, work + kObjPos, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                  work + kHitResult, load_u32(m, c.powers + 4 * index) | kVolumeKind, 0,
                  kVolumeMark);
  }
  w.set(kHit, 0);
  return 0;
}

// The unit vector from the shot to the first player (differences beyond
// 26750 scaled by 1/4 first).
uint32_t Shot_aim_player(module_instance* m, uint32_t out, uint32_t work) {
  fn_frame f(m, 16);
  for (uint32_t i = 0; i < kPointBytes; ++i) store_u8(m, out + i, 0);
  guest_rec w{m, work}, pl{m, kapu::kPl0Pos}, v{m, f.local(0)};
  const field<int16_t> sv[3] = {kapu::kSvX, kapu::kSvY, kapu::kSvZ};
  const field<int32_t> vec[3] = {kapu::kVecX, kapu::kVecY, kapu::kVecZ};
  int32_t diff[3];
  bool far = false;
  for (int i = 0; i < 3; ++i) {
    diff[i] = pl.get(sv[i]) - w.get(sv[i].within(kObjPos));
    far = far || diff[i] < -kFarLimit || diff[i] > kFarLimit;
  }
  for (int i = 0; i < 3; ++i) v.set(vec[i], far ? diff[i] >> 2 : diff[i]);
  VectorNormalS(m, f.local(0), out);
  return 0;
}

// Six trail sprites of falling size, newest first.
uint32_t Shot_draw_trail(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kTrailPoints; ++i) {
    const uint32_t point = work + kTrail + kPointBytes * i;
    const uint32_t s = take_sprite(m);
    if (s == 0) continue;
    fill_sprite(m, s, kTrailColour, load_u32(m, point), int32_t(load_u32(m, point + 4)),
                kTrailCell, kTrailFirstSize - kTrailSizeStep * i);
  }
  return 0;
}

// State 3: the core's flare fades over four frames and goes out; the
// burst's rows run, and the work is released when the last has faded.
uint32_t Shot_burst(module_instance* m, const shot_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t e = uint32_t(w.get(kAge));
  if (e < kFlareFrames) {
    w.set(kCoreColour, ((e * 51200 + 0xE000) & 0xFFFF) - e * 0x100010 + 0x2E400040);
  } else {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kFlagCore));
    w.set(kCoreColour, kCoreDark);
  }
  w.set(kAge, e + 1);
  if (w.get(kRows) != 0)
    Shot_draw_burst(m, c, work);
  else
    func_800318D8(m, work);
  return 0;
}

// The burst's sparks: each row leaves the core until its start time, then
// slows and fades over 16 frames; a row that has faded counts down the rows.
uint32_t Shot_draw_burst(module_instance* m, const shot_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = w.get(kAge);
  for (uint32_t i = 0; i < kRingRows; ++i) {
    const ring_row r = row_of(m, c, i);
    if (t < r.s + kRowFrames) {
      const uint32_t s = take_sprite(m);
      int32_t b = 96, g = 0xE0, dist, rise;
      if (t < r.s) {
        dist = t * port::div_s(r.r, 16);
        rise = t * port::div_s(r.h, 16);
      } else {
        const int32_t k = t - r.s;
        b = 96 - 6 * k;
        g = 224 - 14 * k;
        dist = k * port::div_s(r.r, 32) + r.s * port::div_s(r.r, 16);
        rise = k * port::div_s(r.h, 32) + r.s * port::div_s(r.h, 16);
      }
      if (s != 0)
        spark(m, work, s, grey_green(uint32_t(b), uint32_t(g)), uint32_t(r.a), dist, rise,
              kBurstSize);
    }
    if (t == r.s + kRowFrames) w.set(kRows, w.get(kRows) - 1);
  }
  return 0;
}

}  // namespace stage_common
