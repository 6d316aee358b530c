// The control routines of the airborne and recovery states, in a small room
// with a floor and a ledge block: the ledge grab (level tops strictly
// between 104 and 152 above the player, a wall within 64 along the facing
// axis, the facing quadrant with its boundaries at odd multiples of 512),
// the jump control's side jump at take-off and its airborne shots, the
// hang letting go near the floor, the flinch's late side jump and the start
// of a fall.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_air_control_test {

namespace {

using namespace kapu;
using namespace port_test;

// Entry addresses of the routines under test. Each one is run through call() with the player
// record kPl0 as its only argument, so a test sets up state by writing fields of that record and
// reads the outcome from the same fields.
constexpr uint32_t kFallStartAt = 0x8003EE68;
constexpr uint32_t kControlJumpAt = 0x800400B8;
constexpr uint32_t kControlFlinchAt = 0x80040140;
constexpr uint32_t kControlHangAt = 0x80040178;
constexpr uint32_t kLedgeGrabAt = 0x80040818;

// The camera request queue: a head index, a count and the ring itself. With the head and count
// zeroed beforehand, one new request must appear in the first ring entry and raise the count to 1.
constexpr uint32_t kCamReqHeadAt = 0x80097D6C;
constexpr uint32_t kCamReqCountAt = 0x80097D70;
constexpr uint32_t kCamReqRingAt = 0x8009869C;
constexpr uint32_t kLedgeCameraRequest = 0x80097D9C;

// A 3 x 3 room whose middle square (world 512..1023 in x and z) holds
// cell 1: a floor slab over the whole square and a ledge block 100 thick,
// split in two halves so that each edge of the player's body may see its
// own top. The player's body reaches 10 to each side and 20 below its
// position.
class Pl00AirControlTest : public Pl00StatesTest {
 protected:
  Pl00AirControlTest() {
    // These extents lie behind most of the numbers below. A body stopped by a wall face at x 612
    // stands at 602, and a floor at y 68 is 48 under the body's lower edge at 20.
    put_extent(kExtent, -10, 10, -10, 10, -100, 20);
    pl().set(kPl00GroundRec, kExtent);
    pl().set(kPl00WeaponB, kWeaponOfB);
    answer_import("rand", [](const import_call&) { return 1u; });
  }

  // The block across x (world x 612..712, facing it along x) or across z
  // (world z 612..712); half a holds the lower coordinates of the other
  // axis up to 767, half b the rest.
  void ledge_room(bool across_x, int16_t top_a, int16_t top_b, int16_t floor = 300) {
    // Builds the room anew with tops given as world y, which grows downward, so a top of -120 is
    // 120 above a player at y 0. The default floor of 300 is far enough down not to prevent a
    // grab.
    room(64, 64, 3, 3);
    std::vector<group_spec> list = {{0, 512, 0, 512, {{floor, int16_t(floor + 100), 0, 0}}}};
    if (across_x) {
      // The halves meet between 767 and 768. A body centred on 768 covers 758 to 778 and so
      // straddles the seam, which is how unequal tops reach its two edges.
      list.push_back({100, 200, 0, 256, {{top_a, 1000, 0, 0}}});
      list.push_back({100, 200, 256, 512, {{top_b, 1000, 0, 0}}});
    } else {
      list.push_back({0, 256, 100, 200, {{top_a, 1000, 0, 0}}});
      list.push_back({256, 512, 100, 200, {{top_b, 1000, 0, 0}}});
    }
    cell(1, 512, 0, 512, 1, groups(list));
    square(1, 1, 1);
  }

  // Player 0 falling at (x, 0, z) with a heading and body turn offset.
  void falling_at(int32_t x, int32_t z, int32_t heading, int32_t offset = 0) {
    // Only the starting point of a grab is set here: airborne, moving down at 8, in state 7. Tests
    // that need another airborne flag or speed must overwrite it after this call.
    put_pos(kPl0 + 20, x, 0, z);
    poke16(kPl0 + 46, 0);  // previous y: not moving vertically this frame
    // Recognisable fillers for the 16.16 position, deliberately different from the integer
    // position. They show which of the three words the grab rewrites.
    poke32(kPl0 + 28, 0x11111111);
    poke32(kPl0 + 32, 0x22222222);
    poke32(kPl0 + 36, 0x33333333);
    pl().set(kPl00Airborne, 1);
    pl().set(kPl00VSpeed, 8);
    pl().set(kPl00Heading, uint32_t(heading));
    pl().set(kPl00HeadOffset, uint32_t(offset));
    // A nonzero quadrant lets the checks tell a grab, which clears it to 0, from a refusal, which
    // leaves the 2.
    pl().set(kPl00Quadrant, 2);
    poke8(kPl0 + 9, 7);
    // Sets two bytes at once: sub-state 4 in the low byte and parameter 5 in the high byte.
    // Neither matches what a grab in quadrant 3 leaves, 0 and 3.
    poke16(kPl0 + 10, 0x0504);
    poke32(kCamReqHeadAt, 0);
    poke32(kCamReqCountAt, 0);
    poke32(kCamReqRingAt, 0);
  }

