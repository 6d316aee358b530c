// Stage 05's street machine: the carrier's and the gunner's start-ups and
// frames (variants, gunner, crew, ball, following the carrier, wheels), and
// the carrier's way over its waypoints.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st05_carrier_test {

constexpr uint32_t kGunnerMain = 0x80111898;
constexpr uint32_t kGunnerInit = 0x80111CEC;
constexpr uint32_t kGunnerRemove = 0x80112230;
constexpr uint32_t kCarrierMain = 0x801137AC;
constexpr uint32_t kCarrierInit = 0x801139EC;
constexpr uint32_t kPickExit = 0x80115E98;
constexpr uint32_t kSideExit = 0x801160F8;
constexpr uint32_t kReverse = 0x80116528;

constexpr uint32_t kCarrier = 0x8009F108;  // slot 32
constexpr uint32_t kGunner = 0x8009F4C8;   // slot 33
constexpr uint32_t kCrew = 0x8009F888;     // slot 34
constexpr uint32_t kBall = 0x8009CF88;
constexpr uint32_t kGunnerStates = 0x80131380;
constexpr uint32_t kCarrierStates = 0x801313DC;
constexpr uint32_t kRoutes = 0x80131790;
constexpr uint32_t kRoute = 0x80090400;  // the test's waypoint array
constexpr uint32_t kClassTableWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80090000;
constexpr uint32_t kClassRecord = 0x80090100;
constexpr uint32_t kActing = 0x801E0100;  // the test's state routines
constexpr uint32_t kAmbush = 0x801E0500;
constexpr uint32_t kParked = 0x801E0600;
constexpr uint32_t kBallWord = 0x80138094;
constexpr uint32_t kGunnerSlots = 0x801380A0;
constexpr uint32_t kCarrierSlots = 0x801380B8;
constexpr uint32_t kVolleyTurn = 0x80138024;
constexpr uint32_t kPassCooldown = 0x80138080;
constexpr int32_t kGround = -40;

class St05CarrierTest : public stage_test::StageLibraryTest {
 protected:
  St05CarrierTest() : StageLibraryTest({&q5_st05::kModule}) {
    load(&q5_st05::kModule);
    for (uint32_t w : {kCarrier, kGunner, kCrew}) fill(w, 960, 0);
    fill(kBall, 268, 0);
    poke8(kCarrier + 1, 32);
    poke8(kGunner + 1, 33);
    poke8(kCrew + 1, 34);
    poke32(kClassTableWord, kClassTable);
    poke32(kClassTable + 4 * 9, kClassRecord);
    poke8(kCarrier + 2, 9);
    put_words(kClassRecord + 8, {0x0A080000, 0x0000000C});  // life bytes 8, 10, 12 by subtype
    poke8(kClassRecord + 15, 0x33);
    for (const char* quiet :
         {"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032538", "func_80032304",
          "func_8003346C", "func_8002C8CC", "func_800341BC", "func_80051B68", "func_80031824",
          "func_80030150", "RotMatrix", "TransposeMatrix", "MulMatrix0"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(kGround); });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      const uint32_t r = works.empty() ? 0 : works.front();
      if (!works.empty()) works.pop_front();
      return r;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) { return ball; });
    answer_import("func_80036294", [](const port_test::import_call& c) {
      return 0x8009F108 + 960 * (c.args[0] & 31);
    });
    answer_import("func_80031198", [this](const port_test::import_call&) { return to_player; });
    put_words(kGunnerStates, {kGunnerInit, kActing, 0, 0, 0, kAmbush});
    put_words(kCarrierStates, {kCarrierInit, kActing, 0, 0, kParked, kParked, kParked});
    // Route tables: array, speeds 8/10/12, accelerations, turn steps,
    // first next waypoints 1, directions 2, current waypoints 0.
    put_words(kRoutes, {kRoute, kRoute, kRoute});
    put_words(0x8013179C, {0x000A0008, 0x0000000C});
    put_words(0x801317A4, {0x00040002, 0x00000006});
    put_words(0x801317AC, {0x00200010, 0x00000030});
    put_words(0x801317B4, {0x02010101, 0x00000202});  // B4..B6 = 1, B7..B9 = 2, BA..BC = 0
    for (uint32_t n = 0; n < 6; ++n) waypoint(n, 100 * n, -50 * int32_t(n), {255, 255, 255, 255}, 0);
  }

  void waypoint(uint32_t n, int32_t x, int32_t z, std::vector<uint32_t> exits, uint32_t fallback) {
    const uint32_t a = kRoute + 20 * n;
    fill(a, 20, 0xEE);
    poke8(a, n);
    poke16(a + 4, uint32_t(x));
    poke16(a + 6, uint32_t(z));
    for (uint32_t k = 0; k < 4; ++k) poke8(a + 12 + k, exits[k]);
    poke8(a + 16, fallback);
  }
  std::vector<uint32_t> anims(const char* name) const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[1]);
    return out;
  }

  std::deque<uint32_t> works = {kGunner, kCrew};
  uint32_t ball = kBall;
  uint32_t to_player = 0;
};

// ---- start-up ---------------------------------------------------------------------

// The variants by the subtype byte: state, behaviour, flags, and whether
// the route, speeds and registries are set up.
TEST_F(St05CarrierTest, EachSubtypeStartsItsVariant) {
  struct variant_case {
    uint32_t subtype, state, behaviour, flags;
    bool routed;
  };
  const variant_case cases[] = {
      {0x22, 6, 0, 0x000E, true},
      {0x41, 4, 0, 0x020E, false},
      {0x81, 5, 0, 0x0006, true},
      {0x01, 1, 5, 0x000E, true},
  };
  for (const variant_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill(kCarrier + 2, 958, 0);
    poke8(kCarrier + 2, 9);
    fill(kGunnerSlots, 36, 0);
    works = {kGunner, kCrew};
    poke8(kCarrier + 3, c.subtype);
    poke8(kCarrier + 12, 0x53);  // heading 3 eighths, high nibble 5
    call(kCarrierInit, kCarrier);
    const uint32_t s = c.subtype & 0x1F;
    EXPECT_EQ(peek8(kCarrier + 8), c.state);
    EXPECT_EQ(peek8(kCarrier + 9), c.behaviour);
    EXPECT_EQ(peek16(kCarrier + 776), c.flags);
    EXPECT_EQ(peek8(kCarrier + 3), s);
    EXPECT_EQ(peek8(kCarrier + 12), 0x50u);
    EXPECT_EQ(peek16(kCarrier + 86), 0x600u);
    EXPECT_EQ(peek32(kCarrier + 828), kGunner);
    EXPECT_EQ(peek16(kCarrier + 110), (8 + 2 * s) * 32);
    EXPECT_EQ(peek32(kCarrier + 860), 320u);
    EXPECT_EQ(peek16(kCarrier + 68), c.routed ? 8 + 2 * s : 0u);
    EXPECT_EQ(peek32(kGunnerSlots + 4 * s), c.routed ? kGunner : 0u);
    EXPECT_EQ(peek32(kCarrierSlots + 4 * s), c.routed ? kCarrier : 0u);
    EXPECT_EQ(peek32(kCarrier + 832), c.routed ? kRoute + 20 : 0u);
    EXPECT_EQ(peek32(kCarrier + 836), c.routed ? kRoute : 0u);
    EXPECT_EQ(peek16(kCarrier + 840), c.routed ? 100u : 0u);
    EXPECT_EQ(peek8(kCarrier + 850), c.routed ? 2u : 0u);
    // The gunner: class 26, the full subtype, the placement word, the slot id.
    EXPECT_EQ(peek8(kGunner + 2), 26u);
    EXPECT_EQ(peek8(kGunner + 3), c.subtype);
    EXPECT_EQ(peek8(kGunner + 12), 0x53u);
    EXPECT_EQ(peek8(kGunner + 13), 32u);
  }
}

// The third carrier creates the ball, held first by the second gunner; with
// no free 268-byte work the ball word is 0 and nobody holds it; placed
// before the second carrier, it marks no holder (no gunner there yet).
TEST_F(St05CarrierTest, TheThirdCarrierCreatesTheBallForTheSecondGunner) {
  constexpr uint32_t kOtherGunner = 0x8009FC48;
  struct ball_case {
    uint32_t ball, second_gunner, ball_word;
    bool held;
  };
  const ball_case cases[] = {
      {kBall, kOtherGunner, kBall, true},
      {0, kOtherGunner, 0, false},
      {kBall, 0, kBall, false},
  };
  for (const ball_case& c : cases) {
    fill(kOtherGunner, 960, 0);
    fill(kBall, 268, 0);
    poke32(kGunnerSlots + 4, c.second_gunner);
    poke8(kCarrier + 3, 0x02);
    works = {kGunner, kCrew};
    ball = c.ball;
    call(kCarrierInit, kCarrier);
    EXPECT_EQ(peek32(kBallWord), c.ball_word);
    if (c.ball != 0) EXPECT_EQ(peek8(kBall + 2), 13u);
    EXPECT_EQ(peek8(kOtherGunner + 15), c.held ? 0x40u : 0u);
  }
}

