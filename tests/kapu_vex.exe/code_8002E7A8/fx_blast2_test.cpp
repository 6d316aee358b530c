// The second blast class: its start (fixed rates, model type, sound 161
// once, the large blast), its hit volume, each curve of its size step, the
// smoke variant with its debris and frames, and the distance of two
// positions.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace fx_blast2_test {

namespace {

// Runs the second blast class in emulated console memory and checks its work, the sounds, the hit
// volumes and the recorded library calls. The state byte at +8 picks the routine from the state
// table: start, run, release or smoke. In the run state the byte at +9 picks a behaviour routine
// from a second table, which each test fills with the size step or with the empty routines. Most
// tests go through the class routine; the size step, the distance and the empty routines are also
// called directly.
constexpr uint32_t kMainAt = 0x80047318;
constexpr uint32_t kInitAt = 0x80047354;
constexpr uint32_t kRunAt = 0x800476A4;
constexpr uint32_t kSizeStepAt = 0x800477A0;
constexpr uint32_t kSubNone1At = 0x80047BC8;
constexpr uint32_t kSubNone2At = 0x80047BD0;
constexpr uint32_t kReleaseAt = 0x80047BD8;
constexpr uint32_t kDistanceAt = 0x80047BF8;
constexpr uint32_t kSmokeRunAt = 0x80047C64;
constexpr uint32_t kStateTable = 0x8008A708;
constexpr uint32_t kSubTable = 0x8008A718;
constexpr uint32_t kSmokeFrames = 0x8008A6C8;
constexpr uint32_t kCameraSwing = 0x800A395F;
constexpr uint32_t kHitRecord = 0x800986D8;
constexpr uint32_t kClass = 0x8B;  // a class whose table entry names the second blast

// Types lie 0x100 apart, so the pointer at +20 tells which type the start chose: type 4 is
// 0x80150400.
constexpr uint32_t model_data(uint32_t type) { return 0x80150000 + 0x100 * type; }
// The level goes into each of the three low bytes under a top byte of 2: level(128) is 0x02808080.
// It fits levels 0 to 255; a negative one spills its sign bits into the upper bytes.
constexpr uint32_t level(int32_t l) {
  return uint32_t(l) << 16 | uint32_t(l) << 8 | uint32_t(l) | 0x02000000;
}

class FxBlast2Test : public port_test::FxTest {
 protected:
  FxBlast2Test() {
    room(64, 64, 3, 3);  // ground -1 outside the grid
    resources({{0x80, kClass, 0, model_data(0)}, {0x80, kClass, 1, model_data(1)},
               {0x80, kClass, 2, model_data(2)}, {0x80, kClass, 4, model_data(4)},
               {0x80, kClass, 5, model_data(5)}, {0x80, kClass, 6, model_data(6)}});
    // The order is the state number: a start leaves 1, or 3 for subtype 255, and an ended curve
    // leaves 2.
    table(kStateTable, {kInitAt, kRunAt, kReleaseAt, kSmokeRunAt});
  }
  uint32_t blast(uint32_t subtype, int32_t y) {
    return model_blast(kClass, subtype, y);
  }
};

struct init_case {
  const char* what;
  uint32_t subtype;
  int32_t y;
  uint32_t subtype_after, sound_flag, model;
  int32_t rate, accel;
  std::vector<uint32_t> sounds;
};

// The low four bits of the subtype choose the curve and with it the rates. Subtype 254 is
// rewritten to 0xC2, so it takes curve 2's rate of 70, as 0x82 does. The ground query answers -1
// here, so y = -31 is 30 above the ground and gets type 1, while y = -30 is 29 above it and gets
// type 0.
TEST_F(FxBlast2Test, StartPicksFixedRatesModelAndSound) {
  const init_case cases[] = {
      {"254 is 0xC2 without a sound", 254, -40, 0xC2, 0, model_data(0), 70, -5, {}},
      {"128 and up: type 0", 0x82, -40, 0x82, 1, model_data(0), 70, -5, {161}},
      {"curve 4", 0x04, -40, 0x04, 1, model_data(4), 140, -5, {161}},
      {"curve 5", 0x05, -40, 0x05, 1, model_data(5), 174, -6, {161}},
      {"curve 6", 0x46, -40, 0x46, 1, model_data(6), 280, 0, {161}},
      {"ground 30 below: type 1", 0x01, -31, 0x01, 1, model_data(1), 55, -5, {161}},
      {"ground 29 below: type 0", 0x01, -30, 0x01, 1, model_data(0), 55, -5, {161}},
      {"curve 15 is the default", 0x0F, -31, 0x0F, 1, model_data(1), 55, -5, {161}},
  };
  for (const init_case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t w = blast(c.subtype, c.y);
    call(kMainAt, w);
    EXPECT_EQ(peek8(w + 3), c.subtype_after);
    EXPECT_EQ(peek8(w + 12), c.sound_flag);
    EXPECT_EQ(peek8(w), 7u);
    EXPECT_EQ(peek32(w + 20), c.model);
    EXPECT_EQ(peek8(w + 2), kClass);
    EXPECT_EQ(peek_s16(w + 68), c.rate);
    EXPECT_EQ(peek_s16(w + 70), c.accel);
    EXPECT_EQ(peek32(w + 64), 0x02808080u);
    EXPECT_EQ(peek16(w + 62), 0u);
    EXPECT_EQ(peek8(w + 11), 0u);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(bytes(w + 24, 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(sound_ids(), c.sounds);
    if (!c.sounds.empty()) {
      // The first word packs y over x: 0xFDA8 is -600 in 16 bits, so y = -40 gives 0xFFD8FDA8. The
      // second word is z.
      EXPECT_EQ(sound_words(0), (std::vector<uint32_t>{uint32_t(c.y) << 16 | 0xFDA8, 768}));
    }
    // Each case expects just its own sounds, so the queue must be emptied before the next start.
    empty_sound_queue();
  }
  // No start above counts as large. Even 254, which has bit 5 set, ends up as 0xC2 without it.
  EXPECT_EQ(peek8(kCameraSwing), 0u);
}

TEST_F(FxBlast2Test, LargeBlastKeepsSound161AndThrowsTwoBlasts) {
  uint32_t w = blast(0x22, -40);
  // The blast takes slot 0 of the pool, and its children are expected in the next two slots of 72
  // bytes.
  const uint32_t c1 = kPool72 + 72, c2 = kPool72 + 144;
  call(kMainAt, w);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{161});
  EXPECT_EQ(peek8(kCameraSwing), 30u);
  EXPECT_EQ(peek32(w + 20), model_data(2));
  // The halfword at +2 is the class in its low byte and the subtype above it, so the children are
  // of class 0x80 with subtypes 5 and 6, not of this class.
  EXPECT_EQ(peek16(c1 + 2), 0x0580u);
  EXPECT_EQ(peek16(c2 + 2), 0x0680u);
  EXPECT_EQ(peek8(c1), 5u);
  EXPECT_EQ(peek8(c2), 5u);
  // These eight bytes are x, y, z and the size at +62.
  for (uint32_t c : {c1, c2}) EXPECT_EQ(bytes(c + 56, 8), bytes(w + 56, 8));
}

struct volume_case {
  uint32_t subtype;
  int32_t size;
  uint32_t flags, attack;
};

TEST_F(FxBlast2Test, RunRegistersAVolumeOfHalfTheSize) {
  // Empty behaviour routines leave the size alone, so the volume can be worked out from the size
  // given in the case.
  table(kSubTable, {kSubNone1At, kSubNone2At});
  // The low bits of the flags are the size divided by 8, rounded down: 401 and 400 both give 50,
  // 803 gives 100. Bit 6 of the subtype turns 0xC000 into 0xA000. The stronger attack word needs
  // the whole subtype to be 6, so 0x46 does not get it although it runs the same curve.
  const volume_case cases[] = {
      {0x06, 401, 0xC000 | 50, 0x30000000},  // exactly 6 strikes harder
      {0x46, 400, 0xA000 | 50, 0x10000008},  // bit 6: the other side
      {0x02, 803, 0xC000 | 100, 0x10000008},
      {0x86, 40, 0xC000 | 5, 0x10000008},
  };
  for (const volume_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    uint32_t w = alloc72();
    poke8(w + 3, c.subtype);
    // State 1 skips the start, which would reset the size to 0.
    poke8(w + 8, 1);
    poke8(w + 9, 1);  // an empty behaviour routine
    put_svector(w + 56, 10, -20, 30);
    poke16(w + 62, uint32_t(c.size));
    poke32(kHitCountAt, 0);
    call(kMainAt, w);
    ASSERT_EQ(hit_count(), 1u);
    port_test::FxTest::hit_entry h = hit(0);
    EXPECT_EQ(h.x, 10);
    EXPECT_EQ(h.y, -20);
    EXPECT_EQ(h.z, 30);
    EXPECT_EQ(h.flags, c.flags);
    // The top byte is 128 plus the pool slot, the rest the low 24 bits of kHitRecord. Each case
    // allocates another slot, so the byte changes from case to case.
    EXPECT_EQ(h.link, (128 + slot_of(w)) << 24 | 0x0986D8);
    EXPECT_EQ(h.effect, c.attack);
    EXPECT_EQ(peek32(kHitRecord + 4) & 0xFF, 128u);
    EXPECT_EQ(peek16(w + 62), uint32_t(c.size)) << "the empty routine keeps the size";
  }
}

struct step_case {
  const char* what;
  uint32_t subtype;
  int32_t size, rate, accel;
  uint32_t fade;
  int32_t size_after, rate_after;
  uint32_t state_after, fade_after, colour;
};

// Calls the size step on hand-made works. The acceleration is added to the rate first and the new
// rate to the size: 100 with rate 50 and acceleration -5 gives rate 45 and size 145. Curve 4 and
// the default curves replace a negative rate only after it has moved the size, so 800 goes to 795
// and not to 780.
TEST_F(FxBlast2Test, EachCurveGrowsFadesAndEnds) {
  // Fade steps differ by curve. Curve 2 adds 14 to the byte at +10 once past 270 and shows 128
  // minus it. Curve 5 adds 1 and takes off 16 per count, so a count of 3 shows 80 and 8 ends it.
  // Curve 6 adds 10 above 2048 and ends when it has faded out. Curve 4 shows an eighth of the size
  // while shrinking (795 gives 99), and the default curves half of it (200 gives 100).
  const step_case cases[] = {
      {"1 below 0 while shrinking", 1, 10, -20, 0, 0, 0, -20, 2, 0, level(0)},
      {"1 below 0 while growing", 1, -100, 20, 0, 0, 0, 20, 2, 0, level(128)},
      {"1 shrinking below 256: half", 1, 110, -10, 0, 0, 100, -10, 1, 0, level(50)},
      {"1 shrinking from 256", 1, 266, -10, 0, 0, 256, -10, 1, 0, level(128)},
      {"2 ends when it stops growing", 2, 400, 5, -5, 0, 0, 0, 2, 0, level(128)},
      {"2 growing up to 270", 2, 250, 20, 0, 0, 270, 20, 1, 0, level(128)},
      {"2 growing past 270", 2, 260, 20, 0, 0, 280, 20, 1, 14, level(114)},
      {"2 faded past 128", 2, 260, 20, 0, 120, 280, 20, 1, 134, level(0)},
      {"4 growing", 4, 500, 10, -5, 0, 505, 5, 1, 0, level(128)},
      {"4 shrinking: rate -20, acceleration kept", 4, 800, 0, -5, 0, 795, -20, 1, 0, level(99)},
      {"4 shrinking above 1024", 4, 2000, -20, -5, 0, 1975, -20, 1, 0, level(128)},
      {"4 below 100 ends", 4, 110, -20, -5, 0, 0, -20, 2, 0, level(0)},
      {"5 fading while slow", 5, 1000, 135, -6, 2, 1129, 129, 1, 3, level(80)},
      {"5 ends by its counter, size kept", 5, 1000, 135, -6, 7, 1129, 129, 2, 8, level(0)},
      {"5 fast: no fading", 5, 1000, 150, -6, 2, 1144, 144, 1, 2, level(96)},
      {"6 up to 2048", 6, 1000, 280, 0, 0, 1280, 280, 1, 0, level(128)},
      {"6 fading above 2048", 6, 2000, 280, 0, 20, 2280, 280, 1, 30, level(98)},
      {"6 faded out ends", 6, 2000, 280, 0, 120, 0, 280, 2, 130, level(0)},
      {"default growing", 0, 100, 50, -5, 0, 145, 45, 1, 0, level(128)},
      {"default shrinking from 256", 3, 300, 0, -5, 0, 295, -10, 1, 0, level(128)},
      {"default shrinking below 256", 7, 215, -10, -5, 0, 200, -10, 1, 0, level(100)},
      {"default below 100: level -100", 0, 110, -10, -5, 0, 0, -10, 2, 0, 0xFFFFFF9Cu},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t w = alloc72();
    poke8(w + 3, c.subtype);
    poke8(w + 8, 1);
    poke8(w + 10, c.fade);
    poke8(w + 11, 9);
    poke16(w + 62, uint32_t(c.size));
    poke16(w + 68, uint32_t(c.rate));
    poke16(w + 70, uint32_t(c.accel));
    // A dirty matrix proves that the step clears it before scaling.
    fill(w + 24, 32, 0xA5);
    // The recorder keeps the calls of earlier cases, so it is cleared to leave exactly this step's
    // call.
    spins.clear();
    call(kSizeStepAt, w);
    EXPECT_EQ(peek_s16(w + 62), c.size_after);
    EXPECT_EQ(peek_s16(w + 68), c.rate_after);
    EXPECT_EQ(peek_s16(w + 70), c.accel) << "the acceleration stays";
    EXPECT_EQ(peek8(w + 8), c.state_after);
    EXPECT_EQ(peek8(w + 10), c.fade_after);
    EXPECT_EQ(peek32(w + 64), c.colour);
    ASSERT_EQ(spins.size(), 1u) << "drawn every frame, the last at its end size";
    // The counter at +11 is raised from 9 to 10 before the angle is taken from it.
    EXPECT_EQ(spins[0].angle, 10 * 128);
    EXPECT_EQ(spins[0].diag, std::vector<int32_t>(3, c.size_after));
    std::vector<uint32_t> m = words(w + 24, 8);
    // Words 0, 2 and 4 hold the diagonal of the 3x3 halfword matrix and are checked through diag.
    // The other words, the translation among them, must be 0.
    m[0] = m[2] = m[4] = 0;
    EXPECT_EQ(m, std::vector<uint32_t>(8, 0));
  }
}

// A curve-2 blast from start to release through the class routine.
TEST_F(FxBlast2Test, ABlastRunsToItsReleaseWithOneSound) {
  table(kSubTable, {kSizeStepAt});
  // Subtype 0x42 starts at rate 70 with acceleration -5. The sizes run 65, 125, 180, 230, 275, so
  // fading begins in the fifth growing frame, and nine fades of 14 leave level 2 in the last one.
  uint32_t w = blast(0x42, -40);
  uint32_t frames = 0;
  while (!released(w) && frames < 40) {
    poke32(kHitCountAt, 0);
    call(kMainAt, w);
    ++frames;
  }
  // Start; growth 65, 60, ... 5 (13 frames); the 14th stops growing and ends
  // the curve; the release.
  EXPECT_EQ(frames, 1u + 13u + 1u + 1u);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{161});
}

TEST_F(FxBlast2Test, SmokeVariantShowsItsFramesAndThrowsDebris) {
  // Frames: 2 blanks of frame 0, 1 of frame 1 (size 200 unsigned), then the end.
  put_words(kSmokeFrames, {0x11110001, 0x40200228, 0x11110002, 0x806001C8, 0x11110003, 0x00000010});
  // The debris spawner draws angles and picks from rand.
  rand_values.assign(64, 0);
  answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
  answer_import("rsin", [](const port_test::import_call&) { return 0u; });
  uint32_t w = blast(255, -40);
  poke32(w + 68, 0x7777);
  call(kMainAt, w);
  EXPECT_EQ(peek8(w), 3u);
  EXPECT_EQ(peek8(w + 8), 3u);
  EXPECT_EQ(peek32(w + 24), 0x2C808080u);
  expect_svector(w + 28, -600, -40, 768);
  // A smoke record is two words. The first goes to +20; the second holds the halfword for +34,
  // then the duration byte and the size byte: 0x40200228 is 0x4020, duration 2, size 40.
  EXPECT_EQ(peek32(w + 20), 0x11110001u);
  EXPECT_EQ(peek16(w + 34), 0x4020u);
  EXPECT_EQ(peek16(w + 36), 40u);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek8(w + 10), 2u);
  EXPECT_TRUE(sound_ids().empty());
  // Three item drops (class 0x86) thrown from the blast's position.
  EXPECT_TRUE(address_calls.empty());
  uint32_t drops = 0;
  for (uint32_t n = 0; n < 64; ++n)
    if (peek8(kPool72 + 72 * n + 2) == 0x86) ++drops;
  EXPECT_EQ(drops, 3u);

