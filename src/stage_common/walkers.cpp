#include "src/stage_common/walkers.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPosY;
using kapu::kObjVelX;
using kapu::kObjVelY;

// The roaming walker's turn-step set: the step (+866) and the two values
// cleared with it.
constexpr field<int16_t> kRoamerTurnStepA{864};
constexpr field<int16_t> kRoamerTurnStep{866};
constexpr field<int16_t> kRoamerTurnStepB{868};
constexpr uint32_t kRoamerFixedStep = 0x1000;   // the step becomes 16
constexpr uint32_t kRoamerNegateStep = 0x2000;  // the step turns round
// The walker's turn speed (set toward the player) and turn step.
constexpr field<int16_t> kWalkerTurnSpeed{100};
constexpr field<int16_t> kWalkerTurnStep{102};
// The talk point: the model's first part.
constexpr field<int16_t> kTalkPointX{384};
constexpr field<int16_t> kTalkPointY{386};
constexpr field<int16_t> kTalkPointZ{388};
constexpr int32_t kTalkPointLift = 32;

constexpr uint8_t kPlayerInConversation = 0x40;
constexpr uint32_t kCameraDistance = 256;
constexpr uint32_t kFullTurn = 2048;

// Contact bits of the map collision step.
constexpr uint32_t kContactWallMinus = 0x500;  // a wall pushed x or z negative
constexpr uint32_t kContactWallPlus = 0xA00;   // ... positive
constexpr uint32_t kContactFloor = 0x1000;
constexpr int32_t kContactTurnStep = 16;

constexpr int32_t kGravity = 4;
constexpr int32_t kRiseAccel = 16;
constexpr int32_t kRiseAwayHeight = 2000;
constexpr int32_t kTipStep = 32;
constexpr uint32_t kTipLast = 992;  // below it the tilt still grows by a step
constexpr uint32_t kTipFlat = 1024;

// A random turn step: one of -32, -28, ..., 28.
int32_t random_turn_step(module_instance* m) {
  const uint32_t r = rand(m) * port::load_u16(m, kapu::kFrameCounter);
  return int32_t(r & 15) * 4 - 32;
}

// Takes up the talk the player asked for: the target cleared, the player
// hidden and in conversation, the camera onto the talk point along the
// heading from the work toward the player. The turn speed toward the player
// is set first when asked.
uint32_t talk_camera_start(module_instance* m, uint32_t point, uint32_t work, bool turn_speed) {
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) return 0;
  guest_rec w{m, work};
  if (turn_speed) {
    const int32_t t = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                            uint32_t(w.get(kObjHeading)), kFullTurn));
    w.set(kWalkerTurnSpeed, uint32_t((t < 0 ? -t : t) >> 3));
  }
  store_u32(m, kapu::kPl0ExamineTarget, 0);
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) & ~uint32_t(kapu::kObjFlagDrawn));
  store_u8(m, kapu::kPl0ActionFlags,
           port::load_u8(m, kapu::kPl0ActionFlags) | kPlayerInConversation);
  store_u32(m, point, uint32_t(w.get(kTalkPointX)));
  store_u32(m, point + 4, uint32_t(w.get(kTalkPointY) - kTalkPointLift));
  store_u32(m, point + 8, uint32_t(w.get(kTalkPointZ)));
  const uint32_t h = func_80031198(m, kapu::kPl0Pos, work + kObjPos);
  func_80039FAC(m, point, kCameraDistance, h + kFullTurn, load_u32(m, kapu::kCameraPitchParam));
  return 1;
}

}  // namespace

// ---- the roaming walker -------------------------------------------------------

// Moves the walker along its heading and vertically; one that leaves the
// map grid is released (1), else map collision's result goes to `out` (0).
uint32_t Npc_move_or_vanish(module_instance* m, uint32_t work, uint32_t out) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kObjVelX)), uint32_t(w.get(kObjVelY)), 0);
  if (func_80048DAC(m, work + kObjPos) != 0) {
    func_80031824(m, work);
    return 1;
  }
  store_u32(m, out, func_8004B414(m, work));
  return 0;
}

