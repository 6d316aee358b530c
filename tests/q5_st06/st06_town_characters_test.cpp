// The city hall square's town character routines: the walker's move that
// releases off the map, its turn step by flags, the two talk starts on
// their own camera points, the topple and fly-off exits and the talking
// character's frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_town_characters_test {

using port_test::walker::kTalkTarget;
using port_test::walker::kWork;

constexpr uint32_t kTurnStepSet = 0x8010CC40;
constexpr uint32_t kTalkFaceStart = 0x8010CDD8;
constexpr uint32_t kMoveOrVanish = 0x8010CF7C;
constexpr uint32_t kToppleStep = 0x8010CFEC;
constexpr uint32_t kFlyOffStep = 0x8010D180;
constexpr uint32_t kSubtypeMain = 0x8010D1F8;
constexpr uint32_t kTalkFaceStart2 = 0x8010D8A4;
constexpr uint32_t kSubtypeTable = 0x80125184;
constexpr uint32_t kOut = 0x80090000;

class St06TownCharactersTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06TownCharactersTest() : St06Records({&q5_st06::kModule}) {
    player_written();
    // The two talk camera points.
    also_writes(0x8012BA10, 12);
    also_writes(0x8012BA20, 12);
    load(&q5_st06::kModule);
    as_allocated(kWork, true);
    answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return off_grid; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 100u; });
  }
  uint32_t off_grid = 0;
  using calls = std::vector<port_test::expected_call>;
  // The move along the heading with the work's forward speed and the
  // vertical speed `vy`, the grid test, then the release off the grid or
  // the map collision on it.
  calls move_calls(bool off, int16_t vy) {
    calls out = {{"func_8002FEA4", {kWork, uint32_t(peek_s16(kWork + 68)), uint32_t(vy), 0}},
                 {"func_80048DAC", {kWork + 20}}};
    if (off) {
      out.push_back({"func_80031824", {kWork}});
    } else {
      out.push_back({"func_8004B414", {kWork}});
    }
    return out;
  }
};

// Off the grid the walker is freed and 1 returned without the collision;
// on it the collision's result goes to the caller's word.
TEST_F(St06TownCharactersTest, LeavingTheGridFreesTheWalker) {
  for (uint32_t off : {1u, 0u}) {
    SCOPED_TRACE(off);
    import_calls.clear();
    off_grid = off;
    contact = 0x0A00;
    declare_work(kOut, 4);  // the word the routine answers through
    poke32(kOut, 0xEEEEEEEE);
    expect_calls(move_calls(off != 0, int16_t(peek16(kWork + 70))));
    expect_effect(kWork, {});
    if (off) {
      expect_effect(kOut, {});
    } else {
      expect_effect(kOut, {{0, 4, 0x0A00}});
    }
    EXPECT_EQ(call(kMoveOrVanish, kWork, kOut), off);
    EXPECT_EQ(calls_of("func_80031824").size(), off);
    EXPECT_EQ(called("func_8004B414"), off == 0);
    EXPECT_EQ(peek32(kOut), off ? 0xEEEEEEEEu : 0x0A00u);
  }
}

TEST_F(St06TownCharactersTest, TheTurnStepFollowsItsFlags) {
  struct {
    uint32_t flags;
    int32_t step;
  } cases[] = {{0x3000, -16}, {0x2000, -20}, {0x1000, 16}, {0x0400, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    poke16(kWork + 864, 5);
    poke16(kWork + 866, 20);
    poke16(kWork + 868, 5);
    expect_calls({});
    expect_effect(kWork, {{864, 2, 0}, {866, 2, uint16_t(c.step)}, {868, 2, 0}});
    call(kTurnStepSet, kWork, c.flags);
    EXPECT_EQ(peek_s16(kWork + 866), c.step);
    EXPECT_EQ(peek16(kWork + 864), 0u);
    EXPECT_EQ(peek16(kWork + 868), 0u);
  }
}

// Each talk start writes its own camera point, 32 above the talk point.
TEST_F(St06TownCharactersTest, EachTalkStartUsesItsOwnCameraPoint) {
  const struct {
    uint32_t entry, point, other;
  } cases[] = {{kTalkFaceStart, 0x8012BA10, 0x8012BA20}, {kTalkFaceStart2, 0x8012BA20, 0x8012BA10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    fill_pattern(0x8012BA10, 32);  // the points the last talks left
    const std::vector<uint32_t> other = words(c.other, 3);
    poke32(kTalkTarget, kWork);
    put_svector(kWork + 384, 7, 50, -9);
    turn = -800;
    // The turn toward the player (its speed 800 / 8), the heading from the
    // player, the talk camera from 256 at it plus a half turn.
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, uint32_t(peek_s16(kWork + 86)), 2048}},
                  {"func_80031198", {0x800B51C4, kWork + 20}},
                  {"func_80039FAC", {c.point, 256, 100 + 2048, peek32(0x800A396C)}}});
    expect_effect(kWork, {{100, 2, 100}});
    // The talk target taken back, the player hidden and held, the point.
    expect_player({{388, 4, 0}, player_bits(0, 0, 2), player_bits(189, 0x40)});
    expect_effect(c.point, 12, {{0, 4, 7}, {4, 4, 50 - 32}, {8, 4, uint32_t(-9)}});
    EXPECT_EQ(call(c.entry, kWork), 1u);
    EXPECT_EQ(words(c.point, 3), (std::vector<uint32_t>{7, 18, uint32_t(-9)}));
    EXPECT_EQ(words(c.other, 3), other);
    EXPECT_EQ(peek16(kWork + 100), 100u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
  }
  poke32(kTalkTarget, 0);
  expect_calls({});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kTalkFaceStart2, kWork), 0u);
}

