// The texture-animation event work of stages 03, 13 and 1B: its start-up
// finds the kind's texture sheet and puts the work on the first entry of its
// frame list; the later states run the list over the sheet.
#pragma once

#include <cstdint>

#include "src/stage_common/prelude.h"

namespace stage_common::eve_tex_anim {

// The work's fields.
constexpr field<uint8_t> kEveAnimList{12};   // frame-list number
constexpr field<uint8_t> kEveAnimEntry{13};  // position in the frame list
constexpr field<uint8_t> kEveAnimLeft{14};   // frames left of the entry
constexpr field<uint32_t> kEveAnimSheet{32};  // the loaded texture sheet

uint32_t Eve_tex_anim_init(module_instance* m, uint32_t work);

}  // namespace stage_common::eve_tex_anim

namespace stage_common {

// Event_cast_init's tables: the data ids of the sheets by kind, and the
// four frame lists.
struct event_cast_tables {
  uint32_t ids, paths;
};
uint32_t Event_cast_init(module_instance* m, const event_cast_tables& c, uint32_t work);

}  // namespace stage_common

namespace stage_common::eve_tex_anim {

}  // namespace stage_common::eve_tex_anim
