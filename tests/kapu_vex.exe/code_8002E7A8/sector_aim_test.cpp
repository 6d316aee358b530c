// Relative-position tests (sector flags of the four members), launch
// velocities and pitches on a gravity arc, a straight velocity toward a
// point, and part detaching.
#include <gtest/gtest.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "tests/kapu_vex.exe/geom_fixture.h"

namespace sector_aim_test {

using namespace kapu;

namespace {

constexpr uint32_t kSectorTargetsAt = 0x80030418;
constexpr uint32_t kSectorOwnHeadingAt = 0x80030604;
constexpr uint32_t kSectorAt = 0x80030628;
constexpr uint32_t kSectorFlatAt = 0x8003081C;
constexpr uint32_t kLaunchDefaultAt = 0x80030934;
constexpr uint32_t kLaunchAt = 0x80030968;
constexpr uint32_t kLaunchVelocityAt = 0x800309E0;
constexpr uint32_t kAimPitchObjAt = 0x80030CB8;
constexpr uint32_t kAimPitchObjGAt = 0x80030CF0;
constexpr uint32_t kLaunchPitchAt = 0x80030D30;
constexpr uint32_t kVelocityTowardAt = 0x80030EE8;
constexpr uint32_t kPartDetachAt = 0x80031324;

// The main thread's guest stack.
constexpr uint32_t kStackLow = 0x80434830;
constexpr uint32_t kStackTop = 0x80444830;

constexpr uint32_t kWorkA = 0x80130000;
constexpr uint32_t kWorkB = 0x80131000;
constexpr uint32_t kSector = 0x80120000;
constexpr uint32_t kOut = 0x80120010;
constexpr uint32_t kFrom = 0x80120030;
constexpr uint32_t kTo = 0x80120038;
constexpr uint32_t kVel = 0x80120040;
constexpr uint32_t kFrames = 0x80120048;

class SectorAimTest : public port_test::GeomTest {
 protected:
  static port::field<uint8_t> part_byte(uint32_t p) {
    return kObjPartByte.nth(p, kObjPartByteStride);
  }
  void put_shifts(uint32_t front, uint32_t level, uint32_t side) {
    fill(kSector, 6, 0xFF);  // only the low bytes of the halfwords count
    rec(kSector).set(kSectorShiftFront, front);
    rec(kSector).set(kSectorShiftLevel, level);
    rec(kSector).set(kSectorShiftSide, side);
  }
  // The recorded ratan2 call answers `angle`.
  void script_ratan2(uint32_t angle) {
    answer_import("ratan2", [angle](const port_test::import_call&) { return angle; });
  }
};

struct sector_case {
  uint32_t heading;
  int32_t offset[3];   // b - a in world units
  uint32_t shifts[3];  // front, level, side
  uint32_t flags;
  int32_t local[3];    // b - a in a's frame
};

const sector_case kSectorCases[] = {
    {2048, {0, 0, 100}, {9, 9, 9}, 0x0A, {0, 0, 100}},         // straight ahead
    {2048, {100, 0, 100}, {9, 9, 9}, 0x08, {100, 0, 100}},     // 45 degrees: not in front
    {2048, {100, 0, 0}, {9, 9, 9}, 0x20, {100, 0, 0}},         // exactly beside
    {2048, {-100, 0, 0}, {9, 9, 9}, 0x21, {-100, 0, 0}},
    {2048, {0, 0, 0}, {9, 9, 9}, 0x00, {0, 0, 0}},
    {2048, {-100, -50, -200}, {9, 9, 9}, 0x1D, {-100, -50, -200}},  // behind, left, above
    {2048, {60, 0, 100}, {9, 9, 9}, 0x0A, {60, 0, 100}},
    {2048, {60, 0, 100}, {8, 9, 9}, 0x08, {60, 0, 100}},  // one step below 9 halves the wedge
    {2048, {0, -30, 100}, {9, 7, 9}, 0x06, {0, -30, 100}},
    {2048, {-100, 10, 30}, {9, 9, 8}, 0x29, {-100, 10, 30}},
    // Shift 10 gives a count of 31 (modulo 32): 101 << 31 wraps negative.
    {2048, {101, 0, 100}, {10, 9, 9}, 0x2A, {101, 0, 100}},
    // Facing +x: world +x is ahead, world +z lies to the left.
    {3072, {100, 0, 0}, {9, 9, 9}, 0x0A, {0, 0, 100}},
    {3072, {0, 0, 100}, {9, 9, 9}, 0x21, {-100, 0, 0}},
    {0, {0, 0, -100}, {9, 9, 9}, 0x0A, {0, 0, 100}},
    // Differences are cut to 16 bits: 40000 to the right reads as 25536 left.
    {2048, {40000, 0, 100}, {9, 9, 9}, 0x29, {-25536, 0, 100}},
};

constexpr int32_t kBase[3] = {-20000, -200, 3000};

TEST_F(SectorAimTest, SectorFlagsOfEachMember) {
  for (const sector_case& c : kSectorCases) {
    SCOPED_TRACE(::testing::Message() << "heading " << c.heading << " offset " << c.offset[0]
                                      << "," << c.offset[1] << "," << c.offset[2]);
    put_shifts(c.shifts[0], c.shifts[1], c.shifts[2]);
    const int32_t* o = c.offset;

    // func_80030628: the works' positions and the heading argument (a's own
    // heading and second points hold other values).
    put_svector(kWorkA + kObjPos, kBase[0], kBase[1], kBase[2]);
    put_svector(kWorkB + kObjPos, kBase[0] + o[0], kBase[1] + o[1], kBase[2] + o[2]);
    put_svector(kWorkA + kObjTarget, 0, 0, 0);
    put_svector(kWorkB + kObjTarget, 5, 5, -5);
    rec(kWorkA).set(kObjHeading, c.heading + 512);
    import_calls.clear();
    EXPECT_EQ(call(kSectorAt, kWorkA, kWorkB, kSector, kOut, c.heading), c.flags);
    EXPECT_EQ(rec(kOut).get(kVecX), c.local[0]);
    EXPECT_EQ(rec(kOut).get(kVecY), c.local[1]);
    EXPECT_EQ(rec(kOut).get(kVecZ), c.local[2]);
    ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
    EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 2048 - c.heading);
    uint32_t mat = calls_of("RotMatrixY")[0].args[1];
    EXPECT_EQ(calls_of("SetRotMatrix").at(0).args[0], mat);
    EXPECT_EQ(calls_of("SetTransMatrix").at(0).args[0], mat);
    uint32_t flag_word = calls_of("RotTrans").at(0).args[2];
    EXPECT_TRUE(flag_word >= kStackLow && flag_word < kStackTop) << "on the guest stack";

    // func_80030604: the same with a's heading +86.
    rec(kWorkA).set(kObjHeading, c.heading);
    fill(kOut, 16, 0xEE);
    EXPECT_EQ(call(kSectorOwnHeadingAt, kWorkA, kWorkB, kSector, kOut), c.flags);
    EXPECT_EQ(rec(kOut).get(kVecX), c.local[0]);
    EXPECT_EQ(rec(kOut).get(kVecZ), c.local[2]);

    // func_80030418: the works' second points, a's heading.
    put_svector(kWorkA + kObjTarget, kBase[0], kBase[1], kBase[2]);
    put_svector(kWorkB + kObjTarget, kBase[0] + o[0], kBase[1] + o[1], kBase[2] + o[2]);
    put_svector(kWorkA + kObjPos, 0, 0, 0);
    put_svector(kWorkB + kObjPos, 5, 5, -5);
    fill(kOut, 16, 0xEE);
    EXPECT_EQ(call(kSectorTargetsAt, kWorkA, kWorkB, kSector, kOut), c.flags);
    EXPECT_EQ(rec(kOut).get(kVecX), c.local[0]);
    EXPECT_EQ(rec(kOut).get(kVecY), c.local[1]);
    EXPECT_EQ(rec(kOut).get(kVecZ), c.local[2]);

    // Sector_test_flat: only behind (16), in front (2) or neither (0).
    put_svector(kFrom, kBase[0], kBase[1], kBase[2]);
    put_svector(kTo, kBase[0] + o[0], kBase[1] + o[1], kBase[2] + o[2]);
    uint32_t flat = (c.flags & kSectorBehind) ? kSectorBehind : (c.flags & kSectorFront);
    EXPECT_EQ(call(kSectorFlatAt, kFrom, kTo, kSector, c.heading), flat);
  }
}

struct launch_case {
  int32_t to[3];  // from (0, 0, 0)
  uint32_t speed, limit, gravity;
  int32_t vel[3];
  uint32_t frames;
};

const launch_case kLaunchCases[] = {
    {{300, 0, 400}, 10, 0, 256, {1536, -6400, 2048}, 50},
    // A limit below the horizontal distance shortens only the arc.
    {{300, 0, 400}, 10, 100, 256, {1536, -1280, 2048}, 50},
    {{300, 0, 400}, 10, 1000, 256, {1536, -6400, 2048}, 50},
    {{300, 0, 400}, 10, 0, 0, {1536, 0, 2048}, 50},
    {{0, -300, 400}, 10, 0, 256, {0, -7040, 2048}, 50},
    // Straight up: no horizontal reach; the vertical velocity keeps 16 bits.
    {{0, -300, 0}, 10, 0, 256, {0, 18432, 0}, 30},  // -768000 in 16 bits
    // The arc uses half the reach rounded down (reach 5: gravity x 2).
    {{3, 0, 4}, 1, 0, 256, {153, -512, 204}, 5},
    // Divisions truncate toward zero.
    {{10, 0, 3}, 3, 0, 256, {768, -426, 230}, 3},
    {{-10, 0, -3}, 3, 0, 256, {-768, -426, -230}, 3},
    // Zero speed or no distance: no velocity, no frames.
    {{300, 0, 400}, 0, 0, 256, {0, 0, 0}, 0},
    {{0, 0, 0}, 10, 0, 256, {0, 0, 0}, 0},
};

TEST_F(SectorAimTest, LaunchVelocity) {
  for (const launch_case& c : kLaunchCases) {
    SCOPED_TRACE(::testing::Message() << c.to[0] << "," << c.to[1] << "," << c.to[2] << " speed "
                                      << c.speed << " limit " << c.limit);
    put_svector(kFrom, 0, 0, 0);
    put_svector(kTo, c.to[0], c.to[1], c.to[2]);
    fill(kVel, 8, 0xEE);
    poke16(kFrames, 0xEEEE);
    port_test::guard_bytes around = guard({{kVel, 6}, {kFrames, 2}}, 2, 0xEE);
    EXPECT_EQ(call(kLaunchVelocityAt, kFrom, kTo, kVel, kFrames, c.speed, c.limit, c.gravity),
              c.frames);
    expect_svector(kVel, c.vel[0], c.vel[1], c.vel[2]);
    EXPECT_EQ(peek16(kVel + 6), 0xEEEEu) << "the fourth halfword is not written";
    EXPECT_EQ(peek16(kFrames), c.frames);
    EXPECT_TRUE(around.intact());
  }
}

TEST_F(SectorAimTest, LaunchingAWorkTowardAnotherWorksPoint) {
  for (uint32_t with_gravity : {0u, 1u}) {
    put_svector(kWorkA + kObjPos, 10, 20, 30);
    put_svector(kWorkB + kObjTarget, 310, 20, 430);
    fill(kWorkA + kObjVel, 14, 0xEE);  // velocity, frames, acceleration
    rec(kWorkB).set(kObjTargetFrames, 0);
    if (with_gravity)
      call(kLaunchAt, kWorkA, kWorkB, 10, 0, 128);
    else
      call(kLaunchDefaultAt, kWorkA, kWorkB, 10, 0);
    expect_svector(kWorkA + kObjVel, 1536, with_gravity ? -3200 : -6400, 2048);
    EXPECT_EQ(rec(kWorkB).get(kObjTargetFrames), 50);
    EXPECT_EQ(rec(kWorkA).get(kObjAccelX), 0);
    EXPECT_EQ(rec(kWorkA).get(kObjAccelY), with_gravity ? 128 : 256);
    EXPECT_EQ(rec(kWorkA).get(kObjAccelZ), 0);
  }
}

TEST_F(SectorAimTest, LaunchPitch) {
  struct pitch_case {
    int32_t to[3];
    uint32_t speed, limit, gravity;
    bool calls_ratan2;
    int32_t ratan2_x;  // vy handed to ratan2 (y = speed x 256)
    uint32_t answer;   // what ratan2 answers
    int32_t pitch;
    int32_t from[3] = {0, 0, 0};
  };
  const pitch_case cases[] = {
      {{300, 0, 400}, 0, 0, 256, false, 0, 0, 0},  // no speed
      {{0, -100, 0}, 10, 0, 256, false, 0, 0, -1024},  // target above: no horizontal distance
      {{0, 100, 0}, 10, 0, 256, false, 0, 0, 1024},
      {{0, 0, 0}, 10, 0, 256, false, 0, 0, -1024},
      {{300, 0, 400}, 10, 0, 0, true, 0, 1024, 0},  // no gravity, same height
      {{300, 0, 400}, 10, 0, 256, true, -6400, 1800, -776},
      {{300, 0, 400}, 10, 100, 256, true, -1280, 1300, -276},
      {{0, -300, 400}, 10, 0, 256, true, -7040, 1900, -876},
      {{3, 0, 4}, 1, 0, 256, true, -512, 900, 124},  // half the reach 5 is 2
      {{300, 0, 400}, 10, 0, 256, true, -6400, 70000, -3440},  // cut to 16 bits
      // From a start away from the origin: the differences count.
      {{100, -250, 200}, 10, 0, 256, true, -7040, 1900, -876, {100, 50, -200}},
  };
  for (const pitch_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.to[0] << "," << c.to[1] << "," << c.to[2] << " speed "
                                      << c.speed << " limit " << c.limit);
    script_ratan2(c.answer);
    import_calls.clear();
    put_svector(kFrom, c.from[0], c.from[1], c.from[2]);
    put_svector(kTo, c.to[0], c.to[1], c.to[2]);
    EXPECT_EQ(call(kLaunchPitchAt, kFrom, kTo, c.speed, c.limit, c.gravity), uint32_t(c.pitch));
    std::vector<port_test::import_call> r = calls_of("ratan2");
    ASSERT_EQ(r.size(), c.calls_ratan2 ? 1u : 0u);
    if (c.calls_ratan2) {
      EXPECT_EQ(r[0].args[0], c.speed * 256);
      EXPECT_EQ(r[0].args[1], uint32_t(c.ratan2_x));
    }
  }
  // The work forms: a's position to b's second point, gravity 256 or given.
  put_svector(kWorkA + kObjPos, 0, 0, 0);
  put_svector(kWorkB + kObjTarget, 300, 0, 400);
  script_ratan2(1800);
  import_calls.clear();
  EXPECT_EQ(call(kAimPitchObjAt, kWorkA, kWorkB, 10, 0), uint32_t(-776));
  EXPECT_EQ(calls_of("ratan2").at(0).args[1], uint32_t(-6400));
  EXPECT_EQ(call(kAimPitchObjGAt, kWorkA, kWorkB, 10, 0, 0), uint32_t(-776));
  EXPECT_EQ(calls_of("ratan2").at(1).args[1], 0u);
}

