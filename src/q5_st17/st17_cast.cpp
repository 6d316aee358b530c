#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_cast.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;

// The actor's fields.
constexpr uint32_t kBlock = 1248;
constexpr field<int16_t> kCounter{1248};     // free in the byte and pair forms
constexpr field<int16_t> kStartFrame{1250};  // where a new animation starts
constexpr field<uint32_t> kCounterStart{1248};
constexpr field<uint8_t> kHold{13};          // non-zero stops the animation's advance
constexpr field<uint8_t> kEntryDone{10};     // actor 13's scene routines
constexpr field<uint8_t> kFrameNumber = kapu::kObjAnimPose;     // of the current frame
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;  // 0xFF on the final frame
constexpr uint32_t kFinalFrame = 0xFF;
constexpr field<uint16_t> kAnimPair{172};
constexpr uint32_t kRestart = 0xFF;  // in +173: start +172 again
constexpr field<int16_t> kSetupClearedHalf{12};  // cleared by the set-up
constexpr field<uint32_t> kSpeedWord{68};
constexpr uint32_t kScaleColourLow = 0x02000200, kScaleColourHigh = 0x42100200;

// The event timeline.
using kapu::kEventSignal;
using kapu::kEventTimelineCuts;  // its first byte is the big cut

// The pair form's channels: index, frames left; script words.
constexpr uint32_t kPairChannelA = 4, kPairChannelB = 6;
constexpr uint32_t kPairScriptA = 8, kPairScriptB = 12;
constexpr uint32_t kPairEnd = 126, kPairRestart = 127;

// ---- shared steps -------------------------------------------------------

// The frame's previous copies; `anim` also keeps +172 in +173.
void keep_history(module_instance* m, uint32_t work, bool anim) {
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  guest_rec w{m, work};
  if (anim) w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
}

// The animation: one tick on, or the wanted one started at +1250.
void animate(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kObjAnimNumber), uint32_t(w.get(kStartFrame)));
}

void scale_and_colour(module_instance* m, uint32_t work) {
  store_u32(m, work + kapu::kObjScale, kScaleColourLow);
  store_u32(m, work + kapu::kObjScale + 4, kScaleColourHigh);
}

// The set-up every actor shares: drawn, the model, scale and colour.
void setup(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  scale_and_colour(m, work);
  w.set(kapu::kObjGroundRec, 0);
}

// The walkers' set-up (actors 3, 7, 8, 12): still, and the animation
// started.
void setup_still(module_instance* m, uint32_t work) {
  setup(m, work);
  guest_rec w{m, work};
  w.set(kapu::kObjVelZ, 0);
  w.set(kSpeedWord, 0);
  w.set(kSetupClearedHalf, 0);
}

// An actor's view of the timeline and its channels.
struct actor {
  module_instance* m;
  uint32_t work;
  guest_rec w;
  uint32_t sub;  // sub-cut
  int32_t t;     // step timer
  actor(module_instance* mm, uint32_t wk, uint32_t event = kapu::kEventState)
      : m(mm), work(wk), w{mm, wk},
        sub(port::load_u8(mm, event + kapu::kEvCut1.offset)),
        t(port::load_s32(mm, event + kapu::kEvStepCount.offset)) {}
  uint32_t state() const { return w.get(kapu::kObjState); }
  void next() { w.set(kapu::kObjState, state() + 1); }
  bool at(uint32_t s, int32_t time) const { return sub == s && t == time; }
  bool at_any(std::initializer_list<int32_t> times) const {
    for (int32_t x : times)
      if (t == x) return true;
    return false;
  }
  void hold() { w.set(kObjAnimPrev, kRestart); }
  void want(uint32_t anim, int32_t start = 0) {
    w.set(kObjAnimNumber, anim);
    w.set(kStartFrame, uint32_t(start));
  }
  uint32_t frame_number() const { return w.get(kFrameNumber); }
  bool final_frame() const { return w.get(kFrameControl) == kFinalFrame; }
};

