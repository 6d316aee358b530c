// The hinged door in its copies: it opens for a player nearer than 900
// inside the wedge around its facing + 1024, whatever the player faces;
// each door's map cell and data ids; the 13-frame swing; a cell point
// outside the grid; its set-up and matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_door_test {

namespace {

using namespace ruin_test;

struct door_copy {
  const port::module_def* module;
  uint32_t top, init, wait, open, modes, rest;  // rest: the empty behaviour
};
const door_copy kDoor0E{&q5_st0e::kModule, 0x8010B1A8, 0x8010B21C, 0x8010B338, 0x8010B468,
                        0x8011065C, 0x8010B49C};
const door_copy kDoor13{&q5_st13::kModule, 0x80106E18, 0x80106E8C, 0x80106FA8, 0x801070D8,
                        0x80117778, 0x8010710C};
const door_copy kDoor14{&q5_st14::kModule, 0x801032E8, 0x8010335C, 0x80103478, 0x801035A8,
                        0x80115538, 0x801035DC};

constexpr int32_t kX = 1000, kY = -50, kZ = -3000;
constexpr uint32_t kCell = 77;

class DoorTest : public RuinTest {
 protected:
  DoorTest() {
    answer_import("func_80048D08", [this](const port_test::import_call& c) {
      points.push_back({peek_s16(c.args[1]), peek_s16(c.args[1] + 2), peek_s16(c.args[1] + 4)});
      return cell;
    });
  }
  uint32_t door(const door_copy& c, int32_t facing, uint32_t which = 0) {
    load(c.module);
    const uint32_t w = take(kPool80, 7, 231);
    poke8(w, 7);
    poke8(w + 8, 1);
    poke8(w + 12, which);
    poke16(w + 50, uint32_t(facing));
    put_svector(w + 56, kX, kY, kZ);
    return w;
  }
  void player_off(int32_t dx, int32_t dy, int32_t dz, int32_t facing = 0) {
    put_svector(kPlX, kX + dx, kY + dy, kZ + dz);
    put_vector(kPl16X, (kX + dx) * 65536, (kY + dy) * 65536, (kZ + dz) * 65536);
    poke16(kPlFacing, uint32_t(facing));
  }
  // The set-up's calls: the model by its sub-id byte, the door's cell in
  // room 2's grid and, when there is one, its closed data. Its effect:
  // drawn and placed, running and closed, +13 and +14, the rotation
  // cleared, its colour; nothing else.
  void expect_init(uint32_t w, uint32_t closed) {
    std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {w, w + 3}},
                                                   {"func_80048D08", {2, port_test::any_word}}};
    if (cell) calls.push_back({"func_8003AC9C", {cell, closed}});
    expect_calls(calls);
    expect_effect(w, {{0, 1, peek8(w) | 6u}, {8, 1, 1}, {9, 1, 0}, {13, 1, 40}, {14, 1, 120},
                      {48, 4, 0}, {52, 2, 0}, {64, 4, 0x2C808080}});
  }
  // The wait's calls: the distance, within 900 the wedge test (the door's
  // 16.16 place, the wedge's middle and width, the player's 16.16 place
  // and facing, the second angle 2048), and when it opens the cell, its
  // open data and sound 373; +9 = 1 then, nothing else.
  void expect_wait(uint32_t w, bool near, bool opens, uint32_t wedge, uint32_t open = 0x60302) {
    std::vector<port_test::expected_call> calls = {{"func_800302E4", {0x800B51C4, w + 56}}};
    if (near)
      calls.push_back({"func_80031DCC", {port_test::any_word, wedge, 256, 0x800B51CC}});
    if (opens) {
      calls.push_back({"func_80048D08", {2, port_test::any_word}});
      if (cell) calls.push_back({"func_8003AC9C", {cell, open}});
      calls.push_back({"Sound_call2", {373, w + 56}});
    }
    expect_calls(calls);
    expect_effect(w, opens ? std::vector<field_value>{{9, 1, 1}} : std::vector<field_value>{});
  }
  uint32_t cell = kCell;
  std::vector<std::vector<int32_t>> points;  // func_80048D08's points
};

