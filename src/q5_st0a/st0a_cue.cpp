// Stage 0A's cue creatures: each step runs phases by +9; an entry phase
// does its settings and runs the next phase in the same frame, the others
// wait for the next frame.
#include "src/q5_st0a/prelude.h"
#include "src/q5_st0a/st0a_cue.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st0a {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjHeading;

// The type table by +3.
constexpr uint32_t kTypes = 0x80115938;

// For the creatures run by St0a_cue_steps this picks the routine, and the phase picks the place
// within it. The hold and walk types use it as their own state and leave the phase alone.
constexpr field<uint8_t> kStep = kapu::kObjState;
constexpr field<uint8_t> kPhase = kapu::kObjBehaviour;
constexpr field<uint16_t> kAnimPair{172};  // requested and previous in one store
constexpr field<uint8_t> kMark{272};
constexpr field<int16_t> kShadowOn{842};
constexpr uint32_t kTimerOffset = 840;

// Event_state's bytes the creatures read and write.
constexpr field<uint8_t> kEvCue{6};
// Passed back and forth with St0a_cast_b_script: the creature writes 1 and later 2, the actor
// answers with 3.
constexpr field<uint8_t> kEvHandshake{7};
constexpr field<uint8_t> kEvSubCut{9};
constexpr uint32_t kSubCutGo = 5;

constexpr uint32_t kScale = 512;
constexpr uint32_t kShadowSize = 40;
constexpr uint32_t kAnimHold = 0xFF;
constexpr uint32_t kRestart = 0xFF;
// The drops move by a positive vertical step and the rise by a negative one, so -52 lies above -1:
// the first drop ends at -52 and the second at -1.
constexpr int32_t kLow = -52, kGround = -1;
// Three quarters of a turn, as headings run from 0 to 4095.
constexpr uint32_t kFacing = 3072;

// One step's frame: the work, the event state and the timer.
struct cue {
  module_instance* m;
  guest_rec w;
  guest_rec ev;
  uint32_t timer_at;

  uint32_t phase() const { return w.get(kPhase); }
  void to(uint32_t p) const { w.set(kPhase, p); }
  void next() const { to(phase() + 1); }
  // The phase goes back to 0 so that the next routine begins with its entry. The timer is left as
  // it is, which matters to a routine that does not clear it.
  void next_step() const {
    w.set(kPhase, 0);
    w.set(kStep, w.get(kStep) + 1);
  }
  int32_t timer() const { return port::load_s16(m, timer_at); }
  void set_timer(int32_t t) const { port::store_u16(m, timer_at, uint32_t(t)); }
  void tick() const { set_timer(timer() + 1); }
  void anim(uint32_t n) const { w.set(kObjAnimNumber, n); }
  void turn(int32_t by) const { w.set(kObjHeading, uint32_t(w.get(kObjHeading) + by)); }
  void move(int32_t s, int32_t v, int32_t side) const {
    func_8002FEA4(m, w.addr, uint32_t(s), uint32_t(v), uint32_t(side));
  }
  bool held() const { return w.get(kapu::kObjAnimControl) == kAnimHold; }
  // Y is kept twice, whole and with 16 fraction bits, and both must agree. For -52 the first store
  // is 0xFFCC0000.
  void height(int32_t h) const {
    w.set(kapu::kObjPos16Y, uint32_t(h) << 16);
    w.set(kapu::kObjPosY, uint32_t(h));
  }
  void into_view(uint32_t n) const {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    func_8002F9C4(m, w.addr, 0);
    w.set(kapu::kObjScaleX, kScale);
    w.set(kapu::kObjScaleY, kScale);
    w.set(kapu::kObjScaleZ, kScale);
    w.set(kapu::kObjColour, kColourNormal);
    // Requested number low, previous 255 high: n = 25 gives 0xFF19, and the differing bytes make
    // St0a_cue_creature_main start the animation.
    w.set(kAnimPair, n | kRestart << 8);
    w.set(kapu::kObjGroundRec, 0);
  }
};

cue make(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  return cue{m, guest_rec{m, work}, guest_rec{m, ev}, timer};
}

