// The field shooter on each stage's copy (0A, 0C, 10 and 11, each with its
// own behaviour table): hits (death at exactly 0, plain, linked to the
// player, during a knock-back, knock-back by side), the event scene, the
// behaviours by variant, the timed walk, the back-off from a wall, the
// volley's timing, the head shot without a free work, the wreck, the
// knock-back and the release; in stage 0A the set-up's whole work; each
// stage's set-up, frame and act on that stage's tables; stage 0C's
// behaviour rows.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace foe_shooter_test {

// One stage's copy of the shooter: its routines and its behaviour table.
struct shooter_copy {
  const char* name;
  const port::module_def* module;
  uint32_t act, mode_set, approach, fire, die, aim, fire_pair, behaviours;
  uint32_t walk, back_off, knock_back, release;
};

const shooter_copy kCopies[] = {
    {"Stage0A", &q5_st0a::kModule, 0x80109664, 0x80109978, 0x801099DC, 0x8010A02C, 0x8010A5B0,
     0x8010A6C0, 0x8010A8B8, 0x801161A0, 0x80109F0C, 0x8010A350, 0x8010A424, 0x80109958},
    {"Stage0C", &q5_st0c::kModule, 0x801065E4, 0x801068F8, 0x8010695C, 0x80106FAC, 0x80107530,
     0x80107640, 0x80107838, 0x8010D680, 0x80106E8C, 0x801072D0, 0x801073A4, 0x801068D8},
    {"Stage10", &q5_st10::kModule, 0x80106308, 0x8010661C, 0x80106680, 0x80106CD0, 0x80107254,
     0x80107364, 0x8010755C, 0x801146B0, 0x80106BB0, 0x80106FF4, 0x801070C8, 0x801065FC},
    {"Stage11", &q5_st11::kModule, 0x80104F20, 0x80105234, 0x80105298, 0x801058E8, 0x80105E6C,
     0x80105F7C, 0x80106174, 0x8010A428, 0x801057C8, 0x80105C0C, 0x80105CE0, 0x80105214},
};

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kClassTable = 0x80700000;
constexpr uint32_t kClassRecord = 0x80700100;

// The act's calls around the behaviour: the sight test, on a knock-back
// the hit's direction (facing 0), the hit's sound, the behaviour's routine
// (0: none, during an event scene), the animation and the part matrices,
// while active the draw list, the shadow (flags bit 1), and while active
// the attack volume at joint 0 raised by 140 (its slot id, power 0).
std::vector<port_test::expected_call> shooter_act_calls(uint32_t sound, bool knock,
                                                     uint32_t behaviour, bool active) {
  std::vector<port_test::expected_call> v = {{"func_8003648C", {kWork + 768, kWork}}};
  if (knock) v.push_back({"func_80031F84", {kWork + 20, kWork + 760, 0, 1}});
  if (sound) v.push_back({"Sound_call2", {sound, kWork + 20}});
  if (behaviour) v.push_back({behaviour, {kWork}});
  v.push_back({"func_80032538", {kWork}});
  v.push_back({"func_8003346C", {kWork}});
  if (active) v.push_back({"func_80051B68", {kWork, 1, uint32_t(-1), 0x1000008}});
  v.push_back({"func_8002C8CC", {kWork, 160, 512, 0}});
  if (active)
    v.push_back({"func_800341BC",
                 {kWork + 744, 280, 0, 0x8000, 0x20, kWork + 752, 0x4080000, 0x800000, 0}});
  return v;
}
class FoeShooterFixture : public port_test::StageLibraryTest {
 protected:
  explicit FoeShooterFixture(const shooter_copy& copy)
      : StageLibraryTest({copy.module}), cp(copy) {
    load(cp.module);
    writes_player_target_point();  // the aim's scratch
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 7, kClassRecord);
    poke8(kClassRecord + 8, 4);
    poke8(kClassRecord + 9, 30);  // stagger threshold
    answer_import("func_8003648C", [this](const port_test::import_call&) { return seen; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return side << 16; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) {
      if (turns.empty()) return turn;
      const uint32_t t = turns.front();
      turns.pop_front();
      return t;
    });
    answer_import("func_80030628", [this](const port_test::import_call&) { return head_cone; });
    answer_import("func_80030418", [this](const port_test::import_call&) { return body_cone; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 500u; });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (shot) as_allocated(shot, true);
      return shot;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      as_allocated(kEffect, false);
      return kEffect;
    });
    for (const char* quiet : {"Sound_call2", "func_80032538", "func_8003346C", "func_80051B68",
                              "func_8002C8CC", "func_800341BC", "func_8002FEA4", "func_8002FFC4",
                              "func_80032304", "func_80030EE8", "func_80047148", "func_80052528"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    shooter();
  }
  // A shooter as its set-up leaves it, over what its slot held (the kit's
  // pattern): alive and drawn in its slot, class 7, variant 0, mode 1 and
  // behaviour 0, on the ground (500) off the origin at (0x150, 500,
  // -0x2C0) in both forms, still and facing 0, 64 hit points, animation 0,
  // grey, active with its head straight and its counters, timers, weapon
  // bytes, stagger and hit words cleared, the cone record set; its joints
  // 0 (the body), 1 (the muzzle) and 2 (the wreck) above it; the player
  // 0x100000 away.
  void shooter() {
    fill_pattern(kWork, 960);
    put_fields(kWork, {{0, 1, 0x03}, {1, 1, 0x20}, {2, 1, 7}, {3, 1, 0}, {8, 1, 1}, {9, 1, 0},
                       {10, 1, 0}, {68, 2, 0}, {84, 2, 0}, {86, 2, 0}, {88, 2, 0}, {110, 2, 64},
                       {116, 1, 0}, {128, 4, 0x100000}, {172, 2, 0}, {176, 2, 64}, {178, 2, 64},
                       {350, 2, 0x4210}, {752, 4, 0}, {756, 4, 0}, {784, 4, 0x00090002},
                       {788, 2, 4}, {808, 2, 0}, {810, 2, 0}, {812, 2, 0}, {814, 2, 0},
                       {816, 2, 0}, {818, 1, 0x08}, {819, 1, 0}, {820, 2, 0}, {822, 2, 0},
                       {824, 2, 0}, {826, 2, 0}, {828, 1, 0}});
    put_svector(kWork + 20, 0x150, 500, -0x2C0);
    put_words(kWork + 28, {0x150u << 16, 500u << 16, uint32_t(-0x2C0) << 16});
    put_halves(kWork + 384, {0x150, 400, -0x2C0, 0, 0x158, 380, -0x2B8, 0, 0x148, 420, -0x2C8, 0});
  }
  static std::vector<port_test::expected_call> act_calls(uint32_t sound, bool knock,
                                                         uint32_t behaviour, bool active) {
    return shooter_act_calls(sound, knock, behaviour, active);
  }
  // A turn toward the player from `heading` by at most `n`; the counters'
  // sounds; the walk; the map and the ground under it; the cone tests.
  static port_test::expected_call turn_step(uint32_t heading, uint32_t n) {
    return {"func_80031BEC", {kWork + 20, 0x800B51C4, heading, n}};
  }
  static port_test::expected_call sound(uint32_t id) { return {"Sound_call2", {id, kWork + 20}}; }
  static port_test::expected_call walk() { return {"func_8002FEA4", {kWork, 160, 0, 0}}; }
  static port_test::expected_call map() { return {"func_8004B414", {kWork}}; }
  static port_test::expected_call ground() { return {"func_80048E6C", {kWork}}; }
  static port_test::expected_call body_cone_test() {
    return {"func_80030418", {kWork, 0x800B51B0, kWork + 784, kWork + 792}};
  }
  static port_test::expected_call head_cone_test(uint32_t heading) {
    return {"func_80030628", {kWork, 0x800B51B0, kWork + 784, kWork + 792, heading}};
  }
  static port_test::expected_call animation(uint32_t n) {
    return {"func_80032304", {kWork, n, 0}};
  }
  // The attack volume point while active: joint 0 (0x150, 400, -0x2C0)
  // raised by 140.
  static void add_volume_point(std::vector<field_value>* fields) {
    fields->insert(fields->end(), {{744, 2, 0x150}, {746, 2, 260}, {748, 2, uint32_t(-0x2C0) & 0xFFFF}});
  }
  // The aim's own target point +196: the muzzle's (joint 1) when the head
  // shot starts, else the body's (joint 0), each 8 bytes as the joint
  // holds them.
  static std::vector<field_value> aimed_at(bool muzzle) {
    return muzzle ? std::vector<field_value>{{196, 2, 0x158}, {198, 2, 380},
                                             {200, 2, uint32_t(-0x2B8) & 0xFFFF}, {202, 2, 0}}
                  : std::vector<field_value>{{196, 2, 0x150}, {198, 2, 400},
                                             {200, 2, uint32_t(-0x2C0) & 0xFFFF}, {202, 2, 0}};
  }
  // The fields with the aim's target point when the calls show the aim ran
  // to the body's cone test.
  static std::vector<field_value> with_aim(std::vector<field_value> fields,
                                           const std::vector<port_test::expected_call>& calls) {
    for (const port_test::expected_call& c : calls)
      if (c.name == "func_80030418") return merged({fields, aimed_at(false)});
    return fields;
  }
  // A work as its pool's allocator hands it out: class and subtype 0, run
  // flags 3, the header words +8, +12, +16 cleared (and +116, +120 in the
  // 268-byte pool), then the fields the shooter stores.
  static std::vector<field_value> handed(bool large, std::vector<field_value> fields) {
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) f.insert(f.end(), {{116, 4, 0}, {120, 4, 0}});
    f.insert(f.end(), fields.begin(), fields.end());
    return f;
  }
  // A paired shot: class 46 subtype 66, alive, along the facing, at the
  // muzzle (x, y, z) raised by `raise`, with its drop, in both forms.
  static std::vector<field_value> pair_shot(uint32_t facing, int32_t x, int32_t y, int32_t z,
                                            int32_t raise, uint32_t drop) {
    const uint32_t h = uint32_t(y + raise);
    return handed(true, {{0, 1, 1}, {2, 2, 0x422E}, {100, 2, facing}, {20, 2, uint32_t(x) & 0xFFFF},
                         {22, 2, h & 0xFFFF}, {24, 2, uint32_t(z) & 0xFFFF}, {28, 4, uint32_t(x) << 16},
                         {32, 4, h << 16}, {36, 4, uint32_t(z) << 16}, {102, 2, drop}});
  }
  // The death's burst effect: class 128 subtype 64, flags 5, on joint 1's
  // eight bytes.
  static std::vector<field_value> death_burst(uint32_t x, uint32_t y, uint32_t z, uint32_t pad) {
    return handed(false, {{0, 1, 5}, {2, 2, 0x4080}, {56, 2, x}, {58, 2, y}, {60, 2, z}, {62, 2, pad}});
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }

  const shooter_copy& cp;
  uint32_t seen = 0, side = 0, turn = 0, head_cone = 0, body_cone = 0, contact = 0, shot = kShot;
  std::deque<uint32_t> turns;  // the turn steps' answers in order, then `turn`
};

