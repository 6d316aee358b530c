/*
 * Runs a field enemy that turns its body and head separately toward the player, fires from both,
 * and ends as a wreck. Foe_shooter_main saves the frame-start position and calls the mode's
 * routine from a table: init sets the work up once, then act takes hits and calls the current
 * behaviour from a second table. Behaviours hand over by writing kBehaviour, and the approach
 * passes control through aim to the head shot or the volley. All state lives in the guest work
 * record, where several halfword fields overlap byte fields, so one write can change two of them.
 */
#include "src/stage_common/field/foe_shooter.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/field/stage_shot.h"
#include "src/stage_common/sprite_shot_fields.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/weapon_shot.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/stage_common/enemy_conventions.h"

#include <initializer_list>

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kPl00Work;

constexpr field<uint8_t> kVariant = kapu::kObjSubtype;
constexpr field<uint8_t> kRunFlags = kapu::kObjRunFlags;
constexpr uint32_t kHeadArmed = 0x80;
constexpr field<uint8_t> kMode = kapu::kObjState;
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSub = kapu::kObjSubState;
// Covers the behaviour byte at 9 and the byte after it, so one copy saves or restores both.
// kModeBehaviour likewise starts one byte earlier; the low byte comes first, so writing 1 there
// gives mode 1 and behaviour 0.
constexpr field<uint16_t> kBehaviourSub{9};
constexpr field<uint16_t> kModeBehaviour{8};
constexpr field<int8_t> kWalkSeconds{13};
constexpr field<int8_t> kSpin{14};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<uint32_t> kMotion{120};
constexpr field<uint32_t> kDistance2 = kapu::kObjDistPl0;
constexpr field<uint8_t> kAnimEnd = kapu::kObjAnimControl;
constexpr field<uint8_t> kAnim = kapu::kObjAnimNumber;
constexpr field<uint8_t> kAnimStarted = kapu::kObjAnimPrev;
constexpr field<uint16_t> kAnimPair{172};
constexpr field<int16_t> kLifeBefore{178};
constexpr uint32_t kJoint0 = kapu::kObjPartPos, kJoint1 = kJoint0 + kapu::kSvectorSize,
                   kJoint2 = kJoint1 + kapu::kSvectorSize;
constexpr uint32_t kVolumePoint = 744;
constexpr uint32_t kHitRecord = 752;
constexpr field<uint32_t> kHit{kHitRecord};
constexpr uint32_t kHitSource = 760;
constexpr uint32_t kSight = 768;
constexpr uint32_t kCone = 784;
constexpr field<uint32_t> kConeWord{784};
constexpr field<uint16_t> kConeLast{788};
constexpr uint32_t kConeOut = 792;
constexpr field<uint16_t> kStagger{808};
constexpr field<uint16_t> kPower{810};
constexpr field<int16_t> kHead{812};
constexpr field<int16_t> kTimer{814};
constexpr field<uint8_t> kStepCount{816};
constexpr field<uint8_t> kHeadCount{817};
// Spans kStepCount and kHeadCount; a single write of 0 clears both.
constexpr field<uint16_t> kCounts{816};
constexpr field<uint8_t> kState{818};
constexpr uint8_t kKnocked = 0x04, kActive = 0x08, kSees = 0x10;
constexpr field<uint8_t> kSlide{819};
constexpr field<uint16_t> kSaved{820};
constexpr field<uint8_t> kWeapons{822};
constexpr uint8_t kVolleyArmed = 0x02, kHeadShot = 0x04, kVolleyFiring = 0x08;
constexpr field<uint8_t> kPairsLeft{823};
constexpr field<uint8_t> kVolleyDelay{824};
constexpr field<uint8_t> kPairGap{825};
// Overlaps the cool-down: writing 3 leaves 3 in byte 826 and 0 in kCoolDown. kCoolClose in turn
// spans kCoolDown and kClose, so none of these can be moved or widened alone.
constexpr field<uint16_t> kMarkCool{826};
constexpr field<uint8_t> kCoolDown{827};
constexpr field<uint16_t> kCoolClose{827};
constexpr field<uint8_t> kClose{828};

constexpr field<uint8_t> kClassHitPoints{8};
constexpr field<uint8_t> kClassStagger{9};
constexpr uint32_t kStage0ARoom0 = 10;
using kapu::kPl0Carrier;  // the work the player is linked to, while
using kapu::kPl0Riding;   // this byte is not 0
// A halfword in the PlayStation's scratchpad RAM, used to hand over the head angle.
constexpr uint32_t kScratchHead = 0x1F800132;

