// q5_st00's event props and narrowing prop: set-up by subtype, the riders
// on the lead actor, the spinner, sinker, riser, lift, lowering and
// settling, the drop and the push with their one-frame view jolts, the
// texture tiles, the spawners' random offsets, and the narrowing prop's
// requests.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_props_test {

using port_test::any_word;
using port_test::expected_call;
using calls = std::vector<expected_call>;

const expected_call kAlloc{"func_80031618", {}};
const expected_call kRand{"rand", {}};

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kLead = 0x801E8400;
constexpr uint32_t kSlot10 = 0x801E8800;
constexpr uint32_t kSlot7 = 0x801E8C00;
constexpr uint32_t kFx = 0x801E9000;
constexpr uint32_t kMarkedFrame = 0x801EA000;
constexpr uint32_t kCastTable = 0x800C4C6C;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kCameraY = 0x800BC744;

class St00PropsTest : public st00_stage::St00Test {
 protected:
  St00PropsTest() : St00Test() {
    // The props and their effects, seeded outside the pools.
    for (uint32_t w : {kWork, kLead, kSlot10, kSlot7}) declare_work(w, 72);
    declare_work(kFx, 72);
    also_writes_works_listed(port_test::kStageEventState + 36, 32);
    event_camera_written();
    load(&q5_st00::kModule);
    // The prop over what its record held (the pattern), as the allocator
    // hands it out and its placement leaves it: in use, at (kX, kY, kZ);
    // the effect's record patterned too.
    fill_pattern(kWork, 72);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    put_svector(kWork + 56, kX, kY, kZ);
    fill_pattern(kFx, 72);
    poke32(kCastTable, kLead);
    poke32(kCastTable + 4 * 7, kSlot7);
    poke32(kCastTable + 4 * 10, kSlot10);
    answer_import("rand", [this](const port_test::import_call&) {
      if (rands.empty()) return 1u;
      const uint32_t r = rands.front();
      rands.pop_front();
      return r;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (pool != 0) as_allocated(pool, false);  // as the allocator hands it out
      return pool;
    });
    for (const char* quiet : {"func_80031988", "func_8002F9C4", "RotMatrix", "RotMatrixY",
                              "MulMatrix0", "ScaleMatrix", "ApplyMatrixSV"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }

  int32_t y() { return peek_s16(kWork + 58); }
  int32_t z() { return peek_s16(kWork + 60); }
  uint32_t step() { return peek8(kWork + 10); }
  void frame(uint32_t n) { poke16(kFrameCounter, n); }
  bool identity() {
    for (uint32_t k = 0; k < 9; ++k)
      if (peek_s16(kWork + 24 + 2 * k) != ((k % 4 == 0) ? 4096 : 0)) return false;
    return peek32(kWork + 44) == 0 && peek32(kWork + 48) == 0 && peek32(kWork + 52) == 0;
  }

  // Where the fixture places the prop.
  static constexpr int32_t kX = 150, kY = -36, kZ = 420;

  std::deque<uint32_t> rands;
  uint32_t pool = kFx;
  static uint32_t h(int32_t v) { return uint32_t(v) & 0xFFFF; }
  // A particle effect as a prop's spawner sets up the work the allocator
  // hands it: alive, class `cls` in its class word and in +12, +8 cleared,
  // the variant +15 (-1: none written), at (x, y, z).
  static std::vector<field_value> spawned(uint32_t cls, int32_t variant, int32_t x, int32_t y, int32_t z) {
    std::vector<field_value> f = {{0, 1, 1}, {2, 2, cls}, {8, 2, 0}, {12, 2, cls},
                                  {28, 2, h(x)}, {30, 2, h(y)}, {32, 2, h(z)}};
    if (variant >= 0) f.push_back({15, 1, uint32_t(variant)});
    return merged({handed_out(false), f});
  }

  // The identity matrix: 4096 on the diagonal, 0 elsewhere, the pad and
  // the translation included; then the fields given.
  static std::vector<field_value> identity_and(std::vector<field_value> more) {
    std::vector<field_value> out{{24, 2, 4096}, {26, 2, 0}, {28, 2, 0},    {30, 2, 0},
                                 {32, 2, 4096}, {34, 2, 0}, {36, 2, 0},    {38, 2, 0},
                                 {40, 2, 4096}, {42, 2, 0}, {44, 4, 0},    {48, 4, 0},
                                 {52, 4, 0}};
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }
};

// The set-up draws every prop (the riders with kind 3), binds only the
// static model, and resets the matrix.
TEST_F(St00PropsTest, SetUpBySubtype) {
  struct init_case {
    uint32_t subtype, flags, binds;
  };
  const init_case cases[] = {{0, 0x0F, 0}, {10, 0x0F, 0}, {8, 0x07, 1}, {3, 0x07, 0}};
  for (const init_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    import_calls.clear();
    fill(kWork + 24, 32, 0x77);
    poke8(kWork, 0x01);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, 0);
    // Only the static model binds, with no subtype match.
    expect_calls(c.binds ? calls{{"func_8002F9C4", {kWork, 0}}} : calls{});
    expect_effect(kWork, identity_and({{0, 1, c.flags}, {8, 1, 1}}));
    call(0x80112B9C, kWork);
    EXPECT_EQ(peek8(kWork), c.flags);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_TRUE(identity());
    EXPECT_EQ(calls_of("func_8002F9C4").size(), c.binds);
  }
}

// The spinner's angle grows by 596523 a frame and turns the matrix about
// y by its integer half.
TEST_F(St00PropsTest, SpinTurnsByItsAngle) {
  poke32(0x8011CA08, 0x80112C70);
  poke32(0x8011CA08 + 4, 0x80112C84);
  poke32(kWork + 68, 0xDEAD);
  // The step (start, then the turn step), then the turn by the angle's
  // integer half.
  expect_calls({{0x80112C70u, {kWork}}, {"RotMatrixY", {0, kWork + 24}}});
  expect_effect(kWork, identity_and({{10, 1, 1}, {68, 4, 0}}));  // the start's step
  call(0x80112C9C, kWork);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  for (uint32_t n = 1; n <= 2; ++n) {
    expect_calls({{0x80112C84u, {kWork}}, {"RotMatrixY", {(n * 596523) >> 16, kWork + 24}}});
    expect_effect(kWork, identity_and({{68, 4, n * 596523}}));
    call(0x80112C9C, kWork);
  }
  EXPECT_EQ(peek32(kWork + 68), 2u * 596523);
  const auto turns = calls_of("RotMatrixY");
  ASSERT_EQ(turns.size(), 3u);
  EXPECT_EQ(turns[2].args[0], (2u * 596523) >> 16);
  EXPECT_EQ(turns[2].args[1], kWork + 24);
}

// The offset rider is released by +12 and still placed this frame: joint
// 3 plus the turned offset; the midpoint rider rounds toward zero; the
// joint rider sits 20 left of joint 0.
TEST_F(St00PropsTest, RidersFollowTheLeadActor) {
  put_words(kLead + 408, {0x00140010, 0x0000FFF0});  // joint 3 (16, 20, -16)
  answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
    EXPECT_EQ((std::vector<int32_t>{peek_s16(c.args[1]), peek_s16(c.args[1] + 2),
                                    peek_s16(c.args[1] + 4)}),
              (std::vector<int32_t>{80, 0, -320}));
    poke16(c.args[2], 1);
    poke16(c.args[2] + 2, 2);
    poke16(c.args[2] + 4, 3);
    return 0u;
  });
  poke8(kWork + 12, 1);
  // The release, the quarter turn about x (its angles and matrix in the
  // frame), the lead's matrix times it, the scale of 8, the offset turned.
  expect_calls({{"func_80031988", {kWork}},
                {"RotMatrix", {any_word, any_word}},
                {"MulMatrix0", {kLead + 672, any_word, any_word}},
                {"ScaleMatrix", {kWork + 24, any_word}},
                {"ApplyMatrixSV", {any_word, any_word, any_word}}});
  // The product the stand-ins leave (0) copied into the matrix; joint 3
  // plus the turned offset (1, 2, 3); the rider's colour.
  std::vector<field_value> rider{{56, 2, 17}, {58, 2, 22}, {60, 2, uint32_t(uint16_t(-13))},
                                 {64, 4, 0x02808080}};
  for (uint32_t k = 0; k < 32; k += 4) rider.push_back({24 + k, 4, 0});
  expect_effect(kWork, rider);
  call(0x80112D14, kWork);
  ASSERT_EQ(calls_of("func_80031988").size(), 1u);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 56), y(), z()}),
            (std::vector<int32_t>{17, 22, -13}));
  EXPECT_EQ(peek32(kWork + 64), 0x02808080u);
  const auto mul = calls_of("MulMatrix0");
  ASSERT_EQ(mul.size(), 1u);
  EXPECT_EQ(mul[0].args[0], kLead + 672);
  const auto scale = calls_of("ScaleMatrix");
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_EQ(scale[0].args[0], kWork + 24);
  EXPECT_EQ(peek32(scale[0].args[1]), 0x8000u);

  // Joints 4 and 7: (-3 + 0) / 2 = -1, (5 + 2) / 2 = 3, (-7 + -8) / 2 = -7.
  for (uint32_t k = 0; k < 3; ++k) {
    const int16_t a[] = {-3, 5, -7}, b[] = {0, 2, -8};
    poke16(kLead + 416 + 2 * k, uint16_t(a[k]));
    poke16(kLead + 440 + 2 * k, uint16_t(b[k]));
  }
  expect_calls({{"RotMatrix", {any_word, any_word}},
                {"MulMatrix0", {kLead + 672, any_word, kWork + 24}},
                {"ScaleMatrix", {kWork + 24, any_word}}});
  expect_effect(kWork, {{56, 2, uint32_t(uint16_t(-1))}, {58, 2, 3}, {60, 2, uint32_t(uint16_t(-7))},
                        {64, 4, 0x02808080}});
  call(0x80112E80, kWork);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 56), y(), z()}),
            (std::vector<int32_t>{-1, 3, -7}));

  put_words(kLead + 384, {0x00090064, 0x0000000A});  // joint 0 (100, 9, 10)
  expect_calls({{"RotMatrix", {any_word, kWork + 24}}});
  expect_effect(kWork, identity_and({{56, 2, 80}, {58, 2, 9}, {60, 2, 10}, {64, 4, 0x02808080}}));
  call(0x80112F70, kWork);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 56), y(), z()}),
            (std::vector<int32_t>{80, 9, 10}));
  EXPECT_EQ(calls_of("RotMatrix").back().args[1], kWork + 24);
}

