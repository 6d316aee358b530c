/*
 * Runs one body part of a boss as a work of its own, held on a joint of its owner until the owner
 * orders a drop, dip or thrust. Set-up finds the owner and goes straight into the frame routine,
 * which copies the joint, turns the owner's order bits into a behaviour, runs it and only then
 * takes the matrix and draw position. The two talk through bytes of the owner's work, where the
 * part reads orders and reports back. kFollowPos and kOnJoint in the part's flags settle whether
 * the frame routine or the behaviour controls position and colour.
 */
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_boss_part.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;

// The part's work.
constexpr field<int8_t> kOwnerSlot{12};
constexpr field<int8_t> kJoint{13};
constexpr field<int16_t> kSpeed{70};
constexpr field<int16_t> kFlight{76};
// The dip has no acceleration and keeps its height step per frame in this same field.
constexpr field<int16_t> kGravity = kapu::kObjAccelY;
constexpr uint32_t kRotation = 84, kPrevRotation = 92;
constexpr field<uint32_t> kCollisionWord = kapu::kObjGroundRec;
constexpr field<uint32_t> kModel = kapu::kObjModel;
constexpr uint32_t kMatrix = 140, kMatrixBytes = 32;
constexpr uint32_t kDrawPos = 172;
constexpr field<int16_t> kDrawJoint{178};
constexpr field<uint32_t> kColour{180};
constexpr field<uint16_t> kPartFlags{188};
constexpr field<uint16_t> kRandom{190};
constexpr field<int16_t> kTimer{192};
constexpr uint32_t kTimerBlock = 192, kTimerBlockBytes = 8;
// Lies inside the timer block (192 to 199), so set-up clears it together with kTimer.
constexpr field<int16_t> kCountdown{198};
constexpr field<uint32_t> kHitWord{208};
constexpr field<uint32_t> kOwner{240};
constexpr field<uint32_t> kScaleX{244}, kScaleY{248}, kScaleZ{252};
constexpr field<int16_t> kFall{260};

// Part flags (+188).
constexpr uint32_t kFinished = 0x01, kFollowPos = 0x10, kOnJoint = 0x40;
// kFollowPos and kOnJoint together: a new part starts fully attached.
constexpr uint32_t kStartFlags = 0x50;

// The owner's work.
constexpr field<uint8_t> kOwnerVanished{12};
constexpr field<uint8_t> kOwnerOrders{14};
constexpr field<uint8_t> kOwnerSignals{15};
constexpr uint32_t kOwnerPos = 20;
constexpr field<int16_t> kOwnerHeading = kapu::kObjHeading;
constexpr uint32_t kOwnerJoints = 384, kJointBytes = 8;
// 384 + 6, the last halfword of joint 0's record; a part on any joint takes its colour from here.
constexpr field<uint16_t> kOwnerColour{390};
// Y of joint 6: 384 + 6 * 8 + 2.
constexpr field<int16_t> kOwnerJoint6Y{434};
constexpr uint32_t kOwnerMatrices = 576;
constexpr field<int16_t> kJointY{2};

// Orders (+14) and signals (+15).
constexpr uint32_t kThrustHigh = 0x01, kThrustLow = 0x02, kReappear = 0x04;
// Of the signals the part sets only kBack and kShaken and reads the others; it clears none of
// them, nor any order bit.
constexpr uint32_t kSeeThroughAllowed = 0x02, kDropOrder = 0x04, kDropGo = 0x08, kBack = 0x10,
                   kShaken = 0x20, kDipOrder = 0x40, kDipRise = 0x80;
constexpr int32_t kLowJoints = 6, kHighJoints = 8;

// Values of kObjBehaviour, by which run_state picks the routine from the behaviour table.
enum : uint32_t { kRest = 0, kDrop = 1, kDip = 2, kThrust = 3 };
constexpr uint32_t kRunning = 1;
constexpr uint32_t kInitFlags = 0x26;
constexpr uint32_t kFull = 4096;
constexpr int16_t kStartHitPoints = 1024;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kSeeThroughCode = 0x2E000000;
constexpr uint32_t kColourBits = 0x1F, kColourShift = 3, kSeeThroughBit = 0x8000;