// No gunner: the carrier releases itself and its frame ends after the
// start-up, without running a state.
TEST_F(St05CarrierTest, ACarrierWithoutAGunnerReleasesItselfAndEndsItsFrame) {
  works.clear();
  poke8(kCarrier + 3, 0x01);
  call(kCarrierMain, kCarrier);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kCarrier);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

// The gunner's first frame: the start-up and then the state it chose;
// the ambush bit of the carrier, the subtype that opens with a volley, the
// subtype bit that makes the gunner free itself.
TEST_F(St05CarrierTest, TheGunnersFirstFrameStartsUpAndRunsItsState) {
  struct gunner_case {
    uint32_t subtype, carrier_signals, state, behaviour, flags, routine;
  };
  const gunner_case cases[] = {
      {0x00, 0x00, 1, 1, 0x00B2, kActing},
      {0x02, 0x00, 1, 3, 0x00B2, kActing},
      {0x41, 0x04, 5, 4, 0x02B2, kAmbush},
  };
  for (const gunner_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill(kGunner + 2, 958, 0);
    address_calls.clear();
    works = {kCrew};
    poke32(kVolleyTurn, 7);
    poke8(kCarrier + 15, c.carrier_signals);
    poke8(kGunner + 3, c.subtype);
    poke8(kGunner + 12, 0x35);
    poke8(kGunner + 13, 32);
    put_words(kGunner + 384, {0x00C80064, 0x0000012C});  // root 100, 200, 300
    call(kGunnerMain, kGunner);
    EXPECT_EQ(peek8(kGunner + 8), c.state);
    EXPECT_EQ(peek8(kGunner + 9), c.behaviour);
    EXPECT_EQ(peek16(kGunner + 808), c.flags);
    EXPECT_EQ(peek8(kGunner + 3), c.subtype & 0x1F);
    EXPECT_EQ(peek8(kGunner + 12), 0x30u);
    EXPECT_EQ(peek16(kGunner + 86), 0xA00u);
    EXPECT_EQ(peek32(kGunner + 860), kCarrier);
    EXPECT_EQ(peek32(kGunner + 868), kGunner + 872);
    EXPECT_EQ(peek32(kVolleyTurn), c.subtype == 2 ? 2u : 7u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, c.routine);
    // The crew: class 0, subtype 0x40, 384 units above the root.
    EXPECT_EQ(peek32(kGunner + 876), kCrew);
    EXPECT_EQ(peek8(kCrew + 3), 0x40u);
    EXPECT_EQ(peek32(kCrew + 28), 100u << 16);
    EXPECT_EQ(peek32(kCrew + 32), (200u << 16) - 0x1800000u);
    EXPECT_EQ(peek32(kCrew + 36), 300u << 16);
  }
}

// A gunner without a crew keeps bit 7 of +808 clear: its frames and its
// removal never touch a crew at address 0.
TEST_F(St05CarrierTest, AGunnerWithoutACrewNeverTouchesAddressZero) {
  works.clear();
  poke8(kGunner + 13, 32);
  call(kGunnerMain, kGunner);
  EXPECT_EQ(peek32(kGunner + 876), 0u);
  EXPECT_EQ(peek16(kGunner + 808) & 0x80, 0u);
  call(kGunnerMain, kGunner);
  EXPECT_TRUE(calls_of("func_80030150").empty());
  call(kGunnerRemove, kGunner);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kGunner);
}

// ---- frames -----------------------------------------------------------------------

// A following gunner stands on the carrier's root and turns by what the
// carrier turned, whatever its own heading; the crew is kept under it.
TEST_F(St05CarrierTest, AFollowingGunnerTurnsByTheCarriersTurn) {
  poke8(kGunner + 0, 3);
  poke8(kGunner + 8, 1);
  poke16(kGunner + 808, 0x00A0);
  poke32(kGunner + 860, kCarrier);
  poke32(kGunner + 876, kCrew);
  poke16(kGunner + 86, 4050);
  poke16(kCarrier + 94, 1000);
  poke16(kCarrier + 86, 1100);
  put_words(kCarrier + 384, {0xFFF60014, 0x0000001E});  // root 20, -10, 30
  poke32(kCrew + 32, 0x12345678);
  call(kGunnerMain, kGunner);
  EXPECT_EQ(peek16(kGunner + 86), (4050u + 100) & 0xFFF);
  EXPECT_EQ(peek16(kGunner + 20), 20u);
  EXPECT_EQ(peek32(kGunner + 32), 0xFFF60000u);
  EXPECT_EQ(peek32(kGunner + 36), 30u << 16);
  EXPECT_EQ(peek32(kCrew + 32), 0x12345678u);
  ASSERT_EQ(calls_of("func_80030150").size(), 1u);
  EXPECT_EQ(calls_of("func_80030150")[0].args[0], kCrew + 28);
}

// Joints 3 and 5 are pitched only with bit 2 of +808; a new animation
// request starts at frame 0, an unchanged one advances.
TEST_F(St05CarrierTest, TheJointsTurnOnlyWhenAskedAndNewAnimationsRestart) {
  poke8(kGunner + 8, 1);
  poke8(kGunner + 172, 4);
  poke8(kGunner + 173, 4);
  fill(0x1F800138, 8, 0x5A);
  call(kGunnerMain, kGunner);
  EXPECT_TRUE(calls_of("MulMatrix0").empty());
  EXPECT_EQ(peek16(0x1F800138), 0x5A5Au);
  EXPECT_EQ(calls_of("func_80032538").size(), 1u);
  EXPECT_TRUE(calls_of("func_80032304").empty());

  poke16(kGunner + 808, 0x0004);
  poke16(kGunner + 872, 0x123);
  poke16(kGunner + 874, 0x456);
  by_address = [this](const port_test::address_call&) {  // the state asks for animation 9
    poke8(kGunner + 172, 9);
    return 0u;
  };
  call(kGunnerMain, kGunner);
  EXPECT_EQ(calls_of("MulMatrix0").size(), 6u);
  EXPECT_EQ(peek16(0x1F800138), 0x123u);
  EXPECT_EQ(peek16(0x1F800148), 0x456u);
  EXPECT_EQ(peek32(kGunner + 880), 7u);
  EXPECT_EQ(calls_of("MulMatrix0")[5].args[2], kGunner + 488 + 32 * 5);
  EXPECT_EQ(calls_of("func_80032538").size(), 1u);
  ASSERT_EQ(calls_of("func_80032304").size(), 1u);
  EXPECT_EQ(calls_of("func_80032304")[0].args[1], 9u);
  EXPECT_EQ(calls_of("func_80032304")[0].args[2], 0u);
}

// The wheels turn by a quarter of the speed (twice that on the second
// pair), backward with bit 8; the arithmetic shift rounds down.
TEST_F(St05CarrierTest, TheWheelsTurnByAQuarterOfTheSpeed) {
  struct wheel_case {
    int32_t speed;
    bool backward;
    uint32_t slot3, slot5;
  };
  const wheel_case cases[] = {
      {8, false, 2, 4}, {8, true, 0xFFE, 0x1FFC}, {5, true, 0xFFE, 0x1FFC}, {5, false, 1, 2}};
  for (const wheel_case& c : cases) {
    poke16(kCarrier + 854, 0);
    poke8(kCarrier + 8, 1);
    poke32(kCarrier + 828, kGunner);
    poke16(kCarrier + 68, uint32_t(c.speed));
    poke16(kCarrier + 776, c.backward ? 0x100 : 0);
    call(kCarrierMain, kCarrier);
    EXPECT_EQ(peek16(kCarrier + 854), c.slot3) << c.speed;
    EXPECT_EQ(peek16(0x1F800138), c.slot3) << c.speed;
    EXPECT_EQ(peek16(0x1F800148), c.slot5 & 0xFFFF) << c.speed;
  }
}

// The carrier's hit volume: only alive with bit 3, at the root 64 higher;
// the hit word is cleared every frame.
TEST_F(St05CarrierTest, TheCarrierRegistersItsVolumeAndClearsItsHitWord) {
  poke8(kCarrier + 0, 1);
  poke8(kCarrier + 8, 1);
  poke32(kCarrier + 828, kGunner);
  poke16(kCarrier + 776, 0x0008);
  poke16(kCarrier + 784, 0x0011);
  put_words(kCarrier + 384, {0x00C80064, 0x0000012C});
  poke32(kCarrier + 796, 0x08000020);
  call(kCarrierMain, kCarrier);
  ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
  const port_test::import_call v = calls_of("func_800341BC")[0];
  EXPECT_EQ(v.args[0], kCarrier + 788);
  EXPECT_EQ(v.args[1], 200u);
  EXPECT_EQ(v.args[4], 32u);
  EXPECT_EQ(v.args[5], kCarrier + 796);
  EXPECT_EQ(v.args[6], 0x4880011u);
  EXPECT_EQ(peek16(kCarrier + 790), 136u);
  EXPECT_EQ(peek32(kCarrier + 796), 0u);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());  // not drawn: no shadow
}

// ---- the waypoints ----------------------------------------------------------------

struct pick_case {
  const char* what;
  uint32_t subtype;
  std::vector<uint32_t> exits;
  uint32_t came_from, blocked, random, to_player, answer;
};

