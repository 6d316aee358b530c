// Stage 00's own leaper behaviours: the wander's speed pulse and length,
// drops and rises at ledges for the wander and the chase, the chase's end
// and its leap gate, the wary leaper's glances, and the leap attack's
// flight, landing and bounce.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_leaper_test {

using port_test::any_word;
using port_test::expected_call;
using calls = std::vector<expected_call>;

calls plus(calls a, const calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr uint32_t kWander = 0x80104E64, kChase = 0x801050E8, kWary = 0x801053B8,
                   kLeap = 0x80105974;
constexpr uint32_t kWork = 0x8009F108 + 960 * 2;
constexpr uint32_t kClassParams = 0x80098844;
constexpr uint32_t kClassTable = 0x80170000, kClassRecord = 0x80170100;

class St00LeaperTest : public st00_stage::St00Test {
 protected:
  St00LeaperTest() : St00Test() {
    load(&q5_st00::kModule);
    // The leaper in its slot over what the slot held (the pool's pattern),
    // as the allocator hands it out: shown, class 5.
    as_allocated(kWork, true);
    poke8(kWork, 3);
    poke8(kWork + 2, 5);
    poke16(kWork + 86, kHeading);  // as its placement faces it
    poke16(kWork + 840, 14);       // the flags its set-up gives it
    poke32(kWork + 860, 0);        // no hit: each frame clears the hit word
    poke32(kClassParams, kClassTable);
    poke32(kClassTable + 4 * 5, kClassRecord);
    poke8(kClassRecord + 10, 12);
    answer_import("Sound_call2", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return ahead; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contacts; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    // Forward moves go along +z, vertical ones along y; 16 units a world unit.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      forwards.push_back(int32_t(c.args[1]));
      const int32_t z16 = peek_s32(c.args[0] + 36) + int32_t(c.args[1]) * 4096;
      const int32_t y16 = peek_s32(c.args[0] + 32) + int32_t(c.args[2]) * 4096;
      poke32(c.args[0] + 36, uint32_t(z16));
      poke16(c.args[0] + 24, uint32_t(z16 >> 16));
      poke32(c.args[0] + 32, uint32_t(y16));
      poke16(c.args[0] + 22, uint32_t(y16 >> 16));
      return 0u;
    });
  }
  // The work at (kX, y, z), its frame start taken there.
  void place(int32_t y, int32_t z) {
    put_svector(kWork + 20, kX, y, z);
    put_vector(kWork + 28, kX * 65536, y * 65536, z * 65536);
    frame_start();
  }
  void frame_start() {
    for (uint32_t k = 0; k < 24; k += 4) poke32(kWork + 44 + k, peek32(kWork + 20 + k));
    poke8(kWork + 173, peek8(kWork + 172));
  }
  void sub_state(uint32_t s, uint32_t step) {
    poke8(kWork + 9, s);
    poke8(kWork + 10, step);
  }
  uint32_t flags() { return peek16(kWork + 840); }
  // A move of the work by forward and vertical speeds.
  static expected_call move(int32_t forward, int32_t vertical = 0) {
    return {"func_8002FEA4", {kWork, uint32_t(forward), uint32_t(vertical)}};
  }
  static expected_call collide() { return {"func_8004B414", {kWork}}; }
  // A move that follows the ground: the move, the collision step, the
  // ground's height under the work.
  static calls walk(int32_t forward) {
    return {move(forward), collide(), {"func_80048E6C", {kWork}}};
  }

  // The x the fixture places the leaper at, the heading it gives it.
  static constexpr int32_t kX = -230;
  static constexpr uint32_t kHeading = 0x140;

  uint32_t ahead = 0, contacts = 0, ground = 0;
  std::vector<int32_t> forwards;
};

