// The floater on each stage's copy (09, 0E and 13, each on its own tables):
// the action pick
// that runs the per-frame routine nested, the struck check before the
// sight check, the hop with its one turn-about on touching the player, the
// chase that never re-aims, the rest one frame longer than its timer, the
// tumble's three ends, the ground step's contact bits, the start-up on
// the copy's own tables, and the notice, tip, turn, contact and body volume
// by their own entries.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace floater_test {

using namespace ruin_test;

// One stage's copy of the floater: its class routine, its routines (the
// three step-pair selectors and the release are the stage's rows that its
// behaviour and mode tables name) and its tables.
struct floater_copy {
  const char* name;
  const port::module_def* module;
  uint32_t cls, init, main, ground, release, wander_sel, wander, turn_back, rest, chase_sel,
      chase, hop_sel, struck;
  uint32_t modes, coll, subs, bob, timers;
  // The actions the frame reaches by direct calls: the notice, the blow,
  // the body volume, the tip forward, the contact, the turn to the player.
  uint32_t notice, hit, attack, pitch_in, contact, face, pick;
  // The start of a hop.
  uint32_t bounce;
};

const floater_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x80115D78, 0x80115DB4, 0x80115E60, 0x801161E0, 0x80116BB8,
     0x80116374, 0x801163F0, 0x8011661C, 0x801166C4, 0x8011674C, 0x80116800, 0x80116928,
     0x80116AB8, 0x8011E314, 0x8011E320, 0x8011E32C, 0x8011E348, 0x8011E388,
     0x801160BC, 0x80116104, 0x801162EC, 0x801163B4, 0x801164BC, 0x8011678C, 0x8011600C,
     0x8011656C},
    {"Stage0E", &q5_st0e::kModule, 0x80105FF4, 0x80106030, 0x801060DC, 0x8010645C, 0x80106E34,
     0x801065F0, 0x8010666C, 0x80106898, 0x80106940, 0x801069C8, 0x80106A7C, 0x80106BA4,
     0x80106D34, 0x801103FC, 0x80110408, 0x80110414, 0x80110430, 0x80110470,
     0x80106338, 0x80106380, 0x80106568, 0x80106630, 0x80106738, 0x80106A08, 0x80106288,
     0x801067E8},
    {"Stage13", &q5_st13::kModule, 0x801037B8, 0x801037F4, 0x801038A0, 0x80103C20, 0x801045F8,
     0x80103DB4, 0x80103E30, 0x8010405C, 0x80104104, 0x8010418C, 0x80104240, 0x80104368,
     0x801044F8, 0x801175AC, 0x801175B8, 0x801175C4, 0x801175E0, 0x80117620,
     0x80103AFC, 0x80103B44, 0x80103D2C, 0x80103DF4, 0x80103EFC, 0x801041CC, 0x80103A4C,
     0x80103FAC},
};

// A class table and record of the 268-byte pool, in memory no test uses.
constexpr uint32_t kClassWord = 0x80098928;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kFloaterClass = 5;
constexpr uint32_t kHopPower = 7;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kForward = 68, kVertical = 70, kGravity = 78,
                   kPitch = 84, kHeading = 86, kAir = 116, kPrevAir = 117, kDrawY = 174,
                   kBobIndex = 204, kWanderTimer = 206, kRestTimer = 208, kChaseTimer = 210,
                   kTumble = 212, kTurnTarget = 214, kSeen = 232, kContact = 236,
                   kHitWord = 248, kPower = 264, kRate = 266;

