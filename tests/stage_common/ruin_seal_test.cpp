// The question seal in its copies: set-up with its companion, the question
// on the asking flag, refusals per stage, the opening (sound once, 64 frames
// of flattening, the end in the 65th), a full pool, its hit volume and its
// frame's matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_seal_test {

namespace {

using namespace ruin_test;

struct seal_copy {
  const port::module_def* module;
  uint32_t top, init, ask, modes;
};
const seal_copy kSeal0E{&q5_st0e::kModule, 0x8010B810, 0x8010B89C, 0x8010B9D0, 0x8011068C};
const seal_copy kSeal13{&q5_st13::kModule, 0x80107480, 0x8010750C, 0x80107640, 0x801177A8};
const seal_copy kSeal14{&q5_st14::kModule, 0x80103950, 0x801039DC, 0x80103B10, 0x80115568};

constexpr uint32_t kSealSlot = 10;

class SealTest : public RuinTest {
 protected:
  uint32_t seal(const seal_copy& c, uint32_t stage_byte) {
    stage(stage_byte);
    load(c.module);
    writes_player_state();  // the question holds the player's action byte
    // As the placement leaves it: allocated, drawn, subtype 4, sub-id 5.
    const uint32_t w = take_patterned(kPool80, kSealSlot, 224 + kSealSlot);
    as_allocated(w, false);
    poke8(w, 1);
    poke8(w + 3, 4);
    poke8(w + 12, 5);
    put_svector(w + 56, 100, -200, 300);
    return w;
  }
  // A seal as its set-up leaves it: waiting (mode 1, behaviour and sub-state
  // 0) at full height, no companion.
  uint32_t waiting(const seal_copy& c, uint32_t stage_byte) {
    const uint32_t w = seal(c, stage_byte);
    poke16(w + 8, 1);
    poke8(w + 10, 0);
    poke32(w + 44, 4096);
    poke32(w + 72, 0);
    return w;
  }
  // A companion in slot 3 as made: allocated, class 22, drawn.
  uint32_t companion_work() {
    const uint32_t companion = take_patterned(kPool80, 3, 227);
    as_allocated(companion, false);
    poke8(companion, 1);
    poke16(companion + 2, 22);
    return companion;
  }
  // A seal asked already, at full height, with a companion in slot 3.
  uint32_t asked(const seal_copy& c, uint32_t stage_byte) {
    const uint32_t w = waiting(c, stage_byte);
    poke8(w + 10, 1);
    poke32(w + 72, companion_work());
    return w;
  }
  // The hit volume of every asking frame: 150 above the seal, size 150,
  // owner its slot id, results in +48/+52, attack word 0x4000001.
  static port_test::expected_call volume(uint32_t w) {
    return {"func_800341BC",
            {port_test::any_word, 150u, 0u, 0x8000u, 224 + kSealSlot, w + 48, 0x4000001u, 0u, 128u}};
  }
  // The set-up's calls: the model by the stage's sub-id byte, the
  // companion asked for, then the first asking frame (its volume and the
  // asking flag, clear here).
  void expect_set_up_calls(uint32_t w, uint32_t sub_id_offset, uint32_t asking) {
    expect_calls({{"func_8002F9C4", {w, w + sub_id_offset}},
                  {"func_80031734"},
                  volume(w),
                  {"Sce_flag_test", {asking}}});
  }
  // The seal set up: drawn at its position, the unturned matrix at full
  // height, running, waiting, its colour and its companion's address.
  void expect_seal_set_up(uint32_t w, uint32_t companion) {
    expect_effect(w, {{0, 1, peek8(w) | 6u}, {8, 2, 1},       {10, 1, 0},    {24, 4, 4096},
                      {28, 4, 0},            {32, 4, 4096},   {36, 4, 0},    {40, 4, 4096},
                      {44, 4, 4096},         {48, 4, 0},      {52, 4, 0},    {64, 4, 0x2E808080},
                      {72, 4, companion}});
  }
  // The import calls' names in order, of the given ones.
  std::vector<std::string> order_of(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls)
      for (const char* n : names)
        if (c.name == n) out.push_back(n);
    return out;
  }
};

// The cases that hold for every copy run on each (its `cp`).
class SealTestCopy : public SealTest, public testing::WithParamInterface<seal_copy> {
 protected:
  const seal_copy& cp = GetParam();
};

