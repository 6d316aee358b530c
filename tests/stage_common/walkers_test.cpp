// The walking figures' shared routines on each stage's copies (03, 04, 05,
// 06, 08, 10, 12, 13 and 1B; a case of a routine a stage does not carry is
// skipped): turn steps from contact, the fall and landing, the talk starts, the move
// that releases a walker off the map, the tip-over and the rise-away.
#include <ostream>

#include "tests/support/walker_fixture.h"

namespace walkers_test {

namespace {

using namespace port_test::walker;
using port_test::WalkerTest;

constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kPlayerAction = 0x800B526D;
constexpr uint32_t kCameraParam = 0x800A396C;
constexpr uint32_t kOut = 0x80090000;
constexpr uint32_t kPlayerX = 0x800B51C4;

// One stage's copies: the roaming walker's turn step, talk start (with its
// talk point), move, tip-over and rise-away; the facing talk start; the
// walkers' resume, turn step, talk start and fall. 0: no copy there.
struct walker_copy {
  const char* name;
  const port::module_def* module;
  uint32_t roamer_turn_step, roamer_talk_face_start, roamer_point, move_or_vanish, tip_over,
      rise_away;
  uint32_t talk_face_start2, face2_point;
  uint32_t resume, walker_turn_step, talk_start, talk_point, gravity_land;
};

void PrintTo(const walker_copy& c, std::ostream* os) { *os << c.name; }

const walker_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x8010C0B4, 0x8010C24C, 0x8011CAA8, 0x8010C3F0, 0x8010C460,
     0x8010C5F4, 0x8010E3A8, 0x8011CAE8, 0x8010F238, 0x8010F6B8, 0x8010F734, 0x8011CAF8,
     0x8010F7EC},
    {"Stage08", &q5_st08::kModule, 0x80106EB8, 0x80107050, 0x80118518, 0x801071F4, 0x80107264,
     0x801073F8, 0, 0, 0x80108EF0, 0x80109370, 0x801093EC, 0x80118528, 0x801094A4},
    {"Stage10", &q5_st10::kModule, 0x80105B34, 0x80105CCC, 0x80114A94, 0x80105E70, 0x80105EE0,
     0x80106074, 0, 0, 0x8010924C, 0x801096CC, 0x80109748, 0x80114AA4, 0x80109800},
    {"Stage12", &q5_st12::kModule, 0x80104C60, 0x80104DF8, 0x8010E55C, 0x80104F9C, 0x8010500C,
     0x801051A0, 0, 0, 0x80105F78, 0x801063F8, 0x80106474, 0x8010E56C, 0x8010652C},
    {"Stage13", &q5_st13::kModule, 0, 0, 0, 0, 0, 0, 0, 0, 0x80110FF4, 0x80111474, 0x801114F0,
     0x80118D1C, 0x801115A8},
    // Stage 04 holds only the facing talk start.
    {"Stage04", &q5_st04::kModule, 0, 0, 0, 0, 0, 0, 0x8010528C, 0x80111D50, 0, 0, 0, 0, 0},
    {"Stage1B", &q5_st1b::kModule, 0x80105A84, 0x80105C1C, 0x80113E64, 0x80105DC0, 0x80105E30,
     0x80105FC4, 0x80107114, 0x80113E74, 0x80107FA4, 0x80108424, 0x801084A0, 0x80113E84,
     0x80108558},
    // Stages 05 and 06 hold only the facing talk start.
    {"Stage05", &q5_st05::kModule, 0, 0, 0, 0, 0, 0, 0x801171D0, 0x80137F68, 0, 0, 0, 0, 0},
    {"Stage06", &q5_st06::kModule, 0, 0, 0, 0, 0, 0, 0x80112A60, 0x8012BA60, 0, 0, 0, 0, 0},
    // Stage 0F's hall talker and story talker: the roaming walker's talk
    // start only, each on its own talk point.
    {"Stage0F", &q5_st0f::kModule, 0, 0x80103CD8, 0x801061A0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Stage0FStory", &q5_st0f::kModule, 0, 0x80104490, 0x801061B0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

class WalkersTest : public WalkerTest, public testing::WithParamInterface<walker_copy> {
 protected:
  WalkersTest()
      : WalkerTest({GetParam().module}),
        cp(GetParam()),
        kRoamerTurnStep(cp.roamer_turn_step),
        kRoamerTalkFaceStart(cp.roamer_talk_face_start),
        kMoveOrVanish(cp.move_or_vanish),
        kTipOver(cp.tip_over),
        kRiseAway(cp.rise_away),
        kTalkFaceStart2(cp.talk_face_start2),
        kAmblerResume(cp.resume),
        kWalkerTurnStep(cp.walker_turn_step),
        kTalkStart(cp.talk_start),
        kGravityLand(cp.gravity_land) {
    load(cp.module);
    // The walker over what its slot held (the kit's pattern), off the
    // origin at (0x1A0, -30, 0x2B0), heading 0x345 at speed 0x60.
    fill_pattern(kWork, 960);
    put_svector(kWork + 20, 0x1A0, -30, 0x2B0);
    poke16(kWork + 68, 0x60);
    poke16(kWork + 86, 0x345);
    // The talk starts take up the player's talk (its flags and action byte,
    // the talk target cleared) and write their talk point, three words.
    writes_player_state();
    writes_player_talk_target();
    for (uint32_t point : {cp.roamer_point, cp.face2_point, cp.talk_point})
      if (point != 0) also_writes(point, 12);
    answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return off_grid; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 100u; });
  }
  // The talk starts this stage carries.
  struct talk_case {
    uint32_t entry, point;
    bool turn_speed;
  };
  // The talk taken up: the talk target cleared, the player hidden (bit 1
  // of its flags cleared) and in conversation (bit 0x40 of its action
  // byte), the talk point 32 above the model's first part, as three words.
  void expect_talk_taken(uint32_t point) {
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(kPlayer, 1, {{0, 1, peek8(kPlayer) & ~2u}});
    expect_effect(kPlayerAction, 1, {{0, 1, peek8(kPlayerAction) | 0x40u}});
    expect_effect(point, 12, {{0, 4, uint32_t(peek_s16(kWork + 384))},
                              {4, 4, uint32_t(peek_s16(kWork + 386) - 32)},
                              {8, 4, uint32_t(peek_s16(kWork + 388))}});
  }
  std::vector<talk_case> talk_starts() const {
    std::vector<talk_case> out;
    if (kTalkStart) out.push_back({kTalkStart, cp.talk_point, false});
    if (kTalkFaceStart2) out.push_back({kTalkFaceStart2, cp.face2_point, true});
    if (kRoamerTalkFaceStart) out.push_back({kRoamerTalkFaceStart, cp.roamer_point, true});
    return out;
  }

