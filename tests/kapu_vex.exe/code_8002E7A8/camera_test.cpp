// The camera: view building, the reset, the per-frame follow step with its
// yaw speeds, wall-dependent distance, sub-modes, lift, alternate view,
// requests and blend; the transitions, resets and look view; the setters,
// the jolt and the queries.
#include <gtest/gtest.h>

#include <vector>

#include "src/kapu_vex.exe/geom_types.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace camera_test {

using namespace kapu;

namespace {

// Entry points of the routines under test, handed to call() with the arguments in order. The
// result register comes back as an unsigned word, so signed answers have to be cast, as in
// YawApproach.
constexpr uint32_t kViewSetAt = 0x80037FB4;
constexpr uint32_t kSetEyeTargetAt = 0x80038324;
constexpr uint32_t kLookAtAt = 0x80038370;
constexpr uint32_t kLookAtRecAt = 0x800384A4;
constexpr uint32_t kViewSetEyeAt = 0x800384F0;
constexpr uint32_t kInitAt = 0x80038648;
constexpr uint32_t kUpdateAt = 0x80038894;
constexpr uint32_t kReqRunAt = 0x80039A60;
constexpr uint32_t kYawApproachAt = 0x8003A154;
constexpr uint32_t kYawDiffAt = 0x8003A218;
constexpr uint32_t kEventCameraAt = 0x80039FFC;
constexpr uint32_t kTalkCameraAt = 0x80039FAC;
constexpr uint32_t kReturnAt = 0x80039E50;
constexpr uint32_t kReturnFromLastAt = 0x8003A264;
constexpr uint32_t kTalkEndAt = 0x80039E18;
constexpr uint32_t kEventBytesRestoreAt = 0x80039DE8;
constexpr uint32_t kSnapBehindAt = 0x80039820;
constexpr uint32_t kFollowResetAt = 0x800395E8;
constexpr uint32_t kModeToggleAt = 0x800394AC;
constexpr uint32_t kParamSetAt = 0x80039630;
constexpr uint32_t kReqAddAt = 0x80039A38;
constexpr uint32_t kReqPushAt = 0x800399EC;
constexpr uint32_t kCurSetAt = 0x80039BBC;
constexpr uint32_t kBlendSetAt = 0x80039C08;
constexpr uint32_t kStartSetAt = 0x80039C54;
constexpr uint32_t kOffsetSetAt = 0x80039CA0;
constexpr uint32_t kDestSetAt = 0x80039CEC;
constexpr uint32_t kBlendWeightAt = 0x80039BA4;
constexpr uint32_t kShiftAt = 0x80039D38;
constexpr uint32_t kLiftSetAt = 0x800398E0;
constexpr uint32_t kSwingAt = 0x800398F8;
constexpr uint32_t kPitchQueryAt = 0x80039B80;
constexpr uint32_t kTransitionQueryAt = 0x8003A13C;
constexpr uint32_t kNopAAt = 0x8003949C;
constexpr uint32_t kNopBAt = 0x800394A4;
// Both are triples of 16.16 words. The third word of the angles triple is the distance, not an
// angle.
constexpr uint32_t kEventEye = 0x800BC740, kEventAngles = 0x800BC770;  // Event_camera words

// Camera_work.
constexpr uint32_t kCam = 0x800A3958;
// Single-byte fields of the camera record. kKind is 1 while an event or talk view is being taken
// up and 2 on the way back; it returns to 0 once the way back has settled.
constexpr uint32_t kKind = kCam + 1, kBlendW = kCam + 2, kBlendC = kCam + 3, kMode = kCam + 4;
constexpr uint32_t kSub = kCam + 5, kAlt = kCam + 6, kLift = kCam + 7, kStyle = kCam + 8;
// The step is a signed byte added to the counter each frame, so 0xFC is -4 and 0xF8 is -8. The
// counter runs down to 0, and 255 means that no transition is running.
constexpr uint32_t kStep = kCam + 9, kCounter = kCam + 10;
// Distance, yaw and pitch are three consecutive words, and five such triples follow each other 12
// bytes apart: current, offset, start, blend and destination. Tests write and compare a triple
// whole through its first address, so the order matters. A full turn of yaw is 4096.
constexpr uint32_t kDist = kCam + 12, kYaw = kCam + 16, kPitch = kCam + 20;
constexpr uint32_t kOffDist = kCam + 24, kYawOff = kCam + 28, kPitchOff = kCam + 32;
constexpr uint32_t kStartDist = kCam + 36, kStartYaw = kCam + 40, kStartPitch = kCam + 44;
constexpr uint32_t kBlendDist = kCam + 48, kBlendYaw = kCam + 52, kBlendPitch = kCam + 56;
constexpr uint32_t kDestDist = kCam + 60, kDestYaw = kCam + 64, kDestPitch = kCam + 68;
// The target vectors match the triples, 16 bytes apart with a fourth word each. kHeight is not a
// field of its own but the y word of kOffVec (88 + 4 = 92), so setting the offset also changes the
// height of the target above the player.
constexpr uint32_t kTarget = kCam + 72, kOffVec = kCam + 88, kHeight = kCam + 92;
constexpr uint32_t kStartTarget = kCam + 104, kBlendTarget = kCam + 120, kDestTarget = kCam + 136;
// The two eyes are vectors of words, while kAngles holds halfwords and is read with svec().
constexpr uint32_t kEye = kCam + 152, kPrevEye = kCam + 168, kAngles = kCam + 184;
// The address of another record to look at, or 0 for none. It is the last word of the record,
// which makes the record 228 bytes long, the size used by the fills and compares below.
constexpr uint32_t kFollowed = kCam + 224;

// Globals.
constexpr uint32_t kYawSpeed = 0x80097D28, kFollowDist = 0x80097D2C, kWallHold = 0x80097D48;
// On flag, frames left and goal distance of the alternate view's ramp, adjacent so that the tests
// read them as one triple.
constexpr uint32_t kRampOn = 0x80097D4C, kRampLeft = 0x80097D50, kRampGoal = 0x80097D54;
// kReqInit and kReqTurnDone are words that hold a request kind. The ring stores their addresses,
// not the kinds, so the word must still hold its kind when the request is served.
constexpr uint32_t kReqInit = 0x80097D58, kReqTurnDone = 0x80097D5C, kWallExtent = 0x80097D60;
// Head index and number of waiting requests, adjacent and read as a pair.
constexpr uint32_t kReqHead = 0x80097D6C, kReqCount = 0x80097D70;
constexpr uint32_t kFollowFrames = 0x80098668, kLastAlt = 0x8009866C;
constexpr uint32_t kSavedHold = 0x80098670, kSavedId = 0x80098674;
// The settings of the view built last: the target with its fourth word, then distance, yaw and
// pitch, 28 bytes in all.
constexpr uint32_t kLastTarget = 0x80098678, kLastDist = 0x80098688, kLastYaw = 0x8009868C;
constexpr uint32_t kLastPitch = 0x80098690, kTurnMag = 0x80098694;
// kSaved has room for exactly one camera record: 0x8009A478 + 228 is 0x8009A55C, where kSpareBlock
// begins.
constexpr uint32_t kRing = 0x8009869C, kSaved = 0x8009A478, kSpareBlock = 0x8009A55C;
// The matrix takes 32 bytes with its translation at byte 20. The eye, in halfwords, follows
// directly after it, and then the translation before scaling.
constexpr uint32_t kViewMatrix = 0x1F800008, kViewEye = 0x1F800028, kUnscaled = 0x1F800030;
constexpr uint32_t kLevel = 0x1F800074;
constexpr uint32_t kEventHoldByte = 0x800C4C48, kEventIdByte = 0x800C4C49;
constexpr uint32_t kPad1 = 0x800C0C2A, kPad2 = 0x800C0D92;

constexpr uint32_t kPlayer = 0x800B51B0;
// Offsets 20 and 86, position and facing, are also used for the followed record in
// SecondPadCyclesTheSubModes.
constexpr uint32_t kPlPos = kPlayer + 20, kPlPrev = kPlayer + 44, kPlFacing = kPlayer + 86;
constexpr uint32_t kPlTurn = kPlayer + 180, kPlCamWall = kPlayer + 1101;

// Scratch vectors for arguments. They are 16 bytes apart, so a vector with a fourth word at kPoint
// just fits below kPoint2.
constexpr uint32_t kPoint = 0x80120000;
constexpr uint32_t kPoint2 = 0x80120010;

// Base of the camera tests. It answers the library calls for sine, cosine and matrices, so that
// expected positions can be worked out by hand, and following() sets up the quiet follow frame
// from which most tests change a field or two.
class CameraTest : public port_test::RoomTest {
 protected:
  CameraTest() {
    // The cast to unsigned keeps the bit pattern of a negative sine, as the import's result is a
    // plain 32-bit word.
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(fixed_sin(int32_t(c.args[0])));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(fixed_cos(int32_t(c.args[0])));
    });
    // The view rotation is kept as the identity, so translations read back
    // as the vectors handed to the matrix.
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      // 4096 is 1.0 in these matrices. The angles are ignored here, so tests of the angles have to
      // look at kAngles or at the eye.
      const int32_t id[3][3] = {{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}};
      put_matrix(c.args[1], id);
      return c.args[1];
    });
    answer_import("TransposeMatrix", [this](const port_test::import_call& c) {
      // Copies the nine halfwords without swapping rows and columns. This is a transpose only
      // because the matrix is the identity; a stub with a real rotation would need the swap.
      for (uint32_t k = 0; k < 18; k += 2) poke16(c.args[1] + k, peek16(c.args[0] + k));
      return c.args[1];
    });
  }
  std::vector<int32_t> vec(uint32_t a) {
    return {peek_s32(a), peek_s32(a + 4), peek_s32(a + 8)};
  }
  std::vector<int32_t> svec(uint32_t a) { return {peek_s16(a), peek_s16(a + 2), peek_s16(a + 4)}; }
  // A follow-camera frame state: mode 1, past the first frame, no
  // transition, sub-mode 0, the player standing still at (px, py, pz).
  void following(int px = 1000, int py = -100, int pz = 2000) {
    // Each value keeps one branch out of the way: 5 frames skip the snap of the first frame, 255
    // means no transition, and equal current and previous positions mean standing still. The
    // height puts the target at y -100 - 150 = -250, and 600 lies between the distance limits 512
    // and 768. The yaw and the facing are not set, so tests that depend on them must do so.
    poke8(kMode, 1);
    poke32(kFollowFrames, 5);
    poke8(kCounter, 255);
    poke32(kHeight, 150);
    put_svector(kPlPos, px, py, pz);
    put_svector(kPlPrev, px, py, pz);
    poke32(kFollowDist, 600);
  }
};

