// The shield (q5_shl0c) run at its console addresses on a synthetic image:
// its place in front of the muzzle by level, the guard and attack volumes,
// the held frame's ends, contact flags and energy, and the front check's
// arc and reach.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace shield_test {

namespace {

constexpr uint32_t kStart = 0x800D8840;
constexpr uint32_t kHold = 0x800D8A88;
constexpr uint32_t kHoldEnded = 0x800D8D28;
constexpr uint32_t kFrontCheck = 0x800D8E8C;
constexpr uint32_t kSizeRecord = 0x800D9080;
constexpr uint32_t kScales = 0x800D908C;
constexpr uint32_t kVolumeSizes = 0x800D90AC;
constexpr uint32_t kArcs = 0x800D90CC;
constexpr uint32_t kStateTable = 0x800D90EC;

constexpr uint32_t kHeld = 0x800B52CC, kButtonMask = 0x800B52EC;
constexpr uint32_t kFacing = 0x800B5206;
constexpr uint32_t kMuzzle = 0x800B5578;
constexpr uint32_t kContactFlags = 0x800B55FC;
constexpr uint32_t kEnergy = 0x800B570A;
// Player 0's position, off the origin on every axis.
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr int kPx = 300, kPy = -200, kPz = 100;

constexpr uint32_t stage_work(uint32_t k) { return 0x8009CF88 + 268 * k; }

using port_test::any_word;
using port_test::expected_call;

class ShieldTest : public port_test::WeaponTest {
 protected:
  using field = field_value;
  ShieldTest() : WeaponTest(&q5_shl0c::kModule, 12) {
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004324C", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 0x800B51B0u);
      return arm_fires;
    });
    answer_import("ratan2", [this](const port_test::import_call& c) {
      aimed.push_back({int32_t(c.args[0]), int32_t(c.args[1])});
      return angle;
    });
    put_words(kScales, {4096, 2048});
    put_words(kVolumeSizes, {40, 60});
    put_words(kArcs, {512, 256});
    put_svector(kMuzzle, 100, 200, 300);
    poke16(kHeld, 0x0840);
    poke16(kButtonMask, 0x0040);
    poke16(kEnergy, 5);
    put_svector(kPlayerPos, kPx, kPy, kPz);
  }
  // A shield as the spawn leaves it, at the muzzle point.
  void shield() { spawned(kShot, 100, 200, 300, 0); }
  // A shield in its held state with level byte +15; its hit records hold
  // what the last hit step wrote there (the case sets the guard's kinds).
  void holding(uint32_t level) {
    shield();
    poke8(kShot + 8, 1);
    poke8(kShot + 15, level);
  }
  // The stage's 268-byte pool as free slots hold it: patterned, every flags
  // byte 0 and the slot ids in +1.
  void free_stage_pool() {
    fill_pattern(stage_work(0), 268 * 32);
    for (uint32_t k = 0; k < 32; ++k) {
      poke8(stage_work(k), 0);
      poke8(stage_work(k) + 1, 96 + k);
    }
  }
  // A live stage work at (x, y, z).
  void stage_object_at(uint32_t k, int x, int y, int z) {
    poke8(stage_work(k), 1);
    put_svector(stage_work(k) + 20, x, y, z);
  }
  // A live stage work at (x, y, z) from the player.
  void stage_object(uint32_t k, int x, int y, int z) { stage_object_at(k, kPx + x, kPy + y, kPz + z); }
  // The placement's calls on the shield's matrix +140, then the guard and
  // the attack volume of `size` at one point, with the shot's slot id 16.
  static std::vector<expected_call> placement_calls() {
    return {{"func_80039B80"},
            {"RotMatrixYXZ", {any_word, kShot + 140}},
            {"ScaleMatrix", {kShot + 140, any_word}},
            {"ApplyMatrix", {kShot + 140, any_word, any_word}}};
  }
  static std::vector<expected_call> volume_calls(uint32_t size) {
    return {{"func_800341BC", {any_word, size, 0, 0, 16, kShot + 196, 0x02000001, 0, 128}},
            {"func_800341BC", {any_word, size, 0, 0x4000, 16, kShot + 188, 0x28000001, 0, 128}}};
  }
  // The shield at (100, 200, 140), its offset step (0, 0, -10240) (the
  // direction (0, 0, -4096) at scale 1), the previous position copied from
  // it (with the spawn's +26 and what the slot held at +40), both hit
  // records cleared, and the matrix +140..+157 as the library's rotation and
  // scale left it.
  std::vector<field> placed_fields() {
    std::vector<field> out = {{20, 2, 100}, {22, 2, 200}, {24, 2, 140},
                              {28, 4, 100 << 16}, {32, 4, 200 << 16}, {36, 4, 140 << 16},
                              {44, 2, 100}, {46, 2, 200}, {48, 2, 140}, {50, 2, 1},
                              {52, 4, 100 << 16}, {56, 4, 200 << 16}, {60, 4, 140 << 16},
                              {64, 4, left32(40)},
                              {68, 2, 0}, {70, 2, 0}, {72, 2, 0xD800},
                              {172, 2, 100}, {174, 2, 200}, {176, 2, 140},
                              {188, 4, 0}, {192, 4, 0}, {196, 4, 0}, {200, 4, 0}};
    EXPECT_EQ(rotation.size(), 18u);
    for (uint32_t k = 0; k + 1 < rotation.size(); k += 2)
      out.push_back({140 + k, 2, uint32_t(rotation[k] | rotation[k + 1] << 8)});
    return out;
  }
  uint32_t arm_fires = 1;
  uint32_t angle = 0;
  std::vector<std::array<int32_t, 2>> aimed;
};

