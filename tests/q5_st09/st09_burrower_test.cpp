// Stage 09's burrower: its group's alarm counted down once a frame, the
// rush trigger, the next behaviour when one ends (the burst and release),
// the damage (sound only, flinch, knock-back facing the blow, defeat at
// exactly 0), the weighted choice, and its set-up and frame.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_burrower_test {

using namespace ruin_test;

constexpr uint32_t kMain = 0x80105658;
constexpr uint32_t kInit = 0x80105870;
constexpr uint32_t kAct = 0x801059D4;
constexpr uint32_t kChoose = 0x80106C44;
constexpr uint32_t kDamage = 0x80106D1C;
constexpr uint32_t kModes = 0x8011DEB0;
constexpr uint32_t kSubs = 0x8011DEBC;
constexpr uint32_t kWeights = 0x8011DF08;
constexpr uint32_t kGroups = 0x8011E948;
constexpr uint32_t kBuffer = 0x1F800000;

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kClass = 9;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kHp = 110, kFlags = 840, kMeter = 850,
                   kHitWord = 860;

class BurrowerTest : public RuinTest {
 protected:
  BurrowerTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    a = take(kPool960, 3, 0x23);
    b = take(kPool960, 4, 0x24);
    for (uint32_t w : {a, b}) {
      poke8(w, 3);
      poke8(w + 2, kClass);
      poke8(w + 13, 2);
    }
    // The group record of the two members (stamp and alarm counter).
    also_writes(kGroups + 2 * 2, 2);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    // Hit points 20, stagger limit 10, detection kind 0x21.
    put_words(kClassRecord, {0, 0, 0x00000A14, 0x21000000});
    for (uint32_t i = 0; i < 10; ++i) poke32(kSubs + 4 * i, kRoutineA);
    answer_import("func_80031198", [this](const port_test::import_call&) { return towards; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return seen; });
    for (const char* quiet : {"func_80047148", "func_80032488", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  uint32_t alarm() { return peek8(kGroups + 2 * 2 + 1); }
  // The group record of the two members after the call: its stamp and
  // alarm counter.
  void expect_group(uint32_t stamp, uint32_t counter) {
    expect_effect(kGroups + 2 * 2, 2, {{0, 1, stamp}, {1, 1, counter}});
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }

  uint32_t a = 0, b = 0, towards = 0, seen = 0;
};

// Two members acting in one frame count their group's alarm down once; a
// new frame once more; at 0 the stamp stays.
TEST_F(BurrowerTest, TheGroupsAlarmFallsOnceAFrame) {
  poke8(kGroups + 4, 7);
  poke8(kGroups + 5, 3);
  for (uint32_t w : {a, b}) poke8(w + kBehaviour, 2);
  // A walking member without detection, damage, rush or alarm bits: only
  // its behaviour's routine, nothing of its own work changed.
  // The group's stamp and counter after each: a new buffer value counts
  // the alarm down once and takes the stamp, a counter at 0 stays.
  auto act = [&](uint32_t w, uint32_t stamp, uint32_t counter) {
    expect_calls({{kRoutineA, {w}}});
    expect_effect(w, {});
    expect_group(stamp, counter);
    call(kAct, w);
  };
  poke8(kBuffer, 1);
  act(a, 1, 2);
  act(b, 1, 2);
  EXPECT_EQ(alarm(), 2u);
  EXPECT_EQ(peek8(kGroups + 4), 1u);
  poke8(kBuffer, 0);
  act(a, 0, 1);
  act(b, 0, 1);
  EXPECT_EQ(alarm(), 1u);
  poke8(kBuffer, 1);
  act(a, 1, 0);
  poke8(kBuffer, 0);
  act(a, 1, 0);
  EXPECT_EQ(alarm(), 0u);
  EXPECT_EQ(peek8(kGroups + 4), 1u) << "no countdown at 0, the stamp stays";
}

// The rush: only out of the sink, the rise and the leap, within 45000 of
// the squared distance, once; it alarms the group for 150 frames. The
// alarm sends a roaming member to the chase, a hidden one only loses its
// bit.
TEST_F(BurrowerTest, TheRushTriggerAndTheGroupAlarm) {
  const struct {
    uint32_t sub, dist, flags;
    uint32_t sub_after, alarm_after, flags_after;
  } cases[] = {
      {2, 45000, 0x00C0, 5, 149, 0x0000}, {2, 45001, 0x00C0, 2, 0, 0x00C0},
      {0, 100, 0x00C0, 0, 0, 0x00C0},     {1, 100, 0x00C0, 1, 0, 0x00C0},
      {6, 100, 0x00C0, 6, 0, 0x00C0},     {3, 100, 0x0080, 3, 0, 0x0080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub * 100000 + c.dist);
    poke8(a + kBehaviour, c.sub);
    poke16(a + kSubState, 0x0101);
    poke32(a + 128, c.dist);
    poke16(a + kFlags, c.flags);
    poke8(kGroups + 4, 0x77);  // a stamp of no frame
    poke8(kGroups + 5, 0);
    poke8(kBuffer, 1);
    // A rush alarms the group for 150 and this frame counts it down once,
    // taking the stamp; else the counter stays 0 and the stamp with it.
    if (c.alarm_after) expect_group(1, c.alarm_after);
    else expect_group(0x77, 0);
    // A rush hands over at once (step cleared, bits 6 and 7 off); the
    // behaviour's routine runs in any case.
    expect_calls({{kRoutineA, {a}}});
    expect_effect(a, {{kBehaviour, 1, c.sub_after},
                      {kSubState, 2, c.sub_after != c.sub ? 0u : 0x0101u},
                      {kFlags, 2, c.flags_after}});
    call(kAct, a);
    EXPECT_EQ(peek8(a + kBehaviour), c.sub_after);
    EXPECT_EQ(alarm(), c.alarm_after) << "150, one counted in this frame";
    EXPECT_EQ(peek16(a + kFlags), c.flags_after);
  }
  const struct {
    uint32_t sub, sub_after;
  } alarms[] = {{0, 0}, {1, 1}, {2, 7}, {9, 7}};
  for (const auto& c : alarms) {
    SCOPED_TRACE(c.sub);
    poke8(b + kBehaviour, c.sub);
    poke16(b + kFlags, 0x0080);
    poke8(kGroups + 4, peek8(kBuffer));  // this frame's count already taken
    poke8(kGroups + 5, 100);
    expect_group(peek8(kBuffer), 100);
    expect_calls({{kRoutineA, {b}}});
    expect_effect(b, {{kBehaviour, 1, c.sub_after}, {kSubState, 2, 0}, {kFlags, 2, 0}});
    call(kAct, b);
    EXPECT_EQ(peek8(b + kBehaviour), c.sub_after);
    EXPECT_EQ(peek16(b + kFlags), 0u);
  }
}

// When a behaviour ends: the next by the table; the knock-back, rush and
// pop burst at the attack point and release the work.
TEST_F(BurrowerTest, TheNextSubStateWhenOneEnds) {
  by_address = [this](const port_test::address_call& c) {
    poke16(c.args[0] + kFlags, peek16(c.args[0] + kFlags) | 1);
    return 0u;
  };
  put_words(kWeights, {0x00001000});  // the choice walks
  const struct {
    uint32_t sub;
    bool seen, alarmed;
    uint32_t next;
    bool released;
  } cases[] = {
      {0, false, false, 1, false}, {1, true, false, 7, false},  {1, false, true, 0, false},
      {2, false, false, 2, false}, {3, true, false, 7, false},  {7, false, true, 7, false},
      {12, false, false, 2, false}, {6, false, false, 7, false}, {9, false, false, 7, false},
      {4, false, false, 4, true},  {5, false, false, 5, true},  {8, false, false, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    forget_calls();
    poke32(kPool960.pending, 0);
    poke8(a, 3);
    poke8(a + kBehaviour, c.sub);
    poke16(a + kSubState, 0x0203);
    poke16(a + kFlags, c.seen ? 0x0100 : 0);
    seen = c.seen;
    poke8(kGroups + 5, c.alarmed ? 9 : 0);
    // The detection test while its bit is on, the behaviour's routine
    // (which finishes it); the burst at the attack point and the release
    // for the ends. The choice draws the walk turning by 16 (the random
    // word is 0).
    std::vector<port_test::expected_call> calls;
    if (c.seen) calls.push_back({"func_8003648C", {a + 876, a}});
    // (Behaviour 12 lies past the ten routines: the word after them.)
    calls.push_back({peek32(kSubs + 4 * c.sub), {a}});
    if (c.released) {
      calls.push_back({"func_80047148", {a, a + 384}});
      calls.push_back({"func_80031824", {a}});
    }
    std::vector<field_value> fields{{kBehaviour, 1, c.next}, {kSubState, 2, 0},
                                    {kFlags, 2, c.seen ? 0x0110u : 0u}};
    if (c.released) fields.push_back({0, 1, 0});
    if (c.next == 2) fields.push_back({102, 2, 16});
    expect_calls(calls);
    expect_effect(a, fields);
    call(kAct, a);
    EXPECT_EQ(peek8(a + kBehaviour), c.next);
    EXPECT_EQ(peek16(a + kSubState), 0u);
    EXPECT_EQ(peek16(a + kFlags) & 1, 0u);
    EXPECT_EQ(released(kPool960, 3), c.released);
    EXPECT_EQ(calls_of("func_80047148").size(), c.released ? 1u : 0u);
    if (c.released) { EXPECT_EQ(calls_of("func_80047148")[0].args[1], a + 384); }
  }
}

struct damage_case {
  const char* what;
  uint32_t hit, flags;
  int16_t hp, meter;
  uint32_t sub;
  int16_t hp_after, meter_after;
  uint32_t sub_after, flags_after;
  std::vector<uint32_t> sounds;
};

// One hit per case (hit points 20 at the class, stagger limit 10).
TEST_F(BurrowerTest, TheDamageByExposureMeterAndKind) {
  const damage_case cases[] = {
      {"no damage", 0x38000000, 0x000A, 10, 0, 2, 10, 0, 2, 0x000A, {}},
      {"no kind: sound only", 0x00000005, 0x000A, 10, 0, 2, 10, 0, 2, 0x000A, {163}},
      {"no damage taken", 0x08000005, 0x040A, 10, 0, 2, 10, 0, 2, 0x040A, {163}},
      {"hidden: points only", 0x08000003, 0x0002, 10, 0, 1, 7, 0, 1, 0x0002, {160}},
      {"hidden, heavy: the knock sound only", 0x28000003, 0x0002, 10, 0, 1, 7, 0, 1, 0x0002, {162}},
      {"exposed: a flinch", 0x08000003, 0x000A, 10, 2, 2, 7, 5, 3, 0x000A, {160}},
      {"exposed: the limit knocks back", 0x08000003, 0x000A, 10, 7, 2, 7, 0, 4, 0x000A, {162}},
      {"exposed, blinking: knocked back", 0x08000001, 0x020A, 10, 0, 5, 9, 0, 4, 0x020A, {162}},
      {"exactly to 0: defeated", 0x08000004, 0x0002, 4, 0, 1, 0, 0, 4, 0x0008, {162}},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke32(a + kHitWord, c.hit);
    poke16(a + kFlags, c.flags);
    poke16(a + kHp, uint32_t(c.hp));
    poke16(a + kMeter, uint32_t(c.meter));
    poke8(a + kBehaviour, c.sub);
    poke16(a + kSubState, 0x0102);
    poke16(a + 350, 0x4210);
    poke16(a + 86, 0);
    // The sounds at the position; a knock-back turns against the blow's
    // direction (from heading 0, the blow's 0: 0x800). A hit that costs
    // points keeps the points it found in +178 and flashes.
    const bool flashed = c.sounds == std::vector<uint32_t>{160} || c.sounds == std::vector<uint32_t>{162};
    const bool knocked = c.sub_after == 4 && c.sub != 4;
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, a + 20}});
    if (knocked) calls.push_back({"func_80031198", {port_test::any_word, a + 868}});
    std::vector<field_value> fields{{kHp, 2, uint32_t(uint16_t(c.hp_after))},
                                    {kMeter, 2, uint32_t(uint16_t(c.meter_after))},
                                    {kBehaviour, 1, c.sub_after},
                                    {kSubState, 2, c.sub_after != c.sub ? 0u : 0x0102u},
                                    {kFlags, 2, c.flags_after},
                                    {350, 2, flashed ? 0x7FFFu : 0x4210u}};
    if (flashed) {
      fields.push_back({178, 2, uint32_t(uint16_t(c.hp))});
      fields.push_back({264, 1, 6});
    }
    if (knocked) fields.push_back({86, 2, 0x800});
    expect_calls(calls);
    expect_effect(a, fields);
    call(kDamage, a);
    EXPECT_EQ(int16_t(peek16(a + kHp)), c.hp_after);
    EXPECT_EQ(int16_t(peek16(a + kMeter)), c.meter_after);
    EXPECT_EQ(peek8(a + kBehaviour), c.sub_after);
    EXPECT_EQ(peek16(a + kFlags), c.flags_after);
    EXPECT_EQ(sound_ids(), c.sounds);
    EXPECT_EQ(peek16(a + kSubState), c.sub_after != c.sub ? 0u : 0x0102u);
    EXPECT_EQ(peek16(a + 350), flashed ? 0x7FFFu : 0x4210u);
  }
}

