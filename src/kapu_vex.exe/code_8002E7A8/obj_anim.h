// Object animation (frame records and stored poses), pose unpacking into the
// scratchpad pose buffer, and the part matrices built from it.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Anim_frame_rec: 8 bytes; the records of one animation are consecutive.
constexpr uint32_t kAnimRecSize = 8;
constexpr port::field<uint8_t> kAnimRecPose{0};
constexpr port::field<uint8_t> kAnimRecTicks{1};  // 0 lasts 256 ticks
constexpr port::field<uint8_t> kAnimRecControl{3};
constexpr port::field<uint32_t> kAnimRecWord{0};
constexpr uint32_t kAnimHold = 0xFF;   // stay and re-arm the ticks
constexpr uint32_t kAnimJump = 0x80;   // 0x80 + n: jump to record n
constexpr uint32_t kAnimJumpMask = 0x7F;

// Pose_buffer: 25 entries of 8 bytes (i16 x, y, z and a fourth halfword the
// unpacking leaves alone); entry 0 the root offset, the others angles.
constexpr uint32_t kPoseBuffer = 0x1F800120;  // scratchpad, reused by other phases
constexpr uint32_t kPoseEntrySize = 8;
constexpr uint32_t kPoseEntries = 25;
constexpr uint32_t kPoseStaging = 0x1F800180;  // packed pose copied here first
constexpr uint32_t kPoseValueBits = 12;
constexpr uint32_t kPoseValueMask = 0xFFF;

uint32_t func_800322A8(module_instance* m, uint32_t work, uint32_t n, uint32_t first);
uint32_t func_80032304(module_instance* m, uint32_t work, uint32_t n, uint32_t first);
uint32_t func_80032488(module_instance* m, uint32_t work);
uint32_t func_80032538(module_instance* m, uint32_t work);
uint32_t func_80033A28(module_instance* m, uint32_t work);

uint32_t func_8003346C(module_instance* m, uint32_t work);
uint32_t func_800334C4(module_instance* m, uint32_t work);
uint32_t func_80033598(module_instance* m, uint32_t work, uint32_t matrix);
uint32_t func_80033500(module_instance* m, uint32_t work);
uint32_t func_8003354C(module_instance* m, uint32_t work);

// Shared with the player's animation: the value at bit 12 k of a packed
// stream (little-endian bit order).
uint32_t pose_value(module_instance* m, uint32_t stream, uint32_t k);
// One tick of a channel: count down, and on the last tick move to the next
// record, jump, or hold. Fields are the channel's own.
struct anim_channel {
  port::field<uint32_t> first, record, copy;
  port::field<uint8_t> ticks;
};
void anim_tick(module_instance* m, uint32_t work, const anim_channel& ch);

}  // namespace kapu
