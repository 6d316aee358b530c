// The door transition event: a whole passage with the door never busy, the
// waits on the door and on the request byte, the placements and camera
// lists at both doors, the scripted walks and the hand-back at the end.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "tests/kapu_vex.exe/geom_fixture.h"

namespace door_event_test {

namespace {

// kMainAt is called once per frame with the event record and dispatches on the routine byte
// through kRoutines: 0 start, 1 run, 2 end. Most tests call one routine directly to look at a
// single step.
constexpr uint32_t kMainAt = 0x800485E4;
constexpr uint32_t kStartAt = 0x80048620;
constexpr uint32_t kRunAt = 0x80048704;
constexpr uint32_t kEndAt = 0x80048A40;
constexpr uint32_t kWalkAt = 0x80048A9C;
constexpr uint32_t kNoneAt = 0x80048BE4;

// Event_state and this event's bytes.
constexpr uint32_t kEv = 0x800C4C48;
// Routine and step are the low two bytes of the word at kEv + 4, so a test can set both with one
// write: 0x00000801 is routine 1, step 8. The walk bytes lie outside that word and need their own
// pokes.
constexpr uint32_t kRoutine = kEv + 4, kStep = kEv + 5, kWalkStep = kEv + 10,
                   kWalkLength = kEv + 11;
constexpr uint32_t kEvTimer = kEv + 12, kEvStepFrames = kEv + 16, kEvFrames = kEv + 20;
constexpr uint32_t kEvScript = kEv + 164;

// Tables of the executable's data.
constexpr uint32_t kRoutines = 0x8008A778;
// Four pointers each, one per facing. The second table starts 16 bytes after the first, which lets
// the fixture fill both in one loop of eight.
constexpr uint32_t kDoorLists = 0x8008A9D4, kArrivalLists = 0x8008A9E4;
constexpr uint32_t kScript = 0x8008A9F4;
constexpr uint32_t kWalkLengths = 0x8008AA04;
constexpr uint32_t kStage = 0x800C1B60;

// Stage_change_req.
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kReqTarget = kReq + 8, kReqDoorFacing = kReq + 16, kReqFacingAfter = kReq + 18;
// The request byte is a handshake with field play. Step 5 raises it to 1, step 6 waits for 2, step
// 7 writes 3 and step 8 waits until it is cleared.
constexpr uint32_t kReqByte = kReq + 20, kReqFades = kReq + 24;

// Player 0.
constexpr uint32_t kPl = 0x800B51B0;
constexpr uint32_t kPlRun = kPl + 6, kPlMode = kPl + 8, kPlState = kPl + 9;
constexpr uint32_t kPlPos = kPl + 20, kPlHeading = kPl + 86, kPlActions = kPl + 189;
constexpr uint32_t kPlForward = kPl + 292;
constexpr uint32_t kPlPlace16 = kPl + 1064, kPlPlace = kPl + 1080, kPlPlaceRot = kPl + 1088;
constexpr uint32_t kPlHoldAnim = kPl + 1096, kPlSceneHold = kPl + 1097, kPlMoving = kPl + 1101;
constexpr uint32_t kScriptedHeld = 0x800C0F96;

// 0x20 is the busy bit that holds the waiting steps. The event itself sets and clears 0x40, and
// 0x10 is set by step 13 and cleared by the end routine.
constexpr uint32_t kDoorFlags = 0x800BE46E;  // 1968 0x80, 1969 0x40, 1970 0x20, 1971 0x10
constexpr uint32_t kCameraList = 0x800BC7F0;
constexpr uint32_t kEcOrigin = 0x800BC7D0;
constexpr uint32_t kCamMode = 0x800A395C;

constexpr uint32_t kLists = 0x80120000;  // eight camera lists, 16 bytes apart

class DoorEventTest : public port_test::GeomTest {
 protected:
  DoorEventTest() {
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(fixed_sin(int32_t(c.args[0])));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(fixed_cos(int32_t(c.args[0])));
    });
    put_words(kRoutines, {kStartAt, kRunAt, kEndAt});
    // Every facing gets a list address of its own, so a test can tell from the pointer alone which
    // table and which entry was used.
    for (uint32_t i = 0; i < 8; ++i) {
      poke32(kDoorLists + 4 * i, kLists + 16 * i);
      poke32(kLists + 16 * i, 0xFFFFFFFF);
    }
    put_words(kScript, {0x00280000, 0, 0xFFFF0000, 0});  // 40 frames, then no end
    // The scripted walks hold this same mask, which is why the walk test expects 0x1000 in
    // kScriptedHeld.
    poke16(kPlForward, 0x1000);
    answer_import("SsUtKeyOffV", [](const port_test::import_call&) { return 0u; });
  }
  // Player 0 in play: standing still (the hold is granted at once) or
  // walking (the hold waits).
  void player_in_play(bool quiet) {
    poke8(kPl, 3);
    poke8(kPlMode, 1);
    poke8(kPlState, quiet ? 0 : 2);
  }
};

