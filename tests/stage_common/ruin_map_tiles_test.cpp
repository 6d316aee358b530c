// Stage 1A's turning map tiles, their six modes called by this stage's own
// rows: shown, armed by the player on their cell while flag 1969 is set,
// narrowing to nothing with the cell's other map data, waiting, widening
// back, and the cell's data restored; the matrix each frame turned by the
// tile's quarter, the sounds and the flag 1970 of a turn.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_map_tiles_test {

using namespace ruin_test;

// Stage 1A's mode routines 0 to 5.
constexpr uint32_t kShow = 0x80125B34, kWaitStep = 0x80125B50, kNarrow = 0x80125BC4,
                   kReturnWait = 0x80125C88, kWiden = 0x80125DB4, kRestore = 0x80125E54;
// The tile's map cell (+68), another cell, and the cell's data word in the
// map's cell table.
constexpr uint32_t kCell = 5, kOtherCell = 6;
constexpr uint32_t kCellData = 0x8015C000 + 12 * kCell + 8;
constexpr uint32_t kOwnData = 0x0A123456, kOtherData = 0x0B654321;

class MapTilesTest : public RuinTest {
 protected:
  MapTilesTest() {
    turns_are_recorded();
    also_writes(kCellData, 4);  // the tile's map cell data word
    load(&q5_st1a::kModule);
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kPlX);
      return player_record;
    });
    w = take(kPool80, 9, 49);
    for (uint32_t i = 2; i < 80; ++i) poke8(w + i, 0x80u | ((3 + i * 17u) & 0x7Fu));
    poke8(w, 0x05);
    poke8(w + 12, 0xFF);  // a quarter turn back
    poke32(w + 68, kCell);
    poke32(w + 44, kOwnData);
    poke32(w + 48, kOtherData);
    poke32(kCellData, 0x77777777);
    fill(kFlagBytes + 1968 / 8, 2, 0);
  }
  // The matrix +24: the x scale on the diagonal, the rest of the identity.
  void expect_matrix(int32_t x_scale) {
    const int32_t want[9] = {x_scale, 0, 0, 0, 4096, 0, 0, 0, 4096};
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(peek_s16(w + 24 + 2 * i), want[i]) << "element " << i;
    const auto turns = calls_of("RotMatrixY");
    ASSERT_EQ(turns.size(), 1u);
    // A quarter turn back: 3072 in the turn's twelve bits.
    EXPECT_EQ(turns[0].args[0] & 0xFFF, 3072u);
    EXPECT_EQ(turns[0].args[1], w + 24);
  }
  std::vector<std::vector<uint32_t>> plain_sounds() const { return args_of("Sound_call", 3); }
  // The matrix +24 as the frame leaves it, the x scale on the diagonal.
  static std::vector<field_value> matrix_fields(int32_t x_scale) {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 9; ++i)
      out.push_back({24 + 2 * i, 2, i == 0 ? uint32_t(x_scale) & 0xFFFF : i % 4 == 0 ? 4096u : 0u});
    return out;
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The turn of the matrix by the tile's quarter byte (0xFF): the narrowing
  // and the return (the turning tile's own routines) shift the byte by ten,
  // the widening takes it signed, a quarter turn back (the same turn).
  port_test::expected_call turn() const { return {"RotMatrixY", {0xFFu << 10, w + 24}}; }
  port_test::expected_call signed_turn() const { return {"RotMatrixY", {-1024, w + 24}}; }

  uint32_t w = 0;
  uint32_t player_record = 0;  // the cell under the player
};

// The show and the wait, on stage 1A's copy and stage 14's.
TEST_F(MapTilesTest, ShownThenArmedByThePlayerOnItsCell) {
  const struct {
    const char* name;
    const port::module_def* module;
    uint32_t show, wait_step;
  } copies[] = {{"Stage1A", &q5_st1a::kModule, kShow, kWaitStep},
                {"Stage14", &q5_st14::kModule, 0x801047EC, 0x80104808}};
  for (const auto& cp : copies) {
    SCOPED_TRACE(cp.name);
    load(cp.module);
    poke8(w, 0x05);
    poke8(w + 8, 0);
    expect_calls({});
    expect_effect(w, {{0, 1, 0x07}, {8, 1, 1}});
    call(cp.show, w);
    EXPECT_EQ(peek8(w), 0x07u);
    EXPECT_EQ(peek8(w + 8), 1u);

    const struct {
      const char* what;
      bool flag1969;
      uint32_t record;
      bool arms;
      std::vector<port_test::expected_call> calls;
    } cases[] = {{"armed", true, kCell, true,
                  {{"Sce_flag_test", {1969}}, {"func_80048C60", {kPlX}}, {"Sce_flag_on", {1970}},
                   {"Sound_call2", {261, w + 56}}}},
                 {"flag 1969 clear", false, kCell, false, {{"Sce_flag_test", {1969}}}},
                 {"another record", true, kOtherCell, false,
                  {{"Sce_flag_test", {1969}}, {"func_80048C60", {kPlX}}}}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      forget_calls();
      set_flag(1969, c.flag1969);
      set_flag(1970, false);
      poke8(w + 8, 1);
      poke8(w + 11, 0x99);
      player_record = c.record;
      expect_calls(c.calls);
      expect_effect(w, c.arms ? std::vector<field_value>{{8, 1, 2}, {11, 1, 16}}
                              : std::vector<field_value>{});
      call(cp.wait_step, w);
      EXPECT_EQ(peek8(w + 8), c.arms ? 2u : 1u);
      EXPECT_EQ(peek8(w + 11), c.arms ? 16u : 0x99u);
      EXPECT_EQ(flag(1970), c.arms);
      EXPECT_EQ(sounds(), c.arms ? (std::vector<std::vector<uint32_t>>{{261, w + 56}})
                                 : std::vector<std::vector<uint32_t>>{});
    }
  }
}

