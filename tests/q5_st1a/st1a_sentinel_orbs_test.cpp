// The sentinel's orb volleys: the orb work it makes at an arm, the spiral
// sprites a gather record draws over its 15 counts, the throw sound by the
// number of orbs made, the aimed volley's timeline and its wait for an
// exact part count, and the sides without an arm.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_sentinel_orbs_test {

constexpr uint32_t kSpin = 0x8011A488, kAimed = 0x8011B4B4, kSpawn = 0x8011BD08,
                   kGather = 0x8011BDD8;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
constexpr uint32_t kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kArm0 = 0x8009D3B8, kArm1 = 0x8009D4C4;  // entries 4 and 5 of the 268 pool
constexpr uint32_t kLastEntry = 0x8009EFFC;
constexpr uint32_t kOrbA = 0x801E4000, kOrbB = 0x801E4200;
constexpr uint32_t kPrim = 0x801E5000;
constexpr uint32_t kTable = 0x80132DFC;
constexpr uint32_t kWave = 0x800BBCF8;

class St1aSentinelOrbsTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSentinelOrbsTest() {
    // The orbs (268-byte works) and the spiral's primitive packet, outside the pools.
    declare_work(kOrbA, 268);
    declare_work(kOrbB, 268);
    also_writes(kOrbA, 268);  // the sentinel drives the orbs it keeps in its words
    also_writes(kOrbB, 268);
    declare_work(kPrim, 40);
    seed_sentinel(kWork, kRecords, kRecord, {{10, 7}, {13, 9}});  // calm, aimed powers
    poke32(kWork + 1184, kArm0);
    fill(kArm0, 268 * 2, 0);
    poke8(kArm0 + 1, 100);
    poke8(kArm1 + 1, 101);
    fill(kWave, 128, 0);
    fill(kOrbA, 268, 0xEE);
    fill(kOrbB, 268, 0xEE);
    for (uint32_t i = 0; i < 24; ++i) poke16(kTable + 8 * i, 1000);  // never reached
    record({"func_8002FEA4", "func_80048E6C", "func_80031BEC"});
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (free_works.empty()) return 0u;
      const uint32_t w = free_works.front();
      free_works.erase(free_works.begin());
      as_allocated(w, true);
      return w;
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) { return prim; });
    answer_import("rsin", [](const port_test::import_call&) { return 2048u; });
    answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
  }
  size_t count_of(uint32_t id) const {
    size_t n = 0;
    for (uint32_t s : args_of("Sound_call2")) n += s == id;
    return n;
  }
  std::vector<uint32_t> free_works{kOrbA, kOrbB};
  uint32_t prim = kPrim;

  // The volleys as the game plays them, run on a copy of the work
  // with the stand-ins' answers (the turn 0, free works in `free_works`,
  // the primitive `prim`): the calls a call makes and its whole effect on
  // the sentinel.
  struct model : st1a_work_model::work_model<St1aSentinelOrbsTest> {
    size_t works_taken = 0;
    // What the call writes into the orbs and the spiral's primitives, in
    // order (a later field over an earlier one).
    std::map<uint32_t, std::vector<field_value>> made{};
    void put(uint32_t a, const std::vector<field_value>& f) {
      made[a].insert(made[a].end(), f.begin(), f.end());
    }
    // The orb of a side let go: its release byte.
    void release(uint32_t side) { put(g32(1192 + 4 * side), {{14, 1, 1}}); }
    uint32_t flags() const { return uint32_t(g16(1088)) & 0xFFFF; }
    void sound(uint32_t id) { calls.push_back({"Sound_call2", {id, kWork + 20}}); }
    void move(int32_t rise) { calls.push_back({"func_8002FEA4", {kWork, 0, uint32_t(rise), 0}}); }
    uint32_t arm(uint32_t side) const {
      const uint32_t a = g32(1184);
      if (a == 0 || side == 0) return a;
      return a == kLastEntry ? 0 : a + 268;
    }
    void gather(uint32_t side) {
      const uint32_t a = arm(side);
      if (a == 0) return;
      const int32_t c = int8_t(w[1202 + side]);
      for (uint32_t i = 0; i < 24; ++i) {
        const int32_t start = t->peek_s16(kTable + 8 * i);
        if (!(start < c && c < start + 16)) continue;
        calls.push_back({"func_8002D464", {}});
        if (t->prim == 0) continue;
        const int32_t n = c - start;
        const uint32_t angle = uint32_t(24 * n + t->peek_s16(kTable + 8 * i + 4)) & 0xFFF;
        calls.push_back({"rsin", {angle}});
        calls.push_back({"rcos", {angle}});
        // The sprite 24 n about the arm, drawn in to a sixteenth of its
        // radius and height, grey 8n + 8, size n + 8 (the stand-ins' sine
        // 2048, cosine 4096).
        const int32_t r = t->peek_s16(kTable + 8 * i + 2), h = t->peek_s16(kTable + 8 * i + 6);
        const int32_t radius = int16_t(r - (r / 16) * n), height = int16_t(h - (h / 16) * n);
        const int32_t x = t->peek_s16(a + 20) + ((2048 * radius) >> 12);
        const int32_t y = t->peek_s16(a + 22) + height;
        const int32_t z = t->peek_s16(a + 24) + ((4096 * radius) >> 12);
        const uint32_t g = uint32_t(8 * n + 8);
        put(t->prim, {{4, 4, 0x2E000000 + g * 0x010101}, {8, 4, (uint32_t(y) << 16) + uint32_t(x)},
                      {12, 4, 0x3D482040}, {16, 4, uint32_t(int16_t(z))}, {20, 4, 0x002E205F},
                      {24, 4, uint32_t(n + 8)}, {28, 4, 0x3F40}, {32, 4, 0}, {36, 4, 0x3F5F}});
      }
    }
    // The orb of a side; true when it was made.
    bool spawn(uint32_t side) {
      uint32_t orb = 0;
      if (arm(side) != 0) {
        calls.push_back({"func_80031518", {}});
        if (works_taken < t->free_works.size()) orb = t->free_works[works_taken++];
      }
      s32(1192 + 4 * side, orb);
      // Flags 1, class 48 subtype 0, routine 0, the arm's slot and the side,
      // not yet let go.
      if (orb)
        put(orb, t->merged({t->handed(true), {{0, 1, 1}, {2, 1, 48}, {3, 1, 0}, {4, 1, 0},
                                             {12, 1, t->peek8(arm(side) + 1)}, {13, 1, side},
                                             {14, 1, 0}, {15, 1, 0}}}));
      return orb != 0;
    }
    void turn_to_player(uint32_t from, int32_t limit) {
      calls.push_back({"func_80031BEC", {from, 0x800B51C4, uint32_t(g16(86)) & 0xFFFF, uint32_t(limit)}});
    }
  };
  void expect_model(const model& md) {
    expect_calls(md.calls);
    expect_effect(kWork, st1a_work_model::changed<field_value>(bytes(kWork, 1444), md.w));
    for (const auto& [a, f] : md.made) expect_effect(a, f);
  }
  model start() { return model{{this, bytes(kWork, 1444)}}; }
  void spin() {
    model md = start();
    const uint32_t step = md.w[10];
    const int32_t c = md.g16(1092);
    const int32_t y = md.g16(22);
    switch (step) {
      case 0:
        md.s16(1168, 96);
        md.w[10] = 1;
        md.w[172] = 6;
        md.s16(1092, 0);
        md.s16(1088, int32_t(md.flags() | 0x20));
        md.s16(1096, peek8(kRecord + 10));
        md.w[1202] = md.w[1203] = 0;
        md.w[1170] = md.w[1171] = 0;
        md.sound(471);
        if (md.g16(1210) <= 0) {
          md.s16(1208, 60);
          md.s16(1210, 1);
          md.sound(483);
        }
        break;
      case 1: {
        md.turn_to_player(kWork + 20, 128);
        const int32_t offset = peek_s16(0x800B555A) + md.g16(1168) - y;
        md.s16(78, offset);
        md.move((peek_s16(kWave + 2 * c) >> 6) + offset);
        md.s16(1092, (c + 2) & 63);
        if (md.w[167] & 0x80) {
          md.w[172] = 7;
          md.w[10] = 2;
          uint32_t f = md.flags() & ~0x180u;
          if (md.spawn(0)) f |= 0x80;
          if (md.spawn(1)) f |= 0x100;
          md.s16(1088, int32_t(f));
          if (f & 0x180) md.sound(472);
          md.s16(102, 0);
          md.w[15] |= 0x40;
          md.s16(100, (md.g16(1090) & 1) ? 2 : -2);
        }
        md.gather(0);
        md.gather(1);
        md.w[1202]++;
        md.w[1203]++;
        break;
      }
      case 2:
        md.s16(86, (md.g16(86) + md.g16(102)) & 0xFFF);
        md.s16(102, md.g16(102) + md.g16(100));
        for (uint32_t side = 0; side < 2; ++side)
          if (md.w[1202 + side]) {
            md.gather(side);
            md.w[1202 + side]--;
          }
        if (md.w[167] & 0x80) {
          if (md.flags() & 0x80) md.release(0);
          if (md.flags() & 0x100) md.release(1);
          md.w[10] = 3;
          md.w[15] = uint8_t((md.w[15] & 0x6F) | 0x80);
        }
        break;
      case 3:
        if (md.w[15] & 0x10) {
          md.w[172] = 8;
          md.s16(1168, -384);
          md.w[10] = 4;
          md.w[15] &= ~0x10;
          md.s16(1092, 16);
        }
        break;
      case 4: {
        md.calls.push_back({"func_80048E6C", {kWork}});
        const int32_t offset = y - (0 + md.g16(1168));
        md.s16(78, offset);
        md.move((peek_s16(kWave + 2 * (32 + c)) * offset) >> 12);
        md.s16(1092, c - 1);
        if (c - 1 < 0) md.s16(1088, int32_t(md.flags() | 1));
        break;
      }
    }
    expect_model(md);
    call(kSpin, kWork);
  }
  void aimed() {
    model md = start();
    const uint32_t step = md.w[10];
    const int32_t y = md.g16(22);
    if (step >= 2 && step <= 6 && step != 4) {
      if (md.g16(102) <= 127) md.s16(102, md.g16(102) + 16);
      md.turn_to_player(step <= 3 ? kWork + 424 : kWork + 464, md.g16(102));
    }
    switch (step) {
      case 0:
        md.s16(1168, -384);
        md.w[10] = 1;
        md.w[172] = 0;
        md.s16(1092, 0);
        md.s16(1094, 16);
        md.s16(1088, int32_t(md.flags() | 0x20));
        md.s16(1096, peek8(kRecord + 13));
        md.w[1170] = md.w[1171] = 0;
        md.w[12] = 0;
        if (md.g16(1210) <= 0) {
          md.s16(1208, 60);
          md.s16(1210, 1);
          md.sound(482);
        }
        break;
      case 1: {
        const int32_t c = md.g16(1092);
        const int32_t offset = peek_s16(0x800B555A) + md.g16(1168) - y;
        md.s16(78, offset);
        md.move((peek_s16(kWave + 2 * c) >> 6) + offset);
        md.s16(1094, md.g16(1094) - 1);
        md.s16(1092, (c + 2) & 63);
        if (md.g16(1094) < 0) {
          md.w[172] = 9;
          md.s16(1092, 21);
          md.s16(1094, 7);
          md.s16(102, 0);
          md.w[1202] = md.w[1203] = 0;
          md.w[10] = 2;
          md.sound(473);
        }
        break;
      }
      case 2:
        if (md.g16(1094) != 0) {
          md.s16(1094, md.g16(1094) - 1);
          break;
        }
        md.gather(0);
        md.w[1202]++;
        if (md.g16(1092) != 0) {
          md.s16(1092, md.g16(1092) - 1);
        } else {
          md.s16(1092, 6);
          md.w[10] = 3;
        }
        break;
      case 3:
      case 6: {
        const uint32_t side = step == 3 ? 0 : 1;
        md.s16(1092, md.g16(1092) - 1);
        if (md.g16(1092) < 0) {
          md.w[10] = uint8_t(step + 1);
          md.w[14] |= side == 0 ? 0x02 : 0x01;
          const uint32_t bit = side == 0 ? 0x80 : 0x100;
          uint32_t f = md.flags() & ~bit;
          if (md.spawn(side)) f |= bit;
          md.s16(1088, int32_t(f));
          if (f & bit) md.sound(472);
        }
        break;
      }
      case 4:
        if (md.w[12] == 2) {
          md.sound(473);
          if (md.flags() & 0x80) md.release(0);
          md.w[10] = 5;
          md.s16(102, 0);
          md.s16(1092, 21);
        }
        break;
      case 5:
        md.gather(1);
        md.w[1203]++;
        if (md.g16(1092) != 0) {
          md.s16(1092, md.g16(1092) - 1);
        } else {
          md.w[172] = 10;
          md.s16(1092, 6);
          md.w[10] = 6;
        }
        break;
      case 7:
        if (md.w[12] == 4) {
          if (md.flags() & 0x100) md.release(1);
          md.w[10] = 8;
          md.w[172] = 0;
          md.s16(1092, 8);
          md.w[14] |= 0x04;
        }
        break;
      case 8:
        md.s16(1092, md.g16(1092) - 1);
        if (md.g16(1092) < 0) {
          md.w[15] &= ~0x10;
          md.s16(1088, int32_t(md.flags() | 1));
        }
        break;
    }
    expect_model(md);
    call(kAimed, kWork);
  }
  uint32_t spawn(uint32_t side) {
    model md = start();
    md.spawn(side);
    expect_model(md);
    return call(kSpawn, kWork, side);
  }
  void gather(uint32_t side) {
    model md = start();
    md.gather(side);
    expect_model(md);
    call(kGather, kWork, side);
  }
};

