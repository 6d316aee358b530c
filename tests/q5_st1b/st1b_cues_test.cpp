// Stage 1B's cut routines: a 100-frame record of the third reaches only the
// cues of frames 0 and 25; the eleventh moves cast 2 at frame 0 and changes
// its routine only at 5; the thirteenth fades at 175 and touches no actor;
// the fourteenth fades and releases before it sets routines; an empty slot
// is left alone. Every routine, on every cue frame, writes exactly its
// cues' fields into pattern-filled works and makes exactly its calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_cues_test {

using st1b_fixture::kEventState;
using st1b_fixture::St1bTest;

constexpr uint32_t kCast = kEventState + 36;
constexpr uint32_t kWorks = 0x801C0000;  // cast k's work at kWorks + 0x400 k

// One field a cue writes: the cast slot, the offset, the width in bytes and
// the value the field holds afterwards; a sub-state step and a hide hold
// kSub and kHidden, which stand for the byte before plus 1 and the flags
// before with bit 1 (drawn) cleared.
struct store {
  uint32_t slot, offset, width, value;
};
struct made_call {
  const char* name;
  uint32_t arg;  // a cast slot for the releases, the fade type for the fade
};
struct cue_frame {
  uint32_t routine, frame;
  std::vector<store> stores;
  std::vector<made_call> calls;
};

constexpr uint32_t kSub = 0x100, kHidden = 0x200;
uint32_t whole(int32_t v) { return uint32_t(v) << 16; }
store routine(uint32_t k, uint32_t n) { return {k, 9, 2, n}; }
store x(uint32_t k, int32_t v) { return {k, 28, 4, whole(v)}; }
store y(uint32_t k, int32_t v) { return {k, 32, 4, whole(v)}; }
store z(uint32_t k, int32_t v) { return {k, 36, 4, whole(v)}; }
store heading(uint32_t k, uint32_t h) { return {k, 86, 2, h}; }
store freeze(uint32_t k, uint32_t v) { return {k, 13, 1, v}; }
store cycle(uint32_t k, uint32_t v) { return {k, 12, 1, v}; }
store row(uint32_t k, uint32_t v) { return {k, 14, 1, v}; }
store variant(uint32_t k, uint32_t v) { return {k, 252, 1, v}; }
store next_step(uint32_t k) { return {k, 10, 1, kSub}; }
store hide(uint32_t k) { return {k, 0, 1, kHidden}; }

class St1bCuesTest : public St1bTest {
 protected:
  St1bCuesTest() {
    record({"func_80017C30", "func_8003187C", "func_80031824"});
    placed();
    for (uint32_t k = 0; k < 6; ++k) poke32(kCast + 4 * k, work(k));
  }
  static uint32_t work(uint32_t k) { return kWorks + 0x400 * k; }
  // The six works as their set-ups leave them: alive and drawn, every
  // other byte different, from work to work too.
  void placed() {
    fill_pattern(kWorks, 0x1800);
    for (uint32_t k = 0; k < 6; ++k) poke8(work(k), 3);
  }
  // The value a store leaves, from the works as they are before the call.
  uint32_t value_of(const store& st) {
    if (st.value == kSub) return uint8_t(peek8(work(st.slot) + st.offset) + 1);
    if (st.value == kHidden) return peek8(work(st.slot) + st.offset) & ~2u;
    return st.value;
  }
  void at(uint32_t t) { poke32(kEventState + 16, t); }
  // The cues direct the six cast works of the event's table (960-byte
  // works): the whole effect on each is the fields of its stores.
  void expect_stores(const std::vector<store>& stores) {
    for (uint32_t k = 0; k < 6; ++k) {
      std::vector<field_value> fields;
      for (const store& st : stores)
        if (st.slot == k) fields.push_back({st.offset, st.width, value_of(st)});
      expect_effect(work(k), 960, fields);
    }
  }
};

