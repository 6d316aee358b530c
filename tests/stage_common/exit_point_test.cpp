// The lake's exit point in q5_st0b and the harbour's in q5_st0d: the
// set-up's model table by stage, the talk noticed only for this work, the
// request on the fifth call without a fade, the arrival fade by exit
// index, a refusal that lets the player go and waits again, the fade out
// with the required flag set, and an empty destination.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace exit_point_test {

constexpr uint32_t kInit = 0x801127A0;
constexpr uint32_t kRun = 0x8011285C;
constexpr uint32_t kMessages = 0x8011BBCC;
constexpr uint32_t kFlagsSet = 0x8011BBE0;
constexpr uint32_t kDestinations = 0x8011BC18;
constexpr uint32_t kRequired = 0x8011BC2C;
constexpr uint32_t kNone = 0x7FFFFFFF;

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kDest = 0x801E9000;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kPlayerAction = 0x800B526D;
constexpr uint32_t kTextFlags = 0x80098A5B;
constexpr uint32_t kFadeRunning = 0x80098A72;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kRequest = 0x800C3560;  // x .. the leaving fade at +17

class ExitPointTest : public port_test::StageLibraryTest {
 protected:
  ExitPointTest() : StageLibraryTest({&q5_st0b::kModule, &q5_st0d::kModule}) {
    load(&q5_st0b::kModule);
    for (const char* quiet : {"MojiTaskExec2", "func_80017C30", "func_8002F9C4", "func_8002F9EC",
                              "func_80052528", "func_800318D8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 268, 0);
    declare_work(kWork, 268);  // the exit point, a 268-byte work seeded off the pools
    fill(kRequest, 18, 0xAA);
    poke8(kWork + 8, 1);
    poke8(kWork + 14, 1);  // as the set-up leaves it
    // Destination: (100, -200, 300) facing 1024, request 3, stage 0x0D room 2.
    put_words(kDest, {0xFF380064, 0x0400012C, 0x00020D03});
    put_words(kMessages, {kNone, kNone, kNone, kNone, kNone});
    put_words(kFlagsSet, {kNone, kNone, kNone, kNone, kNone});
    put_words(kDestinations, {kDest, kDest, kDest, kDest, kDest});
    put_words(kRequired, {kNone, kNone, kNone, kNone, kNone});
  }
  void exit(int32_t index) { poke8(kWork + 13, uint32_t(index)); }
  void talk() { poke32(kTalkTarget, kWork); }
  bool ended() const { return !calls_of("func_800318D8").empty(); }
};

// A copy of the exit point's frame and its four tables by exit index.
struct exit_copy {
  const char* name;
  const port::module_def* module;
  uint32_t run, messages, flags_set, destinations, required;
};
void PrintTo(const exit_copy& c, std::ostream* os) { *os << c.name; }
const exit_copy kExitCopies[] = {
    {"q5_st0b", &q5_st0b::kModule, kRun, kMessages, kFlagsSet, kDestinations, kRequired},
    {"q5_st0d", &q5_st0d::kModule, 0x80104C9C, 0x8010DC14, 0x8010DC28, 0x8010DC60, 0x8010DC74},
};

// The frame's cases on each copy, its tables seeded as the fixture seeds
// stage 0B's.
class ExitPointRunTest : public ExitPointTest, public testing::WithParamInterface<exit_copy> {
 protected:
  ExitPointRunTest()
      : run_at(GetParam().run),
        messages(GetParam().messages),
        flags_set(GetParam().flags_set),
        destinations(GetParam().destinations),
        required(GetParam().required) {
    load(GetParam().module);
    // The exit takes the player's address (action byte, talk target) and
    // fills the stage-change request.
    writes_player_state();
    writes_player_talk_target();
    writes_stage_change_request();
    put_words(messages, {kNone, kNone, kNone, kNone, kNone});
    put_words(flags_set, {kNone, kNone, kNone, kNone, kNone});
    put_words(destinations, {kDest, kDest, kDest, kDest, kDest});
    put_words(required, {kNone, kNone, kNone, kNone, kNone});
  }
  // One frame: the calls it makes and its stores into the exit point.
  void frame(std::vector<port_test::expected_call> calls, std::vector<field_value> fields) {
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(run_at, kWork);
  }
  // The talk taken: the talk target cleared, the player (action 0x01) held.
  void expect_talk_taken() {
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(kPlayerAction, 1, {{0, 1, 0x41}});
  }
  // The request from the destination (100, -200, 300) facing 1024, kind 3,
  // stage 0x0D room 2, with the arrival fade, leaving unfaded.
  void expect_request(uint32_t arrival) {
    expect_effect(kRequest, 18, {{0, 2, 100}, {2, 2, uint32_t(-200) & 0xFFFF}, {4, 2, 300},
                                 {10, 2, 1024}, {12, 1, 3}, {13, 1, 0}, {14, 1, 0x0D},
                                 {15, 1, 2}, {16, 1, arrival}, {17, 1, 0xFF}});
  }
  static std::vector<port_test::expected_call> end_calls() {
    return {{"func_80052528", {kWork}}, {"func_800318D8", {kWork}}};
  }
  const uint32_t run_at, messages, flags_set, destinations, required;
};

// Set-up: shown, bound from the stage's model table, grey, floating at its
// height, behaviour 0, state + 1.
TEST_F(ExitPointTest, SetUpBindsTheModelByStage) {
  struct stage_case {
    const port::module_def* module;
    uint32_t init, data, stage;
    const char* binder;
  };
  const stage_case cases[] = {{&q5_st0b::kModule, kInit, 0x8011BBC0, 0x0B, "func_8002F9C4"},
                              {&q5_st0b::kModule, kInit, 0x8011BBC0, 0x0D, "func_8002F9EC"},
                              {&q5_st0d::kModule, 0x80104BE0, 0x8010DC08, 0x0D, "func_8002F9EC"}};
  for (const stage_case& s : cases) {
    SCOPED_TRACE(s.binder);
    load(s.module);
    import_calls.clear();
    fill(kWork, 268, 0xFF);
    poke8(kWork, 0x01);
    poke8(kWork + 8, 0);
    poke16(kWork + 22, uint32_t(-500));
    poke8(kStageByte, s.stage);
    expect_calls({{s.binder, {kWork}}});
    // Bits 1 and 2 of the flags, the state and behaviour, +12 and +14, the
    // model data, the colour, +68 and +72, the phase and the base height.
    expect_effect(kWork, {{0, 1, 0x07}, {8, 1, 1}, {9, 1, 0}, {12, 1, 0}, {14, 1, 1},
                          {16, 4, s.data}, {68, 4, 0}, {72, 2, 0}, {180, 4, 0x808080},
                          {204, 2, 0}, {206, 2, 0xFE0C}});
    call(s.init, kWork, kWork + 204);
    ASSERT_EQ(calls_of(s.binder).size(), 1u);
    EXPECT_EQ(calls_of(s.binder)[0].args[0], kWork);
    EXPECT_EQ(import_calls.size(), 1u) << "one binder only";
    EXPECT_EQ(peek8(kWork), 0x07u);
    EXPECT_EQ(peek32(kWork + 16), s.data);
    EXPECT_EQ(peek32(kWork + 180), 0x808080u);
    EXPECT_EQ(peek8(kWork + 14), 1u);
    EXPECT_EQ(peek8(kWork + 12), 0u);
    EXPECT_EQ(peek16(kWork + 204), 0u);
    EXPECT_EQ(peek_s16(kWork + 206), -500);
    EXPECT_EQ(peek16(kWork + 72), 0u);
    EXPECT_EQ(peek32(kWork + 68), 0u);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

// Without message or required flag: nothing until the talk names this
// work; then the request is written on the fifth call, with no fade out,
// and the work ends; index 4 arrives unfaded, the others with fade 2.
TEST_P(ExitPointRunTest, TheFifthCallWritesTheRequest) {
  for (int32_t index : {1, 4}) {
    SCOPED_TRACE(index);
    import_calls.clear();
    fill(kRequest, 18, 0xAA);
    poke8(kWork + 9, 0);
    exit(index);
    poke8(kPlayerAction, 0x01);
    poke32(kTalkTarget, 0x801E7000);
    frame({}, {});
    EXPECT_EQ(peek8(kWork + 9), 0u) << "another work's talk";
    EXPECT_EQ(peek32(kTalkTarget), 0x801E7000u);
    talk();
    expect_talk_taken();
    frame({}, {{9, 1, 1}});
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPlayerAction), 0x41u) << "held";
    // No message, no required flag: straight to the player's release.
    frame({}, {{9, 1, 2}});
    frame({}, {{9, 1, 4}});
    expect_effect(kPlayerAction, 1, {{0, 1, 0x01}});
    frame({}, {{9, 1, 5}});
    EXPECT_EQ(peek8(kPlayerAction), 0x01u) << "let go";
    EXPECT_EQ(peek8(kRequest + 12), 0xAAu) << "nothing yet after four calls";
    expect_request(index == 4 ? 255 : 2);
    frame(end_calls(), {});
    EXPECT_EQ(words(kRequest, 4),
              (std::vector<uint32_t>{0xFF380064, 0xAAAA012C, 0x0400AAAA, 0x020D0003}));
    EXPECT_EQ(peek8(kRequest + 16), index == 4 ? 255u : 2u) << "arrival fade";
    EXPECT_EQ(peek8(kRequest + 17), 255u) << "no fade out";
    EXPECT_TRUE(calls_of("func_80017C30").empty());
    EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
    ASSERT_EQ(calls_of("func_80052528").size(), 1u);
    EXPECT_EQ(calls_of("func_80052528")[0].args[0], kWork);
    ASSERT_EQ(calls_of("func_800318D8").size(), 1u);
    EXPECT_EQ(calls_of("func_800318D8")[0].args[0], kWork);
  }
}

// A required flag that is clear: the message shown and waited for, then
// the player let go without a fade, no flag set, the request untouched,
// and the exit point waits to be talked to again.
TEST_P(ExitPointRunTest, ARefusedExitWaitsAgain) {
  exit(2);
  put_words(messages + 8, {77});
  put_words(flags_set + 8, {1500});
  put_words(required + 8, {1501});
  set_flag(1500, false);
  set_flag(1501, false);
  poke8(kPlayerAction, 0x01);
  talk();
  expect_talk_taken();
  frame({}, {{9, 1, 1}});
  frame({{"MojiTaskExec2", {0, 77}}}, {{9, 1, 2}});
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 0u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 77u);
  poke8(kTextFlags, 0x08);
  frame({}, {});
  EXPECT_EQ(peek8(kWork + 9), 2u) << "the message is still open";
  poke8(kTextFlags, 0xF7);
  frame({{"Sce_flag_test", {1501}}}, {{9, 1, 4}, {14, 1, 0}});
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek8(kWork + 14), 0u);
  expect_effect(kPlayerAction, 1, {{0, 1, 0x01}});  // let go
  frame({}, {{9, 1, 5}});
  // The flag to set waits on the required one, still clear: refused.
  frame({{"Sce_flag_test", {1501}}}, {{9, 1, 0}, {14, 1, 1}});
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 14), 1u);
  EXPECT_FALSE(flag(1500));
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  EXPECT_FALSE(ended());
  EXPECT_EQ(peek8(kRequest + 12), 0xAAu);
}

