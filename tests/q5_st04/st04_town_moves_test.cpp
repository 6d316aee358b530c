// Stage 04's town people on the stage's own rows: the pacing person's turns,
// look and gestures, the shuttle's start and walk, the wanderer's start,
// circle and turn, each step on a pattern-filled person standing off the
// origin (the player far away), the whole work compared with what the step
// writes, the turns and moves it asks for checked with their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_town_moves_test {

// Runs one frame of each pacing, shuttle and wander routine on a prepared work and checks
// everything it leaves behind. The fixture answers the engine calls with fixed arithmetic, so each
// result follows from the case's numbers alone. For each row the test refills the work, lays the
// row's starting fields over it, derives the expected bytes and calls, and only then runs the
// routine. Each row starts from a fresh work, so the rows don't build on one another, but the
// fixture's player position and class speeds are shared by them all.
constexpr uint32_t kWork = 0x8009F108 + 960 * 4;
// The wander start copies the byte at this address plus the class into +68, the speed later handed
// to the move.
constexpr uint32_t kWalkSpeeds = 0x8010C6C0;  // a byte per class
constexpr uint32_t kPlayer = 0x800B51B0;

struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St04TownMovesTest : public port_test::StageLibraryTest {
 protected:
  St04TownMovesTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    // Calls made by address get 0, so the player-ahead test never reports the player and the
    // walking rows run their free-path branch.
    by_address = [](const port_test::address_call&) { return 0u; };
    // The clamped angle difference from its arguments: the shortest signed
    // step from b to a, at most the limit either way.
    answer_import("func_80031D5C", [](const port_test::import_call& c) {
      // Headings run 0 to 4095. For target 0x0700 and heading 0x0FF0 the difference is -2288; bit
      // 15 is set, so adding 4096 gives 1808.
      int32_t d = int32_t(c.args[0]) - int32_t(c.args[1]);
      if (d & 0x8000) d += 4096;
      const int32_t e = int16_t(d), limit = int16_t(c.args[2]);
      // Below half a turn the step is positive, otherwise negative, and both are cut at the limit.
      // 1808 with limit 64 gives 64; target 0x0100 from 0x0130 gives 4048, which is 48 short of a
      // full turn, so the step is -48. Exactly 2048 turns the negative way.
      const int32_t r = e < 2048 ? (e < limit ? e : limit) : (4096 - e < limit ? e - 4096 : -limit);
      return uint32_t(r);
    });
    // The recorded move doesn't shift the person, so the expected work of a walking frame holds no
    // new position unless the step itself writes one.
    record({"func_8002FEA4", "rand", "RotMatrixY"});
    // The point ahead of a person, unturned: the offset as given.
    for (const char* apply : {"ApplyMatrixSV", "ApplyMatrix"})
      answer_import(apply, [this](const port_test::import_call& c) {
        // The matrix in args[0] is not read, so the result doesn't depend on the person's heading.
        // Three halfwords are copied and a fourth is left alone.
        for (uint32_t i = 0; i < 3; ++i) poke16(c.args[2] + 2 * i, peek16(c.args[1] + 2 * i));
        return 0u;
      });
    answer_import("ApplyMatrixLV", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i) poke32(c.args[2] + 4 * i, peek32(c.args[1] + 4 * i));
      return 0u;
    });
    // The player far off every person's way.
    for (uint32_t off : {20u, 24u}) poke16(kPlayer + off, 30000);
    poke16(kPlayer + 22, uint16_t(-40));
    // The same place in 16.16 form, the whole part in the upper halfword. The two forms must
    // agree, as a routine may read either.
    for (uint32_t off : {28u, 36u}) poke32(kPlayer + off, 30000u << 16);
    // The two classes get different speeds, so a wander start that ignored the class would fail
    // one of its two rows.
    poke8(kWalkSpeeds + 5, 0x2C);
    poke8(kWalkSpeeds + 73, 0x31);
  }
  // Pattern bytes; class `cls`; at (-1234, 56, 789) with home (-1200, 50, 700).
  void fresh(uint8_t cls) {
    // The pattern goes in first because the pokes below overwrite parts of it. Any stray write
    // then shows up against bytes that are not simply zero.
    fill_pattern(kWork, 960);
    poke8(kWork, 3);
    poke8(kWork + 2, cls);
    put_halves(kWork + 20, {-1234, 56, 789});
    poke32(kWork + 28, uint32_t(-1234) << 16);
    poke32(kWork + 32, 56u << 16);
    poke32(kWork + 36, 789u << 16);
    // The fourth halfword, 0x1357, shows that the snap home copies all four halfwords: that row
    // expects it at +26.
    put_halves(kWork + 852, {-1200, 50, 700, 0x1357});
    // Calls are counted per row, so those of the row before must be dropped.
    import_calls.clear();
    address_calls.clear();
  }
  // Writes each value low byte first, as the little-endian work holds it: {100, 2, 0x0700} puts
  // 0x00 at +100 and 0x07 at +101.
  void set(const Fs& fs) {
    for (const F& f : fs)
      for (uint32_t b = 0; b < f.size; ++b) poke8(kWork + f.off + b, f.v >> (8 * b));
  }
};

