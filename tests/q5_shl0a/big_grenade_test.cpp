// The big grenade (q5_shl0a) run at its console addresses on a synthetic
// image: the raised throw, the sprite and size by level, the fall and the
// sprite pairs, the damage word of record 1, and the cluster of bursts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace big_grenade_test {

namespace {

using port_test::any_word;

constexpr uint32_t kStart = 0x800D8854;
constexpr uint32_t kFly = 0x800D8A88;
constexpr uint32_t kBlastSpawn = 0x800D8BE8;
constexpr uint32_t kAttack = 0x800D8E48;
constexpr uint32_t kSizeRecord = 0x800D8F04;
constexpr uint32_t kSizes = 0x800D8F10;
constexpr uint32_t kSpriteWords = 0x800D8F20;
constexpr uint32_t kFramePairs = 0x800D8F40;
constexpr uint32_t kStateTable = 0x800D8F50;

// Record 1's stat rows (the damage) beside weapon 10's.
constexpr uint32_t kRecord1Rows = 0x80010100;

constexpr uint32_t effect(uint32_t k) { return 0x800A3B40 + 72 * k; }

class BigGrenadeTest : public port_test::WeaponTest {
 protected:
  BigGrenadeTest() : WeaponTest(&q5_shl0a::kModule, 10) {
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(int32_t(std::lround(4096 * std::cos(int32_t(c.args[0]) * M_PI / 2048))));
    });
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(int32_t(std::lround(4096 * std::sin(int32_t(c.args[0]) * M_PI / 2048))));
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (next_effect >= free_effects) return 0u;
      return effect(next_effect++);
    });
    put_words(kSizes - 4, {0x00400050});  // level -1: 0x40 (and -2: 0x50)
    put_words(kSizes, {0x00200010, 0x00400030});
    put_words(kSpriteWords - 4, {0xEEEE0000});
    put_words(kSpriteWords, {0xAAAA0000, 0xBBBB0001, 0xCCCC0002});
    for (uint32_t i = 0; i < 16; ++i) poke8(kFramePairs + i, 0x60 + i);
    poke32(kStatRowPointers + 4, kRecord1Rows);
    poke16(kRecord1Rows, 0x21);
    stats(0x77, 64);
  }
  // A burst as the cluster fills the 72-byte work it is handed: class 0x80
  // subtype 2, flags 5, its size, a burst on the player's side, at (x, y,
  // z); the centre also takes the grenade's +26 into +62.
  static std::vector<field_value> burst_fields(uint32_t size, int x, int y, int z, bool centre,
                                               uint32_t mark = 0) {
    std::vector<field_value> out = {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 2}, {13, 1, size}, {14, 1, 1},
                                    {56, 2, uint16_t(x)}, {58, 2, uint16_t(y)}, {60, 2, uint16_t(z)}};
    if (centre) out.push_back({62, 2, mark});
    return out;
  }
  uint32_t next_effect = 0, free_effects = 64;
};

// The bursts' calls: the centre's allocation, then for each angle of the
// level's ring its cosine, its sine and its allocation.
std::vector<port_test::expected_call> blast_calls(int level) {
  std::vector<port_test::expected_call> out = {{"func_80031618"}};
  const uint32_t step = level == 0 ? 1024 : 512;
  for (uint32_t a = 0; a < 4096; a += step) {
    out.push_back({"rcos", {a}});
    out.push_back({"rsin", {a}});
    out.push_back({"func_80031618"});
  }
  return out;
}
// The attack's calls: record 1's damage, then the segment from the
// position to the previous one, of radius `size` at both ends.
std::vector<port_test::expected_call> attack_calls(uint32_t size, uint32_t group) {
  constexpr uint32_t kShot = 0x800BFB20;  // the fixture's shot work
  return {{"func_800375D4", {0x800B51B0, 1}},
          {"func_8003430C", {kShot + 20, size, kShot + 44, size, 512, group, 16, kShot + 196,
                             0x88000021, 0, 128}}};
}

