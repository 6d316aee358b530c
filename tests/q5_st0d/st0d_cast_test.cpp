// The harbour's scene cast: every cue of actors 1, 2a, 2b and 3 on a
// pattern-filled work at its behaviour, sub-cut, clock and frame key, the
// whole work (channel block included) compared with what the cue writes and
// the moves asserted with their arguments; the set-ups, actor 3's channel
// step and stepping aside, the class routines and the channel starters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"
#include "tests/support/field_puts.h"

namespace st0d_cast_test {

using st0d_fixture::kEventState;

constexpr uint32_t kWork = 0x80184A40;
constexpr uint32_t kWorkBytes = 1444;
// The block begins 0x4E0 bytes into the work, at 0x80184F20, and takes up its last 196 bytes.
// Routines get it as a separate argument, yet a single comparison of the 1444 bytes covers what
// they write through either pointer.
constexpr uint32_t kBlock = kWork + 1248;

constexpr uint32_t kCast1Init = 0x80102168, kCast1Cut0 = 0x80102210, kCast1Cut1 = 0x80102628;
constexpr uint32_t kCast2aInit = 0x80102B14, kCast2aCut0 = 0x80102C00, kCast2aCut1 = 0x80102F88;
// Actors 2b and 3 have one routine that branches on the state byte, set-up included, so each needs
// one address. Actors 1 and 2a have a routine per state, and their rows must pair state 1 with the
// Cut0 address and state 2 with the Cut1 address.
constexpr uint32_t kCast2b = 0x80103474, kCast3 = 0x8010390C;

// The script tables: actor 1's A and B, actors 2a/2b's A and B, actor 3's A.
constexpr uint32_t kT1A = 0x8010D570, kT1B = 0x8010D5A8, kT2A = 0x8010D714, kT2B = 0x8010D748,
                   kT3A = 0x8010D7B8;
// Script n of a table: a word the fixture stores there, distinct per table.
constexpr uint32_t script(uint32_t table, uint32_t n) { return 0x80170000 + ((table & 0xFFF) << 4) + 4 * n; }

using port_test::put;
using port_test::puts;
using port_test::with;

// What the cues write, as work offsets (the block is at +1248).
puts sub(int n) { return {{9, 1, n}}; }
// Byte +8 chooses the routine of actors 1 and 2a and the branch inside the routine of 2b and 3, so
// a cue that writes it changes what the next call runs.
puts state(int n) { return {{8, 1, n}}; }
// A new request at +172 that also clears the start record, the halfword at block +2. The class
// routine of actors 1, 2a and 2b passes that record on when it starts an animation, so one left
// over from an earlier hold would start the new animation part-way in.
puts anim(int n) { return {{172, 1, n}, {1250, 2, 0}}; }
// The request alone: the start record keeps its old value. Rows that need another record add their
// own write to +1250, or to the word at +1248 that contains it.
puts req(int n) { return {{172, 1, n}}; }
// One halfword covers two bytes, low byte first: restart(20, 25) stores 0xFF14, so +172 becomes 20
// and +173 becomes 255. The remembered request then differs from the wanted one, which brings
// about a start from record 25 even if animation 20 was already running.
puts restart(int n, int r) { return {{172, 2, 0xFF00 + n}, {1250, 2, r}}; }
// Written again on every frame of a hold. The class routine refreshes +173 before it runs the
// state routine, so a single 255 would last one frame; repeating it starts the animation at record
// r each time and the pose stands still.
puts hold(int r) { return {{173, 1, 255}, {1250, 2, r}}; }
// As hold, but without touching the start record, so the pose stays at whatever record block +2
// already has.
puts held() { return {{173, 1, 255}}; }
// A channel started: its script word, cell 0 not yet shown, index 0.
puts A(uint32_t table, int n) { return {{1252, 4, int32_t(script(table, n))}, {1260, 2, 0xFF00}, {1262, 1, 0}}; }
// Channel B has the same layout as A, with its script word 4 bytes and its cell, shown and index
// bytes 3 bytes further on. The halfword 0xFF00 puts 0 in the cell at +1263 and 255 in the shown
// byte at +1264, so the next step finds a difference and draws.
puts B(uint32_t table, int n) { return {{1256, 4, int32_t(script(table, n))}, {1263, 2, 0xFF00}, {1265, 1, 0}}; }
puts A1(int n) { return A(kT1A, n); }
puts B1(int n) { return B(kT1B, n); }
puts A2(int n) { return A(kT2A, n); }
puts B2(int n) { return B(kT2B, n); }
puts A3(int n) { return A(kT3A, n); }
// Scale 512 each and the model colour.
puts look(int colour) { return {{344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, colour}}; }

// The last three arguments of func_8002FEA4, kept signed so that a row can say -36 where the
// recorded argument is 0xFFFFFFDC.
struct move {
  int32_t f, v, s;
  bool operator==(const move&) const = default;
};
// Lets a failed comparison print the three numbers; gtest finds it by argument-dependent lookup,
// so it must stay in the namespace of move.
std::ostream& operator<<(std::ostream& o, const move& m) {
  return o << "move(" << m.f << ", " << m.v << ", " << m.s << ")";
}

// Each case fills the work with a pattern, sets the inputs it needs, takes a snapshot, calls one
// routine by address and compares the work with the snapshot plus the expected writes. A write
// that should not happen fails just like one that is absent.
class St0dCastTest : public st0d_fixture::St0dTest {
 protected:
  St0dCastTest() {
    declare_work(kWork, kWorkBytes);  // a cast actor's work, channel block included
    record({"func_8002FEA4", "func_8002F9C4", "func_8002D320", "func_80032488", "func_800322A8"});
    // The answer carries the cell number in its low half, so the third argument of the following
    // func_8002D320 call proves which cell was looked up: cell 6 gives 0x00AB0006.
    answer_import("func_8002D404", [](const port_test::import_call& c) { return 0x00AB0000u + c.args[0]; });
    // Sixteen entries run past the end of some tables, so the order matters: entry 14 of kT1A is
    // the address of entry 0 of kT1B, and entry 13 of kT2A that of entry 0 of kT2B. The B table is
    // filled after its A table and wins. The A entries used by the cases, up to 13 for actor 1 and
    // 12 for actors 2a and 2b, lie below the overlap.
    for (uint32_t t : {kT1A, kT1B, kT2A, kT2B, kT3A})
      for (uint32_t n = 0; n < 16; ++n) poke32(t + 4 * n, script(t, n));
  }
  // The step 29 is odd, so 256 bytes in a row all differ. A stray copy or clear inside the work is
  // then very likely to change something the comparison sees.
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 29 * i));
  }
  // The class routines' history: the 8 bytes at +20, +28, +36 and +84 of
  // the work as it was, at +44, +52, +60 and +92.
  static std::vector<field_value> history(const std::vector<uint8_t>& before) {
    // Each 8-byte copy is stated as two little-endian words, so bytes 20 to 23 become the word
    // expected at +44 and bytes 24 to 27 the one at +48.
    std::vector<field_value> out;
    for (auto [from, to] : {std::pair{20u, 44u}, {28u, 52u}, {36u, 60u}, {84u, 92u}})
      for (uint32_t i = 0; i < 8; i += 4)
        out.push_back({to + i, 4,
                       uint32_t(before[from + i]) | uint32_t(before[from + i + 1]) << 8 |
                           uint32_t(before[from + i + 2]) << 16 |
                           uint32_t(before[from + i + 3]) << 24});
    return out;
  }
  // Collects the calls recorded since import_calls was last cleared, in call order. The first
  // argument is checked here, as move has no room for it.
  std::vector<move> moves() const {
    std::vector<move> out;
    for (const auto& c : calls_of("func_8002FEA4")) {
      EXPECT_EQ(c.args[0], kWork);
      out.push_back({int32_t(c.args[1]), int32_t(c.args[2]), int32_t(c.args[3])});
    }
    return out;
  }
};

