// Stage 0A's large foe at its console addresses: the frame entry and its
// hit words, the set-up and teardown, the main routine's height, pending
// damage, behaviour change and messages, the damage to the weak spot and
// the body, the watch's choices, the launch pick and the swing; the idle,
// the held works' making and carrying, and the minion's release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/q5_st0a/boss_fixture.h"

namespace foe_boss_test {

using namespace st0a_boss_fixture;

class St0aBossTest : public BossTest {};

// The frame entry runs the mode's routine, then clears the nine hit words
// (a hit written between frames is seen exactly once).
TEST_F(St0aBossTest, TheFrameEntryRunsTheModeThenClearsTheHitWords) {
  poke32(kModes + 4, kBehaviour);
  poke8(kBoss + 8, 1);
  const uint32_t records[] = {1108, 1168, 1184, 1232, 1248, 1264, 1280, 1296, 1312};
  for (uint32_t r : records) put_words(kBoss + r, {0x08000005, 0x55555555});
  std::vector<uint32_t> seen;
  by_address = [&](const port_test::address_call&) {
    for (uint32_t r : records) seen.push_back(peek32(kBoss + r));
    return 0u;
  };
  std::vector<field_value> cleared;
  for (uint32_t r : records) cleared.push_back({r, 4, 0});
  expect_calls({{kBehaviour, {kBoss}}});
  expect_effect(kBoss, cleared);
  call(kRun, kBoss);
  EXPECT_EQ(seen, std::vector<uint32_t>(9, 0x08000005u)) << "the mode sees the hits";
  for (uint32_t r : records) {
    EXPECT_EQ(peek32(kBoss + r), 0u) << r;
    EXPECT_EQ(peek32(kBoss + r + 4), 0x55555555u) << r;
  }
}

// The set-up fills the work from the class record and runs the main
// routine once in the same frame.
TEST_F(St0aBossTest, TheSetUpRunsTheMainRoutineInTheSameFrame) {
  fill(kBoss + 1088, 250, 0xEE);
  poke8(kBoss + 8, 0);
  random = 0x1234;
  // The set-up's binding, the point record, animation 0; then the main's
  // frame at heading 3072 with the body turned 3072: the segments along
  // 2048.
  std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {kBoss, 0u}},
                                                 {"func_80036478", {kBoss + 1124, 0u, uint32_t(-800)}},
                                                 {"func_800322A8", {kBoss, 0u, 0u}}};
  for (const port_test::expected_call& c : main_frame_calls()) calls.push_back(c);
  for (uint32_t k = 0; k < 6; ++k) {
    calls.push_back({"func_8002FFC4", {kBoss + 1100, kBoss + 1200, 2048u, 0u, 0u, 0u}});
    calls.push_back({"func_800341BC", {kBoss + 1100, 64u, 0u, 0x8000u, 64u, kBoss + 1232 + 16 * k,
                                       0x4080000u | 11u, 0u, 128u}});
  }
  expect_calls(calls);
  // The set-up's fields (HPs 10 x 32 and 5 x 32 from the class record),
  // then the frame's: the angles' history, the random word, the height -2
  // with its speed, the segments' 16.16 centre.
  std::vector<field_value> fields = {
      {0, 1, 0x43},     {8, 4, 1},         {16, 4, 0},       {22, 2, 0xFFFE},  {32, 4, 0xFFFE0000},
      {68, 4, 0},       {70, 2, uint32_t(-32) & 0xFFFF},     {72, 4, 0},       {84, 2, 0},
      {86, 2, 3072},    {88, 2, 0},        {92, 2, 0},       {94, 2, 3072},    {100, 2, 12},     {102, 2, 1024},   {110, 2, 320},
      {120, 4, 0},      {176, 2, 320},     {178, 2, 320},    {344, 2, 640},    {346, 2, 640},
      {348, 2, 640},    {350, 2, 0},       {1088, 2, 0x180C}, {1090, 2, 0x1234}, {1092, 4, 0},
      {1096, 4, 0},     {1108, 4, 0},      {1112, 4, 0},     {1152, 2, 0},     {1154, 2, 3072},
      {1156, 2, 2048},  {1158, 2, 160},    {1168, 4, 0},     {1172, 4, 0},     {1184, 4, 0},
      {1188, 4, 0},     {1200, 4, 0},      {1204, 4, 0xFFFE0000}, {1208, 4, 0},  {1216, 4, 0},
      {1220, 4, 0},     {1320, 4, 0},      {1324, 4, 0},     {1328, 2, 0},     {1330, 2, 0},
      {1332, 2, 160},   {1334, 2, 0},      {1336, 2, 320}};
  for (uint32_t n = 0; n < 15; ++n) fields.push_back({390 + 8 * n, 2, 0x4210});
  for (uint32_t k = 0; k < 6; ++k) {
    fields.push_back({1232 + 16 * k, 4, 0});
    fields.push_back({1236 + 16 * k, 4, 0});
  }
  expect_effect(kBoss, fields);
  expect_effect(kPoseAngle, 2, {{0, 2, 3072}});
  call(kInit, kBoss);
  EXPECT_EQ(peek8(kBoss) & 0x42, 0x42u);
  EXPECT_EQ(peek16(kBoss + 344), 640u);
  EXPECT_EQ(peek16(kBoss + 100), 12u);
  EXPECT_EQ(peek16(kBoss + 102), 1024u);
  EXPECT_EQ(peek16(kBoss + 86), 3072u);
  EXPECT_EQ(peek16(kBoss + 1088), 0x180Cu);
  EXPECT_EQ(peek16(kBoss + 1154), 3072u);
  EXPECT_EQ(peek16(kBoss + 1156), 2048u);
  EXPECT_EQ(s16(kBoss + 110), 320);
  EXPECT_EQ(s16(kBoss + 1336), 320);
  EXPECT_EQ(s16(kBoss + 1158), 160);
  EXPECT_EQ(s16(kBoss + 1332), 160);
  EXPECT_EQ(peek32(kBoss + 1216), 0u);
  EXPECT_EQ(peek32(kBoss + 1320), 0u);
  EXPECT_EQ(peek32(kBoss + 8), 1u);
  ASSERT_EQ(calls_of("func_80036478").size(), 1u);
  EXPECT_EQ(calls_of("func_80036478")[0].args[0], kBoss + 1124);
  EXPECT_EQ(calls_of("func_80036478")[0].args[2], uint32_t(-800));
  // The main routine's frame: one random word, the behaviour, the pose.
  EXPECT_EQ(calls_of("rand").size(), 1u);
  EXPECT_EQ(peek16(kBoss + 1090), 0x1234u);
  EXPECT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(calls_of("func_8003346C").size(), 1u);
  EXPECT_EQ(calls_of("func_800341BC").size(), 6u) << "the six segments";
}

