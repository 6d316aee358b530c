// The main gate ruins' five cast actors: their frame (previous-frame copies,
// the state routine, the face step, the animation step, the shadow), their
// face channels, and the choreography of actors 1, 3, 4 and 5 as cue lists
// on the event's cut number and step timer.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_scene_actors.h"
#include "src/q5_st1a/st1a_actor_kit.h"

namespace q5_st1a {
namespace {

using namespace st1a_actor_kit;

// Stage data: state tables, actor 1's step table, the face script tables.
constexpr uint32_t kCast1States = 0x80132200;
// This table starts eight bytes after kCast1States, which leaves the state table room for two
// entries, states 0 and 1.
constexpr uint32_t kCast1Steps = 0x80132208;
constexpr cast_faces kCast1Faces{{0x8013231C}, {0}, true};
// Actor 3 has no state table beside it, because St1a_cast3_main switches on the state byte itself.
constexpr cast_faces kCast3Faces{{0x801326B4}, {0x801326C8}};
constexpr uint32_t kCast4States = 0x801326D8;
constexpr cast_faces kCast4Faces{{0x801327F8}, {0x8013282C}};
constexpr uint32_t kCast5States = 0x80132870;
constexpr cast_faces kCast5Faces{{0x80132A58}, {0x80132A98}};

// Face grids: actor 1's one channel on parts 7/8; actors 3, 4 and 5 (the
// stage's, shared with its rows of the library's script steps).
constexpr cast_uv_grid kCast1Grid{126, 45, 60, 5, 0x00080007, 0};
using q5_st1a::kCast3Grid;
using q5_st1a::kCast4Grid;
using q5_st1a::kCast5Grid;

constexpr uint32_t kBlock840 = 840;    // actor 1
constexpr uint32_t kBlock1248 = 1248;  // actors 2 to 5
constexpr uint32_t kStartFrame = 2;
constexpr uint32_t kShadowOn = 18;     // two-channel block: the shadow byte
// Byte 11 follows directly on the one-channel face fields at 4 to 10. The blocks of actors 4 and 5
// keep their shadow byte at 18 instead, so the two offsets must not be mixed.
constexpr uint32_t kShadowKind = 11;   // actor 1's block: 0 none, 1 under, 2 behind
// Actor 1's one channel: script word, cell, shown, index.
constexpr uint32_t kFaceScript = 4, kFaceCell = 8, kFaceShown = 9, kFaceIndex = 10;
// Control values, looked for in the byte after the current one. From entry 1 on, a script
// therefore cannot use 126 or 127 as a cell.
constexpr uint32_t kFaceRestart = 127, kFaceHold = 126;

constexpr uint32_t kCast1Shadow = 36, kCast4Shadow = 48, kCast5Shadow = 64;
constexpr int16_t kBehindZ = 112;
constexpr uint32_t kScale409 = 409;

// State, step and sub-state are nested counters. Actors 4 and 5 use the state and the step, actor
// 1 uses all three, and actor 3 counts its whole choreography on the state.
constexpr field<uint8_t> kState = kapu::kObjState;
constexpr field<uint8_t> kStep = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;

uint32_t start_frame(module_instance* m, uint32_t block) {
  return uint32_t(port::load_s16(m, block + kStartFrame));
}

// State 0 to 1 with step, sub-step and +11 cleared.
void enter_state1(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kState, w.get(kState) + 1);
  w.set(kStep, 0);
  w.set(kSubState, 0);
  w.set(kapu::kObjSubStep, 0);
}

// The frame of actors 1, 4 and 5 up to the shadow (no grid: actor 1's one
// channel).
void cast_frame(module_instance* m, uint32_t work, uint32_t states, uint32_t block,
                const cast_uv_grid* grid) {
  // The copies must be taken before the state routine, which may move the actor.
  save_frame_start(m, work);
  const uint32_t routine = load_u32(m, states + 4 * guest_rec{m, work}.get(kState));
  call_address(m, routine, work, kEventState, block);
  // No grid means actor 1, whose single channel has a block layout of its own. Either face step
  // runs after the routine, so a script started by a cue is already used in this frame.
  if (grid == nullptr) St1a_cast1_face_step(m, work, block);
  else Cast_uv_script8_step(m, *grid, work, block);
  // The start frame is loaded only now because the routine may have changed it, as the set-ups do
  // by zeroing it.
  anim_step(m, work, start_frame(m, block));
}

// Set-up of actors 4 and 5: drawn, model, animation 1 restarted from 0,
// shadow off, start frame 0, face scripts 0, state 1.
void cast45_init(const cast_actor& a) {
  scene_model_setup(a.m, a.work);
  guest_rec w{a.m, a.work};
  w.set(kObjAnimNumber, 1);
  hold_pose(a.m, a.work);
  // The shadow stays off until the cue at cut 2, timer 1, which carries kShadowOnExtra for both
  // actors.
  store_u8(a.m, a.block + kShadowOn, 0);
  // The word store covers bytes 0 to 3, so it clears the start frame at 2 along with the halfword
  // before it.
  store_u32(a.m, a.block, 0);
  face_a(a, 0);
  face_b(a, 0);
  enter_state1(a.m, a.work);
}

// x += 10, the 16.16 x put on the whole unit.
void slide_x(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  // The cast keeps x a signed halfword, so 32760 + 10 wraps to -32766. Writing the 16.16 copy from
  // the same value drops any fraction: x 100 becomes 110 and 0x006E0000, x -20 becomes -10 and
  // 0xFFF60000.
  const int32_t x = int16_t(w.get(kapu::kObjPosX) + 10);
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
}

void walk(module_instance* m, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
}

// The shadow extras belong to different block layouts: kShadowOnExtra writes byte 18, for actors 4
// and 5; kShadowBehind and kShadowOff write byte 11, for actor 1. In another actor's list they
// would miss its shadow byte and overwrite something else.
enum extra : uint8_t { kShadowOnExtra = 1, kShadowBehind, kShadowOff, kScaleSmall, kWalkOnce };

void cast_extra(const cast_actor& a, uint32_t e) {
  switch (e) {
    case kShadowOnExtra: store_u8(a.m, a.block + kShadowOn, 1); break;
    case kShadowBehind: store_u8(a.m, a.block + kShadowKind, 2); break;
    case kShadowOff: store_u8(a.m, a.block + kShadowKind, 0); break;
    case kScaleSmall: set_scale_colour(a.m, a.work, kScale409, kColourNormal); break;
    // Moves one frame's worth at 46, the speed that step 14 of actor 5 then uses, so the walk
    // begins on the very frame that starts animation 11.
    case kWalkOnce: walk(a.m, a.work, 46); break;
    default: break;
  }
}

void cues(const cast_actor& a, std::span<const cue> list) { run_cues(a, list, cast_extra); }

// ---- actor 1 -------------------------------------------------------------------------

// Actor 1's views: the step (a halfword store that clears the sub-step) and
// the sub-step.
cast_actor cast1(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  // With this view a cue's go names a step. The halfword store writes the step and zeroes the
  // sub-step beside it, so go = 3 from step 2, sub-step 1 enters step 3 at sub-step 0.
  return {m, work, es, block, &kCast1Faces, kStep.offset, true};
}
// With this view go names a sub-step, and the byte store leaves the step alone. The view passed
// with a list therefore decides what its go means; with the wrong one, go = 1 in step 5 would send
// the actor back to step 1.
cast_actor cast1_sub(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  return {m, work, es, block, &kCast1Faces, kSubState.offset, false};
}
uint32_t sub_of(module_instance* m, uint32_t work) { return guest_rec{m, work}.get(kSubState); }

constexpr cue kC1Step0[] = {
    {.cut = 21, .timer = 10, .a = 9},  {.cut = 21, .timer = 230, .a = 9},
    {.cut = 21, .timer = 60, .a = 8},  {.cut = 21, .timer = 160, .a = 8},
    {.cut = 21, .timer = 110, .a = 1}, {.cut = 23, .timer = 1, .a = 2, .go = 1},
};
constexpr cue kC1Step1[] = {
    {.cut = 23, .timer = 20, .a = 11},  {.cut = 23, .timer = 275, .a = 11},
    {.cut = 23, .timer = 50, .a = 10},  {.cut = 23, .timer = 70, .a = 10},
    {.cut = 23, .timer = 140, .a = 10}, {.cut = 23, .timer = 220, .a = 10},
    {.cut = 23, .timer = 60, .a = 2},   {.cut = 23, .timer = 115, .a = 2},
    {.cut = 23, .timer = 210, .a = 2},  {.cut = 23, .timer = 258, .a = 2},
    {.cut = 24, .timer = 1, .a = 1, .go = 2},
};
// No cut is named, so these compare the timer alone. Scripts 8 and 1 alternate seven times, from 8
// at 50 and 1 at 110 to 8 at 415 and 1 at 465; then the cue at 610 starts animation 2 and moves to
// sub-step 1.
constexpr cue kC1Step2Sub0[] = {
    {.timer = 50, .a = 8},  {.timer = 125, .a = 8}, {.timer = 160, .a = 8},
    {.timer = 230, .a = 8}, {.timer = 290, .a = 8}, {.timer = 370, .a = 8},
    {.timer = 415, .a = 8}, {.timer = 110, .a = 1}, {.timer = 130, .a = 1},
    {.timer = 202, .a = 1}, {.timer = 272, .a = 1}, {.timer = 340, .a = 1},
    {.timer = 390, .a = 1}, {.timer = 465, .a = 1}, {.timer = 610, .a = 12, .anim = 2, .go = 1},
};
constexpr cue kC1Step2Sub1[] = {{.cut = 26, .timer = 1, .a = 3, .anim = 3, .go = 3}};
constexpr cue kC1Step3Sub0[] = {{.held = true, .a = 4, .go = 1}};
constexpr cue kC1Step3Sub1[] = {{.cut = 26, .timer = 30, .a = 13},
                                {.cut = 31, .timer = 1, .a = 2, .go = 4}};
// From this cue on the shadow is drawn behind the actor; the set-up left it underneath, and step 5
// switches it off at timer 71 of cut 32.
constexpr cue kC1Step4[] = {
    {.cut = 32, .timer = 1, .a = 2, .anim = 6, .from = 0, .go = 5, .extra = kShadowBehind}};
constexpr cue kC1Step5Sub0[] = {{.timer = 10, .a = 16}, {.timer = 30, .a = 2}, {.timer = 60, .go = 1}};
constexpr cue kC1Step5Sub1[] = {
    {.cut = 32, .timer = 71, .extra = kShadowOff},
    {.cut = 33, .timer = 1, .a = 5, .anim = 6, .from = 0, .restart = true, .go = 6,
     .extra = kScaleSmall},
};
constexpr cue kC1Step6Sub0[] = {{.timer = 63, .anim = 7, .from = 0, .go = 1}};
// Frame 13 of animation 7 becomes the held pose: the cue names it as the start frame and sub-step
// 2 holds it until timer 164.
constexpr cue kC1Step6Sub1[] = {{.frame = 13, .anim = 7, .from = 13, .go = 2}};
constexpr cue kC1Step6Sub2[] = {{.timer = 80, .a = 14},
                                {.timer = 125, .a = 5},
                                {.timer = 140, .a = 15},
                                {.timer = 164, .go = 3}};
constexpr cue kC1Step6Sub3[] = {{.cut = 34, .timer = 1, .go = 7}};

// ---- actor 3 ---------------------------------------------------------------------------

constexpr cue kC3State1[] = {{.cut = 27, .timer = 5, .b = 2, .go = kNext}};
// By timer, channel B takes 0 at 20, 2 at 30, 0 at 50, 2 at 100 and 0 at 215, while channel A
// changes at 60, 100, 215 and 250.
constexpr cue kC3State2[] = {
    {.cut = 27, .timer = 20, .b = 0},          {.cut = 27, .timer = 30, .b = 2},
    {.cut = 27, .timer = 50, .b = 0},          {.cut = 27, .timer = 60, .a = 3},
    {.cut = 27, .timer = 100, .a = 1, .b = 2}, {.cut = 27, .timer = 215, .a = 0, .b = 0},
    {.cut = 27, .timer = 250, .a = 3},         {.cut = 29, .timer = 1, .a = 2, .b = 1, .go = kNext},
};
constexpr cue kC3State3[] = {{.timer = 25, .b = 3, .anim = 2, .from = 0, .go = kNext}};
// Names a start frame but no animation, so animation 2 stays and state 5 holds it at frame 15.
constexpr cue kC3State4[] = {{.frame = 15, .from = 15, .go = 5}};
constexpr cue kC3State5[] = {
    {.timer = 95, .b = 1}, {.timer = 110, .a = 4}, {.timer = 130, .b = 3, .go = kNext}};
constexpr cue kC3State6[] = {{.timer = 145, .b = 1},
                             {.timer = 160, .b = 3},
                             {.timer = 198, .b = 1, .go = kNext},
                             {.timer = 240, .a = 4}};

// ---- actor 4 ---------------------------------------------------------------------------

constexpr cue kC4Step0[] = {{.cut = 0, .timer = 10, .go = 1}};
constexpr cue kC4Step1[] = {
    {.cut = 1, .timer = 20, .b = 11, .anim = 2, .from = 0}, {.cut = 1, .timer = 40, .b = 0},
    {.cut = 1, .timer = 65, .b = 0},  {.cut = 1, .timer = 45, .b = 11},
    {.cut = 1, .timer = 290, .anim = 3, .from = 0, .go = kNext},
};
constexpr cue kC4Step2[] = {
    {.cut = 2, .timer = 1, .a = 6, .b = 1, .anim = 4, .from = 0, .go = kNext, .extra = kShadowOnExtra}};
constexpr cue kC4Step3[] = {
    {.cut = 2, .timer = 40, .a = 11, .b = 12}, {.cut = 2, .timer = 60, .b = 1},
    {.cut = 2, .timer = 70, .b = 12},          {.cut = 2, .timer = 120, .b = 1},
    {.cut = 2, .timer = 220, .a = 11},
    {.cut = 2, .timer = 350, .a = 6, .b = 12, .anim = 5, .from = 0, .go = kNext},
};
// Pairs with step 5: the animation stops at frame 14, is held there, and the cue at timer 435
// resumes it from the same frame.
constexpr cue kC4Step4[] = {{.frame = 14, .anim = 5, .from = 14, .go = kNext}};
// The timer runs on through a cut and does not start again with each step: step 3 left at 350 of
// cut 2, and the waits here and in steps 6 and 9 go on from 390 to 718 before cut 3 begins.
constexpr cue kC4Step5[] = {{.timer = 390, .b = 1},
                            {.timer = 435, .a = 1, .b = 12, .anim = 5, .from = 14, .go = kNext}};
constexpr cue kC4Step6[] = {{.timer = 490, .b = 1},
                            {.timer = 550, .a = 8},
                            {.timer = 635, .a = 1, .b = 2, .anim = 6, .from = 0, .go = kNext}};
// Steps 7 and 8 have no list because St1a_cast4_run moves them on itself with set_step.
constexpr cue kC4Step9[] = {{.timer = 718, .go = 10}};
constexpr cue kC4Step10[] = {{.cut = 3, .timer = 1, .a = 2, .b = 3, .anim = 8, .from = 0, .go = kNext}};
constexpr cue kC4Step11[] = {{.cut = 4, .timer = 10, .b = 13}, {.cut = 4, .timer = 50, .go = 12}};
constexpr cue kC4Step12[] = {{.cut = 4, .timer = 80, .b = 3},
                             {.cut = 5, .timer = 1, .a = 3, .b = 6, .anim = 7, .from = 0, .go = kNext}};
constexpr cue kC4Step13[] = {{.cut = 6, .timer = 1, .a = 3, .b = 6, .anim = 9, .from = 0, .go = kNext}};
constexpr cue kC4Step14[] = {
    {.cut = 6, .timer = 30, .b = 14},  {.cut = 6, .timer = 65, .b = 14},
    {.cut = 6, .timer = 55, .b = 6},   {.cut = 6, .timer = 75, .b = 6},
    {.cut = 6, .timer = 285, .a = 10, .b = 16},
    {.cut = 7, .timer = 1, .a = 4, .b = 7, .anim = 10, .from = 0, .go = kNext},
};
constexpr cue kC4Step15[] = {{.cut = 8, .timer = 20, .go = 16}};
constexpr cue kC4Step16[] = {{.cut = 8, .timer = 70, .a = 5, .b = 8},
                             {.cut = 9, .timer = 1, .a = 6, .b = 9, .anim = 11, .from = 0, .go = kNext}};
constexpr cue kC4Step17[] = {
    {.cut = 9, .timer = 5, .a = 11}, {.cut = 9, .timer = 20, .b = 15}, {.cut = 9, .timer = 50, .b = 15},
    {.cut = 9, .timer = 40, .b = 9}, {.cut = 9, .timer = 128, .b = 9},
    {.cut = 9, .timer = 165, .b = 15, .go = kNext},
};
constexpr cue kC4Step18[] = {
    {.cut = 9, .timer = 243, .b = 9}, {.cut = 9, .timer = 250, .a = 11}, {.cut = 9, .timer = 260, .a = 11},
    {.cut = 12, .timer = 1, .a = 7, .b = 10, .anim = 12, .from = 0, .go = kNext},
};
constexpr cue kC4Step19[] = {{.cut = 12, .timer = 90, .a = 12}, {.cut = 12, .timer = 185, .go = 20}};
// The last cue leads to step 21, which has no case: no more cues run, while cast_frame goes on
// stepping face and animation.
constexpr cue kC4Step20[] = {{.cut = 12, .timer = 200, .a = 12, .go = kNext}};

// ---- actor 5 ---------------------------------------------------------------------------

constexpr cue kC5Step0[] = {{.cut = 0, .timer = 20, .go = 1}};
constexpr cue kC5Step1[] = {
    {.cut = 1, .timer = 1, .b = 1},
    {.cut = 1, .timer = 10, .a = 9, .b = 1}, {.cut = 1, .timer = 150, .a = 9, .b = 1},
    {.cut = 1, .timer = 263, .a = 9, .b = 1}, {.cut = 1, .timer = 40, .a = 10},
    {.cut = 1, .timer = 90, .a = 11, .b = 9, .anim = 2, .from = 0},
    {.cut = 1, .timer = 110, .a = 11, .b = 9}, {.cut = 1, .timer = 170, .a = 11, .b = 9},
    {.cut = 1, .timer = 293, .anim = 3, .from = 0, .go = kNext},
};
constexpr cue kC5Step2[] = {
    {.cut = 2, .timer = 1, .anim = 4, .from = 0, .go = kNext, .extra = kShadowOnExtra}};
// Animation 4 is played in parts: to frame 21, held in step 4 until timer 155, on to frame 42,
// held in step 6 until timer 500, and then on in step 7.
constexpr cue kC5Step3[] = {{.frame = 21, .anim = 4, .from = 21, .go = kNext}};
constexpr cue kC5Step4[] = {{.cut = 2, .timer = 155, .a = 12, .b = 10, .go = kNext}};
constexpr cue kC5Step5[] = {{.frame = 42, .anim = 4, .from = 42, .go = kNext}};
constexpr cue kC5Step6[] = {
    {.cut = 2, .timer = 180, .a = 9, .b = 1}, {.cut = 2, .timer = 310, .a = 9, .b = 1},
    {.cut = 2, .timer = 200, .a = 12, .b = 10}, {.cut = 2, .timer = 490, .a = 1, .b = 2},
    {.cut = 2, .timer = 500, .go = 7},
};
constexpr cue kC5Step7[] = {
    {.timer = 530, .a = 10}, {.timer = 540, .a = 12, .b = 10}, {.timer = 580, .a = 2, .b = 3},
    {.timer = 590, .a = 8, .b = 11, .anim = 5, .from = 0, .go = kNext},
};
// Frame 31 of animation 5 is the pose that step 9 holds until timer 655. Step 10 then lets it run
// on, and the actor starts to move at frame 37.
constexpr cue kC5Step8[] = {{.frame = 31, .a = 3, .b = 3, .anim = 5, .from = 31, .go = kNext}};
constexpr cue kC5Step9[] = {{.timer = 655, .a = 3, .b = 4, .go = kNext}};
constexpr cue kC5Step12[] = {{.timer = 718, .go = 13}};
constexpr cue kC5Step13[] = {
    {.cut = 3, .timer = 1, .anim = 11, .from = 20, .go = kNext, .extra = kWalkOnce}};
constexpr cue kC5Step14[] = {{.frame = 39, .a = 12, .b = 10, .anim = 7, .from = 0, .go = kNext}};
constexpr cue kC5Step15[] = {{.held = true, .a = 4, .b = 8, .go = kNext}};
constexpr cue kC5Step16[] = {{.cut = 3, .timer = 115, .anim = 8, .from = 0, .go = kNext}};
constexpr cue kC5Step17[] = {
    {.cut = 3, .timer = 165, .a = 13, .b = 12}, {.cut = 3, .timer = 200, .a = 13, .b = 12},
    {.cut = 3, .timer = 185, .a = 5, .b = 5},   {.cut = 3, .timer = 240, .a = 5, .b = 5},
    {.cut = 5, .timer = 1, .a = 2, .b = 3, .anim = 6, .from = 0, .go = kNext},
};
constexpr cue kC5Step18[] = {{.cut = 6, .timer = 1, .a = 6, .b = 6, .anim = 9, .from = 0, .go = kNext}};
constexpr cue kC5Step19[] = {{.cut = 7, .timer = 20, .a = 14, .b = 13, .go = kNext}};
constexpr cue kC5Step20[] = {
    {.cut = 7, .timer = 40, .a = 6, .b = 6}, {.cut = 7, .timer = 95, .a = 6, .b = 6},
    {.cut = 7, .timer = 60, .a = 14, .b = 13},
    {.cut = 12, .timer = 1, .a = 7, .b = 7, .anim = 10, .from = 0, .go = kNext},
};
constexpr cue kC5Step21[] = {{.cut = 12, .timer = 30, .a = 15, .b = 14, .go = kNext}};
// No cue has a go, so step 22 is the last one and actor 5 stays in it.
constexpr cue kC5Step22[] = {
    {.timer = 73, .a = 7, .b = 7}, {.timer = 150, .a = 7, .b = 7}, {.timer = 100, .a = 15, .b = 14}};

// Actor 5's step 10: along the fixed direction 3072 at speed 164, x and z
// only, the heading untouched.
void move_fixed_direction(module_instance* m, uint32_t work) {
  // The 32 bytes hold two vectors: words at vec, with x at 0 and z at 8, and halfwords at sv, with
  // x at 0 and z at 4.
  fn_frame f(m, 32);
  const uint32_t vec = f.local(0), sv = f.local(16);
  func_80030058(m, vec, 3072, 164, 0, 0);
  func_80030150(m, vec, sv);
  guest_rec w{m, work};
  // The whole-unit position takes the halfwords and the 16.16 position the words, each added to
  // its own field, so both must be updated together. The y parts at sv + 2 and vec + 4 are left
  // out, which keeps the actor at its height.
  w.set(kapu::kObjPosX, uint32_t(w.get(kapu::kObjPosX) + port::load_s16(m, sv)));
  w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPosZ) + port::load_s16(m, sv + 4)));
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X) + port::load_s32(m, vec)));
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z) + port::load_s32(m, vec + 8)));
}

}  // namespace

