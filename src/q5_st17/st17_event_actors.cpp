/*
 * Runs the scripted actors of a scene frame by frame, moving them by the running event's cut bytes
 * and timer. An actor's main routine picks the step from its work's state or behaviour byte,
 * directly or through a table of guest addresses, then animates the model and, where it trails a
 * ribbon, rewrites the ribbon's points in guest memory. The ribbons are spawned once in set-up
 * with the address of those points, so the points must stay where they are and be refreshed after
 * the move. Progress lives in the work itself, and the byte at offset 12 has a different meaning
 * from actor to actor.
 */
#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_event_actors.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_particle_rows9.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {

using port::load_s32;
using port::load_u16;
using port::store_u16;
using st17::St17_ribbon9_spawn;

namespace {

// Offsets into the event record at kapu::kEventState: the cut byte and the signed 32-bit timer
// that cue the actors here.
constexpr field<uint8_t> kEvCut{9};
constexpr field<int32_t> kEvTimer{16};

constexpr int16_t kScale = 512;
constexpr uint32_t kModelColour = 0x4210;
constexpr uint32_t kAnimForce = 0xFF;
// One byte seen two ways: the flyer writes it unsigned and reads it back signed, which agrees as
// long as the count stays below 128. It peaks at 64.
constexpr field<uint8_t> kCounter{12};
constexpr field<int8_t> kCounterS{12};
constexpr field<uint8_t> kAnimStart{13};
// The velocity fields under the names of their use here. The slider keeps its z speed in kSpin, so
// the name fits only the faller.
constexpr field<int16_t> kFwd = kapu::kObjVelX;   // +68
constexpr field<int16_t> kVert = kapu::kObjVelY;  // +70
constexpr field<int16_t> kSpin = kapu::kObjVelZ;  // +72
constexpr field<uint32_t> kAnimTable{120};

// The flyer.
constexpr uint32_t kFlyerStates = 0x8011BDBC;
// The word at 1088 holds the ribbon's address and nine points of 8 bytes follow from 1092 up to
// 1164. Set-up passes slot + 4 as the points' address, so kFlyerPoints must stay equal to
// kFlyerSlot + 4.
constexpr uint32_t kFlyerSlot = 1088;
constexpr uint32_t kFlyerPoints = 1092;
constexpr uint32_t kPartPoints = kapu::kObjPartPos + 8;  // part 1
constexpr uint32_t kFlyerPointCount = 9;
constexpr uint32_t kFlyerRibbonKind = 2;
constexpr int32_t kFlyerSpeed = 768;

// The faller.
constexpr uint32_t kFallerOffsets = 0x8011BDC8;
// The points sit at a fixed address and not in the work, so two fallers alive together would write
// over each other's ribbon.
constexpr uint32_t kFallerPoints = 0x80122B08;
constexpr uint32_t kFallerPointCount = 7;
constexpr uint32_t kFallerRibbonKind = 3;
constexpr uint32_t kLastCastSlot = kapu::kEventCastSlots + 4 * 31;  // 0x800C4CE8
constexpr field<int16_t> kAccelY = kapu::kObjAccelY;  // +78
constexpr field<int16_t> kAccelSpin = kapu::kObjAccelZ;  // +80
constexpr field<int16_t> kTilt = kapu::kObjAngleZ;  // +88
constexpr uint32_t kKeepAcrossRooms = 0x20;
// The faller's frame: a matrix and a turned offset.
constexpr uint32_t kFallerMatrix = 0, kFallerOut = 32, kFallerFrameBytes = 40;

// Scale and colour for the flyer and the faller; the other actors use actor_model with six times
// this scale.
void model_setup(guest_rec& w) {
  w.set(kapu::kObjScaleX, uint32_t(kScale));
  w.set(kapu::kObjScaleY, uint32_t(kScale));
  w.set(kapu::kObjScaleZ, uint32_t(kScale));
  w.set(kapu::kObjColour, kModelColour);
}

void move(module_instance* m, guest_rec& w) {
  // The int16 speeds are sign-extended before the cast, so negative speeds reach the callee as
  // negative words.
  func_8002FEA4(m, w.addr, uint32_t(w.get(kFwd)), uint32_t(w.get(kVert)), 0);
}

}  // namespace

