// Stage 17's small 72-byte effects: the smoke puff that rises, grows and
// fades, the four emitters that drop the common blast around a moving
// point, the joint flash (a delayed white flash of the whole screen and a
// burst sprite at one joint of another object) and the spark burst (a
// flash near a parent with twelve sparks flying out of it).
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17 {

uint32_t St17_puff_step(module_instance* m, uint32_t work);
uint32_t St17_fx41_emitter_ypos(module_instance* m, uint32_t work);
uint32_t St17_fx41_emitter_xneg(module_instance* m, uint32_t work);
uint32_t St17_fx41_emitter_xpos(module_instance* m, uint32_t work);
uint32_t St17_fx41_emitter_zneg(module_instance* m, uint32_t work);

uint32_t St17_joint_flash_init(module_instance* m, uint32_t work);
uint32_t St17_joint_flash_wait(module_instance* m, uint32_t work);
uint32_t St17_joint_flash_screen(module_instance* m, uint32_t work);
uint32_t St17_joint_flash_anim(module_instance* m, uint32_t work);
uint32_t St17_joint_flash_end(module_instance* m, uint32_t work);
uint32_t St17_screen_flash_draw(module_instance* m, uint32_t level);

uint32_t St17_burst_init(module_instance* m, uint32_t work);
uint32_t St17_burst_wait(module_instance* m, uint32_t work);
uint32_t St17_burst_flash(module_instance* m, uint32_t work);
uint32_t St17_burst_fade(module_instance* m, uint32_t work);
uint32_t St17_burst_sparks_draw(module_instance* m, uint32_t work);

}  // namespace q5_st17
