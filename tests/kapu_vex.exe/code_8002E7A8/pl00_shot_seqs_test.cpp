// The player's shot sequences: release frame, follow-up window, end of the
// shot, the kick-backs of weapons 0 and 12, the quick, hold and lunge
// sequences.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_shot_seqs_test {

namespace {

using namespace kapu;
using port_test::kPl0;

constexpr uint32_t kStdAAt = 0x80042770;
constexpr uint32_t kStdBAt = 0x80042F78;
constexpr uint32_t kQuickAt = 0x80042A40;
constexpr uint32_t kHoldAt = 0x80042B58;
constexpr uint32_t kLungeAt = 0x80042DF8;

constexpr uint32_t kAimModeAt = 0x800C1B93;
constexpr uint32_t kWeaponRowTablesAt = 0x80089EAC;
constexpr uint32_t kRows = 0x80150000;

// The fixture's pad bits of the fire masks +316 (slot A) and +314 (slot B).
constexpr uint32_t kFireA = 0x1000, kFireB = 0x0800;

class Pl00ShotSeqTest : public port_test::Pl00StatesTest {
 protected:
  // The forward speeds of the moves so far; the sequences move along the
  // heading only.
  std::vector<int32_t> forward_moves() {
    std::vector<int32_t> out;
    for (const move& mv : moves) {
      EXPECT_EQ(mv.vertical, 0);
      EXPECT_EQ(mv.side, 0);
      out.push_back(mv.forward);
    }
    return out;
  }
  // Weapon_info bytes R0..R3 of weapon id.
  void info(int id, uint32_t r0, uint32_t r1, uint32_t r2, uint32_t r3) {
    uint32_t a = 0x80089A84 + 12 * uint32_t(id);
    poke8(a, r0);
    poke8(a + 1, r1);
    poke8(a + 2, r2);
    poke8(a + 3, r3);
  }
  // Stat 3 of weapon id at its level 0.
  void stat3(int id, int32_t value) {
    poke32(kWeaponRowTablesAt + 4 * uint32_t(id), kRows + 0x40 * uint32_t(id));
    poke16(kRows + 0x40 * uint32_t(id) + 6, uint32_t(value));
  }
  void frame(uint32_t f) { poke8(kPl0 + 256, f); }
  void last_frame(bool last) { poke8(kPl0 + 259, last ? 255 : 254); }
  void step(uint32_t s) { poke8(kPl0 + 376, s); }
  uint32_t shot() { return peek8(kPl0 + 372); }
  uint32_t seq_step() { return peek8(kPl0 + 376); }
  int32_t speed() { return peek_s16(kPl0 + 68); }
};

// ---- standard sequences -----------------------------------------------------------

TEST_F(Pl00ShotSeqTest, TheStandardSequenceReleasesOnItsFrameAndEndsWithTheAnimation) {
  // Weapon 3, release frame 6, no follow-up shots (R3 = 0).
  pl().set(kPl00WeaponA, 3);
  info(3, 6, 8, 12, 0);
  energy(kPl0, 3, 10);
  pl().set(kPl00Shot, 65);
  pl().set(kPl00ShotEnable, 7);
  pl().set(kPl00Held, kFireA);
  struct frame_case {
    uint32_t f;
    bool last;
    uint32_t step_after, shot_after;
  };
  const frame_case frames[] = {
      {4, false, 0, 65}, {5, false, 0, 65},
      {6, false, 2, 65 | 0x10},   // the release
      {7, false, 4, 65},          // flag cleared; no follow-up possible
      {8, false, 4, 65}, {20, true, 4, 0},
  };
  for (const frame_case& c : frames) {
    frame(c.f);
    last_frame(c.last);
    call(kStdAAt, kPl0);
    EXPECT_EQ(seq_step(), c.step_after) << "frame " << c.f;
    EXPECT_EQ(shot(), c.shot_after) << "frame " << c.f;
  }
  EXPECT_EQ(peek8(kPl0 + 375), 0u);
  EXPECT_TRUE(moves.empty()) << "only weapon 0 kicks back";
}

TEST_F(Pl00ShotSeqTest, TheFollowUpWindowNeedsTheHeldButtonBothEnableBitsAndEnergy) {
  struct test_case {
    uint32_t at, slot_b, enable, held;
    int32_t energy;
    uint32_t r3;
    uint32_t follow_up;  // +375 after the window's first frame, 0 = none
  };
  const test_case cases[] = {
      {kStdAAt, 0, 3, kFireA, 5, 1, 2},
      {kStdAAt, 0, 7, kFireA | kFireB, 1, 1, 2},
      {kStdAAt, 0, 1, kFireA, 5, 1, 0},   // slot A not enabled
      {kStdAAt, 0, 2, kFireA, 5, 1, 0},   // shots not allowed
      {kStdAAt, 0, 3, kFireB, 5, 1, 0},   // the other slot's button
      {kStdAAt, 0, 3, 0, 5, 1, 0},
      {kStdAAt, 0, 3, kFireA, 0, 1, 0},   // no energy: the window never opens
      {kStdAAt, 0, 3, kFireA, 5, 0, 0},   // no follow-ups for this weapon
      {kStdBAt, 1, 5, kFireB, 5, 1, 1},
      {kStdBAt, 1, 3, kFireB, 5, 1, 0},
      {kStdBAt, 1, 5, kFireA, 5, 1, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.slot_b ? "B" : "A") << " enable " << c.enable << " held "
                                    << c.held << " energy " << c.energy << " R3 " << c.r3);
    // Weapon 4 in the slot: first follow-up frame 8, plus a level bonus of
    // 1, window up to frame 12.
    pl().set(kPl00WeaponA, c.slot_b ? 9 : 4);
    pl().set(kPl00WeaponB, c.slot_b ? 4 : 9);
    info(4, 6, 8, 12, c.r3);
    stat3(4, 1);
    energy(kPl0, 4, c.energy);
    pl().set(kPl00ShotEnable, c.enable);
    pl().set(kPl00Held, c.held);
    pl().set(kPl00FollowUp, 0);
    pl().set(kPl00Shot, c.slot_b ? 130 | 0x20 : 65 | 0x10);
    step(2);
    last_frame(false);
    const bool opens = c.r3 != 0 && c.energy > 0;
    frame(8);
    call(c.at, kPl0);
    EXPECT_EQ(shot(), c.slot_b ? 130u : 65u) << "the release flag is cleared";
    EXPECT_EQ(seq_step(), opens ? 2u : 4u);
    frame(9);
    call(c.at, kPl0);
    EXPECT_EQ(peek8(kPl0 + 375), c.follow_up);
    if (c.follow_up != 0) {
      EXPECT_EQ(shot(), 0u) << "the shot ends for the follow-up";
      continue;
    }
    EXPECT_EQ(shot(), c.slot_b ? 130u : 65u);
    EXPECT_EQ(seq_step(), opens ? 3u : 4u);
    frame(12);
    call(c.at, kPl0);
    EXPECT_EQ(seq_step(), 4u) << "the window's last frame";
    EXPECT_EQ(peek8(kPl0 + 375), 0u);
  }
}

