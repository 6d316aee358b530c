#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_cast_actors.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st00 {
namespace {

using kapu::kObjSubState;

constexpr field<uint8_t> kFading{11};
constexpr field<uint8_t> kHoldTimer{12};
constexpr field<uint8_t> kFadeTick{13};
constexpr field<uint16_t> kAnimSet{14};
constexpr field<uint32_t> kScaleXY{kapu::kObjScale};
constexpr field<uint32_t> kScaleZColour{kapu::kObjScale + 4};  // scale z low, colour high
constexpr uint32_t kScaleHalves = 0x02000200;  // 512 and 512
constexpr uint32_t kScale = 512;

// Colours of the model (5 bits a channel): the neutral one, cast 2's dimmed
// start (half of it), cast 4's, and the fade's step of one in each channel.
constexpr uint16_t kNeutral = 0x4210, kDimmed = 0x2108, kCast4Colour = 0x14A5;
constexpr uint16_t kFadeStep = 0x0421;
constexpr uint32_t kFadeTicks = 4;

// The drop shadows: casts 2 and 3 as the first, casts 4 and 5 larger.
constexpr uint32_t kSmallShadow = 50, kSmallShade = 683;
constexpr uint32_t kLargeShadow = 400, kLargeShade = 512;
constexpr uint32_t kShadowKind = 0;
constexpr uint32_t kSoundVolume = 100;
constexpr uint32_t kSoundSteps = 144, kSoundRun = 145;

// Bytes casts 4 and 5 set at set-up for code outside them.
constexpr uint8_t kSet296 = 13, kSet263 = 255, kSet267 = 255, kSet259 = 0;
// Cast 4 starts at (512.0, -7169.0, 768.0).
constexpr uint32_t kCast4X = 0x02000000, kCast4Y = 0xE3FF0000, kCast4Z = 0x03000000;
// Cast 2's fixed spot (500.0, -6678.0, -1236.0).
constexpr uint32_t kSpotX = 0x01F40000, kSpotY = 0xE5EA0000, kSpotZ = 0xFB2C0000;

constexpr uint32_t kAnim20 = 20, kAnim24 = 24, kAnim25 = 25, kAnim27 = 27;
constexpr uint32_t kMark89 = 89, kMark26 = 26, kStepMarkA = 37, kStepMarkB = 2;
constexpr uint32_t kRunMarkA = 4, kRunMarkB = 12;
constexpr uint16_t kAnimSet0509 = 0x0509;
constexpr int32_t kBackstep = -23;
constexpr int32_t kSlideBackZ = -0x140000;  // -20.0
constexpr int32_t kDropY = 0x300000;        // 48.0
constexpr int32_t kRunZ = 0x200000;         // 32.0

void pos_update(module_instance* m, uint32_t work) {
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
}

void walk(module_instance* m, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
}

void add16(module_instance* m, uint32_t work, field<int32_t> at, int32_t d) {
  guest_rec w{m, work};
  w.set(at, int32_t(uint32_t(w.get(at)) + uint32_t(d)));
}

void run_state9(module_instance* m, uint32_t states, uint32_t work) {
  call_address(m, load_u32(m, states + 4 * guest_rec{m, work}.get(kapu::kObjBehaviour)), work);
}

void count_mode(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
}

void set_drawn(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn));
}

// Scale 512 on all three axes and the colour, in one 8-byte store.
void scale_and_colour(module_instance* m, uint32_t work, uint16_t colour) {
  guest_rec w{m, work};
  w.set(kScaleXY, kScaleHalves);
  w.set(kScaleZColour, uint32_t(colour) << 16 | kScale);
}

void set_bytes_4_5(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::obj_part_group(12), kSet296);
  w.set(kapu::obj_part_draw_flags(3), kSet263);
  w.set(kapu::obj_part_draw_flags(4), kSet267);
}

