// The ruin boxes in q5_st00: the set-up and its offset point, the content
// and player tests, the treasure box's examination and hand-over, and the
// box gun from its message to its bursts, its damage, its shot and its
// break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/st00_fixture.h"

namespace ruin_box_test {

namespace {

using namespace st00_test;

constexpr uint32_t kBoxInit = 0x80106974;
constexpr uint32_t kChest = 0x80106B10;
constexpr uint32_t kGunMain = 0x80106F48;
constexpr uint32_t kMsgRun = 0x80107060;
constexpr uint32_t kGunWait = 0x801071C0;
constexpr uint32_t kGunFire = 0x80107230;
constexpr uint32_t kGunBreak = 0x8010730C;
constexpr uint32_t kHasItem = 0x801073A4;
constexpr uint32_t kPlayerAt = 0x801073F0;
constexpr uint32_t kGunDamage = 0x80107488;
constexpr uint32_t kOffset = 0x801074F0;
constexpr uint32_t kGunShot = 0x801075D0;
constexpr uint32_t kGunModes = 0x8011C028;

constexpr uint32_t kExamine = 0x800B5334;
constexpr uint32_t kPlayerMode = 0x800B51B8;
constexpr uint32_t kPlayerPose = 0x800B55F8;
constexpr uint32_t kWindowState = 0x80098A5B;
constexpr uint32_t kClosedMessageWord = 0x8008CE74;
constexpr uint32_t kOut = 0x80182000;

class RuinBoxTest : public St00Test {
 protected:
  RuinBoxTest() {
    put_row(0, {6, 0, 0, 0, 0, 0});
    for (const char* quiet : {"func_80051B68", "func_8005C150", "func_80063BC8", "Obj_work_flag_change",
                              "func_80042314", "MojiTaskExec", "func_80030418"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold ? 1u : 0u; });
    // The rotation about y by quarter turns, and its product with a vector.
    answer_import("RotMatrixY", [this](const port_test::import_call& c) {
      turn = c.args[0];
      return 0u;
    });
    answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
      const int32_t x = peek_s16(c.args[1]), y = peek_s16(c.args[1] + 2), z = peek_s16(c.args[1] + 4);
      int32_t rx = x, rz = z;
      switch ((turn >> 10) & 3) {
        case 1: rx = z, rz = -x; break;
        case 2: rx = -x, rz = -z; break;
        case 3: rx = -z, rz = x; break;
        default: break;
      }
      put_svector(c.args[2], rx, y, rz);
      return 0u;
    });
  }
  void box(uint32_t state, int32_t number, uint32_t kind, uint32_t content) {
    poke8(kWork + 8, state);
    poke8(kWork + 12, uint32_t(number));
    poke8(kWork + 13, kind);
    poke8(kWork + 14, content);
  }
  bool flag(uint32_t n) { return (peek8(kFlags + n / 8) & (0x80u >> (n & 7))) != 0; }

  bool hold = true;
  uint32_t turn = 0;
};

struct hand_over_case {
  const char* what;
  int32_t number;
  uint32_t kind, content;
  bool opened_before;
  // Expected: the money or item message (variant, value) or a talk request
  // (message), the flag set, the pose.
  int32_t msg_variant;  // -1: a talk request
  uint32_t value;
  int32_t flag;         // -1: none
  bool pose;
};

