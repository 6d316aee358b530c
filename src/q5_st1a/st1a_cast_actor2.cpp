// The main gate ruins' cast actor 2 in its two forms: in the first scene it
// lends its face channels to the player's face, enters at cut 8 and acts
// cuts 9 to 32; in the second it stands from the start, acts cuts 5 to 11
// and walks off.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_scene_actors.h"
#include "src/q5_st1a/st1a_actor_kit.h"

namespace q5_st1a {
namespace {

using namespace st1a_actor_kit;

constexpr uint32_t kForms = 0x80132370;  // by subtype: the form's {set-up, run}
constexpr cast_faces kFaces{{0x8013258C}, {0x801325DC}};
constexpr cast_uv_grid kGrid{126, 42, 51, 6};
// The cast block sits 1248 bytes into the actor's work record. The dispatch passes that address on
// as block, and the offsets below count from it.
constexpr uint32_t kBlock = 1248;
constexpr uint32_t kStartFrame = 2;
// Zero while the first scene's set-up only drives the player's face. Both set-ups write 1 just
// before the run takes over.
constexpr uint32_t kShadowOn = 18;
constexpr uint32_t kShadowSize = 50;
constexpr uint32_t kFaceScripts = 4, kFaceChannels = 12;

constexpr field<uint8_t> kPartCell4 = kapu::obj_part_group(4);
constexpr field<uint8_t> kPartCell7 = kapu::obj_part_group(7);
constexpr uint32_t kEnterCut = 8;
constexpr uint32_t kWalkSound = 145;
constexpr int32_t kWalkOffSpeed = 512;
constexpr int32_t kPaceSpeed = 42;
constexpr int16_t kScene1Heading = 1792;

enum extra : uint8_t { kHeading1792 = 1, kCells21And20, kCells7And4, kCells22, kCell7 };

// The part cells keep their value until another extra writes them. In the second scene the set-up
// puts 21 and 20 on parts 7 and 4, step 5 changes them to 7 and 4, step 11 gives part 7 cell 22
// and step 12 returns it to 7, while part 4 stays at 4.
void cast2_extra(const cast_actor& a, uint32_t e) {
  guest_rec w{a.m, a.work};
  switch (e) {
    case kHeading1792: w.set(kapu::kObjHeading, uint32_t(kScene1Heading)); break;
    case kCells21And20:
      w.set(kPartCell7, 21);
      w.set(kPartCell4, 20);
      break;
    case kCells7And4:
      w.set(kPartCell7, 7);
      w.set(kPartCell4, 4);
      break;
    case kCells22: w.set(kPartCell7, 22); break;
    case kCell7: w.set(kPartCell7, 7); break;
    default: break;
  }
}

void cues(const cast_actor& a, std::span<const cue> list) { run_cues(a, list, cast2_extra); }

// The scene-1 set-up's cues on channel B while the player talks.
constexpr cue kInitTalk[] = {
    {.cut = 1, .timer = 1, .b = 17},   {.cut = 1, .timer = 35, .b = 0},
    {.cut = 2, .timer = 20, .b = 17},  {.cut = 2, .timer = 80, .b = 17},
    {.cut = 2, .timer = 210, .b = 17}, {.cut = 2, .timer = 255, .b = 17},
    {.cut = 2, .timer = 65, .b = 0},   {.cut = 2, .timer = 135, .b = 0},
    {.cut = 2, .timer = 230, .b = 0},  {.cut = 2, .timer = 300, .b = 0, .go = kNext},
};

constexpr cue kS1Step0[] = {{.cut = 9, .timer = 1, .go = 1}};
// Entries are grouped by face script, not sorted by time. Read by timer, cut 9 alternates channel
// B: 17 at 10, 1 at 20, 17 at 60, 1 at 100. The step then lasts into cut 14 before it hands over.
constexpr cue kS1Step1[] = {
    {.cut = 9, .timer = 10, .b = 17}, {.cut = 9, .timer = 60, .b = 17},
    {.cut = 9, .timer = 20, .b = 1},  {.cut = 9, .timer = 100, .b = 1},
    {.cut = 12, .timer = 1, .a = 2, .b = 0},
    {.cut = 14, .timer = 300, .a = 14, .b = 18, .anim = 17, .from = 0, .go = kNext},
};
constexpr cue kS1Step2[] = {{.cut = 15, .timer = 1, .a = 3, .b = 1, .anim = 18, .from = 0, .go = kNext}};
constexpr cue kS1Step3[] = {
    {.cut = 15, .timer = 5, .b = 17}, {.cut = 15, .timer = 40, .b = 17},
    {.cut = 15, .timer = 20, .b = 1}, {.cut = 15, .timer = 80, .b = 1},
    {.cut = 17, .timer = 1, .a = 2, .b = 3, .go = kNext},
};
constexpr cue kS1Step4[] = {
    {.cut = 17, .timer = 10, .a = 15},
    {.cut = 17, .timer = 30, .a = 4, .b = 4, .anim = 20, .from = 0},
    {.cut = 18, .timer = 1, .a = 2, .b = 2, .go = kNext, .extra = kHeading1792},
};
constexpr cue kS1Step5[] = {{.cut = 19, .timer = 10, .a = 5, .b = 4, .anim = 21, .from = 0, .go = kNext}};
constexpr cue kS1Step6[] = {
    {.cut = 19, .timer = 15, .b = 19}, {.cut = 19, .timer = 40, .b = 19}, {.cut = 19, .timer = 80, .b = 19},
    {.cut = 19, .timer = 30, .b = 2},  {.cut = 19, .timer = 55, .b = 2},  {.cut = 19, .timer = 120, .b = 2},
    {.cut = 21, .timer = 1, .a = 2, .b = 2, .anim = 22, .from = 0, .go = kNext},
};
// When animation 22 reaches frame 14 the cue restarts it from 14, and step 8 holds the pose there
// until cut 21, timer 70.
constexpr cue kS1Step7[] = {
    {.cut = 21, .timer = 10, .a = 14, .b = 19},
    {.frame = 14, .anim = 22, .from = 14, .restart = true, .go = kNext},
};
constexpr cue kS1Step8[] = {
    {.cut = 21, .timer = 50, .a = 3, .b = 21},
    {.cut = 21, .timer = 70, .a = 17, .b = 22, .from = 14, .go = kNext},
};
constexpr cue kS1Step9[] = {
    {.cut = 21, .timer = 120, .a = 7, .b = 5},
    {.cut = 22, .timer = 1, .a = 2, .b = 6, .anim = 23, .from = 0, .go = kNext},
};
constexpr cue kS1Step10[] = {{.cut = 23, .timer = 105, .b = 17, .go = kNext}};
// Animation 23 plays in parts: step 10 holds it until timer 105, this step lets it run to frame 8,
// step 12 holds it there until 280, and step 13 lets it go on until cut 24.
constexpr cue kS1Step11[] = {{.frame = 8, .b = 6, .anim = 23, .from = 8, .restart = true, .go = kNext}};
// These cues name no cut. They need none, because step 10 leaves at timer 105 of cut 23 and step
// 13 expects timer 290 of the same cut.
constexpr cue kS1Step12[] = {
    {.timer = 120, .b = 17}, {.timer = 210, .b = 17}, {.timer = 190, .b = 6}, {.timer = 260, .b = 6},
    {.timer = 280, .a = 8, .b = 23, .go = kNext},
};
constexpr cue kS1Step13[] = {
    {.cut = 23, .timer = 290, .b = 7},
    {.cut = 24, .timer = 1, .a = 9, .b = 9, .anim = 24, .from = 0, .go = kNext, .extra = kCells21And20},
};
constexpr cue kS1Step14[] = {{.cut = 25, .timer = 5, .go = 15}};
constexpr cue kS1Step15[] = {{.cut = 29, .timer = 5, .a = 10, .b = 10, .anim = 25, .from = 0, .go = kNext}};
// Last step of the scene: no cue has a go, so the run remains here.
constexpr cue kS1Step16[] = {
    {.cut = 32, .timer = 30, .a = 18, .b = 24, .anim = 26, .from = 0},
    {.cut = 32, .timer = 40, .b = 11}, {.cut = 32, .timer = 85, .b = 11}, {.cut = 32, .timer = 60, .b = 24},
};

constexpr cue kS2Step0[] = {{.cut = 5, .timer = 1, .anim = 27, .from = 0, .go = kNext}};
constexpr cue kS2Step1[] = {{.cut = 6, .timer = 1, .anim = 28, .from = 0, .go = kNext}};
constexpr cue kS2Step2[] = {{.cut = 6, .timer = 160, .a = 19, .anim = 29, .from = 0, .go = kNext}};
// Waits for the animation to be held, not for a cut or timer, so its length follows animation 29.
constexpr cue kS2Step3[] = {{.held = true, .b = 13, .go = kNext}};
// With no condition, the cue fires on the step's first frame. As a call runs one list, animation
// 30 starts a frame after step 3 changes the face.
constexpr cue kS2Step4[] = {{.anim = 30, .from = 0, .go = kNext}};
constexpr cue kS2Step5[] = {
    {.cut = 6, .timer = 200, .a = 16, .b = 25}, {.cut = 6, .timer = 230, .a = 12, .b = 13},
    {.cut = 6, .timer = 250, .b = 25},          {.cut = 6, .timer = 275, .b = 13},
    {.cut = 7, .timer = 1, .a = 2, .b = 4, .anim = 31, .from = 0, .go = kNext, .extra = kCells7And4},
};
constexpr cue kS2Step6[] = {{.cut = 8, .timer = 10, .go = 7}};
constexpr cue kS2Step7[] = {{.timer = 50, .b = 19}, {.timer = 65, .b = 4, .go = kNext}};
constexpr cue kS2Step8[] = {{.anim = 32, .from = 0, .go = kNext}};
constexpr cue kS2Step9[] = {{.cut = 10, .timer = 1, .a = 13, .b = 14, .anim = 33, .from = 0, .go = kNext}};
constexpr cue kS2Step10[] = {
    {.cut = 10, .timer = 10, .a = 6, .b = 26}, {.cut = 10, .timer = 30, .b = 15},
    {.cut = 10, .timer = 60, .b = 26, .go = kNext},
};
constexpr cue kS2Step11[] = {{.frame = 13, .anim = 33, .from = 13, .go = kNext, .extra = kCells22}};
constexpr cue kS2Step12[] = {
    {.cut = 10, .timer = 85, .b = 15},
    {.cut = 11, .timer = 1, .a = 2, .b = 16, .go = kNext, .extra = kCell7},
};
constexpr cue kS2Step13[] = {{.frame = 18, .go = 14}};
constexpr cue kS2Step14[] = {{.held = true, .go = kNext}};
constexpr cue kS2Step15[] = {{.anim = 1, .from = 0, .go = kNext}};
// Cut 12 moves the step to 17, which the run's switch has no case for: the walk and its sound
// stop, while run_frame_end goes on.
constexpr cue kS2Step16[] = {{.cut = 12, .timer = 1, .go = kNext}};

// State 1 with step, sub-step and +11 cleared.
void enter_run(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  // The first scene's set-up counts its own steps 0 to 2, so without this clearing the run would
  // begin at step 2 and miss its first cues.
  w.set(kapu::kObjSubStep, 0);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjSubState, 0);
  // The new state selects the second entry of the form's table on the next dispatch.
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
}

// The run's frame around its step's cues: face step, animation, shadow.
void run_frame_end(module_instance* m, uint32_t work, uint32_t block) {
  // Runs after the step's cues, so a script or animation they start takes effect in the same
  // frame.
  Cast_uv_script8_step(m, kGrid, work, block);
  anim_step(m, work, uint32_t(port::load_s16(m, block + kStartFrame)));
  if (port::load_u8(m, block + kShadowOn) != 0) func_8002C8CC(m, work, kShadowSize, kShadowC, 0);
}

void walk(module_instance* m, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
}

}  // namespace