// Byte-form channel starts of an actor.
struct face8 {
  const st17_face8& f;
  module_instance* m;
  uint32_t block;
  void A(uint32_t n) const { Cast_uv_script8_start_a(m, f.a, block, n); }
  void B(uint32_t n) const { Cast_uv_script8_start_b(m, f.b, block, n); }
  void AB(uint32_t a, uint32_t b) const {
    A(a);
    B(b);
  }
};

// The byte-form actors' set-up: animation `anim` wanted from frame 0 and
// restarted, faces a and b.
void setup_face8(actor& a, const face8& face, uint32_t anim, uint32_t fa, uint32_t fb) {
  setup(a.m, a.work);
  a.w.set(kStartFrame, 0);
  a.w.set(kAnimPair, (kRestart << 8) | anim);
  face.AB(fa, fb);
  a.next();
}

struct face_pairs {
  const st17_pair_face& f;
  module_instance* m;
  uint32_t block;
  void A(uint32_t n) const { St17_cast_pairs_start_a(m, f, block, n); }
  void B(uint32_t n) const { St17_cast_pairs_start_b(m, f, block, n); }
};

// One duration-pair channel: count down the cell's frames, else show the
// next pair's cell (126 keeps the last one, 127 starts again).
void pair_channel(module_instance* m, const cast_uv_grid& g, uint32_t work, uint32_t channel,
                  uint32_t script_word, uint32_t parts) {
  const uint32_t left = port::load_u8(m, channel + 1);
  if (left != 0) {
    store_u8(m, channel + 1, left - 1);
    return;
  }
  const uint32_t script = load_u32(m, script_word);
  int32_t index = port::load_s8(m, channel);
  uint32_t cell = port::load_u8(m, script + uint32_t(index));
  if (cell == kPairEnd) return;
  if (cell == kPairRestart) {
    index = 0;
    cell = port::load_u8(m, script);
  }
  // QUIRK: the form keeps no shown cell, so a pair of 0 frames applies its
  // cell again on every step.
  const uint32_t offset = func_8002D404(m, cell, g.width, g.height, g.columns);
  func_8002D320(m, load_u32(m, work + kapu::kObjModel.offset), parts, offset);
  store_u8(m, channel + 1, port::load_u8(m, script + uint32_t(index + 1)));
  store_u8(m, channel, uint32_t(index + 2));
}

uint32_t pairs_start(module_instance* m, uint32_t table, uint32_t channel, uint32_t script,
                     uint32_t b) {
  fn_frame f(m);
  port::store_u16(m, channel, 0);
  store_u32(m, script, load_u32(m, table + 4 * b));
  return 0;
}

// Actor 13's scripts: both channels from one table.
void script13(module_instance* m, uint32_t work, uint32_t n) {
  Cast_uv_script16_start(m, kSt17Cast13Scripts, work + kBlock, n);
}

}  // namespace

// ---- the mains around routine tables ----------------------------------------

// A cast actor's frame by its state: previous position kept, then its routine.
uint32_t Cast_actor_state8_main(module_instance* m, const cast_actor_grid_tables& c,
                                uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, true);
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.routines + 4 * w.get(kapu::kObjState)), work, kapu::kEventState,
               work + kBlock);
  Cast_uv_script8_step(m, c.grid, work, work + kBlock);
  animate(m, work);
  return 0;
}

// A cast actor's frame by its behaviour, with its animation.
uint32_t Cast_actor_state9_main(module_instance* m, const cast_actor_grid_tables& c,
                                uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.routines + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kHold) == 0) func_80032488(m, work);
  Cast_uv_script16_step(m, c.grid, work, work + kBlock);
  return 0;
}

// ---- the duration-pair channels ----------------------------------------------

uint32_t St17_cast_pairs_start_a(module_instance* m, const st17_pair_face& c, uint32_t block,
                                 uint32_t b) {
  return pairs_start(m, c.table_a, block + kPairChannelA, block + kPairScriptA, b);
}

