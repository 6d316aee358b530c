// The ruin warden on each stage's copy (13, 1A): its set-up and frame, the
// damage step (vulnerability, decay, knock-back, the blows while down), the
// ground and body volume steps, the wake, the fall and the getting up; the
// walk and its attacks (on-screen count, reach, cone, the choice, the
// cooldown), the slow walk, the hop back with its stream and the lunge with
// its spin; the setters and the aim on a pattern-filled work.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_warden_test {

using namespace ruin_test;

// One stage's copy of the warden: its routines (the step pairs of the
// wake, the walk and the rest as `*_pair`, the knock-back's step dispatch
// as `knock`) and its mode, behaviour and knock-back step tables and its
// collision record.
struct warden_copy {
  const char* name;
  const port::module_def* module;
  uint32_t top, init, main, release, damage, body_register, ground, wake_pair, wake, wake_wait, walk_pair, walk_start, chase, slow, nop, shoot, aim, aim_wait, rest_pair, lunge, lunge_spin, knock, fall, getup, getup_end, anim_switch, walk_set, walk_reset, slow_set, shoot_set, attack_set;
  uint32_t modes, subs, knock_steps, coll;
};

const warden_copy kCopies[] = {
    {"Stage13", &q5_st13::kModule,
     0x80101D3C, 0x80100BAC, 0x80100CA0, 0x80101D1C, 0x80100DDC, 0x80100FA4, 0x8010103C, 0x80101134, 0x80101174, 0x801011FC, 0x8010123C, 0x8010127C, 0x801012E8, 0x8010150C, 0x8010160C, 0x80101614, 0x80101704, 0x801017DC, 0x8010181C, 0x8010185C, 0x801018E4, 0x80101938, 0x80101974, 0x80101A84, 0x80101ADC, 0x80101B28, 0x80101B84, 0x80101BD8, 0x80101BF8, 0x80101C4C, 0x80101C94,
     0x80117540, 0x80117518, 0x80117534, 0x8011750C},
    {"Stage1A", &q5_st1a::kModule,
     0x80116744, 0x80116780, 0x80116874, 0x801178F0, 0x801169B0, 0x80116B78, 0x80116C10, 0x80116D08, 0x80116D48, 0x80116DD0, 0x80116E10, 0x80116E50, 0x80116EBC, 0x801170E0, 0x801171E0, 0x801171E8, 0x801172D8, 0x801173B0, 0x801173F0, 0x80117430, 0x801174B8, 0x8011750C, 0x80117548, 0x80117658, 0x801176B0, 0x801176FC, 0x80117758, 0x801177AC, 0x801177CC, 0x80117820, 0x80117868,
     0x80132AD4, 0x80132AEC, 0x80132B08, 0x80132AE0},
};

constexpr uint32_t kClassWord = 0x8009884C, kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kClass = 2;
constexpr uint32_t kFrameCounter = 0x1F800002;

class WardenTest : public RuinTest, public testing::WithParamInterface<warden_copy> {
 protected:
  WardenTest() : cp(GetParam()) {
    load(cp.module);
    put_words(cp.modes, {cp.init, cp.main, cp.release});
    put_words(cp.subs, {cp.wake_pair, cp.walk_pair, cp.slow, cp.nop, cp.shoot, cp.rest_pair,
                        cp.knock});
    put_words(cp.knock_steps, {cp.fall, cp.getup, cp.getup_end});
    poke32(kClassWord, kRecords);
    poke32(kRecords + 4 * kClass, kRecord);
    fill(kRecord, 16, 0);
    poke8(kRecord + 8, 5);   // 80 hit points
    poke8(kRecord + 9, 2);   // knocked down from 32
    poke8(kRecord + 10, 9);  // lunge power
    for (const char* quiet : {"func_80032488", "func_800322A8", "func_8002C8CC", "func_80036478",
                              "func_80047148", "func_80031BEC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_area; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return cone; });
    answer_import("func_80031F84", [](const port_test::import_call&) { return 0x10ABCu; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return stream; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_8004B414", [this](const port_test::import_call& c) {
      if (lands) poke8(c.args[0] + 116, 0);
      return collision;
    });
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
    w = take(kPool1444, 1, 65);
    poke8(w, 3);
    poke8(w + 2, kClass);
    poke16(w + 110, 80);
    poke16(w + 176, 80);
    poke8(w + 13, 1);
    poke8(w + 8, 1);
  }
  // The main routine's calls for one frame: the area test when the warden
  // looks (+12), the behaviour's routine, the map contact and the ground,
  // the body volume while it can be hurt (+13), the shadow.
  std::vector<port_test::expected_call> frame_calls(uint32_t routine, bool sighted, bool body,
                                                    std::vector<port_test::expected_call> middle = {}) {
    std::vector<port_test::expected_call> out;
    if (sighted) out.push_back({"func_8003648C", {w + 1248, w}});
    out.insert(out.end(), middle.begin(), middle.end());
    out.push_back({routine, {w}});
    out.push_back({"func_8004B414", {w}});
    out.push_back({"func_80048E6C", {w}});
    if (body) out.push_back({"func_800341BC", {w + 1272, 128u, 0u, 0x8000u, 65u, w + 1280}});
    out.push_back({"func_8002C8CC", {w, 280u, 512u, 0u}});
    return out;
  }
  // The body volume's point 128 above the feet, the hit word cleared.
  std::vector<field_value> body_at(int32_t x, int32_t y, int32_t z) {
    return {{1272, 2, uint32_t(x) & 0xFFFF}, {1274, 2, uint32_t(y - 128) & 0xFFFF},
            {1276, 2, uint32_t(z) & 0xFFFF}, {1280, 4, 0}};
  }
  // One frame of the chase on screen that attacks no one: the turn toward
  // the player at 32, the cone test, the animation by the facing change
  // since the frame's start +94, not wrapped (within 16: animation 2,
  // more: 7 up or 8 down, from frame +164; the running one, +173, is
  // advanced instead), the move at the work's speeds; the change count +10
  // up with each new animation, the walk timer +1300 (60 again at its end
  // in the area) and the cooldown +1302 down, the frames on screen +1304
  // up to 30.
  void expect_chase_frame() {
    const uint32_t facing = peek16(w + 86);
    const int32_t change = int16_t(facing - peek16(w + 94));
    const uint32_t anim = change > 16 ? 7u : change < -16 ? 8u : 2u;
    const bool running = anim == peek8(w + 173);
    const uint32_t seen = peek16(w + 1304), timer = (peek16(w + 1300) - 1) & 0xFFFF;
    const bool on_screen = (peek8(w + 6) & 0x80) != 0;
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {w + 20, 0x800B51C4u, facing, 0x20u}},
        {"func_80031DCC", {w + 28, facing, 0x400u, 0x800B51CCu}},
        running ? port_test::expected_call{"func_80032488", {w}}
                : port_test::expected_call{"func_800322A8", {w, anim, peek8(w + 164)}},
        {"func_8002FEA4", {w, uint32_t(peek_s16(w + 68)), uint32_t(peek_s16(w + 70)),
                           uint32_t(peek_s16(w + 72))}}};
    // The footstep on the animation's frame 2.
    if (peek8(w + 164) == 2) calls.push_back({"Sound_call2", {440u, w + 20}});
    expect_calls(calls);
    const uint32_t cooldown = peek16(w + 1302);
    expect_effect(w, {{10, 1, (peek8(w + 10) + (running ? 0 : 1)) & 0xFFu},
                      {1300, 2, timer == 0 && peek32(w + 1264) ? 60u : timer},
                      {1302, 2, cooldown ? cooldown - 1 : 0u},
                      {1304, 2, !on_screen ? 0u : seen < 30 ? seen + 1 : seen}});
  }
  void at(uint32_t sub, uint32_t step) {
    poke8(w + 9, sub);
    poke8(w + 10, step);
  }
  std::vector<uint32_t> sound_ids() {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }
  // The animations started, with their first frames.
  std::vector<std::vector<uint32_t>> starts() { return args_of("func_800322A8", 3); }
  std::vector<std::vector<uint32_t>> moves() { return args_of("func_8002FEA4", 4); }

