// Stage 1D's serpent on this stage's copies and tables: the ground step that
// compares heights as 16-bit values, the head's yaw limit, the killing
// knock-back, the bite only while drawn, the chase's attacks by subtype and
// weights, the run's exits and the dash's turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_serpent_test {

constexpr uint32_t kMain = 0x80102F24;
constexpr uint32_t kAct = 0x801033E4;
constexpr uint32_t kChase = 0x80103920;
constexpr uint32_t kRun = 0x80103D6C;
constexpr uint32_t kBackAway = 0x80104B20;
constexpr uint32_t kDash = 0x80105060;
constexpr uint32_t kDamage = 0x80105318;
constexpr uint32_t kModes = 0x80114BA0;
constexpr uint32_t kSubs = 0x80114BB4;
constexpr uint32_t kWeights = 0x80114BFC;
// A routine no loaded overlay holds.
constexpr uint32_t kStubRoutine = 0x801E0100;

constexpr uint32_t kWork = 0x8009F108 + 6 * 960;
constexpr uint32_t kOwner = 0x8009F108 + 7 * 960;
constexpr uint32_t kGlowA = 0x800A3B40 + 3 * 72;
constexpr uint32_t kGlowB = 0x800A3B40 + 4 * 72;
constexpr uint32_t kShot = 0x8009CF88 + 5 * 268;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80181000;
constexpr uint32_t kClassRecord = 0x80181100;
constexpr uint32_t kClass = 40;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kStateFlags = 808, kTimer = 812, kBite = 816,
                   kLimit = 860, kDelay = 862, kYaw = 868, kAnim = 172, kPose = 164,
                   kEvent = 166, kDist = 128, kHitWord = 828;

class St1dSerpentTest : public st1d_fixture::St1dTest {
 protected:
  St1dSerpentTest() {
    // The head yaw in the pose scratch's part-2 angle entry, and the glow
    // step's 24-byte save area in the stage data.
    also_writes(0x1F80013A, 2);
    also_writes(0x8011A698, 24);
    poke8(kWork, 3);
    poke8(kWork + 2, kClass);
    poke32(kWork + 872, kOwner);
    poke32(kWork + 876, kGlowA);
    poke32(kWork + 880, kGlowB);
    also_writes_works_listed(kWork + 872, 3);  // the serpent moves its owner and glows
    put_halves(kWork + 20, {100, 50, 200});
    put_halves(kWork + 44, {100, 50, 200});
    poke32(kWork + 56, 50u << 16);
    poke32(kWork + kDist, 0x100000);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    // Hit points 4 x 16, knock-back threshold 20, run contact 9.
    put_words(kClassRecord, {0, 0, 0x00091404});
    for (uint32_t i = 0; i < 14; ++i) poke32(kSubs + 4 * i, kStubRoutine);
    empty_sound_queue();
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (collisions.empty()) return 0u;
      const uint32_t v = collisions.front();
      collisions.pop_front();
      return v;
    });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031DCC", [this](const port_test::import_call& c) {
      return c.args[2] == 256 ? uint32_t(attack_cone) : uint32_t(aim_cone);
    });
    answer_import("func_80031E60", [](const port_test::import_call&) { return 0u; });
    answer_import("func_800364B0", [this](const port_test::import_call&) { return reach; });
    answer_import("func_80031518", [](const port_test::import_call&) { return kShot; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 100u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x55u; });
    record({"func_8002FEA4", "func_8002FFC4", "func_80032538", "func_80032304", "func_8003346C",
            "func_8002C8CC", "func_800341BC"});
  }
  void serpent(uint32_t sub, uint32_t step, uint32_t flags) {
    poke8(kWork + 8, 1);
    poke8(kWork + kBehaviour, sub);
    poke16(kWork + kSubState, step);
    poke16(kWork + kStateFlags, flags);
  }
  size_t moves() const { return calls_of("func_8002FEA4").size(); }
  size_t shots() const { return calls_of("func_8002FFC4").size(); }

  uint32_t ground = 50;
  int32_t turn = 0;
  uint32_t reach = 0;
  bool attack_cone = false, aim_cone = false;
  std::deque<uint32_t> collisions;
};

