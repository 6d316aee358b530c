// The aimed and straight enemy shot on each stage's copy (09, 13, 14, 1D,
// 1A's aimed shot and stage 0A's bolt, each with its own frame table): the launch by subtype, the
// aimed flight with its frames and trail, the flight along the heading in
// both compiled copies, the end by lifetime, and the impact picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace enemy_shot_test {

namespace {

// One stage's copy of the shot: its launch, aimed flight, the two compiled
// flights along the heading, and its frame table.
struct shot_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, fly, facing, facing2, frames;
  // The hit predicates stages 14 and 1A keep beside their shots (0 elsewhere).
  uint32_t hit_check, hit_check_not;
};

const shot_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x80113A3C, 0x80113D08, 0x80113F64, 0x8011417C, 0x8011E2D0},
    {"Stage13", &q5_st13::kModule, 0x80102E40, 0x8010310C, 0x80103368, 0x80103580, 0x801175A4},
    {"Stage14", &q5_st14::kModule, 0x80110970, 0x80110C3C, 0x80110E98, 0x801110B0, 0x80115E88,
     0x801112E8, 0x8011130C},
    {"Stage1D", &q5_st1d::kModule, 0x8010FEF8, 0x801101C4, 0x80110420, 0x80110638, 0x80114F1C},
    {"Stage0A", &q5_st0a::kModule, 0x801127FC, 0x80112AC8, 0x80112D24, 0x80112F3C, 0x80116558},
    {"Stage1A", &q5_st1a::kModule, 0x8011FCE0, 0x8011FFAC, 0x80120208, 0x80120420, 0x801330A4,
     0x80120658, 0x8012067C},
};

constexpr uint32_t kWork = 0x8009CF88;  // slot 0 of the 268-byte pool, id 96
constexpr uint32_t kMask268 = 0x800987CC;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kMask72 = 0x80098838;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerHitY = 0x800B559A;

class EnemyShotTest : public port_test::StageLibraryTest,
                      public testing::WithParamInterface<shot_copy> {
 protected:
  EnemyShotTest()
      : StageLibraryTest({GetParam().module}),
        kInit(GetParam().init),
        kFly(GetParam().fly),
        kFacing(GetParam().facing),
        kFacing2(GetParam().facing2),
        kFrames(GetParam().frames) {
    load(GetParam().module);
    put_words(kFrames, {0x21E0 | 0x23E2u << 16, 0x25E4 | 0x27E6u << 16});
    for (const char* quiet : {"func_800341BC", "Sound_call2", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80030254", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[1], kPlayer);
      return distance;
    });
    answer_import("rsin", [](const port_test::import_call& c) { return c.args[0] == 1024 ? 4096u : 0u; });
    answer_import("rcos", [](const port_test::import_call& c) { return c.args[0] == 1024 ? 0u : 4096u; });
    poke16(kPlayerHitY, uint32_t(-140));
  }
  // The shot as the firing object leaves it, at (100, -50, 300).
  void fire(uint32_t subtype, int32_t speed = 0) {
    fill(kWork, 268, 0);
    poke32(kMask268, 0x80000000);
    poke8(kWork, 1);
    poke8(kWork + 1, 96);
    poke8(kWork + 3, subtype);
    poke8(kWork + 12, uint32_t(speed));
    put_words(kWork + 28, {100u << 16, uint32_t(-50) << 16, 300u << 16});
    poke16(kWork + 100, 1024);
    poke32(kWork + 156, 0x12345678);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  uint32_t volumes() const { return uint32_t(calls_of("func_800341BC").size()); }

  const uint32_t kInit, kFly, kFacing, kFacing2, kFrames;
  uint32_t contact = 0;
  uint32_t distance = 180;
};

TEST_P(EnemyShotTest, TheLaunchBySubtype) {
  const struct {
    const char* what;
    uint32_t subtype;
    int32_t speed;
    uint32_t state, lifetime;
    int32_t vx, vy, vz;
    uint32_t colour, size, damage;
  } cases[] = {
      {"aimed", 0, 0, 1, 120, -36, -15, 0, 0x2C808080, 32, 20},
      {"aimed, big", 3, 0, 1, 120, -36, -15, 0, 0x2C8080FF, 48, 40},
      {"straight", 1, 0, 2, 60, 512, 0, 0, 0x2C808080, 32, 20},
      {"placed speed, backward", 2, -2, 3, 60, -32, 0, 0, 0x2C808080, 32, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fire(c.subtype, c.speed);
    put_words(kWork + 84, {0x11112222, 0x3333});
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork), 0x23u);
    expect_svector(kWork + 20, 100, -50, 300);
    expect_svector(kWork + 44, 100, -50, 300);
    EXPECT_EQ(words(kWork + 52, 4), words(kWork + 28, 4));
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 11), c.lifetime);
    expect_svector(kWork + 68, c.vx, c.vy, c.vz);
    expect_svector(kWork + 76, 0, 0, 0);
    EXPECT_EQ(peek32(kWork + 136), 0x3D08000Eu);
    EXPECT_EQ(peek32(kWork + 140), c.colour);
    expect_svector(kWork + 144, 100, -50, 300);
    EXPECT_EQ(peek16(kWork + 150), 0x20E0u);
    EXPECT_EQ(peek16(kWork + 152), c.size);
    EXPECT_EQ(peek8(kWork + 13), c.damage);
    EXPECT_EQ(peek32(kWork + 156), 0u);
    if (c.subtype == 1 || c.subtype == 2) {
      EXPECT_EQ(peek16(kWork + 86), 1024u);
      EXPECT_EQ(peek16(kWork + 84) | peek16(kWork + 88), 0u);
    }
  }
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{431, 431, 431, 431}));
}

