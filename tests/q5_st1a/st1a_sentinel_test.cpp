// The sentinel's frame: start-up (part works, life and thresholds), the
// damage handler's voices, flash and knock-back sounds, the killing blow
// with and without the player's hold, the action pick's rows and repeat
// rule, the player-down taunt and the next action after a finished one.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_sentinel_test {

constexpr uint32_t kTop = 0x8011925C, kInit = 0x80119320, kMain = 0x80119714,
                   kPick = 0x8011C080, kDamage = 0x8011C260;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
constexpr uint32_t kModes = 0x80132DA0, kActions = 0x80132DAC;
constexpr uint32_t kClassWord = 0x8009884C, kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kThresholds = 0x80139738;
constexpr uint32_t kAction = 0x801E0200;  // no loaded overlay holds it
constexpr uint32_t kPartWorks = 0x801E4000;
constexpr uint32_t kPlayerLife = 0x800B521E;

class St1aSentinelTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSentinelTest() {
    declare_stage_storage();     // the five life thresholds
    also_writes(0x80132ED4, 5);  // the effective weights of the last pick
    for (uint32_t k = 0; k < 4; ++k) declare_work(kPartWorks + 268 * k, 268);  // the part works, outside the pools
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    poke8(kWork + 1, 0x42);
    poke8(kWork + 2, 4);
    poke32(kClassWord, kRecords);
    poke32(kRecords + 16, kRecord);
    fill(kRecord, 16, 0);
    poke8(kRecord + 8, 10);  // life 1280
    poke8(kRecord + 9, 50);  // knock-back limit
    for (uint32_t i = 0; i < 8; ++i) poke32(kActions + 4 * i, kAction);
    poke16(kPlayerLife, 100);
    record({"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032488", "func_8005D620",
            "func_8005D4C0", "func_8004B414", "func_8002C8CC", "func_800341BC", "ApplyMatrix",
            "func_80033A28", "func_8003346C"});
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_80042208", [this](const port_test::import_call&) { return hold; });
  }
  void life(int32_t now, int32_t max = 1280) {
    poke16(kWork + 110, uint32_t(now));
    poke16(kWork + 176, uint32_t(max));
  }
  std::vector<uint32_t> sound_ids() const { return args_of("Sound_call2"); }
  uint32_t random = 0, hold = 1;
  // The part works the allocator hands the start-up (0: refused).
  std::vector<uint32_t> granted_parts;
  // What the action routine's stand-in stores in +172 (-1: nothing).
  int action_anim = -1;

  // The sentinel's routines as the game plays them, run on a
  // copy of the work: the calls of the routine called and its whole effect.
  struct model : st1a_work_model::work_model<St1aSentinelTest> {
    // The pick's effective weights, the life thresholds and the part works
    // the call writes.
    std::vector<field_value> weights{}, thresholds{};
    std::vector<std::pair<uint32_t, std::vector<field_value>>> made{};
    uint32_t flags() const { return uint32_t(g16(1088)) & 0xFFFF; }
    void set_flags(uint32_t f) { s16(1088, int32_t(f)); }
    uint32_t record() const { return t->peek32(t->peek32(kClassWord) + 4 * w[2]); }
    void sound(uint32_t id) { rec({"Sound_call2", {id, kWork + 20}}); }
    void colours(uint32_t c) {
      for (uint32_t k = 0; k < 16; ++k) s16(390 + 8 * k, int32_t(c));
    }
    void damage() {
      const uint32_t hit = g32(1112);
      if ((hit & 0xFFFFFF) == 0) return;
      if ((hit & 0x38000000) == 0) {
        sound(163);
        return;
      }
      const int32_t d = int32_t(hit & 0xFFFF);
      s16(178, g16(110));
      int32_t life = int16_t(g16(110) - d);
      if (life < 1) {
        rec({"func_80042208", {}});
        if (t->hold) {
          life = 0;
          s16(178, 0);
          set_flags(flags() & ~0x000Cu);
        } else {
          life = 1;
        }
      }
      s16(110, life);
      int32_t kind = g16(1210);
      if (kind != 3) {
        if (kind < 0 && life < int32_t(t->peek32(g32(1204)))) {
          kind = 0;
          s16(1210, 0);
          s16(1208, 60);
          s32(1204, g32(1204) + 4);
          sound(481);
        }
        if (kind <= 2) {
          const int32_t q = int16_t(g16(176) / 10);
          const struct {
            int32_t k;
            uint32_t flag, sound;
          } phases[] = {{7, 0x0800, 485}, {5, 0x1000, 486}, {2, 0x2000, 487}};
          for (const auto& ph : phases) {
            if ((flags() & ph.flag) || !(life < ph.k * q)) continue;
            set_flags(flags() | ph.flag);
            s16(1210, 3);
            s16(1208, 60);
            sound(ph.sound);
            break;
          }
        }
      }
      if (flags() & 0x0008) {
        s16(1098, g16(1098) + d);
        if ((hit & 0x20000000) || g16(1098) >= int32_t(t->peek8(record() + 9))) {
          sound(162);
          s16(1098, 0);
        }
      } else {
        sound(160);
      }
      colours(0x7FFF);
      w[15] |= 2;
    }
    void pick() {
      uint32_t f = flags(), row;
      if (!(f & 0x40)) {
        f |= 0x40;
        row = 0x80132EBC;
      } else {
        f &= ~0x40u;
        row = g16(110) < (g16(176) >> 1) ? 0x80132ECC : 0x80132EC4;
      }
      set_flags(f);
      uint32_t weight[5], total = 0;
      for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t cand = t->peek8(0x80132EDC + i);
        weight[i] = (cand == w[1212] && w[1213] >= 2) ? 0 : t->peek8(row + i);
        total += weight[i];
        weights.push_back({i, 1, weight[i]});
      }
      uint32_t r = total ? (uint32_t(g16(1090)) & 0xFFFF) % total : 0, choice = 0;
      for (uint32_t i = 0; i < 5; ++i) {
        if (r < weight[i]) {
          choice = t->peek8(0x80132EDC + i);
          break;
        }
        r -= weight[i];
      }
      s16(10, 0);
      w[9] = uint8_t(choice);
      if (choice == 5) s16(1200, 1);
      w[1213] = choice == w[1212] ? uint8_t(w[1213] + 1) : 0;
      w[1212] = uint8_t(choice);
    }
    void main_frame() {
      w[173] = w[172];
      for (uint32_t i = 0; i < 8; ++i) {
        w[44 + i] = w[20 + i];
        w[52 + i] = w[28 + i];
        w[92 + i] = w[84 + i];
        w[60 + i] = w[36 + i];
      }
      colours(0x4210);
      rec({"rand", {}});
      s16(1090, int32_t(t->random));
      rec({"func_8005D4C0", {}});
      w[14] &= 0xF8;
      w[15] &= 0x11;
      if (flags() & 0x0004) damage();
      rec({t->peek32(kActions + 4 * w[9]), {kWork}});
      if (t->action_anim >= 0) w[172] = uint8_t(t->action_anim);
      const uint32_t collision = t->peek32(0x80132DE4 + 4 * int8_t(w[1171]));
      s32(120, collision);
      if (collision) rec({"func_8004B414", {kWork}});
      s32(1100, 0);
      if (flags() & 0x0001) {
        const uint32_t n = w[9];
        bool other = false;
        if (n >= 7) {
          w[9] = 0;
        } else if (n == 1) {
          w[9] = 2;
        } else if (n == 5 && g16(110) > 0) {
          const int32_t c = g16(1200);
          s16(1200, c - 1);
          if (c == 1) other = true;
        } else {
          other = true;
        }
        if (other) {
          if (g16(110) < 1) {
            w[9] = 7;
          } else {
            ++depth;
            pick();
            --depth;
          }
        }
        s16(10, 0);
        set_flags(flags() & ~1u);
      }
      if (g16(1098) != 0) s16(1098, g16(1098) - 1);
      if (g16(1208) != 0) {
        s16(1208, g16(1208) - 1);
      } else {
        s16(1210, -1);
      }
      if (flags() & 0x20) {
        if (w[172] != w[173]) {
          rec({"func_800322A8", {kWork, w[172], 0}});
        } else {
          rec({"func_80032488", {kWork}});
        }
      } else {
        rec({"func_80033A28", {kWork}});
        rec({"func_8003346C", {kWork}});
      }
      for (uint32_t k = 0; k < 3; ++k) s16(68 + 2 * k, (g16(20 + 2 * k) - g16(44 + 2 * k)) * 16);
      if ((w[0] & 2) && g16(390) == 0x4210) rec({"func_8002C8CC", {kWork, 128, 512, 0}});
      if ((w[0] & 1) && (flags() & 2)) {
        s16(1144, 0);
        s16(1146, (flags() & 0x400) ? -512 : 512);
        s16(1148, 0);
        rec({"ApplyMatrix", {kWork + 576, kWork + 1144, kWork + 1152}});
        for (uint32_t k = 0; k < 3; ++k) s16(1104 + 2 * k, g16(384 + 2 * k) + int32_t(g32(1152 + 4 * k)));
        rec({"func_800341BC", {kWork + 1104, 104, 0, 0x8000, w[1], kWork + 1112,
                               uint32_t(g16(1096) & 0xFFFF) | t->peek32(0x80132DF0 + 4 * w[1170]), 0, 0}});
      }
    }
    void init() {
      w[0] |= 2;
      rec({"func_8002F9C4", {kWork, 0}});
      colours(0x4210);
      for (uint32_t o : {344u, 346u, 348u}) s16(o, 512);
      s16(350, 0);
      s32(100, 0);
      s16(88, 0);
      s16(84, 0);
      s32(1112, 0);
      s32(1116, 0);
      for (uint32_t o = 1092; o < 1100; ++o) w[o] = 0;
      set_flags(0x26);
      for (uint32_t o = 68; o < 76; ++o) w[o] = 0;
      s16(76, 0);  // the dash speed too: the first charge starts from rest
      rec({"func_80036478", {kWork + 1128, 0, uint32_t(-96)}});
      s16(1200, 0);
      s16(1172, 0);
      w[1170] = w[1171] = 0;
      s32(1100, 0);
      s16(1208, 0);
      s16(1210, -1);
      w[1212] = w[1213] = 0;
      const uint32_t parts[] = {5, 10, 6, 11};
      for (uint32_t i = 0; i < 4; ++i) {
        rec({"func_80031518", {}});
        const uint32_t got = i < t->granted_parts.size() ? t->granted_parts[i] : 0;
        s32(1176 + 4 * i, got);
        if (got) {
          w[251 + 4 * parts[i]] = 0xFF;
          // Flags 1, class 52, the sentinel's slot id and the part number,
          // kept through rooms (run flags 3 from the allocator, bit 0x20).
          made.push_back({got, t->merged({t->handed(true), {{0, 1, 1}, {2, 1, 52}, {12, 1, w[1]},
                                                          {13, 1, parts[i]}, {6, 1, 0x23}}})});
        }
      }
      const int32_t life = int32_t(t->peek8(record() + 8)) * 128;
      s16(178, life);
      s16(176, life);
      s16(110, life);
      s32(120, 0);
      s32(16, 0);
      s32(1204, kThresholds);
      // The thresholds: 9, 6, 4 and 1 tenths of the life, then -1.
      const uint32_t q = uint32_t(life / 10);
      thresholds = {{0, 4, 9 * q}, {4, 4, 6 * q}, {8, 4, 4 * q}, {12, 4, q}, {16, 4, 0xFFFFFFFF}};
      s32(8, 1);
      rec({"func_800322A8", {kWork, 0, 0}});
      rec({"func_8005D620", {kWork, 0, 0, 129, 0x00805058}});
      main_frame();
    }
    void top() {
      rec({t->peek32(kModes + 4 * w[8]), {kWork}});
      ++depth;
      if (t->peek32(kModes + 4 * w[8]) == kInit) init();
      --depth;
      if (g16(1210) <= 1) {
        if (t->peek_s16(kPlayerLife) <= 0) {
          if (!(flags() & 0x200) && !(g16(1090) & 1)) {
            s16(1208, 60);
            s16(1210, 2);
            sound(489);
          }
          set_flags(flags() | 0x200);
        } else {
          set_flags(flags() & ~0x200u);
        }
      }
      s32(1112, 0);
    }
  };
  void run(uint32_t routine) {
    model md{{this, bytes(kWork, 1444)}};
    if (routine == kDamage) md.damage();
    if (routine == kPick) md.pick();
    if (routine == kMain) md.main_frame();
    if (routine == kInit) md.init();
    if (routine == kTop) md.top();
    expect_calls(md.calls);
    expect_effect(kWork, st1a_work_model::changed<field_value>(bytes(kWork, 1444), md.w));
    expect_effect(0x80132ED4, 5, md.weights);
    expect_effect(kThresholds, 20, md.thresholds);
    for (const auto& [a, f] : md.made) expect_effect(a, f);
    call(routine, kWork);
  }
};

