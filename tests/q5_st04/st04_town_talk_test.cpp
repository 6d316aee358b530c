// Stage 04's town people's talks on the stage's own rows: the plain talk's
// steps and their second copies, the bow and the side talk's closing
// steps, each on a pattern-filled person off the origin, the whole work
// compared with what the step writes, the turns and message asked for
// checked with their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_town_talk_test {

// Runs single frames of the talk, bow and side-talk routines with the two turn functions answering
// whatever the row dictates. A row sets the talk and text bytes outside the work, the two turn
// answers and the starting fields, then the routine runs once. The result is checked twice over:
// every byte of the work against an expected image, and the recorded calls against the turn limits
// and message the row names. The answers are fixture members read at call time, so they must be
// set before the routine is called.
constexpr uint32_t kWork = 0x8009F108 + 960 * 2;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kTextStatus = 0x80098A5A;

struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St04TownTalkTest : public port_test::StageLibraryTest {
 protected:
  St04TownTalkTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    // The answer is the row's signed turn whatever the arguments; the limit passed in is not
    // applied here, only checked afterwards.
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return uint32_t(back); });
    record({"func_80063BC8"});
  }
  // Shared between the loop and the two answers above. Negative values pass through uint32_t and
  // wrap back when added to a heading: 0x0010 with -30 gives 0x0FF2.
  int32_t turn = 0, back = 0;
};

constexpr uint32_t kEnded = 0x81, kPlaying = 0x01;

