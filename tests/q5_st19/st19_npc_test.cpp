// The scripted character's behaviours, one table: when each hands the work
// back to its interpreter (+8 = 1), at the timers', distances', turns' and
// boxes' edges; the hop's hit counter, the leap's last frame, the chase's
// return home, and the timeline's records and loop marks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_npc_test {

constexpr uint32_t kWork = 0x8009F108;  // a 960-byte work (slot 0 of its pool)
constexpr uint32_t kWait = 0x80108044, kAnimate = 0x8010806C, kWalkTo = 0x801080C0;
constexpr uint32_t kWalkTimed = 0x80108270, kHopBack = 0x80108374, kLeap = 0x801085A4;
constexpr uint32_t kFacePlayer = 0x801086F0, kChase = 0x80108750, kTimelineStep = 0x80108D18;
constexpr uint32_t kSubtypeRec0 = 0x80117C94;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kTimeline = 0x80118000;

class St19NpcTest : public st19_fixture::St19Test {
 protected:
  St19NpcTest() {
    fresh();
    put_halves(kPlayerPos, {20000, 0, 20000});
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
  }
  // The character as the room's spawn list places it (over what its slot
  // held: the pool's pattern), at the origin facing 0 as the cases' boxes
  // and routes are laid out about it, and as its script's interpreter
  // hands it to a behaviour: speed and steps 0, the turn step 0, the
  // animation's control byte and number 0, its home at the origin, no
  // hit, not blocked, the timer, targets and timeline 0 but where a case
  // sets them.
  void fresh() {
    fill_pattern(kWork, 960);
    poke8(kWork + 1, 32);
    as_placed(kWork, 0x01, 4, 0, 0, 0, 0, 0);
    put_halves(kWork + 68, {0, 0, 0});
    poke16(kWork + 100, 0);
    poke8(kWork + 167, 0);
    poke8(kWork + 172, 0);
    fill(kWork + 840, 52, 0);
  }
  // The player beside the work, inside its near box.
  void near() {
    put_halves(kPlayerPos, {int16_t(peek16(kWork + 20)), 0, int16_t(peek16(kWork + 24))});
  }
  // The player at the origin and the work inside subtype 0's home box
  // around the home at the origin.
  void in_home() {
    put_halves(kPlayerPos, {0, 0, 0});
    put_halves(kSubtypeRec0 + 48, {10000, 10000});
  }
  bool done() { return peek8(kWork + 8) == 1; }
  // Runs the behaviour up to `frames` frames; the frame (1-based) that
  // ended it, 0 when none did.
  int run(uint32_t entry, int frames, const std::function<void(int)>& state = nullptr) {
    for (int i = 1; i <= frames; ++i) {
      if (state) state(i);
      call(entry, kWork);
      if (done()) return i;
    }
    return 0;
  }
  // The calls of the moves: a turn toward the point on the stack (walk,
  // chase) with the step, the ground snap, the move at the speed.
  void walk_calls(uint32_t heading, uint32_t step) {
    expect_calls({{"func_80031BEC", {kWork + 20, port_test::any_word, heading, step}},
                  {"func_80048E6C", {kWork}},
                  {"func_8002FEA4", {kWork, 0, 0, 0}}});
  }
  // The 16.16 place refreshed by a ground snap (y 0 here).
  std::vector<field_value> snapped(uint32_t x, uint32_t z) {
    return {{22, 2, 0}, {28, 4, x << 16}, {32, 4, 0}, {36, 4, z << 16}};
  }

  uint32_t ground = 0, turn = 0;
};

