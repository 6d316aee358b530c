// Stage 00's ruin giant parts: riding on the giant's model part, the flash,
// the shadow and hit segment ahead, the hop beside the player, the drop,
// the stretch pulse, and the leap with its landing, wait and return (its
// first frame in stage 09's copy too, with that stage's rest and release).
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_giant_part_test {

using namespace ruin_test;

constexpr uint32_t kTop = 0x801101F8, kMain = 0x8011032C, kHop = 0x8011085C,
                   kDrop = 0x80110BA0, kPulse = 0x80110D24, kLeap = 0x80110E58;
constexpr uint32_t kModes = 0x8011C860, kSubStates = 0x8011C86C;
constexpr uint32_t kPlayerPos = 0x800B51C4;

class PartTest : public RuinTest {
 protected:
  PartTest() {
    load(&q5_st00::kModule);
    for (const char* quiet : {"rand", "RotMatrix", "func_800398E0", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8003430C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return collision; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80031E60", [this](const port_test::import_call&) { return passed; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 1024u; });
    // Moves: forward along x, vertical along y, sideways along z, in
    // sixteenths; the 16.16 words follow.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      const uint32_t o = c.args[0];
      const int32_t d[3] = {int32_t(c.args[1]) >> 4, int32_t(c.args[2]) >> 4,
                            int32_t(c.args[3]) >> 4};
      for (uint32_t i = 0; i < 3; ++i) {
        const int32_t v = peek_s16(o + 20 + 2 * i) + d[i];
        poke16(o + 20 + 2 * i, uint32_t(v));
        poke32(o + 28 + 4 * i, uint32_t(v) << 16);
      }
      return 0u;
    });
    giant = take(kPool1444, 0, 64);
    poke8(giant, 3);
    put_svector(giant + 384 + 16, 100, -300, 200);  // joint 2
    for (uint32_t k = 0; k < 8; ++k) poke32(giant + 576 + 64 + 4 * k, 0x1000 + k);
    w = take(kPool268, 3, 35);
    poke8(w, 3);
    poke8(w + 13, 2);
    poke32(w + 240, giant);
    poke16(w + 188, 0x10);
    put_words(kSubStates, {kRoutineA, kHop, kDrop, kPulse, kLeap});
  }
  std::vector<int32_t> pos() { return {peek_s16(w + 20), peek_s16(w + 22), peek_s16(w + 24)}; }

  uint32_t giant = 0, w = 0;
  uint32_t collision = 0, effect = 0, passed = 0;
};

TEST_F(PartTest, AVisibleRidingPartFollowsItsJointAndAnInvisibleOneStaysPut) {
  call(kMain, w);
  EXPECT_EQ(pos(), (std::vector<int32_t>{100, -300, 200}));
  EXPECT_EQ(peek_s32(w + 32), -300 * 65536);
  EXPECT_EQ(words(w + 140, 8), words(giant + 576 + 64, 8));
  EXPECT_EQ(peek16(w + 178), 2u);
  poke8(w, 1);  // invisible
  put_svector(w + 20, 7, 8, 9);
  call(kMain, w);
  EXPECT_EQ(pos(), (std::vector<int32_t>{7, 8, 9}));
}

TEST_F(PartTest, AFlashLastsOneFrameAndTheTopClearsTheHitWord) {
  put_words(kModes, {kRoutineA, kMain, kRoutineA});
  poke8(w + 8, 1);
  poke8(w + 14, 0x20);
  poke32(w + 208, 0x02000005);
  call(kTop, w);
  EXPECT_EQ(peek32(w + 180), 0xFFFFFFu);
  EXPECT_EQ(peek8(w + 14), 0u);
  EXPECT_EQ(peek32(w + 208), 0u);
  call(kTop, w);
  EXPECT_EQ(peek32(w + 180), 0x808080u);
}

// Shadow and hit segment from the point 6144 ahead; the origin is kept.
// While bit 0x0002 of +188 is set the frame handles the part's hit in the
// same frame: a counted blow costs its hit points, sounds 160 at the part
// and flashes it; without the bit the hit waits untouched.
TEST_F(PartTest, ADamageablePartHandlesItsHitInItsFrame) {
  for (const bool damageable : {true, false}) {
    SCOPED_TRACE(damageable);
    forget_calls();
    poke16(w + 188, damageable ? 0x12 : 0x10);
    poke16(w + 110, 100);
    poke32(w + 180, 0x808080);
    poke32(w + 208, 0x08000030);
    call(kMain, w);
    EXPECT_EQ(peek_s16(w + 110), damageable ? 52 : 100);
    EXPECT_EQ(peek32(w + 180), damageable ? 0xFFFFFFu : 0x808080u);
    EXPECT_EQ(sounds(), damageable ? (std::vector<std::vector<uint32_t>>{{160, w + 20}})
                                   : std::vector<std::vector<uint32_t>>{});
  }
}

TEST_F(PartTest, TheShadowAndSegmentUseThePointAhead) {
  poke16(w + 188, 0x48);
  poke8(w + 196, 32);
  put_svector(w + 20, 10, 20, 30);
  std::vector<int32_t> shadow_at;
  answer_import("func_8002C8CC", [&](const port_test::import_call& c) {
    shadow_at = {peek_s16(c.args[0] + 20), peek_s16(c.args[0] + 22)};
    return 0u;
  });
  call(kMain, w);
  EXPECT_EQ(shadow_at, (std::vector<int32_t>{394, 20}));
  EXPECT_EQ(pos(), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(std::vector<int32_t>({peek_s16(w + 200), peek_s16(w + 204)}),
            (std::vector<int32_t>{394, 30}));
  const auto seg = args_of("func_8003430C", 11);
  ASSERT_EQ(seg.size(), 1u);
  EXPECT_EQ(seg[0], (std::vector<uint32_t>{w + 200, 80, w + 20, 64, 512, 0xA000, 35, w + 208,
                                           0x09880020, 0x800000, 0}));
}

TEST_F(PartTest, AFinishedSubStateReturnsToRidingStateZeroAtOnce) {
  put_words(kSubStates, {kRoutineA, kRoutineA, kRoutineA, kPulse});
  poke8(w + 9, 3);
  poke8(w + 10, 3);
  poke16(w + 192, 0);
  call(kMain, w);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek16(w + 10), 0u);
  EXPECT_EQ(peek16(w + 188) & 1, 0u);
  EXPECT_EQ(peek_s32(w + 248), 4096);
}

// The hop aims 128 units to the side given by +14 bit 0x40 and gives the
// player back its position.
TEST_F(PartTest, TheHopAimsBesideThePlayerOnItsSide) {
  for (uint32_t side : {0x40u, 0u}) {
    SCOPED_TRACE(side);
    put_svector(kPlayerPos, 0, 0, 640);
    put_svector(w + 20, 0, 0, 0);
    poke8(w + 14, side);
    poke8(w + 10, 0);
    forget_calls();
    call(kHop, w);
    const auto moves = args_of("func_8002FEA4", 4);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], (std::vector<uint32_t>{0x800B51B0, 0, 0,
                                               side ? 2048u : uint32_t(-2048)}));
    EXPECT_EQ(peek_s16(w + 72), (640 + (side ? 128 : -128)) / 32);
    EXPECT_EQ(std::vector<int32_t>({peek_s16(kPlayerPos), peek_s16(kPlayerPos + 4)}),
              (std::vector<int32_t>{0, 640}));
    EXPECT_EQ(peek_s16(w + 22), -8);
    EXPECT_EQ(peek16(w + 188) & 0x50, 0x40u);
  }
}