TEST_F(St00LeaperTest, TheWanderPulsesItsSpeedAndLasts51Frames) {
  place(0, 0);
  sub_state(1, 0);
  poke16(kWork + 102, 16);
  poke16(kWork + 840, 0x0022);
  int frames = 0;
  int32_t z16 = 0;
  while (!(flags() & 1) && frames < 100) {
    frame_start();
    // The speed pulse: 48 up by 4 a frame, back to 48 on the 26th.
    const int32_t k = frames, speed = 48 + 4 * (k < 25 ? k : k - 25);
    expect_calls(walk(speed));
    // The turn by 16, the move (the stand-in's, along z) onto the ground at
    // 0, the speed on by 4, the pulse's and the wander's counters; the
    // first frame's set-up; the last one finished.
    z16 += speed * 4096;
    const int32_t pulse = k == 0 ? 24 : k <= 24 ? 24 - k : k == 25 ? 25 : 50 - k;
    std::vector<field_value> fields{{22, 2, 0},
                                    {24, 2, uint32_t(uint16_t(z16 >> 16))},
                                    {32, 4, 0},
                                    {36, 4, uint32_t(z16)},
                                    {68, 2, uint32_t(speed + 4)},
                                    {86, 2, uint32_t(kHeading + 16 * (k + 1)) & 0xFFF},
                                    {844, 2, uint32_t(uint16_t(49 - k))},
                                    {846, 2, uint32_t(pulse)}};
    if (k == 0)
      for (const field_value f : std::vector<field_value>{
               {10, 1, 1}, {76, 2, 4}, {172, 1, 1}, {840, 2, 0x0002}, {848, 2, 0}})
        fields.push_back(f);
    if (k == 50) fields.push_back({840, 2, 0x0003});
    expect_effect(kWork, fields);
    call(kWander, kWork);
    if (frames == 0) { EXPECT_EQ(peek8(kWork + 172), 1u) << "animation 1"; }
    ++frames;
  }
  EXPECT_EQ(frames, 51);
  EXPECT_EQ(flags(), 0x0003u);  // sensor test off, finished
  EXPECT_EQ(peek16(kWork + 86), kHeading + 51u * 16);
  ASSERT_EQ(forwards.size(), 51u);
  std::vector<int32_t> pulse;
  for (int i = 0; i < 25; ++i) pulse.push_back(48 + 4 * i);
  EXPECT_EQ(std::vector<int32_t>(forwards.begin(), forwards.begin() + 25), pulse);
  // Back to 48 on the 26th frame, then 26 frames of rising speed.
  EXPECT_EQ(forwards[25], 48);
  EXPECT_EQ(forwards[50], 148);
}

