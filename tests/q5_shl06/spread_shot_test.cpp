// The spread shot (q5_shl06) run at its console addresses on a synthetic
// image: the fan of pellets by level and free works, their headings and
// throw, the flight under gravity through the sprite frames, the end at age
// 90 and the spark.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace spread_shot_test {

namespace {

using port_test::any_word;

constexpr uint32_t kStart = 0x800D8854;
constexpr uint32_t kFly = 0x800D8A6C;
constexpr uint32_t kSparkSpawn = 0x800D8C2C;
constexpr uint32_t kEmpty = 0x800D8CB8;
constexpr uint32_t kPuffSpawn = 0x800D8CC0;
constexpr uint32_t kSetup = 0x800D8E44;
constexpr uint32_t kSizeRecord = 0x800D9090;
constexpr uint32_t kFrameTable = 0x800D909C;
constexpr uint32_t kStateTable = 0x800D90CC;

// The shot pool's k-th work; a full pool's mask (the low half always set).
constexpr uint32_t pellet(uint32_t k) { return 0x800BFB20 + 268 * k; }
constexpr uint32_t kPoolFull = 0xFFFF0000;

class SpreadShotTest : public port_test::WeaponTest {
 protected:
  SpreadShotTest() : WeaponTest(&q5_shl06::kModule, 6) {
    poke32(kShotAlloc, 0x8000FFFF);  // the centre's work taken
    // Frame k's bytes: 0x10 + k and 0x20 + k.
    for (uint32_t k = 0; k < 6; ++k) put_words(kFrameTable + 8 * k, {0xAB00 | (0x10 + k), 0xCD00 | (0x20 + k)});
    stats(3, 20);
  }
  uint32_t live_works() { return uint32_t(std::popcount(peek32(kShotAlloc) & kPoolFull)); }
  // The start's calls for a fan: the link slot +13 (0) given back, the
  // pitch, the centre's setup, then for each side pellet tried its
  // allocation and, where one of `made` (the pool's answers in order, 0: the
  // pool full) came back, its heading's rand and its setup; the sound.
  static std::vector<port_test::expected_call> start_calls(const std::vector<uint32_t>& made) {
    std::vector<port_test::expected_call> out = {{"func_800354E0", {0}}, {"func_80039B80"}};
    append(out, setup_calls(kShot, 0x4000));
    for (uint32_t n : made) {
      out.push_back({"func_80031598"});
      if (n == 0) continue;
      out.push_back({"rand"});
      append(out, setup_calls(n, 0x4000));
    }
    out.push_back({"Sound_call2", {298, kShot + 20}});
    return out;
  }
  // A pellet setup's calls: the rise's rand, the aim, stat 2 and the speed's
  // rand, then the segment of size 32 back to the previous position, whose
  // hit word takes stat 0 (3).
  static std::vector<port_test::expected_call> setup_calls(uint32_t w, uint32_t group) {
    std::vector<port_test::expected_call> out = {
        {"rand"},
        {"RotMatrixYXZ", {any_word, any_word}},
        {"ApplyMatrix", {any_word, any_word, any_word}},
        {"func_80037634", {0x800B51B0, 6}},
        {"rand"}};
    append(out, attack_calls(w, group));
    return out;
  }
  static std::vector<port_test::expected_call> attack_calls(uint32_t w, uint32_t group) {
    const uint32_t slot_id = 16 + (w - kShot) / 268;
    return {{"func_800375D4", {0x800B51B0, 6}},
            {"func_8003430C", {w + 20, 32, w + 44, 32, 512, group, slot_id, w + 196, 0x88000003,
                               0, 128}}};
  }
  static void append(std::vector<port_test::expected_call>& out,
                     const std::vector<port_test::expected_call>& more) {
    out.insert(out.end(), more.begin(), more.end());
  }
  // What the setup leaves in a spawned work at (x, y, z): thrown along
  // direction d at velocity v, gravity 512, frame 0, the previous position
  // its own (with what the slot held at +40..+43), and the segment's follow
  // word in the hit record.
  std::vector<field_value> setup_effect(std::array<int, 3> p, std::array<int, 3> d,
                                        std::array<int, 3> v) const {
    const auto h = [](int i) { return uint32_t(i) & 0xFFFF; };
    return {{0, 1, 3}, {6, 1, 0x23}, {8, 1, 1}, {9, 1, 0}, {11, 1, 0},
            {20, 2, h(p[0])}, {22, 2, h(p[1])}, {24, 2, h(p[2])}, {26, 2, 0x4208},
            {44, 2, h(p[0])}, {46, 2, h(p[1])}, {48, 2, h(p[2])}, {50, 2, 0x4208},
            {52, 4, uint32_t(p[0]) << 16}, {56, 4, uint32_t(p[1]) << 16},
            {60, 4, uint32_t(p[2]) << 16}, {64, 4, left32(40)},
            {68, 2, h(v[0])}, {70, 2, h(v[1])}, {72, 2, h(v[2])},
            {76, 4, 0x02000000}, {80, 2, 0},
            {120, 4, kSizeRecord},
            {136, 4, 0x3D48000E}, {140, 4, 0x2C808080},
            {144, 2, h(p[0])}, {146, 2, h(p[1])}, {148, 2, h(p[2])},
            {150, 1, 0x10}, {151, 1, 0x20}, {152, 2, 24},
            {164, 2, h(d[0])}, {166, 2, h(d[1])}, {168, 2, h(d[2])}, {170, 2, 0},
            {196, 4, 0}, {200, 4, 128}};
  }
  // A side pellet as the start leaves it: a shot work as the allocator
  // hands it out, the centre's class (the spawn's 0x86, weapon 6's shot) and
  // owner (0), its position (x, y, z, the 16.16 copy and what the centre's
  // slot held at +40..+43) and heading copied, then its own setup.
  std::vector<field_value> side_effect(std::array<int, 3> p, uint32_t heading,
                                       std::array<int, 3> d, std::array<int, 3> v) const {
    return merged({handed(true),
                   {{2, 1, 0x86}, {12, 1, 0}, {28, 4, uint32_t(p[0]) << 16}, {32, 4, uint32_t(p[1]) << 16},
                    {36, 4, uint32_t(p[2]) << 16}, {40, 4, left32(40)}, {100, 2, heading}},
                   setup_effect(p, d, v)});
  }
  // The impact spark a pellet hands its 72-byte work: class 0x80 subtype 2,
  // flags 5, its size, an active volume, at the pellet's +20..+27.
  static std::vector<field_value> spark(uint32_t size, int x, int y, int z, uint32_t mark) {
    return {{0, 1, 5}, {2, 2, 640}, {13, 1, size}, {14, 1, 1},
            {56, 2, uint16_t(x)}, {58, 2, uint16_t(y)}, {60, 2, uint16_t(z)}, {62, 2, mark}};
  }
  std::vector<int32_t> headings() {
    std::vector<int32_t> out;
    for (const auto& a : angles) out.push_back(a[1]);
    return out;
  }
};

// The level byte +4 sets the pairs: 3, 5 or 7 pellets.
TEST_F(SpreadShotTest, TheLevelByteSetsTheNumberOfPairs) {
  struct fan_case {
    int level;
    uint32_t pellets;
  };
  const fan_case cases[] = {{0, 3}, {-1, 3}, {1, 5}, {2, 7}, {5, 7}};
  direction = {0, 0, -4096};
  for (const fan_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(level_byte(4), uint32_t(c.level));
    poke32(kShotAlloc, 0x8000FFFF);
    angles.clear();
    refill_pools();  // the side pellets' works as a free slot holds them
    spawned(kShot, 4, -5, 6, 0x800);
    // The side pellets take the free works in order: slots 1, 2, ...
    std::vector<uint32_t> made;
    for (uint32_t k = 1; k < c.pellets; ++k) {
      made.push_back(pellet(k));
      expect_effect(pellet(k), side_effect({4, -5, 6}, 0x800, {0, 0, -4096}, {0, 0, -5120}));
    }
    expect_calls(start_calls(made));
    // Stat 2 (20) + 0 world units a frame straight ahead: 20 x -4096 >> 4.
    expect_effect(kShot, setup_effect({4, -5, 6}, {0, 0, -4096}, {0, 0, -5120}));
    call(kStart, kShot);
    EXPECT_EQ(live_works(), c.pellets);
    std::vector<int32_t> expected{0x800};
    for (uint32_t pair = 1; 2 * pair < c.pellets; ++pair) {
      expected.push_back(0x800 + 128 * int32_t(pair));
      expected.push_back(0x800 - 128 * int32_t(pair));
    }
    EXPECT_EQ(headings(), expected);
  }
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>(5, 298)));
}

