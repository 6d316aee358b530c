// The built-in scene of stage 0x18: the hold, load and wait steps, the set-up,
// the skip or script end with its closing fade and the end-frame writes;
// the step runner, the tint, the colour step; one row per step routine.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/frame_kit.h"

namespace scene18_test {

namespace {

// Drives the scene's main routine and its helpers by address in guest memory: a test pokes the
// state a routine reads, calls it and compares what it leaves behind. The main routine keeps its
// step in the event state and goes from 0 (hold) through 1 (drive), 2 (30-frame count), 3 (set-up)
// and 4 (script) to 5 (closing fade), so a test can start at a later step by poking that number
// and the pointers the step needs. The step routines are checked from a table of expected writes,
// applied to a copy of the seeded memory and compared block by block.
constexpr uint32_t kMainAt = 0x80068DAC;
constexpr uint32_t kSetupAt = 0x80068CE0;
constexpr uint32_t kStepRunAt = 0x80068D64;
constexpr uint32_t kRoomChangeAt = 0x800680BC;
constexpr uint32_t kTintAt = 0x80068120;
constexpr uint32_t kColourStepAt = 0x80068508;
constexpr uint32_t kEmptyAt = 0x80068DA4;
constexpr uint32_t kStep06At = 0x8006854C;
constexpr uint32_t kStep11At = 0x8006888C;

// Event_state.
constexpr uint32_t kEv = 0x800C4C48;
// Reaches just past the script pointer, the four bytes at +164.
constexpr uint32_t kEvBytes = 168;
constexpr uint32_t kEvStep = kEv + 4, kEvCut0 = kEv + 8, kEvTimer = kEv + 12;
// The step routines pick their actions by kEvStepFrames, which their tests poke; kEvFrames is the
// separate count at +20.
constexpr uint32_t kEvStepFrames = kEv + 16, kEvFrames = kEv + 20;
constexpr uint32_t kEvCast = kEv + 36, kEvScript = kEv + 164;
// Red, green and blue are three words at +104, +108 and +112, so put_words can fill the tint from
// kTintOn or kTintRed onward.
constexpr uint32_t kTintOn = kEv + 100, kTintRed = kEv + 104, kTintMode = kEv + 116;

// The scene's main data.
constexpr uint32_t kCameraListData = 0x8008FFD8;
constexpr uint32_t kScriptData = 0x8009039C;
constexpr uint32_t kSpawnRecs = 0x8008FF88;  // four 20-byte records

constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kReqBytes = 26;
constexpr uint32_t kPl = 0x800B51B0;
constexpr uint32_t kCameraList = 0x800BC7F0;
constexpr uint32_t kCamMode = 0x800A395C;
constexpr uint32_t kCdStatus = 0x80098AB8;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kFadeDirections = 0x80097A44;
constexpr uint32_t kFlags = 0x800BE378;
constexpr uint32_t kScenesSeen = 0x800C1B63;
constexpr uint32_t kAlwaysSkip = 0x800C1B6A, kPadPressed = 0x800C0C2A;
constexpr uint32_t kCdQueue = 0x800A3A40, kCdWritePtr = 0x800989A4;

// Four cast members for the step routines.
constexpr uint32_t kCastAt = 0x80140000;
// The furthest write in the step table is colour 19, at 390 + 8 x 19 = 542 for two bytes, so a
// stride of 0x300 keeps the members apart.
constexpr uint32_t kCastStride = 0x300;
constexpr uint32_t kCastBytes = 0x240;

class Scene18Test : public port_test::FrameTest {
 protected:
  Scene18Test() {
    // Starts the queue empty; cd_requests counts from the queue's start up to this pointer and
    // would misread if it began elsewhere.
    poke32(kCdWritePtr, kCdQueue);
    answer_import("OpenTh", [](const port_test::import_call&) { return 0xFF000003u; });
    answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
    answer_import("SsUtKeyOffV", [](const port_test::import_call&) { return 0u; });
    poke32(kCameraListData, 0xFFFFFFFF);
    // The plain fades' direction words (game data), so that a started fade
    // shows in the fade word.
    poke32(kFadeDirections, 0xFFFF0001);
  }
  // The CD requests queued so far, as {command, a, b, c}.
  std::vector<std::vector<uint32_t>> cd_requests() {
    std::vector<std::vector<uint32_t>> out;
    // A request is four words, hence the step of 16 bytes.
    for (uint32_t a = kCdQueue; a < peek32(kCdWritePtr); a += 16) out.push_back(words(a, 4));
    return out;
  }
  // A script entry {cut 0, cut 1, length, step routine}.
  void script_entry(uint32_t a, uint32_t cut0, uint32_t length, uint32_t routine) {
    // The first word packs cut 0 in its low byte, cut 1 (left 0) in the next and the length in the
    // high half: cut 1 with length 100 gives 0x00640001.
    put_words(a, {cut0 | (length & 0xFFFF) << 16, routine});
  }
  // Flags count from the top bit of each byte down: flag 85 is in byte 10 under the mask 0x80 >> 5
  // = 0x04.
  bool flag(int n) { return (peek8(kFlags + n / 8) & (0x80 >> (n % 8))) != 0; }
};

// ---- the scene's steps ------------------------------------------------------------

TEST_F(Scene18Test, ARefusedHoldQueuesNothing) {
  poke8(kPl, 3);
  poke8(kPl + 8, 1);  // in play, walking: the hold waits
  poke8(kPl + 9, 2);
  call(kMainAt, kEv);
  // The second call shows that a hold still waiting neither moves the step on nor queues a
  // request.
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 0u);
  EXPECT_EQ(peek8(kPl), 3u);
  EXPECT_EQ(peek8(kPl + 1097), 255u);  // asked for
  EXPECT_TRUE(cd_requests().empty());
}

TEST_F(Scene18Test, AGrantedHoldHidesThePlayerAndQueuesTheScenesData) {
  poke8(kPl, 0x43);
  poke8(kPl + 8, 3);  // already held by a scene: granted at once
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 1u);
  // Bits 0 and 1 are cleared and the rest of the byte is kept, so 0x43 becomes 0x40.
  EXPECT_EQ(peek8(kPl), 0x40u);
  auto reqs = cd_requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0][0], 4u);  // an XA clip read
}

