// What every stage 05 test shares: the q5_st05 module installed, and the
// records of the main module and of the overlay's variable area that the
// stage's routines write beside their works, declared by the fixtures whose
// cases run those routines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st05_stage {

class St05Test : public port_test::StageLibraryTest {
 protected:
  St05Test() : StageLibraryTest({&q5_st05::kModule}) {}

  // A pool work as its allocator hands it out of a slot an earlier work
  // used: the kit's pattern, the slot's id in +1, the header words the
  // allocator clears (the work's creator then writes its own fields).
  void used_slot(uint32_t work, uint32_t bytes) {
    struct pool {
      uint32_t base, size, records, first_id;
    };
    static constexpr pool kPools[] = {{0x8009F108, 960, 16, 32},  {0x800C3580, 1444, 4, 64},
                                      {0x8009CF88, 268, 32, 96},  {0x800BFB20, 268, 16, 16},
                                      {0x800A3B40, 72, 64, 128},  {0x800BF118, 80, 32, 224},
                                      {0x800A2D08, 36, 16, 192}};
    for (const pool& p : kPools) {
      if (work < p.base || work >= p.base + p.size * p.records) continue;
      EXPECT_EQ((work - p.base) % p.size, 0u) << "a work starts its slot";
      fill_pattern(work, bytes);
      poke8(work + 1, p.first_id + (work - p.base) / p.size);
      as_allocated(work, p.size == 960 || p.size == 1444 || p.size == 268);
      return;
    }
    ADD_FAILURE() << "no pool slot at 0x" << std::hex << work;
  }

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

  // The next call's whole effect on player 0's work (offsets in it, to the
  // motion request +1096).
  void expect_player(std::vector<field_value> fields) {
    expect_effect(0x800B51B0, 1100, std::move(fields));
  }
  // A scripted placement of the held player at (x, y, z) with the heading:
  // the whole-unit position +1080, the same values << 16 in +1064, the
  // angles 0, heading, 0 at +1088 and bit 0x10 of +189.
  std::vector<field_value> player_placed(int32_t x, int32_t y, int32_t z, uint32_t heading) {
    return {{1064, 4, uint32_t(x) << 16}, {1068, 4, uint32_t(y) << 16}, {1072, 4, uint32_t(z) << 16},
            {1080, 2, uint16_t(x)},       {1082, 2, uint16_t(y)},       {1084, 2, uint16_t(z)},
            {1088, 2, 0},                 {1090, 2, heading},           {1092, 2, 0},
            {189, 1, peek8(0x800B51B0 + 189) | 0x10u}};
  }

  // The next call's whole effect on the pose slots 1 to 5 of the scratchpad
  // (offsets from slot 1 at 0x1F800128: slot n at 8 (n - 1)).
  void expect_pose(std::vector<field_value> fields) {
    expect_effect(0x1F800128, 40, std::move(fields));
  }

  // The event state's fields that func_8001F1DC clears: the cut and
  // sub-cut bytes +8/+9 and the frame counts +16, +24 and +28.
  static std::vector<field_value> event_timers_reset() {
    return {{8, 1, 0}, {9, 1, 0}, {16, 4, 0}, {24, 4, 0}, {28, 4, 0}};
  }
  // func_8001F158's effect on the event state as it stands: the script
  // pointer +164 on by one record, whose cut and sub-cut go into +8/+9 (a
  // changed cut clears the frame counts +24 and +28, a changed sub-cut
  // +28), and the record's frame count +16 cleared.
  std::vector<field_value> next_record_fields() {
    const uint32_t e = port_test::kStageEventState, record = peek32(e + 164) + 8;
    const uint32_t cut = peek8(record), sub = peek8(record + 1);
    std::vector<field_value> out = {{164, 4, record}, {8, 1, cut}, {9, 1, sub}, {16, 4, 0}};
    if (cut != peek8(e + 8)) {
      out.push_back({24, 4, 0});
      out.push_back({28, 4, 0});
    } else if (sub != peek8(e + 9)) {
      out.push_back({28, 4, 0});
    }
    return out;
  }
  // The next call's whole effect on the event state (offsets in it).
  void expect_event(std::vector<field_value> fields) {
    expect_effect(port_test::kStageEventState, port_test::kStageEventStateBytes,
                  std::move(fields));
  }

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
