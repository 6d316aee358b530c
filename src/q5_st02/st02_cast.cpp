#include "src/q5_st02/prelude.h"
#include "src/q5_st02/st02_cast.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st02 {

using port::load_s16;
using port::load_u16;
using port::load_u8;
using port::store_u16;

namespace {

// A cell script record and a cue record.
constexpr field<uint8_t> kCell{0};
constexpr field<int16_t> kFrames{2};
constexpr uint32_t kRecBytes = 4;
constexpr field<uint8_t> kCueEnd{0};
constexpr field<uint16_t> kCueCuts{0};
constexpr field<uint16_t> kCueFrame{2};
constexpr field<uint16_t> kCueScript{4};
constexpr uint32_t kCueBytes = 6;
constexpr uint8_t kCueListEnd = 255;
// The event timeline: the cut bytes as one halfword, the frames of the
// current sub-cut.
using kapu::kEventTimelineCuts;
using kapu::kEventTimelineFrame;

// The casts' common set-up: normal scale, normal colour.
constexpr uint32_t kScaleColour = 344;
constexpr uint32_t kScaleNormal = 0x02000200, kColourNormal = 0x42100200;
constexpr uint32_t kCast1FirstAnim = 16;
constexpr int16_t kCast1Heading = 2048;

// The counts and hold flags: the frame-key count of the counting rise, a
// step's counter (also cast 2's and its prop's hold: no pose, no animation
// tick while set) and cast 1's hold (read by its behaviour dispatcher).
constexpr field<uint8_t> kKeyCount{11};
constexpr field<uint8_t> kCounterOrHold{12};
constexpr field<uint8_t> kCast1Hold{13};
constexpr field<uint32_t> kPartner{68};
constexpr field<int16_t> kAngleZ = kapu::kObjAngleZ;

// The prop in cast slot 4, held while cast 2 steers it.
constexpr uint32_t kCastSlot4 = kapu::kEventState + kapu::kEvCast + 4 * 4;
constexpr int16_t kPropAngle5 = 318, kPropAngle6 = -63, kPropAngle8 = -318, kPropAngle9 = -318;
constexpr uint32_t kProp7LetGoKey = 30;
constexpr int16_t kProp7Fall = 284;
constexpr uint32_t kProp9LetGoKey = 18;

// Cast 3: 30 frames of idle, animation 2 until key 71.
constexpr uint8_t kIdleFrames = 30;
constexpr uint32_t kActEndKey = 71;

uint32_t frame_key(module_instance* m, uint32_t work) {
  return load_u8(m, guest_rec{m, work}.get(kapu::kObjAnimRecord));
}

void anim(module_instance* m, uint32_t work, uint32_t n) { func_800322A8(m, work, n, 0); }

void next_substate(guest_rec& w) {
  w.set(kapu::kObjSubState, uint8_t(w.get(kapu::kObjSubState) + 1));
}

void pose(module_instance* m, uint32_t work) {
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
}

// The current record's cell on the channel's displayed part.
void show_cell(module_instance* m, const cast_uv_channel_set& c, const cast_uv_cue_channel& ch,
               uint32_t work) {
  const uint32_t cell = guest_rec{m, load_u32(m, ch.script)}.get(kCell);
  const uint32_t offset = func_8002D404(m, cell, c.width, c.height, c.columns);
  func_8002D320(m, guest_rec{m, work}.get(kapu::kObjModel), ch.parts, offset);
}

uint32_t start(module_instance* m, const cast_uv_channel_set& c, const cast_uv_cue_channel& ch,
               uint32_t work, uint32_t script) {
  fn_frame f(m);
  store_u32(m, ch.script, load_u32(m, ch.table + 4 * script));
  store_u16(m, ch.counter, 0);
  show_cell(m, c, ch, work);
  return 0;
}

// One frame of a channel: a record of 0 or fewer frames restarts the count
// (moving back that many records); the next record shows when the count
// meets the current record's frames.
void step(module_instance* m, const cast_uv_channel_set& c, const cast_uv_cue_channel& ch,
          uint32_t work) {
  uint32_t rec = load_u32(m, ch.script);
  const int32_t d = guest_rec{m, rec}.get(kFrames);
  if (d <= 0) {
    store_u16(m, ch.counter, 0);
    rec += uint32_t(int32_t(kRecBytes) * d);
    store_u32(m, ch.script, rec);
  }
  const int16_t count = int16_t(load_s16(m, ch.counter) + 1);
  store_u16(m, ch.counter, uint16_t(count));
  if (guest_rec{m, rec}.get(kFrames) != count) return;
  store_u32(m, ch.script, rec + kRecBytes);
  store_u16(m, ch.counter, 0);
  show_cell(m, c, ch, work);
}

// QUIRK: a cue is taken only on its exact frame; one passed over keeps the
// channel's list waiting for good.
void take_cue(module_instance* m, const cast_uv_channel_set& c, const cast_uv_cue_channel& ch,
              uint32_t work) {
  const uint32_t cue = load_u32(m, ch.cue);
  guest_rec q{m, cue};
  if (q.get(kCueEnd) == kCueListEnd) return;
  if (q.get(kCueCuts) != load_u16(m, kEventTimelineCuts)) return;
  if (q.get(kCueFrame) != load_u32(m, kEventTimelineFrame)) return;
  start(m, c, ch, work, q.get(kCueScript));
  store_u32(m, ch.cue, cue + kCueBytes);
}

void scale_and_colour(module_instance* m, uint32_t work) {
  store_u32(m, work + kScaleColour, kScaleNormal);
  store_u32(m, work + kScaleColour + 4, kColourNormal);
}

void next_state(guest_rec& w) { w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1)); }

}  // namespace