// One frame of a state routine: the work before and the event it reads.
struct cue {
  // Names the row in failure messages, and the loop also compares it with "2a: walked off" to
  // choose that row's input, so renaming that row changes what it tests.
  const char* what;
  uint32_t routine;
  // Actors 1 and 2a progress through sub inside a state. Actors 2b and 3 go by state alone; their
  // rows put 0x44 in sub, and the comparison proves that it is left as it was.
  uint8_t state, sub;
  // Stored little-endian: 257 puts 1 in both event bytes +4 and +5, while 1 leaves +5 at zero. The
  // first step of actors 1 and 2a waits for the former.
  uint16_t director;  // halfword +4 of the event: state and step
  uint8_t cut, subcut;
  int32_t clock;
  // The animation's key, read from +164. Rows for actor 3 in state 2 use 17, because a key of 16
  // or less would also make it step aside.
  uint8_t key;
  bool ended;
  // Must list everything the frame changes: a row with {} asserts that no byte of the work moves,
  // which is how the near misses such as clock 44 beside clock 45 are checked.
  puts writes;
  std::vector<move> moves;
};

// Every row is one isolated call. The work and the event are refilled each time, so a row does not
// depend on the one before it, and the sub or state it starts from has to be stated even where the
// previous row would have led there.
TEST_F(St0dCastTest, EveryCueOfTheActorsFiresOnItsExactSubCutClockAndKey) {
  constexpr uint16_t kPlaying = 257, kBPlaying = 0x0001;
  // How to read a row: "1: 4/40" starts at state 1, sub 6, with the event at sub-cut 4, clock 40.
  // At clock 39 the same step writes just hold(25); at 40 it writes that hold and also starts A
  // script 3 and B script 8 and goes on to sub 7. A per-frame action and a one-off cue can thus
  // fall in the same call, so both belong in the writes. The same holds for moves: the frame that
  // leaves a walking step still moves.
  const cue cues[] = {
      // Actor 1, first cut.
      {"1: held before A plays", kCast1Cut0, 1, 0, kBPlaying, 0, 0, 0, 0, false, held(), {}},
      {"1: A plays", kCast1Cut0, 1, 0, kPlaying, 0, 0, 0, 0, false, held() + sub(1), {}},
      {"1: rises", kCast1Cut0, 1, 1, kPlaying, 0, 1, 2, 0, false, {}, {{0, -36, 0}}},
      {"1: sub-cut 1 clock 1", kCast1Cut0, 1, 1, kPlaying, 0, 1, 1, 0, false, anim(17) + sub(2), {{0, -36, 0}}},
      {"1: sub-cut 2 clock 1", kCast1Cut0, 1, 1, kPlaying, 0, 2, 1, 0, false, {}, {{0, -36, 0}}},
      {"1: walks to key 54", kCast1Cut0, 1, 2, kPlaying, 0, 1, 75, 54, false, A1(8), {{8, -24, 0}}},
      {"1: stands past key 54", kCast1Cut0, 1, 2, kPlaying, 0, 1, 170, 55, false,
       A1(9) + B1(1) + anim(18) + sub(3), {}},
      {"1: sub-cut 3 clock 45", kCast1Cut0, 1, 3, kPlaying, 0, 3, 45, 0, false, A1(2) + B1(2) + anim(19) + sub(4), {}},
      {"1: sub-cut 3 clock 44", kCast1Cut0, 1, 3, kPlaying, 0, 3, 44, 0, false, {}, {}},
      {"1: 3/85", kCast1Cut0, 1, 4, kPlaying, 0, 3, 85, 0, false, B1(6), {}},
      {"1: 3/180", kCast1Cut0, 1, 4, kPlaying, 0, 3, 180, 0, false, A1(10) + B1(2), {}},
      {"1: 4/1", kCast1Cut0, 1, 4, kPlaying, 0, 4, 1, 0, false, A1(11) + B1(9) + anim(20) + sub(5), {}},
      {"1: key 25", kCast1Cut0, 1, 5, kPlaying, 0, 4, 2, 25, false, restart(20, 25) + sub(6), {}},
      {"1: key 24", kCast1Cut0, 1, 5, kPlaying, 0, 4, 2, 24, false, {}, {}},
      {"1: holds at 25", kCast1Cut0, 1, 6, kPlaying, 0, 4, 39, 0, false, hold(25), {}},
      {"1: 4/40", kCast1Cut0, 1, 6, kPlaying, 0, 4, 40, 0, false, hold(25) + A1(3) + B1(8) + sub(7), {}},
      {"1: 4/70", kCast1Cut0, 1, 7, kPlaying, 0, 4, 70, 0, false, B1(3), {}},
      {"1: 5/1", kCast1Cut0, 1, 7, kPlaying, 0, 5, 1, 0, false, A1(1) + B1(4) + anim(21) + sub(8), {}},
      {"1: 5/20", kCast1Cut0, 1, 8, kPlaying, 0, 5, 20, 0, false, A1(12), {}},
      {"1: 6/2", kCast1Cut0, 1, 8, kPlaying, 0, 6, 2, 0, false, anim(0) + sub(9), {}},
      {"1: 6/10", kCast1Cut0, 1, 9, kPlaying, 0, 6, 10, 0, false, anim(2) + sub(10), {}},
      {"1: walks off", kCast1Cut0, 1, 10, kPlaying, 0, 6, 11, 0, false, {}, {{48, 0, 0}}},
      {"1: cut 1", kCast1Cut0, 1, 10, kPlaying, 1, 6, 11, 0, false,
       A1(0) + B1(0) + sub(0) + req(22) + state(2), {{48, 0, 0}}},
      {"1: past the last", kCast1Cut0, 1, 11, kPlaying, 1, 1, 1, 0, true, {}, {}},
      // Actor 1, second cut.
      {"1b: on", kCast1Cut1, 2, 0, kPlaying, 1, 9, 9, 0, false, sub(1), {}},
      {"1b: 2/1", kCast1Cut1, 2, 1, kPlaying, 1, 2, 1, 0, false, A1(5) + B1(5) + req(23) + sub(2), {}},
      {"1b: 3/20", kCast1Cut1, 2, 2, kPlaying, 1, 3, 20, 0, false, B1(11) + req(24) + sub(3), {}},
      {"1b: key 11", kCast1Cut1, 2, 3, kPlaying, 1, 3, 21, 11, false, restart(24, 11) + sub(4), {}},
      {"1b: 3/80", kCast1Cut1, 2, 4, kPlaying, 1, 3, 80, 0, false, hold(11) + B1(5), {}},
      {"1b: 3/100", kCast1Cut1, 2, 4, kPlaying, 1, 3, 100, 0, false, hold(11) + A1(13) + sub(5), {}},
      {"1b: 3/160", kCast1Cut1, 2, 5, kPlaying, 1, 3, 160, 0, false, anim(26) + A1(13) + sub(6), {}},
      {"1b: 4/1", kCast1Cut1, 2, 6, kPlaying, 1, 4, 1, 0, false, A1(7) + B1(4) + req(25) + sub(7), {}},
      {"1b: 3/1 waits", kCast1Cut1, 2, 6, kPlaying, 1, 3, 1, 0, false, {}, {}},
      {"1b: done", kCast1Cut1, 2, 7, kPlaying, 1, 4, 1, 0, false, {}, {}},
      // Actor 2a, first cut.
      {"2a: held before A plays", kCast2aCut0, 1, 0, kBPlaying, 0, 1, 1, 0, false, held(), {}},
      {"2a: A plays", kCast2aCut0, 1, 0, kPlaying, 0, 1, 1, 0, false, held() + sub(1), {}},
      {"2a: 1/1", kCast2aCut0, 1, 1, kPlaying, 0, 1, 1, 0, false, held() + A2(4), {}},
      {"2a: 1/10", kCast2aCut0, 1, 1, kPlaying, 0, 1, 10, 0, false, held() + B2(7), {}},
      {"2a: 1/40", kCast2aCut0, 1, 1, kPlaying, 0, 1, 40, 0, false, held() + B2(0), {}},
      {"2a: 1/50", kCast2aCut0, 1, 1, kPlaying, 0, 1, 50, 0, false, held() + B2(7) + sub(2), {}},
      {"2a: 2/50", kCast2aCut0, 1, 1, kPlaying, 0, 2, 50, 0, false, held(), {}},
      {"2a: 1/110", kCast2aCut0, 1, 2, kPlaying, 0, 1, 110, 0, false, B2(0), {}},
      {"2a: 1/120", kCast2aCut0, 1, 2, kPlaying, 0, 1, 120, 0, false, A2(1) + B2(2), {}},
      {"2a: 1/150", kCast2aCut0, 1, 2, kPlaying, 0, 1, 150, 0, false, anim(2) + sub(3), {}},
      {"2a: not ended", kCast2aCut0, 1, 3, kPlaying, 0, 1, 151, 0, false, {}, {}},
      {"2a: ended", kCast2aCut0, 1, 3, kPlaying, 0, 1, 151, 0, true,
       req(3) + puts{{72, 2, 0}, {68, 2, 0}, {1250, 2, 0}} + sub(4), {}},
      {"2a: key 4", kCast2aCut0, 1, 4, kPlaying, 0, 1, 160, 4, false, A2(0) + B2(7) + restart(3, 4) + sub(5), {}},
      {"2a: 3/1", kCast2aCut0, 1, 5, kPlaying, 0, 3, 1, 0, false, hold(4) + B2(0), {}},
      {"2a: 3/10", kCast2aCut0, 1, 5, kPlaying, 0, 3, 10, 0, false, hold(4) + A2(5) + sub(6), {}},
      {"2a: 1/175", kCast2aCut0, 1, 5, kPlaying, 0, 1, 175, 0, false, hold(4) + B2(0), {}},
      {"2a: walk key 5", kCast2aCut0, 1, 6, kPlaying, 0, 3, 11, 5, true, {{68, 2, 86}, {72, 2, -107}}, {{86, 0, -107}}},
      {"2a: walk key 20", kCast2aCut0, 1, 6, kPlaying, 0, 3, 12, 20, true, {{68, 2, 0}, {72, 2, 0}}, {{0, 0, 0}}},
      {"2a: walk key 52", kCast2aCut0, 1, 6, kPlaying, 0, 3, 13, 52, true, {{68, 2, 0}, {72, 2, -128}}, {{0, 0, -128}}},
      {"2a: walking", kCast2aCut0, 1, 6, kPlaying, 0, 3, 14, 7, false, {}, {{61, 0, -45}}},
      {"2a: walked off", kCast2aCut0, 1, 6, kPlaying, 0, 3, 15, 7, true,
       sub(7) + puts{{323, 1, 255}, {327, 1, 255}, {0, 1, 0x41}}, {{61, 0, -45}}},
      {"2a: 1/1 does not show it", kCast2aCut0, 1, 7, kPlaying, 1, 1, 1, 0, false, {}, {}},
      {"2a: cut 1 shows it", kCast2aCut0, 1, 7, kPlaying, 1, 0, 1, 0, false,
       req(5) + puts{{0, 1, 0xC3}, {1250, 2, 0}} + A2(2) + B2(3) + sub(0) + state(2), {}},
      // Actor 2a, second cut.
      {"2a': held", kCast2aCut1, 2, 0, kPlaying, 1, 1, 2, 0, false, held(), {}},
      {"2a': 1/1", kCast2aCut1, 2, 0, kPlaying, 1, 1, 1, 0, false, held() + sub(1), {}},
      {"2a': steps back", kCast2aCut1, 2, 1, kPlaying, 1, 1, 5, 17, false,
       puts{{24, 2, -301}, {36, 4, int32_t(uint32_t(-301) << 16)}} + B2(8), {}},
      {"2a': key 16 stands", kCast2aCut1, 2, 1, kPlaying, 1, 1, 40, 16, false, B2(6), {}},
      {"2a': ended stands", kCast2aCut1, 2, 1, kPlaying, 1, 1, 50, 40, true, A2(6) + B2(9), {}},
      {"2a': 1/130", kCast2aCut1, 2, 1, kPlaying, 1, 1, 130, 0, false,
       A2(3) + B2(4) + req(6) + puts{{1248, 4, 0x90000}} + sub(2), {}},
      {"2a': walk 37", kCast2aCut1, 2, 2, kPlaying, 1, 1, 131, 0, false, {{1248, 2, 38}}, {{33, 0, 0}}},
      {"2a': walk 38", kCast2aCut1, 2, 2, kPlaying, 1, 1, 132, 0, false, req(7) + puts{{1248, 4, 0}} + sub(3), {}},
      {"2a': 1/215", kCast2aCut1, 2, 3, kPlaying, 1, 1, 215, 0, false, anim(8) + sub(4), {}},
      {"2a': 1/410", kCast2aCut1, 2, 4, kPlaying, 1, 1, 410, 0, false, anim(9) + sub(5), {}},
      {"2a': key 10", kCast2aCut1, 2, 5, kPlaying, 1, 1, 411, 10, false, A2(7) + restart(9, 10) + sub(6), {}},
      {"2a': 1/455", kCast2aCut1, 2, 6, kPlaying, 1, 1, 455, 0, false, hold(10) + A2(7) + sub(7), {}},
      {"2a': 1/515", kCast2aCut1, 2, 7, kPlaying, 1, 1, 515, 0, false, A2(7), {}},
      {"2a': 1/560", kCast2aCut1, 2, 7, kPlaying, 1, 1, 560, 0, false, A2(7), {}},
      {"2a': 2/1", kCast2aCut1, 2, 7, kPlaying, 1, 2, 1, 0, false, A2(2) + B2(3) + anim(10) + sub(8), {}},
      {"2a': 3/100", kCast2aCut1, 2, 8, kPlaying, 1, 3, 100, 0, false, held() + A2(8) + sub(9), {}},
      {"2a': clock 120 any cut", kCast2aCut1, 2, 9, kPlaying, 4, 7, 120, 0, false, B2(10), {}},
      {"2a': key 35", kCast2aCut1, 2, 9, kPlaying, 1, 3, 121, 35, false, restart(10, 35) + sub(10), {}},
      {"2a': 3/155", kCast2aCut1, 2, 10, kPlaying, 1, 3, 155, 0, false, hold(35) + B2(3), {}},
      {"2a': 3/165", kCast2aCut1, 2, 10, kPlaying, 1, 3, 165, 0, false, hold(35) + A2(8), {}},
      {"2a': 3/175", kCast2aCut1, 2, 10, kPlaying, 1, 3, 175, 0, false, hold(35) + sub(11), {}},
      {"2a': 180", kCast2aCut1, 2, 11, kPlaying, 1, 5, 180, 0, false, B2(10), {}},
      {"2a': 255", kCast2aCut1, 2, 11, kPlaying, 1, 5, 255, 0, false, B2(10), {}},
      {"2a': 320", kCast2aCut1, 2, 11, kPlaying, 1, 5, 320, 0, false, B2(10), {}},
      {"2a': 245", kCast2aCut1, 2, 11, kPlaying, 1, 5, 245, 0, false, B2(3), {}},
      {"2a': 300", kCast2aCut1, 2, 11, kPlaying, 1, 5, 300, 0, false, B2(3), {}},
      {"2a': 345", kCast2aCut1, 2, 11, kPlaying, 1, 5, 345, 0, false, B2(3), {}},
      {"2a': 325", kCast2aCut1, 2, 11, kPlaying, 1, 5, 325, 0, false, A2(8), {}},
      {"2a': 326", kCast2aCut1, 2, 11, kPlaying, 1, 5, 326, 0, false, {}, {}},
      // Actor 2b: its states, and its clock cues in every state.
      {"2b: 1 ended", kCast2b, 1, 0x44, kBPlaying, 2, 2, 20, 0, true, state(2) + B2(14), {}},
      {"2b: 1 playing", kCast2b, 1, 0x44, kBPlaying, 2, 2, 50, 0, false, B2(14), {}},
      {"2b: 2", kCast2b, 2, 0x44, kBPlaying, 2, 2, 35, 0, false, anim(2) + state(3) + B2(11), {}},
      {"2b: 75", kCast2b, 3, 0x44, kBPlaying, 2, 2, 75, 0, false, B2(11), {}},
      {"2b: 77", kCast2b, 3, 0x44, kBPlaying, 2, 2, 77, 0, false, A2(11), {}},
      {"2b: 120", kCast2b, 3, 0x44, kBPlaying, 2, 2, 120, 0, false, A2(12) + B2(15), {}},
      {"2b: 130", kCast2b, 9, 0x44, kBPlaying, 2, 2, 130, 0, false, B2(13), {}},
      {"2b: 131", kCast2b, 9, 0x44, kBPlaying, 2, 2, 131, 0, false, {}, {}},
      // Actor 3 (its state 2's step aside has its own case below).
      {"3: walks in", kCast3, 1, 0x44, kBPlaying, 0, 0, 12, 0, false, {}, {{46, 0, 0}}},
      {"3: turns from 13", kCast3, 1, 0x44, kBPlaying, 0, 0, 13, 0, false, {{86, 2, 1000 - 22}}, {{46, 0, 0}}},
      {"3: clock 32", kCast3, 1, 0x44, kBPlaying, 0, 0, 32, 0, false, puts{{86, 2, 1000 - 22}} + req(2) + state(2),
       {{46, 0, 0}}},
      {"3: 4/105", kCast3, 2, 0x44, kBPlaying, 0, 4, 105, 17, false, A3(1), {}},
      {"3: 4/180", kCast3, 2, 0x44, kBPlaying, 0, 4, 180, 17, false, req(3) + state(3), {}},
      {"3: key 25", kCast3, 3, 0x44, kBPlaying, 0, 4, 181, 25, false, A3(2), {}},
      {"3: key 26", kCast3, 3, 0x44, kBPlaying, 0, 4, 182, 26, false, A3(3), {}},
      {"3: cut 1", kCast3, 3, 0x44, kBPlaying, 1, 0, 1, 0, false, state(4), {}},
      {"3: 1/120", kCast3, 4, 0x44, kBPlaying, 1, 1, 120, 0, false, A3(4), {}},
      {"3: 1/180", kCast3, 4, 0x44, kBPlaying, 1, 1, 180, 0, false, A3(4), {}},
      {"3: 1/270", kCast3, 4, 0x44, kBPlaying, 1, 1, 270, 0, false, A3(4), {}},
      {"3: 1/280", kCast3, 4, 0x44, kBPlaying, 1, 1, 280, 0, false, state(5), {}},
      {"3: 2/1", kCast3, 5, 0x44, kBPlaying, 1, 2, 1, 0, false, req(6) + puts{{1250, 2, 0}} + state(6), {}},
      {"3: 2/35", kCast3, 6, 0x44, kBPlaying, 1, 2, 35, 0, false, held() + A3(4), {}},
      {"3: 2/70", kCast3, 6, 0x44, kBPlaying, 1, 2, 70, 0, false, held() + A3(4), {}},
      {"3: 2/150", kCast3, 6, 0x44, kBPlaying, 1, 2, 150, 0, false, held() + state(7), {}},
      {"3: 2/230", kCast3, 7, 0x44, kBPlaying, 1, 2, 230, 0, false, req(4) + puts{{1250, 2, 0}} + A3(5) + state(8), {}},
      {"3: not ended", kCast3, 8, 0x44, kBPlaying, 1, 2, 231, 0, false, {}, {}},
      {"3: ended", kCast3, 8, 0x44, kBPlaying, 1, 2, 232, 0, true, state(9), {}},
      {"3: 9", kCast3, 9, 0x44, kBPlaying, 1, 2, 233, 0, false, A3(5) + state(10), {}},
      {"3: 10", kCast3, 10, 0x44, kBPlaying, 1, 2, 234, 0, true, {}, {}},
  };
  for (const cue& c : cues) {
    SCOPED_TRACE(c.what);
    // The pattern has to come first, since the pokes below replace single bytes of it.
    pattern(kWork, kWorkBytes, 0x3D);
    pattern(kEventState, 168, 0x62);
    // Bit 1 is clear here, so the row in which actor 2a is shown again has to turn 0xC1 into 0xC3.
    poke8(kWork, 0xC1);
    poke8(kWork + 8, c.state);
    poke8(kWork + 9, c.sub);
    // The start value for actor 2a stepping back: one frame takes -300 to -301, and the word at
    // +36 is rewritten as -301 shifted left by 16, which clears its low half.
    poke16(kWork + 24, uint16_t(-300));
    // These are the speeds actor 2a walks with. With key 7 it moves by the stored (61, 0, -45); at
    // keys 5, 20 and 52 new speeds are stored first and used in the same frame, so key 5 moves by
    // (86, 0, -107).
    poke16(kWork + 68, 61);
    poke16(kWork + 72, uint16_t(-45));
    // Actor 3's heading; a turn of 22 leaves 978.
    poke16(kWork + 86, 1000);
    poke8(kWork + 164, c.key);
    // 255 at +167 is how a routine learns that the animation has ended; 0x12 stands for one still
    // running.
    poke8(kWork + 167, c.ended ? 0xFF : 0x12);
    // The halfword at block +0 counts the frames of actor 2a's walk in its second cut. The clock
    // merely tells the two rows apart: at 131 the count is 37, so the actor moves and the count
    // becomes 38; at 132 it is already 38, so it asks for animation 7, clears the word and does
    // not move. Other rows get a value that must survive.
    poke16(kBlock, c.sub == 2 && c.routine == kCast2aCut1 ? (c.clock == 131 ? 37 : 38) : 0x1357);
    // Starting from 0x43 makes the hiding visible: bit 1 goes and 0x41 remains. With the usual
    // 0xC1 that bit would be clear beforehand.
    if (c.what == std::string("2a: walked off")) poke8(kWork, 0x43);  // shown: it hides
    poke16(kEventState + 4, c.director);
    poke8(kEventState + 8, c.cut);
    poke8(kEventState + 9, c.subcut);
    poke32(kEventState + 16, uint32_t(c.clock));
    // Taken after the last poke and before the call, so the differences found later are the
    // routine's own.
    const std::vector<uint8_t> work = bytes(kWork, kWorkBytes), event = bytes(kEventState, 168);
    // Without this, moves() would also return the moves of earlier rows.
    import_calls.clear();
    // The kit checks the same moves and the whole effects: the work's
    // writes (its block at +1248), the event block untouched.
    std::vector<port_test::expected_call> made;
    for (const move& m : c.moves)
      made.push_back({"func_8002FEA4", {kWork, uint32_t(m.f), uint32_t(m.v), uint32_t(m.s)}});
    expect_calls(made);
    std::vector<field_value> effect;
    for (const port_test::put& f : c.writes) effect.push_back({f.off, f.width, uint32_t(f.value)});
    expect_effect(kWork, effect);
    expect_effect(kEventState, 168, {});
    call(c.routine, kWork, kEventState, kBlock);
    EXPECT_EQ(bytes(kWork, kWorkBytes), with(work, c.writes));
    EXPECT_EQ(bytes(kEventState, 168), event);
    EXPECT_EQ(moves(), c.moves);
  }
}