TEST_F(St04TownTalkTest, EachStepWritesWhatItsFrameCalls) {
  struct Case {
    const char* what;
    uint32_t routine;
    int32_t turn, back;
    // `talking` at 0 ends the listening, bow and side waits. Bit 0x20 of `text` cues the gesture
    // while the talk lasts, but with `talking` at 0 the end wins.
    uint8_t talking, text;
    Fs before, after;
    // One entry for each expected turn toward the player, in order; an empty list means that none
    // may be asked for.
    std::vector<uint32_t> turn_limits;
    std::vector<uint32_t> message;  // flags, number
  };
  const Fs start_before{{172, 1, 0x33}, {86, 2, 0x0123}, {12, 1, 0x45}};
  // The start saves the animation from +172 in +842 and the heading from +86 in +844, for the
  // closing steps to restore. The rate at +846 is an eighth of the turn's size: 400 either way
  // gives 50, and the bow's 160 gives 20. The heading itself doesn't move in this frame.
  const Fs start_after{{842, 1, 0x33}, {844, 2, 0x0123}, {843, 1, 1}, {172, 1, 0}, {846, 2, 50}};
  // Turns wrap at twelve bits: 0x0FF0 plus 30 gives 0x000E, and a turn of 0 still trims 0x1234 to
  // 0x0234. An ending wait clears bit 2 of +840 and a finished talk sets bit 1, so 0x8E becomes
  // 0x8A and 0x84 becomes 0x86. Finishing also restores +172 from +842 and takes +9 from +13
  // without its top bit, so 0x83 gives 3. The fixed person finishes at once, its heading kept
  // although the answer is 40.
  const Case cases[] = {
      {"talk start", 0x80103A20, -400, 0, 1, 0, start_before, start_after, {2048}, {0, 0x45}},
      {"talk start, behaviour 5", 0x80103E08, 400, 0, 1, 0, start_before, start_after, {2048},
       {0, 0x45}},
      {"listen", 0x80103B0C, 30, 0, 1, 0, {{13, 1, 0x05}, {846, 2, 50}, {86, 2, 0x0FF0}},
       {{86, 2, 0x000E}}, {50}, {}},
      {"listen, gesture cue", 0x80103EF4, -30, 0, 1, 0x20,
       {{13, 1, 0x05}, {846, 2, 50}, {86, 2, 0x0010}},
       {{86, 2, 0x0FF2}, {172, 1, 8}, {843, 1, 2}}, {50}, {}},
      {"listen, over", 0x80103B0C, 0, 0, 0, 0,
       {{13, 1, 0x05}, {846, 2, 50}, {840, 1, 0x8E}, {86, 2, 0x1234}},
       {{86, 2, 0x0234}, {843, 1, 3}, {840, 1, 0x8A}, {172, 1, 0}}, {50}, {}},
      {"listen, still person, over", 0x80103EF4, 0, 0, 0, 0x20,
       {{13, 1, 0x45}, {840, 1, 0x8E}}, {{843, 1, 3}, {840, 1, 0x8A}, {172, 1, 0}}, {}, {}},
      {"gesture ended", 0x80103BE0, 4, 0, 1, 0, {{846, 2, 8}, {86, 2, 0x0200}, {167, 1, kEnded}},
       {{86, 2, 0x0204}, {172, 1, 0}, {843, 1, 1}}, {8}, {}},
      {"gesture playing", 0x80103BE0, 4, 0, 1, 0, {{846, 2, 8}, {86, 2, 0x0200}, {167, 1, kPlaying}},
       {{86, 2, 0x0204}}, {8}, {}},
      {"turn back", 0x80103D08, 0, 40, 1, 0, {{13, 1, 0x05}, {842, 1, 0}, {86, 2, 0x0FF0}},
       {{86, 2, 0x0018}}, {}, {}},
      {"turn back, done", 0x80103FC8, 0, 0, 1, 0,
       {{13, 1, 0x05}, {842, 1, 0x02}, {840, 1, 0x84}, {9, 1, 4}},
       {{172, 1, 0x02}, {840, 1, 0x86}, {9, 1, 5}}, {}, {}},
      {"turn back, fixed person", 0x80103D08, 0, 40, 1, 0,
       {{13, 1, 0x83}, {842, 1, 0x07}, {840, 1, 0x84}, {9, 1, 4}},
       {{172, 1, 0x07}, {840, 1, 0x86}, {9, 1, 3}}, {}, {}},
      {"bow start", 0x80104714, 160, 0, 1, 0, start_before,
       {{842, 1, 0x33}, {172, 1, 8}, {844, 2, 0x0123}, {843, 1, 1}, {846, 2, 20}}, {2048},
       {0, 0x45}},
      {"bow wait", 0x801047FC, -3, 0, 1, 0, {{846, 2, 20}, {86, 2, 0x0200}}, {{86, 2, 0x01FD}}, {20},
       {}},
      {"bow wait, over", 0x801047FC, 0, 0, 0, 0, {{846, 2, 20}, {840, 1, 0x8E}, {86, 2, 0x1234}},
       {{86, 2, 0x0234}, {172, 1, 9}, {840, 1, 0x8A}, {843, 1, 2}}, {20}, {}},
      {"bow end, turning", 0x8010487C, 0, 16, 1, 0, {{86, 2, 0x0200}, {167, 1, kEnded}},
       {{86, 2, 0x0210}}, {}, {}},
      {"bow end, done", 0x8010487C, 0, 0, 1, 0,
       {{167, 1, kEnded}, {13, 1, 0x06}, {842, 1, 0x01}, {840, 1, 0x80}, {86, 2, 0x1234}},
       {{86, 2, 0x0234}, {172, 1, 0x01}, {840, 1, 0x82}, {9, 1, 6}}, {}, {}},
      {"side wait", 0x8010421C, 0, 0, 1, 0, {{846, 2, 1}}, {}, {}, {}},
      {"side wait, over to the right", 0x8010421C, 0, 0, 0, 0,
       {{846, 2, 1}, {840, 1, 0x8C}, {843, 1, 4}},
       {{840, 1, 0x88}, {172, 1, 5}, {843, 1, 5}}, {}, {}},
      {"side wait, over to the left", 0x8010421C, 0, 0, 0, 0,
       {{846, 2, 0}, {840, 1, 0x8C}, {843, 1, 4}},
       {{840, 1, 0x88}, {172, 1, 6}, {843, 1, 5}}, {}, {}},
      {"side end", 0x8010426C, 0, 0, 1, 0,
       {{167, 1, kEnded}, {13, 1, 0x02}, {842, 1, 0x04}, {840, 1, 0x80}},
       {{172, 1, 0x04}, {840, 1, 0x82}, {9, 1, 2}}, {}, {}},
      {"side end playing", 0x8010426C, 0, 0, 1, 0, {{167, 1, kPlaying}}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled for each row, so nothing written by the routine before it can carry over.
    fill_pattern(kWork, 960);
    poke8(kWork, 3);
    poke8(kWork + 2, 5);  // stand 0, gesture 8
    for (const F& f : c.before)
      for (uint32_t b = 0; b < f.size; ++b) poke8(kWork + f.off + b, f.v >> (8 * b));
    // These two bytes lie outside the work, so the byte comparison below doesn't cover them.
    poke8(kTalkReq, c.talking);
    poke8(kTextStatus, c.text);
    turn = c.turn;
    back = c.back;
    import_calls.clear();
    // Copied once the row's fields are in place; only the `after` fields are then changed in it.
    std::vector<uint8_t> want = bytes(kWork, 960);
    // Kept from before the call, since the routine may rewrite +86 while the turn must be asked
    // for with the old heading.
    const uint32_t heading = peek16(kWork + 86);
    std::vector<field_value> effect;
    for (const F& f : c.after) {
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
      effect.push_back({f.off, f.size, f.v});
    }
    // The turns to the player with their limits, the turn back to the saved
    // heading +844 at the rate +846, the message.
    std::vector<port_test::expected_call> calls;
    // 0x800B51C4 is 20 bytes into the player's record, the same offset as the person's own
    // position at kWork + 20.
    for (uint32_t limit : c.turn_limits)
      calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, uint32_t(int16_t(heading)), limit}});
    // These three routines ask for the turn back in each of their rows, even for the fixed person,
    // whose heading then stays as it was.
    if (c.routine == 0x80103D08 || c.routine == 0x80103FC8 || c.routine == 0x8010487C)
      calls.push_back({"func_80031D5C", {uint32_t(peek_s16(kWork + 844)), uint32_t(int16_t(heading)),
                                          uint32_t(peek_s16(kWork + 846))}});
    // The message is placed at the person's position, and its number is the byte the row put at
    // +12, 0x45.
    if (!c.message.empty()) calls.push_back({"func_80063BC8", {kWork + 20, c.message[0], 0, c.message[1]}});
    expect_calls(calls);
    expect_effect(kWork, effect);
    call(c.routine, kWork);
    const std::vector<uint8_t> got = bytes(kWork, 960);
    for (uint32_t i = 0; i < 960; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        break;
      }
    std::vector<uint32_t> limits;
    for (const auto& t : calls_of("func_80031BEC")) {
      EXPECT_EQ(t.args[0], kWork + 20);
      EXPECT_EQ(t.args[1], 0x800B51C4u);
      EXPECT_EQ(t.args[2], uint32_t(int16_t(heading)));
      limits.push_back(t.args[3]);
    }
    // Comparing whole lists checks the number and order of the turns as well as their limits.
    EXPECT_EQ(limits, c.turn_limits);
    const auto messages = calls_of("func_80063BC8");
    // The count must hold before messages[0] is read; a row without a message must send none.
    ASSERT_EQ(messages.size(), c.message.empty() ? 0u : 1u);
    if (!messages.empty()) {
      EXPECT_EQ(messages[0].args[0], kWork + 20);
      EXPECT_EQ(messages[0].args[1], c.message[0]);
      EXPECT_EQ(messages[0].args[2], 0u);
      EXPECT_EQ(messages[0].args[3], c.message[1]);
    }
  }
}

}  // namespace st04_town_talk_test
