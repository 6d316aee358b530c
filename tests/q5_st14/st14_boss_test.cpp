// The ruin of stage 14's boss: its damage step (glancing volumes, the
// guard, the meter and its stagger threshold, the three-quarter message,
// death), the distance level, its hit volumes, the frame its death ends,
// the end state's fade, and its behaviours: the walk's checks in order,
// the lunge, the spin, stagger and death, and the leap home's landing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_boss_test {

using st14_fixture::St14Test;

constexpr uint32_t kBoss = 0x800C3580;  // the first 1444-byte work
constexpr uint32_t kRecords = 0x80190000, kRecord = 0x80190100;
constexpr uint32_t kFx = 0x800A3B40;    // the first 72-byte work

constexpr uint32_t kRun = 0x8010EB70, kDamage = 0x8010ED0C, kHitVolumes = 0x8010EE98;
constexpr uint32_t kEnd = 0x8010F9F8, kInit = 0x8010EA18;
constexpr uint32_t kWalk = 0x8010F110, kLunge = 0x8010F268, kSpin = 0x8010F424;
constexpr uint32_t kDie = 0x8010F4F4, kLeapFall = 0x8010F6C8, kLeapLand = 0x8010F7BC;

constexpr uint32_t kBehaviours = 0x80115DC8, kThresholds = 0x80115DE4;
constexpr uint32_t kParts = 0x80115DFC, kRadii = 0x80115E04;
constexpr uint32_t kReaches = 0x80115E20, kIntervals = 0x80115E28;

class St14BossTest : public St14Test {
 protected:
  St14BossTest() {
    also_writes(kRadii + 2 * 5, 2);  // the sixth hit volume's radius, which the spin widens
    record({"func_80048E6C", "func_8002F9C4", "func_8005D4D4", "func_800322A8", "func_80032488",
            "func_8002C8CC", "func_8004B414", "func_800302E4", "func_800341BC", "Sound_call2",
            "MojiTaskExec2", "Swing_Camera2", "func_80031BEC", "func_8002FEA4", "func_80047148",
            "func_8005D4E8", "func_8005D6E8", "func_8001D854", "Sound_call", "func_8003187C"});
    set_up();
    poke32(0x8009884C, kRecords);
    poke32(kRecords + 4 * 23, kRecord);
    put_words(kRecord + 8, {0x0B0A0410});  // hit points 256, stagger 64, lunge 10, spin 11
    poke16(0x1F800002, 1);
  }
  // The boss as its start and an earlier run frame left it, over what its
  // slot held (the kit's pattern): alive and drawn, slot id 0x40, class 23,
  // in state 1, behaviour and sub-state 0, at (-300, 0, -5800) in both forms
  // on the ground (whose height the recorded answer gives: 0), its part 0's
  // point at (16, -16, 32), facing 0, still, its scale and colour, the
  // collision record, 256 hit points, its meter, guard, flags, ground bits,
  // hit records, attack words, counters and distances clear, home at (-256,
  // -1, -5888), animation 0 running.
  void set_up() {
    allocated(kBoss, 1444);
    poke8(kBoss, 3);
    poke8(kBoss + 1, 0x40);
    poke8(kBoss + 2, 23);
    poke32(kBoss + 8, 1);
    put_halves(kBoss + 20, {-300, 0, -5800});
    put_words(kBoss + 28, {uint32_t(-300) << 16, 0, uint32_t(-5800) << 16});
    put_words(kBoss + 384, {0xFFF00010, 0x00000020});
    put_words(kBoss + 68, {0, 0, 0, 0});
    put_halves(kBoss + 84, {0, 0, 0});
    poke16(kBoss + 110, 256);
    poke16(kBoss + 116, 0);
    poke32(kBoss + 120, 0x80115DBC);
    poke32(kBoss + 128, 0);
    poke8(kBoss + 164, 0);
    poke8(kBoss + 167, 0);
    poke16(kBoss + 172, 0);
    poke16(kBoss + 176, 256);
    poke16(kBoss + 178, 0);
    put_words(kBoss + 344, {0x02000200, 0x42100200});
    poke32(kBoss + 1248, 0);
    put_halves(kBoss + 1252, {-256, -1, -5888});
    fill(kBoss + 1308, 1380 - 1308, 0);  // the hit records, as its start clears them
    put_words(kBoss + 1380, {0, 0, 0, 0, 0});
  }
  void set16(uint32_t off, int v) { poke16(kBoss + off, uint16_t(v)); }
  int get16(uint32_t off) { return peek_s16(kBoss + off); }
  std::vector<uint32_t> sounds() const { return args_of("Sound_call2"); }
  // The walk's start (the lunge's end, the spin's, the landing's): speed
  // 104, animation 1, behaviour 1 at sub-state 0, no guard, the timer 114.
  static std::vector<field_value> walk_start() {
    return {{68, 4, 104}, {172, 1, 1}, {9, 2, 1}, {1392, 2, 0}, {1384, 2, 114}, {78, 2, 0}};
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The body's frame after the behaviour (6 hit volumes at parts the stage
  // table names, here all 0, the sixth radius 72) and the shadow.
  std::vector<port_test::expected_call> body_calls(port_test::expected_call animation) {
    std::vector<port_test::expected_call> calls = {animation, {"func_8004B414", {kBoss}}, {"func_80048E6C", {kBoss}}};
    for (uint32_t i = 0; i < 6; ++i)
      calls.push_back({"func_800341BC", {kBoss + 1260 + 8 * i, i == 5 ? 72u : 0u, 0, 0x8000, 0x40,
                                         kBoss + 1308 + 8 * i, 0x04080000, 0, i == 0 ? 0u : 128u}});
    calls.push_back({"func_8002C8CC", {kBoss, 312, 512, 0}});
    return calls;
  }
  // The six hit volumes at part 0's point (the stage table's parts all 0).
  static std::vector<field_value> volumes_at_part0() {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 6; ++i) {
      out.push_back({1260 + 8 * i, 4, 0xFFF00010});
      out.push_back({1264 + 8 * i, 4, 0x00000020});
    }
    return out;
  }
  void answer_fx(uint32_t fx) {
    answer_import("func_80031618", [fx](const port_test::import_call&) { return fx; });
  }
};

