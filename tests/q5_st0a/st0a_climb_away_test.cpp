// Stage 0A's climb-away actor at its console address: it waits for cut 4,
// moves in the frame it sees it, needs a cut of 150 frames to speed up and
// then climbs ever faster. Every frame's calls and its whole effect on a
// pattern-filled work are stated.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 0);
    poke8(kCut, 0);
    poke32(kCutFrames, 0);
    // The actor reads the event state's cut byte and cut frame counter
    // only; the case sets them between frames.
  }
  // One frame: the kept values (+44, +52, +60 from +20, +28, +36, +92 from
  // +84, 8 bytes each, and +173 from +172), then the step's fields; the
  // move by the speeds and the animation's call.
  void frame(std::vector<field_value> step, int32_t forward, int32_t climb, bool starts = false) {
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::map<uint32_t, uint32_t> out;
    for (uint32_t i = 0; i < 24; ++i) out[44 + i] = before[20 + i];
    for (uint32_t i = 0; i < 8; ++i) out[92 + i] = before[84 + i];
    out[173] = before[172];
    for (const field_value& f : step)
      for (uint32_t b = 0; b < f.width; ++b) out[f.offset + b] = (f.value >> (8 * b)) & 0xFF;
    std::vector<field_value> fields;
    for (const auto& [offset, value] : out) fields.push_back({offset, 1, value});
    std::vector<port_test::expected_call> calls;
    if (starts) calls.push_back({"func_8002F9EC", {kWork, 0}});
    calls.push_back({"func_8002FEA4", {kWork, uint32_t(16 * forward), uint32_t(-16 * climb), 0}});
    if (starts)
      calls.push_back({"func_800322A8", {kWork, 0, 0}});
    else
      calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kActor, kWork);
  }
  // The forward and vertical amounts of the frame's move.
  std::vector<int32_t> last_move() const {
    const auto moves = calls_of("func_8002FEA4");
    if (moves.empty()) return {};
    return {int32_t(moves.back().args[1]), int32_t(moves.back().args[2])};
  }
};

TEST_F(St0aClimbAwayTest, ItWaitsForCutFourThenClimbsFaster) {
  // The start: drawn, model, animation 0 against previous 255, scale and
  // colour, both speeds cleared, state 1.
  frame({{0, 1, uint32_t(pattern_at(0) | 0x02)},
         {8, 1, 1},
         {172, 2, 0xFF00},
         {344, 2, 512},
         {346, 2, 512},
         {348, 2, 512},
         {350, 2, 0x4210},
         {68, 4, 0}},
        0, 0, true);
  EXPECT_EQ(peek16(kWork + 172), 0xFF00u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{0, 0}));
  poke8(kCut, 3);
  frame({}, 0, 0);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{0, 0}));
  // The first frame that sees cut 4 moves with the new speeds.
  poke8(kCut, 4);
  frame({{8, 1, 2}, {68, 2, 6}, {70, 2, 12}}, 6, 12);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{96, -192}));

  // A cut that never reaches frame 150 leaves the speeds alone.
  for (const uint32_t cut_frame : {149u, 151u, 0u}) {
    poke32(kCutFrames, cut_frame);
    frame({}, 6, 12);
    EXPECT_EQ(peek8(kWork + 8), 2u);
  }
  poke32(kCutFrames, 150);
  frame({{8, 1, 3}}, 6, 12);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{96, -192}));
  const std::vector<std::vector<int32_t>> speeds = {{8, 15}, {10, 18}, {12, 21}, {12, 24}};
  for (const auto& s : speeds) {
    frame({{68, 2, uint32_t(s[0])}, {70, 2, uint32_t(s[1])}}, s[0], s[1]);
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
  poke8(kWork + 172, 5);
  frame({}, 3, 2);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek16(kWork + 68), 3u);
  EXPECT_EQ(last_move(), (std::vector<int32_t>{48, -32}));
}

}  // namespace st0a_climb_away_test
