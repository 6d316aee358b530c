// Stage 02's scene models: the spawner's five animators by the stage byte,
// the full pool, and the class-6 routine that tells spawner from animator.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st02_scene_models_test {

constexpr uint32_t kSpawn = 0x80106108;
constexpr uint32_t kEveMain = 0x801066E4;
constexpr uint32_t kEve = 0x800A2D08;  // the event works, 36 bytes each
constexpr uint32_t kStageByte = 0x800C1B60;

class St02SceneModelsTest : public port_test::StageLibraryTest {
 protected:
  St02SceneModelsTest() : StageLibraryTest({&q5_st02::kModule}) {
    load(&q5_st02::kModule);
    answer_import("func_800316BC", [this](const port_test::import_call&) {
      if (free_works.empty()) return 0u;
      const uint32_t w = free_works.front();
      free_works.pop_front();
      if (w) as_allocated(w, false);  // as the allocator hands it out
      return w;
    });
    answer_import("func_8003AC24", [](const port_test::import_call& c) { return c.args[0] + 0x1000; });
    answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0x77u; });
    for (uint32_t k = 0; k < 5; ++k) {
      poke32(0x80107E24 + 4 * k, 0x80190000 + k);
      poke32(0x80107E38 + 4 * k, 0x80191000 + k);
    }
    // The spawner, in the first event work as the event's set-up leaves it
    // over what its slot held: alive, class 6, kept across rooms (bit 0x20
    // over the run flags 3), its +15 0. The other slots hold what their last
    // works left (the pool's pattern).
    as_allocated(kEve, false);
    poke8(kEve, 1);
    poke8(kEve + 2, 6);
    poke8(kEve + 6, 0x23);
    poke8(kEve + 15, 0);
  }
  std::deque<uint32_t> free_works;
};

// By the stage byte: stage 2's ids, or the other list; every animator
// class 6 of its subtype, kept as the spawner; the spawner released.
TEST_F(St02SceneModelsTest, TheSpawnerMakesFiveAnimatorsByTheStageByte) {
  for (const auto& [stage, ids] : {std::pair{2u, 0x80190000u}, std::pair{3u, 0x80191000u}}) {
    import_calls.clear();
    poke8(kStageByte, stage);
    for (uint32_t k = 1; k <= 5; ++k) free_works.push_back(kEve + 36 * k);
    // The spawn is reached by address; its own calls run beneath it. Each
    // animator, as the allocator hands it out: class 6 of its subtype,
    // active, marked, its counters 0, its model's data block; kept as the
    // spawner is (bit 0x20 over its run flags 3).
    for (uint32_t k = 0; k < 5; ++k)
      expect_effect(kEve + 36 * (k + 1),
                    merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                            {{2, 2, 6 + 0x100 * k}, {0, 1, 1}, {15, 1, 1}, {12, 2, 0},
                             {28, 4, ids + k + 0x1000}, {6, 1, 0x23}}}));
    expect_calls({{kSpawn, {kEve}}});
    EXPECT_EQ(call(kEveMain, kEve), 0u);
    for (uint32_t k = 0; k < 5; ++k) {
      const uint32_t e = kEve + 36 * (k + 1);
      EXPECT_EQ(bytes(e, 4), (std::vector<uint8_t>{1, uint8_t(0xC1 + k), 6, uint8_t(k)}));
      EXPECT_EQ(peek16(e + 12), 0u);
      EXPECT_EQ(peek8(e + 15), 1u);
      EXPECT_EQ(peek32(e + 28), ids + k + 0x1000);
      EXPECT_EQ(peek8(e + 6), 0x23u);
    }
    ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
    EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kEve);
  }
}

// A full pool makes no animator; the spawner goes all the same and the
// release's result is returned.
TEST_F(St02SceneModelsTest, AFullPoolStillReleasesTheSpawner) {
  poke8(kEve + 6, 0x03);         // the spawner not kept
  poke8(kEve + 36 + 6, 0xFF);    // what the slot's last work left
  free_works = {0, kEve + 36};
  // Stage byte 0: the other id list, its second id for the one model made.
  poke8(kStageByte, 0);
  expect_calls({{"func_800316BC"},
                {"func_800316BC"},
                {"func_8003AC24", {0x80191001}},
                {"func_800316BC"},
                {"func_800316BC"},
                {"func_800316BC"},
                {"Close_EVE_WORK", {kEve}}});
  // The one animator made (subtype 1), as the allocator hands it out, not
  // kept.
  expect_effect(kEve + 36, merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                                   {{2, 2, 0x0106}, {0, 1, 1}, {15, 1, 1}, {12, 2, 0},
                                    {28, 4, 0x80192001}}}));
  EXPECT_EQ(call(kSpawn, kEve), 0x77u);
  EXPECT_EQ(peek8(kEve + 36 + 15), 1u) << "the second model made";
  EXPECT_EQ(peek8(kEve + 36 + 6), 3u) << "not kept: the spawner was not";
  EXPECT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
}

}  // namespace st02_scene_models_test