struct damage_case {
  const char* what;
  uint32_t hit0, hit_other;  // hit words of volume 0 and volume 3
  int guard, hp, meter;
  uint16_t frame;
  int want_hp, want_meter, want_hurt;
  std::vector<uint32_t> want_sounds;
};

TEST_F(St14BossTest, DamageStepCountsOnlyTheMainVolumeAndDecidesStaggerOrDeath) {
  const damage_case cases[] = {
      {"both hit: glance only", 50, 10, 0, 200, 0, 1, 200, 0, 0, {163}},
      {"guarded", 50, 0, 1, 200, 0, 1, 200, 0, 0, {163}},
      {"no damage bits", 0x0F000000, 0, 0, 200, 0, 1, 200, 0, 0, {}},
      {"counts", 40, 0, 0, 200, 0, 1, 160, 40, 0, {160}},
      {"low 16 bits count", 0x00010005, 0, 0, 200, 0, 1, 195, 5, 0, {160}},
      {"meter reaches 64", 4, 0, 0, 220, 60, 1, 216, 64, 1, {160}},
      {"meter at 63", 4, 0, 0, 220, 59, 1, 216, 63, 0, {160}},
      {"meter decays on frame 4", 0, 0, 0, 220, 5, 4, 220, 4, 0, {}},
      {"not below 0", 0, 0, 0, 220, 0, 8, 220, 0, 0, {}},
      {"exactly dead", 40, 0, 0, 40, 100, 1, 0, 140, -1, {160}},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill(kBoss + 1308, 48, 0);  // no hit but the case's: the hit records the frame cleared
    poke32(kBoss + 1308, c.hit0);
    poke32(kBoss + 1308 + 24, c.hit_other);
    set16(1392, c.guard);
    set16(1394, 1);
    set16(110, c.hp);
    set16(176, 256);
    set16(178, c.meter);
    set16(1390, 7);
    set16(350, 0x4210);
    poke16(0x1F800002, c.frame);
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.want_sounds) calls.push_back({"Sound_call2", {id, kBoss + 20}});
    expect_calls(calls);
    const bool hurt = c.want_sounds == std::vector<uint32_t>{160};
    expect_effect(kBoss, {{110, 2, uint32_t(c.want_hp)}, {178, 2, uint32_t(c.want_meter)},
                          {1390, 2, uint32_t(c.want_hurt)}, {350, 2, hurt ? 0x7FFFu : 0x4210u}});
    call(kDamage, kBoss);
    EXPECT_EQ(get16(110), c.want_hp);
    EXPECT_EQ(get16(178), c.want_meter);
    EXPECT_EQ(get16(1390), c.want_hurt);
    EXPECT_EQ(sounds(), c.want_sounds);
    EXPECT_EQ(peek16(kBoss + 350), c.want_sounds == std::vector<uint32_t>{160} ? 0x7FFFu : 0x4210u);
    EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  }
}

