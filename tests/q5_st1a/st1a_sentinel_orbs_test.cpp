// The sentinel's orb volleys: the orb work it makes at an arm, the spiral
// sprites a gather record draws over its 15 counts, the throw sound by the
// number of orbs made, the aimed volley's timeline and its wait for an
// exact part count, and the sides without an arm.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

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
  EXPECT_EQ(call(kSpawn, kWork, 1u), 1u);
  EXPECT_EQ(peek32(kWork + 1196), kOrbA);
  EXPECT_EQ(peek8(kOrbA), 1u);
  EXPECT_EQ(peek8(kOrbA + 2), 48u);
  EXPECT_EQ(peek8(kOrbA + 3), 0u);
  EXPECT_EQ(peek8(kOrbA + 4), 0u);
  EXPECT_EQ(words(kOrbA + 12, 1), std::vector<uint32_t>{0x00000165u}) << "slot 101, side 1";
  free_works.clear();
  poke32(kWork + 1192, 0x12345678);
  EXPECT_EQ(call(kSpawn, kWork, 0u), 0u);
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
    call(kGather, kWork, 0u);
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
  call(kGather, kWork, 0u);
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
    call(kSpin, kWork);
    EXPECT_EQ(peek8(kWork + 10), 2u);
    EXPECT_EQ(peek8(kWork + 172), 7u);
    EXPECT_EQ(peek16(kWork + 1088) & 0x180u, c.flags);
    EXPECT_EQ(peek32(kWork + 1196), c.orb_b);
    EXPECT_EQ(count_of(472), c.sounds);
    call(kSpin, kWork);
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
  for (int frame = 0; frame < 3; ++frame) call(kSpin, kWork);
  EXPECT_EQ(peek16(kWork + 86), 0x106u) << "0 + 2 + 4";
  EXPECT_EQ(peek16(kWork + 102), 6u);
  poke8(kWork + 167, 0x80);
  call(kSpin, kWork);
  call(kSpin, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek16(kWork + 86), 0x10Cu) << "the wait no longer turns";
}

// Rise 17 frames, wind up 29 (7 waiting, 22 drawing), throw 7; the
// side-0 orb waits for a part count of exactly 2.
TEST_F(St1aSentinelOrbsTest, TheAimedVolleyKeepsItsTimelineAndWaitsForAnExactCount) {
  poke16(kWork + 1088, 0x0101);
  call(kAimed, kWork);
  EXPECT_EQ(peek16(kWork + 1088), 0x0121u) << "animated";
  EXPECT_EQ(peek16(kWork + 1096), 9u);
  EXPECT_EQ(count_of(482), 1u);
  const struct {
    int frames;
    uint32_t step_after;
  } spans[] = {{17, 2}, {29, 3}, {7, 4}};
  for (const auto& s : spans) {
    for (int frame = 1; frame < s.frames; ++frame) call(kAimed, kWork);
    EXPECT_NE(peek8(kWork + 10), s.step_after) << "one frame early";
    call(kAimed, kWork);
    EXPECT_EQ(peek8(kWork + 10), s.step_after);
    // The turn limit: 0 after the rise, 16 more each aiming frame up to 128.
    if (s.step_after == 2) EXPECT_EQ(peek16(kWork + 102), 0u);
    if (s.step_after == 3) EXPECT_EQ(peek16(kWork + 102), 128u);
  }
  EXPECT_EQ(peek8(kWork + 172), 9u);
  EXPECT_EQ(peek8(kWork + 1202), 22u);
  EXPECT_EQ(peek32(kWork + 1192), kOrbA);
  EXPECT_EQ(count_of(472), 1u);
  EXPECT_EQ(count_of(473), 1u);
  poke8(kWork + 12, 3);
  call(kAimed, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u) << "a count past 2 keeps waiting";
  EXPECT_EQ(peek8(kOrbA + 14), 0u);
  poke8(kWork + 12, 2);
  call(kAimed, kWork);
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
    EXPECT_EQ(call(kSpawn, kWork, 0u), c.arm0 ? 1u : 0u);
    EXPECT_EQ(call(kSpawn, kWork, 1u), c.arm1 ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80031518").size(), size_t(c.arm0) + size_t(c.arm1));
    if (!c.arm1) {
      EXPECT_EQ(peek32(kWork + 1196), 0u);
    }
    call(kGather, kWork, 0u);
    call(kGather, kWork, 1u);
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
    for (int frame = 1; frame < s.frames; ++frame) call(kAimed, kWork);
    EXPECT_NE(peek8(kWork + 10), s.step_after) << "one frame early";
    call(kAimed, kWork);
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
  call(kAimed, kWork);
  EXPECT_EQ(peek8(kWork + 10), 8u);
  EXPECT_EQ(peek8(kOrbA + 14), 1u);
  EXPECT_EQ(peek8(kWork + 14), 0x04u);
  for (int frame = 1; frame < 9; ++frame) call(kAimed, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
  call(kAimed, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u);
  EXPECT_EQ(peek8(kWork + 15) & 0x10u, 0u);
}

// The wait ends on a part report; the rise back lasts 17 frames.
TEST_F(St1aSentinelOrbsTest, TheSpinWaitsForItsPartsThenRisesBack17Frames) {
  poke8(kWork + 10, 3);
  call(kSpin, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  poke8(kWork + 15, 0x10);
  call(kSpin, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  EXPECT_EQ(peek_s16(kWork + 1168), -384);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  for (int frame = 1; frame < 17; ++frame) call(kSpin, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
  call(kSpin, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u);
}

}  // namespace st1a_sentinel_orbs_test
