// Stage 0E's walking ruin enemy run by its own rows: the walk, the half-turn, the
// charge's start, aim, run, run-out and wait, the lunge, the strike's steps, the wind-up,
// the jump's crouch, flight and landing and the fading kind's withdrawal, each a frame on a
// work filled with a pattern, with the turns, moves and animations it asks
// the main executable for read back with their arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_walker_rows_test {

// The rows of stage 0E.
constexpr uint32_t kQuarterTurn = 0x80103500, kPause = 0x80103588, kLookStart = 0x801035EC;
// The half-turn steps the heading at +86 by 128 toward the target at +896 within 12 bits: 0x100
// goes to 0x180 for target 0x900, while 0x040 with target 0 becomes 0xFC0. The look wait ends when
// its count is already 0. The pause decrements first, so it ends from 1, and a count of 0 wraps to
// 255.
constexpr uint32_t kLookWait = 0x80103644, kTurnTo = 0x80103674, kChase = 0x80103710;
// The aim spends the count that the start sets to 10, one a frame, and at 0 it launches the run
// with speed 480 at +68 and turn rate 16 at +898. On launch the fading kind has its colour bytes
// zeroed and gets 7 at +903, where the other kind gets 1 and keeps its colour.
constexpr uint32_t kChargeStart = 0x8010392C, kChargeAim = 0x8010397C;
// A blocked run-out shows in the low four bits of +197: 0xA4 and 0x51 turn the walker back, the
// common 0xA0 does not. The target is the heading plus 0x800 in 12 bits, so 0x900 gives 0x100, and
// the first 128 step is taken in the same frame.
constexpr uint32_t kTurnBack = 0x80103BB4, kChargeWait = 0x80103CA8;
// A turn answer of 0 means aligned. The aim then sets bit 0x02 of +202 (0xA1 to 0xA3) and
// advances. Any other answer is added to the heading, 0x700 + 0x40 = 0x740, and the sub-state
// stays. The wind moves on at event 2 in +166, not at event 1.
constexpr uint32_t kStrikeAim = 0x80103E6C, kStrikeWind = 0x80103F14;
// Reach at +917 changes by 8 a frame in a byte, so 0xFC extends to 0x04. Retraction goes on at 48
// to 40 but finishes at 40 to 32, where it also drops bit 0x02 of +202, the bit set by the aim.
constexpr uint32_t kStrikeExtend = 0x80103F30, kStrikeRetract = 0x80103F58;
// The strike's end holds until +167 reads 0xFF; the common 0x10 keeps it waiting. Bit 0x80 of +202
// then decides the count at +203: with 0xA7 it is cleared, with 0x27 it stays at 0x44. The other
// kind goes on to the chase (+9 = 0, +10 = 6), the fading kind to the withdrawal (+9 = 8).
constexpr uint32_t kStrikeEnd = 0x80103F90, kStrikeAppear = 0x8010402C;
// The halfword at +350 packs the three colour bytes five bits each, as they stood before this
// frame's fade: 8, 12 and 15 give 8 + (12 << 5) + (15 << 10) = 0x3D88, though the bytes end at 12,
// 16 and 16. A negative turn answer works too: 0x100 - 0x20 = 0x0E0.
constexpr uint32_t kStrikeFace = 0x801040F4, kWindup = 0x801041E0;
constexpr uint32_t kWalk = 0x80103398, kChargeRun = 0x80103A44, kLunge = 0x80103CDC;
// Landing also waits for 0xFF at +167. Its reset clears both low bits of +202 (0xA7 to 0xA4) and
// loads the timer with 120, unlike the half-turn's arrival, which leaves the timer alone.
constexpr uint32_t kJumpStart = 0x801044D0, kJumpFly = 0x80104518, kJumpLand = 0x801045B4;
// The low bit of +474 is the coin: 0x1235 gives 1, hence animation 13 and direction 0, and 0x1234
// gives animation 14 and direction 1. Direction 1 adds 64 a frame, 0 subtracts it, and the turn is
// done a quarter (0x400) away from the start kept at +896, as from 0x300 down to 0xF00.
constexpr uint32_t kWithdrawStart = 0x80104A80, kWithdrawTurn = 0x80104B34;
// The run ends when the word at +128 exceeds 0x200000; equality still runs, which the pair
// 0x200000 and 0x200001 pins down. A block ends it at short range as well. Both set the opposite
// heading, 0xA00 + 0x800 wrapping to 0x200, with animation 14 because the target is now the lower
// number.
constexpr uint32_t kWithdrawGo = 0x80104B74, kWithdrawRun = 0x80104BDC;
// The way back turns 128 a frame like the half-turn and resets the walk on arrival, but from 0xA7
// it clears just bit 0x01 of +202, leaving 0xA6.
constexpr uint32_t kWithdrawReturn = 0x80104C94;

// Slot 6 of the pool starts at 0x800A0788 and ends before the effect work that the death test
// fills, so the two patterns do not overwrite each other.
constexpr uint32_t kWalker = 0x8009F108 + 960 * 6;  // a 960-byte pool slot
constexpr uint32_t kPlayerPos16 = 0x800B51C4;
// This word holds the address of the class table, whose entries are record addresses. A routine
// needs both links, so the fixture must write the word, the table entry and the record.
constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801F0000, kClassRecord = 0x801F1000;
constexpr uint32_t kClass = 9;
// Reads of a halfword come back zero-extended, so a negative height must be cut to 16 bits before
// comparing: u16(-100) is 0xFF9C.
constexpr uint32_t u16(int32_t v) { return uint32_t(v) & 0xFFFF; }

