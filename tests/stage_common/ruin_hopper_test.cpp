// The ruin hopper on each stage's copy (09, 14, 1A): the flip meter that
// decays before each blow, the heavy blow, the blows it ignores while
// flung, its hit points on its back and the death that ends the frame, the
// ground step, the timers that act on their N-th run, the approach's cone,
// the wind-up and charge, the flights and bounces when flung, the setters,
// the knock-back, the airborne move, the body volume, and the start-up and
// a frame's steps over patterns.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_hopper_test {

using namespace ruin_test;

// One stage's copy of the hopper: its routines (the flight's step pair as
// `jump`, the body volume as `volume`, the on-its-back state as `lie`) and
// its mode, collision, behaviour and attack step tables.
struct hopper_copy {
  const char* name;
  const port::module_def* module;
  uint32_t mode_dispatch, init, main, damage, knock, volume, ground, spot_check, idle, walk, turn, approach, attack, aim, charge, rest, back, jump, jump_start, jump_run, wall_stop, move, lie, idle_set, walk_set, turn_set, back_set, release;
  uint32_t modes, coll, subs, steps;
};

const hopper_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule,
     0x8010D584, 0x8010D5C0, 0x8010D6EC, 0x8010D838, 0x8010DA68, 0x8010DAFC, 0x8010DB84, 0x8010DC7C, 0x8010DCB4, 0x8010DD00, 0x8010DD90, 0x8010DDF4, 0x8010DED8, 0x8010DF14, 0x8010DFF4, 0x8010E12C, 0x8010E168, 0x8010E208, 0x8010E248, 0x8010E2C8, 0x8010E33C, 0x8010E360, 0x8010E3B0, 0x8010E3B8, 0x8010E3D0, 0x8010E3FC, 0x8010E430, 0x8010E460,
     0x8011E09C, 0x8011E0A8, 0x8011E0B4, 0x8011E0D8},
    {"Stage14", &q5_st14::kModule,
     0x8010B6D8, 0x8010B714, 0x8010B840, 0x8010B98C, 0x8010BBBC, 0x8010BC50, 0x8010BCD8, 0x8010BDD0, 0x8010BE08, 0x8010BE54, 0x8010BEE4, 0x8010BF48, 0x8010C02C, 0x8010C068, 0x8010C148, 0x8010C280, 0x8010C2BC, 0x8010C35C, 0x8010C39C, 0x8010C41C, 0x8010C490, 0x8010C4B4, 0x8010C504, 0x8010C50C, 0x8010C524, 0x8010C550, 0x8010C584, 0x8010C5B4,
     0x80115BD4, 0x80115BE0, 0x80115BEC, 0x80115C10},
    {"Stage1A", &q5_st1a::kModule,
     0x8010D7AC, 0x8010D7E8, 0x8010D914, 0x8010DA60, 0x8010DC90, 0x8010DD24, 0x8010DDAC, 0x8010DEA4, 0x8010DEDC, 0x8010DF28, 0x8010DFB8, 0x8010E01C, 0x8010E100, 0x8010E13C, 0x8010E21C, 0x8010E354, 0x8010E390, 0x8010E430, 0x8010E470, 0x8010E4F0, 0x8010E564, 0x8010E588, 0x8010E5D8, 0x8010E5E0, 0x8010E5F8, 0x8010E624, 0x8010E658, 0x8010E688,
     0x80131E44, 0x80131E50, 0x80131E5C, 0x80131E80},
};

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kHopperClass = 3;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kForward = 68, kVertical = 70, kSide = 72,
                   kGravity = 78, kHeading = 86, kHp = 110, kAir = 116, kPrevAir = 117,
                   kPose = 164, kAnim = 172, kMeter = 178, kColour = 350, kSeen = 856,
                   kContact = 860, kHitWord = 872, kPower = 888, kIdleT = 892, kWalkT = 894,
                   kAttackT = 896, kBackT = 898, kTarget = 900, kBackDamage = 902;

