// Scene holds: the hold requests and the release, the scene-hold and dead
// modes, the scripted action routines and the part marker set-up.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace pl00_holds_test {

namespace {

using namespace kapu;
using port_test::kPl0;

// Calls each routine by its address on the player work at kPl0 and checks the bytes it leaves
// there. Fields are set through pl() or the poke helpers and read back by raw offset, so a setter
// and an offset often mean the same byte. A hold passes through several of these routines: the
// request marks the player and reports whether it is quiet, the hold mode saves the transform and
// puts it back each frame, and the release sends that mode on to its leaving step. The scripted
// fall reads the same saved words, so their layout must agree between the routines.
constexpr uint32_t kHoldPl0At = 0x80042208;
constexpr uint32_t kHoldRequestAt = 0x80042238;
constexpr uint32_t kHoldEndAt = 0x80042314;
constexpr uint32_t kHoldModeAt = 0x80041B8C;
constexpr uint32_t kDeadModeAt = 0x80041AB0;
constexpr uint32_t kSceneFallAt = 0x8003F288;
constexpr uint32_t kScenePoseAt = 0x8003F3E8;
constexpr uint32_t kPartMarkerAt = 0x800424D4;

constexpr uint32_t kAimModeAt = 0x800C1B93;
constexpr uint32_t kGameStatusAt = 0x800C1B10;
constexpr uint32_t kMoverList = 0x800BC360;
// This word holds the address just past the last queued entry, not a count, so the queue is empty
// when it equals kMoverList.
constexpr uint32_t kMoverListEnd = 0x80098898;

class Pl00HoldsTest : public port_test::Pl00Test {
 protected:
  Pl00HoldsTest() {
    answer_import("SsUtKeyOffV", [this](const port_test::import_call& c) {
      voices_off.push_back(c.args[0]);
      return 0u;
    });
    empty_sound_queue();
    // movers() walks up to the stored end address, so that word must point at the list start
    // before a test reads the queue.
    poke32(kMoverListEnd, kMoverList);
  }
  // Order and duplicates are kept, so comparing the result with a single kPl0 also proves that the
  // player was queued once and not twice.
  std::vector<uint32_t> movers() {
    std::vector<uint32_t> out;
    for (uint32_t a = kMoverList; a < peek32(kMoverListEnd); a += 4) out.push_back(peek32(a));
    return out;
  }
  // Distinct words in the live transform: +20..+27, +28..+43 and +84..+91.
  void transform(uint32_t base) {
    // Base 0x100 puts 0x101..0x106 at +20 and 0x107, 0x108 at +84. Calls with different bases let
    // a test tell a saved transform from a drifted one word by word.
    put_words(kPl0 + 20, {base + 1, base + 2, base + 3, base + 4, base + 5, base + 6});
    put_words(kPl0 + 84, {base + 7, base + 8});
  }
  std::vector<uint32_t> voices_off;
};

// ---- hold requests and release --------------------------------------------------------

TEST_F(Pl00HoldsTest, PlayerZeroIsHeldUnlessDead) {
  struct test_case {
    int32_t life;
    uint32_t result, hold;
  };
  // The sign of the life decides, not zero: life 0 is still held and gets 1 in the hold byte,
  // while -1 returns 0 and leaves the preset 0x77. The two raw addresses are player 0's +110 and
  // +1097, as this routine takes no work pointer.
  const test_case cases[] = {{0, 1, 1}, {200, 1, 1}, {-1, 0, 0x77}};
  for (const test_case& c : cases) {
    poke16(0x800B521E, uint32_t(c.life));
    poke8(0x800B55F9, 0x77);
    // The guard lists the bytes that may change and intact() fails if others did. It is taken
    // after the pokes, so the test's own writes do not count.
    auto g = guard({{0x800B55F9, 1}});
    EXPECT_EQ(call(kHoldPl0At), c.result) << "life " << c.life;
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(peek8(0x800B55F9), c.hold) << "life " << c.life;
  }
}

TEST_F(Pl00HoldsTest, AHoldRequestSucceedsOnceThePlayerIsQuiet) {
  struct test_case {
    uint32_t flags, mode, state, sub, aim_mode, shot, follow_up;
    uint32_t result, sub_after;
  };
  // A result of 0 means "not yet" for a busy player, so the caller has to ask again. Shot 63
  // counts as ended and 65 as running, and a pending follow-up blocks the hold even without a
  // shot. With flags 0, or in mode 3, the shot is not looked at and the request succeeds at once.
  const test_case cases[] = {
      {1, 1, 0, 0, 0, 65, 0, 0, 0},     // a shot runs
      {1, 1, 0, 0, 0, 63, 0, 1, 0},     // ... and has ended
      {1, 1, 0, 0, 0, 0, 2, 0, 0},      // a follow-up may still start
      {1, 1, 14, 0, 0, 0, 0, 0, 0},     // aiming counts only in an aim mode
      {1, 1, 14, 0, 2, 0, 0, 1, 0},
      {1, 1, 14, 0, 1, 130, 0, 0, 0},
      {1, 1, 13, 2, 0, 0, 0, 0, 6},     // a climbing hang is moved on
      {1, 1, 13, 3, 0, 0, 0, 0, 3},
      {1, 1, 2, 2, 0, 0, 0, 0, 2},
      {0, 0, 13, 2, 0, 65, 0, 1, 2},    // not in play: held at once
      {3, 3, 2, 2, 0, 65, 0, 1, 2},     // already in the hold mode
      {1, 2, 13, 2, 0, 0, 0, 0, 2},     // dead: never
      {1, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " mode " << c.mode << " state " << c.state
                                    << "/" << c.sub << " aim " << c.aim_mode << " shot " << c.shot);
    voices_off.clear();
    poke8(kAimModeAt, c.aim_mode);
    pl().set(kPl00Flags, c.flags);
    pl().set(kPl00Mode, c.mode);
    pl().set(kPl00State, c.state);
    pl().set(kPl00SubState, c.sub);
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00FollowUp, c.follow_up);
    pl().set(kPl00SceneHold, 0);
    pl().set(kPl00ActionFlags, 0x09);
    pl().set(kPlTurnStep, 50);
    EXPECT_EQ(call(kHoldRequestAt, kPl0), c.result);
    EXPECT_EQ(peek8(kPl0 + 1097), 255u) << "held whatever the result";
    // The request adds 0x40 to the flags it finds, 0x09 | 0x40 = 0x49, even when it returns 0.
    // Under that bit the control pass hands the player zero pad words, so input is cut while the
    // player is still finishing its action.
    EXPECT_EQ(peek8(kPl0 + 189), 0x49u);
    // Sub-state 2 of state 13 is the hang that waits for input, and input is now cut, so the
    // request moves it to 6, the step that lets go of the ledge. The result is still 0 for that
    // call.
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after);
    // The turn step and the two voices are touched only on success: a refused request leaves 50 in
    // place and keys nothing off.
    EXPECT_EQ(peek_s16(kPl0 + 180), c.result ? 0 : 50);
    const std::vector<uint32_t> keyed_off = c.result ? std::vector<uint32_t>{22, 23} : std::vector<uint32_t>{};
    EXPECT_EQ(voices_off, keyed_off);
  }
}

