// Stage 03's scripted talkers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st03_talkers_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kTalker1 = 0x8010AEEC, kTalker2 = 0x8010B370, kTalker3 = 0x8010CC94;
constexpr uint32_t kTalkTarget = 0x800B5334, kRoomStep = 0x800989FC;
constexpr uint32_t kWindowByte = 0x80098A5B, kSubCut = 0x800C4C51;

class St03TalkersTest : public stage_test::StageLibraryTest {
 protected:
  St03TalkersTest() : StageLibraryTest({&q5_st03::kModule}) {
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_80051B68", "func_8002FEA4", "Sound_call2", "MojiTaskExec2",
                              "func_8001F158", "func_80031824", "func_80048E6C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return turn; });
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    poke32(kTalkTarget, 0);
    poke8(kWindowByte, 0);
    set_flag(26, false);
  }
  uint32_t step() { return peek8(kWork + 8); }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  uint32_t turn = 0;
};

// Talker 1 answers only in step 1, pauses five frames, then turns.
TEST_F(St03TalkersTest, Talker1PausesThenTurns) {
  call(kTalker1, kWork);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek32(kWork + 16), 0x801170ACu);
  poke32(kTalkTarget, kWork);
  call(kTalker1, kWork);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kRoomStep), 4u);
  for (int f = 0; f < 5; ++f) call(kTalker1, kWork);
  EXPECT_TRUE(calls_of("func_80031BEC").empty()) << "the pause";
  turn = 0;
  call(kTalker1, kWork);
  EXPECT_EQ(step(), 3u);
  poke32(kTalkTarget, kWork);
  call(kTalker1, kWork);
  EXPECT_EQ(messages(), std::vector<uint32_t>{13});
  EXPECT_EQ(peek32(kTalkTarget), kWork) << "not answered while speaking";
}

// Talker 2's turns are single full turns summed in 16 bits.
TEST_F(St03TalkersTest, Talker2TurnsWithoutWrap) {
  poke32(0x800C4C6C, 0x800A0000);
  poke16(kWork + 86, 4000);
  turn = 200;
  call(kTalker2, kWork);
  EXPECT_EQ(peek16(kWork + 86), 4200u);
  poke8(kSubCut, 3);
  call(kTalker2, kWork);
  EXPECT_EQ(messages(), std::vector<uint32_t>{181});
  call(kTalker2, kWork);
  poke8(kSubCut, 5);
  call(kTalker2, kWork);
  EXPECT_EQ(peek16(kWork + 86), 4400u);
  poke8(0x800C4C48, 0);
  poke8(kWork + 8, 8);
  poke8(kWork + 4, 3);
  call(kTalker2, kWork);
  EXPECT_EQ(peek8(kWork + 12), 92u);
  EXPECT_EQ(peek8(kWork + 4), 0u);
  EXPECT_EQ(step(), 0u);
}

// Talker 3's walk-off lasts 60 frames from the end of message 182, turning
// as it walks.
TEST_F(St03TalkersTest, Talker3WalkOffIncludesTheTurn) {
  poke8(kWork + 8, 7);
  call(kTalker3, kWork);
  EXPECT_EQ(step(), 8u);
  turn = 16;
  int frames = 0;
  while (step() < 10 && frames < 100) {
    if (frames == 5) turn = 0;
    call(kTalker3, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 60u);
  call(kTalker3, kWork);
  EXPECT_EQ(calls_of("func_80031824").size(), 1u);
}

}  // namespace st03_talkers_test