TEST_F(DoorEventTest, WithTheDoorNeverBusyEachStepTakesAFrameAndTheWalksTheirLength) {
  poke8(kStage, 5);
  poke8(kWalkLengths + 5, 10);
  player_in_play(true);
  poke8(kEv, 1);
  std::map<std::pair<uint32_t, uint32_t>, int> first;  // (routine, step) -> frame
  int frame = 0;
  // The limit of 200 frames ends the loop if the event gets stuck; the exact count is checked
  // after it.
  while (peek8(kEv) != 0 && frame < 200) {
    ++frame;
    call(kMainAt, kEv);
    // `emplace` keeps the first entry for a key, so each pair is recorded with the frame after
    // which it was first seen. Frame 56 still reads (2, 0) and changes nothing.
    first.emplace(std::make_pair(peek8(kRoutine), peek8(kStep)), frame);
    // Field play: the departure fade raises a passage request to 2, and the
    // change clears request 3.
    if (peek8(kReqByte) == 1) poke8(kReqByte, 2);
    // Answering after the call means the event sees the reply in its next frame, so steps 6 and 8
    // take one frame each.
    if (peek8(kReqByte) == 3) poke8(kReqByte, 0);
  }
  // Step 3 lasts from frame 5 to 39, 35 frames, although the first walk ends only at a count of
  // 37: the step count is already running when the walk begins. The second walk likewise takes 7
  // frames for a length of 10.
  EXPECT_EQ(frame, 56);
  const std::map<std::pair<uint32_t, uint32_t>, int> expected = {
      {{1, 0}, 1},   {{1, 1}, 2},   {{1, 2}, 3},   {{1, 3}, 4},   {{1, 4}, 39},
      {{1, 5}, 40},  {{1, 6}, 41},  {{1, 7}, 42},  {{1, 8}, 43},  {{1, 9}, 44},
      {{1, 10}, 45}, {{1, 11}, 46}, {{1, 12}, 53}, {{1, 13}, 54}, {{2, 0}, 55},
  };
  EXPECT_EQ(first, expected);
  EXPECT_EQ(peek8(kWalkStep), 4u);
  EXPECT_EQ(peek8(kWalkLength), 10u);
  EXPECT_EQ(peek8(kDoorFlags), 0u);
  EXPECT_EQ(calls_of("SsUtKeyOffV").size(), 2u);  // the hold was granted once
  EXPECT_EQ(peek8(kPlSceneHold), 0u);              // and released
  EXPECT_EQ(peek16(kReqFades), 0x0A02u);
}

