// The main gate ruins' spark actor (animations and face cells on the event
// timeline, a held pose in two cuts, five sparks at its end) and hovering
// actor (a cut routine per cut: bobbing on the spot or moving along its
// heading, with timed face cells).
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_scene_actors.h"
#include "src/q5_st1a/st1a_actor_kit.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st1a {
namespace {

using namespace st1a_actor_kit;

// ---- spark actor -------------------------------------------------------------------

constexpr uint32_t kSparkModes = 0x80131F80;
constexpr cast_faces kSparkFaces{{0x801320F0}, {0x80132100}};
// The spark count picks the record, and three signed halfwords are read from it; the fourth only
// pads each record to 8 bytes.
constexpr uint32_t kSparkOffsets = 0x80132130;  // 8-byte records {dx, dy, dz, -}
constexpr cast_uv_grid kGrid62x58{126, 62, 58, 4, 0x00050004, 0x00070006};
constexpr uint32_t kBlock = 840;
// Offset in the block, so work +842; the frame routine reads it as a signed halfword and hands it
// to the animation step.
constexpr uint32_t kStartFrame = 2;
// Set to 1 by the set-up and cleared by kHideAndSpark; the frame routine draws the shadow only
// while it is non-zero.
constexpr uint32_t kShadowFlag = 18;  // block +18 (work +858)
constexpr uint32_t kSparkShadow = 38;
// Number of spark cues run so far, which is also the index of the next offset record; the five
// cues of kPerform6 use records 0 to 4.
constexpr field<uint8_t> kSparkCount{12};

// The spark: a common effect work (class 0x80, kind 0x41).
constexpr field<uint8_t> kFxFlags{0};
constexpr field<uint16_t> kFxClassKind{2};
constexpr uint32_t kFxPos = 56;
// Class and kind go in as one halfword: the low byte 0x80 is the class, the high byte 0x41 the
// kind.
constexpr uint32_t kFxSparkClassKind = 0x4180;
constexpr uint32_t kFxRunDraw = 5;

enum spark_extra : uint8_t { kSpark = 1, kHideAndSpark };

// Callback that run_cues gets from the perform routine. Both extras make a spark; kHideAndSpark
// first takes the actor and its shadow out of view.
void spark_extra_run(const cast_actor& a, uint32_t e) {
  guest_rec w{a.m, a.work};
  if (e == kHideAndSpark) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
    store_u8(a.m, a.block + kShadowFlag, 0);
  }
  // QUIRK: a spark that found no free work still counts.
  St1a_spark_actor_spark(a.m, a.work);
  // Counted after the spawn, because the spawn uses the count as its index: the first spark must
  // see 0. When no work was free, that record is skipped, not used by the next spark.
  w.set(kSparkCount, w.get(kSparkCount) + 1);
}

constexpr cue kPerform0[] = {{.cut = 2, .timer = 20, .anim = 1, .from = 0, .go = kNext}};
// The cue that moves on stands first but names cut 7, while the others belong to cut 2. They are
// grouped by cell, not sorted by time: b = 6 runs up to timer 320 before b = 1 starts at 110.
constexpr cue kPerform1[] = {
    {.cut = 7, .timer = 1, .b = 7, .go = kNext},
    {.cut = 2, .timer = 34, .b = 6},  {.cut = 2, .timer = 122, .b = 6},
    {.cut = 2, .timer = 240, .b = 6}, {.cut = 2, .timer = 320, .b = 6},
    {.cut = 2, .timer = 110, .b = 1}, {.cut = 2, .timer = 200, .b = 1},
    {.cut = 2, .timer = 295, .b = 1}, {.cut = 2, .timer = 385, .b = 1},
    {.cut = 2, .timer = 270, .anim = 2, .from = 0},
};
// Follows on from kPerform1, which hands over at cut 7, timer 1: the cells here are timed in cut
// 7, and cut 9 hands over to kPerform3 in the same way.
constexpr cue kPerform2[] = {
    {.cut = 9, .timer = 1, .b = 2, .anim = 3, .from = 0, .go = kNext},
    {.cut = 7, .timer = 74, .b = 5},  {.cut = 7, .timer = 195, .b = 5},
    {.cut = 7, .timer = 273, .b = 5}, {.cut = 7, .timer = 403, .b = 5},
    {.cut = 7, .timer = 103, .b = 7}, {.cut = 7, .timer = 213, .b = 7},
    {.cut = 7, .timer = 293, .b = 7},
};
constexpr cue kPerform3[] = {
    {.cut = 10, .timer = 1, .b = 2, .go = kNext},
    {.cut = 9, .timer = 10, .b = 8},   {.cut = 9, .timer = 65, .b = 8},  {.cut = 9, .timer = 120, .b = 8},
    {.cut = 9, .timer = 48, .b = 2},   {.cut = 9, .timer = 90, .b = 2},  {.cut = 9, .timer = 190, .b = 2},
    {.cut = 9, .timer = 225, .b = 2},  {.cut = 9, .timer = 305, .b = 2}, {.cut = 9, .timer = 370, .b = 2},
    {.cut = 9, .timer = 430, .b = 2},  {.cut = 9, .timer = 210, .b = 9}, {.cut = 9, .timer = 250, .b = 9},
    {.cut = 9, .timer = 318, .b = 10}, {.cut = 9, .timer = 390, .b = 10},
};
// No cue names a cut here or in kPerform5, only timers. This list is entered from the cue at cut
// 10, timer 1 and moves on at 170; the next starts at 248.
constexpr cue kPerform4[] = {
    {.timer = 17, .b = 11}, {.timer = 60, .b = 11}, {.timer = 45, .b = 2}, {.timer = 150, .b = 2},
    {.timer = 170, .b = 11, .go = kNext},
};
constexpr cue kPerform5[] = {
    {.timer = 248, .b = 2}, {.timer = 280, .b = 11}, {.timer = 289, .a = 2, .b = 4, .go = kNext}};
