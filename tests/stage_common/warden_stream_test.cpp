// The ruin warden's stream on each stage's copy (13, and 1A's with its
// bolts): its start toward the player, 24 real puffs with the counter
// advancing also over a full pool, its release once no puff is alive; the
// puffs' start, their fade over the last five frames, the cell cycle, the
// growth, the ground clamp and their wall, strike and life ends.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace warden_stream_test {

using namespace ruin_test;
using port_test::any_word;

// One stage's copy of the stream and its puffs (stage 1A's bolts): their
// routines and the puffs' cell and query tables.
struct stream_copy {
  const char* name;
  const port::module_def* module;
  uint32_t stream_init, emit, stream_end, puff_init, puff_main, puff_end;
  uint32_t cells, queries;
};

const stream_copy kCopies[] = {
    {"Stage13", &q5_st13::kModule, 0x80101D78, 0x80101E4C, 0x80101F30, 0x80104B68, 0x80104C9C,
     0x80104F10, 0x80117644, 0x80117654},
    {"Stage1A", &q5_st1a::kModule, 0x8011FABC, 0x8011FB90, 0x8011FC74, 0x801289F4, 0x80128B28,
     0x80128D9C, 0x80138CDC, 0x80138CEC},
};

class WardenStreamTest : public RuinTest, public testing::WithParamInterface<stream_copy> {
 protected:
  WardenStreamTest() : cp(GetParam()) {
    load(cp.module);
    stream = take_patterned(kPool268, 5, 40);
    warden = take_patterned(kPool960, 3, 3);
    puff = take_patterned(kPool72, 7, 77);
    answer_import("func_80036294", [this](const port_test::import_call& c) {
      return c.args[0] == 3 ? warden : stream;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (next >= puffs.size()) return 0u;
      return puffs[next++];
    });
    answer_import("ratan2", [](const port_test::import_call& c) { return c.args[0] * 16 + c.args[1]; });
    answer_import("rand", [](const port_test::import_call&) { return 0x106u; });
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
    answer_import("func_80049C54", [this](const port_test::import_call&) { return wall; });
    answer_import("func_80048EA4", [this](const port_test::import_call&) { return uint32_t(ground); });
    for (uint32_t k = 0; k < 7; ++k) {
      poke8(cp.cells + 2 * k, 10 * k);
      poke8(cp.cells + 2 * k + 1, 10 * k + 5);
    }
  }
  // A puff's start: mode 1, full brightness, phase 0 and 36 frames of life,
  // its sideways phase from its sequence number, bit 1 of its flags, the
  // cell r & 3 (rand answers 0x106: cell 2, u 20, v 25), the start point
  // from its place, size 32 and its hit volume registered.
  void expect_puff_start(uint32_t sequence, int32_t x, int32_t y, int32_t z) {
    expect_calls({{"rand"},
                  {"func_800341BC",
                   {puff + 28, 32u, 0u, 0xA000u, 77u, puff + 48, 0x68000010u, 0u, 128u}}});
    expect_effect(puff, {{0, 1, peek8(puff) | 2u},
                         {8, 4, 1},
                         {20, 4, 0x3D08002E},
                         {24, 4, 0x2E808080},
                         {34, 1, 20},
                         {35, 1, 25},
                         {36, 2, 32},
                         {44, 4, 0x240000},
                         {48, 4, 0},
                         {52, 4, 0},
                         {56, 2, uint32_t(x) & 0xFFFF},
                         {58, 2, uint32_t(y) & 0xFFFF},
                         {60, 2, uint32_t(z) & 0xFFFF},
                         {64, 1, 128},
                         {65, 1, 2},
                         {66, 2, sequence}});
  }
  // A puff flying from (100, 200, 300) with heading 0x300 (the stream's),
  // life `life`.
  void flying(int32_t life) {
    poke8(puff + 12, 40);
    poke8(puff + 13, 5);
    put_svector(puff + 28, 100, 200, 300);
    poke32(puff + 40, kHeading);
    expect_puff_start(5, 100, 200, 300);
    call(cp.puff_init, puff);
    put_svector(puff + 28, 100, 200, 300);
    poke16(puff + 58, 200);
    poke16(puff + 46, uint32_t(life));
    forget_calls();
  }
  // One flying frame as the puff finds it (no wall, not struck; rsin 0 and
  // rcos 4096, so no swing and no rise: the heading is the puff's): the brightness by the life, the
  // next cell, the size 2 more, the sideways phase on, 40 along z, the
  // vertical phase 32 on, the height the base's unless the ground lies
  // above, the hit volume, the receiver word cleared, a frame of life gone
  // (the mode on after the last).
  void expect_flight(int32_t ground_y) {
    const uint32_t life = peek16(puff + 46), cell = peek8(puff + 65) + 1 < 7 ? peek8(puff + 65) + 1 : 0;
    const uint32_t bright = life < 6 ? 16 * life : 128, size = peek16(puff + 36) + 2;
    const uint32_t phase = peek16(puff + 66) + 1, rise = (peek16(puff + 44) + 32) & 0xFFF;
    const int32_t base = peek_s16(puff + 58), y = ground_y < base ? ground_y : base;
    expect_calls({{"func_80049C54", {puff + 28, puff + 28, cp.queries, 77u}},
                  {"rsin", {(phase & 63) * 64}},
                  {"rsin", {kHeading}},
                  {"rcos", {kHeading}},
                  {"rsin", {rise}},
                  {"func_80048EA4", {any_word, cp.queries, 0u, 77u}},
                  {"func_800341BC",
                   {puff + 28, size, 0u, 0xA000u, 77u, puff + 48, 0x68000010u, 0u, 128u}}});
    std::vector<field_value> fields = {
        {24, 4, 0x2E000000u | bright * 0x010101u},
        {30, 2, uint32_t(y) & 0xFFFF},
        {32, 2, uint32_t(peek_s16(puff + 32) + 40) & 0xFFFF},
        {34, 1, 10 * cell},
        {35, 1, 10 * cell + 5},
        {36, 2, size},
        {44, 2, rise},
        {46, 2, life - 1},
        {48, 4, 0},
        {64, 1, bright},
        {65, 1, cell},
        {66, 2, phase}};
    if (life == 1) fields.push_back({8, 1, 2});
    expect_effect(puff, fields);
  }

