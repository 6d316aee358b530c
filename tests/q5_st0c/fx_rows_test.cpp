// The forest's effect rows, each on this stage's copy: the common effects'
// frames, the model objects' small steps and dispatchers with this stage's
// tables, the particle emitter and fade with this stage's colour steps, the
// shot's two effect set-ups and the releases; every work pattern-filled and
// compared whole with what the step writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"
#include "tests/support/field_puts.h"

namespace fx_rows_test {

// Each work of this pool is 72 bytes, which is why the patterns and comparisons below stop there.
constexpr uint32_t kWork = 0x800A3B40 + 72 * 3;  // slot 3 of the 72-byte pool
constexpr uint32_t kSource = 0x80188000;
constexpr uint32_t kRoutine = 0x801E0500;  // no loaded overlay holds it

using port_test::put;
using port_test::puts;
using port_test::with;

// The two recorded imports stand for the ends a step can have: func_80031988 takes a work that is
// released, and func_80051BAC takes one that its dispatcher draws. Each test checks their
// arguments as well as the work's bytes, because a release shows in the call and need not show in
// the work.
class St0cFxRowsTest : public st0c_fixture::St0cTest {
 protected:
  St0cFxRowsTest() { record({"func_80031988", "func_80051BAC"}); }
  // The fields of a list of puts, as expect_effect takes them.
  static std::vector<field_value> fields_of(const puts& p) {
    std::vector<field_value> out;
    for (const put& x : p) out.push_back({x.off, x.width, uint32_t(x.value)});
    return out;
  }
  // The odd stride of 71 makes all 72 bytes of a work differ from each other, so a value copied
  // from a wrong offset is noticed.
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 71 * i));
  }
};

