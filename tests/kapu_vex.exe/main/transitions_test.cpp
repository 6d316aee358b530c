// Transition effects: the step runner over a synthetic step table up to the
// task's end, the freeze waiting for buffer 1, the restore and its second
// form per buffer, the zoom grid's arithmetic and the spinning zoom's
// variants, the disc, iris, bands and darkening frame by frame with the
// effect-end writes, and the game-over bars and picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/frame_kit.h"

namespace transitions_test {

namespace {

// Drives the effect routines one call at a time: each test seeds guest memory at literal
// addresses, calls a routine by address and reads back state, environment records and linked
// packets. The routines share the step, phase and counter bytes, so a test sets those it depends
// on before calling. Disc, iris, bands and darkening take a first call in phase 0 that sets up
// their packets, then one call per frame; frame_on goes before a drawing call to pick the buffer
// and unlink the previous frame's packets. The last frame of an effect is checked through
// expect_effect_end, which expects the phase back at 0, ready for the next step.
constexpr uint32_t kPictureAt = 0x80016DAC;
constexpr uint32_t kBarsAt = 0x80016E90;
constexpr uint32_t kWipeRunAt = 0x80018050;
constexpr uint32_t kFreezeAt = 0x800180D4;
constexpr uint32_t kFreeze2At = 0x800181D4;
constexpr uint32_t kRestoreAt = 0x800182D4;
constexpr uint32_t kRestore2At = 0x8001840C;
constexpr uint32_t kSpinZoomAt = 0x80018534;
constexpr uint32_t kDiscAt = 0x80018850;
constexpr uint32_t kIrisAt = 0x80018BB8;
constexpr uint32_t kBandsAt = 0x80019210;
constexpr uint32_t kDarkenAt = 0x800194C4;
constexpr uint32_t kGridInitAt = 0x800196A0;
constexpr uint32_t kGridTransformAt = 0x80019760;

constexpr uint32_t kFadeMode = 0x80098A68;
constexpr uint32_t kKind = 0x80098A69;
// Step selects the routine within a kind and phase the stage within that routine. The spinning
// zoom is the exception: it reads phase as its variant, 0 or 1, and has no set-up call here.
constexpr uint32_t kStep = 0x80098A6A;
constexpr uint32_t kPhase = 0x80098A6B;
constexpr uint32_t kCounter = 0x80098A6C;
constexpr uint32_t kTileOn = 0x80098A70;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kLevel = 0x80098A76;
constexpr uint32_t kSubmitHold = 0x80098810;
constexpr uint32_t kDrawOff = 0x80098824;
constexpr uint32_t kSelector = 0x80098864;
// The two records lie 144 bytes apart, which is why a fill of 288 bytes from the first covers
// both.
constexpr uint32_t kEnv0 = 0x800C0C48;
constexpr uint32_t kEnv1 = 0x800C0CD8;
// Twenty textured quads of 40 bytes, ten per buffer, so buffer 1's set starts at +400. The 800
// bytes end exactly at kGridOut, and the 18 output points of 4 bytes end exactly at kRing0.
constexpr uint32_t kZoomQuads = 0x80098E70;
constexpr uint32_t kGridPoints = 0x8008214C;
constexpr uint32_t kGridOut = 0x80099190;
// Each ring set holds 32 shaded quads of 36 bytes, 1152 bytes in all, one set per buffer. The
// disc, iris and bands build their packets in this same memory, so each needs its own set-up call
// first.
constexpr uint32_t kRing0 = 0x800991D8;
constexpr uint32_t kRing1 = 0x80099658;
constexpr uint32_t kDrawModes = 0x80098160;
constexpr uint32_t kSlot2 = 0x801F8200;
constexpr uint32_t kCurrent = 0x801F8300;

// Packs a vertex with x in the low half and y in the high half. The masks keep a negative x from
// spilling into y: xy(-1, 2) gives 0x0002FFFF.
uint32_t xy(int32_t x, int32_t y) { return uint32_t(y & 0xFFFF) << 16 | uint32_t(x & 0xFFFF); }

// Synthetic angle table of the rings: cos and sin by k = angle / 128.
int32_t ring_cos(uint32_t k) { return k == 0 ? 4096 : k == 31 ? -2048 : 100; }
// Only entries 0 and 31 are distinctive, since the disc test checks the quads that touch them. The
// value 100 is small enough that radius 40 gives 40 * 100 / 4096 = 0, putting those vertices on
// the centre.
int32_t ring_sin(uint32_t k) { return k == 0 ? 0 : k == 31 ? -3547 : 100; }

class TransitionsTest : public port_test::FrameTest {
 protected:
  TransitionsTest() {
    // Not the library's encoding: x and y are stored unshifted beside a set bit 15, so an expected
    // value such as 0x8000 | 496 << 4 shows directly that x 0, y 496 was asked for.
    answer_import("GetClut", [](const port_test::import_call& c) { return 0x8000u | c.args[1] << 4 | c.args[0]; });
    answer_import("GetTPage", [](const port_test::import_call& c) {
      // Packs the four arguments into separate fields so each can be read back; x 320 with y 256
      // or more and zero modes gives 5 << 1 | 1.
      return c.args[0] << 12 | c.args[1] << 8 | c.args[2] / 64 << 1 | (c.args[3] >= 256 ? 1u : 0u);
    });
    answer_import("rcos", [](const port_test::import_call& c) -> uint32_t {
      if (c.args[0] == 0) return 4096;
      // The quarter turn needs its exact value for the grid test; the ring table would answer 100
      // for 1024 / 128 = 8.
      if (c.args[0] == 1024) return 0;
      return uint32_t(ring_cos(c.args[0] / 128));
    });
    answer_import("rsin", [](const port_test::import_call& c) -> uint32_t {
      if (c.args[0] == 0) return 0;
      if (c.args[0] == 1024) return 4096;
      return uint32_t(ring_sin(c.args[0] / 128));
    });
    answer_import("CloseTh", [](const port_test::import_call&) { return 1u; });
    answer_import("ChangeTh", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
    answer_import("SsUtKeyOffV", [](const port_test::import_call&) { return 0u; });
    poke32(kCurrent, kSlot2);
    // A non-zero first halfword makes the end of the task visible, because ending writes 0 there.
    poke16(kSlot2, 127);
    // Fade mode and fade word start non-zero so that the tests can see them cleared, by the effect
    // end and by the restore respectively.
    poke8(kFadeMode, 2);
    poke16(kFadeWord, 0xFFFF);
  }
  // Selects the buffer and links table entry 2 to 1 and 1 to 0 again. The mask leaves a zero
  // length byte in each link word, so the entries are empty and packets from an earlier call no
  // longer show up in ot_packets.
  void frame_on(uint32_t b) {
    poke8(kBufferNumber, b);
    poke32(ot_entry(2), ot_entry(1) & 0x00FFFFFF);
    poke32(ot_entry(1), ot_entry(0) & 0x00FFFFFF);
  }
  // The common finish of an effect: step_after is the step the test started from plus one, and
  // phase 0 lets the following step begin with its own set-up.
  void expect_effect_end(uint32_t step_after) {
    EXPECT_EQ(peek16(kTileOn), 1u);
    EXPECT_EQ(peek8(kFadeMode), 0u);
    EXPECT_EQ(peek8(kPhase), 0u);
    EXPECT_EQ(peek16(kLevel), 255u);
    EXPECT_EQ(peek8(kStep), step_after);
  }
  // Record words at +2 (display y), +22 (clip y), +30 (offset y), +42..+44.
  std::vector<uint32_t> record(uint32_t r) {
    return {peek16(r + 2), peek16(r + 22), peek16(r + 30), peek8(r + 42), peek8(r + 43), peek8(r + 44)};
  }
  // Vertices sit 8 bytes apart from +8 because a colour word precedes each one in the shaded
  // quads. The cast restores the sign, as a vertex may lie left of or above the screen.
  int32_t x_of(uint32_t p, uint32_t n) { return int16_t(peek16(p + 8 + 8 * n)); }
  int32_t y_of(uint32_t p, uint32_t n) { return int16_t(peek16(p + 10 + 8 * n)); }
};

TEST_F(TransitionsTest, TheRunnerRunsTheKindsStepsUntilTheTaskEnds) {
  // Kind 3: step 0 a routine of the test (which moves the step on), step 1
  // the restore (routine index 6).
  put_words(0x800821E0 + 12, {0x00000602});
  // Kind 3's word lies at 4 * 3 in the step table and is read a byte per step from the low end:
  // 0x0602 gives routine 2 for step 0 and routine 6 for step 1. Those are the two entries filled
  // in here.
  put_words(0x800821BC, {0, 0, 0x80123400, 0, 0, 0, 0x800182D4, 0, 0});
  poke8(kKind, 3);
  poke8(kStep, 0);
  poke8(kPhase, 0);
  poke32(kDrawOff, 0);
  poke32(kSubmitHold, 1);
  // Takes the place of an effect that finishes in one frame: it moves the step on and leaves the
  // phase at 0, so the runner picks the restore next.
  by_address = [this](const port_test::address_call& c) {
    EXPECT_EQ(c.address, 0x80123400u);
    poke8(kStep, peek8(kStep) + 1);
    return 0u;
  };
  std::vector<std::string> order;
  bool closed = false;
  answer_import("CloseTh", [&](const port_test::import_call&) {
    closed = true;
    return 1u;
  });
  answer_import("ChangeTh", [&](const port_test::import_call& c) -> uint32_t {
    EXPECT_EQ(c.args[0], 0xFF000000u);
    // The runner loops until its thread is gone, so the switch that follows CloseTh is where the
    // test has to break out; call_leaving expects this exception.
    if (closed) throw port_test::leave_loop{};
    // Before each ordinary switch the first two halfwords of the slot are both 1.
    EXPECT_EQ(peek16(kSlot2), 1u);
    EXPECT_EQ(peek16(kSlot2 + 2), 1u);
    order.push_back(std::to_string(peek8(kStep)) + "/" + std::to_string(peek8(kPhase)));
    // Flips the buffer as a real frame would. Without it the restore would stay on buffer 0, where
    // it waits once drawing is on, and the loop would not end.
    poke8(kBufferNumber, peek8(kBufferNumber) ^ 1);
    return 1;
  });
  poke8(kBufferNumber, 0);  // the restore's frame is drawn into buffer 1
  call_leaving(kWipeRunAt);
  // First switch: the test's routine has set step 1. Second switch: the restore has run on buffer
  // 1 and reached phase 1. Its next call ends the task, so no third entry is recorded.
  EXPECT_EQ(order, (std::vector<std::string>{"1/0", "1/1"}));
  EXPECT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(peek16(kFadeWord), 0u);
  EXPECT_EQ(peek16(kSlot2), 0u) << "the task ended";
  EXPECT_EQ(peek32(kSubmitHold), 0u);
}

TEST_F(TransitionsTest, TheFreezeWaitsForBufferOneThenMovesOn) {
  for (uint32_t at : {kFreezeAt, kFreeze2At}) {
    SCOPED_TRACE(at);
    // The pattern 0x11 tells written bytes from untouched ones. In the records checked below, the
    // byte at +42 keeps 0x11, so the freeze leaves it alone, while the other listed fields become
    // 0.
    fill(kEnv0, 288, 0x11);
    poke8(kPhase, 0);
    poke8(kStep, 1);
    poke32(kSubmitHold, 0);
    poke32(kDrawOff, 0);
    poke32(kSelector, 0);
    frame_on(0);
    call(at);
    EXPECT_EQ(peek8(kPhase), 0u);
    EXPECT_EQ(peek32(kSubmitHold), 0u);
    EXPECT_EQ(peek16(kEnv0 + 2), 0x1111u) << "nothing changes on a frame of buffer 0";

    frame_on(1);
    call(at);
    EXPECT_EQ(peek8(kPhase), 1u);
    EXPECT_EQ(peek8(kStep), 1u);
    EXPECT_EQ(record(kEnv0), (std::vector<uint32_t>{0, 0, 0, 0x11, 0, 0}));
    EXPECT_EQ(record(kEnv1), (std::vector<uint32_t>{0, 0, 0, 0x11, 0, 0}));
    EXPECT_EQ(peek32(kSubmitHold), 1u);
    EXPECT_EQ(peek32(kDrawOff), 1u);
    EXPECT_EQ(peek32(kSelector), 1u);
    EXPECT_EQ(peek16(kZoomQuads + 22), 0u) << "the zoom grid is ready";

    // The second stage needs no particular buffer set-up: phase 1 just moves the step from 1 to 2
    // and returns the phase to 0.
    call(at);
    EXPECT_EQ(peek8(kPhase), 0u);
    EXPECT_EQ(peek8(kStep), 2u);
  }
}

TEST_F(TransitionsTest, TheRestoreGivesTheDisplayBackPerBuffer) {
  struct row {
    const char* name;
    uint32_t at, buffer, draw_off, selector;
    uint32_t draw_off_after, selector_after, phase_after;
    bool records;
  };
  // The restore takes two frames. With drawing off, a buffer 0 frame turns it on and a buffer 1
  // frame waits; with drawing on, a buffer 1 frame writes the records and enters phase 1 while
  // buffer 0 waits. Whenever the first form acts it also clears the selector, which the second
  // form leaves at 1.
  const row rows[] = {
      {"buffer 0 turns drawing on", kRestoreAt, 0, 1, 1, 0, 0, 0, false},
      {"second form keeps the selector", kRestore2At, 0, 1, 1, 0, 1, 0, false},
      {"buffer 1 waits for drawing on", kRestoreAt, 1, 1, 1, 1, 1, 0, false},
      {"buffer 0 with drawing on waits", kRestoreAt, 0, 0, 1, 0, 1, 0, false},
      {"buffer 1 restores the records", kRestoreAt, 1, 0, 1, 0, 0, 1, true},
      {"second form on buffer 1", kRestore2At, 1, 0, 1, 0, 1, 1, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fill(kEnv0, 288, 0x11);
    poke8(kPhase, 0);
    poke32(kSubmitHold, 1);
    poke32(kDrawOff, r.draw_off);
    poke32(kSelector, r.selector);
    frame_on(r.buffer);
    call(r.at);
    EXPECT_EQ(peek32(kDrawOff), r.draw_off_after);
    EXPECT_EQ(peek32(kSelector), r.selector_after);
    EXPECT_EQ(peek8(kPhase), r.phase_after);
    EXPECT_EQ(peek32(kSubmitHold), r.records ? 0u : 1u);
    if (r.records) {
      // The records are crosswise: one displays at y 256 while drawing at 0, the other displays at
      // 0 while drawing at 256, so the buffer being shown is not the one being drawn.
      EXPECT_EQ(record(kEnv0), (std::vector<uint32_t>{256, 0, 0, 0, 1, 1}));
      EXPECT_EQ(record(kEnv1), (std::vector<uint32_t>{0, 256, 256, 0, 1, 1}));
    } else {
      EXPECT_EQ(peek16(kEnv0 + 2), 0x1111u);
    }
  }
  for (uint32_t at : {kRestoreAt, kRestore2At}) {
    // Clearing the recorded calls per form keeps the CloseTh count below at one; otherwise the
    // second form would see the first one's call too.
    import_calls.clear();
    poke16(kSlot2, 127);
    poke8(kPhase, 1);
    poke32(kSubmitHold, 1);
    poke16(kFadeWord, 0xFFFF);
    poke16(kTileOn, 1);
    call(at);
    EXPECT_EQ(peek32(kSubmitHold), 0u);
    EXPECT_EQ(peek16(kFadeWord), 0u);
    EXPECT_EQ(peek16(kTileOn), 1u) << "the black rectangle stays";
    EXPECT_EQ(peek16(kSlot2), 0u);
    EXPECT_EQ(calls_of("CloseTh").size(), 1u);
  }
}

TEST_F(TransitionsTest, TheGridTextureCoordinatesAndPages) {
  call(kGridInitAt);
  struct row {
    uint32_t j, page;
    std::vector<uint32_t> uv;  // (u, v) of vertices 0-3 as v << 8 | u
  };
  // Each set of ten is five columns by two rows, with the page equal to the column: quad 19 is
  // quad 9 of the second set, so column 4, lower row. Columns span 64 texels, but the last stops
  // at u 63, the final pixel of a 320-wide picture. The upper row runs from v 0 to 120, the lower
  // from 119 to 239.
  const row rows[] = {
      {0, 0, {0x0000, 0x0040, 0x7800, 0x7840}},
      {3, 3, {0x0000, 0x0040, 0x7800, 0x7840}},
      {4, 4, {0x0000, 0x003F, 0x7800, 0x783F}},
      {5, 0, {0x7700, 0x7740, 0xEF00, 0xEF40}},
      {9, 4, {0x7700, 0x773F, 0xEF00, 0xEF3F}},
      {10, 0, {0x0000, 0x0040, 0x7800, 0x7840}},
      {19, 4, {0x7700, 0x773F, 0xEF00, 0xEF3F}},
  };
  for (const row& r : rows) {
    uint32_t p = kZoomQuads + 40 * r.j;
    EXPECT_EQ(peek16(p + 22), r.page) << r.j;
    std::vector<uint32_t> uv;
    for (uint32_t k = 0; k < 4; ++k) uv.push_back(peek16(p + 12 + 8 * k));
    EXPECT_EQ(uv, r.uv) << r.j;
  }
}

TEST_F(TransitionsTest, TheGridTurnsAndScalesWithTheConsolesShifts) {
  put_words(kGridPoints, {xy(200, 100), xy(100, 120), xy(160, 120)});
  struct row {
    uint32_t angle, scale;
    uint32_t out[3];
  };
  // Worked for the second row: (200, 100) is (40, -20) from the centre, doubled to (80, -40); a
  // quarter turn gives (40, 80), hence (200, 200). In the third row -20 * 3000 / 4096 = -14.6
  // becomes -15, so y is 105: an arithmetic shift, not a division that truncates towards zero.
  const row rows[] = {
      {0, 4096, {xy(200, 100), xy(100, 120), xy(160, 120)}},
      {1024, 8192, {xy(200, 200), xy(160, 0), xy(160, 120)}},
      {0, 3000, {xy(189, 105), xy(116, 120), xy(160, 120)}},  // -43.9 rounds down
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.angle);
    call(kGridTransformAt, 160, 120, r.angle, r.scale);
    EXPECT_EQ(words(kGridOut, 3), std::vector<uint32_t>(r.out, r.out + 3));
  }
}

TEST_F(TransitionsTest, TheSpinningZoomTurnsExceptInVariantOne) {
  // Quad q's corners are points q, q + 1, q + 2, q + 3.
  for (uint32_t q = 0; q < 10; ++q) put_words(0x80082194 + 4 * q, {q | (q + 1) << 8 | (q + 2) << 16 | (q + 3) << 24});
  for (uint32_t i = 0; i < 18; ++i) poke32(kGridPoints + 4 * i, xy(160 + int32_t(i), 120));
  put_words(0x80097A60, {0x2C111111, 0x2C222222, 0x2E333333, 0x2E444444});
  poke16(0x80097A78, 0x0100);
  poke16(0x80097A7C, 0x0020);
  struct row {
    uint32_t variant, counter, buffer;
    uint32_t angle, scale, colour, page_bits;
  };
  // Variant 0 turns 32 units per count, 4 * 32 = 128, while variant 1 keeps angle 0. The scale is
  // 200 * counter + 256. The colours fit index 2 * variant + (counter & 1), and the variant 1 rows
  // pair an odd counter with buffer 0 and an even one with buffer 1, so counter parity and buffer
  // number cannot be confused.
  const row rows[] = {
      {0, 4, 0, 128, 1056, 0x2C111111, 0x0100},
      {0, 5, 1, 160, 1256, 0x2C222222, 0x0100},
      {1, 5, 0, 0, 1256, 0x2E444444, 0x0020},
      {1, 8, 1, 0, 1856, 0x2E333333, 0x0020},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.variant << " " << r.counter);
    import_calls.clear();
    poke8(kPhase, r.variant);
    poke8(kCounter, r.counter);
    poke8(kStep, 2);
    poke32(kSubmitHold, 1);
    frame_on(r.buffer);
    // Of this seed only the low 0x03 may survive, with the variant's bits added. If the old upper
    // bits were kept, the page word would gather bits from frame to frame.
    for (uint32_t q = 0; q < 20; ++q) poke16(kZoomQuads + 40 * q + 22, 0xFF83);
    call(kSpinZoomAt);
    EXPECT_EQ(calls_of("rcos")[0].args[0], r.angle);
    EXPECT_EQ(peek32(kSubmitHold), 0u);
    EXPECT_EQ(peek8(kCounter), r.counter + 1);
    EXPECT_EQ(peek8(kStep), 2u);
    std::vector<uint32_t> p = ot_packets(2);
    ASSERT_EQ(p.size(), 10u);
    uint32_t set = kZoomQuads + 400 * r.buffer;
    // Each packet is linked in at the head of the entry, so the last quad, at 9 * 40 = 360, comes
    // out first.
    EXPECT_EQ(p.front(), set + 360);
    EXPECT_EQ(p.back(), set);
    for (uint32_t q = 0; q < 10; ++q) {
      uint32_t a = set + 40 * q;
      EXPECT_EQ(packet_len(a), 9u);
      EXPECT_EQ(packet_word(a, 1), r.colour);
      EXPECT_EQ(peek16(a + 22), 0x03u | r.page_bits);
      EXPECT_EQ(peek16(a + 14), 0x8000u | 496 << 4);
      // Corner k of quad q is output point q + k because of the corner table seeded above.
      for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(peek32(a + 8 + 8 * k), peek32(kGridOut + 4 * (q + k)));
    }
    EXPECT_EQ(peek16(kZoomQuads + 400 * (1 - r.buffer) + 22), 0xFF83u) << "the other set is left";
  }
  // Scale 200 c + 256 reaches the transform: with angle 0, c = 20, scale
  // 4256, the point 17 pixels right of the centre lands 17 * 4256 / 4096.
  poke8(kPhase, 1);
  poke8(kCounter, 20);
  call(kSpinZoomAt);
  EXPECT_EQ(peek32(kGridOut + 4 * 17), xy(160 + 17, 120));
  // The offset 17 comes out as 17 at scale 4096 as well, so it cannot show that 4256 was used. An
  // offset of 1000 can: 1000 * 4256 / 4096 = 1039. The counter is set again because the call
  // raised it to 21.
  poke32(kGridPoints + 4 * 17, xy(160 + 1000, 120));
  poke8(kCounter, 20);
  call(kSpinZoomAt);
  EXPECT_EQ(peek32(kGridOut + 4 * 17), xy(160 + 1039, 120));

