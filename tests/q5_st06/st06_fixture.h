// What the city hall square's tests share: the stage-test base with the
// q5_st06 module loaded on a synthetic image, runs of scenario flags
// cleared, and the works of the beast and the two machines seeded as their
// pools hand them out and their set-ups leave them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st06_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kVariantByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventState = port_test::kStageEventState;
constexpr uint32_t kCastSlots = kEventState + 36;

// The records of the main module and of the stage's work area that the
// stage's routines write beside their works, for the fixtures whose cases
// run those routines to declare (on the stage-test base or another).
template <class Base>
class St06Records : public Base {
 protected:
  using Base::Base;

  // Player 0's fields the stage's scenes and talks write: the flags byte
  // +0, mode and state +8/+9, the word +12, the position +20..+25 and
  // 16.16 position +28..+39, the heading +86, the action byte +189, the
  // talk target word +388, and the scripted placement record: 16.16
  // position +1064 (16 bytes), position +1080 (8), angles +1088 (8) and the
  // motion request byte +1096.
  void player_written() {
    constexpr uint32_t p = 0x800B51B0;
    const uint32_t fields[][2] = {{0, 1},   {8, 2},     {12, 4},   {20, 20},  {86, 2},  {189, 1},
                                  {388, 4}, {1064, 16}, {1080, 8}, {1088, 8}, {1096, 1}};
    for (const auto& f : fields) this->also_writes(p + f[0], f[1]);
  }
  // The cameras: the camera work's mode byte 0x800A395C, the event camera's
  // path word 0x800BC7F0, its eye (0x800BC740) and target (0x800BC770),
  // three words each.
  void cameras_written() {
    this->also_writes(0x800A395C, 1);
    this->also_writes(0x800BC7F0, 4);
    this->also_writes(0x800BC740, 12);
    this->also_writes(0x800BC770, 12);
  }
  // The stage change request from x (+8) to the fade-in type (+25).
  void request_written() { this->also_writes(0x800C3560, 18); }
  // The part angle records of the pose slots 1 to 7 (scratchpad
  // 0x1F800128 + 8 (n - 1)).
  void pose_slots_written() { this->also_writes(0x1F800128, 56); }
  // The event's cast: `count` works seeded outside the pools at `base`,
  // 0x400 apart, `bytes` long, which the routines reach through the cast
  // table of the event state, the group slot words or the pair words.
  void cast_works(uint32_t base, uint32_t count, uint32_t bytes = 960) {
    for (uint32_t k = 0; k < count; ++k) this->declare_work(base + 0x400 * k, bytes);
    this->also_writes_works_listed(port_test::kStageEventState + 36, 32);
    this->also_writes_works_listed(0x8012BE88, 32);
    this->also_writes_works_listed(0x8012BEC8, 2);
  }
  // The event actor records (eight of 12 bytes at 0x8012B990 and the byte
  // behind them) and the pair words 0x8012BEC8/0x8012BECC.
  void event_actors_written() {
    this->also_writes(0x8012B990, 97);
    this->also_writes(0x8012BEC8, 8);
  }
  // The group slot words (0x8012BE88, one per cast index 0-31) and their
  // mask word 0x801228A4.
  void group_slots_written() {
    this->also_writes(0x8012BE88, 128);
    this->also_writes(0x801228A4, 4);
  }
};

class St06Test : public St06Records<port_test::StageLibraryTest> {
 protected:
  St06Test() : St06Records({&q5_st06::kModule}) { load(&q5_st06::kModule); }

  // Flags `first` to `last` cleared.
  void clear_flags(uint32_t first, uint32_t last) {
    for (uint32_t n = first; n <= last; ++n) set_flag(n, false);
  }

