// The mine (q5_shl0b) run at its console addresses on a synthetic image:
// the throw along the heading, the flight and its ends (a hit, a solid
// object, leaving the map grid), landing, the fuse of 240 + 60 frames, the
// warning's colour and beep, the volume's groups and the explosion.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace mine_test {

namespace {

constexpr uint32_t kStart = 0x800D8854;
constexpr uint32_t kFly = 0x800D8AAC;
constexpr uint32_t kWait = 0x800D8C1C;
constexpr uint32_t kWarn = 0x800D8D14;
constexpr uint32_t kBlastSpawn = 0x800D8EF4;
constexpr uint32_t kSizeRecord = 0x800D8F7C;
constexpr uint32_t kStateTable = 0x800D8F88;
constexpr uint32_t kBurstSizes = 0x800D8F98;
constexpr uint32_t kFrameCounter = 0x1F800002;

using port_test::any_word;
using port_test::expected_call;

class MineTest : public port_test::WeaponTest {
 protected:
  using field = field_value;
  MineTest() : WeaponTest(&q5_shl0b::kModule, 11) {
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048C60", [this](const port_test::import_call&) { return map_cell; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return collision; });
    answer_import("func_8004AC8C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_80050C2C", [](const port_test::import_call&) { return 0u; });
    map_check(0);
    poke32(kBurstSizes - 4, 0x09000000);  // level -1 reads the byte before the table
    put_words(kBurstSizes, {0x00020100});
    poke16(kRows, 0x30);      // level 0: damage 0x30
    poke16(kRows + 8, 0x45);  // level 1: damage 0x45
    poke16(kRows - 8, 0x12);  // level -1
  }
  // A mine lying (state 2) or warning (3) at (x, y, z) with the fuse.
  void lying(uint32_t state, int x, int y, int z, int fuse, int level) {
    flying(kShot, x, y, z, 0, 0, 0, 0);
    poke8(kShot + 8, state);
    poke32(kShot + 204, uint32_t(fuse));
    poke32(kShot + 208, uint32_t(level));
    poke32(kShot + 212, 0x30);
  }
  // The explosion the blast hands its 72-byte work, stated before the call:
  // class 0x80 subtype 2, flags 5, +12 1, the level's size, an active
  // volume, at the mine's +20..+27 (x, y, z and the spawn's +26, 1).
  void expect_blast(uint32_t size, int x, int y, int z) {
    fill_pattern(kFx, 72);
    expect_effect(kFx, {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 2}, {12, 1, 1}, {13, 1, size}, {14, 1, 1},
                        {56, 2, uint16_t(x)}, {58, 2, uint16_t(y)}, {60, 2, uint16_t(z)},
                        {62, 2, 1}});
  }
  void expect_burst(uint32_t size, int x, int y, int z) {
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(peek16(kFx + 2), 0x0280u);
    EXPECT_EQ(peek8(kFx + 12), 1u);
    EXPECT_EQ(peek8(kFx + 13), size);
    EXPECT_EQ(peek8(kFx + 14), 1u);
    expect_svector(kFx + 56, x, y, z);
  }
  // The volume of size 48 in hit group `group`, the shot's slot id 16,
  // with hit word `word`.
  static expected_call attack_call(uint32_t group, uint32_t word) {
    return {"func_800341BC", {any_word, 48, 0, group, 16, kShot + 196, word, 0, 128}};
  }
  // The blast: the burst allocated, the work freed.
  static std::vector<expected_call> blast_calls() {
    return {{"func_80031618"}, {"func_80031930", {kShot}}};
  }
  // A frame's copies of a mine at (x, y, z) (16.16 y `y32`) into its previous
  // position, +26 as the spawn left it and +40..+43 as the slot held it.
  std::vector<field> kept_fields(int x, uint32_t y32, int z) const {
    return {{44, 2, uint32_t(x)}, {46, 2, y32 >> 16}, {48, 2, uint32_t(z)}, {50, 2, 1},
            {52, 4, uint32_t(x) << 16}, {56, 4, y32}, {60, 4, uint32_t(z) << 16},
            {64, 4, left32(40)}};
  }
  // The ground frame of a lying or warning mine at (x, y, z): the
  // previous position and the height g.
  std::vector<field> ground_fields(int x, uint32_t y32, int z, int g) const {
    std::vector<field> out = kept_fields(x, y32, z);
    for (const field& f : std::vector<field>{{22, 2, uint32_t(g)}, {32, 4, uint32_t(g) << 16},
                                             {172, 2, uint32_t(x)}, {174, 2, uint32_t(g)},
                                             {176, 2, uint32_t(z)}})
      out.push_back(f);
    return out;
  }
  static std::vector<expected_call> ground_calls() {
    return {{"func_80037694", {kShot, 0}},
            {"func_80050C2C", {kShot}},
            {"func_8004B414", {kShot}},
            {"func_80048E6C", {kShot}}};
  }
  static std::vector<field> with(std::vector<field> a, const std::vector<field>& b) {
    for (const field& f : b) a.push_back(f);
    return a;
  }
  static std::vector<expected_call> with(std::vector<expected_call> a,
                                         const std::vector<expected_call>& b) {
    for (const expected_call& c : b) a.push_back(c);
    return a;
  }
  uint32_t map_cell = 1, collision = 0, ground = 0;
};

