// Stage 19's walking gun machine: set-up and its turret, damage to body
// and guns, the hit volumes and footfalls of the active mode, the guns'
// turns, the debris, the walk graph and the collapse to flag 82.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_mech_test {

constexpr uint32_t kMain = 0x80105474, kInit = 0x8010556C, kActive = 0x80105818;
constexpr uint32_t kGunAim = 0x80105E30, kGunFire = 0x8010601C, kNodePick = 0x80106238;
constexpr uint32_t kDebrisBurst = 0x801064A0, kNodeWalk = 0x801066C0, kFrameAnim = 0x801067D0;
constexpr uint32_t kNodeTurn = 0x80106860, kStepCycle = 0x80106A8C, kStepReset = 0x80106AC0;
constexpr uint32_t kDebrisTimer = 0x80106ADC, kDamage = 0x80106CF4, kDying = 0x80107090;
constexpr uint32_t kDeathStart = 0x801070FC, kRecoilWait = 0x8010714C, kRecoil = 0x80107178;
constexpr uint32_t kWreck = 0x8010720C;

constexpr uint32_t kWork = 0x8009F4C8;    // the 960-byte pool's second work
constexpr uint32_t kTurret = 0x8009F888;  // its third
constexpr uint32_t kTurretSlot = 7;
constexpr uint32_t kEffect = 0x800A8000;  // a 72-byte work
constexpr uint32_t kShot = 0x800A9000;    // a 268-byte work
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kClassTable = 0x80170000, kClassRec = 0x80170100;
constexpr uint32_t kSmokeParams = 0x80117B30;
constexpr uint32_t kNodes = 0x80117AD8, kNeighbours = 0x80117B04;
constexpr uint32_t kFake = 0x801E0000;

class St19MechTest : public st19_fixture::St19Test {
 protected:
  // The set-up's whole effect on the machine, by its class record's values.
  std::vector<field_value> set_up_fields(uint32_t hp, uint32_t contact, uint32_t guns) {
    std::vector<field_value> f = {
        {0, 1, 0x43},   {8, 1, 1},      {9, 1, 0},       {84, 2, 0},      {88, 2, 0},
        {100, 4, 0},    {110, 2, hp},   {112, 4, 0},     {115, 1, contact}, {116, 4, 0},
        {120, 4, 0x80117ACC}, {172, 1, 3}, {173, 1, 3},  {176, 2, hp},    {178, 2, hp},
        {344, 2, 512},  {346, 2, 512},  {348, 2, 512},   {350, 2, 0},     {744, 4, 0},
        {748, 4, 0},    {752, 4, 0},    {788, 4, 0},     {796, 4, 0},     {804, 4, 0},
        {812, 4, 0},    {848, 2, 0},    {850, 2, 0},     {852, 2, 240},   {854, 2, 104},
        {856, 2, guns}, {858, 2, guns}, {860, 2, 0},     {867, 1, 0x04},  {868, 1, 20},
        {869, 1, 0},    {870, 1, 0},    {871, 1, 0},     {872, 1, 12},    {873, 1, 8},
        {874, 1, 0}};
    for (uint32_t k = 0; k < 8; ++k) f.push_back({390 + 8 * k, 2, 0x4210});
    return f;
  }
  static std::vector<port_test::expected_call> set_up_calls() {
    return {{"func_8002F9C4", {kWork, 0}},
            {"func_80036478", {kWork + 820, 0, uint32_t(-96)}},
            {"func_80032304", {kWork, 3, 0}},
            {"func_8003346C", {kWork}},
            {"func_80031418"},
            {"func_8005D620", {kWork, 0, 0, 96, 0x2C786060}}};
  }
  St19MechTest() {
    record({"func_8002F9C4", "func_80036478", "func_80032304", "func_8003346C", "func_8005D620",
            "func_80032538", "func_8003648C", "func_800341BC", "Sound_call2", "Swing_Camera2",
            "func_8002C8CC", "func_80049C24", "func_80037BB4", "func_80037738", "func_8002FFC4",
            "func_80030EE8", "RotMatrixYXZ", "ScaleMatrix", "func_8002FEA4", "func_8005D6E8",
            "func_80031824", "Sce_flag_on"});
    answer_import("func_80036294", [this](const port_test::import_call& c) {
      return turret_present && c.args[0] == kTurretSlot ? kTurret : 0u;
    });
    // The allocators hand out their works as they do in the game.
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (!turret_present) return 0u;
      as_allocated(kTurret, true);
      return kTurret;
    });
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
    answer_import("func_80031DCC", [this](const port_test::import_call& c) {
      return c.args[2] == 1024 ? facing : in_line;
    });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading; });
    answer_import("func_80030628", [this](const port_test::import_call&) { return box_result; });
    answer_import("func_800302E4", [this](const port_test::import_call&) {
      const uint32_t d = distances.empty() ? 0 : distances.front();
      if (!distances.empty()) distances.erase(distances.begin());
      return d;
    });
    answer_import("func_80042208", [this](const port_test::import_call&) { return holdable; });
    // The effect and shot works lie outside the pools; the mech keeps them
    // in its words and moves them on later frames.
    declare_work(kEffect, 72);
    declare_work(kShot, 268);
    also_writes(kEffect, 72);
    also_writes(kShot, 268);
    // The machine as the room's spawn list places it, over what its slot
    // held (the pool's pattern): in use, class 5, off the origin; the
    // turret's slot and the effect's record as their last works left them.
    as_placed(kWork, 0x01, 5, 0, 300, 40, -500, 0x123);
    fill_pattern(kEffect, 72);
    poke8(kWork + 1, 5);
    poke8(kWork + 12, uint8_t(kTurretSlot));
    poke8(kTurret + 1, uint8_t(kTurretSlot));
    set_up_leaves();
    put_halves(kSmokeParams, {0x0302, 0, 0xFFFE, 0xFFFF});  // b 2, c 3, no pre-run, word -2
  }
  // The fields the set-up gives the machine besides its class record's
  // values and its mode: the motion data, the cleared words, scale and
  // colour, the part colours, animation 3, awake, the gun and walk bytes,
  // the hit words, emitter words, debris countdown and gun angles cleared.
  void set_up_leaves() {
    poke32(kWork + 120, 0x80117ACC);
    fill(kWork + 112, 8, 0);
    poke32(kWork + 100, 0);
    put_halves(kWork + 344, {512, 512, 512, 0});
    for (uint32_t k = 0; k < 8; ++k) poke16(kWork + 390 + 8 * k, 0x4210);
    put_halves(kWork + 172, {0x0303});
    put_halves(kWork + 848, {0, 0, 240, 104});
    poke16(kWork + 860, 0);
    for (uint32_t at : {744u, 748u, 752u, 788u, 796u, 804u, 812u}) poke32(kWork + at, 0);
    const uint8_t bytes[] = {0x04, 20, 0, 0, 0, 12, 8, 0};  // +867 .. +874
    for (uint32_t k = 0; k < 8; ++k) poke8(kWork + 867 + k, bytes[k]);
    put_halves(kWork + 856, {48, 48});  // both guns' HP from a class byte of 3
    // Animation 3's frame: no frame flags, not its last.
    poke8(kWork + 166, 0);
    poke8(kWork + 167, 0);
    // Part 0's place as the model's part matrices left it.
    put_halves(kWork + 384, {kPart0X, kPart0Y, kPart0Z});
  }
  static constexpr int kPart0X = 310, kPart0Y = -60, kPart0Z = -480;
  // The first `count` words of call n of the named import.
  std::vector<uint32_t> imports_args(const char* name, size_t n, size_t count) {
    std::vector<uint32_t> out;
    const auto calls = calls_of(name);
    if (n < calls.size())
      for (size_t k = 0; k < count; ++k) out.push_back(calls[n].args[k]);
    return out;
  }
  int16_t s16(uint32_t a) { return int16_t(peek16(a)); }
  static uint32_t h16(int32_t v) { return uint32_t(v) & 0xFFFF; }
  // A smoke emitter in the 72-byte work the allocator hands out: active,
  // class 0, at (x, y, z), with the stage's size 2, growth 3, no pre-run
  // and word -2.
  static std::vector<field_value> smoke(int32_t x, int32_t y, int32_t z) {
    return merged({handed(), {{0, 1, 1}, {2, 2, 0}, {6, 1, 3}, {12, 1, 0}, {14, 1, 2}, {15, 1, 3},
                                {28, 2, h16(x)}, {30, 2, h16(y)}, {32, 2, h16(z)}, {38, 2, 0},
                                {40, 4, 0xFFFFFFFE}}});
  }
  // An explosion in the 72-byte work the allocator hands out: flags 5,
  // class 0x80 subtype 0x40, kind `kind`, at (x, y, z).
  static std::vector<field_value> blast(uint32_t kind, int32_t x, int32_t y, int32_t z) {
    return merged({handed(), {{0, 1, 5}, {2, 2, 0x4080}, {13, 1, kind}, {56, 2, h16(x)},
                                {58, 2, h16(y)}, {60, 2, h16(z)}}});
  }
  // A destroyed gun's first smoke frame on the one 72-byte work handed out
  // twice here: the emitter at the gun's part, then the explosion 32 above
  // it laid over the emitter.
  static std::vector<field_value> gun_smoke(int32_t x, int32_t y, int32_t z) {
    return merged({smoke(x, y, z), blast(1, x, y - 32, z)});
  }
  // The dust or muzzle effect in the 72-byte work the allocator hands out:
  // flags 3, class 15 subtype 3, +12 = 1, at (x, y, z).
  static std::vector<field_value> dust(int32_t x, int32_t y, int32_t z) {
    return merged({handed(), {{0, 1, 3}, {2, 2, 783}, {12, 1, 1}, {28, 2, h16(x)}, {30, 2, h16(y)},
                                {32, 2, h16(z)}}});
  }
  // A 268-byte work at (x, y, z): its position and the 16.16 mirrors.
  static std::vector<field_value> placed(int32_t x, int32_t y, int32_t z) {
    return {{20, 2, h16(x)}, {22, 2, h16(y)}, {24, 2, h16(z)},
            {28, 4, uint32_t(x) << 16}, {32, 4, uint32_t(y) << 16}, {36, 4, uint32_t(z) << 16}};
  }
  // A piece of debris in the 268-byte work the allocator hands out: its
  // link into the first player work, flags 1, class 0 subtype 5, 80 above
  // its part (x, y, z); the move aside is answered.
  static std::vector<field_value> scrap(int32_t x, int32_t y, int32_t z) {
    return merged({handed(true), {{0, 1, 1}, {2, 2, 0x0500}, {184, 4, 0x800B5558}}, placed(x, y - 80, z)});
  }
  // A gun's shot in the 268-byte work the allocator hands out: flags 3,
  // class 1, routine byte 0, +15 = 1, 32 above the gun at (x, y, z); the
  // move along the line and the velocity are answered.
  static std::vector<field_value> gun_shot(int32_t x, int32_t y, int32_t z) {
    return merged({handed(true), {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 1}}, placed(x, y - 32, z)});
  }
  bool turret_present = true, effects_full = false, shots_full = false;
  uint32_t rand_value = 0, facing = 1, in_line = 1, turn = 0, heading = 0, box_result = 0,
           holdable = 1;
  std::vector<uint32_t> distances;
  // The debris pair with both works free: each piece placed 2608 ahead and
  // 176 aside, its tumble from two rand draws, its dust.
  static std::vector<port_test::expected_call> debris_calls() {
    std::vector<port_test::expected_call> calls;
    for (const int32_t side : {176, -176})
      calls.insert(calls.end(), {{"func_80031518"},
                                 {"func_8002FFC4", {kShot + 20, kShot + 28, 0x123, 2608, 0, uint32_t(side)}},
                                 {"rand"},
                                 {"rand"},
                                 {"RotMatrixYXZ", {kWork + 780, kShot + 140}},
                                 {"ScaleMatrix", {kShot + 140, kWork + 756}},
                                 {"func_80031618"}});
    return calls;
  }
  static std::vector<field_value> tumble_fields(uint32_t r) {
    return {{756, 4, 512}, {760, 4, 512}, {764, 4, 512}, {780, 2, (0u - (r & 0x3FF)) & 0xFFFF},
            {782, 2, r & 0xFFF}, {784, 2, 0}};
  }
};

