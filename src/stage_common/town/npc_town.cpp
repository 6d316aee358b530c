/*
 * Sets up and runs a townsperson, an object whose speeds, scale, talk behaviour and gesture are
 * picked by its class byte. Set-up fills the work record, moves it to state 1 and falls straight
 * into the frame routine, so a new person is already run in its first frame. Each frame tests
 * whether the player is near, may switch the person into a talk behaviour, runs the routine of the
 * current behaviour byte, then settles ground height, animation and shadow from what that routine
 * left in the work. The work's flags and animation number carry these decisions from step to step.
 */
#include "src/stage_common/town/npc_town.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjClass;
using kapu::kObjFlagDrawn;
using kapu::kObjFlags;

// Classes the rules name.
constexpr uint32_t kClass0 = 0;
constexpr uint32_t kClass5 = 5;
constexpr uint32_t kClass17 = 17;
constexpr uint32_t kClass36 = 36;
constexpr uint32_t kClass38 = 38;
constexpr uint32_t kClass42 = 42;
constexpr uint32_t kClass48 = 48;
constexpr uint32_t kClass52 = 52;
constexpr uint32_t kClass57 = 57;
constexpr uint32_t kClass66 = 66;
constexpr uint32_t kClass68 = 68;
constexpr uint32_t kClass73 = 73;
constexpr uint32_t kClass76 = 76;
constexpr uint32_t kClass77 = 77;
constexpr uint32_t kClass80 = 80;
constexpr uint32_t kClass83 = 83;
constexpr uint32_t kClass92 = 92;
constexpr uint32_t kClass94 = 94;

// Animations and speeds.
constexpr uint32_t kAnim0 = 0;
constexpr uint32_t kAnim1 = 1;
constexpr uint32_t kGesture = 8;
constexpr uint32_t kGestureAlt = 9;
constexpr uint32_t kRunSpeed = 384;
constexpr uint32_t kRunSpeedClass5 = 320;
constexpr uint32_t kRunSpeedClass42 = 64;
constexpr uint32_t kWalkMode = 1;

// Start-up scales.
constexpr npc_scale kScalePlain{512, 512, 512};
constexpr npc_scale kScaleLarge{538, 538, 538};
constexpr npc_scale kScaleSmall{471, 471, 471};
constexpr npc_scale kScaleClass94{448, 512, 384};

// Start-up values.
constexpr uint32_t kColourPlain = 0x4210;
constexpr uint32_t kActivationNear = 5000;
constexpr uint32_t kActivationFar = 10000;
constexpr uint32_t kOnTheSpot = 0;  // the nearness test's ahead: the person itself

// The shadow words of a class: 12 bytes, three words.
// A class's shadow row: the shadow's size, angle and mode words.
constexpr uint32_t kShadowRowBytes = 12;
constexpr field<uint32_t> kShadowRowSize{0};
constexpr field<uint32_t> kShadowRowAngle{4};
constexpr field<uint32_t> kShadowRowMode{8};

// The draw list's kinds: a person ready to talk, and one that is not.
constexpr uint32_t kDrawTalkable = 1;
constexpr uint32_t kDrawBusy = 3;
constexpr uint32_t kDrawB = 0xFFFFFFFF;  // -1
constexpr uint32_t kDrawC = 0;

// The talk steps (+10) of the turn-back test, by the animation saved when
// the talk began.
constexpr uint32_t kSavedWalk = 1;
constexpr uint32_t kSavedTurn = 3;

}  // namespace

uint32_t npc_town_class::stand_anim() const { return cls == kClass17 ? kAnim1 : kAnim0; }

uint32_t npc_town_class::walk_anim() const {
  return (cls == kClass57 || cls == kClass76 || cls == kClass77) ? kAnim0 : kAnim1;
}

// Class 83 alone draws a random number, so asking for any other class's gesture leaves the random
// sequence where it was. An odd draw gives animation 9, an even one 8.
uint32_t npc_town_class::gesture_anim(module_instance* m) const {
  switch (cls) {
    case kClass0:
    case kClass57:
    case kClass80:
      return kAnim0;
    case kClass17:
      return kAnim1;
    case kClass42:
      return kGestureAlt;
    case kClass83:
      return (rand(m) & 1) ? kGestureAlt : kGesture;
    default:
      return kGesture;
  }
}

uint32_t npc_town_class::run_speed() const {
  if (cls == kClass42) return kRunSpeedClass42;
  return cls == kClass5 ? kRunSpeedClass5 : kRunSpeed;
}

uint32_t npc_town_class::talk_behaviour() const {
  switch (cls) {
    case kClass73:
      return kNpcTalkClass73;
    case kClass52:
      return kNpcTalkClass52;
    case kClass17:
      return kNpcTalkClass17;
    default:
      return kNpcTalkPlain;
  }
}

npc_scale npc_town_class::start_scale() const {
  switch (cls) {
    case kClass36:
    case kClass48:
    case kClass66:
    case kClass68:
    case kClass83:
    case kClass92:
      return kScaleLarge;
    case kClass38:
      return kScaleSmall;
    case kClass94:
      return kScaleClass94;
    default:
      return kScalePlain;
  }
}

