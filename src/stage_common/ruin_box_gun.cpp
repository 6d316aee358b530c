// The box gun: a box that shows a fixed message when examined, opens into
// a turret and fires bursts of three shots whenever its target check
// reports the player, until shot to pieces.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_box.h"
#include "src/stage_common/ruin_enemy.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;

// The closed box: its message (the word in main data holds its address),
// window 4, the lid, and the frame before the turret is armed.
constexpr uint32_t kClosedBoxMessage = 0x8008CE74;
constexpr uint32_t kMessageWindow = 4;
constexpr uint32_t kMessageOption = uint32_t(-1);
constexpr uint32_t kAnimClosed = 0;
constexpr uint32_t kAnimOpen = 1;
constexpr uint32_t kSoundLidOpens = 259;
constexpr uint32_t kArmedHitWord = 0x048C0002;

// Rests: 45 frames after arming, 30 after a burst; shots of a burst 5
// frames apart.
constexpr uint32_t kFirstRest = 45;
constexpr uint32_t kBurstRest = 30;
constexpr uint32_t kShotGap = 4;
constexpr uint32_t kBurstEnd = 7;

// The shot: a thrown shot of class 6, 110 sixteenths ahead and 60 units up,
// launched with power 32 and lift 16.
constexpr uint32_t kShotClassSubtype = 6;
constexpr uint32_t kShotFlags = 3;
constexpr uint32_t kShotAhead = 110;
constexpr int32_t kShotUp = 60;
constexpr uint32_t kShotPower = 32;
constexpr uint32_t kShotLift = 16;
constexpr field<int16_t> kShotHeading{100};
constexpr field<uint32_t> kShotThrowPower{156};
constexpr field<uint32_t> kShotThrowLift{160};
constexpr uint32_t kSoundShot = 178;

constexpr uint32_t kFlashFrames = 10;

// The turret's volume and the closed box's contact shape.
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kContactKind = 1;
constexpr uint32_t kContactB = uint32_t(-1);
constexpr uint32_t kContactC = 0x1000000;

// The broken box's blast: the common class 0x80, subtype 0.
constexpr uint32_t kBlastClassSubtype = 0x0080;
constexpr uint32_t kBlastFlags = 5;

// A mode change writes the mode and behaviour bytes as one halfword.
void enter_mode(guest_rec w, uint32_t mode) { w.set(kapu::kObjStateBehaviour, mode); }

}  // namespace

// The box gun's frame: the target check once armed, the mode's routine,
// the closed box's contact shape or the turret's hit volume, the lid's
// animation, and the hit word cleared for the next frame.
uint32_t Ruin_box_gun_main(module_instance* m, const ruin_box_gun_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kRuinColourNormal);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  if (w.get(kapu::kObjState) != kBoxGunClosed) {
    const bool seen = func_8003648C(m, work + kBoxTargetRecord, work) != 0;
    const uint32_t state = w.get(kBoxState) & ~kBoxPlayerReported;
    w.set(kBoxState, seen ? (state | kBoxPlayerReported) : state);
  }
  call_address(m, load_u32(m, c.modes + 4 * w.get(kapu::kObjState)), work);
  if (w.get(kapu::kObjState) == kBoxGunClosed) {
    func_80051B68(m, work, kContactKind, kContactB, kContactC);
  } else {
    func_800341BC(m, work + kBoxOffsetPoint, uint32_t(w.get(kBoxVolumeSize)), 0, kVolumeSide,
                  w.get(kapu::kObjSlotId), work + kBoxHitRecord, w.get(kBoxGivesHit), 0, 0);
  }
  if (w.get(kapu::kObjAnimNumber) == w.get(kapu::kObjAnimPrev)) func_80032488(m, work);
  w.set(kBoxHitWord, 0);
  return 0;
}

