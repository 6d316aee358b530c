// Stage 1B's copies of the town families on the stage's own tables: the
// townspeople's activation square and talk behaviours, the patrol's turn
// back after more than 5 frames, the roamer that takes off from a player
// who came from afar, its turn about on the 61st frame of wall contact, the
// hidden stroller, the flyer without a home radius, the fold panel's 24
// frames each way, the recovery spot and the route actor's ride to stage 03.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_town_rows_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kReq = 0x800C3558;

class St1bTownRowsTest : public St1bTest {
 protected:
  St1bTownRowsTest() {
    // The townsperson's 960-byte work and its model's polygon entry, which
    // the fold panel moves; the recovery spot and the route actor hold the
    // player, fill the change request and the travel point's place.
    declare_work(kWork, 960);
    also_writes(kPolygons, 48);
    also_writes(0x800B51B0, 1524);
    also_writes(0x800C3558, 28);
    also_writes(0x800C1B89, 2);
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC", "func_80051B68",
            "func_80048E6C", "func_8002FEA4", "func_80017C30", "func_80042314", "RotMatrixY",
            "Sound_call", "Sound_call2", "MojiTaskExec", "func_80043340", "func_80039E18",
            "Sce_flag_off", "func_80030150"});
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      fill(c.args[0], 12, 0);
      return 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_800302E4", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048C60", [](const port_test::import_call&) { return 7u; });
    answer_import("func_8002D22C", [](const port_test::import_call&) { return kPolygons; });
    answer_import("Sce_flag_test", [this](const port_test::import_call&) { return flag_set; });
    fill(kWork, 1444, 0);
    fill(kPlayer, 1524, 0);
  }
  static constexpr uint32_t kPolygons = 0x801D0000;
  uint32_t distance = 0, flag_set = 0;
};

// Set up with +13 bit 4 the person wakes within 10000, else 5000 (the
// square's exact edges are the family's, tested with its first copy).
TEST_F(St1bTownRowsTest, TheTownspeopleWakeInsideTheirSquare) {
  poke32(0x8010E4C0, 0x801E4000);  // behaviour 0
  struct {
    uint8_t flags;
    int16_t px;
    bool runs;
  } cases[] = {{0x00, 4000, true},  {0x00, 6000, false},  {0x00, -6000, false},
               {0x10, 9000, true},  {0x10, -9000, true},  {0x10, 11000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.flags) << " " << c.px);
    fill(kWork, 960, 0);
    poke8(kWork + 13, c.flags);
    poke16(kPlayerX, uint16_t(c.px));
    poke16(kPlayerZ, 0);
    address_calls.clear();
    call(0x80102520, kWork);
    EXPECT_EQ(peek16(kWork + 872), c.flags ? 10000u : 5000u);
    EXPECT_EQ(called(), c.runs ? std::vector<uint32_t>{0x801E4000} : std::vector<uint32_t>{});
  }
}

// Kinds 73, 52 and 17 talk in behaviours 8, 6 and 7, the others in 4.
TEST_F(St1bTownRowsTest, EachKindTalksInItsBehaviour) {
  for (uint8_t kind : {73, 52, 17, 5}) {
    SCOPED_TRACE(int(kind));
    poke8(kWork + 2, kind);
    poke16(kWork + 840, 2);
    poke32(kTalkTarget, kWork);
    call(0x80104CA4, kWork);
    EXPECT_EQ(peek8(kWork + 9), kind == 73 ? 8u : kind == 52 ? 6u : kind == 17 ? 7u : 4u);
    EXPECT_EQ(peek16(kWork + 840), 4u);
  }
}

