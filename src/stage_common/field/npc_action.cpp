#include "src/stage_common/field/npc_action.h"

#include "src/stage_common/imports.h"
#include "src/stage_common/npc.h"

namespace stage_common {
namespace {

constexpr uint32_t kRowBits = 0x30;  // of the placement flags +13: the choice row
constexpr uint32_t kPickMask = 15;
constexpr uint32_t kWalkOn = 0;
constexpr uint32_t kStand = 1;
constexpr uint32_t kNoTurn = 255;  // a turn back the current leg cannot take
// Zero: the leg runs the other way from the home heading.
constexpr field<int16_t> kLegForward{860};
// Equal: the current leg has not begun.
constexpr field<int16_t> kLegLeft{862};
constexpr field<int16_t> kLegLength{870};

}  // namespace

// Draws the person's next action from its row of the choice table, sets
// the animation, speed or heading it takes and draws its duration; the
// sub-state moves on by the action code + 1 (a turn back that cannot be
// taken leaves it, to pick again).
uint32_t Npc_action_pick(module_instance* m, const npc_action_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t a = port::load_u8(m, c.choices + ((rand(m) & kPickMask) | (w.get(kNpcPlacement) & kRowBits)));
  uint32_t durations = c.walk_durations;
  if (a == kWalkOn) {
    w.set(kNpcAnim, npc_walk_anim(m, work));
    w.set(kNpcSpeed, npc_walk_speed(m, c.speeds, work));
  } else if (a == kStand) {
    w.set(kNpcAnim, npc_idle_anim(m, work));
    durations = c.stand_durations;
  } else if (w.get(kLegLeft) == w.get(kLegLength)) {
    a = kNoTurn;
  } else {
    w.set(kNpcAnim, npc_walk_anim(m, work));
    const int32_t home = w.get(kNpcHomeHeading);
    w.set(kNpcTargetHeading, w.get(kLegForward) == 0 ? npc_reverse(home) : uint32_t(home));
    durations = c.turn_durations;
  }
  w.set(kNpcTimer, npc_pick(m, durations));
  if (a != kNoTurn) w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + a + 1);
  return 0;
}

}  // namespace stage_common
