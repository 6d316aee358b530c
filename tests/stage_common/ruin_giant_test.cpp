// The ruin giant on each stage's copy (00, 09): the two behaviours'
// follow-ups, its frame's body volumes, the idle, the damage step
// (accumulator, stage 00's hold), the collapse, the route walk and the
// three turns, the slams and launches, and its release.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_giant_test {

using namespace ruin_test;

// One stage's copy of the giant: its routines, its mode and behaviour
// tables, the debris turns, its two route tables and its dust record.
struct giant_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, act, act2, exit, idle, route_walk, turn_to_player, turn_to_route, turn_back,
      collapse, slam, slam2, launch, launch2, damage;
  uint32_t modes, behaviours, debris_turns, route0, route1, dust;
};

const giant_copy kCopies[] = {
    {"Stage00", &q5_st00::kModule, 0x801076E8, 0x80107B48, 0x80107D04, 0x80107F00, 0x80107F40,
     0x801087D0, 0x80108C18, 0x80108D48, 0x80108F80, 0x80109180, 0x80109638, 0x801098F0,
     0x80109BD8, 0x80109F6C, 0x8010A448, 0x8011C054, 0x8011C068, 0x8011C15C, 0x8011C0C8,
     0x8011C0F8, 0x8011C154},
    {"Stage09", &q5_st09::kModule, 0x8010FBB8, 0x80110018, 0x801101D4, 0x801103D0, 0x80110410,
     0x80110CA0, 0x801110E8, 0x80111218, 0x80111450, 0x80111650, 0x80111B08, 0x80111DC0,
     0x801120A8, 0x8011243C, 0x80112918, 0x8011E154, 0x8011E168, 0x8011E25C, 0x8011E1C8,
     0x8011E1F8, 0x8011E254},
};

constexpr uint32_t kClassWord = 0x8009884C, kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kClass = 4;
constexpr uint32_t kFlagWord = 1248;

class GiantTest : public RuinTest, public testing::WithParamInterface<giant_copy> {
 protected:
  GiantTest() : cp(GetParam()) {
    load(cp.module);
    stage(0);
    poke32(kClassWord, kRecords);
    poke32(kRecords + 4 * kClass, kRecord);
    fill(kRecord, 32, 0);
    poke8(kRecord + 16 + 9, 10);  // subtype 1: U = 10
    for (const char* quiet : {"func_80032488", "func_800322A8", "func_80033A28", "func_8003346C",
                              "func_8002C8CC", "func_80047228", "rand", "Swing_Camera2",
                              "func_8005D6E8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_range; });
    answer_import("func_80042208", [this](const port_test::import_call&) { return hold; });
    answer_import("func_80031DCC", [this](const port_test::import_call& c) {
      return c.args[2] >= cone ? 1u : 0u;
    });
    answer_import("func_80031E60", [this](const port_test::import_call&) { return behind; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return collision; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    // Forward moves along x in sixteenths, vertical ones along y.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      const uint32_t w = c.args[0];
      poke16(w + 20, uint32_t(peek_s16(w + 20) + (int32_t(c.args[1]) >> 4)));
      poke16(w + 22, uint32_t(peek_s16(w + 22) + (int32_t(c.args[2]) >> 4)));
      return 0u;
    });
    // The turn step toward heading_to: the whole rest below twice the limit.
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      int32_t d = int32_t((heading_to - c.args[2]) & 0xFFF);
      if (d > 2048) d -= 4096;
      const int32_t limit = int32_t(c.args[3]);
      const int32_t size = d < 0 ? -d : d;
      if (size >= 2 * limit) return uint32_t(d < 0 ? -limit : limit);
      return uint32_t(d);
    });
    w = take(kPool1444, 0, 64);
    poke8(w, 3);
    poke8(w + 2, kClass);
    poke8(w + 3, 1);
    part0 = take(kPool268, 3, 35);
    part1 = take(kPool268, 4, 36);
    poke32(w + 1300, part0);
    poke32(w + 1304, part1);
    poke16(w + 110, 100);
    also_writes_works_listed(w + 1300, 2);  // the giant signals its two parts
  }
  void at(uint32_t sub, uint32_t step) {
    poke8(w + 9, sub);
    poke8(w + 10, step);
  }
  uint32_t flags() { return peek16(w + kFlagWord); }
  std::vector<uint32_t> sound_ids() {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }

  // A damaging blow asks both parts to flash: bit 0x20 of their +14.
  void expect_parts_flash() {
    for (uint32_t p : {part0, part1}) expect_effect(p, {{14, 1, peek8(p + 14) | 0x20u}});
  }
  // A piece of debris: flags 5, common class 0x80 of subtype 0x40, at the
  // 8 bytes from `place` (as they will be when it is placed).
  void expect_debris(const std::vector<uint32_t>& place) {
    std::vector<field_value> f = {{0, 1, 5}, {2, 2, 0x4080}};
    for (uint32_t i = 0; i < 8; ++i) f.push_back({56 + i, 1, place[i]});
    expect_effect(effect, f);
  }

  uint32_t w = 0, part0 = 0, part1 = 0;
  uint32_t in_range = 0, hold = 1, behind = 0, collision = 0, effect = 0;
  uint32_t cone = 0;  // cone tests of at least this half-width pass
  uint32_t heading_to = 0;

  const giant_copy& cp;
};

TEST_P(GiantTest, TheFirstBehaviourFollowsUpBySubState) {
  put_words(cp.behaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA,
                         kRoutineA, kRoutineA});
  const struct {
    uint32_t sub, planned;
    bool in_range;
    uint32_t next, next_planned;
  } cases[] = {{0, 9, false, 3, 1}, {4, 9, false, 3, 1}, {2, 9, false, 1, 9}, {3, 6, false, 6, 6},
               {6, 9, true, 1, 9},  {6, 9, false, 0, 9}, {7, 9, true, 1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    at(c.sub, 5);
    poke8(w + 13, c.planned);
    poke16(w + kFlagWord, 0x0011);
    in_range = c.in_range;
    // The range test on +1284, the behaviour's routine, then the follow-up
    // (step halfword cleared, the finish bit cleared, bit 5 the range).
    expect_calls({{"func_8003648C", {w + 1284, w}}, {kRoutineA, {w}}});
    expect_effect(w, {{9, 1, c.next}, {10, 2, 0}, {13, 1, c.next_planned},
                      {kFlagWord, 2, c.in_range ? 0x30u : 0x10u}});
    call(cp.act, w);
    EXPECT_EQ(peek8(w + 9), c.next);
    EXPECT_EQ(peek8(w + 13), c.next_planned);
    EXPECT_EQ(peek16(w + 10), 0u);
    EXPECT_EQ(flags() & 1, 0u);
  }
}