// Unit 10: life 1280, thresholds 9, 6, 4 and 1 tenths, then -1. The second
// part work is refused: its address stays 0 and the sentinel draws it.
TEST_F(St1aSentinelTest, TheStartUpSetsLifeThresholdsAndThePartWorks) {
  uint32_t grants = 0;
  answer_import("func_80031518", [&](const port_test::import_call&) {
    const uint32_t n = grants++;
    if (n == 1) return 0u;
    as_allocated(kPartWorks + 268 * n, true);
    return kPartWorks + 268 * n;
  });
  granted_parts = {kPartWorks, 0, kPartWorks + 268 * 2, kPartWorks + 268 * 3};
  fill_pattern(kPartWorks, 268 * 4);
  poke32(kWork + 1112, 0x10000005);
  poke16(kWork + 76, 900);
  poke8(kWork, 1);
  fill(kWork + 1144, 8, 0x5A);
  run(kInit);
  EXPECT_EQ(peek8(kWork), 3u) << "drawn";
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(peek16(kWork + 346), 512u);
  EXPECT_EQ(peek16(kWork + 1144), 0u) << "the attack offset's x";
  EXPECT_EQ(peek16(kWork + 1148), 0u) << "the attack offset's z";
  EXPECT_EQ(peek16(kWork + 1150), 0x5A5Au) << "past the attack offset";
  EXPECT_EQ(peek_s16(kWork + 110), 1280);
  EXPECT_EQ(peek_s16(kWork + 176), 1280);
  EXPECT_EQ(peek_s16(kWork + 178), 1280);
  EXPECT_EQ(words(kThresholds, 5),
            (std::vector<uint32_t>{1152, 768, 512, 128, 0xFFFFFFFF}));
  EXPECT_EQ(peek32(kWork + 1204), kThresholds);
  EXPECT_EQ(peek_s16(kWork + 1210), -1);
  EXPECT_EQ(peek16(kWork + 1088), 0x0026u);
  EXPECT_EQ(peek_s16(kWork + 76), 0) << "the first charge starts from rest";
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(kWork + 1176, 4),
            (std::vector<uint32_t>{kPartWorks, 0, kPartWorks + 268 * 2, kPartWorks + 268 * 3}));
  const uint32_t parts[] = {5, 10, 6, 11};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(parts[i]);
    if (i == 1) {
      EXPECT_EQ(peek8(kWork + 251 + 4 * parts[i]), 0u);
      continue;
    }
    const uint32_t p = kPartWorks + 268 * i;
    EXPECT_EQ(peek8(p), 1u);
    EXPECT_EQ(peek8(p + 2), 52u);
    EXPECT_EQ(peek8(p + 12), 0x42u);
    EXPECT_EQ(peek8(p + 13), parts[i]);
    EXPECT_EQ(peek8(p + 6), 0x23u) << "the allocator's run flags 3, kept through rooms";
    EXPECT_EQ(peek8(kWork + 251 + 4 * parts[i]), 0xFFu);
  }
  const auto popup = calls_of("func_8005D620");
  ASSERT_EQ(popup.size(), 1u);
  EXPECT_EQ(popup[0].args[3], 129u);
  EXPECT_EQ(popup[0].args[4], 0x00805058u);
  ASSERT_EQ(address_calls.size(), 1u) << "the first frame runs at once";
  EXPECT_EQ(address_calls[0].address, kAction);
  // A frame takes the collision record of its index.
  put_words(0x80132DE4, {0x80181200, 0x80181300, 0x80181400});
  poke8(kWork + 1171, 2);
  run(kMain);
  EXPECT_EQ(words(0x80132DE4, 3), (std::vector<uint32_t>{0x80181200, 0x80181300, 0x80181400}));
  EXPECT_EQ(peek32(kWork + 120), 0x80181400u);
}

