// Texture-cell scripts: an actor's two channels (A, B) each play a script
// of cell numbers, one entry a frame, holding or looping at its end; a
// changed cell rewrites the texture coordinates of the channel's displayed
// model part from its template part, shifted to the cell in a grid. The
// player form stores the two cells in the player work for its face models.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A step variant: its hold code (the restart code is 127 in the byte form,
// 0x7FFF in the halfword form), its grid of cells and the channels' part
// pairs (displayed part low, template part high).
struct cast_uv_grid {
  uint32_t hold;
  uint32_t width;
  uint32_t height;
  uint32_t columns;
  uint32_t pair_a = 0x00110010;
  uint32_t pair_b = 0x00130012;
};

// The halfword form's start: the two channels' script tables.
struct cast_uv_script16_tables {
  uint32_t table_a;
  uint32_t table_b;
};

// A face-cell block of overlay variables: channel k's script word at
// scripts + 4k, its cell, shown and index bytes at channels + 3k.
struct cast_uv_face_block {
  uint32_t scripts;
  uint32_t channels;
};

// A one-channel start: the channel's script word and its cell, shown and
// index bytes, the script table, and what the shown byte starts as (0xFF
// makes the next step apply whatever cell it reaches).
struct cast_uv_channel_start {
  uint32_t script;
  uint32_t channel;
  uint32_t table;
  uint32_t shown;
};

// Steps both channels of the actor's 18-byte block `b` (byte scripts).
uint32_t Cast_uv_script8_step(module_instance* m, const cast_uv_grid& c, uint32_t a, uint32_t b);
constexpr auto Cast_uv_script8_step_42x64 = Cast_uv_script8_step;
constexpr auto Cast_uv_script8_step_42x51 = Cast_uv_script8_step;
constexpr auto Cast_uv_script8_step_51x55 = Cast_uv_script8_step;
// Holds on 63, where 126 is a cell.
constexpr auto Cast_uv_script8_step_51x55b = Cast_uv_script8_step;
// Steps both channels of the actor's 20-byte block `b` (halfword scripts).
uint32_t Cast_uv_script16_step(module_instance* m, const cast_uv_grid& c, uint32_t a, uint32_t b);
constexpr auto Cast_uv_script16_step_42x64 = Cast_uv_script16_step;
// The 51 x 55 form on parts 15/16 and 17/18 that reads the entry after the
// index (the field stages' form, cast_uv_scripts.h, reads the entry at it).
constexpr auto Cast_uv_script16_step_51x55_next = Cast_uv_script16_step;
// Starts script n on both channels of a 20-byte block.
uint32_t Cast_uv_script16_start(module_instance* m, const cast_uv_script16_tables& c,
                                uint32_t b, uint32_t n);
// The form whose two tables are one (its copies' rows give the same table
// twice).
constexpr auto Cast_uv_script16_start2 = Cast_uv_script16_start;
// The entry that takes the actor's work first and leaves it unused.
uint32_t Cast_uv_script16_start_work(module_instance* m, const cast_uv_script16_tables& c,
                                     uint32_t a, uint32_t b, uint32_t n);
// Starts script n on one channel of a face-cell block.
uint32_t Cast_uv_channel_start(module_instance* m, const cast_uv_channel_start& c, uint32_t n);
constexpr auto Cast_uv_player_start_a = Cast_uv_channel_start;
constexpr auto Cast_uv_player_start2 = Cast_uv_channel_start;
constexpr auto Cast_uv_face_start = Cast_uv_channel_start;
// Steps the player's face-cell block and stores both cells in the player
// work; the two compiled forms differ only in the block's place.
uint32_t Cast_uv_player_step(module_instance* m, const cast_uv_face_block& c);
constexpr auto Cast_uv_player_step2 = Cast_uv_player_step;
uint32_t Cast_uv_global_step(module_instance* m, const cast_uv_face_block& c, uint32_t work);

}  // namespace stage_common
