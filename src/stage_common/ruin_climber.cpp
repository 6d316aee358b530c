/*
 * Runs an enemy that swivels, crawls and shoots on the ceiling, drops on the player and leaps back
 * up. Once a frame Ruin_climber_main saves the start position, runs the mode routine, then
 * animates, poses and offers the body as a hit volume. Ruin_climber_act refreshes the in-range
 * bit, applies damage and runs the current behaviour, a small step machine whose sub-state 0 is
 * its entry. A behaviour ends by entering another directly or by setting kClimbFinished, which the
 * act turns into the next one. Heights grow downward, so the ceiling has the smaller Y.
 */
#include "src/stage_common/ruin_climber.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

#include <initializer_list>

namespace stage_common {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjBehaviour;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPosY;
using kapu::kObjPos16Y;
using kapu::kObjSubState;

constexpr uint32_t kClassRowBytes = 16;
constexpr field<int8_t> kClimbVariant{13};
constexpr field<uint8_t> kRowVolley{11};  // shots of a volley minus 1

constexpr uint32_t kSwivelScratch = 0x1F80013C;  // the swivel the posing applies
constexpr field<uint8_t> kAnimMarker = kapu::kObjAnimEvent;       // not 0 on the frames with a step

constexpr uint32_t kSetUpFlags = kClimbDamageable | kClimbReactive | kClimbVolume | kClimbChecking;
// These seven bits are independent of kAlwaysAwake: subtype 0x80 starts on the ceiling and awake,
// 0x01 on the floor and waiting for its scenario flag, 0x81 on the floor and awake.
constexpr uint32_t kFloorStart = 0x7F;  // placement bits: start on the floor
constexpr uint32_t kAlwaysAwake = 0x80;
constexpr int32_t kTargetHeight = -96;
constexpr int32_t kHitPointUnit = 16;

constexpr uint32_t kShadowSize = 128, kShadowB = 512, kShadowC = 0;
constexpr uint32_t kVolumeSize = 80;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeHitWord = 0x05880000;
constexpr uint32_t kVolumeExtra = 0x800000;

// The death's effect work: the common effect class 0x80, subtype 0x40.
constexpr field<uint16_t> kEffectClassSub{2};
constexpr uint32_t kEffectDeath = 0x4080;
constexpr uint32_t kEffectFlags = 5;
constexpr uint32_t kEffectPos = 56;

// At most 0x1FFFF is the same boundary as the chase's below 0x20000; change both together if the
// swivel, crawl and chase are to drop at one distance.
constexpr uint32_t kNearLimit = 0x1FFFF;       // near: at most
constexpr uint32_t kShotRange = 0x1FFFFF;      // a shot: at most
constexpr uint32_t kDropRange = 0x20000;       // the chase's drop: below
constexpr uint32_t kFloorWakeRange = 245000;   // the floor idle's hop: below
constexpr int32_t kLedge = 32;
constexpr uint32_t kWallBits = 0x0F00;
constexpr uint32_t kHitFloor = 0x1000;
constexpr uint32_t kHitCeiling = 0x2000;
constexpr uint32_t kReverse = 0x800;

constexpr uint32_t kSoundStep = 213;
constexpr uint32_t kSoundShot = 178;
constexpr uint32_t kSoundJump = 209;
constexpr uint32_t kSoundCling = 210;
constexpr uint32_t kSoundLand = 211;
constexpr uint32_t kSoundCeilingStep = 212;

// The shot: a 268-byte work of the stage's class 6 from the model's first
// part, 96 lower, a random heading.
constexpr uint32_t kShotClass = 6;
constexpr int32_t kShotDrop = 96;
constexpr uint32_t kShotClear = 156;  // 8 bytes cleared
constexpr field<uint16_t> kShotHeading{100};
constexpr int16_t kVolleyGap = 30;
constexpr int16_t kVolleyRest = 120;

constexpr int16_t kDropCooldown = 120;
constexpr uint32_t kWideTurn = 2048;  // func_80031BEC limit: the whole angle

// Rectangles: i16 x0, z0, width, depth.
constexpr field<int16_t> kRectX0{0}, kRectZ0{2}, kRectW{4}, kRectD{6};

// Two lookups: the class number picks a record address from the table, then the signed variant
// picks a 16-byte row in it, so variant 2 reads at record + 32. Neither index is range-checked
// here, so both must fit the tables.
guest_rec row_of(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t records = load_u32(m, kapu::kClassRecords1444);
  const uint32_t record = load_u32(m, records + 4 * w.get(kapu::kObjClass));
  return guest_rec{m, record + kClassRowBytes * uint32_t(int32_t(w.get(kClimbVariant)))};
}

// The cast drops any sign extension, so a set bit 15 does not spread into the upper half when
// masks are combined.
uint32_t flags(guest_rec w) { return uint16_t(w.get(kClimbFlags)); }
void set_flags(guest_rec w, uint32_t f) { w.set(kClimbFlags, int16_t(f)); }
void add_flags(guest_rec w, uint32_t f) { set_flags(w, flags(w) | f); }
void clear_flags(guest_rec w, uint32_t f) { set_flags(w, flags(w) & ~f); }

// Awake means either the subtype bit or the scenario flag. The act asks this before applying
// damage, so blows on a sleeping climber cost nothing.
bool awake(module_instance* m, guest_rec w) {
  return (w.get(kapu::kObjSubtype) & kAlwaysAwake) != 0 ||
         Sce_flag_test(m, w.get(kClimbFlagNumber)) != 0;
}
bool is_hit(guest_rec w) { return (w.get(kClimbHitWord) & kHitDamageMask) != 0; }
bool near(guest_rec w) { return w.get(kapu::kObjDistPl0) <= kNearLimit; }

void enter(guest_rec w, uint32_t behaviour) { ruin_enter(w, behaviour); }
// The drop from the ceiling: the next routine's entry picks its animation.
void drop(guest_rec w) {
  enter(w, kClimbDrop);
  // Puts back the number the frame began with. A behaviour may have chosen its own animation on
  // its entry just before dropping, and without this the main would start that animation for a
  // single frame.
  w.set(kObjAnimNumber, w.get(kObjAnimPrev));
}

// Returns the value after the decrement. Callers that wait for a result below 0 therefore take one
// call more than the start value: a timer of 3 gives 2, 1, 0, -1 and fires on the fourth call.
// Places that test the old value against 1 take exactly the start value.
int16_t countdown(guest_rec w) {
  const int16_t t = int16_t(w.get(kClimbTimer) - 1);
  w.set(kClimbTimer, t);
  return t;
}

void step_sound(module_instance* m, uint32_t work, uint32_t id) {
  if (guest_rec{m, work}.get(kAnimMarker) != 0)
    Sound_call2(m, id, work + kapu::kObjPos);
}

// func_80031BEC gives the signed turn toward the point, held to the limit. The sum is masked so
// the heading wraps around the circle instead of growing.
void turn_toward(module_instance* m, uint32_t work, uint32_t point, uint32_t limit) {
  guest_rec w{m, work};
  const uint32_t h = uint32_t(int32_t(w.get(kObjHeading)));
  const uint32_t d = func_80031BEC(m, work + kapu::kObjPos, point, h, limit);
  w.set(kObjHeading, int16_t((h + d) & port::kAngleMask));
}

void turn_by_step(guest_rec w) {
  w.set(kObjHeading, int16_t((uint32_t(w.get(kObjHeading)) + uint32_t(w.get(kRuinTurnStep))) &
                             port::kAngleMask));
}

void turn_about(guest_rec w) {
  // Flipping bit 0x800 adds half a circle without a carry: 0x300 becomes 0xB00, and a second call
  // gives 0x300 again.
  w.set(kObjHeading, int16_t((uint32_t(w.get(kObjHeading)) & port::kAngleMask) ^ kReverse));
}

// A walk step of n sixteenths along the facing; the map collision's result.
uint32_t walk(module_instance* m, uint32_t work, int32_t n) {
  func_8002FEA4(m, work, uint32_t(n), 0, 0);
  return func_8004B414(m, work);
}

// Compares with the height saved at the start of the frame, so it depends on the main having
// copied the position before the behaviour ran. A step of exactly 32 units up or down still
// passes; 33 counts as a ledge.
bool ledge(guest_rec w) {
  const int32_t d = w.get(kObjPosY) - w.get(kapu::kObjPrevPosY);
  return d > kLedge || d < -kLedge;
}

// Takes back this frame's movement in both the whole-unit and the 16.16 position. Angles are left
// alone, so a turn made in the same frame survives.
void restore(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
  copy8(m, work + kapu::kObjPrevPos16, work + kapu::kObjPos16);
  copy8(m, work + kapu::kObjPrevPos16 + 8, work + kapu::kObjPos16 + 8);
}

// The height is held twice, as whole units and as 16.16. Both are written together so they cannot
// disagree, and the fraction becomes 0.
void set_height(guest_rec w, int32_t h) {
  w.set(kObjPosY, int16_t(h));
  w.set(kObjPos16Y, int32_t(uint32_t(int32_t(int16_t(h))) << 16));
}
void land(guest_rec w) { set_height(w, w.get(kClimbGoal)); }
// Moves the body and its model's first part by dy.
void shift(guest_rec w, int32_t dy) {
  w.set(kObjPosY, int16_t(w.get(kObjPosY) + dy));
  // The model part's height moves too because the fall reads it for its collision test. The
  // ceiling knock-back does so in the same call as the shift, before the model is posed again.
  const field<int16_t> part_y = kapu::kSvY.within(kRuinModelCentre);
  w.set(part_y, int16_t(w.get(part_y) + dy));
  set_height(w, w.get(kObjPosY));
}
int32_t part_y(guest_rec w) { return w.get(kapu::kSvY.within(kRuinModelCentre)); }

void vertical_move(module_instance* m, uint32_t work) {
  // The speed is in sixteenths of a unit and positive means down: 256 moves the body 16 units
  // lower, -512 moves it 32 units higher.
  func_8002FEA4(m, work, 0, uint32_t(int32_t(guest_rec{m, work}.get(kClimbVertical))), 0);
}
void accelerate(guest_rec w) {
  w.set(kClimbVertical, int16_t(w.get(kClimbVertical) + w.get(kClimbGravity)));
}

int32_t floor_height(module_instance* m, uint32_t work) { return int32_t(func_80048E6C(m, work)); }
int32_t ceiling_height(module_instance* m, uint32_t work) {
  return int32_t(func_80049448(m, work));
}

bool inside(module_instance* m, uint32_t rect, guest_rec w) {
  guest_rec r{m, rect};
  // The unsigned subtraction checks both edges at once. With x0 100 and width 50, x 90 wraps to a
  // huge number and fails, 100 to 149 pass, and 150 gives 50 and fails, so the far edge is
  // outside.
  const uint32_t dx = uint32_t(w.get(kapu::kObjPosX) - r.get(kRectX0));
  const uint32_t dz = uint32_t(w.get(kapu::kObjPosZ) - r.get(kRectZ0));
  return dx < uint32_t(int32_t(r.get(kRectW))) && dz < uint32_t(int32_t(r.get(kRectD)));
}

// The death: the effect work (when one is free), the release, the burst of
// the variant's row and sound 161.
void die(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t e = func_80031618(m);
  if (e != 0) {
    guest_rec fx{m, e};
    fx.set(kEffectClassSub, kEffectDeath);
    fx.set(kObjFlags, kEffectFlags);
    // The position is copied while the climber's work is still held, ahead of the release below.
    // If no effect work is free, the death goes on without it.
    copy8(m, work + kapu::kObjPos, e + kEffectPos);
  }
  func_8003187C(m, work);
  func_80047228(m, work, work + kapu::kObjPos, uint32_t(int32_t(w.get(kClimbVariant))));
  Sound_call2(m, kSoundDeath, work + kapu::kObjPos);
}

// The two knock-backs' last steps: animation 19 for 19 frames, then done
// and reactive again.
void knock_recover(guest_rec w, uint32_t sub_state) {
  // Sub-state 3 waits out the animation started by the landing, timer 16 or 17 calls, before
  // getting up. The reactive bit comes back only at the very end, so blows taken meanwhile cost
  // hit points but do not start the knock-back over.
  if (sub_state == 3) {
    if (countdown(w) >= 0) return;
    w.set(kObjAnimNumber, 19);
    w.set(kObjSubState, 4);
    w.set(kClimbTimer, 18);
  } else if (sub_state == 4) {
    if (countdown(w) >= 0) return;
    add_flags(w, kClimbFinished | kClimbReactive);
  }
}

// A landed knock-back: dead, done at once (and 211); alive, animation 16.
void knock_landed(module_instance* m, uint32_t work, bool dead_part_too) {
  guest_rec w{m, work};
  land(w);
  // Setting the finished bit is enough to kill: the act looks at it right after the behaviour
  // returns, finds no hit points and calls die in the same frame.
  if (w.get(kRuinHitPoints) < 1) {
    if (dead_part_too) w.set(kapu::kSvY.within(kRuinModelCentre), w.get(kClimbGoal));
    add_flags(w, kClimbFinished | kClimbReactive);
    Sound_call2(m, kSoundLand, work + kapu::kObjPos);
    return;
  }
  w.set(kObjAnimNumber, 16);
  w.set(kObjSubState, 3);
  w.set(kClimbTimer, 16);
}

}  // namespace