// 1280 to 700: the threshold 1152 passed (481) and below 7 x 128 (485) in
// the same hit, leaving kind 3; then a hit within that voice says nothing.
TEST_F(St1aSentinelTest, OneHitCanGiveAThresholdAndAPhaseVoice) {
  life(1280);
  poke32(kWork + 1204, kThresholds);
  put_words(kThresholds, {1152, 768, 512, 128, 0xFFFFFFFF});
  poke16(kWork + 1210, 0xFFFF);
  poke16(kWork + 1088, 0x0026);
  poke32(kWork + 1112, 0x08000000 | 580);
  run(kDamage);
  EXPECT_EQ(peek_s16(kWork + 110), 700);
  EXPECT_EQ(peek_s16(kWork + 178), 1280);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{481, 485, 160}));
  EXPECT_EQ(peek_s16(kWork + 1210), 3);
  EXPECT_EQ(peek_s16(kWork + 1208), 60);
  EXPECT_EQ(peek32(kWork + 1204), kThresholds + 4);
  EXPECT_EQ(peek16(kWork + 1088) & 0x3800u, 0x0800u);
  EXPECT_EQ(peek16(kWork + 390), 0x7FFFu);
  EXPECT_EQ(peek8(kWork + 15) & 2u, 2u);

  import_calls.clear();
  poke32(kWork + 1112, 0x08000000 | 100);
  run(kDamage);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{160}));
  EXPECT_EQ(peek32(kWork + 1204), kThresholds + 4) << "768 waits for the voice to end";
}

