// The two forest stages (10 and 11) carry the same NPC set, gun turret,
// field shooter, lob shot, straight shot, common effects and flag model on
// their own tables and private bytes: each case runs on both copies, its entries and tables taken from
// the copy's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/walker_fixture.h"

namespace forest_copies_test {

using port_test::walker::kWork;

struct forest_copy {
  const char* name;
  const port::module_def* module;
  // The NPC set: entries and tables.
  uint32_t idle_start, pace_choose, wander_choose, short_talk;
  uint32_t idle_times, pace_choices, pace_stand_times, wander_actions, wander_durations;
  uint32_t short_talk_steps;
  // The gun turret: entries and its behaviour table.
  uint32_t turret_act, turret_watch, turret_behaviours;
  // The lob shot: main, set-up, states and its two frame tables.
  uint32_t lob_main, lob_init, lob_states, lob_frames, lob_frames_alt;
  // The common effects: class routine, set-up, fade, glow, shrink, expand,
  // states.
  uint32_t fx_class, fx_setup, fx_fade, fx_glow, fx_shrink, fx_expand, fx_states;
  // The flag model's set-up.
  uint32_t flag_init;
  // The field shooter's act mode and its behaviour table.
  uint32_t shooter_act, shooter_behaviours;
  // The straight shot's class routine and its state table.
  uint32_t straight_main, straight_states;
};

const forest_copy kCopies[] = {
    {"stage10", &q5_st10::kModule, 0x8010274C, 0x80102948, 0x80103674, 0x80103FA8, 0x80114464,
     0x801144D0, 0x80114520, 0x801145B8, 0x801145F8, 0x80114618, 0x80107A7C, 0x80107BA8,
     0x801146D8, 0x8010A664, 0x8010A700, 0x801148C0, 0x801148A8, 0x801148B4, 0x8010EB28,
     0x8010EB64, 0x8010EDF4, 0x8010EE58, 0x8010EF3C, 0x8010EF90, 0x80114A80, 0x8010B79C, 0x80106308, 0x801146B0,
     0x8010AF4C, 0x801148E0},
    {"stage11", &q5_st11::kModule, 0x80101A08, 0x80101C04, 0x80102930, 0x80103264, 0x8010A1FC,
     0x8010A268, 0x8010A2B8, 0x8010A350, 0x8010A390, 0x8010A3B0, 0x80106694, 0x801067C0,
     0x8010A450, 0x80107104, 0x801071A0, 0x8010A478, 0x8010A460, 0x8010A46C, 0x80107EBC,
     0x80107EF8, 0x80108188, 0x801081EC, 0x801082D0, 0x80108324, 0x8010E138, 0x801083D0, 0x80104F20, 0x8010A428,
     0x801076A8, 0x8010A490},
};

constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kElsewhere = 0x801E0000;

class ForestCopiesTest : public port_test::WalkerTest,
                         public testing::WithParamInterface<forest_copy> {
 protected:
  ForestCopiesTest() : WalkerTest({&q5_st10::kModule, &q5_st11::kModule}) {
    load(GetParam().module);
  }
  // A figure of `kind` over what its slot held (the kit's pattern), alive
  // and off the origin at (1200, -40, -900) in both forms of its place.
  void figure(uint32_t kind) {
    fill_pattern(kWork, 960);
    poke8(kWork, 0x03);
    poke8(kWork + 2, kind);
    put_svector(kWork + 20, 1200, -40, -900);
    put_words(kWork + 28, {1200u << 16, uint32_t(-40) << 16, uint32_t(-900) << 16});
    put_player(5000, 5000);
  }
  // Each table byte its own offset plus a base, so a read shows where.
  void number(uint32_t table, uint32_t bytes, uint32_t base) {
    for (uint32_t i = 0; i < bytes; ++i) poke8(table + i, base + i);
  }
  std::vector<uint32_t> args_of_sound() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  // The shots', effects' and models' calls out, answered with 0.
  void quiet_objects() {
    for (const char* quiet : {"func_8002FEA4", "func_80031824", "func_800341BC", "func_80037738",
                              "func_8002CA10", "func_80049C24", "func_8002C8CC", "func_80032488",
                              "func_800322A8", "func_80031988", "func_8002F9C4", "RotMatrixY"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // The shooter's act's calls: the sight, the knock-back's hit side, the
  // hit's sound, the behaviour, the animation and parts, the draw list and
  // attack volume while active (+818 bit 3), the shadow.
  static std::vector<port_test::expected_call> shooter_calls(uint32_t sound, bool knock,
                                                             uint32_t behaviour, bool active) {
    std::vector<port_test::expected_call> v = {{"func_8003648C", {kWork + 768, kWork}}};
    if (knock) v.push_back({"func_80031F84", {kWork + 20, kWork + 760, 0u, 1u}});
    if (sound) v.push_back({"Sound_call2", {sound, kWork + 20}});
    if (behaviour) v.push_back({behaviour, {kWork}});
    v.push_back({"func_80032538", {kWork}});
    v.push_back({"func_8003346C", {kWork}});
    if (active) v.push_back({"func_80051B68", {kWork, 1u, uint32_t(-1), 0x1000008u}});
    v.push_back({"func_8002C8CC", {kWork, 160u, 512u, 0u}});
    if (active)
      v.push_back({"func_800341BC",
                   {kWork + 744, 280u, 0u, 0x8000u, 0x20u, kWork + 752, 0x4080000u, 0x800000u, 0u}});
    return v;
  }
  // The attack volume's point: joint 0 (1200, -100, -900) 140 up.
  static void add_volume_point(std::vector<field_value>* fields) {
    fields->insert(fields->end(), {{744, 2, 1200}, {746, 2, uint32_t(-240) & 0xFFFF},
                                   {748, 2, uint32_t(-900) & 0xFFFF}});
  }
  // The head angle the act hands the model's head joint in the scratchpad,
  // each frame.
  void expect_head_joint() { expect_effect(0x1F800132, 2, {{0, 2, 0x123}}); }
  // A flag model's work as its placement leaves it over what the slot held
  // (the kit's pattern): alive, state 0, turned by 0 quarter turns, its
  // model at kFlagModel.
  static constexpr uint32_t kFlagModel = 0x80190000;
  void flag_work(uint32_t work, uint32_t subtype) {
    fill_pattern(work, 80);
    put_fields(work, {{0, 1, 1}, {3, 1, subtype}, {8, 1, 0}, {12, 1, 0}, {20, 4, kFlagModel}});
  }
  // The flag model's set-up: the model bound by its subtype, the identity
  // (and the halfword after it) turned by +12 quarter turns (0), the
  // polygons found in the model +20, flags |= 6, grey, state 1, the
  // polygons' address.
  void expect_flag_init(uint32_t work, uint32_t polygons) {
    expect_calls({{"func_8002F9C4", {work, work + 3}},
                  {"RotMatrixY", {0u, work + 24}},
                  {"func_8002D22C", {kFlagModel, 0x00010000u}}});
    expect_effect(work, 80, {{0, 1, 0x07}, {8, 1, 1},
                         {24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
                         {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0},
                         {64, 4, 0x808080}, {68, 4, polygons}});
  }
  // A turret in its act mode with 100 life; its behaviours recorded.
  void turret() {
    answer_import("func_800364B0", [](const port_test::import_call&) { return 1u; });
    answer_import("func_80030628", [](const port_test::import_call&) { return 2u; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 5u; });
    answer_import("func_80030D30", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031518", [](const port_test::import_call&) { return kShot; });
    answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
    answer_import("SquareRoot0", [](const port_test::import_call&) { return 100u; });
    for (const char* quiet : {"func_80017684", "func_8003346C", "func_8002C8CC", "func_800341BC",
                              "Sound_call2", "func_80030968", "func_80047148", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill_pattern(kWork, 960);
    poke8(kWork + 0, 0x03);
    poke8(kWork + 8, 1);
    put_svector(kWork + 20, 1200, -40, -900);
    put_words(kWork + 28, {1200u << 16, uint32_t(-40) << 16, uint32_t(-900) << 16});
    // Its slot id, behaviour 0, facing and turret turn 0, the barrel at its
    // target elevation 0x40, its body point (joint 2) at (1200, -140, -900).
    poke8(kWork + 1, 0x20);
    put_fields(kWork, {{9, 1, 0}, {10, 1, 0}, {86, 2, 0}, {802, 2, 0}, {808, 2, 0x40}, {872, 2, 0x40}});
    put_halves(kWork + 400, {1200, -140, -900, 0});
    poke16(kWork + 110, 100);
    poke8(kWork + 874, 0x08);
    poke16(kWork + 870, 40);
    for (uint32_t i = 0; i < 4; ++i)
      poke32(GetParam().turret_behaviours + 4 * i, kElsewhere + 4 * i);
  }
  // An effect's 72-byte work as its allocator hands it out, over what the
  // slot held (the kit's pattern).
  void fx_work() {
    fill_pattern(kFx, 72);
    as_allocated(kFx, false);
    poke8(kFx + 1, 0x80);
  }
  // The first shooter type's class record (knock-back threshold 30) and
  // calls out; behaviour 0 recorded at kElsewhere.
  void shooter() {
    constexpr uint32_t kClassTable = 0x80700000, kClassRecord = 0x80700100;
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 7, kClassRecord);
    poke8(kClassRecord + 8, 4);
    poke8(kClassRecord + 9, 30);  // knock-back threshold
    answer_import("func_8003648C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031F84", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030628", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030418", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031518", [](const port_test::import_call&) { return kShot; });
    answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
    for (const char* quiet : {"Sound_call2", "func_80032538", "func_8003346C", "func_8002C8CC",
                              "func_800341BC", "func_8002FFC4", "func_80032304", "func_80030EE8",
                              "func_80047148", "func_80052528"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    poke32(GetParam().shooter_behaviours, kElsewhere);
    also_writes(0x1F800132, 2);  // the head joint's angle
    poke16(0x1F800132, 0);
  }
  // A shooter in its act mode with 64 life, drawn (+818 bit 3), no stagger,
  // the player not linked to it.
  void shooter_work() {
    fill_pattern(kWork, 960);
    poke8(kWork + 0, 0x03);
    put_svector(kWork + 20, 1200, -40, -900);
    put_words(kWork + 28, {1200u << 16, uint32_t(-40) << 16, uint32_t(-900) << 16});
    // Its slot id, behaviour 0, facing 0, the head turned by 0x123, no
    // attack power, joint 0 at (1200, -100, -900).
    poke8(kWork + 1, 0x20);
    put_fields(kWork, {{9, 1, 0}, {10, 1, 0}, {86, 2, 0}, {808, 2, 0}, {810, 2, 0}, {812, 2, 0x123}});
    put_halves(kWork + 384, {1200, -100, -900, 0});
    poke8(kWork + 2, 7);
    poke8(kWork + 8, 1);
    poke32(kWork + 128, 0x100000);
    poke16(kWork + 110, 64);
    poke8(kWork + 818, 0x08);
    poke16(kWork + 350, 0x4210);
    poke8(0x800B5226, 0);
    poke32(0x800B5270, 0);
  }
};

TEST_P(ForestCopiesTest, IdleTimeReadsTheRowOfByte14) {
  number(GetParam().idle_times, 64, 0);
  for (const uint32_t b14 : {2u, 0xFEu}) {
    SCOPED_TRACE(b14);
    figure(5);
    poke8(kWork + 14, b14);
    rand_values = {0x105};
    // Row 2 (byte +14 & 3), column 5: the wait; the next sub-state.
    expect_calls({{"rand"}});
    // Standing (animation 0 for kind 5).
    expect_effect(kWork, {{848, 2, 0x25}, {10, 1, 1}, {172, 1, 0}});
    call(GetParam().idle_start, kWork);
    EXPECT_EQ(peek16(kWork + 848), 0x25u);
  }
}

TEST_P(ForestCopiesTest, PacingChoiceReadsTheRowOfByte13) {
  for (uint32_t i = 0; i < 64; ++i) poke8(GetParam().pace_choices + i, i >= 48 ? 1 : 0);
  number(GetParam().pace_stand_times, 16, 0x40);
  for (const uint32_t b13 : {0x30u, 0xFFu}) {
    SCOPED_TRACE(b13);
    figure(5);
    poke8(kWork + 13, b13);
    rand_values = {3, 7};
    expect_calls({{"rand"}, {"rand"}});
    // Standing (animation 0 for kind 5).
    expect_effect(kWork, {{10, 1, 3}, {848, 2, 0x47}, {172, 1, 0}});
    call(GetParam().pace_choose, kWork);
    EXPECT_TRUE(rand_values.empty());
    EXPECT_EQ(peek8(kWork + 10), 3u);
    EXPECT_EQ(peek16(kWork + 848), 0x47u);
  }
}

TEST_P(ForestCopiesTest, KindFortyTwoReadsTheWanderTablesUpperHalf) {
  for (uint32_t i = 0; i < 32; ++i) poke8(GetParam().wander_actions + i, i >= 16 ? 1 : 9);
  number(GetParam().wander_durations, 16, 0x60);
  for (const uint32_t kind : {42u, 5u}) {
    SCOPED_TRACE(kind);
    figure(kind);
    poke8(kWork + 10, 1);
    rand_values = {4, 9, 9};
    // Kind 42: the stand, its time; another kind: the turn to the drawn
    // heading 9, then the walk animation, its time.
    expect_calls(kind == 42 ? std::vector<port_test::expected_call>{{"rand"}, {"rand"}}
                            : std::vector<port_test::expected_call>{{"rand"}, {"rand"}, {"rand"}});
    expect_effect(kWork, kind == 42 ? std::vector<field_value>{{10, 1, 3}, {848, 2, 0x69}, {172, 1, 0}}
                                    : std::vector<field_value>{{10, 1, 11}, {848, 2, 0x69}, {100, 2, 9},
                                                               {870, 2, 1}, {172, 1, 1}});
    call(GetParam().wander_choose, kWork);
    // Kind 42 stands (3); another kind draws action 9 (a turn: sub-state
    // 1 + 9 + 1), three draws.
    EXPECT_EQ(peek8(kWork + 10), kind == 42 ? 3u : 11u);
    EXPECT_EQ(peek16(kWork + 848), 0x69u);
  }
}

// The table holds three words; step 3 reads the word after it and calls
// it, as the console does.
TEST_P(ForestCopiesTest, ShortTalkSetStepThreeCallsTheWordAfterItsTable) {
  figure(5);
  poke32(GetParam().short_talk_steps + 12, 0x80123450);
  poke8(kWork + 843, 3);
  expect_calls({{0x80123450u, {kWork}}});
  call(GetParam().short_talk, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls.at(0).address, 0x80123450u);
}

TEST_P(ForestCopiesTest, TurretBurstStartsOnlyStrictlyBetweenItsDistanceBounds) {
  turret();
  const struct {
    uint32_t d2, behaviour;
  } cases[] = {{0x8000, 0}, {0x8001, 1}, {0xA1FFFF, 1}, {0xA20000, 0}, {0xFFFFFFFF, 0}};
  uint32_t turn = 0;  // the turret's own turn +802, 5 more each frame
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.d2);
    poke8(kWork + 9, 0);
    poke8(kWork + 874, 0x18);
    poke32(kWork + 128, c.d2);
    poke32(kWork + 840, c.d2);
    poke8(kWork + 876, 0);
    poke8(kWork + 877, 0);
    // Seen: held in sight 180 frames; within the bounds the player's cone
    // test and a burst of three; then the turn toward the player (the
    // elevation's distance unchanged, nothing to aim).
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{875, 1, 180}, {802, 2, turn + 5}};
    if (c.behaviour == 1) {
      calls.push_back({"func_80030628", {kWork, 0x800B51B0u, kWork + 844, kWork + 852}});
      // Its target point on its body point.
      fields.insert(fields.end(), {{9, 1, 1}, {877, 2, 3}, {196, 2, 1200},
                                   {198, 2, uint32_t(-140) & 0xFFFF}, {200, 2, uint32_t(-900) & 0xFFFF},
                                   {202, 2, 0}});
    }
    calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4u, turn, 16u}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    turn += 5;
    call(GetParam().turret_watch, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 877), c.behaviour == 1 ? 3u : 0u);
  }
}

TEST_P(ForestCopiesTest, TurretDamageByTheHitWordAndDeathAtExactlyZero) {
  turret();
  const struct {
    uint32_t hit;
    int16_t life_after;
    uint32_t behaviour;
    uint16_t colour;
    uint32_t sight;  // +874 after: seen (0x10), hit (0x04), no longer active (0x08 cleared)
  } cases[] = {
      {0x01000000, 7, 0, 0x4210, 0x18},  // no damage in the low 24 bits: nothing
      {0x01000003, 4, 0, 0x7FFF, 0x1C},
      {0x01000007, 0, 3, 0x7FFF, 0x14},  // exactly 0 kills
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    address_calls.clear();
    poke8(kWork + 9, 0);
    poke16(kWork + 110, 7);
    poke16(kWork + 350, 0x4210);
    poke32(kWork + 816, c.hit);
    // The sight along the turret (turned 0), the hit, then the behaviour.
    const bool hit = (c.hit & 0xFFFFFF) != 0;
    std::vector<port_test::expected_call> calls = {{"func_800364B0", {kWork + 824, kWork, 0u}}};
    if (hit && c.life_after > 0) calls.push_back({"Sound_call2", {160u, kWork + 20}});
    calls.push_back({kElsewhere + 4 * c.behaviour, {kWork}});
    expect_calls(calls);
    std::vector<field_value> fields = {{874, 1, c.sight}};
    if (hit)
      fields.insert(fields.end(), {{350, 2, 0x7FFF}, {178, 2, 7}, {110, 2, uint32_t(c.life_after)}});
    if (c.behaviour == 3) fields.insert(fields.end(), {{9, 1, 3}, {10, 1, 0}});
    expect_effect(kWork, fields);
    call(GetParam().turret_act, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.life_after);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls.back().address, kElsewhere + 4 * c.behaviour);
  }
}

TEST_P(ForestCopiesTest, LobShotFramesFromTheTableItsFlagBit3Picks) {
  const forest_copy& p = GetParam();
  quiet_objects();
  for (uint32_t k = 0; k < 6; ++k) {
    poke16(p.lob_frames + 2 * k, 0x1110);
    poke16(p.lob_frames_alt + 2 * k, 0xC080);
  }
  const struct {
    uint32_t flags, frame, size;
  } cases[] = {{0x03, 0x1110, 16}, {0x0B, 0xC080, 16}, {0x01, 0x1110, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    fill_pattern(kShot, 268);
    as_allocated(kShot, true);
    // Alive in its slot, its kind flags and place (0x150, -0x80, -0x210)
    // as its spawner sets them.
    poke8(kShot, 1);
    poke8(kShot + 1, 0x60);
    poke8(kShot + 15, c.flags);
    put_svector(kShot + 20, 0x150, -0x80, -0x210);
    put_words(kShot + 28, {0x150u << 16, uint32_t(-0x80) << 16, uint32_t(-0x210) << 16});
    // The animated look (bit 0) of the size by bit 1 (damage 8, else 4),
    // 240 frames, at its place; the volume there and the map move.
    const uint32_t damage = (c.flags & 0x02) ? 8 : 4;
    expect_calls({{"func_800341BC", {kShot + 20, c.size, 0u, 0xA000u, 0x60u, kShot + 188,
                                     damage | 0x08000000u, 0u, 128u}},
                  {"func_80049C24", {kShot}}});
    expect_effect(kShot, {{0, 1, 0x23}, {8, 1, 1}, {11, 1, 240}, {14, 1, damage}, {16, 4, 0},
                          {120, 4, 0}, {136, 4, 0x3D48000E}, {140, 4, 0x2C808080},
                          {144, 2, 0x150}, {146, 2, uint32_t(-0x80) & 0xFFFF},
                          {148, 2, uint32_t(-0x210) & 0xFFFF}, {150, 2, c.frame},
                          {152, 2, c.size}, {154, 2, 0}, {188, 4, 0}});
    call(p.lob_init, kShot);
    EXPECT_EQ(peek16(kShot + 150), c.frame);
    EXPECT_EQ(peek16(kShot + 152), c.size);
  }
  address_calls.clear();
  poke8(kShot + 8, 2);
  poke32(p.lob_states + 8, kElsewhere);
  expect_calls({{kElsewhere, {kShot}}});
  expect_effect(kShot, start_copies(bytes(kShot, 268)));
  call(p.lob_main, kShot);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls.back().address, kElsewhere);
}

TEST_P(ForestCopiesTest, CommonEffectsReadTheModulesPrivateBytes) {
  const forest_copy& p = GetParam();
  quiet_objects();
  const struct {
    uint32_t kind, size, growth;
  } rings[] = {{0, 32, 8}, {1, 32, 8}, {2, 8, 2}};
  for (const auto& c : rings) {
    SCOPED_TRACE(c.kind);
    fx_work();
    poke8(kFx, 1);
    poke8(kFx + 3, 3);
    poke8(kFx + 12, c.kind);
    // The ring: drawn and blended, state 4 with its count 12, the kind's
    // growth in +12, its size.
    expect_calls({});
    expect_effect(kFx, {{0, 1, 0x23}, {8, 4, 0x00000C04}, {12, 1, c.growth},
                        {20, 4, 0x3D48002E}, {24, 4, 0x2E808080}, {34, 2, 0x60E0},
                        {36, 2, c.size}, {38, 2, 0}});
    call(p.fx_setup, kFx);
    EXPECT_EQ(peek16(kFx + 36), c.size);
    EXPECT_EQ(peek8(kFx + 12), c.growth);
    EXPECT_EQ(peek8(kFx + 8), 4u);
    EXPECT_EQ(peek8(kFx + 9), 12u);
  }
  const struct {
    uint32_t kind, colour, step;
  } glows[] = {{0, 0x2E000080, 0x0008}, {1, 0x2E008000, 0x0800}, {2, 0x2E008080, 0x0808}};
  for (const auto& c : glows) {
    SCOPED_TRACE(c.kind);
    fx_work();
    poke8(kFx, 1);
    poke8(kFx + 12, c.kind);
    poke16(kFx + 36, 0);  // a glow started without the set-up: size 0
    // The first call takes the kind's colour and step, then grows by 6.
    expect_calls({});
    expect_effect(kFx, {{9, 1, 1}, {24, 4, c.colour + c.step}, {36, 2, 6}, {38, 2, c.step}});
    call(p.fx_glow, kFx);
    EXPECT_EQ(peek16(kFx + 38), c.step);
    EXPECT_EQ(peek16(kFx + 36), 6u);
    EXPECT_EQ(peek32(kFx + 24), c.colour + c.step);
  }
  // Subtype 0: size 48, then 56 and 64 while dimming, released on the third call.
  fx_work();
  poke8(kFx, 1);
  expect_calls({});
  expect_effect(kFx, {{0, 1, 3}, {8, 1, 1}, {11, 1, 3}, {20, 4, 0x3D48000E}, {24, 4, 0x2E808080},
                      {34, 2, 0x2040}, {36, 2, 48}});
  call(p.fx_setup, kFx);
  EXPECT_EQ(peek16(kFx + 36), 48u);
  EXPECT_EQ(peek32(kFx + 24), 0x2E808080u);
  const struct {
    uint32_t size, colour, left;
  } fades[] = {{56, 0x2E606060, 2}, {64, 0x2E404040, 1}};
  for (const auto& f : fades) {
    expect_calls({});
    expect_effect(kFx, {{24, 4, f.colour}, {36, 2, f.size}, {11, 1, f.left}});
    call(p.fx_fade, kFx);
    EXPECT_EQ(peek16(kFx + 36), f.size);
  }
  EXPECT_EQ(peek32(kFx + 24), 0x2E404040u);
  EXPECT_TRUE(calls_of("func_80031988").empty());
  // Released (scripted, so the work keeps its flags).
  expect_calls({{"func_80031988", {kFx}}});
  expect_effect(kFx, {{11, 1, 0}});
  call(p.fx_fade, kFx);
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  address_calls.clear();
  poke8(kFx + 8, 3);
  poke32(p.fx_states + 12, kElsewhere);
  expect_calls({{kElsewhere, {kFx}}});
  expect_effect(kFx, {});
  call(p.fx_class, kFx);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
}

// Subtypes 2 and 4 start at 40 and shrink by 8 (2 dims by 16 a frame, 4
// keeps its colour), released on the sixth call; subtype 3 of colour kind
// 2 grows by 2 for twelve frames and goes on the thirteenth.
TEST_P(ForestCopiesTest, CommonEffectsShrinkAndExpandToTheirRelease) {
  const forest_copy& p = GetParam();
  quiet_objects();
  using fields = std::vector<field_value>;
  const struct {
    uint32_t subtype, kind, routine;
    int calls_to_release;
    uint32_t size_after_first;
    uint32_t colour_after_first;
    fields set_up;
    // The start size, each frame's size and colour change; the ring also
    // counts +9 down from 11.
    int32_t start_size, size_step;
    uint32_t colour_step;
    bool counts;
  } cases[] = {
      {2, 0, p.fx_shrink, 6, 32, 0x2E000070,
       {{0, 1, 3}, {8, 4, 0x00000203}, {20, 4, 0x3D48000E}, {24, 4, 0x2E000080},
        {34, 2, 0x2040}, {36, 2, 40}, {38, 2, 16}},
       40, -8, 0x10, false},
      {4, 0, p.fx_shrink, 6, 32, 0x2E000080,
       {{0, 1, 0x23}, {8, 4, 0x00000003}, {20, 4, 0x3D08000E}, {24, 4, 0x2E000080},
        {34, 2, 0x20E0}, {36, 2, 40}, {38, 2, 0}},
       40, -8, 0, false},
      {3, 2, p.fx_expand, 13, 10, 0x2E767676,
       {{0, 1, 0x23}, {8, 4, 0x00000C04}, {12, 1, 2}, {20, 4, 0x3D48002E}, {24, 4, 0x2E808080},
        {34, 2, 0x60E0}, {36, 2, 8}, {38, 2, 0}},
       8, 2, 0x0A0A0A, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    import_calls.clear();
    fx_work();
    poke8(kFx, 1);
    poke8(kFx + 3, c.subtype);
    poke8(kFx + 12, c.kind);
    expect_calls({});
    expect_effect(kFx, c.set_up);
    call(p.fx_setup, kFx);
    int calls = 0;
    while (calls_of("func_80031988").empty() && calls < 20) {
      if (calls + 1 == c.calls_to_release) {
        // Released (scripted, so the work keeps its bytes).
        expect_calls({{"func_80031988", {kFx}}});
        expect_effect(kFx, {});
      } else {
        const uint32_t n = uint32_t(calls + 1);
        fields f = {{36, 2, uint32_t(c.start_size + c.size_step * int32_t(n)) & 0xFFFF},
                    {24, 4, 0x2E000000 | ((peek32(kFx + 24) & 0xFFFFFF) - c.colour_step)}};
        if (c.counts) f.push_back({9, 1, 12 - n});
        expect_calls({});
        expect_effect(kFx, f);
      }
      call(c.routine, kFx);
      if (++calls == 1) {
        EXPECT_EQ(peek16(kFx + 36), c.size_after_first);
        EXPECT_EQ(peek32(kFx + 24), c.colour_after_first);
      }
    }
    EXPECT_EQ(calls, c.calls_to_release);
  }
}

TEST_P(ForestCopiesTest, FlagModelTakesItsSubtypesTextureSquare) {
  constexpr uint32_t kPolygons = 0x800A1000;
  quiet_objects();
  answer_import("func_8002D22C", [](const port_test::import_call&) { return kPolygons; });
  const struct {
    uint32_t subtype, u0, v0;
  } cases[] = {{0, 208, 160}, {1, 208, 208}, {2, 160, 144}, {3, 208, 112}};
  const uint32_t entries[] = {0, 4, 12, 16, 24, 28, 36, 40};
  // The kind's texture words at the two words of each of four 12-byte
  // polygon entries.
  const uint32_t words_by_kind[4][8] = {
      {0xB7D0B7E7, 0xA0D0A0E7, 0xA0FFA0E8, 0xB7FFB7E8, 0xCFD0CFE7, 0xB8D0B8E7, 0xB8FFB8E8, 0xCFFFCFE8},
      {0xE7D0E7E7, 0xD0D0D0E7, 0xD0FFD0E8, 0xE7FFE7E8, 0xFFD0FFE7, 0xE8D0E8E7, 0xE8FFE8E8, 0xFFFFFFE8},
      {0xA7A0A7B7, 0x90A090B7, 0x90CF90B8, 0xA7CFA7B8, 0xBFA0BFB7, 0xA8A0A8B7, 0xA8CFA8B8, 0xBFCFBFB8},
      {0x87D087E7, 0x70D070E7, 0x70FF70E8, 0x87FF87E8, 0x9FD09FE7, 0x88D088E7, 0x88FF88E8, 0x9FFF9FE8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill_pattern(kPolygons, 48);
    flag_work(0x800A2000, c.subtype);
    expect_flag_init(0x800A2000, kPolygons);
    {
      std::vector<field_value> texture;
      for (uint32_t t = 0; t < 8; ++t) texture.push_back({entries[t], 4, words_by_kind[c.subtype][t]});
      expect_effect(kPolygons, 48, texture);
    }
    call(GetParam().flag_init, 0x800A2000);
    uint32_t umin = 255, umax = 0, vmin = 255, vmax = 0;
    for (uint32_t e : entries)
      for (uint32_t pair = 0; pair < 4; pair += 2) {
        umin = std::min(umin, peek8(kPolygons + e + pair));
        umax = std::max(umax, peek8(kPolygons + e + pair));
        vmin = std::min(vmin, peek8(kPolygons + e + pair + 1));
        vmax = std::max(vmax, peek8(kPolygons + e + pair + 1));
      }
    EXPECT_EQ(umin, c.u0);
    EXPECT_EQ(umax, c.u0 + 47);
    EXPECT_EQ(vmin, c.v0);
    EXPECT_EQ(vmax, c.v0 + 47);
  }
  // A subtype above 3 keeps the model's own words.
  fill_pattern(kPolygons, 48);
  flag_work(0x800A2000, 4);
  expect_flag_init(0x800A2000, kPolygons);
  expect_effect(kPolygons, 48, {});
  call(GetParam().flag_init, 0x800A2000);
  EXPECT_TRUE(pattern_except(kPolygons, 48, {}));
}

// A hit to exactly 0 kills silently; one that leaves points flashes with
// 160, or knocks back with 162 past the threshold; during a knock-back, or
// while the player's link names the shooter, only 160.
TEST_P(ForestCopiesTest, ShooterHitsKillFlashOrKnockBack) {
  const forest_copy& p = GetParam();
  shooter();
  // The knock-back and death behaviours recorded too.
  poke32(p.shooter_behaviours + 4 * 5, kElsewhere + 4 * 5);
  poke32(p.shooter_behaviours + 4 * 6, kElsewhere + 4 * 6);
  const struct {
    uint32_t hit, stagger, state, linked;
    uint32_t behaviour, sound;
  } cases[] = {{64, 0, 0x08, 0, 6, 0},    {64, 11, 0x08, 0, 6, 0},  {63, 0, 0x08, 0, 5, 162},
               {63, 0, 0x0C, 0, 0, 160},  {20, 0, 0x08, 0, 0, 160}, {20, 11, 0x08, 0, 5, 162},
               {20, 11, 0x08, 1, 0, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hit << " " << c.stagger << " " << c.state << " linked "
                                    << c.linked);
    import_calls.clear();
    shooter_work();
    poke16(kWork + 808, c.stagger);
    poke8(kWork + 818, c.state);
    poke32(kWork + 752, 0x01000000 | c.hit);
    poke8(0x800B5226, c.linked);
    poke32(0x800B5270, c.linked ? kWork : 0);
    // Unseen (+818 bit 4 stays clear). The stagger sum decays by 1, then
    // (unlinked) grows by the hit; past the class record's 30, outside a
    // knock-back (+818 bit 2), it knocks back from the front: the saved
    // behaviour +820 (0), sub-state 0, speed 140 for 8 frames. Death clears
    // the active bit 3.
    const bool dies = c.behaviour == 6, knock = c.behaviour == 5;
    const uint32_t decayed = c.stagger ? c.stagger - 1 : 0;
    const uint32_t state_after = dies ? c.state & ~0x08u : knock ? c.state | 0x04u : c.state;
    const bool active = (state_after & 0x08) != 0;
    expect_calls(shooter_calls(c.sound, knock, kElsewhere + 4 * c.behaviour, active));
    std::vector<field_value> fields = {
        {9, 1, c.behaviour},
        {110, 2, (64 - c.hit) & 0xFFFF},
        {178, 2, 64},
        {350, 2, c.sound ? 0x7FFFu : 0x4210u},
        {808, 2, dies || c.linked ? decayed : knock ? 0u : decayed + c.hit},
        {818, 1, state_after}};
    if (knock) fields.insert(fields.end(), {{10, 1, 0}, {68, 2, 140}, {819, 1, 8}, {820, 2, 0}});
    if (active) add_volume_point(&fields);
    expect_effect(kWork, fields);
    expect_head_joint();
    call(p.shooter_act, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(args_of_sound(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    EXPECT_EQ(peek16(kWork + 350), c.sound ? 0x7FFFu : 0x4210u);
  }
}

// While an event runs the behaviour is skipped; damage still lands.
TEST_P(ForestCopiesTest, ShooterBehaviourStandsStillWhileAnEventRuns) {
  const forest_copy& p = GetParam();
  shooter();
  shooter_work();
  poke8(0x800C4C48, 1);
  poke32(kWork + 752, 0x01000005);
  // The hit of 5 lands on each frame (the act leaves the hit word): the
  // flash, the stagger sum 5, then 4 + 5.
  std::vector<field_value> fields = {{110, 2, 59}, {178, 2, 64}, {350, 2, 0x7FFF}, {808, 2, 5}};
  add_volume_point(&fields);
  expect_calls(shooter_calls(160, false, 0, true));
  expect_effect(kWork, fields);
  expect_head_joint();
  call(p.shooter_act, kWork);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(peek_s16(kWork + 110), 59);
  poke8(0x800C4C48, 0);
  expect_calls(shooter_calls(160, false, kElsewhere, true));
  expect_effect(kWork, {{110, 2, 54}, {178, 2, 59}, {808, 2, 9}});
  expect_head_joint();
  call(p.shooter_act, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
}

// The straight shot's class routine: the routine of its state (+8) from the
// copy's table with the shot, then the shot joins the frame's list of
// moving works, unless its routine released it.
TEST_P(ForestCopiesTest, StraightShotRunsItsStateThenJoinsTheMoverList) {
  constexpr uint32_t kMoverList = 0x800BC360;
  constexpr uint32_t kMoverListEnd = 0x80098898;
  const forest_copy& p = GetParam();
  for (const bool released : {false, true}) {
    SCOPED_TRACE(released ? "released" : "live");
    address_calls.clear();
    fill_pattern(kShot, 268);
    poke8(kShot, 0x03);
    poke8(kShot + 8, 1);
    put_words(p.straight_states, {kElsewhere, kElsewhere + 0x40});
    poke32(kMoverListEnd, kMoverList + 8);
    poke32(kMoverList + 8, 0x5EED5EED);
    by_address = [this, released](const port_test::address_call&) {
      if (released) poke8(kShot, 0);
      return 0u;
    };
    // The contact step's entry clears the contact result +124 either way.
    expect_calls({{kElsewhere + 0x40, {kShot}}, {"func_80051BAC", {kShot}}});
    expect_effect(kShot, {{0, 1, released ? 0u : 3u}, {124, 2, 0}});
    call(p.straight_main, kShot);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kElsewhere + 0x40);
    EXPECT_EQ(address_calls[0].args[0], kShot);
    EXPECT_EQ(peek32(kMoverListEnd), released ? kMoverList + 8 : kMoverList + 12);
    EXPECT_EQ(peek32(kMoverList + 8), released ? 0x5EED5EEDu : kShot);
  }
}

INSTANTIATE_TEST_SUITE_P(BothForests, ForestCopiesTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<forest_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace forest_copies_test
