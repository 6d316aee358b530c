// The fund collector: which funds are open, the opening question by the
// open funds and the flags, the fund menu's parameter, payments of an
// entered amount and of the fixed 1500, and the fund flags cleared when
// the conversation ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_collector_test {

using port_test::walker::kWork;

constexpr uint32_t kMain = 0x8010E048;
constexpr uint32_t kAsk = 0x8010E34C;
constexpr uint32_t kTalk = 0x8010E4C4;
constexpr uint32_t kTurnBack = 0x8010EA84;
constexpr uint32_t kFundCheck = 0x8010EB68;
constexpr uint32_t kRoutines = 0x801251E0;
constexpr uint32_t kHeading = 0x8012BA38;
constexpr uint32_t kMoji = 0x80098A58;
constexpr uint32_t kEntered = 0x800987E0;
constexpr uint32_t kCounters[] = {0x800C1B38, 0x800C1B3C, 0x800C1B40, 0x800C1B44, 0x800C1B4C, 0x800C1B48};
constexpr uint32_t kGoals[] = {500, 200, 250, 200};
constexpr uint32_t kGoalByte4 = 0x800C1B77, kGoalByte5 = 0x800C1B76;

class St06CollectorTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06CollectorTest() : St06Records({&q5_st06::kModule}) {
    player_written();
    also_writes(0x800C1B38, 24);  // the six fund counters
    also_writes(kHeading, 2);  // the conversation's target heading
    load(&q5_st06::kModule);
    for (const char* quiet : {"MojiTaskExec2", "func_8005C224", "func_80043294", "Sce_flag_on", "Sce_flag_off"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8003B2D4", [this](const port_test::import_call& c) {
      return closed_records.count({c.args[0], c.args[1]}) ? 3u : 1u;
    });
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return uint32_t(flags_on.count(c.args[0]));
    });
    answer_import("func_8004327C", [this](const port_test::import_call& c) {
      return int32_t(c.args[0]) + money < 0 ? 0xFFFFFFFFu : 0u;
    });
    as_allocated(kWork, true);
    poke8(kWork + 8, 3);
    poke16(kWork + 100, 128);  // the turn limit the talk start set
    poke16(kWork + 86, 700);   // facing the heading kept for it
    poke16(kHeading, 700);
    poke32(kMoji, 0);
    // Funds 0-3 at their goals; 4 and 5 at goal bytes 0.
    for (int i = 0; i < 4; ++i) poke32(kCounters[i], kGoals[i]);
    poke32(kCounters[4], 0);
    poke32(kCounters[5], 0);
    poke8(kGoalByte4, 0);
    poke8(kGoalByte5, 0);
  }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  using calls = std::vector<port_test::expected_call>;
  static port_test::expected_call anim(uint32_t n) { return {"func_800322A8", {kWork, n, 0}}; }
  static port_test::expected_call say(uint32_t n) { return {"MojiTaskExec2", {0, n}}; }
  // One conversation step with answer a, making `made` and changing
  // `fields`.
  void answer(uint8_t a, const calls& made, const std::vector<field_value>& fields) {
    import_calls.clear();
    poke32(kMoji, a);
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kTalk, kWork);
  }
  // A step that says its message: the restart of the talk animation, the
  // next behaviour.
  static std::vector<field_value> said(uint32_t next) {
    return {{9, 1, next}, {14, 1, 8}, {13, 1, 0}};
  }

  // The fund check's calls with the funds `open` (0 to 5): the records of
  // funds 0 to 3 (stage 6 records 517, 252, 288 and stage 5 record 38),
  // each open fund's flag 573 + i after its test.
  static std::vector<port_test::expected_call> fund_calls(std::set<uint32_t> open) {
    const uint32_t records[4][2] = {{6, 517}, {6, 252}, {6, 288}, {5, 38}};
    std::vector<port_test::expected_call> c;
    for (uint32_t i = 0; i < 6; ++i) {
      if (i < 4) c.push_back({"func_8003B2D4", {records[i][0], records[i][1]}});
      if (open.count(i)) c.push_back({"Sce_flag_on", {573 + i}});
    }
    return c;
  }
  std::set<std::pair<uint32_t, uint32_t>> closed_records;
  std::set<uint32_t> flags_on;
  int32_t money = 5000;
};

