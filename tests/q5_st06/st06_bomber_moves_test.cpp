// The flying machine's behaviours: the attack run's weave and its release
// rules, the projectile, the route flight's empty and carrying passes with
// their signals and height-keeping switch, the drop-point choice and the
// fall after a fatal hit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_bomber_moves_test {

// The machine and its cargo are neighbouring records of 960 bytes, while the projectile comes from
// another array with 268-byte slots.
constexpr uint32_t kWork = 0x8009F108 + 960 * 7;
constexpr uint32_t kCargo = 0x8009F108 + 960 * 8;
constexpr uint32_t kBomb = 0x8009CF88 + 268 * 4;
constexpr uint32_t kRouteRec = 0x80125278 + 80;
constexpr uint32_t kAttack = 0x80111264, kRoute = 0x8011146C, kShotDown = 0x8011193C;

class St06BomberMovesTest : public st06_fixture::St06Test {
 protected:
  St06BomberMovesTest() {
    record({"func_8002FEA4", "Sound_call2", "Swing_Camera2", "func_80031618"});
    // Side and projectile are read at the moment of the call, so a test switches the answer by
    // assigning the member. A `bomb` of 0 plays an empty pool, and then no slot is prepared.
    answer_import("func_80030418", [this](const port_test::import_call&) { return side; });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (bomb != 0) as_allocated(bomb, true);
      return bomb;
    });
    answer_import("func_80031198", [](const port_test::import_call&) { return 1234u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    seed_bomber(kWork, 1, 0, 48);
    poke32(kWork + 868, kRouteRec);
    // Each end takes eight bytes with x in the low half of the first word and y in the high half,
    // so end 1 starts at +8.
    put_words(kRouteRec, {0xFF9CFC18, 0, 0xFF3807D0, 0});  // end 0 (-1000, -100), end 1 (2000, -200)
    // Eight drop points follow from +16, with x at 100 times the index. Drop point 7 is therefore
    // reached at x = 700.
    for (uint32_t i = 0; i < 8; ++i) poke16(kRouteRec + 16 + 8 * i, uint16_t(100 * i));
    poke16(kWork + 812, 0x5E);
  }
  uint32_t flags() { return peek16(kWork + 812); }
  size_t count(const std::string& name) { return calls_of(name).size(); }
  using calls = std::vector<port_test::expected_call>;
  // A route step making `made` (the frame's move by (+68, +70) last, added
  // here) and changing `fields` beyond the speeds cleared at its start.
  void route_step(uint8_t step, bool held, calls made, std::vector<field_value> fields,
                  int32_t forward = 0, int32_t vertical = 0) {
    poke8(kWork + 11, step);
    // 255 at +167 is the value that lets the waiting steps go on. With 0 the wing-raising step of
    // the attack run stays where it is.
    poke8(kWork + 167, held ? 255 : 0);
    made.push_back({"func_8002FEA4", {kWork, uint32_t(forward), uint32_t(vertical), 0}});
    // The speeds are stated for every step, so a step that stops the machine must really leave 0
    // there and not the speed of the frame before.
    fields.insert(fields.begin(), {{68, 2, uint16_t(forward)}, {70, 2, uint16_t(vertical)}});
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kRoute, kWork);
  }
  static port_test::expected_call sound(uint32_t id) { return {"Sound_call2", {id, kWork + 20}}; }
  static port_test::expected_call heading_to(uint32_t end) {
    return {"func_80031198", {kWork + 20, end}};
  }
  // One frame of the attack run's step 1: the two points of the side test
  // (the machine's part point into +196), the weave, the move at 512, the
  // release timer; `then` after the move.
  void attack(uint32_t heading_after, uint32_t timer_after, const calls& then,
              std::vector<field_value> more = {}) {
    // Only the machine and the player's record are fixed here. The two point arguments are
    // accepted as they come.
    calls made = {{"func_80030418", {kWork, 0x800B51B0, port_test::any_word, port_test::any_word}},
                  {"func_8002FEA4", {kWork, 512, 0, 0}}};
    // The release follows the move, so the projectile starts after the machine has taken this
    // frame's step.
    made.insert(made.end(), then.begin(), then.end());
    std::vector<field_value> f = {{196, 4, peek32(kWork + 384)}, {200, 4, peek32(kWork + 388)},
                                  {86, 2, heading_after}, {68, 2, 512}, {816, 2, timer_after}};
    f.insert(f.end(), more.begin(), more.end());
    expect_calls(made);
    expect_effect(kWork, f);
    call(kAttack, kWork);
  }

  // The projectile as the release leaves it: bytes +8..+15 cleared, class 6
  // subtype 0x80, alive, +156..+163 and +100 cleared, at the part point
  // +384 and its 16.16 place.
  std::vector<field_value> bomb_fields() {
    const uint32_t p = kWork + 384;
    // The half 0x8006 puts 6 at +2 and 0x80 at +3. Shifting the raw halves by 16 keeps the sign:
    // -50 is 0xFFCE, which becomes 0xFFCE0000, or -50 in 16.16.
    return {{8, 4, 0},   {12, 4, 0}, {2, 2, 0x8006}, {0, 1, 1}, {156, 4, 0}, {160, 4, 0},
            {100, 4, 0}, {20, 4, peek32(p)}, {24, 4, peek32(p + 4)},
            {28, 4, uint32_t(peek16(p)) << 16}, {32, 4, uint32_t(peek16(p + 2)) << 16},
            {36, 4, uint32_t(peek16(p + 4)) << 16}};
  }

  // Side 2 leaves the heading as it is, so tests that are not about the weave can expect the
  // heading they set.
  uint32_t side = 2;
  uint32_t bomb = kBomb;
};

