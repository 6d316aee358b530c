// The ramming machine's frame and states: the first state from the spawn
// flags, the ride under its carrier without a target, the drop landing and
// the crash, hits and destruction, the wreck's sparks, the scripted course
// and the wheels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_rammer_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 3;
constexpr uint32_t kCarrier = 0x8009F108 + 960 * 4;
constexpr uint32_t kClassTable = 0x80180000;
constexpr uint32_t kClassRec = 0x80180100;
constexpr uint32_t kSpark = 0x800A3B40 + 72 * 5;
constexpr uint32_t kBehaviour = 0x80170000;

constexpr uint32_t kMain = 0x8010F154, kInit = 0x8010F35C, kDamage = 0x80110AF0;

class St06RammerTest : public st06_fixture::St06Test {
 protected:
  St06RammerTest() {
    pose_slots_written();
    put_words(0x80125204, {0x8010F35C, 0x8010F490, 0x8010F53C, 0x8010F618, 0x8010F7E8});
    put_words(0x80125218, {kBehaviour, kBehaviour, kBehaviour, kBehaviour, kBehaviour,
                           kBehaviour, kBehaviour});
    put_words(0x80125234, {0x80110498, 0x80110514, 0x801106A4});
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 32, kClassRec);
    poke8(kClassRec + 8, 5);    // hit point base
    poke8(kClassRec + 10, 7);   // target power
    as_allocated(kWork, true);  // as the 960-byte pool hands it out; start() sets it up
    poke8(kWork + 2, 32);
    poke8(kWork + 1, 19);
    record({"func_8002F9C4", "func_800322A8", "func_80032304", "func_80032538",
            "func_8003346C", "func_8002CA10", "func_800341BC", "func_80051B68",
            "func_8002FEA4", "func_80052528", "func_80047148", "Sound_call2",
            "Swing_Camera2"});
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) {
      return uint32_t(ground);
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (spark != 0) as_allocated(spark, false);
      return spark;
    });
  }

  void frame() { call(kMain, kWork); }
  void start(uint8_t spawn, uint8_t subtype = 0) {
    poke8(kWork + 12, spawn);
    poke8(kWork + 3, subtype);
    call(kInit, kWork);
  }
  uint32_t state() { return peek8(kWork + 8); }
  uint32_t flags() { return peek16(kWork + 812); }
  size_t count(const std::string& name) { return calls_of(name).size(); }

  int32_t ground = 0x7000;
  uint32_t spark = kSpark;
};

TEST_F(St06RammerTest, SpawnFlagsPickTheFirstStateAndSubtypePicksHitPoints) {
  struct row {
    uint8_t spawn, subtype;
    uint32_t state;
    int32_t hp;
  };
  const row rows[] = {
      {0x00, 0, 1, 80}, {0x10, 1, 3, 40}, {0x02, 0, 4, 80}, {0x12, 2, 4, 40},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.spawn));
    poke32(kWork + 8, 0xFFFFFFFF);
    start(r.spawn, r.subtype);
    EXPECT_EQ(state(), r.state);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(peek_s16(kWork + 110), r.hp);
    EXPECT_EQ(peek_s16(kWork + 176), r.hp);
    EXPECT_EQ(peek_s16(kWork + 178), r.hp);
    EXPECT_EQ(flags(), 0x5Eu);
    EXPECT_EQ(peek32(kWork + 120), 0x80125240u);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek8(kWork + 0) & 2, 2u);
    EXPECT_EQ(words(kWork + 816, 2), (std::vector<uint32_t>{0, 0})) << "the timers cleared";
  }
}