// Actor 2's frame by form and state.
uint32_t St1a_cast2_dispatch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // Two lookups: the subtype picks a form, the state picks a routine in it. A form holds two
  // entries, so the state must be 0 or 1; subtype 1 in state 0, for instance, reaches word 0 of
  // the second form's table.
  const uint32_t form = load_u32(m, kForms + 4 * guest_rec{m, work}.get(kapu::kObjSubtype));
  const uint32_t routine = load_u32(m, form + 4 * guest_rec{m, work}.get(kapu::kObjState));
  return call_address(m, routine, work, kEventState, work + kBlock);
}

// Steps the block's two channels and gives both cells to the player's face.
uint32_t St1a_cast2_player_face_step(module_instance* m, uint32_t block) {
  // The channel data lives in this actor's block, but the target is the player's work record, so
  // the cells land on the player's parts and not on the actor's.
  return Cast_uv_global_step(m, {block + kFaceScripts, block + kFaceChannels}, kapu::kPl00Work);
}

// Actor 2's set-up for the first scene.
uint32_t St1a_cast2_scene1_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  const cast_actor a{m, work, es, block, &kFaces};
  guest_rec w{m, work};
  switch (step_of(a)) {
    case 0:
      store_u8(m, block + kShadowOn, 0);
      face_a(a, 0);
      face_b(a, 0);
      St1a_cast2_player_face_step(m, block);
      set_step(a, 1);
      break;
    case 1:
      cues(a, kInitTalk);
      // Stepped after the cues so that a script they switch shows at once.
      St1a_cast2_player_face_step(m, block);
      break;
    case 2:
      // From here until cut 8 nothing is stepped: the player's face is no longer written from this
      // block, and the actor's model has not been set up yet.
      if (cut_of(m, es) != kEnterCut) break;
      scene_model_setup(m, work);
      w.set(kObjAnimNumber, 16);
      hold_pose(m, work);
      set_start_frame(a, 0);
      // The same two channels now serve the actor itself: restarted on its scripts, they go
      // through kGrid to its own parts from here on.
      face_a(a, 1);
      face_b(a, 0);
      // The run's frame end is not reached in this call, so the face is stepped here once to put
      // the first cells on the new model.
      Cast_uv_script8_step(m, kGrid, work, block);
      store_u8(m, block + kShadowOn, 1);
      enter_run(m, work);
      func_800322A8(m, work, 16, 0);
      break;
    default: break;
  }
  return 0;
}