TEST_F(Pl00HoldsTest, TheReleaseClearsHitsAndHoldAndPutsTheWorkBackInOrder) {
  // Both face sets hold one triangle record whose pristine uv words lie
  // right after it; the release shows cell 0 again.
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t set = 0x800F7820 + 16 * k, recs = 0x801E0000 + 0x100 * k;
    put_words(set, {1, recs, recs + 68, 0});
    // The word at +12 of each pristine record differs, 0x1010 and 0x1011, so the check below also
    // shows that each face set is restored from its own copy.
    poke32(recs + 68 + 12, 0x1010 + k);
  }
  struct test_case {
    uint32_t flags, mode;
    uint32_t flags_after, run_after, state_after, action_after;
  };
  // The flags byte is stored, not merged: 0x11 becomes 3 and loses its 0x10. In play and in mode 3
  // the release writes step 3 to +9 and leaves the action flags at 0x4C, because the hold mode's
  // own step 3 finishes the job. In the other rows the state stays 5 and the action flags end as
  // 8. A player with flags 0 keeps its run flags 0x20.
  const test_case cases[] = {
      {1, 1, 3, 3, 5, 8}, {0x11, 3, 3, 3, 3, 0x4C}, {0, 1, 0, 0x20, 5, 8}, {0, 3, 0, 0x20, 5, 8},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " mode " << c.mode);
    // The release of the row before has already repaired these words, so they are spoiled again
    // for each row.
    poke32(0x801E0000 + 12, 0x9999);
    poke32(0x801E0100 + 12, 0x9999);
    pl().set(kPl00Flags, c.flags);
    pl().set(kPl00RunFlags, 0x20);
    pl().set(kPl00Mode, c.mode);
    pl().set(kPl00State, 5);
    pl().set(kPl00ActionFlags, 0x4C);
    pl().set(kPl00Blink, 9);
    pl().set(kPl00SceneHold, 255);
    fill(kPl0 + 392, 16, 0xAB);
    pl().set(kPl00Damage, 40);
    pl().set(kPl00HitDirU, 3);
    pl().set(kPl00FaceCells, 0x0D07);
    auto g = guard({{kPl0 + 392, 16}}, 8);
    call(kHoldEndAt, kPl0);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(bytes(kPl0 + 392, 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(peek32(0x801E0000 + 12), 0x1010u);
    EXPECT_EQ(peek32(0x801E0100 + 12), 0x1011u);
    EXPECT_EQ(peek8(kPl0 + 273), 0u);
    EXPECT_EQ(peek8(kPl0 + 1097), 0u);
    EXPECT_EQ(peek8(kPl0 + 115), 0u);
    EXPECT_EQ(peek8(kPl0 + 113), 0u);
    EXPECT_EQ(peek16(kPl0 + 360), 0u);
    EXPECT_EQ(peek8(kPl0 + 0), c.flags_after);
    EXPECT_EQ(peek8(kPl0 + 6), c.run_after);
    EXPECT_EQ(peek8(kPl0 + 8), c.mode);
    EXPECT_EQ(peek8(kPl0 + 9), c.state_after);
    EXPECT_EQ(peek8(kPl0 + 189), c.action_after);
  }
}