TEST_F(St1dSerpentTest, GroundStepComparesTheHeightAs16Bits) {
  const struct {
    uint32_t ground;
    bool falls;
    int32_t y;
  } cases[] = {
      {82, false, 82},          // 32 up a slope: walks on
      {18, false, 18},          // 32 down
      {83, true, 50},           // 33: a ledge, the old height back
      {0x00010040, false, 64},  // cut to 64 before the comparison
      {0xFFFF0030, false, 48},
      {0x00010060, true, 50},   // cut to 96: a ledge
  };
  for (const auto& c : cases) {
    serpent(11, 0, 0);
    poke16(kWork + 22, 50);
    ground = c.ground;
    // The entry (animation 19, step 1, no bite, 12 frames) and the move
    // back at 240: the height taken, or on a ledge the old one back with
    // the fall (behaviour 10, sub-state 0).
    expect_calls({{"func_8002FEA4", {kWork, uint32_t(-240), 0u, 0u}},
                  {"func_8004B414", {kWork}},
                  {"func_80048E6C", {kWork}}});
    std::vector<field_value> fields{{172, 1, 19}, {816, 2, 0}, {812, 2, 12},
                                    {22, 2, uint32_t(c.y)}, {32, 4, uint32_t(c.y) << 16}};
    if (c.falls) {
      fields.push_back({9, 1, 10});
      fields.push_back({10, 1, 0});
      fields.push_back({11, 1, 0});
    } else {
      fields.push_back({10, 1, 1});
    }
    expect_effect(kWork, fields);
    call(kBackAway, kWork);
    EXPECT_EQ(peek8(kWork + kBehaviour), c.falls ? 10u : 11u) << std::hex << c.ground;
    EXPECT_EQ(peek_s16(kWork + 22), c.y) << std::hex << c.ground;
    EXPECT_EQ(peek32(kWork + 32), c.falls ? 50u << 16 : uint32_t(c.y) << 16) << std::hex << c.ground;
  }
}

TEST_F(St1dSerpentTest, HeadYawStopsAt1279And1280Back) {
  const struct {
    int16_t yaw;
    int32_t step;
    int16_t after;
  } cases[] = {{1279, 5, 1279}, {1279, -5, 1274}, {1275, 4, 1279}, {-1280, -1, -1280},
               {-1280, 1, -1279}};
  for (const auto& c : cases) {
    serpent(0, 0, 0);
    poke16(kWork + kYaw, uint32_t(c.yaw));
    poke16(kWork + 86, 0x100);
    poke16(kWork + 860, 5);
    poke16(kWork + 818, 7);
    poke16(kWork + 862, 0);
    turn = c.step;
    // The reach test and the head's turn toward the player both look along
    // the heading plus the head's yaw; the behaviour's routine; the three
    // counters down by one where not 0.
    const uint32_t look = (0x100 + uint32_t(c.yaw)) & 0xFFF;
    expect_calls({{"func_800364B0", {kWork + 844, kWork, look}},
                  {"func_80031BEC", {kWork + 20, 0x800B51C4u, look, 64u}},
                  {kStubRoutine, {kWork}}});
    expect_effect(kWork, {{100, 2, uint32_t(c.step) & 0xFFFF},
                          {868, 2, uint32_t(c.after) & 0xFFFF},
                          {860, 2, 4},
                          {818, 2, 6}});
    call(kAct, kWork);
    EXPECT_EQ(peek_s16(kWork + kYaw), c.after) << c.yaw << " " << c.step;
  }
}

TEST_F(St1dSerpentTest, KillingHitKnocksBackAndStartsTheDeath) {
  serpent(1, 1, 0x0026);
  poke16(kWork + 818, 0);  // no blows counted yet
  poke16(kWork + 110, 10);
  poke32(kWork + kHitWord, 0x0800000A);  // exactly the hit points left
  poke8(kWork + 842, 1);
  poke16(kWork + 86, 0x100);
  // The heading 100 to the source (the stand-in's answer) lies within a
  // quarter turn of 0x100: the hop forward, behaviour 6, facing it. The
  // threshold 20 counted and the blows cleared again; dying; the flash.
  expect_calls({{"Sound_call2", {162u, kWork + 20}}, {"func_80031198", {kWork + 20, kWork + 836}}});
  expect_effect(kWork, {{808, 2, 0x0824}, {884, 4, 20}, {178, 2, 10}, {110, 2, 0}, {9, 1, 6},
                        {10, 1, 0}, {11, 1, 0}, {86, 2, 100}, {100, 2, 100}, {818, 2, 0},
                        {350, 2, 0x7FFF}});
  EXPECT_EQ(call(kDamage, kWork), 1u);
  EXPECT_EQ(peek_s16(kWork + 110), 0);
  EXPECT_EQ(peek16(kWork + kStateFlags) & 0x0802, 0x0800u) << "dying, no more damage";
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{162});
  EXPECT_TRUE(peek8(kWork + kBehaviour) == 6 || peek8(kWork + kBehaviour) == 7);
  EXPECT_EQ(peek16(kWork + 818), 0u);
}

