// The main gate ruins' scene steps of events A and B: the stream waits and
// the skip windows they open, event A's map cell, hiding, spawn groups, the
// casts' marks and cues, and empty cast slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_scene_steps_test {

using namespace st1a_scene_fixture;

constexpr uint32_t kStreamA = 0x80101304;
constexpr uint32_t kStreamB = 0x80101C14;
constexpr uint32_t kStreamC = 0x8010288C;
constexpr uint32_t kFade220 = 0x80102290;
constexpr uint32_t kCellSwap = 0x801013DC;
constexpr uint32_t kCellShift = 0x8010160C;
constexpr uint32_t kPlayerHide = 0x80101464;
constexpr uint32_t kCastsHide = 0x8010158C;
constexpr uint32_t kGroup7 = 0x80101D40;
constexpr uint32_t kCast0PlaceA = 0x8010182C;
constexpr uint32_t kCast0PlaceB = 0x801021A8;
constexpr uint32_t kCast11Place = 0x8010189C;
constexpr uint32_t kCast11Advance = 0x80101BF0;
constexpr uint32_t kCast0Reset = 0x80102CA4;
constexpr uint32_t kCue30 = 0x801033FC;
constexpr uint32_t kCue30And40 = 0x801029E8;
constexpr uint32_t kCue120 = 0x80102A50;
constexpr uint32_t kSkipWordB = 0x801396FC;
constexpr uint32_t kSavedCell = 0x801396F4;
constexpr uint32_t kSavedHalf = 0x801396F8;
constexpr uint32_t kCasts = 0x801A0000;  // cast k's work at kCasts + 0x400 k
constexpr uint32_t cast_work(uint32_t k) { return kCasts + 0x400 * k; }

class St1aSceneStepsTest : public St1aSceneTest {
 protected:
  St1aSceneStepsTest() {
    // The cast, works outside the pools 0x400 apart (960 bytes each).
    for (uint32_t k = 0; k < 12; ++k) declare_work(0x801A0000 + 0x400 * k, 960);
    also_writes_works_listed(kEv + 36, 12);
  }
 protected:
  // Casts 0 to 17 seeded: flags 3, everything else 0.
  void seed_casts() {
    for (uint32_t k = 0; k < 18; ++k) {
      fill(cast_work(k), 0x400, 0);
      poke8(cast_work(k), 3);
      poke32(cast_slot(k), cast_work(k));
    }
  }
  void at(int32_t t) { poke32(kEvTimer, uint32_t(t)); }
  void expect_mark(uint32_t k, int32_t x, int32_t y, int32_t z, uint32_t heading) {
    const uint32_t w = cast_work(k);
    expect_svector(w + 20, x, y, z);
    expect_vector(w + 28, x * 65536, y * 65536, z * 65536);
    EXPECT_EQ(peek16(w + 84), 0u);
    EXPECT_EQ(peek16(w + 86), heading);
    EXPECT_EQ(peek16(w + 88), 0u);
  }
};