class RuinHopperTest : public RuinTest, public testing::WithParamInterface<hopper_copy> {
 protected:
  RuinHopperTest() : cp(GetParam()) {
    load(cp.module);
    fresh();
    put_words(cp.modes, {cp.init, cp.main, cp.release});
    put_words(cp.subs, {cp.idle, cp.walk, cp.turn, cp.approach, cp.attack, kRoutineA, cp.jump, cp.lie, cp.jump});
    put_words(cp.steps, {cp.aim, cp.charge, cp.rest});
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kHopperClass, kClassRecord);
    // Hit points 5 x 16, threshold 2 x 16, charge power 9, power 4.
    put_words(kClassRecord, {0, 0, 0x04090205});
    answer_import("func_8003648C", [this](const port_test::import_call&) { return seen; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return collision; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return ahead; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return blow; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    for (const char* quiet : {"func_8002FEA4", "func_8002C8CC", "func_80036478", "func_80047148",
                              "func_800322A8", "func_80032488", "Swing_Camera2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void hopper(uint32_t sub, uint32_t step = 0) {
    poke8(work + 8, 1);
    poke8(work + kBehaviour, sub);
    poke8(work + kSubState, step);
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }
  // A fresh hopper: its slot taken again and filled with the pattern, its
  // slot id and class set.
  void fresh() {
    work = take(kPool960, 4, 0x24);
    fill_pattern(work, 960);
    poke8(work + 1, 0x24);
    poke8(work + 2, kHopperClass);
  }
  // A call of one of the hopper's routines: the calls it makes itself and
  // its whole effect on the work.
  void step(uint32_t routine, std::vector<port_test::expected_call> calls,
            std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(work, std::move(fields));
    call(routine, work);
  }
  // A frame of the per-frame routine: its copies of the place, the 16.16
  // place, the angles, the animation request and the airborne byte at its
  // start, then the fields the case states.
  void frame(std::vector<port_test::expected_call> calls, const std::vector<field_value>& fields) {
    const std::vector<uint8_t> before = bytes(work, 960);
    std::vector<field_value> all = start_copies(before);
    all.insert(all.end(), {{173, 1, before[172]}, {117, 1, before[116]}});
    all.insert(all.end(), fields.begin(), fields.end());
    step(cp.main, std::move(calls), all);
  }
  port_test::expected_call sound(uint32_t id) const { return {"Sound_call2", {id, work + 20}}; }
  port_test::expected_call move(int32_t forward, int32_t vertical, int32_t side) const {
    return {"func_8002FEA4", {work, uint32_t(forward), uint32_t(vertical), uint32_t(side)}};
  }
  // The fields the start-up writes on a work of class 3's record.
  std::vector<field_value> start_up() const {
    return {{0, 1, 3},         {8, 4, 1},            {68, 4, 0},        {72, 2, 0},
            {76, 4, 0},        {80, 2, 0},           {84, 2, 0},        {88, 2, 0},
            {110, 2, 80},      {116, 1, 0},          {120, 4, cp.coll}, {176, 2, 80},
            {178, 2, 0},       {344, 2, 512},        {346, 2, 512},     {348, 2, 512},
            {350, 2, 0x4210},  {856, 4, 0},          {860, 4, 0},       {872, 4, 0},
            {876, 4, 0},       {888, 4, 0x01000004}, {892, 4, 0x00400100}};
  }
  // The setters' fields (the behaviour and sub-state as one halfword).
  static std::vector<field_value> walk_set() {
    return {{9, 2, 1}, {68, 4, 24}, {78, 2, 0}, {172, 1, 1}, {894, 2, 64}};
  }
  static std::vector<field_value> spotted() {
    return {{9, 2, 3}, {68, 4, 32}, {78, 2, 0}, {172, 1, 1}};
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  std::vector<std::vector<int32_t>> moves() const {
    std::vector<std::vector<int32_t>> out;
    for (const auto& c : calls_of("func_8002FEA4"))
      out.push_back({int32_t(c.args[1]), int32_t(c.args[2])});
    return out;
  }

  const hopper_copy& cp;
  uint32_t work = 0;
  uint32_t seen = 0, collision = 0, ahead = 0, blow = 0, effect = 0;
  int32_t ground = 0, turn = 0;
};

// Start-up: hit points by 16, the threshold's class, the timers and power.
TEST_P(RuinHopperTest, StartUpTakesItsClassRecord) {
  poke8(work, 1);
  poke8(work + 8, 0);
  // The dispatcher runs mode 0's routine, whose calls are its own.
  step(cp.mode_dispatch, {{cp.init, {work}}}, start_up());
  EXPECT_EQ(words(work + 8, 1)[0], 1u);
  EXPECT_EQ(peek16(work + kHp), 80u);
  EXPECT_EQ(peek16(work + 176), 80u);
  EXPECT_EQ(peek16(work + kIdleT), 256u);
  EXPECT_EQ(peek16(work + kWalkT), 64u);
  EXPECT_EQ(peek32(work + kPower), 0x01000004u);
  EXPECT_EQ(peek32(work + 120), cp.coll);
  EXPECT_EQ(peek8(work), 3u);
  EXPECT_EQ(peek16(work + 344), 512u);
  EXPECT_EQ(peek16(work + 348), 512u);
  const auto sight = calls_of("func_80036478");
  ASSERT_EQ(sight.size(), 1u);
  EXPECT_EQ(sight[0].args[0], work + 840);
  EXPECT_EQ(sight[0].args[1], 4u);
  EXPECT_EQ(sight[0].args[2], uint32_t(-96));
}

// Upright, blows add to a meter that loses 1 each frame, also before the
// blow; it flips at the class threshold (32) or on a heavy blow; the kind
// bits are never tested; flung, blows only sound 163.
TEST_P(RuinHopperTest, TheFlipMeterDecaysBeforeEachBlow) {
  const struct {
    uint32_t sub, meter, hit;
    uint32_t sub_after, meter_after;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {0, 20, 0x0000000C, 0, 31, {163}},    // 19 + 12 stays below 32
      {1, 20, 0x0000000D, 6, 0, {407}},     // 19 + 13 reaches it
      {3, 0, 0x00000020, 6, 0, {407}},      // one blow of 16 x 2
      {3, 0, 0x0000001F, 3, 31, {163}},
      {2, 0, 0x20000001, 6, 0, {407}},      // heavy
      {0, 5, 0x38000000, 0, 4, {}},         // no damage: only the decay
      {0, 5, 0x00000003, 0, 7, {163}},      // no kind bits, counted all the same
      {6, 9, 0x28000050, 6, 8, {163}},
      {8, 9, 0x20000050, 8, 8, {163}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub << " " << std::hex << c.hit);
    forget_calls();
    hopper(c.sub, 3);
    poke16(work + kHp, 80);
    poke16(work + kMeter, c.meter);
    poke32(work + kHitWord, c.hit);
    poke16(work + kBackDamage, 77);
    poke32(work + kPower, 0x01000009);
    poke16(work + kHeading, 0x100);
    poke16(work + kSide, 0);
    blow = 0x10000 | 0x100;
    const bool flips = c.sub_after == 6 && c.sub != 6;
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back(sound(id));
    std::vector<field_value> fields = {{178, 2, c.meter_after}};
    if (flips) {
      // Flung over: the meter, the back damage and the power reset, and the
      // knock-back away from the blow with its first airborne move.
      calls.insert(calls.end(), {{"func_80031F84", {work + 20, work + 880, 0x100u, 0u}},
                                 move(128, -640, 0)});
      fields = {{9, 2, 6},   {68, 2, 128}, {70, 2, 0xFDC0},        {78, 2, 64},
                {86, 2, 0x900}, {116, 1, 1}, {172, 1, 3}, {178, 2, 0},
                {888, 4, 0x01000004}, {902, 2, 0}};
    }
    step(cp.damage, calls, fields);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub_after);
    EXPECT_EQ(peek16(work + kMeter), c.meter_after);
    EXPECT_EQ(peek16(work + kHp), 80u) << "upright blows never cost hit points";
    EXPECT_EQ(sound_ids(), c.sounds);
    if (c.sub_after == 6 && c.sub != 6) {
      EXPECT_EQ(peek8(work + kSubState), 0u);
      EXPECT_EQ(peek8(work + kAnim), 3u);
      EXPECT_EQ(peek16(work + kBackDamage), 0u);
      EXPECT_EQ(peek32(work + kPower), 0x01000004u);
      EXPECT_EQ(peek16(work + kHeading), 0x900u) << "away from the blow";
      EXPECT_EQ(moves(), (std::vector<std::vector<int32_t>>{{128, -640}}));
      EXPECT_EQ(peek_s16(work + kVertical), -576) << "gravity 64 after the move";
      EXPECT_EQ(peek8(work + kAir), 1u);
    }
  }
}

// On its back each blow costs hit points and adds up; at the threshold or a
// heavy blow it is flung upright, unless the blow killed it; a killing blow
// ends the frame at once.
TEST_P(RuinHopperTest, OnItsBackBlowsCostHitPointsUntilItFlipsOrBursts) {
  const struct {
    uint32_t hp, taken, hit;
    int32_t hp_after;
    uint32_t sub_after, mode_after;
  } cases[] = {
      {80, 0, 0x10, 64, 7, 1},      // 16 taken, below 32
      {80, 16, 0x10, 64, 8, 1},     // 32 taken: upright
      {80, 0, 0x20000001, 79, 8, 1},
      {16, 0, 0x2000000F, 1, 8, 1},
      {16, 20, 0x10, 0, 0, 2},      // spent: the burst, not the flip
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp << " " << c.taken << " " << std::hex << c.hit);
    forget_calls();
    fresh();
    hopper(7);
    poke8(work, 3);
    poke16(work + kHp, c.hp);
    poke16(work + kBackDamage, c.taken);
    poke32(work + kHitWord, c.hit);
    poke16(work + kMeter, 0);
    // Standing still at x 0x150, y 0, z 0xF20, facing 0x123, with power 9.
    put_words(work + 20, {0x00000150, 0x12340F20});
    put_words(work + 28, {0x01500000, 0, 0x0F200000});
    poke16(work + kHeading, 0x123);
    poke16(work + kSide, 0);
    poke8(work + kAir, 0);
    poke32(work + kPower, 0x01000009);
    effect = 0x800A3B40;
    fill_pattern(effect, 72);
    std::vector<port_test::expected_call> calls = {sound(160)};
    std::vector<field_value> fields = {{110, 2, uint32_t(c.hp_after)}, {350, 2, 0x7FFF}};
    if (c.mode_after == 2) {
      // The burst: the 72-byte effect of class 128 at the hopper's place,
      // the class's burst, mode 2; the rest of the frame is skipped.
      calls.insert(calls.end(), {{"func_80031618"}, {"func_80047148", {work, work + 20}}});
      fields.insert(fields.end(), {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}});
      expect_effect(effect, {{0, 1, 5}, {2, 2, 0x0080}, {56, 4, 0x00000150}, {60, 4, 0x12340F20}});
    } else {
      const bool flung = c.sub_after == 8;
      if (flung) {
        // Flung upright: the knock-back's move, then the flight's own from
        // behaviour 8's routine; animation 5 started; still airborne, so
        // no ground height.
        calls.insert(calls.end(), {sound(407),
                                   {"func_80031F84", {work + 20, work + 880, 0x123u, 0u}},
                                   move(128, -640, 0)});
        fields.insert(fields.end(), {{9, 1, 8}, {10, 1, 0}, {68, 2, 128}, {70, 2, 0xFE00},
                                     {78, 2, 64}, {86, 2, 0}, {116, 1, 1}, {172, 1, 5}});
      }
      calls.insert(calls.end(), {{"func_8003648C", {work + 840, work}},
                                 {flung ? cp.jump : cp.lie, {work}}});
      if (flung) calls.push_back({"func_800322A8", {work, 5u, 0u}});
      else calls.push_back({"func_80032488", {work}});
      calls.push_back({"func_8004B414", {work}});
      if (!flung) calls.push_back({"func_80048E6C", {work}});
      calls.push_back({"func_800341BC", {work + 864, 80u, 0u, 0x8000u, 0x24u, work + 872,
                                         0x05080009u, 0x800000u, 0u}});
      calls.push_back({"func_8002C8CC", {work, 120u, 512u, 0u}});
      // Unseen; the body volume 80 above the base, the hit word cleared;
      // standing only when not flung.
      fields.insert(fields.end(), {{856, 4, 0}, {864, 2, 0x150}, {866, 2, 0xFFB0},
                                   {868, 4, 0x12340F20}, {872, 4, 0},
                                   {902, 2, c.taken + (c.hit & 0xFFFF)}});
      fields.push_back({860, 4, flung ? 0u : 2u});
    }
    frame(calls, fields);
    EXPECT_EQ(peek_s16(work + kHp), c.hp_after);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub_after);
    EXPECT_EQ(peek8(work + 8), c.mode_after);
    EXPECT_EQ(sound_ids().front(), 160u);
    if (c.mode_after == 2) {
      EXPECT_EQ(peek16(effect + 2), 0x80u);
      EXPECT_EQ(peek8(effect), 5u);
      EXPECT_EQ(calls_of("func_80047148").size(), 1u);
      EXPECT_EQ(peek16(work + kColour), 0x7FFFu);
      for (const char* none : {"func_8003648C", "func_8004B414", "func_800341BC",
                               "func_8002C8CC", "func_80032488"})
        EXPECT_TRUE(calls_of(none).empty()) << none;
    } else {
      EXPECT_EQ(calls_of("func_800341BC").size(), 1u);
      EXPECT_EQ(peek32(work + kHitWord), 0u) << "cleared at the registration";
    }
    if (c.sub_after == 8) { EXPECT_EQ(peek8(work + kAnim), 5u); }
  }
  // The release, reached by address, marks slot 4 for release.
  expect_pending(kPool960, 4);
  step(cp.mode_dispatch, {{cp.release, {work}}}, {{0, 1, 0}});
  EXPECT_TRUE(released(kPool960, 4));
}