// ---- the scene-hold mode ----------------------------------------------------------------

TEST_F(Pl00HoldsTest, TheHoldModeSavesFreezesPlaysRequestsAndReleases) {
  pl().set(kPl00Flags, 3);
  pl().set(kPl00Mode, 3);
  pl().set(kPl00State, 0);
  transform(0x100);
  pl().set(kPl00HoldAnim, 50);  // asked before the hold began: discarded
  pl().set(kPl00AnimReq, 7);
  pl().set(kPl00AnimRun, 3);
  pl().set(kPl00Shot, 65);
  pl().set(kPl00FollowUp, 2);
  pl().set(kPl00ShotEnable, 7);
  pl().set(kPl00ActionFlags, 0x89);

  // Step 0 saves the transform and goes on as step 1: shots off, step 2,
  // and the first hold frame with the input cut.
  call(kHoldModeAt, kPl0);
  // The saved block is not in live order: +20..+27 goes to +1080, +28..+43 to +1064 and +84..+91
  // to +1088. The control pass and the scripted fall read it back from the same places.
  EXPECT_EQ(words(kPl0 + 1080, 2), (std::vector<uint32_t>{0x101, 0x102}));
  EXPECT_EQ(words(kPl0 + 1064, 2), (std::vector<uint32_t>{0x103, 0x104}));
  EXPECT_EQ(words(kPl0 + 1072, 2), (std::vector<uint32_t>{0x105, 0x106}));
  EXPECT_EQ(words(kPl0 + 1088, 2), (std::vector<uint32_t>{0x107, 0x108}));
  EXPECT_EQ(peek8(kPl0 + 9), 2u);
  EXPECT_EQ(peek8(kPl0 + 372), 0u);
  EXPECT_EQ(peek8(kPl0 + 375), 0u);
  // Clearing bit 0 turns the enable byte from 7 into 6, and step 3 sets the bit again on the way
  // out.
  EXPECT_EQ(peek8(kPl0 + 373), 6u);
  EXPECT_EQ(peek8(kPl0 + 189), 0x40u);
  // 255 in +1096 means that no animation is asked for; the 50 stored before the hold is gone.
  EXPECT_EQ(peek8(kPl0 + 1096), 255u);
  EXPECT_EQ(peek8(kPl0 + 172), 7u);
  EXPECT_EQ(peek8(kPl0 + 173), 7u);
  EXPECT_EQ(movers(), (std::vector<uint32_t>{kPl0}));

  // Step 2: the player drifted; the previous-frame copies keep the drift and
  // the live transform goes back to the saved one. Bit 3 of +189 is cleared.
  transform(0x200);
  pl().set(kPl00ActionFlags, 0x49);
  call(kHoldModeAt, kPl0);
  EXPECT_EQ(words(kPl0 + 20, 6), (std::vector<uint32_t>{0x101, 0x102, 0x103, 0x104, 0x105, 0x106}));
  EXPECT_EQ(words(kPl0 + 84, 2), (std::vector<uint32_t>{0x107, 0x108}));
  EXPECT_EQ(words(kPl0 + 44, 2), (std::vector<uint32_t>{0x201, 0x202}));
  EXPECT_EQ(words(kPl0 + 52, 2), (std::vector<uint32_t>{0x203, 0x204}));
  EXPECT_EQ(words(kPl0 + 60, 2), (std::vector<uint32_t>{0x205, 0x206}));
  EXPECT_EQ(words(kPl0 + 92, 2), (std::vector<uint32_t>{0x207, 0x208}));
  EXPECT_EQ(peek8(kPl0 + 189), 0x41u);
  EXPECT_EQ(peek8(kPl0 + 9), 2u);

  // A requested animation starts (forced) at frame 0.
  pl().set(kPl00HoldAnim, 9);
  pl().set(kPl00AnimFrame, 20);
  call(kHoldModeAt, kPl0);
  // A forced start leaves 255 in +173, as a forced animation request does, so the new animation
  // counts as not yet running. The 255 in +1096 shows that the request was taken.
  EXPECT_EQ(peek8(kPl0 + 172), 9u);
  EXPECT_EQ(peek8(kPl0 + 164), 0u);
  EXPECT_EQ(peek8(kPl0 + 173), 255u);
  EXPECT_EQ(peek8(kPl0 + 1096), 255u);

  // The same animation asked again waits for its last frame, then restarts.
  pl().set(kPl00HoldAnim, 9);
  // The value 255 in +167 marks the last frame. At 254 the repeated request stays pending in
  // +1096, and the next call at 255 takes it and forces the restart.
  poke8(kPl0 + 167, 254);
  call(kHoldModeAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 1096), 9u);
  EXPECT_EQ(peek8(kPl0 + 173), 9u);
  poke8(kPl0 + 167, 255);
  call(kHoldModeAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 1096), 255u);
  EXPECT_EQ(peek8(kPl0 + 173), 255u);

  // A footstep frame sounds.
  EXPECT_TRUE(queued_sound_ids().empty());
  poke8(kPl0 + 166, 0x81);
  call(kHoldModeAt, kPl0);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{144}));

  // Step 3 releases into normal play, standing, with shots allowed.
  poke32(kMoverListEnd, kMoverList);
  // The word is little-endian: mode 3, step 3, then 7 and 5 in the next two bytes. The release
  // stores the whole word as 1, which is mode 1, state 0 and both following bytes cleared, so
  // nothing of the hold leaks into normal play.
  put_words(kPl0 + 8, {0x05070303});
  pl().set(kPl00ActionFlags, 0x41);
  pl().set(kPl00ShotEnable, 6);
  call(kHoldModeAt, kPl0);
  EXPECT_EQ(peek32(kPl0 + 8), 1u);
  EXPECT_EQ(peek8(kPl0 + 189), 8u);
  EXPECT_EQ(peek8(kPl0 + 373), 7u);
  EXPECT_EQ(movers(), (std::vector<uint32_t>{kPl0}));

  // Any other step only queues the player for the movers.
  poke32(kMoverListEnd, kMoverList);
  put_words(kPl0 + 8, {0x00000403});
  transform(0x300);
  call(kHoldModeAt, kPl0);
  EXPECT_EQ(peek32(kPl0 + 8), 0x403u);
  // The live word keeps its new value 0x301, so this step does not put the saved transform back.
  EXPECT_EQ(peek32(kPl0 + 20), 0x301u);
  EXPECT_EQ(movers(), (std::vector<uint32_t>{kPl0}));
}