void shadow(module_instance* m, uint32_t work) { func_8002C8CC(m, work, kShadowSize, kScale, 0); }

// The drop's last run down: the shadow comes on at timer 5; after timer
// 12 the phase ends without a move.
void drop_run(const cue& c) {
  if (c.timer() == 5) c.w.set(kShadowOn, 1);
  // From the 0 that entry() leaves, timers 0 to 12 give 13 moves, 13 * 64 = 832 down in all; the
  // 14th frame just advances the phase.
  if (c.timer() > 12) {
    c.next();
    return;
  }
  c.move(48, 64, 0);
  c.tick();
}

// Holds the drop's landing pose at the height until the animation ends.
void land(const cue& c, int32_t h, bool last) {
  c.anim(8);
  // Written on each landing frame, so whatever height the run down reached is replaced by the
  // exact one.
  c.height(h);
  if (!c.held()) return;
  if (last)
    c.next_step();
  else
    c.next();
}

// The rise out of the low height, by the current pose.
void rise(const cue& c) {
  const uint32_t k = c.w.get(kapu::kObjAnimPose);
  if (k == 18) c.w.set(kShadowOn, 0);
  // Poses 10 to 26 carry the creature up; pose 27 then sets the exact height, so small differences
  // in the climb do not remain.
  if (k > 9 && k < 27) c.move(48, -48, 0);
  if (k == 27) c.height(kLow);
  if (c.held()) c.next();
}

// The caller follows this with the next phase in the same frame, which counts from the 0 set here.
void entry(const cue& c, uint32_t n) {
  c.anim(n);
  c.set_timer(0);
  c.next();
}

}  // namespace

// The cued creature's frame.
uint32_t St0a_cue_creature_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_frame_start(m, work);
  // The type table ends where the first step table begins, 16 bytes on, so it has room for four
  // types. The timer's address goes along because the routines reach it only through that
  // argument.
  call_address(m, load_u32(m, kTypes + 4 * w.get(kapu::kObjSubtype)), work, kapu::kEventState,
               work + kTimerOffset);
  if (w.get(kObjAnimNumber) == w.get(kapu::kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  return 0;
}

// The creature comes into view in animation 25 and holds it until its cue.
uint32_t St0a_cue_creature_hold(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  switch (c.w.get(kStep)) {
    case 0:
      c.into_view(25);
      c.w.set(kStep, 1);
      break;
    case 1:
      // Restarts animation 25 on each frame of the wait. Step 2 has no case, so from then on the
      // animation runs freely.
      c.w.set(kapu::kObjAnimPrev, kRestart);
      if (c.ev.get(kEvSubCut) == kSubCutGo) c.w.set(kStep, 2);
      break;
    default:
      break;
  }
  shadow(m, work);
  return 0;
}

// The creature comes into view in animation 9 and walks while its cue lasts.
uint32_t St0a_cue_creature_walk(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  switch (c.w.get(kStep)) {
    case 0:
      c.into_view(9);
      c.w.set(kStep, 1);
      break;
    case 1:
      // The step stays 1, so the creature stands again as soon as the sub-cut is no longer 5.
      if (c.ev.get(kEvSubCut) == kSubCutGo) c.move(128, 0, 0);
      break;
    default:
      break;
  }
  shadow(m, work);
  return 0;
}

// QUIRK: the type and step bytes index their tables unchecked.
uint32_t St0a_cue_steps(module_instance* m, const cue_steps& s, uint32_t work, uint32_t ev,
                        uint32_t timer) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, s.table + 4 * w.get(kStep)), work, ev, timer);
  // Read after the routine has run, so a shadow switched on or off by it shows in the same frame.
  if (w.get(kShadowOn) != 0) shadow(m, work);
  return 0;
}

// The creature comes into view (animation 16) and waits for cue 4.
uint32_t St0a_cue_appear_wait(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  if (c.phase() == 0) {
    c.into_view(16);
    // Stays off until drop_run switches it on during the second drop.
    c.w.set(kShadowOn, 0);
    c.next();
  } else if (c.phase() == 1 && c.ev.get(kEvCue) == 4) {
    c.next_step();
  }
  return 0;
}

