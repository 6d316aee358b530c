// The actor event: its state routine holds the player, plays a script with
// its camera path, shows a line and starts three event actors (12-byte
// records, each with its own routine and step): one poses and turns the
// player, two drive the figures in group slots 3 and 4. They hand over to
// each other through scenario flags 1543 to 1545; flag 1540 ends the event
// with a fade, the remaining group actors woken and a change to room 01.
#include <initializer_list>

#include "src/q5_st06/st06_scene.h"
#include "src/q5_st06/st06_spawn_groups.h"

namespace q5_st06 {

uint32_t St06_event_actors_clear(module_instance* m);
uint32_t St06_event_actor_start(module_instance* m, uint32_t i, uint32_t j);

namespace {

// The event actors: eight 12-byte records, and the byte after them.
constexpr uint32_t kActors = 0x8012B990;
constexpr uint32_t kActorBytes = 12;
constexpr uint32_t kActorCount = 8;
constexpr uint32_t kActorsEnd = 0x8012B9F0;
constexpr field<uint8_t> kActorFlags{0};
constexpr field<uint8_t> kActorIndex{1};
constexpr field<uint8_t> kActorStep{2};
constexpr field<uint8_t> kActorStep2{3};
constexpr field<uint32_t> kActorRoutine{4};
constexpr field<int16_t> kActorTimer{8};
constexpr uint8_t kActive = 1;

constexpr uint32_t kStateRoutines = 0x801228A8;  // by the event's +4
constexpr uint32_t kActorRoutines = 0x80123188;  // by routine number
constexpr uint32_t kCameraPath = 0x80123140;
constexpr uint32_t kScript = 0x80123130;

constexpr uint32_t kFlagEnd = 1540;
constexpr uint32_t kFlagTurn = 1543;
constexpr uint32_t kFlagNext = 1544;
constexpr uint32_t kFlagTurned = 1545;
constexpr uint32_t kFadeOut = 10;

// The room 01 change: target (0, 0, 0) facing 0; request 2, stage 6, room
// 1; arrival fade 2, no departure fade.
constexpr uint32_t kRequestWord = 0x01060002;
constexpr uint16_t kRequestFades = 0xFF02;

constexpr uint32_t kSlot3Word = kGroupSlots + 4 * 3;
constexpr uint32_t kSlot4Word = kGroupSlots + 4 * 4;
constexpr field<int16_t> kFigureSubState{10};
constexpr field<uint8_t> kFigureAction{9};

guest_rec actor(module_instance* m, uint32_t i) { return guest_rec{m, kActors + kActorBytes * i}; }

// Counts the record's timer down; true on the call that reaches 0.
bool count_down(guest_rec r) {
  const int16_t t = int16_t(r.get(kActorTimer) - 1);
  r.set(kActorTimer, t);
  return t == 0;
}

void figure_action(module_instance* m, uint32_t w, uint8_t action) {
  guest_rec o{m, w};
  o.set(kFigureSubState, int16_t(0));
  o.set(kFigureAction, action);
}

void change_to_room01(module_instance* m) {
  guest_rec r{m, kStageChangeReq};
  r.set(field<uint32_t>{kapu::kScrTarget}, 0);
  r.set(kapu::kScrTargetZ, int16_t(0));
  r.set(kapu::kScrFacingAfter, int16_t(0));
  r.set(field<uint32_t>{kapu::kScrRequest.offset}, kRequestWord);
  r.set(kapu::kScrFades, kRequestFades);
}

}  // namespace

// The event routine: the state routine for +4, then every active event
// actor.
uint32_t St06_event_work_main(module_instance* m, uint32_t e) {
  fn_frame f(m);
  port::call_address(m, load_u32(m, kStateRoutines + 4 * guest_rec{m, e}.get(kEvStep)), e);
  for (uint32_t i = 0; i < kActorCount; ++i) {
    guest_rec r = actor(m, i);
    if ((r.get(kActorFlags) & kActive) != 0) port::call_address(m, r.get(kActorRoutine), r.addr);
  }
  return 0;
}

// The actors' event: once the player can be held, its camera path, script
// and message 10, the scene's flags cleared and three actors started; when
// the window closes the next flag is set; the end flag (or a skip, which
// closes the text and stops the sound) fades out, the actors and group
// slots are cleared and the change to room 1 ends the event. The script's
// step routine runs every frame.
uint32_t St06_actor_event(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  switch (E.get(kEvIndex)) {
    case 0:
      if (func_80042238(m, kPl00Work) == 0) break;
      func_8001F1DC(m);
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kCameraPath);
      E.set(kEvScript, kScript);
      MojiTaskExec2(m, 0, 10);
      for (uint32_t n : {kFlagTurn, kFlagNext, kFlagTurned, kFlagEnd}) Sce_flag_off(m, n);
      St06_event_actors_clear(m);
      for (uint32_t i = 0; i < 3; ++i) St06_event_actor_start(m, i, i);
      E.set(kEvIndex, 1);
      break;
    case 1:
      if (window0_open(m)) break;
      Sce_flag_on(m, kFlagNext);
      E.set(kEvIndex, 2);
      break;
    case 2:
      if (!Sce_flag_test(m, kFlagEnd)) break;
      Sce_flag_off(m, kFlagEnd);
      func_80017C30(m, kFadeOut);
      E.set(kEvIndex, 3);
      break;
    case 3:
      if (fading(m)) break;
      for (uint32_t i = 0; i < 3; ++i) actor(m, i).set(kActorFlags, 0);
      St06_group_slots_call_all(m);
      change_to_room01(m);
      camera_follow(m);
      func_80042314(m, kPl00Work);
      E.set(kEvActive, 0);
      break;
    default:
      break;
  }
  const uint32_t record = E.get(kEvScript);
  if (load_u8(m, record) != kCutEnd) port::call_address(m, load_u32(m, record + 4), e);
  const uint8_t s = E.get(kEvIndex);
  if ((s == 1 || s == 2) && func_8001DE84(m) != 0) {
    MojiTaskKill(m);
    func_80063BA8(m);
    func_8001D494(m, 0, 1, 0);
    func_8001B314(m);
    Sce_flag_on(m, kFlagEnd);
    E.set(kEvIndex, 2);
  }
  return 0;
}