TEST_F(RuinBoxTest, TheTreasureBoxHandsOverItsContent) {
  const hand_over_case cases[] = {
      {"item, box -1", -1, 2, 9, false, 0, 9, 1023, true},
      {"item, box 127", 127, 3, 4, false, 0, 4, 1151, true},
      {"money 0x81/0x10", 5, 0x81, 0x10, false, 1, 272, 1029, false},
      {"money 0xFF/0xFE", 6, 0xFF, 0xFE, false, 1, 0x7FFE, 1030, false},
      {"empty: kind 5, nothing inside", 7, 5, 255, false, 2, 0, -1, false},
      {"opened before", 8, 2, 9, false, 2, 0, 1032, false},
      {"box 64: message 12", 64, 2, 9, false, -1, 12, 1088, true},
      {"box 66: message 12", 66, 2, 9, false, -1, 12, 1090, true},
      {"box 67: the item", 67, 2, 9, false, 0, 9, 1091, true},
      {"a stage message", 9, 0, 0xFD, false, -1, uint32_t(-3), -1, false},
      {"stage message 0", 10, 1, 44, false, -1, 0, -1, false},
  };
  for (const hand_over_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill(kFlags + 127, 33, 0);
    if (std::string(c.what) == "opened before") set_flag(1032, true);
    poke8(kPlayerPose, 48);
    box(7, c.number, c.kind, c.content);
    call(kChest, kWork);
    EXPECT_EQ(peek8(kWork + 8), 8u);
    const auto msgs = calls_of("func_8005C150");
    const auto talks = calls_of("func_80063BC8");
    if (c.msg_variant >= 0) {
      ASSERT_EQ(msgs.size(), 1u);
      EXPECT_TRUE(talks.empty());
      EXPECT_EQ(msgs[0].args[0], 2u) << "message group";
      EXPECT_EQ(msgs[0].args[1], uint32_t(c.msg_variant));
      EXPECT_EQ(msgs[0].args[2], c.value);
      EXPECT_EQ(msgs[0].args[3], 0u) << "window 0";
    } else {
      ASSERT_EQ(talks.size(), 1u);
      EXPECT_TRUE(msgs.empty());
      EXPECT_EQ(talks[0].args[0], kWork + 20);
      EXPECT_EQ(talks[0].args[1], 2u);
      EXPECT_EQ(talks[0].args[2], 0u);
      EXPECT_EQ(talks[0].args[3], c.value);
    }
    for (uint32_t n = 1023; n < 1152; ++n) EXPECT_EQ(flag(n), int32_t(n) == c.flag) << n;
    EXPECT_EQ(peek8(kPlayerPose), c.pose ? 53u : 48u);
  }
}

TEST_F(RuinBoxTest, ThePlayerTestTakesTheForwardSideAndItsPlane) {
  std::vector<uint32_t> shifts;
  uint32_t result = 0;
  answer_import("func_80030418", [&](const port_test::import_call& c) {
    shifts = {peek16(c.args[2]), peek16(c.args[2] + 2), peek16(c.args[2] + 4)};
    EXPECT_EQ(c.args[0], kWork);
    EXPECT_EQ(c.args[1], kPlayer);
    return result;
  });
  put_svector(kWork + 384, 11, 12, 13);
  put_svector(kPlayerPos, 21, 22, 23);
  for (uint32_t r : {0x00u, 0x01u, 0x2Fu, 0x10u, 0x3Fu}) {
    SCOPED_TRACE(r);
    result = r;
    EXPECT_EQ(call(kPlayerAt, kWork), (r & 0x10) ? 0u : 1u);
  }
  EXPECT_EQ(shifts, (std::vector<uint32_t>{2, 9, 4}));
  expect_svector(kWork + 196, 11, 12, 13);
  expect_svector(kPlayer + 196, 21, 22, 23);
}

TEST_F(RuinBoxTest, TheContentTestReadsTheFlagAndTheContent) {
  const struct {
    int32_t number;
    uint32_t content;
    bool flag_set;
    uint32_t has;
  } cases[] = {{-1, 3, false, 1}, {-1, 3, true, 0}, {127, 255, false, 0}, {0, 0, false, 1}};
  for (const auto& c : cases) {
    set_flag(uint32_t(1024 + c.number), c.flag_set);
    box(2, c.number, 2, c.content);
    EXPECT_EQ(call(kHasItem, kWork), c.has);
  }
}

