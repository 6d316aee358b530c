// Stage 1E's event cut routines: their actions on the record's first frame
// and on their later frames, on a cast of twelve works in the event state's
// slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_cuts_test {

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kCounter = kEvent + 16;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kCast = 0x80140000;  // slot k's work at kCast + 0x400 k
constexpr uint32_t kProps = 0x800BF118;

uint32_t slot(uint32_t k) { return kCast + 0x400 * k; }

class St1eCutsTest : public port_test::StageLibraryTest {
 protected:
  St1eCutsTest() : StageLibraryTest({&q5_st1e::kModule}) {
    load(&q5_st1e::kModule);
    for (uint32_t k = 0; k < 12; ++k) {
      fill_pattern(slot(k), 0x400);  // what the works held before
      poke32(kEvent + 36 + 4 * k, slot(k));
    }
    answer_import("Obj_work_flag_change", [this](const port_test::import_call& c) {
      releases.push_back(c.args[0] << 8 | c.args[1]);
      return 0u;
    });
    answer_import("func_80031734", [this](const port_test::import_call&) {
      const uint32_t w = next_prop < 11 && next_prop != 5 ? kProps + 80 * next_prop : 0;
      ++next_prop;
      if (w != 0) as_allocated(w, false);
      return w;
    });
  }
  void at(uint32_t cut, int32_t t) {
    poke32(kCounter, uint32_t(t));
    call(cut, kEvent);
  }
  // A field a cut sets in cast slot k's work.
  struct set {
    uint32_t slot, offset, width, value;
  };
  static set sub(uint32_t k, uint32_t n) { return {k, 9, 2, n}; }  // the behaviour, its sub-state 0
  set shown(uint32_t k) { return {k, 0, 1, peek8(slot(k)) | 2u}; }
  set hidden(uint32_t k) { return {k, 0, 1, peek8(slot(k)) & ~2u}; }
  set step_up(uint32_t k) { return {k, 10, 1, uint8_t(peek8(slot(k) + 10) + 1)}; }
  static set freeze(uint32_t k, uint32_t on) { return {k, 13, 1, on}; }
  static set x(uint32_t k, uint32_t v) { return {k, 28, 4, v}; }
  static set y(uint32_t k, uint32_t v) { return {k, 32, 4, v}; }
  static set z(uint32_t k, uint32_t v) { return {k, 36, 4, v}; }
  static set heading(uint32_t k, uint32_t h) { return {k, 86, 2, h}; }
  static set scale(uint32_t k, uint32_t v) { return {k, 344, 2, v}; }  // and +346, +348 below
  // The whole effect of a cut's frame on the twelve cast works and on the
  // stage-change request: the fields it sets, and the direct switch to
  // `room` of stage 0x1E (request 255 at the origin, facing 0, the
  // placement not kept, no fades; room < 0: none).
  void expect_cut(const std::vector<set>& sets, int room = -1) {
    for (uint32_t k = 0; k < 12; ++k) {
      std::vector<field_value> fields;
      for (const set& f : sets) {
        if (f.slot != k) continue;
        fields.push_back({f.offset, f.width, f.value});
        if (f.offset == 344) fields.insert(fields.end(), {{346, 2, f.value}, {348, 2, f.value}});
      }
      expect_effect(slot(k), 960, fields);
    }
    expect_effect(kRequest, 28,
                  room < 0 ? std::vector<field_value>{}
                           : std::vector<field_value>{{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255},
                                                      {21, 1, 0}, {22, 1, 0x1E}, {23, 1, uint32_t(room)},
                                                      {24, 2, 0xFFFF}});
  }
  std::vector<uint32_t> releases;
  uint32_t next_prop = 0;
};

// A routine acts only on its frames: a record shorter than frame 186 never
// advances slot 2's step.
TEST_F(St1eCutsTest, AShortRecordNeverReachesALaterFrame) {
  for (int32_t t = 0; t < 100; ++t) {
    if (t == 0)
      expect_cut({sub(1, 0), shown(1), sub(2, 0), shown(2), sub(3, 2), shown(3)}, 1);
    else
      expect_cut({});
    at(0x8010043C, t);
  }
  EXPECT_EQ(peek8(slot(2) + 10), 0u);
  EXPECT_EQ(peek8(slot(3) + 9), 2u);
  EXPECT_EQ(peek8(slot(1)) & 2, 2u);
  EXPECT_EQ(bytes(kRequest + 20, 4), (std::vector<uint8_t>{255, 0, 0x1E, 1}));
  expect_cut({step_up(2)});
  at(0x8010043C, 186);
  EXPECT_EQ(peek8(slot(2) + 10), 1u);
}

