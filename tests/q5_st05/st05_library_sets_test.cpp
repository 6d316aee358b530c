// Stage 05's copies of the library families on the stage's own tables:
// every dispatcher copy reads its own table, the NPC speed and hover mine
// set-up read stage 05's data, the route model's draw flags, the palette
// work's release and signed counter, the talk flag of room 01, the
// grid-mover group's speed rule, the panels' texture layouts and the hinge.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st05_library_sets_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kSmall = 0x800BF118;  // an 80-byte work
constexpr uint32_t kEve = 0x800A2D08;    // an EVE_WORK
constexpr uint32_t kRoutine = 0x801E0000;

class St05LibrarySetsTest : public stage_test::StageLibraryTest {
 protected:
  St05LibrarySetsTest() : StageLibraryTest({&q5_st05::kModule}) {
    load(&q5_st05::kModule);
    fill(kWork, 960, 0);
    fill(kSmall, 80, 0);
    for (const char* quiet :
         {"func_8002F9C4", "func_80036478", "func_80048E6C", "rand", "RotMatrix", "RotMatrixX",
          "RotMatrixY", "RotMatrixYXZ", "ScaleMatrix", "func_8002C8CC", "func_80051B68",
          "Close_EVE_WORK"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
};

// Each dispatcher copy calls the routine its own table names for the byte
// it reads.
TEST_F(St05LibrarySetsTest, EachDispatcherCopyReadsItsOwnTable) {
  struct dispatch_case {
    uint32_t entry, table, byte;
  };
  const dispatch_case cases[] = {
      {0x8010D7D8, 0x80131118, 10}, {0x8010D97C, 0x80131168, 10}, {0x8010E068, 0x80131204, 10},
      {0x8010E6A4, 0x80131260, 10}, {0x8010EC88, 0x801312CC, 843}, {0x8010F070, 0x801312DC, 843},
      {0x8010F330, 0x801312E8, 843}, {0x8010F574, 0x80131300, 843}, {0x8010F97C, 0x80131314, 843},
      {0x80117344, 0x80131830, 8},  {0x801230E8, 0x801321B4, 3},  {0x80125354, 0x801322A0, 9},
      {0x801253B0, 0x801322A8, 8},  {0x80125600, 0x801322B8, 8},  {0x8012B078, 0x801378A0, 8},
      {0x801272B0, 0x80137618, 8},  {0x801278D8, 0x80137644, 8},  {0x801279D0, 0x8013764C, 8},
      {0x80120A68, 0x80132124, 8},  {0x80127154, 0x80132408, 8},  {0x80129A90, 0x80137744, 8},
      {0x8012D4DC, 0x80137D98, 8},
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    address_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + c.byte, 3);
    poke32(c.table + 12, kRoutine);
    call(c.entry, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    poke32(c.table + 12, 0);
  }
}

// The NPC's walking speed comes from stage 05's byte per kind; the hover
// mine's set-up stores stage 05's map-query record.
TEST_F(St05LibrarySetsTest, TheSetsReadStageFivesData) {
  poke8(kWork + 2, 7);
  poke8(0x8013106C + 7, 23);
  EXPECT_EQ(call(0x8010FD18, kWork, 1), 23u);
  call(0x801244DC, kWork);
  EXPECT_EQ(peek32(kWork + 120), 0x8013227Cu);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The Kickable's rest takes its sprite cell from stage 05's cells by the
// frame byte, in the second row for subtype bit 7.
TEST_F(St05LibrarySetsTest, TheKickableReadsStageFivesSpriteCells) {
  answer_import("func_80030150", [](const port_test::import_call&) { return 0u; });
  for (uint32_t i = 0; i < 12; ++i) poke32(0x80132140 + 4 * i, 0x00200010 + 0x00010001 * i);
  struct cell_case {
    uint32_t subtype, frame, u, v;
  };
  const cell_case cases[] = {{0x00, 2, 0x12, 0x22}, {0x80, 2, 0x18, 0x28}};
  for (const cell_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill(kWork, 268, 0);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 15, c.frame);
    call(0x8012237C, kWork);
    EXPECT_EQ(peek8(kWork + 150), c.u);
    EXPECT_EQ(peek8(kWork + 151), c.v);
  }
}

// The route model's second frame routine marks its draw entry 0x20000008,
// the first 0x1000008; each runs its own mode table.
TEST_F(St05LibrarySetsTest, TheSecondRouteModelMarksItsDrawEntryDifferently) {
  struct model_case {
    uint32_t entry, modes, flags;
  };
  const model_case cases[] = {{0x80123124, 0x801321BC, 0x1000008}, {0x80124060, 0x801321E0, 0x20000008}};
  for (const model_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork, 1);
    poke32(c.modes, kRoutine);
    call(c.entry, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[3], c.flags);
  }
}

// A script whose first entry lasts 0 frames and ends (255) releases the
// work with Close_EVE_WORK at once; the run steps only when the signed
// counter exceeds the signed duration.
TEST_F(St05LibrarySetsTest, ThePaletteWorkIsAnEventWork) {
  fill(kEve, 36, 0);
  poke32(0x80137C88, 0x80090000);
  put_words(0x80090000, {0xFF000201});
  call(0x8012D518, kEve);
  ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kEve);
  EXPECT_EQ(peek8(kEve + 8), 1u);
  struct count_case {
    uint32_t counter, duration;
    bool steps;
  };
  const count_case cases[] = {{5, 5, true}, {4, 5, false}, {0x7F, 0x10, false}, {0, 0x80, true}};
  for (const count_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " " << c.duration);
    put_words(0x80090000, {0x00030201, 0x00030405});
    poke32(kEve + 28, 0x80090000);
    poke32(kEve + 32, 0x80090000);
    poke8(kEve + 12, c.duration);
    poke8(kEve + 13, c.counter);
    call(0x8012D5B4, kEve);
    EXPECT_EQ(peek32(kEve + 32), c.steps ? 0x80090004u : 0x80090000u);
  }
}

