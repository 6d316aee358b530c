// The main gate ruins' events A and B and the boss event: their set-up,
// script runner with the skip rules and wrap-up phases.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_boss.h"
#include "src/q5_st1a/st1a_rooms.h"
#include "src/stage_common/gate_scene_kit.h"
#include "src/q5_st1a/st1a_scenes.h"

namespace q5_st1a {
namespace {

using namespace stage_common::gate_scene;

// Pools released (Obj_work_flag_change masks).
constexpr uint32_t kFreeAllButCommon = 350;  // keeps the player, common effects, event works
constexpr uint32_t kFreeScene = 342;         // as above, and the 16-work 268-byte pool
constexpr uint32_t kFreeAll = 382;           // every pool but the player's and the event works'
constexpr uint32_t kFree80 = 256;
constexpr uint32_t kFreeBossOpening = 0x7E;
constexpr uint32_t kFreeBossScene = 0x17E;

using kapu::kPl00Work;

// ---- event A ----
constexpr uint32_t kAMapPoint = 0x8012F708;
constexpr uint32_t kAFile = 188;
constexpr uint32_t kACameraPath = 0x8012EB4C;
constexpr uint32_t kAScript = 0x8012F580;
constexpr uint32_t kAFirstSpawn = 0x8012E958;
constexpr uint32_t kASceneAnim = 48;
constexpr uint32_t kACellDataAfterSkip = 0x31500;
constexpr uint32_t kARoomAfter = 1;
constexpr int16_t kAArrivalZ = 2048;
constexpr uint32_t kAEndFadeOut = 1;
constexpr uint32_t kANoFade = 255;
constexpr uint32_t kAEndSound = 45;

// ---- event B ----
constexpr uint32_t kBStartSound = 46;
constexpr uint32_t kBFirstRoom = 2;
constexpr uint32_t kBCameraPath = 0x8012F894;
constexpr uint32_t kBScript = 0x8012FE48;
constexpr uint32_t kBFirstSpawn = 0x8012F7A4;
constexpr uint32_t kBStageFile = 19;
constexpr uint32_t kBRoomAfter = 15;
constexpr uint32_t kBgRecordsUsed = 4;
constexpr uint32_t kPlayerAliveShown = 3;
constexpr uint32_t kScreenFadeIn = 0;

// The class-19 object of room 15.
constexpr uint32_t kClass19 = 19;
constexpr uint32_t kClass19Routine = 2;
constexpr int32_t kClass19Y = -193 * 65536;
constexpr int32_t kClass19Z = 2300 * 65536;
constexpr uint32_t kClass19ParamTop = 1;
constexpr field<uint8_t> kParamTopByte{kapu::kObjParam.offset + 3};  // the parameter word's top byte
constexpr uint32_t kKeepAcrossRooms = 0x20;

// ---- the boss event ----
constexpr uint32_t kBossOpeningPath = 0x8012FFB4;
constexpr uint32_t kBossScenePath = 0x80130010;
constexpr uint32_t kBossOpeningScript = 0x80130000;
constexpr uint32_t kBossSceneScript = 0x80130498;
constexpr uint32_t kBossSpawn = 0x8012FF64;
constexpr uint32_t kBossStream = 0x20010021;
constexpr uint32_t kBossRoom = 15;
constexpr uint32_t kBossRoomBefore = 2;
constexpr uint32_t kBossFile = 191;
constexpr uint32_t kBossEndSound = 47;
constexpr uint32_t kBossSlot = 31;
constexpr uint32_t kPointFrameBytes = 16;  // the cell point's vector
// The two gate cells of rooms 2 and 15 and their new data.
constexpr int16_t kGateCellX[2] = {-256, 256};
constexpr int16_t kGateCellZ = 2816;
constexpr uint32_t kGateCellData[2] = {0x40A00, 0x40B00};

bool fade_running(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

void set_cell_half(module_instance* m, uint32_t cell, uint32_t value) {
  port::store_u16(m, kapu::map_cell(cell) + kapu::kCellY.offset, value);
}

void cd_stop(module_instance* m) { func_8001D494(m, kCdStop, kCdStopDrop, 0); }

// The player back on its feet at the scripted placement's (0, -1, z).
void player_released_at(module_instance* m, int16_t z) {
  player_state(m, kPlayerScripted, kPlayerPlaced);
  player_place(m, {0, -1, z}, 2048, 0);
}

void follow_camera(module_instance* m) {
  func_8003697C(m);
  port::store_u8(m, kapu::kCameraModeByte, 1);
  func_80039820(m);
}

void end_phase(guest_rec& e) {
  e.set(kEvSubPhase, 0);
  e.set(kEvPhase, e.get(kEvPhase) + 1);
}

// The set-up's last step: +7, the sub-phase and the sub-step cleared, the
// script runner's phase 1.
void hand_to_script(guest_rec& e) {
  e.set(kEvSignal, 0);
  e.set(kEvSubPhaseStep, 0);
  e.set(kEvPhase, 1);
}

bool skip_honoured(uint32_t bits) {
  return (bits & (kSkipRequested | kSkipBlocked)) == kSkipRequested;
}

}  // namespace

// Event A's start: once the player can be held, the scene's works are
// freed, the map cell under the scene point is kept and the player is held;
// the scene file is read and the camera path, script, player placement and
// first cast set up before the run begins.
uint32_t St1a_eventA_start(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubPhase)) {
    case 0: {
      if (func_80042238(m, kPl00Work) == 0) break;
      Obj_work_flag_change(m, kFreeAllButCommon, kFreeOp);
      e.set(kEvSkip, kSkipBlocked);
      const uint32_t cell = func_80048C60(m, kAMapPoint);
      port::store_u16(m, kSavedCell, cell);
      port::store_u16(m, kSavedCellHalf, port::load_u16(m, kapu::map_cell(uint16_t(cell)) + kapu::kCellY.offset));
      player_state(m, kPlayerScripted, 0);
      e.set(kEvSubPhase, 1);
      break;
    }
    case 1:
      func_8001F580(m, kAFile, 1, 1);
      e.set(kEvSubPhase, 2);
      [[fallthrough]];
    case 2:
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kACameraPath);
      e.set(kapu::kEvTimer, 0);
      e.set(kapu::kEvScript, kAScript);
      player_state(m, kPlayerScripted, kPlayerPlaced);
      player_place(m, {0, -1, 0}, 2048, kASceneAnim);
      player_take_placement(m);
      func_8001EAE8(m, kAFirstSpawn);
      e.set(kEvPhaseWord, 1);
      scene_camera_and_timers(m);
      break;
    default:
      break;
  }
  return 0;
}