// The side pellets' headings take 0 to 31 more; the centre's is the
// spawn's; each pellet rises 16 to 31 above the one pitch of the fan.
TEST_F(SpreadShotTest, SideHeadingsAndRisesTakeTheirRandomParts) {
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 100);
  // Centre: rise 3, speed 5. Side +128: heading 31 (then rise, speed);
  // side -128: heading 40 & 31 = 8.
  rands = {3, 5, 31, 0, 0, 40, 15, 0};
  direction = {0, -1024, -4096};
  spawned(kShot, 7, -8, 9, 0x1F80);
  expect_calls(start_calls({pellet(1), pellet(2)}));
  // The centre's speed: stat 2 (20) + 5 = 25; 25 x d >> 4. The sides'
  // speed rands are 0: 20 x d >> 4.
  expect_effect(kShot, setup_effect({7, -8, 9}, {0, -1024, -4096}, {0, -1600, -6400}));
  for (uint32_t k : {1u, 2u})
    expect_effect(pellet(k), side_effect({7, -8, 9}, 0x1F80, {0, -1024, -4096}, {0, -1280, -5120}));
  call(kStart, kShot);
  EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{
                        {100 - 19, 0xF80, 0}, {100 - 16, 0x1F80 + 31 + 128 - 0x2000, 0},
                        {100 - 31, 0xF80 + 8 - 128, 0}}));
}