constexpr uint16_t kColourPlain = 0x4210, kColourHit = 0x7FFF;
constexpr uint32_t kSoundHit = 160, kSoundKnock = 162, kSoundStep = 219, kSoundHead = 220,
                   kSoundShot = 221, kSoundPair = 235;
// In sixteenths of a unit: 160 moves the enemy 10 units a frame.
constexpr uint32_t kWalkSpeed = 160;
constexpr uint32_t kKnockSpeed = 140;
constexpr uint32_t kSlideFrames = 8;
constexpr uint32_t kWallBits = 0xF00, kNoGroundBits = 0x3000;
constexpr uint32_t kBehaviourApproach = 1, kBehaviourWalk = 2, kBehaviourFire = 3,
                   kBehaviourBackOff = 4, kBehaviourKnock = 5, kBehaviourDie = 6;
constexpr uint32_t kHeadRange = 0x800000, kCloseRange = 0x200000;
constexpr uint32_t kInCone = 0x02;
constexpr uint8_t kAnimFinished = 0xFF;
constexpr uint32_t kCoolFrames = 30;

// A turn step toward the first player: at most n from `angle`.
int32_t turn_step(module_instance* m, uint32_t obj, int32_t angle, uint32_t n) {
  // The mask lets callers pass a plain sum such as facing plus head, which may exceed a full turn
  // of 4096.
  return int32_t(func_80031BEC(m, obj + kObjPos, kapu::kPl0Pos, uint32_t(angle) & 0xFFF, n));
}
// A sound counter: 0 with no turn; else the sound when it is 0 (reloaded
// with `reload`), else one count.
void sound_count(module_instance* m, uint32_t obj, field<uint8_t> counter, int32_t drive,
                 uint32_t sound, uint32_t reload) {
  guest_rec w{m, obj};
  // Resetting to 0 makes the next turn sound at once. With a steady drive the sound repeats every
  // reload + 1 calls: a reload of 24 is counted down over 24 calls and the 25th plays again.
  if (drive == 0) {
    w.set(counter, 0);
  } else if (w.get(counter) == 0) {
    Sound_call2(m, sound, obj + kObjPos);
    w.set(counter, reload);
  } else {
    w.set(counter, w.get(counter) - 1);
  }
}
void walk_count(module_instance* m, uint32_t obj, uint32_t reload) {
  sound_count(m, obj, kStepCount, 1, kSoundStep, reload);
}
// Wraps into 0 to 4095, also for negative sums: facing 2 with a step of -6 gives -4, stored as
// 4092.
void set_facing(guest_rec& w, int32_t h) { w.set(kObjHeading, uint32_t(h) & 0xFFF); }
// The head angle is relative to the body, so the direction the head points in is kHead plus the
// heading, and turning the body carries the head along.
void add_head(guest_rec& w, int32_t step) {
  w.set(kHead, (uint32_t(w.get(kHead)) + uint32_t(step)) & 0xFFF);
}
// The map contact of a move; on the ground the height is taken. Returns
// the contact flags.
uint32_t land(module_instance* m, uint32_t obj) {
  guest_rec w{m, obj};
  const uint32_t r = func_8004B414(m, obj);
  // With either of these bits set the height is left as the move made it. Otherwise both copies of
  // Y are written, the 16.16 one with a zero fraction, so that they agree for the next move.
  if (!(r & kNoGroundBits)) {
    const uint32_t g = func_80048E6C(m, obj);
    w.set(kapu::kObjPosY, g);
    w.set(kapu::kObjPos16Y, int32_t(g << 16));
  }
  return r;
}
// Clearing the weapon bits drops a volley that was armed or under way, and a zero cool-down allows
// a head shot at the first aim that finds the player in the cone.
void back_to_approach(guest_rec& w) {
  w.set(kBehaviour, kBehaviourApproach);
  w.set(kCoolDown, 0);
  w.set(kWeapons, 0);
}
void end_head_shot(module_instance* m, uint32_t obj) {
  guest_rec w{m, obj};
  w.set(kAnim, 0);
  func_80032304(m, obj, 0, 0);
  // The cool-down starts when the shot ends, not when it is fired. Setting kAnimStarted equal to
  // kAnim marks animation 0 as running, and kSaved, filled by aim, brings back the behaviour that
  // was interrupted.
  w.set(kCoolDown, kCoolFrames);
  w.set(kAnimStarted, w.get(kAnim));
  w.set(kBehaviourSub, w.get(kSaved));
}
uint32_t head_cone(module_instance* m, uint32_t obj) {
  guest_rec w{m, obj};
  return func_80030628(m, obj, kPl00Work, obj + kCone, obj + kConeOut,
                       uint32_t(w.get(kHead) + w.get(kObjHeading)));
}
uint32_t class_record(module_instance* m, uint32_t obj) {
  // Two lookups: a table of pointers indexed by class, then the record itself. The result follows
  // the work's present class, which the death behaviour changes.
  return load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * guest_rec{m, obj}.get(kapu::kObjClass));
}
void set_pos16_from(module_instance* m, uint32_t obj, int32_t x, int32_t y, int32_t z) {
  guest_rec w{m, obj};
  // Whole units go into the upper 16 bits with a zero fraction.
  w.set(kapu::kObjPos16X, x << 16);
  w.set(kapu::kObjPos16Y, y << 16);
  w.set(kapu::kObjPos16Z, z << 16);
}

}  // namespace

