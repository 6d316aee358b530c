// The player's hit states: the flinch that slides to a stop and the
// knock-down with its landing, its cost and getting up or dying.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_air_states.h"
#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_hit_states_test {

namespace {

using namespace kapu;
using namespace port_test;

constexpr uint32_t kFlinchAt = 0x8003E6B0;
constexpr uint32_t kKnockdownAt = 0x8003E860;
constexpr uint32_t kCamera = 0x800A3958;
constexpr uint32_t kCameraRing = 0x8009869C;
constexpr uint32_t kCameraReqCount = 0x80097D70;
constexpr uint32_t kHudCountdown = 0x800BBD94;
constexpr uint32_t kHudGaugeState = 0x800BBD85;
constexpr uint32_t kHudGaugeTimer = 0x800BBD81;
constexpr uint32_t kHudDownFlag = 0x800BBD87;
constexpr uint32_t kViewEye = 0x1F800028;

class Pl00HitStatesTest : public Pl00StatesTest {
 protected:
  Pl00HitStatesTest() {
    answer_import("SsUtKeyOffV", [](const import_call&) { return 0u; });
  }
  // Both hit states snap the view back to the follow camera: distance 512,
  // pitch 48, no transition, normal style, height 150, follow kind; nothing
  // else of the camera record changes.
  void expect_camera_snapped(const guard_bytes& g) {
    EXPECT_EQ(peek32(kCamera + 20), 48u);
    EXPECT_EQ(peek32(kCamera + 12), 512u);
    EXPECT_EQ(peek8(kCamera + 10), 255u);
    EXPECT_EQ(peek8(kCamera + 8), 0u);
    EXPECT_EQ(peek32(kCamera + 92), 150u);
    EXPECT_EQ(peek8(kCamera + 1), 0u);
    EXPECT_TRUE(g.intact());
  }
  guard_bytes camera_guard() {
    fill(kCamera, 228, 0x77);
    return guard({{kCamera + 1, 1}, {kCamera + 8, 1}, {kCamera + 10, 1}, {kCamera + 12, 4},
                  {kCamera + 20, 4}, {kCamera + 92, 4}},
                 8, 0x77);
  }
};

// ---- the flinch -----------------------------------------------------------------

TEST_F(Pl00HitStatesTest, AFlinchPushesAlongTheHeadingAndSlidesToAStop) {
  struct test_case {
    uint32_t forward;
    uint32_t anim;
    int32_t push, brake;
  };
  const test_case cases[] = {{1, 33, 512, -64}, {0, 32, -512, 64}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.forward);
    fresh_frame();
    state(11, 0);
    pl().set(kPl00Param, c.forward);
    pl().set(kPl00SkateCount, 12);
    pl().set(kPl00VSpeed, 40);
    pl().set(kPl00SideSpeed, 30);
    pl().set(kPl00AimPitch, 100);
    pl().set(kPl00ShotEnable, 7);
    pl().set(kPl00Shot, 0x48);
    auto g = camera_guard();
    call(kFlinchAt, kPl0);
    expect_anim(c.anim, 0, true);
    EXPECT_EQ(peek8(kPl0 + 1098), 0u);
    EXPECT_EQ(peek16(kPl0 + 360), 257u);
    EXPECT_EQ(peek16(kPl0 + 70), 0u);
    EXPECT_EQ(peek16(kPl0 + 72), 0u);
    EXPECT_EQ(peek8(kPl0 + 373), 6u);
    EXPECT_EQ(peek8(kPl0 + 372), 0u);
    EXPECT_EQ(peek16(kPl0 + 264), 0u);
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    ASSERT_EQ(calls_of("SsUtKeyOffV").size(), 1u);
    EXPECT_EQ(calls_of("SsUtKeyOffV")[0].args[0], 22u);
    EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{151}));
    expect_camera_snapped(g);
    // Sliding: the speed falls by 64 a frame and the player moves at it;
    // the frame it reaches 0 goes on to sub-state 2 without a move.
    std::vector<speeds> expected{{c.push, 0, 0}};
    for (int32_t s = c.push + c.brake; s != 0; s += c.brake) expected.push_back({s, 0, 0});
    for (int n = 0; n < 8; ++n) call(kFlinchAt, kPl0);
    EXPECT_EQ(move_speeds(), expected);
    EXPECT_EQ(peek8(kPl0 + 10), 2u);
    EXPECT_EQ(peek16(kPl0 + 68), 0u);
  }
}

