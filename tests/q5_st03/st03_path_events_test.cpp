// Stage 03's camera-path events: ends, skips and the player's walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st03_path_events_test {

constexpr uint32_t kEv = 0x800C4C48, kCast0 = 0x800C4C6C, kCast1 = 0x800C4C70;
constexpr uint32_t kEvent1 = 0x80104B80, kEvent2 = 0x80104FF4, kWalk = 0x801048E0;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kScript = 0x80190000;
constexpr uint32_t kWork0 = 0x800A0000, kWork1 = 0x800A0400;

class St03PathEventsTest : public stage_test::StageLibraryTest {
 protected:
  St03PathEventsTest() : StageLibraryTest({&q5_st03::kModule}) {
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_80042238", "func_80042314", "func_8001EC0C", "func_8001F070",
                              "func_80053AA4", "func_8001D494", "func_8003697C", "func_80039820",
                              "func_8003A264", "func_80031824", "func_8002FF34", "func_8001E6C0"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    by_address = [](const port_test::address_call&) { return 0u; };
    for (uint32_t a = 0; a < 180; a += 4) poke32(kEv + a, 0);
    poke8(kEv, 1);
    poke8(kEv + 4, 1);
    poke32(kEv + 164, kScript);
    poke32(kScript, 0);
    poke32(kCast0, kWork0);
    poke32(kCast1, kWork1);
    for (uint32_t a = 0; a < 16; a += 4) poke32(kWork0 + a, 0x01010101);
    poke8(kCameraMode, 7);
    for (uint32_t n : {69u, 1322u}) set_flag(n, false);
    poke8(0x800C1B91, 0);
  }
  uint32_t skip = 0;
};

// The script's end: the first event ends without touching the camera mode
// (flag 69, byte 0x800C1B91); the second hands the camera back.
TEST_F(St03PathEventsTest, ScriptEndEndsEachEventItsWay) {
  for (uint32_t entry : {kEvent1, kEvent2}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    poke8(kEv, 1);
    poke8(kEv + 4, 1);
    poke8(kCameraMode, 7);
    poke8(kScript, 0xFF);
    call(entry, kEv);
    EXPECT_EQ(peek8(kEv + 4), 11u);
    call(entry, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
    const bool first = entry == kEvent1;
    EXPECT_EQ(peek8(kCameraMode), first ? 7u : 1u);
    EXPECT_EQ(calls_of("func_8003A264").size(), first ? 0u : 1u);
    if (first) {
      EXPECT_TRUE(flag(69));
      EXPECT_EQ(peek8(0x800C1B91), 1u);
    }
  }
}

// A skip of the second event releases slot 1's work, puts slot 0's into
// state 8 and sets flag 1322; the first stops slot 0's work.
TEST_F(St03PathEventsTest, SkipsByEvent) {
  skip = 1;
  call(kEvent2, kEv);
  EXPECT_EQ(peek8(kEv + 4), 10u);
  skip = 0;
  call(kEvent2, kEv);
  EXPECT_EQ(peek8(kEv + 4), 11u);
  EXPECT_TRUE(flag(1322));
  EXPECT_EQ(peek8(kWork0 + 8), 8u);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork1);

  poke8(kEv + 4, 1);
  skip = 1;
  call(kEvent1, kEv);
  skip = 0;
  call(kEvent1, kEv);
  EXPECT_EQ(peek8(kWork0 + 6) & 1u, 0u);
  EXPECT_EQ(peek8(kCameraMode), 1u);
}

// The first event's player walks forward at speed 80 every frame from
// sub-step 5 on.
TEST_F(St03PathEventsTest, WalkOutAt80) {
  poke8(kPlayer + 13, 5);
  for (int f = 0; f < 3; ++f) call(kWalk, kPlayer);
  const auto moves = calls_of("func_8002FF34");
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].args[0], kPlayer);
  EXPECT_EQ(moves[0].args[1], 80u);
  poke8(kPlayer + 13, 0);
  call(kWalk, kPlayer);
  EXPECT_EQ(peek8(kPlayer + 13), 2u);
  EXPECT_EQ(peek16(kPlayer + 1090), 1316u);
  EXPECT_EQ(peek16(kPlayer + 1084), 19872u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
}

// The first event's set-up at its own entry: the event camera reset, the
// camera path and the script from stage 03's data, the player in state 3
// sub-state 0 with its word +1036 cleared; the player's other bytes kept.
TEST_F(St03PathEventsTest, TheFirstSetUpPointsAtItsPathAndScript) {
  for (uint32_t a = 0; a < 1100; a += 4) poke32(kPlayer + a, 0x5A5A5A5A);
  poke32(0x800BC7F0, 0x11111111);
  call(0x80104AD4, kEv);
  const auto reset = calls_of("func_8001E6C0");
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{reset[0].args[0], reset[0].args[1], reset[0].args[2]}),
            (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(peek32(0x800BC7F0), 0x801166C0u);
  EXPECT_EQ(peek32(kEv + 164), 0x80116768u);
  EXPECT_EQ(peek16(kPlayer + 8), 3u);
  EXPECT_EQ(peek32(kPlayer + 1036), 0u);
  EXPECT_EQ(peek16(kPlayer + 10), 0x5A5Au);
  EXPECT_EQ(peek32(kPlayer + 1032), 0x5A5A5A5Au);
  EXPECT_EQ(peek32(kPlayer + 1040), 0x5A5A5A5Au);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty()) << "the first event spawns nothing";
}

}  // namespace st03_path_events_test