// Mode 0, the closed box: when the player examines it from its forward
// side it shows its message in window 4 and opens; the turret is armed in
// the next frame.
uint32_t Ruin_box_msg_run(module_instance* m, const ruin_box_records& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjBehaviour)) {
    case 0:
      Ruin_box_init(m, c, work);
      func_800322A8(m, work, kAnimClosed, 0);
      w.set(kapu::kObjBehaviour, 1);
      break;
    case 1:
      if (load_u32(m, kapu::kPl0ExamineTarget) == work) {
        if (Ruin_box_player_at(m, work) != 0) {
          w.set(kapu::kObjBehaviour, 2);
        } else {
          store_u32(m, kapu::kPl0ExamineTarget, 0);
        }
      }
      break;
    case 2:
      w.set(kapu::kObjBehaviour, 3);
      break;
    case 3:
      MojiTaskExec(m, kMessageWindow, load_u32(m, kClosedBoxMessage), kMessageOption);
      func_800322A8(m, work, kAnimOpen, 0);
      Sound_call2(m, kSoundLidOpens, work + kapu::kObjPos);
      w.set(kapu::kObjBehaviour, 4);
      [[fallthrough]];
    case 4:
      store_u32(m, kapu::kPl0ExamineTarget, 0);
      w.set(kBoxGunCounter, 1);
      w.set(kapu::kObjBehaviour, 5);
      break;
    case 5:
      w.set(kBoxGunCounter, w.get(kBoxGunCounter) - 1);
      if (w.get(kBoxGunCounter) == 0) {
        w.set(kBoxGunCounter, kFirstRest);
        enter_mode(w, kBoxGunResting);
        w.set(kBoxGivesHit, kArmedHitWord);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Mode 1: rests for the counter's frames (45 after arming, 30 after a
// burst), taking hits, then watches.
uint32_t Ruin_box_gun_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjBehaviour) == 0) w.set(kapu::kObjBehaviour, 1);
  if (w.get(kapu::kObjBehaviour) == 1) {
    w.set(kBoxGunCounter, w.get(kBoxGunCounter) - 1);
    if (w.get(kBoxGunCounter) == 0) enter_mode(w, kBoxGunFiring);
  }
  Ruin_box_gun_damage(m, work);
  return 0;
}

// Mode 3: watches until the target check reports the player, then fires
// three shots five frames apart (a full pool delays a shot) and rests.
uint32_t Ruin_box_gun_fire(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t behaviour = w.get(kapu::kObjBehaviour);
  switch (behaviour) {
    case 0:
      if (w.get(kBoxState) & kBoxPlayerReported) w.set(kapu::kObjBehaviour, 1);
      break;
    case 1:
    case 3:
    case 5:
      if (Ruin_box_gun_shot(m, work) == 1) {
        w.set(kBoxGunCounter, kShotGap);
        w.set(kapu::kObjBehaviour, behaviour + 1);
      }
      break;
    case 2:
    case 4:
    case 6:
      w.set(kBoxGunCounter, w.get(kBoxGunCounter) - 1);
      if (w.get(kBoxGunCounter) == 0) w.set(kapu::kObjBehaviour, behaviour + 1);
      break;
    case kBurstEnd:
      w.set(kBoxGunCounter, kBurstRest);
      enter_mode(w, kBoxGunResting);
      break;
    default:
      break;
  }
  Ruin_box_gun_damage(m, work);
  return 0;
}

// Mode 4: breaks into a blast at the offset point with the class record's
// burst and is released; a full 72-byte pool keeps it for another try.
uint32_t Ruin_box_gun_break(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t blast = func_80031618(m);
  if (blast == 0) return 0;
  guest_rec b{m, blast};
  b.set(kapu::kObjClassSubtype, kBlastClassSubtype);
  b.set(kapu::kObjFlags, kBlastFlags);
  fx_copy8(m, work + kBoxOffsetPoint, blast + kapu::kFxModelPos);
  func_80047148(m, work, work + kapu::kObjPos);
  func_80031824(m, work);
  return 0;
}

// Takes last frame's damaging hit (one without kind bits is ignored):
// lowers the hit points, flashes, and breaks the box when none are left.
uint32_t Ruin_box_gun_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kBoxHitWord);
  if ((hit & kHitDamageMask) == 0 || (hit & kHitKindMask) == 0) return 0;
  const uint32_t hp = uint32_t(w.get(kRuinHitPoints));
  w.set(kRuinPrevHitPoints, hp);
  w.set(kBoxFlashTime, kFlashFrames);
  w.set(kRuinHitPoints, hp - hit);
  if (w.get(kRuinHitPoints) <= 0) enter_mode(w, kBoxGunBroken);
  w.set(kapu::kObjColour, kRuinColourFlash);
  return 0;
}

// Fires one shot from 110 sixteenths ahead and 60 units above the box,
// which stays where it was; 0 when the 268-byte pool is full.
uint32_t Ruin_box_gun_shot(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t shot = func_80031518(m);
  if (shot == 0) return 0;
  guest_rec s{m, shot}, w{m, work};
  s.set(kapu::kObjClassSubtype, kShotClassSubtype);
  s.set(kapu::kObjFlags, kShotFlags);
  func_8002FEA4(m, work, kShotAhead, 0, 0);
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) - kShotUp));
  fx_copy8(m, work + kapu::kObjPos, shot + kapu::kObjPos);
  s.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  s.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  s.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  s.set(kShotThrowPower, kShotPower);
  s.set(kShotThrowLift, kShotLift);
  s.set(kShotHeading, uint32_t(w.get(kapu::kObjHeading)));
  fx_copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
  fx_copy8(m, work + kapu::kObjPrevPos16, work + kapu::kObjPos16);
  fx_copy8(m, work + kapu::kObjPrevPos16 + 8, work + kapu::kObjPos16 + 8);
  Sound_call2(m, kSoundShot, work + kapu::kObjPos);
  return 1;
}

}  // namespace stage_common