// ---- views -----------------------------------------------------------------------

TEST_F(CameraTest, ViewSetScalesTheMatrixButNotTheEye) {
  put_vector(kPoint, 100, 200, 300);
  poke8(kLevel, 1);
  put_vector(kEye, 7, 8, 9);
  call(kViewSetAt, kPoint, 1000, 0, 0);
  // At level 1 the translation is the negated eye doubled: the eye (100, 200, 300 - 1000) gives
  // (-200, -400, 1400). The eye and the unscaled copy stay at single size.
  expect_vector(kViewMatrix + 20, -200, -400, 1400);
  expect_svector(kViewEye, 100, 200, -700);
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{100, 200, -700}));
  // The eye from before the call is moved to the previous eye before the new one is written.
  EXPECT_EQ(vec(kPrevEye), (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(vec(kUnscaled), (std::vector<int32_t>{-100, -200, 700}));
  EXPECT_EQ(vec(kLastTarget), (std::vector<int32_t>{100, 200, 300}));
  EXPECT_EQ(words(kLastDist, 3), (std::vector<uint32_t>{1000, 0, 0}));
}

TEST_F(CameraTest, TwoViewsInAFrameKeepTheFirstEyeAsPrevious) {
  put_vector(kPoint, 0, 0, 0);
  call(kViewSetAt, kPoint, 100, 0, 0);
  call(kViewSetAt, kPoint, 300, 0, 0);
  // Every view built shifts the eyes along. The previous eye is therefore the one of the call
  // before, even within the same frame.
  EXPECT_EQ(vec(kPrevEye), (std::vector<int32_t>{0, 0, -100}));
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{0, 0, -300}));
}

TEST_F(CameraTest, AYawPastAFullTurnBuildsTheSameView) {
  put_vector(kPoint, 10, 20, 30);
  call(kViewSetAt, kPoint, 1000, 300, 50);
  // Copies are taken now because the second call writes to the same addresses.
  auto matrix = bytes(kViewMatrix, 32);
  auto eye = svec(kViewEye);
  call(kViewSetAt, kPoint, 1000, 4096 + 300, 50);
  EXPECT_EQ(bytes(kViewMatrix, 32), matrix);
  EXPECT_EQ(svec(kViewEye), eye);
  // The angles are cut to 12 bits and the pitch is negated: 50 becomes 4046 and yaw 4396 becomes
  // 300. The last yaw below keeps the uncut 4396.
  EXPECT_EQ(svec(kAngles), (std::vector<int32_t>{4096 - 50, 300, 0}));
  EXPECT_EQ(peek32(kLastYaw), 4096u + 300);
}

TEST_F(CameraTest, ViewFromAnEye) {
  put_vector(kPoint, 70000, -5, 40);  // x beyond 16 bits
  poke8(kLevel, 2);
  // Three different fill bytes mark the fields that this kind of view must leave alone, so a later
  // return from the last view still starts at the settings of the view before.
  fill(kLastTarget, 28, 0x33);
  fill(kPrevEye, 12, 0x44);
  fill(kUnscaled, 12, 0x55);
  call(kViewSetEyeAt, kPoint, 100, 200);
  EXPECT_EQ(bytes(kPrevEye, 12), std::vector<uint8_t>(12, 0x44));
  EXPECT_EQ(bytes(kUnscaled, 12), std::vector<uint8_t>(12, 0x55));
  // The translation comes from the full 32-bit vector and, unlike in ViewSet, is not scaled by the
  // level. Both stored eyes pass through 16 bits, so 70000 becomes 4464 in them.
  expect_vector(kViewMatrix + 20, -70000, 5, -40);
  EXPECT_EQ(svec(kViewEye), (std::vector<int32_t>{70000 - 65536, -5, 40}));
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{70000 - 65536, -5, 40}));
  EXPECT_EQ(svec(kAngles), (std::vector<int32_t>{4096 - 200, 100, 0}));
  EXPECT_EQ(bytes(kLastTarget, 28), std::vector<uint8_t>(28, 0x33));
}

