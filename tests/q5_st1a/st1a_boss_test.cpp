// The arena boss's frame: the arena tests, one hit a frame, the exact-life
// hit, the lethal hit with and without the player, the voice of each life
// band once, the animation request, the start-up and the target points'
// touch damage by variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_boss_test {

constexpr uint32_t kTop = 0x8011C5C4, kInit = 0x8011C620, kMain = 0x8011C790,
                   kInside = 0x8011E9E8, kInsideOuter = 0x8011EA54, kNearCentre = 0x8011EAC0,
                   kHit = 0x8011EAFC, kDamage = 0x8011ED6C;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kPoint = 0x801E4000;
constexpr uint32_t kState = 0x801E0200;  // no loaded overlay holds it
constexpr uint32_t kPlayerLife = 0x800B521E, kPlayerHold = 0x800B55F9;

class St1aBossTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aBossTest() {
    also_writes(kPlayerHold, 1);  // the player's hold byte
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    poke8(kWork + 1, 0x33);
    poke16(kPlayerLife, 50);
    for (uint32_t i = 0; i < 8; ++i) poke32(0x80132EF0 + 4 * i, kState);
    record({"func_800322A8", "func_80032488", "func_800341BC", "ApplyMatrixSV", "func_8002C8CC",
            "func_8002F9C4", "func_80033500", "func_800177CC"});
    answer_import("rand", [this](const port_test::import_call&) { return random; });
  }
  uint32_t at(int x, int z) {
    poke16(kPoint, uint32_t(x));
    poke16(kPoint + 2, 0);
    poke16(kPoint + 4, uint32_t(z));
    return kPoint;
  }
  void life(int now, int max = 6400) {
    poke16(kWork + 110, uint32_t(now));
    poke16(kWork + 176, uint32_t(max));
  }
  std::vector<uint32_t> sound_ids() const { return args_of("Sound_call2"); }
  uint32_t random = 0;

  // The boss's routines as the game plays them, run on a copy of
  // the work with the stand-ins' answers (rand `random`, the state routine
  // recorded): the calls and the whole effect on the boss.
  struct model : st1a_work_model::work_model<St1aBossTest> {
    bool holds = false;  // the lethal hit holds the player for the defeat scene
    void damage() {
      const int32_t life = g16(110);
      s16(178, life);
      uint32_t d = 0;
      for (uint32_t k = 0; k < 18; ++k) {
        if (d == 0) d = g32(1096 + 8 * k) & 0xFFFFFF;
        s32(1096 + 8 * k, 0);
      }
      int32_t now = life;
      if (life < int32_t(d)) {
        now = 0;
        s16(110, 0);
        if (t->peek_s16(kPlayerLife) >= 0) {
          holds = true;
          s16(1240, -1);
          w[11] = 0;
          w[9] = 7;
          w[10] = 0;
        }
      } else if (d != 0) {
        calls.push_back({"Sound_call2", {160, kWork + 20}});
        s16(350, 0x7FFF);
        now = life - int32_t(d);
        s16(110, now);
      } else {
        s16(350, 0x4210);
      }
      if (now == g16(178)) return;
      const int32_t u = g16(176) >> 6;
      const struct {
        int32_t bound;
        uint32_t bit, sound;
      } bands[] = {{6, 0x001, 516}, {12, 0x002, 0}, {16, 0x004, 515}, {19, 0x008, 0},
                   {25, 0x010, 0},  {32, 0x020, 514}, {38, 0x040, 0}, {44, 0x080, 0},
                   {48, 0x100, 513}, {51, 0x200, 0}, {57, 0x400, 0}};
      for (const auto& b : bands) {
        if (now > b.bound * u) continue;
        if (g32(1308) & b.bit) return;
        s32(1308, g32(1308) | b.bit);
        uint32_t sound = b.sound;
        if (sound == 0) {
          calls.push_back({"rand", {}});
          sound = (t->random & 1) ? 506 : 507;
        }
        calls.push_back({"Sound_call2", {sound, kWork + 20}});
        return;
      }
    }
    void hit(uint32_t attack) {
      for (uint32_t k = 0; k < 18; ++k) {
        const uint32_t rec = 0x80132F90 + 8 * k, part = t->peek8(rec + 7);
        calls.push_back({"ApplyMatrixSV", {kWork + 576 + 32 * part, rec, port_test::any_word}});
        const uint32_t table = k < 8 ? 0x80133020 : 0x80133040;
        calls.push_back({"func_800341BC", {port_test::any_word, t->peek8(rec + 6), 0, 0x8000, w[1],
                                           kWork + 1096 + 8 * k,
                                           t->peek32(table + 4 * (g32(1312) * 4 + attack)), 0,
                                           k < 8 ? 0u : 0x80u}});
      }
    }
  };
  model start() { return model{{this, bytes(kWork, 1444)}}; }
  void expect_model(const model& md) {
    expect_calls(md.calls);
    expect_effect(kWork, st1a_work_model::changed<field_value>(bytes(kWork, 1444), md.w));
    // The player's hold byte: 1 from a lethal hit, untouched otherwise.
    if (md.holds) expect_effect(kPlayerHold, 1, {{0, 1, 1}});
    else expect_effect(kPlayerHold, 1, {});
  }
  void damage() {
    model md = start();
    md.damage();
    expect_model(md);
    call(kDamage, kWork);
  }
  void main_frame() {
    model md = start();
    for (uint32_t i = 0; i < 8; ++i) {
      md.w[44 + i] = md.w[20 + i];
      md.w[52 + i] = md.w[28 + i];
      md.w[60 + i] = md.w[36 + i];
    }
    md.damage();
    md.calls.push_back({kState, {kWork}});
    const int32_t request = md.g16(1240);
    if (request > 0) {
      md.s16(1240, 0);
      md.calls.push_back({"func_800322A8", {kWork, md.w[1242], md.w[1243]}});
    } else if (request == 0) {
      md.calls.push_back({"func_80032488", {kWork}});
    }
    md.hit(uint32_t(md.g16(1244)));
    expect_model(md);
    call(kMain, kWork);
  }
};