// ---- the trail flyer ------------------------------------------------------------

// The trail flyer's frame.
uint32_t St17_trail_flyer_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_previous_position(m, work);
  // The number is saved before the state routine runs, so a change made by that routine shows up
  // in the comparison below on the same frame.
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  // The state indexes a table of 4-byte guest addresses without a range check, so a state routine
  // must not step past the table's end.
  call_address(m, load_u32(m, kFlyerStates + 4 * w.get(kapu::kObjState)), work, kapu::kEventState,
               work + kFlyerSlot);
  // An unchanged number steps the running animation; a changed one starts afresh from kAnimStart.
  // Set-up writes 0 as the number and 0xFF as the previous one, so animation 0 is started on that
  // frame and stepped from the next.
  if (w.get(kapu::kObjAnimNumber) == w.get(kapu::kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kapu::kObjAnimNumber), w.get(kAnimStart));
  }
  // Copied last, so the ribbon gets the part positions as this frame's move and animation leave
  // them.
  St17_trail_flyer_points(m, work, work + kFlyerSlot);
  return 0;
}

// The trail flyer's ribbon follows its model's parts.
uint32_t St17_trail_flyer_points(module_instance* m, uint32_t work, uint32_t) {
  fn_frame f(m);
  // Starts at part 1 and leaves part 0 out: j = 0 copies part 1 to offset 1092, j = 8 copies part
  // 9 to offset 1156.
  for (uint32_t j = 0; j < kFlyerPointCount; ++j) copy8(m, work + kPartPoints + 8 * j, work + kFlyerPoints + 8 * j);
  return 0;
}

// The trail flyer's set-up.
uint32_t St17_trail_flyer_init(module_instance* m, uint32_t work, uint32_t, uint32_t slot) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  model_setup(w);
  w.set(kapu::kObjAnimNumber, 0);
  w.set(kapu::kObjAnimPrev, kAnimForce);
  w.set(kAnimTable, 0);
  w.set(kSpin, 0);
  w.set(kFwd, uint32_t(kFlyerSpeed));
  w.set(kVert, 0);
  w.set(kCounter, 0);
  w.set(kAnimStart, 0);
  // The result may be 0, which the wait state checks before using it. The points themselves are
  // filled by the main routine at the end of the frame.
  store_u32(m, slot, St17_ribbon9_spawn(m, work, kFlyerRibbonKind, slot + 4));
  // The behaviour byte numbers the steps inside a state, so it goes back to 0 whenever the state
  // moves on.
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The trail flyer waits for its cue.
uint32_t St17_trail_flyer_wait(module_instance* m, uint32_t work, uint32_t ev, uint32_t slot) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ev};
  const uint32_t cut = e.get(kEvCut);
  // Step 0 drifts by 256 a frame in cut 0 from timer 60 on, and gives way on a frame that sees cut
  // 1 with the timer at 1.
  switch (w.get(kapu::kObjBehaviour)) {
    case 0:
      if (cut == 1 && e.get(kEvTimer) == 1) w.set(kapu::kObjBehaviour, 1);
      if (cut == 0 && e.get(kEvTimer) > 59) func_8002FEA4(m, work, 256, 0, 0);
      break;
    case 1: {
      const uint32_t ribbon = load_u32(m, slot);
      // Moving to step 2 in the same frame makes sure the ribbon is given up once.
      if (ribbon != 0) func_8003187C(m, ribbon);
      w.set(kapu::kObjBehaviour, 2);
      break;
    }
    case 2:
      // Cut 5 starts the flight; with the behaviour back at 0, the next state begins at its first
      // step.
      if (cut == 5) {
        w.set(kapu::kObjBehaviour, 0);
        w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
      }
      break;
    default:
      break;
  }
  return 0;
}