// The frame: colour, frame-start copies, the mode routine; the hit word is
// cleared.
uint32_t Foe_shooter_main(module_instance* m, const shooter_tables& c, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  w.set(kapu::kObjColour, kColourPlain);
  // These copies must come before the mode routine, which moves the work. The 16.16 position takes
  // two 8-byte copies, at +0 and +8.
  copy8(m, obj + kObjPos, obj + kapu::kObjPrevPos);
  copy8(m, obj + kapu::kObjPos16, obj + kapu::kObjPrevPos16);
  copy8(m, obj + kapu::kObjAngles, obj + kapu::kObjPrevAngles);
  copy8(m, obj + kapu::kObjPos16 + 8, obj + kapu::kObjPrevPos16 + 8);
  call_address(m, load_u32(m, c.modes + 4 * w.get(kMode)), obj);
  // Cleared after the mode routine has read it, so one hit is not charged again on the next frame.
  w.set(kHit, 0);
  return 0;
}

// Mode 0: the model (stage 0A room 0 binds it its own way), scale 768,
// the cone and sight records, the class's hit points, animation 0; mode 1.
uint32_t Foe_shooter_init(module_instance* m, const shooter_tables& c, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  if (port::load_u16(m, kapu::kStageRoomWord) == kStage0ARoom0)
    func_8002F9EC(m, obj, 0);
  else
    func_8002F9C4(m, obj, 0);
  // Writes the whole byte, so the sight and knock bits start clear as well.
  w.set(kState, kActive);
  for (auto s : {kapu::kObjScaleX, kapu::kObjScaleY, kapu::kObjScaleZ}) w.set(s, 768);
  w.set(kapu::kObjColour, 0);
  w.set(kHead, 0);
  w.set(kConeWord, 0x00090002);
  w.set(kConeLast, 4);
  w.set(kCoolClose, 0);
  w.set(kVolleyDelay, 0);
  store_u32(m, obj + kHitRecord, 0);
  store_u32(m, obj + kHitRecord + 4, 0);
  w.set(kWeapons, 0);
  w.set(kCounts, 0);
  w.set(kStagger, 0);
  if (w.get(kVariant) == 1) w.set(kSpeed, kWalkSpeed);
  w.set(kPower, 0);
  func_80036478(m, obj + kSight, 11, uint32_t(-96));
  // The class gives hit points in units of 16: a byte of 10 means 160 points of life.
  const uint32_t life = guest_rec{m, class_record(m, obj)}.get(kClassHitPoints) * 16;
  w.set(stage_common::kWorkHitPoints, life);
  w.set(stage_common::kWorkStartHitPoints, life);
  w.set(kLifeBefore, life);
  w.set(kapu::kObjColour, kColourPlain);
  w.set(kAnimPair, 0);
  w.set(kMotion, c.motions);
  w.set(kapu::kObjAirborne, 0);
  w.set(kModeBehaviour, 1);
  func_80032304(m, obj, 0, 0);
  func_8003346C(m, obj);
  return 0;
}