TEST_F(DoorEventTest, TheStartFreesTheShotsAndWaitsForTheHold) {
  poke8(kPlRun, 0x40);
  // The top bit of the mask word stands for the pool's first slot, whose work is filled in below
  // and must be freed by the start.
  poke32(0x800989F0, 0x80000000);  // one work of the second 268-byte pool
  poke8(0x800BFB20, 3);
  poke8(0x800BFB20 + 6, 3);
  player_in_play(false);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kPlRun), 0x43u);
  EXPECT_EQ(peek8(0x800BFB20), 0u);
  EXPECT_EQ(peek8(kRoutine), 0u);
  EXPECT_EQ(peek8(kStep), 1u);
  EXPECT_EQ(peek32(kEvScript), 0u);
  // A nonzero value here proves that the timer is zeroed when the hold is granted, not earlier.
  poke32(kEvTimer, 77);
  EXPECT_EQ(peek8(kPlSceneHold), 255u);  // asked for, not yet granted
  // Put back to the value before step 0, so that a second run of step 0's work would show as 0x43.
  poke8(kPlRun, 0x40);
  player_in_play(true);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kPlRun), 0x40u);  // step 1 leaves the run flags
  EXPECT_EQ(peek8(kRoutine), 1u);
  EXPECT_EQ(peek8(kStep), 0u);
  EXPECT_EQ(peek32(kEvTimer), 0u);
  EXPECT_EQ(peek32(kEvScript), kScript);
  EXPECT_EQ(calls_of("SsUtKeyOffV").size(), 2u);
}

TEST_F(DoorEventTest, EachDoorTakesTheCameraListOfItsFacing) {
  // A full turn is 4096, so facing / 1024 is the table index. Departure uses entry i and arrival
  // entry 3 - i; the two always differ, and swapping the facings would be noticed. For i = 1 the
  // lists are number 1 and number 4 + 2 = 6.
  const int32_t facings[] = {0, 1024, 2048, 3072};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(facings[i]);
    poke16(kReqDoorFacing, uint16_t(facings[i]));
    poke16(kReqFacingAfter, uint16_t(facings[3 - i]));
    put_words(kEv + 4, {0x00000000});
    player_in_play(true);
    call(kStartAt, kEv);
    EXPECT_EQ(peek32(kCameraList), kLists + 16 * i);
    put_words(kEv + 4, {0x00000801});  // routine 1, step 8
    poke8(kReqByte, 0);
    call(kRunAt, kEv);
    EXPECT_EQ(peek32(kCameraList), kLists + 16 * (4 + (3 - i)));
  }
}

TEST_F(DoorEventTest, ThePlayerIsPlacedInFrontOfEachDoor) {
  // Coordinates are packed as little-endian halfwords: 0x0064 is x = 100, 0xFFCE is y = -50,
  // 0x00C8 is z = 200.
  put_words(kReq, {0xFFCE0064, 0x000000C8});  // passage start (100, -50, 200)
  poke16(kReqDoorFacing, 1024);
  put_svector(kReqTarget, -30, 40, 500);
  poke16(kReqFacingAfter, 2048);
  put_svector(kPlPos, 1, 77, 3);
  poke8(kRoutine, 1);
  call(kRunAt, kEv);
  EXPECT_EQ(peek8(kPlMode), 3u);
  EXPECT_EQ(peek8(kPlState), 1u);
  // Facing 1024 has sine 1 and cosine 0, so x = 100 + 64 and z stays 200.
  expect_svector(kPlPlace, 164, 77, 200);  // 64 along +x, the player's own y
  expect_svector(kPlPlaceRot, 0, 1024, 0);
  // The same place again in 16.16 fixed point, one word per axis; both copies have to agree.
  EXPECT_EQ(words(kPlPlace16, 3), (std::vector<uint32_t>{164u << 16, 77u << 16, 200u << 16}));
  EXPECT_EQ(peek8(kPlHoldAnim), 48u);
  EXPECT_EQ(words(kEcOrigin, 3), (std::vector<uint32_t>{100u << 16, 0xFFCE0000u, 200u << 16}));
  EXPECT_EQ(peek8(kCamMode), 3u);
  EXPECT_EQ(peek8(kStep), 1u);
  poke8(kStep, 8);
  // A state other than 1 shows that the second placement writes it again.
  poke8(kPlState, 9);
  call(kRunAt, kEv);
  expect_svector(kPlPlace, -30, 39, 436);  // the target's y less 1, 64 along -z
  expect_svector(kPlPlaceRot, 0, 2048, 0);
  EXPECT_EQ(words(kPlPlace16, 3), (std::vector<uint32_t>{0xFFE20000u, 39u << 16, 436u << 16}));
  EXPECT_EQ(peek8(kPlState), 1u);
  // The camera origin takes the target unchanged, with y 40; only the player's place gets the
  // offset and the lowered y.
  EXPECT_EQ(words(kEcOrigin, 3), (std::vector<uint32_t>{0xFFE20000u, 40u << 16, 500u << 16}));
  EXPECT_EQ(peek8(kStep), 9u);
}

