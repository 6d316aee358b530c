// Every stage's copy of the talking townsfolk, one table of cases run on
// each module's own copy: each sub-state, talk step and support routine
// on a pattern-filled work off the origin, the whole work compared with
// what the step writes, moves, turns and talk requests checked with their
// arguments, and each copy's tables seeded with the values the cases
// expect, the other copies' with values no case expects.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/npc_copies.h"
#include "tests/support/field_puts.h"
#include "tests/support/stage_library_test.h"

namespace npc_rows_test {

constexpr uint32_t kWork = 0x801E9A40;
constexpr uint32_t kWorkBytes = 960;
constexpr uint32_t kPlayer = 0x800B51B0;
// The player's x and z sit at kPlayer + 20 and + 24, the same offsets a townsperson's work uses
// for its own position. That is why the facing calls below can take kWork + 20 and kPlayerX as a
// pair of like points.
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;
// The talk check compares this word with the address of the work it runs on. With kWork here the
// townsperson takes up the talk, with kWork + 4 nothing in the work changes.
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTalkRequest = 0x800987B0;
constexpr uint32_t kTextState = 0x80098A5A;
constexpr uint32_t kSubMode = 0x800C1B10;
constexpr uint32_t kCameraWord = 0x800A396C;

using npc_copies::kNpcCopies;
using npc_copies::npc_copy;

using port_test::put;
using port_test::puts;
using port_test::with;

// One call as a row states it: the import's name and its leading arguments. A row may state fewer
// arguments than the routine passes, since watched() cuts the recorded call to the stated length
// before the two are compared.
struct made {
  std::string name;
  std::vector<uint32_t> args;
  bool operator==(const made&) const = default;
};
// gtest uses this to print a mismatch. Arguments come out as signed decimals, so a turn of -100
// reads as -100, while an address from 0x80000000 up reads as a negative number. std::dec undoes a
// hex setting left on the stream.
std::ostream& operator<<(std::ostream& o, const made& c) {
  o << c.name << "(";
  for (uint32_t a : c.args) o << std::dec << int32_t(a) << " ";
  return o << ")";
}

// The work's position and heading in every case.
constexpr int16_t kX = 1000, kY = -50, kZ = 2000, kHeading = 0x300;
constexpr uint32_t kMove = 0x2C;  // walking speed of kind 5 in the seeded table
// The step forward as the walking rows expect it. The speed comes from halfword 68 of the work, so
// a row that expects this call has to put kMove there first; the pattern would otherwise supply
// some other speed.
const made moved{"func_8002FEA4", {kWork, kMove, 0, 0}};
// A limited turn from the current heading towards a target. The import's answer is the row's d,
// which the routine applies to the heading in 12 bits: 0x300 with an answer of -0x310 gives -0x10,
// stored as 0xFF0. An answer of 0 means the target is reached, and the turn rows then move to
// their next sub-state.
made turn(int32_t target, int32_t limit) { return {"func_80031D5C", {uint32_t(target), uint32_t(kHeading), uint32_t(limit)}}; }
// The turn towards the player, from the work's position to the player's. The fixture answers -100
// to it, so a talk step that stores the result leaves heading 0x300 - 100. The opening steps call
// it too but leave the heading as it was.
made face(int32_t heading, int32_t limit) { return {"func_80031BEC", {kWork + 20, kPlayerX, uint32_t(heading), uint32_t(limit)}}; }
// The request that opens a talk. The message number is byte 12 of the work, as with 41 in the
// first talk row; the talk opened from the side asks for the next one, 51 where byte 12 holds 50.
made ask(uint32_t flags, uint32_t message) { return {"func_80063BC8", {kWork + 20, flags, 0, message}}; }
// The point `units` ahead along a heading (the nearness test's; its vector
// lies in the caller's frame, so the first word is not stated).
made ahead(int32_t heading, int32_t units) { return {"func_80030058", {0, uint32_t(heading), uint32_t(units * 16), 0}}; }
// Whether the camera's transition still runs (the talk waits for it).
const made camera_still{"func_8003A13C", {}};

// The calls the table looks at, in order.
const char* const kWatched[] = {"func_8002FEA4", "func_80031D5C", "func_80031BEC", "func_80063BC8", "func_80039E18",
                                "MojiTaskKill",  "MojiTaskExec2", "func_80039FAC", "func_80031824", "func_80031198", "func_80030058", "func_8003A13C"};

// One case: the state before a single call and everything that may differ after it. The nth picks
// among routines that share a name within one copy, counted from 0. Some rows write {} for near or
// talking, which initialises the flag to false.
struct step {
  const char* what;
  const char* routine;
  size_t nth;
  puts before;                  // on top of the pattern and the common fields
  std::vector<uint32_t> draws;  // rand answers in order
  int32_t d;                    // func_80031D5C's answer
  bool near;                    // the player at the work's position
  bool talking;  // the talk request still running
  puts after;
  std::vector<made> calls;
};

// The fixture shared by the tests below. It loads a stage's module, answers the imports its
// routines call, and keeps the two scripted answers, draws_ and d_, as members so that a case can
// change them without installing new handlers.
class NpcRowsTest : public port_test::StageLibraryTest {
 protected:
  // The handlers are installed once for each test and capture this, so they read draws_ and d_ at
  // the moment of the call. A case has to set both before it calls a routine that depends on them.
  NpcRowsTest() : StageLibraryTest(npc_copies::npc_modules()) {
    declare_work(kWork, kWorkBytes);  // the townsfolk work, seeded off the pools
    // The talks hold and face the player (flags, state bytes, action byte)
    // and take its talk target.
    writes_player_state();
    writes_player_talk_target();
    // These only have to be called with the right arguments. Their answer of 0 plays no part in
    // the expected results, and the calls are still recorded for watched().
    for (const char* quiet : {"func_8002FEA4", "func_80063BC8", "func_80039E18", "MojiTaskKill", "MojiTaskExec2",
                              "func_80039FAC", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // Random numbers come from the row, first to last. An extra draw is reported and then answered
    // with 0, because front() and pop_front() on an empty deque are undefined and would hide the
    // real failure.
    answer_import("rand", [this](const port_test::import_call&) {
      EXPECT_FALSE(draws_.empty()) << "an unscripted rand";
      if (draws_.empty()) return 0u;
      const uint32_t r = draws_.front();
      draws_.pop_front();
      return r;
    });
    // The answer is signed, so a negative d goes back as its 32-bit two's complement, which the
    // routine reads as a turn the other way.
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return uint32_t(d_); });
    // A constant nonzero answer makes the talk rows show whether the new heading was stored:
    // kHeading - 100 where the step turns the figure, kHeading where it only asks.
    answer_import("func_80031BEC", [](const port_test::import_call&) { return uint32_t(-100); });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x456u; });
    // An answer of 0 says the camera has come to rest, so the camera talk's request and restore
    // rows run on instead of waiting.
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    // The point ahead: no offset, so "near" means at the work's position.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      // The routine passes a vector in its own stack frame and reads it back after the call, so
      // all three words have to be written. Left alone they would hold whatever the frame had
      // before, and the nearness test would depend on that.
      put_words(c.args[0], {0, 0, 0});
      return 0u;
    });
  }
  // Fills a range with bytes that step by 59. As 59 is odd, any 256 bytes in a row hold 256
  // different values, so a field cleared, copied or written at the wrong offset rarely matches
  // what was there. Seed 0x27 gives 39, 98, 157, 216, 19.
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 59 * i));
  }
  // Picks the recorded calls whose names are in kWatched, in the order they were made, and shapes
  // them for comparison with the row's list. A watched call the row doesn't mention is kept, so it
  // makes the lists differ.
  std::vector<made> watched(const std::vector<made>& expected) const {
    std::vector<made> out;
    for (const auto& c : import_calls)
      for (const char* n : kWatched)
        if (c.name == n) {
          made m{c.name, {}};
          size_t k = 0;
          // The last expected entry of a name sets how many arguments are kept for every call of
          // that name, so the entries of one name in a row need the same count. A name the row
          // lacks keeps 0 arguments and still shows up as an extra call.
          for (const made& e : expected)
            if (e.name == c.name) k = e.args.size();
          for (size_t i = 0; i < k; ++i) m.args.push_back(c.args[i]);
          if (c.name == "func_80030058" && k > 0) m.args[0] = 0;  // a vector in the caller's frame
          out.push_back(m);
        }
    return out;
  }
  // The module's tables with the values the cases expect; the other
  // modules' first, with values no case expects (where the tables of two
  // stages overlap, the own ones are written last).
  void seed(const npc_copy& own) {
    for (const npc_copy& c : kNpcCopies)
      if (&c != &own) seed_tables(c, false);
    seed_tables(own, true);
  }
  // Writes one copy's lookup tables. With mine set, the values differ by row and column so that a
  // result tells which entry was read; otherwise each byte is 0xEE, which shows up when a routine
  // reads another stage's table.
  void seed_tables(const npc_copy& c, bool mine) {
    // Speeds are indexed by kind. Kind 42 reads 0x20 + 42 = 0x4A; kind 5, the one the step rows
    // use, reads kMove instead of 0x25.
    for (uint32_t i = 0; i < 100; ++i) poke8(c.speeds + i, mine ? (i == 5 ? kMove : 0x20 + i) : 0xEE);
    // Four rows of 16 idle waits. The row comes from byte 14 of the work and the column from the
    // low four bits of the draw: byte 14 at 6 with draw 0x35 is row 2, column 5, entry 37, hence
    // the wait of 137.
    for (uint32_t i = 0; i < 64; ++i) poke8(c.idle + i, mine ? 100 + i : 0xEE);
    // Patrol choice row 0x20: 0, 1, 2, 9 at 0x20..0x23; waits 40+i, 60+i, 80+i.
    for (uint32_t i = 0; i < 64; ++i) poke8(c.patrol_choice + i, mine ? (i >= 0x20 && i < 0x24 ? (i == 0x23 ? 9 : i - 0x20) : 0) : 0xEE);
    // One row of waits for walking, one for pausing and one for turning back, in ranges that don't
    // overlap: 40 to 55, 60 to 75 and 80 to 95. A second draw of 0x17 after choosing to walk gives
    // 47, 0x12 after a pause gives 62, and 0x1D after turning back gives 93.
    for (uint32_t t = 0; t < 3; ++t)
      for (uint32_t i = 0; i < 16; ++i) poke8(c.patrol_waits + 16 * t + i, mine ? 40 + 20 * t + i : 0xEE);
    // Draws ending in 0, 1 and 2 choose walking, pausing and turning. The rest choose 7, which has
    // no action of its own: the row with draw 0x13 stays in its sub-state and only sets a new
    // wait.
    for (uint32_t i = 0; i < 16; ++i) poke8(c.wander_choice + i, mine ? (i < 3 ? i : 7) : 0xEE);
    // The waits follow the 16 choices directly, again one row for each choice. Pausing with draw
    // 0x04 gives 140 + 20 + 4 = 164 and turning with draw 0x05 gives 185. The choice of 7 takes
    // its wait from the first row, so draw 0x06 gives 146.
    for (uint32_t t = 0; t < 3; ++t)
      for (uint32_t i = 0; i < 16; ++i) poke8(c.wander_choice + 16 + 16 * t + i, mine ? 140 + 20 * t + i : 0xEE);
    // Every entry chooses standing, so the first draw of the roam row can't alter the outcome,
    // though it still has to be taken.
    for (uint32_t i = 0; i < 32; ++i) poke8(c.roam_choice + i, mine ? 1 : 0xEE);
    // The waits for standing start 64 bytes into the same table. Draw 0x09 gives 209, the largest
    // entry is 215, and so all of them fit in a byte.
    for (uint32_t i = 0; i < 16; ++i) poke8(c.roam_choice + 64 + i, mine ? 200 + i : 0xEE);
  }
  // Turns a row's calls into the form expect_calls() takes. The first argument of the point-ahead
  // call becomes a wildcard because it is a stack address, and the empty check covers a row that
  // states that call without arguments.
  static std::vector<port_test::expected_call> expected_calls(const std::vector<made>& calls) {
    std::vector<port_test::expected_call> out;
    for (const made& c : calls) {
      std::vector<port_test::expected_word> words(c.args.begin(), c.args.end());
      if (c.name == "func_80030058" && !words.empty()) words[0] = port_test::any_word;
      out.emplace_back(c.name.c_str(), words);
    }
    return out;
  }
  static std::vector<field_value> fields_of(const puts& after) {
    std::vector<field_value> out;
    // Cuts a signed value to the width of its field, so -66 in a halfword becomes 0xFFBE. Width 4
    // goes its own way because shifting a 32-bit 1 by 32 places is undefined.
    for (const put& p : after) out.push_back({p.off, p.width, p.width == 4 ? uint32_t(p.value) : uint32_t(p.value) & ((1u << (8 * p.width)) - 1)});
    return out;
  }
  // The first argument of each recorded release call, in order. Comparing the whole list checks
  // the number of releases as well as the address.
  std::vector<uint32_t> args_of_release() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_80031824")) out.push_back(c.args[0]);
    return out;
  }
  // Random answers still to be given. Cases set it before the call, and the step test checks that
  // it is empty afterwards, so a routine that draws too few numbers fails as surely as one that
  // draws too many.
  std::deque<uint32_t> draws_;
  int32_t d_ = 0;
};