class FoeShooterTest : public FoeShooterFixture,
                       public testing::WithParamInterface<shooter_copy> {
 protected:
  FoeShooterTest() : FoeShooterFixture(GetParam()) {}
};

// Stage 0A's copy alone.
class Stage0AFoeShooterTest : public FoeShooterFixture {
 protected:
  Stage0AFoeShooterTest() : FoeShooterFixture(kCopies[0]) {}
};

// A hit to exactly 0 kills silently; one that leaves points flashes with
// 160, or knocks back with 162 past the stagger threshold by the
// attacker's side (front and back slide, the sides play animation 3 or
// 2); linked to the player or already knocked back, only 160.
TEST_P(FoeShooterTest, HitsKillFlashOrKnockBack) {
  poke32(cp.behaviours + 4 * 0, 0x801E0000);
  poke32(cp.behaviours + 4 * 5, 0x801E0500);
  poke32(cp.behaviours + 4 * 6, 0x801E0600);
  // The state byte after: the sight bit from this frame's check (seen), the
  // knock-back bit set by a knock-back, the active bit cleared by death.
  const struct {
    uint32_t hit, stagger, state, linked, side;
    uint32_t behaviour, sub, anim, sound, stagger_after, state_after;
  } cases[] = {
      {64, 0, 0x08, 0, 0, 6, 0, 0, 0, 0, 0x10},      {63, 0, 0x08, 0, 0, 5, 0, 0, 162, 0, 0x1C},
      {63, 0, 0x0C, 0, 0, 0, 0, 0, 160, 63, 0x1C},
      {20, 0, 0x08, 0, 0, 0, 0, 0, 160, 20, 0x18},   {20, 11, 0x08, 0, 0, 5, 0, 0, 162, 0, 0x1C},
      {20, 11, 0x08, 0, 1, 5, 1, 0, 162, 0, 0x1C},   {20, 11, 0x08, 0, 2, 5, 2, 3, 162, 0, 0x1C},
      {20, 11, 0x08, 0, 3, 5, 2, 2, 162, 0, 0x1C},   {20, 11, 0x08, 1, 0, 0, 0, 0, 160, 10, 0x18},
      {20, 11, 0x0C, 0, 0, 0, 0, 0, 160, 30, 0x1C},
  };
  seen = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hit << " " << c.stagger << " " << c.state << " "
                                    << c.linked << " " << c.side);
    import_calls.clear();
    poke16(kWork + 110, 64);
    poke16(kWork + 808, c.stagger);
    poke8(kWork + 818, c.state);
    poke16(kWork + 820, 0xBEEF);
    poke8(kWork + 9, 0);
    poke8(kWork + 10, 0);
    poke8(kWork + 172, 0);
    poke16(kWork + 350, 0x4210);
    poke32(kWork + 752, 0x01000000 | c.hit);
    poke8(0x800B5226, c.linked);
    poke32(0x800B5270, c.linked ? kWork : 0);
    side = c.side;
    const bool active = (c.state_after & 0x08) != 0, knock = c.behaviour == 5;
    expect_calls(act_calls(c.sound, knock,
                           c.behaviour == 5   ? 0x801E0500u
                           : c.behaviour == 6 ? 0x801E0600u
                                              : 0x801E0000u,
                           active));
    // Hit points 64 less the hit, those before it kept in +178; the sub-state,
    // animation, state, saved behaviour and stagger sum as below; a flash
    // with a sound.
    std::vector<field_value> fields = {
        {9, 1, c.behaviour},   {10, 1, c.sub},
        {110, 2, (64 - c.hit) & 0xFFFF}, {172, 1, c.anim},
        {178, 2, 64},          {350, 2, c.sound ? 0x7FFFu : 0x4210u},
        {808, 2, c.behaviour == 6 ? 0u : c.stagger_after},
        {818, 1, c.state_after}, {820, 2, knock ? 0u : 0xBEEFu}};
    if (knock && c.sub <= 1) fields.insert(fields.end(), {{68, 2, 140}, {819, 1, 8}});
    if (active) add_volume_point(&fields);
    expect_effect(kWork, fields);
    call(cp.act, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 10), c.sub);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek8(kWork + 818), c.state_after);
    // A knock-back keeps the behaviour it interrupted (0) to return to.
    EXPECT_EQ(peek16(kWork + 820), c.behaviour == 5 ? 0u : 0xBEEFu);
    EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    EXPECT_EQ(peek16(kWork + 350), c.sound ? 0x7FFFu : 0x4210u);
    if (c.behaviour != 6) {
      EXPECT_EQ(peek16(kWork + 808), c.stagger_after);
    }
    if (c.behaviour == 6) {
      EXPECT_EQ(peek8(kWork + 818) & 0x08, 0u);
    }
    if (c.sub <= 1 && c.behaviour == 5) {
      EXPECT_EQ(peek16(kWork + 68), 140u);
      EXPECT_EQ(peek8(kWork + 819), 8u);
    }
  }
}

// While an event scene runs the behaviour is skipped but the damage and
// the attack volume go on.
TEST_P(FoeShooterTest, AnEventSceneSkipsOnlyTheBehaviour) {
  poke32(cp.behaviours, 0x801E0000);
  poke8(0x800C4C48, 1);
  poke32(kWork + 752, 0x01000005);
  // Each frame the hit of 5 lands again (the act leaves the hit word): the
  // stagger sum decays by 1 and grows by 5, below the threshold: sound 160.
  std::vector<field_value> fields = {
      {110, 2, 59}, {178, 2, 64}, {350, 2, 0x7FFF}, {808, 2, 5}, {818, 1, 0x08}};
  add_volume_point(&fields);
  expect_calls(act_calls(160, false, 0, true));
  expect_effect(kWork, fields);
  call(cp.act, kWork);
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(peek_s16(kWork + 110), 59);
  EXPECT_EQ(calls_of("func_800341BC").size(), 1u);
  poke8(0x800C4C48, 0);
  expect_calls(act_calls(160, false, 0x801E0000, true));
  expect_effect(kWork, {{110, 2, 54}, {178, 2, 59}, {350, 2, 0x7FFF}, {808, 2, 9}});
  call(cp.act, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0000});
  EXPECT_EQ(args_of("func_80051B68", 0).size(), 2u);
  EXPECT_EQ(calls_of("func_80051B68").back().args[3], 0x1000008u);
  // Not active (+818 without 0x08): not drawn.
  poke8(kWork + 818, 0);
  import_calls.clear();
  expect_calls(act_calls(160, false, 0x801E0000, false));
  expect_effect(kWork, {{110, 2, 49}, {178, 2, 54}, {350, 2, 0x7FFF}, {808, 2, 13}, {818, 1, 0}});
  call(cp.act, kWork);
  EXPECT_TRUE(calls_of("func_80051B68").empty());
}

