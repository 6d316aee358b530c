// The main gate ruins' cut-scripted cast (form A: a routine per event cut;
// form B: one animation and channel-B cues while the event's byte +4 is 1)
// with timed face cells, and the scripted scene actor (dark until cut 6,
// then a 120-frame fade-in and a script of steps by cut and frame) with
// byte-script face cells.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_scene_actors.h"
#include "src/q5_st1a/st1a_actor_kit.h"

namespace q5_st1a {
namespace {

using namespace st1a_actor_kit;

// Distance from an actor's work to its private block. The dispatchers pass work + 1248 as the
// block argument, and the face state, fade counter, start frame and shadow switch are all reached
// through it.
constexpr uint32_t kBlock = 1248;
// Index into the mode tables. The set-up routines move it off their own entry so that they run
// once.
constexpr field<uint8_t> kMode = kapu::kObjState;
constexpr field<uint8_t> kStep = kapu::kObjBehaviour;

// ---- cut-scripted cast -----------------------------------------------------------------

constexpr cast_uv8_table kCutFacesA{0x80132B2C};
constexpr cast_uv8_table kCutFacesB{0x80132BAC};
// One 4-byte address per cut, so cut 3 reads 0x80132BE0. Seventeen words (cuts 0 to 16) lie before
// the next table begins, and the cut number is used as the index unchecked.
constexpr uint32_t kCutRoutines = 0x80132BD4;  // by cut number, 0: none
constexpr uint32_t kFormAModes = 0x80132C18;
constexpr uint32_t kFormBModes = 0x80132C20;
constexpr uint32_t kForms = 0x80132C28;       // by subtype
// Shared by the cut cast and the scene actor, so a change here moves the face cells of both.
constexpr cast_uv_grid kFaceGrid{126, 62, 58, 4, 0x000E000D, 0x0010000F};
constexpr uint32_t kCutCastShadow = 100;
// Both bytes belong to the shared event state, not to the actor: form B reads the first as its
// gate and increments the second.
constexpr uint32_t kSceneByte = 4, kRaisedByte = 6;  // Event_state +4, +6

void face_a(module_instance* m, uint32_t block, uint32_t n) {
  St1a_cut_cast_face_start_a(m, kCutFacesA, block, n);
}
void face_b(module_instance* m, uint32_t block, uint32_t n) {
  St1a_cut_cast_face_start_b(m, kCutFacesB, block, n);
}

uint32_t step_of(module_instance* m, uint32_t work) { return guest_rec{m, work}.get(kStep); }
// Closes a one-shot step so that its animation start is not repeated on the next frame. The cut
// routines only raise the step and treat 0 as their entry, so the return to 0 for a new cut has to
// come from outside them.
void step_up(module_instance* m, uint32_t work) {
  guest_rec{m, work}.set(kStep, step_of(m, work) + 1);
}
void advance(module_instance* m, uint32_t work) { func_80032488(m, work); }
void anim(module_instance* m, uint32_t work, uint32_t n) { func_800322A8(m, work, n, 0); }
// The event's own timer, not a counter of the actor. Cues compare it for equality, so a value that
// is skipped loses its cue and a value that stays for two frames fires it twice.
int32_t frame_count(module_instance* m) { return timer_of(m, kEventState); }
bool frame_in(int32_t f, std::initializer_list<int32_t> list) {
  for (int32_t v : list)
    if (f == v) return true;
  return false;
}

// ---- scripted scene actor ---------------------------------------------------------------

constexpr uint32_t kSceneModes = 0x80132C30;
constexpr cast_faces kSceneFaces{{0x80132D38}, {0x80132D64}};
constexpr uint32_t kSceneShadow = 128;
constexpr uint32_t kFade = 0;         // block +0: fade counter
// Byte offset in the block; nonzero makes St1a_scene_actor_main draw the shadow.
constexpr uint32_t kShadowOn = 18;
// Signed halfword in the block, handed to anim_step each frame after the mode routine has run.
constexpr uint32_t kStartFrame = 2;
// One unit in each of three 5-bit fields (1 + 32 + 1024). Multiplying by a level up to 31 gives an
// even grey with no carry between fields.
constexpr uint32_t kGrey = 0x0421;
// Equal to grey level 1, which is also what the fade writes for counts 1 to 7, so the fade starts
// without a jump in brightness.
constexpr uint32_t kDark = 0x0421;
// Compared with the counter before its increment. Counting up from 0 meets 119 first, and the
// counter is then cleared, so the rest of the range is not reached on a normal run.
constexpr int32_t kFadeLastFrom = 119, kFadeLastTo = 126;
constexpr int16_t kStepBack = 256;

// Numbering starts at 1, so 0 matches no case in scene_extra_run and does nothing.
enum scene_extra : uint8_t { kShiftBack = 1, kHeading256, kHeading1024, kHeading0, kShadowOff };

void scene_extra_run(const cast_actor& a, uint32_t e) {
  guest_rec w{a.m, a.work};
  switch (e) {
    case kShiftBack: {
      // The scripted actor is set up with its shadow off; this is where the script turns it on, in
      // the same call that moves the actor.
      store_u8(a.m, a.block + kShadowOn, 1);
      // The result is narrowed to a signed 16-bit value: 1000 becomes 744, and -100 becomes -356.
      const int32_t z = int16_t(w.get(kapu::kObjPosZ) - kStepBack);
      w.set(kapu::kObjPosZ, uint32_t(z));
      // The position is also kept with 16 fraction bits. Both copies must change together or they
      // would disagree; z = 744 is stored here as 744 * 65536, with the fraction cleared.
      w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
      break;
    }
    case kHeading256: w.set(kapu::kObjHeading, 256); break;
    case kHeading1024: w.set(kapu::kObjHeading, 1024); break;
    case kHeading0: w.set(kapu::kObjHeading, 0); break;
    case kShadowOff: store_u8(a.m, a.block + kShadowOn, 0); break;
    default: break;
  }
}

// Keeps the actor dark until frame 60 of cut 6; the next step is the fade, which has no cue list
// of its own.
constexpr cue kScene0[] = {{.cut = 6, .timer = 60, .go = kNext}};
constexpr cue kScene2[] = {{.cut = 8, .timer = 30, .a = 8},
                           {.cut = 10, .timer = 10, .a = 9, .b = 9, .go = kNext}};
constexpr cue kScene3[] = {{.cut = 11, .timer = 30, .anim = 2, .from = 0, .go = kNext}};
constexpr cue kScene4[] = {{.cut = 12, .timer = 1, .extra = kShiftBack},
                           {.held = true, .anim = 3, .from = 0, .go = kNext}};
constexpr cue kScene5[] = {{.cut = 13, .timer = 1, .anim = 4, .from = 0, .go = kNext}};
// Rows are not sorted by time: the cut 15 row comes first, and frame 105 follows frame 260. Read
// them by cut and timer, not as a timeline.
constexpr cue kScene6[] = {
    {.cut = 15, .timer = 1, .a = 4, .b = 4},
    {.cut = 13, .timer = 30, .a = 10, .b = 10},  {.cut = 13, .timer = 125, .a = 10, .b = 10},
    {.cut = 13, .timer = 210, .a = 10, .b = 10}, {.cut = 13, .timer = 260, .a = 10, .b = 10},
    {.cut = 13, .timer = 105, .a = 1, .b = 1},   {.cut = 13, .timer = 192, .a = 1, .b = 1},
    {.cut = 13, .timer = 235, .a = 1, .b = 1},   {.cut = 13, .timer = 333, .a = 1, .b = 1},
    {.cut = 13, .timer = 365, .a = 3, .b = 11},  {.cut = 13, .timer = 380, .b = 12},
    {.cut = 13, .timer = 430, .b = 3},           {.cut = 16, .timer = 1, .a = 3, .b = 5, .go = kNext},
};
// Leaves at frame 300 of cut 16. The later cues of that same cut, at 320 and 360, therefore sit in
// kScene8, because only the current step's list is handed to run_cues.
constexpr cue kScene7[] = {
    {.cut = 16, .timer = 10, .b = 12},  {.cut = 16, .timer = 35, .b = 5},
    {.cut = 16, .timer = 80, .a = 5, .b = 12}, {.cut = 16, .timer = 130, .a = 5, .b = 12},
    {.cut = 16, .timer = 100, .b = 3},  {.cut = 16, .timer = 180, .b = 3},
    {.cut = 16, .timer = 200, .a = 6, .b = 12}, {.cut = 16, .timer = 290, .b = 6},
    {.cut = 16, .timer = 300, .anim = 5, .from = 0, .go = kNext},
};
constexpr cue kScene8[] = {
    {.cut = 16, .timer = 360, .b = 7}, {.cut = 16, .timer = 320, .a = 4, .b = 13},
    {.cut = 18, .timer = 1, .a = 4, .b = 4, .anim = 4, .from = 0, .go = kNext, .extra = kHeading256},
};
constexpr cue kScene9[] = {
    {.cut = 18, .timer = 220, .b = 4}, {.cut = 18, .timer = 120, .anim = 6, .from = 0},
    {.cut = 18, .timer = 30, .b = 13}, {.cut = 20, .timer = 1, .a = 1, .b = 1, .go = kNext},
};
constexpr cue kScene10[] = {
    {.cut = 20, .timer = 20, .a = 4, .b = 10},  {.cut = 20, .timer = 159, .a = 4, .b = 10},
    {.cut = 20, .timer = 278, .a = 4, .b = 10}, {.cut = 20, .timer = 135, .a = 1, .b = 1},
    {.cut = 20, .timer = 254, .a = 1, .b = 1},  {.cut = 20, .timer = 420, .a = 1, .b = 1},
    {.cut = 20, .timer = 425, .a = 7, .anim = 7, .from = 0},
    {.cut = 20, .timer = 430, .b = 13}, {.cut = 20, .timer = 560, .b = 13},
    {.cut = 20, .timer = 535, .b = 4},
    {.cut = 21, .timer = 1, .a = 4, .b = 8, .anim = 4, .from = 0, .go = kNext, .extra = kHeading1024},
};
constexpr cue kScene11[] = {
    {.cut = 22, .timer = 10, .b = 14},  {.cut = 22, .timer = 60, .b = 14},
    {.cut = 22, .timer = 120, .b = 14}, {.cut = 22, .timer = 200, .b = 14},
    {.cut = 22, .timer = 40, .b = 8},   {.cut = 22, .timer = 105, .b = 8},
    {.cut = 22, .timer = 190, .b = 8},
    {.cut = 23, .timer = 1, .a = 1, .b = 1, .anim = 8, .from = 0, .go = kNext, .extra = kHeading0},
};
// Names its target outright; 13 is the step directly after this one.
constexpr cue kScene12[] = {{.cut = 24, .timer = 10, .go = 13}};
constexpr cue kScene13[] = {{.cut = 25, .timer = 1, .anim = 9, .from = 0, .go = kNext}};
constexpr cue kScene14[] = {
    {.cut = 30, .timer = 30, .a = 10, .b = 10},  {.cut = 30, .timer = 90, .a = 10, .b = 10},
    {.cut = 30, .timer = 250, .a = 10, .b = 10}, {.cut = 30, .timer = 410, .a = 10, .b = 10},
    {.cut = 30, .timer = 60, .a = 1, .b = 1},    {.cut = 30, .timer = 220, .a = 1, .b = 1},
    {.cut = 30, .timer = 400, .a = 1, .b = 1},   {.cut = 30, .timer = 470, .a = 1, .b = 1},
    {.cut = 31, .timer = 10, .a = 10, .b = 10, .go = kNext},
};
// The second row is keyed on frame 39 instead of a cut and timer, and gives the same number as the
// start frame for animation 9.
constexpr cue kScene15[] = {{.cut = 31, .timer = 20, .a = 1, .b = 1},
                            {.frame = 39, .anim = 9, .from = 39, .go = kNext}};
// Last list of the script: the shadow goes off, and step 17 then only holds the pose.
constexpr cue kScene16[] = {{.cut = 33, .timer = 1, .go = kNext, .extra = kShadowOff}};

// Step 1: the fade counter up by one, grey level (c >> 3) + 1; the fade
// ends on the frame whose counter was 119.
void fade_in(const cast_actor& a) {
  const int32_t before = port::load_s16(a.m, a.block + kFade);
  const int32_t c = int16_t(before + 1);
  port::store_u16(a.m, a.block + kFade, uint32_t(c));
  // Worked values: count 1 gives level 1 (0x0421), count 8 gives level 2 (0x0842), and count 120
  // gives level 16 (0x4210). The colour is written before the counter is cleared below, so the
  // last level stays on the actor.
  guest_rec{a.m, a.work}.set(kapu::kObjColour, uint32_t(((c >> 3) + 1) * int32_t(kGrey)));
  if (before >= kFadeLastFrom && before <= kFadeLastTo) {
    port::store_u16(a.m, a.block + kFade, 0);
    set_step(a, step_of(a) + 1);
  }
}

}  // namespace

// ---- cut-scripted cast -------------------------------------------------------------------

// The cut cast's frame: its form's routine by subtype.
uint32_t St1a_cut_cast_top(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // Subtype 1 reads 0x80132C2C. Two words fit before the scene actor's mode table, so subtypes 0
  // and 1 are the valid range.
  const uint32_t form = load_u32(m, kForms + 4 * guest_rec{m, work}.get(kapu::kObjSubtype));
  return call_address(m, form, work, work + kBlock);
}

// Form A's mode routine, then its face channels.
uint32_t St1a_cut_cast_a_modes(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  (void)block;
  // The face step for form A is made inside St1a_cut_cast_a_main; making it here as well would run
  // it twice a frame.
  const uint32_t routine = load_u32(m, kFormAModes + 4 * guest_rec{m, work}.get(kMode));
  return call_address(m, routine, work, work + kBlock);
}

// Form B's mode routine, then its face channels.
uint32_t St1a_cut_cast_b_modes(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  const uint32_t routine = load_u32(m, kFormBModes + 4 * guest_rec{m, work}.get(kMode));
  call_address(m, routine, work, work + kBlock);
  // Runs after the mode routine, so a face started by the set-up or by a timed cue is stepped in
  // the same frame. The mode routine's result is dropped and the face step's is returned.
  return St1a_cut_cast_face_step(m, kFaceGrid, work, block);
}

// The cut cast's model set-up.
uint32_t St1a_cut_cast_model(module_instance* m, uint32_t work) {
  fn_frame f(m);
  scene_model_setup(m, work);
  return 0;
}

// Form A's set-up.
uint32_t St1a_cut_cast_a_init(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  St1a_cut_cast_model(m, work);
  guest_rec w{m, work};
  // Raised before the direct call below, so the set-up frame already plays the current cut, and
  // the next frame enters through the following table entry.
  w.set(kMode, w.get(kMode) + 1);
  return St1a_cut_cast_a_main(m, work, block);
}

// The cut's routine, the face step and the shadow; a cut without a routine
// leaves everything as it is.
uint32_t St1a_cut_cast_a_main(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  const uint32_t routine = load_u32(m, kCutRoutines + 4 * cut_of(m, kEventState));
  if (routine == 0) return 0;
  // Must come before the cut's routine, which may change the actor; the face step and shadow come
  // after it so that they use this frame's state.
  save_previous_position(m, work);
  call_address(m, routine, work, block);
  St1a_cut_cast_face_step(m, kFaceGrid, work, block);
  func_8002C8CC(m, work, kCutCastShadow, kShadowC, 0);
  return 0;
}

// Form B's set-up.
uint32_t St1a_cut_cast_b_init(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  St1a_cut_cast_model(m, work);
  face_a(m, block, 4);
  face_b(m, block, 7);
  // The animation is only started here; its first advance comes with St1a_cut_cast_b_main on the
  // next frame.
  anim(m, work, 22);
  guest_rec w{m, work};
  w.set(kMode, w.get(kMode) + 1);
  return 0;
}

// Form B's run.
uint32_t St1a_cut_cast_b_main(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  if (port::load_u8(m, kEventState + kSceneByte) == 1) {
    const int32_t t = frame_count(m);
    // Together with the next line this alternates two faces: 8 is started at 70 and replaced by 7
    // at 100, then again 8 at 115 and 7 at 175.
    if (t == 70 || t == 115) face_b(m, block, 8);
    if (t == 100 || t == 175) face_b(m, block, 7);
    // Adds one to a byte of the shared event state, wrapping from 255 to 0. It relies on the timer
    // showing 230 for a single frame.
    if (t == 230) store_u8(m, kEventState + kRaisedByte, port::load_u8(m, kEventState + kRaisedByte) + 1);
  }
  // Outside the gate on purpose of timing: animation 22 moves on whether or not the event byte is
  // 1.
  advance(m, work);
  return 0;
}

// Form A in cut 1.
uint32_t St1a_cut_cast_cut1(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  // After this one start the routine does nothing, so it never advances animation 17 itself.
  if (step_of(m, work) == 0) {
    face_a(m, block, 0);
    face_b(m, block, 0);
    anim(m, work, 17);
    step_up(m, work);
  }
  return 0;
}

// Steps 3 and 4 are reached only when the event data raises the step.
uint32_t St1a_cut_cast_cut2(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  // Step 0 starts the animation and step 1 advances it once; step 2 has no case, so the pose rests
  // there. Step 4 then advances on every frame.
  switch (step_of(m, work)) {
    case 0: anim(m, work, 17); step_up(m, work); break;
    case 1: advance(m, work); step_up(m, work); break;
    case 3:
      face_b(m, block, 9);
      face_a(m, block, 5);
      step_up(m, work);
      advance(m, work);
      break;
    case 4: advance(m, work); break;
    default: break;
  }
  return 0;
}

// Form A in cut 3: its animations and face cues.
uint32_t St1a_cut_cast_cut3(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  // Odd steps advance an animation and even steps start one. No line here raises the step from 1
  // to 2, so the second animation waits for a change made outside this switch.
  switch (step_of(m, work)) {
    case 0:
      face_b(m, block, 1);
      face_a(m, block, 1);
      anim(m, work, 18);
      step_up(m, work);
      break;
    case 2:
      guest_rec{m, work}.set(kapu::kObjHeading, 0);
      anim(m, work, 19);
      step_up(m, work);
      break;
    case 1:
    case 3: advance(m, work); break;
    default: break;
  }
  // Tested outside the switch, so these cues depend on the timer alone and fire in whichever step
  // the actor is.
  const int32_t t = frame_count(m);
  if (t == 50) face_b(m, block, 4);
  if (t == 120) face_b(m, block, 1);
  return 0;
}

// Form A in cut 4: its animations and face cues.
uint32_t St1a_cut_cast_cut4(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  // Same pattern as cut 3: steps 0 and 2 start animations 20 and 0, while 1 and 3 advance them
  // without raising the step here.
  switch (step_of(m, work)) {
    case 0: anim(m, work, 20); step_up(m, work); break;
    case 2: anim(m, work, 0); step_up(m, work); break;
    case 1:
    case 3: advance(m, work); break;
    default: break;
  }
  const int32_t t = frame_count(m);
  if (t == 0) {
    face_a(m, block, 2);
    face_b(m, block, 5);
  }
  if (t == 150) face_b(m, block, 2);
  return 0;
}

// Form A in cut 5: its face cues.
uint32_t St1a_cut_cast_cut5(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  // No animation is started in this cut; whichever one the actor already has carries on.
  advance(m, work);
  const int32_t t = frame_count(m);
  if (t == 0) {
    face_a(m, block, 1);
    face_b(m, block, 4);
  }
  if (t == 130) face_b(m, block, 4);
  if (frame_in(t, {120, 190})) face_b(m, block, 1);
  return 0;
}

// Form A in cut 6: its face cues.
uint32_t St1a_cut_cast_cut6(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  advance(m, work);
  const int32_t t = frame_count(m);
  if (t == 0) {
    face_a(m, block, 1);
    face_b(m, block, 1);
  }
  // Merged with the next line, face_b gets 4 at 40, 1 at 110, 4 at 120, 1 at 230, 4 at 260 and 1
  // at 380. The two lists share no frame, so their order does not matter.
  if (frame_in(t, {110, 230, 380})) face_b(m, block, 1);
  if (frame_in(t, {40, 120, 260})) face_b(m, block, 4);
  return 0;
}

// Form A in cut 7.
uint32_t St1a_cut_cast_cut7(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  (void)block;
  advance(m, work);
  return 0;
}

// Form A in cut 8.
uint32_t St1a_cut_cast_cut8(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  // The else branch keeps animation 21 from being advanced in the frame that starts it.
  if (step_of(m, work) == 0) {
    anim(m, work, 21);
    step_up(m, work);
  } else if (step_of(m, work) == 1) {
    advance(m, work);
  }
  const int32_t t = frame_count(m);
  if (t == 0) {
    face_a(m, block, 3);
    face_b(m, block, 3);
  }
  // With the next line, face_b gets 6 at 20, 3 at 40, 6 at 60 and 3 at 145.
  if (frame_in(t, {40, 145})) face_b(m, block, 3);
  if (frame_in(t, {20, 60})) face_b(m, block, 6);
  return 0;
}

// ---- scripted scene actor -----------------------------------------------------------------

// The scene actor's frame.
uint32_t St1a_scene_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t block = work + kBlock;
  save_frame_start(m, work);
  // Routines in this table take the event state between work and block, unlike those of the cut
  // cast, so the two kinds cannot be exchanged.
  call_address(m, load_u32(m, kSceneModes + 4 * guest_rec{m, work}.get(kMode)), work,
               kEventState, block);
  St1a_scene_actor_face_step(m, kFaceGrid, work, block);
  // Start frame and shadow switch are read only after the mode routine, so a change made by a cue
  // counts in the same frame.
  anim_step(m, work, uint32_t(port::load_s16(m, block + kStartFrame)));
  if (port::load_u8(m, block + kShadowOn) != 0) func_8002C8CC(m, work, kSceneShadow, kShadowC, 0);
  return 0;
}