uint32_t St17_cast_pairs_start_b(module_instance* m, const st17_pair_face& c, uint32_t block,
                                 uint32_t b) {
  return pairs_start(m, c.table_b, block + kPairChannelB, block + kPairScriptB, b);
}

// Steps both face channels of an actor's pair block, A then B.
uint32_t St17_cast_pairs_step(module_instance* m, const st17_pair_face& c, uint32_t work,
                              uint32_t block) {
  fn_frame f(m);
  pair_channel(m, c.grid, work, block + kPairChannelA, block + kPairScriptA, c.grid.pair_a);
  pair_channel(m, c.grid, work, block + kPairChannelB, block + kPairScriptB, c.grid.pair_b);
  return 0;
}

// ---- actors 1 to 4 ---------------------------------------------------------

// Actor 1: holds animation 4 until sub-cut 3's cue, plays on into 5 on
// sub-cut 4, and in the end signals the spinning prop at four frames.
uint32_t St17_cast1_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, true);
  actor a(m, work);
  const face8 face{kSt17Cast1Face, m, work + kBlock};
  switch (a.state()) {
    case 0:
      setup_face8(a, face, 4, 0, 0);
      break;
    case 1:
      a.hold();
      if (a.at(3, 10)) {
        face.B(2);
        a.next();
      }
      break;
    case 2:
      if (a.at(3, 45)) face.AB(2, 0);
      if (a.at(4, 1)) {
        face.AB(1, 1);
        a.w.set(kObjAnimNumber, 5);
        a.next();
      }
      break;
    case 3:
      a.hold();
      if (a.at(4, 10)) a.next();
      break;
    case 4: {
      if (a.at(5, 30)) face.A(3);
      if (a.at(5, 1)) face.B(3);
      constexpr struct {
        uint8_t frame, signal;
      } kSignals[] = {{3, 1}, {17, 2}, {25, 3}, {32, 4}};
      for (const auto& s : kSignals)
        if (a.frame_number() == s.frame) store_u8(m, kEventSignal, s.signal);
      break;
    }
    default:
      break;
  }
  Cast_uv_script8_step(m, kSt17Face1, work, work + kBlock);
  animate(m, work);
  return 0;
}

// Actor 2: on its own count, animation 6 from frame 55, 7 on the 146th
// frame, 8 when 7 ends; its face on the step timer.
uint32_t St17_cast2_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, true);
  actor a(m, work);
  const face8 face{kSt17Cast2Face, m, work + kBlock};
  switch (a.state()) {
    case 0:
      setup(m, work);
      a.w.set(kAnimPair, 0xFF06);
      a.w.set(kCounterStart, 0x00370000);
      face.AB(0, 0);
      a.next();
      break;
    case 1:
      if (a.w.get(kCounter) == 146) a.next();
      break;
    case 2:
      a.want(7);
      a.next();
      break;
    case 3:
      if (a.final_frame()) a.next();
      break;
    case 4:
      a.w.set(kObjAnimNumber, 8);
      a.next();
      break;
    default:
      break;
  }
  a.w.set(kCounter, uint32_t(a.w.get(kCounter) + 1));
  if (a.at_any({30, 55, 145})) face.B(1);
  if (a.at_any({45, 175})) face.B(0);
  if (a.t == 135) face.AB(1, 0);
  Cast_uv_script8_step(m, kSt17Face1, work, work + kBlock);
  animate(m, work);
  return 0;
}

