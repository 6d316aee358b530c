// The event-scene casts' animation starts in q5_st02, q5_st07, q5_st15,
// q5_st18, q5_st1b and q5_st1e: each starts its own animation once, at its first frame, when
// the sub-state is 0, and counts it on; called again it does not
// restart the animation.
#include <gtest/gtest.h>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace cast_anim_start_test {

// Calls stage routines by address on one 16-byte work placed here, and compares the calls they
// make and the bytes they write with tables. The first test calls each routine twice on the same
// work, so the byte the first call leaves at +10 is the state the second one meets. The second
// test fills jump tables with known addresses and checks which entry is called. Expectations are
// stated before the call they cover, and the call logs are emptied for each row because all rows
// share one fixture.
constexpr uint32_t kWork = 0x801E8000;

struct member {
  const port::module_def* module;
  uint32_t address, anim;
};
// Rows are not grouped by stage, and the stages' addresses fall in the same range, so an address
// means something only together with its module.
const member kMembers[] = {
    {&q5_st02::kModule, 0x80102F58, 18}, {&q5_st02::kModule, 0x80102FA4, 19},
    {&q5_st02::kModule, 0x80102FF0, 20}, {&q5_st02::kModule, 0x8010303C, 21},
    {&q5_st02::kModule, 0x80103088, 22}, {&q5_st02::kModule, 0x801030D4, 23},
    {&q5_st02::kModule, 0x80103120, 24}, {&q5_st02::kModule, 0x8010316C, 25},
    {&q5_st02::kModule, 0x80103788, 1},  {&q5_st02::kModule, 0x80103894, 7},
    {&q5_st02::kModule, 0x80103AB8, 5},  {&q5_st02::kModule, 0x80103B04, 6},
    {&q5_st07::kModule, 0x801028A8, 4},  {&q5_st07::kModule, 0x801028F4, 5},
    {&q5_st07::kModule, 0x80102940, 6},  {&q5_st07::kModule, 0x8010298C, 7},
    {&q5_st07::kModule, 0x801029D8, 8},  {&q5_st07::kModule, 0x8010364C, 3},
    {&q5_st07::kModule, 0x801036E4, 5},  {&q5_st07::kModule, 0x80103730, 6},
    {&q5_st07::kModule, 0x80104074, 3},  {&q5_st07::kModule, 0x8010410C, 5},
    {&q5_st07::kModule, 0x801041F0, 3},  {&q5_st07::kModule, 0x8010423C, 4},
    {&q5_st1b::kModule, 0x801098A4, 3},  {&q5_st15::kModule, 0x80101A20, 16},
    {&q5_st1e::kModule, 0x8010264C, 22}, {&q5_st1e::kModule, 0x80102BB8, 1},
    {&q5_st1e::kModule, 0x80102C8C, 5},  {&q5_st1e::kModule, 0x80102CD8, 6},
    {&q5_st1e::kModule, 0x80102D24, 7},
    {&q5_st15::kModule, 0x801010FC, 3},  {&q5_st15::kModule, 0x801016E4, 4},
    {&q5_st15::kModule, 0x80101730, 5},  {&q5_st15::kModule, 0x8010177C, 6},
    {&q5_st15::kModule, 0x801017C8, 7},  {&q5_st18::kModule, 0x80100B74, 16},
    {&q5_st18::kModule, 0x80100BC0, 17}, {&q5_st18::kModule, 0x80100C0C, 18},
    {&q5_st18::kModule, 0x80100CA4, 20}, {&q5_st18::kModule, 0x80100DCC, 23},
    {&q5_st18::kModule, 0x80100E18, 24}, {&q5_st18::kModule, 0x80100E64, 25},
    {&q5_st18::kModule, 0x80100EB0, 26}, {&q5_st18::kModule, 0x80101750, 3},
    {&q5_st18::kModule, 0x8010179C, 4},  {&q5_st18::kModule, 0x801017E8, 5},
    {&q5_st18::kModule, 0x80101834, 6},  {&q5_st18::kModule, 0x80101880, 7},
    {&q5_st18::kModule, 0x801018CC, 8},
    {&q5_st07::kModule, 0x80103698, 4},  {&q5_st07::kModule, 0x801040C0, 4},
    {&q5_st07::kModule, 0x80104288, 5},  {&q5_st07::kModule, 0x801042D4, 6},
};

class CastAnimStartTest : public port_test::StageLibraryTest {
 protected:
  CastAnimStartTest()
      : StageLibraryTest({&q5_st02::kModule, &q5_st07::kModule, &q5_st15::kModule,
                          &q5_st18::kModule, &q5_st1b::kModule, &q5_st1e::kModule}) {
    declare_work(kWork, 16);  // the member's first 16 bytes, seeded off the pools
    answer_import("func_800322A8", [](const port_test::import_call&) { return 0u; });
  }
};

TEST_F(CastAnimStartTest, EachMemberStartsItsAnimationOnce) {
  for (const member& c : kMembers) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    load(c.module);
    // Without this the count of starts below would include those of earlier rows.
    import_calls.clear();
    fill(kWork, 16, 0xA5);
    poke8(kWork + 10, 0);
    // Guards the neighbour of the sub-state: a halfword store of 1 at +10 would turn this byte
    // into 0.
    poke8(kWork + 11, 0x5A);
    expect_calls({{"func_800322A8", {kWork, c.anim, 0}}});
    // Each entry is offset, size in bytes and value: one byte at +10 becomes 1, and the rest of
    // the work keeps its fill.
    expect_effect(kWork, {{10, 1, 1}});
    call(c.address, kWork);
    const auto starts = calls_of("func_800322A8");
    // Stops the test here on a wrong count, since starts[0] is read next.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args[0], kWork);
    EXPECT_EQ(starts[0].args[1], c.anim);
    EXPECT_EQ(starts[0].args[2], 0u) << "from its first frame";
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(peek8(kWork + 11), 0x5Au);
    // The sub-state is still 1 from the first call, and the empty list means that the second call
    // may change nothing in the work.
    expect_effect(kWork, {});
    call(c.address, kWork);
    // The log was not cleared between the two calls, so a total of 1 means the second added none.
    EXPECT_EQ(calls_of("func_800322A8").size(), 1u) << "not restarted";
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
}

// q5_st02's sub-state dispatchers each run the routine of their own table
// at byte +10.
TEST_F(CastAnimStartTest, SubStateDispatchersUseTheirOwnTables) {
  struct dispatch {
    uint32_t address, table;
  };
  const dispatch rows[] = {{0x80102F1C, 0x801076FC}, {0x8010327C, 0x80107710},
                           {0x80103990, 0x80107994}, {0x80103A7C, 0x801079A0},
                           {0x80103CA0, 0x801079AC}};
  load(&q5_st02::kModule);
  for (const dispatch& d : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << d.address);
    address_calls.clear();
    // Sub-state 2 must pick the third word: for the first row that is 0x801076FC + 4 * 2 =
    // 0x80107704, which holds 0x801E0820.
    put_words(d.table, {0x801E0800, 0x801E0810, 0x801E0820});
    fill(kWork, 16, 0);
    poke8(kWork + 10, 2);
    expect_calls({{0x801E0820u, {kWork}}});
    // The dispatcher itself leaves the work alone, its sub-state included.
    expect_effect(kWork, {});
    call(d.address, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0820u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

}  // namespace cast_anim_start_test
