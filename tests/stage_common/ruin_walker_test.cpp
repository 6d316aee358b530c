// The walking ruin enemy on each stage's copy (09, 0E, 13, 14, 1D and the
// large one of 1D): its main routine's hits (death, heavy, light, quick
// hits, turning about) and choices by the facing test and the distance, the
// dormant start, footsteps, the ground step, its volumes, the fading kind's
// colour steps, its patrol, charge, lunge, strike, jump, knock-back, death
// and withdrawal, and each step on a pattern-filled work.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_walker_test {

using namespace ruin_test;

// One stage's copy of the walker: its routines in the order of its rows,
// and its behaviour and sub-state tables.
struct walker_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, main, dormant, patrol, walk, quarter, pause, look_start, look_wait, turn_to, chase, charge, charge_start, charge_aim, charge_run, turn_back, charge_wait, lunge, strike, strike_aim, strike_wind, strike_extend, strike_retract, strike_end, strike_appear, strike_face, windup, jump, jump_start, jump_fly, jump_land, knock, die, withdraw, withdraw_start, withdraw_turn, withdraw_go, withdraw_run, withdraw_return, step;
  uint32_t subs, patrol_steps, charge_steps, strike_steps, jump_steps, withdraw_steps;
  // Stage 1D's large walker: its own speeds, sizes and distances in the
  // routines that read them; the others are the family's.
  bool large = false;
  // The walking speed, the reach of a lunge (the distance measure at or
  // below which it starts), the lunge's sound (0: none) and the distance
  // measure the withdrawal walks on to.
  int32_t walk_speed = 80;
  uint32_t lunge_reach = 79999, lunge_sound = 347, walk_on = 0x200000;
};

const walker_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule,
     0x8010AEEC, 0x8010B084, 0x8010B9B8, 0x8010BA74, 0x8010BB60, 0x8010BCC8, 0x8010BD50, 0x8010BDB4, 0x8010BE0C, 0x8010BE3C, 0x8010BED8, 0x8010BFE4, 0x8010C0F4, 0x8010C144, 0x8010C20C, 0x8010C37C, 0x8010C470, 0x8010C4A4, 0x8010C5F8, 0x8010C634, 0x8010C6DC, 0x8010C6F8, 0x8010C720, 0x8010C758, 0x8010C7F4, 0x8010C8BC, 0x8010C9A8, 0x8010CAB4, 0x8010CC98, 0x8010CCE0, 0x8010CD7C, 0x8010CDEC, 0x8010D0C0, 0x8010D148, 0x8010D248, 0x8010D2FC, 0x8010D33C, 0x8010D3A4, 0x8010D45C, 0x8010D4FC,
     0x8011E00C, 0x8011E030, 0x8011E04C, 0x8011E060, 0x8011E07C, 0x8011E088},
    {"Stage0E", &q5_st0e::kModule,
     0x80102724, 0x801028BC, 0x801031F0, 0x801032AC, 0x80103398, 0x80103500, 0x80103588, 0x801035EC, 0x80103644, 0x80103674, 0x80103710, 0x8010381C, 0x8010392C, 0x8010397C, 0x80103A44, 0x80103BB4, 0x80103CA8, 0x80103CDC, 0x80103E30, 0x80103E6C, 0x80103F14, 0x80103F30, 0x80103F58, 0x80103F90, 0x8010402C, 0x801040F4, 0x801041E0, 0x801042EC, 0x801044D0, 0x80104518, 0x801045B4, 0x80104624, 0x801048F8, 0x80104980, 0x80104A80, 0x80104B34, 0x80104B74, 0x80104BDC, 0x80104C94, 0x80104D34,
     0x80110308, 0x8011032C, 0x80110348, 0x8011035C, 0x80110378, 0x80110384},
    {"Stage13", &q5_st13::kModule,
     0x8010C93C, 0x8010CAD4, 0x8010D408, 0x8010D4C4, 0x8010D5B0, 0x8010D718, 0x8010D7A0, 0x8010D804, 0x8010D85C, 0x8010D88C, 0x8010D928, 0x8010DA34, 0x8010DB44, 0x8010DB94, 0x8010DC5C, 0x8010DDCC, 0x8010DEC0, 0x8010DEF4, 0x8010E048, 0x8010E084, 0x8010E12C, 0x8010E148, 0x8010E170, 0x8010E1A8, 0x8010E244, 0x8010E30C, 0x8010E3F8, 0x8010E504, 0x8010E6E8, 0x8010E730, 0x8010E7CC, 0x8010E83C, 0x8010EB10, 0x8010EB98, 0x8010EC98, 0x8010ED4C, 0x8010ED8C, 0x8010EDF4, 0x8010EEAC, 0x8010EF4C,
     0x80118490, 0x801184B4, 0x801184D0, 0x801184E4, 0x80118500, 0x8011850C},
    {"Stage14", &q5_st14::kModule,
     0x80109040, 0x801091D8, 0x80109B0C, 0x80109BC8, 0x80109CB4, 0x80109E1C, 0x80109EA4, 0x80109F08, 0x80109F60, 0x80109F90, 0x8010A02C, 0x8010A138, 0x8010A248, 0x8010A298, 0x8010A360, 0x8010A4D0, 0x8010A5C4, 0x8010A5F8, 0x8010A74C, 0x8010A788, 0x8010A830, 0x8010A84C, 0x8010A874, 0x8010A8AC, 0x8010A948, 0x8010AA10, 0x8010AAFC, 0x8010AC08, 0x8010ADEC, 0x8010AE34, 0x8010AED0, 0x8010AF40, 0x8010B214, 0x8010B29C, 0x8010B39C, 0x8010B450, 0x8010B490, 0x8010B4F8, 0x8010B5B0, 0x8010B650,
     0x80115B44, 0x80115B68, 0x80115B84, 0x80115B98, 0x80115BB4, 0x80115BC0},
    {"Stage1D", &q5_st1d::kModule,
     0x80108670, 0x80108808, 0x8010913C, 0x801091F8, 0x801092E4, 0x8010944C, 0x801094D4, 0x80109538, 0x80109590, 0x801095C0, 0x8010965C, 0x80109768, 0x80109878, 0x801098C8, 0x80109990, 0x80109B00, 0x80109BF4, 0x80109C28, 0x80109D7C, 0x80109DB8, 0x80109E60, 0x80109E7C, 0x80109EA4, 0x80109EDC, 0x80109F78, 0x8010A040, 0x8010A12C, 0x8010A238, 0x8010A41C, 0x8010A464, 0x8010A500, 0x8010A570, 0x8010A844, 0x8010A8CC, 0x8010A9CC, 0x8010AA80, 0x8010AAC0, 0x8010AB28, 0x8010ABE0, 0x8010AC80,
     0x80114CC0, 0x80114CE4, 0x80114D00, 0x80114D14, 0x80114D30, 0x80114D3C},
    {"Stage1DLarge", &q5_st1d::kModule,
     0x8010D27C, 0x8010D424, 0x8010DD58, 0x8010DE14, 0x8010DF00, 0x8010E068, 0x8010E0F0, 0x8010E154,
     0x8010E1AC, 0x8010E1DC, 0x8010E278, 0x8010E384, 0x8010E494, 0x8010E4E4, 0x8010E5AC, 0x8010E710,
     0x8010E804, 0x8010E838, 0x8010E98C, 0x8010E9C8, 0x8010EA70, 0x8010EA8C, 0x8010EAB4, 0x8010EAEC,
     0x8010EB88, 0x8010EC50, 0x8010ED3C, 0x8010EE48, 0x8010F02C, 0x8010F074, 0x8010F110, 0x8010F180,
     0x8010F454, 0x8010F4DC, 0x8010F5DC, 0x8010F690, 0x8010F6D0, 0x8010F738, 0x8010F7F0, 0x8010F890,
     0x80114E54, 0x80114E78, 0x80114E94, 0x80114EA8, 0x80114EC4, 0x80114ED0, true, 128, 179999,
     0, 0x480000},
};

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kWalkerClass = 9;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kSide = 14, kMark = 15, kSpeed = 68,
                   kVSpeed = 70, kHeading = 86, kRed = 100, kGreen = 101, kBlue = 102, kHp = 110,
                   kAir = 116, kEvent = 166, kCtl = 167, kAnim = 172, kBlocked = 197, kPower = 200,
                   kWorkFlags = 202, kChaseCount = 203, kColour = 350, kSum = 472, kRandom = 474,
                   kQuick = 476, kWindow = 477, kChargeT = 478, kHitWord = 848, kTarget = 896,
                   kRate = 898, kWalkCount = 900, kTimer = 901, kCooldown = 902, kStretch = 917;

// The main routine reads the family's speeds, sizes and distances; the
// large walker's are its own.
constexpr const char* kLargeSkip = "the family's values: the large walker has its own";

