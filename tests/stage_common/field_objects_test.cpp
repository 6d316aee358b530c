// The field object routines: the dispatch that clears the hit word after
// the state's routine (stages 05 and 0C); on each of stages 05, 06 and 08's copies, the
// grid mover's pitch over the ground and by its speed change, and the test
// for another mover's cell straight ahead.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace field_objects_test {

namespace {

constexpr uint32_t kWork = 0x8009F108;   // a 960-byte work
constexpr uint32_t kMover = 0x8009CF88;  // a 268-byte work
constexpr uint32_t kCells = 0x801E0400;
constexpr uint32_t kStates = 0x80130AAC;
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kDispatch = 0x8010A814;

// Each stage's copies of the mover's pitch and of the look ahead.
struct mover_copy {
  const char* stage;
  const port::module_def* module;
  uint32_t tilt, not_ahead;
};
const mover_copy kMoverCopies[] = {
    {"05", &q5_st05::kModule, 0x80121770, 0x8012A5E0},
    {"06", &q5_st06::kModule, 0x8011CEB4, 0x8011AA10},
    {"08", &q5_st08::kModule, 0x8010A418, 0x8010FB38},
};

class FieldObjectsTest : public port_test::StageLibraryTest {
 protected:
  FieldObjectsTest()
      : StageLibraryTest({&q5_st05::kModule, &q5_st06::kModule, &q5_st08::kModule, &q5_st0c::kModule}) {
    load(&q5_st05::kModule);
  }
};

// The state's routine runs with the work and may set the hit word; the
// dispatch clears it afterwards, so a hit is seen for one frame. Stage 05's
// copy and stage 0C's (the grunt's states).
TEST_F(FieldObjectsTest, TheHitWordIsClearedAfterTheStatesRoutine) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t dispatch, states;
  } copies[] = {{"05", &q5_st05::kModule, kDispatch, kStates},
                {"0C", &q5_st0c::kModule, 0x80101CB8, 0x8010CE74}};
  for (const auto& cp : copies) {
    SCOPED_TRACE(cp.stage);
    load(cp.module);
    address_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 3);
    poke32(cp.states + 4 * 3, kRoutine);
    poke32(kWork + 860, 0x20000001);
    uint32_t seen = 0;
    by_address = [this, &seen](const port_test::address_call& c) {
      seen = peek32(c.args[0] + 860);
      poke32(c.args[0] + 860, 0x08000004);
      return 0u;
    };
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {{860, 4, 0}});
    call(cp.dispatch, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(seen, 0x20000001u) << "the routine sees the frame's hit";
    EXPECT_EQ(peek32(kWork + 860), 0u);
  }
}

struct probe {
  int32_t x, y, z;
  bool operator==(const probe&) const = default;
};

// The pitch follows the ground's slope along the mover's axis (three times
// the height difference, its sign by the heading) and its speed change (half
// of it up while speeding, twice it down while braking), kept to 16 bits.
TEST_F(FieldObjectsTest, TheMoverPitchesByTheSlopeAndItsSpeedChange) {
  const struct {
    uint32_t heading;
    int16_t speed_change;
    int32_t behind, ahead;  // ground heights at the first and the second probe
    int16_t pitch;
    uint16_t want;
    bool along_x;
  } cases[] = {
      {0, 0, 500, 500, 40, 40, false},             // level, steady: unchanged
      {0, 6, 500, 500, 0, 0xFFFD, false},          // speeding up 6: -3
      {0, -6, 500, 500, 0, 12, false},             // braking 6: +12
      {0, 1, 500, 500, 0, 0, false},               // 1 >> 1 is 0
      {3072, 0, 490, 500, 0, 30, true},            // 10 lower ahead: +30
      {1024, 0, 490, 500, 0, 0xFFE2, true},        // the same slope, other sign
      {2048, 0, 490, 500, 0, 30, false},
      {0, 0, 0x7FFF, 0x7FFF, 7, 7, false},         // no floor at either end
      {0, 0, 100, 0x7FFF, 0, 0x812F, false},       // one missing floor
  };
  for (const mover_copy& copy : kMoverCopies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.stage << " heading " << c.heading << " J "
                                      << c.speed_change);
      load(copy.module);
      fill_pattern(kMover, 268);
      poke16(kMover + 20, 1000);
      poke16(kMover + 22, 600);
      poke16(kMover + 24, 2000);
      poke16(kMover + 76, uint16_t(c.speed_change));
      poke16(kMover + 84, uint16_t(c.pitch));
      poke16(kMover + 86, uint16_t(c.heading));
      std::vector<probe> probes;
      int n = 0;
      answer_import("func_8004920C", [&](const port_test::import_call& call) {
        probes.push_back({peek_s16(call.args[0]), peek_s16(call.args[0] + 2),
                          peek_s16(call.args[0] + 4)});
        EXPECT_EQ(peek16(call.args[0] + 6), 0u);
        return uint32_t(n++ == 0 ? c.behind : c.ahead);
      });
      // The two ground probes take a vector on the mover's frame.
      expect_calls({{"func_8004920C", {port_test::any_word}}, {"func_8004920C", {port_test::any_word}}});
      expect_effect(kMover, {{84, 2, c.want}});
      call(copy.tilt, kMover, 256);
      const std::vector<probe> want =
          c.along_x ? std::vector<probe>{{872, 472, 2000}, {1128, 472, 2000}}
                    : std::vector<probe>{{1000, 472, 1872}, {1000, 472, 2128}};
      EXPECT_EQ(probes, want);
      EXPECT_EQ(peek16(kMover + 84), c.want);
    }
  }
}

