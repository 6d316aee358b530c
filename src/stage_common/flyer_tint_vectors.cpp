#include "src/stage_common/flyer_tint_vectors.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjPosY;

// The flyer's work.
constexpr field<uint16_t> kFlyerStateWord{8};  // the state, written with +9 = 0
constexpr field<int16_t> kFlyerSpeed = kapu::kObjVelX;
constexpr field<int16_t> kFlyerClimb = kapu::kObjVelY;
constexpr field<int16_t> kFlyerDrift{102};     // heading change a frame
constexpr field<int16_t> kFlyerTimer{844};
constexpr uint32_t kFlyerNextState = 3;
constexpr int32_t kBandLow = 100;   // the flyer keeps 100 to 400 above the ground
constexpr int32_t kBandHigh = 400;
constexpr int32_t kBandClimb = 16;

// The tint: a translucent flat 320 x 240 tile and its draw mode, 40 bytes
// apart, linked into ordering-table entry 1.
constexpr uint32_t kTintPrimBytes = 40;
constexpr uint32_t kTileWords = 3;
constexpr uint32_t kTileCode = 0x62;
constexpr field<uint8_t> kTileLength{3};
constexpr field<uint8_t> kTileRed{4};
constexpr field<uint8_t> kTileGreen{5};
constexpr field<uint8_t> kTileBlue{6};
constexpr field<uint8_t> kTileCodeByte{7};
constexpr field<int16_t> kTileX{8};
constexpr field<int16_t> kTileY{10};
constexpr field<int16_t> kTileWidth{12};
constexpr field<int16_t> kTileHeight{14};
constexpr uint32_t kScreenWidth = 320;
constexpr uint32_t kScreenHeight = 240;
constexpr uint32_t kTintPage = 15;         // with the translucency mode in bits 5-6
constexpr uint32_t kTintModeShift = 5;
constexpr int32_t kTintEntry = 1;

// The common effect of class 0x83, subtype 1, at the work.
constexpr uint32_t kEffectClass = 0x0183;
constexpr uint32_t kEffectFlags = 1;
constexpr uint32_t kEffectPos = kapu::kSmallPos;

constexpr uint32_t kPlayerButtons = kapu::kPl00Work + kapu::kPl00Held.offset;
using kapu::kPl0BtnFireA;  // the weapon's button

constexpr uint32_t kFaceMatrix = 140;
constexpr uint32_t kScaledDrawPos = 172;
constexpr int32_t kFaceScale = 512;
constexpr int32_t kHalfTurn = 2048;

// Links the primitive into the ordering-table entry (the console's AddPrim).
void link_prim(module_instance* m, uint32_t entry, uint32_t prim) {
  const uint32_t e = load_u32(m, entry);
  store_u32(m, prim, (load_u32(m, prim) & kapu::kTagLenMask) | (e & kapu::kTagLinkMask));
  store_u32(m, entry, (e & kapu::kTagLenMask) | (prim & kapu::kTagLinkMask));
}

// A VECTOR of three equal factors.
void put_scale(module_instance* m, uint32_t at, int32_t s) {
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, at + 4 * i, uint32_t(s));
}

}  // namespace

// A flyer's state: counts its timer, drifts its heading and flies a step;
// the timer's end moves it to state 3.
uint32_t Flyer_turn_fly(module_instance* m, const flyer_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFlyerTimer, uint32_t(w.get(kFlyerTimer) - 1));
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + w.get(kFlyerDrift)) & 0xFFF);
  if (w.get(kFlyerTimer) == 0) w.set(kFlyerStateWord, kFlyerNextState);
  return Flyer_move_step(m, c, work);
}

// Flies a step; a flyer that leaves the map grid is released. Its height
// stays between 100 and 400 above the ground, with the bob added.
uint32_t Flyer_move_step(module_instance* m, const flyer_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kFlyerSpeed)), uint32_t(w.get(kFlyerClimb)), 0);
  if (func_80048DAC(m, work + kapu::kObjPos) != 0) {
    func_80031824(m, work);
    return 0;
  }
  const int32_t g = int32_t(func_80048E6C(m, work));
  const int32_t b = port::load_s16(m, c.bob + 2 * (port::load_u16(m, kapu::kFrameCounter) & 7));
  int32_t y = w.get(kObjPosY);
  if (y > g - kBandLow) {
    w.set(kFlyerClimb, uint32_t(-kBandClimb));
    y = b + g - kBandLow;
  } else if (y < g - kBandHigh) {
    w.set(kFlyerClimb, kBandClimb);
    y = b + g - kBandHigh;
  } else {
    y = b + y;
  }
  w.set(kObjPosY, uint32_t(y));
  return 0;
}

// A random timer (odd, 1..127), climb (8..23) and heading drift (-8..7).
uint32_t Flyer_random_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFlyerTimer, (rand(m) & 0x7E) | 1);
  w.set(kFlyerClimb, (rand(m) & 0xF) + 8);
  w.set(kFlyerDrift, (rand(m) & 0xF) - 8);
  return 0;
}