// Level byte +4 picks the scale and the volumes' size; with scale 4096 the
// shield stands 160 in front of the muzzle and its volumes 320.
TEST_F(ShieldTest, StartRaisesTheShieldInFrontOfTheMuzzle) {
  direction = std::array<int32_t, 3>{0, 0, -4096};  // the library's forward vector for the aim
  struct start_case {
    uint32_t level;
    int32_t scale;
    uint32_t size_code, size;
  };
  const start_case cases[] = {{0, 4096, 10, 40}, {1, 2048, 15, 60}};
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 40);
  poke16(kFacing, 0x1400);
  poke8(level_byte(0), 1);  // not the level's byte
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(level_byte(4), c.level);
    angles.clear();
    scales.clear();
    poke32(kHitCount, 0);
    empty_sound_queue();
    shield();  // its hit records hold what the slot held: the start clears them
    std::vector<expected_call> calls = {{"func_800354E0", {0}}};  // the link slot +13
    for (const auto& a : placement_calls()) calls.push_back(a);
    calls.push_back({"func_8002F9C4", {kShot, 0}});
    for (const auto& a : volume_calls(c.size)) calls.push_back(a);
    calls.push_back({"Sound_call2", {308, kShot + 20}});
    expect_calls(calls);
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(kStart, kShot);
    std::vector<field> fields = placed_fields();
    for (const field& f : std::vector<field>{{0, 1, 0x07}, {6, 1, 0x23}, {8, 1, 1},
                                             {15, 1, c.level}, {120, 4, kSizeRecord},
                                             {180, 4, 0x02808080}})
      fields.push_back(f);
    EXPECT_TRUE(writes_only(kShot, before, fields));
    EXPECT_EQ(peek8(kShot + 15), c.level);
    EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{40, 0x400, 0}}));
    EXPECT_EQ(matrices.back(), kShot + 140);
    EXPECT_EQ(scales, (std::vector<std::array<int32_t, 3>>{{c.scale, c.scale, c.scale}}));
    expect_svector(kShot + 68, 0, 0, -10240);
    expect_svector(kShot + 20, 100, 200, 140);
    expect_svector(kShot + 172, 100, 200, 140);
    EXPECT_EQ(bytes(kShot + 44, 6), bytes(kShot + 20, 6));
    EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
    EXPECT_EQ(peek8(kShot), 0x07u);
    EXPECT_EQ(peek32(kShot + 180), 0x02808080u);
    EXPECT_EQ(peek8(kShot + 8), 1u);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{308});
    EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u + c.level);
    // The guard (group 0) and the attack volume (group 2) at one point.
    ASSERT_EQ(peek32(kHitCount), 2u);
    expect_svector(kHitList, 100, 200, -20);
    expect_svector(kHitList + 12, 100, 200, -20);
    EXPECT_EQ(peek16(kHitList + 6), c.size_code);
    EXPECT_EQ(peek16(kHitList + 18), 0x4000u | c.size_code);
    EXPECT_EQ(peek32(kHitWords), 0x02000001u);
    EXPECT_EQ(peek32(kHitWords + 4), 0x28000001u);
    EXPECT_EQ(peek32(kHitList + 8) & 0x7FFFFF, (kShot + 196) & 0x7FFFFF);
    EXPECT_EQ(peek32(kHitList + 20) & 0x7FFFFF, (kShot + 188) & 0x7FFFFF);
    EXPECT_EQ(words(kShot + 188, 4), (std::vector<uint32_t>{0, 0, 0, 0}));
  }
}

