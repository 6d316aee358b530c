// Stage 19's service points and treasure boxes on the stage's tables: the
// fresh set-up outside stage 05, talk and hits from the front or behind
// (three in one frame included), the paid refill's price, the opening's
// nine effects at the stage's offsets, the fourth break's flag; the boxes'
// records, contents, amount, the open box's wobble from the stage's
// angles, the lid's landing turn and the full pools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_service_box_test {

using st19_fixture::St19Test;

constexpr uint32_t kPointInit = 0x8010C950;
constexpr uint32_t kPointIdle = 0x8010CAAC;
constexpr uint32_t kPaidRefill = 0x8010CCF0;
constexpr uint32_t kPointHit = 0x8010CFF8;
constexpr uint32_t kPairCycle = 0x8010D62C;
constexpr uint32_t kOffsets = 0x80118280;
constexpr uint32_t kBoxInit = 0x8010D754;
constexpr uint32_t kBoxBreak = 0x8010D8D4;
constexpr uint32_t kBoxOpen = 0x8010DA30;
constexpr uint32_t kBoxInitWithLid = 0x8010DDB4;
constexpr uint32_t kBoxWobble = 0x8010DE8C;
constexpr uint32_t kBoxLidRun = 0x8010DF18;
constexpr uint32_t kBoxHasContent = 0x8010E110;
constexpr uint32_t kBox2Init = 0x8010E320;
constexpr uint32_t kBox2Break = 0x8010E5F0;
constexpr uint32_t kBox2HasContent = 0x8010E66C;
constexpr uint32_t kWobble = 0x801182C0;

constexpr uint32_t kWork80 = 0x800BF118;
constexpr uint32_t kWork80Mask = 0x800989CC;
constexpr uint32_t kPoint = kWork80 + 80 * 2;  // slot 2
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kStageRoom = 0x800C1B60;
constexpr uint32_t kTextMask = 0x80098A58;
constexpr uint32_t kMessageTable = 0x8008CACC;

class St19ServiceBoxTest : public St19Test {
 protected:
  St19ServiceBoxTest() {
    also_writes(0x800B51B8, 2);  // the player's mode and action state bytes
    for (uint32_t n = 200; n <= 220; ++n) poke32(kMessageTable + 4 * n, 0x80200000 + n);
    for (uint32_t k = 0; k < 4; ++k) poke16(kOffsets + 4 * k, 10 * (k + 1));
    answer_import("func_80031EF0", [this](const port_test::import_call&) { return front; });
    answer_import("func_8004327C", [this](const port_test::import_call& c) {
      return uint32_t(money + int32_t(c.args[0]));
    });
    answer_import("rand", [this](const port_test::import_call&) { return rand_value; });
    // The 72-byte allocator hands out its work as it does in the game.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effect != 0) as_allocated(effect, false);
      return effect;
    });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    for (const char* quiet : {"func_8003A13C", "func_8004324C", "func_80051B68", "func_800341BC",
                              "func_8002F9C4", "RotMatrixX", "RotMatrixY", "RotMatrixZ",
                              "func_80031A4C", "MojiTaskExec", "MojiTaskKill", "func_80043294",
                              "func_80043340", "Sound_call2", "func_8001E3F0", "func_8001E390",
                              "func_8005C150", "func_80063BC8", "func_80042314"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    poke16(kStageRoom, 0x0119);
    point(0);
  }

  // An 80-byte work over what its record held (the pattern), as the
  // allocator hands it out.
  void fresh(uint32_t w) {
    fill_pattern(w, 80);
    as_allocated(w, false);
  }
  // Point 2 facing 1 in state 1, history `history`, at (500, -100, 700).
  void point(uint32_t history) {
    fresh(kPoint);
    poke8(kPoint + 0, 0x07);
    poke8(kPoint + 1, 0x44);
    poke8(kPoint + 3, 1);
    poke8(kPoint + 8, 1);
    poke8(kPoint + 12, history);
    poke8(kPoint + 13, 2);
    put_svector(kPoint + 56, 500, -100, 700);
    import_calls.clear();
  }
  void run(uint32_t routine, uint32_t step) {
    poke8(kPoint + 8, 2);
    poke8(kPoint + 10, step);
    call(routine, kPoint);
  }
  uint32_t step() { return peek8(kPoint + 10); }
  std::vector<uint32_t> messages() {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("MojiTaskExec")) out.push_back(c.args[1] - 0x80200000);
    return out;
  }
  // A box of class 9, number 5, kind and item as given, at (100, -100, 300).
  void box(uint32_t type, uint32_t kind, uint32_t item) {
    fresh(kPoint);
    put_words(kPoint, {0x00090207 | type << 24, 0, 0x3C000001});  // state 1, +11 = 60
    poke8(kPoint + 12, 5);
    poke8(kPoint + 13, kind);
    poke8(kPoint + 14, item);
    put_svector(kPoint + 56, 100, -100, 300);
    poke16(kPoint + 62, 0);  // no gate: its set-up moved the placed one to +68
    poke32(kPoint + 68, 0);
    import_calls.clear();
  }
  std::vector<std::string> rotations() const {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls)
      if (c.name.rfind("RotMatrix", 0) == 0)
        out.push_back(c.name.substr(9) + std::to_string(int32_t(c.args[0])));
    return out;
  }

  uint32_t front = 1;
  int32_t money = 100;
  uint32_t rand_value = 0;
  uint32_t effect = kEffect;
};

