// The common explosion (class 0x80): its start (curve rates, model type,
// start sound, the large blast's camera swing and children) and its size
// step (each curve's rule, the colour level, the scale and spin).
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace fx_blast_test {

namespace {

// Checks the class 0x80 blast in emulated console memory, mostly by calling its start and its size
// step directly on works the tests prepare. The fixture supplies the tables the start reads: rates
// by curve and size column, model classes by side and the model resources. The start leaves rate
// and acceleration at +68 and +70, from which the size step then moves the size at +62, the colour
// and the matrix. The last test joins both through the class routine, from start to release.
constexpr uint32_t kInitAt = 0x80043F70;
constexpr uint32_t kSizeStepAt = 0x8004441C;
constexpr uint32_t kStartRates = 0x8008A138;
constexpr uint32_t kModelClassBySide = 0x80097DE0;
constexpr uint32_t kShrinkRows = 0x8008A1A8;
constexpr uint32_t kFadeRows1 = 0x8008A1C8;
constexpr uint32_t kFadeRows2 = 0x8008A1E8;
constexpr uint32_t kCameraSwing = 0x800A395F;

// Classes lie 0x1000 apart and types 0x100, so the pointer at +20 names both: class 0x91, type 0
// is 0x80151000.
constexpr uint32_t model_data(uint32_t cls, uint32_t type) {
  return 0x80150000 + 0x1000 * (cls - 0x90) + 0x100 * type;
}
// The colour word of level c.
constexpr uint32_t level(uint32_t c) { return c * 0x10101 + 0x02000000; }

class FxBlastTest : public port_test::FxTest {
 protected:
  FxBlastTest() {
    // Outside this room's grid the ground query answers -1.
    room(64, 64, 3, 3);
    const uint8_t classes[3] = {0x90, 0x91, 0x92};
    for (uint32_t i = 0; i < 3; ++i) poke8(kModelClassBySide + i, classes[i]);
    // Side 1 has a model of type 0 only, and the class of side 2 has none, so a test using them
    // needs its resource added here.
    resources({{0x80, 0x90, 0, model_data(0x90, 0)}, {0x80, 0x90, 1, model_data(0x90, 1)},
               {0x80, 0x90, 2, model_data(0x90, 2)}, {0x80, 0x90, 3, model_data(0x90, 3)},
               {0x80, 0x90, 4, model_data(0x90, 4)}, {0x80, 0x90, 5, model_data(0x90, 5)},
               {0x80, 0x90, 6, model_data(0x90, 6)}, {0x80, 0x90, 7, model_data(0x90, 7)},
               {0x80, 0x91, 0, model_data(0x91, 0)}});
    // Rate 100 + 10 r + k, acceleration -(r + 1) - 16 k.
    for (uint32_t r = 0; r < 8; ++r)
      for (uint32_t k = 0; k < 4; ++k) {
        // Every row and column gets its own pair, so a lookup in another place shows up. Curve 4
        // with column 2 reads rate 142 and acceleration -37.
        poke16(kStartRates + 16 * r + 4 * k, 100 + 10 * r + k);
        poke16(kStartRates + 16 * r + 4 * k + 2, uint32_t(-int32_t(r + 1) - int32_t(16 * k)));
      }
  }
  // A blast as a spawner leaves it: class 0x80, the subtype, flags 5, the
  // position and the size column.
  uint32_t blast(uint32_t subtype, uint32_t side, int32_t k, int32_t y) {
    uint32_t w = model_blast(0x80, subtype, y);
    // Column k at +13 and the side at +14 are inputs of the start; k also selects the columns of
    // the shrink and fade tables in the size step.
    poke8(w + 13, uint32_t(k));
    poke8(w + 14, side);
    return w;
  }
};

struct init_case {
  const char* what;
  uint32_t subtype, side;
  int32_t k, y;
  uint32_t subtype_after, sound_flag, flags, model;
  uint32_t row;  // rates of curve `row`
  std::vector<uint32_t> sounds;
};

TEST_F(FxBlastTest, StartPicksRatesModelAndSound) {
  // The model type is settled in steps: bit 7 of the subtype forces type 0, even for curve 4 with
  // 0x84; otherwise curves 4 and 6 use their own number; curves 1 and 7 use the height over the
  // ground, which is at -1, so y = -31 is 30 above it and gives type 1.
  const init_case cases[] = {
      {"254 is 0xC2 without a sound", 254, 0, 0, -40, 0xC2, 0, 7, model_data(0x90, 0), 2, {}},
      {"bit 7: model type 0, sound 161", 0x82, 0, 1, -40, 0x82, 1, 7, model_data(0x90, 0), 2,
       {161}},
      {"curve 4 is its own type", 0x04, 0, 2, -40, 0x04, 1, 7, model_data(0x90, 4), 4, {161}},
      {"curve 6 is its own type", 0x46, 0, 3, -40, 0x46, 1, 7, model_data(0x90, 6), 6, {161}},
      {"ground 30 below: type 1", 0x01, 0, 0, -31, 0x01, 1, 7, model_data(0x90, 1), 1, {161}},
      {"ground 29 below: type 0", 0x01, 0, 0, -30, 0x01, 1, 7, model_data(0x90, 0), 1, {161}},
      {"curve 7 asks the ground too", 0x07, 0, 1, -31, 0x07, 1, 7, model_data(0x90, 1), 7, {161}},
      {"a side byte: option bit 7, its model class", 0x84, 1, 0, -40, 0x84, 1, 0x87,
       model_data(0x91, 0), 4, {161}},
  };
  for (const init_case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t w = blast(c.subtype, c.side, c.k, c.y);
    call(kInitAt, w);
    EXPECT_EQ(peek8(w + 3), c.subtype_after);
    EXPECT_EQ(peek8(w + 12), c.sound_flag);
    EXPECT_EQ(peek8(w), c.flags);
    EXPECT_EQ(peek32(w + 20), c.model);
    // The class byte still reads 0x80, although the model is looked up under class 0x90 or 0x91.
    EXPECT_EQ(peek8(w + 2), 0x80u);
    EXPECT_EQ(peek_s16(w + 68), int32_t(100 + 10 * c.row + uint32_t(c.k)));
    EXPECT_EQ(peek_s16(w + 70), -int32_t(c.row + 1) - 16 * c.k);
    EXPECT_EQ(peek32(w + 64), 0x02808080u);
    EXPECT_EQ(peek16(w + 62), 0u);
    EXPECT_EQ(peek8(w + 10), 0u);
    EXPECT_EQ(peek8(w + 11), 0u);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(bytes(w + 24, 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(sound_ids(), c.sounds);
    if (!c.sounds.empty()) {
      EXPECT_EQ(sound_words(0), (std::vector<uint32_t>{uint32_t(c.y) << 16 | 0xFDA8, 768}));
    }
    EXPECT_EQ(peek8(kCameraSwing), 0u);
    // The sounds of one start must not be counted for the next case.
    empty_sound_queue();
  }
}

TEST_F(FxBlastTest, LargeBlastShakesTheCameraAndThrowsTwoChildren) {
  // Subtype 0x21 is bit 5 with curve 1. At y = -40 the ground rule alone would give model type 1,
  // but a large blast takes type 2.
  uint32_t w = blast(0x21, 0, 0, -40);
  const uint32_t c1 = kPool72 + 72, c2 = kPool72 + 144;
  // The children's slots are filled with 0x33 beforehand, so the values checked below must have
  // been written by the start and are not left-over zeros.
  fill(c1, 72, 0x33);
  fill(c2, 72, 0x33);
  call(kInitAt, w);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{164}) << "164 and not 161";
  EXPECT_EQ(peek8(w + 12), 0u);
  EXPECT_EQ(peek8(kCameraSwing), 30u);
  EXPECT_EQ(peek32(w + 20), model_data(0x90, 2));
  EXPECT_EQ(peek16(c1 + 2), 0x0580u);
  EXPECT_EQ(peek8(c1), 5u);
  EXPECT_EQ(peek16(c2 + 2), 0x0680u);
  // The second child's flags are those of the first with 0x40 added.
  EXPECT_EQ(peek8(c2), 0x45u);
  for (uint32_t c : {c1, c2}) EXPECT_EQ(bytes(c + 56, 8), bytes(w + 56, 8)) << "position and size";
  EXPECT_EQ(peek16(c1 + 62), 0u);
}

TEST_F(FxBlastTest, AFullPoolShortensTheChildren) {
  uint32_t w = blast(0x20, 0, 0, -40);
  // The masks are set after the blast has its own slot. A set bit means taken, and bit 0 of the
  // second word belongs to slot 63.
  poke32(kAllocMask72, 0xFFFFFFFF);
  poke32(kAllocMask72 + 4, 0xFFFFFFFE);  // only slot 63 is free
  call(kInitAt, w);
  const uint32_t last = kPool72 + 72 * 63;
  EXPECT_EQ(peek16(last + 2), 0x0580u) << "the first child";
  EXPECT_EQ(peek8(last), 5u);
  // The last slot went to the first child, so the start must go on without a second one.
  EXPECT_EQ(peek32(kAllocMask72 + 4), 0xFFFFFFFFu);
}

// ---- size step ----------------------------------------------------------------------

struct step_case {
  const char* what;
  uint32_t subtype;
  uint32_t k;
  int32_t size, rate, accel;
  uint32_t fade;
  // After:
  int32_t size_after, rate_after, accel_after;
  uint32_t state_after, fade_after;
  // Curves that end without drawing leave the old colour word in place, which -1 stands for.
  int32_t level;  // -1: colour untouched
  bool spun;
};

// Curves 0, 3 and 7 read an end size, a shrink rate and a fade size from the shrink rows. Once
// shrinking, they move the size first, then take the table's rate and drop the acceleration: 700
// goes to 690 and the rate becomes -30. At the fade size and below, the levels match 128 * (size -
// end size) / size: 102 at 500 and 96 at 400.
TEST_F(FxBlastTest, EachCurveGrowsFadesAndEnds) {
  // Column 1 holds the rows the cases use; columns 0 and 2 differ.
  put_words(kShrinkRows, {0x00070007, 0x00000007});
  poke16(kShrinkRows + 8, 100);
  poke16(kShrinkRows + 10, uint32_t(-30));
  poke16(kShrinkRows + 12, 500);
  poke16(kShrinkRows + 16, 0);  // column 2: end size 0
  poke16(kShrinkRows + 18, uint32_t(-30));
  poke16(kShrinkRows + 20, 500);
  // Curve 1 reads its fade size here, 400 in column 1.
  poke16(kFadeRows1, 9);
  poke16(kFadeRows1 + 8, 400);
  poke16(kFadeRows2, 1);
  poke8(kFadeRows2 + 2, 1);
  // Curve 2 reads a fade size of 300 and a fade step of 40: at size 310 the fade byte goes from 20
  // to 60 and the level is 128 - 60 = 68.
  poke16(kFadeRows2 + 8, 300);
  poke8(kFadeRows2 + 10, 40);
  // Curves 0, 1 and 2 end without being drawn, while 4, 5 and 6 are drawn once more in the step
  // that ends them. An end size of 0 is not undercut by size 0, so the column 2 case stays in
  // state 1 at level 0.
  const step_case cases[] = {
      {"1 growing", 1, 1, 100, 50, -5, 0, 145, 45, -5, 1, 0, 128, true},
      {"1 shrinking within the fade size", 1, 1, 250, -40, -10, 0, 200, -50, -10, 1, 0, 32, true},
      {"1 shrinking above the fade size", 1, 1, 500, -40, 0, 0, 460, -40, 0, 1, 0, 128, true},
      {"1 clamped at level 0", 1, 1, 11, -10, 0, 0, 1, -10, 0, 1, 0, 0, true},
      {"1 ends at size 0", 1, 1, 10, -10, 0, 0, 0, -10, 0, 2, 0, -1, false},
      {"2 growing past the fade size", 2, 1, 290, 20, 0, 20, 310, 20, 0, 1, 60, 68, true},
      {"2 growing below the fade size", 2, 1, 200, 20, 0, 20, 220, 20, 0, 1, 20, 128, true},
      {"2 faded past 128", 2, 1, 290, 20, 0, 120, 310, 20, 0, 1, 160, 0, true},
      {"2 ends when it stops growing", 2, 1, 400, 5, -10, 0, 0, -5, -10, 2, 0, -1, false},
      {"4 growing", 4, 1, 500, 10, -2, 0, 508, 8, -2, 1, 0, 128, true},
      {"4 at its peak: shrinks by 20", 4, 1, 820, 0, -20, 0, 800, -20, 0, 1, 0, 100, true},
      {"4 shrinking above 1024", 4, 1, 2020, -20, 0, 0, 2000, -20, 0, 1, 0, 128, true},
      {"4 below 100 ends, drawn at 0", 4, 1, 110, -20, 0, 0, 0, -20, 0, 2, 0, 0, true},
      {"5 fading while slow", 5, 1, 1000, 140, -20, 3, 1120, 120, -20, 1, 4, 64, true},
      {"5 ends by its counter", 5, 1, 1000, 140, -20, 7, 1120, 120, -20, 2, 8, 0, true},
      {"5 fast: no fading", 5, 1, 1000, 150, -10, 3, 1140, 140, -10, 1, 3, 80, true},
      {"6 up to 2048", 6, 1, 1000, 280, 0, 0, 1280, 280, 0, 1, 0, 128, true},
      {"6 fading above 2048", 6, 1, 2000, 280, 0, 20, 2280, 280, 0, 1, 30, 98, true},
      {"6 faded out ends, drawn at 0", 6, 1, 2000, 280, 0, 120, 0, 280, 0, 2, 130, 0, true},
      {"0 growing", 0, 1, 100, 50, -5, 0, 145, 45, -5, 1, 0, 128, true},
      {"3 shrinking above the fade size", 3, 1, 700, 0, -10, 0, 690, -30, 0, 1, 0, 128, true},
      {"7 at the fade size", 7, 1, 510, -10, 0, 0, 500, -30, 0, 1, 0, 102, true},
      {"7 below the fade size", 7, 1, 410, -10, 0, 0, 400, -30, 0, 1, 0, 96, true},
      {"0 below the end size ends", 0, 1, 100, -10, 0, 0, 0, -10, 0, 2, 0, -1, false},
      {"0 at size 0 with end size 0: level 0", 0, 2, 10, -10, 0, 0, 0, -30, 0, 1, 0, 0, true},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t w = alloc72();
    poke8(w + 3, c.subtype);
    poke8(w + 8, 1);
    poke8(w + 10, c.fade);
    poke8(w + 11, 5);
    poke8(w + 13, c.k);
    poke16(w + 62, uint32_t(c.size));
    poke16(w + 68, uint32_t(c.rate));
    poke16(w + 70, uint32_t(c.accel));
    // A marker that is no level's colour word, so an untouched colour can be told from a rewritten
    // one.
    poke32(w + 64, 0x12345678);
    fill(w + 24, 32, 0xA5);
    spins.clear();
    call(kSizeStepAt, w);
    EXPECT_EQ(peek_s16(w + 62), c.size_after);
    EXPECT_EQ(peek_s16(w + 68), c.rate_after);
    EXPECT_EQ(peek_s16(w + 70), c.accel_after);
    EXPECT_EQ(peek8(w + 8), c.state_after);
    EXPECT_EQ(peek8(w + 10), c.fade_after);
    EXPECT_EQ(peek32(w + 64), c.level < 0 ? 0x12345678u : level(uint32_t(c.level)));
    if (c.spun) {
      ASSERT_EQ(spins.size(), 1u);
      EXPECT_EQ(spins[0].angle, 6 * 128) << "one more 1/32 turn";
      // The matrix built is the work's own at +24, which was filled with 0xA5 to show that it is
      // cleared first.
      EXPECT_EQ(spins[0].matrix, w + 24);
      EXPECT_EQ(spins[0].diag, std::vector<int32_t>(3, c.size_after));
      EXPECT_EQ(peek8(w + 11), 6u);
      std::vector<uint32_t> m = words(w + 24, 8);
      m[0] = m[2] = m[4] = 0;
      EXPECT_EQ(m, std::vector<uint32_t>(8, 0)) << "off the diagonal and the translation";
    } else {
      EXPECT_TRUE(spins.empty());
      // Without a draw the spin counter must stand still too.
      EXPECT_EQ(peek8(w + 11), 5u);
    }
  }
}

}  // namespace

namespace {

// A whole blast through its class routine: start, the size curve with a hit
// volume each frame, the release.
TEST_F(FxBlastTest, ABlastRunsThroughItsStatesToItsRelease) {
  // The states are start, run and release; the run routine calls the behaviour routine from the
  // second table, here the size step.
  table(0x8008A208, {kInitAt, 0x800441CC, 0x8004493C});
  table(0x8008A214, {kSizeStepAt});
  // Curve 5, column 0: rate 150 - 6 per frame, so the counter ends it.
  poke16(kStartRates + 16 * 5, 150);
  // The fixture's formula gives the same pair for row 5, column 0; the frame count below rests on
  // these two values.
  poke16(kStartRates + 16 * 5 + 2, uint32_t(-6));
  uint32_t w = blast(0x05, 0, 0, -40);
  std::vector<uint32_t> volumes;
  uint32_t frames = 0;
  while (!released(w) && frames < 40) {
    // Cleared before every call, so each entry of volumes counts one frame only.
    poke32(kHitCountAt, 0);
    call(0x80043F34, w);
    volumes.push_back(hit_count());
    ++frames;
  }
  EXPECT_TRUE(released(w));
  // Start; growth 144, 138, 132 keep the level; 126 .. 84 fade eight steps;
  // then the release.
  EXPECT_EQ(frames, 1u + 3u + 8u + 1u);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{161});
  EXPECT_EQ(volumes.front(), 0u) << "no volume at the start";
  EXPECT_EQ(volumes[1], 1u);
}

}  // namespace

}  // namespace fx_blast_test
