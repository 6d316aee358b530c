// Stage 1E's two talking actors: their behaviour routines called at their
// own entries by step and pose on a work filled with a pattern (the
// animation started, the step, the freeze byte and the walk), and the
// second actor's first step.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_talker_rows_test {

using std::vector;

constexpr uint32_t kWork = 0x80141000;
constexpr uint32_t kRecord = 0x80142000;
// Lies outside the range of a byte, so it cannot be confused with a real value expected at +13.
constexpr int kKeep = INT_MIN;
// Non-zero starts of opposite sign, so a walk that stored its step instead of adding it to the
// position would fail.
constexpr int32_t kX = 0x01234567, kZ = -0x00765432;

// One row is one call: the step and pose going in, then the animation start, step, freeze byte and
// movement expected out of it.
struct talk_case {
  const char* name;
  uint32_t routine;
  uint8_t step, pose;
  // Empty means that no start call may happen at all, which differs from a start at frame 0,
  // written {16, 0}.
  vector<uint32_t> start;  // {animation, frame} or empty
  uint8_t step_after;
  int frozen;              // +13 after, kKeep: unchanged
  // Movement of the one call in 16.16 units, so 0x28000 is 2.5. The pair 110850, -40346 is about
  // 1.69 and -0.62, a length of 1.8 at 20 degrees; 76979, -28018 is a length of 1.25 at the same
  // angle.
  int32_t dx = 0, dz = 0;
  bool posed_start = false;  // the start also poses the model at once
};

constexpr uint32_t kPose9 = 0x801022F0, kWalkX = 0x8010238C, kWalk20 = 0x80102468;
constexpr uint32_t kChain1 = 0x8010258C, kChain2 = 0x80102AFC, kAnim4To3 = 0x80102C04;

// Rows come in pairs around a threshold, one pose that holds the step and one that moves it on.
// The step matters as much as the pose: chain 1 on pose 11 waits in step 2 but starts animation 21
// in step 3. The walks still move on the call that ends a stage, as in walk x step 4 on pose 61,
// which adds 2.5 and goes to step 5.
const talk_case kCases[] = {
    {"pose 9 hold, step 0", kPose9, 0, 3, {16, 0}, 1, 1},
    {"pose 9 hold, step 1", kPose9, 1, 9, {}, 1, kKeep},
    {"pose 9 hold, step 2 on pose 9", kPose9, 2, 9, {}, 3, 1},
    {"pose 9 hold, step 2 on pose 8", kPose9, 2, 8, {}, 2, 0},
    {"pose 9 hold, step 4", kPose9, 4, 9, {}, 4, 0},
    {"walk x, step 0", kWalkX, 0, 3, {17, 0}, 1, 0},
    {"walk x, step 1 on pose 9", kWalkX, 1, 9, {}, 2, 1},
    {"walk x, step 1 on pose 8", kWalkX, 1, 8, {}, 1, kKeep},
    {"walk x, step 2", kWalkX, 2, 20, {}, 2, kKeep},
    {"walk x, step 3 on pose 20", kWalkX, 3, 20, {}, 4, 0},
    {"walk x, step 3 on pose 5", kWalkX, 3, 5, {}, 3, 0},
    {"walk x, step 4", kWalkX, 4, 10, {}, 4, kKeep, 0x28000},
    {"walk x, step 4 on pose 61", kWalkX, 4, 61, {}, 5, kKeep, 0x28000},
    {"walk x, step 5", kWalkX, 5, 61, {}, 5, kKeep},
    {"walk 20 degrees, step 0", kWalk20, 0, 3, {18, 0}, 1, 0},
    {"walk 20 degrees, step 1 on pose 18", kWalk20, 1, 18, {}, 1, kKeep, 110850, -40346},
    {"walk 20 degrees, step 1 on pose 19", kWalk20, 1, 19, {}, 2, kKeep, 110850, -40346},
    {"walk 20 degrees, step 2", kWalk20, 2, 3, {}, 2, kKeep, 76979, -28018},
    {"walk 20 degrees, step 2 on pose 29", kWalk20, 2, 29, {}, 3, kKeep, 76979, -28018},
    {"walk 20 degrees, step 3 on pose 48", kWalk20, 3, 48, {}, 3, kKeep},
    {"walk 20 degrees, step 3 on pose 49", kWalk20, 3, 49, {}, 4, 1},
    {"walk 20 degrees, step 4", kWalk20, 4, 49, {}, 4, kKeep},
    {"walk 20 degrees, step 5", kWalk20, 5, 49, {}, 5, 0},
    {"walk 20 degrees, step 6", kWalk20, 6, 49, {}, 6, kKeep},
    {"chain 1, step 0", kChain1, 0, 3, {19, 0}, 1, 0},
    {"chain 1, step 1 on pose 24", kChain1, 1, 24, {20, 0}, 2, kKeep},
    {"chain 1, step 1 on pose 3", kChain1, 1, 3, {}, 1, kKeep},
    {"chain 1, step 2", kChain1, 2, 11, {}, 2, kKeep},
    {"chain 1, step 3 on pose 11", kChain1, 3, 11, {21, 0}, 4, kKeep},
    {"chain 1, step 4", kChain1, 4, 11, {}, 4, kKeep},
    {"chain 2, step 0", kChain2, 0, 3, {1, 0}, 1, kKeep},
    {"chain 2, step 1", kChain2, 1, 0, {}, 1, kKeep},
    {"chain 2, step 2 on pose 0", kChain2, 2, 0, {2, 0}, 3, kKeep},
    {"chain 2, step 2 on pose 1", kChain2, 2, 1, {}, 2, kKeep},
    {"chain 2, step 3 on pose 34", kChain2, 3, 34, {3, 35}, 4, kKeep},
    {"chain 2, step 4", kChain2, 4, 34, {}, 4, kKeep},
    {"anim 4 to 3, step 0", kAnim4To3, 0, 44, {4, 0}, 1, kKeep},
    {"anim 4 to 3, step 1 on pose 44", kAnim4To3, 1, 44, {3, 35}, 2, kKeep, 0, 0, true},
};