// Subtype 0 waits dark in animation 1 for its script; the others stand lit
// in animation 0 with a shadow.
uint32_t St1a_scene_actor_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  hold_pose(m, work);
  w.set(kapu::kObjGroundRec, 0);
  port::store_u16(m, work + kapu::kObjScaleX.offset, 512);
  port::store_u16(m, work + kapu::kObjScaleY.offset, 512);
  port::store_u16(m, work + kapu::kObjScaleZ.offset, 512);
  // One 32-bit store clears both the fade counter at +0 and the start frame at +2.
  store_u32(m, block, 0);
  const cast_actor a{m, work, es, block, &kSceneFaces};
  // The qualified name selects the kit's version, which works through the cast_actor and its
  // kSceneFaces; the local face_a uses the cut cast's table.
  st1a_actor_kit::face_a(a, 0);
  st1a_actor_kit::face_b(a, 0);
  const bool scripted = w.get(kapu::kObjSubtype) == 0;
  w.set(kObjAnimNumber, scripted ? 1 : 0);
  w.set(kapu::kObjColour, scripted ? kDark : kColourNormal);
  store_u8(m, block + kShadowOn, scripted ? 0 : 1);
  // Set outright instead of raised by one, because the two kinds of actor go to different entries:
  // 1 runs the script, 2 serves the other subtypes.
  w.set(kMode, scripted ? 1 : 2);
  w.set(kapu::kObjSubStep, 0);
  w.set(kStep, 0);
  w.set(kapu::kObjSubState, 0);
  return 0;
}