// Actor 3: posed still, or walking when another object says so; its face
// only during sub-cut 6.
uint32_t St17_cast3_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, false);
  actor a(m, work);
  const face_pairs face{kSt17Cast3Face, m, work + kBlock};
  switch (a.state()) {
    case 0:
      setup_still(m, work);
      face.A(0);
      face.B(0);
      func_800322A8(m, work, 1, 0);
      a.next();
      break;
    case 1:
    case 4:
      Obj_pose_refresh(m, work);
      break;
    case 2:
      a.w.set(kapu::kObjVelZ, 32);
      func_8002FEA4(m, work, 32, 0, 0);
      func_80032488(m, work);
      a.next();
      break;
    case 3:
      func_8002FEA4(m, work, uint32_t(a.w.get(kapu::kObjVelZ)), 0, 0);
      func_80032488(m, work);
      break;
    default:
      break;
  }
  if (a.sub != 6) return 0;
  if (a.at_any({45, 160, 200})) face.A(1);
  if (a.at_any({53, 168, 208})) face.A(0);
  if (a.t == 65) face.B(2);
  if (a.at_any({150, 230})) face.B(0);
  if (a.t == 218) face.B(1);
  St17_cast_pairs_step(m, kSt17Cast3Face, work, work + kBlock);
  return 0;
}

// Actor 4's first routine: model, animation 1, face pair 6.
uint32_t St17_cast4_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  scale_and_colour(m, work);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  func_800322A8(m, work, 1, 0);
  Cast_uv_script16_start(m, kSt17Cast4Scripts, work + kBlock, 6);
  w.set(kHold, 0);
  w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  return 0;
}

// Actor 4's cues on the step timer.
uint32_t St17_cast4_cues(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const actor a(m, work);
  constexpr struct {
    int16_t t;
    int8_t anim, pair;  // -1: none
  } kCues[] = {{30, 2, 0}, {45, -1, 1}, {95, -1, 2}, {100, -1, 3},
               {120, 3, -1}, {140, -1, 4}, {190, -1, 5}};
  for (const auto& c : kCues) {
    if (a.t != c.t) continue;
    if (c.anim >= 0) func_800322A8(m, work, uint32_t(c.anim), 0);
    if (c.pair >= 0) Cast_uv_script16_start(m, kSt17Cast4Scripts, work + kBlock, uint32_t(c.pair));
  }
  return 0;
}

// ---- actors 5 to 9 ---------------------------------------------------------

// Actor 5: holds animation 1 until sub-cut 3's cue, then plays it with
// face cues on the step timer.
uint32_t St17_cast5_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, true);
  actor a(m, work);
  const face8 face{kSt17Cast5Face, m, work + kBlock};
  switch (a.state()) {
    case 0:
      setup_face8(a, face, 1, 0, 0);
      break;
    case 1:
      a.hold();
      if (a.at(3, 10)) {
        face.A(2);
        a.next();
      }
      break;
    case 2:
      if (a.at_any({30, 70})) face.B(2);
      if (a.t == 50) face.A(2);
      if (a.t == 60) face.B(1);
      if (a.t == 140) face.AB(2, 1);
      break;
    default:
      break;
  }
  Cast_uv_script8_step(m, kSt17Face2, work, work + kBlock);
  animate(m, work);
  return 0;
}

// Actor 6: holds animation 1 through sub-cut 3's first cues, plays it,
// turns to animation 2 on sub-cut 4, then face cues on the step timer.
uint32_t St17_cast6_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, true);
  actor a(m, work);
  const face8 face{kSt17Cast6Face, m, work + kBlock};
  switch (a.state()) {
    case 0:
      setup_face8(a, face, 1, 1, 0);
      break;
    case 1:
      a.hold();
      if (a.at(3, 55)) face.A(3);
      if (a.at(3, 65)) {
        face.B(2);
        a.next();
      }
      break;
    case 2:
      if (a.at(3, 115)) face.B(0);
      if (a.at(4, 1)) {
        a.w.set(kObjAnimNumber, 2);
        face.AB(1, 1);
        a.next();
      }
      break;
    case 3:
      if (a.at_any({10, 40})) face.B(3);
      if (a.at_any({30, 75})) face.B(1);
      if (a.t == 90) face.A(3);
      break;
    default:
      break;
  }
  Cast_uv_script8_step(m, kSt17Face2, work, work + kBlock);
  animate(m, work);
  return 0;
}

