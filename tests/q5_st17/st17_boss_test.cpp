// Stage 17's flying boss: start-up from the class record, the fight frame's
// order and phase changes, the frame routine, the opening flight's 707
// frames with its two repositions, and the exit flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_test {

constexpr uint32_t kKindDispatch = 0x8010C6A0, kMain = 0x8010C880, kInit = 0x8010C994,
                   kFight = 0x8010CC54, kExit = 0x8010CE88, kIntro = 0x8010D04C;
constexpr uint32_t kKindTable = 0x8011BE00, kStateTable = 0x8011BE08, kPhaseTable = 0x8011BE14;
constexpr uint32_t kPointOffsets = 0x8011BE40;
constexpr uint32_t kClassRecords = 0x80098844;
constexpr uint32_t kClassTable = 0x80170000, kClassRecord = 0x80170100;
constexpr uint32_t kWork = 0x8009A000;
constexpr uint32_t kExt = kWork + 960;
constexpr uint32_t kPhaseRoutine = 0x801E0000;  // phase i's routine at + 4 i
constexpr uint32_t kStateRoutine = 0x801E0100;
// The ribbons: the nine-row one a 1444-byte work, the six-row one a 960-byte work.
constexpr uint32_t kRibbonA = 0x800C3580 + 1444, kRibbonB = 0x8009F108 + 960 * 4;

class St17BossTest : public st17_fixture::St17Test {
 protected:
  St17BossTest() {
    declare_work(kWork, 1444);  // the boss: a 1444-byte work (extension at +960), outside the pools
    record({"func_8002F9EC", "func_80036478", "func_800322A8", "func_80032488", "func_800341BC",
            "func_80051B68", "Sound_call2", "func_80031618", "MojiTaskExec2", "func_80053AA4",
            "func_8001D494"});
    record({"rand"}, 0x1234);
    // The ribbons' pools: the nine-row trail's and the six-row ribbon's.
    answer_import("func_80031498", [this](const port_test::import_call&) { return ribbon9; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return ribbon6; });
    by_address = [this](const port_test::address_call& c) -> uint32_t {
      if (c.address >= kPhaseRoutine && c.address < kPhaseRoutine + 64)
        poke16(kExt + 20, peek16(kExt + 20) | phase_bits);
      if (c.address == kStateRoutine) poke8(kWork + 172, uint8_t(requested_anim));
      return 0;
    };
    fill(kWork, 1444, 0);
    fill(kRibbonA, 0x100, 0xAA);  // what the spawns write shows
    fill(kRibbonB, 0x100, 0xAA);
    also_writes_works_listed(kExt + 12, 2);  // the boss keeps its two ribbons
    for (uint32_t i = 0; i < 11; ++i) poke32(kPhaseTable + 4 * i, kPhaseRoutine + 4 * i);
  }
  std::vector<uint32_t> calls() const {
    std::vector<uint32_t> out;
    for (const auto& c : address_calls) out.push_back(c.address);
    return out;
  }
  uint32_t ribbon9 = kRibbonA, ribbon6 = kRibbonB;
  uint32_t phase_bits = 0;
  uint32_t requested_anim = 0;
};

