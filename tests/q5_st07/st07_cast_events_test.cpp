// Stage 07's cast events: the handler from the player's hold to the exit,
// the skip only as the game allows it, set A's exit room by stage 06's
// state, and the step routines' cues on the cast.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace st07_cast_events_test {

constexpr uint32_t kAEvent = 0x80101430;
constexpr uint32_t kBEvent = 0x80101E20;
constexpr uint32_t kARoom6 = 0x80100F8C;
constexpr uint32_t kACut7 = 0x801012A0;
constexpr uint32_t kBCut6 = 0x80101AFC;

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kStepFrames = 0x800C4C58;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRecord = 0x80170000;
constexpr uint32_t kCast = 0x80140000;  // cast k at kCast + 0x400 k

class St07CastEventTest : public port_test::OverlayTest {
 protected:
  St07CastEventTest() : OverlayTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    for (const char* name : {"func_8001D58C", "func_8001E6C0", "func_8001EAE8", "func_8001EC0C",
                             "func_8001F070", "func_8001D494", "func_80042314", "Sce_flag_on"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001D878", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_8003B2D4", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 6u);
      EXPECT_EQ(c.args[1], 517u);
      return stage_state;
    });
    answer_import("func_80017C30", [this](const port_test::import_call& c) {
      fades.push_back(c.args[0]);
      return 0u;
    });
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
    fill(kEv, 168, 0);
    for (uint32_t k = 0; k < 10; ++k) poke32(kEv + 36 + 4 * k, kCast + 0x400 * k);
    fill(kCast, 0x2800, 0);
  }
  // Runs the handler until it reaches step 4 with the script on kRecord.
  void to_play(uint32_t handler) {
    for (int i = 0; i < 40 && peek8(kEv + 4) < 4; ++i) call(handler, kEv);
    poke32(kEv + 164, kRecord);
    poke32(kRecord + 4, 0x80160000);
  }
  uint32_t skip = 0, stage_state = 0;
  std::vector<uint32_t> fades;
};

// The handler holds the player, reads the file, fades in after 25 frames,
// starts the script; without the game's leave to skip, START does nothing
// and the script plays to its end record; the exit comes on the first
// frame after fade 10 with no fade running.
TEST_F(St07CastEventTest, TheEventPlaysToItsEndAndLeavesAfterTheFade) {
  to_play(kBEvent);
  EXPECT_EQ(calls_of("func_8001D58C").at(0).args[0], 0x20000011u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(fades, (std::vector<uint32_t>{2}));
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 10u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80106448u);
  for (int i = 0; i < 5; ++i) call(kBEvent, kEv);
  EXPECT_EQ(fades, (std::vector<uint32_t>{2})) << "not skippable";
  poke8(kRecord, 255);
  poke16(kFadeWord, 1);
  call(kBEvent, kEv);
  EXPECT_EQ(peek8(kEv + 4), 4u) << "waits while a fade runs";
  poke16(kFadeWord, 0);
  call(kBEvent, kEv);
  EXPECT_EQ(fades, (std::vector<uint32_t>{2, 10}));
  EXPECT_EQ(peek8(kEv + 4), 5u);
  EXPECT_EQ(peek8(kRequest + 20), 2u) << "the fade it started is not seen yet";
  poke8(kRequest + 20, 0);
  poke16(kFadeWord, 1);
  call(kBEvent, kEv);
  EXPECT_EQ(peek8(kRequest + 20), 0u);
  poke16(kFadeWord, 0);
  poke8(kEv + 0, 1);
  call(kBEvent, kEv);
  EXPECT_EQ(bytes(kRequest + 8, 18), (std::vector<uint8_t>{0x08, 0x07, 0x7F, 0xFF, 80, 0, 0, 0, 0, 0, 0x00,
                                                           0x08, 2, 0, 0x0D, 0, 2, 0xFF}));
  EXPECT_EQ(peek8(kEv + 0), 0u);
  EXPECT_EQ(calls_of("Sce_flag_on").at(0).args[0], 84u);
}