// Actor 7: animation 3 played or held as other objects set its state;
// face cues on the step timer in every state.
uint32_t St17_cast7_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, false);
  actor a(m, work);
  const face_pairs face{kSt17Cast7Face, m, work + kBlock};
  switch (a.state()) {
    case 0:
      setup_still(m, work);
      face.A(0);
      face.B(0);
      func_800322A8(m, work, 3, 0);
      a.next();
      break;
    case 1:
    case 3:
      func_80032488(m, work);
      break;
    default:
      break;
  }
  if (a.at_any({10, 105})) face.B(1);
  if (a.t == 85) {
    face.B(0);
    face.A(1);
  }
  if (a.t == 150) face.B(0);
  if (a.at_any({160, 170})) face.A(1);
  St17_cast_pairs_step(m, kSt17Cast7Face, work, work + kBlock);
  return 0;
}

// Actor 8: a puppet that plays animation 1 in state 2.
uint32_t St17_cast8_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, false);
  actor a(m, work);
  if (a.state() == 0) {
    setup_still(m, work);
    func_800322A8(m, work, 1, 0);
    a.next();
  } else if (a.state() == 2) {
    func_80032488(m, work);
  }
  return 0;
}

// Actor 9: a puppet that plays animation 0.
uint32_t St17_cast9_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  actor a(m, work);
  if (a.state() != 0) {
    func_80032488(m, work);
    return 0;
  }
  setup(m, work);
  func_800322A8(m, work, 0, 0);
  a.next();
  return 0;
}

// ---- actors 10 to 13 ---------------------------------------------------------

