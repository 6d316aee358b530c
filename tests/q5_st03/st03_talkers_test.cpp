// Stage 03's scripted talkers.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_talkers_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kTalker1 = 0x8010AEEC, kTalker2 = 0x8010B370, kTalker3 = 0x8010CC94;
constexpr uint32_t kTalkTarget = 0x800B5334, kRoomStep = 0x800989FC;
constexpr uint32_t kWindowByte = 0x80098A5B, kSubCut = 0x800C4C51;

class St03TalkersTest : public port_test::StageLibraryTest {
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

// Each talker's set-up with its own turn speed and scale: drawn, bound by
// its subtype, grounded at the height under it (here -300), animation 0;
// talker 1 also takes its data word and clears its pause. Nothing else of
// the work changes.
TEST_F(St03TalkersTest, EachTalkerSetUpTakesItsOwnSpeedAndScale) {
  struct init_case {
    uint32_t entry;
    uint16_t speed, scale;
    bool first;
  };
  const init_case cases[] = {{0x8010B2CC, 128, 512, true},
                             {0x8010B63C, 128, 512, false},
                             {0x8010D020, 64, 538, false}};
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-300); });
  for (const init_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x25 + 11 * i));
    poke8(kWork, 0x41);
    std::vector<uint8_t> expect = bytes(kWork, 960);
    import_calls.clear();
    call(c.entry, kWork);
    auto put = [&](uint32_t off, uint32_t v, uint32_t n) {
      for (uint32_t k = 0; k < n; ++k) expect[off + k] = uint8_t(v >> (8 * k));
    };
    put(100, c.speed, 2);
    put(0, 0x43, 1);
    put(120, 0, 4);
    for (uint32_t off : {344u, 346u, 348u}) put(off, c.scale, 2);
    put(350, 0x4210, 2);
    put(176, 0, 4);
    put(110, 0, 2);
    put(22, uint16_t(-300), 2);
    put(32, uint32_t(-300) << 16, 4);
    put(9, 0, 1);
    if (c.first) {
      put(16, 0x801170AC, 4);
      put(10, 0, 1);
    }
    EXPECT_EQ(bytes(kWork, 960), expect);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  }
}

// Talker 3's footstep: sound 268 at its position on frames 7 and 23 only.
TEST_F(St03TalkersTest, Talker3StepsOnFrames7And23) {
  for (const auto& [frame, sounds] : {std::pair<uint8_t, bool>{7, true}, {23, true}, {8, false},
                                      {0, false}, {22, false}}) {
    SCOPED_TRACE(int(frame));
    import_calls.clear();
    poke8(kWork + 164, frame);
    call(0x8010D0B4, kWork);
    const auto calls = calls_of("Sound_call2");
    ASSERT_EQ(calls.size(), sounds ? 1u : 0u);
    if (sounds) {
      EXPECT_EQ(calls[0].args[0], 268u);
      EXPECT_EQ(calls[0].args[1], kWork + 20);
    }
  }
}

// Talker 1 answers only in step 1, pauses five frames, then turns.
TEST_F(St03TalkersTest, Talker1PausesThenTurns) {
  // The class routine, and the talker's own step at its entry.
  for (uint32_t entry : {kTalker1, 0x8010AFC0u}) {
    SCOPED_TRACE(entry);
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    poke32(kTalkTarget, 0);
    poke8(kRoomStep, 0);
    import_calls.clear();
    call(entry, kWork);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek32(kWork + 16), 0x801170ACu);
    poke32(kTalkTarget, kWork);
    call(entry, kWork);
    EXPECT_EQ(step(), 2u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kRoomStep), 4u);
    for (int f = 0; f < 5; ++f) call(entry, kWork);
    EXPECT_TRUE(calls_of("func_80031BEC").empty()) << "the pause";
    turn = 0;
    call(entry, kWork);
    EXPECT_EQ(step(), 3u);
    poke32(kTalkTarget, kWork);
    call(entry, kWork);
    EXPECT_EQ(messages(), std::vector<uint32_t>{13});
    EXPECT_EQ(peek32(kTalkTarget), kWork) << "not answered while speaking";
  }
}

// Talker 2's turns are single full turns summed in 16 bits.
TEST_F(St03TalkersTest, Talker2TurnsWithoutWrap) {
  // The class routine, and the talker's own step at its entry.
  const uint32_t sub_cut = peek8(kSubCut), event = peek8(0x800C4C48);
  for (uint32_t entry : {kTalker2, 0x8010B444u}) {
    SCOPED_TRACE(entry);
    for (uint32_t a = 0; a < 960; a += 4) poke32(kWork + a, 0);
    poke8(kSubCut, sub_cut);
    poke8(0x800C4C48, event);
    import_calls.clear();
    poke32(0x800C4C6C, 0x800A0000);
    poke16(kWork + 86, 4000);
    turn = 200;
    call(entry, kWork);
    EXPECT_EQ(peek16(kWork + 86), 4200u);
    poke8(kSubCut, 3);
    call(entry, kWork);
    EXPECT_EQ(messages(), std::vector<uint32_t>{181});
    call(entry, kWork);
    poke8(kSubCut, 5);
    call(entry, kWork);
    EXPECT_EQ(peek16(kWork + 86), 4400u);
    poke8(0x800C4C48, 0);
    poke8(kWork + 8, 8);
    poke8(kWork + 4, 3);
    call(entry, kWork);
    EXPECT_EQ(peek8(kWork + 12), 92u);
    EXPECT_EQ(peek8(kWork + 4), 0u);
    EXPECT_EQ(step(), 0u);
  }
}

// Talker 3's walk-off lasts 60 frames from the end of message 182, turning
// as it walks.
TEST_F(St03TalkersTest, Talker3WalkOffIncludesTheTurn) {
  // The class routine, and the talker's own step at its entry.
  for (uint32_t entry : {kTalker3, 0x8010CD68u}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    poke8(kWork + 10, 0);
    poke8(kWork + 8, 7);
    turn = 0;
    call(entry, kWork);
    EXPECT_EQ(step(), 8u);
    turn = 16;
    int frames = 0;
    while (step() < 10 && frames < 100) {
      if (frames == 5) turn = 0;
      call(entry, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 60u);
    call(entry, kWork);
    EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  }
}

}  // namespace st03_talkers_test
