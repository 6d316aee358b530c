// Downtown's second score game: a director work spawns a wave of targets
// and times the player clearing every target that counts, enters the
// fastest times in a three-entry record table, shows the prize and asks
// whether to play again; the two flat marker models of the first game and
// a still prop with a hit volume.
#include <cstdint>

#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/field/box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {

uint32_t St08_player_place(module_instance* m, uint32_t x, uint32_t y, uint32_t z, uint32_t facing);
uint32_t St08_record_insert_low(module_instance* m, uint32_t table, uint32_t time);

namespace {

// The director (80-byte work).
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint32_t> kTime{72};

// The record table (lower time ranks higher) and the level in entry 0.
constexpr uint32_t kRecords = 0x800C1C54;
constexpr uint32_t kLevel = kRecords + 12;  // 0x800C1C60
constexpr uint32_t kTopLevel = 3;
constexpr uint32_t kRankByte = 0x80118598;  // overlay data
constexpr uint32_t kNoRecord = 255;
constexpr uint32_t kNotRanked = 3;

// Levels: 8 bytes each, the prize parameter and the time limit.
constexpr uint32_t kLevels = 0x8011422C;
constexpr uint32_t kLevelBytes = 8;
constexpr uint32_t kLimits = kLevels + 4;
constexpr uint32_t kTopPrize = kLevels + kLevelBytes * kTopLevel;  // 0x80114244
constexpr uint32_t kTopLimit = kTopPrize + 4;                      // 0x80114248
constexpr uint32_t kTimeQuarter = ~3u;
constexpr uint32_t kTopPrizeDivisor = 15;

// Waves: 8 bytes per level, the record list and the count; 6-byte records.
constexpr uint32_t kWaves = 0x80114374;
constexpr uint32_t kWaveCounts = kWaves + 4;
constexpr uint32_t kWaveRecBytes = 6;
constexpr field<int16_t> kRecX{0};
constexpr field<int16_t> kRecZ{2};
constexpr field<uint8_t> kRecKind{4};
constexpr field<uint8_t> kRecSize{5};

// A target (268-byte work of class 38).
constexpr uint32_t kTargetClass = 38;
constexpr uint32_t kRunning = 1;
constexpr field<uint8_t> kTgtKind = kapu::kObjParamByte0;
constexpr field<uint8_t> kTgtSize = kapu::kObjParamByte1;
constexpr field<uint8_t> kTgtDirector = kapu::kObjParamByte3;
constexpr field<int16_t> kTgtDriftX{68};
constexpr field<int16_t> kTgtDriftZ{72};
constexpr field<int32_t> kTgtSpeed{204};
constexpr uint32_t kAngleBits = 0xF00;

// The player's start, sounds, messages and windows.
constexpr int32_t kStartX = 0, kStartY = -1, kStartZ = 768;
constexpr uint32_t kWindow0 = 0, kWindow2 = 2, kWindow3 = 3;
constexpr uint32_t kMusicFadeSlow = 16, kMusicFadeEnd = 64;
constexpr uint32_t kGameMusic = 33, kFailMusic = 34, kPassMusic = 35, kRecordMusic = 36;
constexpr uint32_t kWhistle = 365, kCheer = 366;
constexpr uint32_t kGameVolume = 80, kFullVolume = 127;
constexpr uint32_t kGameTrack = 0x2001000E;
constexpr uint32_t kFlagTopPassed = 789;
constexpr uint32_t kTopReward = 92;
constexpr uint32_t kFadeOut = 9, kFadeIn = 1;
constexpr uint32_t kBrightnessStep = 7;
constexpr uint32_t kReleasePools268 = 24, kReleaseFlag = 128;

// The held exit to room 02.
constexpr uint32_t kRequestHeld = 1;
constexpr uint32_t kStage08 = 8, kRoom02 = 2;
constexpr int32_t kExitX = -190, kExitY = -65, kExitZ = 662;
constexpr uint32_t kExitFacing = 2048;
constexpr uint32_t kFadesOut2In10 = 0x0A02;

// Markers and the still prop (80-byte works).
constexpr uint32_t kShown = 0x06;
constexpr uint32_t kMatrix = 24;
constexpr uint32_t kPos = 56;
constexpr field<int16_t> kPosX{56};
constexpr field<int16_t> kPosY{58};
constexpr field<int16_t> kPosZ{60};
constexpr field<uint32_t> kColour{64};
constexpr field<uint32_t> kFollowed{68};
constexpr field<uint8_t> kQuarters{15};
constexpr field<uint32_t> kPropTable{16};
constexpr field<uint32_t> kHitWord{72};
constexpr field<uint32_t> kHitMark{76};
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kPropTableAddr = 0x801143A8;
constexpr int32_t kScaleWide = 1536, kScaleTall = 1024, kScaleOne = 512;
constexpr int32_t kGroundY = -1;
constexpr int32_t kFixedZ = 512;
constexpr uint32_t kRetryStep = 11;  // the first game's event step that makes it again
constexpr uint32_t kDrawKind = 7;
constexpr uint32_t kPropHitSize = 40, kPropHitKind = 0x8000, kPropHitValue = 0x4000000;
constexpr uint32_t kPropHitLast = 128;

constexpr stage_common::state_table kMarkerSubtypes{0x80114224};
constexpr stage_common::state_table kDirectorStates{0x80114394};
constexpr stage_common::hitclear_table kPropStates{0x801143A0};

bool music_fading(module_instance* m) { return load_u8(m, kapu::kSoundFadeRequest) != 0; }
uint32_t level(module_instance* m) { return load_u32(m, kLevel); }
uint32_t limit(module_instance* m) { return load_u32(m, kLimits + kLevelBytes * level(m)); }
void message(module_instance* m, uint32_t window, uint32_t n) { MojiTaskExec2(m, window, n); }

// Rotation (0, yaw, 0) and scale (sx, sy, sz) into the work's matrix.
void pose(module_instance* m, uint32_t work, uint32_t yaw, int32_t sx, int32_t sy, int32_t sz,
          uint32_t frame) {
  guest_rec angles{m, frame};
  angles.set(kapu::kSvX, 0);
  angles.set(kapu::kSvY, yaw);
  angles.set(kapu::kSvZ, 0);
  RotMatrixYXZ(m, angles.addr, work + kMatrix);
  guest_rec scale{m, frame + kapu::kSvectorSize};
  scale.set(kapu::kVecX, uint32_t(sx));
  scale.set(kapu::kVecY, uint32_t(sy));
  scale.set(kapu::kVecZ, uint32_t(sz));
  ScaleMatrix(m, work + kMatrix, scale.addr);
}

// A marker's first frame: shown, its model by subtype, grey.
void marker_start(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShown);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kColour, kGrey);
}

}  // namespace