TEST_F(Scene18Test, TheSceneWaitsForTheDriveAnd30FramesThenFadesIn) {
  poke8(kEvStep, 1);
  // 0xDF is every bit but 0x20, and below 0x20 stands alone, so the two calls show that this one
  // bit lets the scene go on.
  poke8(kCdStatus, 0xDF);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 1u);
  poke8(kCdStatus, 0x20);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 2u);
  // The call that sees the drive ready only loads the count; it does not take the first frame off
  // it.
  EXPECT_EQ(peek32(kEvTimer), 30u);
  // These 29 calls bring the count from 30 to 1 without a fade; the 30th ends the wait and starts
  // the fade in the same call.
  for (int i = 0; i < 29; ++i) call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 2u);
  EXPECT_EQ(peek32(kEvTimer), 1u);
  EXPECT_EQ(peek16(kFadeWord), 0u);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 3u);
  EXPECT_NE(peek16(kFadeWord), 0u);  // fade 2 runs
}

TEST_F(Scene18Test, TheSetUpStartsCameraScriptAndCastAndPlaysTheFirstFrame) {
  const uint8_t kinds[4] = {96, 96, 32, 224};
  for (uint32_t i = 0; i < 4; ++i) {
    fill(kSpawnRecs + 20 * i, 20, 0);
    // Byte 0 numbers the record and byte 3 gives its kind; the remaining bytes stay 0.
    poke8(kSpawnRecs + 20 * i, i);
    poke8(kSpawnRecs + 20 * i + 3, kinds[i]);
  }
  script_entry(kScriptData, 1, 100, kEmptyAt);
  poke8(kEvStep, 3);
  // Set beforehand so that the set-up has something to clear. The empty draw list below shows that
  // it is cleared before the tint would be drawn in that same call.
  poke32(kTintOn, 1);
  fill(kEvCast, 16, 0);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 4u);
  EXPECT_EQ(peek8(kCamMode), 3u);
  EXPECT_EQ(peek32(kCameraList), kCameraListData);
  EXPECT_EQ(peek32(kEvScript), kScriptData);
  // The two records of kind 96 get works 268 bytes apart, while kinds 32 and 224 come from other
  // areas.
  EXPECT_EQ(words(kEvCast, 4),
            (std::vector<uint32_t>{0x8009CF88, 0x8009CF88 + 268, 0x8009F108, 0x800BF118}));
  EXPECT_EQ(peek32(kTintOn), 0u);
  EXPECT_TRUE(ot_packets(1).empty());
  EXPECT_EQ(peek32(kEvFrames), 1u);  // the timers ran in the same call
  EXPECT_EQ(peek32(kEvStepFrames), 1u);
}

