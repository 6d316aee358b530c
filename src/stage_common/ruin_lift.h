// The ruin lift: a platform that carries the player down and travels back
// up empty. In the exit rooms (stages 0E and 14, and room 0 of stage 13) it
// is the exit lift: it lowers a player who arrives standing on it, and
// rises, fades and asks for the change to a fixed stage, room and spot
// when the player examines it and takes the first answer. Elsewhere it is
// an ordinary lift with two heights; while flag 73 is set, examining it
// while up carries the player down, while down sends it up empty. Its
// heights at the last stop are kept in status slots of the game status, so
// it reappears where it was left. A kind-0 lift (byte +5 below 16) is placed
// down with its up height 736 above; a kind-1 lift is placed up, rides 1120
// down at 4 a frame while the player faces 2047, and shows messages 19 and
// 27 on its first ride (flag 107).
//
// Its tables: mode table (0 Ruin_lift_init, 1 Ruin_lift_main, 2
// Obj_work80_release), reached by an Obj_state_dispatch row; behaviour
// table (0 Ruin_lift_idle, 1 _travel, 2 _ride, 3 _exit_request, 4
// _exit_wait, 5 _text_wait), run by Ruin_lift_main.
#pragma once

#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

// A copy's data: the behaviour table, the ground probe record and the two
// examine records (B for a lift placed with a facing).
struct ruin_lift_copy {
  uint32_t behaviours;
  uint32_t probe;
  uint32_t examine_a;
  uint32_t examine_b;
};

// Status slots (i16 in the game status; the stage loading keeps them).
constexpr uint32_t kLiftArrivalHandled = 0x800C1CA4;  // 1 once the exit lift was set up
constexpr uint32_t kLiftUpHeight0 = 0x800C1CA6;       // kind-0 lift index 0; 0: not up
constexpr uint32_t kLiftUpHeight1 = 0x800C1CA8;       // kind-0 lift of another index
constexpr uint32_t kLiftDownHeight = 0x800C1CAA;      // the kind-1 lift; 0: not down

// The lift's fields.
constexpr field<uint8_t> kLiftState = kWorkPlaceParam;  // low nibble 0 placed, 1 down, 2 up; high: kind 1
constexpr field<uint8_t> kLiftIndex = kW80Counter;  // which up-height slot
constexpr field<uint8_t> kLiftModelId = kapu::kObjParamByte0;  // model sub-id outside stage 0E
constexpr field<uint8_t> kLiftCounter = kapu::kObjParamByte1;  // as placed: the lift index
constexpr field<int8_t> kLiftSpeed{kapu::kObjParamByte2.offset};  // added to y each moving frame
constexpr field<int8_t> kLiftFacing16{kapu::kObjParamByte3.offset};  // as placed: facing / 16
constexpr field<int32_t> kLiftBase = kW80MatrixTx;  // placed y, or the ground under an exit lift

// True in the rooms where the lift is the exit lift.
bool lift_is_exit(module_instance* m);

uint32_t Ruin_lift_init(module_instance* m, const ruin_lift_copy& c, uint32_t work);
uint32_t Ruin_lift_main(module_instance* m, const ruin_lift_copy& c, uint32_t work);
uint32_t Ruin_lift_idle(module_instance* m, uint32_t work);
uint32_t Ruin_lift_travel(module_instance* m, uint32_t work);
uint32_t Ruin_lift_ride(module_instance* m, uint32_t work);
uint32_t Ruin_lift_exit_request(module_instance* m, uint32_t work);
uint32_t Ruin_lift_exit_wait(module_instance* m, uint32_t work);
uint32_t Ruin_lift_text_wait(module_instance* m, uint32_t work);

}  // namespace stage_common