// The rows come in pairs, an ordinary frame and the edge where the step ends. The growing fade
// counts +11 from 3 to 2, takes 0x202020 off the colour and adds 8 to the half at +36; from 1 it
// reaches 0 and the work is released. The flash adds 6 to +36 until it finds 32 there, then sets
// it to 0 and moves byte +9 from 1 to 2.
TEST_F(St0cFxRowsTest, EachFrameStepWritesItsFieldsOrReleasesTheWork) {
  const struct {
    const char* what;
    uint32_t entry;
    // The before list holds what the step reads and the after list what it writes. In the flash
    // the half at +38 is the colour step, 0x2E000080 + 0x0808 = 0x2E000888; the shrink takes its
    // own away, 0x2E404040 - 0x0800 = 0x2E403840. The plain fade has 3 in byte +12 and grows +36
    // by 3, from 16 to 19. The spin adds 17 and does not wrap at 4096: 4090 becomes 4107.
    puts before, after;
    // True where the step must hand the work to func_80031988 exactly once; false where it must
    // not call it at all.
    bool released;
  } steps[] = {
      {"fade grow", 0x8010B2F4, {{11, 1, 3}, {24, 4, 0x2E808080}, {36, 2, 40}},
       {{11, 1, 2}, {24, 4, 0x2E606060}, {36, 2, 48}}, false},
      {"fade grow, last", 0x8010B2F4, {{11, 1, 1}}, {{11, 1, 0}}, true},
      {"flash grows", 0x8010B358, {{9, 1, 1}, {36, 2, 25}, {24, 4, 0x2E000080}, {38, 2, 0x0808}},
       {{36, 2, 31}, {24, 4, 0x2E000888}}, false},
      {"flash ends", 0x8010B358, {{9, 1, 1}, {36, 2, 32}}, {{36, 2, 0}, {9, 1, 2}}, false},
      {"shrink", 0x8010B43C, {{36, 2, 20}, {24, 4, 0x2E404040}, {38, 2, 0x0800}},
       {{36, 2, 12}, {24, 4, 0x2E403840}}, false},
      {"shrink, gone", 0x8010B43C, {{36, 2, 0}}, {}, true},
      {"fade", 0x8010B490, {{9, 1, 4}, {24, 4, 0x2E505050}, {36, 2, 16}, {12, 1, 3}},
       {{9, 1, 3}, {24, 4, 0x2E464646}, {36, 2, 19}}, false},
      {"fade, out", 0x8010B490, {{9, 1, 0}}, {}, true},
      {"rise home", 0x8010B610, {{56, 2, -4}, {58, 2, 10}, {9, 1, 6}}, {{56, 2, -2}, {58, 2, 9}}, false},
      {"rise home, there", 0x8010B610, {{56, 2, -2}, {58, 2, 10}, {9, 1, 6}}, {{56, 2, 0}, {58, 2, 9}, {9, 1, 0}},
       false},
      {"spin", 0x8010B684, {{12, 2, 4090}}, {{12, 2, 4107}}, false},
      {"spin while active", 0x8010B698, {{12, 2, 100}, {9, 1, 1}}, {{12, 2, 117}}, false},
      {"no spin at rest", 0x8010B698, {{12, 2, 100}, {9, 1, 0}}, {}, false},
      {"empty 1", 0x8010B500, {}, {}, false},
      {"empty 2", 0x8010B54C, {}, {}, false},
      {"empty 3", 0x8010B5BC, {}, {}, false},
      {"empty 4", 0x8010B608, {}, {}, false},
      {"empty 5", 0x8010B67C, {}, {}, false},
      {"release", 0x8010B008, {}, {}, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    pattern(kWork, 72, 0x35);
    // Values go in low byte first, as the routines read them: -4 with width 2 puts 0xFC at +56 and
    // 0xFF at +57.
    for (const put& p : s.before)
      for (uint32_t i = 0; i < p.width; ++i) poke8(kWork + p.off + i, uint8_t(uint32_t(p.value) >> (8 * i)));
    // The copy is taken after the row's own fields are poked, so those count as the starting state
    // and only the step's writes need listing.
    const std::vector<uint8_t> before = bytes(kWork, 72);
    import_calls.clear();
    expect_calls(s.released ? std::vector<port_test::expected_call>{{"func_80031988", {kWork}}}
                            : std::vector<port_test::expected_call>{});
    expect_effect(kWork, fields_of(s.after));
    call(s.entry, kWork);
    // A released work has been handed back, so its bytes are not compared whole here; the release
    // call checked below is the result that counts.
    if (!s.released) {
      EXPECT_EQ(bytes(kWork, 72), with(before, s.after));
    }
    EXPECT_EQ(args_of("func_80031988"), s.released ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
  }
}

// Each row pokes 1 into its selector byte and puts the expected routine in word 1 of the table,
// with another address in word 0. A dispatcher that ignored the selector, or read a wrong byte,
// would run something else or nothing.
TEST_F(St0cFxRowsTest, TheDispatchersRunTheirOwnTables) {
  // The last dispatcher clears word +72 after the state: an 80-byte work.
  constexpr uint32_t kWork80 = 0x800BF118;
  const struct {
    uint32_t entry, table, selector, work;
    bool draws, clears72;
  } rows[] = {{0x8010B580, 0x8010D81C, 9, kWork, false, false},
              {0x8010B640, 0x8010D82C, 9, kWork, false, false},
              {0x8010A590, 0x8010D7D0, 8, kWork, true, false},
              {0x8010B7EC, 0x8010D848, 8, kWork80, false, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.entry);
    // The pattern covers the word at +72 only for the 80-byte work. Its first byte there is 0x4A,
    // so the word is not already 0 when the dispatcher has to clear it.
    pattern(r.work, r.clears72 ? 80 : 72, 0x52);
    poke8(r.work + r.selector, 1);
    put_words(r.table, {0x801E0000, kRoutine});
    address_calls.clear();
    import_calls.clear();
    // Kept only for the failure message of the clearing row. For a 72-byte work this offset lies
    // in the next slot, and the value is not used.
    const uint32_t word72 = peek32(r.work + 72);
    std::vector<port_test::expected_call> calls = {{kRoutine, {r.work}}};
    // The drawing row expects func_80051BAC with the same work, listed after the state's routine.
    if (r.draws) calls.push_back({"func_80051BAC", {r.work}});
    expect_calls(calls);
    expect_effect(r.work, r.clears72 ? std::vector<field_value>{{72, 4, 0}} : std::vector<field_value>{});
    call(r.entry, r.work);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], r.work);
    EXPECT_EQ(args_of("func_80051BAC"), r.draws ? std::vector<uint32_t>{r.work} : std::vector<uint32_t>{});
    if (r.clears72) { EXPECT_EQ(peek32(r.work + 72), 0u) << "was 0x" << std::hex << word72; }
  }
  // The particles: by state with byte +13 set, by subtype without.
  put_words(0x8010D7D8, {0x801E0000, kRoutine, 0x801E0020, 0x801E0030});
  // With +13 set, state 1 picks word 1 of the table. With +13 clear, subtype 1 picks word 3, two
  // words further on, so the states and the subtypes do not share entries. State and subtype are
  // both 1, which leaves byte +13 alone to decide.
  for (const auto& c : {std::pair<uint32_t, uint32_t>{1, 0x801E0500}, {0, 0x801E0030}}) {
    pattern(kWork, 72, 0x13);
    poke8(kWork + 13, c.first);
    poke8(kWork + 8, 1);
    poke8(kWork + 3, 1);
    address_calls.clear();
    expect_calls({{c.second, {kWork}}});
    expect_effect(kWork, {});
    call(0x8010ADA4, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, c.second) << c.first;
  }
}