// The teardown skips words of 0; the emitters are ended through their
// state byte.
TEST_F(St0aBossTest, TheTeardownEndsTheEmittersAndReleasesTheHeldWorks) {
  struct {
    uint32_t held3, held8, emitter_a, emitter_b;
    std::vector<uint32_t> released;
  } cases[] = {
      {0, 0, 0, 0, {}},
      {0x8009CF88, 0, 0x800A3B40, 0, {0x8009CF88}},
      {0x8009CF88, 0x8009D094, 0x800A3B40, 0x800A3B88, {0x8009CF88, 0x8009D094}},
  };
  also_writes_works_listed(kBoss + 1320, 2);  // the emitters it ends
  for (const auto& c : cases) {
    import_calls.clear();
    put_words(kBoss + 1216, {c.held3, c.held8});
    put_words(kBoss + 1320, {c.emitter_a, c.emitter_b});
    fill_pattern(0x800A3B40, 144);  // a stray store shows
    for (const uint32_t e : {0x800A3B40u, 0x800A3B88u}) {
      poke8(e + 8, 0);
      poke8(e + 10, 0);
    }
    // Each emitter ended through its state byte (2).
    for (const uint32_t e : {c.emitter_a, c.emitter_b})
      if (e != 0) expect_effect(e, {{8, 1, 2}});
    std::vector<port_test::expected_call> calls;
    for (const uint32_t held : c.released) calls.push_back({"func_800318D8", {held}});
    calls.push_back({"func_8003187C", {kBoss}});
    expect_calls(calls);
    call(kFree, kBoss);
    std::vector<uint32_t> released;
    for (const port_test::import_call& r : calls_of("func_800318D8")) released.push_back(r.args[0]);
    EXPECT_EQ(released, c.released);
    ASSERT_EQ(calls_of("func_8003187C").size(), 1u);
    EXPECT_EQ(calls_of("func_8003187C")[0].args[0], kBoss);
    EXPECT_EQ(peek8(0x800A3B40 + 8), c.emitter_a != 0 ? 2u : 0u);
    EXPECT_EQ(peek8(0x800A3B88 + 8), c.emitter_b != 0 ? 2u : 0u);
    EXPECT_EQ(peek8(0x800A3B40 + 10), 0u);
  }
}

// Whatever height the behaviour leaves, the foe stands at -2 or -1 by the
// frame clock's low bit.
TEST_F(St0aBossTest, TheHeightIsReplacedByMinus2OrMinus1) {
  fighting();
  by_address = [this](const port_test::address_call&) {
    poke16(kBoss + 22, 500);
    return 0u;
  };
  // The segments' offsets: row k (10 + k forward, -20 - k up, 5 + k aside).
  for (uint32_t k = 0; k < 6; ++k)
    put_halves(0x80116260 + 8 * k, {int(10 + k), -int(20 + k), int(5 + k), 0});
  random = 0x2345;
  int16_t previous_y = 0;
  for (uint32_t clock : {6u, 7u}) {
    poke16(kFrameClock, clock);
    const int16_t h = clock == 6 ? -2 : -1;
    const std::vector<uint8_t> before = bytes(kBoss, 1444);
    // The frame whole: the random word, the HUD mode, the behaviour, the
    // animation's tick and the pose, the shadow and the draw entry with
    // class byte +12 (9), the six segments' volumes (size 64, records
    // +1232 + 16k, attack class byte +13 (11) | 0x4080000), each centre
    // moved from the position by its row x 16.
    std::vector<port_test::expected_call> calls = main_frame_calls();
    for (uint32_t k = 0; k < 6; ++k) {
      calls.push_back({"func_8002FFC4", {kBoss + 1100, kBoss + 1200, 0u, (10 + k) * 16,
                                         uint32_t(-int32_t(20 + k) * 16), (5 + k) * 16}});
      calls.push_back({"func_800341BC", {kBoss + 1100, 64u, 0u, 0x8000u, 64u, kBoss + 1232 + 16 * k,
                                         0x4080000u | 11u, 0u, 128u}});
    }
    expect_calls(calls);
    // The history (y as it was), the parts' colours, the random word, the
    // height and its vertical speed (y - previous y) x 16, the centre's
    // 16.16 vector taken from the position (its short point is the move's
    // to write, and the stand-in leaves it).
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < 8; i += 2) {
      fields.push_back({44 + i, 2, uint32_t(before[20 + i] | before[21 + i] << 8)});
      fields.push_back({92 + i, 2, uint32_t(before[84 + i] | before[85 + i] << 8)});
    }
    for (uint32_t i = 0; i < 8; ++i) {
      fields.push_back({52 + i, 1, before[28 + i]});
      fields.push_back({60 + i, 1, before[36 + i]});
    }
    for (uint32_t n = 0; n < 15; ++n) fields.push_back({390 + 8 * n, 2, 0x4210});
    for (const field_value& v : std::vector<field_value>{
             {22, 2, uint32_t(h) & 0xFFFF}, {32, 4, uint32_t(h) << 16},
             {68, 2, 0}, {70, 2, uint32_t((h - previous_y) * 16) & 0xFFFF}, {72, 2, 0},
             {1090, 2, 0x2345},
             {1200, 4, 0}, {1204, 4, uint32_t(h) << 16}, {1208, 4, 0}, {1328, 2, 0}, {1330, 2, 0}})
      fields.push_back(v);
    expect_effect(kBoss, fields);
    call(kMain, kBoss);
    previous_y = h;
    EXPECT_EQ(s16(kBoss + 22), clock == 6 ? -2 : -1);
    EXPECT_EQ(int32_t(peek32(kBoss + 32)), (clock == 6 ? -2 : -1) * 65536);
  }
}

