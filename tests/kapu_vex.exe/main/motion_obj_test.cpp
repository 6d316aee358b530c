// Motion-command objects and the title's scene cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/kapu_vex.exe/geom_fixture.h"

namespace motion_obj_test {

namespace {

// Builds objects by hand in the game's memory, runs the motion routines on them through call, and
// checks the fields they leave. A motion list is halfwords, opcodes followed by their operands:
// kRun reads it up to a wait or the end command, while kStep also counts waits down and applies
// movement. The last two tests cover the title cycle, which fills the same 960-byte pool with
// objects, times the scene and releases them.
constexpr uint32_t kMain = 0x800153EC, kInit = 0x80014AC0, kRun = 0x80014BCC;
constexpr uint32_t kStep = 0x800150E0, kRelease = 0x800153CC, kCycle = 0x80015428;
// The state block lies inside the work: list pointer at +0, program counter in halfwords at +4,
// wait count at +6. Work offsets from 840 up are therefore its fields, as 858 is kState + 18.
constexpr uint32_t kWork = 0x8009F108, kState = kWork + 840;
// Slot 0 is the top bit of either mask, so 0xE0000000 means slots 0 to 2.
constexpr uint32_t kAlloc960 = 0x800987E8, kPending960 = 0x8009880C;
constexpr uint32_t kList = 0x80150000;
constexpr uint32_t kSceneTables = 0x800820E0, kStateRoutines = 0x80082104;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kGameMode = 0x80098AA8;

class MotionObjTest : public port_test::GeomTest {
 protected:
  // Resource id 32 is the 0x20 in the table below, which is how kInit finds 0x80160000 for +136.
  // Byte +8 is the object's state, 1 while running and 2 once ended.
  MotionObjTest() {
    poke8(kWork + 1, 32);
    poke32(kState, kList);
    poke8(kWork + 8, 1);
    // The stage's resource table: one entry for class 0 of the 960-byte pool.
    put_words(0x8016C000, {1, 0x00000020, 0x80160000, 0x80161000, 0x80162000});
  }
  void put_list(std::initializer_list<int32_t> halfwords) {
    uint32_t a = kList;
    for (int32_t h : halfwords) poke16(a, uint16_t(h)), a += 2;
  }
  uint32_t pc() { return peek16(kState + 4); }
};

TEST_F(MotionObjTest, EachCommandSetsItsFieldAndAdvancesThePc) {
  struct row {
    std::vector<int32_t> cmd;
    uint32_t offset;
    int bytes;
    uint32_t value;
  };
  // Commands 2 to 4 write a coordinate twice, as a halfword and in 16.16 fixed point: -5 gives
  // 0xFFFB at +20 and 0xFFFB0000 at +28. Byte fields keep the low byte, so 0x1234 leaves 0x34.
  const row rows[] = {
      {{2, -5}, 20, 2, 0xFFFB},         {{2, -5}, 28, 4, 0xFFFB0000},
      {{3, 7}, 22, 2, 7},               {{3, 7}, 32, 4, 0x70000},
      {{4, 9}, 24, 2, 9},               {{4, 9}, 36, 4, 0x90000},
      {{5, 0x1234}, 172, 1, 0x34},      {{6, -7}, 68, 2, 0xFFF9},
      {{7, 3}, 76, 2, 3},               {{8, 4}, 70, 2, 4},
      {{9, 5}, 78, 2, 5},               {{10, 6}, 72, 2, 6},
      {{11, 8}, 80, 2, 8},              {{12, 1024}, 86, 2, 1024},
      {{13, -16}, 848, 2, 0xFFF0},      {{14, 0x1FE}, 859, 1, 0xFE},
      {{15}, 858, 1, 0},                {{16}, 858, 1, 1},
      {{18}, 13, 1, 0},                 {{20, 100}, 344, 2, 100},
      {{21, 200}, 346, 2, 200},         {{22, 300}, 348, 2, 300},
      {{23, -1}, 850, 2, 0xFFFF},       {{24, 2}, 852, 2, 2},
      {{25, 3}, 854, 2, 3},
  };
  for (const row& r : rows) {
    poke8(kWork + 8, 1);
    poke8(kWork + 13, 1);
    // Starts as the opposite of what opcodes 15 and 16 write, so a command that did nothing would
    // fail its row.
    poke8(kState + 18, 1 - (r.cmd[0] == 16));
    poke16(kState + 4, 0);
    uint32_t a = kList;
    for (int32_t h : r.cmd) poke16(a, uint16_t(h)), a += 2;
    poke16(a, 27);
    call(kRun, kWork, kState);
    uint32_t got = r.bytes == 1 ? peek8(kWork + r.offset)
                 : r.bytes == 2 ? peek16(kWork + r.offset) : peek32(kWork + r.offset);
    EXPECT_EQ(got, r.value) << "opcode " << r.cmd[0] << " at +" << r.offset;
    EXPECT_EQ(pc(), r.cmd.size()) << "opcode " << r.cmd[0] << ": the end stays on itself";
    EXPECT_EQ(peek8(kWork + 8), 2u);
  }
}

TEST_F(MotionObjTest, MultiFieldCommandsAndTheJump) {
  // The jump operand is an index from the start of the list, not a distance: 26 at index 10 names
  // index 14, past the two 99s.
  put_list({1, 1, -2, 3, 19, 10, 20, 30, 17, 0x103, 26, 14, 99, 99, 27});
  poke8(kWork + 15, 9);
  call(kRun, kWork, kState);
  expect_svector(kWork + 20, 1, -2, 3);
  expect_vector(kWork + 28, 0x10000, -0x20000, 0x30000);
  expect_svector(kWork + 344, 10, 20, 30);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork + 14), 3u);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  EXPECT_EQ(pc(), 14u) << "the jump went to the end command";
}