TEST_F(St06BomberMovesTest, AttackRunReleasesOnlyInRangeOutsideScenesWithoutHold) {
  struct row {
    uint32_t distance;
    uint8_t hold, event;
    size_t releases;
  };
  // The limit is strict, so 1023 releases and 1024 does not. The two rows that change the hold
  // byte or the event byte each block a release that the distance would allow.
  const row rows[] = {
      {1023, 0, 0, 1}, {1024, 0, 0, 0}, {1023, 1, 0, 0}, {1023, 0, 1, 0}, {0, 0, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.distance * 100 + r.hold * 10 + r.event);
    import_calls.clear();
    poke8(kWork + 10, r.hold);
    poke8(kWork + 11, 1);
    poke8(0x800C4C48, r.event);
    poke32(kWork + 864, r.distance);
    poke16(kWork + 814, 0x0035);
    // A timer at 0 makes this the release frame. It is loaded again with 29 even when a rule
    // blocks the release, so a blocked run waits for the next round and does not try again at
    // once.
    poke16(kWork + 816, 0);
    poke16(kWork + 86, 10);
    // Handed out by the pool (its header cleared, run flags 3) and set up.
    if (r.releases) {
      expect_effect(kBomb, merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0},
                                    {16, 4, 0}, {116, 4, 0}, {120, 4, 0}},
                                   bomb_fields()}));
    }
    attack(10, 29, r.releases ? calls{{"func_80031518"}, sound(232)} : calls{});
    EXPECT_EQ(count("func_80031518"), r.releases);
    EXPECT_EQ(peek_s16(kWork + 816), 29);  // (0x35 & 15) + 24
    // One frame later the timer only counts from 29 to 28, and the number of releases must not
    // grow.
    attack(10, 28, {});
    EXPECT_EQ(count("func_80031518"), r.releases);
    EXPECT_EQ(peek_s16(kWork + 816), 28);
  }
}

