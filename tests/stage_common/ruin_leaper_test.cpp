// The ruin leaper on each stage's copy (00, 09): the hidden start and the
// random arc it leaps out on, the damage handler (light hits never
// interrupt), the follow-up and the choice, the leap's landings and the
// death.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/stage_common/object_services_fixture.h"

namespace ruin_leaper_test {

namespace {

using namespace st00_test;
using port_test::any_word;
using port_test::expected_call;

// One stage's copy of the leaper: its routines, its mode and behaviour
// tables and the choice's weights.
struct leaper_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, act, idle, leap, choose, damage;
  uint32_t modes, subs, weights, body;
};

const leaper_copy kCopies[] = {
    {"Stage00", &q5_st00::kModule, 0x80104864, 0x80104A08, 0x80104BE4, 0x80104DE8, 0x80105740,
     0x80105D10, 0x80105DEC, 0x8011BF2C, 0x8011BF38, 0x8011BF5C, 0x8011BF50},
    {"Stage09", &q5_st09::kModule, 0x8010870C, 0x801088B0, 0x80108A8C, 0x80108C90, 0x801095E8,
     0x80109BB8, 0x80109C94, 0x8011DF88, 0x8011DF94, 0x8011DFB8, 0x8011DFAC},
};

constexpr uint32_t kStubState = 0x801E0100;

constexpr uint32_t kFlagsW = kWork + 840, kRandomW = kWork + 842, kTimer = kWork + 844,
                   kLandings = kWork + 846, kAccum = kWork + 850, kHitWord = kWork + 860,
                   kHitKind = kWork + 874, kFlagNumber = kWork + 892, kDelay = kWork + 894;
constexpr uint32_t kBehaviour = kWork + 9, kSubState = kWork + 10, kFacing = kWork + 86,
                   kColour = kWork + 350, kHp = kWork + 110;
constexpr uint32_t kHiddenFlag = 1600;

class RuinLeaperTest : public St00Test, public testing::WithParamInterface<leaper_copy> {
 protected:
  using fields = std::vector<field_value>;
  RuinLeaperTest() : St00Test(GetParam().module), cp(GetParam()) {
    put_row(0, {30, 20, 9, 0, 0, 4});
    put_row(1, {99, 99, 99, 0, 0, 0});  // never read: the leaper has no variants
  }
  void leaper(uint32_t sub, uint32_t step, uint32_t flags) {
    poke8(kWork + 8, 1);
    poke8(kBehaviour, sub);
    poke16(kSubState, step);
    poke16(kFlagsW, flags);
  }

  // The set-up's calls: the model, the target record (row +15 = 4, -96),
  // the placement's flag for placement 1, the ground unless hidden, the
  // animation.
  std::vector<expected_call> set_up_calls(uint32_t placed, bool hidden) {
    std::vector<expected_call> calls = {{"func_8002F9C4", {kWork, 0u}},
                                        {"func_80036478", {kFlagsW + 36, 4u, uint32_t(-96)}}};
    if (placed == 1) calls.push_back({"Sce_flag_test", {kHiddenFlag}});
    if (!hidden) calls.push_back({"func_80048E6C", {kWork}});
    calls.push_back({"func_800322A8", {kWork, 0u, 0u}});
    return calls;
  }
  // The set-up's fields by placement (the row's hit points without a
  // factor; the hidden start keeps its height and is neither drawn,
  // damageable nor a volume, waiting in the leap's step 255).
  fields set_up_fields(uint32_t placed, bool hidden, int32_t ground_y) {
    fields f = {{0, 1, hidden ? peek8(kWork) & ~2u : peek8(kWork) | 2u},
                {8, 4, placed == 0 ? 0x00000001u : hidden ? 0x00FF0401u : 0x00000101u},
                {16, 4, 0},          {26, 2, 0},           {84, 2, 0},        {88, 2, 0},
                {100, 4, 0},         {110, 2, 30},         {120, 4, cp.body}, {176, 2, 30},
                {178, 2, 30},        {344, 2, 512},        {346, 2, 512},     {348, 2, 512},
                {350, 2, 0x4210},    {840, 2, hidden ? 0x48u : 0x0Eu},        {844, 4, 0},
                {848, 4, 0},         {860, 4, 0},          {864, 4, 0},       {892, 2, kHiddenFlag},
                {894, 2, 4}};
    if (!hidden) {
      f.push_back({22, 2, uint32_t(ground_y) & 0xFFFF});
      f.push_back({32, 4, uint32_t(ground_y) << 16});
    }
    return f;
  }
  // The main routine's own part of a frame: the start copies, the colour,
  // the animation in force, the random word (0), the hit word cleared.
  fields main_fields(const std::vector<uint8_t>& before) {
    return merged({start_copies(before),
                   {{173, 1, before[172]}, {350, 2, 0x4210}, {842, 2, 0}, {860, 4, 0}}});
  }
  // The accumulator, lowered by 1 a frame while above 0.
  uint32_t accumulator_after() {
    const uint32_t a = peek16(kAccum);
    return a ? a - 1 : 0;
  }

