// The ruin shield on each stage's copy (09, 13, 1A): its two hit receivers,
// the ground and volumes of its frame, the displaced home guard, the shot's
// cooldown, the slide after a broken guard, the knock-back flight and the
// death at the landing's end, the walk home and the blows a walking home
// guard ignores; its start-up and the behaviours of its attack, guard,
// knock-back recovery and walk on a pattern-filled work off the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"
#include "tests/support/stage_library_test.h"

namespace ruin_shield_test {

using namespace ruin_test;

// One stage's copy of the shield bearer: its routines (the knock-back's
// dispatch as `knock`) and its collision record, mode table and the
// behaviour tables of the attack, the guard, the knock-back and the walk.
struct shield_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, watch, attack, attack_ready, attack_check, attack_turn, fire, attack_after, attack_next, guard, guard_raise, guard_hold, guard_lower, guard_broken, knock, knock_start, knock_fly, knock_land, knock_recover, walk, walk_start, walk_plan, walk_step, walk_end, die, damage, guard_hit;
  uint32_t coll, modes, attack_subs, guard_subs, knock_subs, walk_subs;
};

const shield_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule,
     0x8010E480, 0x8010E7BC, 0x8010E94C, 0x8010EA34, 0x8010EAC8, 0x8010EB04, 0x8010EB94, 0x8010EC64, 0x8010ED68, 0x8010ED90, 0x8010EDD4, 0x8010EE7C, 0x8010EEB0, 0x8010EEF4, 0x8010EF20, 0x8010F020, 0x8010F05C, 0x8010F0A4, 0x8010F1B8, 0x8010F2D4, 0x8010F3A0, 0x8010F4A4, 0x8010F51C, 0x8010F780, 0x8010F888, 0x8010F8B4, 0x8010F8E8, 0x8010FA68,
     0x8011E0E4, 0x8011E0F0, 0x8011E110, 0x8011E128, 0x8011E134, 0x8011E144},
    {"Stage13", &q5_st13::kModule,
     0x8010EFD4, 0x8010F310, 0x8010F4A0, 0x8010F588, 0x8010F61C, 0x8010F658, 0x8010F6E8, 0x8010F7B8, 0x8010F8BC, 0x8010F8E4, 0x8010F928, 0x8010F9D0, 0x8010FA04, 0x8010FA48, 0x8010FA74, 0x8010FB74, 0x8010FBB0, 0x8010FBF8, 0x8010FD0C, 0x8010FE28, 0x8010FEF4, 0x8010FFF8, 0x80110070, 0x801102D4, 0x801103DC, 0x80110408, 0x8011043C, 0x801105BC,
     0x80118520, 0x8011852C, 0x8011854C, 0x80118564, 0x80118570, 0x80118580},
    {"Stage1A", &q5_st1a::kModule,
     0x8010E6A8, 0x8010E9E4, 0x8010EB74, 0x8010EC5C, 0x8010ECF0, 0x8010ED2C, 0x8010EDBC, 0x8010EE8C, 0x8010EF90, 0x8010EFB8, 0x8010EFFC, 0x8010F0A4, 0x8010F0D8, 0x8010F11C, 0x8010F148, 0x8010F248, 0x8010F284, 0x8010F2CC, 0x8010F3E0, 0x8010F4FC, 0x8010F5C8, 0x8010F6CC, 0x8010F744, 0x8010F9A8, 0x8010FAB0, 0x8010FADC, 0x8010FB10, 0x8010FC90,
     0x80131E8C, 0x80131E98, 0x80131EB8, 0x80131ED0, 0x80131EDC, 0x80131EEC},
};

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kShieldClass = 6;

constexpr uint32_t kHome = 3, kBehaviour = 9, kX = 20, kY = 22, kZ = 24, kHeading = 86, kHp = 110,
                   kAir = 116, kAnimCtl = 167, kAnim = 172, kPrevHp = 178, kColour = 350,
                   kWorkFlags = 840, kTimer = 844, kCooldown = 848, kDir = 852, kBodySum = 858,
                   kGuardSum = 862, kBodyHit = 872, kGuardHitWord = 888, kHomeX = 920,
                   kHomeZ = 924;

class RuinShieldTest : public RuinTest, public testing::WithParamInterface<shield_copy> {
 protected:
  RuinShieldTest() : cp(GetParam()) {
    load(cp.module);
    work = take(kPool960, 5, 0x25);
    poke8(work + 2, kShieldClass);
    put_words(cp.modes, {cp.init, cp.watch, cp.attack, cp.guard, cp.guard_broken, cp.knock,
                         cp.walk, cp.die});
    put_words(cp.attack_subs, {cp.attack_ready, cp.attack_check, cp.attack_turn, cp.fire,
                               cp.attack_after, cp.attack_next});
    put_words(cp.guard_subs, {cp.guard_raise, cp.guard_hold, cp.guard_lower});
    put_words(cp.knock_subs, {cp.knock_start, cp.knock_fly, cp.knock_land, cp.knock_recover});
    put_words(cp.walk_subs, {cp.walk_start, cp.walk_plan, cp.walk_step, cp.walk_end});
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kShieldClass, kClassRecord);
    // Hit points 5 x 16, knock-back 30, guard limit 40, powers 11 and 12.
    put_words(kClassRecord, {0, 0, 0x0B281E05, 0x0000000C});
    // sin and cos of 12-bit angles, 4096 = 1.0 (exact at the quarter turns).
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(int32_t(std::lround(4096 * std::sin(2 * M_PI * (c.args[0] & 0xFFF) / 4096))));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(int32_t(std::lround(4096 * std::cos(2 * M_PI * (c.args[0] & 0xFFF) / 4096))));
    });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return seen; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return blow; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shot; });
    answer_import("func_800302E4", [this](const port_test::import_call&) { return home_dist; });
    answer_import("rand", [](const port_test::import_call&) { return 0x47u; });
    for (const char* quiet : {"func_8004B414", "func_8002C8CC", "func_80036478", "func_80047148",
                              "func_800322A8", "func_80032488", "func_8002FFC4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void shield(uint32_t mode, uint32_t sub, bool home = false) {
    poke8(work + 8, mode);
    poke8(work + kBehaviour, sub);
    poke8(work + kHome, home ? 1 : 0);
  }
  void anim_end(bool on) { poke8(work + kAnimCtl, on ? 0xFF : 0); }
  // What every frame of the main routine writes: the frame's start copies,
  // the 16.16 place rebuilt from the halfwords, the running animation kept
  // in +173 and the airborne byte in +117, the normal colour, the random
  // word +842; then `more` over them (the ground step, the volumes).
  std::vector<field_value> frame_fields(std::vector<field_value> more) {
    const std::vector<uint8_t> before = bytes(work, 960);
    std::vector<field_value> f = start_copies(before);
    const auto half = [&](uint32_t at) { return uint32_t(before[at] | before[at + 1] << 8); };
    f.insert(f.end(), {{28, 4, half(20) << 16}, {32, 4, half(22) << 16}, {36, 4, half(24) << 16},
                       {173, 1, before[172]}, {117, 1, before[116]}, {350, 2, 0x4210},
                       {842, 2, 0x47}});
    for (const field_value& m : more) {
      bool replaced = false;
      for (field_value& x : f)
        if (x.offset == m.offset && x.width == m.width) {
          x = m;
          replaced = true;
        }
      if (!replaced) f.push_back(m);
    }
    return f;
  }
  // The frame's calls: the random word, the mode's routine, the sight
  // test on +904, the animation (advanced, or `start` started), the map
  // contact and the ground, the shadow, then `volumes`.
  std::vector<port_test::expected_call> frame_calls(uint32_t routine, int start = -1,
                                                    std::vector<port_test::expected_call> volumes = {}) {
    std::vector<port_test::expected_call> out = {{"rand"}, {routine, {work}},
                                                 {"func_8003648C", {work + 904, work}}};
    if (start < 0) out.push_back({"func_80032488", {work}});
    else out.push_back({"func_800322A8", {work, uint32_t(start), 0u}});
    out.insert(out.end(), {{"func_8004B414", {work}}, {"func_80048E6C", {work}},
                           {"func_8002C8CC", {work, 128u, 512u, 0u}}});
    out.insert(out.end(), volumes.begin(), volumes.end());
    return out;
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }

  const shield_copy& cp;
  uint32_t work = 0;
  uint32_t seen = 0, blow = 0, effect = 0, shot = 0, home_dist = 0;
  int32_t ground = 0, turn = 0;
};

