// Stage 1E's builds of the palette works' dispatcher and the scene-model
// spawner, on the stage's own tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_library_test {

constexpr uint32_t kPaletteDispatch = 0x80103378;
constexpr uint32_t kSpawn = 0x80103760;
constexpr uint32_t kSpawner = 0x800A2D08;
constexpr uint32_t kModelWorks = 0x800A2D2C;  // the next event works, 36 bytes apart

class St1eLibraryTest : public port_test::StageLibraryTest {
 protected:
  St1eLibraryTest() : StageLibraryTest({&q5_st1e::kModule}) { load(&q5_st1e::kModule); }
};

// The palette works run the routine of their state from the stage's state
// table.
TEST_F(St1eLibraryTest, ThePaletteWorksRunTheirStatesRoutine) {
  put_words(0x80105BB0, {0x801E0100, 0x801E0200});
  poke8(kSpawner + 8, 1);
  expect_calls({{0x801E0200u, {kSpawner}}});
  expect_effect(kSpawner, {});
  call(kPaletteDispatch, kSpawner);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0200u);
  EXPECT_EQ(address_calls[0].args.w[0], kSpawner);
}

// The spawner makes the five scene-model works from stage 1E's data ids
// (the list for stages other than 02), skipping one the pool cannot give,
// kept through room switches as the spawner is, then releases itself.
TEST_F(St1eLibraryTest, TheSpawnerMakesFiveModelsFromTheStagesIds) {
  uint32_t n = 0;
  answer_import("func_800316BC", [&](const port_test::import_call&) {
    const uint32_t i = n++;
    if (i == 2) return 0u;
    as_allocated(kModelWorks + 36 * i, false);
    return kModelWorks + 36 * i;
  });
  answer_import("func_8003AC24", [](const port_test::import_call& c) { return 0x80170000 + c.args[0]; });
  answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
  poke8(0x800C1B60, 0x1E);
  put_words(0x80105BB8, {1, 2, 3, 4, 5, 11, 12, 13, 14, 15});
  poke8(kSpawner + 6, 0x21);
  // Each work as the allocator hands it out; the one the pool cannot give
  // keeps what its slot held.
  std::vector<std::vector<uint8_t>> fresh;
  for (uint32_t i = 0; i < 5; ++i) {
    if (i != 2) as_allocated(kModelWorks + 36 * i, false);
    fresh.push_back(bytes(kModelWorks + 36 * i, 36));
  }
  // Per model a work, then its data by id (none for the work not given);
  // then the spawner's own release.
  std::vector<port_test::expected_call> calls;
  for (uint32_t i = 0; i < 5; ++i) {
    calls.push_back({"func_800316BC"});
    if (i != 2) calls.push_back({"func_8003AC24", {11 + i}});
  }
  calls.push_back({"Close_EVE_WORK", {kSpawner}});
  expect_calls(calls);
  expect_effect(kSpawner, {});
  call(kSpawn, kSpawner);
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const uint32_t w = kModelWorks + 36 * i;
    if (i == 2) {
      EXPECT_EQ(bytes(w, 36), fresh[i]);
      continue;
    }
    // Active, class 6 subtype i, kept over room switches, counters 0, an
    // animator, on its model's data.
    EXPECT_TRUE(writes_only(w, fresh[i],
                            {{0, 1, 1}, {2, 2, 6 + 256 * i}, {6, 1, 0x23}, {12, 2, 0},
                             {15, 1, 1}, {28, 4, 0x80170000 + 11 + i}}));
  }
  ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kSpawner);
}

}  // namespace st1e_library_test