// Message 15 in window 0 at the first counting blow that leaves hit points
// at or below (maximum / 4) x 3, once.
TEST_F(St14BossTest, ThreeQuarterMessageOpensOnce) {
  set16(176, 202);  // 202 / 4 x 3 = 150
  set16(110, 200);
  poke32(kBoss + 1308, 49);
  expect_calls({{"Sound_call2", {160, kBoss + 20}}});
  expect_effect(kBoss, {{110, 2, 151}, {178, 2, 49}, {350, 2, 0x7FFF}, {1390, 2, 0}});
  call(kDamage, kBoss);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty()) << "151 left";
  poke32(kBoss + 1308, 1);
  expect_calls({{"Sound_call2", {160, kBoss + 20}}, {"MojiTaskExec2", {0, 15}}});
  expect_effect(kBoss, {{110, 2, 150}, {178, 2, 50}, {1394, 2, 1}});
  call(kDamage, kBoss);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 0u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 15u);
  EXPECT_EQ(get16(1394), 1);
  poke32(kBoss + 1308, 1);
  expect_calls({{"Sound_call2", {160, kBoss + 20}}});
  expect_effect(kBoss, {{110, 2, 149}, {178, 2, 51}});
  call(kDamage, kBoss);
  EXPECT_EQ(calls_of("MojiTaskExec2").size(), 1u);
}

// The level counts the thresholds reached (unsigned); the behaviour runs by
// address; animation, ground, volumes and shadow follow.
TEST_F(St14BossTest, RunCountsTheDistanceLevelAndRunsTheBehaviour) {
  put_words(kThresholds, {100, 200, 300, 400, 500, 600});
  poke32(kBehaviours + 4 * 3, 0x80190400);
  const struct {
    uint32_t dist;
    int level;
  } cases[] = {{0, 0}, {100, 1}, {250, 2}, {600, 6}, {0xFFFFFFFF, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    import_calls.clear();
    address_calls.clear();
    poke8(kBoss + 8, 1);
    poke8(kBoss + 9, 3);
    poke32(kBoss + 128, c.dist);
    std::vector<port_test::expected_call> calls = {{"func_800302E4", {kBoss + 20, kBoss + 1252}},
                                                   {0x80190400, {kBoss}}};
    for (const auto& b : body_calls({"func_80032488", {kBoss}})) calls.push_back(b);
    expect_calls(calls);
    // The frame's copies, the level, the distance from home (the recorded
    // answer 0), on the same ground, grey.
    expect_effect(kBoss, merged({start_copies(bytes(kBoss, 1444)), volumes_at_part0(),
                                 {{1388, 2, uint32_t(c.level)}, {1380, 4, 0}, {1248, 4, 2}, {350, 2, 0x4210}}}));
    expect_effect(kRadii + 2 * 5, 2, {{0, 2, 72}});  // the sixth radius, the spin not armed
    call(kRun, kBoss);
    EXPECT_EQ(get16(1388), c.level);
    EXPECT_EQ(called(), std::vector<uint32_t>{0x80190400});
    EXPECT_EQ(calls_of("func_800341BC").size(), 6u);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  }
}

// A behaviour that asks for another animation has it started at frame 0
// in the same frame, without the tick.
TEST_F(St14BossTest, RunStartsTheAnimationABehaviourAsksFor) {
  poke32(kBehaviours + 4 * 3, 0x80190400);
  by_address = [this](const port_test::address_call&) {
    poke8(kBoss + 172, 3);
    return 0u;
  };
  poke8(kBoss + 8, 1);
  poke8(kBoss + 9, 3);
  poke8(kBoss + 172, 1);
  std::vector<port_test::expected_call> calls = {{"func_800302E4", {kBoss + 20, kBoss + 1252}},
                                                 {0x80190400, {kBoss}}};
  for (const auto& b : body_calls({"func_800322A8", {kBoss, 3, 0}})) calls.push_back(b);
  expect_calls(calls);
  // The index at the frame's start and the one the behaviour asked for.
  // The thresholds are left 0 here: every one is reached, level 6.
  expect_effect(kBoss, merged({start_copies(bytes(kBoss, 1444)), volumes_at_part0(),
                               {{172, 1, 3}, {173, 1, 1}, {1248, 4, 2}, {350, 2, 0x4210}, {1388, 2, 6}}}));
  expect_effect(kRadii + 2 * 5, 2, {{0, 2, 72}});  // the sixth radius, the spin not armed
  call(kRun, kBoss);
  EXPECT_EQ(peek8(kBoss + 173), 1u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kBoss);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 3u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  EXPECT_TRUE(calls_of("func_80032488").empty());
}

// The frame the death ends: state 2, undrawn, and no animation, ground,
// volumes or shadow.
TEST_F(St14BossTest, FrameTheDeathEndsSkipsTheBodySteps) {
  poke32(kBehaviours + 4 * 5, kDie);
  poke8(kBoss + 8, 1);
  poke8(kBoss + 9, 5);
  poke8(kBoss + 167, 0xFF);
  answer_fx(0);
  expect_calls({{"func_800302E4", {kBoss + 20, kBoss + 1252}}, {kDie, {kBoss}}});
  // The death's end: state 2 at behaviour 0, sub-state 0, undrawn.
  // (The thresholds are left 0 here: every one is reached, level 6.)
  expect_effect(kBoss, merged({start_copies(bytes(kBoss, 1444)),
                               {{0, 1, 1}, {8, 1, 2}, {9, 1, 0}, {10, 1, 0}, {350, 2, 0x4210}, {1380, 4, 0},
                                {1388, 2, 6}}}));
  call(kRun, kBoss);
  EXPECT_EQ(peek8(kBoss + 8), 2u);
  EXPECT_EQ(peek8(kBoss + 9), 0u);
  EXPECT_EQ(peek8(kBoss) & 2, 0u);
  for (const char* skipped : {"func_80032488", "func_800322A8", "func_8004B414", "func_800341BC",
                              "func_8002C8CC"})
    EXPECT_TRUE(calls_of(skipped).empty()) << skipped;
  EXPECT_EQ(args_of("func_8005D6E8"), std::vector<uint32_t>{kBoss}) << "its popup removed";
  EXPECT_EQ(calls_of("func_80047148").size(), 1u);
}

// The sixth radius is rewritten each frame: 192 while the spin's word is
// armed, 72 otherwise; only volume 0 counts blows.
TEST_F(St14BossTest, HitVolumesWidenTheSixthWhileTheSpinIsArmed) {
  for (uint32_t i = 0; i < 6; ++i) {
    poke8(kParts + i, i + 2);
    poke16(kRadii + 2 * i, 100 + i);
    put_words(kBoss + 384 + 8 * (i + 2), {0x00010000 + i, 0x00000020 + i});
  }
  for (uint32_t spin : {0x0100000Bu, 0u}) {
    SCOPED_TRACE(spin);
    import_calls.clear();
    poke32(kBoss + 1376, spin);
    poke32(kBoss + 1308 + 16, 0x33);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < 6; ++i) {
      const uint32_t radius = i < 5 ? 100 + i : (spin ? 192u : 72u);
      calls.push_back({"func_800341BC", {kBoss + 1260 + 8 * i, radius, 0, 0x8000, 0x40, kBoss + 1308 + 8 * i,
                                         (i == 5 ? spin : 0u) | 0x04080000u, 0, i == 0 ? 0u : 128u}});
      // Part i + 2's point, the received word cleared.
      fields.push_back({1260 + 8 * i, 4, 0x00010000 + i});
      fields.push_back({1264 + 8 * i, 4, 0x20 + i});
      fields.push_back({1308 + 8 * i, 4, 0});
    }
    expect_calls(calls);
    expect_effect(kBoss, fields);
    expect_effect(kRadii + 2 * 5, 2, {{0, 2, spin ? 192u : 72u}});
    call(kHitVolumes, kBoss);
    EXPECT_EQ(peek16(0x80115E0E), spin ? 192u : 72u);
    ASSERT_EQ(calls_of("func_800341BC").size(), 6u);
    const auto c = calls_of("func_800341BC");
    EXPECT_EQ(c[5].args[1], spin ? 192u : 72u);
    EXPECT_EQ(c[5].args[6], spin | 0x04080000u);
    EXPECT_EQ(c[0].args[8], 0u);
    EXPECT_EQ(c[1].args[8], 128u);
    EXPECT_EQ(c[2].args[0], kBoss + 1276);
    EXPECT_EQ(words(kBoss + 1276, 2), (std::vector<uint32_t>{0x00010002, 0x00000022}));
    EXPECT_EQ(c[2].args[5], kBoss + 1324);
    EXPECT_EQ(peek32(kBoss + 1324), 0u) << "received word cleared";
  }
}

