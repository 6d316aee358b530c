// The square's small objects: the texture pan's step from frame 0 and its
// missing sheet, the attached part's selection and release, and the
// waypoint mover's limits, turns and last waypoint.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace small_objects_test {

constexpr uint32_t kWork = 0x8009CF88 + 268 * 6;
constexpr uint32_t kSheet = 0x80172000;
constexpr uint32_t kTable0 = 0x80172100, kTable1 = 0x80172200;

class St06UvPanTest : public st06_fixture::St06Test {
 protected:
  St06UvPanTest() {
    also_writes(0x8012BB18, 4);  // the pan counter
    // The two frame tables of the sprite sheet the pan slides.
    also_writes(kTable0, 64);
    also_writes(kTable1, 32);
    answer_import("func_8003AC24", [this](const port_test::import_call&) { return sheet; });
    answer_import("func_8002DC84", [this](const port_test::import_call& c) {
      poke32(c.args[0] + 8, c.args[2] == 0 ? kTable0 : kTable1);
      return 0u;
    });
    answer_import("func_8002DD1C", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 8; i += 4) poke32(c.args[0] + i, peek32(c.args[1] + 8 * c.args[2] + i));
      return 0u;
    });
    answer_import("func_8002DE04", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 8; i += 4) poke32(c.args[1] * 8 + c.args[0] + i, peek32(c.args[2] + i));
      return 0u;
    });
  }
  void frames(uint8_t u0) {
    for (uint32_t n = 0; n < 8; ++n) {
      poke32(kTable0 + 8 * n, 0x11101110u + n);
      poke32(kTable0 + 8 * n + 4, 0x11101110u);
    }
    for (uint32_t n = 0; n < 4; ++n) {
      poke32(kTable1 + 8 * n, 0x22202220u);
      poke32(kTable1 + 8 * n + 4, 0x22202220u);
    }
    poke8(kTable0, u0);
  }
  // A run's calls: entry 0's table looked up once, its frame 0 read for
  // the step, frames 0-7 read and written back, then entry 1's table and
  // its frames 0-3 (the record and the frame are the routine's own, on its
  // stack).
  static std::vector<port_test::expected_call> run_calls() {
    using port_test::any_word;
    std::vector<port_test::expected_call> out = {{"func_8002DC84", {any_word, kSheet, 0, 2}},
                                                 {"func_8002DD1C", {any_word, kTable0, 0}}};
    for (uint32_t n = 0; n < 8; ++n) {
      out.push_back({"func_8002DD1C", {any_word, kTable0, n}});
      out.push_back({"func_8002DE04", {kTable0, n, any_word}});
    }
    out.push_back({"func_8002DC84", {any_word, kSheet, 1, 2}});
    for (uint32_t n = 0; n < 4; ++n) {
      out.push_back({"func_8002DD1C", {any_word, kTable1, n}});
      out.push_back({"func_8002DE04", {kTable1, n, any_word}});
    }
    return out;
  }
  // A run's stores: the counter on by one, and the step (+1 while frame
  // 0's u0 is below 0xA0 in its window, else 225) added to the four u
  // bytes of entry 0's frames 0-7 and entry 1's frames 0-3.
  void expect_pan() {
    const uint32_t step = (peek8(kTable0) & 0xE0) < 0xA0 ? 1 : 225;
    expect_effect(0x8012BB18, 4, {{0, 4, peek32(0x8012BB18) + 1}});
    for (const auto& [table, count] : {std::pair{kTable0, 8u}, std::pair{kTable1, 4u}}) {
      std::vector<field_value> f;
      for (uint32_t n = 0; n < count; ++n)
        for (uint32_t u = 0; u < 8; u += 2)
          f.push_back({8 * n + u, 1, (peek8(table + 8 * n + u) + step) & 0xFF});
      expect_effect(table, 8 * count, f);
    }
  }
  uint32_t sheet = kSheet;
};

