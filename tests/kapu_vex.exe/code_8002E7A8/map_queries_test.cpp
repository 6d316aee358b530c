// Map queries: the ground below a position (flat squares, bridges, stacked
// slabs), the ground in the own square, the ceiling, the wall bound along
// an axis and ahead of an object, the sliding face under the player, and
// the blocked-position test.
#include <gtest/gtest.h>

#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace map_queries_test {

namespace {

using namespace port_test;

// Builds a small room in guest memory, calls the queries by address and compares the heights,
// limits and codes they return. Y grows downward, so the top of a slab is its smaller y. The
// direct queries are handed a position record, some of them also an extent and a kind, while the
// object forms draw these from fields of a work. Squares and records keep their contents between
// the calls of a test, so a case must rewrite what it needs changed.
constexpr uint32_t kGroundAt = 0x80048EA4;
constexpr uint32_t kObjGroundAt = 0x80048E6C;
constexpr uint32_t kOwnGroundAt = 0x8004920C;
constexpr uint32_t kCeilingAt = 0x80049470;
constexpr uint32_t kObjCeilingAt = 0x80049448;
constexpr uint32_t kWallLimitAt = 0x800497CC;
constexpr uint32_t kWallAheadAt = 0x8004976C;
constexpr uint32_t kSlideFaceAt = 0x8004AF28;
constexpr uint32_t kBlockedAt = 0x80049C54;
constexpr uint32_t kObjBlockedAt = 0x80049C24;

constexpr uint32_t kWork = 0x8009F108;    // a 960-byte work (slot id 32)
constexpr uint32_t kPlayer = 0x800B51B0;  // player work 0 (slot id 0)
constexpr uint32_t kPlayerAirborne = 0x800B5224;
constexpr uint32_t kKindObject = 32;
constexpr uint32_t kKindPlayer = 0;

// Stands for no limit: a ground of 0x7FFF lies below everything, and the negated value serves as a
// missing ceiling or a missing wall towards lower x or z.
constexpr int32_t kNone = 0x7FFF;
constexpr uint32_t kMarkedForPlayers = 0x8000;
constexpr uint32_t kSliding = 0x4000;

// A 3 x 3 room (square 0 at world 0..511) whose middle square (1, 1) may
// hold cell 1 with its origin at the square's corner (512, 0, 512).
class MapQueriesTest : public RoomTest {
 protected:
  MapQueriesTest() { room(64, 64, 3, 3); }

