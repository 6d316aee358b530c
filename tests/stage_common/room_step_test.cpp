// The room step clear in each copy: only the room routines' step word is
// cleared.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace room_step_test {

class RoomStepTest : public port_test::StageLibraryTest {
 protected:
  RoomStepTest() : StageLibraryTest({&q5_st07::kModule, &q5_st1e::kModule}) {}
};

TEST_F(RoomStepTest, EachCopyClearsOnlyTheRoomRoutinesStepWord) {
  constexpr uint32_t kRoomWork = 0x800989F8;
  const struct {
    const port::module_def* module;
    uint32_t entry;
  } copies[] = {{&q5_st07::kModule, 0x8010020C}, {&q5_st1e::kModule, 0x8010028C}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.module->name);
    load(c.module);
    fill(kRoomWork, 12, 0x5A);
    port_test::guard_bytes g = guard({{kRoomWork + 4, 4}}, 8, 0x5A);
    also_writes(kRoomWork + 4, 4);  // the room routines' step word
    expect_effect(kRoomWork + 4, 4, {{0, 4, 0}});
    call(c.entry);
    EXPECT_EQ(peek32(kRoomWork + 4), 0u);
    EXPECT_TRUE(g.intact());
  }
}

}  // namespace room_step_test