// Vibration: +2 on odd frames, -2 on even ones; the sinker goes down 1.6 a
// frame from its start and vibrates on top.
TEST_F(St00PropsTest, VibrateAndSinkByFrameParity) {
  poke16(kWork + 58, 10);
  frame(7);
  expect_calls({});
  expect_effect(kWork, {{58, 2, 12}});
  call(0x80113054, kWork);
  EXPECT_EQ(y(), 12);
  frame(8);
  expect_calls({});
  expect_effect(kWork, {{58, 2, 10}});
  call(0x80113054, kWork);
  EXPECT_EQ(y(), 10);

  poke32(0x8011CA20, 0x8011308C);
  poke32(0x8011CA20 + 4, 0x801130A8);
  frame(2);
  expect_calls({{0x8011308Cu, {kWork}}});  // the sink's start step
  expect_effect(kWork, {{10, 1, 1}, {58, 2, 8}, {68, 4, 10u << 16}});
  call(0x801130C0, kWork);  // start at 10
  EXPECT_EQ(y(), 8);
  for (uint32_t k = 1; k <= 10; ++k) {
    expect_calls({{0x801130A8u, {kWork}}});
    // Down 1.6 a frame from 10, the frame counter even: 2 up.
    const uint32_t depth = (10u << 16) + k * 0x1999A;
    expect_effect(kWork, {{58, 2, (depth >> 16) - 2}, {68, 4, depth}});
    call(0x801130C0, kWork);
  }
  EXPECT_EQ(peek32(kWork + 68), (10u << 16) + 10 * 0x1999Au);
  EXPECT_EQ(y(), 26 - 2);
}