  poke8(kPhase, 0);
  // Count 63 is the last frame, so this single call draws and also finishes the effect, taking
  // step 2 to 3.
  poke8(kCounter, 63);
  poke8(kStep, 2);
  call(kSpinZoomAt);
  expect_effect_end(3);
}

TEST_F(TransitionsTest, TheDiscGrowsByFourAFrame) {
  poke8(kPhase, 0);
  poke8(kCounter, 0);
  call(kDiscAt);
  EXPECT_EQ(peek8(kPhase), 1u);
  EXPECT_TRUE(ot_packets(2).empty()) << "the set-up frame draws nothing";
  EXPECT_EQ(calls_of("rcos").size(), 32u);
  EXPECT_EQ(calls_of("rcos")[31].args[0], 31u * 128);
  // The set-up stores one 4-byte entry per angle directly after the second ring, with the cosine
  // in the first halfword. Drawing frames reuse this table.
  EXPECT_EQ(peek16(0x80099AD8 + 4 * 31), uint32_t(uint16_t(-2048)));
  // The first and last quad of both sets stand for the whole fill. Vertices 0 and 1, at the
  // centre, are white and vertices 2 and 3, on the rim, are black; 0x3A in the top byte is the
  // semi-transparent shaded quad command.
  for (uint32_t p : {kRing0, kRing0 + 36 * 31, kRing1, kRing1 + 36 * 31}) {
    EXPECT_EQ(peek32(p), 0x08000000u);
    EXPECT_EQ(packet_word(p, 1), 0x3AFFFFFFu);
    EXPECT_EQ(packet_word(p, 3), 0x00FFFFFFu);
    EXPECT_EQ(packet_word(p, 5), 0x00000000u);
    EXPECT_EQ(packet_word(p, 7), 0x00000000u);
  }
  std::vector<port_test::import_call> modes = calls_of("SetDrawMode");
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].args[0], kDrawModes);
  EXPECT_EQ(modes[1].args[0], kDrawModes + 12);
  for (const auto& c : modes) {
    EXPECT_EQ(c.args[1], 1u);
    EXPECT_EQ(c.args[2], 1u);
    EXPECT_EQ(c.args[3], 320u);
    EXPECT_EQ(c.args[4], 0u);
  }