TEST_F(Scene18Test, ASkipFadesOutAndTheSceneEndsWhenTheFadeIsOver) {
  script_entry(kScriptData, 1, 100, kEmptyAt);
  poke32(kEvScript, kScriptData);
  poke32(kCameraList, kCameraListData);
  poke8(kEv, 1);
  poke8(kEvStep, 4);
  poke8(kPl, 2);
  poke8(kAlwaysSkip, 1);
  poke16(kPadPressed, 0x0008);
  // All ones, so that the flags the ending clears can be told from the ones it keeps.
  poke8(kFlags + 92, 0xFF);  // flags 736..743
  poke8(kFlags + 93, 0xFF);  // flags 744..751
  poke8(kScenesSeen, 4);
  // A known filler marks the bytes of the request that the ending leaves alone.
  fill(kReq, kReqBytes, 0x77);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 5u);
  EXPECT_NE(peek16(kFadeWord), 0u);  // fade 10 runs
  EXPECT_EQ(peek8(kEv), 1u);
  // The skip only starts the fade; the room request is not written until the fade is over.
  EXPECT_EQ(bytes(kReq, kReqBytes), std::vector<uint8_t>(kReqBytes, 0x77));
  call(kMainAt, kEv);  // still fading
  EXPECT_EQ(peek8(kEv), 1u);
  // The calls here do not advance the fade, so the test ends it by hand.
  poke16(kFadeWord, 0);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(peek8(kReq + 20), 2u);
  EXPECT_EQ(peek8(kReq + 21), 0u);
  EXPECT_EQ(peek8(kReq + 22), 0x1Bu);
  EXPECT_EQ(peek8(kReq + 23), 6u);
  EXPECT_EQ(peek32(kReq + 8), 0xFFFFFFC0u);  // x -64, y -1
  EXPECT_EQ(peek16(kReq + 12), 192u);
  EXPECT_EQ(peek16(kReq + 18), 2048u);
  // Little-endian: byte 24 holds 2 and byte 25 holds 0xFF.
  EXPECT_EQ(peek16(kReq + 24), 0xFF02u);
  EXPECT_EQ(peek32(kReq + 0), 0x77777777u);  // the passage start is not written
  EXPECT_EQ(peek16(kReq + 14), 0x7777u);
  EXPECT_EQ(peek16(kReq + 16), 0x7777u);
  auto reqs = cd_requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0][0], 2u);
  EXPECT_EQ(reqs[0][2], 1u);
  EXPECT_EQ(peek8(kPl), 3u);
  EXPECT_EQ(peek8(kPl + 189), 8u);  // the hold released
  EXPECT_EQ(peek8(kFlags + 92), 0x00u);  // 736..743 cleared
  EXPECT_EQ(peek8(kFlags + 93), 0x1Fu);  // 744..746 cleared, 747 set, 748.. kept
  EXPECT_TRUE(flag(85));
  EXPECT_EQ(peek8(kScenesSeen), 5u);
}