// The riser only moves up, toward the lead's joint 7 less the height of
// its animation set at the marker; dust when rand is a multiple of 6.
TEST_F(St00PropsTest, RiseFollowNeverGoesDown) {
  constexpr uint32_t kHeights = 0x80120000;
  poke8(kLead + 14, 0xFF);  // animation set -1
  poke32(0x8011C9FC - 4, kHeights);
  poke8(kHeights + 3, 30);
  poke8(kMarkedFrame, 3);
  poke32(kLead + 152, kMarkedFrame);
  poke16(kLead + 442, 100);
  poke16(kWork + 56, 40);
  poke16(kWork + 60, uint16_t(-90));
  expect_calls({});
  expect_effect(kWork, identity_and({{10, 1, 1}, {58, 2, 100}}));
  call(0x80113194, kWork);
  EXPECT_EQ(y(), 100);
  EXPECT_EQ(step(), 1u);
  rands = {12};
  // Moved up: the dust's rand (12, a multiple of 6), the dust with its x.
  expect_calls({kRand, kAlloc, kRand});
  expect_effect(kWork, {{58, 2, 70}});  // joint 7 at 100 less the height 30
  expect_effect(kFx, spawned(3, 1, 40 + 1 - 127, 70, -90));  // the dust, x by rand 1
  call(0x801131D8, kWork);
  EXPECT_EQ(y(), 70);
  EXPECT_EQ(peek8(kFx + 2), 3u);  // dust
  poke16(kLead + 442, 120);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x801131D8, kWork);
  EXPECT_EQ(y(), 70);
  EXPECT_TRUE(rands.empty());
}

// The lift starts slot 10, rises 1.25 a frame and stops it at -50 after
// 40 frames; an empty slot 10 is skipped.
TEST_F(St00PropsTest, LiftRaisesForFortyFramesAndCuesSlot10) {
  poke8(kSlot10 + 9, 5);
  poke8(kSlot10 + 10, 3);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {12, 4, 0}});
  expect_effect(kSlot10, {{9, 1, 1}, {10, 1, 0}});  // slot 10 cued
  call(0x801132BC, kWork);
  EXPECT_EQ(peek8(kSlot10 + 9), 1u);
  EXPECT_EQ(peek8(kSlot10 + 10), 0u);
  poke8(kSlot10 + 10, 4);
  // Up 1.25 a frame: the 16.16 height in +12, its integer part in y; the
  // 40th frame at -50 steps on.
  const auto lift = [](int32_t k) {
    const int32_t d = -81920 * k;
    std::vector<field_value> out{{12, 4, uint32_t(d)}, {58, 2, uint32_t(uint16_t(d >> 16))}};
    if (k == 40) out.push_back({10, 1, 2});
    return out;
  };
  for (int t = 1; t <= 39; ++t) {
    expect_calls({});
    expect_effect(kWork, lift(t));
    call(0x801132EC, kWork);
  }
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kSlot10 + 9), 1u);
  expect_calls({});
  expect_effect(kWork, lift(40));
  expect_effect(kSlot10, {{9, 1, 0}, {10, 1, 0}});  // slot 10 stopped
  call(0x801132EC, kWork);
  EXPECT_EQ(y(), -50);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek8(kSlot10 + 9), 0u);
  EXPECT_EQ(peek8(kSlot10 + 10), 0u);

  poke32(kCastTable + 4 * 10, 0);
  poke32(0x80000008, 0x12345678);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 3}, {12, 4, 0}});
  call(0x801132BC, kWork);
  EXPECT_EQ(peek32(0x80000008), 0x12345678u);
}

