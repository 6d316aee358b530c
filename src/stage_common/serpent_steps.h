// The serpent's own behaviours (stages 09 and 1D): the approach and the
// lunge, the rush, the burst, the back-off from a wall and the two
// recoveries after a knock-back; and the pieces they share (the ground step
// with its ledge rule, the head-aimed shot).
#pragma once

#include "src/stage_common/serpent.h"
#include "src/stage_common/serpent_fields.h"

namespace stage_common {

// The serpent's behaviour numbers its own behaviours jump to.
constexpr uint32_t kSerpentFace = 4;
constexpr uint32_t kSerpentFall = 10;
constexpr uint32_t kSerpentBackOff = 11;
constexpr uint32_t kSerpentLunge = 12;
constexpr uint32_t kSerpentBursting = 13;

constexpr field<int16_t> kSerpentSideSpeed = kapu::kObjVelZ;
constexpr field<uint32_t> kSerpentLastShot{892};
constexpr field<uint8_t> kSerpentHitTop{831};     // the hit word's kind byte
constexpr uint32_t kSerpentHitTouchedPlayer = 0x02;  // of that byte
constexpr field<uint8_t> kSerpentCollisionWalls{901};
constexpr uint32_t kSerpentWallBits = 0x0F;          // of that byte
constexpr uint32_t kSerpentFloorContact = 0x1000;    // of the collision result
constexpr uint32_t kSerpentSideBit = 0x0008;
constexpr uint32_t kSerpentQuarterTurnBit = 0x0040;
constexpr uint32_t kSerpentShootOnLanding = 0x0200;

// How a copy's ground step takes the ground height before comparing it with
// the frame's start: as the whole word (stage 09) or cut to 16 bits
// (stage 1D).
enum class serpent_heights { whole, cut16 };

// A new behaviour: +9 set, the sub-state halfword (+10, +11) cleared.
void serpent_jump(guest_rec w, uint32_t behaviour);
// The ground under the serpent taken as its height; at a ledge (more than
// 32 from the frame's start) the height comes back and the serpent drops
// (behaviour 10). True at a ledge: the behaviour ends its frame.
bool serpent_ground_step(module_instance* m, uint32_t work,
                         serpent_heights heights = serpent_heights::whole);
// A move along the heading, the map collision (its result kept in +900 when
// `keep`), then the ground step; true at a ledge.
bool serpent_move(module_instance* m, uint32_t work, int32_t speed, bool keep,
                  serpent_heights heights = serpent_heights::whole);
// Counts the step timer (+812) down; true when it fell below 0.
bool serpent_timer_out(guest_rec w);
// The wall bits of the last kept collision result.
bool serpent_at_wall(guest_rec w);
// A shot along the head's direction (a class-9 268-byte work); the base's
// glows are restarted. Nothing when the pool is full.
void serpent_fire(module_instance* m, uint32_t work);
// True while the player is within `cone` of the head's direction and faces
// the serpent within `facing`.
bool serpent_aims_at_player(module_instance* m, uint32_t work, uint32_t cone, uint32_t facing);

// The behaviours that walk the ground, by the copy's ground step (both forms
// are built).
template <serpent_heights H>
uint32_t Serpent_approach_on(module_instance* m, const serpent_tables& c, uint32_t work);
template <serpent_heights H>
uint32_t Serpent_lunge_on(module_instance* m, uint32_t work);
template <serpent_heights H>
uint32_t Serpent_rush_on(module_instance* m, uint32_t work);
template <serpent_heights H>
uint32_t Serpent_burst_on(module_instance* m, uint32_t work);
template <serpent_heights H>
uint32_t Serpent_back_off_on(module_instance* m, uint32_t work);
template <serpent_heights H>
uint32_t Serpent_recover_a_on(module_instance* m, uint32_t work);
template <serpent_heights H>
uint32_t Serpent_recover_b_on(module_instance* m, uint32_t work);

constexpr auto St09_serpent_approach = Serpent_approach_on<serpent_heights::whole>;
constexpr auto St09_serpent_lunge = Serpent_lunge_on<serpent_heights::whole>;
constexpr auto St09_serpent_rush = Serpent_rush_on<serpent_heights::whole>;
constexpr auto St09_serpent_burst = Serpent_burst_on<serpent_heights::whole>;
constexpr auto St09_serpent_back_off = Serpent_back_off_on<serpent_heights::whole>;
constexpr auto St09_serpent_recover_a = Serpent_recover_a_on<serpent_heights::whole>;
constexpr auto St09_serpent_recover_b = Serpent_recover_b_on<serpent_heights::whole>;

}  // namespace stage_common
