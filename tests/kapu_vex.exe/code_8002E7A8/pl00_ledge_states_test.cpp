// The player at the edge of a floor: pushed off an edge, and hanging from a
// ledge (following it, climbing up, letting go).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_air_states.h"
#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_ledge_states_test {

namespace {

using namespace kapu;
using namespace port_test;

constexpr uint32_t kPushAt = 0x8003E4A8;
constexpr uint32_t kHangAt = 0x8003EB08;
constexpr uint32_t kGroundRec = 0x80160900;

class Pl00LedgeStatesTest : public Pl00StatesTest {
 protected:
  // A fall has started: state 7 at sub-state 4.
  bool fell() { return peek8(kPl0 + 9) == 7 && peek8(kPl0 + 10) == 4; }
  void place(int32_t x, int32_t y, int32_t z) {
    put_svector(kPl0 + 20, x, y, z);
    put_vector(kPl0 + 28, x << 16, y << 16, z << 16);
  }
  // A 3 x 3 room of 512-unit squares from x = z = 0 whose middle square
  // (x and z 512..1023) is a ledge top at y = -257; the floor around it is
  // at -1. The player's body reaches 10 units each way.
  void ledge_room() {
    room(64, 64, 3, 3);
    for (uint32_t sx = 0; sx < 3; ++sx)
      for (uint32_t sz = 0; sz < 3; ++sz) square(sx, sz, 0x8000);
    square(1, 1, 0x8200);
    put_words(kGroundRec, {0x000AFFF6, 0x000AFFF6, 0});
    pl().set(kPl00GroundRec, kGroundRec);
    pl().set(kPl00SlotId, 0);
  }
};

// ---- pushed off an edge ------------------------------------------------------

TEST_F(Pl00LedgeStatesTest, EachPushCodeStepsOutwardAndDown) {
  struct test_case {
    uint32_t code;
    int32_t dx, dy, dz;
  };
  const test_case cases[] = {
      {1, 0, 32, -24}, {2, 0, 32, 24},    {3, 24, 32, 0},    {4, -24, 32, 0}, {5, 12, 32, -12},
      {6, -12, 32, 12}, {7, -12, 32, -12}, {8, 12, 32, 12}, {9, 0, 0, 0},     {0, 0, 0, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.code);
    put_words(kWork72Mask, {0, 0});
    fill(kWork72, 72, 0);
    state(10, 0);
    pl().set(kPl00Param, c.code);
    put_vector(kPl0 + 28, (1000 << 16) + 0x4000, -200 << 16, (500 << 16) + 0xC000);
    put_svector(kPl0 + 20, 7, 7, 7);  // rewritten from the 16.16 position
    pl().set(kPl00SpeedWord, 0x01230456);
    pl().set(kPl00SideSpeed, 77);
    call(kPushAt, kPl0);
    expect_vector(kPl0 + 28, ((1000 + c.dx) << 16) + 0x4000, (-200 + c.dy) << 16,
                  ((500 + c.dz) << 16) + 0xC000);
    expect_svector(kPl0 + 20, 1000 + c.dx, -200 + c.dy, 501 + c.dz);
    // A smoke puff (class 131) 16 below the position the player had before
    // the whole units were taken from the 16.16 words.
    EXPECT_EQ(peek32(kWork72Mask), 0x80000000u);
    EXPECT_EQ(peek16(kWork72 + 2), 131u);
    EXPECT_EQ(peek8(kWork72), 3u);
    expect_svector(kWork72 + 28, 7, 7 + 16, 7);
    expect_anim(18, 0, false);
    EXPECT_EQ(peek32(kPl0 + 68), 0u);
    EXPECT_EQ(peek16(kPl0 + 72), 0u);
    EXPECT_EQ(peek8(kPl0 + 10), 0u);  // repeats while the collision reports it
  }
}

TEST_F(Pl00LedgeStatesTest, AFullEffectPoolPushesWithoutDust) {
  put_words(kWork72Mask, {0xFFFFFFFF, 0xFFFFFFFF});
  state(10, 0);
  pl().set(kPl00Param, 3);
  call(kPushAt, kPl0);
  EXPECT_EQ(peek_s32(kPl0 + 28), 24 << 16);
  EXPECT_EQ(peek16(kWork72 + 2), 0u);
}

TEST_F(Pl00LedgeStatesTest, ThePushEndsInTheLanding) {
  state(10, 1);
  call(kPushAt, kPl0);
  expect_anim(19, 0, true);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
  pl().set(kPl00FrameEnd, 0);
  call(kPushAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 10u);
  pl().set(kPl00FrameEnd, 255);
  call(kPushAt, kPl0);
  EXPECT_EQ(peek16(kPl0 + 9), 1544u);
}

// ---- hanging from a ledge -------------------------------------------------------

TEST_F(Pl00LedgeStatesTest, TheGrabTakesHoldThenHangs) {
  state(13, 0);
  pl().set(kPl00Moving, 1);
  pl().set(kPl00TurnSpeed, 40);
  pl().set(kPl00SkateCount, 9);
  pl().set(kPl00ShotEnable, 3);
  pl().set(kPl00Shot, 0x41);
  call(kHangAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 373), 2u);
  EXPECT_EQ(peek8(kPl0 + 372), 0u);
  expect_anim(29, 0, false);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{159}));
  EXPECT_EQ(peek8(kPl0 + 1101), 0u);
  EXPECT_EQ(peek16(kPl0 + 180), 0u);
  EXPECT_EQ(peek8(kPl0 + 1098), 0u);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  pl().set(kPl00FrameEnd, 0);
  call(kHangAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  pl().set(kPl00AnimRun, 29);
  pl().set(kPl00FrameEnd, 255);
  call(kHangAt, kPl0);
  expect_anim(30, 0, false);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
}

