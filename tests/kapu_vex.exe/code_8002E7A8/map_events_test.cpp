// The map event probe over a small room and the map event step: exits and
// doors with their facing, side, locks and first-visit events, the passage
// inside a stage, pushes, messages and flag spots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace map_events_test {

namespace {

using namespace kapu;
using port_test::kPl0;
using port_test::group_spec;
using port_test::poly_spec;

constexpr uint32_t kStepAt = 0x80050C2C;
constexpr uint32_t kProbeAt = 0x800514FC;
constexpr uint32_t kExamineTestAt = 0x80051970;
constexpr uint32_t kLockTestAt = 0x800519E4;
constexpr uint32_t kFirstEventAt = 0x80051A78;

constexpr uint32_t kOut = 0x80150000;
constexpr uint32_t kExits = 0x80152000;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kTalk = 0x800987B0;
constexpr uint32_t kFlags = 0x800BE378;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kExamineBit = 0x0200;
constexpr uint32_t kNonPlayer = 0x8009F108;  // a 960-byte work, slot id 32

// An entry of an event region: heights, type byte, event code, parameter.
poly_spec entry(int16_t y0, int16_t y1, uint32_t code, int16_t param, uint32_t type = 0) {
  return poly_spec{y0, y1, uint16_t(type | code << 8), uint16_t(param)};
}

class MapEventsTest : public port_test::Pl00Test {
 protected:
  MapEventsTest() {
    room(64, 64, 3, 3);
    poke32(0x1F800050, kExits);
    poke32(0x800989A4, 0x800A3A40);  // the CD queue, empty
    poke8(0x800C1B10, 3);            // field play: talk requests are queued
    // Stages 4 and 5 start with overlay file 9, not the one loaded.
    put_words(0x800893BC + 16, {0x80154000, 0x80154000});
    put_words(0x80154000, {0x000A0009});
    player(768, 0, 768, 0);
    pl().set(kPl00BtnExamine, kExamineBit);
    pl().set(kPl00Pressed, kExamineBit);
  }
  // The one event region: cell 1 at (512, 0, 512), group bounds relative to it.
  void region(std::vector<poly_spec> entries, int16_t x0 = 0, int16_t x1 = 512, int16_t z0 = 0,
              int16_t z1 = 512) {
    cell(1, 512, 0, 512, 1, groups({group_spec{x0, x1, z0, z1, entries}}));
    square(1, 1, 1);
  }
  void player(int32_t x, int32_t y, int32_t z, int32_t heading) {
    put_pos(kPl0 + 20, x, y, z);
    put_vector(kPl0 + 28, x << 16, y << 16, z << 16);
    pl().set(kPl00Heading, uint32_t(heading));
  }
  // Exit record n: lock, first visit, message, stage, room, key, facing,
  // target and the facing after; the list ends after the last.
  void exit_rec(uint32_t n, int16_t lock, int16_t first, uint32_t message, uint32_t stage,
                uint32_t room_no, int16_t kx, int16_t ky, int16_t kz, int16_t facing) {
    const uint32_t a = kExits + 24 * n;
    poke16(a, uint16_t(lock));
    poke16(a + 2, uint16_t(first));
    poke16(a + 4, message);
    poke8(a + 6, stage);
    poke8(a + 7, room_no);
    poke16(a + 8, uint16_t(kx));
    poke16(a + 10, uint16_t(ky));
    poke16(a + 12, uint16_t(kz));
    poke16(a + 14, uint16_t(facing));
    const uint16_t target[4] = {1000, 20, 3000, 0x0444};
    for (uint32_t i = 0; i < 4; ++i) poke16(a + 16 + 2 * i, target[i]);
    poke16(a + 24, 0xFFFF);
  }
  bool flag(int n) { return (peek8(kFlags + n / 8) & (0x80 >> (n % 8))) != 0; }
  void set_flag(int n) { poke8(kFlags + n / 8, peek8(kFlags + n / 8) | (0x80 >> (n % 8))); }
  // The CD requests queued so far, as command words.
  std::vector<uint32_t> cd_commands() {
    std::vector<uint32_t> out;
    for (uint32_t a = 0x800A3A40; a < peek32(0x800989A4); a += 16) out.push_back(peek32(a));
    return out;
  }
};

// ---- probe --------------------------------------------------------------------------

TEST_F(MapEventsTest, TheProbeFindsTheRegionUnderTheWork) {
  region({entry(-100, 100, 5, 7)});
  pl().set(kPl00Heading, 300);
  EXPECT_EQ(call(kProbeAt, kPl0, 0, kOut), 1u);
  EXPECT_EQ(words(kOut, 3), (std::vector<uint32_t>{0x00000300, 0x012C0300, 0x00070005}));
}

TEST_F(MapEventsTest, AFirstEntryWithoutACodeHidesTheGroup) {
  region({entry(-100, 100, 0, 7), entry(-100, 100, 5, 7)});
  put_words(kOut, {0x11111111, 0x22222222, 0x33333333});
  EXPECT_EQ(call(kProbeAt, kPl0, 0, kOut), 0u);
  EXPECT_EQ(words(kOut, 3), (std::vector<uint32_t>{0x11111111, 0x22222222, 0}));
}

TEST_F(MapEventsTest, ANegativeParameterProbes64UnitsAhead) {
  region({entry(-100, 100, 5, -1)}, 0, 512, 0, 200);  // z 512..712
  player(768, 0, 750, 0);                              // heading 0: ahead is -z
  EXPECT_EQ(call(kProbeAt, kPl0, 0, kOut), 1u);
  EXPECT_EQ(peek_s16(0x1F8000C4), 686);
  region({entry(-100, 100, 5, 1)}, 0, 512, 0, 200);
  EXPECT_EQ(call(kProbeAt, kPl0, 0, kOut), 0u);
}

TEST_F(MapEventsTest, TheHeightTestIsStrictAndCentresTruncate) {
  region({entry(-100, 100, 5, 0)});
  const int32_t cases[][2] = {{-100, 0}, {100, 0}, {99, 1}, {-99, 1}};
  for (const auto& c : cases) {
    player(768, c[0], 768, 0);
    EXPECT_EQ(call(kProbeAt, kPl0, 0, kOut), uint32_t(c[1])) << "y " << c[0];
  }
  // The ground record's offsets move the height range.
  put_words(0x80153000, {0, 0, uint16_t(-10)});  // +8 = -10: the top 10 higher
  player(768, 105, 768, 0);
  EXPECT_EQ(call(kProbeAt, kPl0, 0x80153000, kOut), 1u);
  EXPECT_EQ(peek_s16(0x1F80012C), -10);
  // Bounds -3 and 0: the centre is the cell x minus 1.
  region({entry(-100, 100, 5, 0)}, -3, 0, 0, 512);
  player(510, 0, 768, 0);
  EXPECT_EQ(call(kProbeAt, kPl0, 0, kOut), 1u);
  EXPECT_EQ(peek_s16(kOut), 511);
}

// ---- map event step ---------------------------------------------------------

TEST_F(MapEventsTest, APlayerHeldByAScriptIsIgnoredAndCode1NeedsAPlayer) {
  region({entry(-100, 100, 2, 0)});
  exit_rec(0, 0, 0, 0, 4, 2, 768, 0, 768, 0);
  pl().set(kPl00ActionFlags, 0x40);
  EXPECT_EQ(call(kStepAt, kPl0), 0u);
  EXPECT_EQ(peek8(kReq + 20), 0u);

  region({entry(-100, 100, 1, 0)});
  poke8(kNonPlayer + 1, 32);
  put_pos(kNonPlayer + 20, 768, 0, 768);
  EXPECT_EQ(call(kStepAt, kNonPlayer), 1u);
  EXPECT_EQ(peek8(kReq + 20), 0u);

  pl().set(kPl00ActionFlags, 0);
  player(770, 0, 760, 99);
  EXPECT_EQ(call(kStepAt, kPl0), 1u);
  EXPECT_EQ(peek8(kReq + 20), 255u);
  EXPECT_EQ(peek_s16(kReq + 8), 770 + 1000 - 768);
  EXPECT_EQ(peek_s16(kReq + 10), 0);
  EXPECT_EQ(peek_s16(kReq + 12), 760 + 3000 - 768);
  EXPECT_EQ(peek_s16(kReq + 18), 99);
  EXPECT_EQ(peek8(kReq + 22), 4u);
  EXPECT_EQ(peek8(kReq + 23), 2u);
  EXPECT_EQ(peek16(kReq + 24), 0u);
}

TEST_F(MapEventsTest, AnExaminedExitAcceptsHeadingsWithinAQuarterTurn) {
  region({entry(-100, 100, 2, 0)});
  exit_rec(0, 0, 0, 0, 4, 2, 768, 0, 768, 1024);
  const int32_t cases[][2] = {{511, 0}, {512, 1}, {1536, 1}, {1537, 0}};
  for (const auto& c : cases) {
    poke8(kReq + 20, 0);
    poke32(0x800989A4, 0x800A3A40);
    pl().set(kPl00Heading, uint32_t(c[0]));
    EXPECT_EQ(call(kStepAt, kPl0), 2u);
    EXPECT_EQ(peek8(kReq + 20), c[1] ? 2u : 0u) << "heading " << c[0];
  }
  // The exit request: target, facing after, stage, room, fades and prefetch.
  EXPECT_EQ(words(kReq + 8, 2), (std::vector<uint32_t>{0x001403E8, 0x04440BB8}));
  EXPECT_EQ(peek_s16(kReq + 18), 0x0444);
  EXPECT_EQ(peek16(kReq + 24), 0x1502u);
  EXPECT_EQ(peek8(kReq + 21), 0u);
  EXPECT_EQ(cd_commands(), (std::vector<uint32_t>{}));  // the last heading was refused
  pl().set(kPl00Heading, 1024);
  call(kStepAt, kPl0);
  EXPECT_EQ(cd_commands(), (std::vector<uint32_t>{7}));
}

TEST_F(MapEventsTest, TheExamineTest) {
  struct test_case {
    const char* what;
    uint32_t work, target, state, pressed, shot, follow, result;
  };
  const test_case cases[] = {
      {"all hold", kPl0, 0, 4, kExamineBit, 63, 0, 1},  {"no work", 0, 0, 0, kExamineBit, 0, 0, 0},
      {"a target", kPl0, 1, 0, kExamineBit, 0, 0, 0},   {"state 2", kPl0, 0, 2, kExamineBit, 0, 0, 0},
      {"held only", kPl0, 0, 1, 0, 0, 0, 0},            {"a shot", kPl0, 0, 0, kExamineBit, 64, 0, 0},
      {"a follow-up", kPl0, 0, 0, kExamineBit, 0, 1, 0},
  };
  for (const test_case& c : cases) {
    pl().set(kPl00ExamineTarget, c.target);
    pl().set(kPl00State, c.state);
    pl().set(kPl00Pressed, c.pressed);
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00FollowUp, c.follow);
    EXPECT_EQ(call(kExamineTestAt, c.work), c.result) << c.what;
  }
}