// Blocked with 5 or fewer frames of the leg walked, the patrol waits again.
TEST_F(St1bTownRowsTest, ThePatrolTurnsBackOnlyPastFiveFrames) {
  struct {
    int16_t left;
    uint8_t step;
  } cases[] = {{34, 4}, {35, 9}, {40, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    poke16(kPlayerX, 0);
    poke8(kWork + 10, 9);
    poke16(kWork + 848, 1);
    poke16(kWork + 870, 40);
    poke16(kWork + 862, uint16_t(c.left));
    call(0x80103064, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.step);
    EXPECT_EQ(peek16(kWork + 848), c.step == 9 ? 60u : 0u);
  }
}

// From 600 or more straight to under 400: the take-off, no walking away.
TEST_F(St1bTownRowsTest, TheRoamerTakesOffFromAPlayerWhoCameFromAfar) {
  struct {
    uint8_t state;
    uint32_t distance;
    uint8_t state_after;
  } cases[] = {{1, 399, 4}, {2, 100, 4}, {1, 400, 3}, {3, 599, 3}, {3, 600, 1}, {2, 600, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.distance);
    poke8(kWork + 8, c.state);
    distance = c.distance;
    call(0x80105B0C, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
  }
}

// The 61st frame of contact turns it about; frames without contact count
// nothing.
TEST_F(St1bTownRowsTest, TheRoamerTurnsAboutOnThe61stFrameOfContact) {
  poke8(kWork + 8, 6);
  poke16(kWork + 86, 100);
  for (int i = 0; i < 60; ++i) call(0x80105D4C, kWork, 0x500);
  call(0x80105D4C, kWork, 0);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(peek8(kWork + 12), 60u);
  call(0x80105D4C, kWork, 0x500);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek16(kWork + 102), 2100u);
}

// Subtype 2 starts hidden in state 7 and enters no draw list.
TEST_F(St1bTownRowsTest, TheHiddenStrollerIsNotDrawn) {
  poke32(0x8010E7E0 + 4 * 7, 0x801E4100);
  poke8(kWork + 0, 3);
  poke8(kWork + 3, 2);
  call(0x80107820, kWork);
  EXPECT_EQ(peek8(kWork + 8), 7u);
  EXPECT_EQ(peek8(kWork + 0) & 2u, 0u);
  EXPECT_EQ(peek32(kWork + 16), 0x8010E800u);
  EXPECT_EQ(peek32(kWork + 120), 0x8010E80Cu);
  import_calls.clear();
  call(0x801076BC, kWork);
  EXPECT_EQ(calls_of("func_80051B68").size(), 0u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
}

// Radius 0: the flyer never turns home; radius 2 turns it at 256 units.
TEST_F(St1bTownRowsTest, AFlyerWithoutRadiusNeverTurnsHome) {
  struct {
    uint8_t radius;
    uint32_t distance;
    uint8_t returning, state;
  } cases[] = {{0, 100000, 0, 1}, {2, 256, 1, 3}, {2, 255, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.radius) << " " << c.distance);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, 0);
    poke8(kWork + 13, c.radius);
    distance = c.distance;
    call(0x8010748C, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.returning);
    EXPECT_EQ(peek8(kWork + 8), c.state);
  }
}

// 24 frames down, 24 up, and the v bytes back where they were.
TEST_F(St1bTownRowsTest, TheFoldPanelTakes24FramesEachWay) {
  for (uint32_t i = 0; i < 16; ++i) poke8(0x8010EB40 + i, uint8_t(i + 1));
  poke8(kWork + 3, 1);
  call(0x8010B2B4, kWork);
  EXPECT_EQ(bytes(kPolygons, 4), (std::vector<uint8_t>{0xE7, 0xE7, 0xD0, 0xE7}));
  const std::vector<uint8_t> start = bytes(kPolygons, 48);
  flag_set = 1;
  call(0x8010B56C, kWork);
  EXPECT_EQ(peek8(kWork + 11), 24u);
  int frames = 0;
  while (peek8(kWork + 11) != 0 && frames < 30) {
    call(0x8010B5D8, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 24);
  EXPECT_NE(bytes(kPolygons, 48), start);
  flag_set = 0;
  poke8(kWork + 8, 3);
  call(0x8010B700, kWork);
  frames = 0;
  while (peek8(kWork + 11) != 24 && frames < 30) {
    call(0x8010B76C, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(bytes(kPolygons, 48), start);
}

// The life is refilled after the pose ends; the player is let go after the
// second text has closed.
TEST_F(St1bTownRowsTest, TheRecoverySpotRefillsAfterThePose) {
  poke8(kWork + 8, 2);
  for (int i = 0; i < 3; ++i) call(0x8010C244, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  call(0x8010C244, kWork);
  EXPECT_EQ(calls_of("func_80043340").size(), 0u);
  poke8(0x800B5257, 0x80);
  call(0x8010C244, kWork);
  EXPECT_EQ(calls_of("func_80043340").size(), 1u);
  poke32(0x80098A58, 0x08000000);
  call(0x8010C244, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  poke32(0x80098A58, 0);
  call(0x8010C244, kWork);
  EXPECT_EQ(calls_of("MojiTaskExec").size(), 2u);
  poke32(0x80098A58, 0x08000000);
  call(0x8010C244, kWork);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  poke32(0x80098A58, 0);
  call(0x8010C244, kWork);
  call(0x8010C244, kWork);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The ride: fade 10, then the request to stage 03 room 1.
TEST_F(St1bTownRowsTest, TheRouteActorTakesThePlayerToStage03) {
  call(0x8010A074, kWork);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  call(0x8010A074, kWork);
  EXPECT_EQ(peek8(kReq + 22), 0x03u);
  EXPECT_EQ(peek8(kReq + 23), 1u);
  EXPECT_EQ(peek8(kReq + 20), 1u);
  EXPECT_EQ(peek16(kReq + 8), uint16_t(-3232));
  EXPECT_EQ(peek16(kReq + 12), 1536u);
  EXPECT_EQ(peek8(0x800C1B89), 3u);
  EXPECT_EQ(peek8(0x800C1B8A), 1u);
}

}  // namespace st1b_town_rows_test
