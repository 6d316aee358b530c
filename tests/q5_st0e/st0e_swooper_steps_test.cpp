// Stage 0E's swooping creature, step by step: the rise under the ceiling,
// the hover's start, the dive and its closing frame, the attack's homing
// turn, glide end and floor, the swoop's end and start, and the height
// limits, each a frame on a work filled with a pattern, with its moves and
// turns read back with their arguments.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_swooper_steps_test {

// Each case enters one of these routines directly. The dive step is shared: on its closing frame
// it arms the word +880 with 20 when the behaviour +9 is 3, and leaves +880 alone when that is 2.
constexpr uint32_t kAttackStart = 0x80105228, kRise = 0x801052EC, kDiveStep = 0x80105414;
// The two glides test in a different order. At a wall the swoop's glide ends with its count +888
// still at 10, while the attack's glide has already counted down to 9.
constexpr uint32_t kSwoopEnd = 0x80105490, kAttack = 0x801054F0, kAttackEnd = 0x80105580;
constexpr uint32_t kRiseStart = 0x801056B8, kHoverStart = 0x8010571C;
constexpr uint32_t kSwoopStart = 0x80105738, kCeiling = 0x8010576C, kFloor = 0x80105798;
constexpr uint32_t kSwoopSpeeds = 0x801103C4;

constexpr uint32_t kCreature = 0x8009F108 + 960 * 11;  // a 960-byte pool slot
constexpr uint32_t kPlayerPos16 = 0x800B51C4;
constexpr uint32_t kRecords960 = 0x801F0000, kCreatureRec = 0x801F1000;

// The width is in bytes: 1, 2 or 4. Values are compared as the unsigned numbers that memory reads
// give, so a negative halfword has to go through s16 first.
struct fv {
  uint32_t off, width, value;
};
using move = std::array<int32_t, 3>;  // forward, vertical, side

struct swooper_case {
  const char* name;
  uint32_t routine;
  std::vector<fv> seed;
  // What func_80031BEC answers in this case. The attack adds it to the heading +86 and wraps at
  // 4096: 0xFF0 + 0x20 = 0x1010 is stored as 0x010.
  int32_t turn;
  // Fields that must keep their value are listed beside those that change; the hover's start, for
  // instance, must leave the vertical speed at -240.
  std::vector<fv> expect;
  std::vector<move> moves;
  std::vector<uint32_t> sounds;
};

// Without the mask -700 would be 0xFFFFFD44 and could not equal the 0xFD44 that a halfword read
// returns.
constexpr uint32_t s16(int32_t v) { return uint32_t(v) & 0xFFFF; }
// Used for the 16.16 height at +32, whose upper half matches the halfword at +22: -700 * 65536
// gives 0xFD440000.
constexpr uint32_t s32(int32_t v) { return uint32_t(v); }

// A creature gliding in the band at (0x150, -700, 0x260): forward 0x123,
// climbing 240, a side speed of 0x11, no contact, no hit, ten frames left.
const std::vector<fv> kCommon = {
    {2, 1, 62},          {9, 1, 2},           {10, 1, 0},         {20, 2, 0x150},
    {22, 2, s16(-700)},  {24, 2, 0x260},      {32, 4, s32(-700 * 65536)},
    {68, 2, 0x123},      {70, 2, s16(-240)},  {72, 2, 0x11},      {78, 2, 0x30},
    {86, 2, 0x5A0},      {164, 1, 0},         {167, 1, 0},        {172, 1, 7},
    {856, 4, 0},         {860, 4, 0},         {872, 4, 0x01000000}, {880, 4, 0x77},
    {884, 2, 0x1C0},     {888, 2, 10}};