// State 2 waits for a running fade, fades the music out, then sets flag 80,
// plays sound 39 and releases the work once the fade is over.
// The end's steps stop at the release: a step past it does nothing.
TEST_F(St14BossTest, EndPastItsReleaseDoesNothing) {
  fill_pattern(kBoss, 1444);
  put_fields(kBoss, {{8, 1, 2}, {9, 1, 2}});
  poke8(0x80098788, 0);
  const std::vector<uint8_t> before = bytes(kBoss, 1444);
  expect_calls({});
  call(kEnd, kBoss);
  EXPECT_TRUE(writes_only(kBoss, before, {}));
}

TEST_F(St14BossTest, EndWaitsForTheMusicFadeTwice) {
  set_flag(80, false);
  poke8(kBoss + 8, 2);
  poke8(0x80098788, 1);
  expect_calls({});
  expect_effect(kBoss, {});
  call(kEnd, kBoss);
  EXPECT_TRUE(calls_of("func_8001D854").empty()) << "a fade started elsewhere";
  poke8(0x80098788, 0);
  expect_calls({{"func_8001D854", {16}}});
  expect_effect(kBoss, {{9, 1, 1}});
  call(kEnd, kBoss);
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(peek8(kBoss + 9), 1u);
  poke8(0x80098788, 1);
  expect_calls({});
  expect_effect(kBoss, {});
  call(kEnd, kBoss);
  EXPECT_FALSE(flag(80));
  poke8(0x80098788, 0);
  expect_calls({{"Sce_flag_on", {80}}, {"Sound_call", {39, 0, 0}}, {"func_8003187C", {kBoss}}});
  expect_effect(kBoss, {});
  call(kEnd, kBoss);
  EXPECT_TRUE(flag(80));
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{39});
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kBoss});
}

