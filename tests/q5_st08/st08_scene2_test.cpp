// Downtown's cast scene: the hold, the character's turn of at most 128,
// the timed sub-steps and their requests, the skip with and without the
// camera's return, and the end that removes the cast that is left.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_scene2_test {

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kChar = 0x800A3000;
constexpr uint32_t kOther = 0x800A3400;
constexpr uint32_t kRun = 0x80102498;
constexpr uint32_t kEnd = 0x80102A24;
constexpr uint32_t kSkip = 0x80118514;

class St08Scene2Test : public st08_fixture::St08Test {
 protected:
  St08Scene2Test() {
    // The scene directs the player and its two cast works (960-byte works
    // of the event's cast table), sets the camera and keeps its skip byte in
    // the stage data.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800A395C, 1);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800BC740, 12);
    also_writes(0x800BC770, 12);
    also_writes(kChar, 960);
    also_writes(kOther, 960);
    also_writes(kSkip, 1);
    record({"func_80039FFC", "func_80039E50", "func_80053AA4", "MojiTaskExec2", "func_80031824",
            "func_8001E6C0", "func_8001D494", "func_8001E3F0", "func_8001E390", "func_80042314",
            "func_80039820"});
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera_; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 1500u; });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      const int32_t want = int32_t(int16_t(1000)), now = int32_t(int16_t(c.args[2]));
      int32_t d = want - now;
      if (d > int32_t(c.args[3])) d = int32_t(c.args[3]);
      if (d < -int32_t(c.args[3])) d = -int32_t(c.args[3]);
      return uint32_t(d);
    });
    event_started();
    char_placed();
    put_words(kEv + 36, {kChar, kOther});
    poke8(kEv, 1);
    poke8(kEv + 4, 1);
    window(false);
  }
  // The character as the cast set-up leaves it over what its work held:
  // handed out, alive, placed off the origin facing 0.
  void char_placed() {
    fill_pattern(kChar, 400);
    as_allocated(kChar, true);
    poke8(kChar, 1);
    put_halves(kChar + 20, {300, -40, 500});
    put_halves(kChar + 84, {0, 0, 0});
  }
  // Runs the run step until its sub-step is `ss` (at most `frames` frames).
  void run_to(uint32_t ss, int frames = 400) {
    for (int i = 0; i < frames && peek8(kEv + 5) != ss && peek8(kEv + 4) == 1; ++i) call(kRun, kEv);
  }
  uint32_t skip_ = 0, camera_ = 0;
};

TEST_F(St08Scene2Test, InitHoldsThePlayerAtItsOwnPlace) {
  poke8(kEv + 4, 0);
  fill_pattern(kPlayer, 1524);
  put_words(kPlayer + 20, {0x00200010, 0x00000030});
  put_words(kPlayer + 28, {0x00108000, 0x00200000, 0x00300000});
  poke16(kPlayer + 86, 777);
  poke8(kSkip, 5);
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kEv, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}});
  // State 16 and +10 cleared; the target point and facing its own place
  // and facing, the halfwords beside the facing cleared; the skip byte.
  expect_effect(kPlayer, 1524,
                {{9, 1, 16}, {10, 1, 0}, {189, 1, uint32_t(pattern_at(189) | 0x10)}, {1064, 4, 0x00108000},
                 {1068, 4, 0x00200000}, {1072, 4, 0x00300000}, {1080, 2, 0x10}, {1082, 2, 0x20},
                 {1084, 2, 0x30}, {1088, 2, 0}, {1090, 2, 777}, {1092, 2, 0}});
  expect_effect(kSkip, 1, {{0, 1, 0}});
  call(0x801023A4, kEv);
  EXPECT_EQ(peek8(kPlayer + 9), 16u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x10, 0x10u);
  EXPECT_EQ(peek32(0x800B55E8), 0x00200010u);
  EXPECT_EQ(peek16(0x800B55EC), 0x30u);
  EXPECT_EQ(words(0x800B55D8, 3), (std::vector<uint32_t>{0x00108000, 0x00200000, 0x00300000}));
  EXPECT_EQ(peek16(0x800B55F2), 777u);
  EXPECT_EQ(peek8(kSkip), 0u);
  EXPECT_EQ(peek8(kEv + 4), 1u);
}

