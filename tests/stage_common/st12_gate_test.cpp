// The main gate's small objects on q5_st12: the gate mover's set-up and
// moves, the glow emitter's throws and the sprites' fade, and the module's
// data segment.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st12_gate_test {

constexpr uint32_t kGlowMain = 0x80101034, kEmitterStep = 0x801010A0, kFadeStep = 0x801011C4;
constexpr uint32_t kMoverMove = 0x801018E8, kMoverMain = 0x801019EC;
constexpr uint32_t kWork = 0x80150000;
constexpr uint32_t kSprite = 0x80150100;

class St12GateTest : public stage_test::StageLibraryTest {
 protected:
  St12GateTest() : StageLibraryTest({&q5_st12::kModule}) {
    load(&q5_st12::kModule);
    answer_import("func_80031618", [this](const port_test::import_call&) { return next_work; });
    for (const char* quiet : {"func_80031988", "func_8002F9C4", "RotMatrixYXZ", "MulMatrix"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
    fill(kWork, 72, 0);
    fill(kSprite, 72, 0);
  }
  uint32_t next_work = kSprite;
};

TEST_F(St12GateTest, TheDataSegmentHoldsTheScaleWordsAndTheShutterTextures) {
  EXPECT_EQ(words(0x808E0000, 4), (std::vector<uint32_t>{0x200, 0x200, 0x200, 0}));
  EXPECT_EQ(words(0x808E0010, 4), (std::vector<uint32_t>{0xB7D0B7E7, 0xE7D0E7E7, 0xA7A0A7B7, 0x87D087E7}));
  EXPECT_EQ(words(0x808E0080, 4), (std::vector<uint32_t>{0xCFFFCFE8, 0xFFFFFFE8, 0xBFCFBFB8, 0x9FFF9FE8}));
}

struct move_case {
  const char* what;
  uint8_t step;
  uint32_t field;  // offset of the i16 moved
  int16_t from;
  int frames;      // calls until the step is 2
  int16_t end;
};

// Each move changes its field by 2 until it passes its limit; its end
// depends on the start.
TEST_F(St12GateTest, TheMoverMovesByTwoUntilItPassesItsLimit) {
  const move_case cases[] = {
      {"tilt from 0", 1, 12, 0, 450, -900},   {"tilt from 1", 1, 12, 1, 451, -901},
      {"tilt past", 1, 12, -950, 1, -952},    {"rise", 10, 58, 0, 440, 880},
      {"sink", 20, 58, 880, 366, 148},        {"left", 21, 56, 0, 75, -150},
      {"right", 22, 56, 0, 75, 150},
  };
  for (const move_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kWork, 72, 0);
    poke8(kWork + 10, c.step);
    poke16(kWork + c.field, uint16_t(c.from));
    int n = 0;
    while (peek8(kWork + 10) != 2 && n < 1000) {
      call(kMoverMove, kWork);
      ++n;
    }
    EXPECT_EQ(n, c.frames);
    EXPECT_EQ(int16_t(peek16(kWork + c.field)), c.end);
    call(kMoverMove, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + c.field)), c.end) << "step 2 stays";
  }
  // Step 0 resets the tilt; unknown steps touch nothing.
  poke16(kWork + 12, 77);
  poke8(kWork + 10, 0);
  call(kMoverMove, kWork);
  EXPECT_EQ(peek16(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  for (uint8_t s : {3, 11, 23}) {
    put_words(kWork + 56, {0x00050006});
    poke16(kWork + 12, 9);
    poke8(kWork + 10, s);
    call(kMoverMove, kWork);
    EXPECT_EQ(peek32(kWork + 56), 0x00050006u);
    EXPECT_EQ(peek16(kWork + 12), 9u);
  }
}

// The set-up frame binds the model and sets the colour only; the running
// state runs the sub-state routine.
TEST_F(St12GateTest, TheMoverSetsUpThenRunsItsSubState) {
  poke8(kWork + 3, 2);
  fill(kWork + 24, 32, 0xEE);
  call(kMoverMain, kWork);
  EXPECT_EQ(peek32(kWork + 64), 0x808080u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 24), 0xEEEEEEEEu) << "no matrix yet";
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_TRUE(address_calls.empty());
  put_words(0x80108B94, {0, 0x801E0100});
  poke8(kWork + 9, 1);
  call(kMoverMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
}

// The emitter throws at counter 0 and 16 and releases itself at 16; a
// full pool throws nothing and writes nothing.
TEST_F(St12GateTest, TheEmitterThrowsTwoSpritesAndReleasesItself) {
  put_words(kWork + 28, {0x00640032});
  poke16(kWork + 32, 0xFFF0);
  poke8(kWork + 12, 9);
  poke8(kWork + 14, 7);
  call(kEmitterStep, kWork);
  EXPECT_EQ(peek8(kSprite), 3u);
  EXPECT_EQ(peek8(kSprite + 2), 9u);
  EXPECT_EQ(peek8(kSprite + 12), 9u);
  EXPECT_EQ(peek8(kSprite + 13), 1u);
  EXPECT_EQ(peek8(kSprite + 11), 78u);
  EXPECT_EQ(peek32(kSprite + 20), 0x3D48000Eu);
  EXPECT_EQ(peek32(kSprite + 24), 0x2E000000u);
  EXPECT_EQ(peek32(kSprite + 28), 0x00640032u);
  EXPECT_EQ(peek16(kSprite + 32), 0xFFF0u);
  EXPECT_EQ(peek32(kSprite + 34), 0x001060A0u);
  for (int i = 1; i < 16; ++i) call(kEmitterStep, kWork);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_TRUE(calls_of("func_80031988").empty());
  poke8(kWork + 3, 1);
  poke8(kWork + 14, 2);
  call(kEmitterStep, kWork);
  EXPECT_EQ(calls_of("func_80031618").size(), 2u);
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  EXPECT_EQ(peek8(kWork + 11), 17u);
  EXPECT_EQ(peek8(kSprite + 11), 240u);
  EXPECT_EQ(peek32(kSprite + 20), 0x3D48002Eu);
}

TEST_F(St12GateTest, AFullPoolThrowsNoSprite) {
  next_work = 0;
  poke8(kWork + 11, 16);
  fill(0, 48, 0x5A);  // where a sprite at 0 would be set up
  call(kEmitterStep, kWork);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_EQ(bytes(0, 48), std::vector<uint8_t>(48, 0x5A));
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  EXPECT_EQ(peek8(kWork + 11), 17u);
}

// Short sprites brighten from 63 up, dim from 32 down; long ones brighten
// from 225 up; the state moves on at the end of life.
TEST_F(St12GateTest, TheSpritesFadeByTheirLife) {
  put_words(0x80108B48, {0, 0, 0x10});
  const struct {
    uint8_t kind, life;
    int32_t change;
  } cases[] = {{0, 78, 0x80}, {0, 63, 0x80}, {0, 62, 0}, {0, 33, 0}, {0, 32, -0x40},
               {1, 225, 0x80}, {1, 224, 0}, {2, 78, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.life));
    poke8(kSprite + 3, c.kind);
    poke8(kSprite + 8, 0);
    poke8(kSprite + 11, c.life);
    poke8(kSprite + 14, 2);
    poke32(kSprite + 24, 0x2E000400);
    call(kFadeStep, kSprite);
    EXPECT_EQ(peek32(kSprite + 24), uint32_t(0x2E000400 + c.change));
    EXPECT_EQ(peek8(kSprite + 11), c.life - 1u);
  }
  poke8(kSprite + 11, 1);
  call(kFadeStep, kSprite);
  EXPECT_EQ(peek8(kSprite + 8), 1u);
  // The class routine: a sprite by its state, an emitter by its subtype.
  put_words(0x80108B38, {0, 0x801E0200});
  put_words(0x80108B40, {0, 0x801E0300});
  address_calls.clear();
  poke8(kSprite + 13, 1);
  call(kGlowMain, kSprite);
  poke8(kWork + 3, 1);
  call(kGlowMain, kWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E0200, 0x801E0300}));
}

// The shutter waits for flag 1969 with the player in its cell, then
// shrinks; the shrink raises the v bytes by the stage's steps.
TEST_F(St12GateTest, TheShutterShrinksOnceFlag1969IsSetInItsCell) {
  answer_import("func_80048C60", [](const port_test::import_call&) { return 0x80170000u; });
  for (const char* quiet : {"RotMatrixY", "ScaleMatrix"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  set_flag(1969, false);
  poke8(kWork + 8, 1);
  call(0x801015AC, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  set_flag(1969, true);
  call(0x801015AC, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 11), 24u);
  const uint32_t polys = 0x80150200;
  fill(polys, 48, 0x10);
  poke32(kWork + 68, polys);
  fill(0x80108B84, 16, 1);
  call(0x80101618, kWork);
  EXPECT_EQ(peek8(kWork + 11), 23u);
  EXPECT_NE(bytes(polys, 48), std::vector<uint8_t>(48, 0x10)) << "v bytes raised";
}

}  // namespace st12_gate_test