// Heights fall as the creature climbs, so the band runs from the ceiling at -812 to the floor at
// -512. The cases exactly on a limit add 5 to the fraction at +32: a clamp that also ran at
// equality would wipe that 5 and show. For the attack's glide, a hit word of 0x02000000 ends it,
// while 0xF9FFFFFF, every bit except 0x06000000, does not; contact 2, ground without a wall, lets
// it go on too.
const std::vector<swooper_case> kCases = {
    {"rise climbs", kRise, {{9, 1, 0}, {68, 2, 256}},
     0, {{22, 2, s16(-700)}, {70, 2, s16(-240)}, {9, 1, 0}}, {{256, -240, 0x11}}, {}},
    {"rise stops at the ceiling", kRise, {{9, 1, 0}, {22, 2, s16(-900)}},
     0, {{22, 2, s16(-812)}, {32, 4, s32(-812 * 65536)}, {70, 2, 0}, {9, 1, 0}},
     {{0x123, -240, 0x11}}, {}},
    {"rise closes into the hover", kRise, {{9, 1, 0}, {167, 1, 0x40}, {886, 2, 0x3333}},
     0, {{172, 1, 0}, {9, 1, 1}, {10, 1, 0}, {886, 2, 128}}, {{0x123, -240, 0x11}}, {}},
    {"hover start", kHoverStart, {{9, 1, 0}, {10, 1, 4}},
     0, {{172, 1, 0}, {9, 1, 1}, {10, 1, 0}, {886, 2, 128}, {70, 2, s16(-240)}}, {}, {}},
    {"ceiling holds at -812", kCeiling, {{22, 2, s16(-812)}, {32, 4, s32(-812 * 65536 + 5)}},
     0, {{22, 2, s16(-812)}, {32, 4, s32(-812 * 65536 + 5)}, {70, 2, s16(-240)}}, {}, {}},
    {"ceiling clamps -813", kCeiling, {{22, 2, s16(-813)}},
     0, {{22, 2, s16(-812)}, {32, 4, s32(-812 * 65536)}, {70, 2, 0}}, {}, {}},
    {"floor clamps -511", kFloor, {{22, 2, s16(-511)}},
     0, {{22, 2, s16(-512)}, {32, 4, s32(-512 * 65536)}, {70, 2, 0}}, {}, {}},
    {"floor holds at -512", kFloor, {{22, 2, s16(-512)}, {32, 4, s32(-512 * 65536 + 5)}},
     0, {{22, 2, s16(-512)}, {32, 4, s32(-512 * 65536 + 5)}, {70, 2, s16(-240)}}, {}, {}},
    // The dive: down from pose 9, the glide at the closing frame.
    {"dive before pose 9", kDiveStep, {{164, 1, 8}}, 0, {{70, 2, s16(-240)}, {10, 1, 0}},
     {}, {}},
    {"dive from pose 9", kDiveStep, {{164, 1, 9}}, 0, {{70, 2, 240}, {10, 1, 0}}, {}, {}},
    {"swoop dive closes", kDiveStep, {{9, 1, 2}, {167, 1, 1}, {164, 1, 9}},
     0, {{172, 1, 2}, {70, 2, 0}, {10, 1, 1}, {880, 4, 0x77}}, {}, {}},
    {"attack dive closes armed", kDiveStep, {{9, 1, 3}, {167, 1, 1}},
     0, {{172, 1, 2}, {70, 2, 0}, {10, 1, 1}, {880, 4, 20}}, {}, {}},
    // The attack: homing by at most 96, moving, under the floor.
    {"attack homes and dives", kAttack, {{9, 1, 3}, {10, 1, 0}, {86, 2, 0xFF0}, {164, 1, 9}},
     0x20, {{86, 2, 0x010}, {70, 2, 240}, {10, 1, 0}}, {{0x123, -240, 0x11}}, {}},
    {"attack glide on the floor", kAttack, {{9, 1, 3}, {10, 1, 1}, {86, 2, 0x100},
                                            {22, 2, s16(-400)}},
     -0x40, {{86, 2, 0x0C0}, {22, 2, s16(-512)}, {32, 4, s32(-512 * 65536)}, {70, 2, 0},
             {888, 2, 9}, {9, 1, 3}},
     {{0x123, -240, 0x11}}, {}},
    {"attack glide ends", kAttackEnd, {{9, 1, 3}, {10, 1, 1}, {888, 2, 1}},
     0, {{888, 2, 0}, {880, 4, 0}, {9, 1, 0}, {10, 1, 0}, {68, 2, 256}, {70, 2, s16(-240)},
         {78, 2, 0}, {172, 1, 3}, {884, 2, 384}},
     {}, {}},
    {"attack glide struck", kAttackEnd, {{9, 1, 3}, {10, 1, 1}, {872, 4, 0x02000000}},
     0, {{888, 2, 9}, {880, 4, 0}, {78, 2, 0}, {68, 2, 256}, {70, 2, s16(-240)}, {172, 1, 3}, {884, 2, 384}, {9, 1, 0}, {10, 1, 0}}, {}, {}},
    {"attack glide at a wall", kAttackEnd, {{9, 1, 3}, {10, 1, 1}, {860, 4, 1}},
     0, {{888, 2, 9}, {880, 4, 0}, {78, 2, 0}, {68, 2, 256}, {70, 2, s16(-240)}, {172, 1, 3}, {884, 2, 384}, {9, 1, 0}, {10, 1, 0}}, {}, {}},
    {"attack glide goes on", kAttackEnd, {{9, 1, 3}, {10, 1, 1}, {860, 4, 2},
                                          {872, 4, 0xF9FFFFFF}},
     0, {{888, 2, 9}, {880, 4, 0x77}, {9, 1, 3}, {10, 1, 1}, {68, 2, 0x123}}, {}, {}},
    // The swoop's glide and its start.
    {"swoop glide at a wall", kSwoopEnd, {{860, 4, 3}, {10, 1, 1}},
     0, {{888, 2, 10}, {78, 2, 0}, {68, 2, 256}, {70, 2, s16(-240)}, {172, 1, 3}, {884, 2, 384}, {9, 1, 0}, {10, 1, 0}}, {}, {}},
    {"swoop glide ends", kSwoopEnd, {{10, 1, 1}, {888, 2, 1}},
     0, {{888, 2, 0}, {78, 2, 0}, {68, 2, 256}, {70, 2, s16(-240)}, {172, 1, 3}, {884, 2, 384}, {9, 1, 0}, {10, 1, 0}}, {}, {}},
    {"swoop glide, no attack", kSwoopEnd, {{10, 1, 1}, {888, 2, 3}},
     0, {{888, 2, 2}, {9, 1, 2}, {10, 1, 1}, {68, 2, 0x123}}, {}, {}},
    {"swoop glide attacks", kSwoopEnd, {{10, 1, 1}, {888, 2, 3}, {856, 4, 0x10}},
     0, {{888, 2, 60}, {9, 1, 3}, {10, 1, 1}, {68, 2, 384}, {70, 2, 0}, {78, 2, 0},
         {880, 4, 20}},
     {}, {}},
    {"attack from the hover", kAttackStart, {{9, 1, 1}, {10, 1, 5}, {856, 4, 0x10}},
     0, {{888, 2, 60}, {9, 1, 3}, {10, 1, 0}, {68, 2, 384}, {70, 2, s16(-240)}, {78, 2, 0},
         {172, 1, 1}, {880, 4, 0x77}},
     {}, {344}},
    {"swoop start", kSwoopStart, {{9, 1, 1}, {10, 1, 5}, {70, 2, 0x40}},
     0, {{70, 2, s16(-240)}, {172, 1, 1}, {78, 2, 0}, {9, 1, 2}, {10, 1, 0}, {888, 2, 60},
         {68, 2, 0x1C0}},
     {}, {}},
    {"rise start", kRiseStart, {{9, 1, 2}, {10, 1, 1}},
     0, {{78, 2, 0}, {68, 2, 256}, {70, 2, s16(-240)}, {172, 1, 3}, {884, 2, 384}, {9, 1, 0},
         {10, 1, 0}},
     {}, {}},
};