// Set A leaves for stage 06: room 1 when its state 517 reads 3, else 4.
TEST_F(St07CastEventTest, SetALeavesByStage06sState) {
  for (const auto& [state, room] : {std::pair{3u, 1u}, std::pair{0u, 4u}, std::pair{1u, 4u},
                                    std::pair{2u, 4u}, std::pair{0xFFFFFFFFu, 4u}}) {
    SCOPED_TRACE(state);
    fill(kEv, 8, 0);
    stage_state = state;
    skip = 1;
    to_play(kAEvent);
    poke8(kRecord, 0);
    call(kAEvent, kEv);  // the skip's fade
    call(kAEvent, kEv);  // the exit
    EXPECT_EQ(peek8(kRequest + 22), 6u);
    EXPECT_EQ(peek8(kRequest + 23), room);
    EXPECT_EQ(int16_t(peek16(kRequest + 12)), -450);
    EXPECT_EQ(calls_of("Sce_flag_on").back().args[0], 25u);
  }
}

// Set A's room 6: the prop's byte +9 alone, its position, five wisps;
// state changes of the others write +9 and +10.
TEST_F(St07CastEventTest, SetARoom6WritesOnlyThePropsStateByte) {
  const uint32_t prop = kCast + 0x400 * 9, c5 = kCast + 0x400 * 5;
  poke8(prop + 10, 7);
  poke8(c5 + 10, 7);
  poke32(kStepFrames, 0);
  call(kARoom6, kEv);
  EXPECT_EQ(bytes(prop + 9, 2), (std::vector<uint8_t>{2, 7}));
  EXPECT_EQ(bytes(c5 + 9, 2), (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(words(prop + 56, 2), (std::vector<uint32_t>{0xFFBA00F0, 124}));
  EXPECT_EQ(peek8(kCast + 0x400 * 1 + 12), 1u);
  EXPECT_EQ(peek8(kCast + 0x400 * 8) & 2u, 2u);
  EXPECT_EQ(calls_of("func_80031618").size(), 5u);
  EXPECT_EQ(peek8(0x800C3558 + 23), 6u);
  poke32(kStepFrames, 30);
  call(kARoom6, kEv);
  EXPECT_EQ(peek8(kCast + 0x400 * 1 + 12), 0u);
  EXPECT_EQ(calls_of("func_80031618").size(), 5u) << "frame-0 cues run once";
}

// Cast B's cut 6 clears cast 1's hold on frame 0 itself when cast 2's
// animation frame record already begins with 9.
TEST_F(St07CastEventTest, CastBCut6LetsGoOnFrame0) {
  const uint32_t c1 = kCast + 0x400, c2 = kCast + 0x800;
  poke32(c2 + 152, 0x80171000);
  for (const auto& [first, hold] : {std::pair{9u, 0u}, std::pair{8u, 1u}}) {
    poke8(0x80171000, first);
    poke32(kStepFrames, 0);
    call(kBCut6, kEv);
    EXPECT_EQ(peek8(c1 + 12), hold);
    EXPECT_EQ(bytes(c1 + 9, 2), (std::vector<uint8_t>{8, 0}));
    EXPECT_EQ(peek8(c2 + 9), 5u);
  }
}

// Set A's cut 7 in frame order: the prop moved and set to state 1 at 30,
// cast 8's hold released with pose 9 at 40.
TEST_F(St07CastEventTest, SetACut7MovesThePropAndReleasesCast8) {
  const uint32_t prop = kCast + 0x400 * 9, c8 = kCast + 0x400 * 8;
  for (int32_t f : {0, 30}) {
    poke32(kStepFrames, uint32_t(f));
    call(kACut7, kEv);
  }
  EXPECT_EQ(int16_t(peek16(prop + 56)), -128);
  EXPECT_EQ(int16_t(peek16(prop + 58)), -200);
  EXPECT_EQ(bytes(prop + 9, 2), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(peek8(c8 + 12), 1u);
  poke32(kStepFrames, 40);
  call(kACut7, kEv);
  EXPECT_EQ(peek8(c8 + 12), 0u);
  EXPECT_EQ(peek8(c8 + 272), 9u);
}

}  // namespace st07_cast_events_test