TEST_F(St1aBossTest, TheArenaTests) {
  const struct {
    int x, z;
    uint32_t inside, outer, near;
  } cases[] = {
      {1335, 1024, 1, 1, 0}, {1336, 1024, 0, 1, 0}, {-1335, 1024, 1, 1, 0},
      {0, -311, 1, 1, 0},    {0, 2359, 1, 1, 0},    {0, -312, 0, 1, 0},
      {1335, 2300, 0, 0, 0}, {1000, 2300, 1, 1, 0}, {1100, 2200, 1, 1, 0}, {1101, 2200, 0, 1, 0},
      {1435, 1024, 0, 1, 0}, {1436, 1024, 0, 0, 0}, {1210, 2233, 0, 0, 0},
      {0, 1024, 1, 1, 1},    {899, 1024, 1, 1, 1},  {900, 1024, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.z << ")");
    EXPECT_EQ(call(kInside, at(c.x, c.z)), c.inside);
    EXPECT_EQ(call(kInsideOuter, at(c.x, c.z)), c.outer);
    EXPECT_EQ(call(kNearCentre, at(c.x, c.z)), c.near);
  }
}

// Points 3 and 9 hit in one frame: only point 3's 40 counts, both cleared.
TEST_F(St1aBossTest, OnlyTheLowestPointsHitCounts) {
  life(5000);
  poke32(kWork + 1096 + 8 * 3, 0x08000028);
  poke32(kWork + 1096 + 8 * 9, 0x08000064);
  poke32(kWork + 1096 + 8 * 1, 0x08000000);
  damage();
  EXPECT_EQ(peek_s16(kWork + 110), 4960);
  EXPECT_EQ(peek_s16(kWork + 178), 5000);
  EXPECT_EQ(peek32(kWork + 1096 + 8 * 3), 0u);
  EXPECT_EQ(peek32(kWork + 1096 + 8 * 9), 0u);
  EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
  damage();
  EXPECT_EQ(peek16(kWork + 350), 0x4210u) << "a frame without damage";
}

