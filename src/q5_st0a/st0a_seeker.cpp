// Stage 0A's seekers: small flying 268-byte works that shoot away rising,
// hover turning to the player's target point, dash at it, stop near the
// player or after a while and fall. They hurt the player on contact and
// burst into a common effect when they touch the map, are hit or end
// their fall.
#include "src/q5_st0a/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_launches.h"
#include "src/stage_common/state_dispatch.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"

namespace q5_st0a {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjState;

// Stage data: the five state routines and the collision parameter.
constexpr uint32_t kStates = 0x801164EC;
constexpr uint32_t kCollision = 0x801164E0;
// The point inside the player's work that seekers home on.
// The player's aim point: the model's first joint.
using kapu::kPl0ModelPoint;

constexpr field<uint8_t> kFrame{10};   // model frame: 0, 1, 2 flying, 3 falling
constexpr field<uint8_t> kTimer{11};
constexpr field<int8_t> kNear{12};     // near distance in units of 4
constexpr field<int16_t> kPosPad{26};
constexpr field<int16_t> kEnd{124};    // any value ends the work at the next move
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kPosCopy = 172;     // the position again, written with it
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kHitRecord = 196;
constexpr field<uint8_t> kHitKinds{199};
constexpr uint32_t kModels = 204;      // four model words by subtype
constexpr uint32_t kModelCount = 4;

constexpr uint32_t kStateRise = 1, kStateHover = 2, kStateDash = 3, kStateFall = 4;
constexpr uint32_t kVisible = 6;
constexpr uint32_t kNeutral = 0x808080;
constexpr uint32_t kEndingKinds = 0x1A;
constexpr int32_t kScale = 512;

// The hit volume: size 32, attack word 0x04000005.
constexpr uint32_t kVolumeSize = 32, kVolumeFlags = 0x8000, kVolumeAttack = 0x04000005;
// The shadow, 800 units below.
constexpr int32_t kShadowDrop = 800;
constexpr uint32_t kShadowSize = 32, kShadowScale = 512;

// Speeds: -5/4 of the unit vector along the heading (20 units a frame);
// rising 384 a frame upward, falling 384 downward up to 12800.
constexpr int32_t kSpeedNum = -5;
constexpr int32_t kRise = -384, kFall = 384, kFallMax = 12800;
constexpr uint32_t kHoverTurn = 64, kFaceTurn = 2048, kDashTurn = 32;
constexpr uint32_t kFallFrames = 240;
constexpr uint32_t kFallModel = 3;
constexpr uint32_t kSoundLaunch = 249, kSoundBuzz = 250, kSoundStop = 251;
constexpr uint32_t kFrameClock = 0x1F800002;
constexpr uint32_t kBuzzBit = 0x02;

// The burst: a common effect of class 0x80, subtype 0x42.
constexpr uint32_t kBurstClass = 0x4280;
constexpr uint32_t kBurstFlags = 5;
constexpr uint32_t kBurstPos = 56;

void volume(module_instance* m, uint32_t work) {
  func_800341BC(m, work + kObjPos, kVolumeSize, 0, kVolumeFlags,
                guest_rec{m, work}.get(kapu::kObjSlotId), work + kHitRecord, kVolumeAttack, 0, 0);
}

void build_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kMatrix);
  guest_rec scale{m, f.local(0)};
  scale.set(kapu::kVecX, kScale);
  scale.set(kapu::kVecY, kScale);
  scale.set(kapu::kVecZ, kScale);
  ScaleMatrix(m, work + kMatrix, scale.addr);
}

void next_frame(guest_rec& w) {
  const uint32_t n = w.get(kFrame);
  w.set(kFrame, n == 2 ? 0 : n + 1);
}

void buzz(module_instance* m, uint32_t work) {
  if ((port::load_u8(m, kFrameClock) & kBuzzBit) != 0) Sound_call2(m, kSoundBuzz, work + kObjPos);
}

// Counts the timer down; true on the frame it was 1.
bool timer_ends(guest_rec& w) {
  const uint32_t t = w.get(kTimer);
  w.set(kTimer, t - 1);
  return t == 1;
}

