// The large foe's entry into the arena and its moves between attacks: the
// spawner, the circling that picks the next attack, the side swipe and the
// idle behaviour.
#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_boss.h"

namespace q5_st0a {
namespace {

constexpr uint32_t kAnimEnded = 0x80;

// The spawn: the foe's class row (class 1, routine 1), its start in the
// arena (-5376, -1, 6656) as 16.16 words, and its HUD popup.
constexpr uint32_t kSpawnParam0Value = 1;
constexpr uint32_t kSpawnRoutine = 1;
constexpr uint32_t kSpawnRun = 1;
constexpr uint32_t kSpawnClass = 1;
constexpr uint32_t kSpawnLink = 1;
constexpr uint32_t kSpawnX = 0xEB000000, kSpawnY = 0xFFFF0000, kSpawnZ = 0x1A000000;
constexpr field<uint16_t> kBossNextPair{kapu::kObjParamByte1.offset};  // +13 and +14
constexpr uint32_t kPopupStyle = 80;
constexpr uint32_t kPopupColour = 0x208080;
constexpr uint32_t kPoolFull = 1;

// The circling: 121 frames at most; the point it steers at, 128 units
// along the body's wanted facing; the circle's radius; the choices.
constexpr int16_t kCircleFrames = 120;
constexpr int32_t kSteerReach = 2048;
constexpr uint32_t kSteerTurn = 32;
constexpr int32_t kCircleRadius = 20480;
constexpr uint32_t kSoundCue = 246;

// The side swipe: the side test, its two animations and sound.
constexpr uint32_t kSideOffset = 1024, kSideHalf = 1024, kPlayerAnyFacing = 2048;
constexpr uint32_t kSoundSwipe = 252;
constexpr uint32_t kSwipeKeep = 0xFE9E;
constexpr uint32_t kPartVolumes = kBfPart3 | kBfPart8;

constexpr uint32_t kIdleAnim = 10;

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

}  // namespace

// QUIRK: a full pool makes no foe and returns 1, which the fight opening
// does not look at (the fight then has no foe).
uint32_t Foe_boss_spawn(module_instance* m) {
  fn_frame f(m);
  const uint32_t work = func_80031498(m);
  if (work == 0) return kPoolFull;
  guest_rec w{m, work};
  w.set(kapu::kObjParamByte0, kSpawnParam0Value);
  w.set(kapu::kObjRoutine, kSpawnRoutine);
  w.set(kapu::kObjFlags, kSpawnRun);
  w.set(kapu::kObjPos16X, int32_t(kSpawnX));
  w.set(kapu::kObjPos16Y, int32_t(kSpawnY));
  w.set(kapu::kObjPos16Z, int32_t(kSpawnZ));
  w.set(kapu::kObjClassSubtype, kSpawnClass);
  w.set(kBossLink, kSpawnLink);
  w.set(kBossNextPair, 0);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  w.set(kBossHp, 0);
  w.set(kBossFullHp, 0);
  func_8005D620(m, work, 0, 0, kPopupStyle, kPopupColour);
  return 0;
}

// Rides the circle about the arena's centre, the body turning toward its
// wanted facing, and picks the next attack from where the player stands.
uint32_t Foe_boss_circle(module_instance* m, const foe_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kBossSubState) == 0) {
    w.set(kapu::kObjAnimNumber, 1);
    w.set(kBossSubState, 1);
    if ((w.get(kBossFlags) & kBfOutsideCone) != 0) {
      w.set(kBossCircleSpeed, uint32_t(-w.get(kBossCircleSpeed)));
      w.set(kBossFacingOffset, uint32_t(-w.get(kBossFacingOffset)));
    }
    w.set(kBossTimer, uint32_t(kCircleFrames));
  }
  if (w.get(kBossSubState) == 1) {
    copy_bytes(m, work + kapu::kObjPos, work + kBossWorkPoint, kBossCircleRecordBytes);
    uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
    func_8002FFC4(m, work + kBossWorkPoint, work + kBossWorkPoint16,
                  (heading + uint32_t(w.get(kBossTurn))) & 0xFFF, uint32_t(kSteerReach), 0, 0);
    const uint32_t e = func_80031BEC(m, work + kapu::kObjPos, work + kBossWorkPoint, heading, kSteerTurn);
    heading = (heading + e) & 0xFFF;
    w.set(kapu::kObjHeading, heading);
    w.set(kBossTurn, (uint32_t(w.get(kBossTurn)) - e) & 0xFFF);
    copy_bytes(m, c.circle, work + kBossWorkPoint, kBossCircleRecordBytes);
    const uint32_t along = func_80031198(m, c.circle, work + kapu::kObjPos) +
                           uint32_t(w.get(kBossCircleSpeed));
    func_8002FFC4(m, work + kBossWorkPoint, work + kBossWorkPoint16, along & 0xFFF,
                  uint32_t(kCircleRadius), 0, 0);
    copy_bytes(m, work + kBossWorkPoint, work + kapu::kObjPos, kBossCircleRecordBytes);
    w.set(kBossNotes, w.get(kBossNotes) | kNoteEngine);
    w.set(kBossTurn, (uint32_t(w.get(kBossFacingOffset)) + along - heading) & 0xFFF);

    const int16_t t = int16_t(w.get(kBossTimer) - 1);
    w.set(kBossTimer, uint32_t(t));
    uint32_t choice = 0;
    if (t < 0)
      choice = Foe_boss_pick_launch(m, work);
    else if (!boss_targeted(m, work) && w.get(kBossCooldown) == 0)
      choice = boss_attack_choice(m, work);
    if (choice != 0) {
      w.set(kBossNext, choice);
      w.set(kBossFlags, w.get(kBossFlags) | kBfRequest);
      w.set(kBossAim, (uint32_t(w.get(kBossTurn)) + heading) & 0xFFF);
    }
  }
  if (w.get(kapu::kObjAnimEvent) != 0) Sound_call2(m, kSoundCue, work + kapu::kObjPos);
  return 0;
}

// A swipe with the holding part on the player's side: part 3 with the
// player on the left of the heading (animation 6), else part 8 (7).
uint32_t Foe_boss_side_swipe(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kBossSubState) == 0) {
    w.set(kBossSubState, 1);
    const bool side = func_80031DCC(m, work + kapu::kObjPos16,
                                    (uint32_t(w.get(kapu::kObjHeading)) + kSideOffset) & 0xFFF,
                                    kSideHalf, kapu::kPl0Pos16, port::load_u16(m, kapu::kPl0Facing),
                                    kPlayerAnyFacing) == 1;
    w.set(kapu::kObjAnimNumber, side ? 6 : 7);
    w.set(kBossFlags, (w.get(kBossFlags) & ~kPartVolumes) | (side ? kBfPart3 : kBfPart8));
    Sound_call2(m, kSoundSwipe, work + kapu::kObjPos);
    return 0;
  }
  if (w.get(kBossSubState) == 1 && (w.get(kapu::kObjAnimControl) & kAnimEnded) != 0)
    w.set(kBossFlags, (w.get(kBossFlags) & kSwipeKeep) | kBfRequest);
  return 0;
}

// The boss idles in animation 10; it never chooses a new behaviour itself.
uint32_t Foe_boss_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kapu::kObjAnimNumber, kIdleAnim);
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_boss_fight,
    PORT_LIB_FN(0x8010DD20, Foe_boss_circle, kBoss),
    PORT_FN(0x8010E164, Foe_boss_side_swipe),
    PORT_FN(0x8010E584, Foe_boss_idle),
    PORT_FN(0x8010EB40, Foe_boss_spawn))