class FloaterTest : public RuinTest, public testing::WithParamInterface<floater_copy> {
 protected:
  FloaterTest()
      : cp(GetParam()),
        kClass(cp.cls), kInit(cp.init), kMain(cp.main), kGround(cp.ground),
        kRelease(cp.release), kWanderSel(cp.wander_sel), kWander(cp.wander),
        kTurnBack(cp.turn_back), kRest(cp.rest), kChaseSel(cp.chase_sel), kChase(cp.chase),
        kHopSel(cp.hop_sel), kStruck(cp.struck), kModes(cp.modes), kColl(cp.coll),
        kSubs(cp.subs), kBob(cp.bob), kTimers(cp.timers) {
    load(cp.module);
    work = take(kPool268, 2, 0x62);
    poke8(work + 2, kFloaterClass);
    put_words(kModes, {kInit, kMain, kRelease});
    put_words(kSubs, {kWanderSel, kTurnBack, kRest, kRest, kChaseSel, kHopSel, kStruck});
    for (uint32_t i = 0; i < 32; ++i) poke16(kBob + 2 * i, uint32_t(-int32_t(i)));
    const uint32_t timers[8] = {40, 50, 60, 0, 80, 90, 100, 110};
    for (uint32_t i = 0; i < 8; ++i) poke16(kTimers + 2 * i, timers[i]);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kFloaterClass, kClassRecord);
    poke8(kClassRecord + 10, kHopPower);
    answer_import("rand", [this](const port_test::import_call&) {
      if (rand_values.empty()) return 0u;
      const uint32_t v = rand_values.front();
      rand_values.pop_front();
      return v;
    });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return seen; });
    answer_import("func_8004B414", [this](const port_test::import_call& c) {
      pitch_at_collision = peek16(c.args[0] + kPitch);
      return collision;
    });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return ahead; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return blow; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    for (const char* quiet : {"func_8002FEA4", "func_8002C8CC", "func_80036478", "func_80047148"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void floater(uint32_t sub, uint32_t step) {
    poke8(work + 8, 1);
    poke8(work + kBehaviour, sub);
    poke8(work + kSubState, step);
  }
  // The (forward, vertical) of each move.
  std::vector<std::vector<int32_t>> moves() const {
    std::vector<std::vector<int32_t>> out;
    for (const auto& c : calls_of("func_8002FEA4"))
      out.push_back({int32_t(c.args[1]), int32_t(c.args[2])});
    return out;
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // The model matrix +140 as the geometry stand-ins build it from the
  // angles (pitch, heading, 0) and scale it by an eighth on each axis.
  fields facing(int32_t pitch, int32_t heading) const {
    port_test::geometry_kit::mat3 rx, ry, rz, t, out;
    geometry.rotation_x(pitch, rx);
    geometry.rotation_y(heading, ry);
    geometry.rotation_z(0, rz);
    port_test::geometry_kit::product(ry, rx, t);
    port_test::geometry_kit::product(t, rz, out);
    fields f;
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j)
        f.push_back({140 + 2 * (3 * i + j), 2, uint32_t((out[i][j] * 512) >> 12) & 0xFFFF});
    return f;
  }
  // The frame's own calls from the sight check on: the sight record, the
  // behaviour's routine by address; unless it ended the work, the model
  // matrix, the map step (with the floor height while standing), the body
  // volume with the power (none while struck) and the shadow when drawn.
  calls frame_calls(uint32_t routine, bool ends, bool standing, bool volume, uint32_t power,
                    bool shadow, calls first = {}) const {
    first.push_back({"func_8003648C", {work + 216, work}});
    first.push_back({routine, {work}});
    if (ends) return first;
    first.push_back({"RotMatrixYXZ", {work + 84, work + 140}});
    first.push_back({"ScaleMatrix", {work + 140, port_test::any_word}});
    first.push_back({"func_8004B414", {work}});
    if (standing) first.push_back({"func_80048E6C", {work}});
    if (volume)
      first.push_back({"func_800341BC", {work + 240, 40, 0, 0x8000, 0x62, work + 248,
                                         0x04080000 | power, 0x800000, 0}});
    if (shadow) first.push_back({"func_8002C8CC", {work, 40, 512, 0}});
    return first;
  }
  // The hop's start: sound 348 at the work, the first move with the
  // sideways speed.
  calls hop_calls(uint32_t side) const {
    return {{"Sound_call2", {348, work + 20}}, {"func_8002FEA4", {work, 384, uint32_t(-512), side}}};
  }
  // The hop's start on the work: pitch 3712, forward 384, vertical -512
  // with the gravity 80 added after the move, airborne, the class's power,
  // behaviour 5 from sub-state 0.
  static fields hop_fields() {
    return {{84, 2, 3712}, {68, 2, 384}, {70, 2, uint32_t(-432) & 0xFFFF}, {78, 2, 80},
            {116, 1, 1},   {264, 2, kHopPower}, {9, 1, 5}, {10, 1, 0}};
  }
  // The hop's two steps (the selector's rows by address).
  uint32_t air_a() const { return cp.hop_sel + 0x40; }
  uint32_t air_b() const { return cp.hop_sel + 0x108; }

  const floater_copy& cp;
  const uint32_t kClass, kInit, kMain, kGround, kRelease, kWanderSel, kWander, kTurnBack, kRest,
      kChaseSel, kChase, kHopSel, kStruck, kModes, kColl, kSubs, kBob, kTimers;
  uint32_t work = 0;
  std::deque<uint32_t> rand_values;
  uint32_t seen = 0, collision = 0, ahead = 0, blow = 0, effect = 0;
  int32_t ground = 0, turn = 0;
  uint32_t pitch_at_collision = 0xFFFF;
};

// Start-up picks a wander and runs the per-frame routine at once; a frame
// whose wander timer runs out runs it again, nested: the bob index moves by
// 2 and the body volume and shadow come twice; a zero rest duration nests
// one level deeper.
TEST_P(FloaterTest, TheActionPickRunsTheFrameNested) {
  poke8(work, 1);
  poke16(work + 22, 300);
  rand_values = {0, 1, 2};
  expect_calls({{kInit, {work}}});
  // Mode 1, the wander at its first step (the turn side from the second
  // draw, the duration by the third); the wander's first step ran in this
  // frame (pitch 32); the drawn y is y plus the bob's entry 0; the map step
  // put back the step onto another floor height.
  expect_effect(work, merged({{{0, 1, 7},
                               {8, 4, 1},
                               {120, 4, kColl},
                               {kForward, 2, 100},
                               {205, 1, 1},
                               {kWanderTimer, 2, 60},
                               {kPitch, 2, 32},
                               {180, 4, 0x808080},
                               {46, 2, 300},
                               {kDrawY, 2, 300},
                               {kBobIndex, 1, 1},
                               {kContact, 4, 6},
                               {242, 2, 260}},
                              facing(32, 0)}));
  call(kClass, work);
  const auto init = calls_of("func_80036478");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].args[0], work + 216);

  forget_calls();
  floater(0, 1);
  poke16(work + kPitch, 192);
  poke16(work + kWanderTimer, 1);
  poke32(work + kContact, 0);
  poke8(work + kBobIndex, 31);
  rand_values = {2, 0, 7};
  expect_calls(frame_calls(kWanderSel, false, true, true, 0, true));
  // The new wander's first step ran nested (step 1 at pitch 192); the bob
  // index 31 + 2, wrapped, the outer frame's drawn y with the entry 0.
  expect_effect(work, merged({{{92, 2, 192},
                               {kSubState, 1, 1},
                               {kWanderTimer, 2, 110},
                               {205, 1, 0},
                               {kBobIndex, 1, 1},
                               {kDrawY, 2, 300},
                               {kContact, 4, 6}},
                              facing(192, 0)}));
  call(kMain, work);
  EXPECT_EQ(calls_of("func_800341BC").size(), 2u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 2u);
  EXPECT_TRUE(moves().empty()) << "the wander that ended did not move";

  // Rest picked with a zero duration: the rest routine picks again at once.
  forget_calls();
  floater(2, 0);
  poke16(work + kRestTimer, 0);
  poke8(work + kBobIndex, 4);
  rand_values = {14, 3, 0, 0, 5};
  expect_calls(frame_calls(kRest, false, true, true, 0, true));
  // Three frames in one: levelled twice (192, 160, 128), then tipped by 32;
  // the bob index 4 + 3, the drawn y with the entry 6.
  expect_effect(work, merged({{{kPitch, 2, 160},
                               {92, 2, 128},
                               {kBehaviour, 1, 0},
                               {kSubState, 1, 0},
                               {kWanderTimer, 2, 90},
                               {kBobIndex, 1, 7},
                               {kDrawY, 2, 294}},
                              facing(160, 0)}));
  call(kMain, work);
  EXPECT_EQ(calls_of("func_800341BC").size(), 3u);
}

