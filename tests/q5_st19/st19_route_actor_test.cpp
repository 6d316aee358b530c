// Stage 19's route actor on the stage's tables: the link mask only ever
// cleared, the hit messages with the third repeating, message 21 once, the
// waits at waypoints 2 and 12 while text is busy, the exit request to stage
// 3 and the set-up's records.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_route_actor_test {

using st19_fixture::St19Test;

constexpr uint32_t kInit = 0x8010B040;
constexpr uint32_t kMain = 0x8010B158;
constexpr uint32_t kExit = 0x8010B340;
constexpr uint32_t kRun = 0x8010B7F4;
constexpr uint32_t kLinkMask = 0x8010BD8C;
constexpr uint32_t kInit2 = 0x8010BF7C;
constexpr uint32_t kFacePrompt = 0x8010C034;
constexpr uint32_t kModes = 0x8011817C;
constexpr uint32_t kWaypoints = 0x801181A0;
constexpr uint32_t kHitMessages = 0x80118210;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kLinked = 0x8009F4C8;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTextByte = 0x80098A5B;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kRoutine = 0x801E0100;

class St19RouteActorTest : public St19Test {
 protected:
  St19RouteActorTest() {
    also_writes(0x800B5334, 4);   // the player's talk target word
    also_writes(0x800C1B89, 2);   // the game status bytes +0x79 and +0x7A the exit sets
    also_writes(0x800C1B91, 1);   // the game status screen-request byte +0x81
    also_writes(0x800C3560, 18);  // the stage-change request: target, facing, request, flag, stage, room, fades
    fresh();
    for (const char* quiet :
         {"func_8002FEA4", "func_80049C24", "Sound_call2", "MojiTaskExec2", "func_8001D648",
          "func_80042238", "func_80042314", "func_80017C30", "func_8002FFC4", "func_80063BC8",
          "func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68", "func_8002C8CC",
          "func_80031198"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_800302E4", [this](const port_test::import_call& c) {
      const auto it = distances.find(c.args[0] ^ c.args[1]);
      return it == distances.end() ? 0u : it->second;
    });
    for (uint32_t i = 0; i < 4; ++i) poke32(kWork + 204 + 4 * i, kLinked);
    poke8(kLinked, 0x33);
    poke8(kWork + 238, 15);
    for (uint32_t i = 0; i < 5; ++i) poke32(kModes + 4 * i, kRoutine);
  }
  // The actor as the room's spawn list places it over what its slot held
  // (the pool's pattern), in use, off the origin, and as its set-up leaves
  // it: speed and the words after it cleared, acceleration 2, top speed
  // 320, waypoint 1, the link mask 15 with the three latches clear, the
  // hit message's step 0.
  void fresh() {
    as_placed(kWork, 0x01, 0x33, 0, 600, -20, -900, 0x400);
    fill(kWork + 68, 8, 0);
    poke16(kWork + 76, 2);
    poke16(kWork + 234, 320);
    poke8(kWork + 236, 1);
    poke32(kWork + 238, 15);
    poke8(kWork + 242, 0);
  }
  static uint32_t wp(uint32_t n) { return kWaypoints + 8 * n; }
  std::vector<uint32_t> messages() const { return args_of("MojiTaskExec2", 1); }
  void text_busy(bool busy) { poke8(kTextByte, busy ? 0x08 : 0xF7); }

  std::map<uint32_t, uint32_t> distances;
  // The route actor's family table runs this stage's copy routine by
  // routine, with its calls and stores; these cases follow the stage's own
  // tables across several frames of several routines.
  void frames_stated_by_the_family() {
    calls_not_stated("the route actor family's table runs this copy routine by routine with its calls");
    effects_not_stated("the route actor family's table runs this copy routine by routine with its stores");
  }
};

// The set-ups keep the stage's collision record in +120 and its talk box
// in +16; the first one starts the route at waypoint 1 with all four links
// held.
TEST_F(St19RouteActorTest, TheSetUpsStoreTheStagesRecords) {
  frames_stated_by_the_family();
  for (uint32_t entry : {kInit, kInit2}) {
    SCOPED_TRACE(entry);
    fresh();
    call(entry, kWork);
    EXPECT_EQ(peek32(kWork + 120), 0x80118214u);
    EXPECT_EQ(peek32(kWork + 16), 0x80118220u);
  }
  fresh();
  for (uint32_t i = 0; i < 4; ++i) poke32(kWork + 204 + 4 * i, kLinked);
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 236), 1u);
  EXPECT_EQ(peek16(kWork + 234), 320u);
  EXPECT_EQ(peek8(kWork + 238), 15u);
}

// A linked work that leaves 0x33 clears its bit at once, and taking 0x33
// again does not set it back.
TEST_F(St19RouteActorTest, TheLinkMaskIsOnlyCleared) {
  poke32(kWork + 208, kLinked + 960);
  poke8(kLinked + 960, 0x31);
  expect_calls({});
  expect_effect(kWork, {{238, 1, 0x0D}});
  call(kLinkMask, kWork);
  EXPECT_EQ(peek8(kWork + 238), 0x0Du);
  poke8(kLinked + 960, 0x33);
  expect_calls({});
  expect_effect(kWork, {{238, 1, 0x0D}});
  call(kLinkMask, kWork);
  EXPECT_EQ(peek8(kWork + 238), 0x0Du);
}

