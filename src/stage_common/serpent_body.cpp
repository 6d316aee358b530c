#include "src/stage_common/serpent_body.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_anim.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/serpent_fields.h"

namespace stage_common {
namespace {

using kapu::kObjPos;
using kapu::kObjPos16;

// The head point the glows are placed from (part 2), and the y the pose
// array gives the head joint's yaw.
constexpr uint32_t kSerpentHeadPoint = kapu::kObjPartPos + 16;
constexpr uint32_t kHeadYawPose = kapu::kPoseBuffer + 3 * kapu::kPoseEntrySize + 2;
constexpr uint32_t kPosBytes = 8;
constexpr uint32_t kZBlock = kObjPos16 + kPosBytes;  // the 16.16 z and the word after it
constexpr uint32_t kGlowPasses = 2;
constexpr int32_t kGlowRise = -512;  // 32 units up
constexpr uint32_t kGlowPos = 28;    // the glow work's i16 x, y, z

constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kShadowB = 512;

// The bite: a volume at the body point raised by 30, on the glow's side,
// with the attack value in its low bits.
constexpr uint32_t kBiteVolume = 820;
constexpr int32_t kBiteRaise = 30;
constexpr uint32_t kBiteSize = 80;
constexpr uint32_t kBiteSide = 0x8000;
constexpr uint32_t kBiteWord = 0x04880000;

// Set-up.
constexpr uint32_t kStartFlags = 38;  // hit handled, bite armed, stagger armed
constexpr int32_t kModelScale = 512;
constexpr uint32_t kReceiverHeight = uint32_t(-96);
constexpr int32_t kDyingFrames = 4;
constexpr field<uint8_t> kOwnerGlowSlotA{13};
constexpr field<uint8_t> kOwnerGlowSlotB{14};
constexpr field<uint32_t> kSerpentScratchAll{100};
constexpr field<uint32_t> kSerpentTimers{860};  // +860 and +862 in one store
constexpr uint32_t kHitPointUnit = 16;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  port::store_u32(m, to, load_u32(m, from));
  port::store_u32(m, to + 4, load_u32(m, from + 4));
}

// One glow placed: the work moved to its head point, turned by the head's
// yaw, then up and to the pass's side; the glow takes that point and the
// work gets its position and heading back.
void place_glow(module_instance* m, const serpent_body_tables& c, uint32_t work, uint32_t pass) {
  guest_rec w{m, work};
  copy8(m, work + kObjPos, c.scratch);
  copy8(m, work + kObjPos16, c.scratch + kPosBytes);
  copy8(m, work + kZBlock, c.scratch + 2 * kPosBytes);
  w.set(kSerpentScratch, uint32_t(w.get(kapu::kObjHeading)));

  copy8(m, work + kSerpentHeadPoint, work + kObjPos);
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  w.set(kapu::kObjHeading,
        uint32_t(w.get(kapu::kObjHeading) + w.get(kSerpentHeadYaw)) & port::kAngleMask);
  func_8002FEA4(m, work, 0, uint32_t(kGlowRise),
                uint32_t(port::load_s16(m, c.glow_sides + 2 * pass)));

  // QUIRK: the glow works are not checked; the base made both.
  guest_rec glow{m, load_u32(m, work + kSerpentGlowA.offset + 4 * pass)};
  glow.set(kapu::kSvX.within(kGlowPos), uint32_t(w.get(kapu::kObjPosX)));
  glow.set(kapu::kSvY.within(kGlowPos), uint32_t(w.get(kapu::kObjPosY)));
  glow.set(kapu::kSvZ.within(kGlowPos), uint32_t(w.get(kapu::kObjPosZ)));

  copy8(m, c.scratch, work + kObjPos);
  copy8(m, c.scratch + kPosBytes, work + kObjPos16);
  copy8(m, c.scratch + 2 * kPosBytes, work + kZBlock);
  w.set(kapu::kObjHeading, uint32_t(w.get(kSerpentScratch)));
}

}  // namespace