// A strike in the frame the player comes into sight leads to the tumble,
// not the chase; a strike while tumbling changes nothing.
TEST_P(FloaterTest, AStrikeComesBeforeTheSightCheckAndIsTakenOnce) {
  poke8(work, 3);
  floater(0, 1);
  poke16(work + kHeading, 0x300);
  poke16(work + kWanderTimer, 50);
  poke16(work + kPower, 9);
  poke32(work + kHitWord, 0x08000005);
  seen = 1;
  blow = 0x10000 | 0x100;
  // The struck check's turn and move come first; the frame runs the tumble.
  expect_calls(frame_calls(kStruck, false, false, false, 0, true,
                           {{"func_80031F84", {work + 20, work + 256, 0x300, 0}},
                            {"func_8002FEA4", {work, 128, uint32_t(-768), 0}}}));
  // The reversed low bits of the turn; no power; the tumble 8 and its first
  // frame (7, pitch 512, a move and gravity added twice: -768 + 2 x 128);
  // the sight kept; no body volume while struck; airborne, no map bits.
  expect_effect(work, merged({{{kPower, 2, 0},
                               {kHeading, 2, 0x900},
                               {94, 2, 0x300},
                               {kTumble, 2, 7},
                               {kGravity, 2, 128},
                               {kForward, 2, 128},
                               {kVertical, 2, uint32_t(-512)},
                               {kAir, 1, 1},
                               {kBehaviour, 1, 6},
                               {kSubState, 1, 0},
                               {kSeen, 4, 1},
                               {kPitch, 2, 512},
                               {180, 4, 0x808080},
                               {kBobIndex, 1, 1}},
                              facing(512, 0x900)}));
  call(kMain, work);
  EXPECT_EQ(moves(), (std::vector<std::vector<int32_t>>{{128, -768}, {128, -640}}));

  // Only the attack kinds count as a strike: the wander goes on, sees the
  // player and starts the chase.
  floater(0, 1);
  poke32(work + kHitWord, 0x02000005);
  forget_calls();
  expect_calls(frame_calls(kWanderSel, false, false, true, 0, true));
  expect_effect(work, merged({{{92, 2, 512},
                               {94, 2, 0x900},
                               {117, 1, 1},
                               {kWanderTimer, 2, 49},
                               {kPitch, 2, 64},
                               {kForward, 2, 200},
                               {kVertical, 2, 0},
                               {kBehaviour, 1, 4},
                               {kSubState, 1, 0},
                               {kRate, 2, 32},
                               {kChaseTimer, 2, 90},
                               {kGravity, 2, 0},
                               {kBobIndex, 1, 2},
                               {kDrawY, 2, uint32_t(-1)},
                               {242, 2, uint32_t(-40)},
                               {kHitWord, 4, 0}},
                              facing(64, 0x900)}));
  call(kMain, work);

  floater(6, 0);
  poke8(work + kAir, 1);
  poke16(work + kTumble, 5);
  poke32(work + kHitWord, 0x28000040);
  blow = 0x200;
  forget_calls();
  expect_calls(frame_calls(kStruck, false, false, false, 0, true));
  // No new turn: the tumble runs on (4, pitch + 512).
  expect_effect(work, merged({{{92, 2, 64},
                               {kPitch, 2, 576},
                               {kTumble, 2, 4},
                               {kBobIndex, 1, 3},
                               {kDrawY, 2, uint32_t(-2)}},
                              facing(576, 0x900)}));
  call(kMain, work);
}

// The wander turns in three draws of eight ((rand & 14) >= 10): by 64
// toward its side (+205 non-zero) or by -64 (12-bit wrap); then it moves
// by its three speeds and, unseen, keeps wandering with a frame less.
TEST_P(FloaterTest, TheWanderTurnsOnThreeDrawsInEightTowardItsSide) {
  const struct {
    uint32_t draw, side, heading, heading_after;
  } cases[] = {{10, 1, 0x7C0, 0x800}, {0x1E, 0x80, 0xFF0, 0x030}, {14, 0, 0x020, 0xFE0},
               {0x3A, 0, 0x700, 0x6C0}, {9, 1, 0x700, 0x700},  {0xF5, 0, 0x700, 0x700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    floater(0, 1);
    poke32(work + kContact, 0);
    poke32(work + kSeen, 0);
    poke16(work + kWanderTimer, 50);
    poke8(work + 205, c.side);
    poke16(work + kHeading, c.heading);
    poke16(work + kForward, 96);
    poke16(work + kVertical, uint32_t(-12));
    poke16(work + 72, 5);
    rand_values = {c.draw};
    forget_calls();
    expect_calls({{"rand", {}}, {"func_8002FEA4", {work, 96, uint32_t(-12), 5}}});
    expect_effect(work, {{kWanderTimer, 2, 49}, {kHeading, 2, c.heading_after}});
    call(kWander, work);
    EXPECT_EQ(peek16(work + kHeading), c.heading_after);
    EXPECT_EQ(peek8(work + kBehaviour), 0u);
  }
}

// A floor-height change during a wander starts a hop: seven rising moves,
// the class's power on the body; touching the player turns it about once;
// a wall drops it straight; landing rests 30 frames.
TEST_P(FloaterTest, AHopRisesSevenMovesAndTurnsAboutOnceOnTouch) {
  poke8(work, 3);
  floater(0, 1);
  poke16(work + kWanderTimer, 50);
  poke32(work + kContact, 4);
  poke16(work + kHeading, 0x123);
  // The contact ended the wander's frame: its timer is kept.
  expect_calls(hop_calls(0));
  expect_effect(work, hop_fields());
  call(kWander, work);
  poke32(work + kContact, 0);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    expect_calls({{air_a(), {work}}});
    expect_effect(work, {{kVertical, 2, uint32_t(-432 + 80 * (i + 1)) & 0xFFFF}});
    call(kHopSel, work);
  }
  const auto m = moves();
  ASSERT_EQ(m.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(m[i][0], 384);
    EXPECT_EQ(m[i][1], -512 + 80 * int32_t(i));
  }
  EXPECT_LT(m[6][1], 0) << "the seventh move still rises";
  EXPECT_GT(m[7][1], 0);

  // Touching the player: no move, no power, the next step, turned about.
  forget_calls();
  poke32(work + kHitWord, 0x02000000);
  expect_calls({{air_a(), {work}}});
  expect_effect(work, {{kHeading, 2, 0x923}, {kPower, 2, 0}, {kSubState, 1, 1}});
  call(kHopSel, work);
  EXPECT_TRUE(moves().empty());
  // A second touch changes nothing: the later step only falls on.
  expect_calls({{air_b(), {work}}});
  expect_effect(work, {{kVertical, 2, 208}});
  call(kHopSel, work);
  EXPECT_EQ(moves().size(), 1u);

  // A wall drops it straight.
  forget_calls();
  poke32(work + kContact, 1);
  expect_calls({{air_b(), {work}}});
  expect_effect(work, {{kForward, 2, 0}, {kVertical, 2, 288}});
  call(kHopSel, work);
  EXPECT_EQ(moves(), (std::vector<std::vector<int32_t>>{{0, 208}}));

  // Landing rests 30 frames.
  poke8(work + kAir, 0);
  expect_calls({{air_b(), {work}}});
  expect_effect(work, {{kBehaviour, 1, 3}, {kSubState, 1, 0}, {kRestTimer, 2, 30}});
  call(kHopSel, work);

  // The body volume carries the power only during the hop.
  floater(5, 0);
  poke16(work + kPower, kHopPower);
  poke8(work + kAir, 1);
  poke32(work + kHitWord, 0);
  forget_calls();
  expect_calls(frame_calls(kHopSel, false, false, true, kHopPower, true));
  // The hop's first step at the wall: no forward speed, a move, gravity.
  expect_effect(work, merged({{{180, 4, 0x808080},
                               {92, 2, 3712},
                               {94, 2, 0x923},
                               {117, 1, 1},
                               {kVertical, 2, 368},
                               {kBobIndex, 1, 1},
                               {kContact, 4, 0},
                               {242, 2, uint32_t(-40)}},
                              facing(3712, 0x923)}));
  call(kMain, work);
}