  const leaper_copy& cp;
};

// A hidden leaper has no shadow and no body volume and takes no damage;
// once its flag is set it leaps out on the arc its random word picks.
TEST_P(RuinLeaperTest, AHiddenLeaperWaitsForItsFlagThenLeapsOutOnARandomArc) {
  put_words(cp.modes, {cp.init, cp.act});
  poke32(cp.subs + 4 * 4, cp.leap);
  // A fresh work as its allocator hands it out (mode 0), placed hidden.
  as_allocated(kWork, true);
  poke8(kWork + 2, kClass);
  poke8(kWork + 3, 1);
  poke16(kWork + 26, kHiddenFlag);
  poke8(kWork, 3);
  {
    // The mode's routine (the set-up, hidden: no shadow, no volume), the
    // animation ticked on.
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{"rand"}, {cp.init, {kWork}}, {"func_80032488", {kWork}}});
    fields f = set_up_fields(1, true, 0);
    expect_effect(kWork, merged({main_fields(before), f}));
  }
  call(cp.main, kWork);
  EXPECT_EQ(words(kWork + 8, 1)[0], 1u | 4u << 8 | 255u << 16) << "the leap's hidden step";
  EXPECT_EQ(peek8(kWork), 1u) << "not drawn";
  EXPECT_EQ(peek16(kFlagsW), 0x48u);
  EXPECT_EQ(peek16(kFlagNumber), kHiddenFlag);
  EXPECT_EQ(peek16(kWork + 26), 0u);
  EXPECT_EQ(peek16(kHp), 30u) << "the row's hit points, no factor";
  for (int frame = 0; frame < 3; ++frame) {
    poke32(kHitWord, 0x28000050);
    // The act (the hidden step waits, no damage taken), no shadow, no
    // volume; the hit word cleared all the same.
    expect_calls({{"rand"}, {cp.act, {kWork}}, {"func_80032488", {kWork}}});
    expect_effect(kWork, main_fields(bytes(kWork, 960)));
    call(cp.main, kWork);
  }
  EXPECT_EQ(peek16(kHp), 30u);
  EXPECT_EQ(count_of("func_8002C8CC"), 0u);
  EXPECT_EQ(count_of("func_800341BC"), 0u);
  EXPECT_EQ(count_of("func_8002FEA4"), 0u);
  EXPECT_EQ(peek8(kSubState), 255u);

  struct arc {
    uint32_t random;
    int32_t gravity, forward, rise;
  };
  const arc arcs[] = {{0x00, 16, 0, 16},     {0x03, 16, 384, 16},     {0x10, 48, 0, -240},
                      {0x21, 80, 128, -496}, {0x32, 112, 256, -752}, {0xCC, 16, 0, 16}};
  for (const arc& a : arcs) {
    SCOPED_TRACE(a.random);
    import_calls.clear();
    set_flag(kHiddenFlag, true);
    leaper(4, 255, 0x48);
    poke8(kWork, 1);
    poke16(kRandomW, a.random);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    // Over the whole work: the leap's start on the random arc and its
    // first move (no contact).
    const fields arc_start = {{0, 1, 0x03},
                              {10, 1, 1},
                              {68, 2, uint32_t(a.forward)},
                              {70, 2, uint32_t(a.rise + a.gravity) & 0xFFFF},
                              {78, 2, uint32_t(a.gravity)},
                              {172, 1, 4},
                              {840, 2, 0x06},
                              {844, 4, 15},
                              {848, 2, 0}};
    expect_calls({{"Sce_flag_test", {kHiddenFlag}},
                  {"func_8002FEA4", {kWork, uint32_t(a.forward), uint32_t(a.rise), 0u}},
                  {"func_8004B414", {kWork}}});
    expect_effect(kWork, arc_start);
    call(cp.leap, kWork);
    EXPECT_TRUE(writes_only(kWork, before, arc_start));
    EXPECT_EQ(peek8(kWork), 3u) << "drawn from now on";
    EXPECT_EQ(peek16(kFlagsW), 0x06u) << "damageable and a volume, not reactive";
    EXPECT_EQ(peek8(kSubState), 1u);
    EXPECT_EQ(peek8(kWork + 172), 4u);
    EXPECT_EQ(peek_s16(kWork + 78), a.gravity);
    EXPECT_EQ(peek_s16(kWork + 68), a.forward);
    EXPECT_EQ(peek_s16(kWork + 70), a.rise + a.gravity) << "gravity added after the move";
    const auto moves = calls_of("func_8002FEA4");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args[1], uint32_t(a.forward));
    EXPECT_EQ(moves[0].args[2], uint32_t(a.rise));
  }
}