TEST_F(MapEventsTest, ADoorOpensOnlyFromItsSide) {
  region({entry(-100, 100, 3, 0)});
  exit_rec(0, int16_t(0x8000), 0, 0, 5, 1, 768, 0, 768, 0);
  const int32_t cases[][3] = {{2048, 768, 1}, {2048, 769, 0}, {0, 768, 1}, {0, 767, 0}, {1024, 768, 0}};
  for (const auto& c : cases) {
    fill(kFlags, 256, 0);
    player(768, 0, c[1], c[0]);
    EXPECT_EQ(call(kStepAt, kPl0), 3u);
    EXPECT_EQ(flag(1968), c[2] == 1) << "heading " << c[0] << " z " << c[1];
  }
  // The door passage: start, target, facings, fades, pool flags, prefetch;
  // the request byte is left to the door event.
  fill(kReq, 26, 0);
  poke32(0x800989A4, 0x800A3A40);
  poke32(0x800987E8, 0x80000000);  // a 960-byte work, running and drawn
  poke8(kNonPlayer + 6, 3);
  player(768, 0, 768, 2048);
  call(kStepAt, kPl0);
  EXPECT_EQ(words(kReq, 4), (std::vector<uint32_t>{0x00000300, 0x08000300, 0x001403E8, 0x04440BB8}));
  EXPECT_EQ(peek16(kReq + 16), 0u);
  EXPECT_EQ(peek16(kReq + 18), 0x0444u);
  EXPECT_EQ(peek8(kReq + 20), 0u);
  EXPECT_EQ(peek8(kReq + 22), 5u);
  EXPECT_EQ(peek8(kReq + 23), 1u);
  EXPECT_EQ(peek16(kReq + 24), 0x0A02u);
  EXPECT_EQ(peek8(kNonPlayer + 6), 0u) << "pools 86, operation 5: run and draw toggled";
  EXPECT_EQ(cd_commands(), (std::vector<uint32_t>{7}));
  // A door without a passage only marks flag 1969.
  exit_rec(0, 0, 0, 0, 5, 1, 768, 0, 768, 0);
  fill(kFlags, 256, 0);
  call(kStepAt, kPl0);
  EXPECT_TRUE(flag(1969));
  EXPECT_FALSE(flag(1968));
}