// The climber's frame: its start kept, a random word, the mode routine, the
// animation, the model posed with its swivel, the shadow and the hit
// volume (carrying the contact power), then the hit word cleared.
uint32_t Ruin_climber_main(module_instance* m, const ruin_climber_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The normal colour is set before the mode routine, so the flash written by the damage step
  // lasts for the one frame of the hit.
  w.set(kapu::kObjColour, kRuinColourNormal);
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  // These copies must come before the mode routine: ledge measures against them and restore goes
  // back to them.
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  // One random number serves the whole frame: the swivel's speed and direction, the choice of the
  // next action and the heading of a shot all read this field.
  w.set(kClimbRandom, rand(m));
  run_state(m, c.modes, work, kObjState.offset);
  const uint32_t anim = w.get(kObjAnimNumber);
  // Behaviours only write an animation number. An unchanged number goes to func_80032538; a
  // changed one goes to func_80032304 with the new number, so rewriting the same number does not
  // take the second path.
  if (anim == w.get(kObjAnimPrev)) {
    func_80032538(m, work);
  } else {
    func_80032304(m, work, anim, 0);
  }
  // Must be stored before the posing call below, which picks the swivel up from this address.
  port::store_u16(m, kSwivelScratch, uint32_t(w.get(kClimbSwivel)));
  func_8003346C(m, work);
  // Read after the mode routine, so a change to the drawn or alive bit made this frame already
  // decides whether the shadow and the volume appear.
  const uint32_t object = w.get(kObjFlags);
  if (object & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  if ((object & kapu::kFxAlive) && (flags(w) & kClimbVolume)) {
    copy8(m, work + kRuinModelCentre, work + kClimbVolumePos);
    // The contact power is merged into the volume's hit word. The drop is the only behaviour that
    // loads it from the row; the others write 0 on entry, leaving the bare kVolumeHitWord.
    func_800341BC(m, work + kClimbVolumePos, kVolumeSize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + kClimbHitWord.offset, kVolumeHitWord | w.get(kClimbPower), kVolumeExtra,
                  0);
  }
  // Cleared last because the behaviours test the hit word too, after the damage step. A blow is
  // seen for one frame only.
  w.set(kClimbHitWord, 0);
  return 0;
}

// Set-up: its model, flags, target record, hit points by its row, and its
// start on the floor (behaviour 0) or the ceiling (1) at that height.
uint32_t Ruin_climber_init(module_instance* m, const ruin_climber_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kRuinTurnWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  port::clear_bytes(m, work + kClimbHitWord.offset, 8);
  port::clear_bytes(m, work + kClimbTimer.offset, 8);
  set_flags(w, kSetUpFlags);
  w.set(kapu::kObjScaleX, kRuinScaleNormal);
  w.set(kapu::kObjScaleY, kRuinScaleNormal);
  w.set(kapu::kObjScaleZ, kRuinScaleNormal);
  w.set(kapu::kObjColour, 0);
  guest_rec row = row_of(m, work);
  func_80036478(m, work + kClimbTargetRecord, uint32_t(int32_t(row.get(kRowTargetKind))),
                uint32_t(kTargetHeight));
  port::clear_bytes(m, work + kClimbShotCooldown.offset, 8);
  w.set(kClimbFlagNumber, uint16_t(w.get(kRuinFlagParam)));
  w.set(kWorkCollRecord, c.body);
  w.set(kapu::kObjExamineBox, 0);
  // Rows hold hit points in units of 16, so a row value of 10 gives 160. The stagger limit uses
  // the same unit.
  const int16_t hp = int16_t(row.get(kRowHitPoints) * kHitPointUnit);
  w.set(kRuinPrevHitPoints, hp);
  w.set(kRuinMaxHitPoints, hp);
  w.set(kRuinHitPoints, hp);
  const bool on_floor = (w.get(kapu::kObjSubtype) & kFloorStart) != 0;
  // The height comes from the map at the placed position, so the placement's own Y is replaced.
  // The goal starts equal to it.
  const int32_t h = on_floor ? floor_height(m, work) : ceiling_height(m, work);
  const uint32_t behaviour = on_floor ? kClimbFloorIdle : kClimbSwivelOn;
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kObjBehaviour, behaviour);
  w.set(kObjState, 1);
  set_height(w, h);
  w.set(kClimbGoal, int16_t(h));
  func_800322A8(m, work, on_floor ? 0 : 1, 0);
  w.set(kapu::kObjColour, kRuinColourNormal);
  return 0;
}