// With only two free works the centre flies with the +128 and -128 pellets.
TEST_F(SpreadShotTest, TwoFreeWorksMakeOnlyTheFirstPair) {
  poke8(level_byte(4), 2);
  poke32(kShotAlloc, kPoolFull & ~(0x80000000u >> 3) & ~(0x80000000u >> 7));
  direction = {0, 0, -4096};
  spawned(kShot, 5, 6, 7, 0x400);
  // The pairs at 256 and 384 find the pool full: four allocations tried.
  expect_calls(start_calls({pellet(3), pellet(7), 0, 0, 0, 0}));
  expect_effect(kShot, setup_effect({5, 6, 7}, {0, 0, -4096}, {0, 0, -5120}));
  for (uint32_t k : {3u, 7u})
    expect_effect(pellet(k), side_effect({5, 6, 7}, 0x400, {0, 0, -4096}, {0, 0, -5120}));
  call(kStart, kShot);
  EXPECT_EQ(peek32(kShotAlloc), kPoolFull);
  EXPECT_EQ(headings(), (std::vector<int32_t>{0x400, 0x480, 0x380}));
  for (uint32_t k : {3u, 7u}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek8(pellet(k)), 0x03u) << "alive, drawn as a sprite";
    EXPECT_EQ(peek8(pellet(k) + 2), peek8(kShot + 2)) << "counts as the weapon's shot";
    EXPECT_EQ(peek8(pellet(k) + 8), 1u) << "straight into flight";
    expect_svector(pellet(k) + 20, 5, 6, 7);
  }
}

