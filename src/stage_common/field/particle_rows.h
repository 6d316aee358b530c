// The particle rows effect of the field stages: one work holding up to six
// rows of eight particles, each row streaming from its creator's anchor
// point; rows run by enable bits, by the ridden vehicle's hit points, in
// two halves or all the time. Each particle rises, grows and fades for
// about 64 frames and is born again. Each copy reads its own tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's tables: kind routines (by kind), particle motions (by record
// byte +0), draw routines (by record byte +11), and the texture cells by
// remaining life / 4.
struct particle_rows_tables {
  uint32_t kinds, motions, draws, cells;
};

uint32_t Particle_rows_spawn(module_instance* m, uint32_t parent, uint32_t kind, uint32_t anchors);
uint32_t Particle_rows_spawn2(module_instance* m, uint32_t parent, uint32_t rows, uint32_t anchors);
uint32_t Particle_rows_mask_set(module_instance* m, uint32_t work, uint32_t mask);
uint32_t Particle_rows_main(module_instance* m, const particle_rows_tables& c, uint32_t work);
uint32_t Particle_rows_by_hp(module_instance* m, const particle_rows_tables& c, uint32_t work,
                             uint32_t record);
uint32_t Particle_rows_split(module_instance* m, const particle_rows_tables& c, uint32_t work,
                             uint32_t record);
uint32_t Particle_rows_by_bits(module_instance* m, const particle_rows_tables& c, uint32_t work,
                               uint32_t record);
uint32_t Particle_rows_timed(module_instance* m, const particle_rows_tables& c, uint32_t work,
                             uint32_t record);
uint32_t Particle_rows_member_call(module_instance* m, const particle_rows_tables& c,
                                   uint32_t record, uint32_t row, uint32_t member);

uint32_t Particle_move_up_z(module_instance* m, uint32_t record, uint32_t particle);
uint32_t Particle_move_up_xneg(module_instance* m, uint32_t record, uint32_t particle);
uint32_t Particle_move_up_xpos(module_instance* m, uint32_t record, uint32_t particle);
uint32_t Particle_move_up(module_instance* m, uint32_t record, uint32_t particle);
uint32_t Particle_move_slow(module_instance* m, uint32_t record, uint32_t particle);
uint32_t Particle_draw_cell(module_instance* m, uint32_t particle, uint32_t colour);
uint32_t Particle_draw_anim(module_instance* m, const particle_rows_tables& c, uint32_t particle,
                            uint32_t colour);
uint32_t Particle_draw_anim_add(module_instance* m, const particle_rows_tables& c,
                                uint32_t particle, uint32_t colour);
uint32_t Particle_draw_anim_live(module_instance* m, const particle_rows_tables& c,
                                 uint32_t particle, uint32_t colour);

}  // namespace stage_common
