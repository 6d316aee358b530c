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
    // 16.16 to whole units, to the nearest (halves up).
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i)
        poke16(c.args[1] + 2 * i, (peek32(c.args[0] + 4 * i) + 0x8000) >> 16);
      return 0u;
    });
    as_allocated(kWork, true);
    as_allocated(kOther, true);
    poke32(kCast0, kOther);
    poke32(kCast1, kOther);
    also_writes_works_listed(kCast0, 2);  // the carrier lifts the cast it carries
  }
  static port_test::expected_call anim_step() { return {"func_80032488", {kWork}}; }
  // One frame of the carried figure's main routine with its state routine
  // (its own calls not stated here) changing `state_fields`: the shadow
  // while drawn, the frame counter +14 and every third frame the part cell
  // +252 (1 to 4).
  void carried_frame(std::vector<field_value> state_fields) {
    std::vector<port_test::expected_call> made;
    if (peek8(kWork) & 2) made.push_back({"func_8002C8CC", {kWork, 48, 256, 0}});
    made.push_back({peek32(0x80125538 + 4 * peek8(kWork + 8)), {kWork}});
    const uint32_t n = peek8(kWork + 14) + 1u, cell = peek8(kWork + 252) + 1u;
    if (n == 3) {
      state_fields.push_back({14, 1, 0});
      state_fields.push_back({252, 1, cell < 5 ? cell : 1});
    } else {
      state_fields.push_back({14, 1, n});
    }
    expect_calls(made);
    expect_effect(kWork, state_fields);
    call(kCarriedMain, kWork);
  }
  // One frame of the bounce as the game plays it: the first frame's
  // start (three landings to go, the flag timer at 30, 64 up), the move,
  // gravity, the landing on a floor contact with its sound and a steeper
  // gravity, the flag timer, the animation.
  void bounce_frame() {
    std::vector<port_test::expected_call> made;
    std::vector<field_value> f;
    int32_t step = peek8(kWork + 9), left = peek8(kWork + 11), timer = peek8(kWork + 10);
    int32_t vy = peek_s16(kWork + 70), g = peek_s16(kWork + 78);
    if (step == 0) {
      left = 3;
      step = 1;
      timer = 30;
      vy = -64;
      g = 2;
      f.push_back({68, 2, 0});
      made.push_back({"func_8002FEA4", {kWork, 0, uint32_t(-1024), 0}});
    } else if (step == 1) {
      made.push_back({"func_8002FEA4", {kWork, uint32_t(peek_s16(kWork + 68) * 16),
                                        uint32_t(vy * 16), 0}});
    }
    if (step <= 1) {
      vy += g;
      made.push_back({"func_8004B414", {kWork}});
      if (contact & 0x1000) {
        made.push_back({"Sound_call2", {341, kWork + 20}});
        vy = -64;
        g *= 2;
        if (--left == 0) step = 2;
      }
      if (timer != 0) {
        --timer;
      } else {
        made.push_back({"Sce_flag_on", {1600}});
        made.push_back({"Sce_flag_on", {81}});
        timer = 1;
      }
      f.insert(f.end(), {{9, 1, uint32_t(step)}, {10, 1, uint32_t(timer)}, {11, 1, uint32_t(left)},
                         {70, 2, uint16_t(vy)}, {78, 2, uint16_t(g)}});
    }
    made.push_back(anim_step());
    expect_calls(made);
    expect_effect(kWork, f);
    call(kBounce, kWork);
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
    // Shown and drawn, the model, no ground record, normal size and colour,
    // speeds cleared, animation 16, the next state (or the bounce), the
    // spawn bytes cleared.
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 16, 0}}});
    expect_effect(kWork, {{0, 1, peek8(kWork) | 6u}, {120, 4, 0}, {344, 2, 512}, {346, 2, 512},
                          {348, 2, 512}, {350, 2, 0x4210}, {80, 2, 0}, {76, 4, 0}, {72, 2, 0},
                          {68, 4, 0}, {16, 4, 0},
                          mode == 255 ? field_value{8, 4, 6} : field_value{8, 1, 1},
                          {12, 4, 0}});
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
    poke8(kWork + 14, 0);
    poke8(kWork + 15, 0);
    carried_frame({{15, 1, 1}});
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
  for (uint32_t i = 0; i < 46; ++i) {
    EXPECT_EQ(peek8(kWork + 8), 1u);
    // The walk counts its frames in +15 and moves on after the 46th.
    std::vector<field_value> walk = {{15, 1, i + 1}};
    if (i == 45) walk.push_back({8, 1, 2});
    carried_frame(walk);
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
  // Slot 0's place taken, then its 16.16 place 38 lower, the whole units
  // from it.
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, anim_step()});
  expect_effect(kWork, {{20, 2, 100}, {22, 2, uint16_t(-162)}, {24, 2, 300},
                        {26, 2, peek16(kOther + 26)}, {28, 4, 100u << 16},
                        {32, 4, uint32_t(-162) << 16}, {36, 4, 300u << 16}});
  call(kHang, kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 100);
  EXPECT_EQ(peek_s16(kWork + 22), -162);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-162) << 16);
  const int16_t xs[] = {92, 108, 92};
  for (int16_t x : xs) {
    expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, anim_step()});
    expect_effect(kWork, {{28, 4, uint32_t(x) << 16}, {36, 4, 300u << 16},
                          {15, 1, peek8(kWork + 15) ^ 1u}, {20, 2, uint16_t(x)},
                          {22, 2, uint16_t(-162)}, {24, 2, 300}});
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
    bounce_frame();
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
    bounce_frame();
    flags += int(flags_set().size());
  }
  EXPECT_EQ(flags, 0);
}