// The chase runs straight on for 90 frames unless it hops at a close player
// ahead or the player is neither ahead nor nearer than 500.
TEST_P(FloaterTest, TheChaseNeverReAimsAndGivesUpAt90FramesOrFarBehind) {
  poke8(work, 3);
  seen = 1;
  poke32(work + kSeen, 1);
  floater(2, 0);
  poke16(work + kRestTimer, 5);
  expect_calls({});
  expect_effect(work, {{kRestTimer, 2, 4},
                       {kBehaviour, 1, 4},
                       {kSubState, 1, 0},
                       {kPitch, 2, 64},
                       {kForward, 2, 200},
                       {kVertical, 2, 0},
                       {kRate, 2, 32},
                       {kChaseTimer, 2, 90},
                       {kGravity, 2, 0}});
  call(kRest, work);

  poke16(work + kHeading, 1000);
  turn = 100;
  expect_calls({{cp.face, {work}}});
  expect_effect(work, {{kHeading, 2, 1100}});
  call(kChaseSel, work);
  turn = 0;
  expect_calls({{cp.face, {work}}});
  expect_effect(work, {{kSubState, 1, 1}});
  call(kChaseSel, work);

  // One chase frame: the rock, a frame less, the move straight on, the
  // player ahead or not (within a quarter turn of the heading, the second
  // test with the player's heading and a half turn); close ahead it hops,
  // ahead or near it goes on, else it gives up and rests 30 frames.
  poke16(0x800B5206, 0x0456);
  const struct {
    uint32_t ahead, dist, sub;
  } cases[] = {{1, 40000, 5}, {1, 40001, 4}, {0, 249999, 4}, {0, 250000, 3}, {1, 0xFFFFFFFF, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    floater(4, 1);
    poke32(work + kContact, 0);
    poke16(work + kChaseTimer, 20);
    poke16(work + kPitch, 100);
    poke16(work + kRate, 32);
    poke16(work + kForward, 200);
    poke16(work + kVertical, 0);
    poke16(work + 72, 0x0021);
    poke8(work + kAir, 0);
    ahead = c.ahead;
    poke32(work + 128, c.dist);
    calls expected = {{"func_8002FEA4", {work, 200, 0, 0x21}},
                      {"func_80031DCC", {work + 28, 1100, 1024, 0x800B51CC, 0x0456, 2048}}};
    fields f = {{kPitch, 2, 132}, {kChaseTimer, 2, 19}};
    if (c.sub == 5) {
      for (const auto& h : hop_calls(0x21)) expected.push_back(h);
      f = merged({f, hop_fields()});
    } else if (c.sub == 3) {
      f = merged({f, {{kBehaviour, 1, 3}, {kSubState, 1, 0}, {kRestTimer, 2, 30}}});
    }
    expect_calls(expected);
    expect_effect(work, f);
    call(kChase, work);
  }

  // Rocking between 64 and 384: the rate turns at 384.
  floater(4, 1);
  poke16(work + kPitch, 64);
  poke16(work + kRate, 32);
  poke16(work + kForward, 200);
  poke16(work + kVertical, 0);
  poke16(work + 72, 0);
  ahead = 1;
  poke32(work + 128, 90000);
  poke16(work + kChaseTimer, 50);
  for (uint32_t i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    expect_calls({{"func_8002FEA4", {work, 200, 0, 0}},
                  {"func_80031DCC", {work + 28, 1100, 1024, 0x800B51CC, 0x0456, 2048}}});
    fields f = {{kPitch, 2, 64 + 32 * i}, {kChaseTimer, 2, 50 - i}};
    if (i == 10) f.push_back({kRate, 2, uint32_t(-32) & 0xFFFF});
    expect_effect(work, f);
    call(kChase, work);
  }

  // The whole chase from its set-up: 90 moving frames, then the give-up.
  floater(4, 1);
  poke16(work + kPitch, 64);
  poke16(work + kRate, 32);
  poke16(work + kChaseTimer, 90);
  forget_calls();
  ahead = 1;
  poke32(work + 128, 40001);
  calls_not_stated("a 91-frame run of the chase; its single frames are stated above");
  effects_not_stated("a 91-frame run of the chase; its single frames are stated above");
  int frames = 0;
  while (peek8(work + kBehaviour) == 4 && frames < 200) {
    call(kChaseSel, work);
    ++frames;
  }
  EXPECT_EQ(frames, 91) << "90 moving frames, then the give-up";
  EXPECT_EQ(moves().size(), 90u);
  EXPECT_TRUE(calls_of("func_80031BEC").empty());
  EXPECT_EQ(peek16(work + kHeading), 1100u);
  EXPECT_EQ(peek16(work + kRestTimer), 30u);
}

// A rest lasts its timer plus one frame; only the watching rest reacts to
// the player; the turn back reaches the reversed heading in 32 frames.
TEST_P(FloaterTest, RestsLastOneFrameMoreAndOnlyTheWatchReacts) {
  poke8(work, 3);
  poke32(work + kSeen, 1);
  floater(3, 0);
  poke16(work + kRestTimer, 2);
  poke16(work + kPitch, 4000);
  rand_values = {14, 0};
  // Levelled upward the shorter way; the plain rest does not notice.
  expect_calls({});
  expect_effect(work, {{kPitch, 2, 4032}, {kRestTimer, 2, 1}});
  call(kRest, work);
  expect_calls({});
  expect_effect(work, {{kPitch, 2, 4064}, {kRestTimer, 2, 0}});
  call(kRest, work);
  // Picked again: rest and watch, 40 frames, and its first frame ran
  // nested (39; unseen there, level, standing on its floor).
  expect_calls({{"rand", {}}, {"rand", {}}, {kMain, {work}}});
  expect_effect(work, merged({{{kPitch, 2, 0},
                               {kBehaviour, 1, 2},
                               {kSubState, 1, 0},
                               {kRestTimer, 2, 39},
                               {180, 4, 0x808080},
                               {kSeen, 4, 0},
                               {kBobIndex, 1, 1},
                               {kContact, 4, 2},
                               {242, 2, uint32_t(-40)}},
                              facing(0, 0)}));
  call(kRest, work);

  floater(1, 0);
  poke16(work + kHeading, 100);
  poke32(work + kContact, 2);
  poke16(work + kTurnTarget, 100 ^ 0x800);
  poke16(work + kPitch, 64);
  rand_values = {0, 0, 0};
  // Levelled and turned by 64 toward the reversed heading each frame.
  expect_calls({});
  expect_effect(work, {{kPitch, 2, 32}, {kHeading, 2, 164}});
  call(kTurnBack, work);
  expect_calls({});
  expect_effect(work, {{kPitch, 2, 0}, {kHeading, 2, 228}});
  call(kTurnBack, work);
  calls_not_stated("the rest of a 33-frame turn whose first frames are stated above");
  effects_not_stated("the rest of a 33-frame turn whose first frames are stated above");
  int frames = 2;
  while (peek8(work + kBehaviour) == 1 && frames < 40) {
    call(kTurnBack, work);
    ++frames;
  }
  EXPECT_EQ(frames, 33);
  EXPECT_EQ(peek8(work + kBehaviour), 0u);
  EXPECT_EQ(peek16(work + kPitch), 32u) << "levelled, then the wander's first step";
}

// The tumble ends on landing, after 8 frames or at a wall: the burst, the
// extra effect when the pool has room, mode 2 and the release next frame.
TEST_P(FloaterTest, TheTumbleEndsOnLandingAfterEightFramesOrAtAWall) {
  const struct {
    uint32_t air, tumble, contact, effect;
    bool ends;
  } cases[] = {{1, 5, 0, 0, false}, {0, 5, 0, 0x800A3B40, true}, {1, 1, 0, 0x800A3B40, true},
               {1, 5, 1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.air << c.tumble << c.contact);
    forget_calls();
    poke8(work, 3);
    floater(6, 0);
    poke16(work + 20, 11);
    poke16(work + 22, 22);
    poke16(work + 24, 33);
    poke8(work + kAir, c.air);
    poke16(work + kTumble, c.tumble);
    poke32(work + kContact, c.contact);
    poke16(work + kPitch, 3800);
    poke16(work + 26, 0x4444);
    poke16(work + kForward, 0x30);
    poke16(work + kVertical, uint32_t(-0x50));
    poke16(work + 72, 0x12);
    poke16(work + kGravity, 0x10);
    effect = c.effect;
    if (c.effect) fill_pattern(c.effect, 72);
    // The tumble: pitch + 512 (wrapped), a frame less.
    fields f = {{kPitch, 2, (3800u + 512) & 0xFFF}, {kTumble, 2, c.tumble - 1}};
    if (c.ends) {
      // The extra effect when the pool has room, the class's burst at the
      // place, mode 2 from behaviour 0 and sub-state 0.
      expect_calls({{"func_80031618", {}}, {"func_80047148", {work, work + 20}}});
      f.push_back({8, 2, 2});
      f.push_back({kSubState, 1, 0});
    } else {
      expect_calls({{"func_8002FEA4", {work, 0x30, uint32_t(-0x50), 0x12}}});
      f.push_back({kVertical, 2, uint32_t(-0x40) & 0xFFFF});
    }
    expect_effect(work, f);
    if (c.effect)
      expect_effect(c.effect, 72,
                    {{0, 1, 5}, {2, 2, 128}, {56, 2, 11}, {58, 2, 22}, {60, 2, 33}, {62, 2, 0x4444}});
    call(kStruck, work);
  }
  // The frame stops at mode 2: no drawn place, body volume or shadow.
  forget_calls();
  const std::vector<uint8_t> before = bytes(work, 268);
  expect_calls(frame_calls(kWanderSel, true, false, false, 0, false));
  expect_effect(work, merged({start_copies(before),
                              {{180, 4, 0x808080}, {117, 1, before[116]}, {kSeen, 4, 0}, {kPitch, 2, 248}}}));
  call(kMain, work);
  // The class routine runs the release row: the work's flags cleared and
  // slot 2's bit in the 268-byte pool's pending-release mask.
  expect_calls({{kRelease, {work}}});
  expect_effect(work, {{0, 1, 0}});
  expect_effect(0x80098808, 4, {{0, 4, 0x20000000}});
  call(kClass, work);
  EXPECT_TRUE(released(kPool268, 2));
}

// Standing on a floor of another height than the frame's start undoes the
// step, unless the floater only just landed; the collision sees pitch 0.
TEST_P(FloaterTest, TheGroundStepUndoesAStepOntoAnotherHeight) {
  const struct {
    uint32_t air, prev_air, wall;
    int32_t ground;
    uint32_t contact;
    int32_t y;
  } cases[] = {{0, 0, 0, 100, 2, 100},     {0, 0, 0x100, 90, 7, 100}, {0, 1, 0, 90, 2, 95},
               {1, 0, 0, 90, 0, 95},       {0, 0, 0, 99, 6, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.air << c.prev_air << c.ground);
    // The place off the origin, the frame's start beside it.
    put_svector(work + 20, -900, 95, 1400);
    put_words(work + 28, {uint32_t(-900) << 16, 95u << 16, 1400u << 16, 0x0000ABCD});
    put_svector(work + 44, -880, 100, 1390);
    put_words(work + 52, {uint32_t(-880) << 16, 100u << 16, 1390u << 16, 0x00001234});
    poke16(work + 26, 0x0101);
    poke16(work + 50, 0x0202);
    poke8(work + kAir, c.air);
    poke8(work + kPrevAir, c.prev_air);
    poke16(work + kPitch, 300);
    collision = c.wall;
    ground = c.ground;
    calls expected = {{"func_8004B414", {work}}};
    if (c.air == 0) expected.push_back({"func_80048E6C", {work}});
    expect_calls(expected);
    fields f = {{kContact, 4, c.contact}};
    if (c.contact & 4) {  // back to the frame's start, all three groups
      f = merged({f,
                  {{20, 2, uint32_t(-880)}, {22, 2, 100}, {24, 2, 1390}, {26, 2, 0x0202},
                   {28, 4, uint32_t(-880) << 16}, {32, 4, 100u << 16}, {36, 4, 1390u << 16},
                   {40, 4, 0x00001234}}});
    } else if (c.y == 100) {
      f.push_back({22, 2, 100});  // the floor under it
    }
    expect_effect(work, f);
    call(kGround, work);
    EXPECT_EQ(pitch_at_collision, 0u);
  }
}

// q5_st13's copy reads its own tables and runs its own per-frame routine.
// The start-up on each copy's own tables: the collision record kept at
// +120, the wander timer from the timer table, the behaviour's routine from
// the copy's table and the bob added to the drawn height.
TEST_P(FloaterTest, TheStartUpReadsTheCopysOwnTables) {
  put_words(kModes, {kInit, kMain, kRoutineB});
  poke32(kSubs, kRoutineA);
  poke16(kBob, uint32_t(-7));
  poke16(kTimers + 2 * 6, 77);
  poke8(work, 1);
  poke16(work + 22, 50);
  poke8(work + 8, 0);
  rand_values = {0, 0, 6};
  expect_calls({{"func_8002F9C4", {work, 0}},
                {"func_80036478", {work + 216, 9, uint32_t(-96)}},
                {"rand", {}},
                {"rand", {}},
                {"rand", {}},
                {kMain, {work}}});
  // The start-up: drawn, mode 1 from behaviour 0, the collision record;
  // the pick's wander (forward 100, side 0, the timer table's entry 6);
  // the frame run at once: the colour, the previous place, the drawn place
  // with the bob's entry 0, the level matrix, the map step's bits (another
  // floor height, put back), the body volume's centre 40 above the feet.
  expect_effect(work, merged({{{0, 1, 7},
                               {8, 4, 1},
                               {120, 4, kColl},
                               {68, 2, 100},
                               {206, 2, 77},
                               {180, 4, 0x808080},
                               {46, 2, 50},
                               {174, 2, 43},
                               {204, 1, 1},
                               {236, 4, 6},
                               {242, 2, 10}},
                              facing(0, 0)}));
  call(kInit, work);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});
}