// The body receiver: a weapon kind needed, hit points never below 0, the
// sum compared unsigned with the threshold 30; past it, or at no hit points
// left, the knock-back and the side the blow came from.
TEST_P(RuinShieldTest, TheBodyReceiver) {
  const struct {
    uint32_t hit, sum, hp, blow;
    uint32_t result, sum_after, hp_after, dir, flags;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {0x00000010, 0, 80, 0x100, 0, 0, 80, 0, 0, {}},
      {0x38000000, 0, 80, 0x100, 0, 0, 80, 0, 0, {}},
      {0x10000010, 0, 80, 0x100, 1, 16, 64, 0x100, 0, {160}},
      {0x10000010, 0, 80, 0x10100, 1, 16, 64, 0x900, 0, {160}},
      {0x0800000A, 20, 80, 0x100, 1, 30, 70, 0x100, 0, {160}},
      {0x0800000B, 20, 80, 0x100, uint32_t(-1), 0, 69, 0x100, 0x08, {162}},
      {0x08000001, 0xFFFB, 80, 0x100, uint32_t(-1), 0, 79, 0x100, 0x08, {162}},
      {0x28000010, 0, 10, 0x10F00, uint32_t(-1), 0, 0, 0x1700, 0x10, {162}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit << " " << c.sum);
    forget_calls();
    poke32(work + kBodyHit, c.hit);
    poke16(work + kBodySum, c.sum);
    poke16(work + kHp, c.hp);
    poke16(work + kWorkFlags, 0);
    poke32(work + kDir, 0);
    poke16(work + kColour, 0x4210);
    blow = c.blow;
    // A weapon's blow: the direction from the shield to the hit point
    // +880, the sound; the hit points kept in +178, the flash, the side of
    // the blow +852, the sum, the knock-back's flags.
    if (c.result != 0) {
      expect_calls({{"func_80031F84", {work + 20, work + 880, 0u, 0u}},
                    {"Sound_call2", {c.sounds[0], work + 20}}});
      expect_effect(work, {{kHp, 2, c.hp_after}, {kPrevHp, 2, c.hp}, {kColour, 2, 0x7FFF},
                           {kDir, 4, c.dir}, {kBodySum, 2, c.sum_after}, {kWorkFlags, 2, c.flags}});
    } else {
      expect_calls({});
      expect_effect(work, {});
    }
    EXPECT_EQ(call(cp.damage, work), c.result);
    EXPECT_EQ(peek16(work + kBodySum), c.sum_after);
    EXPECT_EQ(peek16(work + kHp), c.hp_after);
    EXPECT_EQ(peek32(work + kDir), c.dir);
    EXPECT_EQ(peek16(work + kWorkFlags), c.flags);
    EXPECT_EQ(sound_ids(), c.sounds);
    if (c.result != 0) {
      EXPECT_EQ(peek16(work + kPrevHp), c.hp);
      EXPECT_EQ(peek16(work + kColour), 0x7FFFu);
    } else {
      EXPECT_EQ(peek16(work + kColour), 0x4210u);
    }
  }
}

// The guard receiver: the sum compared signed with the limit 40; a blow
// that holds pushes the shield 25 away from it; a heavy blow breaks the
// guard at once; every guard blow sounds 163 and costs no hit points.
TEST_P(RuinShieldTest, TheGuardReceiver) {
  const struct {
    uint32_t hit, sum;
    uint32_t result, sum_after;
    int32_t z;
  } cases[] = {
      {0x00000010, 0, 0, 0, 500},
      {0x1000000A, 30, 1, 40, 475},
      {0x1000000B, 30, uint32_t(-1), 0, 500},
      {0x30000001, 0, uint32_t(-1), 0, 500},
      {0x1000000A, uint32_t(-100), 1, uint32_t(-90) & 0xFFFF, 475},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit << " " << c.sum);
    forget_calls();
    poke32(work + kGuardHitWord, c.hit);
    poke16(work + kGuardSum, c.sum);
    poke16(work + kHp, 80);
    poke16(work + kX, 300);
    poke16(work + kZ, 500);
    blow = 0;  // the blow came from +z: pushed toward -z
    // A guard blow: the direction to the hit point +896; one that holds
    // pushes the shield 25 away along the direction turned round (its sine
    // and cosine); every one sounds 163.
    std::vector<port_test::expected_call> calls;
    if (c.result != 0) calls.push_back({"func_80031F84", {work + 20, work + 896, 0u, 0u}});
    if (c.result == 1) calls.insert(calls.end(), {{"rsin", {0x800u}}, {"rcos", {0x800u}}});
    if (c.result != 0) calls.push_back({"Sound_call2", {163u, work + 20}});
    expect_calls(calls);
    expect_effect(work, c.result ? std::vector<field_value>{{kZ, 2, uint32_t(c.z) & 0xFFFF},
                                                            {kGuardSum, 2, c.sum_after}}
                                 : std::vector<field_value>{});
    EXPECT_EQ(call(cp.guard_hit, work), c.result);
    EXPECT_EQ(peek16(work + kGuardSum), c.sum_after);
    EXPECT_EQ(peek_s16(work + kZ), c.z);
    EXPECT_EQ(peek_s16(work + kX), 300);
    EXPECT_EQ(peek16(work + kHp), 80u);
    EXPECT_EQ(sound_ids(), c.result ? std::vector<uint32_t>{163} : std::vector<uint32_t>{});
  }
}

