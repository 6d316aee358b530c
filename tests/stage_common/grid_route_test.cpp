// The grid mover's route following on each of stages 05, 06 and 08's
// copies: the weighted node choice (and the first pick's two draws and
// fallback), the node sequence's wrap, the speed ramp, the corner
// slow-down, the node crossing and the turn's overshoot by the turn bit,
// the frame routine, the first pick, the straight run and the arc; a
// member's set-up.
#include <gtest/gtest.h>

#include <deque>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace grid_route_test {

// A stage's copy of the route routines and its tables.
struct route_copy {
  const char* stage;
  const port::module_def* module;
  uint32_t main, first_pick, straight, turn, cell_enter, advance, cell_check, pick_route;
  uint32_t seq_rows, behaviours;
};
void PrintTo(const route_copy& c, std::ostream* os) { *os << c.stage; }
const route_copy kCopies[] = {
    {"st05", &q5_st05::kModule, 0x80120D34, 0x80120E9C, 0x80120ED4, 0x80120F50, 0x8012114C,
     0x80121314, 0x801214A0, 0x801218A4, 0x80131CEC, 0x80132134},
    {"st06", &q5_st06::kModule, 0x8011C478, 0x8011C5E0, 0x8011C618, 0x8011C694, 0x8011C890,
     0x8011CA58, 0x8011CBE4, 0x8011CFE8, 0x8012B23C, 0x8012B684},
    {"st08", &q5_st08::kModule, 0x801099DC, 0x80109B44, 0x80109B7C, 0x80109BF8, 0x80109DF4,
     0x80109FBC, 0x8010A148, 0x8010A54C, 0x80113B8C, 0x80113FD4},
};
std::string copy_name(const testing::TestParamInfo<route_copy>& i) { return i.param.stage; }

constexpr uint32_t kMember = 0x8009CF88;
constexpr uint32_t kNodes = 0x80700000;
constexpr uint32_t kStarts = 0x80700400;
constexpr uint32_t kSequence = 0x80700500;

class GridRouteTest : public testing::WithParamInterface<route_copy>,
                      public port_test::StageLibraryTest {
 protected:
  GridRouteTest()
      : StageLibraryTest({&q5_st05::kModule, &q5_st06::kModule, &q5_st08::kModule}),
        copy(GetParam()),
        kTurn(copy.turn),
        kCellEnter(copy.cell_enter),
        kCellCheck(copy.cell_check),
        kPickRoute(copy.pick_route),
        kSeqRows(copy.seq_rows) {
    load(copy.module);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rands.empty() ? 0 : rands.front();
      if (!rands.empty()) rands.pop_front();
      return v;
    });
    fill(kNodes, 0x400, 0);
    seed_member();
    // Node 3's candidates 10, 11, 12 and fallback 13; the start record's
    // 20, 21 and fallback 22.
    for (uint32_t i = 0; i < 4; ++i) poke8(kNodes + 8 * 3 + 4 + i, 10 + i);
    fill(kStarts + 8, 8, 0);
    poke8(kStarts + 8 + 5, 20);
    poke8(kStarts + 8 + 6, 21);
    poke8(kStarts + 8 + 7, 22);
  }
  // The member in the first slot of its pool, over the pool's pattern: its
  // group 2, member 1, behaviour 1, its three tables and its node 3.
  void seed_member() {
    poke8(kMember + 12, 2);
    poke8(kMember + 13, 1);
    poke8(kMember + 9, 1);
    poke32(kMember + 204, kNodes);
    poke32(kMember + 208, kStarts);
    poke32(kMember + 212, kSequence);
    poke8(kMember + 218, 3);
  }
  void weight(uint32_t node, uint32_t k) { poke8(kNodes + 8 * node + 2, k); }
  // A call of one of the member's routines: the calls it makes and its
  // whole effect on the member.
  uint32_t step(uint32_t routine, std::vector<port_test::expected_call> calls,
                std::vector<field_value> member) {
    expect_calls(std::move(calls));
    expect_effect(kMember, std::move(member));
    return call(routine, kMember);
  }
  // n draws of the random numbers.
  static std::vector<port_test::expected_call> draws(size_t n) {
    return std::vector<port_test::expected_call>(n, port_test::expected_call("rand"));
  }
  // A point of the arc at angle a: its cosine 3000 and sine 2000, then the
  // 16.16 place converted to halfwords.
  std::vector<port_test::expected_call> arc_point(uint32_t a) {
    geometry.sine(int32_t(a), 2000);
    geometry.sine(int32_t(a) + 1024, 3000);
    return {{"rcos", {a}}, {"rsin", {a}}, {"func_80030150", {kMember + 28, kMember + 20}}};
  }

  const route_copy& copy;
  const uint32_t kTurn, kCellEnter, kCellCheck, kPickRoute, kSeqRows;
  std::deque<uint32_t> rands;
};

