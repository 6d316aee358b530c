// Screen fades: the type table over synthetic direction and speed tables,
// a start during a fade, the plain fade's levels, hold and end, the fade
// task's routine table, and the rectangle added to each frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/frame_kit.h"

namespace fades_test {

namespace {

// Seeds the fade state, its tables and task slot 2 in memory, calls the routines at their
// addresses, then checks the bytes and library calls that result. A start turns a type number into
// settings and opens the task; the task picks a routine by mode; the plain routine moves the level
// once per sleep; the draw routine adds the rectangle to the frame. They share the fade word:
// while it is nonzero a start is refused, so the start test clears it first. Fill patterns such as
// 0xEE show which bytes a routine leaves alone.
constexpr uint32_t kFadeStartAt = 0x80017C30;
constexpr uint32_t kFadeTaskAt = 0x80017E94;
constexpr uint32_t kFadePlainRunAt = 0x80017ED0;
constexpr uint32_t kFadeDrawAt = 0x80017B24;

// Two 12-byte draw-mode packets, one per display buffer, lie directly before the two 16-byte
// rectangles: 0x80098A10 + 2 * 12 = 0x80098A28.
constexpr uint32_t kDrawModes = 0x80098A10;
constexpr uint32_t kRects = 0x80098A28;
constexpr uint32_t kMode = 0x80098A68;
constexpr uint32_t kRunState = 0x80098A69;
constexpr uint32_t kStep = 0x80098A6A;
constexpr uint32_t kPhase = 0x80098A6B;
constexpr uint32_t kCounter = 0x80098A6C;
constexpr uint32_t kTileOn = 0x80098A70;
// Signed. The plain fade lowers the level when this is above 0 and raises it otherwise, and sets
// it back to 0 at its end.
constexpr uint32_t kWord = 0x80098A72;
constexpr uint32_t kSpeed = 0x80098A74;
constexpr uint32_t kLevel = 0x80098A76;
constexpr uint32_t kDirections = 0x80097A44;
constexpr uint32_t kSpeeds = 0x80097A48;
constexpr uint32_t kRoutines = 0x80082140;
constexpr uint32_t kInterval = 0x1F800001;
constexpr uint32_t kSlot2 = 0x801F8200;
constexpr uint32_t kCurrent = 0x801F8300;
constexpr uint32_t kRoot = 0xFF000000;

class FadesTest : public port_test::FrameTest {
 protected:
  // A start opens a thread and a finished task closes its own, so these imports need answers in
  // most tests here; OpenTh hands back a thread handle.
  FadesTest() {
    answer_import("OpenTh", [](const port_test::import_call&) { return 0xFF000003u; });
    answer_import("CloseTh", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
    // Synthetic tables: directions 3 and -7, speeds 11, 22, 33, 44.
    poke16(kDirections, 3);
    poke16(kDirections + 2, uint32_t(-7));
    for (uint32_t i = 0; i < 4; ++i) poke16(kSpeeds + 2 * i, 11 * (i + 1));
  }
  std::vector<std::string> import_names() {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls) out.push_back(c.name);
    return out;
  }
};

// In the plain rows the low two bits pick the speed, bit 2 picks mode 1 and bit 3 the second
// direction: 13 = 8 + 4 + 1 gives mode 1, -7 and speed 22. Types 4 and 12 break that pattern and
// become effects of kind 0, as do 24 and 200. The rows for 16 and 18 give phase type - 16, those
// for 19 and 23 give kind type - 18.
TEST_F(FadesTest, TheTypeChoosesModeBlendDirectionSpeedAndEffect) {
  struct row {
    // abr is the blend rate passed to GetTPage: 1 adds the rectangle to the picture, 2 subtracts
    // it.
    uint32_t type, mode, abr;
    int32_t word, speed;
    uint32_t kind, phase;
  };
  // Effect rows keep the speed (0x1234) and clear the step and counters.
  const row rows[] = {
      {0, 0, 2, 3, 11, 0xEE, 0xEE},    {3, 0, 2, 3, 44, 0xEE, 0xEE},
      {8, 0, 2, -7, 11, 0xEE, 0xEE},   {11, 0, 2, -7, 44, 0xEE, 0xEE},
      {5, 1, 1, 3, 22, 0xEE, 0xEE},    {7, 1, 1, 3, 44, 0xEE, 0xEE},
      {13, 1, 1, -7, 22, 0xEE, 0xEE},  {15, 1, 1, -7, 44, 0xEE, 0xEE},
      {16, 2, 2, -1, 0x1234, 0, 0},    {18, 2, 2, -1, 0x1234, 0, 2},
      {19, 2, 2, -1, 0x1234, 1, 0},    {23, 2, 2, -1, 0x1234, 5, 0},
      {4, 2, 2, -1, 0x1234, 0, 0},     {12, 2, 2, -1, 0x1234, 0, 0},
      {24, 2, 2, -1, 0x1234, 0, 0},    {200, 2, 2, -1, 0x1234, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    import_calls.clear();
    // These 16 bytes run from the mode through the level, so the word and speed must be seeded
    // after the fill; a word left at 0xEEEE would make the start return at once.
    fill(kMode, 16, 0xEE);
    poke16(kWord, 0);
    poke16(kSpeed, 0x1234);
    fill(kDrawModes, 0x30, 0xCC);
    fill(kSlot2, 128, 0);
    // The slot keeps the task's stack address at +0x10, and OpenTh must receive it as its second
    // argument.
    poke32(kSlot2 + 0x10, 0x801FF400);
    call(kFadeStartAt, r.type);
    EXPECT_EQ(peek8(kMode), r.mode);
    EXPECT_EQ(peek_s16(kWord), r.word);
    EXPECT_EQ(peek_s16(kSpeed), r.speed);
    EXPECT_EQ(peek8(kRunState), r.kind);
    if (r.mode == 2) {
      EXPECT_EQ(peek8(kStep), 0u);
      EXPECT_EQ(peek8(kPhase), r.phase);
      EXPECT_EQ(words(kCounter, 1), std::vector<uint32_t>{0u});
    } else {
      EXPECT_EQ(bytes(kStep, 6), std::vector<uint8_t>(6, 0xEE)) << "a plain start leaves the effect bytes";
    }
    EXPECT_EQ(peek16(kTileOn), 0xEEEEu) << "the tile is left for the fade to set";
    EXPECT_EQ(peek16(kLevel), 0xEEEEu);
    std::vector<port_test::import_call> pages = calls_of("GetTPage");
    ASSERT_EQ(pages.size(), 2u);
    for (const port_test::import_call& c : pages) {
      EXPECT_EQ(c.args[0], 2u);
      EXPECT_EQ(c.args[1], r.abr);
      EXPECT_EQ(c.args[2], 0u);
      EXPECT_EQ(c.args[3], 0u);
    }
    std::vector<port_test::import_call> modes = calls_of("SetDrawMode");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].args[0], kDrawModes);
    EXPECT_EQ(modes[1].args[0], kDrawModes + 12);
    for (uint32_t b = 0; b < 2; ++b) {
      uint32_t rect = kRects + 16 * b;
      // Three words follow the tag: colour with command, position and size. Command 0x62 is a
      // semi-transparent rectangle of variable size.
      EXPECT_EQ(peek8(rect + 3), 3u);
      EXPECT_EQ(peek8(rect + 7), 0x62u);
      EXPECT_EQ(peek32(rect + 8), 0u);
      EXPECT_EQ(peek16(rect + 12), 320u);
      EXPECT_EQ(peek16(rect + 14), 240u);
      EXPECT_EQ(peek8(rect + 4), 0xCCu) << "the colour is the fade's to set";
    }
    ASSERT_EQ(calls_of("OpenTh").size(), 1u);
    EXPECT_EQ(calls_of("OpenTh")[0].args[0], kFadeTaskAt);
    EXPECT_EQ(calls_of("OpenTh")[0].args[1], 0x801FF400u);
    EXPECT_EQ(peek16(kSlot2), 2u);
  }
}

// Words of either sign count as running, and the two starts cover a plain type (9) and an effect
// type (20). The 0x70 bytes span the packets and the fade state, so a write made before the word
// is tested would show.
TEST_F(FadesTest, AStartDuringAFadeChangesNothing) {
  const int32_t running[] = {1, -1, 2, -300};
  for (int32_t w : running) {
    fill(kDrawModes, 0x70, 0xA5);
    poke16(kWord, uint32_t(w));
    std::vector<uint8_t> before = bytes(kDrawModes, 0x70);
    call(kFadeStartAt, 9);
    call(kFadeStartAt, 20);
    EXPECT_EQ(bytes(kDrawModes, 0x70), before);
    EXPECT_TRUE(import_calls.empty());
  }
}

// Runs the plain fade as its task, recording the level at every sleep.
struct plain_case {
  const char* name;
  int32_t direction;
  uint32_t interval;
  std::vector<int32_t> levels;  // at each sleep
  // Only the case with direction 1 ends with the tile off; the others keep the rectangle on at its
  // last level.
  uint32_t tile_after;
  int32_t level_after;
};

// Rising by 100 gives 100, 200, then 300 cut to 255, followed by as many hold sleeps as the
// interval: 3 + 2 = 5. Falling begins from 255: 155, 55, then -45 cut to 0, and 4 more sleeps make
// 7. The level is not seeded: the second case finds 255 left by the first and still opens at 100.
TEST_F(FadesTest, APlainFadeStepsTheLevelHoldsAndEnds) {
  const plain_case cases[] = {
      {"rising", 0, 2, {100, 200, 255, 255, 255}, 1, 255},
      {"rising, negative", -1, 2, {100, 200, 255, 255, 255}, 1, 255},
      {"falling, direction 1", 1, 4, {155, 55, 0, 0, 0, 0, 0}, 0, 0},
      {"falling, direction 2", 2, 2, {155, 55, 0, 0, 0}, 1, 0},
  };
  for (const plain_case& c : cases) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    poke32(kCurrent, kSlot2);
    poke16(kSlot2, 127);
    poke32(kSlot2 + 8, 0xFF000003);
    poke8(kInterval, c.interval);
    poke8(kMode, 0);
    poke8(kCounter, 9);
    poke16(kTileOn, 0);
    poke16(kWord, uint32_t(c.direction));
    poke16(kSpeed, 100);
    std::vector<int32_t> levels;
    answer_import("ChangeTh", [&](const port_test::import_call& ch) {
      EXPECT_EQ(ch.args[0], kRoot);
      // The task also calls ChangeTh once after it has ended, with its slot already 0; this
      // condition keeps that last switch out of the levels. Setting 127 again plays the part of
      // the wake-up.
      if (peek16(kSlot2) == 1) {
        EXPECT_EQ(peek16(kSlot2 + 2), 1u) << "one frame";
        EXPECT_EQ(peek16(kTileOn), 1u);
        EXPECT_EQ(peek_s16(kWord), c.direction) << "the fade word stays until the end";
        levels.push_back(peek_s16(kLevel));
        poke16(kSlot2, 127);
      }
      return 1u;
    });
    call(kFadePlainRunAt);
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(peek8(kCounter), 0u);
    EXPECT_EQ(peek16(kWord), 0u);
    EXPECT_EQ(peek16(kTileOn), c.tile_after);
    EXPECT_EQ(peek_s16(kLevel), c.level_after);
    EXPECT_EQ(peek16(kSlot2), 0u) << "the task ended";
    std::vector<std::string> names = import_names();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"func_8007FF70", "CloseTh", "func_8007FF80", "ChangeTh"}));
    EXPECT_EQ(calls_of("CloseTh")[0].args[0], 0xFF000003u);
  }
}

