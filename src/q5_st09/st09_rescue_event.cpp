#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_rescue_event.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st09 {
namespace {

using kapu::kPl00Work;

// Flags: the tiles' lock, the rescue over, asked for, the character leaving.
constexpr uint32_t kFlagTileLock = 1968;
constexpr uint32_t kFlagRescueOver = 12;
constexpr uint32_t kFlagRescueAsked = 1548;
constexpr uint32_t kFlagLeaving = 1549;
constexpr uint32_t kLockEvent = 0;
constexpr uint32_t kRescueEvent = 23;
constexpr uint32_t kRoomStepSpawned = 1;

// The event record's own bytes: the event's step (+4), the scene step (+6).
constexpr field<uint8_t> kEvOwnStep{4};
constexpr field<uint8_t> kEvSceneStep{6};
constexpr uint32_t kSceneHold = 0, kSceneWait = 1, kSceneWatch = 2, kSceneEnd = 3;
constexpr int32_t kWaitFrames = 30;
constexpr int32_t kWatchFrames = 36;
constexpr uint32_t kWatchTurn = 32;

// The held player's scene place: position, angles, animation request.
constexpr int32_t kPlaceX = 22626, kPlaceY = -577, kPlaceZ = 7563;
constexpr uint32_t kFacingStart = 3540;
constexpr uint32_t kFacingSkipped = 2401;
constexpr uint32_t kPlaceAngles = 1088;
constexpr uint32_t kHeldByScene = 0x0103;  // mode 3, state 1
constexpr uint32_t kPlSceneMoved = 0x10;    // of +189
constexpr uint32_t kAnimStanding = 48;
constexpr uint32_t kAnimWatching = 13;
constexpr uint32_t kCameraFollow = 1;

// Every pool but the player works: frozen (bits 0 and 1 of +6 toggled),
// then running again (both set).
constexpr uint32_t kAllButPlayers = 1022;
constexpr uint32_t kToggleRunAndShow = 5;
constexpr uint32_t kSetRunAndShow = 10;
constexpr uint8_t kRunAndShow = 0x03;
constexpr field<uint8_t> kWorkRunFlags{6};
constexpr uint32_t kOutlivesRoom = 0x20;  // of +6

// The script step record: +0 255 = no routine, +4 the routine.
constexpr field<uint8_t> kStepHasRoutine{0};
constexpr field<uint32_t> kStepRoutine{4};
constexpr uint32_t kNoRoutine = 0xFF;

// The spawn record's cast index.
constexpr field<uint8_t> kSpawnCast{0};

// The skip's CD request: command 2 (0, 1, 0).
constexpr uint32_t kCdArgA = 0, kCdArgB = 1, kCdArgC = 0;

constexpr uint32_t kGroupState = 2;
constexpr uint32_t kKindDroppedBit = 0x40;

uint32_t slot_bit(uint32_t slot) { return 0x80000000u >> (slot & 31); }

void keep_running(module_instance* m, uint32_t work) {
  guest_rec n{m, work};
  n.set(kapu::kObjFlags, n.get(kapu::kObjFlags) | kRunAndShow);
  n.set(kWorkRunFlags, n.get(kWorkRunFlags) | kRunAndShow);
}

// The held player at the scene's place with the given heading, standing.
void place_player(module_instance* m, uint32_t facing) {
  guest_rec pl{m, kPl00Work};
  pl.set(kapu::kVecX.within(kapu::kPlPos16), uint32_t(kPlaceX) << 16);
  pl.set(kapu::kVecY.within(kapu::kPlPos16), uint32_t(kPlaceY) << 16);
  pl.set(kapu::kVecZ.within(kapu::kPlPos16), uint32_t(kPlaceZ) << 16);
  func_80030150(m, kPl00Work + kapu::kPlPos16, kPl00Work + kapu::kPlPos);
  pl.set(kapu::kSvX.within(kPlaceAngles), 0);
  pl.set(kapu::kSvY.within(kPlaceAngles), facing);
  pl.set(kapu::kSvZ.within(kPlaceAngles), 0);
  pl.set(kapu::kPl00HoldAnim, kAnimStanding);
}

// The end test of the scene: once the character is gone the player is
// released, the event ends and everything runs again.
void end_when_gone(module_instance* m, guest_rec e, uint32_t character) {
  if (Sce_flag_test(m, kFlagRescueOver) == 0) return;
  func_80042314(m, kPl00Work);
  e.set(kapu::kEvActive, 0);
  guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCameraFollow);
  Obj_work_flag_change(m, kAllButPlayers, kSetRunAndShow);
  keep_running(m, character);
}

}  // namespace