// The character turns by at most 128 a frame toward the target (1000 from
// 0: eight frames), and sub-step 1 also waits for the camera.
TEST_F(St08Scene2Test, TurnsAreLimitedTo128AndWaitForTheCamera) {
  constexpr uint32_t kTarget = 0x800B55E8;
  expect_calls({{"func_80031198", {kChar + 20, kPlayer + 20}},
                {"func_80039FFC", {port_test::any_word, 212, 1500, 0}},
                {"func_8001DE84"}});
  expect_effect(kEv, {{5, 1, 1}});
  call(kRun, kEv);
  EXPECT_EQ(peek8(kEv + 5), 1u);
  EXPECT_EQ(peek8(kPlayer) & 2, 0u);
  camera_ = 1;
  std::vector<uint32_t> headings;
  uint32_t heading = 0;
  for (int i = 0; i < 9; ++i) {
    // Turned (a step of 0): the camera is asked, and it still moves.
    std::vector<port_test::expected_call> calls{{"func_80031BEC", {kChar + 20, kTarget, heading, 128}}};
    if (heading == 1000) calls.push_back({"func_8003A13C"});
    calls.push_back({"func_8001DE84"});
    expect_calls(calls);
    expect_effect(kEv, {});
    expect_effect(kChar, 960, {{86, 2, heading + 128 < 1000 ? heading + 128 : 1000}});
    call(kRun, kEv);
    headings.push_back(peek16(kChar + 86));
    heading = peek16(kChar + 86);
  }
  EXPECT_EQ(headings, (std::vector<uint32_t>{128, 256, 384, 512, 640, 768, 896, 1000, 1000}));
  EXPECT_EQ(peek8(kEv + 5), 1u);
  camera_ = 0;
  expect_calls({{"func_80031BEC", {kChar + 20, kTarget, 1000, 128}}, {"func_8003A13C"},
                {"func_8001DE84"}});
  expect_effect(kEv, {{5, 1, 2}, {16, 4, 16}});
  expect_effect(kChar, 960, {{13, 1, 9}, {14, 1, 1}});  // request 9
  call(kRun, kEv);
  EXPECT_EQ(peek8(kEv + 5), 2u);
  EXPECT_EQ(bytes(kChar + 13, 2), (std::vector<uint8_t>{9, 1}));
  EXPECT_EQ(peek32(kEv + 16), 16u);
}

TEST_F(St08Scene2Test, SkipReturnsTheCameraOnlyInSubSteps0To4) {
  const struct {
    uint32_t at;
    size_t returns;
  } cases[] = {{0, 1}, {3, 1}, {5, 1}, {8, 1}};
  // The frames that bring the run to the sub-step under test are
  // EachSubStepOfTheRunIsOneFrame's to state.
  calls_not_stated("the run's frames up to the sub-step are stated one by one elsewhere");
  effects_not_stated("the run's frames up to the sub-step are stated one by one elsewhere");
  // Sub-step 5 and later: the camera was returned by sub-step 4 itself,
  // and the skip adds no return.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    import_calls.clear();
    fill(kEv + 4, 20, 0);
    poke8(kEv + 4, 1);
    put_words(kEv + 36, {kChar, kOther});
    char_placed();
    skip_ = 0;
    run_to(c.at);
    ASSERT_EQ(peek8(kEv + 5), c.at);
    const size_t before = calls_of("func_80039E50").size();
    skip_ = 1;
    call(kRun, kEv);
    EXPECT_EQ(peek8(kEv + 4), 2u);
    EXPECT_EQ(peek8(kEv + 5), 0u);
    EXPECT_EQ(peek8(kSkip), 1u);
    EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
    EXPECT_EQ(calls_of("func_80039E50").size() - before, c.at <= 4 ? c.returns : 0u);
  }
}

