// Stage 1B's own rows of library routines, each run at its entry on a
// pattern-filled work: the room events' start (spawn groups ended, the flag
// pairs set by the variant's record), the hovering float's behaviour step
// and its frame routine, the question NPC's frame routine, the talker's idle
// dispatcher and its talk check, the second kind of scene actor's set-up
// and frame, and the greeter's and the talker's release rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_library_rows_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C2468;
constexpr uint32_t kTalkTarget = 0x800B5334;

class St1bLibraryRowsTest : public St1bTest {
 protected:
  St1bLibraryRowsTest() {
    // The work's 1444 bytes, and the room routines' step word.
    declare_work(kWork, 1444);
    also_writes(st1b_fixture::kRoomStep, 4);
    record({"func_8001DEE4", "func_8001E4C4", "func_80030150", "func_80032488", "func_8002C8CC",
            "func_8002F9C4", "func_800322A8"});
    fill_pattern(kWork, 1444);
    by_address = [](const port_test::address_call&) { return 0x77u; };
  }
};

// The room events' start ends every spawn group, then sets the flag pairs
// from the list with the variant's 8-byte record, and clears the room's
// pending word.
TEST_F(St1bLibraryRowsTest, TheRoomEventsStartSetsTheFlagPairsOfTheVariant) {
  for (uint8_t variant : {0, 3, 11}) {
    SCOPED_TRACE(int(variant));
    import_calls.clear();
    poke8(0x800C1B62, variant);
    poke32(0x800989FC, 0xA5A5C3C3);
    expect_calls({{"func_8001DEE4"}, {"func_8001E4C4", {0x8010DAA0, 0x8010DAA8u + 8u * variant}}});
    expect_effect(port_test::kStageRoomWork, {{4, 4, 0}});
    call(0x80100A20);
    EXPECT_EQ(names(), (std::vector<std::string>{"func_8001DEE4", "func_8001E4C4"}));
    EXPECT_EQ(args_of("func_8001E4C4", 0), std::vector<uint32_t>{0x8010DAA0});
    EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x8010DAA8u + 8u * variant});
    EXPECT_EQ(peek32(0x800989FC), 0u);
  }
}

// The float's behaviour step runs the routine of byte +9 from its table,
// then (unless +13 holds it) takes the 16.16 position into +20 and steps the
// animation; its frame routine does the same once set up (+8 not 0).
TEST_F(St1bLibraryRowsTest, TheFloatRunsItsBehaviourThenMovesAndAnimates) {
  constexpr uint32_t kTable = 0x8010E6F8;
  put_words(kTable, {0x801E1000, 0x801E1004, 0x801E1008, 0x801E100C});
  const struct {
    const char* what;
    uint32_t entry;
    uint8_t held;
  } cases[] = {{"behaviour step", 0x80105290, 0},
               {"behaviour step, held", 0x80105290, 1},
               {"frame routine", 0x801052F8, 0},
               {"frame routine, held", 0x801052F8, 0x80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 2);
    poke8(kWork + 13, c.held);
    if (c.entry == 0x801052F8) {
      // The frame routine runs the behaviour step by address.
      expect_calls({{0x80105290u, {kWork}}});
    } else if (c.held) {
      expect_calls({{0x801E1008u, {kWork}}});
    } else {
      expect_calls({{0x801E1008u, {kWork}},
                    {"func_80030150", {kWork + 28, kWork + 20}},
                    {"func_80032488", {kWork}}});
    }
    expect_effect(kWork, {});
    call(c.entry, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{0x801E1008});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    if (c.held != 0) {
      EXPECT_TRUE(import_calls.empty());
    } else {
      EXPECT_EQ(names(), (std::vector<std::string>{"func_80030150", "func_80032488"}));
      EXPECT_EQ(args_of("func_80030150", 0), std::vector<uint32_t>{kWork + 28});
      EXPECT_EQ(args_of("func_80030150", 1), std::vector<uint32_t>{kWork + 20});
      EXPECT_EQ(args_of("func_80032488", 0), std::vector<uint32_t>{kWork});
    }
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), 2u);
  }
}

