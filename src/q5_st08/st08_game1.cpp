// Downtown's first score game: 30-second attempts in a lane while the
// targets change the score, a fixed camera's pan, the rating against the
// level's need with a three-entry record table and prizes, the play-again
// question and the held exit to room 02; the player placing and the record
// insert it shares with the second game.
#include <cstdint>

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/q5_st08/st08_st08.h"

namespace q5_st08 {

uint32_t St08_game1_run(module_instance* m, uint32_t ev);
uint32_t St08_player_place(module_instance* m, uint32_t x, uint32_t y, uint32_t z, uint32_t facing);
uint32_t St08_record_insert(module_instance* m, uint32_t table, uint32_t score);
uint32_t St08_stage_change_held(module_instance* m, uint32_t x, uint32_t y, uint32_t z,
                                uint32_t facing);

namespace {

// Event_state as the game uses it.
constexpr field<uint8_t> kEvPan{5};
constexpr field<uint8_t> kEvScore{10};
constexpr field<uint32_t> kEvFrames{12};
using kapu::kEventScoreByte;

// The record table (three 16-byte entries: score, 8 carried bytes, a word
// that stays) and this game's level in entry 0's last word.
constexpr uint32_t kRecords = 0x800C1C24;
constexpr uint32_t kLevel = kRecords + 12;  // 0x800C1C30
constexpr uint32_t kTopLevel = 3;
constexpr uint32_t kRankByte = 0x80118510;  // overlay data: the last attempt's rank
constexpr uint32_t kRankMissed = 255;
constexpr uint32_t kNotRanked = 3;

// The prize table: 8 bytes per level, the message parameter and the need.
constexpr uint32_t kPrizes = 0x80113208;
constexpr uint32_t kPrizeBytes = 8;
constexpr uint32_t kNeed = kPrizes + 4;
constexpr uint32_t kTopPrize = kPrizes + kPrizeBytes * kTopLevel;  // 0x80113220
constexpr uint32_t kTopNeed = kTopPrize + 4;                       // 0x80113224

// The player placing: mode 3 state 1, the event block's place and facing.
constexpr uint32_t kPlaced = 1;
using kapu::kPl0ActionFlags;
using kapu::kPl0PlacePos;
using kapu::kPl0PlacePos16;
using kapu::kPl0PlaceRot;

// The held change to room 02.
constexpr uint32_t kRequestHeld = 1;
constexpr uint32_t kStage08 = 8, kRoom02 = 2;
constexpr uint32_t kFadesOut2In10 = 0x0A02;

// The game's works: two targets and a third on later counts (960-byte,
// class 8), the bonus work (268-byte, class 33), the lane marker (80-byte,
// class 31 subtype 1).
constexpr uint32_t kTargetClass = 8;
constexpr uint32_t kBonusClass = 33;
constexpr uint32_t kMarkerClass = 31;
constexpr uint32_t kRunning = 1;
constexpr uint32_t kLateTargetState = 2;
constexpr int32_t kStartX = 0, kStartY = -1, kStartZ = -224;
constexpr uint32_t kStartFacing = 2048;

// The attempt: 900 frames, a target at every 300, the pad's allowed bits.
constexpr uint32_t kAttemptFrames = 900;
constexpr uint32_t kLateTargetEvery = 300;
constexpr uint32_t kSelectStart = 0x0009;
constexpr int32_t kLaneLeft = -200, kLaneRight = 200;
constexpr uint32_t kBtnLeft = kPl00Work + 300, kBtnRight = kPl00Work + 302;
constexpr uint32_t kBtnDash = kPl00Work + 308, kBtnFireB = kPl00Work + 314;
using kapu::kPl0BtnFireA;  // the second fire button

// Sounds, music, messages and windows.
constexpr uint32_t kWindow0 = 0, kWindow1 = 1, kWindow2 = 2, kWindow3 = 3;
constexpr uint32_t kMusicFadeSlow = 16, kMusicFadeEnd = 64, kMusicFadeLeave = 160;
constexpr uint32_t kGameMusic = 25, kFailMusic = 26, kPassMusic = 27, kRecordMusic = 28;
constexpr uint32_t kWhistle = 355, kCheer = 356;
constexpr uint32_t kGameVolume = 30, kFullVolume = 127;
constexpr uint32_t kGameTrack = 0x2001000F;
constexpr uint32_t kAimByButton = 2;
constexpr uint32_t kInGame = 1;
constexpr uint32_t kInGameByte = kPl00Work + 1099;  // 0x800B55FB
constexpr uint32_t kFlagTopPassed = 788;
constexpr uint32_t kTopReward = 100;
constexpr uint32_t kFadeOut = 9, kFadeIn = 1;
constexpr uint32_t kBrightnessStep = 7;
constexpr uint32_t kCameraFollow = 1;

// Camera words (16.16).
constexpr uint32_t kEyeX = kapu::kEventCameraEye, kEyeY = kEyeX + 4, kEyeZ = kEyeX + 8;
constexpr uint32_t kYaw = kapu::kEventCameraAngles, kPitch = kYaw + 4, kDist = kYaw + 8;
constexpr int32_t kPanEnd = -526 << 16, kPanStep = 18 << 16, kYawStep = 45 << 16;

bool music_fading(module_instance* m) { return load_u8(m, kapu::kSoundFadeRequest) != 0; }

uint32_t alloc(module_instance* m, uint32_t (*pool)(module_instance*), uint32_t cls,
               uint32_t subtype) {
  const uint32_t w = pool(m);
  if (w == 0) return 0;  // a full pool skips its work
  guest_rec r{m, w};
  r.set(kapu::kObjClass, cls);
  r.set(kapu::kObjSubtype, subtype);
  r.set(kapu::kObjFlags, kRunning);
  return w;
}

void mask_pad(module_instance* m) {
  auto btn = [m](uint32_t a) { return uint32_t(load_u16(m, a)); };
  uint32_t pressed = btn(kBtnLeft) | btn(kBtnRight) | btn(kBtnFireB) | btn(kPl0BtnFireA) | kSelectStart;
  uint32_t held = btn(kBtnLeft) | btn(kBtnRight) | btn(kBtnDash) | btn(kBtnFireB) | btn(kPl0BtnFireA) |
                  kSelectStart;
  const int32_t x = port::load_s16(m, kapu::kPl0Pos);
  if (x < kLaneLeft) {
    pressed &= ~btn(kBtnLeft);
    held &= ~btn(kBtnLeft);
  }
  if (x > kLaneRight) {
    pressed &= ~btn(kBtnRight);
    held &= ~btn(kBtnRight);
  }
  store_u16(m, kapu::kPad1Pressed, load_u16(m, kapu::kPad1Pressed) & pressed);
  store_u16(m, kapu::kPad1Held, load_u16(m, kapu::kPad1Held) & held);
}

void set_camera_word(module_instance* m, uint32_t a, int32_t v) { store_u32(m, a, uint32_t(v)); }

void message(module_instance* m, uint32_t window, uint32_t n) { MojiTaskExec2(m, window, n); }

}  // namespace

// The event handler of the first score game.
uint32_t St08_game1_event(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  St08_game1_run(m, ev);
  return 0;
}

// Places the player at (x, y, z) facing `facing` (the placed state).
uint32_t St08_player_place(module_instance* m, uint32_t x, uint32_t y, uint32_t z,
                           uint32_t facing) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Mode, kPlHeldByScene);
  p.set(kapu::kPl00State, kPlaced);
  store_u16(m, kPl0PlacePos, x);
  store_u16(m, kPl0PlacePos + 2, y);
  store_u16(m, kPl0PlacePos + 4, z);
  store_u32(m, kPl0PlacePos16, uint32_t(int16_t(x)) << 16);
  store_u32(m, kPl0PlacePos16 + 4, uint32_t(int16_t(y)) << 16);
  store_u32(m, kPl0PlacePos16 + 8, uint32_t(int16_t(z)) << 16);
  store_u16(m, kPl0PlaceRot, 0);
  store_u16(m, kPl0PlaceRot + 2, facing);
  store_u16(m, kPl0PlaceRot + 4, 0);
  p.set(kapu::kPl00HoldAnim, 0);
  store_u8(m, kPl0ActionFlags, load_u8(m, kPl0ActionFlags) | kTakeTarget);
  return 0;
}