TEST_F(CameraTest, LookAtFromStraightAbove) {
  put_vector(kPoint, 50, 0, 60);
  put_vector(kPoint2, 50, -500, 60);
  call(kLookAtAt, kPoint, kPoint2);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{50, 0, 60}));
  // With the two points at the same x and z there is no horizontal offset: the distance is 0, the
  // yaw is half a turn, and the height of 500 shows only as a pitch of 1024, a quarter turn.
  EXPECT_EQ(words(kLastDist, 3), (std::vector<uint32_t>{0, 2048, 1024}));
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{50, 0, 60}));
}

TEST_F(CameraTest, LookAtFromTheSide) {
  put_vector(kPoint, 0, 0, 0);
  put_vector(kPoint2, 0, 0, 800);  // level, along +z
  call(kLookAtRecAt, kPoint, kPoint2);
  // At yaw 0 the eye stands on the -z side of the target, as the last check of this test shows
  // with z 7 - 100 = -93. An eye toward +z therefore needs half a turn, 2048.
  EXPECT_EQ(words(kLastDist, 3), (std::vector<uint32_t>{800, 2048, 0}));  // eye toward +z
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{0, 0, 800}));
  put_vector(kPoint, 5, 6, 7);
  call(kSetEyeTargetAt, kPoint, 100, 0, 0);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{5, 6, -93}));
}