// Flag 1665 + 4a + b, only in stage 05 room 01.
TEST_F(St05LibrarySetsTest, TheTalkFlagIsSetOnlyInRoomOne) {
  struct flag_case {
    uint32_t stage_room, a, b;
    int32_t flag;
  };
  const flag_case cases[] = {
      {0x0105, 0, 1, 1666}, {0x0005, 0, 1, -1}, {0x0108, 0, 1, -1}, {0x0105, 2, 3, 1676}};
  for (const flag_case& c : cases) {
    SCOPED_TRACE(c.stage_room);
    fill(0x800BE378 + 1664 / 8, 4, 0);
    poke16(0x800C1B60, c.stage_room);
    call(0x80128A90, c.a, c.b);
    for (int32_t n = 1664; n < 1680; ++n) EXPECT_EQ(flag(uint32_t(n)), n == c.flag) << n;
  }
}

// The group step sets each member's speed after that frame's pair checks
// (which clear the blocked bit first) and passes over a member the pool
// could not give.
TEST_F(St05LibrarySetsTest, TheGroupStepSetsSpeedsAfterThePairChecks) {
  const uint32_t member = 0x8009CF88 + 268 * 5;
  const uint32_t missing = 0x8009CF88 + 268 * 255;
  fill(member, 268, 0);
  fill(missing + 216, 8, 0xEE);
  poke8(kWork + 3, 1);
  poke16(0x801376EC + 8, 2);
  poke8(kWork + 20, 5);
  poke8(kWork + 21, 0xFF);
  poke8(member + 219, 0x02);
  poke32(member + 208, 0x80090000);
  poke8(0x80090002, 20);
  call(0x80129CE4, kWork);
  EXPECT_EQ(peek8(0x80138008), 5u);
  EXPECT_EQ(peek8(member + 219), 0u);
  EXPECT_EQ(peek16(member + 220), 320u);
  EXPECT_EQ(bytes(missing + 216, 8), std::vector<uint8_t>(8, 0xEE));
}

// Subtypes 0-3 take the stage's texture layout; 4 and up keep the model's.
TEST_F(St05LibrarySetsTest, PanelsOfSubtypeFourKeepTheirTexture) {
  const uint32_t faces = 0x80090000;
  answer_import("func_8002D22C", [](const port_test::import_call&) { return 0x80090000u; });
  for (uint32_t subtype : {1u, 4u}) {
    SCOPED_TRACE(subtype);
    fill(kSmall, 80, 0);
    fill(faces, 48, 0xAB);
    poke8(kSmall + 3, subtype);
    call(0x801272EC, kSmall);
    if (subtype == 1) {
      EXPECT_EQ(peek32(faces), 0xE7D0E7E7u);
      EXPECT_EQ(peek32(faces + 4), 0xD0D0D0E7u);
      EXPECT_EQ(peek32(faces + 40), 0xFFFFFFE8u);
    } else {
      EXPECT_EQ(bytes(faces, 48), std::vector<uint8_t>(48, 0xAB));
    }
  }
}

// Without its trigger the hinge stays in its set-up; a trigger set during
// the opening waits for it to end, then the closing starts at once.
TEST_F(St05LibrarySetsTest, TheHingeWaitsForItsTriggers) {
  poke8(kSmall + 8, 0);
  call(0x80127A0C, kSmall);
  EXPECT_EQ(peek8(kSmall + 8), 0u);
  EXPECT_EQ(peek8(kSmall), 0u);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());
  poke8(kSmall + 15, 1);
  poke16(0x80137FB0, 500);
  call(0x80127A0C, kSmall);
  EXPECT_EQ(peek8(kSmall + 8), 1u);
  EXPECT_EQ(peek8(kSmall), 6u);
  EXPECT_EQ(peek16(0x80137FB0), 0u);
  EXPECT_EQ(words(0x80137FA0, 3), (std::vector<uint32_t>{1024, 1024, 1024}));
  EXPECT_EQ(peek8(kSmall + 14), 16u);
  std::vector<uint32_t> steps;
  for (int i = 0; i < 20; ++i) {
    if (i == 3) poke8(kSmall + 15, 1);
    call(0x80127AD0, kSmall);
    steps.push_back(peek8(kSmall + 9));
  }
  EXPECT_EQ(peek16(0x80137FB0), uint32_t(uint16_t(-1024 + 2 * 128)));
  EXPECT_EQ(steps[15], 0u);
  EXPECT_EQ(steps[16], 1u);
  EXPECT_EQ(steps[17], 2u);
  EXPECT_EQ(peek8(kSmall + 15), 0u);
  EXPECT_EQ(calls_of("RotMatrixX").back().args[0], uint32_t(-768));
}

}  // namespace st05_library_sets_test