// At 0 hit points the giant goes idle; stage 00 records the defeat once.
TEST_P(GiantTest, ADefeatIsRecordedOnceInStage00Only) {
  put_words(cp.behaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA,
                         kRoutineA});
  for (uint32_t s : {0u, 1u}) {
    SCOPED_TRACE(s);
    stage(s);
    set_flag(1542, false);
    forget_calls();
    poke16(w + 110, 0);
    for (int i = 0; i < 2; ++i) {
      at(6, 3);
      poke16(w + kFlagWord, 0x0011 | (i == 0 ? 0 : peek16(w + kFlagWord)));
      // Stage 00's first defeat sets scenario flag 1542 and bit 6, and
      // calls the defeat's routine with the giant.
      std::vector<port_test::expected_call> calls = {{"func_8003648C", {w + 1284, w}},
                                                     {kRoutineA, {w}}};
      if (s == 0 && i == 0)
        calls.insert(calls.end(), {{"Sce_flag_on", {1542u}}, {"func_8005D6E8", {w}}});
      expect_calls(calls);
      expect_effect(w, {{9, 1, 0}, {10, 2, 0}, {kFlagWord, 2, s == 0 ? 0x50u : 0x10u}});
      call(cp.act, w);
      EXPECT_EQ(peek8(w + 9), 0u);
    }
    EXPECT_EQ(flag(1542), s == 0);
    EXPECT_EQ((flags() & 0x40) != 0, s == 0);
    EXPECT_EQ(calls_of("func_8005D6E8").size(), s == 0 ? 1u : 0u);
    poke16(w + kFlagWord, 0);
  }
}

TEST_P(GiantTest, TheSecondBehaviourFollowsUpBySubStateAndDrawsTwoVolumes) {
  put_words(cp.behaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA,
                         kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA,
                         kRoutineA, kRoutineA, kRoutineA});
  const struct {
    uint32_t sub;
    int32_t hp;
    uint32_t next;
  } cases[] = {{3, 5, 12}, {10, 5, 12}, {4, 5, 8}, {4, 0, 5}, {9, 5, 8}, {13, 5, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    at(c.sub, 5);
    poke8(w + 13, 12);
    poke16(w + 110, uint32_t(c.hp));
    poke16(w + kFlagWord, 0x0019);
    // The range test, the behaviour's routine, the follow-up; its shadow
    // and the second body volume (radius 208 at +1260).
    expect_calls({{"func_8003648C", {w + 1284, w}}, {kRoutineA, {w}},
                  {"func_8002C8CC", {w, 256u, 512u, 0u}},
                  {"func_800341BC", {w + 1260, 208u, 0u, 0x8000u}}});
    expect_effect(w, {{9, 1, c.next}, {10, 2, 0}, {kFlagWord, 2, 0x18}});
    call(cp.act2, w);
    EXPECT_EQ(peek8(w + 9), c.next);
    EXPECT_EQ(peek16(w + 10), 0u);
  }
  // Mode 4 through the main routine: two body volumes, the second with bit 8.
  put_words(cp.modes, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, cp.act2});
  poke8(w + 8, 4);
  at(9, 1);
  poke16(w + kFlagWord, 0x0018);
  poke16(w + 1258, 1);
  poke16(w + 1308, 0);
  answer_import("func_800341BC", [](const port_test::import_call&) { return 0u; });
  forget_calls();
  // The frame: the random word, the mode's routine through the table, the
  // animation on, the shadow, the first body volume; the colour, the
  // frame's start copies, the accumulator +1258 down.
  const auto frame_effect = [this]() {
    std::vector<field_value> f = start_copies(bytes(w, 1444));
    f.insert(f.end(), {{350, 2, 0x4210}, {1258, 2, 0}, {173, 1, peek8(w + 172)}});
    return f;
  };
  expect_calls({{"rand"}, {cp.act2, {w}}, {"func_80032488", {w}},
                {"func_8002C8CC", {w, 256u, 512u, 0u}},
                {"func_800341BC", {w + 1260, 208u, 0u, 0x8000u, 64u}}});
  expect_effect(w, frame_effect());
  call(cp.main, w);
  const auto volumes = args_of("func_800341BC", 9);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0][6], 0x04880000u);
  EXPECT_EQ(volumes[1][6], 0x04880008u);
  EXPECT_EQ(volumes[1][1], 208u);
  EXPECT_EQ(peek16(w + 1258), 0u);
  EXPECT_EQ(peek16(w + 1308), 0u);  // stays at 0
  // The second behaviour's shadow comes on top of the frame's own.
  EXPECT_EQ(args_of("func_8002C8CC", 4),
            (std::vector<std::vector<uint32_t>>{{w, 256, 512, 0}, {w, 256, 512, 0}}));
  // Not drawn (byte +0 bit 1 clear): no shadow, the volumes all the same.
  poke8(w, 1);
  forget_calls();
  expect_calls({{"rand"}, {cp.act2, {w}}, {"func_80032488", {w}},
                {"func_800341BC", {w + 1260, 208u, 0u, 0x8000u, 64u}}});
  expect_effect(w, frame_effect());
  call(cp.main, w);
  EXPECT_EQ(peek16(w + 1258), 0u);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
  EXPECT_EQ(calls_of("func_800341BC").size(), 2u);
}

TEST_P(GiantTest, TheIdleEndsInItsFirstFrameInRangeOrHit) {
  const struct {
    uint32_t in_range, hit;
    bool ends;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 0x08000001, true}, {0, 0x18000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    at(0, 0);
    poke16(w + kFlagWord, c.in_range ? 0x20 : 0);
    poke32(w + 1268, c.hit);
    // Step 1 at once; finished in range or on a damaging blow.
    expect_calls({});
    expect_effect(w, {{10, 1, 1}, {kFlagWord, 2, (c.in_range ? 0x20u : 0u) | (c.ends ? 1u : 0u)}});
    call(cp.idle, w);
    EXPECT_EQ(peek8(w + 10), 1u);
    EXPECT_EQ((flags() & 1) != 0, c.ends);
  }
}

TEST_P(GiantTest, DamageKnocksBackAtFourUnits) {
  const struct {
    const char* what;
    uint32_t unit, hit;
    int32_t accumulator;
    bool knocks;
    int32_t after;
  } cases[] = {
      {"D = 4U", 10, 0x08000028, 0, true, 0},
      {"D = 4U - 1, low accumulator", 10, 0x08000027, 0, false, 39},
      {"a blow of 1 adds 10", 10, 0x10000001, 0, false, 10},
      {"the fourth blow of 1", 10, 0x10000001, 30, true, 0},
      {"U = 0", 0, 0x08000001, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kRecord + 16 + 9, c.unit);
    poke16(w + 110, 500);
    poke16(w + kFlagWord, 0x1E);
    poke16(w + 1258, uint32_t(c.accumulator));
    at(1, 3);
    poke32(w + 1268, c.hit);
    poke8(part0 + 14, 0);
    forget_calls();
    // The blow's sound (162 for a knock-back, else 160), the hit points
    // kept in +178 and the flash, the accumulator; a knock-back to
    // behaviour 4.
    expect_calls({{"Sound_call2", {c.knocks ? 162u : 160u, w + 20}}});
    {
      std::vector<field_value> f = {{110, 2, 500 - (c.hit & 0xFFFF)}, {178, 2, 500},
                                    {350, 2, 0x7FFF}, {1258, 2, uint32_t(c.after)}};
      if (c.knocks) f.insert(f.end(), {{9, 1, 4}, {10, 1, 0}});
      expect_effect(w, f);
    }
    expect_parts_flash();
    call(cp.damage, w);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{c.knocks ? 162u : 160u});
    EXPECT_EQ(peek8(w + 9), c.knocks ? 4u : 1u);
    EXPECT_EQ(peek_s16(w + 1258), c.after);
    EXPECT_EQ(peek16(w + 350), 0x7FFFu);
    EXPECT_EQ(peek8(part0 + 14), 0x20u);
  }
}