TEST_F(CameraTest, InitWrites) {
  // Fills the areas with nonzero patterns first, so a field expected to be 0 must really have been
  // written.
  fill(kCam, 228, 0xAB);
  fill(0x80098668, 0x34, 0xCD);
  fill(kSpareBlock, 64, 0xEF);
  put_svector(kPlPos, 10, -20, 30);
  poke8(kPlCamWall, 1);
  // A stale request count: after the reset exactly one request may wait, which shows that the ring
  // was emptied before the new request went in.
  poke32(kReqCount, 5);
  call(kInitAt);
  EXPECT_EQ(peek8(kCam), 1u);
  EXPECT_EQ(peek8(kKind), 0u);
  EXPECT_EQ(peek8(kMode), 1u);
  EXPECT_EQ(peek8(kCounter), 255u);
  EXPECT_EQ(words(kDist, 3), (std::vector<uint32_t>{512, 0, 48}));
  EXPECT_EQ(words(kOffDist, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(words(kStartDist, 3), (std::vector<uint32_t>{512, 0, 48}));
  EXPECT_EQ(words(kBlendDist, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(words(kDestDist, 3), (std::vector<uint32_t>{512, 0, 48}));
  EXPECT_EQ(peek32(kHeight), 150u);
  for (uint32_t v : {kTarget, kStartTarget, kDestTarget, kPrevEye})
    EXPECT_EQ(vec(v), (std::vector<int32_t>{10, -20, 30})) << std::hex << v;
  // Pitch 48 raises the eye by 37 and leaves 510 of the 512 along z: -20 - 37 = -57 and 30 - 510 =
  // -480.
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{10, -57, -480}));  // 512 away at pitch 48
  // This range ends with kFollowed, so after a reset no record is followed.
  EXPECT_EQ(bytes(kCam + 192, 36), std::vector<uint8_t>(36, 0));
  // Twelve consecutive words starting at kYawSpeed. The second is the follow distance 512, the
  // ninth the wall hold 60, and the last three the ramp's flag, frames left and goal.
  EXPECT_EQ(words(kYawSpeed, 12), (std::vector<uint32_t>{0, 512, 48, 512, 768, 10, 20, 3, 60, 1, 1,
                                                         1200}));
  EXPECT_EQ(words(kFollowFrames, 4), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(peek32(0x80098698), 0u);
  EXPECT_EQ(bytes(kSpareBlock, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(words(kReqHead, 2), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(peek32(kRing), kReqInit);
  EXPECT_EQ(peek8(kPlCamWall), 0u);
}

// ---- follow step -------------------------------------------------------------------

TEST_F(CameraTest, YawSpeedWhenThePlayerStandsStill) {
  // The yaw starts `off` away from the player's back at 2048. The speeds fit a quarter of the gap
  // held between 24 and 128: 100 gives 25, 40 gives 24 and 600 gives 128. The gap of 600 is also
  // over the allowed lag, so the yaw jumps to 512 from the back instead of moving by the speed.
  struct row { int off; uint32_t speed; int32_t yaw; };
  const row rows[] = {{600, 128, 2048 + 512}, {100, 25, 2148 - 25}, {40, 24, 2088 - 24},
                      {-40, 24, 2008 + 24}};
  for (const row& r : rows) {
    following();
    poke16(kPlFacing, 0);
    poke32(kYaw, 2048 + r.off);
    call(kUpdateAt);
    EXPECT_EQ(peek32(kYawSpeed), r.speed) << r.off;
    EXPECT_EQ(peek_s32(kYaw), r.yaw) << r.off;
  }
}

TEST_F(CameraTest, YawSpeedWhileThePlayerTurns) {
  following();
  poke32(kYawSpeed, 50);
  poke16(kPlTurn, uint16_t(-128));
  std::vector<uint32_t> speeds;
  // The frames run on without a reset because each speed builds on the one before: from 50 it
  // gains 6 a frame until it reaches 72, the ceiling at turn rate 128.
  for (int n = 0; n < 5; ++n) {
    call(kUpdateAt);
    speeds.push_back(peek32(kYawSpeed));
  }
  EXPECT_EQ(speeds, (std::vector<uint32_t>{56, 62, 68, 72, 72}));
  // The magnitude is kept without the sign, so turning left or right gives the same speeds.
  EXPECT_EQ(peek32(kTurnMag), 128u);
  poke16(kPlTurn, 40);
  call(kUpdateAt);
  // With a slower turn the speed drops from 72 to 35 in a single frame; only the rise is gradual.
  EXPECT_EQ(peek32(kYawSpeed), 35u);
}

TEST_F(CameraTest, TheFirstFollowFrameSnapsBehindThePlayer) {
  following();
  poke32(kFollowFrames, 0);
  poke16(kPlFacing, 1000);
  poke32(kYaw, 7);
  call(kUpdateAt);
  // 1000 + 2048 at once: neither the speed nor the lag limit applies on the first frame.
  EXPECT_EQ(peek32(kYaw), 3048u);
  EXPECT_EQ(peek32(kFollowFrames), 1u);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{1000, -250, 2000}));
}

TEST_F(CameraTest, YawApproach) {
  // The current yaw is read from the camera record, while target, speed and lag are arguments. A
  // gap above the lag gives target minus or plus the lag, a gap within the speed gives the target,
  // and otherwise the yaw moves by the speed. At exactly half a turn the plain comparison of the
  // two numbers picks the direction.
  struct row { int yaw, target, speed, lag, result; };
  const row rows[] = {
      {0, 1000, 30, 512, 1000 - 512},   // lags at most 512
      {600, 1000, 30, 512, 630},        // closes in
      {990, 1000, 30, 512, 1000},       // reaches it
      {4000, 50, 30, 512, 4030},        // up across zero
      {4090, 20, 30, 512, 20},          // passes: the target itself
      {100, 4000, 30, 512, 70},         // down across zero
      {0, 2048, 30, 4096, 30},          // half a turn, target ahead: up
      {3000, 952, 30, 4096, 2970},      // half a turn, target behind: down
  };
  for (const row& r : rows) {
    poke32(kYaw, r.yaw);
    EXPECT_EQ(peek_s32(kYaw), r.yaw);
    EXPECT_EQ(int32_t(call(kYawApproachAt, r.target, r.speed, r.lag)), r.result)
        << r.yaw << " -> " << r.target;
  }
  poke32(kYaw, 4000);
  // The gap is measured the shorter way and without sign: from 4000 to 100 it is 100 + 4096 - 4000
  // = 196. A target with a full turn on top gives the same gap as without it.
  EXPECT_EQ(call(kYawDiffAt, 100), 196u);
  EXPECT_EQ(call(kYawDiffAt, 4096 + 2000), 2000u);
}

// A follow frame inside a room whose squares around the eye can be opened or closed, with the
// player's wall byte set so that the wall test runs.
class CameraWallTest : public CameraTest {
 protected:
  void SetUp() override {
    room(0, 0, 128, 128);
    following();
    poke8(kPlCamWall, 1);
  }
  // 0x8000 marks a square as open and 0 as blocked. Only this block around the eye is rewritten;
  // the rest of the room stays as SetUp made it.
  void open_eye(bool open) {
    for (uint32_t sx = 60; sx < 68; ++sx)
      for (uint32_t sz = 60; sz < 72; ++sz) square(sx, sz, open ? 0x8000 : 0);
  }
};

TEST_F(CameraWallTest, TheDistanceHoldsThenShrinksAndGrowsWhenFree) {
  // A free eye reloads the hold to 60 and adds 10 to the distance, up to 768. A blocked eye first
  // uses up the hold, one a frame, and only then takes 10 off, down to 512, so 515 goes to 512 and
  // not to 505. With the wall byte clear the frame counts as blocked even if the squares are open.
  struct row { bool wall_byte; bool open; uint32_t hold; int dist; uint32_t hold_after; int dist_after; };
  const row rows[] = {
      {true, false, 5, 600, 4, 600},    // blocked, holding
      {true, false, 0, 600, 0, 590},    // blocked, hold over
      {true, false, 0, 515, 0, 512},    // not below 512
      {true, true, 0, 600, 60, 610},    // free: hold 60, grows
      {true, true, 3, 768, 60, 768},    // not above 768
      {false, true, 2, 600, 1, 600},    // no wall test: holds ...
      {false, true, 0, 600, 0, 590},    // ... then falls back
  };
  for (const row& r : rows) {
    open_eye(r.open);
    poke8(kPlCamWall, r.wall_byte);
    poke32(kWallHold, r.hold);
    poke32(kFollowDist, r.dist);
    // Put back for each row, because the update moves the eye and the wall test uses the eye from
    // before the move.
    put_vector(kEye, 0, -300, 500);
    call(kUpdateAt);
    EXPECT_EQ(peek32(kWallHold), r.hold_after) << r.open << " " << r.hold << " " << r.dist;
    EXPECT_EQ(peek_s32(kFollowDist), r.dist_after);
    EXPECT_EQ(peek_s32(kDist), r.dist_after);
  }
  // The eye used by the wall test is kept here as halfwords. All rows use the same eye, so one
  // check after the loop is enough.
  EXPECT_EQ(svec(0x80098660), (std::vector<int32_t>{0, -300, 500}));
}

TEST_F(CameraTest, TurnBackSubModeStepsThenSnapsAndRequests) {
  following();
  poke8(kSub, 4);
  poke16(kPlFacing, 0);
  poke32(kYaw, 1948);
  // Gives the request its kind. The ring will only hold the address of this word, and kind 1 is
  // what returns the camera to sub-mode 0.
  poke32(kReqTurnDone, 1);
  call(kUpdateAt);
  // 1948 + 96 = 2044. The remaining gap of 4 is within one step, so the next frame lands on 2048
  // and queues the request.
  EXPECT_EQ(peek32(kYaw), 2044u);
  EXPECT_EQ(peek32(kReqCount), 0u);
  call(kUpdateAt);
  EXPECT_EQ(peek32(kYaw), 2048u);
  // The request still waits at the end of the frame that queued it; the sub-mode changes a frame
  // later.
  EXPECT_EQ(words(kReqHead, 2), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(peek32(kRing), kReqTurnDone);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{1000, -250, 2000}));
  call(kUpdateAt);
  EXPECT_EQ(peek8(kSub), 0u);  // the request word's kind 1
}

// The turn of sub-mode 4 goes 96 a frame the shorter way round to the
// player's back (facing + 2048), from either side and across the full
// turn, and snaps once within 96.
TEST_F(CameraTest, TurnBackTakesTheShorterWayFromEitherSide) {
  // The back is facing + 2048 within a turn. For facing 952 it is 3000, and from 100 the way down
  // through zero is 1196 against 2900 up, so the yaw falls to 4. For facing 3048 it is 1000, and
  // from 3900 the way up across the turn is the shorter one.
  const struct {
    uint32_t facing;
    int32_t yaw, next;
    bool snaps;
  } rows[] = {{0, 2200, 2104, false}, {0, 2104, 2048, true},  {952, 100, 4, false},
              {3048, 3900, 3996, false}, {3048, 1050, 1000, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.yaw);
    following();
    poke8(kSub, 4);
    poke16(kPlFacing, r.facing);
    poke32(kYaw, uint32_t(r.yaw));
    // Empties the ring between rows. The request left by a row that snapped would otherwise be
    // served in the next row's frame.
    put_words(kReqHead, {0, 0});
    call(kUpdateAt);
    EXPECT_EQ(peek_s32(kYaw), r.next);
    EXPECT_EQ(peek32(kReqCount), r.snaps ? 1u : 0u);
  }
}

TEST_F(CameraTest, TheLiftFallsByTen) {
  following();
  poke8(kSub, 5);
  poke8(kLift, 25);
  std::vector<int32_t> ys;
  for (int n = 0; n < 4; ++n) {
    call(kUpdateAt);
    // The y of the target as it was viewed: -250 minus the lift. The lift is used before it falls,
    // so the first frame shows the full 25, and the last fall stops at 0 instead of going from 5
    // to -5.
    ys.push_back(peek_s32(kLastTarget + 4));
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{-275, -265, -255, -250}));
  EXPECT_EQ(peek8(kLift), 0u);
}

TEST_F(CameraTest, SecondPadCyclesTheSubModes) {
  following();
  // A made-up record to follow, with position and facing at the same offsets as in the player.
  put_svector(0x80125000 + 20, 10, 20, 30);
  poke16(0x80125000 + 86, 100);
  poke32(kFollowed, 0x80125000);
  poke16(kPlFacing, 500);
  struct row { uint32_t sub; uint32_t after; int32_t yaw; std::vector<int32_t> target; };
  // Sub-mode 2 looks from behind the followed record (100 + 2048, y 20 - 150), 3 at the same
  // target with the yaw left alone, and 5 from behind the player (500 + 2048).
  const row rows[] = {
      {1, 2, 2148, {10, -130, 30}},
      {2, 3, 7, {10, -130, 30}},
      {3, 5, 2548, {1000, -250, 2000}},
      {5, 0, 2548 - 512 + 512, {1000, -250, 2000}},
  };
  for (const row& r : rows) {
    poke8(kSub, r.sub);
    poke32(kYaw, 7);
    poke16(kPad2, 0x0400);
    // The button is handled before the view is placed, so the results belong already to the
    // sub-mode moved to.
    call(kUpdateAt);
    EXPECT_EQ(peek8(kSub), r.after) << r.sub;
    // Arriving in sub-mode 0 the yaw only approaches the player's back from 7, so the row's yaw is
    // not compared there.
    if (r.after != 0) { EXPECT_EQ(peek_s32(kYaw), r.yaw) << r.sub; }
    EXPECT_EQ(vec(kTarget), r.target) << r.sub;
  }
  poke16(kPad2, 0);
  poke8(kSub, 2);
  // With no record to follow, sub-mode 2 stays on but leaves the yaw as it was.
  poke32(kFollowed, 0);
  poke32(kYaw, 7);
  call(kUpdateAt);
  EXPECT_EQ(peek8(kSub), 2u);
  EXPECT_EQ(peek32(kYaw), 7u);
}

TEST_F(CameraTest, AlternateViewByte255Ends) {
  following();
  // 255 is an ending mark: the press clears it to 0 and starts no ramp, unlike the presses from 1
  // and 2 in the next test.
  poke8(kAlt, 255);
  poke16(kPad1, 0x0001);
  call(kUpdateAt);
  EXPECT_EQ(peek8(kAlt), 0u);
  EXPECT_EQ(peek32(kRampOn), 0u);
  EXPECT_EQ(peek8(kStyle), 1u);
  EXPECT_EQ(peek32(kLastAlt), 0u);
  // The button is released and the style put back to 0 so that the plain follow step runs. The yaw
  // already stands behind the player, leaving only the target to check.
  poke16(kPad1, 0);
  poke8(kStyle, 0);
  poke16(kPlFacing, 0);
  poke32(kYaw, 2048);
  call(kUpdateAt);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{1000, -250, 2000}));  // following again
}