  static constexpr uint32_t kHeading = 0x300;
  const stream_copy& cp;
  uint32_t stream = 0, warden = 0, puff = 0;
  std::vector<uint32_t> puffs;
  size_t next = 0;
  uint32_t wall = 0;
  int32_t ground = 1000;
};

TEST_P(WardenStreamTest, TheStreamStartsTowardThePlayer) {
  put_words(stream + 28, {0x00640000, 0xFFCE8000, 0x012C0000});  // 100, -50 (and a half), 300
  poke8(stream + 12, 9);
  poke16(stream + 26, 0x1234);      // copied with the place
  poke32(stream + 40, 0x0BADF00D);  // copied with the place
  poke16(kPlX, 130);
  poke16(kPlZ, 280);
  // The heading toward the player: ratan2(130 - 100, 280 - 300).
  expect_calls({{"ratan2", {30u, uint32_t(-20)}}});
  // The start point from the place's integer parts (also at +144), the
  // count of 24 puffs, mode 1, the frame's copies of the place and the
  // heading (the stand-in answers 30 * 16 - 20).
  expect_effect(stream, {{8, 4, 1},       {12, 1, 0},          {13, 1, 0},
                         {14, 1, 24},     {20, 2, 100},        {22, 2, 0xFFCE},
                         {24, 2, 300},    {44, 2, 100},        {46, 2, 0xFFCE},
                         {48, 2, 300},    {50, 2, 0x1234},     {52, 4, 0x00640000},
                         {56, 4, 0xFFCE8000}, {60, 4, 0x012C0000}, {64, 4, 0x0BADF00D},
                         {144, 2, 100},   {146, 2, 0xFFCE},    {148, 2, 300},
                         {204, 4, 460}});
  call(cp.stream_init, stream);
  EXPECT_EQ(peek_s16(stream + 20), 100);
  EXPECT_EQ(peek_s16(stream + 22), -50);
  EXPECT_EQ(peek_s16(stream + 24), 300);
  EXPECT_EQ(words(stream + 144, 1)[0], 0xFFCE0064u);
  EXPECT_EQ(peek8(stream + 14), 24u);
  EXPECT_EQ(peek8(stream + 12), 0u);
  EXPECT_EQ(peek32(stream + 8), 1u);
  EXPECT_EQ(words(stream + 44, 6), words(stream + 20, 6));
  EXPECT_EQ(args_of("ratan2", 2), (std::vector<std::vector<uint32_t>>{{30, uint32_t(-20)}}));
  EXPECT_EQ(peek32(stream + 204), 30u * 16 - 20);
}

