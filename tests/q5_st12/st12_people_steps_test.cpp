// The main gate's townspeople: its copies of the idle, pacing, shuttle and
// wander steps, each at its own console address.
#include "tests/stage_common/town_people_steps.h"

namespace st12_people_steps_test {

using town_people_steps::people_copy;
using town_people_steps::TownPeopleSteps;

// Registers the shared TownPeopleSteps suite for this stage by handing it one people_copy record,
// so each parameterised case in the suite runs once against q5_st12::kModule with St12 in its
// name. The record is only data: the addresses say where this module keeps its own routines and
// tables. Designated initialisers must follow the order in which people_copy declares its fields,
// which is why the list does not rise by address: idle_wait at 0x80101F8C comes after wander_turn
// at 0x801032DC. A field left out still compiles and takes its default value, so a dropped line
// gives no build error by itself.
INSTANTIATE_TEST_SUITE_P(St12, TownPeopleSteps,
                         testing::Values(people_copy{
                             .stage = "q5_st12",
                             .module = &q5_st12::kModule,
                             .walk_speeds = 0x801090C4,
                             .pace_walk = 0x8010227C,
                             .pace_turn_back = 0x80102388,
                             .pace_turn_look = 0x80102404,
                             .pace_look_wait = 0x80102480,
                             .pace_look_end = 0x801024E4,
                             .pace_gesture_end = 0x8010272C,
                             .shuttle_start = 0x801027AC,
                             .shuttle_walk = 0x8010294C,
                             .wander_start = 0x80102DE8,
                             .wander_circle = 0x80103234,
                             .wander_turn = 0x801032DC,
                             .idle_wait = 0x80101F8C,
                             .idle_gesture = 0x80102000,
                             .idle_gesture_end = 0x80102068,
                             .waits = {0x80102360, 0x80102C50, 0x8010320C},
                             .pace_start = 0x801020C0,
                             .pace_turn_leg = 0x801025CC,
                             .pace_blocked = 0x80102688,
                             .shuttle_uturn = 0x80102B20,
                             .shuttle_turn_about = 0x80102C78,
                             .shuttle_blocked = 0x80102D20,
                             .wander_walk = 0x8010306C,
                             .wander_blocked = 0x80103340,
                             .state_dispatch = 0x80101B08,
                             .states = 0x80109140,
                             .step_dispatches = {0x80101EE0, 0x80102084, 0x80102770, 0x80102DAC},
                             .step_tables = {0x80109170, 0x801091C0, 0x8010925C, 0x801092B8},
                             .facing_substate = 0x80103630,
                             .talk_check = 0x801042C8,
                             .class_speed = 0x80104420,
                             .player_near = 0x80104470,
                             .init = 0x80101B44,
                             .talk_block = 0x80109134,
                             .main = 0x80101D04,
                             .behaviours = 0x8010914C,
                             .shadows = 0x80108BE4,
                             .gesture_anim = 0x80104330,
                             .stand_anim = 0x801043D0,
                             .walk_anim = 0x801043E0,
                             .release = 0x80101EC0,
                         }));

}  // namespace st12_people_steps_test