// A candidate of weight 0 is always taken, of weight 15 refused only on
// the nibble 15; the nibbles are r & 15, then (r & 0xFF) >> 4, then
// (r >> 8) & 15; the first pick draws at most twice and then falls back
// on the start record.
TEST_P(GridRouteTest, CandidatesAreTakenByTheirWeights) {
  const struct {
    uint32_t behaviour, w1, w2, w3;
    std::deque<uint32_t> draws;
    uint32_t node;
    size_t left;
  } cases[] = {
      {1, 0, 0, 0, {0xF}, 10, 0},           {1, 15, 0, 0, {0xE}, 10, 0},
      {1, 15, 15, 0, {0xF, 0xE0}, 11, 0},   {1, 15, 15, 15, {0xF, 0xF0, 0xE00}, 12, 0},
      {1, 15, 15, 15, {0xF, 0xF0, 0xF00}, 13, 0},
      {0, 15, 15, 0, {0xF, 0xF0, 0}, 22, 1}, {0, 15, 0, 0, {0xF, 0}, 21, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.behaviour << " " << c.node);
    poke8(kMember + 9, c.behaviour);
    poke8(kMember + 218, 3);
    weight(c.behaviour ? 10 : 20, c.w1);
    weight(c.behaviour ? 11 : 21, c.w2);
    weight(12, c.w3);
    rands = c.draws;
    step(kPickRoute, draws(c.draws.size() - c.left), {{218, 1, c.node}});
    EXPECT_EQ(peek8(kMember + 218), c.node);
    EXPECT_EQ(rands.size(), c.left);
  }
}

// A sequence mover starts at its record's position and steps through its
// group's sequence, wrapping after the last.
TEST_P(GridRouteTest, TheNodeSequenceWraps) {
  poke8(kStarts + 8 + 4, 6);
  poke8(kStarts + 8 + 5, 2);
  poke16(kSeqRows + 8 * 2, 3);
  const uint8_t seq[3] = {40, 41, 42};
  for (uint32_t i = 0; i < 3; ++i) poke8(kSequence + i, seq[i]);
  poke8(kMember + 9, 0);
  // The first pick starts at position 2; each pick leaves the next
  // position, wrapping after the last.
  const uint32_t next_positions[4] = {0, 1, 2, 0};
  std::vector<uint32_t> nodes;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t node = seq[(2 + i) % 3];
    step(kPickRoute, {}, {{218, 1, node}, {230, 2, next_positions[i]}});
    nodes.push_back(peek8(kMember + 218));
    poke8(kMember + 9, 1);
  }
  EXPECT_EQ(nodes, (std::vector<uint32_t>{42, 40, 41, 42}));
}

// The ramp toward the target speed: a step up or down by 1 a frame, up to
// 8 (32 close behind another member); a reversed step restarts at +-1 or
// lands on the target within 13; within 13 it eases in by 2 a frame; an
// equal speed keeps its step.
TEST_P(GridRouteTest, TheSpeedRampsTowardTheTarget) {
  const struct {
    int32_t v, t, r;
    uint32_t flags;
    int32_t v_after, r_after;
  } cases[] = {
      {100, 200, 0, 0x01, 101, 1},   {100, 200, 8, 0x01, 108, 8},  {100, 200, 8, 0x05, 109, 9},
      {100, 200, -3, 0x01, 101, 1},  {190, 200, -3, 0x01, 200, 0}, {190, 200, 5, 0x01, 193, 3},
      {195, 200, 2, 0x01, 200, 0},   {300, 200, 0, 0x01, 299, -1}, {300, 200, -8, 0x01, 292, -8},
      {300, 200, -8, 0x05, 291, -9}, {210, 200, -5, 0x01, 207, -3}, {210, 200, 3, 0x01, 200, 0},
      {200, 200, 5, 0x01, 200, 5},   {187, 200, 5, 0x01, 190, 3},  {186, 200, 5, 0x01, 192, 6},
      // Slowing with a rising step: it restarts at -1, or lands on the
      // target within 13; a step that overshoots lands on the target.
      {300, 200, 4, 0x01, 299, -1},  {213, 200, 4, 0x01, 200, 0},  {214, 200, -20, 0x05, 200, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " -> " << c.t << " step " << c.r);
    poke16(kMember + 68, uint32_t(c.v));
    poke16(kMember + 220, uint32_t(c.t));
    poke16(kMember + 76, uint32_t(c.r));
    poke8(kMember + 219, c.flags);
    poke16(kMember + 20, 0);
    poke16(kMember + 24, 0);
    // Node 3 at cell (0, 0), 65536 from the member at the origin: the free
    // distance 65536 + 511 kept to 16 bits.
    step(kCellCheck, {},
         {{68, 2, uint32_t(c.v_after) & 0xFFFF}, {76, 2, uint32_t(c.r_after) & 0xFFFF},
          {224, 2, 0x01FF}});
    EXPECT_EQ(peek_s16(kMember + 68), c.v_after);
    EXPECT_EQ(peek_s16(kMember + 76), c.r_after);
  }
}

