// The harbour's talking actor entered at its set-up and talk entries with
// a talk block of the caller's: the set-up read from the talk tables by the
// signed index and compared whole, and the talk's last behaviour by its
// flags and exit (the request compared whole, the release asserted).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"
#include "tests/support/field_puts.h"

namespace talk_actor_test {

constexpr uint32_t kInit = 0x80107EF8, kTalk = 0x80108040;
constexpr uint32_t kWork = 0x80187C48;
constexpr uint32_t kBlock = 0x80176A10;  // not work + 840: the entry's argument is used
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kExitRec = 0x80176B00;
constexpr int32_t kNone = 0x7FFFFFFF;

using port_test::put;
using port_test::puts;
using port_test::with;

class St0dTalkActorTest : public st0d_fixture::St0dTest {
 protected:
  St0dTalkActorTest() {
    // The actor's work and the talk block its entry is handed.
    declare_work(kWork, 960);
    declare_work(kBlock, 20);
    record({"func_8002F9C4", "func_8002F9EC", "func_80031824"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-321); });
  }
  uint32_t turn = 0;
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 47 * i));
  }
};

TEST_F(St0dTalkActorTest, TheSetUpReadsItsTalkTablesByTheSignedIndexAndBindsItsModelTable) {
  const struct {
    uint8_t model_table;
    const char* binder;
  } cases[] = {{0, "func_8002F9C4"}, {3, "func_8002F9EC"}};
  // Entry -2 of each table.
  put_words(0x8010E428 - 8, {0x111});
  put_words(0x8010E43C - 8, {0x222});
  put_words(0x8010E47C - 8, {0x333});
  put_words(0x8010E468 - 8, {kExitRec});
  for (const auto& c : cases) {
    pattern(kWork, 960, 0x21);
    pattern(kBlock, 20, 0x55);
    poke8(kWork, 0x81);
    poke8(kWork + 8, 0);
    poke8(kWork + 12, c.model_table);
    poke8(kWork + 13, 0xFE);
    const std::vector<uint8_t> work = bytes(kWork, 960);
    import_calls.clear();
    expect_calls({{c.binder, {kWork, kWork + 3}}, {"func_80048E6C", {kWork}}});
    expect_effect(kWork, {{0, 1, 0x83}, {8, 1, 1}, {9, 1, 0}, {16, 4, 0x8010E41C}, {22, 2, uint32_t(-321)},
                          {32, 4, uint32_t(-321) << 16}, {110, 2, 0}, {120, 4, 0}, {172, 1, 0}, {173, 1, 255},
                          {176, 4, 0}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
    expect_effect(kBlock, 20, {{0, 4, 0x111}, {4, 4, 0x222}, {8, 4, 0x333}, {12, 4, 1}, {16, 4, kExitRec}});
    call(kInit, kWork, kBlock);
    EXPECT_EQ(bytes(kWork, 960), with(work, {{0, 1, 0x83},
                                             {8, 1, 1},
                                             {9, 1, 0},
                                             {16, 4, int32_t(0x8010E41C)},
                                             {22, 2, -321},
                                             {32, 4, int32_t(uint32_t(-321) << 16)},
                                             {110, 2, 0},
                                             {120, 4, 0},
                                             {172, 1, 0},
                                             {173, 1, 255},
                                             {176, 4, 0},
                                             {344, 2, 512},
                                             {346, 2, 512},
                                             {348, 2, 512},
                                             {350, 2, 0x4210}}));
    EXPECT_EQ(words(kBlock, 5), (std::vector<uint32_t>{0x111, 0x222, 0x333, 1, kExitRec}));
    ASSERT_EQ(calls_of(c.binder).size(), 1u) << c.binder;
    EXPECT_EQ(calls_of(c.binder)[0].args[0], kWork);
    EXPECT_EQ(calls_of(c.binder)[0].args[1], kWork + 3);
  }
}

TEST_F(St0dTalkActorTest, TheLastSubStateSetsItsFlagThenTakesItsExitLeavesOrWaitsAgain) {
  also_writes(kRequest, 26);  // the exit's stage change
  const struct {
    const char* what;
    int32_t set_flag, need_flag;
    bool need_set;
    uint32_t armed;
    int32_t exit;
    bool flag_after, requested, released;
  } cases[] = {
      {"flag, exit", 1500, kNone, false, 1, int32_t(kExitRec), true, true, true},
      {"no exit: leaves", 1500, kNone, false, 1, kNone, true, false, true},
      {"needed flag set", 1500, 1501, true, 1, int32_t(kExitRec), true, true, true},
      {"needed flag clear: waits again", 1500, 1501, false, 0, int32_t(kExitRec), false, false, false},
      {"no flag to set", kNone, kNone, false, 1, int32_t(kExitRec), false, true, true},
  };
  put_halves(kExitRec, {-2222, -33, 4444, 3072});
  put_words(kExitRec + 8, {0x00050B02});  // request 2, stage 0x0B, room 5
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pattern(kWork, 960, 0x3C);
    pattern(kRequest, 28, 0x6A);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 5);
    put_words(kBlock, {0x40, uint32_t(c.set_flag), uint32_t(c.need_flag), c.armed, uint32_t(c.exit)});
    set_flag(1500, false);
    set_flag(1501, c.need_set);
    const std::vector<uint8_t> work = bytes(kWork, 960), request = bytes(kRequest, 28);
    import_calls.clear();
    std::vector<port_test::expected_call> made;
    if (c.set_flag != kNone && c.need_flag != kNone) made.push_back({"Sce_flag_test", {1501u}});
    if (c.set_flag != kNone && (c.need_flag == kNone || c.need_set)) made.push_back({"Sce_flag_on", {1500u}});
    if (c.armed == 1) made.push_back({"func_80031824", {kWork}});
    expect_calls(made);
    // Not armed: the exit re-armed and the actor waits to be addressed.
    if (c.armed == 1) {
      expect_effect(kWork, {});
      expect_effect(kBlock, 20, {});
    } else {
      expect_effect(kWork, {{9, 1, 0}});
      expect_effect(kBlock, 20, {{12, 4, 1}});
    }
    call(kTalk, kWork, kBlock);
    EXPECT_EQ(flag(1500), c.flag_after);
    EXPECT_EQ(args_of("func_80031824"), c.released ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    // The exit record's change, whole, or no change.
    EXPECT_TRUE(writes_only(kRequest, request,
                            c.requested ? std::vector<field_value>{{8, 2, uint16_t(-2222)},
                                                                   {10, 2, uint16_t(-33)},
                                                                   {12, 2, 4444},
                                                                   {18, 2, 3072},
                                                                   {20, 1, 2},
                                                                   {21, 1, 0},
                                                                   {22, 1, 0x0B},
                                                                   {23, 1, 5},
                                                                   {24, 1, 2},
                                                                   {25, 1, 255}}
                                        : std::vector<field_value>{}));
    if (!c.released) {
      EXPECT_EQ(bytes(kWork, 960), with(work, {{9, 1, 0}}));
      EXPECT_EQ(peek32(kBlock + 12), 1u) << "the exit re-armed";
    }
  }
}

// A talk mode other than 0, 1 and 2 keeps the actor in behaviour 2, and
// behaviours past 5 do nothing: the work, its talk block among it, keeps
// every byte and no call is made.
TEST_F(St0dTalkActorTest, AnUnknownModeOrSubStateLeavesTheActorAsItIs) {
  constexpr uint32_t kPoolWork = 0x8009F888;  // slot 2 of the 960-byte pool
  poke32(0x80098A58, 0);                      // no text window open
  const struct {
    uint8_t sub, mode;
  } cases[] = {{2, 3}, {2, 255}, {6, 0}, {255, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.sub) * 1000 + c.mode);
    expect_unchanged(
        kPoolWork, 960,
        [&] {
          put_fields(kPoolWork, {{8, 1, 1}, {9, 1, c.sub}, {14, 1, c.mode}});
          put_words(kPoolWork + 840, {uint32_t(kNone), uint32_t(kNone), uint32_t(kNone), 1,
                                      uint32_t(kNone)});
        },
        {}, [&] { call(kTalk, kPoolWork, kPoolWork + 840); });
  }
}

