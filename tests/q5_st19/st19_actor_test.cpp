// Stage 19's two event-scene actors: their heights, the frame routine on
// the behaviour table, the set-up that hands over in cut 5, the poses and place done once
// per behaviour entry, and posing stopped at the step's frames 45 and 5.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_actor_test {

constexpr uint32_t kFrame = 0x801073CC;
constexpr uint32_t kSetup = 0x801074A4;
constexpr uint32_t kPoseHigh = 0x80107560;
constexpr uint32_t kPoseLow = 0x801075B4;
constexpr uint32_t kHold = 0x80107608;
constexpr uint32_t kPlace = 0x80107630;
constexpr uint32_t kAnim9 = 0x8010767C;

// First of the 960-byte slots: the actor's fields are addressed below as offsets from here, such
// as +9 for the behaviour, +10 for its step and +13 for the pose switch.
constexpr uint32_t kWork = 0x8009F108;
// Table of routine addresses, four bytes apiece, indexed by the behaviour byte at +9. Behaviour 3
// is therefore fetched from 0x80117BE0.
constexpr uint32_t kBehaviours = 0x80117BD4;
constexpr uint32_t kCutByte = 0x800C4C50;
constexpr uint32_t kStepFrames = 0x800C4C58;
// Written into a behaviour table in place of a real routine, so that the jump through the table
// shows up in called() instead of running stage code.
constexpr uint32_t kFakeRoutine = 0x801E0000;

class St19ActorTest : public st19_fixture::St19Test {
 protected:
  St19ActorTest() {
    record({"func_8002F9C4", "func_800322A8", "func_80032538", "func_800334C4", "func_80032488",
            "func_80033A28", "func_8003346C"});
    place();
    // Cut 0 keeps the set-up off its cut 5 path, and a frame count of 0 matches neither 45 nor 5,
    // so a test that pokes neither value sees the plain behaviour.
    poke8(kCutByte, 0);
    poke32(kStepFrames, 0);
  }
  // The actor as its spawn places it: in use, class 6, off the origin.
  void place() { as_placed(kWork, 0x01, 6, 0, -420, -35, 780, 512); }
  // The set-up's stores: flags, behaviour and step, pose switch, heading
  // 1024, scale 0x200 three times and colour 0x4210.
  static std::vector<field_value> set_up(uint32_t flags, uint32_t behaviour, uint32_t step, uint32_t pose) {
    // Rows are {offset, size in bytes, value}. The four arguments are the fields that vary with
    // the cut or with what the actor held before; the rest come out the same on each set-up.
    return {{0, 1, flags},      {9, 1, behaviour}, {10, 1, step},     {13, 1, pose},
            {86, 2, 1024},      {344, 2, 0x200},   {346, 2, 0x200},   {348, 2, 0x200},
            {350, 2, 0x4210}};
  }
  static std::vector<port_test::expected_call> set_up_calls() {
    // The first call takes a pointer to the class byte at +3, not its value.
    return {{"func_8002F9C4", {kWork, kWork + 3}},
            {"func_800322A8", {kWork, 8, 0}},
            {"func_80032538", {kWork}},
            {"func_800334C4", {kWork}}};
  }
};

TEST_F(St19ActorTest, SetUpBindsAndPosesTheModelAndHandsOverToBehaviour4InCut5) {
  const struct {
    uint32_t cut;
    // In cut 5 the step stays 0, so behaviour 4 starts with its one-time work still to do. In
    // another cut the behaviour is kept and step 1 marks the set-up as done.
    uint32_t behaviour, step;
  } cases[] = {{5, 4, 0}, {4, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cut " << c.cut);
    // Placing again puts the step and the pose switch back to 0. Without it the second case would
    // count +13 up from 1 to 2.
    place();
    import_calls.clear();
    poke8(kWork + 0, 0x01);
    poke8(kWork + 3, 6);
    // Starting from 2 tells the two outcomes apart: cut 5 must overwrite it with 4, cut 4 must
    // leave it.
    poke8(kWork + 9, 2);
    poke8(kCutByte, c.cut);
    expect_calls(set_up_calls());
    expect_effect(kWork, set_up(0x03, c.behaviour, c.step, 1));
    call(kSetup, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 10), c.step);
    EXPECT_EQ(peek8(kWork + 13), 1u);
    EXPECT_EQ(peek8(kWork + 0), 0x03u);
    EXPECT_EQ(peek16(kWork + 86), 1024u);
    // Two halfwords to a word, the lower address in the low half: +348 = 0x200 and +350 = 0x4210
    // read back as 0x42100200.
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kWork + 3});
    EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{8});
    EXPECT_EQ(import_order({"func_800322A8", "func_80032538", "func_800334C4"}),
              (std::vector<std::string>{"func_800322A8", "func_80032538", "func_800334C4"}));
  }
}