// The trail flyer: it flies on for 32 frames, then slows forward and
// upward over 64 frames (animation 5 from frame 16), takes animation 4 and
// flies on, climbing hard once the event's timer passes 150.
uint32_t St17_trail_flyer_fly(module_instance* m, uint32_t work, uint32_t ev) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t c = w.get(kCounterS);
  switch (w.get(kapu::kObjBehaviour)) {
    case 0:
      // Counts 0 to 31 are used up one a frame, and the frame that finds 32 still moves at full
      // speed while it clears the count for the slowdown.
      if (c < 32) {
        w.set(kCounter, uint32_t(c + 1));
      } else {
        w.set(kapu::kObjBehaviour, 1);
        w.set(kCounter, 0);
      }
      move(m, w);
      break;
    case 1:
      // The count is tested before it is raised, so animation 5 is first set on the frame that
      // finds 17.
      if (c > 16) w.set(kapu::kObjAnimNumber, 5);
      // By now 64 steps of 12 have taken the forward speed from 768 to exactly 0 and the vertical
      // speed from 0 to -768. This frame makes one last move at those speeds.
      if (c >= 64) {
        w.set(kapu::kObjBehaviour, 2);
        move(m, w);
        break;
      }
      w.set(kCounter, uint32_t(c + 1));
      w.set(kFwd, uint32_t(w.get(kFwd) - 12));
      w.set(kVert, uint32_t(w.get(kVert) - 12));
      move(m, w);
      break;
    case 2:
      // This step lasts one frame and makes no move. It changes the animation number, which the
      // main routine notices and starts from 0.
      w.set(kCounter, 0);
      w.set(kAnimStart, 0);
      w.set(kapu::kObjAnimNumber, 4);
      w.set(kapu::kObjBehaviour, 3);
      break;
    case 3:
      // The forward speed is already 0, so the move gets zero speeds until the timer passes 150
      // and then the vertical -1024 alone.
      w.set(kVert, guest_rec{m, ev}.get(kEvTimer) > 150 ? uint32_t(-1024) : 0u);
      move(m, w);
      break;
    default:
      break;
  }
  return 0;
}

// ---- the falling prop -------------------------------------------------------------