TEST_F(BigGrenadeTest, StartThrowsTheGrenadeAboveTheAim) {
  struct start_case {
    int level;
    uint32_t sprite_word, size;
  };
  const start_case cases[] = {{0, 0xAAAA0000, 0x10}, {2, 0xCCCC0002, 0x30}, {-1, 0xEEEE0000, 0x40}};
  direction = {0, -1024, -4096};
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(level_byte(0), uint32_t(c.level));
    angles.clear();
    poke32(kHitCount, 0);
    empty_sound_queue();
    spawned(kShot, 3, 4, 5, 0x1234);
    std::vector<port_test::expected_call> calls = {
        {"func_800354E0", {0}},  // the link slot +13 given back
        {"func_80039B80"},
        {"RotMatrixYXZ", {any_word, any_word}},
        {"ApplyMatrix", {any_word, any_word, any_word}},
        {"func_80037634", {0x800B51B0, 10}}};
    for (const auto& a : attack_calls(c.size, 0x4000)) calls.push_back(a);
    calls.push_back({"Sound_call2", {303, kShot + 20}});
    expect_calls(calls);
    expect_effect(kShot, {{0, 1, 0x0B}, {6, 1, 0x23}, {8, 1, 1}, {9, 1, 0}, {11, 1, 0},
                          {20, 2, 3}, {22, 2, 4}, {24, 2, 5},
                          // the previous position: the new +20..+27, +28..+43
                          {44, 2, 3}, {46, 2, 4}, {48, 2, 5}, {50, 2, 1},
                          {52, 4, 3 << 16}, {56, 4, 4 << 16}, {60, 4, 5 << 16}, {64, 4, left32(40)},
                          {68, 2, 0}, {70, 2, 0xF000}, {72, 2, 0xC000},  // 64 x d >> 4
                          {76, 4, 0x02000000}, {80, 2, 0},
                          {120, 4, kSizeRecord}, {124, 2, 0},
                          {136, 4, c.sprite_word}, {140, 4, 0x2C808080},
                          {144, 2, 3}, {146, 2, 4}, {148, 2, 5}, {150, 1, 0}, {151, 1, 0},
                          {152, 2, c.size},
                          {164, 2, 0}, {166, 2, 0xFC00}, {168, 2, 0xF000}, {170, 2, 0},
                          // the hit record cleared; the registration's target
                          // flags in its follow word
                          {196, 4, 0}, {200, 4, 128}});
    call(kStart, kShot);
    EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{-128, 0x234, 0}}));
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{303});
    ASSERT_EQ(peek32(kHitCount), 2u);
    EXPECT_EQ(peek16(kHitList + 6), 0x4200u | (c.size >> 2));
    EXPECT_EQ(peek32(kHitWords), 0x88000021u) << "record 1's damage, not weapon 10's";
  }
}

// Gravity on +70 before the move; the sprite pair of the new age, the age
// wrapping from 255 to 0.
TEST_F(BigGrenadeTest, TheGrenadeFallsAndCyclesItsSpritePairs) {
  struct fly_case {
    uint32_t age, new_age, pair;
  };
  const fly_case cases[] = {{0, 1, 2}, {4, 5, 10}, {7, 8, 0}, {255, 0, 0}};
  map_check(0);
  for (const fly_case& c : cases) {
    SCOPED_TRACE(c.age);
    flying(kShot, 40, 100, -60, 512, -1024, 0, c.age);
    put_svector(kShot + 76, 0x7777, 512, 0x7777);
    poke16(kShot + 152, 40);
    poke32(kHitCount, 0);
    std::vector<port_test::expected_call> calls = {{"func_80037694", {kShot, 64}}};
    for (const auto& a : attack_calls(40, 0x4000)) calls.push_back(a);
    expect_calls(calls);
    expect_effect(kShot, {{11, 1, c.new_age},
                          {20, 2, 42}, {22, 2, 98},
                          {28, 4, 42 << 16}, {32, 4, 98 << 16},
                          // the previous position: +20..+43 before the move
                          {44, 2, 40}, {46, 2, 100}, {48, 2, 0xFFC4}, {50, 2, 1},
                          {52, 4, 40 << 16}, {56, 4, 100 << 16}, {60, 4, uint32_t(-60 << 16)},
                          {64, 4, left32(40)},
                          {70, 2, 0xFE00},  // only y takes the acceleration
                          {144, 2, 42}, {146, 2, 98}, {148, 2, 0xFFC4},
                          {150, 1, 0x60 + c.pair}, {151, 1, 0x61 + c.pair},
                          {200, 4, 128}});  // the segment's target flags
    call(kFly, kShot);
    EXPECT_EQ(peek32(kHitCount), 2u);
  }
}

