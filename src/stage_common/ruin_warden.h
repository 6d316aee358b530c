// The ruin warden: a large walking enemy of the ruins stages in a 1444-byte
// work. It sleeps until it is hurt or the player enters its check area,
// then walks after the player, lunges at it or hops back and sends a
// stream of puffs (warden_stream.h). Damage adding up to its class's
// threshold, or the loss of all its hit points, throws it back and knocks
// it down; it gets up again or, with nothing left, dies in a burst when it
// lands.
//
// Its tables in the overlay's data: the mode table (0 Ruin_warden_init,
// 1 Ruin_warden_main, 2 the 1444-byte release), the behaviour table by +9
// (0 wake selector, 1 walk selector, 2 Ruin_warden_slow, 3 empty,
// 4 Ruin_warden_shoot, 5 lunge selector, 6 the knock-down step dispatcher)
// and the knock-down steps by +10 (Ruin_warden_fall, _getup, _getup_end).
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's data: the behaviour table its main routine runs and the
// collision record its set-up names.
struct ruin_warden_tables {
  uint32_t behaviours;
  uint32_t collision;
};

// The warden's fields past the header.
constexpr field<uint8_t> kWardenSighted{12};   // placement: test the sight record each frame
constexpr field<uint8_t> kWardenVulnerable{13};  // placement: takes damage, has a body volume
constexpr field<int16_t> kWardenAccumulator{178};
constexpr uint32_t kWardenSight = 1248;
constexpr field<int32_t> kWardenInArea{1264};
constexpr field<uint32_t> kWardenGround{1268};
constexpr uint32_t kWardenBodyPoint = 1272;
constexpr uint32_t kWardenReceiver = 1280;
constexpr field<uint32_t> kWardenHitWord{1280};
constexpr field<uint8_t> kWardenHitSourceFlag{1294};
constexpr field<uint32_t> kWardenAttackWord{1296};
constexpr field<int16_t> kWardenWalkTimer{1300};
constexpr field<int16_t> kWardenCooldown{1302};
constexpr field<uint16_t> kWardenOnScreen{1304};
constexpr field<int16_t> kWardenSpin{1306};

// Ground status bits (+1268).
constexpr uint32_t kWardenWall = 0x1;
constexpr uint32_t kWardenStepMade = 0x2;
constexpr uint32_t kWardenStepRefused = 0x4;

// Behaviours.
constexpr uint32_t kWardenAsleep = 0, kWardenWalking = 1, kWardenSlowing = 2,
                   kWardenShooting = 4, kWardenLunging = 5, kWardenDown = 6;

// Control, damage and knock-down.
uint32_t Ruin_warden_init(module_instance* m, const ruin_warden_tables& c, uint32_t work);
uint32_t Ruin_warden_main(module_instance* m, const ruin_warden_tables& c, uint32_t work);
uint32_t Ruin_warden_damage(module_instance* m, uint32_t work);
uint32_t Ruin_warden_ground(module_instance* m, uint32_t work);
uint32_t Ruin_warden_body_register(module_instance* m, uint32_t work);
uint32_t Ruin_warden_wake(module_instance* m, uint32_t work);
// Waits for the animation's last frame, then walks with no cooldown (also
// the end of the hop back and shoot).
uint32_t Ruin_warden_anim_wait(module_instance* m, uint32_t work);
uint32_t Ruin_warden_fall(module_instance* m, uint32_t work);
uint32_t Ruin_warden_getup(module_instance* m, uint32_t work);
uint32_t Ruin_warden_getup_end(module_instance* m, uint32_t work);

// The behaviour setters.
uint32_t Ruin_warden_walk_set(module_instance* m, uint32_t work);
uint32_t Ruin_warden_walk_reset(module_instance* m, uint32_t work);
uint32_t Ruin_warden_slow_set(module_instance* m, uint32_t work);
uint32_t Ruin_warden_shoot_set(module_instance* m, uint32_t work);
uint32_t Ruin_warden_attack_set(module_instance* m, uint32_t work);

// Walking and attacks.
uint32_t Ruin_warden_walk_start(module_instance* m, uint32_t work);
uint32_t Ruin_warden_chase(module_instance* m, uint32_t work);
uint32_t Ruin_warden_anim_switch(module_instance* m, uint32_t work, uint32_t n);
uint32_t Ruin_warden_slow(module_instance* m, uint32_t work);
uint32_t Ruin_warden_shoot(module_instance* m, uint32_t work);
uint32_t Ruin_warden_aim(module_instance* m, uint32_t work);
uint32_t Ruin_warden_lunge(module_instance* m, uint32_t work);
uint32_t Ruin_warden_lunge_spin(module_instance* m, uint32_t work);

}  // namespace stage_common
