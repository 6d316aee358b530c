// The street machine's gunner: its frame (following the carrier, the joint
// rotation of parts 3 and 5, shadow, draw list, crew placement, hit
// volume), its start-up and its removal.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjFlags;

constexpr uint32_t kAlive = 0x01;
constexpr uint32_t kDrawn = kapu::kObjFlagDrawn;
constexpr uint32_t kColourNormal = 0x4210, kColourFlash = 0x7FFF;
constexpr uint32_t kAngleMask = 0xFFF;

// The joint rotation: pose slots at the scratchpad (slot 0 the root the
// animation wrote), the five scratch matrices, the two pitched joints.
constexpr uint32_t kPoseSlots = 0x1F800120;
constexpr uint32_t kPoseSlotBytes = 8;
constexpr uint32_t kRootRotation = 0x80137E90;   // M1
constexpr uint32_t kRootInverse = 0x80137EB0;    // M2
constexpr uint32_t kJointRotation = 0x80137ED0;  // M3
constexpr uint32_t kRootJoint = 0x80137EF0;      // M4
constexpr uint32_t kInverseJoint = 0x80137F10;   // M5
constexpr uint32_t kPartMatrices = 488;
constexpr uint32_t kMatrixBytes = 32;
constexpr uint32_t kJoints[2] = {3, 5};
constexpr uint32_t kJointLoopEnd = 7;

constexpr uint32_t kShadowSize = 128, kShadowScale = 512, kShadowMode = 1;
constexpr uint32_t kDrawA = 1, kDrawB = uint32_t(-1), kDrawC = 0x1000008;
constexpr root_volume kVolume{kGunVolume, 56, 256, kGunHit.offset, kGunVolumeOwner.offset};

// Start-up.
constexpr uint32_t kSubtypeMask = 0x1F, kFreesItselfBit = 0x40, kFreesItselfShift = 3;
constexpr uint32_t kPlacementKeep = 0xF0, kFacingMask = 7, kFacingShift = 9;
constexpr uint32_t kHitRecordKindByte = 15;
constexpr uint32_t kHitRecordSize = uint32_t(-96);
constexpr uint32_t kAmbushBit = 0x04;  // of the carrier's signals
constexpr uint32_t kStateActing = 1, kStateAmbush = 5;
constexpr uint32_t kVolleyFirst = 2;  // the subtype that opens with a volley
constexpr uint32_t kCrewClass = 0, kCrewSubtype = 0x40;
constexpr int32_t kCrewAbove = 0x1800000;  // 384 units, 16.16

uint32_t hi16(uint32_t halfword) { return halfword << 16; }

// Parts 3 and 5 pitched by their angles about the root: each part matrix
// becomes (root x pitch) x (root transposed x part).
void pitch_joints(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  for (uint32_t j : kJoints) {
    w.set(kGunJointLoop, j);
    const uint32_t slot = kPoseSlots + kPoseSlotBytes * j;
    const int32_t pitch = j == kJoints[0] ? w.get(kGunPitch3) : w.get(kGunPitch5);
    guest_rec s{m, slot};
    s.set(kapu::kSvX, uint32_t(pitch));
    s.set(kapu::kSvY, 0);
    s.set(kapu::kSvZ, 0);
    const uint32_t part = work + kPartMatrices + kMatrixBytes * j;
    RotMatrix(m, kPoseSlots, kRootRotation);
    TransposeMatrix(m, kRootRotation, kRootInverse);
    RotMatrix(m, slot, kJointRotation);
    MulMatrix0(m, kRootRotation, kJointRotation, kRootJoint);
    MulMatrix0(m, kRootInverse, part, kInverseJoint);
    MulMatrix0(m, kRootJoint, kInverseJoint, part);
  }
  w.set(kGunJointLoop, kJointLoopEnd);
}

}  // namespace

// The gunner's frame: start-up on the first frame, the ride on the carrier's
// root part and turn, its state, animation, pitched joints, shadow, drawing,
// the crew kept under it and the hit volume.
uint32_t St05_gunner_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kGunState) == 0) run_state(m, kGunStates, work, kGunState.offset);
  save_frame_start(m, work);
  if (w.get(kGunAlerts) & kAlertFlash) {
    w.set(kGunAlerts, w.get(kGunAlerts) & ~kAlertFlash);
    w.set(kapu::kObjColour, kColourFlash);
  } else {
    w.set(kapu::kObjColour, kColourNormal);
  }
  w.set(kGunRandom, rand(m));
  if (w.get(kGunFlags) & kGunFollows) {
    const uint32_t carrier = w.get(kGunCarrier);
    guest_rec p{m, carrier};
    copy8(m, carrier + kapu::kObjPartPos, work + kapu::kObjPos);
    guest_rec root{m, carrier + kapu::kObjPartPos};
    w.set(kapu::kObjPos16X, hi16(root.get(kapu::kSvX)));
    w.set(kapu::kObjPos16Y, hi16(root.get(kapu::kSvY)));
    w.set(kapu::kObjPos16Z, hi16(root.get(kapu::kSvZ)));
    const int32_t turned = p.get(kapu::kObjHeading) - p.get(kapu::kObjPrevAngleY);
    w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + turned) & kAngleMask);
  }
  run_state(m, kGunStates, work, kGunState.offset);
  animate(m, work, 0);
  if (w.get(kGunFlags) & kGunJointsOn) pitch_joints(m, work);
  func_8003346C(m, work);
  if (w.get(kObjFlags) & kDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, kShadowMode);
  if (!(w.get(kGunFlags) & kGunNoDraw)) func_80051B68(m, work, kDrawA, kDrawB, kDrawC);
  if (w.get(kGunFlags) & kGunCrewHeld) {
    guest_rec root{m, work + kapu::kObjPartPos};
    const uint32_t crew = w.get(kGunCrew);
    guest_rec c{m, crew};
    c.set(kapu::kObjPos16X, hi16(root.get(kapu::kSvX)));
    c.set(kapu::kObjPos16Z, hi16(root.get(kapu::kSvZ)));
    func_80030150(m, crew + kapu::kObjPos16, crew + kapu::kObjPos);
  }
  if ((w.get(kObjFlags) & kAlive) && (w.get(kGunFlags) & kGunVolumeOn))
    register_root_volume(m, work, kVolume);
  w.set(kGunHit, 0);
  return 0;
}

