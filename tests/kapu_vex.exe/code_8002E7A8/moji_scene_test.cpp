// Camera, logo, style and refill commands.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_scene_test {

using namespace kapu;

namespace {

// Runs the talk camera, logo, style, refill and life display commands one at a time on window 0. A
// test writes a short script, opens the window on it and calls the command's routine directly;
// most results are then read back from fixed game addresses. A return of 1 means the script goes
// on in the same frame, while 0 ends the window's turn, usually with the read pointer still on the
// command so that the next call resumes it. Commands that wait keep their progress in window flags
// or game state, so repeated calls within a test depend on each other.
constexpr uint32_t kScript = 0x80100000;
constexpr uint32_t kPartner = 0x80140000;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kEventActive = 0x800C4C48;
constexpr uint32_t kEventNumber = 0x800C4C49;
constexpr uint32_t kSavedActive = 0x80098670;
constexpr uint32_t kSavedNumber = 0x80098674;
constexpr uint32_t kCameraTransition = 0x800A3962;
constexpr uint32_t kCameraPitch = 0x800A396C;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kLife = 0x800B521E;
constexpr uint32_t kMaxLife = 0x800B5260;
constexpr uint32_t kLifeFade = 0x800BBD81;
constexpr uint32_t kLifeMode = 0x800BBD85;
constexpr uint32_t kLifeHold = 0x800BBD87;

constexpr uint32_t kTalkCameraAt = 0x80055868;
constexpr uint32_t kCameraBackAt = 0x80055C1C;
constexpr uint32_t kLogoAt = 0x80055B14;
constexpr uint32_t kStyleAt = 0x80054ADC;
constexpr uint32_t kStyleStepAt = 0x80054B4C;
constexpr uint32_t kStyleHideAt = 0x80055BB0;
constexpr uint32_t kNothingAt = 0x80054BAC;
constexpr uint32_t kRefillLifeAt = 0x8005619C;
constexpr uint32_t kRefillWeaponAt = 0x800561E8;
constexpr uint32_t kLifeHoldClearAt = 0x80056234;

// Camera_work's transition kind and destination setting (distance, yaw,
// pitch) and target.
constexpr uint32_t kCameraKind = 0x800A3959;
// Three words in a row: distance at +0, yaw at +4 and pitch at +8.
constexpr uint32_t kCameraDest = 0x800A3994;
constexpr uint32_t kCameraDestTarget = 0x800A39E0;

class MojiSceneTest : public port_test::MojiTest {
 protected:
  // With the arctangent fixed at 0, positions must lie along an axis for the heading to be
  // meaningful, so the partner and the player differ only in z where the heading is checked.
  MojiSceneTest() {
    // The heading routine's arctangent: straight along an axis only.
    answer_import("catan", [](const port_test::import_call&) { return 0u; });
  }
  uint32_t w0() { return window(0); }
  port::guest_rec w() { return win(0); }
  // Calls are forgotten after opening, so that whatever opening the window triggers does not count
  // in a test's checks on recorded calls.
  void on(uint32_t script) {
    open(0, script);
    forget_calls();
  }
  uint32_t step(uint32_t address) { return call(address, w0()); }
};

TEST_F(MojiSceneTest, TalkCameraOutsideAnEventCountsAsEvent255UntilTheCameraComesBack) {
  put_svector(kPartner, 100, -20, 300);
  // The talk request holds a pointer to the partner's position at +8, not the position itself.
  poke32(kTalkReq + 8, kPartner);
  put_svector(kPlayerPos, 100, 0, 100);  // straight along -z from the partner
  poke32(kCameraPitch, 0x100);
  poke8(kEventActive, 0);
  poke8(kEventNumber, 7);
  // Kind 0x0105, distance 0x200, heading + 0x400, pitch + 0x10, height -16.
  on(put_script(kScript, {kTalkCamera, 0x05, 0x01, 0x00, 0x02, 0x00, 0x04, 0x10, 0x00, 0xF0,
                          0xFF}));
  EXPECT_EQ(step(kTalkCameraAt), 0u);
  // The event camera's transition toward the partner has begun.
  EXPECT_EQ(peek8(kCameraKind), 1u);
  EXPECT_EQ(peek8(kCameraTransition), 64u);
  // The target is the partner's position with the height operand added to y: -20 + -16 = -36.
  expect_vector(kCameraDestTarget, 100, -36, 300);
  EXPECT_EQ(peek32(kCameraDest), 0x200u);
  EXPECT_EQ(peek32(kCameraDest + 4), 0u + 0x400u);  // heading 0 (along -z) + offset
  EXPECT_EQ(peek32(kCameraDest + 8), 0x110u);
  EXPECT_EQ(peek8(kEventActive), 1u);
  EXPECT_EQ(peek8(kEventNumber), 255u);
  // The event state from before the command, inactive and number 7, is kept aside here so that the
  // camera back command can restore it.
  EXPECT_EQ(peek32(kSavedActive), 0u);
  EXPECT_EQ(peek32(kSavedNumber), 7u);
  // The low byte of the kind operand 0x0105 ends up in the talk request.
  EXPECT_EQ(peek8(kTalkReq + 1), 5u);
  EXPECT_EQ(flags(0) & (kMwTalkCamera | kMwLatched | kMwYield),
            kMwTalkCamera | kMwLatched | kMwYield);

  // It waits for the camera's move, then goes on in the same frame.
  poke32(kCameraDest, 0x5A5A);
  EXPECT_EQ(step(kTalkCameraAt), 0u);
  EXPECT_EQ(peek32(kCameraDest), 0x5A5Au) << "the camera is started once";
  // The transition byte was 64 while the command waited; 0x80 is what lets it finish and drop its
  // latch and yield flags.
  poke8(kCameraTransition, 0x80);
  EXPECT_EQ(step(kTalkCameraAt), 1u);
  // The command is 11 bytes long: its code and five halfword operands.
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 11);
  EXPECT_EQ(flags(0) & (kMwLatched | kMwYield), 0u);

