// Stage 02's event script steps: the rise of step 02, the record slides of
// steps 21 and 29, the smoke's burst, the class-7 spawners, and the writes
// through empty cast slots and a freed screen effect that are skipped.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st02/st02_fixture.h"

namespace st02_steps_test {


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
constexpr uint32_t kBg = 0x800BBA90;
constexpr uint32_t kScreenFxWord = 0x8010A5D4;
constexpr uint32_t kTint = 0x8010A5E4;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kCast = 0x8009F108;  // cast n at kCast + 960 n
constexpr uint32_t kPuffState = 0x801E0100;

class St02StepsTest : public st02_fixture::St02Test {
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
    fill(kEvent, 168, 0);
    for (uint32_t n = 0; n < 5; ++n) {
      fill(kCast + 960 * n, 360, 0);
      poke8(kCast + 960 * n, 1);
      poke32(kEvent + 36 + 4 * n, kCast + 960 * n);
    }
    fill(kFx, 72, 0);
    poke8(kFx, 1);
    poke32(kScreenFxWord, kFx);
    // The steps direct the event's cast and the screen effect.
    for (uint32_t n = 0; n < 5; ++n) also_writes_work(kCast + 960 * n);
    also_writes_work(kFx);
  }
  void at(uint32_t step, int32_t t) {
    poke32(kEvent + 16, uint32_t(t));
    call(step, kEvent);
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
      at(kStep01, c.t);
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
    at(kStep02, t);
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
    at(kStep21, t);
  }
  EXPECT_EQ(step_x(6), -1024);
  EXPECT_EQ(step_y(6), 0);
  for (int32_t t = 115; t <= 120; ++t) at(kStep21, t);
  EXPECT_EQ(step_x(6), -1024 + 6 * 11);
  EXPECT_EQ(step_y(6), 6 * 33);
}

// Step 29: the y steps rise by 254 on frames 0 to 21, the x steps turn to
// 3723 on frame 22, everything stops on frame 44.
TEST_F(St02StepsTest, Step29SlidesTheSideRecords) {
  for (int32_t t = 0; t <= 21; ++t) at(kStep29, t);
  EXPECT_EQ(step_y(4), 22 * 254);
  EXPECT_EQ(step_y(5), 22 * 254);
  EXPECT_EQ(step_x(4), -3723);
  at(kStep29, 22);
  EXPECT_EQ(step_x(4), 3723);
  EXPECT_EQ(step_x(5), 3723);
  EXPECT_EQ(step_y(5), 22 * 254);
  for (int32_t t = 23; t <= 44; ++t) at(kStep29, t);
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
  at(kStep13, 0);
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
  call(kEffectSpawn, 0u, 100u, uint32_t(-20), 300u, 4u);
  const uint32_t e = kFx + 72;
  EXPECT_EQ(bytes(e, 4), (std::vector<uint8_t>{1, 129, 7, 4}));  // +1: the slot id
  EXPECT_EQ(peek8(e + 12), 7u);
  EXPECT_EQ(peek_s16(e + 28), 100);
  EXPECT_EQ(peek_s16(e + 30), -20);
  EXPECT_EQ(peek_s16(e + 32), 300);
  EXPECT_TRUE(calls_of("rand").empty());
  expect_calls({{"func_80031618"}});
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
  at(kStep04, 0);
  EXPECT_EQ(peek8(kCast + 960), 0u);
  EXPECT_EQ(peek8(kCast + 2 * 960), 3u) << "slot 2 shown";
  EXPECT_EQ(peek8(kCast + 4 * 960), 3u);
  at(kStep05, 0);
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
    fill(kFx, 72, 0);
    poke8(kFx, c.alive);
    poke8(kFx + 13, 7);
    poke32(kScreenFxWord, c.word);
    fill(0x80000000, 64, 0x5A);
    at(kStep01, 349);
    EXPECT_EQ(peek8(kFx + 13), c.written ? 0u : 7u);
    at(kStep02, 0);
    EXPECT_EQ(peek8(kFx + 13), c.written ? 1u : 7u);
    EXPECT_EQ(peek16(kFx + 30), c.written ? uint16_t(int16_t((-250 * 65536 + 87381) >> 16)) : 0u);
    expect_calls({{"func_80031618"}});  // the attached effect on cast 3
    at(kStep03, 0);
    EXPECT_EQ(peek8(kFx + 13), c.written ? 0u : 7u);
    EXPECT_EQ(bytes(0x80000000, 64), std::vector<uint8_t>(64, 0x5A));
  }
}

}  // namespace st02_steps_test