// The gunner's start-up: model, scale, flags from the carrier's subtype, the
// carrier found by its slot id, the hit record on the carrier's class, the
// ground, the first behaviour (ambush, volley or idle) and the crew above it.
uint32_t St05_gunner_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  clear8(m, work + kapu::kObjVel);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  const uint32_t c = w.get(kGunSubtype), d = w.get(kGunPlacement);
  w.set(kGunSubtype, c & kSubtypeMask);
  w.set(kGunPlacement, d & kPlacementKeep);
  w.set(kGunFlags, (c & kFreesItselfBit) << kFreesItselfShift);
  w.set(kapu::kObjHeading, (d & kFacingMask) << kFacingShift);
  func_8002F9C4(m, work, work + kGunSubtype.offset);
  clear8(m, work + kGunHit.offset);
  clear8(m, work + kGunTimer.offset);
  scale_reset(m, work);
  w.set(kGunFlags, w.get(kGunFlags) | kGunFlagsAtStart);
  // QUIRK: the slot id is trusted; any byte maps to some pool address.
  const uint32_t carrier = func_80036294(m, uint32_t(w.get(kGunCarrierSlot)));
  w.set(kGunCarrier, carrier);
  guest_rec p{m, carrier};
  const uint32_t record =
      load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * p.get(kapu::kObjClass));
  func_80036478(m, work + kGunHitRecord, port::load_u8(m, record + kHitRecordKindByte),
                kHitRecordSize);
  clear8(m, work + kGunBlock896);
  clear8(m, work + kGunShot.offset);
  clear8(m, work + kGunJointLoop.offset);
  w.set(kGunPitchWord, 0);
  w.set(kGunPitchAddr, work + kGunPitches);
  w.set(kGunShotCooldown, 0);
  w.set(stage_common::kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjGroundRec, kGunProbe);
  w.set(kapu::kObjExamineBox, 0);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
  if (p.get(kCarSignals) & kAmbushBit) {
    w.set(kGunState, kStateAmbush);
    w.set(kGunBehaviour, kGunWake);
  } else {
    w.set(kGunState, kStateActing);
    if (w.get(kGunSubtype) == kVolleyFirst) {
      w.set(kGunBehaviour, kGunVolley);
      store_u32(m, kVolleyTurn, kVolleyFirst);
    } else {
      w.set(kGunBehaviour, kGunIdle);
    }
  }
  w.set(kGunSubStateStep, 0);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjColour, kColourNormal);
  const uint32_t crew = func_80031418(m);
  w.set(kGunCrew, crew);
  if (crew == 0) {
    // MENDED: the console kept bit 7 and later moved a crew at address 0;
    // a gunner without a crew keeps it clear and skips every crew step
    // (St05CarrierTest.AGunnerWithoutACrewNeverTouchesAddressZero).
    w.set(kGunFlags, w.get(kGunFlags) & ~kGunCrewHeld);
    return 0;
  }
  guest_rec k{m, crew};
  k.set(kObjFlags, 1);
  k.set(kapu::kObjClass, kCrewClass);
  k.set(kapu::kObjSubtype, kCrewSubtype);
  k.set(kapu::kObjStateWord, 0);
  k.set(kapu::kObjParam, 0);
  guest_rec root{m, work + kapu::kObjPartPos};
  k.set(kapu::kObjPos16X, hi16(root.get(kapu::kSvX)));
  k.set(kapu::kObjPos16Y, hi16(root.get(kapu::kSvY)) - kCrewAbove);
  k.set(kapu::kObjPos16Z, hi16(root.get(kapu::kSvZ)));
  func_80030150(m, crew + kapu::kObjPos16, crew + kapu::kObjPos);
  copy8(m, work + kapu::kObjAngles, crew + kapu::kObjAngles);
  return 0;
}

// The gunner's removal: the gunner and its crew go back to the pool.
uint32_t St05_gunner_remove(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  const uint32_t crew = guest_rec{m, work}.get(kGunCrew);
  // MENDED: see the start-up; a gunner without a crew releases only itself
  // (St05CarrierTest.AGunnerWithoutACrewNeverTouchesAddressZero).
  if (crew != 0) func_80031824(m, crew);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gunner,
    PORT_FN(0x80111898, St05_gunner_main),
    PORT_FN(0x80111CEC, St05_gunner_init),
    PORT_FN(0x80112230, St05_gunner_remove))