// Starts cast 1's face channel A.
uint32_t St02_cast_uv_start_a(module_instance* m, const cast_uv_channel_set& c, uint32_t work,
                              uint32_t script) {
  return start(m, c, c.a, work, script);
}

// Starts cast 1's face channel B.
uint32_t St02_cast_uv_start_b(module_instance* m, const cast_uv_channel_set& c, uint32_t work,
                              uint32_t script) {
  return start(m, c, c.b, work, script);
}

// Steps both of cast 1's face channels.
uint32_t St02_cast_uv_step(module_instance* m, const cast_uv_channel_set& c, uint32_t work) {
  fn_frame f(m);
  step(m, c, c.a, work);
  step(m, c, c.b, work);
  return 0;
}

// Takes at most one cue a channel, then steps both.
uint32_t St02_cast_uv_sync(module_instance* m, const cast_uv_channel_set& c, uint32_t work) {
  fn_frame f(m);
  take_cue(m, c, c.a, work);
  take_cue(m, c, c.b, work);
  return St02_cast_uv_step(m, c, work);
}

// A behaviour's step: its every-call actions, then its condition; when it
// holds, its animation and the next step (or the partner's cue).
uint32_t St02_cast_step(module_instance* m, const cast_step& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (c.anim >= 0) anim(m, work, uint32_t(c.anim));
  const field<uint8_t> count{c.count_byte};
  if (c.count_byte != 0)
    w.set(count, uint8_t(c.count_sets ? c.count : w.get(count) + c.count));
  if (c.move_field != 0) {
    const field<int32_t> axis{c.move_field};
    w.set(axis, w.get(axis) + c.move);
  }
  if (c.count_key >= 0 && frame_key(m, work) == uint32_t(c.count_key))
    w.set(kKeyCount, uint8_t(w.get(kKeyCount) + 1));
  bool holds = false;
  switch (c.until) {
    case cast_step_until::always:
      holds = true;
      break;
    case cast_step_until::key:
      holds = frame_key(m, work) == uint32_t(c.value);
      break;
    case cast_step_until::count_is:
      holds = w.get(count) == uint32_t(c.value);
      break;
    case cast_step_until::count_out:
      // QUIRK: the count keeps running below 0 and cues the partner again
      // after 256 more frames; the step itself never ends.
      if (w.get(count) == 0) {
        guest_rec p{m, w.get(kPartner)};
        next_state(p);
      }
      return 0;
  }
  if (!holds) return 0;
  if (c.then_anim >= 0) anim(m, work, uint32_t(c.then_anim));
  next_substate(w);
  return 0;
}