TEST_F(CameraTest, AlternateViewRampsOverSixteenFrames) {
  following();
  poke8(kAlt, 2);
  poke32(kDist, 400);
  poke16(kPad1, 0x0001);
  call(kUpdateAt);
  EXPECT_EQ(peek8(kAlt), 1u);
  // The frame of the press only sets up the ramp; the distance starts to move in the next one,
  // with all 16 frames left.
  EXPECT_EQ(words(kRampOn, 3), (std::vector<uint32_t>{1, 16, 1200}));
  EXPECT_EQ(peek32(kLastAlt), 1u);
  // The alternate view aims 210 above the player instead of 150: -100 - 210 = -310.
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{1000, -310, 2000}));
  std::vector<int32_t> dists;
  // The button stays down through these frames without any effect, so a running ramp is not
  // restarted by it.
  for (int n = 0; n < 16; ++n) {
    call(kUpdateAt);
    dists.push_back(peek_s32(kDist));
  }
  EXPECT_EQ(dists[0], 450);  // (1 * 1200 + 15 * 400) >> 4
  // The frame before the last must still be short of the goal, which pins the length at exactly 16
  // frames.
  EXPECT_NE(dists[14], 1200);
  EXPECT_EQ(dists[15], 1200);
  EXPECT_EQ(peek32(kRampOn), 0u);
  // Pressed again from 1: toward 400.
  call(kUpdateAt);
  // The button is still held, so the first frame after the ramp counts as a new press.
  EXPECT_EQ(peek8(kAlt), 2u);
  EXPECT_EQ(words(kRampOn, 3), (std::vector<uint32_t>{1, 16, 400}));
}

TEST_F(CameraTest, RequestsAreServedOnePerFrameInOrder) {
  // Five words with one request kind each. The push routine takes the address of such a word, not
  // the kind itself.
  poke32(0x80126000, 2);
  poke32(0x80126004, 1);
  poke32(0x80126008, 3);
  poke32(0x8012600C, 4);
  poke32(0x80126010, 9);
  EXPECT_EQ(call(kReqPushAt, 0x80126000), 1u);
  EXPECT_EQ(call(kReqPushAt, 0x80126004), 1u);
  call(kReqRunAt);
  // Kind 2 starts the turn back, sub-mode 4; kind 1, served next, returns to following, sub-mode
  // 0.
  EXPECT_EQ(peek8(kSub), 4u);
  call(kReqRunAt);
  EXPECT_EQ(peek8(kSub), 0u);
  EXPECT_EQ(words(kReqHead, 2), (std::vector<uint32_t>{2, 0}));
  // Kind 3 saves the whole record, kind 4 brings it back.
  fill(kCam, 228, 0x21);
  // The fill also covers the sub-mode byte. The saved copy having 0x21 there while the live byte
  // is 6 shows that the record is saved before the sub-mode is changed.
  call(kReqPushAt, 0x80126008);
  call(kReqRunAt);
  EXPECT_EQ(bytes(kSaved, 228), std::vector<uint8_t>(228, 0x21));
  EXPECT_EQ(peek8(kSub), 6u);
  // A different pattern, so the compare can only succeed if the whole record was copied back.
  fill(kCam, 228, 0x77);
  call(kReqPushAt, 0x8012600C);
  call(kReqRunAt);
  auto expected = std::vector<uint8_t>(228, 0x21);
  // Byte 5 is the sub-mode, set to 4 after the copy, so the saved sub-mode itself is not resumed.
  expected[5] = 4;
  EXPECT_EQ(bytes(kCam, 228), expected);
  // Another kind is taken and does nothing.
  call(kReqPushAt, 0x80126010);
  call(kReqRunAt);
  EXPECT_EQ(peek8(kSub), 4u);
  EXPECT_EQ(peek32(kReqCount), 0u);
}

TEST_F(CameraTest, TheBlendViewMixesAlongTheShorterWay) {
  following();
  poke8(kSub, 1);
  // 128 gives both sides equal weight: (1000 + 500) / 2 = 750. An equal mix does not show which
  // side the weight belongs to.
  poke8(kBlendW, 128);
  poke8(kBlendC, 0);
  poke8(kLift, 30);
  put_words(kDist, {1000, 100, 40});
  put_words(kBlendDist, {500, 4000, 20});
  put_vector(kTarget, 100, 200, 300);
  put_vector(kBlendTarget, 300, 0, -100);
  call(kUpdateAt);
  // The current yaw 100 is raised to 4196 to lie near 4000, and the mix (4196 + 4000) / 2 = 4098
  // is not cut to 12 bits.
  EXPECT_EQ(words(kLastDist, 3), (std::vector<uint32_t>{750, 4098, 30}));
  EXPECT_EQ(vec(kLastTarget), (std::vector<int32_t>{200, 100, 100}));
  // This view neither adds the lift to the target nor lets it fall.
  EXPECT_EQ(peek8(kLift), 30u);
}

TEST_F(CameraTest, OtherModesRunTheEventCameraPath) {
  poke8(kMode, 2);
  poke32(kFollowFrames, 9);
  // The event camera: not following, aimed by angles, eye (5, 6, 7) and
  // distance 100 in 16.16, origin 0.
  put_words(kEventEye, {5 << 16, 6 << 16, 7 << 16});
  put_words(kEventAngles, {0, 0, 100 << 16});
  call(kUpdateAt);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{5, 6, -93}));
  // The frame count is cleared, so the next follow frame is a first frame again and snaps behind
  // the player.
  EXPECT_EQ(peek32(kFollowFrames), 0u);
}