// Seeing the player: variants below 16 approach, 16 and above walk for
// +13 seconds read signed; the approach by the low bits: 0 turns in place,
// 1 walks (a wall backs it off for 60 frames), 2 spins and walks unseen, 5
// does nothing.
TEST_P(FoeShooterTest, TheVariantChoosesTheMovement) {
  const struct {
    uint32_t variant, seconds, behaviour;
    int32_t timer;
  } picks[] = {{15, 0, 1, 0}, {16, 2, 2, 120}, {0x21, 0xFE, 2, -120}};
  for (const auto& c : picks) {
    SCOPED_TRACE(c.variant);
    poke8(kWork + 3, c.variant);
    poke8(kWork + 13, c.seconds);
    poke8(kWork + 9, 0);
    poke16(kWork + 814, 0);
    poke8(kWork + 818, 0x18);
    expect_calls({});
    expect_effect(kWork, {{9, 1, c.behaviour}, {814, 2, uint32_t(c.timer) & 0xFFFF}});
    call(cp.mode_set, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek_s16(kWork + 814), c.timer);
  }

  turn = 4;
  // A turn toward the player from `heading` by at most `n`; the counters'
  // sounds; the walk; the map and the ground under it; the body's cone.
  const auto turn_step = [](uint32_t heading, uint32_t n) -> port_test::expected_call {
    return {"func_80031BEC", {kWork + 20, 0x800B51C4, heading, n}};
  };
  const port_test::expected_call step_sound{"Sound_call2", {219, kWork + 20}},
      head_sound{"Sound_call2", {220, kWork + 20}}, walk{"func_8002FEA4", {kWork, 160, 0, 0}},
      map{"func_8004B414", {kWork}}, ground{"func_80048E6C", {kWork}},
      body_cone_test{"func_80030418", {kWork, 0x800B51B0, kWork + 784, kWork + 792}};
  const struct {
    uint32_t variant, state, contact;
    int32_t facing;
    size_t moves;
    uint32_t behaviour;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
  } moves[] = {
      // Body and head turn by 4; both counters sound and reload (24, 8); the
      // head turns on by 4; close range noted.
      {0, 0x18, 0, 4, 0, 1,
       {turn_step(0, 6), turn_step(0, 12), step_sound, head_sound, turn_step(4, 6),
        body_cone_test},
       {{86, 2, 4}, {812, 2, 4}, {816, 1, 24}, {817, 1, 8}, {828, 1, 1}}},
      {0, 0x08, 0, 0, 0, 1, {}, {}},
      // The walk: the step counter reloaded at 24 counts its step (23); the
      // ground height 500 taken.
      {1, 0x18, 0, 4, 1, 1,
       {turn_step(0, 12), turn_step(4, 12), step_sound, head_sound, turn_step(4, 6), walk, map,
        ground, body_cone_test},
       {{22, 2, 500}, {32, 4, 500u << 16}, {68, 2, 160}, {86, 2, 4}, {812, 2, 4}, {816, 1, 23},
        {817, 1, 8}, {828, 1, 1}}},
      // A wall: backing off for 60 frames, no aim.
      {1, 0x18, 0x100, 4, 1, 4,
       {turn_step(0, 12), turn_step(4, 12), step_sound, head_sound, turn_step(4, 6), walk, map,
        ground},
       {{9, 1, 4}, {22, 2, 500}, {32, 4, 500u << 16}, {68, 2, 160}, {86, 2, 4}, {812, 2, 4},
        {814, 2, 60}, {816, 1, 23}, {817, 1, 8}}},
      // The spin of -3 against a head turn of 4: the head's second step 24.
      {2, 0x08, 0, -3, 1, 1,
       {turn_step(0xFFD, 12), head_sound, turn_step(0xFFD, 24), step_sound, walk, body_cone_test},
       {{68, 2, 160}, {86, 2, 0xFFD}, {812, 2, 4}, {816, 1, 24}, {817, 1, 8}, {828, 1, 1}}},
      {5, 0x18, 0, 0, 0, 1, {}, {}}};
  for (const auto& c : moves) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.state << " " << c.contact);
    import_calls.clear();
    poke8(kWork + 3, c.variant);
    poke8(kWork + 14, uint32_t(-3));
    poke8(kWork + 9, 1);
    poke8(kWork + 818, c.state);
    poke16(kWork + 86, 0);
    poke16(kWork + 814, 0);
    poke16(kWork + 812, 0);
    poke16(kWork + 816, 0);  // both sound counters
    contact = c.contact;
    expect_calls(c.calls);
    expect_effect(kWork, with_aim(c.fields, c.calls));
    call(cp.approach, kWork);
    EXPECT_EQ(peek_s16(kWork + 86), c.facing & 0xFFF);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.moves);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    if (c.behaviour == 4) {
      EXPECT_EQ(peek16(kWork + 814), 60u);
    }
  }
}

// The volley: armed by the body cone, it waits 20 frames, then fires three
// pairs (sound 235 each shot) six frames apart and disarms.
TEST_P(FoeShooterTest, AVolleyWaitsTwentyFramesThenFiresThreePairs) {
  body_cone = 2;
  poke8(kWork + 3, 0);
  // Armed: three pairs, 20 frames to wait, counted once by the pair at once.
  expect_calls({body_cone_test()});
  expect_effect(kWork, merged({{{822, 1, 0x02}, {823, 1, 3}, {824, 1, 19}, {825, 1, 0}, {828, 1, 1}},
                               aimed_at(false)}));
  call(cp.aim, kWork);  // the aim arms it
  EXPECT_EQ(peek8(kWork + 822), 0x02u);
  body_cone = 0;
  std::vector<int> pairs;
  for (int frame = 1; frame < 60; ++frame) {
    import_calls.clear();
    // Close range every frame; the wait counts down to frame 20, then a pair
    // every sixth frame (five frames counted between), and the frame after
    // the third pair's wait disarms.
    std::vector<field_value> fields = {{828, 1, 1}};
    std::vector<port_test::expected_call> calls;
    if (frame < 20) {
      fields.push_back({824, 1, uint32_t(19 - frame)});
    } else if (frame <= 38) {
      const int since = (frame - 20) % 6;
      if (since != 0) {
        fields.push_back({825, 1, uint32_t(5 - since)});
      } else if (frame == 38) {
        fields.insert(fields.end(), {{825, 1, 5}, {822, 1, 0}});
      } else {
        fields.insert(fields.end(), {{825, 1, 5}, {822, 1, 0x0A},
                                     {823, 1, uint32_t(2 - (frame - 20) / 6)}});
        for (const int32_t side : {640, -640})
          calls.insert(calls.end(),
                       {{"func_80031518"}, sound(235),
                        {"func_8002FFC4", {kShot + 20, kShot + 28, 0, 2048, 0, uint32_t(side)}}});
        // Both shots of the pair in the one work the stand-in hands out: at
        // the muzzle, 120 lower at close range.
        expect_effect(kShot, pair_shot(0, 0x158, 380, -0x2B8, 120, 0));
      }
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.fire_pair, kWork);
    const size_t n = calls_of("func_80031518").size();
    if (n) {
      EXPECT_EQ(n, 2u);
      pairs.push_back(frame);
    }
  }
  EXPECT_EQ(pairs, (std::vector<int>{20, 26, 32}));
  EXPECT_EQ(peek8(kWork + 822), 0u);
}