// Spawns the level's wave of targets at their points with a random height,
// speed and drift direction.
uint32_t St08_game2_wave_spawn(module_instance* m, uint32_t director) {
  fn_frame f(m);
  const uint32_t v = level(m);
  const uint32_t count = load_u8(m, kWaveCounts + kLevelBytes * v);
  const uint32_t list = load_u32(m, kWaves + kLevelBytes * v);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t t = func_80031518(m);
    if (t == 0) continue;  // a full pool skips the record
    guest_rec rec{m, list + kWaveRecBytes * i};
    guest_rec w{m, t};
    const uint32_t kind = rec.get(kRecKind);
    w.set(kapu::kObjClass, kTargetClass);
    w.set(kapu::kObjFlags, kRunning);
    w.set(kTgtKind, kind);
    w.set(kTgtSize, rec.get(kRecSize));
    w.set(kapu::kObjParamByte2, 0);
    w.set(kTgtDirector, guest_rec{m, director}.get(kapu::kObjSlotId));
    w.set(kapu::kObjPosX, uint32_t(rec.get(kRecX)));
    w.set(kapu::kObjPosZ, uint32_t(rec.get(kRecZ)));
    const int32_t y = kind ? -127 - 7 * int32_t(rand(m) & 15) : -125 - 5 * int32_t(rand(m) & 15);
    w.set(kapu::kObjPosY, uint32_t(y));
    const int32_t speed = kind ? 100 + 10 * int32_t(rand(m) & 3) : 50 + 10 * int32_t(rand(m) & 3);
    w.set(kTgtSpeed, speed);
    const uint32_t a = rand(m) & kAngleBits;
    w.set(kTgtDriftX, uint32_t((int32_t(rsin(m, a)) * speed) >> 12));
    w.set(kTgtDriftZ, uint32_t((int32_t(rcos(m, a)) * speed) >> 12));
  }
  return 0;
}

