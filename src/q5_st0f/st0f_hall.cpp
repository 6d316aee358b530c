/*
 * Runs the conversations of two city hall actors through one shared step machine. Each routine
 * hands run_cycle a constant talk_cycle, which says how the talk begins, which message it asks
 * for, how its end is noticed and how the player is let go. The step lives in the actor's own
 * work, so one call does one step and the next call carries on. The message choosers read the
 * story flags and also move them on, which ties the two actors together: what the storyteller has
 * told decides what the talker says.
 */
#include "src/q5_st0f/prelude.h"
#include "src/q5_st0f/st0f_hall.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/walkers.h"

namespace q5_st0f {
namespace {

// The talkers' class data.
constexpr uint32_t kTalkerClassData = 0x801060F8;
constexpr uint32_t kStoryClassData = 0x80106138;

// Work fields.
constexpr field<int16_t> kTurnStep{100};
constexpr field<uint32_t> kAngleXHeading{kapu::kObjAngles};  // +84 and the heading +86 in one store
constexpr field<uint16_t> kColour = kapu::kObjColour;
constexpr field<int16_t> kHomeHeading{840};
// The two actors keep their steps one byte apart: +9 is the talker's step but the storyteller's
// gate. Code shared by both must pick the pair by actor, or it would overwrite a step with a gate.
constexpr field<uint8_t> kTalkerStep = kapu::kObjBehaviour;  // +9
constexpr field<uint8_t> kTalkerGate = kapu::kObjSubState;   // +10
constexpr field<uint8_t> kStoryStep = kapu::kObjState;       // +8
constexpr field<uint8_t> kStoryGate = kapu::kObjBehaviour;   // +9

// Headings run from 0 to 4095, so a half turn of 2048 takes 16 calls at 128 a call.
constexpr int32_t kSetUpTurnStep = 128;
constexpr int32_t kTalkerScale = 512, kStoryScale = 471;
constexpr uint32_t kModelColour = 0x4210;
// A 32-bit little-endian store puts the low half, 0, in the X angle at +84 and the high half,
// 0x0C00 or 3072, in the heading at +86.
constexpr uint32_t kStoryAngles = 0x0C000000;  // heading 3072
constexpr uint32_t kTalkAnim = 8;
constexpr uint32_t kHeadingMask = 0xFFF;

// The talk request: text window 0 from the work's position; mode 3 when
// addressed, 2 for the call.
constexpr uint32_t kAskMode = 3, kCallMode = 2, kWindow0 = 0;
constexpr uint32_t kMsgGreeting = 1, kMsgCall = 33;
constexpr uint32_t kCallParam = 2000;

// Player bits.
constexpr uint32_t kPlayerHeld = 0x40;
constexpr uint32_t kPlayerDrawn = kapu::kObjFlagDrawn;

// Steps of every routine.
enum talk_step : uint32_t { kSetUp = 0, kWaitAddress, kTurnAsk, kTalking, kRelease };

// Story flags.
constexpr uint32_t kFlagProgress = 30, kFlagEntrance = 39;
constexpr uint32_t kFlagGreeted = 516, kFlagStep517 = 517, kFlagStep518 = 518,
                   kFlagStep519 = 519, kFlagStep521 = 521, kFlagToldTalker = 522,
                   kFlagStep529 = 529, kFlagCallDone = 532, kFlagFirstTalk = 546,
                   kFlagJustTold = 547, kFlagStory = 1349;
constexpr uint32_t kFlag566 = 566;    // set by the first greeting; opens stage 06's gates 1, 3, 4 and 5
constexpr uint32_t kFlag587 = 587;    // set with message 3; nothing here reads it
constexpr uint32_t kFlag588 = 588;    // set as the call ends; nothing here reads it
constexpr uint32_t kFlag1384 = 1384;  // set as the story is told; nothing here reads it
constexpr uint32_t kGroupCall = 739, kGroupStory = 743;
constexpr uint32_t kStepCall = 10, kStepStory = 9;
constexpr uint32_t kMapStateOpen = 3;

// Both bytes are read, changed and written back so that the player's other bits survive. The held
// bit is cleared and the drawn bit set.
void release_player(module_instance* m) {
  store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) & ~kPlayerHeld);
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerDrawn);
}