TEST_F(St19NpcTest, EachBehaviourEndsOnItsFrame) {
  // Each row's frames: `state(i)` states the calls and whole effect of
  // frame i (1-based).
  auto ends = [](int f, int at, std::vector<field_value> fields) {
    if (f == at) fields.push_back({8, 1, 1});
    return fields;
  };
  // The leap's actions by its frame counter before the frame.
  auto leap = [this](int f) {
    const uint32_t k = uint32_t(f - 1);
    std::vector<field_value> fields = {{10, 1, k + 1}};
    uint32_t speed = k < 15 ? 480 : 176;
    int32_t rise = 0;
    bool snap = false;
    if (k == 0) {
      fields.insert(fields.end(), {{68, 2, 480}, {70, 2, 0}, {172, 1, 9}});
      snap = true;
    } else if (k == 7) {
      fields.insert(fields.end(), {{68, 2, 480}, {70, 2, uint32_t(-288) & 0xFFFF}, {172, 1, 10}});
    } else if (k == 15) {
      fields.insert(fields.end(), {{68, 2, 176}, {70, 2, 0}, {172, 1, 11}, {22, 2, 0xFFFF},
                                   {28, 4, 0}, {32, 4, 0xFFFF0000}, {36, 4, 0}});
    } else if (k == 26) {
      fields.push_back({8, 1, 1});
      snap = true;
    }
    const int32_t rises[] = {0, 0, 0, 0, 0, 0, 0, -288, -64, -64, -64, -64, -192, 368, 368};
    rise = k < 15 ? rises[k] : 0;
    if (k == 8) fields.push_back({70, 2, uint32_t(-64) & 0xFFFF});
    if (k == 12) fields.push_back({70, 2, uint32_t(-192) & 0xFFFF});
    if (k == 13) fields.push_back({70, 2, 368});
    if (snap) {
      fields.insert(fields.end(), {{22, 2, 0}, {28, 4, 0}, {32, 4, 0}, {36, 4, 0}});
      expect_calls({{"func_80048E6C", {kWork}},
                    {"func_8002FEA4", {kWork, speed, uint32_t(rise), 0}}});
    } else {
      expect_calls({{"func_8002FEA4", {kWork, speed, uint32_t(rise), 0}}});
    }
    expect_effect(kWork, fields);
  };
  auto none = [this](std::vector<field_value> fields) {
    expect_calls({});
    expect_effect(kWork, fields);
  };
  const struct {
    const char* what;
    uint32_t entry;
    std::function<void()> setup;
    int frames, ends_at;
    std::function<void(int)> state;
  } cases[] = {
      {"wait of 3", kWait, [this] { poke16(kWork + 862, 3); }, 5, 3,
       [&](int f) { none(ends(f, 3, {{862, 2, uint32_t(3 - f)}})); }},
      {"wait of 0 runs on (the timer wraps)", kWait, [] {}, 3, 0,
       [&](int f) { none({{862, 2, uint32_t(0x10000 - f)}}); }},
      {"animate: never on its first frame", kAnimate,
       [this] { poke8(kWork + 167, 0x80); poke16(kWork + 888, 5); }, 3, 2,
       [&](int f) {
         none(f == 1 ? std::vector<field_value>{{862, 2, 1}}
                     : std::vector<field_value>{{862, 2, 2}, {888, 2, 4}, {8, 1, 1}});
       }},
      {"animate: runs while the animation plays", kAnimate,
       [this] { poke16(kWork + 888, 9); }, 2, 0,
       [&](int f) {
         none(f == 1 ? std::vector<field_value>{{862, 2, 1}}
                     : std::vector<field_value>{{862, 2, 2}, {888, 2, 8}});
       }},
      {"walk to: 40 away on both axes arrives", kWalkTo,
       [this] { put_halves(kWork + 20, {100, 0, -100}); put_halves(kWork + 868, {140, -140}); }, 1, 1,
       [&](int f) { walk_calls(0, 32); expect_effect(kWork, ends(f, 1, snapped(100, 0xFF9C))); }},
      {"walk to: 41 away walks on", kWalkTo,
       [this] { put_halves(kWork + 20, {100, 0, -100}); put_halves(kWork + 868, {141, -60}); }, 2, 0,
       [&](int) { walk_calls(0, 32); expect_effect(kWork, snapped(100, 0xFF9C)); }},
      {"walk to: blocked", kWalkTo,
       [this] { put_halves(kWork + 868, {1000, 1000}); poke32(kWork + 864, 1); }, 1, 1,
       [&](int f) { walk_calls(0, 32); expect_effect(kWork, ends(f, 1, snapped(0, 0))); }},
      {"walk to: the player near", kWalkTo,
       [this] { put_halves(kWork + 868, {1000, 1000}); near(); }, 1, 1,
       [&](int f) { walk_calls(0, 32); expect_effect(kWork, ends(f, 1, snapped(0, 0))); }},
      {"timed walk of 2", kWalkTimed, [this] { poke16(kWork + 862, 2); }, 3, 2,
       [&](int f) {
         expect_calls({{"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, 0, 0, 0}}});
         std::vector<field_value> fields = snapped(0, 0);
         fields.push_back({862, 2, uint32_t(2 - f)});
         expect_effect(kWork, ends(f, 2, fields));
       }},
      {"timed walk of 0, the player near", kWalkTimed, [this] { near(); }, 1, 1,
       [&](int f) {
         expect_calls({{"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, 0, 0, 0}}});
         std::vector<field_value> fields = snapped(0, 0);
         fields.push_back({862, 2, 0xFFFF});
         expect_effect(kWork, ends(f, 1, fields));
       }},
      {"leap: its 27th frame", kLeap, [] {}, 30, 27, leap},
      {"face the player: no turn left", kFacePlayer, [] {}, 1, 1,
       [&](int f) {
         expect_calls({{"func_80031BEC", {kWork + 20, kPlayerPos, 0, 0}}});
         expect_effect(kWork, ends(f, 1, {{86, 2, 0}}));
       }},
      {"face the player: the turn's halfword is 0", kFacePlayer, [this] { turn = 0x10000; }, 1, 1,
       [&](int f) {
         expect_calls({{"func_80031BEC", {kWork + 20, kPlayerPos, 0, 0}}});
         expect_effect(kWork, ends(f, 1, {{86, 2, 0}}));
       }},
      {"face the player: a turn of 1", kFacePlayer, [this] { turn = 1; }, 2, 0,
       [&](int f) {
         expect_calls({{"func_80031BEC", {kWork + 20, kPlayerPos, uint32_t(f - 1), 0}}});
         expect_effect(kWork, {{86, 2, uint32_t(f)}});
       }},
      {"chase: inside the radius", kChase,
       [this] { put_halves(kWork + 868, {5, 3, 3}); in_home(); poke16(kWork + 888, 9); }, 1, 1,
       [&](int f) {
         walk_calls(0, 32);
         std::vector<field_value> fields = snapped(0, 0);
         fields.push_back({888, 2, 8});
         expect_effect(kWork, ends(f, 1, fields));
       }},
      {"chase: inside the radius around the player's place moved by the offset", kChase,
       [this] { put_halves(kWork + 20, {13, 0, 3}); put_halves(kWork + 868, {5, 10, 0}); in_home();
                poke16(kWork + 888, 9); }, 1, 1,
       [&](int f) {
         walk_calls(0, 32);
         std::vector<field_value> fields = snapped(13, 3);
         fields.push_back({888, 2, 8});
         expect_effect(kWork, ends(f, 1, fields));
       }},
      {"chase: inside the radius, the offset on z", kChase,
       [this] { put_halves(kWork + 20, {3, 0, 13}); put_halves(kWork + 868, {5, 0, 10}); in_home();
                poke16(kWork + 888, 9); }, 1, 1,
       [&](int f) {
         walk_calls(0, 32);
         std::vector<field_value> fields = snapped(3, 13);
         fields.push_back({888, 2, 8});
         expect_effect(kWork, ends(f, 1, fields));
       }},
      {"chase: exactly on the radius goes on", kChase,
       [this] { put_halves(kWork + 20, {3, 0, 4}); put_halves(kWork + 868, {5, 0, 0}); in_home();
                poke16(kWork + 888, 9); }, 2, 0,
       [&](int f) {
         walk_calls(0, 32);
         std::vector<field_value> fields = snapped(3, 4);
         fields.push_back({888, 2, uint32_t(9 - f)});
         expect_effect(kWork, fields);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    put_halves(kPlayerPos, {20000, 0, 20000});
    put_halves(kSubtypeRec0 + 48, {0, 0});
    ground = 0, turn = 0;
    c.setup();
    EXPECT_EQ(run(c.entry, c.frames, c.state), c.ends_at);
  }
}

TEST_F(St19NpcTest, AWaitStartedAt0WrapsTo65535) {
  expect_calls({});
  expect_effect(kWork, {{862, 2, 0xFFFF}});
  call(kWait, kWork);
  EXPECT_EQ(peek16(kWork + 862), 0xFFFFu);
  EXPECT_FALSE(done());
}

TEST_F(St19NpcTest, WalkToTurnsQuicklyOnlyWhileRunning) {
  for (uint32_t anim : {2u, 3u}) {
    import_calls.clear();
    poke8(kWork + 172, uint8_t(anim));
    put_halves(kWork + 868, {1000, 1000});
    walk_calls(0, anim == 2 ? 200 : 32);
    expect_effect(kWork, snapped(0, 0));
    call(kWalkTo, kWork);
    ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], anim == 2 ? 200u : 32u);
  }
}

TEST_F(St19NpcTest, HopBackLowersTheHitCounterOnlyAbove0AndLandsOnTheGround) {
  for (uint32_t hits : {0u, 2u}) {
    SCOPED_TRACE(hits);
    fresh();
    poke8(kWork + 861, uint8_t(hits));
    turn = 0x800;
    // Turned to the player at once, animation 5, the hop's vertical step and
    // its change, one hit less.
    expect_calls({{"func_80031BEC", {kWork + 20, kPlayerPos, 0, 2048}}});
    expect_effect(kWork, {{10, 1, 1}, {70, 4, 0x005AFDE4}, {86, 2, 0x800}, {172, 1, 5},
                          {861, 1, hits == 0 ? 0 : hits - 1}});
    call(kHopBack, kWork);
    EXPECT_EQ(peek8(kWork + 861), hits == 0 ? 0u : hits - 1);
    EXPECT_EQ(peek16(kWork + 86), 0x800u);
    EXPECT_EQ(peek8(kWork + 172), 5u);
    EXPECT_EQ(peek32(kWork + 70), 0x005AFDE4u) << "-540 and +90";
  }
  // In the air (y -40 above ground 0) it flies back; at y >= ground it lands.
  put_halves(kWork + 20, {0, -40, 0});
  poke8(kWork + 10, 2);
  import_calls.clear();
  // In the air: the ground tested, the move back at the vertical step, the
  // 16.16 place refreshed, the step changed.
  expect_calls({{"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, uint32_t(-160), uint32_t(-540), 0}}});
  expect_effect(kWork, {{28, 4, 0}, {32, 4, uint32_t(-40) << 16}, {36, 4, 0},
                        {70, 2, uint32_t(-540 + 90) & 0xFFFF}});
  call(kHopBack, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(int16_t(peek16(kWork + 70)), -540 + 90);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(int32_t(calls_of("func_8002FEA4")[0].args[1]), -160);
  put_halves(kWork + 22, {10});
  // Landed (y 10 below the ground 0): animation 6, the steps cleared, the
  // timer 20, y on the ground and then -1.
  expect_calls({{"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, uint32_t(-160), 0, 0}}});
  expect_effect(kWork, {{10, 1, 3}, {22, 2, 0xFFFF}, {28, 4, 0}, {32, 4, 0xFFFF0000}, {36, 4, 0},
                        {70, 4, 0}, {172, 1, 6}, {862, 2, 20}});
  call(kHopBack, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork + 172), 6u);
  EXPECT_EQ(peek16(kWork + 862), 20u);
  EXPECT_EQ(int16_t(peek16(kWork + 22)), -1) << "a y not negative is set to -1";
  EXPECT_EQ(peek32(kWork + 32), 0xFFFF0000u);
}

// The hop's lift (one unit up, the 16.16 fields refreshed), its slide
// back on the ground until the landing animation holds (bit 7 of +167),
// and nothing past the slide; the whole work compared.
TEST_F(St19NpcTest, HopBackLiftsThenSlidesUntilTheLandingHolds) {
  ground = uint32_t(-30);
  const struct {
    const char* what;
    uint8_t sub, control;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"lift", 1, 0x80, {},
       {{10, 1, 2}, {22, 2, uint16_t(-41)}, {28, 4, 0x01F40000}, {32, 4, 0xFFD70000},
        {36, 4, 0xFF380000}}},
      {"sliding", 3, 0x7F,
       {{"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, uint32_t(-32), 0, 0}}},
       {{22, 2, uint16_t(-30)}, {28, 4, 0x01F40000}, {32, 4, 0xFFE20000},
        {36, 4, 0xFF380000}}},
      {"landed", 3, 0x80,
       {{"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, uint32_t(-32), 0, 0}}},
       {{8, 1, 1}, {22, 2, uint16_t(-30)}, {28, 4, 0x01F40000}, {32, 4, 0xFFE20000},
        {36, 4, 0xFF380000}}},
      {"sub-step 4", 4, 0x80, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kWork, 960);
    put_fields(kWork, {{8, 1, 5}, {10, 1, r.sub}, {20, 2, 500}, {22, 2, uint16_t(-40)},
                       {24, 2, uint16_t(-200)}, {167, 1, r.control}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls(r.calls);
    call(kHopBack, kWork);
    EXPECT_TRUE(writes_only(kWork, before, r.writes));
  }
}

TEST_F(St19NpcTest, LeapRisesAndFallsBackToItsHeightAndEndsAtSpeed176) {
  std::vector<int32_t> speeds, rises, ys;
  int32_t height = 0;
  poke16(kWork + 22, 50);
  calls_not_stated("the leap's frames are stated one by one in EachBehaviourEndsOnItsFrame");
  effects_not_stated("the leap's frames are stated one by one in EachBehaviourEndsOnItsFrame");
  for (int i = 0; i < 27; ++i) {
    import_calls.clear();
    call(kLeap, kWork);
    ys.push_back(int16_t(peek16(kWork + 22)));
    const auto moves = calls_of("func_8002FEA4");
    ASSERT_EQ(moves.size(), 1u);
    speeds.push_back(int32_t(moves[0].args[1]));
    rises.push_back(int32_t(moves[0].args[2]));
    height += rises.back();
  }
  EXPECT_TRUE(done());
  EXPECT_EQ(height, 0);
  EXPECT_EQ(speeds.front(), 480);
  EXPECT_EQ(speeds.back(), 176);
  EXPECT_EQ((std::vector<int32_t>(rises.begin() + 7, rises.begin() + 16)),
            (std::vector<int32_t>{-288, -64, -64, -64, -64, -192, 368, 368, 0}));
  EXPECT_EQ(peek8(kWork + 172), 11u);
  EXPECT_EQ(ys[0], 0) << "on the ground";
  EXPECT_EQ(ys[15], -1) << "off the ground from frame 15";
}

TEST_F(St19NpcTest, AChaseOutsideItsHomeBoxRestartsTheHomeScript) {
  poke8(kWork + 3, 2);
  put_halves(kWork + 20, {900, 0, 900});
  put_halves(kWork + 840, {100, 0, 200});
  put_halves(0x80117C94 + 112 + 48, {300, 400});
  put_halves(kWork + 868, {5, 0, 0});
  poke16(kWork + 888, 9);
  walk_calls(0, 32);
  expect_effect(kWork, {{8, 1, 1}, {22, 2, 0}, {28, 4, 900u << 16}, {32, 4, 0},
                        {36, 4, 900u << 16}, {852, 4, 0x80117C94u + 112}, {856, 4, 0x80117C64},
                        {888, 2, 8}});
  call(kChase, kWork);
  EXPECT_TRUE(done());
  EXPECT_EQ(peek32(kWork + 856), 0x80117C64u);
  EXPECT_EQ(peek32(kWork + 852), 0x80117C94u + 112);
  // Just inside the home box of half-sizes 300 x 400 the chase goes on.
  poke8(kWork + 8, 2);
  put_halves(kWork + 20, {399, 0, 599});
  walk_calls(0, 32);
  expect_effect(kWork, {{22, 2, 0}, {28, 4, 399u << 16}, {32, 4, 0}, {36, 4, 599u << 16},
                        {888, 2, 7}});
  call(kChase, kWork);
  EXPECT_FALSE(done());
}

TEST_F(St19NpcTest, TimelineTakesTheNextRecordsFramesAndLoopsBackAtItsMark) {
  // Records: (0, 5), (0, 7), loop back 2 records.
  put_halves(kTimeline, {0, 5, 0, 7, -1, 2});
  const struct {
    const char* what;
    uint32_t at;
    uint16_t count;
    uint32_t at_after;
    uint16_t count_after;
  } cases[] = {
      {"counting down", kTimeline, 3, kTimeline, 2},
      {"the next record", kTimeline, 1, kTimeline + 4, 5},
      {"the loop mark sends it back", kTimeline + 4, 1, kTimeline, 7},
      {"a counter at 0 wraps", kTimeline, 0, kTimeline, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke32(kWork + 884, c.at);
    poke16(kWork + 888, c.count);
    expect_calls({});
    expect_effect(kWork, {{884, 4, c.at_after}, {888, 2, c.count_after}});
    call(kTimelineStep, kWork);
    EXPECT_EQ(peek32(kWork + 884), c.at_after);
    EXPECT_EQ(peek16(kWork + 888), c.count_after);
  }
}

}  // namespace st19_npc_test