TEST_F(Pl00ShotSeqTest, AFollowUpShotRestartsTheArmAndAStandingOneTheBody) {
  // Slot A's arm animation outside walks is 64, slot B's 96; weapons set, so
  // their banks are 0x800DC780 and 0x800DD000. The body runs animation 5.
  const uint32_t arm_a = 0x80151000, arm_b = 0x80152000, body = 0x80153000;
  poke32(0x800DC780 + 4 * 64, arm_a);
  poke32(0x800DD000 + 4 * 96, arm_b);
  poke32(0x800D9D00 + 4 * 5, body);
  struct test_case {
    uint32_t at, shot;
    bool body_restarts;
  };
  const test_case cases[] = {
      {kStdAAt, 65, true}, {kStdAAt, 69, false}, {kStdBAt, 130, true}, {kStdBAt, 134, false}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shot " << c.shot);
    const bool b = c.shot >= 128;
    pl().set(kPl00WeaponA, 2);
    pl().set(kPl00WeaponB, 3);
    info(b ? 3 : 2, 6, 8, 12, 1);
    pl().set(kPl00State, 0);
    pl().set(kPl00AnimReq, 5);
    poke32(kPl0 + 152, 0x5A5A5A5A);
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00Anim2Req, 0);
    step(1);
    frame(0);
    call(c.at, kPl0);
    EXPECT_EQ(seq_step(), 2u);
    EXPECT_EQ(shot(), c.shot | (b ? 0x20u : 0x10u));
    EXPECT_EQ(peek8(kPl0 + 260), b ? 96u : 64u);
    EXPECT_EQ(peek32(kPl0 + 252), (b ? arm_b : arm_a) + 8 * 6) << "the arm at the release frame";
    EXPECT_EQ(peek32(kPl0 + 152), c.body_restarts ? body + 8 * 6 : 0x5A5A5A5Au);
  }
}

