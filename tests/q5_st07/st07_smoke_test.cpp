// Stage 07's smoke and wisps: the emitters' pieces, the puffs' rows,
// colours and cuts, the wisp's light curve, rise, growth and sway, and the
// wisp emitter's retry after a full pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_smoke_test {

constexpr uint32_t kSmokeClass = 0x801046A0;
constexpr uint32_t kPuffEmit = 0x8010470C;
constexpr uint32_t kPuffStep = 0x801047E0;
constexpr uint32_t kFadeEmit = 0x80104904;
constexpr uint32_t kFadeStep = 0x801049F4;
constexpr uint32_t kWispInit = 0x80104AB4;
constexpr uint32_t kWispStep = 0x80104B34;
constexpr uint32_t kWispEmitInit = 0x80104CF4;
constexpr uint32_t kWispEmit = 0x80104D34;
constexpr uint32_t kWispClass = 0x80104E10;

constexpr uint32_t kCut = 0x800C4C50, kStepFrames = 0x800C4C58;
constexpr uint32_t kEmitter = 0x800A3B40;
constexpr uint32_t kPiece = 0x800A3B88;

class St07SmokeTest : public port_test::StageLibraryTest {
 protected:
  St07SmokeTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    answer_import("func_80031618", [this](const port_test::import_call&) {
      ++allocations;
      if (pool_full) return 0u;
      as_allocated(kPiece, false);  // as the allocator hands it out
      return kPiece;
    });
    answer_import("func_80031988", [this](const port_test::import_call& c) {
      released.push_back(c.args[0]);
      return 0u;
    });
    answer_import("rand", [this](const port_test::import_call&) {
      if (randoms.empty()) return 0u;
      const uint32_t r = randoms.front();
      randoms.pop_front();
      return r;
    });
    answer_import("rsin", [this](const port_test::import_call& c) {
      sin_args.push_back(int16_t(c.args[0]));
      return uint32_t(sine);
    });
    // The emitter in slot 0 over what it held, as the allocator hands it
    // out (state 0) and its placement leaves it: alive. Slot 1, the
    // piece's, free as the pool keeps it.
    as_allocated(kEmitter, false);
    poke8(kEmitter, 1);
  }
  // The piece's slot free again over what its last work left: flags 0, its
  // slot id.
  void free_piece() {
    fill_pattern(kPiece, 72);
    poke8(kPiece, 0);
    poke8(kPiece + 1, 0x81);
  }
  // A live piece as its emitter left it: as the allocator handed it out,
  // alive and drawn.
  void live_piece() {
    free_piece();
    as_allocated(kPiece, false);
    poke8(kPiece, 3);
  }
  // A piece as the allocator hands it out, with the emitter's fields.
  static std::vector<port_test::GameTest::field_value> handed(
      const std::vector<port_test::GameTest::field_value>& made) {
    return merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}}, made});
  }
  bool drawn(uint32_t w) { return (peek8(w) & 2) != 0; }
  using fields = std::vector<port_test::GameTest::field_value>;
  using calls = std::vector<port_test::expected_call>;
  // An emitter's frame: a piece (an allocation and its random numbers)
  // when the counter's low three bits are 0, then the counter on by one.
  void emit_frame(uint32_t routine, uint32_t randoms_drawn) {
    const uint32_t n = peek8(kEmitter + 9);
    calls want;
    if ((n & 7) == 0) {
      want.push_back({"func_80031618"});
      if (!pool_full)
        for (uint32_t i = 0; i < randoms_drawn; ++i) want.push_back({"rand"});
    }
    expect_calls(want);
    expect_effect(kEmitter, {{9, 1, (n + 1) & 0xFF}});
    call(routine, kEmitter);
  }
  // A rising puff's frame: shown in cut 1; the release at life 0 or
  // below; the row on by 32 at lives 15, 10 and 5; life, y and size.
  void puff_frame() {
    const int32_t e = int8_t(peek8(kPiece + 14));
    const uint32_t flags = (peek8(kPiece) & ~2u) | (peek8(kCut) == 1 ? 2u : 0u);
    fields effect{{0, 1, flags}};
    if (e < 1) {
      expect_calls({{"func_80031988", {kPiece}}});
    } else {
      expect_calls({});
      uint32_t row = peek8(kPiece + 34);
      if (e == 15 || e == 10 || e == 5) row += 32;
      effect.push_back({34, 1, row & 0xFF});
      effect.push_back({14, 1, uint32_t(e - 1) & 0xFF});
      effect.push_back({30, 2, uint16_t(s16(kPiece + 30) - (e / 3 + 1))});
      effect.push_back({36, 2, uint16_t(s16(kPiece + 36) + (e / 6 + 1))});
    }
    expect_effect(kPiece, effect);
    call(kPuffStep, kPiece);
  }
  // A fading puff's frame: shown in cut 3 after a step's first frame; the
  // release at life 0 or below; life, two darker colour steps, the rise.
  void fade_frame() {
    const int32_t l = int8_t(peek8(kPiece + 14));
    const bool shown = peek8(kCut) == 3 && int32_t(peek32(kStepFrames)) > 0;
    fields effect{{0, 1, (peek8(kPiece) & ~2u) | (shown ? 2u : 0u)}};
    if (l <= 0) {
      expect_calls({{"func_80031988", {kPiece}}});
    } else {
      expect_calls({});
      effect.push_back({14, 1, uint32_t(l - 1) & 0xFF});
      effect.push_back({24, 4, peek32(kPiece + 24) - 0x020202});
      effect.push_back({30, 2, uint16_t(s16(kPiece + 30) - (l > 16 ? 1 : 2))});
    }
    expect_effect(kPiece, effect);
    call(kFadeStep, kPiece);
  }
  // The wisp step on a copy of the work's bytes: the light curve, the two
  // phases, the rise and growth in 16.16 (cut toward zero), the sway of x
  // by the sine, the halfwords taken from the 16.16 words and the colour
  // from the brightness. The fields it writes, by their values.
  struct wisp_bytes {
    std::vector<uint8_t> b;
    uint32_t get(uint32_t o, uint32_t n) const {
      uint32_t v = 0;
      for (uint32_t i = 0; i < n; ++i) v |= uint32_t(b[o + i]) << (8 * i);
      return v;
    }
    void set(uint32_t o, uint32_t n, uint32_t v) {
      for (uint32_t i = 0; i < n; ++i) b[o + i] = uint8_t(v >> (8 * i));
    }
  };
  static const std::vector<std::pair<uint32_t, uint32_t>>& wisp_fields() {
    static const std::vector<std::pair<uint32_t, uint32_t>> f{
        {0, 1},  {8, 1},  {9, 1},  {13, 1}, {20, 4}, {24, 4}, {28, 2}, {30, 2}, {32, 2},
        {34, 1}, {35, 1}, {36, 2}, {38, 2}, {48, 4}, {56, 4}, {60, 2}, {62, 2}};
    return f;
  }
  static void wisp_step(wisp_bytes& w, int32_t sine_now) {
    uint32_t light = w.get(13, 1), dimming = w.get(9, 1);
    if (dimming == 0) {
      if (++light == 32) w.set(9, 1, 1);
    } else if (--light == 0) {
      w.set(8, 1, w.get(8, 1) + 1);
    }
    w.set(13, 1, light);
    w.set(60, 2, w.get(60, 2) + 128);
    w.set(62, 2, w.get(62, 2) + 137);
    w.set(48, 4, uint32_t(int32_t(double(int32_t(w.get(48, 4))) - 9830.4)));
    w.set(56, 4, uint32_t(int32_t(double(int32_t(w.get(56, 4))) + 6553.6)));
    w.set(28, 2, uint32_t((int32_t(w.get(44, 4)) + sine_now * 16) >> 16));
    w.set(30, 2, w.get(48, 4) >> 16);
    w.set(32, 2, w.get(52, 4) >> 16);
    w.set(36, 2, w.get(56, 4) >> 16);
    w.set(38, 2, uint32_t(int32_t(int8_t(w.get(61, 1)))));
    w.set(24, 4, uint32_t(int8_t(light)) * 0x010101u + 0x2E000000u);
  }
  fields as_fields(const wisp_bytes& w) {
    fields out;
    for (const auto& [o, n] : wisp_fields()) out.push_back({o, n, w.get(o, n)});
    return out;
  }
  // The wisp emitter's frame: the countdown, and when it was 1 the wisp
  // (an allocation) and a new wait of (rand & 7) + 30.
  void wisp_emit_frame() {
    const uint32_t n = peek8(kEmitter + 13);
    if (n == 1) {
      expect_calls({{"func_80031618"}, {"rand"}});
      expect_effect(kEmitter, {{13, 1, ((randoms.empty() ? 0u : randoms.front()) & 7) + 30}});
    } else {
      expect_calls({});
      expect_effect(kEmitter, {{13, 1, (n - 1) & 0xFF}});
    }
    call(kWispEmit, kEmitter);
  }
  void wisp_step_frame() {
    wisp_bytes w{bytes(kPiece, 72)};
    wisp_step(w, sine);
    expect_calls({{"rsin", {w.get(62, 2)}}});
    expect_effect(kPiece, as_fields(w));
    call(kWispStep, kPiece);
  }
  // The wisp's set-up with random number r, then its first step.
  void wisp_init_frame(uint32_t r) {
    wisp_bytes w{bytes(kPiece, 72)};
    w.set(20, 4, 0x3D48002E);
    w.set(13, 1, 0);
    w.set(0, 1, w.get(0, 1) | 0x22);
    w.set(38, 2, 0);
    w.set(35, 1, 0);
    w.set(56, 4, 0x00080000);
    w.set(60, 4, 0);
    w.set(8, 1, w.get(8, 1) + 1);
    w.set(34, 1, ((r << 5) & 0x60) + 32);
    wisp_step(w, sine);
    expect_calls({{"rand"}, {"rsin", {w.get(62, 2)}}});
    expect_effect(kPiece, as_fields(w));
    call(kWispInit, kPiece);
  }
  int16_t s16(uint32_t a) { return int16_t(peek16(a)); }
  bool pool_full = false;
  int allocations = 0;
  int32_t sine = 0;
  std::deque<uint32_t> randoms;
  std::vector<uint32_t> released;
  std::vector<int32_t> sin_args;
};

