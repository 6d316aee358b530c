// Stage 04's townsfolk: the set-up by subtype, the talk (also in the middle
// of a walk), the walk's step limit, the loiterer's weighted pick, the
// stander's wait after wait and the damage step.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_townsfolk_test {

constexpr uint32_t kMain = 0x801065FC;
constexpr uint32_t kInit = 0x801067A8;
constexpr uint32_t kWalkerState = 0x80106918;
constexpr uint32_t kLoiterState = 0x80106A24;
constexpr uint32_t kWalk = 0x80106C5C;
constexpr uint32_t kTalk = 0x80107264;
constexpr uint32_t kTurnBack = 0x8010754C;
constexpr uint32_t kPick = 0x801076F0;
constexpr uint32_t kDamage = 0x801077E8;

constexpr uint32_t kStates = 0x8010CA34;
constexpr uint32_t kBehaviours = 0x8010CA4C;
constexpr uint32_t kSpots = 0x8010CA7C;
constexpr uint32_t kWeights = 0x8010CA9C;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kPlayerActions = 0x800B526D;
constexpr uint32_t kCamera = 0x800A3958;

class St04TownsfolkTest : public port_test::StageLibraryTest {
 protected:
  St04TownsfolkTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The talks hold the player, turn the camera (its work, 228 bytes) and
    // keep the talk point in the stage's three-word table.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800A3958, 228);
    also_writes(0x80111D50, 12);
    load(&q5_st04::kModule);
    for (const char* quiet :
         {"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032304", "func_80032538",
          "func_8003346C", "func_800341BC", "func_8002C8CC", "func_80051B68", "func_8004B414",
          "MojiTaskExec2", "rand", "func_80031198", "func_80031BEC", "func_8002FEA4",
          "func_80048E6C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
    const uint32_t states[] = {kInit, kWalkerState, 0, 0, kLoiterState, 0x80106B28};
    for (uint32_t i = 0; i < 6; ++i) poke32(kStates + 4 * i, states[i]);
    const uint32_t behaviours[] = {0x80106BEC, kTalk, kWalk, 0x80106E84, kTurnBack, 0x80106F90};
    for (uint32_t i = 0; i < 6; ++i) poke32(kBehaviours + 4 * i, behaviours[i]);
    // Spot 0: x 1000, z 1000, 200 by 100; spot 1 elsewhere.
    put_words(kSpots, {0x03E803E8, 0x006400C8, 0x00000000, 0x00100010});
    as_allocated(kWork, true);
  }
  uint32_t anim_wanted() { return peek8(kWork + 172); }
  // The talk's start on the camera: its blend counter and span (saved in
  // the stage's two bytes) set to 16 and 240, the view on the work's part-0
  // point, at distance 256, along the heading to the player (`to_player`)
  // turned half round, the third view word from the camera's +20.
  std::vector<field_value> camera_talk_start(uint32_t to_player) {
    expect_effect(0x80111D60, 1, {{0, 1, peek8(kCamera + 2)}});
    expect_effect(0x80111D64, 1, {{0, 1, peek8(kCamera + 3)}});
    const auto part = [&](uint32_t at) { return uint32_t(int32_t(int16_t(peek16(kWork + at)))); };
    return {{2, 1, 16},
            {3, 1, 240},
            {48, 4, 256},
            {52, 4, to_player + 2048},
            {56, 4, peek32(kCamera + 20)},
            {120, 4, part(384)},
            {124, 4, part(386)},
            {128, 4, part(388)}};
  }
  // The talk's end on the camera: counter and span given back, the
  // distance from the camera's +12.
  std::vector<field_value> camera_talk_end() {
    return {{2, 1, peek8(0x80111D60)}, {3, 1, peek8(0x80111D64)}, {48, 4, peek32(kCamera + 12)}};
  }
};

struct init_case {
  uint8_t subtype, state, behaviour;
  bool starts_anim;
  uint32_t anim;
};

// Subtypes 0-2 go to states 1, 5, 4 with behaviours 2, 0, 3 and their
// first animation from the module's words; subtype 3 stays in state 0 and
// runs the set-up again each frame.
TEST_F(St04TownsfolkTest, TheSetUpChoosesStateAndBehaviourBySubtype) {
  put_words(0x80098844, {0x80181000});
  put_words(0x80181000 + 4 * 6, {0x80181100});
  poke8(0x80181100 + 8, 7);
  const init_case cases[] = {
      {0, 1, 2, true, 1}, {1, 5, 0, true, 0}, {2, 4, 3, true, 0}, {3, 0, 0xEE, false, 0}};
  for (const init_case& c : cases) {
    SCOPED_TRACE(int(c.subtype));
    import_calls.clear();
    // Spawned over what its slot held (the pattern), as the allocator and
    // the spawn record leave it: flags 1, class 6, the subtype, facing 3,
    // at (-1500, -260, 2300) in both forms and as its previous place,
    // heading 0; standing on ground at its own height.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    put_words(kWork, {0x00062101 | uint32_t(c.subtype) << 24});
    poke8(kWork + 9, 0xEE);
    poke8(kWork + 12, 0xFB);  // facing 3
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    put_svector(kWork + 44, -1500, -260, 2300);
    put_words(kWork + 52, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    put_halves(kWork + 84, {0, 0, 0});
    put_halves(kWork + 92, {0, 0, 0});
    poke8(kWork + 172, 5);  // the slot's last work's animation
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-260); });
    // The animation's start keeps its number in +172, as the main module's
    // does.
    answer_import("func_800322A8", [this](const port_test::import_call& a) {
      poke8(a.args[0] + 172, a.args[1]);
      return 0u;
    });
    // The main's frame around the state routine: the draw, the animation
    // (ticked, or started when the routine asked for another), the part
    // matrices, the hit volume (+840 bit 3), the shadow and the body.
    const auto frame = [&](uint32_t state, std::vector<port_test::expected_call> anim) {
      std::vector<port_test::expected_call> calls = {{"rand"}, {state, {kWork}}};
      calls.insert(calls.end(), anim.begin(), anim.end());
      calls.push_back({"func_8003346C", {kWork}});
      calls.push_back({"func_800341BC", {kWork + 852, 32, 0, 0x8000, 0x21, kWork + 860, 0x04880000,
                                         0x800000, 128}});
      calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
      calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}});
      return calls;
    };
    const port_test::expected_call tick{"func_80032538", {kWork}};
    // The frame's start: the previous place and angles kept, the running
    // animation taken for the wanted one; at its end the hit volume's centre
    // from part 0's point (the set-up asks for the volume).
    const auto frame_start = [&](const std::vector<uint8_t>& before) {
      std::vector<field_value> f = start_copies(before);
      f.push_back({173, 1, before[172]});
      for (uint32_t i = 0; i < 8; ++i) f.push_back({852 + i, 1, before[384 + i]});
      return f;
    };
    // The set-up: facing 3 (1536), HP 7 of class 6, its tables, 30 in
    // +840; a subtype below 3 picks its state and behaviour.
    std::vector<field_value> setup = {
        {0, 1, 3},        {84, 2, 0},        {86, 2, 1536},     {88, 2, 0},     {100, 4, 0},
        {110, 2, 7},      {176, 2, 7},       {178, 2, 7},       {120, 4, 0x8010CA64},
        {16, 4, 0x8010CA70}, {344, 2, 0x200}, {346, 2, 0x200},  {348, 2, 0x200},
        {350, 2, 0x4210}, {840, 2, 30},      {844, 4, 0},       {848, 4, 0},    {860, 4, 0},
        {900, 4, 0},      {842, 2, 0}};
    if (c.subtype < 3)
      setup.insert(setup.end(), {{8, 1, c.state}, {9, 1, c.behaviour}, {10, 2, 0}, {172, 1, c.anim}});
    // The animation the set-up asks for is started again by the frame: the
    // running number it took was the slot's last.
    expect_calls(frame(kInit, c.subtype < 3 ? std::vector<port_test::expected_call>{
                                                  {"func_80032304", {kWork, c.anim, 0}}}
                                            : std::vector<port_test::expected_call>{tick}));
    expect_effect(kWork, merged({frame_start(bytes(kWork, 960)), setup}));
    call(kMain, kWork);
    // The second frame: the first frame of its behaviour (the heading kept
    // in the previous angles now); the walker's walk goes on with the
    // animation its set-up started.
    std::vector<field_value> second = {{94, 2, 1536}};
    std::vector<port_test::expected_call> anim = {tick};
    uint32_t state = kInit;
    if (c.subtype == 0) {
      // The walk to spot 0's centre (1100, 1050) at 49, on the ground (0).
      state = kWalkerState;
      second.insert(second.end(), {{172, 1, 1}, {10, 1, 1}, {68, 2, 49}, {892, 2, 1100},
                                   {894, 2, 0}, {896, 2, 1050}, {848, 2, 0}});
    } else if (c.subtype == 1) {
      state = 0x80106B28;  // the stander waits 30 frames
      second.insert(second.end(), {{172, 1, 0}, {10, 1, 1}, {848, 2, 0}, {844, 2, 29}});
    } else if (c.subtype == 2) {
      state = kLoiterState;  // the loiterer acts
      second.insert(second.end(), {{172, 1, 16}, {10, 1, 1}, {848, 2, 0}, {844, 2, 19}});
      anim = {{"func_80032304", {kWork, 16, 0}}};
    }
    expect_calls(frame(state, anim));
    if (c.subtype == 3) second = setup;  // the set-up again
    expect_effect(kWork, merged({frame_start(bytes(kWork, 960)), second}));
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek16(kWork + 86), 1536u);
    EXPECT_EQ(peek16(kWork + 840), 30u);
    EXPECT_EQ(peek16(kWork + 110), 7u);
    EXPECT_EQ(peek32(kWork + 120), 0x8010CA64u);
    EXPECT_EQ(peek32(kWork + 16), 0x8010CA70u);
    EXPECT_TRUE(peek8(kWork) & 2);
    const auto starts = calls_of("func_800322A8");
    if (c.starts_anim) {
      ASSERT_GE(starts.size(), 1u);
      EXPECT_EQ(starts[0].args[1], c.anim);
    } else {
      EXPECT_TRUE(starts.empty());
      EXPECT_EQ(calls_of("func_8002F9C4").size(), 2u) << "the set-up ran in both frames";
    }
  }
}

