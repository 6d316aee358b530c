// The request of a change to room 00 of the square with the player's
// arrival position and facing, reached by address from the scenes' data.
#include "src/q5_st06/st06_scene.h"

namespace q5_st06 {

namespace {

constexpr uint8_t kRoom00 = 0;
constexpr uint8_t kArrivalFade = 2;
constexpr uint8_t kDepartureFade = 10;

}  // namespace

// Requests the change to room 00 of stage 06 with the player arriving at
// (x, y, z) facing `facing` (the low halfwords).
uint32_t St06_room00_request(module_instance* m, uint32_t x, uint32_t y, uint32_t z, uint32_t facing) {
  fn_frame f(m);
  guest_rec r{m, kStageChangeReq};
  r.set(kapu::kScrRequest, kReqHandshake);
  r.set(kapu::kScrStage, kStage06);
  r.set(kapu::kScrRoom, kRoom00);
  r.set(kapu::kScrTargetX, int16_t(x));
  r.set(kapu::kScrTargetY, int16_t(y));
  r.set(kapu::kScrTargetZ, int16_t(z));
  r.set(kapu::kScrFacingAfter, int16_t(facing));
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kReqArrivalFade, kArrivalFade);
  r.set(kReqDepartureFade, kDepartureFade);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_scene_drivers,
    PORT_FN(0x80106A44, St06_room00_request))