TEST_F(St1bCuesTest, AHundredFrameRecordReachesFrames0And25Only) {
  poke8(work(3) + 13, 1);
  for (uint32_t t = 0; t < 100; ++t) {
    at(t);
    if (t == 0)
      expect_stores({x(2, -3950), routine(2, 2), z(2, -750)});
    else if (t == 25)
      expect_stores({cycle(3, 1)});
    else
      expect_stores({});
    call(0x801017E8, kEventState);
  }
  EXPECT_EQ(peek32(work(2) + 28), 0xF0920000u);  // x -3950
  EXPECT_EQ(peek32(work(2) + 36), 0xFD120000u);  // z -750
  EXPECT_EQ(peek16(work(2) + 9), 2u);
  EXPECT_EQ(peek8(work(3) + 12), 1u) << "frame 25's cycle on";
  EXPECT_EQ(peek8(work(3) + 13), 1u) << "frame 100's release of the freeze is not reached";
}

TEST_F(St1bCuesTest, Cue11MovesCast2BeforeItChangesItsRoutine) {
  poke16(work(2) + 9, 0x0109);
  at(0);
  expect_stores({x(1, -3950), routine(1, 2), z(1, -800), heading(1, 1300), x(2, -3900), heading(2, 600),
                 z(2, -700), routine(4, 3), freeze(4, 1)});
  call(0x80101B30, kEventState);
  EXPECT_EQ(peek32(work(2) + 28), 0xF0C40000u);  // x -3900
  EXPECT_EQ(peek16(work(2) + 86), 600u);
  EXPECT_EQ(peek32(work(2) + 36), 0xFD440000u);  // z -700
  EXPECT_EQ(peek16(work(2) + 9), 0x0109u);
  EXPECT_EQ(peek16(work(1) + 9), 2u);
  EXPECT_EQ(peek16(work(1) + 86), 1300u);
  EXPECT_EQ(peek8(work(4) + 13), 1u);
  at(5);
  expect_stores({routine(2, 4)});
  call(0x80101B30, kEventState);
  EXPECT_EQ(peek16(work(2) + 9), 4u);
}

TEST_F(St1bCuesTest, Cue13FadesAtFrame175AndTouchesNoActor) {
  at(175);
  const std::vector<uint8_t> before = bytes(kWorks, 0x1800);
  expect_calls({{"func_80017C30", {10}}});
  expect_effect(kEventState, {});
  call(0x80101FBC, kEventState);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(bytes(kWorks, 0x1800), before);
}

TEST_F(St1bCuesTest, Cue14FadesAndReleasesBeforeItSetsRoutines) {
  at(0);
  expect_calls({{"func_80017C30", {2}},
                {"func_8003187C", {work(1)}},
                {"func_8003187C", {work(2)}},
                {"func_80031824", {work(4)}},
                {"func_80031824", {work(5)}}});
  expect_effect(kEventState, {});
  expect_stores({routine(3, 7), heading(3, 1630), routine(0, 1)});
  call(0x8010208C, kEventState);
  EXPECT_EQ(import_order({"func_80017C30", "func_8003187C", "func_80031824"}),
            (std::vector<std::string>{"func_80017C30", "func_8003187C", "func_8003187C",
                                      "func_80031824", "func_80031824"}));
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(args_of("func_8003187C"), (std::vector<uint32_t>{work(1), work(2)}));
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{work(4), work(5)}));
  EXPECT_EQ(peek16(work(3) + 9), 7u);
  EXPECT_EQ(peek16(work(3) + 86), 1630u);
  EXPECT_EQ(peek16(work(0) + 9), 1u);
  EXPECT_EQ(peek32(kCast + 4), work(1)) << "the released slots stay as the script left them";
  at(75);
  const uint8_t step = peek8(work(0) + 10);
  expect_stores({next_step(0)});  // cast 0's step on
  call(0x8010208C, kEventState);
  EXPECT_EQ(peek8(work(0) + 10), uint8_t(step + 1));
}

