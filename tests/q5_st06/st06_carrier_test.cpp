// The carrier and the carried figure: the carried set-up's bounce start,
// its walk, hang and shake beneath cast slot 0, the bounce with its
// landings and flag timer, the carrier's swoop and its lift holding cast
// slot 1 without lag, and empty cast slots left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_carrier_test {

using port_test::walker::kWork;

constexpr uint32_t kOther = kWork + 960;
constexpr uint32_t kCast0 = 0x800C4C6C, kCast1 = 0x800C4C70;
constexpr uint32_t kCarriedMain = 0x80115078;
constexpr uint32_t kCarriedInit = 0x80115128;
constexpr uint32_t kWalk = 0x801151D8;
constexpr uint32_t kHang = 0x801152B0;
constexpr uint32_t kShake = 0x80115330;
constexpr uint32_t kBounce = 0x801153B0;
constexpr uint32_t kCarrierInit = 0x80115524;
constexpr uint32_t kDive = 0x801155E8;
constexpr uint32_t kTurn = 0x80115670;
constexpr uint32_t kLift = 0x8011569C;
constexpr uint32_t kAnimStep1 = 0x80115248, kAnimStep2 = 0x801155C8;

class St06CarrierTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06CarrierTest() : St06Records({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    for (const char* quiet : {"Sce_flag_on", "Sound_call2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // 16.16 to whole units.
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i) poke16(c.args[1] + 2 * i, peek32(c.args[0] + 4 * i) >> 16);
      return 0u;
    });
    as_allocated(kWork, true);
    as_allocated(kOther, true);
    poke32(kCast0, kOther);
    poke32(kCast1, kOther);
    also_writes_works_listed(kCast0, 2);  // the carrier lifts the cast it carries
  }
  std::vector<uint32_t> flags_set() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sce_flag_on")) out.push_back(c.args[0]);
    return out;
  }
};

// The set-up tests +12 for 255 before clearing +12..+15.
TEST_F(St06CarrierTest, TheCarriedSetUpStartsTheBounceOn255) {
  for (uint8_t mode : {255, 254}) {
    SCOPED_TRACE(int(mode));
    as_allocated(kWork, true);
    put_words(kWork + 8, {0x07070700, 0x0A0B0C00u | mode});
    poke32(kWork + 120, 0x5A5A5A5A);  // the ground record, cleared
    call(kCarriedInit, kWork);
    EXPECT_EQ(peek32(kWork + 120), 0u);
    EXPECT_EQ(peek32(kWork + 8), mode == 255 ? 6u : 0x07070701u);
    EXPECT_EQ(peek32(kWork + 12), 0u);
    EXPECT_EQ(peek8(kWork + 0), 6u);
  }
}

// The carried figure drops its shadow only while it is drawn (bit 1 of +0).
TEST_F(St06CarrierTest, TheCarriedShadowOnlyWhileDrawn) {
  poke8(kWork + 8, 1);
  poke32(0x80125538 + 4, kWalk);
  for (uint8_t flags : {0x03, 0xFD}) {
    SCOPED_TRACE(int(flags));
    import_calls.clear();
    poke8(kWork, flags);
    call(kCarriedMain, kWork);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), (flags & 2) ? 1u : 0u);
    if (!shadows.empty()) {
      EXPECT_EQ((std::vector<uint32_t>{shadows[0].args[0], shadows[0].args[1], shadows[0].args[2],
                                       shadows[0].args[3]}),
                (std::vector<uint32_t>{kWork, 48, 256, 0}));
    }
  }
}

// The walk: 46 frames, then the next state; the part cell cycles 1-4 every
// third frame.
TEST_F(St06CarrierTest, TheCarriedWalks46FramesWithItsCellCycling) {
  poke8(kWork + 8, 1);
  poke32(0x80125538 + 4, kWalk);
  poke8(kWork + 252, 4);
  std::vector<uint32_t> cells;
  for (int i = 0; i < 46; ++i) {
    EXPECT_EQ(peek8(kWork + 8), 1u);
    call(kCarriedMain, kWork);
    if (i % 3 == 2) cells.push_back(peek8(kWork + 252));
  }
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(std::vector<uint32_t>(cells.begin(), cells.begin() + 5), (std::vector<uint32_t>{1, 2, 3, 4, 1}));
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 97u);
}

// Hanging 38 below cast slot 0 by its 16.16 position; shaking 8 either
// side at the height it had.
TEST_F(St06CarrierTest, TheCarriedHangsAndShakesBeneathSlot0) {
  put_words(kOther + 28, {100u << 16, uint32_t(-200) << 16, 300u << 16});
  put_svector(kOther + 20, 1, 2, 3);
  call(kHang, kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 100);
  EXPECT_EQ(peek_s16(kWork + 22), -162);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-162) << 16);
  const int16_t xs[] = {92, 108, 92};
  for (int16_t x : xs) {
    call(kShake, kWork);
    EXPECT_EQ(peek_s16(kWork + 20), x);
    EXPECT_EQ(peek_s16(kWork + 22), -162);
  }
}