TEST_F(St1aSentinelTest, HitsWithoutDamageOrWeaponKind) {
  life(1280);
  poke16(kWork + 1088, 0x0026);
  poke16(kWork + 390, 0x4210);
  for (uint32_t hit : {0x38000000u, 0x02000040u}) {
    SCOPED_TRACE(hit);
    import_calls.clear();
    poke32(kWork + 1112, hit);
    run(kDamage);
    EXPECT_EQ(peek_s16(kWork + 110), 1280);
    EXPECT_EQ(peek16(kWork + 390), 0x4210u) << "no flash";
    EXPECT_EQ(sound_ids(), hit == 0x38000000u ? std::vector<uint32_t>{}
                                                : std::vector<uint32_t>{163});
  }
}

// Knock-back counted: the sum reaching the class's limit (50) or a forced
// knock-back plays 162 and restarts the sum.
TEST_F(St1aSentinelTest, TheKnockBackSumPlays162AtItsLimit) {
  const struct {
    uint32_t hit;
    int32_t sum_before, sum_after;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {0x08000000 | 20, 10, 30, {}},
      {0x08000000 | 20, 30, 0, {162}},
      {0x28000000 | 1, 0, 0, {162}},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    life(300);
    poke16(kWork + 1210, 3);
    poke16(kWork + 1088, 0x000E);
    poke16(kWork + 1098, uint32_t(c.sum_before));
    poke32(kWork + 1112, c.hit);
    run(kDamage);
    EXPECT_EQ(peek_s16(kWork + 1098), c.sum_after);
    EXPECT_EQ(sound_ids(), c.sounds);
  }
}

