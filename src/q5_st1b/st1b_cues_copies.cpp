// q5_st1b's sixteen cut routines of its scripted scenes.
#include "src/q5_st1b/st1b_cues.h"

using namespace stage_common;

// Pairs each of stage 1B's sixteen cut routines with one guest address, in rising order from
// 0x80101724 to 0x8010218C. It holds no cue logic: a row only ties a number to a function, so the
// two must be changed together.
PORT_GAME_FILE(st1b_cues_copies,
    PORT_FN(0x80101724, St1b_cut_cues_01),
    PORT_FN(0x801017B0, St1b_cut_cues_02),
    PORT_FN(0x801017E8, St1b_cut_cues_03),
    PORT_FN(0x801018AC, St1b_cut_cues_04),
    PORT_FN(0x801018E8, St1b_cut_cues_05),
    PORT_FN(0x80101920, St1b_cut_cues_06),
    PORT_FN(0x80101984, St1b_cut_cues_07),
    PORT_FN(0x80101A1C, St1b_cut_cues_08),
    PORT_FN(0x80101A9C, St1b_cut_cues_09),
    PORT_FN(0x80101AF8, St1b_cut_cues_10),
    PORT_FN(0x80101B30, St1b_cut_cues_11),
    PORT_FN(0x80101EFC, St1b_cut_cues_12),
    PORT_FN(0x80101FBC, St1b_cut_cues_13),
    PORT_FN(0x8010208C, St1b_cut_cues_14),
    PORT_FN(0x80102148, St1b_cut_cues_15),
    PORT_FN(0x8010218C, St1b_cut_cues_16))