  const walker_copy& cp;
  const uint32_t kRoamerTurnStep, kRoamerTalkFaceStart, kMoveOrVanish, kTipOver, kRiseAway,
      kTalkFaceStart2, kAmblerResume, kWalkerTurnStep, kTalkStart, kGravityLand;
  uint32_t off_grid = 0;
};

// The walker's step by contact: 16 against a minus-side wall, the present
// size otherwise, negated against a plus-side wall; a random step without
// contact.
TEST_P(WalkersTest, TheWalkerTurnStepFollowsTheContact) {
  if (!kWalkerTurnStep) GTEST_SKIP() << "no copy in this stage";
  struct {
    uint32_t contact;
    int32_t step;
  } cases[] = {{0x1000, 20}, {0x200, -20}, {0x100, 16}, {0x900, -16},
               {0x400, 16}, {0x800, -20}, {0x2000, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contact);
    poke16(kWork + 102, 20);
    expect_calls({});
    expect_effect(kWork, {{102, 2, uint32_t(c.step) & 0xFFFF}});
    call(kWalkerTurnStep, kWork, c.contact);
    EXPECT_EQ(peek_s16(kWork + 102), c.step);
  }
  // Without contact: (rand x the frame counter) & 15, times 4, less 32.
  poke16(kFrameCounter, 3);
  rand_values = {5};
  expect_calls({{"rand"}});
  expect_effect(kWork, {{102, 2, 28}});
  call(kWalkerTurnStep, kWork, 0);
  EXPECT_EQ(peek_s16(kWork + 102), 28);
  rand_values = {8};
  expect_calls({{"rand"}});
  expect_effect(kWork, {{102, 2, 0}});
  call(kWalkerTurnStep, kWork, 0);
  EXPECT_EQ(peek_s16(kWork + 102), (24 & 15) * 4 - 32);
}