// Every third frame the pool is full: 24 real puffs take 35 frames; the
// counter counts every frame and each puff carries its frame's number.
TEST_P(WardenStreamTest, TwentyFourRealPuffsWithTheCounterAlwaysAdvancing) {
  poke8(stream + 8, 1);
  poke8(stream + 12, 0);  // as the start leaves them
  poke8(stream + 13, 0);
  poke8(stream + 14, 24);
  poke8(stream + 15, 3);
  poke32(stream + 204, 1234);
  put_svector(warden + 392, 11, 22, 33);
  std::vector<uint32_t> sequence;
  for (uint32_t f = 0; f < 36; ++f) puffs.push_back(f % 3 == 2 ? 0 : take_patterned(kPool72, 8 + f % 24));
  uint32_t frames = 0;
  while (peek8(stream + 8) == 1 && frames < 100) {
    const uint32_t w = next < puffs.size() ? puffs[next] : 0;
    // The warden by the owner byte, a 72-byte work asked for; a puff given
    // counts as made (the mode on after the 24th), the counter always on.
    expect_calls({{"func_80036294", {3u}}, {"func_80031618"}});
    const uint32_t made = peek8(stream + 12), left = peek8(stream + 14);
    std::vector<field_value> fields = {{13, 1, frames + 1}};
    if (w) {
      fields.insert(fields.end(), {{12, 1, made + 1}, {14, 1, left - 1}});
      if (left == 1) fields.push_back({8, 1, 2});
      // The puff: class 19, drawn, the stream's slot id and counter, the
      // heading, and where the warden's model drew its point +392 last frame.
      expect_effect(w, {{0, 1, 1},
                        {2, 2, 19},
                        {12, 1, 40},
                        {13, 1, frames},
                        {28, 2, 11},
                        {30, 2, 22},
                        {32, 2, 33},
                        {40, 4, 1234}});
    }
    expect_effect(stream, fields);
    call(cp.emit, stream);
    if (w) sequence.push_back(peek8(w + 13));
    ++frames;
  }
  EXPECT_EQ(frames, 35u);
  EXPECT_EQ(peek8(stream + 12), 24u);
  EXPECT_EQ(peek8(stream + 13), 35u);
  EXPECT_EQ(sequence.size(), 24u);
  EXPECT_EQ(sequence[2], 3u);
  const uint32_t last = puffs[33];
  EXPECT_EQ(peek16(last + 2), 19u);
  EXPECT_EQ(peek8(last), 1u);
  EXPECT_EQ(peek8(last + 12), 40u);
  EXPECT_EQ(peek32(last + 40), 1234u);
  EXPECT_EQ(words(last + 28, 2)[0], 0x0016000Bu);
  EXPECT_EQ(peek16(last + 32), 33u);

  expect_calls({});
  expect_effect(stream, {});
  call(cp.stream_end, stream);  // puffs alive
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  poke8(puff + 12, 40);
  for (uint32_t i = 0; i < 24; ++i) {
    // The stream by the puff's +12 loses a puff; the puff is released
    // (its flags byte cleared at once).
    expect_calls({{"func_80036294", {40u}}, {"func_80031988", {puff}}});
    expect_effect(stream, {{12, 1, 23 - i}});
    expect_effect(puff, {{0, 1, 0}});
    call(cp.puff_end, puff);
  }
  EXPECT_EQ(peek8(stream + 12), 0u);
  EXPECT_EQ(calls_of("func_80031988").size(), 24u);
  expect_calls({{"func_800318D8", {stream}}});
  expect_effect(stream, {{0, 1, 0}});  // released: its flags byte cleared
  call(cp.stream_end, stream);
  EXPECT_EQ(args_of("func_800318D8", 1), (std::vector<std::vector<uint32_t>>{{stream}}));
}