// The creature runs turning and drops twice, to height -52 and then -1.
uint32_t St0a_cue_double_drop(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  // An entry phase must advance the phase before its continue, or the loop would not end. The
  // phases that do a frame's work return.
  for (;;) {
    switch (c.phase()) {
      case 0: entry(c, 2); continue;
      case 1:
        if (c.timer() < 6) {
          c.turn(32);
          c.tick();
        } else {
          c.to(2);
        }
        // Outside the test, so the frame that changes phase moves too: six turns of 32 make 192,
        // but seven moves of 128 make 896.
        c.move(128, 0, 0);
        return 0;
      case 2: entry(c, 7); continue;
      case 3:
        // Timers 0 to 7 give eight moves, 8 * 64 = 512 down, before the landing phase sets the
        // height.
        if (c.timer() > 7) {
          c.to(4);
        } else {
          c.move(48, 64, 0);
          c.tick();
        }
        return 0;
      case 4: land(c, kLow, false); return 0;
      case 5: entry(c, 2); continue;
      case 6:
        // Here the move belongs to the counted branch: 20 moves, and the frame that changes phase
        // stands still.
        if (c.timer() < 20) {
          c.move(128, 0, 0);
          c.tick();
        } else {
          c.to(7);
        }
        return 0;
      case 7: entry(c, 7); continue;
      case 8: drop_run(c); return 0;
      case 9: land(c, kGround, true); return 0;
      default: return 0;
    }
  }
}

// The creature runs, turns and signals handshake 1.
uint32_t St0a_cue_run_signal(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  for (;;) {
    switch (c.phase()) {
      case 0: entry(c, 2); continue;
      case 1:
        if (c.timer() > 11) {
          c.to(2);
        } else {
          c.move(128, 0, 0);
          c.tick();
        }
        return 0;
      case 2: entry(c, 1); continue;
      case 3:
        // Six turns of -128 make -768, a little under a fifth of a full turn.
        if (c.timer() < 6) {
          c.turn(-128);
          c.move(64, 0, 0);
          c.tick();
        } else {
          // Lets St0a_cast_b_script leave its state 1. The timer is cleared as well, since
          // St0a_cue_pause counts without clearing it first.
          c.ev.set(kEvHandshake, 1);
          c.set_timer(0);
          c.next_step();
        }
        return 0;
      default: return 0;
    }
  }
}

// The creature pauses in animation 18 until the timer reaches 57.
uint32_t St0a_cue_pause(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  if (c.phase() == 0) {
    c.w.set(kMark, 8);
    c.anim(18);
    c.next();
  }
  // A second test rather than an else, so the entry frame already counts. From 0, 57 frames tick
  // and the 58th ends the step.
  if (c.phase() == 1) {
    if (c.timer() < 57)
      c.tick();
    else
      c.next_step();
  }
  return 0;
}

// The creature backs off turning, signals handshake 2 and backs off until handshake 3.
uint32_t St0a_cue_back_wait(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  if (c.phase() == 0) entry(c, 19);
  if (c.phase() == 1) {
    if (c.timer() < 3) {
      c.turn(192);
      c.move(-48, 0, 0);
      c.tick();
    } else {
      // St0a_cast_b_script waits for this 2 in state 3 and then starts animation 18. The backing
      // off of phase 2 begins on the next frame.
      c.ev.set(kEvHandshake, 2);
      c.to(2);
    }
  } else if (c.phase() == 2) {
    // The 3 comes from St0a_cast_b_script's state 5. The frame that sees it does not move.
    if (c.ev.get(kEvHandshake) == 3)
      c.next_step();
    else
      c.move(-55, 0, 0);
  }
  return 0;
}