// Actor 10's first routine: animation 9, faces 6 and 9.
uint32_t St17_cast10_init(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  fn_frame f(m);
  (void)event;
  guest_rec w{m, work};
  setup(m, work);
  w.set(kAnimPair, 0xFF09);
  store_u32(m, block, 0);
  const face8 face{kSt17Cast10Face, m, block};
  face.AB(6, 9);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Actor 10's scene: thirteen behaviours through animations 9 to 13 on
// sub-cuts 0, 1, 2, 4 and 5, holding chosen frames, waiting for
// animation ends and counting pauses.
uint32_t St17_cast10_run(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  fn_frame f(m);
  actor a(m, work, event);
  const face8 face{kSt17Cast10Face, m, block};
  guest_rec wait{m, work};  // the wait counter is the first halfword of the block
  auto next = [&] { a.w.set(kapu::kObjBehaviour, a.w.get(kapu::kObjBehaviour) + 1); };
  auto hold_at = [&](uint32_t frame) {
    a.hold();
    a.w.set(kStartFrame, frame);
  };
  switch (a.w.get(kapu::kObjBehaviour)) {
    case 0:
      if (a.frame_number() == 14) {
        hold_at(14);
        next();
      }
      break;
    case 1:
      a.hold();
      if (a.sub != 0) break;
      if (a.at_any({20, 140, 200})) face.B(1);
      if (a.t == 40) face.B(11);
      if (a.t == 95) face.B(0);
      if (a.t == 120) face.AB(1, 10);
      if (a.t == 150) face.B(10);
      if (a.t == 220) {
        face.AB(3, 2);
        next();
      }
      break;
    case 2:
      if (a.at(1, 1)) {
        a.want(10);
        face.AB(2, 6);
        next();
      }
      break;
    case 3:
      if (!a.final_frame()) break;
      if (wait.get(kCounter) < 30) {
        wait.set(kCounter, uint32_t(wait.get(kCounter) + 1));
      } else {
        wait.set(kCounter, 0);
        next();
      }
      break;
    case 4:
      a.want(11);
      face.AB(0, 11);
      next();
      break;
    case 5:
      if (a.at(2, 10)) face.AB(8, 4);
      if (a.at(2, 25)) face.B(11);
      if (a.at(2, 48)) face.B(4);
      if (a.at(4, 1)) {
        a.want(12);
        face.AB(2, 12);
        next();
      }
      break;
    case 6:
      a.hold();
      if (wait.get(kCounter) < 10) {
        wait.set(kCounter, uint32_t(wait.get(kCounter) + 1));
      } else {
        face.A(4);
        wait.set(kCounter, 0);
        next();
      }
      break;
    case 7:
      if (a.at(4, 25) || a.at(4, 195)) face.B(1);
      if (a.at(4, 55) || a.at(4, 125)) face.B(12);
      if (a.at(4, 85)) face.AB(2, 5);
      if (a.at(5, 1)) {
        a.want(13);
        face.AB(5, 7);
        next();
      }
      break;
    case 8:
      if (a.frame_number() == 14) {
        hold_at(14);
        face.AB(7, 13);
        next();
      }
      break;
    case 9:
      a.hold();
      if (a.t == 50) face.AB(5, 7);
      if (a.t == 60) face.B(13);
      if (a.t == 100) face.B(7);
      if (a.t == 120) {
        face.AB(7, 13);
        next();
      }
      break;
    case 10:
      if (a.frame_number() == 32) {
        hold_at(32);
        next();
      }
      break;
    case 11:
      a.hold();
      if (a.t == 170) face.AB(5, 7);
      if (a.t == 200) {
        face.AB(7, 13);
        next();
      }
      break;
    case 12:
      if (a.t == 243) face.AB(5, 8);
      break;
    default:
      break;
  }
  return 0;
}

// Actor 11: animation 1 held at frame 29, then animations 2 to 4 on
// sub-cuts 2 and 3.
uint32_t St17_cast11_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, true);
  actor a(m, work);
  const face8 face{kSt17Cast11Face, m, work + kBlock};
  switch (a.state()) {
    case 0:
      setup_face8(a, face, 1, 5, 5);
      break;
    case 1:
      if (a.frame_number() == 29) {
        face.A(6);
        a.w.set(kStartFrame, 29);
        a.hold();
        a.next();
      }
      break;
    case 2:
      a.hold();
      if (a.t == 50) face.B(10);
      if (a.t == 90) {
        face.AB(0, 6);
        a.next();
      }
      if (a.t == 160) a.next();
      break;
    case 3:
      if (a.at(2, 1)) {
        a.want(2);
        face.B(0);
        a.next();
      }
      break;
    case 4:
      if (a.t == 10) face.AB(7, 7);
      if (a.t == 60) face.AB(8, 8);
      if (a.t == 130) {
        face.AB(2, 2);
        a.want(3);
        a.next();
      }
      break;
    case 5:
      if (a.at(2, 150)) face.AB(8, 8);
      if (a.at(2, 200)) face.AB(2, 2);
      if (a.at(3, 1)) {
        a.want(4);
        a.next();
      }
      break;
    case 6:
      if (a.t == 1) face.AB(9, 9);
      if (a.t == 60) face.AB(4, 4);
      break;
    default:
      break;
  }
  Cast_uv_script8_step(m, kSt17Face3, work, work + kBlock);
  animate(m, work);
  return 0;
}

// Actor 12: only during sub-cut 2: set up on its first step, animation 5
// played in two spans, face cues on the step timer.
uint32_t St17_cast12_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work, false);
  actor a(m, work);
  if (a.sub != 2) return 0;
  const face_pairs face{kSt17Cast12Face, m, work + kBlock};
  if (a.t == 1) {
    setup_still(m, work);
    face.A(0);
    face.B(0);
    func_800322A8(m, work, 5, 0);
  } else if (a.t > 430 || (a.t >= 22 && a.t <= 61)) {
    func_80032488(m, work);
  }
  if (a.at_any({20, 105, 180, 300, 430})) face.B(1);
  if (a.at_any({75, 270, 500})) {
    face.A(1);
    face.B(0);
  }
  if (a.at_any({165, 380})) face.B(0);
  if (a.t == 410) face.A(1);
  St17_cast_pairs_step(m, kSt17Cast12Face, work, work + kBlock);
  return 0;
}