// ---- frame scheme ----------------------------------------------------------------------

// Actor 1's face script n from entry 0, no cell shown yet.
uint32_t St1a_cast1_face_start(module_instance* m, uint32_t block, uint32_t n) {
  fn_frame f(m);
  // Little-endian, this puts 0 in the cell byte at 8 and 0xFF in the shown byte at 9. A cell other
  // than 255 then differs from the shown one, so the next step writes the parts even if the new
  // script gives the same cell as the old.
  port::store_u16(m, block + kFaceCell, 0xFF00);
  store_u8(m, block + kFaceIndex, 0);
  store_u32(m, block + kFaceScript, load_u32(m, kCast1Faces.a.table + 4 * n));
  return 0;
}

// Actor 1's one channel: 126 after the current byte holds it, 127 goes back
// to entry 0; a cell other than the one shown rewrites parts 7/8.
uint32_t St1a_cast1_face_step(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  const uint32_t script = load_u32(m, block + kFaceScript);
  uint32_t index = port::load_u8(m, block + kFaceIndex);
  // The byte after the current one decides. With bytes 4, 6, 127 and index 0, the first step moves
  // to 6, the next meets 127 and returns to 4, and so on; with 4, 126 the cell stays 4.
  const uint32_t next = port::load_u8(m, script + index + 1);
  if (next == kFaceRestart) index = 0;
  else if (next != kFaceHold) index += 1;
  store_u8(m, block + kFaceIndex, index);
  // The mask matches the byte store above: an index that went from 255 to 256 is read as 0.
  const uint32_t cell = port::load_u8(m, script + (index & 0xFF));
  store_u8(m, block + kFaceCell, cell);
  // The parts are rewritten only on a change, so a held cell leaves the model alone.
  if (cell != port::load_u8(m, block + kFaceShown)) {
    const uint32_t offset = func_8002D404(m, cell, kCast1Grid.width, kCast1Grid.height,
                                          kCast1Grid.columns);
    func_8002D320(m, load_u32(m, work + kapu::kObjModel.offset), kCast1Grid.pair_a, offset);
  }
  store_u8(m, block + kFaceShown, cell);
  return 0;
}

