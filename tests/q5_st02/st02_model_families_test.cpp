// Stage 02's model objects on the stage's own rows: the sub-state routines
// of the sliding, drifting, turning, banking, diving, bobbing and
// variant-switching models, each run on a pattern-filled work placed off
// the origin with the whole work compared with what it is meant to write;
// their main routines through the stage's routine tables, with the calls
// into the main executable checked with their arguments and order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st02_model_families_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kWorkBytes = 960;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kPool = 0x800A3B40;

// The routines, by their console address.
constexpr uint32_t kModelInit = 0x80101FD8, kPoseStep = 0x80102040;
constexpr uint32_t kSlideInit = 0x80102080, kSlideStep = 0x801020B0, kSlideMain = 0x801021D8;
constexpr uint32_t kAdvance = 0x80102244, kDrift = 0x80102258, kDriftMain = 0x80102278;
constexpr uint32_t kForwardInit = 0x801022CC, kForwardStep = 0x801022F0,
                   kForwardMain = 0x80102338;
constexpr uint32_t kBankInit = 0x80102394, kBankWait = 0x801023C0, kBankStep = 0x801023F4,
                   kBankMain = 0x80102458;
constexpr uint32_t kDiveInit = 0x80102514, kDiveMain = 0x801026E8;
constexpr uint32_t kBobStep = 0x801027A8, kBobBehaviour = 0x80102830, kBobMain = 0x80102888;
constexpr uint32_t kVariantInit = 0x801028C8, kVariantMain = 0x80102990;
constexpr uint32_t kNop = 0x801021D0;

// Stage data: the families' routine tables.
constexpr uint32_t kSlideTable = 0x801074C0, kDriftTable = 0x801074CC, kForwardTable = 0x801074D8,
                   kBankTable = 0x801074E4, kDiveTable = 0x801074F4, kBobTable = 0x80107504,
                   kVariantTable = 0x80107520;

struct W {
  uint32_t off;
  uint32_t size;
  uint32_t v;
};

class St02ModelFamiliesTest : public port_test::StageLibraryTest {
 protected:
  St02ModelFamiliesTest() : StageLibraryTest({&q5_st02::kModule}) {
    load(&q5_st02::kModule);
    record({"func_80030150", "func_80032538", "func_8002F9C4", "func_800322A8", "func_8002FEA4",
            "RotMatrixY", "ApplyMatrixSV", "rand", "func_80031618"});
    record({"func_800334C4"}, 0x77);
    by_address = [](const port_test::address_call&) { return 0u; };
    poke16(kFrameCounter, 0x1230);  // low two bits clear: no trail
    fresh();
  }
  // The work: pattern bytes, none 0, placed at (291.27, -37.07, 1502.13).
  void fresh() {
    for (uint32_t i = 0; i < kWorkBytes; ++i) poke8(kWork + i, 0x80u | ((7 + i * 37u) & 0x7Fu));
    poke32(kWork + 28, (291u << 16) | 0x4567);
    poke32(kWork + 32, (uint32_t(-37) << 16) | 0x1111);
    poke32(kWork + 36, (1502u << 16) | 0x2222);
    import_calls.clear();
    address_calls.clear();
  }
  std::vector<uint8_t> work() { return bytes(kWork, kWorkBytes); }
  static void apply(std::vector<uint8_t>& img, const W& w) {
    for (uint32_t b = 0; b < w.size; ++b) img[w.off + b] = uint8_t(w.v >> (8 * b));
  }
  // The whole effect of the next call on the work: these writes only.
  void effect(const std::vector<W>& writes) {
    std::vector<field_value> fields;
    for (const W& w : writes) fields.push_back({w.off, w.size, w.v});
    expect_effect(kWork, fields);
  }
  // The position conversion of the work's 16.16 position.
  static port_test::expected_call converts() {
    return {"func_80030150", {kWork + 28, kWork + 20}};
  }
  static uint32_t u32(const std::vector<uint8_t>& img, uint32_t off) {
    return img[off] | img[off + 1] << 8 | img[off + 2] << 16 | uint32_t(img[off + 3]) << 24;
  }
  static std::string first_difference(const std::vector<uint8_t>& got,
                                      const std::vector<uint8_t>& want) {
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i]) {
        char text[64];
        snprintf(text, sizeof text, "work +%zu: %02X, meant %02X", i, got[i], want[i]);
        return text;
      }
    return "same";
  }
};

