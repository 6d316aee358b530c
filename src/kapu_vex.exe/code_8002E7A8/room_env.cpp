// The view distance levels, the room environment (far colour, fog, depth
// table, drawing flags, flat-square textures) and temporary fog changes.
#include "src/kapu_vex.exe/code_8001F828/flat_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/view_env.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// Room_env_rec (40 bytes) and its three copies.
constexpr uint32_t kEnvBytes = 40;
constexpr port::field<uint8_t> kEnvFarRed{32};
constexpr port::field<uint8_t> kEnvFarGreen{33};
constexpr port::field<uint8_t> kEnvFarBlue{34};
constexpr port::field<uint8_t> kEnvRoomDrawFlags{35};
constexpr port::field<uint16_t> kEnvFogNear{36};
constexpr uint32_t kEnvRoom = 0x800BC7F8;
constexpr uint32_t kEnvActive = 0x8009A350;

constexpr uint32_t kFlatTexBlocks = 8;  // of 32 bytes

constexpr uint32_t kFogProjection = 384;

// One view distance level: its far distance, and the fog scaled with the
// coordinates while the scaled value stays below 13108.
struct view_level {
  uint32_t level, far, scale, fog_scale_below;
};
constexpr view_level kLevelFar{0, 3584, 1, 0};
constexpr view_level kLevelMid{1, 1664, 2, 6554};
constexpr view_level kLevelNear{2, 768, 4, 3277};

void set_level(module_instance* m, const view_level& v) {
  store_u8(m, kViewLevel, v.level);
  store_u16(m, kFarDistance, v.far);
  store_u16(m, kFarLimit, v.far);
  uint32_t fog = guest_rec{m, kEnvRoom}.get(kEnvFogNear);
  SetFogNear(m, fog < v.fog_scale_below ? fog * v.scale : fog, kFogProjection);
}

void copy_env(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t k = 0; k < kEnvBytes; k += 4) store_u32(m, to + k, load_u32(m, from + k));
}

void load_far_and_fog(module_instance* m, uint32_t env) {
  guest_rec e{m, env};
  SetFarColor(m, e.get(kEnvFarRed), e.get(kEnvFarGreen), e.get(kEnvFarBlue));
  SetFogNear(m, e.get(kEnvFogNear), kFogProjection);
}

}  // namespace

// View distance level 0: no scale, the far distance 3584.
uint32_t func_8003697C(module_instance* m) {
  fn_frame f(m);
  set_level(m, kLevelFar);
  return 0;
}

// View distance level 1: coordinates doubled, the far distance 1664.
uint32_t View_distance_mid(module_instance* m) {
  fn_frame f(m);
  set_level(m, kLevelMid);
  return 0;
}

// View distance level 2: coordinates quadrupled, the far distance 768.
uint32_t View_distance_near(module_instance* m) {
  fn_frame f(m);
  set_level(m, kLevelNear);
  return 0;
}

// Sets the far limit of the map cell selection only.
uint32_t View_far_set(module_instance* m, uint32_t value) {
  fn_frame f(m);
  store_u16(m, kFarLimit, value);
  return 0;
}

// Changes the far colour and fog for a while, keeping them in the active
// environment.
uint32_t func_80036A88(module_instance* m, uint32_t red, uint32_t green, uint32_t blue,
                       uint32_t near) {
  fn_frame f(m);
  SetFarColor(m, red, green, blue);
  SetFogNear(m, near, kFogProjection);
  guest_rec a{m, kEnvActive};
  a.set(kEnvFarRed, red);
  a.set(kEnvFarGreen, green);
  a.set(kEnvFarBlue, blue);
  a.set(kEnvFogNear, near);
  return 0;
}

// Reads the active far colour and fog distance as four halfwords.
uint32_t func_80036B00(module_instance* m, uint32_t out) {
  fn_frame f(m);
  guest_rec a{m, kEnvActive};
  store_u16(m, out, a.get(kEnvFarRed));
  store_u16(m, out + 2, a.get(kEnvFarGreen));
  store_u16(m, out + 4, a.get(kEnvFarBlue));
  store_u16(m, out + 6, a.get(kEnvFogNear));
  return 0;
}

// Brings back the room's far colour and fog and its whole environment as
// the active one.
uint32_t Env_fog_restore(module_instance* m) {
  fn_frame f(m);
  load_far_and_fog(m, kEnvRoom);
  copy_env(m, kEnvRoom, kEnvActive);
  return 0;
}

// Sets up a room's environment: flat-square textures, the three copies of
// the environment record, far colour and fog, and the drawing flags.
uint32_t func_800371A0(module_instance* m, uint32_t textures, uint32_t env) {
  fn_frame f(m);
  func_800176DC(m, textures, flat::kFlatTexTable, kFlatTexBlocks);
  copy_env(m, env, kEnvRoom);
  copy_env(m, env, kEnvActive);
  load_far_and_fog(m, env);
  copy_env(m, env, kRoomEnv);
  store_u8(m, kRoomFlags, guest_rec{m, env}.get(kEnvRoomDrawFlags));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(room_env,
    PORT_FN(0x8003697C, func_8003697C),
    PORT_FN(0x800369C0, View_distance_mid),
    PORT_FN(0x80036A1C, View_distance_near),
    PORT_FN(0x80036A78, View_far_set),
    PORT_FN(0x80036A88, func_80036A88),
    PORT_FN(0x80036B00, func_80036B00),
    PORT_FN(0x80036B40, Env_fog_restore),
    PORT_FN(0x800371A0, func_800371A0))
