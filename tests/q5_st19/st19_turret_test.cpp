// Stage 19's twin-arm turret: set-up from class record 65, the frame's
// flash, the active mode's tables and volumes, arm damage and smoke, the
// wreck's fall and burn to flag 82; the charged shots, the guns' rest, the
// volleys and the tracking of the carrier.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_turret_test {

constexpr uint32_t kMain = 0x80103884, kInit = 0x801039B8, kActive = 0x80103B3C;
constexpr uint32_t kChargeShot = 0x80104124, kGunsRest = 0x801044B4, kFaceCarrier = 0x80104548;
constexpr uint32_t kVolleyWait = 0x8010464C, kVolley = 0x801046A0, kFollow = 0x80104954;
constexpr uint32_t kArmDamage = 0x80104B80, kWreck = 0x80104D38, kTopple = 0x80104E94;
constexpr uint32_t kDrop = 0x80104F04, kFall = 0x80104F34, kBurn = 0x80104FE8;
constexpr uint32_t kRest = 0x8010514C;

constexpr uint32_t kWork = 0x8009F888;
constexpr uint32_t kCarrier = 0x8009F4C8;
constexpr uint32_t kCarrierSlot = 5;
constexpr uint32_t kEffect = 0x800A8000;
constexpr uint32_t kShot = 0x800A9000;
constexpr uint32_t kPlayerY = 0x800B51C6;
constexpr uint32_t kFake = 0x801E0000;

class St19TurretTest : public st19_fixture::St19Test {
 protected:
  St19TurretTest() {
    record({"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032538", "func_8003346C",
            "func_8003648C", "func_800341BC", "Sound_call2", "Swing_Camera2", "func_8002FFC4",
            "func_80030058", "func_80030150", "func_800318D8", "func_8002FEA4", "func_80031824"});
    // A gun's matrix product answered 0: the point at the gun itself.
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      put_words(c.args[2], {0, 0, 0});
      return 0u;
    });
    answer_import("func_80036294", [](const port_test::import_call& c) {
      return c.args[0] == kCarrierSlot ? kCarrier : 0u;
    });
    // The allocators hand out their works as they do in the game.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effects_full) return 0u;
      as_allocated(kEffect, false);
      return kEffect;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (shots_full) return 0u;
      as_allocated(kShot, true);
      return kShot;
    });
    answer_import("rand", [this](const port_test::import_call&) { return rand_value; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return in_cone; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031CA4", [this](const port_test::import_call&) { return pitch_turn; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x123u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return ground; });
    // The effect and shot works lie outside the pools; the turret keeps
    // them in its words and moves them on later frames.
    declare_work(kEffect, 72);
    declare_work(kShot, 268);
    also_writes(kEffect, 72);
    also_writes(kShot, 268);
    // The turret as the machine's set-up makes it of the work the pool
    // hands out (over what its slot held, the pool's pattern): in use,
    // class 64; its effect and shot records as their last works left them.
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 2, 64);
    fill_pattern(kEffect, 72);
    fill_pattern(kShot, 268);
    poke8(kWork + 1, 9);
    poke8(kWork + 12, uint8_t(kCarrierSlot));
    set_up_leaves();
    // The carrier as its room's spawn list placed it (at the origin, facing
    // 0) and its body point (its part 0) as its part matrices left it.
    as_placed(kCarrier, 0x01, 5, 0, 0, 0, 0, 0);
    put_halves(kCarrier + 384, {300, -60, -480, 0x4210});
    put_halves(0x80117A5C, {0x0302, 0, 0, 0});
    for (uint32_t i = 0; i < 5; ++i) poke32(0x80117A00 + 4 * i, kFake + 0x100 + 16 * i);
    poke32(0x801179E8, kFake + 0x10);
    poke32(0x801179F4, kFake + 0x20);
    poke32(0x801179FC, kFake + 0x30);
  }
  // What the turret's set-up leaves besides its class record's values and
  // its mode: the angles x and z 0, the cleared words, scale 0x200 and
  // colour 0, the motion shape, the gun pitches 0, no volley, no smoke
  // emitters, the part colours 0x4210, animation 0, no attack phase, the
  // volley delay 180, no attack flags, the shot delay 2400 with the six
  // bytes after it, the hit words 0.
  void set_up_leaves() {
    put_halves(kWork + 84, {0});
    put_halves(kWork + 88, {0});
    fill(kWork + 112, 8, 0);
    poke32(kWork + 100, 0);
    put_halves(kWork + 344, {0x200, 0x200, 0x200, 0});
    poke32(kWork + 120, 0x801179CC);
    put_halves(kWork + 816, {0, 0});
    put_halves(kWork + 843, {0});
    put_words(kWork + 712, {0, 0});
    for (uint32_t k = 0; k < 5; ++k) poke16(kWork + 390 + 8 * k, 0x4210);
    poke8(kWork + 172, 0);
    put_halves(kWork + 841, {0});
    poke16(kWork + 836, 180);
    poke8(kWork + 845, 0);
    put_halves(kWork + 820, {2400, 0, 0, 0});
    for (uint32_t at : {744u, 752u, 760u}) poke32(kWork + at, 0);
    // Facing 0 with its parts not posed yet: the five part records at its
    // origin point in the normal colour, the smoke points there too.
    poke16(kWork + 86, 0);
    for (uint32_t k = 0; k < 5; ++k) put_halves(kWork + 384 + 8 * k, {0, 0, 0, 0x4210});
    put_halves(kWork + 728, {0, 0, 0, 0, 0, 0, 0});
    // Animation 0's frame: no frame flags, not its last.
    poke8(kWork + 166, 0);
    poke8(kWork + 167, 0);
  }
  int16_t s16(uint32_t a) { return int16_t(peek16(a)); }
  // The charged shot as the turret sets it up in the work the allocator
  // hands out: flags 1, class 2 subtype 0, routine byte 0, +13 = 2.
  static std::vector<field_value> charged_shot() {
    return merged({handed(true), {{0, 1, 1}, {2, 1, 2}, {3, 1, 0}, {4, 1, 0}, {13, 1, 2}}});
  }
  // A shot at (x, y, z): its position and the 16.16 mirrors.
  static std::vector<field_value> shot_at(int32_t x, int32_t y, int32_t z) {
    return {{20, 2, uint32_t(x) & 0xFFFF}, {22, 2, uint32_t(y) & 0xFFFF}, {24, 2, uint32_t(z) & 0xFFFF},
            {28, 4, uint32_t(x) << 16},    {32, 4, uint32_t(y) << 16},    {36, 4, uint32_t(z) << 16}};
  }
  // The shot held at the gun whose position the turret keeps at `part`
  // (the matrix's product answered 0, so at the gun itself).
  std::vector<field_value> held_at(uint32_t part) {
    return shot_at(s16(kWork + part), s16(kWork + part + 2), s16(kWork + part + 4));
  }
  // The 72-byte work after a destroyed arm's first smoke frame, the one
  // work handed out twice here: the smoke emitter at the smoke point (x,
  // y, z) with the stage's size 2, growth 3, no pre-run and word 0; then
  // the explosion laid over it as the allocator hands it out again: flags
  // 5, class 0x80 subtype 0x40, +13 = 1, at the smoke point.
  static std::vector<field_value> smoke_and_blast(uint32_t x, uint32_t y, uint32_t z) {
    return merged({handed(),
                   {{0, 1, 1}, {2, 2, 0}, {6, 1, 3}, {12, 1, 0}, {14, 1, 2}, {15, 1, 3}, {28, 2, x},
                    {30, 2, y}, {32, 2, z}, {38, 2, 0}, {40, 4, 0}},
                   handed(),
                   {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 0x40}, {13, 1, 1}, {56, 2, x}, {58, 2, y}, {60, 2, z}}});
  }
  bool effects_full = false, shots_full = false;
  uint32_t rand_value = 0, in_cone = 1, turn = 0, pitch_turn = 0, ground = 0;
};