// The question NPC's frame: the previous position, angle and 16.16 blocks
// kept, the routine of +8 from its table, the shadow (48, 512) while drawn,
// and the animation stepped from the second frame after a set-up.
TEST_F(St1bLibraryRowsTest, TheQuestionNpcsFrameKeepsRunsShadowsAndAnimates) {
  constexpr uint32_t kTable = 0x8010E7B0;
  put_words(kTable, {0x801E2000, 0x801E2004});
  const struct {
    const char* what;
    uint8_t header, tick;
    bool shadow, stepped;
    uint8_t tick_after;
  } cases[] = {{"drawn, running", 0x03, 1, true, true, 1},
               {"not drawn, running", 0x01, 7, false, true, 7},
               {"drawn, first frame", 0x02, 0, true, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    address_calls.clear();
    fill_pattern(kWork, 1444);
    poke8(kWork, c.header);
    poke8(kWork + 8, 1);
    poke8(kWork + 10, c.tick);
    put_words(kWork + 20, {0x01230456, 0x00078009});
    put_words(kWork + 28, {0x11112222, 0x33334444});
    put_words(kWork + 36, {0x55556666, 0x77778888});
    put_words(kWork + 84, {0x0AB00CD0, 0x0EF00120});
    std::vector<port_test::expected_call> calls{{0x801E2004u, {kWork}}};
    if (c.shadow) calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    if (c.stepped) calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    std::vector<field_value> fields{{44, 4, 0x01230456}, {48, 4, 0x00078009}, {52, 4, 0x11112222},
                                    {56, 4, 0x33334444}, {60, 4, 0x55556666}, {64, 4, 0x77778888},
                                    {92, 4, 0x0AB00CD0}, {96, 4, 0x0EF00120}};
    if (c.tick_after != c.tick) fields.push_back({10, 1, c.tick_after});
    expect_effect(kWork, fields);
    call(0x80106E14, kWork);
    EXPECT_EQ(words(kWork + 44, 2), (std::vector<uint32_t>{0x01230456, 0x00078009}));
    EXPECT_EQ(words(kWork + 52, 2), (std::vector<uint32_t>{0x11112222, 0x33334444}));
    EXPECT_EQ(words(kWork + 60, 2), (std::vector<uint32_t>{0x55556666, 0x77778888}));
    EXPECT_EQ(words(kWork + 92, 2), (std::vector<uint32_t>{0x0AB00CD0, 0x0EF00120}));
    ASSERT_EQ(called(), std::vector<uint32_t>{0x801E2004});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), c.shadow ? 1u : 0u);
    if (c.shadow) {
      EXPECT_EQ(shadows[0].args[0], kWork);
      EXPECT_EQ(shadows[0].args[1], 48u);
      EXPECT_EQ(shadows[0].args[2], 512u);
    }
    EXPECT_EQ(args_of("func_80032488", 0),
              c.stepped ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 10), c.tick_after);
  }
}

