// Stage 02's start-up: the event flag's setter, the frame routine that
// starts the stage's event, the immediate room switch and the full-screen
// tint.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st02_start_test {

constexpr uint32_t kFlagSet = 0x80100204;
constexpr uint32_t kStarter = 0x80100238;
constexpr uint32_t kRoomSwitch = 0x801002C8;
constexpr uint32_t kTint = 0x8010032C;

constexpr uint32_t kOnceByte = 0x800989FC;
constexpr uint32_t kEventTable = 0x80106C28;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kCurEnv = 0x80098934;
constexpr uint32_t kEnvRec = 0x801C0000;
constexpr uint32_t kPrims = 0x801A0000;

class St02StartTest : public stage_test::StageLibraryTest {
 protected:
  St02StartTest() : StageLibraryTest({&q5_st02::kModule}) {
    load(&q5_st02::kModule);
    answer_import("func_8001DDE4", [](const port_test::import_call&) { return 0u; });
  }
  std::vector<uint32_t> started() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001DDE4")) out.push_back(c.args[0]);
    return out;
  }
};

// The setter flags 1536 and counts the once byte up on every call, 255
// wrapping to 0.
TEST_F(St02StartTest, TheFlagSetterCountsTheOnceByteUpAndWraps) {
  for (const auto& [before, after] : {std::pair{0u, 1u}, std::pair{7u, 8u}, std::pair{255u, 0u}}) {
    set_flag(1536, false);
    poke8(kOnceByte, before);
    call(kFlagSet);
    EXPECT_TRUE(flag(1536));
    EXPECT_EQ(peek8(kOnceByte), after);
  }
}

struct starter_case {
  const char* what;
  uint8_t once;
  std::vector<uint32_t> set;  // flags set before the call
  std::vector<uint32_t> started;
  bool flag_1536_after;
};

// The first frame flags 1536 (once) and starts the event of the table's
// first set flag; the table is walked from its start every call.
TEST_F(St02StartTest, TheStarterFlagsOnceAndStartsTheFirstFlaggedEvent) {
  // Flags 1600, 1536, 1601 for events 5, 6, 7; then the end.
  put_words(kEventTable, {0xEE050640, 0xEE060600, 0xEE070641, 0xEE08FFFF, 0xEE090602});
  const starter_case cases[] = {
      {"the first frame", 0, {}, {6}, true},
      {"an earlier entry's flag wins", 0, {1600}, {5}, true},
      {"once byte set: no flag of its own", 1, {}, {}, false},
      {"once byte set, a later flag", 1, {1601}, {7}, false},
      {"nothing past the end", 1, {1538}, {}, false},
  };
  for (const starter_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    for (uint32_t n : {1536u, 1538u, 1600u, 1601u}) set_flag(n, false);
    for (uint32_t n : c.set) set_flag(n, true);
    poke8(kOnceByte, c.once);
    call(kStarter);
    EXPECT_EQ(started(), c.started);
    EXPECT_EQ(flag(1536), c.flag_1536_after);
    EXPECT_EQ(peek8(kOnceByte), 1u);
  }
}

// A kind-255 request for this stage's room, at the origin, no fades; the
// passage words before it are left alone.
TEST_F(St02StartTest, TheRoomSwitchAsksForAnImmediateChange) {
  fill(kRequest, 28, 0xEE);
  call(kRoomSwitch, 3u);
  EXPECT_EQ(bytes(kRequest, 28),
            (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,  // passage
                                  0, 0, 0, 0, 0, 0, 0xEE, 0xEE,                    // target x, y, z
                                  0xEE, 0xEE, 0, 0,                                // facing after
                                  255, 0, 2, 3, 255, 255, 0xEE, 0xEE}));
  EXPECT_TRUE(import_calls.empty());
}

// The tile and its draw mode at the head of entry +116, the draw mode
// first; 80 bytes taken.
TEST_F(St02StartTest, TheTintIsAFullScreenTileAfterItsDrawMode) {
  answer_import("SetDrawMode", [this](const port_test::import_call& c) {
    poke32(c.args[0], 0x02000000);
    poke32(c.args[0] + 4, 0xE1000000 | c.args[3]);
    return 0u;
  });
  poke32(kCurEnv, kEnvRec);
  poke32(kEnvRec + 116, 0x07654321);
  poke32(kPrimNext, kPrims);
  fill(kPrims, 88, 0xEE);
  call(kTint, 0x10u, 0x20u, 0x30u, 2u);
  EXPECT_EQ(peek32(kPrimNext), kPrims + 80);
  ASSERT_EQ(calls_of("SetDrawMode").size(), 1u);
  const port_test::import_call d = calls_of("SetDrawMode")[0];
  EXPECT_EQ((std::vector<uint32_t>{d.args[0], d.args[1], d.args[2], d.args[3], d.args[4]}),
            (std::vector<uint32_t>{kPrims + 40, 0, 0, 2 * 32 + 15, 0}));
  EXPECT_EQ(peek32(kEnvRec + 116), 0x07000000u | ((kPrims + 40) & 0xFFFFFF));
  EXPECT_EQ(peek32(kPrims + 40), 0x02000000u | (kPrims & 0xFFFFFF));
  EXPECT_EQ(words(kPrims, 4), (std::vector<uint32_t>{0x03654321, 0x62302010, 0, 0x00F00140}));
  EXPECT_EQ(peek32(kPrims + 16), 0xEEEEEEEEu);
  EXPECT_EQ(peek32(kPrims + 80), 0xEEEEEEEEu);
}

}  // namespace st02_start_test