TEST_F(St00LeaperTest, DropsHopOffFromTheLedgeAndRisesTurnItAbout) {
  const struct {
    const char* what;
    uint32_t routine;
    int32_t ground;
    uint32_t contacts;
    uint32_t sub_state, heading;
    int32_t y, z;
  } cases[] = {
      {"wander: a drop of 33", kWander, 33, 0, 4, 100, 0, 0},
      {"wander: a drop of 32", kWander, 32, 0, 1, 100, 32, 3},
      {"wander: a rise of 33", kWander, -33, 0, 1, 100 ^ 0x800, 0, 0},
      {"wander: a wall", kWander, 0, 0x200, 1, 100 ^ 0x800, 0, 0},
      {"chase: a drop of 33", kChase, 33, 0, 4, 100, 0, 0},
      {"chase: a rise of 33", kChase, -33, 0, 2, 100 ^ 0x800, 0, 0},
      {"chase: a step of -32", kChase, -32, 0, 2, 100, -32, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(0, 0);
    sub_state(c.routine == kWander ? 1 : 2, 0);
    poke16(kWork + 86, 100);
    poke16(kWork + 102, 0);
    poke16(kWork + 840, 0x0010);
    poke8(kWork + 166, 48);
    poke32(kWork + 128, 200000);
    ground = uint32_t(c.ground);
    contacts = c.contacts;
    // The wander's first step at speed 48; the chase turns toward the
    // player (step 48) and moves by the frame's parameter byte, 48; the
    // player is too far for the leap.
    if (c.routine == kWander)
      expect_calls(walk(48));
    else
      expect_calls(plus(calls{{"func_80031BEC", {kWork + 20, 0x800B51C4, 100, 48}}}, walk(48)));
    // The first step's set-up (the wander's pulse, the chase's 256 with
    // its rise of 16 a frame), 3 units on (the stand-in's move) where the
    // step stands; a drop enters behaviour 4 from the ledge (the chase
    // keeping its previous animation), without counting the wander down.
    const bool wander = c.routine == kWander, drops = c.sub_state == 4;
    const uint32_t previous = peek8(kWork + 173);  // the animation the frame began with
    std::vector<field_value> fields{{9, 1, c.sub_state},
                                    {10, 1, drops ? 0u : 1u},
                                    {22, 2, uint32_t(uint16_t(c.y))},
                                    {24, 2, uint32_t(c.z)},
                                    {32, 4, uint32_t(c.y * 65536)},
                                    {36, 4, uint32_t(c.z) << 16},
                                    {68, 2, wander ? 52u : 272u},
                                    {76, 2, wander ? 4u : 16u},
                                    {86, 2, c.heading},
                                    {172, 1, wander ? 1u : drops ? previous : 2u},
                                    {844, 2, wander ? (drops ? 50u : 49u) : 11u},
                                    {848, 2, 0}};
    if (wander) fields.push_back({846, 2, 24});
    expect_effect(kWork, fields);
    call(c.routine, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub_state);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    EXPECT_EQ(peek_s16(kWork + 22), c.y);
    EXPECT_EQ(peek_s16(kWork + 24), c.z);
  }
}

TEST_F(St00LeaperTest, TheChaseEndsOnAClearSensorAndLeapsAtAClosePlayerThatSeesIt) {
  const struct {
    const char* what;
    uint32_t flags, dist, ahead;
    uint32_t sub_state, flags_after;
  } cases[] = {
      {"sensor on, player far", 0x0032, 125000, 1, 2, 0x0032},
      {"sensor clear", 0x0022, 125000, 1, 2, 0x0003},
      {"sensor clear with the test off", 0x0008, 125000, 0, 2, 0x0009},
      {"close and seen: leap", 0x0032, 124999, 1, 5, 0x0032},
      {"close, not in the cone", 0x0032, 124999, 0, 2, 0x0032},
  };
  uint32_t count = 12;  // the step's counter: from 0 it goes below and restarts at 12
  poke16(kWork + 844, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    place(0, 0);
    sub_state(2, 1);
    poke8(kWork + 173, 9);
    poke16(kWork + 840, c.flags);
    poke32(kWork + 128, c.dist);
    poke16(kWork + 86, 0xFFE);
    poke8(kWork + 166, 0);  // the frame's step distance
    // As the chase's first frame leaves it: the speed's change of 16, the
    // speed on from it.
    poke16(kWork + 76, 16);
    poke16(kWork + 68, 100);
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 5u; });
    ahead = c.ahead;
    // The turn, the move by the parameter byte (0 here), the ground; the
    // cone test only for a close player (the leaper's new heading 3, the
    // player's within 1024 of the view).
    calls made = plus(calls{{"func_80031BEC", {kWork + 20, 0x800B51C4, 0xFFE, 48}}}, walk(0));
    if (c.dist <= 124999)
      made.push_back({"func_80031DCC", {kWork + 28, 3, 64, 0x800B51CC, any_word, 1024}});
    expect_calls(made);
    // Turned by 5; the counter (restarting the speed at 256); the speed's
    // change; a leap keeps the previous animation; a clear sensor finishes
    // the chase.
    const uint32_t speed = (count == 12 ? 256 : 100) + 16;
    std::vector<field_value> fields{{9, 1, c.sub_state},      {10, 1, c.sub_state == 5 ? 0u : 1u},
                                    {68, 2, speed},           {86, 2, 3},
                                    {840, 2, c.flags_after},  {844, 2, count--}};
    if (c.sub_state == 5) fields.push_back({172, 1, 9});
    expect_effect(kWork, fields);
    call(kChase, kWork);
    EXPECT_EQ(peek16(kWork + 86), 0x003u) << "turned by 5, within 12 bits";
    const auto turns = calls_of("func_80031BEC");
    ASSERT_EQ(turns.size(), 1u) << "the turn toward the player";
    EXPECT_EQ(std::vector<uint32_t>(turns[0].args.w, turns[0].args.w + 4),
              (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 0xFFE, 48}));
    EXPECT_EQ(peek8(kWork + 9), c.sub_state);
    EXPECT_EQ(flags(), c.flags_after);
    if (c.sub_state == 5) {
      EXPECT_EQ(peek8(kWork + 172), 9u);
      const auto cones = calls_of("func_80031DCC");
      ASSERT_EQ(cones.size(), 1u);
      EXPECT_EQ((std::vector<uint32_t>{cones[0].args[0], cones[0].args[2], cones[0].args[3],
                                       cones[0].args[5]}),
                (std::vector<uint32_t>{kWork + 28, 64, 0x800B51CC, 1024}));
    }
  }
}