  // Cleared after the start, so the zero checked at the end covers the smoke frames.
  poke32(kHitCountAt, 0);
  call(kMainAt, w);
  EXPECT_EQ(peek32(w + 20), 0x11110001u) << "frame 0 lasts two frames";
  call(kMainAt, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek32(w + 20), 0x11110002u);
  EXPECT_EQ(peek16(w + 34), 0x8060u);
  // The size byte 0xC8 must be widened unsigned; as a signed byte it would be -56.
  EXPECT_EQ(peek16(w + 36), 200u);
  EXPECT_FALSE(released(w));
  call(kMainAt, w);
  EXPECT_TRUE(released(w)) << "a duration of 0 ends the smoke";
  // The end record is not shown: its first word 0x11110003 never reaches +20, and the release
  // comes in the same call.
  EXPECT_EQ(peek32(w + 20), 0x11110002u);
  EXPECT_EQ(hit_count(), 0u) << "the smoke registers no volume";
}

// Only a frame loaded by the step ends the smoke: a first frame of
// duration 0 is shown, and its byte counter wraps to 256 frames.
TEST_F(FxBlast2Test, AFirstSmokeFrameOfDuration0LastsItsWrappedCount) {
  put_words(kSmokeFrames, {0x11110001, 0x40200028, 0x11110002, 0x00000000});
  rand_values.assign(64, 0);
  answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
  answer_import("rsin", [](const port_test::import_call&) { return 0u; });
  uint32_t w = blast(255, -40);
  call(kMainAt, w);
  EXPECT_FALSE(released(w));
  EXPECT_EQ(peek32(w + 20), 0x11110001u);
  EXPECT_EQ(peek16(w + 34), 0x4020u);
  EXPECT_EQ(peek16(w + 36), 40u);
  EXPECT_EQ(peek8(w + 10), 0u);
  // The first step takes the counter from 0 to 255, so 255 steps bring it to 1, and the 256th
  // loads frame 1.
  for (int n = 0; n < 255; ++n) call(kMainAt, w);
  EXPECT_FALSE(released(w));
  EXPECT_EQ(peek8(w + 10), 1u);
  call(kMainAt, w);
  EXPECT_TRUE(released(w)) << "frame 1 has duration 0";
  EXPECT_EQ(peek32(w + 20), 0x11110001u);
}