// Poses the player at its spot, then on flag 1543 waits 32 calls and turns
// it by 48 a call for 15 calls.
uint32_t St06_actor_event_player(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  guest_rec r{m, rec};
  guest_rec p{m, kPl00Work};
  if (r.get(kActorStep) == 0) r.set(kActorStep, 1);
  switch (r.get(kActorStep)) {
    case 1:
      p.set(kapu::kPl00Mode, kPlHeldByScene);
      p.set(kapu::kPl00State, 1);
      p.set(kPlPlace16X, int32_t(600 << 16));
      p.set(kPlPlace16Y, int32_t(uint32_t(-769) << 16));
      p.set(kPlPlace16Z, int32_t(2100 << 16));
      set_bits(p, kPlControl, kCtrlTakePose);
      func_80030150(m, kPl00Work + kapu::kPl00PlacePos16, kPl00Work + kapu::kPl00PlacePos);
      p.set(kPlPlaceRotX, int16_t(0));
      p.set(kPlPlaceFacing, int16_t(2448));
      p.set(kPlPlaceRotZ, int16_t(0));
      p.set(kPlMotion, kMotionStand);
      r.set(kActorStep, 2);
      break;
    case 2:
      if (!Sce_flag_test(m, kFlagTurn)) break;
      Sce_flag_off(m, kFlagTurn);
      r.set(kActorTimer, int16_t(32));
      r.set(kActorStep, 3);
      break;
    case 3:
      if (!count_down(r)) break;
      p.set(kPlMotion, 13);
      r.set(kActorTimer, int16_t(16));
      r.set(kActorStep, 4);
      break;
    case 4:
      if (!count_down(r)) {
        p.set(kPlPlaceFacing, int16_t((p.get(kPlPlaceFacing) - 48) & 0xFFF));
        break;
      }
      p.set(kPlMotion, kMotionStand);
      Sce_flag_off(m, kFlagNext);
      r.set(kActorStep, 5);
      break;
    default:
      break;
  }
  return 0;
}