// The throw: the heading only, the unit scale then the shape; 5/2 of the
// direction as velocity, the previous position one step behind; colour,
// damage and fuse by level; the first volume in group 0x4000.
TEST_F(MineTest, StartThrowsTheMineAlongTheHeading) {
  struct start_case {
    int level;
    uint32_t colour, damage;
  };
  const start_case cases[] = {{0, 0x808080, 0x30}, {1, 0x8080C0, 0x45}, {-1, 0x8080C0, 0x12}};
  direction = {-4095, 1, 2049};
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(level_byte(0), uint32_t(c.level));
    angles.clear();
    scales.clear();
    poke32(kHitCount, 0);
    empty_sound_queue();
    spawned(kShot, 100, 200, 300, 0x1234);
    poke8(kShot + 12, 1);
    expect_calls({{"func_800354E0", {0}},  // the link slot +13
                  {"func_800375D4", {0x800B51B0, 11}},
                  {"RotMatrixYXZ", {any_word, kShot + 140}},
                  {"ScaleMatrix", {kShot + 140, any_word}},
                  {"ApplyMatrix", {kShot + 140, any_word, any_word}},
                  {"ScaleMatrix", {kShot + 140, any_word}},
                  {"func_8002F9C4", {kShot, 0}},
                  attack_call(0x4000, 0x08000000 | c.damage),
                  {"Sound_call2", {306, kShot + 20}}});
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(kStart, kShot);
    std::vector<field> fields = {
        {0, 1, 0x07}, {6, 1, 0x23}, {8, 1, 1},
        {20, 2, 100}, {22, 2, 200}, {24, 2, 300},
        // one step behind: 16.16 less 256 x the velocity, its high halfwords
        {44, 2, 139}, {46, 2, 199}, {48, 2, 279},
        {52, 4, (100 << 16) + 10238 * 256}, {56, 4, (200 << 16) - 2 * 256},
        {60, 4, (300 << 16) - 5122 * 256}, {64, 4, left32(40)},
        {68, 2, 0xD802}, {70, 2, 2}, {72, 2, 5122},  // 5/2 of (-4095, 1, 2049)
        {76, 4, 0x02000000}, {80, 2, 0},
        {116, 1, 1}, {120, 4, kSizeRecord}, {124, 2, 0},
        {172, 2, 100}, {174, 2, 200}, {176, 2, 300}, {180, 4, c.colour},
        {188, 4, 0}, {192, 4, 0}, {196, 4, 0}, {200, 4, 0},
        {204, 4, 240}, {208, 4, uint32_t(c.level)}, {212, 4, c.damage}};
    ASSERT_EQ(rotation.size(), 18u);
    for (uint32_t k = 0; k < 18; k += 2)  // the matrix as rotation and scales left it
      fields.push_back({140 + k, 2, uint32_t(rotation[k] | rotation[k + 1] << 8)});
    EXPECT_TRUE(writes_only(kShot, before, fields));
    EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{0, 0x234, 0}}));
    EXPECT_EQ(scales, (std::vector<std::array<int32_t, 3>>{{4096, 4096, 4096}, {512, 768, 512}}));
    EXPECT_EQ(matrices, std::vector<uint32_t>(matrices.size(), kShot + 140));
    EXPECT_EQ(peek8(kShot), 0x07u);
    EXPECT_EQ(peek8(kShot + 6), 0x23u);
    EXPECT_EQ(peek8(kShot + 8), 1u);
    EXPECT_EQ(peek8(kShot + 116), 1u);
    EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
    EXPECT_EQ(peek16(kShot + 124), 0u);
    EXPECT_EQ(peek32(kShot + 180), c.colour);
    EXPECT_EQ(peek32(kShot + 204), 240u);
    EXPECT_EQ(peek32(kShot + 208), uint32_t(c.level));
    EXPECT_EQ(peek32(kShot + 212), c.damage);
    expect_svector(kShot + 68, -10238, 2, 5122);
    expect_svector(kShot + 76, 0, 512, 0);
    expect_svector(kShot + 20, 100, 200, 300);
    expect_svector(kShot + 172, 100, 200, 300);
    expect_vector(kShot + 52, (100 << 16) + 10238 * 256, (200 << 16) - 2 * 256,
                  (300 << 16) - 5122 * 256);
    expect_svector(kShot + 44, 139, 199, 279);
    EXPECT_EQ(bytes(kShot + 188, 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(calls_of("func_8002F9C4").back().args[1], 0u);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{306});
    ASSERT_EQ(peek32(kHitCount), 1u);
    expect_svector(kHitList, 100, 160, 300);
    EXPECT_EQ(peek16(kHitList + 6), 0x400Cu) << "group 0x4000 whatever the owner, size 48";
    EXPECT_EQ(peek32(kHitWords), 0x08000000u | c.damage);
  }
}