TEST_F(St1dSerpentTest, BiteSphereOnlyWhileDrawnButTheHitWordIsAlwaysCleared) {
  put_words(kModes, {kStubRoutine, kStubRoutine});
  for (uint8_t flags0 : {uint8_t(0x01), uint8_t(0x03)}) {
    import_calls.clear();
    serpent(0, 0, 0x0004);
    poke8(kWork, flags0);
    put_halves(kWork + 384, {10, -40, 30});
    poke16(kWork + kBite, 7);
    poke32(kWork + kHitWord, 0x12345678);
    put_halves(kWork + 384, {10, -40, 30, 0x1357});
    put_words(kWork + 20, {0x00320064, 0x123400C8, 100u << 16, 50u << 16, 200u << 16, 0x0A0B0C0D});
    put_halves(kWork + 84, {0x11, 0x345, 0x22, 0x33});
    put_halves(0x80114BF8, {-30, 30});
    poke8(kWork + kAnim, 5);
    poke8(kWork + 173, 9);
    poke16(kWork + kYaw, 0x40);
    put_halves(kWork + 400, {-5, 60, 70, 0x2468});  // the head part
    // The head yaw in the pose scratch; the glow step's save of the place
    // and its 16.16 words; each glow at the head part (the moves are
    // recorded, so the place they leave is the part's).
    expect_effect(0x1F80013A, 2, {{0, 2, 0x40}});
    expect_effect(0x8011A698, 24, {{0, 4, 0x00320064}, {4, 4, 0x123400C8}, {8, 4, 100u << 16},
                                   {12, 4, 50u << 16}, {16, 4, 200u << 16}, {20, 4, 0x0A0B0C0D}});
    for (const uint32_t glow : {kGlowA, kGlowB})
      expect_effect(glow, {{28, 2, uint32_t(-5) & 0xFFFF}, {30, 2, 60}, {32, 2, 70}});
    // The frame: the random word, the mode's routine, the animation's tick,
    // the part matrices, the shadow while drawn, the two glows moved 512 up
    // and to their sides, and the bite while drawn (slot id 38).
    std::vector<port_test::expected_call> calls{{"rand", {}},
                                                {kStubRoutine, {kWork}},
                                                {"func_80032538", {kWork}},
                                                {"func_8003346C", {kWork}}};
    if (flags0 & 0x02) calls.push_back({"func_8002C8CC", {kWork, 48u, 512u, 0u}});
    calls.push_back({"func_8002FEA4", {kWork, 0u, uint32_t(-512), uint32_t(-30)}});
    calls.push_back({"func_8002FEA4", {kWork, 0u, uint32_t(-512), 30u}});
    if (flags0 & 0x02)
      calls.push_back({"func_800341BC", {kWork + 820, 80u, 0u, 0x8000u, 38u, kWork + kHitWord,
                                         0x04880007u, 0x00800000u, 0u}});
    expect_calls(calls);
    // Last frame's position and angles, the colour, the random word, the
    // glow count, the heading kept while the glows were placed, the hit
    // word cleared; while drawn the bite's centre 30 above the body.
    std::vector<field_value> fields{
        {44, 4, 0x00320064}, {48, 4, 0x123400C8}, {52, 4, 100u << 16}, {56, 4, 50u << 16},
        {60, 4, 200u << 16}, {64, 4, 0x0A0B0C0D}, {92, 2, 0x11},       {94, 2, 0x345},
        {96, 2, 0x22},       {98, 2, 0x33},       {173, 1, 5},         {350, 2, 0x4210},
        {810, 2, 0x55},      {884, 4, 2},         {100, 2, 0x345},     {kHitWord, 4, 0}};
    if (flags0 & 0x02)
      for (const field_value& f : std::vector<field_value>{
               {820, 2, 10}, {822, 2, uint32_t(-10) & 0xFFFF}, {824, 2, 30}, {826, 2, 0x1357}})
        fields.push_back(f);
    expect_effect(kWork, fields);
    call(kMain, kWork);
    EXPECT_EQ(peek32(kWork + kHitWord), 0u);
    if (flags0 & 0x02) {
      ASSERT_EQ(args_of("func_800341BC", 0), std::vector<uint32_t>{kWork + 820});
      EXPECT_EQ(peek_s16(kWork + 822), -10) << "30 above the body";
      EXPECT_EQ(args_of("func_800341BC", 6), std::vector<uint32_t>{0x04880007});
    } else {
      EXPECT_TRUE(calls_of("func_800341BC").empty());
      EXPECT_TRUE(calls_of("func_8002C8CC").empty());
    }
  }
}