// MENDED: a cue whose slot holds 0 writes nothing (the console wrote at
// 0 + the field's offset).
TEST_F(St1bCuesTest, AnEmptySlotIsLeftAlone) {
  poke32(kCast + 4 * 2, 0);
  const std::vector<uint8_t> low = bytes(0x80000000, 0x200);
  at(0);
  expect_stores({});  // all three stores are slot 2's
  call(0x801017B0, kEventState);
  EXPECT_EQ(bytes(0x80000000, 0x200), low);
  poke32(kCast + 4 * 5, 0);
  // Slots 2 and 5 empty: released no more.
  expect_calls({{"func_80017C30", {2}},
                {"func_8003187C", {work(1)}},
                {"func_80031824", {work(4)}}});
  expect_stores({routine(3, 7), heading(3, 1630), routine(0, 1)});
  call(0x8010208C, kEventState);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{work(4)});
}

const std::vector<cue_frame>& cue_frames() {
  static const std::vector<cue_frame> frames = {
      {0x80101724, 0, {routine(2, 5), hide(5)}, {}},
      {0x80101724, 200, {next_step(2)}, {}},
      {0x80101724, 351, {routine(2, 0), y(2, 0)}, {}},
      {0x801017B0, 0, {x(2, -4030), routine(2, 1), z(2, -200)}, {}},
      {0x801017E8, 0, {x(2, -3950), routine(2, 2), z(2, -750)}, {}},
      {0x801017E8, 25, {cycle(3, 1)}, {}},
      {0x801017E8, 100, {freeze(3, 0)}, {}},
      {0x801017E8, 130, {cycle(3, 0)}, {}},
      {0x801017E8, 140, {cycle(3, 1)}, {}},
      {0x801017E8, 315, {cycle(3, 0)}, {}},
      {0x801018AC, 0, {x(4, -4200), routine(4, 0), heading(4, 2700), z(4, -850)}, {}},
      {0x801018E8, 120, {routine(4, 1), routine(3, 1)}, {}},
      {0x80101920, 0,
       {x(1, -3950), routine(1, 0), z(1, -750), heading(1, 800), x(2, -4000), routine(2, 2),
        z(2, -700), heading(2, 600)},
       {}},
      {0x80101984, 0, {routine(3, 2)}, {}},
      {0x80101984, 15, {cycle(3, 1)}, {}},
      {0x80101984, 34, {freeze(3, 1)}, {}},
      {0x80101984, 60, {freeze(3, 0)}, {}},
      {0x80101984, 159, {cycle(3, 0)}, {}},
      {0x80101A1C, 0, {routine(4, 2)}, {}},
      {0x80101A1C, 25, {freeze(4, 1)}, {}},
      {0x80101A1C, 55, {freeze(4, 0)}, {}},
      {0x80101A1C, 200, {routine(4, 4)}, {}},
      {0x80101A9C, 0, {variant(3, 12), routine(3, 3), cycle(3, 1), row(3, 1)}, {}},
      {0x80101A9C, 85, {cycle(3, 0)}, {}},
      {0x80101AF8, 0, {routine(1, 1), routine(2, 3)}, {}},
      {0x80101B30, 0,
       {x(1, -3950), routine(1, 2), z(1, -800), heading(1, 1300), x(2, -3900), heading(2, 600),
        z(2, -700), routine(4, 3), freeze(4, 1)},
       {}},
      {0x80101B30, 5, {routine(2, 4)}, {}},
      {0x80101B30, 60, {freeze(4, 0)}, {}},
      {0x80101B30, 65, {routine(3, 4)}, {}},
      {0x80101EFC, 0, {freeze(3, 1), routine(3, 6)}, {}},
      {0x80101EFC, 10, {cycle(3, 1)}, {}},
      {0x80101EFC, 90, {cycle(3, 0)}, {}},
      {0x80101EFC, 100, {freeze(3, 0)}, {}},
      {0x80101EFC, 105, {row(3, 1), cycle(3, 1)}, {}},
      {0x80101EFC, 163, {cycle(3, 0)}, {}},
      {0x80101FBC, 0,
       {routine(1, 3), freeze(2, 1), routine(2, 6), freeze(4, 1), routine(4, 5)},
       {}},
      {0x80101FBC, 32, {freeze(2, 0)}, {}},
      {0x80101FBC, 52, {freeze(4, 0)}, {}},
      {0x80101FBC, 110, {routine(5, 1)}, {}},
      {0x80101FBC, 175, {}, {{"func_80017C30", 10}}},
      {0x8010208C, 0, {routine(3, 7), heading(3, 1630), routine(0, 1)},
       {{"func_80017C30", 2},
        {"func_8003187C", 1},
        {"func_8003187C", 2},
        {"func_80031824", 4},
        {"func_80031824", 5}}},
      {0x8010208C, 75, {next_step(0)}, {}},
      {0x80102148, 5, {row(3, 0), cycle(3, 1)}, {}},
      {0x80102148, 50, {cycle(3, 0)}, {}},
      {0x8010218C, 0, {next_step(0)}, {}},
  };
  return frames;
}

