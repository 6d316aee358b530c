// The hovering scene object's cued motion and shadow, and the flowing
// prop's texture shift.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_scene_props_test {

constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kProp = 0x800BF118 + 80 * 2;
constexpr uint32_t kEntries = 0x80190000;
constexpr uint32_t kMain = 0x80116C20, kInit = 0x80116D28, kScript = 0x80116DD4;
constexpr uint32_t kPropDispatch = 0x80118CE4, kPropInit = 0x80118D20, kPropStep = 0x80118D9C;

class St06ScenePropsTest : public st06_fixture::St06Test {
 protected:
  St06ScenePropsTest() {
    // Both works as their pools hand them out: state 0, the set-up first.
    as_allocated(kWork, true);
    as_allocated(kProp, false);
    put_words(0x8012587C, {kInit, kScript});
    put_words(0x801258DC, {kPropInit, kPropStep});
    record({"func_8002FEA4", "func_80032488", "func_800322A8", "func_8002C8CC",
            "func_8002F9EC", "func_8002F9C4"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    answer_import("func_8002D22C", [](const port_test::import_call& c) {
      return kEntries + 8 * (c.args[1] & 0xFFFF);
    });
  }
  void cue(uint8_t sub, int32_t frame) {
    poke8(st06_fixture::kEventState + 9, sub);
    poke32(st06_fixture::kEventState + 16, uint32_t(frame));
  }
};

TEST_F(St06ScenePropsTest, HoverStartsOnTheGroundHoldingItsFirstFrame) {
  poke16(kWork + 22, 100);
  call(kMain, kWork);  // set-up
  EXPECT_EQ(peek_s16(kWork + 22), 60);
  EXPECT_EQ(peek_s16(kWork + 1090), 60);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  cue(0, 90);
  call(kMain, kWork);
  call(kMain, kWork);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{0, 0, 0}));  // restarted
  EXPECT_EQ(calls_of("func_80032488").size(), 0u);
  cue(0, 91);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

TEST_F(St06ScenePropsTest, CutTwoOutsideItsFirstTwentyFramesPutsItHighUp) {
  struct row {
    int32_t frame;
    uint32_t move;
    int32_t y;
  };
  const row rows[] = {{0, 896, -2240}, {1, 640, -532}, {20, 640, -532}, {21, 896, -2240}};
  for (const row& r : rows) {
    import_calls.clear();
    poke8(kWork + 9, 5);
    poke16(kWork + 22, uint16_t(-500));
    cue(2, r.frame);
    call(kScript, kWork, st06_fixture::kEventState, kWork + 1088);
    EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{r.move});
    EXPECT_EQ(peek_s16(kWork + 22), r.y);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(r.y) << 16);
  }
}

TEST_F(St06ScenePropsTest, DescentClampsAtMinus1200WhileTheFixedPointHeightKeepsItsValue) {
  poke8(kWork + 9, 6);
  poke16(kWork + 22, uint16_t(-1210));
  poke16(kWork + 70, 16);
  cue(3, 5);
  call(kScript, kWork, st06_fixture::kEventState, kWork + 1088);
  EXPECT_EQ(peek_s16(kWork + 22), -1200);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-1194) << 16);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek_s16(kWork + 70), 12);
}

TEST_F(St06ScenePropsTest, ShadowOnlyWhileLow) {
  struct row {
    int16_t y;
    size_t shadows;
  };
  for (const row& r : {row{-2047, 1}, row{-2048, 0}, row{300, 1}}) {
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 7);
    poke16(kWork + 22, uint16_t(r.y));
    call(kMain, kWork);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), r.shadows) << r.y;
  }
}

TEST_F(St06ScenePropsTest, FlowShiftsAllEntriesByTheFirstOnesRule) {
  call(kPropDispatch, kProp);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(peek32(kProp + 24), 4096u);
  EXPECT_EQ(peek32(kProp + 64), 0x02808080u);
  for (uint32_t i = 0; i < 32; ++i) put_words(kEntries + 8 * i, {0x00000000, 0x30002000});
  poke8(kEntries + 8 * 31 + 6, 0x30);
  std::vector<uint32_t> firsts;
  for (int i = 0; i < 50; ++i) {
    call(kPropDispatch, kProp);
    firsts.push_back(peek8(kEntries));
  }
  EXPECT_EQ(firsts[39], 160u);
  EXPECT_EQ(std::vector<uint32_t>(firsts.begin() + 40, firsts.end()),
            (std::vector<uint32_t>{132, 136, 140, 144, 148, 152, 156, 160, 132, 136}));
  EXPECT_EQ(peek8(kEntries + 8 * 31 + 6), uint8_t(0x30 + 136));  // kept apart, wrapping
  EXPECT_EQ(peek8(kEntries + 8 * 31 + 1), 0u);  // odd bytes untouched
  EXPECT_EQ(peek8(kProp + 12), 50u);
  EXPECT_EQ(peek8(kProp + 13), 200u);
}

}  // namespace st06_scene_props_test