// The probe reaches one unit past the body's edge on the side the body
// faces (heading less the turn offset, rounded to a quarter with the
// boundaries at odd multiples of 512) and 152 above the player; the player
// follows the ledge found there, or falls when it is gone.
TEST_F(Pl00LedgeStatesTest, TheProbeLooksPastTheEdgeTheBodyFaces) {
  struct test_case {
    int32_t heading, offset, x, z;
    bool holds;
  };
  const test_case cases[] = {
      {0, 0, 768, 1030, true},       // facing -z: z - 10 - 1 = 1019
      {1024, 0, 1030, 768, true},    // facing -x
      {2048, 0, 768, 505, true},     // facing +z: z + 10 + 1 = 516
      {3072, 0, 505, 768, true},     // facing +x
      {0, 0, 768, 1034, true},       // 1023: the ledge's last unit
      {1024, 0, 1034, 768, true},
      {1024, 0, 1035, 768, false},   // 1024: past the ledge
      {2048, 0, 768, 501, true},     // 512: the ledge's first unit
      {2048, 0, 768, 500, false},
      {3072, 0, 501, 768, true},
      {3072, 0, 500, 768, false},    // 511: short of the ledge
      {1024, 1024, 768, 1030, true}, // the body turned back to quadrant 0
      {511, 0, 768, 1030, true},
      {512, 0, 768, 1030, false},    // quadrant 1 looks along x, over the floor
      {-512, 0, 768, 1030, true},    // -512 still rounds to quadrant 0
      {-513, 0, 768, 1030, false},   // quadrant 3 looks along +x, over the floor
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " offset " << c.offset << " at "
                                    << c.x << ", " << c.z);
    ledge_room();
    state(13, 2);
    pl().set(kPl00Heading, uint32_t(c.heading));
    pl().set(kPl00HeadOffset, uint32_t(c.offset));
    place(c.x, -100, c.z);
    call(kHangAt, kPl0);
    if (c.holds) {
      EXPECT_EQ(peek_s16(kPl0 + 22), -105);
      EXPECT_EQ(peek_s32(kPl0 + 32), -105 * 65536);
      EXPECT_FALSE(fell());
    } else {
      EXPECT_TRUE(fell());
      EXPECT_EQ(peek_s16(kPl0 + 22), -100);
    }
    expect_svector(kPl0 + 20, c.x, c.holds ? -105 : -100, c.z);
  }
}

// The ledge must stay within 31 units of the hands: 32 away it is lost.
TEST_F(Pl00LedgeStatesTest, TheLedgeIsLost32UnitsAway) {
  struct test_case {
    int32_t y;
    bool holds;
  };
  const test_case cases[] = {{-136, true}, {-137, false}, {-74, true}, {-73, false}, {-105, true}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.y);
    ledge_room();
    state(13, 2);
    pl().set(kPl00Heading, 0);
    place(768, c.y, 1030);
    call(kHangAt, kPl0);
    EXPECT_EQ(fell(), !c.holds);
    EXPECT_EQ(peek_s16(kPl0 + 22), c.holds ? -105 : c.y);
  }
}

TEST_F(Pl00LedgeStatesTest, BackLetsGoEvenWithForwardHeld) {
  for (uint32_t held : {kBtnBack, kBtnBack | kBtnFwd}) {
    ledge_room();
    state(13, 2);
    place(768, -100, 1030);
    pl().set(kPl00Held, held);
    call(kHangAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), 6u);
    EXPECT_EQ(peek_s16(kPl0 + 22), -100);  // no probe this frame
    EXPECT_FALSE(fell());
  }
}