// Cast 2's fade-in: a step of the colour every fourth frame while +11 is
// 1; it ends on the frame the colour is exactly the neutral one.
// QUIRK: a fade started off the ladder from the dimmed colour (or at the
// neutral colour itself) steps on, wrapping at 16 bits, until it meets the
// neutral colour again.
void fade_in(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kFading) != 1) return;
  w.set(kFadeTick, uint8_t(w.get(kFadeTick) + 1));
  if (w.get(kFadeTick) != kFadeTicks) return;
  w.set(kFadeTick, 0);
  w.set(kapu::kObjColour, uint16_t(w.get(kapu::kObjColour) + kFadeStep));
  if (w.get(kapu::kObjColour) == kNeutral) w.set(kFading, 0);
}

}  // namespace

// Brings the cast's short position up to date from its fine one.
uint32_t St00_cast_pos_update(module_instance* m, uint32_t work) {
  fn_frame f(m);
  pos_update(m, work);
  return 0;
}

// The position, then the animation from frame 0 and the step.
uint32_t St00_cast_pos_start(module_instance* m, const anim_number& c, uint32_t work) {
  fn_frame f(m);
  pos_update(m, work);
  cast_start(m, work, c.n);
  cast_step(m, work);
  return 0;
}

// The marked step first (the walk happens on the marker's call too), then
// the walk and the position on every call.
uint32_t St00_cast_mark_walk(module_instance* m, const cast_mark_walk& c, uint32_t work) {
  fn_frame f(m);
  St00_cast_mark(m, c.mark, work);
  if (c.walk != 0) walk(m, work, c.walk);
  if (c.pos_update) pos_update(m, work);
  return 0;
}

// The cast's sub-state routine, then its position update.
uint32_t St00_cast_dispatch_pos(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  Obj_substate_dispatch(m, c, work);
  pos_update(m, work);
  return 0;
}

// Slides on the marker's call too, before it turns.
// QUIRK: the heading is not reduced: half turns add up in its 16 bits.
uint32_t St00_cast_slide_turn(module_instance* m, const cast_slide_turn& c, uint32_t work) {
  fn_frame f(m);
  add16(m, work, kapu::kObjPos16Z, c.d);
  if (cast_marker(m, work) != c.marker) return 0;
  cast_start(m, work, c.anim);
  guest_rec w{m, work};
  w.set(kapu::kObjHeading, int16_t(w.get(kapu::kObjHeading) + c.turn));
  cast_step(m, work);
  return 0;
}

// Cast 2's frame: the player's previous position, the set-up or the body
// with the cue sync, the fade-in, the player's position.
uint32_t St00_cast2_main(module_instance* m, const st00_cast_faced& c, uint32_t work) {
  fn_frame f(m);
  cast_couple_player(m, work, player_pos::previous);
  if (guest_rec{m, work}.get(kapu::kObjState) != 0) {
    St00_cast2_run(m, c, work);
    St00_cast_face_sync(m, c.channels, work);
  } else {
    St00_cast2_init(m, c, work);
  }
  fade_in(m, work);
  cast_couple_player(m, work, player_pos::current);
  return 0;
}

// The state's routine; while the hold timer runs the model is posed again
// from the same frame (so moves still show), else the animation ticks; the
// drop shadow. The position is left to the state routines.
uint32_t St00_cast2_run(module_instance* m, const st00_cast_faced& c, uint32_t work) {
  fn_frame f(m);
  run_state9(m, c.states, work);
  if (guest_rec{m, work}.get(kHoldTimer) != 0) {
    func_80033A28(m, work);
    func_8003346C(m, work);
  } else {
    func_80032488(m, work);
  }
  func_8002C8CC(m, work, kSmallShadow, kSmallShade, kShadowKind);
  return 0;
}

// Drawn and bound, animation 0, scale 512, the cue lists from their heads,
// the colour dimmed to half.
uint32_t St00_cast2_init(module_instance* m, const st00_cast_faced& c, uint32_t work) {
  fn_frame f(m);
  set_drawn(m, work);
  func_8002F9C4(m, work, 0);
  cast_start(m, work, 0);
  guest_rec w{m, work};
  w.set(kapu::kObjScaleZ, int16_t(kScale));
  w.set(kScaleXY, kScaleHalves);
  store_u32(m, c.channels.a.cue, c.cues_a);
  store_u32(m, c.channels.b.cue, c.cues_b);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjColour, kDimmed);
  count_mode(m, work);
  return 0;
}