// State 0 of each actor. The writes leave +173 at 255, so the first request counts as new, and end
// in state 1. Actor 3 is the one that leaves the start record alone, because its class routine
// starts animations from record 0 whatever the block says.
TEST_F(St0dCastTest, TheSetUpsShowBindAndStartTheirFirstPoseAndScripts) {
  // Actor 2a alone also gets twenty halfwords 8 bytes apart: k = 0 to 18 covers +390 to +534, and
  // the last, at +542, has bit 15 set as well. Its model colour is 0, where the others have
  // 0x4210.
  puts points;
  for (uint32_t k = 0; k < 19; ++k) points.push_back({390 + 8 * k, 2, 0x4210});
  points.push_back({542, 2, 0xC210});
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t state;
    puts writes;
  } cases[] = {
      {"actor 1", kCast1Init, 0,
       puts{{0, 1, 0xC3}, {120, 4, 0}} + look(0x4210) + puts{{172, 1, 16}, {173, 1, 255}, {1250, 2, 0}} + A1(0) +
           B1(0) + sub(0) + state(1)},
      {"actor 2a", kCast2aInit, 0,
       puts{{0, 1, 0xC3}, {120, 4, 0}} + points + look(0) + puts{{172, 1, 1}, {173, 1, 255}, {1248, 4, 0}} + A2(0) +
           B2(0) + sub(0) + state(1)},
      {"actor 2b", kCast2b, 0,
       puts{{0, 1, 0xC3}, {120, 4, 0}} + look(0x4210) + puts{{172, 1, 1}, {173, 1, 255}, {1250, 2, 0}} + A2(9) +
           B2(11) + state(1)},
      {"actor 3", kCast3, 0,
       puts{{0, 1, 0xC3}, {120, 4, 0}} + look(0x4210) + puts{{172, 1, 1}, {173, 1, 255}} + A3(0) + state(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pattern(kWork, kWorkBytes, 0x71);
    poke8(kWork, 0xC1);
    poke8(kWork + 8, c.state);
    poke32(kEventState + 16, 7);  // no clock cue of actor 2b
    const std::vector<uint8_t> work = bytes(kWork, kWorkBytes);
    import_calls.clear();
    expect_calls({{"func_8002F9C4", {kWork, 0u}}});
    std::vector<field_value> effect;
    for (const port_test::put& f : c.writes) effect.push_back({f.off, f.width, uint32_t(f.value)});
    expect_effect(kWork, effect);  // the block lies at +1248 of the work
    call(c.routine, kWork, kEventState, kBlock);
    EXPECT_EQ(bytes(kWork, kWorkBytes), with(work, c.writes));
    // An ASSERT, since indexing the first call of an empty list would be undefined.
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  }
}

// In state 2 the routine asks func_80030058 for a long vector, has func_80030150 turn it into
// halfwords, and adds the halfwords to the position at +20 and the words to the one at +28. The x
// and z parts are added; y stays as it was.
TEST_F(St0dCastTest, Actor3StepsAsideAlongItsHeadingLess440WhileKeyIsAtMost16) {
  // Chosen so that the two results cannot be confused. The high half of kLong is 18 and that of
  // kLongZ is -4, while the halfwords answered below are 19 and -3. A routine that shifted the
  // long vector itself would miss +20 and +24 by one. The y parts are not zero, so adding them by
  // mistake would show.
  constexpr uint32_t kLong = 0x00128000, kLongY = 0x00070000, kLongZ = uint32_t(-0x34000);
  answer_import("func_80030058", [this](const port_test::import_call& c) {
    put_words(c.args[0], {kLong, kLongY, kLongZ});
    return 0u;
  });
  answer_import("func_80030150", [this](const port_test::import_call& c) {
    put_halves(c.args[1], {19, 7, -3});
    return 0u;
  });
  const struct {
    uint8_t key;
    int16_t heading;
    bool steps;
  } cases[] = {{16, 1000, true}, {3, 300, true}, {17, 1000, false}};
  // Key 16 is the last that steps and 17 the first that does not. Heading 300 gives 300 - 440 =
  // -140, which must arrive as a negative number and not wrapped into a range.
  for (const auto& c : cases) {
    pattern(kWork, kWorkBytes, 0x15);
    poke8(kWork + 8, 2);
    poke8(kWork + 164, c.key);
    poke16(kWork + 86, uint16_t(c.heading));
    put_halves(kWork + 20, {1234, -77, -2345});
    put_words(kWork + 28, {0x04D21111, 0xFFB30000, 0xF6D72222});
    // Clock 9 avoids the cues of state 2 at 105 and 180, so the step aside is the one effect.
    poke32(kEventState + 16, 9);
    const std::vector<uint8_t> work = bytes(kWork, kWorkBytes);
    import_calls.clear();
    // The vectors lie in the routine's stack frame: their words are not stated.
    if (c.steps) {
      expect_calls({{"func_80030058", {port_test::any_word, uint32_t(c.heading - 440), 46u, 0u}},
                    {"func_80030150", {port_test::any_word, port_test::any_word}}});
      expect_effect(kWork, {{20, 2, uint32_t(1234 + 19)}, {24, 2, uint32_t(-2345 - 3)},
                            {28, 4, 0x04D21111 + kLong}, {36, 4, 0xF6D72222 + kLongZ}});
    } else {
      expect_calls({});
      expect_effect(kWork, {});
    }
    call(kCast3, kWork, kEventState, kBlock);
    if (!c.steps) {
      EXPECT_EQ(bytes(kWork, kWorkBytes), work) << int(c.key);
      EXPECT_TRUE(calls_of("func_80030058").empty());
      continue;
    }
    ASSERT_EQ(calls_of("func_80030058").size(), 1u);
    ASSERT_EQ(calls_of("func_80030150").size(), 1u);
    const auto turn = calls_of("func_80030058")[0], shorten = calls_of("func_80030150")[0];
    EXPECT_EQ(int32_t(turn.args[1]), c.heading - 440);
    EXPECT_EQ(turn.args[2], 46u);
    EXPECT_EQ(turn.args[3], 0u);
    // The fifth argument is checked here because the expected call above lists four.
    EXPECT_EQ(turn.args[4], 0u);
    // Both calls must share one buffer: the second reads the vector that the first has just
    // filled.
    EXPECT_EQ(shorten.args[0], turn.args[0]);
    EXPECT_EQ(bytes(kWork, kWorkBytes),
              with(work, {{20, 2, 1234 + 19}, {24, 2, -2345 - 3}, {28, 4, int32_t(0x04D21111 + kLong)},
                          {36, 4, int32_t(0xF6D72222 + kLongZ)}}))
        << int(c.key);
  }
}

// The step looks at the byte after the current index. An ordinary byte becomes the new cell and
// its index is kept, 126 stays on the current byte, and 127 goes back to byte 0. It draws if the
// resulting cell differs from the one last shown.
TEST_F(St0dCastTest, Actor3sChannelStepsOnHoldsOnOrRestartsAndRedrawsANewCell) {
  constexpr uint32_t kScript = 0x80176000;
  const struct {
    // With {5, 6, 7, 126} and index 0, the next byte is 6, so the index becomes 1 and the cell 6.
    // With index 2 the next byte is 126, so the index stays 2 and the cell 7. In {5, 6, 127} index
    // 1 meets 127 and returns to index 0, cell 5.
    std::vector<uint8_t> script;
    uint8_t index, shown;
    uint8_t new_index, cell;
    bool draws;
  } cases[] = {
      {{5, 6, 7, 126}, 0, 255, 1, 6, true},  // on to byte 1 at once
      {{5, 6, 7, 126}, 2, 7, 2, 7, false},   // held on 7, already shown
      {{5, 6, 7, 126}, 2, 9, 2, 7, true},    // held, shown differs
      {{5, 6, 127}, 1, 5, 0, 5, false},      // starts over
      {{12, 126}, 0, 4, 0, 12, true},        // byte 0 held
  };
  for (const auto& c : cases) {
    pattern(kWork, kWorkBytes, 0x44);
    poke32(kWork + 136, 0x80177700);
    // A shorter script leaves the tail of the previous one behind it, which does no harm because
    // each ends in 126 or 127 and the index starts before that byte.
    for (size_t i = 0; i < c.script.size(); ++i) poke8(kScript + uint32_t(i), c.script[i]);
    poke32(kBlock + 4, kScript);
    // The cell last drawn. It decides whether the two import calls are made; the cell, shown and
    // index bytes end up as expected either way.
    poke8(kBlock + 13, c.shown);
    poke8(kBlock + 14, c.index);
    const std::vector<uint8_t> work = bytes(kWork, kWorkBytes);
    import_calls.clear();
    if (c.draws)
      expect_calls({{"func_8002D404", {uint32_t(c.cell), 31u, 33u, 8u}},
                    {"func_8002D320", {0x80177700u, 0x000C000Bu, 0x00AB0000u + c.cell}}});
    else
      expect_calls({});
    // The block lies at +1248 of the work.
    expect_effect(kWork, {{1260, 1, c.cell}, {1261, 1, c.cell}, {1262, 1, c.new_index}});
    call(0x80103CB8, kWork, kBlock);
    EXPECT_EQ(bytes(kWork, kWorkBytes),
              with(work, {{1260, 1, c.cell}, {1261, 1, c.cell}, {1262, 1, c.new_index}}))
        << int(c.index);
    if (c.draws) {
      ASSERT_EQ(calls_of("func_8002D404").size(), 1u);
      const auto cell = calls_of("func_8002D404")[0];
      EXPECT_EQ((std::vector<uint32_t>{cell.args[0], cell.args[1], cell.args[2], cell.args[3]}),
                (std::vector<uint32_t>{c.cell, 31, 33, 8}));
      ASSERT_EQ(calls_of("func_8002D320").size(), 1u);
      const auto draw = calls_of("func_8002D320")[0];
      EXPECT_EQ((std::vector<uint32_t>{draw.args[0], draw.args[1], draw.args[2]}),
                (std::vector<uint32_t>{0x80177700, 0x000C000B, 0x00AB0000u + c.cell}));
    } else {
      EXPECT_TRUE(import_calls.empty());
    }
  }
}

TEST_F(St0dCastTest, TheClassRoutinesKeepHistoryRunTheirStateAndStartOrTickTheAnimation) {
  constexpr uint32_t kState = 0x80190100;
  const struct {
    const char* what;
    // Actor 1 indexes its table with the state byte at +8, but actors 2a and 2b share a class and
    // index theirs with byte +3. That second table lies where the constructor put entries 12 to 14
    // of kT1B, so it has to be written afterwards, as the loop does.
    uint32_t entry, table, selector_off;
    // Stored low byte first, 0x7E3F7E3F reads 63, 126: cell 63, then actor 1's hold marker.
    // 0x3F7E3F7E reads 126, 63: cell 126, then the marker of actors 2a and 2b. Each marker is an
    // ordinary cell to the other class, so swapping the two step routines would fail.
    uint32_t script, cell;  // a script that holds on `cell` after its first byte
  } cases[] = {{"actor 1", 0x80102068, 0x8010D440, 8, 0x7E3F7E3F, 0x3F},  // holds on 126
               {"actors 2a/2b", 0x801029D4, 0x8010D5D8, 3, 0x3F7E3F7E, 0x7E}};  // holds on 63
  for (const auto& c : cases) {
    for (bool new_anim : {false, true}) {
      SCOPED_TRACE(c.what);
      pattern(kWork, kWorkBytes, 0x27);
      poke8(kWork + c.selector_off, 2);
      put_words(c.table, {0x80190000, 0x80190040, kState});
      poke8(kWork + 172, 9);
      poke8(kWork + 173, 4);
      // The start record, which must reach func_800322A8 as its third argument.
      poke16(kBlock + 2, 6);
      // Scripts that hold on their cell, already shown: the step draws nothing.
      poke32(kBlock + 4, 0x80176100);
      poke32(kBlock + 8, 0x80176100);
      put_words(0x80176100, {c.script});
      poke8(kBlock + 13, c.cell);
      poke8(kBlock + 14, 0);
      poke8(kBlock + 16, c.cell);
      poke8(kBlock + 17, 0);
      // The state routine stands for one that asks for animation 11.
      by_address = [this, new_anim](const port_test::address_call&) {
        // The request changes while the class routine is running, so it has to be compared after
        // the state call to be noticed in this frame.
        if (new_anim) poke8(kWork + 172, 11);
        return 0u;
      };
      const std::vector<uint8_t> before = bytes(kWork, 96);
      const std::vector<uint8_t> work = bytes(kWork, kWorkBytes);
      address_calls.clear();
      import_calls.clear();
      // The caller passes just the work; the event and block handed to the state routine are
      // supplied by the class routine. Exactly one of start and tick follows.
      expect_calls({{kState, {kWork, kEventState, kBlock}},
                    new_anim ? port_test::expected_call{"func_800322A8", {kWork, 11u, 6u}}
                             : port_test::expected_call{"func_80032488", {kWork}}});
      call(c.entry, kWork);
      // The history, the request remembered, and both channels held on
      // their first cell, at index 0.
      std::vector<field_value> fields = history(work);
      for (const field_value& v : std::vector<field_value>{
               {173, 1, 9}, {1260, 1, c.cell}, {1261, 1, c.cell}, {1262, 1, 0},
               {1263, 1, c.cell}, {1264, 1, c.cell}, {1265, 1, 0}})
        fields.push_back(v);
      if (new_anim) fields.push_back({172, 1, 11});
      EXPECT_TRUE(writes_only(kWork, work, fields));
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, kState);
      EXPECT_EQ((std::vector<uint32_t>{address_calls[0].args[0], address_calls[0].args[1], address_calls[0].args[2]}),
                (std::vector<uint32_t>{kWork, kEventState, kBlock}));
      EXPECT_EQ(bytes(kWork + 44, 8), std::vector<uint8_t>(before.begin() + 20, before.begin() + 28));
      EXPECT_EQ(bytes(kWork + 52, 8), std::vector<uint8_t>(before.begin() + 28, before.begin() + 36));
      EXPECT_EQ(bytes(kWork + 60, 8), std::vector<uint8_t>(before.begin() + 36, before.begin() + 44));
      EXPECT_EQ(bytes(kWork + 92, 8), std::vector<uint8_t>(before.begin() + 84, before.begin() + 92));
      // 9 and not 11 even when the request changed, because it is remembered before the state
      // routine runs. The next frame copies 11 and finds nothing new, so one request gives one
      // start.
      EXPECT_EQ(peek8(kWork + 173), 9u);
      if (new_anim) {
        ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
        const auto s = calls_of("func_800322A8")[0];
        EXPECT_EQ((std::vector<uint32_t>{s.args[0], s.args[1], s.args[2]}), (std::vector<uint32_t>{kWork, 11, 6}));
        EXPECT_TRUE(calls_of("func_80032488").empty());
      } else {
        EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>{kWork});
        EXPECT_TRUE(calls_of("func_800322A8").empty());
      }
    }
  }
}