// Each pair: a shot on each side from the muzzle (joint 1), raised 120 at
// close range (below 0x200000) or 34 beyond, with its drop and spread by
// range; a missing shot work skips that shot, sound and all.
TEST_P(FoeShooterTest, APairLeavesTheMuzzleRaisedAndSpreadByRange) {
  const struct {
    uint32_t distance, shot;
    int32_t raise, drop, spread;
  } cases[] = {{0x1FFFFF, kShot, 120, 0, 640}, {0x200000, kShot, 34, 128, 2288},
               {0x200000, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << (c.shot ? "" : " no work"));
    fill_pattern(kShot, 268);
    shot = c.shot;
    poke32(kWork + 128, c.distance);
    poke8(kWork + 822, 0x08);
    poke8(kWork + 823, 2);
    poke8(kWork + 824, 0);
    poke8(kWork + 825, 0);
    poke16(kWork + 86, 0x1345);
    put_svector(kWork + 392, -300, -700, 900);
    import_calls.clear();
    std::vector<port_test::expected_call> calls;
    for (const int32_t side : {1, -1}) {
      calls.push_back({"func_80031518"});
      if (c.shot)
        calls.insert(calls.end(), {sound(235),
                                   {"func_8002FFC4", {kShot + 20, kShot + 28, 0x345, 2048, 0,
                                                      uint32_t(side * c.spread)}}});
    }
    expect_calls(calls);
    // Firing, the next pair in 5 frames, one pair left; close range by +128.
    expect_effect(kWork, {{822, 1, 0x08}, {823, 1, 1}, {825, 1, 5},
                          {828, 1, c.distance < 0x200000 ? 1u : 0u}});
    if (c.shot) expect_effect(kShot, pair_shot(0x1345, -300, -700, 900, c.raise, uint32_t(c.drop)));
    call(cp.fire_pair, kWork);
    EXPECT_EQ(peek8(kWork + 823), 1u);
    if (c.shot == 0) {
      EXPECT_TRUE(sounds().empty());
      EXPECT_TRUE(calls_of("func_8002FFC4").empty());
      continue;
    }
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{235, 235}));
    EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kWork + 20);
    EXPECT_EQ(peek16(kShot + 2), 0x422Eu);
    EXPECT_EQ(std::vector<int32_t>({peek_s16(kShot + 20), peek_s16(kShot + 22),
                                    peek_s16(kShot + 24)}),
              (std::vector<int32_t>{-300, -700 + c.raise, 900}));
    EXPECT_EQ(peek_s32(kShot + 32), (-700 + c.raise) * 65536);
    EXPECT_EQ(peek_s16(kShot + 102), c.drop);
    std::vector<std::vector<uint32_t>> moves;
    for (const auto& m : calls_of("func_8002FFC4"))
      moves.push_back({m.args[0], m.args[1], m.args[2], m.args[3], m.args[4], m.args[5]});
    EXPECT_EQ(moves, (std::vector<std::vector<uint32_t>>{
                         {kShot + 20, kShot + 28, 0x345, 2048, 0, uint32_t(c.spread)},
                         {kShot + 20, kShot + 28, 0x345, 2048, 0, uint32_t(-c.spread)}}));
  }
}

// The spinning walk turns the body by its spin, then the head by at most 6
// when the spin and the head's turn agree, else 24.
TEST_P(FoeShooterTest, TheSpinningWalkTurnsTheHeadBySideOfTheSpin) {
  const struct {
    int32_t spin, head_turn;
    uint32_t limit;
  } cases[] = {{5, 3, 6}, {5, -3, 24}, {-5, -3, 6}, {-5, 3, 24}, {0, 3, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spin << " " << c.head_turn);
    import_calls.clear();
    poke8(kWork + 3, 2);
    poke8(kWork + 14, uint32_t(c.spin));
    poke16(kWork + 86, 0x100);
    poke16(kWork + 812, 0x200);
    poke16(kWork + 816, 0);  // both sound counters
    turns = {uint32_t(c.head_turn), 1};
    turn = 0;
    const uint32_t facing = uint32_t(0x100 + c.spin);
    expect_calls({turn_step(facing + 0x200, 12), sound(220), turn_step(facing + 0x200, c.limit),
                  sound(219), walk(), body_cone_test()});
    expect_effect(kWork, merged({{{68, 2, 160}, {86, 2, facing}, {812, 2, 0x201}, {816, 1, 24},
                                  {817, 1, 8}, {828, 1, 1}},
                                 aimed_at(false)}));
    call(cp.approach, kWork);
    EXPECT_EQ(peek16(kWork + 86), uint32_t(0x100 + c.spin));
    const auto asked = calls_of("func_80031BEC");
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0].args[2], uint32_t(0x300 + c.spin));
    EXPECT_EQ(asked[0].args[3], 12u);
    EXPECT_EQ(asked[1].args[3], c.limit);
  }
}

// The head shot with no free shot work still starts its animation and
// ends with the 30-frame cool-down, restoring the saved behaviour.
TEST_P(FoeShooterTest, AHeadShotWithoutAWorkEndsWithTheCoolDown) {
  poke8(kWork + 6, 0x80);
  head_cone = 2;
  shot = 0;
  poke8(kWork + 9, 1);
  poke8(kWork + 10, 0);
  // The head's cone holds the player: behaviour 1 saved, the shot started
  // (animation 1) with no work to fire.
  expect_calls({head_cone_test(0), animation(1), {"func_80031518"}});
  expect_effect(kWork, merged({{{9, 1, 3}, {172, 1, 1}, {173, 1, 1}, {816, 1, 0}, {820, 2, 0x0001},
                                {822, 1, 0x04}, {826, 1, 3}, {827, 1, 0}},
                               aimed_at(true)}));
  call(cp.aim, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 173), 1u);
  const auto anim = calls_of("func_80032304");
  ASSERT_EQ(anim.size(), 1u);
  EXPECT_EQ(anim[0].args[1], 1u);
  EXPECT_TRUE(sounds().empty());
  poke8(kWork + 167, 0xFF);
  expect_calls({animation(0)});
  expect_effect(kWork, {{9, 1, 1}, {10, 1, 0}, {172, 1, 0}, {173, 1, 0}, {827, 1, 30}});
  call(cp.fire, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 827), 30u);
  EXPECT_EQ(peek8(kWork + 172), 0u);
}

// The head shot fired: the firing animation started, a shot of class 1
// from 65 above the muzzle moved 3072 along the head's direction (facing +
// head), the player's target point taken from the moved shot, pushed 8192
// further along the head into +792..+800 and lowered by 80, the shot sent
// toward it at 48 a frame, and the muzzle flash (class 15, subtype 3) at
// the shot.
TEST_P(FoeShooterTest, AHeadShotFiresFromTheMuzzleAlongTheHead) {
  constexpr uint32_t kTarget = 0x800B5274;
  fill_pattern(kWork, 960);
  put_fields(kWork, {{20, 2, 100}, {22, 2, uint32_t(-20)}, {24, 2, 300}, {86, 2, 0x300},
                     {172, 1, 1}, {173, 1, 0}, {392, 2, 120}, {394, 2, uint32_t(-40)},
                     {396, 2, 330}, {812, 2, 0xE00}, {827, 1, 0}});
  fill_pattern(kShot, 268);
  fill_pattern(kEffect, 72);
  const std::vector<uint8_t> work = bytes(kWork, 960), shot_before = bytes(kShot, 268),
                             effect_before = bytes(kEffect, 72);
  // The shot's move stand-in moves it 100 along x: the target point shows
  // that it is taken after the move.
  answer_import("func_8002FFC4", [this](const port_test::import_call& c) {
    if (c.args[0] == kShot + 20) poke16(kShot + 20, peek16(kShot + 20) + 100);
    return 0u;
  });
  expect_calls({{"func_80032304", {kWork, 1, 0}},
                {"func_80031518"},
                {"Sound_call2", {221, kWork + 20}},
                {"func_8002FFC4", {kShot + 20, kShot + 28, 0x100, 3072, 0, 0}},
                {"func_8002FFC4", {kTarget, kWork + 792, 0x100, 8192, 0, 0}},
                {"func_80030EE8", {kShot, kTarget, 48}},
                {"func_80031618"}});
  // The player's target point is the shot's aim: the shot's eight bytes
  // after its move, 80 lower; the halfword after it the shot's own.
  expect_effect(kTarget, 8, {{0, 2, 220}, {2, 2, uint32_t(-105 + 80) & 0xFFFF}, {4, 2, 330},
                             {6, 2, uint32_t(shot_before[26]) | uint32_t(shot_before[27]) << 8}});
  call(cp.fire, kWork);
  EXPECT_TRUE(writes_only(kWork, work, {{173, 1, 1}, {816, 1, 0}, {792, 4, 220u << 16},
                                        {796, 4, uint32_t(-105) << 16}, {800, 4, 330u << 16}}));
  EXPECT_TRUE(writes_only(kShot, shot_before,
                          handed(true, {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 3}, {20, 2, 220},
                                        {22, 2, uint32_t(-105)}, {24, 2, 330}, {28, 4, 120u << 16},
                                        {32, 4, uint32_t(-105) << 16}, {36, 4, 330u << 16}})));
  EXPECT_EQ(peek_s16(kTarget), 220);
  EXPECT_EQ(peek_s16(kTarget + 2), -105 + 80);
  EXPECT_EQ(peek_s16(kTarget + 4), 330);
  EXPECT_TRUE(writes_only(kEffect, effect_before, handed(false, {{0, 1, 3}, {2, 2, 0x030F}, {12, 1, 1},
                                                                 {28, 2, 220}, {30, 2, uint32_t(-105)},
                                                                 {32, 2, 330}})));
}