TEST_P(GiantTest, DamageNeedsDamageAndTheGiantsKinds) {
  const struct {
    uint32_t hit;
    std::vector<uint32_t> sounds;
  } cases[] = {{0x18000000, {}}, {0x00000020, {163}}, {0x20000020, {163}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    poke16(w + 110, 100);
    poke32(w + 1268, c.hit);
    forget_calls();
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, w + 20}});
    expect_calls(calls);
    expect_effect(w, {});
    call(cp.damage, w);
    EXPECT_EQ(sound_ids(), c.sounds);
    EXPECT_EQ(peek_s16(w + 110), 100);
  }
}

// A killing hit: outside stage 00 the knock-back with D = U; in stage 00
// the player's hold decides (0 leaves 1 hit point).
TEST_P(GiantTest, AKillingHitDependsOnTheStage) {
  poke16(w + kFlagWord, 0x1A);  // not knockable
  poke16(w + 110, 5);
  stage(3);
  poke32(w + 1268, 0x08000009);
  expect_calls({{"Sound_call2", {160u, w + 20}}});
  expect_effect(w, {{9, 1, 4}, {110, 2, 0}, {178, 2, 5}, {350, 2, 0x7FFF}, {kFlagWord, 2, 0x1C},
                    {1258, 2, 10}});
  expect_parts_flash();
  call(cp.damage, w);
  EXPECT_EQ(peek_s16(w + 110), 0);
  EXPECT_EQ(peek8(w + 9), 4u);
  EXPECT_EQ(flags() & 6, 4u);
  EXPECT_EQ(peek_s16(w + 1258), 10);  // D = U, at least 10

  stage(0);
  for (uint32_t h : {0u, 1u}) {
    SCOPED_TRACE(h);
    hold = h;
    poke16(w + kFlagWord, 0x1E);
    poke16(w + 110, 5);
    // Stage 00 asks the player's hold first.
    expect_calls({{"func_80042208", {}}, {"Sound_call2", {160u, w + 20}}});
    {
      std::vector<field_value> f = {{110, 2, h ? 0u : 1u}, {1258, 2, h ? 30u : 20u}};
      if (h) f.push_back({kFlagWord, 2, 0x1C});
      expect_effect(w, f);
    }
    expect_parts_flash();
    call(cp.damage, w);
    EXPECT_EQ(peek_s16(w + 110), h ? 0 : 1);
    EXPECT_EQ((flags() & 2) != 0, h == 0);
  }
}

// The collapse: debris on t = 17, 13, 9, 5, 1; animation 4 afresh; the
// fall to the floor sends the parts down; the release once both are done.
TEST_P(GiantTest, TheCollapseScattersDebrisFallsAndReleasesWhenThePartsAreDone) {
  effect = 0x800A3B40 + 72 * 9;
  put_words(cp.debris_turns, {0, 0, 0});
  put_svector(w + 20, 300, -50, 700);
  at(5, 0);
  expect_calls({});
  expect_effect(w, {{10, 1, 1}, {1252, 2, 17}});
  call(cp.collapse, w);
  std::vector<int> debris_frames;
  // The count +1252 from 17 down; every fourth frame from the first a
  // piece of debris (an effect work, placed by a move of 2880 ahead), the
  // pieces counted in +11; at the count's end the fall's animation 4
  // afresh (+173 = -1), step 2 with the count 3.
  for (int frame = 1; frame <= 18; ++frame) {
    const size_t before = calls_of("func_80031618").size();
    if (frame < 18 && frame % 4 == 1) {
      expect_calls({{"func_80031618", {}}, {"func_8002FEA4", {w, 2880u, 0u, 0u}}});
      expect_effect(w, {{11, 1, uint32_t(frame / 4 + 1)}, {1252, 2, uint32_t(17 - frame)}});
      // The piece 2880 / 16 ahead (the move's stand-in goes along x).
      std::vector<uint32_t> ahead;
      for (uint32_t i = 0; i < 8; ++i) ahead.push_back(peek8(w + 20 + i));
      ahead[0] = 480 & 0xFF;
      ahead[1] = 480 >> 8;
      expect_debris(ahead);
    } else if (frame < 18) {
      expect_calls({});
      expect_effect(w, {{1252, 2, uint32_t(17 - frame)}});
    } else {
      expect_calls({});
      expect_effect(w, {{10, 1, 2}, {172, 2, 0xFF04}, {1252, 2, 3}});
    }
    call(cp.collapse, w);
    if (calls_of("func_80031618").size() > before) debris_frames.push_back(frame);
  }
  EXPECT_EQ(debris_frames, (std::vector<int>{1, 5, 9, 13, 17}));
  // Each piece 2880 / 16 ahead of the giant, which stays where it was.
  EXPECT_EQ(std::vector<int32_t>({peek_s16(effect + 56), peek_s16(effect + 58),
                                  peek_s16(effect + 60)}),
            (std::vector<int32_t>{480, -50, 700}));
  EXPECT_EQ(std::vector<int32_t>({peek_s16(w + 20), peek_s16(w + 22), peek_s16(w + 24)}),
            (std::vector<int32_t>{300, -50, 700}));
  EXPECT_EQ(peek8(w + 11), 5u);
  EXPECT_EQ(peek16(w + 172), 0xFF04u);
  EXPECT_EQ(peek8(w + 10), 2u);
  // Three frames of waiting, then the fall: the move with its vertical
  // speed 0 and the contact, gravity 4, the model's six parts hidden
  // (+275 on, every fourth byte), step 3.
  for (int i = 0; i < 4; ++i) {
    if (i < 3) {
      expect_calls({});
      expect_effect(w, {{1252, 2, uint32_t(2 - i)}});
    } else {
      expect_calls({{"func_8002FEA4", {w, 0u, 0u, 0u}}, {"func_8004B414", {w}}});
      std::vector<field_value> f = {{10, 1, 3}, {32, 4, 0xFFCE0000}, {70, 2, 4}, {78, 2, 4},
                                    {1252, 2, 0xFFFF}};
      for (uint32_t k = 0; k < 6; ++k) f.push_back({275 + 4 * k, 1, 0xFF});
      expect_effect(w, f);
    }
    call(cp.collapse, w);
  }
  EXPECT_EQ(peek8(w + 10), 3u);
  EXPECT_EQ(peek8(w + 275), 255u);
  poke8(part0 + 14, 0x10);  // in flight: drops
  poke8(part0 + 9, 7);
  poke8(part1 + 14, 0);
  collision = 0x1000;
  poke16(w + 86, 0x345);
  forget_calls();
  // On the floor (contact bit 0x1000): whether the player is behind, six
  // more pieces, the giant hidden, its parts sent down, step 4.
  {
    std::vector<port_test::expected_call> calls = {
        {"func_8002FEA4", {w, 0u, 64u, 0u}},
        {"func_8004B414", {w}},
        {"func_80031E60", {0x800B51CCu, peek16(0x800B5206), 2048u, w + 28, 0x345u, 1024u}}};
    for (int k = 0; k < 6; ++k) calls.push_back({"func_80031618", {}});
    expect_calls(calls);
    std::vector<field_value> f = {{0, 1, 1}, {10, 1, 4}, {22, 2, uint32_t(-46) & 0xFFFF},
                                  {32, 4, 0xFFD20000}, {70, 2, 8}};
    for (uint32_t k = 0; k < 6; ++k) f.push_back({251 + 4 * k, 1, 0xFF});
    expect_effect(w, f);
    // The parts: part 0 in flight drops (2), part 1 hops beside the player
    // (1), both from step 0.
    expect_effect(part0, {{9, 1, 2}, {10, 2, 0}});
    expect_effect(part1, {{9, 1, 1}, {10, 2, 0}});
    // The six pieces at model parts 0 to 5 go to the one work the
    // allocator's stand-in hands out: it ends at part 5's place.
    std::vector<uint32_t> part5;
    for (uint32_t i = 0; i < 8; ++i) part5.push_back(peek8(w + 384 + 40 + i));
    expect_debris(part5);
  }
  call(cp.collapse, w);
  EXPECT_EQ(args_of("func_80031E60", 6),
            (std::vector<std::vector<uint32_t>>{
                {0x800B51CC, peek16(0x800B5206), 2048, w + 28, 0x345, 1024}}));
  EXPECT_EQ(peek8(w + 10), 4u);
  EXPECT_EQ(peek8(w) & 2, 0u);
  EXPECT_EQ(peek8(part0 + 9), 2u);
  EXPECT_EQ(peek8(part1 + 9), 1u);  // beside the player
  expect_calls({});
  expect_effect(w, {});
  call(cp.collapse, w);
  EXPECT_FALSE(released(kPool1444, 0));
  poke8(part0 + 14, 1);
  poke8(part1 + 14, 1);
  // Both parts done: the end's routine, the giant and its parts released,
  // the explosion at the body.
  expect_calls({{"func_8005D6E8", {w}}, {"func_8003187C", {w}}, {"func_800318D8", {part0}},
                {"func_800318D8", {part1}}, {"func_80047228", {w, w + 384, 1u}}});
  expect_effect(w, {{0, 1, 0}});
  expect_effect(part0, {{0, 1, 0}});
  expect_effect(part1, {{0, 1, 0}});
  call(cp.collapse, w);
  EXPECT_TRUE(released(kPool1444, 0));
  EXPECT_TRUE(released(kPool268, 3));
  EXPECT_TRUE(released(kPool268, 4));
}