// Drives the figure of group slot 3 through its turns on flag 1544 and its
// line; flag 1540 once the line is read.
uint32_t St06_actor_event_cast3(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  guest_rec r{m, rec};
  const uint32_t w = load_u32(m, kSlot3Word);
  guest_rec o{m, w};
  switch (r.get(kActorStep)) {
    case 0:
      o.set(kapu::kObjHeading, int16_t(512));
      r.set(kActorStep, 1);
      break;
    case 1:
      if (!Sce_flag_test(m, kFlagNext)) break;
      Sce_flag_off(m, kFlagNext);
      Sce_flag_on(m, kFlagTurn);
      o.set(kCastAnimStart, 0);
      figure_action(m, w, 3);
      r.set(kActorStep, 2);
      break;
    case 2:
      if (!Sce_flag_test(m, kFlagNext)) break;
      Sce_flag_off(m, kFlagNext);
      Sce_flag_off(m, kFlagTurn);
      o.set(kapu::kObjHeading, int16_t(0));
      o.set(kCastAnimStart, 1);
      figure_action(m, w, 3);
      r.set(kActorStep, 3);
      break;
    case 3:
      if (!Sce_flag_test(m, kFlagNext)) break;
      Sce_flag_off(m, kFlagNext);
      figure_action(m, w, 1);
      MojiTaskExec2(m, 0, 11);
      r.set(kActorStep, 4);
      break;
    case 4:
      if (window0_open(m)) break;
      Sce_flag_on(m, kFlagEnd);
      r.set(kActorStep, 5);
      break;
    default:
      break;
  }
  return 0;
}

// Waits 599 calls, then sends the figure of group slot 4 on; takes flag
// 1545 back once it has turned.
uint32_t St06_actor_event_cast4(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  guest_rec r{m, rec};
  switch (r.get(kActorStep)) {
    case 0:
      r.set(kActorTimer, int16_t(599));
      r.set(kActorStep, 1);
      break;
    case 1:
      if (!count_down(r)) break;
      figure_action(m, load_u32(m, kSlot4Word), 2);
      r.set(kActorStep, 2);
      break;
    case 2:
      if (!Sce_flag_test(m, kFlagTurned)) break;
      Sce_flag_off(m, kFlagTurned);
      r.set(kActorStep, 3);
      break;
    default:
      break;
  }
  return 0;
}

// Starts record i with routine j of the table, from step 0.
uint32_t St06_event_actor_start(module_instance* m, uint32_t i, uint32_t j) {
  fn_frame f(m);
  guest_rec r = actor(m, i);
  r.set(kActorStep, 0);
  r.set(kActorStep2, 0);
  r.set(kActorFlags, kActive);
  r.set(kActorRoutine, load_u32(m, kActorRoutines + 4 * j));
  return 0;
}

// Stops record i.
uint32_t St06_event_actor_stop(module_instance* m, uint32_t i) {
  fn_frame f(m);
  actor(m, i).set(kActorFlags, 0);
  return 0;
}

// Clears every record (numbering it) and the byte after them.
uint32_t St06_event_actors_clear(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kActorCount; ++i) {
    guest_rec r = actor(m, i);
    r.set(kActorFlags, 0);
    r.set(kActorIndex, i);
    r.set(kActorStep, 0);
    r.set(kActorStep2, 0);
  }
  store_u8(m, kActorsEnd, 0);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_actor_event,
    PORT_FN(0x80101A60, St06_event_work_main),
    PORT_FN(0x80101AF4, St06_actor_event),
    PORT_FN(0x80101DAC, St06_actor_event_player),
    PORT_FN(0x80101F1C, St06_actor_event_cast3),
    PORT_FN(0x8010205C, St06_actor_event_cast4),
    PORT_FN(0x80102388, St06_event_actor_start),
    PORT_FN(0x801023D0, St06_event_actor_stop),
    PORT_FN(0x801023F4, St06_event_actors_clear))
