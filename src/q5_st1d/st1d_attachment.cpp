/*
 * Runs two kinds of object linked by slot ids: a holder that belongs to an owner, and two
 * attachments that ride on the holder's model parts and can be wrecked one by one. Both frame
 * routines save the old position, then call the routine that the mode byte selects from a table in
 * game memory. The holder's set-up has to come first, since it allocates the attachments, fills in
 * their owner and holder slots and tells the owner which slots they got. After that the owner
 * steers an attachment through its command byte, while damage, the flash count and the stagger
 * flag go back as direct writes into the owner's work. Hits are handled a frame late: the act
 * routine reads the hit words before it registers the volumes again.
 */
#include "src/q5_st1d/prelude.h"
#include "src/q5_st1d/st1d_attachment.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st1d {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjClass;
using kapu::kObjColour;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjSlotId;
using kapu::kObjState;
using kapu::kObjSubtype;

// ---- the stage's tables -----------------------------------------------------------

constexpr uint32_t kAttachModes = 0x80114D50;
constexpr uint32_t kAttachBehaviours = 0x80114D5C;  // pose, the sub-state dispatcher
// The address is kAttachBehaviours + 4 * 2, so this is that table's entry for behaviour kWrecked.
constexpr uint32_t kAttachWreckState = 0x80114D64;
// Byte 0 of a record is the part the spark starts from and bytes 2 to 9 are its offset vector;
// byte 1 is not read here.
constexpr uint32_t kSparks = 0x80114D70;  // 8 records of 10 bytes
constexpr uint32_t kSparkBytes = 10;
constexpr uint32_t kHolderModes = 0x80114E2C;

// ---- the fields ------------------------------------------------------------------

// Shared by the holder, the attachments and their owner.
constexpr field<uint8_t> kOwnerSlot{12};
// Byte 13 changes meaning with the object: in an attachment it is the holder's slot, in the holder
// it is the first attachment's slot with the second at 14, and in a spark it takes two random
// bits.
constexpr field<uint8_t> kHolderSlot{13};  // attachment: its holder
constexpr field<uint8_t> kCommand{14};     // attachment: the owner's command bits
constexpr field<uint8_t> kSpare{15};
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
// One 16-bit access over the behaviour byte and the one after it, used to reset the behaviour and
// its sub-state together.
constexpr field<uint16_t> kBehaviourSubState{kapu::kObjBehaviour.offset};
constexpr field<uint16_t> kClassSubtype{2};
constexpr field<uint8_t> kRoutine{4};
constexpr field<int16_t> kAngleX = kapu::kObjAngleX;
constexpr field<int16_t> kAngleZ = kapu::kObjAngleZ;
constexpr field<int16_t> kLastHitPoints{178};
constexpr field<int8_t> kHitKind{115};
constexpr field<uint32_t> kCollision = kapu::kObjGroundRec;
constexpr field<uint8_t> kAnimEnded = kapu::kObjAnimControl;
constexpr field<int16_t> kScaleX = kapu::kObjScaleX;
constexpr field<int16_t> kScaleY = kapu::kObjScaleY;
constexpr field<int16_t> kScaleZ = kapu::kObjScaleZ;
constexpr uint32_t kRootMatrix = 352;
constexpr uint32_t kPartPos = 384;  // part i at +384 + 8 i
constexpr uint32_t kVec = 776;      // 16.16 scratch
constexpr uint32_t kCentre = 792;   // hit volume centre
constexpr uint32_t kBodyHit = 800, kWeakHit = 808, kSideHitA = 816, kSideHitB = 824;
constexpr uint32_t kSparkOffset = 832;
// Recent damage, which drains by 1 a frame while the attachment is not wrecked.
constexpr field<uint16_t> kStagger{842};
constexpr field<uint16_t> kRandom{846};
constexpr field<uint8_t> kWreckTimer{848};

// Owner's fields.
constexpr field<uint8_t> kOwnerFlags{12};
// Slot of attachment 0, with that of attachment 1 in the next byte; 255 means there is none or it
// has been wrecked.
constexpr field<uint8_t> kOwnerFirst{13};
constexpr field<uint8_t> kOwnerFlash{15};
constexpr uint32_t kOwnerCommanding = 0x01, kOwnerStaggered = 0x40, kOwnerDouble = 0x80;

