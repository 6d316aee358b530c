// The flyer pieces, the screen tint and the small vector and matrix
// routines in every copy, weapon modules included.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace flyer_tint_vectors_test {

namespace {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kDrawRecordWord = 0x80098934;
constexpr uint32_t kDrawRecord = 0x800E0000;
constexpr uint32_t kPrims = 0x800E1000;
constexpr uint32_t kButtons = 0x800B52CC;
constexpr uint32_t kWeaponButton = 0x800B52EC;
constexpr uint32_t kBob = 0x80117188;

struct row {
  const port::module_def* module;
  uint32_t entry;
};

class FlyerTintVectorsTest : public port_test::StageLibraryTest {
 protected:
  FlyerTintVectorsTest()
      : StageLibraryTest({&q5_st00::kModule, &q5_st03::kModule, &q5_st05::kModule,
                          &q5_st06::kModule, &q5_st08::kModule, &q5_st0a::kModule,
                          &q5_st0b::kModule, &q5_st0c::kModule, &q5_st10::kModule,
                          &q5_st12::kModule, &q5_st17::kModule, &q5_st19::kModule,
                          &q5_st1b::kModule, &q5_shl03::kModule, &q5_shl05::kModule,
                          &q5_shl06::kModule, &q5_shl0c::kModule, &q5_shl0d::kModule}) {
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values.front();
      if (!rand_values.empty()) rand_values.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_80031824", "RotMatrixYXZ", "ScaleMatrix"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return off_grid; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
  }

  std::deque<uint32_t> rand_values;
  uint32_t off_grid = 0;
};

// A flyer that leaves the map grid is released and nothing else happens.
TEST_F(FlyerTintVectorsTest, AFlyerOffTheGridIsReleased) {
  load(&q5_st03::kModule);
  fill_pattern(kWork, 960);
  put_svector(kWork + 20, -1500, 950, 2700);
  poke16(kWork + 68, 40);
  poke16(kWork + 70, 9);
  off_grid = 1;
  expect_calls({{"func_8002FEA4", {kWork, 40, 9, 0}}, {"func_80048DAC", {kWork + 20}},
                {"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(0x8010E820, kWork);
  EXPECT_EQ(names(), (std::vector<std::string>{"func_8002FEA4", "func_80048DAC", "func_80031824"}));
  const port_test::call_words step = calls_of("func_8002FEA4")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(step.w, step.w + 4), (std::vector<uint32_t>{kWork, 40, 9, 0}));
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
  EXPECT_EQ(peek16(kWork + 22), 950u);
  EXPECT_EQ(peek16(kWork + 70), 9u);
}

// Between 100 and 400 above the ground a flyer keeps its climb and only
// bobs; below or above the band it is put at its edge and climbs back.
TEST_F(FlyerTintVectorsTest, AFlyerKeepsToItsHeightBand) {
  struct {
    int32_t y, y_after, climb_after;
  } cases[] = {{950, 900 + 6, -16}, {901, 900 + 6, -16}, {900, 906, 9}, {700, 706, 9},
               {600, 606, 9}, {599, 600 + 6, 16}, {100, 606, 16}};
  load(&q5_st03::kModule);
  for (uint32_t i = 0; i < 8; ++i) poke16(kBob + 2 * i, i == 5 ? 6 : 0xEEEE);
  poke16(kFrameCounter, 0x10D);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    // Flying at 16 and climbing at 9, off the origin, over what the slot
    // held (the kit's pattern).
    fill_pattern(kWork, 960);
    put_svector(kWork + 20, -1500, c.y, 2700);
    poke16(kWork + 68, 16);
    poke16(kWork + 70, 9);
    poke32(kWork + 32, 0x12345678);
    expect_calls({{"func_8002FEA4", {kWork, 16, 9, 0}}, {"func_80048DAC", {kWork + 20}},
                  {"func_80048E6C", {kWork}}});
    expect_effect(kWork, {{22, 2, uint32_t(c.y_after) & 0xFFFF}, {70, 2, uint32_t(c.climb_after) & 0xFFFF}});
    call(0x8010E820, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), c.y_after);
    EXPECT_EQ(peek_s16(kWork + 70), c.climb_after);
    EXPECT_EQ(peek32(kWork + 32), 0x12345678u) << "the 16.16 height is not touched";
  }
}

// The turn-and-fly state drifts the heading, counts its timer down to state
// 3 and flies a step.
TEST_F(FlyerTintVectorsTest, TheTurnAndFlyStateEndsInStateThree) {
  load(&q5_st03::kModule);
  for (uint16_t timer : {1, 5}) {
    SCOPED_TRACE(timer);
    import_calls.clear();
    // Drifting at 16 without a climb, off the origin, over what the slot
    // held (the kit's pattern).
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 2);
    poke8(kWork + 9, 4);
    poke16(kWork + 86, 4090);
    poke16(kWork + 102, 10);
    poke16(kWork + 844, timer);
    put_svector(kWork + 20, -1500, 700, 2700);
    put_halves(kWork + 68, {16, 0});
    // The drift, the timer, at 0 the home check with behaviour 0; the step
    // in the band with the bob of the frame counter's entry.
    const int32_t bob = peek_s16(kBob + 2 * (peek16(kFrameCounter) & 7));
    std::vector<field_value> fields = {{22, 2, uint32_t(700 + bob) & 0xFFFF}, {86, 2, 4},
                                       {844, 2, timer - 1u}};
    if (timer == 1) fields.push_back({8, 2, 3});
    expect_calls({{"func_8002FEA4", {kWork, 16, 0, 0}}, {"func_80048DAC", {kWork + 20}},
                  {"func_80048E6C", {kWork}}});
    expect_effect(kWork, fields);
    call(0x8010E6C8, kWork);
    EXPECT_EQ(peek16(kWork + 844), timer - 1u);
    EXPECT_EQ(peek16(kWork + 86), 4u);
    EXPECT_EQ(peek16(kWork + 8), timer == 1 ? 3u : 0x0402u);
    EXPECT_TRUE(!calls_of("func_8002FEA4").empty());
  }
}