  // The radius is 4 * counter, so 10 gives 40. The centre pair and angle 1 all land on (160, 120),
  // leaving only vertex 2 of quad 0 out at x 200.
  poke8(kCounter, 10);
  poke32(kSubmitHold, 1);
  frame_on(1);
  call(kDiscAt);
  std::vector<uint32_t> p = ot_packets(2);
  ASSERT_EQ(p.size(), 33u);
  EXPECT_EQ(p[0], kDrawModes + 12) << "the draw mode is drawn first";
  EXPECT_EQ(p[1], kRing1 + 36 * 31);
  EXPECT_EQ(p[32], kRing1);
  EXPECT_EQ(peek32(kSubmitHold), 0u);
  EXPECT_EQ(peek8(kCounter), 11u);
  // Radius 40: quad 0 from angle 0 to angle 1, quad 31 from 31 to 0.
  EXPECT_EQ((std::vector<int32_t>{x_of(kRing1, 0), y_of(kRing1, 0), x_of(kRing1, 1), y_of(kRing1, 1)}),
            (std::vector<int32_t>{160, 120, 160, 120}));
  EXPECT_EQ((std::vector<int32_t>{x_of(kRing1, 2), y_of(kRing1, 2), x_of(kRing1, 3), y_of(kRing1, 3)}),
            (std::vector<int32_t>{200, 120, 160, 120}));
  // Quad 31 closes the circle, so its last vertex must wrap to angle 0 rather than read entry 32,
  // past the table. Its other rim vertex is 40 * -2048 / 4096 = -20 and 40 * -3547 / 4096 = -34.6,
  // rounded down to -35: (140, 85).
  uint32_t q31 = kRing1 + 36 * 31;
  EXPECT_EQ((std::vector<int32_t>{x_of(q31, 2), y_of(q31, 2), x_of(q31, 3), y_of(q31, 3)}),
            (std::vector<int32_t>{140, 85, 200, 120}));