// The frame's ground: more than 256 above or below the ground ends the home
// guard; above, it falls 40 a frame; below, it snaps up. The volumes: the
// body at its point, the guard 100 ahead; both hit words cleared.
TEST_P(RuinShieldTest, TheFrameKeepsItToTheGroundAndRegistersItsVolumes) {
  put_words(cp.modes + 4, {kRoutineA});
  const struct {
    int32_t y, g;
    uint32_t air, home_after;
    int32_t y_after;
  } cases[] = {{100, 400, 0, 0, 140}, {100, 356, 0, 1, 140}, {100, 130, 0, 1, 130},
               {500, 200, 0, 0, 200}, {500, 300, 0, 1, 300}, {100, 900, 1, 1, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.g);
    shield(1, 0, true);
    poke8(work + kAir, c.air);
    poke16(work + kY, uint32_t(c.y));
    ground = c.g;
    expect_calls(frame_calls(kRoutineA));
    expect_effect(work, frame_fields({{kHome, 1, c.home_after}, {kY, 2, uint32_t(c.y_after)}}));
    call(cp.main, work);
    EXPECT_EQ(peek8(work + kHome), c.home_after);
    EXPECT_EQ(peek_s16(work + kY), c.y_after);
  }

  forget_calls();
  shield(1, 0);
  poke8(work + kAir, 1);
  poke16(work + kX, uint32_t(-5));
  poke16(work + 384, 1000);
  poke16(work + 388, 2000);
  poke16(work + kHeading, 0);
  poke16(work + 856, 11);
  poke16(work + 860, 12);
  poke16(work + kWorkFlags, 0x03);
  poke32(work + kBodyHit, 0x10000005);
  poke32(work + kGuardHitWord, 0x10000005);
  // The body at its point +384 (radius 110, hits into +872, power 11),
  // the guard 100 ahead along the facing (radius 80, hits into +888, power
  // 12), both at +864; both hit words cleared.
  expect_calls(frame_calls(
      kRoutineA, -1,
      {{"func_800341BC", {work + 864, 110u, 0u, 0x8000u, 0x25u, work + 872, 0x0488000Bu}},
       {"rsin", {0x800u}},
       {"rcos", {0x800u}},
       {"func_800341BC", {work + 864, 80u, 0u, 0x8000u, 0x25u, work + 888, 0x0488000Cu}}}));
  expect_effect(work, frame_fields({{864, 2, 1000}, {866, 2, peek16(work + 386)}, {868, 2, 1900},
                                    {872, 4, 0}, {888, 4, 0}}));
  call(cp.main, work);
  EXPECT_EQ(peek32(work + 28), 0xFFFB0000u) << "16.16 rebuilt from the halfwords";
  const auto vol = calls_of("func_800341BC");
  ASSERT_EQ(vol.size(), 2u);
  EXPECT_EQ(vol[0].args[1], 110u);
  EXPECT_EQ(vol[0].args[5], work + 872);
  EXPECT_EQ(vol[0].args[6], 0x0488000Bu);
  EXPECT_EQ(vol[1].args[1], 80u);
  EXPECT_EQ(vol[1].args[5], work + 888);
  EXPECT_EQ(vol[1].args[6], 0x0488000Cu);
  EXPECT_EQ(peek_s16(work + 864), 1000);
  EXPECT_EQ(peek_s16(work + 868), 2000 - 100) << "100 ahead along heading 0";
  EXPECT_EQ(peek32(work + kBodyHit), 0u);
  EXPECT_EQ(peek32(work + kGuardHitWord), 0u);
  EXPECT_EQ(peek16(work + kWorkFlags), 0x03u) << "not seen";
}

// The frame's animation: the one its mode routine kept plays on; one the
// mode routine requested (+172 changed) starts from its first frame.
TEST_P(RuinShieldTest, TheFrameStartsANewlyRequestedAnimation) {
  put_words(cp.modes + 4, {kRoutineA});
  for (uint32_t request : {0x33u, 7u}) {
    SCOPED_TRACE(request);
    forget_calls();
    shield(1, 0);
    poke8(work + kAnim, 0x33);
    by_address = [this, request](const port_test::address_call&) {
      poke8(work + kAnim, request);
      return 0u;
    };
    expect_calls(frame_calls(kRoutineA, request == 0x33 ? -1 : 7));
    expect_effect(work, frame_fields({{kAnim, 1, request}}));
    call(cp.main, work);
    const auto starts = calls_of("func_800322A8");
    const auto plays = calls_of("func_80032488");
    if (request == 0x33) {
      EXPECT_TRUE(starts.empty());
      ASSERT_EQ(plays.size(), 1u);
      EXPECT_EQ(plays[0].args[0], work);
    } else {
      EXPECT_TRUE(plays.empty());
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(std::vector<uint32_t>({starts[0].args[0], starts[0].args[1], starts[0].args[2]}),
                (std::vector<uint32_t>{work, 7, 0}));
    }
  }
}