// Actor 1: state routine, face step, animation, and its shadow by kind
// while drawn (under it, or at a point 112 behind it on z).
uint32_t St1a_cast1_main(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  const uint32_t block = work + kBlock840;
  cast_frame(m, work, kCast1States, block, nullptr);
  // Only the shadow depends on the drawn flag: the routine, face and animation have already run,
  // so the choreography keeps time while the actor is not drawn.
  if ((guest_rec{m, work}.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) == 0) return 0;
  const uint32_t kind = port::load_u8(m, block + kShadowKind);
  if (kind == 1) {
    func_8002C8CC(m, work, kCast1Shadow, kShadowC, 0);
  } else if (kind == 2) {
    const uint32_t point = f.local(0);
    // The shadow point is a copy, so shifting it does not move the actor. With the actor at z 500
    // it lies at 388.
    copy8(m, work + kapu::kObjPos, point);
    port::store_u16(m, point + 4, uint32_t(port::load_s16(m, point + 4) - kBehindZ));
    func_8002CA10(m, point, kCast1Shadow, kShadowC, 0);
  }
  return 0;
}

// Actor 4's frame.
uint32_t St1a_cast4_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t block = work + kBlock1248;
  cast_frame(m, work, kCast4States, block, &kCast4Grid);
  // Read after cast_frame, so a cue that turns the shadow on in this frame also shows it in this
  // frame.
  if (port::load_u8(m, block + kShadowOn) != 0) func_8002C8CC(m, work, kCast4Shadow, kShadowC, 0);
  return 0;
}

