// Downtown's spawn-group triggers: on a room's first frame they spawn the
// group of the room and phase (two after relinking a map cell), end the
// works of their two slots once flag 55 is set, then wait for flag 549 or
// 55 to clear flag pair 4.
#include <cstdint>

#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/field/field_stage.h"

namespace q5_st08 {

// A trigger: its group record, the two slots it ends once flag 55 is set,
// and whether the map cell is relinked before the spawn.
struct group_trigger {
  uint32_t group;
  uint32_t slot_a, slot_b;
  bool patch;
};

namespace {

constexpr uint32_t kFlagGroupDone = 55;
constexpr uint32_t kStepFirst = 0, kStepWatch = 1;


constexpr group_trigger kGroupF80{0x80112F80, 2, 3, false};
constexpr group_trigger kGroupF88{0x80112F88, 5, 6, false};
constexpr group_trigger kGroupF98{0x80112F98, 5, 6, false};
constexpr group_trigger kGroupFA0{0x80112FA0, 5, 6, true};
constexpr group_trigger kGroupFA8{0x80112FA8, 5, 6, true};

}  // namespace

// Room routine: spawns the trigger's group on the first frame (ending its
// two slots' works when flag 55 is already set), then watches flags 549
// and 55.
uint32_t St08_group_trigger(module_instance* m, const group_trigger& c, uint32_t room_work) {
  fn_frame f(m);
  const uint32_t step = room_step(m, room_work);
  if (step == kStepFirst) {
    if (c.patch) stage_common::Stage_map_cell_patch_at(m, kCellPatch);
    func_8001DF10(m, c.group);
    if (flag_set(m, kFlagGroupDone)) {
      func_8001E20C(m, c.slot_a);
      func_8001E20C(m, c.slot_b);
    }
    set_room_step(m, room_work, kStepWatch);
  } else if (step == kStepWatch) {
    watch_group_flags(m, room_work);
  }
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_group_triggers,
    PORT_LIB_FN(0x80100A94, St08_group_trigger, kGroupF80),
    PORT_LIB_FN(0x80100B94, St08_group_trigger, kGroupF80),
    PORT_LIB_FN(0x80100C94, St08_group_trigger, kGroupF80),
    PORT_LIB_FN(0x80100D94, St08_group_trigger, kGroupF80),
    PORT_LIB_FN(0x80100E94, St08_group_trigger, kGroupF88),
    PORT_LIB_FN(0x80100F48, St08_group_trigger, kGroupF88),
    PORT_LIB_FN(0x80100FFC, St08_group_trigger, kGroupF98),
    PORT_LIB_FN(0x801010B0, St08_group_trigger, kGroupFA0),
    PORT_LIB_FN(0x8010116C, St08_group_trigger, kGroupFA8))