TEST_F(St19TurretTest, SetUpReadsClassRecord65) {
  poke32(0x80098844, 0x80170000);
  poke32(0x80170000 + 260, 0x80170100);
  poke8(0x80170100 + 10, 0x85);
  poke8(0x80170100 + 12, 3);
  poke8(kWork + 841, 0xA5);
  fill(kWork + 822, 6, 0x5A);
  for (uint32_t at : {760u, 752u, 744u}) poke32(kWork + at, 0x5A5A5A5A);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_80036478", {kWork + 768, 0, uint32_t(-96)}},
                {"func_800322A8", {kWork, 0, 0}}});
  std::vector<field_value> fields = {
      {0, 1, 0x43},   {8, 1, 1},       {84, 2, 0},      {88, 2, 0},      {100, 4, 0},
      {112, 4, 0},    {115, 1, 0x85},  {116, 4, 0},     {120, 4, 0x801179CC}, {172, 1, 0},
      {344, 2, 0x200}, {346, 2, 0x200}, {348, 2, 0x200}, {350, 2, 0},    {712, 4, 0},
      {716, 4, 0},    {744, 4, 0},     {752, 4, 0},     {760, 4, 0},     {812, 2, 48},
      {814, 2, 48},   {816, 2, 0},     {818, 2, 0},     {820, 2, 2400},  {822, 2, 0},
      {824, 4, 0},    {836, 2, 180},   {841, 1, 0},     {842, 1, 0},     {843, 1, 0},
      {844, 1, 0},    {845, 1, 0}};
  for (uint32_t k = 0; k < 5; ++k) fields.push_back({390 + 8 * k, 2, 0x4210});
  expect_effect(kWork, fields);
  call(kInit, kWork);
  EXPECT_EQ(bytes(kWork + 822, 6), std::vector<uint8_t>(6, 0));
  for (uint32_t at : {760u, 752u, 744u}) EXPECT_EQ(peek32(kWork + at), 0u) << at;
  EXPECT_EQ(peek8(kWork + 841), 0u) << "attack phase";
  EXPECT_EQ(peek8(kWork + 115), 0x85u);
  EXPECT_EQ(s16(kWork + 812), 48);
  EXPECT_EQ(s16(kWork + 814), 48);
  EXPECT_EQ(s16(kWork + 820), 2400);
  EXPECT_EQ(s16(kWork + 836), 180);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 120), 0x801179CCu);
  EXPECT_EQ(peek8(kWork + 0) & 0x42, 0x42u);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(peek16(kWork + 390 + 8 * k), 0x4210u) << k;
}

// The carrier's flash request whitens all five parts for one frame.
TEST_F(St19TurretTest, FlashRequestWhitensThePartsForOneFrame) {
  poke32(0x801179D8 + 4, kFake);
  poke8(kWork + 8, 1);
  poke8(kWork + 14, 1);
  // The frame: colour 0, the previous place and angles, the random word,
  // the parts' colours, the mode's routine, the request cleared.
  auto frame = [this](uint32_t colour) {
    expect_calls({{"rand"}, {kFake, {kWork}}});
    std::vector<field_value> fields = start_copies(bytes(kWork, 960));
    fields.insert(fields.end(), {{14, 1, 0}, {350, 2, 0}, {838, 2, 0}});
    for (uint32_t k = 0; k < 5; ++k) fields.push_back({390 + 8 * k, 2, colour});
    expect_effect(kWork, fields);
  };
  frame(0x7FFF);
  call(kMain, kWork);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(peek16(kWork + 390 + 8 * k), 0x7FFFu) << k;
  EXPECT_EQ(peek8(kWork + 14), 0u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFake});
  frame(0x4210);
  call(kMain, kWork);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(peek16(kWork + 390 + 8 * k), 0x4210u) << k;
}