// ---- the dead mode ----------------------------------------------------------------------

TEST_F(Pl00HoldsTest, TheDeadModeSwitchesToGameOverOnce) {
  room(64, 64, 3, 3);
  cell(1, 512, 0, 512, 1, groups({{300, 400, 300, 400, {{-100, 100, 2, 0}}}}));
  square(1, 1, 1);
  put_pos(kPl0 + 20, 710, 0, 720);
  put_vector(kPl0 + 28, 710 << 16, 0, 720 << 16);
  put_words(kPl0 + 84, {0x00060005, 0x00080007});
  pl().set(kPl00Mode, 2);
  pl().set(kPl00AnimReq, 9);
  pl().set(kPl00Life, uint32_t(-5));
  pl().set(kPl00Airborne, 1);
  pl().set(kPl00Riding, 1);
  // The low byte is the game status 3 and the high byte its sub-mode 2. The switch writes 9 and
  // resets the sub-mode to 0.
  poke16(kGameStatusAt, 0x0203);
  call(kDeadModeAt, kPl0);
  EXPECT_EQ(words(kPl0 + 92, 2), (std::vector<uint32_t>{0x00060005, 0x00080007}));
  EXPECT_EQ(peek8(kPl0 + 173), 9u);
  EXPECT_EQ(peek_s16(kPl0 + 178), -5);
  EXPECT_EQ(peek8(kPl0 + 117), 1u);
  EXPECT_EQ(peek8(kPl0 + 119), 1u);
  // The previous position is the one after the object step.
  EXPECT_EQ(words(kPl0 + 44, 2), words(kPl0 + 20, 2));
  EXPECT_EQ(words(kPl0 + 52, 2), words(kPl0 + 28, 2));
  EXPECT_EQ(words(kPl0 + 60, 2), words(kPl0 + 36, 2));
  EXPECT_EQ(peek8(kGameStatusAt), 9u);
  EXPECT_EQ(peek8(kGameStatusAt + 1), 0u);
  EXPECT_EQ(peek8(kPl0 + 9), 1u);
  // Later frames leave the game's sub-mode alone.
  poke16(kGameStatusAt, 0x0409);
  call(kDeadModeAt, kPl0);
  EXPECT_EQ(peek16(kGameStatusAt), 0x0409u);
  EXPECT_EQ(peek8(kPl0 + 9), 1u);
}