// Mode 1: sight, the stagger's decay, a hit's damage (death, a plain hit
// or a knock-back by the attacker's side), the behaviour unless an event
// scene runs, the animation and head pose, drawing, shadow and the body's
// attack volume.
uint32_t Foe_shooter_act(module_instance* m, const shooter_tables& c, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  const uint32_t f0 = w.get(kState);
  const uint32_t seen = func_8003648C(m, obj + kSight, obj);
  uint32_t flags = seen != 0 ? (f0 | kSees) : (f0 & ~uint32_t(kSees));
  w.set(kState, flags);
  // The stagger drains by 1 a frame before a new hit is added, so only blows in quick succession
  // build up to a knock-back.
  if (w.get(kStagger) != 0) w.set(kStagger, w.get(kStagger) - 1);
  // Only the low 24 bits are damage; a word with just its top byte set counts as no hit.
  const uint32_t t = w.get(kHit) & 0xFFFFFF;
  if (t != 0) {
    w.set(kLifeBefore, uint32_t(w.get(stage_common::kWorkHitPoints)));
    w.set(stage_common::kWorkHitPoints, uint32_t(w.get(stage_common::kWorkHitPoints)) - t);
    if (w.get(stage_common::kWorkHitPoints) <= 0) {
      w.set(kBehaviour, kBehaviourDie);
      // Clears kActive. The death behaviour turns this same work into a wreck while this routine
      // is still running, and the cleared bit makes the later drawing and attack volume blocks
      // skip it.
      w.set(kState, flags & 0xF7);
    } else {
      uint32_t sound = kSoundHit;
      // While the player is linked to this enemy, hits still cost life but add no stagger, so they
      // cannot knock it back.
      const bool linked = port::load_u8(m, kPl0Riding) != 0 && load_u32(m, kPl0Carrier) == obj;
      if (!linked) {
        const uint32_t sum = (w.get(kStagger) + t) & 0xFFFF;
        w.set(kStagger, sum);
        const uint32_t limit = guest_rec{m, class_record(m, obj)}.get(kClassStagger);
        // With a limit of 40, a stagger of 30 drains to 29 and a hit of 12 makes 41, which knocks
        // the enemy back. During a knock-back the sum still grows, but kKnocked prevents a second
        // one from starting.
        if (!(f0 & kKnocked) && sum >= limit) {
          w.set(kStagger, 0);
          w.set(kState, flags | kKnocked);
          w.set(kSaved, w.get(kBehaviour));
          w.set(kBehaviour, kBehaviourKnock);
          const uint32_t k = func_80031F84(m, obj + kObjPos, obj + kHitSource,
                                           uint32_t(w.get(kObjHeading)), 1) >> 16;
          // Quadrants 0 and 1 become the slide's direction in kSub. The other two choose animation
          // 3 or 2 and share sub-state 2, which waits for that animation.
          if (k <= 1) {
            w.set(kSub, k);
            w.set(kSpeed, kKnockSpeed);
            w.set(kSlide, kSlideFrames);
          } else {
            w.set(kAnim, k == 2 ? 3 : 2);
            w.set(kSub, 2);
          }
          sound = kSoundKnock;
        }
      }
      Sound_call2(m, sound, obj + kObjPos);
      w.set(kapu::kObjColour, kColourHit);
    }
  }
  // A behaviour chosen by the hit above already runs in this frame. During an event scene damage
  // is still taken, but the knock-back or death waits until the scene is over.
  if (port::load_u8(m, kapu::kEventActive) == 0)
    call_address(m, load_u32(m, c.behaviours + 4 * w.get(kBehaviour)), obj);
  func_80032538(m, obj);
  // Stored after the behaviour, so that this frame's head turn is in place when the pose routine
  // runs.
  port::store_u16(m, kScratchHead, uint32_t(w.get(kHead)));
  func_8003346C(m, obj);
  if (w.get(kState) & kActive) func_80051B68(m, obj, 1, uint32_t(-1), 0x1000008);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, obj, 160, 512, 0);
  if (w.get(kState) & kActive) {
    guest_rec p{m, obj + kVolumePoint}, j{m, obj + kJoint0};
    // The volume is centred 140 above joint 0, as Y grows downward. It is given the hit record
    // that this routine reads for damage.
    p.set(kapu::kSvX, uint32_t(j.get(kapu::kSvX)));
    p.set(kapu::kSvY, uint32_t(j.get(kapu::kSvY) - 140));
    p.set(kapu::kSvZ, uint32_t(j.get(kapu::kSvZ)));
    func_800341BC(m, obj + kVolumePoint, 280, 0, 0x8000, w.get(kapu::kObjSlotId), obj + kHitRecord,
                  0x4080000 | w.get(kPower), 0x800000, 0);
  }
  return 0;
}