// Actor 5's frame.
uint32_t St1a_cast5_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t block = work + kBlock1248;
  cast_frame(m, work, kCast5States, block, &kCast5Grid);
  if (port::load_u8(m, block + kShadowOn) != 0) func_8002C8CC(m, work, kCast5Shadow, kShadowC, 0);
  return 0;
}

// ---- actor 1 ---------------------------------------------------------------------------

// Actor 1's set-up: drawn, model bound, animation 1 from its start.
uint32_t St1a_cast1_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  scene_model_setup(m, work);
  guest_rec w{m, work};
  w.set(kObjAnimNumber, 1);
  hold_pose(m, work);
  // Kind 1 from the start: unlike actors 4 and 5, this actor has its shadow before any cue runs.
  store_u8(m, block + kShadowKind, 1);
  store_u32(m, block, 0);
  face_a(cast1(m, work, es, block), 1);
  // One word store sets state 1 and zeroes the step and sub-step bytes beside it, which actors 4
  // and 5 do field by field in enter_state1.
  w.set(kapu::kObjStateWord, 1);
  return 0;
}

// Actor 1's run: the routine of its step.
uint32_t St1a_cast1_step_call(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  const uint32_t routine = load_u32(m, kCast1Steps + 4 * guest_rec{m, work}.get(kStep));
  return call_address(m, routine, work, es, block);
}