// Five sparks, five frames apart. The actor vanishes with the fourth, at timer 40; the fifth still
// appears, since a spark needs only the work's position and not its drawn flag.
constexpr cue kPerform6[] = {
    {.cut = 11, .timer = 25, .extra = kSpark},
    {.cut = 11, .timer = 30, .extra = kSpark},
    {.cut = 11, .timer = 35, .extra = kSpark},
    {.cut = 11, .timer = 40, .extra = kHideAndSpark},
    {.cut = 11, .timer = 45, .go = kNext, .extra = kSpark},
};

// ---- hovering actor -----------------------------------------------------------------

constexpr uint32_t kHoverModes = 0x801321F8;
// Routine addresses by cut number, 4 bytes each; 0 marks a cut with no routine.
constexpr uint32_t kHoverCuts = 0x801321D0;
constexpr cast_uv8_table kTimedA{0x80132164};
constexpr cast_uv8_table kTimedB{0x801321B8};
// 299 in 16.16 fixed point (0x12B = 299); the bob step subtracts it, so the middle height is -299.
constexpr int32_t kHoverBase = 0x12B0000;

int32_t event_timer(module_instance* m) { return timer_of(m, kEventState); }

// Without forward the speed passed is 0 and only the vertical velocity counts. Both velocities are
// read from the work and not set here.
void hover_move(module_instance* m, uint32_t work, bool forward) {
  guest_rec w{m, work};
  const uint32_t speed = forward ? uint32_t(w.get(kapu::kObjVelX)) : 0;
  func_8002FEA4(m, work, speed, uint32_t(w.get(kapu::kObjVelY)), 0);
}

// Timed scripts on both channels, B before A.
void hover_faces(module_instance* m, uint32_t block, int32_t b, int32_t a) {
  // A negative number leaves that channel's running script alone; 0 is a real script number.
  if (b >= 0) St1a_uv_timed_start_b(m, kTimedB, block, uint32_t(b));
  if (a >= 0) St1a_uv_timed_start_a(m, kTimedA, block, uint32_t(a));
}

}  // namespace

// ---- spark actor -----------------------------------------------------------------------

// The spark actor's frame.
uint32_t St1a_spark_actor_top(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t block = work + kBlock;
  save_frame_start(m, work);
  const uint32_t mode = guest_rec{m, work}.get(kapu::kObjState);
  // The mode is read before the call, so a routine that changes it takes effect from the next
  // frame. The table index is not range-checked, so the state must stay within the table.
  call_address(m, load_u32(m, kSparkModes + 4 * mode), work, kEventState, block);
  St1a_uv_script8_step_62x58(m, kGrid62x58, work, block);
  // Read after the mode routine, so a start frame set by this frame's routine is used at once.
  anim_step(m, work, uint32_t(port::load_s16(m, block + kStartFrame)));
  if (port::load_u8(m, block + kShadowFlag) != 0 &&
      (guest_rec{m, work}.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) != 0)
    func_8002C8CC(m, work, kSparkShadow, kShadowC, 0);
  return 0;
}