// The offset turned by the facing, as a move along the facing turns it: a
// negative `along` lies behind.
TEST_F(RuinBoxTest, TheOffsetPointTurnsWithTheFacing) {
  EXPECT_EQ(call(kOffset, kOut, 0, uint32_t(-48), uint32_t(-72), 0), kOut);
  EXPECT_EQ(turn, 2048u);
  expect_svector(kOut, 0, -72, 48);
  EXPECT_EQ(call(kOffset, kOut, 1024, 30, 5, 7), kOut);
  EXPECT_EQ(turn, 1024u);
  expect_svector(kOut, -30, 5, -7);
}

TEST_F(RuinBoxTest, TheSetUpPutsTheBoxOnTheFloorWithItsOffsetPoint) {
  put_svector(kWork + 20, 100, 0, 200);
  poke16(kWork + 86, 0);
  ground = -30;
  call(kBoxInit, kWork);
  EXPECT_EQ(peek_s16(kWork + 22), -30);
  EXPECT_EQ(peek_s32(kWork + 32), -30 * 65536);
  expect_svector(kWork + 784, 100, -30 - 72, 200 + 48);
  EXPECT_EQ(peek16(kWork + 790), 0u);
  EXPECT_EQ(peek16(kWork + 798), 72u);
  EXPECT_EQ(peek32(kWork + 780), 0x08880000u);
  EXPECT_EQ(peek32(kWork + 776), 0u);
  EXPECT_EQ(peek32(kWork + 16), 0x8011C03Cu);
  EXPECT_EQ(peek32(kWork + 120), 0x8011C048u);
  EXPECT_EQ(peek32(kWork + 68), 10u);
  EXPECT_EQ(peek16(kWork + 100), 64u);
  for (uint32_t hp : {110u, 176u, 178u}) EXPECT_EQ(peek16(kWork + hp), 6u);
  EXPECT_EQ(peek8(kWork) & 6, 6u);
}

// An examination: the box holds the player, freezes the others, opens,
// hands over, waits for window 0, closes and lets everything go.
TEST_F(RuinBoxTest, AnExaminationRunsFromHoldToRelease) {
  answer_import("func_80030418", [](const port_test::import_call&) { return 0u; });
  box(0, 3, 2, 9);
  poke8(kWork, 1);
  call(kChest, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "set up and resting in one frame";
  // A target on another work is left alone.
  poke32(kExamine, 0x8009F4C8);
  call(kChest, kWork);
  EXPECT_EQ(peek32(kExamine), 0x8009F4C8u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  poke32(kExamine, kWork);
  call(kChest, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  hold = false;
  call(kChest, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "a refused hold is tried again";
  hold = true;
  poke8(kWork + 6, 0);
  call(kChest, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kPlayerMode), 3u);
  EXPECT_EQ(peek8(kPlayerPose), 48u);
  EXPECT_EQ(peek8(kWork + 6) & 1, 1u);
  ASSERT_EQ(count_of("Obj_work_flag_change"), 1u);
  EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[0], 1022u);
  EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[1], 1u);
  call(kChest, kWork);  // 4 -> 5
  call(kChest, kWork);  // the lid opens
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{259});
  call(kChest, kWork);
  EXPECT_EQ(peek8(kWork + 8), 6u) << "the lid still moves";
  poke8(kWork + 167, 0x80);
  call(kChest, kWork);
  call(kChest, kWork);  // hand-over
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(count_of("func_8005C150"), 1u);
  poke8(kWindowState, 0x08);
  for (int i = 0; i < 5; ++i) call(kChest, kWork);
  EXPECT_EQ(peek8(kWork + 8), 8u) << "window 0 still open";
  poke8(kWindowState, 0);
  call(kChest, kWork);
  EXPECT_EQ(peek8(kWork + 8), 9u);
  EXPECT_EQ(sounds().back(), 260u);
  call(kChest, kWork);  // the lid has closed (+167 still 0x80)
  call(kChest, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kExamine), 0u);
  EXPECT_EQ(calls_of("Obj_work_flag_change").back().args[1], 2u);
  EXPECT_EQ(count_of("func_80042314"), 1u);
  // Opened now: it rests open and the next examination skips both lids.
  call(kChest, kWork);
  EXPECT_EQ(peek16(kWork + 776) & 2, 2u);
  EXPECT_EQ(calls_of("func_800322A8").back().args[1], 2u);
  EXPECT_EQ(calls_of("func_800322A8").back().args[2], 16u);
  // The contact shape and hit volume every frame.
  EXPECT_EQ(calls_of("func_800341BC").back().args[6], 0x04000000u);
  EXPECT_EQ(calls_of("func_800341BC").back().args[8], 128u);
}