TEST_F(Scene18Test, TheScriptsEndEntryAlsoClosesTheScene) {
  script_entry(kScriptData, 255, 0xFFFF, 0);
  poke32(kEvScript, kScriptData);
  poke32(kCameraList, kCameraListData);
  // The end is recognised from cut 0 in the event state, so it is poked here as well as in the
  // script entry.
  poke8(kEvCut0, 255);
  poke8(kEvStep, 4);
  // The fade word must be 0, or the end would not be looked at, as the second half of this test
  // shows.
  poke16(kFadeWord, 0);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 5u);
  EXPECT_NE(peek16(kFadeWord), 0u);
  EXPECT_TRUE(address_calls.empty());  // cut 255: no step routine
  // While a fade runs (the fade-in), neither the end nor a skip is looked at.
  poke8(kEvStep, 4);
  call(kMainAt, kEv);
  EXPECT_EQ(peek8(kEvStep), 4u);
}

TEST_F(Scene18Test, TheTintIsDrawnWhileItsWordIsSet) {
  script_entry(kScriptData, 1, 0xFFFF, kEmptyAt);
  poke32(kEvScript, kScriptData);
  poke32(kCameraList, kCameraListData);
  poke8(kEvStep, 5);
  // A fade still running keeps step 5 from ending the scene, so the call goes on to the tint.
  poke16(kFadeWord, 0xFFFF);
  // The filler in the upper bytes of red and in the upper half of the mode must not reach the
  // packets: red 0x1234560A counts as 0x0A, and the mode as 1.
  put_words(kTintOn, {1, 0x1234560A, 20, 30, 0x00010000 | 1});
  call(kMainAt, kEv);
  auto packets = ot_packets(1);
  ASSERT_EQ(packets.size(), 2u);
  // From the top byte down this is the tile code 0x62, blue 30, green 20 and red 10.
  EXPECT_EQ(packet_word(packets[1], 1), 0x621E140Au);  // the low bytes of the words
  EXPECT_EQ(packet_word(packets[0], 1), mode_word(1 * 32 + 15));
}

// ---- runner, tint, colours, room change ------------------------------------------------

TEST_F(Scene18Test, TheStepRunnerCallsTheEntrysRoutineUnlessCut0Is255) {
  put_words(0x80120000, {0, 0x80130000});
  poke32(kEvScript, 0x80120000);
  by_address = [](const port_test::address_call&) { return 0x1234u; };
  // The value next to 255, so that the test would catch a limit set one too low.
  poke8(kEvCut0, 254);
  // The runner hands back the routine's own answer; when cut 0 is 255 it answers 0x80000000 and
  // calls nothing.
  EXPECT_EQ(call(kStepRunAt, kEv), 0x1234u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x80130000u);
  EXPECT_EQ(address_calls[0].args[0], kEv);
  poke8(kEvCut0, 255);
  EXPECT_EQ(call(kStepRunAt, kEv), 0x80000000u);
  EXPECT_EQ(address_calls.size(), 1u);
}

TEST_F(Scene18Test, TheTintIsOneTileAndItsDrawModeInEntry1) {
  call(kTintAt, 10, 20, 30, 2);
  // Two packets at 40 bytes each, although the tile itself needs only its tag and three words.
  EXPECT_EQ(prim_bytes(), 80u);
  auto packets = ot_packets(1);
  ASSERT_EQ(packets.size(), 2u);
  // The packet built second comes first in the list, so the draw mode is in force by the time the
  // tile is drawn.
  EXPECT_EQ(packets[0], kPrimArea + 40);  // the draw mode first
  EXPECT_EQ(packets[1], kPrimArea);
  EXPECT_EQ(packet_len(kPrimArea), 3u);
  EXPECT_EQ(packet_word(kPrimArea, 1), 0x621E140Au);
  EXPECT_EQ(packet_word(kPrimArea, 2), 0u);
  EXPECT_EQ(packet_word(kPrimArea, 3), 0x00F00140u);  // 320 x 240
  EXPECT_EQ(packet_len(kPrimArea + 40), 2u);
  // The mode argument 2 gives 2 x 32 + 15 = 79.
  EXPECT_EQ(packet_word(kPrimArea + 40, 1), mode_word(79));
  for (uint32_t k : {0u, 2u, 7u}) EXPECT_TRUE(ot_packets(k).empty());
}