// A pellet's throw: stat 2 + (rand & 31) world units a frame along the
// direction, gravity 512, sprite frame 0, the first segment.
TEST_F(SpreadShotTest, ThePelletSetupThrowsItAndRegistersIt) {
  direction = {100, -200, -4096};
  rands = {0, 5};
  spawned(kShot, 1, 2, 3, 0);
  poke8(kShot + 12, 1);
  expect_calls(setup_calls(kShot, 0x6000));
  // Speed 20 + 5: 25 x (100, -200, -4096) >> 4.
  expect_effect(kShot, setup_effect({1, 2, 3}, {100, -200, -4096}, {156, -313, -6400}));
  call(kSetup, kShot, 0, 0x345);
  EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{-16, 0x345, 0}}));
  EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
  EXPECT_EQ(peek8(kShot), 0x03u);
  EXPECT_EQ(peek8(kShot + 6), 0x23u);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(words(kShot + 136, 2), (std::vector<uint32_t>{0x3D48000E, 0x2C808080}));
  EXPECT_EQ(words(kShot + 76, 2), (std::vector<uint32_t>{0x02000000, left32(80) & 0xFFFF0000}));
  EXPECT_EQ(words(kShot + 164, 2), (std::vector<uint32_t>{0xFF380064, 0x0000F000}));
  expect_svector(kShot + 68, 156, -313, -6400);
  expect_svector(kShot + 144, 1, 2, 3);
  EXPECT_EQ(peek8(kShot + 150), 0x10u);
  EXPECT_EQ(peek8(kShot + 151), 0x20u);
  EXPECT_EQ(peek16(kShot + 152), 24u);
  EXPECT_EQ(peek8(kShot + 9), 0u);
  EXPECT_EQ(peek8(kShot + 11), 0u);
  EXPECT_EQ(peek16(kShot + 26), 0x4208u);
  EXPECT_EQ(peek16(kShot + 50), 0x4208u);
  ASSERT_EQ(peek32(kHitCount), 2u);
  EXPECT_EQ(peek16(kHitList + 6), 0x6208u);
  EXPECT_EQ(peek32(kHitWords), 0x88000003u);
}

// Flight: gravity first, then the age (90 ends it silently), the move, the
// segment and the next sprite frame (5 wraps to 0); a touch ends it with a
// spark.
TEST_F(SpreadShotTest, FlightFallsCyclesFramesAndEndsAtNinety) {
  struct fly_case {
    const char* what;
    uint32_t age, frame, map, contact;
    bool freed, spark;
    uint32_t next_frame;
  };
  const fly_case cases[] = {
      {"flies", 0, 0, 0, 0, false, false, 1},
      {"frame 5 wraps", 89, 5, 0, 0, false, false, 0},
      {"age 90", 90, 2, 0, 0, true, false, 2},
      {"hit", 3, 2, 0x7FFF, 0, true, true, 2},
      {"solid", 3, 2, 0, 2, true, true, 2},
  };
  for (const fly_case& c : cases) {
    SCOPED_TRACE(c.what);
    flying(kShot, 10, 20, 30, 256, -1024, 0, c.age);
    poke16(kShot + 76, 0);
    poke16(kShot + 78, 512);
    poke16(kShot + 80, 0);
    poke8(kShot + 9, c.frame);
    poke16(kShot + 124, c.contact);
    map_check(c.map);
    poke32(kHitCount, 0);
    poke32(kShotAlloc, 0x8000FFFF);
    fill_pattern(kFx, 72);
    std::vector<port_test::expected_call> calls = {{"func_80037694", {kShot, 32}}};
    std::vector<field_value> effect;
    if (c.spark) {
      // Stat-0 level 0: size 0, where the pellet was (+26 the spawn's).
      expect_effect(kFx, spark(0, 10, 20, 30, 1));
      calls.push_back({"func_80031618"});
      calls.push_back({"func_80031930", {kShot}});
      effect = {{0, 1, 0}};
    } else {
      // The previous position, the velocity after gravity and the age come
      // before the end at 90.
      effect = {{11, 1, c.age + 1},
                {44, 2, 10}, {46, 2, 20}, {48, 2, 30}, {50, 2, 1},
                {52, 4, 10 << 16}, {56, 4, 20 << 16}, {60, 4, 30 << 16}, {64, 4, left32(40)},
                {70, 2, 0xFE00}, {124, 2, 0}};
      if (c.freed) {
        calls.push_back({"func_80031930", {kShot}});
        effect.push_back({0, 1, 0});
      } else {
        append(calls, attack_calls(kShot, 0x4000));
        for (const field_value& f : std::vector<field_value>{
                 {9, 1, c.next_frame}, {20, 2, 11}, {22, 2, 18}, {24, 2, 30},
                 {28, 4, 11 << 16}, {32, 4, 18 << 16}, {36, 4, 30 << 16},
                 {140, 4, 0x2C808080}, {144, 2, 11}, {146, 2, 18}, {148, 2, 30},
                 {150, 1, 0x10 + c.next_frame}, {151, 1, 0x20 + c.next_frame},
                 {200, 4, 128}})
          effect.push_back(f);
      }
    }
    expect_calls(calls);
    expect_effect(kShot, effect);
    call(kFly, kShot);
    EXPECT_EQ(peek8(kShot) == 0, c.freed);
    EXPECT_EQ(peek16(kFx + 2), c.spark ? 0x0280u : pattern_word_at(2) & 0xFFFF);
    EXPECT_EQ(peek8(kShot + 9), c.next_frame);
    if (!c.freed) {
      EXPECT_EQ(peek8(kShot + 11), c.age + 1);
      expect_svector(kShot + 68, 256, -512, 0);
      expect_svector(kShot + 20, 11, 18, 30);
      expect_svector(kShot + 144, 11, 18, 30);
      EXPECT_EQ(peek8(kShot + 150), 0x10 + c.next_frame);
      EXPECT_EQ(peek8(kShot + 151), 0x20 + c.next_frame);
      EXPECT_EQ(peek32(kHitCount), 2u);
    } else {
      EXPECT_EQ(peek32(kHitCount), 0u);
    }
  }
}