// Enters a score into the three-entry table (higher wins, a tie ranks
// above the old entry); its rank, or 3 when it is below all three.
uint32_t St08_record_insert(module_instance* m, uint32_t table, uint32_t score) {
  const uint32_t e1 = table + kRecordBytes, e2 = table + 2 * kRecordBytes;
  if (score >= load_u32(m, table)) {
    record_take(m, e2, e1);
    record_take(m, e1, table);
    store_u32(m, table, score);
    return 0;
  }
  if (score >= load_u32(m, e1)) {
    record_take(m, e2, e1);
    store_u32(m, e1, score);
    return 1;
  }
  if (score >= load_u32(m, e2)) {
    store_u32(m, e2, score);
    return 2;
  }
  return kNotRanked;
}

// Requests the held change to stage 08 room 02 at (x, y, z) facing
// `facing`, fades 2 and 10.
uint32_t St08_stage_change_held(module_instance* m, uint32_t x, uint32_t y, uint32_t z,
                                uint32_t facing) {
  stage_change_request(m, {kRequestHeld, kStage08, kRoom02, int16_t(x), int16_t(y), int16_t(z),
                           facing, kFadesOut2In10});
  return 0;
}

// Makes the game's targets, bonus work and lane marker and places the
// player at the start.
uint32_t St08_game1_setup(module_instance* m) {
  fn_frame f(m);
  alloc(m, func_80031418, kTargetClass, 0);
  alloc(m, func_80031418, kTargetClass, 1);
  const uint32_t bonus = func_80031518(m);
  if (bonus != 0) {
    guest_rec r{m, bonus};
    r.set(kapu::kObjClass, kBonusClass);
    r.set(kapu::kObjFlags, kRunning);
  }
  alloc(m, func_80031734, kMarkerClass, 1);
  St08_player_place(m, uint32_t(kStartX), uint32_t(kStartY), uint32_t(kStartZ), kStartFacing);
  return 0;
}