// The exit pick at the reached waypoint (waypoint 1): dead ends, the way
// back and blocked exits do not qualify; the random bits choose among the
// rest; the second carrier heads for the player's side, the first avoids
// it while another exit remains.
TEST_F(St05CarrierTest, TheExitPickSkipsDeadEndsTheWayBackAndBlockedExits) {
  const pick_case cases[] = {
      {"all dead ends", 0, {255, 255, 255, 255}, 9, 0, 0, 0, 4},
      {"only the way back", 2, {3, 255, 255, 255}, 3, 0, 0, 0, 4},
      {"only blocked", 2, {255, 4, 255, 255}, 9, 0x4000, 0, 0, 4},
      {"three exits, bits 3", 2, {2, 255, 3, 4}, 9, 0, 3, 0, 0},
      {"three exits, bits 1", 2, {2, 255, 3, 4}, 9, 0, 1, 0, 2},
      {"three exits, bits 2", 2, {2, 255, 3, 4}, 9, 0, 0x12, 0, 3},
      {"second carrier heads for the player", 1, {2, 3, 4, 5}, 9, 0, 0, 0x800, 2},
      {"player's exit blocked", 1, {2, 3, 4, 5}, 9, 0x2000, 1, 0x800, 1},
      {"first carrier avoids the player", 0, {2, 3, 255, 255}, 9, 0, 0, 0x0, 1},
      {"first carrier's only exit", 0, {2, 255, 255, 255}, 9, 0, 0, 0x0, 0},
      {"heading rounds to a quarter", 0, {2, 3, 255, 255}, 9, 0, 0, 0xE00, 1},
  };
  for (const pick_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kCarrier + 3, c.subtype);
    waypoint(1, 0, 0, c.exits, 0);
    poke32(kCarrier + 832, kRoute + 20);
    poke8(kCarrier + 849, c.came_from);
    poke16(kCarrier + 856, c.blocked);
    poke16(kCarrier + 778, c.random);
    to_player = c.to_player;
    EXPECT_EQ(call(kPickExit, kCarrier), c.answer);
    EXPECT_EQ(peek16(kCarrier + 856), 0u);
  }
}

// The side-road test: a side road only where the straight road goes on;
// nothing is changed.
TEST_F(St05CarrierTest, TheSideRoadTestNeedsTheStraightRoad) {
  struct side_case {
    std::vector<uint32_t> exits;
    uint32_t direction, random, answer;
  };
  const side_case cases[] = {
      {{255, 2, 255, 3}, 0, 0, 4},    // both sides, no straight road
      {{2, 3, 255, 255}, 0, 0, 1},    // straight and the right side
      {{2, 3, 255, 4}, 0, 1, 3},      // both sides, the second one
      {{255, 255, 2, 255}, 2, 0, 4},  // straight only
      {{5, 255, 255, 5}, 3, 0, 0},    // direction 3: its sides 2 and 0
  };
  for (const side_case& c : cases) {
    waypoint(1, 0, 0, c.exits, 0);
    poke32(kCarrier + 832, kRoute + 20);
    poke8(kCarrier + 850, c.direction);
    poke16(kCarrier + 778, c.random);
    poke8(kCarrier + 849, 77);
    poke16(kCarrier + 856, 0xF000);
    EXPECT_EQ(call(kSideExit, kCarrier), c.answer);
    EXPECT_EQ(peek8(kCarrier + 849), 77u);
    EXPECT_EQ(peek16(kCarrier + 856), 0xF000u);
  }
}

// Reversing the route: the waypoint last reached becomes the target, the
// direction the opposite one; two reversals restore the route.
TEST_F(St05CarrierTest, TwoReversalsRestoreTheRoute) {
  poke32(kCarrier + 832, kRoute + 20 * 4);
  poke32(kCarrier + 836, kRoute + 20 * 3);
  poke16(kCarrier + 840, 400);
  poke16(kCarrier + 844, uint32_t(-200));
  poke8(kCarrier + 850, 0xF1);
  call(kReverse, kCarrier);
  EXPECT_EQ(peek32(kCarrier + 832), kRoute + 60);
  EXPECT_EQ(peek32(kCarrier + 836), kRoute + 80);
  EXPECT_EQ(peek16(kCarrier + 840), 300u);
  EXPECT_EQ(peek16(kCarrier + 844), uint32_t(-150) & 0xFFFF);
  EXPECT_EQ(peek8(kCarrier + 849), 4u);
  EXPECT_EQ(peek8(kCarrier + 850), 3u);
  call(kReverse, kCarrier);
  EXPECT_EQ(peek32(kCarrier + 832), kRoute + 80);
  EXPECT_EQ(peek32(kCarrier + 836), kRoute + 60);
  EXPECT_EQ(peek16(kCarrier + 840), 400u);
  EXPECT_EQ(peek16(kCarrier + 844), uint32_t(-200) & 0xFFFF);
  EXPECT_EQ(peek8(kCarrier + 849), 3u);
  EXPECT_EQ(peek8(kCarrier + 850), 1u);
}

// ---- states, passes and damage ------------------------------------------------------

constexpr uint32_t kAct = 0x80113E6C;
constexpr uint32_t kActParked = 0x801143D8;
constexpr uint32_t kActAlarm = 0x801144D4;
constexpr uint32_t kRemove = 0x801145D0;
constexpr uint32_t kDamage = 0x80116254;
constexpr uint32_t kDamageAlarm = 0x80116380;
constexpr uint32_t kBehaviours = 0x801313F8;
constexpr uint32_t kBehaviour = 0x801E0800;  // the test's behaviour routine
constexpr uint32_t kPassLock = 0x80138078;
constexpr uint32_t kPassFrame = 0x80138020;
constexpr uint32_t kDistances = 0x80138028;

class St05CarrierStateTest : public St05CarrierTest {
 protected:
  St05CarrierStateTest() {
    for (uint32_t i = 0; i < 3; ++i) {
      fill(gunner(i), 960, 0);
      fill(carrier(i), 960, 0);
      poke32(kGunnerSlots + 4 * i, gunner(i));
      poke32(kCarrierSlots + 4 * i, carrier(i));
      poke16(gunner(i) + 20, 100 * i);
      poke8(carrier(i) + 3, i);
      poke32(carrier(i) + 828, gunner(i));
    }
    put_words(0x801317C0, {0x02010100, 0x00000200});  // pairs 0-1, 1-2, 0-2
    for (uint32_t b = 0; b < 11; ++b) poke32(kBehaviours + 4 * b, kBehaviour + 16 * b);
    poke8(0x1F800000, 1);
    answer_import("func_8003648C", [this](const port_test::import_call&) { return touch; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return ahead; });
    for (const char* quiet : {"MojiTaskExec2", "func_8005D620", "func_800318D8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("Sound_call2", [this](const port_test::import_call& c) {
      sounds.push_back(c.args[0]);
      return 0u;
    });
  }
  // Gunners and carriers 0-2 in the 960-byte pool from slot 3 on.
  static uint32_t gunner(uint32_t i) { return 0x8009F108 + 960 * (3 + i); }
  static uint32_t carrier(uint32_t i) { return 0x8009F108 + 960 * (6 + i); }

  uint32_t touch = 0, ahead = 0;
  std::vector<uint32_t> sounds;
};

// The pass arranging pairs the first pair of near gunners of which one
// holds the ball and neither is busy (its carrier turning or waiting,
// throwing, or its carrier destroyed): the holder passes, the other
// catches, both carriers wait, and the arranging locks.
TEST_F(St05CarrierStateTest, APassPairsOnlyAHolderWithAFreeNearGunner) {
  struct pass_case {
    const char* what;
    uint32_t holds;  // bit i: gunner i holds the ball
    uint32_t role0;  // gunner 0's +14
    int32_t x0;
    int pair;  // -1: none
  };
  const pass_case cases[] = {
      {"no ball", 0, 0, 0, -1},
      {"first pair", 2, 0, 0, 0},
      {"turning carrier", 2, 0x04, 0, 1},
      {"throwing", 2, 0x08, 0, 1},
      {"carrier destroyed", 2, 0x40, 0, 1},
      {"too far", 2, 0, 3000, 1},
      {"alert and facing do not block", 2, 0x11, 0, 0},
  };
  const uint32_t pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (const pass_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 3; ++i) {
      poke8(gunner(i) + 9, 1);
      poke8(gunner(i) + 13, 9);
      poke8(gunner(i) + 14, i == 0 ? c.role0 : 0);
      poke8(gunner(i) + 15, (c.holds >> i) & 1 ? 0x40 : 0);
      poke8(carrier(i) + 9, 1);
      poke16(gunner(i) + 10, 0x0303);
      poke16(carrier(i) + 10, 0x0303);
    }
    poke16(gunner(0) + 20, uint32_t(c.x0));
    put_words(kPassLock, {0});
    put_words(kPassCooldown, {0});
    put_words(kPassFrame, {0});
    call(kAct, carrier(0));
    EXPECT_EQ(peek32(kPassLock), c.pair < 0 ? 0u : 1u);
    EXPECT_EQ(peek32(kPassFrame), 1u);
    EXPECT_EQ(peek32(kDistances + 4), 10000u);
    for (uint32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const bool in = c.pair >= 0 && (pairs[c.pair][0] == i || pairs[c.pair][1] == i);
      if (!in) {
        EXPECT_EQ(peek8(gunner(i) + 9), 1u);
        EXPECT_EQ(peek8(carrier(i) + 9), i == 0 ? 0x1u : 1u);
        continue;
      }
      const uint32_t partner = pairs[c.pair][0] == i ? pairs[c.pair][1] : pairs[c.pair][0];
      const bool holder = (c.holds >> i) & 1;
      EXPECT_EQ(peek8(gunner(i) + 9), holder ? 8u : 7u);
      EXPECT_EQ(peek8(gunner(i) + 13), partner);
      EXPECT_EQ(peek8(gunner(i) + 14), (i == 0 ? c.role0 : 0) | 2u | (holder ? 0x80u : 0u));
      EXPECT_EQ(peek16(gunner(i) + 10), 0u);
      if (i != 0) {
        EXPECT_EQ(peek8(carrier(i) + 9), 10u);
        EXPECT_EQ(peek16(carrier(i) + 10), 0u);
      }
    }
  }
}