TEST_F(MapEventsTest, LockedDoorsAndTheirMessages) {
  region({entry(-100, 100, 2, 0)});
  exit_rec(0, 5, 0, 0x1234, 4, 2, 768, 0, 768, 0);
  set_flag(2021);
  EXPECT_EQ(call(kStepAt, kPl0), 2u);
  EXPECT_EQ(peek8(kReq + 20), 0u);
  EXPECT_EQ(peek8(kTalk), 1u);
  EXPECT_EQ(peek8(kTalk + 5), 0x34u);
  poke8(kTalk, 0);
  set_flag(1989);
  EXPECT_EQ(call(kLockTestAt, kExits), 1u);
  EXPECT_EQ(peek8(kTalk), 0u);
  EXPECT_EQ(peek8(kReq + 20), 0u);
  // Pair 0 locks every door and silences every message.
  fill(kFlags, 256, 0);
  EXPECT_EQ(call(kLockTestAt, kExits), 0u);
  set_flag(2016);
  set_flag(1984);
  EXPECT_EQ(call(kLockTestAt, kExits), 1u);
  EXPECT_EQ(peek8(kTalk), 0u);
  // Outside field play the message is not queued.
  fill(kFlags, 256, 0);
  set_flag(2021);
  poke8(0x800C1B10, 9);
  EXPECT_EQ(call(kLockTestAt, kExits), 1u);
  EXPECT_EQ(peek8(kTalk), 0u);
}