// 1 when the time is up or no target that counts is left in the 268-byte
// pool, else 0.
uint32_t St08_game2_check(module_instance* m, uint32_t director) {
  fn_frame f(m);
  if (guest_rec{m, director}.get(kTime) >= limit(m)) return 1;
  for (uint32_t i = 0; i < kapu::kPoolWork268.count; ++i) {
    guest_rec w{m, kapu::kPoolWork268.base + kapu::kPoolWork268.size * i};
    if (w.get(kapu::kObjFlags) != 0 && w.get(kapu::kObjClass) == kTargetClass &&
        w.get(kTgtKind) != 0)
      return 0;
  }
  return 1;
}

// Enters a time into the three-entry table (lower wins, a tie ranks above
// the old entry); its rank, or 3 when it is above all three.
uint32_t St08_record_insert_low(module_instance* m, uint32_t table, uint32_t time) {
  const uint32_t e1 = table + kRecordBytes, e2 = table + 2 * kRecordBytes;
  if (time <= load_u32(m, table)) {
    record_take(m, e2, e1);
    record_take(m, e1, table);
    store_u32(m, table, time);
    return 0;
  }
  if (time <= load_u32(m, e1)) {
    record_take(m, e2, e1);
    store_u32(m, e1, time);
    return 1;
  }
  if (time <= load_u32(m, e2)) {
    store_u32(m, e2, time);
    return 2;
  }
  return kNotRanked;
}

// The prize message's parameter: the level's word, at the top level the
// base plus the square of the quarter-rounded time's margin / 15.
uint32_t St08_game2_prize_set(module_instance* m, uint32_t director) {
  fn_frame f(m);
  const uint32_t v = level(m);
  if (v < kTopLevel) {
    func_8005C224(m, load_u32(m, kLevels + kLevelBytes * v));
  } else if (v == kTopLevel) {
    const uint32_t t = guest_rec{m, director}.get(kTime) & kTimeQuarter;
    const uint32_t e = port::div_u(load_u32(m, kTopLimit) - t, kTopPrizeDivisor);
    func_8005C224(m, load_u32(m, kTopPrize) + e * e);
  }
  return 0;
}

// Director state 0: holds the player, spawns the wave and places the
// player, then starts the music and the game's first message.
uint32_t St08_game2_start(module_instance* m, uint32_t director) {
  fn_frame f(m);
  guest_rec w{m, director};
  if (w.get(kBehaviour) == 0) {
    if (func_80042238(m, kPl00Work) != 0) {
      St08_game2_wave_spawn(m, director);
      func_8001D854(m, kMusicFadeSlow);
      St08_player_place(m, uint32_t(kStartX), uint32_t(kStartY), uint32_t(kStartZ), 0);
      w.set(kBehaviour, 1);
    }
  } else if (w.get(kBehaviour) == 1) {
    if (!fade_running(m) && !music_fading(m)) {
      Sound_call(m, kGameMusic, 1, 0);
      message(m, kWindow0, 13);
      w.set(kBehaviour, 0);
      w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
    }
  }
  return 0;
}

namespace {

void rate(module_instance* m, guest_rec& w) {
  const uint32_t time = w.get(kTime);
  if (time >= limit(m)) {
    message(m, kWindow0, 16);
    Sound_call(m, kFailMusic, 1, 0);
    store_u8(m, kRankByte, kNoRecord);
    return;
  }
  func_8001E3F0(m, kBrightnessStep);
  const uint32_t v = level(m);
  if (flag_set(m, kFlagTopPassed)) {
    const uint32_t rank = St08_record_insert_low(m, kRecords, time);
    store_u8(m, kRankByte, rank);
    St08_game2_prize_set(m, w.addr);
    if (rank != 0) {
      message(m, kWindow0, 17);
      Sound_call(m, kPassMusic, 1, 0);
    } else {
      message(m, kWindow0, 19);
      Sound_call(m, kRecordMusic, 1, 0);
      Sound_call2(m, kCheer, kapu::kPl0Pos);
    }
  } else {
    if (v == kTopLevel) {
      func_8005C218(m, kTopReward);
      message(m, kWindow0, 18);
      Sce_flag_on(m, kFlagTopPassed);
    } else {
      St08_game2_prize_set(m, w.addr);
      message(m, kWindow0, 17);
    }
    Sound_call(m, kPassMusic, 1, 0);
    store_u8(m, kRankByte, kNoRecord);
  }
  if (v < kTopLevel) store_u32(m, kLevel, v + 1);
}

}  // namespace

