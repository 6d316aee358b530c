// Stage 1E's own scene-actor and prop routines: the posed actor whose model
// an event can switch between variants, two small motions, the one
// animation start that begins past the first frame, and the eleven props
// placed from the position table.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st1e {

using namespace stage_common;

uint32_t St1e_variant_actor_run(module_instance* m, uint32_t w);
uint32_t St1e_prop_init(module_instance* m, uint32_t w);

namespace {

using kapu::kObjState;
using port::store_u16;

constexpr field<uint8_t> kBehaviour{9};
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint8_t> kFreeze{13};
constexpr field<uint8_t> kWantedVariant{14};
constexpr field<uint8_t> kBoundVariant{15};
constexpr uint32_t kLookScaleXY = 0x02000200;       // +344 x, +346 y: 512
constexpr uint32_t kLookScaleZColour = 0x42100200;  // +348 z 512, +350 colour 0x4210

// The posed actor's tables: its state routines and its behaviours.
constexpr uint32_t kPosedStates = 0x80104A4C;
constexpr uint32_t kPosedBehaviours = 0x80104A38;
// The behaviour whose frame poses the model under all three angles.
constexpr uint32_t kSpinBehaviour = 4;

// The motions: -825210 on the 16.16 z (about -12.59 units), 284 on the z
// angle.
constexpr uint32_t kZStep = 0xFFF36886;
constexpr int32_t kZSpin = 284;

// The animation start that begins at frame 59 of animation 2.
constexpr uint32_t kLateAnimation = 2, kLateFrame = 59;

// Props: 80-byte works placed by subtype from 6-byte position records,
// grey, drawn at one eighth scale with a shadow at their position.
constexpr uint32_t kPropPositions = 0x801052EC;
constexpr uint32_t kPropPositionBytes = 6;
constexpr uint32_t kPropFlags = 6;
constexpr field<uint32_t> kPropColour{64};
constexpr uint32_t kPropMatrix = 24;   // 3 x 3 i16, fill, 3 x i32
constexpr uint32_t kPropMatrixEnd = 56;
constexpr uint32_t kPropPos = 56;
constexpr uint32_t kGrey = 0x00808080;
constexpr int32_t kOne = 4096;
constexpr uint32_t kPropScale = 512;
constexpr uint32_t kShadowSize = 50, kShadowScale = 683, kShadowMode = 0;

uint32_t routine_of(module_instance* m, uint32_t table, uint32_t index) {
  return load_u32(m, table + 4 * index);
}

}  // namespace

// Moves the actor about 12.59 units along -z.
uint32_t St1e_actor_z_step(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kapu::kObjPos16Z, int32_t(uint32_t(r.get(kapu::kObjPos16Z)) + kZStep));
  return 0;
}

// Starts animation 2 at frame 59 once per behaviour.
uint32_t St1e_anim2_start_late(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kSubState) == 0) {
    func_800322A8(m, w, kLateAnimation, kLateFrame);
    r.set(kSubState, r.get(kSubState) + 1);
  }
  return 0;
}

// The posed actor's first step: its look, then its running step at once.
uint32_t St1e_variant_actor_init(module_instance* m, uint32_t w) {
  fn_frame f(m);
  store_u32(m, w + kapu::kObjScale, kLookScaleXY);
  store_u32(m, w + kapu::kObjScale + 4, kLookScaleZColour);
  guest_rec r{m, w};
  r.set(kObjState, r.get(kObjState) + 1);
  return St1e_variant_actor_run(m, w);
}

// Turns the actor about z by 284 (16-bit).
uint32_t St1e_actor_z_spin(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kapu::kObjAngleZ, r.get(kapu::kObjAngleZ) + kZSpin);
  return 0;
}

// The posed actor's running step: the model bound again when the wanted
// variant changed, then its behaviour.
uint32_t St1e_variant_actor_run(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kWantedVariant) != r.get(kBoundVariant))
    func_8002F9C4(m, w, w + kWantedVariant.offset);
  r.set(kBoundVariant, r.get(kWantedVariant));
  call_address(m, routine_of(m, kPosedBehaviours, r.get(kBehaviour)), w);
  return 0;
}

// The posed actor's frame: its state routine, then unless frozen its
// position and animation (in behaviour 4 posed under all three angles).
uint32_t St1e_posed_actor_main(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  call_address(m, routine_of(m, kPosedStates, r.get(kObjState)), w);
  if (r.get(kFreeze) != 0) return 0;
  func_80030150(m, w + kapu::kObjPos16, w + kapu::kObjPos);
  if (r.get(kBehaviour) == kSpinBehaviour) {
    func_80032538(m, w);
    func_800334C4(m, w);
  } else {
    func_80032488(m, w);
  }
  return 0;
}

// A prop's first step: drawn, its model by subtype, grey, placed from the
// position table.
uint32_t St1e_prop_init(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kapu::kObjFlags, r.get(kapu::kObjFlags) | kPropFlags);
  func_8002F9C4(m, w, w + kapu::kObjSubtype.offset);
  r.set(kPropColour, kGrey);
  const uint32_t at = kPropPositions + kPropPositionBytes * r.get(kapu::kObjSubtype);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, w + kPropPos + 2 * i, port::load_u16(m, at + 2 * i));
  r.set(kObjState, r.get(kObjState) + 1);
  return 0;
}

// A prop's frame: set up once, its matrix one eighth of the identity, and
// a shadow at its position.
uint32_t St1e_prop_main(module_instance* m, uint32_t w) {
  fn_frame f(m, 16);
  if (guest_rec{m, w}.get(kObjState) == 0) St1e_prop_init(m, w);
  for (uint32_t i = 0; i < 9; ++i)
    store_u16(m, w + kPropMatrix + 2 * i, i % 4 == 0 ? uint32_t(kOne) : 0);
  for (uint32_t a = kPropMatrix + 20; a < kPropMatrixEnd; a += 4) store_u32(m, w + a, 0);
  const uint32_t scale = f.local(0);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, scale + 4 * i, kPropScale);
  store_u32(m, scale + 12, 0);
  ScaleMatrix(m, w + kPropMatrix, scale);
  func_8002CA10(m, w + kPropPos, kShadowSize, kShadowScale, kShadowMode);
  return 0;
}

}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(st1e_actors,
    PORT_FN(0x80101BF4, St1e_actor_z_step),
    PORT_FN(0x80101CB8, St1e_variant_actor_init),
    PORT_FN(0x80101CF8, St1e_anim2_start_late),
    PORT_FN(0x80101E28, St1e_actor_z_spin),
    PORT_FN(0x80101E3C, St1e_variant_actor_run),
    PORT_FN(0x80101EC4, St1e_posed_actor_main),
    PORT_FN(0x80102E4C, St1e_prop_init),
    PORT_FN(0x80102ED8, St1e_prop_main))
