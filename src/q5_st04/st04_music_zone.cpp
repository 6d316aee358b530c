#include "src/q5_st04/prelude.h"
#include "src/q5_st04/st04_music_zone.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"

namespace q5_st04 {

using port::load_u16;
using port::load_u8;
using port::store_u16;

namespace {

using kapu::kObjBehaviour;
using kapu::kObjState;

constexpr field<uint8_t> kStep = kObjBehaviour;  // +9

// The music object's tables and fields.
constexpr uint32_t kPieceByMessage = 0x80111CE0;
constexpr uint32_t kPieceFiles = 0x80111CF0;
constexpr uint32_t kPieceVolumes = 0x80111D0C;
constexpr uint32_t kMessagesWithPieces = 16;
constexpr field<int8_t> kPiece{12};
constexpr field<uint8_t> kParamTopByte{kapu::kObjParam.offset + 3};  // the parameter word's top byte
constexpr uint32_t kFadeSpeedOut = 16, kFadeSpeedEnd = 64, kFadeSpeedAfter = 32;
constexpr uint32_t kPlayingMessage = 11;
constexpr uint16_t kVolumeNormal = 127;

// The zone watch's records and fields.
constexpr uint32_t kCompanionSpawn = 0x80111D2C;
constexpr uint32_t kBoxMax = 0x80111D40, kBoxMin = 0x80111D48;
constexpr field<uint32_t> kCompanion{28};
constexpr uint8_t kKeepBit = 0x20;
constexpr uint16_t kWindows0To4 = 0x0F80;  // of the mask's upper half
using kapu::kMojiCueByte;  // the upper half of the window mask
constexpr uint32_t kFirstMessage = 210, kSecondMessage = 211;
constexpr uint32_t kPoseScene = 53;
constexpr uint32_t kBrightnessStep = 26;

constexpr uint32_t kPoseHeld = 48, kPoseEnd = 49;
constexpr uint32_t kWindow0 = 0;
constexpr uint8_t kAnimAtEnd = 0x80;
using kapu::kPl0ExamineTarget;  // what the player talks to

bool window0_open(module_instance* m) { return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0; }
bool fading(module_instance* m) { return load_u8(m, kapu::kSoundFadeRequest) != 0; }

// Asks for the player's hold; once granted the player stands held.
bool hold_player(module_instance* m) {
  if (func_80042238(m, kapu::kPl00Work) == 0) return false;
  guest_rec pl{m, kapu::kPl00Work};
  pl.set(kapu::kPl00Mode, 3);
  pl.set(kapu::kPl00State, 0);
  pl.set(kapu::kObjParam, 0);
  return true;
}

void set_pose(module_instance* m, uint32_t pose) { guest_rec{m, kapu::kPl00Work}.set(kapu::kPl00HoldAnim, pose); }

void release_player(module_instance* m) {
  func_80042314(m, kapu::kPl00Work);
  store_u8(m, kapu::kPl00Work, load_u8(m, kapu::kPl00Work) | kapu::kObjFlagDrawn);
}

}  // namespace

// State 1: a talk request showing message 0-15 whose table byte names a
// piece starts the piece.
uint32_t St04_music_pick(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_u8(m, kapu::kTalkReqActive) == 0) return 0;
  const uint32_t msg = load_u8(m, kapu::kTalkReqMessage);
  if (msg >= kMessagesWithPieces) return 0;
  guest_rec w{m, work};
  w.set(kPiece, sext8(load_u8(m, kPieceByMessage + msg)));
  if (w.get(kPiece) != 0) {
    w.set(kParamTopByte, 0);
    w.set(kObjState, 2);
    w.set(kStep, 0);
  }
  return 0;
}