// The emitters give off a piece on counters with low bits 0, at their
// position, with the piece's fields; the counter runs every frame.
TEST_F(St07SmokeTest, EmittersGiveOffAPieceEveryEighthFrame) {
  put_words(kEmitter + 28, {0xFFE0000A, 0x00000064});  // x 10, y -32, z 100
  poke8(kEmitter + 9, 7);
  free_piece();
  emit_frame(kPuffEmit, 1);
  EXPECT_EQ(allocations, 0);
  randoms = {0x1235};
  // The rising puff: flags 3, class 8 subtype 0, piece 1 with life 20, at
  // the emitter (10, -32, 100), row 32, its texture and colour, size
  // (0x1235 & 7) | 16.
  expect_effect(kPiece, handed({{0, 1, 3}, {2, 2, 8}, {12, 2, 0x100}, {14, 1, 20}, {20, 4, 0x3D48000E},
                                {24, 4, 0x2E808080}, {28, 2, 10}, {30, 2, uint32_t(-32) & 0xFFFF},
                                {32, 2, 100}, {34, 2, 32}, {36, 2, 21}}));
  emit_frame(kPuffEmit, 1);
  EXPECT_EQ(allocations, 1);
  EXPECT_EQ(peek8(kEmitter + 9), 9u);
  EXPECT_EQ(bytes(kPiece, 16), (std::vector<uint8_t>{3, 0x81, 8, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 1, 20, 0}));
  // Texture, colour, position, row 32, size (0x1235 & 7) | 16.
  EXPECT_EQ(words(kPiece + 20, 4), (std::vector<uint32_t>{0x3D48000E, 0x2E808080, 0xFFE0000A, 0x00200064}));
  EXPECT_EQ(peek16(kPiece + 36), 0x15u);

  free_piece();
  poke8(kEmitter + 9, 0);
  randoms = {2, 1, 7};  // z, x, size
  // The fading puff: class 8 subtype 1, life 32, x and z moved by 1 and 2,
  // size 3 + 18, its texture and darker colour.
  expect_effect(kPiece, handed({{0, 1, 3}, {2, 2, 264}, {12, 2, 0x100}, {14, 1, 32}, {20, 4, 0x3D4E002E},
                                {24, 4, 0x2E404040}, {28, 2, 11}, {30, 2, uint32_t(-32) & 0xFFFF},
                                {32, 2, 102}, {34, 2, 32}, {36, 2, 21}}));
  emit_frame(kFadeEmit, 3);
  EXPECT_EQ(bytes(kPiece, 16), (std::vector<uint8_t>{3, 0x81, 8, 1, 0, 0, 3, 0, 0, 0, 0, 0, 0, 1, 32, 0}));
  EXPECT_EQ(s16(kPiece + 28), 11);
  EXPECT_EQ(s16(kPiece + 30), -32);
  EXPECT_EQ(s16(kPiece + 32), 102);
  EXPECT_EQ(s16(kPiece + 36), 21);
  EXPECT_EQ(peek32(kPiece + 20), 0x3D4E002Eu);
  EXPECT_EQ(peek32(kPiece + 24), 0x2E404040u);

  // A full pool skips the piece; the counter still runs.
  pool_full = true;
  poke8(kEmitter + 9, 8);
  emit_frame(kPuffEmit, 1);
  EXPECT_EQ(peek8(kEmitter + 9), 9u);
}

