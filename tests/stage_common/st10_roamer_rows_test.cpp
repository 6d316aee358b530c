// Stage 10's roamer rows on this stage's copies with its own collision
// record: walking and pausing by the counters, the player's distance bands,
// the take-off, the hover band, the turn after sixty-one contact frames,
// the talker and the flight start.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st10_roamer_rows_test {

constexpr uint32_t kMain = 0x8010558C;
constexpr uint32_t kTalkerMain = 0x801059CC;
constexpr uint32_t kWatch = 0x80105BBC;
constexpr uint32_t kRandTurn = 0x80105DFC;
constexpr uint32_t kFlightStart = 0x80105FE0;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kWindowByte = 0x80098A5B;
constexpr uint32_t kGround = 1000;

class St10RoamerTest : public stage_test::StageLibraryTest {
 protected:
  St10RoamerTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    fill(kWork, 960, 0);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values.front();
      if (!rand_values.empty()) rand_values.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_80048DAC", "func_8002F9C4", "func_800322A8",
                              "func_80032488", "func_80031824", "Sound_call2", "func_80051B68",
                              "MojiTaskExec2", "func_80039E18", "func_80031198",
                              "func_80039FAC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return kGround; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return turn; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera; });
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  std::vector<uint32_t> parts() { return {peek8(kWork + 255), peek8(kWork + 259), peek8(kWork + 263)}; }

  std::deque<uint32_t> rand_values;
  uint32_t contact = 0, distance = 1000, turn = 0, camera = 0;
};

// A walk that finds its counter at 0 pauses; the pause lasts 11 frames and
// ends with a walk of rand & 63 + 2 frames (2 to 65); the word +840 is
// cleared every frame.
TEST_F(St10RoamerTest, WalksAndPausesByTheirCounters) {
  for (uint32_t r : {0u, 63u}) {
    SCOPED_TRACE(r);
    fill(kWork, 960, 0);
    poke8(kWork + 8, 1);
    poke16(kWork + 864, 10);
    call(kMain, kWork);
    EXPECT_EQ(peek16(kWork + 84), 10u) << "the walk tilts rotation x by its step";
    EXPECT_EQ(peek8(kWork + 8), 2u);
    int pause = 0;
    rand_values = {5, r};  // the new turn step, then the walk
    while (peek8(kWork + 8) == 2 && pause < 100) {
      poke32(kWork + 840, 0xFFFF);
      call(kMain, kWork);
      EXPECT_EQ(peek32(kWork + 840), 0u);
      ++pause;
    }
    EXPECT_EQ(pause, 11);
    int walk = 0;
    while (peek8(kWork + 8) == 1 && walk < 100) {
      call(kMain, kWork);
      EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround));
      ++walk;
    }
    EXPECT_EQ(walk, int(r) + 2);
  }
}

// The player's distance: below 400 alarmed (mode 4, nothing else), 400 to
// 599 turning away (animation 2, ground pose) unless already, 600 and more
// walking (animation 1) unless walking or pausing.
TEST_F(St10RoamerTest, ThePlayersDistanceBands) {
  struct {
    uint32_t mode, distance, mode_after;
    std::vector<uint32_t> anims;
  } cases[] = {{2, 399, 4, {}},  {4, 0, 4, {}},   {2, 400, 3, {2}}, {1, 599, 3, {2}},
               {3, 599, 3, {}},  {3, 600, 1, {1}}, {2, 600, 2, {}},  {1, 5000, 1, {}},
               {6, 600, 1, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.distance);
    import_calls.clear();
    fill(kWork + 248, 20, 0x11);
    poke8(kWork + 8, c.mode);
    distance = c.distance;
    call(kWatch, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.mode_after);
    EXPECT_EQ(anims(), c.anims);
    EXPECT_EQ(parts(), c.anims.empty() ? (std::vector<uint32_t>{0x11, 0x11, 0x11})
                                       : (std::vector<uint32_t>{255, 255, 0}));
    const port_test::call_words d = calls_of("func_80030254")[0].args;
    EXPECT_EQ(d[0], kPlayer);
    EXPECT_EQ(d[1], kWork);
  }
}

// Alarmed, the bird walks on until a frame record's first byte (bit 3
// ignored) is 0, then takes off: wing sound 265, animation 4, all parts
// shown, collision mode 1, climb -256, mode 5; it stays on the ground.
TEST_F(St10RoamerTest, TakesOffOnAFrameByteOfZero) {
  for (uint32_t first : {0x01u, 0x08u, 0x00u}) {
    SCOPED_TRACE(first);
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 8, 4);
    poke8(kWork + 164, first);
    poke16(kWork + 22, 900);
    fill(kWork + 248, 20, 0xFF);
    call(kMain, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround));
    if (first == 0x01) {
      EXPECT_EQ(peek8(kWork + 8), 4u);
      EXPECT_EQ(calls_of("func_80032488").size(), 1u);
      EXPECT_TRUE(calls_of("Sound_call2").empty());
    } else {
      EXPECT_EQ(peek8(kWork + 8), 5u);
      EXPECT_EQ(anims(), (std::vector<uint32_t>{4}));
      EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0}));
      EXPECT_EQ(peek8(kWork + 116), 1u);
      EXPECT_EQ(peek_s16(kWork + 70), -256);
      const port_test::call_words s = calls_of("Sound_call2")[0].args;
      EXPECT_EQ(s[0], 265u);
      EXPECT_EQ(s[1], kWork + 20);
    }
  }
}