// A held frame: button and arm first; then the guard's kinds (flags 3, the
// flash, no front check) or the front check (flag 1); then the energy,
// whose end still leaves the frame's flags.
TEST_F(ShieldTest, EachHeldFrameChecksButtonGuardFrontAndEnergy) {
  struct hold_case {
    const char* what;
    uint32_t held, arm, kinds, energy;
    bool in_front;
    bool ends;
    std::vector<uint32_t> sounds;
    uint32_t flags, colour, energy_after;  // colour 0: the word left as it was
  };
  const hold_case cases[] = {
      {"button released", 0x0800, 1, 0x0C, 5, true, true, {309}, 0, 0, 5},
      {"arm stopped", 0x0840, 0, 0x0C, 5, true, true, {309}, 0, 0, 5},
      {"guard struck by 0x04", 0x0840, 1, 0x04, 5, true, false, {}, 3, 0x02E0E0E0, 4},
      {"guard struck by 0x08", 0x0840, 1, 0x08, 5, false, false, {}, 3, 0x02E0E0E0, 4},
      {"other kinds: the front", 0x0840, 1, 0x22, 5, true, false, {}, 1, 0x02808080, 4},
      {"nothing", 0x0840, 1, 0, 5, false, false, {}, 0, 0x02808080, 4},
      {"energy out after the flags", 0x0840, 1, 0x08, 0, false, true, {309}, 3, 0x02E0E0E0, 0},
      {"unlimited", 0x0840, 1, 0, 0x7FFF, false, false, {}, 0, 0x02808080, 0x7FFF},
  };
  poke16(kFacing, 0);
  for (const hold_case& c : cases) {
    SCOPED_TRACE(c.what);
    holding(0);
    poke8(kShot + 199, c.kinds);
    poke16(kHeld, c.held);
    arm_fires = c.arm;
    poke16(kEnergy, c.energy);
    poke8(kContactFlags, 0);
    free_stage_pool();
    if (c.in_front) stage_object(0, 0, 0, -500);
    angle = 0;
    aimed.clear();
    poke32(kHitCount, 0);
    poke32(kShotPending, 0);
    empty_sound_queue();
    expect_effect(kContactFlags, 1, {{0, 1, c.flags}});
    expect_effect(kEnergy, 2, {{0, 2, c.energy_after}});
    const bool released = c.held != 0x0840;
    const bool front_checked = (c.kinds & 0x0C) == 0 && c.arm == 1 && !released;
    std::vector<expected_call> calls;
    if (!released) calls.push_back({"func_8004324C", {0x800B51B0}});
    if (front_checked && c.in_front) calls.push_back({"ratan2", {0, 500}});
    if (c.ends) {
      calls.push_back({"Sound_call2", {309, kShot + 20}});
      calls.push_back({"func_80031930", {kShot}});
    } else {
      for (const auto& a : placement_calls()) calls.push_back(a);
      for (const auto& a : volume_calls(40)) calls.push_back(a);
    }
    expect_calls(calls);
    direction = std::array<int32_t, 3>{0, 0, -4096};
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(kHold, kShot);
    if (c.ends) {
      // Freed; a frame that found energy out still flashed first.
      std::vector<field> fields = {{0, 1, 0}};
      if (c.colour != 0) fields.push_back({180, 4, c.colour});
      EXPECT_TRUE(writes_only(kShot, before, fields));
    } else {
      std::vector<field> fields = placed_fields();
      fields.push_back({180, 4, c.colour});
      EXPECT_TRUE(writes_only(kShot, before, fields));
    }
    EXPECT_EQ(peek8(kShot) == 0, c.ends);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(peek32(kShot + 180), c.colour != 0 ? c.colour : left32(180));
    EXPECT_EQ(peek32(kHitCount), c.ends ? 0u : 2u);
    if ((c.kinds & 0x0C) != 0) {
      EXPECT_TRUE(aimed.empty()) << "no front check after a struck guard";
    }
  }
}

