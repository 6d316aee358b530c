// Stage 02's event script steps: the rise of step 02, the record slides of
// steps 21 and 29, the smoke's burst, the class-7 spawners, and the writes
// through empty cast slots and a freed screen effect that are skipped.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st02/st02_fixture.h"
#include "tests/q5_st02/st02_writes.h"

namespace st02_steps_test {

using st02_writes::W;
using st02_writes::Ws;
using namespace st02_writes;

constexpr uint32_t kStep01 = 0x80100450;
constexpr uint32_t kStep02 = 0x80100524;
constexpr uint32_t kStep03 = 0x80100694;
constexpr uint32_t kStep04 = 0x80100728;
constexpr uint32_t kStep05 = 0x80100830;
constexpr uint32_t kStep13 = 0x80100B6C;
constexpr uint32_t kStep21 = 0x80101154;
constexpr uint32_t kStep29 = 0x801015B0;
constexpr uint32_t kEffectSpawn = 0x80105724;
constexpr uint32_t kEffectAttach = 0x80105884;

constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kScreenFxWord = 0x8010A5D4;
constexpr uint32_t kTint = 0x8010A5E4;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kPuffState = 0x801E0100;

class St02StepsTest : public StepWrites {
 protected:
  St02StepsTest() {
    load(&q5_st02::kModule);
    screen_globals_written();
    backgrounds_written();
    request_written();
    for (const char* quiet : {"Obj_work_flag_change", "RotMatrixY", "ApplyMatrixSV"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t w = next72 < 60 ? kFx + 72 * (next72++ + 1) : 0u;
      if (w) as_allocated(w, false);  // as the allocator hands it out
      return w;
    });
    by_address = [](const port_test::address_call&) { return 0u; };
    event_started(40);
    for (uint32_t n = 0; n < 5; ++n) {
      fill_pattern(kCast + 960 * n, 360);
      poke8(kCast + 960 * n, 1);
      poke32(kEvent + 36 + 4 * n, kCast + 960 * n);
    }
    fill_pattern(kFx, 72);
    poke8(kFx, 1);
    poke32(kScreenFxWord, kFx);
    // The steps direct the event's cast and the screen effect.
    for (uint32_t n = 0; n < 5; ++n) also_writes_work(kCast + 960 * n);
    also_writes_work(kFx);
  }
  void run_at(uint32_t step, int32_t t) {
    poke32(kEvent + 16, uint32_t(t));
    call(step, kEvent);
  }
  // A frame of a step at record frame t whose writes are `w` (and, on the
  // screen-effect work, `fx`).
  void at(uint32_t step, int32_t t, const Ws& w = {}, const std::vector<field_value>& fx = {}) {
    poke32(kEvent + 16, uint32_t(t));
    expect_step(w);
    expect_effect(kFx, fx);
    call(step, kEvent);
  }
  // Step 02's frame t: at t = 0 the front records on, the third off, both
  // at y 240, the screen effect's y from -250, cast 3 at the origin with
  // behaviour 6 and its normal colour, the screen effect on, the tint on;
  // then up to t = 179 the records 1.3333 up, the screen effect as much
  // down, the tint in mode 1 brightening to t x 96 / 180.
  Ws step02(int32_t t, std::vector<field_value>* fx, bool fx_alive = true) {
    Ws w;
    int32_t y0 = peek_s32(bg(0) + 8), y1 = peek_s32(bg(1) + 8), fy = peek_s32(kScreenY);
    if (t == 0) {
      w = all({on(0), on(1), off(2), {st(bg(0) + 8, 4, 240u << 16)}, {st(bg(1) + 8, 4, 240u << 16)},
               {st(kScreenY, 4, uint32_t(-250) << 16)}, {st(cast(3) + 28, 4, 0)},
               {st(cast(3) + 32, 4, 0)}, beh(3, 6), {st(cast(3) + 350, 2, 0x4210)},
               {st(cast(3) + 36, 4, 0)}, {st(kTintOn, 1, 1)}});
      if (fx_alive) fx->push_back({13, 1, 1});
      y0 = y1 = 240 << 16;
      fy = -250 << 16;
    }
    if (t <= 179) {
      const uint32_t c = uint32_t(t * 96 / 180);
      w = all({w, {st(bg(0) + 8, 4, uint32_t(y0 - 87381))}, {st(bg(1) + 8, 4, uint32_t(y1 - 87381))},
               {st(kScreenY, 4, uint32_t(fy + 87381))}, tint(c, 1)});
      if (fx_alive) fx->push_back({30, 2, uint32_t((fy + 87381) >> 16) & 0xFFFF});
    }
    return w;
  }
  // A 72-byte work as the fixture's allocator hands it out, with the
  // fields its maker writes over that.
  static std::vector<field_value> handed(const std::vector<field_value>& made) {
    return merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}}, made});
  }
  int16_t step_x(uint32_t k) { return int16_t(peek16(kBg + 56 * k + 32)); }
  int16_t step_y(uint32_t k) { return int16_t(peek16(kBg + 56 * k + 34)); }
  uint32_t next72 = 0;
};

