// The asker: in a running event it says its line once field play has
// settled, hands the event on, faces the player and moves to its spot on
// the event's cuts, and asks its question until the player gives the
// first answer; with no event running it becomes a plain talker.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/town/town_objects.h"
#include "src/stage_common/walkers.h"

namespace q5_st06 {

uint32_t St06_asker_init(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using port::store_u8;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjState;

constexpr stage_common::talk_point kTalkPoint{0x8012BA60};
constexpr stage_common::obj_main_anim kForms{0x801253BC, 3, 48, 9};
constexpr uint32_t kTalkZone = 0x801253C4;

using kapu::kEventActive;
using kapu::kEventCut1Byte;
using kapu::kInGameStep;  // the field-play sub-mode's step
constexpr uint8_t kFieldRunning = 2;
constexpr uint32_t kWindow0Running = 0x08000000;

constexpr field<uint16_t> kStateWord{8};  // state and the animation gate
constexpr field<uint8_t> kForm = kapu::kObjSubtype;
constexpr field<uint8_t> kAnimGate = kapu::kObjBehaviour;
constexpr field<int16_t> kTurnLimit{100};
constexpr field<uint32_t> kAngleWord{84};  // tilt and heading
constexpr field<uint32_t> kSpeeds{68};
constexpr uint32_t kStartAngles = 0x012C0000;  // heading 300
constexpr int16_t kTurnStep = 128;
constexpr uint32_t kScale = 512, kColour = 0x4210;
constexpr uint8_t kTalkForm = 1;
constexpr uint8_t kPlayerInConversation = 0x40;
constexpr uint32_t kAnimTalk = 8;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr int16_t kSpotX = 160, kSpotZ = -300, kSpotHeading = 1792;
constexpr uint32_t kMsgLine = 41, kMsgQuestion = 48, kMsgReply = 49, kMsgTalk = 73;
constexpr uint8_t kCutFacing = 1, kCutSpot = 3, kCutAsk = 5;

bool window0_running(module_instance* m) { return (load_u32(m, kapu::kMojiMask) & kWindow0Running) != 0; }

bool turned_to_player(module_instance* m, guest_rec& w) {
  const uint32_t t = func_80031BEC(m, w.addr + kObjPos, kapu::kPl0Pos, uint32_t(w.get(kObjHeading)),
                                   uint32_t(w.get(kTurnLimit)));
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + t) & kHeadingMask);
  return (t & 0xFFFF) == 0;
}

void hand_over(guest_rec& w) {
  w.set(kStateWord, 1);
  w.set(kForm, kTalkForm);
}

}  // namespace

// The set-up: heading 300, turn limit 128, on the ground, animation 0.
uint32_t St06_asker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnLimit, kTurnStep);
  w.set(kAngleWord, kStartAngles);
  w.set(kSpeeds, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  const uint32_t y = func_80048E6C(m, work);
  w.set(stage_common::kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjExamineBox, kTalkZone);
  w.set(kapu::kObjPos16Y, y << 16);
  func_800322A8(m, work, 0, 0);
  w.set(kAnimGate, 0);
  return 0;
}

// The scene form: its part in the running event; handed over to the talk
// form whenever no event runs.
uint32_t St06_asker_scene(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: handed over before its set-up when no event runs on its first
  // frame: no model bound, no talk zone.
  if (load_u8(m, kEventActive) == 0) {
    hand_over(w);
    return 0;
  }
  const uint8_t cut = load_u8(m, kEventCut1Byte);
  switch (w.get(kObjState)) {
    case 0:
      St06_asker_init(m, work);
      w.set(kObjState, 1);
      break;
    case 1:
      if (load_u8(m, kInGameStep) != kFieldRunning) break;
      MojiTaskExec2(m, 0, kMsgLine);
      func_800322A8(m, work, kAnimTalk, 0);
      w.set(kObjState, 2);
      break;
    case 2:
      if (window0_running(m)) break;
      func_8001F158(m);
      w.set(kObjState, 3);
      break;
    case 3:
      if (cut == kCutFacing) {
        turned_to_player(m, w);
      } else {
        w.set(kObjState, 4);
      }
      break;
    case 4:
      if (cut != kCutSpot) break;
      // The 16.16 position is left as it was.
      w.set(kapu::kObjPosX, kSpotX);
      w.set(kapu::kObjPosZ, kSpotZ);
      w.set(kObjHeading, kSpotHeading);
      w.set(kObjState, 5);
      break;
    case 5:
      if (cut == kCutAsk) w.set(kObjState, 6);
      break;
    case 6:
      if (!turned_to_player(m, w) || func_8003A13C(m) != 0) break;
      MojiTaskExec2(m, 0, kMsgQuestion);
      w.set(kAnimGate, 0);
      w.set(kObjState, 7);
      break;
    case 7:
      if (window0_running(m)) break;
      if (load_u8(m, kapu::kMojiAnswerByte) == 0) {
        func_8001F158(m);
        w.set(kObjState, 10);
        break;
      }
      if (!turned_to_player(m, w) || func_8003A13C(m) != 0) break;
      MojiTaskExec2(m, 0, kMsgReply);
      func_800322A8(m, work, kAnimTalk, 0);
      w.set(kAnimGate, 0);
      w.set(kObjState, 8);
      break;
    case 8:
      if (!window0_running(m)) w.set(kObjState, 6);
      break;
    case 10:
      hand_over(w);
      break;
    default:
      break;
  }
  return 0;
}

// The talk form: says its message when the player addresses it.
uint32_t St06_asker_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjState)) {
    case 0:
      St06_asker_init(m, work);
      w.set(kObjState, 1);
      break;
    case 1:
      if (stage_common::Npc_talk_face_start2(m, kTalkPoint, work) == 1) w.set(kObjState, 2);
      break;
    case 2:
      if (!turned_to_player(m, w) || func_8003A13C(m) != 0) break;
      MojiTaskExec2(m, 0, kMsgTalk);
      func_800322A8(m, work, kAnimTalk, 0);
      w.set(kAnimGate, 0);
      w.set(kObjState, 3);
      break;
    case 3:
      if (window0_running(m)) break;
      func_80039E18(m);
      w.set(kObjState, 4);
      break;
    case 4:
      if (func_8003A13C(m) != 0) break;
      store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) & ~uint32_t(kPlayerInConversation));
      store_u8(m, kapu::kPl0Flags, load_u8(m, kapu::kPl0Flags) | kapu::kObjFlagDrawn);
      w.set(kObjState, 1);
      break;
    default:
      break;
  }
  func_80051B68(m, work, 1, uint32_t(-1), 0);
  return 0;
}

namespace {
constexpr auto Npc_subtype_main = stage_common::Obj_state3_main_anim;
}  // namespace

}  // namespace q5_st06

using namespace q5_st06;
using stage_common::Npc_talk_face_start2;

PORT_GAME_FILE(st06_asker,
    PORT_LIB_FN(0x801124BC, Npc_subtype_main, kForms),
    PORT_FN(0x801125AC, St06_asker_scene),
    PORT_FN(0x8011283C, St06_asker_talk),
    PORT_FN(0x801129A4, St06_asker_init),
    PORT_LIB_FN(0x80112A60, Npc_talk_face_start2, kTalkPoint))
