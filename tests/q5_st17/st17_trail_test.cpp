// Stage 17's particle-row spawners and nine-row trail: kinds and subtypes
// refused, the rows filled and their points, the draw mask, the runners'
// row counters, the motion kinds and kind e's end, the draws by the mask.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_trail_test {

using port_test::any_word;
using st17_fixture::St17Test;

constexpr uint32_t kCells = 0x80101A14, kRibbon6 = 0x80101B58;
constexpr uint32_t kRibbon9 = 0x80105A0C, kMaskSet = 0x80105CF8;
constexpr uint32_t kRun3 = 0x80105D40, kRun9 = 0x80105EC8, kRun9b = 0x80105F90,
                   kRun7 = 0x80106058, kMember = 0x80106120;
constexpr uint32_t kMoveA = 0x801061CC, kMoveE = 0x80106618, kMoveF = 0x80106760;
constexpr uint32_t kKindTable = 0x8011B50C, kDrawTable = 0x8011B524;

constexpr uint32_t kOwner = 0x8009F108;  // the 960-byte pool's first slot, id 32
constexpr uint32_t kOwnerSlot = 32;
constexpr uint32_t kWork = 0x80180000;  // the work the allocators hand out
constexpr uint32_t kBlock = kWork + 136;
constexpr uint32_t kPoints = 0x80190000;
constexpr uint32_t kKindStub = 0x801A0000, kDrawStub = 0x801A0100;

class St17TrailTest : public St17Test {
 protected:
  St17TrailTest() {
    declare_work(kWork, 1444);  // the work the allocators hand out, outside the pools
    // The allocators hand the work out as they do, over what it held.
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (free_work) as_allocated(free_work, true);
      return free_work;
    });
    answer_import("func_80031498", [this](const port_test::import_call&) {
      if (free_work) as_allocated(free_work, true);
      return free_work;
    });
    answer_import("rand", [this](const port_test::import_call&) { return q; });
    record({"func_80031824", "func_8003187C"});
    fill_pattern(kWork, 1444);
    // The owner is in use in its slot, which the pool numbers.
    poke8(kOwner, 1);
  }
  // The trail as the nine-row spawn makes it for subtype 0 on kPoints,
  // over what its work held.
  void spawned_trail() {
    fill_pattern(kWork, 1444);
    as_allocated(kWork, true);
    put_fields(kWork, ribbon9_fields(0, kPoints, kOwnerSlot, 3));
  }
  // The word of `before` at byte `at`.
  static uint32_t word_of(const std::vector<uint8_t>& before, uint32_t at) {
    return uint32_t(before[at]) | uint32_t(before[at + 1]) << 8 | uint32_t(before[at + 2]) << 16 |
           uint32_t(before[at + 3]) << 24;
  }
  uint32_t particle(uint32_t row, uint32_t m) { return kBlock + 24 + 128 * row + 16 * m; }
  // An emitter as the cell spawn sets up the 960-byte work it is handed
  // for n rows: alive, class 18 / 2 in routine 0, +12..+19 cleared, kept
  // across rooms (run flags `flags` | 0x20), particle kind 3 with every row
  // drawn, the owner's slot, n rows at counter 7, draw kind 0, the frame
  // count 0, the draw word 0x2E808080, every particle of row r idle at
  // kPoints + 8r.
  static std::vector<field_value> cells_fields(uint32_t n, uint32_t owner_slot, uint32_t flags) {
    std::vector<field_value> f = {{0, 1, 1},   {2, 2, 0x0212}, {4, 1, 0},      {6, 1, flags | 0x20},
                                  {12, 4, 0},  {16, 4, 0},     {136, 2, 0x3F03}, {138, 1, owner_slot},
                                  {139, 1, n}, {147, 1, 0},    {148, 4, 0},    {152, 4, 0x2E808080}};
    for (uint32_t r = 0; r < n; ++r) {
      f.push_back({140 + r, 1, 7});
      for (uint32_t m = 0; m < 8; ++m) {
        f.push_back({156 + 128 * r + 16 * m, 4, kPoints + 8 * r});
        f.push_back({160 + 128 * r + 16 * m, 4, 0});
      }
    }
    return f;
  }
  uint32_t free_work = kWork;
  uint32_t q = 0;
};