// Here the actual state routine runs, so the case follows a whole frame: state 9 starts script 5
// and ends in a tick, and state 1 at clock 32 moves, turns and requests animation 2.
TEST_F(St0dCastTest, Actor3sClassRoutineRunsItsOwnRoutineAndStartsNewAnimationsFromRecord0) {
  const struct {
    const char* what;
    uint8_t state;
    int32_t clock;
    uint8_t new_state;
    bool starts;
    uint32_t anim;
  } cases[] = {{"state 9: no new request, a tick", 9, 1, 10, false, 0},
               {"state 1 at clock 32: animation 2 from record 0", 1, 32, 2, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This seed leaves 53 in the shown byte at +1261, which differs from cell 2, so the state 1
    // case has to draw.
    pattern(kWork, kWorkBytes, 0x5C);
    poke8(kWork + 8, c.state);
    poke8(kWork + 172, 3);
    poke8(kWork + 173, 8);
    // A start record of 6 that must be ignored: the expected start has 0 as its third argument.
    poke16(kBlock + 2, 6);
    poke8(kBlock + 14, 0);
    poke32(kBlock + 4, 0x80176200);
    put_words(0x80176200, {0x00030201});
    poke32(kEventState + 16, uint32_t(c.clock));
    // Script 5 of its table (which state 9 starts): cells 4, 5.
    put_words(script(kT3A, 5), {0x00000504});
    const std::vector<uint8_t> before = bytes(kWork, 96);
    const std::vector<uint8_t> work = bytes(kWork, kWorkBytes);
    const uint32_t model = uint32_t(work[136]) | uint32_t(work[137]) << 8 |
                           uint32_t(work[138]) << 16 | uint32_t(work[139]) << 24;
    // State 1 moves 46 forward; the channel step goes on to index 1 and
    // shows its cell (5 of script 5 after state 9's start, 2 of the seeded
    // script) on model part 11; then the tick, or animation 2 from record 0.
    const uint32_t cell = c.starts ? 2 : 5;
    // The order is part of the expectation. The state routine comes before the channel step, so
    // script 5 started by state 9 is stepped in the same frame, and its first cell on show is byte
    // 1, the 5, not byte 0, the 4.
    std::vector<port_test::expected_call> calls;
    if (c.starts) calls.push_back({"func_8002FEA4", {kWork, 46u, 0u, 0u}});
    calls.push_back({"func_8002D404", {cell, 31u, 33u, 8u}});
    calls.push_back({"func_8002D320", {model, 0x000C000Bu, 0x00AB0000u + cell}});
    calls.push_back(c.starts ? port_test::expected_call{"func_800322A8", {kWork, 2u, 0u}}
                             : port_test::expected_call{"func_80032488", {kWork}});
    expect_calls(calls);
    import_calls.clear();
    call(0x80103828, kWork);
    // Built from the snapshot, so the history must hold the values from before the state routine.
    // In the turning case the copy of +84 to +92 keeps the old heading at +94 while +86 gets the
    // new one.
    std::vector<field_value> fields = history(work);
    for (const field_value& v : std::vector<field_value>{
             {8, 1, c.new_state}, {173, 1, 3}, {1260, 1, cell}, {1261, 1, cell}, {1262, 1, 1}})
      fields.push_back(v);
    if (c.starts) {
      // From clock 13 on the heading turns by -22.
      const uint32_t heading = uint32_t(work[86]) | uint32_t(work[87]) << 8;
      // The subtraction is unsigned, so the mask keeps the result to the 16 bits that are stored.
      fields.push_back({86, 2, (heading - 22) & 0xFFFF});
      fields.push_back({172, 1, 2});
    } else {
      fields.push_back({1252, 4, script(kT3A, 5)});  // A 5
    }
    EXPECT_TRUE(writes_only(kWork, work, fields));
    EXPECT_EQ(peek8(kWork + 8), c.new_state);
    EXPECT_EQ(peek8(kWork + 173), 3u) << "the request remembered before the routine";
    EXPECT_EQ(bytes(kWork + 44, 8), std::vector<uint8_t>(before.begin() + 20, before.begin() + 28));
    EXPECT_EQ(bytes(kWork + 60, 8), std::vector<uint8_t>(before.begin() + 36, before.begin() + 44));
    // Its own channel step ran: on from index 0.
    EXPECT_EQ(peek8(kBlock + 14), 1u);
    if (c.starts) {
      ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
      const auto s = calls_of("func_800322A8")[0];
      EXPECT_EQ((std::vector<uint32_t>{s.args[0], s.args[1], s.args[2]}), (std::vector<uint32_t>{kWork, c.anim, 0}));
      EXPECT_TRUE(calls_of("func_80032488").empty());
    } else {
      EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>{kWork});
      EXPECT_TRUE(calls_of("func_800322A8").empty());
    }
  }
}