// Director state 1: the attempts, their rating and the play-again
// question, by behaviour.
uint32_t St08_game2_run(module_instance* m, uint32_t director) {
  fn_frame f(m);
  guest_rec w{m, director};
  switch (w.get(kBehaviour)) {
    case 0:
      if (!window0_open(m)) {
        func_8001D854(m, kMusicFadeSlow);
        message(m, kWindow0, level(m) + 22);
        w.set(kBehaviour, 1);
      }
      break;
    case 1:
      if (!window0_open(m) && !music_fading(m)) {
        func_80042314(m, kPl00Work);
        Sound_call2(m, kWhistle, kapu::kPl0Pos);
        store_u16(m, kapu::kSoundCdVolume, kGameVolume);
        func_8001D58C(m, kGameTrack);
        w.set(kapu::kObjParamByte0, 0);
        w.set(kTime, 0);
        message(m, kWindow2, 26);
        message(m, kWindow3, level(m) + 40);
        w.set(kBehaviour, 2);
      }
      break;
    case 2:
      if (St08_game2_check(m, director) != 0) w.set(kBehaviour, 3);
      else w.set(kTime, w.get(kTime) + 1);
      break;
    case 3:
      if (func_80042238(m, kPl00Work) != 0) {
        Sound_call2(m, kWhistle, kapu::kPl0Pos);
        func_8001D854(m, kMusicFadeEnd);
        func_80053AA4(m, kWindow2);
        func_80053AA4(m, kWindow3);
        message(m, kWindow0, w.get(kTime) < limit(m) ? 31 : 32);
        w.set(kBehaviour, 4);
      }
      break;
    case 4:
      if (!window0_open(m) && !music_fading(m)) {
        rate(m, w);
        w.set(kBehaviour, 5);
      }
      break;
    case 5:
      if (!window0_open(m)) {
        const uint32_t rank = load_u8(m, kRankByte);
        if (rank > 2) {
          message(m, kWindow0, 29);
        } else {
          func_8005C24C(m, rank | 12);
          message(m, kWindow0, 36);
        }
        w.set(kBehaviour, 6);
      }
      break;
    case 6:
      if (!window0_open(m) && func_8001A0A8(m, 0) != 0) {
        if (load_u8(m, kapu::kMojiAnswerByte) != 0) {
          w.set(kBehaviour, 0);
          w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
        } else {
          func_80017C30(m, kFadeOut);
          w.set(kBehaviour, 7);
        }
      }
      break;
    case 7:
      if (!fade_running(m)) {
        Obj_work_flag_change(m, kReleasePools268, kReleaseFlag);
        w.set(kBehaviour, 8);
      }
      break;
    case 8:
      St08_game2_wave_spawn(m, director);
      St08_player_place(m, uint32_t(kStartX), uint32_t(kStartY), uint32_t(kStartZ), 0);
      func_80017C30(m, kFadeIn);
      w.set(kBehaviour, 9);
      break;
    case 9:
      if (!fade_running(m)) w.set(kBehaviour, 0);
      break;
    default:
      break;
  }
  func_8005C230(m, w.get(kTime));
  return 0;
}

// Director state 2: the farewell, the held exit to room 02, then the room
// change let go and the director freed.
uint32_t St08_game2_leave(module_instance* m, uint32_t director) {
  fn_frame f(m);
  guest_rec w{m, director};
  switch (w.get(kBehaviour)) {
    case 0:
      message(m, kWindow0, 21);
      w.set(kBehaviour, 1);
      break;
    case 1:
      if (!window0_open(m)) {
        stage_change_request(m, {kRequestHeld, kStage08, kRoom02, kExitX, kExitY, kExitZ,
                                 kExitFacing, kFadesOut2In10});
        w.set(kBehaviour, 2);
      }
      break;
    case 2:
      if (load_u8(m, kRequestByte) == kapu::kScrRequestWithFades) {
        store_u8(m, kRequestByte, kapu::kScrRequestWithFades + 1);
        func_80042314(m, kPl00Work);
        store_u16(m, kapu::kSoundCdVolume, kFullVolume);
        func_80031A4C(m, director);
      }
      break;
    default:
      break;
  }
  return 0;
}

