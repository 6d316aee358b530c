#include "src/q5_st1d/prelude.h"
#include "src/q5_st1d/st1d_eve_works.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"

namespace q5_st1d {
namespace {

using kapu::kObjState;

constexpr field<uint8_t> kStep{9};
constexpr uint32_t kDone = 1;

// The stage's tables by room: the warning's z limits (i16), the rooms'
// flags of the warning and the tally, the tally's three flags, the rooms'
// flags of the music fade.
constexpr uint32_t kWarnLimits = 0x80115598;
constexpr uint32_t kRoomFlags = 0x801155A0;
constexpr uint32_t kTallyFlags = 0x801155AC;
constexpr uint32_t kTallyCount = 3;
constexpr uint32_t kMusicFlags = 0x801155B8;

constexpr uint32_t kFlagWarned = 100;
constexpr uint32_t kFlagAllCleared = 43;
constexpr uint32_t kWindow0 = 0, kWindow4 = 4;
constexpr uint32_t kMessageWarn = 1, kMessageCleared = 3, kMessageTally = 3;
constexpr uint32_t kFadeMusicDown = 16;

int32_t room(module_instance* m) { return load_s8(m, kapu::kRoomByte); }

uint32_t room_word(module_instance* m, uint32_t table) {
  return load_u32(m, table + 4 * uint32_t(room(m)));
}

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

bool window_open(module_instance* m, uint32_t n) {
  return (load_u32(m, kapu::kMojiMask) & (kapu::kMaskWindow0Open >> n)) != 0;
}

}  // namespace

// Subtype 0: message 1 when the player first passes below the room's z
// limit (flag 100 remembers it), message 3 once the room's flag is set.
uint32_t St1d_eve_warn(module_instance* m, uint32_t eve) {
  fn_frame f(m);
  guest_rec w{m, eve};
  switch (w.get(kStep)) {
    case 0:
      if (!flag(m, kFlagWarned)) w.set(kStep, 1);
      else if (flag(m, room_word(m, kRoomFlags))) w.set(kObjState, kDone);
      else w.set(kStep, 3);
      break;
    case 1: {
      const int16_t limit = int16_t(port::load_u16(m, kWarnLimits + 2 * uint32_t(room(m))));
      if (int16_t(port::load_u16(m, kapu::kPl0PosZ)) >= limit) break;
      MojiTaskExec2(m, kWindow4, kMessageWarn);
      Sce_flag_on(m, kFlagWarned);
      w.set(kStep, 2);
      break;
    }
    case 2:
      if (!window_open(m, kWindow4)) w.set(kStep, 3);
      break;
    case 3:
      if (flag(m, room_word(m, kRoomFlags))) w.set(kStep, 4);
      break;
    case 4:
      if (window_open(m, kWindow4)) break;
      MojiTaskExec2(m, kWindow4, kMessageCleared);
      w.set(kStep, 5);
      break;
    case 5:
      if (!window_open(m, kWindow4)) w.set(kObjState, kDone);
      break;
  }
  return 0;
}

// Subtype 1: once the room's flag is set and window 0 is free, message 3
// plus the number of the three rooms cleared; all three also set flag 43
// and count the stage byte up. A room already cleared ends at once.
uint32_t St1d_eve_tally(module_instance* m, uint32_t eve) {
  fn_frame f(m);
  guest_rec w{m, eve};
  switch (w.get(kStep)) {
    case 0:
      if (flag(m, room_word(m, kRoomFlags))) w.set(kObjState, kDone);
      else w.set(kStep, 1);
      break;
    case 1:
      if (flag(m, room_word(m, kRoomFlags))) w.set(kStep, 2);
      break;
    case 2:
      if (!window_open(m, kWindow0)) w.set(kStep, 3);
      break;
    case 3: {
      uint32_t n = 0;
      for (uint32_t i = 0; i < kTallyCount; ++i)
        if (flag(m, load_u32(m, kTallyFlags + 4 * i))) ++n;
      MojiTaskExec2(m, kWindow4, kMessageTally + n);
      if (n == kTallyCount) {
        Sce_flag_on(m, kFlagAllCleared);
        func_8001D974(m);
      }
      w.set(kStep, 4);
      break;
    }
    case 4:
      if (!window_open(m, kWindow4)) w.set(kObjState, kDone);
      break;
  }
  return 0;
}

// Subtype 2: once the room's flag is set, fades the music down and ends
// when no volume fade is pending any more.
uint32_t St1d_eve_music(module_instance* m, uint32_t eve) {
  fn_frame f(m);
  guest_rec w{m, eve};
  switch (w.get(kStep)) {
    case 0:
      if (!flag(m, room_word(m, kMusicFlags))) break;
      func_8001D854(m, kFadeMusicDown);
      w.set(kStep, 1);
      break;
    case 1:
      if (port::load_u8(m, kapu::kSoundFadeRequest) == 0) w.set(kObjState, kDone);
      break;
  }
  return 0;
}

}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_eve_works,
    PORT_FN(0x80112BB0, St1d_eve_warn),
    PORT_FN(0x80112D3C, St1d_eve_tally),
    PORT_FN(0x80112ED0, St1d_eve_music))