class St1eTalkerRowsTest : public port_test::StageLibraryTest {
 protected:
  St1eTalkerRowsTest() : StageLibraryTest({&q5_st1e::kModule}) {
    // The talker's 960-byte work.
    declare_work(kWork, 960);
    load(&q5_st1e::kModule);
    answer_import("func_800322A8", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80032304", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
  }
  // The factor 29 is odd, so the pattern repeats only after 256 bytes and neighbouring bytes
  // differ. Byte +13 becomes 0xE6, neither 0 nor 1, so a write of either freeze value shows.
  static uint8_t pat(uint32_t i) { return uint8_t(0x6D + 29 * i); }
  // Reads the first bind call without checking that there is one, so the caller must assert the
  // count beforehand.
  vector<uint32_t> args_of_bind() const {
    const port_test::import_call c = calls_of("func_8002F9C4")[0];
    return {c.args[0], c.args[1]};
  }
};

TEST_F(St1eTalkerRowsTest, BehavioursStartStepFreezeAndWalkByStepAndPose) {
  for (const talk_case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The whole work is refilled for each row, so no row depends on what an earlier one left. The
    // pokes that follow must come after this, since they overwrite pattern bytes.
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke32(kWork + 28, uint32_t(kX));
    poke32(kWork + 36, uint32_t(kZ));
    poke8(kWork + 9, 3);
    poke8(kWork + 10, c.step);
    // The pose is not in the work itself: the routine reaches it through the pointer at +152, so
    // both the pointer and the record's first byte have to be set.
    poke32(kWork + 152, kRecord);  // the current frame record: its pose first
    poke8(kRecord, c.pose);
    import_calls.clear();
    // The row's animation start (posed at once where it says so), its step,
    // the freeze byte +13 and the 16.16 position moved by the walk.
    const char* starting = c.posed_start ? "func_80032304" : "func_800322A8";
    if (c.start.empty())
      expect_calls({});
    else
      expect_calls({{starting, {kWork, c.start[0], c.start[1]}}});
    // Both positions are listed even for rows that do not walk; with dx and dz at 0 they simply
    // expect the starting values.
    std::vector<field_value> fields = {{10, 1, c.step_after},
                                       {28, 4, uint32_t(kX + c.dx)},
                                       {36, 4, uint32_t(kZ + c.dz)}};
    // Rows that keep the freeze byte leave it out of the list; the check further down then
    // compares it with the pattern byte.
    if (c.frozen != kKeep) fields.push_back({13, 1, uint32_t(c.frozen)});
    expect_effect(kWork, fields);
    call(c.routine, kWork);
    const char* starter = c.posed_start ? "func_80032304" : "func_800322A8";
    vector<uint32_t> start;
    // Keeps the last matching call, which is enough because the count is checked right after.
    for (const auto& s : calls_of(starter)) start = {s.args[0], s.args[1], s.args[2]};
    EXPECT_EQ(calls_of(starter).size(), c.start.empty() ? 0u : 1u);
    if (!c.start.empty()) {
      EXPECT_EQ(start, (vector<uint32_t>{kWork, c.start[0], c.start[1]}));
    }
    // The other way of starting must stay unused, so a row fails if the model is posed at once
    // where it should not be, or the reverse.
    EXPECT_EQ(calls_of(c.posed_start ? "func_800322A8" : "func_80032304").size(), 0u);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    EXPECT_EQ(peek8(kWork + 9), 3u);
    EXPECT_EQ(peek8(kWork + 13), c.frozen == kKeep ? pat(13) : uint32_t(c.frozen));
    EXPECT_EQ(peek_s32(kWork + 28), kX + c.dx);
    EXPECT_EQ(peek_s32(kWork + 36), kZ + c.dz);
    EXPECT_EQ(peek8(kWork + 8), pat(8));
  }
}

// The routine is called directly, without the actor's main routine, so what is checked here is the
// work of the first step alone.
TEST_F(St1eTalkerRowsTest, SecondTalkersFirstStepBindsScalesAndPointsItsCueLists) {
  for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
  // Filler in both cue pointers, so the check fails if either is left unwritten.
  put_words(0x80109910, {0x5A5A5A5A, 0xA5A5A5A5});
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  // The state byte is expected to be incremented, not set to 1: the pattern leaves 0x55 at +8, so
  // 0x56 must follow. The cast keeps the sum within a byte.
  expect_effect(kWork, {{8, 1, uint8_t(pat(8) + 1)}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
                        {350, 2, 0x4210}});
  // The two cue pointers of its UV channels in the stage data: its lists.
  expect_effect(0x80109910, 8, {{0, 4, 0x80105164}, {4, 4, 0x801051E8}});
  call(0x80102A88, kWork);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(args_of_bind(), (vector<uint32_t>{kWork, 0}));
  // Two 16-bit fields read as one little-endian word: 512 and 512 give 0x02000200, and in the next
  // word 512 below 0x4210 gives 0x42100200.
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
  EXPECT_EQ(peek32(0x80109910), 0x80105164u);
  EXPECT_EQ(peek32(0x80109914), 0x801051E8u);
  EXPECT_EQ(peek8(kWork + 8), uint8_t(pat(8) + 1));
  EXPECT_EQ(peek8(kWork), pat(0));
}

}  // namespace st1e_talker_rows_test