// ---- the map collision step --------------------------------------------------

// No map contact: nothing more; a contact h: the work put back out of the
// map, then the contact answered with range 0x8000.
TEST_F(St19MechTest, TheMapStepPushesOutOnlyOnAContact) {
  for (const uint32_t contact : {0u, 0x801C0040u}) {
    SCOPED_TRACE(contact);
    import_calls.clear();
    answer_import("func_80049C24", [contact](const port_test::import_call&) { return contact; });
    const std::vector<uint8_t> before = bytes(kWork, 960);
    if (contact)
      expect_calls({{"func_80049C24", {kWork}}, {"func_80037BB4", {kWork}},
                    {"func_80037738", {contact, 0x8000}}});
    else
      expect_calls({{"func_80049C24", {kWork}}});
    expect_effect(kWork, {});
    call(0x80107040, kWork);
    EXPECT_EQ(args_of("func_80049C24"), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_80037BB4"), contact ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    const auto answer = calls_of("func_80037738");
    ASSERT_EQ(answer.size(), contact ? 1u : 0u);
    if (contact) {
      EXPECT_EQ(answer[0].args[0], contact);
      EXPECT_EQ(answer[0].args[1], 0x8000u);
    }
    EXPECT_EQ(bytes(kWork, 960), before);
  }
}

// ---- set-up ----------------------------------------------------------------

TEST_F(St19MechTest, SetUpReadsTheClassRecordAndMountsTheTurret) {
  poke8(kWork + 2, 3);
  poke32(0x80098844, kClassTable);
  poke32(kClassTable + 12, kClassRec);
  poke8(kClassRec + 8, 10);
  poke8(kClassRec + 10, 0x90);
  poke8(kClassRec + 11, 4);
  poke16(kWork + 86, 1234);
  put_halves(kWork + 384, {100, -200, 300, 0});
  poke8(kTurret + 1, 9);
  expect_calls(set_up_calls());
  std::vector<field_value> fields = set_up_fields(640, 0x90, 64);
  fields.push_back({12, 1, 9});  // the turret's slot id
  expect_effect(kWork, fields);
  // The turret: class 64, flags 1, the machine's slot id and heading, its
  // flags cleared, on the machine's part 0.
  expect_effect(kTurret, merged({handed(true), {{0, 1, 1}, {2, 2, 64}, {4, 2, 0}, {12, 1, 5}, {13, 1, 0},
                                               {14, 1, 0}, {15, 1, 0}, {86, 2, 1234}},
                                 placed(100, -200, 300)}));
  call(kInit, kWork);
  EXPECT_EQ(s16(kWork + 110), 640);
  EXPECT_EQ(s16(kWork + 176), 640);
  EXPECT_EQ(s16(kWork + 178), 640);
  EXPECT_EQ(peek8(kWork + 115), 0x90u);
  EXPECT_EQ(s16(kWork + 856), 64);
  EXPECT_EQ(s16(kWork + 858), 64);
  EXPECT_EQ(peek16(kWork + 8), 1u) << "mode 1, behaviour 0";
  EXPECT_EQ(peek16(kWork + 172), 0x0303u);
  EXPECT_EQ(peek8(kWork + 867), 0x04u);
  EXPECT_EQ(peek8(kWork + 0) & 0x42, 0x42u);
  EXPECT_EQ(peek32(kWork + 120), 0x80117ACCu);
  EXPECT_EQ(peek8(kWork + 868), 20u);
  EXPECT_EQ(peek16(kWork + 872), 0x080Cu);
  EXPECT_EQ(peek16(kWork + 852), 240u);
  EXPECT_EQ(peek16(kWork + 854), 104u);
  EXPECT_EQ(imports_args("func_80036478", 0, 3), (std::vector<uint32_t>{kWork + 820, 0, 0xFFFFFFA0}));
  EXPECT_EQ(imports_args("func_8005D620", 0, 5), (std::vector<uint32_t>{kWork, 0, 0, 96, 0x2C786060}));
  // The turret: class 64, the machine's slot id, heading and part 0.
  EXPECT_EQ(peek8(kTurret + 2), 64u);
  EXPECT_EQ(peek8(kTurret + 0), 1u);
  EXPECT_EQ(peek8(kTurret + 12), 5u);
  EXPECT_EQ(peek16(kTurret + 86), 1234u);
  EXPECT_EQ(s16(kTurret + 20), 100);
  EXPECT_EQ(s16(kTurret + 22), -200);
  EXPECT_EQ(peek32(kTurret + 32), uint32_t(-200) << 16);
  EXPECT_EQ(peek8(kWork + 12), 9u) << "the turret's slot id";
}

TEST_F(St19MechTest, SetUpWithoutATurretKeepsItsSlotByte) {
  turret_present = false;
  poke32(0x80098844, kClassTable);
  poke32(kClassTable, kClassRec);
  poke8(kWork + 12, 0x33);
  expect_calls(set_up_calls());
  expect_effect(kWork, set_up_fields(0, 0, 0));
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 12), 0x33u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

TEST_F(St19MechTest, MainSavesTheFrameRestoresColoursTakesARandomAndRunsTheMode) {
  poke32(0x80117B38 + 4, kFake);
  poke8(kWork + 8, 1);
  put_halves(kWork + 20, {1, 2, 3, 4});
  poke16(kWork + 350, 0x1234);
  for (uint32_t k = 0; k < 8; ++k) poke16(kWork + 390 + 8 * k, 0x7FFF);
  rand_value = 0x4321;
  expect_calls({{"rand"}, {kFake, {kWork}}});
  std::vector<field_value> fields = start_copies(bytes(kWork, 960));
  fields.insert(fields.end(), {{350, 2, 0}, {864, 2, 0x4321}});
  for (uint32_t k = 0; k < 8; ++k) fields.push_back({390 + 8 * k, 2, 0x4210});
  expect_effect(kWork, fields);
  call(kMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFake});
  EXPECT_EQ(peek16(kWork + 350), 0u);
  EXPECT_EQ(words(kWork + 44, 2), words(kWork + 20, 2));
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(peek16(kWork + 390 + 8 * k), 0x4210u) << k;
  EXPECT_EQ(peek16(kWork + 864), 0x4321u);
}

// ---- damage ----------------------------------------------------------------