constexpr uint32_t kEnded = 0x81, kPlaying = 0x01;  // bit 7 of +167

TEST_F(St04TownMovesTest, EachStepWritesWhatItsFrameCalls) {
  struct Case {
    const char* what;
    uint32_t routine;
    uint8_t cls;
    // `after` lists only the fields that change; a byte it doesn't name must keep its value from
    // the pattern, `fresh` or `before`.
    Fs before, after;
    std::vector<uint32_t> turn_args;  // target, heading, limit of the one turn asked
    size_t moves;
    // The player-ahead test: 1 after the move (while the count runs), 2
    // first thing.
    int asks_near = 0;
  };
  // Headings wrap at twelve bits: the homebound leg adds half a turn to 0xF345 and keeps 0x0B45,
  // and the circle adds 128 to 0x0FC0 and gets 0x0040. Start values scale from bytes of the work:
  // 6 at +14 gives a shuttle leg of 48, while 5 and 9 at +14 and +15 give a wander 80 and 144. A
  // finished turn back flips +860 and sets +862 to what is left of +870, 40 - 15 = 25.
  const Case cases[] = {
      {"pace turn back, turning", 0x801029DC, 5, {{100, 2, 0x0700}, {86, 2, 0x0FF0}, {10, 1, 4}},
       {{86, 2, 0x0030}}, {0x0700, 0x0FF0, 64}, 0},
      {"pace turn back, done", 0x801029DC, 5,
       {{100, 2, 0x0700}, {86, 2, 0x0700}, {10, 1, 4}, {860, 2, 0}, {862, 2, 15}, {870, 2, 40}},
       {{10, 1, 1}, {860, 2, 1}, {862, 2, 25}}, {0x0700, 0x0700, 64}, 0},
      {"pace turn to look, turning", 0x80102A58, 5, {{100, 2, 0x0100}, {86, 2, 0x0010}, {10, 1, 5}},
       {{86, 2, 0x0050}}, {0x0100, 0x0010, 64}, 0},
      {"pace turn to look, turning the other way", 0x80102A58, 5,
       {{100, 2, 0x0100}, {86, 2, 0x0130}, {10, 1, 5}}, {{86, 2, 0x0100}}, {0x0100, 0x0130, 64}, 0},
      {"pace turn to look, done", 0x80102A58, 5, {{100, 2, 0x0100}, {86, 2, 0x0100}, {10, 1, 5}},
       {{848, 2, 20}, {172, 1, 0}, {10, 1, 6}}, {0x0100, 0x0100, 64}, 0},
      {"pace look wait", 0x80102AD4, 5, {{10, 1, 6}, {848, 2, 5}}, {{848, 2, 4}}, {}, 0},
      {"pace look wait over", 0x80102AD4, 5, {{10, 1, 6}, {848, 2, 1}},
       {{172, 1, 8}, {848, 2, 70}, {10, 1, 7}}, {}, 0},
      {"pace look end, gesture over", 0x80102B38, 5, {{10, 1, 7}, {167, 1, kEnded}, {848, 2, 3}},
       {{172, 1, 0}, {848, 2, 2}}, {}, 0},
      {"pace look end, outbound leg next", 0x80102B38, 5,
       {{10, 1, 7}, {167, 1, kEnded}, {848, 2, 1}, {860, 2, 1}, {850, 2, 0x0345}, {870, 2, 48}},
       {{848, 2, 0}, {172, 1, 1}, {10, 1, 8}, {862, 2, 48}, {100, 2, 0x0345}}, {}, 0},
      {"pace look end, homebound leg next", 0x80102B38, 5,
       {{10, 1, 7}, {167, 1, kPlaying}, {848, 2, 1}, {860, 2, 0}, {850, 2, 0xF345}, {870, 2, 48}},
       {{848, 2, 0}, {172, 1, 1}, {10, 1, 8}, {862, 2, 48}, {100, 2, 0x0B45}}, {}, 0},
      {"pace look end, second gesture", 0x80102B38, 73,
       {{10, 1, 7}, {167, 1, kEnded}, {848, 2, 1}, {860, 2, 1}, {850, 2, 0x0345}, {870, 2, 48},
        {172, 1, 8}},
       {{848, 2, 0}, {172, 1, 9}, {10, 1, 10}, {862, 2, 48}, {100, 2, 0x0345}}, {}, 0},
      {"pace gesture end", 0x80102D80, 73, {{10, 1, 10}, {167, 1, kEnded}},
       {{10, 1, 8}, {172, 1, 1}}, {}, 0},
      {"pace gesture playing", 0x80102D80, 73, {{10, 1, 10}, {167, 1, kPlaying}}, {}, {}, 0},
      {"shuttle start", 0x80102E00, 5, {{10, 1, 0}, {14, 1, 6}},
       {{866, 2, 0}, {860, 2, 0}, {862, 2, 0}, {70, 4, 0}, {870, 2, 48}, {864, 2, 48}, {10, 1, 1}},
       {}, 0},
      {"shuttle walk on the leg", 0x80102FA0, 5,
       {{10, 1, 2}, {866, 2, 0}, {860, 2, 1}, {864, 2, 5}, {870, 2, 48}, {848, 2, 3}},
       {{864, 2, 4}, {848, 2, 2}}, {}, 1, 1},
      {"shuttle walk, leg done", 0x80102FA0, 5,
       {{10, 1, 2}, {866, 2, 0}, {860, 2, 1}, {864, 2, 1}, {862, 2, 1}, {86, 2, 0x0123}},
       {{864, 2, 0}, {862, 2, 0}, {100, 2, 0x0923}, {10, 1, 1}}, {}, 1},
      {"shuttle walk, timer out", 0x80102FA0, 5,
       {{10, 1, 2}, {866, 2, 1}, {860, 2, 1}, {864, 2, 9}, {848, 2, 1}},
       {{864, 2, 8}, {848, 2, 0}, {10, 1, 1}}, {}, 1},
      {"shuttle walk, outbound start snaps home", 0x80102FA0, 5,
       {{10, 1, 2}, {866, 2, 0}, {860, 2, 0}, {864, 2, 48}, {870, 2, 48}, {848, 2, 3},
        {850, 2, 0x0456}},
       {{86, 2, 0x0456}, {20, 2, uint32_t(-1200)}, {22, 2, 50}, {24, 2, 700}, {26, 2, 0x1357},
        {28, 4, uint32_t(-1200) << 16}, {32, 4, 50u << 16}, {36, 4, 700u << 16}, {864, 2, 47},
        {848, 2, 2}},
       {}, 1, 1},
      {"wander start", 0x8010343C, 5, {{10, 1, 0}, {14, 1, 5}, {15, 1, 9}},
       {{70, 4, 0}, {68, 2, 0x2C}, {860, 2, 80}, {862, 2, 144}, {10, 1, 1}}, {}, 0},
      {"wander start, class 73", 0x8010343C, 73, {{10, 1, 0}, {14, 1, 1}, {15, 1, 2}},
       {{70, 4, 0}, {68, 2, 0x31}, {860, 2, 16}, {862, 2, 32}, {10, 1, 1}}, {}, 0},
      {"wander circle", 0x80103888, 5, {{10, 1, 4}, {848, 2, 7}, {86, 2, 0x0FC0}},
       {{848, 2, 6}, {86, 2, 0x0040}}, {}, 1, 2},
      {"wander circle over", 0x80103888, 5, {{10, 1, 4}, {848, 2, 1}, {86, 2, 0x0100}},
       {{848, 2, 0}, {10, 1, 1}, {86, 2, 0x0180}}, {}, 1, 2},
      {"wander turn, turning", 0x80103930, 5, {{10, 1, 5}, {100, 2, 0x0800}, {86, 2, 0x0100}},
       {{86, 2, 0x0140}}, {0x0800, 0x0100, 64}, 0},
      {"wander turn, done", 0x80103930, 5,
       {{10, 1, 5}, {100, 2, 0x0800}, {86, 2, 0x0800}, {870, 2, 2}}, {{10, 1, 2}},
       {0x0800, 0x0800, 64}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(c.cls);
    set(c.before);
    // Taken after the row's fields are laid down and before the call, so it is the untouched work
    // on which the changes are then drawn.
    std::vector<uint8_t> want = bytes(kWork, 960);
    std::vector<field_value> effect;
    for (const F& f : c.after) {
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
      effect.push_back({f.off, f.size, f.v});
    }
    std::vector<port_test::expected_call> calls;
    if (!c.turn_args.empty())
      calls.push_back({"func_80031D5C", {c.turn_args[0], c.turn_args[1], c.turn_args[2]}});
    // The speed is read from +68 before the call and sign-extended, as the move receives it.
    for (size_t i = 0; i < c.moves; ++i)
      calls.push_back({"func_8002FEA4", {kWork, uint32_t(peek_s16(kWork + 68)), 0, 0}});
    // The player ahead: within 100 units of the point 64 units ahead.
    if (c.asks_near == 1) calls.push_back({0x80104AC4, {kWork, 64, 100}});
    // This test comes before the move, so it goes to the front of the list; the shuttle's test
    // above follows its move.
    if (c.asks_near == 2) calls.insert(calls.begin(), {0x80104AC4, {kWork, 64, 100}});
    expect_calls(calls);
    expect_effect(kWork, effect);
    call(c.routine, kWork);
    const std::vector<uint8_t> got = bytes(kWork, 960);
    for (uint32_t i = 0; i < 960; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        // One misplaced write can upset many bytes, so only the first difference is reported.
        break;
      }
    const auto turns = calls_of("func_80031D5C");
    // Stops the test on a wrong count, because turns[0] is read below.
    ASSERT_EQ(turns.size(), c.turn_args.empty() ? 0u : 1u);
    if (!turns.empty()) {
      for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(turns[0].args[i], c.turn_args[i]) << i;
    }
    const auto moves = calls_of("func_8002FEA4");
    ASSERT_EQ(moves.size(), c.moves);
    for (const auto& mv : moves) {
      EXPECT_EQ(mv.args[0], kWork);
      // Reading +68 again after the call is sound because no row that moves also changes the
      // speed.
      EXPECT_EQ(mv.args[1], uint32_t(peek_s16(kWork + 68)));
      EXPECT_EQ(mv.args[2], 0u);
      EXPECT_EQ(mv.args[3], 0u);
    }
  }
}

}  // namespace st04_town_moves_test