// Entered twice without a clearing behaviour, +13 counts to 2 (still pose);
// with its step set it does nothing.
TEST_F(St19ActorTest, DoubleSetUpLeavesThePoseSwitchAt2) {
  expect_calls(set_up_calls());
  expect_effect(kWork, set_up(0x03, 0, 1, 1));
  call(kSetup, kWork);
  // Clearing the step alone imitates a fresh entry. The pose switch keeps its 1, which the second
  // set-up raises to 2.
  poke8(kWork + 10, 0);
  expect_calls(set_up_calls());
  expect_effect(kWork, set_up(0x03, 0, 1, 2));
  call(kSetup, kWork);
  EXPECT_EQ(peek8(kWork + 13), 2u);
  import_calls.clear();
  expect_calls({});
  expect_effect(kWork, {});
  call(kSetup, kWork);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_EQ(peek8(kWork + 13), 2u);
}

TEST_F(St19ActorTest, BehavioursDoTheirOneTimeWorkOncePerEntry) {
  const struct {
    const char* what;
    uint32_t routine;
    int y;
    std::vector<std::string> imports;
    // Negative places appear as 16-bit patterns: 0xFFB0 is -80, 0xF95C is -1700 and 0xF60A is
    // -2550.
    std::vector<field_value> effect;
  } cases[] = {
      {"pose high", kPoseHigh, -80, {"func_80032538", "func_800334C4"}, {{10, 1, 1}, {22, 2, 0xFFB0}}},
      {"pose low", kPoseLow, 0, {"func_80032538", "func_800334C4"}, {{10, 1, 1}, {22, 2, 0}}},
      {"place", kPlace, 0, {}, {{10, 1, 1}, {20, 2, 0xF95C}, {22, 2, 0}, {24, 2, 0xF60A}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place();
    // A marker that matches none of the heights, so a store of 0 can be told from no store at all.
    poke16(kWork + 22, 0x1111);
    import_calls.clear();
    std::vector<port_test::expected_call> calls;
    for (const std::string& name : c.imports) calls.push_back({name.c_str(), {kWork}});
    expect_calls(calls);
    expect_effect(kWork, c.effect);
    call(c.routine, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + 22)), c.y);
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(import_order({"func_80032538", "func_800334C4"}), c.imports);
    // The marker goes back while the step is still 1. If the routine ignored the step, it would
    // overwrite the marker with its height.
    poke16(kWork + 22, 0x1111);
    expect_calls({});
    expect_effect(kWork, {});
    call(c.routine, kWork);
    EXPECT_EQ(peek16(kWork + 22), 0x1111u) << "nothing on the second frame";
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
  // The place case ran last and nothing has moved the actor since, so its x and z can still be
  // read here. Reordering the cases would break these two checks.
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -1700);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), -2550);

  poke8(kWork + 10, 0);
  // Starting from 3 shows that the switch is cleared outright: counting down by one would leave 2.
  poke8(kWork + 13, 3);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {13, 1, 0}});
  call(kHold, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
}

