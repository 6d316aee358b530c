// Stage 03's three scripted talkers: each runs its own sequence on its step
// byte (+8), speaking fixed messages, waiting for the window, stepping the
// event script and turning and walking on cue. Byte +9 is the animation-
// advance flag (0: started this frame).
#pragma once

#include <cstdint>

#include "src/q5_st03/prelude.h"

namespace q5_st03::st03 {

using talker_fn = uint32_t (*)(module_instance*, uint32_t);

// A talker: its step routine, turn speed, size, data record (0: none) and
// whether its start-up clears the counter +10.
struct talker_kind {
  talker_fn step;
  int16_t turn_speed;
  int16_t scale;
  uint32_t data;
  bool clears_count;
};

uint32_t St03_talker_main(module_instance* m, const talker_kind& c, uint32_t work);
uint32_t St03_talker_init(module_instance* m, const talker_kind& c, uint32_t work);
uint32_t St03_talker1_step(module_instance* m, uint32_t work);
uint32_t St03_talker2_step(module_instance* m, uint32_t work);
uint32_t St03_talker3_step(module_instance* m, uint32_t work);
uint32_t St03_talker3_step_sound(module_instance* m, uint32_t work);

inline constexpr talker_kind kSt03Talker1{&St03_talker1_step, 128, 512, 0x801170AC, true};
inline constexpr talker_kind kSt03Talker2{&St03_talker2_step, 128, 512, 0, false};
inline constexpr talker_kind kSt03Talker3{&St03_talker3_step, 64, 538, 0, false};

}  // namespace q5_st03::st03