// The speed along the heading on the two level axes.
void aim_speed(module_instance* m, guest_rec& w) {
  const uint32_t heading = uint32_t(w.get(kObjHeading));
  w.set(kapu::kObjVelX, uint32_t((int32_t(rcos(m, heading)) * kSpeedNum) >> 2));
  w.set(kapu::kObjVelY, 0);
  w.set(kapu::kObjVelZ, uint32_t((int32_t(rsin(m, heading)) * kSpeedNum) >> 2));
}

// The 16.16 position moved by the speed, the whole position and its copy
// taken from it.
void place(guest_rec& w, int32_t vx, int32_t vy, int32_t vz) {
  const int32_t x = w.get(kapu::kObjPos16X) + vx * 256;
  const int32_t y = w.get(kapu::kObjPos16Y) + vy * 256;
  const int32_t z = w.get(kapu::kObjPos16Z) + vz * 256;
  w.set(kapu::kObjPos16X, uint32_t(x));
  w.set(kapu::kObjPos16Y, uint32_t(y));
  w.set(kapu::kObjPos16Z, uint32_t(z));
  const field<int16_t> copy{kPosCopy};
  w.set(kapu::kObjPosX, uint32_t(x >> 16));
  w.set(copy, uint32_t(x >> 16));
  w.set(kapu::kObjPosY, uint32_t(y >> 16));
  w.set(copy.nth(1, 2), uint32_t(y >> 16));
  w.set(kapu::kObjPosZ, uint32_t(z >> 16));
  w.set(copy.nth(2, 2), uint32_t(z >> 16));
}

// Moves with the speed before this frame's change, then accelerates.
void integrate(guest_rec& w) {
  const int32_t vx = w.get(kapu::kObjVelX), vy = w.get(kapu::kObjVelY), vz = w.get(kapu::kObjVelZ);
  place(w, vx, vy, vz);
  w.set(kapu::kObjVelX, uint32_t(vx + w.get(kapu::kObjAccelX)));
  w.set(kapu::kObjVelY, uint32_t(vy + w.get(kapu::kObjAccelY)));
  w.set(kapu::kObjVelZ, uint32_t(vz + w.get(kapu::kObjAccelZ)));
}

uint32_t turn_to_target(module_instance* m, guest_rec& w, uint32_t step) {
  const uint32_t heading = uint32_t(w.get(kObjHeading));
  const uint32_t t = func_80031BEC(m, w.at(kObjPos), kPl0ModelPoint, heading & 0xFFF, step);
  w.set(kObjHeading, heading + t);
  return t;
}

void burst_and_release(module_instance* m, uint32_t work) {
  St0a_seeker_burst(m, work);
  func_800318D8(m, work);
}

}  // namespace

// The seeker's frame: it shoots off rising, hovers turning to the player, dashes at it and falls.
uint32_t St0a_seeker_main(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  if (w.get(kObjState) != 0) St0a_seeker_move(m, work);
  call_address(m, load_u32(m, kStates + 4 * w.get(kObjState)), work);
  volume(m, work);
  w.set(kapu::kObjModel, load_u32(m, work + kModels + 4 * w.get(kFrame)));
  guest_rec shadow{m, f.local(0)};
  copy8(m, work + kObjPos, shadow.addr);
  shadow.set(kapu::kSvY, uint32_t(w.get(kapu::kObjPosY) + kShadowDrop));
  func_8002CA10(m, shadow.addr, kShadowSize, kShadowScale, 0);
  return 0;
}

// The seeker's move step.
uint32_t St0a_seeker_move(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((w.get(kHitKinds) & kEndingKinds) != 0 || func_80049C24(m, work) != 0 || w.get(kEnd) != 0) {
    burst_and_release(m, work);
    return 0;
  }
  copy8(m, work + kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
  build_matrix(m, work);
  return 0;
}

// Registers the seeker's hit volume.
uint32_t St0a_seeker_hit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  volume(m, work);
  return 0;
}

// Ruling: a full 72-byte pool leaves the burst out.
uint32_t St0a_seeker_burst(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec b{m, e};
  b.set(kapu::kObjClassSubtype, kBurstClass);
  b.set(kapu::kObjFlags, kBurstFlags);
  copy8(m, work + kObjPos, e + kBurstPos);
  return 0;
}