TEST_P(RuinLeaperTest, TheStartByPlacement) {
  const struct {
    uint32_t placed;
    bool flag_set;
    uint32_t sub, step;
  } cases[] = {{0, false, 0, 0}, {1, true, 1, 0}, {2, false, 1, 0}, {1, false, 4, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.placed << " " << c.flag_set);
    set_flag(kHiddenFlag, c.flag_set);
    poke8(kWork + 3, c.placed);
    poke16(kWork + 26, kHiddenFlag);
    poke16(kWork + 102, 77);
    ground = -5;
    poke16(kWork + 22, 100);
    const bool hidden = c.step == 255;
    expect_calls(set_up_calls(c.placed, hidden));
    expect_effect(kWork, set_up_fields(c.placed, hidden, -5));
    call(cp.init, kWork);
    EXPECT_EQ(peek8(kBehaviour), c.sub);
    EXPECT_EQ(peek8(kSubState), c.step);
    EXPECT_EQ(peek_s16(kWork + 22), c.step == 255 ? 100 : -5);
    EXPECT_EQ(peek16(kWork + 102), 0u) << "the turn step lies in the cleared word +100";
  }
}

// The set-up over the whole work, by placement: what it writes and
// nothing else (the row's hit points without a factor; the hidden start
// keeps its height and is neither drawn, damageable nor a volume).
TEST_P(RuinLeaperTest, TheSetUpWritesItsFieldsAndNothingElse) {
  // Starting an animation stores its number in +172.
  answer_import("func_800322A8", [this](const port_test::import_call& c) {
    poke8(c.args[0] + 172, c.args[1]);
    return 0u;
  });
  const struct {
    uint32_t placed;
    bool flag_set;
    uint32_t drawn, states, flags;
    bool grounded;
  } cases[] = {{0, false, 0x03, 0x00000001, 0x0E, true},
               {1, true, 0x03, 0x00000101, 0x0E, true},
               {2, false, 0x03, 0x00000101, 0x0E, true},
               {1, false, 0x01, 0x00FF0401, 0x48, false}};  // the leap's entry, step 255
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.placed << " " << c.flag_set);
    fill_pattern(kWork + 8, 960 - 8);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 2, kClass);
    poke8(kWork + 3, c.placed);
    put_svector(kWork + 20, 300, -100, 500);
    poke16(kWork + 26, kHiddenFlag);
    set_flag(kHiddenFlag, c.flag_set);
    ground = -12;
    import_calls.clear();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<field_value> fields = {
        {0, 1, c.drawn},     {8, 4, c.states},   {16, 4, 0},       {26, 2, 0},
        {84, 2, 0},          {88, 2, 0},         {100, 4, 0},      {110, 2, 30},
        {120, 4, cp.body},   {172, 1, 0},        {176, 2, 30},     {178, 2, 30},
        {344, 2, 512},       {346, 2, 512},      {348, 2, 512},    {350, 2, 0x4210},
        {840, 2, c.flags},   {844, 4, 0},        {848, 4, 0},      {860, 4, 0},
        {864, 4, 0},         {892, 2, kHiddenFlag}, {894, 2, 4}};
    if (c.grounded) {
      fields.push_back({22, 2, 0xFFF4});
      fields.push_back({32, 4, 0xFFF40000});
    }
    expect_calls(set_up_calls(c.placed, !c.grounded));
    expect_effect(kWork, fields);
    call(cp.init, kWork);
    EXPECT_TRUE(writes_only(kWork, before, fields));
    const auto starts = calls_of("func_800322A8");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args[0], kWork);
    EXPECT_EQ(starts[0].args[1], 0u);
  }
}