// QUIRK kept: another subtype stays in state 0 and launches (and sounds)
// again on every frame.
TEST_P(EnemyShotTest, AnotherSubtypeLaunchesAgainEachFrame) {
  fire(4);
  call(kInit, kWork);
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(peek8(kWork), 0x23u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{431, 431}));
}

TEST_P(EnemyShotTest, AShotLaunchedIntoAWallIsReleasedYetSounds) {
  fire(0);
  contact = 0x0100;
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork), 0u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{431}));
}

// The aimed flight: the previous position kept, a whole-unit move, the
// frame step cycling 2, 4, 6, 0, the sprite turning, a trail effect at
// the previous frame's sprite every other frame from the first, and the
// attack volume 16 larger than the sprite.
TEST_P(EnemyShotTest, TheAimedFlightMovesAndLeavesATrail) {
  fire(0);
  call(kInit, kWork);
  poke16(kWork + 76, 2);  // added to the x speed
  const struct {
    uint32_t uv;
    bool trail;
  } frames[] = {{0x23E2, true}, {0x25E4, false}, {0x27E6, true}, {0x21E0, false}, {0x23E2, true}};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(testing::Message() << "flight frame " << i + 1);
    fill(kWork72, 72, 0);
    poke32(kMask72, 0);
    const int32_t x = 100 - 34 * int32_t(i), y = -50 - 15 * int32_t(i);
    call(kFly, kWork);
    expect_svector(kWork + 44, x, y, 300);
    expect_svector(kWork + 20, x - 34, y - 15, 300);
    expect_svector(kWork + 144, x - 34, y - 15, 300);
    EXPECT_EQ(peek16(kWork + 150), frames[i].uv);
    EXPECT_EQ(peek16(kWork + 154), 8 * (i + 1));
    if (frames[i].trail) {
      EXPECT_EQ(peek8(kWork72), 1u);
      EXPECT_EQ(peek8(kWork72 + 2), 15u);
      EXPECT_EQ(peek8(kWork72 + 3), 4u);
      expect_svector(kWork72 + 28, x, y, 300);
    } else {
      EXPECT_EQ(peek8(kWork72 + 2), 0u);
    }
    const auto v = calls_of("func_800341BC");
    ASSERT_EQ(v.size(), i + 1);
    EXPECT_EQ(v.back().args[1], 48u);
    EXPECT_EQ(v.back().args[4], 96u);
    EXPECT_EQ(v.back().args[5], kWork + 156);
    EXPECT_EQ(v.back().args[6], 20u | 0x08000000);
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

// The lifetime's last frame releases the shot without moving it and
// registers no volume; a wall or a hit on the player shows the impact
// picture and goes to the releasing state.
TEST_P(EnemyShotTest, TheFlightEndsByLifetimeWallOrPlayer) {
  const struct {
    const char* what;
    uint32_t lifetime, contact, hit_top;
    bool released, impact;
  } cases[] = {
      {"lifetime", 1, 0, 0, true, false},
      {"wall", 50, 0x0200, 0, false, true},
      {"player", 50, 0, 0x02, false, true},
      {"lifetime and wall", 1, 0x0200, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fire(0);
    call(kInit, kWork);
    poke8(kWork + 11, c.lifetime);
    poke8(kWork + 159, c.hit_top);
    contact = c.contact;
    const uint32_t before = volumes();
    call(kFly, kWork);
    contact = 0;
    EXPECT_EQ(peek8(kWork) == 0, c.released);
    EXPECT_EQ(volumes(), before) << "no attack volume";
    EXPECT_EQ(peek8(kWork + 8), c.impact ? 4u : 1u);
    if (c.impact) {
      EXPECT_EQ(peek16(kWork + 150), 0x4000u);
    }
    if (c.released) expect_svector(kWork + 20, 100, -50, 300);
    EXPECT_EQ(peek32(kWork + 156), 0u);
  }
}

// Both copies of the flight along the heading move by the forward,
// vertical and side speeds in sixteenths.
TEST_P(EnemyShotTest, BothHeadingFlightsMoveAlongTheHeading) {
  for (uint32_t entry : {kFacing, kFacing2}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    fire(2, -2);
    call(kInit, kWork);
    const size_t before = calls_of("func_8002FEA4").size();
    call(entry, kWork);
    const auto moves = calls_of("func_8002FEA4");
    ASSERT_EQ(moves.size(), before + 1);
    EXPECT_EQ(moves.back().args[0], kWork);
    EXPECT_EQ(moves.back().args[1], uint32_t(-32));
    EXPECT_EQ(moves.back().args[2], 0u);
    EXPECT_EQ(moves.back().args[3], 0u);
    EXPECT_EQ(peek8(kWork + 11), 59u);
    EXPECT_EQ(peek16(kWork + 150), 0x23E2u);
  }
}

// The hit predicates: the hit record at +204 asked of the work; the first
// answers 1 when it reports a hit, the second when it does not.
TEST_P(EnemyShotTest, TheHitPredicatesAskTheHitRecord) {
  if (GetParam().hit_check == 0) GTEST_SKIP() << "only stages 14 and 1A keep them here";
  for (uint32_t answer : {0u, 1u, 0x80u}) {
    SCOPED_TRACE(answer);
    answer_import("func_8003648C", [answer](const port_test::import_call&) { return answer; });
    import_calls.clear();
    EXPECT_EQ(call(GetParam().hit_check, kWork), answer != 0 ? 1u : 0u);
    EXPECT_EQ(call(GetParam().hit_check_not, kWork), answer != 0 ? 0u : 1u);
    for (const port_test::import_call& c : calls_of("func_8003648C")) {
      EXPECT_EQ(c.args[0], kWork + 204);
      EXPECT_EQ(c.args[1], kWork);
    }
    EXPECT_EQ(calls_of("func_8003648C").size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, EnemyShotTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shot_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace enemy_shot_test