// A set lock stops the arranging (no distances, no countdown); a cooldown
// counts down once a frame, whichever carrier runs first.
TEST_F(St05CarrierStateTest, TheLockStopsTheArrangingAndTheCooldownCountsOncePerFrame) {
  poke8(gunner(1) + 15, 0x40);
  put_words(kDistances, {0xDEAD, 0xDEAD, 0xDEAD});
  put_words(kPassLock, {1});
  put_words(kPassCooldown, {5});
  call(kAct, carrier(0));
  EXPECT_EQ(words(kDistances, 3), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD}));
  EXPECT_EQ(peek32(kPassCooldown), 5u);
  EXPECT_EQ(peek32(kPassFrame), 0u);
  put_words(kPassLock, {0});
  call(kAct, carrier(0));
  call(kAct, carrier(1));
  EXPECT_EQ(peek32(kPassCooldown), 4u);
  EXPECT_EQ(peek32(kPassFrame), 1u);
  EXPECT_EQ(words(kDistances, 3), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD}));
  EXPECT_EQ(peek8(gunner(1) + 9), 0u);
}

// The choice after a finished behaviour of the route-following state, and
// of the parked states (always idle); the touch bit follows the test.
TEST_F(St05CarrierStateTest, AFinishedBehaviourLeadsToItsSuccessor) {
  put_words(kPassLock, {1});
  poke8(0x801317C8 + 2, 6);  // the third carrier brakes after driving
  struct next_case {
    uint32_t behaviour, flags, ahead, next, flags_after;
  };
  const next_case cases[] = {
      {1, 0x01, 0, 6, 0x00}, {3, 0x01, 0, 1, 0x00},     {4, 0x01, 0, 2, 0x00},
      {5, 0x21, 0, 2, 0x20}, {5, 0x01, 0, 1, 0x00},     {6, 0x01, 0, 5, 0x00},
      {7, 0x01, 0, 5, 0x00}, {9, 0x21, 1, 5, 0x20},     {9, 0x21, 0, 5, 0x00},
      {10, 0x01, 0, 5, 0x00}, {2, 0x01, 0, 0, 0x00},    {8, 0x01, 0, 0, 0x00},
      {1, 0x00, 0, 1, 0x00},
  };
  for (const next_case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    address_calls.clear();
    poke8(carrier(2) + 9, c.behaviour);
    poke16(carrier(2) + 10, 0x0202);
    poke16(carrier(2) + 776, c.flags);
    ahead = c.ahead;
    poke32(carrier(2) + 832, kRoute + 20);
    poke32(carrier(2) + 836, kRoute);
    call(kAct, carrier(2));
    ASSERT_EQ(called(), std::vector<uint32_t>{kBehaviour + 16 * c.behaviour});
    EXPECT_EQ(peek8(carrier(2) + 9), c.next);
    EXPECT_EQ(peek16(carrier(2) + 776), c.flags_after);
    EXPECT_EQ(peek16(carrier(2) + 10), c.flags & 1 ? 0u : 0x0202u);
    // A wait for the player ended with the player ahead reverses the route.
    EXPECT_EQ(peek32(carrier(2) + 832), c.behaviour == 9 && c.ahead ? kRoute : kRoute + 20);
  }
  for (uint32_t entry : {kActParked, kActAlarm}) {
    poke8(carrier(2) + 9, 9);
    poke16(carrier(2) + 776, 0x0021);
    call(entry, carrier(2));
    EXPECT_EQ(peek8(carrier(2) + 9), 0u);
    EXPECT_EQ(peek16(carrier(2) + 776), 0x0020u);
  }
  touch = 1;
  poke16(carrier(2) + 786, 3);
  poke16(carrier(2) + 858, 0);
  call(kActParked, carrier(2));
  EXPECT_EQ(peek16(carrier(2) + 776), 0x0030u);
  EXPECT_EQ(peek16(carrier(2) + 786), 2u);
  EXPECT_EQ(peek16(carrier(2) + 858), 0u);
}

// The 16-bit handler: no damage bits, nothing; no kind, sound 163 only; a
// hit that leaves life sounds 160; a beaten carrier is destroyed with
// sound 162 unless its gunner passes the ball; a life already at 0 or
// below goes straight to that test.
TEST_F(St05CarrierStateTest, TheDamageHandlerHurtsFlashesAndDestroys) {
  struct damage_case {
    const char* what;
    uint32_t hit;
    int32_t life;
    uint32_t role;
    std::vector<uint32_t> sounds;
    int32_t life_after, before_after;
    uint32_t behaviour, flags, role_after, alerts, colour;
  };
  const damage_case cases[] = {
      {"no damage bits", 0x38000000, 100, 0, {}, 100, 55, 1, 0x0E, 0, 0, 0x1234},
      {"no kind", 0x00000010, 100, 0, {163}, 100, 55, 1, 0x0E, 0, 0, 0x1234},
      {"hurt", 0x08000010, 100, 0, {160}, 84, 100, 1, 0x0E, 0, 3, 0x7FFF},
      {"beaten", 0x10000010, 16, 0, {162}, 0, 16, 8, 0x0C, 0x40, 3, 0x7FFF},
      {"already beaten", 0x20000001, 0, 0, {162}, 0, 55, 8, 0x0C, 0x40, 3, 0x7FFF},
      {"passer", 0x08000010, 16, 0x82, {160}, 0, 16, 1, 0x0E, 0x82, 3, 0x7FFF},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.what);
    sounds.clear();
    poke32(carrier(0) + 796, c.hit);
    poke16(carrier(0) + 110, uint32_t(c.life));
    poke16(carrier(0) + 178, 55);
    poke8(carrier(0) + 9, 1);
    poke16(carrier(0) + 10, 0x0101);
    poke16(carrier(0) + 776, 0x0E);
    poke16(carrier(0) + 350, 0x1234);
    poke8(gunner(0) + 14, c.role);
    poke8(gunner(0) + 15, 0);
    EXPECT_EQ(call(kDamage, carrier(0)), 1u);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(int16_t(peek16(carrier(0) + 110)), c.life_after);
    EXPECT_EQ(int16_t(peek16(carrier(0) + 178)), c.before_after);
    EXPECT_EQ(peek8(carrier(0) + 9), c.behaviour);
    EXPECT_EQ(peek16(carrier(0) + 10), c.behaviour == 8 ? 0u : 0x0101u);
    EXPECT_EQ(peek16(carrier(0) + 776), c.flags);
    EXPECT_EQ(peek8(gunner(0) + 14), c.role_after);
    EXPECT_EQ(peek8(gunner(0) + 15), c.alerts);
    EXPECT_EQ(peek16(carrier(0) + 350), c.colour);
  }
}