// The drop.
constexpr int32_t kLift = 1024;
constexpr int16_t kDropGravity = 8;
// Fifteen steps lead from start to end: 0x08 + 15 * 0x08 = 0x80 in each colour byte, the top byte
// staying 0x2E.
constexpr uint32_t kFadeInStart = 0x2E080808, kFadeInStep = 0x080808, kFadeInEnd = 0x2E808080;
// Both waits end when the timer falls below zero after its decrement, so a count of n lasts n + 1
// frames: the part lies for 17.
constexpr uint32_t kLieFrames = 16, kClimbFrames = 60;
constexpr uint32_t kCloudClassSubtype = 0x421D, kCloudRow = 3;
constexpr uint32_t kLandClassSubtype = 0x0680, kLandKind = 2;
constexpr uint32_t kShownModel = 5;  // alive, drawn as a model
constexpr uint32_t kScatter = 0xFF;
constexpr int32_t kScatterHalf = 128;
constexpr int32_t kLandingJoint = 5;
constexpr uint32_t kShakeFrames = 16, kShakeSize = 1024, kShakeFall = 8192;
constexpr uint32_t kLandSound = 480;
// A 72-byte effect's fields.
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr field<uint8_t> kFxRow{13}, kFxDamageRow{14};
constexpr uint32_t kFxPos = 56;
constexpr field<int16_t> kFxX{56}, kFxY{58}, kFxZ{60};

// The dip.
constexpr int32_t kDipClearance = 32, kDipMoves = 8;
// The dip tests its timer before the decrement, so these are exact move counts. Step 0 makes one
// move itself, and 1 + 7 down match the 8 back up.
constexpr uint32_t kDipFirstWait = 7, kDipBackWait = 8;

// The thrust.
constexpr int16_t kThrustSpeed = 96;
constexpr int32_t kThrustReach = 16;
constexpr uint32_t kSpeedShift = 4;
constexpr uint32_t kFadeStart = 0x2E505050, kFadeStep = 0x101010;
// Also tested below zero, giving five colour steps: 0x50 - 5 * 0x10 = 0. One step more would
// borrow from the top byte, so this count, kFadeStart and kFadeStep must change together.
constexpr uint32_t kFadeFrames = 4;
constexpr uint32_t kThrustSound = 474, kVanishSound = 475;

guest_rec owner_of(module_instance* m, guest_rec& w) { return guest_rec{m, w.get(kOwner)}; }
uint32_t joint_record(guest_rec& owner, guest_rec& w) {
  return owner.addr + kOwnerJoints + uint32_t(int32_t(kJointBytes) * w.get(kJoint));
}

// Writes the whole-unit Y and its 16.16 twin together, dropping any fraction, so the two cannot
// drift apart. Smaller Y is higher.
void set_y(guest_rec& w, int32_t y) {
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(int16_t(y)) << 16);
}

void set_flag_bits(guest_rec& r, field<uint8_t> f, uint32_t bits) { r.set(f, r.get(f) | bits); }
void set_part_flags(guest_rec& w, uint32_t bits) { w.set(kPartFlags, w.get(kPartFlags) | bits); }
void clear_part_flags(guest_rec& w, uint32_t bits) { w.set(kPartFlags, w.get(kPartFlags) & ~bits); }
void show(guest_rec& w, bool on) {
  w.set(kObjFlags, on ? (w.get(kObjFlags) | kapu::kObjFlagDrawn) : (w.get(kObjFlags) & ~kapu::kObjFlagDrawn));
}

// The position (8 bytes) and its 16.16 words from the joint record.
void to_joint(module_instance* m, guest_rec& w, uint32_t joint) {
  copy8(m, joint, w.addr + kapu::kObjPos);
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
}

// Puts the work at step 0 of a behaviour and drops the given part flags. It serves both to start
// an order and to return to rest.
void restart(guest_rec& w, uint32_t behaviour, uint32_t clear) {
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, behaviour);
  clear_part_flags(w, clear);
}

}  // namespace