// What ends a flight: the hit check's 0x7FFF (no other answer), a solid
// contact, or no map cell under the mine.
TEST_F(MineTest, AFlightEndsOnAHitASolidObjectOrTheGridEdge) {
  struct end_case {
    const char* what;
    uint32_t check;
    int contact;
    uint32_t cell;
    bool blast;
  };
  const end_case cases[] = {
      {"hit", 0x7FFF, 0, 1, true},      {"map contact only", 3, 0, 1, false},
      {"solid", 0, 4, 1, true},         {"off the grid", 0, 0, 0, true},
      {"nothing", 0, 0, 1, false},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.what);
    map_check(c.check);
    map_cell = c.cell;
    fill_pattern(kFx, 72);
    if (c.blast) expect_blast(1, 10, 20, 30);  // level 1's size
    flying(kShot, 10, 20, 30, 0, 0, 0, 0);
    poke32(kShot + 208, 1);
    poke32(kShot + 212, 0x45);  // the start's damage of level 1
    poke16(kShot + 124, uint32_t(c.contact));
    put_svector(kShot + 76, 0, 0, 0);
    empty_sound_queue();
    import_calls.clear();
    std::vector<expected_call> calls = {{"func_80037694", {kShot, 0}}};
    if (c.check != 0x7FFF && c.contact == 0) calls.push_back({"func_80048C60", {kShot + 20}});
    if (c.blast) {
      calls = with(calls, blast_calls());
      expect_effect(kShot, {{0, 1, 0}});
    } else {
      calls = with(calls, {{"func_8004B414", {kShot}},
                           {"func_8004AC8C", {kShot + 68, 0}},
                           attack_call(0x4000, 0x08000045)});
      expect_effect(kShot, with(kept_fields(10, 20 << 16, 30),
                                {{172, 2, 10}, {174, 2, 20}, {176, 2, 30},
                                 {188, 4, 0}, {192, 4, 0}}));
    }
    expect_calls(calls);
    call(kFly, kShot);
    const auto checks = calls_of("func_80037694");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].args[0], kShot);
    EXPECT_EQ(checks[0].args[1], 0u) << "no map damage";
    EXPECT_EQ(peek8(kShot) == 0, c.blast);
    EXPECT_EQ(peek8(kFx) == 5, c.blast);
    if (c.blast) expect_burst(1, 10, 20, 30);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{}) << "the explosion is silent";
  }
}