// ---- scripted action routines ------------------------------------------------------------

TEST_F(Pl00HoldsTest, TheScriptedFallPosesHoldsThenKnocksDown) {
  pl().set(kPl00AnimRun, 3);
  pl().set(kPl00AnimFrame, 11);
  call(kSceneFallAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 172), 128u);
  EXPECT_EQ(peek8(kPl0 + 164), 0u);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  // Held at the saved transform.
  put_words(kPl0 + 1080, {0x101, 0x102});
  put_words(kPl0 + 1064, {0x103, 0x104, 0x105, 0x106});
  put_words(kPl0 + 1088, {0x107, 0x108});
  transform(0x200);
  call(kSceneFallAt, kPl0);
  EXPECT_EQ(words(kPl0 + 20, 6), (std::vector<uint32_t>{0x101, 0x102, 0x103, 0x104, 0x105, 0x106}));
  EXPECT_EQ(words(kPl0 + 84, 2), (std::vector<uint32_t>{0x107, 0x108}));
  EXPECT_EQ(words(kPl0 + 44, 6), (std::vector<uint32_t>{0x201, 0x202, 0x203, 0x204, 0x205, 0x206}));
  EXPECT_EQ(words(kPl0 + 92, 2), (std::vector<uint32_t>{0x207, 0x208}));
  EXPECT_EQ(peek8(kPl0 + 173), 128u);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  // Stage code moves on: a knock-down from its start.
  pl().set(kPl00SubParam, 0x0302);
  call(kSceneFallAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 12u);
  EXPECT_EQ(peek8(kPl0 + 10), 0u);
  EXPECT_EQ(peek8(kPl0 + 11), 3u);
  // Past the last sub-state nothing happens.
  pl().set(kPl00StateSub, 0x0500 | 12);
  transform(0x300);
  call(kSceneFallAt, kPl0);
  EXPECT_EQ(peek16(kPl0 + 9), 0x0500u | 12);
  EXPECT_EQ(peek32(kPl0 + 20), 0x301u);
}