class St1bCueTable : public St1bCuesTest {
 protected:
  // Runs the routine at frame t on freshly placed works and returns the
  // (slot, offset) of every byte that differs from `expected`.
  std::vector<std::pair<uint32_t, uint32_t>> run(uint32_t routine, uint32_t t,
                                                 const std::vector<store>& stores,
                                                 const std::vector<made_call>& calls = {}) {
    placed();
    std::vector<uint8_t> expected = bytes(kWorks, 0x1800);
    for (const store& s : stores)
      for (uint32_t i = 0; i < s.width; ++i)
        expected[0x400 * s.slot + s.offset + i] = uint8_t(value_of(s) >> (8 * i));
    import_calls.clear();
    at(t);
    std::vector<port_test::expected_call> expected_calls;
    for (const made_call& c : calls)
      expected_calls.push_back(
          {c.name, {c.name == std::string("func_80017C30") ? c.arg : work(c.arg)}});
    expect_calls(expected_calls);
    expect_effect(kEventState, {});
    expect_stores(stores);
    call(routine, kEventState);
    const std::vector<uint8_t> after = bytes(kWorks, 0x1800);
    std::vector<std::pair<uint32_t, uint32_t>> wrong;
    for (uint32_t i = 0; i < after.size(); ++i)
      if (after[i] != expected[i]) wrong.emplace_back(i / 0x400, i % 0x400);
    return wrong;
  }
  std::vector<std::pair<std::string, uint32_t>> made() {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (const port_test::import_call& c : import_calls)
      if (c.name == "func_80017C30" || c.name == "func_8003187C" || c.name == "func_80031824")
        out.emplace_back(c.name, c.args[0]);
    return out;
  }
};

TEST_F(St1bCueTable, EachCueFrameWritesItsFieldsAndMakesItsCallsAndNothingElse) {
  for (const cue_frame& f : cue_frames()) {
    SCOPED_TRACE(testing::Message() << std::hex << f.routine << std::dec << " frame " << f.frame);
    using wrong_bytes = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(run(f.routine, f.frame, f.stores, f.calls), wrong_bytes{})
        << "(cast slot, offset) differ";
    std::vector<std::pair<std::string, uint32_t>> calls;
    for (const made_call& c : f.calls)
      calls.emplace_back(c.name, c.name == std::string("func_80017C30") ? c.arg : work(c.arg));
    EXPECT_EQ(made(), calls);
  }
}

TEST_F(St1bCueTable, FramesWithoutACueTouchNothing) {
  std::vector<uint32_t> routines;
  for (const cue_frame& f : cue_frames())
    if (routines.empty() || routines.back() != f.routine) routines.push_back(f.routine);
  ASSERT_EQ(routines.size(), 16u);
  for (uint32_t routine : routines) {
    for (uint32_t t : {1u, 4u, 6u, 199u, 352u, 0x10000u}) {
      SCOPED_TRACE(testing::Message() << std::hex << routine << std::dec << " frame " << t);
      using wrong_bytes = std::vector<std::pair<uint32_t, uint32_t>>;
      EXPECT_EQ(run(routine, t, {}), wrong_bytes{});
      EXPECT_TRUE(made().empty());
    }
  }
}

}  // namespace st1b_cues_test