// Lowering ends when y turns positive (at once from a positive y); the
// settle shakes against the frame's parity and lands level on its count of
// 1 (18 from the start; 256 calls from 0).
TEST_F(St00PropsTest, LowerAndSettle) {
  poke16(kWork + 58, 5);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {12, 1, 18}, {68, 4, 5u << 16}});
  call(0x80113390, kWork);
  EXPECT_EQ(peek8(kWork + 12), 18u);
  rands = {1};
  expect_calls({kRand});  // 1: no dust
  expect_effect(kWork, {{10, 1, 2}, {58, 2, 6}, {68, 4, (5u << 16) + 81920}});
  call(0x801133B4, kWork);
  EXPECT_EQ(y(), 6);
  EXPECT_EQ(step(), 2u);

  std::vector<int32_t> ys;
  for (uint32_t t = 0; t < 18; ++t) {
    frame(t);
    expect_calls({});
    // The count from 18 down; -2 on odd frames, 2 on even; level on the last.
    std::vector<field_value> settle{{12, 1, 17 - t},
                                    {58, 2, t == 17 ? 0u : t % 2 ? 0xFFFEu : 2u}};
    if (t == 17) settle.push_back({10, 1, 3});
    expect_effect(kWork, settle);
    call(0x8011344C, kWork);
    ys.push_back(y());
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{2, -2, 2, -2, 2, -2, 2, -2, 2, -2, 2, -2, 2, -2, 2, -2,
                                      2, 0}));
  EXPECT_EQ(step(), 3u);

  poke8(kWork + 12, 1);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 4}, {12, 1, 0}, {58, 2, 0}});
  call(0x801136D0, kWork);
  EXPECT_EQ(step(), 4u);
  poke8(kWork + 12, 0);
  for (uint32_t t = 0; t < 255; ++t) {
    expect_calls({});
    expect_effect(kWork, {{12, 1, 255 - t}, {58, 2, 0xFFFE}});  // the frame counter is odd
    call(0x8011344C, kWork);
  }
  EXPECT_EQ(step(), 4u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 5}, {12, 1, 0}, {58, 2, 0}});
  call(0x8011344C, kWork);
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(y(), 0);
}

// The drop lands below ground level with the impact and jolts the view for
// one frame; debris while it falls when rand AND 3 is 0.
TEST_F(St00PropsTest, DropLandsWithAOneFrameJolt) {
  poke32(kCameraY, 0x00500000);
  poke16(kWork + 58, uint16_t(-3));
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {12, 1, 18}, {68, 4, 0}});
  call(0x801135E4, kWork);
  rands = {4};
  // Falling: the debris' rand (4 AND 3 is 0), the debris with its discarded
  // draw and its x, y and z.
  expect_calls({kRand, kAlloc, kRand, kRand, kRand, kRand});
  expect_effect(kWork, {{58, 2, 0xFFFE}, {68, 4, 85632}});
  // The debris: its draws after the discarded one all 1 (odd: minus).
  expect_effect(kFx, spawned(3, 0, kX - 386, -2 + 1 - 207, kZ - 64));
  expect_effect(kCameraY, 4, {});
  call(0x80113600, kWork);  // speed 1.31: y -2
  EXPECT_EQ(y(), -2);
  EXPECT_EQ(peek8(kFx + 2), 3u);  // debris
  pool = 0;
  rands = {1};
  expect_calls({kRand});
  expect_effect(kWork, {{58, 2, 0}, {68, 4, 2 * 85632}});
  call(0x80113600, kWork);  // 2.61: y 0
  EXPECT_EQ(y(), 0);
  EXPECT_EQ(step(), 1u);
  pool = kFx;
  expect_calls({kAlloc});  // the impact
  expect_effect(kWork, {{10, 1, 2}, {58, 2, 3}, {68, 4, 3 * 85632}});
  expect_effect(kFx, spawned(4, -1, kX, 0, kZ));
  expect_effect(kCameraY, 4, {{0, 4, 0x00600000}});  // the view jolted down 16
  call(0x80113600, kWork);  // 3.92: lands
  EXPECT_EQ(y(), 3);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek8(kFx + 2), 4u);
  EXPECT_EQ(peek_s16(kFx + 30), 0);
  EXPECT_EQ(peek32(kCameraY), 0x00600000u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 3}});
  expect_effect(kCameraY, 4, {{0, 4, 0x00500000}});
  call(0x801136A4, kWork);
  EXPECT_EQ(peek32(kCameraY), 0x00500000u);
  EXPECT_EQ(step(), 3u);
}

