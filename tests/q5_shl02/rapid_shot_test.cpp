// The rapid shot (q5_shl02) run at its console addresses on a synthetic
// image: the start's aim, speed and first segment, the flight's end by a hit,
// a solid contact or its life, the hit word, the flash and the bullets that
// stage code makes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace rapid_shot_test {

namespace {

using port_test::any_word;

// Entries.
constexpr uint32_t kStart = 0x800D8854;
constexpr uint32_t kFly = 0x800D8C4C;
constexpr uint32_t kAttack = 0x800D8DC4;
constexpr uint32_t kFlashSpawn = 0x800D8F08;
// Overlay data: the size record and the state table.
constexpr uint32_t kSizeRecord = 0x800D9008;
constexpr uint32_t kStateTable = 0x800D9014;

// Weapon 2's level bytes and its stat row.
constexpr uint32_t kRec = 0x800B56B4;

class RapidShotTest : public port_test::WeaponTest {
 protected:
  using fields = std::vector<field_value>;
  RapidShotTest() : WeaponTest(&q5_shl02::kModule, 2) {
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
  }
  // The rotation matrix the library built at +140 (nine halfwords).
  fields matrix() const {
    fields out;
    for (uint32_t i = 0; i + 1 < rotation.size(); i += 2)
      out.push_back({140 + i, 2, uint32_t(rotation[i] | rotation[i + 1] << 8)});
    return out;
  }
  // The segment the attack registers for `work`: from the next position back
  // to this one, size 32 at both ends, the group and hit word given, the
  // record's target flags 128.
  static std::vector<port_test::expected_call> attack_calls(uint32_t work, uint32_t slot, uint32_t group,
                                                            uint32_t hit, bool arm) {
    std::vector<port_test::expected_call> out;
    if (arm) out.push_back({"func_800375D4", {0x800B51B0, 2}});  // stat 0 of weapon 2
    out.push_back({"func_8003430C", {any_word, 32, work + 20, 32, 512, group, slot, work + 196, hit, 0, 128}});
    return out;
  }
  // The start's calls for a player bullet holding link slot `link`.
  std::vector<port_test::expected_call> start_calls(uint32_t link, uint32_t group, uint32_t hit, bool arm,
                                                    bool flash = true) const {
    std::vector<port_test::expected_call> out = {
        {"func_800354E0", {link}},  // the link slot given back
        {"func_80039B80"},          // the aim's pitch
        {"rand"},
        {"rand"},
        {"RotMatrixYXZ", {any_word, kShot + 140}},
        {"ScaleMatrix", {kShot + 140, any_word}},
        {"ApplyMatrix", {kShot + 140, any_word, any_word}},
        {"func_8002F9C4", {kShot, 0}},
        {"func_80037634", {0x800B51B0, 2}}};  // stat 2: the life
    if (flash) out.push_back({"func_80031618"});
    for (const auto& c : attack_calls(kShot, 16, group, hit, arm)) out.push_back(c);
    out.push_back({"Sound_call2", {288, kShot + 20}});
    return out;
  }
  // What the start writes over a work spawned at (x, y, z) (the copies of
  // +26, the spawn's 1, and of +40..+43, what the slot held): velocity v, life, the matrix, the
  // positions and the cleared fields.
  fields start_fields(int x, int y, int z, std::array<int32_t, 3> v, uint32_t life) const {
    return start_fields16(int32_t(uint32_t(x) << 16), int32_t(uint32_t(y) << 16), int32_t(uint32_t(z) << 16),
                          v, life);
  }
  // The same for a 16.16 position (x, y, z), the i16 position its high
  // halfwords.
  fields start_fields16(int32_t x16, int32_t y16, int32_t z16, std::array<int32_t, 3> v, uint32_t life) const {
    const uint32_t x = uint32_t(x16) >> 16, y = uint32_t(y16) >> 16, z = uint32_t(z16) >> 16;
    fields f = {{0, 1, 0x07}, {6, 1, 0x23}, {8, 1, 1}, {11, 1, life},
                {28, 4, uint32_t(x16)}, {32, 4, uint32_t(y16)}, {36, 4, uint32_t(z16)},
                {20, 2, x}, {22, 2, y}, {24, 2, z},
                {44, 2, x}, {46, 2, y}, {48, 2, z}, {50, 2, 1},
                {52, 4, uint32_t(x16)}, {56, 4, uint32_t(y16)}, {60, 4, uint32_t(z16)}, {64, 4, left32(40)},
                {68, 2, uint32_t(v[0]) & 0xFFFF}, {70, 2, uint32_t(v[1]) & 0xFFFF}, {72, 2, uint32_t(v[2]) & 0xFFFF},
                {76, 4, 0}, {80, 2, 0}, {120, 4, kSizeRecord}, {124, 2, 0},
                {172, 2, x}, {174, 2, y}, {176, 2, z},
                {180, 4, 0x02808080},
                {196, 4, 0}, {200, 4, 128}};  // the hit record cleared; the segment's target flags
    for (const auto& m : matrix()) f.push_back(m);
    return f;
  }
  // The flash as the spawn fills the 72-byte work it is handed: class 0x85,
  // in use, the subtype, the bullet's position and velocity and the
  // direction word.
  static fields flash(uint32_t subtype, std::array<int32_t, 3> p, std::array<int32_t, 3> v, uint32_t dir) {
    return {{0, 1, 1}, {2, 1, 0x85}, {3, 1, subtype},
            {28, 2, uint16_t(p[0])}, {30, 2, uint16_t(p[1])}, {32, 2, uint16_t(p[2])},
            {48, 2, uint16_t(v[0])}, {50, 2, uint16_t(v[1])}, {52, 2, uint16_t(v[2])},
            {64, 4, dir}};
  }
};

// ---- start ------------------------------------------------------------------------------

TEST_F(RapidShotTest, StartPreparesTheBulletAndRegistersItsFirstSegment) {
  direction = std::array<int32_t, 3>{0, 0, -4096};  // the library's forward vector for the aim
  stats(7, 30);
  poke8(kBasicArm, 1);
  poke32(kLinkMask, 0xC00000FF);  // slots 0 and 1 taken
  spawned(kShot, 100, -50, 200, 0x1400);
  poke8(kShot + 13, 1);
  fill_pattern(kFx, 72);
  expect_calls(start_calls(1, 0x4000, 0x08000007, true));
  // The start flash: subtype 0, a quarter turn from the heading 0x1400.
  expect_effect(kFx, flash(0, {100, -50, 200}, {0, 0, -25600}, 0x800));
  const std::vector<uint8_t> before = bytes(kShot, 268);
  call(kStart, kShot);
  EXPECT_TRUE(writes_only(kShot, before, start_fields(100, -50, 200, {0, 0, -25600}, 30)));

  EXPECT_EQ(peek32(kLinkMask), 0x800000FFu) << "slot 1 given back";
  EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
  EXPECT_EQ(peek8(kShot), 0x07u);
  EXPECT_EQ(peek8(kShot + 6), 0x23u);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(peek8(kShot + 11), 30u) << "life = stat 2";
  EXPECT_EQ(peek16(kShot + 124), 0u);
  EXPECT_EQ(words(kShot + 76, 2), (std::vector<uint32_t>{0, left32(80) & 0xFFFF0000}))
      << "+76..+81 cleared, +82 kept";
  expect_svector(kShot + 20, 100, -50, 200);
  expect_svector(kShot + 172, 100, -50, 200);
  EXPECT_EQ(bytes(kShot + 44, 8), bytes(kShot + 20, 8));
  EXPECT_EQ(bytes(kShot + 52, 16), bytes(kShot + 28, 16));
  EXPECT_EQ(peek32(kShot + 180), 0x02808080u);
  EXPECT_EQ(matrices, std::vector<uint32_t>{kShot + 140});
  EXPECT_EQ(scales, (std::vector<std::array<int32_t, 3>>{{4096, 4096, 4096}}));
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kShot);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{288});

  // The start flash: subtype 0, moving with the bullet, turned a quarter
  // from its heading.
  EXPECT_EQ(peek8(kFx), 1u);
  EXPECT_EQ(peek8(kFx + 2), 0x85u);
  EXPECT_EQ(peek8(kFx + 3), 0u);
  expect_svector(kFx + 28, 100, -50, 200);
  expect_svector(kFx + 48, 0, 0, -25600);
  EXPECT_EQ(peek32(kFx + 64), 0x800u);

  // The segment from the next position back to this one, size 32 each: at
  // the start the previous position is this one.
  ASSERT_EQ(peek32(kHitCount), 2u);
  expect_svector(kHitList, 100, -50, 200);
  expect_svector(kHitList + 12, 100, -50, 200);
  EXPECT_EQ(peek16(kHitList + 6), 0x4208u);
  EXPECT_EQ(peek32(kHitList + 8), 0x100BFBE4u);
  EXPECT_EQ(peek32(kHitWords), 0x08000007u);
}

