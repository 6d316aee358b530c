#include "src/q5_st14/prelude.h"
#include "src/q5_st14/st14_boss.h"

#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st14 {
namespace {

using kapu::kObjPos;
using port::load_s16;
using port::load_u16;
using port::store_u16;

// The start: heading 2048 (+z), scale 512 on each axis, normal colour.
constexpr uint32_t kStartAngles = 0x08000000;  // x angle 0, heading 2048
constexpr int32_t kScale = 512;
constexpr int32_t kHomeX = -256, kHomeY = -1, kHomeZ = -5888;
constexpr int32_t kFirstLungeWait = 114;
constexpr uint32_t kHpUnit = 16;  // the record's hit points and threshold, / 16
constexpr uint32_t kHudBossMode = 2;  // func_8005D4D4
constexpr uint32_t kStateRun = 1;  // state 1, behaviour 0, sub-state 0 in one word

// The distance level's thresholds and the shadow.
constexpr uint32_t kLevels = 6;
constexpr uint32_t kShadowSize = 312, kShadowB = 512;

// Damage: the meter decays every fourth frame; the message at three
// quarters of the hit points.
constexpr uint32_t kMeterDecayMask = 3;
constexpr uint32_t kSoundGlance = 163;
constexpr uint32_t kSoundHit = 160;
constexpr uint32_t kHalfWindow = 0;
constexpr uint32_t kThreeQuarterMessage = 15;
constexpr int32_t kHurtStagger = 1, kHurtDead = -1;

// Ground: a wall pushed the move back when any of these bits is set.
constexpr uint32_t kWallBits = 0xF00;

// Hit volumes: the sixth's radius by whether the spin armed it.
constexpr uint32_t kSpinVolume = 5;
constexpr int16_t kSpinRadiusArmed = 192, kSpinRadiusIdle = 72;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kAttackKindBits = 0x04080000;
constexpr uint32_t kGlanceVolume = 128;

// The end: the music fades out, flag 80 and sound 39 once it has.
constexpr uint32_t kFadeSpeed = 16;
constexpr uint32_t kFlagBeaten = 80;
constexpr uint32_t kSoundBeaten = 39;
constexpr uint32_t kStepFade = 0, kStepRelease = 1;

constexpr uint32_t kStateEnd = 2;

int16_t s16(uint32_t v) { return int16_t(v); }

}  // namespace

uint32_t st14_boss_record(module_instance* m, uint32_t work) {
  const uint32_t table = load_u32(m, kapu::kClassRecords1444);
  return load_u32(m, table + 4 * guest_rec{m, work}.get(kapu::kObjClass));
}

// State 0: faces +z on the ground under it, model and HUD bound, hit points
// from its record, home point set, animation 0; then state 1.
uint32_t St14_boss_init(module_instance* m, const st14_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_u32(m, work + kapu::kObjAngles, kStartAngles);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kWorkColour, kColourNormal);
  store_u32(m, work + kapu::kObjVel, 0);  // forward and vertical speed
  store_u32(m, work + kapu::kObjAccelX.offset, 0);  // +76 and the acceleration +78
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
  func_8002F9C4(m, work, 0);
  func_8005D4D4(m);
  w.set(kWorkCollRecord, c.collision);
  guest_rec rec{m, st14_boss_record(m, work)};
  w.set(kSbMeter, 0);
  w.set(kSbGuardWord, 0);
  w.set(kSbGround, 0);
  w.set(kWorkAirborne, 0);
  for (uint32_t a = kSbVolumeHits; a < kSbAttacks + 4 * kSbVolumes; a += 4) store_u32(m, work + a, 0);
  w.set(kSbTimer, kFirstLungeWait);
  const uint32_t hp = rec.get(kSbRecHp16) * kHpUnit;
  w.set(kSbHp, hp);
  w.set(kSbMaxHp, hp);
  w.set(kSbCounter, 0);
  store_u16(m, work + kSbHome, uint32_t(kHomeX));
  store_u16(m, work + kSbHome + 2, uint32_t(kHomeY));
  store_u16(m, work + kSbHome + 4, uint32_t(kHomeZ));
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjStateWord, kStateRun);
  return 0;
}

// State 1, every frame: the frame start kept, damage, the distance level
// and the distance from home, the behaviour; then, unless the death has
// just ended it, animation, ground, hit volumes and shadow.
uint32_t St14_boss_run(module_instance* m, const st14_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_frame_start(m, work, {true, true});
  w.set(kWorkColour, kColourNormal);
  St14_boss_damage(m, work);
  const uint32_t d = w.get(kWorkPlayerDist);
  uint32_t level = 0;
  for (uint32_t i = 0; i < kLevels; ++i)
    if (d >= load_u32(m, c.thresholds + 4 * i)) ++level;
  w.set(kSbLevel, level);
  w.set(kSbHomeDistance, func_800302E4(m, work + kObjPos, work + kSbHome));
  call_address(m, load_u32(m, c.behaviours + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kapu::kObjState) == kStateEnd) return 0;
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, anim, 0);
  St14_boss_ground(m, work);
  St14_boss_hit_volumes(m, c, work);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
  return 0;
}