  const warden_copy& cp;
  uint32_t w = 0;
  uint32_t random = 0, in_area = 0, cone = 1, effect = 0, stream = 0, ground = 0, collision = 0;
  bool lands = false;
};

TEST_P(WardenTest, TheSetUpPutsItToSleep) {
  poke8(w + 8, 0);
  poke32(w + 1296, 7);
  poke32(w + 1264, 1);
  // The set-up through the mode table: mode 1, the collision record, the
  // sizes 512 and the normal colour, the area and hit-kind words cleared.
  expect_calls({{cp.init, {w}}});
  expect_effect(w, {{8, 1, 1}, {120, 4, cp.coll}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
                    {350, 2, 0x4210}, {1264, 4, 0}, {1296, 4, 0}});
  call(cp.top, w);
  EXPECT_EQ(peek32(w + 8), 1u);
  EXPECT_EQ(peek_s16(w + 110), 80);
  EXPECT_EQ(peek_s16(w + 176), 80);
  EXPECT_EQ(peek32(w + 1296), 0u);
  EXPECT_EQ(peek32(w + 1264), 0u);
  EXPECT_EQ(peek32(w + 120), cp.coll);
  EXPECT_EQ(peek8(w) & 2, 2u);
  EXPECT_EQ(words(w + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(args_of("func_80036478", 3),
            (std::vector<std::vector<uint32_t>>{{w + 1248, 7, uint32_t(-96)}}));
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 3, 0}}));
}

// Without +13 the warden is never hurt, has no body volume and, unhurt,
// sleeps for ever; with +13 but no sight test (+12 = 0) it wakes at once.
TEST_P(WardenTest, ItWakesOnlyWhenVulnerableAndInItsArea) {
  const struct {
    uint32_t vulnerable, sighted, in_area, hit;
    bool wakes;
  } cases[] = {{0, 0, 1, 10, false}, {0, 1, 1, 10, false}, {1, 0, 0, 0, true},
               {1, 1, 0, 0, false},  {1, 1, 1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vulnerable * 10 + c.sighted);
    forget_calls();
    at(0, 0);
    poke8(w + 13, c.vulnerable);
    poke8(w + 12, c.sighted);
    in_area = c.in_area;
    poke32(w + 1280, c.hit);
    expect_calls(frame_calls(cp.wake_pair, c.sighted != 0, c.vulnerable != 0));
    std::vector<field_value> f = {{10, 1, c.wakes ? 1u : 0u}, {350, 2, 0x4210},
                                  {1264, 4, c.sighted ? c.in_area : 1u}, {1268, 4, 2}};
    if (c.vulnerable)
      for (const field_value& b : body_at(0, 0, 0)) f.push_back(b);
    expect_effect(w, f);
    call(cp.main, w);
    EXPECT_EQ(peek8(w + 10), c.wakes ? 1u : 0u);
    EXPECT_EQ(peek_s16(w + 110), 80);
    EXPECT_EQ(calls_of("func_800341BC").size(), c.vulnerable);
  }
}

TEST_P(WardenTest, AHurtWardenWakesAndWalksWhenItsAnimationEnds) {
  poke8(w + 13, 0);
  poke16(w + 110, 79);
  at(0, 0);
  // Hurt, it wakes at once: step 1, the waking animation 4.
  expect_calls(frame_calls(cp.wake_pair, false, false));
  expect_effect(w, {{10, 1, 1}, {350, 2, 0x4210}, {1264, 4, 1}, {1268, 4, 2}});
  call(cp.main, w);
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 4, 0}}));
  poke8(w + 167, 0x80);
  poke16(w + 1302, 9);
  // Its animation over: the walk (speed 512, the walk timer 60, the
  // cooldown cleared).
  expect_calls(frame_calls(cp.wake_pair, false, false));
  expect_effect(w, {{9, 1, 1}, {10, 1, 0}, {68, 4, 512}, {1300, 2, 60}, {1302, 2, 0}});
  call(cp.main, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek16(w + 1302), 0u);
  EXPECT_EQ(peek16(w + 1300), 60u);
  EXPECT_EQ(peek32(w + 68), 512u);
}