// The route: a giant already inside the first rectangle turns at once, 32
// frames, and takes the next record in the 33rd.
TEST_P(GiantTest, TheRouteWalkTurnsInsideEachRectangle) {
  for (uint32_t k = 0; k < 4; ++k)
    put_words(cp.route1 + 12 * k, {5, uint32_t(-100 & 0xFFFF), (200u << 16) | 200});
  poke16(w + 86, 0);
  put_svector(w + 20, 0, 0, 0);
  at(9, 0);
  // The subtype's route, the first record's turn (5 a frame for 32
  // frames), animation 3.
  expect_calls({});
  expect_effect(w, {{10, 1, 1}, {86, 2, 5}, {172, 1, 3}, {1252, 2, 31}, {1312, 4, cp.route1}});
  call(cp.route_walk, w);
  EXPECT_EQ(peek32(w + 1312), cp.route1);
  EXPECT_EQ(peek8(w + 172), 3u);
  EXPECT_EQ(peek16(w + 86), 5u);
  for (int i = 0; i < 31; ++i) {
    expect_calls({});
    expect_effect(w, {{86, 2, uint32_t(5 * (i + 2))}, {1252, 2, uint32_t(30 - i)}});
    call(cp.route_walk, w);
  }
  EXPECT_EQ(peek16(w + 1310), 0u);
  expect_calls({});
  expect_effect(w, {{1252, 2, 32}, {1310, 2, 1}});
  call(cp.route_walk, w);
  EXPECT_EQ(peek16(w + 1310), 1u);
  EXPECT_EQ(peek16(w + 86), 160u);
  EXPECT_EQ(flags() & 4, 0u);
}

TEST_P(GiantTest, EnteringAtStep1WithIndex3RunsOneRectangleThenTheFinalWalk) {
  for (uint32_t k = 0; k < 4; ++k)
    put_words(cp.route0 + 12 * k, {0, (uint32_t(-100 & 0xFFFF) << 16) | uint32_t(-100 & 0xFFFF),
                                 (200u << 16) | 200});
  poke32(w + 1312, cp.route0);
  poke16(w + 1310, 3);
  poke16(w + 1252, 32);
  at(9, 1);
  int frames = 0;
  // 32 frames turning (animation 3), then the final walk (animation 2,
  // 512 a frame with the contact and the ground, the index 4) for 33,
  // finished with bits 0 and 2.
  while ((flags() & 1) == 0 && frames < 100) {
    const int k = frames + 1;
    if (k <= 32) {
      expect_calls({});
      expect_effect(w, k == 1 ? std::vector<field_value>{{172, 1, 3}, {1252, 2, 31}}
                              : std::vector<field_value>{{1252, 2, uint32_t(32 - k)}});
    } else {
      expect_calls({{"func_8002FEA4", {w, 512u, 0u, 0u}}, {"func_8004B414", {w}},
                    {"func_80048E6C", {w}}});
      std::vector<field_value> f = {{20, 2, uint32_t(32 * (k - 32))},
                                    {1252, 2, uint32_t(64 - k) & 0xFFFF}};
      if (k == 33) f.insert(f.end(), {{10, 1, 2}, {172, 1, 2}, {1310, 2, 4}});
      if (k == 65) f.push_back({kFlagWord, 2, 5});
      expect_effect(w, f);
    }
    call(cp.route_walk, w);
    ++frames;
  }
  EXPECT_EQ(frames, 32 + 33);  // 32 turning, then 33 walking
  EXPECT_EQ(flags() & 5, 5u);
}