// The spark actor's set-up.
uint32_t St1a_spark_actor_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kObjAnimNumber, 0);
  hold_pose(m, work);
  w.set(kapu::kObjGroundRec, 0);
  store_u32(m, work + kapu::kObjScale, kScaleWord);
  store_u32(m, work + kapu::kObjScale + 4, kScaleColour);
  store_u8(m, block + kShadowFlag, 1);
  // One word clears block +0 to +3, which includes the start frame at +2; the shadow flag at +18
  // is untouched.
  store_u32(m, block, 0);
  const cast_actor a{m, work, es, block, &kSparkFaces};
  face_a(a, 1);
  face_b(a, 1);
  // Leaves mode 1 for the next frame, so this set-up is not run again.
  w.set(kapu::kObjStateWord, 1);
  w.set(kSparkCount, 0);
  return 0;
}

// The spark actor performs.
uint32_t St1a_spark_actor_perform(module_instance* m, uint32_t work, uint32_t es,
                                  uint32_t block) {
  fn_frame f(m);
  const cast_actor a{m, work, es, block, &kSparkFaces};
  std::span<const cue> list;
  // The step picks the one cue list tried this frame. Steps 3 and 4 also hold the pose on each
  // frame, and neither of their lists starts an animation. A step past 6 leaves the list empty.
  switch (step_of(a)) {
    case 0: list = kPerform0; break;
    case 1: list = kPerform1; break;
    case 2: list = kPerform2; break;
    case 3:
      hold_pose(m, work);
      list = kPerform3;
      break;
    case 4:
      hold_pose(m, work);
      list = kPerform4;
      break;
    case 5: list = kPerform5; break;
    case 6: list = kPerform6; break;
    default: break;
  }
  run_cues(a, list, spark_extra_run);
  return 0;
}

// A common spark effect at the actor, moved by the offset record of the
// spark count; nothing when no 72-byte work is free.
uint32_t St1a_spark_actor_spark(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  // Returns before anything is written; the caller gets 0 in either case and cannot tell the two
  // apart.
  if (fx == 0) return 0;
  guest_rec e{m, fx}, w{m, work};
  e.set(kapu::kFxParam1, 3);
  e.set(kFxClassKind, kFxSparkClassKind);
  e.set(kFxFlags, kFxRunDraw);
  // With a count of 2 the record is at kSparkOffsets + 16.
  const uint32_t record = kSparkOffsets + 8 * w.get(kSparkCount);
  for (uint32_t k = 0; k < 3; ++k) {
    // The offset is added along the world axes without regard to the actor's heading, and only the
    // low 16 bits of the sum are stored.
    const int32_t v = port::load_s16(m, work + kapu::kObjPos + 2 * k) +
                      port::load_s16(m, record + 2 * k);
    port::store_u16(m, fx + kFxPos + 2 * k, uint32_t(v));
  }
  return 0;
}

// ---- hovering actor ---------------------------------------------------------------------

// The hover actor's frame: its mode routine, then its face channels.
uint32_t St1a_hover_actor_top(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t block = work + kBlock;
  const uint32_t mode = guest_rec{m, work}.get(kapu::kObjState);
  call_address(m, load_u32(m, kHoverModes + 4 * mode), work, block);
  // Steps the face scripts even in a cut without a routine, so a script started earlier keeps
  // running.
  St1a_uv_timed_step_62x58(m, kGrid62x58, work, block);
  return 0;
}

// The hover actor's set-up.
uint32_t St1a_hover_actor_init(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  store_u32(m, work + kapu::kObjScale, kScaleWord);
  store_u32(m, work + kapu::kObjScale + 4, kScaleColour);
  // Moves to the next mode and plays the cut in the same frame. Otherwise a set-up falling on
  // timer 1 would miss the face scripts that the cut routines start only at that value.
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return St1a_hover_actor_play(m, work, block);
}

// The cut routine of the event's cut; a cut without one leaves the actor
// where and as it is.
uint32_t St1a_hover_actor_play(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  const uint32_t routine = load_u32(m, kHoverCuts + 4 * cut_of(m, kEventState));
  if (routine == 0) return 0;
  // Must come before the cut routine, which moves the work.
  save_previous_position(m, work);
  call_address(m, routine, work, block);
  return 0;
}