TEST_F(St00LeaperTest, TheWaryLeaperGlancesFewerTimesWithThePlayerAhead) {
  const struct {
    const char* what;
    uint32_t ahead, random;
    int32_t glances;
  } cases[] = {
      {"ahead, random 0", 1, 0x0000, 1}, {"ahead, random 3", 1, 0x0003, 4},
      {"not ahead, random 0", 0, 0x0000, 3}, {"not ahead, random 7", 0, 0x0007, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(0, 0);
    sub_state(3, 0);
    poke16(kWork + 842, c.random);
    ahead = c.ahead;
    forwards.clear();
    int frames = 0;
    while (peek8(kWork + 10) < 3 && frames < 100) {
      frame_start();
      // The zone record reset on the first frame; 9 frames backing off, 8
      // standing or looking, the glances counted on the last (the cone of
      // 1024 about the heading, the view of 2048).
      calls made;
      if (frames == 0) made.push_back({"func_80036470", {kWork + 876}});
      if (frames < 9) made = plus(made, walk(-80));
      if (frames == 17) made.push_back({"func_80031DCC", {kWork + 28, kHeading, 1024, 0x800B51CC, any_word, 2048}});
      expect_calls(made);
      // Frame f: the crouch (animation 7, timer 12) counted at once; 80
      // back a frame on the ground at 0 while the timer is above 2; at
      // -1 the look (timer 5, the sensor tested, animation 12 + bit 0)
      // counted at once; at its -1 the glances (animation + 2, the timer
      // (random & 7) | 8 counted at once, their number).
      const uint32_t f = uint32_t(frames), moved = f < 9 ? f + 1 : 9;
      std::vector<field_value> fields;
      if (f < 9) {
        const int32_t z16 = -80 * 4096 * int32_t(moved);
        fields = {{22, 2, 0}, {24, 2, uint32_t(uint16_t(z16 >> 16))}, {32, 4, 0}, {36, 4, uint32_t(z16)}};
      }
      // The crouch's frame also switches the zone record off (+7).
      if (f == 0) fields.insert(fields.end(), {{10, 1, 1}, {172, 1, 7}, {848, 2, 0}, {883, 1, 0}});
      if (f < 12) fields.push_back({844, 2, 11 - f});
      if (f == 12)
        fields.insert(fields.end(), {{10, 1, 2}, {172, 1, 12 + (c.random & 1)}, {840, 2, 14 | 0x20}, {844, 2, 4}});
      if (f > 12 && f < 17) fields.push_back({844, 2, 16 - f});
      if (f == 17)
        fields.insert(fields.end(), {{10, 1, 3}, {172, 1, 14 + (c.random & 1)},
                                     {844, 2, ((c.random & 7) | 8) - 1}, {846, 2, uint32_t(c.glances)}});
      expect_effect(kWork, fields);
      call(kWary, kWork);
      ++frames;
    }
    // 9 frames backing off, 3 standing, 6 looking, the last of them the
    // first of the glances.
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(forwards, std::vector<int32_t>(9, -80));
    EXPECT_EQ(flags() & 0x20, 0x20u);
    EXPECT_EQ(peek_s16(kWork + 846), c.glances);
    EXPECT_EQ(peek8(kWork + 172), 14u + (c.random & 1));
  }
}

TEST_F(St00LeaperTest, ASensorReportEndsTheGlancesAndTheLeaperWalksOn) {
  place(0, 0);
  sub_state(3, 3);
  poke8(kWork + 172, 14);
  poke16(kWork + 844, 2);
  poke16(kWork + 846, 6);
  poke16(kWork + 840, 0x0030);
  expect_calls({});
  expect_effect(kWork, {{844, 2, 1}, {846, 2, 0}});  // the report ends the glances
  call(kWary, kWork);
  EXPECT_EQ(peek_s16(kWork + 846), 0);
  expect_calls({});
  expect_effect(kWork, {{844, 2, 0}});
  call(kWary, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  expect_calls(walk(51));
  // Step 4 at once: animation 16, 13 frames (one counted), 51 forward (3
  // units by the move's stand-in) on the ground at 0.
  expect_effect(kWork, {{10, 1, 4},  {22, 2, 0},         {24, 2, 3},       {32, 4, 0},
                        {36, 4, 51 * 4096}, {172, 1, 16}, {844, 2, 12}, {846, 2, 0xFFFF}});
  call(kWary, kWork);  // the timer runs out: no glances left
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(peek8(kWork + 172), 16u);
  EXPECT_EQ(peek_s16(kWork + 844), 12);
  EXPECT_EQ(forwards, std::vector<int32_t>{51});
}

TEST_F(St00LeaperTest, TheLeapRisesThenFallsFasterUntilItLands) {
  place(-100, 0);
  sub_state(5, 0);
  // The backing off finds the ground at 0, 100 below the frame's start:
  // each step is undone, the work stays at (0, -100, 0).
  expect_calls(walk(-80));
  // The sensor test off (already so in the set-up's flags 14).
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 7}, {840, 2, 14}, {844, 2, 8}, {848, 2, 12}});
  call(kLeap, kWork);
  EXPECT_EQ(peek16(kWork + 848), 12u);  // the class's attack power
  for (uint32_t i = 0; i < 8; ++i) {
    expect_calls(walk(-80));
    expect_effect(kWork, {{844, 2, 7 - i}});
    call(kLeap, kWork);
  }
  EXPECT_EQ(peek8(kWork + 10), 1u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 8}, {844, 2, 10}});  // the aim
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  for (int i = 0; i < 11; ++i) {
    // The crouch, then the jump: forward 1600 and up 1440 at once, the
    // collision step, sound 186 at the work.
    expect_calls(i < 10 ? calls{} : calls{move(1600, -1440), collide(), {"Sound_call2", {186, kWork + 20}}});
    // The jump (animation 9, the flight's count from -3) 100 ahead and 90
    // up from (0, -100, 0) by the move's stand-in.
    expect_effect(kWork, i < 10 ? std::vector<field_value>{{844, 2, uint32_t(9 - i)}}
                                : std::vector<field_value>{{10, 1, 3},
                                                           {22, 2, uint32_t(uint16_t(-190))},
                                                           {24, 2, 100},
                                                           {32, 4, uint32_t(-190 * 65536)},
                                                           {36, 4, 1600 * 4096},
                                                           {172, 1, 9},
                                                           {844, 2, 0xFFFD}});
    call(kLeap, kWork);
  }
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(forwards.back(), 1600);
  EXPECT_EQ(calls_of("Sound_call2").size(), 1u);
  std::vector<int32_t> rises;
  // The flight's frame n (from -2): y by 4n² with n's sign, 880 on.
  const int32_t heights[] = {-206, -210, -210, -206, -190, -154, -90};
  uint32_t z16 = 1600 * 4096;
  const auto flight = [&](int i) {
    z16 += 880 * 4096;
    return std::vector<field_value>{{22, 2, uint32_t(uint16_t(heights[i]))},
                                    {24, 2, z16 >> 16},
                                    {32, 4, uint32_t(heights[i] * 65536)},
                                    {36, 4, z16},
                                    {844, 2, uint32_t(uint16_t(i - 2))}};
  };
  for (int i = 0; i < 6; ++i) {
    const int32_t y = peek_s16(kWork + 22);
    expect_calls({move(880), collide()});
    expect_effect(kWork, flight(i));
    call(kLeap, kWork);
    rises.push_back(peek_s16(kWork + 22) - y);
  }
  EXPECT_EQ(rises, (std::vector<int32_t>{-16, -4, 0, 4, 16, 36}));
  EXPECT_EQ(peek16(kWork + 848), 12u);
  contacts = 0x1000;
  expect_calls({move(880), collide()});
  // Landed: 10 frames of landing with animation 10, harmless.
  std::vector<field_value> landed = flight(6);
  landed.pop_back();
  landed.insert(landed.end(), {{10, 1, 4}, {172, 1, 10}, {844, 2, 10}, {848, 2, 0}});
  expect_effect(kWork, landed);
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(peek16(kWork + 848), 0u);
  EXPECT_EQ(peek8(kWork + 172), 10u);
  contacts = 0;
  forwards.clear();
  int frames = 0;
  while (!(flags() & 1) && frames < 50) {
    expect_calls(walk(160));
    // The slide meets the ground 100 below the frame start kept from the
    // set-up: undone back to (0, -100, 0); its last frame finished.
    std::vector<field_value> slide{{22, 2, uint32_t(uint16_t(-100))},
                                   {24, 2, 0},
                                   {32, 4, uint32_t(-100 * 65536)},
                                   {36, 4, 0},
                                   {844, 2, uint32_t(9 - frames)}};
    if (frames == 9) slide.push_back({840, 2, 14 | 1});
    expect_effect(kWork, slide);
    call(kLeap, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(forwards, std::vector<int32_t>(10, 160)) << "the landing slides on";
}

TEST_F(St00LeaperTest, ABodyHitOnThePlayerInFlightBouncesItBack) {
  place(0, 0);
  sub_state(5, 3);
  poke16(kWork + 844, 0xFFFE);
  poke16(kWork + 848, 12);
  poke16(kWork + 86, 0x123);
  poke32(kWork + 860, 0x02000000);
  expect_calls({move(880), collide()});
  // In flight one frame on (n = -1: 4 up), 55 units on (the move's
  // stand-in); the body hit: no attack power, behaviour 4, turned about.
  expect_effect(kWork, {{9, 1, 4},           {10, 1, 0},          {22, 2, 0xFFFC},
                        {24, 2, 55},         {32, 4, uint32_t(-4 * 65536)},
                        {36, 4, 880 * 4096}, {86, 2, 0x923},      {844, 2, 0xFFFF},
                        {848, 2, 0}});
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 848), 0u);
  EXPECT_EQ(peek16(kWork + 86), 0x923u);
}

}  // namespace st00_leaper_test
