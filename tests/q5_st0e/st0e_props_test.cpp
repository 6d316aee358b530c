// Stage 0E's props: the pillar's blows, its fall and the ground under its
// two places, its shudder; the tipping slab's reach, its place and its 13
// frames; the spinner's volumes on the z axis and its damage byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_props_test {

constexpr uint32_t kPillarInit = 0x80107C94, kPillarRun = 0x80107DE0;
constexpr uint32_t kPillarFall = 0x801080AC, kPillarRock = 0x801081AC;
constexpr uint32_t kPillarSubStates = 0x801104E0;
constexpr uint32_t kSlabInit = 0x8010834C, kSlabWait = 0x80108448, kSlabTip = 0x80108540;
constexpr uint32_t kSpinnerInit = 0x801078A8, kSpinnerRun = 0x801079BC;
constexpr uint32_t kProp = 0x8009CF88 + 268 * 7;
constexpr uint32_t kRecords268 = 0x801F0800, kSpinnerRec = 0x801F1200;
constexpr uint32_t kSpinnerClass = 9;

// One volume as registered: its point and its owner word.
struct volume {
  int32_t x, y, z;
  uint32_t owner;
  bool operator==(const volume&) const = default;
};
// The map point named to the grid query, and the data id given the record.
struct ground {
  uint32_t grid;
  int32_t x, y, z;
  uint32_t data;
  bool operator==(const ground&) const = default;
};

class St0ePropsTest : public st0e_fixture::St0eTest {
 protected:
  St0ePropsTest() {
    record({"func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68", "Sound_call2",
            "func_80030254", "func_80031DCC", "func_80031F84"});
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      volumes.push_back({peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4),
                         c.args[6]});
      return 0u;
    });
    answer_import("func_80048D08", [this](const port_test::import_call& c) {
      grounds.push_back({c.args[0], peek_s16(c.args[1]), peek_s16(c.args[1] + 2),
                         peek_s16(c.args[1] + 4), 0});
      return 77u;
    });
    answer_import("func_8003AC9C", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 77u);
      if (!grounds.empty()) grounds.back().data = c.args[1];
      return 0u;
    });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return direction; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return side; });
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return flag(c.args[0]) ? 1u : 0u;
    });
    put_words(kPillarSubStates, {0x801080A4, 0x801080AC, 0x801081AC});
  }
  uint32_t prop(int32_t facing = 0) {
    fill(kProp, 268, 0);
    poke8(kProp, 1);
    poke8(kProp + 1, 0x67);
    put_svector(kProp + 20, 1000, -200, 3000);
    poke16(kProp + 86, uint32_t(facing));
    return kProp;
  }
  uint32_t pillar(int32_t facing = 0) {
    const uint32_t w = prop(facing);
    call(kPillarInit, w);
    grounds.clear();
    volumes.clear();
    import_calls.clear();
    return w;
  }
  std::vector<uint32_t> sound_ids() { return args_of("Sound_call2", 0); }
  uint32_t direction = 0x00000400;
  uint32_t distance = 0;
  uint32_t side = 1;
  std::vector<volume> volumes;
  std::vector<ground> grounds;
};