// The push: seven moves of 73 back, the view jolted with the seventh and
// restored the next frame; then two moves of 32 forward.
TEST_F(St00PropsTest, PushSevenTimesThenBackTwo) {
  poke32(kCameraY, 0);
  poke16(kWork + 60, 1000);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {13, 1, 0}, {14, 1, 0}});
  call(0x80113804, kWork);
  poke8(kWork + 10, 2);
  // Each move asks for its dust (rand 1: none); 73 back a frame.
  for (uint32_t k = 1; k <= 6; ++k) {
    expect_calls({kRand});
    expect_effect(kWork, {{13, 1, k}, {60, 2, 1000 - 73 * k}});
    call(0x80113A6C, kWork);
  }
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek32(kCameraY), 0u);
  expect_calls({kRand});
  expect_effect(kWork, {{10, 1, 3}, {13, 1, 0}, {60, 2, 1000 - 7 * 73}});
  expect_effect(kCameraY, 4, {{0, 4, 0x00100000}});  // the view jolted with the seventh
  call(0x80113A6C, kWork);
  EXPECT_EQ(z(), 1000 - 7 * 73);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(peek32(kCameraY), 0x00100000u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 4}});
  expect_effect(kCameraY, 4, {{0, 4, 0}});
  call(0x80113B00, kWork);
  EXPECT_EQ(peek32(kCameraY), 0u);
  expect_calls({});
  expect_effect(kWork, {{13, 1, 1}, {60, 2, 1000 - 7 * 73 + 32}});
  call(0x80113B2C, kWork);
  EXPECT_EQ(step(), 4u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 5}, {13, 1, 2}, {60, 2, 1000 - 7 * 73 + 64}});
  call(0x80113B2C, kWork);
  EXPECT_EQ(z(), 1000 - 7 * 73 + 64);
  EXPECT_EQ(step(), 5u);
}

// Every third call the next tile's corners go onto both polygons; after
// six tiles the step ends.
TEST_F(St00PropsTest, UvTilesEveryThirdCall) {
  static constexpr uint32_t kPolys = 0x80120000, kModel = 0x80121000;
  also_writes(kPolys, 24);  // the two polygon entries the lookup hands over
  poke32(kWork + 20, kModel);
  for (uint32_t f = 0; f < 6; ++f) {
    poke8(0x8011CA94 + 2 * f, 10 * f);
    poke8(0x8011CA95 + 2 * f, 100 + f);
  }
  answer_import("func_8002D22C", [](const port_test::import_call& c) {
    EXPECT_EQ(c.args[0], kModel);
    return c.args[1] == 0x00010001 ? kPolys : kPolys + 12;
  });
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {13, 1, 0}, {14, 1, 0}});
  call(0x80113804, kWork);
  EXPECT_EQ(step(), 1u);
  uint32_t tiles = 0;
  for (int t = 1; t <= 18; ++t) {
    import_calls.clear();
    // Every third call: polygon entries A (0x00010001) and B (0x00010000).
    expect_calls(t % 3 == 0 ? calls{{"func_8002D22C", {kModel, 0x00010001}},
                                    {"func_8002D22C", {kModel, 0x00010000}}}
                            : calls{});
    // The frame count, and on every third call the next tile; after the
    // sixth the step ends.
    std::vector<field_value> fields{{13, 1, uint32_t(t % 3)}};
    if (t % 3 == 0) fields.push_back({14, 1, uint32_t(t / 3)});
    if (t == 18) fields.push_back({10, 1, 2});
    expect_effect(kWork, fields);
    // Tile f's corners (U 10f, V 100 + f) on polygons A and B.
    if (t % 3 == 0) {
      const uint32_t u = 10 * uint32_t(t / 3 - 1), v = 100 + uint32_t(t / 3 - 1);
      const uint32_t a[8] = {u + 1, v + 47, u + 1, v + 16, u + 31, v + 62, u + 31, v + 1};
      const uint32_t b[8] = {u + 31, v + 62, u + 31, v + 1, u + 62, v + 47, u + 62, v + 16};
      std::vector<field_value> polys;
      for (uint32_t k = 0; k < 8; ++k) {
        polys.push_back({k, 1, a[k]});
        polys.push_back({12 + k, 1, b[k]});
      }
      expect_effect(kPolys, 24, polys);
    } else {
      expect_effect(kPolys, 24, {});
    }
    call(0x8011381C, kWork);
    if (!calls_of("func_8002D22C").empty()) {
      ++tiles;
      EXPECT_EQ(t % 3, 0) << t;
    }
    if (t == 6) {  // tile 1: U 10, V 101
      std::vector<uint32_t> a, b;
      for (uint32_t k = 0; k < 8; ++k) {
        a.push_back(peek8(kPolys + k));
        b.push_back(peek8(kPolys + 12 + k));
      }
      EXPECT_EQ(a, (std::vector<uint32_t>{11, 148, 11, 117, 41, 163, 41, 102}));
      EXPECT_EQ(b, (std::vector<uint32_t>{41, 163, 41, 102, 72, 148, 72, 117}));
    }
  }
  EXPECT_EQ(tiles, 6u);
  EXPECT_EQ(step(), 2u);
}