// The act: target check, damage while awake, stage 00's return rule, the
// behaviour, the follow-up of a finished action, the counters.
uint32_t Ruin_climber_act(module_instance* m, const ruin_climber_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (flags(w) & kClimbChecking) {
    const bool seen = func_8003648C(m, work + kClimbTargetRecord, work) != 0;
    if (seen) add_flags(w, kClimbInRange); else clear_flags(w, kClimbInRange);
  } else {
    clear_flags(w, kClimbInRange);
  }
  // Damage goes before the behaviour table, so a knock-back chosen here runs its entry in the same
  // frame.
  if ((flags(w) & kClimbDamageable) && awake(m, w)) Ruin_climber_damage(m, work);
  // The returning bit keeps this rule from restarting the walk home every frame while the climber
  // is still outside. It follows the damage step, so the walk home replaces a knock-back chosen
  // this frame, and a climber without hit points is left to its death.
  if (port::load_u8(m, kapu::kStageByte) == 0 && !(flags(w) & kClimbReturning) &&
      w.get(kRuinHitPoints) > 0 && !inside(m, c.home, w)) {
    enter(w, kClimbReturn);
    add_flags(w, kClimbReturning);
  }
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  // Leaving the floor idle, hop or drop, an in-range player brings the leap up; otherwise drop
  // leads to hop and hop to the floor idle. The leap up always leads to the chase, which checks
  // the range itself and finishes at once if the player is gone.
  if (flags(w) & kClimbFinished) {
    const bool in_range = (flags(w) & kClimbInRange) != 0;
    switch (w.get(kObjBehaviour)) {
      case kClimbFloorIdle:
      case kClimbHop:
        w.set(kObjBehaviour, in_range ? kClimbLeapUp : kClimbFloorIdle);
        break;
      case kClimbDrop:
        w.set(kObjBehaviour, in_range ? kClimbLeapUp : kClimbHop);
        break;
      case kClimbLeapUp:
        w.set(kObjBehaviour, kClimbChase);
        break;
      case kClimbKnockFloor:
      case kClimbKnockCeiling:
      case kClimbKnockHop:
        if (w.get(kRuinHitPoints) > 0) {
          w.set(kObjBehaviour, kClimbLeapUp);
        } else {
          die(m, work);
        }
        break;
      case kClimbReturn:
        w.set(kObjBehaviour, kClimbSwivelOn);
        break;
      default:
        if (in_range) {
          w.set(kObjBehaviour, kClimbChase);
        } else {
          Ruin_climber_choose(m, c, work);
        }
        break;
    }
    // Clears the sub-state and its step counter together, so the chosen behaviour begins at its
    // entry next frame.
    w.set(kapu::kObjSubStateStep, 0);
    clear_flags(w, kClimbFinished);
  }
  // The accumulator drains by 1 a frame, so only blows close together stagger. With a limit of 48,
  // a hit of 30 has drained to 20 ten frames later and another 30 makes 50, a knock-back; after
  // twenty frames it is 10 and the sum of 40 is not enough.
  for (field<int16_t> counter : {kClimbAccumulator, kClimbShotCooldown, kClimbDropCooldown})
    if (w.get(counter) != 0) w.set(counter, int16_t(w.get(counter) - 1));
  return 0;
}