TEST_F(MapEventsTest, FirstVisitEvents) {
  struct test_case {
    int16_t kind;
    int preset_flag;
    uint32_t sub_index;
    uint32_t result, event;
    int flag_after;
  };
  const test_case cases[] = {
      {3, -1, 0, 1, 39, 41}, {3, 41, 0, 0, 0, 41}, {2, -1, 0, 1, 24, 40},
      {1, 44, 0, 1, 27, 44}, {1, -1, 0, 0, 0, -1}, {1, 44, 1, 0, 0, 44}, {0, -1, 0, 0, 0, -1},
  };
  for (const test_case& c : cases) {
    fill(kFlags, 256, 0);
    fill(kEv, 8, 0);
    if (c.preset_flag >= 0) set_flag(c.preset_flag);
    poke8(0x800C1B62, c.sub_index);
    exit_rec(0, 0, c.kind, 0, 4, 2, 768, 0, 768, 0);
    EXPECT_EQ(call(kFirstEventAt, kExits), c.result) << c.kind;
    EXPECT_EQ(peek8(kEv), c.event ? 1u : 0u);
    EXPECT_EQ(peek8(kEv + 1), c.event);
    if (c.flag_after >= 0) {
      EXPECT_TRUE(flag(c.flag_after)) << c.kind;
    }
  }
  // Through the step: the event instead of the exit.
  fill(kFlags, 256, 0);
  region({entry(-100, 100, 4, 0)});
  exit_rec(0, 0, 3, 0, 4, 2, 768, 0, 768, 0);
  EXPECT_EQ(call(kStepAt, kPl0), 4u);
  EXPECT_EQ(peek8(kReq + 20), 0u);
  EXPECT_EQ(peek8(kEv + 1), 39u);
}