// The scatter: each angle moves by base + (2 rand & mask) for the spread
// level (byte +4 of the record), rand drawn for the pitch first.
TEST_F(RapidShotTest, TheAimScattersByTheSpreadLevel) {
  struct scatter_case {
    int level;
    uint32_t r1, r2;
    int pitch_move, heading_move;
  };
  const scatter_case cases[] = {
      {0, 0, 3, -4, 2},    {0, 0x7FFF, 1, 2, -2}, {1, 7, 0, 6, -8},
      {1, 4, 0x10, 0, -8}, {2, 15, 16, 14, -16},  {5, 0, 15, -16, 14},
  };
  stats(1, 10);
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 200);
  direction = std::array<int32_t, 3>{0, 0, -4096};  // the library's forward vector for each aim
  for (const scatter_case& c : cases) {
    angles.clear();
    rands = {c.r1, c.r2};
    poke8(kRec + 4, uint32_t(c.level));
    spawned(kShot, 3, -4, 5, 0x1100);
    expect_calls(start_calls(0, 0x4000, 0x08001000, false));
    expect_effect(kFx, flash(0, {3, -4, 5}, {0, 0, -25600}, 0x500));
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(kStart, kShot);
    EXPECT_TRUE(writes_only(kShot, before, start_fields(3, -4, 5, {0, 0, -25600}, 10)));
    ASSERT_EQ(angles.size(), 1u) << c.level;
    EXPECT_EQ(angles[0], (std::array<int32_t, 3>{200 + c.pitch_move, 0x100 + c.heading_move, 0}))
        << "level " << c.level << " rands " << c.r1 << ", " << c.r2;
  }
}

