// Stage 14's ledge jumper: a 960-byte enemy that patrols a raised ledge at
// y = -512, runs up and jumps down onto the lower floor (x -1024 to 0)
// when it sees the player, fights there with hops, three-shot volleys and
// strikes, and after at most three attacks hops to the floor's middle and
// climbs back. Crossing near an edge of the floor it sets off an edge burst.
#pragma once

#include "src/q5_st14/prelude.h"

namespace q5_st14 {

// The frame, its modes (set-up, active, death, stand), the hit volume, the
// damage step and the choice of the next action.
uint32_t St14_ledge_jumper_main(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_init(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_act(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_death(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_stand(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_pick(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_hit_volume(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_damage(module_instance* m, uint32_t work);

// The common effect of class 0x80, subtype 0x42, at a point (i16 x, y, z).
uint32_t St14_fx_80_42_at(module_instance* m, uint32_t point);
// The edge burst for edge code 0 to 3 (bit 1: the edge at x = 0).
uint32_t St14_edge_fx_spawn(module_instance* m, uint32_t work, uint32_t code);

// The actions by behaviour (+9), and what they share.
uint32_t St14_ledge_jumper_watch(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_patrol(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_drop(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_climb(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_hop(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_volley(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_strike(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_recoil(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_fire(module_instance* m, uint32_t work);
uint32_t St14_ledge_jumper_face_player(module_instance* m, uint32_t work, uint32_t cone,
                                       uint32_t step);
uint32_t St14_ledge_jumper_blocked(module_instance* m, uint32_t work);

// ---- the work ------------------------------------------------------------------

constexpr field<uint16_t> kJumperFlags{812};
constexpr uint16_t kJumperPickNext = 0x001;
constexpr uint16_t kJumperTakesHits = 0x002;
constexpr uint16_t kJumperCountsDamage = 0x004;
constexpr uint16_t kJumperHasVolume = 0x008;
constexpr uint16_t kJumperAnimates = 0x010;
constexpr uint16_t kJumperSeesPlayer = 0x020;
constexpr uint16_t kJumperHopToPlayer = 0x080;
constexpr uint16_t kJumperMayAttack = 0x100;
constexpr uint16_t kJumperRecoils = 0x200;
constexpr field<uint16_t> kJumperRandom{814};
constexpr field<int16_t> kJumperTimer{816};
constexpr field<int16_t> kJumperDuration{818};
constexpr field<int16_t> kJumperDamageSum{822};
constexpr field<uint32_t> kJumperHitWord{832};
constexpr uint32_t kJumperSight = 848;
constexpr field<int16_t> kJumperTurnFrom{864};
constexpr field<int16_t> kJumperTurnTo{866};
constexpr field<int16_t> kJumperTurn{868};
constexpr field<int16_t> kJumperAttacks{870};
constexpr uint32_t kJumperHopFrom = 872, kJumperHopTo = 880;

}  // namespace q5_st14
