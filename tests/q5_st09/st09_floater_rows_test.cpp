// Stage 09's floater on the stage's own rows: the sight reaction, the
// contact dispatch with the wall and the hop, and the struck tumble, each
// on a pattern-filled work off the origin, the whole work compared with
// what the routine writes, its moves and sounds checked with their
// arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st09_floater_rows_test {

constexpr uint32_t kWork = 0x8009CF88 + 268 * 3;  // a 268-byte work
constexpr uint32_t kClassWord = 0x80098928;  // the 268-byte works' class table
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kFloaterClass = 12;

struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St09FloaterRowsTest : public port_test::StageLibraryTest {
 protected:
  St09FloaterRowsTest() : StageLibraryTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    record({"func_8002FEA4", "Sound_call2"});
    answer_import("func_80031F84", [this](const port_test::import_call&) { return blow; });
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kFloaterClass, kClassRecord);
    put_words(kClassRecord, {0, 0, 0x00170000});  // class byte +10: 0x17
  }
  uint32_t blow = 0;
};

TEST_F(St09FloaterRowsTest, EachRoutineWritesWhatItsFrameCalls) {
  struct Case {
    const char* what;
    uint32_t routine;
    uint32_t blow;
    Fs before, after;
    uint32_t result;  // 0xFFFF: not checked
    std::vector<std::vector<uint32_t>> moves;  // speed, vertical, side
    std::vector<uint32_t> sounds;
  };
  // The previous-position block +44..+67 holds its own pattern.
  const Case cases[] = {
      {"notice, nothing seen", 0x801160BC, 0, {{232, 4, 0}}, {}, 0xFFFF, {}, {}},
      {"notice, player seen", 0x801160BC, 0, {{232, 4, 0x10}},
       {{84, 2, 64}, {68, 4, 200}, {9, 1, 4}, {10, 1, 0}, {266, 2, 32}, {210, 2, 90}, {78, 2, 0}},
       0xFFFF, {}, {}},
      {"contact, none", 0x801164BC, 0, {{236, 4, 0x02}}, {}, 0, {}, {}},
      {"contact, hop", 0x801164BC, 0, {{236, 4, 0x06}, {72, 2, 0x0011}},
       {{84, 2, 3712}, {68, 2, 384}, {70, 2, uint32_t(-512 + 80)}, {78, 2, 80}, {116, 1, 1},
        {264, 2, 0x17}, {9, 1, 5}, {10, 1, 0}},
       uint32_t(-1), {{384, uint32_t(-512), 0x11}}, {348}},
      {"struck, the blow ahead", 0x80116104, 0x0345, {{9, 1, 2}, {251, 1, 0x08}, {72, 2, 0x0022}},
       {{264, 2, 0}, {86, 2, 0x0345}, {212, 2, 8}, {78, 2, 128}, {68, 2, 128},
        {70, 2, uint32_t(-640)}, {116, 1, 1}, {9, 1, 6}, {10, 1, 0}},
       0xFFFF, {{128, uint32_t(-768), 0x22}}, {}},
      {"struck, the blow behind", 0x80116104, 0x10345, {{9, 1, 2}, {251, 1, 0x30}, {72, 2, 0x0022}},
       {{264, 2, 0}, {86, 2, 0x0B45}, {212, 2, 8}, {78, 2, 128}, {68, 2, 128},
        {70, 2, uint32_t(-640)}, {116, 1, 1}, {9, 1, 6}, {10, 1, 0}},
       0xFFFF, {{128, uint32_t(-768), 0x22}}, {}},
      {"struck while tumbling", 0x80116104, 0x0345, {{9, 1, 6}, {251, 1, 0x08}}, {}, 0xFFFF, {}, {}},
      {"touched, not struck", 0x80116104, 0x0345, {{9, 1, 2}, {251, 1, 0x02}}, {}, 0xFFFF, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, 268);
    poke8(kWork, 3);
    poke8(kWork + 2, kFloaterClass);
    put_halves(kWork + 20, {-1234, 56, 789});
    blow = c.blow;
    for (const F& f : c.before)
      for (uint32_t b = 0; b < f.size; ++b) poke8(kWork + f.off + b, f.v >> (8 * b));
    import_calls.clear();
    std::vector<uint8_t> want = bytes(kWork, 268);
    for (const F& f : c.after)
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
    const std::vector<uint8_t> was = bytes(kWork, 268);
    std::vector<field_value> fields;
    for (const F& f : c.after) fields.push_back({f.off, f.size, f.v});
    // A blow turns the heading away from the contact point (the heading
    // the routine hands over is the pattern's), then the sounds, the move.
    std::vector<port_test::expected_call> calls;
    if (c.routine == 0x80116104 && !c.moves.empty())
      calls.push_back({"func_80031F84", {kWork + 20, kWork + 256, port_test::any_word, 0}});
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kWork + 20}});
    for (const auto& mv : c.moves) calls.push_back({"func_8002FEA4", {kWork, mv[0], mv[1], mv[2]}});
    expect_calls(calls);
    const uint32_t result = call(c.routine, kWork);
    EXPECT_TRUE(writes_only(kWork, was, fields));
    if (c.result != 0xFFFF) {
      EXPECT_EQ(result, c.result);
    }
    const std::vector<uint8_t> got = bytes(kWork, 268);
    for (uint32_t i = 0; i < 268; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        break;
      }
    std::vector<std::vector<uint32_t>> moves;
    for (const auto& mv : calls_of("func_8002FEA4")) {
      EXPECT_EQ(mv.args[0], kWork);
      moves.push_back({mv.args[1], mv.args[2], mv.args[3]});
    }
    EXPECT_EQ(moves, c.moves);
    std::vector<uint32_t> sounds;
    for (const auto& s : calls_of("Sound_call2")) {
      EXPECT_EQ(s.args[1], kWork + 20);
      sounds.push_back(s.args[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
  }
}

}  // namespace st09_floater_rows_test