// Part hit points are 16 x the class record's bytes (10, 11, 12, 13 x 6, 8,
// 10, 11 for parts 0..11); the total counts parts 0, 9, 1 and 2 only.
TEST_F(St17BossTest, StartUpTakesPartsFromTheClassRecordAndCountsFourParts) {
  poke32(kClassRecords, kClassTable);
  poke32(kClassTable + 4 * 18, kClassRecord);
  const uint8_t bytes[] = {3, 7, 4, 5, 6, 2};  // record bytes +8..+13
  for (uint32_t i = 0; i < 6; ++i) poke8(kClassRecord + 8 + i, bytes[i]);
  for (uint32_t k = 0; k < 16; ++k) put_halves(kPointOffsets + 8 * k, {int(k), -int(k), 10 * int(k), 99});
  poke8(kWork, 1);
  poke8(kWork + 2, 18);
  poke8(kWork + 3, 1);
  put_halves(kWork + 20, {100, -200, 300});
  put_halves(kWork + 68, {5, 6, 7});
  put_halves(kWork + 76, {1, 1, 1});
  poke8(kWork + 12, 9);
  poke32(kExt + 316, 0xFFFFFFFF);
  poke32(kExt + 320, 0xFFFFFFFF);
  poke32(kExt + 324, 0xFFFFFFFF);
  poke32(kExt + 208, 0x18000010);
  call(kInit, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 324), 0u) << "no shots fired yet";
  const int hp[] = {64, 80, 96, 32, 32, 32, 32, 32, 32, 48, 64, 80};
  for (uint32_t p = 0; p < 12; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(peek_s16(kExt + 160 + 2 * p), hp[p]);
    EXPECT_EQ(peek_s16(kExt + 184 + 2 * p), hp[p]);
    EXPECT_EQ(peek8(kExt + 304 + p), 0xFFu);
    EXPECT_EQ(peek32(kExt + 208 + 8 * p), 0u);
  }
  EXPECT_EQ(peek_s16(kWork + 110), 288);
  EXPECT_EQ(peek_s16(kWork + 176), 288);
  EXPECT_EQ(peek_s16(kWork + 178), 288);
  EXPECT_EQ(peek8(kWork) & 0x42, 0x42u);
  EXPECT_EQ(peek16(kWork + 344), 3072u);
  EXPECT_EQ(peek16(kWork + 348), 3072u);
  EXPECT_EQ(peek8(kExt + 30), 7u);
  for (uint32_t k : {0u, 9u, 15u}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek_s16(kExt + 32 + 8 * k), 100 + int(k));
    EXPECT_EQ(peek_s16(kExt + 34 + 8 * k), -200 - int(k));
    EXPECT_EQ(peek_s16(kExt + 36 + 8 * k), 300 + 10 * int(k));
  }
  for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(peek16(kWork + 390 + 8 * k), 0x4210u) << k;
  // The nine-row trail of subtype 0 and the six-row ribbon of kind 1, both
  // made from the body points.
  EXPECT_EQ(peek32(kExt + 12), kRibbonA);
  EXPECT_EQ(peek32(kExt + 16), kRibbonB);
  EXPECT_EQ(peek8(kRibbonA), 1u);
  EXPECT_EQ(peek8(kRibbonA + 3), 0u);
  EXPECT_EQ(peek8(kRibbonB), 1u);
  EXPECT_EQ(peek8(kRibbonB + 3), 1u);
  EXPECT_EQ(peek16(kExt + 20), 2u);
  EXPECT_EQ(peek32(kExt + 316), 0u);
  EXPECT_EQ(peek32(kExt + 320), 0u);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 80), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 173), 0xFFu);
  EXPECT_EQ(peek32(kWork + 8), 1u);
  EXPECT_EQ(args_of("func_80036478"), std::vector<uint32_t>{kExt + 328});
}