// The actions by their own entries on a work full of a pattern. Noticing
// the player: nothing unseen; seen, pitch 64, forward 200 and vertical 0,
// behaviour 4 from sub-state 0, rate 32, 90 chase frames, no gravity.
TEST_P(FloaterTest, TheNoticeStartsTheChaseOnlyWhenSeen) {
  for (uint32_t seen_word : {0u, 1u}) {
    SCOPED_TRACE(seen_word);
    fill_pattern(work, 268);
    poke32(work + kSeen, seen_word);
    expect_calls({});
    expect_effect(work, seen_word == 0 ? fields{}
                                       : fields{{kPitch, 2, 64},
                                                {kForward, 4, 200},
                                                {kBehaviour, 2, 4},
                                                {kRate, 2, 32},
                                                {kChaseTimer, 2, 90},
                                                {kGravity, 2, 0}});
    call(cp.notice, work);
  }
}

// Tipping forward by 32 a frame until 192, then the next step; turning to
// the player by up to 128 until the turn is 0, then the next step.
TEST_P(FloaterTest, TheTipAndTheTurnToThePlayerEndInTheNextStep) {
  floater(1, 3);
  poke16(work + kPitch, 160);
  expect_calls({});
  expect_effect(work, {{kPitch, 2, 192}});
  call(cp.pitch_in, work);
  expect_calls({});
  expect_effect(work, {{kSubState, 1, 4}});
  call(cp.pitch_in, work);

  floater(4, 0);
  put_svector(work + 20, -900, 30, 1400);
  poke16(work + kHeading, 4070);
  turn = 40;
  expect_calls({{"func_80031BEC", {work + 20, 0x800B51C4, 4070, 128}}});
  expect_effect(work, {{kHeading, 2, 14}});  // 4070 + 40, wrapped
  call(cp.face, work);
  turn = 0;
  expect_calls({{"func_80031BEC", {work + 20, 0x800B51C4, 14, 128}}});
  expect_effect(work, {{kSubState, 1, 1}});
  call(cp.face, work);
}