TEST_F(MotionObjTest, WaitsStopTheFrameAndCountFrames) {
  // A wait stores its operand less one, so 3 leaves 2 and the list resumes on the third step. An
  // operand of 0 stores -1 instead.
  put_list({0, 3, 12, 512, 0, 0, 27});
  call(kRun, kWork, kState);
  EXPECT_EQ(pc(), 2u);
  EXPECT_EQ(peek_s16(kState + 6), 2);
  for (int frame = 1; frame <= 2; ++frame) {
    call(kStep, kWork, kState);
    EXPECT_EQ(peek16(kWork + 86), 0u) << frame;
  }
  call(kStep, kWork, kState);
  EXPECT_EQ(peek16(kWork + 86), 512u) << "three frames after the wait";
  EXPECT_EQ(peek_s16(kState + 6), -1) << "a wait of 0 counts 65536 frames";
  EXPECT_EQ(pc(), 6u);
}

// Velocity starts at 16 with acceleration 16, so the three steps use 32, 48 and 64 and move 2, 3
// and 4 units: +28 goes to 2, 5 and then 9 in 16.16. Each wait of 1 ends the commands for that
// step.
TEST_F(MotionObjTest, TheStepMovesTurnsScalesAndAnimates) {
  // Move mode 1: velocity / 16 units per frame; acceleration first.
  put_list({16, 6, 16, 7, 16, 13, 8, 23, -2, 5, 7, 0, 1, 14, 3, 0, 1, 14, 3, 0, 1, 27});
  put_vector(kWork + 28, 0, 0, 0);
  poke32(kWork + 144, 0x80163000);
  poke32(0x80163000 + 4 * 7, 0x80164000);
  poke8(kWork + 172, 255);
  call(kStep, kWork, kState);
  EXPECT_EQ(peek16(kWork + 68), 32u);
  EXPECT_EQ(peek32(kWork + 28), 0x20000u);
  EXPECT_EQ(peek16(kWork + 20), 2u);
  EXPECT_EQ(peek16(kWork + 86), 8u);
  EXPECT_EQ(peek_s16(kWork + 344), -2);
  EXPECT_EQ(peek8(kWork + 172), 7u);
  EXPECT_EQ(peek32(kWork + 152), 0x80164000u) << "animation 7 started the same frame";
  EXPECT_EQ(peek8(kWork + 272), 0u) << "no group wanted yet";
  expect_svector(kWork + 44, 0, 0, 0);

  call(kStep, kWork, kState);
  EXPECT_EQ(peek8(kWork + 272), 3u) << "the first group command writes";
  EXPECT_EQ(peek8(kWork + 173), 7u);
  // A marker that a second write of group 3 would replace.
  poke8(kWork + 272, 99);
  call(kStep, kWork, kState);
  EXPECT_EQ(peek8(kWork + 272), 99u) << "the same group again does not";
  EXPECT_EQ(peek32(kWork + 52), 0x50000u) << "previous position saved before the move";
  EXPECT_EQ(peek32(kWork + 28), 0x90000u);
}