// A stomp frame holds the giant where it stood at the frame's start.
TEST_P(GiantTest, AStompFrameHoldsTheGiant) {
  effect = 0x800A3B40 + 72 * 9;
  put_words(cp.dust, {100 << 16 | 50, 150});
  put_svector(w + 44, 7, 0, 0);
  put_svector(w + 20, 7, 0, 0);
  const std::vector<uint32_t> start16{0x00070000, 0xFFF60000, 0x00030000, 0x12345678};
  put_words(w + 52, {start16[0], start16[1], start16[2], start16[3]});
  poke8(w + 166, 1);
  poke16(w + 1252, 5);
  at(9, 2);
  // The walk's move, contact and ground, then on the stomp frame three
  // puffs of dust (each an effect work placed 50 further ahead, on the
  // ground), the camera's shake, sound 194; the place set back to the
  // frame's start.
  {
    std::vector<port_test::expected_call> calls = {
        {"func_8002FEA4", {w, 512u, 0u, 0u}}, {"func_8004B414", {w}}, {"func_80048E6C", {w}}};
    for (uint32_t k = 1; k <= 3; ++k)
      calls.insert(calls.end(), {{"func_80031618", {}}, {"func_8002FEA4", {w, 50 * k, 0u, 0u}},
                                 {"func_80048E6C", {w}}});
    calls.insert(calls.end(), {{"Swing_Camera2", {30u, 2000u, 5000u, w + 20}},
                               {"Sound_call2", {194u, w + 20}}});
    expect_calls(calls);
  }
  expect_effect(w, {{28, 4, start16[0]}, {32, 4, start16[1]}, {36, 4, start16[2]},
                    {40, 4, start16[3]}, {172, 1, 2}, {1252, 2, 4}});
  // The three puffs go to the one work the allocator's stand-in hands out:
  // it ends as the third, 150 / 16 ahead of the frame's start (x 7 + 9),
  // on the ground (0): flags 5, common class 0x80 of subtype 0x42, +13 2.
  expect_effect(effect, {{0, 1, 5}, {2, 2, 0x4280}, {13, 1, 2}, {56, 2, 16}, {58, 2, 0},
                         {60, 2, 0}, {62, 2, 0}});
  call(cp.route_walk, w);
  EXPECT_EQ(peek_s16(w + 20), 7);
  EXPECT_EQ(words(w + 28, 4), start16) << "the 16.16 place set back too";
  EXPECT_EQ(peek16(w + 1252), 4u);
  EXPECT_EQ(args_of("Swing_Camera2", 3), (std::vector<std::vector<uint32_t>>{{30, 2000, 5000}}));
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{194});
}

TEST_P(GiantTest, TheTurnsTurnAsFarAndAsLongAsTheyShould) {
  // The player straight behind: 170 a frame.
  heading_to = 2048;
  poke16(w + 86, 0);
  at(3, 0);
  // The whole angle measured (a turn of at most 2048), a twelfth of it
  // kept in +102 and turned at once; animation 3, 11 frames to go.
  expect_calls({{"func_80031BEC", {w + 20, 0x800B51C4u, 0u, 0x800u}},
                {"func_80031BEC", {w + 20, 0x800B51C4u, 0u, 170u}}});
  expect_effect(w, {{10, 1, 1}, {86, 2, 170}, {102, 2, 170}, {172, 1, 3}, {1252, 2, 11}});
  call(cp.turn_to_player, w);
  EXPECT_EQ(peek16(w + 102), 170u);
  EXPECT_EQ(peek16(w + 86), 170u);
  // Turn back: 16 x 128.
  poke16(w + 86, 100);
  poke16(w + kFlagWord, 0);
  at(11, 0);
  int frames = 0;
  while ((flags() & 1) == 0) {
    const uint32_t k = uint32_t(frames + 1);
    expect_calls({});
    std::vector<field_value> f = {{86, 2, 100 + 128 * k}, {1252, 2, 16 - k}};
    if (k == 1) f.push_back({10, 1, 1});
    if (k == 16) f.push_back({kFlagWord, 2, 1});
    expect_effect(w, f);
    call(cp.turn_back, w);
    ++frames;
  }
  EXPECT_EQ(frames, 16);
  EXPECT_EQ(peek16(w + 86), 2148u);
  // To the route: snapped to 1024 or 3072.
  for (uint32_t facing : {100u, 3000u}) {
    SCOPED_TRACE(facing);
    put_words(cp.route0, {0, 0, 0});
    heading_to = facing + 300;
    poke16(w + 86, facing);
    poke16(w + kFlagWord, 0);
    at(10, 0);
    // The first frame aims at the route's rectangle (the cone test, the
    // turn toward its centre on the frame, of at most 2048) and keeps a
    // twelfth (25); each frame turns by it; the twelfth snaps to the
    // quarter and finishes.
    for (int i = 0; i < 12; ++i) {
      const uint32_t k = uint32_t(i + 1);
      if (k == 1)
        expect_calls({{"func_80031DCC", {w + 28, facing, 0x400u, 0x800B51CCu}},
                      {"func_80031BEC", {w + 20, port_test::any_word, facing, 0x800u}}});
      else
        expect_calls({});
      std::vector<field_value> f = {{1252, 2, 12 - k}};
      f.push_back({86, 2, k < 12 ? facing + 25 * k : (facing < 2049 ? 1024u : 3072u)});
      if (k == 1) f.insert(f.end(), {{10, 1, 1}, {102, 2, 25}});
      if (k == 12) f.push_back({kFlagWord, 2, 1});
      expect_effect(w, f);
      call(cp.turn_to_route, w);
    }
    EXPECT_EQ(flags() & 1, 1u);
    EXPECT_EQ(peek16(w + 86), facing < 2049 ? 1024u : 3072u);
  }
}

// The route turn aims at the centre of the first or the last rectangle of
// the first route, by the facing's half and whether the player is ahead
// (the turn step: the answer, a twelfth a frame).
TEST_P(GiantTest, TheRouteTurnAimsAtTheFirstOrLastRectangle) {
  // Record 0: x 1000 + 400 / 2; record 3: x 2000 + 800 / 2 (z the same).
  put_words(cp.route0, {0, (300u << 16) | 1000, (60u << 16) | 400});
  put_words(cp.route0 + 36, {0, (300u << 16) | 2000, (60u << 16) | 800});
  answer_import("func_80031BEC", [this](const port_test::import_call& c) {
    EXPECT_EQ(peek_s16(c.args[1] + 4), 330);
    return uint32_t(peek_s16(c.args[1]));
  });
  const struct {
    uint32_t facing;
    bool ahead;
    int32_t step;
  } cases[] = {{2048, true, 200}, {2048, false, 100}, {2049, true, 100}, {2049, false, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facing << (c.ahead ? " ahead" : ""));
    cone = c.ahead ? 0 : 1025;
    poke16(w + 86, c.facing);
    at(10, 0);
    forget_calls();
    // The cone test, the turn toward the chosen rectangle's centre (on the
    // frame), a twelfth of it kept and turned at once.
    expect_calls({{"func_80031DCC", {w + 28, c.facing, 0x400u, 0x800B51CCu}},
                  {"func_80031BEC", {w + 20, port_test::any_word, c.facing, 0x800u}}});
    expect_effect(w, {{10, 1, 1}, {86, 2, (c.facing + uint32_t(c.step)) & 0xFFF},
                      {102, 2, uint32_t(c.step)}, {172, 1, 3}, {1252, 2, 11}});
    call(cp.turn_to_route, w);
    EXPECT_EQ(peek_s16(w + 102), c.step);
    EXPECT_EQ(args_of("func_80031DCC", 3),
              (std::vector<std::vector<uint32_t>>{{w + 28, c.facing, 1024}}));
  }
}