// A standing hopper's step onto ground of another height is undone, except
// in the frame it lands.
TEST_P(RuinHopperTest, AStepOntoAnotherHeightIsUndoneButNotALanding) {
  const struct {
    uint32_t air, prev_air, wall;
    int32_t ground;
    uint32_t contact;
    int32_t y;
  } cases[] = {{0, 0, 0, 100, 2, 100}, {0, 0, 0x200, 90, 7, 100}, {0, 1, 0, 90, 2, 95},
               {1, 0, 0x100, 90, 1, 95}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.air << c.prev_air << c.ground);
    // The place at height 95 and the previous one at 100, each with its
    // 16.16 copy.
    put_halves(work + 20, {0x150, 95, 0xF20, 0x1234});
    put_words(work + 28, {0x1500000, 95u << 16, 0xF200000, 0x11112222});
    put_halves(work + 44, {0x148, 100, 0xF18, 0x5678});
    put_words(work + 52, {0x1480000, 100u << 16, 0xF180000, 0x33334444});
    poke8(work + kAir, c.air);
    poke8(work + kPrevAir, c.prev_air);
    collision = c.wall;
    ground = c.ground;
    std::vector<port_test::expected_call> calls = {{"func_8004B414", {work}}};
    if (c.air == 0) calls.push_back({"func_80048E6C", {work}});
    // The height the hopper keeps (or is put back to, with the rest of its
    // previous place) and its contact bits.
    std::vector<field_value> fields = {{22, 2, uint32_t(c.y)}, {32, 4, uint32_t(c.y) << 16},
                                       {860, 4, c.contact}};
    if (c.contact & 4)
      fields.insert(fields.end(), {{20, 2, 0x148}, {24, 2, 0xF18}, {26, 2, 0x5678},
                                   {28, 4, 0x1480000}, {36, 4, 0xF180000}, {40, 4, 0x33334444}});
    step(cp.ground, calls, fields);
    EXPECT_EQ(peek32(work + kContact), c.contact);
    EXPECT_EQ(peek_s16(work + 22), c.y);
    EXPECT_EQ(peek32(work + 32), uint32_t(c.y) << 16);
  }
}