// A field of the work: offset, width in bytes, value.
struct fv {
  // Width must be 1, 2 or 4: set() writes nothing for another width, and get() would read four
  // bytes. The value has to fit the width, since get() returns it zero-extended and compares it
  // whole.
  uint32_t off, width, value;
};

// Rows are filled by position, so a new member belongs at the end with a default. The rows stop
// after the moves; they then expect no sound and get 1 from the facing test.
struct walker_case {
  const char* name;
  uint32_t routine;
  std::vector<fv> seed;              // over the pattern and the common seeds
  // Signed, because a turn may go down: -0x20 is handed to the routine as 0xFFFFFFE0.
  int32_t turn;                      // the turn step's answer
  std::vector<fv> expect;            // fields after the frame
  std::vector<uint32_t> anims;       // animations started
  std::vector<uint32_t> turn_rates;  // turn steps asked for, by rate
  std::vector<int32_t> moves;        // forward speeds of the moves along the heading
  std::vector<uint32_t> sounds = {};  // sounds at the walker
  uint32_t facing = 1;                // the facing test's answer
};

// Fields the pattern must not leave to chance: the class, a walker that is
// not the fading kind, not blocked, no frame event, its animation running.
const std::vector<fv> kCommon = {
    {2, 1, kClass}, {3, 1, 1},      {9, 1, 0},       {20, 2, 0x1234}, {22, 2, 0xFE00},
    {24, 2, 0x0F00}, {166, 1, 0},   {167, 1, 0x10},  {197, 1, 0xA0},  {202, 1, 0xA5},
    {68, 2, 0x01E0}, {70, 2, 0xFF40}, {898, 2, 0x60}};