// Kind 0: three rows on P, P + 8, P + 16; kinds 1 and 3 six rows; any
// other kind gives its work back and answers 0.
TEST_F(St17TrailTest, TheSixRowSpawnFillsItsKindsRows) {
  const struct {
    uint32_t kind, rows, motion, draw, colour;
  } cases[] = {{0, 3, 0, 1, 0x2E808080}, {1, 6, 1, 1, 0x2E404040}, {3, 6, 4, 2, 0x2E404040}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fill_pattern(kWork, 960);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{"func_80031418"}});
    expect_effect(kWork, merged({handed_out(true), ribbon6_fields(c.kind, kPoints, kOwnerSlot)}));
    EXPECT_EQ(call(kRibbon6, kOwner, c.kind, kPoints), kWork);
    EXPECT_EQ(peek8(kWork), 1u);
    EXPECT_EQ(peek8(kWork + 2), 18u);
    EXPECT_EQ(peek8(kWork + 3), c.kind);
    EXPECT_EQ(peek32(kWork + 12), 0u);
    EXPECT_EQ(peek8(kWork + 136), c.motion);
    EXPECT_EQ(peek8(kWork + 137), 63u);
    EXPECT_EQ(peek8(kWork + 138), kOwnerSlot);
    EXPECT_EQ(peek8(kWork + 139), c.rows);
    EXPECT_EQ(peek8(kWork + 147), c.draw);
    EXPECT_EQ(peek32(kWork + 152), c.colour);
    for (uint32_t r = 0; r < 6; ++r) {
      EXPECT_EQ(peek8(kWork + 140 + r), r < c.rows ? 7u : before[140 + r]) << r;
      for (uint32_t m = 0; m < 8; ++m) {
        const uint32_t at = 156 + 128 * r + 16 * m;
        EXPECT_EQ(peek32(kWork + at), r < c.rows ? kPoints + 8 * r : word_of(before, at));
        EXPECT_EQ(peek32(kWork + at + 4), r < c.rows ? 0u : word_of(before, at + 4));
        if (r < c.rows) {
          EXPECT_EQ(peek32(kWork + at + 8), word_of(before, at + 8));
        }
      }
    }
  }
  EXPECT_TRUE(calls_of("func_80031824").empty());
  expect_calls({{"func_80031418"}, {"func_80031824", {kWork}}});
  // The header is written before the kind is refused and the work given
  // back.
  expect_effect(kWork, merged({handed_out(true), {{0, 1, 1}, {2, 1, 18}, {3, 1, 2}, {4, 1, 0}, {12, 4, 0}}}));
  EXPECT_EQ(call(kRibbon6, kOwner, 2, kPoints), 0u);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  free_work = 0;
  expect_calls({{"func_80031418"}});
  EXPECT_EQ(call(kRibbon6, kOwner, 0, kPoints), 0u);
}

TEST_F(St17TrailTest, TheCellSpawnTakesOneToSixRows) {
  for (uint32_t n : {0u, 7u}) {
    SCOPED_TRACE(n);
    import_calls.clear();
    expect_calls({{"func_80031418"}, {"func_80031824", {kWork}}});
    expect_effect(kWork, handed_out(true));  // refused before anything but the allocator's header is written
    EXPECT_EQ(call(kCells, kOwner, n, kPoints), 0u);
    EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  }
  fill_pattern(kWork, 960);
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{"func_80031418"}});
  // Over the allocator's run flags 3.
  expect_effect(kWork, merged({handed_out(true), cells_fields(6, kOwnerSlot, 3)}));
  EXPECT_EQ(call(kCells, kOwner, 6, kPoints), kWork);
  EXPECT_EQ(peek16(kWork + 2), 0x0212u);
  EXPECT_EQ(peek16(kWork + 136), 0x3F03u);
  EXPECT_EQ(peek8(kWork + 6), 0x23u);
  EXPECT_EQ(peek32(kWork + 16), 0u);
  EXPECT_EQ(peek8(kWork + 139), 6u);
  EXPECT_EQ(peek8(kWork + 147), 0u);
  EXPECT_EQ(peek32(kWork + 152), 0x2E808080u);
  EXPECT_EQ(peek32(kWork + 156 + 128 * 5 + 16 * 7), kPoints + 40);
  EXPECT_EQ(peek32(kWork + 912), 0u);  // the last particle's state word
  EXPECT_EQ(peek32(kWork + 924), word_of(before, 924));
}

