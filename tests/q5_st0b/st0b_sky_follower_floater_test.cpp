// Stage 0B's sky actors, cast follower and floater set-up at their console
// addresses: bob phases by state, drift and snap-back, the cues' start and
// stop frames, the follower's track and shake, the floater's two variants.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0b_sky_follower_floater_test {

constexpr uint32_t kWork = 0x8009F108;  // slot 0 of the 960-byte pool
constexpr uint32_t kActor = 0x8009F4C8;  // slot 1 of the 960-byte pool
constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kSlot0 = 0x800C4C6C;
constexpr uint32_t kWaveTable = 0x800BBCF8;
constexpr uint32_t kAltitudes = 0x80800040;
constexpr uint32_t kCueTable = 0x8011B4A8;
constexpr uint32_t kMain = 0x8010E36C;
constexpr uint32_t kCue222 = 0x8010E5F0, kCue100_380 = 0x8010E698, kCue100_280 = 0x8010E72C,
                   kCue30_140 = 0x8010E7C0;

class St0bSkyTest : public port_test::StageLibraryTest {
 protected:
  St0bSkyTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "ScaleMatrix"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    spawned();
    // The event state as earlier events left it; the cases seed the cut and
    // the timer the cues read.
    fill_pattern(kEvent, port_test::kStageEventStateBytes);
    // Wave entry k = 256 k (its high byte: k).
    for (uint32_t k = 0; k < 64; ++k) poke16(kWaveTable + 2 * k, 256 * k);
    const int16_t altitudes[] = {-2197, -3000, -3400, -2800, -3500};
    for (uint32_t s = 0; s < 5; ++s) poke16(kAltitudes + 2 * s, uint16_t(altitudes[s]));
    // Every state's cue: a routine no module holds.
    for (uint32_t s = 0; s < 5; ++s) poke32(kCueTable + 4 * s, 0x801E0100);
  }
  // The actor as the scene's spawning leaves it in a 960-byte slot an
  // earlier work used: the allocator's cleared header (not set up, step,
  // phase, state, moving and speeds 0) over what the slot held, placed off
  // the origin.
  void spawned() {
    fill_pattern(kWork, 960);
    poke8(kWork + 1, 32);
    as_allocated(kWork, true);
    put_svector(kWork + 20, 7, 40, 100);
  }
  int16_t y() { return int16_t(peek16(kWork + 22)); }
  int16_t z() { return int16_t(peek16(kWork + 24)); }
  // A frame of the class routine on a set-up actor: its cue (a routine no
  // module holds), the tick; the place after the bob or drift, the phase,
  // the previous place copied from the new one, the 16.16 place and angles
  // into theirs.
  void frame(int16_t x, int16_t y, int16_t z, uint32_t phase_after, std::vector<field_value> more = {}) {
    std::vector<port_test::expected_call> calls;
    if (peek8(kWork + 9) == 0) {
      calls.push_back({"func_8002F9C4", {kWork, kWork + 3}});
      calls.push_back({"func_800322A8", {kWork, 0, 0}});
    }
    calls.push_back({0x801E0100, {kWork}});
    calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    const std::vector<field_value> fields = {{11, 1, phase_after}, {22, 2, uint16_t(y)},
                                             {24, 2, uint16_t(z)},       {44, 2, uint16_t(x)},
                                             {46, 2, uint16_t(y)},       {48, 2, uint16_t(z)}};
    expect_effect(kWork, merged({start_copies(bytes(kWork, 960)), fields, more}));
    call(kMain, kWork);
  }
  void cue_frame(uint32_t cut, int32_t timer) {
    poke8(kEvent + 8, cut);
    poke32(kEvent + 16, uint32_t(timer));
  }
};

struct bob_case {
  int8_t state;
  uint8_t phase;
  bool moving;
  int16_t y;
  int16_t z;
};