// Each sub-state routine on the work: every byte it is meant to write, and
// nothing else.
TEST_F(St02ModelFamiliesTest, SubStateRoutinesWriteTheirFields) {
  // old + step in double precision, truncated toward zero.
  auto plus = [](uint32_t old, double step) { return uint32_t(int32_t(double(int32_t(old)) + step)); };
  struct Case {
    const char* what;
    uint32_t routine;
    std::vector<W> before;  // set on the pattern work first
    std::function<std::vector<W>(const std::vector<uint8_t>&)> writes;
    std::vector<port_test::expected_call> calls = {};
  };
  const Case cases[] = {
      {"slide init", kSlideInit, {{10, 1, 0x42}},
       [](const std::vector<uint8_t>&) {
         return std::vector<W>{{68, 4, 0xFF9C0000}, {72, 4, 0xF4000000}, {76, 4, 0x01000000},
                               {12, 1, 180}, {10, 1, 0x43}};
       }},
      {"slide step", kSlideStep, {{10, 1, 0x42}, {12, 1, 5}},
       [plus](const std::vector<uint8_t>& o) {
         return std::vector<W>{{12, 1, 4},
                               {28, 4, plus(u32(o, 28), -233016.888918016)},
                               {68, 4, plus(u32(o, 68), 36408.88918016)},
                               {72, 4, plus(u32(o, 72), 279620.26622976)},
                               {76, 4, plus(u32(o, 76), -93206.755540992)}};
       }},
      {"slide step, last", kSlideStep, {{10, 1, 0x42}, {12, 1, 1}, {28, 4, 0xFF000000},
                                         {72, 4, 0x7FFF0000}},
       [plus](const std::vector<uint8_t>& o) {
         return std::vector<W>{{12, 1, 0},
                               {28, 4, plus(0xFF000000, -233016.888918016)},
                               {68, 4, plus(u32(o, 68), 36408.88918016)},
                               {72, 4, 0x80000000},  // past 2^31
                               {76, 4, plus(u32(o, 76), -93206.755540992)},
                               {10, 1, 0x43}};
       }},
      {"advance", kAdvance, {{10, 1, 0x42}},
       [](const std::vector<uint8_t>&) { return std::vector<W>{{10, 1, 0x43}}; }},
      {"z drift", kDrift, {},
       [](const std::vector<uint8_t>& o) {
         return std::vector<W>{{36, 4, u32(o, 36) - 825210}};
       }},
      {"forward init", kForwardInit, {{10, 1, 0x42}},
       [](const std::vector<uint8_t>&) {
         return std::vector<W>{{12, 1, 75}, {84, 4, 0}, {88, 2, 0}, {10, 1, 0x43}};
       }},
      {"forward step", kForwardStep, {{10, 1, 0x42}, {12, 1, 3}, {86, 2, 0x0FFE}},
       [](const std::vector<uint8_t>&) {
         return std::vector<W>{{12, 1, 2}, {86, 2, 0x1003}};
       }},
      {"forward step, last", kForwardStep, {{10, 1, 0x42}, {12, 1, 1}, {86, 2, 0x0FFE}},
       [](const std::vector<uint8_t>&) {
         return std::vector<W>{{12, 1, 0}, {10, 1, 0x43}, {86, 2, 0x1003}};
       }},
      {"bank init", kBankInit, {{10, 1, 0x42}},
       [](const std::vector<uint8_t>&) {
         return std::vector<W>{{76, 4, 0xFF000000}, {68, 4, 0}, {72, 4, 0x04000000}, {12, 1, 1},
                               {10, 1, 0x43}};
       }},
      {"bank wait", kBankWait, {{10, 1, 0x42}, {12, 1, 3}},
       [](const std::vector<uint8_t>&) { return std::vector<W>{{12, 1, 2}}; }},
      {"bank wait, last", kBankWait, {{10, 1, 0x42}, {12, 1, 1}},
       [](const std::vector<uint8_t>&) { return std::vector<W>{{12, 1, 45}, {10, 1, 0x43}}; }},
      {"bank step", kBankStep, {{10, 1, 0x42}, {12, 1, 3}},
       [](const std::vector<uint8_t>& o) {
         return std::vector<W>{{12, 1, 2}, {72, 4, u32(o, 72) - 1564125},
                               {76, 4, u32(o, 76) + 1118481}};
       }},
      {"bank step, last", kBankStep, {{10, 1, 0x42}, {12, 1, 1}},
       [](const std::vector<uint8_t>& o) {
         return std::vector<W>{{12, 1, 45}, {10, 1, 0x43}, {72, 4, u32(o, 72) - 1564125},
                               {76, 4, u32(o, 76) + 1118481}};
       }},
      {"dive init", kDiveInit, {{10, 1, 0x42}},
       [](const std::vector<uint8_t>&) {
         return std::vector<W>{{76, 4, 0}, {68, 4, 0}, {72, 4, 0x08000000}, {12, 1, 0},
                               {10, 1, 0x43}};
       }},
      {"bob start", kBobStep, {{10, 1, 0}, {12, 1, 0x55}},
       [](const std::vector<uint8_t>&) { return std::vector<W>{{10, 1, 1}, {12, 1, 0}}; },
       {converts()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    for (const W& w : c.before) {
      std::vector<uint8_t> img = work();
      apply(img, w);
      for (uint32_t b = 0; b < w.size; ++b) poke8(kWork + w.off + b, img[w.off + b]);
    }
    std::vector<uint8_t> want = work();
    const std::vector<W> writes = c.writes(want);
    for (const W& w : writes) apply(want, w);
    effect(writes);
    expect_calls(c.calls);
    call(c.routine, kWork);
    const std::vector<uint8_t> got = work();
    EXPECT_TRUE(got == want) << first_difference(got, want);
  }
}

// The bobbing model rises and falls 50 units around y = 0 over 64 frames,
// then its drawing position is refreshed from the 16.16 one.
TEST_F(St02ModelFamiliesTest, TheBobFollowsTheSine) {
  // The sine of the four angles the cases reach (4096 = one turn).
  answer_import("rsin", [](const port_test::import_call& r) {
    switch (r.args[0]) {
      case 1024: return 4096u;
      case 3072: return uint32_t(-4096);
      default: return 0u;
    }
  });
  struct {
    uint8_t counter;
    int32_t y;
    uint32_t angle;
  } cases[] = {{15, 4096 * 800, 1024}, {47, -4096 * 800, 3072}, {255, 0, 0}, {31, 0, 2048}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.counter));
    fresh();
    poke8(kWork + 10, 2);
    poke8(kWork + 12, c.counter);
    expect_calls({{"rsin", {c.angle}}, converts()});
    effect({{12, 1, uint8_t(c.counter + 1)}, {32, 4, uint32_t(c.y)}});
    call(kBobStep, kWork);
    EXPECT_EQ(peek8(kWork + 12), uint8_t(c.counter + 1));
    EXPECT_EQ(peek8(kWork + 10), 2u);
    EXPECT_EQ(peek_s32(kWork + 32), c.y);
    EXPECT_EQ(args_of("rsin"), std::vector<uint32_t>{c.angle});
    EXPECT_EQ(args_of("func_80030150", 0), std::vector<uint32_t>{kWork + 28});
    EXPECT_EQ(args_of("func_80030150", 1), std::vector<uint32_t>{kWork + 20});
  }
}