TEST_F(PartTest, ContactInTheHopsFirstFrameLandsItDone) {
  effect = 0x800A3B40 + 72 * 6;
  collision = 0x0100;  // a wall
  poke8(w + 10, 0);
  call(kHop, w);
  EXPECT_EQ(peek8(w + 10), 2u);
  EXPECT_EQ(peek8(w) & 2, 0u);
  EXPECT_EQ(peek8(w + 14) & 1, 1u);
  EXPECT_EQ(peek16(effect + 2), 0x0080u);
  EXPECT_EQ(peek8(effect), 7u);
}

// The drop: 2, 4 .. 64 units (1056 in all), landed in the 33rd frame.
TEST_F(PartTest, TheDropFalls1056UnitsAndLandsByFrame33) {
  put_svector(w + 20, 0, -2000, 0);
  poke16(giant + 86, 1234);
  int frames = 0;
  while ((peek8(w + 14) & 1) == 0 && frames < 50) {
    call(kDrop, w);
    ++frames;
  }
  EXPECT_EQ(frames, 33);
  EXPECT_EQ(peek_s16(w + 22), -2000 + 1056);
  EXPECT_EQ(peek16(w + 86), 1234u);
  EXPECT_EQ(peek16(w + 188) & 1, 1u);
}

TEST_F(PartTest, ThePulseStretchesAndShrinksTheYScale) {
  std::vector<int32_t> ys;
  poke8(w + 10, 0);
  for (int i = 0; i < 56; ++i) {
    call(kPulse, w);
    ys.push_back(peek_s32(w + 248));
  }
  EXPECT_EQ(ys[0], 4505);
  EXPECT_EQ(ys[9], 8186);
  for (int i = 10; i < 40; ++i) EXPECT_EQ(ys[size_t(i)], 8192) << i;
  EXPECT_EQ(ys[54], 4097);
  EXPECT_EQ(ys[55], 4096);
  EXPECT_EQ(peek16(w + 188) & 1, 1u);
  EXPECT_EQ(args_of("ScaleMatrix", 2).back(), (std::vector<uint32_t>{w + 140, w + 244}));
}

// The leap: contact in flight frames 1-7 does not land it; in the 8th it
// does. Passed the player, it slows down and lands again, silently at 0.
TEST_F(PartTest, TheLeapLandsOnlyFromTheEighthFlightFrame) {
  put_svector(w + 20, 0, 0, 0);
  poke8(w + 10, 0);
  collision = 0x1000;
  for (int i = 0; i < 30; ++i) call(kLeap, w);  // 10 frames of shaking, 20 of dive
  EXPECT_EQ(peek8(w + 10), 2u);
  EXPECT_NE(peek8(w + 14) & 0x10, 0u);
  int landed_at = 0;
  for (int frame = 1; frame <= 8 && !landed_at; ++frame) {
    call(kLeap, w);
    if (peek8(w + 10) == 5) landed_at = frame;
  }
  EXPECT_EQ(landed_at, 8);
  EXPECT_NE(peek8(w + 14) & 0x04, 0u);
}