// v = d x 15 >> 1 for a stat-3 level of 3 or more, else d x 25 >> 2.
TEST_F(RapidShotTest, TheStatThreeLevelPicksTheSpeed) {
  struct speed_case {
    int level;
    std::array<int32_t, 3> d, v;
  };
  const speed_case cases[] = {
      {2, {0, 0, -4096}, {0, 0, -25600}},
      {3, {0, 0, -4096}, {0, 0, -30720}},
      {4, {1000, -3, 4096}, {7500, -23, 30720}},
      {0, {1000, -3, 4096}, {6250, -19, 25600}},
  };
  stats(1, 10);
  for (const speed_case& c : cases) {
    direction = c.d;
    poke8(kRec + 3, uint32_t(c.level));
    spawned(kShot, -7, 8, 9, 0x0C00);
    expect_calls(start_calls(0, 0x4000, 0x08001000, false));
    expect_effect(kFx, flash(0, {-7, 8, 9}, c.v, 0));  // heading 0xC00 turned a quarter: 0
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(kStart, kShot);
    expect_svector(kShot + 68, c.v[0], c.v[1], c.v[2]);
    EXPECT_TRUE(writes_only(kShot, before, start_fields(-7, 8, 9, c.v, 10)));
  }
}

// ---- flight -----------------------------------------------------------------------------