  struct grab {
    int32_t x, y, z, heading, quadrant;
  };
  // A grab enters state 13 at sub-state 0 with the facing quadrant as its parameter. The heading
  // is snapped to that quadrant's axis, the turn offset and movement quadrant are cleared, and one
  // camera request is queued.
  void expect_grabbed(const grab& g) {
    EXPECT_EQ(peek8(kPl0 + 9), 13u);
    EXPECT_EQ(peek8(kPl0 + 10), 0u);
    EXPECT_EQ(peek8(kPl0 + 11), uint32_t(g.quadrant));
    EXPECT_EQ(peek_s16(kPl0 + 20), g.x);
    EXPECT_EQ(peek_s16(kPl0 + 22), g.y);
    EXPECT_EQ(peek_s16(kPl0 + 24), g.z);
    // Unlike x and z, the 16.16 y must follow the new height: a hang at y 32 gives 32 * 65536.
    EXPECT_EQ(peek_s32(kPl0 + 32), g.y * 65536);
    EXPECT_EQ(peek32(kPl0 + 28), 0x11111111u) << "the 16.16 x is left";
    EXPECT_EQ(peek32(kPl0 + 36), 0x33333333u) << "the 16.16 z is left";
    EXPECT_EQ(peek_s16(kPl0 + 86), g.heading);
    EXPECT_EQ(peek_s16(kPl0 + 278), 0);
    EXPECT_EQ(peek8(kPl0 + 274), 0u);
    EXPECT_EQ(peek32(kCamReqCountAt), 1u);
    EXPECT_EQ(peek32(kCamReqRingAt), kLedgeCameraRequest);
  }
  // A refused grab must leave no trace: state, sub-state, parameter, position and quadrant keep
  // the values from falling_at and no camera request is queued. Callers pass the x and z they
  // started from.
  void expect_not_grabbed(int32_t x, int32_t z) {
    EXPECT_EQ(peek8(kPl0 + 9), 7u);
    EXPECT_EQ(peek16(kPl0 + 10), 0x0504u);
    EXPECT_EQ(peek_s16(kPl0 + 20), x);
    EXPECT_EQ(peek_s16(kPl0 + 22), 0);
    EXPECT_EQ(peek_s16(kPl0 + 24), z);
    EXPECT_EQ(peek8(kPl0 + 274), 2u);
    EXPECT_EQ(peek32(kCamReqCountAt), 0u);
  }
};

// The hanging height is the top plus 152: -105 gives y 47 and -151 gives y 1. Both limits are
// exclusive, and the tops seen by the two edges of the body must be equal, so a difference of 1 is
// enough to refuse.
TEST_F(Pl00AirControlTest, ALevelLedgeTopBetween104And152AboveIsGrabbed) {
  struct test_case {
    const char* what;
    int16_t top_a, top_b;
    bool grabbed;
    int32_t hang_y;
  };
  const test_case cases[] = {
      {"120 above", -120, -120, true, 32},
      {"exactly 104 above", -104, -104, false, 0},
      {"105 above", -105, -105, true, 47},
      {"151 above", -151, -151, true, 1},
      {"exactly 152 above", -152, -152, false, 0},
      {"unequal tops at the body's edges", -120, -121, false, 0},
      {"unequal tops the other way", -130, -120, false, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    ledge_room(true, c.top_a, c.top_b);
    // z 768 puts the body across the seam of the two halves, so top_a and top_b both count. From x
    // 550 the leading edge is at 560, 52 short of the wall at 612.
    falling_at(550, 768, 3072);
    EXPECT_EQ(call(kLedgeGrabAt, kPl0), c.grabbed ? 1u : 0u);
    if (c.grabbed) {
      expect_grabbed({602, c.hang_y, 768, 3072, 3});
    } else {
      expect_not_grabbed(550, 768);
    }
  }
}

// The player ends 10 away from the face it meets: 612 - 10 = 602 when moving toward higher
// coordinates, 712 + 10 = 722 when moving toward lower ones. The other horizontal coordinate stays
// at 768.
TEST_F(Pl00AirControlTest, TheGrabFacesTheWallInEachQuadrant) {
  struct test_case {
    const char* what;
    bool across_x;
    int32_t x, z, heading;
    grab g;
  };
  const test_case cases[] = {
      {"toward higher x", true, 550, 768, 3072, {602, 32, 768, 3072, 3}},
      {"toward lower x", true, 770, 768, 1024, {722, 32, 768, 1024, 1}},
      {"toward higher z", false, 768, 550, 2048, {768, 32, 602, 2048, 2}},
      {"toward lower z", false, 768, 770, 0, {768, 32, 722, 0, 0}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    ledge_room(c.across_x, -120, -120);
    falling_at(c.x, c.z, c.heading);
    EXPECT_EQ(call(kLedgeGrabAt, kPl0), 1u);
    expect_grabbed(c.g);
  }
}

// The distance counts from the leading edge of the body, not from its centre. At x 538 the edge is
// at 548, exactly 64 from 612, which still grabs; at 537 it is 65 away. All successful starts end
// at the same x of 602.
TEST_F(Pl00AirControlTest, TheWallMustBeWithin64AlongTheFacingAxis) {
  const struct {
    int32_t x;
    bool grabbed;
  } cases[] = {{538, true}, {537, false}, {580, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    ledge_room(true, -120, -120);
    falling_at(c.x, 768, 3072);
    EXPECT_EQ(call(kLedgeGrabAt, kPl0), c.grabbed ? 1u : 0u);
    if (c.grabbed) {
      expect_grabbed({602, 32, 768, 3072, 3});
    } else {
      expect_not_grabbed(c.x, 768);
    }
  }
}

// The turn offset is subtracted from the heading, 512 is added, and each 1024 of the result is one
// quadrant, wrapping after four. Heading -1537 with offset -1024 gives -1, which wraps to quadrant
// 3; -1536 gives 0, quadrant 0, and finds no wall.
TEST_F(Pl00AirControlTest, TheFacingQuadrantChangesAtOddMultiplesOf512) {
  struct test_case {
    int32_t heading, offset;
    bool grabbed;
  };
  // The wall lies toward higher x (quadrant 3); the other quadrants find
  // no wall.
  const test_case cases[] = {
      {2559, 0, false}, {2560, 0, true},   {3583, 0, true},    {3584, 0, false},
      {0, 1024, true},  {512, 1024, false}, {-1537, -1024, true}, {-1536, -1024, false},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " offset " << c.offset);
    ledge_room(true, -120, -120);
    falling_at(550, 768, c.heading, c.offset);
    EXPECT_EQ(call(kLedgeGrabAt, kPl0), c.grabbed ? 1u : 0u);
    if (c.grabbed) {
      // The heading comes out as 3072 whatever it was before, even for heading 0 with offset 1024.
      expect_grabbed({602, 32, 768, 3072, 3});
    } else {
      expect_not_grabbed(550, 768);
      EXPECT_EQ(peek_s16(kPl0 + 278), c.offset);
    }
  }
}

// The downward speed must be at least 1 and the airborne flag set. The floor limit is 48 under the
// body's lower edge: a floor at 68 leaves 48 and grabs, one at 67 leaves 47 and does not.
TEST_F(Pl00AirControlTest, OnlyAFallWellAboveTheFloorGrabs) {
  struct test_case {
    const char* what;
    uint32_t airborne;
    int32_t vspeed;
    int16_t floor;
    bool grabbed;
  };
  const test_case cases[] = {
      {"falling", 1, 1, 300, true},
      {"not moving vertically", 1, 0, 300, false},
      {"rising", 1, -30, 300, false},
      {"on the ground", 0, 8, 300, false},
      {"the floor 68 below (48 under the body)", 1, 8, 68, true},
      {"the floor 67 below", 1, 8, 67, false},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    ledge_room(true, -120, -120, c.floor);
    falling_at(550, 768, 3072);
    // These must come after falling_at, which sets both fields itself.
    pl().set(kPl00Airborne, c.airborne);
    pl().set(kPl00VSpeed, uint32_t(c.vspeed));
    EXPECT_EQ(call(kLedgeGrabAt, kPl0), c.grabbed ? 1u : 0u);
    if (c.grabbed) {
      expect_grabbed({602, 32, 768, 3072, 3});
    } else {
      expect_not_grabbed(550, 768);
    }
  }
}

TEST_F(Pl00AirControlTest, TheJumpControlGrabsBeforeItFires) {
  slot_b_ready();
  ledge_room(true, -120, -120);
  falling_at(550, 768, 3072);
  // Quadrant 2 would suppress the shot by itself, as the next test shows. With quadrant 0 and slot
  // B ready, a missing shot can only come from the grab being taken first.
  pl().set(kPl00Quadrant, 0);
  pl().set(kPl00Held, kBtnFireB);
  call(kControlJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 13u);
  EXPECT_EQ(peek8(kPl0 + 372), 0u);
}

// Quadrant 2 is the backward one and the only one that holds fire; the other three start shot 134
// without changing the state or sub-state.
TEST_F(Pl00AirControlTest, AJumpBackwardsNeverFiresInTheAir) {
  for (uint32_t dir : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(dir);
    // Slot B and the shot field are reset on each pass, so a shot from one direction cannot decide
    // the result of the next.
    slot_b_ready();
    poke8(kPl0 + 372, 0);
    poke8(kPl0 + 9, 8);
    poke16(kPl0 + 10, 3);
    pl().set(kPl00Airborne, 1);
    pl().set(kPl00VSpeed, uint32_t(-100));  // rising: no ledge test
    pl().set(kPl00Quadrant, dir);
    pl().set(kPl00Held, kBtnFireB);
    call(kControlJumpAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 372), dir == 2 ? 0u : 134u) << "a moving shot of slot B";
    EXPECT_EQ(peek8(kPl0 + 9), 8u);
    EXPECT_EQ(peek8(kPl0 + 10), 3u);
  }
}

// The side jump needs sub-state 1, the airborne flag still clear and exactly one turn button. Turn
// 1 gives parameter 0 and turn 3 gives parameter 1; holding both cancels out and leaves state 7
// untouched.
TEST_F(Pl00AirControlTest, ASideJumpAtTakeOffTowardTheOneTurnHeld) {
  struct test_case {
    const char* what;
    uint32_t airborne, sub, held;
    uint32_t state, param;
  };
  const test_case cases[] = {
      {"turn 1 at take-off", 0, 1, kBtnTurn1, 9, 0},
      {"turn 3 at take-off", 0, 1, kBtnTurn3, 9, 1},
      {"both turns", 0, 1, kBtnTurn1 | kBtnTurn3, 7, 6},
      {"sub-state 0", 0, 0, kBtnTurn1, 7, 6},
      {"sub-state 2", 0, 2, kBtnTurn1, 7, 6},
      {"airborne at take-off", 1, 1, kBtnTurn1, 7, 6},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kPl0 + 9, 7);
    poke8(kPl0 + 10, c.sub);
    // A parameter that neither side jump produces, so an unchanged 6 proves that nothing was
    // written.
    poke8(kPl0 + 11, 6);
    pl().set(kPl00Airborne, c.airborne);
    pl().set(kPl00VSpeed, 0);
    pl().set(kPl00Held, c.held);
    call(kControlJumpAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), c.state);
    EXPECT_EQ(peek8(kPl0 + 11), c.param);
    if (c.state == 9) {
      EXPECT_EQ(peek8(kPl0 + 10), 0u);
    } else {
      EXPECT_EQ(peek8(kPl0 + 10), c.sub);
    }
  }
}