// An odd timer of 1..127, a climb of 8..23 and a drift of -8..7, from three
// rand calls in that order, in every copy.
TEST_F(FlyerTintVectorsTest, EveryRandomSetDrawsTimerClimbAndDrift) {
  const row rows[] = {{&q5_st03::kModule, 0x8010E8FC}, {&q5_st05::kModule, 0x8011699C},
                      {&q5_st06::kModule, 0x80115EE0}, {&q5_st08::kModule, 0x80107FA4},
                      {&q5_st0a::kModule, 0x8010BC6C}, {&q5_st0c::kModule, 0x80108BEC},
                      {&q5_st10::kModule, 0x80108910}, {&q5_st12::kModule, 0x8010563C},
                      {&q5_st1b::kModule, 0x80107668}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.module->name);
    load(r.module);
    rand_values = {0xFF, 0xFF, 0x00};
    expect_calls({{"rand"}, {"rand"}, {"rand"}});
    expect_effect(kWork, {{70, 2, 23}, {102, 2, 0xFFF8}, {844, 2, 0x7F}});
    call(r.entry, kWork);
    EXPECT_EQ(peek16(kWork + 844), 0x7Fu);
    EXPECT_EQ(peek16(kWork + 70), 23u);
    EXPECT_EQ(peek_s16(kWork + 102), -8);
    rand_values = {0x100, 0x10, 0x1F};
    expect_calls({{"rand"}, {"rand"}, {"rand"}});
    expect_effect(kWork, {{70, 2, 8}, {102, 2, 7}, {844, 2, 1}});
    call(r.entry, kWork);
    EXPECT_EQ(peek16(kWork + 844), 1u);
    EXPECT_EQ(peek16(kWork + 70), 8u);
    EXPECT_EQ(peek_s16(kWork + 102), 7);
  }
}

