// Downtown's spawn-group triggers: the group spawned on the first frame,
// the two slots ended when flag 55 is set, the map cell relinked first by
// the last two, and pair 4 cleared once flag 549 or 55 is set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_group_triggers_test {

using st08_fixture::kRoomStep;
using st08_fixture::kRoomWork;

class St08GroupTriggerTest : public st08_fixture::St08Test {
 protected:
  St08GroupTriggerTest() {
    record({"func_8001DF10", "func_8001E20C", "func_8001E460", "func_8003AC9C"});
    // The argument is the address of three halfwords, so the point is read out while the call
    // runs. The returned 0x80176000 must turn up as the first argument of func_8003AC9C, which
    // proves the lookup's result is passed on.
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      point_ = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4)};
      return 0x80176000u;
    });
    clear_flags({55, 549});
    poke8(kRoomStep, 0);
  }
  // The map cell under (6400, 0, 768) takes the entry keyed 0x80100000.
  static std::vector<port_test::expected_call> patch_calls() {
    // The point's address isn't fixed, hence any_word; its coordinates are checked through point_
    // instead.
    return {{"func_80048C60", {port_test::any_word}}, {"func_8003AC9C", {0x80176000, 0x80100000}}};
  }
  // The first frame: the group spawned (after the cell patch where the row
  // has one), the slots ended under flag 55, step 1.
  static std::vector<port_test::expected_call> first_calls(uint32_t group, bool patch, bool f55,
                                                           const std::vector<uint32_t>& slots) {
    std::vector<port_test::expected_call> calls;
    if (patch) calls = patch_calls();
    calls.push_back({"func_8001DF10", {group}});
    // Flag 55 is asked about whether or not it is set; only the slot calls depend on the answer.
    // Group 0x80112F88 with slots {5, 6} and the flag set gives spawn, flag test, end 5, end 6.
    calls.push_back({"Sce_flag_test", {55}});
    if (f55)
      for (uint32_t slot : slots) calls.push_back({"func_8001E20C", {slot}});
    return calls;
  }
  // Holds the point of the latest lookup only.
  std::vector<uint32_t> point_;
};

TEST_F(St08GroupTriggerTest, EachMemberSpawnsItsGroupAndEndsItsSlotsUnderFlag55) {
  const struct {
    uint32_t entry, group;
    std::vector<uint32_t> slots;
    bool patch;
  } cases[] = {
      {0x80100A94, 0x80112F80, {2, 3}, false}, {0x80100B94, 0x80112F80, {2, 3}, false},
      {0x80100C94, 0x80112F80, {2, 3}, false}, {0x80100D94, 0x80112F80, {2, 3}, false},
      {0x80100E94, 0x80112F88, {5, 6}, false}, {0x80100F48, 0x80112F88, {5, 6}, false},
      {0x80100FFC, 0x80112F98, {5, 6}, false}, {0x801010B0, 0x80112FA0, {5, 6}, true},
      {0x8010116C, 0x80112FA8, {5, 6}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    // The log is emptied per row so that the closing counts of one call cover this row alone.
    import_calls.clear();
    // Both patch rows expect the same point, so a value left by the first would hide a missing
    // lookup in the second.
    point_.clear();
    set_flag(55);
    // The row before leaves the step at 255, where the routine does nothing.
    poke8(kRoomStep, 0);
    expect_calls(first_calls(c.group, c.patch, true, c.slots));
    // Fields read offset, width, value: the byte at +4 becomes 1.
    expect_effect(kRoomWork, {{4, 1, 1}});
    call(c.entry, kRoomWork);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{c.group});
    EXPECT_EQ(args_of("func_8001E20C"), c.slots);
    EXPECT_TRUE(calls_of("func_8001E460").empty()) << "pair 4 waits for the next frame";
    EXPECT_EQ(peek8(kRoomStep), 1u);
    if (c.patch) {
      EXPECT_EQ(point_, (std::vector<uint32_t>{6400, 0, 768}));
      EXPECT_EQ(args_of("func_8003AC9C", 0), std::vector<uint32_t>{0x80176000});
      EXPECT_EQ(args_of("func_8003AC9C", 1), std::vector<uint32_t>{0x80100000});
      EXPECT_EQ(import_order({"func_8003AC9C", "func_8001DF10"}),
                (std::vector<std::string>{"func_8003AC9C", "func_8001DF10"}));
    } else {
      EXPECT_TRUE(calls_of("func_8003AC9C").empty());
    }
    // The next frame: pair 4 cleared and the routine closed.
    expect_calls({{"Sce_flag_test", {549}}, {"Sce_flag_test", {55}}, {"func_8001E460", {4}}});
    expect_effect(kRoomWork, {{4, 1, 255}});
    call(c.entry, kRoomWork);
    EXPECT_EQ(args_of("func_8001E460"), std::vector<uint32_t>{4});
    EXPECT_EQ(peek8(kRoomStep), 255u);
    // At step 255 even the flags are no longer asked about.
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(c.entry, kRoomWork);
    EXPECT_EQ(calls_of("func_8001E460").size(), 1u);
    EXPECT_EQ(calls_of("func_8001DF10").size(), 1u);
  }
}