// Each timer acts on its N-th run: idle 256 then walk, walk 64 then idle,
// a wall turns it about in 128 frames, the sight check only while idle,
// walking or turning.
TEST_P(RuinHopperTest, TimersActOnTheirNthRun) {
  hopper(0);
  // Unseen, free to walk, no side speed.
  poke32(work + kSeen, 0);
  poke32(work + kContact, 0);
  poke16(work + kSide, 0);
  poke16(work + kIdleT, 3);
  for (uint32_t left : {2u, 1u}) step(cp.idle, {}, {{892, 2, left}});
  EXPECT_EQ(peek8(work + kBehaviour), 0u);
  step(cp.idle, {}, with(walk_set(), {{892, 2, 0}}));
  EXPECT_EQ(peek8(work + kBehaviour), 1u);
  EXPECT_EQ(peek16(work + kWalkT), 64u);
  EXPECT_EQ(peek16(work + kForward), 24u);
  for (uint32_t n = 1; n <= 63; ++n) {
    SCOPED_TRACE(n);
    step(cp.walk, {move(24, 0, 0)}, {{894, 2, 64 - n}});
  }
  EXPECT_EQ(moves().size(), 63u);
  EXPECT_EQ(peek8(work + kBehaviour), 1u);
  step(cp.walk, {}, {{9, 2, 0}, {172, 1, 0}, {892, 2, 256}, {894, 2, 0}});
  EXPECT_EQ(peek8(work + kBehaviour), 0u);
  EXPECT_EQ(peek16(work + kIdleT), 256u);

  hopper(1);
  poke16(work + kHeading, 0x010);
  poke32(work + kContact, 4);
  step(cp.walk, {}, {{9, 2, 2}, {172, 1, 1}, {900, 2, 0x810}});
  EXPECT_EQ(peek8(work + kBehaviour), 2u);
  EXPECT_EQ(peek16(work + kTarget), 0x810u);
  poke32(work + kContact, 0);
  int frames = 0;
  for (uint32_t n = 1; n <= 128; ++n, ++frames) {
    SCOPED_TRACE(n);
    step(cp.turn, {}, {{86, 2, 0x010 + 16 * n}});
  }
  step(cp.turn, {}, walk_set());
  ++frames;
  EXPECT_EQ(peek8(work + kBehaviour), 1u);
  EXPECT_EQ(frames, 129) << "128 turning frames, then the walk";
  EXPECT_EQ(peek16(work + kHeading), 0x810u);

  seen = 1;
  poke32(work + kSeen, 1);
  for (uint32_t sub : {0u, 1u, 2u}) {
    hopper(sub);
    poke16(work + kIdleT, 9);
    poke16(work + kWalkT, 9);
    poke16(work + kTarget, 0x400);
    poke32(work + kContact, 0);
    const uint32_t routines[] = {cp.idle, cp.walk, cp.turn};
    // Each runs its own timer or turn first (the walk moves at the speed
    // the last spotting left, the turn steps down toward 0x400), then the
    // spotting.
    const std::vector<field_value> own[] = {{{892, 2, 8}}, {{894, 2, 8}}, {{86, 2, 0x800}}};
    step(routines[sub], sub == 1 ? std::vector<port_test::expected_call>{move(32, 0, 0)}
                                 : std::vector<port_test::expected_call>{},
         with(own[sub], spotted()));
    EXPECT_EQ(peek8(work + kBehaviour), 3u) << sub;
    EXPECT_EQ(peek16(work + kForward), 32u);
  }
}