// Narrowing: the x scale of the counter before it drops; at its last frame
// the tile hides, takes the cell's other data and ends the turn.
TEST_F(MapTilesTest, TheNarrowingEndsWithTheOtherData) {
  set_flag(1970);
  poke8(w + 8, 2);
  poke8(w + 11, 5);
  expect_calls({turn()});
  expect_effect(w, with(matrix_fields(5 * 256), {{11, 1, 4}}));
  call(kNarrow, w);
  expect_matrix(5 * 256);
  EXPECT_EQ(peek8(w + 11), 4u);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(peek32(kCellData), 0x77777777u);

  forget_calls();
  poke8(w + 11, 1);
  expect_calls({turn(), {"Sound_call", {389, 0, 0}}, {"Sce_flag_off", {1970}}});
  expect_effect(w, with(matrix_fields(256), {{0, 1, 0x05}, {8, 1, 3}, {11, 1, 0}}));
  expect_effect(kCellData, 4, {{0, 4, kOtherData}});  // the cell takes the other data
  call(kNarrow, w);
  expect_matrix(256);
  EXPECT_EQ(peek8(w + 11), 0u);
  EXPECT_EQ(peek8(w + 8), 3u);
  EXPECT_EQ(peek8(w), 0x05u) << "hidden";
  EXPECT_FALSE(flag(1970));
  EXPECT_EQ(peek32(kCellData), kOtherData);
  EXPECT_EQ(plain_sounds(), (std::vector<std::vector<uint32_t>>{{389, 0, 0}}));
}

// Waiting while gone: with flag 1968 it waits on 1969; without, on the
// player's record (clearing 1969 as it leaves); the return starts at scale 0.
TEST_F(MapTilesTest, TheReturnWaitsForItsFlagOrThePlayer) {
  const struct {
    const char* what;
    bool flag1968, flag1969;
    uint32_t record;
    bool returns, flag1969_after;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {"1968, 1969 set: waits", true, true, kOtherCell, false, true,
       {{"Sce_flag_test", {1968}}, {"Sce_flag_test", {1969}}}},
      {"1968, 1969 clear: returns", true, false, kCell, true, false,
       {{"Sce_flag_test", {1968}}, {"Sce_flag_test", {1969}}, turn(), {"Sce_flag_on", {1970}},
        {"Sound_call2", {262, w + 56}}}},
      {"player still on it: waits", false, true, kCell, false, true,
       {{"Sce_flag_test", {1968}}, {"func_80048C60", {kPlX}}}},
      {"player gone: returns", false, true, kOtherCell, true, false,
       {{"Sce_flag_test", {1968}}, {"func_80048C60", {kPlX}}, turn(), {"Sce_flag_on", {1970}},
        {"Sound_call2", {262, w + 56}}, {"Sce_flag_off", {1969}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    set_flag(1968, c.flag1968);
    set_flag(1969, c.flag1969);
    set_flag(1970, false);
    poke8(w, 0x05);
    poke8(w + 8, 3);
    poke8(w + 11, 0);
    player_record = c.record;
    expect_calls(c.calls);
    expect_effect(w, c.returns ? with(matrix_fields(0), {{0, 1, 0x07}, {8, 1, 4}, {11, 1, 16}})
                               : std::vector<field_value>{});
    call(kReturnWait, w);
    EXPECT_EQ(peek8(w + 8), c.returns ? 4u : 3u);
    EXPECT_EQ(flag(1969), c.flag1969_after);
    if (c.returns) {
      expect_matrix(0);
      EXPECT_EQ(peek8(w + 11), 16u);
      EXPECT_EQ(peek8(w), 0x07u);
      EXPECT_TRUE(flag(1970));
      EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{262, w + 56}}));
    } else {
      EXPECT_TRUE(sounds().empty());
      EXPECT_FALSE(flag(1970));
    }
  }
}

// Widening: the scale after the count drops; at its end the turn ends, and
// the restore gives the cell its own data back.
TEST_F(MapTilesTest, TheWideningEndsAndTheCellIsRestored) {
  set_flag(1970);
  poke8(w + 8, 4);
  poke8(w + 11, 5);
  expect_calls({signed_turn()});
  expect_effect(w, with(matrix_fields(4096 - 4 * 256), {{11, 1, 4}}));
  call(kWiden, w);
  expect_matrix(4096 - 4 * 256);
  EXPECT_EQ(peek8(w + 8), 4u);
  EXPECT_TRUE(flag(1970));

  forget_calls();
  poke8(w + 11, 1);
  expect_calls({{"Sound_call", {390, 0, 0}}, {"Sce_flag_off", {1970}}, signed_turn()});
  expect_effect(w, with(matrix_fields(4096), {{8, 1, 5}, {11, 1, 0}}));
  call(kWiden, w);
  expect_matrix(4096);
  EXPECT_EQ(peek8(w + 8), 5u);
  EXPECT_FALSE(flag(1970));
  EXPECT_EQ(plain_sounds(), (std::vector<std::vector<uint32_t>>{{390, 0, 0}}));

  poke32(kCellData, kOtherData);
  expect_calls({});
  expect_effect(w, {{8, 1, 0}});
  expect_effect(kCellData, 4, {{0, 4, kOwnData}});  // the cell's own data back
  call(kRestore, w);
  EXPECT_EQ(peek32(kCellData), kOwnData);
  EXPECT_EQ(peek8(w + 8), 0u);
}

}  // namespace ruin_map_tiles_test
