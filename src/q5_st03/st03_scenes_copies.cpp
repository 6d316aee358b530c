// q5_st03's event 8 scenes.
#include "src/q5_st03/st03_scenes.h"

using namespace stage_common::st03;

// Pairs the five scene routines with their addresses in rising order, which puts scene 4 before
// scene 3.
PORT_GAME_FILE(st03_scenes_copies,
    PORT_FN(0x80101D54, St03_event8_scene0),
    PORT_FN(0x80102224, St03_event8_scene1),
    PORT_FN(0x8010263C, St03_event8_scene2),
    PORT_FN(0x80102DBC, St03_event8_scene4),
    PORT_FN(0x80103578, St03_event8_scene3))