class SwooperStepsTest : public st0e_fixture::St0eTest {
 protected:
  SwooperStepsTest() {
    // The move is recorded but not carried out, so its -240 never reaches +22: "rise climbs" still
    // ends at -700, and the height limits act on the seeded height alone.
    record({"func_8002FEA4", "func_800322A8", "Sound_call2"});
    // The lambda reads the member when the call comes, so a case only has to set turn before it
    // runs its routine.
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("rand", [](const port_test::import_call&) { return 0x7FF6u; });  // & 3 = 2
    poke32(0x80098844, kRecords960);
    // The table is indexed by the class byte +2, which kCommon sets to 62, so the pointer sits at
    // 0x801F00F8.
    poke32(kRecords960 + 4 * 62, kCreatureRec);
    // Words are little-endian, so the third one puts 3 at byte 8 (48 = 3 * 16) and 0x14 = 20 at
    // byte 10. The 0x5A bytes around them make a read at a wrong offset show.
    put_words(kCreatureRec, {0x5A5A5A5A, 0x5A5A5A5A, 0x5A145A03, 0x5A5A5A5A});  // 48 hp, 20
    put_words(kSwoopSpeeds, {0x01400100, 0x02000180});  // 256, 320, 384, 512
  }
  // A width other than 1, 2 or 4 writes nothing here, while get would read a whole word for it.
  void set(const fv& f) {
    if (f.width == 1) poke8(kCreature + f.off, uint8_t(f.value));
    if (f.width == 2) poke16(kCreature + f.off, uint16_t(f.value));
    if (f.width == 4) poke32(kCreature + f.off, f.value);
  }
  uint32_t get(const fv& f) {
    if (f.width == 1) return peek8(kCreature + f.off);
    if (f.width == 2) return peek16(kCreature + f.off);
    return peek32(kCreature + f.off);
  }
  int32_t turn = 0;
};