// The falling prop: set up with animation 9 and a ribbon kept across rooms;
// it animates until the scene tips it (state 3), rocks by the event timer,
// falls spinning from timer 90 on; every frame its ribbon's points are
// its body offsets turned by its angles at its position.
uint32_t St17_faller_main(module_instance* m, uint32_t work) {
  // The 40 bytes hold a 32-byte matrix and, after it, the 8-byte vector that receives a turned
  // offset.
  fn_frame f(m, kFallerFrameBytes);
  guest_rec w{m, work};
  save_previous_position(m, work);
  const auto pose = [&] {
    func_80032538(m, work);
    func_800334C4(m, work);
  };
  // Nothing here leaves state 1, so the tipping must be started from outside by setting state 3.
  // State 2 falls to the default, where just the ribbon's points are refreshed.
  switch (w.get(kapu::kObjState)) {
    case 0: {
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
      func_8002F9C4(m, work, 0);
      w.set(kAnimTable, 0);
      model_setup(w);
      w.set(kSpin, 0);
      w.set(kFwd, 0);
      w.set(kVert, 0);
      store_u16(m, work + kapu::kObjParam.offset, 0);
      func_800322A8(m, work, 9, 0);
      w.set(kapu::kObjState, 1);
      const uint32_t ribbon = St17_ribbon9_spawn(m, work, kFallerRibbonKind, kFallerPoints);
      // The slot takes the ribbon's address even when it is 0; the flag below is set only on a
      // ribbon that exists.
      store_u32(m, kLastCastSlot, ribbon);
      if (ribbon != 0) {
        guest_rec r{m, ribbon};
        r.set(kapu::kObjRunFlags, r.get(kapu::kObjRunFlags) | kKeepAcrossRooms);
      }
      break;
    }
    case 1:
      func_80032488(m, work);
      break;
    case 3:
      w.set(kTilt, 40);
      pose();
      w.set(kapu::kObjState, 4);
      break;
    case 4: {
      const int32_t tilt = w.get(kTilt);
      const uint32_t timer = load_u32(m, kapu::kEventState + kEvTimer.offset);
      // Bit 3 of the timer flips every 8 counts: with the timer rising by one a frame, counts 8 to
      // 15 add 80 in total and 16 to 23 take 80 away, which gives the rocking.
      w.set(kTilt, uint32_t(tilt + ((timer & 0x08) ? 10 : -10)));
      // QUIRK: the fall waits for exactly timer 90.
      if (load_s32(m, kapu::kEventState + kEvTimer.offset) == 90) {
        // The vertical speed, the spin and their accelerations are in sixteenths of a unit, while
        // the -20 along x is in whole units.
        w.set(kFwd, uint32_t(-20));
        w.set(kVert, 64);
        w.set(kSpin, uint32_t(-320));
        w.set(kAccelY, 4);
        w.set(kAccelSpin, uint32_t(-4));
        w.set(kapu::kObjState, 5);
      }
      pose();
      break;
    }
    case 5: {
      // Spin and vertical speed are accelerated before they are used. On the first falling frame
      // the spin becomes -324, which turns the tilt by -21 as the shift rounds down, and the
      // vertical speed becomes 68, which adds 4 to y.
      w.set(kSpin, uint32_t(w.get(kSpin) + w.get(kAccelSpin)));
      const int32_t x = w.get(kapu::kObjPosX) + w.get(kFwd);
      w.set(kVert, uint32_t(w.get(kVert) + w.get(kAccelY)));
      const int32_t z = w.get(kapu::kObjPosZ) + 15;
      w.set(kTilt, uint32_t(w.get(kTilt) + (w.get(kSpin) >> 4)));
      const int32_t y = w.get(kapu::kObjPosY) + (w.get(kVert) >> 4);
      w.set(kapu::kObjPosX, uint32_t(x));
      w.set(kapu::kObjPosY, uint32_t(y));
      w.set(kapu::kObjPosZ, uint32_t(z));
      // The position is also kept with 16 fraction bits, and both forms must agree. The whole part
      // is cut to 16 bits first: y = -2 is stored as 0xFFFE0000.
      w.set(kapu::kObjPos16X, uint32_t(int16_t(x)) << 16);
      w.set(kapu::kObjPos16Y, uint32_t(int16_t(y)) << 16);
      w.set(kapu::kObjPos16Z, uint32_t(int16_t(z)) << 16);
      pose();
      break;
    }
    default:
      break;
  }
  // The ribbon's points: the body's offsets turned by the angles, at the
  // position.
  const uint32_t matrix = f.local(kFallerMatrix), out = f.local(kFallerOut);
  // Done after the switch, so the points follow this frame's angles and position in whatever state
  // the faller is, the set-up frame included.
  RotMatrixYXZ(m, work + kapu::kObjAngles, matrix);
  for (uint32_t k = 0; k < kFallerPointCount; ++k) {
    ApplyMatrixSV(m, matrix, kFallerOffsets + 8 * k, out);
    const uint32_t p = kFallerPoints + 8 * k;
    // Adds x, y and z as 16-bit values that wrap, so signed coordinates need no special care. The
    // fourth halfword of the point is left alone.
    for (uint32_t a = 0; a < 3; ++a)
      store_u16(m, p + 2 * a, load_u16(m, work + kapu::kObjPos + 2 * a) + load_u16(m, out + 2 * a));
  }
  return 0;
}

// ---- the ribbon actor ---------------------------------------------------------------

