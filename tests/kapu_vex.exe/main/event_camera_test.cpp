// The event camera: the command step with its waits, one- and four-word
// commands, the end and unknown words and the velocities; the view step
// (following, from the origin, by angles or at a target); the start from
// the current view and the two setters.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/geom_fixture.h"

namespace event_camera_test {

namespace {

// Tests the event camera in its two stages. The command step reads words through the pointer at
// kCommand, changes the eye, angles, target and modes, and then adds the velocities, so a value
// set in a frame has already moved by the end of it. The view step turns that state into a camera
// view, starting from a followed cast member or from the eye plus the origin. Positions and angles
// are 32-bit words with the whole units in the high half. The start routine and the two setters
// fill the same words from whole units.
constexpr uint32_t kPathStepAt = 0x8001E550;
constexpr uint32_t kStartAt = 0x8001E6C0;
constexpr uint32_t kEyeSetAt = 0x8001E7E4;
constexpr uint32_t kAnglesSetAt = 0x8001E810;
constexpr uint32_t kCommandStepAt = 0x8001EC0C;

// Event_state.
constexpr uint32_t kEv = 0x800C4C48;
// Wait opcode 1 compares with cut 0 and its frame counter, opcode 2 with cut 1 and its own. The
// cut numbers are bytes and the counters full words.
constexpr uint32_t kEvCut0 = kEv + 8, kEvCut1 = kEv + 9;
constexpr uint32_t kEvFrames = kEv + 20, kEvCut0Frames = kEv + 24, kEvCut1Frames = kEv + 28;
// One word per cast member, so member 3 is at +12.
constexpr uint32_t kEvCast = kEv + 36;

// Event_camera.
constexpr uint32_t kFollow = 0x800BC733, kAimMode = 0x800BC738, kFollowIndex = 0x800BC739;
// Each vector is three words, with its velocity 16 bytes after it; the angles and the target below
// follow the same layout.
constexpr uint32_t kEye = 0x800BC740, kEyeVel = 0x800BC750;
constexpr uint32_t kAngles = 0x800BC770, kAngleVel = 0x800BC780;
constexpr uint32_t kTarget = 0x800BC7A0, kTargetVel = 0x800BC7B0;
constexpr uint32_t kOrigin = 0x800BC7D0, kFollowOffset = 0x800BC7E0;
constexpr uint32_t kCommand = 0x800BC7F0;

// Camera_work and what the view builders leave.
constexpr uint32_t kCamMode = 0x800A395C;
// The order here is distance, yaw, pitch, whereas kAngles holds yaw, pitch, distance.
constexpr uint32_t kCamDist = 0x800A3964, kCamYaw = 0x800A3968, kCamPitch = 0x800A396C;
constexpr uint32_t kCamPoint = 0x800A39A0;  // Camera_work +0x48
constexpr uint32_t kLastTarget = 0x80098678, kLastDist = 0x80098688;
constexpr uint32_t kViewLevel = 0x1F800074, kFarDistance = 0x1F800006;

constexpr uint32_t kList = 0x80120000;
constexpr uint32_t kMember = 0x800A0000;

// Shifts as unsigned, because a left shift of a negative signed value is undefined before C++20. A
// value of -20 gives 0xFFEC0000.
int32_t fx(int32_t v) { return int32_t(uint32_t(v) << 16); }

// Answers the library calls the view code makes and gives access to the vectors. The sine and
// cosine come from the fixture's fixed-point functions, so the expected views depend on no
// recorded values.
class EventCameraTest : public port_test::GeomTest {
 protected:
  EventCameraTest() {
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(fixed_sin(int32_t(c.args[0])));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(fixed_cos(int32_t(c.args[0])));
    });
    answer_import("SetFogNear", [](const port_test::import_call&) { return 0u; });
    // Copies the nine 16-bit elements in their old order and returns the destination. The tests
    // here check points, distances and angles, and no matrix.
    answer_import("TransposeMatrix", [this](const port_test::import_call& c) {
      for (uint32_t k = 0; k < 18; k += 2) poke16(c.args[1] + k, peek16(c.args[0] + k));
      return c.args[1];
    });
  }
  // Also puts the command pointer back to the first word, so a test may load a new list at any
  // time.
  void list(std::initializer_list<uint32_t> w) {
    put_words(kList, w);
    poke32(kCommand, kList);
  }
  std::vector<int32_t> triple(uint32_t a) {
    return {peek_s32(a), peek_s32(a + 4), peek_s32(a + 8)};
  }
  void put_triple(uint32_t a, int32_t x, int32_t y, int32_t z) {
    put_words(a, {uint32_t(x), uint32_t(y), uint32_t(z)});
  }
  // The point, distance, yaw and pitch the last view was built from.
  std::vector<int32_t> last_view() {
    return {peek_s32(kLastTarget), peek_s32(kLastTarget + 4), peek_s32(kLastTarget + 8),
            peek_s32(kLastDist), peek_s32(kLastDist + 4), peek_s32(kLastDist + 8)};
  }
};