// From the animation's event frame the slide runs on in sub-state 2 (in
// the same frame) until the speed is 0; sub-state 3 waits for the end.
TEST_F(Pl00HitStatesTest, TheEventFrameLetsTheSlideRunOnToItsEnd) {
  struct test_case {
    int32_t speed;
    uint32_t sub_after;
    std::vector<speeds> moves;
  };
  const test_case cases[] = {{256, 2, {{192, 0, 0}}}, {64, 3, {}}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.speed);
    fresh_frame();
    state(11, 1);
    pl().set(kPl00Param, 1);
    pl().set(kPl00Speed, uint32_t(c.speed));
    pl().set(kPl00FrameEvent, 1);
    call(kFlinchAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after);
    EXPECT_EQ(move_speeds(), c.moves);
  }
  // QUIRK kept: a push that ran out before the event frame enters
  // sub-state 2 at a standstill, whose slide brakes past 0 the other way.
  fresh_frame();
  state(11, 1);
  pl().set(kPl00Param, 1);
  pl().set(kPl00Speed, 64);
  pl().set(kPl00FrameEvent, 0);
  call(kFlinchAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
  call(kFlinchAt, kPl0);
  call(kFlinchAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
  EXPECT_EQ(move_speeds(), (std::vector<speeds>{{-64, 0, 0}, {-128, 0, 0}}));
  // Sub-state 3: nothing until the animation ends, then the landing.
  state(11, 3);
  pl().set(kPl00FaceCells, 257);
  pl().set(kPl00HitDirU, 3);
  pl().set(kPl00FrameEnd, 0);
  call(kFlinchAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 11u);
  EXPECT_EQ(peek16(kPl0 + 360), 257u);
  pl().set(kPl00FrameEnd, 255);
  call(kFlinchAt, kPl0);
  EXPECT_EQ(peek16(kPl0 + 9), 1544u);
  EXPECT_EQ(peek16(kPl0 + 360), 0u);
  EXPECT_EQ(peek8(kPl0 + 113), 0u);
}

// ---- the knock-down -------------------------------------------------------------

// Entered at sub-state 1 (knocked down by accumulated damage) the throw
// starts at frame 6 of its animation.
TEST_F(Pl00HitStatesTest, TheKnockDownThrowsThePlayerUpAndBack) {
  for (uint32_t sub : {0u, 1u}) {
    SCOPED_TRACE(sub);
    fresh_frame();
    state(12, sub);
    pl().set(kPl00Speed, 100);
    pl().set(kPl00SideSpeed, 30);
    pl().set(kPl00SkateCount, 12);
    pl().set(kPl00Airborne, 0);
    pl().set(kPl00AimPitch, 100);
    pl().set(kPl00ShotEnable, 3);
    auto g = camera_guard();
    call(kKnockdownAt, kPl0);
    expect_anim(34, sub == 1 ? 6 : 0, true);
    EXPECT_EQ(peek_s16(kPl0 + 68), -512);
    EXPECT_EQ(peek_s16(kPl0 + 70), -352);
    EXPECT_EQ(peek_s16(kPl0 + 72), 0);
    EXPECT_EQ(peek8(kPl0 + 373), 2u);
    EXPECT_EQ(peek8(kPl0 + 1098), 0u);
    EXPECT_EQ(peek16(kPl0 + 360), 257u);
    EXPECT_EQ(peek8(kPl0 + 272), 255u);
    EXPECT_EQ(peek8(kPl0 + 116), 1u);
    EXPECT_EQ(peek16(kPl0 + 264), 0u);
    EXPECT_EQ(peek8(kPl0 + 10), sub + 1);
    EXPECT_EQ(move_speeds(), (std::vector<speeds>{{-512, -352, 0}}));
    ASSERT_EQ(calls_of("SsUtKeyOffV").size(), 1u);
    EXPECT_EQ(calls_of("SsUtKeyOffV")[0].args[0], 22u);
    EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{152}));
    expect_camera_snapped(g);
  }
}