void screen_tile_draw(module_instance* m, uint32_t red, uint32_t green, uint32_t blue,
                      uint32_t mode, int32_t ot_entry) {
  const uint32_t tile = load_u32(m, kapu::kPrimNext);
  guest_rec t{m, tile};
  t.set(kTileLength, kTileWords);
  t.set(kTileRed, red);
  t.set(kTileGreen, green);
  t.set(kTileBlue, blue);
  t.set(kTileCodeByte, kTileCode);
  t.set(kTileX, 0);
  t.set(kTileY, 0);
  t.set(kTileWidth, kScreenWidth);
  t.set(kTileHeight, kScreenHeight);
  const uint32_t draw_mode = tile + kTintPrimBytes;
  store_u32(m, kapu::kPrimNext, draw_mode);
  SetDrawMode(m, draw_mode, 0, 0, (mode << kTintModeShift) + kTintPage, 0);
  store_u32(m, kapu::kPrimNext, draw_mode + kTintPrimBytes);
  // The draw mode, linked last, is drawn first.
  const uint32_t entry = kapu::ot_entry(m, ot_entry);
  link_prim(m, entry, tile);
  link_prim(m, entry, draw_mode);
}

// Tints the whole screen with a translucent tile of the colour in the
// given translucency mode (1 adds, 2 subtracts).
uint32_t Screen_tint_draw(module_instance* m, uint32_t red, uint32_t green, uint32_t blue,
                          uint32_t mode) {
  fn_frame f(m);
  screen_tile_draw(m, red, green, blue, mode, kTintEntry);
  return 0;
}

// Starts the common effect of class 0x83, subtype 1, at the work (nothing
// when no 72-byte work is free).
uint32_t Fx_spawn_83_01(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec fx{m, e};
  fx.set(kapu::kObjClassSubtype, kEffectClass);
  fx.set(kapu::kObjFlags, kEffectFlags);
  guest_rec w{m, work};
  fx.set(kapu::kSvX.within(kEffectPos), uint32_t(w.get(kapu::kObjPosX)));
  fx.set(kapu::kSvY.within(kEffectPos), uint32_t(w.get(kObjPosY)));
  fx.set(kapu::kSvZ.within(kEffectPos), uint32_t(w.get(kapu::kObjPosZ)));
  return 0;
}

// The distance between two i16 points.
uint32_t Vec3_distance(module_instance* m, uint32_t a, uint32_t b) {
  fn_frame f(m);
  guest_rec p{m, a}, q{m, b};
  const uint32_t dx = uint32_t(p.get(kapu::kSvX) - q.get(kapu::kSvX));
  const uint32_t dy = uint32_t(p.get(kapu::kSvY) - q.get(kapu::kSvY));
  const uint32_t dz = uint32_t(p.get(kapu::kSvZ) - q.get(kapu::kSvZ));
  return SquareRoot0(m, dy * dy + dx * dx + dz * dz);
}

// 0 while the special-weapon button is held and the player's weapon state
// says so; the state is asked only while the button is held.
uint32_t Weapon_button_idle(module_instance* m) {
  fn_frame f(m);
  if ((port::load_u16(m, kPlayerButtons) & port::load_u16(m, kPl0BtnFireA)) != 0 &&
      func_8004324C(m, kapu::kPl00Work) != 0)
    return 0;
  return 1;
}

// Points the work's model along its velocity: pitch and yaw from +68, +70,
// +72 into its matrix at +140, at size 512.
uint32_t Obj_face_velocity(module_instance* m, uint32_t work) {
  constexpr uint32_t kAngles = 0;
  constexpr uint32_t kScale = kapu::kSvectorSize;
  fn_frame f(m, kapu::kSvectorSize + kapu::kVectorSize);
  guest_rec w{m, work};
  const int32_t vx = w.get(kapu::kObjVelX), vy = w.get(kapu::kObjVelY), vz = w.get(kapu::kObjVelZ);
  const uint32_t flat = SquareRoot0(m, uint32_t(vz * vz + vx * vx));
  const uint32_t pitch = ratan2(m, uint32_t(vy), flat);
  const uint32_t yaw = ratan2(m, uint32_t(vx), uint32_t(vz)) + kHalfTurn;
  guest_rec angles{m, f.local(kAngles)};
  angles.set(kapu::kSvX, pitch);
  angles.set(kapu::kSvY, yaw);
  angles.set(kapu::kSvZ, 0);
  put_scale(m, f.local(kScale), kFaceScale);
  RotMatrixYXZ(m, f.local(kAngles), work + kFaceMatrix);
  ScaleMatrix(m, work + kFaceMatrix, f.local(kScale));
  return 0;
}

// The work's model matrix from its angles, at the given size, with its
// position copied for drawing.
uint32_t Obj_matrix_scaled(module_instance* m, uint32_t work, uint32_t scale) {
  fn_frame f(m, kapu::kVectorSize);
  copy8(m, work + kapu::kObjPos, work + kScaledDrawPos);
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kFaceMatrix);
  put_scale(m, f.local(0), int32_t(scale));
  ScaleMatrix(m, work + kFaceMatrix, f.local(0));
  return 0;
}

}  // namespace stage_common