TEST_F(St06UvPanTest, StepIsDecidedByFrameZeroAndAppliedToTwelveFrames) {
  poke32(0x8012BB18, 0x5A5A5A5A);
  expect_calls({{"func_8003AC24", {0x200000}}});
  expect_effect(kWork, {{8, 1, 1}, {28, 4, kSheet}});
  expect_effect(0x8012BB18, 4, {{0, 4, 0}});  // the counter cleared
  call(0x8011AD8C, kWork);
  EXPECT_EQ(peek32(kWork + 28), kSheet);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  struct row {
    uint8_t u0;
    uint8_t u0_after;
    uint8_t other_after;  // u of a frame starting at 0x10
  };
  const row rows[] = {{0x9F, 0xA0, 0x11}, {0xA0, 0x81, 0xF1}, {0xA1, 0x82, 0xF1},
                      {0xFF, 0xE0, 0xF1}, {0x81, 0x82, 0x11}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.u0);
    frames(r.u0);
    expect_calls(run_calls());
    expect_pan();
    call(0x8011ADD0, kWork);
    EXPECT_EQ(peek8(kTable0), r.u0_after);
    EXPECT_EQ(peek8(kTable0 + 8 * 7 + 2), r.other_after);
    EXPECT_EQ(peek8(kTable0 + 8 * 7 + 1), 0x11u);  // v unchanged
    EXPECT_EQ(peek8(kTable1 + 8 * 3 + 6), uint8_t(0x20 + (r.other_after - 0x10)));
    EXPECT_EQ(peek8(kTable0 + 8 * 8), 0u);  // frame 8 untouched
  }
  EXPECT_EQ(peek32(0x8012BB18), 5u);
}

TEST_F(St06UvPanTest, WithoutTheSheetNothingMoves) {
  sheet = 0;
  expect_calls({{"func_8003AC24", {0x200000}}});
  expect_effect(kWork, {{8, 1, 1}, {28, 4, 0}});
  call(0x8011AD8C, kWork);
  expect_calls({});
  call(0x8011ADD0, kWork);
  EXPECT_TRUE(calls_of("func_8002DC84").empty());
  EXPECT_EQ(peek32(0x8012BB18), 0u);
}

class St06AttachedPartTest : public st06_fixture::St06Test {
 protected:
  static constexpr uint32_t kParent = 0x80160000;
  St06AttachedPartTest() {
    record({"func_8002F9C4", "func_800318D8", "RotMatrixYXZ"});
    answer_import("MulMatrix2", [this](const port_test::import_call& c) {
      multiplied.push_back(peek16(c.args[1] + 16));
      matrix.clear();
      for (uint32_t i = 0; i < 9; ++i) matrix.push_back(peek16(c.args[1] + 2 * i));
      rotations.push_back(c.args[0]);
      return 0u;
    });
    poke32(kWork + 184, kParent);
    poke8(kWork + 3, 5);
    poke32(kParent + 728, 1u << 5);
  }
  std::vector<uint32_t> multiplied;  // the z scale of each rebuilt matrix
  std::vector<uint32_t> matrix;      // the last matrix handed to the turn, row by row
  std::vector<uint32_t> rotations;   // the turn matrix of each rebuild
};