class RuinWalkerTest : public RuinTest, public testing::WithParamInterface<walker_copy> {
 protected:
  RuinWalkerTest() : cp(GetParam()) {
    load(cp.module);
    work = take(kPool960, 9, 0x29);
    poke8(work, 3);
    poke8(work + 2, kWalkerClass);
    poke8(work + 8, 1);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kWalkerClass, kClassRecord);
    // Hit points 2 x 16, stagger 20, body value 10, strike 6, lunge 9.
    put_words(kClassRecord, {0, 0, 0x060A1402, 0x00000009});
    for (uint32_t i = 0; i < 9; ++i) poke32(cp.subs + 4 * i, kRoutineA);
    put_words(cp.patrol_steps, {cp.walk, cp.quarter, cp.pause, cp.look_start, cp.look_wait,
                                cp.turn_to, cp.chase});
    put_words(cp.charge_steps,
              {cp.charge_start, cp.charge_aim, cp.charge_run, cp.turn_back, cp.charge_wait});
    put_words(cp.strike_steps, {cp.strike_aim, cp.strike_wind, cp.strike_extend,
                                cp.strike_retract, cp.strike_end, cp.strike_appear,
                                cp.strike_face});
    put_words(cp.jump_steps, {cp.jump_start, cp.jump_fly, cp.jump_land});
    put_words(cp.withdraw_steps, {cp.withdraw_start, cp.withdraw_turn, cp.withdraw_go,
                                  cp.withdraw_run, cp.withdraw_return});
    answer_import("func_8003648C", [this](const port_test::import_call&) { return noticed; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return facing; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return blow; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8004B414", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      reach_y.push_back(peek_s16(c.args[1] + 2));
      put_vector(c.args[2], 10, 20, 30);
      return 0u;
    });
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      volumes.push_back({uint32_t(peek_s16(c.args[0])), uint32_t(peek_s16(c.args[0] + 2)),
                         uint32_t(peek_s16(c.args[0] + 4)), c.args[1], c.args[6], c.args[7],
                         c.args[8]});
      return 1u;
    });
    for (const char* quiet : {"func_8002FEA4", "func_8002FFC4", "func_800322A8", "func_80032488",
                              "func_8002C8CC", "func_80036478", "func_80047148", "func_8003354C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void at(uint32_t sub, uint32_t step) {
    poke8(work + kBehaviour, sub);
    poke8(work + kSubState, step);
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  // The work as the fixture seeds it, every other byte 0 again.
  void fresh() {
    take(kPool960, 9, 0x29);
    poke8(work, 3);
    poke8(work + 2, kWalkerClass);
    poke8(work + 8, 1);
  }
  // The main routine's calls on a drawn walker of this frame: the player
  // test on the record +872, what the hit or the choice calls, the
  // behaviour routine (here every behaviour's is kRoutineA), the movement
  // step unless the behaviour ends in 5, 6 or 7, the body volume at +840
  // (radius 80, hits into +848, the kind 0x4080000 with the body value 0)
  // and the shadow (the fading kind casts none).
  std::vector<port_test::expected_call> main_frame(std::vector<port_test::expected_call> middle,
                                                   uint32_t sub_after, bool shadow = true,
                                                   uint32_t hidden = 0, bool attacking = false) {
    std::vector<port_test::expected_call> out = {{"func_8003648C", {work + 872, work}}};
    out.insert(out.end(), middle.begin(), middle.end());
    out.push_back({kRoutineA, {work}});
    if (sub_after < 5 || sub_after > 7) {
      out.push_back({"func_80032488", {work}});
      out.push_back({"func_8004B414", {work}});
      out.push_back({"func_80048E6C", {work}});
    }
    out.push_back({"func_800341BC", {work + 840, 80u, 0u, 0x8000u, 0x29u, work + 848, 0x04080000u,
                                     port_test::any_word, hidden}});
    // While it strikes, the two joint points (+400 and +416) reached out
    // along their matrices (+552, +616): radius 40, hits into +864, the
    // kind 0x5080000 plus the strike power +200 (0 here).
    if (attacking)
      for (uint32_t matrix : {552u, 616u}) {
        out.push_back({"ApplyMatrix", {work + matrix, port_test::any_word, port_test::any_word}});
        out.push_back({"func_800341BC", {work + 840, 40u, 0u, 0x8000u, 0x29u, work + 864,
                                         0x05080000u, 0u, 128u}});
      }
    if (shadow) out.push_back({"func_8002C8CC", {work, 160u, 512u, 0u}});
    return out;
  }
  void forget() {
    forget_calls();
    volumes.clear();
    reach_y.clear();
  }

  const walker_copy& cp;
  uint32_t work = 0;
  uint32_t noticed = 0, facing = 1, blow = 0x100, effect = 0;
  int32_t ground = 0, turn = 0;
  std::vector<std::vector<uint32_t>> volumes;  // x, y, z, size, attack, extra, mask
  std::vector<int32_t> reach_y;
};

// The hits of the main routine, each on a fresh work: the hit points kept
// in +178, the damage added to the decaying sum +472, the light hit's sound
// 160 and its quick-hit word +476 (counter 0, window 30), the heavy hit's
// sound 162, throw and turn away from the blow.
TEST_P(RuinWalkerTest, TheMainRoutinesHits) {
  if (cp.large) GTEST_SKIP() << kLargeSkip;
  using Fs = std::vector<field_value>;
  using Calls = std::vector<port_test::expected_call>;
  const uint32_t w = work;
  const port_test::expected_call light = {"Sound_call2", {160u, w + 20}},
                                 heavy = {"Sound_call2", {162u, w + 20}},
                                 blow_from = {"func_80031F84", {w + 20, w + 856, 0x300u, 0u}},
                                 front = {"func_80031DCC", {w + 28, 0x300u, 0x400u, 0x800B51CCu}};
  const struct {
    const char* what;
    uint32_t sub, hp, flags, sum, window, hit, facing, blow;
    uint32_t sub_after, step_after, hp_after, colour;
    std::vector<uint32_t> sounds, anims;
    Calls calls;  // between the player test and the behaviour routine
    Fs fields;    // the whole effect on the work
  } cases[] = {
      {"spent exactly", 0, 7, 0x02, 0, 0, 0x10000007, 1, 0, 7, 0, 0, 0x4210, {}, {}, {},
       {{kBehaviour, 1, 7}, {kHp, 2, 0}, {178, 2, 7}, {kSum, 2, 7}, {kWorkFlags, 1, 0}}},
      {"15 + 5 reaches 20", 0, 32, 0, 16, 0, 0x10000005, 1, 0x100, 6, 0, 27, 0x7FFF, {162}, {8},
       {heavy, blow_from, {"func_800322A8", {w, 8u, 0u}}},
       {{kBehaviour, 1, 6}, {kSubState, 1, 0}, {kHp, 2, 27}, {178, 2, 32}, {kSum, 2, 0},
        {kQuick, 2, 0x1E00}, {kWorkFlags, 1, 0x10}, {kSpeed, 2, 192}, {kVSpeed, 2, 0xFF40},
        {kHeading, 2, 0x900}, {kAnim, 1, 8}, {kColour, 2, 0x7FFF}}},
      {"14 + 5 stays light", 0, 32, 0, 15, 0, 0x10000005, 1, 0, 0, 0, 27, 0x7FFF, {160}, {},
       {light, front},
       {{kHp, 2, 27}, {178, 2, 32}, {kSum, 2, 19}, {kQuick, 2, 0x1E00}, {kColour, 2, 0x7FFF}}},
      {"heavy bit in the jump", 5, 32, 0, 0, 0, 0x20000001, 1, 0, 5, 0, 31, 0x7FFF, {}, {}, {},
       {{kHp, 2, 31}, {178, 2, 32}, {kSum, 2, 1}, {kColour, 2, 0x7FFF}}},
      {"heavy bit while thrown", 0, 32, 0x10, 0, 0, 0x20000001, 1, 0x10100, 6, 1, 31, 0x7FFF,
       {162}, {10}, {heavy, blow_from, {"func_800322A8", {w, 10u, 0u}}},
       {{kBehaviour, 1, 6}, {kSubState, 1, 1}, {kHp, 2, 31}, {178, 2, 32}, {kSum, 2, 0},
        {kQuick, 2, 0x1E00}, {kWorkFlags, 1, 0x10}, {kSpeed, 2, 192}, {kVSpeed, 2, 0xFF40},
        {kHeading, 2, 0x900}, {kAnim, 1, 10}, {kColour, 2, 0x7FFF}}},
      {"thrown: no summed heavy", 0, 32, 0x10, 40, 0, 0x10000005, 1, 0, 0, 0, 27, 0x7FFF, {160},
       {}, {light, front},
       {{kHp, 2, 27}, {178, 2, 32}, {kSum, 2, 44}, {kQuick, 2, 0x1E00}, {kColour, 2, 0x7FFF}}},
      {"from behind", 0, 32, 0, 0, 0, 0x10000001, 0, 0, 6, 4, 31, 0x7FFF, {160}, {13},
       {light, front, {"func_800322A8", {w, 13u, 0u}}},
       {{kBehaviour, 1, 6}, {kSubState, 1, 4}, {11, 1, 0}, {kAnim, 1, 13}, {kHp, 2, 31},
        {178, 2, 32}, {kSum, 2, 1}, {kQuick, 2, 0x1E00}, {kColour, 2, 0x7FFF}}},
      {"from behind, withdrawing", 8, 32, 0, 0, 0, 0x10000001, 0, 0, 8, 0, 31, 0x7FFF, {160}, {},
       {light, front},
       {{kHp, 2, 31}, {178, 2, 32}, {kSum, 2, 1}, {kQuick, 2, 0x1E00}, {kColour, 2, 0x7FFF}}},
      {"from behind, window open", 0, 32, 0, 0, 9, 0x10000001, 0, 0, 0, 0, 31, 0x7FFF, {160}, {},
       {light}, {{kHp, 2, 31}, {178, 2, 32}, {kSum, 2, 1}, {kWindow, 1, 8}, {kColour, 2, 0x7FFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget();
    fresh();
    at(c.sub, 0);
    poke16(work + kHp, c.hp);
    poke8(work + kWorkFlags, c.flags);
    poke16(work + kSum, c.sum);
    poke8(work + kQuick, 0);
    poke8(work + kWindow, c.window);
    poke32(work + kHitWord, c.hit);
    poke16(work + kColour, 0x4210);
    poke16(work + kHeading, 0x300);
    facing = c.facing;
    blow = c.blow;
    expect_calls(main_frame(c.calls, c.sub_after));
    expect_effect(work, c.fields);
    call(cp.main, work);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub_after);
    EXPECT_EQ(peek8(work + kSubState), c.step_after);
    EXPECT_EQ(peek16(work + kHp) & 0xFFFF, c.hp_after);
    EXPECT_EQ(peek16(work + kColour), c.colour);
    EXPECT_EQ(sound_ids(), c.sounds);
    EXPECT_EQ(anims(), c.anims);
  }
}

// Three light hits while charging, the 2nd and 3rd within the window the
// 1st opened, make the walker hop away.
TEST_P(RuinWalkerTest, ThreeQuickHitsWhileChargingMakeItHop) {
  if (cp.large) GTEST_SKIP() << kLargeSkip;
  at(1, 2);
  poke16(work + kHp, 32);
  const port_test::expected_call light = {"Sound_call2", {160u, work + 20}};
  // Each hit frame, then a frame without one: the window +477 and the sum
  // +472 count down; the first hit opens the window (30), the others count
  // +476 while it is open, the third hops (behaviour 5, animation 6, rising).
  const struct {
    uint32_t hit;
    std::vector<port_test::expected_call> calls;
    uint32_t sub_after;
    std::vector<field_value> fields;
  } frames[] = {
      {0x10000001, {light, {"func_80031DCC", {work + 28, 0u, 0x400u, 0x800B51CCu}}}, 1,
       {{kHp, 2, 31}, {178, 2, 32}, {kSum, 2, 1}, {kQuick, 2, 0x1E00}, {kColour, 2, 0x7FFF}}},
      {0, {}, 1, {{kWindow, 1, 29}, {kSum, 2, 0}}},
      {0x10000001, {light}, 1,
       {{kWindow, 1, 28}, {kQuick, 1, 1}, {kHp, 2, 30}, {178, 2, 31}, {kSum, 2, 1}}},
      {0, {}, 1, {{kWindow, 1, 27}, {kSum, 2, 0}}},
      {0x10000001, {light, {"func_800322A8", {work, 6u, 0u}}}, 5,
       {{kWindow, 1, 26}, {kQuick, 1, 2}, {kHp, 2, 29}, {178, 2, 30}, {kSum, 2, 1},
        {kBehaviour, 1, 5}, {kSubState, 1, 0}, {11, 1, 0}, {kAnim, 1, 6}, {kWorkFlags, 1, 0x40}}},
      {0, {}, 5, {{kWindow, 1, 25}, {kSum, 2, 0}}},
  };
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE(n++);
    poke32(work + kHitWord, f.hit);
    expect_calls(main_frame(f.calls, f.sub_after));
    expect_effect(work, f.fields);
    call(cp.main, work);
    EXPECT_EQ(peek8(work + kBehaviour), f.sub_after);
  }
  EXPECT_EQ(peek8(work + kSubState), 0u);
  EXPECT_EQ(peek8(work + kAnim), 6u);
  EXPECT_EQ(peek8(work + kWorkFlags) & 0x40, 0x40u);
}

// The choices without a hit, by the facing test, the distance and the
// strike cooldown.
TEST_P(RuinWalkerTest, TheMainRoutinesChoices) {
  if (cp.large) GTEST_SKIP() << kLargeSkip;
  using Fs = std::vector<field_value>;
  const port_test::expected_call front = {"func_80031DCC",
                                          {work + 28, 0u, 0x400u, 0x800B51CCu}},
                                 walk = {"func_800322A8", {work, 1u, 0u}};
  const struct {
    const char* what;
    uint32_t variant, noticed, facing, dist, cooldown, flags, step;
    uint32_t sub_after, step_after, rate, flags_after;
    std::vector<port_test::expected_call> calls;  // between the player test and the behaviour
    Fs fields;                                    // the whole effect on the work
  } cases[] = {
      {"far: charge", 0, 1, 1, 0x80001, 0, 0, 0, 1, 0, 99, 0x08, {front},
       {{kBehaviour, 1, 1}, {kSubState, 1, 0}, {11, 1, 0}, {kWorkFlags, 1, 0x08}}},
      {"middle: wind-up", 0, 1, 1, 0x80000, 0, 0, 0, 4, 6, 16, 0x0B,
       {front, {"func_800322A8", {work, 5u, 0u}}},
       {{kBehaviour, 1, 4}, {kSubState, 1, 6}, {11, 1, 0}, {kChaseCount, 1, 0}, {kRate, 2, 16},
        {kAnim, 1, 5}, {kWorkFlags, 1, 0x0B}}},
      {"middle, wound up: chase", 0, 1, 1, 125000, 0, 0x01, 0, 0, 6, 16, 0x89, {front, walk},
       {{kSubState, 1, 6}, {11, 1, 0}, {kChaseCount, 1, 0}, {kRate, 2, 16}, {kAnim, 1, 1},
        {kWorkFlags, 1, 0x89}}},
      {"fading, middle: chase", 2, 1, 1, 125000, 0, 0, 0, 0, 6, 16, 0x88, {front, walk},
       {{kSubState, 1, 6}, {11, 1, 0}, {kChaseCount, 1, 0}, {kRate, 2, 16}, {kAnim, 1, 1},
        {kWorkFlags, 1, 0x88}}},
      {"near: strike", 0, 1, 1, 124999, 0, 0, 0, 3, 0, 128, 0x08, {front},
       {{kBehaviour, 1, 3}, {kSubState, 1, 0}, {11, 1, 0}, {kRate, 2, 128}, {kWorkFlags, 1, 0x08}}},
      {"near, cooling down: chase", 0, 1, 1, 124999, 5, 0x01, 0, 0, 6, 16, 0x89, {front, walk},
       {{kCooldown, 1, 4}, {kSubState, 1, 6}, {11, 1, 0}, {kChaseCount, 1, 0}, {kRate, 2, 16},
        {kAnim, 1, 1}, {kWorkFlags, 1, 0x89}}},
      {"near, fading: strike with a fade", 2, 1, 1, 124999, 0, 0, 0, 3, 5, 128, 0x08, {front},
       {{kBehaviour, 1, 3}, {kSubState, 1, 5}, {11, 1, 0}, {kRed, 1, 0}, {kGreen, 1, 0},
        {kBlue, 1, 0}, {kRate, 2, 128}, {kWorkFlags, 1, 0x08}}},
      {"behind, near: strike", 0, 1, 0, 124999, 0, 0x80, 0, 3, 0, 128, 0x08, {front},
       {{kBehaviour, 1, 3}, {kSubState, 1, 0}, {11, 1, 0}, {kRate, 2, 128}, {kWorkFlags, 1, 0x08}}},
      {"behind, middle: chase", 0, 1, 0, 125000, 0, 0, 0, 0, 6, 16, 0x88, {front, walk},
       {{kSubState, 1, 6}, {11, 1, 0}, {kChaseCount, 1, 0}, {kRate, 2, 16}, {kAnim, 1, 1},
        {kWorkFlags, 1, 0x88}}},
      {"lost: the chase ends", 0, 0, 1, 125000, 0, 0xEF, 6, 0, 0, 99, 0x66, {},
       {{kMark, 1, 0}, {kSubState, 1, 0}, {kSpeed, 2, 80}, {kWalkCount, 2, 0x7800},
        {kWorkFlags, 1, 0x66}}},
      {"thrown: nothing", 0, 1, 1, 0x90000, 0, 0x10, 0, 0, 0, 99, 0x18, {},
       {{kWorkFlags, 1, 0x18}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget();
    fresh();
    at(0, c.step);
    poke8(work + 3, c.variant);
    poke16(work + kColour, 0x4210);
    poke8(work + kBlue, 9);
    noticed = c.noticed;
    facing = c.facing;
    poke32(work + 128, c.dist);
    poke8(work + kCooldown, c.cooldown);
    poke8(work + kWorkFlags, c.flags);
    poke16(work + kRate, 99);
    const bool attacking = (c.flags_after & 2) != 0;
    Fs fields = c.fields;
    // The attack points: the joints (at 0 here) plus the stand-in's reach
    // (10, 20, 30), the second one's left in +840.
    if (attacking) fields.insert(fields.end(), {{840, 2, 10}, {842, 2, 20}, {844, 2, 30}});
    expect_calls(main_frame(c.calls, c.sub_after, c.variant != 2, 0, attacking));
    expect_effect(work, fields);
    call(cp.main, work);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub_after);
    EXPECT_EQ(peek8(work + kSubState), c.step_after);
    EXPECT_EQ(peek16(work + kRate), c.rate);
    EXPECT_EQ(peek8(work + kWorkFlags), c.flags_after);
    if (c.step_after == 5) {
      EXPECT_EQ(peek8(work + kBlue), 0u);
    }
  }
  // Outside the behaviours that decide, nothing is chosen.
  forget();
  fresh();
  at(2, 0);
  noticed = 1;
  poke8(work + kWorkFlags, 0);
  poke32(work + 128, 0x90000);
  expect_calls(main_frame({}, 2));
  expect_effect(work, {{kWorkFlags, 1, 0x08}});
  call(cp.main, work);
  EXPECT_EQ(peek8(work + kBehaviour), 2u);
}

// Waking, footsteps, the ground step, the volumes.
TEST_P(RuinWalkerTest, WakeFootstepsGroundAndVolumes) {
  if (cp.large) GTEST_SKIP() << kLargeSkip;
  const struct {
    uint32_t dist, stage_room;
    bool wakes;
  } wake[] = {{0x80000, 0, true}, {0x80001, 541, true}, {0x80001, 542, false}};
  for (const auto& c : wake) {
    SCOPED_TRACE(c.dist);
    poke8(work + 8, 3);
    poke8(work + 3, 2);
    poke32(work + 128, c.dist);
    poke16(0x800C1B60, c.stage_room);
    poke8(work + kWorkFlags, 0);
    // Waking: mode 1, the jump in (behaviour 5, animation 6, rising);
    // else the dormant animation plays on. The fading kind stays dark.
    expect_calls({c.wakes ? port_test::expected_call{"func_800322A8", {work, 6u, 0u}}
                          : port_test::expected_call{"func_80032488", {work}}});
    std::vector<field_value> f = {{kColour, 2, 0x8000}, {kRed, 1, 0}, {kGreen, 1, 0}, {kBlue, 1, 0}};
    if (c.wakes)
      f.insert(f.end(), {{8, 1, 1}, {kBehaviour, 1, 5}, {kSubState, 1, 0}, {kAnim, 1, 6},
                         {kWorkFlags, 1, 0x40}});
    expect_effect(work, f);
    call(cp.dormant, work);
    EXPECT_EQ(peek8(work + 8), c.wakes ? 1u : 3u);
    if (c.wakes) {
      EXPECT_EQ(peek8(work + kBehaviour), 5u);
      EXPECT_EQ(peek8(work + kWorkFlags), 0x40u);
    }
    EXPECT_EQ(peek16(work + kColour), 0x8000u) << "the fading kind stays invisible";
  }

  for (uint32_t event : {0x0Cu, 0x08u}) {
    forget();
    at(0, 0);
    poke8(work + 3, 0);
    poke8(work + kEvent, event);
    poke8(work, 3);
    // The footstep after the behaviour's routine, before the step.
    std::vector<port_test::expected_call> calls = main_frame({}, 0);
    calls.insert(calls.begin() + 2, {"Sound_call2", {event == 0x0C ? 345u : 346u, work + 20}});
    expect_calls(calls);
    expect_effect(work, {});
    call(cp.main, work);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{event == 0x0C ? 345u : 346u});
    EXPECT_EQ(args_of("func_8002C8CC", 4),
              (std::vector<std::vector<uint32_t>>{{work, 160, 512, 0}}));
  }
  poke8(work + kEvent, 0);

  for (int32_t drop : {15, 16}) {
    at(0, 0);
    poke16(work + 46, 100);
    ground = 100 + drop;
    std::vector<port_test::expected_call> calls = {
        {"func_80032488", {work}}, {"func_8004B414", {work}}, {"func_80048E6C", {work}}};
    if (drop != 15) calls.push_back({"func_800322A8", {work, 6u, 0u}});
    expect_calls(calls);
    expect_effect(work, drop == 15 ? std::vector<field_value>{{22, 2, 115}, {32, 4, 115u << 16}}
                                   : std::vector<field_value>{{kBehaviour, 1, 5}, {kSubState, 1, 0},
                                                              {11, 1, 0}, {kAnim, 1, 6}});
    call(cp.step, work);
    EXPECT_EQ(peek8(work + kBehaviour), drop == 15 ? 0u : 5u);
    if (drop == 15) {
      EXPECT_EQ(peek_s16(work + 22), 115);
    }
  }

  // Body value -1, a hidden fading walker's mask, the attack points.
  put_words(kClassRecord, {0, 0, 0x06FF1402, 0x00000009});
  // The set-up: the model, the player test's record +872 (kind 5, height
  // -96), the walking animation, then the main routine's frame (the
  // ground more than 15 off the last frame's height: the jump).
  {
    std::vector<port_test::expected_call> calls = {{"func_8003354C", {work}},
                                                   {"func_8002F9C4", {work, 0u}},
                                                   {"func_80036478", {work + 872, 5u, uint32_t(-96)}},
                                                   {"func_800322A8", {work, 1u, 0u}}};
    std::vector<port_test::expected_call> frame = main_frame({}, 0);
    frame.insert(frame.begin() + 5, {"func_800322A8", {work, 6u, 0u}});
    frame[6].args[6] = 0xFFFFFFFFu;  // the body value -1, sign-extended into the kind
    calls.insert(calls.end(), frame.begin(), frame.end());
    expect_calls(calls);
  }
  // Every copy's collision record lies 28 bytes before its behaviour table.
  expect_effect(work, {{84, 2, 0}, {88, 2, 0}, {120, 4, cp.subs - 28}, {344, 2, 256}, {346, 2, 256},
                       {348, 2, 256}, {kColour, 2, 0x4210}, {kCooldown, 1, 0}, {112, 4, 0}, {116, 4, 0},
                       {kRed, 4, 0}, {115, 1, 0xFF}, {kPower, 2, 6}, {kWorkFlags, 1, 0}, {kSum, 2, 0},
                       {kQuick, 2, 0x1D00}, {8, 1, 1}, {176, 2, 32}, {178, 2, 32}, {kHp, 2, 32},
                       {kMark, 1, 0}, {kBehaviour, 1, 5}, {kSubState, 1, 0}, {11, 1, 0},
                       {kAnim, 1, 6}, {kSpeed, 2, 80}, {kWalkCount, 2, 0x7800}, {78, 2, 48},
                       {kHitWord, 4, 0}});
  call(cp.init, work);
  EXPECT_EQ(peek8(work + 115), 0xFFu);
  forget();
  at(0, 0);
  poke8(work + 3, 2);
  poke8(work + 8, 1);
  poke8(work, 3);
  poke16(work + kColour, 0x8000);
  poke8(work + kBlue, 0);
  poke8(work + kWorkFlags, 0x02);
  poke16(work + kPower, 6);
  put_words(work + 400, {0x00C80064, 0x0000012C});  // part 2 at 100, 200, 300
  put_words(work + 416, {0x00020001, 0x00000003});  // part 4 at 1, 2, 3
  noticed = 0;
  ground = 0;
  poke16(work + 46, 0);
  {
    std::vector<port_test::expected_call> calls = main_frame({}, 0, false, 128, true);
    calls[5].args[6] = 0xFFFFFFFFu;  // the body value -1, sign-extended into the kind
    calls[7].args[6] = calls[9].args[6] = 0x05080006u;  // the strike power 6
    expect_calls(calls);
  }
  // No longer drawn; the second joint's point (part 4 plus the reach) left
  // in +840.
  expect_effect(work, {{0, 1, 1}, {kWindow, 1, 0x1C}, {22, 2, 0}, {32, 4, 0}, {840, 2, 11},
                       {842, 2, 22}, {844, 2, 33}});
  call(cp.main, work);
  EXPECT_EQ(peek8(work) & 2, 0u) << "hidden";
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_EQ(volumes[0][3], 80u);
  EXPECT_EQ(volumes[0][4], 0xFFFFFFFFu) << "the body value sign-extended";
  EXPECT_EQ(volumes[0][6], 128u) << "hidden";
  EXPECT_EQ(volumes[1], (std::vector<uint32_t>{110, 220, 330, 40, 0x05080006, 0, 128}));
  EXPECT_EQ(volumes[2], (std::vector<uint32_t>{11, 22, 33, 40, 0x05080006, 0, 128}));
  EXPECT_EQ(reach_y, (std::vector<int32_t>{1232, 1232}));
  const auto mats = calls_of("ApplyMatrix");
  EXPECT_EQ(mats[0].args[0], work + 552);
  EXPECT_EQ(mats[1].args[0], work + 616);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty()) << "the fading kind casts no shadow";
}

// The fading kind's colour steps, frame by frame.
TEST_P(RuinWalkerTest, TheFadeWordsPerFrame) {
  poke8(work + 3, 2);
  poke32(cp.charge_steps + 4, kRoutineB);
  at(1, 1);
  poke8(work + 903, 0);
  poke32(work + kRed, 0);
  effects_not_stated(
      "a run of fade frames whose single frames the steps' cases state (the strike's "
      "appearance and the lunge's end fade in, the withdrawal holds the colour)");
  std::vector<uint32_t> in;
  for (int i = 0; i < 21; ++i) {
    expect_calls({{kRoutineB, {work}}});
    call(cp.charge, work);
    in.push_back(peek16(work + kColour));
  }
  EXPECT_EQ(std::vector<uint32_t>(in.begin(), in.begin() + 3),
            (std::vector<uint32_t>{0x8000, 0x8400, 0x8800}));
  EXPECT_EQ(std::vector<uint32_t>(in.begin() + 15, in.end()),
            (std::vector<uint32_t>{0x3C00, 0x4084, 0x4108, 0x418C, 0x4210, 0x4210}));

  poke32(cp.patrol_steps, kRoutineB);
  at(0, 0);
  std::vector<uint32_t> out;
  for (int i = 0; i < 7; ++i) {
    expect_calls({{kRoutineB, {work}}});
    call(cp.patrol, work);
    out.push_back(peek16(work + kColour));
  }
  EXPECT_EQ(out, (std::vector<uint32_t>{0x4210, 0x418C, 0x4108, 0x4084, 0xC000, 0xBC00, 0xB800}));
}

// The patrol: a wall turns it 128 at once, signed; a quarter turn wraps;
// the look-around by the coin; the fading chase ends at 180.
TEST_P(RuinWalkerTest, ThePatrol) {
  const struct {
    uint32_t heading, target, anim, after;
  } walls[] = {{0x100, 0x900, 13, 0x180}, {0x900, 0x100, 14, 0x880}};
  for (const auto& c : walls) {
    forget();
    at(0, 0);
    poke8(work + kBlocked, 0x01);
    poke16(work + kHeading, c.heading);
    // Turned back: step 5 of the patrol, the heading reversed, the turn's
    // animation, the first turn of 128.
    expect_calls({{"func_800322A8", {work, c.anim, 0u}}});
    expect_effect(work, {{kBehaviour, 1, 0}, {kSubState, 1, 5}, {kTarget, 2, c.target},
                         {kAnim, 1, c.anim}, {kHeading, 2, c.after}});
    call(cp.walk, work);
    EXPECT_EQ(peek8(work + kSubState), 5u);
    EXPECT_EQ(peek16(work + kTarget), c.target);
    EXPECT_EQ(anims(), std::vector<uint32_t>{c.anim});
    EXPECT_EQ(peek16(work + kHeading), c.after);
    EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  }
  poke8(work + kBlocked, 0);

  at(0, 1);
  poke16(work + kHeading, 0x20);
  poke16(work + kTarget, 0x20);
  poke8(work + kSide, 0);
  expect_calls({});
  expect_effect(work, {{kHeading, 2, 0xFE0}});
  call(cp.quarter, work);
  EXPECT_EQ(peek16(work + kHeading), 0xFE0u);
  // Down by 64 a frame to the target + 3072 (0xC20, the 16th frame), then
  // step 2 with the counter 5.
  int frames = 1;
  while (peek8(work + kSubState) == 1 && frames < 40) {
    expect_calls({});
    expect_effect(work, frames < 16 ? std::vector<field_value>{{kHeading, 2, uint32_t(0xFE0 - 64 * frames)}}
                                    : std::vector<field_value>{{kSubState, 1, 2}, {kTimer, 1, 5}});
    call(cp.quarter, work);
    ++frames;
  }
  EXPECT_EQ(frames, 17);
  EXPECT_EQ(peek8(work + kTimer), 5u);

  // Mark 3, coin 0: another walk (counter stays 0); coin 0 again after a
  // reset: the counter becomes 1 and the look-around follows.
  at(0, 0);
  poke8(work + kEvent, 1);
  poke8(work + kTimer, 0);
  poke8(work + kMark, 3);
  poke8(work + kWalkCount, 0);
  poke16(work + kRandom, 0);
  const port_test::expected_call step_on = {"func_8002FEA4", {work, 0u, 0u, 0u}};
  expect_calls({step_on});
  expect_effect(work, {{kMark, 1, 0}, {kTimer, 1, 120}});
  call(cp.walk, work);
  EXPECT_EQ(peek8(work + kSubState), 0u);
  EXPECT_EQ(peek8(work + kTimer), 120u);
  EXPECT_EQ(peek8(work + kWalkCount), 0u);
  EXPECT_EQ(peek8(work + kMark), 0u);
  poke8(work + kTimer, 0);
  poke16(work + kHeading, 0x333);
  expect_calls({step_on});
  expect_effect(work, {{kSubState, 1, 3}, {kMark, 1, 3}, {kWalkCount, 2, 0x0A00},
                       {kTarget, 2, 0x333}});
  call(cp.walk, work);
  EXPECT_EQ(peek8(work + kSubState), 3u);
  EXPECT_EQ(peek8(work + kMark), 3u);
  EXPECT_EQ(peek16(work + kWalkCount), 0x0A00u);
  EXPECT_EQ(peek16(work + kTarget), 0x333u);
  for (uint32_t coin : {0u, 1u}) {
    forget();
    poke16(work + kRandom, coin);
    expect_calls({{"func_800322A8", {work, 14 - coin, 0u}}});
    expect_effect(work, {{kSubState, 1, 1}, {kTimer, 1, 10}, {kAnim, 1, 14 - coin},
                         {kSide, 1, coin ^ 1}});
    call(cp.look_start, work);
    EXPECT_EQ(anims(), std::vector<uint32_t>{14 - coin});
    EXPECT_EQ(peek8(work + kSide), coin ^ 1);
    EXPECT_EQ(peek8(work + kSubState), 1u);
  }

  poke8(work + 3, 2);
  at(0, 6);
  poke8(work + kChaseCount, 0);
  forget();
  frames = 0;
  // 180 frames of the chase, each a turn toward the player at the rate
  // +898 and a step at the speed +68, counting +203; then the charge.
  while (peek8(work + kBehaviour) == 0 && frames < 300) {
    if (frames < 180) {
      expect_calls({{"func_80031BEC", {work + 20, 0x800B51C4u, 0x333u, 0u}}, step_on});
      expect_effect(work, {{kChaseCount, 1, uint32_t(frames + 1)}});
    } else {
      expect_calls({});
      expect_effect(work, {{kBehaviour, 1, 1}, {kSubState, 1, 0}, {kChaseCount, 1, 0},
                           {kWorkFlags, 1, peek8(work + kWorkFlags) & 0x7Fu}});
    }
    call(cp.chase, work);
    ++frames;
  }
  EXPECT_EQ(frames, 181);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 180u);
  EXPECT_EQ(peek8(work + kBehaviour), 1u);
  EXPECT_EQ(peek8(work + kSubState), 0u);
}