// Cast 1's set-up: its model, animation 16, normal size and colour, its
// channels' cue lists, facing 2048.
uint32_t St02_cast1_init(module_instance* m, const st02_cast1& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002F9C4(m, work, 0);
  anim(m, work, kCast1FirstAnim);
  scale_and_colour(m, work);
  store_u32(m, c.channels.a.cue, c.cue_a);
  store_u32(m, c.channels.b.cue, c.cue_b);
  w.set(kapu::kObjHeading, kCast1Heading);
  next_state(w);
  return 0;
}

// Cast 1's frame: set-up in state 0, then its behaviour and animation.
uint32_t St02_cast1_main(module_instance* m, const st02_cast1& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) return St02_cast1_init(m, c, work);
  return Obj_state9_move_anim2(m, state_table{c.behaviours}, work);
}

// As the main, with the channels, for the first of the cast (subtype 0).
uint32_t St02_cast1_main_uv(module_instance* m, const st02_cast1& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjSubtype) != 0) return 0;
  St02_cast1_main(m, c, work);
  return St02_cast_uv_sync(m, c.channels, work);
}

// Cast 2's set-up: model, scale and colour, and the stage's two effect routines named; then its
// next state.
uint32_t St02_cast2_init(module_instance* m, const st02_cast2& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002F9C4(m, work, 0);
  w.set(kapu::obj_part_draw_flags(19), 255);
  scale_and_colour(m, work);
  w.set(kapu::obj_part_draw_flags(18), 255);
  store_u32(m, c.channels.a.cue, c.cue_a);
  store_u32(m, c.channels.b.cue, c.cue_b);
  next_state(w);
  return 0;
}

// Cast 2's frame: set-up on the first, the behaviour, the pose and
// animation unless held (+12), the channels and the prop.
uint32_t St02_cast2_main(module_instance* m, const st02_cast2& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) St02_cast2_init(m, c, work);
  run_state(m, c.behaviours, work, kapu::kObjBehaviour.offset);
  if (w.get(kCounterOrHold) == 0) {
    pose(m, work);
    func_80032488(m, work);
  }
  St02_cast_uv_sync(m, c.channels, work);
  return St02_cast2_prop_follow(m, c, work);
}

// Holds the prop of cast slot 4 and turns it by cast 2's animation and
// frame key; animations 7 (past key 30) and 9 (from key 18) let it go.
uint32_t St02_cast2_prop_follow(module_instance* m, const st02_cast2& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t prop = load_u32(m, kCastSlot4);
  // MENDED: the console wrote through the slot even when it was empty; an
  // empty slot (word 0 or a released work) is left alone
  // (St02CastTest.ThePropFollowsAnimationAndKey).
  if (!(prop != 0 && load_u8(m, prop) != 0)) return 0;
  guest_rec p{m, prop};
  p.set(kCounterOrHold, 1);
  const uint32_t n = guest_rec{m, work}.get(kapu::kObjAnimNumber);
  const uint32_t t = frame_key(m, work);
  auto angle_of = [&](uint32_t table) { return int16_t(-load_s16(m, table + 2 * t)); };
  switch (n) {
    case 1:
    case 2:
    case 3:
      p.set(kAngleZ, angle_of(c.prop_angles1));
      break;
    case 4:
      p.set(kAngleZ, angle_of(c.prop_angles4));
      break;
    case 5:
      p.set(kAngleZ, kPropAngle5);
      break;
    case 6:
      p.set(kAngleZ, kPropAngle6);
      break;
    case 7:
      if (t > kProp7LetGoKey) {
        p.set(kCounterOrHold, 0);
        p.set(kAngleZ, int16_t(p.get(kAngleZ) - kProp7Fall));
      } else {
        p.set(kAngleZ, angle_of(c.prop_angles7));
      }
      break;
    case 8:
      p.set(kAngleZ, kPropAngle8);
      break;
    case 9:
      p.set(kAngleZ, kPropAngle9);
      if (t >= kProp9LetGoKey) p.set(kCounterOrHold, 0);
      break;
    default:
      break;
  }
  return 0;
}

// Cast 3's set-up: model, scale and colour; then its next state.
uint32_t St02_cast3_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002F9C4(m, work, 0);
  scale_and_colour(m, work);
  next_state(w);
  return 0;
}