// The leap's first frame, in stage 00's copy and stage 09's: the part
// leaves its joint facing as the giant does, pointing down, in flight, its
// segment and shadow ahead on, with sound 197, and shakes 64 forward.
TEST_F(PartTest, TheLeapLeavesTheJointAndShakesInEachStagesCopy) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t leap;
  } cases[] = {{"00", &q5_st00::kModule, kLeap}, {"09", &q5_st09::kModule, 0x80115014}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    forget_calls();
    poke16(giant + 86, 1500);
    put_svector(w + 20, 640, -120, 330);
    put_svector(w + 84, 0x111, 0x222, 0x333);
    poke8(w + 10, 0);
    poke8(w + 14, 0x03);
    poke16(w + 188, 0xFFFF);
    poke32(w + 192, 0x7777AAAA);
    poke8(w + 211, 0);
    poke16(w + 196, 0x55);
    call(c.leap, w);
    EXPECT_EQ(peek8(w + 10), 1u);
    EXPECT_EQ(std::vector<uint32_t>({peek16(w + 84), peek16(w + 86), peek16(w + 88)}),
              (std::vector<uint32_t>{0, 1500, 3072}));
    EXPECT_EQ(peek8(w + 14), 0x13u);
    EXPECT_EQ(peek16(w + 188), 0xFFEFu);
    EXPECT_EQ(peek_s16(w + 192), 9);
    EXPECT_EQ(peek16(w + 194), 1u);  // cleared, then counted by the trail
    EXPECT_EQ(calls_of("func_80031618").size(), 1u);
    EXPECT_EQ(peek16(w + 196), 0x55u);
    EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{197, w + 20}}));
    EXPECT_EQ(args_of("func_8002FEA4", 4), (std::vector<std::vector<uint32_t>>{{w, 64, 0, 0}}));
  }
}

TEST_F(PartTest, ALandingWhilePassingThePlayerLandsAgainSilentlyAtSpeed0) {
  poke8(w + 10, 3);
  poke16(w + 192, 0);
  poke16(w + 68, 176);
  collision = 0x1000;
  passed = 1;
  call(kLeap, w);
  EXPECT_EQ(peek8(w + 10), 4u);
  EXPECT_EQ(sounds().size(), 1u);  // 198
  collision = 0;
  forget_calls();
  int frames = 0;
  while (peek8(w + 10) == 4 && frames < 20) {
    call(kLeap, w);
    ++frames;
  }
  EXPECT_EQ(peek8(w + 10), 5u);
  EXPECT_EQ(peek16(w + 68), 0u);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(calls_of("func_800398E0").empty());
}

// Called back: 32 frames to T (64 units ahead of the joint along the
// giant's facing), 16 to the joint, 4 of settling; then riding again.
TEST_F(PartTest, TheReturnPassesThroughTheTargetToTheJoint) {
  put_svector(w + 20, 740, -300, 520);
  poke8(w + 10, 5);
  poke8(w + 14, 0x08 | 0x10 | 0x04);
  poke16(w + 188, 0x48);
  call(kLeap, w);
  EXPECT_EQ(peek8(w + 10), 6u);
  EXPECT_EQ(peek_s16(w + 68), (164 - 740) / 32);
  EXPECT_EQ(peek_s16(w + 72), (200 - 520) / 32);
  for (int i = 0; i < 31; ++i) call(kLeap, w);
  EXPECT_EQ(peek8(w + 10), 6u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{164, -300, 200}));  // T
  call(kLeap, w);
  EXPECT_EQ(peek8(w + 10), 7u);
  for (int i = 0; i < 15; ++i) call(kLeap, w);
  EXPECT_EQ(pos(), (std::vector<int32_t>{100, -300, 200}));  // the joint
  call(kLeap, w);
  EXPECT_EQ(peek8(w + 10), 8u);
  EXPECT_EQ(sounds().back()[0], 199u);
  for (int i = 0; i < 4; ++i) call(kLeap, w);
  EXPECT_EQ(peek16(w + 188), 0x11u);
  EXPECT_EQ(peek8(w + 14), 0x06u);
}

// Stage 09's release row frees the part; its empty rest changes nothing.
TEST_F(PartTest, Stage09sRestChangesNothingAndItsReleaseFreesThePart) {
  load(&q5_st09::kModule);
  const std::vector<uint8_t> before = bytes(w, 268);
  forget_calls();
  call(0x80114A10, w);
  EXPECT_EQ(bytes(w, 268), before);
  EXPECT_TRUE(import_calls.empty());
  call(0x801149F0, w);
  EXPECT_TRUE(released(kPool268, 3));
}

}  // namespace ruin_giant_part_test
