// A new game's road into q5_st00: the stage's tables set, room 0 started,
// the trigger starting the opening, and the opening's event routine played
// frame by frame (its script's cue on the cast, the real event timers) to
// its request for room 1.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_road_test {

constexpr uint32_t kTableSet = 0x80100324;
constexpr uint32_t kRoomInit = 0x8010038C;
constexpr uint32_t kTrigger = 0x80100598;
constexpr uint32_t kOpening = 0x801010C4;

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kCast0 = 0x800C4C6C;
constexpr uint32_t kTriggers = 0x8011ADF8;
constexpr uint32_t kScript = 0x8011B2E8;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kActor = 0x801E8000;

class St00RoadTest : public st00_stage::St00Test {
 protected:
  St00RoadTest() : St00Test() {
    declare_work(kActor, 960);  // the actor, seeded outside the pools
    player_written();
    request_written();
    also_writes(0x80098A72, 2);  // the fade halfword (a stand-in's store)
    // The start-up's class table words and the room set-up's map grid record
    // in the scratchpad; the player presence mask.
    also_writes(0x1F800058, 24);
    also_writes(0x1F800040, 20);
    also_writes(0x8009888C, 4);
    load(&q5_st00::kModule);
    // The room's own services and the scene's sound file, camera path and
    // cast spawns answer quietly; the player's hold is granted at once and
    // the CD reports the file read.
    for (const char* quiet : {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                              "func_8001B33C", "func_8001D58C", "func_8001EC0C", "func_8001EAE8",
                              "func_80042314", "func_8001D494"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001D878", [](const port_test::import_call&) { return 1u; });
    // A fade runs for the frame it is started in.
    answer_import("func_80017C30", [this](const port_test::import_call& c) {
      fades.push_back(c.args[0]);
      poke16(kFade, 1);
      return 0u;
    });
  }

  std::vector<uint32_t> fades;
};

TEST_F(St00RoadTest, ANewGameReachesTheOpeningsRequestForRoom1) {
  // The road runs the start, the trigger and the opening's frames end to
  // end; their calls and their effects on the event state are stated frame
  // by frame in the start, events and scenes cases.
  calls_not_stated("the start, trigger and opening frames are stated in their own cases");
  effects_not_stated("the start, trigger and opening frames are stated in their own cases");
  call(kTableSet);
  EXPECT_EQ(peek32(0x1F800058), 0x8011A4D0u);

  // Room 0 of a new game: the request flag set, the trigger list naming
  // flag 1540 for event 0.
  poke8(0x800C1B61, 0);
  poke8(0x800C356D, 1);
  poke8(kPlayer, 0x03);
  put_words(kTriggers, {0x0000'0604u, 0xFFFFu});
  call(kRoomInit);
  EXPECT_TRUE(flag(1540));
  EXPECT_EQ(peek8(kPlayer) & 3u, 0u);

  call(kTrigger);
  ASSERT_EQ(peek8(kEvent), 1u);
  EXPECT_EQ(peek8(kEvent + 1), 0u);

  // The script: a cue step of 40 frames (slot 0 to state 2 at frame 30),
  // then sub-cut 19 held until the routine ends it at its frame 44.
  put_words(kScript, {0x00280000, 0x8010086C, 0xFFFF1300, 0x8010089C, 0x000000FF, 0});
  uint32_t frames = 0;
  while (peek8(kRequest + 20) == 0 && frames < 400) {
    poke16(kFade, 0);  // the previous frame's fade has run out
    call(kOpening, kEvent);
    ++frames;
    if (peek32(kEvent + 164) == kScript && peek32(kCast0) == 0) {
      // The set-up's spawn made the actor: over what its record held (the
      // pattern), as the allocator hands it out.
      fill_pattern(kActor, 960);
      as_allocated(kActor, true);
      poke32(kCast0, kActor);
    }
  }
  // Fade wait, hold, sound file, CD, 55 frames, set-up, 40 + 44 play
  // frames, the request a frame after the fade-out began.
  EXPECT_EQ(frames, 4u + 55u + 1u + 84u + 1u);
  EXPECT_EQ(fades, (std::vector<uint32_t>{2, 10}));
  EXPECT_EQ(peek8(kActor + 9), 2u);
  EXPECT_EQ(peek8(kEvent + 9), 19u);
  EXPECT_EQ(peek8(kRequest + 20), 2u);
  EXPECT_EQ(peek8(kRequest + 21), 0u);
  EXPECT_EQ(peek8(kRequest + 22), 0u);
  EXPECT_EQ(peek8(kRequest + 23), 1u);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kRequest + 8), peek_s16(kRequest + 10),
                                   peek_s16(kRequest + 12)}),
            (std::vector<int32_t>{2822, -1, -4833}));
  EXPECT_EQ(peek8(kRequest + 24), 2u);
  EXPECT_EQ(peek8(kRequest + 25), 255u);
  EXPECT_FALSE(flag(1540));
  EXPECT_EQ(peek8(kPlayer) & 1u, 1u);
  EXPECT_EQ(peek8(kEvent), 0u);
}

}  // namespace st00_road_test