TEST_F(RapidShotTest, FlightMovesUntilItsLifeEndsOrSomethingStopsIt) {
  struct fly_case {
    const char* what;
    uint32_t map;     // func_80037694's result
    uint32_t contact;  // +124
    int life;
    bool freed, flash, moved;
  };
  const fly_case cases[] = {
      {"flies on", 0, 0, 3, false, false, true},
      {"last flight frame", 0, 0, 1, false, false, true},
      {"life out: no flash, no move", 0, 0, 0, true, false, false},
      {"hit or map", 0x7FFF, 0, 3, true, true, false},
      {"solid contact", 0, 4, 3, true, true, false},
  };
  stats(5, 0);
  for (const fly_case& c : cases) {
    SCOPED_TRACE(c.what);
    map_check(c.map);
    flying(kShot, 10, 20, 30, 512, -256, 25600, c.life);
    poke16(kShot + 124, c.contact);
    poke32(kShotPending, 0);
    poke32(kHitCount, 0);
    fill_pattern(kFx, 72);
    std::vector<port_test::expected_call> calls = {{"func_80037694", {kShot, 0}}};
    // The impact flash where the bullet was hit, heading 0 turned a quarter.
    if (c.flash) expect_effect(kFx, flash(1, {10, 20, 30}, {512, -256, 25600}, 0x400));
    if (c.freed) calls.push_back({"func_80031930", {kShot}});
    if (c.flash) calls.push_back({"func_80031618"});
    if (c.moved)
      for (const auto& a : attack_calls(kShot, 16, 0x4000, 0x08001000, false)) calls.push_back(a);
    expect_calls(calls);
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(kFly, kShot);
    // The previous position: the copies of +20..+27 and +28..+43 taken
    // before the move, unless the hit check ends the flight first.
    fields f;
    if (!c.flash)
      f = {{44, 2, 10}, {46, 2, 20}, {48, 2, 30}, {50, 2, 1},
           {52, 4, 10 << 16}, {56, 4, 20 << 16}, {60, 4, 30 << 16}, {64, 4, left32(40)}};
    if (c.freed) f.push_back({0, 1, 0});
    if (c.moved) {
      const fields moved = {{11, 1, uint32_t(c.life - 1)},
                            {28, 4, 12 << 16}, {32, 4, 19 << 16}, {36, 4, 130 << 16},
                            {20, 2, 12}, {22, 2, 19}, {24, 2, 130},
                            {172, 2, 12}, {174, 2, 19}, {176, 2, 130},
                            {200, 4, 128}};  // the segment's target flags
      f.insert(f.end(), moved.begin(), moved.end());
    }
    EXPECT_TRUE(writes_only(kShot, before, f));
    EXPECT_EQ(peek8(kShot) == 0, c.freed);
    EXPECT_EQ(peek32(kShotPending), c.freed ? kSlot0Bit : 0u);
    EXPECT_EQ(peek8(kFx + 2), c.flash ? 0x85u : uint32_t(pattern_at(2)));
    if (c.flash) {
      EXPECT_EQ(peek8(kFx + 3), 1u) << "the impact flash";
    }
    if (c.moved) {
      EXPECT_EQ(peek8(kShot + 11), uint32_t(c.life - 1));
      expect_svector(kShot + 44, 10, 20, 30);
      expect_svector(kShot + 20, 12, 19, 130);
      expect_svector(kShot + 172, 12, 19, 130);
      EXPECT_EQ(peek32(kShot + 52), 10u << 16);
      EXPECT_EQ(peek32(kHitCount), 2u);
      expect_svector(kHitList, 14, 18, 230);
    } else {
      expect_svector(kShot + 20, 10, 20, 30);
      EXPECT_EQ(peek32(kHitCount), 0u);
    }
  }
  for (const port_test::import_call& c : calls_of("func_80037694"))
    EXPECT_EQ(c.args[1], 0u) << "no damage to map cells";
}