// The roaming walker's step by flags: 0x1000 gives 16, 0x2000 negates;
// the two values beside it are cleared.
TEST_P(WalkersTest, TheRoamerTurnStepFollowsItsFlags) {
  if (!kRoamerTurnStep) GTEST_SKIP() << "no copy in this stage";
  struct {
    uint32_t flags;
    int32_t step;
  } cases[] = {{0x2000, -20}, {0x3000, -16}, {0x1000, 16}, {0x100, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    poke16(kWork + 864, 7);
    poke16(kWork + 866, 20);
    poke16(kWork + 868, 7);
    expect_calls({});
    expect_effect(kWork, {{864, 2, 0}, {866, 2, uint32_t(c.step) & 0xFFFF}, {868, 2, 0}});
    call(kRoamerTurnStep, kWork, c.flags);
    EXPECT_EQ(peek_s16(kWork + 866), c.step);
    EXPECT_EQ(peek16(kWork + 864), 0u);
    EXPECT_EQ(peek16(kWork + 868), 0u);
  }
  poke16(kFrameCounter, 2);
  rand_values = {3};
  expect_calls({{"rand"}});
  expect_effect(kWork, {{864, 2, 0}, {866, 2, uint32_t(-8) & 0xFFFF}, {868, 2, 0}});
  call(kRoamerTurnStep, kWork, 0);
  EXPECT_EQ(peek_s16(kWork + 866), 6 * 4 - 32);
}

// A fall that reaches the ground exactly keeps its speed a frame longer and
// lands on the next; floor contact lands at once.
TEST_P(WalkersTest, AFallingWalkerLandsAFrameLate) {
  if (!kGravityLand) GTEST_SKIP() << "no copy in this stage";
  ground = 100;
  poke16(kWork + 22, 92);
  poke16(kWork + 70, 4);
  const port_test::expected_call ground_height{"func_80048E6C", {kWork}};
  expect_calls({ground_height});
  expect_effect(kWork, {{22, 2, 100}, {32, 4, 100u << 16}, {70, 2, 8}});
  call(kGravityLand, kWork, 0);
  EXPECT_EQ(peek_s16(kWork + 22), 100);
  EXPECT_EQ(peek_s16(kWork + 70), 8);
  EXPECT_EQ(peek32(kWork + 32), 100u << 16);
  expect_calls({ground_height});
  expect_effect(kWork, {{22, 2, 100}, {32, 4, 100u << 16}, {70, 2, 0}});
  call(kGravityLand, kWork, 0);
  EXPECT_EQ(peek_s16(kWork + 22), 100);
  EXPECT_EQ(peek_s16(kWork + 70), 0);

  poke16(kWork + 22, 20);
  poke16(kWork + 70, 4);
  expect_calls({ground_height});
  expect_effect(kWork, {{22, 2, 100}, {32, 4, 100u << 16}, {70, 2, 0}});
  call(kGravityLand, kWork, 0x1000);
  EXPECT_EQ(peek_s16(kWork + 22), 100);
  EXPECT_EQ(peek_s16(kWork + 70), 0);

  ground = -10;
  poke16(kWork + 22, uint32_t(-50));
  poke16(kWork + 70, uint32_t(-4));
  expect_calls({ground_height});
  expect_effect(kWork, {{22, 2, uint32_t(-50) & 0xFFFF}, {32, 4, uint32_t(-50) << 16}, {70, 2, 0}});
  call(kGravityLand, kWork, 0);
  EXPECT_EQ(peek_s16(kWork + 22), -50);
  EXPECT_EQ(peek_s16(kWork + 70), 0);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-50) << 16);
}

// Addressed: the talk target is taken, the player hidden and in
// conversation, the camera put on the talk point 32 above the model's first
// part, 256 away along the heading from the work toward the player.
TEST_P(WalkersTest, TheTalkStartsTakeUpTheTalkAndMoveTheCamera) {
  for (const talk_case& c : talk_starts()) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    poke32(kTalkTarget, kWork);
    poke8(kPlayer, 0x07);
    poke8(kPlayerAction, 0x01);
    poke32(kCameraParam, 0x1234);
    put_svector(kWork + 384, 10, 20, 30);
    poke16(kWork + 100, 64);
    turn = -2048;
    // The facing starts turn toward the player from the heading (0x345);
    // the heading from the player (100) turned half round.
    std::vector<port_test::expected_call> calls;
    if (c.turn_speed) calls.push_back({"func_80031BEC", {kWork + 20, kPlayerX, 0x345, 2048}});
    calls.insert(calls.end(), {{"func_80031198", {kPlayerX, kWork + 20}},
                               {"func_80039FAC", {c.point, 256, 2148, 0x1234}}});
    expect_calls(calls);
    if (c.turn_speed)
      expect_effect(kWork, {{100, 2, 256}});
    else
      expect_effect(kWork, {});
    expect_talk_taken(c.point);
    EXPECT_EQ(call(c.entry, kWork), 1u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x05u);
    EXPECT_EQ(peek8(kPlayerAction), 0x41u);
    EXPECT_EQ(words(c.point, 3), (std::vector<uint32_t>{10, uint32_t(-12), 30}));
    ASSERT_EQ(calls_of("func_80039FAC").size(), 1u);
    const port_test::call_words a = calls_of("func_80039FAC")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{c.point, 256, 2148, 0x1234}));
    EXPECT_EQ(peek16(kWork + 100), c.turn_speed ? 256u : 64u);
  }
}

