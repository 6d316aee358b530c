#include "src/q5_st02/st02_cast.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace stage_common {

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
// current sub-cut (also named by the town casts' channels, whose steps
// differ).
constexpr uint32_t kTimelineCuts = kapu::kEventState + kapu::kEvCut0.offset;
// The frame count, also named there.
constexpr uint32_t kTimelineFrame = kapu::kEventState + kapu::kEvCut1Count.offset;

// The casts' common set-up: normal scale, normal colour.
constexpr uint32_t kScaleColour = 344;
constexpr uint32_t kScaleNormal = 0x02000200, kColourNormal = 0x42100200;
constexpr uint32_t kCast1FirstAnim = 16;
constexpr int16_t kCast1Heading = 2048;
constexpr field<uint8_t> kCast2Byte323{323};
constexpr field<uint8_t> kCast2Byte327{327};

// The hold flags and counts.
constexpr field<uint8_t> kCount11{11};
constexpr field<uint8_t> kCount12{12};
constexpr field<uint8_t> kHold13{13};
constexpr field<uint32_t> kPartner{68};
constexpr field<int16_t> kAngleZ{88};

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
  if (q.get(kCueCuts) != load_u16(m, kTimelineCuts)) return;
  if (q.get(kCueFrame) != load_u32(m, kTimelineFrame)) return;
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
    w.set(kCount11, uint8_t(w.get(kCount11) + 1));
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
  w.set(kCast2Byte327, 255);
  scale_and_colour(m, work);
  w.set(kCast2Byte323, 255);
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
  if (w.get(kCount12) == 0) {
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
  p.set(kCount12, 1);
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
        p.set(kCount12, 0);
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
      if (t >= kProp9LetGoKey) p.set(kCount12, 0);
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
    w.set(kCount12, 0);
    w.set(kapu::kObjSubState, 1);
  } else {
    const uint8_t n = uint8_t(w.get(kCount12) + 1);
    w.set(kCount12, n);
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
    w.set(kCount12, 0);
    w.set(kapu::kObjSubState, 1);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

}  // namespace stage_common

PORT_GAME_FILE(st02_cast)