// Actor 1's step 0.
uint32_t St1a_cast1_step0(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  // Holding comes before the cues, here and in the other held steps, so a cue that starts an
  // animation acts after the hold and has the last word in the frame.
  hold_pose(m, work);
  cues(cast1(m, work, es, block), kC1Step0);
  return 0;
}

// Actor 1's step 1.
uint32_t St1a_cast1_step1(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  hold_pose(m, work);
  cues(cast1(m, work, es, block), kC1Step1);
  return 0;
}

// The talking loop on the step timer alone, then animation 3 in cut 26.
uint32_t St1a_cast1_step2(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  // The else keeps a sub-step change from running both lists in one frame: a go to sub-step 1
  // takes effect on the next call.
  if (sub_of(m, work) == 0) {
    hold_pose(m, work);
    cues(cast1_sub(m, work, es, block), kC1Step2Sub0);
  } else if (sub_of(m, work) == 1) {
    cues(cast1(m, work, es, block), kC1Step2Sub1);
  }
  return 0;
}

// Actor 1's step 3.
uint32_t St1a_cast1_step3(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  if (sub_of(m, work) == 0) cues(cast1_sub(m, work, es, block), kC1Step3Sub0);
  else if (sub_of(m, work) == 1) cues(cast1(m, work, es, block), kC1Step3Sub1);
  return 0;
}