// A row changes what the common fields and the pattern leave, and its expected list must name
// every field the routine alters. It may also name fields that must hold still, such as the
// heading in "quarter turn done": 0xE00 to 0x200 is already 0x400 in 12 bits, so the turn stops
// without another step. An empty list of animations, rates or moves is a check too: that call must
// not happen.
const std::vector<walker_case> kCases = {
    // The half-turn: arrival resets the walk (the timer byte stays), else 128 a frame.
    {"half-turn arrives", kTurnTo, {{10, 1, 5}, {86, 2, 0x900}, {896, 2, 0x900}, {15, 1, 3},
                                    {172, 1, 13}, {900, 1, 7}, {901, 1, 0x33}},
     0,
     {{15, 1, 0}, {9, 1, 0}, {10, 1, 0}, {68, 2, 80}, {172, 1, 1}, {900, 1, 0},
      {901, 1, 0x33}, {202, 1, 0xA4}, {86, 2, 0x900}},
     {1}, {}, {}},
    {"half-turn up", kTurnTo, {{10, 1, 5}, {86, 2, 0x100}, {896, 2, 0x900}, {15, 1, 3}},
     0, {{86, 2, 0x180}, {10, 1, 5}, {15, 1, 3}, {68, 2, 0x1E0}}, {}, {}, {}},
    {"half-turn down", kTurnTo, {{10, 1, 5}, {86, 2, 0x900}, {896, 2, 0x100}},
     0, {{86, 2, 0x880}, {10, 1, 5}}, {}, {}, {}},
    {"half-turn wraps below 0", kTurnTo, {{10, 1, 5}, {86, 2, 0x040}, {896, 2, 0x000}},
     0, {{86, 2, 0xFC0}}, {}, {}, {}},
    // The patrol's look-around.
    {"look start, coin 1", kLookStart, {{10, 1, 3}, {474, 2, 0x5A5B}, {14, 1, 7}},
     0, {{10, 1, 1}, {901, 1, 10}, {172, 1, 13}, {14, 1, 0}}, {13}, {}, {}},
    {"look start, coin 0", kLookStart, {{10, 1, 3}, {474, 2, 0x5A5A}, {14, 1, 7}},
     0, {{10, 1, 1}, {901, 1, 10}, {172, 1, 14}, {14, 1, 1}}, {14}, {}, {}},
    {"quarter turn down wraps", kQuarterTurn, {{10, 1, 1}, {14, 1, 0}, {896, 2, 0x020},
                                               {86, 2, 0x020}},
     0, {{86, 2, 0xFE0}, {10, 1, 1}}, {}, {}, {}},
    {"quarter turn up", kQuarterTurn, {{10, 1, 1}, {14, 1, 1}, {896, 2, 0x300}, {86, 2, 0x300}},
     0, {{86, 2, 0x340}, {10, 1, 1}}, {}, {}, {}},
    {"quarter turn done", kQuarterTurn, {{10, 1, 1}, {14, 1, 1}, {896, 2, 0xE00},
                                         {86, 2, 0x200}, {901, 1, 0x44}},
     0, {{86, 2, 0x200}, {10, 1, 2}, {901, 1, 5}}, {}, {}, {}},
    {"pause counts", kPause, {{10, 1, 2}, {901, 1, 4}}, 0, {{901, 1, 3}, {10, 1, 2}}, {}, {}, {}},
    {"pause at 0 wraps", kPause, {{10, 1, 2}, {901, 1, 0}}, 0, {{901, 1, 255}, {10, 1, 2}},
     {}, {}, {}},
    {"pause ends", kPause, {{10, 1, 2}, {901, 1, 1}, {172, 1, 13}},
     0, {{901, 1, 120}, {68, 2, 80}, {172, 1, 1}, {10, 1, 0}, {202, 1, 0xA4}}, {1}, {}, {}},
    {"look wait counts", kLookWait, {{10, 1, 4}, {901, 1, 3}}, 0, {{901, 1, 2}, {10, 1, 4}},
     {}, {}, {}},
    {"look wait ends", kLookWait, {{10, 1, 4}, {901, 1, 0}}, 0, {{10, 1, 1}}, {}, {}, {}},
    {"chase turns and moves", kChase, {{10, 1, 6}, {86, 2, 0xFF0}, {898, 2, 0x30}},
     0x30, {{86, 2, 0x020}, {10, 1, 6}}, {}, {0x30}, {0x1E0}},
    // The charge.
    {"charge start", kChargeStart, {{10, 1, 0}, {172, 1, 9}, {478, 1, 3}, {901, 1, 0x77},
                                    {903, 1, 0x66}},
     0, {{172, 1, 0}, {478, 1, 90}, {901, 1, 10}, {903, 1, 1}, {10, 1, 1}}, {0}, {}, {}},
    {"charge aim turns", kChargeAim, {{10, 1, 1}, {901, 1, 4}, {903, 1, 0x66}, {86, 2, 0xFF0}},
     0x30, {{903, 1, 1}, {901, 1, 3}, {86, 2, 0x020}, {10, 1, 1}}, {}, {128}, {}},
    {"charge aim runs", kChargeAim, {{10, 1, 1}, {901, 1, 0}, {100, 1, 0x0C}, {101, 1, 0x0D},
                                     {102, 1, 0x0E}},
     0, {{903, 1, 1}, {172, 1, 2}, {10, 1, 2}, {68, 2, 480}, {898, 2, 16}, {100, 1, 0x0C},
         {101, 1, 0x0D}, {102, 1, 0x0E}},
     {2}, {}, {}},
    {"charge aim runs, fading kind black", kChargeAim,
     {{3, 1, 2}, {10, 1, 1}, {901, 1, 0}, {100, 1, 0x0C}, {101, 1, 0x0D}, {102, 1, 0x0E}},
     0, {{903, 1, 7}, {172, 1, 2}, {10, 1, 2}, {68, 2, 480}, {898, 2, 16}, {100, 1, 0},
         {101, 1, 0}, {102, 1, 0}},
     {2}, {}, {}},
    {"run-out blocked, up", kTurnBack, {{9, 1, 1}, {10, 1, 3}, {197, 1, 0xA4}, {86, 2, 0x300}},
     0, {{68, 2, 80}, {9, 1, 0}, {10, 1, 5}, {896, 2, 0xB00}, {172, 1, 13}, {86, 2, 0x380}},
     {13}, {}, {}},
    {"run-out blocked, down", kTurnBack, {{9, 1, 1}, {10, 1, 3}, {197, 1, 0x51}, {86, 2, 0x900}},
     0, {{68, 2, 80}, {9, 1, 0}, {10, 1, 5}, {896, 2, 0x100}, {172, 1, 14}, {86, 2, 0x880}},
     {14}, {}, {}},
    {"run-out runs", kTurnBack, {{9, 1, 1}, {10, 1, 3}, {901, 1, 3}},
     0, {{901, 1, 2}, {9, 1, 1}, {68, 2, 0x1E0}}, {}, {}, {0x1E0}},
    {"run-out ends on event 1", kTurnBack, {{9, 1, 1}, {10, 1, 3}, {901, 1, 0}, {166, 1, 1}},
     0, {{68, 2, 80}, {9, 1, 0}, {10, 1, 3}}, {}, {}, {}},
    {"charge wait counts", kChargeWait, {{9, 1, 1}, {10, 1, 4}, {901, 1, 5}},
     0, {{901, 1, 4}, {9, 1, 1}, {68, 2, 0x1E0}}, {}, {}, {}},
    {"charge wait ends", kChargeWait, {{9, 1, 1}, {10, 1, 4}, {901, 1, 0}},
     0, {{9, 1, 0}, {10, 1, 4}, {68, 2, 80}}, {}, {}, {}},
    // The strike.
    {"strike aim turns", kStrikeAim, {{9, 1, 3}, {10, 1, 0}, {86, 2, 0x700}, {200, 2, 0x1111}},
     0x40, {{86, 2, 0x740}, {10, 1, 0}, {200, 2, 0x1111}, {202, 1, 0xA5}}, {}, {0x60}, {}},
    {"strike aim aligned", kStrikeAim, {{9, 1, 3}, {10, 1, 0}, {86, 2, 0x700}, {202, 1, 0xA1},
                                        {200, 2, 0x1111}},
     0, {{86, 2, 0x700}, {172, 1, 3}, {202, 1, 0xA3}, {200, 2, 0x5D}, {10, 1, 1}}, {3}, {0x60},
     {}},
    {"strike wind waits", kStrikeWind, {{9, 1, 3}, {10, 1, 1}, {166, 1, 1}}, 0, {{10, 1, 1}},
     {}, {}, {}},
    {"strike wind on event 2", kStrikeWind, {{9, 1, 3}, {10, 1, 1}, {166, 1, 2}}, 0,
     {{10, 1, 2}}, {}, {}, {}},
    {"strike extends", kStrikeExtend, {{9, 1, 3}, {10, 1, 2}, {917, 1, 40}}, 0,
     {{917, 1, 48}, {10, 1, 2}}, {}, {}, {}},
    {"strike extends, event 1", kStrikeExtend, {{9, 1, 3}, {10, 1, 2}, {917, 1, 0xFC},
                                                {166, 1, 1}},
     0, {{917, 1, 0x04}, {10, 1, 3}}, {}, {}, {}},
    {"strike retracts", kStrikeRetract, {{9, 1, 3}, {10, 1, 3}, {917, 1, 48}, {202, 1, 0xA7}},
     0, {{917, 1, 40}, {10, 1, 3}, {202, 1, 0xA7}}, {}, {}, {}},
    {"strike retracted", kStrikeRetract, {{9, 1, 3}, {10, 1, 3}, {917, 1, 40}, {202, 1, 0xA7}},
     0, {{917, 1, 32}, {10, 1, 4}, {202, 1, 0xA5}}, {}, {}, {}},
    {"strike end waits", kStrikeEnd, {{9, 1, 3}, {10, 1, 4}, {902, 1, 0x22}, {172, 1, 3}},
     0, {{9, 1, 3}, {10, 1, 4}, {902, 1, 0x22}, {172, 1, 3}}, {}, {}, {}},
    {"strike end chases", kStrikeEnd, {{9, 1, 3}, {10, 1, 4}, {167, 1, 0xFF}, {202, 1, 0xA7},
                                       {203, 1, 0x44}, {898, 2, 0x80}},
     0, {{902, 1, 60}, {9, 1, 0}, {10, 1, 6}, {11, 1, 0}, {203, 1, 0}, {172, 1, 1}, {898, 2, 16}},
     {1}, {}, {}},
    {"strike end keeps the count", kStrikeEnd, {{9, 1, 3}, {10, 1, 4}, {167, 1, 0xFF},
                                                {202, 1, 0x27}, {203, 1, 0x44}},
     0, {{902, 1, 60}, {9, 1, 0}, {10, 1, 6}, {11, 1, 0}, {203, 1, 0x44}, {172, 1, 1}, {898, 2, 16}},
     {1}, {}, {}},
    {"strike end, fading kind withdraws", kStrikeEnd,
     {{3, 1, 2}, {9, 1, 3}, {10, 1, 4}, {167, 1, 0xFF}},
     0, {{902, 1, 60}, {9, 1, 8}, {10, 1, 0}, {11, 1, 0}, {203, 1, 0}, {172, 1, 1}, {898, 2, 16}},
     {1}, {}, {}},
    {"strike appears, fading in", kStrikeAppear, {{9, 1, 3}, {10, 1, 5}, {100, 1, 8},
                                                  {101, 1, 8}, {102, 1, 3}},
     0, {{172, 1, 5}, {10, 1, 6}, {102, 1, 4}, {350, 2, 0x8D08}, {100, 1, 8}, {101, 1, 8}},
     {5}, {}, {}},
    {"strike faces, opaque", kStrikeFace, {{9, 1, 3}, {10, 1, 6}, {100, 1, 8}, {101, 1, 12},
                                           {102, 1, 15}, {86, 2, 0x100}},
     -0x20, {{86, 2, 0x0E0}, {10, 1, 6}, {102, 1, 16}, {350, 2, 0x3D88}, {100, 1, 12},
             {101, 1, 16}},
     {}, {0x60}, {}},
    {"strike faced", kStrikeFace, {{9, 1, 3}, {10, 1, 6}, {167, 1, 0xFF}, {100, 1, 16},
                                   {101, 1, 16}, {102, 1, 16}, {86, 2, 0xA5A5}},
     0, {{10, 1, 0}, {102, 1, 16}, {350, 2, 0x4210}, {100, 1, 16}, {101, 1, 16},
         {86, 2, 0x05A5}},  // the turn keeps the heading's 12 bits
     {}, {0x60},
     {}},
    // The wind-up before a charge.
    {"wind-up turns", kWindup, {{9, 1, 4}, {10, 1, 2}, {86, 2, 0x800}}, 0x10,
     {{86, 2, 0x810}, {9, 1, 4}, {10, 1, 2}}, {}, {0x60}, {}},
    {"wind-up charges", kWindup, {{9, 1, 4}, {10, 1, 2}, {86, 2, 0x800}, {167, 1, 0xFF}}, 0,
     {{9, 1, 1}, {10, 1, 0}}, {}, {0x60}, {}},
    // The landing.
    {"landing waits", kJumpLand, {{9, 1, 5}, {10, 1, 2}, {172, 1, 7}}, 0,
     {{9, 1, 5}, {10, 1, 2}, {172, 1, 7}, {68, 2, 0x1E0}}, {}, {}, {}},
    {"landing ends", kJumpLand, {{9, 1, 5}, {10, 1, 2}, {172, 1, 7}, {167, 1, 0xFF},
                                 {15, 1, 3}, {202, 1, 0xA7}},
     0, {{172, 1, 1}, {15, 1, 0}, {9, 1, 0}, {10, 1, 0}, {68, 2, 80}, {900, 1, 0},
         {901, 1, 120}, {202, 1, 0xA4}},
     {1}, {}, {}},
    // The fading kind's withdrawal.
    {"withdraw start, coin 1", kWithdrawStart, {{3, 1, 2}, {9, 1, 8}, {10, 1, 0},
                                                {474, 2, 0x1235}, {86, 2, 0x5A0}},
     0, {{172, 1, 13}, {14, 1, 0}, {903, 1, 1}, {10, 1, 1}, {100, 1, 16}, {101, 1, 16},
         {102, 1, 16}, {896, 2, 0x5A0}},
     {13}, {}, {}},
    {"withdraw start, coin 0", kWithdrawStart, {{3, 1, 2}, {9, 1, 8}, {10, 1, 0},
                                                {474, 2, 0x1234}, {86, 2, 0x5A0}},
     0, {{172, 1, 14}, {14, 1, 1}, {903, 1, 1}, {10, 1, 1}, {100, 1, 16}, {101, 1, 16},
         {102, 1, 16}, {896, 2, 0x5A0}},
     {14}, {}, {}},
    {"withdraw turns", kWithdrawTurn, {{3, 1, 2}, {9, 1, 8}, {10, 1, 1}, {14, 1, 1},
                                       {896, 2, 0x300}, {86, 2, 0x300}, {903, 1, 9}},
     0, {{86, 2, 0x340}, {10, 1, 1}, {100, 1, 16}, {101, 1, 16}, {102, 1, 16}, {903, 1, 1}},
     {}, {}, {}},
    {"withdraw turned", kWithdrawTurn, {{3, 1, 2}, {9, 1, 8}, {10, 1, 1}, {14, 1, 0},
                                        {896, 2, 0x300}, {86, 2, 0xF00}},
     0, {{86, 2, 0xF00}, {10, 1, 2}, {901, 1, 5}, {903, 1, 1}, {100, 1, 16}, {101, 1, 16},
         {102, 1, 16}},
     {}, {}, {}},
    {"withdraw goes", kWithdrawGo, {{3, 1, 2}, {9, 1, 8}, {10, 1, 2}},
     0, {{172, 1, 2}, {903, 1, 15}, {898, 2, 16}, {68, 2, 480}, {10, 1, 3}, {100, 1, 16},
         {101, 1, 16}, {102, 1, 16}},
     {2}, {}, {}},
    {"withdraw runs", kWithdrawRun, {{3, 1, 2}, {9, 1, 8}, {10, 1, 3}, {128, 4, 0x200000}},
     0, {{10, 1, 3}}, {}, {}, {0x1E0}},
    {"withdraw run far", kWithdrawRun, {{3, 1, 2}, {9, 1, 8}, {10, 1, 3}, {128, 4, 0x200001},
                                        {86, 2, 0x300}},
     0, {{896, 2, 0xB00}, {172, 1, 13}, {10, 1, 4}}, {13}, {}, {}},
    {"withdraw run blocked", kWithdrawRun, {{3, 1, 2}, {9, 1, 8}, {10, 1, 3}, {197, 1, 0x08},
                                            {128, 4, 0x1000}, {86, 2, 0xA00}},
     0, {{896, 2, 0x200}, {172, 1, 14}, {10, 1, 4}}, {14}, {}, {}},
    {"withdraw return turns", kWithdrawReturn, {{3, 1, 2}, {9, 1, 8}, {10, 1, 4},
                                                {86, 2, 0xA00}, {896, 2, 0x200}},
     0, {{86, 2, 0x980}, {9, 1, 8}, {10, 1, 4}}, {}, {}, {}},
    {"withdraw return arrives", kWithdrawReturn,
     {{3, 1, 2}, {9, 1, 8}, {10, 1, 4}, {86, 2, 0x200}, {896, 2, 0x200}, {15, 1, 3},
      {900, 1, 4}, {901, 1, 0x33}, {202, 1, 0xA7}},
     0, {{15, 1, 0}, {9, 1, 0}, {10, 1, 0}, {68, 2, 80}, {172, 1, 1}, {900, 1, 0},
         {901, 1, 0x33}, {202, 1, 0xA6}},
     {1}, {}, {}},
};