// Cast 3's frame: set-up in state 0, then its behaviour from the stage's table.
uint32_t St02_cast3_main(module_instance* m, const st02_cast3& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) return St02_cast3_init(m, work);
  return run_state(m, c.behaviours, work, kapu::kObjBehaviour.offset);
}

// Cast 3's frame for subtype 0 only; other subtypes do nothing.
uint32_t St02_cast3_main_first(module_instance* m, const st02_cast3& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjSubtype) != 0) return 0;
  return St02_cast3_main(m, c, work);
}

// Animation 1 for 30 frames, then behaviour 1.
uint32_t St02_cast3_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    anim(m, work, 1);
    w.set(kCounterOrHold, 0);
    w.set(kapu::kObjSubState, 1);
  } else {
    const uint8_t n = uint8_t(w.get(kCounterOrHold) + 1);
    w.set(kCounterOrHold, n);
    if (n == kIdleFrames) {
      w.set(kapu::kObjBehaviour, 1);
      w.set(kapu::kObjSubState, 0);
    }
    func_80032488(m, work);
  }
  pose(m, work);
  return 0;
}

// Animation 2 until key 71, then behaviour 0.
uint32_t St02_cast3_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    anim(m, work, 2);
    w.set(kapu::kObjSubState, 1);
  } else {
    func_80032488(m, work);
    if (frame_key(m, work) == kActEndKey) {
      w.set(kapu::kObjBehaviour, 0);
      w.set(kapu::kObjSubState, 0);
    }
  }
  pose(m, work);
  return 0;
}