// The boss part's set-up.
uint32_t St1a_boss_part_init(module_instance* m, const st1a_boss_part_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The slot is looked up once here; afterwards the part reaches its owner through the address
  // kept in kOwner.
  const uint32_t owner = func_80036294(m, uint32_t(w.get(kOwnerSlot)));
  store_u32(m, work + kRotation, 0);
  store_u32(m, work + kRotation + 4, 0);
  w.set(kOwner, owner);
  w.set(kWorkFamilyWord, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kInitFlags);
  w.set(kModel, load_u32(m, owner + kModel.offset));
  w.set(kScaleX, kFull);
  w.set(kPartFlags, kStartFlags);
  w.set(kDrawJoint, uint32_t(w.get(kJoint)));
  w.set(kScaleY, kFull);
  w.set(kScaleZ, kFull);
  w.set(kHitWord, 0);
  for (uint32_t k = 0; k < kTimerBlockBytes; k += 4) store_u32(m, work + kTimerBlock + k, 0);
  w.set(kCollisionWord, c.collision);
  w.set(stage_common::kWorkHitPoints, uint32_t(kStartHitPoints));
  w.set(kColour, kGrey);
  w.set(kObjState, kRunning);
  w.set(kObjBehaviour, kRest);
  // The first frame runs at once, so owner, flags, joint and state must all be set before this
  // call.
  St1a_boss_part_main(m, c, work);
  return 0;
}

// A boss part's frame: it keeps the frame start, follows its owner's joint
// (shown and coloured as the owner is), answers the owner's drop, dip and
// thrust orders, runs its behaviour and takes the joint's matrix for drawing.
uint32_t St1a_boss_part_main(module_instance* m, const st1a_boss_part_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The previous position and rotation have to be saved before the joint or a behaviour moves the
  // part below.
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kRotation, work + kPrevRotation);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  w.set(kRandom, rand(m));
  guest_rec owner = owner_of(m, w);
  // With both flags set the part takes position, visibility and colour from the owner. With
  // kOnJoint alone it takes X and Z only, leaving Y and colour to the drop or dip. In a thrust's
  // flight neither is set and nothing is copied.
  if (w.get(kPartFlags) & kOnJoint) {
    const uint32_t joint = joint_record(owner, w);
    if (w.get(kPartFlags) & kFollowPos) {
      to_joint(m, w, joint);
      if (owner.get(kObjFlags) & kapu::kObjFlagDrawn) {
        show(w, true);
        const uint32_t col = owner.get(kOwnerColour);
        // Widens the 5-bit channels to bytes by a shift of 3: 0x4210 holds 16, 16, 16 and becomes
        // 0x808080, the same as kGrey, while a full 31 gives 248.
        uint32_t word = ((col & kColourBits) << kColourShift) |
                        (((col >> 5) & kColourBits) << kColourShift) << 8 |
                        (((col >> 10) & kColourBits) << kColourShift) << 16;
        // The colour fills only the low 24 bits, so adding the code just sets the empty top byte.
        if ((owner.get(kOwnerSignals) & kSeeThroughAllowed) && (col & kSeeThroughBit))
          word += kSeeThroughCode;
        w.set(kColour, word);
      } else {
        show(w, false);
      }
    } else {
      guest_rec j{m, joint};
      w.set(kapu::kObjPosX, uint32_t(j.get(kapu::kSvX)));
      w.set(kapu::kObjPosZ, uint32_t(j.get(kapu::kSvZ)));
      w.set(kapu::kObjPos16X, uint32_t(j.get(kapu::kSvX)) << 16);
      w.set(kapu::kObjPos16Z, uint32_t(j.get(kapu::kSvZ)) << 16);
    }
  }
  // The owner's orders, each in every frame its bit is set.
  const int32_t joint_index = w.get(kJoint);
  if (owner.get(kOwnerSignals) & kDropOrder) {
    restart(w, kDrop, kFollowPos);
    // The lift is taken from the joint's Y copied above. kFollowPos is now clear, so Y is not
    // refreshed next frame, and a drop bit still set then would lift the part by another 1024.
    set_y(w, w.get(kapu::kObjPosY) - kLift);
    // All parts get the same distance whatever their joint, so they land in the pose they had:
    // joint 6 at Y -300 gives |-300 - 1024| = 1324.
    const int32_t fall = owner.get(kOwnerJoint6Y) - kLift;
    w.set(kFall, uint32_t(fall < 0 ? -fall : fall));
  }
  // Later orders win, since each restart overwrites behaviour and step: a dip replaces a drop, a
  // thrust replaces both. An order bit that stays set holds the part at step 0 of its behaviour.
  if (owner.get(kOwnerSignals) & kDipOrder) restart(w, kDip, kFollowPos);
  if ((owner.get(kOwnerOrders) & kThrustLow) && joint_index <= kLowJoints)
    restart(w, kThrust, kFollowPos | kOnJoint);
  // Joint 7 answers neither thrust order.
  if ((owner.get(kOwnerOrders) & kThrustHigh) && joint_index >= kHighJoints)
    restart(w, kThrust, kFollowPos | kOnJoint);
  // Runs after the orders, so a new behaviour takes its first step in the frame of the order.
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  // Tested again because the behaviour may have changed the flag. A part in flight keeps the last
  // matrix it had on the joint, and so its orientation at launch.
  if (w.get(kPartFlags) & kOnJoint) {
    const uint32_t matrix = owner.addr + kOwnerMatrices + uint32_t(int32_t(kMatrixBytes) * w.get(kJoint));
    for (uint32_t k = 0; k < kMatrixBytes; k += 4) store_u32(m, work + kMatrix + k, load_u32(m, matrix + k));
  }
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  w.set(kDrawJoint, uint32_t(w.get(kJoint)));
  // A behaviour ends by setting kFinished together with kFollowPos; the part goes to rest here and
  // follows the joint fully from the next frame.
  if (w.get(kPartFlags) & kFinished) restart(w, kRest, kFinished);
  if (w.get(kCountdown) != 0) w.set(kCountdown, uint32_t(w.get(kCountdown) - 1));
  return 0;
}