// The spin volley's entry on a pattern-filled sentinel: height 96 below
// the body, animation 6, the counter and both gather counters 0, the
// motion-table flag, the calm contact power (class record byte 10), the
// indexes 0, sound 471 and, for a voice kind of 0 or below, the voice 483
// for 60 frames.
TEST_F(St1aSentinelOrbsTest, TheSpinVolleysEntryStartsTheSinkAndItsVoice) {
  const struct {
    const char* what;
    int voice;
    bool speaks;
  } rows[] = {{"silent", 0, true}, {"negative kind", -1, true}, {"speaking", 1, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kWork, 1444);
    put_fields(kWork, {{2, 1, 4}, {10, 1, 0}, {1088, 2, 0x0042}, {1184, 4, kArm0},
                       {1210, 2, uint16_t(r.voice)}});
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    std::vector<port_test::expected_call> calls = {{"Sound_call2", {471, kWork + 20}}};
    if (r.speaks) calls.push_back({"Sound_call2", {483, kWork + 20}});
    expect_calls(calls);
    call(kSpin, kWork);
    std::vector<field_value> writes = {{1168, 2, 96}, {10, 1, 1},      {172, 1, 6},
                                       {1092, 2, 0},  {1088, 2, 0x62}, {1096, 2, 7},
                                       {1202, 1, 0},  {1203, 1, 0},    {1170, 1, 0},
                                       {1171, 1, 0}};
    if (r.speaks) {
      writes.push_back({1208, 2, 60});
      writes.push_back({1210, 2, 1});
    }
    EXPECT_TRUE(writes_only(kWork, before, writes));
  }
}