TEST_F(SealTest, ASealIsSetUpWithItsCompanionAtTheStagesSpot) {
  const struct {
    const seal_copy& copy;
    uint32_t stage;
    uint32_t sub_id_offset, asking;
    int32_t x, y, z;
  } cases[] = {{kSeal0E, 0x0E, 3, 1544, 1278, -598, 2816},
               {kSeal13, 0x13, 12, 1541, -256, -220, 768},
               {kSeal14, 0x14, 12, 1541, -256, -220, 768}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy.module->name);
    forget_calls();
    poke32(kPool80.mask, 0);
    const uint32_t w = seal(c.copy, c.stage);
    fill_pattern(kPool80.work(0), 80);
    poke8(kPool80.work(0) + 1, 224);
    fill_pattern(w + 8, 4);    // the mode, behaviour and sub-state the set-up writes
    fill_pattern(w + 24, 32);  // the matrix, the height and the volume's words
    expect_set_up_calls(w, c.sub_id_offset, c.asking);
    expect_seal_set_up(w, kPool80.work(0));
    // The companion as the allocator hands it out (run flags 3, bytes +4,
    // +5, +7 and the words +8, +12, +16 cleared), then class 22, drawn,
    // mode 0, at the stage's spot.
    expect_effect(kPool80.work(0), {{0, 1, 1},
                                    {2, 2, 22},
                                    {4, 1, 0},
                                    {5, 1, 0},
                                    {6, 1, 3},
                                    {7, 1, 0},
                                    {8, 4, 0},
                                    {12, 4, 0},
                                    {16, 4, 0},
                                    {56, 2, uint32_t(c.x) & 0xFFFF},
                                    {58, 2, uint32_t(c.y) & 0xFFFF},
                                    {60, 2, uint32_t(c.z) & 0xFFFF}});
    call(c.copy.init, w);
    EXPECT_EQ(peek8(w) & 6, 6u);
    EXPECT_EQ(peek32(w + 44), 4096u);
    EXPECT_EQ(peek16(w + 8), 1u);
    EXPECT_EQ(peek8(w + 10), 0u);
    EXPECT_EQ(peek32(w + 64), 0x2E808080u);
    EXPECT_EQ(args_of("func_8002F9C4", 2),
              (std::vector<std::vector<uint32_t>>{{w, w + c.sub_id_offset}}));
    const uint32_t companion = kPool80.work(0);
    EXPECT_EQ(peek32(w + 72), companion);
    EXPECT_EQ(peek8(companion), 1u);
    EXPECT_EQ(peek16(companion + 2), 22u);
    EXPECT_EQ(peek32(companion + 8), 0u);
    EXPECT_EQ(peek32(companion + 12), 0u);
    expect_svector(companion + 56, c.x, c.y, c.z);
    // Its first frame at once: the hit volume.
    EXPECT_EQ(calls_of("func_800341BC").size(), 1u);
  }
}

// MENDED: a full pool leaves +72 0, so the end touches no other work.
TEST_P(SealTestCopy, AFullPoolLeavesNoCompanionToEnd) {
  const uint32_t w = seal(cp, 0x14);
  const uint32_t other = companion_work();
  poke8(other + 8, 1);
  poke32(w + 72, other);  // left by the slot's last occupant
  poke32(kPool80.mask, 0xFFFFFFFF);
  expect_set_up_calls(w, 12, 1541);
  expect_seal_set_up(w, 0);
  call(cp.init, w);
  EXPECT_EQ(peek32(w + 72), 0u);
  set_flag(1544);
  poke32(w + 44, 0);
  poke8(w + 10, 1);
  // Opened at height 0: the sound, then at once the closing flag and the
  // fade; no companion to end.
  expect_calls({volume(w),
                {"Sce_flag_test", {1544u}},
                {"Sound_call2", {378u, w + 56}},
                {"Sce_flag_on", {39u}},
                {"func_80017C30", {8u}}});
  expect_effect(w, {{8, 1, 2}, {11, 1, 1}});
  expect_effect(other, {});
  call(cp.ask, w);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(peek8(other + 8), 1u);
}

