// What every stage 05 test shares: the q5_st05 module installed, and the
// records of the main module and of the overlay's variable area that the
// stage's routines write beside their works, declared by the fixtures whose
// cases run those routines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st05_stage {

class St05Test : public port_test::StageLibraryTest {
 protected:
  St05Test() : StageLibraryTest({&q5_st05::kModule}) {}

  // Player 0's fields that the stage's scenes, talks and throws write: the
  // flags byte +0, mode and state +8/+9, the word +12, the position
  // +20..+25 and 16.16 position +28..+39, the heading +86, the airborne
  // byte +116, the action byte +189, the catch point +196 (8 bytes), the
  // expression bytes +360/+361, the talk target word +388, and the scripted
  // placement record: 16.16 position +1064 (16 bytes, as a copy of +28
  // writes them), position +1080 (8 bytes), angles +1088 (8 bytes) and the
  // motion request byte +1096.
  void player_written() {
    constexpr uint32_t p = 0x800B51B0;
    const uint32_t fields[][2] = {{0, 1},    {8, 2},    {12, 4},    {20, 20},   {86, 2},
                                  {116, 1},  {189, 1},  {196, 8},   {360, 2},   {388, 4},
                                  {1064, 16}, {1080, 8}, {1088, 8}, {1096, 1}};
    for (const auto& f : fields) also_writes(p + f[0], f[1]);
  }
  // The cameras: the blend bytes and the mode byte of the camera work
  // (0x800A395A..0x800A395C), the event camera's path word 0x800BC7F0, its
  // eye (0x800BC740, three words) and target (0x800BC770, three words), and
  // the camera point's x and y words 0x800BC7D0/0x800BC7D4.
  void cameras_written() {
    also_writes(0x800A395A, 3);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800BC740, 12);
    also_writes(0x800BC770, 12);
    also_writes(0x800BC7D0, 8);
  }
  // The CD audio volume halfword.
  void cd_volume_written() { also_writes(0x800AD146, 2); }
  // The byte of the text window word whose bit 3 is window 0 open.
  void window_byte_written() { also_writes(0x80098A5B, 1); }
  // The stage change request from x (+8) to the fade-in type (+25).
  void request_written() { also_writes(0x800C3560, 18); }
  // The scripted pad halfwords 0x800C0F96 and 0x800C0F9A that the player
  // reads as its buttons while its +189 bit 0x20 is set.
  void scripted_pad_written() {
    also_writes(0x800C0F96, 2);
    also_writes(0x800C0F9A, 2);
  }
  // The event state's active byte and event number.
  void event_start_written() { also_writes(port_test::kStageEventState, 2); }
  // The eight 12-byte task records at 0x80137E18 and the random byte
  // 0x80137E78 behind them.
  void tasks_written() { also_writes(0x80137E18, 97); }
  // The part angle records of the pose slots 1 to 5 (scratchpad
  // 0x1F800128 + 8 (n - 1)).
  void pose_slots_written() { also_writes(0x1F800128, 40); }

  // Call lists joined in order.
  static std::vector<port_test::expected_call> join(
      std::initializer_list<std::vector<port_test::expected_call>> parts) {
    std::vector<port_test::expected_call> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  static std::vector<port_test::expected_call> join(
      std::vector<port_test::expected_call> a, const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // A skipped scene frame's calls: those before the skip (`before`), then
  // the windows, the talk and the voices stopped.
  static std::vector<port_test::expected_call> then_talk_stopped(
      std::vector<port_test::expected_call> before) {
    before.insert(before.end(), {{"MojiTaskKill"},
                                 {"func_80063BA8"},
                                 {"func_8001D494", {0u, 1u}},
                                 {"func_8001B314"}});
    return before;
  }
};

}  // namespace st05_stage