struct leaper_hit {
  const char* what;
  uint32_t hit, flags, sub, kind, heading;
  int32_t accumulator;
  uint32_t sound, sub_after, flags_after;
  int32_t hp_after, accumulator_after;
  uint32_t facing_after;
};

// The facing starts at 1000; row: stagger limit 20.
TEST_P(RuinLeaperTest, LightHitsNeverInterruptTheLeaper) {
  std::vector<std::vector<uint8_t>> origins;
  answer_import("func_80031198", [&](const port_test::import_call& c) {
    origins.push_back(bytes(c.args[0], 8));
    return heading_to;
  });
  const leaper_hit cases[] = {
      {"no kind bits", 0x00000005, 0x0E, 1, 0, 0, 0, 163, 1, 0x0E, 30, 0, 1000},
      {"light", 0x08000005, 0x0E, 1, 0, 0, 10, 160, 1, 0x0E, 25, 15, 1000},
      {"light, not reactive", 0x08000005, 0x06, 1, 0, 0, 0, 160, 1, 0x06, 25, 0, 1000},
      {"heavy, not reactive", 0x28000005, 0x06, 1, 0, 0, 0, 162, 1, 0x06, 25, 0, 1000},
      {"full accumulator", 0x08000005, 0x0E, 1, 1, 1200, 15, 162, 4, 0x0E, 25, 0, 1200},
      {"heavy, attacker behind", 0x28000001, 0x0E, 1, 1, 4000, 0, 162, 4, 0x0E, 29, 0, 4000 ^ 0x800},
      {"heavy, a direction", 0x28000001, 0x0E, 2, 0, 1500, 0, 162, 4, 0x0E, 29, 0, 1500},
      {"killed", 0x0800001E, 0x0E, 2, 1, 1200, 0, 162, 4, 0x8C, 0, 0, 1200},
  };
  for (const leaper_hit& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    origins.clear();
    leaper(c.sub, 0x0202, c.flags);
    poke16(kHp, 30);
    poke16(kFacing, 1000);
    poke16(kColour, 0x4210);
    poke16(kAccum, uint32_t(c.accumulator));
    poke32(kHitWord, c.hit);
    poke16(kHitKind, c.kind);
    heading_to = c.heading;
    // A hit of no kind only sounds 163. Otherwise the hit points fall (the
    // old value kept in +178) and the block flashes; a knock-back sounds
    // 162, takes the heading to the attacker (or along the direction) and
    // goes to behaviour 4 with the accumulator emptied.
    const bool knocked = c.sub_after == 4;
    std::vector<expected_call> calls = {{"Sound_call2", {c.sound, kWork + 20}}};
    if (knocked) calls.push_back({"func_80031198", {c.kind ? kWork + 20 : any_word, kWork + 868}});
    expect_calls(calls);
    fields f;
    if (c.sound != 163) {
      f = {{86, 2, c.facing_after & 0xFFFF},
           {110, 2, uint32_t(c.hp_after) & 0xFFFF},
           {178, 2, 30},
           {350, 2, 0x7FFF},
           {840, 2, c.flags_after},
           {850, 2, uint32_t(c.accumulator_after) & 0xFFFF}};
      if (knocked) f.insert(f.end(), {{9, 1, 4}, {10, 2, 0}});
    }
    expect_effect(kWork, f);
    call(cp.damage, kWork);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{c.sound});
    EXPECT_EQ(peek8(kBehaviour), c.sub_after);
    EXPECT_EQ(peek16(kSubState), c.sub_after == c.sub ? 0x0202u : 0u);
    EXPECT_EQ(peek16(kFlagsW), c.flags_after);
    EXPECT_EQ(peek_s16(kHp), c.hp_after);
    EXPECT_EQ(peek_s16(kAccum), c.accumulator_after);
    EXPECT_EQ(peek16(kFacing), c.facing_after);
    EXPECT_EQ(peek16(kColour), c.sound == 163 ? 0x4210u : 0x7FFFu);
    if (c.kind == 0 && c.sub_after == 4) {
      ASSERT_EQ(origins.size(), 1u);
      EXPECT_EQ(origins[0], std::vector<uint8_t>(8, 0)) << "measured from the origin";
    }
  }
}