// The holder's part matrices and positions for attachment k.
constexpr uint32_t kHolderPartMatrix = 520, kMatrixBytes = 32;
constexpr uint32_t kHolderPartPos = 392;

// Command bits.
constexpr uint32_t kGuard = 0x02, kPose0 = 0x04, kPose3 = 0x08, kPose4 = 0x10, kPose5 = 0x20;
constexpr uint32_t kCycle = 0x40, kCycleShift = 6;

constexpr uint32_t kClassAttachment = 0x48;
constexpr uint32_t kPose = 0, kWrecked = 2;
constexpr uint32_t kModeRunning = 1, kModeRelease = 2;
constexpr uint32_t kNone = 255;
constexpr uint16_t kColourNormal = 0x4210, kColourFlash = 0x7FFF;
constexpr uint32_t kHitDamage = 0xFFFFFF;
constexpr uint32_t kSoundDeflect = 163, kSoundSting = 160, kSoundStagger = 162;
constexpr uint32_t kWreckFrames = 60;
constexpr uint32_t kLifeUnit = 64;
constexpr uint32_t kRecLife = 8, kRecStagger = 9, kRecKind = 10;
constexpr int16_t kAttachScale = 4096, kHolderScale = 512;
constexpr uint32_t kAnimFlash = 1, kAnimPose3 = 3, kAnimPose4 = 4, kAnimCycle = 5;
constexpr uint32_t kSparkClass = 0x4080, kSparkFlags = 5;
constexpr uint32_t kAngleMask = 0xFFF, kHalfTurn = 0x800;
constexpr uint32_t kVolumeFlags = 0x8000, kVolumeKind = 0x04080000;

// The four hit volumes: part, rise, speed, side, radius, record, last.
struct volume {
  uint32_t part;
  int32_t rise, speed, side;
  uint32_t radius, record, last;
};
// Three volumes hang on part 7 at the same rise and speed, the weak point in the middle and one at
// 2080 to either side. The weak point is also the one whose last argument is 0, not 128.
constexpr volume kVolumes[] = {
    {0, 40, -800, 0, 200, kBodyHit, 128},
    {7, 120, -3840, 2080, 70, kSideHitA, 128},
    {7, 120, -3840, -2080, 70, kSideHitB, 128},
    {7, 120, -3840, 0, 70, kWeakHit, 0},
};

uint32_t work_of(module_instance* m, uint32_t slot) { return func_80036294(m, slot); }

// Two loads: the word at kClassRecords960 points to an array of record pointers, which the class
// byte indexes.
uint32_t class_record(module_instance* m, uint32_t work) {
  return load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * port::load_u8(m, work + kObjClass.offset));
}

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) store_u8(m, to + i, port::load_u8(m, from + i));
}

// Two 8-byte copies move the 16 bytes of the fixed-point position to the block 24 bytes further
// on. It has to run before anything moves the object in the frame, or the old position would be
// lost.
void save_positions(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPos16 + 24);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPos16 + 32);
}

// The root matrix from the holder's part k + 1, and the model's parts on it.
void follow_holder(module_instance* m, uint32_t work, uint32_t holder, uint32_t k) {
  const uint32_t part = holder + kHolderPartMatrix + kMatrixBytes * k;
  copy_bytes(m, part, work + kRootMatrix, kMatrixBytes);
  func_80033598(m, work, part);
}

// Restarts the animation only when it differs from the previous one, so asking for the same pose
// every frame lets it play on rather than holding it on its first frame.
void start_pose(module_instance* m, uint32_t work, uint32_t anim) {
  guest_rec w{m, work};
  w.set(kObjAnimNumber, anim);
  if (w.get(kObjAnimPrev) == anim) return;
  w.set(kObjAnimPrev, anim);
  func_80032304(m, work, anim, 0);
}

// Plays one sound per record hit, so two volumes struck in the same frame give two sounds. The
// test covers the low 24 bits of the word and ignores the top byte.
void deflect_sounds(module_instance* m, uint32_t work, std::initializer_list<uint32_t> records) {
  for (uint32_t r : records)
    if (load_u32(m, work + r) & kHitDamage) Sound_call2(m, kSoundDeflect, work + kapu::kObjPos);
}