// The charge ends after 90 facing frames (the fading kind hops away), a
// lunge starts at its reach (79999; the large walker's 179999, silently),
// not one beyond; after the lunge, back at walking speed, the pause stands
// 256 frames; the strike stretches part 3 by 8 a frame and back.
TEST_P(RuinWalkerTest, ChargeLungeAndStrike) {
  for (uint32_t variant : {0u, 2u}) {
    SCOPED_TRACE(variant);
    poke8(work + 3, variant);
    at(1, 2);
    poke8(work + kChargeT, 90);
    poke32(work + 128, cp.lunge_reach + 1);
    facing = 1;
    // 90 frames facing the player beyond the reach: +478 counts down while
    // it chases (turn at the rate +898, a step at the speed +68).
    int frames = 0;
    while (peek8(work + kBehaviour) == 1 && peek8(work + kSubState) == 2 && frames < 200) {
      if (frames < 90) {
        expect_calls({{"func_80031DCC", {work + 28, 0u, 0x400u, 0x800B51CCu}},
                      {"func_80031BEC", {work + 20, 0x800B51C4u, 0u, 0u}},
                      {"func_8002FEA4", {work, 0u, 0u, 0u}}});
        expect_effect(work, {{kChargeT, 1, uint32_t(89 - frames)}});
      } else if (variant == 2) {
        // The fading kind hops away.
        expect_calls({{"func_80031DCC", {work + 28, 0u, 0x400u, 0x800B51CCu}},
                      {"func_800322A8", {work, 6u, 0u}}});
        expect_effect(work, {{kBehaviour, 1, 5}, {kSubState, 1, 0}, {11, 1, 0}, {kAnim, 1, 6},
                             {kWorkFlags, 1, 0xC0}});
      } else {
        // The others run out: step 3 with +901 = 20, its first frame, and
        // chasing (bit 7 of +202).
        expect_calls({{"func_80031DCC", {work + 28, 0u, 0x400u, 0x800B51CCu}},
                      {"func_8002FEA4", {work, 0u, 0u, 0u}}});
        expect_effect(work, {{kSubState, 1, 3}, {kTimer, 1, 19}, {kWorkFlags, 1, 0x80}});
      }
      call(cp.charge_run, work);
      ++frames;
    }
    EXPECT_EQ(frames, 91);
    EXPECT_EQ(peek8(work + kBehaviour), variant == 2 ? 5u : 1u);
    EXPECT_EQ(peek8(work + kSubState), variant == 2 ? 0u : 3u);
  }

  poke8(work + 3, 0);
  forget();
  at(1, 2);
  poke8(work + kChargeT, 90);
  poke32(work + 128, cp.lunge_reach);
  poke8(work + kEvent, 3);
  // At the reach: the lunge (behaviour 2, animation 4, its sound, the
  // strike power from the class record, the joints striking), then the
  // alert's frame (the animation still on: nothing more).
  std::vector<port_test::expected_call> lunge_calls = {
      {"func_80031DCC", {work + 28, 0u, 0x400u, 0x800B51CCu}}, {"func_800322A8", {work, 4u, 0u}}};
  if (cp.lunge_sound) lunge_calls.push_back({"Sound_call2", {cp.lunge_sound, work + 20}});
  expect_calls(lunge_calls);
  expect_effect(work, {{kBehaviour, 1, 2}, {kAnim, 1, 4}, {kPower, 2, 9}, {kWorkFlags, 1, 0xC2},
                       {kChargeT, 1, 89}});
  call(cp.charge_run, work);
  EXPECT_EQ(peek8(work + kBehaviour), 2u);
  EXPECT_EQ(sound_ids(), cp.lunge_sound ? std::vector<uint32_t>{cp.lunge_sound}
                                        : std::vector<uint32_t>{});
  EXPECT_EQ(peek16(work + kPower), 9u);
  EXPECT_EQ(peek8(work + kWorkFlags) & 2, 2u);

  poke8(work + kCtl, 0xFF);
  poke8(work + kTimer, 0);
  poke16(work + kSpeed, 0x1234);
  expect_calls({});
  expect_effect(work, {{kSpeed, 2, uint32_t(cp.walk_speed)}, {kBehaviour, 1, 0}, {kCooldown, 1, 60},
                       {kRate, 2, 16}, {kChaseCount, 1, 0}, {kWorkFlags, 1, 0xC0}});
  call(cp.lunge, work);
  EXPECT_EQ(peek_s16(work + kSpeed), cp.walk_speed);
  EXPECT_EQ(peek8(work + kBehaviour), 0u);
  EXPECT_EQ(peek8(work + kSubState), 2u) << "the patrol's pause";
  EXPECT_EQ(peek8(work + kCooldown), 60u);
  EXPECT_EQ(peek8(work + kWorkFlags) & 0x82, 0x80u);
  int frames = 0;
  // The pause counts +901 down from 0 through 255 to its end, then walks
  // on (+901 = 120, animation 1, step 0).
  while (peek8(work + kSubState) == 2 && frames < 300) {
    if (frames < 255) {
      expect_calls({});
      expect_effect(work, {{kTimer, 1, uint32_t(255 - frames)}});
    } else {
      expect_calls({{"func_800322A8", {work, 1u, 0u}}});
      expect_effect(work, {{kTimer, 1, 120}, {kSpeed, 2, uint32_t(cp.walk_speed)}, {kAnim, 1, 1},
                           {kSubState, 1, 0}});
    }
    call(cp.pause, work);
    ++frames;
  }
  EXPECT_EQ(frames, 256);

  at(3, 2);
  poke8(work + kCtl, 0);
  poke8(work + kStretch, 32);
  poke8(work + kEvent, 0);
  poke8(work + kWorkFlags, 0x02);
  std::vector<uint32_t> stretch;
  for (int i = 0; i < 8; ++i) {
    if (i == 2) poke8(work + kEvent, 1);
    if (i == 3) poke8(work + kEvent, 0);
    // The strike runs its step from the copy's table: the extension on
    // step 2, the retraction on step 3, the end (waiting on the animation)
    // on step 4.
    expect_calls({{i < 3 ? cp.strike_extend : i < 6 ? cp.strike_retract : cp.strike_end, {work}}});
    std::vector<field_value> f = {{kStretch, 1, std::vector<uint32_t>{40, 48, 56, 48, 40, 32, 32, 32}[i]}};
    if (i == 2) f.push_back({kSubState, 1, 3});
    if (i == 5) f.insert(f.end(), {{kSubState, 1, 4}, {kWorkFlags, 1, 0}});
    expect_effect(work, f);
    call(cp.strike, work);
    stretch.push_back(peek8(work + kStretch));
  }
  EXPECT_EQ(stretch, (std::vector<uint32_t>{40, 48, 56, 48, 40, 32, 32, 32}));
  EXPECT_EQ(peek8(work + kSubState), 4u);
  EXPECT_EQ(peek8(work + kWorkFlags) & 2, 0u);
}

