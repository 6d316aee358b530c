// Stage 0A's climb-away actor at its console address: it waits for cut 4,
// moves in the frame it sees it, needs a cut of 150 frames to speed up and
// then climbs ever faster.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_climb_away_test {

constexpr uint32_t kActor = 0x80107428;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kCut = 0x800C4C51;
constexpr uint32_t kCutFrames = 0x800C4C58;

class St0aClimbAwayTest : public port_test::StageLibraryTest {
 protected:
  St0aClimbAwayTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    for (const char* quiet : {"func_8002F9EC", "func_800322A8", "func_80032488", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 960, 0);
    poke8(kCut, 0);
    poke32(kCutFrames, 0);
  }
  // The forward and vertical amounts of the frame's move.
  std::vector<int32_t> last_move() const {
    const auto moves = calls_of("func_8002FEA4");
    if (moves.empty()) return {};
    return {int32_t(moves.back().args[1]), int32_t(moves.back().args[2])};
  }
};

TEST_F(St0aClimbAwayTest, ItWaitsForCutFourThenClimbsFaster) {
  call(kActor, kWork);
  EXPECT_EQ(peek16(kWork + 172), 0xFF00u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{0, 0}));
  poke8(kCut, 3);
  call(kActor, kWork);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{0, 0}));
  // The first frame that sees cut 4 moves with the new speeds.
  poke8(kCut, 4);
  call(kActor, kWork);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{96, -192}));

  // A cut that never reaches frame 150 leaves the speeds alone.
  for (const uint32_t frame : {149u, 151u, 0u}) {
    poke32(kCutFrames, frame);
    call(kActor, kWork);
    EXPECT_EQ(peek8(kWork + 8), 2u);
  }
  poke32(kCutFrames, 150);
  call(kActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{96, -192}));
  const std::vector<std::vector<int32_t>> speeds = {{8, 15}, {10, 18}, {12, 21}, {12, 24}};
  for (const auto& s : speeds) {
    call(kActor, kWork);
    EXPECT_EQ(last_move(), (std::vector<int32_t>{16 * s[0], -16 * s[1]}));
  }
  // The animation runs in every state.
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_80032488").size(), 10u);
}

// Past its last state the actor only keeps moving by its amounts.
TEST_F(St0aClimbAwayTest, PastItsLastStateItKeepsItsMove) {
  poke8(kWork + 8, 4);
  poke16(kWork + 68, 3);
  poke16(kWork + 70, 2);
  call(kActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek16(kWork + 68), 3u);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{48, -32}));
}

}  // namespace st0a_climb_away_test