// A fund is open while its record is not closed and its counter is not at
// its goal; funds 4 and 5 take their goals from the status bytes at each
// check. Each open fund's flag is set, none cleared.
TEST_F(St06CollectorTest, TheFundCheckMarksEachOpenFund) {
  expect_calls(fund_calls({}));
  EXPECT_EQ(call(kFundCheck), 0u);
  EXPECT_TRUE(args_of("Sce_flag_on").empty());
  struct {
    const char* what;
    uint32_t counter, value;
    uint32_t flag;
  } cases[] = {{"fund 0 short", kCounters[0], 499, 573}, {"fund 2 over", kCounters[2], 260, 575},
               {"fund 3 short", kCounters[3], 0, 576}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    const uint32_t keep = peek32(c.counter);
    poke32(c.counter, c.value);
    expect_calls(fund_calls({c.flag - 573}));
    EXPECT_EQ(call(kFundCheck), 1u);
    EXPECT_EQ(args_of("Sce_flag_on"), std::vector<uint32_t>{c.flag});
    poke32(c.counter, keep);
  }
  // A short fund whose record is closed (stage 6 record 517) is not open.
  import_calls.clear();
  poke32(kCounters[0], 0);
  closed_records = {{6, 517}};
  expect_calls(fund_calls({}));
  EXPECT_EQ(call(kFundCheck), 0u);
  // Fund 4's goal is 180 x byte 0x800C1B77, fund 5's 150 x byte 0x800C1B76.
  poke8(kGoalByte4, 2);
  poke32(kCounters[4], 360);
  poke8(kGoalByte5, 1);
  poke32(kCounters[5], 100);
  import_calls.clear();
  expect_calls(fund_calls({5}));
  EXPECT_EQ(call(kFundCheck), 1u);
  EXPECT_EQ(args_of("Sce_flag_on"), std::vector<uint32_t>{578});
  poke8(kGoalByte4, 3);
  import_calls.clear();
  expect_calls(fund_calls({4, 5}));
  EXPECT_EQ(call(kFundCheck), 1u);
  EXPECT_EQ(args_of("Sce_flag_on"), (std::vector<uint32_t>{577, 578}));
  EXPECT_TRUE(args_of("Sce_flag_off").empty());
}

// The opening question by the open funds, flags 562 and 563 and the
// reduced form (bit 7 of the subtype); the step it leads to.
TEST_F(St06CollectorTest, TheOpeningQuestionFitsTheFundsAndFlags) {
  struct {
    bool any_open;
    std::set<uint32_t> flags;
    uint8_t subtype;
    uint32_t message;
    uint8_t step;
  } cases[] = {{true, {}, 0, 101, 0},       {true, {562}, 0, 102, 0},      {true, {562, 563}, 0, 101, 0},
               {false, {}, 0, 96, 8},       {false, {562}, 0, 97, 8},      {false, {562, 563}, 0, 96, 8},
               {true, {}, 0x80, 72, 10},    {false, {}, 0x81, 124, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message);
    import_calls.clear();
    poke32(kCounters[1], c.any_open ? 0 : 200);
    flags_on = c.flags;
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, 2);
    poke8(kWork + 11, 0);
    poke16(kWork + 86, 700);
    poke16(kHeading, 700);
    // Facing already: the funds checked, the flags tested as far as they
    // decide, the question with the talk animation.
    calls made = {{"func_80031D5C", {700, 700, 128}}, {"func_8003A13C"}};
    for (const auto& f : fund_calls(c.any_open ? std::set<uint32_t>{1} : std::set<uint32_t>{}))
      made.push_back(f);
    if (!(c.subtype & 0x80)) {
      made.push_back({"Sce_flag_test", {562}});
      if (c.flags.count(562)) made.push_back({"Sce_flag_test", {563}});
    }
    made.push_back(say(c.message));
    made.push_back(anim(8));
    expect_calls(made);
    expect_effect(kWork, {{86, 2, 700}, {9, 1, c.step}, {13, 1, 1}, {14, 1, 8}, {11, 1, 1},
                          {8, 1, 3}});
    call(kAsk, kWork);
    EXPECT_EQ(messages(), std::vector<uint32_t>{c.message});
    EXPECT_EQ(peek8(kWork + 9), c.step);
    EXPECT_EQ(peek8(kWork + 8), 3u);
    EXPECT_EQ(peek8(kWork + 11), 1u);
    EXPECT_EQ(peek8(kWork + 13), 1u);
    EXPECT_EQ(peek8(kWork + 14), 8u);
  }
  // Still turning: nothing asked.
  import_calls.clear();
  poke8(kWork + 8, 2);
  poke16(kWork + 100, 128);
  poke16(kHeading, 1700);
  expect_calls({{"func_80031D5C", {1700, 700, 128}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{86, 2, 828}});
  call(kAsk, kWork);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(peek8(kWork + 8), 2u);
}