// Event A's run.
uint32_t St1a_eventA_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t sub = e.get(kEvSubPhase);
  if (sub == 3 && e.get(kapu::kEvCut0) == kCutEnd) {
    end_phase(e);
  } else if (sub == 0 || sub == 2) {
    run_step(m, ev);
  } else if (sub == 1 || sub == 3) {
    run_step(m, ev);
    // QUIRK: a request made while skipping is blocked waits in bit 0.
    if (skip_honoured(e.get(kEvSkip))) {
      func_80017C30(m, kScreenFadeSkip);
      e.set(kEvPhaseSub, 2);
    }
  }
  if (sub <= 3) func_8001EC0C(m);
  if (func_8001DE84(m) != 0) e.set(kEvSkip, e.get(kEvSkip) | kSkipRequested);
  func_8001F070(m);
  return 0;
}

// Event A's end: after the fade the scene's works are freed, the player is
// let go and shown at the arrival point with the camera following, a
// skipped scene puts back the kept map cell; then the room change with
// fades is requested and the event ends.
uint32_t St1a_eventA_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubPhase)) {
    case 0: {
      if (fade_running(m)) break;
      Obj_work_flag_change(m, kFreeScene, kFreeOp);
      player_released_at(m, kAArrivalZ);
      guest_rec{m, kPl00Work}.set(kapu::kPl00FaceCells, 0);
      player_flags_or(m, kapu::kObjFlagDrawn);
      player_take_placement(m);
      follow_camera(m);
      cd_stop(m);
      if (e.get(kEvSkip) & kSkipRequested) {
        const uint32_t cell = port::load_u16(m, kSavedCell);
        set_cell_half(m, cell, port::load_u16(m, kSavedCellHalf));
        func_8003AC9C(m, cell, kACellDataAfterSkip);
      }
      func_80042314(m, kPl00Work);
      e.set(kEvSubPhase, 1);
      break;
    }
    case 1:
      request_change(m, {kapu::kScrRequestWithFades, kARoomAfter, {0, -1, kAArrivalZ}, 2048,
                         kAEndFadeOut, kANoFade});
      Sound_call(m, kAEndSound, 0, 0);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// Event B's start: the player hidden and every work freed, the stage
// reloaded at the scene's first room with its camera path, script and
// first cast; once the player can be held the gimmicks are freed and the
// script takes over.
uint32_t St1a_eventB_start(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubPhase)) {
    case 0:
      Sound_call(m, kBStartSound, 1, 0);
      show(m, kPl00Work, false);
      Obj_work_flag_change(m, kFreeAll, kFreeOp);
      func_8001E6C0(m, 0, 0, 0);
      Stage_change_to_1A(m, kBFirstRoom);
      func_8001F1DC(m);
      store_u32(m, kapu::kEventCameraList, kBCameraPath);
      e.set(kapu::kEvTimer, 0);
      e.set(kapu::kEvScript, kBScript);
      func_8001EAE8(m, kBFirstSpawn);
      e.set(kEvSubPhase, 1);
      break;
    case 1:
      if (func_80042238(m, kPl00Work) != 0) {
        Obj_work_flag_change(m, kFree80, kFreeOp);
        e.set(kEvSubPhase, 2);
      }
      break;
    case 2:
      store_u32(m, kEventBSkip, 0);
      hand_to_script(e);
      break;
    default:
      break;
  }
  scene_camera_and_timers(m);
  return 0;
}