// The contact word: none, 0; bit 0 a wall: back to the frame's start,
// behaviour 1 from sub-state 0 and a turn target half about, 1; bit 2 a step
// onto another height: a hop (pitch 3712, forward 384, rise -512 with the
// gravity 80 already added, sound 348, airborne, the class's power 7,
// behaviour 5 from sub-state 0), -1.
TEST_P(FloaterTest, TheContactTurnsBackAtAWallOrHopsUp) {
  for (uint32_t bits : {0u, 1u, 5u, 4u}) {
    SCOPED_TRACE(bits);
    import_calls.clear();
    floater(3, 2);
    put_svector(work + 20, -900, 30, 1400);
    put_words(work + 28, {uint32_t(-900) << 16, 30u << 16, 1400u << 16});
    put_svector(work + 44, -880, 28, 1390);
    put_words(work + 52, {uint32_t(-880) << 16, 28u << 16, 1390u << 16});
    poke16(work + kHeading, 0x0234);
    poke16(work + kPitch, 10);
    poke16(work + 26, 0x0101);
    poke16(work + 50, 0x0202);
    poke32(work + 40, 0x0303);
    poke32(work + 64, 0x0404);
    poke16(work + 72, 0x0011);
    poke32(work + kContact, bits);
    uint32_t result = 0;
    if (bits == 0) {
      expect_calls({});
      expect_effect(work, {});
    } else if (bits & 1) {
      result = 1;
      expect_calls({});
      expect_effect(work, {{kBehaviour, 1, 1},
                           {kSubState, 1, 0},
                           {20, 2, uint32_t(-880)},
                           {22, 2, 28},
                           {24, 2, 1390},
                           {26, 2, 0x0202},
                           {28, 4, uint32_t(-880) << 16},
                           {32, 4, 28u << 16},
                           {36, 4, 1390u << 16},
                           {40, 4, 0x0404},
                           {kTurnTarget, 2, 0x0A34}});
    } else {
      result = 0xFFFFFFFF;
      expect_calls(hop_calls(0x11));
      expect_effect(work, hop_fields());
    }
    EXPECT_EQ(call(cp.contact, work), result);
  }
}