TEST_F(SealTest, TheQuestionOpensOnTheStagesAskingFlagOnce) {
  const struct {
    const seal_copy& copy;
    uint32_t stage, asking, other;
  } cases[] = {{kSeal0E, 0x0E, 1544, 1541}, {kSeal13, 0x13, 1541, 1544},
               {kSeal14, 0x14, 1541, 1544}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy.module->name);
    forget_calls();
    fill(kFlagBytes, 256, 0);
    const uint32_t w = waiting(c.copy, c.stage);
    set_flag(c.other);
    expect_calls({volume(w), {"Sce_flag_test", {c.asking}}});
    expect_effect(w, {});
    call(c.copy.ask, w);
    EXPECT_TRUE(calls_of("MojiTaskKill").empty());
    EXPECT_EQ(peek8(w + 10), 0u);
    set_flag(c.asking);
    poke32(kMojiMask, kWindowBusy);  // the question runs
    // The windows closed, message 9 in window 0, asked; the window runs.
    expect_calls({volume(w),
                  {"Sce_flag_test", {c.asking}},
                  {"MojiTaskKill"},
                  {"MojiTaskExec2", {0u, 9u}}});
    expect_effect(w, {{10, 1, 1}});
    expect_effect(kPlActionFlags, 1, {{0, 1, peek8(kPlActionFlags) | 0x40u}});  // in conversation
    call(c.copy.ask, w);
    EXPECT_EQ(order_of({"MojiTaskKill", "MojiTaskExec2"}),
              (std::vector<std::string>{"MojiTaskKill", "MojiTaskExec2"}));
    EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 9}}));
    EXPECT_EQ(peek8(w + 10), 1u);
    EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0x40u);
    expect_calls({volume(w)});
    expect_effect(w, {});
    call(c.copy.ask, w);
    EXPECT_EQ(messages().size(), 1u);
  }
}

// Another answer, or the opening flag clear, returns the seal to waiting;
// stages 0E and 14 clear the asking flag, stage 13 asks again at once.
TEST_F(SealTest, ARefusalReturnsToWaitingAndClearsTheAskingFlagBystage) {
  const struct {
    const char* name;
    const seal_copy& copy;
    uint32_t stage, asking, opening, answer;
    bool asking_after;
  } cases[] = {{"0E, second answer", kSeal0E, 0x0E, 1544, 1547, 1, false},
               {"0E, opening flag clear", kSeal0E, 0x0E, 1544, 0, 0, false},
               {"14, second answer", kSeal14, 0x14, 1541, 1544, 1, false},
               {"13, second answer", kSeal13, 0x13, 1541, 1544, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forget_calls();
    fill(kFlagBytes, 256, 0);
    set_flag(c.asking);
    if (c.opening) set_flag(c.opening);
    poke8(kPlActionFlags, 0x40);
    poke32(kMojiMask, c.answer);
    const uint32_t w = asked(c.copy, c.stage);
    // The opening flag read; back to waiting, stages 0E and 14 clearing
    // the asking flag.
    std::vector<port_test::expected_call> calls = {volume(w), {"Sce_flag_test", {c.opening ? c.opening : 1547u}}};
    if (!c.asking_after) calls.push_back({"Sce_flag_off", {c.asking}});
    expect_calls(calls);
    expect_effect(w, {{10, 1, 0}});
    expect_effect(kPlActionFlags, 1, {{0, 1, 0}});  // the conversation bit let go
    call(c.copy.ask, w);
    EXPECT_EQ(peek8(w + 10), 0u);
    EXPECT_EQ(peek8(kPlActionFlags), 0u);
    EXPECT_EQ(flag(c.asking), c.asking_after);
    EXPECT_EQ(peek32(w + 44), 4096u);
    EXPECT_TRUE(sounds().empty());
    // Stage 13 asks again at once, and the same answer refuses again.
    if (c.asking_after) {
      expect_calls({volume(w),
                    {"Sce_flag_test", {c.asking}},
                    {"MojiTaskKill"},
                    {"MojiTaskExec2", {0u, 9u}},
                    {"Sce_flag_test", {c.opening}}});
      // Asked (the conversation bit set) and refused (cleared) in one frame.
      expect_effect(kPlActionFlags, 1, {{0, 1, 0}});
    } else {
      expect_calls({volume(w), {"Sce_flag_test", {c.asking}}});
    }
    expect_effect(w, {});
    call(c.copy.ask, w);
    EXPECT_EQ(messages().size(), c.asking_after ? 1u : 0u);
  }
}

// The first answer with the opening flag set: sound 378 once, the height
// down 64 a frame to exactly 0 after 64 frames, and in the 65th the closing
// flag, the fade and the end of seal and companion.
TEST_F(SealTest, TheOpeningFlattensOver64FramesAndEndsInThe65th) {
  const struct {
    const seal_copy& copy;
    uint32_t stage, asking, opening, closing;
  } cases[] = {{kSeal0E, 0x0E, 1544, 1547, 30}, {kSeal14, 0x14, 1541, 1544, 39}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy.module->name);
    forget_calls();
    fill(kFlagBytes, 256, 0);
    set_flag(c.asking);
    set_flag(c.opening);
    poke32(kMojiMask, 0);
    poke8(kPlActionFlags, 0x40);
    const uint32_t w = asked(c.copy, c.stage);
    const uint32_t companion = peek32(w + 72);
    forget_also_writes();
    also_writes_works_listed(w + 72, 1);  // the seal ends its companion
    writes_player_state();  // and lets the player's action byte go
    // The first opening frame sounds 378 once; every frame lowers the
    // height by 64.
    expect_calls({volume(w), {"Sce_flag_test", {c.opening}}, {"Sound_call2", {378u, w + 56}}});
    expect_effect(w, {{11, 1, 1}, {44, 4, 4096 - 64}});
    call(c.copy.ask, w);
    set_flag(c.asking, false);  // no longer needed
    for (uint32_t i = 1; i < 64; ++i) {
      expect_calls({volume(w), {"Sce_flag_test", {c.opening}}});
      expect_effect(w, {{44, 4, 4096 - 64 * (i + 1)}});
      call(c.copy.ask, w);
    }
    EXPECT_EQ(peek32(w + 44), 0u);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_FALSE(flag(c.closing));
    EXPECT_TRUE(calls_of("func_80017C30").empty());
    // At height 0: release, the closing flag, the companion's end, fade 8.
    expect_calls({volume(w),
                  {"Sce_flag_test", {c.opening}},
                  {"Sce_flag_on", {c.closing}},
                  {"func_80017C30", {8u}}});
    expect_effect(w, {{8, 1, 2}});
    expect_effect(companion, {{8, 1, 2}});
    expect_effect(kPlActionFlags, 1, {{0, 1, 0}});  // the conversation bit let go
    call(c.copy.ask, w);
    EXPECT_EQ(peek8(w + 8), 2u);
    EXPECT_EQ(peek8(companion + 8), 2u);
    EXPECT_TRUE(flag(c.closing));
    EXPECT_EQ(peek8(kPlActionFlags), 0u);
    EXPECT_EQ(args_of("func_80017C30", 1), (std::vector<std::vector<uint32_t>>{{8}}));
    EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{378, w + 56}}));
    EXPECT_EQ(peek8(w + 11), 1u);
  }
}

