#include "src/q5_st0a/prelude.h"
#include "src/q5_st0a/st0a_arena.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st0a {
namespace {

// The arena's flag chain: 38 once the player has walked in, 1540 once the
// large foe is beaten, 16 once the arena has faded out; the two scenes.
constexpr uint32_t kFlagArenaEntered = 38;
constexpr uint32_t kFlagFightWon = 1540;
constexpr uint32_t kFlagArenaLeft = 16;
constexpr uint32_t kEventFightOpening = 20;
constexpr uint32_t kEventAfterFight = 21;
// Map part 1 (the arena's gate), on and alternate while the fight runs.
constexpr uint32_t kArenaGatePart = 1;

// The room routine's steps (its record's byte +4).
enum : uint32_t { kArenaStart = 0, kArenaWaitEntry = 1, kArenaWaitLeft = 2, kArenaExitWatch = 3 };

// The watch works' fields.
constexpr field<uint8_t> kWatchState = kapu::kObjState;
constexpr field<int32_t> kWatchCounter{28};
constexpr uint32_t kWatchRoutineIndex = 0;
constexpr uint32_t kWatchRun = 1;

// Where the watches trigger: the arena's mouth and the way back out.
constexpr int32_t kArenaMouthX = -2305;
constexpr int32_t kArenaExitX = -1999;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kArenaFade = 14;
constexpr uint32_t kExitFade = 10;
// The arena's fade-out toll: sound 161 every 5 frames for counts 0..45.
constexpr uint32_t kTollSound = 161;
constexpr int32_t kTollSpacing = 5;
constexpr int32_t kTollLast = 45;
// The exit watch's message and the stage it leads to.
constexpr uint32_t kExitWindow = 0;
constexpr uint32_t kExitMessage = 11;
constexpr uint32_t kExitStage = 7;
constexpr uint32_t kExitRoom = 5;
// The scripted player state the exit watch puts the player in.
constexpr uint32_t kPlayerScripted = 3;

enum : uint32_t { kArenaWatchArm, kArenaWatchMouth, kArenaWatchFight, kArenaWatchFade,
                  kArenaWatchToll, kArenaWatchLeave };
enum : uint32_t { kExitWatchWay, kExitWatchTake, kExitWatchText, kExitWatchRead,
                  kExitWatchFade, kExitWatchLeave };

// The prop model: set up once, its colour, its shadow (subtype 0 only).
constexpr uint32_t kPropSetUp = 1;
constexpr uint32_t kPropColour = 0x808080;
constexpr uint32_t kPropShadowSubtype = 0;
constexpr uint32_t kPropShadowSize = 320;
constexpr uint32_t kPropShadowScale = 512;
constexpr uint32_t kPropFlags = 6;
constexpr uint32_t kVectorBytes = 16;

int32_t player_x(module_instance* m) {
  return guest_rec{m, kapu::kPl00Work}.get(kapu::kObjPosX);
}

void cut_player_input(module_instance* m) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kapu::kActInputCut);
}

// A fresh event work running the watch of the class and subtype halfword;
// a full pool makes none.
void make_watch(module_instance* m, uint32_t class_subtype) {
  const uint32_t w = func_800316BC(m);
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjRoutine, kWatchRoutineIndex);
  r.set(kapu::kObjFlags, kWatchRun);
  r.set(kapu::kObjClassSubtype, class_subtype);
}

bool fades_done(module_instance* m) {
  return port::load_u16(m, kapu::kFadeRunning) == 0 &&
         port::load_u8(m, kapu::kSoundFadeRequest) == 0;
}

}  // namespace

// Failure: a full event-work pool makes no watch, and the steps go on all the
// same (no flag will then be set in this room).
uint32_t St0a_arena_events(module_instance* m, const arena_events& c, uint32_t room_work) {
  fn_frame f(m);
  guest_rec r{m, room_work};
  switch (r.get(kapu::kRoomHookStep)) {
    case kArenaStart:
      if (Sce_flag_test(m, kFlagArenaEntered) != 0) {
        r.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
        break;
      }
      func_8001DF10(m, c.arena_group);
      make_watch(m, c.arena_watch_class);
      r.set(kapu::kRoomHookStep, kArenaWaitEntry);
      break;
    case kArenaWaitEntry:
      if (Sce_flag_test(m, kFlagArenaEntered) == 0) break;
      func_8001DDE4(m, kEventFightOpening);
      func_8001E460(m, kArenaGatePart, 1, 1);
      r.set(kapu::kRoomHookStep, kArenaWaitLeft);
      break;
    case kArenaWaitLeft:
      if (Sce_flag_test(m, kFlagArenaLeft) == 0) break;
      func_8001DDE4(m, kEventAfterFight);
      func_8001E460(m, kArenaGatePart, 0, 0);
      r.set(kapu::kRoomHookStep, kArenaExitWatch);
      break;
    case kArenaExitWatch:
      make_watch(m, c.exit_watch_class);
      r.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
    default:
      break;
  }
  return 0;
}

