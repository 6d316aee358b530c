// Stage 0A's scene pair: the class routine, the two actors' scripts, the
// face scripts' start and the second actor's ribbon.
#include "src/q5_st0a/prelude.h"
#include "src/q5_st0a/st0a_cast.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/particle_rows.h"
#include "src/stage_common/imports.h"

namespace q5_st0a {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjHeading;

// Stage data: the script routines by subtype, the face scripts (A and B,
// for subtype 0 and for the others) and the ribbon's anchor offsets.
constexpr uint32_t kScripts = 0x801162B0;
// Both tables hold addresses of 4 bytes, indexed by the number given to face(). They lie 44 bytes
// apart, room for 11 entries, which matches the numbers 0 to 10 that St0a_cast_a_script uses.
constexpr uint32_t kFaceA0 = 0x80116334, kFaceB0 = 0x80116360;
// Here the tables are 12 bytes apart, room for three entries. St0a_cast_b_script stays within 0 to
// 2; a larger number would read into the table that follows.
constexpr uint32_t kFaceA = 0x8011638C, kFaceB = 0x80116398;
constexpr uint32_t kRibbonRows = 0x801163A4;

// Offset of the block inside the actor's work. Its anchors end at 1152 + 24 + 6 * 8 = 1224, within
// the 1444 bytes.
constexpr uint32_t kFaceBlock = 1152;
// The face block.
constexpr field<int16_t> kBlockTimer{0};
constexpr field<uint32_t> kScriptA{4};
constexpr field<uint32_t> kScriptB{8};
constexpr field<uint8_t> kCellA{12};
constexpr field<uint8_t> kShownA{13};
constexpr field<uint8_t> kIndexA{14};
constexpr field<uint8_t> kCellB{15};
constexpr field<uint8_t> kShownB{16};
constexpr field<uint8_t> kIndexB{17};
constexpr field<uint32_t> kRibbon{20};
constexpr uint32_t kAnchors = 24;
constexpr uint32_t kAnchorCount = 6;
constexpr uint32_t kShowAnew = 0xFF;

constexpr uint32_t kRibbonKind = 3;
constexpr field<uint8_t> kRibbonMask{12};
constexpr uint32_t kAllCells = 63;

// Event_state as the scene pair reads it.
constexpr field<uint8_t> kEvHandshake{7};
constexpr field<uint8_t> kEvSubCut{9};
constexpr field<int32_t> kEvRecordFrame{16};

constexpr field<uint8_t> kState = kapu::kObjState;
// A 16-bit view of the behaviour byte, so one store clears it together with the byte after it.
constexpr field<uint16_t> kBehaviourSubState{kapu::kObjBehaviour.offset};
constexpr field<uint16_t> kAnimPair{172};
// As the previous animation this differs from the requested numbers, so St0a_cast_main takes its
// func_800322A8 branch.
constexpr uint32_t kRestart = 0xFF;
constexpr uint32_t kAnimEnd = 0xFF;
constexpr uint32_t kScaleA = 320, kScaleB = 512;
constexpr uint32_t kShadowSize = 64, kShadowScale = 512;

// A view built anew on each script call. It keeps nothing between frames: the const methods write
// through to guest memory, where the state lives.
struct actor {
  module_instance* m;
  guest_rec w;
  guest_rec ev;
  uint32_t block;

  uint32_t state() const { return w.get(kState); }
  void next() const { w.set(kState, state() + 1); }
  // Matches one exact frame of one cut, so a state using it must already be current when that
  // frame comes.
  bool at(uint32_t cut, int32_t frame) const {
    return ev.get(kEvSubCut) == cut && ev.get(kEvRecordFrame) == frame;
  }
  bool frame(int32_t t) const { return ev.get(kEvRecordFrame) == t; }
  void face(uint32_t n) const { St0a_cast_uv_start(m, w.addr, block, n); }
  void anim(uint32_t n) const { w.set(kObjAnimNumber, n); }
  // Called on each frame of a state, this keeps the animation from running on, because
  // St0a_cast_main starts it again each time.
  void hold() const { w.set(kapu::kObjAnimPrev, kRestart); }
  bool ended() const { return w.get(kapu::kObjAnimControl) == kAnimEnd; }
  uint32_t pose() const { return w.get(kapu::kObjAnimPose); }
  void walk(int32_t s) const { func_8002FEA4(m, w.addr, uint32_t(s), 0, 0); }
  void set_up(uint32_t scale, uint32_t n) const {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    func_8002F9C4(m, w.addr, 0);
    w.set(kapu::kObjScaleX, scale);
    w.set(kapu::kObjScaleY, scale);
    w.set(kapu::kObjScaleZ, scale);
    w.set(kapu::kObjColour, kColourNormal);
    // One store sets the request in the low byte and the previous number in the high byte: n = 16
    // gives 0xFF10.
    w.set(kAnimPair, n | kRestart << 8);
    w.set(kapu::kObjGroundRec, 0);
  }
};

actor make(module_instance* m, uint32_t work, uint32_t ev, uint32_t block) {
  return actor{m, guest_rec{m, work}, guest_rec{m, ev}, block};
}

}  // namespace