TEST_F(St0bSkyTest, EachStateBobsAtItsAltitudeSevenFramesAheadOfTheLast) {
  const bob_case cases[] = {
      {0, 5, false, -2197 + 5, 100},        {1, 5, false, -3000 + 12, 100},
      {2, 5, false, -3400 + 19, 100},       {3, 5, false, -2800 + 26, 100},
      {4, 60, false, -3500 + (88 & 63), 100},
      // Moving: states 1..4 drift along z and keep bobbing; state 0 drifts
      // along y and z without the bob.
      {2, 0, true, -3400 + 14, 100 - 6},    {0, 9, true, 40 - (-3), 100 - 6},
  };
  for (const bob_case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << " " << int(c.phase));
    spawned();
    poke8(kWork + 9, 1);  // set up already
    poke8(kWork + 10, 1);
    poke8(kWork + 11, c.phase);
    poke8(kWork + 12, uint8_t(c.state));
    poke8(kWork + 13, c.moving);
    poke8(kWork + 14, uint8_t(-3));
    poke8(kWork + 15, 6);
    put_svector(kWork + 20, 7, 40, 100);
    frame(7, c.y, c.z, uint8_t(c.phase + 1));
    EXPECT_EQ(y(), c.y);
    EXPECT_EQ(z(), c.z);
    EXPECT_EQ(peek8(kWork + 11), uint8_t(c.phase + 1));
    expect_svector(kWork + 44, 7, c.y, c.z);
  }
}

// A state-0 actor moves on from its height while moving and snaps back to
// the bob when it stops.
TEST_F(St0bSkyTest, AStateZeroActorSnapsBackToTheBobWhenItStops) {
  poke8(kWork + 9, 1);
  poke8(kWork + 12, 0);
  poke8(kWork + 14, 10);
  poke8(kWork + 15, 4);
  poke8(kWork + 11, 3);
  frame(7, -2197 + 3, 100, 4);
  EXPECT_EQ(y(), -2197 + 3);
  poke8(kWork + 13, 1);
  frame(7, -2197 + 3 - 10, 96, 5);
  frame(7, -2197 + 3 - 20, 92, 6);
  EXPECT_EQ(y(), -2197 + 3 - 20);
  poke8(kWork + 13, 0);
  frame(7, -2197 + 6, 92, 7);
  EXPECT_EQ(y(), -2197 + 6);
  EXPECT_EQ(z(), 92) << "standing, it keeps the place it drifted to";
}

TEST_F(St0bSkyTest, TheFirstFrameSetsUpOnceRunsTheStatesCueAndTicks) {
  poke8(kWork + 12, 3);
  poke8(kWork + 11, 255);
  // The set-up: the look, drawn, step and phase cleared, standing, set up;
  // then state 3's bob 21 frames ahead.
  frame(7, -2800 + 21, 100, 1,
        {{0, 1, peek8(kWork) | 2u}, {9, 1, 1}, {10, 1, 0}, {13, 1, 0}, {344, 4, 0x02000200},
         {348, 4, 0x42100200}});
  frame(7, -2800 + 22, 100, 2);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(calls_of("func_80032488").size(), 2u);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, 0x801E0100u);
  // The set-up cleared the phase; two frames later it is 2.
  EXPECT_EQ(peek8(kWork + 11), 2u);
}

struct cue_case {
  uint32_t cue;
  uint32_t cut;
  int32_t timer;
  uint8_t moving_before;
  uint8_t moving_after;
};