// This frame's hit: damaging kinds cost hit points and add to the
// accumulator; at the stagger limit a knock-back by behaviour (in mid-air
// the climber dies at once). A killing hit adds the limit itself.
uint32_t Ruin_climber_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kClimbHitWord);
  if ((hit & kHitDamageMask) == 0) return 0;
  if ((hit & kHitKindMask) == 0) {
    Sound_call2(m, kSoundBlowIgnored, work + kapu::kObjPos);
    return 0;
  }
  const int32_t limit = row_of(m, work).get(kRowStaggerLimit) * kHitPointUnit;
  w.set(kRuinPrevHitPoints, w.get(kRuinHitPoints));
  const int16_t left = int16_t(w.get(kRuinHitPoints) - int32_t(hit & kHitDamageLow));
  w.set(kRuinHitPoints, left);
  int32_t n = int32_t(hit & kHitDamageLow);
  if (left <= 0) {
    // Damage is switched off so the killing blow is the last one counted. The reactive bit is
    // forced on so this blow gets past the test below even during a knock-back, which had cleared
    // it.
    set_flags(w, (flags(w) & ~(kClimbDamageable | kClimbReactive)) | kClimbReactive);
    n = limit;
  }
  if (flags(w) & kClimbReactive) {
    w.set(kClimbAccumulator, int16_t(w.get(kClimbAccumulator) + n));
    if (w.get(kClimbAccumulator) < limit) {
      Sound_call2(m, kSoundBlowCounts, work + kapu::kObjPos);
    } else {
      Sound_call2(m, kSoundKnockBack, work + kapu::kObjPos);
      switch (w.get(kObjBehaviour)) {
        case kClimbFloorIdle:
          w.set(kObjBehaviour, kClimbKnockFloor);
          break;
        case kClimbSwivelOn:
        case kClimbCrawl:
        case kClimbChase:
        case kClimbTurn:
        case kClimbReturn:
          w.set(kObjBehaviour, kClimbKnockCeiling);
          break;
        case kClimbDrop:
        case kClimbLeapUp:
        case kClimbHop:
          // These three behaviours cross between the surfaces, so the exact height decides: only a
          // body resting on the floor or ceiling height has a knock-back to play.
          if (w.get(kObjPosY) == floor_height(m, work)) {
            w.set(kObjBehaviour, kClimbKnockFloor);
          } else if (w.get(kObjPosY) == ceiling_height(m, work)) {
            w.set(kObjBehaviour, kClimbKnockCeiling);
          } else {
            die(m, work);
          }
          break;
        // A killing blow during a knock-back ends up here: the behaviour stays, but clearing the
        // sub-state below restarts it from its entry, and it then finishes with no hit points.
        default:
          break;
      }
      w.set(kClimbAccumulator, 0);
      w.set(kapu::kObjSubStateStep, 0);
    }
  } else {
    // While not reactive the hit points are already reduced, but nothing is added to the
    // accumulator; it only selects the sound.
    Sound_call2(m, w.get(kClimbAccumulator) < limit ? kSoundBlowCounts : kSoundKnockBack,
                work + kapu::kObjPos);
  }
  w.set(kapu::kObjColour, kRuinColourFlash);
  return 0;
}