TEST_F(St19TurretTest, ActiveModeRunsItsTablesBySubtypeAndHeadingOwnership) {
  const struct {
    uint32_t subtype, flags;
    std::vector<uint32_t> tables;
  } cases[] = {
      {0, 0x00, {kFake + 0x10, kFake + 0x30, kFake + 0x20}},
      {0, 0x08, {kFake + 0x10, kFake + 0x20}},
      {2, 0x00, {kFake + 0x30}},
  };
  // Each gun tip is its matrix applied to (0, 3161, 0).
  std::vector<std::vector<int>> tips;
  answer_import("ApplyMatrix", [&](const port_test::import_call& a) {
    tips.push_back({peek_s16(a.args[1]), peek_s16(a.args[1] + 2), peek_s16(a.args[1] + 4)});
    return 0u;
  });
  for (const auto& c : cases) {
    address_calls.clear();
    import_calls.clear();
    tips.clear();
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 845, c.flags);
    poke16(kWork + 812, 5);
    poke16(kWork + 814, uint16_t(-1));
    put_halves(kCarrier + 384, {11, 22, 33, 0});
    put_halves(kWork + 800, {0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A});
    // Arm 2 below 0 asks for its smoke and explosion (once: the emitter is
    // kept); the hit test; the tables; the ride on the carrier; the pose;
    // the volumes at the parts (all at 0 here) with their moves and gun
    // tips; arm 2 has none.
    std::vector<port_test::expected_call> calls;
    if (&c == &cases[0]) calls.insert(calls.end(), {{"func_80031618"}, {"func_80031618"}});
    calls.push_back({"func_8003648C", {kWork + 768, kWork}});
    for (uint32_t t : c.tables) calls.push_back({t, {kWork}});
    auto volume = [](uint32_t at, uint32_t size, uint32_t record, uint32_t mark) {
      return port_test::expected_call{
          "func_800341BC", {at, size, 0, 0x8000, 9, kWork + record, 0x05080000, 0, mark}};
    };
    calls.insert(calls.end(),
                 {{"func_80036294", {kCarrierSlot}},
                  {"func_80032538", {kWork}},
                  {"func_8003346C", {kWork}},
                  volume(kWork + 720, 280, 744, 0x80),
                  {"func_8002FFC4", {kWork + 720, kWork + 788, 0, 0, 960, 960}},
                  volume(kWork + 720, 180, 744, 0x80),
                  {"func_8002FFC4", {kWork + 720, kWork + 788, 0, 0, 960, uint32_t(-960)}},
                  volume(kWork + 720, 180, 744, 0x80),
                  {"ApplyMatrix", {kWork + 552, kWork + 804, kWork + 788}},
                  volume(kWork + 720, 280, 744, 0x80),
                  {"ApplyMatrix", {kWork + 616, kWork + 804, kWork + 788}},
                  volume(kWork + 720, 280, 744, 0x80),
                  {"func_8002FFC4", {kWork + 728, kWork + 788, 0, 0, uint32_t(-3392), uint32_t(-1688)}},
                  {"func_8002FFC4", {kWork + 736, kWork + 788, 0, 0, uint32_t(-3392), 1688}},
                  volume(kWork + 728, 140, 752, 0)});
    expect_calls(calls);
    std::vector<field_value> fields = {
        {20, 2, 11}, {22, 2, 22}, {24, 2, 33}, {26, 2, 0}, {28, 4, 11u << 16}, {32, 4, 22u << 16},
        {36, 4, 33u << 16}, {720, 2, 0}, {722, 2, 0}, {724, 2, 0}, {788, 4, 0}, {792, 4, 0},
        {796, 4, 0}, {804, 2, 0}, {806, 2, 3161}, {808, 2, 0},  // the pad +800 kept
        // The volume point and the smoke points copy whole part records,
        // their colour words with them.
        {726, 2, 0x4210}, {734, 2, 0x4210}, {742, 2, 0x4210}};
    if (&c == &cases[0]) fields.push_back({716, 4, kEffect});
    expect_effect(kWork, fields);
    // Arm 2's smoke and explosion at its smoke point (0 here), then the
    // kept emitter moved to it.
    if (&c == &cases[0]) expect_effect(kEffect, smoke_and_blast(0, 0, 0));
    else expect_effect(kEffect, {{28, 2, 0}, {30, 2, 0}, {32, 2, 0}});
    call(kActive, kWork);
    EXPECT_EQ(tips, (std::vector<std::vector<int>>(2, std::vector<int>{0, 3161, 0})));
    EXPECT_EQ(called(), c.tables);
    EXPECT_EQ(s16(kWork + 20), 11) << "rides the carrier";
    EXPECT_EQ(peek32(kWork + 32), 22u << 16);
    EXPECT_EQ(args_of("func_800341BC", 1), (std::vector<uint32_t>{280, 180, 180, 280, 280, 140}))
        << "arm 2 below 0 has no volume";
    EXPECT_EQ(args_of("func_800341BC", 6).front(), 0x05080000u);
  }
}

TEST_F(St19TurretTest, ArmDamageAtExactlyItsHitPointsLeavesItAlive) {
  poke16(kWork + 812, 10);
  poke16(kWork + 814, 10);
  poke32(kWork + 752, 0xFF00000A);
  expect_calls({{"Sound_call2", {160, kWork + 392}}});
  expect_effect(kWork, {{398, 2, 0x7FFF}, {812, 2, 0}});
  call(kArmDamage, kWork);
  EXPECT_EQ(s16(kWork + 812), 0);
  EXPECT_EQ(peek16(kWork + 398), 0x7FFFu);
  EXPECT_EQ(peek16(kWork + 414), 0x4210u) << "only the hit arm whitens";
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{160});
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 392});
  EXPECT_EQ(peek32(kWork + 712), 0u);
  EXPECT_TRUE(calls_of("func_80031618").empty());
  poke32(kWork + 752, 1);
  // Below 0: the smoke emitter's work, then the explosion's.
  expect_calls({{"Sound_call2", {160, kWork + 392}}, {"func_80031618"}, {"func_80031618"}});
  expect_effect(kWork, {{712, 4, kEffect}, {812, 2, 0xFFFF}});
  expect_effect(kEffect, smoke_and_blast(0, 0, 0));  // arm 1's smoke point, 0 here
  call(kArmDamage, kWork);
  EXPECT_EQ(s16(kWork + 812), -1);
  EXPECT_EQ(peek32(kWork + 712), kEffect);
}

