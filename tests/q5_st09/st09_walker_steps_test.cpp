// Stage 09's walking ruin enemy: the steps of its patrol, charge, strike,
// wind-up, jump and withdrawal run at this stage's addresses on a
// pattern-filled work facing off the axes, the whole work compared with
// what each step writes, the animations, moves and turns it asks of the
// main executable checked with their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_overlay_test.h"

namespace st09_walker_steps_test {

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kWalkerClass = 9;

// One value in the work: byte offset, width in bytes, and the value, stored low byte first, so
// {86, 2, 0x0123} is 0x23 at +86 and 0x01 at +87.
struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

constexpr uint32_t kWorks960 = 0x8009F108;

class St09WalkerStepsTest : public port_test::StageOverlayTest {
 protected:
  St09WalkerStepsTest() : StageOverlayTest(&q5_st09::kModule) {
    by_address = [](const port_test::address_call&) { return 0u; };
    poke32(kClassWord, kClassTable);
    // The table holds 4-byte record pointers indexed by class, so class 9 reads its record address
    // from 0x801E8024.
    poke32(kClassTable + 4 * kWalkerClass, kClassRecord);
    // Class bytes 8 to 11: hit points 2, stagger 20, body 10, strike 6.
    put_words(kClassRecord, {0, 0, 0x060A1402, 0x00000009});
    // Reads the field at call time, so a case only has to set it before calling. A negative turn
    // travels as two's complement: -40 is answered as 0xFFFFFFD8.
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    for (const char* quiet : {"func_8002FEA4", "func_800322A8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // The walker: pattern bytes, alive, of its class, the kind given.
  void fresh(uint32_t variant) {
    // Bit 7 is set in every pattern byte, so none is zero and a stray clearing write shows.
    // Neighbours differ too: +0 gets 0x8D and +1 gets 0xB2 before the header bytes are laid over
    // them.
    for (uint32_t i = 0; i < 960; ++i) poke8(work + i, 0x80u | ((13 + i * 37u) & 0x7Fu));
    poke8(work, 3);
    poke8(work + 1, 0x29);
    poke8(work + 2, kWalkerClass);
    poke8(work + 3, variant);
    // Without this, the calls recorded for one case would be counted again in the next.
    import_calls.clear();
    address_calls.clear();
  }
  void set(const Fs& fs) {
    for (const F& f : fs)
      for (uint32_t b = 0; b < f.size; ++b) poke8(work + f.off + b, f.v >> (8 * b));
  }
  // Returns the animation numbers in the order they were asked for, checking the other two
  // arguments on the way.
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], work);
      EXPECT_EQ(c.args[2], 0u);
      out.push_back(c.args[1]);
    }
    return out;
  }

  // Slot 9 of the pool, counting from 0: 0x8009F108 + 8640 = 0x800A12C8.
  const uint32_t work = kWorks960 + 960 * 9;
  int32_t turn = 0;
};

