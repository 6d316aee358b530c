// The 256-unit step along the heading in each copy.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace obj_move_test {

// The constructor names both modules but loads neither; the test loads each one just before
// calling its entry.
class ObjMoveTest : public port_test::StageLibraryTest {
 protected:
  ObjMoveTest() : StageLibraryTest({&q5_st15::kModule, &q5_st1e::kModule}) {}
};

TEST_F(ObjMoveTest, EachCopyStepsTheWork256AlongItsHeading) {
  constexpr uint32_t kWork = 0x80140000;
  answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
  const struct {
    const port::module_def* module;
    uint32_t entry;
  } copies[] = {{&q5_st15::kModule, 0x80101B64}, {&q5_st1e::kModule, 0x80101B84}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.module->name);
    // Recorded calls pile up across passes; uncleared, the second copy would count 2 moves below.
    import_calls.clear();
    load(c.module);
    expect_calls({{"func_8002FEA4", {kWork, 256, 0, 0}}});
    call(c.entry, kWork);
    const auto moves = calls_of("func_8002FEA4");
    // Fatal on a mismatch, so moves[0] is never read from an empty list.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args[0], kWork);
    EXPECT_EQ(moves[0].args[1], 256u);
    EXPECT_EQ(moves[0].args[2], 0u);
    EXPECT_EQ(moves[0].args[3], 0u);
  }
}

}  // namespace obj_move_test