// A rising puff: rows 32, 64, 96, 128 at lives 15, 10, 5; shown in cut 1
// only; released in the frame that finds life 0 (21 frames).
TEST_F(St07SmokeTest, ARisingPuffMovesDownTheRowsAndRisesLessAndLess) {
  live_piece();
  poke8(kPiece + 14, 20);
  poke8(kPiece + 34, 32);
  poke16(kPiece + 30, uint16_t(-120));
  std::vector<int> rows;
  int y = -120, frames = 0;
  poke8(kCut, 1);
  while (released.empty() && frames < 40) {
    puff_frame();
    EXPECT_TRUE(drawn(kPiece));
    rows.push_back(peek8(kPiece + 34));
    ++frames;
  }
  EXPECT_EQ(frames, 21);
  EXPECT_EQ(rows, (std::vector<int>{32, 32, 32, 32, 32, 64, 64, 64, 64, 64, 96, 96, 96, 96, 96, 128,
                                    128, 128, 128, 128, 128}));
  for (int e = 20; e >= 1; --e) y -= e / 3 + 1;
  EXPECT_EQ(s16(kPiece + 30), y);
  poke8(kPiece + 14, 5);
  poke8(kCut, 3);
  puff_frame();
  EXPECT_FALSE(drawn(kPiece));
}