TEST_F(St1dSerpentTest, ChaseAttacksBySubtypeWeightsAndDistance) {
  const struct {
    const char* what;
    uint32_t subtype, flags;
    uint8_t w0, w1;
    bool close, attack_cone, aim_cone;
    int16_t limit;
    uint32_t pose;
    uint32_t sub, flags_after;
    bool spit;
  } cases[] = {
      {"close attack sets only the side bit", 0, 0x0004, 4, 4, true, true, true, 9, 3, 12, 0x000C, false},
      {"close attack, late pose clears it", 0, 0x000C, 4, 4, true, true, true, 9, 20, 12, 0x0004, false},
      {"close attack keeps earlier attack bits", 0, 0x0244, 4, 4, true, false, false, 9, 3, 12, 0x024C, false},
      {"weight 16: leap with the quarter turn", 0, 0x0004, 16, 0, false, true, false, 9, 3, 12, 0x024C, false},
      {"weights 0: keeps walking", 0, 0x0004, 0, 0, false, true, true, 9, 3, 1, 0x0004, false},
      {"limit out, even when close", 0, 0x0004, 4, 4, true, true, true, 0, 3, 4, 0x0004, false},
      {"spitter close: leaps", 1, 0x0004, 4, 4, true, true, true, 0, 3, 12, 0x000C, false},
      {"spitter far: spits", 1, 0x0004, 4, 4, false, true, true, 0, 3, 1, 0x0004, true},
      {"spitter far: cool-down runs", 1, 0x0004, 4, 4, false, true, true, 5, 3, 1, 0x0004, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    serpent(1, 1, c.flags);
    poke8(kWork + 3, c.subtype);
    poke8(kWeights, c.w0);
    poke8(kWeights + 1, c.w1);
    poke32(kWork + kDist, c.close ? 0x1FFFF : 0x20000);
    poke16(kWork + kLimit, uint32_t(c.limit));
    poke16(kWork + kDelay, 0);
    poke16(kWork + 810, 0);  // draws d = 0
    poke8(kWork + kPose, c.pose);
    poke32(kWork + kHitWord, 0);
    poke8(kWork + kEvent, 0);
    poke16(kWork + 86, 0x100);
    poke16(kWork + kYaw, 0x20);
    poke16(0x800B5206, 0x0456);  // the player's heading
    attack_cone = c.attack_cone;
    aim_cone = c.aim_cone;
    // Every frame the turn toward the player (the stand-in's 0) and the
    // ground step at 256; then, far off, the choice by the facing test at
    // +-256 (subtype 0) or the spit by the head's at +-24 (subtype 1).
    std::vector<port_test::expected_call> calls{
        {"func_80031BEC", {kWork + 20, 0x800B51C4u, 0x100u, 16u}},
        {"func_8002FEA4", {kWork, 256u, 0u, 0u}},
        {"func_8004B414", {kWork}},
        {"func_80048E6C", {kWork}}};
    std::vector<field_value> fields{{896, 4, 0x800B51B0}, {100, 2, 0}, {900, 4, 0},
                                    {22, 2, 50},          {32, 4, 50u << 16}};
    const bool chooses = c.subtype == 0 && c.limit != 0 && !c.close;
    if (chooses) {
      calls.push_back({"func_80031DCC", {kWork + 28, 0x100u, 256u, 0x800B51CCu, 0x0456u, 256u}});
      // The draw d = 0 against the weights: the last sum compared stays in
      // +100, the choice in +884.
      const uint32_t choice = 0 < c.w0 ? 0u : (0 < c.w0 + c.w1 ? 1u : 2u);
      fields[1] = {100, 2, choice == 0 ? c.w0 : uint32_t(c.w0 + c.w1)};
      fields.push_back({884, 4, choice});
    }
    if (c.subtype == 1 && !c.close && c.limit == 0)
      calls.push_back({"func_80031DCC", {kWork + 28, 0x120u, 24u, 0x800B51CCu, 0x0456u, 768u}});
    if (c.spit) {
      calls.push_back({"func_80031518", {}});
      calls.push_back({"func_8002FFC4", {kShot + 20, kShot + 28, 0x120u, 1760u, uint32_t(-3328), 0u}});
      fields.push_back({892, 4, kShot});
      fields.push_back({kLimit, 2, 60});
      // The shot: flags 1, class 9, subtype 0, the serpent's place and 16.16
      // words (which the ground step at height 50 leaves as they are; the
      // displacement is recorded), its heading; the owner told, the glows
      // sent back to their behaviour 0.
      std::vector<field_value> shot = {{0, 1, 1}, {2, 1, 9}, {3, 1, 0}, {100, 2, 0x100}};
      for (uint32_t i = 0; i < 24; ++i) shot.push_back({20 + i, 1, peek8(kWork + 20 + i)});
      expect_effect(kShot, shot);
      expect_effect(kOwner, {{15, 1, peek8(kOwner + 15) | 0x01}});
      for (const uint32_t glow : {kGlowA, kGlowB}) expect_effect(glow, {{9, 1, 0}});
    }
    if (c.sub != 1) {
      fields.push_back({9, 1, c.sub});
      fields.push_back({10, 1, 0});
      fields.push_back({11, 1, 0});
    }
    fields.push_back({kStateFlags, 2, c.flags_after});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kChase, kWork);
    EXPECT_EQ(peek8(kWork + kBehaviour), c.sub);
    EXPECT_EQ(peek16(kWork + kStateFlags), c.flags_after);
    EXPECT_EQ(shots(), c.spit ? 1u : 0u);
    if (c.spit) {
      EXPECT_EQ(peek16(kWork + kLimit), 60u);
    }
  }
}