TEST_F(St0bSkyTest, CuesStartAndStopOnTheirFramesOfCutTwoOnly) {
  const cue_case cases[] = {
      {kCue100_380, 2, 100, 0, 1}, {kCue100_380, 2, 380, 1, 0}, {kCue100_380, 3, 100, 0, 0},
      {kCue100_380, 2, 101, 0, 0}, {kCue100_280, 2, 280, 1, 0}, {kCue100_280, 2, 100, 0, 1},
      {kCue30_140, 2, 30, 0, 1},   {kCue30_140, 2, 140, 1, 0},  {kCue222, 2, 222, 1, 0},
      {kCue222, 2, 100, 0, 0},
  };
  for (const cue_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cue << std::dec << " " << c.timer);
    spawned();
    poke8(kWork + 10, 1);  // past the first frame
    poke8(kWork + 13, c.moving_before);
    cue_frame(c.cut, c.timer);
    expect_calls({});
    expect_effect(kWork, {{13, 1, c.moving_after}});
    call(c.cue, kWork);
    EXPECT_EQ(peek8(kWork + 13), c.moving_after);
  }
}

// The 222 cue moves from its first frame only when cut 2 runs then; on
// another cut it never starts later.
TEST_F(St0bSkyTest, TheTwoTwoTwoCueMovesOnlyFromAFirstFrameInCutTwo) {
  cue_frame(2, 0);
  expect_calls({{"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{10, 1, 1}, {13, 1, 1}});
  call(kCue222, kWork);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  spawned();
  import_calls.clear();
  cue_frame(0, 0);
  expect_calls({{"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{10, 1, 1}, {13, 1, 0}});
  call(kCue222, kWork);
  for (const int32_t t : {0, 30, 100, 222, 300}) {
    cue_frame(2, t);
    expect_calls({});
    expect_effect(kWork, {});
    call(kCue222, kWork);
  }
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
}

class St0bFollowerTest : public St0bSkyTest {
 protected:
  St0bFollowerTest() {
    // The first cast actor: a work of its own in the pool, its place read.
    put_svector(kActor + 20, 300, -40, 500);
    poke16(kActor + 26, 0x77);
    put_words(kActor + 28, {1, 2, 3, 4});
    poke32(kSlot0, kActor);
  }
  // The actor's place (x, y, z and the halfword after them) copied into +20
  // and the model's place +172, its 16.16 place into +28..+43.
  static std::vector<field_value> on_actor(int16_t x, int16_t y, int16_t z, int16_t model_x) {
    return {{20, 2, uint16_t(x)},  {22, 2, uint16_t(y)}, {24, 2, uint16_t(z)}, {26, 2, 0x77},
            {28, 4, 1},            {32, 4, 2},           {36, 4, 3},           {40, 4, 4},
            {172, 2, uint16_t(model_x)}, {174, 2, uint16_t(y)}, {176, 2, uint16_t(z)}, {178, 2, 0x77}};
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(St0bFollowerTest, InitPlacesTheModelOnTheActorOnAScaledIdentity) {
  poke32(kWork + 120, 0x5A5A5A5A);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"ScaleMatrix", {kWork + 140, 0x8011B778}}});
  // Drawn and shown, state 1, on the actor, the unit matrix (the recorded
  // scale leaves it), no ground record, grey.
  expect_effect(kWork, with(on_actor(300, -40, 500, 300),
                            {{0, 1, peek8(kWork) | 6u}, {8, 1, 1}, {120, 4, 0}, {140, 4, 0x1000},
                             {144, 4, 0}, {148, 4, 0x1000}, {152, 4, 0}, {156, 4, 0x1000},
                             {160, 4, 0}, {164, 4, 0}, {168, 4, 0}, {180, 4, 0x808080}}));
  call(0x8011171C, kWork);
  EXPECT_EQ(peek32(kWork + 120), 0u) << "no ground record";
  expect_svector(kWork + 20, 300, -40, 500);
  EXPECT_EQ(words(kWork + 28, 4), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(words(kWork + 140, 8), (std::vector<uint32_t>{0x1000, 0, 0x1000, 0, 0x1000, 0, 0, 0}));
  EXPECT_EQ(peek32(kWork + 180), 0x808080u);
  EXPECT_EQ(peek8(kWork) & 6, 6u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  expect_svector(kWork + 172, 300, -40, 500);
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kWork + 140);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[1], 0x8011B778u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
}

TEST_F(St0bFollowerTest, ShakeMovesOnlyTheModelEightRightThenEightLeft) {
  std::vector<int16_t> xs;
  for (int i = 0; i < 4; ++i) {
    expect_calls({});
    expect_effect(kWork, with(on_actor(300, -40, 500, i % 2 ? 292 : 308), {{12, 1, uint32_t(1 - i % 2)}}));
    call(0x80111884, kWork);
    xs.push_back(int16_t(peek16(kWork + 172)));
    expect_svector(kWork + 20, 300, -40, 500);
  }
  EXPECT_EQ(xs, (std::vector<int16_t>{308, 292, 308, 292}));
}

TEST_F(St0bFollowerTest, TrackKeepsTheModelOnTheActorAndLevel) {
  poke16(kWork + 88, 99);
  put_svector(kActor + 20, -5, 6, -7);
  expect_calls({});
  expect_effect(kWork, with(on_actor(-5, 6, -7, -5), {{88, 2, 0}}));
  call(0x8011180C, kWork);
  expect_svector(kWork + 20, -5, 6, -7);
  expect_svector(kWork + 172, -5, 6, -7);
  EXPECT_EQ(peek16(kWork + 88), 0u);
}

struct floater_case {
  uint8_t variant;
  int16_t speed;
  int16_t turn;
  uint8_t speed_byte;
  uint8_t turn_byte;
};

TEST_F(St0bSkyTest, FloatersOfEachVariantCircleAndBobAboutTheirPlacedHeight) {
  const floater_case cases[] = {{0, 320, 16, 32, 16}, {1, 280, -16, 28, 240}, {7, 280, -16, 28, 240}};
  constexpr uint32_t kBlock = kWork + 840;
  for (const floater_case& c : cases) {
    SCOPED_TRACE(int(c.variant));
    spawned();
    poke8(kWork + 3, c.variant);
    put_words(kWork + 12, {0x7F7F7F7F});  // the spawn record's word
    put_svector(kWork + 20, 1, -40, 3);
    poke32(kWork + 120, 0xDEAD);
    expect_calls({{"func_8002F9C4", {kWork, 0}}});
    // Drawn, no ground record, half scale and grey, the variant's bytes;
    // the block: speed, amplitude 50, period 200, turn, phase 0, base -40.
    expect_effect(kWork, {{0, 1, peek8(kWork) | 2u}, {12, 1, c.speed_byte}, {13, 1, 5}, {14, 1, 20},
                          {15, 1, c.turn_byte}, {120, 4, 0}, {344, 4, 0x01000100}, {348, 4, 0x42100100},
                          {840, 2, uint16_t(c.speed)}, {842, 2, 50}, {844, 2, 200},
                          {846, 2, uint16_t(c.turn)}, {848, 2, 0}, {850, 2, uint16_t(-40)}});
    call(0x8010AE94, kWork, kBlock);
    EXPECT_EQ(bytes(kWork + 12, 4), (std::vector<uint8_t>{c.speed_byte, 5, 20, c.turn_byte}));
    EXPECT_EQ(int16_t(peek16(kBlock + 0)), c.speed);
    EXPECT_EQ(int16_t(peek16(kBlock + 2)), 50);
    EXPECT_EQ(int16_t(peek16(kBlock + 4)), 200);
    EXPECT_EQ(int16_t(peek16(kBlock + 6)), c.turn);
    EXPECT_EQ(int16_t(peek16(kBlock + 8)), 0);
    EXPECT_EQ(int16_t(peek16(kBlock + 10)), -40);
    EXPECT_EQ(peek32(kWork + 120), 0u);
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x01000100, 0x42100100}));
    EXPECT_EQ(peek8(kWork) & 2, 2u);
  }
}

}  // namespace st0b_sky_follower_floater_test