// The choice after an action: crawl straight, crawl turning either way, or
// swivel, by the three weights against the random nibble.
uint32_t Ruin_climber_choose(module_instance* m, const ruin_climber_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Heading change per crawl frame for picks 0 to 2. Over a 90-frame crawl a step of 6 bends the
  // path by 540 angle units, about an eighth of a circle, when no wall or ledge turns it about.
  static constexpr int16_t kTurns[] = {0, 6, -6};
  const uint32_t pick = weighted_choice(m, w.get(kClimbRandom), c.weights, 3, 3);
  if (pick < 3) {
    w.set(kRuinTurnStep, kTurns[pick]);
    w.set(kObjBehaviour, kClimbCrawl);
  } else {
    w.set(kObjBehaviour, kClimbSwivelOn);
  }
  return 0;
}

// ---- idles, crawl, chase and return ---------------------------------------------

// The climber idles on the floor until woken by a blow or its scenario flag.
uint32_t Ruin_climber_floor_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    w.set(kObjAnimNumber, 0);
    w.set(kObjSubState, 1);
    w.set(kClimbPower, 0);
    w.set(kClimbTimer, 15);
  } else if (w.get(kObjSubState) != 1) {
    return 0;
  }
  if (!awake(m, w)) return 0;
  // A blow strong enough to stagger has already changed the behaviour in the damage step, so this
  // catches the lighter ones. The hop is entered without the finished bit, which leaves the act's
  // follow-up out of it.
  if (is_hit(w)) {
    enter(w, kClimbHop);
    return 0;
  }
  // The timer must run below 0 first: from 15 it takes sixteen awake calls, and the distance is
  // tested from the seventeenth. The in-range bit is not held back by this wait.
  const int16_t t = w.get(kClimbTimer);
  if (t >= 0) {
    w.set(kClimbTimer, int16_t(t - 1));
  } else if (w.get(kapu::kObjDistPl0) < kFloorWakeRange) {
    enter(w, kClimbHop);
    return 0;
  }
  if (flags(w) & kClimbInRange) add_flags(w, kClimbFinished);
  return 0;
}

// The climber swivels on the ceiling, 10 slow frames or 5 fast ones a turn, and drops when the
// player comes near.
uint32_t Ruin_climber_swivel(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  int16_t t = w.get(kClimbTimer);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 1);
    w.set(kObjSubState, 1);
    w.set(kClimbPower, 0);
    const uint32_t r = w.get(kClimbRandom);
    // Both speeds cover the same angle: 10 frames of 512 or 5 frames of 1024 make 5120, one circle
    // of 4096 and a quarter more. Bit 0 of the random word picks the speed, bit 1 the direction.
    w.set(kClimbSwivelLength, int16_t((r & 1) ? 5 : 10));
    w.set(kClimbSwivelStep, int16_t(((r & 2) ? 512 : -512) * ((r & 1) ? 2 : 1)));
    t = w.get(kClimbSwivelLength);
    sub_state = 1;
  }
  if (sub_state == 1) {
    w.set(kClimbTimer, int16_t(t - 1));
    if (int16_t(t - 1) <= 0) {
      w.set(kObjSubState, 2);
      w.set(kClimbTimer, 8);
      w.set(kObjSubStep, w.get(kObjSubStep) + 1);
    }
    w.set(kClimbSwivel, int16_t((uint32_t(w.get(kClimbSwivel)) +
                                 uint32_t(w.get(kClimbSwivelStep))) & port::kAngleMask));
  } else if (sub_state == 2) {
    if (countdown(w) < 0) {
      // The step counter counts turns, each followed by a 9-frame pause. Four turns take 76 frames
      // at the slow speed and 56 at the fast one; a sleeping climber goes on swivelling.
      if (w.get(kObjSubStep) >= 4 && awake(m, w)) add_flags(w, kClimbFinished);
      w.set(kObjSubState, 1);
      w.set(kClimbTimer, w.get(kClimbSwivelLength));
    }
  }
  if (awake(m, w) && (near(w) || is_hit(w))) {
    drop(w);
    // The turn count may have set the finished bit in this same call. Left set, the act would take
    // the drop for one already done and choose what follows it, and the climber would never fall.
    clear_flags(w, kClimbFinished);
  }
  return 0;
}

