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
    stream = take(kPool268, 5, 40);
    warden = take(kPool960, 3, 3);
    puff = take(kPool72, 7, 77);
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
  // A puff flying from (100, 200, 300), life `life`.
  void flying(int32_t life) {
    fill(puff + 8, 64, 0);
    poke8(puff + 12, 40);
    poke8(puff + 13, 5);
    call(cp.puff_init, puff);
    put_svector(puff + 28, 100, 200, 300);
    poke16(puff + 58, 200);
    poke16(puff + 46, uint32_t(life));
    forget_calls();
  }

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
  poke16(kPlX, 130);
  poke16(kPlZ, 280);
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
  poke8(stream + 14, 24);
  poke8(stream + 15, 3);
  poke32(stream + 204, 1234);
  put_svector(warden + 392, 11, 22, 33);
  std::vector<uint32_t> sequence;
  for (uint32_t f = 0; f < 36; ++f) puffs.push_back(f % 3 == 2 ? 0 : take(kPool72, 8 + f % 24));
  uint32_t frames = 0;
  while (peek8(stream + 8) == 1 && frames < 100) {
    const uint32_t w = next < puffs.size() ? puffs[next] : 0;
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

  call(cp.stream_end, stream);  // puffs alive
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  poke8(puff + 12, 40);
  for (int i = 0; i < 24; ++i) call(cp.puff_end, puff);
  EXPECT_EQ(peek8(stream + 12), 0u);
  EXPECT_EQ(calls_of("func_80031988").size(), 24u);
  call(cp.stream_end, stream);
  EXPECT_EQ(args_of("func_800318D8", 1), (std::vector<std::vector<uint32_t>>{{stream}}));
}

TEST_P(WardenStreamTest, APuffStarts) {
  poke8(puff + 13, 9);
  put_svector(puff + 28, 100, 200, 300);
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
  EXPECT_EQ(words(puff + 56, 2), (std::vector<uint32_t>{100 | 200 << 16, 300}));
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
  call(cp.puff_main, puff);
  EXPECT_EQ(peek_s16(puff + 30), 150);
  ground = 250;  // below it
  call(cp.puff_main, puff);
  EXPECT_EQ(peek_s16(puff + 30), 200);
}

TEST_P(WardenStreamTest, AWallOrAStrikeEndsAPuffAtOnce) {
  flying(30);
  wall = 1;
  call(cp.puff_main, puff);
  EXPECT_EQ(peek8(puff + 8), 2u);
  EXPECT_EQ(peek_s16(puff + 32), 300);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
  flying(30);
  wall = 0;
  poke32(puff + 48, 0x02000000);
  call(cp.puff_main, puff);
  EXPECT_EQ(peek8(puff + 8), 2u);
  EXPECT_EQ(peek_s16(puff + 32), 300);
}

INSTANTIATE_TEST_SUITE_P(Copies, WardenStreamTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<stream_copy>& i) { return i.param.name; });

}  // namespace warden_stream_test
