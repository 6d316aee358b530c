/*
 * Runs a talking figure as a state machine on its work's byte +9, one state a call. The step
 * routine calls the set-up itself in state 0, then waits in turn for the talk to start, the camera
 * to stop turning, the message window to close and the camera to stop again. The answer byte then
 * picks between starting over at state 0 and resting in state 5.
 */
#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_asker.h"

#include <cstdint>
#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st03::st03 {
namespace {

using kapu::kObjFlags;

constexpr uint32_t kDataRecord = 0x8011716C;
constexpr int16_t kTurnSpeed = 128;
constexpr int16_t kScale = 512;
constexpr uint16_t kColour = 0x4210;
constexpr uint32_t kQuestionAnim = 3;
constexpr field<uint8_t> kStep{9};
constexpr field<uint8_t> kAdvance{10};
constexpr field<uint8_t> kMessage{12};
constexpr uint32_t kTalkFlags = 5, kWindow0 = 0;
constexpr uint8_t kWindow0Open = 0x08;
constexpr uint8_t kInputOff = 0x40;
constexpr uint32_t kFlagHandOver = 511;
constexpr uint32_t kNoContactPoint = 0xFFFFFFFF;

constexpr field<int16_t> kTurnRate{100};

bool camera_turning(module_instance* m) { return func_8003A13C(m) != 0; }

}  // namespace

// The asker's set-up: model, scale, colour and standing on the ground.
uint32_t St03_asker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnRate, kTurnSpeed);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kObjFlags, uint8_t(w.get(kObjFlags) | kapu::kObjFlagDrawn));
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjCollExtent, 0);
  for (auto s : {kapu::kObjScaleX, kapu::kObjScaleY, kapu::kObjScaleZ}) w.set(s, kScale);
  w.set(kapu::kObjColour, kColour);
  // One result fills both forms of y so that they agree: -1 gives -1 in the halfword and
  // 0xFFFF0000 in the 16.16 word.
  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kWorkStartHitPointsWord, 0);
  w.set(kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, int16_t(g));
  w.set(kapu::kObjExamineBox, kDataRecord);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(g) << 16));
  func_800322A8(m, work, kQuestionAnim, 0);
  w.set(kAdvance, 0);
  return 0;
}

// The asker's sequence: one state routine of its frame.
uint32_t St03_asker_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      St03_asker_init(m, work);
      w.set(kStep, 1);
      break;
    case 1:
      if (Npc_talk_face_start2(m, kFacingTalkPoint, work) != 0) w.set(kStep, 2);
      break;
    case 2:
      if (camera_turning(m)) break;
      func_80063BC8(m, work + kapu::kObjPos, kTalkFlags, kWindow0, w.get(kMessage));
      w.set(kStep, 3);
      break;
    case 3:
      if (port::load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) break;
      func_80039E18(m);
      w.set(kStep, 4);
      break;
    case 4:
      if (camera_turning(m)) break;
      // A nonzero answer clears only bit 0x40 of the player's action flags, so 0x60 becomes 0x20,
      // and the set-up runs again on the next call.
      if (port::load_u8(m, kapu::kMojiAnswerByte) != 0) {
        store_u8(m, kapu::kPl0ActionFlags, uint8_t(port::load_u8(m, kapu::kPl0ActionFlags) & ~kInputOff));
        w.set(kStep, 0);
      } else {
        // State 5 has no case, so from here the figure only makes the closing call; this path
        // leaves the input bit as it was.
        w.set(kStep, 5);
        guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStep, 0);
        Sce_flag_off(m, kFlagHandOver);
      }
      // Both answers set the player's drawn bit and keep the byte's other bits.
      store_u8(m, kapu::kPl00Work,
               uint8_t(port::load_u8(m, kapu::kPl00Work) | kapu::kObjFlagDrawn));
      break;
    default:
      break;
  }
  // Reached in every state, the waiting ones included, because each case breaks instead of
  // returning.
  return func_80051B68(m, work, 1, kNoContactPoint, 0);
}

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

PORT_GAME_FILE(st03_asker,
    PORT_FN(0x8010E198, St03_asker_step),
    PORT_FN(0x8010E300, St03_asker_init))