// The two actors differ only in their heights and behaviour tables.
TEST_F(St19ActorTest, ActorsAAndBPoseAndPlaceAtTheirOwnHeights) {
  const struct {
    const char* what;
    uint32_t routine;
    int y;
    bool place;  // a placement (x, z and no pose) rather than a pose
  } cases[] = {
      {"A high", 0x801052E8, -130, false}, {"A low", 0x8010533C, 70, false}, {"A place", 0x801053B8, -20, true},
      {"B high", kPoseHigh, -80, false},   {"B low", kPoseLow, 0, false},    {"B place", kPlace, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place();
    poke16(kWork + 22, 0x1111);
    if (c.place) {
      expect_calls({});
      // The cast through uint16_t keeps the value within the two-byte field: -20 becomes 0xFFEC,
      // where a direct cast to uint32_t would give 0xFFFFFFEC.
      expect_effect(kWork, {{10, 1, 1}, {20, 2, 0xF95C}, {22, 2, uint32_t(uint16_t(c.y))}, {24, 2, 0xF60A}});
    } else {
      expect_calls({{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
      expect_effect(kWork, {{10, 1, 1}, {22, 2, uint32_t(uint16_t(c.y))}});
    }
    call(c.routine, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + 22)), c.y);
  }
  const struct {
    uint32_t routine;
    std::vector<port_test::expected_call> calls;
    // Actor A's set-up, pose clearing and animation 9, with the same effects as B's. The animation
    // row must stay last, because the frame check after the loop needs the +13 = 1 it leaves.
    std::vector<field_value> effect;
  } once[] = {
      {0x8010522C, set_up_calls(), set_up(0x03, 0, 1, 1)},
      {0x80105390, {}, {{10, 1, 1}, {13, 1, 0}}},
      {0x80105408, {{"func_800322A8", {kWork, 9, 0}}}, {{10, 1, 1}, {13, 1, 1}}},
  };
  for (const auto& o : once) {
    const uint32_t k = o.routine;
    place();
    expect_calls(o.calls);
    expect_effect(kWork, o.effect);
    call(k, kWork);
    EXPECT_EQ(peek8(kWork + 10), 1u) << std::hex << k;
  }
  // Actor A's own behaviour table, entry 2. Its frame routine, called below, must look here and
  // not in B's table.
  poke32(0x80117AB4 + 4 * 2, kFakeRoutine);
  poke8(kWork + 9, 2);
  address_calls.clear();
  // Posed (+13 = 1 from the animation above); the frame's start copies.
  expect_calls({{kFakeRoutine, {kWork}}, {"func_80033A28", {kWork}}, {"func_8003346C", {kWork}}});
  expect_effect(kWork, start_copies(bytes(kWork, 960)));
  call(0x80105154u, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFakeRoutine});
}

// Posing stops in the frame the step's counter shows 45 (place) or 5
// (animation 9), and in no other.
TEST_F(St19ActorTest, PlaceAndAnim9StopPosingAtTheirFrameOnly) {
  const struct {
    uint32_t routine;
    uint32_t frames;
    uint32_t pose_after;
  } cases[] = {
      {kPlace, 44, 1}, {kPlace, 45, 0}, {kPlace, 46, 1}, {kPlace, 5, 1},
      {kAnim9, 4, 1},  {kAnim9, 5, 0},  {kAnim9, 45, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " frame " << c.frames);
    // With the step at 1 the placement and the animation start are skipped, leaving the frame
    // check as the one thing that can change the actor.
    poke8(kWork + 10, 1);  // one-time work done
    poke8(kWork + 13, 1);
    poke32(kStepFrames, c.frames);
    expect_calls({});
    expect_effect(kWork, {{13, 1, c.pose_after}});
    call(c.routine, kWork);
    EXPECT_EQ(peek8(kWork + 13), c.pose_after);
  }
}

TEST_F(St19ActorTest, Anim9StartsAnimation9AndCountsThePoseSwitchUp) {
  // From 1 the switch must reach 2, which tells counting up from simply storing 1. The frame count
  // is still 0, so the stop at frame 5 does not interfere.
  poke8(kWork + 13, 1);
  expect_calls({{"func_800322A8", {kWork, 9, 0}}});
  expect_effect(kWork, {{10, 1, 1}, {13, 1, 2}});
  call(kAnim9, kWork);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{9});
  EXPECT_EQ(args_of("func_800322A8", 2), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kWork + 13), 2u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

TEST_F(St19ActorTest, FrameRoutineRunsTheBehaviourThenPosesOrAdvances) {
  poke32(kBehaviours + 4 * 3, kFakeRoutine);
  poke8(kWork + 9, 3);
  // Four distinct halfwords at +20 to +27 make a swapped or shifted copy visible. They arrive at
  // +44 as the words 0x00020001 and 0x00040003.
  put_halves(kWork + 20, {1, 2, 3, 4});
  for (uint32_t pose : {1u, 0u}) {
    SCOPED_TRACE(testing::Message() << "+13 = " << pose);
    // Both logs are emptied on each pass, since the counts below would otherwise include the calls
    // of the pass before.
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 13, pose);
    if (pose) {
      expect_calls({{kFakeRoutine, {kWork}}, {"func_80033A28", {kWork}}, {"func_8003346C", {kWork}}});
    } else {
      expect_calls({{kFakeRoutine, {kWork}}, {"func_80032488", {kWork}}});
    }
    // The frame's start copies: the kept x, y, z, 4 among them.
    expect_effect(kWork, merged({start_copies(bytes(kWork, 960)), {{44, 4, 0x00020001}, {48, 4, 0x00040003}}}));
    call(kFrame, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kFakeRoutine});
    EXPECT_EQ(words(kWork + 44, 2), words(kWork + 20, 2));
    // The pose value doubles as the expected count: 1 asks for one call to each posing routine and
    // none to func_80032488, and 0 asks for the reverse.
    EXPECT_EQ(calls_of("func_80033A28").size(), pose);
    EXPECT_EQ(calls_of("func_8003346C").size(), pose);
    EXPECT_EQ(calls_of("func_80032488").size(), 1 - pose);
  }
}

}  // namespace st19_actor_test