// One frame of an attempt: the count to 900, a target at 300 and 600, the
// pad kept to the lane's buttons and the lane's sides.
uint32_t St08_game1_attempt_step(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t n = e.get(kEvFrames) + 1;
  e.set(kEvFrames, n);
  if (n >= kAttemptFrames) {
    e.set(kEvStep, 6);
    return 0;
  }
  if (port::rem_u(n, kLateTargetEvery) == 0) {
    const uint32_t w = func_80031418(m);
    if (w != 0) {
      guest_rec r{m, w};
      r.set(kapu::kObjState, kLateTargetState);
      r.set(kapu::kObjClass, kTargetClass);
      r.set(kapu::kObjFlags, kRunning);
    }
  }
  mask_pad(m);
  return 0;
}

// The prize message's parameter: the level's word, at the top level that
// word plus twice the square of the score's excess over the need.
uint32_t St08_game1_prize_set(module_instance* m) {
  fn_frame f(m);
  const uint32_t v = load_u32(m, kLevel);
  if (v < kTopLevel) {
    func_8005C224(m, load_u32(m, kPrizes + kPrizeBytes * v));
  } else if (v == kTopLevel) {
    const int32_t d = int32_t(load_u8(m, kEventScoreByte)) - int32_t(load_u8(m, kTopNeed));
    func_8005C224(m, load_u32(m, kTopPrize) + uint32_t(2 * d * d));
  }
  return 0;
}