TEST_P(SealTestCopy, TheSealsHitVolumeStands150AboveIt) {
  const uint32_t w = waiting(cp, 0x13);
  std::vector<int32_t> centre;
  answer_import("func_800341BC", [&](const port_test::import_call& c) {
    centre = {peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)};
    return 1u;
  });
  expect_calls({volume(w), {"Sce_flag_test", {1541u}}});
  expect_effect(w, {});
  call(cp.ask, w);
  EXPECT_EQ(centre, (std::vector<int32_t>{100, -350, 300}));
  const auto a = args_of("func_800341BC", 9)[0];
  EXPECT_EQ(std::vector<uint32_t>(a.begin() + 1, a.end()),
            (std::vector<uint32_t>{150, 0, 0x8000, 224 + kSealSlot, w + 48, 0x4000001, 0, 128}));
}

// The seal's frame: its mode routine first, then the matrix turned a
// quarter about y and scaled by its height at that moment.
TEST_P(SealTestCopy, TheSealsFrameTurnsAndScalesTheMatrixAfterItsMode) {
  const uint32_t w = seal(cp, 0x14);
  poke8(w + 8, 2);
  put_words(cp.modes, {kRoutineA, kRoutineA, kRoutineB});
  by_address = [&](const port_test::address_call&) {
    poke32(w + 44, 1000);
    return 0u;
  };
  std::vector<int32_t> rot, scale;
  answer_import("RotMatrixYXZ", [&](const port_test::import_call& c) {
    rot = {peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)};
    EXPECT_EQ(c.args[1], w + 24);
    return 0u;
  });
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = {peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)};
    EXPECT_EQ(c.args[0], w + 24);
    return 0u;
  });
  // The mode's routine (mode 2, whose stand-in sets the height), then the
  // matrix turned and scaled.
  expect_calls({{kRoutineB, {w}},
                {"RotMatrixYXZ", {port_test::any_word, w + 24}},
                {"ScaleMatrix", {w + 24, port_test::any_word}}});
  expect_effect(w, {{44, 4, 1000}});
  call(cp.top, w);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineB});
  EXPECT_EQ(rot, (std::vector<int32_t>{0, 1024, 0}));
  EXPECT_EQ(scale, (std::vector<int32_t>{4096, 1000, 4096}));
}

const seal_copy kCopies[] = {kSeal0E, kSeal13, kSeal14};

INSTANTIATE_TEST_SUITE_P(Copies, SealTestCopy, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<seal_copy>& i) {
                           return std::string(i.param.module->name);
                         });

}  // namespace

}  // namespace ruin_seal_test