TEST_P(WardenTest, TheAccumulatorDecaysEveryFourthFrameWhileVulnerable) {
  for (uint32_t vulnerable : {0u, 1u}) {
    poke8(w + 13, vulnerable);
    poke16(w + 178, 10);
    // Every fourth frame while it can be hurt the accumulator loses one.
    for (uint32_t frame = 1; frame <= 8; ++frame) {
      poke16(kFrameCounter, frame);
      expect_calls({});
      expect_effect(w, vulnerable && frame % 4 == 0
                           ? std::vector<field_value>{{178, 2, 10 - frame / 4}}
                           : std::vector<field_value>{});
      call(cp.damage, w);
    }
    EXPECT_EQ(peek16(w + 178), vulnerable ? 8u : 10u);
  }
  poke16(w + 178, 0);
  poke16(kFrameCounter, 4);
  expect_calls({});
  expect_effect(w, {});
  call(cp.damage, w);
  EXPECT_EQ(peek16(w + 178), 0u);
}

TEST_P(WardenTest, BlowsHurtAndKnockBackAtTheThresholdOrNoHitPoints) {
  const struct {
    uint32_t sub, hit;
    int32_t hp, acc;
    int32_t hp_after;
    bool knocked;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {1, 0x10000000, 80, 0, 80, false, {}},           // no damage bits
      {1, 0x1000000A, 80, 0, 70, false, {160}},        // under the threshold
      {1, 0x0000000A, 80, 22, 70, true, {160}},        // 32 reached
      {1, 0x00000050, 80, 0, 0, true, {160}},          // exactly 0
      {4, 0x00000064, 80, 0, 0, true, {160}},          // below 0
      {6, 0x00000064, 80, 0, 80, false, {163}},        // while down only the sound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    forget_calls();
    at(c.sub, 3);
    poke16(kFrameCounter, 1);
    poke16(w + 110, uint32_t(c.hp));
    poke16(w + 178, uint32_t(c.acc));
    poke16(w + 350, 0x4210);
    poke32(w + 1280, c.hit);
    // A blow sounds 160 and flashes; below the threshold it only counts
    // (+178 keeps the sum); at it, or with no hit points left, the warden
    // is knocked back: behaviour 6, animation 11, facing the blow (the
    // angle toward the hit point +1288 turned round), thrown back 1024 and
    // up 192 (256 in the first move) with gravity 64, airborne. While down
    // a blow only sounds 163.
    const uint32_t facing = peek16(w + 86);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    if (c.sounds == std::vector<uint32_t>{163}) {
      calls = {{"Sound_call2", {163u, w + 20}}};
    } else if (!c.sounds.empty()) {
      calls = {{"Sound_call2", {160u, w + 20}}};
      f = {{110, 2, uint32_t(c.hp_after) & 0xFFFF}, {350, 2, 0x7FFF},
           {178, 2, c.knocked ? 0u : uint32_t(c.acc + (c.hp - c.hp_after))}};
      if (c.knocked) {
        calls.insert(calls.end(), {{"func_800322A8", {w, 11u, 0u}},
                                   {"func_80031F84", {w + 20, w + 1288, facing, 0u}},
                                   {"func_8002FEA4", {w, uint32_t(-1024), uint32_t(-256), 0u}}});
        f.insert(f.end(), {{9, 1, 6}, {10, 1, 0}, {68, 4, 0xFF40FC00}, {78, 2, 64}, {86, 2, 0xABC},
                           {116, 1, 1}});
      }
    }
    expect_calls(calls);
    expect_effect(w, f);
    call(cp.damage, w);
    EXPECT_EQ(peek_s16(w + 110), c.hp_after);
    EXPECT_EQ(sound_ids(), c.sounds);
    EXPECT_EQ(peek8(w + 9), c.knocked ? 6u : c.sub);
    EXPECT_EQ(peek16(w + 350), c.sounds == std::vector<uint32_t>{160} ? 0x7FFFu : 0x4210u);
    if (c.knocked) {
      EXPECT_EQ(peek_s16(w + 178), 0);
    }
  }
}

TEST_P(WardenTest, AKnockBackFacesTheBlowAndThrowsTheWardenUpAndBack) {
  at(5, 1);
  poke16(w + 86, 0x123);
  poke16(w + 72, 7);
  poke32(w + 1296, 0x1000009);
  poke32(w + 1280, 0x50);
  expect_calls({{"Sound_call2", {160u, w + 20}},
                {"func_800322A8", {w, 11u, 0u}},
                {"func_80031F84", {w + 20, w + 1288, 0x123u, 0u}},
                {"func_8002FEA4", {w, uint32_t(-1024), uint32_t(-256), 7u}}});
  // Knocked back out of the lunge: the attack's kind word cleared.
  expect_effect(w, {{9, 1, 6}, {10, 1, 0}, {68, 4, 0xFF40FC00}, {78, 2, 64}, {86, 2, 0xABC},
                    {110, 2, 0}, {116, 1, 1}, {350, 2, 0x7FFF}, {1296, 4, 0}});
  call(cp.damage, w);
  EXPECT_EQ(args_of("func_80031F84", 4),
            (std::vector<std::vector<uint32_t>>{{w + 20, w + 1288, 0x123, 0}}));
  EXPECT_EQ(peek16(w + 86), 0xABCu);
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 11, 0}}));
  EXPECT_EQ(moves(), (std::vector<std::vector<uint32_t>>{{w, uint32_t(-1024), uint32_t(-256), 7}}));
  EXPECT_EQ(peek8(w + 116), 1u);
  EXPECT_EQ(peek_s16(w + 78), 64);
  EXPECT_EQ(peek_s16(w + 68), -1024);
  EXPECT_EQ(peek_s16(w + 70), -192);
  EXPECT_EQ(peek32(w + 1296), 0u);
  EXPECT_EQ(peek8(w + 10), 0u);
}