// A fading puff darkens from 0x40 to 0 in its 32 frames, shown in cut 3
// except in a step's first frame.
TEST_F(St07SmokeTest, AFadingPuffDarkensToBlackAndHidesOnTheStepsFirstFrame) {
  live_piece();
  poke8(kPiece + 14, 32);
  poke32(kPiece + 24, 0x2E404040);
  poke16(kPiece + 30, uint16_t(-100));
  poke8(kCut, 3);
  poke32(kStepFrames, 0);
  fade_frame();
  EXPECT_FALSE(drawn(kPiece));
  poke32(kStepFrames, 1);
  for (int i = 1; i < 32; ++i) fade_frame();
  EXPECT_TRUE(drawn(kPiece));
  EXPECT_EQ(peek32(kPiece + 24), 0x2E000000u);
  EXPECT_EQ(s16(kPiece + 30), -100 - (16 * 1 + 16 * 2));
  EXPECT_TRUE(released.empty());
  fade_frame();
  EXPECT_EQ(released, (std::vector<uint32_t>{kPiece}));
  EXPECT_EQ(peek32(kPiece + 24), 0x2E000000u) << "never below black";
}

// The wisp: brightens 32 frames, dims 32, then moves to its release
// state; grows 6553 a frame from 8.0; its 16.16 y falls by 9830 to a value
// of 0 or below, by 9831 to one above.
TEST_F(St07SmokeTest, TheWispBrightensDimsRisesAndGrows) {
  live_piece();
  put_words(kPiece + 44, {5u << 16, 0x00010000, 7u << 16});
  randoms = {3};
  sine = 4096;
  wisp_init_frame(3);
  EXPECT_EQ(peek8(kPiece + 8), 1u);
  EXPECT_EQ(peek8(kPiece + 34), 0x60u + 32);
  EXPECT_EQ(peek8(kPiece + 0) & 0x22, 0x22);
  EXPECT_EQ(peek8(kPiece + 13), 1u);
  EXPECT_EQ(peek32(kPiece + 56), 0x00080000u + 6553);
  EXPECT_EQ(peek32(kPiece + 48), 0x00010000u - 9831);
  EXPECT_EQ(s16(kPiece + 28), 6) << "x 5 swayed by sin 1.0";
  EXPECT_EQ(sin_args, (std::vector<int32_t>{137}));
  EXPECT_EQ(peek32(kPiece + 24), 0x2E010101u);

  poke32(kPiece + 48, 0);
  wisp_step_frame();
  EXPECT_EQ(int32_t(peek32(kPiece + 48)), -9830);
  std::vector<int> light{1, 2};
  for (int i = 0; i < 62; ++i) {
    wisp_step_frame();
    light.push_back(peek8(kPiece + 13));
  }
  EXPECT_EQ(light[31], 32);
  EXPECT_EQ(peek8(kPiece + 9), 1u);
  EXPECT_EQ(light[32], 31);
  EXPECT_EQ(light.back(), 0);
  EXPECT_EQ(peek8(kPiece + 8), 2u);
  EXPECT_EQ(peek32(kPiece + 56), 0x00080000u + 64 * 6553);
  EXPECT_EQ(s16(kPiece + 38), int16_t(int8_t((64 * 128) >> 8)));
}