// At 320 the corner's slow-down starts 1024 units from a corner node (a
// rising step is dropped); a stop node of kind 0x40 asks to stop within
// the braking distance + 896; the free distance is the distance + 511.
TEST_P(GridRouteTest, CornersAndStopsAreSeenInTime) {
  poke8(kNodes + 8 * 3 + 0, 70);
  poke8(kNodes + 8 * 3 + 1, 64);
  for (int32_t x : {2048, 2047}) {
    SCOPED_TRACE(x);
    poke16(kMember + 20, uint32_t(x));
    poke16(kMember + 24, 0);
    poke16(kMember + 68, 320);
    poke16(kMember + 220, 320);
    poke16(kMember + 76, 4);
    poke8(kMember + 219, 0);
    step(kCellCheck, {},
         {{76, 2, x == 2048 ? 0u : 4u}, {219, 1, x == 2048 ? 0x01u : 0u},
          {224, 2, uint32_t(3072 - x + 511)}});
    EXPECT_EQ(peek8(kMember + 219), x == 2048 ? 0x01u : 0u);
    EXPECT_EQ(peek_s16(kMember + 76), x == 2048 ? 0 : 4);
    EXPECT_EQ(peek_s16(kMember + 224), 3072 - x + 511);
  }
  // Kinds below 32 are corners; from 32 on, stops (braking 520 + 384 short
  // of the 1024 left).
  for (uint32_t kind : {31u, 32u}) {
    SCOPED_TRACE(kind);
    weight(3, kind);
    poke16(kMember + 20, 2048);
    poke8(kMember + 219, 0);
    poke16(kMember + 76, 4);
    step(kCellCheck, {},
         {{76, 2, kind == 31 ? 0u : 4u}, {219, 1, kind == 31 ? 0x01u : 0u}, {224, 2, 1535}});
    EXPECT_EQ(peek8(kMember + 219), kind == 31 ? 0x01u : 0u);
  }
  weight(3, 0x40);
  // v = 320: (320 * 26) >> 4 = 520, + 896 = 1416.
  for (int32_t x : {3072 - 1416, 3072 - 1417}) {
    SCOPED_TRACE(x);
    poke16(kMember + 20, uint32_t(x));
    poke8(kMember + 219, 0);
    poke16(kMember + 76, 4);
    const bool stops = x == 3072 - 1416;
    step(kCellCheck, {},
         {{76, 2, stops ? 0u : 4u}, {219, 1, stops ? 0x10u : 0u}, {224, 2, uint32_t(3072 - x + 511)}});
    EXPECT_EQ(peek8(kMember + 219), x == 3072 - 1416 ? 0x10u : 0u);
  }
}

// Along z (facing bit 0x400) the pivot's x cell takes one more only going
// direction 1, and its z cell steps to the side the direction gives.
TEST_P(GridRouteTest, TheTurnAlongZPivotsBesideTheNode) {
  const struct {
    uint32_t facing, node_x;
    int32_t pivot_x, pivot_z;
    uint32_t dir, next_dir, past;
  } cases[] = {{1024, 66, 1024, 1536, 1, 2, 512 - 164}, {3072, 65, 512, 512, 3, 0, 164}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    weight(3, 0);
    poke8(kNodes + 8 * 3 + 0, c.node_x);
    poke8(kNodes + 8 * 3 + 1, 66);
    poke8(kMember + 218, 3);
    poke8(kMember + 219, 0);
    poke16(kMember + 86, c.facing);
    poke16(kMember + 20, 600);
    poke16(kMember + 24, 1100);
    // 164 past the node's point (76 along z, 88 along x).
    EXPECT_EQ(step(kCellEnter, {},
                   {{216, 1, c.dir}, {217, 1, c.next_dir}, {222, 2, c.past},
                    {226, 2, uint32_t(c.pivot_x)}, {228, 2, uint32_t(c.pivot_z)}}),
              1u);
    EXPECT_EQ(peek_s16(kMember + 226), c.pivot_x);
    EXPECT_EQ(peek_s16(kMember + 228), c.pivot_z);
  }
}