  // Cell 1 in the middle square with one group over the whole square.
  void middle_cell(std::vector<poly_spec> polys, int32_t y = 0) {
    // Group bounds and slab heights are relative to the cell's origin, so 0..512 covers world
    // 512..1024, and a y of -1000 shifts a slab -100..-80 to -1100..-1080.
    cell(1, 512, y, 512, 1, groups({{0, 512, 0, 512, polys}}));
    square(1, 1, 1);
  }
  // Queries at the centre of the middle square (512 + 256 = 768). The parameters are in another
  // order than the guest routine's, which takes the extent before the vertical move.
  int32_t ground(int32_t y, int32_t vmove = 0, uint32_t kind = kKindObject, uint32_t ext = 0) {
    put_pos(kPos, 768, y, 768);
    return int32_t(call(kGroundAt, kPos, ext, vmove, kind));
  }
};

TEST_F(MapQueriesTest, GroundOfTheOwnFlatSquareOnly) {
  put_extent(kExtent, 0, 0, 0, 0, 0, 20);
  square(1, 1, 0xF700);
  // The height fits -1 - 128 * k with k in the low five bits of the high byte: 0xF7 gives 23, and
  // -1 - 2944 = -2945. The extent's y_hi of 20 is not taken off a ground that is found, though it
  // is added to the default below.
  EXPECT_EQ(ground(-3000, 0, kKindObject, kExtent), -2945);
  // A flat square beside the own square is not ground.
  square(1, 1, 0);
  square(0, 1, 0x8000);
  put_pos(kPos, 700, -3000, 768);
  EXPECT_EQ(int32_t(call(kGroundAt, kPos, kExtent, 0, kKindObject)), kNone + 20);
  // Nothing gathered: 0x7FFF + y_hi.
  square(0, 1, 0);
  EXPECT_EQ(int32_t(call(kGroundAt, kPos, kExtent, 0, kKindObject)), kNone + 20);
}

TEST_F(MapQueriesTest, ABridgeIsGroundOnlyAboveItsBottom) {
  middle_cell({{-100, -80, 0, 0}});
  EXPECT_EQ(ground(-50), kNone) << "below the bridge";
  EXPECT_EQ(ground(-90), -100) << "inside it, above its bottom";
  EXPECT_EQ(ground(-120), -100) << "above it";
  // The cell's y origin moves the slab.
  middle_cell({{-100, -80, 0, 0}}, -1000);
  EXPECT_EQ(ground(-1090), -1100);
}

struct stack_case {
  const char* what;
  bool b_first;
  int32_t vmove;
  int32_t ground;
};

TEST_F(MapQueriesTest, StackedSlabsResolveToTheTopInEitherOrder) {
  // At y 100 only A can be ground, since 100 is already past B's bottom at 95. A's top at 90 is
  // above that bottom, so a further look from there reaches B and gives 50. With B listed first, B
  // has to be considered again after A. A negative vmove leaves the answer at A's 90.
  const poly_spec a{90, 200, 0, 0}, b{50, 95, 0, 0};
  const stack_case cases[] = {
      {"A then B, not rising", false, 0, 50},
      {"B then A, not rising", true, 0, 50},
      {"A then B, falling", false, 5, 50},
      {"A then B, rising", false, -1, 90},
      {"B then A, rising", true, -1, 90},
  };
  for (const stack_case& c : cases) {
    SCOPED_TRACE(c.what);
    middle_cell(c.b_first ? std::vector<poly_spec>{b, a} : std::vector<poly_spec>{a, b});
    EXPECT_EQ(ground(100, c.vmove), c.ground);
  }
}

TEST_F(MapQueriesTest, ObjectGroundTakesItsMoveAndKind) {
  middle_cell({{90, 200, 0, 0}, {50, 95, 0, kMarkedForPlayers}});
  port::guest_rec w = rec(kWork);
  w.set(kapu::kObjSlotId, 32);
  put_pos(kWork + 20, 768, 100, 768);
  w.set(kapu::kObjCollExtent, 0);
  // The move is the current y less the previous one: 100 - 90 = 10 falls, while 100 - 110 = -10
  // further down rises and stops at 90.
  w.set(kapu::kObjPrevPosY, 90);  // falling
  EXPECT_EQ(int32_t(call(kObjGroundAt, kWork)), 90) << "the marked slab is not for objects";
  rec(kPlayer).set(kapu::kObjSlotId, 0);
  put_pos(kPlayer + 20, 768, 100, 768);
  rec(kPlayer).set(kapu::kObjPrevPosY, 90);
  EXPECT_EQ(int32_t(call(kObjGroundAt, kPlayer)), 50);
  rec(kPlayer).set(kapu::kObjPrevPosY, 110);  // rising
  EXPECT_EQ(int32_t(call(kObjGroundAt, kPlayer)), 90);
}

TEST_F(MapQueriesTest, DisabledGroupsAreSkippedByTheGround) {
  middle_cell({{-100, 0, 0x100, 0}});
  EXPECT_EQ(ground(-50), kNone);
}

TEST_F(MapQueriesTest, GroundInTheOwnSquare) {
  put_extent(kExtentAt, -5, 5, -5, 5, -5, 5);  // cleared: a point
  put_pos(kPos, -600, 0, 768);
  EXPECT_EQ(int32_t(call(kOwnGroundAt, kPos)), -1) << "outside the grid";
  square(1, 1, 0xF700);
  put_pos(kPos, 768, 0, 768);
  EXPECT_EQ(int32_t(call(kOwnGroundAt, kPos)), -2945);
  square(1, 1, 0xE700);  // a ceiling does not change the ground
  EXPECT_EQ(int32_t(call(kOwnGroundAt, kPos)), -897);
  // One pass, no kind test, no type-256 rule.
  middle_cell({{90, 200, 0x100, kMarkedForPlayers}, {50, 95, 0, 0}});
  put_pos(kPos, 768, 100, 768);
  // The first slab counts despite its type and mark, and its 90 is not used for a second look: 100
  // is past the other slab's bottom at 95, so 50 is not reached.
  EXPECT_EQ(int32_t(call(kOwnGroundAt, kPos)), 90);
  EXPECT_EQ(halfwords(kExtentAt, 6), std::vector<int32_t>(6, 0));
  put_pos(kPos, 768, 300, 768);
  EXPECT_EQ(int32_t(call(kOwnGroundAt, kPos)), kNone);
}

struct ceiling_case {
  const char* what;
  uint32_t square_value;  // 0: the middle cell
  std::vector<poly_spec> polys;
  int32_t y;
  int32_t ceiling;
};

TEST_F(MapQueriesTest, CeilingAboveAPosition) {
  // At y -50 the object spans -80..-40. Results have y_lo taken off, so an underside at -120
  // becomes -120 + 30 = -90. A slab counts once its top is above the object's bottom: for a top of
  // -40, y -49 reaches down to -39 and counts, y -50 only to -40 and does not.
  put_extent(kExtent, 0, 0, 0, 0, -30, 10);
  const ceiling_case cases[] = {
      {"flat without a ceiling", 0x8000, {}, -50, -kNone},
      {"flat ceiling: 1 - 128 k - 384 n - y_lo", 0xA200, {}, -50, -609},
      {"inside a slab: its bottom, below the object", 0, {{-100, 0, 0, 0}}, -50, 30},
      {"slabs above: the lowest underside", 0, {{-300, -200, 0, 0}, {-150, -120, 0, 0}, {-400, -350, 0, 0}},
       -50, -90},
      {"a slab below is no ceiling", 0, {{0, 100, 0, 0}}, -50, -kNone},
      {"a top below the object reached by its bottom", 0, {{-40, 0, 0, 0}}, -49, 30},
      {"a top just out of reach", 0, {{-40, 0, 0, 0}}, -50, -kNone},
  };
  for (const ceiling_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.square_value != 0) {
      square(1, 1, c.square_value);
    } else {
      middle_cell(c.polys);
    }
    put_pos(kPos, 768, c.y, 768);
    EXPECT_EQ(int32_t(call(kCeilingAt, kPos, kExtent, kKindObject)), c.ceiling);
  }
  // Nothing gathered.
  square(1, 1, 0);
  // The missing ceiling stays at -0x7FFF without the 30 of y_lo, unlike the ground's default,
  // which has y_hi added.
  EXPECT_EQ(int32_t(call(kCeilingAt, kPos, kExtent, kKindObject)), -kNone);
  // The object form.
  middle_cell({{-300, -200, 0, 0}});
  rec(kWork).set(kapu::kObjSlotId, 32);
  put_pos(kWork + 20, 768, -50, 768);
  rec(kWork).set(kapu::kObjCollExtent, kExtent);
  EXPECT_EQ(int32_t(call(kObjCeilingAt, kWork)), -170);
}