// The reduced form with no fund open ends right after its message.
TEST_F(St06CollectorTest, TheReducedFormWithNothingOpenEndsAfterItsMessage) {
  poke8(kWork + 3, 0x80);
  poke8(kWork + 8, 2);
  calls made = {{"func_80031D5C", {700, 700, 128}}, {"func_8003A13C"}};
  for (const auto& f : fund_calls({})) made.push_back(f);
  made.push_back(say(124));
  made.push_back(anim(8));
  expect_calls(made);
  expect_effect(kWork, {{86, 2, 700}, {9, 1, 255}, {13, 1, 1}, {14, 1, 8}, {11, 1, 1}, {8, 1, 3}});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 9), 255u);
  // The window still runs: the step waits, the talk animation restarts.
  import_calls.clear();
  poke32(kMoji, 0x80000000);
  expect_calls({anim(8)});
  expect_effect(kWork, {{13, 1, 0}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  answer(0, {{"func_80039E18"}, anim(1)}, {{13, 1, 0}, {14, 1, 1}, {8, 1, 4}});
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  EXPECT_EQ(peek8(kWork + 14), 1u);
}

// The menu sets the parameter to what the fund still misses (0 for a full
// fund); the amount is added and paid, with thanks, unless it is 0.
TEST_F(St06CollectorTest, TheMenuAndTheAmountPayIntoTheChosenFund) {
  struct {
    uint8_t fund;
    uint32_t counter, entered;
    uint32_t parameter;
    bool paid;
  } cases[] = {{0, 120, 80, 380, true}, {1, 200, 0, 0, false}, {3, 50, 0, 150, false}, {2, 0, 250, 250, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fund));
    poke32(kCounters[c.fund], c.counter);
    poke8(kWork + 9, 1);
    answer(c.fund, {{"func_8005C224", {c.parameter}}, say(108 + c.fund), anim(8)},
           said(c.fund + 2u));
    EXPECT_EQ(args_of("func_8005C224"), std::vector<uint32_t>{c.parameter});
    EXPECT_EQ(messages(), std::vector<uint32_t>{108u + c.fund});
    EXPECT_EQ(peek8(kWork + 9), c.fund + 2u);
    poke32(kEntered, c.entered);
    if (c.paid) {
      expect_effect(kCounters[c.fund], 4, {{0, 4, c.counter + c.entered}});  // paid in
      answer(0, {{"func_80043294", {uint32_t(-int32_t(c.entered)), 0, 1}}, say(115), anim(8)},
             said(255));
    } else {
      answer(0, {anim(8)}, said(255));
    }
    EXPECT_EQ(peek32(kCounters[c.fund]), c.counter + c.entered);
    EXPECT_EQ(messages(), c.paid ? std::vector<uint32_t>{115} : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_80043294"), c.paid ? std::vector<uint32_t>{uint32_t(-int32_t(c.entered))}
                                             : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 9), 255u);
  }
  // Leaving the menu ends the conversation without the animation step.
  poke8(kWork + 9, 1);
  answer(6, {}, {{9, 1, 255}});
  EXPECT_EQ(peek8(kWork + 9), 255u);
  EXPECT_TRUE(import_calls.empty());
}