TEST_F(St06RammerTest, CarriedMachineRidesWithoutTargetUntilTheDropLands) {
  start(0x12);
  poke32(kWork + 808, kCarrier);
  put_words(kCarrier + 20, {0x00C80064, 0x0000012C});  // x 100, y 200, z 300
  poke32(kCarrier + 28, 100 << 16);
  poke32(kCarrier + 32, 200 << 16);
  poke32(kCarrier + 36, 300 << 16);
  poke16(kCarrier + 86, 1024);
  poke16(kCarrier + 68, 90);
  poke16(kWork + 864, 7);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(count("func_800341BC"), 0u);
  EXPECT_EQ(flags() & 0x08, 0u);
  EXPECT_EQ(peek_s16(kWork + 22), 200);
  EXPECT_EQ(peek32(kWork + 36), uint32_t(300 << 16));
  EXPECT_EQ(peek16(kWork + 86), 1024u);
  EXPECT_EQ(peek_s16(kWork + 68), 90);
  EXPECT_EQ(peek16(kWork + 864), 7u);  // the wheels stand still while carried
  EXPECT_EQ(count("func_80051B68"), 0u);

  poke8(kWork + 9, 1);  // released
  frame();
  EXPECT_EQ(count("func_800341BC"), 1u);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  // Five frames of float, then the fall speeds up by 48 a frame.
  ground = 500;
  std::vector<int32_t> speeds;
  for (int i = 0; i < 7; ++i) {
    frame();
    speeds.push_back(peek_s16(kWork + 70));
  }
  EXPECT_EQ(speeds, (std::vector<int32_t>{0, 0, 0, 0, 0, 48, 96}));
  EXPECT_EQ(count("Swing_Camera2"), 0u);
  ground = 150;  // above the machine: it has landed
  frame();
  EXPECT_EQ(peek_s16(kWork + 22), 150);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(150 << 16));
  EXPECT_EQ(peek_s16(kWork + 68), 0);
  EXPECT_EQ(peek_s16(kWork + 70), 0);
  EXPECT_EQ(peek8(kWork + 11), 2u);
  EXPECT_EQ(args_of("Swing_Camera2", 0), std::vector<uint32_t>{16});
  EXPECT_EQ(args_of("Swing_Camera2", 2), std::vector<uint32_t>{8192});
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{239});
  frame();
  EXPECT_EQ(state(), 4u);  // the landing animation still plays
  poke8(kWork + 167, 255);
  frame();
  EXPECT_EQ(state(), 3u);  // scripted course after the drop
}

TEST_F(St06RammerTest, UnscriptedLandingWaitsFifteenFramesInTheActiveState) {
  start(0x02);
  poke8(kWork + 9, 1);
  poke8(kWork + 11, 2);
  poke8(kWork + 167, 255);
  call(0x8010F7E8, kWork);
  EXPECT_EQ(peek32(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 816), 15);
}

TEST_F(St06RammerTest, HitWordsWithoutKindOrDamageOnlyKeepTheHitPointsBefore) {
  struct row {
    uint32_t hit;
    int32_t hp;
    bool flash;
  };
  const row rows[] = {
      {0x10000005, 95, true},  {0x08000011, 83, true},  {0x00000005, 100, false},
      {0x18000000, 100, false}, {0x20000005, 100, false}, {0x10010004, 96, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.hit);
    import_calls.clear();
    poke16(kWork + 110, 100);
    poke16(kWork + 178, 0x5555);
    poke16(kWork + 350, 0x4210);
    poke16(kWork + 812, 0x5E);
    poke32(kWork + 8, 0x00000001);
    poke32(kWork + 832, r.hit);
    EXPECT_EQ(call(kDamage, kWork), 1u);
    EXPECT_EQ(peek_s16(kWork + 110), r.hp);
    EXPECT_EQ(peek_s16(kWork + 178), 100);
    EXPECT_EQ(peek16(kWork + 350), r.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(count("Sound_call2"), r.flash ? 1u : 0u);
    EXPECT_EQ(state(), 1u);
  }
}

TEST_F(St06RammerTest, DestroyedMachineKeepsBitTwoAndTakesNoMoreHits) {
  start(0x00);
  poke16(kWork + 110, 4);
  poke32(kWork + 832, 0x10000006);
  poke32(kWork + 8, 0x00000001);
  call(0x8010F490, kWork);
  EXPECT_EQ(peek32(kWork + 8), 0x00000102u);  // state 2, destroyed by hits
  EXPECT_EQ(flags(), 0x5Cu);
  EXPECT_EQ(peek32(kWork + 832), 0u);
  import_calls.clear();
  poke32(kWork + 8, 0x00000004);  // even where the drop state would apply hits
  poke32(kWork + 808, kCarrier);
  poke32(kWork + 832, 0x10000006);
  call(0x8010F7E8, kWork);
  EXPECT_EQ(peek_s16(kWork + 110), -2);
  EXPECT_EQ(count("Sound_call2"), 0u);
}

TEST_F(St06RammerTest, ActiveStateChoosesAfterAFinishedBehaviourAndDraws) {
  start(0x00);
  poke8(kWork + 9, 3);
  poke16(kWork + 10, 0x0505);
  poke16(kWork + 812, 0x5E | 0x0400 | 0x01);
  frame();
  EXPECT_EQ(called(), std::vector<uint32_t>{kBehaviour});
  EXPECT_EQ(peek8(kWork + 9), 4u);  // the pound found a strong cell: charge
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(flags(), 0x5Eu);
  ASSERT_EQ(count("func_80051B68"), 1u);
  const port_test::import_call draw = calls_of("func_80051B68")[0];
  EXPECT_EQ((std::vector<uint32_t>{draw.args[0], draw.args[1], draw.args[2], draw.args[3]}),
            (std::vector<uint32_t>{kWork, 1, 0, 0x1000008}));
  // The target volume at the first part point, with the class's power.
  ASSERT_EQ(count("func_800341BC"), 1u);
  const port_test::import_call t = calls_of("func_800341BC")[0];
  EXPECT_EQ(t.args[0], kWork + 824);
  EXPECT_EQ(t.args[4], 19u);
  EXPECT_EQ(t.args[5], kWork + 832);
  EXPECT_EQ(t.args[6], 0x4880007u);
  EXPECT_EQ(peek_s16(kWork + 820), 7);
}

TEST_F(St06RammerTest, ScriptedCourseTakesNoHitsAndShowsAsItsModeSays) {
  start(0x10);
  poke32(kWork + 808, kCarrier);
  struct row {
    uint8_t mode;
    int16_t counter;
    uint8_t before, after;
  };
  const row rows[] = {
      {2, 0, 3, 1}, {2, 1, 1, 1}, {2, 1000, 1, 3}, {2, 1400, 3, 1},
      {1, 1000, 3, 1}, {1, 999, 3, 3}, {3, 5, 3, 1}, {0, 1000, 3, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.mode) * 10000 + r.counter);
    import_calls.clear();
    poke8(kWork + 13, r.mode);
    poke8(kWork + 10, 2);
    poke16(kWork + 818, uint16_t(r.counter));
    poke8(kWork + 0, r.before);
    poke16(kWork + 110, 100);
    poke32(kWork + 832, 0x10000005);
    frame();
    EXPECT_EQ(peek8(kWork + 0), r.after);
    EXPECT_EQ(peek_s16(kWork + 818), r.counter + 1);
    EXPECT_EQ(peek_s16(kWork + 110), 100);
    EXPECT_EQ(count("func_80051B68"), 0u);
  }
}

