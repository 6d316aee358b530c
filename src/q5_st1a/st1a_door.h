// Stage 1A's sliding doors (80-byte works, class 54): a door opens after
// the player has examined it, its message has closed and its flag (90, 91
// or 92) is set; door 3 opens on examination and closes again once the
// player has walked away; door 4 opens on the quake's signal (flag 86: open
// from the start); the plain doors shrink away on an event cut. Opening:
// the leaf's width runs from 32/32 to 0 in 32 frames with sounds 261 and
// 389, and the two cells of the door get their open map parts. A second
// leaf (subtype 5) mirrors its door. While the player stands behind a door
// as the camera sees it, the door is drawn dark and see-through (sixteen
// inline GTE blocks).
//
// Tables: the state table by +8 (0 the set-up by subtype, 1 the running
// routine by subtype, 2 Obj_work80_release), the doors' points A and B.
#pragma once

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

// The quake's signal to door 4 (a halfword of the stage's switch bits).
constexpr uint32_t kSt1aQuakeSignal = kapu::kStageVisitFlags + 8;

struct st1a_door_tables {
  uint32_t states;    // routine addresses by +8
  uint32_t points_a;  // 8-byte points by door number
  uint32_t points_b;
  uint32_t sites;     // the 16 site records of the see-through test
};

// One door of the stage: its number, flag, message, use request bit, open
// keys, and the class whose model it takes (0: its own).
struct st1a_door_def {
  st1a_door_tables t;
  uint32_t door;
  bool flag_test;
  uint32_t flag;
  uint32_t message;
  uint32_t request;
  uint32_t key_a, key_b;
  uint32_t model_class;
};

uint32_t St1a_door_main(module_instance* m, const st1a_door_tables& c, uint32_t work);
// Identity, width +14 / 32 along x, half a turn when +13 is set.
uint32_t St1a_door_matrix(module_instance* m, uint32_t work);
// The see-through test: the colour word +64, also returned.
uint32_t St1a_door_fade_test(module_instance* m, const st1a_door_tables& c, uint32_t work);
// Shown, its model, full width, neutral colour, state 1.
uint32_t St1a_door_show(module_instance* m, uint32_t work);
// The second leaf at the door's far end, linked both ways (none when the
// pool is full).
uint32_t St1a_door_leaf_spawn(module_instance* m, uint32_t work);

// Set-ups: the opening doors (open at once when their flag is set), the
// second leaf, the plain door.
uint32_t St1a_door_setup(module_instance* m, const st1a_door_def& c, uint32_t work);
uint32_t St1a_door_leaf_setup(module_instance* m, uint32_t work);
uint32_t St1a_door_plain_setup(module_instance* m, uint32_t work);

// Running routines.
uint32_t St1a_door_examine_run(module_instance* m, const st1a_door_def& c, uint32_t work);
uint32_t St1a_door_reclose_run(module_instance* m, const st1a_door_def& c, uint32_t work);
uint32_t St1a_door86_run(module_instance* m, const st1a_door_def& c, uint32_t work);
uint32_t St1a_door_leaf_follow(module_instance* m, uint32_t work);
uint32_t St1a_door_plain_run(module_instance* m, uint32_t work);

}  // namespace q5_st1a
