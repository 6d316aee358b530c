// Stage 1D's large walker: class 55's model made class 103 at scale 384,
// its speeds, and its distance thresholds, each 2.25 times the family's.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_large_walker_test {

constexpr uint32_t kWork = 0x8009F108;  // slot 0 of the 960-byte pool
constexpr uint32_t kInit = 0x8010D27C, kWake = 0x8010DD58, kChoice = 0x8010E5AC;
constexpr uint32_t kWalkOn = 0x8010F738, kJumpStart = 0x8010F02C;

class St1dLargeWalkerTest : public st1d_fixture::St1dTest {
 protected:
  St1dLargeWalkerTest() {
    record({"func_8003354C", "func_80036478", "func_800322A8", "func_80032488", "func_8003648C",
            "func_800341BC", "func_8004B414", "func_80048E6C", "func_8002C8CC", "Sound_call2",
            "func_8002FEA4", "func_80031BEC", "ApplyMatrix"});
    by_address = [](const port_test::address_call&) { return 0u; };
    fill(kWork, 960, 0);
    poke16(0x800C1B60, 0x011D);
  }
};

TEST_F(St1dLargeWalkerTest, SetUpBindsClass55sModelThenBecomesClass103) {
  std::vector<uint32_t> bound_class;
  answer_import("func_8002F9C4", [&](const port_test::import_call&) {
    bound_class.push_back(peek8(kWork + 2));
    return 1u;
  });
  poke32(0x80098844, 0x80160000);
  poke32(0x80160000 + 4 * 103, 0x80160400);
  poke8(0x80160400 + 8, 5);  // life 5 x 16
  const struct {
    uint32_t subtype, mode, speed, anim;
  } cases[] = {{0, 1, 128, 1}, {1, 3, 720, 0}, {2, 3, 720, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    bound_class.clear();
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 2, 0x30);  // the placement's class
    poke8(kWork + 3, c.subtype);
    poke32(kWork + 128, 0xFFFFFFFF);
    call(kInit, kWork);
    EXPECT_EQ(bound_class, std::vector<uint32_t>{55});
    EXPECT_EQ(peek8(kWork + 2), 103u);
    EXPECT_EQ(peek16(kWork + 344), 384u);
    EXPECT_EQ(peek16(kWork + 346), 384u);
    EXPECT_EQ(peek16(kWork + 348), 384u);
    EXPECT_EQ(peek_s16(kWork + 110), 80);
    EXPECT_EQ(peek32(kWork + 120), 0x80114E38u);
    EXPECT_EQ(peek16(kWork + 78), 96u);
    EXPECT_EQ(peek8(kWork + 8), c.mode);
    EXPECT_EQ(peek16(kWork + 68), c.speed);
    EXPECT_EQ(args_of("func_800322A8", 1).front(), c.anim);
  }
}

TEST_F(St1dLargeWalkerTest, AWaitingWalkerWakesWithin0x120000OrInRoom2) {
  const struct {
    uint32_t stage_room, distance;
    bool wakes;
  } cases[] = {{0x011D, 0x120000, true}, {0x011D, 0x120001, false}, {0x021D, 0xFFFFFFFF, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    fill(kWork, 960, 0);
    poke8(kWork + 8, 3);
    poke16(0x800C1B60, c.stage_room);
    poke32(kWork + 128, c.distance);
    call(kWake, kWork);
    EXPECT_EQ(peek16(kWork + 8), c.wakes ? 0x0501u : 3u);
  }
}

TEST_F(St1dLargeWalkerTest, TheChoiceChasesAbove179999AndStrikesWithoutASound) {
  answer_import("func_80031DCC", [](const port_test::import_call&) { return 1u; });
  poke32(0x80098844, 0x80160000);
  poke32(0x80160000 + 4 * 103, 0x80160400);
  const struct {
    uint32_t distance, sub_state;
  } cases[] = {{180000, 0}, {179999, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 2, 103);
    poke8(kWork + 9, 1);
    poke8(kWork + 478, 10);
    poke32(kWork + 128, c.distance);
    call(kChoice, kWork);
    if (c.sub_state == 2) {
      EXPECT_EQ(peek8(kWork + 9), 2u);
      EXPECT_EQ(peek8(kWork + 172), 4u);
    } else {
      EXPECT_EQ(peek8(kWork + 9), 1u);
    }
    EXPECT_TRUE(calls_of("Sound_call2").empty());
  }
}

TEST_F(St1dLargeWalkerTest, TheWalkOnLastsTo0x480000) {
  const struct {
    uint32_t distance;
    bool walks;
  } cases[] = {{0x480000, true}, {0x480001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 10, 3);
    poke32(kWork + 128, c.distance);
    call(kWalkOn, kWork);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.walks ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 10), c.walks ? 3u : 4u);
  }
}

TEST_F(St1dLargeWalkerTest, TheJumpLeavesAt768Up) {
  poke8(kWork + 166, 1);
  call(kJumpStart, kWork);
  EXPECT_EQ(peek_s16(kWork + 70), -768);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{351});
}

// The main routine: a heavy blow throws it at 288 / -288; its body volume
// has radius 120, its arms reach (0, 1848, -48) with radius 60.
TEST_F(St1dLargeWalkerTest, TheMainRoutineThrowsAndReachesHalfAsFarAgain) {
  record({"func_80031F84", "func_80031DCC"});
  poke32(0x80098844, 0x80160000);
  poke32(0x80160000 + 4 * 103, 0x80160400);
  poke8(0x80160400 + 9, 200);  // stagger threshold
  std::vector<std::vector<int32_t>> reaches;
  answer_import("ApplyMatrix", [&](const port_test::import_call& c) {
    reaches.push_back({peek_s16(c.args[1]), peek_s16(c.args[1] + 2), peek_s16(c.args[1] + 4)});
    return 0u;
  });
  poke8(kWork + 2, 103);
  poke16(kWork + 110, 500);
  poke32(kWork + 848, 0x20000000 | 10);  // a heavy blow of 10
  poke8(kWork + 202, 0x02);               // arms out
  call(0x8010D424, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u) << "thrown";
  EXPECT_EQ(peek_s16(kWork + 68), 288);
  EXPECT_EQ(peek_s16(kWork + 70), -288);
  const std::vector<uint32_t> sizes = args_of("func_800341BC", 1);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.front(), 120u);
  EXPECT_TRUE(reaches.empty()) << "a thrown walker has its arms in";

  import_calls.clear();
  fill(kWork, 960, 0);
  poke8(kWork + 2, 103);
  poke16(kWork + 110, 500);
  poke8(kWork + 202, 0x02);
  call(0x8010D424, kWork);
  EXPECT_EQ(args_of("func_800341BC", 1), (std::vector<uint32_t>{120, 60, 60}));
  EXPECT_EQ(reaches, (std::vector<std::vector<int32_t>>{{0, 1848, -48}, {0, 1848, -48}}));
}

}  // namespace st1d_large_walker_test
