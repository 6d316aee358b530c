// Stage 05's lander: the descent (the halfword y 1152 against the 16.16
// y's 1216), the landing cue, the hinge's opening with its signal byte and
// its closing from step 14, and the rise.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_lander_test {

constexpr uint32_t kMain = 0x801103D8;
constexpr uint32_t kStates = 0x80131344;
constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kWork = 0x800C3580;  // a 1444-byte work (slot 0 of its pool)
constexpr uint32_t kMotion = kWork + 840;
constexpr int32_t kGround = 2000;

class St05LanderTest : public st05_stage::St05Test {
 protected:
  St05LanderTest() : St05Test() {
    load(&q5_st05::kModule);
    fill(kWork, 1444, 0);
    fill(kEvent, 32, 0);
    put_words(kStates, {0x8011049C, 0x80110550, 0x8011061C, 0x8011070C, 0x801107D8});
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_80032538",
                              "func_8003346C", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(kGround); });
  }
  void cue(uint32_t cut, uint32_t time) {
    poke8(kEvent + 9, cut);
    poke32(kEvent + 16, time);
  }
};

// Raised 1216 above ground and spawn height, the lander sinks until its
// speed is down to 0x8000: the 16.16 y falls 1216, the halfword y 1152.
// It lands only on cut 4 with the timer at 121.
TEST_F(St05LanderTest, TheDescentFallsByTheWholePartsOnly) {
  poke16(kWork + 22, uint32_t(-30));
  poke8(kWork, 0x41);             // alive and another bit of the spawner
  fill(kWork + 344, 8, 0xA5);     // scale and colour left by an earlier use
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork), 0x43u);  // drawn, the other bits kept
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek_s16(kWork + 22), kGround - 30 - 1216);
  EXPECT_EQ(peek32(kMotion + 4), 0x88000u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  cue(4, 121);
  int frames = 0;
  while (peek32(kMotion + 4) != 0x8000u && frames < 400) {
    call(kMain, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 16 * 16);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s32(kWork + 32), (kGround - 30) * 65536);
  EXPECT_EQ(peek_s16(kWork + 22), kGround - 30 - 1216 + 1152);
  cue(4, 120);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  cue(4, 121);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek32(kMotion + 8), 0xE0000u);
}

// The hinge opens (step 14, growing by 20 every fourth frame) to exactly
// 1536 and raises the signal byte; a signal already raised keeps it shut.
// The close starts from step 14 and the rise speeds up every fifth frame.
TEST_F(St05LanderTest, TheHingeOpensSignalsAndClosesFromStepFourteen) {
  for (uint32_t early : {0u, 2u}) {
    SCOPED_TRACE(early);
    fill(kMotion, 16, 0);
    poke8(kWork + 8, 2);
    poke32(kMotion + 8, 0xE0000);
    poke8(kEvent + 7, early);
    cue(5, 0);
    for (int i = 0; i < 40; ++i) call(kMain, kWork);
    EXPECT_EQ(peek16(kMotion + 8), early ? 0u : 1536u);
    EXPECT_EQ(peek8(kEvent + 7), early ? 2u : 1u);
    cue(6, 11);
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 8), 3u);
  }
  // The open ended with 0xE0600: the close steps down from 14.
  poke32(kMotion + 8, 0xE0600);
  poke16(kMotion + 12, 0);
  cue(6, 12);
  call(kMain, kWork);
  EXPECT_EQ(peek16(kMotion + 8), 1536u - 14);
  for (int i = 0; i < 40; ++i) call(kMain, kWork);
  EXPECT_EQ(peek16(kMotion + 8), 0u);
  cue(6, 51);
  poke16(kWork + 22, 100);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek32(kMotion + 4), 0x10000u);
  for (int i = 0; i < 6; ++i) call(kMain, kWork);
  EXPECT_EQ(peek_s16(kWork + 22), 100 - 6);
  EXPECT_EQ(peek32(kMotion + 4), 0x18000u);
}

}  // namespace st05_lander_test