TEST_F(Scene18Test, AColourStepAddsAUnitUntil16InEachChannel) {
  const uint32_t w = kCastAt;
  // 0x0421 is one unit in each of the three 5-bit channels and 0x4210 is 16 in each. So 15 in
  // each, 0x3DEF, steps to 0x4210 and stays there.
  const uint32_t cases[][3] = {
      // k, before, after
      {1, 0x4210, 0x4210},
      {1, 0x0000, 0x0421},
      {19, 0x3DEF, 0x4210},
      {3, 0x7FFF, 0x8420},  // no check of the channels: only the end value stops it
  };
  for (const auto& c : cases) {
    // Colour k is a halfword at 390 + 8k, so colour 19 is at 542.
    poke16(w + 390 + 8 * c[0], c[1]);
    call(kColourStepAt, w, c[0]);
    EXPECT_EQ(peek16(w + 390 + 8 * c[0]), c[2]) << c[0] << " " << std::hex << c[1];
  }
}

TEST_F(Scene18Test, ARoomChangeStaysInStage18WithoutFades) {
  fill(kReq, kReqBytes, 0x77);
  call(kRoomChangeAt, 2);
  // Bytes 0..7 and 14..17 keep the filler: the room change must not write them.
  std::vector<uint8_t> expected(kReqBytes, 0x77);
  for (uint32_t i = 8; i < 14; ++i) expected[i] = 0;  // target x, y, z
  expected[18] = expected[19] = 0;                     // facing after
  expected[20] = 255;
  expected[21] = 0;
  expected[22] = 0x18;
  expected[23] = 2;
  expected[24] = expected[25] = 255;
  EXPECT_EQ(bytes(kReq, kReqBytes), expected);
}

TEST_F(Scene18Test, TheEmptyRoutineDoesNothing) {
  fill(kEv, kEvBytes, 0x5A);
  call(kEmptyAt);
  EXPECT_EQ(bytes(kEv, kEvBytes), std::vector<uint8_t>(kEvBytes, 0x5A));
}

// ---- step routines ----------------------------------------------------------------------

// One action of a step routine on cast member `who` (0..3) or, for who 4,
// on the event state: store, OR, AND or add `value` at `offset`.
struct action {
  int who;
  uint32_t offset;
  int bytes;
  // '=', '|' and '&' have their usual meaning; any other character adds.
  char op;
  uint32_t value;
};

struct step_row {
  uint32_t address;
  // Goes into kEvStepFrames, and the next field into kEvTimer, before the routine is called.
  int32_t frame;
  int32_t timer;
  int room;  // -1: no room change
  // Applied in order, so a later action on the same bytes builds on the earlier one.
  std::vector<action> actions;
};

constexpr int kEvWho = 4;
// World units in 16.16 fixed point. Converting to unsigned before the shift keeps negative values
// well defined: -440 becomes 0xFE480000.
uint32_t fx(int32_t v) { return uint32_t(v) << 16; }
// Covers bytes 9 and 10 together: the values used here are all below 256, so byte 9 takes v and
// byte 10 becomes 0.
action pose(int who, uint32_t v) { return {who, 9, 2, '=', v}; }
// Bit 1 is the one that shows a member; the other bits are kept, so 0x41 becomes 0x43.
action show(int who) { return {who, 0, 1, '|', 2}; }
action hide(int who) { return {who, 0, 1, '&', 0xFD}; }
action x(int who, int32_t v) { return {who, 28, 4, '=', fx(v)}; }
action y(int who, int32_t v) { return {who, 32, 4, '=', fx(v)}; }
action z(int who, int32_t v) { return {who, 36, 4, '=', fx(v)}; }
action heading(int who, uint32_t v) { return {who, 86, 2, '=', v}; }
action byte(int who, uint32_t offset, uint32_t v) { return {who, offset, 1, '=', v}; }
action colour(int who, uint32_t k, uint32_t v) { return {who, 390 + 8 * k, 2, '=', v}; }
// Leaves out the stop at 0x4210. That is sound for the seeded bytes, where the high byte of a
// halfword is 13 above the low one (modulo 256), which 0x4210 is not.
action colour_up(int who, uint32_t k) { return {who, 390 + 8 * k, 2, '+', 0x0421}; }