TEST_F(St1aSceneStepsTest, StreamANeverReadsBeforeTimer150AndThenOpensTheSkipWindow) {
  poke8(kEvSkip, 0x80);
  at(0);
  call(kStreamA, kEv);
  EXPECT_EQ(peek8(kEvSubStep), 1u) << "the CD queue was idle";
  for (int32_t t : {1, 149}) {
    at(t);
    call(kStreamA, kEv);
  }
  EXPECT_TRUE(calls_of("func_8001D58C").empty());
  at(150);
  call(kStreamA, kEv);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000017});
  call(kStreamA, kEv);
  EXPECT_EQ(peek8(kEvSubStep), 2u) << "waits for the drive to read";
  answer("func_8001D878", 0x20);
  call(kStreamA, kEv);
  EXPECT_EQ(peek8(kEvSubPhase), 1u);
  EXPECT_EQ(peek8(kEvSubStep), 0u);
  EXPECT_EQ(peek8(kEvSkip), 0u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

TEST_F(St1aSceneStepsTest, StreamBFreesLoadsFile189AndReadsItsStreamFromTimer120) {
  poke8(kEvSubStep, 4);
  at(0);
  call(kStreamB, kEv);
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{342}) << "restarted at 0";
  EXPECT_EQ(peek8(kEvSkip), 0x80u);
  at(1);
  call(kStreamB, kEv);
  EXPECT_EQ(args_of("func_8001F580"), std::vector<uint32_t>{189});
  EXPECT_EQ(peek8(kEvSubPhase), 2u);
  call(kStreamB, kEv);
  at(119);
  call(kStreamB, kEv);
  EXPECT_TRUE(calls_of("func_8001D58C").empty());
  at(120);
  call(kStreamB, kEv);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000018});
  answer("func_8001D878", 0x20);
  call(kStreamB, kEv);
  EXPECT_EQ(peek8(kEvSubPhase), 3u);
  EXPECT_EQ(peek8(kEvSkip), 0u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

TEST_F(St1aSceneStepsTest, StreamCMovesEventBsSubPhaseOneTwoOneTwo) {
  poke32(kSkipWordB, 0);
  std::vector<uint32_t> subs, blocked;
  auto frame = [&](int32_t t) {
    at(t);
    call(kStreamC, kEv);
    subs.push_back(peek8(kEvSubPhase));
    blocked.push_back(peek32(kSkipWordB) >> 7);
  };
  answer("Cd_read_sync2", 1);
  frame(0);
  frame(1);
  answer("Cd_read_sync2", 0);
  frame(2);
  frame(179);
  frame(180);
  frame(181);
  answer("func_8001D878", 0x20);
  frame(182);
  EXPECT_EQ(subs, (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2}));
  EXPECT_EQ(blocked, (std::vector<uint32_t>{1, 1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{19});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x2001001F});
  EXPECT_EQ(peek8(kEvSubStep), 0u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

TEST_F(St1aSceneStepsTest, Fade220BlocksSkippingOnItsFrameOnly) {
  for (int32_t t : {0, 219, 221}) {
    at(t);
    call(kFade220, kEv);
  }
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  EXPECT_EQ(peek8(kEvSkip), 0u);
  at(220);
  call(kFade220, kEv);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kEvSkip), 0x80u);
}

TEST_F(St1aSceneStepsTest, CellSwapGivesTheSavedCellItsOpenDataAndSpawnsTenRecords) {
  poke16(kSavedCell, 9);
  at(1);
  call(kCellSwap, kEv);
  EXPECT_TRUE(calls_of("func_8003AC9C").empty());
  at(0);
  call(kCellSwap, kEv);
  EXPECT_EQ(args_of("func_8003AC9C"), std::vector<uint32_t>{9});
  EXPECT_EQ(args_of("func_8003AC9C", 1), std::vector<uint32_t>{0x70000});
  const std::vector<uint32_t> spawns = args_of("func_8001EAE8");
  ASSERT_EQ(spawns.size(), 10u);
  EXPECT_EQ(spawns.front(), 0x8012E96Cu);
  EXPECT_EQ(spawns.back(), 0x8012E96Cu + 180);
}

TEST_F(St1aSceneStepsTest, CellShiftMovesTheCellAndThreeCasts512UnitsThenRestoresTheCell) {
  seed_casts();
  poke16(kSavedCell, 3);
  poke16(kSavedHalf, 0x0040);
  poke16(0x8015C000 + 36 + 2, 0x0100);
  for (uint32_t k : {1u, 2u, 10u}) poke16(cast_work(k) + 58, 0xFF00);
  for (int32_t t = 0; t <= 300; ++t) {
    at(t);
    call(kCellShift, kEv);
    if (t == 278) {
      EXPECT_EQ(peek16(0x8015C000 + 36 + 2), 0x0100u + 512);
      EXPECT_EQ(peek_s16(cast_work(10) + 58), -256 + 512);
    }
  }
  expect_mark(11, 0, -1, -192, 0);
  EXPECT_EQ(peek8(kEvSubStep), 3u);
  EXPECT_EQ(peek16(0x8015C000 + 36 + 2), 0x0040u);
  EXPECT_EQ(args_of("func_8003AC9C", 1), std::vector<uint32_t>{0x31500});
  for (uint32_t k : {1u, 2u, 10u}) {
    EXPECT_EQ(peek_s16(cast_work(k) + 58), -256 + 512);
    EXPECT_EQ(peek8(cast_work(k)), 1u) << "hidden";
  }
  EXPECT_EQ(peek8(cast_work(3)), 3u);
}