// Runs each row on each module's copy. A row builds the complete starting state, calls one routine
// once, and compares the whole work, the watched calls and the remaining random draws, so a row
// can be added or moved without regard to its neighbours.
TEST_F(NpcRowsTest, EveryStepOfTheSetOnEachModulesCopy) {
  // Offsets used most: 10 is the sub-state, 86 the heading, 172 the animation, 843 the talk step
  // and 848 a countdown that acts on reaching 0, so 1 moves on while 3 only becomes 2. Pairs of
  // rows pin the limits. Blocked on a leg of 24 with 18 left, the walker turns back; with 19 left
  // it waits another 60. A half turn adds 0x800, taking 0x300 to 0xB00, and byte 15 at 0x5A gives
  // look headings of 0x500 on leg 0 and 0xA00 on leg 1.
  const step steps[] = {
      // Waits and resets.
      {"pause runs out", "Npc_pause", 0, {{848, 2, 1}}, {}, 0, false, false, {{848, 2, 0}, {10, 1, 1}}, {}},
      {"pause 2", "Npc_pause", 1, {{848, 2, 1}}, {}, 0, false, false, {{848, 2, 0}, {10, 1, 1}}, {}},
      {"pause 3 counts", "Npc_pause", 2, {{848, 2, 3}}, {}, 0, false, false, {{848, 2, 2}}, {}},
      {"anim end resets", "Npc_anim_end_reset", 0, {{167, 1, 0x83}}, {}, 0, false, false, {{10, 1, 0}}, {}},
      {"anim not ended", "Npc_anim_end_reset", 0, {{167, 1, 0x7F}}, {}, 0, false, false, {}, {}},
      // Behaviour 0.
      {"idle start", "Npc_idle_start", 0, {{14, 1, 0x06}, {10, 1, 0}}, {0x35}, 0, false, false,
       {{172, 1, 0}, {848, 2, 137}, {10, 1, 1}}, {}},
      {"idle start kind 17", "Npc_idle_start", 0, {{2, 1, 17}, {14, 1, 0x01}, {10, 1, 0}}, {0x2F}, 0, false, false,
       {{172, 1, 1}, {848, 2, 131}, {10, 1, 1}}, {}},
      {"idle wait out", "Npc_idle_wait", 0, {{848, 2, 1}, {10, 1, 1}}, {}, 0, false, false,
       {{848, 2, 1}, {172, 1, 8}, {10, 1, 2}}, {}},
      {"idle wait out, kind 73", "Npc_idle_wait", 0, {{2, 1, 73}, {848, 2, 1}, {10, 1, 1}}, {}, 0, false, false,
       {{848, 2, 120}, {172, 1, 8}, {10, 1, 2}}, {}},
      {"idle wait", "Npc_idle_wait", 0, {{848, 2, 4}}, {}, 0, false, false, {{848, 2, 3}}, {}},
      {"gesture waits", "Npc_gesture_end", 0, {{848, 2, 2}, {167, 1, 0x80}}, {}, 0, false, false, {{848, 2, 1}}, {}},
      {"gesture ends", "Npc_gesture_end", 0, {{848, 2, 0}, {167, 1, 0x80}, {10, 1, 2}}, {}, 0, false, false,
       {{10, 1, 0}}, {}},
      {"gesture ends, kind 73", "Npc_gesture_end", 0, {{2, 1, 73}, {848, 2, 0}, {167, 1, 0x80}, {10, 1, 2}}, {}, 0,
       false, false, {{172, 1, 9}, {10, 1, 3}}, {}},
      {"gesture running", "Npc_gesture_end", 0, {{848, 2, 0}, {167, 1, 0x10}, {10, 1, 2}}, {}, 0, false, false, {}, {}},
      // Behaviour 1.
      {"patrol start", "Npc_patrol_start", 0, {{14, 1, 3}, {10, 1, 0}}, {}, 0, false, false,
       {{860, 2, 0}, {870, 2, 24}, {862, 2, 24}, {70, 4, 0}, {68, 2, kMove}, {10, 1, 1}}, {}},
      {"patrol choose walk", "Npc_patrol_choose", 0, {{13, 1, 0x20}, {10, 1, 1}}, {0x30, 0x17}, 0, false, false,
       {{172, 1, 1}, {68, 2, kMove}, {848, 2, 47}, {10, 1, 2}}, {}},
      {"patrol choose pause", "Npc_patrol_choose", 0, {{13, 1, 0x20}, {10, 1, 1}}, {0x31, 0x12}, 0, false, false,
       {{172, 1, 0}, {848, 2, 62}, {10, 1, 3}}, {}},
      {"patrol choose turn back", "Npc_patrol_choose", 0,
       {{13, 1, 0x20}, {10, 1, 1}, {862, 2, 9}, {870, 2, 24}, {860, 2, 0}, {850, 2, 0x123}}, {0x32, 0x1D}, 0, false,
       {}, {{172, 1, 1}, {100, 2, 0x923}, {848, 2, 93}, {10, 1, 4}}, {}},
      {"patrol choose turn back refused at the leg's start", "Npc_patrol_choose", 0,
       {{13, 1, 0x20}, {10, 1, 1}, {862, 2, 24}, {870, 2, 24}}, {0x33, 0x14}, 0, false, false, {{848, 2, 44}}, {}},
      {"patrol walk, leg ends", "Npc_patrol_walk", 0, {{68, 2, kMove}, {862, 2, 1}, {860, 2, 0}, {15, 1, 0x5A}},
       {}, 0, false, false, {{862, 2, 0}, {100, 2, 0x500}, {10, 1, 5}}, {moved}},
      {"patrol walk, leg 1 ends", "Npc_patrol_walk", 0, {{68, 2, kMove}, {862, 2, 1}, {860, 2, 1}, {15, 1, 0x5A}},
       {}, 0, false, false, {{862, 2, 0}, {100, 2, 0xA00}, {10, 1, 5}}, {moved}},
      {"patrol walk, wait out", "Npc_patrol_walk", 0, {{68, 2, kMove}, {862, 2, 9}, {848, 2, 1}}, {}, 0, false, false,
       {{862, 2, 8}, {848, 2, 0}, {10, 1, 1}}, {moved}},
      {"patrol walk, blocked", "Npc_patrol_walk", 0, {{68, 2, kMove}, {862, 2, 9}, {848, 2, 5}}, {}, 0, true, false,
       {{862, 2, 8}, {848, 2, 60}, {172, 1, 0}, {10, 1, 9}}, {moved, ahead(kHeading, 64)}},
      {"patrol walk", "Npc_patrol_walk", 0, {{68, 2, kMove}, {862, 2, 9}, {848, 2, 5}}, {}, 0, false, false,
       {{862, 2, 8}, {848, 2, 4}}, {moved, ahead(kHeading, 64)}},
      {"patrol turn back done", "Npc_patrol_turn_back", 0, {{100, 2, 0x900}, {860, 2, 0}, {862, 2, 7}, {870, 2, 24}},
       {}, 0, false, false, {{10, 1, 1}, {860, 2, 1}, {862, 2, 17}}, {turn(0x900, 64)}},
      {"patrol turning back", "Npc_patrol_turn_back", 0, {{100, 2, 0x900}}, {}, 40, false, false,
       {{86, 2, kHeading + 40}}, {turn(0x900, 64)}},
      {"look turn done", "Npc_patrol_look_turn", 0, {{100, 2, 0x500}, {10, 1, 5}}, {}, 0, false, false,
       {{848, 2, 20}, {172, 1, 0}, {10, 1, 6}}, {turn(0x500, 64)}},
      {"look turning", "Npc_patrol_look_turn", 0, {{100, 2, 0x500}}, {}, -0x310, false, false,
       {{86, 2, 0xFF0}}, {turn(0x500, 64)}},
      {"look wait out", "Npc_patrol_look_wait", 0, {{848, 2, 1}, {10, 1, 6}}, {}, 0, false, false,
       {{848, 2, 70}, {172, 1, 8}, {10, 1, 7}}, {}},
      {"look gesture ends", "Npc_patrol_look_gesture", 0,
       {{167, 1, 0x80}, {848, 2, 1}, {10, 1, 7}, {870, 2, 24}, {860, 2, 1}, {850, 2, 0x234}}, {}, 0, false, false,
       {{172, 1, 1}, {848, 2, 0}, {10, 1, 8}, {862, 2, 24}, {100, 2, 0x234}}, {}},
      {"look gesture ends, kind 73", "Npc_patrol_look_gesture", 0,
       {{2, 1, 73}, {167, 1, 0x80}, {848, 2, 1}, {10, 1, 7}, {870, 2, 24}, {860, 2, 0}, {850, 2, 0x234}}, {}, 0,
       false, false, {{172, 1, 9}, {848, 2, 0}, {10, 1, 10}, {862, 2, 24}, {100, 2, 0xA34}}, {}},
      {"look gesture, stands", "Npc_patrol_look_gesture", 0, {{167, 1, 0x80}, {848, 2, 5}}, {}, 0, false, false,
       {{172, 1, 0}, {848, 2, 4}}, {}},
      {"resume turn home", "Npc_patrol_resume_turn", 0,
       {{100, 2, 0x234}, {860, 2, 1}, {852, 2, 1111}, {854, 2, -66}, {856, 2, 2222}, {858, 2, 0x7E5}, {850, 2, 0x234}},
       {}, 0, false, false,
       {{10, 1, 1},
        {20, 2, 1111},
        {22, 2, -66},
        {24, 2, 2222},
        {26, 2, 0x7E5},
        {86, 2, 0x234},
        {28, 4, 1111 << 16},
        {32, 4, int32_t(uint32_t(-66) << 16)},
        {36, 4, 2222 << 16},
        {860, 2, 0}},
       {turn(0x234, 64)}},
      {"resume turn out", "Npc_patrol_resume_turn", 0, {{100, 2, 0x234}, {860, 2, 0}}, {}, 0, false, false,
       {{10, 1, 1}, {860, 2, 1}}, {turn(0x234, 64)}},
      {"blocked, turns back", "Npc_patrol_blocked", 0, {{848, 2, 1}, {862, 2, 18}, {870, 2, 24}}, {}, 0, true, false,
       {{848, 2, 0}, {10, 1, 4}, {172, 1, 1}, {100, 2, 0xB00}}, {ahead(kHeading, 64)}},
      {"blocked early, waits again", "Npc_patrol_blocked", 0, {{848, 2, 1}, {862, 2, 19}, {870, 2, 24}}, {}, 0, true,
       {}, {{848, 2, 60}}, {ahead(kHeading, 64)}},
      {"blocked, way free", "Npc_patrol_blocked", 0, {{848, 2, 1}}, {}, 0, false, false, {{848, 2, 0}, {10, 1, 1}}, {ahead(kHeading, 64)}},
      {"patrol gesture end", "Npc_patrol_gesture_end", 0, {{167, 1, 0x80}}, {}, 0, false, false, {{10, 1, 8}, {172, 1, 1}},
       {}},
      // Behaviour 2.
      {"wander start", "Npc_wander_start", 0, {{14, 1, 3}, {10, 1, 0}}, {}, 0, false, false,
       {{866, 2, 0}, {860, 2, 0}, {862, 2, 0}, {70, 4, 0}, {870, 2, 24}, {864, 2, 24}, {10, 1, 1}}, {}},
      {"wander choose run", "Npc_wander_choose", 0, {{13, 1, 0x08}, {862, 2, 1}, {10, 1, 1}}, {0x10, 0x03}, 0, false,
       {}, {{10, 1, 3}, {172, 1, 2}, {68, 2, 320}, {848, 2, 143}}, {}},
      {"wander choose walk", "Npc_wander_choose", 0, {{13, 1, 0x00}, {862, 2, 0}, {10, 1, 1}}, {0x10, 0x03}, 0, false,
       {}, {{10, 1, 2}, {172, 1, 1}, {68, 2, kMove}, {848, 2, 143}}, {}},
      {"wander choose pause", "Npc_wander_choose", 0, {{10, 1, 1}}, {0x11, 0x04}, 0, false, false,
       {{10, 1, 4}, {172, 1, 0}, {848, 2, 164}}, {}},
      {"wander choose turn", "Npc_wander_choose", 0, {{10, 1, 1}}, {0x12, 0x05}, 0, false, false,
       {{10, 1, 5}, {172, 1, 1}, {868, 2, 0xB00}, {848, 2, 185}}, {}},
      {"wander choose nothing", "Npc_wander_choose", 0, {{10, 1, 1}}, {0x13, 0x06}, 0, false, false, {{848, 2, 146}},
       {}},
      {"wander walk", "Npc_wander_walk", 0, {{68, 2, kMove}, {860, 2, 1}, {864, 2, 5}, {848, 2, 3}}, {}, 0, false, false,
       {{864, 2, 4}, {848, 2, 2}}, {moved, ahead(kHeading, 64)}},
      {"wander walk, leg ends", "Npc_wander_walk", 0, {{68, 2, kMove}, {860, 2, 1}, {864, 2, 1}, {862, 2, 0}}, {}, 0,
       false, false, {{864, 2, 0}, {862, 2, 1}, {100, 2, 0xB00}, {10, 1, 1}}, {moved}},
      {"wander walk, blocked", "Npc_wander_walk", 0, {{68, 2, kMove}, {860, 2, 1}, {864, 2, 5}, {848, 2, 3}}, {}, 0,
       true, {}, {{864, 2, 4}, {848, 2, 60}, {172, 1, 0}, {10, 1, 6}}, {moved, ahead(kHeading, 64)}},
      {"wander walk from home", "Npc_wander_walk", 0,
       {{68, 2, kMove},
        {860, 2, 0},
        {866, 2, 0},
        {864, 2, 24},
        {870, 2, 24},
        {848, 2, 3},
        {852, 2, 1234},
        {854, 2, -70},
        {856, 2, 2345},
        {858, 2, 0x111},
        {850, 2, 0x456}},
       {}, 0, false, false,
       {{20, 2, 1234},
        {22, 2, -70},
        {24, 2, 2345},
        {26, 2, 0x111},
        {86, 2, 0x456},
        {28, 4, 1234 << 16},
        {32, 4, int32_t(uint32_t(-70) << 16)},
        {36, 4, 2345 << 16},
        {864, 2, 23},
        {848, 2, 2}},
       {moved, ahead(0x456, 64)}},
      {"wander arc", "Npc_wander_arc", 0, {{68, 2, kMove}, {100, 2, 0x900}, {15, 1, 24}, {866, 2, 1}, {848, 2, 5}}, {},
       20, false, false, {{848, 2, 4}, {86, 2, kHeading - 20}}, {turn(0x900, 24), ahead(kHeading, 64), moved}},
      {"wander arc, blocked", "Npc_wander_arc", 0, {{100, 2, 0x900}, {15, 1, 24}, {866, 2, 0}, {848, 2, 5}}, {}, 20,
       true, {}, {{848, 2, 60}, {172, 1, 0}, {10, 1, 6}}, {turn(0x900, 24), ahead(kHeading, 64)}},
      {"wander turn done", "Npc_wander_turn", 0,
       {{868, 2, 0xB00}, {848, 2, 100}, {862, 2, 1}, {860, 2, 0}, {866, 2, 1}, {864, 2, 5}, {870, 2, 24}}, {}, 0, false,
       {}, {{860, 2, 1}, {10, 1, 1}, {866, 2, 0}, {864, 2, 20}}, {turn(0xB00, 100)}},
      {"wander turning", "Npc_wander_turn", 0, {{868, 2, 0xB00}, {848, 2, 100}}, {}, 15, false, false,
       {{86, 2, kHeading + 15}}, {turn(0xB00, 100)}},
      {"wander blocked, turns", "Npc_wander_blocked", 0, {{848, 2, 1}}, {}, 0, true, false,
       {{848, 2, 100}, {172, 1, 1}, {10, 1, 5}, {868, 2, 0xB00}}, {ahead(kHeading, 64)}},
      {"wander blocked, free", "Npc_wander_blocked", 0, {{848, 2, 1}}, {}, 0, false, false, {{848, 2, 0}, {10, 1, 1}},
       {ahead(kHeading, 64)}},
      // Behaviour 3.
      {"roam start", "Npc_roam_start", 0, {{14, 1, 3}, {15, 1, 5}, {10, 1, 0}}, {}, 0, false, false,
       {{70, 4, 0}, {68, 2, kMove}, {860, 2, 48}, {862, 2, 80}, {10, 1, 1}}, {}},
      {"roam choose stand", "Npc_roam_choose", 0, {{10, 1, 1}}, {0x14, 0x09}, 0, false, false,
       {{172, 1, 0}, {848, 2, 209}, {10, 1, 3}}, {}},
      {"roam walk", "Npc_roam_walk", 0,
       {{68, 2, kMove}, {852, 2, kX}, {856, 2, kZ}, {860, 2, 48}, {862, 2, 80}, {848, 2, 3}}, {}, 0, false, false,
       {{28, 4, kX << 16}, {32, 4, int32_t(uint32_t(kY) << 16)}, {36, 4, kZ << 16}, {848, 2, 2}}, {ahead(kHeading, 64), moved}},
      {"roam walk, blocked", "Npc_roam_walk", 0, {{10, 1, 2}}, {}, 0, true, false, {{10, 1, 1}}, {ahead(kHeading, 64)}},
      {"roam circle", "Npc_roam_circle", 0, {{68, 2, kMove}, {848, 2, 3}}, {}, 0, false, false,
       {{848, 2, 2}, {86, 2, kHeading + 128}}, {ahead(kHeading, 64), moved}},
      {"roam circle, time up: still steps and turns", "Npc_roam_circle", 0, {{68, 2, kMove}, {848, 2, 1}, {10, 1, 4}},
       {}, 0, false, false, {{848, 2, 0}, {10, 1, 1}, {86, 2, kHeading + 128}}, {ahead(kHeading, 64), moved}},
      {"roam circle, blocked", "Npc_roam_circle", 0, {{10, 1, 4}, {172, 1, 1}}, {}, 0, true, false,
       {{864, 2, 4}, {866, 2, 1}, {10, 1, 6}, {172, 1, 0}}, {ahead(kHeading, 64)}},
      {"roam turn done", "Npc_roam_turn", 0, {{100, 2, 0x700}, {870, 2, 2}}, {}, 0, false, false, {{10, 1, 2}},
       {turn(0x700, 64)}},
      {"roam turn around", "Npc_roam_turn_around", 0, {}, {}, 0, false, false,
       {{100, 2, 0xB00}, {870, 2, 1}, {172, 1, 1}, {10, 1, 5}}, {}},
      // Talks.
      {"talk open", "Npc_talk_open", 0, {{172, 1, 6}, {843, 1, 0}, {12, 1, 41}}, {}, 0, false, false,
       {{842, 1, 6}, {844, 2, kHeading}, {843, 1, 1}, {172, 1, 0}, {846, 2, 12}},
       {face(kHeading, 2048), ask(0, 41)}},
      {"talk open 2", "Npc_talk_open", 1, {{172, 1, 6}, {843, 1, 0}, {12, 1, 42}}, {}, 0, false, false,
       {{842, 1, 6}, {844, 2, kHeading}, {843, 1, 1}, {172, 1, 0}, {846, 2, 12}},
       {face(kHeading, 2048), ask(0, 42)}},
      {"talk listen, gestures", "Npc_talk_listen", 0, {{13, 1, 0}, {846, 2, 12}, {843, 1, 1}}, {}, 0, false,
       true, {{86, 2, kHeading - 100}, {172, 1, 8}, {843, 1, 2}}, {face(kHeading, 12)}},
      {"talk listen 2, ends", "Npc_talk_listen", 1, {{13, 1, 0x40}, {843, 1, 1}, {840, 2, 0x6}}, {}, 0, false, false,
       {{843, 1, 3}, {840, 2, 0x2}, {172, 1, 0}}, {}},
      {"talk gesture ends", "Npc_talk_gesture", 0, {{846, 2, 12}, {843, 1, 2}, {167, 1, 0x80}}, {}, 0, false, true,
       {{86, 2, kHeading - 100}, {172, 1, 0}, {843, 1, 1}}, {face(kHeading, 12)}},
      {"talk restore", "Npc_talk_restore", 0, {{844, 2, 0x100}, {846, 2, 12}, {13, 1, 0x1B}, {842, 1, 1}, {10, 1, 4}, {840, 2, 4}}, {},
       0, false, false, {{9, 1, 3}, {172, 1, 1}, {840, 2, 6}}, {turn(0x100, 12)}},
      {"talk restore 2 turning", "Npc_talk_restore", 1, {{844, 2, 0x100}, {846, 2, 12}, {13, 1, 0x03}, {842, 1, 0}}, {},
       9, false, false, {{86, 2, kHeading + 9}}, {turn(0x100, 12)}},
      {"talk restore, facing sub-state", "Npc_talk_restore", 0,
       {{844, 2, 0x100}, {846, 2, 12}, {13, 1, 0x02}, {842, 1, 3}, {10, 1, 5}, {840, 2, 4}}, {}, 9, false, false,
       {{9, 1, 2}, {172, 1, 3}, {840, 2, 6}}, {turn(0x100, 12)}},
      {"talk52 in front", "Npc_talk52_open", 0, {{172, 1, 6}, {843, 1, 0}, {12, 1, 50}}, {}, 0, true, false,
       {{842, 1, 6}, {844, 2, kHeading}, {172, 1, 0}, {846, 2, 12}, {843, 1, 1}},
       {ahead(kHeading, 250), face(kHeading, 2048), ask(0, 50)}},
      {"talk52 from the side", "Npc_talk52_open", 0, {{172, 1, 6}, {843, 1, 0}, {12, 1, 50}}, {}, 0, false, false,
       {{842, 1, 6}, {844, 2, kHeading}, {843, 1, 4}, {846, 2, 0}, {172, 1, 4}}, {ahead(kHeading, 250), face(kHeading, 32), ask(0, 51)}},
      {"talk52 wait", "Npc_talk52_wait", 0, {{840, 2, 6}, {846, 2, 1}, {843, 1, 4}}, {}, 0, false, false,
       {{840, 2, 2}, {172, 1, 5}, {843, 1, 5}}, {}},
      {"talk52 end", "Npc_talk52_end", 0, {{167, 1, 0x80}, {842, 1, 7}, {840, 2, 4}, {13, 1, 0x12}}, {}, 0, false, false,
       {{172, 1, 7}, {840, 2, 6}, {9, 1, 2}}, {}},
      {"talk17 open", "Npc_talk17_open", 0, {{172, 1, 6}, {843, 1, 0}, {12, 1, 17}}, {}, 0, false, false,
       {{842, 1, 6}, {844, 2, kHeading}, {172, 1, 0}, {846, 2, 12}, {843, 1, 1}},
       {{"func_80031198", {kWork + 20, kPlayerX}}, {"func_80039FAC", {}}, face(kHeading, 2048)}},
      {"talk17 request", "Npc_talk17_request", 0, {{843, 1, 1}, {846, 2, 12}, {12, 1, 17}}, {}, 0, false, false,
       {{843, 1, 2}, {86, 2, kHeading - 100}}, {camera_still, ask(13, 17), face(kHeading, 12)}},
      {"talk17 wait ends", "Npc_talk17_wait", 0, {{843, 1, 2}, {846, 2, 12}, {840, 2, 6}}, {}, 0, false, false,
       {{86, 2, kHeading - 100}, {840, 2, 2}, {843, 1, 4}, {172, 1, 0}}, {face(kHeading, 12), {"func_80039E18", {}}}},
      {"talk17 resume", "Npc_talk17_resume", 0, {{843, 1, 3}}, {}, 0, false, false, {{843, 1, 2}},
       {{"MojiTaskKill", {}}, {"MojiTaskExec2", {0, 220}}}},
      {"talk17 restore", "Npc_talk17_restore", 0, {{844, 2, 0x100}, {846, 2, 12}, {842, 1, 5}, {840, 2, 4}, {13, 1, 0x21}},
       {}, 0, false, false, {{172, 1, 5}, {840, 2, 6}, {9, 1, 1}}, {turn(0x100, 12), camera_still}},
      {"talk73 open", "Npc_talk73_open", 0, {{172, 1, 6}, {843, 1, 0}, {12, 1, 73}}, {}, 0, false, false,
       {{842, 1, 6}, {172, 1, 8}, {844, 2, kHeading}, {843, 1, 1}, {846, 2, 12}}, {face(kHeading, 2048), ask(0, 73)}},
      {"talk73 wait", "Npc_talk73_wait", 0, {{843, 1, 1}, {846, 2, 12}, {840, 2, 6}}, {}, 0, false, false,
       {{86, 2, kHeading - 100}, {172, 1, 9}, {840, 2, 2}, {843, 1, 2}}, {face(kHeading, 12)}},
      {"talk73 restore", "Npc_talk73_restore", 0, {{844, 2, 0x100}, {846, 2, 12}, {167, 1, 0x80}, {842, 1, 2}, {840, 2, 4}, {13, 1, 0x13}},
       {}, 0, false, false, {{172, 1, 2}, {840, 2, 6}, {9, 1, 3}}, {turn(0x100, 12)}},
      {"talk73 restore turning", "Npc_talk73_restore", 0, {{844, 2, 0x100}, {846, 2, 12}, {167, 1, 0x80}}, {}, 7,
       false, false, {{86, 2, kHeading + 7}}, {turn(0x100, 12)}},
  };
  for (const npc_copy& mod : kNpcCopies) {
    load(mod.module);
    // The tables are written after the load, since they lie at addresses inside the stage modules
    // and loading would put the module's own data back over them.
    seed(mod);
    for (const step& s : steps) {
      SCOPED_TRACE(testing::Message() << mod.module->name << ": " << s.what);
      const uint32_t entry = mod.at(s.routine, s.nth);
      // ASSERT ends the whole test here, because calling address 0 in the next steps would tell
      // nothing about the routine.
      ASSERT_NE(entry, 0u) << "every copy holds every step";
      // The order matters: the pattern first, the fields common to all rows next, the row's own
      // fields last. A row for kind 73 relies on this to replace the kind 5 set just below.
      pattern(kWork, kWorkBytes, 0x27);
      poke8(kWork + 2, 5);
      // Packs x and y into one word and z into the next, low half first. The uint16_t casts keep
      // the sign of y = -50 from spreading into its neighbour. The upper half of the second word
      // clears offset 26.
      put_words(kWork + 20, {uint32_t(uint16_t(kX)) | uint32_t(uint16_t(kY)) << 16, uint32_t(uint16_t(kZ))});
      poke16(kWork + 86, kHeading);
      // Bit 0x80 of this byte tells the routines that the animation has ended. The pattern would
      // leave 0xA4 here, with that bit set, so rows that don't mention the byte would find their
      // animation finished.
      poke8(kWork + 167, 0);
      // The pattern would leave 0x26 in the placement byte, which selects table rows and the
      // behaviour to return to. Zero gives rows that don't set it a known choice.
      poke8(kWork + 13, 0);
      // Writes each field low byte first, through uint32_t so that a negative value shifts as
      // plain bits. Later entries win where two of them overlap.
      for (const put& p : s.before)
        for (uint32_t i = 0; i < p.width; ++i) poke8(kWork + p.off + i, uint8_t(uint32_t(p.value) >> (8 * i)));
      // The player free and drawn, off any talk; for the camera talk's
      // restore held and hidden as its open leaves it.
      const bool cam_open = std::string(s.routine) == "Npc_talk17_open";
      const bool cam_restore = std::string(s.routine) == "Npc_talk17_restore";
      poke8(kPlayer, cam_restore ? 0x01 : 0x03);
      poke8(kPlayer + 8, 1);
      // The action and its step start out nonzero so that the camera talk's writes are visible:
      // its open clears the step and its restore clears both.
      poke8(kPlayer + 9, 5);
      poke8(kPlayer + 10, 7);
      poke32(kPlayer + 12, 0x11111111);
      poke8(kPlayer + 189, 0x01);
      // No work is addressed, so a talk can begin in a row only through the talk routine that the
      // row calls itself.
      poke32(kTalkTarget, 0);
      // The point ahead is answered with no offset, so the nearness test compares the player with
      // the work's own position: the same spot counts as blocked, 3000 away on both axes leaves
      // the way free.
      poke16(kPlayerX, uint16_t(s.near ? kX : kX + 3000));
      poke16(kPlayerZ, uint16_t(s.near ? kZ : kZ - 3000));
      // While this is 1 a listening townsperson stays in the talk and may gesture. At 0 the
      // request has finished, and the waiting steps move on towards their restore.
      poke8(kTalkRequest, s.talking ? 1 : 0);
      poke8(kTextState, 0x20);
      poke8(kSubMode, 3);
      poke32(kCameraWord, 0x100);
      draws_ = std::deque<uint32_t>(s.draws.begin(), s.draws.end());
      d_ = s.d;
      // Taken after the last write to the work and before the call, so the comparison below sees
      // the routine's changes and nothing from the setup.
      const std::vector<uint8_t> work = bytes(kWork, kWorkBytes);
      import_calls.clear();
      // rand's answers come from the row, and the row's draws must all be
      // taken: the count is checked below.
      expect_calls(expected_calls(s.calls), {"rand"});
      expect_effect(kWork, fields_of(s.after));
      // The camera talk holds and hides the player (action state 16, step 0,
      // bit 1 of the flags cleared); its restore, the camera back, lets it
      // go and shows it (state 0, step 0, bit 1 set).
      if (cam_open) expect_effect(kPlayer, 11, {{0, 1, 0x01}, {9, 1, 16}, {10, 1, 0}});
      // The first 11 bytes of the player are covered, flags to action step, so a stray write
      // between the three stated fields also counts as a difference.
      if (cam_restore) expect_effect(kPlayer, 11, {{0, 1, 0x03}, {9, 1, 0}, {10, 1, 0}});
      call(entry, kWork);
      // The row's fields laid over the snapshot must give the work byte for byte. A routine that
      // writes a field the row leaves out fails here, which is why rows list even the fields set
      // to a constant.
      EXPECT_EQ(bytes(kWork, kWorkBytes), with(work, s.after));
      // Checks order as well as arguments. The wander arc, for instance, has to test the way ahead
      // before it steps, while the patrol walk steps first.
      EXPECT_EQ(watched(s.calls), s.calls);
      EXPECT_TRUE(draws_.empty()) << "rand asked fewer times";
    }
  }
}

}  // namespace npc_rows_test