// The cases that hold for every copy run on each (its `cp`).
class DoorTestCopy : public DoorTest, public testing::WithParamInterface<door_copy> {
 protected:
  const door_copy& cp = GetParam();
};

TEST_P(DoorTestCopy, TheDoorOpensForAPlayerNearerThan900) {
  const struct {
    int32_t dx, dy;
    bool opens;
  } cases[] = {{-899, 0, true}, {-900, 0, false}, {-540, 719, true}, {-540, 720, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    forget_calls();
    points.clear();
    const uint32_t w = door(cp, 0);
    player_off(c.dx, c.dy, 0);
    expect_wait(w, c.opens, c.opens, 1024);
    call(cp.wait, w);
    EXPECT_EQ(peek8(w + 9), c.opens ? 1u : 0u);
    if (!c.opens) {
      EXPECT_TRUE(sounds().empty());
      EXPECT_TRUE(points.empty());
      continue;
    }
    EXPECT_EQ(points, (std::vector<std::vector<int32_t>>{{-2304, -299, -8960}}));
    EXPECT_EQ(args_of("func_80048D08", 1)[0][0], 2u);
    EXPECT_EQ(args_of("func_8003AC9C", 2), (std::vector<std::vector<uint32_t>>{{kCell, 0x60302}}));
    EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{373, w + 56}}));
  }
}

// With the player straight along -x (heading 1024 from the door), the door
// opens for facings within 256 of 0: the wedge is the door's facing + 1024
// ± 256, and the player's own facing does not matter.
TEST_P(DoorTestCopy, TheWedgeLiesAQuarterTurnFromTheDoorsFacingWhateverThePlayerFaces) {
  const struct {
    int32_t door_facing;
    bool opens;
  } doors[] = {{0, true}, {256, true}, {257, false}, {-256, true}, {-257, false}, {2048, false}};
  for (const auto& d : doors) {
    for (int32_t player_facing : {0, 1024, 2047, 3072, 4095}) {
      SCOPED_TRACE(testing::Message() << d.door_facing << " / " << player_facing);
      const uint32_t w = door(cp, d.door_facing);
      player_off(-500, 0, 0, player_facing);
      expect_wait(w, true, d.opens, uint32_t(d.door_facing + 1024));
      call(cp.wait, w);
      EXPECT_EQ(peek8(w + 9), d.opens ? 1u : 0u);
    }
  }
}

TEST_P(DoorTestCopy, TheSwingTakes13FramesToStandOpenAt3072) {
  const uint32_t w = door(cp, 0);
  poke8(w + 9, 1);
  std::vector<uint32_t> swing;
  for (uint32_t i = 1; i <= 12; ++i) {
    SCOPED_TRACE(i);
    expect_effect(w, {{52, 2, 4096 - 80 * i}});  // 80 a frame back from 0, the behaviour kept
    call(cp.open, w);
    swing.push_back(peek16(w + 52));
  }
  EXPECT_EQ(swing.front(), 4016u);
  EXPECT_EQ(swing[1], 3936u);
  EXPECT_EQ(swing.back(), 3136u);
  EXPECT_EQ(peek8(w + 9), 1u);
  expect_effect(w, {{9, 1, 2}, {52, 2, 3072}});  // 3056 stops at 3072: open
  call(cp.open, w);
  EXPECT_EQ(peek16(w + 52), 3072u);
  EXPECT_EQ(peek8(w + 9), 2u);
}

// Each door puts its closed data into its cell at set-up and its open data
// when it opens.
TEST_P(DoorTestCopy, EachDoorSwapsItsOwnCellsData) {
  const struct {
    uint32_t which;
    std::vector<int32_t> point;
    uint32_t closed, open;
  } cases[] = {{0, {-2304, -299, -8960}, 0x61302, 0x60302},
               {1, {-5888, -683, -8960}, 0x61402, 0x60402},
               {9, {-5888, -683, -8960}, 0x61402, 0x60402}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    forget_calls();
    points.clear();
    const uint32_t w = door(cp, 0, c.which);
    expect_init(w, c.closed);
    call(cp.init, w);
    player_off(-100, 0, 0);
    expect_wait(w, true, true, 1024, c.open);
    call(cp.wait, w);
    EXPECT_EQ(points, (std::vector<std::vector<int32_t>>{c.point, c.point}));
    EXPECT_EQ(args_of("func_8003AC9C", 2),
              (std::vector<std::vector<uint32_t>>{{kCell, c.closed}, {kCell, c.open}}));
  }
}