// Failure: a player whose life is negative is not held; the watch frees
// itself without setting a flag.
uint32_t St0a_arena_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kWatchState)) {
    case kArenaWatchArm:
      w.set(kWatchState, kArenaWatchMouth);
      w.set(kWatchCounter, 0);
      break;
    case kArenaWatchMouth:
      if (player_x(m) > kArenaMouthX) break;
      if (func_80042208(m) == 0) {
        Close_EVE_WORK(m, work);
        break;
      }
      cut_player_input(m);
      func_8001D854(m, kMusicFadeSpeed);
      Sce_flag_on(m, kFlagArenaEntered);
      w.set(kWatchState, kArenaWatchFight);
      break;
    case kArenaWatchFight:
      if (Sce_flag_test(m, kFlagFightWon) == 0) break;
      cut_player_input(m);
      MojiTaskKill(m);
      w.set(kWatchState, kArenaWatchFade);
      break;
    case kArenaWatchFade:
      func_80017C30(m, kArenaFade);
      func_8001D854(m, kMusicFadeSpeed);
      w.set(kWatchState, kArenaWatchToll);
      [[fallthrough]];
    case kArenaWatchToll: {
      const int32_t count = w.get(kWatchCounter);
      if (count % kTollSpacing == 0) Sound_call(m, kTollSound, 0, 0);
      w.set(kWatchCounter, count + 1);
      if (count == kTollLast) w.set(kWatchState, kArenaWatchLeave);
      break;
    }
    case kArenaWatchLeave:
      if (!fades_done(m)) break;
      Sce_flag_on(m, kFlagArenaLeft);
      Close_EVE_WORK(m, work);
      break;
    default:
      break;
  }
  return 0;
}

// Watches for the arena's exit.
uint32_t St0a_exit_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kWatchState)) {
    case kExitWatchWay:
      if (player_x(m) < kArenaExitX) break;
      if (func_80042208(m) == 0) {
        Close_EVE_WORK(m, work);
        break;
      }
      cut_player_input(m);
      w.set(kWatchState, kExitWatchTake);
      break;
    case kExitWatchTake: {
      if (func_80042238(m, kapu::kPl00Work) == 0) break;
      guest_rec p{m, kapu::kPl00Work};
      p.set(kapu::kPl00Mode, kPlayerScripted);
      p.set(kapu::kPl00State, 0);
      w.set(kWatchState, kExitWatchText);
      break;
    }
    case kExitWatchText:
      MojiTaskExec2(m, kExitWindow, kExitMessage);
      w.set(kWatchState, kExitWatchRead);
      break;
    case kExitWatchRead:
      if ((port::load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0) break;
      func_80017C30(m, kExitFade);
      w.set(kWatchState, kExitWatchFade);
      break;
    case kExitWatchFade:
      if (port::load_u16(m, kapu::kFadeRunning) == 0) w.set(kWatchState, kExitWatchLeave);
      break;
    case kExitWatchLeave: {
      func_80042314(m, kapu::kPl00Work);
      stage_change_request(m, kapu::kScrRequestWithFades, kExitStage, kExitRoom);
      Close_EVE_WORK(m, work);
      break;
    }
    default:
      break;
  }
  return 0;
}

// The arena prop: a plain model placed by its matrix, with a shadow for subtype 0.
uint32_t St0a_prop_model(module_instance* m, const prop_model& c, uint32_t work) {
  fn_frame f(m, kVectorBytes);
  const uint32_t scale = f.local(0);
  for (uint32_t i = 0; i < kVectorBytes; i += 4) store_u32(m, scale + i, load_u32(m, c.scale + i));
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kPropFlags);
    func_8002F9EC(m, work, work + kapu::kObjSubtype.offset);
    w.set(kW80Colour, kPropColour);
    w.set(kapu::kObjState, kPropSetUp);
  }
  const uint32_t mat = work + kW80Matrix;
  kapu::matrix_set_identity(m, mat);
  ScaleMatrix(m, mat, scale);
  if (w.get(kapu::kObjSubtype) == kPropShadowSubtype)
    func_8002CA10(m, work + kW80Pos, kPropShadowSize, kPropShadowScale, 0);
  return 0;
}

namespace {

// The arena's spawn group; the watches are class 13, subtype 0 and 1.
constexpr arena_events kArena{0x80114EB8, 13, 269};
// The prop model's scale vector in the private data.
constexpr prop_model kProp{0x807E0014};

}  // namespace

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_arena,
    PORT_LIB_FN(0x8010058C, St0a_arena_events, kArena),
    PORT_FN(0x80114268, St0a_arena_watch),
    PORT_FN(0x801143F8, St0a_exit_watch),
    PORT_LIB_FN(0x80114580, St0a_prop_model, kProp))