TEST_F(St1dSerpentTest, RunEndsOutOfReachAndTurnsAwayOnContact) {
  // Out of reach in the entry frame: finished without a move, the contact
  // damage already taken from the class.
  serpent(2, 0, 0x0004);
  poke8(kWork + kEvent, 0);
  poke32(kWork + kHitWord, 0);
  expect_calls({});
  expect_effect(kWork, {{896, 4, 0x800B51B0}, {172, 1, 2}, {10, 1, 1}, {kBite, 2, 9},
                        {kStateFlags, 2, 0x0005}});
  call(kRun, kWork);
  EXPECT_EQ(peek16(kWork + kStateFlags), 0x0005u);
  EXPECT_EQ(peek16(kWork + kBite), 9u);
  EXPECT_EQ(moves(), 0u);

  // Meeting the player: no more contact damage, behaviour 11, put back.
  serpent(2, 1, 0x0104);
  poke16(kWork + kBite, 9);
  poke32(kWork + kHitWord, 0x02000000);
  ground = 50;
  put_words(kWork + 44, {0x00320064, 0x000000C8, 100u << 16, 50u << 16, 200u << 16, 0});
  expect_calls({{"func_8002FEA4", {kWork, 512u, 0u, 0u}},
                {"func_8004B414", {kWork}},
                {"func_80048E6C", {kWork}}});
  // Put back on last frame's position, in behaviour 11.
  expect_effect(kWork, {{896, 4, 0x800B51B0}, {kBite, 2, 0}, {900, 4, 0}, {9, 1, 11},
                        {10, 1, 0}, {11, 1, 0}, {20, 4, 0x00320064}, {24, 4, 0x000000C8},
                        {28, 4, 100u << 16}, {32, 4, 50u << 16}, {36, 4, 200u << 16},
                        {40, 4, 0}});
  call(kRun, kWork);
  EXPECT_EQ(peek16(kWork + kBite), 0u);
  EXPECT_EQ(peek8(kWork + kBehaviour), 11u);
  EXPECT_EQ(peek_s16(kWork + 20), 100);
  EXPECT_EQ(moves(), 1u);
}

TEST_F(St1dSerpentTest, DashTurnsOnlyAfterSixMovesAndAFourFrameStop) {
  serpent(13, 0, 0x0008);
  poke16(kWork + 86, 1000);
  turn = 30;
  std::vector<size_t> moves_by_frame;
  std::vector<int16_t> heading_by_frame;
  for (int i = 0; i < 20 && (peek16(kWork + kStateFlags) & 1) == 0; ++i) {
    // Frames 0 to 5 the dash move at 384 (the timer 5 set, then counted to
    // 0); 6 the stop (timer 3); 7 to 9 counted; 10 the limit 30 / 3 and the
    // first turn; 11 to 13 turning, the last finishing.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields{{896, 4, 0x800B51B0}};
    if (i <= 5) {
      calls = {{"func_8002FEA4", {kWork, 384u, 0u, 0u}},
               {"func_8004B414", {kWork}},
               {"func_80048E6C", {kWork}}};
      for (const field_value& f : std::vector<field_value>{
               {812, 2, uint32_t(5 - i)}, {900, 4, 0}, {22, 2, 50}, {32, 4, 50u << 16}})
        fields.push_back(f);
      if (i == 0) {
        fields.push_back({10, 1, 1});
        fields.push_back({kBite, 2, 0});
        fields.push_back({kAnim, 1, 27});
      }
    } else if (i == 6) {
      fields.push_back({10, 1, 2});
      fields.push_back({812, 2, 3});
    } else if (i <= 9) {
      fields.push_back({812, 2, uint32_t(9 - i)});
    } else {
      const uint32_t heading = 1000 + 30 * uint32_t(i - 10);
      if (i == 10)
        calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4u, heading, 2048u}});
      calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4u, heading, 10u}});
      fields.push_back({86, 2, heading + 30});
      fields.push_back({812, 2, uint32_t(12 - i) & 0xFFFF});
      if (i == 10) {
        fields.push_back({10, 1, 3});
        fields.push_back({102, 2, 10});
      }
      if (i == 13) fields.push_back({kStateFlags, 2, 0x0009});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kDash, kWork);
    moves_by_frame.push_back(moves());
    heading_by_frame.push_back(int16_t(peek16(kWork + 86)));
  }
  EXPECT_EQ(peek8(kWork + kAnim), 27u) << "the side bit's dash";
  EXPECT_EQ(moves_by_frame, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6}));
  // The limit is the first turn / 3 = 10, then each frame's turn is capped
  // by the stand-in at the answer 30 (the stand-in ignores the limit).
  EXPECT_EQ(peek_s16(kWork + 102), 10);
  EXPECT_EQ(heading_by_frame[9], 1000) << "no turn during the stop";
  EXPECT_EQ(heading_by_frame[10], 1030);
  EXPECT_EQ(heading_by_frame[13], 1120) << "four turning frames, the last finishes";
}

