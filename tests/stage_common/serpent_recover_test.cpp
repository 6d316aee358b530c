// The serpent's rush, burst, back-off and recoveries: the rush's
// exits (touch, wall, far and heading away, the failed target check), the
// burst's wall without restore and its fixed turn limit, and every
// sequence's frames, moves and end.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace serpent_recover_test {

using namespace ruin_test;

// One stage's copy of the serpent's sequences. Stage 1D's take the ground
// height as a 16-bit value; the fixture's ground fits in either.
struct serpent_copy {
  const char* name;
  const port::module_def* module;
  uint32_t rush, recover_a, recover_b, back_off, burst;
};

const serpent_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x80101C3C, 0x801024C0, 0x8010265C, 0x801029F0, 0x80102F30},
    {"Stage1D", &q5_st1d::kModule, 0x80103D6C, 0x801045F0, 0x8010478C, 0x80104B20, 0x80105060},
};

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kSerpentClass = 7;

constexpr uint32_t kSub = 9, kStep = 10, kWorkFlags = 808, kBite = 816, kEvent = 166, kAnim = 172;

class SerpentRecoverTest : public RuinTest, public testing::WithParamInterface<serpent_copy> {
 protected:
  SerpentRecoverTest()
      : rush_(GetParam().rush),
        recover_a_(GetParam().recover_a),
        recover_b_(GetParam().recover_b),
        back_off_(GetParam().back_off),
        burst_(GetParam().burst) {
    load(GetParam().module);
    work = take(kPool960, 6, 0x26);
    poke8(work, 3);
    poke8(work + 2, kSerpentClass);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kSerpentClass, kClassRecord);
    put_words(kClassRecord, {0, 0, 0x00230000});  // attack value 0x23
    poke16(work + 22, 50);
    poke16(work + 46, 50);
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 50u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (collisions.empty()) return 0u;
      const uint32_t v = collisions.front();
      collisions.pop_front();
      return v;
    });
    answer_import("func_80031E60", [this](const port_test::import_call&) { return uint32_t(away); });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      limits.push_back(c.args[3]);
      return uint32_t(turn);
    });
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
  }
  void start(uint32_t sub, uint32_t flags) {
    forget_calls();
    poke8(work + kSub, sub);
    poke16(work + kStep, 0);
    poke16(work + kWorkFlags, flags);
  }
  // Runs frames until the end request (at most `limit`); the forward speed
  // of each frame's move, 0 on a frame without one.
  std::vector<int32_t> run(uint32_t entry, int limit = 60) {
    std::vector<int32_t> speeds;
    for (int frame = 0; frame < limit && (peek16(work + kWorkFlags) & 1) == 0; ++frame) {
      const size_t before = calls_of("func_8002FEA4").size();
      call(entry, work);
      const auto& moves = calls_of("func_8002FEA4");
      speeds.push_back(moves.size() == before ? 0 : int32_t(moves.back().args[1]));
    }
    return speeds;
  }

  const uint32_t rush_, recover_a_, recover_b_, back_off_, burst_;
  uint32_t work = 0;
  bool away = false;
  int32_t turn = 0;
  std::vector<uint32_t> limits;
  std::deque<uint32_t> collisions;
};

// Frames as runs of (count, speed).
std::vector<int32_t> frames(std::initializer_list<std::pair<int, int32_t>> runs) {
  std::vector<int32_t> out;
  for (const auto& r : runs) out.insert(out.end(), size_t(r.first), r.second);
  return out;
}

// Each sequence frame by frame, its animation, and its end: the
// recoveries arm the stagger again (+808 bit 5), the others do not.
TEST_P(SerpentRecoverTest, EachSequenceMovesItsFramesAndEnds) {
  const struct {
    const char* what;
    uint32_t entry, sub, anim;
    std::vector<int32_t> speeds;
    uint32_t flags_after;
  } cases[] = {
      {"back-off", back_off_, 11, 0, frames({{13, -240}, {7, 0}}), 0x0001},
      {"recovery a", recover_a_, 8, 28, frames({{13, 0}, {10, 240}, {8, 0}}), 0x0021},
      {"recovery b", recover_b_, 9, 29, frames({{13, -80}, {12, 0}, {5, -128}}), 0x0021},
      {"burst", burst_, 13, 23, frames({{6, 384}, {8, 0}}), 0x0001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.sub, 0);
    EXPECT_EQ(run(c.entry), c.speeds);
    EXPECT_EQ(peek8(work + kAnim), c.anim);
    EXPECT_EQ(peek16(work + kWorkFlags), c.flags_after);
    EXPECT_EQ(peek8(work + kSub), c.sub);
    EXPECT_EQ(peek16(work + kBite), 0u);
  }
}