// A home guard more than 10 from home walks home from its watch; a shot
// needs the fire animation's end and a cooldown of 0 (15 frames); a full
// pool skips the shot, not the cycle.
TEST_P(RuinShieldTest, WatchAndShots) {
  for (uint32_t d : {10u, 11u}) {
    shield(1, 0, true);
    home_dist = d;
    // The distance from home +920; beyond 10 the walk home (mode 6).
    expect_calls({{"func_800302E4", {work + 20, work + 920}}});
    expect_effect(work, d > 10 ? std::vector<field_value>{{8, 1, 6}} : std::vector<field_value>{});
    call(cp.watch, work);
    EXPECT_EQ(peek8(work + 8), d > 10 ? 6u : 1u);
  }

  shield(2, 3);
  poke16(work + kCooldown, 3);
  poke16(work + kTimer, 50);
  poke16(work + kHeading, 0x1234 & 0xFFF);
  poke32(work + 392, 0x00640032);  // muzzle x 50, y 100
  poke32(work + 396, 0x00000096);  // z 150
  shot = 0x8009CF88;
  // The shot's slot as the allocator's stand-in hands it out, over the
  // pattern.
  fill_pattern(shot, 268);
  as_allocated(shot, true);
  anim_end(true);
  int frames = 0;
  // The fire step from the copy's table each frame, the attack's time
  // +844 and the cooldown +848 counting down; the shot leaves once the
  // cooldown is 0 (behaviour 4, animation 4, the cooldown 15 counted
  // down in the same frame).
  while (peek8(work + kBehaviour) == 3 && frames < 20) {
    expect_calls({{cp.fire, {work}}});
    const uint32_t t = peek16(work + kTimer), cd = peek16(work + kCooldown);
    expect_effect(work, cd ? std::vector<field_value>{{kTimer, 2, t - 1}, {kCooldown, 2, cd - 1}}
                           : std::vector<field_value>{{kBehaviour, 1, 4}, {kAnim, 1, 4},
                                                      {kTimer, 2, t - 1}, {kCooldown, 2, 14}});
    // The shot: class 9 of subtype 3, alive, at the muzzle point (its 8
    // bytes, and its x, y, z in 16.16), the shield's heading.
    if (cd == 0)
      expect_effect(shot, {{0, 1, 1},           {2, 2, 0x0309},      {20, 4, 0x00640032},
                           {24, 4, peek32(work + 396)}, {28, 4, 50u << 16}, {32, 4, 100u << 16},
                           {36, 4, 150u << 16}, {100, 2, 0x234}});
    call(cp.attack, work);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(peek16(shot + 2), 0x0309u);
  EXPECT_EQ(peek8(shot), 1u);
  EXPECT_EQ(peek16(shot + 20), 50u);
  EXPECT_EQ(peek32(shot + 32), 100u << 16);
  EXPECT_EQ(peek32(shot + 36), 150u << 16);
  EXPECT_EQ(peek16(shot + 100), 0x234u);
  const auto fly = calls_of("func_8002FFC4");
  ASSERT_EQ(fly.size(), 1u);
  EXPECT_EQ(fly[0].args[2], 0x234u);
  EXPECT_EQ(fly[0].args[3], 2048u);
  EXPECT_EQ(fly[0].args[4], 320u);
  EXPECT_EQ(peek16(work + kCooldown), 14u) << "15, counted down in the same frame";
  EXPECT_EQ(peek16(work + kTimer), 46u);
  EXPECT_EQ(peek8(work + kAnim), 4u);

  forget_calls();
  shield(2, 3);
  poke16(work + kCooldown, 0);
  shot = 0;
  expect_calls({{cp.fire, {work}}});
  expect_effect(work, {{kBehaviour, 1, 4}, {kAnim, 1, 4}, {kTimer, 2, peek16(work + kTimer) - 1},
                       {kCooldown, 2, 14}});
  call(cp.attack, work);
  EXPECT_EQ(peek8(work + kBehaviour), 4u);
  EXPECT_EQ(peek16(work + kCooldown), 14u);
  EXPECT_TRUE(calls_of("func_8002FFC4").empty());
}

// After a broken guard it slides away from the blow at 0, 7, 9, 6, 3, 0 by
// the frame count; the knock-back flies 21 up five times and 21 down four
// times; the death comes only at the landing animation's end.
TEST_P(RuinShieldTest, SlideKnockBackAndDeath) {
  shield(4, 0);
  poke32(work + kDir, 0);
  poke16(work + kTimer, 0);
  poke16(work + kZ, 1000);
  anim_end(false);
  std::vector<int32_t> steps;
  const std::vector<int32_t> expected = {0, 0, 0, 7, 7, 7, 7, 7, 9, 9, 9, 9, 9, 9,
                                         6, 6, 6, 6, 6, 6, 3, 3, 3, 3, 3, 3, 0, 0};
  // Each frame slides along the blow's side turned round (its sine and
  // cosine), counting +844.
  const std::vector<port_test::expected_call> away = {{"rsin", {0x800u}}, {"rcos", {0x800u}}};
  for (int n = 1; n <= 28; ++n) {
    const int32_t z = peek_s16(work + kZ);
    expect_calls(away);
    std::vector<field_value> f = {{kTimer, 2, uint32_t(n)}};
    if (expected[n - 1]) f.push_back({kZ, 2, uint32_t(z - expected[n - 1]) & 0xFFFF});
    expect_effect(work, f);
    call(cp.guard_broken, work);
    steps.push_back(z - peek_s16(work + kZ));
  }
  EXPECT_EQ(steps, expected);
  anim_end(true);
  poke8(work + kHome, 1);
  // At the animation's end a home guard walks home (mode 6).
  expect_calls(away);
  expect_effect(work, {{8, 1, 6}, {kTimer, 2, 29}});
  call(cp.guard_broken, work);
  EXPECT_EQ(peek8(work + 8), 6u);

  shield(5, 0);
  poke16(work + kWorkFlags, 0x08);
  anim_end(false);
  // The knock-back's steps from the copy's table: the start (airborne,
  // animation 13), the flight, the landing.
  expect_calls({{cp.knock_start, {work}}});
  expect_effect(work, {{kBehaviour, 1, 1}, {kAir, 1, 1}, {kAnim, 1, 13}, {kTimer, 2, 0}});
  call(cp.knock, work);
  EXPECT_EQ(peek8(work + kAnim), 13u);
  EXPECT_EQ(peek8(work + kAir), 1u);
  poke16(work + kY, 0);
  std::vector<int32_t> rise;
  const int32_t flight[] = {-21, -21, -21, -21, -21, 21, 21, 21, 21, 0, 0};
  for (int k = 0; k < 11; ++k) {
    const int32_t y = peek_s16(work + kY);
    // Up 21 five frames, carried back 56 a frame; down 21 four, back 24;
    // the counts +844 and +846.
    expect_calls({{cp.knock_fly, {work}}});
    std::vector<field_value> f = {{kY, 2, uint32_t(y + flight[k]) & 0xFFFF},
                                  {kTimer, 2, uint32_t(k + 1)}, {846, 2, uint32_t(k + 1)}};
    if (k < 9) f.push_back({kZ, 2, uint32_t(peek_s16(work + kZ) - (k < 5 ? 56 : 24)) & 0xFFFF});
    expect_effect(work, f);
    call(cp.knock, work);
    rise.push_back(peek_s16(work + kY) - y);
  }
  EXPECT_EQ(rise, (std::vector<int32_t>{-21, -21, -21, -21, -21, 21, 21, 21, 21, 0, 0}));
  anim_end(true);
  expect_calls({{cp.knock_fly, {work}}});
  expect_effect(work, {{kBehaviour, 1, 2}, {kAir, 1, 0}, {kAnim, 1, 14}, {kTimer, 2, 12},
                       {846, 2, 12}});
  call(cp.knock, work);
  EXPECT_EQ(peek8(work + kBehaviour), 2u);
  EXPECT_EQ(peek8(work + kAir), 0u);
  EXPECT_EQ(peek8(work + kAnim), 14u);

  poke16(work + kHp, 0);
  anim_end(false);
  // The landing slides on 5 a frame; dead, it dies at the animation's end.
  expect_calls({{cp.knock_land, {work}}});
  expect_effect(work, {{kZ, 2, uint32_t(peek_s16(work + kZ) - 5) & 0xFFFF}});
  call(cp.knock, work);
  EXPECT_EQ(peek8(work + 8), 5u) << "no death before the landing's end";
  effect = 0x800A3B40;
  // The effect's slot as the allocator's stand-in hands it out, over the
  // pattern.
  fill_pattern(effect, 72);
  as_allocated(effect, false);
  anim_end(true);
  expect_calls({{cp.knock_land, {work}}});
  expect_effect(work, {{8, 2, 7}, {kZ, 2, uint32_t(peek_s16(work + kZ) - 5) & 0xFFFF}});
  {
    // The death's effect: common class 128 of byte +3 0x41, flags 5, at
    // the shield's 8 bytes +20 (its z as the landing leaves it).
    std::vector<field_value> fx = {{0, 1, 5}, {2, 2, 0x4180}};
    for (uint32_t i = 0; i < 8; ++i) fx.push_back({56 + i, 1, peek8(work + 20 + i)});
    fx.push_back({60, 2, uint32_t(peek_s16(work + kZ) - 5) & 0xFFFF});
    expect_effect(effect, merged({fx}));
  }
  call(cp.knock, work);
  EXPECT_EQ(words(work + 8, 1)[0] & 0xFFFF, 7u);
  EXPECT_EQ(peek16(effect + 2), 0x4180u);
  EXPECT_EQ(peek8(effect), 5u);
  // The death mode through the table: the burst at the body, the release
  // (reached by address: its pending mark).
  expect_calls(frame_calls(cp.die));
  expect_effect(work, frame_fields({{kY, 2, 0}}));
  expect_pending(kPool960, 5);
  call(cp.main, work);
  const auto burst = calls_of("func_80047148");
  ASSERT_EQ(burst.size(), 1u);
  EXPECT_EQ(burst[0].args[1], work + 384);
  EXPECT_TRUE(released(kPool960, 5));
}

// A home guard's walk lasts the frames it needs at 6 a frame to come home
// (none along an axis it does not move on); while walking home it only
// sounds 163 for blows; elsewhere it can be hit.
TEST_P(RuinShieldTest, TheWalkHome) {
  const struct {
    uint32_t heading;
    int32_t x, z, home_x, home_z;
    uint32_t frames;
  } cases[] = {{0, 0, 0, 500, 100, 16}, {1024, 0, 0, 61, 5000, 10}, {0, 0, 0, 0, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    shield(6, 1, true);
    poke16(work + kHeading, c.heading);
    poke16(work + kX, uint32_t(c.x));
    poke16(work + kZ, uint32_t(c.z));
    poke16(work + kHomeX, uint32_t(c.home_x));
    poke16(work + kHomeZ, uint32_t(c.home_z));
    anim_end(true);
    // The plan from the copy's table: the walk's frames home, animation 8.
    expect_calls({{cp.walk_plan, {work}}});
    expect_effect(work, {{kBehaviour, 1, 2}, {kAnim, 1, 8}, {kTimer, 2, c.frames}});
    call(cp.walk, work);
    EXPECT_EQ(peek16(work + kTimer), c.frames);
    EXPECT_EQ(peek8(work + kBehaviour), 2u);
    EXPECT_EQ(peek8(work + kAnim), 8u);
  }

  shield(6, 2, true);
  poke16(work + kHeading, 0);
  poke16(work + kZ, 0);
  poke16(work + kTimer, 2);
  anim_end(false);
  for (int i = 0; i < 3; ++i) {
    expect_calls({{cp.walk_step, {work}}});
    expect_effect(work, i < 2 ? std::vector<field_value>{{kZ, 2, uint32_t(-6 * (i + 1)) & 0xFFFF},
                                                         {kTimer, 2, uint32_t(1 - i)}}
                              : std::vector<field_value>{});
    call(cp.walk, work);
  }
  EXPECT_EQ(peek_s16(work + kZ), -12) << "two steps of 6 along heading 0, none once the count is used up";

  forget_calls();
  shield(6, 2, true);
  poke16(work + kHp, 80);
  poke32(work + kBodyHit, 0x10000010);
  poke32(work + kGuardHitWord, 0x08000010);
  // A home guard on its way takes no blow: each weapon's blow sounds 163.
  expect_calls({{"Sound_call2", {163u, work + 20}}, {"Sound_call2", {163u, work + 20}},
                {cp.walk_step, {work}}});
  expect_effect(work, {});
  call(cp.walk, work);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{163, 163}));
  EXPECT_EQ(peek16(work + kHp), 80u);
  EXPECT_EQ(peek8(work + 8), 6u);
  // Blows of no weapon kind make no sound on the way home.
  forget_calls();
  shield(6, 2, true);
  poke32(work + kBodyHit, 0x00000010);
  poke32(work + kGuardHitWord, 0x00000010);
  expect_calls({{cp.walk_step, {work}}});
  expect_effect(work, {});
  call(cp.walk, work);
  EXPECT_TRUE(sound_ids().empty());

  forget_calls();
  shield(6, 2, false);
  poke16(work + kBodySum, 0);
  poke32(work + kGuardHitWord, 0);
  poke32(work + kBodyHit, 0x10000010);
  // Any other walker takes it (the direction to +880, sound 160, the
  // flash, the sum); its step goes on.
  expect_calls({{"func_80031F84", {work + 20, work + 880, 0u, 0u}},
                {"Sound_call2", {160u, work + 20}},
                {cp.walk_step, {work}}});
  expect_effect(work, {{kZ, 2, uint32_t(peek_s16(work + kZ) - 6) & 0xFFFF}, {kHp, 2, 64},
                       {kPrevHp, 2, 80}, {kColour, 2, 0x7FFF}, {kBodySum, 2, 16}});
  call(cp.walk, work);
  EXPECT_EQ(peek16(work + kHp), 64u);
  EXPECT_EQ(sound_ids().front(), 160u);
}