// The body reaches 20 below its position, so a floor at 52 leaves 32 and the hang holds, while 51
// leaves 31 and it lets go. Only sub-state 1 makes this test.
TEST_F(Pl00AirControlTest, TheHangLetsGoWhenTheFloorIsNear) {
  struct test_case {
    const char* what;
    uint32_t sub;
    int16_t floor;
    bool lets_go;
  };
  const test_case cases[] = {
      {"floor 52 below: 32 under the body", 1, 52, false},
      {"floor 51 below", 1, 51, true},
      {"floor 51 below in sub-state 0", 0, 51, false},
      {"floor 51 below in sub-state 2", 2, 51, false},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    ledge_room(true, -120, -120, c.floor);  // the block is beside the body
    put_pos(kPl0 + 20, 768, 0, 768);
    poke16(kPl0 + 46, 0);
    poke8(kPl0 + 9, 13);
    poke8(kPl0 + 10, c.sub);
    poke8(kPl0 + 11, 3);
    pl().set(kPl00Airborne, 0);
    pl().set(kPl00PrevAirborne, 0);
    // Forward speed 48 in the low half and vertical speed 64 in the high half. Letting go must
    // replace both, and the side speed of 50 as well.
    poke32(kPl0 + 68, 0x00400030);
    pl().set(kPl00SideSpeed, 50);
    poke8(kPl0 + 373, 6);
    poke8(kPl0 + 173, 40);
    poke8(kPl0 + 172, 40);
    poke8(kPl0 + 164, 9);
    call(kControlHangAt, kPl0);
    if (c.lets_go) {
      EXPECT_EQ(peek8(kPl0 + 9), 7u);
      EXPECT_EQ(peek8(kPl0 + 10), 4u);
      EXPECT_EQ(peek8(kPl0 + 11), 0u);
      EXPECT_EQ(peek8(kPl0 + 116), 1u);
      EXPECT_EQ(peek8(kPl0 + 117), 1u);
      // The forward speed is negative, so the player leaves the wall backwards, and the fall
      // begins with no vertical or side speed.
      EXPECT_EQ(peek_s16(kPl0 + 68), -42);
      EXPECT_EQ(peek_s16(kPl0 + 70), 0);
      EXPECT_EQ(peek_s16(kPl0 + 72), 0);
      EXPECT_EQ(peek8(kPl0 + 373), 7u);
      EXPECT_EQ(peek8(kPl0 + 172), 18u);
      EXPECT_EQ(peek8(kPl0 + 173), 255u) << "the fall animation is forced";
      EXPECT_EQ(peek8(kPl0 + 164), 0u);
    } else {
      EXPECT_EQ(peek8(kPl0 + 9), 13u);
      EXPECT_EQ(peek8(kPl0 + 10), c.sub);
      EXPECT_EQ(peek32(kPl0 + 68), 0x00400030u);
      EXPECT_EQ(peek8(kPl0 + 116), 0u);
      EXPECT_EQ(peek8(kPl0 + 172), 40u);
    }
  }
}