TEST_F(St1aSentinelOrbsTest, AnOrbIsAClass48WorkNamingItsArmAndSide) {
  EXPECT_EQ(spawn(1u), 1u);
  EXPECT_EQ(peek32(kWork + 1196), kOrbA);
  EXPECT_EQ(peek8(kOrbA), 1u);
  EXPECT_EQ(peek8(kOrbA + 2), 48u);
  EXPECT_EQ(peek8(kOrbA + 3), 0u);
  EXPECT_EQ(peek8(kOrbA + 4), 0u);
  EXPECT_EQ(words(kOrbA + 12, 1), std::vector<uint32_t>{0x00000165u}) << "slot 101, side 1";
  free_works.clear();
  poke32(kWork + 1192, 0x12345678);
  EXPECT_EQ(spawn(0u), 0u);
  EXPECT_EQ(peek32(kWork + 1192), 0u);
}

// A record (s 10, r 160, a 100, h -32) about an arm at (100, -50, 200),
// with rsin 2048 and rcos 4096: drawn for counts 11..25 only.
TEST_F(St1aSentinelOrbsTest, AGatherRecordDrawsFifteenCountsPastItsStart) {
  put_words(kTable + 8 * 3, {0x00A0000A, 0xFFE00064});
  poke16(kArm0 + 20, 100);
  poke16(kArm0 + 22, uint16_t(-50));
  poke16(kArm0 + 24, 200);
  struct Case {
    int8_t count;
    bool drawn;
    uint32_t angle, grey_word, xy, z, size;
  };
  const Case cases[] = {
      {10, false, 0, 0, 0, 0, 0},
      {11, true, 124, 0x2E101010, 0xFFB000AF, 350, 9},
      {25, true, 460, 0x2E808080, 0xFFCC0069, 210, 23},
      {26, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.count));
    import_calls.clear();
    fill(kPrim, 40, 0xEE);
    poke8(kWork + 1202, uint8_t(c.count));
    gather(0u);
    ASSERT_EQ(calls_of("func_8002D464").size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    EXPECT_EQ(args_of("rsin"), std::vector<uint32_t>{c.angle});
    EXPECT_EQ(words(kPrim + 4, 9),
              (std::vector<uint32_t>{c.grey_word, c.xy, 0x3D482040, c.z, 0x002E205F, c.size,
                                     0x00003F40, 0, 0x00003F5F}));
  }
  // A full primitive list skips the sprite.
  import_calls.clear();
  prim = 0;
  poke8(kWork + 1202, 11);
  gather(0u);
  EXPECT_EQ(calls_of("rsin").size(), 0u);
}