TEST_P(WardenStreamTest, APuffStarts) {
  poke8(puff + 13, 9);
  put_svector(puff + 28, 100, 200, 300);
  const uint32_t after_z = peek16(puff + 62);
  expect_puff_start(9, 100, 200, 300);
  call(cp.puff_init, puff);
  EXPECT_EQ(peek32(puff + 8), 1u);
  EXPECT_EQ(peek8(puff + 64), 128u);
  EXPECT_EQ(peek32(puff + 44), 0x240000u);
  EXPECT_EQ(peek16(puff + 66), 9u);
  EXPECT_EQ(peek8(puff) & 2, 2u);
  EXPECT_EQ(peek32(puff + 20), 0x3D08002Eu);
  EXPECT_EQ(peek8(puff + 65), 2u);  // rand & 3
  EXPECT_EQ(peek32(puff + 24), 0x2E808080u);
  EXPECT_EQ(peek8(puff + 34), 20u);
  EXPECT_EQ(peek8(puff + 35), 25u);
  EXPECT_EQ(peek16(puff + 36), 32u);
  // The start point x, y, z; the halfword after it is left as it was.
  EXPECT_EQ(words(puff + 56, 2), (std::vector<uint32_t>{100 | 200 << 16, 300 | after_z << 16}));
  EXPECT_EQ(args_of("func_800341BC", 9)[0],
            (std::vector<uint32_t>{puff + 28, 32, 0, 0xA000, 77, puff + 48, 0x68000010, 0, 128}));
}

// The last five frames fade 80 .. 16; the cells run 0 .. 6 and round; the
// size grows 2 a frame; the puff moves 40 along its heading, clamped to
// the ground above it, and ends after its last frame.
TEST_P(WardenStreamTest, APuffFliesFadesAndEnds) {
  flying(8);
  poke8(puff + 65, 4);
  std::vector<uint32_t> brightness, cells;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(peek8(puff + 8), 1u);
    expect_flight(ground);
    call(cp.puff_main, puff);
    brightness.push_back(peek8(puff + 64));
    cells.push_back(peek8(puff + 65));
  }
  EXPECT_EQ(brightness, (std::vector<uint32_t>{128, 128, 128, 80, 64, 48, 32, 16}));
  EXPECT_EQ(cells, (std::vector<uint32_t>{5, 6, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(peek32(puff + 24), 0x2E101010u);
  EXPECT_EQ(peek16(puff + 36), 32u + 16);
  EXPECT_EQ(peek_s16(puff + 32), 300 + 8 * 40);
  EXPECT_EQ(peek_s16(puff + 28), 100);
  EXPECT_EQ(peek8(puff + 8), 2u);
  EXPECT_EQ(calls_of("func_800341BC").size(), 8u);
  EXPECT_EQ(peek32(puff + 48), 0u);

  flying(30);
  ground = 150;  // above the puff
  expect_flight(ground);
  call(cp.puff_main, puff);
  EXPECT_EQ(peek_s16(puff + 30), 150);
  ground = 250;  // below it
  expect_flight(ground);
  call(cp.puff_main, puff);
  EXPECT_EQ(peek_s16(puff + 30), 200);
}

TEST_P(WardenStreamTest, AWallOrAStrikeEndsAPuffAtOnce) {
  flying(30);
  wall = 1;
  // The wall query ends the puff before anything else.
  expect_calls({{"func_80049C54", {puff + 28, puff + 28, cp.queries, 77u}}});
  expect_effect(puff, {{8, 1, 2}});
  call(cp.puff_main, puff);
  EXPECT_EQ(peek8(puff + 8), 2u);
  EXPECT_EQ(peek_s16(puff + 32), 300);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
  flying(30);
  wall = 0;
  poke32(puff + 48, 0x02000000);
  // No wall, but the receiver word shows the strike.
  expect_calls({{"func_80049C54", {puff + 28, puff + 28, cp.queries, 77u}}});
  expect_effect(puff, {{8, 1, 2}});
  call(cp.puff_main, puff);
  EXPECT_EQ(peek8(puff + 8), 2u);
  EXPECT_EQ(peek_s16(puff + 32), 300);
}

INSTANTIATE_TEST_SUITE_P(Copies, WardenStreamTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<stream_copy>& i) { return i.param.name; });

}  // namespace warden_stream_test
