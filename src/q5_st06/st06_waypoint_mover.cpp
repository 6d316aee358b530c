// A model that drives a fixed route over the ground: straight along its
// heading, an eight-frame turn each time it passes a waypoint's limit, and
// gone after the last waypoint.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_s16;

constexpr uint32_t kWaypoints = 0x8012B91C;  // {i16 limit, i16 turn step}
constexpr field<int8_t> kWaypoint{12};
constexpr field<uint8_t> kTurnLeft{13};
constexpr field<uint16_t> kWaypointWord{12};
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kColourNormal = 0x00808080;
constexpr uint8_t kSetupFlags = 6;
constexpr uint16_t kModelClassSubtype = 0x0804;  // class 4, subtype 8
constexpr uint8_t kMoverClass = 41;
constexpr uint32_t kScale = 512;
constexpr uint8_t kTurnFrames = 8;
constexpr int16_t kAlongX = 1024, kAlongZ = 2048;

}  // namespace

// State 0 sets the model up; state 1 turns, checks the waypoint, moves,
// follows the ground and builds the matrix.
uint32_t St06_waypoint_mover(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjState)) {
    case 0:
      w.set(kColour, kColourNormal);
      port::store_u32(m, work + kapu::kObjGroundBlock, 0);
      port::store_u32(m, work + kapu::kObjGroundBlock + 4, 0);
      w.set(stage_common::kWorkFamilyWord, 0);
      w.set(kapu::kObjAngleX, 0);
      w.set(kWaypointWord, 0);
      w.set(kapu::kObjAngleZ, 0);
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSetupFlags);
      stage_common::Obj_matrix_scaled(m, work, kScale);
      w.set(kapu::kObjClassSubtype, kModelClassSubtype);
      func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
      w.set(kapu::kObjClass, kMoverClass);
      w.set(kapu::kObjState, 1);
      return 0;
    case 1:
      break;
    default:
      return 0;
  }
  const int32_t o = w.get(kWaypoint);
  const uint32_t rec = kWaypoints + 4 * uint32_t(o);
  if (w.get(kTurnLeft) != 0) {
    w.set(kTurnLeft, w.get(kTurnLeft) - 1);
    w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + load_s16(m, rec - 4 + 2)));
  } else {
    const int32_t h = w.get(kapu::kObjHeading), limit = load_s16(m, rec);
    const bool reached = (h == kAlongX && w.get(kapu::kObjPosX) <= limit) ||
                         (h == kAlongZ && w.get(kapu::kObjPosZ) >= limit);
    if (reached) {
      w.set(kTurnLeft, kTurnFrames);
      if (load_s16(m, rec + 2) == 0) {
        func_800318D8(m, work);
        return 0;
      }
      w.set(kWaypoint, uint32_t(o + 1));
    }
  }
  func_8002FEA4(m, work, uint32_t(w.get(kapu::kObjVelX)), 0, 0);
  const uint32_t y = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPos16Y, y << 16);
  stage_common::Obj_matrix_scaled(m, work, kScale);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_waypoint_mover,
    PORT_FN(0x80120AAC, St06_waypoint_mover))