// Step 01, the opening shot: at its first frame the third background record
// on and the first two off, the grey tint on in mode 1; at frame 191 cast 3
// placed at z 1616 with behaviour 2 and shown; at frame 349 the screen
// effect off, the tint off and cast 3 darkened; other frames act on nothing.
TEST_F(St02StepsTest, Step01OpensGreyPlacesCastThreeAndLiftsTheTint) {
  constexpr uint32_t kCast3 = kCast + 3 * 960;
  const struct {
    int32_t t;
    std::vector<field_value> bg, tint, cast3, fx;
  } cases[] = {
      {0,
       {{0, 1, 0}, {56, 1, 0}, {112, 1, 3}},
       {{0, 1, 1}, {4, 1, 96}, {8, 1, 96}, {12, 1, 96}, {16, 1, 1}},
       {},
       {}},
      {191,
       {},
       {},
       {{28, 4, 0}, {32, 4, 0}, {9, 1, 2}, {10, 1, 0}, {36, 4, 1616u << 16}, {0, 1, 3}},
       {}},
      {349, {}, {{0, 1, 0}}, {{350, 2, 0x1884}}, {{13, 1, 0}}},
      {1, {}, {}, {}, {}},
      {190, {}, {}, {}, {}},
      {348, {}, {}, {}, {}},
      {350, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    on_both_patterns([&] {
      fill_pattern(kBg, 3 * 56);
      fill_pattern(kTint, 20);
      fill_pattern(kCast3, 960);
      poke8(kCast3, 1);
      poke32(kEvent + 36 + 12, kCast3);
      fill_pattern(kFx, 72);
      poke8(kFx, 1);
      poke32(kScreenFxWord, kFx);
      const std::vector<uint8_t> cast3 = bytes(kCast3, 960), fx = bytes(kFx, 72);
      expect_calls({});
      run_at(kStep01, c.t);  // its records stated whole below
      EXPECT_TRUE(pattern_except(kBg, 3 * 56, c.bg));
      EXPECT_TRUE(pattern_except(kTint, 20, c.tint));
      EXPECT_TRUE(writes_only(kCast3, cast3, c.cast3));
      EXPECT_TRUE(writes_only(kFx, fx, c.fx));
    });
  }
}

// Step 02 moves the two front records and the screen effect 1.3333 a frame
// and brightens the tint for 180 frames, then stops.
TEST_F(St02StepsTest, Step02RisesForHundredEightyFrames) {
  for (int32_t t = 0; t <= 200; ++t) {
    std::vector<field_value> fx;
    const Ws w = step02(t, &fx);
    at(kStep02, t, w, fx);
    if (t == 0) {
      EXPECT_EQ(peek8(kBg), 3u);
      EXPECT_EQ(peek8(kBg + 56 * 2), 0u);
      EXPECT_EQ(peek8(kFx + 13), 1u);
      EXPECT_EQ(peek16(kCast + 3 * 960 + 350), 0x4210u);
      EXPECT_EQ(peek8(kCast + 3 * 960 + 9), 6u);
    }
    if (t == 179) {
      EXPECT_EQ(peek8(kTint + 4), 95u);
    }
  }
  const int32_t fx_y = -250 * 65536 + 180 * 87381;
  EXPECT_EQ(peek_s32(kBg + 8), 240 * 65536 - 180 * 87381);
  EXPECT_EQ(peek_s32(kBg + 56 + 8), 240 * 65536 - 180 * 87381);
  EXPECT_EQ(peek_s32(0x8010A5DC), fx_y);
  EXPECT_EQ(peek_s16(kFx + 30), fx_y >> 16);
  EXPECT_EQ(peek8(kTint), 1u);
  EXPECT_EQ(peek8(kTint + 16), 1u) << "mode 1";
}

// Step 21 sets record 6's steps to (-1024, 0) and changes them only from
// frame 115 on.
TEST_F(St02StepsTest, Step21TurnsRecordSixFromFrame115) {
  for (int32_t t = 0; t <= 114; ++t) {
    // Its first frame releases the stage's 72-byte effects; no trail falls
    // on the fixture's frame counter.
    if (t == 0) expect_calls({{"Obj_work_flag_change", {0x40, 0x80}}});
    at(kStep21, t,
       t == 0 ? all({rec_pos(6, 0, 0), sx(6, -1024), sy(6, 0), pos(3, 0, 0, 0), beh(3, 0), heading(3, 0)})
              : Ws{});
  }
  EXPECT_EQ(step_x(6), -1024);
  EXPECT_EQ(step_y(6), 0);
  for (int32_t t = 115; t <= 120; ++t) at(kStep21, t, all({sx_add(6, 11), sy_add(6, 33)}));
  EXPECT_EQ(step_x(6), -1024 + 6 * 11);
  EXPECT_EQ(step_y(6), 6 * 33);
}

// Step 29: the y steps rise by 254 on frames 0 to 21, the x steps turn to
// 3723 on frame 22, everything stops on frame 44.
TEST_F(St02StepsTest, Step29SlidesTheSideRecords) {
  // The first frame: room 0, both side records on at x 320 and y 0, their
  // x steps -3723 and y steps 0, cast 3 at the origin with behaviour 4 and
  // shown, the rest hidden, no shake; then the y steps rise by 254.
  const Ws start = all({room(0), on(4), {st(bg(4) + 4, 4, 320u << 16)}, {st(bg(5) + 4, 4, 320u << 16)},
                        {st(bg(4) + 8, 4, 0)}, on(5), {st(bg(5) + 8, 4, 0)}, sx(5, -3723),
                        sx(4, -3723), sy(5, 0), sy(4, 0), pos(3, 0, 0, 0), beh(3, 4), show(3),
                        hide(0), hide(1), hide(2), hide(4), shake(0)});
  for (int32_t t = 0; t <= 21; ++t)
    at(kStep29, t, all({t == 0 ? start : Ws{}, sy_add(4, 254), sy_add(5, 254)}));
  EXPECT_EQ(step_y(4), 22 * 254);
  EXPECT_EQ(step_y(5), 22 * 254);
  EXPECT_EQ(step_x(4), -3723);
  at(kStep29, 22, all({sx(5, 3723), sx(4, 3723)}));
  EXPECT_EQ(step_x(4), 3723);
  EXPECT_EQ(step_x(5), 3723);
  EXPECT_EQ(step_y(5), 22 * 254);
  for (int32_t t = 23; t <= 44; ++t)
    at(kStep29, t, t == 44 ? all({sx(5, 0), sx(4, 0), sy(5, 0), sy(4, 0)}) : Ws{});
  EXPECT_EQ(step_x(4), 0);
  EXPECT_EQ(step_y(4), 0);
  EXPECT_EQ(step_x(5), 0);
  EXPECT_EQ(step_y(5), 0);
  EXPECT_EQ(peek32(kBg + 56 * 4 + 4), 320u << 16);
}

// Each smoke of step 13 is an emitter kept across rooms with 30 steps at
// once: with the restart at 0 three puffs, the first aged 30 state steps.
TEST_F(St02StepsTest, TheSmokeBurstsThirtySteps) {
  poke32(0x80107AB8, kPuffState);
  // The release, then each smoke: its emitter, and thirty emitter steps that
  // release a puff on the 8th, 16th and 24th (rand gives 0: every restart
  // at 0), each puff with its four draws and the restart's draw; the first
  // puff aged by 30 runs of its state routine.
  std::vector<port_test::expected_call> calls{{"Obj_work_flag_change", {0x40, 0x80}}};
  for (uint32_t emitter : {kFx + 72, kFx + 360}) {
    calls.push_back({"func_80031618"});
    for (uint32_t k = 1; k <= 3; ++k) {
      calls.push_back({"func_80031618"});
      for (int d = 0; d < 4; ++d) calls.push_back({"rand"});
      if (k == 1)
        for (int n = 0; n < 30; ++n) calls.push_back({kPuffState, {emitter + 72 * k}});
      calls.push_back({"rand"});
    }
  }
  expect_calls(calls);
  // Each emitter (kept across rooms, 30 steps from 0 with restarts at 0
  // leave its count at 6) and its three puffs (rand 0: life 64, at the
  // emitter, u 32), as the allocator hands them out.
  const struct {
    int16_t x, y, z;
  } points[] = {{-2010, -23, 2090}, {-1980, -100, 2190}};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t e = kFx + 72 * (1 + 4 * i);
    const auto& p = points[i];
    expect_effect(e, handed({{0, 1, 1}, {2, 2, 0}, {6, 1, 0x23}, {11, 1, 6}, {12, 1, 0}, {14, 1, 24},
                             {15, 1, 0}, {28, 2, uint16_t(p.x)}, {30, 2, uint16_t(p.y)},
                             {32, 2, uint16_t(p.z)}, {38, 2, 0}, {40, 4, uint32_t(-3)}}));
    for (uint32_t k = 1; k <= 3; ++k)
      expect_effect(e + 72 * k, handed({{0, 1, 1}, {3, 1, 1}, {6, 1, 0x23}, {12, 1, 0}, {13, 1, 64},
                                        {15, 1, 0}, {20, 4, 0x3D48004E}, {28, 2, uint16_t(p.x)},
                                        {30, 2, uint16_t(p.y)}, {32, 2, uint16_t(p.z)}, {34, 1, 32},
                                        {35, 1, 0}, {36, 2, 24}, {40, 4, uint32_t(-3)}, {44, 4, e}}));
  }
  at(kStep13, 0, all({room(1), off(10), show(2), hide(3), tint(32, 2)}));
  EXPECT_EQ(next72, 8u) << "two emitters and three puffs each";
  const uint32_t emitter = kFx + 72;
  EXPECT_EQ(peek16(emitter + 28), uint16_t(-2010));
  EXPECT_EQ(peek8(emitter + 6) & 0x20, 0x20u);
  EXPECT_EQ(peek16(emitter + 38), 0u) << "the pre-step count used";
  EXPECT_EQ(address_calls.size(), 2u * 30u) << "the first puff of each aged by 30";
  EXPECT_EQ(peek8(kTint), 1u);
  EXPECT_EQ(peek8(kTint + 4), 32u);
  EXPECT_EQ(peek8(kTint + 16), 2u);
}

