// q5_st0c's copy of the field items.
#include "src/stage_common/field/item_pickup.h"

namespace q5_st0c {
namespace {

using namespace stage_common::field_items;

// The flags and item numbers by kind, the sprite entries by stage, the
// sprites' sizes by kind and the word the set-up keeps.
constexpr pickup_item_tables kItemTables{0x8010D8B0, 0x8010D8C0, 0x8010D8E0, 0x8010D8F0,
                                         0x8010D854};

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(item_pickup_copies,
    PORT_LIB_FN(0x8010B838, Pickup_init, kItemTables),
    PORT_FN(0x8010BAE8, Pickup_wait),
    PORT_LIB_FN(0x8010BBD4, Pickup_take, kItemTables),
    PORT_FN(0x8010BE64, Pickup_sprite_anim))