namespace {

// A 72-byte effect at the position, or 0 when the pool is full.
uint32_t spawn_fx(module_instance* m, uint32_t class_subtype, uint32_t from) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kFxClassSubtype, class_subtype);
  e.set(kObjFlags, kShownModel);
  copy8(m, from, fx + kFxPos);
  return fx;
}

// Shifts the coordinate by a random -128 to 127.
void scatter(module_instance* m, guest_rec& e, field<int16_t> f) {
  e.set(f, uint32_t(e.get(f) + int32_t(rand(m) & kScatter) - kScatterHalf));
}

}  // namespace

// A boss part's drop: hidden until the owner's go signal, it fades in and
// falls under gravity trailing dust; the first part down shakes the camera
// (the landing joint raises a landing effect and its sound); it lies a
// while, then climbs back to its joint and follows it again.
uint32_t St1a_boss_part_drop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec owner = owner_of(m, w);
  const uint32_t sub_state = w.get(kObjSubState);
  uint32_t colour;
  if (sub_state == 0) {
    // While it waits the part is hidden, but its X and Z still follow the joint, so it falls from
    // above the joint's place at the go signal.
    if (!(owner.get(kOwnerSignals) & kDropGo)) {
      show(w, false);
      return 0;
    }
    w.set(kSpeed, 0);
    w.set(kGravity, uint32_t(kDropGravity));
    w.set(kObjSubState, 1);
    w.set(kTimer, 0);
    show(w, true);
    colour = kFadeInStart;
  } else if (sub_state == 1) {
    // kFall is the distance left. It loses the speed that the move at the end of this routine will
    // add to Y, so the two must use the same value.
    w.set(kFall, uint32_t(w.get(kFall) - w.get(kSpeed)));
    colour = w.get(kColour) < kFadeInEnd ? w.get(kColour) + kFadeInStep : kGrey;
  } else if (sub_state == 2) {
    w.set(kTimer, uint32_t(w.get(kTimer) - 1));
    if (w.get(kTimer) >= 0) return 0;
    guest_rec joint{m, joint_record(owner, w)};
    w.set(kObjSubState, 3);
    const int32_t target = joint.get(kJointY);
    w.set(kTimer, kClimbFrames);
    // The division drops the remainder, which the last frame makes up by snapping to the joint:
    // -1000 over 60 frames is -16 a frame, 960 units in all, leaving 40. The snap also covers an
    // owner that moved meanwhile.
    w.set(kSpeed, uint32_t((target - w.get(kapu::kObjPosY)) / int32_t(kClimbFrames)));
    // Reported as the climb begins, whereas the dip and the thrust report only once the part is
    // back on its joint.
    set_flag_bits(owner, kOwnerSignals, kBack);
    return 0;
  } else if (sub_state == 3) {
    w.set(kTimer, uint32_t(w.get(kTimer) - 1));
    if (w.get(kTimer) < 0) {
      set_y(w, guest_rec{m, joint_record(owner, w)}.get(kJointY));
      set_part_flags(w, kFinished | kFollowPos);
    } else {
      set_y(w, w.get(kapu::kObjPosY) + w.get(kSpeed));
    }
    return 0;
  } else {
    return 0;
  }
  // Only the go frame and the falling step get here; the other steps have returned.
  w.set(kColour, colour);
  if (const uint32_t fx = spawn_fx(m, kCloudClassSubtype, work + kapu::kObjPos)) {
    guest_rec e{m, fx};
    e.set(kFxRow, kCloudRow);
    e.set(kFxDamageRow, 0);
    scatter(m, e, kFxX);
    scatter(m, e, kFxY);
    scatter(m, e, kFxZ);
  }
  w.set(kTimer, uint32_t(w.get(kTimer) + 1));
  // Landing is found before the move, so the part never passes its distance. With 1324 to fall,
  // the steps 8, 16 up to 136 add up to 1224, and the next, 144, would overshoot and ends the
  // fall.
  if (w.get(kFall) < 0) {
    // kShaken lives in the owner's work and is shared by its parts, so the camera shakes once per
    // drop until the bit is cleared. The landing effect and sound also need this part to be on
    // joint 5 and a free effect work.
    if (!(owner.get(kOwnerSignals) & kShaken)) {
      set_flag_bits(owner, kOwnerSignals, kShaken);
      Swing_Camera2(m, kShakeFrames, kShakeSize, kShakeFall, work + kapu::kObjPos);
      if (w.get(kJoint) == kLandingJoint) {
        if (const uint32_t fx = spawn_fx(m, kLandClassSubtype, owner.addr + kOwnerPos)) {
          guest_rec e{m, fx};
          e.set(kapu::kFxParam3, kLandKind);
          e.set(kFxY, func_80048E6C(m, work));
          Sound_call2(m, kLandSound, work + kapu::kObjPos);
        }
      }
    }
    w.set(kTimer, kLieFrames);
    w.set(kObjSubState, 2);
    return 0;
  }
  set_y(w, w.get(kapu::kObjPosY) + w.get(kSpeed));
  w.set(kSpeed, uint32_t(w.get(kSpeed) + w.get(kGravity)));
  return 0;
}