// The tint: a translucent 320 x 240 tile of the colour and a draw mode of
// page 15 with the translucency mode in bits 5-6 (1 adds, 2 subtracts),
// linked into entry 1 so that the draw mode comes first.
TEST_F(FlyerTintVectorsTest, TheTintDrawsATranslucentTileInItsMode) {
  const row rows[] = {{&q5_st00::kModule, 0x80100614}, {&q5_st0b::kModule, 0x80101110},
                      {&q5_st0b::kModule, 0x80101E90}};
  answer_import("SetDrawMode", [this](const port_test::import_call& c) {
    put_words(c.args[0], {0x02000000, 0xE1000000 | c.args[3], 0});
    return 0u;
  });
  for (const row& r : rows) {
    for (uint32_t mode : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << r.module->name << " 0x" << std::hex << r.entry << " " << mode);
      import_calls.clear();
      load(r.module);
      fill(kPrims, 96, 0xEE);
      poke32(kPrimNext, kPrims);
      poke32(kDrawRecordWord, kDrawRecord);
      poke32(kDrawRecord + 116, 0xAB000123);
      auto g = guard({{kPrims, 16}, {kPrims + 40, 12}, {kDrawRecord + 116, 4}});
      // The tile and its mode primitive, taken at the scratchpad's primitive
      // pointer (40 bytes each), the pointer itself, and the draw record's
      // entry word +116 the tile is linked at.
      also_writes(kPrims, 80);
      also_writes(kPrimNext, 4);
      also_writes(kDrawRecord + 116, 4);
      expect_calls({{"SetDrawMode", {kPrims + 40, 0, 0, mode * 32 + 15, 0}}});
      // The tile (linked to what the entry held, colour 0x302010 with code
      // 0x62, at 0, 0, 320 x 240), the mode primitive behind it (linked to
      // the tile; the stand-in's mode word), the entry linked to the mode,
      // the pointer past both.
      expect_effect(kPrims, 80, {{0, 4, 0x03000123}, {4, 4, 0x62302010}, {8, 4, 0},
                                 {12, 4, 0x00F00140}, {40, 4, 0x02000000u | (kPrims & 0xFFFFFF)},
                                 {44, 4, 0xE1000000u | (mode * 32 + 15)}, {48, 4, 0}});
      expect_effect(kPrimNext, 4, {{0, 4, kPrims + 80}});
      expect_effect(kDrawRecord + 116, 4, {{0, 4, 0xAB000000u | ((kPrims + 40) & 0xFFFFFF)}});
      call(r.entry, 0x10, 0x20, 0x30, mode);
      EXPECT_EQ(words(kPrims, 4), (std::vector<uint32_t>{0x03000123, 0x62302010, 0, 0x00F00140}));
      EXPECT_EQ(peek32(kPrims + 40), 0x02000000u | (kPrims & 0xFFFFFF));
      EXPECT_EQ(peek32(kDrawRecord + 116), 0xAB000000u | ((kPrims + 40) & 0xFFFFFF));
      EXPECT_EQ(peek32(kPrimNext), kPrims + 80);
      const port_test::call_words a = calls_of("SetDrawMode")[0].args;
      EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 5),
                (std::vector<uint32_t>{kPrims + 40, 0, 0, mode * 32 + 15, 0}));
      EXPECT_TRUE(g.intact());
    }
  }
}

