// The two passers: the waits (fade first, then text window 0), the first
// walk, the jump on sub-cut 2 writing both position forms, the talking
// passer's messages, sounds and in-frame jump, and the model object's
// frame on the silent passer's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_passers_test {

using port_test::walker::kWork;

constexpr uint32_t kPasserMain = 0x801140FC;
constexpr uint32_t kInit = 0x801141EC, kRun = 0x801142A8;
constexpr uint32_t kInit2 = 0x80113DE4, kRun2 = 0x80113EA0;
constexpr uint32_t kRelease = 0x80114430, kRelease2 = 0x801140DC;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kTextFlags = 0x80098A5B;
constexpr uint32_t kSubCut = 0x800C4C51;

class St06PassersTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06PassersTest() : St06Records({&q5_st06::kModule}) {
    also_writes(port_test::kStageEventState + 9, 1);  // the second cut byte
    load(&q5_st06::kModule);
    for (const char* quiet : {"MojiTaskExec2", "Sound_call", "Sound_call2", "func_8001F158", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    as_allocated(kWork, true);
    poke16(kFade, 0);
    poke8(kTextFlags, 0);
    poke8(kSubCut, 0);
  }
  // One frame of a passer's run: the step's calls, then the move at the
  // speed the step leaves; the step's changes.
  void run(uint32_t routine, std::vector<port_test::expected_call> made,
           const std::vector<field_value>& fields) {
    int32_t speed = peek_s16(kWork + 68);
    for (const field_value& f : fields)
      if (f.offset == 68) speed = int16_t(f.value);
    made.push_back({"func_8002FEA4", {kWork, uint32_t(speed), 0, 0}});
    expect_calls(made);
    expect_effect(kWork, fields);
    call(routine, kWork);
  }
  // The jump to the fixed point: speed 320, both position forms, heading
  // 0, the timer of the second walk; then the step `next`.
  static std::vector<field_value> jump(uint32_t next) {
    return {{68, 2, 320},           {20, 2, 490},   {22, 2, uint16_t(-1)},
            {24, 2, uint16_t(-4877)}, {28, 4, 490u << 16}, {32, 4, 0xFFFF0000},
            {36, 4, uint32_t(-4877) << 16}, {86, 2, 0}, {12, 1, 222}, {9, 1, next}};
  }
  std::vector<uint32_t> moves() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8002FEA4")) out.push_back(c.args[1]);
    return out;
  }
};

TEST_F(St06PassersTest, TheSetUpsDifferInTheirCollisionRecord) {
  for (auto [entry, record] : {std::pair{kInit, 0x80125470u}, std::pair{kInit2, 0x80125458u}}) {
    as_allocated(kWork, true);
    ground = -12;
    put_words(kWork + 8, {0x05050500});
    poke8(kWork, 0x01);
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
                  {"func_800322A8", {kWork, 2, 0}}});
    expect_effect(kWork, {{100, 2, 128}, {0, 1, 0x03}, {344, 2, 512}, {346, 2, 512},
                          {348, 2, 512}, {350, 2, 0x4210}, {120, 4, record},
                          {22, 2, uint16_t(-12)}, {176, 4, 0}, {110, 2, 0}, {88, 2, 0},
                          {84, 2, 0}, {16, 4, 0}, {68, 4, 0}, {72, 4, 0}, {8, 4, 1},
                          {32, 4, uint32_t(-12) << 16}});
    call(entry, kWork);
    EXPECT_EQ(peek8(kWork), 0x03u) << "drawn";
    EXPECT_EQ(peek32(kWork + 120), record);
    EXPECT_EQ(peek32(kWork + 8), 1u);
    EXPECT_EQ(peek_s16(kWork + 22), -12);
    EXPECT_EQ(peek16(kWork + 100), 128u);
  }
}

