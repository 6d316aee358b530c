// q5_st04's cruiser over the stage's tables and work area: its frame,
// start-up, step and halt (under the stage's small-model names) and its
// route.
#include "src/stage_common/cruiser.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// States, behaviours, collision record, route points, puff offsets and the
// work area (position copy, target +16, puff position +24, last index +32).
constexpr cruiser_tables kCruiser{0x8010CAAC, 0x8010CAB8, 0x8010CAC0,
                                  0x8010CACC, 0x8010CB24, 0x80111D68};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(cruiser_copies,
    PORT_LIB_FN(0x80107CB8, Mini_model_main, kCruiser),
    PORT_LIB_FN(0x80107DB0, Mini_model_init, kCruiser),
    PORT_LIB_FN(0x80107EB0, Mini_model_run, kCruiser),
    PORT_FN(0x80107F80, Mini_model_pause),
    PORT_LIB_FN(0x80107FF4, Cruiser_route, kCruiser))