// A boss part's dip: it sinks toward the ground under its owner in even
// steps until the owner's rise signal, then climbs back for as long and
// follows its joint again, telling the owner it is back.
uint32_t St1a_boss_part_dip(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec owner = owner_of(m, w);
  switch (w.get(kObjSubState)) {
    case 0: {
      w.set(kObjSubState, 1);
      const int32_t ground = int32_t(func_80048E6C(m, owner.addr));
      // Negative while the owner is above the ground, so subtracting it sinks the part. Owner at
      // -400 over ground 0: (-400 - 0 - 32) / 8 = -54, and eight moves sink it by 432.
      w.set(kGravity, uint32_t((owner.get(kapu::kObjPosY) - ground - kDipClearance) / kDipMoves));
      w.set(kTimer, kDipFirstWait);
      set_y(w, w.get(kapu::kObjPosY) - w.get(kGravity));
      break;
    }
    case 1:
      if (w.get(kTimer) == 0) {
        // At the bottom the part holds its height until the rise signal, however long that takes.
        if (owner.get(kOwnerSignals) & kDipRise) {
          w.set(kTimer, kDipBackWait);
          w.set(kObjSubState, 2);
        }
        break;
      }
      w.set(kTimer, uint32_t(w.get(kTimer) - 1));
      set_y(w, w.get(kapu::kObjPosY) - w.get(kGravity));
      break;
    case 2:
      if (w.get(kTimer) == 0) {
        // Snaps to the joint's present height, as the owner may have moved since the dip began.
        set_y(w, guest_rec{m, joint_record(owner, w)}.get(kJointY));
        set_part_flags(w, kFinished | kFollowPos);
        set_flag_bits(owner, kOwnerSignals, kBack);
        break;
      }
      w.set(kTimer, uint32_t(w.get(kTimer) - 1));
      set_y(w, w.get(kapu::kObjPosY) + w.get(kGravity));
      break;
    default:
      break;
  }
  return 0;
}

