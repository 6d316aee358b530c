// q5_st09's rows of the ruin gunner, leaper and boxes: each entry that
// reads one of this stage's tables runs through the dispatch with that
// table.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_ruin_rows_test {

using namespace ruin_test;

class St09RuinRowsTest : public RuinTest {
 protected:
  St09RuinRowsTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    work = take(kPool960, 3, 0x23);
    poke8(work, 1);
    for (const char* quiet : {"rand", "func_80032488", "func_800322A8", "func_8002C8CC",
                              "func_8003648C", "func_80032538"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  uint32_t work = 0;
};

// The frame routines run the mode (+8) of this stage's mode table, the act
// routines the behaviour (+9) of its behaviour table.
TEST_F(St09RuinRowsTest, EachFamilyEntryReadsThisStagesTable) {
  // Around the routine of the table: the frames' random word and
  // animation, the hit tests (into +844, +808) and the box gun's attack
  // volume; the frames' colour +350 is 0x4210 (the work starts cleared).
  const port_test::expected_call kRoutine{kRoutineB, {work}};
  const struct {
    const char* what;
    uint32_t entry, table, byte;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
  } cases[] = {
      {"gunner frame", 0x80103450, 0x8011DE3C, 8,
       {{"rand"}, kRoutine, {"func_80032488", {work}}}, {{350, 2, 0x4210}}},
      {"gunner act", 0x801037E4, 0x8011DE48, 9,
       {{"func_8003648C", {work + 844, work}}, kRoutine}, {}},
      {"leaper frame", 0x8010870C, 0x8011DF88, 8,
       {{"rand"}, kRoutine, {"func_80032488", {work}}}, {{350, 2, 0x4210}}},
      {"leaper act", 0x80108A8C, 0x8011DF94, 9, {kRoutine}, {}},
      {"box kinds", 0x80109ED4, 0x8011DFBC, 3, {kRoutine}, {}},
      {"box gun", 0x8010A574, 0x8011DFC4, 8,
       {{"func_8003648C", {work + 808, work}}, kRoutine, {"func_800341BC"},
        {"func_80032488", {work}}},
       {{350, 2, 0x4210}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke32(work + 8, 0);
    poke8(work + c.byte, 2);
    poke32(c.table + 8, kRoutineB);
    std::vector<field_value> fields = c.fields;
    fields.push_back({8, 4, c.byte == 3 ? 0u : 2u << (8 * (c.byte - 8))});
    expect_calls(c.calls);
    expect_effect(work, fields);
    call(c.entry, work);
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls[0].address, kRoutineB);
    EXPECT_EQ(address_calls[0].args[0], work);
  }
}

// The choices weigh this stage's bytes: the gunner's three at 0x8011DEA4
// (walk turning -16 for the random word's nibble 6 of 2, 2, 3), the
// leaper's four at 0x8011DFB8 (behaviour 3 below the first).
TEST_F(St09RuinRowsTest, TheChoicesWeighThisStagesBytes) {
  put_words(0x8011DEA4, {0x00030202});
  poke16(work + 810, 0x0006);
  // A walk (behaviour 2) turning by -16, its sub-state halfword cleared.
  expect_calls({});
  expect_effect(work, {{9, 1, 2}, {10, 2, 0}, {102, 2, 0xFFF0}});
  call(0x80105190, work);
  EXPECT_EQ(int16_t(peek16(work + 102)), -16);

  put_words(0x8011DFB8, {0x01010104});
  poke16(work + 842, 0x0003);
  poke8(work + 9, 0);
  expect_calls({});
  expect_effect(work, {{9, 1, 3}});
  call(0x80109BB8, work);
  EXPECT_EQ(peek8(work + 9), 3u);
}

// The box's set-up keeps this stage's records: the collision record in
// +120 and the talk-zone record in +16.
TEST_F(St09RuinRowsTest, TheBoxSetUpKeepsThisStagesRecords) {
  for (const char* quiet : {"func_80048E6C", "func_80036478", "RotMatrixY", "ApplyMatrixSV"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  poke32(0x80098844, 0x801E8000);
  poke32(0x801E8000, 0x801E8100);
  effects_not_stated("the box set-up's whole effect is the ruin box family's case on every"
                     " copy; this one checks this stage's two records");
  // The model, the ground height, the hit receiver at +808 and the turn of
  // the interaction point by the heading.
  expect_calls({{"func_8002F9C4", {work}},
                {"func_80048E6C", {work}},
                {"func_80036478", {work + 808, 0, uint32_t(-96)}},
                {"RotMatrixY"},
                {"ApplyMatrixSV"}});
  call(0x80109FA0, work);
  EXPECT_EQ(peek32(work + 120), 0x8011DFE4u);
  EXPECT_EQ(peek32(work + 16), 0x8011DFD8u);
}

}  // namespace st09_ruin_rows_test