// The event and block are given addresses other than the fixture's work block, so a routine that
// filled in its own block instead of passing on its arguments would fail. State 2 picks the third
// word of the table.
TEST_F(St0dCastTest, Actor2asStateCallPassesWorkEventAndBlockOn) {
  put_words(0x8010D5E0, {0x80190000, 0x80190200, 0x80190400});
  pattern(kWork, 16, 0x10);
  poke8(kWork + 8, 2);
  address_calls.clear();
  expect_calls({{0x80190400u, {kWork, 0x800C4000u, 0x80185000u}}});
  call(0x80102AD4, kWork, 0x800C4000, 0x80185000);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x80190400u);
  EXPECT_EQ((std::vector<uint32_t>{address_calls[0].args[0], address_calls[0].args[1], address_calls[0].args[2]}),
            (std::vector<uint32_t>{kWork, 0x800C4000, 0x80185000}));
}

// Every copy does the same work on a different table. For kT2B, number 5 reads the entry at
// 0x8010D75C, finds 0x80177494 and stores it at block +8, with the cell at 0, the shown byte at
// 255 and the index at 0.
TEST_F(St0dCastTest, EachChannelStarterCopyStartsItsOwnTable) {
  const struct {
    uint32_t entry, table;
    bool channel_b;
  } cases[] = {{0x8010283C, kT1A, false},
               {0x80102864, kT1B, true},
               {0x80103690, kT2A, false},
               {0x801036B8, kT2B, true},
               {0x80103C90, kT3A, false}};
  for (const auto& c : cases) {
    pattern(kWork, kWorkBytes, 0x6E);
    const std::vector<uint8_t> work = bytes(kWork, kWorkBytes);
    std::vector<field_value> effect;
    for (const port_test::put& f : c.channel_b ? B(c.table, 5) : A(c.table, 5))
      effect.push_back({f.off, f.width, uint32_t(f.value)});
    expect_effect(kWork, effect);  // the block lies at +1248 of the work
    // The first argument is not the work's address, yet the writes must land in the work's block,
    // which shows that a starter goes by its second argument.
    call(c.entry, 0x80199990, kBlock, 5);
    EXPECT_EQ(bytes(kWork, kWorkBytes), with(work, c.channel_b ? B(c.table, 5) : A(c.table, 5)))
        << std::hex << c.entry;
  }
}

}  // namespace st0d_cast_test