// A scene actor's frame: its subtype's script plays its part by the event's timeline.
uint32_t St0a_cast_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_frame_start(m, work);
  // The script runs before the face step and the animation, so a face or animation it asks for
  // takes effect in the same frame. Subtype 1 reads its routine from 0x801162B4.
  call_address(m, load_u32(m, kScripts + 4 * w.get(kapu::kObjSubtype)), work, kapu::kEventState,
               work + kFaceBlock);
  Cast_uv_script8_step_42x64(m, kSt0aFaceGrid, work, work + kFaceBlock);
  if (w.get(kObjAnimNumber) == w.get(kapu::kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  return 0;
}

// Starts both face channels of the cast.
uint32_t St0a_cast_uv_start(module_instance* m, uint32_t work, uint32_t block, uint32_t n) {
  fn_frame f(m);
  guest_rec b{m, block};
  b.set(kIndexB, 0);
  b.set(kCellA, 0);
  b.set(kShownA, kShowAnew);
  b.set(kIndexA, 0);
  b.set(kCellB, 0);
  b.set(kShownB, kShowAnew);
  const bool first = guest_rec{m, work}.get(kapu::kObjSubtype) == 0;
  // Both channels take the same n from different tables. For n = 2, subtype 0 reads channel A's
  // script at 0x8011633C and the others read it at 0x80116394.
  b.set(kScriptA, load_u32(m, (first ? kFaceA0 : kFaceA) + 4 * n));
  b.set(kScriptB, load_u32(m, (first ? kFaceB0 : kFaceB) + 4 * n));
  return 0;
}

// Ruling: with the 960-byte pool full the actor goes without a ribbon.
uint32_t St0a_cast_ribbon_attach(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec b{m, block};
  // The ribbon is handed the address of the anchors before the loop below fills them, so they must
  // stay at this place in the block.
  const uint32_t r = Particle_rows_spawn(m, work, kRibbonKind, block + kAnchors);
  b.set(kRibbon, r);
  if (r != 0) guest_rec{m, r}.set(kRibbonMask, kAllCells);
  guest_rec w{m, work};
  for (uint32_t k = 0; k < kAnchorCount; ++k) {
    guest_rec a{m, block + kAnchors + 8 * k};
    guest_rec row{m, kRibbonRows + 8 * k};
    // Brings over the halfword that follows Z along with Z itself; the three stores below then
    // write the offset coordinates.
    store_u32(m, a.addr + 4, load_u32(m, w.at(kapu::kObjPos) + 4));
    a.set(kapu::kSvX, uint32_t(w.get(kapu::kObjPosX) + row.get(kapu::kSvX)));
    a.set(kapu::kSvY, uint32_t(w.get(kapu::kObjPosY) + row.get(kapu::kSvY)));
    a.set(kapu::kSvZ, uint32_t(w.get(kapu::kObjPosZ) + row.get(kapu::kSvZ)));
  }
  return 0;
}

// QUIRK: a state waiting for a cut and record frame that the script moves
// past stays in that state.
uint32_t St0a_cast_a_script(module_instance* m, uint32_t work, uint32_t ev, uint32_t block) {
  fn_frame f(m);
  const actor a = make(m, work, ev, block);
  switch (a.state()) {
    case 0:
      a.set_up(kScaleA, 1);
      a.face(0);
      a.w.set(kapu::kObjSubStep, 0);
      a.w.set(kBehaviourSubState, 0);
      a.next();
      break;
    case 1:
      // Keeps animation 1 at its start until frame 45 of cut 2; state 2 no longer holds it, so it
      // plays from there.
      a.hold();
      if (a.at(2, 10)) a.face(1);
      if (a.at(2, 40)) a.face(2);
      if (a.at(2, 45)) a.next();
      break;
    case 2:
      if (!a.ended() && a.pose() > 36) a.walk(72);
      if (a.at(3, 1)) {
        a.face(4);
        a.next();
      }
      break;
    // The request has a state of its own so that St0a_cast_main has started animation 2 before
    // state 4 first asks whether it ended.
    case 3: a.anim(2); a.next(); break;
    case 4:
      a.walk(64);
      if (a.ended()) a.next();
      break;
    case 5: a.anim(7); a.next(); break;
    case 6:
      if (a.at(4, 60)) a.face(3);
      if (a.at(4, 130)) a.face(4);
      if (a.at(4, 140)) a.next();
      break;
    case 7:
      a.anim(3);
      a.face(5);
      a.next();
      break;
    case 8:
      if (a.at(5, 1)) {
        a.face(8);
        a.next();
      } else if (a.at(4, 150)) {
        a.face(6);
      }
      break;
    case 9:
      a.anim(4);
      a.hold();
      if (a.at(5, 110)) a.next();
      break;
    case 10:
      // The cut is not tested here: state 10 follows frame 110 of cut 5, so frame 120 comes ten
      // frames later.
      if (a.frame(120)) a.face(7);
      a.walk(160);
      if (a.ended()) {
        a.face(8);
        a.next();
      }
      break;
    case 11: a.anim(8); a.next(); break;
    case 12:
      if (a.at(6, 1)) {
        a.anim(5);
        a.face(10);
        a.next();
      }
      break;
    case 13: {
      a.hold();
      const int32_t t = a.ev.get(kEvRecordFrame);
      // Scripts 9 and 10 take turns: 9 from frame 10, 10 from 100, 9 again from 110, and so on
      // until 9 starts once more at 350 and the state ends.
      if (t == 10 || t == 110 || t == 200 || t == 260) a.face(9);
      if (t == 100 || t == 170 || t == 240 || t == 310) a.face(10);
      if (t == 350) {
        a.face(9);
        a.next();
      }
      break;
    }
    case 14:
      if (a.at(7, 10))
        a.next();
      else if (a.at(6, 360))
        a.face(10);
      break;
    case 15: a.anim(6); a.next(); break;
    case 16:
      if (a.pose() > 17) {
        // Turning by 20 while walking backward bends the path into an arc. No state follows, so
        // this goes on for as long as the script is called.
        a.w.set(kObjHeading, uint32_t(a.w.get(kObjHeading) + 20));
        a.walk(-160);
      }
      break;
    default:
      break;
  }
  return 0;
}

// The second scene actor's script.
uint32_t St0a_cast_b_script(module_instance* m, uint32_t work, uint32_t ev, uint32_t block) {
  fn_frame f(m);
  const actor a = make(m, work, ev, block);
  guest_rec b{m, block};
  // Taken before the switch because next() changes the state. The frame in which state 5 hands
  // over to 6 thus still draws the shadow.
  const uint32_t ran = a.state();
  switch (ran) {
    case 0:
      a.set_up(kScaleB, 16);
      a.face(1);
      St0a_cast_ribbon_attach(m, work, block);
      a.w.set(kapu::kObjSubStep, 0);
      a.w.set(kBehaviourSubState, 0);
      a.next();
      break;
    case 1:
      if (a.at(0, 45) || a.at(0, 95)) a.face(0);
      if (a.at(0, 65) || a.at(0, 235)) a.face(1);
      // St0a_cue_run_signal writes the 1 waited for here; cut 1 must be running as well.
      if (a.ev.get(kEvSubCut) == 1 && a.ev.get(kEvHandshake) == 1) {
        a.face(0);
        b.set(kBlockTimer, 0);
        a.next();
      }
      break;
    case 2:
      a.anim(17);
      a.next();
      // State 3 tests the handshake in this same frame, so a 2 already written by
      // St0a_cue_back_wait costs no extra frame.
      [[fallthrough]];
    case 3:
      if (a.ev.get(kEvHandshake) == 2) a.w.set(kState, 4);
      break;
    case 4:
      b.set(kBlockTimer, 0);
      a.anim(18);
      a.next();
      break;
    case 5:
      // Tested before the count goes up, so 3 is first written on the 32nd frame of this state,
      // when the timer holds 31. Animation 18 must last that long, since St0a_cue_back_wait waits
      // for the 3.
      if (b.get(kBlockTimer) > 30) a.ev.set(kEvHandshake, 3);
      b.set(kBlockTimer, uint32_t(b.get(kBlockTimer) + 1));
      if (a.ended()) a.next();
      // The same -55 that St0a_cue_back_wait moves by, so the two go back at one pace.
      if (a.pose() >= 16) a.walk(-55);
      break;
    case 6:
      a.anim(19);
      a.face(2);
      a.next();
      break;
    case 7:
      // The ribbon is 0 when the spawn found no room. State 8 has no case, so this call is made
      // once.
      if (b.get(kRibbon) != 0) func_80031824(m, b.get(kRibbon));
      a.next();
      break;
    default:
      break;
  }
  if (ran <= 5) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_cast,
    PORT_FN(0x8010F0F4, St0a_cast_main),
    PORT_FN(0x8010F1F0, St0a_cast_a_script),
    PORT_FN(0x8010F774, St0a_cast_b_script),
    PORT_FN(0x8010FA0C, St0a_cast_uv_start),
    PORT_FN(0x8010FBD0, St0a_cast_ribbon_attach))