// Holds the import answers and the field access shared by the tests below. The answers for the
// turn and the facing test are members, so a case changes them by assignment.
class WalkerRowsTest : public st0e_fixture::St0eTest {
 protected:
  // The lambdas capture this and read the members when the routine calls, so registering them once
  // is enough for the whole table of cases.
  WalkerRowsTest() {
    record({"func_8002FEA4", "func_800322A8", "Sound_call2"});
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return facing; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    poke32(kClassWord, kClassTable);
    // Entries are four bytes, so class 9 sits at +36 of the table. It must match the class byte
    // that the common fields put at +2.
    poke32(kClassTable + 4 * kClass, kClassRecord);
    // In little-endian order the byte at +11 of this record is 0x5D, the value "strike aim
    // aligned" expects at +200. The bytes all differ within that word, so taking a neighbour would
    // show.
    put_words(kClassRecord, {0x11111111, 0x22222222, 0x5D4C3B2A, 0x00007E6F});
  }
  void set(const fv& f) {
    if (f.width == 1) poke8(kWalker + f.off, uint8_t(f.value));
    if (f.width == 2) poke16(kWalker + f.off, uint16_t(f.value));
    if (f.width == 4) poke32(kWalker + f.off, f.value);
  }
  // Unlike set(), the last return also serves any width other than 1 or 2.
  uint32_t get(const fv& f) {
    if (f.width == 1) return peek8(kWalker + f.off);
    if (f.width == 2) return peek16(kWalker + f.off);
    return peek32(kWalker + f.off);
  }
  int32_t turn = 0;
  uint32_t facing = 1;
};