// A hit on the weak point: the attachment and its owner lose d, and the
// owner flashes; below 0 the attachment is wrecked, else the damage piles
// up toward a stagger.
void take_damage(module_instance* m, uint32_t work, uint32_t owner, uint32_t holder, uint32_t k,
                 int32_t d) {
  guest_rec w{m, work}, s{m, owner}, u{m, holder};
  w.set(kLastHitPoints, uint32_t(w.get(stage_common::kWorkHitPoints)));
  w.set(stage_common::kWorkHitPoints, uint32_t(w.get(stage_common::kWorkHitPoints) - d));
  s.set(kLastHitPoints, uint32_t(s.get(stage_common::kWorkHitPoints)));
  s.set(stage_common::kWorkHitPoints, uint32_t(s.get(stage_common::kWorkHitPoints) - d));
  // Set to 1 for attachment 0 and 2 for attachment 1; a guarded attachment that finds it above 0
  // flashes and takes one off.
  s.set(kOwnerFlash, k == 0 ? 1 : 2);
  if (w.get(stage_common::kWorkHitPoints) < 0) {
    w.set(kWreckTimer, kWreckFrames);
    w.set(kBehaviour, kWrecked);
    // Freezes the holder part's matrix at the moment of wrecking; from here on the act routine
    // poses the model on this copy and no longer follows the holder.
    copy_bytes(m, holder + kHolderPartMatrix + kMatrixBytes * k, work + kRootMatrix, kMatrixBytes);
    // Both the owner and the holder keep the attachment slots at bytes 13 and 14, so one field
    // serves to clear both. Leaving either set would keep a wrecked attachment listed as present.
    const field<uint8_t> slot{uint32_t(kOwnerFirst.offset + (k == 0 ? 0 : 1))};
    s.set(slot, kNone);
    u.set(slot, kNone);
  } else {
    // With a threshold of 30, a hit of 20 followed ten frames later by another 20 gives 10 + 20 =
    // 30, which is no longer below the threshold and staggers the owner.
    w.set(kStagger, w.get(kStagger) + uint32_t(d));
    if (w.get(kStagger) < port::load_u8(m, class_record(m, work) + kRecStagger)) {
      Sound_call2(m, kSoundSting, work + kapu::kObjPos);
    } else {
      w.set(kStagger, 0);
      s.set(kOwnerFlags, s.get(kOwnerFlags) | kOwnerStaggered);
      Sound_call2(m, kSoundStagger, work + kapu::kObjPos);
    }
  }
  w.set(kObjColour, kColourFlash);
}

// Must run after the model has been posed for the frame, because the centres are taken from the
// part positions in the work.
void register_volumes(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  // The hit kind is signed and is widened before the OR, so values from 0 to 127 leave the upper
  // bits exactly as kVolumeKind has them.
  const uint32_t kind = uint32_t(int32_t(w.get(kHitKind))) | kVolumeKind;
  for (const volume& v : kVolumes) {
    guest_rec p{m, work + kPartPos + 8 * v.part};
    // The part's whole-number position becomes 16.16 fixed point, with the rise added to y before
    // the shift; func_8002FFC4 then works out the centre from it by heading, speed and side.
    store_u32(m, work + kVec, uint32_t(int32_t(p.get(kapu::kSvX)) << 16));
    store_u32(m, work + kVec + 4, uint32_t((int32_t(p.get(kapu::kSvY)) + v.rise) << 16));
    store_u32(m, work + kVec + 8, uint32_t(int32_t(p.get(kapu::kSvZ)) << 16));
    func_8002FFC4(m, work + kCentre, work + kVec, uint32_t(w.get(kObjHeading)) & kAngleMask,
                  uint32_t(v.speed), 0, uint32_t(v.side));
    func_800341BC(m, work + kCentre, v.radius, 0, kVolumeFlags, w.get(kObjSlotId), work + v.record,
                  kind, 0, v.last);
  }
}

}  // namespace

