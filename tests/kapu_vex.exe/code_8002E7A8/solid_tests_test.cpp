// The tests of one mover against one solid: reference points, the previous
// position carried by the solid's motion and turn, the top surface and its
// reach, the model push-out (written 2 units beyond, giving up, the polygon
// filter, a turned model), the push test, and the carry test: walking off
// with the carrier's speeds, rams on the first player, linking and
// snapping onto the top.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/solid_fixture.h"

namespace solid_tests_test {

namespace {

using namespace port_test;

// Runs the guest's solid routines by address on works and vectors laid out in guest memory, then
// compares the returned code, the written words and the recorded rotation calls. The lower
// routines get bare 16.16 vectors at scratch addresses; the push and carry tests get whole works
// from make_solid and make_mover and are checked through the work's fields. y grows downward, so a
// surface at -50 lies above one at 0. Cases that must change nothing compare a snapshot or a
// planted pattern, which has to be in place before the call.
constexpr uint32_t kRefPointsAt = 0x800536B0;
constexpr uint32_t kCarryPrevAt = 0x800534E0;
constexpr uint32_t kTopTestAt = 0x80052674;
constexpr uint32_t kPushTestAt = 0x80052970;
constexpr uint32_t kCarryTestAt = 0x80051F08;
constexpr uint32_t kModelPushAt = 0x80052B04;

// Four vectors 16 bytes apart: three words of x, y and z and a fourth word that shows how much a
// routine writes. kRefPrev follows kRefCur directly, so one 32-byte fill covers both.
constexpr uint32_t kRefCur = 0x80160A00;
constexpr uint32_t kRefPrev = 0x80160A10;
constexpr uint32_t kCur = 0x80160A20;
constexpr uint32_t kPrevVec = 0x80160A30;
// Returned when the push-out finds no way out. It differs from 0, which means that nothing was
// met.
constexpr uint32_t kGaveUp = 0x80000000;
constexpr uint32_t kLeft = 0x4000;

class SolidTestsTest : public SolidTest {
 protected:
  // A group reaches 100 units to each side of the solid in x and z, with a slab from y -50 (top)
  // to 0, type 2 and no polygon mark. For a solid at x 1000 the high x face is at 1100, so a push
  // through it ends at 1102.
  std::vector<group_spec> block() { return {{-100, 100, -100, 100, {{-50, 0, 2, 0}}}}; }
  std::vector<int32_t> vector_at(uint32_t a) {
    return {peek_s32(a), peek_s32(a + 4), peek_s32(a + 8)};
  }
  static std::vector<int32_t> units(int32_t x, int32_t y, int32_t z) {
    return {x << 16, y << 16, z << 16};
  }
};

// Index 0xFFFFFFFF takes the work's own position blocks at +28 and +52, all four words of them;
// another index takes a joint, of which x, y and z are written.
TEST_F(SolidTestsTest, ReferencePointsOfAPositionOrAJoint) {
  // The 5 in the fraction shows that the displacement is taken in full 16.16 precision. The solid
  // moved by (3 units + 5, -1, -3), so joint 0 at (100, -200, 300) was previously at (97 units -
  // 5, -199, 303).
  put_vector(kSolid + 28, (10 << 16) + 5, 20 << 16, 30 << 16);
  // Different patterns in the two fourth words, so a copy from the wrong block would show.
  poke32(kSolid + 40, 0x40404040);
  put_vector(kSolid + 52, 7 << 16, 21 << 16, 33 << 16);
  poke32(kSolid + 64, 0x64646464);
  put_svector(kSolid + 384, 100, -200, 300);  // joint 0
  // Joints are 8 bytes apart from +384, so joint 2 is at 384 + 2 * 8 = 400.
  put_svector(kSolid + 400, 1, 2, 3);         // joint 2

  call(kRefPointsAt, kSolid, kRefCur, kRefPrev, 0xFFFFFFFF);
  EXPECT_EQ(words(kRefCur, 4), words(kSolid + 28, 4));
  EXPECT_EQ(words(kRefPrev, 4), words(kSolid + 52, 4));

  // Both outputs are overwritten first; the 0xEE left in their fourth words proves that the joint
  // path stops after z.
  fill(kRefCur, 32, 0xEE);
  call(kRefPointsAt, kSolid, kRefCur, kRefPrev, 0);
  EXPECT_EQ(vector_at(kRefCur), units(100, -200, 300)) << "point 0 is joint 0";
  EXPECT_EQ(vector_at(kRefPrev),
            (std::vector<int32_t>{(97 << 16) - 5, -199 << 16, 303 << 16}))
      << "moved by the solid's own displacement";
  EXPECT_EQ(peek32(kRefCur + 12), 0xEEEEEEEEu);
  EXPECT_EQ(peek32(kRefPrev + 12), 0xEEEEEEEEu);

  call(kRefPointsAt, kSolid, kRefCur, kRefPrev, 2);
  EXPECT_EQ(vector_at(kRefCur), units(1, 2, 3));
}

// One turn of the solid and the previous mover position it must give; turns tells whether the two
// rotation calls are expected.
struct carry_case {
  const char* what;
  int32_t angles[3], prev_angles[3];
  bool turns;
  std::vector<int32_t> mover_prev;
};

// Without a turn the displacement alone is added: (40, 7, 40) + (5, 0, -3) = (45, 7, 37). With a
// turn, the mover's offset from the reference point is turned as well and the change added: (100,
// 0, 0) becomes (0, 0, -100), a change of (-100, 0, -100), which gives (-55, 7, -63).
TEST_F(SolidTestsTest, ThePreviousPositionIsCarriedByTheSolid) {
  // The reference point moved by (5, 0, -3); the mover is 100 units from it
  // along x.
  const carry_case cases[] = {
      {"no turn", {0, 0, 0}, {0, 0, 0}, false, units(45, 7, 37)},
      {"x and y multiples of 4096: the z turn is not looked at", {4096, 0, 100}, {0, 0, 0}, false,
       units(45, 7, 37)},
      {"a constant turn", {0, 200, 0}, {0, 200, 0}, false, units(45, 7, 37)},
      {"a quarter turn about y", {0, 2048, 0}, {0, 1024, 0}, true, units(-55, 7, -63)},
  };
  for (const carry_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The calls are counted per case, so those of the case before must go.
    import_calls.clear();
    angles(kSolid, c.angles[0], c.angles[1], c.angles[2]);
    prev_angles(kSolid, c.prev_angles[0], c.prev_angles[1], c.prev_angles[2]);
    put_vector(kRefCur, 1000 << 16, 0, 1000 << 16);
    put_vector(kRefPrev, 995 << 16, 0, 1003 << 16);
    put_vector(kCur, 1100 << 16, 7 << 16, 1000 << 16);
    // The vector is both input and output, so it has to be set again for each case.
    put_vector(kPrevVec, 40 << 16, 7 << 16, 40 << 16);
    call(kCarryPrevAt, kSolid, kRefCur, kRefPrev, kCur, kPrevVec);
    EXPECT_EQ(vector_at(kPrevVec), c.mover_prev);
    EXPECT_EQ(vector_at(kCur), units(1100, 7, 1000)) << "the current position stays";
    // A turn costs one call of each kind: RotMatrix undoes the previous angles and RotMatrixYXZ
    // applies the current ones.
    EXPECT_EQ(calls_of("RotMatrix").size(), c.turns ? 1u : 0u);
    EXPECT_EQ(calls_of("RotMatrixYXZ").size(), c.turns ? 1u : 0u);
  }
  // The previous turn negated (12 bits), then the current turn.
  EXPECT_EQ(rot_angles, std::vector<int32_t>{3072});
  EXPECT_EQ(rot_yxz_angles, std::vector<int32_t>{2048});
}

// The height is compared where the result is 1; otherwise the output word must keep its pattern.
struct top_case {
  const char* what;
  int32_t y;
  uint32_t result;
  int32_t height;
};

// At x 1050 the mover is over the first group alone, whose top is at -50. The limit of 32 units is
// inclusive: -82 is accepted and -83 is not. A mover at 10 is under the lower bound 0 and finds no
// top either.
TEST_F(SolidTestsTest, TopSurfaceWithin32Units) {
  make_solid(kSolid, 1000, 0, 1000,
             {{-100, 100, -100, 100, {{-50, 0, 0, 0}}}, {-100, 0, -100, 100, {{-80, -60, 0, 0}}}});
  put_vector(kRefCur, 1000 << 16, 0, 1000 << 16);
  const top_case cases[] = {
      {"32 units above", -82, 1, -50},
      {"33 units above", -83, 0, 0},
      {"below the solid's lower bound", 10, 0, 0},
  };
  for (const top_case& c : cases) {
    SCOPED_TRACE(c.what);
    make_mover(kMover, 33, 1050, c.y, 1000);
    // A pattern that no case produces, to tell a failed test that writes nothing from one that
    // writes a height.
    poke32(kTopWork + 4, 0x12345678);
    EXPECT_EQ(call(kTopTestAt, kMover, kSolid, kRefCur, 1), c.result);
    EXPECT_EQ(peek32(kTopWork + 4), c.result ? uint32_t(c.height << 16) : 0x12345678u);
  }
  // Over the left half both slabs reach below the mover: the higher wins.
  make_mover(kMover, 33, 950, -70, 1000);
  // At y -70 the mover is 20 above the top at -50 and 10 below the top at -80, so both slabs
  // qualify; the smaller y is the higher surface.
  EXPECT_EQ(call(kTopTestAt, kMover, kSolid, kRefCur, 1), 1u);
  EXPECT_EQ(peek_s32(kTopWork + 4), -80 << 16);
  // Beside the model.
  make_mover(kMover, 33, 2000, -60, 1000);
  EXPECT_EQ(call(kTopTestAt, kMover, kSolid, kRefCur, 1), 0u);
  // The last argument 1 leaves out the turn, so none of the calls in this test may reach a
  // rotation import.
  EXPECT_TRUE(import_calls.empty()) << "the turn left out";
}

TEST_F(SolidTestsTest, TopTestInTheTurnedModelsFrame) {
  // The solid faces 1024: a mover 100 units toward -z lies 100 units toward
  // +x in the model's frame, over the group at x 50..150.
  make_solid(kSolid, 1000, 0, 1000, {{50, 150, -50, 50, {{-50, 0, 0, 0}}}});
  angles(kSolid, 0, 1024, 0);
  put_vector(kRefCur, 1000 << 16, 0, 1000 << 16);
  make_mover(kMover, 33, 1000, -10, 900);
  // In the model's frame the offset (0, 0, -100) becomes (100, 0, 0), inside x 50..150 and z
  // -50..50. The last argument 0 asks for the turn.
  EXPECT_EQ(call(kTopTestAt, kMover, kSolid, kRefCur, 0), 1u);
  EXPECT_EQ(vector_at(kTopWork), units(1000, -50, 900)) << "the surface point turned back";
  // Here the negated angle is passed as it is, not cut to 12 bits as in the carrying of the
  // previous position.
  EXPECT_EQ(rot_angles, std::vector<int32_t>{-1024}) << "into the model's frame";
  EXPECT_EQ(rot_yxz_angles, std::vector<int32_t>{1024}) << "and back";
  // With the turn left out the mover is beside the group.
  EXPECT_EQ(call(kTopTestAt, kMover, kSolid, kRefCur, 1), 0u);
}

// The top at 100 less the 2 units gives y 98. The solid stands at y 0, so model and world heights
// agree.
TEST_F(SolidTestsTest, ModelPushWritesTheAxis2UnitsBeyond) {
  // A platform 100..200 below the reference point; the mover inside it at
  // y 150 lands on its top at 100.
  make_solid(kSolid, 500, 0, 500, {{-100, 100, -100, 100, {{100, 200, 3, 0}}}});
  put_vector(kRefCur, 500 << 16, 0, 500 << 16);
  // The small fractions in x and z must survive, since a push along y may write no other axis.
  put_vector(kCur, (500 << 16) + 7, 150 << 16, (500 << 16) + 9);
  put_vector(kPrevVec, (500 << 16) + 7, 150 << 16, (500 << 16) + 9);
  EXPECT_EQ(call(kModelPushAt, kSolid, kRefCur, kCur, kPrevVec, 1, 0), 0x1005u);
  EXPECT_EQ(vector_at(kCur), (std::vector<int32_t>{(500 << 16) + 7, 98 << 16, (500 << 16) + 9}));
}

// The calls share kCur, given as both current and previous position. That works while nothing is
// written, so the one call that does push comes last.
TEST_F(SolidTestsTest, ModelPushGivesUpOrSkipsMarkedPolygons) {
  put_vector(kRefCur, 500 << 16, 0, 500 << 16);
  // A volume answers every scan: nine restarts, nothing written.
  make_solid(kSolid, 500, 0, 500, {{-100, 100, -100, 100, {{100, 200, 0, 0}}}});
  put_vector(kCur, 500 << 16, 150 << 16, 500 << 16);
  // The pattern lets the four-word comparison cover the word after z too.
  poke32(kCur + 12, 0xC0C0C0C0);
  const std::vector<uint32_t> before = words(kCur, 4);
  EXPECT_EQ(call(kModelPushAt, kSolid, kRefCur, kCur, kCur, 1, 0x8000), kGaveUp);
  EXPECT_EQ(words(kCur, 4), before);
  // A platform for players only.
  make_solid(kSolid, 500, 0, 500, {{-100, 100, -100, 100, {{100, 200, 3, 0x8000}}}});
  // The polygon carries the mark 0x8000. With 0 as the last argument it is passed over and the
  // result is 0; with 0x8000 the same polygon pushes.
  EXPECT_EQ(call(kModelPushAt, kSolid, kRefCur, kCur, kCur, 1, 0), 0u);
  EXPECT_EQ(words(kCur, 4), before);
  EXPECT_EQ(call(kModelPushAt, kSolid, kRefCur, kCur, kCur, 1, 0x8000), 0x1005u);
}

TEST_F(SolidTestsTest, ModelPushInTheTurnedModelsFrame) {
  // The solid faces 1024; the platform lies 50..150 toward +x of the model
  // (toward -z in the world).
  make_solid(kSolid, 500, 0, 500, {{50, 150, -50, 50, {{100, 200, 3, 0}}}});
  angles(kSolid, 0, 1024, 0);
  put_vector(kRefCur, 500 << 16, 0, 500 << 16);
  put_vector(kCur, 500 << 16, 150 << 16, 400 << 16);
  put_vector(kPrevVec, 500 << 16, 150 << 16, 400 << 16);
  // The offset (0, 150, -100) is (100, 150, 0) in the model's frame, inside the platform. Only y
  // changes, and turning back must return x 500 and z 400 exactly.
  EXPECT_EQ(call(kModelPushAt, kSolid, kRefCur, kCur, kPrevVec, 0, 0), 0x1005u);
  EXPECT_EQ(vector_at(kCur), units(500, 98, 400));
}

// Covers the three outcomes: 0 beside the solid, a push code with the position written, and the
// give-up code with all 960 bytes of the mover unchanged.
TEST_F(SolidTestsTest, PushTest) {
  make_solid(kSolid, 1000, 0, 1000, block());
  // Beside the footprint: nothing.
  make_mover(kMover, 33, 1200, -10, 1000);
  std::vector<uint8_t> before = bytes(kMover, 960);
  EXPECT_EQ(call(kPushTestAt, kSolid, kMover, 0xFFFFFFFF, 1), 0u);
  EXPECT_EQ(bytes(kMover, 960), before);
  // Inside: out through the nearest face.
  make_mover(kMover, 33, 1050, -10, 1000);
  // At 1050 the high x face is 50 units away, the z faces 100 and the low x face 150, so the mover
  // leaves at 1100 + 2.
  EXPECT_EQ(call(kPushTestAt, kSolid, kMover, 0xFFFFFFFF, 1), 0x202u);
  expect_svector(kMover + 20, 1102, -10, 1000);
  // A volume: the push-out gives up and nothing is written.
  make_solid(kSolid, 1000, 0, 1000, {{-100, 100, -100, 100, {{-50, 0, 0, 0}}}});
  // The push before left the mover at 1102, outside the footprint, so it is placed again.
  make_mover(kMover, 33, 1050, -10, 1000);
  before = bytes(kMover, 960);
  EXPECT_EQ(call(kPushTestAt, kSolid, kMover, 0xFFFFFFFF, 1), kGaveUp);
  EXPECT_EQ(bytes(kMover, 960), before);
}

// One mover leaving its carrier: fixed is the call's last argument, which leaves out the turn,
// offset goes to +278 of the mover, and turned tells whether a rotation call is expected.
struct walk_off_case {
  const char* what;
  uint32_t work, id;
  uint32_t fixed;
  uint32_t airborne;
  int32_t solid_heading, mover_heading, offset;
  int32_t speeds[3];  // forward, vertical, side after
  bool turned;
};

// The carrier's speeds (10, -20, 30) are added to the mover's (1, 2, 3), and a grounded mover gets
// a further -512 vertically. The sum is (11, -18, 33) in the air and (11, -530, 33) on the ground.
// A quarter turn changes the carrier's forward and side speeds from (10, 30) to (30, -10), giving
// (31, -530, -7); the vertical speed is not turned.
TEST_F(SolidTestsTest, WalkingOffTakesTheCarriersSpeeds) {
  const walk_off_case cases[] = {
      {"same angles, grounded", kMover, 33, 0, 0, 0, 0, 0, {11, 2 - 20 - 512, 33}, true},
      {"same angles, airborne", kMover, 33, 0, 1, 0, 0, 0, {11, 2 - 20, 33}, true},
      {"turn left out, not the first player", kMover, 33, 1, 0, 1024, 0, 1024,
       {11, 2 - 20 - 512, 33}, false},
      {"turn left out, the first player: its offset", kPlayer, 0, 1, 0, 0, 0, 1024,
       {1 + 30, 2 - 20 - 512, 3 - 10}, true},
      {"the first player: turn difference and offset", kPlayer, 0, 0, 0, 1024, 1024, 1024,
       {1 + 30, 2 - 20 - 512, 3 - 10}, true},
  };
  for (const walk_off_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    make_solid(kSolid, 1000, 0, 1000, block());
    speeds(kSolid, 10, -20, 30);
    angles(kSolid, 0, c.solid_heading, 0);
    // The offset of 1000 units is far outside the block, so no push or top can interfere.
    make_mover(c.work, c.id, 2000, -10, 1000);  // beside the solid
    speeds(c.work, 1, 2, 3);
    angles(c.work, 0, c.mover_heading, 0);
    poke16(c.work + 278, c.offset);
    poke8(c.work + 116, c.airborne);
    // Both the riding byte and the carrier link must name this solid for the mover to count as
    // leaving it.
    poke8(c.work + 118, 1);
    poke32(c.work + 192, kSolid);
    put_vector(kTopWork, 0, 0, 0);
    EXPECT_EQ(call(kCarryTestAt, kSolid, c.work, kSolid, 0xFFFFFFFF, 0, c.fixed), kLeft);
    expect_svector(c.work + 68, c.speeds[0], c.speeds[1], c.speeds[2]);
    EXPECT_EQ(peek8(c.work + 118), 0u);
    EXPECT_EQ(peek32(c.work + 192), 0u);
    // With the turn left out, a mover other than the first player skips the rotation, so its
    // heading and offset of 1024 have no effect. The first player is still turned by its offset.
    EXPECT_EQ(calls_of("RotMatrixYXZ").size(), c.turned ? 1u : 0u);
  }
}

// Each pass breaks one of the two conditions for leaving: first the link names the solid but the
// riding byte is 0, then the byte is 1 but the link names another address. The solid has speeds,
// so a wrong transfer would change the mover's bytes.
TEST_F(SolidTestsTest, NotRidingItNothingHappensBesideACarrier) {
  make_solid(kSolid, 1000, 0, 1000, block());
  speeds(kSolid, 10, -20, 30);
  for (uint32_t carrier : {0u, kMover + 8}) {
    make_mover(kMover, 33, 2000, -10, 1000);
    poke8(kMover + 118, carrier == 0 ? 0 : 1);
    poke32(kMover + 192, carrier == 0 ? kSolid : carrier);
    const std::vector<uint8_t> before = bytes(kMover, 960);
    EXPECT_EQ(call(kCarryTestAt, kSolid, kMover, kSolid, 0xFFFFFFFF, 0, 1), 0u);
    EXPECT_EQ(bytes(kMover, 960), before);
  }
}

struct ram_case {
  const char* what;
  uint32_t work, id;
  int32_t carrier_moved;  // units along x this frame
  uint32_t riding;
  bool ram;
};

// A ram needs the first player, not riding, and a carrier that moved more than 8 units. The push
// to 1102 happens in all four cases; the ram only adds the marks at +392 and +113.
TEST_F(SolidTestsTest, ACarrierRamsTheFirstPlayer) {
  const ram_case cases[] = {
      {"8 units: the player moves with it", kPlayer, 0, 8, 0, false},
      {"9 units: a ram", kPlayer, 0, 9, 0, true},
      {"9 units while riding", kPlayer, 0, 9, 1, false},
      {"9 units against another mover", kMover, 33, 9, 0, false},
  };
  for (const ram_case& c : cases) {
    SCOPED_TRACE(c.what);
    make_solid(kSolid, 1000, 0, 1000, block());
    // The carrier's movement is the difference between its positions at +28 and +52, so setting
    // the previous one back by 9 makes a movement of 9.
    put_vector(kSolid + 52, (1000 - c.carrier_moved) << 16, 0, 1000 << 16);
    angles(kSolid, 0, 1024, 0);
    make_mover(c.work, c.id, 1095, -10, 1000);  // standing still inside the block
    poke8(c.work + 118, c.riding);
    poke32(c.work + 392, 0x10);
    poke8(c.work + 113, 0x55);
    EXPECT_EQ(call(kCarryTestAt, kSolid, c.work, kSolid, 0xFFFFFFFF, 0x1000008, 1), 0x202u);
    // The bits passed to the call are merged into the word: 0x10 with 0x1000008 gives 0x1000018.
    // Without a ram the old value stays.
    EXPECT_EQ(peek32(c.work + 392), c.ram ? 0x1000018u : 0x10u);
    EXPECT_EQ(peek8(c.work + 113), c.ram ? 0x82u : 0x55u);
    expect_svector(c.work + 20, 1102, -10, 1000);
    // make_mover cleared the link, so the one found in the riding case was written by this call.
    EXPECT_EQ(peek32(c.work + 192), c.riding ? kSolid : 0u) << "standing: linked";
  }
}

struct link_case {
  const char* what;
  int32_t y;
  uint32_t airborne;
  bool linked;
};

// Linking accepts y from -53 to -19 for a surface at -50, both ends included, and needs a grounded
// mover. The airborne case repeats y -19, which links on the ground, so the airborne byte alone
// decides it.
TEST_F(SolidTestsTest, LinkingOntoTheTop) {
  // A surface at -50 that pushes nothing (type 20).
  const link_case cases[] = {
      {"4 units above: not linked", -54, 0, false},
      {"3 units above: snapped", -53, 0, true},
      {"31 units below: snapped", -19, 0, true},
      {"32 units below: not linked", -18, 0, false},
      {"airborne: not linked", -19, 1, false},
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.what);
    make_solid(kSolid, 1000, 0, 1000, {{-100, 100, -100, 100, {{-50, 0, 20, 0}}}});
    make_mover(kMover, 33, 1000, c.y, 1000);
    poke8(kMover + 116, c.airborne);
    EXPECT_EQ(call(kCarryTestAt, kSolid, kMover, kSolid, 0xFFFFFFFF, 0, 1), 0u);
    EXPECT_EQ(peek8(kMover + 118), c.linked ? 1u : 0u);
    EXPECT_EQ(peek32(kMover + 192), c.linked ? kSolid : 0u);
    // Snapping has to set both forms of the height, the 16.16 word at +32 and the whole units at
    // +22.
    EXPECT_EQ(peek_s32(kMover + 32), (c.linked ? -50 : c.y) << 16);
    EXPECT_EQ(peek_s16(kMover + 22), c.linked ? -50 : c.y);
  }
}

TEST_F(SolidTestsTest, CarryTestGivingUpWritesNothing) {
  make_solid(kSolid, 1000, 0, 1000, {{-100, 100, -100, 100, {{-50, 0, 0, 0}}}});
  make_mover(kMover, 33, 1050, -10, 1000);
  const std::vector<uint8_t> before = bytes(kMover, 960);
  // The push test returns the give-up code for this same setup; the carry test returns 0 instead.
  EXPECT_EQ(call(kCarryTestAt, kSolid, kMover, kSolid, 0xFFFFFFFF, 0, 1), 0u);
  EXPECT_EQ(bytes(kMover, 960), before);
}

}  // namespace

}  // namespace solid_tests_test
