#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_nest.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0e/st0e_burst.h"
#include "src/q5_st0e/st0e_swooper.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

// Stage data: eight release delays (i16) and eight scatter offsets (i8).
constexpr uint32_t kDelays = 0x80110514;
constexpr uint32_t kScatter = 0x80110524;
constexpr uint32_t kCreatureClass = 62;
constexpr uint32_t kMaxLiving = 8;
constexpr uint32_t kNearSquared = 2249999;  // within 1500 units

enum mode : uint32_t { kRun = 1, kRelease = 2 };

constexpr field<int16_t> kDamageSum{110};
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kVolumePoint = 224;
constexpr field<int16_t> kVolumeY{226};
constexpr uint32_t kHitWord = 232;
constexpr field<uint32_t> kHit{kHitWord};
constexpr field<int16_t> kTimer{240};

constexpr uint32_t kColourHit = 0xFFFFFF;
constexpr uint32_t kSoundRelease = 343;
constexpr int32_t kVolumeRise = 128;
constexpr uint32_t kVolumeSize = 128, kVolumeFlags = 0x8000, kVolumeOwner = 0x4080000;
constexpr uint32_t kShadowSize = 128, kShadowScale = 512;
constexpr int32_t kScale = 512;
constexpr uint32_t kSparkKinds[] = {7, 8, 9};
constexpr uint32_t kEffectFlags = 5, kEffectClass = 128;

// Ruin_nest_run's frame: the scale vector. Ruin_nest_sparks's: the point.
constexpr uint32_t kScaleVec = 0;
constexpr uint32_t kRunFrameBytes = 16;
constexpr uint32_t kSparkPoint = 0;
constexpr uint32_t kSparkFrameBytes = 8;

uint16_t live_count(module_instance* m) { return port::load_u16(m, kRuinNestLiveCount); }
void count_one(module_instance* m) { port::store_u16(m, kRuinNestLiveCount, live_count(m) + 1); }

uint32_t threshold(module_instance* m, uint32_t work) {
  const uint32_t rec = load_u32(m, load_u32(m, kapu::kClassRecords268) +
                                       4 * port::load_u8(m, work + kapu::kObjClass.offset));
  return port::load_u8(m, rec + 8) * 16;
}

}  // namespace

// Mode 0: cleared, drawn with its model; mode 1 from the next frame.
uint32_t Ruin_nest_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kWorkVelXY, 0);
  w.set(kWorkAccelXY, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | 0x06);
  func_8002F9C4(m, work, 0);
  w.set(kTimer, 0);
  store_u32(m, work + kHitWord, 0);
  store_u32(m, work + kHitWord + 4, 0);
  w.set(kWorkAirborne, 0);
  w.set(kDamageSum, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjStateWord, kRun);
  return 0;
}

// Mode 1: hits (a burst ends the frame), the timed release, the hit
// volume 128 above its base, the matrix and the shadow.
uint32_t Ruin_nest_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kRunFrameBytes);
  guest_rec w{m, work};
  w.set(kWork268Colour, kColour268Normal);
  save_previous_position(m, work);
  Ruin_nest_damage(m, work);
  if (w.get(kObjState) == kRelease) return 0;
  Ruin_nest_spawn_timer(m, work);
  copy8(m, work + kapu::kObjPos, work + kVolumePoint);
  w.set(kHit, 0);
  w.set(kVolumeY, uint32_t(w.get(kapu::kObjPosY) - kVolumeRise));
  func_800341BC(m, work + kVolumePoint, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                work + kHitWord, kVolumeOwner, 0, 0);
  copy8(m, work + kapu::kObjPos, work + kObjDrawPos);
  RotMatrix(m, work + kapu::kObjAngles, work + kMatrix);
  const uint32_t v = f.local(kScaleVec);
  store_u32(m, v, kScale);
  store_u32(m, v + 4, kScale);
  store_u32(m, v + 8, kScale);
  ScaleMatrix(m, work + kMatrix, v);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// Hits add their low 16 bits to the sum (sound 160, white); at the class