// The frame: message 21 once however often the life drops below half; the
// hit messages of 0x80118210 in order, the third one repeating; an
// address while the text is busy is used up unanswered.
TEST_F(St19RouteActorTest, TheRunWarnsOnceAndRepeatsTheThirdHitMessage) {
  frames_stated_by_the_family();
  put_words(kHitMessages, {0x00302010});
  text_busy(false);
  poke16(kPlayer + 176, 100);
  poke16(kPlayer + 110, 49);
  for (int i = 0; i < 3; ++i) {
    call(kMain, kWork);
    poke16(kPlayer + 110, 80);
    call(kMain, kWork);
    poke16(kPlayer + 110, 10);
  }
  EXPECT_EQ(messages(), std::vector<uint32_t>{21});

  import_calls.clear();
  for (int hit = 0; hit < 4; ++hit) {
    poke8(kPlayer + 113, 0x80);
    call(kMain, kWork);
    call(kMain, kWork);
    poke8(kPlayer + 113, 0x00);
    call(kMain, kWork);
  }
  EXPECT_EQ(messages(), (std::vector<uint32_t>{0x10, 0x20, 0x30, 0x30}));

  import_calls.clear();
  poke32(kTalkTarget, kWork);
  poke8(kWork + 8, 1);
  text_busy(true);
  call(kMain, kWork);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  text_busy(false);
  call(kMain, kWork);
  EXPECT_TRUE(messages().empty());
}

// Waypoint 2 waits for free text before message 23 and again before moving
// off; message 22 comes regardless. Waypoint 12 plays sound 381 once while
// the text is busy and shows message 24 once it is free.
TEST_F(St19RouteActorTest, WaypointsTwoAndTwelveWaitForFreeText) {
  frames_stated_by_the_family();
  poke8(kWork + 236, 2);
  poke8(kWork + 9, 3);
  poke16(kWork + 68, 200);
  text_busy(true);
  call(kRun, kWork);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(peek8(kWork + 10), 0u);
  text_busy(false);
  call(kRun, kWork);
  EXPECT_EQ(messages(), std::vector<uint32_t>{23});
  poke8(kWork + 238, 0);
  call(kRun, kWork);
  EXPECT_EQ(args_of("func_8001D648"), std::vector<uint32_t>{0x140006});
  text_busy(true);
  call(kRun, kWork);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{23, 22}));
  call(kRun, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  text_busy(false);
  call(kRun, kWork);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{380});
  EXPECT_EQ(peek8(kWork + 9), 1u);

  import_calls.clear();
  fill(kWork + 8, 4, 0);
  poke8(kWork + 236, 12);
  poke8(kWork + 9, 3);
  distances[wp(11) ^ wp(13)] = 777;
  text_busy(true);
  call(kRun, kWork);
  call(kRun, kWork);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{381});
  EXPECT_TRUE(messages().empty());
  text_busy(false);
  call(kRun, kWork);
  EXPECT_EQ(messages(), std::vector<uint32_t>{24});
  EXPECT_EQ(peek32(kWork + 220), 777u);
}

// The exit asks for stage 3, room 1 at (-3232, -1, 1536) facing 3072 with
// fades 2 and 255, and lets the player go once the request reads 2 and no
// fade runs.
TEST_F(St19RouteActorTest, TheExitRequestsStage3Room1) {
  frames_stated_by_the_family();
  text_busy(false);
  call(kExit, kWork);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  fill(kRequest, 28, 0xEE);
  call(kExit, kWork);
  EXPECT_EQ(peek32(kRequest + 8), 0xFFFFF360u);
  EXPECT_EQ(peek16(kRequest + 10), 0xFFFFu);
  EXPECT_EQ(peek16(kRequest + 12), 1536u);
  EXPECT_EQ(peek16(kRequest + 18), 3072u);
  EXPECT_EQ(bytes(kRequest + 20, 6), (std::vector<uint8_t>{1, 0, 3, 1, 2, 255}));
  EXPECT_EQ(peek8(0x800C1B89), 3u);
  EXPECT_EQ(peek8(0x800C1B8A), 1u);
  poke8(kRequest + 20, 2);
  poke16(0x80098A72, 0);
  call(kExit, kWork);
  EXPECT_EQ(peek8(kRequest + 20), 3u);
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
}

// In stage 19 the parked form's prompt asks nothing: addressed by a player
// facing within -384..383 of its heading it sets the screen request byte;
// the address is used up either way.
TEST_F(St19RouteActorTest, ThePromptSetsTheScreenRequestWhenFacedAlong) {
  const struct {
    int32_t facing;
    uint32_t request;
  } cases[] = {{1000 + 383, 1}, {1000 - 384, 1}, {1000 + 384, 0}, {1000 - 385, 0}, {1000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    poke8(0x800C1B60, 0x19);
    poke8(0x800C1B91, 0);
    poke16(kWork + 86, 1000);
    poke16(kPlayer + 86, uint32_t(c.facing));
    poke32(kTalkTarget, kWork);
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(0x800C1B91, 1, {{0, 1, c.request}});
    call(kFacePrompt, kWork);
    EXPECT_EQ(peek8(0x800C1B91), c.request);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_TRUE(calls_of("func_80063BC8").empty());
  }
}

}  // namespace st19_route_actor_test