bool talk_running(module_instance* m) { return port::load_u8(m, kapu::kTalkReqActive) != 0; }
bool window0_open(module_instance* m) {
  return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}
bool camera_moving(module_instance* m) { return func_8003A13C(m) != 0; }

// Turns the work toward the player by at most its turn step; true once it
// faces the player.
bool turn_to_player(module_instance* m, guest_rec& w) {
  // The casts by way of int32_t keep the sign of the 16-bit fields when they are passed as
  // unsigned words.
  const int32_t turn = int32_t(func_80031BEC(m, w.addr + kapu::kObjPos, kapu::kPl0Pos,
                                             uint32_t(int32_t(w.get(kapu::kObjHeading))),
                                             uint32_t(int32_t(w.get(kTurnStep)))));
  // The mask wraps the sum into one turn: 4000 + 128 gives 32, and 50 - 128 gives 4018.
  w.set(kapu::kObjHeading, int16_t((w.get(kapu::kObjHeading) + turn) & kHeadingMask));
  return turn == 0;
}

// The gate is a parameter because its byte differs by actor, +10 or +9, the same offsets that the
// main routines in st0f_hall_copies are given.
void start_talk_anim(module_instance* m, guest_rec& w, field<uint8_t> gate) {
  func_800322A8(m, w.addr, kTalkAnim, 0);
  w.set(gate, 0);
}

// The set-ups' common steps; `story` picks the story talker's values.
void set_up(module_instance* m, uint32_t work, bool story) {
  guest_rec w{m, work};
  w.set(kTurnStep, kSetUpTurnStep);
  if (story) {
    // The storyteller gets a fixed heading, while the talker keeps the one it was placed with.
    w.set(kAngleXHeading, kStoryAngles);
  } else {
    w.set(kapu::kObjAngleX, 0);
  }
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  if (story) {
    w.set(kWorkVelXY, 0);
    w.set(kapu::kObjVelZ, 0);
  } else {
    // Saved before any talk turns the actor, since the turn_home release steers back to this
    // value.
    w.set(kHomeHeading, w.get(kapu::kObjHeading));
  }
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  const int16_t scale = story ? kStoryScale : kTalkerScale;
  w.set(kapu::kObjScaleX, scale);
  w.set(kapu::kObjScaleY, scale);
  w.set(kapu::kObjScaleZ, scale);
  w.set(kColour, kModelColour);
  // The height is fetched once and stored in two forms that must agree: whole units in 16 bits and
  // 16.16 fixed point. A height of -100 becomes 0xFF9C and 0xFF9C0000. Shifting it as unsigned
  // avoids a left shift of a negative number.
  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kWorkStartHitPointsWord, 0);
  w.set(kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, int16_t(g));
  w.set(kapu::kObjExamineBox, int32_t(story ? kStoryClassData : kTalkerClassData));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(g) << 16));
  // While this flag is on, Hall_story_msg_pick can answer 36 after a telling. Clearing it at
  // set-up lets the next stage of the story be told once the actor has been set up anew.
  if (story) Sce_flag_off(m, kFlagJustTold);
  func_800322A8(m, work, 0, 0);
  w.set(story ? kStoryGate : kTalkerGate, 0);
}

void draw_entry(module_instance* m, uint32_t work) {
  func_80051B68(m, work, 1, uint32_t(-1), 0);
}

bool map_state_open(module_instance* m, uint32_t a, uint32_t b) {
  return int32_t(func_8003B2D4(m, a, b)) == int32_t(kMapStateOpen);
}