// The beating hit: held for the defeat it goes to 0, stops taking damage
// and plays 160; with the hold refused it stays at 1 and its knock-back
// sum goes on.
TEST_F(St1aSentinelTest, TheBeatingHitAndTheRefusedHold) {
  for (uint32_t granted : {1u, 0u}) {
    SCOPED_TRACE(granted);
    import_calls.clear();
    hold = granted;
    life(30);
    poke16(kWork + 1210, 3);
    poke16(kWork + 1088, 0x000E);
    poke16(kWork + 1098, 0);
    poke32(kWork + 1112, 0x08000000 | 60);
    run(kDamage);
    EXPECT_EQ(peek_s16(kWork + 110), granted ? 0 : 1);
    EXPECT_EQ(peek_s16(kWork + 178), granted ? 0 : 30);
    EXPECT_EQ(peek16(kWork + 1088) & 0x000Cu, granted ? 0u : 0x000Cu);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{granted ? 160u : 162u})
        << "the refused hold keeps counting the knock-back (60 of 50)";
  }
}

// Candidates (3, 4, 5, 6, 3), every weight 1, 3 picked three times in a
// row: only 4, 5 and 6 remain, by the random halfword mod 3.
TEST_F(St1aSentinelTest, ThePickBarsAFourthRepeat) {
  put_words(0x80132EDC, {0x06050403, 0x00000003});
  put_words(0x80132EBC, {0x01010101, 0x00000001});
  const struct {
    uint32_t random, action;
  } cases[] = {{0, 4}, {1, 5}, {2, 6}, {0xFFFF, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    poke16(kWork + 1088, 0);
    poke16(kWork + 1090, c.random);
    poke8(kWork + 1212, 3);
    poke8(kWork + 1213, 2);
    poke16(kWork + 10, 0x0505);
    run(kPick);
    EXPECT_EQ(peek8(kWork + 9), c.action);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(bytes(0x80132ED4, 5), (std::vector<uint8_t>{0, 1, 1, 1, 0}));
    EXPECT_EQ(peek8(kWork + 1212), c.action);
    EXPECT_EQ(peek8(kWork + 1213), 0u);
    EXPECT_EQ(peek_s16(kWork + 1200), c.action == 5 ? 1 : 0);
    poke16(kWork + 1200, 0);
  }
}

// The rows alternate: the alternate row, then the life's row (wounded below
// half of the maximum, 640 of 1280).
TEST_F(St1aSentinelTest, ThePickAlternatesItsRows) {
  put_words(0x80132EDC, {0x04030201, 0x00000005});
  put_words(0x80132EBC, {0x00000001, 0});  // alternate: candidate 1
  put_words(0x80132EC4, {0x00000100, 0});  // healthy: candidate 2
  put_words(0x80132ECC, {0x00010000, 0});  // wounded: candidate 3
  const struct {
    int32_t life;
    uint32_t flags, action, flags_after;
  } cases[] = {{1280, 0, 1, 0x40}, {640, 0x40, 2, 0}, {639, 0x40, 3, 0}};
  for (const auto& c : cases) {
    life(c.life);
    poke16(kWork + 1088, c.flags);
    poke8(kWork + 1213, 0);
    run(kPick);
    EXPECT_EQ(peek8(kWork + 9), c.action);
    EXPECT_EQ(peek16(kWork + 1088), c.flags_after);
  }
}

// After a finished action: 7 or more to hover, a charge to the warp, a
// leap again while its counter lasts, a beaten sentinel to its defeat.
TEST_F(St1aSentinelTest, TheNextActionAfterAFinishedOne) {
  put_words(0x80132EDC, {0x00000000, 0});
  put_words(0x80132EBC, {0x00000001, 0});
  put_words(0x80132EC4, {0x00000001, 0});
  const struct {
    uint32_t action;
    int32_t life, repeats;
    uint32_t next;
    int32_t repeats_after;
  } cases[] = {
      {7, 0, 0, 0, 0},   {1, 500, 0, 2, 0}, {5, 500, 3, 5, 2}, {5, 500, 1, 0, 0},
      {5, 0, 3, 7, 3},   {3, 0, 0, 7, 0},   {0, 500, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " life " << c.life);
    life(c.life);
    poke8(kWork + 9, c.action);
    poke16(kWork + 10, 0x0303);
    poke16(kWork + 1200, uint32_t(c.repeats));
    poke16(kWork + 1088, 0x0001);
    run(kMain);
    EXPECT_EQ(peek8(kWork + 9), c.next);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
    EXPECT_EQ(peek_s16(kWork + 1200), c.repeats_after);
  }
}

// The voice timer counts down each frame while it runs and keeps the
// voice; once it is 0 the voice kind is none (-1). With flag 0x0020 a
// newly asked animation starts from key frame 0.
TEST_F(St1aSentinelTest, TheVoiceTimerRunsOutToNoVoice) {
  life(500);
  poke8(kWork + 9, 0);
  const struct {
    int16_t timer, kind;
    int16_t timer_after, kind_after;
  } cases[] = {{60, 2, 59, 2}, {1, 1, 0, 1}, {0, 1, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    poke16(kWork + 1088, 0x0020);
    poke16(kWork + 1208, uint16_t(c.timer));
    poke16(kWork + 1210, uint16_t(c.kind));
    poke8(kWork + 172, 6);
    poke8(kWork + 173, 6);
    by_address = [this](const port_test::address_call&) {
      poke8(kWork + 172, 9);
      return 0u;
    };
    action_anim = 9;
    import_calls.clear();
    run(kMain);
    EXPECT_EQ(peek_s16(kWork + 1208), c.timer_after);
    EXPECT_EQ(peek_s16(kWork + 1210), c.kind_after);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 9u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  }
}

// Killed mid-action: the action runs on until it reports done, then the
// defeat follows; at life 0 no more damage is handled.
TEST_F(St1aSentinelTest, AKillingBlowMidActionWaitsForTheActionsEnd) {
  life(20);
  poke8(kWork + 9, 3);
  poke16(kWork + 1088, 0x0026);
  poke16(kWork + 1210, 3);
  poke32(kWork + 1112, 0x08000000 | 50);
  run(kMain);
  EXPECT_EQ(peek_s16(kWork + 110), 0);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  poke16(kWork + 1088, peek16(kWork + 1088) | 1);
  poke32(kWork + 1112, 0x08000000 | 50);
  import_calls.clear();
  run(kMain);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek_s16(kWork + 110), 0);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
}

// The player down: the taunt (489) only on an even random halfword and
// once per fall; life above 0 again re-arms it.
TEST_F(St1aSentinelTest, ThePlayerDownTauntComesOncePerFall) {
  poke32(kModes, kAction);
  poke8(kWork + 8, 0);
  const struct {
    int32_t player_life;
    uint32_t random;
    std::vector<uint32_t> sounds;
    bool down_flag;
  } frames[] = {
      {0, 1, {}, true},      // odd: no taunt, flagged anyway
      {-5, 0, {}, true},     // still down
      {10, 0, {}, false},    // up again
      {0, 0, {489}, true},   // down, even
  };
  for (const auto& fr : frames) {
    SCOPED_TRACE(fr.player_life);
    import_calls.clear();
    poke16(kPlayerLife, uint32_t(fr.player_life));
    poke16(kWork + 1090, fr.random);
    poke16(kWork + 1210, 0xFFFF);
    poke32(kWork + 1112, 0x1234);
    run(kTop);
    EXPECT_EQ(sound_ids(), fr.sounds);
    EXPECT_EQ((peek16(kWork + 1088) & 0x0200u) != 0, fr.down_flag);
    EXPECT_EQ(peek32(kWork + 1112), 0u);
  }
  EXPECT_EQ(peek_s16(kWork + 1210), 2);
  EXPECT_EQ(peek_s16(kWork + 1208), 60);
}

}  // namespace st1a_sentinel_test