// The body volume: the centre 40 above the feet at +240, the hit word +248
// cleared, size 40, flags 0x8000, the slot id, the receiver at +248, the
// attack word 0x04080000 with the power, receiver wanted (0x800000).
TEST_P(FloaterTest, TheBodyVolumeCarriesThePower) {
  floater(1, 0);
  put_svector(work + 20, -900, 30, 1400);
  poke16(work + 26, 0x5151);
  poke32(work + kHitWord, 0xFFFF);
  poke16(work + kPower, 7);
  import_calls.clear();
  expect_calls({{"func_800341BC",
                 {work + 240, 40, 0, 0x8000, 0x62, work + 248, 0x04080007, 0x800000, 0}}});
  expect_effect(work, {{240, 2, uint32_t(-900)},
                       {242, 2, uint32_t(-10)},
                       {244, 2, 1400},
                       {246, 2, 0x5151},
                       {kHitWord, 4, 0}});
  call(cp.attack, work);
}

// The pick by its own entry: seven in eight a wander (forward 100 and
// vertical 0, no gravity, the turn side from the second draw, the duration
// from the third), else a rest (the duration from the second draw, speeds
// kept), each from step 0; then the copy's frame runs at once (its
// behaviour routine from the copy's table).
TEST_P(FloaterTest, ThePickByItsEntryWandersOrRestsThenRunsTheFrame) {
  const struct {
    std::vector<uint32_t> draws;
    uint32_t sub;
    int32_t forward, gravity, wander_timer, rest_timer;
    uint32_t side;
  } cases[] = {{{0, 1, 2}, 0, 100, 0, 60, 0x1234, 1},
               {{12, 6, 0x15}, 0, 100, 0, 90, 0x1234, 0},
               {{14, 5}, 2, 0x7777, 0x0ABC, 0x2222, 90, 0x55},
               {{0xFE, 0x0F}, 2, 0x7777, 0x0ABC, 0x2222, 110, 0x55}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draws[0]);
    address_calls.clear();
    put_words(kModes, {kInit, kMain, kRelease});
    put_words(kSubs, {kRoutineA, kRoutineA, kRoutineB, kRoutineB});
    work = take(kPool268, 2, 0x62);
    poke8(work + 2, kFloaterClass);
    floater(5, 3);
    poke8(work, 1);
    poke16(work + kForward, 0x7777);
    poke16(work + kVertical, 0);
    poke16(work + kGravity, 0x0ABC);
    poke8(work + 205, 0x55);
    poke16(work + kWanderTimer, 0x2222);
    poke16(work + kRestTimer, 0x1234);
    rand_values = std::deque<uint32_t>(c.draws.begin(), c.draws.end());
    calls expected(c.draws.size(), {"rand", {}});
    expected.push_back({kMain, {work}});
    expect_calls(expected);
    // The pick's fields, then the frame at the origin: the colour, the bob
    // index, the level matrix, the floor under it, the body volume's centre.
    expect_effect(work, merged({{{kBehaviour, 1, c.sub},
                                 {kSubState, 1, 0},
                                 {kForward, 2, uint32_t(c.forward)},
                                 {kVertical, 2, 0},
                                 {kGravity, 2, uint32_t(c.gravity)},
                                 {kWanderTimer, 2, uint32_t(c.wander_timer)},
                                 {kRestTimer, 2, uint32_t(c.rest_timer)},
                                 {205, 1, c.side},
                                 {180, 4, 0x808080},
                                 {kBobIndex, 1, 1},
                                 {kContact, 4, 2},
                                 {242, 2, uint32_t(-40)}},
                                facing(0, 0)}));
    call(cp.pick, work);
    EXPECT_EQ(called(), std::vector<uint32_t>{c.sub == 0 ? kRoutineA : kRoutineB})
        << "the frame ran the new behaviour's routine";
  }
}