// The talk cycle every routine runs by its step byte: set-up; wait for the
// player's address (or, for the call, for the fade to end); turn to the
// player and ask (the call asks at once); wait for the talk; release.
enum class waits_for { address, no_fade };
// A talk ends either when the request's active byte clears or when text window 0 closes.
enum class talk_end { request, window0 };
enum class release_form { turn_home, plain, greeting_done, call_done };
struct talk_cycle {
  bool story;
  waits_for wait;
  uint32_t mode;
  // A chooser given here is called once for each talk, at the moment of asking.
  uint32_t (*message)(module_instance*);  // null: `fixed_message`
  uint32_t fixed_message;
  talk_end end;
  release_form release;
  bool draw_entry;
};

// The talker alone uses turn_home, which relies on the home heading its set-up stored.
constexpr talk_cycle kTalkerCycle{false, waits_for::address, kAskMode, Hall_talker_msg_pick, 0,
                                  talk_end::request, release_form::turn_home, true};
constexpr talk_cycle kStoryTalkCycle{true, waits_for::address, kAskMode, Hall_story_msg_pick, 0,
                                     talk_end::request, release_form::plain, true};
// Greeting and call have fixed messages, watch the window for their end and skip the draw entry
// that the other two cycles make.
constexpr talk_cycle kStoryIntroCycle{true, waits_for::address, kAskMode, nullptr, kMsgGreeting,
                                      talk_end::window0, release_form::greeting_done, false};
constexpr talk_cycle kStoryCallCycle{true, waits_for::no_fade, kCallMode, nullptr, kMsgCall,
                                     talk_end::window0, release_form::call_done, false};

// The closing step: true once the player is given back.
bool release_step(module_instance* m, guest_rec& w, release_form form) {
  // The turn home is made a step per call, and the player stays held until it is finished.
  if (form == release_form::turn_home) {
    const int32_t turn = int32_t(func_80031D5C(m, uint32_t(int32_t(w.get(kHomeHeading))),
                                               uint32_t(int32_t(w.get(kapu::kObjHeading))),
                                               uint32_t(int32_t(w.get(kTurnStep)))));
    w.set(kapu::kObjHeading, int16_t((w.get(kapu::kObjHeading) + turn) & kHeadingMask));
    if (turn != 0) return false;
  }
  // The player is given back only once the camera has stopped, so this may return false for
  // several calls.
  if (camera_moving(m)) return false;
  release_player(m);
  // Closing the call sets the just-told flag, so the chooser can answer 36 next, and writes 1 to
  // the warp byte that the chooser's message 1 set to 0.
  if (form == release_form::call_done) {
    Sce_flag_on(m, kFlagJustTold);
    Sce_flag_on(m, kFlagCallDone);
    Sce_flag_on(m, kFlag588);
    func_8001E390(m, kGroupCall);
    store_u8(m, kapu::kWarpAllowed, 1);
    func_8001E3F0(m, kStepCall);
  }
  // The storyteller's main routine picks its routine by the subtype, so 0 moves it off this one.
  // Without that, the call would start again as soon as no fade was running.
  if (form == release_form::greeting_done || form == release_form::call_done)
    w.set(kapu::kObjSubtype, 0);
  return true;
}

