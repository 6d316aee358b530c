// Stage 04's copies of the cruiser's route and the kind tests: its own route
// points and work area, and the kinds each test picks.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_cruiser_test {

constexpr uint32_t kWork = 0x800A8000;
constexpr uint32_t kRoute = 0x80107FF4;
constexpr uint32_t kPoints = 0x8010CACC;
constexpr uint32_t kLastIndex = 0x80111D88;
constexpr uint32_t kIsKind17 = 0x80104A24, kIsNotKind57_76_77 = 0x80104A34;
constexpr uint32_t kFrameByte = 0x1F800002;

class St04CruiserTest : public port_test::StageLibraryTest {
 protected:
  St04CruiserTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The cruiser's 268-byte work and the route target in the stage's work
    // area (three halfwords).
    declare_work(kWork, 268);
    also_writes(0x80111D78, 6);
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_8002FEA4", "func_8002FFC4", "func_80031618"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The turn: a quarter of the limit it is given (8 of 32).
    answer_import("func_80031BEC", [](const port_test::import_call& c) { return c.args[3] / 4; });
    poke8(kFrameByte, 1);
    for (uint32_t n = 0; n < 12; ++n) put_words(kPoints + 8 * n, {0, 0});
  }
};

// The arrival box around stage 04's point 2 (width 100, depth 60): the index
// moves on inside it and stays outside.
TEST_F(St04CruiserTest, TheRouteReadsTheStagesPointsAndLastIndex) {
  put_words(kPoints + 8 * 2, {1000u | 2000u << 16, 100u | 60u << 16});
  const struct {
    int16_t x, z;
    uint32_t index_after;
  } cases[] = {{950, 2000, 3}, {1049, 2000, 3}, {1050, 2000, 2}, {1000, 2030, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x * 10000 + c.z);
    // The cruiser over the pattern as the route's start leaves it, on the
    // first route (bit 0x40 of +15 clear): sub-state 1, speed 576 with
    // acceleration 22, heading 0x300, at height -140, toward point 2.
    fill_pattern(kWork, 268);
    poke8(kWork + 10, 1);
    poke8(kWork + 15, peek8(kWork + 15) & ~0x40u);
    poke16(kWork + 68, 576);
    poke16(kWork + 76, 22);
    poke16(kWork + 86, 0x300);
    poke8(kLastIndex, 5);
    poke16(kWork + 196, 2);
    put_svector(kWork + 20, c.x, -140, c.z);
    // Steering toward the point (target 0x80111D78) by the turn of 8: side
    // speed 32, bank 4, heading 0x308, the move at its speed with the side
    // speed; within 128 of the point it slows by 22; no puff in a frame
    // whose scratch byte has a low bit set.
    expect_calls({{"func_80031BEC", {kWork + 20, 0x80111D78, 0x300, 32}},
                  {"func_8002FEA4", {kWork, 576, 0, 32}}});
    expect_effect(kWork, {{68, 2, 554}, {72, 2, 32}, {86, 2, 0x308}, {88, 2, 4},
                          {196, 2, c.index_after}});
    // The target's words end holding the distances to the point (x, then
    // z), its middle halfword 0.
    expect_effect(0x80111D78, 6,
                  {{0, 2, uint32_t(1000 - c.x) & 0xFFFF}, {2, 2, 0}, {4, 2, uint32_t(2000 - c.z) & 0xFFFF}});
    call(kRoute, kWork);
    EXPECT_EQ(peek16(kWork + 196), c.index_after);
  }
}

TEST_F(St04CruiserTest, TheKindTests) {
  const struct {
    uint32_t kind, is17, not57_76_77;
  } cases[] = {{17, 1, 1}, {16, 0, 1}, {57, 0, 0}, {76, 0, 0}, {77, 0, 0}, {78, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(call(kIsKind17, c.kind), c.is17);
    EXPECT_EQ(call(kIsNotKind57_76_77, c.kind), c.not57_76_77);
  }
}

}  // namespace st04_cruiser_test