// Level 0: a medium centre and four small bursts 150 out; any other level a
// large centre and eight medium bursts 250 out, every 512.
TEST_F(BigGrenadeTest, TheClusterFollowsTheLevel) {
  struct burst {
    uint32_t size;
    int x, y, z;
  };
  struct cluster_case {
    int level;
    std::vector<burst> bursts;
  };
  const std::vector<burst> big = {
      {2, 1000, -300, 2000}, {1, 1250, -300, 2000}, {1, 1176, -300, 2176},
      {1, 1000, -300, 2250}, {1, 823, -300, 2176},  {1, 750, -300, 2000},
      {1, 823, -300, 1823},  {1, 1000, -300, 1750}, {1, 1176, -300, 1823},
  };
  const cluster_case cases[] = {
      {0,
       {{1, 1000, -300, 2000}, {0, 1150, -300, 2000}, {0, 1000, -300, 2150},
        {0, 850, -300, 2000}, {0, 1000, -300, 1850}}},
      {1, big},
      {-1, big},
  };
  map_check(1);
  for (const cluster_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(level_byte(0), uint32_t(c.level));
    next_effect = 0;
    fill_pattern(effect(0), 72 * 10);
    flying(kShot, 1000, -300, 2000, 0, 0, 0, 0);
    poke16(kShot + 26, 0x4208);
    empty_sound_queue();
    for (uint32_t k = 0; k < c.bursts.size(); ++k) {
      const burst& b = c.bursts[k];
      expect_effect(effect(k), burst_fields(b.size, b.x, b.y, b.z, k == 0, 0x4208));
    }
    std::vector<port_test::expected_call> calls = {{"func_80037694", {kShot, 64}}};
    for (const auto& b : blast_calls(c.level)) calls.push_back(b);
    calls.push_back({"Sound_call2", {304, kShot + 20}});
    calls.push_back({"func_80031930", {kShot}});
    expect_calls(calls);
    expect_effect(kShot, {{0, 1, 0}});  // freed
    call(kFly, kShot);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{304});
    ASSERT_EQ(next_effect, c.bursts.size());
    for (uint32_t k = 0; k < c.bursts.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(peek8(effect(k)), 5u);
      EXPECT_EQ(peek16(effect(k) + 2), 0x0280u);
      EXPECT_EQ(peek8(effect(k) + 13), c.bursts[k].size);
      EXPECT_EQ(peek8(effect(k) + 14), 1u);
      expect_svector(effect(k) + 56, c.bursts[k].x, c.bursts[k].y, c.bursts[k].z);
    }
    EXPECT_EQ(peek16(effect(0) + 62), 0x4208u) << "the centre takes +26 too";
  }
}

// A full pool leaves bursts out; every allocation is still tried.
TEST_F(BigGrenadeTest, MissingBurstsAreLeftOut) {
  free_effects = 3;
  poke8(level_byte(0), 1);
  fill_pattern(effect(0), 72 * 4);
  flying(kShot, 10, -20, 30, 0, 0, 0, 0);
  put_svector(kShot + 20, 10, -20, 30);
  expect_calls(blast_calls(1));  // nine allocations tried, eight turns
  expect_effect(kShot, {});
  // The large centre (with the spawn's +26) and the ring's first two, at 0
  // and 512, 250 out.
  expect_effect(effect(0), burst_fields(2, 10, -20, 30, true, 1));
  expect_effect(effect(1), burst_fields(1, 260, -20, 30, false));
  expect_effect(effect(2), burst_fields(1, 186, -20, 206, false));
  call(kBlastSpawn, kShot);
  EXPECT_EQ(peek8(effect(2) + 13), 1u);
  EXPECT_EQ(peek8(effect(3)), pattern_at(3 * 72)) << "no fourth burst";
}

TEST_F(BigGrenadeTest, TheGroupFollowsTheOwner) {
  flying(kShot, 5, 6, 7, 0, 0, 0, 0);
  put_svector(kShot + 44, 1, 2, 3);
  poke16(kShot + 152, 24);
  poke8(kShot + 12, 1);
  expect_calls(attack_calls(24, 0x6000));
  expect_effect(kShot, {{200, 4, 128}});
  call(kAttack, kShot);
  expect_svector(kHitList, 5, 6, 7);
  expect_svector(kHitList + 12, 1, 2, 3);
  EXPECT_EQ(peek16(kHitList + 6), 0x6206u);
}

TEST_F(BigGrenadeTest, TheMainEntryRunsTheStates) {
  map_check(0);
  calls_not_stated("the start's and the flight's cases state their calls");
  effects_not_stated("the start's and the flight's cases state their effects");
  run_main_entry(kStateTable, kStart, kFly, 2);
  EXPECT_EQ(peek8(kShot + 11), 1u);
  EXPECT_EQ(calls_of("func_80051BAC").size(), 2u);
}

}  // namespace

}  // namespace big_grenade_test
