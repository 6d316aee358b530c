// The movement and combat mods: faster skates, the quick skate start,
// shooting on the skates, hold to shoot, reduced damage and infinite weapon
// energy, each over the real hook table with recording compiled bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/binding/hooks.h"
#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "tests/frontend/mods/mods_fixture.h"

namespace movement_test {

using namespace mods_test;

namespace {

// The player's work. The absolute addresses the tests poke are mostly its fields: 0x800B51B9 is
// +9, the state byte, and 0x800B51BA the sub-state at +10.
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kEnemy = 0x8009F108;  // a work of another pool

constexpr uint32_t kMoveState = 0x8003D1E0;
constexpr uint32_t kMoveAlong = 0x8002FEA4;
constexpr uint32_t kControlStep = 0x8003F5D8;
constexpr uint32_t kActionMain = 0x8003C88C;
constexpr uint32_t kShotCheck = 0x8003FDA8;
constexpr uint32_t kDamage = 0x8004174C;
// The tests never call this address or the three after it themselves. They appear in the
// expectations as calls the mods make on their own.
constexpr uint32_t kSoundCall = 0x8001A008;
constexpr uint32_t kAnimStep = 0x8003234C;
constexpr uint32_t kShotStart = 0x80040B68;
constexpr uint32_t kWeaponStat1 = 0x80037604;

// Only one word is passed, yet the recorded call has four, so expectations pad the other three
// with zeros.
uint32_t call1(uint32_t address, uint32_t a0) { return mods_call(address, 1, &a0); }
uint32_t call4(uint32_t address, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  const uint32_t w[4] = {a0, a1, a2, a3};
  return mods_call(address, 4, w);
}

// Lets a table hold negative speeds as guest words: word(-40) is 0xFFFFFFD8.
uint32_t word(int32_t v) { return uint32_t(v); }

// The game's movement state of one work: it moves the player along its
// heading with the speeds the test gives, as the skating code does.
uint32_t g_move_work, g_forward, g_vertical, g_side;
// Records itself first, then calls kMoveAlong through mods_call, so that the move happens while
// the movement state is still running. The moved work comes from g_move_work and not from the
// argument, which lets a case run one work's state and move another.
uint32_t moving_state_body(uint32_t work, uint32_t, uint32_t, uint32_t) {
  g_calls.push_back({kMoveState, {work, 0, 0, 0}});
  call4(kMoveAlong, g_move_work, g_forward, g_vertical, g_side);
  return 0;
}

class MovementTest : public ModsTest {
 protected:
  // Writes the option index straight into the registry, without going through the panel. The mod
  // has to exist, as the result of mod_find is not checked.
  void set_option(const char* mod, int index) { mod_find(mod)->options[0].current = index; }
  // Flags are numbered from each byte's high bit. Flag 1218 is in byte 152 (1218 / 8) under mask
  // 0x20 (0x80 >> 2). The OR keeps the other seven flags of the byte.
  void flag_on(uint32_t n) { poke8(0x800BE378 + n / 8, peek8(0x800BE378 + n / 8) | 0x80 >> (n & 7)); }
  // One pass of the mods' pad filter, returning what the game would receive. Mods that work from
  // the pad hook do their work here, so a test may call it for that effect alone and ignore the
  // result.
  pad_record blank(uint16_t buttons) {
    pad_record r;
    pad_record_reset(&r);
    r.buttons = buttons;
    mods_pad_filter(&r);
    return r;
  }
};

TEST_F(MovementTest, FastSkatesScaleTheSkatingMovesOfThePlayerOnly) {
  // A body that only records would move nobody; this one makes the nested move that the mod has to
  // scale.
  hook_set_compiled_body(kMoveState, moving_state_body);
  start_modded("fast_skates");
  struct {
    const char* what;
    int speed;                    // option index: 1.5x, 2x, 3x
    uint32_t state_work;          // the work whose movement state runs
    uint32_t move_work;           // the work it moves
    uint32_t forward, vertical, side;
    // Forward and side are taken as signed 16-bit values, scaled and held within 32767 either way:
    // 20000 at 3x would be 60000 and becomes 32767, 7 at 1.5x is 10.5 and becomes 10, and
    // 0xABCD0064 counts as 100. Vertical passes through with all its 32 bits.
    uint32_t out_forward, out_vertical, out_side;
  } cases[] = {
      {"3x clamps up", 2, kPlayer, kPlayer, 20000, 5, word(-12000), 32767, 5, word(-32767)},
      {"3x of a small speed", 2, kPlayer, kPlayer, 100, word(-40), 0, 300, word(-40), 0},
      {"1.5x rounds toward zero", 0, kPlayer, kPlayer, 7, 7, word(-7), 10, 7, word(-10)},
      {"2x", 1, kPlayer, kPlayer, 1000, 1000, 3, 2000, 1000, 6},
      {"speeds are 16-bit words", 1, kPlayer, kPlayer, 0xABCD0064, 0x12345678, 0xFFFF, 200,
       0x12345678, word(-2)},
      {"an enemy's own movement", 2, kEnemy, kEnemy, 1000, 0, 1000, 1000, 0, 1000},
      {"an enemy moved during the player's state", 2, kPlayer, kEnemy, 1000, 0, 1000, 1000, 0,
       1000},
      {"the player moved by an enemy's state", 2, kEnemy, kPlayer, 1000, 0, 1000, 1000, 0, 1000},
  };
  // Scaling needs both works to be the player: the one whose state runs and the one being moved.
  // The last three cases break one or both conditions and expect the speeds untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_option("fast_skates", c.speed);
    g_calls.clear();
    g_move_work = c.move_work;
    g_forward = c.forward;
    g_vertical = c.vertical;
    g_side = c.side;
    call1(kMoveState, c.state_work);
    EXPECT_EQ(g_calls, (std::vector<game_call>{
                           {kMoveState, {c.state_work, 0, 0, 0}},
                           {kMoveAlong, {c.move_work, c.out_forward, c.out_vertical, c.out_side}}}));
  }