// The fall runs before the ground step: the landing is seen a frame late.
TEST_P(WardenTest, ItLandsAFrameLateAndGetsUpFacingAQuarterTurnAway) {
  at(6, 0);
  poke8(w + 116, 1);
  poke16(w + 70, 10);
  poke16(w + 78, 64);
  lands = true;
  // Each frame the knock-back's step from the copy's table, then the
  // ground step and the body volume; the fall gains its gravity while the
  // contact lands it (airborne cleared, the last frame's kept in +117).
  const std::vector<port_test::expected_call> frame = frame_calls(cp.knock, false, true);
  expect_calls(frame);
  {
    std::vector<field_value> f = {{70, 2, 74}, {116, 1, 0}, {117, 1, 1}, {350, 2, 0x4210},
                                  {1264, 4, 1}, {1268, 4, 2}};
    for (const field_value& b : body_at(0, 0, 0)) f.push_back(b);
    expect_effect(w, f);
  }
  call(cp.main, w);
  EXPECT_EQ(peek_s16(w + 70), 74);
  EXPECT_EQ(moves().size(), 1u);
  EXPECT_TRUE(starts().empty());
  // The landing seen: sound 444 (queued by the step, reached by address),
  // the getting up's animation 12, step 1.
  expect_calls(frame);
  expect_effect(w, {{10, 1, 1}, {117, 1, 0}});
  expect_queued_sound(444, w + 20);
  call(cp.main, w);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{444}));
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 12, 0}}));
  EXPECT_EQ(peek8(w + 10), 1u);
  poke8(w + 167, 0x80);
  expect_calls(frame);
  expect_effect(w, {{10, 1, 2}});
  call(cp.main, w);
  EXPECT_EQ(peek8(w + 10), 2u);
  poke16(w + 86, 0x100);
  poke16(w + 1302, 5);
  // Up: the walk (speed 512, no fall, the walk timer 60, the cooldown
  // cleared), a quarter turn away from the facing the frame started with
  // (kept in +92).
  expect_calls(frame);
  expect_effect(w, {{9, 1, 1}, {10, 1, 0}, {68, 4, 512}, {78, 2, 0}, {86, 2, 0xD00}, {94, 2, 0x100},
                    {1300, 2, 60}, {1302, 2, 0}});
  call(cp.main, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek16(w + 86), 0xD00u);
  EXPECT_EQ(peek16(w + 1302), 0u);
}

TEST_P(WardenTest, WithNoHitPointsItDiesOnLandingWithOrWithoutItsEffect) {
  const uint32_t fx = take(kPool72, 4, 9);
  for (uint32_t e : {0u, fx}) {
    SCOPED_TRACE(e);
    forget_calls();
    effect = e;
    w = take(kPool1444, 1, 65);
    poke8(w, 3);
    poke8(w + 2, kClass);
    poke8(w + 8, 1);
    at(6, 0);
    poke16(w + 110, 0);
    put_svector(w + 20, 100, -200, 300);
    // The main routine through the mode table: dead on landing, the
    // explosion at its place (and the effect work when one is free), the
    // release mode 2; the frame's start copies of the place.
    expect_calls({{cp.main, {w}}});
    expect_effect(w, {{8, 2, 2}, {44, 2, 100}, {46, 2, uint32_t(-200) & 0xFFFF}, {48, 2, 300},
                      {350, 2, 0x4210}, {1264, 4, 1}});
    // The main routine, reached by address: the landing's sound 444 and the
    // effect work (common class 128, flags 5, at the warden's +20..+27).
    expect_queued_sound(444, w + 20);
    if (e) {
      std::vector<field_value> f = {{0, 1, 5}, {2, 2, 128}};
      for (uint32_t i = 0; i < 8; ++i) f.push_back({56 + i, 1, peek8(w + 20 + i)});
      expect_effect(fx, f);
    }
    call(cp.top, w);
    EXPECT_EQ(peek16(w + 8), 2u);
    EXPECT_EQ(args_of("func_80047148", 2), (std::vector<std::vector<uint32_t>>{{w, w + 20}}));
    EXPECT_TRUE(calls_of("func_8004B414").empty());
    if (e) {
      EXPECT_EQ(peek16(fx + 2), 128u);
      EXPECT_EQ(peek8(fx), 5u);
      EXPECT_EQ(words(fx + 56, 2), words(w + 20, 2));
    }
    expect_calls({{cp.release, {w}}});
    expect_effect(w, {{0, 1, 0}});
    expect_pending(kPool1444, 1);  // the release, reached by address
    call(cp.top, w);
    EXPECT_TRUE(released(kPool1444, 1));
  }
}

