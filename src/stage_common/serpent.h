// The serpent of the underground ruins and the base that owns it. The
// serpent's head turns on its own toward the player; it bites, is knocked
// back in hops, and thrashes once its base breaks. The base creates it from
// a placement record, runs its frame routine every frame, turns a pair of
// orbiting glows, can be hit and broken, and fires pairs of shots.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's serpent tables (overlay data): the behaviour table (+9), the two
// attack weight bytes, and the fixed point the knock-back heading is
// measured from when the hit did not record its own.
struct serpent_tables {
  uint32_t behaviours;
  uint32_t weights;
  uint32_t knock_origin;
};

uint32_t Serpent_act(module_instance* m, const serpent_tables& c, uint32_t work);
uint32_t Serpent_thrash(module_instance* m, const serpent_tables& c, uint32_t work);
uint32_t Serpent_free(module_instance* m, uint32_t work);
uint32_t Serpent_damage(module_instance* m, const serpent_tables& c, uint32_t work);
// 0, 1 or 2 by the attack weights and the random word.
uint32_t Serpent_pick_attack(module_instance* m, const serpent_tables& c, uint32_t work);

uint32_t Serpent_rest(module_instance* m, uint32_t work);
uint32_t Serpent_still(module_instance* m, uint32_t work);
uint32_t Serpent_face_player(module_instance* m, uint32_t work);
uint32_t Serpent_turn_about(module_instance* m, uint32_t work);
// The two knock-back hops: one body, the push's sign and animations by copy.
struct serpent_knock {
  int32_t sign;       // -1 backward, +1 forward
  uint32_t anim_fly;  // the hop's animation
  uint32_t anim_land;
};
uint32_t Serpent_knock(module_instance* m, const serpent_knock& c, uint32_t work);
uint32_t Serpent_drop(module_instance* m, uint32_t work);

// The base's tables (overlay data): modes (+8), behaviours (+9), its
// collision record, the two orbit distances (i16), the placement records,
// the scratch it keeps its position in while placing the glows, and the
// serpent's frame routine it runs.
struct serpent_base_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t collision;
  uint32_t orbits;
  uint32_t places;
  uint32_t scratch;
  uint32_t serpent_main;
};

uint32_t Serpent_base_main(module_instance* m, const serpent_base_tables& c, uint32_t work);
uint32_t Serpent_base_init(module_instance* m, const serpent_base_tables& c, uint32_t work);
uint32_t Serpent_base_sub_main(module_instance* m, const serpent_base_tables& c,
                                    uint32_t work);
uint32_t Serpent_base_sub_damage(module_instance* m, uint32_t work);
uint32_t Serpent_base_idle(module_instance* m, uint32_t work);
uint32_t Serpent_base_fire(module_instance* m, uint32_t work);

}  // namespace stage_common