namespace {

constexpr uint32_t kRibbonActorStates = 0x8011BED8;
constexpr uint32_t kRibbonActorModelPoints = 0x8011BEE8;
// Record layout from work + 1024: two words with the ribbons' addresses, then 18 points of 8
// bytes. The second ribbon starts at 80 = 8 + 9 * 8, so each ribbon has nine points.
constexpr uint32_t kRibbonActorRecord = 1024;
constexpr uint32_t kRibbonActorPointCount = 18;
constexpr uint32_t kRibbonActorPoints = 8;       // in the ribbon record
constexpr uint32_t kRibbonActorSecond = 80;      // the second ribbon's first point
constexpr uint32_t kRibbonActorKind = 1;
constexpr int16_t kActorScale = 3072;
constexpr uint32_t kUnitScale = 0x80980034;
// The same event byte as kEvCut; the cut actor further down reads the one before it.
constexpr field<uint8_t> kEvCut2{9};
constexpr field<int8_t> kPitchFrames{12};
constexpr int32_t kPitchFramesMax = 120;
constexpr int32_t kDescentStep = 8;
constexpr uint32_t kActorMatrix = 0, kActorFrameBytes = 32;

void actor_model(guest_rec& w) {
  w.set(kapu::kObjScaleX, uint32_t(kActorScale));
  w.set(kapu::kObjScaleY, uint32_t(kActorScale));
  w.set(kapu::kObjScaleZ, uint32_t(kActorScale));
  w.set(kapu::kObjColour, kModelColour);
}

uint32_t event_cut2(module_instance* m) { return guest_rec{m, kapu::kEventState}.get(kEvCut2); }

}  // namespace

// The ribbon actor's frame.
uint32_t St17_ribbon_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  const uint32_t b = work + kRibbonActorRecord;
  // The state routine gets the record's address as well, and runs first so that the points below
  // use the position it leaves.
  call_address(m, load_u32(m, kRibbonActorStates + 4 * guest_rec{m, work}.get(kapu::kObjState)),
               work, b);
  St17_ribbon_actor_points(m, work, b);
  return 0;
}

// The ribbon follows the actor's points.
uint32_t St17_ribbon_actor_points(module_instance* m, uint32_t work, uint32_t b) {
  fn_frame f(m, kActorFrameBytes);
  const uint32_t matrix = f.local(kActorMatrix);
  kapu::matrix_set_identity(m, matrix);
  RotMatrixYXZ(m, work + kapu::kObjAngles, matrix);
  // Scaling the rotation matrix lets one multiplication per point both turn and scale it.
  ScaleMatrix(m, matrix, kUnitScale);
  for (uint32_t k = 0; k < kRibbonActorPointCount; ++k) {
    const uint32_t out = b + kRibbonActorPoints + 8 * k;
    // The turned point is written straight to its place in the record and the position is then
    // added on top, so the two steps must stay in this order.
    ApplyMatrixSV(m, matrix, kRibbonActorModelPoints + 8 * k, out);
    for (uint32_t a = 0; a < 3; ++a)
      store_u16(m, out + 2 * a, load_u16(m, out + 2 * a) + load_u16(m, work + kapu::kObjPos + 2 * a));
  }
  return 0;
}

// The ribbon actor's set-up.
uint32_t St17_ribbon_actor_init(module_instance* m, uint32_t work, uint32_t b) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9EC(m, work, 0);
  w.set(kAnimTable, 0);
  actor_model(w);
  w.set(kSpin, 0);
  w.set(kFwd, 0);
  w.set(kCounter, 0);
  // Both ribbons are of the same kind and differ only in where their points begin. The state is
  // set directly to 1, the waiting state.
  store_u32(m, b, St17_ribbon9_spawn(m, work, kRibbonActorKind, b + kRibbonActorPoints));
  store_u32(m, b + 4, St17_ribbon9_spawn(m, work, kRibbonActorKind, b + kRibbonActorSecond));
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjState, 1);
  return 0;
}

