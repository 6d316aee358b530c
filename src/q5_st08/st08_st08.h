// What stage 08's own routines share: the main module's names they use,
// the room routines' record and the tests of the text window and the
// scenario flags they make every frame.
#pragma once

#include <cstdint>

#include "src/stage_common/field/field_stage.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/q5_st08/imports.h"

namespace q5_st08 {

using port::call_address;
using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_s8;
using port::load_u16;
using port::load_u32;
using port::load_u8;
using port::store_u16;
using port::store_u32;
using port::store_u8;

// Event_state as the stage's events use it: the step, the step routine's
// sub-step, the script entry's sub-step and a byte cleared at the start.
using kapu::kEventState;
constexpr field<uint8_t> kEvStep{4};
constexpr field<uint8_t> kEvSubStep{5};
constexpr field<uint8_t> kEvEntryStep{6};
using kapu::kEvSignal;
constexpr field<uint8_t> kEvCut{8};
constexpr uint32_t kCutEnd = 255;

// The work in cast slot n.
inline uint32_t cast(module_instance* m, uint32_t n) {
  return load_u32(m, kEventState + kapu::kEvCast + 4 * n);
}

// Player 0: flags (bit 0 drawn, bit 1 shadowed), mode and state, and the
// event block's scripted place.
using kapu::kPl00Work;
constexpr uint32_t kPlVisible = 0x03;
constexpr uint32_t kPlShadowed = 0x02;
constexpr uint32_t kPlHeldByScene = 3;
// The scripted place's facing (second halfword of its angles).
using kapu::kPl0PlaceFacing;
constexpr uint32_t kTakeTarget = 0x10;  // action-flags bit: walk to the scripted place

// The request byte of the stage-change request.
constexpr uint32_t kRequestByte = kapu::kStageChangeReq + kapu::kScrRequest.offset;

inline bool fade_running(module_instance* m) { return load_u16(m, kapu::kFadeRunning) != 0; }

// Bit 3 of the text flags byte: text window 0 is open.
constexpr uint32_t kWindow0Open = kapu::kMaskWindow0Open >> 24;

inline bool window0_open(module_instance* m) {
  return (load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) != 0;
}

inline bool flag_set(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

// The signed room and stage-phase bytes.
inline int32_t room_byte(module_instance* m) { return load_s8(m, kapu::kRoomByte); }
inline int32_t phase_byte(module_instance* m) { return load_s8(m, kapu::kRoomSubIndex); }

// A room routine's step (byte +4 of the room routines' record).
inline uint32_t room_step(module_instance* m, uint32_t room_work) {
  return guest_rec{m, room_work}.get(kapu::kRoomHookStep);
}
inline void set_room_step(module_instance* m, uint32_t room_work, uint32_t step) {
  guest_rec{m, room_work}.set(kapu::kRoomHookStep, step);
}

// Step 1 of the group routines (flags 549 and 55 close them).
void watch_group_flags(module_instance* m, uint32_t room_work);

// A stage-change request: request byte, stage, room, target, facing after,
// +21 = 0 and the fade-out/fade-in pair (fade-in in the high byte).
struct stage_change_args {
  uint32_t request, stage, room;
  int32_t x, y, z;
  uint32_t facing, fades;
};
void stage_change_request(module_instance* m, const stage_change_args& a);

// Three 16.16 words of whole values (event camera points and angles).
inline void set_camera_words(module_instance* m, uint32_t at, const int32_t (&v)[3]) {
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, at + 4 * i, uint32_t(v[i]) << 16);
}

// A three-entry record table's entry (16 bytes): the value and the 8 bytes
// that move with it; the last word stays.
constexpr uint32_t kRecordBytes = 16;
inline void record_take(module_instance* m, uint32_t to, uint32_t from) {
  for (uint32_t off = 0; off < 12; off += 4) store_u32(m, to + off, load_u32(m, from + off));
}

// A stage-change request with fades (stage 08's five-word form).
uint32_t St08_stage_change(module_instance* m, uint32_t stage, uint32_t room, uint32_t x,
                           uint32_t y, uint32_t z);

// The map cell relinked before two spawn groups: the one under (6400, 0,
// 768); the group triggers and the row of the library's cell patch share it.
inline constexpr stage_common::cell_patch_point kCellPatch{6400, 0, 768};

}  // namespace q5_st08