// The alarm handler: a beaten alarm carrier raises flag 1541 and, once,
// the message with a short cooldown of the arranging; every alarm carrier,
// hit or not (one without a hit volume too), then starts driving with its
// gunner idle and a popup.
TEST_F(St05CarrierStateTest, TheAlarmSendsEveryAlarmCarrierDriving) {
  put_words(0x801317CC, {0x00332211});
  put_words(0x801317D0, {0xA0, 0xA1, 0xA2});
  put_words(kPassLock, {1});
  put_words(kPassCooldown, {77});
  // A carrier without a hit volume, no alarm yet: nothing happens.
  poke8(carrier(1) + 8, 5);
  poke16(carrier(1) + 776, 0x0006);
  call(kDamageAlarm, carrier(1));
  EXPECT_EQ(peek8(carrier(1) + 8), 5u);
  EXPECT_TRUE(calls_of("func_8005D620").empty());
  // A hit that leaves life: sound 160 only.
  poke32(carrier(0) + 860, 32);
  poke32(carrier(0) + 796, 0x08000010);
  poke8(carrier(0) + 8, 6);
  call(kDamageAlarm, carrier(0));
  EXPECT_EQ(sounds, std::vector<uint32_t>{160});
  EXPECT_EQ(peek32(carrier(0) + 860), 16u);
  EXPECT_FALSE(flag(1541));
  // The beating hit: sound 162, the alarm, the message, the switch.
  sounds.clear();
  poke16(gunner(0) + 10, 0x0404);
  poke8(gunner(0) + 9, 6);
  call(kDamageAlarm, carrier(0));
  EXPECT_EQ(sounds, std::vector<uint32_t>{162});
  EXPECT_TRUE(flag(1541));
  EXPECT_TRUE(flag(1552));
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 4u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 5u);
  EXPECT_EQ(peek32(kPassLock), 0u);
  EXPECT_EQ(peek32(kPassCooldown), 8u);
  EXPECT_EQ(peek32(kPassFrame), 1u);
  EXPECT_EQ(peek32(carrier(0) + 8), 0x00000501u);
  EXPECT_EQ(peek8(gunner(0) + 9), 0u);
  EXPECT_EQ(peek16(gunner(0) + 10), 0u);
  EXPECT_EQ(peek16(carrier(0) + 350), 0x7FFFu);
  // A further beating hit repeats the sound and flag, not the message.
  call(kDamageAlarm, carrier(0));
  EXPECT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  // The carrier without a hit volume switches too, with its own popup.
  call(kDamageAlarm, carrier(1));
  EXPECT_EQ(peek32(carrier(1) + 8), 0x00000501u);
  const std::vector<port_test::import_call> popups = calls_of("func_8005D620");
  ASSERT_EQ(popups.size(), 3u);
  EXPECT_EQ(popups[2].args[0], carrier(1));
  EXPECT_EQ(popups[2].args[1], 0u);
  EXPECT_EQ(popups[2].args[2], 0x22u);
  EXPECT_EQ(popups[2].args[3], 96u);
  EXPECT_EQ(popups[2].args[4], 0xA1u);
}

// The removal: the carrier released, the gunner's class routine run at
// once in state 2, the ball released when that gunner held it.
TEST_F(St05CarrierStateTest, TheRemovalTakesTheGunnerAndTheBallAlong) {
  constexpr uint32_t kClassTable960 = 0x80090800, kList = 0x80090900, kRoutine = 0x801E0F00;
  poke32(0x1F800058, kClassTable960);
  poke8(gunner(0) + 2, 26);
  poke8(gunner(0) + 4, 1);
  poke32(kClassTable960 + 4 * 26, kList);
  poke32(kList + 4, kRoutine);
  poke8(gunner(0) + 15, 0x40);
  poke32(kBallWord, kBall);
  call(kRemove, carrier(0));
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], carrier(0));
  EXPECT_EQ(peek8(gunner(0) + 8), 2u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], gunner(0));
  ASSERT_EQ(calls_of("func_800318D8").size(), 1u);
  EXPECT_EQ(calls_of("func_800318D8")[0].args[0], kBall);
}

// ---- driving, reversing, turning and standing ------------------------------------------

constexpr uint32_t kDrive = 0x801146EC;
constexpr uint32_t kDriveBump = 0x80114DB8;
constexpr uint32_t kDrivePlain = 0x80114FF4;
constexpr uint32_t kDriveStop = 0x801151E8;
constexpr uint32_t kBackRun = 0x80115430;
constexpr uint32_t kBackRun2 = 0x801157E4;
constexpr uint32_t kTurn = 0x8011476C;
constexpr uint32_t kBackTurn = 0x8011493C;
constexpr uint32_t kStart = 0x80114AE0;
constexpr uint32_t kBrake = 0x80114B8C;
constexpr uint32_t kIdle = 0x8011466C;
constexpr uint32_t kWaitPlayer = 0x80115B98;
constexpr uint32_t kDestroyed = 0x80115CA4;
constexpr uint32_t kWaitPass = 0x80115DD8;

