// The forest's small shared helpers on this stage's copies: the room change
// request in the current stage, the script step call and its end mark, the
// route actor's map contact with its flags and sound, and the flyer's
// random set-up and wander step.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"

namespace helpers_rows_test {

using st0c_fixture::kEventState;

constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kStageByte = 0x800C1B60;
// Record 4 in a row of 960-byte works, far larger than the effect works of the other tests.
constexpr uint32_t kWork = 0x8009F108 + 960 * 4;
constexpr uint32_t kRoutine = 0x801E0600;  // no loaded overlay holds it

// Random numbers come from a script: a test fills draws_ before its call and rand hands them out
// from the front. A draw beyond the script fails the test and gets 0, since taking the front of an
// empty deque is undefined.
class St0cHelpersTest : public st0c_fixture::St0cTest {
 protected:
  St0cHelpersTest() {
    answer_import("rand", [this](const port_test::import_call&) {
      EXPECT_FALSE(draws_.empty()) << "an unscripted rand";
      if (draws_.empty()) return 0u;
      const uint32_t r = draws_.front();
      draws_.pop_front();
      return r;
    });
  }
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 37 * i));
  }
  std::deque<uint32_t> draws_;
};

// A second stage, 0x0B, shows that the request takes its stage from the byte at kStageByte and not
// from a constant; the room, 6, is the call's argument.
TEST_F(St0cHelpersTest, TheRoomChangeRequestIsImmediateInTheCurrentStage) {
  for (uint32_t stage : {0x0Cu, 0x0Bu}) {
    pattern(kRequest, 28, 0x5B);
    poke8(kStageByte, stage);
    std::vector<uint8_t> expect = bytes(kRequest, 28);
    expect[20] = 255;
    expect[21] = 0;
    expect[22] = uint8_t(stage);
    expect[23] = 6;
    expect[24] = 255;
    expect[25] = 255;
    also_writes(kRequest, 28);  // the stage-change request, compared whole
    // The request: immediate (255), +21 0, this stage, room 6, no fades.
    expect_effect(kRequest, 28, {{20, 1, 255}, {21, 1, 0}, {22, 1, stage}, {23, 1, 6}, {24, 1, 255}, {25, 1, 255}});
    call(0x80101350, 6);
    EXPECT_EQ(bytes(kRequest, 28), expect) << stage;
  }
}

// The pointer at +164 leads to the current record, whose second word is the routine to call with
// the event state. Once byte +8 holds 255, the same record must not be called again and the answer
// is 0x80000000, the top bit alone.
TEST_F(St0cHelpersTest, TheScriptStepCallsTheCurrentRecordsRoutineUntilTheEndMark) {
  put_words(0x80176800, {0x00050003, kRoutine});
  poke32(kEventState + 164, 0x80176800);
  poke8(kEventState + 8, 3);
  by_address = [](const port_test::address_call&) { return 0x77u; };
  address_calls.clear();
  expect_calls({{kRoutine, {kEventState}}});
  call(0x80101968, kEventState);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], kEventState);
  poke8(kEventState + 8, 255);
  address_calls.clear();
  expect_calls({});
  EXPECT_EQ(call(0x80101968, kEventState), 0x80000000u);
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(St0cHelpersTest, AMapContactDamagesTheCellSetsFlags48And796AndSounds383) {
  record({"func_80037738", "Sound_call2"});
  for (uint32_t hit : {0x00001234u, 0u}) {
    SCOPED_TRACE(hit);
    answer_import("func_80049C24", [hit](const port_test::import_call&) { return hit; });
    import_calls.clear();
    // Both flags are cleared on each pass, otherwise those set by the hit would still be on when
    // the pass without a contact expects them off.
    set_flag(48, false);
    set_flag(796, false);
    std::vector<port_test::expected_call> calls = {{"func_80049C24", {kWork}}};
    if (hit)
      for (const port_test::expected_call& c : std::vector<port_test::expected_call>{
               {"func_80037738", {hit, 0x8000}}, {"Sce_flag_on", {48}}, {"Sce_flag_on", {796}},
               {"Sound_call2", {383, kWork + 20}}})
        calls.push_back(c);
    expect_calls(calls);
    expect_effect(kWork, {});  // the work itself is left
    call(0x8010A048, kWork);
    EXPECT_EQ(flag(48), hit != 0);
    EXPECT_EQ(flag(796), hit != 0);
    const auto damage = calls_of("func_80037738");
    const auto sound = calls_of("Sound_call2");
    // The sizes are asserted, not just expected, because the lines below index the first call.
    ASSERT_EQ(damage.size(), hit ? 1u : 0u);
    ASSERT_EQ(sound.size(), hit ? 1u : 0u);
    if (hit) {
      EXPECT_EQ(damage[0].args[0], hit);
      EXPECT_EQ(damage[0].args[1], 0x8000u);
      EXPECT_EQ(sound[0].args[0], 383u);
      EXPECT_EQ(sound[0].args[1], kWork + 20);
    }
  }
}

// Each draw feeds one field. The first gives (0x1235 & 0x7E) | 1 = 0x35, which is odd and at most
// 127; the second gives 7 + 8 = 15 at +70; the third gives 2 - 8 = -6 at +102, stored as 0xFFFA.
// Swapping two draws would change the fields.
TEST_F(St0cHelpersTest, TheFlyersRandomSetUpTakesThreeDrawsInOrder) {
  pattern(kWork, 960, 0x19);
  draws_ = {0x1235, 0x0047, 0x0002};
  expect_calls({{"rand"}, {"rand"}, {"rand"}});
  expect_effect(kWork, {{844, 2, (0x1235 & 0x7E) | 1}, {70, 2, 7 + 8}, {102, 2, uint32_t(2 - 8) & 0xFFFF}});
  call(0x80108BEC, kWork);
  EXPECT_EQ(peek16(kWork + 844), (0x1235u & 0x7E) | 1);
  EXPECT_EQ(peek_s16(kWork + 70), 7 + 8);
  EXPECT_EQ(peek_s16(kWork + 102), 2 - 8);
}

}  // namespace helpers_rows_test