// The creature dashes aside, turns and rises out of height -52; it ends in animation 22.
uint32_t St0a_cue_dash_rise(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  for (;;) {
    switch (c.phase()) {
      case 0: entry(c, 1); continue;
      case 1:
        if (c.timer() < 15) {
          // Back and aside by equal amounts for 15 frames, which makes a diagonal without changing
          // the heading.
          c.move(-48, 0, -48);
          c.tick();
        } else {
          c.set_timer(0);
          c.to(2);
        }
        return 0;
      case 2:
        // Twelve turns of -128 make -1536, three eighths of a turn.
        if (c.timer() < 12) {
          c.turn(-128);
          c.tick();
        } else {
          c.set_timer(0);
          c.w.set(kMark, 6);
          c.to(3);
        }
        return 0;
      case 3:
        if (c.timer() < 4) {
          c.move(64, 0, 0);
          c.tick();
        } else {
          c.to(4);
        }
        return 0;
      // Returns instead of going straight on, so that animation 21 has been started before rise()
      // reads the pose and the control byte.
      case 4:
        c.set_timer(0);
        c.anim(21);
        c.next();
        return 0;
      case 5: rise(c); return 0;
      case 6: entry(c, 1); continue;
      case 7:
        // Timers 0 to 31 give 32 turns of -32, a quarter turn, while walking; phase 9 adds another
        // quarter on the spot with four turns of -256.
        if (c.timer() > 31) {
          c.to(8);
        } else {
          c.turn(-32);
          c.move(56, 0, 0);
          c.tick();
        }
        return 0;
      case 8: entry(c, 1); continue;
      case 9:
        if (c.timer() > 3) {
          c.to(10);
        } else {
          c.turn(-256);
          c.tick();
        }
        return 0;
      // Neither phase nor step advances, so this is where the creature stays. Asking for the same
      // number again does not restart the animation.
      case 10: c.anim(22); return 0;
      default: return 0;
    }
  }
}

// The creature comes into view spinning until cue 3 faces it to 3072, then waits for cue 4.
uint32_t St0a_cue_spin_wait(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  switch (c.phase()) {
    case 0:
      c.into_view(9);
      c.w.set(kMark, 7);
      c.w.set(kShadowOn, 0);
      c.next();
      break;
    case 1:
      c.turn(128);
      if (c.ev.get(kEvCue) == 3) c.to(2);
      break;
    case 2:
      c.turn(128);
      // The heading grows past 4095, so it is masked for the test. Steps of 128 cannot jump over
      // the range 3073 to 4095; at exactly 3072 the creature turns once more, to 3200, and is then
      // set back.
      if ((uint32_t(c.w.get(kObjHeading)) & 0xFFF) > kFacing) {
        c.w.set(kObjHeading, kFacing);
        c.to(3);
      }
      break;
    case 3:
      if (c.ev.get(kEvCue) == 4) c.next_step();
      break;
    default:
      break;
  }
  return 0;
}

// The double drop again, with straight and curving runs.
uint32_t St0a_cue_double_drop2(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  for (;;) {
    switch (c.phase()) {
      case 0: entry(c, 9); continue;
      case 1:
        // Twelve counted frames plus the one that changes phase give 13 moves of 128.
        if (c.timer() < 12)
          c.tick();
        else
          c.to(2);
        c.move(128, 0, 0);
        return 0;
      case 2: entry(c, 7); continue;
      case 3:
        if (c.timer() >= 8) {
          c.to(4);
        } else {
          c.move(48, 64, 0);
          c.tick();
        }
        return 0;
      case 4: land(c, kLow, false); return 0;
      case 5: entry(c, 9); continue;
      case 6:
        // The curve comes from 24 turns of 8, 192 in all, spread over 25 moves.
        if (c.timer() >= 24) {
          c.to(7);
        } else {
          c.turn(8);
          c.tick();
        }
        c.move(128, 0, 0);
        return 0;
      case 7: entry(c, 7); continue;
      case 8: drop_run(c); return 0;
      case 9: land(c, kGround, true); return 0;
      default: return 0;
    }
  }
}