// The turn to the player takes 12 frames (the set-up frame and 11
// counted), re-aimed at the player every frame by a twelfth of the first
// angle, with sound 200 on footstep frames (bit 0 of +164) only.
TEST_P(GiantTest, TheTurnToThePlayerTakesTwelveFramesAndSoundsOnFootsteps) {
  for (uint32_t footstep : {0x01u, 0xFEu}) {
    SCOPED_TRACE(footstep);
    forget_calls();
    heading_to = 600;
    poke16(w + 86, 0);
    poke16(w + kFlagWord, 0);
    poke8(w + 164, footstep);
    at(3, 0);
    std::vector<int> done_at;
    // 600 in twelve frames of 50; the footstep frame sounds 200 each
    // frame; the 12th finishes.
    for (int frame = 1; frame <= 13; ++frame) {
      const uint32_t k = uint32_t(frame);
      std::vector<port_test::expected_call> calls;
      if (k == 1) calls.push_back({"func_80031BEC", {w + 20, 0x800B51C4u, 0u, 0x800u}});
      calls.push_back({"func_80031BEC", {w + 20, 0x800B51C4u, 50 * (k - 1), 50u}});
      if (footstep & 1) calls.push_back({"Sound_call2", {200u, w + 20}});
      expect_calls(calls);
      std::vector<field_value> f = {{1252, 2, (12 - k) & 0xFFFF}};
      if (k <= 12) f.push_back({86, 2, 50 * k});
      if (k == 1) f.insert(f.end(), {{10, 1, 1}, {102, 2, 50}, {172, 1, 3}});
      if (k == 12) f.push_back({kFlagWord, 2, 1});
      expect_effect(w, f);
      call(cp.turn_to_player, w);
      if (flags() & 1) done_at.push_back(frame);
    }
    EXPECT_EQ(done_at.front(), 12);
    EXPECT_EQ(peek16(w + 102), 50u);
    EXPECT_EQ(peek16(w + 86), 600u);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>(footstep & 1 ? 13 : 0, 200));
    EXPECT_EQ(calls_of("func_80031BEC")[1].args[3], 50u) << "the turn by +102";
  }
  // A step other than 0 and 1 does nothing.
  forget_calls();
  poke16(w + 86, 0);
  at(3, 2);
  expect_calls({});
  expect_effect(w, {});
  call(cp.turn_to_player, w);
  EXPECT_EQ(peek16(w + 86), 0u);
  EXPECT_TRUE(import_calls.empty());
}

// A giant that cannot be knocked back still sounds its blows, 160 while a
// blow and the accumulator stay below four units, else 162, and neither
// adds to the accumulator nor leaves its behaviour.
TEST_P(GiantTest, ABlowToAGiantThatCannotBeKnockedBackOnlySounds) {
  const struct {
    uint32_t hit;
    int32_t accumulator;
    uint32_t sound;
  } cases[] = {{0x08000005, 0, 160}, {0x08000028, 0, 162}, {0x08000005, 40, 162},
               {0x08000027, 39, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit << " " << std::dec << c.accumulator);
    forget_calls();
    poke16(w + 110, 500);
    poke16(w + kFlagWord, 0x1A);
    poke16(w + 1258, uint32_t(c.accumulator));
    at(1, 3);
    poke32(w + 1268, c.hit);
    // The sound a knock-back would have (162) or a light blow's (160); the
    // hit points and the flash only.
    expect_calls({{"Sound_call2", {c.sound, w + 20}}});
    expect_effect(w, {{110, 2, 500 - (c.hit & 0xFFFF)}, {178, 2, 500}, {350, 2, 0x7FFF}});
    expect_parts_flash();
    call(cp.damage, w);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{c.sound});
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(peek8(w + 10), 3u);
    EXPECT_EQ(peek_s16(w + 1258), c.accumulator);
    EXPECT_EQ(peek_s16(w + 110), 500 - int32_t(c.hit & 0xFFFF));
  }
}

// Outside the current rectangle the route walk moves 512 along its facing,
// takes the map's answer and stands on the ground; no turn.
TEST_P(GiantTest, OutsideItsRectangleTheRouteWalkWalksOn) {
  for (uint32_t k = 0; k < 4; ++k)
    put_words(cp.route0 + 12 * k, {5, (1000u << 16) | 1000u, (100u << 16) | 100u});
  poke32(w + 1312, cp.route0);
  poke16(w + 1310, 0);
  poke16(w + 1252, 32);
  poke16(w + 86, 0x300);
  poke8(w + 166, 0);
  put_svector(w + 20, 10, -50, 20);
  at(9, 1);
  expect_calls({{"func_8002FEA4", {w, 512u, 0u, 0u}}, {"func_8004B414", {w}},
                {"func_80048E6C", {w}}});
  expect_effect(w, {{20, 2, 42}, {22, 2, 0}, {172, 1, 2}});
  call(cp.route_walk, w);
  EXPECT_EQ(peek8(w + 172), 2u);
  EXPECT_EQ(peek16(w + 86), 0x300u);
  EXPECT_EQ(peek16(w + 1252), 32u);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>({moves[0].args[0], moves[0].args[1], moves[0].args[2],
                                   moves[0].args[3]}),
            (std::vector<uint32_t>{w, 512, 0, 0}));
  EXPECT_EQ(peek_s16(w + 20), 10 + 32);
  EXPECT_EQ(peek_s16(w + 22), 0) << "on the ground";
  EXPECT_EQ(peek32(w + 32), 0u);
  EXPECT_EQ(calls_of("func_8004B414").size(), 1u);
}