// The jump lands without a leap when the ground comes back before the
// moment; a leap's vertical speed turns non-negative on the 11th frame;
// the knock-back lands only when the ground equals y; a thrown fading
// walker withdraws with its animation kept; death with a full pool; the
// withdrawal runs up to its walk-on distance (0x200000; the large
// walker's 0x480000).
TEST_P(RuinWalkerTest, JumpKnockBackDeathAndWithdrawal) {
  at(5, 0);
  poke8(work + kWorkFlags, 0);
  poke8(work + kEvent, 0);
  poke16(work + 46, 100);
  ground = 110;
  forget();
  // The jump's step from the copy's table (waiting for the leap's mark),
  // then the fall: the ground back within reach lands it (step 2,
  // animation 7) on the ground's height.
  const std::vector<port_test::expected_call> step3 = {
      {"func_80032488", {work}}, {"func_8004B414", {work}}, {"func_80048E6C", {work}}};
  {
    std::vector<port_test::expected_call> calls = {{cp.jump_start, {work}}};
    calls.insert(calls.end(), step3.begin(), step3.end());
    calls.push_back({"func_800322A8", {work, 7u, 0u}});
    expect_calls(calls);
  }
  expect_effect(work, {{kSubState, 1, 2}, {22, 2, 110}, {32, 4, 110u << 16}, {kAnim, 1, 7}});
  call(cp.jump, work);
  EXPECT_EQ(peek8(work + kSubState), 2u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{7});
  EXPECT_TRUE(sounds().empty()) << "no leap";

  at(5, 1);
  poke16(work + kVSpeed, uint32_t(-512));
  poke16(work + 78, 48);
  poke8(work + kWorkFlags, 0x40);
  // The flight: a move at the speeds, then gravity 48 on the vertical
  // speed; once it is 0 or more the walker no longer rises.
  for (int n = 1; n <= 11; ++n) {
    expect_calls({{"func_8002FEA4", {work, 0u, -512 + 48 * (n - 1), 0u}}});
    std::vector<field_value> f = {{kVSpeed, 2, uint32_t(-512 + 48 * n) & 0xFFFF}};
    if (n == 11) f.push_back({kWorkFlags, 1, 0});
    expect_effect(work, f);
    call(cp.jump_fly, work);
    EXPECT_EQ(peek8(work + kWorkFlags) & 0x40, n < 11 ? 0x40u : 0u) << n;
  }
  EXPECT_EQ(peek_s16(work + kVSpeed), 16);

  at(6, 0);
  poke8(work + kWorkFlags, 0x10);
  poke16(work + 22, 11);
  ground = 10;
  // Pushed along the reversed facing with gravity, then the step; the
  // ground below it: still in the air.
  const port_test::expected_call push = {"func_8002FFC4", {work + 20, work + 28, 0x800u, 0u}};
  std::vector<port_test::expected_call> knock_calls = {push};
  knock_calls.insert(knock_calls.end(), step3.begin(), step3.end());
  expect_calls(knock_calls);
  expect_effect(work, {{kVSpeed, 2, 0x0040}});
  call(cp.knock, work);
  EXPECT_EQ(peek8(work + kSubState), 0u);
  ground = 11;
  forget();
  // On the ground: landed (animation 9, step 2, bit 5).
  knock_calls.push_back({"func_800322A8", {work, 9u, 0u}});
  expect_calls(knock_calls);
  expect_effect(work, {{kVSpeed, 2, 0x0070}, {kSubState, 1, 2}, {kAnim, 1, 9},
                       {kWorkFlags, 1, 0x30}});
  call(cp.knock, work);
  EXPECT_EQ(peek8(work + kSubState), 2u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{9});
  EXPECT_EQ(peek8(work + kWorkFlags), 0x30u);

  for (uint32_t variant : {2u, 0u}) {
    forget();
    poke8(work + 3, variant);
    at(6, 3);
    poke8(work + kCtl, 0xFF);
    poke8(work + kWorkFlags, 0x30);
    ground = 0;
    // Up again at the animation's end: the fading kind withdraws (fading
    // in, its animation kept), the others walk (animation 1); either way
    // the patrol's values come back.
    std::vector<port_test::expected_call> up;
    if (variant != 2) up.push_back({"func_800322A8", {work, 1u, 0u}});
    up.insert(up.end(), step3.begin(), step3.end());
    expect_calls(up);
    std::vector<field_value> f = {{kBehaviour, 1, variant == 2 ? 8u : 0u}, {kSubState, 1, 0},
                                  {kMark, 1, 0}, {kSpeed, 2, uint32_t(cp.walk_speed)},
                                  {kWalkCount, 2, 0x7800}, {kStretch, 1, 32}, {kWorkFlags, 1, 0}};
    if (variant == 2) f.insert(f.end(), {{kBlue, 1, 1}, {kColour, 2, 0x8000}});
    else f.push_back({kAnim, 1, 1});
    expect_effect(work, f);
    call(cp.knock, work);
    EXPECT_EQ(peek8(work + kBehaviour), variant == 2 ? 8u : 0u);
    EXPECT_EQ(anims(), variant == 2 ? std::vector<uint32_t>{} : std::vector<uint32_t>{1});
    EXPECT_EQ(peek8(work + kWorkFlags), 0u);
    EXPECT_EQ(peek8(work + kStretch), 32u);
    EXPECT_EQ(peek_s16(work + kSpeed), cp.walk_speed);
  }

  forget();
  effect = 0;
  // No effect work free: mode 2 and no longer drawn all the same.
  expect_calls({{"func_80031618", {}}});
  expect_effect(work, {{0, 1, peek8(work) & ~2u}, {8, 1, 2}});
  call(cp.die, work);
  EXPECT_EQ(peek8(work + 8), 2u);
  EXPECT_EQ(peek8(work) & 2, 0u);
  EXPECT_TRUE(calls_of("func_80047148").empty());

  for (uint32_t dist : {cp.walk_on, cp.walk_on + 1}) {
    forget();
    at(8, 3);
    poke16(work + kHeading, 0x100);
    poke32(work + 128, dist);
    // Within its distance it walks on; beyond, it turns back (the heading
    // reversed, animation 13, step 4).
    if (dist == cp.walk_on) {
      expect_calls({{"func_8002FEA4", {work, uint32_t(cp.walk_speed), 0u, 0u}}});
      expect_effect(work, {});
    } else {
      expect_calls({{"func_800322A8", {work, 13u, 0u}}});
      expect_effect(work, {{kSubState, 1, 4}, {kAnim, 1, 13}, {kTarget, 2, 0x900}});
    }
    call(cp.withdraw_run, work);
    EXPECT_EQ(peek8(work + kSubState), dist == cp.walk_on ? 3u : 4u);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), dist == cp.walk_on ? 1u : 0u);
  }
  EXPECT_EQ(peek16(work + kTarget), 0x900u);
}

