// q5_st12's copy of the stage library's orbiting prop.
#include "src/stage_common/town/town_props.h"

using namespace stage_common;

PORT_GAME_FILE(town_props_copies,
    PORT_FN(0x80107B44, Orbit_prop_main))