// The examined exit without a facing (code 8): any heading; its request is
// the examined exit's (request 2, fades 0x1502); not examined, nothing.
TEST_F(MapEventsTest, AnExaminedExitWithoutFacingTakesAnyHeading) {
  region({entry(-100, 100, 8, 0)});
  exit_rec(0, 0, 0, 0, 4, 2, 768, 0, 768, 1024);
  const struct {
    int32_t heading;
    uint32_t pressed, request;
  } cases[] = {{0, kExamineBit, 2}, {2048, kExamineBit, 2}, {3000, kExamineBit, 2}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    fill(kReq, 26, 0);
    poke32(0x800989A4, 0x800A3A40);
    pl().set(kPl00Heading, uint32_t(c.heading));
    pl().set(kPl00Pressed, c.pressed);
    EXPECT_EQ(call(kStepAt, kPl0), 8u);
    EXPECT_EQ(peek8(kReq + 20), c.request);
    if (!c.request) continue;
    EXPECT_EQ(words(kReq + 8, 2), (std::vector<uint32_t>{0x001403E8, 0x04440BB8}));
    EXPECT_EQ(peek16(kReq + 24), 0x1502u);
    EXPECT_EQ(peek8(kReq + 22), 4u);
    EXPECT_EQ(peek8(kReq + 23), 2u);
  }
}

// The spots whose message comes from a table of their own (44 and 45, 47,
// 56, 59, 68: byte table + t & 15; 96 the wide request), and the spots of
// codes 80, 82, 83 and 86 whose message or flag depends on the parameter,
// the stage and scenario flags; each only when examined.
TEST_F(MapEventsTest, SpotsOfTheirOwnMessagesAndFlags) {
  struct spot {
    const char* what;
    uint32_t code, param, table, stage, flag_set;
    uint32_t words0, message, flag_on;  // the talk request (0: none), the flag raised (0: none)
  };
  const spot spots[] = {
      {"44", 44, 0x23, 0x8008AA6C, 5, 0, 0x00000001, 50, 0},
      {"45", 45, 0x01, 0x8008AA6C, 5, 0, 0x00000001, 50, 0},
      {"47", 47, 0x12, 0x8008AA44, 5, 0, 0x00000001, 50, 0},
      {"56", 56, 0x01, 0x8008AA60, 5, 0, 0x00000001, 50, 0},
      {"59", 59, 0x02, 0x8008AA68, 5, 0, 0x00000001, 50, 0},
      {"68", 68, 0x05, 0x8008AA50, 5, 0, 0x00000001, 50, 0},
      {"96 wide", 96, 0x03, 0x8008AA70, 5, 0, 0x00001001, 50, 0},
      {"80 in stage 14", 80, 1, 0, 14, 0, 0, 0, 1544},
      {"80 in stage 14, flag 30", 80, 1, 0, 14, 30, 0, 0, 0},
      {"80 in stage 5", 80, 1, 0, 5, 0, 0, 0, 1541},
      {"80 in stage 5, flag 39", 80, 1, 0, 5, 39, 0, 0, 0},
      {"80 with parameter 0", 80, 0, 0, 5, 0, 0x00000001, 6, 0},
      {"82", 82, 1, 0, 5, 0, 0x00000001, 17, 0},
      {"82, flag 73", 82, 1, 0, 5, 73, 0, 0, 0},
      {"82 with parameter 0", 82, 0, 0, 5, 0, 0x00000001, 12, 0},
      {"82 with parameter 0, flag 68", 82, 0, 0, 5, 68, 0, 0, 0},
      {"83, flag 86", 83, 0, 0, 5, 86, 0x00000001, 1, 0},
      {"83 with parameter 1", 83, 1, 0, 5, 0, 0, 0, 0},
      {"86", 86, 0, 0, 5, 0, 0x00000001, 28, 0},
      {"86 with parameter 1", 86, 1, 0, 5, 0, 0, 0, 0},
  };
  for (bool examined : {true, false}) {
    for (const spot& c : spots) {
      SCOPED_TRACE(std::string(c.what) + (examined ? "" : ", not examined"));
      fill(kFlags, 256, 0);
      fill(kTalk, 12, 0);
      poke8(0x800C1C8A, 0);
      if (c.flag_set) set_flag(int(c.flag_set));
      poke8(0x800C1B60, c.stage);
      if (c.table) poke8(c.table + (c.param & 15), 50);
      pl().set(kPl00Pressed, examined ? kExamineBit : 0);
      region({entry(-100, 100, c.code, int16_t(c.param))});
      EXPECT_EQ(call(kStepAt, kPl0), c.code);
      const bool talks = examined && c.words0 != 0;
      EXPECT_EQ(words(kTalk, 3), talks ? (std::vector<uint32_t>{c.words0, c.message << 8, 0})
                                       : (std::vector<uint32_t>{0, 0, 0}));
      for (int n : {1541, 1544})
        EXPECT_EQ(flag(n), examined && c.flag_on == uint32_t(n)) << "flag " << n;
      EXPECT_EQ(peek8(0x800C1C8A), 0u) << "no switch bit";
    }
  }
}