TEST_F(St06BomberMovesTest, ProjectileLeavesFromTheFirstPartPoint) {
  put_words(kWork + 384, {0x00C80064, 0x0000FFCE});  // x 100, y 200, z -50
  // A dirty slot handed out as is: the projectile's own clearing of +8..+15
  // shows.
  answer_import("func_80031518", [this](const port_test::import_call&) { return bomb; });
  fill_pattern(kBomb, 268);
  // The slot id at +1 is not among the projectile's fields, so the set-up has to leave it alone.
  poke8(kBomb + 1, 0x64);  // the slot id
  poke8(kWork + 11, 1);
  poke32(kWork + 864, 10);
  poke16(kWork + 814, 0x35);
  poke16(kWork + 86, 10);
  expect_effect(kBomb, bomb_fields());
  attack(10, 29, {{"func_80031518"}, sound(232)});
  EXPECT_EQ(peek16(kBomb + 2), 0x8006u);
  EXPECT_EQ(peek8(kBomb + 0), 1u);
  EXPECT_EQ(peek32(kBomb + 8), 0u);
  EXPECT_EQ(peek32(kBomb + 12), 0u);
  EXPECT_EQ(peek32(kBomb + 156), 0u);
  EXPECT_EQ(peek32(kBomb + 160), 0u);
  EXPECT_EQ(peek32(kBomb + 100), 0u);
  EXPECT_EQ(peek_s16(kBomb + 22), 200);
  EXPECT_EQ(peek32(kBomb + 36), uint32_t(-50 * 65536));
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{232});
  // 0x800B5274 is +196 of the player's record and 0x800B51C4 is its +20, so the player's position
  // is copied to the same offset that the machine uses for its own point.
  EXPECT_EQ(peek32(0x800B5274), peek32(0x800B51C4));  // the player's point for the side test
  // With the pool empty the request is still made and the timer still reloads, but nothing is set
  // up and no sound plays.
  bomb = 0;
  poke16(kWork + 816, 0);
  import_calls.clear();
  attack(10, 29, {{"func_80031518"}});
  EXPECT_EQ(count("Sound_call2"), 0u);
}

TEST_F(St06BomberMovesTest, AttackRunWeavesTowardThePlayerAndEndsForTheRoute) {
  struct row {
    uint32_t side;
    uint16_t heading_after;
  };
  // The turn is 24 a frame and headings wrap at 4096. Side 1 gives 10 - 24 = -14, which is 4082,
  // side 0 gives 34, side 2 keeps 10, and side 3 turns the same way as side 1.
  const row rows[] = {{1, 4082}, {0, 34}, {2, 10}, {3, 4082}};
  for (const row& r : rows) {
    side = r.side;
    poke8(kWork + 11, 1);
    poke8(kWork + 13, 2);  // 16 + 4 x 2
    poke16(kWork + 86, 10);
    poke16(kWork + 816, 5);
    attack(r.heading_after, 4, {});
    EXPECT_EQ(peek16(kWork + 86), r.heading_after);
  }
  const port_test::import_call c = calls_of("func_80030418").back();
  EXPECT_EQ(c.args[1], 0x800B51B0u);
  EXPECT_EQ(flags(), 0x5Eu);
  // Bit 8 asks the run to end, and the step answers by setting bit 0, so 0x15E becomes 0x15F. The
  // weave, the move and the timer still happen in that frame.
  poke16(kWork + 812, 0x15E);
  attack(4082 - 24, 3, {}, {{812, 2, 0x15F}});
  EXPECT_EQ(flags(), 0x15Fu);
}

TEST_F(St06BomberMovesTest, AttackRunRaisesItsWingsFirst) {
  poke8(kWork + 172, 10);
  poke8(kWork + 167, 0);
  expect_calls({sound(233)});
  expect_effect(kWork, {{172, 1, 5}});
  call(kAttack, kWork);
  EXPECT_EQ(peek8(kWork + 172), 5u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{233});
  // The second call finds the wings already on their way up: no second sound, and no change until
  // +167 reads 255.
  expect_calls({});
  expect_effect(kWork, {});
  call(kAttack, kWork);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  poke8(kWork + 167, 255);
  expect_calls({});
  expect_effect(kWork, {{11, 1, 1}, {172, 1, 10}});
  call(kAttack, kWork);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(peek8(kWork + 172), 10u);
  EXPECT_EQ(count("Sound_call2"), 1u);
}

