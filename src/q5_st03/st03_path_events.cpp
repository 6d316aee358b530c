/*
 * Runs two scripted camera events as a small state machine over the event's step byte. The first
 * call that gets hold of the player runs the event's set-up, which stores the script pointer that
 * the later steps read. Step 1 then repeats each frame until the script's end byte or a skip, and
 * both ways out meet in step 11, which releases the player. The two player routines keep their own
 * sub-step in the player's work and wait on the event's sub-cut, so script and player advance in
 * step without calling each other.
 */
#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_path_events.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/imports.h"
#include "src/q5_st03/st03_scene_kit.h"

namespace q5_st03::st03 {
namespace {

constexpr field<uint8_t> kStep{4};
// kRun is set when the script has ended, not while it plays; step 1 itself is the playing state.
constexpr uint8_t kRun = 2, kSkipped = 10, kEnding = 11;

constexpr uint32_t kKeys1 = 0x801166C0, kScript1 = 0x80116768;
constexpr uint32_t kKeys2 = 0x80116794, kScript2 = 0x80116810;
constexpr uint32_t kSpawnA = 0x801167E8, kSpawnB = 0x801167FC;
constexpr uint8_t kKeepBit = 0x20, kRunBit = 0x01;
constexpr uint32_t kFlagEvent96Done = 69, kFlagSkipped2 = 1322;
constexpr uint8_t kLeaveState = 8;

// The player's fields these routines use.
constexpr field<uint8_t> kPlRoutine{12};
constexpr field<uint8_t> kPlSub{13};
constexpr field<uint8_t> kPlFrames{14};
constexpr field<uint32_t> kPlTalkTarget{388};
// A word of the player's work that the event set-ups clear.
constexpr field<uint32_t> kPlEventClearedWord{1036};
// The upper half of the word at kPl00PlaceRot, which is where block puts h.
constexpr field<int16_t> kPlHeading{kapu::kPl00PlaceRot + 2};
// Headings run from 0 to 4095, with 4096 to a full turn.
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint8_t kStandAnim = 48, kWalkAnim = 12;

// The camera key list is one global word, while the script pointer belongs to the event's work.
// script_cut reads through that pointer, so this has to run before step 1.
void setup_common(module_instance* m, uint32_t ev, uint32_t keys, uint32_t script) {
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, keys);
  guest_rec{m, ev}.set(kapu::kEvScript, script);
}

// The scripted block at (x, -1, z) facing h.
void block(module_instance* m, uint32_t p, int16_t x, int16_t z, int16_t h) {
  // Two halfwords in one little-endian store: x low, -1 high. An x of 5963 gives 0xFFFF174B.
  store_u32(m, p + kapu::kPl00PlacePos, uint32_t(uint16_t(x)) | 0xFFFF0000u);
  store_u32(m, p + kapu::kPl00PlaceRot, uint32_t(uint16_t(h)) << 16);
  // The same place again in 16.16 fixed point, so 5963 becomes 0x174B0000 and the -1 becomes
  // 0xFFFF0000. Both forms have to be changed together.
  store_u32(m, p + kapu::kPl00PlacePos16, uint32_t(uint16_t(x)) << 16);
  store_u32(m, p + kapu::kPl00PlacePos16 + 4, 0xFFFF0000u);
  // A halfword store, because z is the last of the three and what follows it must stay untouched.
  port::store_u16(m, p + kapu::kPl00PlacePos + 4, uint16_t(z));
  port::store_u16(m, p + kapu::kPl00PlaceRot + 4, 0);
  store_u32(m, p + kapu::kPl00PlacePos16 + 8, uint32_t(uint16_t(z)) << 16);
}

// Turns the scripted heading toward `point` by at most `limit`; the step.
int32_t turn(module_instance* m, uint32_t p, uint32_t point, uint32_t limit) {
  // The step is measured from kObjHeading but added to kPlHeading, so a turn spread over several
  // calls relies on the scripted heading reaching the object in between. A return of 0 tells the
  // caller that no turn is left.
  guest_rec r{m, p};
  const int32_t t = int32_t(func_80031BEC(m, p + kapu::kObjPos, point,
                                          uint32_t(int32_t(r.get(kapu::kObjHeading))), limit));
  // The unsigned sum and the mask wrap in both directions: heading 10 with a step of -64 gives
  // 4042.
  r.set(kPlHeading, int16_t((uint32_t(r.get(kPlHeading)) + uint32_t(t)) & kHeadingMask));
  return t;
}

}  // namespace