// Event B's run.
uint32_t St1a_eventB_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t sub = e.get(kEvSubPhase);
  if (sub == 0) {
    run_step(m, ev);
    const uint32_t skip = load_u32(m, kEventBSkip);
    if (skip_honoured(skip)) {
      store_u32(m, kEventBSkip, skip | kSkipTaken);
      func_80017C30(m, kScreenFadeSkip);
      end_phase(e);
    }
  } else if (sub == 1) {
    run_step(m, ev);
  } else if (sub == 2) {
    if (e.get(kapu::kEvCut0) == kCutEnd) {
      end_phase(e);
    } else {
      run_step(m, ev);
      if (skip_honoured(load_u32(m, kEventBSkip))) {
        func_80017C30(m, kScreenFadeSkip);
        end_phase(e);
      }
    }
  }
  if (sub <= 2) func_8001EC0C(m);
  if (func_8001DE84(m) != 0) store_u8(m, kEventBSkip, port::load_u8(m, kEventBSkip) | kSkipRequested);
  func_8001F070(m);
  return 0;
}

// Event B's end: after the fade the player is let go and shown; a skipped
// scene reloads the stage file first; then the camera follows, a fade-in
// when the skip word was touched, the immediate room change, the class-19
// work placed and the event ended.
uint32_t St1a_eventB_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const bool reload = (load_u32(m, kEventBSkip) & kSkipTaken) != 0;
  switch (e.get(kEvSubPhase)) {
    case 0:
      if (fade_running(m)) break;
      player_released_at(m, 0);
      for (uint32_t k = 0; k < kBgRecordsUsed; ++k)
        guest_rec{m, kapu::kBgModelRecs + kapu::kBgModelBytes * k}.set(kapu::kBgSwitches, 0);
      guest_rec{m, kPl00Work}.set(kapu::kPl00FaceCells, 0);
      player_take_placement(m);
      cd_stop(m);
      if (reload) {
        Obj_work_flag_change(m, kFreeAll, kFreeOp);
        Cd_read_comb(m, kBStageFile);
      }
      e.set(kEvSubPhase, 1);
      break;
    case 1:
      e.set(kEvSubPhase, reload ? 2 : 3);
      break;
    case 2:
      // QUIRK: the wait for the file has no time-out.
      if (Cd_read_sync2(m) == 0) e.set(kEvSubPhase, 3);
      break;
    case 3:
      player_flags_or(m, kPlayerAliveShown);
      if (!reload) Obj_work_flag_change(m, kFreeAll, kFreeOp);
      follow_camera(m);
      // QUIRK: any bit left in the skip word, even a request never
      // honoured, fades the picture in from black.
      if (load_u32(m, kEventBSkip) != 0) func_80017C30(m, kScreenFadeIn);
      request_change(m, {kapu::kScrRequestRoomChange, kBRoomAfter, {0, -1, 0}, 2048, 255, 255});
      St1a_class19_place(m);
      func_80042314(m, kPl00Work);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// 1 when no 1444-byte work is free, else 0.
uint32_t St1a_class19_place(module_instance* m) {
  fn_frame f(m);
  const uint32_t work = func_80031498(m);
  if (work == 0) return 1;
  guest_rec w{m, work};
  w.set(kapu::kObjRoutine, kClass19Routine);
  w.set(kapu::kObjFlags, 1);
  w.set(kapu::kObjClassSubtype, kClass19);
  w.set(kapu::kObjPos16X, 0);
  w.set(kapu::kObjPos16Y, kClass19Y);
  w.set(kapu::kObjPos16Z, kClass19Z);
  w.set(kParamTopByte, kClass19ParamTop);
  w.set(kapu::kObjHeading, 0);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kKeepAcrossRooms);
  return 0;
}