// Actor 1's step 4.
uint32_t St1a_cast1_step4(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  cues(cast1(m, work, es, block), kC1Step4);
  return 0;
}

// Actor 1's step 5.
uint32_t St1a_cast1_step5(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  if (sub_of(m, work) == 0) {
    hold_pose(m, work);
    cues(cast1_sub(m, work, es, block), kC1Step5Sub0);
  } else if (sub_of(m, work) == 1) {
    cues(cast1(m, work, es, block), kC1Step5Sub1);
  }
  return 0;
}

// Actor 1's step 6.
uint32_t St1a_cast1_step6(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  const cast_actor sub = cast1_sub(m, work, es, block);
  switch (sub_of(m, work)) {
    case 0: cues(sub, kC1Step6Sub0); break;
    case 1: cues(sub, kC1Step6Sub1); break;
    case 2:
      hold_pose(m, work);
      cues(sub, kC1Step6Sub2);
      break;
    // Only this last sub-step uses the step view, so its go = 7 names a step.
    case 3: cues(cast1(m, work, es, block), kC1Step6Sub3); break;
    default: break;
  }
  return 0;
}

// Actor 1's step 7: nothing.
uint32_t St1a_cast1_step7(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  (void)m, (void)work, (void)es, (void)block;
  // Actor 1 ends here: kC1Step6Sub3 enters the step at cut 34 and nothing in it moves on. The step
  // call still needs a routine to call.
  return 0;
}