  put_script(kScript + 11, {kCameraBack});
  EXPECT_EQ(step(kCameraBackAt), 1u);
  EXPECT_EQ(peek8(kEventActive), 0u);
  EXPECT_EQ(peek8(kEventNumber), 7u);
  EXPECT_EQ(peek8(kCameraKind), 2u) << "the camera returns to the player";
  EXPECT_EQ(peek32(kCameraDest), 512u);
  EXPECT_FALSE(flags(0) & kMwTalkCamera);
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 12);
}

TEST_F(MojiSceneTest, TalkCameraDuringAnEventSavesNothingButTheCameraBackStillRestores) {
  put_svector(kPartner, 0, 0, 300);
  poke32(kTalkReq + 8, kPartner);
  poke8(kEventActive, 1);
  poke8(kEventNumber, 9);
  poke32(kSavedActive, 0);
  // The saved number differs from the running event's 9, which shows both that the talk camera
  // leaves it alone and that the camera back command copies it over the event regardless.
  poke32(kSavedNumber, 4);  // what an earlier save left
  on(put_script(kScript, {kTalkCamera, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCameraBack}));
  EXPECT_EQ(step(kTalkCameraAt), 0u);
  poke8(kCameraTransition, 0x80);
  EXPECT_EQ(step(kTalkCameraAt), 1u);
  EXPECT_EQ(peek8(kEventActive), 1u);
  EXPECT_EQ(peek8(kEventNumber), 9u);
  EXPECT_EQ(peek32(kSavedNumber), 4u);
  step(kCameraBackAt);
  EXPECT_EQ(peek8(kEventActive), 0u);
  EXPECT_EQ(peek8(kEventNumber), 4u);
}

TEST_F(MojiSceneTest, CameraBackWithoutATalkCameraOnlyGoesOn) {
  poke8(kEventActive, 1);
  // A restore would turn the event off, since the saved state is 0. The event staying active shows
  // that the command checks the window's talk camera flag first.
  poke32(kSavedActive, 0);
  on(put_script(kScript, {kCameraBack}));
  EXPECT_EQ(step(kCameraBackAt), 1u);
  EXPECT_EQ(peek8(kEventActive), 1u);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 1);
}