// An immediate room change within the stage, to the place given.
uint32_t St1a_room_switch(module_instance* m, uint32_t room, uint32_t x, uint32_t y, uint32_t z,
                          uint32_t facing) {
  fn_frame f(m);
  request_change(m, {kapu::kScrRequestRoomChange, room,
                     {int16_t(x), int16_t(y), int16_t(z)}, int16_t(facing), 255, 255});
  return 0;
}

// The boss event's beginning.
uint32_t St1a_boss_event_begin(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubPhase)) {
    case 0:
      guest_rec{m, kPl00Work}.set(kapu::kPlWeaponInUse, 0);
      show(m, kPl00Work, false);
      Obj_work_flag_change(m, kFreeBossOpening, kFreeOp);
      func_8001E6C0(m, 0, 0, 0);
      St1a_room_switch(m, kBossRoom, 0, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kBossOpeningPath);
      e.set(kapu::kEvTimer, 0);
      e.set(kapu::kEvScript, kBossOpeningScript);
      func_8001EAE8(m, kBossSpawn);
      e.set(kEvSubPhase, 1);
      break;
    case 1:
      if (func_80042238(m, kPl00Work) != 0) e.set(kEvSubPhase, 2);
      break;
    case 2:
      store_u32(m, kBossEventFlags, 0);
      func_8001D58C(m, kBossStream);
      hand_to_script(e);
      break;
    default:
      break;
  }
  scene_camera_and_timers(m);
  return 0;
}