TEST_F(St19MechTest, BodyHitsLowerTheHpFlashAndSwitchToTheDyingModeOnce) {
  const struct {
    const char* what;
    int hp;
    uint32_t hit;
    int hp_after;
    bool flash, dies;
  } cases[] = {
      {"high byte only", 100, 0xFF000000, 100, false, false},
      {"hit of 10", 100, 0x0A, 90, true, false},
      {"down to 0 lives", 10, 0x0A, 0, true, false},
      {"below 0", 5, 0x0A, -5, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke16(kWork + 8, 0x0201);
    poke8(kWork + 10, 7);
    poke16(kWork + 110, uint16_t(c.hp));
    poke32(kWork + 788, c.hit);
    poke16(kWork + 390, 0x4210);
    poke8(kTurret + 14, 0);
    poke16(kTurret + 8, 0x0401);
    poke32(kWork + 752, 0);
    // A flash: the colours, the turret's flash request, the sound; a death:
    // mode 3, the turret's wreck mode, animation 6, the body's smoke.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{110, 2, uint32_t(c.hp_after) & 0xFFFF}};
    if (c.flash) {
      calls = {{"func_80036294", {kTurretSlot}}, {"Sound_call2", {160, kWork + 20}}};
      for (uint32_t k = 0; k < 8; ++k) fields.push_back({390 + 8 * k, 2, 0x7FFF});
    }
    if (c.dies) {
      calls = {{"func_80036294", {kTurretSlot}}, {"func_80032304", {kWork, 6, 0}},
               {"func_80031618"}};
      fields.insert(fields.end(), {{8, 1, 3}, {9, 1, 0}, {10, 1, 0}, {172, 1, 6},
                                   {752, 4, kEffect}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    // The turret's flash request; its wreck mode; the body's smoke at part 0.
    if (c.flash) expect_effect(kTurret, {{14, 1, 1}});
    if (c.dies) {
      expect_effect(kTurret, {{8, 1, 3}, {9, 1, 0}, {10, 1, 0}});
      expect_effect(kEffect, smoke(kPart0X, kPart0Y, kPart0Z));
    }
    call(kDamage, kWork);
    EXPECT_EQ(s16(kWork + 110), c.hp_after);
    EXPECT_EQ(peek16(kWork + 390), c.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(peek8(kTurret + 14), c.flash ? 1u : 0u);
    EXPECT_EQ(args_of("Sound_call2"), c.flash ? std::vector<uint32_t>{160} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 8), c.dies ? 3u : 1u);
    EXPECT_EQ(peek8(kTurret + 8), c.dies ? 3u : 1u);
    if (c.dies) {
      EXPECT_EQ(peek8(kWork + 9), 0u);
      EXPECT_EQ(peek8(kWork + 10), 0u);
      EXPECT_EQ(peek8(kWork + 172), 6u);
      EXPECT_EQ(args_of("func_80032304", 1), std::vector<uint32_t>{6});
      EXPECT_EQ(peek32(kWork + 752), kEffect) << "the body's smoke";
    }
  }
  // Dead: the HP keeps falling, the switch does not come again; the smoke
  // follows part 0.
  import_calls.clear();
  put_halves(kWork + 384, {7, 8, 9, 0});
  poke16(kEffect + 34, 0xABCD);  // past the three halves it follows
  poke32(kWork + 788, 3);
  expect_calls({});
  expect_effect(kWork, {{110, 2, uint32_t(-8) & 0xFFFF}});
  expect_effect(kEffect, {{28, 2, 7}, {30, 2, 8}, {32, 2, 9}});
  call(kDamage, kWork);
  EXPECT_EQ(peek16(kEffect + 34), 0xABCDu);
  EXPECT_EQ(s16(kWork + 110), -8);
  EXPECT_TRUE(calls_of("func_80032304").empty());
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  EXPECT_EQ(words(kEffect + 28, 1), std::vector<uint32_t>{0x00080007});
  EXPECT_EQ(peek16(kEffect + 32), 9u);
}

TEST_F(St19MechTest, GunsTakeDamageApartAndADestroyedOneSmokesAndExplodes) {
  const struct {
    const char* what;
    uint32_t gun;
    int hp;
    uint32_t hit;
    int hp_after;
    bool sound, destroyed;
  } cases[] = {
      {"gun 0 hit", 0, 20, 5, 15, true, false},
      {"gun 1 hit to 0", 1, 5, 5, 0, true, false},
      {"gun 0 destroyed", 0, 3, 5, -2, true, true},
      {"gun 1 destroyed", 1, 3, 5, -2, true, true},
      {"a negative gun takes no hits", 0, -1, 5, -1, false, true},
      {"high byte only", 1, 3, 0x07000000, 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kWork + 744, 8, 0);
    fill(kWork + 796, 16, 0);
    fill(kEffect, 72, 0);
    import_calls.clear();
    poke16(kWork + 110, 100);
    poke8(kWork + 8, 1);
    poke8(kWork + 267 + 12 * c.gun, 0);
    poke16(kWork + 856 + 2 * c.gun, uint16_t(c.hp));
    poke16(kWork + 858 - 2 * c.gun, 50);
    poke32(kWork + 796 + 8 * c.gun, c.hit);
    poke16(kWork + 422 + 24 * c.gun, 0x4210);
    put_halves(kWork + 416 + 24 * c.gun, {40, 50, 60, 0x4210});
    // A hit: the sound at the gun's place, its flash, its HP; destroyed:
    // the smoke's work, the mark, the explosion's work.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{856 + 2 * c.gun, 2, uint32_t(c.hp_after) & 0xFFFF}};
    if (c.sound) {
      calls.push_back({"Sound_call2", {160, kWork + 416 + 16 * c.gun}});
      fields.push_back({422 + 24 * c.gun, 2, 0x7FFF});
    }
    if (c.destroyed) {
      calls.insert(calls.end(), {{"func_80031618"}, {"func_80031618"}});
      fields.insert(fields.end(), {{744 + 4 * c.gun, 4, kEffect}, {267 + 12 * c.gun, 1, 255}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    if (c.destroyed) expect_effect(kEffect, gun_smoke(40, 50, 60));
    call(kDamage, kWork);
    EXPECT_EQ(s16(kWork + 856 + 2 * c.gun), c.hp_after);
    EXPECT_EQ(args_of("Sound_call2", 1),
              c.sound ? std::vector<uint32_t>{kWork + 416 + 16 * c.gun} : std::vector<uint32_t>{});
    EXPECT_EQ(peek16(kWork + 422 + 24 * c.gun), c.sound ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(peek8(kWork + 267 + 12 * c.gun), c.destroyed ? 255u : 0u);
    EXPECT_EQ(peek32(kWork + 744 + 4 * c.gun), c.destroyed ? kEffect : 0u);
    EXPECT_EQ(s16(kWork + 858 - 2 * c.gun), 50) << "the other gun untouched";
  }
}

// With the 72-byte pool full the gun's smoke, mark and explosion come again
// each frame; once the emitter exists it follows the gun.
TEST_F(St19MechTest, DestroyedGunRetriesItsSmokeWhileThePoolIsFull) {
  poke16(kWork + 110, 100);
  poke16(kWork + 856, uint16_t(-4));
  poke16(kWork + 858, 10);
  put_halves(kWork + 416, {40, 50, 60, 0});
  effects_full = true;
  for (int i = 0; i < 2; ++i) {
    expect_calls({{"func_80031618"}, {"func_80031618"}});
    expect_effect(kWork, {{267, 1, 255}});
    call(kDamage, kWork);
  }
  EXPECT_EQ(peek32(kWork + 744), 0u);
  EXPECT_EQ(calls_of("func_80031618").size(), 4u) << "smoke and explosion, twice";
  effects_full = false;
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  expect_effect(kWork, {{267, 1, 255}, {744, 4, kEffect}});
  expect_effect(kEffect, gun_smoke(40, 50, 60));
  call(kDamage, kWork);
  EXPECT_EQ(peek32(kWork + 744), kEffect);
  EXPECT_EQ(peek8(kEffect + 13), 1u) << "the explosion shares the work here";
  put_halves(kWork + 416, {41, 51, 61, 0});
  expect_calls({});
  expect_effect(kWork, {});
  expect_effect(kEffect, {{28, 2, 41}, {30, 2, 19}, {32, 2, 61}});  // the emitter follows, 32 above
  call(kDamage, kWork);
  EXPECT_EQ(s16(kEffect + 28), 41);
  EXPECT_EQ(s16(kEffect + 30), 19);
  EXPECT_EQ(s16(kEffect + 32), 61);
}

// ---- the active mode ---------------------------------------------------------

class St19MechActiveTest : public St19MechTest {
 protected:
  St19MechActiveTest() {
    poke32(0x80117B50, kFake);
    poke32(0x80117B48, kFake + 0x10);
    poke8(kWork + 8, 1);
    poke16(kWork + 110, 100);
    poke16(kWork + 856, 10);
    poke16(kWork + 858, 10);
    // Parts 1 to 7 where the model's part matrices put them, in the
    // normal colour.
    for (uint32_t k = 1; k < 8; ++k) put_halves(kWork + 384 + 8 * k, {px(k), py(k), pz(k), 0x4210});
  }
  static int px(uint32_t k) { return 100 + 10 * int(k); }
  static int py(uint32_t k) { return -30 - 5 * int(k); }
  static int pz(uint32_t k) { return 200 + 7 * int(k); }
  std::vector<uint32_t> volume_sizes() { return args_of("func_800341BC", 1); }
  // An active frame's calls after the damage step's: the map step (awake),
  // the hit test, the behaviour and (awake) gun routines, the pose, the
  // volumes by part (the flanks moved 704 ahead, the live guns'), then the
  // footfall's.
  std::vector<port_test::expected_call> active_calls(
      std::vector<port_test::expected_call> damage, std::vector<port_test::expected_call> footfall) {
    const uint32_t flags = peek8(kWork + 867);
    const uint32_t contact = uint32_t(int32_t(int8_t(peek8(kWork + 115))));
    std::vector<port_test::expected_call> calls = std::move(damage);
    if (flags & 0x04) calls.push_back({"func_80049C24", {kWork}});
    calls.push_back({"func_8003648C", {kWork + 820, kWork}});
    calls.push_back({kFake, {kWork}});
    if (flags & 0x04) calls.push_back({kFake + 0x10, {kWork}});
    calls.insert(calls.end(), {{"func_80032538", {kWork}}, {"func_8003346C", {kWork}}});
    auto volume = [&](uint32_t size, uint32_t record, uint32_t kind, uint32_t h) {
      return port_test::expected_call{
          "func_800341BC", {kWork + 772, size, 0, 0x8000, 5, kWork + record, contact | kind, 0, h}};
    };
    const port_test::expected_call ahead = {"func_8002FFC4", {kWork + 772, kWork + 756, 0x123, 704, 0, 0}};
    calls.insert(calls.end(), {volume(180, 788, 0x05080000, 0), volume(160, 812, 0x05080000, 0x80),
                               volume(160, 812, 0x05080000, 0x80), volume(160, 812, 0x05080000, 0x80),
                               ahead, volume(163, 812, 0x05080000, 0x80),
                               ahead, volume(163, 812, 0x05080000, 0x80)});
    if (int16_t(peek16(kWork + 856)) > 0) calls.push_back(volume(36, 796, 0x04080000, 0));
    if (int16_t(peek16(kWork + 858)) > 0) calls.push_back(volume(36, 804, 0x04080000, 0));
    calls.insert(calls.end(), footfall.begin(), footfall.end());
    return calls;
  }
  // The scratch of the volumes as the last one leaves it: the second
  // flank's (part 6) 16.16 point 160 up, the point of the last volume
  // registered (gun 1's part 7 32 down, else part 6 160 up; the move ahead
  // is answered) with its colour, the hit words cleared.
  std::vector<field_value> active_fields(bool gun1_live) {
    const uint32_t last = gun1_live ? 7 : 6;
    const int up = gun1_live ? -32 : 160;
    return {{756, 4, uint32_t(px(6)) << 16}, {760, 4, uint32_t(py(6) + 160) << 16},
            {764, 4, uint32_t(pz(6)) << 16}, {772, 2, h16(px(last))}, {774, 2, h16(py(last) + up)},
            {776, 2, h16(pz(last))}, {778, 2, 0x4210},
            {788, 4, 0}, {796, 4, 0}, {804, 4, 0}, {812, 4, 0}};
  }
};

TEST_F(St19MechActiveTest, VolumesUseTheSignedContactByteAndOnlyLiveGuns) {
  const struct {
    uint32_t contact;
    int gun0, gun1;
    std::vector<uint32_t> sizes;
    uint32_t body_word;
  } cases[] = {
      {0x10, 10, 10, {180, 160, 160, 160, 163, 163, 36, 36}, 0x05080010},
      {0x90, 10, 10, {180, 160, 160, 160, 163, 163, 36, 36}, 0xFFFFFF90},
      {0x10, 0, 10, {180, 160, 160, 160, 163, 163, 36}, 0x05080010},
      {0x10, -1, -1, {180, 160, 160, 160, 163, 163}, 0x05080010},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke8(kWork + 115, c.contact);
    poke16(kWork + 856, uint16_t(c.gun0));
    poke16(kWork + 858, uint16_t(c.gun1));
    put_halves(kWork + 384, {1, 100, 3, 0});
    // Both guns below 0: each gets its smoke and explosion works.
    std::vector<port_test::expected_call> damage;
    std::vector<field_value> fields = active_fields(c.gun1 > 0);
    if (c.gun0 < 0 && c.gun1 < 0) {
      damage = {{"func_80031618"}, {"func_80031618"}, {"func_80031618"}, {"func_80031618"}};
      fields.insert(fields.end(), {{267, 1, 255}, {279, 1, 255}, {744, 4, kEffect}, {748, 4, kEffect}});
    }
    expect_calls(active_calls(damage, {}));
    expect_effect(kWork, fields);
    // Gun 1's smoke and explosion last on the one work (at its part 7).
    if (c.gun0 < 0 && c.gun1 < 0) expect_effect(kEffect, gun_smoke(px(7), py(7), pz(7)));
    call(kActive, kWork);
    EXPECT_EQ(volume_sizes(), c.sizes);
    EXPECT_EQ(args_of("func_800341BC", 6).front(), c.body_word);
    EXPECT_EQ(args_of("func_800341BC", 5).front(), kWork + 788);
    EXPECT_EQ(args_of("func_800341BC", 4).front(), 5u);
    const auto h = args_of("func_800341BC", 8);
    EXPECT_EQ(std::vector<uint32_t>(h.begin(), h.begin() + 6),
              (std::vector<uint32_t>{0, 0x80, 0x80, 0x80, 0x80, 0x80}));
    EXPECT_EQ(args_of("func_8002FFC4", 3), (std::vector<uint32_t>{704, 704}));
  }
}

// Whatever reaches the armour record is cleared without effect; the three
// other hit words are read and cleared.
TEST_F(St19MechActiveTest, OnlyTheBodyAndGunHitWordsAreRead) {
  poke32(kWork + 812, 50);
  expect_calls(active_calls({}, {}));
  expect_effect(kWork, active_fields(true));
  call(kActive, kWork);
  EXPECT_EQ(s16(kWork + 110), 100);
  EXPECT_EQ(peek32(kWork + 812), 0u);
  poke32(kWork + 788, 1);
  poke32(kWork + 796, 2);
  poke32(kWork + 804, 3);
  // The body's flash (the turret told, the sound), then each gun's sound
  // at its place.
  expect_calls(active_calls({{"func_80036294", {kTurretSlot}},
                             {"Sound_call2", {160, kWork + 20}},
                             {"Sound_call2", {160, kWork + 416}},
                             {"Sound_call2", {160, kWork + 432}}},
                            {}));
  std::vector<field_value> fields = active_fields(true);
  fields.insert(fields.end(), {{110, 2, 99}, {856, 2, 8}, {858, 2, 7}});
  for (uint32_t k = 0; k < 8; ++k) fields.push_back({390 + 8 * k, 2, 0x7FFF});
  fields.push_back({778, 2, 0x7FFF});  // the last volume's copy of part 7, flashed
  expect_effect(kWork, fields);
  expect_effect(kTurret, {{14, 1, 1}});  // the turret's flash request
  call(kActive, kWork);
  EXPECT_EQ(s16(kWork + 110), 99);
  EXPECT_EQ(s16(kWork + 856), 8);
  EXPECT_EQ(s16(kWork + 858), 7);
  EXPECT_EQ(words(kWork + 788, 1), std::vector<uint32_t>{0});
  EXPECT_EQ(words(kWork + 796, 1), std::vector<uint32_t>{0});
  EXPECT_EQ(words(kWork + 804, 1), std::vector<uint32_t>{0});
}

// Only an awake machine (move flag 0x04) takes the map step; the other
// move flags do not wake it.
TEST_F(St19MechActiveTest, OnlyAnAwakeMachineTakesTheMapStep) {
  for (const auto& [flags, steps] : {std::pair{0x0Bu, 0u}, std::pair{0x04u, 1u}}) {
    SCOPED_TRACE(flags);
    import_calls.clear();
    poke8(kWork + 867, flags);
    // Asleep but latched (0x01): the swing renewed while the camera is
    // still; the latch kept.
    const port_test::expected_call swing = {"Swing_Camera2", {15, 2000, 5000, kWork + 20}};
    std::vector<field_value> fields = active_fields(true);
    if (flags & 0x01) fields.push_back({867, 1, 0x09});
    expect_calls(active_calls({}, flags & 0x01 ? std::vector<port_test::expected_call>{swing}
                                               : std::vector<port_test::expected_call>{}));
    expect_effect(kWork, fields);
    call(kActive, kWork);
    EXPECT_EQ(args_of("func_80049C24"), std::vector<uint32_t>(steps, kWork));
  }
}

// Frame flags by frame: footfall 0x01, lift 0x04. Sound 432 only on the
// frame that latches; while latched (the lift frame included) the swing is
// renewed when it has died.
TEST_F(St19MechActiveTest, FootfallSoundPlaysOncePerLatch) {
  const struct {
    uint32_t frame_flags;
    uint32_t swing;  // the camera's swing byte
    bool sound, swing_call;
    uint32_t flags_after;
  } frames[] = {
      {0x01, 0, true, true, 0x05},  {0x01, 3, false, false, 0x05}, {0x00, 0, false, true, 0x05},
      {0x04, 0, false, true, 0x06}, {0x00, 0, false, false, 0x06}, {0x01, 9, true, true, 0x05},
  };
  int i = 0;
  for (const auto& c : frames) {
    SCOPED_TRACE(testing::Message() << "frame " << i++);
    import_calls.clear();
    poke8(kWork + 166, c.frame_flags);
    poke8(0x800A395F, c.swing);
    std::vector<port_test::expected_call> footfall;
    if (c.sound) footfall.push_back({"Sound_call2", {432, kWork + 20}});
    if (c.swing_call) footfall.push_back({"Swing_Camera2", {15, 2000, 5000, kWork + 20}});
    expect_calls(active_calls({}, footfall));
    std::vector<field_value> fields = active_fields(true);
    fields.push_back({867, 1, c.flags_after});
    expect_effect(kWork, fields);
    call(kActive, kWork);
    EXPECT_EQ(args_of("Sound_call2"), c.sound ? std::vector<uint32_t>{432} : std::vector<uint32_t>{});
    EXPECT_EQ(calls_of("Swing_Camera2").size(), c.swing_call ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 867), c.flags_after);
  }
  EXPECT_EQ(imports_args("Swing_Camera2", 0, 4), (std::vector<uint32_t>{15, 2000, 5000, kWork + 20}));
}

TEST_F(St19MechActiveTest, DeathInTheDamageStepSkipsTheRestOfTheFrame) {
  poke16(kWork + 110, 1);
  poke32(kWork + 788, 5);
  poke8(kWork + 0, 0x02);
  // The death: the turret's wreck mode, animation 6, the body's smoke; then
  // only the pose, the shadow and the hit words.
  expect_calls({{"func_80036294", {kTurretSlot}},
                {"func_80032304", {kWork, 6, 0}},
                {"func_80031618"},
                {"func_80032538", {kWork}},
                {"func_8003346C", {kWork}},
                {"func_8002C8CC", {kWork, 300, 512, 1}}});
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 0}, {10, 1, 0}, {110, 2, uint32_t(-4) & 0xFFFF},
                        {172, 1, 6}, {752, 4, kEffect}, {788, 4, 0}});
  expect_effect(kTurret, {{8, 1, 3}, {9, 1, 0}, {10, 1, 0}});
  expect_effect(kEffect, smoke(kPart0X, kPart0Y, kPart0Z));
  call(kActive, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_TRUE(called().empty()) << "no behaviour or gun routine";
  EXPECT_TRUE(calls_of("func_800341BC").empty());
  EXPECT_EQ(calls_of("func_8003346C").size(), 1u);
  EXPECT_EQ(imports_args("func_8002C8CC", 0, 4), (std::vector<uint32_t>{kWork, 300, 512, 1}));
}

// ---- guns ------------------------------------------------------------------

class St19MechGunTest : public St19MechTest {
 protected:
  St19MechGunTest() {
    poke16(kWork + 856, 10);
    poke16(kWork + 858, 10);
    poke16(kPlayer + 22, 0);
    poke16(kTurret + 22, -100);
    poke8(kWork + 868, 0);
    poke32(kWork + 128, 0x00400000);  // the player within the fire gate
    // The guns' parts 4 and 7 where the model's part matrices put them.
    put_halves(kWork + 416, {kGunX, kGunY, kGunZ, 0x4210});
    put_halves(kWork + 440, {kGunX + 40, kGunY, kGunZ - 20, 0x4210});
  }
  static constexpr int kGunX = 270, kGunY = -90, kGunZ = -450;
  // The machine's heading as the fixture places it: the guns' lines are
  // their angles about it.
  static uint32_t about_heading(uint32_t angle) { return (0x123 + angle) & 0xFFF; }
  // Gun 0's 16.16 point, its line's start.
  static std::vector<field_value> gun0_point() {
    return {{756, 4, uint32_t(kGunX) << 16}, {760, 4, uint32_t(kGunY) << 16}, {764, 4, uint32_t(kGunZ) << 16}};
  }
  // The aim's calls: the turret found, the machine's cone, then (a live
  // gun) its turn by at most 12 and, past the delay, its line test.
  std::vector<port_test::expected_call> aim_calls(uint32_t gun_part, uint32_t angle, bool turns,
                                                  bool line) {
    std::vector<port_test::expected_call> calls = {
        {"func_80036294", {kTurretSlot}},
        {"func_80031DCC", {kWork + 28, peek16(kWork + 86), 1024, 0x800B51CC, peek16(kPlayer + 86), 2048}}};
    if (turns) calls.push_back({"func_80031BEC", {kWork + gun_part, 0x800B51C4, angle, 12}});
    if (line)
      calls.push_back({"func_80031DCC", {kWork + 756, (angle + turn) & 0xFFF, 16, 0x800B51CC,
                                         peek16(kPlayer + 86), 2048}});
    return calls;
  }
  // Runs aim/fire as the gun table would for `frames` frames; the guns
  // fired (0 or 1) in order.
  // States one frame of the gun table by the gun, step and delay it finds
  // (the player in the cone and in line, the guns at 0 and turning by 0):
  // the aim waits out the delay, then a live gun tests its line; the fire
  // shoots from a live gun and hands over to the other gun.
  void expect_gun_frame() {
    const uint32_t g = peek8(kWork + 870), delay = peek8(kWork + 868);
    const bool live = int16_t(peek16(kWork + 856 + 2 * g)) > 0;
    const uint32_t angle = (peek16(kWork + 86) + peek16(kWork + 848 + 2 * g)) & 0xFFF;
    const uint32_t part = g ? 440 : 416;
    if (peek8(kWork + 869) == 0) {
      expect_calls(aim_calls(part, angle, live, live && delay == 0));
      if (delay) expect_effect(kWork, {{868, 1, delay - 1}});
      else if (live)
        expect_effect(kWork, {{756, 4, uint32_t(s16(kWork + part)) << 16},
                              {760, 4, uint32_t(s16(kWork + part + 2)) << 16},
                              {764, 4, uint32_t(s16(kWork + part + 4)) << 16}, {869, 1, 1}});
      else expect_effect(kWork, {{869, 1, 1}});
    } else {
      if (live) {
        expect_calls({{"func_80031518"},
                      {"Sound_call2", {433, kWork + 20}},
                      {"func_8002FFC4", {kShot + 20, kShot + 28, angle, 1904, 0, 0}},
                      {"func_80030EE8", {kShot, 0x800B5274, 98}},
                      {"func_80031618"}});
        const int32_t x = s16(kWork + part), y = s16(kWork + part + 2), z = s16(kWork + part + 4);
        expect_effect(kShot, gun_shot(x, y, z));
        expect_effect(kEffect, dust(x, y - 32, z));  // the muzzle effect where the shot is
      } else {
        expect_calls({});
      }
      expect_effect(kWork, {{868, 1, 20}, {869, 1, 0}, {870, 1, g ^ 1}});
    }
  }
  std::vector<uint32_t> run_guns(int frames) {
    std::vector<uint32_t> fired;
    for (int i = 0; i < frames; ++i) {
      const uint32_t g = peek8(kWork + 870);
      const size_t shots = calls_of("func_80031518").size();
      expect_gun_frame();
      call(peek8(kWork + 869) == 0 ? kGunAim : kGunFire, kWork);
      if (calls_of("func_80031518").size() > shots) fired.push_back(g);
    }
    return fired;
  }
};

TEST_F(St19MechGunTest, GunWaitsOutItsDelayAndFiresOnlyInLine) {
  poke8(kWork + 868, 20);
  in_line = 0;
  // 20 frames of delay, then out of line: the gun's 16.16 point tested and
  // nothing fired.
  for (uint32_t i = 1; i <= 25; ++i) {
    expect_calls(aim_calls(416, about_heading(0), true, i > 20));
    if (i <= 20) expect_effect(kWork, {{868, 1, 20 - i}});
    else expect_effect(kWork, gun0_point());
    call(kGunAim, kWork);
  }
  EXPECT_EQ(peek8(kWork + 869), 0u) << "out of line it keeps turning";
  EXPECT_EQ(peek8(kWork + 868), 0u);
  in_line = 1;
  expect_calls(aim_calls(416, about_heading(0), true, true));
  expect_effect(kWork, merged({gun0_point(), {{869, 1, 1}}}));
  call(kGunAim, kWork);
  EXPECT_EQ(peek8(kWork + 869), 1u);
  EXPECT_EQ(args_of("func_80031DCC", 2).back(), 16u) << "within +-16 of its line";
  // The shot 1904 ahead along gun 0's line, aimed at the player's target
  // point, and its muzzle effect; the delay again, gun 1 next.
  expect_calls({{"func_80031518"},
                {"Sound_call2", {433, kWork + 20}},
                {"func_8002FFC4", {kShot + 20, kShot + 28, about_heading(0), 1904, 0, 0}},
                {"func_80030EE8", {kShot, 0x800B5274, 98}},
                {"func_80031618"}});
  expect_effect(kWork, {{868, 1, 20}, {869, 1, 0}, {870, 1, 1}});
  expect_effect(kShot, gun_shot(kGunX, kGunY, kGunZ));
  expect_effect(kEffect, dust(kGunX, kGunY - 32, kGunZ));
  call(kGunFire, kWork);
  EXPECT_EQ(peek16(kWork + 868), 20u) << "delay 20, step 0";
  EXPECT_EQ(peek8(kWork + 870), 1u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{433});
  EXPECT_EQ(imports_args("func_80030EE8", 0, 3), (std::vector<uint32_t>{kShot, 0x800B5274, 98}));
  EXPECT_EQ(peek16(kEffect + 2), 783u) << "the muzzle effect";
}

// Gun 1 with the machine's heading and its angle summing past a full turn:
// the line test from the gun's 16.16 point, then a shot 1904 ahead along
// that line from 32 below the gun, and the muzzle effect where the shot is.
TEST_F(St19MechGunTest, AShotLeavesAlongTheGunsLineWithItsMuzzleEffect) {
  poke8(kWork + 870, 1);
  poke16(kWork + 86, 0xF00);
  poke16(kWork + 850, 0x200);
  put_halves(kWork + 440, {300, 40, -500, 0});
  put_halves(kWork + 20, {-7, 9, 11, 0});
  poke16(kPlayer + 86, 0x123);
  expect_calls(aim_calls(440, 0x100, true, true));
  expect_effect(kWork, {{756, 4, 300u << 16}, {760, 4, 40u << 16}, {764, 4, uint32_t(-500) << 16},
                        {869, 1, 1}});
  call(kGunAim, kWork);
  EXPECT_EQ(peek8(kWork + 869), 1u);
  EXPECT_EQ(words(kWork + 756, 3),
            (std::vector<uint32_t>{300u << 16, 40u << 16, uint32_t(-500) << 16}));
  EXPECT_EQ(imports_args("func_80031DCC", 1, 6),
            (std::vector<uint32_t>{kWork + 756, 0x100, 16, 0x800B51CC, 0x123, 2048}));

  fill_pattern(kShot, 268);
  fill_pattern(kEffect, 72);
  import_calls.clear();
  expect_calls({{"func_80031518"},
                {"Sound_call2", {433, kWork + 20}},
                {"func_8002FFC4", {kShot + 20, kShot + 28, 0x100, 1904, 0, 0}},
                {"func_80030EE8", {kShot, 0x800B5274, 98}},
                {"func_80031618"}});
  expect_effect(kWork, {{868, 1, 20}, {869, 1, 0}, {870, 1, 0}});
  expect_effect(kShot, gun_shot(300, 40, -500));
  expect_effect(kEffect, dust(300, 8, -500));
  call(kGunFire, kWork);
  EXPECT_EQ(imports_args("Sound_call2", 0, 2), (std::vector<uint32_t>{433, kWork + 20}));
  // The subtype as the allocator clears it.
  EXPECT_EQ(bytes(kShot, 5), (std::vector<uint8_t>{3, pattern_at(1), 1, 0, 0}));
  EXPECT_EQ(peek8(kShot + 15), 1u);
  EXPECT_EQ((std::vector<int>{s16(kShot + 20), s16(kShot + 22), s16(kShot + 24)}),
            (std::vector<int>{300, 8, -500}));
  EXPECT_EQ(imports_args("func_8002FFC4", 0, 6),
            (std::vector<uint32_t>{kShot + 20, kShot + 28, 0x100, 1904, 0, 0}));
  EXPECT_EQ(peek8(kEffect), 3u);
  EXPECT_EQ(peek16(kEffect + 2), 783u);
  EXPECT_EQ(peek8(kEffect + 12), 1u);
  EXPECT_EQ((std::vector<int>{s16(kEffect + 28), s16(kEffect + 30), s16(kEffect + 32)}),
            (std::vector<int>{300, 8, -500}));
}

TEST_F(St19MechGunTest, GunsHoldWhileThePlayerIsAboveTheTurretOrBehind) {
  poke16(kPlayer + 22, uint16_t(-101));
  expect_calls({{"func_80036294", {kTurretSlot}}});
  expect_effect(kWork, {});
  call(kGunAim, kWork);
  EXPECT_TRUE(calls_of("func_80031DCC").empty());
  poke16(kPlayer + 22, uint16_t(-100));
  facing = 0;
  turn = 5;
  expect_calls(aim_calls(416, about_heading(0), false, false));
  expect_effect(kWork, {});
  call(kGunAim, kWork);
  EXPECT_EQ(peek16(kWork + 848), 0u) << "out of the machine's +-1024 the guns do not turn";
  facing = 1;
  expect_calls(aim_calls(416, about_heading(0), true, true));
  expect_effect(kWork, merged({gun0_point(), {{848, 2, 5}, {869, 1, 1}}}));
  call(kGunAim, kWork);
  EXPECT_EQ(peek16(kWork + 848), 5u);
  EXPECT_EQ(args_of("func_80031BEC", 3).back(), 12u);
}

TEST_F(St19MechGunTest, OneGunDestroyedFiresEveryOtherCycleBothNever) {
  poke16(kWork + 858, uint16_t(-1));
  EXPECT_EQ(run_guns(100), (std::vector<uint32_t>{0, 0, 0}));
  // Both gone: switching every 22 frames.
  poke16(kWork + 856, uint16_t(-1));
  poke16(kWork + 868, 0);
  poke8(kWork + 870, 0);
  std::vector<int> switches;
  for (int i = 1; i <= 66; ++i) {
    const uint32_t g = peek8(kWork + 870);
    expect_gun_frame();
    call(peek8(kWork + 869) == 0 ? kGunAim : kGunFire, kWork);
    if (peek8(kWork + 870) != g) switches.push_back(i);
  }
  EXPECT_EQ(switches, (std::vector<int>{2, 24, 46}));
  EXPECT_EQ(calls_of("Sound_call2").size(), 3u) << "only the live gun's three shots";
}

TEST_F(St19MechGunTest, WithoutATurretTheGunsTurnButNeverFire) {
  turret_present = false;
  // The turret's slot as its last work left it.
  const uint32_t slot_flash = peek8(kTurret + 14), slot_mode = peek8(kTurret + 8);
  turn = 3;
  // No turret: the guns turn by 3 in the cone and stop there.
  for (uint32_t i = 0; i < 30; ++i) {
    expect_calls(aim_calls(416, about_heading(3 * i), true, false));
    expect_effect(kWork, {{848, 2, 3 * (i + 1)}});
    call(kGunAim, kWork);
  }
  EXPECT_EQ(peek8(kWork + 869), 0u);
  EXPECT_EQ(peek16(kWork + 848), 90u);
  // The flash request and the wreck mode go nowhere.
  poke16(kWork + 110, 5);
  poke32(kWork + 788, 2);
  std::vector<field_value> fields = {{110, 2, 3}};
  for (uint32_t k = 0; k < 8; ++k) fields.push_back({390 + 8 * k, 2, 0x7FFF});
  expect_calls({{"func_80036294", {kTurretSlot}}, {"Sound_call2", {160, kWork + 20}}});
  expect_effect(kWork, fields);
  call(kDamage, kWork);
  poke32(kWork + 788, 9);
  expect_calls({{"func_80036294", {kTurretSlot}}, {"func_80032304", {kWork, 6, 0}},
                {"func_80031618"}});
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 0}, {10, 1, 0}, {110, 2, uint32_t(-6) & 0xFFFF},
                        {172, 1, 6}, {752, 4, kEffect}});
  expect_effect(kEffect, smoke(kPart0X, kPart0Y, kPart0Z));  // the body's smoke at part 0
  call(kDamage, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kTurret + 14), slot_flash);
  EXPECT_EQ(peek8(kTurret + 8), slot_mode);
}

TEST_F(St19MechTest, DebrisTimerThrowsOnTheFirstAnimationEndThenEvery181st) {
  poke8(kWork + 167, 0xFF);
  put_halves(kWork + 424, {-40, 15, 70});  // part 5 where the model put it
  std::vector<int> throws;
  for (int i = 1; i <= 400; ++i) {
    const size_t before = calls_of("func_80031518").size();
    poke8(kWork + 9, 3);
    // The countdown at 0 throws the pair with its sound and starts 180.
    const uint32_t count = peek16(kWork + 860);
    if (count == 0) {
      std::vector<port_test::expected_call> calls = {{"Sound_call2", {434, kWork + 20}}};
      const auto debris = debris_calls();
      calls.insert(calls.end(), debris.begin(), debris.end());
      expect_calls(calls);
      std::vector<field_value> fields = tumble_fields(0);
      fields.insert(fields.end(), {{9, 1, 0}, {860, 2, 180}});
      expect_effect(kWork, fields);
      // The second piece (part 5) and its dust last on the one work each.
      expect_effect(kShot, scrap(-40, 15, 70));
      expect_effect(kEffect, dust(-40, 15 - 80, 70));
    } else {
      expect_calls({});
      expect_effect(kWork, {{9, 1, 0}, {860, 2, count - 1}});
    }
    call(kDebrisTimer, kWork);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    if (calls_of("func_80031518").size() > before) throws.push_back(i);
  }
  EXPECT_EQ(throws, (std::vector<int>{1, 182, 363}));
  poke8(kWork + 167, 0x10);
  poke8(kWork + 9, 3);
  expect_calls({});
  expect_effect(kWork, {});
  call(kDebrisTimer, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u) << "only at an animation end";
}

TEST_F(St19MechTest, DebrisBurstThrowsTwoTumblingScrapsFromTheFlanks) {
  poke8(kWork + 167, 0xFF);
  poke8(kWork + 9, 2);
  put_halves(kWork + 400, {10, 20, 30, 0});
  put_halves(kWork + 424, {-40, 15, 70});  // part 5 where the model put it
  rand_value = 0x1234;
  std::vector<port_test::expected_call> calls = {{"func_80032304", {kWork, 1, 0}},
                                                 {"Sound_call2", {434, kWork + 20}}};
  const auto debris = debris_calls();
  calls.insert(calls.end(), debris.begin(), debris.end());
  expect_calls(calls);
  std::vector<field_value> fields = tumble_fields(0x1234);
  fields.insert(fields.end(), {{9, 1, 3}, {172, 2, 0xFF01}});
  expect_effect(kWork, fields);
  // The second piece (part 5) and its dust last on the one work each.
  expect_effect(kShot, scrap(-40, 15, 70));
  expect_effect(kEffect, dust(-40, 15 - 80, 70));
  call(kDebrisBurst, kWork);
  EXPECT_EQ(peek16(kWork + 172), 0xFF01u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(args_of("func_8002FFC4", 5), (std::vector<uint32_t>{176, uint32_t(-176)}));
  EXPECT_EQ(args_of("func_8002FFC4", 3), (std::vector<uint32_t>{2608, 2608}));
  EXPECT_EQ(calls_of("RotMatrixYXZ").size(), 2u);
  EXPECT_EQ(s16(kWork + 780), -0x234);
  EXPECT_EQ(peek16(kWork + 782), 0x234u);
  EXPECT_EQ(words(kWork + 756, 3), (std::vector<uint32_t>{512, 512, 512}));
  EXPECT_EQ(peek32(kShot + 184), 0x800B5558u);
  EXPECT_EQ(peek16(kShot + 2), 0x0500u);
  shots_full = true;
  import_calls.clear();
  poke8(kWork + 9, 2);
  expect_calls({{"func_80032304", {kWork, 1, 0}},
                {"Sound_call2", {434, kWork + 20}},
                {"func_80031518"},
                {"func_80031518"}});
  expect_effect(kWork, {{9, 1, 3}});
  call(kDebrisBurst, kWork);
  EXPECT_TRUE(calls_of("RotMatrixYXZ").empty()) << "no scrap, no tumble";
  EXPECT_TRUE(calls_of("func_80031618").empty()) << "no dust";
}

// ---- walk graph --------------------------------------------------------------

class St19MechWalkTest : public St19MechTest {
 protected:
  St19MechWalkTest() {
    // Node 0 at (0, 0): neighbours 1 (entry 0), 255, 2 (entry 2), 255.
    put_halves(kNodes, {0, 0, 1000, 0, 0, 1000});
    put_neighbours(0, {1, 255, 2, 255});
  }
  void put_neighbours(uint32_t node, std::vector<uint8_t> n) {
    for (uint32_t e = 0; e < 4; ++e) poke8(kNeighbours + 4 * node + e, n[e]);
  }
};

TEST_F(St19MechWalkTest, PickPrefersTheNeighbourTowardThePlayer) {
  const struct {
    const char* what;
    std::vector<uint8_t> neighbours;
    uint32_t heading, box;
    uint32_t target;
  } cases[] = {
      {"entry 0 at 3000", {1, 255, 2, 255}, 3000, 0, 1},
      {"entry 2 at 2000", {1, 255, 2, 255}, 2000, 0, 2},
      {"511 is entry 3", {1, 255, 2, 4}, 511, 0, 4},
      {"none there, box entry 0 listed: first", {1, 255, 2, 255}, 1000, 0x10, 1},
      {"none there, box entry 1 none: entry 2 + bit 4", {255, 255, 2, 3}, 1000, 0x11, 3},
      {"none there, box entry 1 none: entry 2", {255, 255, 2, 255}, 1000, 0x01, 2},
      {"entry 3 none: first listed", {255, 255, 2, 255}, 4000, 0x11, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_neighbours(0, c.neighbours);
    poke8(kWork + 871, 0);
    poke8(kWork + 9, 1);
    poke16(kWork + 68, 0);
    poke8(kWork + 867, 0x05);
    heading = c.heading;
    box_result = c.box;
    // The heading to the player picks the entry; none there: the box test
    // against the player.
    const bool boxed = c.box != 0;
    std::vector<port_test::expected_call> calls = {{"func_80031198", {kWork + 20, 0x800B51C4}}};
    if (boxed)
      calls.push_back({"func_80030628", {kWork, 0x800B51B0, kWork + 780, kWork + 756, 2048}});
    expect_calls(calls);
    std::vector<field_value> fields = {{9, 1, 5},   {68, 2, 124}, {867, 1, 0x04},
                                       {871, 1, c.target}, {872, 1, 12}, {873, 1, 8}};
    // The box test takes the machine's place (300, 40, -500) into +196.
    if (boxed)
      fields.insert(fields.end(), {{196, 2, 300}, {198, 2, 40}, {200, 2, h16(-500)}, {202, 2, 0},
                                   {780, 2, 2}, {782, 2, 9}, {784, 2, 2}});
    expect_effect(kWork, fields);
    call(kNodePick, kWork);
    EXPECT_EQ(peek8(kWork + 871), c.target);
    EXPECT_EQ(peek8(kWork + 9), 5u);
    EXPECT_EQ(s16(kWork + 68), 124);
    EXPECT_EQ(peek16(kWork + 872), 0x080Cu);
    EXPECT_EQ(peek8(kWork + 867), 0x04u);
  }
}

TEST_F(St19MechWalkTest, NodeWithoutNeighboursKeepsTheMachineOnIt) {
  put_neighbours(0, {255, 255, 255, 255});
  poke8(kWork + 9, 1);
  heading = 3000;
  // No entry toward the player: the box test, and still nothing listed.
  expect_calls({{"func_80031198", {kWork + 20, 0x800B51C4}},
                {"func_80030628", {kWork, 0x800B51B0, kWork + 780, kWork + 756, 2048}}});
  expect_effect(kWork, {{196, 2, 300}, {198, 2, 40}, {200, 2, h16(-500)}, {202, 2, 0},
                        {780, 2, 2}, {782, 2, 9}, {784, 2, 2}});
  call(kNodePick, kWork);
  EXPECT_EQ(peek8(kWork + 871), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u) << "picks again";
}

// Distances by frame; the first growing one is the arrival.
TEST_F(St19MechWalkTest, WalkArrivesOnTheFirstGrowingDistanceSnappingXAndZ) {
  poke8(kWork + 871, 1);
  poke8(kWork + 9, 6);
  poke8(kWork + 867, 0x0A);
  put_halves(kWork + 20, {990, 77, 5, 0});
  poke16(kWork + 68, 124);  // the walking speed the pick gives
  distances = {50, 50, 30, 10, 12};
  const std::vector<port_test::expected_call> step = {
      {"func_8002FEA4", {kWork, 124, 0, 0}}, {"func_800302E4", {kWork + 20, kWork + 780}}};
  std::vector<port_test::expected_call> fresh = step;
  fresh.push_back({"func_800302E4", {kWork + 20, kWork + 780}});
  expect_calls(fresh);
  expect_effect(kWork, {{780, 2, 1000}, {782, 2, 77}, {784, 2, 0}, {836, 4, 50}, {840, 4, 50},
                        {867, 1, 0x02}});
  call(kNodeWalk, kWork);  // fresh: 50 against 50
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek8(kWork + 867), 0x02u);
  expect_calls(step);
  expect_effect(kWork, {{836, 4, 30}});
  call(kNodeWalk, kWork);  // 50 -> 30
  expect_calls(step);
  expect_effect(kWork, {{836, 4, 10}, {840, 4, 30}});
  call(kNodeWalk, kWork);  // 30 -> 10
  EXPECT_EQ(peek8(kWork + 9), 6u);
  expect_calls(step);
  expect_effect(kWork, {{9, 1, 7}, {20, 2, 1000}, {24, 2, 0}, {836, 4, 12}, {840, 4, 10}});
  call(kNodeWalk, kWork);  // 10 -> 12: passed
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(s16(kWork + 20), 1000);
  EXPECT_EQ(s16(kWork + 22), 77);
  EXPECT_EQ(s16(kWork + 24), 0);
  EXPECT_EQ(peek32(kWork + 840), 10u);
  EXPECT_EQ(peek32(kWork + 836), 12u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 4u);
  poke8(kWork + 867, 0x01);
  expect_calls({});
  expect_effect(kWork, {});
  call(kNodeWalk, kWork);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 4u) << "no move outside the stepping frames";
}

TEST_F(St19MechWalkTest, StepRoutinesFollowTheAnimation) {
  // Frame flag 0x10 starts animation 5, 0x20 animation 4, each a step on.
  const struct {
    uint32_t frame_flags, sub_after;
    std::vector<uint32_t> anims;
  } frames[] = {{0x30, 4, {5, 4}}, {0x10, 3, {5}}, {0x20, 3, {4}}, {0x00, 2, {}}};
  for (const auto& c : frames) {
    SCOPED_TRACE(c.frame_flags);
    import_calls.clear();
    poke8(kWork + 166, c.frame_flags);
    poke8(kWork + 9, 2);
    poke8(kWork + 172, 0);
    std::vector<port_test::expected_call> calls;
    for (uint32_t a : c.anims) calls.push_back({"func_80032304", {kWork, a, 0}});
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, c.sub_after}, {172, 1, c.anims.empty() ? 0u : c.anims.back()}});
    call(kFrameAnim, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub_after);
    EXPECT_EQ(args_of("func_80032304", 1), c.anims);
    EXPECT_EQ(peek8(kWork + 172), c.anims.empty() ? 0u : c.anims.back());
  }
  const struct {
    uint32_t routine, last, sub, after;
  } cases[] = {
      {kStepCycle, 0xFF, 6, 1}, {kStepCycle, 0xFF, 3, 4}, {kStepCycle, 0x00, 6, 6},
      {kStepReset, 0xFF, 6, 0}, {kStepReset, 0x7F, 6, 6},
  };
  for (const auto& c : cases) {
    poke8(kWork + 167, c.last);
    poke8(kWork + 9, c.sub);
    expect_calls({});
    expect_effect(kWork, {{9, 1, c.after}});
    call(c.routine, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.after);
  }
}

