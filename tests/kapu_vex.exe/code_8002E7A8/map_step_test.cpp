// The object map step: landing on a flat square's floor, a wall push along
// the axis of entry, the report of x/z ties, nine pushes without a clean
// pass (restoring a non-player, stopping a player), the airborne byte and
// the polygon filter; the step of a bare position record; and the two
// contact responses.
#include <gtest/gtest.h>

#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace map_step_test {

namespace {

using namespace port_test;

// Places a work or a bare position record against simple geometry, calls the step and checks both
// the returned word and the fields written. The word is 0 when nothing was hit and 0x80000000 when
// the pushes did not settle; otherwise its bits tell how the position moved: 0x100 and 0x200 for
// lower and higher x, 0x400 for lower z, 0x1000 for lower y. The bounce and mirror routines take
// flags of the same layout. The previous position tells falling from rising and is what a failed
// step falls back on.
constexpr uint32_t kObjStepAt = 0x8004B414;
constexpr uint32_t kPosStepAt = 0x8004B5CC;
constexpr uint32_t kResolveAt = 0x8004B6AC;
constexpr uint32_t kBounceAt = 0x8004AC8C;
constexpr uint32_t kMirrorAt = 0x8004AE88;

constexpr uint32_t kWork = 0x8009F108;    // slot id 32
constexpr uint32_t kPlayer = 0x800B51B0;  // slot id 0
constexpr uint32_t kGaveUp = 0x80000000;
// A nonzero fraction shows which 16.16 axes were written: a pushed axis becomes a whole number, an
// untouched one keeps 0x1234.
constexpr uint32_t kFraction = 0x1234;

struct vec3 {
  int32_t x, y, z;
};

class MapStepTest : public RoomTest {
 protected:
  MapStepTest() { room(64, 64, 3, 3); }