// Marker 89: animation 20, the animation-set halfword 0x0509, the step.
uint32_t St00_cast2_wait89_anim20(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (cast_marker(m, work) != kMark89) return 0;
  cast_start(m, work, kAnim20);
  guest_rec{m, work}.set(kAnimSet, kAnimSet0509);
  cast_step(m, work);
  return 0;
}

// Animation 24 once, then a step back on every call, with the footstep on
// markers 37 and 2 (the first call sees animation 24's first frame).
uint32_t St00_cast2_backstep_anim24(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kObjSubState) == 0) {
    cast_start(m, work, kAnim24);
    cast_step(m, work);
  }
  walk(m, work, kBackstep);
  const uint32_t mk = cast_marker(m, work);
  if (mk == kStepMarkA || mk == kStepMarkB) Sound_call(m, kSoundSteps, 0, kSoundVolume);
  return 0;
}

// The cast starts animation 25, updates its position and steps on.
uint32_t St00_cast2_anim25(module_instance* m, uint32_t work) {
  fn_frame f(m);
  cast_start(m, work, kAnim25);
  pos_update(m, work);
  cast_step(m, work);
  return 0;
}

// Slides back 20.0 on every call; marker 26 steps and drops it 48.0.
uint32_t St00_cast2_slide_z_wait26(module_instance* m, uint32_t work) {
  fn_frame f(m);
  add16(m, work, kapu::kObjPos16Z, kSlideBackZ);
  if (cast_marker(m, work) != kMark26) return 0;
  cast_step(m, work);
  add16(m, work, kapu::kObjPos16Y, kDropY);
  return 0;
}

// On the step's first call the actor is put on its spot with animation 27;
// every call converts the position.
uint32_t St00_cast2_place_anim27(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    w.set(kapu::kObjPos16X, int32_t(kSpotX));
    w.set(kapu::kObjPos16Y, int32_t(kSpotY));
    w.set(kapu::kObjPos16Z, int32_t(kSpotZ));
    cast_start(m, work, kAnim27);
    cast_step(m, work);
  }
  pos_update(m, work);
  return 0;
}

// Cast 3's frame: the cue sync runs on the set-up frame too.
uint32_t St00_cast3_main(module_instance* m, const st00_cast_faced& c, uint32_t work) {
  fn_frame f(m);
  cast_couple_player(m, work, player_pos::previous);
  if (guest_rec{m, work}.get(kapu::kObjState) != 0) St00_cast3_run(m, c, work);
  else St00_cast3_init(m, c, work);
  St00_cast_face_sync(m, c.channels, work);
  cast_couple_player(m, work, player_pos::current);
  return 0;
}

// Runs the cast member's set-up.
uint32_t St00_cast3_run(module_instance* m, const st00_cast_faced& c, uint32_t work) {
  fn_frame f(m);
  run_state9(m, c.states, work);
  pos_update(m, work);
  func_80032488(m, work);
  func_8002C8CC(m, work, kSmallShadow, kSmallShade, kShadowKind);
  return 0;
}

// The cast member's set-up: model, scale and its first state.
uint32_t St00_cast3_init(module_instance* m, const st00_cast_faced& c, uint32_t work) {
  fn_frame f(m);
  set_drawn(m, work);
  func_8002F9C4(m, work, 0);
  scale_and_colour(m, work, kNeutral);
  guest_rec{m, work}.set(kapu::kObjGroundRec, 0);
  cast_start(m, work, 0);
  store_u32(m, c.channels.a.cue, c.cues_a);
  store_u32(m, c.channels.b.cue, c.cues_b);
  count_mode(m, work);
  return 0;
}

// The run's footsteps on markers 4 and 12, then 32.0 onward; it never
// steps (its state ends from outside).
uint32_t St00_cast3_slide_z_sound145(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t mk = cast_marker(m, work);
  if (mk == kRunMarkA || mk == kRunMarkB) Sound_call(m, kSoundRun, 0, kSoundVolume);
  add16(m, work, kapu::kObjPos16Z, kRunZ);
  return 0;
}