  poke8(kCounter, 63);
  poke8(kStep, 1);
  frame_on(0);
  call(kDiscAt);
  EXPECT_EQ(x_of(kRing0, 2), 160 + 252);
  expect_effect_end(2);
}

TEST_F(TransitionsTest, TheIrisClosesIn60And5Frames) {
  poke8(kPhase, 0);
  poke8(kStep, 0);
  call(kIrisAt);
  EXPECT_EQ(peek8(kPhase), 1u);
  EXPECT_EQ(peek8(kCounter), 60u);
  EXPECT_EQ(packet_word(kRing0, 1), 0x3A000000u);
  EXPECT_EQ(packet_word(kRing0, 5), 0x00FFFFFFu);
  std::vector<int32_t> inner, outer;
  // The bound of 80 keeps a routine that never moves the step on from hanging the test; 65 frames
  // are expected. Vertices 0 and 2 of quad 0 are at angle 0, so their x offset from 160 is the
  // inner and outer radius.
  for (int n = 0; n < 80 && peek8(kStep) == 0; ++n) {
    frame_on(n & 1);
    call(kIrisAt);
    uint32_t q = (n & 1) ? kRing1 : kRing0;
    inner.push_back(x_of(q, 0) - 160);
    outer.push_back(x_of(q, 2) - 160);
  }
  std::vector<int32_t> want_inner, want_outer;
  // For 60 frames the inner radius shrinks from 240 to 4 with the outer fixed at 210. Five more
  // frames then shrink both, the inner from 16 to 0 and the outer from 80 to 16.
  for (int c = 60; c >= 1; --c) {
    want_inner.push_back(4 * c);
    want_outer.push_back(210);
  }
  for (int d = 4; d >= 0; --d) {
    want_inner.push_back(4 * d);
    want_outer.push_back(16 * d + 16);
  }
  EXPECT_EQ(inner, want_inner);
  EXPECT_EQ(outer, want_outer);
  expect_effect_end(1);
}