// Pending damage below the body HP is taken and its flag cleared; at or
// above it, it becomes a body hit with bit 0x10000000 and the flag stays.
TEST_F(St0aBossTest, PendingDamageAtOrAboveTheBodyHpBecomesAHitWord) {
  struct {
    uint32_t flags;
    int16_t hp;
    int16_t hp_after;
    uint32_t flags_after, hit_after;
  } cases[] = {
      {0x0400, 31, 1, 0, 0},
      {0x0400, 30, 30, 0x0400, 0x1000001E},
      {0x4000, 40, 40, 0x4000, 0x10000028},
      {0x4400, 35, 5, 0x4000, 0x10000028},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hp);
    fighting(c.flags);
    poke16(kBoss + 110, uint16_t(c.hp));
    poke16(kBoss + 1336, uint16_t(c.hp));
    poke32(kBoss + 1108, 0);
    // The first case's HP of 1 left shows message 6 (below a quarter); the
    // later ones find its group's bits set.
    const bool first = c.hp == 31;
    expect_main_frame({}, {}, first ? std::vector<port_test::expected_call>{{"MojiTaskExec2", {4u, 6u}}}
                                : std::vector<port_test::expected_call>{},
                      {{110, 2, uint32_t(c.hp_after) & 0xFFFF}, {1088, 2, c.flags_after},
                       {1108, 4, c.hit_after}, {1330, 2, 0x70}});
    call(kMain, kBoss);
    EXPECT_EQ(s16(kBoss + 110), c.hp_after);
    EXPECT_EQ(peek16(kBoss + 1088) & 0x4400, c.flags_after);
    EXPECT_EQ(peek32(kBoss + 1108), c.hit_after);
  }
}

