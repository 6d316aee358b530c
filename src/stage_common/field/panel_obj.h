// The kind-textured model object: a placed model turned by quarter turns
// whose kinds 0 to 3 show four faces of one model, by rewriting the
// texture words of four of its polygons from the copy's table.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's texture table: eight rows of four words (by kind), 16 bytes
// apart, in its module's own data.
struct panel_textures {
  uint32_t table;
};

// Sets the 3 x 3 part of the matrix at `matrix` to the identity (4096 on
// the diagonal, the other halfwords and the pad after them 0).
void matrix3_identity(module_instance* m, uint32_t matrix);

// The first state: binds the model, turns it, and for kinds 0 to 3 writes
// the kind's texture words into the model's polygon entries.
uint32_t Panel_obj_init(module_instance* m, const panel_textures& c, uint32_t work);
// The town stages' form: the same steps and words.
constexpr auto Panel_obj_init2 = Panel_obj_init;

}  // namespace stage_common
