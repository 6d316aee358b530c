// Stage 10's straight shot as its first shooter launches it (subtype
// 0x42): 100 units a frame from a point 175 ahead, the collision record of
// the stage in +120, effects of subtype 16 at launch and 17 at impact with
// direction 0xFFFF, and the segment's flags and attack word.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_straight_shot_test {

using port_test::any_word;

constexpr uint32_t kInit = 0x8010AF9C;
constexpr uint32_t kRegister = 0x8010B51C;
constexpr uint32_t kFxSpawn = 0x8010B660;
constexpr uint32_t kShot = 0x800BFB20;
constexpr uint32_t kEffect = 0x800A3B40;

class St10StraightShotTest : public port_test::StageLibraryTest {
 protected:
  St10StraightShotTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
    // The geometry kit turns and scales the matrix and applies it.
    for (const char* quiet : {"rand", "func_80039B80", "func_8002F9C4", "func_80037634",
                              "func_800375D4", "func_80037694", "func_800354E0", "Sound_call2",
                              "func_8003430C", "func_800318D8", "func_80031930"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The shot as the stage object's spawn leaves it over what the slot
    // held: the allocator's header, alive, its owner's slot id and kind, at
    // (1000, -50, 2000).
    fill_pattern(kShot, 268);
    as_allocated(kShot, true);
    poke8(kShot + 0, 0x01);
    poke8(kShot + 1, 0x61);
    poke8(kShot + 3, 0x42);
    poke32(kShot + 28, 1000u << 16);
    poke32(kShot + 32, uint32_t(-50) << 16);
    poke32(kShot + 36, 2000u << 16);
    fill_pattern(kEffect, 72);
  }
  // The flash (class 0x85) the shot hands its 72-byte work: in use, its
  // subtype, the shot's place and speed, the direction word.
  static std::vector<field_value> flash(uint32_t subtype, int x, int y, int z, int vx, int vy, int vz,
                                        uint32_t dir) {
    return {{0, 1, 1}, {2, 1, 0x85}, {3, 1, subtype},
            {28, 2, uint16_t(x)}, {30, 2, uint16_t(y)}, {32, 2, uint16_t(z)},
            {48, 2, uint16_t(vx)}, {50, 2, uint16_t(vy)}, {52, 2, uint16_t(vz)}, {64, 4, dir}};
  }
};

TEST_F(St10StraightShotTest, LaunchedAheadAtOneHundredWithTheStagesRecord) {
  poke16(kShot + 100, 1024 + 8);  // heading a quarter turn (the spread's -8 with rand 0)
  poke16(kShot + 102, 8);         // pitch 0
  // Two random numbers for the spread, the matrix turned by (0, 1024, 0)
  // and scaled by 1, the direction (0, 0, -4096) through it; the model, the
  // life, the muzzle effect, the first segment (the library reads the
  // weapon's stat also for this fixed form), the firing sound.
  expect_calls({{"rand"},
                {"rand"},
                {"RotMatrixYXZ", {any_word, kShot + 140}},
                {"ScaleMatrix", {kShot + 140, any_word}},
                {"ApplyMatrix", {kShot + 140, any_word, any_word}},
                {"func_8002F9C4", {kShot, 0}},
                {"func_80037634", {0x800B51B0, 2}},
                {"func_80031618"},
                {"func_800375D4", {0x800B51B0, 2}},
                {"func_8003430C", {any_word, 32, kShot + 20, 32}},
                {"Sound_call2", {288, kShot + 20}}});
  // Speed (-4096 x 25) >> 2 on x; moved 448 x the speed ahead of the start
  // (1000 - 175); the place, its copies and the previous place; the matrix.
  const uint32_t x16 = 825u << 16, y16 = uint32_t(-50) << 16, z16 = 2000u << 16;
  // The previous place copies +20..+43 whole: the halfword +26 and the
  // word +40 as the slot held them.
  expect_effect(kShot, {{0, 1, 7}, {2, 1, 46}, {6, 1, 0x23}, {8, 1, 1}, {20, 2, 825},
                        {22, 2, uint32_t(-50) & 0xFFFF}, {24, 2, 2000}, {28, 4, x16},
                        {32, 4, y16}, {36, 4, z16}, {44, 2, 825}, {46, 2, uint32_t(-50) & 0xFFFF},
                        {48, 2, 2000}, {50, 2, pattern_word_at(26) & 0xFFFF}, {52, 4, x16},
                        {56, 4, y16}, {60, 4, z16}, {64, 4, pattern_word_at(40)},
                        {68, 2, uint32_t(-25600) & 0xFFFF}, {70, 2, 0}, {72, 2, 0}, {76, 4, 0},
                        {80, 2, 0}, {120, 4, 0x801148D4}, {124, 2, 0}, {140, 2, 0}, {142, 2, 0},
                        {144, 2, 4096}, {146, 2, 0}, {148, 2, 4096}, {150, 2, 0},
                        {152, 2, 0xF000}, {154, 2, 0}, {156, 2, 0}, {172, 2, 825},
                        {174, 2, uint32_t(-50) & 0xFFFF}, {176, 2, 2000}, {180, 4, 0x02808080},
                        {196, 4, 0}, {200, 4, 0}});
  // The muzzle flash of a stage shot (subtype 16, no direction) at the start.
  expect_effect(kEffect, flash(16, 825, -50, 2000, -25600, 0, 0, 0xFFFF));
  call(kInit, kShot);
  EXPECT_EQ(peek_s16(kShot + 68), -25600);  // 100 units a frame, in 1/256
  EXPECT_EQ(peek_s16(kShot + 70), 0);
  EXPECT_EQ(peek_s16(kShot + 20), 825);
  EXPECT_EQ(peek_s16(kShot + 22), -50);
  EXPECT_EQ(peek_s16(kShot + 24), 2000);
  EXPECT_EQ(peek32(kShot + 120), 0x801148D4u);
  EXPECT_EQ(peek8(kShot + 2), 46u);
  EXPECT_EQ(peek8(kEffect + 2), 0x85u);
  EXPECT_EQ(peek8(kEffect + 3), 16u);
}

TEST_F(St10StraightShotTest, ImpactEffectAndSegmentOfTheStageObjectsShot) {
  poke16(kShot + 100, 0xA00);
  put_svector(kShot + 20, 11, -22, 33);
  put_svector(kShot + 68, 40, -50, 60);
  expect_calls({{"func_80031618"}});
  expect_effect(kShot, {});
  expect_effect(kEffect, flash(17, 11, -22, 33, 40, -50, 60, 0xFFFF));  // the impact flash
  call(kFxSpawn, kShot, 1);
  EXPECT_EQ(peek8(kEffect + 3), 17u);
  EXPECT_EQ(peek32(kEffect + 64), 0xFFFFu);
  import_calls.clear();
  // The library reads the weapon's stat also for this fixed form.
  expect_calls({{"func_800375D4", {0x800B51B0, 2}},
                {"func_8003430C", {any_word, 32, kShot + 20, 32, 512, 0xA000, 0x61, kShot + 196,
                                   0x8000005, 0, 128}}});
  expect_effect(kShot, {});
  call(kRegister, kShot);
  const auto seg = calls_of("func_8003430C");
  ASSERT_EQ(seg.size(), 1u);
  EXPECT_EQ(seg[0].args[5], 0xA000u);
  EXPECT_EQ(seg[0].args[8], 0x8000005u);
}

}  // namespace st10_straight_shot_test