// The bounce: three landings (floor contact 0x1000 only), each with its
// sound; the flags after 30 frames, every second frame, only while it
// bounces.
TEST_F(St06CarrierTest, TheBounceLandsThreeTimesAndSetsItsFlagsAfter30Frames) {
  poke8(kWork + 8, 6);
  std::vector<int> landings = {10, 40, 41, 70};  // frames with floor contact
  int frame = 0;
  std::vector<int> flag_frames;
  while (frame < 90) {
    contact = 0;
    for (int l : landings) if (l == frame) contact = 0x1000;
    if (frame == 5) contact = 0x0500;  // a push to the side is no landing
    import_calls.clear();
    call(kBounce, kWork);
    if (!flags_set().empty()) flag_frames.push_back(frame);
    ++frame;
  }
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(flag_frames, (std::vector<int>{30, 32, 34, 36, 38, 40}));
  // Landing early: no flags at all.
  as_allocated(kWork, true);
  poke8(kWork + 8, 6);
  int flags = 0;
  for (int f = 0; f < 60; ++f) {
    contact = (f == 2 || f == 3 || f == 4) ? 0x1000 : 0;
    import_calls.clear();
    call(kBounce, kWork);
    flags += int(flags_set().size());
  }
  EXPECT_EQ(flags, 0);
}

// The carrier: set up for the dive; the dive slows to a stop after 89
// frames; the lift places cast slot 1 38 below in the same frame.
TEST_F(St06CarrierTest, TheCarrierSwoopsAndLiftsSlot1WithoutLag) {
  call(kCarrierInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 68), 5696);
  EXPECT_EQ(peek_s16(kWork + 70), -4272);
  EXPECT_EQ(peek_s16(kWork + 78), 48);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  for (int i = 0; i < 89; ++i) call(kDive, kWork);
  EXPECT_EQ(peek_s16(kWork + 68), 0);
  EXPECT_EQ(peek_s16(kWork + 70), 0);
  call(kTurn, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  const int32_t y0 = int32_t(peek32(kWork + 32));
  call(kLift, kWork);
  EXPECT_EQ(peek_s16(kWork + 70), 48);
  EXPECT_EQ(int32_t(peek32(kWork + 32)), y0 - (48 << 12));
  EXPECT_EQ(peek32(kOther + 32), peek32(kWork + 32) + (38u << 16));
  EXPECT_EQ(peek32(kOther + 28), peek32(kWork + 28));
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 64u);
  // Both addresses of the animation-only state step the animation.
  for (uint32_t a : {kAnimStep1, kAnimStep2}) {
    import_calls.clear();
    call(a, kWork);
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  }
}

TEST_F(St06CarrierTest, AnEmptyCastSlotIsNeverUsed) {
  poke32(kCast0, 0);
  poke32(kCast1, 0);
  // The carrier as the dive left it: stopped, braking -64, climbing 48.
  poke32(kWork + 68, 0);
  poke16(kWork + 76, uint16_t(-64));
  poke32(kWork + 78, 48);
  const struct {
    uint32_t entry, xy;
  } rows[] = {{kHang, 0x00050005}, {kShake, 0x00050005},
              {kLift, 0x00020005}};  // the lift rises by its own speed: 5 - 3
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.entry);
    import_calls.clear();
    put_words(kWork + 20, {0x00050005, 0x5, 5u << 16, 5u << 16, 5u << 16});
    call(r.entry, kWork);
    EXPECT_EQ(peek32(kWork + 20), r.xy);
    EXPECT_TRUE(called("func_80032488"));
  }
}

// The carried figure rises 64 units a frame in state 3, its whole-unit
// place following; the carrier's frame puts its colour back and runs the
// state in +8 from its table.
TEST_F(St06CarrierTest, TheCarriedRisesAndTheCarrierRunsItsState) {
  fill(kWork, 960, 0x5A);
  put_words(kWork + 28, {uint32_t(300) << 16, uint32_t(-200) << 16, uint32_t(450) << 16});
  call(0x80115268, kWork);
  EXPECT_EQ(peek_s32(kWork + 32), -264 * 65536);
  EXPECT_EQ(peek_s32(kWork + 28), 300 * 65536);
  EXPECT_EQ(peek_s32(kWork + 36), 450 * 65536);
  ASSERT_EQ(calls_of("func_80030150").size(), 1u);
  EXPECT_EQ(calls_of("func_80030150")[0].args[0], kWork + 28);
  EXPECT_EQ(calls_of("func_80030150")[0].args[1], kWork + 20);
  expect_svector(kWork + 20, 300, -264, 450);
  ASSERT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);

  address_calls.clear();
  poke8(kWork + 8, 2);
  poke32(0x80125554 + 8, 0x801E0300);
  poke16(kWork + 350, 0x1234);
  call(0x801154E4, kWork);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0300});
}

}  // namespace st06_carrier_test