// The ribbon actor waits for its cut.
uint32_t St17_ribbon_actor_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80032488(m, work);
  // The animation keeps running while it waits; the descent begins on the next frame.
  if (event_cut2(m) == 1) guest_rec{m, work}.set(kapu::kObjState, 2);
  return 0;
}

// The ribbon actor descends.
uint32_t St17_ribbon_actor_descend(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t cut = event_cut2(m);
  // Cuts 1 and 3 lower the actor and cut 4 ends the descent. During other cuts, such as 2, it
  // holds its place but is still animated and posed below.
  if (cut == 1 || cut == 3) {
    const int32_t n = w.get(kPitchFrames);
    // The pitch grows by one unit a frame for at most 120 frames; after that the descent goes on
    // at a fixed angle.
    if (n < kPitchFramesMax) {
      w.set(kPitchFrames, uint32_t(n + 1));
      w.set(kapu::kObjAngleX, uint32_t(w.get(kapu::kObjAngleX) + 1));
    }
    const int32_t y = w.get(kapu::kObjPosY) + kDescentStep;
    w.set(kapu::kObjPosY, uint32_t(y));
    // Keeps the position with fraction bits in step with the whole one; the shift drops everything
    // above the low 16 bits of y.
    w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  } else if (cut == 4) {
    w.set(kPitchFrames, 0);
    w.set(kapu::kObjState, 3);
  }
  return St17_anim_pose_step(m, work);
}

// Advances the animation and poses the model with its part matrices.
uint32_t St17_anim_pose_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80032538(m, work);
  return func_800334C4(m, work);
}

// ---- the event-cut actors --------------------------------------------------------------

namespace {

// Indexed by the behaviour byte, which the start routine sets to 1, 2 or 3 from the cut.
constexpr uint32_t kCutActorRoutines = 0x8011BF78;
constexpr uint32_t kCutStarts = 0x80980044;  // three {x y word, z, 0}
constexpr field<uint8_t> kEvCut1{8};
constexpr field<uint8_t> kCutMode{12};
constexpr field<int16_t> kHeading = kapu::kObjHeading;
constexpr field<uint8_t> kFlybySubState = kapu::kObjSubState;
constexpr uint32_t kFrameCounter = 0x1F800002;

int32_t event_timer(module_instance* m) { return load_s32(m, kapu::kEventState + kEvTimer.offset); }
void add_x(guest_rec& w, int32_t d) { w.set(kapu::kObjPosX, uint32_t(w.get(kapu::kObjPosX) + d)); }
void add_bank(guest_rec& w, int32_t d) { w.set(kTilt, uint32_t(w.get(kTilt) + d)); }

}  // namespace

// The cut actor's frame.
uint32_t St17_cut_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // The routine moves the actor before the previous position is saved, the reverse of the order in
  // the other main routines here.
  call_address(m, load_u32(m, kCutActorRoutines + 4 * guest_rec{m, work}.get(kapu::kObjBehaviour)),
               work);
  save_previous_position(m, work);
  func_80032538(m, work);
  return func_800334C4(m, work);
}

// The cut actor's set-up: shown, its start place and behaviour chosen by
// the event's cut (cut 10 tilted at the third place, cut 9 the second,
// cut 0 turned and tilted at the first), its model bound and animation 0.
uint32_t St17_cut_actor_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  // Entry 0 also serves cuts not named below; they take the first place without its heading and
  // tilt.
  uint32_t entry = 0;
  switch (guest_rec{m, kapu::kEventState}.get(kEvCut1)) {
    case 10:
      w.set(kTilt, 48);
      entry = 2;
      break;
    case 9:
      entry = 1;
      break;
    case 0:
      w.set(kCutMode, 0);
      w.set(kHeading, uint32_t(-48));
      w.set(kTilt, 64);
      break;
    default:
      break;
  }
  // Behaviour and start place come from the same number: cut 0 gives behaviour 1, cut 9 gives 2,
  // and cut 10 gives 3 with its place at kCutStarts + 16.
  w.set(kapu::kObjBehaviour, entry + 1);
  const uint32_t e = kCutStarts + 8 * entry;
  w.set(kapu::kObjPosZ, load_u16(m, e + 4));
  // x and y are copied together as one word, so z needs its own halfword copy.
  store_u32(m, work + kapu::kObjPos, load_u32(m, e));
  func_8002F9EC(m, work, work + kapu::kObjSubtype.offset);
  actor_model(w);
  return func_800322A8(m, work, 0, 0);
}