struct wall_case {
  const char* what;
  int32_t x, y, z;
  // 0 looks towards lower z, 1 towards lower x, 2 towards higher z and 3 towards higher x.
  uint32_t dir;
  bool extent;
  int32_t limit;
};

TEST_F(MapQueriesTest, WallLimitAlongAnAxis) {
  // With no geometry: the defaults.
  for (uint32_t d = 0; d < 4; ++d) {
    put_pos(kPos, 768, 0, 768);
    // The default lies at the far end of the direction looked at, so 0 and 1, towards smaller
    // coordinates, get the negative one.
    EXPECT_EQ(int32_t(call(kWallLimitAt, kPos, 0, d, kKindObject)), d < 2 ? -kNone : kNone) << d;
  }
  // A wall at world x 612..712 over the whole z of the square, y -1000..1000.
  cell(1, 512, 0, 512, 1, groups({{100, 200, 0, 512, {{-1000, 1000, 0, 0}}}}));
  square(1, 1, 1);
  put_extent(kExtent, -10, 10, 0, 0, 0, 0);
  // Limits apply to the position itself: with x_lo -10 the face at 712 becomes 712 + 10 = 722.
  // From inside the wall's z span 512..1024 the answer is the face behind the object, so looking
  // to lower z from 900 gives 1024, not 512.
  const wall_case cases[] = {
      {"lower x: the wall's high face", 900, 0, 768, 1, false, 712},
      {"lower x with the extent", 900, 0, 768, 1, true, 722},
      {"higher x from beyond the wall", 900, 0, 768, 3, false, kNone},
      {"higher x: the wall's low face", 550, 0, 768, 3, false, 612},
      {"lower x from before the wall", 550, 0, 768, 1, false, -kNone},
      {"lower z inside the wall's x span", 650, 0, 900, 0, false, 1024},
      {"lower z outside the wall's x span", 900, 0, 900, 0, false, -kNone},
      {"higher z from inside its x span", 650, 0, 900, 2, false, 512},
      {"a wall the object does not overlap in y", 900, 2000, 768, 1, false, -kNone},
  };
  for (const wall_case& c : cases) {
    SCOPED_TRACE(c.what);
    put_pos(kPos, c.x, c.y, c.z);
    EXPECT_EQ(int32_t(call(kWallLimitAt, kPos, c.extent ? kExtent : 0, c.dir, kKindObject)),
              c.limit);
  }
}

