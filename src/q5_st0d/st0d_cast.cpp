// The harbour's scene cast: puppet actors (1444-byte works) that match the
// running event's cut, sub-cut and record clock against their own cues and
// then animate, move, or start cell scripts on their texture channels.
// Actor 1's class routine is the library's; actors 2a/2b and 3 have their
// own, and actor 3 its own one-channel step.
#include <cstdint>
#include <utility>

#include "src/q5_st0d/st0d_cast.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st0d/imports.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/cast_uv8_start.h"

namespace q5_st0d {

using port::field;
using port::guest_rec;

namespace {

// The event as the cast reads it.
constexpr field<uint16_t> kDirectorStateStep{4};
constexpr uint16_t kDirectorPlaying = 257;  // state 1, step 1
constexpr field<uint8_t> kCut{8};
constexpr field<uint8_t> kSubCut{9};
constexpr field<uint16_t> kCutSub{8};
constexpr field<int32_t> kClock{16};

// The cast work: the work record's fields (its state, the behaviour +9 of
// actors 1 and 2a, the frame key +164 and the ended mark +167 of the current
// frame record, the requested animation +172 and the one started last), and
// actor 2a's walk-off speeds in the velocity's x and z.
using kapu::kObjAnimControl;
using kapu::kObjAnimNumber;
using kapu::kObjAnimPose;
using kapu::kObjAnimPrev;
using kapu::kObjBehaviour;
using kapu::kObjFlags;
using kapu::kObjState;
constexpr uint8_t kShown = kapu::kObjFlagDrawn;
constexpr field<int16_t> kFwd = kapu::kObjVelX;
constexpr field<int16_t> kSide = kapu::kObjVelZ;
constexpr uint8_t kEnded = 0xFF;
// The requested animation and the one started last in one store.
constexpr field<uint16_t> kAnimPair{kObjAnimNumber.offset};
// The two parts actor 2a hides when it leaves.
constexpr field<uint8_t> kLeftPartA = kapu::kObjPartDrawFlags.nth(18, kapu::kObjPartByteStride);
constexpr field<uint8_t> kLeftPartB = kapu::kObjPartDrawFlags.nth(19, kapu::kObjPartByteStride);
constexpr uint32_t kBlockOffset = 1248;

// The channel block.
constexpr field<int16_t> kCounter{0};
constexpr field<int16_t> kAnimStart{2};
constexpr field<uint32_t> kCounterWord{0};
constexpr field<uint32_t> kScriptA{4};
constexpr field<uint8_t> kCellA{12}, kShownA{13}, kIndexA{14};

constexpr uint8_t kHoldCode = 126, kRestartCode = 127;

// State tables (the script tables are in cast.h).
constexpr uint32_t kCast2Subtypes = 0x8010D5D8;
constexpr uint32_t kCast2aStates = 0x8010D5E0;

// Actor 3's cell: part 11 takes part 12's coordinates moved to the cell
// (cells 31 by 33, 8 to a row).
constexpr uint32_t kCast3Parts = 0x000C000B;
constexpr uint32_t kCast3CellW = 31, kCast3CellH = 33, kCast3Row = 8;

// One actor's frame: the work, the event and the block, with the cues.
struct actor {
  module_instance* m;
  uint32_t work, event, block;
  guest_rec w, e, b;
  const stage_common::cast_uv8_table* a;
  const stage_common::cast_uv8_table* bb;

  actor(module_instance* m_, uint32_t work_, uint32_t event_, uint32_t block_,
        const stage_common::cast_uv8_table* a_, const stage_common::cast_uv8_table* b_)
      : m(m_), work(work_), event(event_), block(block_), w{m_, work_}, e{m_, event_}, b{m_, block_},
        a(a_), bb(b_) {}