// The approach attacks only with the player in its cone and within 1000;
// the wind-up sounds on poses 0 and 4 and ends on its 16th frame; the
// charge runs straight for 60 frames, a wall ends it and swings the camera
// only when the hopper is on screen; rest 48, then back off 12.
TEST_P(RuinHopperTest, TheApproachWindUpAndCharge) {
  const struct {
    uint32_t ahead, dist, sub;
  } cone[] = {{1, 1000000, 4}, {1, 1000001, 3}, {0, 10, 3}};
  // Facing 0, at rest, no side speed.
  poke16(work + kHeading, 0);
  poke32(work + kForward, 0);
  poke16(work + kSide, 0);
  for (const auto& c : cone) {
    hopper(3);
    poke32(work + kContact, 0);
    ahead = c.ahead;
    poke32(work + 128, c.dist);
    step(cp.approach,
         {{"func_80031BEC", {work + 20, 0x800B51C4u, 0u, 64u}},
          move(0, 0, 0),
          {"func_80031DCC", {work + 28, 0u, 1024u, 0x800B51CCu}}},
         c.sub == 4 ? std::vector<field_value>{{9, 2, 4}, {172, 1, 2}, {896, 2, 16}}
                    : std::vector<field_value>{});
    EXPECT_EQ(peek8(work + kBehaviour), c.sub) << c.dist;
  }
  EXPECT_EQ(peek16(work + kAttackT), 16u);

  hopper(4, 0);
  poke16(work + kAttackT, 16);
  poke16(work + kHeading, 100);
  turn = 7;
  for (int i = 0; i < 16; ++i) {
    poke8(work + kPose, uint32_t(i % 6));
    forget_calls();
    // The step's routine by address (its turn and sound are its own); on
    // the wind-up's 16th frame the charge is set up.
    std::vector<field_value> fields = {{86, 2, uint32_t(100 + 7 * (i + 1))},
                                       {896, 2, uint32_t(15 - i)}};
    if (i == 15)
      fields = with({{86, 2, 100 + 16 * 7}}, {{10, 1, 1}, {68, 4, 512}, {78, 2, 0},
                                               {888, 4, 0x01000009}, {896, 2, 60}});
    // The aim, reached by address, queues its footstep sound 406 on poses
    // 0 and 4.
    if (i % 6 == 0 || i % 6 == 4) expect_queued_sound(406, work + 20);
    step(cp.attack, {{cp.aim, {work}}}, fields);
    EXPECT_EQ(sound_ids(), (i % 6 == 0 || i % 6 == 4) ? std::vector<uint32_t>{406}
                                                       : std::vector<uint32_t>{})
        << i;
  }
  EXPECT_EQ(peek16(work + kHeading), 100u + 16 * 7);
  EXPECT_EQ(peek8(work + kSubState), 1u);
  EXPECT_EQ(peek16(work + kForward), 512u);
  EXPECT_EQ(peek32(work + kPower), 0x01000009u);

  forget_calls();
  poke8(work + kPose, 1);
  int frames = 0;
  for (uint32_t n = 1; n <= 59; ++n, ++frames) {
    SCOPED_TRACE(n);
    step(cp.attack, {{cp.charge, {work}}}, {{896, 2, 60 - n}});
  }
  // Time up: the rest and the body power back.
  const std::vector<field_value> charge_ends = {{10, 1, 2}, {172, 1, 0}, {888, 4, 0x01000004},
                                                {896, 2, 48}};
  step(cp.attack, {{cp.charge, {work}}}, charge_ends);
  ++frames;
  EXPECT_EQ(peek8(work + kSubState), 2u);
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(moves().size(), 59u);
  EXPECT_TRUE(calls_of("func_80031BEC").empty()) << "the charge does not steer";
  EXPECT_EQ(peek16(work + kAttackT), 48u);
  EXPECT_EQ(peek32(work + kPower), 0x01000004u);

  for (uint32_t on_screen : {0u, 0x80u}) {
    forget_calls();
    hopper(4, 1);
    poke16(work + kAttackT, 30);
    poke32(work + kContact, 1);
    poke8(work + 6, on_screen);
    step(cp.attack, {{cp.charge, {work}}}, charge_ends);
    EXPECT_EQ(peek8(work + kSubState), 2u);
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(calls_of("Swing_Camera2").size(), on_screen ? 1u : 0u);
  }
  const auto swing = calls_of("Swing_Camera2");
  EXPECT_EQ(swing[0].args[0], 30u);
  EXPECT_EQ(swing[0].args[1], 1000u);
  EXPECT_EQ(swing[0].args[2], 5000u);
  EXPECT_EQ(swing[0].args[3], work + 20);

  poke16(work + kAttackT, 2);
  step(cp.rest, {}, {{896, 2, 1}});
  step(cp.rest, {}, {{9, 2, 5}, {68, 4, 0x0000FF80}, {78, 2, 0}, {172, 1, 2}, {896, 2, 0},
                     {898, 2, 12}});
  EXPECT_EQ(peek8(work + kBehaviour), 5u);
  EXPECT_EQ(peek_s16(work + kForward), -128);
  poke32(work + kContact, 4);
  forget_calls();
  // Backing off from heading 212, turning 7 a frame toward the player.
  for (uint32_t n = 1; n <= 11; ++n) {
    SCOPED_TRACE(n);
    step(cp.back, {{"func_80031BEC", {work + 20, 0x800B51C4u, 212 + 7 * (n - 1), 128u}}, move(0, 0, 0)},
         {{68, 2, 0}, {86, 2, 212 + 7 * n}, {898, 2, 12 - n}});
  }
  EXPECT_EQ(peek8(work + kBehaviour), 5u);
  EXPECT_EQ(moves().front()[0], 0) << "a ledge stops the motion, not the state";
  step(cp.back, {}, with(walk_set(), {{898, 2, 0}}));
  EXPECT_EQ(peek8(work + kBehaviour), 1u);
}