// In stage 19 the set-up never reads the point's flags: a point whose
// "broken" flag is set still starts, closed and unbought, with the stage's
// talk box.
TEST_F(St19ServiceBoxTest, APointStartsFreshInStage19) {
  for (uint32_t f = 1673; f <= 1675; ++f) set_flag(f);
  point(0x55);
  poke8(kPoint + 8, 0);
  // Outside stage 05's room 01 no flag is read: turned by type 1 (1024),
  // the record, colour, counter 40 and a clean history.
  expect_calls({{"func_8002F9C4", {kPoint, kPoint + 3}}, {"RotMatrixY", {1024, kPoint + 24}}});
  expect_effect(kPoint, {{8, 1, 1},   {9, 1, 0},   {10, 1, 0},  {12, 1, 0},   {15, 1, 40},
                         {16, 4, 0x80118274},      {24, 2, 4096}, {26, 2, 0}, {28, 2, 0},
                         {30, 2, 0},  {32, 2, 4096}, {34, 2, 0}, {36, 2, 0},  {38, 2, 0},
                         {40, 4, 4096}, {44, 4, 0}, {48, 4, 0}, {52, 4, 0}, {64, 4, 0x808080}, {72, 4, 0}, {76, 4, 0}});
  call(kPointInit, kPoint);
  EXPECT_TRUE(calls_of("func_80031A4C").empty());
  EXPECT_EQ(peek8(kPoint + 12), 0u);
  EXPECT_EQ(peek8(kPoint + 3), 1u);
  EXPECT_EQ(peek8(kPoint + 8), 1u);
  EXPECT_EQ(peek32(kPoint + 16), 0x80118274u);
}