TEST_P(RuinLeaperTest, TheFollowUpAndTheChoice) {
  for (uint32_t sub = 0; sub < 6; ++sub) poke32(cp.subs + 4 * sub, kStubState);
  by_address = [this](const port_test::address_call&) {
    poke16(kFlagsW, peek16(kFlagsW) | 1);
    return 0u;
  };
  poke32(cp.weights, 0x01020304);  // w0..w3 = 4, 3, 2, 1
  const struct {
    uint32_t sub, checking;
    bool in_range;
    uint32_t random;
    uint32_t next;
    int32_t turn;
  } cases[] = {
      {3, 0x20, true, 0, 2, 77},  {3, 0x20, false, 0, 3, 77}, {4, 0, false, 9, 3, 77},
      {5, 0, false, 9, 3, 77},    {0, 0, false, 4, 1, 16},    {1, 0, false, 8, 1, 16},
      {2, 0, false, 9, 1, -16},   {0, 0, false, 15, 1, 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub " << c.sub << " r " << c.random);
    leaper(c.sub, 0x0101, 0x04 | c.checking);
    poke16(kWork + 102, 77);
    poke16(kRandomW, c.random);
    in_range = c.in_range;
    // The check while it is on, the behaviour's routine (which finishes),
    // the follow-up: the step cleared, the finish bit cleared; the
    // accumulator lowered.
    std::vector<expected_call> calls;
    if (c.checking) calls.push_back({"func_8003648C", {kFlagsW + 36, kWork}});
    calls.push_back({kStubState, {kWork}});
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, c.next},
                          {10, 2, 0},
                          {102, 2, uint32_t(c.turn) & 0xFFFF},
                          {840, 2, 0x04u | c.checking | (c.checking && c.in_range ? 0x10u : 0u)},
                          {850, 2, accumulator_after()}});
    call(cp.act, kWork);
    EXPECT_EQ(peek8(kBehaviour), c.next);
    EXPECT_EQ(peek_s16(kWork + 102), c.turn);
    EXPECT_EQ(peek16(kSubState), 0u);
    EXPECT_EQ(peek16(kFlagsW) & 1, 0u);
  }
  // The check runs only while it is on: a result is kept otherwise.
  leaper(2, 0, 0x14);
  in_range = false;
  by_address = [](const port_test::address_call&) { return 0u; };
  expect_calls({{kStubState, {kWork}}});
  expect_effect(kWork, {{850, 2, accumulator_after()}});
  call(cp.act, kWork);
  EXPECT_EQ(peek16(kFlagsW), 0x14u);
  EXPECT_EQ(count_of("func_8003648C"), 2u);
}