// The arc around the facing is open at both ends and may wrap through 0;
// the reach is 999 (squared distance up to 999999), inside a box of 2000.
TEST_F(ShieldTest, TheFrontCheckLooksInsideTheArcAndTheReach) {
  struct front_case {
    const char* what;
    int facing;
    uint32_t level;
    int x, y, z;
    uint32_t angle;
    uint32_t result;
  };
  const front_case cases[] = {
      {"straight ahead", 1024, 0, 0, 0, 500, 1024, 1},
      {"at the arc's upper end", 1024, 0, 0, 0, 500, 1536, 0},
      {"just inside it", 1024, 0, 0, 0, 500, 1535, 1},
      {"at the lower end", 1024, 0, 0, 0, 500, 512, 0},
      {"just inside it", 1024, 0, 0, 0, 500, 513, 1},
      {"level 1's narrower arc", 1024, 1, 0, 0, 500, 1300, 0},
      {"999 away", 0, 0, 0, 0, 999, 0, 1},
      {"1000 away", 0, 0, 0, 0, 1000, 0, 0},
      {"999 across the axes", 0, 0, 576, 576, 577, 0, 1},
      {"wrapped: 3685", 100, 0, 0, 0, 50, 3685, 1},
      {"wrapped: 3684", 100, 0, 0, 0, 50, 3684, 0},
      {"wrapped: 611", 100, 0, 0, 0, 50, 611, 1},
      {"wrapped: 612", 100, 0, 0, 0, 50, 612, 0},
      {"wrapped: 2000", 100, 0, 0, 0, 50, 2000, 0},
      // A facing near the top wraps the upper end past 0: 3488 < a or a < 416.
      {"wrapped high: 3489", 4000, 0, 0, 0, 50, 3489, 1},
      {"wrapped high: 3488", 4000, 0, 0, 0, 50, 3488, 0},
      {"wrapped high: 415", 4000, 0, 0, 0, 50, 415, 1},
      {"wrapped high: 416", 4000, 0, 0, 0, 50, 416, 0},
  };
  for (const front_case& c : cases) {
    SCOPED_TRACE(c.what);
    holding(c.level);
    poke16(kFacing, uint32_t(c.facing));
    free_stage_pool();
    stage_object(7, -c.x, -c.y, -c.z);
    angle = c.angle;
    aimed.clear();
    const bool in_reach = c.x * c.x + c.y * c.y + c.z * c.z <= 999999;
    if (in_reach)
      expect_calls({{"ratan2", {uint32_t(c.x), uint32_t(c.z)}}});
    else
      expect_calls({});
    expect_effect(kShot, {});
    EXPECT_EQ(call(kFrontCheck, kShot), c.result);
    if (c.result) {
      ASSERT_EQ(aimed.size(), 1u);
      EXPECT_EQ(aimed[0], (std::array<int32_t, 2>{c.x, c.z})) << "from the work to the player";
    }
  }
  // A dead work and one outside the box are not asked about.
  holding(0);
  free_stage_pool();
  put_svector(stage_work(1) + 20, kPx, kPy, kPz + 10);
  stage_object(2, 0, 2001, 0);
  aimed.clear();
  expect_calls({});
  expect_effect(kShot, {});
  EXPECT_EQ(call(kFrontCheck, kShot), 0u);
  EXPECT_TRUE(aimed.empty());
}