// The look reset acts once on request; the follower takes slot 7's place
// moved by its signed +12.
TEST_F(St00PropsTest, LookResetAndFollowSlot) {
  expect_calls({});
  expect_effect(kWork, {});  // no request: nothing
  call(0x801137A4, kWork);
  EXPECT_EQ(peek8(kWork), 1u);  // as placed
  poke8(kWork + 12, 3);
  expect_calls({});
  // The drawn bits over the placement's 1.
  expect_effect(kWork, identity_and({{0, 1, 0x07}, {12, 1, 0}, {64, 4, 0x808080}}));
  call(0x801137A4, kWork);
  EXPECT_EQ(peek32(kWork + 64), 0x808080u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork), 0x07u);
  EXPECT_TRUE(identity());

  put_words(kSlot7 + 56, {0x00200010, 0x00000030});
  poke8(kWork + 12, 0xFE);
  expect_calls({});
  expect_effect(kWork, {{56, 2, 14}, {58, 2, 30}, {60, 2, 46}});  // slot 7's place - 2
  call(0x80113BF0, kWork);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 56), y(), z()}),
            (std::vector<int32_t>{14, 30, 46}));
}

// The spawners: class and kind, position; the signs by the parity of the
// draws after the discarded first; a full pool draws nothing.
TEST_F(St00PropsTest, SpawnersPlaceTheirEffects) {
  put_words(kWork + 56, {0x00C80064, 0x0000012C});  // (100, 200, 300)
  struct spawn_case {
    uint32_t entry;
    std::deque<uint32_t> rands;
    uint32_t cls, variant;
    int32_t x, y, z;
  };
  // Each spawner's work, then its random words: the dust's x; none for the
  // impact; the debris' discarded one, x, y, z; the second dust's discarded
  // one and x.
  const spawn_case cases[] = {
      {0x80113E10, {0x1FF}, 3, 1, 228, 200, 300},
      {0x80113C30, {}, 4, 0xEE, 100, 0, 300},
      {0x80113C98, {1, 3, 0x3FF, 2}, 3, 0, 100 - 386, 200 + 511 - 207, 364},
      {0x80113C98, {0, 2, 0, 5}, 3, 0, 486, -7, 236},
      {0x80113D64, {1, 0}, 3, 0, 228, 168, 300},
      {0x80113D64, {0, 7}, 3, 0, -28, 168, 300},
  };
  for (const spawn_case& c : cases) {
    SCOPED_TRACE(c.entry);
    fill_pattern(kFx, 72);
    rands = c.rands;
    calls made{kAlloc};
    const size_t draws = c.entry == 0x80113E10 ? 1 : c.entry == 0x80113C30 ? 0
                         : c.entry == 0x80113C98 ? 4 : 2;
    for (size_t i = 0; i < draws; ++i) made.push_back(kRand);
    expect_calls(made);
    expect_effect(kFx, spawned(c.cls, c.variant == 0xEE ? -1 : int32_t(c.variant), c.x, c.y, c.z));
    call(c.entry, kWork);
    EXPECT_TRUE(rands.empty());
    EXPECT_EQ(peek16(kFx + 2), c.cls);
    EXPECT_EQ(peek16(kFx + 12), c.cls);
    EXPECT_EQ(peek8(kFx), 1u);
    EXPECT_EQ(peek16(kFx + 8), 0u);
    EXPECT_EQ(peek8(kFx + 15), c.variant == 0xEE ? 0u : c.variant);  // else as handed out
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kFx + 28), peek_s16(kFx + 30), peek_s16(kFx + 32)}),
              (std::vector<int32_t>{c.x, c.y, c.z}));
  }
  pool = 0;
  import_calls.clear();
  for (uint32_t entry : {0x80113E10u, 0x80113C30u, 0x80113C98u, 0x80113D64u}) {
    expect_calls({kAlloc});
    call(entry, kWork);
  }
  EXPECT_TRUE(calls_of("rand").empty());
}