TEST_F(St06AttachedPartTest, StretchedAtFirstUniformWhileSelectedReleasedWhenUnwanted) {
  fill_pattern(kWork + 140, 18);  // a matrix left by an earlier use
  using port_test::any_word;
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"RotMatrixYXZ", {kWork + 84, any_word}},
                {"MulMatrix2", {any_word, kWork + 140}}});
  // Drawn and shown, state 1, the stretched diagonal (512, 512, 1024); the
  // product is the stand-in's to make.
  expect_effect(kWork, {{0, 1, peek8(kWork) | 6u}, {8, 1, 1}, {140, 2, 512}, {142, 2, 0},
                        {144, 2, 0}, {146, 2, 0}, {148, 2, 512}, {150, 2, 0}, {152, 2, 0},
                        {154, 2, 0}, {156, 2, 1024}});
  call(0x801208EC, kWork);
  EXPECT_EQ(peek8(kWork) & 6, 6u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(multiplied, std::vector<uint32_t>{1024});
  EXPECT_EQ(matrix, (std::vector<uint32_t>{512, 0, 0, 0, 512, 0, 0, 0, 1024}));
  // The turn by the work's own angles is the one multiplied in.
  EXPECT_EQ(args_of("RotMatrixYXZ"), std::vector<uint32_t>{kWork + 84});
  EXPECT_EQ(rotations, args_of("RotMatrixYXZ", 1));
  struct row {
    uint32_t selected;
    bool rebuilt;
  };
  const row rows[] = {{0, false}, {10, false}, {(5 << 1) | 1, true}, {(4 << 1) | 1, false},
                      {(5 << 1) | 1, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.selected);
    multiplied.clear();
    matrix.clear();
    poke32(kParent + 732, r.selected);
    if (r.rebuilt) {
      expect_calls({{"RotMatrixYXZ", {kWork + 84, any_word}},
                    {"MulMatrix2", {any_word, kWork + 140}}});
      expect_effect(kWork, {{140, 2, 512}, {148, 2, 512}, {156, 2, 512}});
    } else {
      expect_calls({});
      expect_effect(kWork, {});
    }
    call(0x80120968, kWork);
    EXPECT_EQ(multiplied, r.rebuilt ? std::vector<uint32_t>{512} : std::vector<uint32_t>{});
    if (r.rebuilt) { EXPECT_EQ(matrix, (std::vector<uint32_t>{512, 0, 0, 0, 512, 0, 0, 0, 512})); }
    EXPECT_EQ(peek16(kWork + 140), 512u);
  }
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  poke32(kParent + 728, ~(1u << 5));
  // Still selected: rebuilt, then released as its bit is clear.
  expect_calls({{"RotMatrixYXZ", {kWork + 84, any_word}},
                {"MulMatrix2", {any_word, kWork + 140}},
                {"func_800318D8", {kWork}}});
  expect_effect(kWork, {{140, 2, 512}, {148, 2, 512}, {156, 2, 512}});
  call(0x80120968, kWork);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kWork});
}