// The turn speed toward the player: an eighth of the whole turn, 256 with
// the player straight behind, 0 straight ahead.
TEST_P(WalkersTest, TheFacingTalkStartsTurnSpeedIsAnEighthOfTheTurn) {
  if (!kTalkFaceStart2) GTEST_SKIP() << "no copy in this stage";
  struct {
    int32_t turn;
    uint32_t speed;
  } cases[] = {{2048, 256}, {-2048, 256}, {0, 0}, {-7, 0}, {100, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    poke32(kTalkTarget, kWork);
    poke32(kCameraParam, 0x5678);
    turn = c.turn;
    expect_calls({{"func_80031BEC", {kWork + 20, kPlayerX, 0x345, 2048}},
                  {"func_80031198", {kPlayerX, kWork + 20}},
                  {"func_80039FAC", {cp.face2_point, 256, 2148, 0x5678}}});
    expect_effect(kWork, {{100, 2, c.speed}});
    expect_talk_taken(cp.face2_point);
    EXPECT_EQ(call(kTalkFaceStart2, kWork), 1u);
    EXPECT_EQ(peek16(kWork + 100), c.speed);
  }
}

TEST_P(WalkersTest, ATalkForAnotherWorkChangesNothing) {
  for (const talk_case& c : talk_starts()) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    poke32(kTalkTarget, kWork + 960);
    poke8(kPlayer, 0x07);
    poke8(kPlayerAction, 0x01);
    fill(c.point, 12, 0xEE);
    poke16(kWork + 100, 64);
    EXPECT_EQ(call(c.entry, kWork), 0u);
    EXPECT_EQ(peek32(kTalkTarget), kWork + 960);
    EXPECT_EQ(peek8(kPlayer), 0x07u);
    EXPECT_EQ(peek8(kPlayerAction), 0x01u);
    EXPECT_EQ(bytes(c.point, 12), std::vector<uint8_t>(12, 0xEE));
    EXPECT_EQ(peek16(kWork + 100), 64u);
    EXPECT_TRUE(import_calls.empty());
  }
}

// Off the map grid the walker is released and the caller learns it (1);
// on it, map collision's result goes to the caller's word.
TEST_P(WalkersTest, AWalkerOffTheGridIsReleased) {
  if (!kMoveOrVanish) GTEST_SKIP() << "no copy in this stage";
  for (uint32_t off : {1u, 0u}) {
    SCOPED_TRACE(off);
    import_calls.clear();
    off_grid = off;
    contact = 0x1200;
    poke32(kOut, 0xEEEEEEEE);
    declare_work(kOut, 4);  // the word the move is handed to fill
    poke16(kWork + 68, 48);
    poke16(kWork + 70, uint32_t(-16));
    expect_calls({{"func_8002FEA4", {kWork, 48, uint32_t(-16), 0}},
                  {"func_80048DAC", {kWork + 20}},
                  off ? port_test::expected_call{"func_80031824", {kWork}}
                      : port_test::expected_call{"func_8004B414", {kWork}}});
    expect_effect(kWork, {});
    expect_effect(kOut, {{0, 4, off ? 0xEEEEEEEEu : 0x1200u}});
    EXPECT_EQ(call(kMoveOrVanish, kWork, kOut), off);
    ASSERT_FALSE(calls_of("func_8002FEA4").empty());
    const port_test::call_words a = calls_of("func_8002FEA4")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{kWork, 48, 0xFFFFFFF0, 0}));
    EXPECT_EQ(calls_of("func_80048DAC")[0].args[0], kWork + 20);
    EXPECT_EQ(calls_of("func_80031824").size(), off);
    EXPECT_EQ(called("func_8004B414"), off == 0);
    EXPECT_EQ(peek32(kOut), off ? 0xEEEEEEEEu : 0x1200u);
  }
}