// While the shot's animation plays nothing happens until it has played out;
// during a cool-down the count falls and the shot goes on while the head's
// cone (facing + head) holds the player; either end restores the saved
// behaviour with animation 0 and a cool-down of 30.
TEST_P(FoeShooterTest, AHeadShotEndsWhenItsAnimationEndsOrThePlayerLeavesTheCone) {
  const struct {
    uint32_t anim, started, end_mark, cool, cone;
    bool ended;
    uint32_t cool_after;
  } cases[] = {
      {1, 1, 0x7F, 0, 2, false, 0},  {1, 1, 0xFF, 0, 2, true, 30},
      {1, 0, 0x00, 5, 2, false, 4},  {1, 0, 0x00, 5, 0, true, 30},
      {1, 0, 0x00, 1, 0, true, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.started << " " << c.end_mark << " " << c.cool << " "
                                    << c.cone);
    fill_pattern(kWork, 960);
    put_fields(kWork, {{9, 1, 3}, {10, 1, 4}, {86, 2, 0x300}, {167, 1, c.end_mark},
                       {172, 1, c.anim}, {173, 1, c.started}, {812, 2, 0xE00}, {820, 1, 1},
                       {821, 1, 2}, {827, 1, c.cool}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    head_cone = c.cone;
    std::vector<port_test::expected_call> calls;
    if (c.cool != 0) calls.push_back({"func_80030628", {kWork, 0x800B51B0, kWork + 784,
                                                        kWork + 792, 0x1100}});
    if (c.ended) calls.push_back({"func_80032304", {kWork, 0, 0}});
    expect_calls(calls);
    call(cp.fire, kWork);
    std::vector<field_value> writes = {{816, 1, 0}, {827, 1, c.cool_after}};
    if (c.ended) writes.insert(writes.end(), {{9, 1, 1}, {10, 1, 2}, {172, 1, 0}, {173, 1, 0}});
    EXPECT_TRUE(writes_only(kWork, before, writes));
  }
}

// The head weapon is tried within 0x800000 (squared) and with bit 7 of +6
// only: in the cone with no cool-down it saves the behaviour and fires;
// otherwise a cool-down falls by one. Out of range it is left alone.
TEST_P(FoeShooterTest, TheAimTriesTheHeadWeaponOnlyInRangeAndArmed) {
  const struct {
    uint32_t distance, run_flags, cone, cool;
    bool fires;
    uint32_t cool_after;
  } cases[] = {
      {0x7FFFFF, 0x80, 2, 0, true, 0},   {0x800000, 0x80, 2, 0, false, 0},
      {0x7FFFFF, 0x7F, 2, 0, false, 0},  {0x7FFFFF, 0x80, 0, 5, false, 4},
      {0x7FFFFF, 0x80, 2, 5, false, 4},  {0x800000, 0x80, 0, 5, false, 5},
  };
  shot = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.distance << " " << c.run_flags << " "
                                    << c.cone << " " << c.cool);
    import_calls.clear();
    poke32(kWork + 128, c.distance);
    poke8(kWork + 6, c.run_flags);
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 2);
    poke16(kWork + 820, 0);
    poke8(kWork + 822, 0);
    poke8(kWork + 827, c.cool);
    poke8(kWork + 172, 0);
    poke8(kWork + 173, 0);
    head_cone = c.cone;
    const bool tried = c.distance < 0x800000 && (c.run_flags & 0x80);
    std::vector<port_test::expected_call> calls;
    if (tried) calls.push_back(head_cone_test(0));
    std::vector<field_value> fields = {{827, 1, c.cool_after}};
    if (c.fires) {
      calls.insert(calls.end(), {animation(1), {"func_80031518"}});
      fields.insert(fields.end(), {{9, 1, 3}, {172, 1, 1}, {173, 1, 1}, {816, 1, 0},
                                   {820, 2, 0x0201}, {822, 1, 0x04}, {826, 1, 3}});
    } else {
      calls.push_back(body_cone_test());
      fields.push_back({828, 1, 0});  // not close
    }
    for (const field_value& f : aimed_at(c.fires)) fields.push_back(f);
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.aim, kWork);
    EXPECT_EQ(calls_of("func_80030628").size(),
              c.distance < 0x800000 && (c.run_flags & 0x80) ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 9), c.fires ? 3u : 1u);
    EXPECT_EQ(peek16(kWork + 820), c.fires ? 0x0201u : 0u);
    EXPECT_EQ(peek8(kWork + 822), c.fires ? 0x04u : 0u);
    EXPECT_EQ(peek8(kWork + 827), c.cool_after);
    EXPECT_EQ(calls_of("func_80030418").size(), c.fires ? 0u : 1u) << "the body's cone otherwise";
  }
}

// The approach's sound counters: a turn of 0 clears its counter, a turn at
// counter 0 sounds (219 for the body, reload 24; 220 for the head, reload
// 8), else the counter falls; the head's second step is 6 when body and
// head turn the same way, else 24. A walking shooter whose volley fires
// does not turn its body and sounds its step every frame.
TEST_P(FoeShooterTest, TheApproachsCountersFollowItsTurns) {
  const struct {
    uint32_t variant, weapons;
    std::vector<uint32_t> turns;  // body, head, second head step (as asked)
    uint32_t step_count, head_count;
    std::vector<uint32_t> sounds;
    uint32_t step_after, head_after, second_n;  // 0: no second step asked
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
  } cases[] = {
      // Standing: the head turns on by 1 from the second step.
      {0, 0, {0, 5, 1}, 7, 3, {}, 0, 2, 24,
       {turn_step(0x100, 6), turn_step(0x300, 12), turn_step(0x300, 24), body_cone_test()},
       {{812, 2, 0x201}, {828, 1, 1}}},
      {0, 0, {4, 0, 1}, 0, 3, {219}, 24, 0, 24,
       {turn_step(0x100, 6), turn_step(0x300, 12), sound(219), turn_step(0x304, 24),
        body_cone_test()},
       {{86, 2, 0x104}, {812, 2, 0x201}, {828, 1, 1}}},
      {0, 0, {3, 5, 1}, 2, 0, {220}, 1, 8, 6,
       {turn_step(0x100, 6), turn_step(0x300, 12), sound(220), turn_step(0x303, 6),
        body_cone_test()},
       {{86, 2, 0x103}, {812, 2, 0x201}, {828, 1, 1}}},
      {0, 0, {3, uint32_t(-5), 1}, 2, 0, {220}, 1, 8, 24,
       {turn_step(0x100, 6), turn_step(0x300, 12), sound(220), turn_step(0x303, 24),
        body_cone_test()},
       {{86, 2, 0x103}, {812, 2, 0x201}, {828, 1, 1}}},
      // Walking while the volley fires: the head takes its one step of 5; the
      // walk stands on the ground (500); the volley, with no pair left, ends
      // (the next pair in 5 frames).
      {1, 0x08, {5}, 0, 0, {220, 219}, 16, 8, 0,
       {turn_step(0x300, 12), sound(220), sound(219), walk(), map(), ground(), body_cone_test()},
       {{22, 2, 500}, {32, 4, 500u << 16}, {68, 2, 160}, {812, 2, 0x205}, {822, 1, 0},
        {825, 1, 5}, {828, 1, 1}}},
      {1, 0x08, {5}, 9, 0, {220, 219}, 16, 8, 0,
       {turn_step(0x300, 12), sound(220), sound(219), walk(), map(), ground(), body_cone_test()},
       {{22, 2, 500}, {32, 4, 500u << 16}, {68, 2, 160}, {812, 2, 0x205}, {822, 1, 0},
        {825, 1, 5}, {828, 1, 1}}},
      {1, 0, {3, 5, 1}, 0, 4, {219}, 23, 3, 6,
       {turn_step(0x100, 12), turn_step(0x303, 12), sound(219), turn_step(0x303, 6), walk(),
        map(), ground(), body_cone_test()},
       {{22, 2, 500}, {32, 4, 500u << 16}, {68, 2, 160}, {86, 2, 0x103}, {812, 2, 0x201},
        {828, 1, 1}}},
  };
  poke8(kWork + 818, 0x18);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.turns[0] << " " << c.step_count);
    import_calls.clear();
    poke8(kWork + 3, c.variant);
    poke8(kWork + 822, c.weapons);
    poke8(kWork + 823, 0);
    poke8(kWork + 824, 0);
    poke8(kWork + 825, 0);
    poke8(kWork + 816, c.step_count);
    poke8(kWork + 817, c.head_count);
    poke16(kWork + 86, 0x100);
    poke16(kWork + 812, 0x200);
    turns.assign(c.turns.begin(), c.turns.end());
    turn = 0;
    std::vector<field_value> fields = c.fields;
    fields.insert(fields.end(), {{816, 1, c.step_after}, {817, 1, c.head_after}});
    expect_calls(c.calls);
    expect_effect(kWork, with_aim(fields, c.calls));
    call(cp.approach, kWork);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(peek8(kWork + 816), c.step_after);
    EXPECT_EQ(peek8(kWork + 817), c.head_after);
    const auto asked = calls_of("func_80031BEC");
    const size_t own = c.variant == 1 && (c.weapons & 0x08) ? 1 : c.second_n ? 3 : 2;
    ASSERT_GE(asked.size(), own);
    if (c.second_n) { EXPECT_EQ(asked[2].args[3], c.second_n); }
  }
}