// The sink's last frame makes both orbs; the throw sound plays once when
// any exists; the spin's end releases those made.
TEST_F(St1aSentinelOrbsTest, TheSpinThrowSoundsOnceWhenAnyOrbIsMade) {
  struct Case {
    std::vector<uint32_t> works;
    uint32_t flags, sounds, orb_b;
  };
  const Case cases[] = {
      {{kOrbA, kOrbB}, 0x180, 1, kOrbB},
      {{kOrbA}, 0x080, 1, 0},
      {{}, 0x000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.works.size());
    import_calls.clear();
    free_works = c.works;
    fill(kOrbA, 268, 0xEE);
    poke8(kWork + 10, 1);
    poke16(kWork + 1088, 0x180);
    poke8(kWork + 167, 0x80);
    spin();
    EXPECT_EQ(peek8(kWork + 10), 2u);
    EXPECT_EQ(peek8(kWork + 172), 7u);
    EXPECT_EQ(peek16(kWork + 1088) & 0x180u, c.flags);
    EXPECT_EQ(peek32(kWork + 1196), c.orb_b);
    EXPECT_EQ(count_of(472), c.sounds);
    spin();
    EXPECT_EQ(peek8(kWork + 10), 3u);
    EXPECT_EQ(peek8(kWork + 15) & 0x80u, 0x80u);
    if (!c.works.empty()) {
      EXPECT_EQ(peek8(kOrbA + 14), 1u);
    }
  }
}

