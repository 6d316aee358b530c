// Stage 10's straight shot as its first shooter launches it (subtype
// 0x42): 100 units a frame from a point 175 ahead, the collision record of
// the stage in +120, effects of subtype 16 at launch and 17 at impact with
// direction 0xFFFF, and the segment's flags and attack word.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_straight_shot_test {

constexpr uint32_t kInit = 0x8010AF9C;
constexpr uint32_t kRegister = 0x8010B51C;
constexpr uint32_t kFxSpawn = 0x8010B660;
constexpr uint32_t kShot = 0x800BFB20;
constexpr uint32_t kEffect = 0x800A3B40;

class St10StraightShotTest : public port_test::StageLibraryTest {
 protected:
  St10StraightShotTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      poke32(c.args[2], 4096);
      poke32(c.args[2] + 4, uint32_t(-2048));
      poke32(c.args[2] + 8, uint32_t(-4095));
      return 0u;
    });
    answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
    for (const char* quiet : {"rand", "func_80039B80", "RotMatrixYXZ", "func_8002F9C4",
                              "func_80037634", "func_800375D4", "func_80037694", "func_800354E0",
                              "ScaleMatrix", "Sound_call2", "func_8003430C", "func_800318D8",
                              "func_80031930"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kShot, 268, 0);
    poke8(kShot + 0, 0x01);
    poke8(kShot + 1, 0x61);
    poke8(kShot + 3, 0x42);
    poke32(kShot + 28, 1000u << 16);
    poke32(kShot + 32, uint32_t(-50) << 16);
    poke32(kShot + 36, 2000u << 16);
    fill(kEffect, 72, 0);
  }
};

TEST_F(St10StraightShotTest, LaunchedAheadAtOneHundredWithTheStagesRecord) {
  call(kInit, kShot);
  EXPECT_EQ(peek_s16(kShot + 68), 25600);  // 100 units a frame, in 1/256
  EXPECT_EQ(peek_s16(kShot + 70), -12800);
  EXPECT_EQ(peek_s16(kShot + 20), 1175);
  EXPECT_EQ(peek_s16(kShot + 22), -138);
  EXPECT_EQ(peek_s16(kShot + 24), 1825);
  EXPECT_EQ(peek32(kShot + 120), 0x801148D4u);
  EXPECT_EQ(peek8(kShot + 2), 46u);
  EXPECT_EQ(peek8(kEffect + 2), 0x85u);
  EXPECT_EQ(peek8(kEffect + 3), 16u);
}

TEST_F(St10StraightShotTest, ImpactEffectAndSegmentOfTheStageObjectsShot) {
  poke16(kShot + 100, 0xA00);
  call(kFxSpawn, kShot, 1);
  EXPECT_EQ(peek8(kEffect + 3), 17u);
  EXPECT_EQ(peek32(kEffect + 64), 0xFFFFu);
  import_calls.clear();
  call(kRegister, kShot);
  const auto seg = calls_of("func_8003430C");
  ASSERT_EQ(seg.size(), 1u);
  EXPECT_EQ(seg[0].args[5], 0xA000u);
  EXPECT_EQ(seg[0].args[8], 0x8000005u);
}

}  // namespace st10_straight_shot_test