TEST_F(St19TurretTest, DestroyedArmRetriesItsSmokeAndThenMovesIt) {
  poke16(kWork + 812, 10);
  poke16(kWork + 814, uint16_t(-3));
  put_halves(kWork + 736, {7, 8, 9});
  effects_full = true;
  for (int i = 0; i < 2; ++i) {
    expect_calls({{"func_80031618"}, {"func_80031618"}});
    expect_effect(kWork, {});
    call(kArmDamage, kWork);
  }
  EXPECT_EQ(peek32(kWork + 716), 0u);
  EXPECT_EQ(calls_of("func_80031618").size(), 4u) << "smoke and explosion, each frame";
  effects_full = false;
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  expect_effect(kWork, {{716, 4, kEffect}});
  expect_effect(kEffect, smoke_and_blast(7, 8, 9));
  call(kArmDamage, kWork);
  EXPECT_EQ(peek32(kWork + 716), kEffect);
  EXPECT_EQ(peek16(kEffect + 2), 0x4080u);
  EXPECT_EQ(s16(kEffect + 56), 7);
  const size_t allocs = calls_of("func_80031618").size();
  put_halves(kWork + 736, {17, 18, 19});
  expect_calls({});
  expect_effect(kWork, {});
  expect_effect(kEffect, {{28, 2, 17}, {30, 2, 18}, {32, 2, 19}});  // the emitter follows the point
  call(kArmDamage, kWork);
  EXPECT_EQ(calls_of("func_80031618").size(), allocs) << "no new explosion";
  EXPECT_EQ(s16(kEffect + 28), 17);
  EXPECT_EQ(s16(kEffect + 30), 18);
  EXPECT_EQ(s16(kEffect + 32), 19);
}

// The wreck mode's frame: the wreck step's routine of the stage's table by
// +9, the model's pose with the turret's own angles, and no hit volume.
TEST_F(St19TurretTest, TheWreckModeRunsItsStepAndPosesWithoutAVolume) {
  for (uint32_t step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    address_calls.clear();
    import_calls.clear();
    poke8(kWork + 8, 3);
    poke8(kWork + 9, uint8_t(step));
    poke16(kWork + 812, 5);
    poke16(kWork + 814, 7);
    poke16(kWork + 816, 0x0123 + step);
    poke16(kWork + 818, 0x0456 + step);
    poke16(0x1F800138, 0xAAAA);
    poke16(0x1F800148, 0xBBBB);
    also_writes(0x1F800138, 2);  // the pose table's x angle of the first gun
    also_writes(0x1F800148, 2);  // the pose table's x angle of the second gun
    // No hits: the step's routine, both smoke points rebuilt from parts 1
    // and 3 (at 0 here, so the points stay 0), the pose.
    expect_calls({{kFake + 0x100 + 16 * step, {kWork}},
                  {"func_8002FFC4", {kWork + 728, kWork + 788, 0, 0, uint32_t(-3392), uint32_t(-1688)}},
                  {"func_8002FFC4", {kWork + 736, kWork + 788, 0, 0, uint32_t(-3392), 1688}},
                  {"func_80032538", {kWork}},
                  {"func_8003346C", {kWork}}});
    // The smoke points copy whole part records (their colours with them),
    // the moves' 16.16 scratch from them.
    expect_effect(kWork, {{728, 4, 0}, {732, 2, 0}, {734, 2, 0x4210}, {736, 4, 0}, {740, 2, 0},
                          {742, 2, 0x4210}, {788, 4, 0}, {792, 4, 0}, {796, 4, 0}});
    expect_effect(0x1F800138, 2, {{0, 2, 0x0123 + step}});  // the guns' pitches
    expect_effect(0x1F800148, 2, {{0, 2, 0x0456 + step}});
    call(kWreck, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kFake + 0x100 + 16 * step});
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(peek16(0x1F800138), 0x0123u + step);
    EXPECT_EQ(peek16(0x1F800148), 0x0456u + step);
    EXPECT_EQ(args_of("func_80032538"), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_8003346C"), std::vector<uint32_t>{kWork});
    EXPECT_TRUE(calls_of("func_800341BC").empty());
  }
}