// The fade first, then text window 0; a window never opened lets it walk
// on the first frame after the fade; 160 moves of 512, then it stands.
TEST_F(St06PassersTest, TheSilentPasserWaitsForTheFadeThenTheWindow) {
  poke8(kWork + 8, 1);
  poke16(kFade, 1);
  poke8(kTextFlags, 0x00);
  run(kRun, {}, {});
  EXPECT_EQ(peek8(kWork + 9), 0u);
  poke16(kFade, 0);
  poke8(kTextFlags, 0x08);
  run(kRun, {}, {{9, 1, 1}});
  run(kRun, {}, {});
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kTextFlags, 0);
  import_calls.clear();
  run(kRun, {}, {{12, 1, 160}, {68, 2, 512}, {9, 1, 2}});
  for (uint32_t i = 1; i < 161; ++i) {
    if (i == 160) {
      run(kRun, {}, {{12, 1, 3}, {68, 2, 0}, {9, 1, 3}});
    } else {
      run(kRun, {}, {{12, 1, 160 - i}});
    }
  }
  const std::vector<uint32_t> m = moves();
  EXPECT_EQ(std::count(m.begin(), m.end(), 512u), 160);
  EXPECT_EQ(m.back(), 0u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  // Any event record with sub-cut 2: the jump, both positions, heading 0.
  put_words(kWork + 20, {0x00070007, 7});
  poke16(kWork + 86, 999);
  poke8(kSubCut, 2);
  import_calls.clear();
  run(kRun, {}, jump(4));
  EXPECT_EQ(peek_s16(kWork + 20), 490);
  EXPECT_EQ(peek_s16(kWork + 22), -1);
  EXPECT_EQ(peek_s16(kWork + 24), -4877);
  EXPECT_EQ(peek32(kWork + 28), 490u << 16);
  EXPECT_EQ(peek32(kWork + 32), 0xFFFF0000u);
  EXPECT_EQ(peek32(kWork + 36), uint32_t(-4877) << 16);
  EXPECT_EQ(peek16(kWork + 86), 0u);
  EXPECT_EQ(moves(), std::vector<uint32_t>{320});
  for (uint32_t i = 0; i < 221; ++i) run(kRun, {}, {{12, 1, 221 - i}});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  run(kRun, {}, {{12, 1, 0}, {8, 1, 2}, {9, 1, 0}});
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(moves().size(), 223u);
  for (const uint32_t r : {kRelease, kRelease2}) {
    expect_calls({{"func_80031824", {kWork}}});
    expect_effect(kWork, {});
    call(r, kWork);
  }
  EXPECT_EQ(calls_of("func_80031824").size(), 2u);
}

// The talking passer: message 18 then sound 367 on the first frame after
// the fade; sub-cut 2 during the first walk jumps in that frame, leaving
// the step at 3, and again next frame (step 4).
TEST_F(St06PassersTest, TheTalkingPasserSpeaksAndJumpsInFrame) {
  poke8(kWork + 8, 1);
  run(kRun2, {{"MojiTaskExec2", {0, 18}}, {"Sound_call", {367, 0, 0}}}, {{9, 1, 1}});
  EXPECT_EQ(import_order({"MojiTaskExec2", "Sound_call"}), (std::vector<std::string>{"MojiTaskExec2", "Sound_call"}));
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 18u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 367u);
  run(kRun2, {}, {{12, 1, 160}, {68, 2, 512}, {9, 1, 2}});
  EXPECT_EQ(peek8(kWork + 9), 2u);
  poke8(kWork + 166, 1);
  rand_values = {4};
  import_calls.clear();
  run(kRun2,
      {{"Sound_call2", {274, kWork + 20}}, {"rand"}, {"Sound_call2", {369, kWork + 20}}},
      {{12, 1, 159}});
  EXPECT_EQ(calls_of("Sound_call2").size(), 2u) << "footstep and the one-in-four noise";
  EXPECT_EQ(args_of("Sound_call2", 0), (std::vector<uint32_t>{274, 369}));
  EXPECT_EQ(args_of("Sound_call2", 1), (std::vector<uint32_t>{kWork + 20, kWork + 20})) << "at the passer";
  poke8(kWork + 166, 0);
  poke8(kSubCut, 2);
  import_calls.clear();
  std::vector<field_value> second = jump(3);
  second[3] = {24, 2, uint16_t(-4977)};
  second[6] = {36, 4, uint32_t(-4977) << 16};
  run(kRun2, {{"MojiTaskExec2", {0, 20}}}, second);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 20u);
  EXPECT_EQ(peek_s16(kWork + 24), -4977);
  EXPECT_EQ(peek8(kWork + 12), 222u);
  second.back() = {9, 1, 4};
  run(kRun2, {{"MojiTaskExec2", {0, 20}}}, second);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(calls_of("MojiTaskExec2").size(), 2u);
}