  // A work with its previous and current position (whole units and 16.16
  // with a fraction), airborne byte and extent record.
  void place(uint32_t work, uint32_t id, vec3 prev, vec3 cur, uint32_t airborne,
             uint32_t extent = 0) {
    port::guest_rec w = rec(work);
    w.set(kapu::kObjSlotId, id);
    put_pos(work + 20, cur.x, cur.y, cur.z);
    put_pos(work + 44, prev.x, prev.y, prev.z);
    put_vector(work + 28, (cur.x << 16) + kFraction, (cur.y << 16) + kFraction,
               (cur.z << 16) + kFraction);
    put_vector(work + 52, (prev.x << 16) + kFraction, (prev.y << 16) + kFraction,
               (prev.z << 16) + kFraction);
    // These two words lie inside the 24 bytes from +20 and from +44. Their different patterns show
    // whether a restore copies the whole previous state or only the positions.
    poke32(work + 40, 0x40404040);  // the word after the 16.16 position
    poke32(work + 64, 0x64646464);
    w.set(kapu::kObjVelX, 11);
    w.set(kapu::kObjVelY, 12);
    w.set(kapu::kObjVelZ, 13);
    w.set(kapu::kObjAirborne, airborne);
    w.set(kapu::kObjCollExtent, extent);
  }
  // Cell 1 in the middle square, origin (512, 0, 512), one group.
  void middle_cell(group_spec g) {
    cell(1, 512, 0, 512, 1, groups({g}));
    square(1, 1, 1);
  }
};

TEST_F(MapStepTest, AnObjectThatTouchesNothingIsNotWritten) {
  middle_cell({300, 400, 300, 400, {{-100, 100, 2, 0}}});  // a block elsewhere
  place(kWork, 32, {700, 0, 700}, {710, 0, 720}, 1);
  const std::vector<uint8_t> before = bytes(kWork, 960);
  EXPECT_EQ(call(kObjStepAt, kWork), 0u);
  EXPECT_EQ(bytes(kWork, 960), before);
}

struct landing_case {
  const char* what;
  int32_t prev_y, y;
  uint32_t airborne, airborne_after;
};

TEST_F(MapStepTest, LandingOnAFlatFloor) {
  square(1, 1, 0x8000);  // ground -1
  // From -10 to 6 the object falls and lands. From 10 to 6 it rises, yet 6 is still below the
  // floor at -1, so it is put on the floor without counting as landed. A landing clears an
  // airborne value of 1 but not 2.
  const landing_case cases[] = {
      {"falling lands", -10, 6, 1, 0},
      {"rising keeps the airborne byte", 10, 6, 1, 1},
      {"an airborne byte of 2 is kept", -10, 6, 2, 2},
  };
  for (const landing_case& c : cases) {
    SCOPED_TRACE(c.what);
    place(kWork, 32, {768, c.prev_y, 768}, {768, c.y, 768}, c.airborne);
    EXPECT_EQ(call(kObjStepAt, kWork), 0x1005u);
    port::guest_rec w = rec(kWork);
    EXPECT_EQ(w.get(kapu::kObjPosY), -1);
    EXPECT_EQ(uint32_t(w.get(kapu::kObjPos16Y)), 0xFFFF0000u) << "the fraction is dropped";
    EXPECT_EQ(w.get(kapu::kObjPosX), 768);
    EXPECT_EQ(w.get(kapu::kObjPos16X), (768 << 16) + int32_t(kFraction)) << "x not written";
    EXPECT_EQ(w.get(kapu::kObjAirborne), c.airborne_after);
    // Two little-endian halfwords, x then y: 0x0300 is 768 and 0xFFFF is -1.
    EXPECT_EQ(peek32(kCollX), 0xFFFF0300u) << "the corrected position stays in the work area";
  }
}

TEST_F(MapStepTest, TheFloorMeetsTheBottomOfTheExtent) {
  square(1, 1, 0x8000);
  put_extent(kExtent, 0, 0, 0, 0, -30, 20);
  place(kWork, 32, {768, -30, 768}, {768, 0, 768}, 1, kExtent);
  EXPECT_EQ(call(kObjStepAt, kWork), 0x1005u);
  // The floor at -1 less the y_hi of 20; the y_lo of -30 plays no part.
  EXPECT_EQ(rec(kWork).get(kapu::kObjPosY), -21);
}

TEST_F(MapStepTest, AWallPushesBackAlongTheAxisOfEntry) {
  // A block (no vertical push) at world x 600..700 over the square's z.
  middle_cell({88, 188, 0, 512, {{-100, 100, 2, 0}}});
  place(kWork, 32, {590, 0, 768}, {610, 0, 768}, 0);
  // Coming from 590, the object is set back from 610 to the face it crossed at 600. Standing
  // exactly on the face is no new hit, so the step can settle there.
  EXPECT_EQ(call(kObjStepAt, kWork), 0x101u);
  port::guest_rec w = rec(kWork);
  EXPECT_EQ(w.get(kapu::kObjPosX), 600);
  EXPECT_EQ(w.get(kapu::kObjPos16X), 600 << 16);
  EXPECT_EQ(w.get(kapu::kObjPos16Z), (768 << 16) + int32_t(kFraction));
  EXPECT_EQ(w.get(kapu::kObjPos16Y), int32_t(kFraction));
}

TEST_F(MapStepTest, EqualXAndZCorrectionsReportZ) {
  // A corner post at world 600..700 on both axes moves the body diagonally.
  middle_cell({88, 188, 88, 188, {{-100, 100, 28, 0}}});
  place(kWork, 32, {690, 0, 610}, {690, 0, 610}, 0);
  // x goes up by 10 to 700 (0x200) and z down by 10 to 600 (0x400). The last digit names a single
  // axis, and on this tie it is 3, for z.
  EXPECT_EQ(call(kObjStepAt, kWork), 0x603u);
  EXPECT_EQ(rec(kWork).get(kapu::kObjPosX), 700);
  EXPECT_EQ(rec(kWork).get(kapu::kObjPosZ), 600);
}

TEST_F(MapStepTest, NinePushesRestoreANonPlayer) {
  middle_cell({0, 512, 0, 512, {{-100, 100, 0, 0}}});  // a volume answers every time
  place(kWork, 32, {700, -5, 700}, {710, 0, 720}, 1);
  const std::vector<uint8_t> previous = bytes(kWork + 44, 24);
  EXPECT_EQ(call(kObjStepAt, kWork), kGaveUp);
  // Bytes 44..67 are copied over 20..43. The velocity is left alone, unlike that of a player.
  EXPECT_EQ(bytes(kWork + 20, 24), previous) << "the whole previous state";
  EXPECT_EQ(rec(kWork).get(kapu::kObjVelX), 11);
}

struct player_case {
  const char* what;
  uint32_t airborne;
  bool y_restored;
};

TEST_F(MapStepTest, NinePushesStopAPlayer) {
  middle_cell({0, 512, 0, 512, {{-100, 100, 0, 0x8000}}});  // marked: players meet it
  const player_case cases[] = {
      {"on the ground: y kept", 0, false},
      {"airborne: y restored and the fall stopped", 1, true},
  };
  for (const player_case& c : cases) {
    SCOPED_TRACE(c.what);
    place(kPlayer, 0, {700, -5, 700}, {710, 0, 720}, c.airborne);
    EXPECT_EQ(call(kObjStepAt, kPlayer), kGaveUp);
    port::guest_rec w = rec(kPlayer);
    EXPECT_EQ(w.get(kapu::kObjVelX), 0);
    EXPECT_EQ(w.get(kapu::kObjVelZ), 0);
    EXPECT_EQ(w.get(kapu::kObjPosX), 700);
    EXPECT_EQ(w.get(kapu::kObjPosZ), 700);
    EXPECT_EQ(w.get(kapu::kObjPos16X), (700 << 16) + int32_t(kFraction));
    EXPECT_EQ(w.get(kapu::kObjPos16Z), (700 << 16) + int32_t(kFraction));
    EXPECT_EQ(w.get(kapu::kObjPosY), c.y_restored ? -5 : 0);
    EXPECT_EQ(w.get(kapu::kObjPos16Y), ((c.y_restored ? -5 : 0) << 16) + int32_t(kFraction));
    EXPECT_EQ(w.get(kapu::kObjVelY), c.y_restored ? 0 : 12);
    // Zero in both cases, so giving up also ends an airborne player's flight although no landing
    // is reported.
    EXPECT_EQ(w.get(kapu::kObjAirborne), 0u);
  }
}

TEST_F(MapStepTest, PolygonsForPlayersAreNeverHandedToAnObject) {
  middle_cell({0, 512, 0, 512, {{-100, 100, 0, 0x8000}}});
  place(kWork, 32, {700, -5, 700}, {710, 0, 720}, 0);
  EXPECT_EQ(call(kObjStepAt, kWork), 0u);
  put_pos(kPos, 710, 0, 720);
  put_pos(kPrev, 700, -5, 700);
  // The slab and positions are the same for both calls, so the last argument alone decides whether
  // a marked polygon takes part.
  EXPECT_EQ(call(kResolveAt, kPos, kPrev, 0, 0), 0u) << "filter 0";
  EXPECT_EQ(call(kResolveAt, kPos, kPrev, 0, 0x8000), kGaveUp) << "filter 0x8000";
}

TEST_F(MapStepTest, TheStepOfAPositionRecord) {
  square(1, 1, 0x8000);
  put_extent(kExtent, 0, 0, 0, 0, 0, 0);
  put_pos(kPos, 768, 6, 770);
  put_pos(kPrev, 760, -10, 768);
  // The third argument is the airborne value. Moving from -10 to 6 is a fall onto the floor, so
  // the byte in the work area ends as 0, and the record itself gets only a new y.
  EXPECT_EQ(call(kPosStepAt, kPos, kPrev, 1, kExtent), 0x1005u);
  EXPECT_EQ(halfwords(kPos, 4), (std::vector<int32_t>{768, -1, 770, 0x7777}));
  EXPECT_EQ(peek8(kAirborne), 0u);

  // Pushes that do not settle put the previous position back.
  middle_cell({0, 512, 0, 512, {{-100, 100, 0, 0}}});
  put_pos(kPos, 710, 0, 720);
  put_pos(kPrev, 700, -5, 700);
  // A settled step leaves the fourth halfword alone, as the 0x7777 above shows; a failed one
  // copies all 8 bytes of the previous record, this value included.
  poke16(kPrev + 6, 0x1111);
  EXPECT_EQ(call(kPosStepAt, kPos, kPrev, 0, kExtent), kGaveUp);
  EXPECT_EQ(halfwords(kPos, 4), (std::vector<int32_t>{700, -5, 700, 0x1111}));
}

struct bounce_case {
  uint32_t flags;
  vec3 in, out;
  uint32_t result;
};

TEST_F(MapStepTest, VelocityTurnsAwayFromTheSurfacesHit) {
  // Each flag fixes the sign its axis ends with: 0x100, 0x400 and 0x1000 negative, 0x200, 0x800
  // and 0x2000 positive. With an x and a z flag together the two speeds also trade places, so x
  // 30, z -40 under 0x500 becomes x -40, z -30.
  const bounce_case cases[] = {
      {0x500, {30, 5, -40}, {-40, 5, -30}, 1},  // a corner: the magnitudes swap
      {0xA00, {-30, 5, 40}, {40, 5, 30}, 1},
      {0, {30, 5, -40}, {30, 5, -40}, 0},
      {0x1000, {30, 5, -40}, {30, -5, -40}, 1},
      {0x2000, {30, -5, -40}, {30, 5, -40}, 1},
      {0x3000, {30, 5, -40}, {30, -5, -40}, 1},  // 0x1000 wins
      {0x200, {-30, 5, 40}, {30, 5, 40}, 1},
      {0x300, {30, 5, 40}, {-30, 5, 40}, 1},     // 0x100 wins
      {0x800, {30, 5, -40}, {30, 5, 40}, 1},
      {0xC00, {30, 5, 40}, {30, 5, -40}, 1},     // 0x400 wins
      {0x4000, {30, 5, -40}, {30, 5, -40}, 0},
  };
  for (const bounce_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    put_pos(kPos, c.in.x, c.in.y, c.in.z);
    EXPECT_EQ(call(kBounceAt, kPos, c.flags), c.result);
    EXPECT_EQ(halfwords(kPos, 4), (std::vector<int32_t>{c.out.x, c.out.y, c.out.z, 0x7777}));
  }
}

struct mirror_case {
  uint32_t flags;
  uint32_t in, out;
  uint32_t result;
};

TEST_F(MapStepTest, HeadingMirrorsOffTheSurfacesHit) {
  // A full turn is 4096. Flags 0x100 and 0x200 mirror h to 4096 - h, 0x400 to 6144 - h and 0x800
  // to 2048 - h, but a heading on the boundary at 1024 stays put under either x flag and still
  // returns 1. Two flags chain: 2000 under 0x500 becomes 4096 - 2000 = 2096, then 6144 - 2096 =
  // 4048.
  const mirror_case cases[] = {
      {0x100, 2000, 2096, 1},
      {0x100, 1024, 1024, 1},
      {0x100, 1025, 3071, 1},
      {0x100, 3072, 3072, 1},
      {0x200, 0, 0x1000, 1},  // a full turn, not 0
      {0x200, 1023, 3073, 1},
      {0x200, 1024, 1024, 1},
      {0x200, 3073, 1023, 1},
      {0x400, 3000, 3144, 1},
      {0x400, 2048, 2048, 1},
      {0x800, 100, 1948, 1},
      {0x800, 2048, 2048, 1},
      {0x500, 2000, 4048, 1},  // x first, then z
      {0x600, 0, 2048, 1},
      {0, 0xF123, 0x123, 0},   // bits 12-15 always cleared
      {0x1000, 0x5010, 0x010, 0},
  };
  for (const mirror_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags << " heading " << std::dec
                                    << c.in);
    poke16(kPos, c.in);
    // The heading is a single halfword; the pattern after it would reveal a wider write.
    poke16(kPos + 2, 0x7777);
    EXPECT_EQ(call(kMirrorAt, kPos, c.flags), c.result);
    EXPECT_EQ(peek16(kPos), c.out);
    EXPECT_EQ(peek16(kPos + 2), 0x7777u);
  }
}

}  // namespace

}  // namespace map_step_test