TEST_F(St19TurretTest, WreckTopplesFallsLandsAndBurnsUntilFlag82) {
  poke8(kWork + 845, 0x01);
  poke32(kWork + 784, kShot);
  expect_calls({{"func_800322A8", {kWork, 1, 0}},
                {"Sound_call2", {436, kWork + 20}},
                {"func_800318D8", {kShot}}});
  expect_effect(kWork, {{9, 1, 1}, {172, 1, 1}});
  call(kTopple, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kShot}) << "the held shot released";
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{436});
  expect_calls({});
  expect_effect(kWork, {});
  call(kDrop, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kWork + 166, 0x01);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}, {70, 2, 0}, {78, 2, 64}});
  call(kDrop, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(s16(kWork + 78), 64);
  poke16(kWork + 22, 100);
  for (uint32_t speed : {0u, 64u}) {
    expect_calls({{"func_8002FEA4", {kWork, 0, speed, 0}}, {"func_8004B414", {kWork}}});
    expect_effect(kWork, {{70, 2, speed + 64}});
    call(kFall, kWork);
  }
  EXPECT_EQ(args_of("func_8002FEA4", 0), (std::vector<uint32_t>{kWork, kWork}));
  EXPECT_EQ(args_of("func_8002FEA4", 1), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(args_of("func_8002FEA4", 2), (std::vector<uint32_t>{0, 64}));
  ground = 0x1000;
  poke16(kWork + 820, 9);
  // Landed: its sound, animation 2, the camera swing, 288 lower.
  expect_calls({{"func_8002FEA4", {kWork, 0, 128, 0}},
                {"func_8004B414", {kWork}},
                {"Sound_call2", {437, kWork + 20}},
                {"func_800322A8", {kWork, 2, 0}},
                {"Swing_Camera2", {15, 2000, 5000, kWork + 20}}});
  expect_effect(kWork, {{9, 1, 3}, {22, 2, 388}, {70, 2, 192}, {172, 1, 2}, {820, 2, 0}});
  call(kFall, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(s16(kWork + 22), 388);
  EXPECT_EQ(s16(kWork + 820), 0);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{436, 437}));

  // Burn: nothing until the landing animation holds; one explosion every
  // fifth frame; flag 82 ends it in the next holding frame.
  poke8(kWork + 167, 0x10);
  expect_calls({});
  expect_effect(kWork, {});
  call(kBurn, kWork);
  EXPECT_TRUE(calls_of("func_80031618").empty());
  // The random word 0x1A picks burn record 2 (part 3 moved by 10, 20, 30)
  // and explosion kind 2.
  poke16(kWork + 838, 0x1A);
  put_halves(0x80117A64 + 20, {3, 10, 20, 30, 0});
  put_halves(kWork + 384 + 24, {100, 200, 300, 0});
  poke8(kWork + 167, 0xFF);
  // A spawn (the record's offset kept in the scratch vector, 4 frames to
  // the next), then four frames of count; flag 82 read every frame. The
  // explosion: flags 5, class 0x80 subtype 0x40, kind 2, at part 3 moved
  // by the offset.
  const std::vector<field_value> burst =
      merged({handed(), {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 0x40}, {13, 1, 2}, {56, 2, 110}, {58, 2, 220},
                           {60, 2, 330}}});
  for (uint32_t i = 0; i < 10; ++i) {
    const uint32_t k = i % 5;
    if (k == 0) {
      expect_calls({{"func_80031618"}, {"Sce_flag_test", {82}}});
      expect_effect(kWork, {{804, 2, 10}, {806, 2, 20}, {808, 2, 30}, {810, 2, 0}, {820, 2, 4}});
      expect_effect(kEffect, burst);
    } else {
      expect_calls({{"Sce_flag_test", {82}}});
      expect_effect(kWork, {{820, 2, 4 - k}});
    }
    call(kBurn, kWork);
  }
  EXPECT_EQ(calls_of("func_80031618").size(), 2u);
  EXPECT_EQ(peek8(kEffect + 13), 2u);
  EXPECT_EQ((std::vector<int>{s16(kEffect + 56), s16(kEffect + 58), s16(kEffect + 60)}),
            (std::vector<int>{110, 220, 330}));
  EXPECT_EQ(peek8(kWork + 9), 3u) << "burning until flag 82";
  set_flag(82);
  expect_calls({{"func_80031618"}, {"Sce_flag_test", {82}}});
  expect_effect(kWork, {{9, 1, 4}, {820, 2, 4}});
  expect_effect(kEffect, burst);
  call(kBurn, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  address_calls.clear();
  expect_calls({});
  expect_effect(kWork, {});
  call(kRest, kWork);
  EXPECT_TRUE(called().empty());
}

// ---- attack, volleys, tracking -----------------------------------------------