TEST_F(MotionObjTest, SoundEmittersRepeatOrSoundOnce) {
  struct row {
    uint32_t kind, id;
    int in_20_frames;
    uint32_t still_on;
  };
  // Kinds 0 to 2 repeat and stay on, 3 and 4 sound once and clear +13, and kind 5 queues no 214
  // yet stays on.
  const row rows[] = {{0, 214, 2, 1}, {1, 215, 2, 1}, {2, 215, 3, 1},
                      {3, 218, 1, 0}, {4, 217, 1, 0}, {5, 214, 0, 1}};
  for (const row& r : rows) {
    empty_sound_queue();
    // A wait of 0 parks the list, so no command disturbs the emitter during the 20 steps.
    put_list({0, 0});
    poke16(kState + 4, 0);
    poke16(kState + 6, 0);
    poke8(kWork + 13, 1);
    poke8(kWork + 14, r.kind);
    poke8(kWork + 15, 0);
    for (int frame = 0; frame < 20; ++frame) call(kStep, kWork, kState);
    const std::vector<uint32_t> ids = queued_sound_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), r.id), r.in_20_frames) << "kind " << r.kind;
    EXPECT_EQ(peek8(kWork + 13), r.still_on) << "kind " << r.kind;
  }
}

TEST_F(MotionObjTest, InitSetsUpAndRunsTheFirstFrameOrEndsWithoutAList) {
  poke8(kWork + 12, 0xFF);  // scene -1: the table word before the first
  poke8(kWork + 3, 2);
  poke32(kSceneTables - 4, 0x80165000);
  poke32(0x80165000 + 8, kList);
  put_list({12, 100, 0, 5});
  // Dirty bytes over the motion fields, so the 0 read from +76 afterwards must come from kInit
  // clearing it.
  fill(kWork + 68, 24, 0x33);
  call(kInit, kWork, kState);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek32(kWork + 136), 0x80160000u);
  EXPECT_EQ(peek32(kWork + 120), 0x800979FCu);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek16(kWork + 346), 1024u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 86), 100u) << "the first frame ran";
  EXPECT_EQ(peek_s16(kState + 6), 4);
  EXPECT_EQ(peek8(kState + 19), 255u);
  EXPECT_EQ(peek16(kWork + 76), 0u);

  // With a null list pointer the object goes straight to state 2 and no command runs, so +86 keeps
  // its 0.
  poke32(0x80165000 + 8, 0);
  poke8(kWork + 8, 0);
  poke16(kWork + 86, 0);
  call(kInit, kWork, kState);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek16(kWork + 86), 0u);
}

