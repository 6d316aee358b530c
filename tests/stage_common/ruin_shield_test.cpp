// The ruin shield in q5_st09: its two hit receivers, the ground and volumes
// of its frame, the displaced home guard, the shot's cooldown, the slide
// after a broken guard, the knock-back flight and the death at the landing's
// end, the walk home and the blows a walking home guard ignores.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_shield_test {

using namespace ruin_test;

constexpr uint32_t kMain = 0x8010E480;
constexpr uint32_t kWatch = 0x8010E94C;
constexpr uint32_t kAttack = 0x8010EA34;
constexpr uint32_t kBroken = 0x8010EF20;
constexpr uint32_t kKnock = 0x8010F020;
constexpr uint32_t kWalk = 0x8010F3A0;
constexpr uint32_t kDie = 0x8010F8B4;
constexpr uint32_t kDamage = 0x8010F8E8;
constexpr uint32_t kGuardHit = 0x8010FA68;
constexpr uint32_t kModes = 0x8011E0F0;
constexpr uint32_t kAttackSubs = 0x8011E110;
constexpr uint32_t kGuardSubs = 0x8011E128;
constexpr uint32_t kKnockSubs = 0x8011E134;
constexpr uint32_t kWalkSubs = 0x8011E144;

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kShieldClass = 6;

constexpr uint32_t kHome = 3, kSub = 9, kX = 20, kY = 22, kZ = 24, kHeading = 86, kHp = 110,
                   kAir = 116, kAnimCtl = 167, kAnim = 172, kPrevHp = 178, kColour = 350,
                   kFlags = 840, kTimer = 844, kCooldown = 848, kDir = 852, kBodySum = 858,
                   kGuardSum = 862, kBodyHit = 872, kGuardHitWord = 888, kHomeX = 920,
                   kHomeZ = 924;

class RuinShieldTest : public RuinTest {
 protected:
  RuinShieldTest() {
    load(&q5_st09::kModule);
    work = take(kPool960, 5, 0x25);
    poke8(work + 2, kShieldClass);
    put_words(kModes, {0x8010E7BC, kWatch, kAttack, 0x8010EDD4, kBroken, kKnock, kWalk, kDie});
    put_words(kAttackSubs,
              {0x8010EAC8, 0x8010EB04, 0x8010EB94, 0x8010EC64, 0x8010ED68, 0x8010ED90});
    put_words(kGuardSubs, {0x8010EE7C, 0x8010EEB0, 0x8010EEF4});
    put_words(kKnockSubs, {0x8010F05C, 0x8010F0A4, 0x8010F1B8, 0x8010F2D4});
    put_words(kWalkSubs, {0x8010F4A4, 0x8010F51C, 0x8010F780, 0x8010F888});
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
    poke8(work + kSub, sub);
    poke8(work + kHome, home ? 1 : 0);
  }
  void anim_end(bool on) { poke8(work + kAnimCtl, on ? 0xFF : 0); }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }

  uint32_t work = 0;
  uint32_t seen = 0, blow = 0, effect = 0, shot = 0, home_dist = 0;
  int32_t ground = 0, turn = 0;
};