// The hover actor bobs (first form).
uint32_t St1a_hover_actor_bob_a(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  St1a_hover_actor_bob_step(m, work);
  const int32_t t = event_timer(m);
  // Timer 1 takes this call in place of func_80032488, which the other frames and the other cut
  // routines use.
  if (t == 1) func_800322A8(m, work, 0, 0);
  else func_80032488(m, work);
  if (t == 1) hover_faces(m, block, 0, 0);
  // Script 4 runs on channel B from 60 until script 0 replaces it at 170; the -1 leaves channel A
  // as it was started.
  if (t == 60) hover_faces(m, block, 4, -1);
  if (t == 170) hover_faces(m, block, 0, -1);
  return 0;
}

// The hover actor bobs (second form).
uint32_t St1a_hover_actor_bob_b(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  St1a_hover_actor_bob_step(m, work);
  func_80032488(m, work);
  const int32_t t = event_timer(m);
  if (t == 1) hover_faces(m, block, 4, 0);
  // Each of these is answered by a return to script 4 below: after 10 frames for the first three,
  // after 30 for the last (290 to 320). The tests are for equality, so a timer value that is
  // passed over starts nothing.
  if (t == 50 || t == 140 || t == 210 || t == 290) hover_faces(m, block, 0, -1);
  if (t == 60 || t == 150 || t == 220 || t == 320) hover_faces(m, block, 4, -1);
  return 0;
}

// The hover actor rises.
uint32_t St1a_hover_actor_rise(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  if (event_timer(m) == 1) hover_faces(m, block, 5, 1);
  hover_move(m, work, false);
  func_80032488(m, work);
  return 0;
}

// The hover actor flies (first form).
uint32_t St1a_hover_actor_fly_a(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  if (event_timer(m) == 1) hover_faces(m, block, 1, 1);
  hover_move(m, work, true);
  func_80032488(m, work);
  return 0;
}

// The hover actor flies (second form).
uint32_t St1a_hover_actor_fly_b(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  (void)block;
  // No face script is started here, so whatever the previous cut left on the channels plays on.
  hover_move(m, work, true);
  func_80032488(m, work);
  return 0;
}

// The height from the global frame counter: -299 +- 4, one cycle in 64
// frames, a step every 4.
uint32_t St1a_hover_actor_bob_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // The mask keeps 0 to 124 in steps of 4, and the shift makes each step 256 of the 4096 units in
  // a turn. A turn thus takes 16 steps, or 64 frames, and the mask spans two turns.
  const uint32_t angle = (port::load_u16(m, kapu::kFrameCounter) & 0x7C) << 6;
  const int32_t s = int32_t(rsin(m, angle));
  // The sine reaches +-4096, and 4096 * 64 is 4 in 16.16. Counter 16 gives angle 1024 and y =
  // -303; counter 48 gives angle 3072 and y = -295. The height is absolute, so it replaces
  // whatever an earlier cut left.
  const int32_t y = -(s * 64) - kHoverBase;
  guest_rec w{m, work};
  w.set(kapu::kObjPos16Y, uint32_t(y));
  // The whole part is kept beside the 16.16 value and both must agree. The shift rounds down, so
  // -299.5 is stored as -300.
  w.set(kapu::kObjPosY, uint32_t(y) >> 16);
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

// The bob, rise and fly routines are not called by name above: the play routine reaches them
// through addresses in the cut table, which these entries tie to the functions.
PORT_GAME_FILE(st1a_spark_hover,
    PORT_FN(0x8011146C, St1a_spark_actor_top),
    PORT_FN(0x801115A0, St1a_spark_actor_init),
    PORT_FN(0x80111658, St1a_spark_actor_perform),
    PORT_FN(0x80111D88, St1a_spark_actor_spark),
    PORT_FN(0x801120E4, St1a_hover_actor_bob_step),
    PORT_FN(0x80112134, St1a_hover_actor_init),
    PORT_FN(0x801121AC, St1a_hover_actor_bob_a),
    PORT_FN(0x80112284, St1a_hover_actor_bob_b),
    PORT_FN(0x801123AC, St1a_hover_actor_rise),
    PORT_FN(0x80112420, St1a_hover_actor_fly_a),
    PORT_FN(0x80112494, St1a_hover_actor_fly_b),
    PORT_FN(0x801124D0, St1a_hover_actor_play),
    PORT_FN(0x8011259C, St1a_hover_actor_top))
