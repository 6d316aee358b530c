// Stage 1E's figures and movers: the posed figures that play an animation,
// follow their 16.16 position and cast a shadow; the scene actors' set-up
// step; the radial mover and its spawner; the movement routines the event's
// tables name; the empty routine.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/obj_move.h"

namespace q5_st1e {

using namespace stage_common;

namespace {

using kapu::kObjFlags;
using kapu::kObjState;
using port::load_s16;
using port::store_u16;

constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;

// A figure's look: scale 512 on each axis and the normal colour.
constexpr uint32_t kLookScaleXY = 0x02000200;  // +344 x, +346 y
constexpr uint32_t kLookScaleZColour = 0x42100200;  // +348 z, +350 colour 0x4210
constexpr uint32_t kAnySubtype = 0;
constexpr uint32_t kDrawnBit = 2;
// The drop shadow: size 50, scale 683, mode 0.
constexpr uint32_t kShadowSize = 50, kShadowScale = 683, kShadowMode = 0;
constexpr uint32_t kPos16 = kapu::kObjPos16;
constexpr uint32_t kPos = kapu::kObjPos;

// The radial mover: class 56 of the 268-byte pool.
constexpr uint32_t kRadialClass = 56;
constexpr uint32_t kRadialDrawFlags = 6;  // drawn, and bit 2
constexpr field<int32_t> kCentreX{204};
constexpr field<int32_t> kHeight{208};
constexpr field<int32_t> kCentreZ{212};
constexpr field<int16_t> kRadius{220};
constexpr field<int16_t> kAngle{222};
constexpr field<int16_t> kRadiusStep{224};
constexpr uint32_t kMatrix = 140;     // 3 x 3 i16, then translation words to +171
constexpr uint32_t kMatrixEnd = 172;
constexpr field<int16_t> kModelX{172};
constexpr field<int16_t> kModelY{174};
constexpr field<int16_t> kModelZ{176};
constexpr field<uint32_t> kModelColour{180};
constexpr uint32_t kGrey = 0x808080;
constexpr int32_t kOne = 4096;
constexpr uint32_t kRadiusScale = 16;

// The rise and turn: 182044 off the 16.16 y (about 2.78 units) and 10 on
// the heading a frame, with a 128-unit step forward.
constexpr uint32_t kRise = 0x2C71C;
constexpr int32_t kTurn = 10;
constexpr uint32_t kShortStep = 128;

void set_look(module_instance* m, uint32_t w) {
  store_u32(m, w + kapu::kObjScale, kLookScaleXY);
  store_u32(m, w + kapu::kObjScale + 4, kLookScaleZColour);
}

void bind_and_look(module_instance* m, uint32_t w) {
  func_8002F9C4(m, w, kAnySubtype);
  set_look(m, w);
}

// The frame every figure ends with: its whole-unit position from the 16.16
// one, one tick of its animation, and its shadow while it is drawn.
void figure_frame(module_instance* m, uint32_t w) {
  func_80030150(m, w + kPos16, w + kPos);
  func_80032488(m, w);
  if (guest_rec{m, w}.get(kObjFlags) & kDrawnBit)
    func_8002C8CC(m, w, kShadowSize, kShadowScale, kShadowMode);
}

// A figure that starts animation 1 on its first frame.
uint32_t puppet(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kObjState) == 0) {
    bind_and_look(m, w);
    func_800322A8(m, w, 1, 0);
    r.set(kObjState, r.get(kObjState) + 1);
  }
  figure_frame(m, w);
  return 0;
}

// A figure whose animation a cut restarts: animation 1 for any behaviour but
// 0, animation 0 for behaviour 0, whenever the sub-state byte is 0.
uint32_t puppet2(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kObjState) == 0) {
    bind_and_look(m, w);
    r.set(kObjState, r.get(kObjState) + 1);
  }
  if (r.get(kSubState) == 0) {
    func_800322A8(m, w, r.get(kBehaviour) != 0 ? 1 : 0, 0);
    r.set(kSubState, r.get(kSubState) + 1);
  }
  figure_frame(m, w);
  return 0;
}

}  // namespace

// The figures of the stage's tables: each entry a routine of its own.
uint32_t St1e_puppet_main(module_instance* m, uint32_t w) { return puppet(m, w); }
uint32_t St1e_puppet_main_b(module_instance* m, uint32_t w) { return puppet(m, w); }
uint32_t St1e_puppet_main_c(module_instance* m, uint32_t w) { return puppet(m, w); }
uint32_t St1e_puppet_main_d(module_instance* m, uint32_t w) { return puppet(m, w); }
uint32_t St1e_puppet_main_e(module_instance* m, uint32_t w) { return puppet(m, w); }
uint32_t St1e_puppet_main_f(module_instance* m, uint32_t w) { return puppet(m, w); }
uint32_t St1e_puppet_main2(module_instance* m, uint32_t w) { return puppet2(m, w); }
uint32_t St1e_puppet_main2_b(module_instance* m, uint32_t w) { return puppet2(m, w); }

// The scene actors' set-up step: model, look, animation 0, next state.
uint32_t St1e_puppet_init(module_instance* m, uint32_t w) {
  fn_frame f(m);
  bind_and_look(m, w);
  func_800322A8(m, w, 0, 0);
  guest_rec r{m, w};
  r.set(kObjState, r.get(kObjState) + 1);
  return 0;
}