TEST_F(FieldObjectsTest, ABodyOfLengthZeroIsNotTilted) {
  answer_import("func_8004920C", [](const port_test::import_call&) { return 0u; });
  for (const mover_copy& copy : kMoverCopies) {
    SCOPED_TRACE(copy.stage);
    load(copy.module);
    fill_pattern(kMover, 268);
    poke16(kMover + 76, 6);
    poke16(kMover + 84, 40);
    expect_calls({});
    expect_effect(kMover, {});
    call(copy.tilt, kMover, 0);
    EXPECT_TRUE(calls_of("func_8004920C").empty());
    EXPECT_EQ(peek16(kMover + 84), 40u);
  }
}

// B is ahead (0) when its cell lies `dist` cells along the direction and
// inside the window, `width` cells to one side and one to the other.
TEST_F(FieldObjectsTest, AnotherMoverAheadIsFoundInTheWindow) {
  const struct {
    int16_t ax, az, bx, bz;
    uint32_t dir, dist, width, want;
  } cases[] = {
      {64, 70, 50, 69, 0, 1, 16, 0},
      {64, 70, 66, 69, 0, 1, 16, 1},   // past the one cell on the near side
      {64, 70, 48, 69, 0, 1, 16, 0},   // the far edge of the window
      {64, 70, 47, 69, 0, 1, 16, 1},
      {64, 70, 50, 68, 0, 1, 16, 1},   // not at the distance
      {64, 70, 62, 73, 1, 2, 3, 0},
      {64, 70, 62, 74, 1, 2, 3, 1},
      {64, 70, 62, 69, 1, 2, 3, 0},
      {64, 70, 63, 71, 2, 1, 2, 0},
      {64, 70, 62, 71, 2, 1, 2, 1},
      {64, 70, 66, 71, 2, 1, 2, 0},
      {64, 70, 65, 68, 3, 1, 2, 0},
      {64, 70, 65, 72, 3, 1, 2, 1},
      {64, 70, 64, 71, 0, 0xFFFF, 0, 0},     // dist read as i16 -1
      {64, 70, 64, 69, 0, 0x10001, 0, 0},    // dist read as i16 1
      {64, 70, 50, 69, 4, 1, 16, 1},
      {64, 70, 50, 69, 0xFFFFFFFF, 1, 16, 1},
  };
  for (const mover_copy& copy : kMoverCopies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.stage << " dir " << c.dir << " B " << c.bx << ","
                                      << c.bz);
      load(copy.module);
      poke16(kCells + 0, uint16_t(c.ax));
      poke16(kCells + 2, uint16_t(c.az));
      poke16(kCells + 4, uint16_t(c.bx));
      poke16(kCells + 6, uint16_t(c.bz));
      EXPECT_EQ(call(copy.not_ahead, kCells, c.dir, c.dist, c.width), c.want);
    }
  }
}

}  // namespace

}  // namespace field_objects_test