TEST_F(Pl00HoldsTest, TheScriptedPoseWaitsForStageCodeAndItsLastFrame) {
  pl().set(kPl00State, 20);
  pl().set(kPl00Param, 5);
  pl().set(kPl00AnimRun, 3);
  call(kScenePoseAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 172), 48u);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  // The request is cleared so that a second one would show. Sub-state 1 asks for nothing and stays
  // until the test, in the place of stage code, writes 2.
  pl().set(kPl00AnimReq, 0);
  call(kScenePoseAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 172), 0u);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  pl().set(kPl00SubState, 2);
  call(kScenePoseAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 172), 49u);
  EXPECT_EQ(peek8(kPl0 + 173), 255u);
  EXPECT_EQ(peek8(kPl0 + 10), 3u);
  for (uint32_t end : {0u, 254u}) {
    poke8(kPl0 + 167, end);
    call(kScenePoseAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), 20u);
    EXPECT_EQ(peek8(kPl0 + 10), 3u);
  }
  poke8(kPl0 + 167, 255);
  call(kScenePoseAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  EXPECT_EQ(peek8(kPl0 + 10), 0u);
  EXPECT_EQ(peek8(kPl0 + 11), 5u);
}

TEST_F(Pl00HoldsTest, EachScriptedAnimationRoutineStartsItsAnimationOnce) {
  const uint32_t routines[][2] = {{0x8003F498, 51}, {0x8003F4E8, 52}, {0x8003F538, 53}, {0x8003F588, 54}};
  for (const auto& r : routines) {
    pl().set(kPl00SubState, 0);
    // An unforced request for the running animation changes nothing, so the routine has to force
    // its start for this set-up to work.
    pl().set(kPl00AnimRun, r[1]);
    pl().set(kPl00AnimReq, 0);
    call(r[0], kPl0);
    EXPECT_EQ(peek8(kPl0 + 172), r[1]) << "forced, also while running";
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    pl().set(kPl00AnimReq, 0);
    call(r[0], kPl0);
    EXPECT_EQ(peek8(kPl0 + 172), 0u);
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
  }
}

// ---- the part marker ----------------------------------------------------------------------