// The hit word: the weapon's damage while a basic arm is in use, else
// 0x08001000; the group follows the owner.
TEST_F(RapidShotTest, TheHitWordFollowsTheBasicArmAndTheGroupTheOwner) {
  struct word_case {
    uint32_t arm, owner, group, hit;
  };
  const word_case cases[] = {
      {1, 0, 0x4000, 0x08000009},
      {0, 0, 0x4000, 0x08001000},
      {3, 1, 0x6000, 0x08000009},
      {0, 1, 0x6000, 0x08001000},
  };
  stats(9, 1);
  for (const word_case& c : cases) {
    poke8(kBasicArm, c.arm);
    poke32(kHitCount, 0);
    flying(kShot, 5, 6, 7, 0, 0, 0, 1);
    put_svector(kShot + 44, 1, 8, 17);
    poke8(kShot + 12, c.owner);
    expect_calls(attack_calls(kShot, 16, c.group, c.hit, c.arm != 0));
    expect_effect(kShot, {{200, 4, 128}});  // the segment's target flags in the hit record
    call(kAttack, kShot);
    ASSERT_EQ(peek32(kHitCount), 2u);
    expect_svector(kHitList, 9, 4, -3);
    EXPECT_EQ(peek16(kHitList + 6), c.group | 0x208);
    EXPECT_EQ(peek16(kHitList + 18), c.group | 0x208);
    EXPECT_EQ(peek32(kHitWords), c.hit);
    EXPECT_EQ(peek32(kHitWords + 4), c.hit);
  }
}

TEST_F(RapidShotTest, NoFreeEffectWorkMeansNoFlash) {
  stats(1, 10);
  fx = 0;
  direction = std::array<int32_t, 3>{0, 0, -4096};
  spawned(kShot, 12, -34, 56, 0);
  expect_calls(start_calls(0, 0x4000, 0x08001000, false));
  const std::vector<uint8_t> before = bytes(kShot, 268);
  call(kStart, kShot);
  EXPECT_TRUE(writes_only(kShot, before, start_fields(12, -34, 56, {0, 0, -25600}, 10)));
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(peek32(kHitCount), 2u);
  expect_calls({{"func_80031618"}});
  expect_effect(kShot, {});  // the bullet is left as it was
  call(kFlashSpawn, kShot, 1);
  EXPECT_EQ(calls_of("func_80031618").size(), 2u);
}

// ---- stage-made bullets -------------------------------------------------------------