// The switch is taken once per call, so a new step first runs on the next call. A step value
// outside the five does nothing but the draw entry, where the cycle has one.
void run_cycle(module_instance* m, uint32_t work, const talk_cycle& c) {
  guest_rec w{m, work};
  const field<uint8_t> step = c.story ? kStoryStep : kTalkerStep;
  const field<uint8_t> gate = c.story ? kStoryGate : kTalkerGate;
  switch (w.get(step)) {
    case kSetUp:
      set_up(m, work, c.story);
      w.set(step, kWaitAddress);
      break;
    case kWaitAddress:
      if (c.wait == waits_for::no_fade) {
        if (port::load_u16(m, kapu::kFadeRunning) == 0) w.set(step, kTurnAsk);
      } else if (Npc_talk_face_start(m, c.story ? kStoryPoint : kTalkerPoint, work) == 1) {
        w.set(step, kTurnAsk);
      }
      break;
    case kTurnAsk:
      // The call asks without turning. The step moves on in this same call, so the parameter is
      // sent once per talk.
      if (c.wait == waits_for::no_fade) {
        // The turn comes first in the test, so the actor goes on turning while the camera moves.
        // The request waits for a call in which no turn is left and the camera is still.
        func_8005C224(m, kCallParam);
      } else if (!turn_to_player(m, w) || camera_moving(m)) {
        break;
      }
      // The choosers set flags as they answer, so they must not be called while still waiting. A
      // second call could skip a message: the storyteller's 34 is given only the first time.
      func_80063BC8(m, work + kapu::kObjPos, c.mode, kWindow0,
                    c.message ? c.message(m) : c.fixed_message);
      start_talk_anim(m, w, gate);
      w.set(step, kTalking);
      break;
    case kTalking:
      if (c.end == talk_end::request ? talk_running(m) : window0_open(m)) break;
      func_80039E18(m);
      w.set(step, kRelease);
      break;
    case kRelease:
      if (release_step(m, w, c.release)) {
        // The cycle goes back to waiting rather than to set-up, so heading, scale and flags are
        // not reset between talks.
        w.set(step, kWaitAddress);
        // Marks message 1 as given, so that the chooser answers 2 at that point of the story
        // instead of greeting again.
        if (c.release == release_form::greeting_done) Sce_flag_on(m, kFlagGreeted);
      }
      break;
    default:
      break;
  }
  if (c.draw_entry) draw_entry(m, work);
}

}  // namespace

// The hall talker's set-up.
uint32_t Hall_talker_init(module_instance* m, uint32_t work) {
  // The set-up entry leaves the step byte alone; it is run_cycle that moves the step on after its
  // own set-up.
  fn_frame f(m);
  set_up(m, work, false);
  return 0;
}

// The hall storyteller's set-up.
uint32_t Hall_story_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  set_up(m, work, true);
  return 0;
}

// The hall talker speaks its chosen message.
uint32_t Hall_talker_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_cycle(m, work, kTalkerCycle);
  return 0;
}

// Chooses the hall talker's message by the story's flags.
uint32_t Hall_talker_msg_pick(module_instance* m) {
  fn_frame f(m);
  // Latest stage first: flag 529 outranks 1349, which outranks 521. With both 529 and 521 on, the
  // answer is 10, not 7.
  if (Sce_flag_test(m, kFlagStep529)) return 10;
  if (Sce_flag_test(m, kFlagStory)) return 8;
  if (Sce_flag_test(m, kFlagStep521)) {
    // Records that the talker has given message 7. The storyteller clears this flag again with
    // message 9.
    Sce_flag_on(m, kFlagToldTalker);
    return 7;
  }
  return 5;
}

// The storyteller talks.
uint32_t Hall_story_talk_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_cycle(m, work, kStoryTalkCycle);
  return 0;
}

// The storyteller's introduction, then it waits for the player.
uint32_t Hall_story_intro_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_cycle(m, work, kStoryIntroCycle);
  return 0;
}

// The storyteller's call, then it waits for the player.
uint32_t Hall_story_call_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_cycle(m, work, kStoryCallCycle);
  return 0;
}