TEST_F(St19TurretTest, ChargeStartsOnlyWithThePlayerInTheConeAndHoldsTheShotFirst) {
  put_halves(kWork + 400, {50, uint16_t(-60), 70});   // the gun of arm 1
  put_halves(kWork + 416, {uint16_t(-50), uint16_t(-61), 71});  // the gun of arm 2
  poke16(kWork + 820, 0);  // the set-up's delay run out
  in_cone = 0;
  // Arm 1 turns to the player and tests the cone around its heading.
  const std::vector<port_test::expected_call> cone = {
      {"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 32}},
      {"func_80031DCC", {kWork + 28, 0, 1024, 0x800B51CC, 0, 2048}}};
  expect_calls(cone);
  expect_effect(kWork, {{86, 2, 0}, {845, 1, 0x08}});
  call(kChargeShot, kWork);
  EXPECT_EQ(peek8(kWork + 845), 0x08u) << "owns the heading, no shot";
  EXPECT_TRUE(calls_of("func_80031518").empty());
  in_cone = 1;
  std::vector<std::vector<int>> held;
  answer_import("ApplyMatrix", [&](const port_test::import_call& a) {
    held.push_back({peek_s16(a.args[1]), peek_s16(a.args[1] + 2), peek_s16(a.args[1] + 4)});
    put_words(a.args[2], {0, 0, 0});  // the product answered 0
    return 0u;
  });
  std::vector<port_test::expected_call> calls = cone;
  calls.insert(calls.end(), {{"func_80031518"}, {"ApplyMatrix", {kWork + 552, kShot + 20, kShot + 28}}});
  expect_calls(calls);
  expect_effect(kWork, {{86, 2, 0}, {784, 4, kShot}, {842, 1, 1}, {845, 1, 0x09}, {846, 1, 10}});
  expect_effect(kShot, merged({charged_shot(), shot_at(50, -60, 70)}));  // held at arm 1's gun
  call(kChargeShot, kWork);
  EXPECT_EQ(held, (std::vector<std::vector<int>>{{-1024, 4576, -352}})) << "arm 1's hold point";
  EXPECT_EQ(peek32(kWork + 784), kShot);
  EXPECT_EQ(peek8(kShot + 2), 2u);
  EXPECT_EQ(peek8(kShot + 13), 2u);
  EXPECT_EQ(peek8(kWork + 845), 0x09u);
  EXPECT_EQ(peek8(kWork + 842), 1u) << "first frame only places the shot";
  EXPECT_EQ(peek8(kWork + 846), 10u);
  // Ready after 10 more frames of release delay: arm 1 releases, arm 2 is
  // next without the cone test.
  poke8(kShot + 12, 200);
  // Held at arm 1's gun and aimed (by the heading from the gun to the
  // shot; the pitch from 0), the release delay counting down.
  const std::vector<port_test::expected_call> hold = {
      {"ApplyMatrix", {kWork + 552, kShot + 20, kShot + 28}},
      {"func_80031198", {kWork + 400, kShot + 20}},
      {"func_80031BEC", {kWork + 400, 0x800B51C4, 0x123, 32}},
      {"func_80031CA4", {kWork + 400, 0x800B51C4, 0, 32}}};
  for (uint32_t i = 1; i <= 10; ++i) {
    expect_calls(hold);
    expect_effect(kWork, {{86, 2, 0}, {816, 2, 0}, {846, 1, 10 - i}});
    expect_effect(kShot, held_at(400));
    call(kChargeShot, kWork);
  }
  EXPECT_EQ(peek8(kWork + 11), 0u);
  calls = hold;
  calls.push_back({"func_80031198", {kWork + 400, kShot + 20}});
  expect_calls(calls);
  expect_effect(kWork, {{11, 1, 1}, {842, 1, 0}, {845, 1, 0x08}, {846, 1, 10}});
  // Released: its flight heading from the gun, 128 off its ready byte.
  expect_effect(kShot, merged({held_at(400), {{12, 1, 72}, {100, 2, 0x123}}}));
  call(kChargeShot, kWork);
  EXPECT_EQ(peek8(kShot + 12), 72u);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(peek8(kWork + 845), 0x08u);
  in_cone = 0;
  expect_calls({{"func_80031518"}, {"ApplyMatrix", {kWork + 616, kShot + 20, kShot + 28}}});
  expect_effect(kWork, {{784, 4, kShot}, {842, 1, 1}, {845, 1, 0x09}, {846, 1, 10}});
  expect_effect(kShot, merged({charged_shot(), shot_at(-50, -61, 71)}));  // held at arm 2's gun
  call(kChargeShot, kWork);
  EXPECT_EQ(peek8(kWork + 845), 0x09u) << "arm 2 charges without the cone";
}

// The charge's frames that stop early or go on, the whole turret compared:
// a delay counts down; arm 1 out of the cone goes on holding a shot it
// already has; no free work and none held, or a charge under way without
// a held shot, stop after taking the heading; arm 2's release ends the
// charge with the guns' return and 300 frames to the next.
TEST_F(St19TurretTest, TheChargesFramesWaitStopOrRelease) {
  const std::vector<port_test::expected_call> cone = {
      {"func_80031BEC", {kWork + 20, 0x800B51C4, 700, 32}},
      {"func_80031DCC", {kWork + 28, 700, 1024, 0x800B51CC, 0x0333, 2048}}};
  const struct {
    const char* what;
    uint8_t arm, scratch, flags;
    uint32_t delay, cone, full;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"waiting", 0, 0, 0x00, 5, 1, 0, {}, {{820, 2, 4}}},
      {"out of the cone, a shot held", 0, 0, 0x01, 0, 0, 0,
       {cone[0], cone[1], {"ApplyMatrix", {kWork + 552, kShot + 20, kShot + 28}}},
       {{845, 1, 0x09}, {842, 1, 1}}},
      {"no work free, none held", 0, 0, 0x00, 0, 1, 1,
       {cone[0], cone[1], {"func_80031518"}}, {{845, 1, 0x08}}},
      {"charging, none held", 0, 1, 0x00, 0, 1, 0, {}, {{845, 1, 0x08}}},
      {"arm 2 releases", 1, 1, 0x09, 0, 1, 0,
       {{"ApplyMatrix", {kWork + 616, kShot + 20, kShot + 28}},
        {"func_80031198", {kWork + 416, kShot + 20}},
        {"func_80031BEC", {kWork + 416, 0x800B51C4, 0x123, 32}},
        {"func_80031198", {kWork + 416, kShot + 20}}},
       {{841, 1, 1}, {820, 2, 300}, {11, 1, 0}, {845, 1, 0x08}, {842, 1, 0}}},
  };
  poke16(0x800B5206, 0x0333);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    in_cone = r.cone;
    shots_full = r.full != 0;
    fill(kShot, 268, 0);
    poke8(kShot + 12, 200);
    fill_pattern(kWork, 960);
    put_fields(kWork, {{1, 1, 9}, {11, 1, r.arm}, {12, 1, kCarrierSlot}, {86, 2, 700},
                       {784, 4, kShot}, {816, 2, 100}, {818, 2, 100}, {820, 2, r.delay},
                       {841, 1, 0}, {842, 1, r.scratch}, {845, 1, r.flags}, {846, 1, 0}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls(r.calls);
    // The held shot at its arm's gun, released by arm 2 (its heading from
    // the gun, 128 off its ready byte).
    if (r.flags & 0x01) {
      std::vector<field_value> shot = held_at(r.arm ? 416 : 400);
      if (r.arm == 1) shot = merged({shot, {{12, 1, 72}, {100, 2, 0x123}}});
      expect_effect(kShot, shot);
    } else {
      expect_effect(kShot, {});
    }
    call(kChargeShot, kWork);
    EXPECT_TRUE(writes_only(kWork, before, r.writes));
    if (r.arm == 1) {
      EXPECT_EQ(peek8(kShot + 12), 72u);
      EXPECT_EQ(peek16(kShot + 100), 0x123u);
    }
  }
}

// Tracking without a realignment: the carrier's target point (its place
// and 16.16 words copied, moved 3072 ahead along its heading) and the turn
// toward it by 32.
TEST_F(St19TurretTest, FollowTurnsTowardTheCarriersTargetPoint) {
  fill_pattern(kCarrier, 960);
  poke16(kCarrier + 86, 1500);
  fill_pattern(kWork, 960);
  put_fields(kWork, {{1, 1, 9}, {10, 1, 0}, {12, 1, kCarrierSlot}, {13, 1, 0}, {86, 2, 4090}});
  const std::vector<uint8_t> before = bytes(kWork, 960);
  turn = 10;
  expect_calls({{"func_8002FFC4", {kWork + 804, kWork + 788, 1500, 3072, 0, 0}},
                {"func_80031BEC", {kWork + 20, kWork + 804, 4090, 32}}},
               {"func_80036294"});
  call(kFollow, kWork);
  std::vector<field_value> writes = {{86, 2, 4}};
  for (uint32_t i = 0; i < 16; ++i) writes.push_back({788 + i, 1, peek8(kCarrier + 28 + i)});
  for (uint32_t i = 0; i < 8; ++i) writes.push_back({804 + i, 1, peek8(kCarrier + 20 + i)});
  EXPECT_TRUE(writes_only(kWork, before, writes));
}

TEST_F(St19TurretTest, AimLeavesPitches1To3072Untouched) {
  const struct {
    uint32_t pitch, after;
  } cases[] = {{0, 32}, {1, 1}, {3072, 3072}, {3073, 3105}, {4080, 16}};
  pitch_turn = 32;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    poke8(kWork + 11, 1);
    poke8(kWork + 842, 1);
    poke8(kWork + 845, 0x01);
    poke32(kWork + 784, kShot);
    poke8(kShot + 12, 0);
    poke16(kWork + 820, 0);  // the set-up's delay run out
    poke16(kWork + 818, uint16_t(c.pitch));
    // The held shot placed at arm 2's gun, the aim by the heading from the
    // gun to the shot, the pitch turned only from 0 or above 3072; the shot
    // not yet ready.
    std::vector<port_test::expected_call> calls = {
        {"ApplyMatrix", {kWork + 616, kShot + 20, kShot + 28}},
        {"func_80031198", {kWork + 416, kShot + 20}},
        {"func_80031BEC", {kWork + 416, 0x800B51C4, 0x123, 32}}};
    if (c.pitch == 0 || c.pitch > 3072)
      calls.push_back({"func_80031CA4", {kWork + 416, 0x800B51C4, c.pitch, 32}});
    expect_calls(calls);
    expect_effect(kWork, {{86, 2, 0}, {818, 2, c.after}, {845, 1, 0x09}});
    expect_effect(kShot, held_at(416));
    call(kChargeShot, kWork);
    EXPECT_EQ(peek16(kWork + 818), c.after);
  }
}