std::vector<step_row> step_rows() {
  std::vector<action> fade_up;
  for (uint32_t k : {1u, 3u, 6u, 7u, 4u, 15u, 16u, 17u, 18u, 19u})
    fade_up.push_back(colour_up(1, k));
  // Two routines, 0x8006890C and 0x80068A24, make exactly these writes and the change to room 0.
  const std::vector<action> step14 = {pose(0, 1), show(0), hide(1), hide(2)};
  // Each row is one call: address, step frame, wait counter, room and writes. A routine that acts
  // in several frames has a row for each, and the counter is 5 wherever it must not be 0.
  return {
      {0x80068244, 0, 5, 0, {pose(0, 0), show(0)}},
      {0x80068290, 0, 5, 1,
       {hide(0), x(1, -440), pose(1, 11), z(1, -400), show(1), pose(2, 0), show(2), show(3)}},
      {0x80068344, 0, 5, -1, {heading(2, 2048), pose(2, 1), x(2, -350), show(2)}},
      {0x80068388, 0, 5, -1, {z(1, -200), x(1, -420), pose(1, 1), heading(1, 3072), show(1)}},
      {0x80068388, 62, 5, -1, {pose(1, 2)}},
      {0x80068388, 82, 5, -1, {byte(1, 335, 255), byte(1, 331, 255), z(1, -190)}},
      {0x80068388, 121, 5, -1, {pose(1, 3)}},
      {0x80068388, 210, 5, -1,
       {colour(1, 19, 0x2108), colour(1, 18, 0x2108), colour(1, 17, 0x2108), colour(1, 16, 0x2108),
        colour(1, 15, 0x2108), colour(1, 7, 0x2108), colour(1, 6, 0x2D6B), colour(1, 4, 0x2108),
        colour(1, 3, 0x2D6B), colour(1, 1, 0x2108), pose(1, 4), byte(1, 327, 0), byte(1, 323, 0),
        byte(1, 279, 255), byte(1, 267, 255)}},
      {0x8006849C, 7, 0, 2, {hide(1), hide(2)}},  // acts on the wait counter, any frame
      {0x8006854C, 0, 5, 1,
       {z(1, -195), x(1, -423), pose(1, 5), byte(1, 327, 255), byte(1, 323, 255), byte(1, 279, 0),
        byte(1, 267, 0), show(1), show(2), {kEvWho, 116, 2, '=', 2}, {kEvWho, 100, 4, '=', 1},
        {kEvWho, 104, 4, '=', 0}, {kEvWho, 108, 4, '=', 0}, {kEvWho, 112, 4, '=', 0}}},
      {0x8006854C, 14, 5, -1, fade_up},
      {0x8006854C, 20, 5, -1, fade_up},
      {0x8006854C, 57, 5, -1, {byte(1, 13, 1)}},
      {0x8006854C, 87, 5, -1, {byte(1, 13, 0)}},
      {0x80068728, 0, 5, -1, {pose(2, 1), {kEvWho, 100, 4, '=', 0}, byte(3, 14, 0x80)}},
      {0x80068760, 0, 5, -1,
       {x(2, -308), pose(2, 2), z(2, -380), heading(1, 0), x(1, -420), pose(1, 12)}},
      {0x80068760, 17, 5, -1, {heading(2, 0), pose(2, 0)}},
      {0x800687D8, 0, 5, -1, {byte(1, 13, 1), pose(1, 6), heading(1, 0), z(1, -200), x(1, -200)}},
      {0x800687D8, 60, 5, -1, {byte(1, 13, 0)}},
      {0x800687D8, 102, 5, -1, {heading(2, 2048), pose(2, 3)}},
      {0x8006885C, 0, 5, -1, {heading(2, 2048), pose(2, 4)}},
      {0x800688BC, 0, 5, -1, {pose(2, 5)}},
      {0x800688E4, 0, 5, -1, {pose(1, 7)}},
      {0x8006890C, 0, 5, 0, step14},
      {0x80068998, 0, 5, 1, {hide(0), show(1), pose(2, 6), show(2)}},
      {0x80068A24, 0, 5, 0, step14},
      {0x80068AB0, 0, 5, 1, {{0, 0, 1, '&', 0xFC}, pose(1, 8), show(1), show(2)}},
      {0x80068B3C, 0, 5, 0, {{0, 0, 1, '|', 3}, hide(1), hide(2)}},
      {0x80068BC0, 0, 5, -1, {byte(0, 10, 2)}},
      {0x80068BE4, 0, 5, 1,
       {hide(0), z(1, -400), x(1, -225), y(1, -5), pose(1, 9), heading(1, 1024), show(1), show(2)}},
      {0x80068BE4, 50, 5, -1, {pose(1, 10), show(1)}},
      {0x80068CB8, 0, 5, -1, {pose(2, 7)}},
  };
}

