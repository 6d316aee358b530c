// The special weapons of the synthetic disc: all twelve weapon modules
// (special weapons 2 to 13, the compiled q5_shl02 to q5_shl0d), each a
// file of its own that the game loads into the weapon slot once the
// weapon is equipped, and the executable's rows that fire them.
//
// A weapon's file puts at the weapon slot 0x800D8800 an image of its
// module's size: the code range up to the module's hi address is `break`
// words naming the weapon and the word (so its first sixteen words, over
// which start-up takes the module's check value, are this weapon's own,
// and only the compiled module can run it), then the weapon's overlay data
// at the addresses its module reads them (collision sizes, level tables,
// state tables). Past the image, in the slot's free stretch below the
// frame globals (0x800D9800-0x800D9B00), the file holds the models its
// works bind: the shot's model (and the blade's wave's) and the model of
// the bursts it spawns, boxes of two-sided faces on the room's texture
// cell through colour tables of the weapon's own (palette buffer line
// 246, uploaded every frame). A sprite-drawn weapon's file also brings its
// sprite's colour table (the palette buffer line its module's sprite word
// names, 244 or 245) and its sprite cells (page 14, or page 12 for the
// blade's flash), every texel colour 1.
//
// The executable carries for each weapon: the file id (0x80089208), its
// stat rows (0x80089EAC), its `Weapon_info` row (fires on the arm
// animation's frame 0, may fire on the move; the shot's class, 128 + the
// weapon's id), its shot limit of one, its slot-A shot sequence (the hold
// sequence for the drill, the vacuum, the shield and the laser, the
// standard one for the others), the class table's row of its class (the
// module's main entry 0x800D8804), the draw routine table's sprite drawer
// (kinds 0 and 2) and model record drawer (kind 1), and the common effect
// classes the weapons spawn: the burst (class 0x80, subtype 2) with its
// growth curve 2 and the model class byte of the player's side, the puff
// (class 0x83) and, for the rapid shot's flash (0x85) and the laser's
// spark (0x8A), rows that release the work at once: the program has no
// routine of its own for those two classes.
//
// The models' resource entries (kind 0x10 and the shot's class; kind 0x80
// and the player side's burst class) are in every stage's resource table
// that the weapons are fired in (put_weapon_resources): the entries name
// the weapon slot's model addresses, which each weapon's file fills.
#pragma once

#include <cstdint>

namespace synthetic {

// The weapons' ids, and the file that carries weapon w's module: the power
// shot keeps file 70, the rapid shot is 71 and weapons 4 to 13 are 72 to 81.
constexpr uint32_t kFirstWeapon = 2, kLastWeapon = 13;
constexpr uint32_t weapon_file(uint32_t w) { return w == 3 ? 70 : w == 2 ? 71 : 68 + w; }

// The colour every texel of weapon w's shot shows (whatever the depth
// band), by weapon id; the drill and the vacuum draw nothing of their own.
constexpr uint16_t kWeaponColours[16] = {0,      0,      0x421F, 0x7C00, 0x0210, 0x02BF,
                                         0x7E10, 0x4A10, 0x7D08, 0x3DEF, 0x0178, 0x56B5,
                                         0x5E8B, 0x7F9C, 0,      0};
// The colour of the bursts (class 0x80 on the player's side) the weapons
// spawn.
constexpr uint16_t kWeaponBurstColour = 0x5BF6;

// Weapon w's stats at every level: stat 0 (damage), stat 1 (the energy
// capacity), stat 2 (life in frames, throw speed or reach, by weapon) and
// stat 3.
struct weapon_stats {
  int16_t stat0, stat1, stat2, stat3;
};
constexpr weapon_stats kWeaponStats[16] = {
    {},          {},          {4, 20, 10, 0}, {16, 10, 12, 0}, {8, 12, 0, 0},   {20, 10, 32, 0},
    {6, 10, 16, 0}, {0, 20, 600, 0}, {8, 10, 20, 0}, {12, 10, 100, 0}, {40, 10, 24, 0},
    {10, 10, 0, 0}, {0, 40, 0, 0}, {5, 24, 0, 0}, {},          {}};

}  // namespace synthetic

#include <vector>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"

namespace synthetic::build {

// The twelve weapons' files.
std::vector<game_file> weapon_files();
// The executable's rows for the weapons and the effects they spawn.
void add_weapon_tables(memory_image& exe);
// The weapons' entries in a stage's resource table, put from `entry` (16
// bytes each); how many.
uint32_t put_weapon_resources(memory_image& resources, uint32_t entry);

}  // namespace synthetic::build