// The cut actor's moves in cut 0.
uint32_t St17_cut_actor_cut0_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Mode 0, set by the start routine, leaves the actor still; modes 1 and 2 have to be set from
  // outside this step.
  const uint32_t mode = w.get(kCutMode);
  if (mode == 2) {
    add_x(w, 8);
    add_bank(w, -1);
  } else if (mode == 1) {
    // The speed falls by 15 every 20 counts: 110 at timer 390, 95 at 410, 5 at 530 and -10 at 550,
    // where the actor starts to move back.
    add_x(w, 110 - 15 * ((event_timer(m) - 390) / 20));
  }
  return 0;
}

// The cut actor's moves in cut 9: banking, then a fast run along x.
uint32_t St17_cut_actor_cut9_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The bank grows by 2 a frame during the slow start, then stays as it is for the run.
  if (event_timer(m) < 48) {
    add_bank(w, 2);
    add_x(w, 5);
  } else {
    add_x(w, 24);
  }
  return 0;
}

// The cut actor's moves in cut 10.
uint32_t St17_cut_actor_cut10_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = event_timer(m);
  // Three phases by timer: a fast approach below 100, a slower one that takes 2 off the bank each
  // frame from 100 to 139, then a hover in place.
  if (t < 100) {
    add_x(w, 40);
  } else if (t <= 139) {
    add_bank(w, -2);
    add_x(w, 12);
  } else {
    // The low six bits of the frame counter walk through 64 table entries and start over. The
    // shift divides by 2048 rounding down, so an entry of 4095 moves y by 1 and one of 2047 not at
    // all.
    const uint32_t i = load_u16(m, kFrameCounter) & 63;
    w.set(kapu::kObjPosY,
          uint32_t(w.get(kapu::kObjPosY) + (port::load_s16(m, kapu::kSinTable + 2 * i) >> 11)));
  }
  return 0;
}

// The sliding actor's frame.
uint32_t St17_slide_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_previous_position(m, work);
  if (w.get(kapu::kObjState) == 0) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    func_8002F9EC(m, work, 0);
    w.set(kAnimTable, 0);
    actor_model(w);
    func_800322A8(m, work, 0, 0);
    w.set(kapu::kObjState, 1);
    // The first frame ends here, so movement and animation stepping begin on the second.
    return 0;
  }
  // Nothing here sets behaviour 1; the slide has to be switched on from outside.
  if (w.get(kapu::kObjBehaviour) == 1) {
    w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
    w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPosZ) - 24));
  }
  func_80032488(m, work);
  return 0;
}

// The fly-by's step.
uint32_t St17_flyby_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFlybySubState) == 0) {
    // The first call places the actor with one step of -48 already taken, so the nth call leaves z
    // at -48 * n.
    w.set(kapu::kObjPosX, 0);
    w.set(kapu::kObjPosY, uint32_t(-3000));
    w.set(kFlybySubState, 1);
    w.set(kTilt, 0);
    w.set(kapu::kObjPosZ, uint32_t(-48));
  } else {
    w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPosZ) - 48));
  }
  return 0;
}

// ---- the slider -------------------------------------------------------------------------