TEST_F(St1aSceneStepsTest, HidingAndGroupSevenActOnTheirFrame) {
  seed_casts();
  poke8(kPlayer, 3);
  at(1);
  call(kPlayerHide, kEv);
  call(kCastsHide, kEv);
  EXPECT_EQ(peek8(kPlayer), 3u);
  at(0);
  call(kGroup7, kEv);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty()) << "group 7 waits for timer 1";
  call(kPlayerHide, kEv);
  call(kCastsHide, kEv);
  EXPECT_EQ(peek8(kPlayer), 1u);
  for (uint32_t k = 0; k < 11; ++k)
    EXPECT_EQ(peek8(cast_work(k)), k >= 4 && k <= 9 ? 1u : 3u) << "cast " << k;
  at(1);
  call(kGroup7, kEv);
  const std::vector<uint32_t> spawns = args_of("func_8001EAE8");
  ASSERT_EQ(spawns.size(), 7u);
  EXPECT_EQ(spawns.front(), 0x8012EAC0u);
  EXPECT_EQ(spawns.back(), 0x8012EAC0u + 120);
}

TEST_F(St1aSceneStepsTest, PlacementsPutTheCastsOnTheirMarksOnTheFirstFrame) {
  const struct {
    uint32_t routine, first;
    int32_t x1, z1;
    uint32_t h1;
    int32_t x2, z2;
    uint32_t h2;
  } cases[] = {
      {0x80101DC0, 1, -490, -2460, 2504, -414, -2384, 0},
      {0x80102030, 1, 768, -256, 768, 512, -704, 1280},
      {0x801020C4, 1, -192, -320, 3584, 60, -512, 2048},
      {0x801021FC, 1, -31, -512, 2048, 31, -512, 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    seed_casts();
    at(1);
    call(c.routine, kEv);
    EXPECT_EQ(peek16(cast_work(1) + 86), 0u) << "only on the first frame";
    at(0);
    call(c.routine, kEv);
    expect_mark(1, c.x1, -1, c.z1, c.h1);
    expect_mark(2, c.x2, -1, c.z2, c.h2);
    const bool hides = c.routine == 0x801020C4;
    for (uint32_t k = 3; k <= 6; ++k) EXPECT_EQ(peek8(cast_work(k)), hides ? 1u : 3u);
  }
  seed_casts();
  at(0);
  poke8(kEvSubStep, 5);
  call(kCast0PlaceA, kEv);
  expect_mark(0, 0, -1, -512, 2048);
  EXPECT_EQ(peek8(kEvSubStep), 0u);
  call(kCast0PlaceB, kEv);
  expect_mark(0, 0, -1, 512, 2048);
  call(kCast11Place, kEv);
  expect_mark(11, 0, -1, 1024, 0);
  EXPECT_EQ(args_of("func_8001EAE8"),
            (std::vector<uint32_t>{0x8012EA70, 0x8012EA84, 0x8012EA98, 0x8012EAAC}));
}

TEST_F(St1aSceneStepsTest, Cast11AdvanceKeepsItsZWhole) {
  seed_casts();
  poke16(cast_work(11) + 24, 100);
  poke32(cast_work(11) + 36, (100u << 16) | 0x8000);
  call(kCast11Advance, kEv);
  EXPECT_EQ(peek16(cast_work(11) + 24), 103u);
  EXPECT_EQ(peek32(cast_work(11) + 36), 103u << 16);
  call(kCast11Advance, kEv);
  EXPECT_EQ(peek16(cast_work(11) + 24), 106u);
}

TEST_F(St1aSceneStepsTest, CuesResetCast0AndStepItOnTheirFramesOnly) {
  const struct {
    uint32_t routine;
    std::vector<int32_t> frames;
    uint32_t steps;
  } cases[] = {
      {kCast0Reset, {0, 30, 40, 120}, 0},
      {kCue30, {0, 29, 30, 31}, 1},
      {kCue30, {0, 29}, 0},  // an entry shorter than the cue
      {kCue30And40, {0, 30, 35, 40, 41}, 2},
      {kCue120, {0, 30, 120}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    seed_casts();
    poke8(cast_work(0) + 9, 7);
    for (int32_t t : c.frames) {
      at(t);
      call(c.routine, kEv);
    }
    EXPECT_EQ(peek8(cast_work(0) + 9), c.steps);
  }
}

TEST_F(St1aSceneStepsTest, EmptyCastSlotsAreLeftAlone) {
  fill(0x80000000, 0x100, 0x5A);
  fill(cast_slot(0), 4 * 18, 0);
  at(0);
  for (uint32_t routine : {kCast0PlaceA, kCast0PlaceB, kCast11Place, 0x80101DC0u, 0x801020C4u,
                           kCast11Advance, kCue30, kCastsHide}) {
    call(routine, kEv);
  }
  at(30);
  call(kCue30, kEv);
  EXPECT_EQ(bytes(0x80000000, 0x100), std::vector<uint8_t>(0x100, 0x5A));
}

}  // namespace st1a_scene_steps_test
