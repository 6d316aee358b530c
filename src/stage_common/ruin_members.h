// The members of the ruin families that stages 00 and 09 carry: the giant
// part's set-up and damage step, the turning tile's state that puts its map
// cell back, and the breakable block's per-frame routine. The families'
// shared routines are in ruin_giant_part.h, rot_tile.h and ruin_breakable.h.
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_giant_part.h"

namespace stage_common {

// The breakable block's per-frame tables: behaviour routines by +9 and the
// two hit-class words by subtype >> 4.
struct breakable_frame_tables {
  uint32_t behaviours;
  uint32_t hit_group;  // the registration's flags d
  uint32_t hit_word;   // its attack word
};

// The part's set-up: parent from its slot byte, shown unless its start
// flags hide it, hit record off, full scale, 1024 hit points; then mode 1
// and the main routine in the same frame. `animation` is the overlay data
// the main routine reads through +120.
struct giant_part_setup {
  giant_part_tables tables;
  uint32_t animation;
};
uint32_t Ruin_giant_part_init(module_instance* m, const giant_part_setup& c, uint32_t work);
// A part's hit: kinds 0x38000000 cost 16-bit hit points (sound 160, or
// 162 and behaviour 1 at 0 or below) and flash it white; other kinds only
// sound 163. Reports 1, hit or not.
uint32_t Ruin_giant_part_damage(module_instance* m, uint32_t work);

// The tile's map cell gets back the data pointer its set-up saved, and the
// set-up runs again next frame.
uint32_t Rot_tile_restore(module_instance* m, uint32_t work);

// The block's frame: neutral colour, a random word, damage, its behaviour
// routine; unless it released itself, its draw entry (not while breaking)
// and its hit volume 128 above its position.
uint32_t Ruin_breakable_main(module_instance* m, const breakable_frame_tables& c, uint32_t work);

}  // namespace stage_common