TEST_F(St14BossTest, InitTakesItsHitPointsAndHomeAndRuns) {
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-300); });
  poke32(kBoss + 1308, 5);
  poke32(kBoss + 1376, 9);
  expect_calls({{"func_80048E6C", {kBoss}},
                {"func_8002F9C4", {kBoss, 0}},
                {"func_8005D4D4"},
                {"func_800322A8", {kBoss, 0, 0}}});
  // Facing 2048, scale 512 and grey, on the ground at -300, the collision
  // record, the hit records and attack words cleared, the timer 114, 256
  // hit points twice, home at (-256, -1, -5888), state 1.
  expect_effect(kBoss, {{8, 4, 1}, {22, 2, uint32_t(-300)}, {32, 4, uint32_t(-300) << 16},
                        {84, 4, 0x08000000}, {110, 2, 256}, {120, 4, 0x80115DBC}, {176, 2, 256},
                        {344, 4, 0x02000200}, {348, 4, 0x42100200}, {1252, 4, 0xFFFFFF00},
                        {1256, 2, uint32_t(-5888)}, {1308, 4, 0}, {1376, 4, 0}, {1384, 2, 114}});
  call(kInit, kBoss);
  EXPECT_EQ(get16(110), 256);
  EXPECT_EQ(get16(176), 256);
  EXPECT_EQ(get16(1384), 114);
  EXPECT_EQ(get16(22), -300);
  EXPECT_EQ(peek32(kBoss + 32), uint32_t(-300 * 65536));
  EXPECT_EQ(get16(86), 2048);
  EXPECT_EQ(words(kBoss + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(get16(1252), -256);
  EXPECT_EQ(get16(1254), -1);
  EXPECT_EQ(get16(1256), -5888);
  EXPECT_EQ(peek32(kBoss + 120), 0x80115DBCu);
  EXPECT_EQ(peek32(kBoss + 1308), 0u);
  EXPECT_EQ(peek32(kBoss + 1376), 0u);
  EXPECT_EQ(peek32(kBoss + 8), 1u);
  EXPECT_EQ(peek8(kBoss) & 2, 2u);
}

// ---- behaviours ----

struct walk_case {
  const char* what;
  int hurt;
  uint32_t home, player;
  int spin_wait, timer, hp;
  int want_behaviour, want_anim, want_spin_wait, want_timer;
};

// Hurt, home, spin, lunge in this order; the waits count down only while
// walking on.
TEST_F(St14BossTest, WalkChecksHurtHomeSpinAndLungeInOrder) {
  const walk_case cases[] = {
      {"stagger", 1, 2000, 100, 0, 0, 50, 4, 5, 0, 0},
      {"death", -1, 2000, 100, 0, 0, 50, 5, 4, 0, 0},
      {"home first", 0, 1536, 100, 0, 0, 50, 6, 6, 0, 0},
      {"spin", 0, 1535, 90000, 0, 0, 50, 3, 3, 57, 0},
      {"spin waits", 0, 0, 90000, 5, 0, 50, 2, 2, 4, 0},
      {"player too far", 0, 0, 90001, 0, 0, 50, 2, 2, 0, 0},
      {"lunge waits", 0, 0, 90001, 0, 3, 50, 1, 1, 0, 2},
      {"no hit points", 0, 0, 90001, 0, 0, 0, 1, 1, 0, 114},
  };
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kBoss + 9, 1);
    poke8(kBoss + 172, 1);
    set16(1390, c.hurt);
    poke32(kBoss + 1380, c.home);
    poke32(kBoss + 128, c.player);
    set16(1386, c.spin_wait);
    set16(1384, c.timer);
    set16(110, c.hp);
    poke32(kBoss + 1356, 0x01000005);
    const port_test::expected_call turn = {"func_80031BEC", {kBoss + 20, 0x800B51C4, 0, 16}};
    const std::vector<field_value> lunge = {{172, 1, 2}, {68, 4, 0}, {76, 4, 0}, {9, 2, 2}, {72, 2, 0}, {80, 2, 0}};
    const auto disarmed = [&](uint32_t anim, uint32_t sub) {
      return std::vector<field_value>{{178, 2, 0}, {10, 1, 0}, {1392, 2, 1}, {1356, 4, 0},
                                      {172, 1, anim}, {9, 1, sub}};
    };
    if (c.hurt > 0) {
      expect_calls({});
      expect_effect(kBoss, disarmed(5, 4));
    } else if (c.hurt < 0) {
      expect_calls({});
      expect_effect(kBoss, disarmed(4, 5));
    } else if (c.want_behaviour == 6) {
      expect_calls({turn});
      expect_effect(kBoss, {{172, 1, 6}, {68, 4, 0}, {76, 4, 0}, {9, 2, 6}, {1392, 2, 1}, {72, 2, 0}, {80, 2, 0}});
    } else if (c.want_behaviour == 3) {
      expect_calls({turn});
      expect_effect(kBoss, {{172, 1, 3}, {9, 2, 3}, {1386, 2, 57}});
    } else if (c.want_behaviour == 2) {
      expect_calls({turn});
      expect_effect(kBoss, with(lunge, {{1386, 2, uint32_t(c.want_spin_wait)}}));
    } else {
      expect_calls({turn, {"func_8002FEA4", {kBoss, 0, 0, 0}}});
      expect_effect(kBoss, {{1384, 2, uint32_t(c.want_timer)}});
    }
    call(kWalk, kBoss);
    EXPECT_EQ(peek8(kBoss + 9), uint32_t(c.want_behaviour));
    EXPECT_EQ(peek8(kBoss + 172), uint32_t(c.want_anim));
    if (c.hurt != 0) {
      EXPECT_EQ(get16(1392), 1);
      EXPECT_EQ(peek32(kBoss + 1356), 0u);
    } else {
      EXPECT_EQ(get16(1386), c.want_spin_wait);
    }
    if (c.want_behaviour == 1) {
      EXPECT_EQ(get16(1384), c.want_timer);
      EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
    }
  }
}

