// Stage 05's cue-list scene actor, list B: the start values of scenes 5 and
// 6, which set the pose byte +264 besides the animation, face and sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st05_cue_list_b_starts_test {

constexpr uint32_t kCuesB = 0x8011EFF8;
constexpr uint32_t kSeqs = 0x80131B84;      // the mouth sequences 1 to 5
constexpr uint32_t kMouthSeq = 0x80137F84;  // the sequence playing
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;  // slot 3 of the 1444-byte pool

class St05CueListBStartsTest : public port_test::StageLibraryTest {
 protected:
  St05CueListBStartsTest() : StageLibraryTest({&q5_st05::kModule}) {
    load(&q5_st05::kModule);
    for (uint32_t n = 0; n < 5; ++n) poke32(kSeqs + 4 * n, 0x80090100 + 0x20 * (n + 1));
  }
};

// A scene start (+11 = 0, no change request in +13): started (+11 = 1) at
// clock +1284 = 0 with the scene's values. Scene 5: animation 6, sequence 5,
// eyes +1292 = 9, mouth +1296 = 15, +264 = 19. Scene 6: animation 7,
// +264 = 4, the rest unchanged.
TEST_F(St05CueListBStartsTest, ScenesFiveAndSixSetThePoseByte) {
  also_writes(kMouthSeq, 4);
  const struct {
    uint32_t scene;
    std::vector<port_test::GameTest::field_value> effect;
    uint32_t sequence;
  } cases[] = {
      {5,
       {{11, 1, 1}, {1284, 2, 0}, {172, 1, 6}, {1292, 2, 9}, {1296, 2, 15}, {264, 1, 19}},
       0x800901A0},
      {6, {{11, 1, 1}, {1284, 2, 0}, {172, 1, 7}, {264, 1, 4}}, 0x12345678},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    fill_pattern(kWork, 1444);
    poke8(kWork + 10, c.scene);
    poke8(kWork + 11, 0);
    poke8(kWork + 13, 0);
    poke32(kMouthSeq, 0x12345678);
    expect_effect(kWork, c.effect);
    expect_effect(kMouthSeq, 4, {{0, 4, c.sequence}});
    expect_calls({});
    call(kCuesB, kWork);
    EXPECT_EQ(peek32(kMouthSeq), c.sequence);
  }
}

}  // namespace st05_cue_list_b_starts_test
