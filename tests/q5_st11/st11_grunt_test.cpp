// Stage 11's grunt on the stage's own block: the set-up by subtype, a hit
// without kind bits, the release kept by run bit 7, and the death's
// effects stopping at a full pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_grunt_test {

constexpr uint32_t kGrunt = 0x8009F108;  // 960-byte pool, slot 0
constexpr uint32_t kWork960Mask = 0x800987E8;
constexpr uint32_t kWork960Pending = 0x8009880C;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kClassRecords = 0x80098844;
constexpr uint32_t kClassTable = 0x80150000;
constexpr uint32_t kClassRecord = 0x80150100;
constexpr uint32_t kClass = 7;

constexpr uint32_t kStates = 0x80109C1C;
constexpr uint32_t kBehaviours = 0x80109C28;
constexpr uint32_t kAnimations = 0x80109C3C;
constexpr uint32_t kDeathPoints = 0x80109C5C;
constexpr uint32_t kClassRoutine = 0x801005F4;
constexpr uint32_t kInit = 0x80100640;
constexpr uint32_t kMain = 0x801007CC;
constexpr uint32_t kRecorder = 0x801E0100;

constexpr uint32_t kAlert = 0x10E;  // awake, staggers, vulnerable, body

class St11GruntTest : public st11_fixture::St11Test {
 protected:
  St11GruntTest() {
    empty_sound_queue();
    poke32(kClassRecords, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    poke8(kClassRecord + 24, 20);  // starting hit points
    poke8(kClassRecord + 25, 10);  // knock-back threshold
    for (uint32_t b = 0; b < 5; ++b) poke32(kBehaviours + 4 * b, kRecorder);
    poke32(kDeathPoints, 0x01070502);
    record({"func_80032488", "func_800322A8", "func_8002C8CC", "func_800341BC", "func_8002F9C4",
            "func_80036478", "func_80047228", "func_8002FEA4", "func_8004B414", "func_80031F84"});
    answer_import("rand", [](const port_test::import_call&) { return 1u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  }
  void grunt(uint32_t behaviour, uint32_t flags) {
    fill(kGrunt, 960, 0);
    poke32(kWork960Mask, 0x80000000);
    poke32(kWork960Pending, 0);
    poke32(kGrunt, 0x00070003);
    poke32(kGrunt + 8, 0x00000001 | behaviour << 8);
    poke16(kGrunt + 20, 1000);
    poke16(kGrunt + 24, 2000);
    poke16(kGrunt + 86, 1000);
    poke16(kGrunt + 110, 20);
    poke16(kGrunt + 178, 20);
    poke16(kGrunt + 840, flags);
    poke16(kGrunt + 894, 100);
  }
};

TEST_F(St11GruntTest, SetUpBySubtypeFromTheStagesAnimationRecord) {
  const struct {
    uint32_t subtype, state_word, flags;
  } cases[] = {{0, 0x00000001, 0x10E}, {1, 0x00000201, 0x00E}, {2, 0x00000301, 0x10E}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    grunt(0, 0);
    poke8(kGrunt + 3, c.subtype);
    poke32(kGrunt + 8, 0);
    call(kInit, kGrunt);
    EXPECT_EQ(peek32(kGrunt + 8), c.state_word);
    EXPECT_EQ(peek16(kGrunt + 840), c.flags);
    EXPECT_EQ(peek32(kGrunt + 120), kAnimations);
    EXPECT_EQ(peek16(kGrunt + 110), 20u);
  }
}

// A hit word with an amount but no kind bits plays sound 163 and takes no
// hit points; kind bits without an amount do nothing; the class routine
// clears the word after the state ran.
TEST_F(St11GruntTest, HitWordsWithoutKindOrAmountTakeNoHitPoints) {
  const struct {
    uint32_t hit;
    std::vector<uint32_t> sounds;
  } cases[] = {{0x00000005, {163}}, {0x38000000, {}}};
  poke32(kStates + 4, kMain);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit);
    empty_sound_queue();
    grunt(4, kAlert);
    poke32(kGrunt + 860, c.hit);
    call(kClassRoutine, kGrunt);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(peek_s16(kGrunt + 110), 20);
    EXPECT_EQ(peek32(kGrunt + 860), 0u);
  }
}

TEST_F(St11GruntTest, ReleasedAfterItsTimerWhenFarUnlessRunBit7Keeps) {
  const struct {
    uint32_t distance, run_flags;
    bool released;
  } cases[] = {{0x800001, 0x00, true}, {0x800000, 0x00, false}, {0xFFFFFFFF, 0x80, false},
               {0xFFFFFFFF, 0x7F, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.distance << " " << c.run_flags);
    grunt(4, kAlert);
    poke16(kGrunt + 894, 0);
    poke32(kGrunt + 128, c.distance);
    poke8(kGrunt + 6, c.run_flags);
    call(kMain, kGrunt);
    EXPECT_EQ(peek32(kWork960Pending), c.released ? 0x80000000u : 0u);
  }
}

TEST_F(St11GruntTest, DeathMakesEffectsOnlyInTheTwoFreeWorks) {
  grunt(0, kAlert);
  poke32(kGrunt + 860, 0x08000020);
  poke32(kWork72Mask, 0xFFFFFFF9);      // slots 29 and 30 free
  poke32(kWork72Mask + 4, 0xFFFFFFFF);  // the second bank full
  fill(kWork72 + 72 * 29, 144, 0);
  call(kMain, kGrunt);
  EXPECT_EQ(peek16(kWork72 + 72 * 29 + 2), 899u);
  EXPECT_EQ(peek16(kWork72 + 72 * 30 + 2), 899u);
  EXPECT_EQ(peek8(kGrunt + 9), 3u);
}

}  // namespace st11_grunt_test
