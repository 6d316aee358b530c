// Stage 03's arrival and departure events.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st03_arrivals_test {

constexpr uint32_t kEv = 0x800C4C48, kCast0 = 0x800C4C6C;
constexpr uint32_t kArrival = 0x80104328, kDeparture = 0x8010489C;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPad = 0x800C0F96;
constexpr uint32_t kWork = 0x8009F108 + 960 * 3;
constexpr uint32_t kWindowByte = 0x80098A5B;

class St03ArrivalsTest : public stage_test::StageLibraryTest {
 protected:
  St03ArrivalsTest() : StageLibraryTest({&q5_st03::kModule}) {
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_80042238", "func_80042314", "MojiTaskExec2", "func_8001E6C0",
                              "func_80039820", "func_80053AA4", "func_8001D974", "func_80031198",
                              "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return pool; });
    put_words(0x801166A8, {0x80103DC4, 0x80103EBC, 0x801041C8});
    put_words(0x801166B4, {0x80104364, 0x801044A4, 0x80104778});
    for (uint32_t a = 0; a < 180; a += 4) poke32(kEv + a, 0);
    poke8(kEv, 1);
    for (uint32_t i = 0; i < 16; ++i) poke32(0x8009F108 + 960 * i, 0);
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    poke8(kWindowByte, 0);
    poke16(kPlayer + 296, 0x2000);
    poke16(kPlayer + 298, 0x8000);
  }
  uint32_t skip = 0, pool = kWork;
  int16_t block(uint32_t i) { return int16_t(peek16(kPlayer + 1080 + 2 * i)); }
};

// A player already facing 2048: the pad bits are +296's, cleared in the
// first frame of the turn; the step still waits for the work to stop.
TEST_F(St03ArrivalsTest, ArrivalWithThePlayerFacing2048) {
  poke16(kPlayer + 86, 2048);
  call(kArrival, kEv);
  EXPECT_EQ(peek32(kCast0), kWork);
  EXPECT_EQ(peek16(kWork + 2), 36u);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), 23775);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x60u, 0x20u);
  call(kArrival, kEv);  // message 109
  call(kArrival, kEv);
  EXPECT_EQ(peek16(kPad), 0x2000u);
  EXPECT_EQ(peek16(kWork + 68), 800u);
  call(kArrival, kEv);
  EXPECT_EQ(peek16(kPad), 0u);
  EXPECT_EQ(peek8(kEv + 5), 2u) << "the work still walks";
  poke16(kWork + 24, 17799);
  call(kArrival, kEv);
  EXPECT_EQ(peek8(kEv + 5), 3u);
  call(kArrival, kEv);
  EXPECT_EQ(block(0), 6276);
  EXPECT_EQ(block(2), 16510);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), 16700);
}

// A skip in sub-step 0 or 1 ends the arrival with the meeting places.
TEST_F(St03ArrivalsTest, ArrivalSkipPlacesAsAFullRun) {
  call(kArrival, kEv);
  skip = 1;
  call(kArrival, kEv);
  EXPECT_EQ(peek8(kEv + 4), 2u);
  skip = 0;
  call(kArrival, kEv);
  call(kArrival, kEv);
  EXPECT_EQ(block(0), 6276);
  EXPECT_EQ(block(2), 16510);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), 16700);
  EXPECT_EQ(peek32(kWork + 36), uint32_t(16700) << 16);
  EXPECT_EQ(peek8(kWork + 12), 105u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// MENDED: with a full pool slot 0 stays empty; the event writes to no work
// yet still places the player and ends.
TEST_F(St03ArrivalsTest, FullPoolStillPlacesThePlayer) {
  pool = 0;
  poke16(kPlayer + 86, 1000);
  const uint32_t low = peek32(0x80000044);
  for (int f = 0; f < 12 && peek8(kEv) != 0; ++f) {
    call(kArrival, kEv);
    poke16(kPlayer + 86, 2048);
  }
  EXPECT_EQ(peek32(kCast0), 0u);
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(block(0), 6276);
  EXPECT_EQ(peek32(0x80000044), low);
}

// The departure turns its work to 3072 once z is -15139 or more and
// releases it only after it passes x 300 with that heading.
TEST_F(St03ArrivalsTest, DepartureTurnsThenReleases) {
  poke8(kWork, 1);
  poke8(kWork + 2, 9);
  poke8(kWork + 4, 2);
  poke16(kWork + 86, 2048);
  poke16(kWork + 24, uint16_t(-16000));
  call(kDeparture, kEv);
  EXPECT_EQ(peek32(kCast0), kWork);
  call(kDeparture, kEv);
  call(kDeparture, kEv);
  EXPECT_EQ(peek8(kEv + 5), 2u);
  EXPECT_EQ(peek16(kWork + 68), 800u);
  call(kDeparture, kEv);
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  poke16(kWork + 24, uint16_t(-15139));
  call(kDeparture, kEv);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  poke16(kWork + 20, 300);
  call(kDeparture, kEv);
  EXPECT_TRUE(calls_of("func_80031824").empty()) << "x 300 is not past";
  poke16(kWork + 20, 301);
  call(kDeparture, kEv);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  poke8(kWork, 0);
  call(kDeparture, kEv);
  EXPECT_EQ(peek8(kEv + 4), 2u);
}

}  // namespace st03_arrivals_test