TEST_P(WardenTest, TheGroundStepRefusesLedgesAndFollowsLevelGround) {
  const struct {
    uint32_t airborne, prev_airborne, collision, ground;
    uint32_t status;
    int32_t y;
  } cases[] = {{0, 0, 0, 40, 2, 40},     {0, 0, 0x100, 41, 7, 40}, {0, 1, 0, 41, 2, 50},
               {1, 0, 0x800, 41, 1, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    poke8(w + 116, c.airborne);
    poke8(w + 117, c.prev_airborne);
    collision = c.collision;
    ground = c.ground;
    put_svector(w + 44, 0, 40, 0);
    put_svector(w + 20, 5, 50, 5);
    // The map contact; on the ground the ground height too: level ground
    // (within the step) is followed, a ledge puts the place back to the
    // frame's start; the status kept in +1268.
    std::vector<port_test::expected_call> calls = {{"func_8004B414", {w}}};
    if (!c.airborne) calls.push_back({"func_80048E6C", {w}});
    expect_calls(calls);
    std::vector<field_value> f = {{1268, 4, c.status}, {22, 2, uint32_t(c.y)}};
    if (c.status == 7) f.insert(f.end(), {{20, 2, 0}, {24, 2, 0}});
    expect_effect(w, f);
    call(cp.ground, w);
    EXPECT_EQ(peek32(w + 1268), c.status);
    EXPECT_EQ(peek_s16(w + 22), c.y);
  }
}

TEST_P(WardenTest, TheBodyVolumeSitsAboveTheFeetAndCarriesTheAttackWord) {
  put_svector(w + 20, 100, -50, 300);
  poke32(w + 1296, 0x1000009);
  poke32(w + 1280, 44);
  expect_calls({{"func_800341BC", {w + 1272, 128u, 0u, 0x8000u, 65u, w + 1280, 0x5080009u,
                                   0x800000u, 0u}}});
  expect_effect(w, body_at(100, -50, 300));
  call(cp.body_register, w);
  EXPECT_EQ(peek_s16(w + 1272), 100);
  EXPECT_EQ(peek_s16(w + 1274), -178);
  EXPECT_EQ(peek32(w + 1280), 0u);
  EXPECT_EQ(args_of("func_800341BC", 9),
            (std::vector<std::vector<uint32_t>>{
                {w + 1272, 128, 0, 0x8000, 65, w + 1280, 0x5080009, 0x800000, 0}}));
}

// The first attack comes in the 30th frame on screen; 640000 is in reach,
// one more is not; rand & 15 below 7 shoots, else lunges.
TEST_P(WardenTest, TheChaseAttacksFromTheThirtiethFrameOnScreenWithinReach) {
  const struct {
    uint32_t distance, choice;
    uint32_t sub;
  } cases[] = {{640000, 6, 4}, {640000, 7, 5}, {640001, 7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance + c.choice);
    at(1, 1);
    poke8(w + 6, 0x80);
    poke16(w + 1304, 0);
    poke16(w + 1302, 0);
    poke16(w + 1300, 60);
    poke32(w + 128, c.distance);
    random = 0x30 | c.choice;
    for (int frame = 1; frame < 30; ++frame) {
      expect_chase_frame();
      call(cp.chase, w);
    }
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(peek16(w + 1304), 29u);
    // The 30th: within reach the choice (rand) shoots (animation 6) or
    // lunges (animation 9, sound 441, speed 1024, the lunge's kind word
    // and power 9, the cooldown 60); out of reach the chase goes on.
    if (c.sub == 1) {
      expect_chase_frame();
    } else {
      const uint32_t facing = peek16(w + 86);
      std::vector<port_test::expected_call> calls = {
          {"func_80031BEC", {w + 20, 0x800B51C4u, facing, 0x20u}},
          {"func_80031DCC", {w + 28, facing, 0x400u, 0x800B51CCu}},
          {"rand"}};
      std::vector<field_value> f = {{9, 1, c.sub}, {10, 1, 0}, {1304, 2, 30}};
      if (c.sub == 4) {
        calls.push_back({"func_800322A8", {w, 6u, 0u}});
        f.insert(f.end(), {{68, 4, 0}, {78, 2, 0}});
      } else {
        calls.push_back({"func_800322A8", {w, 9u, 0u}});
        calls.push_back({"Sound_call2", {441u, w + 20}});
        f.insert(f.end(), {{68, 4, 1024}, {1296, 4, 0x1000009}, {1302, 2, 60}});
      }
      expect_calls(calls);
      expect_effect(w, f);
    }
    call(cp.chase, w);
    EXPECT_EQ(peek8(w + 9), c.sub);
  }
  EXPECT_EQ(peek16(w + 1302), 0u);
}

TEST_P(WardenTest, ALungeKeepsItsCooldownThroughTheSpin) {
  at(1, 1);
  // The lunge: animation 9, sound 441, speed 1024, its kind word with
  // power 9, the cooldown 60.
  const std::vector<port_test::expected_call> lunge_calls = {{"func_800322A8", {w, 9u, 0u}},
                                                             {"Sound_call2", {441u, w + 20}}};
  const std::vector<field_value> lunge_fields = {
      {9, 1, 5}, {10, 1, 0}, {68, 4, 1024}, {1296, 4, 0x1000009}, {1302, 2, 60}};
  expect_calls(lunge_calls);
  expect_effect(w, lunge_fields);
  call(cp.attack_set, w);
  EXPECT_EQ(peek8(w + 9), 5u);
  EXPECT_EQ(peek16(w + 1302), 60u);
  EXPECT_EQ(peek32(w + 68), 1024u);
  EXPECT_EQ(peek32(w + 1296), 0x1000009u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{441, w + 20}}));
  const size_t ticks = calls_of("func_80032488").size();
  expect_calls({{"func_80032488", {w}}, {"func_8002FEA4", {w, 1024u, 0u, 0u}}});
  expect_effect(w, {});
  call(cp.lunge, w);
  EXPECT_EQ(moves().size(), 1u);
  EXPECT_EQ(calls_of("func_80032488").size(), ticks + 1) << "the animation runs on";
  poke8(w + 167, 0x80);
  for (uint32_t r : {1u, 2u}) {
    at(5, 0);
    poke32(w + 1296, 0x1000009);
    random = r;
    // The lunge's end: the spin (animation 10) by the coin, 32 one way or
    // the other; its kind word cleared.
    expect_calls({{"func_800322A8", {w, 10u, 0u}}, {"rand"}});
    expect_effect(w, {{10, 1, 1}, {1296, 4, 0}, {1306, 2, r == 1 ? 32u : 0xFFE0u}});
    call(cp.lunge, w);
    EXPECT_EQ(peek8(w + 10), 1u);
    EXPECT_EQ(peek32(w + 1296), 0u);
    EXPECT_EQ(peek_s16(w + 1306), r == 1 ? 32 : -32);
  }
  poke8(w + 167, 0);
  poke16(w + 86, 0x10);
  expect_calls({{"func_80032488", {w}}});
  expect_effect(w, {{86, 2, 0xFF0}});
  call(cp.lunge_spin, w);
  EXPECT_EQ(peek16(w + 86), 0xFF0u);
  poke8(w + 167, 0x80);
  // The spin over: the walk again (animation 15, speed 512, the walk
  // timer 60), the cooldown kept.
  expect_calls({{"func_800322A8", {w, 15u, 0u}}});
  expect_effect(w, {{9, 1, 1}, {10, 1, 0}, {68, 4, 512}, {78, 2, 0}, {1300, 2, 60}});
  call(cp.lunge_spin, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek16(w + 1302), 60u);
  expect_calls({{"func_800322A8", {w, 15u, 0u}}});
  expect_effect(w, {{1302, 2, 0}});
  call(cp.walk_reset, w);
  EXPECT_EQ(peek16(w + 1302), 0u);
  // Sixty chase frames on screen pass before the next choice.
  at(1, 1);
  poke8(w + 167, 0);
  poke8(w + 6, 0x80);
  poke16(w + 1304, 30);
  poke16(w + 1302, 60);
  poke32(w + 128, 0);
  poke32(w + 1264, 1);
  random = 7;
  for (int frame = 0; frame < 60; ++frame) {
    expect_chase_frame();
    call(cp.chase, w);
  }
  EXPECT_EQ(peek8(w + 9), 1u);
  {
    const uint32_t facing = peek16(w + 86);
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {w + 20, 0x800B51C4u, facing, 0x20u}},
        {"func_80031DCC", {w + 28, facing, 0x400u, 0x800B51CCu}},
        {"rand"}};
    calls.insert(calls.end(), lunge_calls.begin(), lunge_calls.end());
    expect_calls(calls);
    expect_effect(w, lunge_fields);
  }
  call(cp.chase, w);
  EXPECT_EQ(peek8(w + 9), 5u);
}