// The carrier: set up for the dive; the dive slows to a stop after 89
// frames; the lift places cast slot 1 38 below in the same frame.
TEST_F(St06CarrierTest, TheCarrierSwoopsAndLiftsSlot1WithoutLag) {
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{0, 1, peek8(kWork) | 2u}, {86, 2, 3072}, {120, 4, 0},
                        {76, 2, uint16_t(-64)}, {68, 4, 0xEF501640}, {344, 2, 512},
                        {346, 2, 512}, {348, 2, 512}, {350, 2, 0}, {16, 4, 0}, {78, 4, 48},
                        {72, 2, 0}, {8, 1, peek8(kWork + 8) + 1u}});
  call(kCarrierInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 68), 5696);
  EXPECT_EQ(peek_s16(kWork + 70), -4272);
  EXPECT_EQ(peek_s16(kWork + 78), 48);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  for (int i = 0; i < 89; ++i) {
    // Forward by the speed, slowed by +76; down by the old vertical speed
    // / 16, that speed changed by +78.
    const int32_t speed = peek_s16(kWork + 68), v = peek_s16(kWork + 70);
    const uint32_t y = peek32(kWork + 32) - (uint32_t(v) << 12);
    expect_calls({{"func_8002FEA4", {kWork, uint32_t(speed), 0, 0}}, anim_step()});
    expect_effect(kWork, {{68, 2, uint16_t(speed - 64)}, {70, 2, uint16_t(v + 48)},
                          {32, 4, y}, {22, 2, y >> 16}});
    call(kDive, kWork);
  }
  EXPECT_EQ(peek_s16(kWork + 68), 0);
  EXPECT_EQ(peek_s16(kWork + 70), 0);
  expect_calls({anim_step()});
  expect_effect(kWork, {{8, 1, 4}, {76, 2, uint16_t(-64)}});
  call(kTurn, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  const int32_t y0 = int32_t(peek32(kWork + 32));
  const uint32_t y1 = uint32_t(y0) - (48u << 12);
  expect_calls({{"func_8002FEA4", {kWork, 64, 0, 0}}, anim_step(),
                {"func_80030150", {kOther + 28, kOther + 20}}});
  expect_effect(kWork, {{68, 2, uint16_t(-64)}, {70, 2, 48}, {32, 4, y1}, {22, 2, y1 >> 16}});
  // Cast slot 1 hangs 38 below: its 16.16 place and, to the nearest unit,
  // its place.
  {
    const uint32_t x = peek32(kWork + 28), y = y1 + (38u << 16), z = peek32(kWork + 36);
      expect_effect(kOther, {{28, 4, x}, {32, 4, y}, {36, 4, z}, {20, 2, (x + 0x8000) >> 16},
                           {22, 2, (y + 0x8000) >> 16}, {24, 2, (z + 0x8000) >> 16}});
  }
  call(kLift, kWork);
  EXPECT_EQ(peek_s16(kWork + 70), 48);
  EXPECT_EQ(int32_t(peek32(kWork + 32)), y0 - (48 << 12));
  EXPECT_EQ(peek32(kOther + 32), peek32(kWork + 32) + (38u << 16));
  EXPECT_EQ(peek32(kOther + 28), peek32(kWork + 28));
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 64u);
  // Both addresses of the animation-only state step the animation.
  for (uint32_t a : {kAnimStep1, kAnimStep2}) {
    import_calls.clear();
    expect_calls({anim_step()});
    expect_effect(kWork, {});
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
  using calls = std::vector<port_test::expected_call>;
  const struct {
    uint32_t entry, xy;
    calls made;
    std::vector<field_value> fields;
  } rows[] = {{kHang, 0x00050005, {anim_step()}, {}},
              {kShake, 0x00050005, {anim_step()}, {}},
              // the lift rises by its own speed: 5 - 3
              {kLift, 0x00020005, {{"func_8002FEA4", {kWork, 64, 0, 0}}, anim_step()},
               {{68, 2, uint16_t(-64)}, {70, 2, 48}, {32, 4, 2u << 16}, {22, 2, 2}}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.entry);
    import_calls.clear();
    put_words(kWork + 20, {0x00050005, 0x5, 5u << 16, 5u << 16, 5u << 16});
    expect_calls(r.made);
    expect_effect(kWork, r.fields);
    call(r.entry, kWork);
    EXPECT_EQ(peek32(kWork + 20), r.xy);
    EXPECT_TRUE(called("func_80032488"));
  }
}

// The carried figure rises 64 units a frame in state 3, its whole-unit
// place following; the carrier's frame puts its colour back and runs the
// state in +8 from its table.
TEST_F(St06CarrierTest, TheCarriedRisesAndTheCarrierRunsItsState) {
  fill_pattern(kWork, 960);
  as_allocated(kWork, true);
  put_words(kWork + 28, {uint32_t(300) << 16, uint32_t(-200) << 16, uint32_t(450) << 16});
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, anim_step()});
  expect_effect(kWork, {{32, 4, uint32_t(-264) << 16}, {20, 2, 300}, {22, 2, uint16_t(-264)},
                        {24, 2, 450}});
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
  expect_calls({{0x801E0300u, {kWork}}});
  expect_effect(kWork, {{350, 2, 0x4210}});
  call(0x801154E4, kWork);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0300});
}

}  // namespace st06_carrier_test