// ---- transitions ---------------------------------------------------------------------

TEST_F(CameraTest, EventCameraTurnsTheShorterWay) {
  following();
  put_words(kDist, {600, 4000, 40});
  put_vector(kTarget, 1, 2, 3);
  put_vector(kPoint, 10, 20, 30);
  poke8(kPlCamWall, 1);
  call(kEventCameraAt, kPoint, 800, 100, 60);
  EXPECT_EQ(peek8(kKind), 1u);
  EXPECT_EQ(peek8(kCounter), 64u);
  // -4 a frame from 64, which makes 16 frames of blending.
  EXPECT_EQ(peek8(kStep), 0xFCu);
  EXPECT_EQ(words(kStartDist, 3), (std::vector<uint32_t>{600, 4000, 40}));
  // The destination 100 is stored as 4196, so that the plain mix from 4000 goes up by 196 instead
  // of down by 3900.
  EXPECT_EQ(words(kDestDist, 3), (std::vector<uint32_t>{800, 4196, 60}));
  EXPECT_EQ(vec(kStartTarget), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(vec(kDestTarget), (std::vector<int32_t>{10, 20, 30}));
  // Starting the event view also resets the follow distance and clears the wall byte, so that
  // neither carries over to the time after it.
  EXPECT_EQ(peek32(kFollowDist), 512u);
  EXPECT_EQ(peek8(kPlCamWall), 0u);
  call(kUpdateAt);
  EXPECT_EQ(peek8(kCounter), 60u);
  EXPECT_EQ(peek32(kYaw), 4012u);  // (4196 * 4 + 4000 * 60) >> 6
  EXPECT_EQ(peek32(kDist), 612u);
  // A destination yaw past a turn is cut to 12 bits.
  poke32(kYaw, 1000);
  call(kEventCameraAt, kPoint, 800, 5000, 60);
  // 5000 - 4096 = 904. This is 96 below the current yaw of 1000, already the shorter way, so no
  // turn is added.
  EXPECT_EQ(peek32(kDestYaw), 904u);
}

// From a small yaw to a destination just short of a full turn the shorter
// way raises the start by a turn instead (start 100 + 4096, destination
// 4000).
TEST_F(CameraTest, EventCameraRaisesTheStartForTheShorterWay) {
  following();
  put_words(kDist, {600, 100, 40});
  put_vector(kPoint, 10, 20, 30);
  call(kEventCameraAt, kPoint, 800, 4000, 60);
  EXPECT_EQ(words(kStartDist, 3), (std::vector<uint32_t>{600, 4196, 40}));
  EXPECT_EQ(words(kDestDist, 3), (std::vector<uint32_t>{800, 4000, 60}));
}

TEST_F(CameraTest, ATransitionSettlesAndKindTwoEnds) {
  following();
  poke8(kKind, 2);
  poke8(kCounter, 4);
  poke8(kStep, 0xFC);
  put_words(kDestDist, {512, 2048, 48});
  put_vector(kDestTarget, 5, 6, 7);
  call(kUpdateAt);
  // The counter reaches 0 in this frame, but the transition still counts as running. The next
  // frame takes over the destination exactly and ends it, and ends kind 2 as well.
  EXPECT_EQ(peek8(kCounter), 0u);
  EXPECT_EQ(call(kTransitionQueryAt), 1u);
  call(kUpdateAt);
  EXPECT_EQ(peek8(kCounter), 255u);
  EXPECT_EQ(peek8(kKind), 0u);
  EXPECT_EQ(words(kDist, 3), (std::vector<uint32_t>{512, 2048, 48}));
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(call(kTransitionQueryAt), 0u);
}

TEST_F(CameraTest, ReturnTransitions) {
  following(100, -40, 200);
  poke16(kPlFacing, 4096 + 100);
  put_words(kDist, {700, 5000, 30});
  put_vector(kTarget, 1, 2, 3);
  put_vector(kLastTarget, 7, 8, 9);
  put_words(kLastDist, {900, 4095 + 4096, 70});
  call(kReturnAt);
  EXPECT_EQ(peek8(kKind), 2u);
  // Yaws are cut to 12 bits before the shorter way is looked for: 5000 becomes 904, and the back
  // 4196 + 2048 becomes 2148. The gap of 1244 is under half a turn, so neither is raised.
  EXPECT_EQ(words(kStartDist, 3), (std::vector<uint32_t>{700, 904, 30}));
  EXPECT_EQ(words(kDestDist, 3), (std::vector<uint32_t>{512, 2148, 48}));
  EXPECT_EQ(vec(kDestTarget), (std::vector<int32_t>{100, -190, 200}));
  EXPECT_EQ(vec(kStartTarget), (std::vector<int32_t>{1, 2, 3}));
  // Starts from the settings of the last view instead of the camera's own, which matters when that
  // view was built from other values.
  call(kReturnFromLastAt);
  EXPECT_EQ(words(kStartDist, 3), (std::vector<uint32_t>{900, 4095, 70}));
  EXPECT_EQ(words(kDestDist, 3), (std::vector<uint32_t>{512, 2148, 48}));
  EXPECT_EQ(vec(kStartTarget), (std::vector<int32_t>{7, 8, 9}));
}

TEST_F(CameraTest, TalkCameraSavesAndRestoresTheEventBytes) {
  put_vector(kPoint, 0, 0, 0);
  poke8(kEventHoldByte, 0);
  poke8(kEventIdByte, 12);
  call(kTalkCameraAt, kPoint, 500, 0, 0);
  EXPECT_EQ(peek8(kEventHoldByte), 1u);
  EXPECT_EQ(peek8(kEventIdByte), 255u);
  EXPECT_EQ(peek8(kKind), 1u);
  call(kTalkEndAt);
  // The end puts back the two bytes saved at the start, and begins the way back to the player.
  EXPECT_EQ(peek8(kEventHoldByte), 0u);
  EXPECT_EQ(peek8(kEventIdByte), 12u);
  EXPECT_EQ(peek8(kKind), 2u);
  poke8(kEventIdByte, 1);
  poke32(kFollowDist, 700);
  poke8(kPlCamWall, 1);
  // The saved bytes remain after the first restore, so a second one brings back 12 again. This
  // routine restores without starting a transition.
  call(kEventBytesRestoreAt);
  EXPECT_EQ(peek8(kEventIdByte), 12u);
  EXPECT_EQ(peek32(kFollowDist), 512u);
  EXPECT_EQ(peek8(kPlCamWall), 0u);
}

TEST_F(CameraTest, ResetsPutTheCameraBehindThePlayer) {
  following(100, -40, 200);
  poke16(kPlFacing, 300);
  poke8(kKind, 1);
  poke8(kStyle, 3);
  poke8(kCounter, 20);
  poke32(kHeight, 210);
  call(kSnapBehindAt);
  EXPECT_EQ(words(kDist, 3), (std::vector<uint32_t>{512, 2348, 48}));
  EXPECT_EQ(peek8(kCounter), 255u);
  EXPECT_EQ(peek8(kKind), 0u);
  EXPECT_EQ(peek32(kHeight), 150u);
  // The snap keeps the style; the reset called further down clears it too.
  EXPECT_EQ(peek8(kStyle), 3u);
  for (uint32_t v : {kTarget, kStartTarget, kDestTarget})
    EXPECT_EQ(vec(v), (std::vector<int32_t>{100, -40, 200}));
  poke8(kKind, 1);
  poke32(kHeight, 210);
  call(kFollowResetAt);
  EXPECT_EQ(peek8(kStyle), 0u);
  EXPECT_EQ(peek8(kKind), 0u);
  EXPECT_EQ(peek32(kHeight), 150u);
}

TEST_F(CameraTest, LookViewAndTheToggleBack) {
  following(100, -40, 200);
  put_words(kDist, {600, 77, 30});
  put_vector(kTarget, 1, 2, 3);
  // Enters the look view with 200 as the destination pitch. Distance 400 and height 210 belong to
  // that view, while the yaw and the target's x and z are kept.
  call(kParamSetAt, 200);
  EXPECT_EQ(peek8(kStyle), 3u);
  EXPECT_EQ(peek8(kCounter), 64u);
  EXPECT_EQ(peek8(kStep), 0xF8u);
  EXPECT_EQ(words(kStartDist, 3), (std::vector<uint32_t>{600, 77, 30}));
  EXPECT_EQ(words(kDestDist, 3), (std::vector<uint32_t>{400, 77, 200}));
  EXPECT_EQ(vec(kDestTarget), (std::vector<int32_t>{1, -250, 3}));
  EXPECT_EQ(peek32(kHeight), 210u);
  // The query gives the current pitch, not the destination's, and answers 0 outside the look
  // style.
  EXPECT_EQ(call(kPitchQueryAt), 30u);
  // Toggling back mid-way runs the blend backward.
  poke8(kCounter, 24);
  call(kModeToggleAt);
  // 64 - 24 = 40: the part already covered becomes the part still to go, so the camera turns round
  // without a jump.
  EXPECT_EQ(peek8(kCounter), 40u);
  EXPECT_EQ(peek8(kStyle), 0u);
  EXPECT_EQ(call(kPitchQueryAt), 0u);
  // After a settled look view: 65, nine frames of blending, then settled.
  poke8(kStyle, 3);
  poke8(kCounter, 255);
  call(kModeToggleAt);
  // One more than a full blend. At -8 a frame the counter goes 65, 57 and so on to 1, and the
  // ninth frame stops at 0 instead of passing below it.
  EXPECT_EQ(peek8(kCounter), 65u);
  EXPECT_EQ(words(kDestDist, 3), (std::vector<uint32_t>{512, 77, 48}));
  int frames = 0;
  // The limit of 20 ends the loop even if the counter never reaches 0.
  while (peek8(kCounter) != 0 && frames < 20) {
    call(kUpdateAt);
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  call(kUpdateAt);
  EXPECT_EQ(peek8(kCounter), 255u);
  EXPECT_EQ(peek32(kDist), 512u);
  // In the normal view the toggle snaps to the defaults.
  put_words(kDist, {900, 77, 10});
  call(kModeToggleAt);
  EXPECT_EQ(words(kDist, 3), (std::vector<uint32_t>{512, 77, 48}));
  // A counter of 0 lets the next update finish at once.
  EXPECT_EQ(peek8(kCounter), 0u);
}

TEST_F(CameraTest, ParamSetWhileTheLookViewRests) {
  following(100, -40, 200);
  poke8(kStyle, 3);
  poke32(kHeight, 210);
  call(kParamSetAt, -300);
  // With no transition running the pitch takes effect at once. The destination gets the same
  // value, so the two do not disagree.
  EXPECT_EQ(peek_s32(kPitch), -300);
  EXPECT_EQ(peek_s32(kDestPitch), -300);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{100, -250, 200}));
  // During the event camera nothing changes.
  poke8(kKind, 1);
  auto before = bytes(kCam, 228);
  call(kParamSetAt, 99);
  EXPECT_EQ(bytes(kCam, 228), before);
  // With the alternate view on only the pitch.
  poke8(kAlt, 1);
  call(kParamSetAt, 99);
  EXPECT_EQ(peek32(kPitch), 99u);
}

