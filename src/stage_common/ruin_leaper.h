// Ruin_leaper: the ruin enemy that idles, walks and leaps, and can lie
// hidden until a scenario flag lets it leap out. It has the ruin enemies'
// frame with its own block of state words (ruin_enemy.h); its other
// behaviours are its stages' own code.
#pragma once

#include "src/stage_common/ruin_enemy.h"

namespace stage_common {

// A copy's tables: the mode and behaviour routine tables, the body's
// collision record and the four choice weights.
struct ruin_leaper_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t body;
  uint32_t weights;
};

// The leaper's fields past the header.
constexpr field<int16_t> kLeapForward = kapu::kObjVelX;   // sixteenths a frame
constexpr field<int16_t> kLeapVertical = kapu::kObjVelY;  // sixteenths a frame, negative up
constexpr field<int16_t> kLeapGravity = kapu::kObjAccelY;
constexpr field<int16_t> kLeapFlags{840};
constexpr field<uint16_t> kLeapRandom{842};
constexpr field<int16_t> kLeapTimer{844};
constexpr field<uint32_t> kLeapTimerLandings{844};  // timer and landing count
constexpr field<int16_t> kLeapLandings{846};
constexpr field<uint16_t> kLeapPower{848};
constexpr field<int16_t> kLeapAccumulator{850};
constexpr uint32_t kLeapVolumePos = 852;
constexpr uint32_t kLeapHitRecord = 860;
constexpr field<uint32_t> kLeapHitWord = kapu::kHitRecReceived.within(kLeapHitRecord);
constexpr uint32_t kLeapHitPoint = kLeapHitRecord + 8;
constexpr field<int16_t> kLeapHitPointKind = kapu::kHitRecDetailIsPoint.within(kLeapHitRecord);
constexpr uint32_t kLeapTargetRecord = 876;
constexpr field<uint16_t> kLeapFlagNumber{892};
constexpr field<int16_t> kLeapDeathDelay{894};

// The leaper's state flags beyond the shared ones.
constexpr uint32_t kLeapChecking = 0x20;     // the target check runs
constexpr uint32_t kLeapHiddenStart = 0x40;  // the first leap takes a random arc
constexpr uint32_t kLeapDying = 0x80;

// Behaviours (the behaviour table holds the idle and the leap here, the
// others are the stages' own routines): idle, wander, chase, wary, the leap
// (knock-backs, hops off ledges and the hidden start) and the leap attack.
constexpr uint32_t kLeapIdle = 0;
constexpr uint32_t kLeapWander = 1;
constexpr uint32_t kLeapChase = 2;
constexpr uint32_t kLeapWary = 3;
constexpr uint32_t kLeapAirborne = 4;
constexpr uint32_t kLeapAttack = 5;
constexpr uint32_t kLeapHiddenStep = 255;  // the leap's step while hidden

constexpr ruin_enemy_layout kLeaperLayout{kLeapFlags, kLeapRandom, kLeapPower, kLeapAccumulator,
                                          kLeapVolumePos, kLeapHitRecord, kLeapTargetRecord, 48};

uint32_t Ruin_leaper_main(module_instance* m, const ruin_leaper_tables& c, uint32_t work);
uint32_t Ruin_leaper_init(module_instance* m, const ruin_leaper_tables& c, uint32_t work);
uint32_t Ruin_leaper_act(module_instance* m, const ruin_leaper_tables& c, uint32_t work);
uint32_t Ruin_leaper_damage(module_instance* m, uint32_t work);
uint32_t Ruin_leaper_choose(module_instance* m, const ruin_leaper_tables& c, uint32_t work);
uint32_t Ruin_leaper_idle(module_instance* m, uint32_t work);
uint32_t Ruin_leaper_leap(module_instance* m, uint32_t work);

}  // namespace stage_common