// MENDED: the lookup's "no cell" answer 0 swaps nothing; the door still
// sets up and opens.
TEST_P(DoorTestCopy, APointOutsideTheGridSwapsNothing) {
  cell = 0;
  const uint32_t w = door(cp, 0);
  expect_init(w, 0x61302);
  call(cp.init, w);
  player_off(-100, 0, 0);
  expect_wait(w, true, true, 1024);
  call(cp.wait, w);
  EXPECT_EQ(points.size(), 2u);
  EXPECT_TRUE(calls_of("func_8003AC9C").empty());
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(sounds().size(), 1u);
}

TEST_P(DoorTestCopy, ADoorIsSetUpClosedWithItsModel) {
  const uint32_t w = door(cp, 100);
  poke8(w, 0x81);
  poke8(w + 8, 0);
  poke8(w + 9, 2);
  put_words(w + 48, {0xAAAAAAAA, 0xBBBBBBBB});
  expect_init(w, 0x61302);
  call(cp.init, w);
  EXPECT_EQ(words(w + 48, 2), (std::vector<uint32_t>{0, 0xBBBB0000}));
  EXPECT_EQ(peek8(w), 0x87u);
  EXPECT_EQ(peek16(w + 8), 1u);
  EXPECT_EQ(peek8(w + 13), 40u);
  EXPECT_EQ(peek8(w + 14), 120u);
  EXPECT_EQ(peek32(w + 64), 0x2C808080u);
  EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{w, w + 3}}));
}

TEST_P(DoorTestCopy, TheDoorsFrameBuildsItsMatrixFromItsRotationAtFullScale) {
  const uint32_t w = door(cp, 1024);  // a quarter turn about y
  fill(w + 24, 18, 0xEE);
  put_words(cp.modes, {kRoutineA, kRoutineB, kRoutineC});
  std::vector<int32_t> scale;
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = {peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)};
    return 0u;
  });
  expect_calls({{kRoutineB, {w}}, {"RotMatrixYXZ", {w + 48, w + 24}},
                {"ScaleMatrix", {w + 24, port_test::any_word}}});
  // The matrix of the rotation (0, 1024, 0); the scale is recorded for the
  // case to check its vector (full scale leaves the matrix as it is).
  expect_effect(w, {{24, 2, 0}, {26, 2, 0}, {28, 2, 4096}, {30, 2, 0}, {32, 2, 4096},
                    {34, 2, 0}, {36, 2, 0xF000}, {38, 2, 0}, {40, 2, 0}});
  call(cp.top, w);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineB});
  EXPECT_EQ(args_of("RotMatrixYXZ", 2), (std::vector<std::vector<uint32_t>>{{w + 48, w + 24}}));
  EXPECT_EQ(args_of("ScaleMatrix", 1)[0][0], w + 24);
  EXPECT_EQ(scale, (std::vector<int32_t>{4096, 4096, 4096}));
}

// The open door's empty behaviour changes nothing and asks nothing.
TEST_P(DoorTestCopy, TheOpenDoorsRestDoesNothing) {
  const uint32_t w = door(cp, 0x123);
  expect_unchanged(
      w, 80, [&] { poke8(w + 9, 2); }, {}, [&] { call(cp.rest, w); });
}

const door_copy kCopies[] = {kDoor0E, kDoor13, kDoor14};

INSTANTIATE_TEST_SUITE_P(Copies, DoorTestCopy, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<door_copy>& i) {
                           return std::string(i.param.module->name);
                         });

}  // namespace

}  // namespace ruin_door_test
