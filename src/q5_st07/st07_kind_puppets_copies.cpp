// q5_st07's kind puppets: the main routine, its set-up and the eight kinds.
#include "src/q5_st07/st07_kind_puppets.h"

using namespace stage_common;

// Pairs ten addresses with the puppet routines defined in st07_kind_puppets.cpp, repeating that
// file's list pair for pair. The main routine reaches a kind by an address loaded from its table,
// not by C++ name.
PORT_GAME_FILE(st07_kind_puppets_copies,
    PORT_FN(0x8010205C, St07_kind_puppet_main),
    PORT_FN(0x8010212C, St07_kind_puppet_init),
    PORT_FN(0x801021DC, St07_kind_puppet_still),
    PORT_FN(0x80102238, St07_kind_puppet_shadowed),
    PORT_FN(0x801022B8, St07_kind_puppet_drift_a),
    PORT_FN(0x8010239C, St07_kind_puppet_walk),
    PORT_FN(0x8010241C, St07_kind_puppet_drift_b),
    PORT_FN(0x80102500, St07_kind_puppet_walk_late),
    PORT_FN(0x80102590, St07_kind_puppet_walk_turn),
    PORT_FN(0x80102678, St07_kind_puppet_walk_slow))