TEST_F(SectorAimTest, VelocityStraightTowardAPoint) {
  struct toward_case {
    int32_t target[3];  // the work stands at (100, 100, 100)
    uint32_t speed;
    int32_t vel[3];
    int32_t frames;
  };
  const toward_case cases[] = {
      {{400, 100, 500}, 10, {1536, 0, 2048}, 50},
      {{-200, 100, -300}, 10, {-1536, 0, -2048}, 50},
      {{100, -100, 100}, 4, {0, -1024, 0}, 50},
      {{103, 100, 100}, 7, {1792, 0, 0}, 0},
      {{100, 100, 100}, 10, {0, 0, 0}, 0},  // already there
      {{100, 100, 100}, 0, {0, 0, 0}, 0},
  };
  for (const toward_case& c : cases) {
    put_svector(kWorkA + kObjPos, 100, 100, 100);
    fill(kWorkA + kObjVel, 14, 0xEE);  // velocity, frames, acceleration
    put_svector(kTo, c.target[0], c.target[1], c.target[2]);
    EXPECT_EQ(call(kVelocityTowardAt, kWorkA, kTo, c.speed), uint32_t(c.vel[0]));
    expect_svector(kWorkA + kObjVel, c.vel[0], c.vel[1], c.vel[2]);
    EXPECT_EQ(rec(kWorkA).get(kObjFrames), c.frames);
    EXPECT_EQ(rec(kWorkA).get(kObjAccelX), 0);
    EXPECT_EQ(rec(kWorkA).get(kObjAccelY), 0);
    EXPECT_EQ(rec(kWorkA).get(kObjAccelZ), 0);
  }
  // A zero speed toward a distinct point divides by zero.
  put_svector(kTo, 400, 100, 500);
  EXPECT_TRAP(port::kTrapDivideByZero, call(kVelocityTowardAt, kWorkA, kTo, 0));
}

