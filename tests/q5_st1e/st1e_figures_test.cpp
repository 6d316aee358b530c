// Stage 1E's figures and movers: the figures' set-up, animation restarts
// and shadow, the radial mover's spawn and flight, and the movement
// routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_figures_test {

constexpr uint32_t kPuppet = 0x80101350;
constexpr uint32_t kPuppet2 = 0x80101600;
constexpr uint32_t kPuppet2b = 0x80101844;
constexpr uint32_t kRadialSpawn = 0x80101930;
constexpr uint32_t kRadialMain = 0x801019C0;
constexpr uint32_t kPuppetInit = 0x80101AF0;
constexpr uint32_t kMoveFwd128 = 0x80101B5C;
constexpr uint32_t kMoveFwd256 = 0x80101B84;
constexpr uint32_t kRiseTurn = 0x80101BAC;

constexpr uint32_t kWork = 0x80140000;
constexpr uint32_t kMover = 0x8009CF88 + 268 * 2;  // a work of the 268-byte pool
constexpr uint32_t kCentre = 0x80150000;

class St1eFiguresTest : public port_test::StageLibraryTest {
 protected:
  St1eFiguresTest() : StageLibraryTest({&q5_st1e::kModule}) {
    declare_work(kWork, 960);  // the figure's 960-byte work
    load(&q5_st1e::kModule);
    for (const char* name : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_80030150",
                             "func_8002C8CC", "ScaleMatrix", "func_8002FEA4"})
      answer_import(name, [this, name](const port_test::import_call& c) {
        std::string e = name;
        for (int i = 0; i < 4; ++i) e += " " + std::to_string(c.args[i]);
        log.push_back(e);
        return 0u;
      });
    // Quarter turns exact: sine and cosine of 0, 1024, 2048 and 3072.
    answer_import("rsin", [](const port_test::import_call& c) {
      const int32_t s[4] = {0, 4096, 0, -4096};
      return uint32_t(s[(c.args[0] >> 10) & 3]);
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      const int32_t s[4] = {4096, 0, -4096, 0};
      return uint32_t(s[(c.args[0] >> 10) & 3]);
    });
    answer_import("func_80031518", [this](const port_test::import_call&) { return free_work; });
  }
  std::vector<std::string> take(const std::string& prefix) {
    std::vector<std::string> out, rest;
    for (const std::string& e : log) (e.rfind(prefix, 0) == 0 ? out : rest).push_back(e);
    log = rest;
    return out;
  }
  std::vector<std::string> log;
  uint32_t free_work = kMover;
};