// The climber crawls the ceiling for 90 frames, turning about at walls and ledges; it drops when
// the player comes near.
uint32_t Ruin_climber_crawl(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    w.set(kObjAnimNumber, 3);
    w.set(kObjSubState, 1);
    w.set(kClimbPower, 0);
    w.set(kClimbTimer, 90);
  } else if (w.get(kObjSubState) != 1) {
    return 0;
  }
  if (near(w) || is_hit(w)) {
    drop(w);
    return 0;
  }
  const int16_t t = w.get(kClimbTimer);
  w.set(kClimbTimer, int16_t(t - 1));
  if (t <= 1) add_flags(w, kClimbFinished);
  turn_by_step(w);
  if (walk(m, work, 112) & kWallBits) turn_about(w);
  // The step is undone before turning, so the climber leaves from its last good position rather
  // than from beyond the edge.
  if (ledge(w)) {
    restore(m, work);
    turn_about(w);
  }
  step_sound(m, work, kSoundStep);
  return 0;
}

// The climber walks at the player firing volleys of shots, and drops on it when close.
uint32_t Ruin_climber_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    w.set(kObjAnimNumber, 4);
    // One halfword write sets the sub-state to 1 and the step counter to 0; the chase uses that
    // counter for the shots of a volley.
    w.set(kapu::kObjSubStateStep, 1);
    w.set(kClimbPower, 0);
  } else if (w.get(kObjSubState) != 1) {
    return 0;
  }
  if (!(flags(w) & kClimbInRange)) {
    add_flags(w, kClimbFinished);
    // Drops the animation number set on the entry a few lines above when the player is already out
    // of range, so it does not show for one frame.
    w.set(kObjAnimNumber, w.get(kObjAnimPrev));
    return 0;
  }
  const uint32_t distance = w.get(kapu::kObjDistPl0);
  if (w.get(kClimbShotCooldown) == 0 && distance <= kShotRange) {
    const uint32_t s = func_80031518(m);
    if (s != 0) {
      guest_rec shot{m, s};
      shot.set(kapu::kObjClass, kShotClass);
      shot.set(kObjFlags, 1);
      copy8(m, work + kRuinModelCentre, s + kapu::kObjPos);
      const int32_t y = shot.get(kObjPosY) + kShotDrop;
      shot.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(shot.get(kapu::kObjPosX))) << 16));
      shot.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(shot.get(kapu::kObjPosZ))) << 16));
      // Gives the shot both forms of its height at once; X and Z were widened to 16.16 just above.
      set_height(shot, y);
      port::clear_bytes(m, s + kShotClear, 8);
      shot.set(kShotHeading, w.get(kClimbRandom) & port::kAngleMask);
      Sound_call2(m, kSoundShot, work + kapu::kObjPos);
    }
    // A row value of 2 gives three shots 30 frames apart, then a rest of 120. The count and the
    // cooldown advance even when no work was free, so a full pool loses that shot instead of
    // delaying it.
    if (w.get(kObjSubStep) < row_of(m, work).get(kRowVolley)) {
      w.set(kClimbShotCooldown, kVolleyGap);
      w.set(kObjSubStep, w.get(kObjSubStep) + 1);
    } else {
      w.set(kClimbShotCooldown, kVolleyRest);
      w.set(kObjSubStep, 0);
    }
  } else if (w.get(kClimbDropCooldown) == 0 && distance < kDropRange) {
    // Reached only in a frame with no shot due, so a ready shot goes before the drop. The drop's
    // own cooldown keeps a climber that has just leapt back up from falling again at once.
    drop(w);
    return 0;
  }
  const uint32_t h = uint32_t(int32_t(w.get(kObjHeading)));
  const uint32_t t = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, h, 32);
  w.set(kRuinTurnStep, int16_t(t));
  w.set(kObjHeading, int16_t((h + t) & port::kAngleMask));
  const uint32_t r = walk(m, work, 256);
  step_sound(m, work, kSoundStep);
  if (r & kWallBits) {
    enter(w, kClimbTurn);
    w.set(kObjAnimNumber, w.get(kObjAnimPrev));
    return 0;
  }
  // No turn about here, unlike the crawl: the climber stays in place while the heading keeps
  // following the player by up to 32 units a frame.
  if (ledge(w)) restore(m, work);
  return 0;
}

// The climber turns to face the player in sixteen steps.
uint32_t Ruin_climber_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 4);
    w.set(kObjSubState, 1);
    w.set(kClimbPower, 0);
    w.set(kClimbTimer, 15);
    const uint32_t h = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                     uint32_t(int32_t(w.get(kObjHeading))), kWideTurn);
    // The shift rounds down, so sixteen steps come within 15 units of the full turn: 1000 gives 62
    // a step and 992 in all, -1000 gives -63 and -1008. The entry makes the first step and the
    // timer the other fifteen.
    w.set(kRuinTurnStep, int16_t(int32_t(int16_t(h)) >> 4));
  } else if (sub_state == 1) {
    const int16_t t = w.get(kClimbTimer);
    w.set(kClimbTimer, int16_t(t - 1));
    if (t <= 1) add_flags(w, kClimbFinished);
  } else {
    return 0;
  }
  turn_by_step(w);
  step_sound(m, work, kSoundStep);
  return 0;
}