TEST_F(TransitionsTest, TheBandsCloseOver60Frames) {
  poke8(kPhase, 0);
  poke8(kStep, 2);
  call(kBandsAt);
  EXPECT_EQ(peek8(kCounter), 60u);
  EXPECT_EQ(packet_word(kRing1 + 36, 1), 0x3A000000u);
  EXPECT_EQ(packet_word(kRing1 + 36, 5), 0x00303030u);
  std::vector<int32_t> g;
  for (int n = 0; n < 70 && peek8(kStep) == 2; ++n) {
    frame_on(n & 1);
    call(kBandsAt);
    // The first two quads of the buffer's ring set serve as the top and bottom band. Vertices 0
    // and 1 are the moving edge, 2 and 3 the edge of the screen.
    uint32_t top = (n & 1) ? kRing1 : kRing0;
    g.push_back(y_of(top, 0));
    EXPECT_EQ((std::vector<int32_t>{x_of(top, 1), y_of(top, 2), x_of(top, 3), y_of(top, 3)}),
              (std::vector<int32_t>{320, 0, 320, 0}));
    EXPECT_EQ(y_of(top + 36, 0), 240 - g.back());
    EXPECT_EQ(y_of(top + 36, 2), 240);
    EXPECT_EQ(ot_packets(2), (std::vector<uint32_t>{kDrawModes + 12 * (n & 1), top + 36, top}));
  }
  ASSERT_EQ(g.size(), 60u);
  // The edge advances 3 lines per frame as 3 * (60 - counter), from 0 to 3 * 59 = 177. That passes
  // the middle at 120, so the two bands overlap by the end.
  EXPECT_EQ(g.front(), 0);
  EXPECT_EQ(g[1], 3);
  EXPECT_EQ(g.back(), 177);
  expect_effect_end(3);
}