// Death: the burst at the muzzle and the work thrown off as a wreck of
// class 0, routine 1, from its wreck joint.
TEST_P(FoeShooterTest, DeathThrowsOffAWreck) {
  poke16(kWork + 392, 11);
  poke16(kWork + 394, 22);
  poke16(kWork + 396, 33);
  poke16(kWork + 400, 44);
  poke16(kWork + 402, 55);
  poke16(kWork + 404, 66);
  poke8(kWork + 9, 6);
  expect_calls({{"func_80031618"},
                {"func_80047148", {kWork, kWork + 384}},
                {"func_80052528", {kWork}},
                {"func_8002FEA4", {kWork, uint32_t(-768), uint32_t(-1024), 0}}});
  // A wreck: class 0 subtype 1, routine 1, alive; mode to sub-state and the
  // word after them cleared; placed at joint 2, its 16.16 place at joint 1.
  expect_effect(kWork, {{0, 1, 1}, {2, 2, 0x0100}, {4, 1, 1}, {8, 4, 0}, {12, 4, 0},
                        {20, 2, 44}, {22, 2, 55}, {24, 2, 66}, {26, 2, 0},
                        {28, 4, 11u << 16}, {32, 4, 22u << 16}, {36, 4, 33u << 16}});
  expect_effect(kEffect, death_burst(11, 22, 33, 0));
  call(cp.die, kWork);
  EXPECT_EQ(peek16(kEffect + 2), 0x4080u);
  EXPECT_EQ(peek16(kEffect + 56), 11u);
  EXPECT_EQ(peek32(kWork + 8), 0u);
  EXPECT_EQ(peek8(kWork + 4), 1u);
  EXPECT_EQ(peek16(kWork + 2), 0x0100u);
  EXPECT_EQ(peek8(kWork + 0), 1u);
  EXPECT_EQ(peek_s16(kWork + 20), 44);
  EXPECT_EQ(peek32(kWork + 28), 11u << 16);
  const auto thrown = calls_of("func_8002FEA4");
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(thrown[0].args[1], uint32_t(-768));
  EXPECT_EQ(thrown[0].args[2], uint32_t(-1024));
  EXPECT_EQ(calls_of("func_80052528").size(), 1u);
}


// The knock-back: a slide away from the attacker's side losing 10 a frame,
// or the side-hit animation played out; then back to the approach with its
// weapons and cool-down cleared and the knock-back bit off. Every frame
// ends standing on the ground unless the map reports floor or ceiling.
TEST_P(FoeShooterTest, TheKnockBackSlidesOrPlaysItsSideAnimationThenApproaches) {
  const uint32_t kKnockBack = cp.knock_back;
  const struct {
    const char* what;
    uint32_t sub, slide, anim, started, control, contact;
    uint32_t behaviour, slide_after, anim_after, started_after, state;
    int32_t speed, angle;  // angle: -1 no slide
    std::vector<uint32_t> starts;
    int32_t y;
  } rows[] = {
      {"front, sliding", 0, 8, 0x44, 0x44, 0, 0, 5, 7, 0x44, 0x44, 0x1C, 130, 0x300 + 2048, {}, 500},
      {"behind, sliding", 1, 3, 0x44, 0x44, 0, 0, 5, 2, 0x44, 0x44, 0x1C, 130, 0x300, {}, 500},
      {"slid out", 0, 0, 0x44, 0x44, 0, 0, 1, 0, 0x44, 0x44, 0x18, 140, -1, {}, 500},
      {"side, starting", 2, 8, 3, 0, 0, 0, 5, 8, 3, 3, 0x1C, 140, -1, {3}, 500},
      {"side, playing", 2, 8, 3, 3, 0x10, 0, 5, 8, 3, 3, 0x1C, 140, -1, {}, 500},
      {"side, ended", 2, 8, 3, 3, 0xFF, 0, 1, 8, 0, 0, 0x18, 140, -1, {0}, 500},
      {"on a floor", 0, 8, 0x44, 0x44, 0, 0x1000, 5, 7, 0x44, 0x44, 0x1C, 130, 0x300 + 2048, {}, -20},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    contact = r.contact;
    import_calls.clear();
    answer_import("func_8002FFC4", [](const port_test::import_call&) { return 0u; });
    put_svector(kWork + 20, 260, -20, -840);
    poke32(kWork + 32, uint32_t(-20) << 16);
    poke8(kWork + 9, 5);
    poke8(kWork + 10, r.sub);
    poke8(kWork + 816, 0x33);
    poke8(kWork + 818, 0x1C);
    poke8(kWork + 819, r.slide);
    poke8(kWork + 822, 0x0A);
    poke8(kWork + 827, 0x0B);
    poke16(kWork + 68, 140);
    poke16(kWork + 86, 0x300);
    poke8(kWork + 172, r.anim);
    poke8(kWork + 173, r.started);
    poke8(kWork + 167, r.control);
    std::vector<port_test::expected_call> calls;
    if (r.angle >= 0)
      calls.push_back({"func_8002FFC4", {kWork + 20, kWork + 28, uint32_t(r.angle), 140, 0, 0}});
    for (const uint32_t n : r.starts) calls.push_back(animation(n));
    calls.push_back(map());
    if (r.y == 500) calls.push_back(ground());
    const bool back = r.behaviour == 1;
    std::vector<field_value> fields = {
        {9, 1, r.behaviour},   {22, 2, uint32_t(r.y) & 0xFFFF}, {32, 4, uint32_t(r.y) << 16},
        {68, 2, uint32_t(r.speed)}, {172, 1, r.anim_after}, {173, 1, r.started_after},
        {816, 1, 0},           {818, 1, r.state},   {819, 1, r.slide_after},
        {822, 1, back ? 0u : 0x0Au}, {827, 1, back ? 0u : 0x0Bu}};
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kKnockBack, kWork);
    EXPECT_EQ(peek8(kWork + 816), 0u);
    EXPECT_EQ(peek8(kWork + 9), r.behaviour);
    EXPECT_EQ(peek8(kWork + 819), r.slide_after);
    EXPECT_EQ(peek8(kWork + 172), r.anim_after);
    EXPECT_EQ(peek8(kWork + 173), r.started_after);
    EXPECT_EQ(peek8(kWork + 818), r.state);
    EXPECT_EQ(peek8(kWork + 822), back ? 0u : 0x0Au);
    EXPECT_EQ(peek8(kWork + 827), back ? 0u : 0x0Bu);
    EXPECT_EQ(peek_s16(kWork + 68), r.speed);
    if (r.angle < 0) {
      EXPECT_TRUE(calls_of("func_8002FFC4").empty());
    } else {
      ASSERT_EQ(calls_of("func_8002FFC4").size(), 1u);
      const port_test::call_words a = calls_of("func_8002FFC4")[0].args;
      EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 6),
                (std::vector<uint32_t>{kWork + 20, kWork + 28, uint32_t(r.angle), 140, 0, 0}));
    }
    std::vector<uint32_t> starts;
    for (const auto& c : calls_of("func_80032304")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      starts.push_back(c.args[1]);
    }
    EXPECT_EQ(starts, r.starts);
    EXPECT_EQ(peek_s16(kWork + 22), r.y);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(r.y) << 16);
  }
}

// The timed walk: while the timer runs it turns body and head toward the
// player by at most 12, walks at 160 (a step sound 219 when both bits 0x18
// of +819 are set) and counts down; seeing the player it approaches at
// once; at 0 its behaviour and step count are cleared and the mode set runs.
TEST_P(FoeShooterTest, TheTimedWalkTurnsWalksAndCountsDown) {
  const struct {
    const char* what;
    int16_t timer;
    uint8_t state, slide;
    uint32_t behaviour;
    int16_t timer_after;
    bool walks, sound;
  } cases[] = {{"walking", 3, 0x08, 0x18, 2, 2, true, true},
               {"walking quietly", 3, 0x08, 0x10, 2, 2, true, false},
               {"seeing the player", 1, 0x18, 0x00, 1, 0, true, false},
               {"timed out", 0, 0x08, 0x18, 0, 0, false, false}};
  turn = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    put_svector(kWork + 20, -410, 37, 1290);
    poke8(kWork + 3, 5);  // approaches without moving
    poke8(kWork + 9, 2);
    poke16(kWork + 68, 77);
    poke16(kWork + 86, 4093);
    poke16(kWork + 812, 300);
    poke16(kWork + 814, uint16_t(c.timer));
    poke8(kWork + 816, 0x21);
    poke8(kWork + 818, c.state);
    poke8(kWork + 819, c.slide);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{9, 1, c.behaviour}, {814, 2, uint16_t(c.timer_after)}};
    if (c.sound) calls.push_back(sound(219));
    if (c.walks) {
      calls.insert(calls.end(), {turn_step(4093, 12), turn_step(302, 12), walk()});
      fields.insert(fields.end(), {{68, 2, 160}, {86, 2, 2}, {812, 2, 305}});
    } else {
      fields.push_back({816, 1, 0});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.walk, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek_s16(kWork + 814), c.timer_after);
    if (c.walks) {
      EXPECT_EQ(peek16(kWork + 86), 2u) << "4093 + 5 wraps";
      EXPECT_EQ(peek16(kWork + 812), 305u);
      EXPECT_EQ(peek_s16(kWork + 68), 160);
      const auto turns = calls_of("func_80031BEC");
      ASSERT_GE(turns.size(), 2u);
      EXPECT_EQ(std::vector<uint32_t>(turns[0].args.w, turns[0].args.w + 4),
                (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 4093, 12}));
      EXPECT_EQ(std::vector<uint32_t>(turns[1].args.w, turns[1].args.w + 4),
                (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 302, 12}));
      const port_test::call_words mv = calls_of("func_8002FEA4").at(0).args;
      EXPECT_EQ(std::vector<uint32_t>(mv.w, mv.w + 4), (std::vector<uint32_t>{kWork, 160, 0, 0}));
    } else {
      EXPECT_EQ(peek16(kWork + 86), 4093u);
      EXPECT_EQ(peek8(kWork + 816), 0u);
      EXPECT_TRUE(calls_of("func_8002FEA4").empty());
    }
    EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{219} : std::vector<uint32_t>{});
    if (c.sound) { EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kWork + 20); }
  }
}