// The scene actor plays its script.
uint32_t St1a_scene_actor_script(module_instance* m, uint32_t work, uint32_t es,
                                 uint32_t block) {
  fn_frame f(m);
  const cast_actor a{m, work, es, block, &kSceneFaces};
  // Stays empty for the fade, for step 17 and for an unknown step, so run_cues then gets no cues.
  std::span<const cue> list;
  // The step is read once per frame. When fade_in raises it to 2, the list is still empty in that
  // call, and kScene2 is first looked at on the next frame.
  switch (st1a_actor_kit::step_of(a)) {
    case 0: hold_pose(m, work); list = kScene0; break;
    case 1: hold_pose(m, work); fade_in(a); break;
    case 2: hold_pose(m, work); list = kScene2; break;
    case 3: list = kScene3; break;
    case 4: list = kScene4; break;
    case 5: list = kScene5; break;
    case 6: list = kScene6; break;
    case 7: list = kScene7; break;
    case 8: list = kScene8; break;
    case 9: list = kScene9; break;
    case 10: list = kScene10; break;
    case 11: list = kScene11; break;
    case 12: hold_pose(m, work); list = kScene12; break;
    case 13: list = kScene13; break;
    case 14: hold_pose(m, work); list = kScene14; break;
    case 15: list = kScene15; break;
    case 16: hold_pose(m, work); list = kScene16; break;
    case 17: hold_pose(m, work); break;
    default: break;
  }
  run_cues(a, list, scene_extra_run);
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

// Pairs each routine with its guest address. Most are reached by addresses read from tables, with
// arguments passed by position, so a changed parameter list must be matched in the dispatchers
// that call it.
PORT_GAME_FILE(st1a_cut_cast,
    PORT_FN(0x80117AB4, St1a_cut_cast_model),
    PORT_FN(0x80117B0C, St1a_cut_cast_a_init),
    PORT_FN(0x80117B58, St1a_cut_cast_cut1),
    PORT_FN(0x80117BCC, St1a_cut_cast_cut2),
    PORT_FN(0x80117C8C, St1a_cut_cast_cut3),
    PORT_FN(0x80117D98, St1a_cut_cast_cut4),
    PORT_FN(0x80117E8C, St1a_cut_cast_cut5),
    PORT_FN(0x80117F2C, St1a_cut_cast_cut6),
    PORT_FN(0x8011801C, St1a_cut_cast_cut7),
    PORT_FN(0x8011803C, St1a_cut_cast_cut8),
    PORT_FN(0x80118138, St1a_cut_cast_a_main),
    PORT_FN(0x80118234, St1a_cut_cast_a_modes),
    PORT_FN(0x80118270, St1a_cut_cast_b_init),
    PORT_FN(0x801182DC, St1a_cut_cast_b_main),
    PORT_FN(0x801183A4, St1a_cut_cast_b_modes),
    PORT_FN(0x80118404, St1a_cut_cast_top),
    PORT_FN(0x80118440, St1a_scene_actor_main),
    PORT_FN(0x80118560, St1a_scene_actor_init),
    PORT_FN(0x80118638, St1a_scene_actor_script))