TEST_F(St1aSentinelOrbsTest, TheSpinSpeedsUpByTwoUntilTheSpinEnds) {
  poke8(kWork + 10, 2);
  poke16(kWork + 86, 0x100);
  poke16(kWork + 100, 2);
  for (int frame = 0; frame < 3; ++frame) spin();
  EXPECT_EQ(peek16(kWork + 86), 0x106u) << "0 + 2 + 4";
  EXPECT_EQ(peek16(kWork + 102), 6u);
  poke8(kWork + 167, 0x80);
  spin();
  spin();
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek16(kWork + 86), 0x10Cu) << "the wait no longer turns";
}

// Rise 17 frames, wind up 29 (7 waiting, 22 drawing), throw 7; the
// side-0 orb waits for a part count of exactly 2.
TEST_F(St1aSentinelOrbsTest, TheAimedVolleyKeepsItsTimelineAndWaitsForAnExactCount) {
  poke16(kWork + 1088, 0x0101);
  aimed();
  EXPECT_EQ(peek16(kWork + 1088), 0x0121u) << "animated";
  EXPECT_EQ(peek16(kWork + 1096), 9u);
  EXPECT_EQ(count_of(482), 1u);
  const struct {
    int frames;
    uint32_t step_after;
  } spans[] = {{17, 2}, {29, 3}, {7, 4}};
  for (const auto& s : spans) {
    for (int frame = 1; frame < s.frames; ++frame) aimed();
    EXPECT_NE(peek8(kWork + 10), s.step_after) << "one frame early";
    aimed();
    EXPECT_EQ(peek8(kWork + 10), s.step_after);
    // The turn limit: 0 after the rise, 16 more each aiming frame up to 128.
    if (s.step_after == 2) { EXPECT_EQ(peek16(kWork + 102), 0u); }
    if (s.step_after == 3) { EXPECT_EQ(peek16(kWork + 102), 128u); }
  }
  EXPECT_EQ(peek8(kWork + 172), 9u);
  EXPECT_EQ(peek8(kWork + 1202), 22u);
  EXPECT_EQ(peek32(kWork + 1192), kOrbA);
  EXPECT_EQ(count_of(472), 1u);
  EXPECT_EQ(count_of(473), 1u);
  poke8(kWork + 12, 3);
  aimed();
  EXPECT_EQ(peek8(kWork + 10), 4u) << "a count past 2 keeps waiting";
  EXPECT_EQ(peek8(kOrbA + 14), 0u);
  poke8(kWork + 12, 2);
  aimed();
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(peek8(kOrbA + 14), 1u);
  EXPECT_EQ(count_of(473), 2u);
}