class Scene18StepTest : public Scene18Test {
 protected:
  // Seeds the four members, the event state and the request block with
  // varied bytes; the members' flags bytes take `flags`.
  void seed(uint8_t flags, int32_t frame, int32_t timer) {
    // The patterns go in first, because the cast pointers, flags, timer and frame count written
    // below lie inside the same bytes.
    for (uint32_t a = 0; a < 4 * kCastStride; ++a) poke8(kCastAt + a, uint8_t(a * 13 + 7));
    for (uint32_t a = 0; a < kEvBytes; ++a) poke8(kEv + a, uint8_t(a * 5 + 1));
    for (uint32_t i = 0; i < 4; ++i) {
      poke32(kEvCast + 4 * i, kCastAt + kCastStride * i);
      poke8(kCastAt + kCastStride * i, flags);
    }
    poke32(kEvTimer, uint32_t(timer));
    poke32(kEvStepFrames, uint32_t(frame));
    fill(kReq, kReqBytes, 0x77);
  }
  struct image {
    // `cast` is one run over all four members, so member `who` begins at kCastStride x who.
    std::vector<uint8_t> cast, ev, req;
  };
  image snapshot() {
    return {bytes(kCastAt, 4 * kCastStride), bytes(kEv, kEvBytes), bytes(kReq, kReqBytes)};
  }
  static void apply(image& im, const action& a) {
    std::vector<uint8_t>& area = a.who == kEvWho ? im.ev : im.cast;
    uint32_t at = (a.who == kEvWho ? 0 : kCastStride * a.who) + a.offset;
    uint32_t v = 0;
    // Reads the field little-endian, so that OR, AND and add work on the whole value and carries
    // cross bytes, as in a colour step.
    for (int i = 0; i < a.bytes; ++i) v |= uint32_t(area[at + i]) << (8 * i);
    switch (a.op) {
      case '=': v = a.value; break;
      case '|': v |= a.value; break;
      case '&': v &= a.value; break;
      default: v += a.value; break;
    }
    // Only the field's own bytes go back; a carry out of its top is dropped.
    for (int i = 0; i < a.bytes; ++i) area[at + i] = uint8_t(v >> (8 * i));
  }
  // Writes the same bytes that the room change test above finds after a call to kRoomChangeAt.
  static void room_change(image& im, int room) {
    for (uint32_t i = 8; i < 14; ++i) im.req[i] = 0;
    im.req[18] = im.req[19] = 0;
    im.req[20] = 255;
    im.req[21] = 0;
    im.req[22] = 0x18;
    im.req[23] = uint8_t(room);
    im.req[24] = im.req[25] = 255;
  }
};

