// q5_st03's three scripted talkers: frame, sequence and start-up each.
#include "src/q5_st03/st03_talkers.h"

using namespace stage_common::st03;

// The frame and set-up routines are shared code, entered at a separate address for each talker
// with that talker's kind bound to it. The step routines need no kind, so they are registered
// plainly.
PORT_GAME_FILE(st03_talkers_copies,
    PORT_LIB_FN(0x8010AEEC, St03_talker_main, kSt03Talker1),
    PORT_FN(0x8010AFC0, St03_talker1_step),
    PORT_LIB_FN(0x8010B2CC, St03_talker_init, kSt03Talker1),
    PORT_LIB_FN(0x8010B370, St03_talker_main, kSt03Talker2),
    PORT_FN(0x8010B444, St03_talker2_step),
    PORT_LIB_FN(0x8010B63C, St03_talker_init, kSt03Talker2),
    PORT_LIB_FN(0x8010CC94, St03_talker_main, kSt03Talker3),
    PORT_FN(0x8010CD68, St03_talker3_step),
    PORT_LIB_FN(0x8010D020, St03_talker_init, kSt03Talker3),
    PORT_FN(0x8010D0B4, St03_talker3_step_sound))