// Life 40 hit for 40: not lethal, the boss fights on at 0; the next hit
// kills it: the player held, the animation frozen, state 7.
TEST_F(St1aBossTest, AnExactLifeHitIsNotLethalTheNextOneIs) {
  life(40);
  poke8(kWork + 9, 3);
  poke32(kWork + 1096, 0x08000028);
  damage();
  EXPECT_EQ(peek_s16(kWork + 110), 0);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
  poke8(kWork + 10, 4);
  poke8(kWork + 11, 2);
  poke32(kWork + 1096, 0x08000001);
  damage();
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(peek_s16(kWork + 1240), -1);
  EXPECT_EQ(peek8(kPlayerHold), 1u);
}

// QUIRK kept: the player's life negative, a lethal hit leaves the boss at
// 0 in its state.
TEST_F(St1aBossTest, ALethalHitWhileThePlayerIsDownLeavesTheBossAt0) {
  poke16(kPlayerLife, 0xFFFF);
  life(10);
  poke8(kWork + 9, 3);
  poke32(kWork + 1096, 0x08000064);
  damage();
  EXPECT_EQ(peek_s16(kWork + 110), 0);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kPlayerHold), 0u);
}

// Maximum 6400: u = 100. Into 25u < L <= 32u (sound 514) once; a second hit
// in that band says nothing; 506 or 507 by the random bit; the first band
// at or below 6u plays 516.
TEST_F(St1aBossTest, EachLifeBandSpeaksOnce) {
  life(3300);
  poke32(kWork + 1096, 0x08000064);  // 3200
  damage();
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{160, 514}));
  EXPECT_EQ(peek32(kWork + 1308), 0x020u);
  import_calls.clear();
  poke32(kWork + 1096, 0x08000064);  // 3100
  damage();
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{160}));

  const struct {
    int life_after;
    uint32_t random, sound, bit;
  } cases[] = {{2400, 1, 506, 0x010}, {1800, 0, 507, 0x008}, {600, 0, 516, 0x001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.life_after);
    import_calls.clear();
    random = c.random;
    poke32(kWork + 1096, 0x08000000 | uint32_t(peek_s16(kWork + 110) - c.life_after));
    damage();
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{160, c.sound}));
    EXPECT_NE(peek32(kWork + 1308) & c.bit, 0u);
  }
  EXPECT_EQ(peek32(kWork + 1308) & 0x006u, 0u) << "bands skipped in one hit stay silent";
}