class St05CarrierMoveTest : public St05CarrierStateTest {
 protected:
  St05CarrierMoveTest() {
    c = carrier(0);
    answer_import("func_8002FEA4", [this](const port_test::import_call& call) {
      moves.push_back(int32_t(call.args[1]));
      // Straight along +x: enough for the distances the tests read.
      poke16(c + 20, peek16(c + 20) + call.args[1]);
      return 0u;
    });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    for (const char* quiet : {"func_80036470", "func_80047148"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    put_words(kBehaviours, {kIdle, kDrive, 0x8011472C, kTurn, kBackTurn, kStart, kBrake,
                            0x80114CA0, kDestroyed, kWaitPlayer, kWaitPass});
    put_words(0x801317C8, {0x00060606});  // braking after driving
  }
  void place(int32_t x, int32_t z) {
    poke16(c + 20, uint32_t(x));
    poke16(c + 24, uint32_t(z));
  }
  uint32_t c = 0;
  std::vector<int32_t> moves;
  uint32_t turn = 0, effect = 0x800A3B40;
};

// Driving: the subtype's variant; at the next waypoint a new direction
// hands over to the turn; a bump reverses (first variant) or stops near the
// player (third), not within the bump pause nor on the waypoint frame; the
// plain variant ignores bumps.
TEST_F(St05CarrierMoveTest, DrivingReactsToBumpsByItsVariant) {
  put_words(0x80131424, {kDriveBump, kDrivePlain, kDriveStop});
  // Route: waypoint 1 far ahead at x 5000 with exits 2 (east) and 3.
  waypoint(1, 5000, 0, {255, 2, 255, 255}, 0);
  waypoint(2, 9000, 0, {255, 255, 255, 1}, 0);
  struct bump_case {
    const char* what;
    uint32_t subtype, pause, distance;
    int32_t x;
    bool done, reversed;
  };
  const bump_case cases[] = {
      {"bump reverses", 0, 0, 0, 0, true, true},
      {"bump in the pause", 0, 3, 0, 0, false, false},
      {"bump on the waypoint frame", 0, 0, 0, 4900, false, false},
      {"plain ignores", 1, 0, 0, 0, false, false},
      {"stop near the player", 2, 0, 0x120000, 0, true, false},
      {"stop, player far", 2, 0, 0x120001, 0, false, false},
  };
  for (const bump_case& k : cases) {
    SCOPED_TRACE(k.what);
    moves.clear();
    poke8(c + 3, k.subtype);
    poke8(c + 9, 1);
    poke16(c + 10, 0x0100);  // past the set-up, which forgets a touch
    poke16(c + 776, 0x0100);
    poke16(c + 858, k.pause);
    poke32(c + 128, k.distance);
    poke16(c + 68, 8);
    poke8(c + 850, 1);
    poke8(c + 849, 9);
    poke32(c + 832, kRoute + 20);
    poke32(c + 836, kRoute);
    place(k.x, 0);
    touch = 1;
    call(kAct, c);
    EXPECT_EQ(peek8(c + 10), k.done ? 0u : k.subtype);
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_EQ(peek8(c + 9), k.done ? 6u : 1u);  // the test's table: braking after driving
    EXPECT_EQ(peek16(c + 776) & 0x20, k.done ? 0x20u : 0u);
    EXPECT_EQ(peek32(c + 832), k.reversed ? kRoute : (k.x == 4900 ? kRoute + 40 : kRoute + 20));
  }
}

// Reaching the next waypoint: a pick that keeps the direction drives
// through at speed; a new direction hands over to the turn with the
// gunner's busy bit; the speed rises to the cruising speed.
TEST_F(St05CarrierMoveTest, AWaypointWithANewDirectionHandsOverToTheTurn) {
  put_words(0x80131424, {kDrivePlain, kDrivePlain, kDrivePlain});
  waypoint(1, 100, 0, {255, 2, 3, 255}, 0);  // east to 2, south to 3
  struct reach_case {
    uint32_t random, direction, behaviour, next;
  };
  const reach_case cases[] = {{0, 1, 1, 2}, {1, 2, 3, 3}};
  for (const reach_case& k : cases) {
    poke8(c + 3, 0);
    poke8(c + 9, 1);
    poke16(c + 10, 0x0100);  // step +11 = 1
    poke16(c + 776, 0);
    poke16(c + 68, 7);
    poke16(c + 76, 4);
    poke8(c + 850, 1);
    poke8(c + 849, 9);
    poke16(c + 778, k.random);
    poke8(gunner(0) + 14, 0);
    poke32(c + 832, kRoute + 20);
    place(0, 0);
    to_player = 0;
    call(kAct, c);
    EXPECT_EQ(peek8(c + 850), k.direction);
    EXPECT_EQ(peek8(c + 9), k.behaviour);
    EXPECT_EQ(peek32(c + 832), kRoute + 20 * k.next);
    EXPECT_EQ(peek32(c + 836), kRoute + 20);
    EXPECT_EQ(peek8(c + 849), 1u);
    EXPECT_EQ(peek8(gunner(0) + 14), k.behaviour == 3 ? 4u : 0u);
    EXPECT_EQ(peek16(c + 68), 11u);  // 7 + 4, below the cruising speed 8
  }
}

// Reversing at a junction with a side road and the straight road: the
// carrier backs on past the waypoint, stops one reach radius beyond it for
// 10 frames, turns the route around, blocks the exit behind it for one
// pick, starts, and ignores bumps for 120 frames. Both entries agree.
TEST_F(St05CarrierMoveTest, ReversingBacksPastAJunctionStopsAndStartsAgain) {
  for (uint32_t entry : {kBackRun, kBackRun2}) {
    SCOPED_TRACE(entry);
    put_words(0x80131430, {entry, entry, entry});
    waypoint(0, 3000, 0, {255, 255, 255, 1}, 0);
    waypoint(1, 1000, 0, {255, 0, 3, 2}, 0);  // straight on (west) to 2, side road south
    waypoint(2, -3000, 0, {255, 1, 255, 255}, 0);
    poke8(c + 3, 0);
    poke8(c + 9, 2);
    poke16(c + 10, 0);
    poke16(c + 776, 0x0020);
    poke16(c + 68, 8);
    poke8(c + 850, 3);
    poke8(c + 849, 0);
    poke16(c + 856, 0);
    poke32(c + 832, kRoute + 20);
    poke32(c + 836, kRoute);
    place(1000 + 900, 0);  // within reach of waypoint 1 (moves go along +x)
    moves.clear();
    call(kAct, c);  // reached: side road, keeps the direction, backs on
    EXPECT_EQ(peek8(c + 11), 3u);
    EXPECT_EQ(peek32(c + 836), kRoute + 20);
    EXPECT_EQ(peek32(c + 832), kRoute + 40);
    EXPECT_EQ(peek8(c + 850), 3u);
    EXPECT_EQ(peek16(c + 776) & 0x100, 0x100u);
    EXPECT_LT(moves.back(), 0);
    // Out past the reach radius: the stop.
    place(1000 - 1500, 0);
    call(kAct, c);
    EXPECT_EQ(peek8(c + 11), 4u);
    EXPECT_EQ(peek8(c + 172), 6u);
    EXPECT_EQ(peek16(c + 68), 0u);
    int frames = 0;
    while (peek8(c + 9) == 2 && frames < 20) {
      call(kAct, c);
      ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(peek8(c + 9), 5u);
    EXPECT_EQ(peek16(c + 776) & 0x60, 0u);
    EXPECT_EQ(peek32(c + 832), kRoute + 20);  // heading back to the junction
    EXPECT_EQ(peek8(c + 850), 1u);
    EXPECT_EQ(peek16(c + 858), 119u);  // 120, less the state's count of this frame
    EXPECT_EQ(peek16(c + 856), 0x8000u >> 1);  // the way it now drives, for one pick
  }
}

// At a waypoint where the pick changes the direction and no side road
// exists, reversing hands over to the reversing turn, which then finds the
// exit behind it and backs past the waypoint.
TEST_F(St05CarrierMoveTest, ANewDirectionWhileReversingTurnsAndBacksOn) {
  put_words(0x80131430, {kBackRun, kBackRun, kBackRun});
  waypoint(1, 1000, 0, {5, 0, 3, 255}, 0);  // no straight road west; the pick avoids 0
  waypoint(3, 1000, -4000, {1, 255, 255, 255}, 0);
  poke8(c + 9, 2);
  poke16(c + 10, 0x0200);
  poke16(c + 776, 0x0120);
  poke8(c + 850, 3);
  poke8(c + 849, 0);
  poke32(c + 832, kRoute + 20);
  poke32(c + 836, kRoute);
  place(1100, 0);
  call(kAct, c);
  EXPECT_EQ(peek8(c + 9), 4u);
  EXPECT_EQ(peek16(c + 776) & 0x40, 0x40u);
  EXPECT_EQ(peek8(c + 850), 2u);
  EXPECT_EQ(peek8(c + 851), 3u);
  EXPECT_EQ(peek8(gunner(0) + 14), 4u);
  // After the turn (behaviour 2 again): exit 0 behind (direction 2) exists.
  poke8(c + 9, 2);
  poke16(c + 10, 0);
  call(kAct, c);
  EXPECT_EQ(peek8(c + 11), 3u);
  EXPECT_EQ(peek16(c + 856), 0x8000u >> 1);  // the exit opposite the old direction 3
}

// The turns: straight on until inside the current waypoint's box (slowing
// toward half the first subtype's cruising speed), then turning until the
// target is ahead; already inside on entry, the turn starts at once.
TEST_F(St05CarrierMoveTest, TheTurnWaitsForTheBoxThenFacesTheTarget) {
  waypoint(0, 0, 0, {255, 255, 255, 255}, 0);
  poke16(kRoute + 8, 200);
  poke16(kRoute + 10, 100);
  poke32(c + 836, kRoute);
  struct turn_case {
    uint32_t entry;
    int32_t x;
    uint32_t turn_answer;
    uint32_t step, heading, flags;
    int32_t move;
  };
  const turn_case cases[] = {
      {kTurn, -150, 0, 1, 0x100, 0x000, 6},       // outside: slows 8 -> 6 (half of 8 is 4)
      {kTurn, 99, 16, 2, 0x110, 0x000, 8},        // inside at once: turns
      {kTurn, -100, 0, 2, 0x100, 0x001, 8},       // the box's edge is inside; facing: done
      {kBackTurn, 99, 0, 2, 0x100, 0x101, -8},    // backward, facing: done
      {kTurn, 100, 0, 1, 0x100, 0x000, 6},        // the far edge is outside
  };
  for (const turn_case& k : cases) {
    moves.clear();
    poke8(c + 3, 2);  // its own cruising speed 12 is not the one it slows to
    poke16(c + 10, 0);
    poke16(c + 776, 0);
    poke16(c + 68, 8);
    poke16(c + 76, 2);
    poke16(c + 86, 0x100);
    poke8(gunner(0) + 14, 0x04);
    place(k.x, 0);
    turn = k.turn_answer;
    call(k.entry, c);
    EXPECT_EQ(peek8(c + 10), k.step) << k.x;
    EXPECT_EQ(peek16(c + 86), k.heading) << k.x;
    EXPECT_EQ(peek16(c + 776), k.flags) << k.x;
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], k.move) << k.x;
    EXPECT_EQ(peek8(gunner(0) + 14), (k.flags & 1) ? 0u : 4u);
  }
}

// The start sets half the cruising speed and finishes after 5 frames; a
// brake at or below half the cruising speed stops at once and finishes 10
// frames later.
TEST_F(St05CarrierMoveTest, StartAndBrakeRunTheirFrames) {
  poke8(c + 3, 1);  // cruising speed 10
  poke16(c + 10, 0);
  poke16(c + 776, 0x100);
  call(kStart, c);
  EXPECT_EQ(peek16(c + 68), 5u);
  EXPECT_EQ(peek8(c + 172), 3u);
  int frames = 1;
  while (!(peek16(c + 776) & 1) && frames < 20) {
    call(kStart, c);
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(peek8(c + 172), 4u);
  EXPECT_TRUE(moves.empty());

  poke16(c + 10, 0);
  poke16(c + 776, 0);
  poke16(c + 68, 5);
  frames = 0;
  while (!(peek16(c + 776) & 1) && frames < 30) {
    call(kBrake, c);
    ++frames;
  }
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(peek8(c + 172), 6u);
  EXPECT_EQ(peek16(c + 68), 0u);
  EXPECT_TRUE(moves.empty());
}

// Idling lasts 61 frames; the wait for the player keeps the gunner alert
// until the player is far; the wait for a pass ends when the gunner's part
// ends or its carrier is gone.
TEST_F(St05CarrierMoveTest, TheWaitsEndOnTheirConditions) {
  poke16(c + 10, 0);
  int frames = 0;
  while (!(peek16(c + 776) & 1) && frames < 100) {
    call(kIdle, c);
    ++frames;
  }
  EXPECT_EQ(frames, 61);

  poke16(c + 10, 0);
  poke16(c + 776, 0);
  poke32(c + 128, 0x120000);
  poke8(gunner(0) + 14, 0x80);
  for (int i = 0; i < 300; ++i) call(kWaitPlayer, c);
  EXPECT_EQ(peek16(c + 776) & 1, 0u);
  EXPECT_EQ(peek8(gunner(0) + 14), 0x85u);
  poke32(c + 128, 0x120001);
  call(kWaitPlayer, c);
  EXPECT_EQ(peek16(c + 776) & 1, 1u);
  EXPECT_EQ(peek8(gunner(0) + 14), 0x80u);

  for (uint32_t role : {0x00u, 0x42u}) {
    poke16(c + 10, 0);
    poke16(c + 776, 0);
    poke8(gunner(0) + 14, 0x02);
    for (int i = 0; i < 20; ++i) call(kWaitPass, c);
    EXPECT_EQ(peek16(c + 776) & 1, 0u);
    poke8(gunner(0) + 14, role);
    call(kWaitPass, c);
    EXPECT_EQ(peek16(c + 776) & 1, 1u) << role;
  }
}

// A destroying hit starts the wreck in the same frame (animation 13, the
// gunner dying); 61 frames in, the effect (skipped without a free 72-byte
// work), the burst, the carrier out of play, released only without a route.
TEST_F(St05CarrierMoveTest, ADestroyedCarrierLeavesPlay) {
  struct wreck_case {
    uint32_t effect, flags;
    size_t releases;
  };
  const wreck_case cases[] = {{0x800A3B40, 0x000A, 0}, {0, 0x020A, 1}};
  for (const wreck_case& k : cases) {
    SCOPED_TRACE(k.flags);
    fill(0x800A3B40, 72, 0);
    effect = k.effect;
    const size_t released = calls_of("func_80031824").size();
    poke8(c + 0, 3);
    poke8(c + 9, 1);
    poke16(c + 14, 0x0404);
    poke16(c + 110, 10);
    poke16(c + 776, k.flags);
    poke32(c + 796, 0x08000010);
    put_words(c + 384, {0x00C80064, 0x0000012C});
    poke8(gunner(0) + 9, 1);
    poke8(gunner(0) + 14, 0);
    call(kActParked, c);
    EXPECT_EQ(peek8(c + 9), 8u);
    EXPECT_EQ(peek8(c + 172), 13u);
    EXPECT_EQ(peek8(gunner(0) + 9), 2u);
    EXPECT_EQ(peek8(gunner(0) + 14), 0x40u);
    int frames = 1;
    while (peek8(c + 0) != 0 && frames < 100) {
      call(kActParked, c);
      ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(peek16(c + 14), 0u);
    EXPECT_EQ(calls_of("func_80047148").size(), k.releases + 1u);
    EXPECT_EQ(calls_of("func_80031824").size() - released, k.releases);
    EXPECT_EQ(peek16(0x800A3B40 + 2), k.effect ? 0x4280u : 0u);
    EXPECT_EQ(peek32(0x800A3B40 + 56), k.effect ? 0x00C80064u : 0u);
  }
}

// ---- the gunner's behaviours ---------------------------------------------------------

constexpr uint32_t kGunAct = 0x80111F80;
constexpr uint32_t kGunIdle = 0x80112284;
constexpr uint32_t kGunDie = 0x80112444;
constexpr uint32_t kGunFire = 0x80112B58;
constexpr uint32_t kGunCatch = 0x80113100;
constexpr uint32_t kGunPass = 0x801132AC;
constexpr uint32_t kGunWake = 0x801134E0;
constexpr uint32_t kGunSignal = 0x8011366C;
constexpr uint32_t kGunBehaviours = 0x80131398;
constexpr uint32_t kShotWork = 0x8009D094;  // a 268-byte work

class St05GunnerTest : public St05CarrierStateTest {
 protected:
  St05GunnerTest() {
    g = gunner(0);
    crew = gunner(2);  // a work standing for the crew
    poke32(g + 860, carrier(0));
    poke32(g + 876, crew);
    put_words(kGunBehaviours, {0x80112264, kGunIdle, kGunDie, 0x801126CC, kGunWake, kGunSignal,
                               kGunFire, kGunCatch, kGunPass});
    ball = kShotWork;
    answer_import("func_800364B0", [this](const port_test::import_call&) { return touch; });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      return c.args[3] == 2048 ? side : aim_turn;
    });
    answer_import("func_80031CA4", [this](const port_test::import_call&) { return aim_pitch; });
    for (const char* quiet :
         {"func_8002FFC4", "func_80052528", "func_8002FEA4", "func_80036470"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
  }
  size_t count(uint32_t id) const {
    size_t n = 0;
    for (uint32_t s : sounds) n += s == id;
    return n;
  }
  uint32_t g = 0, crew = 0;
  uint32_t side = 0, aim_turn = 0, aim_pitch = 0, effect = 0;
};

// The choice after a finished behaviour: by its pair and the alerts (the
// alert taken); a finished catch frees the passing with a 240-frame
// cooldown; state 5 always goes back to the idle.
TEST_F(St05GunnerTest, AFinishedBehaviourChoosesWithinItsPair) {
  for (uint32_t b = 0; b < 9; ++b) poke32(kGunBehaviours + 4 * b, 0x801E0900 + 16 * b);
  struct choice_case {
    uint32_t state, behaviour, touch, role, alerts, next, alerts_after;
  };
  const choice_case cases[] = {
      {1, 1, 0, 0, 0, 1, 0},    {1, 1, 1, 0, 0, 3, 0},    {1, 3, 0, 1, 0, 3, 0},
      {1, 3, 0, 0, 0x41, 3, 0x40}, {1, 0, 0, 0, 0, 0, 0}, {1, 6, 1, 0, 1, 6, 0},
      {1, 8, 0, 0, 0, 0, 0},    {1, 7, 0, 0, 1, 6, 0},    {1, 2, 1, 0, 0, 2, 0},
      {1, 5, 0, 0, 0, 5, 0},    {5, 4, 1, 0, 1, 1, 1},
  };
  for (const choice_case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    put_words(kPassLock, {1});
    put_words(kPassCooldown, {0});
    by_address = [this](const port_test::address_call&) {
      poke16(g + 808, peek16(g + 808) | 1);
      return 0u;
    };
    touch = c.touch;
    poke8(g + 8, c.state);
    poke8(g + 9, c.behaviour);
    poke16(g + 10, 0x0303);
    poke8(g + 14, c.role);
    poke8(g + 15, c.alerts);
    poke16(g + 818, 2);
    poke16(g + 864, 0);
    call(c.state == 1 ? kGunAct : 0x8011214C, g);
    EXPECT_EQ(peek8(g + 9), c.next);
    EXPECT_EQ(peek16(g + 10), 0u);
    EXPECT_EQ(peek16(g + 808), c.touch ? 0x100u : 0u);
    EXPECT_EQ(peek8(g + 15), c.alerts_after);
    EXPECT_EQ(peek16(g + 818), 1u);
    EXPECT_EQ(peek16(g + 864), 0u);
    EXPECT_EQ(peek32(kPassLock), c.behaviour == 7 ? 0u : 1u);
    EXPECT_EQ(peek32(kPassCooldown), c.behaviour == 7 ? 240u : 0u);
  }
}

// The idle turn: t = -100 turns by -4 for 32 frames, then the carrier's
// heading exactly; an alert finishes it.
TEST_F(St05GunnerTest, TheIdleTurnsInStepsThenTakesTheCarriersHeading) {
  poke16(carrier(0) + 86, 1000);
  poke16(g + 86, 2000);
  side = uint32_t(-100);
  for (int frame = 1; frame <= 32; ++frame) {
    call(kGunIdle, g);
    ASSERT_EQ(peek16(g + 86), uint32_t(2000 - 4 * frame)) << frame;
  }
  EXPECT_EQ(int16_t(peek16(g + 102)), -4);
  call(kGunIdle, g);
  EXPECT_EQ(peek16(g + 86), 1000u);
  EXPECT_EQ(peek8(g + 10), 2u);
  EXPECT_EQ(peek16(g + 808) & 1, 0u);
  poke8(g + 14, 1);
  call(kGunIdle, g);
  EXPECT_EQ(peek16(g + 808) & 1, 1u);
}

// The death: on frame 18 the crew goes loose (subtype 1, routine 1, sound
// 228 once); on frame 61 the ball is dropped where the gunner is, the
// effect made and the gunner hidden, freed only with bit 9.
TEST_F(St05GunnerTest, TheDeathSetsTheCrewLooseAndDropsTheBall) {
  for (uint32_t frees : {0u, 0x200u}) {
    SCOPED_TRACE(frees);
    fill(kBall, 268, 0);
    fill(0x800A3B40, 72, 0);
    effect = 0x800A3B40;
    poke32(kBallWord, kBall);
    sounds.clear();
    const size_t released = calls_of("func_80031824").size();
    poke8(g + 0, 3);
    poke8(g + 10, 0);
    poke8(g + 15, 0x41);
    poke16(g + 808, 0x00A8 | frees);
    put_words(g + 20, {0x00070006, 0x00000008});
    put_words(g + 392, {0x00C80064, 0x0000012C});  // part 1
    poke8(crew + 3, 0x40);
    poke8(crew + 8, 1);
    int frame = 0;
    while (peek8(g + 0) != 0 && frame < 100) {
      call(kGunDie, g);
      ++frame;
      if (frame == 17) EXPECT_EQ(count(228), 0u);
      if (frame == 18) {
        EXPECT_EQ(count(228), 1u);
        EXPECT_EQ(peek8(crew + 8), 0u);
        EXPECT_EQ(peek8(crew + 3), 1u);
        EXPECT_EQ(peek8(crew + 4), 1u);
        EXPECT_EQ(peek32(crew + 32), 200u << 16);
        EXPECT_EQ(peek16(g + 808) & 0x80, 0u);
      }
    }
    EXPECT_EQ(frame, 61);
    EXPECT_EQ(count(228), 1u);
    EXPECT_EQ(peek16(g + 808) & 0x40, 0x40u);
    EXPECT_EQ(peek8(kBall + 9), 3u);
    EXPECT_EQ(peek16(kBall + 20), 6u);
    EXPECT_EQ(peek8(0x800A3B40 + 2), 128u);
    EXPECT_EQ(peek8(g + 15), 0u);
    EXPECT_EQ(calls_of("func_80031824").size() - released, frees ? 1u : 0u);
  }
}

// A volley with the turn on subtype 1: that gunner fires every 5 frames
// while the player is within 0xC7FFFF, waits 31 frames and passes the turn
// to 2; another gunner aims, waits out its burst and finishes unfired.
TEST_F(St05GunnerTest, AVolleyFiresInTurnsAndPassesTheTurnOn) {
  put_words(0x801313D4, {0x000C0C0C});
  struct volley_case {
    uint32_t subtype, distance;
    std::vector<int> shots;
    int frames;
    uint32_t turn_after;
  };
  const volley_case cases[] = {
      {1, 0xC7FFFF, {2, 7, 12}, 45, 2},
      {1, 0xC80000, {}, 45, 2},
      {0, 0, {}, 14, 1},
  };
  for (const volley_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    put_words(kVolleyTurn, {1});
    sounds.clear();
    poke8(g + 3, c.subtype);
    poke8(g + 8, 1);
    poke8(g + 9, 3);
    poke16(g + 10, 0);
    poke16(g + 808, 0);
    poke16(g + 864, 0);
    poke32(g + 128, c.distance);
    std::vector<int> shots;
    int frame = 0;
    while (peek8(g + 9) == 3 && frame < 100) {
      ++frame;
      const size_t before = count(227);
      call(kGunAct, g);
      if (count(227) != before) shots.push_back(frame);
    }
    EXPECT_EQ(shots, c.shots);
    EXPECT_EQ(frame, c.frames);
    EXPECT_EQ(peek32(kVolleyTurn), c.turn_after);
    EXPECT_EQ(peek8(gunner(1) + 15) & 1, 1u);  // the volley alerted the others
  }
}

// The joint on the player's side: a negative turn picks joint 3 and shots of
// subtype 0x40, otherwise joint 5 and 0x41, from the joint's point.
TEST_F(St05GunnerTest, TheShotLeavesTheJointOnThePlayersSide) {
  put_words(0x801313D8, {0x00010101});
  put_words(0x801313C8, {0x100, 0x100, 0x100});
  struct side_case {
    uint32_t side, joint, subtype, pitch_at;
  };
  const side_case cases[] = {{uint32_t(-1), 3, 0x40, 872}, {0, 5, 0x41, 874}};
  for (const side_case& c : cases) {
    fill(kShotWork, 268, 0);
    side = c.side;
    poke8(g + 3, 0);
    poke16(g + 10, 0);
    poke16(g + 864, 0);
    poke16(g + 86, 0x123);
    poke16(g + 872, 0x10);
    poke16(g + 874, 0x20);
    put_words(g + 384 + 8 * c.joint, {0x00C80064, 0x0000012C});
    poke32(g + 128, 0);
    call(kGunFire, g);
    call(kGunFire, g);
    EXPECT_EQ(peek16(g + 866), c.joint);
    EXPECT_EQ(peek32(g + 868), g + c.pitch_at);
    EXPECT_EQ(peek8(kShotWork + 2), 46u);
    EXPECT_EQ(peek8(kShotWork + 3), c.subtype);
    EXPECT_EQ(peek16(kShotWork + 100), 0x123u);
    EXPECT_EQ(peek16(kShotWork + 102), peek16(g + c.pitch_at) + 1024);
    EXPECT_EQ(peek32(kShotWork + 32), 200u << 16);
    EXPECT_EQ(peek16(g + 864), 5u);
  }
}

// The crew throws only at a player close behind the carrier, and not for a
// ball holder or a gunner that frees itself; a throw orders the crew on
// its 8th frame, and the next one waits 90 frames after it ends.
TEST_F(St05GunnerTest, TheCrewThrowsOnlyAtAPlayerCloseBehind) {
  struct throw_case {
    uint32_t distance, ahead_answer, alerts, flags;
    bool throws;
  };
  const throw_case cases[] = {
      {0x200001, 0, 0, 0, false}, {0, 1, 0, 0, false},       {0, 0, 0x40, 0, false},
      {0, 0, 0, 0x200, false},    {0x200000, 0, 0, 0, true},
  };
  for (const throw_case& c : cases) {
    sounds.clear();
    poke16(g + 10, 0x0003);  // in the burst step, no throw under way
    poke16(g + 812, 100);
    poke16(g + 814, 0);
    poke8(g + 14, 0);
    poke8(g + 15, c.alerts);
    poke16(g + 808, c.flags);
    poke32(g + 128, c.distance);
    poke8(crew + 9, 0);
    ahead = c.ahead_answer;
    for (int i = 0; i < 8; ++i) call(kGunFire, g);
    EXPECT_EQ(count(223), c.throws ? 1u : 0u);
    EXPECT_EQ(peek8(crew + 9), c.throws ? 17u : 0u);
    EXPECT_EQ(peek8(g + 14), c.throws ? 0x88u : 0u);
  }
  // The throw done: animation 2 for 8 frames, then a 90-frame gap.
  poke8(crew + 13, 1);
  call(kGunFire, g);
  EXPECT_EQ(peek8(g + 172), 2u);
  for (int i = 0; i < 8; ++i) call(kGunFire, g);
  EXPECT_EQ(peek8(g + 11), 0u);
  EXPECT_EQ(peek8(g + 14), 0u);
  sounds.clear();
  int frames = 0;
  while (count(223) == 0 && frames < 200) {
    call(kGunFire, g);
    ++frames;
  }
  EXPECT_EQ(frames, 90);
}

// A pass: the holder waits 8 frames even when already facing, and for its
// partner to face it; the crew throws; 9 frames after the crew is done the
// holder finishes. The catcher whose flight count is already out takes the
// ball in the first frame of its wait.
TEST_F(St05GunnerTest, APassHandsTheBallOver) {
  const uint32_t q = gunner(1);
  poke8(g + 13, 1);
  poke8(q + 13, 0);
  poke8(g + 15, 0x40);
  poke8(g + 14, 0x02);
  poke8(q + 14, 0x02);
  poke32(kBallWord, kBall);
  int frames = 0;
  while (peek8(g + 10) < 2 && frames < 30) {
    call(kGunPass, g);
    ++frames;
    if (frames == 12) poke8(q + 14, 0x12);  // the catcher faces it from now
  }
  EXPECT_EQ(frames, 13);
  EXPECT_EQ(peek8(crew + 9), 18u);
  EXPECT_EQ(peek8(crew + 14), 1u);
  EXPECT_EQ(peek8(g + 14), 0x82u);
  poke8(crew + 13, 1);
  call(kGunPass, g);
  EXPECT_EQ(peek8(g + 14), 0x92u);
  frames = 0;
  while (!(peek16(g + 808) & 1) && frames < 30) {
    call(kGunPass, g);
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(peek8(g + 14), 0u);
  // The catcher: facing at once; flight count 0; sees the passer's bit 4.
  poke16(q + 202, 0);
  call(kGunCatch, q);
  EXPECT_EQ(peek8(q + 10), 2u);
  EXPECT_EQ(peek8(q + 14), 0x12u);
  poke8(g + 14, 0x90);
  call(kGunCatch, q);
  EXPECT_EQ(peek8(q + 10), 3u);
  call(kGunCatch, q);
  EXPECT_EQ(peek8(q + 10), 4u);
  EXPECT_EQ(peek8(q + 15), 0x40u);
  EXPECT_EQ(peek8(kBall + 9), 1u);
}

// The ambush: the wake bit starts two frames of start (sounds 225 and 226
// each twice); aimed at once, it goes to the signals with the sounds once.
// The leave bit wins over a signal; a single signal leaves the gesture
// waiting in step 2.
TEST_F(St05GunnerTest, TheAmbushWakesAimsAndAnswersSignals) {
  struct wake_case {
    uint32_t aim;
    size_t sounds_each;
    uint32_t behaviour;
  };
  const wake_case cases[] = {{5, 2, 4}, {0, 1, 5}};
  for (const wake_case& c : cases) {
    sounds.clear();
    poke8(g + 9, 4);
    poke16(g + 10, 0);
    poke8(carrier(0) + 15, 0);
    aim_turn = c.aim;
    call(kGunWake, g);
    EXPECT_TRUE(sounds.empty());
    poke8(carrier(0) + 15, 0x08);
    call(kGunWake, g);
    if (peek8(g + 9) == 4) call(kGunWake, g);
    EXPECT_EQ(count(225), c.sounds_each);
    EXPECT_EQ(count(226), c.sounds_each);
    EXPECT_EQ(peek8(g + 9), c.behaviour);
    EXPECT_EQ(peek16(g + 864), 7u);
  }
  poke8(g + 8, 5);
  poke16(g + 10, 0);
  poke8(carrier(0) + 15, 0x30);
  call(kGunSignal, g);
  EXPECT_EQ(peek32(g + 8), 0x00000301u);
  EXPECT_EQ(peek8(carrier(0) + 15), 0x30u);

  sounds.clear();
  poke32(g + 8, 0x00000505);
  poke8(carrier(0) + 15, 0x10);
  call(kGunSignal, g);
  call(kGunSignal, g);
  for (int i = 0; i < 5; ++i) call(kGunSignal, g);
  EXPECT_EQ(peek8(g + 10), 2u);
  EXPECT_EQ(peek8(g + 172), 1u);
  EXPECT_EQ(count(223), 2u);  // the first gesture on two frames
  poke8(carrier(0) + 15, 0x10);
  call(kGunSignal, g);
  EXPECT_EQ(count(224), 1u);
  EXPECT_EQ(peek8(g + 172), 2u);
  EXPECT_EQ(peek8(carrier(0) + 15), 0u);
  int frames = 1;
  while (peek8(g + 10) != 0 && frames < 20) {
    call(kGunSignal, g);
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(peek8(g + 172), 0u);
}

}  // namespace st05_carrier_test