// Cast 3 starts animation 3, then ticks it; its position is brought up to date first.
uint32_t St02_cast3_anim3(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  pose(m, work);
  if (w.get(kapu::kObjSubState) == 0) {
    anim(m, work, 3);
    w.set(kCounterOrHold, 0);
    w.set(kapu::kObjSubState, 1);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

namespace {

using enum cast_step_until;

// Cast 1: channels on a 42 x 51 grid of 6 columns (parts 16 from 17, 18
// from 19), their cue lists, its behaviours.
constexpr cast_uv_channel_set kChannels1{
    {0x8010A5F8, 0x8010A5FC, 0x8010A608, 0x801075F0, 0x00110010},
    {0x8010A600, 0x8010A604, 0x8010A60C, 0x80107614, 0x00130012},
    42, 51, 6};
constexpr st02_cast1 kCast1{kChannels1, 0x80107644, 0x80107688, 0x80107720};
// Cast 2: channels on a 51 x 55 grid of 5 columns, cue lists, behaviours,
// and the prop's angles by key for animations 1 to 3, 4 and 7.
constexpr cast_uv_channel_set kChannels2{
    {0x8010A610, 0x8010A614, 0x8010A620, 0x8010781C, 0x00110010},
    {0x8010A618, 0x8010A61C, 0x8010A624, 0x80107844, 0x00130012},
    51, 55, 5};
constexpr st02_cast2 kCast2{kChannels2, 0x80107868, 0x801078D0, 0x801079BC,
                            0x801079E4, 0x80107A26, 0x80107A6C};
// Cast 3's behaviours.
constexpr st02_cast3 kCast3{0x80107AAC};
constexpr cast_step kAnim16Start{.anim = 16, .count_byte = 11, .count_sets = true, .count = 0};
constexpr cast_step kRiseCount27{.count_byte = 11, .move_field = 32, .move = 144179,
                                 .count_key = 27, .until = count_is, .value = 4, .then_anim = 17};
constexpr cast_step kWaitKey7{.until = key, .value = 7};
constexpr cast_step kRiseWaitKey17{.move_field = 32, .move = 0x30000, .until = key, .value = 17};
constexpr cast_step kAnim26Start{.anim = 26, .count_byte = 12, .count_sets = true, .count = 0};
constexpr cast_step kWaitKey16{.count_byte = 12, .count = 1, .until = key, .value = 16};
constexpr cast_step kAdvanceWaitKey24{.move_field = 36, .move = 0x268000, .until = key, .value = 24};
constexpr cast_step kAnim7Count90{.anim = 7, .count_byte = 12, .count_sets = true, .count = 90};
constexpr cast_step kWaitKey28{.count_byte = 12, .count = -1, .until = key, .value = 28};
constexpr cast_step kPartnerCue{.count_byte = 12, .count = -1, .until = count_out};
constexpr cast_step kKey0Anim2{.until = key, .value = 0, .then_anim = 2};
constexpr cast_step kKey34Anim4{.until = key, .value = 34, .then_anim = 4};
constexpr cast_step kKey0Anim3{.until = key, .value = 0, .then_anim = 3};
constexpr cast_step kKey0Anim1{.until = key, .value = 0, .then_anim = 1};
constexpr cast_step kAnim9Start{.anim = 9};
constexpr cast_step kWaitKey18{.until = key, .value = 18};
constexpr cast_step kAdvanceWaitKey23{.move_field = 36, .move = 0x2C0000, .until = key, .value = 23};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(st02_cast,
    PORT_LIB_FN(0x801029F4, St02_cast_uv_start_a, kChannels1),
    PORT_LIB_FN(0x80102A68, St02_cast_uv_start_b, kChannels1),
    PORT_LIB_FN(0x80102ADC, St02_cast_uv_step, kChannels1),
    PORT_LIB_FN(0x80102C44, St02_cast_uv_sync, kChannels1),
    PORT_LIB_FN(0x80102D54, St02_cast1_init, kCast1),
    PORT_LIB_FN(0x80102DDC, St02_cast_step, kAnim16Start),
    PORT_LIB_FN(0x80102E1C, St02_cast_step, kRiseCount27),
    PORT_LIB_FN(0x80102EA4, St02_cast_step, kWaitKey7),
    PORT_LIB_FN(0x80102ED4, St02_cast_step, kRiseWaitKey17),
    PORT_LIB_FN(0x801031B8, St02_cast_step, kAnim26Start),
    PORT_LIB_FN(0x801031F8, St02_cast_step, kWaitKey16),
    PORT_LIB_FN(0x80103230, St02_cast_step, kAdvanceWaitKey24),
    PORT_LIB_FN(0x80103320, St02_cast1_main, kCast1),
    PORT_LIB_FN(0x80103360, St02_cast1_main_uv, kCast1),
    PORT_LIB_FN(0x801033A4, St02_cast2_uv_start_a, kChannels2),
    PORT_LIB_FN(0x80103418, St02_cast2_uv_start_b, kChannels2),
    PORT_LIB_FN(0x8010348C, St02_cast2_uv_step, kChannels2),
    PORT_LIB_FN(0x801035F4, St02_cast2_uv_sync, kChannels2),
    PORT_LIB_FN(0x80103704, St02_cast2_init, kCast2),
    PORT_LIB_FN(0x801037D4, St02_cast_step, kAnim7Count90),
    PORT_LIB_FN(0x80103818, St02_cast_step, kWaitKey28),
    PORT_LIB_FN(0x80103850, St02_cast_step, kPartnerCue),
    PORT_LIB_FN(0x801038E0, St02_cast_step, kKey0Anim2),
    PORT_LIB_FN(0x80103934, St02_cast_step, kKey34Anim4),
    PORT_LIB_FN(0x801039CC, St02_cast_step, kKey0Anim3),
    PORT_LIB_FN(0x80103A20, St02_cast_step, kKey0Anim1),
    PORT_LIB_FN(0x80103BE8, St02_cast_step, kAnim9Start),
    PORT_LIB_FN(0x80103C28, St02_cast_step, kWaitKey18),
    PORT_LIB_FN(0x80103C58, St02_cast_step, kAdvanceWaitKey23),
    PORT_LIB_FN(0x80103D18, St02_cast2_main, kCast2),
    PORT_LIB_FN(0x80103D8C, St02_cast2_prop_follow, kCast2),
    PORT_FN(0x80103F08, St02_cast3_init),
    PORT_FN(0x80103F5C, St02_cast3_idle),
    PORT_FN(0x80103FEC, St02_cast3_act),
    PORT_FN(0x80104070, St02_cast3_anim3),
    PORT_LIB_FN(0x80104114, St02_cast3_main, kCast3),
    PORT_LIB_FN(0x80104154, St02_cast3_main_first, kCast3))