// The modes' answers to blows: the watch goes to the knock-back on a blow
// past the threshold and to the attack (animation 0) on one it absorbs,
// and otherwise turns to a seen player by at most 52, going on to the
// attack when the animation ends; the attack, the broken guard and the walk
// (not home) go to the knock-back (behaviour 0) and do nothing else.
TEST_P(RuinShieldTest, EachModeAnswersItsBlowsAndTheWatchTurnsToASeenPlayer) {
  const struct {
    const char* what;
    uint32_t mode, sub, routine, body_hit, flags;
    bool anim_end;
    uint32_t mode_after, sub_after, anim_after, heading_after;
  } cases[] = {
      {"watch: knocked back", 1, 0, cp.watch, 0x0800000B, 0x20, false, 5, 0, 0x33, 0x100},
      {"watch: absorbed", 1, 0, cp.watch, 0x10000005, 0x20, false, 2, 0, 0, 0x100},
      {"watch: seen, turning", 1, 0, cp.watch, 0, 0x20, false, 1, 0, 0x33, 0x128},
      {"watch: seen, the animation ends", 1, 0, cp.watch, 0, 0x20, true, 2, 0, 0, 0x128},
      {"watch: unseen", 1, 0, cp.watch, 0, 0x00, true, 1, 0, 0x33, 0x100},
      {"attack: knocked back", 2, 3, cp.attack, 0x0800000B, 0, false, 5, 0, 0x33, 0x100},
      {"broken guard: knocked back", 4, 2, cp.guard_broken, 0x0800000B, 0, false, 5, 0, 0x33,
       0x100},
      {"walk: knocked back", 6, 2, cp.walk, 0x0800000B, 0, false, 5, 0, 0x33, 0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    shield(c.mode, c.sub);
    poke8(work + kAnim, 0x33);
    poke16(work + kHp, 80);
    poke16(work + kHeading, 0x100);
    poke16(work + kWorkFlags, c.flags);
    poke16(work + kBodySum, 20);
    poke16(work + kTimer, 9);
    poke16(work + kCooldown, 0);
    poke32(work + kBodyHit, c.body_hit);
    poke32(work + kGuardHitWord, 0);
    anim_end(c.anim_end);
    turn = 40;
    put_words(cp.attack_subs, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA});
    put_words(cp.walk_subs, {kRoutineA, kRoutineA, kRoutineA, kRoutineA});
    // A blow on the body: the direction to its hit point +880 and the
    // sound; one past the threshold knocks it back (mode 5, behaviour 0),
    // one absorbed ends the watch (mode 2, animation 0). A seen player is
    // turned to at 52; at the animation's end the watch ends.
    const bool knocked = c.mode_after == 5, absorbed = c.body_hit && !knocked;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    if (c.body_hit) {
      calls = {{"func_80031F84", {work + 20, work + 880, 0x100u, 0u}},
               {"Sound_call2", {knocked ? 162u : 160u, work + 20}}};
      f = {{kPrevHp, 2, 80}, {kColour, 2, 0x7FFF}};
    }
    if (knocked)
      f.insert(f.end(), {{8, 1, 5}, {kBehaviour, 1, 0}, {kHp, 2, 69},
                         {kWorkFlags, 2, c.flags | 0x08}, {kBodySum, 2, 0}});
    if (absorbed) f.insert(f.end(), {{8, 1, 2}, {kHp, 2, 75}, {kAnim, 1, 0}, {kBodySum, 2, 25}});
    if (!c.body_hit && c.heading_after != 0x100) {
      calls = {{"func_80031BEC", {work + kX, 0x800B51C4u, 0x100u, 52u}}};
      f = {{kHeading, 2, 0x128}};
      if (c.anim_end) f.insert(f.end(), {{8, 1, 2}, {kAnim, 1, 0}});
    }
    expect_calls(calls);
    expect_effect(work, f);
    call(c.routine, work);
    EXPECT_EQ(peek8(work + 8), c.mode_after);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub_after);
    EXPECT_EQ(peek8(work + kAnim), c.anim_after);
    EXPECT_EQ(peek16(work + kHeading), c.heading_after);
    EXPECT_TRUE(address_calls.empty()) << "no behaviour runs";
    EXPECT_EQ(peek16(work + kTimer), 9u) << "the attack time counts only in the attack's frames";
    const auto turns = calls_of("func_80031BEC");
    ASSERT_EQ(turns.size(), c.heading_after != 0x100 ? 1u : 0u);
    if (!turns.empty()) {
      EXPECT_EQ(std::vector<uint32_t>({turns[0].args[0], turns[0].args[1], turns[0].args[2],
                                       turns[0].args[3]}),
                (std::vector<uint32_t>{work + kX, 0x800B51C4, 0x100, 52}));
    }
  }
}