// In flight the bird climbs (-256) below 600 above the ground, sinks (64)
// above it and holds (0) at it; its heading turns by its step.
TEST_F(St10RoamerTest, FliesInItsBand) {
  struct {
    int32_t y, climb;
  } cases[] = {{401, -256}, {400, 0}, {399, 64}, {-5, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    fill(kWork, 960, 0);
    poke8(kWork + 8, 6);
    poke8(kWork + 9, 1);
    poke16(kWork + 22, uint32_t(c.y));
    poke16(kWork + 86, 4090);
    poke16(kWork + 866, 10);
    call(kMain, kWork);
    EXPECT_EQ(peek_s16(kWork + 70), c.climb);
    EXPECT_EQ(peek16(kWork + 86), 4u);
    EXPECT_EQ(peek8(kWork + 9), 2u);
  }
}

// Wall contact is counted on flight frames; the 61st turns the bird about
// (mode 8) toward heading + 2000 + (rand & 63) and restarts the count; no
// contact keeps the count.
TEST_F(St10RoamerTest, SixtyOneWallFramesTurnTheBirdAbout) {
  poke8(kWork + 8, 6);
  poke16(kWork + 86, 3000);
  poke8(kWork + 12, 59);
  call(kRandTurn, kWork, 0);
  EXPECT_EQ(peek8(kWork + 12), 59u);
  call(kRandTurn, kWork, 0x100);
  EXPECT_EQ(peek8(kWork + 12), 60u);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  rand_values = {0x7F};
  call(kRandTurn, kWork, 0x100);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(peek16(kWork + 102), (3000u + 2000 + 63) & 0xFFF);
  // The turn-about turns by the clamped difference until it is 0.
  turn = 64;
  call(kMain, kWork);
  EXPECT_EQ(peek16(kWork + 86), 3064u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  turn = 0;
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 6u);
}

// The talking variant: addressed, it turns to the player and opens message
// 42 only once it faces exactly and no camera transition runs; after the
// text the camera returns and the player is given back.
TEST_F(St10RoamerTest, TheTalkerSpeaksOnlyFacingThePlayer) {
  poke8(kWork + 8, 1);
  call(kTalkerMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke32(kTalkTarget, kWork);
  call(kTalkerMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  struct {
    uint32_t turn, camera;
    bool opens;
  } cases[] = {{5, 0, false}, {0, 1, false}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turn << " " << c.camera);
    turn = c.turn;
    camera = c.camera;
    call(kTalkerMain, kWork);
    EXPECT_EQ(calls_of("MojiTaskExec2").size(), c.opens ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 8), c.opens ? 3u : 2u);
  }
  const port_test::call_words msg = calls_of("MojiTaskExec2")[0].args;
  EXPECT_EQ(msg[0], 0u);
  EXPECT_EQ(msg[1], 42u);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{8}));
  poke8(kWindowByte, 0x08);
  call(kTalkerMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kWindowByte, 0xF7);
  call(kTalkerMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  poke8(kPlayer, 0);
  poke8(kPlayer + 189, 0xFF);
  camera = 1;
  call(kTalkerMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  camera = 0;
  call(kTalkerMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xBFu);
  EXPECT_EQ(peek8(kPlayer), 2u);
  const std::vector<port_test::import_call> draws = calls_of("func_80051B68");
  ASSERT_EQ(draws.size(), 9u) << "a draw-list entry every frame";
  EXPECT_EQ(std::vector<uint32_t>(draws[0].args.w, draws[0].args.w + 4),
            (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
}

// The flight start: start-up, animation 3 at frame rand & 3, flight pose,
// collision mode 1, climb -16, 80 above the ground, the next mode, wings.
TEST_F(St10RoamerTest, TheFlightStartPutsTheBirdInTheAir) {
  poke8(kWork + 8, 6);
  rand_values = {0x1E};
  call(kFlightStart, kWork);
  const port_test::call_words a = calls_of("func_800322A8")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 3), (std::vector<uint32_t>{kWork, 3, 2}));
  EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 255}));
  EXPECT_EQ(peek8(kWork + 116), 1u);
  EXPECT_EQ(peek_s16(kWork + 70), -16);
  EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround) - 80);
  EXPECT_EQ(peek_s32(kWork + 32), int32_t(kGround - 80) << 16);
  EXPECT_EQ(peek8(kWork + 8), 7u);
  EXPECT_EQ(peek32(kWork + 120), 0x8011468Cu);
  EXPECT_EQ(peek16(kWork + 68), 128u);
  EXPECT_EQ(peek16(kWork + 864), 10u);
  EXPECT_EQ(peek8(kWork + 852), 128u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 265u);
}

}  // namespace st10_roamer_rows_test