TEST_F(St06BomberMovesTest, EmptyPassRacesLandsForCargoAndClimbsBack) {
  poke8(kWork + 874, 0);
  poke16(kWork + 814, 0x0003);
  poke8(kWork + 12, 0);
  poke8(kWork + 172, 10);  // as the attack run before the choice left it
  // The far end is the target: with +874 at 0 the heading goes to end 1 at +8. Random 3 picks drop
  // point 3, and bit 10 marks the route as under way, 0x5E to 0x45E.
  route_step(0, false, {heading_to(kRouteRec + 8), sound(230)},
             {{86, 2, 1234}, {11, 1, 6}, {172, 1, 12}, {875, 1, 3}, {812, 2, 0x45E}}, 384);
  EXPECT_EQ(peek8(kWork + 11), 6u);
  EXPECT_EQ(peek8(kWork + 875), 3u);
  EXPECT_EQ(peek8(kWork + 172), 12u);
  EXPECT_EQ(flags(), 0x45Eu);  // under way, height keeping still on
  EXPECT_EQ(args_of("func_80031198", 1), std::vector<uint32_t>{kRouteRec + 8});
  poke16(kWork + 20, 1999);
  route_step(6, false, {}, {{812, 2, 0x45E}}, 768);
  EXPECT_EQ(peek8(kWork + 11), 6u);
  poke16(kWork + 20, 2000);
  // End 1 lies at x = 2000, and on reaching it the machine stops in the same frame, so the forward
  // speed is 0 and not 768.
  route_step(6, false, {}, {{812, 2, 0x45E}, {11, 1, 7}});
  EXPECT_EQ(peek8(kWork + 11), 7u);
  poke16(kWork + 22, uint16_t(-201));
  // Height grows downward, so -201 is still above the end point at -200 and the descent goes on at
  // 256.
  route_step(7, false, {}, {{812, 2, 0x65E}}, 0, 256);
  EXPECT_EQ(flags() & 0x200, 0x200u);  // off from the descent on
  EXPECT_EQ(peek8(kWork + 11), 7u);
  poke16(kWork + 22, uint16_t(-200));
  // Landed: the other end next, the landing signal and its sound.
  route_step(7, false, {sound(231)},
             {{812, 2, 0x65E}, {874, 1, 1}, {172, 1, 0}, {12, 1, 2}, {11, 1, 8}}, 0, 256);
  EXPECT_EQ(peek8(kWork + 874), 1u);
  EXPECT_EQ(peek8(kWork + 12), 2u);  // landed
  EXPECT_EQ(peek8(kWork + 11), 8u);
  route_step(8, false, {heading_to(kRouteRec)}, {{86, 2, 1234}, {11, 1, 9}});
  EXPECT_EQ(args_of("func_80031198", 1).back(), kRouteRec);  // now for end point 0
  EXPECT_EQ(peek16(kWork + 86), 1234u);
  poke16(kWork + 22, uint16_t(-1599));
  route_step(9, false, {}, {}, 0, -256);
  EXPECT_EQ(peek8(kWork + 11), 9u);
  poke16(kWork + 22, uint16_t(-1600));
  // The climb ends at -1600, with the last move still made. It leads to step 1, not back to step
  // 0.
  route_step(9, false, {}, {{11, 1, 1}}, 0, -256);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  // Nothing linked: the same animations, no release signal.
  route_step(1, false, {}, {{11, 1, 5}, {172, 1, 1}}, 384);
  EXPECT_EQ(peek8(kWork + 11), 5u);
  route_step(5, true, {sound(229)}, {{11, 1, 3}, {172, 1, 2}});
  EXPECT_EQ(peek8(kWork + 11), 3u);
  // A new drop point (3, not the last one's 0), under way no more.
  route_step(3, true, {}, {{172, 1, 3}, {812, 2, 0x25E}, {875, 1, 3}, {876, 1, 3}, {11, 1, 4}});
  // Drops bit 9, so height keeping is on again, and sets bit 0: 0x25E becomes 0x05F. The next pass
  // starts with the race at step 6.
  route_step(4, true, {}, {{172, 1, 3}, {11, 1, 6}, {812, 2, 0x05F}});
  EXPECT_EQ(peek8(kWork + 11), 6u);
  EXPECT_EQ(flags(), 0x05Fu);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{230, 231, 229}));
  // Movement: the race at 768, the descent at 256, the climb at -256.
  const std::vector<uint32_t> fwd = args_of("func_8002FEA4", 1),
                              up = args_of("func_8002FEA4", 2);
  EXPECT_EQ(fwd[1], 768u);
  EXPECT_EQ(up[3], 256u);
  EXPECT_EQ(up[7], uint32_t(-256));
}

