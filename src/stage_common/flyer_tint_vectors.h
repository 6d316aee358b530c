// Small routines several stage overlays and weapon modules share: three
// pieces of the flying creature (its turn-and-fly state, its height-band
// step and its random set-up), a full-screen translucent tint, a one-line
// effect spawn, a distance, a weapon-button test and two model-matrix
// builders.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The flyer's bob table: 8 i16 values by the frame counter's low bits.
struct flyer_tables {
  uint32_t bob;
};

uint32_t Flyer_turn_fly(module_instance* m, const flyer_tables& c, uint32_t work);
uint32_t Flyer_move_step(module_instance* m, const flyer_tables& c, uint32_t work);
uint32_t Flyer_random_set(module_instance* m, uint32_t work);
// A translucent 320 x 240 tile of the colour in the translucency mode (1
// adds, 2 subtracts), its draw mode linked in front of it into the
// ordering-table entry; both taken from the primitive buffer, 40 bytes each.
void screen_tile_draw(module_instance* m, uint32_t red, uint32_t green, uint32_t blue,
                      uint32_t mode, int32_t ot_entry);
uint32_t Screen_tint_draw(module_instance* m, uint32_t red, uint32_t green, uint32_t blue,
                          uint32_t mode);
uint32_t Fx_spawn_83_01(module_instance* m, uint32_t work);
uint32_t Vec3_distance(module_instance* m, uint32_t a, uint32_t b);
uint32_t Weapon_button_idle(module_instance* m);
uint32_t Obj_face_velocity(module_instance* m, uint32_t work);
uint32_t Obj_matrix_scaled(module_instance* m, uint32_t work, uint32_t scale);

}  // namespace stage_common