// Bullets from the stage's pool (+3 0x40..0x42): their own pitch, spread 1,
// the slow speed whatever the player's levels, a start 448 velocities ahead,
// the enemies' side of the hit list, flashes of subtype n + 16 and the stage
// pool's release.
TEST_F(RapidShotTest, StageBulletsUseTheirOwnPitchSideAndPool) {
  struct stage_case {
    uint32_t mark, direction;
  };
  const stage_case cases[] = {{0x40, 0x500}, {0x41, 0xD00}, {0x42, 0xFFFF}};
  stats(7, 30);
  poke8(kRec + 3, 3);  // the player's fast level does not apply
  poke8(kRec + 4, 0);
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 200);
  for (const stage_case& c : cases) {
    SCOPED_TRACE(c.mark);
    angles.clear();
    rands = {7, 0};
    spawned(kStageShot, 1, 2, 3, 0x100);
    poke8(kStageShot + 3, c.mark);
    poke8(kStageShot + 1, 0x40);
    poke16(kStageShot + 102, 64);
    poke32(kLinkMask, 0xFFFFFFFF);
    poke32(kHitCount, 0);
    fill_pattern(kFx, 72);
    direction = {4, 0, -4096};
    // The start flash 448 velocities ahead: z 3 - 175.
    expect_effect(kFx, flash(16, {1, 2, -172}, {25, 0, -25600}, c.direction));
    expect_calls({{"rand"},
                  {"rand"},
                  {"RotMatrixYXZ", {any_word, kStageShot + 140}},
                  {"ScaleMatrix", {kStageShot + 140, any_word}},
                  {"ApplyMatrix", {kStageShot + 140, any_word, any_word}},
                  {"func_8002F9C4", {kStageShot, 0}},
                  {"func_80037634", {0x800B51B0, 2}},
                  {"func_80031618"},
                  {"func_8003430C", {any_word, 32, kStageShot + 20, 32, 512, 0xA000, 0x40, kStageShot + 196,
                                     0x08000005, 0, 128}},
                  {"Sound_call2", {288, kStageShot + 20}}});
    const std::vector<uint8_t> before = bytes(kStageShot, 268);
    call(kStart, kStageShot);
    // 448 velocities ahead: x 1 << 16 + 25 x 448, z 3 << 16 - 25600 x 448.
    EXPECT_TRUE(writes_only(kStageShot, before,
                            start_fields16((1 << 16) + 11200, 2 << 16, (3 << 16) - 11468800, {25, 0, -25600}, 30)));
    EXPECT_EQ(peek32(kLinkMask), 0xFFFFFFFFu) << "no link slot to give back";
    EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{64 + 6, 0x100 - 8, 0}}));
    expect_svector(kStageShot + 68, 25, 0, -25600);
    // 25 x 448 = 11200 of 16.16 position ahead in x: 0.17 of a unit.
    EXPECT_EQ(peek_s32(kStageShot + 28), (1 << 16) + 11200);
    EXPECT_EQ(peek_s32(kStageShot + 36), (3 << 16) - 25600 * 448);
    expect_svector(kStageShot + 20, 1, 2, 3 - 175);
    EXPECT_EQ(peek8(kFx + 3), 16u);
    EXPECT_EQ(peek32(kFx + 64), c.direction);
    ASSERT_EQ(peek32(kHitCount), 2u);
    EXPECT_EQ(peek16(kHitList + 6), 0xA208u);
    EXPECT_EQ(peek32(kHitWords), 0x08000005u);

    map_check(1);
    poke32(kStagePending, 0);
    poke32(kShotPending, 0);
    expect_calls({{"func_80037694", {kStageShot, 0}}, {"func_800318D8", {kStageShot}}, {"func_80031618"}});
    expect_effect(kStageShot, {{0, 1, 0}});  // released
    expect_effect(kFx, flash(17, {1, 2, -172}, {25, 0, -25600}, c.direction));
    call(kFly, kStageShot);
    EXPECT_EQ(peek32(kStagePending), kSlot0Bit);
    EXPECT_EQ(peek32(kShotPending), 0u);
    EXPECT_EQ(peek8(kFx + 3), 17u) << "the impact flash of a stage bullet";
  }
}

// ---- through the main entry -----------------------------------------------------------

// The state table leads from the start to the flight; each frame ends with
// the work offered to the solid-object pass.
TEST_F(RapidShotTest, TheMainEntryRunsStartThenFlightFromTheStateTable) {
  direction = std::array<int32_t, 3>{0, 0, -4096};  // the library's forward vector for the aim
  map_check(0);
  stats(1, 2);
  effects_not_stated("the start's and the flight's cases state each state's effects; this one follows the table");
  expect_calls({{kStart, {kShot}}, {"func_80051BAC", {kShot}}});
  run_main_entry(kStateTable, kStart, kFly, 1);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(calls_of("func_80051BAC").size(), 1u);
  for (int frame = 0; frame < 3; ++frame) {
    expect_calls({{kFly, {kShot}}, {"func_80051BAC", {kShot}}});
    call(kMainEntry, kShot);
  }
  EXPECT_EQ(peek8(kShot), 0u) << "life 2: freed in the third flight frame";
  expect_svector(kShot + 20, 30, -40, 50 - 200);
  EXPECT_EQ(calls_of("func_80051BAC").size(), 4u);
}

}  // namespace

}  // namespace rapid_shot_test