TEST_F(DoorEventTest, TheWaitsHoldWhileTheDoorIsBusyOrTheRequestHasNotMoved) {
  struct test_case {
    uint32_t step;
    uint32_t flags, request;
    uint32_t step_after, flags_after, request_after;
  };
  // Steps 2, 5, 7, 10 and 13 stay while 0x20 is set, and 6 and 8 wait on the request byte. Steps 1
  // and 9 set 0x40, steps 4 and 12 clear it, and all four move on at once. Step 13 turns 0xC0 into
  // 0x50 and hands over to the end routine, while step 14 does nothing.
  const test_case cases[] = {
      {2, 0x20, 0, 2, 0x20, 0},    {2, 0x00, 0, 3, 0x00, 0},
      {5, 0x20, 0, 5, 0x20, 0},    {5, 0x00, 0, 6, 0x00, 1},
      {6, 0x00, 1, 6, 0x00, 1},    {6, 0x00, 2, 7, 0x00, 2},
      {7, 0x20, 2, 7, 0x20, 2},    {7, 0x00, 2, 8, 0x00, 3},
      {8, 0x00, 3, 8, 0x00, 3},    {10, 0x20, 0, 10, 0x20, 0},
      {10, 0x00, 0, 11, 0x00, 0},  {13, 0xE0, 0, 13, 0xE0, 0},
      {13, 0xC0, 0, 0, 0x50, 0},   {1, 0x00, 0, 2, 0x40, 0},
      {4, 0x60, 0, 5, 0x20, 0},    {12, 0xC0, 0, 13, 0x80, 0},
      {9, 0x80, 0, 10, 0xC0, 0},   {14, 0x20, 0, 14, 0x20, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " flags " << c.flags << " request "
                                    << c.request);
    put_words(kEv + 4, {0x0001 | c.step << 8});
    poke8(kDoorFlags, c.flags);
    poke8(kReqByte, c.request);
    poke32(kEvFrames, 5);
    poke8(kWalkStep, 2);
    call(kRunAt, kEv);
    EXPECT_EQ(peek8(kStep), c.step_after);
    // Only the release before the first walk starts the walks over.
    EXPECT_EQ(peek8(kWalkStep), c.step == 2 && c.step_after == 3 ? 0u : 2u);
    EXPECT_EQ(peek8(kDoorFlags), c.flags_after);
    EXPECT_EQ(peek8(kReqByte), c.request_after);
    EXPECT_EQ(peek8(kRoutine), c.step == 13 && c.step_after == 0 ? 2u : 1u);
    EXPECT_EQ(peek32(kEvFrames), 6u);  // the timers run in every frame
  }
}