// The walker's turn step: by the flags (16 on 0x1000, else the present one,
// turned round on 0x2000) or, without flags, a random one.
uint32_t Npc_turn_step_set(module_instance* m, uint32_t work, uint32_t flags) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t s;
  if (flags != 0) {
    s = (flags & kRoamerFixedStep) ? kContactTurnStep : w.get(kRoamerTurnStep);
    if (flags & kRoamerNegateStep) s = -s;
  } else {
    s = random_turn_step(m);
  }
  w.set(kRoamerTurnStep, uint32_t(s));
  w.set(kRoamerTurnStepB, 0);
  w.set(kRoamerTurnStepA, 0);
  return 0;
}

// Turns the townsperson to the player when a talk with it starts.
uint32_t Npc_talk_face_start(module_instance* m, const talk_point& c, uint32_t work) {
  fn_frame f(m);
  return talk_camera_start(m, c.point, work, true);
}

// Tips the figure over by 32 a frame until it lies at a quarter turn, and
// poses it.
uint32_t Roamer_tip_over(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjVelY, uint32_t(w.get(kObjVelY) + kGravity));
  // QUIRK: the tilt is tested unsigned, so a negative tilt (or 1000) jumps
  // straight to 1024.
  const uint32_t tilt = uint16_t(w.get(kapu::kObjAngleX));
  w.set(kapu::kObjAngleX, tilt < kTipLast ? tilt + kTipStep : kTipFlat);
  func_80032538(m, work);
  return func_800334C4(m, work);
}

// Rises ever faster; released once more than 2000 above the ground.
uint32_t Roamer_rise_away(module_instance* m, uint32_t work) {
  fn_frame f(m, 4);
  guest_rec w{m, work};
  const uint32_t g = func_80048E6C(m, work);
  // QUIRK: compared unsigned, so a ground below 2000 with the work at a
  // non-negative height releases it at once; the frame still runs.
  if (g - kRiseAwayHeight > uint32_t(w.get(kObjPosY))) func_80031824(m, work);
  w.set(kObjVelY, uint32_t(w.get(kObjVelY) - kRiseAccel));
  if (Npc_move_or_vanish(m, work, f.local(0)) == 0) func_80032488(m, work);
  return 0;
}

// ---- walker step and talk start -----------------------------------------------

// Falls (4 more a frame) until the next position would be below the ground,
// then stands on it; floor contact lands at once.
uint32_t Obj_gravity_land(module_instance* m, uint32_t work, uint32_t contact) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t g = int32_t(func_80048E6C(m, work));
  if (contact & kContactFloor) {
    w.set(kObjPosY, uint32_t(g));
    w.set(kObjVelY, 0);
  } else {
    w.set(kObjVelY, uint32_t(w.get(kObjVelY) + kGravity));
    const int32_t y = port::sext16(uint32_t(w.get(kObjPosY) + w.get(kObjVelY)));
    if (y > g) {
      w.set(kObjPosY, uint32_t(g));
      w.set(kObjVelY, 0);
    } else {
      w.set(kObjPosY, uint32_t(y));
    }
  }
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kObjPosY)) << 16);
  return 0;
}

// The turn step by contact: 16 against a wall on the minus sides, the
// present size otherwise, negative against a wall on the plus sides; a
// random step without contact.
uint32_t Walker_turn_step_set(module_instance* m, uint32_t work, uint32_t contact) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (contact == 0) {
    w.set(kWalkerTurnStep, uint32_t(random_turn_step(m)));
    return 0;
  }
  const int32_t size = (contact & kContactWallMinus) ? kContactTurnStep : w.get(kWalkerTurnStep);
  w.set(kWalkerTurnStep, uint32_t((contact & kContactWallPlus) ? -size : size));
  return 0;
}

// Returns 1 when a conversation with this work starts this frame.
uint32_t Npc_talk_start(module_instance* m, const talk_point& c, uint32_t work) {
  fn_frame f(m);
  return talk_camera_start(m, c.point, work, false);
}

// Back to walking: state 1, step 0.
uint32_t Ambler_resume(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(field<uint16_t>{kapu::kObjState.offset}, 1);
  return 0;
}

}  // namespace stage_common