// A flat marker under the followed work: freed with it, turned with its
// heading and scaled taller for a subtype other than 0.
uint32_t St08_marker_follow(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize + kapu::kVectorSize);
  guest_rec w{m, work};
  guest_rec t{m, w.get(kFollowed)};
  if (t.get(kapu::kObjFlags) == 0) {
    func_80031A4C(m, work);
    return 0;
  }
  if (w.get(kapu::kObjState) == 0) {
    marker_start(m, work);
    w.set(kapu::kObjState, 1);
  }
  pose(m, work, uint32_t(t.get(kapu::kObjHeading)), kScaleWide,
       t.get(kapu::kObjSubtype) != 0 ? kScaleTall : kScaleOne, kScaleWide, f.local(0));
  w.set(kPosX, uint32_t(t.get(kapu::kObjPosX)));
  w.set(kPosY, uint32_t(kGroundY));
  w.set(kPosZ, uint32_t(t.get(kapu::kObjPosZ)));
  return 0;
}

// The first game's fixed marker at (0, -1, 512); freed when the first
// game retries (it makes a new one).
uint32_t St08_marker_fixed(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize + kapu::kVectorSize);
  if (load_u8(m, kEventState + kEvStep.offset) == kRetryStep) {
    func_80031A4C(m, work);
    return 0;
  }
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) != 0) return 0;
  marker_start(m, work);
  pose(m, work, 0, kScaleOne, kScaleOne, kScaleOne, f.local(0));
  w.set(kPosX, 0);
  w.set(kPosY, uint32_t(kGroundY));
  w.set(kPosZ, uint32_t(kFixedZ));
  w.set(kapu::kObjState, 1);
  return 0;
}

// The still prop's start-up: shown, its model, turned by its quarter
// turns, its hit words clear.
uint32_t St08_post_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShown);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  kapu::matrix_set_identity(m, work + kMatrix);
  RotMatrixY(m, w.get(kQuarters) * 1024, work + kMatrix);
  w.set(kHitWord, 0);
  w.set(kHitMark, 0);
  w.set(kPropTable, kPropTableAddr);
  w.set(kColour, kGrey);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The still prop each frame: drawn, never kept as the talk target, its
// hit volume registered.
uint32_t St08_post_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80051B68(m, work, kDrawKind, 0, 0);
  if (load_u32(m, kapu::kPl0ExamineTarget) == work) store_u32(m, kapu::kPl0ExamineTarget, 0);
  guest_rec w{m, work};
  func_800341BC(m, work + kPos, kPropHitSize, 0, kPropHitKind, w.get(kapu::kObjSlotId),
                work + kHitWord.offset, kPropHitValue, 0, kPropHitLast);
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;
using stage_common::Obj_state3_dispatch;
using stage_common::Obj_state_dispatch;

namespace q5_st08 {
namespace {
// The still prop's class routine under the name this stage's tables give
// it.
constexpr auto Obj_state_main_hitclear = stage_common::Obj_state_dispatch_hitclear;
}  // namespace
}  // namespace q5_st08

PORT_GAME_FILE(st08_game2,
    PORT_FN(0x8010FE78, St08_marker_follow),
    PORT_FN(0x8010FFB0, St08_marker_fixed),
    PORT_LIB_FN(0x80110084, Obj_state3_dispatch, kMarkerSubtypes),
    PORT_FN(0x801100C0, St08_player_place),
    PORT_FN(0x80110150, St08_game2_wave_spawn),
    PORT_FN(0x80110314, St08_record_insert_low),
    PORT_FN(0x801103A8, St08_game2_prize_set),
    PORT_FN(0x80110434, St08_game2_check),
    PORT_FN(0x801104C8, St08_game2_start),
    PORT_FN(0x801105AC, St08_game2_run),
    PORT_FN(0x80110A54, St08_game2_leave),
    PORT_LIB_FN(0x80110BA0, Obj_state_dispatch, kDirectorStates),
    PORT_LIB_FN(0x80110BDC, Obj_state_main_hitclear, kPropStates),
    PORT_FN(0x80110C28, St08_post_init),
    PORT_FN(0x80110CC0, St08_post_idle))