// Stage 00's walk home: turn toward the middle of rectangle B, then walk
// there for at most 301 frames; reactive again at the end.
uint32_t Ruin_climber_return(module_instance* m, const ruin_climber_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 4);
    w.set(kObjSubState, 1);
    guest_rec b{m, c.back_to}, t{m, c.target};
    t.set(kapu::kSvX, int16_t(b.get(kRectX0) + (b.get(kRectW) >> 1)));
    t.set(kapu::kSvY, 0);
    t.set(kapu::kSvZ, int16_t(b.get(kRectZ0) + (b.get(kRectD) >> 1)));
    w.set(kClimbPower, 0);
    w.set(kClimbTimer, 15);
    // Blows still cost hit points on the way home but cannot stagger the climber out of the walk,
    // unless one kills it.
    clear_flags(w, kClimbReactive);
    turn_toward(m, work, c.target, 128);
    return 0;
  }
  if (sub_state == 1) {
    if (countdown(w) >= 0) {
      // With the entry's turn this makes sixteen turns of at most 128, or 2048 units: half a
      // circle, enough to face the target from any heading before walking.
      turn_toward(m, work, c.target, 128);
      return 0;
    }
    w.set(kObjAnimNumber, 3);
    w.set(kObjSubState, 2);
    w.set(kClimbTimer, 300);
    w.set(kClimbPower, 0);
    sub_state = 2;
  }
  if (sub_state != 2) return 0;
  turn_toward(m, work, c.target, 32);
  walk(m, work, 112);
  step_sound(m, work, kSoundStep);
  if (countdown(w) >= 0 && !inside(m, c.back_to, w)) return 0;
  // The mask removes bits 0x0001, 0x0004 and 0x0040 and keeps the rest; the finished and reactive
  // bits are then set, and the act sends the climber to its swivel.
  set_flags(w, (flags(w) & 0xFFBA) | kClimbFinished | kClimbReactive);
  return 0;
}

// ---- drops, leaps, hops and knock-backs ------------------------------------------

// The climber drops from the ceiling onto the floor with its body attack armed.
uint32_t Ruin_climber_drop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 6);
    w.set(kObjSubState, 1);
    w.set(kClimbVertical, 256);
    w.set(kClimbTimer, 20);
    w.set(kClimbGravity, 256);
    // Arms the body for the whole drop, the recovery on the floor included. It stays armed until
    // the next behaviour's entry writes 0.
    w.set(kClimbPower, row_of(m, work).get(kRowContactPower));
    w.set(kClimbGoal, int16_t(floor_height(m, work)));
    sub_state = 1;
  }
  switch (sub_state) {
    case 1:
      if (countdown(w) < 0) {
        w.set(kObjAnimNumber, 7);
        w.set(kObjSubState, 2);
        shift(w, 200);
      }
      return 0;
    case 2: {
      vertical_move(m, work);
      const int32_t q = w.get(kObjPosY);
      // The height is moved to the model part plus this frame's fall just for the collision call.
      // The body's real height waits in q and is put back when the fall goes on.
      set_height(w, (w.get(kClimbVertical) >> 4) + part_y(w));
      const uint32_t r = func_8004B414(m, work);
      accelerate(w);
      if (!(r & kHitFloor) && q < w.get(kClimbGoal)) {
        set_height(w, q);
        return 0;
      }
      // Snaps to the goal because the last step usually overshoots. Falls are 16, 32, 48 units and
      // so on: for a floor 400 below, six frames give 336 and the seventh 448, which is pulled
      // back by 48.
      land(w);
      w.set(kObjAnimNumber, 8);
      w.set(kObjSubState, 3);
      w.set(kClimbTimer, 3);
      Sound_call2(m, kSoundLand, work + kapu::kObjPos);
      [[fallthrough]];
    }
    case 3:
      if (countdown(w) < 0) {
        w.set(kObjSubState, 4);
        w.set(kClimbTimer, 24);
      }
      return 0;
    case 4:
      if (countdown(w) < 0) {
        // Counted from the end of the landing, so the 120 frames include the leap back up.
        w.set(kClimbDropCooldown, kDropCooldown);
        add_flags(w, kClimbFinished);
      }
      return 0;
    default:
      return 0;
  }
}

// The climber leaps up to the ceiling.
uint32_t Ruin_climber_leap_up(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 10);
    w.set(kObjSubState, 1);
    w.set(kClimbVertical, -256);
    w.set(kClimbPower, 0);
    w.set(kClimbTimer, 10);
    w.set(kClimbGravity, -256);
    w.set(kClimbGoal, int16_t(ceiling_height(m, work)));
    sub_state = 1;
  }
  switch (sub_state) {
    case 1: {
      const int16_t t = w.get(kClimbTimer);
      w.set(kClimbTimer, int16_t(t - 1));
      // Tests the value before the decrement, so the crouch lasts exactly ten calls, the entry
      // included.
      if (t <= 1) {
        w.set(kObjAnimNumber, 11);
        w.set(kObjSubState, 2);
        shift(w, -350);
        Sound_call2(m, kSoundJump, work + kapu::kObjPos);
      }
      return 0;
    }
    case 2: {
      vertical_move(m, work);
      const int32_t p = w.get(kObjPosY);
      set_height(w, part_y(w) - (w.get(kClimbVertical) >> 4));
      const uint32_t r = func_8004B414(m, work);
      accelerate(w);
      // Up is the smaller Y, so the leap goes on while the goal is still below the body's value in
      // number and no ceiling was reported.
      if (!(r & kHitCeiling) && w.get(kClimbGoal) < p) {
        set_height(w, p);
        return 0;
      }
      land(w);
      w.set(kObjAnimNumber, 12);
      w.set(kObjSubState, 3);
      // The fall into the next case counts this call too, so the climber clings for 46 calls
      // before the act sends it to the chase.
      w.set(kClimbTimer, 45);
      Sound_call2(m, kSoundCling, work + kapu::kObjPos);
      [[fallthrough]];
    }
    case 3:
      step_sound(m, work, kSoundCeilingStep);
      if (countdown(w) < 0) add_flags(w, kClimbFinished);
      return 0;
    default:
      return 0;
  }
}