// Backing off a wall: while the timer runs it moves along its reversed
// heading at its speed, a step sound when the counter +816 is 0 (then 48
// again), stands on the ground, and counts down; at 0 it approaches again
// with its weapons and cool-down cleared.
TEST_P(FoeShooterTest, TheBackOffMovesAwayThenApproachesAgain) {
  answer_import("func_8002FFC4", [](const port_test::import_call&) { return 0u; });
  const struct {
    int16_t timer;
    uint8_t count;
    uint32_t behaviour;
    int16_t timer_after;
    uint8_t count_after;
    bool moves, sound;
  } cases[] = {{60, 0, 4, 59, 48, true, true},
               {7, 9, 4, 6, 8, true, false},
               {0, 9, 1, 0, 9, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    import_calls.clear();
    put_svector(kWork + 20, 260, -20, -840);
    poke32(kWork + 32, uint32_t(-20) << 16);
    poke8(kWork + 9, 4);
    poke16(kWork + 68, 96);
    poke16(kWork + 86, 0x310);
    poke16(kWork + 814, uint16_t(c.timer));
    poke8(kWork + 816, c.count);
    poke8(kWork + 822, 0x0A);
    poke8(kWork + 827, 0x0B);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{9, 1, c.behaviour}, {814, 2, uint16_t(c.timer_after)},
                                       {816, 1, c.count_after}, {822, 1, c.moves ? 0x0Au : 0u},
                                       {827, 1, c.moves ? 0x0Bu : 0u}};
    if (c.sound) calls.push_back(sound(219));
    if (c.moves) {
      calls.insert(calls.end(),
                   {{"func_8002FFC4", {kWork + 20, kWork + 28, 0x310 + 2048, 96, 0, 0}}, map(),
                    ground()});
      fields.insert(fields.end(), {{22, 2, 500}, {32, 4, 500u << 16}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(cp.back_off, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek_s16(kWork + 814), c.timer_after);
    EXPECT_EQ(peek8(kWork + 816), c.count_after);
    EXPECT_EQ(peek8(kWork + 822), c.moves ? 0x0Au : 0u);
    EXPECT_EQ(peek8(kWork + 827), c.moves ? 0x0Bu : 0u);
    EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{219} : std::vector<uint32_t>{});
    if (c.moves) {
      const port_test::call_words a = calls_of("func_8002FFC4").at(0).args;
      EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 6),
                (std::vector<uint32_t>{kWork + 20, kWork + 28, 0x310 + 2048, 96, 0, 0}));
      EXPECT_EQ(peek_s16(kWork + 22), 500);
      EXPECT_EQ(peek32(kWork + 32), 500u << 16);
    } else {
      EXPECT_TRUE(calls_of("func_8002FFC4").empty());
      EXPECT_EQ(peek_s16(kWork + 22), -20);
    }
  }
}

// The mode table's release hands the work back to its pool.
TEST_P(FoeShooterTest, TheReleaseHandsTheWorkBack) {
  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(cp.release, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(bytes(kWork, 960), before);
}

INSTANTIATE_TEST_SUITE_P(EachStage, FoeShooterTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shooter_copy>& i) {
                           return std::string(i.param.name);
                         });

// The set-up writes only what it should: the whole work, filled with a
// pattern, compared with the pattern plus the set-up's fields; a walking
// variant (1) also gets its speed 160.
TEST_F(Stage0AFoeShooterTest, TheSetUpWritesItsFieldsAndNothingElse) {
  for (const char* quiet : {"func_8002F9C4", "func_8002F9EC", "func_80036478"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  constexpr uint32_t kInit = 0x801094F8;
  for (const uint32_t variant : {0u, 1u}) {
    SCOPED_TRACE(variant);
    import_calls.clear();
    poke16(0x800C1B60, 0x010A);  // stage 0A, room 1
    fill_pattern(kWork, 960);
    poke8(kWork + 0, 0x01);
    poke8(kWork + 2, 7);
    poke8(kWork + 3, variant);
    poke8(kWork + 8, 0);
    std::vector<uint8_t> expected = bytes(kWork, 960);
    std::vector<field_value> fields;
    auto put = [&](uint32_t at, uint32_t n, uint32_t v) {
      for (uint32_t k = 0; k < n; ++k) expected[at + k] = uint8_t(v >> (8 * k));
      fields.push_back({at, n, v});
    };
    put(0, 1, 0x03);
    put(8, 2, 0x0001);
    if (variant == 1) put(68, 2, 160);
    put(84, 2, 0);
    put(88, 2, 0);
    put(110, 2, 64);
    put(116, 1, 0);
    put(120, 4, 0x80116188);
    put(172, 2, 0);
    put(176, 2, 64);
    put(178, 2, 64);
    put(344, 4, 0x03000300);
    put(348, 2, 0x0300);
    put(350, 2, 0x4210);
    put(752, 4, 0);
    put(756, 4, 0);
    put(784, 4, 0x00090002);
    put(788, 2, 4);
    put(808, 2, 0);
    put(810, 2, 0);
    put(812, 2, 0);
    put(816, 2, 0);
    put(818, 1, 0x08);
    put(822, 1, 0);
    put(824, 1, 0);
    put(827, 2, 0);
    expect_effect(kWork, fields);
    expect_calls({{"func_8002F9C4", {kWork}},
                  {"func_80036478", {kWork + 768, 11, uint32_t(-96)}},
                  {"func_80032304", {kWork, 0, 0}},
                  {"func_8003346C", {kWork}}});
    call(kInit, kWork);
    const std::vector<uint8_t> after = bytes(kWork, 960);
    for (uint32_t i = 0; i < 960; ++i) {
      if (after[i] != expected[i]) ADD_FAILURE() << "byte +" << i << ": " << int(after[i])
                                                 << ", expected " << int(expected[i]);
    }
    EXPECT_EQ(calls_of("func_8002F9EC").size(), 0u);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    const port_test::call_words sight = calls_of("func_80036478").at(0).args;
    EXPECT_EQ(std::vector<uint32_t>(sight.w, sight.w + 3),
              (std::vector<uint32_t>{kWork + 768, 11, uint32_t(-96)}));
    const port_test::call_words anim = calls_of("func_80032304").at(0).args;
    EXPECT_EQ(std::vector<uint32_t>(anim.w, anim.w + 3), (std::vector<uint32_t>{kWork, 0, 0}));
    EXPECT_EQ(calls_of("func_8003346C").size(), 1u);
  }
}

// Each stage's copy of the set-up and the frame runs on that stage's
// tables: the motion record kept at +120, the mode routine by +8; the
// frame keeps last frame's place and clears the hit word.
class FoeShooterCopiesTest : public port_test::StageLibraryTest {
 protected:
  FoeShooterCopiesTest()
      : StageLibraryTest(
            {&q5_st0a::kModule, &q5_st0c::kModule, &q5_st10::kModule, &q5_st11::kModule}) {
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 7, kClassRecord);
    poke8(kClassRecord + 8, 4);
    for (const char* quiet : {"func_8002F9C4", "func_80036478", "func_80032304", "func_8003346C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
};

TEST_F(FoeShooterCopiesTest, EachStagesSetUpAndFrameReadItsTables) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t init, main, motions, modes;
  } cases[] = {
      {"0A", &q5_st0a::kModule, 0x801094F8, 0x80109448, 0x80116188, 0x80116194},
      {"0C", &q5_st0c::kModule, 0x80106478, 0x801063C8, 0x8010D668, 0x8010D674},
      {"10", &q5_st10::kModule, 0x8010619C, 0x801060EC, 0x80114698, 0x801146A4},
      {"11", &q5_st11::kModule, 0x80104DB4, 0x80104D04, 0x8010A410, 0x8010A41C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    // A new shooter over what its slot held (the kit's pattern), as its
    // pool hands it out.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 0x01);
    poke8(kWork + 2, 7);
    poke8(kWork + 3, 0);
    poke16(0x800C1B60, 0x0001);
    // Bound with the plain model bind (not room 0A-1), the hit record, the
    // first animation posed and the parts built.
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_80036478", {kWork + 768, 11, uint32_t(-96)}},
                  {"func_80032304", {kWork, 0, 0}},
                  {"func_8003346C", {kWork}}});
    expect_effect(kWork, {{0, 1, 0x03},        {8, 2, 0x0001},      {84, 2, 0},
                          {88, 2, 0},          {110, 2, 64},        {116, 1, 0},
                          {120, 4, c.motions}, {172, 2, 0},         {176, 2, 64},
                          {178, 2, 64},        {344, 4, 0x03000300}, {348, 2, 0x0300},
                          {350, 2, 0x4210},    {752, 4, 0},         {756, 4, 0},
                          {784, 4, 0x00090002}, {788, 2, 4},        {808, 2, 0},
                          {810, 2, 0},         {812, 2, 0},         {816, 2, 0},
                          {818, 1, 0x08},      {822, 1, 0},         {824, 1, 0},
                          {827, 2, 0}});
    call(c.init, kWork);
    EXPECT_EQ(peek32(kWork + 120), c.motions);
    EXPECT_EQ(peek16(kWork + 8), 1u);
    EXPECT_EQ(peek_s16(kWork + 110), 64);
    EXPECT_EQ(peek8(kWork + 818), 0x08u);

    put_words(c.modes, {0x801E0100, 0x801E0200, 0x801E0300});
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x21 + 3 * i);
    put_svector(kWork + 84, 0x123, 0x456, 0x789);
    poke32(kWork + 752, 0x08000010);
    address_calls.clear();
    expect_calls({{0x801E0200u, {kWork}}});
    std::vector<field_value> kept = start_copies(bytes(kWork, 960));
    kept.push_back({752, 4, 0});
    expect_effect(kWork, kept);
    call(c.main, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0200u);
    EXPECT_EQ(bytes(kWork + 44, 24), bytes(kWork + 20, 24));
    EXPECT_EQ(bytes(kWork + 92, 8), bytes(kWork + 84, 8));
    EXPECT_EQ(peek32(kWork + 752), 0u);
  }
}