// Out at key 21 with 320 per distance level plus 320 and volumes 0 and 1
// armed; the end of the animation walks again with the timer at 114.
TEST_F(St14BossTest, LungeSpeedGrowsWithTheDistanceLevel) {
  for (int level : {0, 6}) {
    SCOPED_TRACE(level);
    poke8(kBoss + 9, 2);
    poke8(kBoss + 164, 21);
    poke8(kBoss + 167, 0);
    set16(1388, level);
    const uint32_t speed = level == 0 ? 320 : 2240;
    expect_calls({{"Sound_call2", {412, kBoss + 20}},
                  {"func_80031BEC", {kBoss + 20, 0x800B51C4, 0, 48}},
                  {"func_8002FEA4", {kBoss, speed, 0, 0}}});
    // Volumes 0 and 1 armed with the record's lunge byte 10.
    expect_effect(kBoss, {{68, 2, speed}, {1356, 4, 0x0100000A}, {1360, 4, 0x0100000A}});
    call(kLunge, kBoss);
    EXPECT_EQ(get16(68), level == 0 ? 320 : 2240);
    EXPECT_EQ(words(kBoss + 1356, 2), (std::vector<uint32_t>{0x0100000A, 0x0100000A}));
  }
  poke8(kBoss + 167, 0xFF);
  set16(1384, 0);
  expect_calls({});
  expect_effect(kBoss, walk_start());
  call(kLunge, kBoss);
  EXPECT_EQ(peek8(kBoss + 9), 1u);
  EXPECT_EQ(get16(1384), 114);
  EXPECT_EQ(get16(68), 104);
  EXPECT_EQ(words(kBoss + 1356, 2), (std::vector<uint32_t>{0x0100000A, 0x0100000A}))
      << "the end of the animation does not disarm";
}

// The walk's footsteps at keys 42 and 12: the shake of reach 4000 and
// sound 408 at the position, between the turn toward player 0 and the
// move; other keys walk silently.
TEST_F(St14BossTest, TheWalksFootstepsShakeAndSoundAtKeys42And12) {
  for (uint32_t key : {42u, 12u, 11u, 43u}) {
    SCOPED_TRACE(key);
    fill_pattern(kBoss, 1444);
    put_fields(kBoss, {{1, 1, 0x40}, {2, 1, 23}, {9, 1, 1}, {68, 4, 104}, {72, 2, 0},
                       {86, 2, 100}, {128, 4, 90001}, {164, 1, key}, {1380, 4, 0},
                       {1384, 2, 3}, {1386, 2, 5}, {1390, 2, 0}});
    const std::vector<uint8_t> before = bytes(kBoss, 1444);
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kBoss + 20, 0x800B51C4, 100, 16}}};
    if (key == 42 || key == 12) {
      calls.push_back({"Swing_Camera2", {30, 100, 4000, kBoss + 20}});
      calls.push_back({"Sound_call2", {408, kBoss + 20}});
    }
    calls.push_back({"func_8002FEA4", {kBoss, 104, 0, 0}});
    expect_calls(calls);
    call(kWalk, kBoss);
    EXPECT_TRUE(writes_only(kBoss, before, {{86, 2, 100}, {1384, 2, 2}, {1386, 2, 4}}));
  }
}