// The first fight frame after the start-up runs the damage pass on hit
// records that nothing has written yet: no sound, no damage; then the
// phase, twelve hit volumes on the draw list and an idle announcer.
TEST_F(St17BossTest, FirstFightFrameSeesNoHitsAndRegistersItsVolumes) {
  poke32(kClassRecords, kClassTable);
  poke32(kClassTable, kClassRecord);
  poke8(kClassRecord + 10, 4);
  call(kInit, kWork, kExt);
  address_calls.clear();
  import_calls.clear();
  call(kFight, kWork, kExt);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  EXPECT_EQ(peek_s16(kExt + 160), 64);
  EXPECT_EQ(calls(), std::vector<uint32_t>{kPhaseRoutine});
  EXPECT_EQ(calls_of("func_800341BC").size(), 12u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
  EXPECT_EQ(peek8(kExt + 319), 7u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(peek8(kExt + 31), 2u);
  // Without the damage pass no hit volume is registered.
  poke16(kExt + 20, 0);
  poke8(kExt + 31, 30);
  import_calls.clear();
  call(kFight, kWork, kExt);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
  EXPECT_EQ(peek8(kExt + 31), 0u);
}

// Phase changes by the ending phase, its outcome bits and the defeated
// flag; an unchanged phase restarts, phase 10 leads to the exit, a phase
// above 10 never changes.
TEST_F(St17BossTest, PhaseChangesFollowOutcomesAndTheDefeatedFlag) {
  const struct {
    uint32_t phase, bits, next, state;
  } cases[] = {
      {0, 0x01, 9, 1},  {1, 0x01, 8, 1},  {1, 0x41, 4, 1},  {6, 0x01, 8, 1},  {2, 0x01, 9, 1},
      {2, 0x41, 10, 1}, {4, 0x41, 10, 1}, {3, 0x01, 7, 1},  {5, 0x41, 2, 1},  {7, 0x01, 7, 1},
      {7, 0x11, 1, 1},  {7, 0x21, 2, 1},  {7, 0x51, 2, 1},  {8, 0x09, 3, 1},  {8, 0x21, 4, 1},
      {8, 0x01, 8, 1},  {8, 0x49, 4, 1},  {9, 0x09, 5, 1},  {9, 0x11, 6, 1},  {9, 0x01, 9, 1},
      {9, 0x49, 10, 1}, {10, 0x01, 0, 2}, {10, 0x41, 0, 2}, {11, 0x01, 11, 1},
  };
  poke32(kPhaseTable + 44, kPhaseRoutine + 44);
  fill(kExt + 304, 12, 0xFF);  // every part intact
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << std::hex << c.bits);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, uint8_t(c.phase));
    poke8(kWork + 10, 5);
    poke16(kExt + 20, 0x0182);
    phase_bits = c.bits;
    address_calls.clear();
    import_calls.clear();
    call(kFight, kWork, kExt);
    EXPECT_EQ(calls_of("func_800341BC").size(), 12u);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 9), c.next);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(peek16(kExt + 20), 0x0182u | (c.bits & 0x40));
    EXPECT_EQ(calls(), std::vector<uint32_t>{kPhaseRoutine + 4 * c.phase});
  }
  // No phase end: the step and the flags stay.
  poke8(kWork + 9, 7);
  poke8(kWork + 10, 5);
  poke16(kExt + 20, 0x0032);
  phase_bits = 0;
  call(kFight, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(peek16(kExt + 20), 0x0032u);
}

// Phase 10's end leaves the boss in state 2 with phase 0; the next frame
// runs the exit script from its own step 0.
TEST_F(St17BossTest, FinalPhaseEndLeadsToTheExitScriptNextFrame) {
  fill(kExt + 304, 12, 0xFF);
  poke32(kStateTable + 4, kFight);
  poke32(kStateTable + 8, kExit);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 10);
  poke16(kExt + 20, 0x0182);
  phase_bits = 0x01;
  call(kMain, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  call(kMain, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek_s16(kExt + 24), 1);
  EXPECT_EQ(peek_s16(kWork + 76), -1);
  EXPECT_EQ(peek_s16(kWork + 78), -1);
}

// The frame: last frame's copies, the random word, normal part colours
// before the state routine, the animation started when the state routine
// asked for another one or else advanced, the frame counter; the kind
// routine passes the extension.
TEST_F(St17BossTest, FrameCopiesColoursRunsTheStateAndAnimates) {
  poke32(kStateTable + 4, kStateRoutine);
  poke8(kWork + 8, 1);
  put_halves(kWork + 20, {1, 2, 3, 4});
  put_halves(kWork + 84, {7, 8, 9});
  poke16(kExt + 322, 41);
  const struct {
    uint32_t anim;
    bool start;
  } cases[] = {{3, false}, {4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anim);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 172, 3);
    poke8(kWork + 173, 0xFF);
    requested_anim = c.anim;
    call(kMain, kWork, kExt);
    EXPECT_EQ(calls(), std::vector<uint32_t>{kStateRoutine});
    EXPECT_EQ(address_calls[0].args[1], kExt);
    EXPECT_EQ(peek16(kWork + 398), 0x4210u);
    EXPECT_EQ(peek8(kWork + 173), 3u);
    EXPECT_EQ(calls_of("func_800322A8").size(), c.start ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80032488").size(), c.start ? 0u : 1u);
  }
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{4});
  EXPECT_EQ(peek16(kWork + 44), 1u);
  EXPECT_EQ(peek16(kWork + 94), 8u);
  EXPECT_EQ(peek16(kExt + 22), 0x1234u);
  EXPECT_EQ(peek16(kExt + 322), 43u);

  poke32(kKindTable + 4, kStateRoutine + 4);
  poke8(kWork + 3, 1);
  address_calls.clear();
  call(kKindDispatch, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kStateRoutine + 4);
  EXPECT_EQ(address_calls[0].args[1], kExt);
}

