// Stage 04's further town NPC members: the talk pose by kind at its
// address in the stage, and the release of the family's work.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_npc_members_test {

constexpr uint32_t kTalkPose = 0x80104984;
constexpr uint32_t kRelease = 0x80102514;

class St04NpcMembersTest : public port_test::StageLibraryTest {
 protected:
  St04NpcMembersTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    answer_import("rand", [this](const port_test::import_call&) { return random; });
  }
  uint32_t random = 0;
};

// Kinds 0, 57, 80 give 0; 17 gives 1; 42 gives 9; 83 gives 8 or 9 by
// rand; any other kind 8.
TEST_F(St04NpcMembersTest, TheTalkPoseFollowsTheKind) {
  const struct {
    uint32_t kind, random, pose;
  } cases[] = {{0, 0, 0}, {57, 0, 0}, {80, 0, 0}, {17, 0, 1}, {42, 0, 9},
               {83, 0, 8}, {83, 1, 9}, {83, 6, 8}, {5, 1, 8}, {255, 0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " rand " << c.random);
    random = c.random;
    // Only kind 83 draws (bit 0 of the draw picks 8 or 9).
    expect_calls(c.kind == 83 ? std::vector<port_test::expected_call>{{"rand"}}
                              : std::vector<port_test::expected_call>{});
    EXPECT_EQ(call(kTalkPose, c.kind), c.pose);
  }
}

// The release frees the 960-byte work after the frame.
TEST_F(St04NpcMembersTest, TheReleaseFreesTheWork) {
  poke32(0x800987E8, 0x20000000);  // slot 2 in use
  const uint32_t w = 0x8009F108 + 960 * 2;
  poke8(w, 3);
  // The release (the pool's) clears the flags byte; nothing else changes.
  expect_calls({{"func_80031824", {w}}});
  expect_effect(w, {{0, 1, 0}});
  call(kRelease, w);
  EXPECT_EQ(peek8(w), 0u);
}

}  // namespace st04_npc_members_test