TEST_F(SectorAimTest, DetachingAPartMovesItIntoAnotherWork) {
  constexpr uint32_t kModelRec = 0x80150000;
  constexpr uint32_t kPartEntries = 0x80152000;
  constexpr uint32_t part = 3;
  rec(kWorkA).set(kObjModel, kModelRec);
  rec(kModelRec).set(kModelPartEntries, kPartEntries);
  for (uint32_t i = 0; i < 32; ++i) poke8(kWorkA + kObjPartMatrix + 32 * part + i, 0x40 + i);
  put_svector(kWorkA + kObjPartPos + 8 * part, -5, 10, 300);
  for (uint32_t p = 0; p < 6; ++p) rec(kWorkA).set(part_byte(p), 0x10 + p);
  fill(kWorkB, 200, 0xEE);

  call(kPartDetachAt, kWorkA, kWorkB, part);

  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(peek8(kWorkB + kDetMatrix + i), 0x40 + i) << i;
  EXPECT_EQ(rec(kWorkB).get(kDetParent), kWorkA);
  EXPECT_EQ(rec(kWorkB).get(kDetColour), 0x00808080u);
  EXPECT_EQ(rec(kWorkB).get(kObjModel), kPartEntries + 20 * part + 20);
  expect_svector(kWorkB + kObjPos, -5, 10, 300);
  EXPECT_EQ(rec(kWorkB).get(kDetPosX), -5);
  EXPECT_EQ(rec(kWorkB).get(kDetPosY), 10);
  EXPECT_EQ(rec(kWorkB).get(kDetPosZ), 300);
  EXPECT_EQ(rec(kWorkB).get(kObjPos16X), -5 * 65536);
  EXPECT_EQ(rec(kWorkB).get(kObjPos16Y), 10 * 65536);
  EXPECT_EQ(rec(kWorkB).get(kObjPos16Z), 300 * 65536);
  EXPECT_EQ(rec(kWorkB).get(kDetPartByte), 0x13u);
  for (uint32_t p = 0; p < 6; ++p)
    EXPECT_EQ(rec(kWorkA).get(part_byte(p)), p == part ? 255u : 0x10 + p) << "part " << p;
  EXPECT_EQ(peek8(kWorkB + 10), 0xEEu);
  EXPECT_EQ(peek8(kWorkB + 12), 0xEEu);
}

}  // namespace

}  // namespace sector_aim_test