TEST_F(MojiSceneTest, LogoCommandShowsOrRemoves) {
  using logos = std::vector<std::pair<uint32_t, uint32_t>>;
  poke8(kLogos + 12, 1);
  poke32(kLogos + 12 + 8, kLogoKindLists + 9);  // logo 1 up, no hold
  // Operands are little-endian: action 0 (show), logo 2, then the word 0x80020006. Logo 1 is up
  // beforehand to show that it is left alone.
  on(put_script(kScript, {kLogo, 0, 0, 2, 0, 0x06, 0x00, 0x02, 0x80}));
  EXPECT_EQ(step(kLogoAt), 1u);
  EXPECT_EQ(logos_shown(), (logos{{1, 0x80000009}, {2, 0x80020006}}));
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 9);

  on(put_script(kScript, {kLogo, 1, 0, 0xFF, 0xFF, 0, 0, 0, 0}));  // remove all
  EXPECT_EQ(step(kLogoAt), 1u);
  // 48 bytes cover four logo records of 12 bytes each, cleared completely and not just marked as
  // down.
  EXPECT_EQ(bytes(kLogos, 48), std::vector<uint8_t>(48, 0));
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 9);

  on(put_script(kScript, {kLogo, 1, 0, 2, 0, 0, 0, 0, 0}));  // remove logo 2
  poke8(kLogos + 24, 1);
  EXPECT_EQ(step(kLogoAt), 1u);
  EXPECT_EQ(peek8(kLogos + 24), 0u);

  // Logo 0xFFFF: the record number is not checked.
  constexpr uint32_t kFarRecord = 0x800C3528 + 12 * 0xFFFF;
  on(put_script(kScript, {kLogo, 0, 0, 0xFF, 0xFF, 1, 0, 0, 0}));
  EXPECT_EQ(step(kLogoAt), 1u);
  EXPECT_EQ(peek8(kFarRecord), 1u);
  EXPECT_EQ(peek32(kFarRecord + 8), kLogoKindLists + 1);
}

TEST_F(MojiSceneTest, StyleCommandRestartsAnOpenStyleAndHandsOverToItsRoutine) {
  constexpr uint32_t kFrameSetAt = 0x8005AB78;
  // The open table is indexed by style number with four bytes per entry, so style 6 must have its
  // routine at offset 24.
  poke32(kStyleOpenTable + 4 * 6, kFrameSetAt);
  on(put_script(kScript, {kStyle, 6, 4}));
  win(0).set(kMwFlags, flags(0) | kMwStyleOpen | kMwStyled);
  win(0).set(kMwStyleState, 2);
  EXPECT_EQ(step(kStyleAt), 0u);
  EXPECT_EQ(w().get(kMwStyle), 6u);
  EXPECT_EQ(w().get(kMwStyleState), 2u) << "the routine started afresh and opened at once";
  // The pointer is already past the three bytes although the call returned 0, so the command is
  // not run a second time.
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 3);
  EXPECT_TRUE(flags(0) & kMwStyleOpen);
  EXPECT_EQ(w().get(kMwMarginX), 4);
}

TEST_F(MojiSceneTest, StyleStepReturnsItsRoutinesResult) {
  constexpr uint32_t kThirdRoutine = 0x80700020;
  poke32(kStyleStepTable + 4 * 3, kThirdRoutine);
  on(put_script(kScript, {kStyleStep}));
  w().set(kMwStyle, 3);
  // The routine's 7 must come back unchanged: the command adds no meaning of its own to the
  // result, and it hands the window over as the first argument.
  by_address = [](const port_test::address_call&) { return 7u; };
  EXPECT_EQ(step(kStyleStepAt), 7u);
  ASSERT_EQ(calls_to(kThirdRoutine).size(), 1u);
  EXPECT_EQ(calls_to(kThirdRoutine)[0][0], w0());
}

TEST_F(MojiSceneTest, StyleHideHidesTheTextAndClosesTheStyle) {
  constexpr uint32_t kRoutine = 0x80700030;
  poke32(kStyleOpenTable + 4 * 1, kRoutine);
  on(put_script(kScript, {kStyleHide}));
  w().set(kMwStyle, 1);
  w().set(kMwFlags, flags(0) | kMwStyled);
  EXPECT_EQ(step(kStyleHideAt), 0u);
  EXPECT_TRUE(flags(0) & kMwHidden);
  EXPECT_EQ(calls_to(kRoutine).size(), 1u);
  // Clearing kMwStyled plays the part of the routine finishing its close. Until then the command
  // returns 0; afterwards it goes on without calling the routine again.
  w().set(kMwFlags, flags(0) & ~kMwStyled);
  EXPECT_EQ(step(kStyleHideAt), 1u);
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 1);
  EXPECT_TRUE(flags(0) & kMwHidden) << "the text stays hidden";
  EXPECT_EQ(calls_to(kRoutine).size(), 1u);
}