// Addressed, the actor turns to the player by an eighth of the whole
// angle a frame and the talk camera looks at its model point 32 above, from
// behind the player; each later turn keeps the heading within a turn.
TEST_F(St0dTalkActorTest, TheTalkTurnsToThePlayerUnderTheTalkCamera) {
  // The talk frees the player's flag byte and clears its talk target.
  also_writes(0x800B51B0 + 189, 1);
  also_writes(0x800B51B0 + 388, 4);
  constexpr uint32_t kPlayerPos = 0x800B51C4, kTarget = 0x800B5334;
  std::vector<uint32_t> point;
  answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
  answer_import("func_80031198", [](const port_test::import_call&) { return 500u; });
  answer_import("func_80039FAC", [&](const port_test::import_call& c) {
    point = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4)};
    return 0u;
  });
  answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
  pattern(kWork, 960, 0x19);
  put_halves(kWork + 384, {300, -50, 700});
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 0);
  poke16(kWork + 86, 100);
  poke32(kTarget, kWork);
  poke32(0x800A396C, 0x12345678);
  turn = uint32_t(-100);
  expect_calls({{"func_80031BEC", {kWork + 20, kPlayerPos, 100u, 2048u}},
                {"func_80031198", {kPlayerPos, kWork + 20}},
                {"func_80039FAC", {port_test::any_word, 256u, 2548u, 0x12345678u}}});
  expect_effect(kWork, {{9, 1, 1}, {100, 2, 12}});  // next step, turn step |-100| >> 3
  // The talk answered; the player held (action byte bit 7).
  expect_effect(kTarget, 4, {{0, 4, 0}});
  expect_effect(0x800B51B0 + 189, 1, {{0, 1, peek8(0x800B51B0 + 189) | 0x80u}});
  call(kTalk, kWork, kBlock);
  EXPECT_EQ(peek16(kWork + 100), 12u);
  EXPECT_EQ(point, (std::vector<uint32_t>{300, uint16_t(-82), 700}));
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek32(kTarget), 0u);

  poke16(kWork + 86, 4090);
  turn = 20;
  expect_calls({{"func_80031BEC", {kWork + 20, kPlayerPos, 4090u, 12u}}});
  expect_effect(kWork, {{86, 2, 14}});  // (4090 + 20) & 0xFFF, still turning
  call(kTalk, kWork, kBlock);
  EXPECT_EQ(peek16(kWork + 86), 14u);
  EXPECT_EQ(peek8(kWork + 9), 1u) << "still turning";
}