// Chooses the storyteller's message.
uint32_t Hall_story_msg_pick(module_instance* m) {
  fn_frame f(m);
  // Comes before every other test, so the very first talk gives 34 whatever the story's state, and
  // the story moves on from the second talk at the earliest.
  if (!Sce_flag_test(m, kFlagFirstTalk)) {
    Sce_flag_on(m, kFlagFirstTalk);
    return 34;
  }
  // Message 35 is the answer whenever a condition for going on is not met, and no flag changes
  // with it.
  if (!Sce_flag_test(m, kFlagProgress) || !map_state_open(m, 6, 288)) return 35;
  // Stages are tested from the latest back. Flag 519 is set with message 3 or 4, so this branch
  // covers the talks after that.
  if (Sce_flag_test(m, kFlagStep519)) {
    if (Sce_flag_test(m, kFlagJustTold)) return 36;
    if (!Sce_flag_test(m, kFlagEntrance) || !map_state_open(m, 5, 38)) return 35;
    if (Sce_flag_test(m, kFlagStep529)) return 35;
    if (Sce_flag_test(m, kFlagStory)) {
      // Flag 1349 is cleared together with 522 to 526 and 529 is set, so message 9 comes once.
      // Later talks give 36 until the next set-up, then 35.
      for (uint32_t n : {522u, 523u, 524u, 525u, 526u, kFlagStory}) Sce_flag_off(m, n);
      func_8001E390(m, kGroupStory);
      func_8001E3F0(m, kStepStory);
      Sce_flag_on(m, kFlagStep529);
      Sce_flag_on(m, kFlagJustTold);
      Sce_flag_on(m, kFlag1384);
      return 9;
    }
    // Flag 521 opens the talker's message 7. Message 6 repeats until flag 1349 is on, because
    // nothing here sets the just-told flag.
    Sce_flag_on(m, kFlagStep521);
    return 6;
  }
  // Message 3 is for flag 517 off and 4 for flag 517 on. Either way 519 goes on, so this branch is
  // not taken again while 519 holds.
  if (Sce_flag_test(m, kFlagStep518)) {
    uint32_t msg = 4;
    if (!Sce_flag_test(m, kFlagStep517)) {
      Sce_flag_on(m, kFlag587);
      msg = 3;
    }
    Sce_flag_on(m, kFlagStep519);
    Sce_flag_on(m, kFlagJustTold);
    return msg;
  }
  if (Sce_flag_test(m, kFlagGreeted)) return 2;
  Sce_flag_on(m, kFlagGreeted);
  Sce_flag_on(m, kFlag566);
  // The warp byte is 0 from message 1 until the end of the call writes 1.
  store_u8(m, kapu::kWarpAllowed, 0);
  return 1;
}

// A storyteller's condition, reached only by address.
uint32_t Hall_story_cond1(module_instance* m) {
  fn_frame f(m);
  // The same test that Hall_story_msg_pick makes before going past 35, without changing any flag.
  return Sce_flag_test(m, kFlagProgress) && map_state_open(m, 6, 288) ? 1 : 0;
}

// A storyteller's condition, reached only by address.
uint32_t Hall_story_cond2(module_instance* m) {
  fn_frame f(m);
  // The second test of the chooser, the one it makes once flag 519 is on.
  return Sce_flag_test(m, kFlagEntrance) && map_state_open(m, 5, 38) ? 1 : 0;
}

}  // namespace q5_st0f

using namespace q5_st0f;

// Rows follow the addresses, not the order of the definitions above. The main routines and the
// talk starts, whose addresses fall between these, are registered in st0f_hall_copies.
PORT_GAME_FILE(st0f_hall,
    PORT_FN(0x80103A74, Hall_talker_run),
    PORT_FN(0x80103C28, Hall_talker_init),
    PORT_FN(0x80103E08, Hall_talker_msg_pick),
    PORT_FN(0x80103F60, Hall_story_talk_run),
    PORT_FN(0x801040E0, Hall_story_intro_run),
    PORT_FN(0x80104264, Hall_story_call_run),
    PORT_FN(0x801043CC, Hall_story_init),
    PORT_FN(0x801045C0, Hall_story_msg_pick),
    PORT_FN(0x80104798, Hall_story_cond1),
    PORT_FN(0x801047D8, Hall_story_cond2))