  bool at(uint8_t sub, int32_t clock) { return e.get(kSubCut) == sub && e.get(kClock) == clock; }
  bool clock(int32_t c) { return e.get(kClock) == c; }
  bool key(uint8_t k) { return w.get(kObjAnimPose) == k; }
  bool ended() { return w.get(kObjAnimControl) == kEnded; }
  void A(uint32_t n) { stage_common::Cast_uv_script8_start_a(m, *a, block, n); }
  void B(uint32_t n) { stage_common::Cast_uv_script8_start_b(m, *bb, block, n); }
  void anim(uint8_t n) {
    w.set(kObjAnimNumber, n);
    b.set(kAnimStart, 0);
  }
  void restart(uint8_t n, int16_t r) {
    w.set(kAnimPair, uint16_t(0xFF00 + n));
    b.set(kAnimStart, r);
  }
  void hold(int16_t r) {
    w.set(kObjAnimPrev, 0xFF);
    b.set(kAnimStart, r);
  }
  void move(int32_t f, int32_t v, int32_t s) {
    func_8002FEA4(m, work, uint32_t(f), uint32_t(v), uint32_t(s));
  }
  uint8_t behaviour() { return w.get(kObjBehaviour); }
  void to(uint8_t s) { w.set(kObjBehaviour, s); }
  void show(bool on) { w.set(kObjFlags, on ? w.get(kObjFlags) | kShown : w.get(kObjFlags) & ~kShown); }
};

void look(guest_rec& w, uint16_t colour) {
  for (auto axis : {kapu::kObjScaleX, kapu::kObjScaleY, kapu::kObjScaleZ}) w.set(axis, 512);
  w.set(kapu::kObjColour, colour);
}

// Shown, bound, collision word cleared.
void set_up(actor& x) {
  x.show(true);
  func_8002F9C4(x.m, x.work, 0);
  x.w.set(kapu::kObjCollExtent, 0);
}

// The class routine's frame: last frame's positions and angles kept, the
// requested animation remembered.
// The 8-byte blocks the frame keeps, in its order: position, the 16.16
// position's x and y, the angles and the 16.16 z with the word after it.
constexpr std::pair<uint32_t, uint32_t> kHistory[] = {
    {kapu::kObjPos, kapu::kObjPrevPos},
    {kapu::kObjPos16, kapu::kObjPrevPos16},
    {kapu::kObjAngles, kapu::kObjPrevAngles},
    {kapu::kObjPos16Z.offset, kapu::kObjPrevPos16Z.offset}};

void keep_history(module_instance* m, uint32_t work) {
  for (auto [from, to] : kHistory)
    for (uint32_t i = 0; i < 8; i += 4) port::store_u32(m, work + to + i, port::load_u32(m, work + from + i));
  guest_rec w{m, work};
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
}

void animate(module_instance* m, uint32_t work, uint32_t start) {
  guest_rec w{m, work};
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) func_80032488(m, work);
  else func_800322A8(m, work, w.get(kObjAnimNumber), start);
}

}  // namespace

// ---- actor 1 ------------------------------------------------------------

// Actor 1's set-up: animation 16 forced, channels at scripts 0.
uint32_t St0d_cast1_init(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m);
  actor x(m, work, event, block, &kCast1A, &kCast1B);
  set_up(x);
  look(x.w, 0x4210);
  x.w.set(kObjAnimNumber, 16);
  x.w.set(kObjAnimPrev, 0xFF);
  x.b.set(kAnimStart, 0);
  x.A(0);
  x.B(0);
  x.to(0);
  x.w.set(kObjState, 1);
  return 0;
}