// Every frame: plain colour, the frame start, a random word, facing the
// owner, the mode's routine; the four hit words are spent.
uint32_t St1d_attachment_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjColour, kColourNormal);
  save_positions(m, work);
  w.set(kRandom, rand(m));
  const uint32_t owner = work_of(m, w.get(kOwnerSlot));
  // Flipping bit 11 of a 12-bit angle is the same as adding half a turn, and needs no second mask:
  // 0x300 becomes 0xB00 and 0xB00 becomes 0x300.
  w.set(kObjHeading, (func_80031198(m, owner + kapu::kObjPos, work + kapu::kObjPos) & kAngleMask) ^
                         kHalfTurn);
  call_address(m, load_u32(m, kAttachModes + 4 * w.get(kObjState)), work);
  // Cleared after the mode's routine has read them, so a hit counts once and the words start empty
  // for whatever the volumes just registered pick up.
  for (uint32_t r : {kSideHitB, kSideHitA, kWeakHit, kBodyHit}) store_u32(m, work + r, 0);
  return 0;
}

// Mode 0: shown, its model posed in animation 0 on the holder's part, the
// class's life and hit kind, guarded.
uint32_t St1d_attachment_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAngleX, 0);
  w.set(kAngleZ, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kObjState, kModeRunning);
  w.set(kScaleX, uint32_t(kAttachScale));
  w.set(kScaleY, uint32_t(kAttachScale));
  w.set(kScaleZ, uint32_t(kAttachScale));
  w.set(kObjColour, 0);
  w.set(kObjAnimNumber, 0);
  w.set(kObjAnimPrev, 0);
  func_80032304(m, work, 0, 0);
  follow_holder(m, work, work_of(m, w.get(kHolderSlot)), w.get(kObjSubtype));
  w.set(kCollision, 0);
  w.set(kObjColour, kColourNormal);
  const uint32_t rec = class_record(m, work);
  // The largest record byte gives 255 * 64 = 16320, which still fits the signed 16-bit hit points
  // that the below-zero test relies on.
  const uint32_t life = port::load_u8(m, rec + kRecLife) * kLifeUnit;
  w.set(kLastHitPoints, life);
  w.set(stage_common::kWorkStartHitPoints, life);
  w.set(stage_common::kWorkHitPoints, life);
  w.set(kHitKind, port::load_u8(m, rec + kRecKind));
  // Set with an OR, so other bits already in the command byte are kept.
  w.set(kCommand, w.get(kCommand) | kGuard);
  return 0;
}

// Mode 1: hits (deflected while guarded, the weak point's damage shared
// with the owner otherwise), the behaviour, the animation on the holder's
// part (twice with owner bit 7) and the four volumes; a wrecked attachment
// keeps its last root matrix and has no volumes.
uint32_t St1d_attachment_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t owner = work_of(m, w.get(kOwnerSlot));
  const uint32_t holder = work_of(m, w.get(kHolderSlot));
  const uint32_t k = w.get(kObjSubtype);
  guest_rec s{m, owner};
  if (w.get(kBehaviour) != kWrecked) {
    // Drains before the frame's hit is added, so new damage counts in full against the threshold.
    if (w.get(kStagger) != 0) w.set(kStagger, w.get(kStagger) - 1);
    if (w.get(kCommand) & kGuard) {
      if (s.get(kOwnerFlash) != 0) {
        w.set(kObjColour, kColourFlash);
        s.set(kOwnerFlash, s.get(kOwnerFlash) - 1);
      } else {
        deflect_sounds(m, work, {kWeakHit, kBodyHit, kSideHitA, kSideHitB});
      }
    } else {
      // Damage is the low halfword of the weak point's word. When it is not 0, hits on the other
      // three volumes in that frame make no sound.
      const int32_t d = port::load_u16(m, work + kWeakHit);
      if (d == 0) deflect_sounds(m, work, {kBodyHit, kSideHitA, kSideHitB});
      else take_damage(m, work, owner, holder, k, d);
    }
  }
  uint32_t routine;
  // Tested again because take_damage may just have wrecked the attachment; the wreck routine then
  // runs in the same frame as the fatal hit.
  if (w.get(kBehaviour) == kWrecked) {
    routine = load_u32(m, kAttachWreckState);
  } else {
    // Rewritten from command bit 0x40 every frame, so a behaviour set by the pose or cycle
    // routines lasts only until the next frame's command is read.
    w.set(kBehaviour, (w.get(kCommand) & kCycle) >> kCycleShift);
    routine = load_u32(m, kAttachBehaviours + 4 * w.get(kBehaviour));
  }
  call_address(m, routine, work);
  func_80032538(m, work);
  if (w.get(kBehaviour) == kWrecked) {
    func_80033598(m, work, work + kRootMatrix);
    return 0;
  }
  follow_holder(m, work, holder, k);
  // The second pass has to place the model again, as the volumes below read the part positions it
  // leaves.
  if (s.get(kOwnerFlags) & kOwnerDouble) {
    func_80032538(m, work);
    follow_holder(m, work, holder, k);
  }
  register_volumes(m, work);
  return 0;
}