// Flung over, the knock-back flight goes on until it stands, then a bounce
// of -224 (flung upright: -160) with gravity 32; landing lies it on its
// back, or turns it about.
TEST_P(RuinHopperTest, FlightsAndBouncesWhenFlung) {
  for (uint32_t sub : {6u, 8u}) {
    SCOPED_TRACE(sub);
    forget_calls();
    fresh();
    hopper(sub);
    poke16(work + kHeading, 0);
    poke8(work + kAir, 1);
    poke16(work + kForward, 128);
    poke16(work + kVertical, uint32_t(-576));
    poke16(work + kGravity, 64);
    poke16(work + kSide, 5);
    poke32(work + kContact, 0);
    // The selector runs the start while the step is 0, the run after; their
    // moves are their own. Each move adds the gravity.
    step(cp.jump, {{cp.jump_start, {work}}}, {{70, 2, 0xFE00}, {116, 1, 1}});
    EXPECT_EQ(peek8(work + kSubState), 0u);
    poke32(work + kContact, 1);
    step(cp.jump, {{cp.jump_start, {work}}}, {{68, 2, 0}, {70, 2, 0xFE40}, {72, 2, 0}});
    EXPECT_EQ(peek16(work + kForward), 0u) << "a wall stops the forward and side speeds";
    EXPECT_EQ(peek16(work + kSide), 0u);
    poke32(work + kContact, 0);
    poke8(work + kAir, 0);
    const uint32_t bounce = sub == 6 ? uint32_t(-224) : uint32_t(-160);
    step(cp.jump, {{cp.jump_start, {work}}},
         {{10, 1, 1}, {68, 2, 64}, {70, 2, (bounce + 32) & 0xFFFF}, {78, 2, 32}, {116, 1, 1}});
    EXPECT_EQ(peek8(work + kSubState), 1u);
    EXPECT_EQ(moves(), (std::vector<std::vector<int32_t>>{
                           {128, -576}, {0, -512}, {64, sub == 6 ? -224 : -160}}));
    EXPECT_EQ(peek16(work + kGravity), 32u);
    step(cp.jump, {{cp.jump_run, {work}}}, {{70, 2, (bounce + 64) & 0xFFFF}});
    EXPECT_EQ(peek8(work + kBehaviour), sub);
    poke8(work + kAir, 0);
    // Landing: on its back (animation 4), or turned about from heading 0.
    step(cp.jump, {{cp.jump_run, {work}}},
         sub == 6 ? std::vector<field_value>{{9, 2, 7}, {172, 1, 4}}
                  : std::vector<field_value>{{9, 2, 2}, {172, 1, 1}, {900, 2, 0x800}});
    EXPECT_EQ(peek8(work + kBehaviour), sub == 6 ? 7u : 2u);
    if (sub == 6) { EXPECT_EQ(peek8(work + kAnim), 4u); }
  }
}