TEST_F(RuinBoxTest, AnExaminationFromBehindClearsTheTarget) {
  answer_import("func_80030418", [](const port_test::import_call&) { return 0x10u; });
  box(2, 3, 2, 9);
  poke32(kExamine, kWork);
  call(kChest, kWork);
  EXPECT_EQ(peek32(kExamine), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
}

// The box gun: its message, arming in the next frame, 45 frames of rest,
// a burst of three shots five frames apart when the player is reported,
// then 30 frames of rest.
TEST_F(RuinBoxTest, TheBoxGunArmsRestsAndFiresBursts) {
  put_words(kGunModes, {kMsgRun, kGunWait, 0, kGunFire, kGunBreak});
  poke32(kClosedMessageWord, 0x8008D000);
  answer_import("func_80030418", [](const port_test::import_call&) { return 0u; });
  box(0, 0, 0, 0);
  poke16(kWork + 8, 0);
  call(kGunMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke32(kExamine, kWork);
  call(kGunMain, kWork);  // 1 -> 2
  call(kGunMain, kWork);  // 2 -> 3
  call(kGunMain, kWork);  // the message
  const auto moji = calls_of("MojiTaskExec");
  ASSERT_EQ(moji.size(), 1u);
  EXPECT_EQ(moji[0].args[0], 4u);
  EXPECT_EQ(moji[0].args[1], 0x8008D000u);
  EXPECT_EQ(moji[0].args[2], uint32_t(-1));
  EXPECT_EQ(peek32(kExamine), 0u);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(count_of("func_800341BC"), 0u) << "closed: a contact shape only";
  call(kGunMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u) << "armed in the next frame";
  EXPECT_EQ(peek32(kWork + 780), 0x048C0002u);
  EXPECT_EQ(calls_of("func_800341BC").back().args[6], 0x048C0002u);
  int rest = 0;
  while (peek8(kWork + 8) == 1 && rest < 100) {
    call(kGunMain, kWork);
    ++rest;
  }
  EXPECT_EQ(rest, 45);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  for (int i = 0; i < 3; ++i) call(kGunMain, kWork);
  EXPECT_EQ(peek32(kMask268), 0u) << "no shot while the player is not reported";
  in_range = true;
  std::vector<int> shot_frames;
  int frame = 0;
  while (peek8(kWork + 8) == 3 && frame < 100) {
    const uint32_t before = peek32(kMask268);
    call(kGunMain, kWork);
    ++frame;
    if (peek32(kMask268) != before) shot_frames.push_back(frame);
  }
  EXPECT_EQ(shot_frames, (std::vector<int>{2, 7, 12}));
  rest = 0;
  while (peek8(kWork + 8) == 1 && rest < 100) {
    call(kGunMain, kWork);
    ++rest;
  }
  EXPECT_EQ(rest, 30);
}

// Hit points equal to the damage break the gun (mode 4) in that frame; one
// more keeps it firing, flashed; a hit without kind bits is ignored.
TEST_F(RuinBoxTest, TheBoxGunsDamage) {
  const struct {
    uint32_t hit;
    int32_t hp;
    uint32_t mode;
    int32_t hp_after;
    bool flash;
  } cases[] = {{0x08000006, 6, 4, 0, true},
               {0x08000006, 7, 3, 1, true},
               {0x00000006, 6, 3, 6, false},
               {0x38000000, 6, 3, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hp);
    import_calls.clear();
    poke16(kWork + 8, 3 | 2 << 8);
    poke16(kWork + 110, uint32_t(c.hp));
    poke16(kWork + 350, 0x4210);
    poke16(kWork + 778, 0);
    poke32(kWork + 800, c.hit);
    EXPECT_EQ(call(kGunDamage, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 8), c.mode);
    EXPECT_EQ(peek8(kWork + 9), c.mode == 4 ? 0u : 2u);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp_after);
    EXPECT_EQ(peek16(kWork + 350), c.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(peek16(kWork + 778), c.flash ? 10u : 0u);
    EXPECT_TRUE(sounds().empty());
  }
}

// The shot starts 110 sixteenths ahead and 60 units up; the box itself is
// put back where it was. A full pool gives 0.
TEST_F(RuinBoxTest, TheBoxGunsShotStartsAheadAndAbove) {
  answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
    poke16(c.args[0] + 20, peek16(c.args[0] + 20) + 7);  // the move along the facing
    poke32(c.args[0] + 28, peek32(c.args[0] + 28) + 0x70000);
    return 0u;
  });
  put_svector(kWork + 20, 100, -10, 200);
  put_svector(kWork + 44, 100, -10, 200);
  put_words(kWork + 28, {100 << 16, uint32_t(-10 * 65536), 200 << 16, 0x1234});
  put_words(kWork + 52, {100 << 16, uint32_t(-10 * 65536), 200 << 16, 0x1234});
  poke16(kWork + 86, 777);
  EXPECT_EQ(call(kGunShot, kWork), 1u);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].args[1], 110u);
  EXPECT_EQ(moves[0].args[2], 0u);
  EXPECT_EQ(peek8(kWork268), 3u);
  EXPECT_EQ(peek16(kWork268 + 2), 6u);
  expect_svector(kWork268 + 20, 107, -70, 200);
  EXPECT_EQ(peek_s32(kWork268 + 28), 107 * 65536);
  EXPECT_EQ(peek_s32(kWork268 + 32), -70 * 65536);
  EXPECT_EQ(peek_s32(kWork268 + 36), 200 * 65536);
  EXPECT_EQ(peek32(kWork268 + 156), 32u);
  EXPECT_EQ(peek32(kWork268 + 160), 16u);
  EXPECT_EQ(peek16(kWork268 + 100), 777u);
  expect_svector(kWork + 20, 100, -10, 200);
  EXPECT_EQ(peek_s32(kWork + 28), 100 * 65536);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{178});
  poke32(kMask268, 0xFFFFFFFF);
  EXPECT_EQ(call(kGunShot, kWork), 0u);
}

// The break leaves a blast at the offset point and the burst at the box;
// a full 72-byte pool keeps the box for another try.
TEST_F(RuinBoxTest, TheBrokenGunLeavesABlastAndIsReleased) {
  put_svector(kWork + 784, 5, 6, 7);
  poke32(kMask72, 0xFFFFFFFF);
  poke32(kMask72 + 4, 0xFFFFFFFF);
  call(kGunBreak, kWork);
  EXPECT_EQ(peek8(kWork), 1u);
  EXPECT_EQ(count_of("func_80047148"), 0u);
  poke32(kMask72, 0);
  call(kGunBreak, kWork);
  EXPECT_EQ(peek8(kWork), 0u);
  EXPECT_EQ(peek16(kWork72 + 2), 0x80u);
  EXPECT_EQ(peek8(kWork72), 5u);
  expect_svector(kWork72 + 56, 5, 6, 7);
  ASSERT_EQ(count_of("func_80047148"), 1u);
  EXPECT_EQ(calls_of("func_80047148")[0].args[1], kWork + 20);
}

}  // namespace

}  // namespace ruin_box_test