TEST_F(MapQueriesTest, WallAheadByTheHeading) {
  cell(1, 512, 0, 512, 1, groups({{100, 200, 0, 512, {{-1000, 1000, 0, 0}}}}));
  square(1, 1, 1);
  // A quarter turn is 1024 and the direction changes halfway, so 511 still looks to lower z and
  // 512 to lower x. For a player the offset is subtracted first: 1535 - 1024 = 511 and 1536 - 1024
  // = 512. At x 900 the wall is only met towards lower x, which tells the two directions apart.
  const struct {
    uint32_t work, id;
    int32_t heading, offset;
    int32_t limit;
  } cases[] = {
      {kWork, 32, 511, 0, -kNone},   // direction 0: lower z
      {kWork, 32, 512, 0, 712},      // direction 1: lower x
      {kWork, 32, 512, 1024, 712},   // a work that is not a player has no offset
      {kPlayer, 0, 1535, 1024, -kNone},
      {kPlayer, 0, 1536, 1024, 712},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " offset " << c.offset);
    port::guest_rec w = rec(c.work);
    w.set(kapu::kObjSlotId, c.id);
    put_pos(c.work + 20, 900, 0, 768);
    w.set(kapu::kObjCollExtent, 0);
    w.set(kapu::kObjHeading, c.heading);
    poke16(c.work + 278, c.offset);
    EXPECT_EQ(int32_t(call(kWallAheadAt, c.work)), c.limit);
  }
}

TEST_F(MapQueriesTest, SlidingFaceUnderThePlayer) {
  // Face code 1: a z slope steeper than its depth.
  const poly_spec level_marked{0, 10, 0x00, kSliding};
  const poly_spec steep_marked{-600, 0, 0x08, kSliding};
  const poly_spec steep_plain{-600, 0, 0x08, 0};
  put_pos(kPos, 768, -5000, 768);  // far above: heights are not compared

  middle_cell({level_marked, steep_marked});
  EXPECT_EQ(call(kSlideFaceAt, kPos), 1u) << "the level face code 0 goes on to the next";
  poke8(kPlayerAirborne, 1);
  EXPECT_EQ(call(kSlideFaceAt, kPos), 0u) << "airborne";
  // Cleared again because an airborne player would make the remaining checks return 0 whatever the
  // faces are.
  poke8(kPlayerAirborne, 0);
  middle_cell({steep_plain, level_marked});
  EXPECT_EQ(call(kSlideFaceAt, kPos), 0u) << "only marked faces";
  square(1, 1, 0x8000);
  EXPECT_EQ(call(kSlideFaceAt, kPos), 0u) << "a flat square";
}

struct blocked_case {
  const char* what;
  int32_t prev[3];
  int32_t pos[3];
  uint32_t result;
};