// The serpent's frame: its mode routine, the animation it asked for, its
// pose with the head's yaw, its shadow, the two glows at its head and its
// bite; the hit word is cleared for the next frame.
uint32_t Serpent_main(module_instance* m, const serpent_body_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_frame_start(m, work);
  w.set(kWorkColour, kColourNormal);
  w.set(kSerpentRandom, rand(m));
  // QUIRK: the mode byte indexes the table unchecked.
  call_address(m, load_u32(m, c.modes + 4 * w.get(kObjState)), work);

  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev))
    func_80032538(m, work);
  else
    func_80032304(m, work, anim, 0);
  port::store_u16(m, kHeadYawPose, uint32_t(w.get(kSerpentHeadYaw)));
  func_8003346C(m, work);

  const bool shown = (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) != 0;
  if (shown) func_8002C8CC(m, work, kShadowSize, kShadowB, 0);

  // The pass counter is the serpent's scratch word, as the console keeps it.
  for (w.set(kSerpentScratchWord, 0); w.get(kSerpentScratchWord) < kGlowPasses;
       w.set(kSerpentScratchWord, w.get(kSerpentScratchWord) + 1))
    place_glow(m, c, work, w.get(kSerpentScratchWord));

  if (shown && (w.get(kSerpentFlags) & kSerpentBiteArmed) != 0) {
    copy8(m, work + kapu::kObjPartPos, work + kBiteVolume);
    guest_rec v{m, work + kBiteVolume};
    v.set(kapu::kSvY, uint32_t(v.get(kapu::kSvY) + kBiteRaise));
    func_800341BC(m, work + kBiteVolume, kBiteSize, 0, kBiteSide, w.get(kapu::kObjSlotId),
                  work + kSerpentHitWord.offset, kBiteWord | w.get(kSerpentBite), kVolumeSource,
                  0);
  }
  w.set(kSerpentHitWord, 0);
  return 0;
}

// Mode 0: the serpent set up once: shown, its model bound, flags 38, scale
// 512, its hit receiver of the class's kind, its owner and the owner's two
// glows linked, mode 1 in behaviour 0, hit points 16 times the class's, and
// animation 0. QUIRK: the slot ids are trusted as the owner left them.
uint32_t Serpent_init(module_instance* m, const serpent_body_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSerpentScratchAll, 0);
  w.set(kapu::kObjAngleX, 0);
  store_u32(m, work + kSerpentMoveH.offset, 0);
  store_u32(m, work + kSerpentMoveH.offset + 4, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);

  store_u32(m, work + kSerpentHitWord.offset, 0);
  store_u32(m, work + kSerpentHitWord.offset + 4, 0);
  store_u32(m, work + kSerpentTimer.offset, 0);
  store_u32(m, work + kSerpentTimer.offset + 4, 0);
  w.set(kSerpentFlags, kStartFlags);
  w.set(kapu::kObjScaleX, uint32_t(kModelScale));
  w.set(kapu::kObjScaleY, uint32_t(kModelScale));
  w.set(kapu::kObjScaleZ, uint32_t(kModelScale));
  w.set(kWorkColour, 0);

  guest_rec row{m, ruin_class_row(m, work, 0)};
  func_80036478(m, work + kSerpentReceiver, uint32_t(row.get(kRowTargetKind)), kReceiverHeight);
  w.set(kSerpentHeadYaw, 0);
  w.set(kSerpentTimers, 0);
  w.set(kSerpentDying, uint32_t(kDyingFrames));

  const uint32_t owner = func_80036294(m, w.get(kSerpentBaseSlot));
  w.set(kSerpentOwner, owner);
  guest_rec o{m, owner};
  w.set(kSerpentGlowA, func_80036294(m, o.get(kOwnerGlowSlotA)));
  w.set(kSerpentGlowB, func_80036294(m, o.get(kOwnerGlowSlotB)));

  w.set(kWorkCollRecord, c.collision);
  w.set(kapu::kObjExamineBox, 0);
  store_u32(m, work + kObjState.offset, 1);  // mode 1, behaviour 0, sub-state 0

  const uint32_t hp = row.get(kRowHitPoints) * kHitPointUnit;
  w.set(kWorkHitPoints, hp);
  w.set(kWorkStartHitPoints, hp);
  w.set(kRuinPrevHitPoints, hp);
  func_800322A8(m, work, 0, 0);
  w.set(kWorkColour, kColourNormal);
  return 0;
}

}  // namespace stage_common