// Without a work the effect lies at the given point and no rand is drawn;
// the attached effect keeps its signed offsets and the keep bit.
TEST_F(St02StepsTest, TheSpawnersPlaceTheirEffects) {
  expect_calls({{"func_80031618"}});
  // Class 7, subtype 4, alive, +12 7 and +13 0, at the point.
  expect_effect(kFx + 72, handed({{12, 1, 7}, {13, 1, 0}, {3, 1, 4}, {2, 1, 7}, {0, 1, 1},
                                  {30, 2, uint32_t(-20) & 0xFFFF}, {28, 2, 100}, {32, 2, 300}}));
  call(kEffectSpawn, 0u, 100u, uint32_t(-20), 300u, 4u);
  const uint32_t e = kFx + 72;
  EXPECT_EQ(bytes(e, 4), (std::vector<uint8_t>{1, 129, 7, 4}));  // +1: the slot id
  EXPECT_EQ(peek8(e + 12), 7u);
  EXPECT_EQ(peek_s16(e + 28), 100);
  EXPECT_EQ(peek_s16(e + 30), -20);
  EXPECT_EQ(peek_s16(e + 32), 300);
  EXPECT_TRUE(calls_of("rand").empty());
  expect_calls({{"func_80031618"}});
  // Class 7, subtype 2, alive, +12 7, the target and its offsets
  // sign-extended, kept across rooms.
  expect_effect(kFx + 144, handed({{12, 1, 7}, {2, 2, 0x0207}, {0, 1, 1}, {40, 4, kCast},
                                   {52, 4, uint32_t(-500)}, {48, 4, 0}, {44, 4, 1000}, {6, 1, 0x23}}));
  EXPECT_EQ(call(kEffectAttach, kCast, 1000u, 0u, 0xFE0Cu), kFx + 144);
  EXPECT_EQ(peek16(kFx + 144 + 2), 0x0207u);
  EXPECT_EQ(peek32(kFx + 144 + 40), kCast);
  EXPECT_EQ(peek_s32(kFx + 144 + 52), -500);
  EXPECT_EQ(peek_s32(kFx + 144 + 44), 1000);
  EXPECT_EQ(peek8(kFx + 144 + 6), 0x23u) << "kept across rooms, run and draw as allocated";
}