// For each row the work is rebuilt, the expectations are declared, the routine runs once, and then
// fields and recorded calls are read back. Nothing carries over between rows except through the
// members set here.
TEST_F(WalkerRowsTest, EachStepOnStage0EsRows) {
  for (const walker_case& c : kCases) {
    SCOPED_TRACE(c.name);
    fill_pattern(kWalker, 960);
    for (const fv& f : kCommon) set(f);
    // Must follow the common fields so that a row can override them, as the fading rows do with 2
    // at +3.
    for (const fv& f : c.seed) set(f);
    // Taken before the call because the routine rewrites +86. The chase asks for its turn with
    // 0xFF0 although the heading is 0x020 afterwards.
    const uint32_t heading = peek16(kWalker + 86);
    turn = c.turn;
    facing = c.facing;
    const uint32_t vspeed = peek16(kWalker + 70);
    // Cleared so that the lists read back below hold this row's calls alone.
    import_calls.clear();
    // The case's fields are the frame's whole effect on the work.
    std::vector<field_value> fields;
    for (const fv& f : c.expect) fields.push_back({f.off, f.width, f.value});
    // A change of behaviour clears +11 with the sub-state (the strike's end).
    expect_effect(kWalker, fields);
    // Its calls: the turn toward the player, the moves along the heading,
    // the animations started, the sounds at the walker.
    std::vector<port_test::expected_call> calls;
    // The heading goes out sign-extended: the seed 0xA5A5 of "strike faced" is passed as
    // 0xFFFFA5A5, with its upper four bits still in place. They are dropped when the turned
    // heading is stored, as 0x5A5.
    for (uint32_t rate : c.turn_rates)
      calls.push_back({"func_80031BEC", {kWalker + 20, kPlayerPos16, uint32_t(int16_t(heading)), rate}});
    for (int32_t speed : c.moves)
      calls.push_back({"func_8002FEA4", {kWalker, uint32_t(speed), c.routine == kJumpFly ? vspeed : 0u, 0}});
    for (uint32_t anim : c.anims) calls.push_back({"func_800322A8", {kWalker, anim, 0}});
    for (uint32_t sound : c.sounds) calls.push_back({"Sound_call2", {sound, kWalker + 20}});
    expect_calls(calls, {"func_80031DCC"});
    // Expectations have to be in place before this point; what follows only reads results.
    call(c.routine, kWalker);
    // The offset in the message tells which field of the row failed.
    for (const fv& f : c.expect) EXPECT_EQ(get(f), f.value) << "+" << f.off;
    std::vector<uint32_t> anims;
    // Collected in call order and compared as a whole list, so a missing, repeated or swapped
    // animation fails.
    for (const port_test::import_call& a : calls_of("func_800322A8")) {
      EXPECT_EQ(a.args[0], kWalker);
      anims.push_back(a.args[1]);
    }
    EXPECT_EQ(anims, c.anims);
    std::vector<uint32_t> rates;
    for (const port_test::import_call& t : calls_of("func_80031BEC")) {
      EXPECT_EQ(t.args[0], kWalker + 20);
      EXPECT_EQ(t.args[1], kPlayerPos16);
      // The mask removes the sign extension, since the heading was read as a plain halfword.
      EXPECT_EQ(t.args[2] & 0xFFFF, heading);
      rates.push_back(t.args[3] & 0xFFFF);
    }
    EXPECT_EQ(rates, c.turn_rates);
    std::vector<int32_t> moves;
    for (const port_test::import_call& mv : calls_of("func_8002FEA4")) {
      EXPECT_EQ(mv.args[0], kWalker);
      // The flight moves with its vertical speed, the walks without.
      EXPECT_EQ(mv.args[2] & 0xFFFF, c.routine == kJumpFly ? vspeed : 0u);
      EXPECT_EQ(mv.args[3], 0u);
      moves.push_back(int32_t(mv.args[1]));
    }
    EXPECT_EQ(moves, c.moves);
    std::vector<uint32_t> sounds;
    for (const port_test::import_call& s : calls_of("Sound_call2")) {
      EXPECT_EQ(s.args[1], kWalker + 20);
      sounds.push_back(s.args[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
  }
}

}  // namespace st0e_walker_rows_test

namespace st0e_walker_rows_test {

// Each behaviour runs the sub-state routine its own table names by +10 with the
// work; the withdrawal then keeps the colour normal while its hold lasts,
// the patrol fades a fading walker out.
TEST_F(WalkerRowsTest, SubStatesRunTheirStepTables) {
  // Here table is the address of the behaviour's own step table, and variant is the byte at +3,
  // where 2 means the fading kind.
  struct sub_case {
    const char* name;
    uint32_t routine, table;
    uint8_t variant;
    std::vector<fv> expect;
  };
  // The fading patrol packs 12, 12 and 11 as 12 + (12 << 5) + (11 << 10) = 0x2D8C, then lowers the
  // first two bytes to 8. The withdrawal writes 0x4210, three times 16, whatever the bytes hold,
  // and takes its hold from 2 to 1.
  const sub_case cases[] = {
      {"patrol", 0x801032AC, 0x8011032C, 1, {{350, 2, 0x1234}, {100, 1, 12}}},
      {"patrol, fading kind fades out", 0x801032AC, 0x8011032C, 2,
       {{100, 1, 8}, {101, 1, 8}, {350, 2, 0x2D8C}}},
      {"charge", 0x8010381C, 0x80110348, 1, {{350, 2, 0x1234}, {903, 1, 2}}},
      {"charge, fading kind kept black", 0x8010381C, 0x80110348, 2,
       {{350, 2, 0x8000}, {100, 1, 0}, {101, 1, 0}, {102, 1, 0}, {903, 1, 1}}},
      {"strike", 0x80103E30, 0x8011035C, 1, {{350, 2, 0x1234}}},
      {"withdrawal holds the colour", 0x80104980, 0x80110384, 2,
       {{350, 2, 0x4210}, {903, 1, 1}, {100, 1, 12}}},
  };
  for (const sub_case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_pattern(kWalker, 960);
    for (const fv& f : kCommon) set(f);
    // Written after the common fields, which set this byte to 1.
    poke8(kWalker + 3, c.variant);
    // Sub-state 2 must select the third word of the table, at +8.
    poke8(kWalker + 10, 2);
    // A known colour shows whether the behaviour wrote one: the ordinary kind has to leave 0x1234
    // as it is.
    poke16(kWalker + 350, 0x1234);
    // One halfword fills both +100 and +101 with 12.
    put_halves(kWalker + 100, {0x0C0C});
    // Differs from the other two so that a mix-up of the third colour with them changes the packed
    // value.
    poke8(kWalker + 102, 11);
    poke8(kWalker + 903, 2);
    // Four distinct addresses let the call itself reveal which entry was used.
    put_words(c.table, {0x801E0F00, 0x801E0F04, 0x801E0F08, 0x801E0F0C});
    address_calls.clear();
    expect_calls({{0x801E0F08u, {kWalker}}});
    std::vector<field_value> fields;
    for (const fv& f : c.expect) fields.push_back({f.off, f.width, f.value});
    expect_effect(kWalker, fields);
    call(c.routine, kWalker);
    // An ASSERT, because the next line indexes the first call and must not run on an empty list.
    ASSERT_EQ(called(), std::vector<uint32_t>{0x801E0F08});
    EXPECT_EQ(address_calls[0].args[0], kWalker);
    for (const fv& f : c.expect) EXPECT_EQ(get(f), f.value) << "+" << f.off;
  }
}

// The jump's frame: its step, then the ground. In the air nothing lands;
// on the ground the walker stands at the ground's height and lands unless
// it is landing already; while rising the ground is ignored.
TEST_F(WalkerRowsTest, JumpFrameLandsOnTheGround) {
  // The step is both the seeded sub-state and the index of the table entry expected to run; ground
  // is the height that func_80048E6C answers.
  struct jump_case {
    const char* name;
    uint8_t step, flags;
    int32_t ground;
    std::vector<fv> expect;
    std::vector<uint32_t> anims;
  };
  // Larger numbers are lower. From -100, ground at -50 is too far below to land on, while -95 is
  // near enough and the walker is set to it. Bit 0x40 of the flags marks rising: 0xE5 ignores the
  // same ground that 0xA5 lands on. The word at +32 keeps the height in its upper half, 0xFFA10000
  // for -95, and the cast comes first so that an unsigned value is shifted.
  const jump_case cases[] = {
      {"in the air", 0, 0xA5, -50, {{10, 1, 0}, {22, 2, u16(-100)}, {116, 1, 0x55}}, {}},
      {"on the ground, landing", 1, 0xA5, -95,
       {{10, 1, 2}, {172, 1, 7}, {116, 1, 0}, {22, 2, u16(-95)}, {32, 4, uint32_t(-95) << 16}},
       {7}},
      {"on the ground, landed", 2, 0xA5, -95,
       {{10, 1, 2}, {172, 1, 0x44}, {116, 1, 0x55}, {22, 2, u16(-95)},
        {32, 4, uint32_t(-95) << 16}},
       {}},
      {"rising", 1, 0xE5, -95, {{10, 1, 1}, {22, 2, u16(-100)}, {116, 1, 0x55}}, {}},
  };
  answer_import("func_8004B414", [](const port_test::import_call&) { return 0x00C0FFEEu; });
  record({"func_80032488"});
  for (const jump_case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_pattern(kWalker, 960);
    for (const fv& f : kCommon) set(f);
    set({9, 1, 5});
    set({10, 1, c.step});
    set({202, 1, c.flags});
    set({22, 2, u16(-100)});
    set({46, 2, u16(-100)});
    set({116, 1, 0x55});
    set({172, 1, 0x44});
    put_words(0x80110378, {0x801E0F00, 0x801E0F04, 0x801E0F08});
    // Registered anew for each case, with the height captured by value. A negative height is
    // returned as its 32-bit pattern, -50 as 0xFFFFFFCE.
    answer_import("func_80048E6C", [g = c.ground](const port_test::import_call&) {
      return uint32_t(g);
    });
    import_calls.clear();
    address_calls.clear();
    // The step, the animation tick, the ground record to +196, the ground
    // height; a landing starts animation 7.
    std::vector<port_test::expected_call> calls{{0x801E0F00u + 4 * c.step, {kWalker}},
                                                {"func_80032488", {kWalker}},
                                                {"func_8004B414", {kWalker}},
                                                {"func_80048E6C", {kWalker}}};
    for (uint32_t anim : c.anims) calls.push_back({"func_800322A8", {kWalker, anim, 0}});
    expect_calls(calls);
    // The ground record is stored in every case, in the air and while rising too, and replaces the
    // whole word that includes the seeded byte at +197.
    std::vector<field_value> fields{{196, 4, 0x00C0FFEE}};
    for (const fv& f : c.expect) fields.push_back({f.off, f.width, f.value});
    expect_effect(kWalker, fields);
    call(0x801042EC, kWalker);
    // Steps are four bytes apart in the table and in these addresses, so step 1 gives 0x801E0F04.
    EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0F00u + 4 * c.step});
    for (const fv& f : c.expect) EXPECT_EQ(get(f), f.value) << "+" << f.off;
    EXPECT_EQ(peek32(kWalker + 196), 0x00C0FFEEu);
    // Comparing with a one-element list also proves a single tick in the frame.
    EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>{kWalker});
    EXPECT_EQ(args_of("func_80048E6C"), std::vector<uint32_t>{kWalker});
    // Argument 1 is the animation number; an empty list means that no landing was started.
    EXPECT_EQ(args_of("func_800322A8", 1), c.anims);
  }
}

