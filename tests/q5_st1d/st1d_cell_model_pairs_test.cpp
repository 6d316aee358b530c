// Stage 1D's cell-model spawner with two records of the room's list naming
// one cell's model: both pairs stand on that cell, in list order, each pair
// counted once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st1d/st1d_fixture.h"
#include "tests/support/field_puts.h"

namespace st1d_cell_model_pairs_test {

constexpr uint32_t kSpawnCells = 0x801113A4;
constexpr uint32_t kSpawner = 0x800BF118 + 80;  // the spawner's own 80-byte work
constexpr uint32_t kPairCount = 0x800C1B8E;
constexpr uint32_t kRecords = 0x80170000;
constexpr uint32_t kModelData = 0x80172000;

class St1dCellModelPairsTest : public st1d_fixture::St1dTest {};

TEST_F(St1dCellModelPairsTest, EveryMatchingRecordOfTheListPlacesItsPair) {
  const std::vector<uint32_t> works = {0x800BF118 + 80 * 2, 0x800BF118 + 80 * 3,
                                       0x800BF118 + 80 * 4, 0x800BF118 + 80 * 5};
  size_t next = 0;
  answer_import("func_80031734", [&](const port_test::import_call&) { return works[next++]; });
  answer_import("func_8003AC24", [](const port_test::import_call& c) { return c.args[0] << 8; });
  record({"func_8002F9C4", "RotMatrixY"});
  poke16(0x800C1B60, 0x011D);  // stage 0x1D, room 1
  put_words(0x80114FD0, {0x0000011D, kRecords, 0x000000FF});
  put_words(0x1F800040, {0x01020000, 0x00000002, 0x80171000});  // 2 x 1 cells from (0, 0)
  put_halves(0x80171000, {0, 3});                              // the second is cell 3
  put_halves(0x8015C000 + 36, {100, 200, 300, 0});
  poke32(0x8015C000 + 44, kModelData);
  poke32(kModelData, 0x55);
  // Two records of model 0x55: offsets (10, 20, 30), bytes 0x21 and 0x30;
  // offsets (-40, 0, 8), bytes 0x10 and 0x02; then the list's end.
  put_words(kRecords, {0x99, 0x55});
  put_halves(kRecords + 8, {10, 20, 30});
  poke8(kRecords + 14, 0x21);
  poke8(kRecords + 15, 0x30);
  put_words(kRecords + 16, {0x77, 0x55});
  put_halves(kRecords + 24, {uint16_t(-40), 0, 8});
  poke8(kRecords + 30, 0x10);
  poke8(kRecords + 31, 0x02);
  poke32(kRecords + 32, 0);
  put_halves(0x80114FF0, {1, 2, 5, 7, uint16_t(-3), 9});  // quarter-turn offsets (dx, dz)
  poke8(kPairCount, 4);
  std::vector<std::vector<uint8_t>> before;
  for (uint32_t w : works) {
    fill_pattern(w, 80);
    before.push_back(bytes(w, 80));
  }
  std::vector<port_test::expected_call> calls;
  const uint32_t turns[] = {1, 0, 0, 2}, words0[] = {0x99, 0x99, 0x77, 0x77};
  for (size_t k = 0; k < 4; ++k) {
    calls.push_back({"func_80031734"});
    calls.push_back({"func_8002F9C4", {works[k], works[k] + 3}});
    calls.push_back({"RotMatrixY", {turns[k] * 1024, works[k] + 24}});
    calls.push_back({"func_8003AC24", {words0[k]}});
  }
  also_writes(kPairCount, 1);
  expect_calls(calls);
  const struct {
    uint8_t subtype, turn, count;
    int16_t x, y, z;
    uint32_t word0;
  } placed[] = {
      {2, 1, 4, 115, 220, 337, 0x99},
      {3, 0, 4, 111, 220, 332, 0x99},
      {1, 0, 5, 61, 200, 310, 0x77},
      {0, 2, 5, 57, 200, 317, 0x77},
  };
  // Each work of the two pairs: flags 5, class 52 and its subtype, its
  // quarter turn and pair number, its place, the identity matrix (the turn
  // is recorded), the cell, its model and the data word; the count up by 2.
  for (size_t k = 0; k < 4; ++k) {
    const auto& p = placed[k];
    expect_effect(works[k], {{0, 1, 5},
                             {2, 1, 52},
                             {3, 1, p.subtype},
                             {12, 1, p.turn},
                             {13, 1, p.count},
                             {24, 2, 4096},
                             {26, 2, 0},
                             {28, 2, 0},
                             {30, 2, 0},
                             {32, 2, 4096},
                             {34, 2, 0},
                             {36, 2, 0},
                             {38, 2, 0},
                             {40, 2, 4096},
                             {44, 4, kModelData},
                             {48, 4, p.word0 << 8},
                             {56, 2, uint32_t(p.x) & 0xFFFF},
                             {58, 2, uint32_t(p.y) & 0xFFFF},
                             {60, 2, uint32_t(p.z) & 0xFFFF},
                             {68, 4, 3}});
  }
  expect_effect(kPairCount, 1, {{0, 1, 6}});
  call(kSpawnCells, kSpawner);
  EXPECT_EQ(peek8(kPairCount), 6u);
  const port_test::puts identity = {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0},    {30, 2, 0},
                                    {32, 2, 4096}, {34, 2, 0}, {36, 2, 0},    {38, 2, 0},
                                    {40, 2, 4096}};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto& p = placed[k];
    EXPECT_EQ(bytes(works[k], 80),
              port_test::with(before[k], port_test::puts{{0, 1, 5},
                                                         {2, 1, 52},
                                                         {3, 1, p.subtype},
                                                         {12, 1, p.turn},
                                                         {13, 1, p.count},
                                                         {56, 2, p.x},
                                                         {58, 2, p.y},
                                                         {60, 2, p.z},
                                                         {68, 4, 3},
                                                         {44, 4, int32_t(kModelData)},
                                                         {48, 4, int32_t(p.word0 << 8)}} +
                                                             identity));
  }
}

}  // namespace st1d_cell_model_pairs_test