// The struck check and the start of a hop by their own rows, on a
// pattern-filled work off the origin: a blow to the body (bits 0x38 of
// +251) turns the floater away from the contact point (the turn's answer
// taken as it is, or reversed when it carries 0x10000) and starts the
// tumble; tumbling already or only touched, nothing changes. The hop
// pitches up, moves, sounds and takes the class's attack power.
TEST_P(FloaterTest, TheStruckCheckAndTheHopStartByTheirOwnRows) {
  using field = port_test::GameTest::field_value;
  const struct {
    const char* name;
    uint32_t bounce;
  } bounces[] = {{"Stage09", 0x8011656C}, {"Stage0E", 0x801067E8}, {"Stage13", 0x80103FAC}};
  uint32_t bounce = 0;
  for (const auto& b : bounces)
    if (std::string(b.name) == cp.name) bounce = b.bounce;
  ASSERT_NE(bounce, 0u);
  const struct {
    const char* what;
    uint32_t routine, blow;
    std::vector<field> before, after;
    std::vector<std::vector<uint32_t>> moves;  // forward, vertical, side
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"struck, the blow ahead", cp.hit, 0x0345, {{9, 1, 2}, {251, 1, 0x08}, {72, 2, 0x0022}},
       {{264, 2, 0}, {86, 2, 0x0345}, {212, 2, 8}, {78, 2, 128}, {68, 2, 128},
        {70, 2, uint32_t(-640) & 0xFFFF}, {116, 1, 1}, {9, 1, 6}, {10, 1, 0}},
       {{128, uint32_t(-768), 0x22}}, {}},
      {"struck, the blow behind", cp.hit, 0x10345, {{9, 1, 3}, {251, 1, 0x30}, {72, 2, 0x0022}},
       {{264, 2, 0}, {86, 2, 0x0B45}, {212, 2, 8}, {78, 2, 128}, {68, 2, 128},
        {70, 2, uint32_t(-640) & 0xFFFF}, {116, 1, 1}, {9, 1, 6}, {10, 1, 0}},
       {{128, uint32_t(-768), 0x22}}, {}},
      {"struck while tumbling", cp.hit, 0x0345, {{9, 1, 6}, {251, 1, 0x08}}, {}, {}, {}},
      {"touched, not struck", cp.hit, 0x0345, {{9, 1, 2}, {251, 1, 0x07}}, {}, {}, {}},
      {"the hop", bounce, 0, {{9, 1, 0}, {72, 2, 0x0011}},
       {{84, 2, 3712}, {68, 2, 384}, {70, 2, uint32_t(-512 + 80) & 0xFFFF}, {78, 2, 80},
        {116, 1, 1}, {264, 2, kHopPower}, {9, 1, 5}, {10, 1, 0}},
       {{384, uint32_t(-512), 0x11}}, {348}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    fill_pattern(work + 3, 268 - 3);
    poke16(work + 20, uint32_t(-1234));
    poke16(work + 22, 56);
    poke16(work + 24, 789);
    poke16(work + 86, 0x0123);
    put_fields(work, c.before);
    blow = c.blow;
    const std::vector<uint8_t> before = bytes(work, 268);
    calls expected;
    if (!c.moves.empty() && c.routine == cp.hit)
      expected = {{"func_80031F84", {work + 20, work + 256, 0x0123, 0}},
                  {"func_8002FEA4", {work, 128, uint32_t(-768), 0x22}}};
    else if (!c.moves.empty())
      expected = hop_calls(0x11);
    expect_calls(expected);
    call(c.routine, work);
    EXPECT_TRUE(writes_only(work, before, c.after));
    std::vector<std::vector<uint32_t>> got;
    for (const auto& mv : calls_of("func_8002FEA4")) {
      EXPECT_EQ(mv.args[0], work);
      got.push_back({mv.args[1], mv.args[2], mv.args[3]});
    }
    EXPECT_EQ(got, c.moves);
    std::vector<uint32_t> sounds;
    for (const auto& s : calls_of("Sound_call2")) {
      EXPECT_EQ(s.args[1], work + 20);
      sounds.push_back(s.args[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
    if (c.routine == cp.hit && !c.after.empty()) {
      const auto turns = calls_of("func_80031F84");
      ASSERT_EQ(turns.size(), 1u);
      EXPECT_EQ(std::vector<uint32_t>(turns[0].args.w, turns[0].args.w + 4),
                (std::vector<uint32_t>{work + 20, work + 256, 0x0123, 0}));
    }
  }
}

// The blow and the hop's start called on their own over a patterned work:
// each writes its speeds, heading or pitch, timer, airborne byte, power and
// behaviour (sub-state 0) and nothing else, moves once with the first speeds and
// leaves the vertical speed one gravity step on. A work already struck, or
// a hit word of no attack kind, is left alone.
TEST_P(FloaterTest, TheBlowAndTheHopStartWriteOnlyTheirFields) {
  using F = field_value;
  const struct {
    const char* what;
    uint32_t entry;
    std::vector<F> before, after;
    std::vector<uint32_t> move;  // forward, vertical
    bool sound;
  } cases[] = {
      {"blow", cp.hit, {{9, 1, 0}, {86, 2, 0x0300}, {248, 4, 0x08000005}},
       {{264, 2, 0}, {86, 2, 0x0923}, {212, 2, 8}, {78, 2, 128}, {68, 2, 128},
        {70, 2, uint32_t(-640) & 0xFFFF}, {116, 1, 1}, {9, 1, 6}, {10, 1, 0}},
       {128, uint32_t(-768)}, false},
      {"blow while struck", cp.hit, {{9, 1, 6}, {248, 4, 0x08000005}}, {}, {}, false},
      {"touch, no attack", cp.hit, {{9, 1, 0}, {248, 4, 0x07C70005}}, {}, {}, false},
      {"hop", cp.bounce, {{9, 1, 0}},
       {{84, 2, 3712}, {68, 2, 384}, {70, 2, uint32_t(-432) & 0xFFFF}, {78, 2, 80}, {116, 1, 1},
        {264, 2, kHopPower}, {9, 1, 5}, {10, 1, 0}},
       {384, uint32_t(-512)}, true},
  };
  blow = 0x10123;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    fill_pattern(work, 268);
    put_fields(work, {{0, 1, 3}, {1, 1, 0x62}, {2, 1, kFloaterClass}, {3, 1, 0}});
    put_fields(work, c.before);
    const std::vector<uint8_t> before = bytes(work, 268);
    const uint32_t side = uint32_t(peek_s16(work + 72));  // the pattern's, sign-extended
    calls expected;
    if (c.entry == cp.hit && !c.move.empty())
      expected = {{"func_80031F84", {work + 20, work + 256, 0x0300, 0}},
                  {"func_8002FEA4", {work, 128, uint32_t(-768), side}}};
    else if (!c.move.empty())
      expected = hop_calls(side);
    expect_calls(expected);
    call(c.entry, work);
    EXPECT_TRUE(writes_only(work, before, c.after));
    const auto mv = calls_of("func_8002FEA4");
    if (c.move.empty()) {
      EXPECT_TRUE(mv.empty());
    } else {
      ASSERT_EQ(mv.size(), 1u);
      EXPECT_EQ((std::vector<uint32_t>{mv[0].args[0], mv[0].args[1], mv[0].args[2], mv[0].args[3]}),
                (std::vector<uint32_t>{work, c.move[0], c.move[1], side}));
    }
    const std::vector<std::vector<uint32_t>> hop_sound = {{348, work + 20}};
    EXPECT_EQ(sounds(), c.sound ? hop_sound : std::vector<std::vector<uint32_t>>{});
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, FloaterTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<floater_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace floater_test
