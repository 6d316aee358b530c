// Items lying in the field that the player takes by addressing them: a
// small model (kind 0) or a textured sprite (kinds 1 to 3) in an 80-byte
// work. Taking one holds the player in a pose, names the item in a message
// (a model turning above the player's head meanwhile), sets the item's
// scenario flag and frees the work. Each copy on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {
// The field items' routines keep the game's names, which the floating
// pickup of other stages also uses.
namespace field_items {

// The scenario flags by kind (words), the 8-byte sprite entries by stage
// (ended by a stage byte with bit 7 set), the sprite's four bytes by kind,
// the item numbers by kind (words) and the word the set-up stores in +16.
struct pickup_item_tables {
  uint32_t flags;
  uint32_t sprites;
  uint32_t sprite_sizes;
  uint32_t items;
  uint32_t talk_data;
};

uint32_t Pickup_init(module_instance* m, const pickup_item_tables& c, uint32_t work);
uint32_t Pickup_wait(module_instance* m, uint32_t work);
uint32_t Pickup_take(module_instance* m, const pickup_item_tables& c, uint32_t work);
uint32_t Pickup_sprite_anim(module_instance* m, uint32_t work);

}  // namespace field_items
}  // namespace stage_common