class St06WaypointMoverTest : public st06_fixture::St06Test {
 protected:
  St06WaypointMoverTest() {
    record({"func_8002F9C4", "func_800318D8", "func_8002FEA4", "RotMatrixYXZ", "ScaleMatrix"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    poke16(0x8012B91C, uint16_t(-500));  // waypoint 0: x limit -500, quarter turn
    poke16(0x8012B91E, 128);
    poke16(0x8012B920, 900);  // waypoint 1: z limit 900, last
    poke16(0x8012B922, 0);
    as_allocated(kWork, true);  // as the 268-byte pool hands it out
    poke8(kWork, 1);
    poke16(kWork + 68, 64);
    poke16(kWork + 86, 1024);
    poke16(kWork + 20, 0);
    poke16(kWork + 24, 0);
  }
  using field = field_value;
  // The model matrix from the angles, scaled 512 on every axis (the
  // stand-ins leave the matrix as it was).
  static std::vector<port_test::expected_call> matrix_calls() {
    return {{"RotMatrixYXZ", {kWork + 84, kWork + 140}},
            {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
  }
  // A run frame that moves: the step along the heading at speed 64, the
  // ground height, the matrix.
  static std::vector<port_test::expected_call> move_calls() {
    std::vector<port_test::expected_call> out = {{"func_8002FEA4", {kWork, 64, 0, 0}},
                                                 {"func_80048E6C", {kWork}}};
    for (const auto& c : matrix_calls()) out.push_back(c);
    return out;
  }
  // The drawing position +172 copied from the position (x, y, z, pad).
  std::vector<field> drawn_at(uint16_t x, uint16_t y, uint16_t z) {
    return {{172, 2, x}, {174, 2, y}, {176, 2, z}, {178, 2, peek16(kWork + 26)}};
  }
  // The init: the colour word, the cleared fields, drawn and shadowed,
  // class 41 with model subtype 8, state 1.
  void expect_init() {
    std::vector<port_test::expected_call> calls = matrix_calls();
    calls.push_back({"func_8002F9C4", {kWork, kWork + 3}});
    expect_calls(calls);
    std::vector<field> f = {{0, 1, 7},   {2, 1, 41},  {3, 1, 8},   {8, 1, 1},
                            {12, 2, 0},  {84, 2, 0},  {88, 2, 0},  {100, 4, 0},
                            {112, 4, 0}, {116, 4, 0}, {180, 4, 0x00808080}};
    for (const field& d : drawn_at(peek16(kWork + 20), peek16(kWork + 22), peek16(kWork + 24)))
      f.push_back(d);
    expect_effect(kWork, f);
  }
  // A moving frame at (x, ground -40, z) with the fields it changes besides.
  void expect_move(uint16_t x, uint16_t z, std::vector<field> also = {}) {
    expect_calls(move_calls());
    std::vector<field> f = {{22, 2, 0xFFD8}, {32, 4, 0xFFD80000}};
    for (const field& d : drawn_at(x, 0xFFD8, z)) f.push_back(d);
    for (const field& d : also) f.push_back(d);
    expect_effect(kWork, f);
  }
};

// A waypoint mover in a state other than 0 and 1 does nothing.
TEST_F(St06WaypointMoverTest, AnotherStateDoesNothing) {
  for (uint8_t state : {2, 255}) {
    SCOPED_TRACE(int(state));
    expect_unchanged(
        kWork, 268, [&] { poke8(kWork + 8, state); }, {}, [&] { call(0x80120AAC, kWork); });
  }
}

TEST_F(St06WaypointMoverTest, TurnsAtEachLimitIncludingEqualityAndEndsAtTheLast) {
  expect_init();
  call(0x80120AAC, kWork);
  EXPECT_EQ(peek8(kWork + 2), 41u);
  EXPECT_EQ(peek8(kWork + 3), 8u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kWork + 3});
  EXPECT_EQ(peek32(kWork + 180), 0x00808080u);
  EXPECT_EQ(peek8(kWork), 7u) << "drawn and shadowed";
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u) << "the set-up builds the matrix";
  EXPECT_EQ(args_of("RotMatrixYXZ"), std::vector<uint32_t>{kWork + 84});

  poke16(kWork + 20, uint16_t(-499));
  expect_move(uint16_t(-499), 0);
  call(0x80120AAC, kWork);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek_s16(kWork + 22), -40);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-40) << 16);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 64u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[2], 0u) << "no rise";
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[3], 0u) << "no side step";
  poke16(kWork + 20, uint16_t(-500));  // equal counts
  expect_move(uint16_t(-500), 0, {{12, 1, 1}, {13, 1, 8}});
  call(0x80120AAC, kWork);
  EXPECT_EQ(peek8(kWork + 13), 8u);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  for (uint32_t i = 0; i < 8; ++i) {
    // Eight frames of the quarter turn, 128 each, moving on.
    expect_move(uint16_t(-500), 0, {{13, 1, 7 - i}, {86, 2, 1152 + 128 * i}});
    call(0x80120AAC, kWork);
  }
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  EXPECT_EQ(peek8(kWork + 13), 0u);

  // Toward +z: z equal to the last limit releases the mover.
  poke16(kWork + 24, 899);
  expect_move(uint16_t(-500), 899);
  call(0x80120AAC, kWork);
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  poke16(kWork + 24, 900);
  const size_t moves = calls_of("func_8002FEA4").size();
  // The last waypoint: its turn counter set, released, no move.
  expect_calls({{"func_800318D8", {kWork}}});
  expect_effect(kWork, {{13, 1, 8}});
  call(0x80120AAC, kWork);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(calls_of("func_8002FEA4").size(), moves);
}

TEST_F(St06WaypointMoverTest, OtherHeadingsAreNeverTested) {
  expect_init();
  call(0x80120AAC, kWork);
  poke16(kWork + 86, 1000);
  poke16(kWork + 20, uint16_t(-3000));
  for (int i = 0; i < 3; ++i) {
    expect_move(uint16_t(-3000), 0);
    call(0x80120AAC, kWork);
  }
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 3u);
}

}  // namespace small_objects_test