// The jump press and the side button are the same on every pass, so the sub-state alone decides
// whether state 11 gives way to the side jump.
TEST_F(Pl00AirControlTest, TheFlinchSideJumpsOnlyInSubState2) {
  for (uint32_t sub : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(sub);
    poke8(kPl0 + 9, 11);
    poke8(kPl0 + 10, sub);
    // Starts at 1 so that the side 0 written by the jump can be told from a parameter left alone.
    poke8(kPl0 + 11, 1);
    pl().set(kPl00Held, kBtnSide1);
    pl().set(kPl00Pressed, kBtnJump);
    call(kControlFlinchAt, kPl0);
    if (sub == 2) {
      EXPECT_EQ(peek8(kPl0 + 9), 9u);
      EXPECT_EQ(peek16(kPl0 + 10), 0u) << "side 0, toward the side 1 group";
    } else {
      EXPECT_EQ(peek8(kPl0 + 9), 11u);
      EXPECT_EQ(peek8(kPl0 + 10), sub);
      EXPECT_EQ(peek8(kPl0 + 11), 1u);
    }
  }
  // Without a jump press nothing happens at sub-state 2 either.
  poke8(kPl0 + 10, 2);
  pl().set(kPl00Pressed, 0);
  call(kControlFlinchAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 11u);
}