// Behaviour 0: once it sees the player, the approach (variants below 16)
// or the timed walk of +13 seconds.
uint32_t Foe_shooter_mode_set(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (!(w.get(kState) & kSees)) return 0;
  if (w.get(kVariant) < 16) {
    w.set(kBehaviour, kBehaviourApproach);
  } else {
    w.set(kBehaviour, kBehaviourWalk);
    // The low four bits still choose the approach pattern later: variant 17 walks first, then
    // approaches as pattern 1. A value of 5 seconds gives 300 frames.
    w.set(kTimer, uint32_t(w.get(kWalkSeconds) * 60));
  }
  return 0;
}

// Behaviour 1 by the variant's low bits: 0 stands and turns, 1 walks
// toward the player (backing off from a wall), 2 spins while walking; the
// head turns on its own, and the weapons are tested after each step.
uint32_t Foe_shooter_approach(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  const bool sees = (w.get(kState) & kSees) != 0;
  switch (w.get(kVariant) & 0xF) {
    case 0: {
      if (!sees) return 0;
      const int32_t facing = w.get(kObjHeading);
      const int32_t b = turn_step(m, obj, facing, 6);
      const int32_t h = turn_step(m, obj, facing + w.get(kHead), 12);
      set_facing(w, facing + b);
      sound_count(m, obj, kStepCount, b, kSoundStep, 24);
      sound_count(m, obj, kHeadCount, h, kSoundHead, 8);
      // The body's turn already moves the head, so the head's own limit depends on it. Turning the
      // same way, 6 from the body and 6 from the head make 12; turning against it, 24 less the
      // body's 6 leaves 18. A zero step on either side also takes the limit of 24.
      add_head(w, turn_step(m, obj, w.get(kObjHeading) + w.get(kHead), b * h > 0 ? 6 : 24));
      Foe_shooter_aim(m, obj);
      return 0;
    }
    case 1: {
      if (!sees) return 0;
      int32_t b = 0;
      // The facing is held while the pairs are being fired, because they fly along it; the walk
      // and the head's turn go on.
      if (!(w.get(kWeapons) & kVolleyFiring)) {
        b = turn_step(m, obj, w.get(kObjHeading), 12);
        set_facing(w, w.get(kObjHeading) + b);
      }
      const int32_t h = turn_step(m, obj, w.get(kObjHeading) + w.get(kHead), 12);
      sound_count(m, obj, kStepCount, b, kSoundStep, 24);
      sound_count(m, obj, kHeadCount, h, kSoundHead, 8);
      int32_t head = h;
      if (b != 0) head = turn_step(m, obj, w.get(kObjHeading) + w.get(kHead), b * h > 0 ? 6 : 24);
      add_head(w, head);
      w.set(kSpeed, kWalkSpeed);
      walk_count(m, obj, 16);
      func_8002FEA4(m, obj, kWalkSpeed, 0, 0);
      // The contact is tested after the move, and a frame that meets a wall does no aiming.
      if (land(m, obj) & kWallBits) {
        w.set(kBehaviour, kBehaviourBackOff);
        w.set(kTimer, 60);
      } else {
        Foe_shooter_aim(m, obj);
      }
      return 0;
    }
    case 2: {
      // Unlike the other two patterns this one does not wait for sight. The signed spin is added
      // each frame whatever the player's position, and only the head seeks the player.
      const int32_t spin = w.get(kSpin);
      set_facing(w, w.get(kObjHeading) + spin);
      const int32_t h = turn_step(m, obj, w.get(kObjHeading) + w.get(kHead), 12);
      sound_count(m, obj, kHeadCount, h, kSoundHead, 8);
      add_head(w, turn_step(m, obj, w.get(kObjHeading) + w.get(kHead), spin * h > 0 ? 6 : 24));
      w.set(kSpeed, kWalkSpeed);
      walk_count(m, obj, 24);
      func_8002FEA4(m, obj, kWalkSpeed, 0, 0);
      Foe_shooter_aim(m, obj);
      return 0;
    }
    default: return 0;
  }
}

