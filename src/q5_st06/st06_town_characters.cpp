// The town characters' shared routines in the city hall square: the
// walker's move, turn step and talk starts, the talking character's frame,
// and the two scripted exits (toppling over, flying off).
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/town/town_objects.h"
#include "src/stage_common/walkers.h"

namespace q5_st06 {

uint32_t Npc_topple_step(module_instance* m, uint32_t work);
uint32_t Npc_fly_off_step(module_instance* m, uint32_t work);

namespace {

using port::fn_frame;
using port::guest_rec;

constexpr int32_t kFallAccel = 4;
constexpr int32_t kToppleStep = 32;
constexpr int32_t kToppleFlat = 1024;
constexpr int32_t kRiseAccel = 16;
constexpr int32_t kFlyOffHeight = 2000;

// The talk camera points of the two talk starts.
constexpr stage_common::talk_point kTalkPoint{0x8012BA10};
constexpr stage_common::talk_point kTalkPoint2{0x8012BA20};
// The talking character's routines by subtype (+3); shadow 48; the
// animation gate +9.
constexpr stage_common::obj_main_anim kSubtypeMain{0x80125184, 3, 48, 9};

}  // namespace

// The talking character's frame is the town object main on its table.
constexpr auto Npc_subtype_main = stage_common::Obj_state3_main_anim;

// Falls over: faster down by 4 a frame, the tilt growing by 32 up to a
// quarter turn; the model posed.
uint32_t Npc_topple_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjVelY, uint32_t(w.get(kapu::kObjVelY) + kFallAccel));
  // QUIRK: the tilt is compared signed after a 16-bit add: a negative tilt
  // keeps growing by 32, and one near the top wraps negative.
  const int32_t tilt = port::sext16(uint32_t(w.get(kapu::kObjAngleX) + kToppleStep));
  w.set(kapu::kObjAngleX, uint32_t(tilt < kToppleFlat ? tilt : kToppleFlat));
  func_80032538(m, work);
  func_800334C4(m, work);
  return 0;
}

// Flies off upward ever faster; released the first frame it is more than
// 2000 above the ground (the frame still runs).
uint32_t Npc_fly_off_step(module_instance* m, uint32_t work) {
  fn_frame f(m, 4);
  guest_rec w{m, work};
  const uint32_t g = func_80048E6C(m, work);
  if (int32_t(w.get(kapu::kObjPosY)) < int32_t(g - kFlyOffHeight)) func_80031824(m, work);
  w.set(kapu::kObjVelY, uint32_t(w.get(kapu::kObjVelY) - kRiseAccel));
  if (stage_common::Npc_move_or_vanish(m, work, f.local(0)) == 0) func_80032488(m, work);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;
using stage_common::Npc_move_or_vanish;
using stage_common::Npc_talk_face_start;
using stage_common::Npc_talk_face_start2;
using stage_common::Npc_turn_step_set;

PORT_GAME_FILE(st06_town_characters,
    PORT_FN(0x8010CC40, Npc_turn_step_set),
    PORT_LIB_FN(0x8010CDD8, Npc_talk_face_start, kTalkPoint),
    PORT_FN(0x8010CF7C, Npc_move_or_vanish),
    PORT_FN(0x8010CFEC, Npc_topple_step),
    PORT_FN(0x8010D180, Npc_fly_off_step),
    PORT_LIB_FN(0x8010D1F8, Npc_subtype_main, kSubtypeMain),
    PORT_LIB_FN(0x8010D8A4, Npc_talk_face_start2, kTalkPoint2))