// The first body damage shows message 4; from full to below a quarter only
// message 6; the weak spot's first damage message 1; nothing while a
// window is busy, and the held message once it clears.
TEST_F(St0aBossTest, TheDamageMessagesShowTheMostSevereOnceEach) {
  struct {
    const char* what;
    int16_t body, weak;
    uint32_t notes, mask;
    std::vector<uint32_t> shown;
    uint32_t notes_after;
  } cases[] = {
      {"first body damage", 300, 160, 0, 0, {4}, 0x10},
      {"full to below a quarter", 79, 160, 0, 0, {6}, 0x70},
      {"a quarter exactly", 80, 160, 0x10, 0, {5}, 0x30},
      {"already shown", 79, 160, 0x70, 0, {}, 0x70},
      {"first weak-spot damage", 320, 100, 0, 0, {1}, 0x02},
      {"both", 150, 39, 0, 0, {5, 3}, 0x3E},
      {"a window busy", 79, 160, 0, 0x80000000, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fighting(0x0800);
    poke16(kBoss + 1336, uint16_t(c.body));
    poke16(kBoss + 1158, uint16_t(c.weak));
    poke16(kBoss + 1330, c.notes);
    poke32(kMojiMask, c.mask);
    std::vector<port_test::expected_call> shown;
    for (const uint32_t n : c.shown) shown.push_back({"MojiTaskExec2", {4u, n}});
    expect_main_frame({}, {}, shown, {{1330, 2, c.notes_after}});
    call(kMain, kBoss);
    EXPECT_EQ(messages(), c.shown);
    EXPECT_EQ(peek16(kBoss + 1330), c.notes_after);
    for (const port_test::import_call& m : calls_of("MojiTaskExec2")) EXPECT_EQ(m.args[0], 4u);
  }
  poke32(kMojiMask, 0);
  import_calls.clear();
  expect_main_frame({}, {}, {{"MojiTaskExec2", {4u, 6u}}}, {{1330, 2, 0x70}});
  call(kMain, kBoss);
  EXPECT_EQ(messages(), std::vector<uint32_t>{6}) << "shown once the window is free";
}

// The change of behaviour when the behaviour asks for it.
TEST_F(St0aBossTest, TheBehaviourChangePicksTheNext) {
  struct {
    const char* what;
    uint32_t behaviour, link, flags;
    bool targeted;
    uint32_t next, link_after, follow_after;
    bool face_check;
  } cases[] = {
      {"watch: its choice", 0, 0, 0, false, 11, 0, 0, false},
      {"turn: its choice", 6, 0, 0, false, 11, 0, 0, false},
      {"launch 3 with bit 2", 3, 0x06, 0, true, 5, 0x02, 0x100, false},
      {"launch 3, follow-up, targeted", 3, 0, 0x100, true, 7, 0, 0, false},
      {"launch 4, follow-up, not targeted", 4, 0, 0x100, false, 6, 0, 0, true},
      {"after the weak spot fell, no follow-up", 10, 0, 0, true, 6, 0, 0, true},
      {"the throw", 2, 0, 0x100, true, 6, 0, 0x100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fighting(0x0001 | c.flags);
    poke8(kBoss + 9, c.behaviour);
    poke32(kBehaviours + 4 * c.behaviour, kBehaviour);
    poke8(kBoss + 10, 5);
    poke8(kBoss + 13, 11);
    poke8(kBoss + 15, c.link);
    poke8(kLockOn, c.targeted ? 1 : 0);
    poke32(kLockWork, kBoss);
    // The face check's cone test (not while targeted) answers 0: outside,
    // so the circling reverses (0x0080) and the body turns half a turn.
    const bool cone = c.face_check && !c.targeted;
    std::vector<port_test::expected_call> changed;
    if (cone)
      changed.push_back({"func_80031DCC", {kBoss + 28, 0u, 1024u, 0x800B51CC, peek16(0x800B5206), 2048u}});
    std::vector<field_value> fields = {{9, 1, c.next}, {10, 1, 0}, {15, 1, c.link_after},
                                       {1088, 2, c.follow_after | (cone ? 0x0080u : 0u)}};
    if (cone) fields.push_back({1154, 2, 0x800});
    expect_main_frame({}, changed, {}, fields);
    call(kMain, kBoss);
    EXPECT_EQ(peek8(kBoss + 9), c.next);
    EXPECT_EQ(peek8(kBoss + 10), 0u);
    EXPECT_EQ(peek8(kBoss + 15), c.link_after);
    EXPECT_EQ(peek16(kBoss + 1088) & 0x0101, c.follow_after);
    EXPECT_EQ(calls_of("func_80031DCC").size(), c.face_check && !c.targeted ? 1u : 0u);
  }
}

// Segment hits: none of damage 0 is anything; kind-less ones sound 163
// once; a fall under the 0x2000 floor keeps 1 HP; a real fall.
TEST_F(St0aBossTest, TheWeakSpotTakesTheSegmentsDamage) {
  struct {
    const char* what;
    std::vector<uint32_t> hits;  // segments 0..5
    int16_t weak;
    uint32_t flags;
    int16_t weak_after;
    std::vector<uint32_t> sounds;
    bool flash, fell;
  } cases[] = {
      {"no damage", {0x08000000, 0x08000000, 0, 0, 0, 0}, 40, 0x1000, 40, {}, false, false},
      {"kind-less", {5, 7, 0, 0, 0, 1}, 40, 0x1000, 40, {163}, false, false},
      {"a hit", {0, 0, 0x08000005, 0, 0, 0x10000003}, 40, 0x1000, 32, {162}, true, false},
      {"40 to -5 under the floor", {0x0800002D, 0, 0, 0, 0, 0}, 40, 0x3000, 1, {162}, true, false},
      {"the fall", {0x08000045, 0, 0, 0, 0, 0}, 40, 0x1000, 0, {162}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fighting(c.flags);
    poke16(kBoss + 100, 12);
    poke16(kBoss + 1158, uint16_t(c.weak));
    for (uint32_t k = 0; k < 6; ++k) poke32(kBoss + 1232 + 16 * k, c.hits[k]);
    poke16(kBoss + 478, 0x4210);
    poke8(kBoss + 9, 1);
    // The sound at the position; a hit flashes the weak spot and lowers its
    // HP; the fall tries two bursts, shows message 7 and hands over.
    std::vector<port_test::expected_call> calls;
    if (c.fell) calls.insert(calls.end(), {{"func_80031618"}, {"func_80031618"}, {"MojiTaskExec2", {4, 7}}});
    for (const uint32_t s : c.sounds) calls.push_back({"Sound_call2", {s, kBoss + 20}});
    std::vector<field_value> fields;
    if (c.flash) fields = {{1158, 2, uint16_t(c.weak_after)}, {478, 2, 0x7FFF}};
    if (c.fell)
      fields.insert(fields.end(), {{1088, 2, 0xC000},
                                   {100, 2, 6},
                                   {1320, 4, 0},
                                   {1324, 4, 0},
                                   {10, 1, 0},
                                   {9, 1, 10},
                                   {1330, 1, peek8(kBoss + 1330) | 0x0Eu}});
    expect_calls(calls);
    expect_effect(kBoss, fields);
    EXPECT_EQ(call(kWeakHit, kBoss), 1u);
    EXPECT_EQ(s16(kBoss + 1158), c.weak_after);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(peek16(kBoss + 478), c.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(messages(), c.fell ? std::vector<uint32_t>{7} : std::vector<uint32_t>{});
    if (c.fell) {
      EXPECT_EQ(peek16(kBoss + 1088), 0xC000u) << "no more weak hits; the spark and B due";
      EXPECT_EQ(peek16(kBoss + 100), 6u);
      EXPECT_EQ(peek8(kBoss + 9), 10u);
      EXPECT_EQ(peek16(kBoss + 1330) & 0x0E, 0x0Eu);
      EXPECT_EQ(calls_of("func_80031618").size(), 2u) << "two bursts tried";
      EXPECT_EQ(peek32(kBoss + 1320), 0u) << "the pool was full";
    }
  }
}

// Body hits: kind-less 163; below the knock-back threshold silent; at it
// 162; the killing hit 160 and behaviour 8; with the player's life
// negative 1 HP and no defeat.
TEST_F(St0aBossTest, TheBodyTakesItsHits) {
  struct {
    const char* what;
    uint32_t hit, flags;
    int16_t hp, knock;
    uint32_t holds;
    int16_t hp_after;
    std::vector<uint32_t> sounds;
    uint32_t behaviour;
  } cases[] = {
      {"ignored", 0x28000010, 0x040C, 320, 0, 1, 320, {}, 1},
      {"kind-less", 0x20000010 & 0xFFFFFF, 0x040C, 320, 0, 1, 320, {163}, 1},
      {"below the threshold", 0x08000010, 0x040C, 320, 0, 1, 304, {}, 1},
      {"at the threshold", 0x08000010, 0x040C, 320, 4, 1, 304, {162}, 1},
      {"no knock-back sum", 0x08000010, 0x0404, 320, 0, 1, 304, {160}, 1},
      {"the killing hit", 0x08000010, 0x040C, 16, 19, 1, 0, {160}, 8},
      {"the player cannot be held", 0x08000010, 0x040C, 16, 0, 0, 1, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fighting(c.flags);
    poke8(kBoss + 9, 1);
    poke16(kBoss + 110, uint16_t(c.hp));
    poke16(kBoss + 1098, uint16_t(c.knock));
    poke32(kBoss + 1108, c.hit);
    holds = c.holds;
    const bool hit = c.hp_after != c.hp;
    const bool taken = (c.hit & 0x20000000) == 0 && (c.hit & 0x18000000) != 0;
    std::vector<port_test::expected_call> calls;
    if (taken && int32_t(c.hp) - 16 <= 0) calls.push_back({"func_80042208"});
    for (const uint32_t s : c.sounds) calls.push_back({"Sound_call2", {s, kBoss + 20}});
    expect_calls(calls);
    // A hit: the HP before at +178, the damage 16 off, both pending damages
    // settled and the follow-up allowed, the knock-back sum (flag 0x0008)
    // by 16 or back to 0 at the threshold 20, the model white, +1336 = HP.
    std::vector<field_value> fields;
    if (taken) {
      const uint32_t flags = (c.flags & 0xBAFF) | 0x0100;
      fields = {{110, 2, uint32_t(c.hp_after) & 0xFFFF}, {178, 2, uint32_t(c.hp)},
                {1088, 2, c.behaviour == 8 ? flags & 0xFFF3 : flags},
                {1336, 2, uint32_t(c.hp_after) & 0xFFFF}};
      if ((c.flags & 0x0008) != 0 && c.behaviour != 8)
        fields.push_back({1098, 2, c.knock + 16 >= 20 ? 0u : uint32_t(c.knock + 16)});
      for (uint32_t n = 0; n < 15; ++n) fields.push_back({390 + 8 * n, 2, 0x7FFF});
      if (c.behaviour == 8) {
        fields.push_back({9, 1, 8});
        fields.push_back({10, 1, 0});
      }
    }
    expect_effect(kBoss, fields);
    EXPECT_EQ(call(kBodyHit, kBoss), 1u);
    EXPECT_EQ(s16(kBoss + 110), c.hp_after);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(peek8(kBoss + 9), c.behaviour);
    EXPECT_EQ(peek16(kBoss + 390), hit ? 0x7FFFu : 0u);
    if (hit) {
      EXPECT_EQ(s16(kBoss + 1336), c.hp_after);
      EXPECT_EQ(peek16(kBoss + 1088) & 0x0500, 0x0100u) << "pending A settled, follow-up allowed";
    }
    if (c.behaviour == 8) {
      EXPECT_EQ(peek16(kBoss + 1088) & 0x000C, 0u);
    }
  }
}

// The watch's choices: high above the foe and nearly ahead 1; level,
// straight ahead at exactly 0x200000: 11; the running cooldown only lets
// the timer end it, with a launch.
TEST_F(St0aBossTest, TheWatchChoosesFromWhereThePlayerStands) {
  struct {
    const char* what;
    int16_t player_y;
    uint32_t turn, distance;
    int16_t cooldown, timer;
    uint32_t step;
    uint32_t choice;
  } cases[] = {
      {"600 above, 100 off", -600, 100, 0x100000, 0, 0, 0, 1},
      {"level, ahead, exactly 0x200000", 0, 0, 0x200000, 0, 0, 0, 11},
      {"level, ahead, near", 0, 0, 0x1FFFFF, 0, 0, 0, 2},
      {"level, too far", 0, 0, 0x1200000, 0, 0, 0, 0},
      {"level, turned away", 0, 128, 0x100, 0, 0, 0, 0},
      {"cooldown running", 0, 0, 0x100, 5, 30, 1, 0},
      {"cooldown running, timer out", 0, 0, 0x100, 5, 0, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fighting(0);
    poke8(kBoss + 9, 0);
    poke8(kBoss + 10, c.step);
    poke16(kBoss + 1092, uint16_t(c.timer));
    poke16(kBoss + 1152, uint16_t(c.cooldown));
    poke16(kBoss + 22, uint16_t(-1));
    poke16(kPlayerY, uint16_t(c.player_y));
    poke32(kBoss + 128, c.distance);
    poke16(kBoss + 86, 1000);
    poke16(kBoss + 1154, 3000);
    poke8(kBoss + 13, 0xEE);
    turn = c.turn;
    random = 0;
    poke16(kBoss + 1090, 0);
    // Off the cooldown, the turn toward the player within 1536 (600 above)
    // or 128 (level); the timer out picks the launch by the random word.
    std::vector<port_test::expected_call> calls;
    if (c.cooldown == 0)
      calls.push_back({"func_80031BEC", {kBoss + 20, 0x800B51C4, 1000u, c.player_y == 0 ? 128u : 1536u}});
    expect_calls(calls);
    std::vector<field_value> fields = {{10, 1, 1}, {1092, 2, uint32_t(c.step == 0 ? 59 : c.timer - 1) & 0xFFFF}};
    if (c.step == 0) fields.push_back({172, 1, 0});
    if (c.choice != 0) {
      fields.push_back({13, 1, c.choice});
      fields.push_back({1088, 2, 1});
      fields.push_back({1156, 2, 4000});
    }
    expect_effect(kBoss, fields);
    call(kWatch, kBoss);
    EXPECT_EQ(peek8(kBoss + 10), 1u);
    EXPECT_EQ(peek8(kBoss + 13), c.choice == 0 ? 0xEEu : c.choice);
    EXPECT_EQ(peek16(kBoss + 1088) & 1, c.choice == 0 ? 0u : 1u);
    if (c.choice != 0) {
      EXPECT_EQ(peek16(kBoss + 1156), (3000u + 1000u) & 0xFFF);
    }
  }
}

TEST_F(St0aBossTest, ThePickOfALaunchFollowsTheRandomWord) {
  struct {
    uint16_t random;
    bool targeted;
    uint32_t launch;
  } cases[] = {{0x0008, false, 4}, {0x0009, false, 3}, {0x0004, true, 4}, {0x0006, true, 3}};
  poke32(kLockWork, kBoss);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    poke16(kBoss + 1090, c.random);
    poke8(kLockOn, c.targeted ? 1 : 0);
    EXPECT_EQ(call(kPick, kBoss), c.launch);
  }
}

// The swing sweeps the heading +420, -850, +430 and leaves it where it
// began, with part 8's volume live first and part 3's second.
TEST_F(St0aBossTest, TheSwingLeavesTheHeadingWhereItBegan) {
  fighting(0x0800);
  put_svector(kCircle, 100, 0, 200);
  poke16(kBoss + 86, 500);
  poke16(kBoss + 100, 12);
  poke16(kBoss + 102, 1024);
  poke8(kBoss + 10, 0);
  poke8(kBoss + 167, 0);
  std::vector<uint32_t> part_flags;
  int frames = 0;
  // Every frame: the bearing from the centre (0 here), the point on the
  // circle 12 further on, the foe on the centre's record (the stand-in
  // leaves the point), the engine's bit and the base body turn q = 12 +
  // 1024 - heading; then the steps' turns of the body and the heading.
  uint32_t heading = 500, step = 0, timer = 0, flags = 0x0800;
  while (peek8(kBoss + 10) < 5 && frames < 60) {
    std::vector<port_test::expected_call> calls = {
        {"func_80031198", {kCircle, kBoss + 20}},
        {"func_8002FFC4", {kBoss + 1192, kBoss + 1200, 12u, 20480u, 0u, 0u}}};
    const uint32_t q = (12 + 1024 - heading) & 0xFFF;
    uint32_t body = q;
    const bool last = timer == 1;
    std::vector<field_value> fields = {{20, 2, 100}, {24, 2, 200}, {1192, 2, 100}, {1196, 2, 200},
                                       {1330, 2, 1}};
    if (step == 0) {
      calls.push_back({"Sound_call2", {252u, kBoss + 20}});
      step = 1, timer = 7, flags = 0x0820;
      fields.push_back({172, 1, 5});
    } else if (step == 1) {
      timer = last ? 14 : timer - 1;
      if (last) step = 2;
    } else if (step == 2) {
      body = (q - 30) & 0xFFF, heading = (heading + 30) & 0xFFF;
      timer = last ? 16 : timer - 1;
      if (last) {
        step = 3, flags = 0x0840;
        calls.push_back({"Sound_call2", {252u, kBoss + 20}});
      }
    } else if (step == 3) {
      // Its last frame turns by 2 more, the body with the heading (the
      // turning part keeps along the circle).
      body = (q + (last ? 55 : 53)) & 0xFFF, heading = (heading - (last ? 55 : 53)) & 0xFFF;
      timer = last ? 10 : timer - 1;
      if (last) step = 4;
    } else {
      body = (q - 43) & 0xFFF, heading = (heading + 43) & 0xFFF;
      timer = timer - 1;
      if (last) step = 5;
    }
    for (const field_value& v : std::vector<field_value>{
             {10, 1, step}, {86, 2, heading}, {1088, 2, flags}, {1092, 2, timer}, {1154, 2, body}})
      fields.push_back(v);
    expect_calls(calls);
    expect_effect(kBoss, fields);
    call(kSwing, kBoss);
    part_flags.push_back(peek16(kBoss + 1088) & 0x60);
    ++frames;
  }
  EXPECT_EQ(frames, 1 + 7 + 14 + 16 + 10);
  EXPECT_EQ(peek16(kBoss + 86), 500u);
  EXPECT_EQ(part_flags.front(), 0x20u);
  EXPECT_EQ(part_flags.back(), 0x40u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{252, 252}));
  poke8(kBoss + 167, 0x80);
  // The animation's end: cooldown 90, both volumes off, the request.
  expect_calls({{"func_80031198", {kCircle, kBoss + 20}},
                {"func_8002FFC4", {kBoss + 1192, kBoss + 1200, 12u, 20480u, 0u, 0u}}});
  expect_effect(kBoss, {{1088, 2, 0x0801}, {1152, 2, 90}, {1154, 2, 536}, {1330, 2, 1}});
  call(kSwing, kBoss);
  EXPECT_EQ(peek16(kBoss + 1088) & 0x61, 0x01u);
  EXPECT_EQ(peek16(kBoss + 1152), 90u);
  EXPECT_EQ(peek16(kBoss + 1330) & 1, 1u) << "the engine runs";
}

// The idle behaviour asks for animation 10 every frame and touches nothing
// else; the minion's release hands its work back.
TEST_F(St0aBossTest, TheIdleAsksForItsAnimationAndTheMinionsReleaseFreesIt) {
  fill_pattern(kBoss, 1444);
  std::vector<uint8_t> expected = bytes(kBoss, 1444);
  expected[172] = 10;
  expect_calls({});
  expect_effect(kBoss, {{172, 1, 10}});
  call(0x8010E584, kBoss);
  EXPECT_EQ(bytes(kBoss, 1444), expected);
  expect_calls({});
  expect_effect(kBoss, {{172, 1, 10}});
  call(0x8010E584, kBoss);
  EXPECT_EQ(bytes(kBoss, 1444), expected);
  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  constexpr uint32_t kMinion = 0x8009F108;
  expect_calls({{"func_80031824", {kMinion}}});
  expect_effect(kMinion, {});
  call(0x801043B8, kMinion);
  EXPECT_EQ(calls_of("func_80031824").at(0).args[0], kMinion);
}

// A held work made for part 3 or 8: class 2 with subtype 0, flags 1, bytes
// +4 and +13 cleared, the part's 8-byte record at +20 and its x, y, z as
// 16.16 words, held in +1216 (part 3) or +1220 (part 8); a full pool holds
// nothing and reports 0. Then the part carries it 2000 along its own y axis:
// the point (0, 2000, 0) turned by the part's matrix (+576 + 32 x part) and
// added to the part's position.
TEST_F(St0aBossTest, APartMakesItsHeldWorkAndCarriesIt) {
  constexpr uint32_t kHeld = 0x8009CF88;
  uint32_t pool = kHeld;
  answer_import("func_80031518", [&pool](const port_test::import_call&) { return pool; });
  std::vector<int32_t> point_at_apply;
  answer_import("ApplyMatrix", [this, &point_at_apply](const port_test::import_call& c) {
    point_at_apply = {s16(c.args[1]), s16(c.args[1] + 2), s16(c.args[1] + 4)};
    poke32(c.args[2], 11);
    poke32(c.args[2] + 4, uint32_t(-22));
    poke32(c.args[2] + 8, 33);
    return 0u;
  });
  also_writes_works_listed(kBoss + 1216, 2);  // the held works it carries
  for (uint32_t part : {3u, 8u}) {
    SCOPED_TRACE(part);
    const uint32_t slot = kBoss + (part == 3 ? 1216 : 1220), record = kBoss + 384 + 8 * part;
    pool = kHeld;
    import_calls.clear();
    fill(kHeld, 268, 0x66);
    put_words(slot, {0xDEADBEEF});
    put_words(record, {uint32_t(uint16_t(-1200)) | 340u << 16, 2100u | 0xAABBu << 16});
    std::vector<uint8_t> expected = bytes(kHeld, 268);
    // The 268-byte work asked for and kept in the part's slot: class 2,
    // subtype 0, flags 1, +4 and +13 cleared, the part's record and its
    // place as 16.16.
    expect_calls({{"func_80031518"}});
    expect_effect(kBoss, {{slot - kBoss, 4, kHeld}});
    expect_effect(kHeld, {{0, 1, 1},
                          {2, 2, 2},
                          {4, 1, 0},
                          {13, 1, 0},
                          {20, 4, peek32(record)},
                          {24, 4, peek32(record + 4)},
                          {28, 4, uint32_t(-1200) << 16},
                          {32, 4, 340u << 16},
                          {36, 4, 2100u << 16}});
    EXPECT_EQ(call(0x8010EE60, kBoss, part), 1u);
    EXPECT_EQ(peek32(slot), kHeld);
    expected[0] = 1;
    expected[2] = 2;
    expected[3] = 0;
    expected[4] = 0;
    expected[13] = 0;
    const std::vector<uint8_t> rec = bytes(record, 8);
    std::copy(rec.begin(), rec.end(), expected.begin() + 20);
    for (const auto& [at, v] : {std::pair<uint32_t, int32_t>{28, -1200}, {32, 340}, {36, 2100}})
      for (uint32_t k = 0; k < 4; ++k) expected[at + k] = uint8_t(uint32_t(v << 16) >> (8 * k));
    EXPECT_EQ(bytes(kHeld, 268), expected);

    // The point 2000 along the part's y axis turned by its matrix; the foe
    // itself keeps every byte.
    expect_calls({{"ApplyMatrix", {kBoss + 576 + 32 * part, kHeld + 20, kHeld + 28}}});
    expect_effect(kBoss, {});
    // The part's position plus the turned point (11, -22, 33), short and
    // 16.16.
    expect_effect(kHeld, {{20, 2, uint32_t(-1189) & 0xFFFF},
                          {22, 2, 318},
                          {24, 2, 2133},
                          {28, 4, uint32_t(-1189) << 16},
                          {32, 4, 318u << 16},
                          {36, 4, 2133u << 16}});
    call(0x8010ED90, kBoss, part);
    EXPECT_EQ(point_at_apply, (std::vector<int32_t>{0, 2000, 0}));
    const port_test::call_words a = calls_of("ApplyMatrix").at(0).args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 3),
              (std::vector<uint32_t>{kBoss + 576 + 32 * part, kHeld + 20, kHeld + 28}));
    EXPECT_EQ(s16(kHeld + 20), -1200 + 11);
    EXPECT_EQ(s16(kHeld + 22), 340 - 22);
    EXPECT_EQ(s16(kHeld + 24), 2100 + 33);
    EXPECT_EQ(peek32(kHeld + 28), uint32_t(-1189) << 16);
    EXPECT_EQ(peek32(kHeld + 32), 318u << 16);
    EXPECT_EQ(peek32(kHeld + 36), 2133u << 16);
  }
  pool = 0;
  put_words(kBoss + 1216, {0xDEADBEEF});
  expect_calls({{"func_80031518"}});
  expect_effect(kBoss, {{1216, 4, 0}});
  EXPECT_EQ(call(0x8010EE60, kBoss, 3), 0u);
  EXPECT_EQ(peek32(kBoss + 1216), 0u);
}

// The aim check at its own row: targeted, the outside-the-cone flag 0x0080
// is cleared without asking; otherwise the cone test from the foe's
// 16.16 position along its aim, half-width 1024, against the player's
// 16.16 position and heading, any facing (2048); outside it, the flag is
// set and the body turns half a turn.
TEST_F(St0aBossTest, TheAimCheckFlagsAPlayerOutsideTheConeAndTurnsTheBody) {
  const struct {
    const char* what;
    bool targeted;
    uint32_t inside, flags_after, turn_after;
  } cases[] = {{"targeted", true, 0, 0x1C0C, 0x1ABC},
               {"inside the cone", false, 1, 0x1C0C, 0x1ABC},
               {"outside the cone", false, 0, 0x1C8C, 0x02BC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fighting(0x1C8C);
    poke16(kBoss + 1154, 0x1ABC);
    poke16(kBoss + 1156, 0x0345);
    poke16(0x800B5206, 0x0678);
    poke8(kLockOn, c.targeted ? 1 : 0);
    poke32(kLockWork, kBoss);
    const uint32_t inside = c.inside;
    answer_import("func_80031DCC", [inside](const port_test::import_call&) { return inside; });
    const std::vector<uint8_t> before = bytes(kBoss, 1444);
    if (c.targeted)
      expect_calls({});
    else
      expect_calls({{"func_80031DCC", {kBoss + 28, 0x0345, 1024, 0x800B51CC, 0x0678, 2048}}});
    call(0x8010E8A0, kBoss);
    EXPECT_TRUE(writes_only(kBoss, before, {{1088, 2, c.flags_after}, {1154, 2, c.turn_after}}));
    const auto cone = calls_of("func_80031DCC");
    if (c.targeted) {
      EXPECT_TRUE(cone.empty());
      continue;
    }
    ASSERT_EQ(cone.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(cone[0].args.w, cone[0].args.w + 6),
              (std::vector<uint32_t>{kBoss + 28, 0x0345, 1024, 0x800B51CC, 0x0678, 2048}));
  }
}

// The bay at its own row: for each of the three models, the polygon entry
// and the two 8-byte edge entries looked up by their packed ids in the
// foe's model resource (+136); opening moves both edges by -88 and the
// polygon's bytes +5 and +7 by +4, closing undoes it exactly.
TEST_F(St0aBossTest, TheBayStepMovesEachModelsEdgesAndPolygonOneStep) {
  constexpr uint32_t kResource = 0x80182000, kEntries = 0x80183000;
  poke32(kBoss + 136, kResource);
  // Model k's polygon at kEntries + 0x40 k, its edges 0x10 and 0x20 past it.
  answer_import("func_8002D22C", [](const port_test::import_call& c) {
    return kEntries + 0x40 * (c.args[1] >> 24);
  });
  answer_import("func_8002D2DC", [](const port_test::import_call& c) {
    return kEntries + 0x40 * (c.args[1] >> 24) + ((c.args[1] & 0xFF) == 4 ? 0x10 : 0x20);
  });
  fill_pattern(kEntries, 0xC0);
  const std::vector<uint8_t> closed = bytes(kEntries, 0xC0);
  also_writes(kEntries, 0xC0);  // the three models' entries, compared whole below
  // Each model's polygon and its two edges looked up; the last model's
  // three entries kept in +1140, +1144 and +1148.
  std::vector<port_test::expected_call> lookups;
  for (uint32_t k = 0; k < 3; ++k) {
    lookups.push_back({"func_8002D22C", {kResource, (k << 24) | 0x00010E01}});
    lookups.push_back({"func_8002D2DC", {kResource, (k << 24) | 0x00010E04}});
    lookups.push_back({"func_8002D2DC", {kResource, (k << 24) | 0x00010E05}});
  }
  const std::vector<port_test::GameTest::field_value> kept = {
      {1140, 4, kEntries + 0x80}, {1144, 4, kEntries + 0x90}, {1148, 4, kEntries + 0xA0}};
  expect_calls(lookups);
  expect_effect(kBoss, kept);
  call(0x8010E9C8, kBoss, 0u);
  std::vector<port_test::GameTest::field_value> opened;
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t poly = 0x40 * k;
    auto half = [&](uint32_t at) { return uint32_t(closed[at] | closed[at + 1] << 8); };
    opened.push_back({poly + 5, 1, uint32_t(closed[poly + 5] + 4) & 0xFF});
    opened.push_back({poly + 7, 1, uint32_t(closed[poly + 7] + 4) & 0xFF});
    opened.push_back({poly + 0x12, 2, (half(poly + 0x12) - 88) & 0xFFFF});
    opened.push_back({poly + 0x22, 2, (half(poly + 0x22) - 88) & 0xFFFF});
  }
  EXPECT_TRUE(writes_only(kEntries, closed, opened));
  EXPECT_EQ(peek32(kBoss + 1140), kEntries + 0x80);
  EXPECT_EQ(peek32(kBoss + 1144), kEntries + 0x90);
  EXPECT_EQ(peek32(kBoss + 1148), kEntries + 0xA0);
  std::vector<std::vector<uint32_t>> looked;
  for (const auto& c : import_calls)
    if (c.name == "func_8002D22C" || c.name == "func_8002D2DC") looked.push_back({c.args[0], c.args[1]});
  EXPECT_EQ(looked, (std::vector<std::vector<uint32_t>>{
                        {kResource, 0x00010E01}, {kResource, 0x00010E04}, {kResource, 0x00010E05},
                        {kResource, 0x01010E01}, {kResource, 0x01010E04}, {kResource, 0x01010E05},
                        {kResource, 0x02010E01}, {kResource, 0x02010E04}, {kResource, 0x02010E05}}));
  // Closing puts every moved byte back.
  std::vector<port_test::GameTest::field_value> back;
  for (const auto& f : opened)
    back.push_back({f.offset, f.width, f.width == 1 ? closed[f.offset]
                                                    : uint32_t(closed[f.offset] | closed[f.offset + 1] << 8)});
  expect_calls(lookups);
  expect_effect(kBoss, kept);
  expect_effect(kEntries, 0xC0, back);
  call(0x8010E9C8, kBoss, 1u);
  EXPECT_EQ(bytes(kEntries, 0xC0), closed);
}

// The main routine's frame around the behaviour: the engine's start and
// repeat sounds by the counter, the hit volumes the flags ask for (the
// body's, part 8's and part 3's; the segments' with the fallen weak spot's
// spark and emitters), the drawing only while shown, a new animation
// started, and the body's hit run alone when the weak spot takes none.
TEST_F(St0aBossTest, TheMainsEngineVolumesAndAnimation) {
  std::vector<std::vector<uint32_t>> volumes;
  answer_import("func_800341BC", [&](const port_test::import_call& c) {
    volumes.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                       c.args[6], c.args[7], c.args[8]});
    return 0u;
  });
  const auto volume = [](uint32_t centre, uint32_t size, uint32_t record, uint32_t attack) {
    return std::vector<uint32_t>{centre, size, 0, 0x8000, 64, record, attack, 0, 128};
  };
  struct main_case {
    const char* what;
    uint16_t flags;
    uint8_t obj_flags;
    uint16_t notes;
    int16_t engine;
    uint8_t new_anim;
    std::vector<uint32_t> sounds;
    int16_t engine_after;
    std::vector<std::vector<uint32_t>> volumes;
    bool drawn;
  };
  constexpr uint32_t kSpark = 0x800A3B40 + 72 * 3, kEmitter = 0x800A3B40 + 72 * 5;
  const main_case cases[] = {
      {"the engine starts", 0, 0x00, 0x0081, 0, 0, {243}, 1, {}, false},
      {"the engine runs", 0, 0x00, 0x0081, 5, 0, {}, 6, {}, false},
      {"the engine repeats", 0, 0x00, 0x0081, 30, 0, {244}, 1, {}, false},
      {"the engine off", 0, 0x00, 0x0080, 12, 0, {}, 0, {}, false},
      {"body and parts, hidden", 0x0062, 0x01, 0x007E, 0, 7, {}, 0,
       {volume(kBoss + 1100, 32, kBoss + 1108, 0x4080000),
        volume(kBoss + 1176, 256, kBoss + 1184, 7 | 0x4000000),
        volume(kBoss + 1160, 256, kBoss + 1168, 7 | 0x4000000)},
       false},
      {"shown without volumes", 0x0062, 0x02, 0x007E, 0, 0, {}, 0, {}, true},
  };
  for (const main_case& c : cases) {
    SCOPED_TRACE(c.what);
    volumes.clear();
    import_calls.clear();
    fighting(c.flags);
    poke8(kBoss, c.obj_flags);
    poke16(kBoss + 1330, c.notes);
    poke16(kBoss + 1328, uint16_t(c.engine));
    poke8(kBoss + 172, 3);
    put_halves(kBoss + 448, {11, 12, 13, 14});
    put_halves(kBoss + 408, {21, 22, 23, 24});
    by_address = [&](const port_test::address_call&) {
      if (c.new_anim) poke8(kBoss + 172, c.new_anim);
      return 0u;
    };
    expect_main_frame({}, {}, {}, {}, c.new_anim);
    call(kMain, kBoss);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(s16(kBoss + 1328), c.engine_after);
    EXPECT_EQ(peek16(kBoss + 1330) & 1u, 0u) << "the engine bit is used up";
    EXPECT_EQ(volumes, c.volumes);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), c.drawn ? 1u : 0u);
    const auto draws = calls_of("func_80051B68");
    ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(draws[0].args[3], 9u | 0x1000000);
    }
    if (c.new_anim) {
      const auto starts = calls_of("func_80032304");
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(starts[0].args[1], uint32_t(c.new_anim));
      // The parts' 8 bytes, their colour words (0x4210 since the frame's
      // start) with them.
      EXPECT_EQ(words(kBoss + 1176, 2), (std::vector<uint32_t>{0x000C000B, 0x4210000D}));
      EXPECT_EQ(words(kBoss + 1160, 2), (std::vector<uint32_t>{0x00160015, 0x42100017}));
    }
  }

  // The weak spot fallen: the first segment's centre makes the spark (the
  // flags 0x8000 and 0x1000 cleared) and moves the first emitter.
  volumes.clear();
  fighting(0x8800);
  poke8(kBoss, 0x01);
  poke16(kBoss + 1330, 0x007E);
  put_halves(kBoss + 1100, {111, 222, 333, 444});
  put_words(kBoss + 1320, {kEmitter, 0});
  free72 = kSpark;  // the pool's pattern in both works shows a stray store
  also_writes_work(kEmitter);  // the emitter the segment moves
  by_address = [](const port_test::address_call&) { return 0u; };
  expect_main_frame({}, {}, {}, {});
  call(kMain, kBoss);
  ASSERT_EQ(volumes.size(), 6u);
  EXPECT_EQ(volumes[0], volume(kBoss + 1100, 64, kBoss + 1232, 11 | 0x4080000));
  EXPECT_EQ(volumes[5], volume(kBoss + 1100, 64, kBoss + 1232 + 16 * 5, 11 | 0x4080000));
  EXPECT_EQ(calls_of("func_80031618").size(), 1u) << "one spark";
  EXPECT_EQ(peek16(kBoss + 1088), 0x0800u);
  EXPECT_EQ(peek8(kSpark), 5u);
  EXPECT_EQ(peek16(kSpark + 2), 0x4280u);
  EXPECT_EQ(peek16(kSpark + 12), 1u);
  EXPECT_EQ(words(kSpark + 56, 2), (std::vector<uint32_t>{0x00DE006F, 0x01BC014D}));
  EXPECT_EQ((std::vector<uint32_t>{peek16(kEmitter + 28), peek16(kEmitter + 30),
                                   peek16(kEmitter + 32)}),
            (std::vector<uint32_t>{111, 222, 333}));

  // Body hits with the weak spot taking none: the body's hit alone.
  import_calls.clear();
  fighting(0x0004);
  poke32(kBoss + 1108, 0x08000010);
  // The body's hit: sound 160 (no knock-back sum), the HP 16 off, the
  // follow-up allowed, the model white.
  std::vector<field_value> hit = {{110, 2, 304}, {178, 2, 320}, {1088, 2, 0x0104}, {1336, 2, 304}};
  for (uint32_t n = 0; n < 15; ++n) hit.push_back({390 + 8 * n, 2, 0x7FFF});
  expect_main_frame({{"Sound_call2", {160u, kBoss + 20}}}, {}, {}, hit);
  call(kMain, kBoss);
  EXPECT_EQ(s16(kBoss + 110), 320 - 16);
}

}  // namespace foe_boss_test