// The opening phase: one set-up frame, 209 frames to the first reposition
// at (0, -6656, -1536), 497 to the second at (0, -3072, 6144), which ends
// the phase in its 707th frame and asks for announcement 0.
TEST_F(St17BossTest, OpeningPhaseEndsInFrame707WithTwoRepositions) {
  put_halves(kWork + 20, {500, 600, 700});
  uint32_t frame = 0;
  uint32_t first_snap = 0;
  int rising = 0, sinking = 0;  // frames of the second step with y acceleration +1 / -1
  while ((peek16(kExt + 20) & 1) == 0 && frame < 1000) {
    const uint32_t step = peek8(kWork + 10);
    call(kIntro, kWork, kExt);
    ++frame;
    if (step == 2) {
      rising += peek_s16(kWork + 78) == 1;
      sinking += peek_s16(kWork + 78) == -1;
    }
    if (step == 1 && peek8(kWork + 10) == 2) {
      first_snap = frame;
      EXPECT_EQ(peek_s16(kWork + 20), 0);
      EXPECT_EQ(peek_s16(kWork + 22), -6656);
      EXPECT_EQ(peek_s16(kWork + 24), -1536);
      EXPECT_EQ(peek32(kWork + 32), 0xE6000000u);
      EXPECT_EQ(peek16(kExt + 20) & 4, 0u);
    }
  }
  EXPECT_EQ(first_snap, 210u);
  EXPECT_EQ(frame, 707u);
  EXPECT_EQ(rising, 16) << "y +1 from frame 256 to 272 of the second step";
  EXPECT_EQ(sinking, 16) << "y -1 from frame 480 to its end";
  EXPECT_EQ(peek_s16(kWork + 20), 0);
  EXPECT_EQ(peek_s16(kWork + 22), -3072);
  EXPECT_EQ(peek_s16(kWork + 24), 6144);
  EXPECT_EQ(peek32(kWork + 36), 0x18000000u);
  EXPECT_EQ(peek16(kExt + 20), 1u);
  EXPECT_EQ(peek8(kExt + 320), 1u);
  EXPECT_EQ(peek_s16(kExt + 24), 0);
  EXPECT_EQ(peek16(kWork + 76), 0u);
}

// The exit: the first call starts its script and runs its frame 0; byte
// +12 is set by frame 16; the script ends after 509 scripted frames; a
// reposition places the boss at (-4096, -1024, 1024).
TEST_F(St17BossTest, ExitFlightScriptsItsClimbAndTellsTheTrial) {
  poke8(kWork + 8, 2);
  put_halves(kWork + 20, {0, 0, 0});
  call(kExit, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek_s16(kExt + 24), 1);
  EXPECT_EQ(peek_s16(kWork + 68), -1);
  EXPECT_EQ(peek_s16(kWork + 20), -1);
  EXPECT_EQ(peek_s16(kWork + 22), -1);
  EXPECT_EQ(peek32(kWork + 28), 0xFFFF0000u);
  uint32_t frames = 1;
  uint32_t told = 0;
  while (peek8(kWork + 9) == 1 && frames < 600) {
    call(kExit, kWork, kExt);
    ++frames;
    if (told == 0 && peek8(kWork + 12) == 1) told = frames;
  }
  EXPECT_EQ(told, 17u);
  EXPECT_EQ(frames, 509u);
  EXPECT_EQ(peek16(kWork + 80), 0u);
  const int16_t vz = peek_s16(kWork + 72);
  EXPECT_EQ(vz, -372) << "z accelerates from frame 136 to 508";
  poke16(kExt + 20, 0x0006);
  call(kExit, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 20), -4096);
  EXPECT_EQ(peek_s16(kWork + 22), -1024);
  EXPECT_EQ(peek_s16(kWork + 24), 1024);
  EXPECT_EQ(peek16(kExt + 20), 2u);
  EXPECT_EQ(peek_s16(kWork + 72), vz) << "the velocity stays after the script";
}

}  // namespace st17_boss_test