// The knock-back turns to face the blow: toward a source point, or against
// a blow's direction; within a quarter turn it keeps that heading, else the
// opposite.
TEST_F(BurrowerTest, TheKnockBackFacesTheBlow) {
  const struct {
    uint32_t point_flag, heading, towards, after;
  } cases[] = {{1, 1000, 1200, 1200}, {1, 1000, 3000, 3000 ^ 0x800},
               {0, 1000, 1200, 1200 ^ 0x800}, {0, 1000, 3000, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.towards + 10000 * c.point_flag);
    poke32(a + kHitWord, 0x28000001);
    poke16(a + kFlags, 0x000A);
    poke16(a + kHp, 10);
    poke8(a + 874, c.point_flag);
    poke16(a + 86, c.heading);
    towards = c.towards;
    forget_calls();
    // The heavy hit's sound, the heading of the blow; one point off, the
    // meter back to 0, the flash.
    expect_calls({{"Sound_call2", {162, a + 20}},
                  {"func_80031198", {c.point_flag ? a + 20 : port_test::any_word, a + 868}}});
    expect_effect(a, {{kBehaviour, 1, 4}, {kSubState, 2, 0}, {86, 2, c.after}, {kHp, 2, 9},
                      {178, 2, 10}, {kMeter, 2, 0}, {264, 1, 6}, {350, 2, 0x7FFF}});
    call(kDamage, a);
    EXPECT_EQ(peek8(a + kBehaviour), 4u);
    EXPECT_EQ(peek16(a + 86), c.after);
    const auto& asked = calls_of("func_80031198");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].args[1], a + 868);
    if (c.point_flag) { EXPECT_EQ(asked[0].args[0], a + 20); }
  }
}

