// The main gate ruins' scene actors called at their own entries on works
// filled with a pattern: the byte-script face channels of the spark actor,
// cast actors 2 to 5 and the scene actor; the cut-scripted cast's set-up,
// cut routines and timed face channels; the talker's and crowd's set-ups and
// flap, the spark, the hovering actor's last flight, the idle routine; cast
// actor 1's set-up and steps, actor 2's second-scene set-up and actor 3's
// set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_scene_actors_fixture.h"

namespace st1a_actor_rows_test {

using st1a_scene_actors_fixture::kEventState;
using st1a_scene_actors_fixture::kModel;
using st1a_scene_actors_fixture::kScripts;
using st1a_scene_actors_fixture::kWork;
using std::pair;
using std::vector;
using starts_t = vector<pair<uint32_t, uint32_t>>;

// These are byte offsets into the 1444-byte work. The cast's routines take a pointer to their
// block as a separate argument, so tests pass these addresses, while expected effects count from
// kWork (block offset +8 of the second block is listed as 1256).
constexpr uint32_t kBlock840 = kWork + 840;
constexpr uint32_t kBlock1248 = kWork + 1248;
constexpr uint32_t kFx = 0x801A1000;
constexpr uint32_t kCast1Faces = 0x8013231C;
constexpr int kNone = -1;

// Each model helper below reads the state before the call, works out the calls and the fields that
// should change, registers both, and then runs the real routine. A test therefore has to finish
// its pokes before it calls a helper, because the expectation is derived from memory at that
// moment.
class St1aActorRowsTest : public st1a_scene_actors_fixture::St1aSceneActorsTest {
 protected:
  // The order matters here: the pattern covers the whole work first, then the model pointer at
  // +136 and the three signed position halves at +20, +22 and +24 are laid over it. Those words no
  // longer match pat(), which a whole-work comparison has to allow for.
  St1aActorRowsTest() {
    declare_work(kFx, 72);  // the effect the allocator hands out, outside the pools
    // The factor 37 is odd, so neighbouring bytes differ and the pattern repeats only after 256
    // bytes. A store to a wrong offset or of a wrong width is then likely to show up.
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke32(kWork + 136, kModel);
    put_halves(kWork + 20, {-1234, 321, 2345});
  }
  // The byte the work held at offset i before the routine ran.
  static uint8_t pat(uint32_t i) { return uint8_t(0x5B + 37 * i); }
  // Builds the word from four pattern bytes with the lowest address in the lowest bits, so it can
  // be compared directly with peek32 of an untouched word.
  uint32_t pat32(uint32_t i) const {
    return pat(i) | uint32_t(pat(i + 1)) << 8 | uint32_t(pat(i + 2)) << 16 | uint32_t(pat(i + 3)) << 24;
  }
  // The cut cast's face step (block at +1248) as the game plays it:
  // its calls and its whole effect, then the call.
  void cut_face_step() {
    // The block holds two script pointers at +0 and +4, then an index byte and a countdown byte
    // for each channel at +8/+9 and +10/+11. A script is a row of byte pairs, a cell and its
    // countdown, ended by 126 (hold) or 127 (start again).
    const uint32_t b = kWork + 1248;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    for (uint32_t ch = 0; ch < 2; ++ch) {
      const uint32_t script = peek32(b + 4 * ch), index_at = b + 8 + 2 * ch, count_at = index_at + 1;
      const uint32_t count = peek8(count_at);
      if (count != 0) {
        // While the countdown is above 0 the channel only lowers it and draws nothing. A cell with
        // countdown 2 therefore lasts three calls: one that shows it and two that count 2 down to
        // 0. The next call reads the script again.
        fields.push_back({count_at - kWork, 1, count - 1});
        continue;
      }
      uint32_t index = peek8(index_at);
      uint32_t cell = peek8(script + index);
      // Holding on 126 writes neither index nor countdown. The countdown stays 0 and the index
      // stays on the 126, so later calls read the same byte again and the last cell drawn stays
      // up.
      if (cell == 126) continue;
      if (cell == 127) {
        // The restart happens within the same call: the first cell is fetched and drawn at once,
        // so a looping script loses no frame on its 127. The countdown below then comes from byte
        // 1 and the index ends at 2.
        index = 0;
        cell = peek8(script);
      }
      calls.push_back({"func_8002D404", {cell, 62, 58, 4}});
      calls.push_back({"func_8002D320", {peek32(kWork + 136), ch == 0 ? 0x000E000Du : 0x0010000Fu, cell + 0x100}});
      // The index still points at the cell just drawn, so its countdown is the next byte. The
      // index then moves by 2 to reach the following pair.
      fields.push_back({count_at - kWork, 1, peek8(script + index + 1)});
      fields.push_back({index_at - kWork, 1, index + 2});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x80117950, kWork, b);
  }
  // Models the eight cut routines from two inputs: the step byte at +9, which picks animation
  // work, and the step timer, which picks face cues. In most of them the two are independent, so
  // one call can do both.
  void cut_routine(uint32_t routine) {
    const uint32_t step = peek8(kWork + 9);
    const int32_t f = int32_t(peek32(st1a_scene_actors_fixture::kStepTimer));
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    // The three lambdas that follow separate the calls from the stores: advance and anim add an
    // expected import call, while next adds a store of the step byte. In these models a step that
    // starts an animation does not advance it in the same call.
    const auto advance = [&] { calls.push_back({"func_80032488", {kWork}}); };
    const auto anim = [&](uint32_t n) { calls.push_back({"func_800322A8", {kWork, n, 0}}); };
    const auto next = [&] { fields.push_back({9, 1, step + 1}); };
    // Starting channel A stores the script pointer from its table and clears index and countdown
    // together as one halfword at 1256. With the countdown at 0, the next face step reads the
    // first pair straight away.
    const auto a = [&](uint32_t n) {
      fields.push_back({1248, 4, peek32(0x80132B2C + 4 * n)});
      fields.push_back({1256, 2, 0});
    };
    // Channel B works the same way from its own table, with its pointer at 1252 and its index and
    // countdown at 1258. Entry n of one table has no tie to entry n of the other.
    const auto b = [&](uint32_t n) {
      fields.push_back({1252, 4, peek32(0x80132BAC + 4 * n)});
      fields.push_back({1258, 2, 0});
    };
    switch (routine) {
      case 0x80117B58:
        if (step == 0) {
          a(0);
          b(0);
          anim(17);
          next();
        }
        break;
      case 0x80117BCC:
        if (step == 0) {
          anim(17);
          next();
        } else if (step == 1) {
          // This is the only advance before the routine reaches step 2, which has no branch. The
          // routine then does nothing until +9 is changed from elsewhere, and steps 3 and 4 carry
          // on from there.
          advance();
          next();
        } else if (step == 3) {
          b(9);
          a(5);
          next();
          advance();
        } else if (step == 4) {
          advance();
        }
        break;
      case 0x80117C8C:
        if (step == 0) {
          b(1);
          a(1);
          anim(18);
          next();
        } else if (step == 2) {
          // The halfword at +86 is cleared only on this step, together with the change from
          // animation 18 to 19. The steps before and after it leave the halfword as it was.
          fields.push_back({86, 2, 0});
          anim(19);
          next();
        } else if (step == 1 || step == 3) {
          advance();
        }
        // These cues sit outside the step chain, so they fire even on a step that no longer
        // advances. On step 4 at timer 50, channel B still starts face 4 although no import is
        // called.
        if (f == 50) b(4);
        if (f == 120) b(1);
        break;
      case 0x80117D98:
        if (step == 0) {
          anim(20);
          next();
        } else if (step == 2) {
          anim(0);
          next();
        } else if (step == 1 || step == 3) {
          advance();
        }
        // The cue at timer 0 can fall in the same call as step 0, which then starts animation 20
        // and both faces together.
        if (f == 0) {
          a(2);
          b(5);
        }
        if (f == 150) b(2);
        break;
      case 0x80117E8C:
        // This routine ignores the step byte: it advances on every call and leaves +9 alone, so
        // only the timer decides what else happens.
        advance();
        if (f == 0) {
          a(1);
          b(4);
        }
        if (f == 130) b(4);
        if (f == 120 || f == 190) b(1);
        break;
      case 0x80117F2C:
        advance();
        if (f == 0) {
          a(1);
          b(1);
        }
        // Each timer value is an exact match, not a range. At 381, one frame after the last cue,
        // the routine only advances, and a frame skipped by the timer would skip its cue as well.
        if (f == 110 || f == 230 || f == 380) b(1);
        if (f == 40 || f == 120 || f == 260) b(4);
        break;
      case 0x8011801C:
        advance();
        break;
      case 0x8011803C:
        if (step == 0) {
          anim(21);
          next();
        } else if (step == 1) {
          advance();
        }
        if (f == 0) {
          a(3);
          b(3);
        }
        if (f == 40 || f == 145) b(3);
        if (f == 20 || f == 60) b(6);
        break;
      default:
        // A routine with no model is reported as a failure, but the helper carries on and
        // registers an empty effect for it. A new routine needs its own case before a row can use
        // it.
        ADD_FAILURE() << "no model of " << std::hex << routine;
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(routine, kWork, kWork + 1248);
  }
  // Cast 1's steps 0, 1, 4 and 6 as the game plays them: their
  // whole effect on the work (they make no calls), then the call.
  void cast1_step(uint32_t routine) {
    // The step at +9 selects the phase and the sub-step at +10 a stage within it. Cut number and
    // timer are read as a pair, because the same timer value means different things in different
    // cuts.
    const uint32_t step = peek8(kWork + 9), sub = peek8(kWork + 10);
    const uint32_t cut = peek8(st1a_scene_actors_fixture::kCutByte);
    const int32_t tm = int32_t(peek32(st1a_scene_actors_fixture::kStepTimer));
    const auto at = [&](uint32_t c, int32_t t) { return cut == c && tm == t; };
    const auto in = [&](std::initializer_list<int32_t> l) {
      for (int32_t x : l)
        if (x == tm) return true;
      return false;
    };
    std::vector<field_value> f;
    // A face start stores the script and resets three bytes to 0, 0xFF and 0, the same values the
    // byte-script channels start from. The table holds one word per face, so face 9 is read from
    // kCast1Faces + 36.
    const auto face = [&](uint32_t n) {
      f.push_back({844, 4, peek32(kCast1Faces + 4 * n)});
      f.push_back({848, 1, 0});
      f.push_back({849, 1, 0xFF});
      f.push_back({850, 1, 0});
    };
    // A step change also clears the sub-step, so the next step begins at its sub-step 0. A change
    // of sub-step alone leaves the step byte as it is.
    const auto to_step = [&](uint32_t k) {
      f.push_back({9, 1, k});
      f.push_back({10, 1, 0});
    };
    const auto to_sub = [&](uint32_t s) { f.push_back({10, 1, s}); };
    const auto anim = [&](uint32_t n) { f.push_back({172, 1, n}); };
    const auto from = [&](uint32_t k) { f.push_back({842, 2, k}); };
    const auto held = [&] { f.push_back({173, 1, 255}); };
    if (routine == 0x80112854 && step == 0) {
      held();
      if (cut == 21 && in({10, 230})) face(9);
      if (cut == 21 && in({60, 160})) face(8);
      if (cut == 21 && tm == 110) face(1);
      // Leaving step 0 needs cut 23 and timer 1 together. The other cues in this step need cut 21,
      // so during cut 22 only the 255 at +173 is written.
      if (at(23, 1)) {
        face(2);
        to_step(1);
      }
    } else if (routine == 0x80112954 && step == 1) {
      held();
      if (cut == 23 && in({20, 275})) face(11);
      if (cut == 23 && in({50, 70, 140, 220})) face(10);
      if (cut == 23 && in({60, 115, 210, 258})) face(2);
      if (at(24, 1)) {
        face(1);
        to_step(2);
      }
    } else if (routine == 0x80112D7C && step == 4) {
      if (at(32, 1)) {
        anim(6);
        from(0);
        face(2);
        f.push_back({851, 1, 2});
        to_step(5);
      }
    } else if (routine == 0x80112F48 && step == 6) {
      // Sub-step 0 tests only the timer, not the cut, and requires exactly 63. At 64 nothing is
      // written, so the actor would stay in this sub-step until the timer reads 63 again.
      if (sub == 0 && tm == 63) {
        anim(7);
        from(0);
        to_sub(1);
      } else if (sub == 1 && peek8(kWork + 164) == 13) {
        // This stage waits for the byte at +164 to reach 13 rather than for a time. Animation 7 is
        // then set again with 13 in the halfword at +842, where sub-step 0 had put 0.
        anim(7);
        from(13);
        to_sub(2);
      } else if (sub == 2) {
        held();
        if (tm == 80) face(14);
        if (tm == 125) face(5);
        if (tm == 140) face(15);
        if (tm == 164) to_sub(3);
      } else if (sub == 3 && at(34, 1)) {
        to_step(7);
      }
    } else {
      // Routine and step must match together. A valid routine called with another step also lands
      // here, because the model describes each routine only for the step it serves.
      ADD_FAILURE() << "no model of " << std::hex << routine << " in step " << step;
    }
    expect_calls({});
    expect_effect(kWork, f);
    call(routine, kWork, kEventState, kWork + 840);
  }
  // A byte-script face step (block at +1248: scripts +4 and +8, current,
  // shown and index bytes from +12 and +15) as the game plays it.
  void byte_face_step(uint32_t routine, uint32_t width, uint32_t height, uint32_t columns,
                      uint32_t part_a, uint32_t part_b) {
    // Here a script is a plain row of cells with no countdowns, so it moves one byte per call.
    // Each channel keeps three bytes: the current cell, the cell last shown and the index.
    const uint32_t b = kWork + 1248;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    for (uint32_t ch = 0; ch < 2; ++ch) {
      const uint32_t script = peek32(b + 4 + 4 * ch), c = 1248 + 12 + 3 * ch;
      uint32_t index = peek8(kWork + c + 2);
      const uint32_t next = peek8(script + index + 1);
      // The byte after the current one decides the move: 126 keeps the index, 127 sends it to 0,
      // and any other value steps forward. The index moves before the cell is read, so a freshly
      // started script {9, 10, 126} shows 10 on its first call, not 9.
      if (next != 126) index = next == 127 ? 0 : index + 1;
      const uint32_t cell = peek8(script + index);
      // Drawing is skipped when the cell equals the one last shown. A start sets the shown byte to
      // 0xFF, so the first call draws unless the script's cell is itself 0xFF.
      if (cell != peek8(kWork + c + 1)) {
        calls.push_back({"func_8002D404", {cell, width, height, columns}});
        calls.push_back({"func_8002D320", {peek32(kWork + 136), ch == 0 ? part_a : part_b, cell + 0x100}});
      }
      // All three bytes are expected even when nothing is drawn. The current and shown bytes end
      // up equal, and on a hold the stores simply repeat the old values.
      fields.push_back({c, 1, cell});
      fields.push_back({c + 1, 1, cell});
      fields.push_back({c + 2, 1, index});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(routine, kWork, b);
  }
  // Word n of `table` names script n, at `base` + 64 n.
  void seed_table(uint32_t table, uint32_t count, uint32_t base) {
    // Scripts are spaced 64 bytes apart, so a pointer read back from the work shows which entry
    // was taken: base + 0x2C0 can only be entry 11.
    for (uint32_t n = 0; n < count; ++n) poke32(table + 4 * n, base + 64 * n);
  }
  // The set-up every scene model shares: drawn bit, model bound with no
  // subtype pointer, +120 cleared, scale 512 x 3 and colour 0x4210.
  void expect_model_setup() {
    EXPECT_EQ(peek8(kWork), pat(0) | 2u);
    // An ASSERT in a helper returns from the helper alone, so the test that called it goes on. It
    // is needed here because the next lines index the recorded calls.
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    EXPECT_EQ(peek32(kWork + 120), 0u);
    // The two words cover four halves: 0x0200 at +344, +346 and +348, and 0x4210 at +350. The
    // lower half of the second word is thus the third scale value.
    EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
    EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
  }
  // Returns the first four arguments of each recorded call, in call order. Comparing the whole
  // list checks the number and the order of the requests as well as their values.
  vector<vector<uint32_t>> offsets_asked() const {
    vector<vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("func_8002D404"))
      out.push_back({c.args[0], c.args[1], c.args[2], c.args[3]});
    return out;
  }
  vector<vector<uint32_t>> cells_written() const {
    vector<vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("func_8002D320"))
      out.push_back({c.args[0], c.args[1], c.args[2]});
    return out;
  }
};

// ---- byte-script face channels ---------------------------------------------------------

struct face_copy {
  // One row describes one copy of the same face code: its two start routines, its step, the two
  // script tables and the drawing arguments. The block layout is shared by all copies, so one test
  // body can serve every row.
  const char* name;
  uint32_t start_a, start_b, step;
  uint32_t table_a, table_b;
  uint32_t width, height, columns;
  uint32_t part_a, part_b;
};

// A new copy of the face code needs only a row here, provided it keeps the block layout of +4/+8
// for scripts and +12 to +17 for state. Casts 3 and 4 share their sizes but differ in tables and
// parts.
const face_copy kFaceCopies[] = {
    {"spark actor", 0x80111BF0, 0x80111C18, 0x80111C40, 0x801320F0, 0x80132100, 62, 58, 4, 0x00050004,
     0x00070006},
    {"cast 2", 0x80114478, 0x801144A0, 0x801144C8, 0x8013258C, 0x801325DC, 42, 51, 6, 0x00110010,
     0x00130012},
    {"cast 3", 0x80114B20, 0x80114B48, 0x80114B70, 0x801326B4, 0x801326C8, 51, 55, 5, 0x00110010,
     0x00130012},
    {"cast 4", 0x801157D8, 0x80115800, 0x80115828, 0x801327F8, 0x8013282C, 51, 55, 5, 0x0010000F,
     0x00120011},
    {"cast 5", 0x801165AC, 0x801165D4, 0x801165FC, 0x80132A58, 0x80132A98, 42, 64, 6, 0x00110010,
     0x00130012},
    {"scene actor", 0x801190C4, 0x801190EC, 0x80119114, 0x80132D38, 0x80132D64, 62, 58, 4, 0x000E000D,
     0x0010000F},
};

TEST_F(St1aActorRowsTest, EachByteFaceCopyStartsFromItsTablesAndWritesItsGridToItsParts) {
  const uint32_t b = kBlock1248;
  for (const face_copy& c : kFaceCopies) {
    SCOPED_TRACE(c.name);
    // The pattern is laid again for each row, and the recorded calls are dropped, so a start
    // routine that does nothing cannot pass on values left by the row before.
    for (uint32_t i = 0; i < 20; ++i) poke8(b + i, pat(1248 + i));
    forget_calls();
    const uint32_t script_a = kScripts, script_b = kScripts + 64;
    // Channel A is started from entry 3 and channel B from entry 5. The different entry numbers
    // help show that each routine uses its own table and its own argument.
    poke32(c.table_a + 4 * 3, script_a);
    poke32(c.table_b + 4 * 5, script_b);
    // Each value picks its own position, giving the script bytes 9, 10 and 126 at offsets 0, 1 and
    // 2.
    for (uint8_t v : {9, 10, 126}) poke8(script_a + (v == 9 ? 0 : v == 10 ? 1 : 2), v);
    poke8(script_b, 4);
    poke8(script_b + 1, 127);

    expect_effect(kWork, {{1252, 4, script_a}, {1260, 1, 0}, {1261, 1, 0xFF}, {1262, 1, 0}});
    call(c.start_a, b, 3);
    EXPECT_EQ(peek32(b + 4), script_a);
    EXPECT_EQ(peek8(b + 12), 0u);
    EXPECT_EQ(peek8(b + 13), 0xFFu);
    EXPECT_EQ(peek8(b + 14), 0u);
    EXPECT_EQ(peek32(b + 8), pat32(1256));  // channel B untouched
    EXPECT_EQ(peek8(b + 15), pat(1263));
    expect_effect(kWork, {{1256, 4, script_b}, {1263, 1, 0}, {1264, 1, 0xFF}, {1265, 1, 0}});
    call(c.start_b, b, 5);
    EXPECT_EQ(peek32(b + 8), script_b);
    EXPECT_EQ(peek8(b + 15), 0u);
    EXPECT_EQ(peek8(b + 16), 0xFFu);
    EXPECT_EQ(peek8(b + 17), 0u);
    EXPECT_EQ(peek32(b + 4), script_a);

    byte_face_step(c.step, c.width, c.height, c.columns, c.part_a, c.part_b);  // A: 10 (the byte after 9); B: 4 (127 after it)
    EXPECT_EQ(peek8(b + 14), 1u);
    EXPECT_EQ(peek8(b + 12), 10u);
    EXPECT_EQ(peek8(b + 13), 10u);
    EXPECT_EQ(peek8(b + 17), 0u);
    EXPECT_EQ(peek8(b + 15), 4u);
    EXPECT_EQ(peek8(b + 16), 4u);
    byte_face_step(c.step, c.width, c.height, c.columns, c.part_a, c.part_b);  // A held on 10 by the 126; B restarts on 4: nothing new shown
    EXPECT_EQ(peek8(b + 14), 1u);
    // Two steps of two channels give four chances to draw, but only the first step does. In the
    // second step A still has cell 10 and B has cell 4 again, and both equal their shown bytes.
    EXPECT_EQ(offsets_asked(), (vector<vector<uint32_t>>{{10, c.width, c.height, c.columns},
                                                         {4, c.width, c.height, c.columns}}));
    EXPECT_EQ(cells_written(),
              (vector<vector<uint32_t>>{{kModel, c.part_a, 0x10A}, {kModel, c.part_b, 0x104}}));
  }
}

// ---- the cut-scripted cast ----------------------------------------------------------------

constexpr uint32_t kCutFacesA = 0x80132B2C, kCutFacesB = 0x80132BAC;
// The six scripts of channel A take 6 x 64 = 0x180 bytes, so an offset of 0x800 keeps the two sets
// apart and a pointer tells which table it came from.
constexpr uint32_t kCutScriptsB = kScripts + 0x800;

// The expected results are written out by hand, apart from the model in cut_routine, so a mistake
// in the model is caught as well. For a face, kNone means that the channel must still hold its
// pattern.
struct cut_case {
  const char* name;
  uint32_t routine;
  uint8_t step;
  int32_t timer;
  uint8_t step_after;
  starts_t starts;
  size_t ticks;
  int face_a, face_b;
  bool heading_cleared = false;
};

// The rows cover each step with a branch, steps without one, and the timer cues together with some
// values just beside them, such as 130 and 131 or 380 and 381 (one starts a face, the other does
// not).
const cut_case kCutCases[] = {
    {"cut1 step 0", 0x80117B58, 0, 7, 1, {{17, 0}}, 0, 0, 0},
    {"cut1 holds its first pose", 0x80117B58, 1, 0, 1, {}, 0, kNone, kNone},
    {"cut2 step 0", 0x80117BCC, 0, 9, 1, {{17, 0}}, 0, kNone, kNone},
    {"cut2 step 1", 0x80117BCC, 1, 9, 2, {}, 1, kNone, kNone},
    {"cut2 step 2 does nothing", 0x80117BCC, 2, 9, 2, {}, 0, kNone, kNone},
    {"cut2 step 3", 0x80117BCC, 3, 9, 4, {}, 1, 5, 9},
    {"cut2 step 4", 0x80117BCC, 4, 9, 4, {}, 1, kNone, kNone},
    {"cut3 step 0", 0x80117C8C, 0, 10, 1, {{18, 0}}, 0, 1, 1},
    {"cut3 step 1 at 50", 0x80117C8C, 1, 50, 1, {}, 1, kNone, 4},
    {"cut3 step 2 at 120", 0x80117C8C, 2, 120, 3, {{19, 0}}, 0, kNone, 1, true},
    {"cut3 step 3", 0x80117C8C, 3, 51, 3, {}, 1, kNone, kNone},
    {"cut3 step 4 holds", 0x80117C8C, 4, 50, 4, {}, 0, kNone, 4},
    {"cut4 step 0 at 0", 0x80117D98, 0, 0, 1, {{20, 0}}, 0, 2, 5},
    {"cut4 step 2 at 150", 0x80117D98, 2, 150, 3, {{0, 0}}, 0, kNone, 2},
    {"cut4 step 3", 0x80117D98, 3, 149, 3, {}, 1, kNone, kNone},
    {"cut5 at 0", 0x80117E8C, 6, 0, 6, {}, 1, 1, 4},
    {"cut5 at 130", 0x80117E8C, 0, 130, 0, {}, 1, kNone, 4},
    {"cut5 at 120", 0x80117E8C, 2, 120, 2, {}, 1, kNone, 1},
    {"cut5 at 190", 0x80117E8C, 2, 190, 2, {}, 1, kNone, 1},
    {"cut5 at 131", 0x80117E8C, 2, 131, 2, {}, 1, kNone, kNone},
    {"cut6 at 0", 0x80117F2C, 2, 0, 2, {}, 1, 1, 1},
    {"cut6 at 110", 0x80117F2C, 2, 110, 2, {}, 1, kNone, 1},
    {"cut6 at 230", 0x80117F2C, 2, 230, 2, {}, 1, kNone, 1},
    {"cut6 at 380", 0x80117F2C, 2, 380, 2, {}, 1, kNone, 1},
    {"cut6 at 40", 0x80117F2C, 2, 40, 2, {}, 1, kNone, 4},
    {"cut6 at 120", 0x80117F2C, 2, 120, 2, {}, 1, kNone, 4},
    {"cut6 at 260", 0x80117F2C, 2, 260, 2, {}, 1, kNone, 4},
    {"cut6 at 381", 0x80117F2C, 2, 381, 2, {}, 1, kNone, kNone},
    {"cut7", 0x8011801C, 5, 0, 5, {}, 1, kNone, kNone},
    {"cut8 step 0 at 0", 0x8011803C, 0, 0, 1, {{21, 0}}, 0, 3, 3},
    {"cut8 step 1 at 20", 0x8011803C, 1, 20, 1, {}, 1, kNone, 6},
    {"cut8 step 1 at 60", 0x8011803C, 1, 60, 1, {}, 1, kNone, 6},
    {"cut8 step 1 at 40", 0x8011803C, 1, 40, 1, {}, 1, kNone, 3},
    {"cut8 step 1 at 145", 0x8011803C, 1, 145, 1, {}, 1, kNone, 3},
    {"cut8 step 2 at 41", 0x8011803C, 2, 41, 2, {}, 0, kNone, kNone},
};

TEST_F(St1aActorRowsTest, CutRoutinesStepAnimateAndStartFacesOnTheirFrames) {
  seed_table(kCutFacesA, 6, kScripts);
  seed_table(kCutFacesB, 10, kCutScriptsB);
  const uint32_t b = kBlock1248;
  for (const cut_case& c : kCutCases) {
    SCOPED_TRACE(c.name);
    // Twelve bytes cover both script pointers and both index and countdown pairs. Restoring them
    // lets each row tell a started channel from one left alone.
    for (uint32_t i = 0; i < 12; ++i) poke8(b + i, pat(1248 + i));
    poke8(kWork + 9, c.step);
    // A nonzero value is placed at +86 so that the clear in the third cut can be seen, and so that
    // the other routines can be shown to leave it.
    poke16(kWork + 86, 0x0456);
    forget_calls();
    // The cut number is 3 in every row. The routines are called by address and their model reads
    // only the timer, so the number does not select anything here.
    timeline(3, c.timer);
    cut_routine(c.routine);
    EXPECT_EQ(peek8(kWork + 9), c.step_after);
    EXPECT_EQ(starts(), c.starts);
    EXPECT_EQ(ticks(), c.ticks);
    EXPECT_EQ(args_of("func_80032488"), vector<uint32_t>(c.ticks, kWork));
    EXPECT_EQ(args_of("func_800322A8"), vector<uint32_t>(c.starts.size(), kWork));
    if (c.face_a == kNone) {
      EXPECT_EQ(peek32(b), pat32(1248));
      EXPECT_EQ(peek16(b + 8), uint32_t(pat(1256) | pat(1257) << 8));
    } else {
      // A face number turns into a script address through the seeded table: face 5 on channel A
      // gives kScripts + 0x140. The index and countdown must be 0 as well, or the script would not
      // begin at its first pair.
      EXPECT_EQ(peek32(b), kScripts + 64 * uint32_t(c.face_a));
      EXPECT_EQ(peek16(b + 8), 0u);
    }
    if (c.face_b == kNone) {
      EXPECT_EQ(peek32(b + 4), pat32(1252));
      EXPECT_EQ(peek16(b + 10), uint32_t(pat(1258) | pat(1259) << 8));
    } else {
      EXPECT_EQ(peek32(b + 4), kCutScriptsB + 64 * uint32_t(c.face_b));
      EXPECT_EQ(peek16(b + 10), 0u);
    }
    EXPECT_EQ(peek16(kWork + 86), c.heading_cleared ? 0u : 0x0456u);
  }
}

TEST_F(St1aActorRowsTest, CutCastFormASetUpBuildsTheModelAndRunsTheCutAtOnce) {
  poke8(kWork + 8, 0);
  // The table of cut routines is indexed by the cut number, so entry 7 is filled to match the
  // timeline set below. A different cut number would read an entry that this test has not set.
  poke32(0x80132BD4 + 4 * 7, 0x8011801C);  // cut 7: advance every frame
  timeline(7, 3);
  {
    // The cut routine is reached by address; the face step finds both
    // countdowns of the pattern above 0 and lowers them.
    std::vector<field_value> fields = start_copies(bytes(kWork, 1444));
    // These fields join the saved copies of position and angles. The last two are the face
    // countdowns: the pattern gives 8 at 1257 and 82 at 1259, so one face step leaves 7 and 81 and
    // draws nothing.
    fields.insert(fields.end(), {{0, 1, pat(0) | 2u},
                                 {8, 1, 1},
                                 {120, 4, 0},
                                 {344, 4, 0x02000200},
                                 {348, 4, 0x42100200},
                                 {1257, 1, uint8_t(pat(1257) - 1)},
                                 {1259, 1, uint8_t(pat(1259) - 1)}});
    // If the pattern were changed so that a countdown became 0, the face step would read a script
    // through a pattern pointer. These checks stop the test before that can happen.
    ASSERT_NE(pat(1257), 0u);
    ASSERT_NE(pat(1259), 0u);
    // The order is part of the check: the model is bound first, then the cut routine runs, and the
    // shadow call comes last. All of it happens in the one call that also moves the mode from 0 to
    // 1.
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {0x8011801Cu, {kWork, kBlock1248}},
                  {"func_8002C8CC", {kWork, 100, 512, 0}}});
    expect_effect(kWork, fields);
  }
  call(0x80117B0C, kWork, kBlock1248);
  expect_model_setup();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(args_of("func_80032488"), vector<uint32_t>{kWork});
  ASSERT_EQ(calls_of("func_8002C8CC").size(), 1u);
  const port_test::import_call shadow = calls_of("func_8002C8CC")[0];
  EXPECT_EQ((vector<uint32_t>{shadow.args[0], shadow.args[1], shadow.args[2], shadow.args[3]}),
            (vector<uint32_t>{kWork, 100, 512, 0}));
  // The previous position, 16.16 position, angles and 16.16 z saved.
  EXPECT_EQ(peek16(kWork + 44), uint32_t(uint16_t(-1234)));
  EXPECT_EQ(peek16(kWork + 48), 2345u);
  EXPECT_EQ(peek32(kWork + 52), peek32(kWork + 28));
  EXPECT_EQ(peek32(kWork + 60), peek32(kWork + 36));
  EXPECT_EQ(peek32(kWork + 92), peek32(kWork + 84));
}

