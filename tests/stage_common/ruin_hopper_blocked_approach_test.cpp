// The ruins hopper closing in on the player (behaviour 3) against a wall or
// at a ledge: it only sets up the turn-around.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace ruin_hopper_blocked_approach_test {

constexpr uint32_t kApproach = 0x8010DDF4;         // stage 09's copy
constexpr uint32_t kWork = 0x8009F108 + 960 * 12;  // slot 12 of the 960-byte pool

class RuinHopperBlockedApproachTest : public port_test::StageLibraryTest {
 protected:
  RuinHopperBlockedApproachTest() : StageLibraryTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
  }
};

// Bit 0 (wall) or bit 2 (ledge) of +860: the turn's setter and nothing more:
// halfword +9 = 2 (behaviour 2, sub-state 0), animation +172 = 1 and the target
// +900 = (+86 & 0xFFF) ^ 0x800; no turn toward the player, no move.
TEST_F(RuinHopperBlockedApproachTest, ABlockedApproachTurnsAbout) {
  const struct {
    uint32_t contact;
    uint16_t heading, target;
  } cases[] = {{0x01, 0x1234, 0x0A34}, {0x04, 0x0900, 0x0100}, {0x05, 0x07FF, 0x0FFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.contact << " " << c.heading);
    fill_pattern(kWork, 960);
    poke8(kWork + 9, 3);
    poke8(kWork + 860, c.contact);
    poke16(kWork + 86, c.heading);
    expect_effect(kWork, {{9, 2, 2}, {172, 1, 1}, {900, 2, c.target}});
    expect_calls({});
    call(kApproach, kWork);
  }
}

}  // namespace ruin_hopper_blocked_approach_test
