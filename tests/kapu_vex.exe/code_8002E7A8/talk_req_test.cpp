// Talk requests: queueing in field play, the player's talking state, the
// window watch and the player's release.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace talk_req_test {

namespace {

constexpr uint32_t kReq = 0x800987B0;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlState = 0x800B51B9;
constexpr uint32_t kPlSub = 0x800B51BA;
constexpr uint32_t kPlTarget = 0x800B5334;
constexpr uint32_t kPlHold = 0x800B55F9;
constexpr uint32_t kPlTalkByte = 0x800B55FD;
constexpr uint32_t kBank = 0x80153000;
constexpr uint32_t kMaskWords = 0x8008DD54;

constexpr uint32_t kQueueAt = 0x80063BC8;
constexpr uint32_t kClearAt = 0x80063BA8;
constexpr uint32_t kRunAt = 0x80063C30;

class TalkReqTest : public port_test::MojiTest {
 protected:
  TalkReqTest() {
    poke8(kSubMode, 3);
    for (uint32_t n = 0; n < 5; ++n) poke32(kMaskWords + 4 * n, 0x08000000u >> n);
    // Bank messages 0..7 all start at a script that waits forever.
    for (uint32_t k = 0; k < 8; ++k) poke16(kBank + 2 * k, 0x40);
    put_script(kBank + 0x40, {kWaitButton});
    poke8(kPlayer, 0);
    poke8(kPlState, 3);
    poke8(kPlSub, 5);
    poke32(kPlTarget, 0x80123456);
    poke8(kPlTalkByte, 9);
  }
  void queue(uint32_t kind, uint32_t window = 1, uint32_t message = 4,
             uint32_t partner = 0x80140000) {
    call(kQueueAt, partner, kind, window, message);
  }
  uint32_t run() { return call(kRunAt); }
  uint32_t can_act() { return peek8(kPlayer) & 2; }
  void close_window(uint32_t n) { call(kMojiCloseAt, n); }
};

TEST_F(TalkReqTest, QueuingFillsTheRecordInFieldPlayOnly) {
  fill(kReq, 12, 0xEE);
  queue(0x13, 2, 7, 0x80140010);
  EXPECT_EQ(bytes(kReq, 8), (std::vector<uint8_t>{1, 0x13, 2, 0, 2, 7, 0, 0}));
  EXPECT_EQ(peek32(kReq + 8), 0x80140010u);

  call(kClearAt);
  EXPECT_EQ(bytes(kReq, 12), std::vector<uint8_t>(12, 0));

  for (uint32_t mode : {0u, 2u, 4u}) {
    poke8(kSubMode, mode);
    queue(0);
    EXPECT_EQ(bytes(kReq, 12), std::vector<uint8_t>(12, 0)) << mode;
  }
}

TEST_F(TalkReqTest, Kind0TakesThePlayerAndAdvancesTheSubStateAtTheEnd) {
  queue(0);
  run();
  EXPECT_EQ(peek8(kPlState), 16u);
  EXPECT_EQ(peek8(kPlSub), 0u);
  EXPECT_EQ(peek32(kPlTarget), 0u);
  EXPECT_EQ(peek8(kPlTalkByte), 0u);
  EXPECT_EQ(peek8(kReq + 2), 1u);
  EXPECT_EQ(peek8(kPlHold), 0u);
  EXPECT_NE(flags(1) & kapu::kMwOpen, 0u);
  EXPECT_EQ(win(1).get(kapu::kMwMessage), 4);
  EXPECT_EQ(win(1).get(kapu::kMwReadPtr), kBank + 0x40);

  run();  // window still open: flags bit 1 held set
  EXPECT_EQ(can_act(), 2u);
  EXPECT_EQ(peek8(kReq), 1u);
  poke8(kPlayer, 0);
  close_window(1);
  run();
  EXPECT_EQ(peek8(kReq), 0u);
  EXPECT_EQ(can_act(), 2u);
  EXPECT_EQ(peek8(kPlSub), 1u);
  EXPECT_EQ(peek8(kPlState), 16u);
}

TEST_F(TalkReqTest, KindBitsDecideHoldFlagAndSubStateAtTheEnd) {
  struct Case {
    uint32_t kind;
    uint32_t hold_running;
    uint32_t flag_running;  // player flags bit 1 while the window runs
    uint32_t flag_end;
    uint32_t sub_end;
  } cases[] = {
      {0x00, 0, 2, 2, 1},
      {0x01, 0, 0, 2, 1},
      {0x05, 0, 0, 0, 1},  // the watch's clear bit stays
      {0x04, 0, 2, 2, 1},  // the watch has set it already
      {0x08, 0, 2, 2, 0},
      {0x10, 1, 2, 2, 1},
      // The player is untouched: no hold, the flag is always set at the end.
      {0x02, 0, 2, 2, 5},
      {0x1E, 0, 2, 2, 5},
      {0x13, 0, 0, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    poke8(kPlState, 3);
    poke8(kPlSub, 5);
    poke8(kPlHold, 0);
    queue(c.kind);
    run();
    poke8(kPlayer, c.flag_running ? 0 : 2);
    run();
    EXPECT_EQ(peek8(kPlHold), c.hold_running);
    EXPECT_EQ(can_act(), c.flag_running);
    poke8(kPlayer, 0);
    close_window(1);
    run();
    EXPECT_EQ(peek8(kReq), 0u);
    EXPECT_EQ(can_act(), c.flag_end);
    EXPECT_EQ(peek8(kPlSub), c.sub_end);
    EXPECT_EQ(peek8(kPlHold), 0u);
    EXPECT_EQ(peek8(kPlState), (c.kind & 2) ? 3u : 16u);
  }
}

TEST_F(TalkReqTest, TheSubStateAdvancesOnlyWhileThePlayerStillTalks) {
  queue(0);
  run();
  poke8(kPlState, 20);
  close_window(1);
  run();
  EXPECT_EQ(peek8(kPlSub), 0u);
  EXPECT_EQ(peek8(kReq), 0u);
}

TEST_F(TalkReqTest, ASecondRequestRestartsWithItsOwnValues) {
  queue(0, 1, 4);
  run();
  queue(0x02, 2, 6);
  EXPECT_EQ(peek8(kReq + 2), 2u);
  run();
  EXPECT_EQ(peek8(kReq + 2), 3u);
  EXPECT_NE(flags(1) & kapu::kMwOpen, 0u);  // the first window stays
  EXPECT_NE(flags(2) & kapu::kMwOpen, 0u);
  close_window(1);
  run();
  EXPECT_EQ(peek8(kReq), 1u);  // the watched window is 2
  close_window(2);
  run();
  EXPECT_EQ(peek8(kReq), 0u);
}

TEST_F(TalkReqTest, PlayerStates11And12CloseAllWindowsAndEndTheRequest) {
  for (uint32_t state : {11u, 12u}) {
    SCOPED_TRACE(state);
    queue(0, 3);
    run();
    open(0, kBank + 0x40);
    poke8(kPlState, state);
    poke8(kPlSub, 0);
    run();
    EXPECT_EQ(peek32(kMask), 0u);
    EXPECT_EQ(flags(0), 0u);
    EXPECT_EQ(flags(3), 0u);
    EXPECT_EQ(peek8(kReq), 0u);
    EXPECT_EQ(peek8(kPlSub), 0u);  // not talking any more
    EXPECT_EQ(can_act(), 2u);
  }
}

TEST_F(TalkReqTest, WithTextOffTheRequestEndsOnTheNextRun) {
  poke32(kMask, 0x00400000);
  queue(0x10);
  run();
  EXPECT_EQ(flags(1), 0u);
  EXPECT_EQ(peek8(kPlHold), 1u);
  run();
  EXPECT_EQ(peek8(kReq), 0u);
  EXPECT_EQ(peek8(kPlHold), 0u);
  EXPECT_EQ(peek8(kPlSub), 1u);
}

TEST_F(TalkReqTest, OtherStatesAndAnIdleRequestDoNothing) {
  fill(kReq, 12, 0);
  poke8(kReq + 2, 0);
  run();
  EXPECT_EQ(peek8(kPlState), 3u);
  poke8(kReq, 1);
  poke8(kReq + 2, 4);
  run();
  EXPECT_EQ(peek8(kPlState), 3u);
  EXPECT_EQ(peek8(kReq), 1u);
}

}  // namespace

}  // namespace talk_req_test