// The fading kind (variant 2) in the jump fades out while its blue is left
// and is black and hidden once it is 0; the knock-back's getting up: the
// fallen walker rises (animation 12, step 3) once its landing animation
// ends, and in step 4 turns toward the player at 128 while it plays.
TEST_P(RuinWalkerTest, TheJumpFadesTheFadingKindAndTheKnockBackGetsUp) {
  const struct {
    uint32_t blue;
    uint32_t red_after, green_after, blue_after;
    bool hidden;
    uint32_t colour;  // the colour of the values before, or black and hidden
  } fades[] = {{5, 16, 20, 5, false, 0x1714}, {0, 0, 0, 0, true, 0x8000}};
  for (const auto& c : fades) {
    SCOPED_TRACE(c.blue);
    forget();
    poke8(work + 3, 2);
    at(5, 2);
    poke8(work + kCtl, 0);
    poke8(work + kWorkFlags, 0x40);  // rising: no ground handling
    poke8(work + kRed, 20);
    poke8(work + kGreen, 24);
    poke8(work + kBlue, c.blue);
    poke16(work + kColour, 0x1234);
    // The landing step from the copy's table (its animation still on),
    // the fall's animation, map contact and ground (rising: not landed),
    // then the fade out.
    expect_calls({{cp.jump_land, {work}}, {"func_80032488", {work}}, {"func_8004B414", {work}},
                  {"func_80048E6C", {work}}});
    expect_effect(work, {{kRed, 1, c.red_after}, {kGreen, 1, c.green_after}, {kBlue, 1, c.blue_after},
                         {kColour, 2, c.colour}});
    call(cp.jump, work);
    EXPECT_EQ(std::vector<uint32_t>({peek8(work + kRed), peek8(work + kGreen), peek8(work + kBlue)}),
              (std::vector<uint32_t>{c.red_after, c.green_after, c.blue_after}));
    if (c.hidden) {
      EXPECT_EQ(peek16(work + kColour), 0x8000u);
    } else {
      EXPECT_EQ(peek16(work + kColour) & 0x8000, 0u);
      EXPECT_NE(peek16(work + kColour), 0x1234u);
    }
  }

  poke8(work + 3, 0);
  for (uint32_t ended : {0x00u, 0xFFu}) {
    SCOPED_TRACE(ended);
    forget();
    at(6, 2);
    poke8(work + kCtl, ended);
    poke8(work + kWorkFlags, 0x30);
    std::vector<port_test::expected_call> calls;
    if (ended) calls.push_back({"func_800322A8", {work, 12u, 0u}});
    calls.insert(calls.end(), {{"func_80032488", {work}}, {"func_8004B414", {work}},
                               {"func_80048E6C", {work}}});
    expect_calls(calls);
    expect_effect(work, ended ? std::vector<field_value>{{kSubState, 1, 3}, {kAnim, 1, 12}}
                              : std::vector<field_value>{});
    call(cp.knock, work);
    EXPECT_EQ(peek8(work + kSubState), ended ? 3u : 2u);
    EXPECT_EQ(anims(), ended ? std::vector<uint32_t>{12} : std::vector<uint32_t>{});
  }

  forget();
  at(6, 4);
  poke8(work + kCtl, 0);
  poke8(work + kWorkFlags, 0x30);
  poke16(work + kHeading, 0xFF0);
  turn = 0x40;
  expect_calls({{"func_80031BEC", {work + 20, 0x800B51C4u, 0xFF0u, 128u}},
                {"func_80032488", {work}}, {"func_8004B414", {work}}, {"func_80048E6C", {work}}});
  expect_effect(work, {{kHeading, 2, 0x030}});
  call(cp.knock, work);
  EXPECT_EQ(peek8(work + kSubState), 4u);
  EXPECT_EQ(peek16(work + kHeading), 0x030u);
  const auto turns = calls_of("func_80031BEC");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>({turns[0].args[0], turns[0].args[1], turns[0].args[2],
                                   turns[0].args[3]}),
            (std::vector<uint32_t>{work + 20, 0x800B51C4, 0xFF0, 128}));
}