// The lunge's keys 18 (fast, 1024) and 32 (the landing's sound 413 and
// shake of reach 5000), each followed by the turn toward player 0 by 48
// and the move; a lunge standing still only waits for its keys.
TEST_F(St14BossTest, TheLungeSpeedsUpAtKey18AndLandsAtKey32) {
  const struct {
    const char* what;
    uint32_t key;
    int speed, speed_after;
    std::vector<port_test::expected_call> keyed;
  } rows[] = {
      {"key 18", 18, 512, 1024, {}},
      {"key 32", 32, 512, 512,
       {{"Sound_call2", {413, kBoss + 20}}, {"Swing_Camera2", {30, 100, 5000, kBoss + 20}}}},
      {"standing", 5, 0, 0, {}},
      {"creeping", 5, 1, 1, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kBoss, 1444);
    put_fields(kBoss, {{1, 1, 0x40}, {2, 1, 23}, {9, 1, 2}, {68, 2, uint16_t(r.speed)},
                       {70, 2, 0}, {72, 2, 0}, {86, 2, 300}, {164, 1, r.key}, {167, 1, 0}});
    for (uint32_t k = 0; k < 6; ++k) poke32(kBoss + 1308 + 8 * k, 0x01000003);
    const std::vector<uint8_t> before = bytes(kBoss, 1444);
    std::vector<port_test::expected_call> calls = r.keyed;
    if (r.speed_after != 0) {
      calls.push_back({"func_80031BEC", {kBoss + 20, 0x800B51C4, 300, 48}});
      calls.push_back({"func_8002FEA4", {kBoss, uint32_t(r.speed_after), 0, 0}});
    }
    expect_calls(calls);
    call(kLunge, kBoss);
    EXPECT_TRUE(writes_only(kBoss, before, {{68, 2, uint16_t(r.speed_after)}, {86, 2, 300}}));
  }
}

// The leap's fall while airborne: it turns toward home by 128, moves and
// gains its acceleration; nothing lands.
TEST_F(St14BossTest, TheLeapFallsWhileAirborne) {
  fill_pattern(kBoss, 1444);
  put_fields(kBoss, {{1, 1, 0x40}, {2, 1, 23}, {9, 1, 6}, {10, 1, 2}, {68, 2, 768},
                     {70, 2, uint16_t(-300)}, {72, 2, 0}, {78, 2, 72}, {86, 2, 2000},
                     {116, 1, 1}});
  const std::vector<uint8_t> before = bytes(kBoss, 1444);
  expect_calls({{"func_80031BEC", {kBoss + 20, kBoss + 1252, 2000, 128}},
                {"func_8002FEA4", {kBoss, 768, uint32_t(-300), 0}}});
  call(kLeapFall, kBoss);
  EXPECT_TRUE(writes_only(kBoss, before, {{70, 2, uint16_t(-228)}, {86, 2, 2000}}));
}

