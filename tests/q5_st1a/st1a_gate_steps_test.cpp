// The main gate ruins' gate event: the steps that show or hide the player,
// set its motion and restart the face scripts, each called at its own entry
// on its timers and on a timer it does not name; and the tint step.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_gate_model.h"
#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_gate_steps_test {

using namespace st1a_scene_fixture;

constexpr int kKeep = INT_MIN;
constexpr uint32_t kFacesA = 0x801314EC, kFacesB = 0x8013154C;
constexpr uint32_t kChannels = 0x80139724;  // script A, script B, ...
constexpr uint32_t kIndexA = 0x8013972E, kIndexB = 0x80139731;
constexpr uint32_t kScriptsA = 0x801A8000, kScriptsB = 0x801A8100;

struct gate_step {
  const char* name;
  uint32_t routine;
  int32_t t;
  int shown, motion, a, b;
};

const gate_step kSteps[] = {
    {"hide at 0", 0x80105BB0, 0, 0, kKeep, kKeep, kKeep},
    {"hide at 1", 0x80105BB0, 1, kKeep, kKeep, kKeep, kKeep},
    {"show at 0", 0x80105BE0, 0, 1, kKeep, kKeep, kKeep},
    {"show at 2", 0x80105BE0, 2, kKeep, kKeep, kKeep, kKeep},
    {"talk at 50", 0x80105D30, 50, kKeep, 133, 22, 14},
    {"talk at 120", 0x80105D30, 120, kKeep, 134, 23, 20},
    {"talk at 51", 0x80105D30, 51, kKeep, kKeep, kKeep, kKeep},
    {"second part talk at 0", 0x80106400, 0, kKeep, kKeep, 4, 4},
    {"second part talk at 30", 0x80106400, 30, kKeep, kKeep, 16, kKeep},
    {"second part talk at 45", 0x80106400, 45, kKeep, kKeep, kKeep, 15},
    {"second part talk at 70", 0x80106400, 70, kKeep, 136, kKeep, kKeep},
    {"second part talk at 95", 0x80106400, 95, kKeep, kKeep, kKeep, 4},
    {"second hide at 0", 0x801064A8, 0, 0, kKeep, kKeep, kKeep},
    {"second show at 0", 0x801064D8, 0, 1, kKeep, 4, 4},
    {"second show at 120", 0x801064D8, 120, kKeep, kKeep, 16, kKeep},
    {"second show at 310", 0x801064D8, 310, kKeep, kKeep, 16, kKeep},
    {"second show at 490", 0x801064D8, 490, kKeep, kKeep, 16, kKeep},
    {"second show at 610", 0x801064D8, 610, kKeep, 137, 17, 16},
    {"second show at 311", 0x801064D8, 311, kKeep, kKeep, kKeep, kKeep},
    {"faces 5 at 0", 0x8010658C, 0, kKeep, kKeep, 5, 5},
    {"faces 5 at 15", 0x8010658C, 15, kKeep, 138, 18, kKeep},
    {"faces 5 at 20", 0x8010658C, 20, kKeep, kKeep, 12, 6},
    {"last at 1", 0x80106AFC, 1, kKeep, 128, 9, 9},
    {"last at 20", 0x80106AFC, 20, kKeep, 140, kKeep, kKeep},
    {"last at 0", 0x80106AFC, 0, kKeep, kKeep, kKeep, kKeep},
};

class St1aGateStepsTest : public St1aSceneTest {
 protected:
  St1aGateStepsTest() {
    for (uint32_t n = 0; n < 24; ++n) {
      poke32(kFacesA + 4 * n, kScriptsA + 4 * n);
      poke32(kFacesB + 4 * n, kScriptsB + 4 * n);
    }
  }
  // The step's frame as the scene model plays it: its whole effects on the
  // scene records and on the `more` areas are stated before the call.
  struct model : memory_model<St1aGateStepsTest> {};
  void run(uint32_t routine, std::vector<std::pair<uint32_t, uint32_t>> more = {}) {
    model md{this};
    EXPECT_TRUE(st1a_gate_model::gate_step(md, routine, {}));
    std::vector<std::pair<uint32_t, uint32_t>> areas = stated_records();
    areas.insert(areas.end(), more.begin(), more.end());
    for (const auto& [a, n] : areas) expect_effect(a, n, md.changed_in<field_value>(a, n));
    call(routine, kEv);
  }
};

TEST_F(St1aGateStepsTest, EachStepShowsMovesAndRestartsFacesOnItsTimers) {
  for (const gate_step& c : kSteps) {
    SCOPED_TRACE(c.name);
    put_words(kChannels, {0x801A9000, 0x801A9100});
    poke8(kIndexA, 5);
    poke8(kIndexB, 7);
    const uint32_t before = c.shown == 1 ? 0x41u : 0x43u;  // hidden only where the step shows
    poke8(kPlayer, before);
    poke8(kPlayer + 1096, 99);
    reset_calls();
    poke32(kEvTimer, uint32_t(c.t));
    run(c.routine);
    const uint32_t flags = c.shown == kKeep ? before : c.shown ? 0x43u : 0x41u;
    EXPECT_EQ(peek8(kPlayer), flags);
    EXPECT_EQ(peek8(kPlayer + 1096), c.motion == kKeep ? 99u : uint32_t(c.motion));
    EXPECT_EQ(peek32(kChannels), c.a == kKeep ? 0x801A9000u : kScriptsA + 4 * uint32_t(c.a));
    EXPECT_EQ(peek8(kIndexA), c.a == kKeep ? 5u : 0u);
    EXPECT_EQ(peek32(kChannels + 4), c.b == kKeep ? 0x801A9100u : kScriptsB + 4 * uint32_t(c.b));
    EXPECT_EQ(peek8(kIndexB), c.b == kKeep ? 7u : 0u);
    EXPECT_TRUE(calls_of("SetDrawMode").empty());
  }
}

TEST_F(St1aGateStepsTest, TintStepDrawsTintType1OnEveryCall) {
  constexpr uint32_t kPrimNext = 0x1F800070, kPrims = 0x80190000;
  // The frame's primitive memory: the next-primitive word, the packets and
  // the ordering-table entry of the buffer's environment record.
  also_writes(kPrimNext, 4);
  also_writes(kPrims, 0x1000);
  also_writes(0x80191000 + 116, 4);
  poke32(kPrimNext, kPrims);
  fill_pattern(kPrims, 0x1000);
  poke32(0x80098934, 0x80191000);
  poke32(0x80191000 + 116, 0x04000000);
  for (int32_t t : {0, 7, 300}) {
    SCOPED_TRACE(t);
    reset_calls();
    const uint32_t before = peek32(kPrimNext);
    poke32(kEvTimer, uint32_t(t));
    // The draw-mode packet follows the 40-byte tile: page 79 (subtracting).
    expect_calls({{"SetDrawMode", {before + 40, 0, 0, 79, 0}}});
    run(0x801058F8, {{kPrimNext, 4}, {kPrims, 0x1000}, {0x80191000 + 116, 4}});
    EXPECT_GT(peek32(kPrimNext), before);
  }
}

}  // namespace st1a_gate_steps_test