// The rescue room's routine: while the tiles' lock is set it asks for
// event 0; on its first frame it puts the character into the group unless
// the rescue is over; once the character asked for rescue, event 23.
uint32_t St09_rescue_room_hook(module_instance* m, const rescue_event_tables& c, uint32_t room_work) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagTileLock)) {
    func_8001DDE4(m, kLockEvent);
    return 0;
  }
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case 0:
      if (Sce_flag_test(m, kFlagRescueOver)) {
        w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      } else {
        St09_rescue_group_spawn(m, c, 0);
        w.set(kapu::kRoomHookStep, kRoomStepSpawned);
      }
      break;
    case kRoomStepSpawned:
      if (Sce_flag_test(m, kFlagRescueAsked)) {
        func_8001DDE4(m, kRescueEvent);
        guest_rec{m, kapu::kEventState}.set(kEvOwnStep, 0);
        w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Empties the group; unless asked only for that, spawns the character into
// the event cast and makes it the group's member in its cast slot, a work
// that does not outlive the room.
uint32_t St09_rescue_group_spawn(module_instance* m, const rescue_event_tables& c,
                                 uint32_t clear_only) {
  fn_frame f(m);
  store_u32(m, c.group.mask, 0);
  if (clear_only != 0) return 0;
  const uint32_t cast = guest_rec{m, c.spawn}.get(kSpawnCast);
  // MENDED: the console took the cast entry whatever the spawn gave, so a
  // full pool left it to write through an empty or stale entry; a failed
  // spawn leaves the group empty here
  // (RescueEventTest.AFullPoolLeavesTheGroupEmpty).
  if (func_8001EAE8(m, c.spawn) == 0) return 0;
  const uint32_t work = load_u32(m, kapu::kEventState + kapu::kEvCast + 4 * cast);
  store_u32(m, c.group.slots + 4 * cast, work);
  guest_rec n{m, work};
  n.set(kWorkRunFlags, n.get(kWorkRunFlags) & ~kOutlivesRoom);
  store_u32(m, c.group.mask, load_u32(m, c.group.mask) | slot_bit(cast));
  return 0;
}

// Event 23: holds the player at the scene's place and freezes every other
// object but the character; 30 frames later the character talks; while it
// leaves the player turns to watch it for 35 frames; once it is gone the
// event ends. The script's step routine runs in the middle steps, and START
// (on a seen event) skips to the end with the character sent away.
uint32_t St09_rescue_scene(module_instance* m, const rescue_event_tables& c, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  guest_rec pl{m, kPl00Work};
  const uint32_t character = load_u32(m, c.group.slots);
  switch (e.get(kEvSceneStep)) {
    case kSceneHold:
      if (func_80042238(m, kPl00Work) == 0) return 0;
      func_8001F1DC(m);
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, c.camera_path);
      e.set(kapu::kEvScript, c.script);
      pl.set(kapu::kPl00ModeState, kHeldByScene);
      place_player(m, kFacingStart);
      pl.set(kapu::kPl00ActionFlags, pl.get(kapu::kPl00ActionFlags) | kPlSceneMoved);
      e.set(kapu::kEvTimer, uint32_t(kWaitFrames));
      e.set(kEvSceneStep, kSceneWait);
      Obj_work_flag_change(m, kAllButPlayers, kToggleRunAndShow);
      keep_running(m, character);
      break;
    case kSceneWait: {
      const int32_t t = e.get(kapu::kEvTimer) - 1;
      e.set(kapu::kEvTimer, uint32_t(t));
      if (t == 0) {
        e.set(kEvSceneStep, kSceneWatch);
        e.set(kapu::kEvTimer, uint32_t(kWatchFrames));
        guest_rec n{m, character};
        n.set(kObjSubStateStep, 0);
        n.set(kObjBehaviour, 1);  // the character's talk
      }
      break;
    }
    case kSceneWatch:
      if (Sce_flag_test(m, kFlagLeaving)) {
        const int32_t t = e.get(kapu::kEvTimer);
        if (t == kWatchFrames) pl.set(kapu::kPl00HoldAnim, kAnimWatching);
        if (t >= 2) {
          e.set(kapu::kEvTimer, uint32_t(t - 1));
          const uint32_t facing = uint32_t(pl.get(kapu::kPlCarryHeading));
          const uint32_t d = func_80031BEC(m, kPl00Work + kapu::kPl00Pos, character + kapu::kObjPos,
                                           facing, kWatchTurn);
          pl.set(kapu::kPlCarryHeading, (facing + d) & port::kAngleMask);
        } else {
          e.set(kapu::kEvTimer, 0);
          pl.set(kapu::kPl00HoldAnim, kAnimStanding);
          e.set(kEvSceneStep, kSceneEnd);
        }
      }
      end_when_gone(m, e, character);
      break;
    case kSceneEnd:
      end_when_gone(m, e, character);
      break;
    default:
      break;
  }

  const uint32_t step = e.get(kEvSceneStep);
  if (step != kSceneWait && step != kSceneWatch) return 0;
  guest_rec rec{m, e.get(kapu::kEvScript)};
  if (rec.get(kStepHasRoutine) != kNoRoutine) {
    call_address(m, rec.get(kStepRoutine), event);
    const uint32_t now = e.get(kEvSceneStep);
    if (now == kSceneHold || now > kSceneWatch) return 0;
  }
  if (func_8001DE84(m) != 0) {
    Obj_group_slots_call_all(m, c.group);
    MojiTaskKill(m);
    func_80063BA8(m);
    func_8001D494(m, kCdArgA, kCdArgB, kCdArgC);
    func_8001B314(m);
    e.set(kEvSceneStep, kSceneEnd);
    Sce_flag_on(m, kFlagRescueOver);
    place_player(m, kFacingSkipped);
  }
  return 0;
}

