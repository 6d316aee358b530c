// Stage 1B's townspeople: its copies of the idle, patrol (pacing), line
// walk (shuttle) and roam (wander) steps, each at its own console address.
#include "tests/stage_common/town_people_steps.h"

namespace st1b_people_steps_test {

using town_people_steps::people_copy;
using town_people_steps::TownPeopleSteps;

// Runs the shared TownPeopleSteps suite once, with a single people_copy as its parameter, so the
// test bodies come from the included header and only the addresses and the module are set here.
// The initialisers are designated, so they must stay in the order people_copy declares its
// members, which is why idle, pace, shuttle and wander entries are interleaved. A member left out,
// or a short brace list, still compiles and leaves zeros, so a missing address shows up only when
// a test uses it. Entries in the lists are positional: step_dispatches and step_tables hold four
// each and waits holds three.
INSTANTIATE_TEST_SUITE_P(St1b, TownPeopleSteps,
                         testing::Values(people_copy{
                             .stage = "q5_st1b",
                             .module = &q5_st1b::kModule,
                             .walk_speeds = 0x8010E438,
                             .pace_walk = 0x80102C58,
                             .pace_turn_back = 0x80102D64,
                             .pace_turn_look = 0x80102DE0,
                             .pace_look_wait = 0x80102E5C,
                             .pace_look_end = 0x80102EC0,
                             .pace_gesture_end = 0x80103108,
                             .shuttle_start = 0x80103188,
                             .shuttle_walk = 0x80103328,
                             .wander_start = 0x801037C4,
                             .wander_circle = 0x80103C10,
                             .wander_turn = 0x80103CB8,
                             .idle_wait = 0x80102968,
                             .idle_gesture = 0x801029DC,
                             .idle_gesture_end = 0x80102A44,
                             .waits = {0x80102D3C, 0x8010362C, 0x80103BE8},
                             .pace_start = 0x80102A9C,
                             .pace_turn_leg = 0x80102FA8,
                             .pace_blocked = 0x80103064,
                             .shuttle_uturn = 0x801034FC,
                             .shuttle_turn_about = 0x80103654,
                             .shuttle_blocked = 0x801036FC,
                             .wander_walk = 0x80103A48,
                             .wander_blocked = 0x80103D1C,
                             .state_dispatch = 0x801024E4,
                             .states = 0x8010E4B4,
                             .step_dispatches = {0x801028BC, 0x80102A60, 0x8010314C, 0x80103788},
                             .step_tables = {0x8010E4E4, 0x8010E534, 0x8010E5D0, 0x8010E62C},
                             .facing_substate = 0x8010400C,
                             .talk_check = 0x80104CA4,
                             .class_speed = 0x80104DFC,
                             .player_near = 0x80104E4C,
                             .init = 0x80102520,
                             .talk_block = 0x8010E4A8,
                             .main = 0x801026E0,
                             .behaviours = 0x8010E4C0,
                             .shadows = 0x8010DF58,
                             .gesture_anim = 0x80104D0C,
                             .stand_anim = 0x80104DAC,
                             .walk_anim = 0x80104DBC,
                             .release = 0x8010289C,
                         }));

}  // namespace st1b_people_steps_test