TEST_F(St08GroupTriggerTest, WithoutFlags55And549ItWaitsInStep1) {
  // With flag 55 clear the test of it still appears, but no slot call follows.
  expect_calls(first_calls(0x80112F88, false, false, {}));
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(0x80100E94, kRoomWork);
  EXPECT_TRUE(calls_of("func_8001E20C").empty());
  // Waiting frames must repeat both flag tests and write nothing, so the count of spawns stays at
  // one.
  for (int i = 0; i < 3; ++i) {
    expect_calls({{"Sce_flag_test", {549}}, {"Sce_flag_test", {55}}});
    expect_effect(kRoomWork, {});
    call(0x80100E94, kRoomWork);
  }
  EXPECT_EQ(peek8(kRoomStep), 1u);
  EXPECT_TRUE(calls_of("func_8001E460").empty());
  EXPECT_EQ(calls_of("func_8001DF10").size(), 1u);
  set_flag(549);
  // Flag 549 is tested first and settles the matter, so flag 55 is not asked about in this frame.
  expect_calls({{"Sce_flag_test", {549}}, {"func_8001E460", {4}}});
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(0x80100E94, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 255u);
  EXPECT_EQ(calls_of("func_8001E460").size(), 1u);
}

// A new room visit (step 0 again): the cell is relinked and the group
// spawned again.
TEST_F(St08GroupTriggerTest, CellSwapPrecedesTheSpawnOnEveryEntry) {
  for (int visit = 0; visit < 2; ++visit) {
    poke8(kRoomStep, 0);
    expect_calls(first_calls(0x80112FA8, true, false, {}));
    expect_effect(kRoomWork, {{4, 1, 1}});
    call(0x8010116C, kRoomWork);
  }
  // The log is not cleared between visits, so both rounds show here in order.
  EXPECT_EQ(import_order({"func_8003AC9C", "func_8001DF10"}),
            (std::vector<std::string>{"func_8003AC9C", "func_8001DF10", "func_8003AC9C",
                                      "func_8001DF10"}));
}

// These routines go from step 0 to 255 in a single frame, without testing a flag.
TEST_F(St08GroupTriggerTest, OneShotTriggersAndTheCellPatchRow) {
  const struct {
    uint32_t entry, group;
  } cases[] = {{0x80100A48, 0x80112F90}, {0x80100B48, 0x80112F70}, {0x80100E48, 0x80112F70}};
  for (const auto& c : cases) {
    import_calls.clear();
    poke8(kRoomStep, 0);
    expect_calls({{"func_8001DF10", {c.group}}});
    expect_effect(kRoomWork, {{4, 1, 255}});
    call(c.entry, kRoomWork);
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(c.entry, kRoomWork);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{c.group});
    EXPECT_EQ(peek8(kRoomStep), 255u);
  }
  expect_calls(patch_calls());
  // This routine takes no work and only relinks the cell. None of the rows above looks up a point,
  // so point_ can only come from this call.
  call(0x80101424);
  EXPECT_EQ(point_, (std::vector<uint32_t>{6400, 0, 768}));
}

}  // namespace st08_group_triggers_test