// Side 1's arm is the pool entry after the third part work: none when that
// work is missing or is the pool's last entry.
TEST_F(St1aSentinelOrbsTest, ArmlessSidesMakeNoOrbAndDrawNoSpiral) {
  poke16(kTable, 0);  // record 0 drawn at count 1
  poke8(kWork + 1202, 1);
  poke8(kWork + 1203, 1);
  struct Case {
    uint32_t third;
    bool arm0, arm1;
  };
  const Case cases[] = {{0, false, false}, {kLastEntry, true, false}, {kArm0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.third);
    import_calls.clear();
    free_works = {kOrbA, kOrbB};
    poke32(kWork + 1184, c.third);
    EXPECT_EQ(spawn(0u), c.arm0 ? 1u : 0u);
    EXPECT_EQ(spawn(1u), c.arm1 ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80031518").size(), size_t(c.arm0) + size_t(c.arm1));
    if (!c.arm1) {
      EXPECT_EQ(peek32(kWork + 1196), 0u);
    }
    gather(0u);
    gather(1u);
    EXPECT_EQ(calls_of("func_8002D464").size(), size_t(c.arm0) + size_t(c.arm1));
  }
}

// Side 1: wind-up 22 frames ending on animation 10, throw 7, then the
// wait for a part count of 4 and 9 settling frames.
TEST_F(St1aSentinelOrbsTest, TheSecondArmThrowsAfterItsWindUpAndTheVolleyEnds) {
  poke8(kWork + 10, 5);
  poke16(kWork + 1092, 21);
  const struct {
    int frames;
    uint32_t step_after;
  } spans[] = {{22, 6}, {7, 7}};
  for (const auto& s : spans) {
    for (int frame = 1; frame < s.frames; ++frame) aimed();
    EXPECT_NE(peek8(kWork + 10), s.step_after) << "one frame early";
    aimed();
    EXPECT_EQ(peek8(kWork + 10), s.step_after);
    if (s.step_after == 6) {
      EXPECT_EQ(peek8(kWork + 172), 10u);
    }
  }
  EXPECT_EQ(peek8(kWork + 1203), 22u);
  EXPECT_EQ(peek8(kWork + 14), 0x01u);
  EXPECT_EQ(peek32(kWork + 1196), kOrbA);
  EXPECT_EQ(peek16(kWork + 1088) & 0x100u, 0x100u);
  poke8(kWork + 14, 0);
  poke8(kWork + 12, 4);
  poke8(kWork + 15, 0x10);
  aimed();
  EXPECT_EQ(peek8(kWork + 10), 8u);
  EXPECT_EQ(peek8(kOrbA + 14), 1u);
  EXPECT_EQ(peek8(kWork + 14), 0x04u);
  for (int frame = 1; frame < 9; ++frame) aimed();
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
  aimed();
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u);
  EXPECT_EQ(peek8(kWork + 15) & 0x10u, 0u);
}

// The wait ends on a part report; the rise back lasts 17 frames.
TEST_F(St1aSentinelOrbsTest, TheSpinWaitsForItsPartsThenRisesBack17Frames) {
  poke8(kWork + 10, 3);
  spin();
  EXPECT_EQ(peek8(kWork + 10), 3u);
  poke8(kWork + 15, 0x10);
  spin();
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  EXPECT_EQ(peek_s16(kWork + 1168), -384);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  for (int frame = 1; frame < 17; ++frame) spin();
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
  spin();
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u);
}

}  // namespace st1a_sentinel_orbs_test