// Each step on the frame that takes it on, and on one that does not.
TEST_F(St09WalkerStepsTest, EachStepWritesWhatItsFrameCalls) {
  struct Case {
    const char* what;
    uint32_t routine;
    uint32_t variant;
    // Added to the heading at +86, which wraps at 0x1000: 0x0010 - 40 gives 0x0FE8, and 0x0FFE + 5
    // gives 0x0003.
    int32_t turn;
    // `after` lists only what the step writes; any byte left out must keep its seeded or pattern
    // value. The halfword at +350 packs bytes +100 to +102 at 5 bits each: 4, 4 and 3 give 0x0C84,
    // and 0x8C84 with the top bit set.
    Fs before, after;
    std::vector<uint32_t> anims;
    size_t moves;
    std::vector<uint32_t> turn_rate;  // the rate of each turn toward the player
  };
  // Rows that turn without the service move the heading by a fixed amount. The half-turn goes 0x80
  // a frame toward the target at +896: 0x0123 becomes 0x01A3, and 0x0923 becomes 0x08A3 when the
  // target is lower. A blocked run-out aims 0x800 away, so 0x0A10 gets the target 0x0210 and
  // already steps to 0x0990 in that frame.
  const Case cases[] = {
      {"half-turn on its way up", 0x8010BE3C, 1, 0, {{86, 2, 0x0123}, {896, 2, 0x0923}},
       {{86, 2, 0x01A3}}, {}, 0, {}},
      {"half-turn on its way down", 0x8010BE3C, 1, 0, {{86, 2, 0x0923}, {896, 2, 0x0123}},
       {{86, 2, 0x08A3}}, {}, 0, {}},
      {"half-turn arrived", 0x8010BE3C, 1, 0, {{86, 2, 0x0923}, {896, 2, 0x0923}, {202, 1, 0xF3}},
       {{15, 1, 0}, {10, 1, 0}, {68, 2, 80}, {172, 1, 1}, {900, 1, 0}, {202, 1, 0xF2}}, {1}, 0, {}},
      {"charge start", 0x8010C0F4, 1, 0, {},
       {{172, 1, 0}, {478, 1, 90}, {901, 1, 10}, {903, 1, 1}, {10, 1, 1}}, {0}, 0, {}},
      {"charge aim turning", 0x8010C144, 1, -40, {{86, 2, 0x0010}, {901, 1, 3}},
       {{903, 1, 1}, {901, 1, 2}, {86, 2, 0x0FE8}}, {}, 0, {128}},
      {"charge aim done", 0x8010C144, 1, 0, {{901, 1, 0}},
       {{903, 1, 1}, {172, 1, 2}, {10, 1, 2}, {68, 2, 480}, {898, 2, 16}}, {2}, 0, {}},
      {"charge aim done, fading", 0x8010C144, 2, 0, {{901, 1, 0}},
       {{172, 1, 2}, {100, 1, 0}, {101, 1, 0}, {903, 1, 7}, {102, 1, 0}, {10, 1, 2},
        {68, 2, 480}, {898, 2, 16}},
       {2}, 0, {}},
      {"run-out blocked", 0x8010C37C, 1, 0, {{197, 1, 0x31}, {86, 2, 0x0A10}},
       // the target 0x0210 is below the heading: animation 14, then the turn
       {{68, 2, 80}, {9, 1, 0}, {10, 1, 5}, {896, 2, 0x0210}, {172, 1, 14}, {86, 2, 0x0990}},
       {14}, 0, {}},
      {"run-out blocked, target above", 0x8010C37C, 1, 0, {{197, 1, 0x38}, {86, 2, 0x0310}},
       {{68, 2, 80}, {9, 1, 0}, {10, 1, 5}, {896, 2, 0x0B10}, {172, 1, 13}, {86, 2, 0x0390}},
       {13}, 0, {}},
      {"run-out running", 0x8010C37C, 1, 0, {{197, 1, 0x30}, {901, 1, 3}}, {{901, 1, 2}}, {}, 1, {}},
      {"run-out over on event 1", 0x8010C37C, 1, 0, {{197, 1, 0x30}, {901, 1, 0}, {166, 1, 1}},
       {{68, 2, 80}, {9, 1, 0}}, {}, 0, {}},
      {"charge wait", 0x8010C470, 1, 0, {{901, 1, 2}}, {{901, 1, 1}}, {}, 0, {}},
      {"charge wait over", 0x8010C470, 1, 0, {{901, 1, 0}}, {{68, 2, 80}, {9, 1, 0}}, {}, 0, {}},
      {"strike aim turning", 0x8010C634, 1, 5, {{86, 2, 0x0FFE}, {898, 2, 128}},
       {{86, 2, 0x0003}}, {}, 0, {128}},
      {"strike aim aligned", 0x8010C634, 1, 0, {{86, 2, 0x1210}, {898, 2, 24}, {202, 1, 0x81}},
       {{86, 2, 0x0210}, {172, 1, 3}, {202, 1, 0x83}, {200, 2, 6}, {10, 1, 1}}, {3}, 0, {24}},
      // The fade-in: blue up by one, the colour of before shown dark; at
      // full blue red and green rise by 4 and the colour shows.
      {"strike appear", 0x8010C7F4, 2, 0, {{100, 1, 8}, {101, 1, 8}, {102, 1, 15}},
       {{172, 1, 5}, {10, 1, 6}, {102, 1, 16}, {350, 2, 0x3D08}, {100, 1, 12}, {101, 1, 12}},
       {5}, 0, {}},
      {"strike wind on event 2", 0x8010C6DC, 1, 0, {{166, 1, 2}}, {{10, 1, 2}}, {}, 0, {}},
      {"strike wind on event 1", 0x8010C6DC, 1, 0, {{166, 1, 1}}, {}, {}, 0, {}},
      {"strike face playing", 0x8010C8BC, 1, 7,
       {{86, 2, 0x0100}, {898, 2, 40}, {167, 1, 3}, {100, 1, 4}, {101, 1, 4}, {102, 1, 3}},
       {{86, 2, 0x0107}, {102, 1, 4}, {350, 2, 0x8C84}}, {}, 0, {40}},
      {"strike face ended", 0x8010C8BC, 2, 0,
       {{86, 2, 0x0100}, {898, 2, 40}, {167, 1, 0xFF}, {100, 1, 4}, {101, 1, 4}, {102, 1, 3}},
       {{10, 1, 0}, {102, 1, 4}, {350, 2, 0x8C84}}, {}, 0, {40}},
      {"wind-up playing", 0x8010C9A8, 1, -9, {{86, 2, 0x0100}, {898, 2, 16}, {167, 1, 3}},
       {{86, 2, 0x00F7}}, {}, 0, {16}},
      {"wind-up ended", 0x8010C9A8, 1, 0, {{86, 2, 0x0100}, {898, 2, 16}, {167, 1, 0xFF}},
       {{9, 1, 1}, {10, 1, 0}}, {}, 0, {16}},
      {"landing", 0x8010CD7C, 1, 0, {{167, 1, 3}}, {}, {}, 0, {}},
      {"landed", 0x8010CD7C, 1, 0, {{167, 1, 0xFF}, {202, 1, 0xA7}},
       {{172, 1, 1}, {15, 1, 0}, {9, 1, 0}, {10, 1, 0}, {68, 2, 80}, {900, 2, 0x7800},
        {202, 1, 0xA4}},
       {1}, 0, {}},
      {"withdrawal start, coin 0", 0x8010D248, 2, 0, {{474, 1, 0x92}, {86, 2, 0x0345}},
       {{172, 1, 14}, {14, 1, 1}, {903, 1, 1}, {10, 1, 1}, {102, 1, 16}, {100, 2, 0x1010},
        {896, 2, 0x0345}},
       {14}, 0, {}},
      {"withdrawal start, coin 1", 0x8010D248, 2, 0, {{474, 1, 0x93}, {86, 2, 0x0345}},
       {{172, 1, 13}, {14, 1, 0}, {903, 1, 1}, {10, 1, 1}, {102, 1, 16}, {100, 2, 0x1010},
        {896, 2, 0x0345}},
       {13}, 0, {}},
      {"withdrawal quarter turn", 0x8010D2FC, 2, 0,
       {{14, 1, 1}, {896, 2, 0x0345}, {86, 2, 0x0400}},
       {{86, 2, 0x0440}, {102, 1, 16}, {100, 2, 0x1010}, {903, 1, 1}}, {}, 0, {}},
      {"withdrawal quarter turn done", 0x8010D2FC, 2, 0,
       {{14, 1, 0}, {896, 2, 0x0345}, {86, 2, 0x0F45}},
       {{10, 1, 2}, {901, 1, 5}, {102, 1, 16}, {100, 2, 0x1010}, {903, 1, 1}}, {}, 0, {}},
      {"withdrawal go", 0x8010D33C, 2, 0, {},
       {{172, 1, 2}, {903, 1, 15}, {898, 2, 16}, {68, 2, 480}, {10, 1, 3}, {102, 1, 16},
        {100, 2, 0x1010}},
       {2}, 0, {}},
      {"withdrawal return turning", 0x8010D45C, 2, 0, {{86, 2, 0x0E00}, {896, 2, 0x0600}},
       {{86, 2, 0x0D80}}, {}, 0, {}},
      {"withdrawal return arrived", 0x8010D45C, 2, 0,
       {{86, 2, 0x0600}, {896, 2, 0x0600}, {202, 1, 0x8B}},
       {{15, 1, 0}, {9, 1, 0}, {10, 1, 0}, {68, 2, 80}, {172, 1, 1}, {900, 1, 0}, {202, 1, 0x8A}},
       {1}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the seeding, because it overwrites the whole work.
    fresh(c.variant);
    turn = c.turn;
    set(c.before);
    // Taken after seeding and before the call, so it holds the exact starting state on which the
    // expected writes are laid.
    std::vector<uint8_t> want = bytes(work, 960);
    for (const F& f : c.after)
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
    call(c.routine, work);
    const std::vector<uint8_t> got = bytes(work, 960);
    // Only the first differing byte is reported, which keeps one wrong write from flooding the
    // output; the call checks below still run.
    for (uint32_t i = 0; i < 960; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        break;
      }
    EXPECT_EQ(anims(), c.anims);
    const auto moves = calls_of("func_8002FEA4");
    // A wrong count ends the whole test here, so later rows are not run.
    ASSERT_EQ(moves.size(), c.moves);
    for (const auto& mv : moves) {
      EXPECT_EQ(mv.args[0], work);
      // The speed is read back after the step and sign-extended. In the running run-out +68 still
      // holds the pattern halfword 0x86E1, so the expected argument is 0xFFFF86E1.
      EXPECT_EQ(mv.args[1], uint32_t(peek_s16(work + 68)));
      EXPECT_EQ(mv.args[2], 0u);
      EXPECT_EQ(mv.args[3], 0u);
    }
    std::vector<uint32_t> rates;
    for (const auto& t : calls_of("func_80031BEC")) {
      EXPECT_EQ(t.args[0], work + 20);
      EXPECT_EQ(t.args[1], 0x800B51C4u);
      rates.push_back(t.args[3]);
    }
    // Compares number, order and values together, so an empty list also proves that no turn was
    // asked for.
    EXPECT_EQ(rates, c.turn_rate);
  }
}

}  // namespace st09_walker_steps_test