TEST_F(St19TurretTest, GunsReturnToRestFrom4080Via16) {
  poke16(kWork + 816, 4080);
  poke16(kWork + 818, 2048);
  poke8(kWork + 841, 1);
  expect_calls({});
  expect_effect(kWork, {{816, 2, 16}, {818, 2, 0}, {842, 1, 2}});
  call(kGunsRest, kWork);
  EXPECT_EQ(peek16(kWork + 816), 16u);
  EXPECT_EQ(peek16(kWork + 818), 0u);
  EXPECT_EQ(peek8(kWork + 841), 1u);
  expect_calls({});
  expect_effect(kWork, {{816, 2, 0}, {841, 1, 2}, {842, 1, 0}});
  call(kGunsRest, kWork);
  EXPECT_EQ(peek16(kWork + 816), 0u);
  EXPECT_EQ(peek8(kWork + 841), 2u);
  EXPECT_EQ(peek8(kWork + 842), 0u);
}

TEST_F(St19TurretTest, FaceCarrierNeverEndsWhileTheCarrierTurns) {
  poke8(kWork + 841, 2);
  poke8(kWork + 845, 0x08);
  poke8(kWork + 13, 4);
  poke8(kCarrier + 9, 5);
  // The carrier's target point 3072 ahead of it (at 0 here), the turn to it.
  const std::vector<port_test::expected_call> face = {
      {"func_80036294", {kCarrierSlot}},
      {"func_8002FFC4", {kWork + 804, kWork + 788, 0, 3072, 0, 0}},
      {"func_80031BEC", {kWork + 20, kWork + 804, 0, 32}}};
  // The carrier's 16.16 place and its place taken into the scratch
  // vectors, the point moved from there.
  std::vector<field_value> taken;
  for (uint32_t i = 0; i < 16; ++i) taken.push_back({788 + i, 1, peek8(kCarrier + 28 + i)});
  for (uint32_t i = 0; i < 8; ++i) taken.push_back({804 + i, 1, peek8(kCarrier + 20 + i)});
  expect_calls(face);
  expect_effect(kWork, merged({taken, {{86, 2, 0}}}));
  call(kFaceCarrier, kWork);
  EXPECT_EQ(peek8(kWork + 841), 2u);
  poke8(kCarrier + 9, 4);
  expect_calls(face);
  expect_effect(kWork, {{10, 1, 0}, {13, 1, 0}, {841, 1, 0}, {845, 1, 0}});
  call(kFaceCarrier, kWork);
  EXPECT_EQ(peek8(kWork + 841), 0u);
  EXPECT_EQ(peek8(kWork + 845), 0u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(args_of("func_8002FFC4", 3).back(), 3072u) << "3072 ahead of the carrier";
}

TEST_F(St19TurretTest, VolleysAdvanceWithoutShotsWhenArmsAreGoneOrThePoolIsFull) {
  const struct {
    const char* what;
    int hp1, hp2;
    bool full;
    size_t shots;
  } cases[] = {
      {"both arms", 5, 5, false, 24},
      {"arm 1 at 0", 0, 5, false, 12},
      {"both gone", -1, -1, false, 0},
      {"pool full", 5, 5, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    shots_full = c.full;
    poke16(kWork + 812, uint16_t(c.hp1));
    poke16(kWork + 814, uint16_t(c.hp2));
    poke8(kWork + 843, 1);
    poke8(kWork + 847, 0);
    poke16(kWork + 836, 0);
    poke16(kWork + 86, 0xF00);
    poke16(0x80117A14 + 6, 0x110);  // the first pattern entry's angle
    put_halves(kWork + 392, {30, uint16_t(-40), 50});             // part 1, arm 1's side
    put_halves(kWork + 408, {uint16_t(-30), uint16_t(-41), 51});  // part 3, arm 2's side
    put_halves(kWork + 804, {0, 0, 0});  // the scratch vector as the answered moves leave it
    // A volley frame: the sound, then arm 2 and arm 1 (each while above 0):
    // a shot work, its move by the pattern entry (all 0 but entry 0's
    // angle), its velocity along its heading made whole in the scratch
    // vector; five frames of delay; after the twelfth the long rest.
    int frames = 0;
    uint32_t volleys = 0, delay = 0;
    while (peek8(kWork + 843) == 1 && frames < 100) {
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> fields;
      if (delay) {
        fields.push_back({836, 2, --delay});
      } else {
        calls.push_back({"Sound_call2", {435, kWork + 20}});
        const uint32_t angle = volleys % 6 == 0 ? 0x110 : 0;
        const struct {
          int hp;
          uint32_t heading;
        } arms[] = {{c.hp2, (0xF00 - angle - 1) & 0xFFF}, {c.hp1, (0xF00 + angle) & 0xFFF}};
        // The one shot work holds the last shot made: flags 3, class 1,
        // its heading, at its side part (the pattern's move answered), the
        // velocity from the scratch vector (0 here).
        std::vector<field_value> shot;
        for (const auto& a : arms) {
          if (a.hp <= 0) continue;
          calls.push_back({"func_80031518"});
          if (c.full) continue;
          const uint32_t part = &a == &arms[0] ? 408 : 392;
          shot = merged({handed(true),
                         {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 4}, {100, 2, a.heading}},
                         shot_at(s16(kWork + part), s16(kWork + part + 2), s16(kWork + part + 4)),
                         {{68, 2, 0}, {70, 2, 0}, {72, 2, 0}}});
          calls.insert(calls.end(), {{"func_8002FFC4", {kShot + 20, kShot + 28, 0xF00, 0, 0, 0}},
                                     {"func_80030058", {kWork + 788, a.heading, 1536, 0, 0}},
                                     {"func_80030150", {kWork + 788, kWork + 804}}});
        }
        expect_effect(kShot, shot);
        delay = 5;
        fields.insert(fields.end(), {{836, 2, 5}, {847, 1, ++volleys}});
      }
      if (volleys == 12 && delay == 5 && !calls.empty())
        fields = {{836, 2, 180}, {843, 1, 0}, {847, 1, 12}};
      expect_calls(calls);
      expect_effect(kWork, fields);
      call(kVolley, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, 67) << "twelve volleys with five frames of delay between";
    if (c.shots == 24) {
      // The first volley's pair: arm 2 at heading - angle - 1, arm 1 at
      // heading + angle, both within 12 bits.
      const auto aims = calls_of("func_80030058");
      ASSERT_GE(aims.size(), 2u);
      EXPECT_EQ((std::vector<uint32_t>{aims[0].args[1], aims[1].args[1]}),
                (std::vector<uint32_t>{0xDEF, 0x010}));
    }
    EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>(12, 435));
    EXPECT_EQ(calls_of("func_80030058").size(), c.full ? 0u : c.shots);
    EXPECT_EQ(s16(kWork + 836), 180);
  }
}

TEST_F(St19TurretTest, VolleyWaitStartsOnlyWithThePlayerNotBelowTheTurret) {
  poke16(kWork + 836, 1);
  poke16(kWork + 22, -50);
  poke16(kPlayerY, uint16_t(-49));
  expect_calls({});
  expect_effect(kWork, {{836, 2, 0}});
  call(kVolleyWait, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(kVolleyWait, kWork);
  EXPECT_EQ(peek8(kWork + 843), 0u);
  poke16(kPlayerY, uint16_t(-50));
  poke8(kWork + 847, 9);
  expect_calls({});
  expect_effect(kWork, {{836, 2, 0}, {843, 1, 1}, {847, 1, 0}});
  call(kVolleyWait, kWork);
  EXPECT_EQ(peek8(kWork + 843), 1u);
  EXPECT_EQ(peek8(kWork + 847), 0u) << "the volley count starts again";
}

TEST_F(St19TurretTest, FollowRealignsOnTheCarriersCommandUntilTheHeadingsMeet) {
  poke16(kWork + 820, 50);
  poke8(kWork + 840, 3);
  poke8(kWork + 13, 4);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {820, 2, 0}, {828, 4, 0x0008000C}, {840, 1, 0}});
  call(kFollow, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 840), 0u) << "the realign starts at its first step";
  EXPECT_EQ(peek32(kWork + 828), 0x0008000Cu);
  EXPECT_EQ(s16(kWork + 820), 0) << "the charge delay is reset";
  put_halves(0x80117A50, {2, 5, 9, 12});
  put_halves(0x80117A44, {20, 30, 40, 50});
  poke16(kCarrier + 86, 100);
  turn = 10;
  // Each realign frame: the frame count, a new step on its frame, the turn
  // by the step toward the carrier's point (100 ahead of it at 0).
  auto realign = [this](uint32_t heading, uint32_t step) {
    expect_calls({{"func_80036294", {kCarrierSlot}},
                  {"func_8002FFC4", {kWork + 804, kWork + 788, 100, 3072, 0, 0}},
                  {"func_80031BEC", {kWork + 20, kWork + 804, heading, step}}});
  };
  realign(0, 12);
  // The first frame also takes the carrier's 16.16 place and its place
  // into the scratch vectors (the later frames take the same again).
  std::vector<field_value> taken;
  for (uint32_t i = 0; i < 16; ++i) taken.push_back({788 + i, 1, peek8(kCarrier + 28 + i)});
  for (uint32_t i = 0; i < 8; ++i) taken.push_back({804 + i, 1, peek8(kCarrier + 20 + i)});
  expect_effect(kWork, merged({taken, {{86, 2, 10}, {820, 2, 1}}}));
  call(kFollow, kWork);
  EXPECT_EQ(args_of("func_80031BEC", 3).back(), 12u);
  realign(10, 20);
  expect_effect(kWork, {{86, 2, 20}, {820, 2, 2}, {828, 2, 20}, {840, 1, 1}});
  call(kFollow, kWork);
  EXPECT_EQ(args_of("func_80031BEC", 3).back(), 20u) << "frame 2 takes the first step";
  EXPECT_EQ(peek8(kWork + 840), 1u);
  // Without the command (another bit set) the realign holds.
  poke8(kWork + 13, 0x0B);
  const uint32_t held = peek16(kWork + 820);
  expect_calls({});
  expect_effect(kWork, {});
  call(kFollow, kWork);
  EXPECT_EQ(peek16(kWork + 820), held);
  poke8(kWork + 13, 4);
  for (uint32_t n = 3; n <= 9; ++n) {
    const uint32_t step = n < 5 ? 20 : n < 9 ? 30 : 40;
    realign(10 * (n - 1), step);
    std::vector<field_value> fields = {{86, 2, 10 * n}, {820, 2, n}};
    if (n == 5) fields.insert(fields.end(), {{828, 2, 30}, {840, 1, 2}});
    if (n == 9) fields.insert(fields.end(), {{828, 2, 40}, {840, 1, 3}});
    expect_effect(kWork, fields);
    call(kFollow, kWork);
  }
  EXPECT_EQ(s16(kWork + 86), 90);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  realign(90, 40);
  expect_effect(kWork, {{10, 1, 0}, {13, 1, 0}, {86, 2, 100}, {820, 2, 10}});
  call(kFollow, kWork);
  EXPECT_EQ(s16(kWork + 86), 100);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
}

}  // namespace st19_turret_test