TEST_F(TransitionsTest, TheDarkeningRuns63Frames) {
  poke8(kPhase, 0);
  call(kDarkenAt);
  EXPECT_EQ(peek8(kCounter), 63u);
  // One full-screen semi-transparent rectangle per buffer, 16 bytes each, placed straight after
  // the two draw modes.
  for (uint32_t r : {0x80098178u, 0x80098188u})
    EXPECT_EQ(words(r, 4), (std::vector<uint32_t>{0x03000000, 0x62080808, 0, xy(320, 240)}));
  int frames = 0;
  // The step is not seeded in this test, so the loop depends on fresh guest memory holding 0
  // there. The bound of 70 stops a routine that does not finish.
  while (peek8(kStep) == 0 && frames < 70) {
    frame_on(frames & 1);
    poke32(kSubmitHold, 1);
    call(kDarkenAt);
    EXPECT_EQ(ot_packets(2), (std::vector<uint32_t>{kDrawModes + 12 * (frames & 1), 0x80098178u + 16 * (frames & 1)}));
    EXPECT_EQ(peek32(kSubmitHold), 0u);
    ++frames;
  }
  EXPECT_EQ(frames, 63);
  expect_effect_end(1);
  poke8(kPhase, 2);
  frame_on(0);
  call(kDarkenAt);
  EXPECT_TRUE(ot_packets(2).empty()) << "an unhandled phase does nothing";
}

