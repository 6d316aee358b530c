#include "src/stage_common/field/twin_shots.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;

constexpr uint32_t kShotFlags = 3;  // alive, drawn
constexpr uint32_t kShotClass = 1;
constexpr field<uint8_t> kShotMark{15};
constexpr uint32_t kShotMarkValue = 36;
constexpr uint32_t kFlightSpeed = 1536;  // 96 units along the facing
constexpr uint32_t kLaunchAhead = 3200;  // 200 units
constexpr uint32_t kLaunchBelow = 6400;  // 400 units
constexpr int32_t kLaunchSide = 1152;    // 72 units
constexpr uint32_t kDownSpeed = 0x6000;
constexpr uint32_t kSpeedScale = 256;
constexpr uint32_t kSoundFire = 208;
constexpr int32_t kFacingWindow = 80;

// Frame locals: the flight vector (16.16, then whole units) and the launch
// offset.
constexpr uint32_t kFlight16 = 0;
constexpr uint32_t kFlight = 16;
constexpr uint32_t kOffset = 24;
constexpr uint32_t kFrameBytes = 40;

// Fills a fresh shot: launched from the object's point shifted by `side`,
// flying at the flight vector and downwards.
void launch(module_instance* m, fn_frame& f, uint32_t obj, uint32_t shot, int32_t side) {
  guest_rec s{m, shot}, o{m, obj}, flight{m, f.local(kFlight)};
  s.set(kapu::kObjFlags, kShotFlags);
  s.set(kapu::kObjClass, kShotClass);
  s.set(kapu::kObjRoutine, 0);
  s.set(kShotMark, kShotMarkValue);
  const uint32_t off = f.local(kOffset);
  func_80030058(m, off, uint32_t(o.get(kObjHeading)), kLaunchAhead, kLaunchBelow, uint32_t(side));
  guest_rec d{m, off};
  s.set(kapu::kObjPos16X, o.get(kapu::kObjPos16X) + d.get(kapu::kVecX));
  s.set(kapu::kObjPos16Y, o.get(kapu::kObjPos16Y) + d.get(kapu::kVecY));
  s.set(kapu::kObjPos16Z, o.get(kapu::kObjPos16Z) + d.get(kapu::kVecZ));
  func_80030150(m, shot + kapu::kObjPos16, shot + kapu::kObjPos);
  s.set(kapu::kObjVelX, port::mul(uint32_t(flight.get(kapu::kSvX)), kSpeedScale));
  s.set(kapu::kObjVelY, kDownSpeed);
  s.set(kapu::kObjVelZ, port::mul(uint32_t(flight.get(kapu::kSvZ)), kSpeedScale));
  s.set(kapu::kObjFrames, 0);
  s.set(kapu::kObjAccelZ, 0);
  s.set(stage_common::kWorkAccelXY, 0);
}

}  // namespace

// Launches two shots from 200 units ahead of and 400 below the object, 72
// to either side, each flying 96 units a frame along the facing and
// downwards, with the firing sound at the last one made; a full pool gives
// fewer shots.
uint32_t Obj_fire_twin_shots(module_instance* m, uint32_t obj) {
  fn_frame f(m, kFrameBytes);
  const uint32_t facing = uint32_t(guest_rec{m, obj}.get(kObjHeading));
  func_80030058(m, f.local(kFlight16), facing, kFlightSpeed, 0, 0);
  func_80030150(m, f.local(kFlight16), f.local(kFlight));
  const uint32_t first = func_80031518(m);
  if (first != 0) launch(m, f, obj, first, kLaunchSide);
  const uint32_t second = func_80031518(m);
  if (second != 0) launch(m, f, obj, second, -kLaunchSide);
  const uint32_t last = second != 0 ? second : first;
  if (last != 0) Sound_call2(m, kSoundFire, last + kapu::kObjPos);
  return 0;
}

// 1 when the object's facing lies within 80 units of the heading to the
// player, else 0.
// QUIRK: the difference is not wrapped at 4096: a facing of 4090 and a
// heading of 10 count as far apart.
uint32_t Obj_facing_player(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  const int32_t h = int32_t(func_800310CC(m, obj + kapu::kObjPos16, kapu::kPl0Pos16));
  const int32_t d = guest_rec{m, obj}.get(kObjHeading) - h;
  return (d < 0 ? -d : d) < kFacingWindow ? 1 : 0;
}

}  // namespace stage_common