// The opening answers: the menu (or 104 without money), no, or the fixed
// payment, which needs 1500 and sets flag 563.
TEST_F(St06CollectorTest, TheFixedPaymentNeeds1500) {
  struct {
    uint8_t step, a;
    int32_t money;
    std::vector<uint32_t> messages;
    uint8_t next;
  } cases[] = {{0, 0, 10, {88}, 1},    {0, 0, 0, {104}, 255},  {0, 1, 10, {99}, 255},   {0, 2, 10, {103}, 9},
               {8, 0, 10, {98}, 255},  {8, 1, 10, {99}, 255},  {8, 2, 10, {103}, 9},    {10, 0, 10, {88}, 1},
               {10, 1, 10, {87}, 255}, {10, 2, 10, {}, 10},    {0, 3, 10, {}, 0},       {9, 1, 5000, {106}, 255},
               {9, 0, 1499, {104}, 255}, {9, 0, 1500, {105}, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.step) << " " << int(c.a) << " " << c.money);
    money = c.money;
    poke8(kWork + 9, c.step);
    calls made;
    const bool checks = (c.step == 0 || c.step == 10) && c.a == 0;
    if (checks) made.push_back({"func_8004327C", {uint32_t(-1)}});
    if (c.step == 9 && c.a == 0) made.push_back({"func_8004327C", {uint32_t(-1500)}});
    if (c.a == 2 && c.step != 9 && !c.messages.empty()) made.push_back({"func_8005C224", {1500}});
    for (const uint32_t m : c.messages) made.push_back(say(m));
    const bool pays = c.step == 9 && c.messages == std::vector<uint32_t>{105};
    if (pays) {
      made.push_back({"func_80043294", {uint32_t(-1500), 0, 1}});
      made.push_back({"Sce_flag_on", {563}});
    }
    if (c.messages.empty()) {
      made.push_back({"func_80032488", {kWork}});  // no answer it knows: the idle tick
      answer(c.a, made, {});
    } else {
      made.push_back(anim(8));
      answer(c.a, made, said(c.next));
    }
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(peek8(kWork + 9), c.next);
    const bool paid = c.step == 9 && c.messages == std::vector<uint32_t>{105};
    EXPECT_EQ(args_of("func_80043294"), paid ? std::vector<uint32_t>{uint32_t(-1500)} : std::vector<uint32_t>{});
    if (paid) {
      EXPECT_EQ(args_of("func_80043294", 1), std::vector<uint32_t>{0});
      EXPECT_EQ(args_of("func_80043294", 2), std::vector<uint32_t>{1});
    }
    EXPECT_EQ(args_of("Sce_flag_on"), paid ? std::vector<uint32_t>{563} : std::vector<uint32_t>{});
    if (c.messages == std::vector<uint32_t>{103}) { EXPECT_EQ(args_of("func_8005C224"), std::vector<uint32_t>{1500}); }
  }
}

// Turned back: the conversation byte cleared, the player free and the
// fund flags 573 to 578 cleared; the frame draws in mode 3 while it lasts.
TEST_F(St06CollectorTest, TheTurnBackClearsTheFundFlags) {
  poke8(kWork + 8, 4);
  poke8(kWork + 11, 1);
  poke8(kWork + 9, 7);
  poke16(kWork + 94, 700);  // the home heading the set-up kept: already facing it
  poke8(port_test::walker::kPlayer, 0x01);
  calls made = {{"func_80031D5C", {700, 700, 128}}, {"func_8003A13C"}, anim(0)};
  for (uint32_t n = 573; n <= 578; ++n) made.push_back({"Sce_flag_off", {n}});
  expect_calls(made);
  expect_effect(kWork, {{86, 2, 700}, {11, 1, 0}, {8, 1, 1}});
  expect_player({player_bits(0, 2), player_bits(189, 0, 0x80)});  // free again
  call(kTurnBack, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek8(port_test::walker::kPlayer), 0x03u);
  EXPECT_EQ(args_of("Sce_flag_off"), (std::vector<uint32_t>{573, 574, 575, 576, 577, 578}));

  for (uint8_t talking : {1, 0}) {
    import_calls.clear();
    poke8(kWork + 3, 0x92);
    poke8(kWork + 11, talking);
    poke32(kRoutines + 8, port_test::walker::kRoutine);
    address_calls.clear();
    calls main_calls;
    if (peek8(kWork) & 2) main_calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    main_calls.push_back({port_test::walker::kRoutine, {kWork}});
    main_calls.push_back({"func_80051B68", {kWork, talking ? 3u : 1u, 0xFFFFFFFF, 0}});
    expect_calls(main_calls);
    expect_effect(kWork, {{350, 2, 0x4210}});
    call(kMain, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{port_test::walker::kRoutine});
    EXPECT_EQ(args_of("func_80051B68", 1), std::vector<uint32_t>{talking ? 3u : 1u});
  }
}