namespace npc_rows_test {

// Each dispatcher takes a byte of the work as an index into its table of routine addresses and
// calls the entry with the work as argument. The test plants a known address at index 2 and checks
// that exactly this one is called and that the work is left unchanged.
TEST_F(NpcRowsTest, EachModulesDispatchersReadTheirOwnTables) {
  constexpr uint32_t kRoutine = 0x801E0300;  // no loaded overlay holds it
  for (const npc_copy& mod : kNpcCopies) {
    load(mod.module);
    struct row {
      uint32_t entry, table, selector;
    };
    // The selector is the offset of the index byte: 8 for the state, 10 for the sub-state and 843
    // for the talk step.
    std::vector<row> rows = {{mod.at("Obj_state_dispatch"), mod.state_table, 8}};
    // The i-th sub-state dispatcher found in a copy is paired with the i-th behaviour table, so
    // both lists in npc_copies.h have to keep the same order. The talk dispatchers below follow
    // the same rule.
    for (size_t i = 0; i < 4; ++i) rows.push_back({mod.at("Obj_substate_dispatch", i), mod.behaviour_tables[i], 10});
    for (size_t i = 0; i < 5; ++i) rows.push_back({mod.at("Npc_talk_dispatch", i), mod.talk_tables[i], 843});
    for (const row& r : rows) {
      if (r.entry == 0) continue;  // the stage's own state dispatcher heads the set
      SCOPED_TRACE(testing::Message() << mod.module->name << std::hex << " 0x" << r.entry);
      pattern(kWork, kWorkBytes, 0x61);
      // Has to follow the pattern, which covers the selector bytes too and would otherwise put the
      // index far beyond the three entries written next.
      poke8(kWork + r.selector, 2);
      // Entries 0 and 1 hold other addresses, so an index that is ignored or off by one calls
      // something other than kRoutine.
      put_words(r.table, {0x801E0000, 0x801E0100, kRoutine});
      address_calls.clear();
      expect_calls({{kRoutine, {kWork}}});
      expect_effect(kWork, {});
      call(r.entry, kWork);
      // The size is asserted before the first element is read, as indexing an empty list would be
      // undefined.
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, kRoutine);
      EXPECT_EQ(address_calls[0].args[0], kWork);
    }
  }
}