TEST_F(Pl00ShotSeqTest, WeaponZeroKicksBackAndDecays) {
  // Any step, also past the last one: the kick-back runs for weapon 0.
  struct test_case {
    uint32_t at;
    std::vector<int32_t> speeds;
    uint32_t request_after;
  };
  const test_case cases[] = {
      {kStdAAt, {-768, -768, -768}, 1},
      {kStdBAt, {-768, -640, -512}, 0},
  };
  for (const test_case& c : cases) {
    moves.clear();
    pl().set(kPl00WeaponA, 0);
    pl().set(kPl00WeaponB, 0);
    step(7);
    poke32(kPl0 + 408, 1);
    for (size_t i = 0; i < c.speeds.size(); ++i) call(c.at, kPl0);
    EXPECT_EQ(forward_moves(), c.speeds);
    EXPECT_EQ(peek32(kPl0 + 408), c.request_after);
  }
  // The decay by 128 ends at 0: -128 + 128 is not negative.
  moves.clear();
  poke32(kPl0 + 408, 0);
  pl().set(kPl00Speed, uint32_t(-768));
  for (int i = 0; i < 7; ++i) call(kStdAAt, kPl0);
  EXPECT_EQ(forward_moves(), (std::vector<int32_t>{-640, -512, -384, -256, -128, 0, 0}));
  // Any aim mode stops the kick-back without a move.
  for (uint32_t mode : {1u, 2u}) {
    moves.clear();
    poke8(kAimModeAt, mode);
    poke32(kPl0 + 408, 1);
    pl().set(kPl00Speed, uint32_t(-300));
    call(kStdAAt, kPl0);
    EXPECT_EQ(speed(), 0);
    EXPECT_TRUE(moves.empty());
  }
  // Another weapon never kicks back.
  poke8(kAimModeAt, 0);
  pl().set(kPl00WeaponA, 1);
  pl().set(kPl00Speed, uint32_t(-300));
  call(kStdAAt, kPl0);
  EXPECT_EQ(speed(), -300);
  EXPECT_TRUE(moves.empty());
}

TEST_F(Pl00ShotSeqTest, WeaponZeroStopsWhenItsShotEnds) {
  pl().set(kPl00WeaponA, 0);
  pl().set(kPl00Shot, 65);
  pl().set(kPl00FollowUp, 2);
  pl().set(kPl00Speed, uint32_t(-512));
  step(4);
  last_frame(true);
  call(kStdAAt, kPl0);
  EXPECT_EQ(shot(), 0u);
  EXPECT_EQ(peek8(kPl0 + 375), 0u);
  EXPECT_EQ(forward_moves(), (std::vector<int32_t>{0}));
}

// ---- quick, hold and lunge -----------------------------------------------------------

TEST_F(Pl00ShotSeqTest, TheQuickSequenceKicksBackOnTheReleaseFrame) {
  struct test_case {
    uint32_t aim_mode;
    std::vector<int32_t> moves;
  };
  const test_case cases[] = {
      {0, {-544, -320, -96}}, {2, {-544, -320, -96}}, {1, {}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "aim mode " << c.aim_mode);
    moves.clear();
    poke8(kAimModeAt, c.aim_mode);
    pl().set(kPl00WeaponA, 5);
    info(5, 3, 0, 0, 0);
    pl().set(kPl00Shot, 65);
    pl().set(kPl00FollowUp, 2);
    last_frame(false);
    step(0);
    frame(2);
    pl().set(kPl00Speed, uint32_t(-100));
    call(kQuickAt, kPl0);
    EXPECT_EQ(speed(), 0) << "before the release frame";
    frame(3);
    call(kQuickAt, kPl0);
    EXPECT_EQ(seq_step(), 2u);
    EXPECT_EQ(shot(), 65u | 0x10);
    call(kQuickAt, kPl0);
    EXPECT_EQ(seq_step(), 3u);
    EXPECT_EQ(shot(), 65u);
    call(kQuickAt, kPl0);
    EXPECT_EQ(shot(), 65u) << "until the last frame";
    last_frame(true);
    call(kQuickAt, kPl0);
    EXPECT_EQ(shot(), 0u);
    EXPECT_EQ(peek8(kPl0 + 375), 0u);
    EXPECT_EQ(speed(), 0);
    EXPECT_EQ(forward_moves(), c.moves);
  }
  // A follow-up start (step 1) goes on through steps 2 and 3.
  step(1);
  pl().set(kPl00Shot, 0x55);
  call(kQuickAt, kPl0);
  EXPECT_EQ(seq_step(), 2u);
  EXPECT_EQ(shot(), 0x45u);
}