// Crossing the node's grid line starts the turn with the distance run
// past it, the pivot and the next direction; before the line nothing.
// Past a quarter the overshoot becomes the first distance on the new line,
// on the side the turn bit gives.
TEST_P(GridRouteTest, TheTurnStartsAtTheNodeAndEndsOnTheNewLine) {
  poke8(kNodes + 8 * 3 + 0, 65);
  poke8(kNodes + 8 * 3 + 1, 64);
  poke16(kMember + 86, 0);
  poke16(kMember + 20, 600);
  poke16(kMember + 24, uint32_t(-100));
  // Just after a timed stop the member picks its next node (candidate 10,
  // weight 0) and goes on straight, even on the node's line.
  poke8(kMember + 216, 3);
  poke8(kMember + 219, 0x41);
  rands = {0x5};
  EXPECT_EQ(step(kCellEnter, draws(1), {{218, 1, 10}, {219, 1, 0x01}}), 0u);
  EXPECT_EQ(peek8(kMember + 218), 10u);
  EXPECT_EQ(peek8(kMember + 219), 0x01u);
  EXPECT_EQ(peek8(kMember + 216), 3u);
  EXPECT_TRUE(rands.empty());
  poke8(kMember + 218, 3);
  poke8(kMember + 219, 0);
  poke8(kMember + 216, 0);

  poke16(kMember + 24, uint32_t(-600));
  EXPECT_EQ(step(kCellEnter, {}, {{216, 1, 0}}), 0u);
  poke16(kMember + 24, uint32_t(-100));
  // 12 short of the next cell: 500 run past the node (412 along z, 88
  // along x).
  EXPECT_EQ(step(kCellEnter, {},
                 {{216, 1, 0}, {217, 1, 1}, {222, 2, 12}, {226, 2, 0}, {228, 2, 0}}),
            1u);
  EXPECT_EQ(peek_s16(kMember + 222), 12);
  EXPECT_EQ(peek8(kMember + 217), 1u);
  EXPECT_EQ(peek_s16(kMember + 226), 0);
  EXPECT_EQ(peek_s16(kMember + 228), 0);

  // Each direction from the pivot (1024, 2048), 6 past the quarter.
  const struct {
    uint32_t dir, bit;
    int32_t x, z;
    uint32_t facing;
  } ends[] = {{0, 0, 1018, 1536},    {0, 0x10, 1030, 1536}, {1, 0, 512, 2054},
              {1, 0x10, 512, 2042},  {2, 0, 1030, 2560},    {2, 0x10, 1018, 2560},
              {3, 0, 1536, 2042},    {3, 0x10, 1536, 2054}};
  const uint32_t facings[] = {1024, 3072, 2048, 0, 3072, 1024, 0, 2048};
  for (size_t i = 0; i < std::size(ends); ++i) {
    const auto& c = ends[i];
    SCOPED_TRACE(testing::Message() << "dir " << c.dir << " bit " << c.bit);
    weight(3, c.bit);
    poke8(kMember + 218, 3);
    poke8(kMember + 9, 2);
    poke8(kMember + 216, c.dir);
    poke8(kMember + 219, 0x01);
    poke16(kMember + 222, 1000);
    poke16(kMember + 68, 320);
    poke16(kMember + 220, 320);
    poke16(kMember + 226, 1024);
    poke16(kMember + 228, 2048);
    rands = {};
    // The turn ends: the next node picked (one draw: candidate 10), the
    // free distance unknown, the corner bit cleared, straight on.
    step(kTurn, draws(1),
         {{9, 1, 1}, {20, 2, uint32_t(c.x)}, {24, 2, uint32_t(c.z)}, {28, 4, uint32_t(c.x) << 16},
          {36, 4, uint32_t(c.z) << 16}, {86, 2, facings[i]}, {218, 1, 10}, {219, 1, 0},
          {222, 2, 0}, {224, 2, 0x7FFF}});
    EXPECT_EQ(peek_s16(kMember + 20), c.x);
    EXPECT_EQ(peek_s16(kMember + 24), c.z);
    EXPECT_EQ(peek32(kMember + 28), uint32_t(c.x) << 16);
    EXPECT_EQ(peek32(kMember + 36), uint32_t(c.z) << 16);
    EXPECT_EQ(peek16(kMember + 86), facings[i]);
    EXPECT_EQ(peek_s16(kMember + 222), 0);
    EXPECT_EQ(peek8(kMember + 9), 1u);
    EXPECT_EQ(peek8(kMember + 219) & 0x01, 0u);
  }

  // Short of the quarter the turn runs on along the arc: 30 more at speed
  // 320, the point at that angle, the free distance unknown again.
  weight(3, 0);
  poke8(kMember + 218, 3);
  poke8(kMember + 9, 2);
  poke8(kMember + 216, 1);
  poke8(kMember + 219, 0x01);
  poke16(kMember + 222, 500);
  poke16(kMember + 224, 700);
  poke32(kMember + 32, 55 << 16);
  import_calls.clear();
  // Direction 1 from the pivot (1024, 2048): x = X - sin, z = Z - cos, at
  // 774 and 1673 whole; the height as the 16.16 place holds it.
  step(kTurn, arc_point(530),
       {{20, 2, 774}, {22, 2, 55}, {24, 2, 1673}, {28, 4, uint32_t((1024 << 16) - 2000 * 8192)},
        {36, 4, uint32_t((2048 << 16) - 3000 * 8192)}, {86, 2, 1024 + 530}, {222, 2, 530},
        {224, 2, 0x7FFF}});
  EXPECT_EQ(peek_s16(kMember + 222), 530);
  EXPECT_EQ(peek8(kMember + 9), 2u);
  EXPECT_EQ(peek16(kMember + 224), 0x7FFFu);
  EXPECT_EQ(peek8(kMember + 219), 0x01u);
  EXPECT_EQ(peek16(kMember + 86), 1024u + 530);
  EXPECT_EQ(peek32(kMember + 28), uint32_t((1024 << 16) - 2000 * 8192));
  EXPECT_EQ(peek32(kMember + 36), uint32_t((2048 << 16) - 3000 * 8192));
  const auto cosines = calls_of("rcos");
  ASSERT_EQ(cosines.size(), 1u);
  EXPECT_EQ(cosines[0].args[0], 530u);
}

