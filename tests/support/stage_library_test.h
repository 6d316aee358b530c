// The stage tests' base: the overlays a test installs on OverlayTest, with
// the scenario flags as the flag bytes hold them, the calls by address and
// the calls into the main module read back by name, and where the stage
// code's room and event records lie. A test of one stage installs its one
// module and loads it first thing; a test of a library family's copies
// installs each stage that carries one and loads the copy it runs:
//
//     class St0fTest : public port_test::StageLibraryTest {
//      protected:
//       St0fTest() : StageLibraryTest({&q5_st0f::kModule}) { load(&q5_st0f::kModule); }
//     };
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace port_test {

// Where the stage code's records lie.
constexpr uint32_t kStageRoomWork = 0x800989F8;
constexpr uint32_t kStageRoomStep = kStageRoomWork + 4;
// The room hooks' work is twelve bytes: a declared work of every stage test
// (the guard of all memory sees a store past it), as is the event state.
constexpr uint32_t kStageRoomWorkBytes = 12;
constexpr uint32_t kStageRoomByte = 0x800C1B61;
constexpr uint32_t kStageRoomEventByte = 0x800C1B62;
constexpr uint32_t kStageEventState = 0x800C4C48;
// The event state is 168 bytes (its cast table ends at +164, the script
// pointer follows): a declared work too.
constexpr uint32_t kStageEventStateBytes = 168;

// Player 0's work (the second player's follows it).
constexpr uint32_t kStagePlayer = 0x800B51B0;

class StageLibraryTest : public OverlayTest {
 protected:
  explicit StageLibraryTest(std::vector<const port::module_def*> overlays,
                            const port::module_def* main = &kapu::kModule)
      : OverlayTest(std::move(overlays), main) {
    declare_work(kStageRoomWork, kStageRoomWorkBytes);
    declare_work(kStageEventState, kStageEventStateBytes);
  }

  // Flag n is bit 0x80 >> (n & 7) of byte n / 8 of the flag bytes.
  static constexpr uint32_t kFlagBytes = 0x800BE378;

  void set_flag(uint32_t n, bool on = true) {
    const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  bool flag(uint32_t n) { return (peek8(kFlagBytes + n / 8) & (0x80u >> (n & 7))) != 0; }

  // The player's fields that the stage families' routines write by the
  // player's address (they hold it, place it, address it, aim at it), for
  // the suites whose routines do so to declare.
  // The flags byte +0, the mode +8, its state +9 and sub-state +10, the
  // word +12 and the action byte +189.
  void writes_player_state() {
    also_writes(kStagePlayer, 1);
    also_writes(kStagePlayer + 8, 3);
    also_writes(kStagePlayer + 12, 4);
    also_writes(kStagePlayer + 189, 1);
  }
  // The position x, y, z +20..+25, its 16.16 copy +28..+39, the facing +86.
  void writes_player_place() {
    also_writes(kStagePlayer + 20, 6);
    also_writes(kStagePlayer + 28, 12);
    also_writes(kStagePlayer + 86, 2);
  }
  // The target point +196..+203 (the enemies' aim scratch).
  void writes_player_target_point() { also_writes(kStagePlayer + 196, 8); }
  // The talk-target word +388.
  void writes_player_talk_target() { also_writes(kStagePlayer + 388, 4); }
  // The hold record +1064..+1095 (the 16.16 position, the halfword position,
  // +1088, the facing, +1092) and the event pose byte +1096.
  void writes_player_hold() { also_writes(kStagePlayer + 1064, 33); }

  // The stage-change request the exits fill: the target position
  // 0x800C3560..0x800C3565, the facing 0x800C356A, the request byte
  // 0x800C356C and 0x800C356D, the target stage and room 0x800C356E/F and
  // the two fade bytes 0x800C3570/1.
  void writes_stage_change_request() { also_writes(0x800C3560, 18); }

  // Halfwords from `a` on.
  void put_halves(uint32_t a, std::initializer_list<int> halves) {
    for (int h : halves) {
      poke16(a, uint16_t(h));
      a += 2;
    }
  }

  // The event state as the game's event start leaves it for event n over
  // what the record held before (the kit's pattern): active, event n, the
  // step word +4, the cut bytes and halfword +8..+11, the five counters
  // +12..+31, cast entries 0..15 and the script pointer +164 cleared; +2,
  // +3, +32..+35 and cast entries 16..31 keep what was there.
  void event_state_started(uint32_t n) {
    fill_pattern(kStageEventState, kStageEventStateBytes);
    poke8(kStageEventState, 1);
    poke8(kStageEventState + 1, uint8_t(n));
    fill(kStageEventState + 4, 4, 0);
    fill(kStageEventState + 8, 24, 0);
    fill(kStageEventState + 36, 16 * 4, 0);
    poke32(kStageEventState + 164, 0);
  }

  // A 960-, 1444- or 268-byte work as a room's spawn list places it in the
  // work its allocator hands out, over what the slot held: the flags byte,
  // class and subtype, the place (its fourth halfword 0) at +20 and as the
  // previous place +44, both in 16.16 at +28 and +52, the heading at +86
  // and +94, the angles +84, +88, +92 and +96 0.
  void as_placed(uint32_t work, uint32_t flags, uint32_t cls, uint32_t sub, int32_t x, int32_t y,
                 int32_t z, uint32_t heading) {
    as_allocated(work, true);
    poke8(work, uint8_t(flags));
    poke8(work + 2, uint8_t(cls));
    poke8(work + 3, uint8_t(sub));
    for (uint32_t at : {20u, 44u}) {
      put_svector(work + at, x, y, z);
      poke16(work + at + 6, 0);
    }
    for (uint32_t at : {28u, 52u})
      put_words(work + at, {uint32_t(x) << 16, uint32_t(y) << 16, uint32_t(z) << 16});
    for (uint32_t at : {84u, 92u}) put_halves(work + at, {0, int(heading), 0});
  }
  // A 960-, 1444- or 268-byte work as an event's cast spawn makes it of the
  // work its allocator hands out, over what the slot held: in use (+0 = 1),
  // class and subtype, run flags 3 with bit 0x20, the place at +20 and in
  // 16.16 at +28, the heading at +86, the angles +84 and +88 0.
  void as_cast_spawned(uint32_t work, uint32_t cls, uint32_t sub, int32_t x, int32_t y, int32_t z,
                       uint32_t heading) {
    as_allocated(work, true);
    poke8(work, 1);
    poke8(work + 2, uint8_t(cls));
    poke8(work + 3, uint8_t(sub));
    poke8(work + 6, 0x23);
    put_svector(work + 20, x, y, z);
    put_words(work + 28, {uint32_t(x) << 16, uint32_t(y) << 16, uint32_t(z) << 16});
    put_halves(work + 84, {0, int(heading), 0});
  }

  std::vector<uint32_t> called() const {
    std::vector<uint32_t> out;
    for (const address_call& c : address_calls) out.push_back(c.address);
    return out;
  }
  // Word `i` of each recorded call of the named import, in order.
  std::vector<uint32_t> args_of(const std::string& name, size_t i = 0) const {
    std::vector<uint32_t> out;
    for (const import_call& c : calls_of(name)) out.push_back(c.args[i]);
    return out;
  }
  // The names of all the recorded imports, in call order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const import_call& c : import_calls) out.push_back(c.name);
    return out;
  }
  // The names of the recorded imports among `names`, in call order.
  std::vector<std::string> import_order(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const import_call& c : import_calls)
      for (const std::string& n : names)
        if (c.name == n) out.push_back(n);
    return out;
  }
  // Records the named imports and answers them with `value`.
  void record(std::initializer_list<const char*> names, uint32_t value = 0) {
    for (const char* n : names) answer_import(n, [value](const import_call&) { return value; });
  }

  // A 24-bit link at `offset`: the low three bytes of a tag, its top byte
  // (a packet's length) left.
  static std::vector<field_value> link24(uint32_t offset, uint32_t to) {
    return {{offset, 2, to & 0xFFFF}, {offset + 2, 1, (to >> 16) & 0xFF}};
  }
  // A full-screen tile laid over the picture with its packets at p: the
  // primitive pointer moved past their 80 bytes; the tile at p linked to
  // what entry 29 of the ordering table `env` held, length 3, colour `rgb`
  // (red in the low byte), code 0x62, at (0, 0), 320 x 240; the draw-mode
  // packet at p + 40 linked to the tile (its own words are SetDrawMode's);
  // entry 29 on the draw-mode packet, its top byte kept.
  void expect_screen_tile(uint32_t p, uint32_t env, uint32_t entry_before, uint32_t rgb) {
    expect_effect(0x1F800070, 4, {{0, 4, p + 80}});
    expect_effect(env + 116, 4, link24(0, p + 40));
    expect_effect(p, 80,
                  merged({link24(0, entry_before),
                          {{3, 1, 3}, {4, 4, rgb | 0x62000000u}, {8, 4, 0}, {12, 2, 320}, {14, 2, 240}},
                          link24(40, p)}));
  }
};

}  // namespace port_test
