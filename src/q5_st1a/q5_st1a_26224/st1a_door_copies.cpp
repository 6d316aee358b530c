// The stage's sliding doors: their frame, set-ups and running routines by
// subtype, and the sixteen inline GTE blocks of their see-through test in
// the module's private data.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/rot_tile.h"
#include "src/stage_common/rot_tile_sites.h"
#include "src/q5_st1a/st1a_door.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr uint32_t kDoorSites = 0x809E0D1C;
constexpr uint32_t site(uint32_t k) { return kDoorSites + kTileSiteBytes * k; }

constexpr st1a_door_tables kDoors{0x801335D0, 0x8013361C, 0x80133644, kDoorSites};
constexpr state_table kSetups{0x801335DC};
constexpr state_table kRuns{0x801335FC};

constexpr uint32_t kOpenA = 0x10060200, kOpenB = 0x10060300;
constexpr st1a_door_def kDoor90{kDoors, 0, true, 90, 11, 0x01, kOpenA, kOpenB, 0};
constexpr st1a_door_def kDoor91{kDoors, 1, true, 91, 15, 0x02, kOpenA, kOpenB, 0};
constexpr st1a_door_def kDoor92{kDoors, 2, true, 92, 17, 0x04, kOpenA, kOpenB, 0};
constexpr st1a_door_def kDoorReclose{kDoors, 3, false, 0, 0, 0x08, kOpenA, kOpenB, 0};
constexpr st1a_door_def kDoor86{kDoors, 4, true, 86, 19, 0x10, 0x10060100, 0x10060102, 47};

constexpr auto St1a_door90_setup = St1a_door_setup;
constexpr auto St1a_door91_setup = St1a_door_setup;
constexpr auto St1a_door92_setup = St1a_door_setup;
constexpr auto St1a_door_reclose_setup = St1a_door_setup;
constexpr auto St1a_door86_setup = St1a_door_setup;
constexpr auto St1a_door90_run = St1a_door_examine_run;
constexpr auto St1a_door91_run = St1a_door_examine_run;
constexpr auto St1a_door92_run = St1a_door_examine_run;
constexpr auto Obj_free_self = Obj_work80_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_door_copies,
    PORT_LIB_FN(0x801264AC, St1a_door_main, kDoors),
    PORT_LIB_FN(0x80126514, Obj_state3_dispatch, kSetups),
    PORT_LIB_FN(0x80126550, St1a_door90_setup, kDoor90),
    PORT_LIB_FN(0x801265F4, St1a_door91_setup, kDoor91),
    PORT_LIB_FN(0x80126698, St1a_door92_setup, kDoor92),
    PORT_LIB_FN(0x8012673C, St1a_door_reclose_setup, kDoorReclose),
    PORT_LIB_FN(0x80126780, St1a_door86_setup, kDoor86),
    PORT_FN(0x80126830, St1a_door_leaf_setup),
    PORT_FN(0x80126890, St1a_door_plain_setup),
    PORT_LIB_FN(0x801268D8, Obj_state3_dispatch, kRuns),
    PORT_LIB_FN(0x80126914, St1a_door90_run, kDoor90),
    PORT_LIB_FN(0x80126AF0, St1a_door91_run, kDoor91),
    PORT_LIB_FN(0x80126CCC, St1a_door92_run, kDoor92),
    PORT_LIB_FN(0x80126EA8, St1a_door_reclose_run, kDoorReclose),
    PORT_LIB_FN(0x801270D4, St1a_door86_run, kDoor86),
    PORT_FN(0x801272A4, St1a_door_leaf_follow),
    PORT_FN(0x801272F8, St1a_door_plain_run),
    PORT_FN(0x80127380, Obj_free_self),
    PORT_FN(0x801273A0, St1a_door_matrix),
    PORT_FN(0x8012742C, St1a_door_show),
    PORT_FN(0x8012748C, St1a_door_leaf_spawn),
    PORT_LIB_FN(0x8012751C, St1a_door_fade_test, kDoors))

PORT_ASM_SITES(st1a_door_copies,
    ROT_TILE_SEE_SITES(site, "src/q5_st1a/q5_st1a_26224:", 584, 585, 586, 587, 588, 589, 590,
                       591, 592, 593, 594, 595, 596, 597, 598, 599))