// ---- actor 3 ---------------------------------------------------------------------------

// Actor 3's set-up: drawn, model bound, scale and colour.
uint32_t St1a_cast3_init(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  const cast_actor a{m, work, kEventState, block, &kCast3Faces};
  scene_model_setup(m, work);
  guest_rec w{m, work};
  w.set(kObjAnimNumber, 1);
  hold_pose(m, work);
  set_start_frame(a, 0);
  face_a(a, 0);
  face_b(a, 0);
  w.set(kStep, 0);
  w.set(kState, w.get(kState) + 1);
  return 0;
}

// Actor 3's frame with its choreography on the state byte, counted up to 7.
uint32_t St1a_cast3_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t block = work + kBlock1248;
  save_frame_start(m, work);
  // Passing kState as the step field makes go and kNext in the kC3 lists change the state, so go =
  // 5 in state 4 selects case 5 on the next frame.
  const cast_actor a{m, work, kEventState, block, &kCast3Faces, kState.offset};
  switch (guest_rec{m, work}.get(kState)) {
    case 0: St1a_cast3_init(m, work, block); break;
    case 1:
      hold_pose(m, work);
      cues(a, kC3State1);
      break;
    case 2: cues(a, kC3State2); break;
    case 3: cues(a, kC3State3); break;
    case 4: cues(a, kC3State4); break;
    case 5:
      hold_pose(m, work);
      cues(a, kC3State5);
      break;
    case 6: cues(a, kC3State6); break;
    // State 7 lands here: no more cues, but the face and animation steps below still run.
    default: break;
  }
  Cast_uv_script8_step_51x55b(m, kCast3Grid, work, block);
  anim_step(m, work, start_frame(m, block));
  return 0;
}

// ---- actor 4 ---------------------------------------------------------------------------

// Actor 4's set-up: drawn, model bound, scale and colour.
uint32_t St1a_cast4_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  cast45_init({m, work, es, block, &kCast4Faces});
  return 0;
}

// Actor 4 through the scene, one step at a time: each step waits for its
// cues (holding its pose on some); on step 7 it slides aside once its
// animation passes frame 6, then turns to 3072 and slides on, and on step
// 13 it walks until cut 6 with sub-cut 1.
uint32_t St1a_cast4_run(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  const cast_actor a{m, work, es, block, &kCast4Faces};
  switch (step_of(a)) {
    case 0: hold_pose(m, work); cues(a, kC4Step0); break;
    case 1: cues(a, kC4Step1); break;
    case 2: cues(a, kC4Step2); break;
    case 3: cues(a, kC4Step3); break;
    case 4: cues(a, kC4Step4); break;
    case 5: hold_pose(m, work); cues(a, kC4Step5); break;
    case 6: cues(a, kC4Step6); break;
    case 7:
      // The slide starts at frame 7. The held test sits inside the same condition, so the step
      // cannot end before the slide has begun.
      if (frame_marker(m, work) > 6) {
        slide_x(m, work);
        if (anim_held(m, work)) set_step(a, 8);
      }
      break;
    case 8:
      // Lasts one frame. It slides as steps 7 and 9 do, so x grows by 10 on each frame across the
      // turn.
      anim_from(a, 7, 0);
      guest_rec{m, work}.set(kapu::kObjHeading, 3072);
      slide_x(m, work);
      set_step(a, 9);
      break;
    case 9: slide_x(m, work); cues(a, kC4Step9); break;
    case 10: cues(a, kC4Step10); break;
    case 11: hold_pose(m, work); cues(a, kC4Step11); break;
    case 12: cues(a, kC4Step12); break;
    case 13:
      // Tests the same cut and timer as the one cue in kC4Step13. On that frame the list runs and
      // the walk is skipped.
      if (at(m, es, 6, 1)) cues(a, kC4Step13);
      else walk(m, work, 164);
      break;
    case 14: cues(a, kC4Step14); break;
    case 15: hold_pose(m, work); cues(a, kC4Step15); break;
    case 16: cues(a, kC4Step16); break;
    case 17: hold_pose(m, work); cues(a, kC4Step17); break;
    case 18: cues(a, kC4Step18); break;
    case 19: hold_pose(m, work); cues(a, kC4Step19); break;
    case 20: cues(a, kC4Step20); break;
    default: break;
  }
  return 0;
}