// Creates a radial mover at the centre's x and z (words), moving out along
// the angle by `speed` a frame; its height starts at 0. 0 when the pool is
// full.
uint32_t St1e_radial_spawn(module_instance* m, uint32_t centre, uint32_t angle, uint32_t speed,
                           uint32_t subtype) {
  fn_frame f(m);
  const uint32_t w = func_80031518(m);
  if (w == 0) return 0;
  guest_rec r{m, w};
  r.set(kapu::kObjSubtype, subtype);
  r.set(kapu::kObjClass, kRadialClass);
  r.set(kObjFlags, r.get(kObjFlags) | 1);
  r.set(kCentreX, int32_t(load_u32(m, centre)));
  r.set(kRadiusStep, int32_t(speed));
  r.set(kAngle, int32_t(angle));
  r.set(kRadius, 0);
  r.set(kCentreZ, int32_t(load_u32(m, centre + 4)));
  // The allocator leaves the height word as the last user left it; the
  // mover starts at height 0.
  r.set(kHeight, 0);
  return w;
}

// The radial mover's frame: its radius grows by its step (16-bit), its
// position follows the angle from the centre at its fixed height, and its
// model matrix stays the identity at scale 1.
uint32_t St1e_radial_main(module_instance* m, uint32_t w) {
  fn_frame f(m, 16);
  guest_rec r{m, w};
  if (r.get(kObjState) == 0) {
    // QUIRK: the state byte is never moved on, so this runs every frame.
    r.set(kObjFlags, r.get(kObjFlags) | kRadialDrawFlags);
    func_8002F9C4(m, w, w + kapu::kObjSubtype.offset);
    r.set(kModelColour, kGrey);
    r.set(kBehaviour, r.get(kBehaviour) + 1);
  }
  // QUIRK: a 16-bit radius, wrapping after 32767.
  r.set(kRadius, r.get(kRadius) + r.get(kRadiusStep));
  const uint32_t radius = uint32_t(load_s16(m, w + kRadius.offset)) * kRadiusScale;
  const uint32_t angle = uint32_t(r.get(kAngle));
  const uint32_t x = rsin(m, angle) * radius + (uint32_t(r.get(kCentreX)) << 16);
  const uint32_t z = rcos(m, angle) * radius + (uint32_t(r.get(kCentreZ)) << 16);
  r.set(kapu::kObjPos16X, int32_t(x));
  r.set(kapu::kObjPos16Z, int32_t(z));
  for (uint32_t i = 0; i < 9; ++i) store_u16(m, w + kMatrix + 2 * i, i % 4 == 0 ? uint32_t(kOne) : 0);
  for (uint32_t a = kMatrix + 18; a < kMatrixEnd; a += 2) store_u16(m, w + a, 0);
  const int32_t hx = int16_t(x >> 16), hz = int16_t(z >> 16);
  const int32_t h = int16_t(uint32_t(r.get(kHeight)));
  r.set(kModelX, hx);
  r.set(kapu::kObjPosX, hx);
  r.set(kModelY, h);
  r.set(kapu::kObjPosY, h);
  r.set(kapu::kObjPos16Y, int32_t(uint32_t(h) << 16));
  r.set(kModelZ, hz);
  r.set(kapu::kObjPosZ, hz);
  const uint32_t scale = f.local(0);
  store_u32(m, scale, kOne);
  store_u32(m, scale + 4, kOne);
  store_u32(m, scale + 8, kOne);
  store_u32(m, scale + 12, 0);
  ScaleMatrix(m, w + kMatrix, scale);
  return 0;
}

// Does nothing.
uint32_t St1e_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// Moves the work 128 units forward along its heading.
uint32_t St1e_move_fwd128(module_instance* m, uint32_t w) {
  fn_frame f(m);
  func_8002FEA4(m, w, kShortStep, 0, 0);
  return 0;
}

// Rises about 2.78 units, turns by 10 and steps 128 forward; the heading is
// not wrapped.
uint32_t St1e_rise_turn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kapu::kObjPos16Y, int32_t(uint32_t(r.get(kapu::kObjPos16Y)) - kRise));
  r.set(kapu::kObjHeading, r.get(kapu::kObjHeading) + kTurn);
  func_8002FEA4(m, w, kShortStep, 0, 0);
  return 0;
}

}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(st1e_figures,
    PORT_FN(0x80101350, St1e_puppet_main),
    PORT_FN(0x801013FC, St1e_puppet_main_b),
    PORT_FN(0x801014A8, St1e_puppet_main_c),
    PORT_FN(0x80101554, St1e_puppet_main_d),
    PORT_FN(0x80101600, St1e_puppet_main2),
    PORT_FN(0x801016EC, St1e_puppet_main_e),
    PORT_FN(0x80101798, St1e_puppet_main_f),
    PORT_FN(0x80101844, St1e_puppet_main2_b),
    PORT_FN(0x80101930, St1e_radial_spawn),
    PORT_FN(0x801019C0, St1e_radial_main),
    PORT_FN(0x80101AF0, St1e_puppet_init),
    PORT_FN(0x80101B54, St1e_nop),
    PORT_FN(0x80101B5C, St1e_move_fwd128),
    PORT_FN(0x80101B84, Obj_move_fwd256),
    PORT_FN(0x80101BAC, St1e_rise_turn))