// The frame routine: the previous place, angles and 16.16 place kept, the
// pitch and z angle cleared before the behaviour (+9) of the stage's table
// runs on the member; then on the ground, pitched by the slope and its ramp
// step, the mirror and 16.16 height set, posed at one eighth and queued.
TEST_P(GridRouteTest, TheFrameRunsTheBehaviourThenGroundsPosesAndQueues) {
  constexpr uint32_t kBehaviour = 0x801E0700;
  put_words(copy.behaviours, {0x801E0600, 0x801E0680, kBehaviour});
  for (uint32_t i = 0; i < 80; ++i) poke8(kMember + 20 + i, 0x30 + 7 * i);
  put_halves(kMember + 20, {1234, 777, -2345, 0x1111});
  put_words(kMember + 28, {0x11112222, 0x33334444, 0x55556666, 0x77778888});
  put_halves(kMember + 84, {0x0123, 1024, 0x0456, 0x0789});
  poke16(kMember + 76, 6);
  poke8(kMember + 9, 2);
  const std::vector<uint8_t> place = bytes(kMember + 20, 24), angles = bytes(kMember + 84, 8);
  uint32_t pitch_seen = 0xFFFF;
  by_address = [&](const port_test::address_call& c) {
    if (c.address == kBehaviour) pitch_seen = peek16(c.args[0] + 84) | peek16(c.args[0] + 88) << 16;
    return 0u;
  };
  std::deque<uint32_t> grounds = {uint32_t(-150), 200, 210};
  answer_import("func_8004920C", [&](const port_test::import_call&) {
    const uint32_t v = grounds.front();
    grounds.pop_front();
    return v;
  });
  // The pitch -33 the slope gives: its sine -207 and cosine 4091.
  geometry.sine(-33, -207);
  geometry.sine(-33 + 1024, 4091);
  record({"func_80051B68"});
  const std::vector<uint8_t> before = bytes(kMember, 268);
  // The previous place, 16.16 place and angles kept; grounded at -150, its
  // 16.16 height, the pitch from the slope and the ramp step, the z angle
  // cleared, the place mirrored at +172.
  std::vector<field_value> effect = start_copies(before);
  effect.insert(effect.end(), {{22, 2, uint32_t(-150) & 0xFFFF}, {32, 4, uint32_t(-150) << 16},
                               {84, 2, uint32_t(-33) & 0xFFFF}, {88, 2, 0},
                               {172, 2, 1234}, {174, 2, uint32_t(-150) & 0xFFFF},
                               {176, 2, uint32_t(-2345) & 0xFFFF}, {178, 2, 0x1111}});
  // The model matrix: the turn about y by 1024 after the pitch about x
  // (rows (0, -207, 4091), (0, 4091, 207), (-4096, 0, 0)), each column
  // scaled by 512 (one eighth, shifted down).
  effect.insert(effect.end(), {{140, 2, 0},   {142, 2, uint32_t(-26) & 0xFFFF}, {144, 2, 511},
                               {146, 2, 0},   {148, 2, 511}, {150, 2, 25},
                               {152, 2, uint32_t(-512) & 0xFFFF}, {154, 2, 0}, {156, 2, 0}});
  step(copy.main,
       {{kBehaviour, {kMember}},
        {"func_8004920C", {kMember + 20}},
        {"func_8004920C", {port_test::any_word}},
        {"func_8004920C", {port_test::any_word}},
        {"RotMatrixYXZ", {kMember + 84, kMember + 140}},
        {"ScaleMatrix", {kMember + 140, port_test::any_word}},
        {"func_80051B68", {kMember, 1u, 0xFFFFFFFFu, 0x1000008u}}},
       effect);
  ASSERT_EQ(called(), std::vector<uint32_t>{kBehaviour});
  EXPECT_EQ(address_calls[0].args[0], kMember);
  EXPECT_EQ(pitch_seen, 0u) << "pitch and z angle cleared before the behaviour";
  EXPECT_EQ(bytes(kMember + 44, 8), std::vector<uint8_t>(place.begin(), place.begin() + 8));
  EXPECT_EQ(bytes(kMember + 52, 16), std::vector<uint8_t>(place.begin() + 8, place.end()));
  EXPECT_EQ(bytes(kMember + 92, 8), angles);
  // Heading 1024 samples along x with -3: 10 higher ahead is -30, step 6 is -3.
  EXPECT_EQ(peek_s16(kMember + 84), -33);
  EXPECT_EQ(peek16(kMember + 86), 1024u);
  EXPECT_EQ(peek16(kMember + 88), 0u);
  EXPECT_EQ(peek_s16(kMember + 22), -150);
  EXPECT_EQ(peek32(kMember + 32), uint32_t(-150) << 16);
  EXPECT_EQ(bytes(kMember + 172, 8), bytes(kMember + 20, 8));
  ASSERT_EQ(calls_of("func_8004920C").size(), 3u);
  EXPECT_EQ(args_of("func_8004920C")[0], kMember + 20) << "the ground under the member";
  EXPECT_EQ(import_order({"func_8004920C", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68"}),
            (std::vector<std::string>{"func_8004920C", "func_8004920C", "func_8004920C",
                                      "RotMatrixYXZ", "ScaleMatrix", "func_80051B68"}));
  ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[0], kMember + 84);
  EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[1], kMember + 140);
  EXPECT_EQ(args_of("ScaleMatrix"), std::vector<uint32_t>{kMember + 140});
  EXPECT_EQ(words(calls_of("ScaleMatrix")[0].args[1], 3), (std::vector<uint32_t>{512, 512, 512}));
  ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
  const port_test::import_call q = calls_of("func_80051B68")[0];
  EXPECT_EQ((std::vector<uint32_t>{q.args[0], q.args[1], q.args[2], q.args[3]}),
            (std::vector<uint32_t>{kMember, 1, 0xFFFFFFFF, 0x1000008}));
}