TEST_F(SwooperStepsTest, EachStepOnItsFrame) {
  for (const swooper_case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same bytes, so none depends on what an earlier one left in the
    // work.
    fill_pattern(kCreature, 960);
    for (const fv& f : kCommon) set(f);
    // The seed goes second so that it overrides kCommon: the rise cases turn the behaviour +9 from
    // 2 to 0 this way.
    for (const fv& f : c.seed) set(f);
    // Read before the call, because the attack overwrites +86 with the turned heading.
    const uint32_t heading = peek16(kCreature + 86);
    turn = c.turn;
    // The checks after the call, such as exactly one turn, hold only if the calls of earlier cases
    // are gone.
    import_calls.clear();
    // The case's fields are the frame's whole effect on the work.
    std::vector<field_value> fields;
    for (const fv& f : c.expect) fields.push_back({f.off, f.width, f.value});
    expect_effect(kCreature, fields);
    // Its calls: the homing turn at rate 96, the moves, the sounds.
    std::vector<port_test::expected_call> calls;
    // A rise start draws its swoop speed at random.
    bool rises = false;
    // The value 384 marks the draw: kCommon leaves 0x1C0 = 448 in +884, which is not in the speed
    // table. No case pairs a rise start with a move, so the draw can stand first in the list.
    for (const fv& f : c.expect) rises = rises || (f.off == 884 && f.value == 384);
    if (rises) calls.push_back({"rand"});
    // The turn is listed ahead of the move, and the heading is passed as a sign-extended halfword.
    if (c.routine == kAttack)
      calls.push_back({"func_80031BEC", {kCreature + 20, kPlayerPos16, uint32_t(int16_t(heading)), 96}});
    for (const move& mv : c.moves)
      calls.push_back({"func_8002FEA4", {kCreature, uint32_t(mv[0]), uint32_t(mv[1]), uint32_t(mv[2])}});
    for (uint32_t sound : c.sounds) calls.push_back({"Sound_call2", {sound, kCreature + 20}});
    expect_calls(calls);
    call(c.routine, kCreature);
    for (const fv& f : c.expect) EXPECT_EQ(get(f), f.value) << "+" << f.off;
    std::vector<move> moves;
    for (const port_test::import_call& mv : calls_of("func_8002FEA4")) {
      EXPECT_EQ(mv.args[0], kCreature);
      // Cutting each argument to a signed halfword makes 0xFFFFFF10 and 0xFF10 both read as -240.
      moves.push_back({int16_t(mv.args[1]), int16_t(mv.args[2]), int16_t(mv.args[3])});
    }
    EXPECT_EQ(moves, c.moves);
    const auto turns = calls_of("func_80031BEC");
    if (c.routine == kAttack) {
      ASSERT_EQ(turns.size(), 1u);
      EXPECT_EQ(turns[0].args[0], kCreature + 20);
      EXPECT_EQ(turns[0].args[1], kPlayerPos16);
      EXPECT_EQ(turns[0].args[2] & 0xFFFF, heading);
      EXPECT_EQ(turns[0].args[3], 96u);
    } else {
      EXPECT_TRUE(turns.empty());
    }
    std::vector<uint32_t> sounds;
    for (const port_test::import_call& s : calls_of("Sound_call2")) {
      EXPECT_EQ(s.args[1], kCreature + 20);
      sounds.push_back(s.args[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
    // A step asks for an animation only by storing its number in +172.
    EXPECT_TRUE(calls_of("func_800322A8").empty()) << "animations start in the frame routine";
  }
}

}  // namespace st0e_swooper_steps_test

namespace st0e_swooper_steps_test {

// The contact flags from the map collision (wall bits 0xF00 and the ground
// byte +116) and the body volume with its owner and attack words.
TEST_F(SwooperStepsTest, ContactFlagsAndBodyVolume) {
  struct contact_case {
    uint32_t collision;
    uint8_t airborne;
    uint32_t flags;
  };
  // Bit 0 of the flags is a wall and bit 1 the ground. 0x100 meets the mask 0xF00 and gives 1;
  // 0xFF misses it, so only the ground counts and gives 2; 0xF800 & 0xF00 = 0x800 with ground
  // gives 3; 0xFFFFF0FF has every bit but the wall bits and, airborne, gives 0.
  const contact_case cases[] = {
      {0x00000100, 1, 1}, {0x000000FF, 0, 2}, {0x0000F800, 0, 3}, {0xFFFFF0FF, 1, 0},
  };
  uint32_t collision = 0;
  // Captured by reference, so the loop can change the answer for each case without installing it
  // again.
  answer_import("func_8004B414", [&collision](const port_test::import_call&) { return collision; });
  for (const contact_case& c : cases) {
    SCOPED_TRACE(c.collision);
    fill_pattern(kCreature, 960);
    for (const fv& f : kCommon) set(f);
    set({116, 1, c.airborne});
    collision = c.collision;
    import_calls.clear();
    expect_calls({{"func_8004B414", {kCreature}}});
    expect_effect(kCreature, {{860, 4, c.flags}});
    call(0x80105148, kCreature);
    EXPECT_EQ(peek32(kCreature + 860), c.flags);
    EXPECT_EQ(args_of("func_8004B414"), std::vector<uint32_t>{kCreature});
  }

  // Receives twelve words: the point found through the first argument, then the nine arguments
  // themselves.
  std::vector<uint32_t> volume;
  // The point is read while the call runs, which shows that the position was copied to +864
  // beforehand; a later copy would leave pattern bytes here.
  answer_import("func_800341BC", [this, &volume](const port_test::import_call& c) {
    volume = {uint32_t(peek_s16(c.args[0])), uint32_t(peek_s16(c.args[0] + 2)),
              uint32_t(peek_s16(c.args[0] + 4))};
    for (uint32_t i = 0; i < 9; ++i) volume.push_back(c.args[i]);
    return 0u;
  });
  fill_pattern(kCreature, 960);
  for (const fv& f : kCommon) set(f);
  set({1, 1, 0x23});
  set({26, 2, 0x0777});  // the place's fourth halfword, copied with it
  set({880, 4, 20});
  // The body volume at the copied position, size 64, slot id 0x23, the hit
  // word +872 cleared first, the owner value 20 | 0x4000000.
  expect_calls({{"func_800341BC",
                 {kCreature + 864, 64, 0, 0x8000, 0x23, kCreature + 872, 0x4000014, 0, 0}}});
  expect_effect(kCreature, {{864, 2, 0x150}, {866, 2, s16(-700)}, {868, 2, 0x260},
                            {870, 2, 0x0777}, {872, 4, 0}});
  call(0x801051B0, kCreature);
  // kCommon put 0x01000000 in the hit word, so a zero here shows that it was really cleared.
  EXPECT_EQ(peek32(kCreature + 872), 0u);
  // Eight bytes cover the three coordinates and the fourth halfword 0x0777.
  EXPECT_EQ(bytes(kCreature + 864, 8), bytes(kCreature + 20, 8));
  EXPECT_EQ(volume, (std::vector<uint32_t>{0x150, uint32_t(-700), 0x260, kCreature + 864, 64, 0,
                                           0x8000, 0x23, kCreature + 872, 0x4000014, 0, 0}));
}

}  // namespace st0e_swooper_steps_test