// When the first walk ends, the script moves on and a sub-cut 2 it brings
// jumps in the same frame.
TEST_F(St06PassersTest, TheFirstWalksEndCanJumpInTheSameFrame) {
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  poke8(kWork + 12, 1);
  poke8(kWork + 166, 0);  // not a footstep frame
  answer_import("func_8001F158", [this](const port_test::import_call&) {
    poke8(kSubCut, 2);
    return 0u;
  });
  std::vector<field_value> f = jump(4);
  f[3] = {24, 2, uint16_t(-4977)};
  f[6] = {36, 4, uint32_t(-4977) << 16};
  expect_effect(kSubCut, 1, {{0, 1, 2}});  // the cut the stand-in's advance loads
  run(kRun2, {{"func_8001F158"}, {"MojiTaskExec2", {0, 20}}}, f);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek_s16(kWork + 20), 490);
  EXPECT_EQ(moves(), std::vector<uint32_t>{320});
}

// The second walk: plain footsteps (the noise one in four), the work moved
// at its speed every frame, and at the end of its 222 frames state 2.
TEST_F(St06PassersTest, TheSecondWalkEndsInStateTwo) {
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 4);
  poke8(kWork + 12, 2);
  poke16(kWork + 68, 320);
  poke8(kWork + 166, 1);
  rand_values = {8, 5};
  expect_calls({{"Sound_call", {274, 0, 0}}, {"rand"}, {"Sound_call", {369, 0, 0}},
                {"func_8002FEA4", {kWork, 320, 0, 0}}});
  expect_effect(kWork, {{12, 1, 1}});
  call(kRun2, kWork);
  EXPECT_EQ(bytes(kWork + 8, 2), (std::vector<uint8_t>{1, 4}));
  EXPECT_EQ(peek8(kWork + 12), 1u);
  expect_calls({{"Sound_call", {274, 0, 0}}, {"rand"}, {"func_8002FEA4", {kWork, 320, 0, 0}}});
  expect_effect(kWork, {{12, 1, 0}, {8, 2, 2}});
  call(kRun2, kWork);
  EXPECT_EQ(bytes(kWork + 8, 2), (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(peek8(kWork + 12), 0u);
}

// The model object's frame on the silent passer's table: state routine,
// shadow, and the animation latch.
TEST_F(St06PassersTest, TheModelObjectsFrameRunsThePassersState) {
  poke32(0x80125464 + 4, port_test::walker::kRoutine);
  poke8(kWork + 0, 2);
  poke8(kWork + 8, 1);
  poke8(kWork + 10, 0);
  // The frame's start copies, the state's routine, the shadow while
  // drawn; the latch in place of the first animation step.
  std::vector<field_value> f = start_copies(bytes(kWork, 960));
  f.push_back({10, 1, 1});
  expect_calls({{port_test::walker::kRoutine, {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}}});
  expect_effect(kWork, f);
  call(kPasserMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{port_test::walker::kRoutine});
  EXPECT_FALSE(called("func_80032488"));
  EXPECT_EQ(peek8(kWork + 10), 1u);
  expect_calls({{port_test::walker::kRoutine, {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}},
                {"func_80032488", {kWork}}});
  expect_effect(kWork, start_copies(bytes(kWork, 960)));
  call(kPasserMain, kWork);
  EXPECT_TRUE(called("func_80032488"));
}

}  // namespace st06_passers_test