// Unlike letting go of a ledge, which sets its own speeds, this start of a fall must carry the
// forward, vertical and side speeds over unchanged while it enters state 7 at sub-state 4.
TEST_F(Pl00AirControlTest, AFallStartsWithTheSpeedsKept) {
  poke8(kPl0 + 9, 0);
  poke16(kPl0 + 10, 0x0302);
  poke32(kPl0 + 68, 0xFFE20064);  // forward 100, vertical -30
  pl().set(kPl00SideSpeed, 5);
  poke8(kPl0 + 373, 6);
  // The requested and the running animation are both already 18, the fall. Without the 255 written
  // to the running one, the request would look already served.
  poke8(kPl0 + 172, 18);
  poke8(kPl0 + 173, 18);
  poke8(kPl0 + 164, 9);
  call(kFallStartAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 7u);
  EXPECT_EQ(peek8(kPl0 + 10), 4u);
  EXPECT_EQ(peek8(kPl0 + 11), 0u);
  EXPECT_EQ(peek8(kPl0 + 116), 1u);
  EXPECT_EQ(peek8(kPl0 + 117), 1u);
  EXPECT_EQ(peek8(kPl0 + 373), 7u);
  EXPECT_EQ(peek32(kPl0 + 68), 0xFFE20064u);
  EXPECT_EQ(peek_s16(kPl0 + 72), 5);
  EXPECT_EQ(peek8(kPl0 + 172), 18u);
  EXPECT_EQ(peek8(kPl0 + 173), 255u) << "restarted although it already ran";
  EXPECT_EQ(peek8(kPl0 + 164), 0u);
}

}  // namespace

}  // namespace pl00_air_control_test