// Cast 4's frame routine.
uint32_t St00_cast4_main(module_instance* m, const st00_cast_plain& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) != 0) St00_cast4_run(m, c, work);
  else St00_cast4_init(m, c, work);
  return 0;
}

// The state's routine, then the position (a move shows in the same frame),
// the shadow, the animation tick.
uint32_t St00_cast4_run(module_instance* m, const st00_cast_plain& c, uint32_t work) {
  fn_frame f(m);
  run_state9(m, c.states, work);
  pos_update(m, work);
  func_8002C8CC(m, work, kLargeShadow, kLargeShade, kShadowKind);
  func_80032488(m, work);
  return 0;
}

// Bound but not drawn (a scene shows it later), on its spot, animation 0.
uint32_t St00_cast4_init(module_instance* m, const st00_cast_plain&, uint32_t work) {
  fn_frame f(m);
  func_8002F9C4(m, work, 0);
  guest_rec w{m, work};
  w.set(kapu::kObjPos16X, int32_t(kCast4X));
  w.set(kapu::kObjPos16Y, int32_t(kCast4Y));
  w.set(kapu::kObjPos16Z, int32_t(kCast4Z));
  cast_start(m, work, 0);
  set_bytes_4_5(m, work);
  scale_and_colour(m, work, kCast4Colour);
  w.set(kapu::obj_part_draw_flags(2), kSet259);
  w.set(kapu::kObjGroundRec, 0);
  count_mode(m, work);
  return 0;
}

// Cast 5's frame routine.
uint32_t St00_cast5_main(module_instance* m, const st00_cast_plain& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) != 0) St00_cast5_run(m, c, work);
  else St00_cast5_init(m, c, work);
  return 0;
}

// The position before the state's routine (a move shows a frame later),
// then the shadow; only the play routines animate.
uint32_t St00_cast5_run(module_instance* m, const st00_cast_plain& c, uint32_t work) {
  fn_frame f(m);
  pos_update(m, work);
  run_state9(m, c.states, work);
  func_8002C8CC(m, work, kLargeShadow, kLargeShade, kShadowKind);
  return 0;
}

// Cast 5's set-up.
uint32_t St00_cast5_init(module_instance* m, const st00_cast_plain&, uint32_t work) {
  fn_frame f(m);
  set_drawn(m, work);
  func_8002F9C4(m, work, 0);
  scale_and_colour(m, work, kNeutral);
  guest_rec w{m, work};
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::obj_part_draw_flags(4), kSet267);
  w.set(kapu::obj_part_draw_flags(3), kSet263);
  w.set(kapu::obj_part_group(12), kSet296);
  w.set(kapu::obj_part_draw_flags(2), kSet259);
  cast_start(m, work, 0);
  count_mode(m, work);
  return 0;
}

// Animation N from frame 0 on the step's first call; later calls tick it
// and pose the model, its parts turned in Y, X, Z order.
uint32_t St00_cast5_play(module_instance* m, const anim_number& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kObjSubState) == 0) {
    cast_start(m, work, c.n);
    cast_step(m, work);
    return 0;
  }
  func_80032538(m, work);
  func_800334C4(m, work);
  return 0;
}