// The frame's damage: a blow on any of the five outer volumes, or on the
// main one while guarded, only glances off; a counting blow costs hit
// points and fills the meter, which decides a stagger; none left is death.
uint32_t St14_boss_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSbHurt, 0);
  const int16_t meter = w.get(kSbMeter);
  if ((port::load_u16(m, kapu::kFrameCounter) & kMeterDecayMask) == 0 && meter != 0)
    w.set(kSbMeter, meter - 1);
  for (uint32_t i = 1; i < kSbVolumes; ++i) {
    if (load_u32(m, work + kSbVolumeHits + 8 * i) & kHitDamageBits) {
      Sound_call2(m, kSoundGlance, work + kObjPos);
      return 0;
    }
  }
  const uint32_t blow = load_u32(m, work + kSbVolumeHits);
  if ((blow & kHitDamageBits) == 0) return 0;
  if (w.get(kSbGuard) != 0) {
    Sound_call2(m, kSoundGlance, work + kObjPos);
    return 0;
  }
  // Only the blow's low 16 bits count, on 16-bit values.
  const int16_t hp = s16(uint32_t(w.get(kSbHp)) - blow);
  w.set(kSbHp, hp);
  w.set(kSbMeter, s16(uint32_t(w.get(kSbMeter)) + blow));
  Sound_call2(m, kSoundHit, work + kObjPos);
  w.set(kWorkColour, kColourHitFlash);
  if (hp <= 0) {
    w.set(kSbHurt, kHurtDead);
    w.set(kSbHp, 0);
    return 0;
  }
  if (w.get(kSbMessageShown) == 0 && (w.get(kSbMaxHp) / 4) * 3 >= hp) {
    MojiTaskExec2(m, kHalfWindow, kThreeQuarterMessage);
    w.set(kSbMessageShown, 1);
  }
  const int32_t threshold = int32_t(guest_rec{m, st14_boss_record(m, work)}.get(kSbRecStagger16) * kHpUnit);
  if (w.get(kSbMeter) >= threshold) w.set(kSbHurt, kHurtStagger);
  return 0;
}

// The six hit volumes at their model parts, the sixth wider while the spin
// has armed it; only the main volume's blows count.
uint32_t St14_boss_hit_volumes(module_instance* m, const st14_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool spinning = load_u32(m, work + kSbAttacks + 4 * kSpinVolume) != 0;
  store_u16(m, c.volume_radii + 2 * kSpinVolume, uint16_t(spinning ? kSpinRadiusArmed : kSpinRadiusIdle));
  for (uint32_t i = 0; i < kSbVolumes; ++i) {
    const uint32_t pos = work + kSbVolumePos + 8 * i, hit = work + kSbVolumeHits + 8 * i;
    store_u32(m, hit, 0);
    const int32_t part = load_s8(m, c.volume_parts + i);
    const uint32_t from = work + kapu::kObjPartPos + uint32_t(8 * part);
    store_u32(m, pos, load_u32(m, from));
    store_u32(m, pos + 4, load_u32(m, from + 4));
    // A full hit list drops the volume for this frame.
    func_800341BC(m, pos, uint32_t(int32_t(load_s16(m, c.volume_radii + 2 * i))), 0, kVolumeSide,
                  w.get(kapu::kObjSlotId), hit,
                  load_u32(m, work + kSbAttacks + 4 * i) | kAttackKindBits, 0,
                  i == 0 ? 0 : kGlanceVolume);
  }
  return 0;
}

// The ground under a walking boss: a refused step is undone when it was on
// the ground at the frame's start too.
uint32_t St14_boss_ground(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSbGround, 0);
  if (func_8004B414(m, work) & kWallBits) w.set(kSbGround, kSbGroundWall);
  if (w.get(kWorkAirborne) != 0) return 0;
  const int32_t g = int32_t(func_80048E6C(m, work));
  uint32_t s = w.get(kSbGround);
  if (g == w.get(kapu::kObjPrevPosY)) {
    // QUIRK: the 16.16 height goes to the frame start's copy (+56), not to
    // +32; the frame start overwrites it next frame.
    w.set(kapu::kObjPrevPos16Y, int32_t(uint32_t(g) << 16));
    w.set(kapu::kObjPosY, g);
  } else if (w.get(kWorkPrevAirborne) == 0) {
    restore_frame_start(m, work);
    s |= kSbGroundRefused;
  }
  w.set(kSbGround, s | kSbGroundStands);
  return 0;
}

// State 2: waits for a running music fade, fades the music out, and once
// it has, sets flag 80, plays sound 39 and releases the work.
uint32_t St14_boss_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool fading = port::load_u8(m, kapu::kSoundFadeRequest) != 0;
  switch (w.get(kapu::kObjBehaviour)) {
    case kStepFade:
      if (fading) break;
      func_8001D854(m, kFadeSpeed);
      w.set(kapu::kObjBehaviour, kStepRelease);
      break;
    case kStepRelease:
      if (fading) break;
      Sce_flag_on(m, kFlagBeaten);
      Sound_call(m, kSoundBeaten, 0, 0);
      func_8003187C(m, work);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_boss,
    PORT_LIB_FN(0x8010EA18, St14_boss_init, kBoss),
    PORT_LIB_FN(0x8010EB70, St14_boss_run, kBoss),
    PORT_FN(0x8010ED0C, St14_boss_damage),
    PORT_LIB_FN(0x8010EE98, St14_boss_hit_volumes, kBoss),
    PORT_FN(0x8010EFF8, St14_boss_ground),
    PORT_FN(0x8010F9F8, St14_boss_end))