// The frame with the animate bit: a behaviour that changes +172 restarts
// the animation at frame 0, one that keeps it advances it; without the bit
// it only poses.
TEST_P(GiantTest, TheFrameRestartsAChangedAnimation) {
  put_words(cp.modes + 4, {kRoutineA});
  const struct {
    uint32_t flags, request;
    std::vector<std::string> calls;
  } cases[] = {{0x1E, 5, {"func_800322A8"}},
               {0x1E, 9, {"func_80032488"}},
               {0x0E, 5, {"func_80033A28", "func_8003346C"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.request);
    forget_calls();
    poke8(w + 8, 1);
    poke8(w + 172, 9);
    poke16(w + kFlagWord, c.flags);
    by_address = [this, &c](const port_test::address_call&) {
      poke8(w + 172, c.request);
      return 0u;
    };
    // The random word, the mode's routine; a changed animation started
    // afresh unless the giant cannot be knocked back (bit 4 clear: the
    // two model steps instead), the running one advanced; the shadow and
    // the body volume.
    {
      std::vector<port_test::expected_call> calls = {{"rand"}, {kRoutineA, {w}}};
      if (c.calls[0] == "func_800322A8") calls.push_back({"func_800322A8", {w, 5u, 0u}});
      else if (c.calls[0] == "func_80032488") calls.push_back({"func_80032488", {w}});
      else calls.insert(calls.end(), {{"func_80033A28", {w}}, {"func_8003346C", {w}}});
      calls.insert(calls.end(), {{"func_8002C8CC", {w, 256u, 512u, 0u}},
                                 {"func_800341BC", {w + 1260, 208u, 0u, 0x8000u, 64u}}});
      expect_calls(calls);
      std::vector<field_value> f = start_copies(bytes(w, 1444));
      f.insert(f.end(), {{172, 1, c.request}, {173, 1, 9}, {350, 2, 0x4210}});
      expect_effect(w, f);
    }
    call(cp.main, w);
    EXPECT_EQ(import_order({"func_800322A8", "func_80032488", "func_80033A28", "func_8003346C"}),
              c.calls);
    if (c.calls[0] == "func_800322A8") {
      const auto start = calls_of("func_800322A8")[0];
      EXPECT_EQ(std::vector<uint32_t>({start.args[0], start.args[1], start.args[2]}),
                (std::vector<uint32_t>{w, 5, 0}));
    }
  }
}

// Steps that the idle, the collapse, the route turn, the slam and the
// launch do not have leave the giant alone.
TEST_P(GiantTest, StepsTheSubStatesDoNotHaveDoNothing) {
  const struct {
    uint32_t routine, sub, step;
  } cases[] = {{cp.idle, 0, 2},        {cp.collapse, 5, 5}, {cp.turn_to_route, 10, 2},
               {cp.slam, 6, 6},        {cp.launch, 7, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    forget_calls();
    poke16(w + kFlagWord, 0x20);
    poke32(w + 1268, 0x08000001);
    at(c.sub, c.step);
    const std::vector<uint8_t> before = bytes(w, 1444);
    expect_calls({});
    expect_effect(w, {});
    call(c.routine, w);
    EXPECT_EQ(bytes(w, 1444), before);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The slam's frames: 0 (11, 191), 13 (parts stretch), 23 (12, 192), 39
// (the strike), 53 (13), 68 (done).
TEST_P(GiantTest, TheSlamRunsOnItsFrames) {
  poke8(part1 + 14, 1);  // out of play: stretches all the same
  at(6, 0);
  poke8(w + 173, 11);
  std::vector<int> events;
  for (int frame = 0; frame < 80 && (flags() & 1) == 0; ++frame) {
    const uint32_t before = peek8(w + 172);
    forget_calls();
    poke8(w + 173, before);
    // Frame by frame: the slam (animation 11, sound 191, 13 frames), the
    // parts stretched (10), the lift (the next animation, sound 192, 20
    // frames, the stomp at 4 left: three puffs of dust asked for, the
    // camera's shake, sound 193), 9 more, the next animation for 14, done.
    const uint32_t step = peek8(w + 10), t = peek16(w + 1252), fl = flags();
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    const auto count = [&](uint32_t v) { f.push_back({1252, 2, (v - 1) & 0xFFFF}); };
    if (step == 0) {
      calls.push_back({"Sound_call2", {191u, w + 20}});
      f = {{10, 1, 1}, {172, 1, 11}, {1252, 2, 12}};
    } else if (step == 1) {
      if (t != 0) {
        count(t);
      } else {
        f = {{10, 1, 2}, {1252, 2, 9}};
        // Both parts stretch (behaviour 3 from sub-state 0), out of play or not.
        for (uint32_t p : {part0, part1}) expect_effect(p, {{9, 1, 3}, {10, 2, 0}});
      }
    } else if (step == 2) {
      if (t != 0) count(t);
      else {
        calls.push_back({"Sound_call2", {192u, w + 20}});
        f = {{10, 1, 3}, {172, 1, before + 1}, {1252, 2, 19}};
      }
    } else if (step == 3) {
      if (t != 0) {
        count(t);
        if (t == 4) {
          for (int k = 0; k < 3; ++k) calls.push_back({"func_80031618", {}});
          calls.push_back({"Swing_Camera2", {30u, 2000u, 5000u, w + 20}});
          calls.push_back({"Sound_call2", {193u, w + 20}});
        }
      } else {
        f = {{10, 1, 4}, {1252, 2, 9}};
      }
    } else if (step == 4) {
      if (t != 0) count(t);
      else f = {{10, 1, 5}, {172, 1, before + 1}, {1252, 2, 14}};
    } else {
      count(t);
      if (t == 0) f.push_back({kFlagWord, 2, fl | 1});
    }
    expect_calls(calls);
    expect_effect(w, f);
    call(cp.slam, w);
    if (!sounds().empty() || !calls_of("Swing_Camera2").empty() || peek8(w + 172) != before ||
        (peek8(part0 + 9) == 3 && peek8(part1 + 9) == 3 && frame < 20 &&
         events.size() == 1))
      events.push_back(frame);
    if (flags() & 1) events.push_back(frame);
  }
  EXPECT_EQ(events, (std::vector<int>{0, 13, 23, 39, 53, 68}));
}

TEST_P(GiantTest, TheSecondSlamRepeatsWhileThePlayerIsNear) {
  for (uint32_t distance : {819199u, 819200u}) {
    SCOPED_TRACE(distance);
    poke32(w + 128, distance);
    at(13, 5);
    poke16(w + 1252, 0);
    // The slam's end: near, again through the turn to the player (13
    // planned), else the turn toward the route (the chooser 8 planned).
    expect_calls({});
    expect_effect(w, {{9, 1, distance < 819200 ? 3u : 10u}, {10, 1, 0},
                      {13, 1, distance < 819200 ? 13u : 8u}, {1252, 2, 0xFFFF}});
    call(cp.slam2, w);
    EXPECT_EQ(peek8(w + 9), distance < 819200 ? 3u : 10u);
    EXPECT_EQ(peek8(w + 13), distance < 819200 ? 13u : 8u);
  }
}

// The launch: parts leave at frame 41 inside the cone; an out-of-play part
// counts as landed and back; broken off before the count, nothing leaves.
TEST_P(GiantTest, TheLaunchSendsThePartsAtFrame41) {
  // What each frame of the launch asks and writes, by its step: the
  // wind-up (animation 6, sound 195, 50 frames, not knockable), the
  // parts sent off in its 41st frame with sound 196 while the player is
  // in the 256 cone (else it breaks off: animation 9, step 4, 11 frames),
  // the 19 frames and the wait for both parts to land (or be out of play),
  // 10 frames and the wait for them to be back on their joints (called
  // back meanwhile), 11 frames; at its end the charge, or the turn to the
  // player first outside the 128 cone, the reload 60, knockable again.
  const auto frame = [this]() {
    const uint32_t step = peek8(w + 10), t = peek16(w + 1252), fl = flags(),
                   next_anim = peek8(w + 173) + 1, facing = peek16(w + 86);
    const auto in_cone = [this](uint32_t half) { return half >= cone; };
    const auto parts_done_or = [this](uint32_t bit) {
      return (peek8(part0 + 14) & (1 | bit)) != 0 && (peek8(part1 + 14) & (1 | bit)) != 0;
    };
    const port_test::expected_call cone256 = {"func_80031DCC", {w + 28, facing, 0x100u, 0x800B51CCu}};
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    uint32_t tt = t, s = step;
    if (s == 0) {
      calls.push_back({"Sound_call2", {195u, w + 20}});
      f = {{10, 1, 1}, {172, 1, 6}, {kFlagWord, 2, fl & ~4u}};
      tt = 50;
      s = 1;
    }
    if (s == 1) {
      const int32_t n = int16_t(tt - 1);
      if (n < 0) {
        f.insert(f.end(), {{10, 1, 2}, {172, 1, next_anim}, {1252, 2, 19}});
      } else {
        calls.push_back(cone256);
        if (in_cone(0x100)) {
          if (n == 8) {
            calls.push_back({"Sound_call2", {196u, w + 20}});
            // The parts in play leap (behaviour 4); both from sub-state 0.
            for (uint32_t p : {part0, part1}) {
              std::vector<field_value> pf = {{10, 2, 0}};
              if (!(peek8(p + 14) & 1)) pf.push_back({9, 1, 4});
              expect_effect(p, pf);
            }
          }
          f.push_back({1252, 2, uint32_t(n) & 0xFFFF});
        } else {
          f.insert(f.end(), {{1252, 2, 11}, {172, 1, 9}, {10, 1, 4}});
        }
      }
    } else if (s == 2) {
      if (t != 0) f.push_back({1252, 2, t - 1});
      else if (parts_done_or(0x04)) {
        f = {{10, 1, 3}, {1252, 2, 9}, {172, 1, next_anim}};
        // Both parts' landed bits cleared.
        for (uint32_t p : {part0, part1}) expect_effect(p, {{14, 1, peek8(p + 14) & ~0x04u}});
      }
    } else if (s == 3) {
      if (t != 0) f.push_back({1252, 2, t - 1});
      else if (parts_done_or(0x02)) {
        f = {{10, 1, 4}, {1252, 2, 10}, {172, 1, next_anim}};
        // Both parts' back bits cleared.
        for (uint32_t p : {part0, part1}) expect_effect(p, {{14, 1, peek8(p + 14) & ~0x02u}});
      } else {
        // Both parts called back.
        for (uint32_t p : {part0, part1}) expect_effect(p, {{14, 1, peek8(p + 14) | 0x08u}});
      }
    } else if (s == 4) {
      f.push_back({1252, 2, (t - 1) & 0xFFFF});
      if (t == 0) {
        calls.push_back({"func_80031DCC", {w + 28, facing, 0x80u, 0x800B51CCu}});
        const bool charge = in_cone(0x80);
        f.insert(f.end(), {{9, 1, charge ? 2u : 3u}, {10, 2, 0}, {kFlagWord, 2, fl | 4},
                           {1254, 2, 60}});
        if (!charge) f.push_back({13, 1, 2});
      }
    }
    expect_calls(calls);
    expect_effect(w, f);
  };
  cone = 128;
  poke8(part1 + 14, 1);
  at(7, 0);
  int leave = -1;
  for (int n = 0; n < 60; ++n) {
    const int frame_no = n;
    frame();
    call(cp.launch, w);
    if (leave < 0 && peek8(part0 + 9) == 4) leave = frame_no;
  }
  EXPECT_EQ(leave, 41);
  EXPECT_EQ(peek8(part1 + 9), 0u);
  // Landed, then back on its joint: the launch ends.
  poke8(part0 + 14, 0x04);
  for (int i = 0; i < 30 && peek8(w + 10) < 3; ++i) {
    frame();
    call(cp.launch, w);
  }
  EXPECT_EQ(peek8(w + 10), 3u);
  for (int i = 0; i < 12; ++i) {
    frame();
    call(cp.launch, w);
  }
  EXPECT_NE(peek8(part0 + 14) & 0x08, 0u);  // called back
  poke8(part0 + 14, 0x02);
  int frames = 0;
  while (peek8(w + 9) == 7 && frames < 30) {
    frame();
    call(cp.launch, w);
    ++frames;
  }
  EXPECT_EQ(peek8(w + 9), 2u);  // the player still in the 128 cone: charge
  EXPECT_EQ(peek16(w + 1254), 60u);
  EXPECT_NE(flags() & 4, 0u);

  cone = 1000;  // the player leaves the 256 cone at once
  poke8(part0 + 9, 0);
  at(7, 0);
  frame();
  call(cp.launch, w);
  EXPECT_EQ(peek8(w + 10), 4u);
  EXPECT_EQ(peek8(w + 172), 9u);
  for (int i = 0; i < 12; ++i) {
    frame();
    call(cp.launch, w);
  }
  EXPECT_EQ(peek8(part0 + 9), 0u);
  EXPECT_EQ(peek8(w + 9), 3u);
  EXPECT_EQ(peek8(w + 13), 2u);
}

// The second launch ends at step 4 by going back to its chooser: the turn
// toward the route, the slam cooldown 120, the knock-back pause 60, the
// knock-back bit set again.
TEST_P(GiantTest, TheSecondLaunchEndsAtTheChooser) {
  at(12, 4);
  poke16(w + 1252, 0);
  poke16(w + 1308, 7);
  poke16(w + 1254, 9);
  poke8(w + 13, 0x55);
  poke8(w + 172, 0x66);
  expect_calls({});
  expect_effect(w, {{9, 1, 10}, {10, 1, 0}, {13, 1, 8}, {kFlagWord, 2, 4}, {1252, 2, 0xFFFF},
                    {1254, 2, 60}, {1308, 2, 120}});
  call(cp.launch2, w);
  EXPECT_EQ(peek8(w + 13), 8u);
  EXPECT_EQ(peek8(w + 9), 10u);
  EXPECT_EQ(peek8(w + 10), 0u);
  EXPECT_EQ(peek16(w + 1308), 120u);
  EXPECT_EQ(peek16(w + 1254), 60u);
  EXPECT_NE(flags() & 4, 0u);
}

// Mode 2 releases the giant, then each of its parts.
TEST_P(GiantTest, TheExitReleasesTheGiantThenItsParts) {
  for (const char* release : {"func_8003187C", "func_800318D8"})
    answer_import(release, [](const port_test::import_call&) { return 0u; });
  forget_calls();
  expect_calls({{"func_8003187C", {w}}, {"func_800318D8", {part0}}, {"func_800318D8", {part1}}});
  expect_effect(w, {});
  call(cp.exit, w);
  std::vector<std::pair<std::string, uint32_t>> got;
  for (const auto& c : import_calls)
    if (c.name == "func_8003187C" || c.name == "func_800318D8") got.push_back({c.name, c.args[0]});
  EXPECT_EQ(got, (std::vector<std::pair<std::string, uint32_t>>{
                     {"func_8003187C", w}, {"func_800318D8", part0}, {"func_800318D8", part1}}));
}

INSTANTIATE_TEST_SUITE_P(Copies, GiantTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<giant_copy>& i) { return i.param.name; });

}  // namespace ruin_giant_test