// The collector's townsperson steps on its own tables: the set-up takes
// its talk zone and keeps its heading as home, the dispatcher runs the
// state's routine, the wait holds the player when addressed and keeps the
// heading to the player in its own word.
TEST_F(St06CollectorTest, TheSetUpDispatchAndWaitUseTheCollectorsTables) {
  // The collector as the allocator and its placement leave it over what the
  // slot held.
  fill_pattern(kWork, 960);
  as_allocated(kWork, true);
  poke8(kWork, 0x41);
  put_svector(kWork + 20, 120, -30, 450);
  poke16(kWork + 86, 1500);
  poke8(kWork + 8, 0);
  poke8(kWork + 14, 6);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, anim(6)});
  expect_effect(kWork, {{0, 1, 0x43},          {120, 4, 0},          {88, 2, 0},
                        {84, 2, 0},            {344, 2, 512},        {346, 2, 512},
                        {348, 2, 512},         {350, 2, 0x4210},     {16, 4, 0x801251E4},
                        {68, 4, 0},            {92, 2, 0},           {44, 2, 120},
                        {46, 2, uint16_t(-30)}, {48, 2, 450},        {28, 4, 120u << 16},
                        {52, 4, 120u << 16},   {32, 4, uint32_t(-30) << 16},
                        {56, 4, uint32_t(-30) << 16}, {36, 4, 450u << 16},
                        {60, 4, 450u << 16},   {96, 2, 0},           {76, 4, 0},
                        {100, 2, 128},         {80, 2, 0},           {72, 2, 0},
                        {94, 2, 1500},         {13, 1, 0},           {8, 1, 1}});
  call(0x8010E234, kWork);
  EXPECT_EQ(peek8(kWork), 0x43u);
  EXPECT_EQ(peek32(kWork + 16), 0x801251E4u);
  EXPECT_EQ(peek16(kWork + 94), 1500u);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek32(kWork + 36), 450u << 16);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 6u);

  address_calls.clear();
  poke8(kWork + 8, 2);
  poke32(0x801251CC + 8, 0x801E0700);
  expect_calls({{0x801E0700u, {kWork}}});
  expect_effect(kWork, {});
  call(0x8010E0E0, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0700u);
  EXPECT_EQ(address_calls[0].args[0], kWork);

  answer_import("func_80031198", [](const port_test::import_call& c) {
    return c.args[0] == 0x800B51C4 ? 0u : 3000u;
  });
  poke8(kWork + 8, 1);
  poke16(kHeading, 0x5A5A);
  poke32(port_test::walker::kTalkTarget, kWork + 960);
  expect_calls({{"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  call(0x8010E11C, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u) << "another work addressed";
  EXPECT_EQ(peek16(kHeading), 0x5A5Au);
  poke32(port_test::walker::kTalkTarget, kWork);
  expect_calls({{"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {port_test::any_word, 256, 2048, port_test::any_word}}, anim(1),
                {"func_80031198", {kWork + 20, 0x800B51C4}}});
  expect_effect(kWork, {{8, 1, 2}});
  // The player held (not drawn, bit 0x80 of its hold flags), the talk
  // target taken back, the heading to the player kept.
  expect_player({player_bits(0, 0, 2), player_bits(189, 0x80), {388, 4, 0}});
  expect_effect(kHeading, 2, {{0, 2, 3000}});
  call(0x8010E11C, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek32(port_test::walker::kTalkTarget), 0u);
  EXPECT_EQ(peek16(kHeading), 3000u);
}

}  // namespace st06_collector_test