// A skip at sub-step 11: cast member 1 was released in sub-step 10, so the
// end releases only cast member 0; without a skip the end releases none.
TEST_F(St08Scene2Test, EndAfterASkipReleasesOnlyTheCastLeft) {
  // The frames that bring the run to the sub-step under test are
  // EachSubStepOfTheRunIsOneFrame's to state.
  calls_not_stated("the run's frames up to the sub-step are stated one by one elsewhere");
  effects_not_stated("the run's frames up to the sub-step are stated one by one elsewhere");
  run_to(11);
  ASSERT_EQ(peek8(kEv + 5), 11u);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kOther});
  EXPECT_EQ(peek16(kChar + 68), 800u);
  EXPECT_EQ(bytes(kChar + 13, 2), (std::vector<uint8_t>{2, 1}));
  skip_ = 1;
  call(kRun, kEv);
  skip_ = 0;
  // The end after the skip: only cast member 0 is left to release.
  expect_calls({{"func_80031824", {kChar}}});
  expect_effect(kEv, 0xA8, {{5, 1, 1}, {36, 4, 0}});
  call(kEnd, kEv);
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kOther, kChar}));
  EXPECT_EQ(peek16(0x800B55E8), uint32_t(uint16_t(-1300)));
  EXPECT_EQ(peek16(0x800B55EC), 1682u);
  EXPECT_EQ(peek16(0x800B55F2), 1024u);
  EXPECT_EQ(peek8(kEv + 5), 1u);

  set_flag(1353);
  set_flag(55, false);
  poke8(0x800B51BA, 4);
  expect_calls({{"func_8001D494", {0, 1, 0}},
                {"Sce_flag_off", {1353}},
                {"Sce_flag_on", {55}},
                {"func_8001E3F0", {24}},
                {"func_8001E390", {744}},
                {"func_80042314", {kPlayer}},
                {"func_80039820"}});
  expect_effect(kEv, 0xA8, {{0, 1, 0}});  // the event ends
  call(kEnd, kEv);
  EXPECT_FALSE(flag(1353));
  EXPECT_TRUE(flag(55));
  EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{24});
  EXPECT_EQ(args_of("func_8001E390"), std::vector<uint32_t>{744});
  EXPECT_EQ(args_of("func_8001D494", 1), std::vector<uint32_t>{1});
  EXPECT_EQ(peek8(0x800B51BA), 5u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// The whole run without a skip: the requests in order, three messages,
// and the end of step 1 once the character is back past x -1999.
TEST_F(St08Scene2Test, RunPlaysItsSubStepsInOrder) {
  // The frames that bring the run to the sub-step under test are
  // EachSubStepOfTheRunIsOneFrame's to state.
  calls_not_stated("the run's frames up to the sub-step are stated one by one elsewhere");
  effects_not_stated("the run's frames up to the sub-step are stated one by one elsewhere");
  run_to(11);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{27, 28, 36}));
  EXPECT_EQ(peek16(kChar + 20), uint32_t(uint16_t(-1200)));
  EXPECT_EQ(peek16(kChar + 24), 1500u);
  EXPECT_EQ(peek16(kChar + 86), 1500u);
  poke16(kChar + 20, uint16_t(-3101));
  call(kRun, kEv);
  EXPECT_EQ(peek16(kChar + 86), 0u);
  poke16(kChar + 24, uint16_t(-401));
  call(kRun, kEv);
  EXPECT_EQ(peek16(kChar + 86), 3072u);
  poke16(kChar + 20, uint16_t(-2000));
  call(kRun, kEv);
  EXPECT_EQ(peek8(kEv + 5), 13u);
  poke16(kChar + 20, uint16_t(-1999));
  call(kRun, kEv);
  EXPECT_EQ(peek8(kEv + 4), 2u);
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kOther, kChar}));
  import_calls.clear();
  expect_calls({});
  expect_effect(kEv, 0xA8, {{5, 1, 1}});
  call(kEnd, kEv);
  EXPECT_TRUE(calls_of("func_80031824").empty());
}

// Sub-step 0 hides the player's shadow and keeps its other flags; the
// waits of sub-steps 2, 4 and 5 last 16, 34 and 60 frames; sub-step 4's end
// shows the shadow again and faces the player's place toward the
// character.
TEST_F(St08Scene2Test, TheRunsWaitsLastTheirFramesAndTheShadowReturns) {
  // The frames that bring the run to the sub-step under test are
  // EachSubStepOfTheRunIsOneFrame's to state.
  calls_not_stated("the run's frames up to the sub-step are stated one by one elsewhere");
  effects_not_stated("the run's frames up to the sub-step are stated one by one elsewhere");
  poke8(kPlayer, 0x5A);
  call(kRun, kEv);
  EXPECT_EQ(peek8(kPlayer), 0x58u);
  EXPECT_EQ(peek8(kEv + 5), 1u);
  auto frames_in = [&](uint32_t ss) {
    int n = 0;
    while (peek8(kEv + 5) == ss && n < 400) {
      call(kRun, kEv);
      ++n;
    }
    return n;
  };
  run_to(2);
  EXPECT_EQ(frames_in(2), 16);
  run_to(4);
  poke16(0x800B55F2, 0x1234);
  EXPECT_EQ(frames_in(4), 34);
  EXPECT_EQ(peek8(kPlayer) & 0x02, 0x02u);
  EXPECT_EQ(peek16(0x800B55F2), 1500u);
  EXPECT_EQ(frames_in(5), 60);
}