// Subtype 0 takes points 2, 0, 1, 14, 10, 11, 15, 12, 13; the others nine
// in a row.
TEST_F(St17TrailTest, TheNineRowSpawnTakesItsRowsPoints) {
  const uint32_t p = 0x80122B08;
  const struct {
    uint32_t subtype, kind, draw, colour;
    uint32_t rows[9];
  } cases[] = {{0, 0, 1, 0x2E404040, {16, 0, 8, 112, 80, 88, 120, 96, 104}},
               {1, 3, 1, 0x2E404040, {0, 8, 16, 24, 32, 40, 48, 56, 64}},
               {3, 5, 3, 0x2E808080, {0, 8, 16, 24, 32, 40, 48, 56, 64}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill_pattern(kWork, 1444);
    expect_calls({{"func_80031498"}});
    // Over the run flags 3 the allocator leaves.
    expect_effect(kWork, merged({handed_out(true), ribbon9_fields(c.subtype, p, kOwnerSlot, 3)}));
    EXPECT_EQ(call(kRibbon9, kOwner, c.subtype, p), kWork);
    EXPECT_EQ(peek8(kWork), 1u);
    EXPECT_EQ(peek8(kWork + 2), 3u);
    EXPECT_EQ(peek8(kWork + 3), c.subtype);
    EXPECT_EQ(peek8(kWork + 6), 0x23u);
    EXPECT_EQ(peek32(kWork + 12), 0u);
    EXPECT_EQ(peek32(kWork + 16), 0u);
    EXPECT_EQ(peek8(kWork + 136), c.kind);
    EXPECT_EQ(peek8(kWork + 137), kOwnerSlot);
    EXPECT_EQ(peek8(kWork + 138), 9u);
    EXPECT_EQ(peek16(kWork + 148), 0x3FFu);
    EXPECT_EQ(peek8(kWork + 150), c.draw);
    EXPECT_EQ(peek16(kWork + 154), 0u);
    EXPECT_EQ(peek32(kWork + 156), c.colour);
    for (uint32_t r = 0; r < 9; ++r) {
      EXPECT_EQ(peek8(kWork + 139 + r), 7u);
      for (uint32_t m = 0; m < 8; ++m) {
        EXPECT_EQ(peek32(particle(r, m)), p + c.rows[r]) << r;
        EXPECT_EQ(peek32(particle(r, m) + 4), 0u);
      }
    }
  }
  EXPECT_EQ(peek32(particle(8, 0)), 0x80122B48u);
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  expect_calls({{"func_80031498"}, {"func_8003187C", {kWork}}});
  // The header is written before the subtype is refused and the work
  // given back.
  expect_effect(kWork, merged({handed_out(true),
                               {{0, 1, 1}, {2, 1, 3}, {3, 1, 4}, {4, 1, 0}, {6, 1, 0x23}, {12, 4, 0}, {16, 4, 0}}}));
  EXPECT_EQ(call(kRibbon9, kOwner, 4, p), 0u);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kWork});
}

TEST_F(St17TrailTest, TheMaskKeepsTenBits) {
  const struct {
    uint32_t mask, stored;
  } cases[] = {{0xFFFF, 0x3FF}, {0x400, 0}, {0x155, 0x155}};
  for (const auto& c : cases) {
    expect_effect(kWork, {{148, 2, c.stored}});
    call(kMaskSet, kWork, c.mask);
    EXPECT_EQ(peek16(kWork + 148), c.stored) << c.mask;
  }
}