TEST_F(MapEventsTest, PushesMessagesAndFlagSpots) {
  // Code 16 pushes a player on the ground while flag 1551 is set.
  region({entry(-100, 100, 16, 0)});
  set_flag(1551);
  EXPECT_EQ(call(kStepAt, kPl0), 16u);
  EXPECT_EQ(peek_s16(kPl0 + 20), 776);
  EXPECT_EQ(peek_s32(kPl0 + 28), 776 << 16);
  pl().set(kPl00Airborne, 1);
  call(kStepAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 20), 776);
  pl().set(kPl00Airborne, 0);
  player(768, 0, 768, 0);

  // Code 84 with parameter 37 sets bit 5.
  region({entry(-100, 100, 84, 37)});
  EXPECT_EQ(call(kStepAt, kPl0), 84u);
  EXPECT_EQ(peek32(0x800C1C84), 0x20u);

  // A sign: message byte at 0x8008AA58 + code, plus the parameter's low bits.
  poke8(0x8008AA58 + 33, 40);
  region({entry(-100, 100, 33, 0x0102)});
  EXPECT_EQ(call(kStepAt, kPl0), 33u);
  EXPECT_EQ(words(kTalk, 3), (std::vector<uint32_t>{0x00000001, 0x00002A00, 0}));
  // Code 97: the wide request (second argument 16).
  poke8(0x8008AA58 + 97, 3);
  region({entry(-100, 100, 97, 1)});
  call(kStepAt, kPl0);
  EXPECT_EQ(words(kTalk, 2), (std::vector<uint32_t>{0x00001001, 0x00000400}));
  // Code 83: bit 6 of 0x800C1C8A unless flag 86, then message 1.
  region({entry(-100, 100, 83, 0)});
  call(kStepAt, kPl0);
  EXPECT_EQ(peek8(0x800C1C8A), 0x40u);
  // A code above 100 is returned without any action.
  fill(kTalk, 12, 0);
  region({entry(-100, 100, 150, 0)});
  EXPECT_EQ(call(kStepAt, kPl0), 150u);
  EXPECT_EQ(peek8(kTalk), 0u);
  // Not examined: no message.
  pl().set(kPl00Pressed, 0);
  region({entry(-100, 100, 33, 0)});
  call(kStepAt, kPl0);
  EXPECT_EQ(peek8(kTalk), 0u);
}

}  // namespace

}  // namespace map_events_test