// With the required flag set the screen fades (type 10) and the exit waits
// for the fade; then the flag is set and the request written. An empty
// destination still sets the flag and ends the work, requesting nothing.
TEST_P(ExitPointRunTest, ARequiredFlagFadesOutAndAnEmptyDestinationStillEnds) {
  for (bool destination : {true, false}) {
    SCOPED_TRACE(destination);
    import_calls.clear();
    fill(kRequest, 18, 0xAA);
    poke8(kWork + 9, 0);
    exit(0);
    put_words(flags_set, {1500});
    put_words(required, {1501});
    put_words(destinations, {destination ? kDest : kNone});
    set_flag(1500, false);
    set_flag(1501, true);
    poke8(kPlayerAction, 0x01);
    talk();
    expect_talk_taken();
    frame({}, {{9, 1, 1}});
    frame({}, {{9, 1, 2}});
    frame({{"Sce_flag_test", {1501}}, {"func_80017C30", {10}}}, {{9, 1, 3}});
    ASSERT_EQ(calls_of("func_80017C30").size(), 1u);
    EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 10u);
    poke16(kFadeRunning, 1);
    frame({}, {});
    EXPECT_EQ(peek8(kWork + 9), 3u) << "the fade runs";
    poke16(kFadeRunning, 0);
    frame({}, {{9, 1, 4}});
    expect_effect(kPlayerAction, 1, {{0, 1, 0x01}});  // let go
    frame({}, {{9, 1, 5}});
    EXPECT_FALSE(ended());
    std::vector<port_test::expected_call> last = {{"Sce_flag_test", {1501}}, {"Sce_flag_on", {1500}}};
    for (const auto& e : end_calls()) last.push_back(e);
    if (destination) expect_request(2);  // exit 0 arrives with fade 2
    frame(last, {});
    EXPECT_TRUE(flag(1500));
    EXPECT_TRUE(ended());
    EXPECT_EQ(peek8(kRequest + 12), destination ? 3u : 0xAAu);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, ExitPointRunTest, testing::ValuesIn(kExitCopies),
                         [](const testing::TestParamInfo<exit_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace exit_point_test