TEST_F(Pl00HoldsTest, TheMarkerTakesThePartThatHalfTheSubStateNames) {
  const uint32_t a = kPl0, b = 0x800C3000;
  for (uint32_t p = 0; p < 15; ++p) put_words(a + 936 + 8 * p, {0x100 + p, 0x200 + p});
  // The index is the sub-state halved and rounded down: 3 gives part 1 and 29 gives part 14, the
  // last of the fifteen 8-byte entries filled above.
  const uint32_t cases[][2] = {{3, 1}, {0, 0}, {2, 1}, {29, 14}};
  for (const auto& c : cases) {
    fill(b, 80, 0x5A);
    pl().set(kPl00SubState, c[0]);
    auto g = guard({{b, 4}, {b + 56, 8}});
    call(kPartMarkerAt, a, b);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(peek8(b), 7u);
    // This byte lies inside the guarded range that may change, so it needs its own check that it
    // stays untouched.
    EXPECT_EQ(peek8(b + 1), 0x5Au);
    EXPECT_EQ(peek16(b + 2), 640u);
    EXPECT_EQ(words(b + 56, 2), (std::vector<uint32_t>{0x100 + c[1], 0x200 + c[1]})) << "sub-state " << c[0];
  }
}

// ---- reached through the player's routine tables ---------------------------------------

TEST_F(Pl00HoldsTest, TheModeRunReachesTheHoldAndDeadModesThroughTheModeTable) {
  room(64, 64, 3, 3);
  cell(1, 512, 0, 512, 1, groups({{300, 400, 300, 400, {{-100, 100, 2, 0}}}}));
  square(1, 1, 1);
  put_pos(kPl0 + 20, 710, 0, 720);
  put_vector(kPl0 + 28, 710 << 16, 0, 720 << 16);
  // The mode indexes a table of 4-byte addresses, so the dead mode goes in entry 2 and the hold
  // mode in entry 3.
  poke32(0x80089F94 + 4 * 2, kDeadModeAt);
  poke32(0x80089F94 + 4 * 3, kHoldModeAt);
  pl().set(kPl00Flags, 3);
  pl().set(kPl00Mode, 3);
  pl().set(kPl00State, 0);
  call(0x8003C418, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 2u) << "the hold mode entered";
  EXPECT_EQ(peek8(kPl0 + 189), 0x40u);
  pl().set(kPl00Mode, 2);
  pl().set(kPl00State, 0);
  call(0x8003C418, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 1u) << "the dead mode started";
  EXPECT_EQ(peek8(kGameStatusAt), 9u);
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(Pl00HoldsTest, TheActionTableReachesTheScriptedRoutines) {
  // The scripted routines sit in the action table at state indices chosen
  // here; the action routine runs the control routine first (a stand-in),
  // then the scripted action of the state.
  use_hook_bodies();
  room(64, 64, 3, 3);
  cell(1, 512, 0, 512, 1, groups({{300, 400, 300, 400, {{-100, 100, 2, 0}}}}));
  square(1, 1, 1);
  put_pos(kPl0 + 20, 710, 0, 720);
  put_pos(kPl0 + 44, 710, 0, 720);
  put_vector(kPl0 + 28, 710 << 16, 0, 720 << 16);
  put_vector(kPl0 + 52, 710 << 16, 0, 720 << 16);
  pl().set(kPl00Mode, 1);
  // With 0xFF here the action routine neither counts the blink down nor runs the damage step, so
  // the frame holds just the control and action routines.
  pl().set(kPl00Invuln, uint32_t(-1));
  const uint32_t scripted[][2] = {{15, 0x8003F288}, {16, 0x8003F3E8}, {17, 0x8003F498}, {18, 0x8003F588}};
  const uint32_t anims[] = {128, 48, 51, 54};
  for (uint32_t i = 0; i < 4; ++i) {
    poke32(0x80089FF8 + 4 * scripted[i][0], 0x80101100);
    poke32(0x80089FA4 + 4 * scripted[i][0], scripted[i][1]);
    address_calls.clear();
    pl().set(kPl00State, scripted[i][0]);
    // The row before left sub-state 1, in which a scripted routine no longer starts its animation,
    // so sub-state and parameter go back to 0.
    pl().set(kPl00SubParam, 0);
    call(0x8003C88C, kPl0);
    EXPECT_EQ(peek8(kPl0 + 172), anims[i]) << "state " << scripted[i][0];
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    EXPECT_EQ(left_to(), (std::vector<uint32_t>{0x80101100}));
  }
}

}  // namespace

}  // namespace pl00_holds_test