// The talker's idle mode runs the routine of sub-state +10 from its table
// and answers what it answered.
TEST_F(St1bLibraryRowsTest, TheTalkersIdleDispatcherRunsItsTablesRoutine) {
  put_words(0x8010E910, {0x801E3000, 0x801E3004, 0x801E3008, 0x801E300C});
  for (uint8_t sub : {0, 3}) {
    SCOPED_TRACE(int(sub));
    address_calls.clear();
    poke8(kWork + 8, 2);
    poke8(kWork + 10, sub);
    expect_calls({{0x801E3000u + 4u * sub, {kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(0x80109048, kWork), 0x77u);
    ASSERT_EQ(called(), std::vector<uint32_t>{0x801E3000u + 4u * sub});
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

// Addressed by the player, the talker takes talk mode (+9 = 1) at step 0,
// its talk flags lose "may talk" (bit 1) and gain "talking" (bit 2); the
// target word stays. Unaddressed nothing changes.
TEST_F(St1bLibraryRowsTest, TheTalkCheckStartsTheTalkWhenAddressed) {
  // The talk flags as the set-up leaves them: "may talk" on, "talking" off,
  // the other bits what the work held.
  const uint16_t may_talk = uint16_t((pattern_word_at(1248) & ~4u) | 2u);
  const uint16_t talking = uint16_t((may_talk & ~2u) | 4u);
  const uint8_t mode = pattern_at(9), step = pattern_at(1251);
  const struct {
    const char* what;
    uint32_t target;
    uint8_t mode, step;
    uint16_t flags;
  } cases[] = {{"addressed", kWork, 1, 0, talking},
               {"another work", kWork + 1444, mode, step, may_talk},
               {"nobody", 0, mode, step, may_talk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, 1444);
    poke16(kWork + 1248, may_talk);
    poke32(kTalkTarget, c.target);
    expect_calls({});
    expect_effect(kWork, c.target == kWork
                             ? std::vector<field_value>{{9, 1, 1}, {1251, 1, 0}, {1248, 2, talking}}
                             : std::vector<field_value>{});
    call(0x801093EC, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.mode);
    EXPECT_EQ(peek8(kWork + 1251), c.step);
    EXPECT_EQ(peek16(kWork + 1248), c.flags);
    EXPECT_EQ(peek8(kWork + 1250), pattern_at(1250));
    EXPECT_EQ(peek8(kWork + 8), pattern_at(8));
    EXPECT_EQ(peek32(kTalkTarget), c.target);
  }
}

// The second kind of scene actor: its set-up draws it, binds the model,
// scales and colours it and moves on a state, starting no animation; its
// frame routine sets up on the first frame only, runs its behaviour, moves
// and animates unless frozen, picks part 1's variant (cycling while +12
// is set) and drops its shadow (50, 683).
TEST_F(St1bLibraryRowsTest, TheSecondSceneActorSetsUpCyclesAndDropsItsShadow) {
  constexpr uint32_t kBehaviours = 0x8010E768, kCycle = 0x8010E724, kStill = 0x8010E764;
  fill_pattern(kWork, 1444);
  poke8(kWork, 1);  // alive, not drawn yet
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  expect_effect(kWork, {{0, 1, 3}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
                        {350, 2, 0x4210}, {8, 1, pattern_at(8) + 1u}});
  call(0x80106228, kWork);
  EXPECT_EQ(peek8(kWork), 3u);
  EXPECT_EQ(names(), std::vector<std::string>{"func_8002F9C4"});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork + 8), pattern_at(8) + 1u) << "one state on";
  EXPECT_TRUE(address_calls.empty());

  put_words(kBehaviours, {0x801E5000, 0x801E5004, 0x801E5008});
  for (uint32_t i = 0; i < 64; ++i) poke8(kCycle + i, uint8_t(0x40 + i));
  put_words(kStill, {0x94939291});
  const struct {
    const char* what;
    uint8_t state, frozen, cycling, row, step;
    bool set_up;
    uint8_t step_after, variant;
  } cases[] = {
      {"first frame, cycling, wraps", 0, 0, 1, 1, 31, true, 0, 0x60},
      {"running, cycling", 1, 0, 1, 0, 6, false, 7, 0x47},
      {"running, frozen, still", 1, 1, 0, 2, 9, false, 9, 0x93},
      {"running, still, row -1: the byte before the table", 1, 0, 0, 0xFF, 4, false, 4, 0x7F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    address_calls.clear();
    fill_pattern(kWork, 1444);
    poke8(kWork, 1);  // alive
    poke8(kWork + 8, c.state);
    poke8(kWork + 9, 2);
    poke8(kWork + 12, c.cycling);
    poke8(kWork + 13, c.frozen);
    poke8(kWork + 14, c.row);
    poke8(kWork + 15, c.step);
    // The set-up (first frame) and the main step run by address; then the
    // shadow.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields{{15, 1, c.step_after}, {252, 1, c.variant}};
    if (c.set_up) {
      calls.push_back({0x80106228u, {kWork}});
      fields.insert(fields.end(), {{0, 1, 3}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
                                   {350, 2, 0x4210}, {8, 1, 1}});
    }
    calls.push_back({0x801064E4u, {kWork}});
    calls.push_back({"func_8002C8CC", {kWork, 50, 683, 0}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x801065AC, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{0x801E5008});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    std::vector<std::string> want;
    if (c.set_up) want.push_back("func_8002F9C4");
    if (!c.frozen) {
      want.push_back("func_80030150");
      want.push_back("func_80032488");
    }
    want.push_back("func_8002C8CC");
    EXPECT_EQ(names(), want);
    EXPECT_EQ(peek8(kWork + 8), c.set_up ? 1u : c.state);
    EXPECT_EQ(peek8(kWork + 15), c.step_after);
    EXPECT_EQ(peek8(kWork + 252), c.variant);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(shadows[0].args.w, shadows[0].args.w + 4),
              (std::vector<uint32_t>{kWork, 50, 683, 0}));
  }
}

// The greeter's release row frees its work into the 960-byte pool at the end
// of the frame: the pending bit of slot 3 beside slot 0's, flags byte 0;
// both slots stay allocated until then.
TEST_F(St1bLibraryRowsTest, TheGreetersReleaseRowFreesItIntoThe960BytePool) {
  constexpr uint32_t kGreeter = 0x8009F108 + 3 * 960;
  poke32(0x800987E8, 0x90000000);
  poke32(0x8009880C, 0x80000000);
  poke8(kGreeter, 3);
  expect_calls({{"func_80031824", {kGreeter}}});
  expect_effect(kGreeter, {{0, 1, 0}});
  call(0x80106A34, kGreeter);
  EXPECT_EQ(peek32(0x8009880C), 0x90000000u);
  EXPECT_EQ(peek32(0x800987E8), 0x90000000u);
  EXPECT_EQ(peek8(kGreeter), 0u);
  EXPECT_EQ(peek8(kGreeter + 1), 35u) << "its slot id stays";
}

// The talker's release row frees its work into the 1444-byte pool at the
// end of the frame: the pending bit of slot 2, flags byte 0.
TEST_F(St1bLibraryRowsTest, TheTalkersReleaseRowFreesItIntoThe1444BytePool) {
  constexpr uint32_t kTalker = 0x800C3580 + 2 * 1444;
  poke32(0x80098B20, 0xA0000000);
  poke32(0x80098B64, 0);
  poke8(kTalker, 3);
  expect_calls({{"func_8003187C", {kTalker}}});
  expect_effect(kTalker, {{0, 1, 0}});  // the release clears the flags byte
  call(0x80109028, kTalker);
  EXPECT_EQ(peek32(0x80098B64), 0x20000000u);
  EXPECT_EQ(peek8(kTalker), 0u);
}

}  // namespace st1b_library_rows_test