// The cast writes skip a slot whose word is 0 or whose work is no longer in
// use.
TEST_F(St02StepsTest, CastWritesSkipEmptySlots) {
  poke32(kEvent + 36, 0);           // slot 0 empty
  poke8(kCast + 960, 0);            // slot 1's work released
  fill(0x80000000, 64, 0x5A);
  expect_calls({{"Obj_work_flag_change", {0x40, 0x80}}});
  // Step 04's writes without slots 0 and 1's.
  at(kStep04, 0,
     all({room(1), show(2), hide(3), show(4), on(0), {st(bg(1) + 8, 4, 0)}, {st(bg(0) + 8, 4, 0)},
          sx(0, -80), on(1), off(7), off(10)}));
  EXPECT_EQ(peek8(kCast + 960), 0u);
  EXPECT_EQ(peek8(kCast + 2 * 960), 3u) << "slot 2 shown";
  EXPECT_EQ(peek8(kCast + 4 * 960), 3u);
  at(kStep05, 0);  // slot 0 empty: nothing
  EXPECT_EQ(bytes(0x80000000, 64), std::vector<uint8_t>(64, 0x5A));
}

// Steps 01 to 03 write the screen effect only while its work is in use.
TEST_F(St02StepsTest, TheScreenEffectIsWrittenOnlyWhileAlive) {
  struct {
    uint32_t word;
    uint8_t alive;
    bool written;
  } cases[] = {{kFx, 1, true}, {kFx, 0, false}, {0, 0, false}};
  for (const auto& c : cases) {
    fill_pattern(kFx, 72);
    poke8(kFx, c.alive);
    poke8(kFx + 13, 7);
    poke32(kScreenFxWord, c.word);
    fill(0x80000000, 64, 0x5A);
    const std::vector<field_value> off_fx =
        c.written ? std::vector<field_value>{{13, 1, 0}} : std::vector<field_value>{};
    at(kStep01, 349, all({tint_off(), {st(cast(3) + 350, 2, 0x1884)}}), off_fx);
    EXPECT_EQ(peek8(kFx + 13), c.written ? 0u : 7u);
    std::vector<field_value> fx;
    const Ws w = step02(0, &fx, c.written);
    at(kStep02, 0, w, fx);
    EXPECT_EQ(peek8(kFx + 13), c.written ? 1u : 7u);
    EXPECT_EQ(peek16(kFx + 30), c.written ? uint16_t(int16_t((-250 * 65536 + 87381) >> 16))
                                          : uint32_t(pattern_at(30)) | uint32_t(pattern_at(31)) << 8);
    expect_calls({{"func_80031618"}});  // the attached effect on cast 3
    const uint32_t attached = kFx + 72 * (next72 + 1);
    expect_effect(attached, handed({{12, 1, 7}, {2, 2, 0x0207}, {0, 1, 1}, {40, 4, cast(3)},
                                    {52, 4, uint32_t(-500)}, {48, 4, 0}, {44, 4, 1000}, {6, 1, 0x23}}));
    at(kStep03, 0,
       all({tint_off(), sy(7, 128), off(1), off(0), on(7), sy(10, 256), on(10), byte(bg(10) + 48, 1)}),
       off_fx);
    EXPECT_EQ(peek8(kFx + 13), c.written ? 0u : 7u);
    EXPECT_EQ(bytes(0x80000000, 64), std::vector<uint8_t>(64, 0x5A));
  }
}

}  // namespace st02_steps_test