TEST_F(MojiSceneTest, NothingStopsWithoutChangingAnything) {
  on(put_script(kScript, {kNothing}));
  // The whole window is compared, read pointer included: since it does not move and the result is
  // 0, the script stays on this command.
  std::vector<uint8_t> before = bytes(w0(), kWindowSize);
  EXPECT_EQ(step(kNothingAt), 0u);
  EXPECT_EQ(bytes(w0(), kWindowSize), before);
}

TEST_F(MojiSceneTest, LifeRefillStepsByTwoUntilFull) {
  struct row {
    int32_t life;
    std::vector<int32_t> after;  // life after each call; the last call goes on
  };
  // 98 reaches 100 in one call, 97 goes to 99 and is then capped at 100 instead of 101, and 101 is
  // pulled down to 100. The call that reaches the maximum already returns 1.
  for (const row& r : {row{98, {100}}, row{97, {99, 100}}, row{101, {100}}}) {
    SCOPED_TRACE(r.life);
    poke16(kLife, uint32_t(r.life));
    poke16(kMaxLife, 100);
    on(put_script(kScript, {kRefillLife}));
    for (size_t i = 0; i < r.after.size(); ++i) {
      bool last = i + 1 == r.after.size();
      EXPECT_EQ(step(kRefillLifeAt), last ? 1u : 0u);
      EXPECT_EQ(peek_s16(kLife), r.after[i]);
      EXPECT_FALSE(flags(0) & kMwYield);
    }
    EXPECT_EQ(w().get(kMwReadPtr), kScript + 1);
  }
}

TEST_F(MojiSceneTest, RefillsTakeAFramePerStepOrOneFrameAtSpeedZero) {
  struct row {
    int32_t life;
    uint32_t speed;
    uint32_t frames;
  };
  const row rows[] = {{98, 1, 1}, {97, 1, 2}, {97, 0, 1}, {50, 0, 1}, {50, 1, 25}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.life << " at speed " << r.speed);
    poke16(kLife, uint32_t(r.life));
    poke16(kMaxLife, 100);
    // The long wait behind the refill (0x7FFF) parks the script, so the read pointer leaves
    // kScript exactly when the refill is done.
    open(0, put_script(kScript, {kRefillLife, kWait, 0xFF, 0x7F}));
    win(0).set(kMwSpeed, r.speed);
    uint32_t frames = 0;
    // At speed 1 a frame adds one step of 2, so 50 needs 25 frames; at speed 0 the steps all run
    // in a single frame. The limit of 100 ends the loop if the refill never finishes.
    while (win(0).get(kMwReadPtr) == kScript && frames < 100) {
      frame();
      ++frames;
    }
    EXPECT_EQ(frames, r.frames);
    EXPECT_EQ(peek_s16(kLife), 100);
  }
}

TEST_F(MojiSceneTest, WeaponRefillGoesOnOnceTheEnergyIsFull) {
  on(put_script(kScript, {kRefillWeapon}));
  // The equipped weapon (0): 80 of 100, 16 a step.
  poke16(0x800B56A4 + 6, 80);
  // Weapon 0's stat 1 at level 0: 100.
  poke32(0x80089EAC, 0x80141000);
  poke16(0x80141002, 100);
  EXPECT_EQ(step(kRefillWeaponAt), 0u);
  EXPECT_EQ(peek_s16(0x800B56A4 + 6), 96);
  EXPECT_EQ(w().get(kMwReadPtr), kScript);
  // 96 + 16 would be 112, so the energy is capped at 100, and the same call goes on.
  EXPECT_EQ(step(kRefillWeaponAt), 1u);
  EXPECT_EQ(peek_s16(0x800B56A4 + 6), 100);
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 1);
}

TEST_F(MojiSceneTest, LifeHoldClearFadesTheHeldLifeDisplayOut) {
  poke8(kLifeHold, 1);
  on(put_script(kScript, {kLifeHoldClear}));
  // The first call clears the hold and starts the fade but stays on the command. The second finds
  // the hold already clear and goes on.
  EXPECT_EQ(step(kLifeHoldClearAt), 0u);
  EXPECT_EQ(peek8(kLifeHold), 0u);
  EXPECT_EQ(peek8(kLifeMode), 3u);
  EXPECT_EQ(peek8(kLifeFade), 6u);
  EXPECT_EQ(w().get(kMwReadPtr), kScript);
  EXPECT_EQ(step(kLifeHoldClearAt), 1u);
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 1);
}

}  // namespace

}  // namespace moji_scene_test