// ---- command step ------------------------------------------------------------------

TEST_F(EventCameraTest, AFrameWaitSetsTheEyeInTheFrameThatReachesIt) {
  // The top byte is the opcode. Opcode 0 waits for the frame in the low 24 bits, here 0x64 = 100,
  // and opcode 0x10 sets the eye from the three words after it.
  list({0x00000064, 0x10000000, uint32_t(fx(10)), uint32_t(fx(20)), uint32_t(fx(30)), 0xFFFFFFFF});
  put_triple(kEyeVel, 1, 2, 3);
  poke8(kFollow, 1);
  poke32(kEvFrames, 99);
  call(kCommandStepAt);
  EXPECT_EQ(triple(kEye), (std::vector<int32_t>{1, 2, 3}));  // only the velocity
  EXPECT_EQ(peek32(kCommand), kList);
  EXPECT_EQ(peek8(kFollow), 1u);
  poke32(kEvFrames, 100);
  call(kCommandStepAt);
  EXPECT_EQ(triple(kEye), (std::vector<int32_t>{fx(10) + 1, fx(20) + 2, fx(30) + 3}));
  // The wait takes one word and the eye command four, so the pointer has moved 5 * 4 = 20 bytes.
  EXPECT_EQ(peek32(kCommand), kList + 20);  // on the end word
  // Setting the eye also ends following.
  EXPECT_EQ(peek8(kFollow), 0u);
  // The comparison is unsigned: a frame count past 0x7FFFFFFF still passes.
  list({0x00FFFFFF, 0x04000000, 0xFFFFFFFF});
  poke32(kEvFrames, 0x80000000);
  call(kCommandStepAt);
  EXPECT_EQ(peek8(kAimMode), 1u);
}

TEST_F(EventCameraTest, ACutWaitPassesOnlyInItsExactFrame) {
  struct test_case {
    uint32_t word;
    uint32_t cut0, cut0_frames, cut1, cut1_frames;
    bool passes;
  };
  // The word holds the opcode, the cut and a 16-bit frame: 0x0102000A waits on cut 0 for cut 2,
  // frame 10. The counter must be equal, not just reached. In the last row 0x1FFFF has the low
  // half 0xFFFF but still doesn't match.
  const test_case cases[] = {
      {0x0102000A, 2, 10, 0, 0, true},
      {0x0102000A, 2, 9, 0, 0, false},
      {0x0102000A, 2, 11, 0, 0, false},   // missed: the list stays blocked
      {0x0102000A, 3, 10, 2, 10, false},  // cut 1 does not count for op 1
      {0x0203FFFF, 0, 0, 3, 0xFFFF, true},
      {0x0203FFFF, 3, 0xFFFF, 3, 0x1FFFF, false},  // the counter is compared whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " cut0 " << c.cut0 << "/"
                                    << c.cut0_frames << " cut1 " << c.cut1 << "/" << c.cut1_frames);
    // The aim mode tells whether the wait passed: the command after it sets the mode to 1, so it
    // must be 0 before each case.
    poke8(kAimMode, 0);
    list({c.word, 0x04000000, 0xFFFFFFFF});
    poke8(kEvCut0, c.cut0);
    poke32(kEvCut0Frames, c.cut0_frames);
    poke8(kEvCut1, c.cut1);
    poke32(kEvCut1Frames, c.cut1_frames);
    call(kCommandStepAt);
    EXPECT_EQ(peek8(kAimMode), c.passes ? 1u : 0u);
    EXPECT_EQ(peek32(kCommand), c.passes ? kList + 8 : kList);
  }
}