// The first pick takes a start candidate (or the start record's fallback
// after two refusals) and goes on with the straight run.
TEST_P(GridRouteTest, TheFirstPickTakesAStartNodeAndGoesStraight) {
  const struct {
    uint32_t w1, w2;
    std::deque<uint32_t> draws;
    uint32_t node;
  } cases[] = {{0, 0, {0xF}, 20}, {15, 3, {0xF, 0x30}, 22}, {15, 3, {0xF, 0x20}, 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    poke8(kMember + 9, 0);
    poke8(kMember + 218, 0xEE);
    weight(20, c.w1);
    weight(21, c.w2);
    rands = c.draws;
    step(copy.first_pick, draws(c.draws.size()), {{9, 1, 1}, {218, 1, c.node}});
    EXPECT_EQ(peek8(kMember + 218), c.node);
    EXPECT_EQ(peek8(kMember + 9), 1u);
    EXPECT_TRUE(rands.empty());
  }
}

// Away from the node the straight run ramps the speed and moves along the
// facing at it; on crossing the node's line it turns (behaviour 2) and
// takes its first step on the arc about the pivot.
TEST_P(GridRouteTest, TheStraightRunMovesOnOrStartsTheTurn) {
  record({"func_8002FEA4"});
  poke8(kNodes + 8 * 3 + 0, 70);
  poke8(kNodes + 8 * 3 + 1, 66);
  put_halves(kMember + 20, {1000, 55, -3000});
  poke16(kMember + 86, 0);
  poke16(kMember + 68, 100);
  poke16(kMember + 220, 200);
  poke16(kMember + 76, 0);
  poke8(kMember + 219, 0);
  // 2072 + 4024 from node 3: the speed ramps up by 1; moved on along the
  // facing.
  step(copy.straight, {{"func_8002FEA4", {kMember, 101u, 0u, 0u}}},
       {{68, 2, 101}, {76, 2, 1}, {216, 1, 0}, {224, 2, 2072 + 4024 + 511}});
  EXPECT_EQ(peek_s16(kMember + 68), 101);
  EXPECT_EQ(peek_s16(kMember + 224), 2072 + 4024 + 511);
  EXPECT_EQ(peek8(kMember + 9), 1u);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  const port_test::import_call mv = calls_of("func_8002FEA4")[0];
  EXPECT_EQ((std::vector<uint32_t>{mv.args[0], mv.args[1], mv.args[2], mv.args[3]}),
            (std::vector<uint32_t>{kMember, 101, 0, 0}));

  // At cell (6, 1) heading 0: 216 past the node, pivot cell (5, 2).
  import_calls.clear();
  put_halves(kMember + 20, {3100, 55, 700});
  poke32(kMember + 32, 55 << 16);
  poke16(kMember + 68, 320);
  poke16(kMember + 220, 320);
  poke8(kMember + 219, 0x01);
  poke16(kMember + 222, 0x7777);
  // 352 from the node: the turn starts 296 past it, plus the first
  // step of 30 at 320.
  step(copy.straight, arc_point(326),
       {{9, 1, 2}, {20, 2, 2935}, {22, 2, 55}, {24, 2, 774},
        {28, 4, (2560u << 16) + 3000 * 8192}, {36, 4, (1024u << 16) - 2000 * 8192},
        {86, 2, 326}, {216, 1, 0}, {217, 1, 1}, {222, 2, 296 + 30}, {224, 2, 352 + 511},
        {226, 2, 2560}, {228, 2, 1024}});
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(peek8(kMember + 9), 2u);
  EXPECT_EQ(peek_s16(kMember + 222), 296 + 30);
  EXPECT_EQ(args_of("rcos"), std::vector<uint32_t>{326});
  EXPECT_EQ(args_of("rsin"), std::vector<uint32_t>{326});
  EXPECT_EQ(peek_s16(kMember + 226), 2560);
  EXPECT_EQ(peek_s16(kMember + 228), 1024);
  EXPECT_EQ(peek8(kMember + 217), 1u);
  // x = pivot x + cos * 8192, z = pivot z - sin * 8192, in 16.16.
  EXPECT_EQ(peek32(kMember + 28), (2560u << 16) + 3000 * 8192);
  EXPECT_EQ(peek32(kMember + 36), (1024u << 16) - 2000 * 8192);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kMember + 20), peek_s16(kMember + 22), peek_s16(kMember + 24)}),
            (std::vector<int32_t>{2935, 55, 774}));
  EXPECT_EQ(peek16(kMember + 86), 326u);
}