// The frame: a shadow only while shown; the animation it asked for this
// frame started from record 0, else the running one advanced.
TEST_F(St0dTalkActorTest, TheFrameShadowsWhenShownAndStartsANewAnimation) {
  constexpr uint32_t kMain = 0x80107DDC;
  record({"func_80051B68", "func_8002C8CC", "func_80032488", "func_800322A8", "MojiTaskExec2"});
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
  const struct {
    uint8_t flags, sub;
    bool shadow;
    uint32_t started;  // 0: none, the tick
  } cases[] = {{0x03, 6, true, 0}, {0x01, 6, false, 0}, {0x03, 1, true, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.flags) * 10 + c.sub);
    pattern(kWork, 960, 0x2B);
    poke8(kWork, c.flags);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, c.sub);
    poke8(kWork + 172, 3);
    put_words(kWork + 840, {40, uint32_t(kNone), uint32_t(kNone), 1, uint32_t(kNone)});
    import_calls.clear();
    // The frame keeps last frame's position, rotation and z (8 bytes each)
    // and the asked animation in +173; behaviour 1 turns by 0, shows the
    // message and asks for animation 8, started from record 0.
    std::vector<field_value> effect;
    for (const auto& [from, to] : {std::pair{20u, 44u}, {28u, 52u}, {84u, 92u}, {36u, 60u}})
      for (uint32_t k = 0; k < 8; k += 4) effect.push_back({to + k, 4, peek32(kWork + from + k)});
    effect.push_back({173, 1, 3});
    std::vector<port_test::expected_call> made;
    if (c.sub == 1) {
      made = {{"func_80031BEC", {kWork + 20, 0x800B51C4u, uint32_t(int32_t(int16_t(peek16(kWork + 86)))),
                                 uint32_t(int32_t(int16_t(peek16(kWork + 100))))}},
              {"func_8003A13C"},
              {"MojiTaskExec2", {0u, 40u}}};
      effect.push_back({9, 1, 2});
      effect.push_back({86, 2, peek16(kWork + 86) & 0xFFF});
      effect.push_back({172, 1, 8});
    }
    made.push_back({"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}});
    if (c.shadow) made.push_back({"func_8002C8CC", {kWork, 48u, 512u, 0u}});
    if (c.started != 0)
      made.push_back({"func_800322A8", {kWork, c.started, 0u}});
    else
      made.push_back({"func_80032488", {kWork}});
    expect_calls(made);
    expect_effect(kWork, effect);
    call(kMain, kWork);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), c.shadow ? 1u : 0u);
    EXPECT_EQ(args_of("func_800322A8", 1),
              c.started != 0 ? std::vector<uint32_t>{c.started} : std::vector<uint32_t>{});
    EXPECT_EQ(calls_of("func_80032488").size(), c.started != 0 ? 0u : 1u);
  }
}

TEST_F(St0dTalkActorTest, TheEmptyRoutineTouchesNothing) {
  pattern(kWork, 960, 0x77);
  const std::vector<uint8_t> work = bytes(kWork, 960);
  import_calls.clear();
  EXPECT_EQ(call(0x801053C4, kWork), 0u);
  EXPECT_EQ(bytes(kWork, 960), work);
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace talk_actor_test