// The tilt grows by 32 in signed 16-bit arithmetic and stops at 1024: a
// negative tilt keeps growing, one at the top wraps negative.
TEST_F(St06TownCharactersTest, TheToppleStopsAtAQuarterTurn) {
  struct {
    uint16_t before, after;
  } cases[] = {{0, 32}, {960, 992}, {992, 1024}, {1000, 1024}, {1024, 1024},
               {0xFFE0, 0}, {0xF830, 0xF850}, {0x7FF0, 0x8010}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    import_calls.clear();
    poke16(kWork + 84, c.before);
    poke16(kWork + 70, 6);
    expect_calls({{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
    expect_effect(kWork, {{70, 2, 10}, {84, 2, c.after}});
    call(kToppleStep, kWork);
    EXPECT_EQ(peek16(kWork + 84), c.after);
    EXPECT_EQ(peek16(kWork + 70), 10u);
    EXPECT_EQ(names(), (std::vector<std::string>{"func_80032538", "func_800334C4"}));
  }
}

// Freed the first frame the height is more than 2000 above the ground,
// compared signed whatever the signs; the frame still moves and animates.
TEST_F(St06TownCharactersTest, TheFlyOffFreesTheWorkPast2000AboveTheGround) {
  struct {
    int32_t ground, y;
    bool freed;
  } cases[] = {{1000, 0, false},     {1000, -1000, false}, {1000, -1001, true},
               {3000, 500, true},    {3000, 1000, false},  {-100, -2101, true},
               {-100, -2100, false}, {-100, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ground << " " << c.y);
    import_calls.clear();
    ground = c.ground;
    off_grid = 0;
    poke16(kWork + 22, uint32_t(c.y));
    poke16(kWork + 70, uint32_t(-8));
    // The ground, the release past 2000 above it, then the move at -24 and
    // the animation tick.
    calls made = {{"func_80048E6C", {kWork}}};
    if (c.freed) made.push_back({"func_80031824", {kWork}});
    for (const auto& m : move_calls(false, -24)) made.push_back(m);
    made.push_back({"func_80032488", {kWork}});
    expect_calls(made);
    expect_effect(kWork, {{70, 2, 0xFFE8}});
    call(kFlyOffStep, kWork);
    EXPECT_EQ(calls_of("func_80031824").size(), c.freed ? 1u : 0u);
    EXPECT_EQ(peek_s16(kWork + 70), -24);
    EXPECT_TRUE(called("func_8002FEA4"));
    EXPECT_TRUE(called("func_80032488"));
  }
  // Moved off the grid: freed by the move, no animation tick.
  import_calls.clear();
  ground = 0;
  poke16(kWork + 22, 0);
  off_grid = 1;
  {
    calls made = {{"func_80048E6C", {kWork}}};
    for (const auto& m : move_calls(true, -40)) made.push_back(m);
    expect_calls(made);
    expect_effect(kWork, {{70, 2, uint16_t(-40)}});
  }
  call(kFlyOffStep, kWork);
  EXPECT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_FALSE(called("func_80032488"));
}

// The frame keeps the previous position, runs the subtype's routine,
// shadows a drawn character and ticks the animation unless it just started.
TEST_F(St06TownCharactersTest, TheTalkingCharactersFrameRunsItsSubtypeRoutine) {
  for (uint8_t gate : {0, 1}) {
    SCOPED_TRACE(int(gate));
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 0, 0x03);
    poke8(kWork + 3, 1);
    poke8(kWork + 9, gate);
    put_svector(kWork + 20, 11, 22, 33);
    poke16(kWork + 86, 1234);
    poke32(kSubtypeTable + 4, port_test::walker::kRoutine);
    // The previous place and angles kept, the subtype's routine, the
    // shadow, the tick (or +9 set).
    calls made = {{port_test::walker::kRoutine, {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}}};
    if (gate) made.push_back({"func_80032488", {kWork}});
    expect_calls(made);
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 24; i += 4) f.push_back({44 + i, 4, peek32(kWork + 20 + i)});
    for (uint32_t i = 0; i < 8; i += 4) f.push_back({92 + i, 4, peek32(kWork + 84 + i)});
    f.push_back({9, 1, 1});
    expect_effect(kWork, f);
    call(kSubtypeMain, kWork);
    EXPECT_EQ(called(), (std::vector<uint32_t>{port_test::walker::kRoutine}));
    EXPECT_EQ(peek_s16(kWork + 44), 11);
    EXPECT_EQ(peek_s16(kWork + 48), 33);
    EXPECT_EQ(peek16(kWork + 94), 1234u);
    ASSERT_EQ(calls_of("func_8002C8CC").size(), 1u);
    const port_test::call_words a = calls_of("func_8002C8CC")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{kWork, 48, 512, 0}));
    EXPECT_EQ(called("func_80032488"), gate != 0);
    EXPECT_EQ(peek8(kWork + 9), 1u);
  }
}

}  // namespace st06_town_characters_test