// The weights 2, 3, 4, 5 over the random word's low nibble.
TEST_F(BurrowerTest, TheChoiceSinksOrWalksTurning) {
  put_words(kWeights, {0x05040302});
  const struct {
    uint32_t r, sub;
    int16_t turn;
  } cases[] = {{0, 0, 7}, {1, 0, 7}, {2, 2, 16}, {8, 2, 16}, {9, 2, -16}, {13, 2, -16}, {14, 2, 7}, {15, 2, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    poke16(a + 842, 0x30 | c.r);
    poke16(a + 102, 7);
    poke8(a + kBehaviour, 9);
    expect_calls({});
    expect_effect(a, {{kBehaviour, 1, c.sub}, {102, 2, uint32_t(uint16_t(c.turn))}});
    call(kChoose, a);
    EXPECT_EQ(peek8(a + kBehaviour), c.sub);
    EXPECT_EQ(int16_t(peek16(a + 102)), c.turn);
  }
}

// The set-up: flattened 50 under the ground, its group reset, hit points of
// its class, in the rise (mode 1, behaviour 1) with animation 12.
TEST_F(BurrowerTest, TheSetUpBuriesItFlattened) {
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-100); });
  answer_import("func_800322A8", [](const port_test::import_call&) { return 0u; });
  poke8(kBuffer, 1);
  poke8(kGroups + 5, 44);
  put_words(a + 844, {0x5A5A5A5A, 0xA5A5A5A5});
  put_words(a + 860, {0x5A5A5A5A, 0xA5A5A5A5});
  // The model, the detection record of the class's kind, the ground, the
  // rise's animation 12.
  expect_calls({{"func_8002F9C4", {a, 0}},
                {"func_80036478", {a + 876, 0x21, uint32_t(-96)}},
                {"func_80048E6C", {a}},
                {"func_800322A8", {a, 12, 0}}});
  expect_effect(a, {{8, 4, 0x101},      {16, 4, 0},           {22, 2, 0xFFCE},
                    {32, 4, 0xFFCE0000}, {84, 2, 0},          {88, 2, 0},
                    {100, 4, 0},        {kHp, 2, 20},         {120, 4, 0x8011DEE4},
                    {176, 2, 20},       {178, 2, 20},         {344, 2, 512},
                    {346, 2, 512},      {348, 2, 512},        {350, 2, 0x4210},
                    {kFlags, 2, 0xEE},  {844, 4, 0},          {848, 4, 0},
                    {kHitWord, 4, 0},   {864, 4, 0},          {892, 4, 4096},
                    {896, 4, 1},        {900, 4, 4096},       {908, 2, 0xFFCE},
                    // the detection record: its kind, idle, the height -96 >> 4
                    {882, 1, 0x21},     {883, 1, 0},          {891, 1, 0xFA}});
  expect_group(1, 0);  // the buffer's stamp, no alarm
  call(kInit, a);
  EXPECT_EQ(peek8(kGroups + 4), 1u);
  EXPECT_EQ(peek8(kGroups + 5), 0u);
  EXPECT_EQ(peek16(a + kFlags), 0x00EEu);
  EXPECT_EQ(words(a + 892, 3), (std::vector<uint32_t>{4096, 1, 4096}));
  EXPECT_EQ(peek16(a + kHp), 20u);
  EXPECT_EQ(peek16(a + 176), 20u);
  EXPECT_EQ(peek32(a + 120), 0x8011DEE4u);
  EXPECT_EQ(int16_t(peek16(a + 908)), -50);
  EXPECT_EQ(int16_t(peek16(a + 22)), -50);
  EXPECT_EQ(peek32(a + 32), uint32_t(-50) << 16);
  EXPECT_EQ(peek32(a + 8), 0x00000101u);
  EXPECT_EQ(peek8(a + 876 + 6), 0x21u);
  EXPECT_EQ(args_of("func_800322A8", 3), (std::vector<std::vector<uint32_t>>{{a, 12, 0}}));
  EXPECT_EQ(peek16(a + 350), 0x4210u);
  // Its hit record and its timer and blink words start cleared.
  EXPECT_EQ(words(a + 860, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(words(a + 844, 2), (std::vector<uint32_t>{0, 0}));
}

// While blinking (bit 9 of +840) the counter +846 counts up and the
// burrower is tinted 0x001F with model attribute 5 whenever the old count's
// low two bits are not 0, else attribute 6 with its colour kept.
TEST_F(BurrowerTest, TheBlinkTintsThreeFramesOutOfFour) {
  const struct {
    uint32_t count;
    bool tinted;
  } cases[] = {{0, false}, {1, true}, {3, true}, {4, false}, {6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    poke8(a + kBehaviour, 2);
    poke16(a + kFlags, 0x0200);
    poke16(a + 846, c.count);
    poke16(a + 350, 0x4210);
    poke8(a + 264, 0x99);
    expect_calls({{kRoutineA, {a}}});
    expect_effect(a, {{846, 2, c.count + 1}, {350, 2, c.tinted ? 0x001Fu : 0x4210u},
                      {264, 1, c.tinted ? 5u : 6u}});
    call(kAct, a);
    EXPECT_EQ(peek16(a + 846), c.count + 1);
    EXPECT_EQ(peek16(a + 350), c.tinted ? 0x001Fu : 0x4210u);
    EXPECT_EQ(peek8(a + 264), c.tinted ? 5u : 6u);
  }
}

// The frame: the mode by its table, the scaled parts while bit 5 is set,
// the shadow at the drawing height (the height comes back), the attack
// volume while alive and armed; the hit word cleared.
TEST_F(BurrowerTest, TheFrameScalesShadowsAndCarriesItsVolume) {
  poke32(kModes + 4, kRoutineC);
  poke8(a + 8, 1);
  poke16(a + kFlags, 0x0024);
  poke16(a + 22, 100);
  poke16(a + 908, uint32_t(-50));
  poke16(a + 848, 0);
  poke32(a + kHitWord, 0x38000004);
  put_halves(a + 384, {0x0135, -0x0246, 0x0357, 0x0468});  // part 0
  answer_import("rand", [](const port_test::import_call&) { return 0x77u; });
  answer_import("func_8002C8CC", [this](const port_test::import_call&) {
    EXPECT_EQ(int16_t(peek16(a + 22)), 50);
    EXPECT_EQ(peek32(a + 32), 50u << 16);
    return 0u;
  });
  // The random word, the mode's routine, the running animation's tick, the
  // three scaled part matrices, the shadow, the attack volume at part 0.
  expect_calls({{"rand"},
                {kRoutineC, {a}},
                {"func_80032488", {a}},
                {"ScaleMatrix", {a + 520, a + 892}},
                {"ScaleMatrix", {a + 552, a + 892}},
                {"ScaleMatrix", {a + 584, a + 892}},
                {"func_8002C8CC", {a, 48, 512}},
                {"func_800341BC", {a + 852, 48, 0, 0x8000, 0x23, a + 860, 0x04880000, 0x800000, 0}}});
  // The previous y 100, the 16.16 y set from y after the shadow, the
  // colour, the random word, part 0's position, the hit word cleared.
  expect_effect(a, {{32, 4, 100u << 16}, {46, 2, 100}, {350, 2, 0x4210}, {842, 2, 0x77}, {852, 2, 0x0135},
                    {854, 2, 0xFDBA}, {856, 2, 0x0357}, {858, 2, 0x0468}, {kHitWord, 4, 0}});
  call(kMain, a);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineC});
  // The volume stands at part 0's position.
  EXPECT_EQ(peek_s16(a + 852), 0x0135);
  EXPECT_EQ(peek_s16(a + 854), -0x0246);
  EXPECT_EQ(peek_s16(a + 856), 0x0357);
  EXPECT_EQ(args_of("ScaleMatrix", 2),
            (std::vector<std::vector<uint32_t>>{{a + 520, a + 892}, {a + 552, a + 892}, {a + 584, a + 892}}));
  EXPECT_EQ(peek16(a + 22), 100u);
  EXPECT_EQ(peek32(a + 32), 100u << 16);
  ASSERT_EQ(args_of("func_800341BC", 9).size(), 1u);
  EXPECT_EQ(args_of("func_800341BC", 9)[0],
            (std::vector<uint32_t>{a + 852, 48, 0, 0x8000, 0x23, a + 860, 0x04880000, 0x800000, 0}));
  EXPECT_EQ(peek32(a + kHitWord), 0u);
  EXPECT_EQ(peek16(a + 842), 0x77u);
}

// A mode that asks for another animation has it started at frame 0 in the
// same frame instead of the tick.
TEST_F(BurrowerTest, TheFrameStartsANewlyAskedAnimation) {
  poke32(kModes + 4, kRoutineC);
  poke8(a + 8, 1);
  poke16(a + kFlags, 0);
  poke8(a + 172, 3);
  record({"func_800322A8"});
  answer_import("rand", [](const port_test::import_call&) { return 0u; });
  by_address = [this](const port_test::address_call&) {
    poke8(a + 172, 11);
    return 0u;
  };
  expect_calls({{"rand"}, {kRoutineC, {a}}, {"func_800322A8", {a, 11, 0}},
                {"func_8002C8CC", {a, 48, 512}}});
  // The mode's routine asks for 11 (its store is the case's stand-in's).
  expect_effect(a, {{172, 1, 11}, {173, 1, 3}, {350, 2, 0x4210}});
  call(kMain, a);
  EXPECT_EQ(args_of("func_800322A8", 3), (std::vector<std::vector<uint32_t>>{{a, 11, 0}}));
  EXPECT_TRUE(calls_of("func_80032488").empty());
}

}  // namespace st09_burrower_test