TEST_F(St19MechWalkTest, TurnStepRuns13x4Then12AndAlignedTurnEndsAtTheAnimationEnd) {
  poke8(kWork + 871, 1);
  poke8(kWork + 9, 5);
  poke16(kWork + 872, 0x080C);
  turn = 0;
  std::vector<uint32_t> steps;
  // The step grows by 8 tenths a frame: 13 with the rest 6, 4, 2, 0, then
  // 12 with 8; the turn toward node 1 (at 1000, 0) by the step before.
  const uint32_t rests[] = {6, 4, 2, 0, 8};
  for (uint32_t i = 0; i < 5; ++i) {
    // From the machine's heading 0x123; the target at its own height 40.
    expect_calls({{"func_80031BEC", {kWork + 20, kWork + 780, 0x123, i == 0 ? 12u : 13u}}});
    expect_effect(kWork, {{780, 2, 1000}, {782, 2, 40}, {784, 2, 0}, {872, 1, i < 4 ? 13u : 12u},
                          {873, 1, rests[i]}});
    call(kNodeTurn, kWork);
    steps.push_back(peek8(kWork + 872));
  }
  EXPECT_EQ(steps, (std::vector<uint32_t>{13, 13, 13, 13, 12}));
  EXPECT_EQ(peek8(kWork + 9), 5u);
  poke8(kWork + 167, 0xFF);
  poke8(kWork + 867, 0x14);
  expect_calls({{"func_80031BEC", {kWork + 20, kWork + 780, 0x123, 12}}});
  expect_effect(kWork, {{9, 1, 6}, {867, 1, 0x0C}, {872, 1, 13}, {873, 1, 6}});
  call(kNodeTurn, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek8(kWork + 867), 0x0Cu);
  // A realign frame commands the turret.
  poke8(kWork + 166, 0x08);
  expect_calls({{"func_80031BEC", {kWork + 20, kWork + 780, 0x123, 13}},
                {"func_80036294", {kTurretSlot}}});
  expect_effect(kWork, {{9, 1, 7}, {867, 1, 0x0C}, {872, 1, 13}, {873, 1, 4}});
  expect_effect(kTurret, {{13, 1, 4}});  // realign
  call(kNodeTurn, kWork);
  EXPECT_EQ(peek8(kTurret + 13), 4u);
}