// The climber's knock-back on the floor: it reels and gets up, or dies with no hit points left.
uint32_t Ruin_climber_knock_floor(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, 14);
      w.set(kObjSubState, 1);
      w.set(kClimbPower, 0);
      w.set(kClimbTimer, 2);
      clear_flags(w, kClimbReactive);
      return 0;
    case 1:
      if (countdown(w) < 0) {
        w.set(kObjAnimNumber, 16);
        w.set(kObjSubState, 2);
        w.set(kClimbTimer, 16);
      }
      return 0;
    case 2:
      if (countdown(w) >= 0) return 0;
      // A dead climber is finished here without the getting-up animation, on the 21st call; a
      // living one needs 40 calls from entry to end.
      if (w.get(kRuinHitPoints) < 1) {
        w.set(kClimbTimer, int16_t(w.get(kClimbTimer) - 1));
        add_flags(w, kClimbFinished | kClimbReactive);
        return 0;
      }
      w.set(kObjAnimNumber, 19);
      w.set(kObjSubState, 3);
      w.set(kClimbTimer, 18);
      return 0;
    case 3:
      if (countdown(w) < 0) add_flags(w, kClimbFinished | kClimbReactive);
      return 0;
    default:
      return 0;
  }
}

// The climber's knock-back off the ceiling: it falls to the floor, then gets up or dies on landing.
uint32_t Ruin_climber_knock_ceiling(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 15);
    w.set(kObjSubState, 1);
    w.set(kClimbVertical, 256);
    w.set(kClimbPower, 0);
    w.set(kClimbTimer, 3);
    w.set(kClimbGravity, 256);
    clear_flags(w, kClimbReactive);
    w.set(kClimbGoal, int16_t(floor_height(m, work)));
    sub_state = 1;
  }
  if (sub_state == 1) {
    if (countdown(w) >= 0) return 0;
    w.set(kObjAnimNumber, 17);
    w.set(kObjSubState, 2);
    shift(w, 200);
    // Goes straight on to the first fall step, so the shift and the first 16 units happen in one
    // call.
    sub_state = 2;
  }
  if (sub_state == 2) {
    vertical_move(m, work);
    const int32_t s = w.get(kObjPosY);
    set_height(w, (w.get(kClimbVertical) >> 4) + part_y(w));
    const uint32_t r = func_8004B414(m, work);
    accelerate(w);
    if ((r & kHitFloor) || s >= w.get(kClimbGoal)) {
      knock_landed(m, work, false);
    } else {
      // Still falling: replaces the height borrowed for the collision test with the body's own.
      set_height(w, s);
    }
    return 0;
  }
  knock_recover(w, sub_state);
  return 0;
}

// The climber's knock-back in a hop: it falls, then gets up.
uint32_t Ruin_climber_knock_hop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 18);
    w.set(kObjSubState, 1);
    w.set(kClimbPower, 0);
    w.set(kClimbTimer, 9);
    clear_flags(w, kClimbReactive);
    w.set(kClimbGoal, int16_t(floor_height(m, work)));
    sub_state = 1;
  }
  if (sub_state == 1) {
    // Nine calls draw an even arc: h runs from 9 to 1 and the moves are -32, -24, -16, -8, 0, 8,
    // 16, 24 and 32 units, adding up to 0. Touching the ceiling breaks it off early, and either
    // way the accelerating fall starts in the same call.
    const int32_t h = w.get(kClimbTimer);
    w.set(kClimbTimer, int16_t(h - 1));
    if (h - 1 >= 0) {
      w.set(kClimbVertical, int16_t(5 - h));
      func_8002FEA4(m, work, 0, uint32_t((5 - h) * 128), 0);
      if (!(func_8004B414(m, work) & kHitCeiling)) return 0;
    }
    w.set(kObjAnimNumber, 17);
    w.set(kObjSubState, 2);
    w.set(kClimbVertical, 256);
    w.set(kClimbGravity, 256);
    sub_state = 2;
  }
  if (sub_state == 2) {
    vertical_move(m, work);
    const uint32_t r = func_8004B414(m, work);
    accelerate(w);
    if (!(r & kHitFloor) && w.get(kObjPosY) < w.get(kClimbGoal)) return 0;
    // True also brings the model part of a dead climber to the floor height, so the death that
    // follows in this frame finds both there.
    knock_landed(m, work, true);
    return 0;
  }
  knock_recover(w, sub_state);
  return 0;
}

// The climber hops at the player.
uint32_t Ruin_climber_hop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 7);
    w.set(kObjSubState, 1);
    const uint32_t n = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                     uint32_t(int32_t(w.get(kObjHeading))), kWideTurn);
    w.set(kClimbPower, 0);
    w.set(kClimbTimer, 16);
    w.set(kClimbGravity, 64);
    // Up at 32 units a frame, slowing by 4: the rise adds up to 144 units over eight frames, and
    // on level floor the body is back at its start height on the seventeenth.
    w.set(kClimbVertical, -512);
    w.set(kRuinTurnStep, int16_t(int32_t(int16_t(n)) >> 4));
    Sound_call2(m, kSoundJump, work + kapu::kObjPos);
    w.set(kClimbGoal, int16_t(floor_height(m, work)));
    sub_state = 1;
  }
  if (sub_state == 1) {
    // Turning is all that aims the hop: a sixteenth of the angle to the player is added on each
    // airborne call, and vertical_move makes no step forward.
    turn_by_step(w);
    vertical_move(m, work);
    accelerate(w);
    const uint32_t r = func_8004B414(m, work);
    if (!(r & kHitFloor) && w.get(kObjPosY) < w.get(kClimbGoal)) return 0;
    land(w);
    w.set(kObjAnimNumber, 8);
    w.set(kObjSubState, 2);
    // The landing call already counts one down, so the pause is 14 calls before the act picks the
    // leap up or the floor idle.
    w.set(kClimbTimer, 13);
    Sound_call2(m, kSoundLand, work + kapu::kObjPos);
    sub_state = 2;
  }
  if (sub_state == 2 && countdown(w) < 0) add_flags(w, kClimbFinished);
  return 0;
}

}  // namespace stage_common