// The rise ends only when the sum passes 255, so landing on it exactly costs a step: 340 is cut to
// 255, then two hold sleeps follow, six in all.
TEST_F(FadesTest, ARisingFadeLandingOn255TakesOneMoreStep) {
  poke32(kCurrent, kSlot2);
  poke8(kInterval, 2);
  poke16(kWord, 0);
  poke16(kSpeed, 85);  // 85, 170, 255 (not yet 256), then 255 clamped
  std::vector<int32_t> levels;
  answer_import("ChangeTh", [&](const port_test::import_call&) {
    if (peek16(kSlot2) == 1) levels.push_back(peek_s16(kLevel));
    return 1u;
  });
  call(kFadePlainRunAt);
  EXPECT_EQ(levels, (std::vector<int32_t>{85, 170, 255, 255, 255, 255}));
}

TEST_F(FadesTest, TheTaskRunsTheRoutineOfTheFadeMode) {
  put_words(kRoutines, {0x80123400, 0x80123500, 0x80123600});
  for (uint32_t mode = 0; mode < 3; ++mode) {
    address_calls.clear();
    poke8(kMode, mode);
    call(kFadeTaskAt);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x80123400u + 0x100 * mode);
  }
}

TEST_F(FadesTest, TheRectangleGoesIntoEntryOneOfEachBufferWithItsDrawModeFirst) {
  for (uint32_t b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    // An empty entry one links straight to entry zero through its low 24 bits; the 0xAB marker
    // shows that linking leaves the top byte alone.
    poke32(ot_entry(1), 0xAB000000u | (ot_entry(0) & 0x00FFFFFF));
    fill(kRects, 32, 0);
    poke8(kRects + 3, 3);
    poke8(kRects + 16 + 3, 3);
    poke8(kDrawModes + 3, 2);
    poke8(kDrawModes + 12 + 3, 2);
    poke8(kBufferNumber, b);
    poke16(kTileOn, 1);
    // The level is wider than a colour byte: of 0x1C7 only the low byte 0xC7 reaches red, green
    // and blue.
    poke16(kLevel, 0x1C7);
    call(kFadeDrawAt);
    // The GPU handles packets in link order, so the draw mode must come first for its blending to
    // apply to the rectangle.
    EXPECT_EQ(ot_packets(1), (std::vector<uint32_t>{kDrawModes + 12 * b, kRects + 16 * b}));
    EXPECT_EQ(peek32(ot_entry(1)) >> 24, 0xABu) << "the entry keeps its top byte";
    EXPECT_EQ(packet_len(kRects + 16 * b), 3u);
    EXPECT_EQ(packet_len(kDrawModes + 12 * b), 2u);
    EXPECT_EQ(bytes(kRects + 16 * b + 4, 3), (std::vector<uint8_t>{0xC7, 0xC7, 0xC7}));
    EXPECT_EQ(peek32(kRects + 16 * (1 - b) + 4), 0u) << "the other buffer's rectangle is left";
  }
  // Entry one is emptied again, since the packets linked by the last pass would otherwise still be
  // found there.
  poke32(ot_entry(1), ot_entry(0) & 0x00FFFFFF);
  poke16(kTileOn, 0);
  call(kFadeDrawAt);
  EXPECT_TRUE(ot_packets(1).empty());
}

}  // namespace

}  // namespace fades_test