// The boss event's run: once the stream plays, its camera path and script
// start; the script's steps run until the cut ends (then the end phase),
// and an honoured skip fades out, frees the boss scene and ends it early.
uint32_t St1a_boss_event_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const auto skip_to_end = [&] {
    func_80017C30(m, kScreenFadeSkip);
    Obj_work_flag_change(m, kFreeBossScene, kFreeOp);
    e.set(kEvSubPhase, 0);
    e.set(kEvPhase, 2);
  };
  switch (e.get(kEvSubPhase)) {
    case 0:
      func_8001EC0C(m);
      // QUIRK: the wait for the stream has no time-out.
      if (func_8001D878(m) != 0) {
        func_8001F1DC(m);
        store_u32(m, kapu::kEventCameraList, kBossScenePath);
        store_u32(m, kBossEventFlags, load_u32(m, kBossEventFlags) & ~kSkipBlocked);
        e.set(kapu::kEvScript, kBossSceneScript);
        e.set(kEvSubPhase, 1);
      }
      break;
    case 1:
      run_step(m, ev);
      if (skip_honoured(load_u32(m, kBossEventFlags))) {
        store_u32(m, kBossEventFlags, load_u32(m, kBossEventFlags) | kSkipTaken);
        skip_to_end();
      }
      func_8001EC0C(m);
      break;
    case 2:
      run_step(m, ev);
      func_8001EC0C(m);
      break;
    case 3:
      if (e.get(kapu::kEvCut0) == kCutEnd) {
        e.set(kEvSubPhase, 0);
        e.set(kEvPhase, 2);
      } else {
        run_step(m, ev);
        if (skip_honoured(load_u32(m, kBossEventFlags))) skip_to_end();
      }
      func_8001EC0C(m);
      break;
    default:
      break;
  }
  if (func_8001DE84(m) != 0) store_u32(m, kBossEventFlags, load_u32(m, kBossEventFlags) | kSkipRequested);
  func_8001F070(m);
  return 0;
}

// The boss event's end: the player let go and shown, the stage file
// reloaded after a skip; then the gate cells of both boss rooms changed,
// the room change to the boss room, the boss spawned into its cast slot
// and the event ended.
uint32_t St1a_boss_event_end(module_instance* m, uint32_t ev) {
  fn_frame f(m, kPointFrameBytes);
  guest_rec e{m, ev};
  const bool skipped = (load_u32(m, kBossEventFlags) & kSkipTaken) != 0;
  switch (e.get(kEvSubPhase)) {
    case 0:
      if (fade_running(m)) break;
      player_released_at(m, 0);
      guest_rec{m, kPl00Work}.set(kapu::kPl00FaceCells, 0);
      player_flags_or(m, kPlayerAliveShown);
      player_take_placement(m);
      cd_stop(m);
      if (skipped) Cd_read_comb(m, kBossFile);
      e.set(kEvSubPhase, 1);
      break;
    case 1:
      e.set(kEvSubPhase, skipped ? 2 : 3);
      break;
    case 2:
      if (Cd_read_sync2(m) == 0) e.set(kEvSubPhase, 3);
      break;
    case 3: {
      if (!skipped) Obj_work_flag_change(m, kFreeBossScene, kFreeOp);
      follow_camera(m);
      if (load_u32(m, kBossEventFlags) != 0) func_80017C30(m, kScreenFadeIn);
      const uint32_t point = f.local(0);
      for (uint32_t i = 0; i < 2; ++i) {
        port::store_u16(m, point, uint32_t(kGateCellX[i]));
        port::store_u16(m, point + 2, 0);
        port::store_u16(m, point + 4, uint32_t(kGateCellZ));
        for (uint32_t room : {kBossRoomBefore, kBossRoom})
          func_8003AC9C(m, func_80048D08(m, room, point), kGateCellData[i]);
      }
      request_change(m, {kapu::kScrRequestRoomChange, kBossRoom, {0, -1, 0}, 2048, 255, 255});
      e.set(field<uint32_t>{kapu::kEvCast + 4 * kBossSlot}, st1a_boss::St1a_boss_spawn(m));
      Sound_call(m, kBossEndSound, 1, 0);
      func_80042314(m, kPl00Work);
      e.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_events,
    PORT_FN(0x80100DFC, St1a_eventA_start),
    PORT_FN(0x80100FC4, St1a_eventA_run),
    PORT_FN(0x801010E8, St1a_eventA_end),
    PORT_FN(0x80103448, St1a_eventB_start),
    PORT_FN(0x8010358C, St1a_eventB_run),
    PORT_FN(0x801036F4, St1a_eventB_end),
    PORT_FN(0x80103B34, St1a_room_switch),
    PORT_FN(0x80104BAC, St1a_boss_event_begin),
    PORT_FN(0x80104CE8, St1a_boss_event_run),
    PORT_FN(0x80104EC8, St1a_boss_event_end),
    PORT_FN(0x8011BC80, St1a_class19_place))