// State 2: holds the player, fades the music out and plays the piece from
// the disc until a button, the window's close or the read's end; then the
// volume and the player come back. A choice in the message skips the
// piece.
uint32_t St04_music_play(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      if (hold_player(m)) w.set(kStep, 1);
      break;
    case 1:
      set_pose(m, kPoseHeld);
      w.set(kStep, 2);
      break;
    case 2:
      if (window0_open(m)) break;
      if (load_u8(m, kapu::kMojiAnswerByte) != 0) {
        w.set(kStep, 10);
      } else {
        func_8001D854(m, kFadeSpeedOut);
        w.set(kStep, 3);
      }
      break;
    case 3: {
      if (fading(m)) break;
      MojiTaskExec2(m, kWindow0, kPlayingMessage);
      // QUIRK: the piece byte is read signed and indexes tables with room
      // for seven file ids unchecked; the stage's data decides.
      const int32_t piece = w.get(kPiece);
      store_u16(m, kapu::kSoundCdVolume, load_u8(m, kPieceVolumes + piece));
      func_8001D58C(m, load_u32(m, kPieceFiles + 4 * piece));
      w.set(kStep, 4);
      break;
    }
    case 4:
      if (func_8001D878(m) != 0) w.set(kStep, 5);
      break;
    case 5:
      if (load_u16(m, kapu::kPad1Held) == 0 && window0_open(m) && func_8001D878(m) != 0) break;
      set_pose(m, kPoseEnd);
      func_80053AA4(m, kWindow0);
      func_8001D854(m, kFadeSpeedEnd);
      w.set(kStep, 6);
      break;
    case 6:
      if (fading(m)) break;
      store_u16(m, kapu::kSoundCdVolume, kVolumeNormal);
      w.set(kStep, 7);
      break;
    case 7:
      func_8001D854(m, kFadeSpeedAfter);
      w.set(kStep, 10);
      break;
    case 10:
      if (func_8003A13C(m) != 0) break;
      release_player(m);
      store_u32(m, kPl0ExamineTarget, 0);
      w.set(kObjState, 1);
      w.set(kStep, 0);
      break;
    default:
      break;
  }
  return 0;
}

// State 0: spawns the companion (again next frame if that fails), which
// does not outlive the room.
uint32_t St04_zone_watch_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t c = func_8001EAE8(m, kCompanionSpawn);
  if (c == 0) return 0;
  guest_rec cw{m, c};
  cw.set(kapu::kObjRunFlags, cw.get(kapu::kObjRunFlags) & ~kKeepBit);
  guest_rec w{m, work};
  w.set(kObjState, 1);
  w.set(kCompanion, c);
  return 0;
}

// State 1: the scene starts once the companion, in its sub-state 0,
// stands in the box.
uint32_t St04_zone_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = w.get(kCompanion);
  if (load_u8(m, c + kapu::kObjSubState.offset) == 0 && St04_zone_test(m, c) == 1) {
    w.set(kObjState, 2);
    w.set(kStep, 0);
  }
  return 0;
}

// State 2: the player held in pose 53 for messages 210 and 211, then let
// go with brightness step 26; once.
uint32_t St04_zone_scene(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      if ((load_u16(m, kMojiCueByte) & kWindows0To4) == 0) w.set(kStep, 1);
      break;
    case 1:
      if (hold_player(m)) w.set(kStep, 2);
      break;
    case 2:
      set_pose(m, kPoseHeld);
      w.set(kStep, 3);
      break;
    case 3:
      set_pose(m, kPoseScene);
      MojiTaskExec2(m, kWindow0, kFirstMessage);
      w.set(kStep, 4);
      break;
    case 4:
      if ((guest_rec{m, kapu::kPl00Work}.get(kapu::kObjAnimControl) & kAnimAtEnd) && !window0_open(m)) {
        MojiTaskExec2(m, kWindow0, kSecondMessage);
        w.set(kStep, 5);
      }
      break;
    case 5:
      if (!window0_open(m)) w.set(kStep, 6);
      break;
    case 6:
      if (func_8003A13C(m) != 0) break;
      release_player(m);
      func_8001E3F0(m, kBrightnessStep);
      w.set(kStep, 7);
      break;
    default:
      break;
  }
  return 0;
}

// 1 when the companion's position lies in the box, faces included.
uint32_t St04_zone_test(module_instance* m, uint32_t companion) {
  fn_frame f(m);
  for (uint32_t i = 0; i < 3; ++i) {
    const int32_t v = port::load_s16(m, companion + kapu::kObjPos + 2 * i);
    if (v < port::load_s16(m, kBoxMin + 2 * i) || v > port::load_s16(m, kBoxMax + 2 * i)) return 0;
  }
  return 1;
}

}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_music_zone,
    PORT_FN(0x80109FE8, St04_music_pick),
    PORT_FN(0x8010A044, St04_music_play),
    PORT_FN(0x8010A284, St04_zone_watch_init),
    PORT_FN(0x8010A2D4, St04_zone_watch),
    PORT_FN(0x8010A32C, St04_zone_scene),
    PORT_FN(0x8010A484, St04_zone_test))