// The landing's end with hit points left: the recovery, animation 15 after
// a blow from the front (bit 3 of +840), else 12; the walk's step counts
// first and ends at the animation's end once its count is used up
// (animation 7), and walks on while the animation plays.
TEST_P(RuinShieldTest, TheLandingAndTheWalkEndAtTheirAnimationsEnd) {
  for (uint32_t flags : {0x08u, 0x10u}) {
    SCOPED_TRACE(flags);
    forget_calls();
    shield(5, 2);
    poke16(work + kHp, 30);
    poke16(work + kWorkFlags, flags);
    poke16(work + kTimer, 7);
    poke32(work + kDir, 0);
    anim_end(true);
    // The landing slides 5 along its side turned round; at the animation's
    // end the recovery (behaviour 3, animation 15 after a guard broken by a
    // blow, else 12), its count from 0.
    expect_calls({{"rsin", {0x800u}}, {"rcos", {0x800u}}});
    expect_effect(work, {{kBehaviour, 1, 3}, {kZ, 2, uint32_t(peek_s16(work + kZ) - 5) & 0xFFFF},
                         {kAnim, 1, flags == 0x08 ? 15u : 12u}, {kTimer, 2, 0}});
    call(cp.knock_land, work);
    EXPECT_EQ(peek8(work + kBehaviour), 3u);
    EXPECT_EQ(peek16(work + kTimer), 0u);
    EXPECT_EQ(peek8(work + kAnim), flags == 0x08 ? 15u : 12u);
    EXPECT_EQ(peek8(work + 8), 5u);
  }
  const struct {
    uint32_t timer;
    bool anim_end;
    uint32_t sub_after, anim_after, timer_after;
  } walks[] = {{0, true, 3, 7, 0}, {0, false, 2, 0x33, 0}, {1, true, 3, 7, 0},
               {2, true, 2, 0x33, 1}};
  for (const auto& c : walks) {
    SCOPED_TRACE(testing::Message() << "walk " << c.timer << " " << c.anim_end);
    shield(6, 2);
    poke8(work + kAnim, 0x33);
    poke16(work + kTimer, c.timer);
    poke16(work + kHeading, 0);
    poke16(work + kZ, 100);
    anim_end(c.anim_end);
    // A step of 6 along the facing (its sine and cosine turned round); the
    // count +844 down, and at its end with the animation's the walk ends
    // (behaviour 3, animation 7).
    expect_calls({{"rsin", {0x800u}}, {"rcos", {0x800u}}});
    expect_effect(work, {{kBehaviour, 1, c.sub_after}, {kAnim, 1, c.anim_after},
                         {kTimer, 2, c.timer_after}, {kZ, 2, 94}});
    call(cp.walk_step, work);
    EXPECT_EQ(peek8(work + kBehaviour), c.sub_after);
    EXPECT_EQ(peek8(work + kAnim), c.anim_after);
    EXPECT_EQ(peek16(work + kTimer), c.timer_after);
    EXPECT_EQ(peek_s16(work + kZ), 94) << "6 along heading 0 (not a home guard)";
  }
}

// The guard mode: a broken guard (a heavy blow on the shield) goes to the
// broken mode with animation 9 and nothing else; a body blow that knocks it
// back goes to mode 5; a blow the guard holds, or none, runs the guard
// behaviour of this stage's table by +9.
TEST_P(RuinShieldTest, TheGuardModeByItsReceivers) {
  const struct {
    const char* what;
    uint32_t guard_hit, body_hit;
    uint32_t mode_after, anim_after;
    bool runs_sub_state;
  } cases[] = {
      {"no blow", 0, 0, 3, 0x33, true},
      {"held on the shield", 0x1000000A, 0, 3, 0x33, true},
      {"guard broken", 0x30000001, 0, 4, 9, false},
      {"knocked back", 0, 0x28000010, 5, 0x33, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke8(work + 8, 3);
    poke8(work + kBehaviour, 2);
    poke8(work + kAnim, 0x33);
    poke16(work + kHp, 10);
    poke16(work + kTimer, 0x77);
    poke16(work + kWorkFlags, 0x0003);
    poke16(work + kGuardSum, 30);
    poke16(work + kBodySum, 0);
    poke32(work + kGuardHitWord, c.guard_hit);
    poke32(work + kBodyHit, c.body_hit);
    poke16(work + kX, 300);
    poke16(work + kZ, 500);
    blow = 0x10F00;
    put_words(cp.guard_subs, {kRoutineA, kRoutineB, kRoutineC});
    // The guard receiver first (the direction to +896; a blow that holds
    // pushes the shield 25 back along the side turned round), then the body
    // receiver (+880); while it holds, the guard's step from the table.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    if (c.guard_hit) calls.push_back({"func_80031F84", {work + 20, work + 896, 0u, 0u}});
    if (c.guard_hit && c.mode_after == 3) {
      calls.insert(calls.end(), {{"rsin", {0x1F00u}}, {"rcos", {0x1F00u}}});
      f = {{kX, 2, 290}, {kZ, 2, 523}, {kDir, 4, 0x1700}, {kGuardSum, 2, 40}};
    }
    if (c.guard_hit) calls.push_back({"Sound_call2", {163u, work + 20}});
    if (c.mode_after == 4)
      f = {{8, 1, 4}, {kBehaviour, 1, 0}, {kAnim, 1, 9}, {kWorkFlags, 2, 0x0001}, {kTimer, 2, 0},
           {kGuardSum, 2, 0}};
    if (c.body_hit) {
      calls.insert(calls.end(), {{"func_80031F84", {work + 20, work + 880, 0u, 0u}},
                                 {"Sound_call2", {162u, work + 20}}});
      f = {{8, 1, 5}, {kBehaviour, 1, 0}, {kHp, 2, 0}, {kPrevHp, 2, 10}, {kColour, 2, 0x7FFF},
           {kWorkFlags, 2, 0x13}, {kDir, 4, 0x1700}};
    }
    if (c.runs_sub_state) calls.push_back({kRoutineC, {work}});
    expect_calls(calls);
    expect_effect(work, f);
    call(cp.guard, work);
    EXPECT_EQ(peek8(work + 8), c.mode_after);
    EXPECT_EQ(peek8(work + kAnim), c.anim_after);
    if (c.runs_sub_state) {
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, kRoutineC);
      EXPECT_EQ(address_calls[0].args[0], work);
    } else {
      EXPECT_TRUE(address_calls.empty());
    }
    if (c.mode_after == 4) {
      EXPECT_EQ(peek16(work + kTimer), 0u);
      EXPECT_EQ(peek16(work + kWorkFlags) & 2, 0u);
    }
  }
}

// The steps' fixture: a pattern-filled work in slot 6 standing off the
// origin, class 9, the main executable's turns, sounds, sines and ground
// recorded or answered.
constexpr uint32_t kStepsWork = 0x8009F108 + 960 * 6;
constexpr uint32_t kStepsClass = 9;

struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class RuinShieldStepsTest : public port_test::StageLibraryTest,
                            public testing::WithParamInterface<shield_copy> {
 protected:
  RuinShieldStepsTest() : StageLibraryTest({GetParam().module}), cp(GetParam()) {
    load(GetParam().module);
    by_address = [](const port_test::address_call&) { return 0u; };
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kStepsClass, kClassRecord);
    // Class bytes 8 to 12: hit points 3 x 16, knock-back 40, guard limit
    // 50, body power 7, guard power 5.
    put_words(kClassRecord, {0, 0, 0x07322803, 0x00000005});
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("rsin", [](const port_test::import_call& c) {
      return c.args[0] == 1024 ? 4096u : 0u;
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return c.args[0] == 1024 ? 0u : 4096u;
    });
    record({"Sound_call2", "func_800322A8", "func_8002F9C4", "func_80036478"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-123); });
  }
  void fresh(uint8_t home) {
    fill_pattern(kStepsWork, 960);
    poke8(kStepsWork, 3);
    poke8(kStepsWork + 2, kStepsClass);
    poke8(kStepsWork + 3, home);
    poke16(kStepsWork + 20, uint16_t(-1234));
    poke16(kStepsWork + 22, 56);
    poke16(kStepsWork + 24, 789);
    import_calls.clear();
    address_calls.clear();
  }
  void set(const Fs& fs) {
    for (const F& f : fs)
      for (uint32_t b = 0; b < f.size; ++b) poke8(kStepsWork + f.off + b, f.v >> (8 * b));
  }
  const shield_copy& cp;
  int32_t turn = 0;
};

constexpr uint32_t kEnded = 0x85, kPlaying = 0x05;  // animation-end bit 7 of +167