// The emitter waits 30 to 37 frames; a full pool skips the wisp but the
// wait starts again and the next try comes after it.
TEST_F(St07SmokeTest, AWispEmitterRetriesAfterAFullPool) {
  put_words(kEmitter + 28, {0x00020001, 0x00000003});
  randoms = {0};
  expect_calls({{"rand"}});
  expect_effect(kEmitter, {{8, 1, 1}, {13, 1, 30}});
  call(kWispEmitInit, kEmitter);
  EXPECT_EQ(peek8(kEmitter + 13), 30u);
  EXPECT_EQ(peek8(kEmitter + 8), 1u);
  pool_full = true;
  randoms = {7};
  for (int i = 0; i < 30; ++i) wisp_emit_frame();
  EXPECT_EQ(allocations, 1);
  EXPECT_EQ(peek8(kEmitter + 13), 37u);
  pool_full = false;
  free_piece();
  randoms = {0};
  for (int i = 0; i < 36; ++i) wisp_emit_frame();
  EXPECT_EQ(allocations, 1);
  // The wisp: its emitter, class 13 subtype 1, flags 1, kept across rooms
  // (+6 bit 5), the emitter's place (1, 2, 3) in 16.16.
  expect_effect(kPiece, handed({{0, 1, 1}, {2, 2, 269}, {6, 1, 0x23}, {12, 1, 13}, {40, 4, kEmitter},
                                {44, 4, 1u << 16}, {48, 4, 2u << 16}, {52, 4, 3u << 16}}));
  wisp_emit_frame();
  EXPECT_EQ(allocations, 2);
  EXPECT_EQ(peek32(kPiece + 40), kEmitter);
  EXPECT_EQ(bytes(kPiece, 14), (std::vector<uint8_t>{1, 0x81, 13, 1, 0, 0, 0x23, 0, 0, 0, 0, 0, 13, 0}));
  EXPECT_EQ(words(kPiece + 44, 3), (std::vector<uint32_t>{1u << 16, 2u << 16, 3u << 16}));
}

// The class routines pick by piece and subtype (smoke), by subtype and
// state (wisps).
TEST_F(St07SmokeTest, TheClassRoutinesPickTheirRows) {
  put_words(0x80106C14, {0x80160000, 0x80160004, 0x80160008, 0x8016000C});
  put_words(0x80106C24, {0x80161000, 0x80161004, 0x80161008, 0x8016100C, 0x80161010, 0x80161014});
  struct pick_case {
    uint32_t entry;
    uint8_t subtype, state, piece;
    uint32_t routine;
  };
  const pick_case cases[] = {
      {kSmokeClass, 0, 0, 0, 0x80160000}, {kSmokeClass, 1, 0, 0, 0x80160004},
      {kSmokeClass, 0, 0, 1, 0x80160008}, {kSmokeClass, 1, 5, 9, 0x8016000C},
      {kWispClass, 0, 1, 0, 0x80161004}, {kWispClass, 1, 2, 0, 0x80161014},
      {kWispClass, 3, 0, 0, 0x8016100C},
  };
  for (const pick_case& c : cases) {
    address_calls.clear();
    poke8(kPiece + 3, c.subtype);
    poke8(kPiece + 8, c.state);
    poke8(kPiece + 13, c.piece);
    expect_calls({{c.routine, {kPiece}}});
    call(c.entry, kPiece);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, c.routine);
  }
}

}  // namespace st07_smoke_test