// Behaviour 0: under the owner's command the pose its bits pick (0x04
// first, then 0x08, 0x10, 0x20; none keeps the pose), else animation 1.
uint32_t St1d_attachment_pose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t owner = work_of(m, w.get(kOwnerSlot));
  uint32_t anim = kAnimFlash;
  if (port::load_u8(m, owner + kOwnerFlags.offset) & kOwnerCommanding) {
    const uint32_t c = w.get(kCommand);
    if (c & kPose0) anim = 0;
    else if (c & kPose3) anim = kAnimPose3;
    else if (c & kPose4) anim = kAnimPose4;
    else if (c & kPose5) anim = kAnimCycle;
    else return 0;
  }
  start_pose(m, work, anim);
  return 0;
}

// Behaviour 1, sub-state 0: animation 5 from its start, unless bit 0x04 ends
// the cycle.
uint32_t St1d_attachment_anim5_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCommand) & kPose0) {
    w.set(kBehaviour, kPose);
    return 0;
  }
  // Starts the animation directly, since start_pose would do nothing when 5 was already the
  // previous one and a repeated cycle would not restart. Writing the previous number too keeps a
  // later request for pose 5 from restarting it.
  w.set(kObjAnimNumber, kAnimCycle);
  w.set(kObjAnimPrev, kAnimCycle);
  func_80032304(m, work, kAnimCycle, 0);
  w.set(kSubState, w.get(kSubState) + 1);
  return 0;
}

// Behaviour 1, sub-state 1: back to behaviour 0 once the animation has ended.
uint32_t St1d_attachment_anim_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // If the command still has bit 0x40 next frame, the act routine picks behaviour 1 again and the
  // cycle starts over from sub-state 0.
  if (w.get(kAnimEnded) == 0xFF) w.set(kBehaviourSubState, 0);
  return 0;
}

// Behaviour 2: a spark every fourth frame at a part picked by the random
// word, for 60 frames; then the release.
uint32_t St1d_attachment_wreck(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kWreckTimer);
  if (t == 0) {
    w.set(kObjState, kModeRelease);
  } else if ((t & 3) == 0) {
    const uint32_t rec = kSparks + kSparkBytes * (w.get(kRandom) & 7);
    // Copied byte by byte because the vector lies 2 bytes into a 10-byte record and so need not
    // start on a word boundary.
    copy_bytes(m, rec + 2, work + kSparkOffset, 8);
    // With no free object the spark is skipped and the countdown goes on as usual.
    const uint32_t e = func_80031618(m);
    if (e != 0) {
      guest_rec x{m, e}, off{m, work + kSparkOffset};
      guest_rec p{m, work + kPartPos + 8 * port::load_u8(m, rec)};
      x.set(kClassSubtype, kSparkClass);
      x.set(kObjFlags, kSparkFlags);
      // Uses the low two bits of the same random word that chose the record, so the two are tied:
      // record 6 always gives 2.
      x.set(kHolderSlot, w.get(kRandom) & 3);
      port::store_u16(m, e + kapu::kSmallPos2, uint32_t(off.get(kapu::kSvX) + p.get(kapu::kSvX)));
      port::store_u16(m, e + 58, uint32_t(off.get(kapu::kSvY) + p.get(kapu::kSvY)));
      port::store_u16(m, e + kapu::kSmallPos2 + 4, uint32_t(off.get(kapu::kSvZ) + p.get(kapu::kSvZ)));
    }
  }
  // At 0 this wraps to 255, which does not matter because the mode has already left the running
  // state.
  w.set(kWreckTimer, (t - 1) & 0xFF);
  return 0;
}

// Every frame: plain colour, the frame start, the mode's routine.
uint32_t St1d_attachment_holder_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjColour, kColourNormal);
  save_positions(m, work);
  call_address(m, load_u32(m, kHolderModes + 4 * w.get(kObjState)), work);
  return 0;
}