// The rest pair: the lunge on step 0 (it moves), the spin on any other step
// (it turns by its spin, here -32, and moves no more).
TEST_P(WardenTest, TheRestPairRunsTheLungeOnStep0AndTheSpinAfter) {
  at(5, 0);
  poke8(w + 167, 0);
  poke16(w + 86, 0x10);
  poke16(w + 1306, uint32_t(-32));
  // Step 0 runs the lunge, any other step the spin, from the copy's table.
  expect_calls({{cp.lunge, {w}}});
  expect_effect(w, {});
  call(cp.rest_pair, w);
  EXPECT_EQ(moves().size(), 1u);
  EXPECT_EQ(peek8(w + 10), 0u);
  EXPECT_EQ(peek16(w + 86), 0x10u);
  at(5, 1);
  expect_calls({{cp.lunge_spin, {w}}});
  expect_effect(w, {{86, 2, 0xFF0}});
  call(cp.rest_pair, w);
  EXPECT_EQ(peek16(w + 86), 0xFF0u);
  EXPECT_EQ(moves().size(), 1u);
}

TEST_P(WardenTest, OffScreenItNeverAttacksAndTheWalkTimerSlowsItOutsideItsArea) {
  at(1, 1);
  poke16(w + 1304, 25);
  poke16(w + 1302, 3);
  poke16(w + 1300, 2);
  // Off screen: the count on screen cleared, the cooldown down by one.
  const auto off_screen = [this]() {
    const uint32_t facing = peek16(w + 86);
    const int32_t change = int16_t(facing - peek16(w + 94));
    expect_calls({{"func_80031BEC", {w + 20, 0x800B51C4u, facing, 0x20u}},
                  {"func_80031DCC", {w + 28, facing, 0x400u, 0x800B51CCu}},
                  {"func_800322A8", {w, change > 16 ? 7u : change < -16 ? 8u : 2u, peek8(w + 164)}},
                  {"func_8002FEA4", {w, uint32_t(peek_s16(w + 68)), uint32_t(peek_s16(w + 70)),
                                     uint32_t(peek_s16(w + 72))}}});
  };
  off_screen();
  expect_effect(w, {{10, 1, 2}, {1300, 2, 1}, {1302, 2, 2}, {1304, 2, 0}});
  call(cp.chase, w);
  EXPECT_EQ(peek16(w + 1304), 0u);
  EXPECT_EQ(peek16(w + 1302), 2u);
  poke32(w + 1264, 1);
  // The walk timer's end in the area: 60 again.
  off_screen();
  expect_effect(w, {{10, 1, 3}, {1300, 2, 60}, {1302, 2, 1}});
  call(cp.chase, w);
  EXPECT_EQ(peek16(w + 1300), 60u);
  EXPECT_EQ(peek8(w + 9), 1u);
  poke16(w + 1300, 1);
  poke32(w + 1264, 0);
  forget_calls();
  // Outside its area: the slow walk (animation 1, speed 256) and its move.
  {
    const uint32_t facing = peek16(w + 86);
    expect_calls({{"func_80031BEC", {w + 20, 0x800B51C4u, facing, 0x20u}},
                  {"func_80031DCC", {w + 28, facing, 0x400u, 0x800B51CCu}},
                  {"func_800322A8", {w, 1u, 0u}},
                  {"func_8002FEA4", {w, 256u, 0u, 0u}}});
  }
  expect_effect(w, {{9, 1, 2}, {10, 1, 0}, {68, 4, 256}, {78, 2, 0}, {1300, 2, 0}, {1302, 2, 0}});
  call(cp.chase, w);
  EXPECT_EQ(peek8(w + 9), 2u);
  EXPECT_EQ(peek32(w + 68), 256u);
  EXPECT_EQ(moves().size(), 1u);
  // The slow walk has no timeout.
  // Each frame turns toward the player at 64, the animation runs on, the
  // move at 256; nothing else.
  for (int frame = 0; frame < 80; ++frame) {
    expect_calls({{"func_80031BEC", {w + 20, 0x800B51C4u, peek16(w + 86), 0x40u}},
                  {"func_80032488", {w}},
                  {"func_8002FEA4", {w, 256u, 0u, 0u}}});
    expect_effect(w, {});
    call(cp.slow, w);
  }
  EXPECT_EQ(peek8(w + 9), 2u);
}

TEST_P(WardenTest, TheChaseTurnsItsAnimationByTheFacingChange) {
  const struct {
    int32_t change;
    uint32_t anim;
  } cases[] = {{16, 2}, {-16, 2}, {17, 7}, {-17, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    forget_calls();
    at(1, 255);
    poke16(w + 1300, 60);
    poke8(w + 173, 99);
    poke8(w + 164, 4);
    poke16(w + 94, 0x800);
    poke16(w + 86, uint32_t(0x800 + c.change));
    expect_chase_frame();
    call(cp.chase, w);
    EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, c.anim, 4}}));
    EXPECT_EQ(peek8(w + 10), 0u);  // the change count wraps
  }
  forget_calls();
  poke8(w + 173, 2);
  poke16(w + 86, 0x800);
  poke8(w + 164, 2);
  expect_calls({{"func_80032488", {w}}});
  expect_effect(w, {});
  call(cp.anim_switch, w, 2);
  EXPECT_TRUE(starts().empty());
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  expect_chase_frame();
  call(cp.chase, w);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{440}));
}