TEST_F(St1dSerpentTest, DashTurnOfMinus2KeepsTheHeading) {
  serpent(13, 2, 0);
  poke16(kWork + kTimer, 0);  // the stop's last frame
  poke16(kWork + 86, 0x100);
  turn = -2;
  // The limit is the turn of 2048 at most, -2, over 3: 0; the stand-in
  // still answers -2 for the turn itself.
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, 0x100u, 2048u}},
                {"func_80031BEC", {kWork + 20, 0x800B51C4u, 0x100u, 0u}}});
  expect_effect(kWork, {{896, 4, 0x800B51B0}, {10, 1, 3}, {102, 2, 0}, {kTimer, 2, 2},
                        {86, 2, 0x0FE}});
  call(kDash, kWork);
  EXPECT_EQ(peek8(kWork + kSubState), 3u);
  EXPECT_EQ(peek_s16(kWork + 102), 0);
  // The turn of the same frame is asked with a limit of 0.
  EXPECT_EQ(args_of("func_80031BEC", 3).back(), 0u);
}

// The still behaviour: on its first frame animation 0, no bite, sub-state 1;
// after that it changes nothing. The free mode releases the serpent's work
// and both eye glows.
TEST_F(St1dSerpentTest, TheStillSubStateAndTheFreeMode) {
  constexpr uint32_t kStill = 0x80103FB4, kFree = 0x80103870;
  const struct {
    uint32_t step, anim, bite, step_after;
  } cases[] = {{0, 0, 0, 1}, {1, 0x1D, 0x5A5A, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    poke8(kWork + kSubState, c.step);
    poke8(kWork + kAnim, 0x1D);
    poke16(kWork + kBite, 0x5A5A);
    poke16(kWork + 86, 0x345);
    expect_calls({});
    if (c.step == 0)
      expect_effect(kWork, {{kAnim, 1, 0}, {kBite, 2, 0}, {kSubState, 1, 1}});
    else
      expect_effect(kWork, {});
    call(kStill, kWork);
    EXPECT_EQ(peek8(kWork + kAnim), c.anim);
    EXPECT_EQ(peek16(kWork + kBite), c.bite);
    EXPECT_EQ(peek8(kWork + kSubState), c.step_after);
    EXPECT_EQ(peek16(kWork + 86), 0x345u);
  }
  record({"func_80031824", "func_80031988"});
  import_calls.clear();
  expect_calls({{"func_80031824", {kWork}}, {"func_80031988", {kGlowA}}, {"func_80031988", {kGlowB}}});
  expect_effect(kWork, {});
  call(kFree, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  const std::vector<uint32_t> glows = args_of("func_80031988");
  EXPECT_EQ(glows.size(), 2u);
  EXPECT_NE(std::find(glows.begin(), glows.end(), kGlowA), glows.end());
  EXPECT_NE(std::find(glows.begin(), glows.end(), kGlowB), glows.end());
}

// The simple rows at this stage's addresses: the rest (animation 0 for 30
// frames, then the end request, bit 0x0001 of +808), the face toward the
// player (a quarter of the whole turn a frame for 5 frames, the owner told
// by bit 0 of its +15, both eyes put out) and the turn about (128 a frame
// for 16 frames).
TEST_F(St1dSerpentTest, TheRestTheFaceAndTheTurnAbout) {
  constexpr uint32_t kRest = 0x801038B0, kFace = 0x80103FD8, kTurnAbout = 0x801040F8;
  serpent(2, 0, 0x0100);
  poke8(kWork + kAnim, 7);
  poke16(kWork + kBite, 9);
  expect_calls({});
  expect_effect(kWork, {{kAnim, 1, 0}, {kBite, 2, 0}, {kTimer, 2, 29}, {kSubState, 1, 1}});
  call(kRest, kWork);
  EXPECT_EQ(peek8(kWork + kAnim), 0u);
  EXPECT_EQ(peek16(kWork + kBite), 0u);
  EXPECT_EQ(peek_s16(kWork + kTimer), 29);
  EXPECT_EQ(peek8(kWork + kSubState), 1u);
  int frames = 1;
  while ((peek16(kWork + kStateFlags) & 1) == 0 && frames < 40) {
    // The timer from 28 down; below 0 the end request.
    const int32_t left = 29 - frames;
    expect_calls({});
    if (left < 0)
      expect_effect(kWork, {{kTimer, 2, 0xFFFF}, {kStateFlags, 2, 0x0101}});
    else
      expect_effect(kWork, {{kTimer, 2, uint32_t(left)}});
    call(kRest, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(peek16(kWork + kStateFlags), 0x0101u);

  // Facing: the whole turn 0x100 asked with 2048, a limit of 0x40 a frame.
  serpent(3, 0, 0);
  poke16(kWork + 86, 0x0F80);
  poke8(kOwner + 15, 0x70);
  poke8(kGlowA + 9, 0x33);
  poke8(kGlowB + 9, 0x44);
  turn = 0x100;
  std::vector<std::vector<uint32_t>> asks;
  answer_import("func_80031BEC", [&](const port_test::import_call& c) {
    asks.push_back({c.args[0], c.args[1], c.args[2] & 0xFFFF, c.args[3] & 0xFFFF});
    return asks.size() == 1 ? 0x100u : 0x40u;
  });
  // The whole turn 0x100 a quarter at a time: the limit 0x40, the first
  // step at once (timer 4 less 1).
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, 0xF80u, 2048u}},
                {"func_80031BEC", {kWork + 20, 0x800B51C4u, 0xF80u, 0x40u}}});
  expect_effect(kWork, {{896, 4, 0x800B51B0}, {kAnim, 1, 5}, {kBite, 2, 0}, {kTimer, 2, 3},
                        {102, 2, 0x40}, {86, 2, 0xFC0}, {kSubState, 1, 1}});
  // The owner told (bit 0x01), both glows back to their behaviour 0.
  expect_effect(kOwner, {{15, 1, 0x71}});
  expect_effect(kGlowA, {{9, 1, 0}});
  expect_effect(kGlowB, {{9, 1, 0}});
  call(kFace, kWork);
  EXPECT_EQ(peek32(kWork + 896), 0x800B51B0u);
  EXPECT_EQ(peek8(kWork + kAnim), 5u);
  EXPECT_EQ(peek16(kWork + kBite), 0u);
  EXPECT_EQ(peek_s16(kWork + 102), 0x40);
  EXPECT_EQ(peek8(kOwner + 15), 0x71u);
  EXPECT_EQ(peek8(kGlowA + 9), 0u);
  EXPECT_EQ(peek8(kGlowB + 9), 0u);
  EXPECT_EQ(peek_s16(kWork + kTimer), 3);
  EXPECT_EQ(peek16(kWork + 86), 0xFC0u);
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(asks[0], (std::vector<uint32_t>{kWork + 20, kPlayer + 20, 0xF80, 2048}));
  EXPECT_EQ(asks[1], (std::vector<uint32_t>{kWork + 20, kPlayer + 20, 0xF80, 0x40}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(peek16(kWork + kStateFlags) & 1, 0u) << i;
    const uint32_t heading = (0xFC0u + 0x40u * uint32_t(i)) & 0xFFF;
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, heading, 0x40u}}});
    std::vector<field_value> fields{{kTimer, 2, uint32_t(2 - i) & 0xFFFF},
                                    {86, 2, (heading + 0x40) & 0xFFF}};
    if (i == 3) fields.push_back({kStateFlags, 2, 0x0001});
    expect_effect(kWork, fields);
    call(kFace, kWork);
  }
  EXPECT_EQ(peek16(kWork + kStateFlags) & 1, 1u) << "ends in the fifth frame";

  serpent(4, 0, 0);
  poke16(kWork + 86, 0x0F00);
  poke16(kWork + kBite, 9);
  frames = 0;
  while ((peek16(kWork + kStateFlags) & 1) == 0 && frames < 40) {
    // 128 more each frame; the timer 15 set, then counted to 0.
    expect_calls({});
    std::vector<field_value> fields{{86, 2, 0x0F00u + 128u * uint32_t(frames + 1)},
                                    {kTimer, 2, uint32_t(15 - frames)}};
    if (frames == 0) {
      fields.push_back({kAnim, 1, 5});
      fields.push_back({kBite, 2, 0});
      fields.push_back({kSubState, 1, 1});
    }
    if (frames == 15) fields.push_back({kStateFlags, 2, 0x0001});
    expect_effect(kWork, fields);
    call(kTurnAbout, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 16);
  EXPECT_EQ(peek16(kWork + 86), 0x1700u) << "2048 in all, the facing left unwrapped";
  EXPECT_EQ(peek8(kWork + kAnim), 5u);
  EXPECT_EQ(peek16(kWork + kBite), 0u);
}

