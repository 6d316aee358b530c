// Stage 1D's holder of the street carrier (class 0x59), which its own
// routines never move, and the two guarded attachments (class 0x48) it
// holds at its model parts 1 and 2. Each attachment faces the street
// carrier (its owner), poses as the owner's command byte says, registers
// four hit volumes, deflects hits while guarded and otherwise passes the
// damage of its weak point to the owner too; wrecked, it throws sparks for
// 60 frames and releases itself.
#pragma once

#include "src/q5_st1d/prelude.h"

namespace q5_st1d {

uint32_t St1d_attachment_main(module_instance* m, uint32_t work);
uint32_t St1d_attachment_init(module_instance* m, uint32_t work);
uint32_t St1d_attachment_act(module_instance* m, uint32_t work);
uint32_t St1d_attachment_pose(module_instance* m, uint32_t work);
uint32_t St1d_attachment_anim5_start(module_instance* m, uint32_t work);
uint32_t St1d_attachment_anim_wait(module_instance* m, uint32_t work);
uint32_t St1d_attachment_wreck(module_instance* m, uint32_t work);

uint32_t St1d_attachment_holder_main(module_instance* m, uint32_t work);
uint32_t St1d_attachment_holder_init(module_instance* m, uint32_t work);
uint32_t St1d_attachment_holder_act(module_instance* m, uint32_t work);

}  // namespace q5_st1d
