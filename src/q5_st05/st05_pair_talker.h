// Stage 05's paired townsperson: a 1444-byte work that runs a table of
// timed animation steps while idle, watches one class-42 work and reacts
// when it reaches state 2, shows one of two face cell pairs, and holds a
// two-part conversation with the hopping actor (messages 1 and 11). Other
// states play a scripted sequence, walk it away in a curve or show one
// pose. Its work's address is kept in St05_pair_talker_ptr.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

constexpr uint32_t kPairTalkerPtr = 0x80138088;   // St05_pair_talker_ptr
constexpr uint32_t kPairTalkerFace = 0x8013807C;  // face pair 0 or 1

uint32_t St05_pair_talker_main(module_instance* m, uint32_t work);
uint32_t St05_pair_talker_init(module_instance* m, uint32_t work);
uint32_t St05_pair_talker_idle(module_instance* m, uint32_t work);
uint32_t St05_pair_talker_sequence(module_instance* m, uint32_t work);
uint32_t St05_pair_talker_walk_off(module_instance* m, uint32_t work);
uint32_t St05_pair_talker_pose(module_instance* m, uint32_t work);
uint32_t St05_pair_talker_talk(module_instance* m, uint32_t work);

}  // namespace q5_st05
