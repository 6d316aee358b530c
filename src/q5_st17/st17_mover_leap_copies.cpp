// q5_st17's circling flyer, second share: the leap's seven steps with the
// sparks, the dying, the explosions and the wreck.
#include "src/q5_st17/st17_mover_leap.h"

using namespace stage_common;

PORT_GAME_FILE(st17_mover_leap_copies,
    PORT_FN(0x8010B130, St17_mover_hover_step0),
    PORT_FN(0x8010B190, St17_mover_hover_step1),
    PORT_FN(0x8010B224, St17_mover_hover_step2),
    PORT_FN(0x8010B290, St17_mover_hover_step3),
    PORT_FN(0x8010B300, St17_mover_hover_step4),
    PORT_FN(0x8010B3B4, St17_mover_hover_step5),
    PORT_FN(0x8010B420, St17_mover_hover_step6),
    PORT_FN(0x8010B458, St17_mover_dying),
    PORT_FN(0x8010B7A4, St17_mover_explode),
    PORT_FN(0x8010BC00, St17_mover_spark_pair),
    PORT_FN(0x8010BC84, St17_mover_spark),
    PORT_FN(0x8010BEF0, St17_mover_wreck))
