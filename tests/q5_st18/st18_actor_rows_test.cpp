// Stage 18's spark releases and spawner, the glow actor's set-up and the
// floating actor's frame, each called at its own entry on works filled with
// a pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st18_actor_rows_test {

using std::vector;

constexpr uint32_t kWork = 0x801A2000;
constexpr uint32_t kFx = 0x800A3B40;

// Shared ground for the tests below: the stage 18 module is loaded, and one 1444-byte work at
// kWork serves both as the glow actor and as the floating actor. The spark and emitter tests use
// the 72-byte work at kFx instead.
class St18ActorRowsTest : public port_test::StageLibraryTest {
 protected:
  St18ActorRowsTest() : StageLibraryTest({&q5_st18::kModule}) {
    load(&q5_st18::kModule);
    // These imports only record their call and return 0, so the effects a test expects come from
    // the module's own code. func_80030150 is not among them: the floating actor's test expects
    // the rounded position at +20, which a bare 0 answer would not write.
    for (const char* n : {"func_80031988", "func_80031618", "func_8002F9C4", "func_80032538", "func_800334C4"})
      answer_import(n, [](const port_test::import_call&) { return 0u; });
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    declare_work(kWork, 1444);
  }
  // The step 67 is odd, so the bytes repeat only after 256 and neighbours always differ; a write
  // at a wrong offset shows up.
  static uint8_t pat(uint32_t i) { return uint8_t(0x4F + 67 * i); }
};

TEST_F(St18ActorRowsTest, SparkAndEmitterReleaseTheirOwnWork) {
  for (uint32_t entry : {0x801005B0u, 0x801006A0u}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    // Cleared for each entry because the count of 1 below is per entry, not for the whole loop.
    import_calls.clear();
    expect_calls({{"func_80031988", {kFx}}});
    expect_effect(kFx, {});  // the release (scripted here) is the pool's
    call(entry, kFx);
    ASSERT_EQ(calls_of("func_80031988").size(), 1u);
    EXPECT_EQ(calls_of("func_80031988")[0].args[0], kFx);
  }
}

TEST_F(St18ActorRowsTest, EmitterSpawnPlacesItsWorkAtThePointWithRadiusAndSubtype) {
  constexpr uint32_t kPos = 0x801A3000;
  // Each word holds two halfwords, the low one first: 0x0190FED4 is x = 0xFED4 (-300), then y =
  // 0x0190 (400).
  put_words(kPos, {0x0190FED4, 0x0000FE0C});  // -300, 400, -500
  for (uint32_t i = 0; i < 72; ++i) poke8(kFx + i, uint8_t(0x18 + 5 * i));
  answer_import("func_80031618", [](const port_test::import_call&) { return kFx; });
  expect_calls({{"func_80031618"}});
  // Flags 1, class 14, subtype 9, kept over room changes, an emitter
  // (+12 = 0), at the point, radius -77.
  expect_effect(kFx, {{0, 1, 1}, {2, 1, 14}, {3, 1, 9}, {6, 1, uint8_t(0x18 + 30) | 0x20u}, {12, 1, 0},
                      {28, 2, uint16_t(-300)}, {30, 2, 400}, {32, 2, uint16_t(-500)}, {40, 2, uint16_t(-77)}});
  // The radius is passed as a full word but kept as a halfword: 0xFFFFFFB3 is stored as 0xFFB3,
  // which still reads as -77. The spawn returns the address of its new work.
  EXPECT_EQ(call(0x8010072C, kPos, uint32_t(-77), 9), kFx);
  EXPECT_EQ(peek8(kFx + 2), 14u);
  EXPECT_EQ(peek8(kFx), 1u);
  EXPECT_EQ(peek_s16(kFx + 28), -300);
  EXPECT_EQ(peek_s16(kFx + 30), 400);
  EXPECT_EQ(peek_s16(kFx + 32), -500);
  EXPECT_EQ(peek8(kFx + 12), 0u);
  EXPECT_EQ(peek8(kFx + 3), 9u);
  EXPECT_EQ(peek8(kFx + 6), uint8_t(0x18 + 30) | 0x20u);
  EXPECT_EQ(peek_s16(kFx + 40), -77);
  // With no work to be had, the spawn returns 0 after the one allocation call.
  answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"func_80031618"}});
  EXPECT_EQ(call(0x8010072C, kPos, 5, 9), 0u);
}

TEST_F(St18ActorRowsTest, GlowActorSetUpScalesLightsItsPartsAndPointsItsCueLists) {
  put_words(0x801078C4, {0x11111111, 0x22222222});
  // Starting from 4 and expecting 5 shows that the set-up adds one to the state byte rather than
  // storing a fixed 1.
  poke8(kWork + 8, 4);
  expect_effect(0x801078C4, 8, {{0, 4, 0x801023C8}, {4, 4, 0x80102418}});  // the cue lists
  std::vector<port_test::OverlayTest::field_value> fields = {
      {8, 1, 5}, {14, 1, 0}, {15, 1, 0}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0}};
  // One halfword in each 8-byte record, from +390 to +574 (390 + 8 * 23).
  for (uint32_t k = 0; k < 24; ++k) fields.push_back({390 + 8 * k, 2, 0x4210});
  expect_effect(kWork, fields);
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  call(0x80100AE8, kWork);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek32(kWork + 348), 0x00000200u);
  for (uint32_t k = 0; k < 24; ++k) EXPECT_EQ(peek16(kWork + 390 + 8 * k), 0x4210u) << k;
  // The halfwords on either side of the first one written keep their pattern: pat(388) is 0xDB and
  // pat(389) is 0x1E, so +388 still reads 0x1EDB.
  EXPECT_EQ(peek16(kWork + 388), uint32_t(pat(388) | pat(389) << 8));
  EXPECT_EQ(peek16(kWork + 392), uint32_t(pat(392) | pat(393) << 8));
  EXPECT_EQ(peek8(kWork + 14), 0u);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  EXPECT_EQ(peek8(kWork + 8), 5u);
}

TEST_F(St18ActorRowsTest, FloatingActorRunsItsBehaviourThenFollowsAndPoses) {
  constexpr uint32_t kRoutine = 0x801E0100;
  poke8(kWork + 9, 2);
  // The byte at +9 picks the behaviour from a table of 4-byte addresses, so behaviour 2 is at +8.
  poke32(0x801027E8 + 8, kRoutine);
  // Rounding adds half a unit before the fraction is dropped: 0x0123C000 + 0x8000 gives 0x0124,
  // while 0x00407FFF falls just short and stays 0x0040. The negative y, 0xFFFE7FFF, likewise stays
  // at -2.
  put_words(kWork + 28, {0x0123C000, 0xFFFE7FFF, 0x00407FFF});
  expect_calls({{kRoutine, {kWork}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032538", {kWork}},
                {"func_800334C4", {kWork}}});
  // The drawn position, to the nearest unit.
  expect_effect(kWork, {{20, 2, 0x124}, {22, 2, 0xFFFE}, {24, 2, 0x40}});
  call(0x80101B60, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 0x124);
  EXPECT_EQ(peek_s16(kWork + 22), -2);
  EXPECT_EQ(peek_s16(kWork + 24), 0x40);
  // The position is converted before the two calls that take the work.
  EXPECT_EQ(import_order({"func_80030150", "func_80032538", "func_800334C4"}),
            (vector<std::string>{"func_80030150", "func_80032538", "func_800334C4"}));
  EXPECT_EQ(calls_of("func_80032538")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_800334C4")[0].args[0], kWork);
}

}  // namespace st18_actor_rows_test