// Rows run counter >> 3 particles, then count up to 64; the frame counter
// counts; run7 runs rows 0 to 6 and answers the counter; run3 runs only
// the rows whose kind (row mod 3) has its bit in byte +12.
TEST_F(St17TrailTest, RunnersCountTheirRowsUpTo64) {
  // The trail as its spawn made it (motion kind 0, frame counter 0), its
  // draw mask cleared by its owner.
  spawned_trail();
  poke16(kWork + 148, 0);
  put_words(kKindTable, {kKindStub, kKindStub, kKindStub});
  put_words(kDrawTable, {kDrawStub});
  const uint8_t start[9] = {7, 8, 15, 16, 63, 64, 0, 40, 9};
  const auto seed = [&] {
    address_calls.clear();
    for (uint32_t r = 0; r < 9; ++r) poke8(kBlock + 3 + r, start[r]);
  };
  const auto moved = [&](uint32_t row) {
    uint32_t n = 0;
    for (const auto& c : address_calls)
      if (c.address == kKindStub && c.args[1] >= particle(row, 0) && c.args[1] < particle(row + 1, 0)) ++n;
    return n;
  };
  const uint8_t after[9] = {8, 9, 16, 17, 64, 64, 1, 41, 10};
  // The rows `rows` each move counter >> 3 particles through the kind's
  // routine (the mask is clear: none is drawn), count up and the frame
  // counter becomes `frame`.
  const auto expect_rows = [&](std::vector<uint32_t> rows, uint32_t frame, std::vector<field_value> fields = {}) {
    std::vector<port_test::expected_call> calls;
    fields.push_back({136 + 18, 2, frame});
    for (uint32_t r : rows) {
      for (uint32_t m = 0; m < start[r] / 8u; ++m) calls.push_back({kKindStub, {kBlock, particle(r, m)}});
      fields.push_back({136 + 3 + r, 1, after[r]});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
  };
  seed();
  expect_rows({0, 1, 2, 3, 4, 5, 6, 7, 8}, 1);
  call(kRun9, kWork, kBlock);
  for (uint32_t r = 0; r < 9; ++r) {
    EXPECT_EQ(peek8(kBlock + 3 + r), after[r]) << r;
    EXPECT_EQ(moved(r), start[r] / 8u) << r;
  }
  EXPECT_EQ(peek16(kBlock + 18), 1u);
  seed();
  expect_rows({0, 1, 2, 3, 4, 5, 6, 7, 8}, 2);
  call(kRun9b, kWork, kBlock);
  EXPECT_EQ(peek8(kBlock + 3 + 8), 10u);
  seed();
  expect_rows({0, 1, 2, 3, 4, 5, 6}, 3);
  EXPECT_EQ(call(kRun7, kWork, kBlock), 3u);
  EXPECT_EQ(peek8(kBlock + 3 + 7), 40u);
  EXPECT_EQ(peek8(kBlock + 3 + 6), 1u);
  // The kind mask: 0 moves and counts nothing; bit 1 runs rows 1, 4, 7.
  seed();
  poke8(kWork + 12, 0);
  expect_rows({}, 4, {{136, 1, 2}});  // each row still names its kind
  call(kRun3, kWork, kBlock);
  EXPECT_TRUE(address_calls.empty());
  for (uint32_t r = 0; r < 9; ++r) EXPECT_EQ(peek8(kBlock + 3 + r), start[r]);
  EXPECT_EQ(peek16(kBlock + 18), 4u);
  seed();
  poke8(kWork + 12, 2);
  expect_rows({1, 4, 7}, 5, {{136, 1, 2}});  // the kind of the last row run
  call(kRun3, kWork, kBlock);
  for (uint32_t r = 0; r < 9; ++r) {
    EXPECT_EQ(peek8(kBlock + 3 + r), r % 3 == 1 ? after[r] : start[r]) << r;
  }
  EXPECT_EQ(peek8(kBlock), 2u);  // the last row's kind
}

// A clear mask bit moves the particle but does not draw it.
TEST_F(St17TrailTest, AClearMaskBitMovesButDoesNotDraw) {
  spawned_trail();
  put_words(kKindTable, {kKindStub, kKindStub, kKindStub});
  put_words(kDrawTable, {kDrawStub, kDrawStub, kDrawStub + 4});
  poke8(kBlock, 1);
  poke8(kBlock + 14, 2);
  poke32(kBlock + 20, 0x2E404040);
  poke16(kBlock + 12, 0x1FD);  // row 1 not drawn
  for (uint32_t row : {0u, 1u}) {
    SCOPED_TRACE(row);
    address_calls.clear();
    std::vector<port_test::expected_call> calls = {{kKindStub, {kBlock, particle(row, 3)}}};
    if (row == 0) calls.push_back({kDrawStub + 4, {any_word, 0x2E404040}});
    expect_calls(calls);
    call(kMember, kBlock, row, 3);
    ASSERT_GE(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kKindStub);
    EXPECT_EQ(address_calls[0].args[0], kBlock);
    EXPECT_EQ(address_calls[0].args[1], particle(row, 3));
    if (row == 0) {
      ASSERT_EQ(address_calls.size(), 2u);
      EXPECT_EQ(address_calls[1].address, kDrawStub + 4);
      EXPECT_EQ(address_calls[1].args[1], 0x2E404040u);
    } else {
      EXPECT_EQ(address_calls.size(), 1u);
    }
  }
}

// Kind a: an idle particle restarts on its origin with life 64 - (q & 7);
// it rises while its new life is above 52 and drifts along z.
TEST_F(St17TrailTest, KindARestartsAndRisesOnlyWhileYoung) {
  const uint32_t p = particle(0, 0);
  spawned_trail();  // the particle idle on its row's point, point 2 for row 0
  put_halves(kPoints + 16, {100, -50, 200});
  q = 0x00000035;  // q & 7 = 5, q >> 2 & 7 = 5, q >> 4 & 3 = 3, q >> 6 & 7 = 0
  const uint32_t at = p - kWork;
  expect_calls({{"rand"}});
  expect_effect(kWork, {{at + 4, 2, 1}, {at + 6, 2, 59}, {at + 8, 2, 251},
                        {at + 10, 2, 100}, {at + 12, 2, 0xFFCE}, {at + 14, 2, 200}});
  call(kMoveA, kBlock, p);
  EXPECT_EQ(peek16(p + 4), 1u);
  EXPECT_EQ(peek_s16(p + 6), 59);
  EXPECT_EQ(peek_s16(p + 8), 251);
  expect_svector(p + 10, 100, -50, 200);
  const struct {
    int life_before;
    int dy;
  } cases[] = {{54, 11}, {53, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.life_before);
    poke16(p + 6, uint32_t(c.life_before));
    put_halves(p + 10, {0, 0, 0});
    poke8(p + 5, 3);
    poke16(p + 8, 100);
    expect_calls({{"rand"}});
    expect_effect(kWork, {{at + 5, 1, 4}, {at + 6, 2, uint32_t(c.life_before - 1)}, {at + 8, 2, 103},
                          {at + 10, 2, 0}, {at + 12, 2, uint32_t(c.dy)}, {at + 14, 2, 16}});
    call(kMoveA, kBlock, p);
    EXPECT_EQ(peek8(p + 5), 4u);
    EXPECT_EQ(peek_s16(p + 8), 103);
    expect_svector(p + 10, 0, c.dy, 16);
  }
}

// Kind e's particle dying at frame 180 restarts; at 181 it is spent and
// never moves again; kind f ages by 2 and never spends.
TEST_F(St17TrailTest, KindESpendsItsParticlesAfterFrame180) {
  const uint32_t p = particle(0, 0);
  const struct {
    uint32_t move;
    int frame;
    uint32_t state;
  } cases[] = {{kMoveE, 180, 0}, {kMoveE, 181, 2}, {kMoveF, 181, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    spawned_trail();
    poke16(kBlock + 18, uint32_t(c.frame));
    // A running particle at its last frame of life: age 10, size 40, at
    // (100, -50, 200).
    poke8(p + 4, 1);
    poke8(p + 5, 10);
    poke16(p + 6, 1);
    put_halves(p + 8, {40, 100, -50, 200});
    // q = 0: y steps -2, z steps 24; size grows by 2 (e) or 4 (f).
    const uint32_t at = p - kWork;
    expect_calls({{"rand"}});
    expect_effect(kWork, {{at + 4, 1, c.state}, {at + 5, 1, 12}, {at + 6, 2, 0},
                          {at + 8, 2, c.move == kMoveE ? 42u : 44u}, {at + 12, 2, uint32_t(-52) & 0xFFFF}, {at + 14, 2, 224}});
    call(c.move, kBlock, p);
    EXPECT_EQ(peek8(p + 4), c.state);
    EXPECT_EQ(peek8(p + 5), 12u);
    EXPECT_EQ(peek_s16(p + 6), 0);
  }
  poke8(p + 4, 2);
  put_halves(p + 10, {1, 2, 3});
  expect_calls({{"rand"}});
  expect_effect(kWork, {});
  call(kMoveE, kBlock, p);
  EXPECT_EQ(peek8(p + 4), 2u);
  expect_svector(p + 10, 1, 2, 3);
}

// The first form's rows by the stage energy (0x800C1B6C of 0x800C1B6E):
// three rows at a quarter or less, two at half, one at three quarters,
// none above.
TEST_F(St17TrailTest, TheEnergyQuartersChooseTheRowsRun) {
  const struct {
    uint32_t energy, rows;
  } cases[] = {{100, 3}, {101, 2}, {200, 2}, {300, 1}, {301, 0}};
  poke16(0x800C1B6E, 400);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.energy);
    // The three-row emitter as the six-row spawn makes it for kind 0, its
    // rows at counter 7 (no particle active yet).
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    put_fields(kWork, ribbon6_fields(0, kPoints, kOwnerSlot));
    poke16(0x800C1B6C, c.energy);
    std::vector<field_value> fields;
    for (uint32_t r = 0; r < c.rows; ++r) fields.push_back({140 + r, 1, 8});
    expect_effect(kWork, fields);
    call(0x80101D4C, kWork, kWork + 136);
    for (uint32_t r = 0; r < 3; ++r) EXPECT_EQ(peek8(kWork + 140 + r), r < c.rows ? 8u : 7u) << r;
  }
}