// The movement step on every copy: the animation advanced, the map contact
// kept in +196, then a ground more than 15 below the previous height drops
// the walker into the jump (animation 6); at 15 it stands on the ground.
TEST_P(RuinWalkerTest, TheStepStandsOnTheGroundOrDrops) {
  for (int32_t drop : {15, 16}) {
    SCOPED_TRACE(drop);
    forget();
    at(0, 3);
    poke8(work + kAnim, 0x55);
    put_words(work + 20, {0x00640123, 0x00000456});  // x 0x123, y 100, z 0x456
    poke32(work + 32, 0x00640000);
    poke16(work + 46, uint32_t(-300));
    ground = -300 + drop;
    // The animation advanced, the map collision, the ground; 16 below the
    // last frame's y drops it into the jump (animation 6), 15 stands on it.
    std::vector<port_test::expected_call> calls = {{"func_80032488", {work}},
                                                   {"func_8004B414", {work}},
                                                   {"func_80048E6C", {work}}};
    if (drop != 15) calls.push_back({"func_800322A8", {work, 6u}});
    expect_calls(calls);
    expect_effect(work, drop == 15 ? std::vector<field_value>{{22, 2, uint32_t(-285) & 0xFFFF},
                                                              {32, 4, uint32_t(-285 * 65536)}}
                                   : std::vector<field_value>{{kBehaviour, 1, 5}, {kSubState, 1, 0},
                                                              {kAnim, 1, 6}});
    call(cp.step, work);
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    EXPECT_EQ(calls_of("func_80032488")[0].args[0], work);
    EXPECT_EQ(peek8(work + kBehaviour), drop == 15 ? 0u : 5u);
    EXPECT_EQ(peek8(work + kSubState), drop == 15 ? 3u : 0u);
    EXPECT_EQ(peek8(work + kAnim), drop == 15 ? 0x55u : 6u);
    EXPECT_EQ(anims(), drop == 15 ? std::vector<uint32_t>{} : std::vector<uint32_t>{6});
    EXPECT_EQ(peek_s16(work + 22), drop == 15 ? -285 : 100);
    EXPECT_EQ(peek_s32(work + 32), drop == 15 ? -285 * 65536 : 100 * 65536);
    EXPECT_EQ(peek16(work + 20), 0x123u);
    EXPECT_EQ(peek16(work + 24), 0x456u);
  }
}