// The burst measures the whole angle once when it starts turning and turns
// by at most a third of it (toward zero) on each of its four turning
// frames; bit 3 picks animation 27.
TEST_P(SerpentRecoverTest, TheBurstTurnsByAThirdOfTheAngleItFirstMeasured) {
  for (int32_t angle : {100, -100}) {
    SCOPED_TRACE(angle);
    start(13, 0x0008);
    limits.clear();
    turn = angle;
    poke16(work + 86, 2000);
    run(burst_);
    EXPECT_EQ(peek8(work + kAnim), 27u);
    EXPECT_EQ(limits, (std::vector<uint32_t>{2048, 33, 33, 33, 33}));
    EXPECT_EQ(int16_t(peek16(work + 102)), angle / 3);
    EXPECT_EQ(peek16(work + 86), uint32_t(2000 + 4 * angle));
    EXPECT_EQ(peek32(work + 896), kPlayer);
  }
}

// A wall in the burst backs off from where the serpent stands; in the rush
// from the frame's start.
TEST_P(SerpentRecoverTest, TheBurstsWallKeepsThePositionTheRushsPutsItBack) {
  for (uint32_t entry : {burst_, rush_}) {
    SCOPED_TRACE(entry == burst_ ? "burst" : "rush");
    start(entry == burst_ ? 13 : 2, 0x0100);
    poke16(work + 20, 700);
    poke16(work + 44, 600);
    collisions = {0x0100};
    call(entry, work);
    EXPECT_EQ(peek8(work + kSub), 11u);
    EXPECT_EQ(peek16(work + kStep), 0u);
    EXPECT_EQ(peek16(work + 20), entry == burst_ ? 700u : 600u);
  }
}

struct rush_case {
  const char* what;
  uint32_t flags, hit_top, collision, dist, event;
  bool away;
  uint32_t sub, flags_after, bite;
  bool moved;
};

// One rush frame past its first: the failed target check ends it without
// a move; touching the player or a wall backs off; far and heading away it
// bursts, to the other side on event byte 1; otherwise it runs on.
TEST_P(SerpentRecoverTest, TheRushRunsOnOrLeavesByItsExits) {
  const rush_case cases[] = {
      {"target check failed", 0x0000, 0, 0, 0x500000, 0, true, 2, 0x0001, 0x23, false},
      {"touched the player", 0x0100, 0x02, 0, 0x500000, 0, true, 11, 0x0100, 0, true},
      {"far and away", 0x0100, 0, 0, 0x480001, 0, true, 13, 0x0100, 0x23, true},
      {"far and away, event 1", 0x0100, 0, 0, 0x480001, 1, true, 13, 0x0108, 0x23, true},
      {"far and away, other events clear bit 3", 0x0108, 0, 0, 0x480001, 2, true, 13, 0x0100, 0x23, true},
      {"at 0x480000 not far", 0x0100, 0, 0, 0x480000, 0, true, 2, 0x0100, 0x23, true},
      {"far, not heading away", 0x0100, 0, 0, 0x500000, 0, false, 2, 0x0100, 0x23, true},
  };
  for (const rush_case& c : cases) {
    SCOPED_TRACE(c.what);
    start(2, c.flags);
    poke16(work + kStep, 1);
    poke16(work + kBite, 0x23);
    poke8(work + 831, c.hit_top);
    poke32(work + 128, c.dist);
    poke8(work + kEvent, c.event);
    away = c.away;
    collisions = {c.collision};
    call(rush_, work);
    EXPECT_EQ(peek8(work + kSub), c.sub);
    EXPECT_EQ(peek16(work + kWorkFlags), c.flags_after);
    EXPECT_EQ(peek16(work + kBite), c.bite);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.moved ? 1u : 0u);
  }
}

// The rush's first frame: animation 2 and the class's attack value, also
// when the hit word shows a touch of the player (which backs off).
TEST_P(SerpentRecoverTest, TheRushTakesTheClassesAttackValueOnItsFirstFrame) {
  for (uint32_t touch : {0u, 2u}) {
    SCOPED_TRACE(touch);
    start(2, 0x0100);
    poke8(work + 831, touch);
    call(rush_, work);
    EXPECT_EQ(peek8(work + kAnim), 2u);
    EXPECT_EQ(peek16(work + kBite), 0x23u);
    EXPECT_EQ(peek8(work + kSub), touch != 0 ? 11u : 2u) << "a touch backs off at once";
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, SerpentRecoverTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<serpent_copy>& i) {
                           return std::string(i.param.name);
                         });

// Steps past each sequence's last leave the serpent alone (the burst still
// takes the player as its target, as it does every frame).
TEST_P(SerpentRecoverTest, StepsPastTheLastDoNothing) {
  const struct {
    uint32_t entry, sub, step;
    bool target;
  } cases[] = {{burst_, 13, 4, true},
               {back_off_, 11, 3, false},
               {recover_a_, 12, 5, false},
               {recover_b_, 13, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    forget_calls();
    fill_pattern(work, 960);
    put_fields(work, {{0, 1, 3}, {1, 1, 0x26}, {2, 1, kSerpentClass}, {kSub, 1, c.sub},
                      {kStep, 1, c.step}, {828, 4, 0}});
    const std::vector<uint8_t> before = bytes(work, 960);
    call(c.entry, work);
    EXPECT_TRUE(writes_only(work, before,
                            c.target ? std::vector<field_value>{{896, 4, 0x800B51B0}}
                                     : std::vector<field_value>{}));
    EXPECT_TRUE(import_calls.empty());
  }
}

}  // namespace serpent_recover_test