TEST_P(WardenTest, TheSlowWalkEndsWhenThePlayerIsInItsAreaOnScreen) {
  for (uint32_t r : {0u, 1u}) {
    at(2, 0);
    poke32(w + 1264, 1);
    poke8(w + 6, 0x80);
    poke16(w + 1302, 4);
    random = r;
    // In its area on screen the coin shoots (animation 6, standing) or
    // walks again (animation 15, speed 512 and its move, the walk timer
    // 60, the cooldown cleared).
    {
      std::vector<port_test::expected_call> calls = {
          {"func_80031BEC", {w + 20, 0x800B51C4u, peek16(w + 86), 0x40u}}, {"rand"}};
      if (r) {
        calls.push_back({"func_800322A8", {w, 6u, 0u}});
        expect_effect(w, {{9, 2, 4}, {68, 4, 0}, {78, 2, 0}});
      } else {
        calls.push_back({"func_800322A8", {w, 15u, 0u}});
        calls.push_back({"func_8002FEA4", {w, 512u, 0u, 0u}});
        expect_effect(w, {{9, 2, 1}, {68, 4, 512}, {78, 2, 0}, {1300, 2, 60}, {1302, 2, 0}});
      }
      expect_calls(calls);
    }
    call(cp.slow, w);
    EXPECT_EQ(peek8(w + 9), r ? 4u : 1u);
    EXPECT_EQ(peek16(w + 1302), r ? 4u : 0u);
  }
  forget_calls();
  at(2, 0);
  poke8(w + 6, 0);
  for (uint32_t frame : {4u, 5u, 19u}) {
    poke8(w + 164, frame);
    // The slow steps sound 439 on the animation's frames 5 and 19.
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {w + 20, 0x800B51C4u, peek16(w + 86), 0x40u}},
        {"func_80032488", {w}},
        {"func_8002FEA4", {w, uint32_t(peek_s16(w + 68)), 0u, 0u}}};
    if (frame != 4) calls.push_back({"Sound_call2", {439u, w + 20}});
    expect_calls(calls);
    expect_effect(w, {});
    call(cp.slow, w);
  }
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{439, 439}));
}

TEST_P(WardenTest, TheHopBackSendsAStreamFromModelPartOne) {
  at(4, 0);
  const struct {
    uint32_t frame;
    int32_t speed;
  } hops[] = {{3, -1536}, {4, -1536}, {9, -1024}, {11, 0}};
  poke16(w + 68, 77);
  for (const auto& h : hops) {
    poke8(w + 164, h.frame);
    // The hop back: turning toward the player at 128, the animation on,
    // the speed by the animation's frame, the move.
    expect_calls({{"func_80031BEC", {w + 20, 0x800B51C4u, peek16(w + 86), 0x80u}},
                  {"func_80032488", {w}},
                  {"func_8002FEA4", {w, uint32_t(h.speed), uint32_t(peek_s16(w + 70)),
                                     uint32_t(peek_s16(w + 72))}}});
    expect_effect(w, {{68, 2, uint32_t(h.speed) & 0xFFFF}});
    call(cp.shoot, w);
    EXPECT_EQ(peek_s16(w + 68), h.speed);
  }
  poke8(w + 167, 0x80);
  expect_calls({{"func_80031BEC", {w + 20, 0x800B51C4u, peek16(w + 86), 0x80u}},
                {"func_800322A8", {w, 5u, 0u}}});
  expect_effect(w, {{10, 1, 1}});
  call(cp.shoot, w);
  EXPECT_EQ(peek8(w + 10), 1u);
  const uint32_t s = take(kPool268, 6, 44);
  put_svector(w + 392, 10, -20, 30);
  for (uint32_t given : {0u, s}) {
    forget_calls();
    stream = given;
    at(4, 1);
    // The stream's work (or none) and sound 442.
    expect_calls({{"func_80031518", {}}, {"Sound_call2", {442u, w + 20}}});
    expect_effect(w, {{10, 1, 2}});
    if (given) {
      // The stream: class 5, alive, the warden's slot id, at model part 1
      // (its 8 bytes, and x, y, z in 16.16).
      std::vector<field_value> f = {{0, 1, 1}, {2, 2, 5}, {15, 1, 65}, {28, 4, 10u << 16},
                                    {32, 4, uint32_t(-20) << 16}, {36, 4, 30u << 16}};
      for (uint32_t i = 0; i < 8; ++i) f.push_back({20 + i, 1, peek8(w + 392 + i)});
      expect_effect(given, f);
    }
    call(cp.shoot, w);
    EXPECT_EQ(peek8(w + 10), 2u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{442}));
  }
  EXPECT_EQ(peek16(s + 2), 5u);
  EXPECT_EQ(peek8(s), 1u);
  EXPECT_EQ(peek8(s + 15), 65u);
  EXPECT_EQ(words(s + 20, 2), words(w + 392, 2));
  EXPECT_EQ(words(s + 28, 3), (std::vector<uint32_t>{0x000A0000, 0xFFEC0000, 0x001E0000}));
  poke16(w + 1302, 8);
  expect_calls({{"func_800322A8", {w, 15u, 0u}}});
  expect_effect(w, {{9, 2, 1}, {68, 4, 512}, {78, 2, 0}, {1300, 2, 60}, {1302, 2, 0}});
  call(cp.shoot, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek16(w + 1302), 0u);
}