TEST_F(St0ePropsTest, PillarStandsItsPlaceByFacingAndCarriesTwoVolumes) {
  const struct {
    int32_t facing;
    ground standing;
  } cases[] = {{0, {1, -2816, -385, -3328, 0x31802}}, {5, {1, -6912, -385, -4352, 0x31702}},
               {-2048, {1, -6912, -385, -4352, 0x31702}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    grounds.clear();
    const uint32_t w = prop(c.facing);
    call(kPillarInit, w);
    EXPECT_EQ(grounds, std::vector<ground>{c.standing});
    EXPECT_EQ(peek16(w + 110), 1u);
    EXPECT_EQ(peek8(w + 251), 1u);
    EXPECT_EQ(peek8(w + 8), 1u);
  }
  const uint32_t w = pillar();
  call(kPillarRun, w);
  EXPECT_EQ(volumes, (std::vector<volume>{{1000, -320, 3000, 0x4080000}, {1000, -560, 3000, 0x4080000}}));
}

TEST_F(St0ePropsTest, PillarAnswersBlowsFromItsFrontHalf) {
  const struct {
    const char* name;
    uint32_t hit, direction;
    uint32_t sub_state, life;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"felling blow", 0x20000000, 0x400, 1, 1, {}},
      {"felling blow from behind", 0x20000000, 0x10400, 0, 1, {}},
      {"blow empties life", 0x08000001, 0x400, 1, 0, {160}},
      {"blow from behind", 0x08000005, 0x10400, 0, 1, {160}},
      {"damage only above 16 bits", 0x08010000, 0x400, 2, 1, {160}},
      {"no damage", 0x08000000, 0x400, 0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t w = pillar();
    poke16(w + 76, 33);
    direction = c.direction;
    poke32(w + 212, c.hit);
    // The fall's sub-state routine is seen by the next frame only.
    put_words(kPillarSubStates, {0x801080A4, 0x801080A4, 0x801080A4});
    call(kPillarRun, w);
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    EXPECT_EQ(peek16(w + 110), c.life);
    EXPECT_EQ(sound_ids(), c.sounds);
    if (c.sub_state == 2) { EXPECT_EQ(peek_s16(w + 76), 5) << "the shudder restarts"; }
    if (c.life == 0) { EXPECT_EQ(peek_s16(w + 76), 0); }
    EXPECT_EQ(peek32(w + 212), 0u);
    put_words(kPillarSubStates, {0x801080A4, 0x801080AC, 0x801081AC});
  }
}

TEST_F(St0ePropsTest, PillarFallsFromRestIn14FramesAndTheGroundTakesTheFallenForm) {
  for (const int32_t facing : {0, 1}) {
    SCOPED_TRACE(facing);
    const uint32_t w = pillar(facing);
    poke8(w + 9, 1);
    for (int frame = 1; frame <= 13; ++frame) {
      call(kPillarFall, w);
      if (frame == 1) { EXPECT_EQ(peek_s16(w + 84), 4086); }
    }
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(peek_s16(w + 84), 3186);
    EXPECT_TRUE(grounds.empty());
    call(kPillarFall, w);
    EXPECT_EQ(peek8(w + 9), 0u);
    EXPECT_EQ(peek8(w + 3), 8u);
    EXPECT_EQ(peek8(w + 251), 0u);
    EXPECT_EQ(peek_s16(w + 84), 0);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{263});
    const ground fallen = facing == 0 ? ground{1, -2816, -385, -3328, 0x30802}
                                      : ground{1, -6912, -385, -4352, 0x30702};
    EXPECT_EQ(grounds, std::vector<ground>{fallen});
  }
}

TEST_F(St0ePropsTest, FellingBlowDuringTheShudderLiesDownOnTheFirstFallFrame) {
  const uint32_t w = pillar();
  poke8(w + 9, 2);
  poke16(w + 84, 100);
  poke16(w + 76, 5);
  poke32(w + 212, 0x20000000);
  call(kPillarRun, w);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek8(w + 3), 8u);
  EXPECT_TRUE(volumes.empty()) << "no volumes once it lies";
}

// QUIRK kept: an x angle of exactly 3072 stops the fall routine.
TEST_F(St0ePropsTest, PillarAtExactly3072StaysFalling) {
  const uint32_t w = pillar();
  poke8(w + 9, 1);
  poke16(w + 84, 3072);
  poke16(w + 76, uint32_t(-50));
  call(kPillarFall, w);
  EXPECT_EQ(peek_s16(w + 84), 3072);
  EXPECT_EQ(peek_s16(w + 76), -50);
  EXPECT_EQ(peek8(w + 9), 1u);
}