// The spark's size is the stat-0 level, signed, capped at 2.
TEST_F(SpreadShotTest, TheSparkSizeIsTheLevelCappedAtTwo) {
  struct spark_case {
    int level;
    uint32_t size;
  };
  const spark_case cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 0xFF}};
  flying(kShot, 10, 20, 30, 0, 0, 0, 0);
  poke16(kShot + 26, 0x4208);
  for (const spark_case& c : cases) {
    poke8(level_byte(0), uint32_t(c.level));
    fill_pattern(kFx, 72);
    expect_calls({{"func_80031618"}});
    expect_effect(kShot, {});
    expect_effect(kFx, spark(c.size, 10, 20, 30, 0x4208));
    call(kSparkSpawn, kShot);
    EXPECT_EQ(peek8(kFx + 13), c.size) << c.level;
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(peek8(kFx + 14), 1u);
    EXPECT_EQ(bytes(kFx + 56, 8), bytes(kShot + 20, 8));
  }
  fx = 0;
  expect_calls({{"func_80031618"}});
  expect_effect(kShot, {});
  call(kSparkSpawn, kShot);  // no free work: nothing
}

TEST_F(SpreadShotTest, TheMainEntryRunsTheStates) {
  map_check(0);
  calls_not_stated("the start's and the flight's cases state their calls");
  effects_not_stated("the start's and the flight's cases state their effects");
  run_main_entry(kStateTable, kStart, kFly, 2);
  EXPECT_EQ(peek8(kShot + 11), 1u);
  EXPECT_EQ(calls_of("func_80051BAC").size(), 2u);
}

// The empty routine and the puff, which nothing in the module calls.
TEST_F(SpreadShotTest, TheUncalledRoutines) {
  spawned(kShot, 10, 20, 30, 0);
  put_svector(kShot + 20, 10, 20, 30);
  expect_empty_routine(kEmpty);
  fill_pattern(kFx, 72);
  expect_calls({{"func_80031618"}});
  expect_effect(kShot, {});
  // A puff (class 0x83 subtype 1) at the work's position.
  expect_effect(kFx, {{0, 1, 1}, {2, 2, 387}, {28, 2, 10}, {30, 2, 20}, {32, 2, 30}});
  call(kPuffSpawn, kShot);
  EXPECT_EQ(peek16(kFx + 2), 0x0183u);
}

}  // namespace

}  // namespace spread_shot_test