// A figure's first frame binds its model, sets its look and starts
// animation 1; every frame follows its 16.16 position, ticks the animation
// and casts a shadow only while drawn.
TEST_F(St1eFiguresTest, AFigureSetsItselfUpAndCastsAShadowOnlyWhileDrawn) {
  poke8(kWork, 3);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_800322A8", {kWork, 1, 0}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032488", {kWork}},
                {"func_8002C8CC", {kWork, 50, 683, 0}}});
  expect_effect(kWork, {{8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  call(kPuppet, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(take("func_800322A8"), std::vector<std::string>{"func_800322A8 " + std::to_string(kWork) + " 1 0 0"});
  EXPECT_EQ(take("func_80030150").size(), 1u);
  EXPECT_EQ(take("func_8002C8CC"),
            std::vector<std::string>{"func_8002C8CC " + std::to_string(kWork) + " 50 683 0"});
  poke8(kWork, 1);
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  call(kPuppet, kWork);
  EXPECT_EQ(take("func_8002C8CC").size(), 0u);
  EXPECT_EQ(take("func_80030150"), std::vector<std::string>{"func_80030150 " + std::to_string(kWork + 28) + " " +
                                                                 std::to_string(kWork + 20) + " 0 0"});
  EXPECT_EQ(take("func_80032488").size(), 2u);
  EXPECT_EQ(take("func_800322A8").size(), 0u);
}

// The cut-driven figure restarts its animation whenever its sub-state byte
// is 0: animation 0 for behaviour 0, 1 for any other; a behaviour write alone
// does not restart it. Both entries behave alike.
TEST_F(St1eFiguresTest, TheCutDrivenFigureRestartsByItsSubState) {
  for (uint32_t entry : {kPuppet2, kPuppet2b}) {
    const struct {
      uint32_t sub, step;
      int animation;  // -1: none started
    } cases[] = {{0, 0, 0}, {3, 0, 1}, {5, 0, 1}, {5, 3, -1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "behaviour " << c.sub << ", sub-state " << c.step);
      poke8(kWork + 8, 1);
      poke8(kWork + 9, c.sub);
      poke8(kWork + 10, c.step);
      log.clear();
      // The restart (step 1), then every frame the place followed and the
      // tick (not drawn: no shadow).
      std::vector<port_test::expected_call> calls;
      if (c.animation >= 0) calls.push_back({"func_800322A8", {kWork, uint32_t(c.animation), 0}});
      calls.push_back({"func_80030150", {kWork + 28, kWork + 20}});
      calls.push_back({"func_80032488", {kWork}});
      expect_calls(calls);
      if (c.animation < 0)
        expect_effect(kWork, {});
      else
        expect_effect(kWork, {{10, 1, 1}});
      call(entry, kWork);
      const std::vector<std::string> starts = take("func_800322A8");
      if (c.animation < 0) {
        EXPECT_TRUE(starts.empty());
        EXPECT_EQ(peek8(kWork + 10), c.step);
      } else {
        EXPECT_EQ(starts, std::vector<std::string>{"func_800322A8 " + std::to_string(kWork) + " " +
                                                   std::to_string(c.animation) + " 0 0"});
        EXPECT_EQ(peek8(kWork + 10), 1u);
      }
    }
  }
  poke8(kWork + 8, 0);
  poke8(kWork + 10, 1);
  log.clear();
  // The set-up: the model and look, state 1; the frame's follow and tick.
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032488", {kWork}}});
  expect_effect(kWork, {{8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  call(kPuppet2, kWork);
  EXPECT_TRUE(take("func_800322A8").empty()) << "its set-up starts no animation";
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The scene actors' set-up: model, look, animation 0, next state; the drawn
// bit untouched.
TEST_F(St1eFiguresTest, TheSceneActorsSetUpStartsAnimationZero) {
  poke8(kWork, 1);
  poke8(kWork + 8, 4);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{8, 1, 5}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  call(kPuppetInit, kWork);
  EXPECT_EQ(peek8(kWork), 1u);
  EXPECT_EQ(peek8(kWork + 8), 5u);
  EXPECT_EQ(take("func_800322A8"), std::vector<std::string>{"func_800322A8 " + std::to_string(kWork) + " 0 0 0"});
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
}

// The radial mover: spawned at the centre with its angle and speed, height
// 0 (none when the pool is full); each frame its radius grows by the speed
// and it stands at radius x 16 along the angle from the centre, at its
// height; speed 0 stays at the centre, a negative one goes through it to
// the other side, and the radius wraps as a 16-bit value.
TEST_F(St1eFiguresTest, TheRadialMoverFliesOutAlongItsAngle) {
  free_work = 0;
  expect_calls({{"func_80031518"}});
  expect_effect(kCentre, 8, {});  // the centre's x and z words stay
  EXPECT_EQ(call(kRadialSpawn, kCentre, 1024, 4, 7), 0u);
  free_work = kMover;
  const struct {
    const char* what;
    int32_t speed;
    int16_t radius_before;
    int32_t x_after;  // whole units, angle 1024 (+x)
  } cases[] = {
      {"speed 0", 0, 0, 100},
      {"outward", 4, 0, 100 + 4 * 16 * 4096 / 65536},
      {"negative", -8, 0, 100 - 8 * 16 * 4096 / 65536},
      {"past 32767", 1, 32767, 100 + (-32768 * 16 * 4096) / 65536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The slot as its release (flags 0) and the allocator leave it.
    fill_pattern(kMover, 268);
    poke8(kMover, 0);
    as_allocated(kMover, false);
    put_words(kCentre, {100, uint32_t(-50)});
    expect_calls({{"func_80031518"}});
    expect_effect(kCentre, 8, {});  // the centre's x and z words stay
    // Alive, class 56 subtype 7; the centre's words, height 0, radius 0,
    // the angle and the speed.
    expect_effect(kMover, {{0, 1, 1}, {2, 1, 56}, {3, 1, 7}, {204, 4, 100}, {208, 4, 0},
                           {212, 4, uint32_t(-50)}, {220, 2, 0}, {222, 2, 1024},
                           {224, 2, uint32_t(c.speed) & 0xFFFF}});
    EXPECT_EQ(call(kRadialSpawn, kCentre, 1024, uint32_t(c.speed), 7), kMover);
    EXPECT_EQ(peek8(kMover + 2), 56u);
    EXPECT_EQ(peek8(kMover + 3), 7u);
    EXPECT_EQ(peek8(kMover) & 1, 1u);
    EXPECT_EQ(peek32(kMover + 208), 0u);
    poke8(kMover + 8, 0);
    poke16(kMover + 220, uint32_t(c.radius_before));
    poke16(kMover + 208, 0xFFF0);  // height -16
    // rsin(1024) = 4096 and rcos(1024) = 0 here; the scale vector lies on
    // the stack, its word is not stated.
    const uint32_t r = uint32_t(int32_t(int16_t(c.radius_before + c.speed)));
    expect_calls({{"func_8002F9C4", {kMover, kMover + 3}},
                  {"rsin", {1024u}},
                  {"rcos", {1024u}},
                  {"ScaleMatrix", {kMover + 140, port_test::any_word}}});
    expect_effect(kMover, {{0, 1, 7}, {9, 1, 1},
                           {20, 2, uint32_t(c.x_after)}, {22, 2, 0xFFF0}, {24, 2, 0xFFCE},
                           {28, 4, 4096u * (r * 16u) + (100u << 16)}, {32, 4, 0xFFF00000}, {36, 4, 0xFFCE0000},
                           {140, 2, 4096}, {142, 2, 0}, {144, 2, 0}, {146, 2, 0}, {148, 2, 4096},
                           {150, 2, 0}, {152, 2, 0}, {154, 2, 0}, {156, 2, 4096}, {158, 2, 0},
                           {160, 4, 0}, {164, 4, 0}, {168, 4, 0},
                           {172, 2, uint32_t(c.x_after)}, {174, 2, 0xFFF0}, {176, 2, 0xFFCE},
                           {180, 4, 0x808080}, {220, 2, r & 0xFFFF}});
    call(kRadialMain, kMover);
    EXPECT_EQ(peek_s16(kMover + 220), int16_t(c.radius_before + c.speed));
    EXPECT_EQ(peek_s16(kMover + 20), c.x_after);
    EXPECT_EQ(peek_s16(kMover + 172), c.x_after);
    EXPECT_EQ(peek_s16(kMover + 24), -50);
    EXPECT_EQ(peek_s16(kMover + 22), -16);
    EXPECT_EQ(peek_s32(kMover + 32), -16 * 65536);
    EXPECT_EQ(peek8(kMover) & 6, 6u);
    EXPECT_EQ(peek32(kMover + 180), 0x808080u);
    EXPECT_EQ(words(kMover + 140, 8), (std::vector<uint32_t>{4096, 0, 4096, 0, 4096, 0, 0, 0}));
  }
}

// The movement routines: 128 and 256 forward, and the rise and turn, whose
// heading keeps counting past a turn.
TEST_F(St1eFiguresTest, TheMovesStepForwardAndTheRiseTurnsWithoutWrapping) {
  expect_calls({{"func_8002FEA4", {kWork, 128, 0, 0}}});
  expect_effect(kWork, {});
  call(kMoveFwd128, kWork);
  expect_calls({{"func_8002FEA4", {kWork, 256, 0, 0}}});
  expect_effect(kWork, {});
  call(kMoveFwd256, kWork);
  const std::string w = std::to_string(kWork);
  EXPECT_EQ(take("func_8002FEA4"), (std::vector<std::string>{"func_8002FEA4 " + w + " 128 0 0",
                                                             "func_8002FEA4 " + w + " 256 0 0"}));
  poke32(kWork + 32, 0);
  poke16(kWork + 86, 0);
  // Each frame forward by 128, 182044 higher in 16.16, 10 more turned.
  for (int i = 1; i <= 410; ++i) {
    expect_calls({{"func_8002FEA4", {kWork, 128, 0, 0}}});
    expect_effect(kWork, {{32, 4, uint32_t(-i * 182044)}, {86, 2, uint32_t(10 * i)}});
    call(kRiseTurn, kWork);
  }
  EXPECT_EQ(peek_s16(kWork + 86), 4100);
  EXPECT_EQ(peek_s32(kWork + 32), -410 * 182044);
}

}  // namespace st1e_figures_test