// The townsperson's set-up: shown, model bound, on the ground.
uint32_t Npc_town_init(module_instance* m, const npc_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
  // Passes the address of the subtype byte, not its value, and 0 when the subtype is 0.
  func_8002F9C4(m, work, w.get(kapu::kObjSubtype) != 0 ? w.at(kapu::kObjSubtype) : 0);
  const npc_scale scale = npc_town_class{w.get(kObjClass)}.start_scale();
  // The third value is stored as a word, over the colour (set again below).
  w.set(field<uint32_t>{kapu::kObjScaleZ.offset}, scale.z);
  w.set(kapu::kObjScaleX, scale.x);
  w.set(kapu::kObjScaleY, scale.y);

  w.set(kNpcTalkFlags, kNpcTalkReady);
  w.set(kapu::kObjAngleX, 0);
  w.set(kNpcTalkBlock, c.talk_block);
  w.set(kNpcMotionWord, 0);
  w.set(kNpcLife, 0);
  w.set(kNpcSpeed, 0);
  w.set(kNpcStepFrames, 0);
  // Home is the position and heading found in the work at set-up, so both must be filled in before
  // this routine runs.
  copy8(m, work + kapu::kObjPos, work + kNpcHome);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kNpcSideSpeed, 0);
  // Has to come after the scale word: the scales fit in 16 bits, so that store leaves 0 in its
  // upper half.
  w.set(kapu::kObjColour, kColourPlain);
  w.set(kNpcHomeHeading, uint32_t(w.get(kapu::kObjHeading)));

  const uint32_t flags = w.get(kNpcPlaceFlags);
  w.set(kNpcActivation, (flags & kNpcFlagFarActivation) ? kActivationFar : kActivationNear);
  w.set(kNpcSubStateStep, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjState, 1);
  // The masked place flags are themselves the index of the first behaviour in the table, with no
  // shift.
  w.set(kNpcBehaviour, flags & kNpcFlagFirstBehaviour);
  func_800322A8(m, work, kAnim0, 0);
  return Npc_town_main(m, c, work);
}

// The townsperson's frame: talk, behaviour, animation and shadow.
uint32_t Npc_town_main(module_instance* m, const npc_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t cls = w.get(kObjClass);
  // When this test gives 0 the whole frame is skipped: no behaviour, animation tick, shadow or
  // list entry, and the previous-frame copies keep their old values.
  if (call_address(m, c.player_near, work, kOnTheSpot, uint32_t(w.get(kNpcActivation))) == 0)
    return 0;
  w.set(kapu::kObjColour, kColourPlain);
  // Taken before the behaviour runs, so that a new animation number set by it shows up as a
  // difference further down.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  // Done ahead of the dispatch, so a talk begun here already runs its talk behaviour in this same
  // frame.
  if (w.get(kNpcTalkFlags) & kNpcTalkReady) Npc_town_talk_check(m, work);
  // QUIRK: the behaviour byte indexes the table unchecked.
  run_state(m, c.behaviours, work, kNpcBehaviour.offset);
  if (!(w.get(kNpcPlaceFlags) & kNpcFlagNoGround)) {
    // The ground height replaces whatever y the behaviour left, in both forms. The 16.16 one gets
    // a zero fraction: a height of -3 is stored as 0xFFFD0000.
    const int32_t g = int32_t(func_80048E6C(m, work));
    w.set(kapu::kObjPosY, uint32_t(g));
    w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
  }
  // An unchanged number advances the running animation; a changed one starts the new animation
  // instead. A behaviour therefore only has to write the number.
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  }
  // Tested after the behaviour, so a person hidden by it drops no shadow in that frame. The row is
  // found by class: class 5 reads at byte 60 of the table.
  if (w.get(kObjFlags) & kObjFlagDrawn) {
    guest_rec shadow{m, c.shadows + kShadowRowBytes * cls};
    func_8002C8CC(m, work, shadow.get(kShadowRowSize), shadow.get(kShadowRowAngle),
                  shadow.get(kShadowRowMode));
  }
  // The flags are read afresh, so a person who began talking in this frame is already listed as
  // busy.
  func_80051B68(m, work, (w.get(kNpcTalkFlags) & kNpcTalkReady) ? kDrawTalkable : kDrawBusy,
                kDrawB, kDrawC);
  return 0;
}

// Starts the townsperson's talk when the player addresses it.
uint32_t Npc_town_talk_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec pl{m, kapu::kPl00Work};
  if (pl.get(kapu::kPl00ExamineTarget) != work) return 0;
  guest_rec w{m, work};
  w.set(kNpcBehaviour, npc_town_class{w.get(kObjClass)}.talk_behaviour());
  w.set(kNpcTalkStep, 0);
  // Clears both bits and then sets the talking one, leaving the other flags alone. With the ready
  // bit gone, the frame routine does not call this check again until something sets it.
  w.set(kNpcTalkFlags, (w.get(kNpcTalkFlags) & ~uint32_t(kNpcTalkReady | kNpcTalking)) | kNpcTalking);
  return 0;
}

// Picks the townsperson's facing sub-state.
uint32_t Npc_town_facing_substate(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = w.get(kNpcSubState);
  switch (w.get(kNpcSavedAnim)) {
    case kSavedWalk:
      return (s == 4 || s == 5 || s == 8) ? 1 : 0;
    case kSavedTurn:
      return (s == 4 || s == 5) ? 1 : 0;
    default:
      return 0;
  }
}

// The class's walk speed in mode 1, its run speed otherwise.
uint32_t Npc_town_class_speed(module_instance* m, const npc_town_tables& c, uint32_t work,
                              uint32_t mode) {
  fn_frame f(m);
  const uint32_t cls = guest_rec{m, work}.get(kObjClass);
  // Walk speeds are single bytes indexed by class without a bounds check, so the table needs an
  // entry for each class used and none can exceed 255. Run speeds such as 384 would not fit there.
  if (mode == kWalkMode) return port::load_u8(m, c.walk_speeds + cls);
  return npc_town_class{cls}.run_speed();
}

}  // namespace stage_common