// The live draw of the second form: a subtractive sprite (second UV word
// 0x004E001F on cell 0) on the cell of the remaining life; a spent
// particle is not drawn.
TEST_F(St17TrailTest, TheLiveDrawIsSubtractiveAndSkipsSpentParticles) {
  constexpr uint32_t kPrim = 0x801B0000;
  declare_work(kPrim, 40);  // the primitive packet the allocator hands out
  answer_import("func_8002D464", [](const port_test::import_call&) { return kPrim; });
  const uint32_t p = particle(0, 0);
  poke8(0x8011B534, 0);
  poke8(0x8011B534 + 5, 0x40);
  // The particle at (100, -50, 200), age 3, size 40.
  put_halves(p + 8, {40, 100, -50, 200});
  poke8(p + 5, 3);
  const struct {
    uint32_t row, state, life, uv1;
  } cases[] = {{0x801069BC, 1, 2, 0x004E001F}, {0x801069BC, 1, 20, 0x004E005F},
               {0x801068EC, 2, 20, 0x004E005F}, {0x80106AA0, 1, 20, 0x004E005F}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.life);
    fill_pattern(kPrim, 40);
    poke8(p + 4, c.state);
    poke16(p + 6, c.life);
    expect_calls({{"func_8002D464"}});
    // The sprite: grey 128 less the age, the point, the cell d of the
    // table (0 at life 2, 0x40 at life 20), the size, flags 8.
    const uint32_t d = c.life >> 2 == 0 ? 0u : 0x40u;
    expect_effect(kPrim, {{4, 4, 0x2E7D7D7D},     {8, 4, 100u | 0xFFCEu << 16}, {12, 4, 0x3D480000 + d},
                          {16, 4, 200},           {20, 4, c.uv1},               {24, 4, 40},
                          {28, 4, 0x1F00 + d},    {32, 4, 8},                   {36, 4, (d + 31) | 0x1F00}});
    call(c.row, p, 0x2E808080u);
    EXPECT_EQ(peek32(kPrim + 20), c.uv1);
  }
  import_calls.clear();
  poke8(p + 4, 2);
  expect_calls({});
  call(0x801069BC, p, 0x2E808080u);
  EXPECT_TRUE(calls_of("func_8002D464").empty());
}

}  // namespace st17_trail_test