// The room-2 cut places slot 0, hides the others and creates the props
// (class 42, subtypes 0 to 10, kept; a full pool skips one); on frame 189
// every 80-byte work is released.
TEST_F(St1eCutsTest, TheRoomTwoCutCreatesThePropsAndReleasesThemOnFrame189) {
  poke8(slot(3), 3);
  // The props' works as the allocator hands them out; the sixth, which
  // the pool cannot give, keeps what its slot held.
  std::vector<std::vector<uint8_t>> fresh;
  for (uint32_t k = 0; k < 11; ++k) {
    if (k != 5) as_allocated(kProps + 80 * k, false);
    fresh.push_back(bytes(kProps + 80 * k, 80));
  }
  // Eleven props' works asked of the 80-byte pool. Slot 0 placed at
  // (0xEC780000, -1650, 0) in behaviour 1, facing 0, shown; slots 3, 1
  // and 2 hidden; room 2.
  expect_calls(std::vector<port_test::expected_call>(11, {"func_80031734"}));
  expect_cut({x(0, 0xEC780000), sub(0, 1), heading(0, 0), y(0, 0xF98E0000), z(0, 0), shown(0), hidden(3),
              hidden(1), hidden(2)},
             2);
  at(0x801007B8, 0);
  EXPECT_EQ(peek8(kRequest + 23), 2u);
  EXPECT_EQ(words(slot(0) + 28, 3), (std::vector<uint32_t>{0xEC780000, 0xF98E0000, 0}));
  EXPECT_EQ(peek8(slot(0)) & 2, 2u);
  EXPECT_EQ(peek8(slot(3)), 1u);
  for (uint32_t k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    if (k == 5) {
      EXPECT_EQ(bytes(kProps + 80 * k, 80), fresh[k]);
      continue;
    }
    // Flags 1, class 42 subtype k, kept through room switches.
    EXPECT_TRUE(writes_only(kProps + 80 * k, fresh[k], {{0, 1, 1}, {2, 2, 42 + 256 * k}, {6, 1, 0x23}}));
  }
  EXPECT_TRUE(releases.empty());
  poke16(slot(0) + 9, 0x0301);
  // Frame 189: the props' class released.
  expect_calls({{"Obj_work_flag_change", {0x100, 0x80}}});
  expect_cut({sub(0, 0)});
  at(0x801007B8, 189);
  EXPECT_EQ(releases, std::vector<uint32_t>{0x10080});
  EXPECT_EQ(peek16(slot(0) + 9), 0u);
}

// The room-5 cut shrinks slot 0 to scale 32 and shows it; the cut back in
// room 3 restores 512 without showing it.
TEST_F(St1eCutsTest, TheShrinkAndTheRestoreOfSlotZero) {
  const uint32_t colour = peek16(slot(0) + 350);  // the scale's neighbour stays
  expect_cut({hidden(2), hidden(1), hidden(3), sub(0, 3), scale(0, 32), x(0, 0xFED40000), y(0, 0xFE700000),
              heading(0, 3500), z(0, 0), shown(0)},
             5);
  at(0x80100D84, 0);
  EXPECT_EQ(peek8(kRequest + 23), 5u);
  EXPECT_EQ(words(slot(0) + 344, 2), (std::vector<uint32_t>{0x00200020, colour << 16 | 0x0020}));
  EXPECT_EQ(peek_s16(slot(0) + 86), 3500);
  EXPECT_EQ(peek8(slot(0)) & 2, 2u);
  poke8(slot(0), 0);
  expect_cut({sub(0, 2), scale(0, 512), x(0, 0), y(0, 0xFEA20000), heading(0, 0), z(0, 0x0FA00000)}, 3);
  at(0x80100E60, 0);
  EXPECT_EQ(words(slot(0) + 344, 2), (std::vector<uint32_t>{0x02000200, colour << 16 | 0x0200}));
  EXPECT_EQ(words(slot(0) + 28, 3), (std::vector<uint32_t>{0, 0xFEA20000, 0x0FA00000}));
  EXPECT_EQ(peek8(slot(0)), 0u) << "not shown";
}

// The freezes of the cut at 0x80100C9C, and on frame 113 only slot 3's
// behaviour and variant bytes change.
TEST_F(St1eCutsTest, TheFreezeCutAndItsFrame113) {
  const struct {
    int32_t t;
    uint32_t freeze2, freeze3;
  } frames[] = {{0, 1, 1}, {60, 0, 0}, {85, 1, 1}, {103, 1, 0}, {105, 0, 0}};
  for (const auto& f : frames) {
    std::vector<set> sets{freeze(2, f.freeze2), freeze(3, f.freeze3)};
    if (f.t == 0) sets.insert(sets.end(), {sub(2, 5), sub(3, 3)});
    // (the frames that touch only one of them leave the other as it is)
    if (f.t == 103) sets.erase(sets.begin());
    if (f.t == 105) sets.pop_back();
    expect_cut(sets);
    at(0x80100C9C, f.t);
    EXPECT_EQ(peek8(slot(2) + 13), f.freeze2) << f.t;
    EXPECT_EQ(peek8(slot(3) + 13), f.freeze3) << f.t;
  }
  fill_pattern(slot(3), 64);
  expect_cut({{3, 9, 1, 4}, {3, 14, 1, 0}});
  at(0x80100C9C, 113);
  std::vector<uint8_t> expected;
  for (uint32_t i = 0; i < 64; ++i) expected.push_back(pattern_at(i));
  expected[9] = 4;
  expected[14] = 0;
  EXPECT_EQ(bytes(slot(3), 64), expected);
}

// MENDED: a cut finding an empty cast slot leaves it alone (the harness
// fails a store near address 0) and does the rest of its actions.
TEST_F(St1eCutsTest, ACutLeavesAnEmptyCastSlotAlone) {
  poke32(kEvent + 36 + 4, 0);  // slot 1 empty
  poke8(slot(2), 3);
  // Slot 0 placed at (0, 0, 1616) in behaviour 4 and shown; slot 2
  // hidden; room 3.
  expect_cut({x(0, 0), y(0, 0), sub(0, 4), z(0, 0x06500000), shown(0), hidden(2)}, 3);
  at(0x801003A0, 0);
  EXPECT_EQ(peek8(slot(2)), 1u);
  EXPECT_EQ(peek16(slot(0) + 9), 4u);
  EXPECT_EQ(peek32(slot(0) + 36), 0x06500000u);
}

}  // namespace st1e_cuts_test