TEST_F(St06BomberMovesTest, CarryingPassAimsFarKeepsHeightOffAndSignalsTheRelease) {
  // A linked cargo changes the pass: the drop point is the far one, 7 or 0 depending on the end,
  // not a random one, and height keeping goes off from the first step.
  poke32(kWork + 808, kCargo);
  poke8(kWork + 874, 0);
  poke8(kWork + 12, 0x10);
  route_step(0, false, {heading_to(kRouteRec + 8), sound(230)},
             {{86, 2, 1234}, {11, 1, 1}, {172, 1, 0}, {875, 1, 7}, {812, 2, 0x65E}}, 384);
  EXPECT_EQ(peek8(kWork + 875), 7u);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(flags(), 0x65Eu);
  poke16(kWork + 20, 699);
  route_step(1, false, {}, {}, 384);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  // Drop point 7 is at x = 700. At 699 the machine keeps its 384, and at 700 it stops and the
  // release begins.
  poke16(kWork + 20, 700);
  route_step(1, false, {}, {{172, 1, 1}, {11, 1, 2}});
  EXPECT_EQ(peek8(kWork + 11), 2u);
  // The byte at +12 held 0x10 and must read exactly 8, so the release signal replaces the old
  // value and is not merged into it.
  route_step(2, true, {sound(229)}, {{172, 1, 2}, {11, 1, 3}, {12, 1, 8}});
  EXPECT_EQ(peek8(kWork + 12), 8u);  // the whole byte
  EXPECT_EQ(peek8(kWork + 11), 3u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{230, 229}));
  poke8(kWork + 874, 1);
  route_step(0, false, {heading_to(kRouteRec), sound(230)},
             {{86, 2, 1234}, {11, 1, 1}, {172, 1, 0}, {875, 1, 0}, {812, 2, 0x65E}}, 384);
  EXPECT_EQ(peek8(kWork + 875), 0u);
}

TEST_F(St06BomberMovesTest, TwoDropPointsInARowAreNeverEqual) {
  struct row {
    uint16_t r;
    uint8_t before, next;
  };
  // The low three bits of the random word pick the point. When that repeats the last one, 7 minus
  // it is taken: 3 gives 4, 0 gives 7 and 7 gives 0. As 7 is odd, the result can never equal the
  // old point.
  const row rows[] = {{0x0003, 3, 4}, {0x0003, 5, 3}, {0x0008, 0, 7}, {0x000F, 7, 0}};
  for (const row& c : rows) {
    poke16(kWork + 814, c.r);
    poke8(kWork + 876, c.before);
    route_step(3, true, {},
               {{172, 1, 3}, {812, 2, 0x5E}, {875, 1, c.next}, {876, 1, c.next}, {11, 1, 4}});
    EXPECT_EQ(peek8(kWork + 875), c.next);
    EXPECT_EQ(peek8(kWork + 876), c.next);
    EXPECT_EQ(peek8(kWork + 11), 4u);
  }
}

TEST_F(St06BomberMovesTest, FallKeepsItsForwardSpeedUntilWellIntoTheGround) {
  // As the route's race left it: forward 768, no vertical speed.
  poke16(kWork + 68, 768);
  poke16(kWork + 70, 0);
  // The first call only starts the fall: animation 9, step 1 and no move yet.
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {{172, 1, 9}, {11, 1, 1}});
  call(kShotDown, kWork);
  EXPECT_EQ(peek8(kWork + 172), 9u);
  EXPECT_EQ(count("func_80031618"), 1u);
  poke16(kWork + 22, 320);
  // The top byte is +11, so this word puts the fall in step 1 while +8 holds 1. The speed then
  // grows by 24 a frame, 0 to 24 and then 48.
  poke32(kWork + 8, 0x01000301);
  expect_calls({{"func_8002FEA4", {kWork, 768, 24, 0}}, {"func_80048E6C", {kWork}}});
  expect_effect(kWork, {{70, 2, 24}});
  call(kShotDown, kWork);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{768});
  EXPECT_EQ(args_of("func_8002FEA4", 2), std::vector<uint32_t>{24});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke16(kWork + 22, 321);
  // At 321, one unit past the limit, the move with 48 still happens before both speeds are
  // cleared. Writing 2 as a whole word at +8 also resets the action and step bytes.
  expect_calls({{"func_8002FEA4", {kWork, 768, 48, 0}},
                {"func_80048E6C", {kWork}},
                {"Swing_Camera2", {16, 1024, 8192, kWork + 20}}});
  expect_effect(kWork, {{70, 2, 0}, {68, 2, 0}, {8, 4, 2}});
  call(kShotDown, kWork);
  EXPECT_EQ(peek32(kWork + 8), 2u);
  EXPECT_EQ(peek_s16(kWork + 68), 0);
  EXPECT_EQ(count("Swing_Camera2"), 1u);
}

}  // namespace st06_bomber_moves_test