// One frame of each of the run's sub-steps, from what it finds: its calls
// with their words (the skip test last), the event bytes it leaves and the
// character's fields it sets. The cases that run the scene through its
// sub-steps rely on these frames.
TEST_F(St08Scene2Test, EachSubStepOfTheRunIsOneFrame) {
  constexpr uint32_t kTarget = 0x800B55E8;  // the player's target point
  const port_test::expected_call skip_test{"func_8001DE84"};
  const auto says = [](uint32_t n) { return port_test::expected_call{"MojiTaskExec2", {0, n}}; };
  const std::vector<field_value> no_request{};
  const auto request = [](uint32_t n) { return std::vector<field_value>{{13, 1, n}, {14, 1, 1}}; };
  const struct {
    const char* what;
    uint8_t sub;
    uint32_t count;
    bool open;
    std::function<void()> seed;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> ev, cast;
    // The player's work and the event camera's two vectors (16.16 words).
    std::vector<field_value> player = {}, eye = {}, angles = {};
  } rows[] = {
      {"0: the camera on the character", 0, 0, false, [] {},
       {{"func_80031198", {kChar + 20, kPlayer + 20}},
        {"func_80039FFC", {port_test::any_word, 212, 1500, 0}}, skip_test},
       {{5, 1, 1}}, {}, {{0, 1, pattern_at(0) & ~2u}}},
      {"1 turns by at most 128", 1, 0, false, [] {},
       {{"func_80031BEC", {kChar + 20, kTarget, 0, 128}}, skip_test}, {}, {{86, 2, 128}}},
      {"1 turned: request 9, count 16", 1, 0, false, [&] { poke16(kChar + 86, 1000); },
       {{"func_80031BEC", {kChar + 20, kTarget, 1000, 128}}, {"func_8003A13C"}, skip_test},
       {{5, 1, 2}, {16, 4, 16}}, request(9)},
      {"2 counts", 2, 5, false, [] {}, {skip_test}, {{16, 4, 4}}, {}},
      {"2: message 27", 2, 1, false, [] {}, {says(27), skip_test}, {{5, 1, 3}, {16, 4, 0}}, {}},
      {"3 waits for the window", 3, 0, true, [] {}, {skip_test}, {}, {}},
      {"3: request 5, count 34", 3, 0, false, [] {}, {skip_test}, {{5, 1, 4}, {16, 4, 34}},
       request(5)},
      {"4: the camera back, the pair placed", 4, 1, false, [] {},
       {{"func_80039E50"}, {"func_80031198", {kTarget, kChar + 20}}, {"func_8001E6C0", {0, 0, 0}},
        skip_test},
       {{5, 1, 5}, {16, 4, 60}},
       {{13, 1, 6}, {14, 1, 1}, {20, 2, uint32_t(uint16_t(-1230))}, {24, 2, 1820},
        {28, 4, uint32_t(-1230 * 65536)}, {36, 4, 1820u << 16}, {52, 4, uint32_t(-1230 * 65536)},
        {60, 4, 1820u << 16}, {86, 2, 2680}},
       // The player shown again, its target point (-1300, 1682) facing the
       // character; the camera's place and angles.
       {{0, 1, uint32_t(pattern_at(0) | 2)}, {189, 1, uint32_t(pattern_at(189) | 0x10)},
        {1064, 4, uint32_t(-1300 * 65536)}, {1072, 4, 1682u << 16},
        {1080, 2, uint32_t(uint16_t(-1300))}, {1084, 2, 1682}, {1090, 2, 1500}},
       {{0, 4, uint32_t(-869 * 65536)}, {4, 4, uint32_t(-721 * 65536)}, {8, 4, 1852u << 16}},
       {{0, 4, 2985u << 16}, {4, 4, 240u << 16}, {8, 4, 0}}},
      {"5: request 7, count 45", 5, 1, false, [] {}, {skip_test}, {{5, 1, 6}, {16, 4, 45}},
       request(7)},
      {"6: request 9, count 20", 6, 1, false, [] {}, {skip_test}, {{5, 1, 7}, {16, 4, 20}},
       request(9)},
      {"7: message 28, request 10", 7, 1, false, [] {}, {says(28), skip_test},
       {{5, 1, 8}, {16, 4, 0}}, request(10)},
      {"8: request 13, count 10", 8, 0, false, [] {}, {skip_test}, {{5, 1, 9}, {16, 4, 10}},
       request(13)},
      {"9 turned: message 36, request 8", 9, 0, false, [&] { poke16(kChar + 86, 1000); },
       {{"func_80031BEC", {kChar + 20, kTarget, 1000, 128}}, says(36), skip_test}, {{5, 1, 10}},
       request(8)},
      {"10: cast member 1 goes, the walk away", 10, 0, false, [] {},
       {{"func_80031824", {kOther}}, {"func_80031198", {kChar + 20, port_test::any_word}},
        {"func_80031198", {kTarget, kChar + 20}}, skip_test},
       {{5, 1, 11}, {40, 4, 0}},  // cast slot 1 emptied: the end skips it
       {{13, 1, 2}, {14, 1, 1}, {20, 2, uint32_t(uint16_t(-1200))}, {24, 2, 1500},
        {28, 4, uint32_t(-1200 * 65536)}, {36, 4, 1500u << 16}, {68, 2, 800}, {86, 2, 1500}},
       // The player facing the character; the camera's place and angles.
       {{189, 1, uint32_t(pattern_at(189) | 0x10)}, {1090, 2, 1500}},
       {{0, 4, uint32_t(-1326 * 65536)}, {4, 4, uint32_t(-625 * 65536)}, {8, 4, 1697u << 16}},
       {{0, 4, 2553u << 16}, {4, 4, 64u << 16}, {8, 4, 336u << 16}}},
      {"11: past x -3100, heading 0", 11, 0, false,
       [&] { poke16(kChar + 20, uint16_t(-3101)); poke16(kChar + 86, 1500); }, {skip_test},
       {{5, 1, 12}}, {{86, 2, 0}}},
      {"12: z -401, heading 3072", 12, 0, false, [&] { poke16(kChar + 24, uint16_t(-401)); },
       {skip_test}, {{5, 1, 13}}, {{86, 2, 3072}}},
      {"13: back at x -1999, cast member 0 goes", 13, 0, false,
       [&] { poke16(kChar + 20, uint16_t(-1999)); },
       {{"func_80031824", {kChar}}, skip_test}, {{4, 1, 2}, {5, 1, 0}, {36, 4, 0}}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill(kEv + 4, 20, 0);
    poke8(kEv + 4, 1);
    poke8(kEv + 5, r.sub);
    poke32(kEv + 16, r.count);
    put_words(kEv + 36, {kChar, kOther});
    char_placed();
    fill_pattern(kPlayer, 1524);
    fill_pattern(0x800BC740, 12);
    fill_pattern(0x800BC770, 12);
    window(r.open);
    r.seed();
    expect_calls(r.calls);
    expect_effect(kEv, r.ev);
    expect_effect(kChar, 400, r.cast);
    expect_effect(kPlayer, 1524, r.player);
    expect_effect(0x800BC740, 12, r.eye);
    expect_effect(0x800BC770, 12, r.angles);
    call(kRun, kEv);
  }
}

// Past their last sub-steps the run only tests the skip and the end does
// nothing.
TEST_F(St08Scene2Test, PastTheLastSubStepsOnlyTheSkipIsTested) {
  for (const auto& [entry, sub, skip_test] :
       {std::tuple<uint32_t, uint8_t, bool>{kRun, 14, true}, {kEnd, 2, false}}) {
    SCOPED_TRACE(sub);
    expect_unchanged(
        kEv, 0xA8,
        [&] {
          poke8(kEv + 4, entry == kRun ? 1 : 2);
          poke8(kEv + 5, sub);
        },
        skip_test ? std::vector<port_test::expected_call>{{"func_8001DE84"}}
                  : std::vector<port_test::expected_call>{},
        [&] { call(entry, kEv); });
  }
}

}  // namespace st08_scene2_test