// Mode 1's course: out at speed 128 until x falls below 0, a half turn of
// 16 a frame for 128 frames, then on at 128; mode 0 only drives the
// animation; an unknown mode only counts.
TEST_F(St06RammerTest, TheScriptedCourseDrivesOutTurnsAndDrivesBack) {
  start(0x10);
  const auto scripted = [this] { call(0x8010F618, kWork); };
  poke8(kWork + 13, 1);
  poke8(kWork + 10, 0);
  poke16(kWork + 818, 5);
  poke16(kWork + 816, 0x5A5A);
  poke16(kWork + 86, 4000);
  put_halves(kWork + 20, {0});
  poke16(kWork + 68, 0);
  import_calls.clear();
  scripted();
  EXPECT_EQ(peek8(kWork + 10), 0u) << "x 0 is not below 0";
  EXPECT_EQ(peek16(kWork + 68), 128u);
  EXPECT_EQ(peek16(kWork + 816), 0x5A5Au);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 128u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[2], 0u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  put_halves(kWork + 20, {-1});
  scripted();
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 816), 128u);
  import_calls.clear();
  int frames = 0;
  while (peek8(kWork + 10) == 1 && frames < 200) {
    scripted();
    ++frames;
  }
  EXPECT_EQ(frames, 128);
  EXPECT_EQ(peek16(kWork + 86), (4000u + 128u * 16u) & 0xFFF);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "it turns on the spot";
  EXPECT_EQ(peek16(kWork + 816), 0u);
  poke16(kWork + 68, 0);
  scripted();
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{128});
  EXPECT_EQ(peek16(kWork + 68), 128u);
  // Mode 0: the animation only; mode 4: nothing but the counter.
  for (uint8_t mode : {0, 4}) {
    import_calls.clear();
    poke8(kWork + 13, mode);
    poke8(kWork + 172, 9);
    poke8(kWork + 0, 3);
    poke16(kWork + 818, 77);
    scripted();
    EXPECT_EQ(peek8(kWork + 172), mode == 0 ? 1u : 9u);
    EXPECT_EQ(peek8(kWork + 0), 3u);
    EXPECT_EQ(peek16(kWork + 818), 78u);
    EXPECT_TRUE(import_calls.empty());
  }
}