// The narrowing prop: set-up places it by subtype at full width; a shrink
// request takes 90 frames to 10% (scale 409) and one more back to idle; a
// grow request at full width idles at once; a request written during a run
// is lost at its end.
TEST_F(St00PropsTest, NarrowingPropShrinksAndGrowsOnRequest) {
  constexpr uint32_t kMain = 0x80112994;
  put_words(0x8011C94C, {0x80112AB4, 0x80112AC0, 0x80112AF4});
  poke16(0x8011C940 + 6, 10);  // subtype 1 at (10, 20, 30)
  poke16(0x8011C940 + 8, 20);
  poke16(0x8011C940 + 10, 30);
  poke8(kWork + 3, 1);
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}});
  expect_effect(kWork, identity_and({{0, 1, 0x07}, {8, 1, 1}, {13, 1, 100}, {56, 2, 10},
                                     {58, 2, 20}, {60, 2, 30}, {64, 4, 0x2C808080}}));
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork) & 0x06, 0x06u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 56), y(), z()}),
            (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(peek8(kWork + 13), 100u);
  EXPECT_EQ(peek32(kWork + 64), 0x2C808080u);

  poke8(kWork + 12, 1);
  const expected_call idle{0x80112AB4u, {kWork}}, shrink{0x80112AC0u, {kWork}},
      grow{0x80112AF4u, {kWork}};
  expect_calls({idle});
  expect_effect(kWork, {{9, 1, 1}});
  call(kMain, kWork);  // idle takes the request
  EXPECT_EQ(peek_s16(kWork + 24), 4096);
  for (uint32_t k = 1; k <= 90; ++k) {
    expect_calls({shrink});
    // One percent a frame; width and depth scaled by 4096 x percent / 100.
    const uint32_t scale = (100 - k) * 4096 / 100;
    expect_effect(kWork, {{13, 1, 100 - k}, {24, 2, scale}, {40, 2, scale}});
    call(kMain, kWork);
  }
  EXPECT_EQ(peek8(kWork + 13), 10u);
  EXPECT_EQ(peek_s16(kWork + 24), 409);
  EXPECT_EQ(peek_s16(kWork + 40), 409);
  EXPECT_EQ(peek_s16(kWork + 32), 4096);
  poke8(kWork + 12, 2);  // written during the run: lost
  expect_calls({shrink});
  expect_effect(kWork, {{9, 1, 0}, {12, 1, 0}});
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  expect_calls({idle});
  expect_effect(kWork, {});
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 13), 10u);

  poke8(kWork + 13, 100);
  poke8(kWork + 12, 2);
  expect_calls({idle});
  expect_effect(kWork, {{9, 1, 2}, {24, 2, 4096}, {40, 2, 4096}});
  call(kMain, kWork);
  expect_calls({grow});
  expect_effect(kWork, {{9, 1, 0}, {12, 1, 0}});
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 13), 100u);
}

// The narrowing prop's set-up and body at their own entries: the set-up
// places subtype 2 from its row, resets the matrix, full width, the colour;
// the body runs the state's routine by +9 and scales width and depth alone.
TEST_F(St00PropsTest, NarrowingPropSetUpAndBodyAtTheirEntries) {
  constexpr uint32_t kRoutine = 0x801F0000;
  fill_pattern(kWork, 72);
  poke8(kWork, 0x01);
  poke8(kWork + 3, 2);
  poke8(kWork + 8, 0);
  put_halves(0x8011C940 + 12, {-70, 80, 900});  // subtype 2's row
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}});
  expect_effect(kWork, identity_and({{0, 1, 0x07}, {8, 1, 1}, {13, 1, 100},
                                     {56, 2, uint32_t(uint16_t(-70))}, {58, 2, 80}, {60, 2, 900},
                                     {64, 4, 0x2C808080}}));
  call(0x801129D4, kWork);
  EXPECT_EQ(peek8(kWork), 0x07u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 56), y(), z()}),
            (std::vector<int32_t>{-70, 80, 900}));
  EXPECT_TRUE(identity());
  EXPECT_EQ(peek8(kWork + 13), 100u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 64), 0x2C808080u);

  poke8(kWork + 9, 2);
  poke32(0x8011C94C + 8, kRoutine);
  poke8(kWork + 13, 25);
  poke16(kWork + 32, 0x1234);
  address_calls.clear();
  expect_calls({{kRoutine, {kWork}}});
  expect_effect(kWork, {{24, 2, 1024}, {40, 2, 1024}});  // 25 percent
  call(0x80112B28, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(peek_s16(kWork + 24), 1024);
  EXPECT_EQ(peek_s16(kWork + 40), 1024);
  EXPECT_EQ(peek16(kWork + 32), 0x1234u) << "the height is not scaled";
}