// Checks the small lookups the behaviours share: the animations and speeds by kind, the nearness
// test at its limits, and whether a saved sub-state skips the turn back after a talk.
TEST_F(NpcRowsTest, EachModulesSupportRoutinesAnswerByKind) {
  for (const npc_copy& mod : kNpcCopies) {
    load(mod.module);
    seed(mod);
    SCOPED_TRACE(mod.module->name);
    const auto at = [&](const char* n) { return mod.at(n); };
    // Walking speeds follow the seeded table, as with kind 57 at 0x20 + 57 = 0x59. Running speeds
    // don't come from it: 384 and 320 wouldn't fit in its bytes.
    const struct {
      uint32_t kind, stand, walk, gesture, speed, run;
    } kinds[] = {{0, 0, 1, 0, 0x20, 384},   {5, 0, 1, 8, kMove, 320}, {17, 1, 1, 1, 0x31, 384},
                 {42, 0, 1, 9, 0x4A, 64},   {57, 0, 0, 0, 0x59, 384}, {76, 0, 0, 8, 0x6C, 384},
                 {77, 0, 0, 8, 0x6D, 384},  {80, 0, 1, 0, 0x70, 384}, {83, 0, 1, 9, 0x73, 384}};
    for (const auto& k : kinds) {
      SCOPED_TRACE(k.kind);
      // Kind 83 picks its gesture at random: a draw of 3 gives animation 9 here, and a draw of 2
      // gives 8 further down. The other kinds in the table must not draw at all.
      if (k.kind == 83) draws_ = {3};
      // Kind 83 draws its gesture.
      expect_calls(k.kind == 83 ? std::vector<port_test::expected_call>{{"rand"}}
                                : std::vector<port_test::expected_call>{});
      EXPECT_EQ(call(at("Npc_gesture_anim"), k.kind), k.gesture);
      if (at("Npc_stand_anim") != 0) {  // stage 03's set has no rows of the two
        expect_calls({});
        EXPECT_EQ(call(at("Npc_stand_anim"), k.kind), k.stand);
        expect_calls({});
        EXPECT_EQ(call(at("Npc_walk_anim"), k.kind), k.walk);
      }
      // The speed lookup takes the work and reads the kind from it, unlike the animation lookups,
      // which are given the kind itself. Its second argument is 1 for walking and 2 for running.
      poke8(kWork + 2, k.kind);
      expect_calls({});
      expect_effect(kWork, {});
      EXPECT_EQ(call(at("Npc_walk_speed"), kWork, 1), k.speed);
      expect_calls({});
      expect_effect(kWork, {});
      EXPECT_EQ(call(at("Npc_walk_speed"), kWork, 2), k.run);
    }
    draws_ = {2};
    expect_calls({{"rand"}});
    EXPECT_EQ(call(at("Npc_gesture_anim"), 83), 8u);
    poke16(kWork + 86, kHeading);
    // The point less the player in [-size, size): here the point is the work.
    put_words(kWork + 20, {uint32_t(uint16_t(kX)), uint32_t(uint16_t(kZ))});
    // An offset is the work's position less the player's, so the player goes to kX - dx. With dx
    // at -100 the player stands at x 1100 and is near; with dz at 100 the player stands at z 1900
    // and is not.
    const struct {
      int32_t dx, dz;
      uint32_t near;
    } offsets[] = {{0, 0, 1}, {99, -99, 1}, {-100, 0, 1}, {0, 100, 0}, {101, 0, 0}, {0, -101, 0}};
    for (const auto& o : offsets) {
      poke16(kPlayerX, uint16_t(kX - o.dx));
      poke16(kPlayerZ, uint16_t(kZ - o.dz));
      // The point 64 ahead along the heading, in a vector of its own frame.
      expect_calls({{"func_80030058", {port_test::any_word, kHeading, 64 * 16, 0}}});
      expect_effect(kWork, {});
      EXPECT_EQ(call(at("Npc_player_near"), kWork, 64, 100), o.near) << o.dx << " " << o.dz;
    }
    // Pairs a saved animation with a sub-state. Animation 1 counts as facing in sub-states 4, 5
    // and 8, animation 3 in 4 and 5 only, and animation 2 not in 4. The talk restore relies on
    // this: saved 3 in sub-state 5 finishes at once even though the turn still answers 9, while
    // saved 0 keeps turning.
    const struct {
      uint8_t saved, sub;
      uint32_t facing;
    } facings[] = {{1, 4, 1}, {1, 5, 1}, {1, 8, 1}, {1, 6, 0}, {3, 4, 1}, {3, 5, 1}, {3, 8, 0}, {2, 4, 0}};
    for (const auto& f : facings) {
      poke8(kWork + 842, f.saved);
      poke8(kWork + 10, f.sub);
      expect_calls({});
      expect_effect(kWork, {});
      EXPECT_EQ(call(at("Npc_facing_substate"), kWork), f.facing) << int(f.saved) << " " << int(f.sub);
    }
  }
}