namespace {

constexpr uint32_t kSliderFlags = 0x42;
constexpr field<int8_t> kStation{12};
constexpr int32_t kStationCount = 5;
// The stop lines of stations 0 to 4 are 7680, 9024, 10368, 11712 and 13056.
constexpr int32_t kFirstStopZ = 7680, kStopSpacing = 1344;
constexpr int32_t kBrake = 8;

}  // namespace

// The slider: set up once; it slides along z toward its station's stop
// line, faster for a lower station, braking once past it, and animates.
uint32_t St17_slider_main(module_instance* m, uint32_t work, uint32_t) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_previous_position(m, work);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  // Remembered before the state changes, because the end of the routine must still know whether to
  // start the animation or step it.
  const bool starting = w.get(kapu::kObjState) == 0;
  if (starting) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSliderFlags);
    func_8002F9EC(m, work, 0);
    w.set(kapu::kObjAnimNumber, 0);
    w.set(kapu::kObjAnimPrev, kAnimForce);
    w.set(kAnimTable, 0);
    actor_model(w);
    w.set(kSpin, 0);
    w.set(kapu::kObjBehaviour, 0);
    w.set(kapu::kObjState, 1);
  }
  // QUIRK: the station number is not checked below 0: a negative station
  // stops short of the first line and approaches faster.
  const int32_t k = w.get(kStation);
  const int32_t z = w.get(kapu::kObjPosZ);
  int32_t v = w.get(kSpin);
  // A station of 5 or more skips the steering, and the slider keeps the speed it has.
  if (k < kStationCount) {
    if (z > kFirstStopZ + kStopSpacing * k) {
      // Beyond its line the speed is set anew each frame: -20 for station 0 up to -4 for station
      // 4.
      v = 4 * k - 20;
    } else if (v < 0) {
      // Braking stops at 0 and never reverses: -20 becomes -12, then -4, then 0. At rest the
      // slider lies at or behind its line, and lowering the station moves the line so that it
      // slides on.
      v = v + kBrake > 0 ? 0 : v + kBrake;
    }
    w.set(kSpin, uint32_t(v));
  }
  w.set(kapu::kObjPosZ, uint32_t(z + v));
  // The copy with fraction bits has to follow the new z, cut to 16 bits before the shift.
  w.set(kapu::kObjPos16Z, uint32_t(int16_t(z + v)) << 16);
  if (starting) {
    func_800322A8(m, work, 0, 0);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

namespace {

// The event-cut actor's start routine.
constexpr auto St17_cut_actor_init = St17_cut_actor_start;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

// Pairs each guest address with its routine.
PORT_GAME_FILE(st17_event_actors,
    PORT_FN(0x8010BF20, St17_trail_flyer_main),
    PORT_FN(0x8010C014, St17_trail_flyer_init),
    PORT_FN(0x8010C0C0, St17_trail_flyer_wait),
    PORT_FN(0x8010C1C4, St17_trail_flyer_fly),
    PORT_FN(0x8010C30C, St17_trail_flyer_points),
    PORT_FN(0x8010C36C, St17_faller_main),
    PORT_FN(0x8010C6DC, St17_slider_main),
    PORT_FN(0x8010F23C, St17_slide_actor_main),
    PORT_FN(0x8010F35C, St17_ribbon_actor_main),
    PORT_FN(0x8010F41C, St17_ribbon_actor_init),
    PORT_FN(0x8010F4D4, St17_ribbon_actor_wait),
    PORT_FN(0x8010F520, St17_ribbon_actor_descend),
    PORT_FN(0x8010F5D0, St17_anim_pose_step),
    PORT_FN(0x8010F600, St17_ribbon_actor_points),
    PORT_FN(0x8010F724, St17_cut_actor_main),
    PORT_FN(0x8010F7DC, St17_cut_actor_init),
    PORT_FN(0x8010F944, St17_cut_actor_cut0_step),
    PORT_FN(0x8010F9C8, St17_cut_actor_cut9_step),
    PORT_FN(0x8010FA14, St17_cut_actor_cut10_step),
    PORT_FN(0x8010FAA0, St17_flyby_step))