// Actor 2's run in the first scene.
uint32_t St1a_cast2_scene1_run(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  save_frame_start(m, work);
  const cast_actor a{m, work, es, block, &kFaces};
  switch (step_of(a)) {
    case 0: hold_pose(m, work); cues(a, kS1Step0); break;
    case 1: cues(a, kS1Step1); break;
    case 2: cues(a, kS1Step2); break;
    case 3:
      cues(a, kS1Step3);
      // Paces while animation 18 still runs; once it is held the actor stands, though the step
      // lasts until cut 17.
      if (!anim_held(m, work)) walk(m, work, kPaceSpeed);
      break;
    case 4: cues(a, kS1Step4); break;
    case 5: cues(a, kS1Step5); break;
    case 6: cues(a, kS1Step6); break;
    case 7: cues(a, kS1Step7); break;
    case 8: hold_pose(m, work); cues(a, kS1Step8); break;
    case 9: cues(a, kS1Step9); break;
    case 10: hold_pose(m, work); cues(a, kS1Step10); break;
    case 11: cues(a, kS1Step11); break;
    case 12: hold_pose(m, work); cues(a, kS1Step12); break;
    case 13: cues(a, kS1Step13); break;
    case 14: hold_pose(m, work); cues(a, kS1Step14); break;
    case 15: cues(a, kS1Step15); break;
    case 16: cues(a, kS1Step16); break;
    default: break;
  }
  run_frame_end(m, work, block);
  return 0;
}