namespace {

void thrust_move(module_instance* m, guest_rec& w, guest_rec& owner) {
  // The heading is read anew each frame, so an owner that turns bends the flight of parts already
  // launched. The speed of 96 is passed as 96 << 4 = 1536.
  func_8002FFC4(m, w.addr + kapu::kObjPos, w.addr + kapu::kObjPos16,
                uint32_t(owner.get(kOwnerHeading)), uint32_t(w.get(kFlight)) << kSpeedShift, 0, 0);
  w.set(kTimer, uint32_t(w.get(kTimer) - 1));
}

}  // namespace

// A boss part's thrust: it flies along the owner's heading far enough to
// reach the player, fades out and vanishes (counted by the owner); on the
// owner's reappear order it fades in again at its joint and follows it.
uint32_t St1a_boss_part_thrust(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec owner = owner_of(m, w);
  switch (w.get(kObjSubState)) {
    case 0: {
      w.set(kFlight, uint32_t(kThrustSpeed));
      w.set(kColour, kGrey);
      w.set(kObjSubState, 1);
      const int32_t d = int32_t(func_80030374(m, owner.addr + kOwnerPos, kapu::kPl0Pos));
      // A distance of 1120 gives 1120 / 112 = 10, and as the step ends below zero the part makes
      // 11 moves. Under 112 it still makes one before it starts to fade.
      w.set(kTimer, uint32_t(d / (w.get(kFlight) + kThrustReach)));
      Sound_call2(m, kThrustSound, work + kapu::kObjPos);
    }
      [[fallthrough]];
    case 1:
      thrust_move(m, w, owner);
      if (w.get(kTimer) < 0) {
        w.set(kTimer, kFadeFrames);
        w.set(kColour, kFadeStart);
        w.set(kObjSubState, 2);
      }
      break;
    case 2:
      thrust_move(m, w, owner);
      w.set(kColour, w.get(kColour) - kFadeStep);
      if (w.get(kTimer) < 0) {
        w.set(kObjSubState, 3);
        show(w, false);
        // Added once per thrust, in the frame the part disappears, so the owner can count the
        // parts that are gone.
        owner.set(kOwnerVanished, owner.get(kOwnerVanished) + 1);
        Sound_call2(m, kVanishSound, work + kapu::kObjPos);
      }
      break;
    case 3:
      if (!(owner.get(kOwnerOrders) & kReappear)) break;
      w.set(kObjSubState, 4);
      show(w, true);
      to_joint(m, w, joint_record(owner, w));
      w.set(kTimer, kFadeFrames);
      // Set without kFollowPos: the matrix follows the joint from this frame on, but the colour is
      // left to the fade, which would otherwise be overwritten with the owner's.
      set_part_flags(w, kOnJoint);
      break;
    case 4:
      // Counts up from the 0x2E000000 left by the fade-out; five steps bring it to 0x2E505050
      // before plain grey replaces it.
      w.set(kColour, w.get(kColour) + kFadeStep);
      to_joint(m, w, joint_record(owner, w));
      w.set(kTimer, uint32_t(w.get(kTimer) - 1));
      if (w.get(kTimer) < 0) {
        w.set(kColour, kGrey);
        set_flag_bits(owner, kOwnerSignals, kBack);
        set_part_flags(w, kFinished | kFollowPos);
      }
      break;
    default:
      break;
  }
  return 0;
}

namespace {

// Bound to set-up and the frame routine at registration; the behaviours take no tables.
constexpr st1a_boss_part_tables kParts{kBehaviours, kCollision};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_boss_part,
    PORT_LIB_FN(0x801231A0, St1a_boss_part_init, kParts),
    PORT_LIB_FN(0x80123260, St1a_boss_part_main, kParts),
    PORT_FN(0x801236A4, St1a_boss_part_drop),
    PORT_FN(0x80123A64, St1a_boss_part_dip),
    PORT_FN(0x80123C00, St1a_boss_part_thrust))