// This entry is the model part alone. Unlike the full set-up, it must not move the mode byte or
// run a cut routine, so the mode stays 0 and nothing is advanced.
TEST_F(St1aActorRowsTest, CutCastModelSetUpLeavesTheModeAlone) {
  poke8(kWork + 8, 0);
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  expect_effect(kWork, {{0, 1, pat(0) | 2u}, {120, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  call(0x80117AB4, kWork);
  expect_model_setup();
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(ticks(), 0u);
}

TEST_F(St1aActorRowsTest, CutCastTimedChannelsCountDownHoldAndRestart) {
  const uint32_t b = kBlock1248;
  seed_table(kCutFacesA, 6, kScripts);
  seed_table(kCutFacesB, 10, kCutScriptsB);
  const uint32_t a_script = kScripts + 64 * 2, b_script = kCutScriptsB + 64 * 6;
  // Script A is the pair (5, 2) followed by 127, and script B is the pair (1, 0) followed by 126.
  // In both, the third byte is the end mark, at index 2.
  for (uint8_t v : {5, 2, 127}) poke8(a_script + (v == 5 ? 0 : v == 2 ? 1 : 2), v);
  for (uint8_t v : {1, 0, 126}) poke8(b_script + (v == 1 ? 0 : v == 0 ? 1 : 2), v);
  expect_effect(kWork, {{1248, 4, a_script}, {1256, 1, 0}, {1257, 1, 0}});
  call(0x80117910, b, 2);
  expect_effect(kWork, {{1252, 4, b_script}, {1258, 1, 0}, {1259, 1, 0}});
  call(0x80117930, b, 6);
  EXPECT_EQ(peek32(b), a_script);
  EXPECT_EQ(peek32(b + 4), b_script);
  EXPECT_EQ(peek32(b + 8), 0u);
  // The index is set by hand to the end mark and the countdown is already 0, so B is in its hold
  // from the first call and must not draw cell 1.
  poke8(b + 10, 2);  // B already at its 126
  forget_calls();
  // Traced for A: call 1 draws 5 and sets the countdown to 2, calls 2 and 3 lower it to 1 and 0,
  // and call 4 meets the 127 and draws 5 again. Index and countdown are then both 2.
  for (int f = 0; f < 4; ++f) cut_face_step();
  // A: cell 5 for 3 frames, then the 127 starts it again on cell 5.
  EXPECT_EQ(cells_written(), (vector<vector<uint32_t>>{{kModel, 0x000E000D, 0x105}, {kModel, 0x000E000D, 0x105}}));
  EXPECT_EQ(offsets_asked(), (vector<vector<uint32_t>>{{5, 62, 58, 4}, {5, 62, 58, 4}}));
  EXPECT_EQ(peek8(b + 8), 2u);
  EXPECT_EQ(peek8(b + 9), 2u);
  EXPECT_EQ(peek8(b + 10), 2u);
  EXPECT_EQ(peek8(b + 11), 0u);
}

// ---- talker, crowd, spark, hover, idle ------------------------------------------------------

TEST_F(St1aActorRowsTest, TalkerSetUpStartsAnimation1AndTheFlap) {
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  expect_effect(kWork, {{0, 1, pat(0) | 2u},
                        {8, 1, 1},
                        {120, 4, 0},
                        {172, 1, 1},
                        {173, 1, 255},
                        {344, 4, 0x02000200},
                        {348, 4, 0x42100200},
                        {840, 2, 0},
                        {842, 2, 1}});
  call(0x8010C1C8, kWork, kBlock840);
  expect_model_setup();
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
  EXPECT_EQ(peek16(kWork + 840), 0u);
  EXPECT_EQ(peek16(kWork + 842), 1u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// With the flag set, the counter at +14 goes up by one, and the cell at +276 changes when the old
// count is a multiple of 4: 7 becomes 8, and anything else becomes 7. With the flag clear, the
// counter stands still and the cell is set to 7.
TEST_F(St1aActorRowsTest, TalkerFlapChangesTheCellOnEveryFourthCount) {
  struct flap_case {
    uint16_t flag;
    uint8_t counter, cell, counter_after, cell_after;
  };
  // The row with 255 shows the byte counter wrapping to 0 with no change of cell, as 255 is not a
  // multiple of 4; the row with 0 then changes it. The 0x33 rows show that an unknown cell falls
  // back to 7.
  const flap_case cases[] = {
      {1, 8, 7, 9, 8},    {1, 12, 8, 13, 7}, {1, 12, 0x33, 13, 7}, {1, 13, 8, 14, 8},
      {1, 255, 7, 0, 7},  {1, 0, 7, 1, 8},   {0, 13, 8, 13, 7},    {0, 12, 0x33, 12, 7},
  };
  for (const flap_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << c.flag << " counter " << int(c.counter) << " cell "
                                    << int(c.cell));
    poke16(kWork + 842, c.flag);
    poke8(kWork + 14, c.counter);
    poke8(kWork + 276, c.cell);
    expect_calls({});
    expect_effect(kWork, {{14, 1, c.counter_after}, {276, 1, c.cell_after}});
    call(0x8010C254, kWork, kBlock840);
    EXPECT_EQ(peek8(kWork + 14), c.counter_after);
    EXPECT_EQ(peek8(kWork + 276), c.cell_after);
    EXPECT_EQ(peek8(kWork + 275), pat(275));
    EXPECT_EQ(peek8(kWork + 277), pat(277));
  }
  EXPECT_TRUE(import_calls.empty());
}

// The class byte at +2 has two values during this one call: the kind's entry from the word table
// while the model is bound, and 48 afterwards. Setting 48 before the bind would make the bind see
// the wrong class.
TEST_F(St1aActorRowsTest, CrowdSetUpBindsItsKindThenTakesClass48AndItsFirstAnimation) {
  poke8(kWork + 3, 2);
  poke32(0x80131DDC + 4 * 2, 61);
  poke8(0x80131DF0 + 2 * 2, 6);
  uint32_t bound_class = 0;
  // The class has to be read inside the answered import, because by the time the routine returns
  // it has been overwritten with 48.
  answer_import("func_8002F9C4", [&](const port_test::import_call&) {
    bound_class = peek8(kWork + 2);
    return 1u;
  });
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  // The mode is stored here as a whole word, so the bytes at +9 to +11 become 0 along with it. The
  // first animation, 6, comes from the kind's entry in a table with 2 bytes per kind.
  expect_effect(kWork, {{0, 1, pat(0) | 2u},
                        {2, 1, 48},
                        {8, 4, 1},
                        {120, 4, 0},
                        {172, 1, 6},
                        {173, 1, 255},
                        {344, 4, 0x02000200},
                        {348, 4, 0x42100200},
                        {840, 2, 0}});
  call(0x8010C3CC, kWork, kBlock840);
  EXPECT_EQ(bound_class, 61u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), vector<uint32_t>{0});
  EXPECT_EQ(peek8(kWork), pat(0) | 2u);
  EXPECT_EQ(peek8(kWork + 2), 48u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
  EXPECT_EQ(peek8(kWork + 172), 6u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
  EXPECT_EQ(peek16(kWork + 840), 0u);
  EXPECT_EQ(peek32(kWork + 8), 1u);
}

// The count at +12 selects an 8-byte entry of three signed offsets, which are added to the actor's
// position: x is -1234 + 40 = -1194, y is 321 - 15 = 306 and z is 2345 + 7 = 2352.
TEST_F(St1aActorRowsTest, SparkIsAnEffectAtTheActorPlusTheCountsOffset) {
  poke8(kWork + 12, 3);
  put_halves(0x80132130 + 8 * 3, {40, -15, 7});
  // The entry before the chosen one is filled with large offsets, so an index that is one too low
  // gives a clearly different position.
  put_halves(0x80132130 + 8 * 2, {1000, 1000, 1000});
  for (uint32_t i = 0; i < 72; ++i) poke8(kFx + i, uint8_t(0xC3 ^ i));
  answer_import("func_80031618", [](const port_test::import_call&) { return kFx; });
  expect_calls({{"func_80031618", {}}});
  expect_effect(kWork, {});
  expect_effect(kFx, {{0, 1, 5},
                      {2, 1, 0x80},
                      {3, 1, 0x41},
                      {13, 1, 3},
                      {56, 2, uint16_t(-1234 + 40)},
                      {58, 2, uint16_t(321 - 15)},
                      {60, 2, uint16_t(2345 + 7)}});
  call(0x80111D88, kWork);
  EXPECT_EQ(peek8(kFx + 13), 3u);
  EXPECT_EQ(peek8(kFx + 2), 0x80u);
  EXPECT_EQ(peek8(kFx + 3), 0x41u);
  EXPECT_EQ(peek8(kFx + 0), 5u);
  EXPECT_EQ(peek_s16(kFx + 56), -1234 + 40);
  EXPECT_EQ(peek_s16(kFx + 58), 321 - 15);
  EXPECT_EQ(peek_s16(kFx + 60), 2345 + 7);
  EXPECT_EQ(peek8(kWork + 12), 3u);  // the caller counts
  // None free: nothing written.
  answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  // The count is moved to 2, whose offset is 1000. If the routine wrote to the effect after the
  // allocator returned 0, the position would no longer be the -1194 checked below.
  poke8(kWork + 12, 2);
  expect_calls({{"func_80031618", {}}});
  expect_effect(kWork, {});
  expect_effect(kFx, {});
  call(0x80111D88, kWork);
  EXPECT_EQ(peek_s16(kFx + 56), -1234 + 40);
  EXPECT_EQ(peek8(kWork + 12), 2u);
}

// The two signed halves at +68 and +70 are passed on as the second and third arguments of the move
// call, with 0 as the fourth, and the move comes before the animation advance.
TEST_F(St1aActorRowsTest, HoverLastFlightMovesAndAdvancesWithoutFaceCues) {
  poke16(kWork + 68, 37);
  // A negative value is used because the half must be sign-extended on its way into the argument:
  // -12 has to arrive as 0xFFFFFFF4, not as 0x0000FFF4.
  poke16(kWork + 70, uint16_t(-12));
  timeline(9, 1);
  expect_calls({{"func_8002FEA4", {kWork, 37, uint32_t(-12), 0}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  call(0x80112494, kWork, kBlock840);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  const port_test::import_call move = calls_of("func_8002FEA4")[0];
  EXPECT_EQ((vector<uint32_t>{move.args[0], move.args[1], move.args[2], move.args[3]}),
            (vector<uint32_t>{kWork, 37, uint32_t(-12), 0}));
  EXPECT_EQ(args_of("func_80032488"), vector<uint32_t>{kWork});
  // The twelve bytes of the block at +840 must keep their pattern, which shows that no face was
  // started in this phase.
  for (uint32_t i = 840; i < 852; ++i) EXPECT_EQ(peek8(kWork + i), pat(i)) << i;
}

TEST_F(St1aActorRowsTest, SceneActorIdleTouchesNothing) {
  call(0x801190BC, kWork, kEventState, kBlock1248);
  for (uint32_t i = 0; i < 1444; i += 4)
    if (i != 20 && i != 24 && i != 136) {
      // The words at 20, 24 and 136 are skipped since the fixture writes its position and model
      // pointer there. The position ends in the middle of the word at 24, but the whole word is
      // left out.
      EXPECT_EQ(peek32(kWork + i), pat32(i)) << i;
    }
  EXPECT_TRUE(import_calls.empty());
}

// ---- cast actors 1, 2 and 3 ---------------------------------------------------------------


TEST_F(St1aActorRowsTest, Cast1SetUpHoldsAnimation1WithShadowKind1AndFace1) {
  // Entry 1 of the seeded table is kScripts + 64, the pointer expected at +844. The set-up only
  // starts the face; no cell is drawn, so the shown byte is still 0xFF afterwards.
  seed_table(kCast1Faces, 17, kScripts);
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  expect_effect(kWork, {{0, 1, pat(0) | 2u}, {120, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x42100200},
                        {8, 4, 1},
                        {172, 1, 1},
                        {173, 1, 255},
                        {840, 4, 0},
                        {844, 4, kScripts + 64},
                        {848, 1, 0},
                        {849, 1, 0xFF},
                        {850, 1, 0},
                        {851, 1, 1}});
  call(0x8011277C, kWork, kEventState, kBlock840);
  expect_model_setup();
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
  EXPECT_EQ(peek8(kBlock840 + 11), 1u);
  EXPECT_EQ(peek32(kBlock840), 0u);
  EXPECT_EQ(peek32(kBlock840 + 4), kScripts + 64);
  // Read as a halfword, the current cell 0 is the low byte and the shown mark 0xFF the high one,
  // so a single compare checks both.
  EXPECT_EQ(peek16(kBlock840 + 8), 0xFF00u);
  EXPECT_EQ(peek8(kBlock840 + 10), 0u);
  EXPECT_EQ(peek32(kWork + 8), 1u);
}

// Results are written out by hand next to the inputs, as a second check on the model in
// cast1_step. With kNone, the matching field must keep the value it was given before the call.
struct cast1_case {
  const char* name;
  uint32_t routine;
  uint8_t step, sub;
  uint32_t cut;
  int32_t timer;
  uint8_t step_after, sub_after;
  int face;
  bool held;
  int anim = kNone, from = kNone, shadow_kind = kNone;
  uint8_t marker = 0, held_record = 0;
};

// The sub-step starts at a nonzero value in the rows for steps 0, 1 and 4, so a clear on a step
// change can be told from a byte left alone. Several rows pair a cue with a near miss, such as cut
// 32 with cut 31 or marker 13 with 12.
const cast1_case kCast1Cases[] = {
    {"step 0, cut 21 at 10", 0x80112854, 0, 5, 21, 10, 0, 5, 9, true},
    {"step 0, cut 21 at 230", 0x80112854, 0, 5, 21, 230, 0, 5, 9, true},
    {"step 0, cut 21 at 160", 0x80112854, 0, 5, 21, 160, 0, 5, 8, true},
    {"step 0, cut 21 at 110", 0x80112854, 0, 5, 21, 110, 0, 5, 1, true},
    {"step 0, cut 23 at 1", 0x80112854, 0, 5, 23, 1, 1, 0, 2, true},
    {"step 0, cut 22 at 10", 0x80112854, 0, 5, 22, 10, 0, 5, kNone, true},
    {"step 1, cut 23 at 275", 0x80112954, 1, 4, 23, 275, 1, 4, 11, true},
    {"step 1, cut 23 at 140", 0x80112954, 1, 4, 23, 140, 1, 4, 10, true},
    {"step 1, cut 23 at 258", 0x80112954, 1, 4, 23, 258, 1, 4, 2, true},
    {"step 1, cut 24 at 1", 0x80112954, 1, 4, 24, 1, 2, 0, 1, true},
    {"step 1, cut 21 at 20", 0x80112954, 1, 4, 21, 20, 1, 4, kNone, true},
    {"step 4, cut 32 at 1", 0x80112D7C, 4, 3, 32, 1, 5, 0, 2, false, 6, 0, 2},
    {"step 4, cut 31 at 1", 0x80112D7C, 4, 3, 31, 1, 4, 3, kNone, false},
    {"step 6 sub 0 at 63", 0x80112F48, 6, 0, 40, 63, 6, 1, kNone, false, 7, 0},
    {"step 6 sub 0 at 64", 0x80112F48, 6, 0, 40, 64, 6, 0, kNone, false},
    {"step 6 sub 1 on marker 13", 0x80112F48, 6, 1, 40, 2, 6, 2, kNone, false, 7, 13, kNone, 13},
    {"step 6 sub 1 on marker 12", 0x80112F48, 6, 1, 40, 2, 6, 1, kNone, false, kNone, kNone, kNone, 12},
    {"step 6 sub 2 at 80", 0x80112F48, 6, 2, 40, 80, 6, 2, 14, true},
    {"step 6 sub 2 at 140", 0x80112F48, 6, 2, 40, 140, 6, 2, 15, true},
    {"step 6 sub 2 at 164", 0x80112F48, 6, 2, 40, 164, 6, 3, kNone, true},
    {"step 6 sub 3, cut 34 at 1", 0x80112F48, 6, 3, 34, 1, 7, 0, kNone, false},
    {"step 6 sub 3, cut 33 at 1", 0x80112F48, 6, 3, 33, 1, 6, 3, kNone, false},
};

TEST_F(St1aActorRowsTest, Cast1StepsFollowTheirCuesAndClearTheSubStepOnAStepChange) {
  seed_table(kCast1Faces, 17, kScripts);
  const uint32_t b = kBlock840;
  for (const cast1_case& c : kCast1Cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 12; ++i) poke8(b + i, pat(840 + i));
    poke8(kWork + 9, c.step);
    poke8(kWork + 10, c.sub);
    poke8(kWork + 164, c.marker);
    // The value 9 is neither the 255 that marks a hold nor an animation these steps set (6 or 7),
    // so an unexpected store to either byte can be seen.
    poke8(kWork + 172, 9);
    poke8(kWork + 173, 9);
    forget_calls();
    timeline(c.cut, c.timer);
    cast1_step(c.routine);
    EXPECT_EQ(peek8(kWork + 9), c.step_after);
    EXPECT_EQ(peek8(kWork + 10), c.sub_after);
    EXPECT_EQ(peek8(kWork + 173), c.held ? 255u : 9u);
    EXPECT_EQ(peek8(kWork + 172), c.anim == kNone ? 9u : uint32_t(c.anim));
    EXPECT_EQ(peek16(b + 2), c.from == kNone ? uint32_t(pat(842) | pat(843) << 8) : uint32_t(c.from));
    EXPECT_EQ(peek8(b + 11), c.shadow_kind == kNone ? pat(851) : uint32_t(c.shadow_kind));
    if (c.face == kNone) {
      EXPECT_EQ(peek32(b + 4), pat32(844));
    } else {
      EXPECT_EQ(peek32(b + 4), kScripts + 64 * uint32_t(c.face));
      EXPECT_EQ(peek16(b + 8), 0xFF00u);
      EXPECT_EQ(peek8(b + 10), 0u);
    }
    EXPECT_TRUE(import_calls.empty());
  }
}

// Unlike the cast 1 set-up, this one also runs a face step before it starts animation 26. The
// faces are therefore drawn in the same call, and the shown bytes end on the cells instead of
// 0xFF.
TEST_F(St1aActorRowsTest, Cast2SecondSceneSetUpStandsWithFaces11And12AndShowsThemAtOnce) {
  seed_table(0x8013258C, 12, kScripts);
  // Twelve scripts of 64 bytes end at 0x300, so channel B's scripts at 0x400 do not overlap them.
  seed_table(0x801325DC, 13, kScripts + 0x400);
  // The 126 straight after the first cell keeps the index at 0, so the step draws cell 3 itself
  // (as 0x103). With an ordinary cell in that place, the step would have moved on and drawn that
  // one.
  poke8(kScripts + 64 * 11, 3);
  poke8(kScripts + 64 * 11 + 1, 126);
  poke8(kScripts + 0x400 + 64 * 12, 8);
  poke8(kScripts + 0x400 + 64 * 12 + 1, 126);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_8002D404", {3, 42, 51, 6}},
                {"func_8002D320", {kModel, 0x00110010, 0x103}},
                {"func_8002D404", {8, 42, 51, 6}},
                {"func_8002D320", {kModel, 0x00130012, 0x108}},
                {"func_800322A8", {kWork, 26, 0}}});
  // The mode at +8 is raised by one here rather than set to 1: the pattern gives 131, so 132 is
  // expected. The three bytes after it are cleared.
  expect_effect(kWork, {{0, 1, pat(0) | 2u},
                        {8, 1, uint8_t(pat(8) + 1)},
                        {9, 1, 0},
                        {10, 1, 0},
                        {11, 1, 0},
                        {120, 4, 0},
                        {172, 1, 26},
                        {173, 1, 255},
                        {264, 1, 20},
                        {276, 1, 21},
                        {344, 4, 0x02000200},
                        {348, 4, 0x42100200},
                        {1250, 2, 0},
                        {1252, 4, kScripts + 64 * 11},
                        {1256, 4, kScripts + 0x400 + 64 * 12},
                        {1260, 1, 3},
                        {1261, 1, 3},
                        {1262, 1, 0},
                        {1263, 1, 8},
                        {1264, 1, 8},
                        {1265, 1, 0},
                        {1266, 1, 1}});
  call(0x80113E04, kWork, kEventState, kBlock1248);
  expect_model_setup();
  EXPECT_EQ(peek8(kWork + 276), 21u);
  EXPECT_EQ(peek8(kWork + 264), 20u);
  EXPECT_EQ(peek8(kBlock1248 + 18), 1u);
  EXPECT_EQ(peek16(kBlock1248 + 2), 0u);
  EXPECT_EQ(peek32(kBlock1248 + 4), kScripts + 64 * 11);
  EXPECT_EQ(peek32(kBlock1248 + 8), kScripts + 0x400 + 64 * 12);
  // The face step ran once: index 0 held by the 126, cells shown.
  EXPECT_EQ(cells_written(),
            (vector<vector<uint32_t>>{{kModel, 0x00110010, 0x103}, {kModel, 0x00130012, 0x108}}));
  EXPECT_EQ(peek8(kWork + 8), pat(8) + 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(starts(), (starts_t{{26, 0}}));
  EXPECT_EQ(peek8(kWork + 172), 26u);
}

// Both channels start from entry 0 of their tables, and no face step follows: the bind is the only
// call, and both shown bytes stay 0xFF. The first later step then has something to draw.
TEST_F(St1aActorRowsTest, Cast3SetUpHoldsAnimation1WithFaces0) {
  seed_table(0x801326B4, 5, kScripts);
  seed_table(0x801326C8, 4, kScripts + 0x400);
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  // The mode is raised by one from its pattern value, and the step at +9 is cleared. The bytes at
  // +10 and +11 are not in the list, unlike in the second-scene set-up of cast 2.
  expect_effect(kWork, {{0, 1, pat(0) | 2u}, {120, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x42100200},
                        {8, 1, uint8_t(pat(8) + 1)},
                        {9, 1, 0},
                        {172, 1, 1},
                        {173, 1, 255},
                        {1250, 2, 0},
                        {1252, 4, kScripts},
                        {1256, 4, kScripts + 0x400},
                        {1260, 1, 0},
                        {1261, 1, 0xFF},
                        {1262, 1, 0},
                        {1263, 1, 0},
                        {1264, 1, 0xFF},
                        {1265, 1, 0}});
  call(0x80114A7C, kWork, kBlock1248);
  expect_model_setup();
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
  EXPECT_EQ(peek16(kBlock1248 + 2), 0u);
  EXPECT_EQ(peek32(kBlock1248 + 4), kScripts);
  EXPECT_EQ(peek32(kBlock1248 + 8), kScripts + 0x400);
  EXPECT_EQ(peek16(kBlock1248 + 12), 0xFF00u);
  EXPECT_EQ(peek8(kBlock1248 + 15), 0u);
  EXPECT_EQ(peek8(kBlock1248 + 16), 0xFFu);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 8), pat(8) + 1u);
}

}  // namespace st1a_actor_rows_test