// The aimed leap: the first landing slides two frames, then a smaller hop;
// the second landing finishes; a wall ends the forward speed.
TEST_P(RuinLeaperTest, TheLeapLandsTwice) {
  leaper(1, 0, 0x2E);
  poke16(kFacing, 0x1100);
  contacts = {0x0000, 0x0400, 0x1000, 0x0000, 0x0000, 0x0000, 0x1000};
  // Each frame's move and contact, and what the frame changes: the start
  // (facing to 12 bits, 512 forward, 256 up, gravity 64), the wall, the
  // first landing (slide 240 for two frames), the smaller hop (136, 240
  // up, gravity 48), the second landing (finished, reactive).
  const struct {
    int32_t forward, vertical;
    fields effect;
  } frames[] = {
      {512, -256, {{10, 1, 1}, {68, 2, 512}, {70, 2, 0xFF40}, {78, 2, 64}, {86, 2, 0x100},
                   {172, 1, 4}, {840, 2, 0x06}, {844, 4, 15}, {848, 2, 0}}},
      {512, -192, {{68, 2, 0}, {70, 2, 0xFF80}}},
      {0, -128, {{10, 1, 2}, {68, 2, 240}, {70, 2, 0}, {78, 2, 0}, {172, 1, 5}, {844, 2, 2},
                 {846, 2, 1}}},
      {240, 0, {{844, 2, 1}}},
      {240, 0, {{844, 2, 0}}},
      {136, -240, {{10, 1, 1}, {68, 2, 136}, {70, 2, 0xFF40}, {78, 2, 48}, {844, 2, 0xFFFF}}},
      {136, -192, {{70, 2, 0xFF70}, {840, 2, 0x0F}, {846, 2, 2}}},
  };
  std::vector<uint32_t> forward;
  for (const auto& f : frames) {
    expect_calls({{"func_8002FEA4", {kWork, uint32_t(f.forward), uint32_t(f.vertical), 0u}},
                  {"func_8004B414", {kWork}}});
    expect_effect(kWork, f.effect);
    call(cp.leap, kWork);
    forward.push_back(peek16(kWork + 68));
  }
  EXPECT_EQ(peek16(kFacing), 0x100u) << "reduced to 12 bits";
  EXPECT_EQ(forward, (std::vector<uint32_t>{512, 0, 240, 240, 240, 136, 136}));
  EXPECT_EQ(peek16(kLandings), 2u);
  EXPECT_EQ(peek16(kFlagsW), 0x06u | 0x09u);
  EXPECT_EQ(peek8(kWork + 172), 5u);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 7u);
  EXPECT_EQ(moves[5].args[2], uint32_t(-240)) << "the second hop";
}

TEST_P(RuinLeaperTest, TheIdleLastsSixtyFramesAfterItsFirst) {
  leaper(0, 0, 0x2E);
  int frames = 0;
  while ((peek16(kFlagsW) & 1) == 0 && frames < 100) {
    // The first frame: animation 0, the contact power off, 59 to go, the
    // check off; then the count down, finished when it turns negative.
    expect_calls({});
    if (frames == 0) {
      expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}, {840, 2, 0x0E}, {844, 2, 59}, {848, 2, 0}});
    } else if (frames < 60) {
      expect_effect(kWork, {{844, 2, uint32_t(59 - frames)}});
    } else {
      expect_effect(kWork, {{840, 2, 0x0F}, {844, 2, 0xFFFF}});
    }
    call(cp.idle, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 61);
  EXPECT_EQ(peek16(kFlagsW), 0x0Fu) << "the check switched off";
}

