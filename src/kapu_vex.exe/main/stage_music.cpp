// Stage music: the per-stage music hooks and lists that choose each room's
// music, the fade before a stage change, the hooks that adjust the lists to
// the story, and the per-frame event runner of field play.
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Per-stage tables (executable data).
constexpr uint32_t kStageMusicLists = 0x80082320;  // i16 music id per room, -1 none
constexpr uint32_t kStageEventChecks = 0x80088FA8;
constexpr uint32_t kEventRoutines = 0x80089024;

constexpr int32_t kNoMusic = -1;
constexpr uint32_t kMusicFadeOut = 16;
constexpr uint32_t kHookCurrent = 0;
constexpr uint32_t kHookRequested = 1;
constexpr uint32_t kNoEvent = 255;
constexpr uint32_t kFlagEventSeen = 896;  // + event number

constexpr uint32_t kPhaseByte = kGameStatus + kStatusNextPhase.offset;

void set_music_change(module_instance* m) {
  store_u32(m, kSoundFlags, load_u32(m, kSoundFlags) | kSoundFlagMusicChange);
}

void call_music_hook(module_instance* m, uint32_t stage, uint32_t arg) {
  uint32_t h = load_u32(m, kStageMusicHooks + 4 * stage);
  if (h != 0) call_address(m, h, arg);
}

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

void write_music(module_instance* m, uint32_t first, uint32_t count, int32_t id) {
  for (uint32_t i = 0; i < count; ++i) store_u16(m, first + 2 * i, uint32_t(id));
}

// Music list entries the patches write, and their values.
constexpr uint32_t kPatch1Entries = 0x80082220;
constexpr uint32_t kPatch2Entry = 0x8008222C;
constexpr uint32_t kPatch3Entry = 0x80082274;
constexpr uint32_t kPatch4Entry = 0x80082278;
constexpr uint32_t kPatch5Entries = 0x8008229C;
constexpr uint32_t kPatch6Entries = 0x800822A8;
constexpr uint32_t kPatch7Entry = 0x800822D6;
constexpr uint32_t kPatch8Entries = 0x800822F2;
constexpr uint32_t kPatch9Entry = 0x80082218;
constexpr uint32_t kPatch10List = 0x80082314;
constexpr int32_t kMusicQuiet = 264;

}  // namespace

// Marks the music as changing and lets the current stage's music hook
// adjust its list.
uint32_t Stage_music_prepare(module_instance* m) {
  fn_frame f(m);
  set_music_change(m);
  call_music_hook(m, game_status(m).get(kStatusStage), kHookCurrent);
  return 0;
}

// Starts the current room's music from the stage's list (after the stage's
// music hook), or stops the music when the room has none.
uint32_t Stage_music_play(module_instance* m) {
  fn_frame f(m);
  guest_rec status = game_status(m);
  uint32_t stage = status.get(kStatusStage);
  call_music_hook(m, stage, kHookCurrent);
  uint32_t list = load_u32(m, kStageMusicLists + 4 * stage);
  int32_t id = list == 0 ? kNoMusic : load_s16(m, list + 2 * status.get(kStatusRoom));
  if (id == kNoMusic) {
    func_8001B33C(m);
  } else {
    Sound_call(m, uint32_t(id), 0, 0);
  }
  store_u32(m, kSoundFlags, load_u32(m, kSoundFlags) & ~kSoundFlagMusicChange);
  return 0;
}

// Before a stage change: fades the music out when the requested room's
// music differs from the current room's.
uint32_t func_80019C20(module_instance* m) {
  fn_frame f(m);
  guest_rec status = game_status(m);
  guest_rec req = stage_change_req(m);
  uint32_t stage = req.get(kReqStage);
  call_music_hook(m, stage, kHookRequested);
  uint32_t list = load_u32(m, kStageMusicLists + 4 * stage);
  if (list != 0) {
    int32_t next = load_s16(m, list + 2 * req.get(kReqRoom));
    if (next != kNoMusic) {
      uint32_t cur_list = load_u32(m, kStageMusicLists + 4 * status.get(kStatusStage));
      int32_t cur = cur_list == 0 ? kNoMusic : load_s16(m, cur_list + 2 * status.get(kStatusRoom));
      if (next == cur) return 0;
    }
  }
  if (load_u8(m, kSoundFadeRequest) == 0) store_u8(m, kSoundFadeRequest, kMusicFadeOut);
  set_music_change(m);
  return 0;
}

// Per field frame: lets the stage's event check start an event (unless a
// stage change is pending), runs the running event's routine, and marks an
// event that ends here as seen.
uint32_t Event_frame_run(module_instance* m) {
  fn_frame f(m);
  if (load_u8(m, kEventActive) == 0) {
    if (stage_change_req(m).get(kReqState) != 0) return 0;
    call_address(m, load_u32(m, kStageEventChecks + 4 * game_status(m).get(kStatusStage)));
    if (load_u8(m, kEventActive) == 0) return 0;
  }
  uint32_t n = load_u8(m, kEventNumber);
  if (n == kNoEvent) return 0;
  call_address(m, load_u32(m, kEventRoutines + 4 * n), kEventState);
  if (load_u8(m, kEventActive) == 0) Sce_flag_on(m, kFlagEventSeen + load_u8(m, kEventNumber));
  return 0;
}