// ---- actor 5 ---------------------------------------------------------------------------

// Actor 5's set-up: drawn, model bound, scale and colour.
uint32_t St1a_cast5_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  cast45_init({m, work, es, block, &kCast5Faces});
  return 0;
}

// Actor 5 through the scene, one step at a time: each step waits for its
// cues (holding its pose on some); on step 10 it moves off from frame 37,
// then turns to 3072 and slides on, walks on steps 14 and 15, and on step
// 18 walks until cut 6 with sub-cut 1.
uint32_t St1a_cast5_run(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  const cast_actor a{m, work, es, block, &kCast5Faces};
  switch (step_of(a)) {
    case 0: hold_pose(m, work); cues(a, kC5Step0); break;
    case 1: cues(a, kC5Step1); break;
    case 2: cues(a, kC5Step2); break;
    case 3: cues(a, kC5Step3); break;
    case 4: hold_pose(m, work); cues(a, kC5Step4); break;
    case 5: cues(a, kC5Step5); break;
    case 6: hold_pose(m, work); cues(a, kC5Step6); break;
    case 7: cues(a, kC5Step7); break;
    case 8: cues(a, kC5Step8); break;
    case 9: hold_pose(m, work); cues(a, kC5Step9); break;
    case 10:
      if (frame_marker(m, work) >= 37) {
        move_fixed_direction(m, work);
        if (anim_held(m, work)) set_step(a, 11);
      }
      break;
    case 11:
      anim_from(a, 6, 0);
      guest_rec{m, work}.set(kapu::kObjHeading, 3072);
      slide_x(m, work);
      set_step(a, 12);
      break;
    case 12: slide_x(m, work); cues(a, kC5Step12); break;
    case 13: cues(a, kC5Step13); break;
    case 14: walk(m, work, 46); cues(a, kC5Step14); break;
    case 15:
      // Walks on through frame 39 and stands for the rest of animation 7, while the cue waits for
      // it to be held.
      if (frame_marker(m, work) <= 39) walk(m, work, 46);
      cues(a, kC5Step15);
      break;
    case 16: cues(a, kC5Step16); break;
    case 17: cues(a, kC5Step17); break;
    case 18:
      if (at(m, es, 6, 1)) cues(a, kC5Step18);
      else walk(m, work, 164);
      break;
    case 19: hold_pose(m, work); cues(a, kC5Step19); break;
    case 20: cues(a, kC5Step20); break;
    case 21: hold_pose(m, work); cues(a, kC5Step21); break;
    case 22: cues(a, kC5Step22); break;
    default: break;
  }
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

// The state and step routines of actors 1, 4 and 5 are called through call_address with addresses
// from the stage's tables, so an address here has to match its table entry.
PORT_GAME_FILE(st1a_cast_actors,
    PORT_FN(0x801125F8, St1a_cast1_main),
    PORT_FN(0x8011277C, St1a_cast1_init),
    PORT_FN(0x80112818, St1a_cast1_step_call),
    PORT_FN(0x80112854, St1a_cast1_step0),
    PORT_FN(0x80112954, St1a_cast1_step1),
    PORT_FN(0x80112AA0, St1a_cast1_step2),
    PORT_FN(0x80112C98, St1a_cast1_step3),
    PORT_FN(0x80112D7C, St1a_cast1_step4),
    PORT_FN(0x80112DF0, St1a_cast1_step5),
    PORT_FN(0x80112F48, St1a_cast1_step6),
    PORT_FN(0x801130A0, St1a_cast1_step7),
    PORT_FN(0x801130A8, St1a_cast1_face_start),
    PORT_FN(0x801130D0, St1a_cast1_face_step),
    PORT_FN(0x801146D8, St1a_cast3_main),
    PORT_FN(0x80114A7C, St1a_cast3_init),
    PORT_FN(0x80114CB8, St1a_cast4_main),
    PORT_FN(0x80114DD8, St1a_cast4_init),
    PORT_FN(0x80114E90, St1a_cast4_run),
    PORT_FN(0x80115970, St1a_cast5_main),
    PORT_FN(0x80115A90, St1a_cast5_init),
    PORT_FN(0x80115B48, St1a_cast5_run))
