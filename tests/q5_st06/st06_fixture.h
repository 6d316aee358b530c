// What the city hall square's tests share: the stage-test base with the
// q5_st06 module loaded on a synthetic image, runs of scenario flags
// cleared, and the works of the beast and the two machines seeded as their
// pools hand them out and their set-ups leave them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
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
  // The whole effect of the next call on player 0's work (0x800B51B0).
  void expect_player(std::vector<typename Base::field_value> fields) {
    this->expect_effect(0x800B51B0, 1524, std::move(fields));
  }
  // Player 0's byte at `offset` with `set` bits set and `clear` cleared,
  // from what it holds now.
  typename Base::field_value player_bits(uint32_t offset, uint8_t set, uint8_t clear = 0) {
    return {offset, 1, (this->peek8(0x800B51B0 + offset) | set) & ~uint32_t(clear) & 0xFF};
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

  static constexpr uint32_t kPlayer0 = 0x800B51B0;
  // The player's event block at (x, y, z): its 16.16 position +1064 and
  // its position +1080.
  static std::vector<field_value> player_at(int32_t x, int32_t y, int32_t z) {
    return {{1064, 4, uint32_t(x) << 16}, {1068, 4, uint32_t(y) << 16},
            {1072, 4, uint32_t(z) << 16}, {1080, 2, uint32_t(x) & 0xFFFF},
            {1082, 2, uint32_t(y) & 0xFFFF}, {1084, 2, uint32_t(z) & 0xFFFF}};
  }
  // Its angles +1088 (x, facing, z).
  static std::vector<field_value> player_angles(int32_t a, int32_t h, int32_t b) {
    return {{1088, 2, uint32_t(a) & 0xFFFF}, {1090, 2, uint32_t(h) & 0xFFFF},
            {1092, 2, uint32_t(b) & 0xFFFF}};
  }
  static std::vector<field_value> joined(std::initializer_list<std::vector<field_value>> parts) {
    std::vector<field_value> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // The flag bytes after the next call sets the flags `on` and clears
  // `off`: each byte that holds one of them, the rest of it as it is now
  // (for a routine reached by address, whose flag stores are the case's to
  // state).
  void expect_flags(std::initializer_list<uint32_t> on, std::initializer_list<uint32_t> off = {}) {
    std::vector<std::pair<uint32_t, uint32_t>> now;
    auto at = [&](uint32_t n) -> uint32_t& {
      const uint32_t a = kFlagBytes + n / 8;
      for (auto& [addr, v] : now)
        if (addr == a) return v;
      now.push_back({a, peek8(a)});
      return now.back().second;
    };
    for (uint32_t n : on) at(n) |= 0x80u >> (n & 7);
    for (uint32_t n : off) at(n) &= ~(0x80u >> (n & 7));
    for (const auto& [a, v] : now) expect_effect(a, 1, {{0, 1, v & 0xFF}});
  }
  // The next call's stores to the event camera's path word 0x800BC7F0 and
  // to the camera work's mode byte 0x800A395C.
  void path_is(uint32_t list) { expect_effect(0x800BC7F0, 4, {{0, 4, list}}); }
  void camera_mode_is(uint32_t mode) { expect_effect(0x800A395C, 1, {{0, 1, mode}}); }
  // A spark as the spark spawner leaves it: the 72-byte work as its
  // allocator hands it out (class and subtype 0, run flags 3, the header
  // words cleared), then class 0x80 with 0x42, flags 5 and the point.
  static std::vector<field_value> spark_at(uint32_t x, uint32_t y, uint32_t z) {
    return merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                   {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, x & 0xFFFF}, {58, 2, y & 0xFFFF},
                    {60, 2, z & 0xFFFF}}});
  }
  // The game's sound queue after the next call queued `requests` (kind 1
  // for a positional request, the id, and the two words it carries: for a
  // positional one the first two words of the position): each 20-byte
  // request from the write pointer on, and the pointer moved past them.
  struct sound_request {
    uint32_t kind, id, a, b;
  };
  void expect_sounds(const std::vector<sound_request>& requests) {
    constexpr uint32_t kWrite = 0x80098938;
    const uint32_t at = peek32(kWrite);
    const uint32_t n = uint32_t(requests.size());
    expect_effect(kWrite, 4, {{0, 4, at + 20 * n}});
    if (n == 0) return;
    std::vector<field_value> f;
    for (uint32_t k = 0; k < n; ++k) {
      const sound_request& r = requests[k];
      f.push_back({20 * k, 1, r.kind});
      f.push_back({20 * k + 2, 2, r.id});
      f.push_back({20 * k + 4, 4, r.a});
      f.push_back({20 * k + 8, 4, r.b});
    }
    expect_effect(at, 20 * n, f);
  }
  // A positional request of `id` at the position held at `pos` now.
  sound_request sound_at(uint32_t id, uint32_t pos) {
    return {1, id, peek32(pos), peek32(pos + 4)};
  }

  // A 72-byte effect work as its allocator hands it out: byte +2 cleared,
  // run flags 3 (the word +4 = 0x30000) and the words +8..+19 cleared; the
  // rest keeps what the slot's last effect left.
  void effect_allocated(uint32_t work) {
    poke8(work + 2, 0);
    put_words(work + 4, {0x00030000, 0, 0, 0});
  }
  // The same as the fields of the handed work's effect.
  static std::vector<field_value> effect_handed() {
    return {{2, 1, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
  }
  // A slot of the 72-byte pool as the last effect released it, over what
  // it held: flags 0, its slot id.
  void effect_slot_free(uint32_t work) {
    fill_pattern(work, 72);
    poke8(work, 0);
    poke8(work + 1, uint8_t(0x80 + (work - 0x800A3B40) / 72));
  }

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
