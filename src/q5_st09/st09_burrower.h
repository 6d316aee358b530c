// Stage 09's burrower: an enemy flattened under the floor that rises when
// the player comes near or its group is alarmed, walks, chases, leaps down
// ledges, rushes at a close player blinking and bursts, or sinks again.
// This header names its fields and the routines of its frame, modes,
// damage and choice; its ten behaviours are in burrower_states.cpp.
#pragma once

#include "src/q5_st09/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st09 {

// A copy's tables (overlay data): modes (+8), behaviours (+9), the
// animation table kept in +120, the four choice weights, the 2-byte group
// records {stamp, alarm counter} by the signed group byte +13, and the
// sink's and the rise's four table frames (signed y steps, i16 y scales).
struct burrower_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t anims;
  uint32_t weights;
  uint32_t groups;
  uint32_t sink_steps, sink_scales;
  uint32_t rise_steps, rise_scales;
};

constexpr field<int8_t> kBurGroup{13};
constexpr field<int16_t> kBurTurn{102};
constexpr field<uint8_t> kBurModelAttr{264};
constexpr field<uint16_t> kBurFlags{840};
constexpr field<uint16_t> kBurRandom{842};
constexpr field<int16_t> kBurTimer{844};
constexpr field<int16_t> kBurBlink{846};
constexpr field<int16_t> kBurPower{848};
constexpr field<int16_t> kBurMeter{850};
constexpr uint32_t kBurAttackPoint = 852;
constexpr field<uint32_t> kBurHitWord{860};
constexpr field<uint8_t> kBurHitTop{863};  // bit 1: contact with the player
constexpr uint32_t kBurHitPoint = 868;
constexpr field<uint8_t> kBurHitPointFlag{874};
constexpr uint32_t kBurSight = 876;
constexpr uint32_t kBurScale = 892;  // VECTOR, 4096 = 1.0
constexpr field<int32_t> kBurScaleY{896};
constexpr field<int16_t> kBurDrawOffset{908};

// +840 bits.
constexpr uint32_t kBurDone = 0x001;
constexpr uint32_t kBurDamageOn = 0x002;
constexpr uint32_t kBurVolumeOn = 0x004;
constexpr uint32_t kBurExposed = 0x008;
constexpr uint32_t kBurSeen = 0x010;
constexpr uint32_t kBurScaled = 0x020;
constexpr uint32_t kBurRushArmed = 0x040;
constexpr uint32_t kBurAlarmArmed = 0x080;
constexpr uint32_t kBurSightOn = 0x100;
constexpr uint32_t kBurBlinking = 0x200;
constexpr uint32_t kBurNoDamage = 0x400;

// The behaviours.
enum : uint32_t {
  kBurSink = 0,
  kBurRise = 1,
  kBurWalk = 2,
  kBurFlinch = 3,
  kBurKnockback = 4,
  kBurRush = 5,
  kBurLeap = 6,
  kBurChase = 7,
  kBurPop = 8,
  kBurFace = 9,
};

// The group record's alarm counter (byte 1) of the burrower's group.
uint32_t burrower_group(const burrower_tables& c, guest_rec w);
constexpr field<uint8_t> kGroupStamp{0};
constexpr field<uint8_t> kGroupAlarm{1};
constexpr uint32_t kGroupAlarmFrames = 150;

uint32_t St09_burrower_main(module_instance* m, const burrower_tables& c, uint32_t work);
uint32_t St09_burrower_init(module_instance* m, const burrower_tables& c, uint32_t work);
uint32_t St09_burrower_act(module_instance* m, const burrower_tables& c, uint32_t work);
uint32_t St09_burrower_choose(module_instance* m, const burrower_tables& c, uint32_t work);
uint32_t St09_burrower_damage(module_instance* m, uint32_t work);

uint32_t St09_burrower_sink(module_instance* m, const burrower_tables& c, uint32_t work);
uint32_t St09_burrower_rise(module_instance* m, const burrower_tables& c, uint32_t work);
uint32_t St09_burrower_walk(module_instance* m, uint32_t work);
uint32_t St09_burrower_flinch(module_instance* m, uint32_t work);
uint32_t St09_burrower_knockback(module_instance* m, uint32_t work);
uint32_t St09_burrower_rush(module_instance* m, uint32_t work);
uint32_t St09_burrower_leap(module_instance* m, uint32_t work);
uint32_t St09_burrower_chase(module_instance* m, uint32_t work);
uint32_t St09_burrower_pop(module_instance* m, uint32_t work);
uint32_t St09_burrower_face(module_instance* m, uint32_t work);

}  // namespace q5_st09

namespace q5_st09 {

// Modes (+8), behaviours (+9), the animation table, the choice weights, the
// group records, and the sink's and rise's table frames (steps, scales).
inline constexpr q5_st09::burrower_tables kBurrower{
    0x8011DEB0, 0x8011DEBC, 0x8011DEE4, 0x8011DF08, 0x8011E948,
    0x8011DEF8, 0x8011DEF0, 0x8011DF04, 0x8011DEFC};

}  // namespace q5_st09