// Addressed mid-walk: the talk starts that frame and holds the player;
// after it the walker turns toward the centre of the same spot.
TEST_F(St04TownsfolkTest, AWalkerAddressedMidWalkTalksThenTurnsBackToItsSpot) {
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  poke8(kWork + 3, 0);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  poke8(kWork + 10, 1);
  poke16(kWork + 900, 0);  // walking in spot 0
  poke16(kWork + 840, 30);
  poke32(kTalkTarget, kWork);
  poke8(kCamera + 2, 0x33);
  put_words(kWork + 384, {0x00200010, 0x00000030});  // part 0 at (16, 32, 48)
  // Addressed: the talk from its start in the same frame (no longer
  // addressable: +840 bit 4 cleared); the player held (its action bit 7)
  // and hidden, the camera turned to the talk.
  expect_calls({{kTalk, {kWork}}});
  expect_effect(kWork, {{9, 1, 1}, {10, 2, 1}, {100, 2, 0}, {172, 1, 1}, {840, 2, 14}, {902, 2, 0}});
  expect_effect(kPlayer, 1524, {{0, 1, peek8(kPlayer) & ~0x02u}, {189, 1, peek8(kPlayerActions) | 0x80}});
  expect_effect(kCamera, 228, camera_talk_start(0));
  call(kWalkerState, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 10), 1u) << "the talk's first frame ran";
  EXPECT_EQ(anim_wanted(), 1u);
  EXPECT_TRUE(peek8(kPlayerActions) & 0x80);
  EXPECT_FALSE(peek16(kWork + 840) & 0x10);
  EXPECT_EQ(peek8(0x80111D60), 0x33u);
  EXPECT_EQ(peek8(kCamera + 2), 16u);

  poke8(kWork + 10, 3);
  poke8(kCamera + 2, 16);
  // The talk's end (done, addressable) and the walker's next behaviour,
  // the turn back, from its start.
  expect_calls({{kTalk, {kWork}}});
  expect_effect(kWork, {{9, 1, 4}, {10, 2, 0}, {840, 2, 0x1E}});
  // The player drawn and free again, its talk target taken; the camera's
  // own values back.
  expect_effect(kPlayer, 1524,
                {{0, 1, peek8(kPlayer) | 0x02}, {189, 1, peek8(kPlayerActions) & ~0x80u}, {388, 4, 0}});
  expect_effect(kCamera, 228, camera_talk_end());
  call(kWalkerState, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u) << "the talk is followed by the turn back";
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_FALSE(peek8(kPlayerActions) & 0x80);
  EXPECT_EQ(peek16(kWork + 840) & 0x11, 0x10u) << "addressable again, done cleared";
  EXPECT_EQ(peek8(kCamera + 2), 0x33u);

  // The turn back toward spot 0's centre for seven frames (the turn of 0
  // keeps the heading to twelve bits).
  const uint32_t heading = peek16(kWork + 86);
  expect_calls({{kTurnBack, {kWork}}});
  expect_effect(kWork, {{10, 1, 1}, {86, 2, heading & 0xFFF}, {844, 2, 7}, {848, 2, 0},
                        {892, 2, 1100}, {894, 2, 0}, {896, 2, 1050}, {172, 1, 1}, {100, 2, 0}});
  call(kWalkerState, kWork);
  EXPECT_EQ(peek16(kWork + 892), 1100u);
  EXPECT_EQ(peek16(kWork + 894), 0u);
  EXPECT_EQ(peek16(kWork + 896), 1050u);
  for (int i = 0; i < 7; ++i) {
    expect_calls({{kTurnBack, {kWork}}});
    if (i < 6)
      expect_effect(kWork, {{844, 2, uint32_t(6 - i)}});
    else  // done: the walk again from its start
      expect_effect(kWork, {{844, 2, 0}, {9, 1, 2}, {10, 2, 0}, {840, 2, 0x1E}});
    call(kWalkerState, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 2u) << "seven frames later it walks on";
}