TEST_F(St14BossTest, LungeStopsAtKey40OrOnAStoppingHit) {
  const struct {
    uint32_t key, hit;
  } cases[] = {{40, 0}, {5, 0x02000001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    import_calls.clear();
    poke8(kBoss + 164, c.key);
    set16(68, 1024);
    put_words(kBoss + 1356, {0x0100000A, 0x0100000A});
    poke32(kBoss + 1308 + 32, c.hit);
    expect_calls({});
    expect_effect(kBoss, {{68, 2, 0}, {1356, 4, 0}, {1360, 4, 0}});
    call(kLunge, kBoss);
    EXPECT_EQ(get16(68), 0);
    EXPECT_EQ(words(kBoss + 1356, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  }
}

// The spin arms volume 5 at key 13 and disarms it when its animation ends.
TEST_F(St14BossTest, SpinArmsItsVolumeUntilTheAnimationEnds) {
  poke8(kBoss + 9, 3);
  set16(86, 4092);
  poke8(kBoss + 164, 13);
  expect_calls({{"Sound_call2", {409, kBoss + 20}}});
  // Turned by 8 past the wrap; volume 5 armed with the record's spin byte 11.
  expect_effect(kBoss, {{86, 2, 4}, {1376, 4, 0x0100000B}});
  call(kSpin, kBoss);
  EXPECT_EQ(get16(86), 4);
  EXPECT_EQ(peek32(kBoss + 1376), 0x0100000Bu);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{409});
  EXPECT_EQ(calls_of("Sound_call2").at(0).args[1], kBoss + 20) << "at the boss";
  poke8(kBoss + 164, 14);
  poke8(kBoss + 167, 1);
  expect_calls({});
  expect_effect(kBoss, with(walk_start(), {{86, 2, 12}, {1376, 4, 0}}));
  call(kSpin, kBoss);
  EXPECT_EQ(peek32(kBoss + 1376), 0u);
  EXPECT_EQ(peek8(kBoss + 9), 1u);
}

// The landing: animation 9, three shakes with reaches of entries 2, 1, 0
// spaced by intervals 2 and 1, and the walk only once both the effect and
// the animation have ended.
TEST_F(St14BossTest, LandingShakesThreeTimesThenWaitsForEffectAndAnimation) {
  put_words(kReaches, {0x07D003E8, 0x00000BB8});    // 1000, 2000, 3000
  put_words(kIntervals, {0x00050007, 0x00000003});  // 7, 5, 3
  allocated(kFx, 72);
  answer_fx(kFx);
  poke8(kBoss + 9, 6);
  poke8(kBoss + 10, 2);
  poke8(kBoss + 116, 0);
  const std::vector<port_test::expected_call> landing = {{"func_80031BEC", {kBoss + 20, kBoss + 1252, 0, 128}},
                                                         {"Sound_call2", {411, kBoss + 20}},
                                                         {"func_80031618"}};
  expect_calls(landing);
  // Animation 9, the effect kept, timer 0 and three shakes to come, step 3;
  // the effect (class 128, subtype 6) shown at the boss's place.
  expect_effect(kBoss, {{10, 1, 3}, {172, 1, 9}, {1384, 2, 0}, {1386, 2, 3}, {1396, 4, kFx}});
  expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x0680}, {12, 4, 0x01000000}, {56, 2, uint16_t(-300)}, {58, 2, 0},
                      {60, 2, uint16_t(-5800)}, {62, 2, pattern_word_at(26) & 0xFFFF}});
  call(kLeapFall, kBoss);
  EXPECT_EQ(peek8(kBoss + 172), 9u);
  EXPECT_EQ(peek32(kBoss + 1396), kFx);
  EXPECT_EQ(peek16(kFx + 2), 0x0680u);
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ(peek32(kFx + 12), 0x01000000u);
  EXPECT_EQ(peek8(kBoss + 10), 3u);
  std::vector<uint32_t> shakes_at;
  // The landing's frames: the timer counts down; at 0 a shake with the
  // reach of the dropped counter and that entry's interval, or interval 0
  // once the counter is out.
  const uint32_t reaches[] = {1000, 2000, 3000}, intervals[] = {7, 5, 3};
  uint32_t timer = 0, counter = 3;
  for (int frame = 0; frame < 20; ++frame) {
    std::vector<port_test::expected_call> shake;
    if (timer != 0) {
      --timer;
    } else if (counter != 0) {
      --counter;
      shake.push_back({"Swing_Camera2", {30, 100, reaches[counter], kBoss + 20}});
      timer = intervals[counter];
    } else {
      timer = intervals[0];
    }
    expect_calls(shake);
    expect_effect(kBoss, {{1384, 2, timer}, {1386, 2, counter}});
    const size_t before = calls_of("Swing_Camera2").size();
    call(kLeapLand, kBoss);
    if (calls_of("Swing_Camera2").size() > before) shakes_at.push_back(uint32_t(frame));
  }
  EXPECT_EQ(shakes_at, (std::vector<uint32_t>{0, 4, 10}));
  EXPECT_EQ(args_of("Swing_Camera2", 2), (std::vector<uint32_t>{3000, 2000, 1000}));
  EXPECT_EQ(peek8(kBoss + 9), 6u) << "the effect still runs";
  poke8(kFx, 0);
  expect_calls({});
  expect_effect(kBoss, {{1384, 2, timer - 1}});
  call(kLeapLand, kBoss);
  EXPECT_EQ(peek8(kBoss + 9), 6u) << "the animation still runs";
  poke8(kBoss + 167, 1);
  expect_calls({});
  expect_effect(kBoss, walk_start());
  call(kLeapLand, kBoss);
  EXPECT_EQ(peek8(kBoss + 9), 1u);
}

// No free effect work at the landing: +1396 stays 0 and counts as an ended
// effect, whatever byte lies at guest address 0.
TEST_F(St14BossTest, LandingWithoutAnEffectWorkEndsOnTheAnimation) {
  answer_fx(0);
  poke8(0x80000000, 1);
  poke8(kBoss + 9, 6);
  poke8(kBoss + 10, 2);
  expect_calls({{"func_80031BEC", {kBoss + 20, kBoss + 1252, 0, 128}},
                {"Sound_call2", {411, kBoss + 20}},
                {"func_80031618"}});
  expect_effect(kBoss, {{10, 1, 3}, {172, 1, 9}, {1384, 2, 0}, {1386, 2, 3}, {1396, 4, 0}});
  call(kLeapFall, kBoss);
  EXPECT_EQ(peek32(kBoss + 1396), 0u);
  poke8(kBoss + 167, 1);
  // The first shake (the reach table's entry 2, stage data), then the walk.
  expect_calls({{"Swing_Camera2", {30, 100, port_test::any_word, kBoss + 20}}});
  expect_effect(kBoss, with(walk_start(), {{1386, 2, 2}}));
  call(kLeapLand, kBoss);
  EXPECT_EQ(peek8(kBoss + 9), 1u);
  EXPECT_EQ(peek8(kBoss + 172), 1u);
}

}  // namespace st14_boss_test
