// Stage 10's copies of the library families read the stage's own data: the
// flyer's bob table and its release off the grid, and the rising particles'
// routine tables by emitter or particle and their cell steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_library_test {

constexpr uint32_t kFlyerMoveStep = 0x80108834;
constexpr uint32_t kFlyerMain = 0x801084EC;
constexpr uint32_t kBob = 0x801146F8;
constexpr uint32_t kFlyerModes = 0x801146E8;
// The low three bits of this halfword pick one of the eight bob entries: 0x000D gives 5 and 0x1232
// gives 2.
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kFlyer = 0x8009F108;
constexpr uint32_t kFx = 0x800A3B40;
// Table words are pointed here, so a call through a table shows up in address_calls with this
// address.
constexpr uint32_t kElsewhere = 0x801E0100;

class St10LibraryTest : public port_test::StageLibraryTest {
 protected:
  St10LibraryTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    // Answered with 0 but still logged, which lets the tests count the two release calls,
    // func_80031824 and func_80031988.
    for (const char* quiet : {"func_8002FEA4", "func_80031824", "func_800341BC", "func_80037738",
                              "func_8002CA10", "func_80049C24", "func_8002C8CC", "func_80032488",
                              "func_800322A8", "func_80031988", "func_8002F9C4", "RotMatrixY"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return off_grid; });
    // A ground height of 1000 lies below the flyer's 700 to 750, since a smaller y is higher.
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
  }
  // Read by the grid test's answer at call time, so a case changes it without registering a new
  // answer; 1 means outside the grid.
  uint32_t off_grid = 0;
};

TEST_F(St10LibraryTest, FlyerBobsByTheFrameCounterAndLeavesTheGridWithoutAHeightWrite) {
  // Entry i holds 10 * i, so the height reached names the entry used: counter 0x0005 gives 700 +
  // 50 = 750.
  for (uint32_t i = 0; i < 8; ++i) poke16(kBob + 2 * i, 10 * i);
  const struct {
    uint32_t counter, off_grid;
    int32_t y;
    bool released;
  } cases[] = {{0x0005, 0, 750, false}, {0x000D, 0, 750, false}, {0x1232, 0, 720, false},
               {0x0005, 1, 700, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    import_calls.clear();
    fill(kFlyer, 960, 0);
    poke16(kFlyer + 22, 700);
    // 0x02BC is 700, the same height as the halfword at +22, in 16.16 form.
    poke32(kFlyer + 32, 0x02BC0000);
    poke16(kFrameCounter, c.counter);
    off_grid = c.off_grid;
    call(kFlyerMoveStep, kFlyer);
    EXPECT_EQ(peek_s16(kFlyer + 22), c.y);
    EXPECT_EQ(peek32(kFlyer + 32), 0x02BC0000u);  // the 16.16 y is never clamped
    EXPECT_EQ(calls_of("func_80031824").size(), c.released ? 1u : 0u);
  }
  // Mode 2 selects the third word of the mode table, at byte offset 8.
  poke8(kFlyer + 8, 2);
  poke32(kFlyerModes + 8, kElsewhere);
  call(kFlyerMain, kFlyer);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls[0].address, kElsewhere);
}

TEST_F(St10LibraryTest, RisingParticlesRunTheEmitterOrParticleRoutineOfTheirKind) {
  const struct {
    uint32_t particle, kind, table;
  } cases[] = {{0, 2, 0x80114A60}, {1, 2, 0x80114A70}, {1, 3, 0x80114A70}};
  for (const auto& c : cases) {
    address_calls.clear();
    fill(kFx, 72, 0);
    poke8(kFx + 3, c.kind);
    poke8(kFx + 13, c.particle);
    // The target differs by kind, so the recorded address also proves the index: kind 3 must land
    // on kElsewhere + 12.
    poke32(c.table + 4 * c.kind, kElsewhere + 4 * c.kind);
    call(0x8010E264, kFx);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kElsewhere + 4 * c.kind);
  }
}

// A short particle (life 8) shows 32, 64 and 96 in turn before it goes; a
// cell offset that reads negative as a signed byte no longer steps.
TEST_F(St10LibraryTest, ShortRisingParticleStepsItsCellTwice) {
  answer_import("rand", [](const port_test::import_call&) { return 0u; });
  const struct {
    // From 32, a third step of 32 would reach 0x80, which is -128 as a signed byte; the second
    // case starts there and stays.
    uint8_t cell;
    std::vector<uint32_t> shown;
  } cases[] = {{32, {32, 64, 96}}, {0x80, {0x80}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    import_calls.clear();
    fill(kFx, 72, 0);
    poke8(kFx + 0, 3);
    poke8(kFx + 13, 1);
    poke8(kFx + 14, 8);
    poke8(kFx + 34, c.cell);
    poke32(kFx + 24, 0x2E404040);
    std::vector<uint32_t> shown{peek8(kFx + 34)};
    // The bound of 12 exceeds the life of 8, so a particle that is never released fails the count
    // below instead of looping forever.
    for (int frame = 0; frame < 12 && calls_of("func_80031988").empty(); ++frame) {
      call(0x8010E3C8, kFx);
      // Only changes are kept, so frames that repeat a cell add nothing to the list.
      if (peek8(kFx + 34) != shown.back()) shown.push_back(peek8(kFx + 34));
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  }
}

}  // namespace st10_library_test
