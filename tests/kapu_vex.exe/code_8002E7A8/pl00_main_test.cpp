// The player's animation requests, set-up and reset, the control pass with
// its mode run, the action routine of normal play, the post step and the
// hit volume.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace pl00_main_test {

namespace {

using namespace kapu;
using port_test::kPl0;
using port_test::kPl1;

// Runs the routines of a player's frame one by one or through their tables, and compares the works
// in memory with expected bytes. In a frame the control pass picks the pad words and reaches the
// routine that the mode table names; in normal play that routine keeps the previous frame, then
// calls the control and the action routine of the current state from two further tables. The post
// step comes after the movement and settles carrier, map, ground and ceiling. Many table entries
// are addresses without a body, whose calls are recorded, so that a test can check which routines
// ran, in what order and with which work.
constexpr uint32_t kAnimReqAt = 0x80041DDC;
constexpr uint32_t kAnim2EntryAt = 0x800321C8;
constexpr uint32_t kInitAt = 0x8003BE6C;
constexpr uint32_t kInitPlayer0At = 0x8003BE40;
constexpr uint32_t kStateResetAt = 0x8003C7B0;
constexpr uint32_t kControlAllAt = 0x8003C07C;
constexpr uint32_t kModeRunAt = 0x8003C418;
constexpr uint32_t kActionMainAt = 0x8003C88C;
constexpr uint32_t kActionAllAt = 0x8003C2D8;
constexpr uint32_t kPostStepAt = 0x8003C4EC;

constexpr uint32_t kModeTable = 0x80089F94;
constexpr uint32_t kActionTable = 0x80089FA4;
// The tables lie close together: the action table starts 16 bytes, or four modes, after the mode
// table, and the control table 84 bytes, or 21 states, after the action table. A test that pokes
// action entry 21 would overwrite the first control entry.
constexpr uint32_t kControlTable = 0x80089FF8;

class Pl00MainTest : public port_test::Pl00Test {
 protected:
  // Both bytes that let a work take part.
  void present(uint32_t w) {
    poke8(w, 1);
    poke8(w + 6, 1);
  }
  std::vector<port_test::address_call> calls_to(uint32_t address) {
    std::vector<port_test::address_call> out;
    for (const port_test::address_call& c : address_calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  // A room whose one cell holds a block away from the player.
  void quiet_room() {
    room(64, 64, 3, 3);
    // The block covers 300..400 of its square in x and z. The tests stand the player at 710, 720,
    // which is 198 and 208 from the square's corner at 512, so the two do not meet.
    cell(1, 512, 0, 512, 1, groups({{300, 400, 300, 400, {{-100, 100, 2, 0}}}}));
    square(1, 1, 1);
  }
  // Position and previous position of player 0, whole and 16.16.
  void place(int32_t x, int32_t y, int32_t z) {
    // The whole-unit and the 16.16 position are separate fields and have to agree. Giving the
    // previous frame the same values means that the player has not moved.
    put_pos(kPl0 + 20, x, y, z);
    put_pos(kPl0 + 44, x, y, z);
    put_vector(kPl0 + 28, x << 16, y << 16, z << 16);
    put_vector(kPl0 + 52, x << 16, y << 16, z << 16);
  }
};

// ---- animation requests -------------------------------------------------------

// State changes store state and sub-state (or sub-state and parameter) in one
// halfword.
TEST_F(Pl00MainTest, OneHalfwordStoreChangesStateAndSubState) {
  // The low byte lands in +9 and the high byte in +10: 1544 is 0x0608, state 8 at sub-state 6, and
  // 268 is 0x010C, state 12 at sub-state 1.
  const uint32_t cases[][3] = {{1544, 8, 6}, {268, 12, 1}};
  for (const auto& c : cases) {
    pl().set(kPl00StateSub, c[0]);
    EXPECT_EQ(peek8(kPl0 + 9), c[1]);
    EXPECT_EQ(peek8(kPl0 + 10), c[2]);
  }
}

TEST_F(Pl00MainTest, AnimationRequestsKeepTheWalkPhase) {
  struct test_case {
    uint32_t running, frame_reached, n, frame, force;
    uint32_t req_after, frame_after, running_after;
  };
  // Between animations 1 and 12 the given frame 0 is not used: the new frame follows from the one
  // reached, so 30 leads to 13 and 2 to 15. Other pairs, and forced requests, start at the given
  // frame. Forcing also puts 255 in +173, so that the request differs from the running animation.
  const test_case cases[] = {
      {0, 7, 0, 5, 0, 99, 7, 0},       // the running animation: nothing changes
      {12, 30, 1, 0, 0, 1, 13, 12},
      {12, 2, 1, 0, 0, 1, 15, 12},
      {1, 0, 12, 0, 0, 12, 4, 1},
      {1, 15, 12, 0, 0, 12, 2, 1},
      {12, 30, 1, 6, 1, 1, 6, 255},    // forced: the given frame
      {3, 30, 1, 6, 0, 1, 6, 3},       // no phase pair
  };
  for (const test_case& c : cases) {
    pl().set(kPl00AnimRun, c.running);
    pl().set(kPl00AnimFrame, c.frame_reached);
    // The 99 is there to show a request that was not written; the first row, which asks for the
    // running animation, must leave it alone.
    pl().set(kPl00AnimReq, 99);
    call(kAnimReqAt, kPl0, c.n, c.frame, c.force);
    EXPECT_EQ(peek8(kPl0 + 172), c.req_after) << c.running << "@" << c.frame_reached << " -> " << c.n;
    EXPECT_EQ(peek8(kPl0 + 164), c.frame_after) << c.running << "@" << c.frame_reached << " -> " << c.n;
    EXPECT_EQ(peek8(kPl0 + 173), c.running_after);
  }
}

TEST_F(Pl00MainTest, TheSecondChannelReadsItsBankByWeapon) {
  struct test_case {
    uint32_t n, weapon_a, weapon_b, table_word;
  };
  // Each offset is the animation number times 4, so 64 reads at +256 and 100 at +400. The weapon
  // shifts the bank: weapon A = 2 moves it by 0x480 for animation 64, and weapon B = 3 moves it by
  // 0x480 for animation 100.
  const test_case cases[] = {
      {64, 0, 0, 0x800DC300 + 256}, {64, 2, 0, 0x800DC780 + 256}, {100, 0, 0, 0x800DCB80 + 400},
      {100, 0, 3, 0x800DD000 + 400}, {5, 1, 1, 0x800D9D00 + 20},  {130, 1, 1, 0x800DB800 + 520},
  };
  for (const test_case& c : cases) {
    const uint32_t anim = 0x80140000 + 0x100 * c.n;
    put_words(c.table_word, {anim});
    // Frame entries are 8 bytes long, so frame 2 is at anim + 16, and its first word is what the
    // routine loads into +256.
    put_words(anim + 16, {0xA1B2C3D4});
    pl().set(kPl00WeaponA, c.weapon_a);
    pl().set(kPl00WeaponB, c.weapon_b);
    // The second argument, 0xDEAD, turns up in none of the results.
    call(kAnim2EntryAt, kPl0, 0xDEAD, c.n, 2);
    EXPECT_EQ(peek8(kPl0 + 260), c.n);
    EXPECT_EQ(peek32(kPl0 + 248), anim) << c.n;
    EXPECT_EQ(peek32(kPl0 + 252), anim + 16);
    EXPECT_EQ(peek32(kPl0 + 256), 0xA1B2C3D4u);
  }
}

// ---- set-up and reset ---------------------------------------------------------

TEST_F(Pl00MainTest, ANewGameStartsWith80Life) {
  // The pattern marks what the set-up leaves alone. In the first words +1 and +7 still hold 0x5A
  // afterwards, which keeps the slot id at +1.
  fill(kPl0, 1524, 0x5A);
  // This byte picks the row of sixteen halfwords that is copied to +292..+323. The frame test
  // further down uses those halfwords as the button masks.
  poke8(0x800C1B64, 1);
  for (uint32_t k = 0; k < 16; ++k) poke16(0x8008A06C + 2 * k, 0x100 + k);
  call(kInitAt, kPl0, 0);
  EXPECT_EQ(peek32(0x8009888C), 0x80000000u);
  EXPECT_EQ(words(kPl0, 4), (std::vector<uint32_t>{0x00005A03, 0x5A030000, 0, 0}));
  EXPECT_EQ(peek8(kPl0 + 189), 0u);
  EXPECT_EQ(peek32(kPl0 + 116), 0u);
  EXPECT_EQ(peek32(kPl0 + 120), 0x80097D90u);
  EXPECT_EQ(peek8(kPl0 + 1097), 0u);
  EXPECT_EQ(peek16(kPl0 + 272), 0u);
  EXPECT_EQ(peek32(kPl0 + 388), 0u);
  EXPECT_EQ(peek16(kPl0 + 292), 0x100u);  // row 1 of the configuration
  EXPECT_EQ(peek16(kPl0 + 322), 0x10Fu);
  EXPECT_EQ(peek_s16(kPl0 + 110), 80);
  EXPECT_EQ(peek_s16(kPl0 + 176), 80);
  EXPECT_EQ(peek8(kPl0 + 364), 0u);
  EXPECT_EQ(peek16(kPl0 + 362), 0u);
  EXPECT_EQ(peek32(kPl0 + 368), 0x01000000u);
  EXPECT_EQ(peek8(kPl0 + 1100), 0u);
  EXPECT_EQ(peek8(kPl0 + 1102), 0u);
  EXPECT_EQ(peek32(kPl0 + 1104), 0u);
  // The third word still holds the pattern, so the clearing at +1108 ends after two words. The
  // same goes for the single word at +1200.
  EXPECT_EQ(words(kPl0 + 1108, 3), (std::vector<uint32_t>{0, 0, 0x5A5A5A5A}));
  EXPECT_EQ(peek32(kPl0 + 1200), 0u);
  EXPECT_EQ(peek32(kPl0 + 1204), 0x5A5A5A5Au);
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(Pl00MainTest, AContinueRestoresTheSaveBlockWithFullLife) {
  poke16(0x800B5F7E, 120);
  // The saved bytes are packed differently from the work: 0x11, 0x22, 0x33 go to +362..+364, the
  // next word to +368, then 0x45 to +1100 and the halfword 0x4746 to +1102. The zero byte beside
  // 0x45 is skipped.
  put_words(0x800B5F84, {0x00332211, 0x44434241, 0x47460045});
  poke32(0x800B5FB8, 0x12345678);
  // The three blocks follow each other in the work, 1108 + 32 = 1140, 1140 + 128 = 1268 and 1268 +
  // 256 = 1524, its end. In the save area the 128-byte block lies elsewhere, so each fill has its
  // own value to catch a swapped source.
  fill(0x800B5FBC, 32, 0x11);
  fill(0x800B7A30, 128, 0x22);
  fill(0x800B5FDC, 256, 0x33);
  // An old life of 7 must not survive; both life halfwords take the saved 120.
  pl().set(kPl00Life, 7);
  call(kInitPlayer0At, 1);
  EXPECT_EQ(peek_s16(kPl0 + 110), 120);
  EXPECT_EQ(peek_s16(kPl0 + 176), 120);
  EXPECT_EQ(bytes(kPl0 + 362, 3), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
  EXPECT_EQ(peek32(kPl0 + 368), 0x44434241u);
  EXPECT_EQ(peek8(kPl0 + 1100), 0x45u);
  EXPECT_EQ(peek16(kPl0 + 1102), 0x4746u);
  EXPECT_EQ(peek32(kPl0 + 1104), 0x12345678u);
  EXPECT_EQ(bytes(kPl0 + 1108, 32), std::vector<uint8_t>(32, 0x11));
  EXPECT_EQ(bytes(kPl0 + 1140, 128), std::vector<uint8_t>(128, 0x22));
  EXPECT_EQ(bytes(kPl0 + 1268, 256), std::vector<uint8_t>(256, 0x33));
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(Pl00MainTest, KeepBitAndThePlayer1Work) {
  // With this bit set the set-up clears just +0, +2 and +6 of the first sixteen bytes. Mode and
  // state in the word at +8 stay as they were, unlike at a new game, where that word becomes 0.
  poke8(0x800C1B92, 0x80);
  put_words(kPl0, {0x44332211, 0x88776655, 0x0C0B0A09, 0x100F0E0D});
  call(kInitAt, kPl0, 0);
  EXPECT_EQ(words(kPl0, 4), (std::vector<uint32_t>{0x44002200, 0x88006655, 0x0C0B0A09, 0x100F0E0D}));

  poke8(0x800C1B92, 0);
  // Both top bits are set beforehand. Setting up player 1 takes 0x40000000 out and keeps
  // 0x80000000, the bit that player 0's set-up turns on.
  poke32(0x8009888C, 0xC0000000);
  call(kInitAt, kPl1, 0);
  EXPECT_EQ(peek8(kPl1 + 2), 1u);
  EXPECT_EQ(peek32(0x8009888C), 0x80000000u);
}

TEST_F(Pl00MainTest, TheResetReturnsToNormalPlayStanding) {
  fill(kPl0, 1524, 0x5A);
  put_words(0x800D9D00 + 20, {0x80140000});  // animation 5
  call(kStateResetAt, kPl0);
  EXPECT_EQ(peek16(kPl0 + 108), 60u);
  EXPECT_EQ(peek32(kPl0 + 8), 1u);
  EXPECT_EQ(peek32(kPl0 + 68), 0u);
  EXPECT_EQ(peek16(kPl0 + 72), 0u);
  // The second byte, +273, keeps its pattern: the reset clears the invulnerability at +272 but
  // does not touch the blink count beside it.
  EXPECT_EQ(bytes(kPl0 + 272, 10), (std::vector<uint8_t>{0, 0x5A, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes(kPl0 + 392, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(peek8(kPl0 + 113), 0u);
  EXPECT_EQ(peek8(kPl0 + 115), 0u);
  EXPECT_EQ(peek16(kPl0 + 360), 0u);
  EXPECT_EQ(peek8(kPl0 + 172), 0u);
  EXPECT_EQ(peek8(kPl0 + 173), 255u);  // the forced restart
  EXPECT_EQ(peek8(kPl0 + 164), 0u);
  // The reset starts the upper body on animation 5 at once, as the filled pointer at +248 shows,
  // while the first channel is merely given a forced request for animation 0.
  EXPECT_EQ(peek8(kPl0 + 260), 5u);
  EXPECT_EQ(peek8(kPl0 + 261), 0u);
  EXPECT_EQ(peek32(kPl0 + 248), 0x80140000u);
  EXPECT_EQ(peek8(kPl0 + 375), 0u);
  EXPECT_EQ(peek16(kPl0 + 372), 0x0700u);
  EXPECT_EQ(peek32(kPl0 + 264), 0u);
  EXPECT_EQ(peek16(kPl0 + 1098), 0u);
  EXPECT_EQ(peek32(kPl0 + 388), 0u);
  // Bit 0 is added to the run flags and the others are kept: 0x5A | 1 = 0x5B.
  EXPECT_EQ(peek8(kPl0 + 6), 0x5Bu);
}

// ---- control pass -------------------------------------------------------------

TEST_F(Pl00MainTest, TheControlPassTakesThePadWordsByActionFlags) {
  // Of each pad record the halfwords at +2, +6, +8 and +10 are taken. Here 0x1111, 0x2222, 0x3333
  // and 0x4444 become 0x22221111 and 0x44443333, and the 0x0000 and 0x9999 between them must not
  // appear.
  put_words(0x800C0C24, {0x11110000, 0x22229999, 0x44443333});
  put_words(0x800C0F94, {0x55550000, 0x66669999, 0x88887777});
  put_words(kModeTable, {0x80101000});
  struct test_case {
    uint32_t flags;
    std::vector<uint32_t> pad;
    uint32_t flags_after;
    bool restored;
  };
  // Bit 0x40 gives zero pad words and 0x20 takes the second record. Bit 0x10 puts the saved
  // transform back and is then cleared, so that it works for one frame: 0x50 leaves 0x40, and 0x30
  // leaves 0x20.
  const test_case cases[] = {
      {0x40, {0, 0}, 0x40, false},
      {0x50, {0, 0}, 0x40, true},
      {0x20, {0x66665555, 0x88887777}, 0x20, false},
      {0x30, {0x66665555, 0x88887777}, 0x20, true},
      {0x00, {0x22221111, 0x44443333}, 0x00, false},
  };
  for (const test_case& c : cases) {
    fill(kPl0, 1524, 0);
    present(kPl0);
    pl().set(kPl00ActionFlags, c.flags);
    // Non-zero filler proves that the cut input is written as zeros and not just left unset.
    put_words(kPl0 + 284, {0xEEEEEEEE, 0xEEEEEEEE});
    put_pos(kPl0 + 20, 1, 2, 3);
    put_pos(kPl0 + 1080, 4, 5, 6);
    put_words(kPl0 + 1064, {7, 8, 9, 10});
    put_pos(kPl0 + 1088, 11, 12, 13);
    address_calls.clear();
    call(kControlAllAt);
    EXPECT_EQ(words(kPl0 + 284, 2), c.pad) << c.flags;
    EXPECT_EQ(peek8(kPl0 + 189), c.flags_after) << c.flags;
    EXPECT_EQ(peek16(kPl0 + 20), c.restored ? 4u : 1u) << c.flags;
    EXPECT_EQ(peek32(kPl0 + 40), c.restored ? 10u : 0u) << c.flags;
    EXPECT_EQ(peek16(kPl0 + 88), c.restored ? 13u : 0u) << c.flags;
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls[0].address, 0x80101000u);
    EXPECT_EQ(address_calls[0].args[0], kPl0);
  }
}

TEST_F(Pl00MainTest, Player1TakesItsOwnPadWords) {
  put_words(0x800C0FE4, {0xAAAA0000, 0xBBBB9999, 0xDDDDCCCC});
  put_words(kModeTable, {0x80101000, 0x80101010});
  present(kPl1);
  // Mode 1 picks the second table entry, 0x80101010, so the call below shows that the mode is read
  // from player 1's own work.
  poke8(kPl1 + 8, 1);
  call(kControlAllAt);
  EXPECT_EQ(words(kPl1 + 284, 2), (std::vector<uint32_t>{0xBBBBAAAA, 0xDDDDCCCC}));
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls[0].address, 0x80101010u);
  EXPECT_EQ(address_calls[0].args[0], kPl1);
  poke8(kPl1 + 189, 0x40);
  call(kControlAllAt);
  EXPECT_EQ(words(kPl1 + 284, 2), (std::vector<uint32_t>{0, 0}));
}

TEST_F(Pl00MainTest, TheModeRunStartsOrStepsBothChannels) {
  put_words(kModeTable, {0x80101000});
  put_words(0x800D9D00 + 12, {0x80140000});
  // Frame 4 of the 8-byte entries is at +32, which gives the 0x80140020 expected in both channels.
  put_words(0x80140000 + 8 * 4, {0x11223344});
  // The upper body follows: a new animation 3 at frame 4 starts there.
  pl().set(kPl00AnimReq, 3);
  pl().set(kPl00AnimFrame, 4);
  pl().set(kPl00AnimRun, 2);
  call(kModeRunAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 261), 3u);
  EXPECT_EQ(peek32(kPl0 + 252), 0x80140020u);
  EXPECT_EQ(left_to(), (std::vector<uint32_t>{0x80101000}));
  EXPECT_EQ(peek32(kPl0 + 148), 0x80140000u) << "the first channel started too";
  EXPECT_EQ(peek32(kPl0 + 152), 0x80140020u);
  // A running shot keeps the upper body on its own animation, stepped with
  // the slot bits.
  address_calls.clear();
  // Shot 0x46 is 70 and thus still running. The body now asks for animation 2, but the second
  // channel must stay on 3 and advance, not restart.
  pl().set(kPl00Shot, 0x46);
  pl().set(kPl00AnimReq, 2);
  pl().set(kPl00Anim2Req, 3);
  call(kModeRunAt, kPl0);
  EXPECT_EQ(left_to(), (std::vector<uint32_t>{0x80101000}));
  EXPECT_EQ(peek16(kPl0 + 262), 2u) << "the second channel stepped with the slot bits";
  EXPECT_EQ(peek8(kPl0 + 260), 3u);
}

// ---- action routine -------------------------------------------------------------

class Pl00ActionTest : public Pl00MainTest {
 protected:
  Pl00ActionTest() {
    quiet_room();
    place(710, 0, 720);
    pl().set(kPl00Airborne, 1);
    pl().set(kPl00Mode, 1);
    // The damage step is answered here and notes the work it is given, so the tests can count its
    // runs without its effects.
    answer_import("func_8004174C", [this](const port_test::import_call& c) {
      damage_steps.push_back(c.args[0]);
      return 0u;
    });
    for (uint32_t s = 0; s < 15; ++s) {
      // The address tells the state: control routines are 0x80101100 + 0x10 * s and action
      // routines 0x80101200 + 0x10 * s. With 15 states the last control address is 0x801011E0, so
      // the two ranges do not overlap.
      poke32(kControlTable + 4 * s, 0x80101100 + 0x10 * s);
      poke32(kActionTable + 4 * s, 0x80101200 + 0x10 * s);
    }
  }
  std::vector<uint32_t> damage_steps;
};

TEST_F(Pl00ActionTest, AControlRoutineThatChangesStateRunsTheNewActionThatFrame) {
  by_address = [this](const port_test::address_call& c) {
    // The control routine of state 0 changes the state to 7. The action entry has to be looked up
    // after that call, which gives 0x80101270; an earlier lookup would have run state 0's action
    // at 0x80101200.
    if (c.address == 0x80101100) poke8(kPl0 + 9, 7);
    return 0u;
  };
  call(kActionMainAt, kPl0);
  std::vector<uint32_t> routines;
  for (uint32_t a : left_to())
    if (a >= 0x80101100 && a < 0x80101300) routines.push_back(a);
  EXPECT_EQ(routines, (std::vector<uint32_t>{0x80101100, 0x80101270}));
  EXPECT_EQ(address_calls[0].args[0], kPl0);
}

TEST_F(Pl00ActionTest, ThePreviousFrameIsKept) {
  put_words(kPl0 + 20, {0x00020001, 0x00040003, 0x11111111, 0x22222222, 0x33333333, 0x44444444});
  put_words(kPl0 + 84, {0x00060005, 0x00080007});
  pl().set(kPl00AnimReq, 9);
  pl().set(kPl00Life, 77);
  pl().set(kPl00Riding, 1);
  // Bit 3 lasts for one frame: 0x0F becomes 0x07. The hold mode clears the same bit in its step 2.
  pl().set(kPl00ActionFlags, 0x0F);
  pl().set(kPl00HitFlags, 0x1234);
  call(kActionMainAt, kPl0);
  EXPECT_EQ(words(kPl0 + 44, 6),
            (std::vector<uint32_t>{0x00020001, 0x00040003, 0x11111111, 0x22222222, 0x33333333, 0x44444444}));
  EXPECT_EQ(words(kPl0 + 92, 2), (std::vector<uint32_t>{0x00060005, 0x00080007}));
  EXPECT_EQ(peek8(kPl0 + 173), 9u);
  EXPECT_EQ(peek_s16(kPl0 + 178), 77);
  EXPECT_EQ(peek8(kPl0 + 119), 1u);
  EXPECT_EQ(peek8(kPl0 + 117), 1u);
  EXPECT_EQ(peek8(kPl0 + 189), 0x07u);
  EXPECT_EQ(peek32(kPl0 + 392), 0u);
}

TEST_F(Pl00ActionTest, BlinkAndDamageStep) {
  struct test_case {
    uint32_t invuln, blink, hold;
    uint32_t invuln_after, blink_after, run_after;
    bool damage;
  };
  // The visibility test uses the count after the decrement: 3 becomes 2, whose bit 1 is set, so
  // the low run flags are cleared; 2 becomes 1 and the player shows again, 0x10 | 3 = 0x13. From 0
  // the count wraps to 0xFF and the invulnerability ends. At 0xFF it does not count down. The
  // damage step needs both invulnerability and hold to be 0.
  const test_case cases[] = {
      {0, 0, 0, 0, 0, 0x13, true},
      {1, 0, 0, 0, 0xFF, 0x13, false},   // the blink ends: +113 cleared
      {1, 3, 0, 1, 2, 0x10, false},      // bit 1 of the count: invisible
      {1, 2, 0, 1, 1, 0x13, false},
      {0xFF, 0, 0, 0xFF, 0, 0x13, false},
      {0, 0, 1, 0, 0, 0x13, false},      // a scene hold skips the step
  };
  for (const test_case& c : cases) {
    damage_steps.clear();
    pl().set(kPl00InvulnU, c.invuln);
    pl().set(kPl00Blink, c.blink);
    pl().set(kPl00SceneHold, c.hold);
    pl().set(kPl00HitDirU, 3);
    pl().set(kPl00RunFlags, 0x10);
    call(kActionMainAt, kPl0);
    SCOPED_TRACE(testing::Message() << c.invuln << "/" << c.blink << "/" << c.hold);
    EXPECT_EQ(peek8(kPl0 + 272), c.invuln_after);
    EXPECT_EQ(peek8(kPl0 + 273), c.blink_after);
    EXPECT_EQ(peek8(kPl0 + 6), c.run_after);
    EXPECT_EQ(peek8(kPl0 + 113), c.invuln == 1 && c.blink == 0 ? 0u : 3u);
    EXPECT_EQ(damage_steps, c.damage ? std::vector<uint32_t>{kPl0} : std::vector<uint32_t>{});
  }
}

TEST_F(Pl00ActionTest, ArmStepsBySlotAndTheFreeze) {
  put_words(0x8008A08C, {0x80105000});
  put_words(0x8008A0C4, {0x80106000});
  struct test_case {
    uint32_t shot, flags;
    std::vector<uint32_t> expected;
  };
  // Shots 65 (0x41) and 200 (0xC8) have bit 0x40 and use the first arm table, while 130 (0x82) has
  // just the top bit and uses the second; 63 has neither and runs no arm step. The arm step comes
  // before the control routine. Action flag 0x80 stops all of these calls.
  const test_case cases[] = {
      {63, 0, {0x80101100, 0x80101200}},
      {65, 0, {0x80105000, 0x80101100, 0x80101200}},
      {130, 0, {0x80106000, 0x80101100, 0x80101200}},
      {200, 0, {0x80105000, 0x80101100, 0x80101200}},
      {63, 0x80, {}},
  };
  for (const test_case& c : cases) {
    address_calls.clear();
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00ActionFlags, c.flags);
    call(kActionMainAt, kPl0);
    std::vector<uint32_t> seen;
    for (uint32_t a : left_to())
      if (a >= 0x80101100) seen.push_back(a);
    EXPECT_EQ(seen, c.expected) << c.shot << " " << c.flags;
  }
}

TEST_F(Pl00ActionTest, ASlidingFacePushesThePlayerOffTheEdge) {
  room(64, 64, 3, 3);
  cell(1, 512, 0, 512, 1, groups({{0, 512, 0, 512, {{0, 10, 0x00, 0x4000}, {-600, 0, 0x08, 0x4000}}}}));
  square(1, 1, 1);
  place(768, -5000, 768);
  pl().set(kPl00Airborne, 0);
  pl().set(kPl00StateSub, 0x0302);
  call(kActionMainAt, kPl0);
  // The parameter byte receives the push code, which state 10 turns into an outward step, and the
  // sub-state goes from 3 back to 0 so that the push begins at its start.
  EXPECT_EQ(peek8(kPl0 + 11), 1u);
  EXPECT_EQ(peek8(kPl0 + 10), 0u);
  // No face: state 10 at sub-state 0 goes on to sub-state 1.
  quiet_room();
  place(710, 0, 720);
  // This is state 10 at sub-state 0. With no face reporting a push any more, the action routine
  // moves it to sub-state 1, where the landing starts.
  pl().set(kPl00StateSub, 10);
  call(kActionMainAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 10u);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
}

// The tables name real routines: the normal-play mode routine, the control
// step of standing (both hookable, through the hook table's bodies), the
// damage step through its stub, and as the jump's action the shot switch-off.
TEST_F(Pl00ActionTest, AFrameThroughTablesOfRealRoutines) {
  use_hook_bodies();
  put_words(kModeTable + 4, {0x8003C88C});
  put_words(kControlTable, {0x8003F5D8});
  put_words(kActionTable + 4 * 7, {0x800423A0});
  // Each button mask is a bit of its own, so mask 10 is 0x0400, the jump set in the pad record
  // below.
  for (uint32_t k = 0; k < 15; ++k) poke16(kPl0 + 292 + 2 * k, 1u << k);
  // The halfword at +6 of the record ends up in +286 as newly pressed, and the one at +2 in +284
  // as held. Both are set, as on the first frame of a real press.
  poke16(0x800C0C2A, 0x0400);  // jump newly pressed in the first pad record
  poke16(0x800C0C26, 0x0400);
  present(kPl0);
  pl().set(kPl00ShotEnable, 7);
  pl().set(kPl00Damage, 10);
  call(kControlAllAt);
  EXPECT_EQ(peek8(kPl0 + 9), 7u) << "the control step saw the jump";
  EXPECT_EQ(peek8(kPl0 + 373), 6u) << "the jump's action ran in the same frame";
  EXPECT_EQ(peek8(kPl0 + 115), 6u) << "the damage step ran without a hit";
  EXPECT_EQ(peek16(kPl0 + 286), 0x0400u);
}

// ---- post step and hit volume ------------------------------------------------

TEST_F(Pl00MainTest, TheHitVolumeIsRegisteredOnlyForAVulnerablePlayer) {
  quiet_room();
  poke8(0x800BE3B8, 0x80);  // no map events
  present(kPl0);
  present(kPl1);
  poke8(kPl0 + 1, 0);
  poke8(kPl1 + 1, 1);
  struct test_case {
    uint32_t invuln, hold;
    size_t registrations;
  };
  // Player 1 stays vulnerable throughout, so the count is 1 when player 0 is left out.
  // Invulnerability of 1 or 0xFF and a scene hold each leave player 0 out.
  const test_case cases[] = {{0, 0, 2}, {1, 0, 1}, {0xFF, 0, 1}, {0, 1, 1}};
  // The hit list: a count word, 12-byte entries (flags halfword at +6, link
  // word at +8) and one effect word per entry.
  constexpr uint32_t kHitCount = 0x800988E0, kHitEntries = 0x800A2F48, kHitEffects = 0x800A32E0;
  for (const test_case& c : cases) {
    poke32(kHitCount, 0);
    poke8(kPl0 + 272, c.invuln);
    poke8(kPl0 + 1097, c.hold);
    call(kActionAllAt);
    ASSERT_EQ(peek32(kHitCount), c.registrations) << c.invuln << " " << c.hold;
    // Player 1's volume is the last: side 0x2000 and radius 32 / 4 in the
    // flags, slot 1 and its record with the link bit 0x800000.
    const uint32_t last = kHitEntries + 12 * (c.registrations - 1);
    EXPECT_EQ(peek16(last + 6), 0x2008u);
    // The link word combines the slot, 1 << 24, with the work's hit block at +392: address
    // 0x800B592C is cut to 0x0B592C, and 0x800000 is added to give 0x8B592C.
    EXPECT_EQ(peek32(last + 8), 0x018B592Cu);
    EXPECT_EQ(peek32(kHitEffects + 4 * (c.registrations - 1)), 0x2000000u);
    if (c.registrations == 2) {
      EXPECT_EQ(peek16(kHitEntries + 6), 0x0008u);
      EXPECT_EQ(peek32(kHitEntries + 8), 0x008B5338u);
      EXPECT_EQ(peek32(kHitEffects), 0x2000000u);
    }
  }
}

TEST_F(Pl00MainTest, WalkingOffAnEdgeStartsAFall) {
  room(64, 64, 3, 3);
  square(1, 1, 0x8000);  // a flat floor at -1
  poke8(0x800BE3B8, 0x80);
  struct test_case {
    uint32_t state, sub;
    std::vector<uint32_t> sounds;
    bool camera_toggle;
  };
  const test_case cases[] = {
      {0, 0, {}, false},
      {3, 4, {142, 143}, false},
      {3, 5, {}, false},
      {14, 0, {}, true},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " sub " << c.sub);
    empty_sound_queue();
    poke32(0x800A3958 + 20, 7);
    poke32(0x800A3958 + 12, 9);
    // Smaller y is higher, so -100 is 99 units above the floor at -1, too far to be snapped down
    // to it.
    place(768, -100, 768);
    pl().set(kPl00Mode, 1);
    pl().set(kPl00GroundFlags, 0);
    pl().set(kPl00State, c.state);
    pl().set(kPl00SubState, c.sub);
    pl().set(kPl00Param, 9);
    pl().set(kPl00AimPitch, 55);
    pl().set(kPl00FaceCells, 0x0101);
    pl().set(kPl00VSpeed, 30);
    call(kPostStepAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), 7u);
    // The halfword covers sub-state and parameter: sub-state 4 enters the jump state at its
    // falling part, and the old parameter 9 is cleared.
    EXPECT_EQ(peek16(kPl0 + 10), 4u);
    EXPECT_EQ(peek8(kPl0 + 116), 1u);
    EXPECT_EQ(peek8(kPl0 + 117), 0u);
    // This stores invulnerability 1 with blink count 0, a pair that the blink step of the action
    // routine ends the next time it runs.
    EXPECT_EQ(peek16(kPl0 + 272), 1u);
    EXPECT_EQ(peek16(kPl0 + 360), 0u);
    EXPECT_EQ(peek16(kPl0 + 70), 0u);
    EXPECT_EQ(peek16(kPl0 + 264), c.state == 14 ? 0u : 55u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    // The aiming view snaps back: in the normal view the camera's pitch
    // (+20) and distance (+12) take their defaults 48 and 512.
    EXPECT_EQ(peek32(0x800A3958 + 20), c.camera_toggle ? 48u : 7u);
    EXPECT_EQ(peek32(0x800A3958 + 12), c.camera_toggle ? 512u : 9u);
  }
  // Already airborne last frame: no new fall, only the airborne byte.
  place(768, -100, 768);
  pl().set(kPl00State, 2);
  // The high byte is +117, the airborne byte of the previous frame. With it set the post step does
  // not treat the player as having just left the ground, and state 2 is kept.
  pl().set(kPl00GroundFlags, 0x0100);
  call(kPostStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 2u);
  EXPECT_EQ(peek8(kPl0 + 116), 1u);
  // Less than 33 above: snapped down onto the ground.
  place(768, -20, 768);
  pl().set(kPl00GroundFlags, 0);
  call(kPostStepAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 22), -1);
  // Both forms of the height are snapped together: 0xFFFF0000 is -1 in 16.16.
  EXPECT_EQ(peek32(kPl0 + 32), 0xFFFF0000u);
  EXPECT_EQ(peek8(kPl0 + 116), 0u);
}

TEST_F(Pl00MainTest, ABlockedMapStepWhileAirborneRestoresThePreviousFrame) {
  room(64, 64, 3, 3);
  cell(1, 512, 0, 512, 1, groups({{0, 512, 0, 512, {{-100, 100, 0, 0x8000}}}}));
  square(1, 1, 1);
  poke8(0x800BE3B8, 0x80);
  // The previous position differs from the current one on each axis, so a component that was not
  // restored would show.
  put_pos(kPl0 + 44, 700, -5, 700);
  put_vector(kPl0 + 52, 700 << 16, -5 << 16, 700 << 16);
  put_pos(kPl0 + 20, 710, 0, 720);
  put_vector(kPl0 + 28, 710 << 16, 0, 720 << 16);
  pl().set(kPl00Mode, 1);
  pl().set(kPl00Airborne, 1);
  pl().set(kPl00Speed, 20);
  pl().set(kPl00SideSpeed, 21);
  pl().set(kPl00VSpeed, 22);
  call(kPostStepAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 20), 700);
  EXPECT_EQ(peek_s16(kPl0 + 22), -5);
  EXPECT_EQ(peek_s16(kPl0 + 24), 700);
  EXPECT_EQ(peek_s32(kPl0 + 28), 700 << 16);
  EXPECT_EQ(peek_s32(kPl0 + 32), -5 * 65536);
  EXPECT_EQ(peek_s32(kPl0 + 36), 700 << 16);
  EXPECT_EQ(peek16(kPl0 + 68), 0u);
  EXPECT_EQ(peek16(kPl0 + 70), 0u);
  EXPECT_EQ(peek16(kPl0 + 72), 0u);
  EXPECT_EQ(peek8(kPl0 + 116), 0u);
}

// The post step's own reset after a blocked map step. For the players' works
// the map step has done it already; a work the map step does not take for a
// player's (slot id 32) gets the whole previous frame back from it with the
// speeds and the airborne byte kept, and the post step then clears the three
// speeds and the airborne byte and takes the previous height again.
TEST_F(Pl00MainTest, ABlockedMapStepOfAnotherSlotClassLandsThroughThePostStep) {
  room(64, 64, 3, 3);
  cell(1, 512, 0, 512, 1, groups({{0, 512, 0, 512, {{-100, 100, 0, 0}}}}));
  square(1, 1, 1);
  poke8(0x800BE3B8, 0x80);
  poke8(kPl0 + 1, 32);
  put_pos(kPl0 + 44, 700, -5, 700);
  put_vector(kPl0 + 52, 700 << 16, -5 << 16, 700 << 16);
  put_pos(kPl0 + 20, 710, 0, 720);
  put_vector(kPl0 + 28, 710 << 16, 0, 720 << 16);
  pl().set(kPl00Mode, 1);
  pl().set(kPl00Airborne, 1);
  pl().set(kPl00Speed, 20);
  pl().set(kPl00SideSpeed, 21);
  pl().set(kPl00VSpeed, 22);
  call(kPostStepAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 20), 700);
  EXPECT_EQ(peek_s16(kPl0 + 22), -5);
  EXPECT_EQ(peek_s16(kPl0 + 24), 700);
  EXPECT_EQ(peek_s32(kPl0 + 28), 700 << 16);
  EXPECT_EQ(peek_s32(kPl0 + 32), -5 * 65536);
  EXPECT_EQ(peek_s32(kPl0 + 36), 700 << 16);
  EXPECT_EQ(peek16(kPl0 + 68), 0u);
  EXPECT_EQ(peek16(kPl0 + 70), 0u) << "the vertical speed cleared by the post step";
  EXPECT_EQ(peek16(kPl0 + 72), 0u);
  EXPECT_EQ(peek8(kPl0 + 116), 0u) << "landed by the post step";
}

TEST_F(Pl00MainTest, RidingFaceCellsShadowCeilingAndMapEvents) {
  quiet_room();
  place(710, 0, 720);
  // The carrier moved 10 along x since the last frame.
  const uint32_t carrier = 0x8009F108;
  poke8(carrier + 1, 32);
  // The carrier's previous position is left at 0, so its 10 << 16 here is read as a movement of 10
  // along x.
  put_vector(carrier + 28, 10 << 16, 0, 0);
  pl().set(kPl00Carrier, carrier);
  pl().set(kPl00Riding, 1);
  struct test_case {
    uint32_t mode;
    int32_t x, placement_x;
  };
  // Modes 1 and 2 carry the live position, 710 + 10 = 720. In mode 3 the saved placement moves
  // instead, from 0 to 10, because the hold mode writes the saved transform over the live one each
  // frame and a change to the live one would be lost. Mode 0 is not carried.
  const test_case cases[] = {{1, 720, 0}, {2, 720, 0}, {3, 710, 10}, {0, 710, 0}};
  for (const test_case& c : cases) {
    place(710, 0, 720);
    put_vector(kPl0 + 1064, 0, 0, 0);
    put_pos(kPl0 + 1080, 0, 0, 0);
    pl().set(kPl00Mode, c.mode);
    call(kPostStepAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 20), c.x) << "mode " << c.mode;
    EXPECT_EQ(peek_s16(kPl0 + 1080), c.placement_x) << "mode " << c.mode;
  }
  pl().set(kPl00Riding, 0);
  place(710, 0, 720);
  // Face cells 7 and 13: the two face sets' uv words move to their cells;
  // then (after the pose and the part matrices) the shadow request.
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t set = 0x800F7820 + 16 * k, recs = 0x801E0000 + 0x100 * k;
    put_words(set, {1, recs, recs + 68, 0});
    poke32(recs + 68 + 12, 0x00001010);
  }
  poke32(0x800987D8, 0);
  pl().set(kPl00Mode, 0);
  pl().set(kPl00FaceCell1, 7);
  pl().set(kPl00FaceCell2, 13);
  pl().set(kPl00Flags, 2);
  call(kPostStepAt, kPl0);
  // The sums fit a sheet of six cells per row: 7 = 6 + 1 moves one row (0x3300) and one column
  // (42), and 13 = 2 * 6 + 1 moves two rows and one column. The offsets are added to the pristine
  // 0x1010, giving 0x433A and 0x763A.
  EXPECT_EQ(peek32(0x801E0000 + 12), 0x1010u + 0x3300u + 42u);
  EXPECT_EQ(peek32(0x801E0100 + 12), 0x1010u + 2u * 0x3300u + 42u);
  EXPECT_EQ(peek32(0x800987D8), 1u);
  EXPECT_EQ(peek16(0x800ACE00 + 8), 50u) << "size 50, mode 0";
  // Just the top four bits are compared: 683 << 6 is 0xAAC0, so the expected nibble is 0xA.
  EXPECT_EQ(peek16(0x800ACE00 + 6) >> 12, ((683u << 6) & 0xF000) >> 12) << "corner angle 683";
  // Flag 512 keeps the map events from running (no probe, no rotation).
  import_calls.clear();
  call(kPostStepAt, kPl0);
  EXPECT_EQ(calls_of("RotMatrixY").size(), 1u);
  poke8(0x800BE3B8, 0x80);
  import_calls.clear();
  call(kPostStepAt, kPl0);
  EXPECT_TRUE(calls_of("RotMatrixY").empty());
  // A rising jump that met a ceiling falls.
  struct ceiling_case {
    uint32_t state, sub;
    bool stops;
  };
  // The rising parts, state 7 at sub-state 3 and state 8 at sub-state 0, go to sub-state 4 with
  // animation 21 forced and the vertical motion cleared. State 7 at sub-state 4 is falling
  // already, and state 2 is no jump, so both ignore the ceiling bit.
  const ceiling_case ceilings[] = {{7, 3, true}, {8, 0, true}, {7, 4, false}, {2, 0, false}};
  for (const ceiling_case& c : ceilings) {
    pl().set(kPl00Airborne, 1);
    poke8(kPl0 + 125, 0x20);
    pl().set(kPl00State, c.state);
    pl().set(kPl00SubState, c.sub);
    // As a signed halfword 0xFFF0 is -16, an upward speed.
    pl().set(kPl00VSpeed, 0xFFF0);
    pl().set(kPl00MotionY, 5);
    pl().set(kPl00AnimReq, 3);
    pl().set(kPl00AnimRun, 3);
    call(kPostStepAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), c.stops ? 4u : c.sub) << c.state << "/" << c.sub;
    EXPECT_EQ(peek8(kPl0 + 172), c.stops ? 21u : 3u);
    EXPECT_EQ(peek8(kPl0 + 173), c.stops ? 255u : 3u);
    EXPECT_EQ(peek16(kPl0 + 78), c.stops ? 0u : 5u);
  }
}

}  // namespace

}  // namespace pl00_main_test