namespace {

// The second cast actor: its set-up record and its steps.
constexpr st00_cast_faced kCast2{0x8011C72C, kCast2Channels, 0x8011C630, 0x8011C684};

constexpr cast_mark kNoMark{kEveryCall, kNoByte, 0, kNoAnim, false};
constexpr anim_number kPosAnim2{2}, kPosAnim18{18};
constexpr cast_mark_walk kWalk80{kNoMark, 80, false};
constexpr cast_mark_walk kWait5Anim0{{5, kNoByte, 0, 0, true}, 0, true};
constexpr state_table kSteps2{0x8011C700};
constexpr cast_mark_walk kBackstepWait26{{26, kNoByte, 0, kNoAnim, true}, -23, false};
constexpr state_table kSteps4{0x8011C718};

// The third cast actor.
constexpr st00_cast_faced kCast3{0x8011C7DC, kCast3Channels, 0x8011C798, 0x8011C7B0};
// 5.0 a call; marker 54 turns about with animation 17.
constexpr cast_slide_turn kSlideTurn54{0x50000, 54, 17, 2048};
// 32.0 a call; marker 28 starts the run, animation 1.
constexpr cast_slide_turn kSlideWait28Anim1{0x200000, 28, 1, 0};

// The fourth and fifth cast actors.
constexpr st00_cast_plain kCast4{0x8011C7FC};
constexpr st00_cast_plain kCast5{0x8011C80C};
constexpr cast_mark_walk kWalk23Wait18{{18, kNoByte, 0, 17, true}, 23, false};
constexpr cast_mark_walk kWalk23{kNoMark, 23, false};
constexpr anim_number kPlay0{0}, kPlay21{21}, kPlay22{22};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast_actors,
    PORT_LIB_FN(0x8010DBF0, St00_cast2_init, kCast2),
    PORT_FN(0x8010DC84, St00_cast_pos_update),
    PORT_LIB_FN(0x8010DCAC, St00_cast_pos_start, kPosAnim2),
    PORT_LIB_FN(0x8010DD04, St00_cast_walk, kWalk80),
    PORT_LIB_FN(0x8010DDA4, St00_cast_pos_start, kPosAnim18),
    PORT_LIB_FN(0x8010DDFC, St00_cast_mark_walk, kWait5Anim0),
    PORT_FN(0x8010DEEC, St00_cast2_wait89_anim20),
    PORT_LIB_FN(0x8010DF5C, St00_cast_dispatch_pos, kSteps2),
    PORT_FN(0x8010E0AC, St00_cast2_backstep_anim24),
    PORT_FN(0x8010E144, St00_cast2_anim25),
    PORT_LIB_FN(0x8010E198, St00_cast_mark_walk, kBackstepWait26),
    PORT_FN(0x8010E1E4, St00_cast_pos_update),
    PORT_FN(0x8010E34C, St00_cast2_slide_z_wait26),
    PORT_LIB_FN(0x8010E3A8, St00_cast_dispatch_pos, kSteps4),
    PORT_FN(0x8010E3FC, St00_cast2_place_anim27),
    PORT_LIB_FN(0x8010E474, St00_cast2_run, kCast2),
    PORT_LIB_FN(0x8010E500, St00_cast2_main, kCast2),
    PORT_LIB_FN(0x8010E928, St00_cast3_init, kCast3),
    PORT_LIB_FN(0x8010EA34, St00_cast_slide_turn, kSlideTurn54),
    PORT_LIB_FN(0x8010EAE0, St00_cast_slide_turn, kSlideWait28Anim1),
    PORT_FN(0x8010EB44, St00_cast3_slide_z_sound145),
    PORT_LIB_FN(0x8010EBE4, St00_cast3_run, kCast3),
    PORT_LIB_FN(0x8010EC54, St00_cast3_main, kCast3),
    PORT_LIB_FN(0x8010ECF0, St00_cast4_init, kCast4),
    PORT_LIB_FN(0x8010EE14, St00_cast_mark_walk, kWalk23Wait18),
    PORT_LIB_FN(0x8010EE7C, St00_cast_walk, kWalk23),
    PORT_LIB_FN(0x8010F004, St00_cast4_run, kCast4),
    PORT_LIB_FN(0x8010F074, St00_cast4_main, kCast4),
    PORT_LIB_FN(0x8010F0B4, St00_cast5_init, kCast5),
    PORT_LIB_FN(0x8010F140, St00_cast5_play, kPlay0),
    PORT_LIB_FN(0x8010F1A0, St00_cast5_play, kPlay21),
    PORT_LIB_FN(0x8010F200, St00_cast5_play, kPlay22),
    PORT_LIB_FN(0x8010F2AC, St00_cast5_run, kCast5),
    PORT_LIB_FN(0x8010F314, St00_cast5_main, kCast5))