  // Outside the movement state the player's moves are unchanged.
  g_calls.clear();
  // The last case left the option at 3x, so a move wrongly scaled here would show 3000.
  call4(kMoveAlong, kPlayer, 1000, 1000, 1000);
  EXPECT_EQ(g_calls, (std::vector<game_call>{{kMoveAlong, {kPlayer, 1000, 1000, 1000}}}));

  // Switched off: the skating moves are the game's again.
  stderr_of([] { mod_set_enabled(mod_find("fast_skates"), 0); });
  g_calls.clear();
  g_move_work = kPlayer;
  // g_vertical and g_side keep the last case's 0 and 1000. The option is still 3x, so only the
  // switch can explain the unchanged speeds.
  g_forward = 1000;
  call1(kMoveState, kPlayer);
  EXPECT_EQ(calls_to(kMoveAlong),
            (std::vector<game_call>{{kMoveAlong, {kPlayer, 1000, g_vertical, g_side}}}));
}

// The player standing with the skate button held long enough.
struct start_setup {
  uint32_t state = 0;       // +9
  uint32_t buttons = 0x2000;
  uint32_t skate_mask = 0x2000;
  // Bit 0x02 is the one that matters: the failing case sets 0xFD, which is every other bit.
  uint32_t skate_flags = 0x02;
  uint32_t block = 0;
  // Quick starts at a hold count of 4 and Instant at 2; one less must leave the player standing.
  uint32_t hold = 4;
  // Only the argument of the hooked call. The pokes always go to the player's fields, so the
  // kEnemy case has everything else right and must still change nothing.
  uint32_t work = kPlayer;
};

TEST_F(MovementTest, QuickStartPutsThePlayerOnTheSkatesSooner) {
  start_modded("skate_quick_start");
  struct {
    const char* what;
    int option;  // 0 Quick, 1 Instant
    start_setup s;
    // Quick enters state 3 at sub-state 0 and leaves speed, shot byte and hold alone. Instant goes
    // to sub-state 4 with speed 832, adds bit 0x04 to the shot byte (0x40 becomes 0x44), and here
    // raises hold from 2 to 3.
    uint32_t state, sub, next, speed, shot, hold;
    bool sound;
  } cases[] = {
      {"Quick at 4", 0, {}, 3, 0, 0, 100, 0x40, 4, false},
      {"Quick at 3 waits", 0, {.hold = 3}, 0, 0x77, 0x66, 100, 0x40, 3, false},
      {"Instant at 2 cruises", 1, {.hold = 2}, 3, 4, 0, 832, 0x44, 3, true},
      {"Instant at 1 waits", 1, {.hold = 1}, 0, 0x77, 0x66, 100, 0x40, 1, false},
      {"button not held", 0, {.buttons = 0x4000}, 0, 0x77, 0x66, 100, 0x40, 4, false},
      {"skating not possible", 0, {.skate_flags = 0xFD}, 0, 0x77, 0x66, 100, 0x40, 4, false},
      {"start blocked", 0, {.block = 1}, 0, 0x77, 0x66, 100, 0x40, 4, false},
      {"not standing", 0, {.state = 1}, 1, 0x77, 0x66, 100, 0x40, 4, false},
      {"another work", 1, {.hold = 9, .work = kEnemy}, 0, 0x77, 0x66, 100, 0x40, 9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_option("skate_quick_start", c.option);
    poke8(0x800B51B9, c.s.state);
    // 0x77 and 0x66 match no result of a start, so they show whether the sub-state bytes were
    // written or left alone.
    poke8(0x800B51BA, 0x77);
    poke8(0x800B51BB, 0x66);
    poke16(0x800B52CC, c.s.buttons);
    poke16(0x800B52E4, c.s.skate_mask);
    poke8(0x800B531B, c.s.skate_flags);
    poke8(0x800B55FB, c.s.block);
    poke8(0x800B55FA, c.s.hold);
    poke16(0x800B51F4, 100);
    poke8(0x800B5324, 0x40);
    g_calls.clear();
    call1(kControlStep, c.s.work);
    EXPECT_EQ(peek8(0x800B51B9), c.state);
    EXPECT_EQ(peek8(0x800B51BA), c.sub);
    EXPECT_EQ(peek8(0x800B51BB), c.next);
    EXPECT_EQ(peek16(0x800B51F4), c.speed);
    EXPECT_EQ(peek8(0x800B5324), c.shot);
    EXPECT_EQ(peek8(0x800B55FA), c.hold);
    std::vector<game_call> expected{{kControlStep, {c.s.work, 0, 0, 0}}};  // the game's first
    if (c.sound) expected.push_back({kSoundCall, {140, 0, 0, 0}});
    EXPECT_EQ(g_calls, expected);
  }
}

TEST_F(MovementTest, QuickStartSpeedsUpTheStartAnimation) {
  start_modded("skate_quick_start");
  struct {
    const char* what;
    int option;
    uint32_t state, sub, a6, a7;
    // The tick is given in sub-states 1 and 3 and withheld in 0 and 4. An a6 of 5 holds it back in
    // sub-state 2 but not in 3, and an a7 of 0xFF holds it back even with a6 at 0.
    bool anim_step;        // Quick: one more animation tick
    uint32_t out_sub, out_speed;
    bool sound;            // Instant: straight into cruising
  } cases[] = {
      {"Quick, sub-state 1", 0, 3, 1, 0, 0, true, 1, 100, false},
      {"Quick, sub-state 2 mid-frame", 0, 3, 2, 5, 0, false, 2, 100, false},
      {"Quick, sub-state 3 mid-frame", 0, 3, 3, 5, 0, true, 3, 100, false},
      {"Quick, animation over", 0, 3, 2, 0, 0xFF, false, 2, 100, false},
      {"Quick, sub-state 0", 0, 3, 0, 0, 0, false, 0, 100, false},
      {"Quick, cruising", 0, 3, 4, 0, 0, false, 4, 100, false},
      {"Quick, not skating", 0, 1, 1, 0, 0, false, 1, 100, false},
      {"Instant, sub-state 2", 1, 3, 2, 5, 0xFF, false, 4, 832, true},
      {"Instant, cruising", 1, 3, 4, 0, 0, false, 4, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_option("skate_quick_start", c.option);
    poke8(0x800B51B9, c.state);
    poke8(0x800B51BA, c.sub);
    poke8(0x800B5256, c.a6);
    poke8(0x800B5257, c.a7);
    // A recognisable value: the extra kAnimStep call must pass this byte on as its second
    // argument.
    poke8(0x800B525C, 0x2A);
    poke16(0x800B51F4, 100);
    poke8(0x800B5324, 0x40);
    poke8(0x800B55FA, 7);
    g_calls.clear();
    call1(kActionMain, kPlayer);
    // Unlike in kControlStep, the mod acts ahead of the game's body here, so the body already runs
    // with the new sub-state and speed.
    std::vector<game_call> expected;
    if (c.anim_step) expected.push_back({kAnimStep, {kPlayer, 0x2A, 0, 0}});
    if (c.sound) expected.push_back({kSoundCall, {140, 0, 0, 0}});
    expected.push_back({kActionMain, {kPlayer, 0, 0, 0}});  // the game's after
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(peek8(0x800B51BA), c.out_sub);
    EXPECT_EQ(peek16(0x800B51F4), c.out_speed);
    EXPECT_EQ(peek8(0x800B5324), 0x40u) << "the start flag only from sub-state 0";
    EXPECT_EQ(peek8(0x800B55FA), 7u);
  }
}

TEST_F(MovementTest, SkateShootStartsAShotWhileSkating) {
  start_modded("skate_shoot");
  struct {
    uint32_t work, state, sub;
    bool shot;
  } cases[] = {
      {kPlayer, 3, 3, true}, {kPlayer, 3, 4, true},  {kPlayer, 3, 2, false},
      {kPlayer, 0, 3, false}, {kEnemy, 3, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << "/" << c.sub << " work " << std::hex << c.work);
    poke8(0x800B51B9, c.state);
    poke8(0x800B51BA, c.sub);
    // Bit 0x80 is set beforehand to show that a shot adds bit 0x01 to this byte and keeps the
    // rest: 0x80 becomes 0x81.
    poke8(0x800B5325, 0x80);
    g_calls.clear();
    call1(kShotCheck, c.work);
    std::vector<game_call> expected{{kShotCheck, {c.work, 0, 0, 0}}};
    if (c.shot) expected.push_back({kShotStart, {kPlayer, 2, 0, 0}});
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(peek8(0x800B5325), c.shot ? 0x81u : 0x80u);
  }
}

TEST_F(MovementTest, HoldToShootReleasesTheFireButtonWhileAShotIsUnderWay) {
  start_modded("hold_to_shoot");
  struct {
    const char* what;
    // Stored as one byte, so -1 becomes 0xFF. It has to count as negative, because only a value
    // above zero lets the mod act.
    int32_t usable;
    // A shot value of 64 counts as under way and 63 as over.
    uint32_t event, shot;
    uint16_t buttons, game;
  } cases[] = {
      {"shot under way", 1, 0, 64, 0x8000 | 0x0010, 0x0010},
      {"shot over", 1, 0, 63, 0x8000 | 0x0010, 0x8000 | 0x0010},
      {"in a town", 0, 0, 64, 0x8000, 0x8000},
      {"in a town (negative)", -1, 0, 200, 0x8000, 0x8000},
      {"during an event", 1, 1, 64, 0x8000, 0x8000},
      {"no fire button", 1, 0, 64, 0x4000, 0x4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_in_play();
    // The fire button's mask. The filter may clear only this bit, so 0x8010 reaches the game as
    // 0x0010.
    poke16(0x800B52EA, 0x8000);
    poke8(0x800B55FE, uint32_t(c.usable));
    poke8(0x800C4C48, c.event);
    poke8(0x800B5324, c.shot);
    EXPECT_EQ(blank(c.buttons).buttons, c.game);
  }
}

TEST_F(MovementTest, ReducedDamageCutsThePendingAmount) {
  start_modded("reduced_damage");
  struct {
    const char* what;
    int amount;  // Half, Quarter, None
    uint32_t work, event;
    int32_t life;
    // The low 24 bits are the amount and the high byte must survive. Division rounds up: half of 3
    // is 2, a quarter of 9 is 3 and a quarter of 1 stays 1, so only None brings pending damage to
    // zero.
    uint32_t damage, out;
  } cases[] = {
      {"Half", 0, kPlayer, 0, 10, 0x05000003, 0x05000002},
      {"Half of the largest", 0, kPlayer, 0, 10, 0x05FFFFFF, 0x05800000},
      {"Quarter of 1", 1, kPlayer, 0, 10, 0x00000001, 0x00000001},
      {"Quarter", 1, kPlayer, 0, 10, 0xA0000009, 0xA0000003},
      {"None keeps the high byte", 2, kPlayer, 0, 10, 0x05000003, 0x05000000},
      {"no damage pending", 2, kPlayer, 0, 10, 0x05000000, 0x05000000},
      {"during an event", 2, kPlayer, 1, 10, 0x05000003, 0x05000003},
      {"life 0", 2, kPlayer, 0, 0, 0x05000003, 0x05000003},
      {"another work", 2, kEnemy, 0, 10, 0x05000003, 0x05000003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mod_find("reduced_damage")->options[0].current = c.amount;
    poke8(0x800C4C48, c.event);
    poke16(0x800B521E, uint32_t(c.life));
    poke32(0x800B5338, c.damage);
    g_calls.clear();
    call1(kDamage, c.work);
    EXPECT_EQ(peek32(0x800B5338), c.out);
    // The game's damage routine still runs once in every case, even when the amount was cut to
    // nothing.
    EXPECT_EQ(g_calls, (std::vector<game_call>{{kDamage, {c.work, 0, 0, 0}}}));
  }
}

TEST_F(MovementTest, InfiniteEnergyFillsOwnedWeaponsUpToTheirLevel) {
  start_modded("infinite_weapon_energy");
  g_answers[kWeaponStat1] = [](const std::vector<uint32_t>& w) {
    // The second argument is the weapon number, so weapon 13's full energy is 113. An answer of 0
    // must leave weapon 6 at its 5.
    return w[1] == 6 ? 0u : 100 + w[1];  // weapon 6: no full energy
  };
  struct weapon {
    int w;
    bool owned;
    uint32_t level;
    // Energy is only raised: weapon 7 keeps 500 although its full value is 107. 0xFFFF is compared
    // as a signed 16-bit -1, so weapon 13 is filled to 113.
    uint32_t energy, out;
  } weapons[] = {
      {2, true, 0, 5, 102},     {3, true, 3, 103, 103},  {4, true, 4, 5, 5},
      {5, false, 0, 5, 5},      {6, true, 1, 5, 5},      {7, true, 2, 500, 500},
      {13, true, 0, 0xFFFF, 113},
  };
  // Runs again for each case, since the first one fills the energies. It never clears an owned
  // flag, which works because ownership is the same in all cases.
  auto seed = [&] {
    for (const weapon& w : weapons) {
      if (w.owned) flag_on(1216 + w.w);
      // Each weapon has an 8-byte entry with its level at +1 and its energy at +6, so weapon 2's
      // entry is at 0x800B56B4 and its energy at 0x800B56BA.
      poke8(0x800B56A4 + 8 * w.w + 1, w.level);
      poke16(0x800B56A4 + 8 * w.w + 6, w.energy);
    }
  };
  struct {
    const char* what;
    int32_t usable;
    bool in_play;
    bool fills;
  } cases[] = {
      {"playing", 1, true, true},
      {"in a town", 0, true, false},
      {"in the pause menu", 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seed();
    set_in_play();
    // Comes after set_in_play, since it replaces the field-play mode with the pause menu's.
    if (!c.in_play) poke8(0x800C1B10, 4);
    poke8(0x800B55FE, uint32_t(c.usable));
    g_calls.clear();
    // No button is needed: the pass through the pad filter is what triggers the filling.
    blank(0);
    for (const weapon& w : weapons)
      EXPECT_EQ(peek16(0x800B56A4 + 8 * w.w + 6), c.fills ? w.out : w.energy) << "weapon " << w.w;
    if (c.fills) {
      // Only owned weapons at levels 0-3 ask for their full energy.
      std::vector<game_call> expected;
      // Weapons 3 and 7 are asked about although they need nothing, and 6 although its answer is
      // 0. Weapon 4 is left out for its level and 5 because it is not owned.
      for (uint32_t w : {2u, 3u, 6u, 7u, 13u}) expected.push_back({kWeaponStat1, {kPlayer, w, 0, 0}});
      EXPECT_EQ(g_calls, expected);
    } else {
      // When the mod must not act, it may not even ask for a weapon's full energy.
      EXPECT_TRUE(g_calls.empty());
    }
  }
}

}  // namespace

}  // namespace movement_test