// Forward starts the climb with the vertical speed 4720 + 32 x (ledge top
// - previous y): hanging 152 below the top that is -144.
TEST_F(Pl00LedgeStatesTest, ForwardClimbsWithASpeedFromTheLedgeHeight) {
  const int32_t cases[][2] = {{-105, -144}, {-100, -304}, {-110, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    ledge_room();
    state(13, 2);
    place(768, -100, 1030);
    poke16(kPl0 + 46, uint32_t(c[0]));
    pl().set(kPl00Held, kBtnFwd);
    pl().set(kPl00Riding, 1);
    pl().set(kPl00Speed, 30);
    pl().set(kPl00SideSpeed, 40);
    call(kHangAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 70), c[1]);
    EXPECT_EQ(peek8(kPl0 + 118), 0u);
    EXPECT_EQ(peek16(kPl0 + 116), 0x0202u);
    EXPECT_EQ(peek16(kPl0 + 68), 0u);
    EXPECT_EQ(peek16(kPl0 + 72), 0u);
    EXPECT_EQ(peek8(kPl0 + 10), 3u);
    expect_anim(31, 0, false);
  }
}

TEST_F(Pl00LedgeStatesTest, TheClimbRisesThenStepsOverTheTop) {
  state(13, 3);
  pl().set(kPl00Speed, 30);
  pl().set(kPl00VSpeed, uint32_t(-144));
  pl().set(kPl00FrameEvent, 0);
  call(kHangAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 3u);
  pl().set(kPl00FrameEvent, 1);
  call(kHangAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 4u);
  pl().set(kPl00SideSpeed, 50);
  call(kHangAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 5u);
  EXPECT_EQ(peek_s16(kPl0 + 68), 80);
  EXPECT_EQ(peek_s16(kPl0 + 70), -432);
  EXPECT_EQ(peek_s16(kPl0 + 72), 0);
  EXPECT_EQ(move_speeds(), (std::vector<speeds>{{0, -144, 0}, {0, -144, 0}, {80, -432, 0}}));
}

// Over the top: gravity until the ground is reached, then the landing; the
// end of the climb animation starts a fall in any case.
TEST_F(Pl00LedgeStatesTest, OverTheTopLandsOrFalls) {
  struct test_case {
    uint32_t airborne, anim_end;
    bool lands, falls;
  };
  const test_case cases[] = {{1, 0, false, false}, {0, 0, true, false}, {1, 255, false, true},
                             {0, 255, true, true}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "airborne " << c.airborne << " end " << c.anim_end);
    fresh_frame();
    state(13, 5);
    pl().set(kPl00Airborne, c.airborne);
    pl().set(kPl00FrameEnd, c.anim_end);
    pl().set(kPl00AnimReq, 0);
    pl().set(kPl00Speed, 80);
    pl().set(kPl00VSpeed, uint32_t(-432));
    pl().set(kPl00SideSpeed, 9);
    call(kHangAt, kPl0);
    EXPECT_EQ(move_speeds(), (std::vector<speeds>{{80, -384, 0}}));
    // The fall asks for its own animation.
    const uint32_t anim = c.falls ? 18 : c.lands ? 19 : 0;
    EXPECT_EQ(peek8(kPl0 + 172), anim);
    if (anim) expect_anim(anim, 0, true);
    EXPECT_EQ(queued_sound_ids(), c.lands ? std::vector<uint32_t>{147} : std::vector<uint32_t>{});
    EXPECT_EQ(fell(), c.falls);
    if (c.lands && !c.falls) {
      EXPECT_EQ(peek16(kPl0 + 9), 1544u);
    }
    if (!c.lands && !c.falls) {
      EXPECT_EQ(peek16(kPl0 + 9), 13u | 5u << 8);
    }
  }
}

TEST_F(Pl00LedgeStatesTest, LettingGoPushesBackAndFalls) {
  state(13, 6);
  pl().set(kPl00SpeedWord, 0x01000100);
  pl().set(kPl00SideSpeed, 20);
  call(kHangAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 68), -42);
  EXPECT_EQ(peek_s16(kPl0 + 70), 0);
  EXPECT_EQ(peek_s16(kPl0 + 72), 0);
  EXPECT_EQ(move_speeds(), (std::vector<speeds>{{-42, 0, 0}}));
  EXPECT_TRUE(fell());
}

TEST_F(Pl00LedgeStatesTest, SubStatesPastTheLastDoNothing) {
  const uint32_t cases[][2] = {{kPushAt, 3}, {kHangAt, 7}, {kHangAt, 255}};
  for (const auto& c : cases) {
    fill(kPl0, 1524, 0x5A);
    state(c[0] == kPushAt ? 10 : 13, c[1]);
    std::vector<uint8_t> before = bytes(kPl0, 1524);
    call(c[0], kPl0);
    EXPECT_EQ(bytes(kPl0, 1524), before) << c[1];
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace

}  // namespace pl00_ledge_states_test
