// The talking bystander: the talk form's line, the event form's hand-over
// and its waits on the event's cuts, messages and timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_bystander_test {

using port_test::walker::kPlayer;
using port_test::walker::kTalkTarget;
using port_test::walker::kWork;

constexpr uint32_t kEvent = 0x8010D2E8;
constexpr uint32_t kTalk = 0x8010D680;
constexpr uint32_t kEventActive = 0x800C4C48;
constexpr uint32_t kCut = 0x800C4C51;
constexpr uint32_t kTimer = 0x800C4C64;
constexpr uint32_t kTextFlags = 0x80098A5B;
constexpr uint32_t kPlayerAction = 0x800B526D;

class St06BystanderTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06BystanderTest() : St06Records({&q5_st06::kModule}) {
    player_written();
    also_writes(0x8012BA20, 12);  // the talk camera point
    also_writes(port_test::kStageEventState + 28, 4);  // the event's cut frame word
    load(&q5_st06::kModule);
    for (const char* quiet : {"MojiTaskExec2", "func_8001F158", "func_80031198"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    as_allocated(kWork, true);
    poke8(kEventActive, 1);
    poke8(kTextFlags, 0);
  }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
};

// Already facing the player, the talk skips the turn as soon as the camera
// has settled, says 72, and lets the player go after the camera is back.
TEST_F(St06BystanderTest, TheTalkFormSays72) {
  poke8(kWork, 0xA5);  // drawn by the set-up, the other bits kept
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork), 0xA7u);
  EXPECT_EQ(peek16(kWork + 86), 0xFF38u);
  EXPECT_EQ(peek32(kWork + 16), 0x8012518Cu);
  poke32(kTalkTarget, kWork);
  poke8(kPlayer, 0x03);
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kPlayerAction) & 0x40, 0x40u);
  // Turning toward the player by the step the turn answers, wrapped.
  turn = 300;
  import_calls.clear();
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "still turning";
  EXPECT_EQ(peek16(kWork + 86), (0xFF38u + 300) & 0xFFF);
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  const port_test::import_call t = calls_of("func_80031BEC")[0];
  EXPECT_EQ((std::vector<uint32_t>{t.args[0], t.args[1], t.args[2] & 0xFFFF}),
            (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 0xFF38}));  // heading -200
  // Every frame adds the draw-list entry.
  ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
  const port_test::import_call d = calls_of("func_80051B68")[0];
  EXPECT_EQ((std::vector<uint32_t>{d.args[0], d.args[1], d.args[2], d.args[3]}),
            (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
  turn = 0;
  camera_moving = 1;
  call(kTalk, kWork);
  EXPECT_TRUE(messages().empty());
  camera_moving = 0;
  call(kTalk, kWork);
  EXPECT_EQ(messages(), std::vector<uint32_t>{72});
  EXPECT_EQ(peek8(kWork + 9), 0u);
  poke8(kTextFlags, 0x08);
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kTextFlags, 0);
  call(kTalk, kWork);
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayerAction) & 0x40, 0u);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
}

// No event on its first frame: handed to class 20 before its set-up; the
// same at step 27.
TEST_F(St06BystanderTest, TheEventFormHandsOverWithoutAnEvent) {
  for (uint8_t step : {0, 27}) {
    SCOPED_TRACE(int(step));
    import_calls.clear();
    as_allocated(kWork, true);
    poke8(kEventActive, step == 0 ? 0 : 1);
    put_words(kWork + 8, {0x01020300u | step, 0x05060708});
    // Handed to class 20 (subtype 0x80), its routine 2,
    // the 8 bytes at +8 cleared; nothing called.
    expect_calls({});
    expect_effect(kWork, {{2, 2, 0x8014}, {4, 1, 2}, {8, 4, 0}, {12, 4, 0}});
    call(kEvent, kWork);
    EXPECT_EQ(peek16(kWork + 2), 0x8014u);
    EXPECT_EQ(peek8(kWork + 4), 2u);
    EXPECT_EQ(words(kWork + 8, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_FALSE(called("func_8002F9C4"));
  }
}

// Step 11 after its message: 259 or more goes on with the script; 257 and
// 258 wait unchanged; below 256 the timer is raised to 256.
TEST_F(St06BystanderTest, Step11WaitsForTheEventTimer) {
  struct {
    uint32_t timer, after;
    uint8_t step;
  } cases[] = {{259, 259, 12}, {300, 300, 12}, {258, 258, 11}, {257, 257, 11}, {256, 256, 11}, {255, 256, 11}, {0, 256, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    import_calls.clear();
    poke8(kWork + 8, 11);
    poke32(kTimer, c.timer);
    poke8(kPlayer, 0x01);
    call(kEvent, kWork);
    EXPECT_EQ(peek32(kTimer), c.after);
    EXPECT_EQ(peek8(kWork + 8), c.step);
    EXPECT_EQ(called("func_8001F158"), c.step == 12);
    EXPECT_EQ(peek8(kPlayer), c.step == 12 ? 0x03u : 0x01u);
  }
  // While the message still shows, nothing.
  poke8(kWork + 8, 11);
  poke32(kTimer, 400);
  poke8(kTextFlags, 0x08);
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 8), 11u);
}

// The event's lines in order, with its cue waits (cuts 2 and 6) and the
// script stepped three times.
TEST_F(St06BystanderTest, TheEventFormSaysItsLinesInOrder) {
  poke32(kTimer, 300);
  turn = 0;
  int guard = 0;
  while (peek8(kWork + 8) != 27 && guard++ < 100) {
    const uint8_t step = peek8(kWork + 8);
    if (step == 1) poke8(kCut, 2);
    if (step == 14) poke8(kCut, 6);
    call(kEvent, kWork);
  }
  EXPECT_EQ(messages(), (std::vector<uint32_t>{42, 43, 44, 45, 46, 47, 50, 89, 51, 52, 53, 54}));
  EXPECT_EQ(calls_of("func_8001F158").size(), 4u);
  call(kEvent, kWork);
  EXPECT_EQ(peek16(kWork + 2), 0x8014u);
}

}  // namespace st06_bystander_test