namespace {

void rate(module_instance* m, guest_rec& e) {
  const uint32_t level = load_u32(m, kLevel);
  const uint32_t need = load_u8(m, kNeed + kPrizeBytes * level);  // QUIRK: the level indexes unchecked
  const uint32_t s = e.get(kEvScore);
  if (s < need) {
    Sound_call(m, kFailMusic, 1, 0);
    message(m, kWindow0, 3);
    store_u8(m, kRankByte, kRankMissed);
    e.set(kEvStep, 8);
    return;
  }
  const uint32_t rank = St08_record_insert(m, kRecords, s);
  store_u8(m, kRankByte, rank);
  func_8001E3F0(m, kBrightnessStep);
  if (flag_set(m, kFlagTopPassed)) {
    St08_game1_prize_set(m);
    if (rank != 0) {
      message(m, kWindow0, 4);
      Sound_call(m, kPassMusic, 1, 0);
    } else {
      message(m, kWindow0, 6);
      Sound_call(m, kRecordMusic, 1, 0);
      Sound_call2(m, kCheer, kapu::kPl0Pos);
    }
  } else if (rank != 0) {
    if (level == kTopLevel) {
      func_8005C218(m, kTopReward);
      Sce_flag_on(m, kFlagTopPassed);
      message(m, kWindow0, 5);
    } else {
      St08_game1_prize_set(m);
      message(m, kWindow0, 4);
    }
    Sound_call(m, kPassMusic, 1, 0);
  } else {
    if (level == kTopLevel) {
      func_8005C218(m, kTopReward);
      message(m, kWindow0, 7);
      Sce_flag_on(m, kFlagTopPassed);
    } else {
      St08_game1_prize_set(m);
      message(m, kWindow0, 6);
    }
    Sound_call(m, kRecordMusic, 1, 0);
    Sound_call2(m, kCheer, kapu::kPl0Pos);
  }
  if (level < kTopLevel) store_u32(m, kLevel, level + 1);
  e.set(kEvStep, 8);
}

}  // namespace