// Actor 1 in the scene's first cut: held until director A plays, then
// rises, walks and poses on its cues, and walks off at cut 1.
uint32_t St0d_cast1_cut0(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m);
  actor x(m, work, event, block, &kCast1A, &kCast1B);
  switch (x.behaviour()) {
    case 0:
      x.w.set(kObjAnimPrev, 0xFF);
      if (x.e.get(kDirectorStateStep) == kDirectorPlaying) x.to(1);
      break;
    case 1:
      x.move(0, -36, 0);
      if (x.at(1, 1)) { x.anim(17); x.to(2); }
      break;
    case 2:
      if (x.w.get(kObjAnimPose) <= 54) x.move(8, -24, 0);
      if (x.at(1, 75)) x.A(8);
      if (x.at(1, 170)) { x.A(9); x.B(1); x.anim(18); x.to(3); }
      break;
    case 3:
      if (x.at(3, 45)) { x.A(2); x.B(2); x.anim(19); x.to(4); }
      break;
    case 4:
      if (x.at(3, 85)) x.B(6);
      if (x.at(3, 180)) { x.A(10); x.B(2); }
      if (x.at(4, 1)) { x.A(11); x.B(9); x.anim(20); x.to(5); }
      break;
    case 5:
      if (x.key(25)) { x.restart(20, 25); x.to(6); }
      break;
    case 6:
      x.hold(25);
      if (x.at(4, 40)) { x.A(3); x.B(8); x.to(7); }
      break;
    case 7:
      if (x.at(4, 70)) x.B(3);
      if (x.at(5, 1)) { x.A(1); x.B(4); x.anim(21); x.to(8); }
      break;
    case 8:
      if (x.at(5, 20)) x.A(12);
      if (x.at(6, 2)) { x.anim(0); x.to(9); }
      break;
    case 9:
      if (x.at(6, 10)) { x.anim(2); x.to(10); }
      break;
    case 10:
      x.move(48, 0, 0);
      if (x.e.get(kCut) == 1) {
        x.A(0);
        x.B(0);
        x.to(0);
        x.w.set(kObjAnimNumber, 22);
        x.w.set(kObjState, 2);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Actor 1 in the scene's second cut: its poses and cells on cues.
uint32_t St0d_cast1_cut1(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m);
  actor x(m, work, event, block, &kCast1A, &kCast1B);
  switch (x.behaviour()) {
    case 0:
      x.to(1);
      break;
    case 1:
      if (x.at(2, 1)) { x.A(5); x.B(5); x.w.set(kObjAnimNumber, 23); x.to(2); }
      break;
    case 2:
      if (x.at(3, 20)) { x.B(11); x.w.set(kObjAnimNumber, 24); x.to(3); }
      break;
    case 3:
      if (x.key(11)) { x.restart(24, 11); x.to(4); }
      break;
    case 4:
      x.hold(11);
      if (x.at(3, 80)) x.B(5);
      if (x.at(3, 100)) { x.A(13); x.to(5); }
      break;
    case 5:
      if (x.at(3, 160)) { x.anim(26); x.A(13); x.to(6); }
      break;
    case 6:
      if (x.at(4, 1)) { x.A(7); x.B(4); x.w.set(kObjAnimNumber, 25); x.to(7); }
      break;
    default:
      break;
  }
  return 0;
}

// ---- actors 2a and 2b -----------------------------------------------------

// Actors 2a and 2b: history, the subtype's routine, the channels on the
// 51 x 55 grid, the animation.
uint32_t St0d_cast2_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  keep_history(m, work);
  guest_rec w{m, work};
  const uint32_t block = work + kBlockOffset;
  port::call_address(m, port::load_u32(m, kCast2Subtypes + 4 * w.get(kapu::kObjSubtype)), work,
                     kapu::kEventState, block);
  stage_common::Cast_uv_script8_step_51x55b(m, kGrid51x55b, work, block);
  animate(m, work, uint32_t(guest_rec{m, block}.get(kAnimStart)));
  return 0;
}

// Actor 2a's state routine by its state byte.
uint32_t St0d_cast2a_call(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m);
  port::call_address(m, port::load_u32(m, kCast2aStates + 4 * guest_rec{m, work}.get(kObjState)),
                     work, event, block);
  return 0;
}

// Actor 2a's set-up: its model points' colours, animation 1 forced.
uint32_t St0d_cast2a_init(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m);
  actor x(m, work, event, block, &kCast2A, &kCast2B);
  set_up(x);
  for (uint32_t k = 0; k < 19; ++k) x.w.set(kapu::kObjPartColour.nth(k, kapu::kSvectorSize), 0x4210);
  x.w.set(kapu::kObjPartColour.nth(19, kapu::kSvectorSize), 0xC210);
  look(x.w, 0);
  x.w.set(kObjAnimNumber, 1);
  x.w.set(kObjAnimPrev, 0xFF);
  x.b.set(kCounterWord, 0);
  x.A(0);
  x.B(0);
  x.to(0);
  x.w.set(kObjState, 1);
  return 0;
}