// The two knock-back hops at this stage's addresses, frame by frame: the
// push (1120), the hop (400 forward or back, 2400 up), three frames aloft,
// the fall at 344 that a wall stops horizontally, and the landing on the
// floor bit (160, the landing animation, 6 frames). A lethal hit turns the
// bite off at once; the facing keeps 12 bits.
TEST_F(St1dSerpentTest, TheKnockBackHopsPushHopFallAndLand) {
  const struct {
    const char* what;
    uint32_t address;
    int32_t sign;
    uint32_t fly, land;
  } hops[] = {{"back", 0x80104180, -1, 32, 33}, {"forward", 0x801043B8, 1, 30, 31}};
  for (const auto& h : hops) {
    SCOPED_TRACE(h.what);
    import_calls.clear();
    serpent(6, 0, 0x0124);
    poke16(kWork + 110, 0);
    poke16(kWork + 86, 0x3A80);
    poke16(kWork + kBite, 9);
    collisions = {0, 0, 0x0200, 0x1000};
    const uint32_t s = uint32_t(h.sign);
    auto moves_and_collides = [&](uint32_t speed, uint32_t vertical) {
      expect_calls({{"func_8002FEA4", {kWork, speed, vertical, 0u}}, {"func_8004B414", {kWork}}});
    };
    // The push: the flight's animation, no bite, no more knock-back
    // counting and, the hit points gone, no bite sphere; the facing in 12
    // bits.
    moves_and_collides(1120 * s, 0);
    expect_effect(kWork, {{kAnim, 1, h.fly}, {kSubState, 1, 1}, {kBite, 2, 0},
                          {kStateFlags, 2, 0x0100}, {86, 2, 0x0A80}});
    call(h.address, kWork);
    EXPECT_EQ(peek8(kWork + kAnim), h.fly);
    EXPECT_EQ(peek8(kWork + kSubState), 1u);
    EXPECT_EQ(peek16(kWork + kBite), 0u);
    EXPECT_EQ(peek16(kWork + kStateFlags), 0x0100u);
    EXPECT_EQ(peek16(kWork + 86), 0x0A80u);
    moves_and_collides(400 * s, uint32_t(-2400));
    expect_effect(kWork, {{68, 2, (400 * s) & 0xFFFF}, {70, 2, 0}, {kSubState, 1, 2},
                          {kTimer, 2, 3}});
    call(h.address, kWork);
    EXPECT_EQ(peek_s16(kWork + 68), 400 * h.sign);
    EXPECT_EQ(peek_s16(kWork + 70), 0);
    EXPECT_EQ(peek8(kWork + kSubState), 2u);
    EXPECT_EQ(peek_s16(kWork + kTimer), 3);
    for (int i = 0; i < 3; ++i) {
      expect_calls({});
      expect_effect(kWork, {{kTimer, 2, uint32_t(2 - i)}});
      call(h.address, kWork);
    }
    EXPECT_EQ(peek8(kWork + kSubState), 2u) << "three frames aloft";
    moves_and_collides(400 * s, 344);
    expect_effect(kWork, {{kTimer, 2, 0xFFFF}, {kSubState, 1, 3}, {70, 2, 344}, {900, 4, 0x0200},
                          {68, 2, 0}});
    call(h.address, kWork);  // the fall starts and meets a wall
    EXPECT_EQ(peek8(kWork + kSubState), 3u);
    EXPECT_EQ(peek_s16(kWork + 70), 344);
    EXPECT_EQ(peek_s16(kWork + 68), 0);
    EXPECT_EQ(peek32(kWork + 900), 0x0200u);
    moves_and_collides(0, 344);
    expect_effect(kWork, {{900, 4, 0x1000}, {68, 2, (160 * s) & 0xFFFF}, {70, 2, 0},
                          {kSubState, 1, 4}, {kAnim, 1, h.land}, {kTimer, 2, 6}});
    call(h.address, kWork);  // the floor
    EXPECT_EQ(peek_s16(kWork + 68), 160 * h.sign);
    EXPECT_EQ(peek_s16(kWork + 70), 0);
    EXPECT_EQ(peek8(kWork + kSubState), 4u);
    EXPECT_EQ(peek8(kWork + kAnim), h.land);
    EXPECT_EQ(peek_s16(kWork + kTimer), 6);
    std::vector<std::vector<int32_t>> moved;
    for (const auto& c : calls_of("func_8002FEA4")) {
      EXPECT_EQ(c.args[0], kWork);
      moved.push_back({int32_t(c.args[1]), int32_t(c.args[2])});
    }
    EXPECT_EQ(moved, (std::vector<std::vector<int32_t>>{
                         {1120 * h.sign, 0}, {400 * h.sign, -2400}, {400 * h.sign, 344},
                         {0, 344}}));
  }
}

}  // namespace st1d_serpent_test