// The seeker's set-up (state 0).
uint32_t St0a_seeker_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  port::clear_bytes(m, work + kHitRecord, 8);
  w.set(kapu::kObjGroundRec, kCollision);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kVisible);
  for (uint32_t i = 0; i < kModelCount; ++i) {
    w.set(kapu::kObjSubtype, i);
    store_u8(m, f.local(0), i);
    func_8002F9C4(m, work, f.local(0));
    store_u32(m, work + kModels + 4 * i, w.get(kapu::kObjModel));
  }
  w.set(kPosPad, 0);
  w.set(kColour, kNeutral);
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  copy8(m, work + kObjPos, work + kPosCopy);
  build_matrix(m, work);
  aim_speed(m, w);
  w.set(kapu::kObjAccelX, 0);
  w.set(kapu::kObjAccelY, uint32_t(kRise));
  w.set(kapu::kObjAccelZ, 0);
  w.set(kFrame, 0);
  w.set(kObjState, kStateRise);
  w.set(kTimer, (rand(m) & 7) + 20);
  w.set(kEnd, 0);
  w.set(kNear, (rand(m) & 31) + 10);
  volume(m, work);
  Sound_call2(m, kSoundLaunch, work + kObjPos);
  return 0;
}

// The seeker rises (state 1).
uint32_t St0a_seeker_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  integrate(w);
  if (timer_ends(w)) {
    w.set(kObjState, kStateHover);
    w.set(kTimer, (rand(m) & 15) + 40);
  }
  next_frame(w);
  return 0;
}

// The seeker hovers, turning toward the player (state 2).
uint32_t St0a_seeker_hover(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  turn_to_target(m, w, kHoverTurn);
  if (timer_ends(w)) {
    w.set(kObjState, kStateDash);
    w.set(kTimer, (rand(m) & 31) + 100);
    turn_to_target(m, w, kFaceTurn);
  }
  next_frame(w);
  buzz(m, work);
  return 0;
}

// QUIRK: the near distance is read as a signed byte.
uint32_t St0a_seeker_dash(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  turn_to_target(m, w, kDashTurn);
  aim_speed(m, w);
  const uint32_t left = (w.get(kTimer) - 1) & 0xFF;
  w.set(kTimer, left);
  place(w, w.get(kapu::kObjVelX), w.get(kapu::kObjVelY), w.get(kapu::kObjVelZ));
  const int32_t near = w.get(kNear);
  if (left == 0 || w.get(kapu::kObjDistPl0) < uint32_t(16 * near * near)) {
    w.set(kapu::kObjAccelX, 0);
    w.set(kapu::kObjAccelY, uint32_t(kFall));
    w.set(kapu::kObjAccelZ, 0);
    port::clear_bytes(m, work + kapu::kObjVel, 6);
    w.set(kTimer, kFallFrames);
    w.set(kObjState, kStateFall);
    Sound_call2(m, kSoundStop, work + kObjPos);
  }
  next_frame(w);
  buzz(m, work);
  return 0;
}

// The seeker falls (state 4).
uint32_t St0a_seeker_fall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  integrate(w);
  if (w.get(kapu::kObjVelY) > kFallMax) w.set(kapu::kObjVelY, uint32_t(kFallMax));
  if (timer_ends(w)) {
    burst_and_release(m, work);
    return 0;
  }
  w.set(kFrame, kFallModel);
  func_80051BAC(m, work);
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_seeker,
    PORT_FN(0x8011105C, St0a_seeker_main),
    PORT_FN(0x80111118, St0a_seeker_init),
    PORT_FN(0x801112C0, St0a_seeker_rise),
    PORT_FN(0x801113CC, St0a_seeker_hover),
    PORT_FN(0x801114D0, St0a_seeker_dash),
    PORT_FN(0x80111680, St0a_seeker_fall),
    PORT_FN(0x80111788, St0a_seeker_move),
    PORT_FN(0x80111864, St0a_seeker_hit),
    PORT_FN(0x801118B4, St0a_seeker_burst))