// Each behaviour on a frame that ends it and on one that does not.
TEST_P(RuinShieldStepsTest, EachSubStateWritesWhatItsFrameCalls) {
  struct Case {
    const char* what;
    uint32_t shield_copy::*routine;
    uint8_t home;
    int32_t turn;
    Fs before, after;
    std::vector<uint32_t> sounds;
    std::vector<uint32_t> turn_limits;
  };
  const Case cases[] = {
      {"attack ready", &shield_copy::attack_ready, 0, 0, {{167, 1, kEnded}, {9, 1, 0}, {842, 2, 0x1234}},
       {{172, 1, 1}, {848, 2, 0}, {9, 1, 1}, {844, 2, 50}}, {}, {}},
      {"attack ready playing", &shield_copy::attack_ready, 0, 0, {{167, 1, kPlaying}, {9, 1, 0}}, {}, {}, {}},
      {"attack check, far round", &shield_copy::attack_check, 0, 105, {{167, 1, kEnded}, {9, 1, 1}},
       {{172, 1, 16}, {9, 1, 2}}, {}, {1024}},
      {"attack check, near", &shield_copy::attack_check, 0, -104, {{167, 1, kEnded}, {9, 1, 1}}, {{9, 1, 2}}, {},
       {1024}},
      {"attack check playing", &shield_copy::attack_check, 0, 300, {{167, 1, kPlaying}, {9, 1, 1}}, {}, {}, {}},
      {"attack turn, facing", &shield_copy::attack_turn, 0, 30, {{86, 2, 0x0FF0}, {164, 1, 20}, {9, 1, 2}},
       {{86, 2, 0x000E}, {172, 1, 3}, {9, 1, 3}}, {438}, {52}},
      {"attack turn, turning", &shield_copy::attack_turn, 0, -52, {{86, 2, 0x0100}, {164, 1, 7}, {9, 1, 2}},
       {{86, 2, 0x00CC}}, {}, {52}},
      {"attack turn, step 5", &shield_copy::attack_turn, 0, 51, {{86, 2, 0x0100}, {164, 1, 5}, {9, 1, 2}},
       {{86, 2, 0x0133}, {172, 1, 3}, {9, 1, 3}}, {438}, {52}},
      {"attack after", &shield_copy::attack_after, 0, 0, {{167, 1, kEnded}, {9, 1, 4}}, {{172, 1, 2}, {9, 1, 5}},
       {}, {}},
      {"attack after playing", &shield_copy::attack_after, 0, 0, {{167, 1, kPlaying}, {9, 1, 4}}, {}, {}, {}},
      {"attack next, time left", &shield_copy::attack_next, 0, 0, {{167, 1, kEnded}, {9, 1, 5}, {844, 2, 3}},
       {{9, 1, 1}, {172, 1, 1}}, {}, {}},
      {"attack next, home guard", &shield_copy::attack_next, 1, 0,
       {{167, 1, kEnded}, {8, 1, 2}, {9, 1, 5}, {844, 2, 0}}, {{9, 1, 0}, {172, 1, 1}, {8, 1, 3}},
       {}, {}},
      {"attack next, rover", &shield_copy::attack_next, 0, 0,
       {{167, 1, kEnded}, {8, 1, 2}, {9, 1, 5}, {844, 2, 0}}, {{9, 1, 0}, {172, 1, 1}, {8, 1, 6}},
       {}, {}},
      {"guard raise", &shield_copy::guard_raise, 0, 0, {{9, 1, 0}, {840, 2, 0x8081}, {842, 2, 0x00FF}},
       {{172, 1, 5}, {840, 2, 0x8083}, {9, 1, 1}, {844, 2, 61}}, {}, {}},
      {"guard hold", &shield_copy::guard_hold, 0, 0, {{167, 1, kEnded}, {9, 1, 1}, {844, 2, 4}}, {{844, 2, 3}},
       {}, {}},
      {"guard hold over", &shield_copy::guard_hold, 0, 0, {{167, 1, kEnded}, {9, 1, 1}, {844, 2, 1}},
       {{844, 2, 0}, {172, 1, 0}, {9, 1, 2}}, {}, {}},
      {"guard hold playing", &shield_copy::guard_hold, 0, 0, {{167, 1, kPlaying}, {9, 1, 1}, {844, 2, 1}}, {}, {},
       {}},
      {"guard lower", &shield_copy::guard_lower, 0, 0, {{167, 1, kEnded}, {8, 1, 3}, {840, 2, 0x80A3}},
       {{8, 2, 1}, {840, 2, 0x80A1}}, {}, {}},  // the mode halfword: behaviour 0
      {"guard lower playing", &shield_copy::guard_lower, 0, 0, {{167, 1, kPlaying}, {840, 2, 0x80A3}}, {}, {}, {}},
      {"recover, sliding back", &shield_copy::knock_recover, 0, 0,
       {{167, 1, kPlaying}, {844, 2, 7}, {852, 4, 1024}},
       {{844, 2, 8}, {20, 2, uint32_t(-1234 + 21)}}, {}, {}},
      {"recover, slowing", &shield_copy::knock_recover, 0, 0, {{167, 1, kPlaying}, {844, 2, 12}, {852, 4, 0}},
       {{844, 2, 13}, {24, 2, 789 + 10}}, {}, {}},
      {"recover, still; rover back to the attack", &shield_copy::knock_recover, 0, 0,
       {{167, 1, kEnded}, {844, 2, 14}, {852, 4, 0}, {8, 1, 5}, {9, 1, 3}},
       {{844, 2, 15}, {9, 1, 0}, {8, 1, 2}}, {}, {}},
      {"recover, home guard walks home", &shield_copy::knock_recover, 1, 0,
       {{167, 1, kEnded}, {844, 2, 4}, {852, 4, 0}, {8, 1, 5}, {9, 1, 3}},
       {{844, 2, 5}, {9, 1, 0}, {8, 1, 6}}, {}, {}},
      {"walk start, home guard", &shield_copy::walk_start, 1, -200, {{86, 2, 0x0064}, {9, 1, 0}, {840, 2, 0x8081}},
       {{86, 2, 0x0F9C}, {172, 1, 6}, {840, 2, 0x8083}, {9, 1, 1}}, {}, {256}},
      {"walk start, rover", &shield_copy::walk_start, 0, -200, {{86, 2, 0x0064}, {9, 1, 0}, {840, 2, 0x8081}},
       {{172, 1, 6}, {840, 2, 0x8083}, {9, 1, 1}}, {}, {}},
      {"walk plan playing, home guard", &shield_copy::walk_plan, 1, -200,
       {{86, 2, 0x0064}, {167, 1, kPlaying}, {9, 1, 1}}, {{86, 2, 0x0F9C}}, {}, {256}},
      {"walk plan playing, rover", &shield_copy::walk_plan, 0, -200,
       {{86, 2, 0x0064}, {167, 1, kPlaying}, {9, 1, 1}}, {}, {}, {}},
      {"walk end", &shield_copy::walk_end, 0, 0, {{167, 1, kEnded}, {8, 1, 6}, {840, 2, 0x80A3}},
       {{8, 2, 2}, {840, 2, 0x80A1}}, {}, {}},
      {"walk end playing", &shield_copy::walk_end, 0, 0, {{167, 1, kPlaying}, {8, 1, 6}}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(c.home);
    turn = c.turn;
    set(c.before);
    std::vector<uint8_t> want = bytes(kStepsWork, 960);
    const uint32_t heading = peek16(kStepsWork + 86);
    std::vector<field_value> fields;
    for (const F& f : c.after) {
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
      fields.push_back({f.off, f.size, f.v});
    }
    // The turns (toward the player, or home for the walk's), from the
    // heading before the turn, at the row's limits; the recovery's slide
    // along its direction +852 (its sine and cosine); the sounds at the
    // shield.
    const bool homeward =
        c.routine == &shield_copy::walk_start || c.routine == &shield_copy::walk_plan;
    std::vector<port_test::expected_call> calls;
    for (uint32_t limit : c.turn_limits)
      calls.push_back({"func_80031BEC", {kStepsWork + 20, homeward ? kStepsWork + 920 : 0x800B51C4u,
                                         uint32_t(int16_t(heading)), limit}});
    if (c.routine == &shield_copy::knock_recover) {
      const uint32_t dir = peek32(kStepsWork + 852);
      calls.push_back({"rsin", {dir}});
      calls.push_back({"rcos", {dir}});
    }
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kStepsWork + 20}});
    expect_calls(calls);
    expect_effect(kStepsWork, fields);
    call(cp.*c.routine, kStepsWork);
    const std::vector<uint8_t> got = bytes(kStepsWork, 960);
    for (uint32_t i = 0; i < 960; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        break;
      }
    std::vector<uint32_t> sounds;
    for (const auto& s : calls_of("Sound_call2")) {
      EXPECT_EQ(s.args[1], kStepsWork + 20);
      sounds.push_back(s.args[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
    std::vector<uint32_t> limits;
    for (const auto& t : calls_of("func_80031BEC")) {
      EXPECT_EQ(t.args[0], kStepsWork + 20);
      if (c.routine == &shield_copy::walk_start || c.routine == &shield_copy::walk_plan) {
        EXPECT_EQ(t.args[1], kStepsWork + 920) << "toward home";
      }
      EXPECT_EQ(t.args[2], uint32_t(int16_t(heading))) << "the heading before the turn";
      limits.push_back(t.args[3]);
    }
    EXPECT_EQ(limits, c.turn_limits);
  }
}

// The start-up: on the ground under it, facing the placement's eighth,
// full hit points, animation 5, body volume on, home kept.
TEST_P(RuinShieldStepsTest, TheStartUpStandsTheShieldReady) {
  fresh(1);
  poke8(kStepsWork + 12, 0xF5);  // eighth 5
  poke16(kStepsWork + 840, 0x8080);
  // The model, the sight record +904 (kind 3, height -200), the ground
  // under it, the standing animation 5.
  expect_calls({{"func_8002F9C4", {kStepsWork, 0u}},
                {"func_80036478", {kStepsWork + 904, 3u, uint32_t(-200)}},
                {"func_80048E6C", {kStepsWork}},
                {"func_800322A8", {kStepsWork, 5u, 0u}}});
  {
    std::vector<field_value> f = {
        {8, 4, 1},         {22, 2, uint32_t(-123) & 0xFFFF}, {32, 4, uint32_t(-123 * 65536)},
        {84, 2, 0},        {86, 2, 5 * 512},  {88, 2, 0},     {100, 4, 0},     {110, 2, 48},
        {116, 2, 0},       {120, 4, cp.coll}, {176, 2, 48},   {178, 2, 48},    {344, 2, 512},
        {346, 2, 512},     {348, 2, 512},     {350, 2, 0x4210}, {840, 2, 0x8081}, {844, 2, 180},
        {848, 2, 0},       {856, 2, 7},       {858, 2, 0},    {860, 2, 5},     {862, 2, 0},
        {872, 4, 0},       {876, 4, 0},       {888, 4, 0},    {892, 4, 0}};
    // Home: the place it stands on once on the ground; the count +846.
    f.insert(f.end(), {{920, 2, uint32_t(-1234) & 0xFFFF}, {922, 2, uint32_t(-123) & 0xFFFF},
                       {924, 2, 789}, {926, 2, peek16(kStepsWork + 26)}, {846, 2, 0}});
    expect_effect(kStepsWork, f);
  }
  call(cp.init, kStepsWork);
  EXPECT_EQ(peek16(kStepsWork + 116), 0u);
  EXPECT_EQ(peek32(kStepsWork + 100), 0u);
  EXPECT_EQ(peek16(kStepsWork + 84), 0u);
  EXPECT_EQ(peek16(kStepsWork + 88), 0u);
  EXPECT_EQ(peek8(kStepsWork) & 2, 2u);
  EXPECT_EQ(peek16(kStepsWork + 86), 5u * 512);
  EXPECT_EQ(words(kStepsWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kStepsWork});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  ASSERT_EQ(calls_of("func_80036478").size(), 1u);
  EXPECT_EQ(calls_of("func_80036478")[0].args[0], kStepsWork + 904);
  EXPECT_EQ(calls_of("func_80036478")[0].args[1], 3u);
  EXPECT_EQ(calls_of("func_80036478")[0].args[2], uint32_t(-200));
  EXPECT_EQ(peek32(kStepsWork + 120), cp.coll);
  EXPECT_EQ(peek16(kStepsWork + 110), 48u);
  EXPECT_EQ(peek16(kStepsWork + 176), 48u);
  EXPECT_EQ(peek16(kStepsWork + 178), 48u);
  EXPECT_EQ(peek_s16(kStepsWork + 22), -123);
  EXPECT_EQ(peek_s32(kStepsWork + 32), -123 * 65536);
  EXPECT_EQ(peek16(kStepsWork + 350), 0x4210u);
  EXPECT_EQ(peek8(kStepsWork + 8), 1u);
  EXPECT_EQ(peek8(kStepsWork + 9), 0u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 5u);
  EXPECT_EQ(peek16(kStepsWork + 844), 180u);
  EXPECT_EQ(peek16(kStepsWork + 840), 0x8081u);
  EXPECT_EQ(peek16(kStepsWork + 856), 7u);
  EXPECT_EQ(peek16(kStepsWork + 860), 5u);
  EXPECT_EQ(peek16(kStepsWork + 848), 0u);
  EXPECT_EQ(peek16(kStepsWork + 858), 0u);
  EXPECT_EQ(peek16(kStepsWork + 862), 0u);
  EXPECT_EQ(bytes(kStepsWork + 872, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(kStepsWork + 888, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(kStepsWork + 920, 8), bytes(kStepsWork + 20, 8));
  EXPECT_EQ(peek_s16(kStepsWork + 920), -1234);
  EXPECT_EQ(peek16(kStepsWork + 924), 789u);
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinShieldTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shield_copy>& i) { return i.param.name; });
INSTANTIATE_TEST_SUITE_P(Copies, RuinShieldStepsTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shield_copy>& i) { return i.param.name; });

}  // namespace ruin_shield_test