TEST_F(CameraTest, TheRequestRingHoldsEight) {
  // Starting at head 5 makes the entries wrap: the first goes to slot 5 and the eighth to slot (5
  // + 7) % 8 = 4.
  poke32(kReqHead, 5);
  for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(call(kReqPushAt, 0x80126000 + 4 * n), 1u);
  auto ring = words(kRing, 8);
  EXPECT_EQ(ring[5], 0x80126000u);
  EXPECT_EQ(ring[4], 0x8012601Cu);
  // A full ring refuses the ninth request with 0 and keeps all its entries.
  EXPECT_EQ(call(kReqPushAt, 0x80127000), 0u);
  EXPECT_EQ(words(kRing, 8), ring);
  EXPECT_EQ(peek32(kReqCount), 8u);
  call(kReqAddAt, 0x80127000);
  // The add routine differs from the push: it drops everything that waits and puts its request
  // into slot 0.
  EXPECT_EQ(words(kReqHead, 2), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(peek32(kRing), 0x80127000u);
}

// ---- setters and the jolt --------------------------------------------------------------

TEST_F(CameraTest, SettersWriteOneSettingEach) {
  struct row { uint32_t at; uint32_t triple; uint32_t vec; };
  const row rows[] = {{kCurSetAt, kDist, kTarget},
                      {kBlendSetAt, kBlendDist, kBlendTarget},
                      {kStartSetAt, kStartDist, kStartTarget},
                      {kOffsetSetAt, kOffDist, kOffVec},
                      {kDestSetAt, kDestDist, kDestTarget}};
  for (const row& r : rows) {
    // The expected record is built byte by byte, lowest byte first, over a constant fill.
    // Comparing all 228 bytes also catches a setter that writes outside its own triple and vector.
    fill(kCam, 228, 0x44);
    put_words(kPoint, {11, 22, 33, 44});
    auto expected = bytes(kCam, 228);
    const uint32_t triple[3] = {5, 6, 7};
    for (uint32_t k = 0; k < 12; ++k) expected[r.triple - kCam + k] = uint8_t(triple[k / 4] >> (8 * (k % 4)));
    // All four words of the vector are copied, the fourth (44) included.
    for (uint32_t k = 0; k < 16; ++k) expected[r.vec - kCam + k] = uint8_t(k % 4 == 0 ? 11 * (k / 4 + 1) : 0);
    call(r.at, kPoint, 5, 6, 7);
    EXPECT_EQ(bytes(kCam, 228), expected) << std::hex << r.at;
    if (r.at == kOffsetSetAt) { EXPECT_EQ(peek32(kHeight), 22u) << "the offset's y is the height"; }
  }
  call(kBlendWeightAt, 128, 3);
  EXPECT_EQ(peek8(kBlendW), 128u);
  EXPECT_EQ(peek8(kBlendC), 3u);
}

TEST_F(CameraTest, ShiftMovesOnlyTheTransitionTargets) {
  put_vector(kStartTarget, 1, 2, 3);
  put_vector(kDestTarget, 10, 20, 30);
  put_vector(kTarget, 100, 200, 300);
  put_vector(kEye, 7, 8, 9);
  // The shift is a vector of halfwords, unlike the vectors of words it is added to.
  put_svector(kPoint, -1000, 5, 2000);
  call(kShiftAt, kPoint);
  EXPECT_EQ(vec(kStartTarget), (std::vector<int32_t>{-999, 7, 2003}));
  EXPECT_EQ(vec(kDestTarget), (std::vector<int32_t>{-990, 25, 2030}));
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{100, 200, 300}));
  EXPECT_EQ(vec(kEye), (std::vector<int32_t>{7, 8, 9}));
}