// Actor 2a in the first cut: held until director A plays, its cells and
// poses on cues, then its walk-off, hidden, until cut 1 shows it again.
uint32_t St0d_cast2a_cut0(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m);
  actor x(m, work, event, block, &kCast2A, &kCast2B);
  switch (x.behaviour()) {
    case 0:
      x.w.set(kObjAnimPrev, 0xFF);
      if (x.e.get(kDirectorStateStep) == kDirectorPlaying) x.to(1);
      break;
    case 1:
      x.w.set(kObjAnimPrev, 0xFF);
      if (x.at(1, 1)) x.A(4);
      if (x.at(1, 10)) x.B(7);
      if (x.at(1, 40)) x.B(0);
      if (x.at(1, 50)) { x.B(7); x.to(2); }
      break;
    case 2:
      if (x.at(1, 110)) x.B(0);
      if (x.at(1, 120)) { x.A(1); x.B(2); }
      if (x.at(1, 150)) { x.anim(2); x.to(3); }
      break;
    case 3:
      if (x.ended()) {
        x.w.set(kObjAnimNumber, 3);
        x.w.set(kSide, 0);
        x.w.set(kFwd, 0);
        x.b.set(kAnimStart, 0);
        x.to(4);
      }
      break;
    case 4:
      if (x.key(4)) { x.A(0); x.B(7); x.restart(3, 4); x.to(5); }
      break;
    case 5:
      x.hold(4);
      if (x.at(3, 1)) x.B(0);
      if (x.at(3, 10)) { x.A(5); x.to(6); }
      if (x.at(1, 175)) x.B(0);
      break;
    case 6:
      if (x.key(5)) {
        x.w.set(kFwd, 86);
        x.w.set(kSide, -107);
      } else if (x.key(20)) {
        x.w.set(kFwd, 0);
        x.w.set(kSide, 0);
      } else if (x.key(52)) {
        x.w.set(kFwd, 0);
        x.w.set(kSide, -128);
      } else if (x.ended()) {
        x.to(7);
        x.w.set(kLeftPartA, 0xFF);
        x.w.set(kLeftPartB, 0xFF);
        x.show(false);
      }
      x.move(x.w.get(kFwd), 0, x.w.get(kSide));
      break;
    case 7:
      if (x.e.get(kCutSub) == 1) {
        x.w.set(kObjAnimNumber, 5);
        x.show(true);
        x.b.set(kAnimStart, 0);
        x.A(2);
        x.B(3);
        x.to(0);
        x.w.set(kObjState, 2);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Actor 2a in the second cut: a slow back-step, a 38-frame walk, poses
// and cells on cues.
uint32_t St0d_cast2a_cut1(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m);
  actor x(m, work, event, block, &kCast2A, &kCast2B);
  switch (x.behaviour()) {
    case 0:
      x.w.set(kObjAnimPrev, 0xFF);
      if (x.at(1, 1)) x.to(1);
      break;
    case 1:
      if (x.w.get(kObjAnimPose) > 16 && !x.ended()) {
        const int16_t z = int16_t(x.w.get(kapu::kObjPosZ) - 1);
        x.w.set(kapu::kObjPosZ, z);
        x.w.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(z)) << 16));
      }
      if (x.at(1, 5)) x.B(8);
      if (x.at(1, 40)) x.B(6);
      if (x.at(1, 50)) { x.A(6); x.B(9); }
      if (x.at(1, 130)) {
        x.A(3);
        x.B(4);
        x.w.set(kObjAnimNumber, 6);
        x.b.set(kCounterWord, 0x90000);
        x.to(2);
      }
      break;
    case 2:
      if (x.b.get(kCounter) < 38) {
        x.move(33, 0, 0);
        x.b.set(kCounter, int16_t(x.b.get(kCounter) + 1));
      } else {
        x.w.set(kObjAnimNumber, 7);
        x.b.set(kCounterWord, 0);
        x.to(3);
      }
      break;
    case 3:
      if (x.at(1, 215)) { x.anim(8); x.to(4); }
      break;
    case 4:
      if (x.at(1, 410)) { x.anim(9); x.to(5); }
      break;
    case 5:
      if (x.key(10)) { x.A(7); x.restart(9, 10); x.to(6); }
      break;
    case 6:
      x.hold(10);
      if (x.at(1, 455)) { x.A(7); x.to(7); }
      break;
    case 7:
      if (x.at(1, 515) || x.at(1, 560)) x.A(7);
      if (x.at(2, 1)) { x.A(2); x.B(3); x.anim(10); x.to(8); }
      break;
    case 8:
      x.w.set(kObjAnimPrev, 0xFF);
      if (x.at(3, 100)) { x.A(8); x.to(9); }
      break;
    case 9:
      if (x.clock(120)) x.B(10);
      if (x.key(35)) { x.restart(10, 35); x.to(10); }
      break;
    case 10:
      x.hold(35);
      if (x.at(3, 155)) x.B(3);
      if (x.at(3, 165)) x.A(8);
      if (x.at(3, 175)) x.to(11);
      break;
    case 11:
      if (x.clock(180) || x.clock(255) || x.clock(320)) x.B(10);
      if (x.clock(245) || x.clock(300) || x.clock(345)) x.B(3);
      if (x.clock(325)) x.A(8);
      break;
    default:
      break;
  }
  return 0;
}