// The creature wanders: a short run, two animations, a pause, a spin and a walk.
uint32_t St0a_cue_wander(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  for (;;) {
    switch (c.phase()) {
      case 0: entry(c, 9); continue;
      case 1:
        if (c.timer() < 4) {
          c.turn(8);
          c.tick();
        } else {
          c.to(2);
        }
        c.move(128, 0, 0);
        return 0;
      // Ends the frame so that animation 5 is running before phase 3 asks whether it has ended.
      // The timer cleared here is untouched by phase 3 and serves the pause in phase 4.
      case 2:
        c.anim(5);
        c.set_timer(0);
        c.next();
        return 0;
      case 3:
        if (!c.held())
          c.move(64, 0, 0);
        else
          c.to(4);
        return 0;
      case 4:
        if (c.timer() < 50)
          c.tick();
        else
          c.to(5);
        return 0;
      case 5:
        c.w.set(kMark, 8);
        c.anim(35);
        c.set_timer(0);
        c.next();
        return 0;
      case 6:
        if (c.held()) c.to(7);
        return 0;
      case 7: entry(c, 20); continue;
      case 8:
        // Sixteen turns of 114 make 1824, somewhat less than half a turn. The timer is cleared
        // because phase 9 counts from 0 without an entry phase.
        if (c.timer() >= 16) {
          c.set_timer(0);
          c.to(9);
        } else {
          c.turn(114);
          c.tick();
        }
        return 0;
      case 9:
        // 46 counted frames and the last one all move, 47 * 48 = 2256 forward.
        if (c.timer() < 46)
          c.tick();
        else
          c.next_step();
        c.move(48, 0, 0);
        return 0;
      default: return 0;
    }
  }
}

// The creature rises out of height -52, turns and walks; it ends facing 3072 in animation 23.
uint32_t St0a_cue_rise_settle(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer) {
  fn_frame f(m);
  const cue c = make(m, work, ev, timer);
  for (;;) {
    switch (c.phase()) {
      // As in St0a_cue_dash_rise, the frame ends here so that rise() reads animation 21 and not
      // the one before it.
      case 0:
        c.set_timer(0);
        c.anim(21);
        c.next();
        return 0;
      case 1: rise(c); return 0;
      case 2: entry(c, 20); continue;
      case 3:
        // The turn and the move lie outside the test, so they happen 17 times: -952 of heading in
        // all.
        if (c.timer() < 16) {
          c.tick();
        } else {
          c.set_timer(0);
          c.to(4);
        }
        c.turn(-56);
        c.move(16, 0, 0);
        return 0;
      case 4:
        if (c.timer() < 10) {
          c.tick();
        } else {
          c.set_timer(0);
          c.to(5);
        }
        c.move(64, 0, 0);
        return 0;
      case 5:
        c.anim(23);
        // Sets the heading outright, so the exact sum of the turns before it does not matter. The
        // phase stays at 5 and repeats this on later frames.
        c.w.set(kObjHeading, kFacing);
        return 0;
      default: return 0;
    }
  }
}

namespace {

// The two step tables the dispatcher types run.
constexpr cue_steps kStepsA{0x80115948};
// The first table lies 24 bytes before this one, room for six step routines.
constexpr cue_steps kStepsB{0x80115960};

}  // namespace

}  // namespace q5_st0a

using namespace q5_st0a;

// The two dispatcher entries differ in the step table bound to them, and St0a_cue_steps takes that
// table as its argument s.
PORT_GAME_FILE(st0a_cue,
    PORT_FN(0x80102DA8, St0a_cue_creature_main),
    PORT_FN(0x80102E8C, St0a_cue_creature_hold),
    PORT_FN(0x80102F58, St0a_cue_creature_walk),
    PORT_LIB_FN(0x80103028, St0a_cue_steps_a, kStepsA),
    PORT_FN(0x80103098, St0a_cue_appear_wait),
    PORT_FN(0x80103168, St0a_cue_double_drop),
    PORT_FN(0x80103384, St0a_cue_run_signal),
    PORT_FN(0x801034B4, St0a_cue_pause),
    PORT_FN(0x80103530, St0a_cue_back_wait),
    PORT_FN(0x80103630, St0a_cue_dash_rise),
    PORT_LIB_FN(0x8010387C, St0a_cue_steps_b, kStepsB),
    PORT_FN(0x801038EC, St0a_cue_spin_wait),
    PORT_FN(0x80103A3C, St0a_cue_double_drop2),
    PORT_FN(0x80103C58, St0a_cue_wander),
    PORT_FN(0x80103E24, St0a_cue_rise_settle))