  // A work as its pool hands it out over a slot full of the pattern, with
  // the flags, slot id, class and subtype its creator gave it kept: for
  // the tests of a set-up, so that nothing another seed wrote is mistaken
  // for the set-up's work.
  void fresh_work(uint32_t work, uint32_t size, bool large) {
    const std::vector<uint8_t> head = bytes(work, 4);
    fill_pattern(work, size);
    as_allocated(work, large);
    for (uint32_t i = 0; i < 4; ++i) poke8(work + i, head[i]);
  }
  // The beast's 1444-byte work as the pool hands it out and its set-up
  // leaves it: angles 0, normal scale and colour, hit words, counters,
  // velocity, contacts, spit, wall and pause words clear, flags 0x0026,
  // the shape record, state bytes 1, 6, 0, 0 and a life of `life`.
  void seed_beast(uint32_t work, int16_t life) {
    as_allocated(work, true);
    put_fields(work, {{100, 4, 0}, {84, 2, 0}, {88, 2, 0}, {344, 2, 512}, {346, 2, 512},
                      {348, 2, 512}, {350, 2, 0x4210}, {1112, 4, 0}, {1116, 4, 0},
                      {1092, 4, 0}, {1096, 4, 0}, {1088, 2, 0x0026}, {68, 4, 0}, {72, 4, 0},
                      {1208, 4, 0}, {1200, 4, 0}, {1204, 4, 0}, {1184, 4, 0}, {1188, 4, 0},
                      {1224, 4, 0}, {1216, 4, 0}, {1100, 4, 0}, {120, 4, 0x801258AC},
                      {16, 4, 0}, {8, 4, 0x00000601}, {110, 2, uint16_t(life)},
                      {176, 2, uint16_t(life)}, {178, 2, uint16_t(life)}});
  }
  // The flying machine's 960-byte work as the pool hands it out and its
  // start-up leaves it: angles 0, hit word, timers and the copies clear,
  // flags 94, normal scale and colour, drop points 0, route side `side`,
  // its subtype's route record, hit points `hp`, state 1, behaviour,
  // release byte and step 0, animation 4.
  void seed_bomber(uint32_t work, uint8_t subtype, uint8_t side, int16_t hp) {
    as_allocated(work, true);
    put_fields(work, {{3, 1, subtype}, {100, 4, 0}, {84, 2, 0}, {88, 2, 0}, {852, 4, 0},
                      {832, 4, 0}, {836, 4, 0}, {816, 4, 0}, {820, 4, 0}, {812, 2, 94},
                      {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {875, 1, 0}, {876, 1, 0},
                      {874, 1, side}, {868, 4, 0x80125278 + 80u * subtype},
                      {120, 4, 0x8012526C}, {110, 2, uint16_t(hp)}, {176, 2, uint16_t(hp)},
                      {178, 2, uint16_t(hp)}, {8, 1, 1}, {9, 1, 0}, {10, 1, 0}, {11, 1, 0},
                      {172, 1, 4}, {350, 2, 0x4210}});
    poke32(work + 808, 0);  // no cargo: its creator clears the link
  }
  // The ramming machine's 960-byte work as the pool hands it out and its
  // start-up leaves it: angles 0, hit word, timers and copies clear, flags
  // 94, normal scale and colour, +864 and +866 0, its map-collision record,
  // hit points `hp`, state 1, behaviour and steps 0.
  void seed_rammer(uint32_t work, uint8_t subtype, int16_t hp) {
    as_allocated(work, true);
    put_fields(work, {{3, 1, subtype}, {100, 4, 0}, {84, 2, 0}, {88, 2, 0}, {852, 4, 0},
                      {832, 4, 0}, {836, 4, 0}, {816, 4, 0}, {820, 4, 0}, {812, 2, 94},
                      {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {864, 2, 0}, {866, 2, 0},
                      {120, 4, 0x80125240}, {110, 2, uint16_t(hp)}, {176, 2, uint16_t(hp)},
                      {178, 2, uint16_t(hp)}, {8, 4, 1}, {350, 2, 0x4210}});
    poke32(work + 808, 0);  // no carrier: its creator clears the link
  }
};

}  // namespace st06_fixture