// Actor 13's first routine: the scene version by the cut, its animation
// stopped and face script 0.
uint32_t St17_cast13_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  scale_and_colour(m, work);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  constexpr struct {
    uint8_t cut, anim, routine;
    int16_t z;  // 0: unchanged
    bool hold;
  } kVersions[] = {{2, 1, 1, 0, false}, {4, 3, 3, 250, false}, {8, 4, 4, 240, false},
                   {11, 7, 5, 0, true}};
  const uint32_t cut = port::load_u8(m, kEventTimelineCuts);
  for (const auto& v : kVersions) {
    if (v.cut != cut) continue;
    func_800322A8(m, work, v.anim, 0);
    w.set(kapu::kObjBehaviour, v.routine);
    if (v.z != 0) w.set(kapu::kObjPosZ, uint32_t(v.z));
    if (v.hold) w.set(kHold, w.get(kHold) + 1);
  }
  script13(m, work, 0);
  w.set(kEntryDone, 0);
  w.set(kHold, w.get(kHold) + 1);
  return 0;
}

namespace {

// What an actor 13 cue does: a face script, an animation, the hold byte.
struct cue13 {
  int16_t t;  // -1: the entry step
  int8_t script = -1, anim = -1;
  enum : uint8_t { kKeep, kRelease, kStop } hold = kKeep;
};

void run_cues13(module_instance* m, uint32_t work, const cue13* cues, size_t n) {
  guest_rec w{m, work};
  const actor a(m, work);
  const bool entry = w.get(kEntryDone) == 0;
  for (size_t i = 0; i < n; ++i) {
    const cue13& c = cues[i];
    if (c.t < 0 ? !entry : c.t != a.t) continue;
    if (c.anim >= 0) func_800322A8(m, work, uint32_t(c.anim), 0);
    if (c.script >= 0) script13(m, work, uint32_t(c.script));
    if (c.hold == cue13::kRelease) w.set(kHold, 0);
    if (c.hold == cue13::kStop) w.set(kHold, w.get(kHold) + 1);
  }
  for (size_t i = 0; i < n; ++i)
    if (cues[i].t < 0) w.set(kEntryDone, 1);
}

template <size_t N>
uint32_t cues13(module_instance* m, uint32_t work, const cue13 (&cues)[N]) {
  fn_frame f(m);
  run_cues13(m, work, cues, N);
  return 0;
}

constexpr auto kRelease = cue13::kRelease;
constexpr auto kStop = cue13::kStop;
constexpr cue13 kCuesA[] = {{-1, 0, -1, kRelease}, {35, 1}, {290, 2}, {20, -1, -1, kStop}};
constexpr cue13 kCuesB[] = {{-1, 3, 2, kRelease}, {25, 4}, {85, 5}};
constexpr cue13 kCuesC[] = {{-1, 6, -1, kRelease}, {55, 7}};
constexpr cue13 kCuesD[] = {{1, 8},  {45, 8}, {5, 9, -1, kRelease}, {80, -1, 5, kRelease},
                            {120, 8, 6, kRelease}, {180, 9, -1, kStop}};
constexpr cue13 kCuesE[] = {{-1, 10}};
constexpr cue13 kCuesF[] = {{1, 11},   {430, 11}, {50, 12},  {165, 12}, {480, 12},
                            {90, 13},  {360, 13}, {200, 14}, {260, 14}, {235, 15},
                            {310, 15}, {185, -1, 7, kRelease}, {320, 10, 8, kRelease}};

}  // namespace