TEST_F(TransitionsTest, TheBarsAndThePicture) {
  struct row {
    int32_t h;
    int32_t top_bottom, bottom_top;
  };
  // The bars meet in the middle and part as h grows: the top bar ends at 120 - h and the bottom
  // one starts at 119 + h, so h = 50 gives 70 and 169.
  const row rows[] = {{0, 120, 119}, {120, 0, 239}, {50, 70, 169}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.h);
    // Rewinding the packet pointer for each row keeps the expected packet addresses the same.
    poke32(kPrimNext, kPrimArea);
    frame_on(0);
    poke16(0x800C1B18, uint32_t(r.h));
    call(kBarsAt);
    // Each bar takes 40 bytes of the packet area although its packet is a tag and 5 words, 24
    // bytes; the second bar therefore starts at +40.
    EXPECT_EQ(prim_bytes(), 80u);
    EXPECT_EQ(ot_packets(1), (std::vector<uint32_t>{kPrimArea + 40, kPrimArea}));
    EXPECT_EQ(packet_len(kPrimArea), 5u);
    EXPECT_EQ(words(kPrimArea + 4, 5),
              (std::vector<uint32_t>{0x28000000, xy(0, 0), xy(320, 0), xy(0, r.top_bottom), xy(320, r.top_bottom)}));
    EXPECT_EQ(words(kPrimArea + 44, 5), (std::vector<uint32_t>{0x28000000, xy(0, r.bottom_top), xy(320, r.bottom_top),
                                                               xy(0, 240), xy(320, 240)}));
  }
  poke32(kPrimNext, kPrimArea);
  // The comparison below covers whole words, including the unused upper halves beside the last two
  // texture coordinates, so the area is zeroed first.
  fill(kPrimArea, 40, 0);
  frame_on(0);
  call(kPictureAt);
  EXPECT_EQ(prim_bytes(), 40u);
  EXPECT_EQ(ot_packets(2), std::vector<uint32_t>{kPrimArea});
  EXPECT_EQ(packet_len(kPrimArea), 9u);
  uint32_t page = 0 << 12 | 0 << 8 | 5 << 1 | 1, clut = 0x8000u | 496 << 4;
  // The quad spans 255 by 128 pixels and its texture coordinates run from 0 to 255 and 0 to 128,
  // so the picture is drawn unscaled.
  EXPECT_EQ(words(kPrimArea + 4, 9), (std::vector<uint32_t>{0x2C808080, xy(32, 56), clut << 16, xy(287, 56),
                                                            page << 16 | 0x00FF, xy(32, 184), 0x8000, xy(287, 184),
                                                            0x80FF}));
}

}  // namespace

}  // namespace transitions_test