TEST_P(WardenTest, TheWalkStartsAfterItsFirstAnimation) {
  at(1, 0);
  // Step 0 runs the walk's start from the copy's table; its animation's
  // end gives step 1 (the chase next).
  expect_calls({{cp.walk_start, {w}}});
  expect_effect(w, {});
  call(cp.walk_pair, w);
  EXPECT_EQ(moves().size(), 1u);
  poke8(w + 167, 0x80);
  expect_calls({{cp.walk_start, {w}}});
  expect_effect(w, {{10, 1, 1}});
  call(cp.walk_pair, w);
  EXPECT_EQ(peek8(w + 10), 1u);
  EXPECT_EQ(moves().size(), 1u);
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 2, 0}}));
  at(1, 0);
  poke8(w + 167, 0);
  expect_calls({{"func_80032488", {w}}, {"func_8002FEA4", {w, uint32_t(peek_s16(w + 68)), 0u, 0u}}});
  expect_effect(w, {});
  call(cp.walk_start, w);
  EXPECT_EQ(moves().size(), 2u);
}

// The setters, the aim step and the idle behaviour on a pattern-filled
// work: the whole work compared with what each writes (the animation, the
// speeds as one word, the behaviour and sub-state as one halfword, +78, the
// timers), the animation started and the turns and moves asked, with their
// arguments.
TEST_P(WardenTest, SettersAndTheAimWriteTheirFields) {
  using F = field_value;
  using Fs = std::vector<F>;
  struct Case {
    const char* what;
    uint32_t warden_copy::*routine;
    Fs before, after;
    std::vector<std::vector<uint32_t>> starts;  // work, animation, frame
    size_t moves;
    bool turns;
  };
  const Case cases[] = {
      {"walk set", &warden_copy::walk_set, {},
       {{78, 2, 0}, {68, 4, 512}, {9, 2, 1}, {1300, 2, 60}}, {{0, 15, 0}}, 0, false},
      {"walk reset", &warden_copy::walk_reset, {},
       {{78, 2, 0}, {68, 4, 512}, {9, 2, 1}, {1300, 2, 60}, {1302, 2, 0}}, {{0, 15, 0}}, 0,
       false},
      {"slow set", &warden_copy::slow_set, {}, {{78, 2, 0}, {68, 4, 256}, {9, 2, 2}},
       {{0, 1, 0}}, 0, false},
      {"shoot set", &warden_copy::shoot_set, {}, {{78, 2, 0}, {68, 4, 0}, {9, 2, 4}},
       {{0, 6, 0}}, 0, false},
      {"aim, frame 3: the hop back", &warden_copy::aim, {{86, 2, 0x0234}, {167, 1, 0}, {164, 1, 3}},
       {{68, 2, 0xFA00}}, {}, 1, true},
      {"aim, frame 9", &warden_copy::aim, {{86, 2, 0x0234}, {167, 1, 0}, {164, 1, 9}}, {{68, 2, 0xFC00}}, {}, 1,
       true},
      {"aim, frame 11: standing", &warden_copy::aim, {{86, 2, 0x0234}, {167, 1, 0}, {164, 1, 11}}, {{68, 2, 0}},
       {}, 1, true},
      {"aim, frame 4 keeps the speed", &warden_copy::aim, {{86, 2, 0x0234}, {167, 1, 0}, {164, 1, 4}}, {}, {}, 1,
       true},
      {"aim, the hop's end", &warden_copy::aim, {{86, 2, 0x0234}, {167, 1, 0x80}, {9, 1, 4}, {10, 1, 0}},
       {{10, 1, 1}}, {{0, 5, 0}}, 0, true},
      {"idle behaviour", &warden_copy::nop, {}, {}, {}, 0, false},
      {"aim wait, animation running", &warden_copy::aim_wait, {{167, 1, 0}, {1302, 2, 0x1234}}, {},
       {}, 0, false},
      {"aim wait, last frame: back to the walk", &warden_copy::aim_wait,
       {{167, 1, 0x80}, {1302, 2, 0x1234}},
       {{78, 2, 0}, {68, 4, 512}, {9, 2, 1}, {1300, 2, 60}, {1302, 2, 0}}, {{0, 15, 0}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(w, 1444);
    poke8(w, 3);
    poke8(w + 1, 65);
    poke8(w + 2, kClass);
    forget_calls();
    put_fields(w, c.before);
    const std::vector<uint8_t> before = bytes(w, 1444);
    // The turn toward the player, the running animation advanced (the aim
    // and its wait while no new one starts), the animations started, the
    // moves at the speeds the work holds after the step (+68, +70, +72).
    const auto half = [&](uint32_t at) {
      return uint32_t(int32_t(int16_t(before[at] | before[at + 1] << 8)));
    };
    std::vector<port_test::expected_call> calls;
    if (c.turns) calls.push_back({"func_80031BEC", {w + 20, 0x800B51C4u, 0x0234u, 128u}});
    if ((c.routine == &warden_copy::aim || c.routine == &warden_copy::aim_wait) && c.starts.empty())
      calls.push_back({"func_80032488", {w}});
    for (const auto& st : c.starts) calls.push_back({"func_800322A8", {w, st[1], st[2]}});
    for (size_t i = 0; i < c.moves; ++i) {
      uint32_t speed = half(68);
      for (const F& f : c.after)
        if (f.offset == 68) speed = uint32_t(int32_t(int16_t(f.value)));
      calls.push_back({"func_8002FEA4", {w, speed, half(70), half(72)}});
    }
    expect_calls(calls);
    call(cp.*c.routine, w);
    EXPECT_TRUE(writes_only(w, before, c.after));
    std::vector<std::vector<uint32_t>> expected_starts;
    for (auto s : c.starts) expected_starts.push_back({w, s[1], s[2]});
    EXPECT_EQ(starts(), expected_starts);
    const auto mv = moves();
    ASSERT_EQ(mv.size(), c.moves);
    for (const auto& m : mv) EXPECT_EQ(m[0], w);
    const auto turns = calls_of("func_80031BEC");
    if (c.turns) {
      ASSERT_EQ(turns.size(), 1u);
      EXPECT_EQ(turns[0].args[0], w + 20);
      EXPECT_EQ(turns[0].args[2], 0x0234u);
      EXPECT_EQ(turns[0].args[3], 128u);
    } else {
      EXPECT_TRUE(turns.empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, WardenTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<warden_copy>& i) { return i.param.name; });

}  // namespace ruin_warden_test