TEST_F(Pl00HitStatesTest, TheThrownPlayerFallsThenBouncesOrLandsHard) {
  struct test_case {
    uint32_t sub, airborne, event;
    uint32_t sub_after;
    std::vector<speeds> moves;
    uint32_t anim;  // 0: none
    std::vector<uint32_t> sounds;
  };
  const test_case cases[] = {
      {2, 1, 0, 2, {{-512, -252, 0}}, 0, {}},
      {2, 1, 1, 4, {{-512, -252, 0}}, 0, {}},  // the event frame: the hard landing comes next
      {2, 0, 0, 3, {}, 35, {153}},
      {4, 1, 1, 4, {{-512, -252, 0}}, 0, {}},
      {4, 0, 0, 5, {}, 36, {153}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub " << c.sub << " airborne " << c.airborne);
    fresh_frame();
    state(12, c.sub);
    pl().set(kPl00Airborne, c.airborne);
    pl().set(kPl00FrameEvent, c.event);
    pl().set(kPl00Speed, uint32_t(-512));
    pl().set(kPl00VSpeed, uint32_t(-300));
    pl().set(kPl00SideSpeed, 0);
    pl().set(kPl00Life, 50);
    pl().set(kPl00AnimReq, 0);
    call(kKnockdownAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after);
    EXPECT_EQ(move_speeds(), c.moves);
    EXPECT_EQ(peek8(kPl0 + 172), c.anim);
    if (c.anim) expect_anim(c.anim, 0, true);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(peek_s16(kPl0 + 110), c.anim == 36 ? 42 : 50);
  }
}

// The hard landing costs 8 life, with no lower limit, unless the player
// resists staggering or the HUD's countdown runs.
TEST_F(Pl00HitStatesTest, TheHardLandingCosts8Life) {
  struct test_case {
    int32_t life, stagger, countdown, life_after;
  };
  const test_case cases[] = {
      {8, 0, 0, 0}, {5, 0, 0, -3}, {20, 0, 0, 12}, {8, 1, 0, 8}, {8, 0, 5, 8}, {8, 0, -1, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.life << " " << c.stagger << " " << c.countdown);
    state(12, 4);
    pl().set(kPl00Airborne, 0);
    pl().set(kPl00Life, uint32_t(c.life));
    pl().set(kPl00StaggerU, uint32_t(c.stagger));
    poke16(kHudCountdown, uint32_t(c.countdown));
    call(kKnockdownAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 110), c.life_after);
    EXPECT_EQ(peek8(kPl0 + 10), 5u);
  }
}

// The landing jolts the view by 30 at the player's distance between 1024
// and 10240 from the eye: an eye at the player lifts it by 33.
TEST_F(Pl00HitStatesTest, TheHardLandingJoltsTheView) {
  const int32_t cases[][2] = {{0, 33}, {20000, 0x66}};
  for (const auto& c : cases) {
    state(12, 4);
    pl().set(kPl00Airborne, 0);
    pl().set(kPl00Life, 50);
    put_svector(kPl0 + 20, 300, -40, 900);
    put_svector(kViewEye, 300 + c[0], -40, 900);
    poke8(kCamera + 7, 0x66);
    call(kKnockdownAt, kPl0);
    EXPECT_EQ(peek8(kCamera + 7), uint32_t(c[1])) << c[0];
  }
}

TEST_F(Pl00HitStatesTest, TheKnockDownWaitsForTheEndOfItsLanding) {
  for (uint32_t sub : {3u, 5u}) {
    state(12, sub);
    pl().set(kPl00FrameEnd, 254);
    pl().set(kPl00Life, 10);
    call(kKnockdownAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), 12u);
    EXPECT_EQ(peek8(kPl0 + 10), sub);
    EXPECT_EQ(peek32(kCameraReqCount), 0u);
  }
}