// Behaviour 2: the timed walk toward the player; seeing it, the approach
// at once; at the end, back to waiting at once.
// QUIRK: the step sound tests bits 0x08 and 0x10 of the knock-back slide
// byte +819, as the game's own does.
uint32_t Foe_shooter_walk(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (w.get(kTimer) == 0) {
    w.set(kBehaviour, 0);
    w.set(kStepCount, 0);
    // The call only chooses the next behaviour, so a new walk takes its first step on the
    // following frame.
    return Foe_shooter_mode_set(m, obj);
  }
  if ((w.get(kSlide) & 0x18) == 0x18) Sound_call2(m, kSoundStep, obj + kObjPos);
  const int32_t b = turn_step(m, obj, w.get(kObjHeading), 12);
  set_facing(w, w.get(kObjHeading) + b);
  const int32_t h = turn_step(m, obj, w.get(kObjHeading) + w.get(kHead), 12);
  w.set(kSpeed, kWalkSpeed);
  add_head(w, h);
  func_8002FEA4(m, obj, kWalkSpeed, 0, 0);
  w.set(kTimer, uint32_t(w.get(kTimer) - 1));
  // Sight was needed to enter this walk, so if the player stays in view, the first step already
  // leads on to the approach, which then runs in the same frame.
  if (w.get(kState) & kSees) {
    w.set(kBehaviour, kBehaviourApproach);
    return Foe_shooter_approach(m, obj);
  }
  return 0;
}

// Behaviour 3: the head shot: its animation, one shot from the muzzle
// flying 48 a frame toward a point ahead of the head, the flash; it ends
// when the animation has played out or the player leaves the cone during
// the cool-down, with a cool-down of 30.
uint32_t Foe_shooter_fire(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  w.set(kStepCount, 0);
  // Once the animation has been started, later frames only wait for it to finish, which keeps it
  // to one shot per animation.
  if (w.get(kAnim) == w.get(kAnimStarted)) {
    if (w.get(kAnimEnd) == kAnimFinished) end_head_shot(m, obj);
    return 0;
  }
  if (w.get(kCoolDown) == 0) {
    func_80032304(m, obj, w.get(kAnim), 0);
    w.set(kAnimStarted, w.get(kAnim));
    const uint32_t p = func_80031518(m);
    // With no free shot the animation still plays out and the cool-down still follows.
    if (p == 0) return 0;
    Sound_call2(m, kSoundShot, obj + kObjPos);
    guest_rec s{m, p}, j{m, obj + kJoint1};
    s.set(kLobShotKind, kLobAnimated | kLobSmall);
    s.set(kapu::kObjRoutine, 0);
    s.set(kapu::kObjClass, 1);
    s.set(kapu::kObjFlags, 3);
    const int32_t x = j.get(kapu::kSvX), y = j.get(kapu::kSvY) - 65, z = j.get(kapu::kSvZ);
    s.set(kapu::kObjPosX, uint32_t(x));
    s.set(kapu::kObjPosY, uint32_t(y));
    s.set(kapu::kObjPosZ, uint32_t(z));
    set_pos16_from(m, p, x, y, z);
    const uint32_t dir = uint32_t(w.get(kObjHeading) + w.get(kHead)) & 0xFFF;
    func_8002FFC4(m, p + kObjPos, p + kapu::kObjPos16, dir, 3072, 0, 0);
    // kPl0Target and kConeOut serve here as a scratch point in both position formats. The shot is
    // sent to a spot straight ahead of the head and 80 lower, not to the player's own position;
    // aim refills kPl0Target from the player on its next call.
    copy8(m, p + kObjPos, kapu::kPl0Target);
    guest_rec t{m, kapu::kPl0Target}, o{m, obj + kConeOut};
    o.set(kapu::kVecX, t.get(kapu::kSvX) << 16);
    o.set(kapu::kVecY, t.get(kapu::kSvY) << 16);
    o.set(kapu::kVecZ, t.get(kapu::kSvZ) << 16);
    func_8002FFC4(m, kapu::kPl0Target, obj + kConeOut, dir, 8192, 0, 0);
    t.set(kapu::kSvY, uint32_t(t.get(kapu::kSvY) + 80));
    func_80030EE8(m, p, kapu::kPl0Target, 48);
    const uint32_t e = func_80031618(m);
    if (e == 0) return 0;
    guest_rec fx{m, e};
    fx.set(kapu::kFxParam0, 1);
    fx.set(kapu::kObjClassSubtype, 0x030F);
    fx.set(kapu::kObjFlags, 3);
    copy_xyz(m, p + kObjPos, e + kapu::kObjPos16);
    return 0;
  }
  w.set(kCoolDown, w.get(kCoolDown) - 1);
  if (head_cone(m, obj) & kInCone) return 0;
  end_head_shot(m, obj);
  return 0;
}