// Talk and strikes: from the front a talk picks its reply, a bit-29 hit
// opens the hit mode; a bit-31 hit breaks from any side; facing away only
// bit 31 counts. With all three in one frame the state stops at 2 and the
// bit-31 hit's mode and step stand.
TEST_F(St19ServiceBoxTest, TalkAndHitsFromTheFrontOrBehind) {
  const struct {
    const char* what;
    uint32_t front, hit;
    bool talk;
    uint32_t state, mode, step, reply, history;
  } cases[] = {
      {"front, talk", 1, 0, true, 2, 2, 0, 204, 0x00},
      {"behind, talk", 0, 0, true, 1, 0, 0, 0, 0x00},
      {"front, bit 29", 1, 0x20000010, false, 2, 3, 0, 0, 0x00},
      {"behind, bit 29", 0, 0x20000010, false, 1, 0, 0, 0, 0x00},
      {"facing away, bit 31", 0, 0x80000010, false, 2, 3, 30, 0, 0x08},
      {"front, bit 31", 1, 0x80000010, false, 2, 3, 30, 0, 0x08},
      {"front, talk and bit 29", 1, 0x20000010, true, 2, 3, 0, 204, 0x00},
      {"front, talk, bits 29 and 31", 1, 0xA0000010, true, 2, 3, 30, 204, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    point(0);
    front = c.front;
    poke32(kTalkTarget, c.talk ? kPoint : 0);
    poke32(kPoint + 72, c.hit);
    // The front test: the point's front (type 1: 0) within 511, the player
    // facing it within 511.
    expect_calls({{"func_80031EF0", {kPoint + 56, 0, 511, kPlayer + 20, 0, 511}}});
    expect_effect(kPoint, {{8, 1, c.state}, {9, 1, c.mode}, {10, 1, c.step}, {11, 1, c.reply},
                           {12, 1, c.history}});
    call(kPointIdle, kPoint);
    EXPECT_EQ(peek8(kPoint + 8), c.state);
    EXPECT_EQ(peek8(kPoint + 9), c.mode);
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(peek8(kPoint + 11), c.reply);
    EXPECT_EQ(peek8(kPoint + 12), c.history);
  }
}

// The refill costs 10: with 9 the point says 207 and takes nothing; with
// 10 it takes 10 and goes on; stage 19 sets no flag for the purchase.
TEST_F(St19ServiceBoxTest, TheRefillNeedsTenMoney) {
  poke32(kTextMask, 0);
  money = 9;
  expect_calls({{"func_8004327C", {uint32_t(-10)}}, {"MojiTaskExec", {0, 0x80200000 + 207, uint32_t(-1)}}});
  expect_effect(kPoint, {{8, 1, 2}, {10, 1, 20}});
  run(kPaidRefill, 3);
  EXPECT_EQ(messages(), std::vector<uint32_t>{207});
  EXPECT_TRUE(calls_of("func_80043294").empty());
  EXPECT_EQ(step(), 20u);
  point(0);
  money = 10;
  set_flag(1675, false);
  expect_calls({{"func_8004327C", {uint32_t(-10)}}, {"func_80043294", {uint32_t(-10), 0, 0}}});
  expect_effect(kPoint, {{8, 1, 2}, {10, 1, 4}, {14, 1, 16}});
  run(kPaidRefill, 3);
  ASSERT_EQ(calls_of("func_80043294").size(), 1u);
  EXPECT_EQ(calls_of("func_80043294")[0].args[0], uint32_t(-10));
  EXPECT_EQ(step(), 4u);
  // Healed: message 206, its sound, life to the maximum; no flag outside
  // stage 05.
  expect_calls({{"MojiTaskExec", {0, 0x80200000 + 206, uint32_t(-1)}},
                {"Sound_call2", {319, kPoint + 56}},
                {"func_80043340", {uint32_t(peek_s16(0x800B5260)), 0}}});
  expect_effect(kPoint, {{8, 1, 2}, {10, 1, 9}, {12, 1, 1}});
  expect_effect(0x800B51B8, 2, {{1, 1, 20}});  // player state 20
  run(kPaidRefill, 8);
  EXPECT_EQ(peek8(kPoint + 12), 0x01u);
  EXPECT_FALSE(flag(1675));
}

// Opening throws nine effect works, one every fourth frame, at the point's
// x plus the stage's offset for its facing, 200 above it; then message 208.
TEST_F(St19ServiceBoxTest, OpeningThrowsNineEffectsAtTheStagesOffset) {
  // Step 20: the opened type 5 bound, the rotation of type 1, the counter
  // cleared, the opening sound.
  expect_calls({{"func_8002F9C4", {kPoint, kPoint + 3}},
                {"RotMatrixY", {1024, kPoint + 24}},
                {"Sound_call2", {164, kPoint + 56}}});
  expect_effect(kPoint, {{3, 1, 5},     {8, 1, 2},     {10, 1, 21},   {11, 1, 0},
                         {24, 2, 4096}, {26, 2, 0},    {28, 2, 0},    {30, 2, 0},
                         {32, 2, 4096}, {34, 2, 0},    {36, 2, 0},    {38, 2, 0},
                         {40, 4, 4096}, {44, 4, 0}, {48, 4, 0}, {52, 4, 0}});
  run(kPointHit, 20);
  EXPECT_EQ(peek8(kPoint + 3), 5u);
  std::vector<int> frames;
  for (int frame = 0; step() != 23 && frame < 100; ++frame) {
    const uint32_t before = step();
    if (before == 21) fill_pattern(kEffect, 72);
    // By the step and timer the frame finds: 21 makes a work and sets the
    // timer 2; 22 counts it down, then goes back to 21 with one more, or
    // past the ninth on to 23.
    const uint32_t timer = peek8(kPoint + 14), count = peek8(kPoint + 11);
    if (before == 21) {
      expect_calls({{"func_80031618"}});
      expect_effect(kPoint, {{10, 1, 22}, {14, 1, 2}});
      // A class 11 type 3 effect at the point's x plus the facing-1 offset
      // 20, 200 above it.
      expect_effect(kEffect, merged({handed(), {{0, 1, 1}, {2, 2, 0x030B}, {9, 1, 4},
                                                  {12, 4, 0x08140000}, {28, 2, 520},
                                                  {30, 2, uint32_t(-300) & 0xFFFF}, {32, 2, 700}}}));
    } else if (timer) {
      expect_calls({});
      expect_effect(kPoint, {{14, 1, timer - 1}});
    } else {
      expect_calls({});
      if (count > 7) expect_effect(kPoint, {{10, 1, 23}, {11, 1, 0}});
      else expect_effect(kPoint, {{10, 1, 21}, {11, 1, count + 1}});
    }
    call(kPointHit, kPoint);
    if (before == 21 && step() == 22) frames.push_back(frame);
  }
  ASSERT_EQ(frames.size(), 9u);
  for (size_t i = 1; i < 9; ++i) EXPECT_EQ(frames[i] - frames[i - 1], 4);
  EXPECT_EQ(peek16(kEffect + 2), 0x030Bu);
  EXPECT_EQ(peek_s16(kEffect + 28), 520);  // 500 + the facing-1 offset 20
  EXPECT_EQ(peek_s16(kEffect + 30), -300);
  EXPECT_EQ(peek_s16(kEffect + 32), 700);
  expect_calls({{"MojiTaskExec", {0, 0x80200000 + 208, uint32_t(-1)}}});
  expect_effect(kPoint, {{10, 1, 24}});
  call(kPointHit, kPoint);
  EXPECT_EQ(messages().back(), 208u);
}

// The break counter in flags 544 and 545 counts 1, 2, 3; the fourth break
// clears both and sets flag 736.
TEST_F(St19ServiceBoxTest, TheFourthBreakSetsFlag736) {
  set_flag(544, false);
  set_flag(545, false);
  const bool expect[4][2] = {{true, false}, {false, true}, {true, true}, {false, false}};
  // Both flags read, then the count's next value written.
  const std::vector<port_test::expected_call> tests = {{"Sce_flag_test", {544}},
                                                       {"Sce_flag_test", {545}}};
  const std::vector<std::vector<port_test::expected_call>> writes = {
      {{"Sce_flag_on", {544}}},
      {{"Sce_flag_off", {544}}, {"Sce_flag_on", {545}}},
      {{"Sce_flag_on", {544}}},
      {{"Sce_flag_off", {544}}, {"Sce_flag_off", {545}}, {"func_8001E390", {736}}}};
  for (int i = 0; i < 4; ++i) {
    std::vector<port_test::expected_call> calls = tests;
    calls.insert(calls.end(), writes[i].begin(), writes[i].end());
    expect_calls(calls);
    call(kPairCycle);
    EXPECT_EQ(flag(544), expect[i][0]) << i;
    EXPECT_EQ(flag(545), expect[i][1]) << i;
  }
  EXPECT_EQ(args_of("func_8001E390"), std::vector<uint32_t>{736});
}

// The two set-ups keep the stage's two talk boxes.
TEST_F(St19ServiceBoxTest, TheBoxSetUpsStoreTheStagesRecords) {
  for (const auto& c : {std::pair{kBoxInit, 0x801182B4u}, std::pair{kBox2Init, 0x801182E0u}}) {
    box(0, 2, 7);
    expect_calls({{"func_8002F9C4", {kPoint, kPoint + 3}}, {"RotMatrixY", {0, kPoint + 24}}});
    expect_effect(kPoint, {{8, 1, 2},    {16, 4, c.second}, {24, 2, 4096}, {26, 2, 0},  {28, 2, 0},
                           {30, 2, 0},   {32, 2, 4096},     {34, 2, 0},    {36, 2, 0},  {38, 2, 0},
                           {40, 4, 4096}, {44, 4, 0}, {48, 4, 0}, {52, 4, 0}, {62, 2, 0},       {64, 4, 0x808080}, {68, 4, 0}, {72, 4, 0},
                           {76, 4, 0}});
    call(c.first, kPoint);
    EXPECT_EQ(peek32(kPoint + 16), c.second);
  }
}

// Kind 1 with item 16 counts as empty for the first type only; item 0xFF,
// a closed gate flag or a taken box count as empty for both.
TEST_F(St19ServiceBoxTest, TheContentTestsOfBothTypes) {
  // The flags each reads before its answer: the gate's (when there is one)
  // and the box's taken flag 1024 + 5; the first type's kind 1 item 16
  // reads none.
  const port_test::expected_call gate = {"Sce_flag_test", {600}};
  const port_test::expected_call taken = {"Sce_flag_test", {1029}};
  const struct {
    const char* what;
    uint32_t kind, item, gate;
    bool gate_open, taken;
    uint32_t box, box2;
    std::vector<port_test::expected_call> box_calls, box2_calls;
  } cases[] = {
      {"plain", 2, 7, 0, false, false, 1, 1, {taken}, {taken}},
      {"kind 1 item 16", 1, 16, 0, false, false, 0, 1, {}, {taken}},
      {"item 0xFF", 0, 0xFF, 0, false, false, 0, 0, {taken}, {taken}},
      {"gate closed", 2, 7, 600, false, false, 0, 0, {gate}, {gate}},
      {"gate open", 2, 7, 600, true, false, 1, 1, {gate, taken}, {gate, taken}},
      {"taken", 2, 7, 0, false, true, 0, 0, {taken}, {taken}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    box(0, c.kind, c.item);
    poke32(kPoint + 68, c.gate);
    set_flag(600, c.gate_open);
    set_flag(1024 + 5, c.taken);
    expect_calls(c.box_calls);
    expect_effect(kPoint, {});
    EXPECT_EQ(call(kBoxHasContent, kPoint), c.box);
    expect_calls(c.box2_calls);
    expect_effect(kPoint, {});
    EXPECT_EQ(call(kBox2HasContent, kPoint), c.box2);
  }
}

// A money content of kind 0x80 + h and item l gives h x 256 + l, and marks
// the box taken.
TEST_F(St19ServiceBoxTest, AnAmountIsTheKindsLowBitsTimes256PlusTheItem) {
  const struct {
    uint32_t kind, item, amount;
  } cases[] = {{130, 7, 0x0207}, {255, 0x40, 0x7F40}, {255, 0xFE, 0x7FFE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    box(0, c.kind, c.item);
    set_flag(1024 + 5, false);
    poke8(kPoint + 9, 1);
    poke8(kPoint + 10, 1);
    expect_calls({{"Sce_flag_test", {1029}},
                  {"func_8005C150", {0, 1, c.amount, 0}},
                  {"Sce_flag_on", {1029}}});
    expect_effect(kPoint, {{10, 1, 2}});
    call(kBoxOpen, kPoint);
    const auto said = calls_of("func_8005C150");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].args[1], 1u);
    EXPECT_EQ(said[0].args[2], c.amount);
    EXPECT_TRUE(flag(1024 + 5));
  }
}

// The open box wobbles by the stage's angle for its turn (a quarter of it)
// and faces its turn x 64; the landed lid turns the box by its turn.
TEST_F(St19ServiceBoxTest, TheWobbleAndTheLidsLandingFollowTheTurn) {
  put_words(kWobble, {0xFFB00028, 0xFF600078, 0xFF1000C8, 0xFEC00118});
  box(1, 2, 7);
  poke8(kPoint + 11, 13);
  const std::vector<field_value> identity = {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0},
                                             {32, 2, 4096}, {34, 2, 0}, {36, 2, 0}, {38, 2, 0},
                                             {40, 4, 4096}, {44, 4, 0}, {48, 4, 0}, {52, 4, 0}};
  expect_calls({{"RotMatrixZ", {uint32_t(-60), kPoint + 24}}, {"RotMatrixY", {832, kPoint + 24}}});
  expect_effect(kPoint, identity);
  call(kBoxWobble, kPoint);
  EXPECT_EQ(rotations(), (std::vector<std::string>{"Z-60", "Y832"}));

  // A lid past its box's y - 80 closes the box turned by the box's +11.
  constexpr uint32_t kLid = kWork80;
  also_writes_works_listed(kLid + 68, 1);  // the lid closes its box
  box(1, 2, 7);
  poke8(kPoint + 11, 21);
  fresh(kLid);
  poke8(kLid, 7);
  poke8(kLid + 3, 2);
  poke8(kLid + 9, 2);
  poke32(kLid + 68, kPoint);
  poke32(kLid + 76, 0);           // the speed word: 0 now
  poke32(kLid + 72, 0x00100000);  // y 16, below -180
  // The lid falls (speed 0, then 4 faster) to y 16, past its box's
  // y - 80: the box closes, rebinds its closed model, turns by 21 x 64,
  // and the lid is freed.
  expect_calls({{"func_8002F9C4", {kPoint, kPoint + 3}},
                {"RotMatrixX", {0, kPoint + 24}},
                {"RotMatrixY", {1344, kPoint + 24}},
                {"RotMatrixZ", {0, kPoint + 24}},
                {"func_80031A4C", {kLid}}});
  expect_effect(kLid, {{58, 2, 16}, {72, 4, 0x00100000}, {76, 4, 0xFFFC0000}});
  std::vector<field_value> closed = identity;
  closed.insert(closed.end(), {{3, 1, 0}, {8, 2, 1}, {72, 4, 0}, {76, 4, 0}});
  expect_effect(kPoint, closed);
  call(kBoxLidRun, kLid);
  EXPECT_EQ(peek8(kPoint + 3), 0u);
  EXPECT_EQ(rotations(), (std::vector<std::string>{"X0", "Y1344", "Z0"}));
}

// With the pools full: no lid is made and the box stays closed; neither
// break copy makes its effect or frees the box, and each tries again.
TEST_F(St19ServiceBoxTest, FullPoolsLeaveTheBoxAsItIs) {
  box(0, 1, 16);
  poke32(kWork80Mask, 0xFFFFFFFF);
  expect_calls({{"func_80031734"}});  // the lid's 80-byte work: none
  expect_effect(kPoint, {});
  call(kBoxInitWithLid, kPoint);
  EXPECT_EQ(peek8(kPoint + 3), 0u);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());
  effect = 0;
  for (uint32_t entry : {kBoxBreak, kBox2Break}) {
    SCOPED_TRACE(entry);
    box(0, 2, 7);
    poke8(kPoint + 8, 2);
    expect_calls({{"func_80031618"}});  // the break's effect work: none
    expect_effect(kPoint, {});
    call(entry, kPoint);
    EXPECT_EQ(peek8(kPoint + 0), 7u);
    EXPECT_TRUE(calls_of("func_80031A4C").empty());
  }
}

}  // namespace st19_service_box_test