TEST_F(St1aBossTest, TheAnimationRequest) {
  const struct {
    int request;
    uint32_t starts, advances;
    int request_after;
  } cases[] = {{1, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    import_calls.clear();
    life(500);
    poke16(kWork + 1240, uint32_t(c.request));
    poke8(kWork + 1242, 9);
    poke8(kWork + 1243, 4);
    main_frame();
    const auto starts = calls_of("func_800322A8");
    EXPECT_EQ(starts.size(), c.starts);
    if (!starts.empty()) {
      EXPECT_EQ(starts[0].args[1], 9u);
      EXPECT_EQ(starts[0].args[2], 4u);
    }
    EXPECT_EQ(calls_of("func_80032488").size(), c.advances);
    EXPECT_EQ(peek_s16(kWork + 1240), c.request_after);
    EXPECT_EQ(calls_of("func_800341BC").size(), 18u);
  }
}

// Variant 1 (level 2), attack index 2: word 6 of both touch tables; the
// back points carry the record flag 0x80; part 3's matrix and position.
TEST_F(St1aBossTest, TheTargetPointsTakeTheVariantsTouchDamage) {
  poke8(0x800C1B6B, 2);
  const auto init = [&] {
    // Bound, the parts' scales neutral, the boss's area cleared; then its
    // first animation. The copies and cleared fields as its start-up lists.
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80033500", {kWork}},
                  {"func_800177CC", {kWork + 1088, kWork + 1312}}, {"func_800322A8", {kWork, 0, 0}}});
    {
      model md = start();
      md.w[0] |= 0x42;
      md.s32(1308, 0);
      md.s32(344, 0x02000200);
      md.s32(348, 0x42100200);
      md.s32(20, 0xFFCD0000);
      md.s16(24, 1024);
      md.s32(28, 0);
      md.s32(32, 0xFFCD0000);
      md.s32(36, 0x04000000);
      md.s16(100, 0);
      md.s16(102, 0);
      md.s16(88, 0);
      md.s32(120, 0);
      md.s32(84, 0);
      md.s32(68, 0);
      md.s32(72, 0);
      md.w[8] = 1;
      md.s32(1312, 1);
      for (uint32_t i = 0; i < 8; ++i) {
        md.w[44 + i] = md.w[20 + i];
        md.w[52 + i] = md.w[28 + i];
        md.w[60 + i] = md.w[36 + i];
      }
      md.s32(16, 0);
      md.w[1242] = md.w[1243] = 0;
      md.w[9] = 0;
      md.s16(1240, 0);
      std::vector<field_value> writes;
      const std::vector<uint8_t> before = bytes(kWork, 1444);
      for (uint32_t i = 0; i < 1444; ++i)
        if (md.w[i] != before[i]) writes.push_back({i, 1, md.w[i]});
      expect_effect(kWork, writes);
    }
    call(kInit, kWork);
  };
  // On a pattern-filled work first: only the listed fields change.
  fill_pattern(kWork, 1444);
  init();
  fill(kWork, 1444, 0);
  init();
  EXPECT_EQ(peek32(kWork + 1312), 1u);
  EXPECT_EQ(peek8(kWork), 0x42u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 22), -51);
  EXPECT_EQ(peek32(kWork + 32), 0xFFCD0000u);
  EXPECT_EQ(peek_s16(kWork + 24), 1024);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200})) << "scale 512";
  poke8(kWork + 1, 0x33);
  put_words(0x80133020, {1, 2, 3, 4, 5, 6, 0x10000077, 8});
  put_words(0x80133040, {11, 12, 13, 14, 15, 16, 0x20000099, 18});
  for (uint32_t k = 0; k < 18; ++k) put_words(0x80132F90 + 8 * k, {0, 0x03200000 | k});
  poke16(kWork + 384 + 8 * 3, 100);
  answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
    poke16(c.args[2], 7);
    poke16(c.args[2] + 2, 8);
    poke16(c.args[2] + 4, 9);
    return 0u;
  });
  import_calls.clear();
  {
    model md = start();
    md.hit(2);
    expect_model(md);
  }
  call(kHit, kWork, 2);
  const auto regs = calls_of("func_800341BC");
  ASSERT_EQ(regs.size(), 18u);
  const auto mats = calls_of("ApplyMatrixSV");
  EXPECT_EQ(mats[3].args[0], kWork + 576 + 32 * 3);
  EXPECT_EQ(mats[3].args[1], 0x80132F90u + 24);
  for (uint32_t k : {0u, 7u, 8u, 17u}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(regs[k].args[1], 32u);
    EXPECT_EQ(regs[k].args[4], 0x33u);
    EXPECT_EQ(regs[k].args[5], kWork + 1096 + 8 * k);
    EXPECT_EQ(regs[k].args[6], k < 8 ? 0x10000077u : 0x20000099u);
    EXPECT_EQ(regs[k].args[8], k < 8 ? 0u : 0x80u);
  }
}

TEST_F(St1aBossTest, TheTopRunsTheModeAndDrawsTheShadow) {
  poke32(0x80132EE4 + 8, kState);
  poke8(kWork + 8, 2);
  expect_calls({{kState, {kWork}}, {"func_8002C8CC", {kWork, 256, 512, 0}}});
  expect_effect(kWork, {});
  call(kTop, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kState);
  const auto shadow = calls_of("func_8002C8CC");
  ASSERT_EQ(shadow.size(), 1u);
  EXPECT_EQ(shadow[0].args[1], 256u);
}

}  // namespace st1a_boss_test