TEST_P(RuinLeaperTest, TheDeathLeavesABlastAndRowZerosBurst) {
  poke32(cp.subs, kStubState);
  leaper(0, 0, 0x84);
  poke16(kDelay, 1);
  put_svector(kWork + 20, 7, 8, 9);
  poke32(kWork + 872, 0xABCD);
  // The delay counts down to 0 first; the frame after, the blast.
  expect_calls({{kStubState, {kWork}}});
  expect_effect(kWork, {{850, 2, accumulator_after()}, {894, 2, 0}});
  call(cp.act, kWork);
  EXPECT_NE(peek8(kWork), 0u);
  EXPECT_EQ(peek16(kDelay), 0u);
  EXPECT_EQ(count_of("func_80047148"), 0u);
  import_calls.clear();
  address_calls.clear();
  // The effect work asked for, the leaper released, row 0's burst at its
  // centre, sound 161 there.
  expect_calls({{kStubState, {kWork}},
                {"func_80031618"},
                {"func_80031824", {kWork}},
                {"func_80047148", {kWork, kWork + 384}},
                {"Sound_call2", {161u, kWork + 384}}});
  expect_effect(kWork, {{0, 1, 0}, {850, 2, accumulator_after()}, {894, 2, 0xFFFF}});
  // The blast as the allocator hands it out (run flags 3, bytes +4, +5,
  // +7 and the words +8, +12, +16 cleared): an effect of class 0x80,
  // subtype 0x41, at the leaper's place.
  {
    fields blast = {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 0x41}, {4, 1, 0}, {5, 1, 0}, {6, 1, 3},
                    {7, 1, 0}, {8, 4, 0},    {12, 4, 0},   {16, 4, 0}};
    for (uint32_t i = 0; i < 8; ++i) blast.push_back({56 + i, 1, peek8(kWork + 20 + i)});
    expect_effect(kWork72, blast);
  }
  call(cp.act, kWork);
  EXPECT_EQ(peek8(kWork), 0u);
  EXPECT_EQ(peek8(kWork72 + 3), 0x41u);
  expect_svector(kWork72 + 56, 7, 8, 9);
  EXPECT_EQ(peek32(kWork + 872), 0xABCDu) << "the blast is not recorded";
  ASSERT_EQ(count_of("func_80047148"), 1u);
  EXPECT_EQ(calls_of("func_80047148")[0].args[1], kWork + 384);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{161});
}

// The choice by its own row: r = the random word's low 4 bits against the
// weights' bands (4, 3, 2, 1 here): the chase below 4, a turn of +16 up to
// 8, -16 at 9, the walk with the turn kept above.
TEST_P(RuinLeaperTest, TheChoiceByItsWeights) {
  poke32(cp.weights, 0x01020304);
  const struct {
    uint32_t random, sub;
    int32_t turn;
  } cases[] = {{0xFFF0, 3, 77}, {0x0003, 3, 77}, {0x0004, 1, 16}, {0x0018, 1, 16},
               {0x0009, 1, -16}, {0x000A, 1, 77}, {0x000F, 1, 77}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    leaper(0, 0x0101, 0x04);
    poke16(kWork + 102, 77);
    poke16(kRandomW, c.random);
    expect_calls({});
    expect_effect(kWork, {{9, 1, c.sub}, {102, 2, uint32_t(c.turn) & 0xFFFF}});
    call(cp.choose, kWork);
    EXPECT_EQ(peek8(kBehaviour), c.sub);
    EXPECT_EQ(peek_s16(kWork + 102), c.turn);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinLeaperTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<leaper_copy>& i) { return i.param.name; });

}  // namespace

}  // namespace ruin_leaper_test