// Mode 0: shown, animation 0 at half scale; the two attachments at parts 1
// and 2 (255 for one the pool cannot give), also named to the owner.
uint32_t St1d_attachment_holder_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAngleX, 0);
  w.set(kAngleZ, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kObjAnimNumber, 0);
  w.set(kCollision, 0);
  w.set(kScaleX, uint32_t(kHolderScale));
  w.set(kScaleY, uint32_t(kHolderScale));
  w.set(kScaleZ, uint32_t(kHolderScale));
  w.set(kObjColour, kColourNormal);
  func_800322A8(m, work, 0, 0);
  for (uint32_t k = 0; k < 2; ++k) {
    // For k = 0 and 1 this is byte 13 and 14 of the holder's own work.
    const field<uint8_t> slot{uint32_t(kHolderSlot.offset + k)};
    const uint32_t a = func_80031418(m);
    if (a == 0) {
      w.set(slot, kNone);
      continue;
    }
    guest_rec x{m, a};
    w.set(slot, x.get(kObjSlotId));
    x.set(kObjClass, kClassAttachment);
    x.set(kObjSubtype, k);
    x.set(kRoutine, 0);
    x.set(stage_common::kWorkPlaceParam, 0);
    x.set(kObjFlags, 1);
    x.set(kObjHeading, uint32_t(w.get(kObjHeading)));
    // The attachments get the holder's owner as their own, so their damage and facing go straight
    // to it without passing through the holder.
    x.set(kOwnerSlot, w.get(kOwnerSlot));
    x.set(kCommand, 0);
    x.set(kSpare, 0);
    x.set(kHolderSlot, w.get(kObjSlotId));
    const uint32_t pos = work + kHolderPartPos + 8 * k;
    copy8(m, pos, a + kapu::kObjPos);
    guest_rec p{m, pos};
    x.set(kapu::kObjPos16X, uint32_t(int32_t(p.get(kapu::kSvX)) << 16));
    x.set(kapu::kObjPos16Y, uint32_t(int32_t(p.get(kapu::kSvY)) << 16));
    x.set(kapu::kObjPos16Z, uint32_t(int32_t(p.get(kapu::kSvZ)) << 16));
  }
  guest_rec s{m, work_of(m, w.get(kOwnerSlot))};
  // Copied after the loop so that the owner also learns of a failed allocation, as 255.
  s.set(kOwnerFirst, w.get(kHolderSlot));
  s.set(field<uint8_t>{kOwnerFirst.offset + 1}, w.get(field<uint8_t>{kHolderSlot.offset + 1}));
  w.set(kObjState, kModeRunning);
  return 0;
}

// Mode 1: released once the owner's hit points are below 0; animates
// unless the owner commands; carries the living attachments at its parts.
uint32_t St1d_attachment_holder_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec s{m, work_of(m, w.get(kOwnerSlot))};
  if (s.get(stage_common::kWorkHitPoints) < 0) {
    w.set(kObjState, kModeRelease);
    return 0;
  }
  if ((s.get(kOwnerFlags) & kOwnerCommanding) == 0) func_80032488(m, work);
  for (uint32_t k = 0; k < 2; ++k) {
    // Read as a signed byte, so 255 becomes -1 and an absent or wrecked attachment is skipped;
    // slot 0 is skipped by the same test.
    const int32_t slot = load_s8(m, work + kHolderSlot.offset + k);
    if (slot <= 0) continue;
    const uint32_t a = work_of(m, uint32_t(slot));
    if (port::load_s16(m, a + stage_common::kWorkHitPoints.offset) < 0) continue;
    copy8(m, work + kHolderPartPos + 8 * k, a + kapu::kObjPos);
  }
  return 0;
}

}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_attachment,
    PORT_FN(0x8010AD08, St1d_attachment_main),
    PORT_FN(0x8010ADCC, St1d_attachment_init),
    PORT_FN(0x8010AF10, St1d_attachment_act),
    PORT_FN(0x8010B5D4, St1d_attachment_pose),
    PORT_FN(0x8010B6F8, St1d_attachment_anim5_start),
    PORT_FN(0x8010B75C, St1d_attachment_anim_wait),
    PORT_FN(0x8010B77C, St1d_attachment_wreck),
    PORT_FN(0x8010CD64, St1d_attachment_holder_main),
    PORT_FN(0x8010CDE4, St1d_attachment_holder_init),
    PORT_FN(0x8010CF78, St1d_attachment_holder_act))