// A townsperson whose address is the talk target enters the talk behaviour of its kind at step 0:
// 8 for kind 73, 6 for 52, 7 for 17 and 4 for kind 5. Any other target leaves the work as it is.
TEST_F(NpcRowsTest, EachModulesTalkCheckTakesTheTalkByKindAndItsReleaseFreesTheWork) {
  for (const npc_copy& mod : kNpcCopies) {
    load(mod.module);
    SCOPED_TRACE(mod.module->name);
    const struct {
      uint32_t kind, behaviour;
    } kinds[] = {{73, 8}, {52, 6}, {17, 7}, {5, 4}};
    for (const auto& k : kinds) {
      pattern(kWork, kWorkBytes, 0x19);
      poke8(kWork + 2, k.kind);
      // Starts with bits 1, 4, 5 and 6 set along with bit 0. Taking the talk clears bit 1 and sets
      // bit 2, so 0x73 becomes 0x75 and the other flags have to survive.
      put_halves(kWork + 840, {0x73});
      poke32(kTalkTarget, kWork);
      const std::vector<uint8_t> before = bytes(kWork, kWorkBytes);
      expect_calls({});
      expect_effect(kWork, {{9, 1, k.behaviour}, {843, 1, 0}, {840, 2, 0x75}});
      call(mod.at("Npc_talk_check"), kWork);
      EXPECT_EQ(bytes(kWork, kWorkBytes), with(before, {{9, 1, int32_t(k.behaviour)}, {843, 1, 0}, {840, 2, 0x75}}))
          << k.kind;
      // An address just inside the work is not the work itself. The call must write nothing, and
      // the behaviour chosen a moment ago must stay.
      poke32(kTalkTarget, kWork + 4);
      expect_calls({});
      expect_effect(kWork, {});
      call(mod.at("Npc_talk_check"), kWork);
      EXPECT_EQ(peek8(kWork + 9), k.behaviour);
    }
    if (mod.at("Obj_work960_release") == 0) continue;  // a stage whose set leaves it out
    // Drops the calls recorded so far, so the list compared below holds only what this one release
    // makes.
    import_calls.clear();
    expect_calls({{"func_80031824", {kWork}}});
    expect_effect(kWork, {});
    call(mod.at("Obj_work960_release"), kWork);
    EXPECT_EQ(args_of_release(), std::vector<uint32_t>{kWork});
  }
}

}  // namespace npc_rows_test