// Each stage's copy of the act runs the behaviour by that stage's table.
TEST_F(FoeShooterCopiesTest, EachStagesActRunsItsBehaviourTable) {
  for (const char* quiet : {"func_8003648C", "func_80032538", "func_8003346C", "func_80051B68",
                            "func_8002C8CC", "func_800341BC", "Sound_call2"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t act, behaviours;
  } cases[] = {
      {"0A", &q5_st0a::kModule, 0x80109664, 0x801161A0},
      {"0C", &q5_st0c::kModule, 0x801065E4, 0x8010D680},
      {"10", &q5_st10::kModule, 0x80106308, 0x801146B0},
      {"11", &q5_st11::kModule, 0x80104F20, 0x8010A428},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    put_words(c.behaviours, {0x801E0100, 0x801E0200, 0x801E0300});
    // Running in behaviour 2 over what its slot held (the kit's pattern):
    // alive and drawn in its slot, active with 64 hit points, unhurt, its
    // head straight, joint 0 at (0x150, 400, -0x2C0).
    fill_pattern(kWork, 960);
    put_fields(kWork, {{0, 1, 0x03}, {1, 1, 0x20}, {2, 1, 7}, {8, 1, 1}, {9, 1, 2}, {110, 2, 64},
                       {752, 4, 0}, {808, 2, 0}, {810, 2, 0}, {812, 2, 0}, {818, 1, 0x08}});
    put_halves(kWork + 384, {0x150, 400, -0x2C0, 0});
    poke8(0x800C4C48, 0);
    address_calls.clear();
    // Unhurt and active: the behaviour of +9 between the sight test and
    // the animation, drawn, shadowed, the attack volume at joint 0.
    expect_calls(shooter_act_calls(0, false, 0x801E0300u, true));
    expect_effect(kWork, {{744, 2, 0x150}, {746, 2, 260}, {748, 2, uint32_t(-0x2C0) & 0xFFFF}});
    call(c.act, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0300u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

// Stage 0C's rows of the behaviours: the choice once the player is seen
// (the approach below variant 16, else the timed walk of +13 seconds), the
// death throwing off a wreck, and the release.
TEST_F(FoeShooterCopiesTest, Stage0CsBehaviourRowsRunTheShootersSteps) {
  load(&q5_st0c::kModule);
  answer_import("func_80031618", [this](const port_test::import_call&) {
    as_allocated(kEffect, false);
    return kEffect;
  });
  for (const char* quiet : {"func_80047148", "func_80052528", "func_8002FEA4", "func_80031824"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  const struct {
    uint32_t state, variant;
    int32_t seconds;
    uint32_t behaviour;
    int32_t timer;
  } rows[] = {{0x08, 3, 7, 0, 0x777}, {0x18, 3, 7, 1, 0x777}, {0x18, 16, 7, 2, 420},
              {0x18, 20, -2, 2, -120}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.state << " " << r.variant);
    // Over what the slot held (the kit's pattern), the timer as the last
    // behaviour left it.
    fill_pattern(kWork, 960);
    poke16(kWork + 814, 0x777);
    poke8(kWork + 3, r.variant);
    poke8(kWork + 9, 0);
    poke8(kWork + 13, uint32_t(r.seconds));
    poke8(kWork + 818, r.state);
    expect_calls({});
    expect_effect(kWork, {{9, 1, r.behaviour}, {814, 2, uint32_t(r.timer) & 0xFFFF}});
    call(0x801068F8, kWork);
    EXPECT_EQ(peek8(kWork + 9), r.behaviour);
    EXPECT_EQ(peek_s16(kWork + 814), r.timer);
  }

  // Dying over what its slot held (the kit's pattern), its muzzle (joint
  // 1) and wreck (joint 2) points with their pad halfwords.
  fill_pattern(kWork, 960);
  fill_pattern(kEffect, 72);
  put_halves(kWork + 392, {11, 22, 33, 0, 44, 55, 66, 0});
  poke8(kWork + 9, 6);
  import_calls.clear();
  expect_calls({{"func_80031618"},
                {"func_80047148", {kWork, kWork + 384}},
                {"func_80052528", {kWork}},
                {"func_8002FEA4", {kWork, uint32_t(-768), uint32_t(-1024), 0}}});
  expect_effect(kWork, {{0, 1, 1}, {2, 2, 0x0100}, {4, 1, 1}, {8, 4, 0}, {12, 4, 0},
                        {20, 2, 44}, {22, 2, 55}, {24, 2, 66}, {26, 2, 0},
                        {28, 4, 11u << 16}, {32, 4, 22u << 16}, {36, 4, 33u << 16}});
  // The burst effect as handed out: class 128 subtype 64, flags 5, on
  // joint 1's eight bytes.
  expect_effect(kEffect, {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                          {0, 1, 5}, {2, 2, 0x4080}, {56, 2, 11}, {58, 2, 22}, {60, 2, 33},
                          {62, 2, 0}});
  call(0x80107530, kWork);
  EXPECT_EQ(peek16(kEffect + 2), 0x4080u);
  EXPECT_EQ(peek8(kEffect), 5u);
  EXPECT_EQ(bytes(kEffect + 56, 8), bytes(kWork + 392, 8));
  EXPECT_EQ(bytes(kWork + 8, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(peek8(kWork + 4), 1u);
  EXPECT_EQ(peek16(kWork + 2), 0x0100u);
  EXPECT_EQ(peek8(kWork), 1u);
  expect_svector(kWork + 20, 44, 55, 66);
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{11u << 16, 22u << 16, 33u << 16}));
  const port_test::call_words thrown = calls_of("func_8002FEA4").at(0).args;
  EXPECT_EQ(std::vector<uint32_t>(thrown.w, thrown.w + 4),
            (std::vector<uint32_t>{kWork, uint32_t(-768), uint32_t(-1024), 0}));
  EXPECT_EQ(calls_of("func_80047148").at(0).args[1], kWork + 384);
  EXPECT_EQ(calls_of("func_80052528").at(0).args[0], kWork);

  import_calls.clear();
  expect_calls({{"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(0x801068D8, kWork);
  EXPECT_EQ(calls_of("func_80031824").at(0).args[0], kWork);
}

}  // namespace foe_shooter_test