TEST_F(St0ePropsTest, ShudderSwingsFor26FramesAndSettlesAtZero) {
  const uint32_t w = pillar();
  poke8(w + 9, 2);
  poke16(w + 76, 5);
  std::vector<int32_t> turning_points;
  int32_t before = 0, dir = 0;
  int frames = 0;
  while (peek8(w + 9) == 2 && frames < 40) {
    call(kPillarRock, w);
    ++frames;
    const int32_t a = peek_s16(w + 84), s = a > 2048 ? a - 4096 : a;
    const int32_t d = s > before ? 1 : s < before ? -1 : 0;
    if (d != 0 && dir != 0 && d != dir) turning_points.push_back(before);
    if (d != 0) dir = d;
    before = s;
  }
  EXPECT_EQ(frames, 26);
  EXPECT_EQ(peek_s16(w + 84), 0);
  EXPECT_EQ(turning_points, (std::vector<int32_t>{-10, 6, -3, 1}));
}

TEST_F(St0ePropsTest, SlabTipsForAPlayerNearerThan900AtItsSide) {
  const struct {
    uint32_t distance, side;
    uint32_t sub_state;
  } cases[] = {{899, 1, 1}, {900, 1, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    const uint32_t w = prop(1000);
    call(kSlabInit, w);
    grounds.clear();
    import_calls.clear();
    distance = c.distance;
    side = c.side;
    call(kSlabWait, w);
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    EXPECT_EQ(grounds.size(), c.sub_state);
  }
  const auto dcc = calls_of("func_80031DCC");
  ASSERT_EQ(dcc.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(dcc[0].args.w, dcc[0].args.w + 6),
            (std::vector<uint32_t>{kProp + 28, 2024, 256, 0x800B51CC, 0, 2048}));
}

TEST_F(St0ePropsTest, SlabChangesTheGroundOfItsPlace13FramesBeforeItLiesFlat) {
  const struct {
    uint32_t place;
    ground tipped;
  } cases[] = {{0, {2, -2304, -299, -8960, 0x60302}}, {4, {2, -5888, -683, -8960, 0x60402}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    const uint32_t w = prop(0);
    call(kSlabInit, w);
    EXPECT_TRUE(grounds.empty()) << "the set-up leaves the ground";
    poke8(w + 12, c.place);
    distance = 10;
    call(kSlabWait, w);
    EXPECT_EQ(grounds, std::vector<ground>{c.tipped});
    for (int frame = 1; frame <= 12; ++frame) call(kSlabTip, w);
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(peek_s16(w + 88), 3136);
    call(kSlabTip, w);
    EXPECT_EQ(peek8(w + 9), 2u);
    EXPECT_EQ(peek_s16(w + 88), 3072);
    grounds.clear();
  }
}

TEST_F(St0ePropsTest, SpinnerVolumesStayOnTheZAxisWhileStillOrTurning) {
  poke32(0x80098928, kRecords268);
  poke32(kRecords268 + 4 * kSpinnerClass, kSpinnerRec);
  const struct {
    bool turning;
    uint32_t damage;
    int32_t angle;
    uint32_t owner;
  } cases[] = {{false, 20, 4080, 0x5000014}, {true, 20, 14, 0x5000014}, {true, 128, 14, 0xFFFFFF80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    volumes.clear();
    poke8(kSpinnerRec + 10, c.damage);
    set_flag(1551, c.turning);
    const uint32_t w = prop(1000);
    poke8(w + 2, kSpinnerClass);
    call(kSpinnerInit, w);
    poke16(w + 84, 4080);
    poke32(w + 212, 0x12345);
    call(kSpinnerRun, w);
    EXPECT_EQ(peek_s16(w + 84), c.angle);
    EXPECT_EQ(volumes, (std::vector<volume>{{1000, -200, 3000, c.owner},
                                             {1000, -200, 3180, c.owner},
                                             {1000, -200, 2820, c.owner}}));
    EXPECT_EQ(peek32(w + 212), 0u);
  }
}

}  // namespace st0e_props_test