TEST_F(Scene18StepTest, EachStepRoutineActsInItsFrames) {
  for (const auto& row : step_rows()) {
    // Hidden members with bit 0 set, then shown members with bit 0 clear,
    // so that every show, hide and flag change is seen once.
    for (uint8_t flags : {uint8_t(0x41), uint8_t(0xC2)}) {
      SCOPED_TRACE(testing::Message() << std::hex << row.address << std::dec << " frame "
                                      << row.frame << " flags " << int(flags));
      seed(flags, row.frame, row.timer);
      // Taken after seeding and before the call, so the only differences allowed afterwards are
      // the row's own.
      image expected = snapshot();
      for (const auto& a : row.actions) apply(expected, a);
      if (row.room >= 0) room_change(expected, row.room);
      call(row.address, kEv);
      // The whole areas are compared, so a stray write to another member or field fails too.
      EXPECT_EQ(bytes(kCastAt, 4 * kCastStride), expected.cast);
      EXPECT_EQ(bytes(kEv, kEvBytes), expected.ev);
      EXPECT_EQ(bytes(kReq, kReqBytes), expected.req);
    }
  }
}

TEST_F(Scene18StepTest, OutsideTheirFramesTheStepRoutinesDoNothing) {
  std::vector<uint32_t> addresses;
  for (const auto& row : step_rows()) addresses.push_back(row.address);
  // Step 11 has no row in the table, since its only effect tested here is a call to an import.
  addresses.push_back(kStep11At);
  for (uint32_t address : addresses) {
    // 13 and 21 lie just outside the colour frames 14 and 20 of step 06, and -1 is a count below
    // zero.
    for (int32_t frame : {1, 13, 21, 200, -1}) {
      SCOPED_TRACE(testing::Message() << std::hex << address << std::dec << " frame " << frame);
      // A wait counter of 5 keeps 0x8006849C quiet, which acts in any frame once the counter is 0.
      seed(0x41, frame, 5);
      image before = snapshot();
      call(address, kEv);
      EXPECT_EQ(bytes(kCastAt, 4 * kCastStride), before.cast);
      EXPECT_EQ(bytes(kEv, kEvBytes), before.ev);
      EXPECT_EQ(bytes(kReq, kReqBytes), before.req);
    }
  }
  EXPECT_TRUE(calls_of("func_80101D94").empty());
}

TEST_F(Scene18StepTest, Step05ActsInEveryFrameWhileTheWaitCounterIs0) {
  for (int32_t frame : {0, 1, 55}) {
    // Seeding again each time puts the filler back, so the room byte and the cleared bit below
    // come from this call alone.
    seed(0xC2, frame, 0);
    call(0x8006849C, kEv);
    EXPECT_EQ(peek8(kReq + 23), 2u);
    EXPECT_EQ(peek8(kCastAt + kCastStride), 0xC0u);
  }
}

TEST_F(Scene18StepTest, Step11RunsTheStageRoutineInFrame10) {
  answer_import("func_80101D94", [](const port_test::import_call&) { return 0u; });
  for (int32_t frame : {0, 9, 10, 11}) {
    seed(0x41, frame, 5);
    call(kStep11At, kEv);
  }
  // Calls add up over the loop, so one entry means that three of the four frames made none.
  EXPECT_EQ(calls_of("func_80101D94").size(), 1u);
}

TEST_F(Scene18StepTest, Step06RaisesTheTintBy9AndClampsPast255) {
  seed(0x41, 117, 5);
  put_words(kTintRed, {243, 100, 7});
  call(kStep06At, kEv);
  // All three channels gain 9: 243, 100 and 7 become 252, 109 and 16.
  EXPECT_EQ(words(kTintRed, 3), (std::vector<uint32_t>{252, 109, 16}));
  poke32(kEvStepFrames, 118);
  call(kStep06At, kEv);
  // Red would reach 252 + 9 = 261, and passing 255 sets all three channels to 255, although green
  // would only be 118.
  EXPECT_EQ(words(kTintRed, 3), (std::vector<uint32_t>{255, 255, 255}));
  // Frame 90 is the first to raise it, 120 the last.
  for (int32_t frame : {89, 90, 120, 121}) {
    poke32(kEvStepFrames, uint32_t(frame));
    // Starting from 0 each time makes a raise read as 9 and no raise as 0.
    put_words(kTintRed, {0, 0, 0});
    call(kStep06At, kEv);
    EXPECT_EQ(peek32(kTintRed), frame == 90 || frame == 120 ? 9u : 0u) << frame;
  }
}

}  // namespace

}  // namespace scene18_test
