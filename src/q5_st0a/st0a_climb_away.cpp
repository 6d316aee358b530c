// Stage 0A's climb-away actor: stands with its animation running until
// the scene reaches cut 4, then moves forward while climbing, and once a
// cut has run 150 frames speeds up and climbs ever faster.
#include "src/q5_st0a/prelude.h"
#include "src/q5_st0a/st0a_climb_away.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st0a {
namespace {

// Event_state's cut byte and the frames of the current cut.
using kapu::kEventCut1Byte;
// The frames the event has run.
using kapu::kEventStepCount;
constexpr uint32_t kGoCut = 4;
constexpr int32_t kSpeedUpFrame = 150;

constexpr field<uint16_t> kAnimPair{172};
constexpr uint32_t kStartAnim = 0xFF00;  // animation 0, previous 255
constexpr field<uint32_t> kSpeedWord{68};
constexpr field<int16_t> kForward = kapu::kObjVelX;
constexpr field<int16_t> kClimb = kapu::kObjVelY;
constexpr int32_t kStartForward = 6, kStartClimb = 12;
constexpr int32_t kTopForward = 11, kForwardStep = 2, kClimbStep = 3;
constexpr uint32_t kScale = 512;

}  // namespace

// QUIRK: only a cut that runs its 150th frame starts the speed-up; shorter
// cuts leave the actor waiting.
uint32_t St0a_climb_away_actor(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_frame_start(m, work);
  switch (w.get(kapu::kObjState)) {
    case 0:
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
      func_8002F9EC(m, work, 0);
      w.set(kAnimPair, kStartAnim);
      w.set(kapu::kObjScaleX, kScale);
      w.set(kapu::kObjScaleY, kScale);
      w.set(kapu::kObjScaleZ, kScale);
      w.set(kapu::kObjColour, kColourNormal);
      w.set(kSpeedWord, 0);
      w.set(kapu::kObjState, 1);
      break;
    case 1:
      if (port::load_u8(m, kEventCut1Byte) == kGoCut) {
        w.set(kapu::kObjState, 2);
        w.set(kForward, uint32_t(kStartForward));
        w.set(kClimb, uint32_t(kStartClimb));
      }
      break;
    case 2:
      if (port::load_s32(m, kEventStepCount) == kSpeedUpFrame) w.set(kapu::kObjState, 3);
      break;
    case 3:
      if (w.get(kForward) <= kTopForward) w.set(kForward, uint32_t(w.get(kForward) + kForwardStep));
      w.set(kClimb, uint32_t(w.get(kClimb) + kClimbStep));
      break;
    default:
      break;
  }
  func_8002FEA4(m, work, uint32_t(16 * w.get(kForward)), uint32_t(-16 * w.get(kClimb)), 0);
  if (w.get(kapu::kObjAnimNumber) == w.get(kapu::kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kapu::kObjAnimNumber), 0);
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_climb_away,
    PORT_FN(0x80107428, St0a_climb_away_actor))