// The tilt grows by 32 below 992 (read unsigned) and is otherwise put at
// 1024: 1000 and any negative tilt jump straight there.
TEST_P(WalkersTest, TheTipOverStopsAtAQuarterTurn) {
  if (!kTipOver) GTEST_SKIP() << "no copy in this stage";
  struct {
    uint16_t before, after;
  } cases[] = {{0, 32}, {960, 992}, {991, 1023}, {992, 1024}, {1000, 1024}, {0xFFE0, 1024}, {1024, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    import_calls.clear();
    poke16(kWork + 84, c.before);
    poke16(kWork + 70, 4);
    expect_calls({{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
    expect_effect(kWork, {{70, 2, 8}, {84, 2, c.after}});
    call(kTipOver, kWork);
    EXPECT_EQ(peek16(kWork + 84), c.after);
    EXPECT_EQ(peek16(kWork + 70), 8u);
    EXPECT_EQ(names(), (std::vector<std::string>{"func_80032538", "func_800334C4"}));
  }
}

// The rise-away's test is unsigned: a ground below 2000 with the work at a
// non-negative height releases it at once; with both negative, once it is
// more than 2000 above. The frame goes on in either case.
TEST_P(WalkersTest, TheRiseAwaysHeightTestIsUnsigned) {
  if (!kRiseAway) GTEST_SKIP() << "no copy in this stage";
  struct {
    int32_t ground, y;
    bool released;
  } cases[] = {{1000, 0, true}, {1000, 900, true}, {3000, 500, true}, {3000, 1000, false},
               {3000, 1500, false}, {-100, -2200, true}, {-100, -2100, false}, {-100, -2000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ground << " " << c.y);
    import_calls.clear();
    ground = c.ground;
    off_grid = 0;
    poke16(kWork + 22, uint32_t(c.y));
    poke16(kWork + 70, 0);
    // The ground, the release when the test holds, then the move at the
    // work's speed (0x60) rising by 16, on the grid, its map contact, and
    // the animation's tick.
    std::vector<port_test::expected_call> calls = {{"func_80048E6C", {kWork}}};
    if (c.released) calls.push_back({"func_80031824", {kWork}});
    calls.insert(calls.end(), {{"func_8002FEA4", {kWork, 0x60, uint32_t(-16), 0}},
                               {"func_80048DAC", {kWork + 20}},
                               {"func_8004B414", {kWork}},
                               {"func_80032488", {kWork}}});
    expect_calls(calls);
    expect_effect(kWork, {{70, 2, uint32_t(-16) & 0xFFFF}});
    call(kRiseAway, kWork);
    EXPECT_EQ(calls_of("func_80031824").size(), c.released ? 1u : 0u);
    EXPECT_EQ(peek_s16(kWork + 70), -16);
    EXPECT_TRUE(called("func_8002FEA4"));
    EXPECT_TRUE(called("func_80032488"));
  }
  // Off the grid the move releases it and the animation stands.
  import_calls.clear();
  ground = 0;
  poke16(kWork + 22, uint32_t(-10));
  off_grid = 1;
  expect_calls({{"func_80048E6C", {kWork}},
                {"func_8002FEA4", {kWork, 0x60, uint32_t(-32), 0}},
                {"func_80048DAC", {kWork + 20}},
                {"func_80031824", {kWork}}});
  expect_effect(kWork, {{70, 2, uint32_t(-32) & 0xFFFF}});
  call(kRiseAway, kWork);
  EXPECT_FALSE(called("func_80032488"));
}

TEST_P(WalkersTest, TheResumeWalksFromStepZero) {
  if (!kAmblerResume) GTEST_SKIP() << "no copy in this stage";
  put_words(kWork + 8, {0x0A0B0407});
  expect_calls({});
  expect_effect(kWork, {{8, 2, 1}});
  call(kAmblerResume, kWork);
  EXPECT_EQ(peek32(kWork + 8), 0x0A0B0001u);
}

INSTANTIATE_TEST_SUITE_P(Copies, WalkersTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<walker_copy>& i) { return i.param.name; });

}  // namespace

}  // namespace walkers_test