TEST_F(St06RammerTest, WreckSparksAtFourPartPointsThenBurstsAndEnds) {
  start(0x00);
  for (uint32_t k = 0; k < 4; ++k) put_words(kWork + 384 + 8 * k, {(k + 1) * 0x10001u, k + 1});
  poke32(kWork + 8, 0x00000102);
  call(0x8010F53C, kWork);
  EXPECT_EQ(peek8(kWork + 172), 11u);
  std::vector<int32_t> spark_x;
  for (int i = 0; i < 15; ++i) {
    poke16(spark + 56, 0xEEEE);
    call(0x8010F53C, kWork);
    if (peek16(spark + 56) != 0xEEEE) spark_x.push_back(peek_s16(spark + 56));
  }
  EXPECT_EQ(spark_x, (std::vector<int32_t>{4, 3, 2, 1}));  // +408, +400, +392, +384
  EXPECT_EQ(peek16(kSpark + 2), 0x4280u);
  EXPECT_EQ(peek8(kSpark + 0), 5u);
  EXPECT_EQ(peek_s16(kSpark + 60), 1);
  EXPECT_EQ(args_of("func_80047148", 1), std::vector<uint32_t>{kWork + 384});
  EXPECT_EQ(count("func_80052528"), 1u);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  call(0x8010F53C, kWork);
  EXPECT_EQ(count("func_80047148"), 1u);
}

TEST_F(St06RammerTest, WreckWithoutAFreeEffectWorkSkipsTheSpark) {
  spark = 0;
  poke32(kWork + 8, 0x00010002);  // step 1
  poke16(kWork + 816, 1);
  call(0x8010F53C, kWork);
  EXPECT_EQ(count("func_80031618"), 1u);
  EXPECT_EQ(peek8(kWork + 12), 1u);
}

TEST_F(St06RammerTest, CrashFallWrecksOnTheGroundWithoutSnapOrSound) {
  start(0x02);
  poke8(kWork + 9, 2);
  poke16(kWork + 70, 0);  // as the ride under the carrier left it
  poke16(kWork + 22, 100);
  ground = 300;
  frame();
  EXPECT_EQ(peek_s16(kWork + 70), 48);
  EXPECT_EQ(peek8(kWork + 172), 12u);
  ground = 40;
  frame();
  EXPECT_EQ(peek32(kWork + 8), 2u);
  EXPECT_EQ(peek_s16(kWork + 22), 100);
  EXPECT_EQ(peek_s16(kWork + 70), 0);
  EXPECT_EQ(count("Swing_Camera2"), 1u);
  EXPECT_EQ(count("Sound_call2"), 0u);
}

TEST_F(St06RammerTest, WheelsRollWithTheSpeedOrSpinAgainstEachOther) {
  struct row {
    uint16_t flags;
    int16_t speed;
    int8_t steer;
    uint16_t left, right;
  };
  const row rows[] = {
      {0x5E, 100, 0, 60, 95},      // +50 each
      {0x5E, -7, 0, 7, 42},        // -3 each (rounded toward zero)
      {0x15E, 100, -1, 4066, 85},  // -40, +40
      {0x15E, 0, 1, 50, 5},        // +40, -40
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.left);
    start(0x00);
    poke16(kWork + 812, r.flags);
    poke16(kWork + 68, uint16_t(r.speed));
    poke8(kWork + 869, uint8_t(r.steer));
    poke16(kWork + 864, 10);
    poke16(kWork + 866, 45);
    frame();
    EXPECT_EQ(peek16(kWork + 864), r.left);
    EXPECT_EQ(peek16(kWork + 866), r.right);
    EXPECT_EQ(peek16(0x1F800150), r.left);
    EXPECT_EQ(peek16(0x1F800158), r.right);
  }
  // Without flag 0x10 the animation is only posed, at its pose +164; the
  // wheels keep their angles.
  start(0x00);
  import_calls.clear();
  poke16(kWork + 812, 0x4E);
  poke8(kWork + 172, 6);
  poke8(kWork + 164, 4);
  poke16(kWork + 68, 100);
  poke16(kWork + 864, 10);
  poke16(kWork + 866, 45);
  poke16(0x1F800150, 0x5A5A);
  frame();
  ASSERT_EQ(count("func_800322A8"), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 6u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 4u);
  EXPECT_EQ(count("func_80032538") + count("func_80032304") + count("func_8003346C"), 0u);
  EXPECT_EQ(peek16(kWork + 864), 10u);
  EXPECT_EQ(peek16(kWork + 866), 45u);
  EXPECT_EQ(peek16(0x1F800150), 0x5A5Au);
}

}  // namespace st06_rammer_test