// The setters and the small steps on a pattern-filled work facing off the
// axes: the whole work compared with what each writes, the moves, blows,
// volumes and sounds asked of the main executable with their arguments.
TEST_P(RuinHopperTest, SettersAndSmallStepsWriteTheirFields) {
  using F = field_value;
  using Fs = std::vector<F>;
  struct Case {
    const char* what;
    uint32_t hopper_copy::*routine;
    Fs before, after;
    std::vector<std::vector<uint32_t>> moves;  // forward, vertical, side
    std::vector<uint32_t> sounds;
  };
  const Case cases[] = {
      {"idle set", &hopper_copy::idle_set, {}, {{172, 1, 0}, {9, 2, 0}, {892, 2, 256}}, {}, {}},
      {"walk set", &hopper_copy::walk_set, {},
       {{68, 4, 24}, {78, 2, 0}, {172, 1, 1}, {9, 2, 1}, {894, 2, 64}}, {}, {}},
      {"turn set", &hopper_copy::turn_set, {{86, 2, 0x1345}},
       {{172, 1, 1}, {9, 2, 2}, {900, 2, 0x0B45}}, {}, {}},
      {"spot check, seen", &hopper_copy::spot_check, {{856, 4, 0x00010002}},
       {{68, 4, 32}, {78, 2, 0}, {172, 1, 1}, {9, 2, 3}}, {}, {}},
      {"spot check, unseen", &hopper_copy::spot_check, {{856, 4, 0}}, {}, {}, {}},
      {"back set", &hopper_copy::back_set, {},
       {{172, 1, 2}, {68, 4, 0x0000FF80}, {9, 2, 5}, {898, 2, 12}, {78, 2, 0}}, {}, {}},
      {"wall stop at a wall", &hopper_copy::wall_stop, {{860, 4, 0x00000005}},
       {{68, 2, 0}, {72, 2, 0}}, {}, {}},
      {"wall stop at a ledge only", &hopper_copy::wall_stop, {{860, 4, 0x00000004}}, {}, {}, {}},
      {"airborne move", &hopper_copy::move,
       {{68, 2, 40}, {70, 2, 0xFF38}, {72, 2, 12}, {78, 2, 30}, {116, 1, 0}},
       {{116, 1, 1}, {70, 2, 0xFF56}}, {{40, 0xFFFFFF38, 12}}, {}},
      {"knock-back, away from the blow", &hopper_copy::knock,
       {{86, 2, 0x0123}, {72, 2, 12}, {116, 1, 0}},
       {{78, 2, 64}, {68, 4, 0xFD800080}, {86, 2, 0x0D45}, {116, 1, 1}, {70, 2, 0xFDC0}},
       {{128, 0xFFFFFD80, 12}}, {407}},
      {"on its back: nothing", &hopper_copy::lie, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(work, 960);
    poke8(work, 3);
    poke8(work + 1, 0x24);
    poke8(work + 2, kHopperClass);
    blow = 0x10545;  // not below 0x10000: the heading turns away from 0x545
    forget_calls();
    put_fields(work, c.before);
    const std::vector<uint8_t> before = bytes(work, 960);
    // The knock-back sounds, asks for the blow's heading, then moves; the
    // moves are with the work's speeds.
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back(sound(id));
    if (c.routine == &hopper_copy::knock)
      calls.push_back({"func_80031F84", {work + 20, work + 880, 0x0123u, 0u}});
    for (const auto& mv : c.moves) calls.push_back({"func_8002FEA4", {work, mv[0], mv[1], mv[2]}});
    expect_calls(calls);
    call(cp.*c.routine, work);
    EXPECT_TRUE(writes_only(work, before, c.after));
    std::vector<std::vector<uint32_t>> moved;
    for (const auto& mv : calls_of("func_8002FEA4")) {
      EXPECT_EQ(mv.args[0], work);
      moved.push_back({mv.args[1], mv.args[2], mv.args[3]});
    }
    EXPECT_EQ(moved, c.moves);
    std::vector<uint32_t> ids;
    for (const auto& s : sounds()) {
      ids.push_back(s[0]);
      EXPECT_EQ(s[1], work + 20);
    }
    EXPECT_EQ(ids, c.sounds);
    const auto blows = calls_of("func_80031F84");
    if (c.routine == &hopper_copy::knock) {
      ASSERT_EQ(blows.size(), 1u);
      EXPECT_EQ(blows[0].args[0], work + 20);
      EXPECT_EQ(blows[0].args[1], work + 880);
      EXPECT_EQ(blows[0].args[2], 0x0123u);
      EXPECT_EQ(blows[0].args[3], 0u);
    } else {
      EXPECT_TRUE(blows.empty());
    }
  }
  // A blow's answer below 0x10000 is the new heading itself.
  blow = 0x0777;
  // On the pattern the last case left: its heading (a signed halfword) and
  // side speed as they are.
  const uint32_t heading = uint32_t(int32_t(peek_s16(work + kHeading)));
  const uint32_t side = uint32_t(int32_t(peek_s16(work + kSide)));
  expect_calls({sound(407), {"func_80031F84", {work + 20, work + 880, heading, 0u}},
                {"func_8002FEA4", {work, 128u, 0xFFFFFD80u, side}}});
  expect_effect(work, {{68, 4, 0xFD800080}, {70, 2, 0xFDC0}, {78, 2, 64}, {86, 2, 0x0777},
                       {116, 1, 1}});
  call(cp.knock, work);
  EXPECT_EQ(peek16(work + kHeading), 0x0777u);
}

// The body volume, last in the frame: the position copied to +864 with its
// y 80 above the base, the receiver cleared, then registered.
TEST_P(RuinHopperTest, TheBodyVolumeStandsAboveTheBase) {
  fill_pattern(work, 960);
  poke8(work + 1, 0x24);
  put_words(work + 20, {0x00600150, 0x12340F20});  // x 0x150, y 0x60, z 0xF20
  poke32(work + kPower, 0x01000009);
  poke32(work + 872, 0xDEADBEEF);
  const std::vector<uint8_t> before = bytes(work, 960);
  forget_calls();
  expect_calls({{"func_800341BC", {work + 864, 80u, 0u, 0x8000u, 0x24u, work + 872, 0x05080009u,
                                   0x800000u, 0u}}});
  expect_effect(work, {{864, 4, 0x00100150}, {868, 4, 0x12340F20}, {872, 4, 0}});
  call(cp.volume, work);
  std::vector<uint8_t> want = before;
  const uint8_t copy[8] = {0x50, 0x01, 0x10, 0x00, 0x20, 0x0F, 0x34, 0x12};  // y 0x60 - 80
  for (uint32_t b = 0; b < 8; ++b) want[864 + b] = copy[b];
  for (uint32_t b = 0; b < 4; ++b) want[872 + b] = 0;
  EXPECT_EQ(bytes(work, 960), want);
  const auto vols = calls_of("func_800341BC");
  ASSERT_EQ(vols.size(), 1u);
  const uint32_t expected[] = {work + 864, 80, 0, 0x8000, 0x24, work + 872, 0x05080009,
                               0x800000, 0};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(vols[0].args[i], expected[i]) << "argument " << i;
}

// The start-up over patterns: the fields its steps name and nothing else,
// and the model, the sight record and animation 0 asked for in that order.
TEST_P(RuinHopperTest, TheStartUpWritesItsFieldsAndNothingElse) {
  on_both_patterns([&] {
    work = take(kPool960, 4, 0x24);
    fill_pattern(work, 960);
    put_fields(work, {{0, 1, 1}, {1, 1, 0x24}, {2, 1, kHopperClass}, {8, 1, 0}});
    const std::vector<uint8_t> before = bytes(work, 960);
    expect_calls({{"func_8002F9C4", {work, 0}},
                  {"func_80036478", {work + 840, 4, uint32_t(-96)}},
                  {"func_800322A8", {work, 0, 0}}});
    call(cp.init, work);
    EXPECT_TRUE(writes_only(
        work, before,
        {{0, 1, 3},        {8, 4, 1},           {68, 4, 0},        {72, 2, 0},
         {76, 4, 0},       {80, 2, 0},          {84, 2, 0},        {88, 2, 0},
         {110, 2, 80},     {116, 1, 0},         {120, 4, cp.coll}, {176, 2, 80},
         {178, 2, 0},      {344, 2, 512},       {346, 2, 512},     {348, 2, 512},
         {350, 2, 0x4210}, {856, 4, 0},         {860, 4, 0},       {872, 4, 0},
         {876, 4, 0},      {888, 4, 0x01000004}, {892, 4, 0x00400100}}));
  });
}

// A frame's steps in order: the sight check, the behaviour routine by
// address, the animation advanced while the request stands or started at
// the new request (a signed byte), the map collision and the ground, the
// body volume, and the shadow only while drawn.
TEST_P(RuinHopperTest, AFrameRunsItsStepsInOrder) {
  const struct {
    uint32_t flags, request;  // the request the behaviour routine leaves (0x100: none)
    bool drawn;
  } cases[] = {{3, 0x100, true}, {3, 0xFE, true}, {1, 0x100, false}, {1, 0x02, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.request);
    fresh();
    hopper(5);
    poke8(work, c.flags);
    poke8(work + kAnim, 6);
    poke8(work + kAir, 0);
    poke32(work + kHitWord, 0);
    poke32(work + kPower, 0x01000009);
    put_halves(work + 20, {0x150, 40, 0xF20, 0x1234});
    poke16(work + kMeter, 0);
    ground = 40;
    by_address = [&](const port_test::address_call&) {
      if (c.request != 0x100) poke8(work + kAnim, c.request);
      return 0u;
    };
    std::vector<port_test::expected_call> calls = {{"func_8003648C", {work + 840, work}},
                                                   {kRoutineA, {work}}};
    if (c.request == 0x100)
      calls.push_back({"func_80032488", {work}});
    else
      calls.push_back({"func_800322A8", {work, uint32_t(int8_t(c.request)), 0}});
    calls.push_back({"func_8004B414", {work}});
    calls.push_back({"func_80048E6C", {work}});
    calls.push_back({"func_800341BC", {work + 864, 80, 0, 0x8000, 0x24, work + 872, 0x05080009,
                                       0x800000, 0}});
    if (c.drawn) calls.push_back({"func_8002C8CC", {work, 120, 512, 0}});
    // The colour, the frame start kept (the height 40 and the request 6),
    // unseen, the request the routine left, standing on ground of the same
    // height, the body volume 80 above the base.
    std::vector<field_value> fields = {{32, 4, 40u << 16}, {46, 2, 40},    {173, 1, 6},
                                       {350, 2, 0x4210},   {860, 4, 2},    {866, 2, 0xFFD8},
                                       {856, 4, 0},        {864, 2, 0x150}, {868, 4, 0x12340F20}};
    if (c.request != 0x100) fields.push_back({172, 1, c.request});
    frame(calls, fields);
    EXPECT_EQ(peek8(work + 173), 6u) << "the request at the frame start";
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinHopperTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<hopper_copy>& i) { return i.param.name; });

}  // namespace ruin_hopper_test