// A point of the arc in each direction, mirrored by the node's turn bit.
TEST_P(GridRouteTest, TheArcPointFollowsTheDirectionAndTheTurnBit) {
  constexpr int32_t kC = 3000 * 8192, kS = 2000 * 8192, kX = 2560 << 16, kZ = 1536 << 16;
  const struct {
    uint32_t dir, bit;
    int32_t x, z;
    uint32_t facing;
  } cases[] = {
      {0, 0, kX + kC, kZ - kS, 100},          {1, 0, kX - kS, kZ - kC, 1124},
      {2, 0, kX - kC, kZ + kS, 2148},         {3, 0, kX + kS, kZ + kC, 3172},
      {0, 0x10, kX - kC, kZ - kS, 0xFF9C},    {3, 0x10, kX + kS, kZ - kC, 3072 - 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << c.dir << " bit " << c.bit);
    weight(3, c.bit);
    poke8(kMember + 216, c.dir);
    poke16(kMember + 222, 100);
    poke16(kMember + 226, 2560);
    poke16(kMember + 228, 1536);
    poke32(kMember + 32, 55 << 16);
    step(copy.advance, arc_point(100),
         {{20, 2, uint32_t(c.x >> 16) & 0xFFFF}, {22, 2, 55},
          {24, 2, uint32_t(c.z >> 16) & 0xFFFF},
          {28, 4, uint32_t(c.x)}, {36, 4, uint32_t(c.z)}, {86, 2, c.facing}});
    EXPECT_EQ(peek32(kMember + 28), uint32_t(c.x));
    EXPECT_EQ(peek32(kMember + 36), uint32_t(c.z));
    EXPECT_EQ(peek_s16(kMember + 20), c.x >> 16);
    EXPECT_EQ(peek_s16(kMember + 24), c.z >> 16);
    EXPECT_EQ(peek16(kMember + 86), c.facing);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, GridRouteTest, testing::ValuesIn(kCopies), copy_name);

// A member's set-up in each stage's copy: its group's three tables from
// that stage's lists, placed at its start record's cell and direction on
// the ground, every other field it owns cleared, its model bound; state 1.
class GridMoverInitTest : public port_test::StageLibraryTest {
 protected:
  GridMoverInitTest()
      : StageLibraryTest({&q5_st05::kModule, &q5_st06::kModule, &q5_st08::kModule}) {
    answer_import("func_8004920C", [](const port_test::import_call&) { return uint32_t(-150); });
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
  }
  // The halfword of the current pattern at `offset`.
  uint32_t pattern_half(uint32_t offset) const {
    return uint32_t(pattern_at(offset)) | uint32_t(pattern_at(offset + 1)) << 8;
  }
};

TEST_F(GridMoverInitTest, TheMemberStartsOnItsRecordsCellFromItsStagesTables) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t init, nodes, starts, sequences;
  } cases[] = {
      {"05", &q5_st05::kModule, 0x80120AA4, 0x801320A0, 0x801320CC, 0x801320F8},
      {"06", &q5_st06::kModule, 0x8011C1E8, 0x8012B5F0, 0x8012B61C, 0x8012B648},
      {"08", &q5_st08::kModule, 0x8010974C, 0x80113F40, 0x80113F6C, 0x80113F98},
  };
  // Over the pattern and its complement: the copies of the untouched +26,
  // +40 and +90 keep whatever those held, and each cleared bit shows.
  on_both_patterns([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.stage);
      load(c.module);
      import_calls.clear();
      // Group 2's tables; its start record of member 1: cell (0x48, 0x3C),
      // cruise 20, direction 2, model 7.
      put_words(c.nodes + 8, {kNodes});
      put_words(c.starts + 8, {kStarts});
      put_words(c.sequences + 8, {kSequence});
      fill(kStarts, 16, 0xEE);
      put_words(kStarts + 8, {0x20143C48, 0x15141307});
      fill_pattern(kMember, 268);
      poke8(kMember, 0x05);
      poke8(kMember + 8, 0);
      poke8(kMember + 12, 2);
      poke8(kMember + 13, 1);
      // x and z from the record's cell, y from the ground; facing and
      // directions 2; the previous place taken before the ground height was
      // known (the untouched +26, +40 and +90 copied as they are); speed, ramp
      // and the fields around them cleared; the cruise speed 20 x 16; the
      // model turned a half turn about y and scaled by one eighth.
      expect_calls({{"func_8004920C", {kMember + 20}},
                    {"func_8004920C", {port_test::any_word}},
                    {"func_8004920C", {port_test::any_word}},
                    {"RotMatrix", {kMember + 84, kMember + 140}},
                    {"ScaleMatrix", {kMember + 140, port_test::any_word}},
                    {"func_8002F9C4", {kMember, kMember + 3}}});
      std::vector<field_value> effect = {
          {0, 1, 0x07}, {3, 1, 7}, {8, 1, 1}, {9, 1, 0},
          {20, 2, 4096}, {22, 2, 0xFF6A}, {24, 2, 0xF800},
          {28, 4, 4096u << 16}, {32, 4, 0xFF6A0000}, {36, 4, 0xF8000000},
          {44, 2, 4096}, {46, 2, 0}, {48, 2, 0xF800}, {50, 2, pattern_half(26)},
          {52, 4, 4096u << 16}, {56, 4, 0}, {60, 4, 0xF8000000}, {64, 4, pattern_word_at(40)},
          {84, 2, 0}, {86, 2, 2048}, {88, 2, 0},
          {92, 2, 0}, {94, 2, 2048}, {96, 2, 0}, {98, 2, pattern_half(90)},
          {120, 4, 0},
          {140, 2, 0xFE00}, {142, 2, 0}, {144, 2, 0}, {146, 2, 0}, {148, 2, 512},
          {150, 2, 0}, {152, 2, 0}, {154, 2, 0}, {156, 2, 0xFE00},
          {172, 2, 4096}, {174, 2, 0xFF6A}, {176, 2, 0xF800}, {178, 2, pattern_half(26)},
          {180, 4, 0x808080}, {204, 4, kNodes}, {208, 4, kStarts}, {212, 4, kSequence},
          {216, 1, 2}, {217, 1, 2}, {219, 1, 0}, {220, 2, 320}, {230, 2, 0}, {232, 2, 0}};
      for (uint32_t i = 68; i < 84; i += 4) effect.push_back({i, 4, 0});
      expect_effect(kMember, effect);
      call(c.init, kMember);
      EXPECT_EQ(words(kMember + 204, 3), (std::vector<uint32_t>{kNodes, kStarts, kSequence}));
      EXPECT_EQ(peek8(kMember), 0x07u);
      EXPECT_EQ(std::vector<int32_t>({peek_s16(kMember + 20), peek_s16(kMember + 22),
                                      peek_s16(kMember + 24)}),
                (std::vector<int32_t>{4096, -150, -2048}));
      EXPECT_EQ(words(kMember + 28, 3),
                (std::vector<uint32_t>{4096u << 16, uint32_t(-150) << 16, uint32_t(-2048) << 16}));
      EXPECT_EQ(std::vector<uint32_t>({peek16(kMember + 84), peek16(kMember + 86),
                                       peek16(kMember + 88)}),
                (std::vector<uint32_t>{0, 2048, 0}));
      EXPECT_EQ(bytes(kMember + 68, 16), std::vector<uint8_t>(16, 0));
      EXPECT_EQ(bytes(kMember + 92, 8), bytes(kMember + 84, 8));
      // The previous place: taken before the ground height was known.
      EXPECT_EQ(std::vector<int32_t>({peek_s16(kMember + 44), peek_s16(kMember + 46),
                                      peek_s16(kMember + 48)}),
                (std::vector<int32_t>{4096, 0, -2048}));
      EXPECT_EQ(words(kMember + 52, 3),
                (std::vector<uint32_t>{4096u << 16, 0, uint32_t(-2048) << 16}));
      EXPECT_EQ(bytes(kMember + 172, 8), bytes(kMember + 20, 8));
      EXPECT_EQ(std::vector<uint32_t>({peek8(kMember + 216), peek8(kMember + 217),
                                       peek8(kMember + 219)}),
                (std::vector<uint32_t>{2, 2, 0}));
      EXPECT_EQ(peek32(kMember + 120), 0u);
      EXPECT_EQ(peek16(kMember + 220), 320u);
      EXPECT_EQ(peek8(kMember + 3), 7u);
      EXPECT_EQ(peek32(kMember + 180), 0x808080u);
      EXPECT_EQ(peek16(kMember + 230), 0u);
      EXPECT_EQ(peek16(kMember + 232), 0u);
      EXPECT_EQ(peek8(kMember + 9), 0u);
      EXPECT_EQ(peek8(kMember + 8), 1u);
      ASSERT_EQ(calls_of("RotMatrix").size(), 1u);
      EXPECT_EQ(calls_of("RotMatrix")[0].args[0], kMember + 84);
      EXPECT_EQ(calls_of("RotMatrix")[0].args[1], kMember + 140);
      ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
      EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kMember + 140);
      ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
      EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kMember);
      EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kMember + 3);
    }
  });
}

}  // namespace grid_route_test