TEST_F(FxBlast2Test, DistanceOfTwoPositions) {
  // The differences are 3, 4 and 0, so the distance is exactly 5.
  put_svector(0x80160800, 100, -200, 300);
  put_svector(0x80160808, 103, -196, 300);
  EXPECT_EQ(call(kDistanceAt, 0x80160800, 0x80160808), 5u);
  // Differences and squares in 32 bits: 60000^2 + 30000^2 wraps.
  put_svector(0x80160800, 30000, 0, 0);
  put_svector(0x80160808, -30000, -30000, 0);
  call(kDistanceAt, 0x80160800, 0x80160808);
  // 3,600,000,000 + 900,000,000 is 4,500,000,000, which less 2^32 leaves 205,032,704. The argument
  // is checked instead of the result, as it shows the wrapped sum itself.
  EXPECT_EQ(calls_of("SquareRoot0").back().args[0], 205032704u);
}

// The two empty behaviour routines, called by their own addresses on a
// blast: 0, and nothing written or called.
TEST_F(FxBlast2Test, TheEmptySubStatesWriteNothing) {
  for (uint32_t at : {kSubNone1At, kSubNone2At}) {
    SCOPED_TRACE(testing::Message() << std::hex << at);
    const uint32_t w = alloc72();
    poke8(w + 8, 1);
    poke8(w + 9, at == kSubNone1At ? 0 : 1);
    import_calls.clear();
    address_calls.clear();
    // The snapshots must follow the pokes and the allocation, which change RAM themselves. They
    // cover the 2 MB of main RAM and the 1 KB scratchpad.
    const std::vector<uint8_t> ram = bytes(0x80000000, 0x200000);
    const std::vector<uint8_t> scratch = bytes(0x1F800000, 0x400);
    EXPECT_EQ(call(at, w), 0u);
    EXPECT_TRUE(bytes(0x80000000, 0x200000) == ram) << "console RAM changed";
    EXPECT_EQ(bytes(0x1F800000, 0x400), scratch);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace

}  // namespace fx_blast2_test
