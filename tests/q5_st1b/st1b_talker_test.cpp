// Stage 1B's standing talker: the talk check and its hidden draw entry,
// the turn step fitted to the angle, the gesture cue against the talk's
// end, the turn back that scenario flag 78 holds, the idle wait of 0 and
// the fixed face cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_talker_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTalkActive = 0x800987B0;
constexpr uint32_t kCueByte = 0x80098A5A;
constexpr uint32_t kModes = 0x8010E908;

class St1bTalkerTest : public St1bTest {
 protected:
  St1bTalkerTest() {
    record({"func_800322A8", "func_80032488", "func_8002C8CC", "func_80051B68", "func_80063BC8",
            "func_8002D320", "func_8002D404"});
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return back; });
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return c.args[0] == 78 ? flag78 : 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x35u; });
    fill(kWork, 1444, 0);
    poke8(kWork + 0, 3);
    poke8(kWork + 8, 1);
    poke32(kModes, 0x801E4000);
    poke32(kModes + 4, 0x801E4100);
  }
  uint32_t turn = 0, back = 0, flag78 = 0;
};

// Addressed, the talker takes talk mode that frame and leaves the draw
// list while the talk runs; unaddressed it idles and is drawn.
TEST_F(St1bTalkerTest, TheTalkCheckStartsTheTalkAndHidesTheDrawEntry) {
  for (bool addressed : {false, true}) {
    SCOPED_TRACE(addressed);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 9, 0);
    poke16(kWork + 1248, 2);
    poke32(kTalkTarget, addressed ? kWork : 0);
    call(0x80108EDC, kWork);
    EXPECT_EQ(peek8(kWork + 9), addressed ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 1248), addressed ? 4u : 2u);
    EXPECT_EQ(called(), std::vector<uint32_t>{addressed ? 0x801E4100u : 0x801E4000u});
    EXPECT_EQ(calls_of("func_80051B68").size(), addressed ? 0u : 1u);
    EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{50});
    EXPECT_EQ(peek32(kTalkTarget), addressed ? kWork : 0u);
  }
}

// The step is an eighth of the angle; within 8 units it is 0.
TEST_F(St1bTalkerTest, TheTurnStepIsAnEighthOfTheAngle) {
  struct {
    int32_t angle;
    uint16_t step;
  } cases[] = {{-1000, 125}, {1000, 125}, {7, 0}, {-8, 1}, {2048, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    import_calls.clear();
    poke8(kWork + 1251, 0);
    poke8(kWork + 172, 9);
    poke8(kWork + 12, 33);
    poke16(kWork + 86, 300);
    turn = uint32_t(c.angle);
    call(0x8010915C, kWork);
    EXPECT_EQ(peek16(kWork + 1254), c.step);
    EXPECT_EQ(peek8(kWork + 1250), 9u);
    EXPECT_EQ(peek8(kWork + 172), 0u);
    EXPECT_EQ(peek16(kWork + 1252), 300u);
    EXPECT_EQ(peek8(kWork + 1251), 1u);
    EXPECT_EQ(args_of("func_80063BC8", 3), std::vector<uint32_t>{33});
  }
}

// The cue raises the gesture; the talk's end in the same frame wins.
TEST_F(St1bTalkerTest, TheTalksEndWinsOverTheGestureCue) {
  struct {
    uint8_t cue, active;
    uint8_t step, anim;
    uint16_t flags;
  } cases[] = {{0x20, 1, 2, 9, 4}, {0x20, 0, 3, 0, 0}, {0x00, 1, 1, 5, 4}, {0x00, 0, 3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.cue) << " " << int(c.active));
    poke8(kWork + 1251, 1);
    poke8(kWork + 172, 5);
    poke16(kWork + 1248, 4);
    poke8(kCueByte, c.cue);
    poke8(kTalkActive, c.active);
    call(0x80109228, kWork);
    EXPECT_EQ(peek8(kWork + 1251), c.step);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek16(kWork + 1248), c.flags);
  }
}

// The turn back goes on while there is a turn left and flag 78 is clear;
// it ends at once with flag 78 set or nothing left to turn.
TEST_F(St1bTalkerTest, Flag78HoldsTheTalkerFacingThePlayer) {
  struct {
    int32_t back;
    uint32_t flag78;
    bool ends;
    uint16_t heading;
  } cases[] = {{-30, 0, false, 4076}, {-30, 1, true, 10}, {0, 0, true, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.back << " " << c.flag78);
    poke8(kWork + 9, 1);
    poke8(kWork + 1250, 6);
    poke8(kWork + 172, 0);
    poke16(kWork + 1248, 0);
    poke16(kWork + 86, 10);
    back = uint32_t(c.back);
    flag78 = c.flag78;
    call(0x80109358, kWork);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    EXPECT_EQ(peek8(kWork + 172), c.ends ? 6u : 0u);
    EXPECT_EQ(peek16(kWork + 1248), c.ends ? 2u : 0u);
  }
}

// QUIRK kept: a wait of 0 lasts 65536 frames.
TEST_F(St1bTalkerTest, AWaitOf0LastsTheWholeRange) {
  poke8(0x8010E91C + 5, 0);
  call(0x80109084, kWork);
  EXPECT_EQ(peek16(kWork + 1256), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  call(0x801090D0, kWork);
  EXPECT_EQ(peek16(kWork + 1256), 0xFFFFu);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke16(kWork + 1256, 1);
  call(0x801090D0, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 172), 9u);
}

// Every frame the face is set to cell 0 on both channels.
TEST_F(St1bTalkerTest, TheFaceStaysOnCell0) {
  poke32(0x8010E8FC + 4, 0x801E4200);
  poke32(kWork + 136, 0x801E5000);
  call(0x80108D94, kWork);
  EXPECT_EQ(args_of("func_8002D404", 0), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(args_of("func_8002D404", 1), (std::vector<uint32_t>{51, 51}));
  EXPECT_EQ(args_of("func_8002D320", 0), (std::vector<uint32_t>{0x801E5000, 0x801E5000}));
  EXPECT_EQ(args_of("func_8002D320", 1), (std::vector<uint32_t>{0x00110010, 0x00130012}));
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E4200});
}

}  // namespace st1b_talker_test
