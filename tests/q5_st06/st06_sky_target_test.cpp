// The sky target: hits by kind and hit points, destruction, the smoke and
// flames with and without free effect works, the wobble and bob wraps and
// the hover's end with the event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_sky_target_test {

constexpr uint32_t kWork = 0x8009CF88 + 268 * 7;
constexpr uint32_t kRec = kWork + 204;
constexpr uint32_t kFx = 0x800A3B40 + 72 * 3;
constexpr uint32_t kMain = 0x8011E75C, kHover = 0x8011E7E8, kApproach = 0x8011EA08,
                   kCircle = 0x8011ED24, kDamage = 0x8011EEBC, kMatrix = 0x8011F1B4;

class St06SkyTargetTest : public st06_fixture::St06Test {
 protected:
  St06SkyTargetTest() {
    as_allocated(kWork, true);  // as the 268-byte pool hands it out
    put_words(0x8012B7CC, {kHover, kApproach, kCircle});
    record({"Sound_call2", "func_8001E3F0", "func_800341BC", "func_8002C8CC", "func_8002F9C4",
            "ScaleMatrix", "RotMatrixY", "RotMatrixZ", "func_80030058", "func_80030150"});
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx != 0) as_allocated(fx, false);
      return fx;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x0305u; });
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
    poke16(kRec, 1);
    poke32(kRec + 8, 384);
  }
  uint32_t fx = kFx;
};

TEST_F(St06SkyTargetTest, HitsCountByKindAndExactHitPointsDestroy) {
  struct row {
    uint16_t flags;
    int32_t life;
    uint32_t hit;
    int32_t life_after;
    std::vector<uint32_t> sounds;
    uint8_t stage;
  };
  const std::vector<row> rows = {
      {1, 384, 0x00000010, 384, {}, 0},         // no kind
      {1, 384, 0x08000000, 384, {}, 0},         // no damage
      {1, 384, 0x08000010, 368, {160}, 0},
      {1, 16, 0x10000010, 0, {160}, 1},         // exactly the rest: destroyed
      {0, 0, 0x10000010, 0, {155}, 1},          // already destroyed
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.hit);
    import_calls.clear();
    poke16(kRec, r.flags);
    poke32(kRec + 8, uint32_t(r.life));
    poke32(kRec + 16, r.hit);
    poke8(kWork + 10, r.flags == 0 ? 1 : 0);
    poke32(kWork + 180, 0x00808080);
    fx = 0;
    call(kDamage, kWork, kRec);
    EXPECT_EQ(peek_s32(kRec + 8), r.life_after);
    EXPECT_EQ(args_of("Sound_call2"), r.sounds);
    EXPECT_EQ(peek8(kWork + 10), r.stage);
    EXPECT_EQ(peek32(kWork + 180), r.sounds == std::vector<uint32_t>{160} ? 0x00FFFFFFu
                                                                         : 0x00808080u);
  }
  EXPECT_EQ(peek16(kRec) & 1, 0u);
}

TEST_F(St06SkyTargetTest, SmokePuffsEveryFifthFrameThenFlamesEvenWithAFullPool) {
  poke8(kWork + 10, 1);
  poke8(kWork + 12, 0);
  fx = 0;  // a full pool: nothing spawned, the count goes on
  for (int i = 0; i < 21; ++i) call(kDamage, kWork, kRec);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(calls_of("func_80031618").size(), 5u);  // counts 0, 5, 10, 15, 20
  fx = kFx;
  call(kDamage, kWork, kRec);
  EXPECT_EQ(peek16(kFx + 2), 779u);
  EXPECT_EQ(peek32(kFx + 12), 0x0C280000u);
  EXPECT_EQ(peek8(kFx + 9), 5u);
}

TEST_F(St06SkyTargetTest, SmokePuffLandsBesideTheTrailPoint) {
  poke8(kWork + 10, 1);
  poke16(kWork + 20, 100);
  poke16(kWork + 22, 200);
  poke16(kWork + 24, 300);
  // The rounded displacement back along the heading: its x and z move the
  // point, its y does not.
  answer_import("func_80030150", [this](const port_test::import_call& c) {
    put_svector(c.args[1], -7, 11, 13);
    return 0u;
  });
  call(kDamage, kWork, kRec);
  // rand 0x0305: x - ((r >> 2) & 15) = -1, y + 3, z + 12.
  EXPECT_EQ(peek16(kFx + 2), 0x4180u);
  EXPECT_EQ(peek_s16(kFx + 56), 92);
  EXPECT_EQ(peek_s16(kFx + 58), 203);
  EXPECT_EQ(peek_s16(kFx + 60), 325);
  // The displacement is made in the frame and rounded into its next record.
  const auto step = calls_of("func_80030058");
  const auto round = calls_of("func_80030150");
  ASSERT_EQ(step.size(), 1u);
  ASSERT_EQ(round.size(), 1u);
  EXPECT_EQ(round[0].args[0], step[0].args[0]);
  EXPECT_EQ(round[0].args[1], step[0].args[0] + 16);
}