TEST_F(CameraTest, LiftSetter) {
  struct row { int amount; uint32_t lift; };
  // Zero and negative amounts leave the lift as it is; a positive one is stored as a byte, so 300
  // becomes 300 - 256 = 44.
  for (const row& r : {row{0, 9}, row{-5, 9}, row{300, 44}, row{12, 12}}) {
    poke8(kLift, 9);
    call(kLiftSetAt, r.amount);
    EXPECT_EQ(peek8(kLift), r.lift) << r.amount;
  }
}

TEST_F(CameraTest, SwingWeakensWithDistance) {
  struct row { int dist; int amount; uint32_t lift; };
  // With near 2000 and far 5000 the lift is amount * (far - distance) / (far - near): at 3500 it
  // is 30 * 1500 / 3000 = 15. Exactly at the far distance 0 is written, and beyond it nothing.
  // Nearer than 2000 it is not capped, so at distance 0 the amount 30 grows to 50.
  const row rows[] = {{3500, 30, 15}, {5000, 30, 0}, {5001, 30, 99}, {0, 30, 50}, {1000, 0, 99},
                      {1000, -4, 99}};
  for (const row& r : rows) {
    poke8(kLift, 99);
    put_svector(kViewEye, 100, 200, 300);
    put_svector(kPoint, 100, 200, 300 + r.dist);
    call(kSwingAt, r.amount, 2000, 5000, kPoint);
    EXPECT_EQ(peek8(kLift), r.lift) << r.dist << " " << r.amount;
  }
}

TEST_F(CameraTest, SwingWithNearEqualToFarLeavesTheLift) {
  poke8(kLift, 99);
  put_svector(kViewEye, 0, 0, 0);
  put_svector(kPoint, 0, 0, 100);
  // The point is well within the far distance and the amount is positive, so only the equal
  // limits, which would make the divisor 0, can keep the lift unchanged.
  call(kSwingAt, 30, 5000, 5000, kPoint);
  EXPECT_EQ(peek8(kLift), 99u);
}

TEST_F(CameraTest, TheNopsChangeNothing) {
  auto g = guard({}, 0, 0x66);
  EXPECT_EQ(call(kNopAAt), 0u);
  EXPECT_EQ(call(kNopBAt), 0u);
  EXPECT_TRUE(g.intact());
}

// ---- the look style, the blend's yaw and the follow button ------------------------

// The camera's frame in the look style (the yaw held behind the player's
// facing, with and without a transition) and the blend view's yaw taken
// round the shorter way from either side; the sub-modes the second pad's
// follow button leaves as they are.
class CameraLookBlendTest : public CameraTest {
 protected:
  // Follow mode past its first frame, no transition, sub-mode 0, the
  // player standing still facing 300.
  CameraLookBlendTest() {
    // The facing is set after following(), which does not touch it. The player's back is then at
    // 2348, the yaw expected in the tests below.
    following();
    poke16(kPlFacing, 300);
  }
};

TEST_F(CameraLookBlendTest, TheLookStyleOnlyTurnsTheYawBehindThePlayer) {
  poke8(kStyle, 3);
  put_words(kDist, {999, 5, 40});
  put_vector(kTarget, 1, 2, 3);
  call(kUpdateAt);
  // From 5 to 2348 in one frame: this style uses neither the yaw speed nor the lag limit.
  EXPECT_EQ(peek_s32(kYaw), 300 + 2048);
  EXPECT_EQ(peek_s32(kDist), 999) << "the follow distance is not stepped";
  EXPECT_EQ(peek32(kFollowDist), 600u);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{1, 2, 3})) << "the target is not placed";
}

TEST_F(CameraLookBlendTest, ALookTransitionBlendsAllButTheYaw) {
  poke8(kStyle, 3);
  poke8(kCounter, 32);
  poke8(kStep, 0xF8);  // -8
  put_words(kStartDist, {600, 5000, 30});
  put_words(kDestDist, {400, 77, 200});
  put_vector(kStartTarget, 0, 0, 0);
  put_vector(kDestTarget, 64, 128, -64);
  call(kUpdateAt);
  // 24 of 64 from the start: (dest * 40 + start * 24) >> 6.
  EXPECT_EQ(peek8(kCounter), 24u);
  // The counter steps first, 32 - 8 = 24, and is then used for the mix: (400 * 40 + 600 * 24) >> 6
  // = 475.
  EXPECT_EQ(peek_s32(kDist), 475);
  EXPECT_EQ(peek_s32(kYaw), 2348) << "facing + 2048, not the blend of 77 and 5000";
  // The pitch is blended like the distance: (200 * 40 + 30 * 24) >> 6 = 136, rounded down.
  EXPECT_EQ(peek_s32(kCam + 20), 136);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{40, 80, -40}));
  // At 0 the destination is taken, the yaw again behind the player.
  poke8(kCounter, 0);
  poke16(kPlFacing, 1000);
  call(kUpdateAt);
  EXPECT_EQ(peek8(kCounter), 255u);
  EXPECT_EQ(peek_s32(kDist), 400);
  EXPECT_EQ(peek_s32(kYaw), 3048);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{64, 128, -64}));
}

TEST_F(CameraLookBlendTest, TheBlendYawMixesTheShorterWayFromEitherSide) {
  // It is always the current yaw that is moved by a turn, never the blend yaw, so the result can
  // lie above 4095.
  struct {
    int32_t yaw, blend_yaw, mixed;
  } const cases[] = {
      {4000, 100, 2},     // 4000 taken as -96
      {100, 4000, 4098},  // 100 taken as 4196
      {1000, 1200, 1100},
      {1200, 1000, 1100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    poke8(kSub, 1);
    poke8(kBlendW, 128);
    poke8(kBlendC, 0);
    put_words(kDist, {1000, uint32_t(c.yaw), 40});
    put_words(kBlendDist, {500, uint32_t(c.blend_yaw), 20});
    put_vector(kTarget, 100, 200, 300);
    put_vector(kBlendTarget, 300, 0, -100);
    call(kUpdateAt);
    EXPECT_EQ(words(kLastDist, 3), (std::vector<uint32_t>{750, uint32_t(c.mixed), 30}));
    EXPECT_EQ(vec(kLastTarget), (std::vector<int32_t>{200, 100, 100}));
  }
}

// The second pad's follow button moves on only from sub-modes 1, 2, 3 and
// 5; following (0), turning back (4) and the saved setting (6) stay.
TEST_F(CameraLookBlendTest, TheFollowButtonLeavesSubModesZeroFourAndSix) {
  // Sub-mode 5 closes the round at 0, and so does 9, a value outside the known ones.
  struct {
    uint32_t sub, after;
  } const cases[] = {{0, 0}, {4, 4}, {6, 6}, {1, 2}, {5, 0}, {9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    poke8(kSub, c.sub);
    // The halfword is stored low byte first, so the odd address holds its upper byte.
    poke8(kPad2 + 1, 0x04);  // bit 0x0400 newly pressed
    // The yaw already stands behind the player, so following and turning back have no way left to
    // go.
    put_words(kDist, {600, 2348, 40});
    call(kUpdateAt);
    EXPECT_EQ(peek8(kSub), c.after);
  }
}

}  // namespace

}  // namespace camera_test