// Behaviour 4: backs away from the wall for its timer, then approaches
// again.
uint32_t Foe_shooter_back_off(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (w.get(kTimer) == 0) {
    back_to_approach(w);
    return 0;
  }
  walk_count(m, obj, 48);
  // Adding 2048, half a turn, moves it backward while it keeps facing the same way. With a timer
  // of 60 it makes 60 moves and changes over on the 61st frame.
  func_8002FFC4(m, obj + kObjPos, obj + kapu::kObjPos16, uint32_t(w.get(kObjHeading) + 2048),
                uint32_t(w.get(kSpeed)), 0, 0);
  land(m, obj);
  w.set(kTimer, uint32_t(w.get(kTimer) - 1));
  return 0;
}

// Behaviour 5: the knock-back: an eight-frame slide away from a front or
// back attacker, slowing by 10 a frame, or a side-hit animation; then the
// approach.
uint32_t Foe_shooter_knockback(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  w.set(kStepCount, 0);
  const uint32_t sub = w.get(kSub);
  if (sub <= 1) {
    // A slide of 8 moves at 140, 130 and so on down to 70; the ninth frame ends it and allows
    // knock-backs again.
    if (w.get(kSlide) == 0) {
      back_to_approach(w);
      w.set(kState, w.get(kState) & ~uint32_t(kKnocked));
    } else {
      w.set(kSlide, w.get(kSlide) - 1);
      // Sub-state 0 is pushed backward and 1 forward along the facing.
      const int32_t angle = w.get(kObjHeading) + (sub == 0 ? 2048 : 0);
      func_8002FFC4(m, obj + kObjPos, obj + kapu::kObjPos16, uint32_t(angle),
                    uint32_t(w.get(kSpeed)), 0, 0);
      w.set(kSpeed, uint32_t(w.get(kSpeed) - 10));
    }
  } else if (sub == 2) {
    // The hit code only stored the animation number; the mismatch with kAnimStarted is what starts
    // it here, once.
    if (w.get(kAnim) != w.get(kAnimStarted)) {
      func_80032304(m, obj, w.get(kAnim), 0);
      w.set(kAnimStarted, w.get(kAnim));
    } else if (w.get(kAnimEnd) == kAnimFinished) {
      back_to_approach(w);
      w.set(kAnim, 0);
      w.set(kState, w.get(kState) & ~uint32_t(kKnocked));
      func_80032304(m, obj, 0, 0);
      w.set(kAnimStarted, w.get(kAnim));
    }
  }
  land(m, obj);
  return 0;
}

// Behaviour 6: the death burst at the muzzle, unlinked, and the work
// thrown off as a wreck (class 0, routine 1) from its wreck joint.
uint32_t Foe_shooter_die(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  // The burst is optional: with no free effect the rest of the death goes on.
  if (const uint32_t e = func_80031618(m)) {
    guest_rec fx{m, e};
    fx.set(kapu::kObjClassSubtype, 0x4080);
    fx.set(kapu::kObjFlags, 5);
    copy8(m, obj + kJoint1, e + kapu::kSmallPos2);
  }
  func_80047148(m, obj, obj + kJoint0);
  func_80052528(m, obj);
  // The work is reused, not freed: its state and parameter words are cleared before it gets its
  // new routine and class.
  store_u32(m, obj + kapu::kObjStateWord.offset, 0);
  store_u32(m, obj + kapu::kObjParam.offset, 0);
  w.set(kapu::kObjRoutine, 1);
  w.set(kapu::kObjClassSubtype, 0x0100);
  w.set(kapu::kObjFlags, 1);
  copy8(m, obj + kJoint2, obj + kObjPos);
  guest_rec j{m, obj + kJoint1};
  set_pos16_from(m, obj, j.get(kapu::kSvX), j.get(kapu::kSvY), j.get(kapu::kSvZ));
  // Negative speeds throw the wreck backward and up, by 48 and 64 units.
  func_8002FEA4(m, obj, uint32_t(-768), uint32_t(-1024), 0);
  return 0;
}