// threshold the nest bursts: effect, creatures until eight are counted,
// twelve sparks, sound 343, release.
// QUIRK: the sum is 16-bit and compared signed; a release that found no
// free work still counts (only a creature's release lowers the count).
uint32_t Ruin_nest_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = w.get(kHit);
  if ((d & kHitDamageBits) == 0) return 0;
  const int16_t sum = int16_t(uint16_t(w.get(kDamageSum)) + uint16_t(d));
  w.set(kDamageSum, uint16_t(sum));
  Sound_call2(m, kSoundBlowCounts, work + kapu::kObjPos);
  w.set(kWork268Colour, kColourHit);
  if (sum < int32_t(threshold(m, work))) return 0;
  if (const uint32_t fx = func_80031618(m)) {
    guest_rec e{m, fx};
    e.set(kapu::kObjClassSubtype, kEffectClass);
    e.set(kapu::kObjFlags, kEffectFlags);
    copy8(m, work + kapu::kObjPos, fx + kapu::kSmallPos2);
  }
  func_80047148(m, work, work + kapu::kObjPos);
  while (live_count(m) < kMaxLiving) {
    Ruin_nest_spawn(m, work);
    count_one(m);
  }
  Ruin_nest_sparks(m, work);
  Ruin_nest_sparks(m, work);
  Sound_call2(m, kSoundRelease, work + kapu::kObjPos);
  w.set(kObjSubState, 0);
  w.set(kObjStateBehaviour, kRelease);
  return 0;
}

// While the player is near and fewer than eight are counted: counts the
// timer down, and at 0 releases a creature after a random delay's wait.
uint32_t Ruin_nest_spawn_timer(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWorkPlayerDist) > kNearSquared) return 0;
  if (live_count(m) > kMaxLiving - 1) return 0;
  if (const int32_t t = w.get(kTimer)) {
    w.set(kTimer, uint32_t(t - 1));
    return 0;
  }
  w.set(kTimer, port::load_u16(m, kDelays + 2 * (rand(m) & 7)));
  Sound_call2(m, kSoundRelease, work + kapu::kObjPos);
  Ruin_nest_spawn(m, work);
  Ruin_nest_sparks(m, work);
  count_one(m);
  return 0;
}

// One creature at the nest's place, when a 960-byte work is free.
uint32_t Ruin_nest_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t c = func_80031418(m);
  if (c == 0) return 0;
  guest_rec n{m, c};
  n.set(kapu::kObjStateWord, 0);
  n.set(kapu::kObjClassSubtype, kCreatureClass);
  n.set(kapu::kObjFlags, 1);
  copy8(m, work + kapu::kObjPos, c + kapu::kObjPos);
  copy8(m, work + kapu::kObjPos16, c + kapu::kObjPos16);
  copy8(m, work + kapu::kObjPos16 + 8, c + kapu::kObjPos16 + 8);
  n.set(kapu::kObjAngleZ, 0);
  store_u32(m, c + kapu::kObjAngles, 0);
  return 0;
}

// Six sprite bursts, kinds 7, 8 and 9 twice each, scattered about the nest.
uint32_t Ruin_nest_sparks(module_instance* m, uint32_t work) {
  fn_frame f(m, kSparkFrameBytes);
  const uint32_t p = f.local(kSparkPoint);
  for (uint32_t kind : kSparkKinds) {
    for (int i = 0; i < 2; ++i) {
      copy8(m, work + kapu::kObjPos, p);
      for (uint32_t axis = 0; axis < 3; ++axis) {
        const int32_t off = load_s8(m, kScatter + (rand(m) & 7));
        port::store_u16(m, p + 2 * axis, uint32_t(port::load_s16(m, p + 2 * axis) + off));
      }
      Burst_sprites_spawn(m, 0, kind, 1, p);
    }
  }
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_nest,
    PORT_FN(0x80108610, Ruin_nest_init),
    PORT_FN(0x80108694, Ruin_nest_run),
    PORT_FN(0x80108820, Ruin_nest_damage),
    PORT_FN(0x80108980, Ruin_nest_spawn_timer),
    PORT_FN(0x80108A44, Ruin_nest_spawn),
    PORT_FN(0x80108AE4, Ruin_nest_sparks))