// The fall and move, then the map collision: a floor below lays the mine
// down; a negative result lays it down without the turn.
TEST_F(MineTest, TheMineFallsAndLandsOnAFloor) {
  struct land_case {
    uint32_t collision;
    uint32_t state, airborne;
    bool turned;
  };
  const land_case cases[] = {
      {0, 1, 1, true}, {0x0800, 1, 1, true}, {0x1000, 2, 0, true}, {0x80001000, 2, 0, false},
  };
  for (const land_case& c : cases) {
    SCOPED_TRACE(c.collision);
    collision = c.collision;
    import_calls.clear();
    poke32(kHitCount, 0);
    flying(kShot, 10, 20, 30, 256, 512, -256, 0);
    put_svector(kShot + 76, 0x7777, 512, 0x7777);
    poke8(kShot + 116, 1);
    poke32(kShot + 208, 0);     // the start's level 0
    poke32(kShot + 212, 0x30);  // and its damage
    std::vector<expected_call> calls = {{"func_80037694", {kShot, 0}},
                                        {"func_80048C60", {kShot + 20}},
                                        {"func_8004B414", {kShot}}};
    if (c.turned) calls.push_back({"func_8004AC8C", {kShot + 68, c.collision}});
    calls.push_back(attack_call(0x4000, 0x08000030));
    expect_calls(calls);
    expect_effect(kShot, with(kept_fields(10, 20 << 16, 30),
                              {{8, 1, c.state}, {20, 2, 11}, {22, 2, 24}, {24, 2, 29},
                               {28, 4, 11 << 16}, {32, 4, 24 << 16}, {36, 4, 29 << 16},
                               {70, 2, 1024}, {116, 1, c.airborne},
                               {172, 2, 11}, {174, 2, 24}, {176, 2, 29},
                               {188, 4, 0}, {192, 4, 0}}));
    call(kFly, kShot);
    expect_svector(kShot + 68, 256, 1024, -256);
    expect_svector(kShot + 20, 11, 24, 29);
    expect_svector(kShot + 172, 11, 24, 29);
    expect_svector(kShot + 44, 10, 20, 30);
    EXPECT_EQ(peek8(kShot + 8), c.state);
    EXPECT_EQ(peek8(kShot + 116), c.airborne);
    const std::vector<port_test::import_call> turns = calls_of("func_8004AC8C");
    ASSERT_EQ(turns.size(), c.turned ? 1u : 0u);
    if (c.turned) {
      EXPECT_EQ(turns[0].args[0], kShot + 68);
      EXPECT_EQ(turns[0].args[1], c.collision);
    }
    ASSERT_EQ(peek32(kHitCount), 1u);
    EXPECT_EQ(peek16(kHitList + 6), 0x400Cu);
  }
}

// Lying: kept on the ground height, the volume in group 0x6000 whoever
// threw it; a hit sets it off.
TEST_F(MineTest, ALyingMineKeepsToTheGround) {
  ground = 77;
  lying(2, 10, 20, 30, 100, 0);
  poke32(kShot + 32, 0x00148000);
  expect_calls(with(ground_calls(), {attack_call(0x6000, 0x08000030)}));
  expect_effect(kShot, with(ground_fields(10, 0x00148000, 30, 77), {{188, 4, 0}, {192, 4, 0}, {204, 4, 99}}));
  call(kWait, kShot);
  expect_svector(kShot + 20, 10, 77, 30);
  expect_svector(kShot + 172, 10, 77, 30);
  EXPECT_EQ(peek32(kShot + 32), 77u << 16);
  EXPECT_EQ(peek32(kShot + 204), 99u);
  EXPECT_EQ(calls_of("func_80050C2C").size(), 1u);
  ASSERT_EQ(peek32(kHitCount), 1u);
  expect_svector(kHitList, 10, 37, 30);
  EXPECT_EQ(peek16(kHitList + 6), 0x600Cu);

  ASSERT_EQ(calls_of("func_80037694").size(), 1u);
  EXPECT_EQ(calls_of("func_80037694")[0].args[1], 0u) << "no map damage";

  map_check(0x7FFF);
  lying(2, 1, 2, 3, 100, 0);
  expect_blast(0, 1, 2, 3);  // level 0's size
  expect_calls(with({{"func_80037694", {kShot, 0}}}, blast_calls()));
  expect_effect(kShot, {{0, 1, 0}});
  call(kWait, kShot);
  EXPECT_EQ(peek8(kShot), 0u);
  expect_burst(0, 1, 2, 3);
}

// Through the main entry: 240 frames lying, then 60 warning, then the
// blast; the flight's frames do not count.
TEST_F(MineTest, TheFuseIs240FramesLyingAnd60Warning) {
  poke32(kStateTable, kStart);
  poke32(kStateTable + 4, kFly);
  poke32(kStateTable + 8, kWait);
  poke32(kStateTable + 12, kWarn);
  calls_not_stated("each state's case states its calls; this one counts the frames");
  effects_not_stated("each state's case states its effects; this one counts the frames");
  spawned(kShot, 100, 200, 300, 0x1234);
  call(kMainEntry, kShot);
  for (int i = 0; i < 5; ++i) call(kMainEntry, kShot);  // five frames of flight
  EXPECT_EQ(peek8(kShot + 8), 1u);
  collision = 0x1000;
  call(kMainEntry, kShot);
  ASSERT_EQ(peek8(kShot + 8), 2u);
  int lying_frames = 0, warning_frames = 0;
  while (peek8(kShot) != 0 && lying_frames + warning_frames < 400) {
    poke32(kHitCount, 0);
    poke32(kMoverListEnd, kMoverList);
    (peek8(kShot + 8) == 2 ? lying_frames : warning_frames) += 1;
    call(kMainEntry, kShot);
  }
  EXPECT_EQ(lying_frames, 240);
  EXPECT_EQ(warning_frames, 60);
  EXPECT_EQ(peek8(kFx), 5u);
}