// The first path event's set-up: the event's script and the player held in place.
uint32_t St03_path_event1_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  setup_common(m, ev, kKeys1, kScript1);
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00ModeState, 3);
  p.set(kPlEventClearedWord, 0);
  return 0;
}

// The second path event's set-up: the event's script and its figure, not kept across rooms.
uint32_t St03_path_event2_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  setup_common(m, ev, kKeys2, kScript2);
  const uint32_t w = func_8001EAE8(m, kSpawnA);
  // Only a spawn that returned a work is changed; with 0 the store would land in low memory.
  if (w != 0) store_u8(m, w + kapu::kObjRunFlags.offset,
                       uint8_t(port::load_u8(m, w + kapu::kObjRunFlags.offset) & ~kKeepBit));
  func_8001EAE8(m, kSpawnB);
  pose_player(m);
  guest_rec p{m, kapu::kPl00Work};
  // Replaces the state 1 that pose_player has just stored, so it must come after that call; the
  // mode stays 3.
  p.set(kapu::kPl00State, 0);
  p.set(kPlEventClearedWord, 0);
  return 0;
}

// A path event's frame: holds the player, runs its set-up, then follows the script to its end.
uint32_t St03_path_event_main(module_instance* m, const path_event& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kStep)) {
    case 0:
      // A refused hold leaves the step at 0, so the next call tries again and the set-up runs only
      // once the player is held.
      if (!hold_player(m)) break;
      call_address(m, c.setup, ev);
      if (c.second) func_8001EC0C(m);
      e.set(kStep, 1);
      break;
    case 1:
      // At the end byte the step goes from 1 to 2 here and from 2 to 11 at the bottom of the same
      // call, so the last frame is still processed. The skip is tested second and wins if both
      // happen together: the step is then 10, and the kRun test below leaves it alone.
      if (script_cut(m, e) == kScriptEnd) e.set(kStep, kRun);
      if (skip_pressed(m)) e.set(kStep, kSkipped);
      [[fallthrough]];
    case 2:
      call_address(m, c.step_call, ev);
      call_address(m, c.pos_sync, kapu::kPl00Work);
      func_8001EC0C(m);
      func_8001F070(m);
      if (e.get(kStep) == kRun) e.set(kStep, kEnding);
      break;
    // A skip takes two calls: this one puts the camera and the cast in order, the next one
    // releases the player in step 11.
    case 10: {
      func_80053AA4(m, 0);
      func_8001D494(m, 0, 1, 0);
      if (!c.second) func_8003697C(m);
      store_u8(m, kCameraModeByte, kFollowCamera);
      func_80039820(m);
      const uint32_t w0 = cast_slot(m, 0);
      if (!c.second) {
        if (w0 != 0)
          store_u8(m, w0 + kapu::kObjRunFlags.offset,
                   uint8_t(port::load_u8(m, w0 + kapu::kObjRunFlags.offset) & ~kRunBit));
      } else {
        // Either cast slot may be empty, so each is tested before use. Slot 0's figure is not
        // removed here but sent to its state 8.
        const uint32_t w1 = cast_slot(m, 1);
        if (w1 != 0) func_80031824(m, w1);
        if (w0 != 0) guest_rec{m, w0}.set(kapu::kObjState, kLeaveState);
        // Set only on a skip; playing the second event to its end does not pass here.
        Sce_flag_on(m, kFlagSkipped2);
      }
      e.set(kStep, kEnding);
      break;
    }
    case 11:
      release_player(m);
      if (!c.second) {
        store_u8(m, kapu::kScreenRequestByte, 1);
        e.set(kapu::kEvActive, 0);
        Sce_flag_on(m, kFlagEvent96Done);
      } else {
        // Needed for the run that was not skipped; after a skip the byte already holds this value.
        store_u8(m, kCameraModeByte, kFollowCamera);
        func_8003A264(m);
        e.set(kapu::kEvActive, 0);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Placed at (5963, 19872) facing 1316; at sub-cut 3 turns to (5687, 20026)
// and walks out at speed 80.
uint32_t St03_path_event1_walk(module_instance* m, uint32_t player) {
  // Offset of the target point in the 8 bytes of local frame, which the two stores in sub-step 3
  // fill.
  constexpr uint32_t kPoint = 0;
  fn_frame f(m, 8);
  guest_rec p{m, player};
  switch (p.get(kPlSub)) {
    case 0:
      block(m, player, 5963, 19872, 1316);
      p.set(kPlSub, 1);
      [[fallthrough]];
    case 1:
      p.set(kPlTalkTarget, 0);
      p.set(kapu::kPl00HoldAnim, kStandAnim);
      p.set(kPlSub, 2);
      break;
    case 2:
      // An equality test, so this routine must be called while the sub-cut is 3 for the walk to
      // begin.
      if (sub_cut(m) == 3) p.set(kPlSub, 3);
      break;
    case 3: {
      const uint32_t point = f.local(kPoint);
      store_u32(m, point, uint32_t(uint16_t(5687)) | 0xFFFF0000u);
      store_u32(m, point + 4, 20026);
      // Stays in this sub-step until no turn is left. At 64 a call, 200 units take at least four
      // calls before the one that returns 0.
      if (turn(m, player, point, 64) != 0) break;
      p.set(kPlFrames, 10);
      p.set(kapu::kPl00HoldAnim, kWalkAnim);
      p.set(kPlSub, 4);
      break;
    }
    case 4: {
      // Counts 10 down to 0 over ten calls with the walk animation already on; movement starts on
      // the call after.
      const uint8_t left = uint8_t(p.get(kPlFrames) - 1);
      p.set(kPlFrames, left);
      if (left == 0) p.set(kPlSub, 5);
      break;
    }
    case 5:
      // This sub-step has no exit: the player moves on at each call until the routine is no longer
      // run.
      func_8002FF34(m, player, 80, 0, 0);
      break;
    default:
      break;
  }
  return 0;
}

// Placed at (5879, 20122) facing 3100; turns to cast slot 1's figure, its
// message 179, then to slot 0's and message 184, each moving the script on.
uint32_t St03_path_event2_talk(module_instance* m, uint32_t player) {
  fn_frame f(m);
  guest_rec p{m, player};
  switch (p.get(kPlSub)) {
    case 0:
      p.set(kapu::kPl00HoldAnim, kStandAnim);
      block(m, player, 5879, 20122, 3100);
      p.set(kPlTalkTarget, 0);
      p.set(kPlSub, 1);
      break;
    case 1: {
      const uint32_t w1 = cast_slot(m, 1);
      // 2048 is half a turn, so the limit never cuts the turn short and one call is enough.
      if (w1 != 0) turn(m, player, w1 + kapu::kObjPos, 2048);
      p.set(kPlSub, 2);
      [[fallthrough]];
    }
    case 2:
      if (sub_cut(m) != 1) break;
      show(m, 179);
      p.set(kPlSub, 3);
      break;
    case 3:
      if (!window_closed(m)) break;
      // Runs once per message, since the sub-step moves on in the same call. The window is first
      // tested on the call after show.
      func_8001F158(m);
      p.set(kPlSub, 4);
      break;
    case 4: {
      if (sub_cut(m) != 5) break;
      const uint32_t w0 = cast_slot(m, 0);
      if (w0 != 0) turn(m, player, w0 + kapu::kObjPos, 2048);
      p.set(kPlSub, 5);
      break;
    }
    case 5:
      if (sub_cut(m) != 6) break;
      show(m, 184);
      p.set(kPlSub, 6);
      break;
    case 6:
      if (!window_closed(m)) break;
      func_8001F158(m);
      p.set(kPlSub, 7);
      break;
    // Sub-step 7 ends up here: both messages are done and the player just stands.
    default:
      break;
  }
  return 0;
}

namespace {

// The set-up is reached by address, so the first number must match the address registered for it
// below.
constexpr path_event kPathEvent1{0x80104AD4, 0x80104B40, 0x80104A74, false};
constexpr path_event kPathEvent2{0x80104F1C, 0x80104FB4, 0x80104EBC, true};

}  // namespace

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

// One event routine is registered at two addresses, each with its own path_event bound as the
// extra argument.
PORT_GAME_FILE(st03_path_events,
    PORT_FN(0x801048E0, St03_path_event1_walk),
    PORT_FN(0x80104AD4, St03_path_event1_setup),
    PORT_LIB_FN(0x80104B80, St03_path_event_main, kPathEvent1),
    PORT_FN(0x80104D04, St03_path_event2_talk),
    PORT_FN(0x80104F1C, St03_path_event2_setup),
    PORT_LIB_FN(0x80104FF4, St03_path_event_main, kPathEvent2))