TEST_F(St06SkyTargetTest, WobbleWrapsAt36AndBobAt64) {
  for (uint32_t i = 0; i < 36; ++i) poke16(0x8012B7E4 + 2 * i, uint16_t(100 + i));
  poke8(kWork + 10, 2);
  poke8(kWork + 13, 35);
  call(kMatrix, kWork);
  EXPECT_EQ(peek_s16(kWork + 88), 135);
  call(kMatrix, kWork);
  EXPECT_EQ(peek_s16(kWork + 88), 100);
  EXPECT_EQ(args_of("ScaleMatrix", 1).front(), 0x80760000u);

  poke8(0x800BBCF9 + 2 * 63, 0xF0);  // -16
  poke8(0x800BBCF9, 0x05);
  poke16(kRec + 4, 63);
  poke8(kWork + 8, 2);
  call(kCircle, kWork, kRec);
  EXPECT_EQ(peek_s16(kWork + 22), -3072 - 16);
  EXPECT_EQ(peek_s16(kRec + 4), 0);
  call(kCircle, kWork, kRec);
  EXPECT_EQ(peek_s16(kWork + 22), -3072 + 5);
  EXPECT_EQ(peek_s16(kWork + 24), 4096 + 2816);  // rcos 4096 x 11 >> 4
}

// The set course: up to the flight height, west along x at 12 a frame to
// x 0, a quarter arc about (0, 2008) until the heading is 2048, then north
// along z into the circle's entry at (-2816, -3072, 4096).
TEST_F(St06SkyTargetTest, TheApproachFliesItsCourseIntoTheCircle) {
  poke8(0x800BBCF9, 0x05);
  poke8(0x800BBCF9 + 2, 0xFD);  // -3
  poke32(kRec + 16, 0);
  poke16(kRec + 4, 0);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 0);
  put_svector(kWork + 20, 17, -1552, -808);
  call(kApproach, kWork, kRec);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  expect_svector(kWork + 20, 17, -3072, -808);
  EXPECT_EQ(peek32(kWork + 28), 17u << 16);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-3072) << 16);
  EXPECT_EQ(peek_s16(kRec + 4), 0) << "no bob in the first frame";

  call(kApproach, kWork, kRec);
  expect_svector(kWork + 20, 5, -3072 + 5, -808);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  call(kApproach, kWork, kRec);
  expect_svector(kWork + 20, 0, -3072 - 3, -808);
  EXPECT_EQ(peek_s16(kRec + 2), 2048);
  EXPECT_EQ(peek8(kWork + 9), 2u);

  poke16(kWork + 86, 2044);
  call(kApproach, kWork, kRec);
  EXPECT_EQ(peek_s16(kRec + 2), 2050);
  EXPECT_EQ(peek16(kWork + 86), 2046u);
  EXPECT_EQ(peek_s16(kWork + 20), 0);  // rsin 0
  EXPECT_EQ(peek_s16(kWork + 24), 2816 + 2008);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  call(kApproach, kWork, kRec);
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  EXPECT_EQ(peek8(kWork + 9), 3u);

  poke16(kWork + 24, 4080);
  poke32(kWork + 88, 0x5A5A5A5A);
  call(kApproach, kWork, kRec);
  EXPECT_EQ(peek_s16(kWork + 24), 4092);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  call(kApproach, kWork, kRec);
  expect_svector(kWork + 20, -2816, -3072, 4096);
  EXPECT_EQ(peek32(kWork + 84), 0x08000000u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek_s16(kRec + 2), 3072);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek32(kWork + 36), 4096u << 16);
  EXPECT_EQ(bytes(kWork + 172, 6), bytes(kWork + 20, 6)) << "the drawn place follows";
}

TEST_F(St06SkyTargetTest, HoverSetsUpAndLeavesWhenTheEventEnds) {
  poke8(0x800C4C48, 1);
  poke8(kWork, 0x91);  // bits 1 and 2 set by the set-up, the others kept
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork) & 0xF7, 0x97u);
  EXPECT_EQ(peek_s16(kWork + 20), 2160);
  EXPECT_EQ(peek_s16(kWork + 22), -1552);
  EXPECT_EQ(peek_s32(kRec + 8), 384);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek32(kWork + 220), 0u);
  poke32(kRec + 16, 0x08000100);  // no damage while hovering
  call(kMain, kWork);
  EXPECT_EQ(peek_s32(kRec + 8), 384);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  poke8(0x800C4C48, 0);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 9), 0u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 3u);
}

// A hover sub-state other than 0 and 1 runs only the tail: the 16.16
// position from the whole units, the matrix, the copy at +172 and the
// shadow; no bob (the record's counter and y kept) and no state change.
TEST_F(St06SkyTargetTest, AnotherHoverSubStateRunsOnlyTheTail) {
  for (uint8_t sub : {2, 200}) {
    SCOPED_TRACE(int(sub));
    fill_pattern(kWork + 28, 12);
    fill_pattern(kWork + 172, 8);
    put_fields(kWork, {{8, 1, 0}, {9, 1, sub}, {20, 2, 1234}, {22, 2, uint16_t(-567)},
                       {24, 2, 890}, {26, 2, 0x7E7E}, {208, 2, 17}});
    import_calls.clear();
    call(kHover, kWork, kRec);
    EXPECT_EQ(words(kWork + 28, 3),
              (std::vector<uint32_t>{1234u << 16, uint32_t(uint16_t(-567)) << 16, 890u << 16}));
    EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
    EXPECT_EQ(peek_s16(kWork + 22), -567);
    EXPECT_EQ(peek16(kWork + 208), 17u);
    EXPECT_EQ(peek8(kWork + 8), 0u);
    EXPECT_EQ(peek8(kWork + 9), sub);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), 1u);
    const port_test::call_words& a = shadows[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{kWork, 300, 512, 0}));
  }
}

}  // namespace st06_sky_target_test