TEST_F(EventCameraTest, OneWordCommands) {
  struct test_case {
    uint32_t word;
    uint32_t follow, aim, level, far;
  };
  // Each row starts from follow 1, aim 1, view level 1 (1664).
  const test_case cases[] = {
      {0x03000000, 1, 0, 1, 1664}, {0x04000000, 1, 1, 1, 1664}, {0x05000000, 0, 1, 1, 1664},
      {0x06000000, 1, 1, 1, 1664}, {0x20000000, 1, 1, 0, 3584}, {0x21000000, 1, 1, 1, 1664},
      {0x22000000, 1, 1, 2, 768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word);
    poke8(kFollow, 1);
    poke8(kAimMode, 1);
    poke8(kViewLevel, 1);
    poke16(kFarDistance, 1664);
    list({c.word, 0xFFFFFFFF});
    call(kCommandStepAt);
    EXPECT_EQ(peek8(kFollow), c.follow);
    EXPECT_EQ(peek8(kAimMode), c.aim);
    EXPECT_EQ(peek8(kViewLevel), c.level);
    EXPECT_EQ(peek16(kFarDistance), c.far);
    EXPECT_EQ(peek32(kCommand), kList + 4);
  }
}

TEST_F(EventCameraTest, FourWordCommandsRunInOneFrameAndTheVelocitiesFollow) {
  // The velocities are added once, after the whole list has run: angles 1, 2, 3 plus 7, 8, 9 give
  // 8, 10, 12, although the angle changes come later in the list than the angles.
  list({0x11000000, 1, 2, 3,     // yaw, pitch, distance
        0x12000000, 4, 5, 6,     // eye velocity
        0x13000000, 7, 8, 9,     // angle changes
        0x15000000, 10, 11, 12,  // target
        0x16000000, 13, 14, 15,  // target velocity
        0x14030000, 16, 17, 18,  // follow member 3 with this offset
        0xFFFFFFFF});
  call(kCommandStepAt);
  // Six commands of four words are 96 bytes, which leaves the pointer on the end word.
  EXPECT_EQ(peek32(kCommand), kList + 96);
  EXPECT_EQ(triple(kAngles), (std::vector<int32_t>{8, 10, 12}));
  EXPECT_EQ(triple(kEyeVel), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(triple(kEye), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(triple(kAngleVel), (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(triple(kTarget), (std::vector<int32_t>{23, 25, 27}));
  EXPECT_EQ(triple(kTargetVel), (std::vector<int32_t>{13, 14, 15}));
  EXPECT_EQ(peek8(kFollow), 1u);
  EXPECT_EQ(peek8(kFollowIndex), 3u);
  EXPECT_EQ(triple(kFollowOffset), (std::vector<int32_t>{16, 17, 18}));
}

TEST_F(EventCameraTest, TheEndWordStopsButTheVelocitiesGoOn) {
  // The top byte 0xFF alone makes an end word; the low bits may be zero. The command after it
  // would set the aim mode, which therefore has to stay 0.
  list({0xFF000000, 0x04000000});
  put_triple(kEye, -1, 0, 0x7FFFFFFF);
  put_triple(kEyeVel, -2, 3, 1);  // the sum wraps as a 32-bit addition
  put_triple(kAngleVel, 0, fx(1), 0);
  put_triple(kTargetVel, 5, 0, -5);
  call(kCommandStepAt);
  call(kCommandStepAt);
  EXPECT_EQ(peek32(kCommand), kList);
  EXPECT_EQ(peek8(kAimMode), 0u);
  // Two steps add the velocity twice: -1 - 2 - 2 = -5, and 0x7FFFFFFF + 2 wraps to 0x80000001.
  EXPECT_EQ(triple(kEye), (std::vector<int32_t>{-5, 6, int32_t(0x80000001)}));
  EXPECT_EQ(triple(kAngles), (std::vector<int32_t>{0, fx(2), 0}));
  EXPECT_EQ(triple(kTarget), (std::vector<int32_t>{10, 0, -10}));
}

TEST_F(EventCameraTest, AnUnknownOpcodeStopsTheFrameAndTheVelocitiesStillApply) {
  // The first word runs and sets the aim mode. The second step starts on the unknown word again,
  // so the list never gets past it.
  list({0x04000000, 0x30000001, 0x06000000, 0xFFFFFFFF});
  put_triple(kEyeVel, 1, 1, 1);
  call(kCommandStepAt);
  call(kCommandStepAt);
  EXPECT_EQ(peek8(kAimMode), 1u);
  EXPECT_EQ(peek32(kCommand), kList + 4);  // stays on the unknown word
  EXPECT_EQ(peek8(kFollow), 0u);           // nothing after it ran
  EXPECT_EQ(triple(kEye), (std::vector<int32_t>{2, 2, 2}));
}

// ---- view step ------------------------------------------------------------------------

TEST_F(EventCameraTest, ByAnglesTheViewTakesTheHighHalfwords) {
  // The fraction 0xFFFF must be dropped and not rounded: z is 300 - 50 = 250, not 251.
  put_triple(kEye, fx(100), fx(-20), fx(300) + 0xFFFF);
  put_triple(kOrigin, fx(1000), fx(0), fx(-50));
  // The pitch word 0xFFF08000 gives -16, since its high half is taken as signed and its low half
  // ignored.
  put_words(kAngles, {0x0C000000, 0xFFF08000, 0x01F40000});  // yaw 3072, pitch -16, distance 500
  call(kPathStepAt);
  EXPECT_EQ(last_view(), (std::vector<int32_t>{1100, -20, 250, 500, 3072, -16}));
  EXPECT_EQ(triple(kCamPoint), (std::vector<int32_t>{1100, -20, 250}));
}

TEST_F(EventCameraTest, WithAnAimModeTheViewLooksAtTheTarget) {
  poke8(kAimMode, 1);
  put_triple(kOrigin, fx(10), fx(20), fx(30));
  put_triple(kEye, fx(-10), fx(-20), fx(-30));
  // The origin is added to the target as well as to the eye: 770 + 30 = 800.
  put_triple(kTarget, fx(-10), fx(-20), fx(770));
  call(kPathStepAt);
  // The eye at (0, 0, 0), the target 800 along +z.
  EXPECT_EQ(triple(kCamPoint), (std::vector<int32_t>{0, 0, 0}));
  // A turn is 4096 units, so a target straight along +z is yaw 2048, half a turn, with pitch 0.
  EXPECT_EQ(words(kLastDist, 3), (std::vector<uint32_t>{800, 2048, 0}));
}

TEST_F(EventCameraTest, FollowingMember3PutsTheEyeAtItsPositionPlusTheOffset) {
  // The command step must run before the view step here, because it stores the member index and
  // the offset that the view step uses.
  list({0x14030000, uint32_t(fx(10)), 0, uint32_t(fx(-5)), 0xFFFFFFFF});
  call(kCommandStepAt);
  poke32(kEvCast + 12, kMember);
  // The member's position is read from three fixed-point words at +28.
  put_triple(kMember + 28, fx(100), fx(-20), fx(300));
  put_triple(kOrigin, fx(7), fx(7), fx(7));  // not used while following
  put_words(kAngles, {0, 0, 0x00640000});
  call(kPathStepAt);
  // The sum is written back to the eye words: 100 + 10, -20 + 0 and 300 - 5.
  EXPECT_EQ(triple(kEye), (std::vector<int32_t>{fx(110), fx(-20), fx(295)}));
  EXPECT_EQ(last_view(), (std::vector<int32_t>{110, -20, 295, 100, 0, 0}));
}

TEST_F(EventCameraTest, AFollowedEntryOfZeroViewsFromTheEyeWords) {
  poke8(kFollow, 1);
  poke8(kFollowIndex, 2);
  // With no work in the entry there is no position to follow, so the eye words are used as they
  // stand, without the offset or the origin.
  poke32(kEvCast + 8, 0);
  put_triple(kEye, fx(5), fx(6), fx(7));
  put_triple(kFollowOffset, fx(1), fx(1), fx(1));
  put_triple(kOrigin, fx(100), fx(100), fx(100));
  call(kPathStepAt);
  EXPECT_EQ(triple(kEye), (std::vector<int32_t>{fx(5), fx(6), fx(7)}));
  EXPECT_EQ(triple(kCamPoint), (std::vector<int32_t>{5, 6, 7}));
}

// ---- start and setters -------------------------------------------------------------------

TEST_F(EventCameraTest, TheStartTakesTheCurrentViewModuloATurn) {
  put_triple(kCamPoint, 10, -20, 30);
  poke32(kCamYaw, 5000);
  poke32(kCamPitch, uint32_t(-16));
  poke32(kCamDist, 4200);
  poke8(kFollow, 1);
  poke8(kAimMode, 1);
  // Non-zero fills make the clearing of the three velocities visible. The target gets one too, but
  // the start must leave it alone.
  fill(kEyeVel, 12, 0x11);
  fill(kAngleVel, 12, 0x22);
  fill(kTargetVel, 12, 0x33);
  fill(kTarget, 12, 0x44);
  call(kStartAt, 1, -2, 3);
  EXPECT_EQ(peek8(kCamMode), 3u);
  EXPECT_EQ(triple(kOrigin), (std::vector<int32_t>{fx(1), fx(-2), fx(3)}));
  EXPECT_EQ(triple(kEye), (std::vector<int32_t>{fx(10), fx(-20), fx(30)}));
  // All three values are reduced modulo 4096, the distance included: 5000 gives 904, -16 gives
  // 4080 and 4200 gives 104.
  EXPECT_EQ(words(kAngles, 3), (std::vector<uint32_t>{904u << 16, 4080u << 16, 104u << 16}));
  EXPECT_EQ(bytes(kEyeVel, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(bytes(kAngleVel, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(bytes(kTargetVel, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(bytes(kTarget, 12), std::vector<uint8_t>(12, 0x44));
  EXPECT_EQ(peek8(kAimMode), 0u);
  // Unlike the aim mode, the follow flag is not reset by the start.
  EXPECT_EQ(peek8(kFollow), 1u);
}

TEST_F(EventCameraTest, TheSettersShiftTheirWholeUnits) {
  call(kEyeSetAt, -3, 4, 70000);
  // Only the low 16 bits of an argument survive the shift: 70000 is 0x11170, which leaves
  // 0x11700000.
  EXPECT_EQ(words(kEye, 3), (std::vector<uint32_t>{0xFFFD0000, 0x00040000, 0x11700000}));
  call(kAnglesSetAt, 1024, -8, 600);
  EXPECT_EQ(words(kAngles, 3), (std::vector<uint32_t>{0x04000000, 0xFFF80000, 0x02580000}));
}

}  // namespace

}  // namespace event_camera_test
