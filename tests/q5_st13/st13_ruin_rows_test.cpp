// q5_st13's rows of the ruin boxes, the walking ruin enemy, the climber,
// the floater, the kickable and the strollers: each entry that reads one of this stage's tables runs
// through the dispatch with that table; the box keeps this stage's records;
// the release after the kickable's and trail shot's rows frees its work.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st13_ruin_rows_test {

using namespace ruin_test;

class St13RuinRowsTest : public RuinTest {
 protected:
  St13RuinRowsTest() : RuinTest({&q5_st13::kModule}) {
    load(&q5_st13::kModule);
    work = take(kPool960, 3, 0x23);
    poke8(work, 1);
    for (const char* quiet : {"rand", "func_80032488", "func_800322A8", "func_8002C8CC",
                              "func_8003648C", "func_80032538", "RotMatrix", "func_80051B68",
                              "func_80047228", "func_80032304", "func_800341BC", "func_8003346C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  uint32_t work = 0;
};

// The dispatchers call the routine of this stage's table by the work's
// byte, with the work, and nothing else; they leave the work as it was.
TEST_F(St13RuinRowsTest, EachFamilyEntryReadsThisStagesTable) {
  const struct {
    const char* what;
    uint32_t entry, table, byte;
  } cases[] = {
      {"box kinds", 0x8010B924, 0x80118440, 3},
      {"walker strike", 0x8010E048, 0x801184E4, 10},
      {"floater states", 0x801037B8, 0x801175AC, 8},
      {"kinds after the floater", 0x80104AF0, 0x80117660, 3},
      {"states after the floater", 0x80104B2C, 0x80117664, 8},
      {"trail shot states", 0x80102E04, 0x80117590, 8},
      {"warden states", 0x80100B70, 0x80117500, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke32(work + 8, 0);
    poke8(work + c.byte, 2);
    poke32(c.table + 8, kRoutineB);
    expect_calls({{kRoutineB, {work}}});
    expect_effect(work, {});
    call(c.entry, work);
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls[0].address, kRoutineB);
    EXPECT_EQ(address_calls[0].args[0], work);
  }
}

// The frame routines run the routine of this stage's mode table first.
TEST_F(St13RuinRowsTest, EachFrameRoutineReadsThisStagesModeTable) {
  // The rest of each frame (its animation, collision and colour calls and
  // stores) is stated by the family's cases on this stage's copy (the box's,
  // the walker frame's and the kickable's tables of copies); the climber's
  // frame runs here only for its mode table.
  calls_not_stated("the frames' other calls are the family cases' to state");
  effects_not_stated("the frames' other stores are the family cases' to state");
  const struct {
    const char* what;
    uint32_t entry, table, byte;
  } cases[] = {
      {"box gun", 0x8010BFC4, 0x80118448, 8},
      {"walker frame", 0x8010C764, 0x80118480, 8},
      {"climber frame", 0x80111814, 0x801185D0, 8},
      {"kickable frame", 0x80101F60, 0x8011757C, 8},
  };
  // The climber's fields reach past 960 bytes: it runs in a 1444-byte work.
  const uint32_t climber = take(kPool1444, 0, 0x40);
  poke8(climber, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    const uint32_t w = c.entry == 0x80111814 ? climber : work;
    poke32(w + 8, 0);
    poke8(w + c.byte, 2);
    poke32(c.table + 8, kRoutineB);
    call(c.entry, w);
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls[0].address, kRoutineB);
    EXPECT_EQ(address_calls[0].args[0], w);
  }
}

// The 268-byte release row hands its work back to its pool: the pending
// bit of its slot joins those already set, flags byte +0 becomes 0, and
// the slot stays allocated until the frame's end.
TEST_F(St13RuinRowsTest, TheReleaseRowFreesItsWorkIntoThe268BytePool) {
  constexpr uint32_t kShot = 0x8009CF88 + 5 * 268;  // slot 5 (id 101)
  on_both_patterns([&] {
    poke32(0x800987CC, 0x84000000);  // slots 0 and 5 taken
    poke32(0x80098808, 0x80000000);  // slot 0 released earlier this frame
    poke8(kShot, 3);
    expect_calls({{"func_800318D8", {kShot}}});
    expect_effect(kShot, {{0, 1, 0}});
    call(0x80103798, kShot);
    EXPECT_EQ(peek32(0x80098808), 0x84000000u);
    EXPECT_EQ(peek32(0x800987CC), 0x84000000u);
    EXPECT_EQ(peek8(kShot), 0u);
    EXPECT_EQ(peek8(kShot + 1), 101u);
  });
}

TEST_F(St13RuinRowsTest, TheBoxSetUpKeepsThisStagesRecords) {
  for (const char* quiet : {"func_80048E6C", "func_80036478", "RotMatrixY", "ApplyMatrixSV"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  // The set-up's calls and whole effect are stated on this stage's copy by
  // the ruin box's table of copies; this case checks the two records.
  calls_not_stated("the box's cases state the set-up's calls");
  effects_not_stated("the box's cases state the set-up's whole effect");
  poke32(0x80098844, 0x801E8000);
  poke32(0x801E8000, 0x801E8100);
  call(0x8010B9F0, work);
  EXPECT_EQ(peek32(work + 120), 0x80118468u);
  EXPECT_EQ(peek32(work + 16), 0x8011845Cu);
}

// The stroller's set-up keeps this stage's records and its size by +14.
TEST_F(St13RuinRowsTest, TheStrollerSetUpKeepsThisStagesRecords) {
  for (const char* quiet : {"func_80048E6C", "func_8002F9C4", "func_80030254", "func_8002FE74"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  // The set-up's calls and whole effect are stated on this stage's copy by
  // the stroller's table of copies; this case checks the records and size.
  calls_not_stated("the stroller's cases state the set-up's calls");
  effects_not_stated("the stroller's cases state the set-up's whole effect");
  put_words(0x801185C8, {0x00200010, 0x00400030});
  poke8(work + 14, 2);
  call(0x80110870, work);
  EXPECT_EQ(peek32(work + 120), 0x801185BCu);
  EXPECT_EQ(peek32(work + 16), 0x801185B0u);
  EXPECT_EQ(peek16(work + 344), 0x30u);
}

}  // namespace st13_ruin_rows_test