TEST_F(MotionObjTest, MainRunsTheStatesRoutineAndTheEndReleases) {
  // kMain indexes this table with the state byte: 2 picks kRelease, which clears the work's flags
  // and sets slot 0's bit in kPending960.
  put_words(kStateRoutines, {kInit, kStep, kRelease});
  poke32(kAlloc960, 0x80000000);
  poke8(kWork, 3);
  poke8(kWork + 8, 2);
  call(kMain, kWork);
  EXPECT_EQ(peek32(kPending960), 0x80000000u);
  EXPECT_EQ(peek8(kWork), 0u);
  poke8(kWork + 8, 1);
  put_list({27});
  put_words(kStateRoutines, {0, 0x80120000, 0});
  call(kMain, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(address_calls[0].args[1], kState);
}

TEST_F(MotionObjTest, BrokenListsEndTheObject) {
  // Opcode 28 lies past the end command, 27, and a jump at index 0 to index 0 would never leave
  // the frame. Both must stop with a message and state 2.
  for (const std::vector<int32_t>& list : {std::vector<int32_t>{12, 5, 28}, {26, 0}}) {
    uint32_t a = kList;
    for (int32_t h : list) poke16(a, uint16_t(h)), a += 2;
    poke8(kWork + 8, 1);
    poke16(kState + 4, 0);
    testing::internal::CaptureStderr();
    call(kRun, kWork, kState);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(peek8(kWork + 8), 2u) << list[0];
    EXPECT_NE(err.find("stopped"), std::string::npos) << err;
  }
}

class TitleCycleTest : public port_test::GameTest {};

TEST_F(TitleCycleTest, ScenesSpawnPlayThreeHundredFramesAndWrap) {
  poke16(kGameMode + 8, 8);
  poke16(kFade, 1);
  call(kCycle, kGameMode);
  EXPECT_EQ(peek32(kAlloc960), 0u) << "waits for the fade";
  EXPECT_EQ(peek16(kGameMode + 10), 0u);
  poke16(kFade, 0);
  // Slots 3 to 15 remain, so subtypes 0 to 12 land there and slot 15 holds 12.
  poke32(kAlloc960, 0xE0000000);  // three slots taken
  poke8(kWork + 960 * 3 + 12, 0x77);
  call(kCycle, kGameMode);
  EXPECT_EQ(peek32(kAlloc960), 0xFFFF0000u);
  EXPECT_EQ(peek8(kWork + 960 * 3 + 3), 0u);
  EXPECT_EQ(peek8(kWork + 960 * 15 + 3), 12u) << "subtypes past a full pool are skipped";
  EXPECT_EQ(peek8(kWork + 960 * 3), 1u);
  EXPECT_EQ(peek32(kWork + 960 * 3 + 12), 8u) << "word cleared, then the scene byte";
  EXPECT_EQ(peek16(kGameMode + 6), 300u);
  EXPECT_EQ(peek16(kGameMode + 10), 1u);
  // The release comes on call 301, not 300, and covers all sixteen slots, including the three
  // marked as taken beforehand.
  for (int f = 0; f < 300; ++f) call(kCycle, kGameMode);
  EXPECT_EQ(peek32(kPending960), 0u);
  call(kCycle, kGameMode);
  EXPECT_EQ(peek32(kPending960), 0xFFFF0000u);
  EXPECT_EQ(peek16(kGameMode + 10), 2u);
  EXPECT_EQ(peek16(kGameMode + 8), 0u) << "scene 8 wraps";
}

TEST_F(TitleCycleTest, TheNextSceneWaitsForTheTitleModes) {
  struct row {
    uint32_t mode, fade, step_after;
  };
  // Modes 3 and 7 sit just outside the accepted range of 4 to 6, and mode 5 with a fade running
  // still waits at step 2.
  const row rows[] = {{3, 0, 2}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 2}, {5, 1, 2}};
  for (const row& r : rows) {
    poke16(kGameMode + 10, 2);
    poke8(kGameMode, r.mode);
    poke16(kFade, r.fade);
    call(kCycle, kGameMode);
    EXPECT_EQ(peek16(kGameMode + 10), r.step_after) << r.mode << " " << r.fade;
  }
}

}  // namespace

}  // namespace motion_obj_test