// Requests a music fade of kind n unless one is already requested.
uint32_t func_8001D854(module_instance* m, uint32_t n) {
  fn_frame f(m);
  if (load_u8(m, kSoundFadeRequest) == 0) store_u8(m, kSoundFadeRequest, n);
  return 0;
}

// Advances the room phase that the next room entry takes.
uint32_t func_8001D974(module_instance* m) {
  fn_frame f(m);
  store_u8(m, kPhaseByte, load_u8(m, kPhaseByte) + 1);
  return 0;
}

// Selects reverb setting n, applied by the next sound update.
uint32_t Sound_reverb_select(module_instance* m, uint32_t n) {
  fn_frame f(m);
  store_u32(m, kSoundReverbSetting, kSoundReverbTable + 4 * n);
  return 0;
}

// Music list hooks: each writes the music of some rooms by the story's
// flags or the room phase.
uint32_t Music_list_patch1(module_instance* m) {
  fn_frame f(m);
  write_music(m, kPatch1Entries, 6, flag(m, 6) && !flag(m, 44) ? 2 : 7);
  return 0;
}

// One room's music: tune 57 while either of two story stretches runs (flag
// 516 without 518, or 530 without 531), else tune 7.
uint32_t Music_list_patch2(module_instance* m) {
  fn_frame f(m);
  bool alt = (flag(m, 516) && !flag(m, 518)) || (flag(m, 530) && !flag(m, 531));
  write_music(m, kPatch2Entry, 1, alt ? 57 : 7);
  return 0;
}

uint32_t Music_list_patch3(module_instance* m) {
  fn_frame f(m);
  write_music(m, kPatch3Entry, 1, load_u8(m, kPhaseByte) == 1 ? 41 : kMusicQuiet);
  return 0;
}

// One room's music: tune 22 in room phases 1 to 3 until flag 48, else quiet.
uint32_t Music_list_patch4(module_instance* m) {
  fn_frame f(m);
  uint32_t p = load_u8(m, kPhaseByte);
  write_music(m, kPatch4Entry, 1, p >= 1 && p <= 3 && !flag(m, 48) ? 22 : kMusicQuiet);
  return 0;
}

uint32_t Music_list_patch5(module_instance* m) {
  fn_frame f(m);
  write_music(m, kPatch5Entries, 6, load_u8(m, kPhaseByte) == 1 ? 23 : kMusicQuiet);
  return 0;
}

uint32_t Music_list_patch6(module_instance* m) {
  fn_frame f(m);
  write_music(m, kPatch6Entries, 5, load_u8(m, kPhaseByte) == 1 ? 23 : kMusicQuiet);
  return 0;
}

uint32_t Music_list_patch7(module_instance* m) {
  fn_frame f(m);
  write_music(m, kPatch7Entry, 1, flag(m, 481) ? 37 : 48);
  return 0;
}

uint32_t Music_list_patch8(module_instance* m) {
  fn_frame f(m);
  write_music(m, kPatch8Entries, 2, flag(m, 53) ? 45 : kNoMusic);
  return 0;
}

uint32_t Music_list_patch9(module_instance* m) {
  fn_frame f(m);
  write_music(m, kPatch9Entry, 1, flag(m, 481) ? 37 : 48);
  return 0;
}

// The requested (non-zero argument) or current room r gets 58 + r mod 3,
// or no music once that room's flag is set.
uint32_t Music_list_patch10(module_instance* m, uint32_t requested) {
  fn_frame f(m);
  static constexpr uint32_t kRoomFlags[] = {1558, 1559, 104};
  int32_t r = requested != 0 ? stage_change_req(m).get(kReqRoom) : game_status(m).get(kStatusRoom);
  int32_t k = port::rem_s(r, 3);
  if (k < 0) return 0;
  write_music(m, kPatch10List + 2 * uint32_t(r), 1, flag(m, kRoomFlags[k]) ? kNoMusic : 58 + k);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(stage_music,
    PORT_FN(0x800198C0, Music_list_patch1),
    PORT_FN(0x80019918, Music_list_patch2),
    PORT_FN(0x8001997C, Music_list_patch3),
    PORT_FN(0x800199A4, Music_list_patch4),
    PORT_FN(0x800199F8, Music_list_patch5),
    PORT_FN(0x80019A34, Music_list_patch6),
    PORT_FN(0x80019A70, Music_list_patch7),
    PORT_FN(0x80019AA4, Music_list_patch8),
    PORT_FN(0x80019AE0, Music_list_patch9),
    PORT_FN(0x80019B14, Music_list_patch10),
    PORT_FN(0x80019C20, func_80019C20),
    PORT_FN(0x80019D18, Stage_music_play),
    PORT_FN(0x80019F94, Sound_reverb_select),
    PORT_FN(0x80019FB4, Stage_music_prepare),
    PORT_FN(0x8001D854, func_8001D854),
    PORT_FN(0x8001D974, func_8001D974),
    PORT_FN(0x8001D990, Event_frame_run))