TEST_F(Pl00ShotSeqTest, TheHoldSequenceLoopsWhileFireIsHeld) {
  pl().set(kPl00WeaponA, 6);
  info(6, 2, 5, 9, 0);
  energy(kPl0, 6, 3);
  pl().set(kPl00Shot, 65);
  pl().set(kPl00AnimReq, 5);
  pl().set(kPl00Anim2Req, 64);
  const uint32_t arm = 0x80151000, body = 0x80153000;
  poke32(0x800DC780 + 4 * 64, arm);
  poke32(0x800D9D00 + 4 * 5, body);
  step(0);
  frame(2);
  call(kHoldAt, kPl0);
  EXPECT_EQ(seq_step(), 2u);
  EXPECT_EQ(shot(), 65u | 0x10);
  // Fire held: the hold phase stays, looping back to frame R1 from R2 on.
  pl().set(kPl00Held, kFireA);
  pl().set(kPl00Invuln, uint32_t(-1));
  frame(8);
  call(kHoldAt, kPl0);
  EXPECT_EQ(seq_step(), 2u);
  EXPECT_EQ(shot(), 65u);
  EXPECT_EQ(peek32(kPl0 + 252), 0u) << "no loop before R2";
  frame(9);
  call(kHoldAt, kPl0);
  EXPECT_EQ(seq_step(), 2u);
  EXPECT_EQ(peek32(kPl0 + 252), arm + 8 * 5);
  EXPECT_EQ(peek32(kPl0 + 152), body + 8 * 5);
  EXPECT_EQ(peek8(kPl0 + 272), 255u);
  // Out of energy (or released): on to step 3, invulnerability off.
  energy(kPl0, 6, 0);
  frame(3);
  call(kHoldAt, kPl0);
  EXPECT_EQ(seq_step(), 3u);
  EXPECT_EQ(peek8(kPl0 + 272), 0u);
  // Step 3 jumps both channels to R2.
  pl().set(kPl00Invuln, uint32_t(-1));
  call(kHoldAt, kPl0);
  EXPECT_EQ(seq_step(), 4u);
  EXPECT_EQ(peek32(kPl0 + 252), arm + 8 * 9);
  EXPECT_EQ(peek32(kPl0 + 152), body + 8 * 9);
  EXPECT_EQ(peek8(kPl0 + 272), 0u);
  // Step 4 ends the shot at the last frame.
  pl().set(kPl00FollowUp, 2);
  pl().set(kPl00Invuln, uint32_t(-1));
  call(kHoldAt, kPl0);
  EXPECT_EQ(shot(), 65u);
  last_frame(true);
  call(kHoldAt, kPl0);
  EXPECT_EQ(shot(), 0u);
  EXPECT_EQ(peek8(kPl0 + 375), 0u);
  EXPECT_EQ(peek8(kPl0 + 272), 0u);
  EXPECT_TRUE(moves.empty()) << "only weapon 12 moves";
}