// Each offset is first held to -2000..2000: works far off on one axis,
// whose 32-bit squares wrap to at most 999999, are not asked about.
TEST_F(ShieldTest, TheFrontCheckBoxesEachAxisBeforeTheSquares) {
  struct box_case {
    const char* what;
    std::array<int, 3> player, work;
  };
  const box_case cases[] = {
      {"x above 2000", {20000, 0, 20000}, {-26341, 0, -26341}},   // 46341 on x and z
      {"x below -2000", {-26341, 0, -26341}, {20000, 0, 20000}},
      {"y above 2000", {0, 20000, 20000}, {0, -26341, -26341}},
      {"z above 2000", {256, 256, 32767}, {0, 0, -32768}},         // 65535 on z, 256 on x and y
      {"z below -2000", {256, 256, -32768}, {0, 0, 32767}},
  };
  for (const box_case& c : cases) {
    SCOPED_TRACE(c.what);
    holding(0);
    poke16(kFacing, 1024);
    angle = 1024;  // straight ahead, were it asked
    put_svector(kPlayerPos, c.player[0], c.player[1], c.player[2]);
    free_stage_pool();
    stage_object_at(3, c.work[0], c.work[1], c.work[2]);
    aimed.clear();
    expect_calls({});
    expect_effect(kShot, {});
    EXPECT_EQ(call(kFrontCheck, kShot), 0u);
    EXPECT_TRUE(aimed.empty());
  }
}

// The module's own copy of the button test: 0 while the button is held and
// the arm fires; the arm is asked only while the button is held.
TEST_F(ShieldTest, TheHoldTestAnswersZeroWhileButtonAndArmHold) {
  struct idle_case {
    uint32_t held, arm, result;
    size_t arm_calls;
  };
  const idle_case cases[] = {{0x0840, 1, 0, 1}, {0x0840, 0, 1, 1}, {0x0800, 1, 1, 0}};
  for (const idle_case& c : cases) {
    import_calls.clear();
    poke16(kHeld, c.held);
    arm_fires = c.arm;
    if (c.arm_calls == 1)
      expect_calls({{"func_8004324C", {0x800B51B0}}});
    else
      expect_calls({});
    EXPECT_EQ(call(kHoldEnded), c.result);
    EXPECT_EQ(calls_of("func_8004324C").size(), c.arm_calls);
  }
}

TEST_F(ShieldTest, TheMainEntryRunsTheStates) {
  also_writes(kEnergy, 2);  // spent in the held frame: its value below
  also_writes(kContactFlags, 1);  // the held frame's guard flags, stated above
  calls_not_stated("the start's and the held frame's cases state their calls");
  effects_not_stated("the start's and the held frame's cases state their effects");
  run_main_entry(kStateTable, kStart, kHold, 2);
  EXPECT_EQ(peek16(kEnergy), 4u);
  EXPECT_TRUE(calls_of("func_80051BAC").empty());
}

}  // namespace

}  // namespace shield_test