// Each subtype's state dispatcher (by +9) and step dispatcher (by +10),
// and the ruin objects' state dispatchers (by +8), run the routine of their
// own table with the work; the empty states and steps (and the pressed
// switch's rest) touch neither the work nor anything else.
TEST_F(St00PropsTest, EachDispatcherRunsItsOwnTableAndTheEmptyStepsDoNothing) {
  constexpr uint32_t kRoutine = 0x801EB000;
  struct dispatch_case {
    uint32_t entry, table, byte;
  };
  const dispatch_case cases[] = {
      {0x80113130, 0x8011CA28, 9},  {0x801134E4, 0x8011CA58, 9},  {0x801135A0, 0x8011CA70, 9},
      {0x80113768, 0x8011CA8C, 9},  {0x80113BB4, 0x8011CAB8, 9},  {0x80113280, 0x8011CA34, 10},
      {0x80113354, 0x8011CA3C, 10}, {0x801134A8, 0x8011CA48, 10}, {0x80113564, 0x8011CA68, 10},
      {0x8011372C, 0x8011CA78, 10}, {0x80113B78, 0x8011CAA0, 10},
      // the rising block's, the barrier's and the texture shift's state
      // dispatchers (+8)
      {0x80115A4C, 0x8011CCE4, 8},  {0x80115E70, 0x8011CD2C, 8},  {0x80118FB8, 0x8011CE74, 8},
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    for (uint32_t i = 0; i < 72; ++i) poke8(kWork + i, uint8_t(0x35 + 11 * i));
    poke8(kWork + c.byte, 1);
    poke32(c.table + 4, kRoutine);
    const std::vector<uint8_t> before = bytes(kWork, 72);
    address_calls.clear();
    expect_calls({{kRoutine, {kWork}}});
    call(c.entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(bytes(kWork, 72), before);
    poke32(c.table + 4, 0);
  }

  for (const uint32_t nop : {0x8011304Cu, 0x8011334Cu, 0x801134A0u, 0x80113520u, 0x801135DCu,
                             0x80113724u, 0x801137FCu, 0x80113B70u, 0x80113E9Cu,
                             0x80115E48u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    for (uint32_t i = 0; i < 72; ++i) poke8(kWork + i, uint8_t(0x35 + 11 * i));
    const std::vector<uint8_t> before = bytes(kWork, 72);
    import_calls.clear();
    address_calls.clear();
    expect_calls({});
    call(nop, kWork);
    EXPECT_EQ(bytes(kWork, 72), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// The riser's state 0 and the set-up's own entry reset the matrix (and the
// set-up marks the work shown and moves +8 on); nothing else changes.
TEST_F(St00PropsTest, MatrixResetAndSetUpLeaveTheRestOfTheWork) {
  for (uint32_t i = 0; i < 72; ++i) poke8(kWork + i, uint8_t(0x35 + 11 * i));
  poke8(kWork + 3, 2);
  std::vector<uint8_t> expect = bytes(kWork, 72);
  expect_calls({});
  expect_effect(kWork, identity_and({}));
  call(0x8011316C, kWork);
  EXPECT_TRUE(identity());
  std::vector<uint8_t> after = bytes(kWork, 72);
  for (uint32_t k = 24; k < 56; ++k) after[k] = expect[k];
  EXPECT_EQ(after, expect) << "only the matrix";

  for (uint32_t i = 0; i < 72; ++i) poke8(kWork + i, uint8_t(0x35 + 11 * i));
  poke8(kWork, 0x41);
  poke8(kWork + 3, 3);
  poke8(kWork + 8, 0x20);
  expect = bytes(kWork, 72);
  expect_calls({});
  expect_effect(kWork, identity_and({{0, 1, 0x47}, {8, 1, 0x21}}));
  call(0x80112BDC, kWork);
  EXPECT_TRUE(identity());
  EXPECT_EQ(peek8(kWork), 0x47u);
  EXPECT_EQ(peek8(kWork + 8), 0x21u);
  after = bytes(kWork, 72);
  for (uint32_t k = 24; k < 56; ++k) after[k] = expect[k];
  after[0] = expect[0];
  after[8] = expect[8];
  EXPECT_EQ(after, expect);
}

// The slider keeps z in 16.16 at +68 and draws it back 2.5 units a frame,
// arithmetic on a negative z, with no end of its own.
TEST_F(St00PropsTest, TheSliderMovesBackTwoAndAHalfUnitsAFrame) {
  for (uint32_t i = 0; i < 72; ++i) poke8(kWork + i, uint8_t(0x35 + 11 * i));
  poke16(kWork + 60, uint16_t(-300));
  poke8(kWork + 10, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {68, 4, 0xFED40000}});  // z -300 in 16.16
  call(0x80113528, kWork);
  EXPECT_EQ(peek32(kWork + 68), 0xFED40000u);
  EXPECT_EQ(step(), 1u);
  const uint16_t y0 = peek16(kWork + 58), x0 = peek16(kWork + 56);
  const int32_t expect_z[] = {-303, -305, -308, -310};
  uint32_t depth = 0xFED40000;
  for (const int32_t want : expect_z) {
    expect_calls({});
    depth -= 0x28000;  // 2.5 a frame
    expect_effect(kWork, {{60, 2, uint32_t(uint16_t(int16_t(int32_t(depth) >> 16)))}, {68, 4, depth}});
    call(0x80113544, kWork);
    EXPECT_EQ(z(), want);
    EXPECT_EQ(step(), 1u);
  }
  EXPECT_EQ(peek32(kWork + 68), 0xFED40000u - 4 * 0x28000u);
  EXPECT_EQ(peek16(kWork + 58), y0);
  EXPECT_EQ(peek16(kWork + 56), x0);
}

}  // namespace st00_props_test