TEST_F(MapQueriesTest, BlockedByFlatSquaresAndWrapMoves) {
  square(1, 1, 0x8000);  // ground -1, no ceiling
  square(2, 1, 0xA200);  // ground -257, ceiling -639
  // The answer is 0 when free, the flat square's own value when its floor or ceiling is crossed,
  // 0x40000000 for an empty square or a place outside the grid, and 0x80000000 for a wrapped move.
  // Contact is still free: with the ground at -1, y -1 passes and y 0 is blocked.
  const blocked_case cases[] = {
      {"across the x wrap", {0x7F00, 0, 768}, {-0x7F00, 0, 768}, 0x80000000},
      {"across the z wrap", {768, 0, 0x7F00}, {768, 0, -0x7F00}, 0x80000000},
      {"from 0x3000 to -0x3000: tested (outside the grid)", {0x3000, 0, 768}, {-0x3000, 0, 768},
       0x40000000},
      {"on the floor", {768, -1, 768}, {768, -1, 768}, 0},
      {"one unit into the floor", {768, -1, 768}, {768, 0, 768}, 0x8000},
      {"below the ceiling", {1280, -400, 768}, {1280, -400, 768}, 0},
      {"into the ceiling", {1280, -400, 768}, {1280, -640, 768}, 0xA200},
      {"into the other floor", {1280, -400, 768}, {1280, -256, 768}, 0xA200},
      {"an empty square", {256, 0, 256}, {256, 0, 256}, 0x40000000},
  };
  for (const blocked_case& c : cases) {
    SCOPED_TRACE(c.what);
    put_pos(kPrev, c.prev[0], c.prev[1], c.prev[2]);
    put_pos(kPos, c.pos[0], c.pos[1], c.pos[2]);
    EXPECT_EQ(call(kBlockedAt, kPos, kPrev, 0, kKindObject), c.result);
  }
}

TEST_F(MapQueriesTest, BlockedByCellPolygons) {
  // Cell 1 in the own square (1, 1), cell 2 in its x neighbour (0, 1); both
  // hold a slab y -100..100 over their squares.
  cell(1, 512, 0, 512, 1, groups({{0, 512, 0, 512, {{-100, 100, 0, 0x0003}}}}));
  cell(2, 0, 0, 512, 1, groups({{0, 512, 0, 512, {{-100, 100, 0, 0x7005}}}}));
  square(1, 1, 1);
  square(0, 1, 2);
  // At x 520 the object spans 500..540 and crosses the border at 512 into square (0, 1); at x 600
  // it spans 580..620 and stays in its own.
  put_extent(kExtent, -20, 20, 0, 0, 0, 0);
  put_pos(kPrev, 520, 0, 768);
  put_pos(kPos, 520, 0, 768);
  // The low half is the cell number and the high half the polygon's last field without its top
  // bits, so cell 2 with 0x7005 gives 0x00050002.
  EXPECT_EQ(call(kBlockedAt, kPos, kPrev, kExtent, kKindObject), 0x00050002u)
      << "the neighbour is visited before the own square";
  put_pos(kPos, 600, 0, 768);
  EXPECT_EQ(call(kBlockedAt, kPos, kPrev, kExtent, kKindObject), 0x00030001u);
  put_pos(kPos, 600, -100, 768);
  EXPECT_EQ(call(kBlockedAt, kPos, kPrev, kExtent, kKindObject), 0u) << "touching the top is free";
  put_pos(kPos, 600, -99, 768);
  EXPECT_EQ(call(kBlockedAt, kPos, kPrev, kExtent, kKindObject), 0x00030001u);

  // An empty own square beside the wall of cell 2.
  square(1, 1, 0);
  put_pos(kPos, 520, 0, 768);
  // The object still overlaps cell 2's slab from x 500 to 512, but the empty own square decides
  // the answer.
  EXPECT_EQ(call(kBlockedAt, kPos, kPrev, kExtent, kKindObject), 0x40000000u);
}

TEST_F(MapQueriesTest, BlockedTestOfAnObjectByItsKind) {
  cell(1, 512, 0, 512, 1, groups({{0, 512, 0, 512, {{-100, 100, 0, kMarkedForPlayers | 2}}}}));
  square(1, 1, 1);
  for (uint32_t work : {kWork, kPlayer}) {
    rec(work).set(kapu::kObjSlotId, work == kWork ? 32 : 0);
    put_pos(work + 20, 768, 0, 768);
    // Previous and current position are equal, so the wrap test cannot trigger and only the kind
    // separates the two works.
    put_pos(work + 44, 768, 0, 768);
    rec(work).set(kapu::kObjCollExtent, 0);
  }
  EXPECT_EQ(call(kObjBlockedAt, kWork), 0u) << "a polygon for players only";
  EXPECT_EQ(call(kObjBlockedAt, kPlayer), 0x00020001u);
}

}  // namespace

}  // namespace map_queries_test