// Actor 2's set-up for the second scene.
uint32_t St1a_cast2_scene2_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  const cast_actor a{m, work, es, block, &kFaces};
  guest_rec w{m, work};
  scene_model_setup(m, work);
  w.set(kObjAnimNumber, 26);
  hold_pose(m, work);
  set_start_frame(a, 0);
  store_u8(m, block + kShadowOn, 1);
  // Called directly, as this set-up runs no cue list. These are the same cells that step 13 of the
  // first scene puts on.
  cast2_extra(a, kCells21And20);
  face_a(a, 11);
  face_b(a, 12);
  Cast_uv_script8_step(m, kGrid, work, block);
  enter_run(m, work);
  func_800322A8(m, work, 26, 0);
  return 0;
}

// Actor 2's run in the second scene.
uint32_t St1a_cast2_scene2_run(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  save_frame_start(m, work);
  const cast_actor a{m, work, es, block, &kFaces};
  const uint32_t marker = frame_marker(m, work);
  switch (step_of(a)) {
    case 0: cues(a, kS2Step0); break;
    case 1: cues(a, kS2Step1); break;
    case 2: cues(a, kS2Step2); break;
    case 3: cues(a, kS2Step3); break;
    case 4: cues(a, kS2Step4); break;
    case 5: cues(a, kS2Step5); break;
    case 6: hold_pose(m, work); cues(a, kS2Step6); break;
    case 7: cues(a, kS2Step7); break;
    case 8: cues(a, kS2Step8); break;
    case 9: cues(a, kS2Step9); break;
    case 10: hold_pose(m, work); cues(a, kS2Step10); break;
    case 11: cues(a, kS2Step11); break;
    case 12: hold_pose(m, work); cues(a, kS2Step12); break;
    case 13: cues(a, kS2Step13); break;
    // Walks before the cues, so the frame that ends the step still moves. Steps 14 to 16 all move
    // at 512, which keeps the pace even across the change to animation 1.
    case 14: walk(m, work, kWalkOffSpeed); cues(a, kS2Step14); break;
    case 15: walk(m, work, kWalkOffSpeed); cues(a, kS2Step15); break;
    case 16:
      walk(m, work, kWalkOffSpeed);
      // QUIRK: a marked record that lasts several ticks queues the sound on each.
      if (marker == 3 || marker == 11) Sound_call2(m, kWalkSound, work + kapu::kObjPos);
      cues(a, kS2Step16);
      break;
    default: break;
  }
  run_frame_end(m, work, block);
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

// The dispatch reaches the set-up and run routines through call_address, by the addresses in the
// stage's tables, so the addresses here must agree with those tables.
PORT_GAME_FILE(st1a_cast_actor2,
    PORT_FN(0x8011318C, St1a_cast2_dispatch),
    PORT_FN(0x801131DC, St1a_cast2_scene1_init),
    PORT_FN(0x80113460, St1a_cast2_scene1_run),
    PORT_FN(0x80113E04, St1a_cast2_scene2_init),
    PORT_FN(0x80113EE8, St1a_cast2_scene2_run),
    PORT_FN(0x80114610, St1a_cast2_player_face_step))