// The steps on a pattern-filled work facing off the axes, each on the
// frame that takes it on and on one that does not: the whole work compared
// with what the step writes, the animations, moves and turns it asks of
// the main executable checked with their arguments.
TEST_P(RuinWalkerTest, EachStepWritesWhatItsFrameCalls) {
  using F = field_value;
  using Fs = std::vector<F>;
  struct Case {
    const char* what;
    uint32_t walker_copy::*routine;
    uint32_t variant;
    int32_t turn;
    Fs before, after;
    std::vector<uint32_t> anims;
    size_t moves;
    std::vector<uint32_t> turn_rate;  // the rate of each turn toward the player
  };
  const Case cases[] = {
      {"half-turn on its way up", &walker_copy::turn_to, 1, 0, {{86, 2, 0x0123}, {896, 2, 0x0923}},
       {{86, 2, 0x01A3}}, {}, 0, {}},
      {"half-turn on its way down", &walker_copy::turn_to, 1, 0, {{86, 2, 0x0923}, {896, 2, 0x0123}},
       {{86, 2, 0x08A3}}, {}, 0, {}},
      {"half-turn arrived", &walker_copy::turn_to, 1, 0, {{86, 2, 0x0923}, {896, 2, 0x0923}, {202, 1, 0xF3}},
       {{15, 1, 0}, {10, 1, 0}, {68, 2, 80}, {172, 1, 1}, {900, 1, 0}, {202, 1, 0xF2}}, {1}, 0, {}},
      {"charge start", &walker_copy::charge_start, 1, 0, {},
       {{172, 1, 0}, {478, 1, 90}, {901, 1, 10}, {903, 1, 1}, {10, 1, 1}}, {0}, 0, {}},
      {"charge aim turning", &walker_copy::charge_aim, 1, -40, {{86, 2, 0x0010}, {901, 1, 3}},
       {{903, 1, 1}, {901, 1, 2}, {86, 2, 0x0FE8}}, {}, 0, {128}},
      {"charge aim done", &walker_copy::charge_aim, 1, 0, {{901, 1, 0}},
       {{903, 1, 1}, {172, 1, 2}, {10, 1, 2}, {68, 2, 480}, {898, 2, 16}}, {2}, 0, {}},
      {"charge aim done, fading", &walker_copy::charge_aim, 2, 0, {{901, 1, 0}},
       {{172, 1, 2}, {100, 1, 0}, {101, 1, 0}, {903, 1, 7}, {102, 1, 0}, {10, 1, 2},
        {68, 2, 480}, {898, 2, 16}},
       {2}, 0, {}},
      {"run-out blocked", &walker_copy::turn_back, 1, 0, {{197, 1, 0x31}, {86, 2, 0x0A10}},
       // the target 0x0210 is below the heading: animation 14, then the turn
       {{68, 2, 80}, {9, 1, 0}, {10, 1, 5}, {896, 2, 0x0210}, {172, 1, 14}, {86, 2, 0x0990}},
       {14}, 0, {}},
      {"run-out blocked, target above", &walker_copy::turn_back, 1, 0, {{197, 1, 0x38}, {86, 2, 0x0310}},
       {{68, 2, 80}, {9, 1, 0}, {10, 1, 5}, {896, 2, 0x0B10}, {172, 1, 13}, {86, 2, 0x0390}},
       {13}, 0, {}},
      {"run-out running", &walker_copy::turn_back, 1, 0, {{197, 1, 0x30}, {901, 1, 3}}, {{901, 1, 2}}, {}, 1, {}},
      {"run-out over on event 1", &walker_copy::turn_back, 1, 0, {{197, 1, 0x30}, {901, 1, 0}, {166, 1, 1}},
       {{68, 2, 80}, {9, 1, 0}}, {}, 0, {}},
      {"charge wait", &walker_copy::charge_wait, 1, 0, {{901, 1, 2}}, {{901, 1, 1}}, {}, 0, {}},
      {"charge wait over", &walker_copy::charge_wait, 1, 0, {{901, 1, 0}}, {{68, 2, 80}, {9, 1, 0}}, {}, 0, {}},
      {"strike aim turning", &walker_copy::strike_aim, 1, 5, {{86, 2, 0x0FFE}, {898, 2, 128}},
       {{86, 2, 0x0003}}, {}, 0, {128}},
      {"strike aim aligned", &walker_copy::strike_aim, 1, 0, {{86, 2, 0x1210}, {898, 2, 24}, {202, 1, 0x81}},
       {{86, 2, 0x0210}, {172, 1, 3}, {202, 1, 0x83}, {200, 2, 6}, {10, 1, 1}}, {3}, 0, {24}},
      // The fade-in: blue up by one, the colour of before shown dark; at
      // full blue red and green rise by 4 and the colour shows.
      {"strike appear", &walker_copy::strike_appear, 2, 0, {{100, 1, 8}, {101, 1, 8}, {102, 1, 15}},
       {{172, 1, 5}, {10, 1, 6}, {102, 1, 16}, {350, 2, 0x3D08}, {100, 1, 12}, {101, 1, 12}},
       {5}, 0, {}},
      {"strike wind on event 2", &walker_copy::strike_wind, 1, 0, {{166, 1, 2}}, {{10, 1, 2}}, {}, 0, {}},
      {"strike wind on event 1", &walker_copy::strike_wind, 1, 0, {{166, 1, 1}}, {}, {}, 0, {}},
      {"strike face playing", &walker_copy::strike_face, 1, 7,
       {{86, 2, 0x0100}, {898, 2, 40}, {167, 1, 3}, {100, 1, 4}, {101, 1, 4}, {102, 1, 3}},
       {{86, 2, 0x0107}, {102, 1, 4}, {350, 2, 0x8C84}}, {}, 0, {40}},
      {"strike face ended", &walker_copy::strike_face, 2, 0,
       {{86, 2, 0x0100}, {898, 2, 40}, {167, 1, 0xFF}, {100, 1, 4}, {101, 1, 4}, {102, 1, 3}},
       {{10, 1, 0}, {102, 1, 4}, {350, 2, 0x8C84}}, {}, 0, {40}},
      {"wind-up playing", &walker_copy::windup, 1, -9, {{86, 2, 0x0100}, {898, 2, 16}, {167, 1, 3}},
       {{86, 2, 0x00F7}}, {}, 0, {16}},
      {"wind-up ended", &walker_copy::windup, 1, 0, {{86, 2, 0x0100}, {898, 2, 16}, {167, 1, 0xFF}},
       {{9, 1, 1}, {10, 1, 0}}, {}, 0, {16}},
      {"landing", &walker_copy::jump_land, 1, 0, {{167, 1, 3}}, {}, {}, 0, {}},
      {"landed", &walker_copy::jump_land, 1, 0, {{167, 1, 0xFF}, {202, 1, 0xA7}},
       {{172, 1, 1}, {15, 1, 0}, {9, 1, 0}, {10, 1, 0}, {68, 2, 80}, {900, 2, 0x7800},
        {202, 1, 0xA4}},
       {1}, 0, {}},
      {"withdrawal start, coin 0", &walker_copy::withdraw_start, 2, 0, {{474, 1, 0x92}, {86, 2, 0x0345}},
       {{172, 1, 14}, {14, 1, 1}, {903, 1, 1}, {10, 1, 1}, {102, 1, 16}, {100, 2, 0x1010},
        {896, 2, 0x0345}},
       {14}, 0, {}},
      {"withdrawal start, coin 1", &walker_copy::withdraw_start, 2, 0, {{474, 1, 0x93}, {86, 2, 0x0345}},
       {{172, 1, 13}, {14, 1, 0}, {903, 1, 1}, {10, 1, 1}, {102, 1, 16}, {100, 2, 0x1010},
        {896, 2, 0x0345}},
       {13}, 0, {}},
      {"withdrawal quarter turn", &walker_copy::withdraw_turn, 2, 0,
       {{14, 1, 1}, {896, 2, 0x0345}, {86, 2, 0x0400}},
       {{86, 2, 0x0440}, {102, 1, 16}, {100, 2, 0x1010}, {903, 1, 1}}, {}, 0, {}},
      {"withdrawal quarter turn done", &walker_copy::withdraw_turn, 2, 0,
       {{14, 1, 0}, {896, 2, 0x0345}, {86, 2, 0x0F45}},
       {{10, 1, 2}, {901, 1, 5}, {102, 1, 16}, {100, 2, 0x1010}, {903, 1, 1}}, {}, 0, {}},
      {"withdrawal go", &walker_copy::withdraw_go, 2, 0, {},
       {{172, 1, 2}, {903, 1, 15}, {898, 2, 16}, {68, 2, 480}, {10, 1, 3}, {102, 1, 16},
        {100, 2, 0x1010}},
       {2}, 0, {}},
      {"withdrawal return turning", &walker_copy::withdraw_return, 2, 0, {{86, 2, 0x0E00}, {896, 2, 0x0600}},
       {{86, 2, 0x0D80}}, {}, 0, {}},
      {"withdrawal return arrived", &walker_copy::withdraw_return, 2, 0,
       {{86, 2, 0x0600}, {896, 2, 0x0600}, {202, 1, 0x8B}},
       {{15, 1, 0}, {9, 1, 0}, {10, 1, 0}, {68, 2, 80}, {172, 1, 1}, {900, 1, 0}, {202, 1, 0x8A}},
       {1}, 0, {}},
      {"walk counting down", &walker_copy::walk, 1, 0, {{197, 1, 0x30}, {901, 1, 3}}, {{901, 1, 2}},
       {}, 1, {}},
      {"lunge on event 0", &walker_copy::lunge, 1, 7,
       {{166, 1, 0}, {167, 1, 3}, {86, 2, 0x0100}, {898, 2, 40}, {68, 2, 480}},
       {{898, 2, 32}, {86, 2, 0x0107}}, {}, 1, {32}},
      // The fading kind fades in (as the strike's appearance does) and, its
      // animation ended, withdraws.
      {"lunge ended, fading", &walker_copy::lunge, 2, 0,
       {{166, 1, 3}, {167, 1, 0xFF}, {100, 1, 8}, {101, 1, 8}, {102, 1, 15}},
       {{9, 1, 8}, {10, 1, 0}, {102, 1, 16}, {350, 2, 0x3D08}, {100, 1, 12}, {101, 1, 12}}, {}, 0,
       {}},
      {"look wait counting", &walker_copy::look_wait, 1, 0, {{901, 1, 3}}, {{901, 1, 2}}, {}, 0,
       {}},
      {"look wait over", &walker_copy::look_wait, 1, 0, {{901, 1, 0}}, {{10, 1, 1}}, {}, 0, {}},
      // A new behaviour clears +10 and +11.
      {"strike end playing", &walker_copy::strike_end, 1, 0, {{167, 1, 3}}, {}, {}, 0, {}},
      {"strike end: the chase", &walker_copy::strike_end, 1, 0, {{167, 1, 0xFF}, {202, 1, 0x81}},
       {{902, 1, 60}, {9, 1, 0}, {10, 1, 6}, {11, 1, 0}, {203, 1, 0}, {172, 1, 1}, {898, 2, 16}}, {1}, 0, {}},
      {"strike end, no chase flag", &walker_copy::strike_end, 1, 0, {{167, 1, 0xFF}, {202, 1, 0x01}},
       {{902, 1, 60}, {9, 1, 0}, {10, 1, 6}, {11, 1, 0}, {172, 1, 1}, {898, 2, 16}}, {1}, 0, {}},
      {"strike end, fading: the withdrawal", &walker_copy::strike_end, 2, 0,
       {{167, 1, 0xFF}, {202, 1, 0x81}},
       {{902, 1, 60}, {9, 1, 8}, {10, 1, 0}, {11, 1, 0}, {203, 1, 0}, {172, 1, 1}, {898, 2, 16}}, {1}, 0, {}},
      {"jump start waiting", &walker_copy::jump_start, 1, 0, {{166, 1, 2}}, {}, {}, 0, {}},
      {"jump start on event 1", &walker_copy::jump_start, 1, 0, {{166, 1, 1}},
       {{116, 1, 1}, {10, 1, 1}, {70, 2, 0xFE00}}, {}, 0, {}},
      {"chase, turning at its rate", &walker_copy::chase, 1, 7,
       {{86, 2, 0x0100}, {898, 2, 40}, {68, 2, 80}}, {{86, 2, 0x0107}}, {}, 1, {40}},
      {"quarter turn, side 1", &walker_copy::quarter, 1, 0,
       {{14, 1, 1}, {896, 2, 0x0345}, {86, 2, 0x0400}}, {{86, 2, 0x0440}}, {}, 0, {}},
      {"quarter turn done", &walker_copy::quarter, 1, 0,
       {{14, 1, 0}, {896, 2, 0x0345}, {86, 2, 0x0F45}}, {{10, 1, 2}, {901, 1, 5}}, {}, 0, {}},
      {"look start, coin 1", &walker_copy::look_start, 1, 0, {{474, 1, 0x93}},
       {{10, 1, 1}, {901, 1, 10}, {172, 1, 13}, {14, 1, 0}}, {13}, 0, {}},
      {"strike extend", &walker_copy::strike_extend, 1, 0, {{917, 1, 0x20}, {166, 1, 2}},
       {{917, 1, 0x28}}, {}, 0, {}},
      {"strike extend on event 1", &walker_copy::strike_extend, 1, 0,
       {{917, 1, 0x20}, {166, 1, 1}}, {{917, 1, 0x28}, {10, 1, 3}}, {}, 0, {}},
      {"strike retract", &walker_copy::strike_retract, 1, 0, {{917, 1, 0x30}, {202, 1, 0x83}},
       {{917, 1, 0x28}}, {}, 0, {}},
      {"strike retract done", &walker_copy::strike_retract, 1, 0,
       {{917, 1, 0x28}, {202, 1, 0x83}}, {{917, 1, 0x20}, {10, 1, 4}, {202, 1, 0x81}}, {}, 0, {}},
      {"death without an effect work", &walker_copy::die, 1, 0, {}, {{8, 1, 2}, {0, 1, 1}}, {}, 0,
       {}},
      // The withdrawal runs its step from this copy's table, then holds the
      // colour while +903 counts.
      {"withdrawal through its table", &walker_copy::withdraw, 2, 0,
       {{9, 1, 8}, {10, 1, 1}, {14, 1, 1}, {896, 2, 0x0345}, {86, 2, 0x0400}},
       {{86, 2, 0x0440}, {102, 1, 16}, {100, 2, 0x1010}, {903, 1, 0}, {350, 2, 0x4210}}, {}, 0,
       {}},
  };
  // The steps that read the family's speeds (the large walker has its own).
  const uint32_t walker_copy::*by_values[] = {
      &walker_copy::turn_to,     &walker_copy::charge_aim,     &walker_copy::turn_back,
      &walker_copy::charge_wait, &walker_copy::jump_start,     &walker_copy::jump_land,
      &walker_copy::withdraw_go, &walker_copy::withdraw_return};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (cp.large && std::find(std::begin(by_values), std::end(by_values), c.routine) !=
                        std::end(by_values))
      continue;
    fill_pattern(work, 960);
    poke8(work, 3);
    poke8(work + 1, 0x29);
    poke8(work + 2, kWalkerClass);
    poke8(work + 3, c.variant);
    forget();
    turn = c.turn;
    put_fields(work, c.before);
    const std::vector<uint8_t> before = bytes(work, 960);
    // The calls the row names: the turns toward the player from the heading
    // the frame found, the animations, the moves at the speed +68, the
    // leap's sound.
    const auto found16 = [&](uint32_t at) { return uint32_t(before[at] | before[at + 1] << 8); };
    const bool leaps = c.routine == &walker_copy::jump_start && c.after.size() > 0;
    std::vector<port_test::expected_call> calls;
    // The death asks for a free 72-byte effect work; the withdrawal runs
    // its step (the quarter turn) from the copy's table.
    if (c.routine == &walker_copy::die) calls.push_back({"func_80031618", {}});
    if (c.routine == &walker_copy::withdraw) calls.push_back({cp.withdraw_turn, {work}});
    for (uint32_t rate : c.turn_rate)
      calls.push_back({"func_80031BEC", {work + 20, 0x800B51C4u, found16(86), rate}});
    for (uint32_t a : c.anims) calls.push_back({"func_800322A8", {work, a, 0u}});
    for (size_t i = 0; i < c.moves; ++i)
      calls.push_back({"func_8002FEA4", {work, int32_t(int16_t(found16(68))), 0u, 0u}});
    if (leaps) calls.push_back({"Sound_call2", {351u, work + 20}});
    expect_calls(calls);
    call(cp.*c.routine, work);
    EXPECT_TRUE(writes_only(work, before, c.after));
    for (const auto& a : calls_of("func_800322A8")) {
      EXPECT_EQ(a.args[0], work);
      EXPECT_EQ(a.args[2], 0u);
    }
    EXPECT_EQ(anims(), c.anims);
    const auto moves = calls_of("func_8002FEA4");
    ASSERT_EQ(moves.size(), c.moves);
    for (const auto& mv : moves) {
      EXPECT_EQ(mv.args[0], work);
      EXPECT_EQ(mv.args[1], uint32_t(peek_s16(work + 68)));
      EXPECT_EQ(mv.args[2], 0u);
      EXPECT_EQ(mv.args[3], 0u);
    }
    std::vector<uint32_t> rates;
    for (const auto& tc : calls_of("func_80031BEC")) {
      EXPECT_EQ(tc.args[0], work + 20);
      EXPECT_EQ(tc.args[1], 0x800B51C4u);
      rates.push_back(tc.args[3]);
    }
    EXPECT_EQ(rates, c.turn_rate);
    EXPECT_EQ(sounds(), leaps ? (std::vector<std::vector<uint32_t>>{{351, work + 20}})
                              : std::vector<std::vector<uint32_t>>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinWalkerTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<walker_copy>& i) { return i.param.name; });

}  // namespace ruin_walker_test