// A turning frame, the whole work compared: the turn toward node 1 (at
// x 1000, z 0) taken unless paused; a new turn animation (2 turning left,
// 3 right) unless the turn's animation runs; a turn at the animation's end
// restarts it and resumes, one at a hold frame (+166 bit 0x40) pauses the
// heading, both with the step reset to 12/8; asleep it does nothing.
TEST_F(St19MechWalkTest, ATurningFrameAnimatesPausesAndResumes) {
  const struct {
    const char* what;
    int turn;
    uint8_t anim, prev, flags, last, frame;
    std::vector<port_test::expected_call> more;
    std::vector<field_value> writes;
  } rows[] = {
      {"left, a new animation", 5, 1, 0, 0x04, 0, 0, {{"func_80032304", {kWork, 2, 0}}},
       {{86, 2, 105}, {172, 1, 2}, {173, 1, 2}, {872, 1, 13}, {873, 1, 6}}},
      {"right, a new animation", -5, 1, 0, 0x04, 0, 0, {{"func_80032304", {kWork, 3, 0}}},
       {{86, 2, 95}, {172, 1, 3}, {173, 1, 3}, {872, 1, 13}, {873, 1, 6}}},
      {"turning on", 5, 2, 2, 0x04, 0, 0, {}, {{86, 2, 105}, {872, 1, 13}, {873, 1, 6}}},
      {"paused, the animation ended", 5, 2, 2, 0x14, 0xFF, 0,
       {{"func_80032304", {kWork, 2, 0}}}, {{867, 1, 0x04}, {872, 1, 12}, {873, 1, 8}}},
      {"at a hold frame", 5, 2, 2, 0x04, 0, 0x40, {},
       {{86, 2, 105}, {867, 1, 0x14}, {872, 1, 12}, {873, 1, 8}}},
      {"asleep", 5, 1, 0, 0x00, 0xFF, 0x48, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    turn = uint32_t(r.turn);
    fill_pattern(kWork, 960);
    put_fields(kWork, {{12, 1, kTurretSlot}, {22, 2, uint16_t(-77)}, {86, 2, 100},
                       {166, 1, r.frame}, {167, 1, r.last}, {172, 1, r.anim}, {173, 1, r.prev},
                       {867, 1, r.flags}, {871, 1, 1}, {872, 1, 13}, {873, 1, 8}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes = r.writes;
    if (r.flags & 0x04) {
      calls.push_back({"func_80031BEC", {kWork + 20, kWork + 780, 100, 13}});
      writes.push_back({780, 2, 1000});
      writes.push_back({782, 2, uint16_t(-77)});
      writes.push_back({784, 2, 0});
    }
    calls.insert(calls.end(), r.more.begin(), r.more.end());
    expect_calls(calls);
    call(kNodeTurn, kWork);
    EXPECT_TRUE(writes_only(kWork, before, writes));
  }
}

// ---- collapse and wreck -----------------------------------------------------

TEST_F(St19MechTest, CollapseRecoilsAt76And108UntilTheAnimationEnds) {
  poke8(kWork + 9, 0);
  expect_calls({{"func_80032304", {kWork, 6, 0}}, {"Sound_call2", {436, kWork + 20}}});
  expect_effect(kWork, {{9, 1, 1}, {172, 1, 6}});
  call(kDeathStart, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{436});
  expect_calls({});
  expect_effect(kWork, {});
  call(kRecoilWait, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kWork + 166, 0x01);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}, {68, 2, 76}});
  call(kRecoilWait, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(s16(kWork + 68), 76);
  poke16(kWork + 86, 0x1100);
  poke8(kWork + 166, 0x00);
  // Backwards against the heading, at the speed (108 on frame flag 0x02).
  expect_calls({{"func_8002FFC4", {kWork + 20, kWork + 28, 0x900, 76, 0, 0}}});
  expect_effect(kWork, {});
  call(kRecoil, kWork);
  poke8(kWork + 166, 0x02);
  expect_calls({{"func_8002FFC4", {kWork + 20, kWork + 28, 0x900, 108, 0, 0}}});
  expect_effect(kWork, {{68, 2, 108}});
  call(kRecoil, kWork);
  EXPECT_EQ(args_of("func_8002FFC4", 3), (std::vector<uint32_t>{76, 108}));
  EXPECT_EQ(args_of("func_8002FFC4", 2), (std::vector<uint32_t>{0x900, 0x900}));
  EXPECT_EQ(s16(kWork + 68), 108);
  poke8(kWork + 167, 0xFF);
  expect_calls({{"func_8005D6E8", {kWork}}});
  expect_effect(kWork, {{9, 1, 3}, {862, 2, 120}});
  call(kRecoil, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(args_of("func_8005D6E8"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(s16(kWork + 862), 120);
}

TEST_F(St19MechTest, WreckExplodesFrom120To4AndSetsFlag82OnceThePlayerCanBeHeld) {
  poke8(kWork + 167, 0xFF);
  poke8(kWork + 9, 3);
  poke16(kWork + 862, 120);
  // Explosion point 5: part 2, offsets (1, 2, 3).
  poke8(0x80117B84 + 50, 2);
  put_halves(0x80117B84 + 52, {1, 2, 3, 0});
  put_halves(kWork + 400, {100, 200, 300, 0});
  poke16(kWork + 864, 0x000D);  // point 5, kind 1
  holdable = 0;
  std::vector<uint32_t> at;
  // By the timer the frame finds: every fourth an explosion at point 5 (its
  // offset kept in +780), the count down; at 0 the hold test.
  auto wreck_frame = [this](uint32_t timer, bool first, bool held) {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    if (first) {
      calls.push_back({"Sound_call2", {437, kWork + 20}});
      fields.push_back({874, 1, 1});
    }
    if (timer) {
      if ((timer & 3) == 0) {
        calls.push_back({"func_80031618"});
        fields.insert(fields.end(), {{780, 2, 1}, {782, 2, 2}, {784, 2, 3}, {786, 2, 0}});
        expect_effect(kEffect, blast(1, 101, 202, 303));  // part 2 moved by the offset
      }
      fields.push_back({862, 2, timer - 1});
    } else if (held) {
      calls.insert(calls.end(), {{"func_80042208"}, {"Sce_flag_on", {82}},
                                 {"Sound_call2", {164, kWork + 20}}});
      fields.push_back({9, 1, 4});
    } else {
      calls.push_back({"func_80042208"});
      fields.push_back({862, 2, 120});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
  };
  for (uint32_t frame = 0; frame < 121; ++frame) {
    const uint32_t timer = peek16(kWork + 862);
    const size_t before = calls_of("func_80031618").size();
    wreck_frame(timer, frame == 0, false);
    call(kWreck, kWork);
    if (calls_of("func_80031618").size() > before) at.push_back(timer);
  }
  EXPECT_EQ(at.size(), 30u);
  EXPECT_EQ(at.front(), 120u);
  EXPECT_EQ(at.back(), 4u);
  EXPECT_EQ(s16(kWork + 862), 120) << "not holdable: 120 again";
  EXPECT_EQ(peek16(kEffect + 2), 0x4080u);
  EXPECT_EQ(peek8(kEffect + 13), 1u);
  EXPECT_EQ(s16(kEffect + 56), 101);
  EXPECT_EQ(s16(kEffect + 58), 202);
  EXPECT_EQ(s16(kEffect + 60), 303);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{437}) << "once";
  holdable = 1;
  for (int i = 0; i < 121; ++i) {
    wreck_frame(peek16(kWork + 862), false, true);
    call(kWreck, kWork);
  }
  EXPECT_EQ(args_of("Sce_flag_on"), std::vector<uint32_t>{82});
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{437, 164}));
  EXPECT_EQ(peek8(kWork + 9), 4u);
}

TEST_F(St19MechTest, DyingModeRunsDamageTheDyingTableAndClearsHits) {
  poke32(0x80117B70 + 8, kFake);
  poke8(kWork + 8, 3);
  poke8(kWork + 9, 2);
  poke16(kWork + 110, uint16_t(-5));
  poke32(kWork + 752, kEffect);
  poke32(kWork + 788, 4);
  expect_calls({{kFake, {kWork}}, {"func_80032538", {kWork}}, {"func_8003346C", {kWork}}});
  expect_effect(kWork, {{110, 2, uint32_t(-9) & 0xFFFF}, {788, 4, 0}});
  // The body's smoke follows part 0.
  expect_effect(kEffect, {{28, 2, h16(kPart0X)}, {30, 2, h16(kPart0Y)}, {32, 2, h16(kPart0Z)}});
  call(kDying, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFake});
  EXPECT_EQ(s16(kWork + 110), -9);
  EXPECT_EQ(peek32(kWork + 788), 0u);
}

}  // namespace st19_mech_test