// Getting up: the body's turn folded into the heading, the camera asked
// back, a life gauge that is lit or lighting up set to fade out, the landing
// of state 8 and 48 frames of blinking.
TEST_F(Pl00HitStatesTest, GettingUpAfterAKnockDown) {
  struct test_case {
    uint32_t sub, anim;
    uint32_t down, gauge, gauge_after, timer_after;
  };
  const test_case cases[] = {
      {3, 37, 0, 1, 3, 6}, {5, 41, 0, 2, 3, 6}, {5, 41, 1, 2, 2, 0x44},
      {5, 41, 2, 1, 3, 6}, {3, 37, 0, 0, 0, 0x44}, {5, 41, 0, 3, 3, 0x44},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub " << c.sub << " down " << c.down << " gauge " << c.gauge);
    state(12, c.sub);
    pl().set(kPl00Param, 5);
    pl().set(kPl00FrameEnd, 255);
    pl().set(kPl00Life, 0);
    pl().set(kPl00Quadrant, 3);
    pl().set(kPl00Heading, 100);
    pl().set(kPl00HeadOffset, 1024);
    pl().set(kPl00FaceCells, 257);
    pl().set(kPl00HitDirU, 0x82);
    pl().set(kPl00InvulnBlink, 0xFF);
    poke8(kHudDownFlag, c.down);
    poke8(kHudGaugeState, c.gauge);
    poke8(kHudGaugeTimer, 0x44);
    put_words(kCameraRing, {0, 0});
    poke32(kCameraReqCount, 3);
    call(kKnockdownAt, kPl0);
    expect_anim(c.anim, 0, true);
    EXPECT_EQ(peek8(kPl0 + 274), 0u);
    EXPECT_EQ(peek_s16(kPl0 + 86), 100 - 1024);
    EXPECT_EQ(peek16(kPl0 + 278), 0u);
    EXPECT_EQ(peek32(kCameraReqCount), 1u);
    EXPECT_EQ(peek32(kCameraRing), 0x80097D9Cu);
    EXPECT_EQ(peek8(kHudGaugeState), c.gauge_after);
    EXPECT_EQ(peek8(kHudGaugeTimer), c.timer_after);
    EXPECT_EQ(peek16(kPl0 + 9), 1544u);
    EXPECT_EQ(peek8(kPl0 + 11), 5u);
    EXPECT_EQ(peek16(kPl0 + 360), 0u);
    EXPECT_EQ(peek8(kPl0 + 113), 0u);
    EXPECT_EQ(peek16(kPl0 + 272), 0x3001u);
  }
}

// With negative life the knock-down ends in mode 2 (dying) at state 0, and
// nothing else changes.
TEST_F(Pl00HitStatesTest, NegativeLifeEndsTheKnockDownInDying) {
  for (uint32_t sub : {3u, 5u}) {
    fill(kPl0, 1524, 0x3C);
    state(12, sub);
    pl().set(kPl00Mode, 1);
    pl().set(kPl00FrameEnd, 255);
    pl().set(kPl00Life, uint32_t(-1));
    poke32(kCameraReqCount, 0);
    std::vector<uint8_t> before = bytes(kPl0, 1524);
    call(kKnockdownAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 8), 2u);
    EXPECT_EQ(peek8(kPl0 + 9), 0u);
    std::vector<uint8_t> after = bytes(kPl0, 1524);
    after[8] = before[8];
    after[9] = before[9];
    EXPECT_EQ(after, before);
    EXPECT_EQ(peek32(kCameraReqCount), 0u);
  }
}

TEST_F(Pl00HitStatesTest, SubStatesPastTheLastDoNothing) {
  const uint32_t cases[][2] = {{kFlinchAt, 4}, {kKnockdownAt, 6}, {kKnockdownAt, 255}};
  for (const auto& c : cases) {
    fill(kPl0, 1524, 0x5A);
    state(c[0] == kFlinchAt ? 11 : 12, c[1]);
    pl().set(kPl00FrameEnd, 255);
    pl().set(kPl00FrameEvent, 1);
    std::vector<uint8_t> before = bytes(kPl0, 1524);
    call(c[0], kPl0);
    EXPECT_EQ(bytes(kPl0, 1524), before) << c[1];
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(queued_sound_ids().empty());
  }
}

}  // namespace

}  // namespace pl00_hit_states_test