// The shared set-up binds the first model, scales it to normal size at half
// brightness and moves to the next state; the pose step converts, animates
// and poses, returning what the pose returns.
TEST_F(St02ModelFamiliesTest, TheSharedSetUpAndPoseCallTheMainExecutable) {
  poke8(kWork + 8, 0x31);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  effect({{120, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x21080200}, {8, 1, 0x32}});
  call(kModelInit, kWork);
  EXPECT_EQ(import_order({"func_8002F9C4", "func_800322A8"}),
            (std::vector<std::string>{"func_8002F9C4", "func_800322A8"}));
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x21080200}));
  EXPECT_EQ(peek8(kWork + 8), 0x32u);

  fresh();
  expect_calls({converts(), {"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
  effect({});
  EXPECT_EQ(call(kPoseStep, kWork), 0x77u);
  EXPECT_EQ(import_order({"func_80030150", "func_80032538", "func_800334C4"}),
            (std::vector<std::string>{"func_80030150", "func_80032538", "func_800334C4"}));
  EXPECT_EQ(args_of("func_80030150", 0), std::vector<uint32_t>{kWork + 28});
  EXPECT_EQ(args_of("func_80030150", 1), std::vector<uint32_t>{kWork + 20});
  EXPECT_EQ(args_of("func_80032538"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_800334C4"), std::vector<uint32_t>{kWork});
}

// The variant model binds the model whose variant is byte +12 only when it
// changed since the last bind.
TEST_F(St02ModelFamiliesTest, TheVariantModelRebindsOnlyOnAChange) {
  poke8(kWork + 8, 0x20);
  poke8(kWork + 12, 3);
  poke8(kWork + 13, 9);
  expect_calls({{"func_8002F9C4", {kWork, kWork + 12}}, {"func_800322A8", {kWork, 0, 0}}});
  effect({{84, 4, 0}, {88, 2, 0}, {344, 4, 0x02000200}, {348, 4, 0x42100200}, {8, 1, 0x21},
          {13, 1, 3}});
  call(kVariantInit, kWork);
  EXPECT_EQ(peek32(kWork + 84), 0u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork + 8), 0x21u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kWork + 12});
  EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_800322A8"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(peek8(kWork + 13), 3u);

  // Through the main routine: state 1 is the step; no change, no bind.
  import_calls.clear();
  poke8(kWork + 8, 1);
  poke32(kVariantTable + 4, 0x80102914);
  const std::vector<port_test::expected_call> main_calls{
      {0x80102914u, {kWork}}, converts(), {"func_80032538", {kWork}}, {"func_800334C4", {kWork}}};
  expect_calls(main_calls);
  effect({});
  call(kVariantMain, kWork);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());
  EXPECT_EQ(import_order({"func_80030150", "func_80032538", "func_800334C4"}),
            (std::vector<std::string>{"func_80030150", "func_80032538", "func_800334C4"}));
  poke8(kWork + 12, 5);
  expect_calls(main_calls);
  effect({{13, 1, 5}});  // the step it reaches rebinds
  call(kVariantMain, kWork);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kWork + 12});
  EXPECT_EQ(peek8(kWork + 13), 5u);
}

