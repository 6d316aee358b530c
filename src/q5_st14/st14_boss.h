// The ruin of stage 14's boss: a large walker in a 1444-byte work that
// walks at the player with camera-shaking steps, lunges, spins, staggers
// after enough damage, leaps back to its home point when it strays, and
// dies with an effect burst; once gone the music fades, its scenario flag
// is set and the work released. Only its main volume costs hit points; the
// other five glance blows off.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st14/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st14 {

// The boss's overlay tables: states by +8, its collision record, behaviours
// by +9, the six squared-distance thresholds of the distance level, the
// model part (s8) and radius (i16) of each hit volume, the leap's steps by
// +10, and the landing shakes' reaches and intervals (i16 each).
struct st14_boss_tables {
  uint32_t states;
  uint32_t collision;
  uint32_t behaviours;
  uint32_t thresholds;
  uint32_t volume_parts;
  uint32_t volume_radii;
  uint32_t leap_steps;
  uint32_t shake_reaches;
  uint32_t shake_intervals;
};

// ---- the boss's work ----------------------------------------------------------

constexpr field<int16_t> kSbHp = stage_common::kWorkHitPoints;
constexpr field<int16_t> kSbMaxHp = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kSbMeter{178};  // damage since the last stagger
constexpr field<uint32_t> kSbGround{1248};
constexpr uint32_t kSbGroundWall = 1, kSbGroundStands = 2, kSbGroundRefused = 4;
constexpr uint32_t kSbHome = 1252;  // x, y, z i16
constexpr uint32_t kSbVolumePos = 1260;  // + 8 i
constexpr uint32_t kSbVolumeHits = 1308;  // + 8 i: received hit word, result word
constexpr uint32_t kSbAttacks = 1356;  // + 4 i
constexpr uint32_t kSbVolumes = 6;
constexpr field<uint32_t> kSbHomeDistance{1380};
constexpr field<int16_t> kSbTimer{1384};  // to the next lunge; between landing shakes
constexpr field<int16_t> kSbCounter{1386};  // spin wait; landing shakes left
constexpr field<uint32_t> kSbTimerCounter{1384};  // both in one store
constexpr field<int16_t> kSbLevel{1388};
constexpr field<int16_t> kSbHurt{1390};  // 1 stagger, -1 dead
constexpr field<int16_t> kSbGuard{1392};
constexpr field<uint32_t> kSbGuardWord{1392};  // guard and message flag
constexpr field<int16_t> kSbMessageShown{1394};
constexpr field<uint32_t> kSbLandingFx{1396};

// The class record's bytes.
constexpr field<uint8_t> kSbRecHp16{8};
constexpr field<uint8_t> kSbRecStagger16{9};
constexpr field<uint8_t> kSbRecLungeDamage{10};
constexpr field<uint8_t> kSbRecSpinDamage{11};

uint32_t St14_boss_init(module_instance* m, const st14_boss_tables& c, uint32_t work);
uint32_t St14_boss_run(module_instance* m, const st14_boss_tables& c, uint32_t work);
uint32_t St14_boss_damage(module_instance* m, uint32_t work);
uint32_t St14_boss_hit_volumes(module_instance* m, const st14_boss_tables& c, uint32_t work);
uint32_t St14_boss_ground(module_instance* m, uint32_t work);
uint32_t St14_boss_end(module_instance* m, uint32_t work);

uint32_t St14_boss_walk_first(module_instance* m, uint32_t work);
uint32_t St14_boss_walk(module_instance* m, uint32_t work);
uint32_t St14_boss_lunge(module_instance* m, uint32_t work);
uint32_t St14_boss_spin(module_instance* m, uint32_t work);
uint32_t St14_boss_stagger(module_instance* m, uint32_t work);
uint32_t St14_boss_die(module_instance* m, uint32_t work);
uint32_t St14_boss_leap_crouch(module_instance* m, uint32_t work);
uint32_t St14_boss_leap_rise(module_instance* m, uint32_t work);
uint32_t St14_boss_leap_fall(module_instance* m, uint32_t work);
uint32_t St14_boss_leap_land(module_instance* m, const st14_boss_tables& c, uint32_t work);
uint32_t St14_boss_walk_start(module_instance* m, uint32_t work);
uint32_t St14_boss_lunge_start(module_instance* m, uint32_t work);
uint32_t St14_boss_spin_start(module_instance* m, uint32_t work);
uint32_t St14_boss_leap_start(module_instance* m, uint32_t work);
uint32_t St14_boss_hurt_check(module_instance* m, uint32_t work);
uint32_t St14_boss_face_home(module_instance* m, uint32_t work);

// The boss's class record (the 1444-byte table by its class byte).
uint32_t st14_boss_record(module_instance* m, uint32_t work);

}  // namespace q5_st14

namespace q5_st14 {

// States, collision record, behaviours, distance thresholds, volume parts
// and radii, leap steps, landing shake reaches and intervals.
inline constexpr q5_st14::st14_boss_tables kBoss{
    0x80115DB0, 0x80115DBC, 0x80115DC8, 0x80115DE4, 0x80115DFC,
    0x80115E04, 0x80115E10, 0x80115E20, 0x80115E28};

}  // namespace q5_st14
