// What stage 17's tests share: the q5_st17 module loaded on a synthetic
// image, scenario flags where the game keeps them, and the calls that leave
// the module read back by address or name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st17_fixture {

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRoomEventByte = 0x800C1B62;

class St17Test : public port_test::StageLibraryTest {
 protected:
  St17Test() : StageLibraryTest({&q5_st17::kModule}) { load(&q5_st17::kModule); }

  // The overlay's own working storage: the mover's eight hit-volume
  // positions and eight hit records (0x80122A88..0x80122B07), then the
  // stage's variables (ribbon points, trial work addresses and target
  // table, face-cell channels, skip lock, saved weapon) up to 0x80122B9C.
  void declare_stage_storage() {
    also_writes(0x80122A88, 128);
    also_writes(0x80122B08, 0x80122B9D - 0x80122B08);
  }
  // The frame's primitive memory: the next-primitive word, the packets
  // written from `packets` and the ordering-table entry of the buffer's
  // environment record `env` that links them.
  void declare_primitive_memory(uint32_t packets, uint32_t env) {
    also_writes(0x1F800070, 4);
    also_writes(packets, 0x400);
    also_writes(env + 116, 4);
  }
  using field_value = port_test::GameTest::field_value;
  // The header a pool's allocator clears in the work it hands out (and
  // as_allocated writes for a scripted one): class and subtype 0, run flags
  // 3 with bytes +4, +5, +7 clear, the words +8, +12, +16 cleared, and for
  // the 960-, 1444- and 268-byte pools also the words +116 and +120.
  static std::vector<field_value> handed_out(bool large) {
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) {
      f.push_back({116, 4, 0});
      f.push_back({120, 4, 0});
    }
    return f;
  }
  // A nine-row trail as the nine-row spawn (0x80105A0C) sets up the
  // 1444-byte work it is handed: alive, class 3 of `subtype` in routine 0,
  // the run flags `flags` (what the work held) with bit 0x20 kept across
  // rooms, +12..+19 cleared, the block's motion kind (0, 3, 4, 5 by
  // subtype), the owner's slot, nine rows at counter 7, every row drawn
  // (0x3FF), the draw index (1, 1, 2, 3) and colour word (0x2E404040 for
  // subtypes 0 and 1, else 0x2E808080), the frame counter 0, and every
  // particle of row r idle at row r's point of the array `points` (points
  // 2, 0, 1, 14, 10, 11, 15, 12, 13 for subtype 0, nine in a row for the
  // others).
  static std::vector<field_value> ribbon9_fields(uint32_t subtype, uint32_t points, uint32_t owner_slot,
                                                 uint32_t flags) {
    const uint32_t kind[4] = {0, 3, 4, 5}, draw[4] = {1, 1, 2, 3};
    const uint32_t zero_rows[9] = {2, 0, 1, 14, 10, 11, 15, 12, 13};
    std::vector<field_value> f = {{0, 1, 1},       {2, 1, 3},           {3, 1, subtype},
                                  {4, 1, 0},       {6, 1, flags | 0x20}, {12, 4, 0},
                                  {16, 4, 0},      {136, 1, kind[subtype]}, {137, 1, owner_slot},
                                  {138, 1, 9},     {148, 2, 0x3FF},     {150, 1, draw[subtype]},
                                  {154, 2, 0},     {156, 4, subtype < 2 ? 0x2E404040u : 0x2E808080u}};
    for (uint32_t r = 0; r < 9; ++r) {
      f.push_back({139 + r, 1, 7});
      const uint32_t point = points + 8 * (subtype == 0 ? zero_rows[r] : r);
      for (uint32_t m = 0; m < 8; ++m) {
        f.push_back({160 + 128 * r + 16 * m, 4, point});
        f.push_back({164 + 128 * r + 16 * m, 4, 0});
      }
    }
    return f;
  }
  // A particle-row emitter as the six-row spawn (0x80101B58) sets up the
  // 960-byte work it is handed for `kind` 0, 1 or 3: alive, class 18 of the
  // kind in routine 0, word +12 cleared, the particle kind (0, 1, 4), every
  // row drawn (63), the owner's slot, the row count (3, 6, 6), each row's
  // counter 7, the draw kind (1, 1, 2), the frame count 0, the draw word
  // (0x2E808080 for kind 0, else 0x2E404040), and every particle of row r
  // idle at the point `points` + 8r.
  static std::vector<field_value> ribbon6_fields(uint32_t kind, uint32_t points, uint32_t owner_slot) {
    const uint32_t rows = kind == 0 ? 3 : 6;
    std::vector<field_value> f = {{0, 1, 1},
                                  {2, 1, 18},
                                  {3, 1, kind},
                                  {4, 1, 0},
                                  {12, 4, 0},
                                  {136, 1, kind == 0 ? 0u : kind == 1 ? 1u : 4u},
                                  {137, 1, 63},
                                  {138, 1, owner_slot},
                                  {139, 1, rows},
                                  {147, 1, kind == 3 ? 2u : 1u},
                                  {148, 4, 0},
                                  {152, 4, kind == 0 ? 0x2E808080u : 0x2E404040u}};
    for (uint32_t r = 0; r < rows; ++r) {
      f.push_back({140 + r, 1, 7});
      for (uint32_t m = 0; m < 8; ++m) {
        f.push_back({156 + 128 * r + 16 * m, 4, points + 8 * r});
        f.push_back({160 + 128 * r + 16 * m, 4, 0});
      }
    }
    return f;
  }
  // The stage change request from +8 (0x800C3560) for an in-place hop to
  // `room` of stage 0x17: the target (0, 0, 0) facing 0, request 0xFF,
  // flag 0, no fades.
  static std::vector<field_value> hop_to(uint32_t room) {
    return {{0, 4, 0},     {4, 2, 0},     {10, 2, 0},    {12, 1, 0xFF},
            {13, 1, 0},    {14, 1, 0x17}, {15, 1, room}, {16, 2, 0xFFFF}};
  }
  // The request for an in-place hop to `room` of stage 0x17 at the held
  // player's place and facing (its hold x/y word +1080, z +1084, facing
  // +1090), request 0xFF with flag 0, no fades.
  std::vector<field_value> hop_here(uint32_t room) {
    constexpr uint32_t kPlayer = 0x800B51B0;
    return {{0, 4, peek32(kPlayer + 1080)}, {4, 2, peek16(kPlayer + 1084)}, {10, 2, peek16(kPlayer + 1090)},
            {12, 2, 0x00FF}, {14, 1, 0x17}, {15, 1, room}, {16, 2, 0xFFFF}};
  }
  // A pair of face-cell channels' 16 bytes (the player's at 0x80122B88, the
  // scene's global pair at 0x80122B68): channel A's cell, its copy and
  // index, channel B's, then the two script words (bytes +6 and +7 are no
  // channel's).
  static std::vector<field_value> face_channels(uint32_t a_cell, uint32_t a_index, uint32_t a_script,
                                                uint32_t b_cell, uint32_t b_index, uint32_t b_script) {
    return {{0, 1, a_cell}, {1, 1, a_cell}, {2, 1, a_index}, {3, 1, b_cell},
            {4, 1, b_cell}, {5, 1, b_index}, {8, 4, a_script}, {12, 4, b_script}};
  }
  // The records the scripted scenes, their records and the trial write,
  // each by its name.
  void declare_scene_records() {
    declare_stage_storage();
    also_writes(0x800B51B0, 1);   // the player work's flags byte
    also_writes(0x800B51B8, 2);   // its mode and state bytes
    also_writes(0x800B51C4, 40);  // its position (i16 and 16.16) and the previous copies (+20..+59)
    also_writes(0x800B5224, 3);   // its bytes +116 and +118 (link flag)
    also_writes(0x800B526D, 1);   // its action byte
    also_writes(0x800B5270, 4);   // its ride word +192 (the work that carries it)
    also_writes(0x800B5318, 2);   // its face cells A and B
    also_writes(0x800B5320, 1);   // its in-use special weapon
    also_writes(0x800B55D8, 34);  // its hold block (+1064..+1097): pose, angles, motion request, hold
    also_writes(0x800B55FE, 1);   // its weapon-allow byte
    also_writes(0x800BBA90, 112);  // background model records 0 and 1
    also_writes(0x800BC7D0, 12);  // the event camera point
    also_writes(0x800BC7F0, 4);   // the event camera key-frame list
    also_writes(0x800A395C, 1);   // the camera mode byte
    also_writes(0x800C3560, 18);  // the stage-change request: target, facing, request, flag, stage, room, fades
    also_writes(port_test::kStageEventState, port_test::kStageEventStateBytes);  // the event state
  }
};

}  // namespace st17_fixture