// The body receiver: a weapon kind needed, hit points never below 0, the
// sum compared unsigned with the threshold 30; past it, or at no hit points
// left, the knock-back and the side the blow came from.
TEST_F(RuinShieldTest, TheBodyReceiver) {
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
    poke16(work + kFlags, 0);
    poke32(work + kDir, 0);
    poke16(work + kColour, 0x4210);
    blow = c.blow;
    EXPECT_EQ(call(kDamage, work), c.result);
    EXPECT_EQ(peek16(work + kBodySum), c.sum_after);
    EXPECT_EQ(peek16(work + kHp), c.hp_after);
    EXPECT_EQ(peek32(work + kDir), c.dir);
    EXPECT_EQ(peek16(work + kFlags), c.flags);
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
TEST_F(RuinShieldTest, TheGuardReceiver) {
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
    EXPECT_EQ(call(kGuardHit, work), c.result);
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
TEST_F(RuinShieldTest, TheFrameKeepsItToTheGroundAndRegistersItsVolumes) {
  put_words(kModes + 4, {kRoutineA});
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
    call(kMain, work);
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
  poke16(work + kFlags, 0x03);
  poke32(work + kBodyHit, 0x10000005);
  poke32(work + kGuardHitWord, 0x10000005);
  call(kMain, work);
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
  EXPECT_EQ(peek16(work + kFlags), 0x03u) << "not seen";
}

// A home guard more than 10 from home walks home from its watch; a shot
// needs the fire animation's end and a cooldown of 0 (15 frames); a full
// pool skips the shot, not the cycle.
TEST_F(RuinShieldTest, WatchAndShots) {
  for (uint32_t d : {10u, 11u}) {
    shield(1, 0, true);
    home_dist = d;
    call(kWatch, work);
    EXPECT_EQ(peek8(work + 8), d > 10 ? 6u : 1u);
  }

  shield(2, 3);
  poke16(work + kCooldown, 3);
  poke16(work + kTimer, 50);
  poke16(work + kHeading, 0x1234 & 0xFFF);
  poke32(work + 392, 0x00640032);  // muzzle x 50, y 100
  poke32(work + 396, 0x00000096);  // z 150
  shot = 0x8009CF88;
  fill(shot, 268, 0);
  anim_end(true);
  int frames = 0;
  while (peek8(work + kSub) == 3 && frames < 20) {
    call(kAttack, work);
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
  call(kAttack, work);
  EXPECT_EQ(peek8(work + kSub), 4u);
  EXPECT_EQ(peek16(work + kCooldown), 14u);
  EXPECT_TRUE(calls_of("func_8002FFC4").empty());
}

// After a broken guard it slides away from the blow at 0, 7, 9, 6, 3, 0 by
// the frame count; the knock-back flies 21 up five times and 21 down four
// times; the death comes only at the landing animation's end.
TEST_F(RuinShieldTest, SlideKnockBackAndDeath) {
  shield(4, 0);
  poke32(work + kDir, 0);
  poke16(work + kTimer, 0);
  poke16(work + kZ, 1000);
  anim_end(false);
  std::vector<int32_t> steps;
  for (int n = 1; n <= 28; ++n) {
    const int32_t z = peek_s16(work + kZ);
    call(kBroken, work);
    steps.push_back(z - peek_s16(work + kZ));
  }
  const std::vector<int32_t> expected = {0, 0, 0, 7, 7, 7, 7, 7, 9, 9, 9, 9, 9, 9,
                                         6, 6, 6, 6, 6, 6, 3, 3, 3, 3, 3, 3, 0, 0};
  EXPECT_EQ(steps, expected);
  anim_end(true);
  poke8(work + kHome, 1);
  call(kBroken, work);
  EXPECT_EQ(peek8(work + 8), 6u);

  shield(5, 0);
  poke16(work + kFlags, 0x08);
  anim_end(false);
  call(kKnock, work);
  EXPECT_EQ(peek8(work + kAnim), 13u);
  EXPECT_EQ(peek8(work + kAir), 1u);
  poke16(work + kY, 0);
  std::vector<int32_t> rise;
  for (int k = 0; k < 11; ++k) {
    const int32_t y = peek_s16(work + kY);
    call(kKnock, work);
    rise.push_back(peek_s16(work + kY) - y);
  }
  EXPECT_EQ(rise, (std::vector<int32_t>{-21, -21, -21, -21, -21, 21, 21, 21, 21, 0, 0}));
  anim_end(true);
  call(kKnock, work);
  EXPECT_EQ(peek8(work + kSub), 2u);
  EXPECT_EQ(peek8(work + kAir), 0u);
  EXPECT_EQ(peek8(work + kAnim), 14u);

  poke16(work + kHp, 0);
  anim_end(false);
  call(kKnock, work);
  EXPECT_EQ(peek8(work + 8), 5u) << "no death before the landing's end";
  effect = 0x800A3B40;
  fill(effect, 72, 0);
  anim_end(true);
  call(kKnock, work);
  EXPECT_EQ(words(work + 8, 1)[0] & 0xFFFF, 7u);
  EXPECT_EQ(peek16(effect + 2), 0x4180u);
  EXPECT_EQ(peek8(effect), 5u);
  call(kMain, work);
  const auto burst = calls_of("func_80047148");
  ASSERT_EQ(burst.size(), 1u);
  EXPECT_EQ(burst[0].args[1], work + 384);
  EXPECT_TRUE(released(kPool960, 5));
}

// A home guard's walk lasts the frames it needs at 6 a frame to come home
// (none along an axis it does not move on); while walking home it only
// sounds 163 for blows; elsewhere it can be hit.
TEST_F(RuinShieldTest, TheWalkHome) {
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
    call(kWalk, work);
    EXPECT_EQ(peek16(work + kTimer), c.frames);
    EXPECT_EQ(peek8(work + kSub), 2u);
    EXPECT_EQ(peek8(work + kAnim), 8u);
  }

  shield(6, 2, true);
  poke16(work + kHeading, 0);
  poke16(work + kZ, 0);
  poke16(work + kTimer, 2);
  anim_end(false);
  for (int i = 0; i < 3; ++i) call(kWalk, work);
  EXPECT_EQ(peek_s16(work + kZ), -12) << "two steps of 6 along heading 0, none once the count is used up";

  forget_calls();
  shield(6, 2, true);
  poke16(work + kHp, 80);
  poke32(work + kBodyHit, 0x10000010);
  poke32(work + kGuardHitWord, 0x08000010);
  call(kWalk, work);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{163, 163}));
  EXPECT_EQ(peek16(work + kHp), 80u);
  EXPECT_EQ(peek8(work + 8), 6u);

  forget_calls();
  shield(6, 2, false);
  poke16(work + kBodySum, 0);
  poke32(work + kGuardHitWord, 0);
  poke32(work + kBodyHit, 0x10000010);
  call(kWalk, work);
  EXPECT_EQ(peek16(work + kHp), 64u);
  EXPECT_EQ(sound_ids().front(), 160u);
}

}  // namespace ruin_shield_test