// The weapons after an approach step: the head shot when the player is in
// the head's cone within range and the cool-down is over; else the volley,
// armed by the cone along the facing.
uint32_t Foe_shooter_aim(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  copy8(m, kapu::kPl0Pos, kapu::kPl0Target);
  // The head's test works from joint 1; the target is set again from joint 0 before the body's
  // test.
  copy8(m, obj + kJoint1, obj + kapu::kObjTarget);
  if (w.get(kDistance2) < kHeadRange && (w.get(kRunFlags) & kHeadArmed)) {
    if ((head_cone(m, obj) & kInCone) && w.get(kCoolDown) == 0) {
      w.set(kSaved, w.get(kBehaviourSub));
      w.set(kBehaviour, kBehaviourFire);
      w.set(kWeapons, w.get(kWeapons) | kHeadShot);
    } else if (w.get(kCoolDown) != 0) {
      // The cool-down runs only on frames that reach this point, with the player in range and the
      // head armed. From 30 it takes 30 such frames, and the next can fire.
      w.set(kCoolDown, w.get(kCoolDown) - 1);
    }
  }
  if (w.get(kBehaviour) == kBehaviourFire) {
    w.set(kAnim, 1);
    // Also zeroes kCoolDown, which Foe_shooter_fire needs at 0 to launch the shot. The line after
    // it cancels a volley that was armed or firing.
    w.set(kMarkCool, 3);
    w.set(kWeapons, w.get(kWeapons) & 0xF5);
    return Foe_shooter_fire(m, obj);
  }
  copy8(m, obj + kJoint0, obj + kapu::kObjTarget);
  const uint32_t r = func_80030418(m, obj, kPl00Work, obj + kCone, obj + kConeOut);
  // The cone matters only for arming. Once armed, the volley goes on even if the player leaves the
  // cone, and it cannot be armed again until it has ended.
  if ((r & kInCone) && !(w.get(kWeapons) & (kVolleyArmed | kVolleyFiring))) {
    w.set(kWeapons, w.get(kWeapons) | kVolleyArmed);
    w.set(kPairGap, 0);
    w.set(kPairsLeft, 3);
    w.set(kVolleyDelay, 20);
  }
  return Foe_shooter_fire_pair(m, obj);
}

// The body's volley: after 20 frames, three pairs of shots six frames
// apart, lower and closer together at close range; then disarmed.
uint32_t Foe_shooter_fire_pair(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  const bool close = w.get(kDistance2) < kCloseRange;
  w.set(kClose, close ? 1 : 0);
  if (!(w.get(kWeapons) & (kVolleyArmed | kVolleyFiring))) return 0;
  // Counted in calls from the arming one, the delay takes calls 1 to 20, the pairs leave on calls
  // 21, 27 and 33, and call 39 finds none left and disarms. Frames on which aim is not called stop
  // the count.
  if (w.get(kVolleyDelay) != 0) {
    w.set(kVolleyDelay, w.get(kVolleyDelay) - 1);
    return 0;
  }
  w.set(kWeapons, w.get(kWeapons) | kVolleyFiring);
  if (w.get(kPairGap) != 0) {
    w.set(kPairGap, w.get(kPairGap) - 1);
    return 0;
  }
  w.set(kPairGap, 5);
  if (w.get(kPairsLeft) == 0) {
    w.set(kWeapons, w.get(kWeapons) & 0xF5);
    return 0;
  }
  for (int32_t side : {1, -1}) {
    const uint32_t p = func_80031518(m);
    // With no free shot only this side is lost; the other is still tried, and the pair counts as
    // used.
    if (p == 0) continue;
    Sound_call2(m, kSoundPair, obj + kObjPos);
    guest_rec s{m, p}, j{m, obj + kJoint1};
    s.set(kapu::kObjClassSubtype, 0x422E);
    s.set(kapu::kObjFlags, 1);
    s.set(kShotHeading, uint32_t(w.get(kObjHeading)));
    const int32_t x = j.get(kapu::kSvX), y = j.get(kapu::kSvY) + (close ? 120 : 34),
                  z = j.get(kapu::kSvZ);
    s.set(kapu::kObjPosX, uint32_t(x));
    s.set(kapu::kObjPosY, uint32_t(y));
    s.set(kapu::kObjPosZ, uint32_t(z));
    set_pos16_from(m, p, x, y, z);
    // The range is tested anew on each call, so height, pitch and spacing can change between the
    // pairs of one volley.
    s.set(kShotPitch, close ? 0 : 128);
    // The last argument sets the two shots apart sideways, 640 to each side when close and 2288
    // otherwise. Both follow the body's facing, not the head's.
    func_8002FFC4(m, p + kObjPos, p + kapu::kObjPos16, uint32_t(w.get(kObjHeading)) & 0xFFF, 2048, 0,
                  uint32_t(side * (close ? 640 : 2288)));
  }
  w.set(kPairsLeft, w.get(kPairsLeft) - 1);
  return 0;
}

}  // namespace stage_common