// The weapon modules' one-line spawn: a class 0x83, subtype 1 effect at the
// work, none when no 72-byte work is free.
TEST_F(FlyerTintVectorsTest, TheEffectSpawnPutsItsEffectAtTheWork) {
  const row rows[] = {{&q5_shl03::kModule, 0x800D8CF4}, {&q5_shl06::kModule, 0x800D8CC0}};
  for (const row& r : rows) {
    for (uint32_t free_work : {kEffect, 0u}) {
      SCOPED_TRACE(testing::Message() << r.module->name << " " << free_work);
      load(r.module);
      fill_pattern(kEffect, 72);
      put_words(kWork + 20, {0x00140011, 0x00000017});
      answer_import("func_80031618", [this, free_work](const port_test::import_call&) {
        if (free_work) as_allocated(free_work, false);
        return free_work;
      });
      expect_calls({{"func_80031618"}});
      expect_effect(kWork, {});
      // The effect as the allocator hands it out (class 0, run flags 3, the
      // header words cleared), then flags 1, class 0x83 subtype 1, at the
      // work's place (its three halfwords).
      if (free_work)
        expect_effect(kEffect, {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                                {0, 1, 1}, {2, 2, 0x0183}, {28, 2, 0x11}, {30, 2, 0x14},
                                {32, 2, 0x17}});
      call(r.entry, kWork);
      if (free_work) {
        EXPECT_EQ(peek16(kEffect + 2), 0x0183u);
        EXPECT_EQ(peek8(kEffect), 1u);
        EXPECT_EQ((std::vector<uint32_t>{peek16(kEffect + 28), peek16(kEffect + 30), peek16(kEffect + 32)}),
                  (std::vector<uint32_t>{0x11, 0x14, 0x17}));
      } else {
        EXPECT_TRUE(pattern_except(kEffect, 72, {})) << "nothing spawned";
      }
    }
  }
}

TEST_F(FlyerTintVectorsTest, TheDistanceOfTwoPoints) {
  const row rows[] = {{&q5_shl05::kModule, 0x800D9508}, {&q5_st05::kModule, 0x80118D74}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.module->name);
    load(r.module);
    put_svector(0x80090000, 13, -4, 20);
    put_svector(0x80090008, 10, 8, 16);
    // 3 x 3 + 12 x 12 + 4 x 4 = 169.
    expect_calls({{"SquareRoot0", {169}}});
    EXPECT_EQ(call(r.entry, 0x80090000, 0x80090008), 13u);
    expect_calls({{"SquareRoot0", {0}}});
    EXPECT_EQ(call(r.entry, 0x80090000, 0x80090000), 0u);
  }
}

// 0 only while a masked button is held and the player's weapon state says
// so; the state is not asked while no masked button is held.
TEST_F(FlyerTintVectorsTest, TheWeaponButtonTestAsksThePlayerOnlyWhileItIsHeld) {
  const row rows[] = {{&q5_shl0c::kModule, 0x800D8D28}, {&q5_shl0d::kModule, 0x800D8A6C}};
  struct {
    uint16_t buttons, mask;
    uint32_t state, idle;
    bool asked;
  } cases[] = {{0x0040, 0x0020, 1, 1, false}, {0x0060, 0x0020, 1, 0, true}, {0x0060, 0x0020, 0, 1, true}};
  for (const row& r : rows) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << r.module->name << " " << c.buttons << " " << c.state);
      import_calls.clear();
      load(r.module);
      poke16(kButtons, c.buttons);
      poke16(kWeaponButton, c.mask);
      const uint32_t state = c.state;
      answer_import("func_8004324C", [state](const port_test::import_call&) { return state; });
      expect_calls(c.asked ? std::vector<port_test::expected_call>{{"func_8004324C", {0x800B51B0}}}
                           : std::vector<port_test::expected_call>{});
      EXPECT_EQ(call(r.entry), c.idle);
      ASSERT_EQ(calls_of("func_8004324C").size(), c.asked ? 1u : 0u);
      if (c.asked) {
        EXPECT_EQ(calls_of("func_8004324C")[0].args[0], 0x800B51B0u);
      }
    }
  }
}