// Actor 2b: set up, play animation 1 to its end, then 2; its cells by the
// clock alone in every state.
uint32_t St0d_cast2b_routine(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m);
  actor x(m, work, event, block, &kCast2A, &kCast2B);
  switch (x.w.get(kObjState)) {
    case 0:
      set_up(x);
      x.w.set(kObjAnimNumber, 1);
      x.w.set(kObjAnimPrev, 0xFF);
      look(x.w, 0x4210);
      x.b.set(kAnimStart, 0);
      x.A(9);
      x.B(11);
      x.w.set(kObjState, 1);
      break;
    case 1:
      if (x.ended()) x.w.set(kObjState, 2);
      break;
    case 2:
      x.anim(2);
      x.w.set(kObjState, 3);
      break;
    default:
      break;
  }
  if (x.clock(20) || x.clock(50)) x.B(14);
  if (x.clock(35) || x.clock(75)) x.B(11);
  if (x.clock(77)) x.A(11);
  if (x.clock(120)) { x.A(12); x.B(15); }
  if (x.clock(130)) x.B(13);
  return 0;
}

// ---- actor 3 ----------------------------------------------------------------

// Actor 3's one channel: the next script byte (126 holds, 127 restarts),
// part 11 moved to a new cell.
uint32_t St0d_cast3_uv_step(module_instance* m, uint32_t work, uint32_t block) {
  port::fn_frame f(m);
  guest_rec b{m, block};
  const uint32_t script = b.get(kScriptA);
  uint8_t index = b.get(kIndexA);
  const uint8_t next = port::load_u8(m, script + index + 1);
  if (next != kHoldCode) {
    index = next == kRestartCode ? 0 : uint8_t(index + 1);
    b.set(kIndexA, index);
  }
  const uint8_t cell = port::load_u8(m, script + index);
  b.set(kCellA, cell);
  if (cell != b.get(kShownA))
    func_8002D320(m, guest_rec{m, work}.get(kapu::kObjModel), kCast3Parts,
                  func_8002D404(m, cell, kCast3CellW, kCast3CellH, kCast3Row));
  b.set(kShownA, cell);
  return 0;
}