// The warning: lit on frames with bit 1, a beep when bit 0 is set too;
// otherwise the level's colour.
TEST_F(MineTest, TheWarningBlinksAndBeeps) {
  struct blink_case {
    uint32_t frame;
    int level;
    uint32_t colour;
    std::vector<uint32_t> sounds;
  };
  const blink_case cases[] = {
      {0, 0, 0x808080, {}},     {1, 2, 0x8080C0, {}},   {2, 0, 0xE0E0E0, {}},
      {3, 0, 0xE0E0E0, {307}},  {7, -1, 0xE0E0E0, {307}}, {5, -1, 0x8080C0, {}},
  };
  for (const blink_case& c : cases) {
    SCOPED_TRACE(c.frame);
    poke16(kFrameCounter, c.frame);
    ground = 40;
    lying(3, 10, 20, 30, 60, c.level);
    empty_sound_queue();
    std::vector<expected_call> calls = ground_calls();
    if (!c.sounds.empty()) calls.push_back({"Sound_call2", {307, kShot + 20}});
    calls.push_back(attack_call(0x6000, 0x08000030));
    expect_calls(calls);
    expect_effect(kShot, with(ground_fields(10, 20 << 16, 30, 40),
                              {{180, 4, c.colour}, {188, 4, 0}, {192, 4, 0}, {204, 4, 59}}));
    call(kWarn, kShot);
    EXPECT_EQ(peek32(kShot + 180), c.colour);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(peek32(kShot + 204), 59u);
  }
}

// A hit ends the warning at once, whatever the fuse: the blast and the
// free, no blink, no beep, the fuse not counted.
TEST_F(MineTest, AHitBlastsAWarningMineAtOnce) {
  const int fuses[] = {60, 1};
  map_check(0x7FFF);
  poke16(kFrameCounter, 3);  // a lit, beeping frame
  for (int fuse : fuses) {
    SCOPED_TRACE(fuse);
    lying(3, 7, 8, 9, fuse, 1);
    expect_blast(1, 7, 8, 9);  // level 1's size
    empty_sound_queue();
    expect_calls(with({{"func_80037694", {kShot, 0}}}, blast_calls()));
    expect_effect(kShot, {{0, 1, 0}});
    call(kWarn, kShot);
    EXPECT_EQ(peek32(kShot + 204), uint32_t(fuse));
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{});
    EXPECT_EQ(peek32(kHitCount), 0u);
    expect_burst(1, 7, 8, 9);
  }
}

// The explosion's size by level (unchecked: -1 reads the byte before the
// table); a full 72-byte pool frees the mine without one.
TEST_F(MineTest, TheExplosionFollowsTheLevel) {
  struct size_case {
    int level;
    uint32_t size;
  };
  const size_case cases[] = {{0, 0}, {1, 1}, {2, 2}, {-1, 9}};
  ground = 5;  // the warning frame keeps the mine on the ground first
  poke16(kFrameCounter, 0);
  const auto last_warning = [&](int level) {
    expect_calls(with(ground_calls(), blast_calls()));
    expect_effect(kShot, with(ground_fields(4, 5 << 16, 6, 5),
                              {{0, 1, 0}, {180, 4, level == 0 ? 0x808080u : 0x8080C0u},
                               {204, 4, 0}}));
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(c.level);
    lying(3, 4, 5, 6, 1, c.level);
    expect_blast(c.size, 4, 5, 6);
    last_warning(c.level);
    call(kWarn, kShot);
    EXPECT_EQ(peek8(kShot), 0u);
    expect_burst(c.size, 4, 5, 6);
  }
  fx = 0;
  lying(3, 4, 5, 6, 1, 0);
  expect_calls({{"func_80031618"}});
  expect_effect(kShot, {});
  call(kBlastSpawn, kShot);
  lying(3, 4, 5, 6, 1, 0);
  last_warning(0);
  call(kWarn, kShot);
  EXPECT_EQ(peek8(kShot), 0u);
}

}  // namespace

}  // namespace mine_test