TEST_F(DoorEventTest, TheWalksHoldForwardUntilTheyPassTheirLength) {
  struct test_case {
    uint32_t sub, frames, stage_length;
    uint32_t sub_after;
    bool finished;
  };
  // Sub-steps 0 and 2 only prepare a walk and advance. Sub-step 1 finishes above 36 and sub-step 3
  // above the stage's length, so a count equal to the limit still walks. A length of 200 with 150
  // frames must go on walking, which holds only if the byte is read as unsigned.
  const test_case cases[] = {
      {0, 36, 10, 1, false}, {1, 36, 10, 1, false}, {1, 37, 10, 2, true},
      {2, 10, 10, 3, false}, {3, 11, 10, 4, true},  {3, 150, 200, 3, false},
      {3, 201, 200, 4, true},
  };
  poke8(kStage, 0x18);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub " << c.sub << " frames " << c.frames);
    poke8(kWalkLengths + 0x18, c.stage_length);
    poke8(kWalkStep, c.sub);
    // Starting from 0 at sub-step 0 proves that the length really comes from the stage table.
    poke8(kWalkLength, c.sub == 0 ? 0 : c.stage_length);  // sub-step 0 loads it
    poke32(kEvStepFrames, c.frames);
    poke8(kStep, 3);
    poke8(kPlActions, 0x81);
    call(kWalkAt, kEv);
    EXPECT_EQ(peek8(kWalkStep), c.sub_after);
    EXPECT_EQ(peek8(kStep), c.finished ? 4u : 3u);
    EXPECT_EQ(peek16(kScriptedHeld), c.finished ? 0u : 0x1000u);
    // Sub-steps 0 and 2 turn the scripted input on; a finish turns it off
    // and cuts the input.
    const uint32_t actions = c.finished ? 0xC1u : (c.sub == 0 || c.sub == 2) ? 0xA1u : 0x81u;
    EXPECT_EQ(peek8(kPlActions), actions);
    EXPECT_EQ(peek8(kWalkLength), c.stage_length);
  }
  // Past the second walk nothing is held and nothing changes.
  poke16(kScriptedHeld, 0x1000);
  poke8(kWalkStep, 4);
  poke8(kStep, 3);
  // Far beyond either limit, so a repeated finish would show as a changed step.
  poke32(kEvStepFrames, 500);
  call(kWalkAt, kEv);
  EXPECT_EQ(peek16(kScriptedHeld), 0u);
  EXPECT_EQ(peek8(kStep), 3u);
  EXPECT_EQ(peek8(kWalkStep), 4u);
}

TEST_F(DoorEventTest, TheEndGivesThePlayerBackWithTheFollowCamera) {
  put_svector(kPlPos, 10, -20, 30);
  poke16(kPlHeading, 1000);
  // Fills the mode, the state and the two bytes after them; the end has to zero all four.
  put_words(kPlMode, {0x04030201});
  poke8(kPlMoving, 1);
  poke8(kDoorFlags, 0x1F);
  poke8(kEv, 1);
  poke8(kCamMode, 3);
  poke8(0x800A3962, 40);
  poke8(0x800A3959, 1);
  poke8(kPlSceneHold, 255);
  poke8(kPlActions, 0x40);
  call(kEndAt, kEv);
  EXPECT_EQ(peek8(kPlSceneHold), 0u);  // the hold released
  // Bit 0x40, the input cut left by a finished walk, is gone and bit 8 is set.
  EXPECT_EQ(peek8(kPlActions), 8u);
  EXPECT_EQ(peek32(kPlMode), 0u);
  EXPECT_EQ(peek8(kCamMode), 1u);
  EXPECT_EQ(peek32(0x800A396C), 48u);
  EXPECT_EQ(peek32(0x800A3964), 512u);
  EXPECT_EQ(peek32(0x800A39B4), 150u);
  for (uint32_t triple : {0x800A39A0u, 0x800A39C0u, 0x800A39E0u}) {
    // The player's 16-bit position is sign-extended to words: y = -20 becomes 0xFFFFFFEC.
    EXPECT_EQ(words(triple, 3), (std::vector<uint32_t>{10, 0xFFFFFFEC, 30}));
  }
  EXPECT_EQ(peek32(0x800A3968), 3048u);
  EXPECT_EQ(peek32(0x80097D2C), 512u);
  EXPECT_EQ(peek8(0x800A3962), 255u);
  EXPECT_EQ(peek8(0x800A3959), 0u);
  EXPECT_EQ(peek8(kPlMoving), 0u);
  // Only 0x10 is cleared from 0x1F; the lower bits belong to other flags and must survive.
  EXPECT_EQ(peek8(kDoorFlags), 0x0Fu);
  // A zero first byte marks the event as over, the condition that ends the frame loop of the
  // whole-passage test.
  EXPECT_EQ(peek8(kEv), 0u);
}

TEST_F(DoorEventTest, TheEmptyRoutineTouchesNothing) {
  // 168 bytes reach through the script pointer at offset 164, the last event field used in these
  // tests.
  fill(kEv, 168, 0x5A);
  auto before = bytes(kEv, 168);
  call(kNoneAt, kEv);
  EXPECT_EQ(bytes(kEv, 168), before);
  EXPECT_TRUE(address_calls.empty());
}

}  // namespace

}  // namespace door_event_test