// Actor 3 by its state: set up, walks in turning, steps aside, poses and
// cells on cues, and rests once its last animation has ended.
uint32_t St0d_cast3_routine(module_instance* m, uint32_t work, uint32_t event, uint32_t block) {
  port::fn_frame f(m, 32);
  actor x(m, work, event, block, &kCast3A, &kCast3A);
  switch (x.w.get(kObjState)) {
    case 0:
      set_up(x);
      look(x.w, 0x4210);
      x.w.set(kObjAnimNumber, 1);
      x.w.set(kObjAnimPrev, 0xFF);
      x.w.set(kapu::kObjCollExtent, 0);
      x.A(0);
      x.w.set(kObjState, 1);
      break;
    case 1:
      x.move(46, 0, 0);
      if (x.e.get(kClock) >= 13) x.w.set(kapu::kObjHeading, int16_t(x.w.get(kapu::kObjHeading) - 22));
      if (x.clock(32)) { x.w.set(kObjAnimNumber, 2); x.w.set(kObjState, 2); }
      break;
    case 2:
      if (x.w.get(kObjAnimPose) <= 16) {
        const uint32_t v = f.local(0), s = f.local(16);
        func_80030058(m, v, uint32_t(x.w.get(kapu::kObjHeading) - 440), 46, 0, 0);
        func_80030150(m, v, s);
        x.w.set(kapu::kObjPosX, int16_t(x.w.get(kapu::kObjPosX) + int16_t(port::load_u16(m, s))));
        x.w.set(kapu::kObjPosZ, int16_t(x.w.get(kapu::kObjPosZ) + int16_t(port::load_u16(m, s + 4))));
        x.w.set(kapu::kObjPos16X, int32_t(uint32_t(x.w.get(kapu::kObjPos16X)) + port::load_u32(m, v)));
        x.w.set(kapu::kObjPos16Z, int32_t(uint32_t(x.w.get(kapu::kObjPos16Z)) + port::load_u32(m, v + 8)));
      }
      if (x.at(4, 105)) x.A(1);
      if (x.at(4, 180)) { x.w.set(kObjAnimNumber, 3); x.w.set(kObjState, 3); }
      break;
    case 3:
      if (x.key(25)) x.A(2);
      if (x.key(26)) x.A(3);
      if (x.e.get(kCutSub) == 1) x.w.set(kObjState, 4);
      break;
    case 4:
      if (x.at(1, 120) || x.at(1, 180) || x.at(1, 270)) x.A(4);
      if (x.at(1, 280)) x.w.set(kObjState, 5);
      break;
    case 5:
      if (x.at(2, 1)) { x.w.set(kObjAnimNumber, 6); x.b.set(kAnimStart, 0); x.w.set(kObjState, 6); }
      break;
    case 6:
      x.w.set(kObjAnimPrev, 0xFF);
      if (x.at(2, 35) || x.at(2, 70)) x.A(4);
      if (x.at(2, 150)) x.w.set(kObjState, 7);
      break;
    case 7:
      if (x.at(2, 230)) { x.w.set(kObjAnimNumber, 4); x.b.set(kAnimStart, 0); x.A(5); x.w.set(kObjState, 8); }
      break;
    case 8:
      if (x.ended()) x.w.set(kObjState, 9);
      break;
    case 9:
      x.A(5);
      x.w.set(kObjState, 10);
      break;
    default:
      break;
  }
  return 0;
}

// Actor 3's class routine: history, its routine, its channel, the
// animation (new ones from their first record).
uint32_t St0d_cast3_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  keep_history(m, work);
  const uint32_t block = work + kBlockOffset;
  St0d_cast3_routine(m, work, kapu::kEventState, block);
  St0d_cast3_uv_step(m, work, block);
  animate(m, work, 0);
  return 0;
}

}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(st0d_cast,
    PORT_FN(0x80102168, St0d_cast1_init),
    PORT_FN(0x80102210, St0d_cast1_cut0),
    PORT_FN(0x80102628, St0d_cast1_cut1),
    PORT_FN(0x801029D4, St0d_cast2_main),
    PORT_FN(0x80102AD4, St0d_cast2a_call),
    PORT_FN(0x80102B14, St0d_cast2a_init),
    PORT_FN(0x80102C00, St0d_cast2a_cut0),
    PORT_FN(0x80102F88, St0d_cast2a_cut1),
    PORT_FN(0x80103474, St0d_cast2b_routine),
    PORT_FN(0x80103828, St0d_cast3_main),
    PORT_FN(0x8010390C, St0d_cast3_routine),
    PORT_FN(0x80103CB8, St0d_cast3_uv_step))