// The main routines run the sub-state the table names, copy the angles,
// refresh the drawing position and (bank, dive) leave the trail on every
// 4th frame.
TEST_F(St02ModelFamiliesTest, MainRoutinesRunTheirTables) {
  struct Case {
    const char* what;
    uint32_t main, table, routine;
    bool copies_angles;
    uint16_t counter;
    size_t trail_effects;
  };
  const Case cases[] = {
      {"slide", kSlideMain, kSlideTable, kAdvance, true, 0x1233, 0},
      {"drift", kDriftMain, kDriftTable, kDrift, false, 0x1233, 0},
      {"forward", kForwardMain, kForwardTable, kAdvance, false, 0x1233, 0},
      {"bank, quiet frame", kBankMain, kBankTable, kAdvance, true, 0x1232, 0},
      {"bank, 4th frame", kBankMain, kBankTable, kAdvance, true, 0x1237, 2},
      {"dive, 4th frame", kDiveMain, kDiveTable, kAdvance, true, 0x0003, 2},
      {"dive, quiet frame", kDiveMain, kDiveTable, kNop, true, 0x0001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    poke16(kFrameCounter, c.counter);
    poke8(kWork + 10, 2);
    poke32(c.table + 8, c.routine);
    const int32_t z = peek_s32(kWork + 36);
    const uint32_t angles[3] = {peek16(kWork + 70), peek16(kWork + 74), peek16(kWork + 78)};
    const uint32_t posed[3] = {peek16(kWork + 84), peek16(kWork + 86), peek16(kWork + 88)};
    // The sub-state routine by address; the angle copy; the conversion (the
    // forward family moves along its heading instead); on a 4th frame two
    // trail effects asked for (none free), the dive's before its
    // conversion, the bank's after.
    std::vector<port_test::expected_call> calls{{c.routine, {kWork}}};
    const bool trail = c.trail_effects != 0;
    if (c.main == kDiveMain && trail) calls.insert(calls.end(), {{"func_80031618"}, {"func_80031618"}});
    calls.push_back(c.main == kForwardMain
                        ? port_test::expected_call{"func_8002FEA4", {kWork, 256, 0, 0}}
                        : converts());
    if (c.main == kBankMain && trail) calls.insert(calls.end(), {{"func_80031618"}, {"func_80031618"}});
    expect_calls(calls);
    std::vector<W> writes;
    if (c.routine == kAdvance) writes.push_back({10, 1, 3});
    if (c.routine == kDrift) writes.push_back({36, 4, uint32_t(z - 825210)});
    if (c.copies_angles)
      for (uint32_t i = 0; i < 3; ++i) writes.push_back({84 + 2 * i, 2, angles[i]});
    effect(writes);
    call(c.main, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.routine == kAdvance ? 3u : 2u);
    if (c.routine == kDrift) {
      EXPECT_EQ(peek_s32(kWork + 36), z - 825210);
    }
    for (uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(peek16(kWork + 84 + 2 * i), c.copies_angles ? angles[i] : posed[i]) << i;
    if (c.main == kForwardMain) {
      ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
      const port_test::import_call mv = calls_of("func_8002FEA4")[0];
      EXPECT_EQ(mv.args[0], kWork);
      EXPECT_EQ(mv.args[1], 256u);
      EXPECT_EQ(mv.args[2], 0u);
      EXPECT_EQ(mv.args[3], 0u);
      EXPECT_TRUE(calls_of("func_80030150").empty());
    } else {
      EXPECT_EQ(args_of("func_80030150", 0), std::vector<uint32_t>{kWork + 28});
      EXPECT_EQ(args_of("func_80030150", 1), std::vector<uint32_t>{kWork + 20});
    }
    EXPECT_EQ(calls_of("func_80031618").size(), c.trail_effects);
  }
}

// The trail of the banking and diving models: effects at (400, -100, 0)
// and (-400, -100, 200) from the model, the dive's before its drawing
// position is refreshed, the bank's after.
TEST_F(St02ModelFamiliesTest, TheTrailsLeaveFromBothWings) {
  for (uint32_t main : {kBankMain, kDiveMain}) {
    SCOPED_TRACE(testing::Message() << std::hex << main);
    fresh();
    poke16(kFrameCounter, 0x0FFF);
    poke8(kWork + 10, 0);
    poke32((main == kBankMain ? kBankTable : kDiveTable), kNop);
    poke16(kWork + 86, 0);  // heading 0: the offsets as given
    uint32_t next = 0;
    answer_import("func_80031618", [&next](const port_test::import_call&) {
      return kPool + 72 * next++;
    });
    fill_pattern(kPool, 2 * 72);
    answer_import("rand", [](const port_test::import_call&) { return 0x80u; });  // no jitter
    answer_import("RotMatrixY", [](const port_test::import_call&) { return 0u; });
    answer_import("ApplyMatrixSV", [this](const port_test::import_call& r) {
      for (uint32_t i = 0; i < 3; ++i) poke16(r.args[2] + 2 * i, peek16(r.args[1] + 2 * i));
      return 0u;
    });
    // The empty sub-state by address; each wing's effect: a work, the two
    // jitter draws, the turn by the heading and the product; the conversion
    // before (bank) or after (dive) them. The angle copy is the work's only
    // change.
    // The bank turns its offsets by the heading its angle copy has just
    // written (+74's integer half), the dive by its heading 0.
    const uint32_t heading = main == kBankMain ? uint32_t(peek_s16(kWork + 74)) : 0u;
    const port_test::expected_call wing[] = {{"func_80031618"},
                                             {"rand"},
                                             {"rand"},
                                             {"RotMatrixY", {heading, port_test::any_word}},
                                             {"ApplyMatrixSV"}};
    std::vector<port_test::expected_call> calls{{kNop, {kWork}}};
    if (main == kBankMain) calls.push_back(converts());
    for (int k = 0; k < 2; ++k) calls.insert(calls.end(), std::begin(wing), std::end(wing));
    if (main == kDiveMain) calls.push_back(converts());
    expect_calls(calls);
    effect({{84, 2, peek16(kWork + 70)}, {86, 2, peek16(kWork + 74)}, {88, 2, peek16(kWork + 78)}});
    // Each wing's effect: class 7, subtype 1, +12 7, +13 0, at the model's
    // place plus its offset.
    for (const auto& [fx, x, z] : {std::tuple{kPool, 291 + 400, 1502}, std::tuple{kPool + 72, 291 - 400, 1502 + 200}})
      expect_effect(fx, {{0, 1, 1}, {2, 1, 7}, {3, 1, 1}, {12, 1, 7}, {13, 1, 0},
                         {28, 2, uint32_t(x) & 0xFFFF}, {30, 2, uint32_t(-37 - 100) & 0xFFFF},
                         {32, 2, uint32_t(z)}});
    call(main, kWork);
    ASSERT_EQ(next, 2u);
    EXPECT_EQ(peek_s16(kPool + 28), 291 + 400);
    EXPECT_EQ(peek_s16(kPool + 30), -37 - 100);
    EXPECT_EQ(peek_s16(kPool + 32), 1502 + 0);
    EXPECT_EQ(peek8(kPool + 3), 1u);
    EXPECT_EQ(peek_s16(kPool + 72 + 28), 291 - 400);
    EXPECT_EQ(peek_s16(kPool + 72 + 30), -37 - 100);
    EXPECT_EQ(peek_s16(kPool + 72 + 32), 1502 + 200);
    const std::vector<std::string> order =
        import_order({"func_80030150", "func_80031618"});
    EXPECT_EQ(order, main == kDiveMain
                         ? (std::vector<std::string>{"func_80031618", "func_80031618", "func_80030150"})
                         : (std::vector<std::string>{"func_80030150", "func_80031618", "func_80031618"}));
  }
}

// The bobbing main routine sets up on state 0, then runs the behaviour the
// table names for byte +9, animates and poses.
TEST_F(St02ModelFamiliesTest, TheBobMainSetsUpThenRunsItsBehaviour) {
  poke8(kWork + 8, 0);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  effect({{120, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x21080200}, {8, 1, 1}});
  call(kBobMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_TRUE(calls_of("func_800334C4").empty());

  fresh();
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  poke8(kWork + 10, 0);
  poke32(kBobTable + 8, kBobStep);
  // The bob step by address starts the bob (its conversion runs beneath).
  expect_calls({{kBobStep, {kWork}}, {"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
  effect({{10, 1, 1}, {12, 1, 0}});
  call(kBobMain, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u) << "the bob started";
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(import_order({"func_80030150", "func_80032538", "func_800334C4"}),
            (std::vector<std::string>{"func_80030150", "func_80032538", "func_800334C4"}));
  EXPECT_EQ(args_of("func_800334C4"), std::vector<uint32_t>{kWork});
  fresh();
  poke8(kWork + 9, 2);
  poke32(kBobTable + 8, kNop);
  expect_calls({{kNop, {kWork}}, {"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
  effect({});
  call(kBobBehaviour, kWork);
  EXPECT_EQ(args_of("func_80032538"), std::vector<uint32_t>{kWork});
}

}  // namespace st02_model_families_test