// One frame of the first score game, by its step.
uint32_t St08_game1_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t level = load_u32(m, kLevel);
  switch (e.get(kEvStep)) {
    case 0:
      if (func_80042238(m, kPl00Work) != 0) {
        func_8001D854(m, kMusicFadeSlow);
        St08_game1_setup(m);
        store_u8(m, kapu::kPlAimMode, kAimByButton);
        func_800425FC(m, kPl00Work, 0);
        store_u8(m, kInGameByte, kInGame);
        func_8001E6C0(m, 0, 0, 0);
        set_camera_word(m, kEyeX, 0);
        set_camera_word(m, kEyeY, -256 << 16);
        set_camera_word(m, kEyeZ, 1168 << 16);
        set_camera_word(m, kYaw, 2048 << 16);
        set_camera_word(m, kPitch, 112 << 16);
        set_camera_word(m, kDist, 512 << 16);
        e.set(kEvStep, 1);
      }
      break;
    case 1:
      if (!fade_running(m) && !music_fading(m)) {
        Sound_call(m, kGameMusic, 1, 0);
        e.set(kEvStep, 2);
      }
      break;
    case 2:
      if (e.get(kEvPan) == 0) {
        int32_t z = int32_t(load_u32(m, kEyeZ)) - kPanStep;
        if (z <= kPanEnd) {
          z = kPanEnd;
          e.set(kEvPan, 1);
        }
        set_camera_word(m, kEyeZ, z);
      } else {
        int32_t yaw = int32_t(load_u32(m, kYaw)) - kYawStep;
        if (yaw <= 0) {
          set_camera_word(m, kYaw, 0);
          message(m, kWindow0, 0);
          e.set(kEvStep, 3);
          e.set(kEvPan, 0);
        } else {
          set_camera_word(m, kYaw, yaw);
        }
      }
      break;
    case 3:
      if (!window0_open(m)) {
        func_8001D854(m, kMusicFadeSlow);
        message(m, kWindow0, level + 9);
        e.set(kEvStep, 4);
      }
      break;
    case 4:
      if (!window0_open(m) && !music_fading(m)) {
        Sound_call2(m, kWhistle, kapu::kPl0Pos);
        store_u16(m, kapu::kSoundCdVolume, kGameVolume);
        func_8001D58C(m, kGameTrack);
        e.set(kEvScore, 0);
        e.set(kEvFrames, 0);
        e.set(kapu::kEvStepCount, 0);
        func_80042314(m, kPl00Work);
        message(m, kWindow2, 26);
        message(m, kWindow1, 35);
        message(m, kWindow3, level + 45);
        e.set(kEvStep, 5);
      }
      break;
    case 5:
      St08_game1_attempt_step(m, ev);
      break;
    case 6:
      if (func_80042238(m, kPl00Work) != 0) {
        Sound_call2(m, kWhistle, kapu::kPl0Pos);
        func_8001D854(m, kMusicFadeEnd);
        func_80053AA4(m, kWindow2);
        func_80053AA4(m, kWindow3);
        func_80053AA4(m, kWindow1);
        message(m, kWindow0, 31);
        e.set(kEvStep, 7);
      }
      break;
    case 7:
      if (!window0_open(m) && !music_fading(m)) rate(m, e);
      break;
    case 8:
      if (!window0_open(m)) {
        const uint32_t rank = load_u8(m, kRankByte);
        if (rank <= 2) {
          func_8005C24C(m, rank + 9);
          message(m, kWindow0, 28);
        } else {
          message(m, kWindow0, 29);
        }
        e.set(kEvStep, 9);
      }
      break;
    case 9:
      if (!window0_open(m) && func_8001A0A8(m, 0) != 0) {
        if (load_u8(m, kapu::kMojiAnswerByte) != 0) {
          message(m, kWindow0, 8);
          e.set(kEvStep, 13);
        } else {
          func_80017C30(m, kFadeOut);
          e.set(kEvStep, 10);
        }
      }
      break;
    case 10:
      if (!fade_running(m)) e.set(kEvStep, 11);
      break;
    case 11:
      St08_game1_setup(m);
      func_80017C30(m, kFadeIn);
      e.set(kEvStep, 12);
      break;
    case 12:
      if (!fade_running(m)) e.set(kEvStep, 3);
      break;
    case 13:
      if (!window0_open(m)) {
        St08_stage_change_held(m, uint32_t(-190), uint32_t(-65), 662, 2048);
        e.set(kEvStep, 14);
      }
      break;
    case 14:
      if (load_u8(m, kRequestByte) == kapu::kScrRequestWithFades) {
        func_8001D854(m, kMusicFadeLeave);
        store_u8(m, kapu::kPlAimMode, 0);
        store_u8(m, kRequestByte, load_u8(m, kRequestByte) + 1);
        func_80042314(m, kPl00Work);
        store_u8(m, kapu::kCameraModeByte, kCameraFollow);
        store_u8(m, kInGameByte, 0);
        func_80039820(m);
        store_u16(m, kapu::kSoundCdVolume, kFullVolume);
        func_800425FC(m, kPl00Work, load_u8(m, kapu::kPlButtonRowSel));
        e.set(kapu::kEvActive, 0);
      }
      break;
    default:
      break;
  }
  func_8005C230(m, e.get(kEvFrames));
  func_8005C23C(m, e.get(kEvScore));
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_game1,
    PORT_FN(0x80101478, St08_player_place),
    PORT_FN(0x80101508, St08_record_insert),
    PORT_FN(0x8010159C, St08_stage_change_held),
    PORT_FN(0x80101604, St08_game1_attempt_step),
    PORT_FN(0x80101798, St08_game1_setup),
    PORT_FN(0x80101858, St08_game1_prize_set),
    PORT_FN(0x801018CC, St08_game1_run),
    PORT_FN(0x80101F84, St08_game1_event))