// Facing the player already: the message opens when the camera counter
// reaches 1, 15 frames after the start; the camera comes back after the
// window closes.
TEST_F(St04TownsfolkTest, ATalkFacingThePlayerSpeaksAfterFifteenFrames) {
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80031198", [](const port_test::import_call&) { return 100u; });
  poke8(kWork + 13, 42);
  put_words(kWork + 384, {0x00200010, 0x00000030});
  poke32(kCamera + 20, 0x777);
  poke32(kCamera + 12, 0x555);
  poke8(kPlayer, 3);
  const uint32_t heading = peek16(kWork + 86);
  // The start: the talk animation, the step 0 (it faces the player), the
  // head straight, the camera turned to the talk point from the heading
  // to the player.
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, uint32_t(int16_t(heading)), 2048}},
                {"func_80031198", {0x800B51C4, kWork + 20}}});
  expect_effect(kWork, {{172, 1, 1}, {10, 1, 1}, {100, 2, 0}, {902, 2, 0}});
  expect_effect(kPlayer, 1524, {{0, 1, 1}});
  expect_effect(kCamera, 228, camera_talk_start(100));
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kPlayer), 1u) << "the player is hidden";
  EXPECT_EQ(words(kCamera + 120, 3), (std::vector<uint32_t>{16, 32, 48}));
  EXPECT_EQ(peek32(kCamera + 48), 256u);
  EXPECT_EQ(peek32(kCamera + 52), 2148u);
  EXPECT_EQ(peek32(kCamera + 56), 0x777u);
  EXPECT_EQ(peek8(kCamera + 3), 240u);
  const port_test::expected_call turn{"func_80031BEC", {kWork + 20, 0x800B51C4, heading & 0xFFF, 0}};
  for (int i = 1; i < 15; ++i) {
    // The turn by 0 keeps the heading to twelve bits.
    expect_calls({i == 1 ? port_test::expected_call{"func_80031BEC",
                                                    {kWork + 20, 0x800B51C4,
                                                     uint32_t(int16_t(heading)), 0}}
                         : turn});
    expect_effect(kWork, {{86, 2, heading & 0xFFF}});
    expect_effect(kCamera, 228, {{2, 1, uint32_t(16 - i)}});  // the counter down
    call(kTalk, kWork);
    ASSERT_TRUE(calls_of("MojiTaskExec2").empty()) << "frame " << i;
  }
  // The camera counter at 1: the line, the talk animation 8, 120 frames.
  expect_calls({turn, {"MojiTaskExec2", {0, 42}}});
  expect_effect(kWork, {{172, 1, 8}, {10, 1, 2}, {844, 2, 120}});
  expect_effect(kCamera, 228, {{2, 1, 1}});
  call(kTalk, kWork);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 42u);
  EXPECT_EQ(anim_wanted(), 8u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke32(0x80098A58, 0x08000000);
  expect_calls({});
  expect_effect(kWork, {{844, 2, 119}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u) << "window 0 still open";
  poke32(0x80098A58, 0);
  expect_calls({});
  expect_effect(kWork, {{844, 2, 118}, {10, 1, 3}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  for (int i = 0; i < 15; ++i) {
    expect_calls({});
    expect_effect(kWork, {});
    expect_effect(kCamera, 228, {{2, 1, uint32_t(2 + i)}});  // the counter back up to 16
    call(kTalk, kWork);
  }
  EXPECT_EQ(peek8(kCamera + 2), 16u);
  EXPECT_FALSE(peek16(kWork + 840) & 1);
  const uint32_t flags = peek16(kWork + 840);
  expect_calls({});
  expect_effect(kWork, {{840, 2, flags | 0x11}});  // done, addressable again
  expect_effect(kPlayer, 1524,
                {{0, 1, peek8(kPlayer) | 0x02}, {189, 1, peek8(kPlayerActions) & ~0x80u}, {388, 4, 0}});
  expect_effect(kCamera, 228, camera_talk_end());
  call(kTalk, kWork);
  EXPECT_TRUE(peek16(kWork + 840) & 1);
  EXPECT_EQ(peek32(kCamera + 48), 0x555u);
  EXPECT_EQ(peek8(kPlayer), 3u);
}

// Row {4, 4, 4}: act below 4 (bit 6 kept), wander with bit 6 below 8,
// without below 12;
// the rest leaves the last behaviour.
TEST_F(St04TownsfolkTest, ThePickFollowsTheWeightRow) {
  poke16(kWork + 900, 1);
  put_words(kWeights, {0x04000000, 0x00000404});  // row 1 at +3: 4, 4, 4
  const struct {
    uint16_t random;
    uint8_t behaviour;
    bool left;
  } cases[] = {{0x30, 3, true}, {3, 3, true}, {4, 5, true}, {7, 5, true},
               {8, 5, false},    {11, 5, false}, {12, 4, true}, {0xFF, 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    poke8(kWork + 9, 4);
    poke16(kWork + 840, 0x40);
    poke16(kWork + 842, c.random);
    expect_calls({});
    std::vector<field_value> effect = {{840, 2, c.left ? 0x40u : 0u}};
    if (c.behaviour != 4) effect.push_back({9, 1, c.behaviour});
    expect_effect(kWork, effect);
    call(kPick, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ((peek16(kWork + 840) & 0x40) != 0, c.left);
  }
}

// A drop or rise of more than 32 keeps the old height and turns about.
TEST_F(St04TownsfolkTest, AWalkerRefusesStepsOfMoreThan32) {
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  uint32_t ground = 0;
  answer_import("func_80048E6C", [&](const port_test::import_call&) { return ground; });
  const struct {
    int16_t ground;
    bool refused;
  } cases[] = {{32, false}, {-32, false}, {33, true}, {-33, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ground);
    ground = uint32_t(int32_t(c.ground));
    poke8(kWork + 10, 1);
    poke16(kWork + 900, 1);
    poke16(kWork + 68, 0);
    poke16(kWork + 86, 0x100);
    poke16(kWork + 46, 0);
    poke32(kWork + 56, 0x1234);
    // The turn toward the spot's centre (8 at most; none here), the move,
    // the map and the ground under it.
    expect_calls({{"func_80031BEC", {kWork + 20, kWork + 892, 0x100, 8}},
                  {"func_8002FEA4", {kWork, 0, 0, 0}},
                  {"func_8004B414", {kWork}},
                  {"func_80048E6C", {kWork}}});
    expect_effect(kWork, c.refused ? std::vector<field_value>{{22, 2, 0}, {32, 4, 0x1234}, {86, 2, 0x900}}
                                   : std::vector<field_value>{{22, 2, uint16_t(c.ground)},
                                                              {32, 4, uint32_t(c.ground) << 16}});
    call(kWalk, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + 22)), c.refused ? 0 : c.ground);
    EXPECT_EQ(peek32(kWork + 32), c.refused ? 0x1234u : uint32_t(c.ground) << 16);
    EXPECT_EQ(peek16(kWork + 86), c.refused ? 0x900u : 0x100u);
  }
}

// Only a hit with damage and kind bits 0x18000000 counts; HP at 0 puts the
// mode bits to 2.
TEST_F(St04TownsfolkTest, DamageNeedsDamageAndKindBits) {
  const struct {
    uint32_t hit;
    int16_t hp_after;
    uint16_t flags_after;
    uint16_t colour;
  } cases[] = {{0x18000000, 10, 30, 0x4210},
               {0x00000005, 10, 30, 0x4210},
               {0x10000005, 5, 30, 0x7FFF},
               {0x0800000A, 0, 0x1C, 0x7FFF},
               {0x0800000C, -2, 0x1C, 0x7FFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    poke16(kWork + 110, 10);
    poke16(kWork + 178, 99);
    poke16(kWork + 840, 30);
    poke16(kWork + 350, 0x4210);
    poke32(kWork + 860, c.hit);
    // A hit keeps the health before it in +178 and flashes the colour; at
    // 0 or below the person is done (+840 bit 2, bits 1 and 2 cleared
    // before).
    std::vector<field_value> effect;
    if (c.colour == 0x7FFF)
      effect = {{178, 2, 10}, {110, 2, uint16_t(c.hp_after)}, {350, 2, 0x7FFF},
                {840, 2, c.flags_after}};
    expect_calls({});
    expect_effect(kWork, effect);
    EXPECT_EQ(call(kDamage, kWork), 1u);
    EXPECT_EQ(int16_t(peek16(kWork + 110)), c.hp_after);
    EXPECT_EQ(peek16(kWork + 840), c.flags_after);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    EXPECT_EQ(peek16(kWork + 178), c.colour == 0x7FFF ? 10u : 99u);
  }
}

// The talk check at its own entry: only when the player's talk target is
// this work: the talk behaviour from its first step, the player held, the
// work no longer addressable; the other bits and fields kept.
TEST_F(St04TownsfolkTest, TheTalkCheckTakesUpTheTalkOnlyForItsWork) {
  for (bool mine : {false, true}) {
    SCOPED_TRACE(mine);
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 4);  // a loiterer
    poke8(kWork + 12, 0x6B);
    poke8(kWork + 9, 4);
    poke16(kWork + 10, 0x0302);
    poke16(kWork + 840, 0x0035);
    poke8(kPlayerActions, 0x21);
    poke32(kTalkTarget, mine ? kWork : kWork + 960);
    expect_calls({});
    expect_effect(kWork, mine ? std::vector<field_value>{{9, 1, 1}, {10, 2, 0}, {840, 2, 0x0025}}
                              : std::vector<field_value>{});
    if (mine) expect_effect(kPlayer, 1524, {{189, 1, 0xA1}});  // held: action bit 7
    EXPECT_EQ(call(0x80107850, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 9), mine ? 1u : 4u);
    EXPECT_EQ(peek16(kWork + 10), mine ? 0u : 0x0302u);
    EXPECT_EQ(peek16(kWork + 840), mine ? 0x0025u : 0x0035u);
    EXPECT_EQ(peek8(kPlayerActions), mine ? 0xA1u : 0x21u);
    EXPECT_EQ(peek8(kWork + 8), 4u);
    EXPECT_EQ(peek8(kWork + 12), 0x6Bu);
    EXPECT_EQ(peek32(kTalkTarget), mine ? kWork : kWork + 960) << "the target is left set";
  }
}

// The wander by its own entry, looking and walking to its side by +840
// bit 6: 39 frames looking (the head turning 11 a frame) after the
// heading snaps to a sixteenth, a quarter turn and a walk at 38 for
// 32..128 frames by the random word, 40 frames looking back and the
// heading turned on; a wall ends the walk early and picks the weight row.
TEST_F(St04TownsfolkTest, TheWanderLooksWalksAndTurnsByItsSide) {
  struct wander_case {
    const char* what;
    bool left, wall;
    uint32_t back_anim, heading_walk, head_walk, row_after, heading_done;
    int32_t look_step;
  };
  const wander_case cases[] = {
      {"right", false, false, 18, 0xD00, 429, 0, 0x100, 11},
      {"left", true, false, 19, 0x500, 3667, 0, 0x100, -11},
      {"right into a wall", false, true, 18, 0xD00, 429, 2, 0x100, 11},
      {"left into a wall", true, true, 19, 0x500, 3667, 1, 0x100, -11},
  };
  uint32_t contact = 0;
  answer_import("func_8004B414", [&](const port_test::import_call&) { return contact; });
  for (const wander_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    contact = 0;
    put_fields(kWork, {{10, 1, 0}, {840, 2, c.left ? 0x40u : 0u}, {86, 2, 0x123},
                       {902, 2, 100}, {842, 2, 0x5A02}, {900, 2, 3}, {848, 2, 0x77}});
    // Each frame's calls (the walk frames move at +68 and ask the map) and
    // whole effect, as its sub-state plays them.
    const std::vector<port_test::expected_call> walking = {
        {"func_8002FEA4", {kWork, 38, 0, 0}}, {"func_8004B414", {kWork}}};
    const auto frame = [&](const std::vector<port_test::expected_call>& calls,
                           std::vector<field_value> fields) {
      expect_calls(calls);
      expect_effect(kWork, std::move(fields));
      call(0x80106F90, kWork);
    };
    const uint32_t look = uint32_t(c.look_step);
    // Sub-state 0: the look to its side begins, the heading snapped.
    frame({}, {{10, 1, 1}, {848, 2, 0}, {844, 2, 38}, {172, 1, c.left ? 18u : 19u},
               {86, 2, 0x100}, {902, 2, 100 + look}});
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(peek16(kWork + 848), 0u);
    EXPECT_EQ(peek16(kWork + 844), 38u);
    EXPECT_EQ(anim_wanted(), c.left ? 18u : 19u);
    EXPECT_EQ(peek16(kWork + 86), 0x100u);
    EXPECT_EQ(peek_s16(kWork + 902), 100 + c.look_step);
    int frames = 1;
    // Sub-state 1: the look goes on while the count runs (38 frames)...
    for (int t = 38; t > 0; --t) {
      frame({}, {{844, 2, uint32_t(t - 1)}, {902, 2, (uint32_t(peek_s16(kWork + 902)) + look) & 0xFFFF}});
      ++frames;
    }
    // ... then the walk starts at 38 for 96 frames (by the random word's
    // low bits 2), a quarter turn on (and a half more to the right), and
    // walks its first step in the same frame.
    frame(walking, {{172, 1, 20}, {10, 1, 2}, {68, 2, 38}, {902, 2, c.head_walk},
                    {86, 2, c.heading_walk}, {844, 2, 95}});
    ++frames;
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(anim_wanted(), 20u);
    EXPECT_EQ(peek16(kWork + 68), 38u);
    EXPECT_EQ(peek16(kWork + 902), c.head_walk);
    EXPECT_EQ(peek16(kWork + 86), c.heading_walk);
    EXPECT_EQ(peek16(kWork + 844), 95u) << "96 frames by the random word, one walked";
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
    const port_test::import_call move = calls_of("func_8002FEA4")[0];
    EXPECT_EQ((std::vector<uint32_t>{move.args[0], move.args[1], move.args[2], move.args[3]}),
              (std::vector<uint32_t>{kWork, 38, 0, 0}));
    frames = 0;
    if (c.wall) contact = 0x400;
    // Sub-state 2: the walk, to its count's end or a wall: the look back
    // begins (39 frames), the weight row by the wall and the side.
    const std::vector<field_value> walk_ends = {{10, 1, 3}, {844, 2, 39}, {900, 2, c.row_after},
                                                {172, 1, c.back_anim}};
    if (c.wall) {
      frame(walking, walk_ends);
      ++frames;
    } else {
      for (int t = 95; t > 0; --t) {
        frame(walking, {{844, 2, uint32_t(t - 1)}});
        ++frames;
      }
      frame(walking, walk_ends);
      ++frames;
    }
    EXPECT_EQ(frames, c.wall ? 1 : 96);
    EXPECT_EQ(peek16(kWork + 844), 39u);
    EXPECT_EQ(peek16(kWork + 900), c.row_after);
    EXPECT_EQ(anim_wanted(), c.back_anim);
    contact = 0;
    const int32_t head = peek_s16(kWork + 902);
    frames = 0;
    // Sub-state 3: the head turns back 39 frames; then the animation 0, the
    // head straight, done, the heading a quarter turn on (and a half more
    // to the left).
    for (int t = 39; t > 0; --t) {
      frame({}, {{844, 2, uint32_t(t - 1)}, {902, 2, (uint32_t(peek_s16(kWork + 902)) - look) & 0xFFFF}});
      ++frames;
      if (frames == 39) { EXPECT_EQ(peek_s16(kWork + 902), head - 39 * c.look_step); }
    }
    const uint32_t flags = peek16(kWork + 840);
    frame({}, {{844, 2, 0xFFFF}, {172, 1, 0}, {902, 2, 0}, {840, 2, flags | 1},
               {86, 2, c.heading_done}});
    ++frames;
    EXPECT_TRUE(peek16(kWork + 840) & 1);
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(anim_wanted(), 0u);
    EXPECT_EQ(peek16(kWork + 902), 0u);
    EXPECT_EQ(peek16(kWork + 86), c.heading_done);
  }
}

// One frame of a behaviour or state routine of the family: what it finds,
// the calls it makes and every field it writes.
struct behaviour_row {
  const char* what;
  uint8_t sub;
  int16_t timer = 5;
  uint16_t random = 0, flags = 0;
  uint8_t subtype = 2, behaviour = 0;
  bool window_open = false;
  std::vector<port_test::expected_call> calls = {};
  std::function<void()> seed = {};
};

class St04TownsfolkFramesTest : public St04TownsfolkTest {
 protected:
  struct row : behaviour_row {
    std::vector<field_value> writes = {};
  };
  void run_rows(uint32_t entry, const std::vector<row>& rows) {
    for (const row& r : rows) {
      SCOPED_TRACE(r.what);
      on_both_patterns([&] {
        fill_pattern(kWork, 960);
        poke8(kWork + 3, r.subtype);
        poke8(kWork + 9, r.behaviour);
        poke8(kWork + 10, r.sub);
        poke16(kWork + 86, 4000);
        poke16(kWork + 100, 96);
        poke16(kWork + 840, r.flags);
        poke16(kWork + 842, r.random);
        poke16(kWork + 844, uint16_t(r.timer));
        poke8(0x80098A5B, r.window_open ? 0x08 : 0xF7);
        if (r.seed) r.seed();
        const std::vector<uint8_t> before = bytes(kWork, 960);
        expect_calls(r.calls);
        call(entry, kWork);
        EXPECT_TRUE(writes_only(kWork, before, r.writes));
      });
    }
  }
  static row make(behaviour_row b, std::vector<field_value> writes) {
    row r;
    static_cast<behaviour_row&>(r) = std::move(b);
    r.writes = std::move(writes);
    return r;
  }
};

// The wait, the act, the talk's loop and the turn back, frame by frame.
TEST_F(St04TownsfolkFramesTest, TheTimedBehavioursRunTheirFrames) {
  run_rows(0x80106BEC, {
      make({.what = "wait: counting", .sub = 1, .timer = 5}, {{844, 2, 4}}),
      make({.what = "wait: the last frame", .sub = 1, .timer = 0},
           {{844, 2, 0xFFFF}, {840, 2, 0x0001}}),
      make({.what = "wait: sub-state 2", .sub = 2}, {}),
  });
  run_rows(0x80106E84, {
      make({.what = "act: the start", .sub = 0, .flags = 0x20},
           {{172, 1, 16}, {10, 1, 1}, {848, 2, 0}, {844, 2, 19}}),
      make({.what = "act: the first pose", .sub = 1, .timer = 3}, {{844, 2, 2}}),
      make({.what = "act: the middle pose for a random while", .sub = 1, .timer = 0,
            .random = 0x5A02},
           {{172, 1, 17}, {10, 1, 2}, {844, 2, 45}}),
      make({.what = "act: no middle pose by the random word", .sub = 1, .timer = 0,
            .random = 0x5A04},
           {{172, 1, 23}, {10, 1, 3}, {844, 2, 19}}),
      make({.what = "act: the middle pose", .sub = 2, .timer = 4}, {{844, 2, 3}}),
      make({.what = "act: the last pose", .sub = 2, .timer = 0},
           {{172, 1, 23}, {10, 1, 3}, {844, 2, 19}}),
      make({.what = "act: holding the last pose", .sub = 3, .timer = 2}, {{844, 2, 1}}),
      make({.what = "act: done", .sub = 3, .timer = 0, .flags = 0x40},
           {{844, 2, 0xFFFF}, {840, 2, 0x41}}),
      make({.what = "act: sub-state 4", .sub = 4}, {}),
  });
  run_rows(0x80107264, {
      make({.what = "talk: the loop runs", .sub = 2, .timer = 5, .window_open = true},
           {{844, 2, 4}}),
      make({.what = "talk: the loop restarts", .sub = 2, .timer = 0, .window_open = true},
           {{844, 2, 120}, {173, 1, 255}}),
      make({.what = "talk: the window closed", .sub = 2, .timer = 7}, {{844, 2, 6}, {10, 1, 3}}),
      make({.what = "talk: sub-state 4", .sub = 4}, {}),
  });
}

// The turn back of a stander or loiterer aims 256 behind its place; the
// seventh frame of the turn is its last.
TEST_F(St04TownsfolkFramesTest, TheTurnBackAimsBehindAndLastsSevenFrames) {
  uint32_t whole = uint32_t(-800), step = 0;
  answer_import("func_80031BEC", [&](const port_test::import_call& c) {
    return c.args[3] == 2048 ? whole : step;
  });
  const auto placed = [&] { put_halves(kWork + 20, {-700, 40, 1200}); };
  run_rows(kTurnBack, {
      make({.what = "the start, 256 behind", .sub = 0, .subtype = 1,
            .calls = {{"func_80031BEC", {kWork + 20, kWork + 892, 4000, 2048}},
                      {"func_80031BEC", {kWork + 20, kWork + 892, 4000, 100}}},
            .seed = placed},
           {{172, 1, 1}, {10, 1, 1}, {848, 2, 0}, {844, 2, 7}, {100, 2, 100},
            {892, 2, uint16_t(-700)}, {894, 2, 0}, {896, 2, 944}}),
      make({.what = "turning", .sub = 1, .timer = 3,
            .calls = {{"func_80031BEC", {kWork + 20, kWork + 892, 4000, 96}}}},
           {{844, 2, 2}}),
      make({.what = "the last frame", .sub = 1, .timer = 1,
            .calls = {{"func_80031BEC", {kWork + 20, kWork + 892, 4000, 96}}}},
           {{844, 2, 0}, {840, 2, 1}}),
      make({.what = "sub-state 2", .sub = 2}, {}),
  });
}

// The loiterer's next behaviour once one is done: after a talk the turn
// back, after the act or the turn back the weighted pick, after a wander
// the act; the others stay. Its sub-state restarts and "done" is cleared.
TEST_F(St04TownsfolkFramesTest, TheLoitererPicksItsNextBehaviour) {
  put_words(kWeights, {0x05000000, 0x00000505});  // row 1: 5, 5, 5
  const auto run_of = [](uint8_t b) {
    const uint32_t routines[] = {0x80106BEC, kTalk, kWalk, 0x80106E84, kTurnBack, 0x80106F90};
    return std::vector<port_test::expected_call>{{routines[b], {kWork}}};
  };
  const auto next = [](uint8_t b, uint16_t flags) {
    return std::vector<field_value>{{9, 1, b}, {10, 2, 0}, {840, 2, flags}};
  };
  // Each case runs a behaviour's routine past its sub-states (9), so that
  // only the state's choice acts; the weight row is row 1.
  const auto seeded = [&](behaviour_row r) {
    r.sub = 9;
    r.seed = [this] { poke16(kWork + 900, 1); };
    return r;
  };
  std::vector<row> rows;
  const struct {
    const char* what;
    uint8_t behaviour;
    uint16_t random;
    uint8_t after;
    uint16_t flags_after;
  } cases[] = {
      {"after the wait", 0, 3, 0, 0x0000},    {"after a talk", 1, 3, 4, 0x0000},
      {"after a walk", 2, 3, 2, 0x0000},      {"the act again", 3, 0x7F3, 3, 0x0000},
      {"a wander one way", 4, 7, 5, 0x0040},  {"a wander the other way", 3, 12, 5, 0x0000},
      {"past the row's sum", 4, 15, 4, 0x0000}, {"after a wander", 5, 3, 3, 0x0000},
  };
  for (const auto& c : cases) {
    behaviour_row r = seeded({.what = c.what, .sub = 0, .random = c.random, .flags = 0x0001,
                              .behaviour = c.behaviour});
    r.calls = run_of(c.behaviour);
    rows.push_back(make(r, next(c.after, c.flags_after)));
  }
  behaviour_row still = seeded({.what = "not done", .sub = 0, .random = 3, .flags = 0x0040,
                                .behaviour = 5});
  still.calls = run_of(5);
  rows.push_back(make(still, {}));
  run_rows(kLoiterState, rows);
}

// The stander's next behaviour once one is done is always the wait, after a
// talk as after any other; its sub-state restarts and "done" is cleared.
TEST_F(St04TownsfolkFramesTest, TheStandersNextBehaviourIsAlwaysTheWait) {
  const uint32_t routines[] = {0x80106BEC, kTalk, kWalk, 0x80106E84, kTurnBack, 0x80106F90};
  // Each case runs a behaviour's routine past its sub-states (9), so that
  // only the state's choice acts; bit 6 of +840 stands by.
  std::vector<row> rows;
  const char* const whats[] = {"after the wait", "after a talk",      "after a walk",
                               "after an act",   "after a turn back", "after a wander"};
  for (uint8_t b = 0; b < 6; ++b) {
    behaviour_row r{.what = whats[b], .sub = 9, .flags = 0x0041, .subtype = 1, .behaviour = b};
    r.calls = {{routines[b], {kWork}}};
    rows.push_back(make(r, {{9, 1, 0}, {10, 2, 0}, {840, 2, 0x0040}}));
  }
  behaviour_row still{.what = "not done", .sub = 9, .flags = 0x0040, .subtype = 1,
                      .behaviour = 4};
  still.calls = {{kTurnBack, {kWork}}};
  rows.push_back(make(still, {}));
  run_rows(0x80106B28, rows);
}

// A stander's wait through its state: the start (standing, 29 on the
// timer), 29 frames counting down, the frame below 0 that ends it and
// chooses the wait again from its start, and that wait starting next frame.
TEST_F(St04TownsfolkFramesTest, TheStanderWaitsThirtyFramesThenWaitsAgain) {
  const std::vector<port_test::expected_call> wait = {{0x80106BEC, {kWork}}};
  on_both_patterns([&] {
    fill_pattern(kWork, 960);
    poke8(kWork + 3, 1);
    poke8(kWork + 8, 5);
    poke8(kWork + 9, 0);
    poke8(kWork + 10, 0);
    poke16(kWork + 840, 0x0040);
    expect_calls(wait);
    expect_effect(kWork, {{172, 1, 0}, {10, 1, 1}, {848, 2, 0}, {844, 2, 29}});
    call(0x80106B28, kWork);
    for (uint32_t left = 28;; --left) {
      SCOPED_TRACE(left);
      expect_calls(wait);
      expect_effect(kWork, {{844, 2, left}});
      call(0x80106B28, kWork);
      if (left == 0) break;
    }
    expect_calls(wait);
    expect_effect(kWork, {{844, 2, 0xFFFF}, {9, 1, 0}, {10, 2, 0}, {840, 2, 0x0040}});
    call(0x80106B28, kWork);
    EXPECT_EQ(peek8(kWork + 10), 0u) << "the wait starts over";
    EXPECT_EQ(peek16(kWork + 840), 0x0040u) << "done is cleared";
    expect_calls(wait);
    expect_effect(kWork, {{172, 1, 0}, {10, 1, 1}, {848, 2, 0}, {844, 2, 29}});
    call(0x80106B28, kWork);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek16(kWork + 844), 29u);
  });
}

// The walk ends inside the spot's rectangle, faces excluded on the far
// sides, and moves on to the next spot, the fourth wrapping to the first.
TEST_F(St04TownsfolkFramesTest, TheWalkEndsInsideItsSpot) {
  // Spot 2: x 100, z -200, 50 by 40; spot 3 the same.
  put_words(kSpots + 16, {0xFF380064, 0x00280032, 0xFF380064, 0x00280032});
  const struct {
    const char* what;
    uint16_t spot;
    int16_t x, z;
    bool inside;
  } cases[] = {
      {"inside", 2, 120, -190, true},        {"on the near faces", 3, 100, -200, true},
      {"on the far x face", 2, 150, -190, false}, {"on the far z face", 2, 120, -160, false},
      {"short of x", 2, 99, -190, false},   {"short of z", 2, 120, -201, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      poke8(kWork + 10, 1);
      poke16(kWork + 900, c.spot);
      poke16(kWork + 840, 0x0010);
      poke16(kWork + 68, 49);
      poke16(kWork + 86, 0x100);
      put_halves(kWork + 20, {c.x, 0, c.z});
      poke16(kWork + 46, 10);
      const std::vector<uint8_t> before = bytes(kWork, 960);
      expect_calls({{"func_80031BEC", {kWork + 20, kWork + 892, 0x100, 8}},
                    {"func_8002FEA4", {kWork, 49, 0, 0}},
                    {"func_8004B414", {kWork}},
                    {"func_80048E6C", {kWork}}});
      call(kWalk, kWork);
      std::vector<field_value> writes = {{22, 2, 0}, {32, 4, 0}};
      if (c.inside) {
        writes.push_back({840, 2, 0x0011});
        writes.push_back({900, 2, c.spot == 3 ? 0u : 3u});
      }
      EXPECT_TRUE(writes_only(kWork, before, writes));
    });
  }
}

// The wander's walk running out of time keeps the head where it looks (429
// or 3667), so that it turns back to straight ahead over the 39 frames of
// the look back; only the weight row is cleared.
TEST_F(St04TownsfolkFramesTest, TheWanderKeepsItsHeadWhenItsTimeRunsOut) {
  for (const bool left : {false, true}) {
    SCOPED_TRACE(left ? "left" : "right");
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      poke8(kWork + 10, 2);
      poke16(kWork + 68, 38);
      poke16(kWork + 840, left ? 0x40 : 0);
      poke16(kWork + 844, 0);
      poke16(kWork + 900, 3);
      poke16(kWork + 902, left ? 3667 : 429);
      const std::vector<uint8_t> before = bytes(kWork, 960);
      expect_calls({{"func_8002FEA4", {kWork, 38, 0, 0}}, {"func_8004B414", {kWork}}});
      call(0x80106F90, kWork);
      EXPECT_TRUE(writes_only(kWork, before, {{10, 1, 3}, {844, 2, 39}, {900, 2, 0},
                                              {172, 1, left ? 19u : 18u}}));
      // The head turns back by 11 a frame while the count runs down.
      for (int f = 0; f < 39; ++f) {
        expect_calls({});
        expect_effect(kWork, {{844, 2, uint32_t(38 - f)},
                              {902, 2, left ? uint32_t(3667 + 11 * (f + 1)) : uint32_t(429 - 11 * (f + 1))}});
        call(0x80106F90, kWork);
      }
      EXPECT_EQ(peek16(kWork + 902), left ? 4096u : 0u) << "back to straight ahead";
      EXPECT_EQ(peek8(kWork + 10), 3u);
      // Below 0: animation 0, the head straight, done, a quarter turn (and a
      // half more to the left).
      const uint32_t heading = peek16(kWork + 86), flags = peek16(kWork + 840);
      expect_calls({});
      expect_effect(kWork, {{844, 2, 0xFFFF}, {172, 1, 0}, {902, 2, 0}, {840, 2, flags | 1},
                            {86, 2, (heading + 1024 + (left ? 2048 : 0)) & 0xFFF}});
      call(0x80106F90, kWork);
      EXPECT_EQ(peek16(kWork + 902), 0u);
      EXPECT_EQ(peek16(kWork + 840) & 1u, 1u);
    });
  }
  expect_unchanged(kWork, 960, [&] { poke8(kWork + 10, 4); }, {},
                   [&] { call(0x80106F90, kWork); });
}

}  // namespace st04_townsfolk_test