// The death: an effect work at the root point and the burst, then the
// release on the next frame; with no effect work free neither is made.
TEST_F(WalkerRowsTest, DeathBurstsAtTheRootPoint) {
  // Slot 9 of a pool of 72-byte works.
  constexpr uint32_t kEffect = 0x800A3B40 + 72 * 9;
  // The second round answers 0, the case where no work is free.
  for (const uint32_t effect : {kEffect, 0u}) {
    SCOPED_TRACE(effect);
    fill_pattern(kWalker, 960);
    for (const fv& f : kCommon) set(f);
    // Bit 0x02 is set beforehand so that its clearing, 0xA7 to 0xA5, can be seen.
    poke8(kWalker, 0xA7);
    put_words(kWalker + 384, {0x11223344, 0x55667788});
    // With a known pattern in the work, bytes that the routine leaves alone can be told from those
    // it writes.
    fill_pattern(kEffect, 72);
    answer_import("func_80031618", [effect](const port_test::import_call&) { return effect; });
    record({"func_80047148"});
    import_calls.clear();
    // A 72-byte work asked for; only with one the burst at the root point.
    std::vector<port_test::expected_call> calls{{"func_80031618"}};
    if (effect != 0) calls.push_back({"func_80047148", {kWalker, kWalker + 384}});
    expect_calls(calls);
    // Expected in both rounds: the walker's own change must not depend on getting an effect work.
    expect_effect(kWalker, {{0, 1, 0xA5}, {8, 1, 2}});
    // The effect: flags 5, common class 0x80 kind 0x40, at the root point.
    if (effect != 0)
      expect_effect(effect, {{0, 1, 5}, {2, 2, 0x4080}, {56, 4, 0x11223344}, {60, 4, 0x55667788}});
    call(0x801048F8, kWalker);
    EXPECT_EQ(peek8(kWalker + 8), 2u);
    EXPECT_EQ(peek8(kWalker), 0xA5u) << "no longer drawn";
    if (effect != 0) {
      EXPECT_EQ(peek16(kEffect + 2), 0x4080u);
      EXPECT_EQ(peek8(kEffect), 5u);
      // The extra parentheses keep the macro from splitting the braced list at its comma.
      EXPECT_EQ(words(kEffect + 56, 2), (std::vector<uint32_t>{0x11223344, 0x55667788}));
      EXPECT_EQ(peek8(kEffect + 1), pattern_at(1));
      // The point fills +56 to +63, so this is the first word past it and shows that the copy
      // stops after two words.
      EXPECT_EQ(peek32(kEffect + 64), pattern_word_at(64));
      // Guards the indexing in the two lines below.
      ASSERT_EQ(calls_of("func_80047148").size(), 1u);
      EXPECT_EQ(calls_of("func_80047148")[0].args[0], kWalker);
      EXPECT_EQ(calls_of("func_80047148")[0].args[1], kWalker + 384);
    } else {
      EXPECT_TRUE(calls_of("func_80047148").empty());
      // With an answer of 0 nothing may be written to the work, so its first word still holds the
      // pattern.
      EXPECT_EQ(peek32(kEffect), pattern_word_at(0));
    }
  }
}

}  // namespace st0e_walker_rows_test