// Actor 13's scene routines, one per scene version: an entry step on the
// first call, then cues on the step timer.
uint32_t St17_cast13_cue_a(module_instance* m, uint32_t work) { return cues13(m, work, kCuesA); }
// Actor 13's second cue.
uint32_t St17_cast13_cue_b(module_instance* m, uint32_t work) { return cues13(m, work, kCuesB); }
// Actor 13's third cue.
uint32_t St17_cast13_cue_c(module_instance* m, uint32_t work) { return cues13(m, work, kCuesC); }
// Actor 13's fourth cue.
uint32_t St17_cast13_cue_d(module_instance* m, uint32_t work) { return cues13(m, work, kCuesD); }
// Actor 13's fifth cue.
uint32_t St17_cast13_cue_e(module_instance* m, uint32_t work) { return cues13(m, work, kCuesE); }
// Actor 13's sixth cue.
uint32_t St17_cast13_cue_f(module_instance* m, uint32_t work) { return cues13(m, work, kCuesF); }

namespace {

// Actor 4's routines (set-up, cues) and face; actor 10's (set-up, scene)
// and face; actor 13's (set-up and its scene versions) and face.
constexpr cast_actor_grid_tables kCast4Main{0x8011B648, kSt17Face1Half};
constexpr cast_actor_grid_tables kCast10Main{0x8011B844, kSt17Face3};
constexpr cast_actor_grid_tables kCast13Main{0x8011BAF4, kSt17Face3Half};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_cast,
    PORT_FN(0x80106B70, St17_cast1_main),
    PORT_FN(0x8010702C, St17_cast2_main),
    PORT_LIB_FN(0x80107478, St17_cast3_uv_start_a, kSt17Cast3Face),
    PORT_LIB_FN(0x80107498, St17_cast3_uv_start_b, kSt17Cast3Face),
    PORT_LIB_FN(0x801074B8, St17_cast3_uv_step, kSt17Cast3Face),
    PORT_FN(0x8010761C, St17_cast3_main),
    PORT_LIB_FN(0x8010787C, Cast_actor_state9_main, kCast4Main),
    PORT_FN(0x801078F0, St17_cast4_init),
    PORT_FN(0x80107970, St17_cast4_cues),
    PORT_FN(0x80107C38, St17_cast5_main),
    PORT_FN(0x80108040, St17_cast6_main),
    PORT_LIB_FN(0x801084C4, St17_cast7_uv_start_a, kSt17Cast7Face),
    PORT_LIB_FN(0x801084E4, St17_cast7_uv_start_b, kSt17Cast7Face),
    PORT_LIB_FN(0x80108504, St17_cast7_uv_step, kSt17Cast7Face),
    PORT_FN(0x80108668, St17_cast7_main),
    PORT_FN(0x80108864, St17_cast8_main),
    PORT_FN(0x80108998, St17_cast9_main),
    PORT_LIB_FN(0x80108A28, Cast_actor_state8_main, kCast10Main),
    PORT_FN(0x80108B28, St17_cast10_init),
    PORT_FN(0x80108BD4, St17_cast10_run),
    PORT_FN(0x80109334, St17_cast11_main),
    PORT_LIB_FN(0x801098B4, St17_cast12_uv_start_a, kSt17Cast12Face),
    PORT_LIB_FN(0x801098D4, St17_cast12_uv_start_b, kSt17Cast12Face),
    PORT_LIB_FN(0x801098F4, St17_cast12_uv_step, kSt17Cast12Face),
    PORT_FN(0x80109A58, St17_cast12_main),
    PORT_LIB_FN(0x80109CA4, Cast_actor_state9_main, kCast13Main),
    PORT_FN(0x80109D18, St17_cast13_init),
    PORT_FN(0x80109E5C, St17_cast13_cue_a),
    PORT_FN(0x80109F28, St17_cast13_cue_b),
    PORT_FN(0x80109FD4, St17_cast13_cue_c),
    PORT_FN(0x8010A04C, St17_cast13_cue_d),
    PORT_FN(0x8010A168, St17_cast13_cue_e),
    PORT_FN(0x8010A1B4, St17_cast13_cue_f))