// Wakes one group member: a 960-byte work gets state 2 and one run of its
// class routine; the slot's bit is cleared in any case. QUIRK: bit 0x40 of
// the kind is dropped, so a 268-byte member would also be sent through the
// 960-byte class table.
uint32_t St09_group_slot_call(module_instance* m, const group_slots& c, uint32_t slot) {
  fn_frame f(m);
  const uint32_t bit = slot_bit(slot);
  if ((load_u32(m, c.mask) & bit) == 0) return 0;
  const uint32_t work = load_u32(m, c.slots + 4 * slot);
  guest_rec w{m, work};
  if ((func_8002FE74(m, w.get(kapu::kObjSlotId)) & ~kKindDroppedBit) == kapu::kKindWork960) {
    w.set(kapu::kObjState, kGroupState);
    const uint32_t classes = load_u32(m, kapu::kStageClassTable960);
    const uint32_t routines = load_u32(m, classes + 4 * w.get(kapu::kObjClass));
    call_address(m, load_u32(m, routines + 4 * w.get(kapu::kObjRoutine)), work);
  }
  store_u32(m, c.mask, load_u32(m, c.mask) & ~bit);
  return 0;
}

namespace {

// The rescue episode: the group, the character's spawn record, the scene's
// first script step and its camera path.
constexpr rescue_event_tables kRescue{kGroupSlots, 0x8011DD68, 0x8011DD7C, 0x8011DD8C};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_rescue_event,
    PORT_LIB_FN(0x80100670, St09_rescue_room_hook, kRescue),
    PORT_LIB_FN(0x80100788, St09_rescue_scene, kRescue),
    PORT_LIB_FN(0x80100B20, St09_rescue_group_spawn, kRescue),
    PORT_LIB_FN(0x80100D14, St09_group_slot_call, kGroupSlots))
