// q5_st1d's street carrier: its frame, modes, route, troop drop, stagger
// and death.
#include "src/q5_st1d/st1d_carrier.h"

using namespace stage_common;

// Pairs a fixed address with each of the carrier's routines, from its main entry to the death and
// the route's snap and arc helpers. The entries run in address order, not call order, so the
// stagger's step 0 comes after its last step. The eleven drop, stagger and death pairs also appear
// in st1d_carrier_drop.cpp with the same addresses, so a changed address or name has to change in
// both lists.
PORT_GAME_FILE(st1d_carrier_copies,
    PORT_FN(0x8010068C, St1d_carrier_main),
    PORT_FN(0x80100720, St1d_carrier_init),
    PORT_FN(0x80100920, St1d_carrier_act),
    PORT_FN(0x80100E38, St1d_carrier_free),
    PORT_FN(0x80100E58, St1d_carrier_cruise),
    PORT_FN(0x8010101C, St1d_carrier_drive),
    PORT_FN(0x80101904, St1d_carrier_turn),
    PORT_FN(0x80101DFC, St1d_carrier_drop_pick),
    PORT_FN(0x80101F08, St1d_carrier_drop_open),
    PORT_FN(0x80102070, St1d_carrier_drop_spawn),
    PORT_FN(0x8010253C, St1d_carrier_drop_close),
    PORT_FN(0x80102614, St1d_carrier_drop_end),
    PORT_FN(0x801027AC, St1d_carrier_stagger_open),
    PORT_FN(0x80102864, St1d_carrier_stagger_speed_up),
    PORT_FN(0x801029F4, St1d_carrier_stagger_run),
    PORT_FN(0x80102A84, St1d_carrier_stagger_end),
    PORT_FN(0x80102B08, St1d_carrier_stagger_start),
    PORT_FN(0x80102B54, St1d_carrier_death),
    PORT_FN(0x80102D5C, St1d_carrier_corner_snap),
    PORT_FN(0x80102E10, St1d_carrier_arc_step),
    PORT_FN(0x80102EC0, St1d_carrier_node_snap))
