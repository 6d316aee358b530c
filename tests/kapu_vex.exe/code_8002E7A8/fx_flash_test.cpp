// Flash and spark sprites: their start (colour, first cell, size rule, a
// random turn, the flash's sound) and their six cells, sized by the running
// frame count, to the release.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace fx_flash_test {

namespace {

constexpr uint32_t kFlashMainAt = 0x80044AB0;
constexpr uint32_t kSparkMainAt = 0x80045074;

// Flash and spark share one layout of state, cell, duration and size tables, so the same tests can
// run over either set of addresses.
struct member {
  uint32_t main, states, init, step, cells, durations, sizes;
  uint8_t cls, spawn_flags;
};
constexpr member kFlash{kFlashMainAt, 0x8008A250, 0x80044AEC, 0x80044BA0,
                        0x8008A234,   0x8008A240, 0x8008A248, 0x82, 9};
constexpr member kSpark{kSparkMainAt, 0x8008A288, 0x800450B0, 0x80045170,
                        0x8008A26C,   0x8008A278, 0x8008A280, 0x84, 1};

class FxFlashTest : public port_test::FxTest {
 protected:
  FxFlashTest() {
    for (const member* k : {&kFlash, &kSpark}) {
      table(k->states, {k->init, k->step});
      // Cells (0x10 + 0x10 d, 0x11 + 0x10 d); sizes 16, 32, ... 128.
      for (uint32_t d = 0; d < 6; ++d) {
        // Cell d is a byte pair that the sprite holds as one halfword at +34: d = 0 reads 0x1110
        // and d = 1 reads 0x2120.
        poke8(k->cells + 2 * d, 0x10 + 0x10 * d);
        poke8(k->cells + 2 * d + 1, 0x11 + 0x10 * d);
      }
      for (uint32_t i = 0; i < 8; ++i) poke8(k->sizes + i, 16 * (i + 1));
    }
  }
  uint32_t spawn(const member& k, uint32_t subtype, uint32_t param) {
    uint32_t w = spawn72(k.cls, subtype, k.spawn_flags);
    // Byte +12 means different things to the two: for the flash nonzero asks for the sound, for
    // the spark it is a signed scale in sixteenths.
    poke8(w + 12, param);
    put_svector(w + 28, 40, -60, 80);
    return w;
  }
};

struct start_case {
  const char* what;
  const member* k;
  uint32_t subtype, param;
  uint32_t colour, flags;
  int32_t size;
  std::vector<uint32_t> sounds;
};

// The flash takes the first table size, 16, as it is. The spark multiplies it by its scale and
// divides by 16, so 8 gives 8 and 0xF8, read as -8, gives -8. Subtype 0 forces the scale to 12.
TEST_F(FxFlashTest, StartSetsColourCellSizeTurnAndSound) {
  const start_case cases[] = {
      {"flash with a sound", &kFlash, 0, 1, 0x2E808080, 0x2B, 16, {155}},
      {"flash without", &kFlash, 0, 0, 0x2E808080, 0x2B, 16, {}},
      {"spark subtype 0: scale 12 whatever +12 held", &kSpark, 0, 99, 0x2E208080, 0x23, 12, {}},
      {"spark scale 8", &kSpark, 1, 8, 0x2E208080, 0x23, 8, {}},
      {"spark scale 0: size 0", &kSpark, 1, 0, 0x2E208080, 0x23, 0, {}},
      {"spark scale -8", &kSpark, 2, 0xF8, 0x2E208080, 0x23, -8, {}},
  };
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(c.k->durations, 3);
    rand_values.assign({0x12F5});
    uint32_t w = spawn(*c.k, c.subtype, c.param);
    call(c.k->main, w);
    EXPECT_EQ(peek32(w + 20), 0x3D48002Eu);
    EXPECT_EQ(peek32(w + 24), c.colour);
    EXPECT_EQ(peek8(w), c.flags);
    EXPECT_EQ(peek16(w + 34), 0x1110u);
    EXPECT_EQ(peek_s16(w + 36), c.size);
    // The turn is the low six bits of the random value: 0x12F5 & 0x3F is 0x35.
    EXPECT_EQ(peek16(w + 38), 0x35u);
    EXPECT_EQ(peek8(w + 11), 3u);
    EXPECT_EQ(peek8(w + 9), 0u);
    EXPECT_EQ(peek8(w + 10), 0u);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(sound_ids(), c.sounds);
    if (!c.sounds.empty()) {
      // The position is x 40, y -60 and z 80, and the halfword after z is the work's +34. Finding
      // 0x1110 there shows that the first cell is set before the sound is queued.
      EXPECT_EQ(sound_words(0), (std::vector<uint32_t>{0xFFC40028, 0x11100050}));
    }
    EXPECT_EQ(calls_of("rand").size(), 1u);
    // The log and the queue are emptied because the next row again expects exactly one rand call
    // and only its own sounds.
    import_calls.clear();
    empty_sound_queue();
  }
}

// The size at a cell change is read at the running frame count: with the
// first cell two frames long, cell d takes size index d + 1.
TEST_F(FxFlashTest, CellsPlayOnceSizedByTheFrameCount) {
  struct frame {
    uint32_t uv;
    int32_t size;
    bool operator==(const frame& o) const { return uv == o.uv && size == o.size; }
  };
  for (const member* k : {&kFlash, &kSpark}) {
    SCOPED_TRACE(k->cls);
    // Read as little-endian bytes, the durations are 2, 1, 1, 1, 1, 1, seven frames in all.
    put_words(k->durations, {0x01010102, 0x00000101});
    rand_values.assign({0});
    uint32_t w = spawn(*k, 1, 16);  // spark scale 16: the table's sizes
    call(k->main, w);
    std::vector<frame> seen;
    while (!released(w) && seen.size() < 20) {
      call(k->main, w);
      // The releasing frame is recorded too. It leaves cell and size alone, which is why the last
      // pair appears twice in the expected list.
      seen.push_back({peek16(w + 34), peek_s16(w + 36)});
    }
    const std::vector<frame> expected = {
        {0x1110, 16}, {0x2120, 48}, {0x3130, 64}, {0x4140, 80},
        {0x5150, 96}, {0x6160, 112}, {0x6160, 112}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(released(w)) << "on the frame after the sixth cell ends";
    EXPECT_EQ(peek8(w + 9), 7u);
  }
}

// The countdown is a byte that is lowered before it is tested, so 0 wraps to 255 and reaches 0
// again on the 256th step. The frame count at +9 is also a byte and is back at 0 by then, so the
// second cell takes the first size.
TEST_F(FxFlashTest, ADurationOf0HoldsTheCellFor256Frames) {
  put_words(kFlash.durations, {0x01010100, 0x00000101});
  rand_values.assign({0});
  uint32_t w = spawn(kFlash, 0, 0);
  call(kFlashMainAt, w);
  for (int i = 0; i < 255; ++i) call(kFlashMainAt, w);
  EXPECT_EQ(peek8(w + 10), 0u);
  call(kFlashMainAt, w);
  EXPECT_EQ(peek8(w + 10), 1u);
  EXPECT_EQ(peek8(w + 9), 0u) << "the frame count wrapped with it";
  EXPECT_EQ(peek_s16(w + 36), 16) << "size index 0 again";
}

}  // namespace

}  // namespace fx_flash_test
