// The main gate ruins' arena boss: a 1444-byte work with sixteen model
// parts and eighteen target points that fights in the octagonal arena of
// its room. Its frame: the class routine, start-up, the main routine over
// its action states, one hit a frame with voices by life band, and the
// target points; the arena tests both bosses use.
#pragma once

#include "src/q5_st1a/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st1a {
namespace st1a_boss {

// The boss's fields past the header.
constexpr field<uint8_t> kBsCounter{11};
constexpr field<int16_t> kBsLife = stage_common::kWorkHitPoints;
constexpr field<int16_t> kBsMaxLife = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kBsLifeBefore{178};
constexpr uint32_t kBsOwnArea = 1088, kBsOwnAreaEnd = 1312;
constexpr uint32_t kBsHitRecords = 1096;  // point k's at +1096 + 8k
constexpr uint32_t kBsPoints = 18;
constexpr field<int16_t> kBsAnimRequest{1240};
constexpr field<uint8_t> kBsAnimNumber{1242};
constexpr field<uint8_t> kBsAnimKey{1243};
constexpr field<int16_t> kBsAttackIndex{1244};
constexpr field<int16_t> kBsChoiceMode{1246};
constexpr field<uint8_t> kBsHistory0{1248}, kBsHistory1{1249}, kBsHistory2{1250},
    kBsHistory3{1251};
constexpr field<int16_t> kBsRushFrame{1288};
constexpr field<int16_t> kBsBurstGroup{1294};
constexpr field<uint32_t> kBsHeldShot{1304};
constexpr uint32_t kBsTarget = 1088;
constexpr field<uint32_t> kBsAnimWord{1240};  // request 1, animation N in the upper half
constexpr field<uint32_t> kBsVoiceBits{1308};
constexpr field<uint32_t> kBsVariant{1312};

constexpr uint32_t kBsDeath = 7;  // the action state of a lethal hit

uint32_t St1a_boss_top(module_instance* m, uint32_t work);
uint32_t St1a_boss_init(module_instance* m, uint32_t work);
uint32_t St1a_boss_main(module_instance* m, uint32_t work);
uint32_t St1a_boss_damage(module_instance* m, uint32_t work);
uint32_t St1a_boss_hit(module_instance* m, uint32_t work, uint32_t attack);

// The boss event's spawner: the boss work of class 22 at its start point
// with its life and gauge; 0 when the pool is full.
uint32_t St1a_boss_spawn(module_instance* m);

// States 0, 1 and 7, mode 2; the height steps of the attacks.
uint32_t St1a_boss_appear(module_instance* m, uint32_t work);
uint32_t St1a_boss_choose(module_instance* m, uint32_t work);
uint32_t St1a_boss_die(module_instance* m, uint32_t work);
uint32_t St1a_boss_defeated(module_instance* m, uint32_t work);
uint32_t St1a_boss_rise(module_instance* m, uint32_t work, uint32_t dy);
uint32_t St1a_boss_sink(module_instance* m, uint32_t work, uint32_t dy);

// What the attack states share: the animation end and request (animation
// n from frame 0), a sound at the boss, the turn toward a point by at most
// `limit` (0 back: facing), the height and its key-frame table, the aim at
// the player (step + 1) and the end (state 1, step 0).
bool boss_anim_ended(guest_rec w);
void boss_anim(guest_rec w, uint32_t n);
void boss_sound(module_instance* m, uint32_t id, uint32_t work);
uint32_t boss_turn_to(module_instance* m, guest_rec w, uint32_t to, uint32_t limit);
void boss_set_y(guest_rec w, int32_t y);
void boss_key_height(module_instance* m, guest_rec w, uint32_t table);
void boss_aim(module_instance* m, guest_rec w);
void boss_end(guest_rec w);

// States 2 to 5.
uint32_t St1a_boss_rush(module_instance* m, uint32_t work);
uint32_t St1a_boss_jump(module_instance* m, uint32_t work);
uint32_t St1a_boss_ground_shots(module_instance* m, uint32_t work);
uint32_t St1a_boss_held_shot(module_instance* m, uint32_t work);

// State 6, and the object it drops from 1000 above the player (0 when the
// pool is full).
uint32_t St1a_boss_charge_slam(module_instance* m, uint32_t work);
uint32_t St1a_boss_drop_spawn(module_instance* m);

// Point tests on the arena centred on (0, 1024), x at +0 and z at +4.
uint32_t St1a_arena_point_inside(module_instance* m, uint32_t point);
uint32_t St1a_arena_point_inside_outer(module_instance* m, uint32_t point);
uint32_t St1a_arena_point_near_centre(module_instance* m, uint32_t point);

}  // namespace st1a_boss
}  // namespace q5_st1a