TEST_F(Pl00ShotSeqTest, WeaponTwelveKicksBackAndMayTurnInvulnerable) {
  pl().set(kPl00WeaponA, 12);
  step(7);
  struct test_case {
    uint32_t state, flags;
    std::vector<int32_t> moves;
    std::vector<uint32_t> invuln;
  };
  const test_case cases[] = {
      // Standing: the kick of -640 decays by 128 in the same call; the player
      // stays invulnerable until the speed would turn positive.
      {0, 3, {-512, -384, -256, -128, 0, 0}, {255, 255, 255, 255, 255, 0}},
      {14, 2, {-512, -384, -256, -128, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {4, 1, {0, 0}, {0, 0}},
      // Walking: no decay.
      {2, 3, {-640, -640}, {255, 255}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " flags " << c.flags);
    moves.clear();
    pl().set(kPl00State, c.state);
    pl().set(kPl00Speed, 0);
    pl().set(kPl00Invuln, 0);
    pl().set(kPl00SeqFlags, c.flags);
    std::vector<uint32_t> invuln;
    for (size_t i = 0; i < c.moves.size(); ++i) {
      call(kHoldAt, kPl0);
      invuln.push_back(peek8(kPl0 + 272));
      EXPECT_EQ(peek8(kPl0 + 1100), 0u);
    }
    EXPECT_EQ(forward_moves(), c.moves);
    EXPECT_EQ(invuln, c.invuln);
  }
  // In any aim mode: no kick, no move, the flags kept.
  moves.clear();
  poke8(kAimModeAt, 2);
  pl().set(kPl00State, 0);
  pl().set(kPl00Speed, uint32_t(-300));
  pl().set(kPl00SeqFlags, 3);
  call(kHoldAt, kPl0);
  EXPECT_EQ(speed(), 0);
  EXPECT_EQ(peek8(kPl0 + 1100), 3u);
  EXPECT_TRUE(moves.empty());
}

TEST_F(Pl00ShotSeqTest, AHoldShotInTheAirIsSwitchedOff) {
  for (uint32_t airborne : {0u, 1u}) {
    pl().set(kPl00WeaponA, 6);
    step(7);
    pl().set(kPl00Airborne, airborne);
    pl().set(kPl00Shot, 65);
    pl().set(kPl00FollowUp, 2);
    pl().set(kPl00ShotEnable, 7);
    pl().set(kPl00Invuln, uint32_t(-1));
    call(kHoldAt, kPl0);
    EXPECT_EQ(shot(), airborne ? 0u : 65u);
    EXPECT_EQ(peek8(kPl0 + 375), airborne ? 0u : 2u);
    EXPECT_EQ(peek8(kPl0 + 373), airborne ? 6u : 7u);
    EXPECT_EQ(peek8(kPl0 + 272), airborne ? 0u : 255u);
  }
}

TEST_F(Pl00ShotSeqTest, TheLungeMovesForwardStandsThenMovesOnSlower) {
  for (uint32_t aim_mode : {0u, 1u}) {
    SCOPED_TRACE(testing::Message() << "aim mode " << aim_mode);
    moves.clear();
    poke8(kAimModeAt, aim_mode);
    pl().set(kPl00WeaponA, 7);
    info(7, 4, 8, 12, 0);
    pl().set(kPl00Shot, 65);
    last_frame(false);
    step(0);
    struct frame_case {
      uint32_t f;
      uint32_t step_after, shot_after;
    };
    const frame_case frames[] = {
        {2, 0, 65}, {4, 1, 65 | 0x10}, {5, 1, 65}, {8, 2, 65}, {10, 2, 65}, {13, 3, 65}, {14, 3, 65},
    };
    for (const frame_case& c : frames) {
      frame(c.f);
      call(kLungeAt, kPl0);
      EXPECT_EQ(seq_step(), c.step_after) << "frame " << c.f;
      EXPECT_EQ(shot(), c.shot_after) << "frame " << c.f;
    }
    last_frame(true);
    call(kLungeAt, kPl0);
    EXPECT_EQ(shot(), 0u);
    const int32_t a = aim_mode == 1 ? 0 : 144, b = aim_mode == 1 ? 0 : 96;
    EXPECT_EQ(forward_moves(), (std::vector<int32_t>{a, a, a, 0, 0, b, b, 0}));
  }
}

// ---- reached through the arm-step tables ------------------------------------------------

TEST_F(Pl00ShotSeqTest, TheArmStepsReachTheSequencesThroughTheirTables) {
  // Weapon 3 in both slots: slot A's table names the standard A sequence,
  // slot B's the standard B sequence.
  poke32(0x8008A08C + 4 * 3, kStdAAt);
  poke32(0x8008A0C4 + 4 * 3, kStdBAt);
  pl().set(kPl00WeaponA, 3);
  pl().set(kPl00WeaponB, 3);
  info(3, 6, 8, 12, 0);
  struct test_case {
    uint32_t arm_step, shot, released;
  };
  const test_case cases[] = {{0x800426F8, 65, 65 | 0x10}, {0x80042734, 130, 130 | 0x20}};
  for (const test_case& c : cases) {
    pl().set(kPl00Shot, c.shot);
    step(0);
    frame(6);
    call(c.arm_step, kPl0);
    EXPECT_EQ(seq_step(), 2u);
    EXPECT_EQ(shot(), c.released);
  }
  EXPECT_TRUE(address_calls.empty()) << "both sequences are compiled";
}

}  // namespace

}  // namespace pl00_shot_seqs_test