// The model along the velocity: pitch from the vertical speed over the flat
// speed, yaw from x and z plus a half turn, at size 512; a zero velocity
// gives ratan2(0, 0) for both.
TEST_F(FlyerTintVectorsTest, EveryFaceVelocityCopyPointsTheModelAlongItsVelocity) {
  const row rows[] = {{&q5_st06::kModule, 0x8011BFB0}, {&q5_st0b::kModule, 0x8010F29C},
                      {&q5_st10::kModule, 0x8010A468}, {&q5_st17::kModule, 0x801104DC},
                      {&q5_st19::kModule, 0x8010991C}};
  answer_import("ratan2", [](const port_test::import_call& c) { return 0x100 * c.args[0] + c.args[1]; });
  struct {
    int16_t vx, vy, vz;
    std::vector<std::vector<uint32_t>> atan_args;
    uint32_t pitch, yaw;
  } cases[] = {{0, 0, 0, {{0, 0}, {0, 0}}, 0, 2048}, {3, 5, 4, {{5, 5}, {3, 4}}, 0x505, 0x304 + 2048}};
  for (const row& r : rows) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << r.module->name << " " << c.vx);
      import_calls.clear();
      load(r.module);
      put_svector(kWork + 68, c.vx, c.vy, c.vz);
      answer_import("RotMatrixYXZ", [this, c](const port_test::import_call& i) {
        EXPECT_EQ(i.args[1], kWork + 140);
        EXPECT_EQ(words(i.args[0], 1), std::vector<uint32_t>{c.pitch | c.yaw << 16});
        EXPECT_EQ(peek16(i.args[0] + 4), 0u);
        return 0u;
      });
      answer_import("ScaleMatrix", [this](const port_test::import_call& i) {
        EXPECT_EQ(i.args[0], kWork + 140);
        EXPECT_EQ(words(i.args[1], 3), (std::vector<uint32_t>{512, 512, 512}));
        return 0u;
      });
      // The flat speed's root, the pitch and the yaw, the model matrix.
      const uint32_t flat2 = uint32_t(c.vx * c.vx + c.vz * c.vz);
      expect_calls({{"SquareRoot0", {flat2}},
                    {"ratan2", {c.atan_args[0][0], c.atan_args[0][1]}},
                    {"ratan2", {c.atan_args[1][0], c.atan_args[1][1]}},
                    {"RotMatrixYXZ", {port_test::any_word, kWork + 140}},
                    {"ScaleMatrix", {kWork + 140, port_test::any_word}}});
      expect_effect(kWork, {});
      call(r.entry, kWork);
      std::vector<std::vector<uint32_t>> atans;
      for (const port_test::import_call& i : calls_of("ratan2")) atans.push_back({i.args[0], i.args[1]});
      EXPECT_EQ(atans, c.atan_args);
      EXPECT_EQ(names(), (std::vector<std::string>{"SquareRoot0", "ratan2", "ratan2", "RotMatrixYXZ",
                                                   "ScaleMatrix"}));
    }
  }
}

TEST_F(FlyerTintVectorsTest, EveryScaledMatrixCopyScalesByItsArgument) {
  const row rows[] = {{&q5_st06::kModule, 0x80120A2C}, {&q5_st08::kModule, 0x8010BCBC}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.module->name);
    import_calls.clear();
    load(r.module);
    put_words(kWork + 20, {0x00220011, 0x00440033});
    answer_import("ScaleMatrix", [this](const port_test::import_call& i) {
      EXPECT_EQ(words(i.args[1], 3), (std::vector<uint32_t>{300, 300, 300}));
      return 0u;
    });
    expect_calls({{"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                  {"ScaleMatrix", {kWork + 140, port_test::any_word}}});
    expect_effect(kWork, {{172, 4, 0x00220011}, {176, 4, 0x00440033}});
    call(r.entry, kWork, 300);
    EXPECT_EQ(words(kWork + 172, 2), (std::vector<uint32_t>{0x00220011, 0x00440033}));
    ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
    EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[0], kWork + 84);
    EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[1], kWork + 140);
    EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kWork + 140);
  }
}

}  // namespace

}  // namespace flyer_tint_vectors_test