// The first set-up copies all four halves from the source's +20 to the work's +56. The second
// takes only the first and third, to +28 and +32, and puts -1 between them at +30. The half
// written at +2 also covers the byte at +3: 17024 is 0x4280, so +2 gets 0x80 and +3 gets 0x42.
TEST_F(St0cFxRowsTest, TheShotsEffectSetUpsTakeTheSourcesPosition) {
  pattern(kSource, 64, 0x66);
  put_halves(kSource + 20, {-1234, 56, 789, 0x1357});
  const struct {
    uint32_t entry;
    puts writes;
  } cases[] = {
      {0x80109174, {{2, 2, 17024}, {0, 1, 7}, {56, 2, -1234}, {58, 2, 56}, {60, 2, 789}, {62, 2, 0x1357}}},
      {0x801091B4, {{2, 2, 131}, {0, 1, 3}, {28, 2, -1234}, {30, 2, -1}, {32, 2, 789}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    pattern(kWork, 72, 0x29);
    const std::vector<uint8_t> before = bytes(kWork, 72);
    expect_effect(kWork, fields_of(c.writes));
    // The source goes first and the work second; only the work is expected to change.
    call(c.entry, kSource, kWork);
    EXPECT_EQ(bytes(kWork, 72), with(before, c.writes));
  }
}

// Byte +14 picks a word from the step table, and the life at +11 decides what is done with it.
// Young particles add it eight times, 0x2E000000 + 8 * 0x00010101 = 0x2E080808, those in the
// middle keep their colour, and old ones of subtype 0 lose it four times. Life then drops by one,
// and when it goes from 1 to 0 the state moves from 4 to 5.
TEST_F(St0cFxRowsTest, TheParticleFadeStepsByThisStagesColourSteps) {
  put_words(0x8010D7E8, {0x00010101, 0x00020002});
  const struct {
    const char* what;
    uint8_t subtype, colour_index, life;
    uint32_t colour_after;
    uint8_t state_after;
  } cases[] = {
      {"subtype 1 early", 1, 1, 230, 0x2E000000 + 8 * 0x00020002, 4},
      {"subtype 1 later", 1, 1, 224, 0x2E000000, 4},
      {"subtype 0 early", 0, 0, 63, 0x2E000000 + 8 * 0x00010101, 4},
      {"subtype 0 middle", 0, 0, 40, 0x2E000000, 4},
      {"subtype 0 late", 0, 0, 32, 0x2E000000 - 4 * 0x00010101, 4},
      {"last frame", 0, 0, 1, 0x2E000000 - 4 * 0x00010101, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pattern(kWork, 72, 0x48);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 14, c.colour_index);
    poke8(kWork + 11, c.life);
    poke8(kWork + 8, 4);
    // The step works on the whole word, so starting from colour 0 the late fade borrows from the
    // top byte: 0x2E000000 - 0x00040404 = 0x2DFBFBFC. The expected values rely on that plain
    // subtraction.
    poke32(kWork + 24, 0x2E000000);
    const std::vector<uint8_t> before = bytes(kWork, 72);
    expect_effect(kWork, {{24, 4, c.colour_after}, {11, 1, uint8_t(c.life - 1)}, {8, 1, c.state_after}});
    call(0x8010AF34, kWork);
    EXPECT_EQ(bytes(kWork, 72), with(before, {{24, 4, int32_t(c.colour_after)},
                                              {11, 1, uint8_t(c.life - 1)},
                                              {8, 1, c.state_after}}));
  }
}

// Byte +11 counts the emitter's frames. Count 0 makes a puff, 5 does nothing but count, and 16
// makes the second puff and then gives the emitter's own work back. The last two rows also differ
// in subtype and colour, which choose the particle's life and its word at +20.
TEST_F(St0cFxRowsTest, TheEmitterPuffsAtCounts0And16ThenReleasesItself) {
  constexpr uint32_t kParticle = 0x800A3B40 + 72 * 20;
  answer_import("func_80031618", [](const port_test::import_call&) { return kParticle; });
  const struct {
    uint8_t counter, subtype, colour;
    bool puffs, released;
  } cases[] = {{0, 0, 7, true, false}, {5, 0, 7, false, false}, {16, 1, 3, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.counter));
    pattern(kWork, 72, 0x31);
    pattern(kParticle, 72, 0x77);
    poke8(kWork + 11, c.counter);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 12, 0x83);
    poke8(kWork + 14, c.colour);
    put_halves(kWork + 28, {-300, 40, 500});
    const std::vector<uint8_t> particle = bytes(kParticle, 72);
    import_calls.clear();
    std::vector<port_test::expected_call> calls;
    if (c.puffs) calls.push_back({"func_80031618"});
    if (c.released) calls.push_back({"func_80031988", {kWork}});
    expect_calls(calls);
    // The count goes up in all three cases, even in the frame that releases the work: 16 becomes
    // 17.
    expect_effect(kWork, {{11, 1, uint32_t(c.counter + 1)}});  // the count
    call(0x8010AE10, kWork);
    EXPECT_EQ(peek8(kWork + 11), uint32_t(c.counter + 1));
    EXPECT_EQ(calls_of("func_80031618").size(), c.puffs ? 1u : 0u);
    EXPECT_EQ(args_of("func_80031988"), c.released ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    // Without a puff the import is not asked for a work, so the would-be particle must keep its
    // pattern to the last byte.
    if (!c.puffs) {
      EXPECT_EQ(bytes(kParticle, 72), particle);
      continue;
    }
    // The particle the puff hands its work, whole.
    EXPECT_TRUE(writes_only(kParticle, particle,
                            {{0, 1, 3},
                             {2, 1, 0x83},
                             {3, 1, c.subtype},
                             {12, 1, 0x83},
                             {13, 1, 1},
                             {14, 1, c.colour},
                             {28, 2, uint16_t(-300)},
                             {30, 2, 40},
                             {32, 2, 500},
                             {34, 4, 0x001060A0},
                             {24, 4, 0x2E000000},
                             {20, 4, c.colour == 7 ? 0x3D48000Eu : 0x3D48002Eu},
                             {11, 1, c.subtype ? 240u : 78u}}));
  }
}

// The model object: set up on its first frame, then every frame its
// subtype's routine from this stage's table, the matrix scaled, turned by
// +12 about Z and multiplied in.
TEST_F(St0cFxRowsTest, TheModelObjectSetsUpThenRunsItsSubtypeAndTurnsItsMatrix) {
  // Slot 4 of the pool of 80-byte works.
  constexpr uint32_t kModel = 0x800BF118 + 80 * 4;
  record({"func_8002F9C4", "ScaleMatrix", "MulMatrix"});
  answer_import("RotMatrixZ", [](const port_test::import_call&) { return 0u; });
  put_words(0x8010D83C, {0x801E0000, kRoutine});
  // State 0 is the first frame and state 1 a later one. Both must run the subtype's routine and
  // the three matrix calls; only the first adds the set-up call and its fields.
  for (uint8_t state : {0, 1}) {
    SCOPED_TRACE(int(state));
    pattern(kModel, 80, 0x44);
    poke8(kModel, 0x01);
    poke8(kModel + 3, 1);
    poke8(kModel + 8, state);
    poke16(kModel + 12, 0x2A0);
    const std::vector<uint8_t> before = bytes(kModel, 80);
    address_calls.clear();
    import_calls.clear();
    std::vector<port_test::expected_call> calls;
    if (state == 0) calls.push_back({"func_8002F9C4", {kModel, kModel + 3}});
    // The second argument of each matrix call is left open, because only the matrix at +24 belongs
    // to the work. The angle is the half at +12: 0x2A0 is 672 of the 4096 units in a full turn,
    // about 59 degrees.
    for (const port_test::expected_call& c : std::vector<port_test::expected_call>{
             {kRoutine, {kModel}}, {"ScaleMatrix", {kModel + 24, port_test::any_word}},
             {"RotMatrixZ", {0x2A0, port_test::any_word}}, {"MulMatrix", {kModel + 24, port_test::any_word}}})
      calls.push_back(c);
    expect_calls(calls);
    // The matrix +24 set up afresh (the unit matrix, no translation) before
    // its scale; on the first frame the set-up's fields too.
    std::vector<field_value> f = {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096}, {34, 2, 0},
                                  {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0},
                                  {44, 4, 0}, {48, 4, 0}, {52, 4, 0}};
    // The set-up turns byte +0 from 0x01 into 0x05, adding bit 2, and moves the state at +8 to 1,
    // which keeps the next frame from setting up again.
    if (state == 0)
      for (const field_value& v : std::vector<field_value>{{0, 1, 0x05}, {64, 4, 0x808080}, {16, 2, 0}, {8, 1, 1}})
        f.push_back(v);
    expect_effect(kModel, f);
    call(0x8010B6D8, kModel);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kModel);
    EXPECT_EQ(calls_of("func_8002F9C4").size(), state == 0 ? 1u : 0u);
    if (state == 0) {
      EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kModel + 3);
      EXPECT_EQ(peek8(kModel), 0x05u);
      EXPECT_EQ(peek32(kModel + 64), 0x808080u);
      EXPECT_EQ(peek16(kModel + 16), 0u);
      EXPECT_EQ(peek8(kModel + 8), 1u);
    } else {
      // On a later frame the first 12 bytes, flags, subtype and state among them, must stay as
      // they were.
      EXPECT_EQ(bytes(kModel, 12), std::vector<uint8_t>(before.begin(), before.begin() + 12));
    }
    ASSERT_EQ(calls_of("RotMatrixZ").size(), 1u);
    EXPECT_EQ(calls_of("RotMatrixZ")[0].args[0], 0x2A0u);
    ASSERT_EQ(calls_of("MulMatrix").size(), 1u);
    EXPECT_EQ(calls_of("MulMatrix")[0].args[0], kModel + 24);
    EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kModel + 24);
  }
}

}  // namespace fx_rows_test
