// The burst sprites of q5_st0b and q5_st0e, each copy on its own tables: the ring and arc spawners (headings, the
// sprite's set-up from its record, a full pool keeping the others' places)
// and the sprite's rise, fall and fade, drawn from its sprite record or
// through a primitive record of the frame's list.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace fx_burst_test {

namespace {

// A copy: its entries and its state and record tables.
struct burst_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, start, rise, fall, ring, arc;
  uint32_t records16, records20, states;
};
void PrintTo(const burst_copy& c, std::ostream* os) { *os << c.name; }
const burst_copy kCopies[] = {
    {"q5_st0b", &q5_st0b::kModule, 0x80114E5C, 0x80114F1C, 0x80114F54, 0x80114FB4, 0x80115068,
     0x80115270, 0x8011BD6C, 0x8011BE0C, 0x8011BE20},
    {"q5_st0e", &q5_st0e::kModule, 0x8010D7EC, 0x8010D8AC, 0x8010D8E4, 0x8010D944, 0x8010D9F8,
     0x8010DC00, 0x80110B3C, 0x80110BDC, 0x80110BF0},
};

constexpr uint32_t kWork = 0x80180000;  // works the pool stand-in hands out, 72 bytes apart
constexpr uint32_t kPos = 0x80181000;
constexpr uint32_t kWorksHandedOut = 32;  // room below kPos for 56 of them
constexpr uint32_t kPrim = 0x80182000;
constexpr uint32_t kReleaser = 0x801E0000;  // the overlay's state 3

class FxBurstTest : public testing::WithParamInterface<burst_copy>,
                    public port_test::StageLibraryTest {
 protected:
  FxBurstTest()
      : StageLibraryTest({&q5_st0b::kModule, &q5_st0e::kModule}),
        copy(GetParam()),
        kMain(copy.main),
        kStart(copy.start),
        kRise(copy.rise),
        kFall(copy.fall),
        kRing(copy.ring),
        kArc(copy.arc),
        kRecords16(copy.records16),
        kRecords20(copy.records20),
        kStates(copy.states) {
    load(copy.module);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t r = randoms.empty() ? 0 : randoms.front();
      if (!randoms.empty()) randoms.pop_front();
      return r;
    });
    answer_import("rsin", [](const port_test::import_call&) { return 2048u; });
    answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-4096); });
    // The pool's allocator: the n-th free work, handed out as the
    // allocator hands it (its header words cleared).
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t n = allocations++;
      if (n == full_at) return 0u;
      as_allocated(kWork + 72 * n, false);
      return kWork + 72 * n;
    });
    // The 72-byte works the pool stand-in hands out.
    for (uint32_t n = 0; n < kWorksHandedOut; ++n) declare_work(kWork + 72 * n, 72);
    answer_import("func_8002D464", [this](const port_test::import_call&) { return prim; });
    declare_work(kPrim, 40);  // the 40-byte primitive the stand-in hands out
    // Record 2 of each table: speed 256, rise -8, gravity 3, size 6.
    put_words(kRecords16 + 32, {0xFFF80100, 0x00060003, 0x3D48000E, 0x00002040});
    put_words(kRecords20 + 40, {0xFFF80100, 0x00060003, 0x11111111, 0x22222222, 0x33334444});
    put_words(kPos, {uint32_t(uint16_t(-100)) | 50u << 16, 700});
  }

  std::vector<uint32_t> angles() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("rsin")) out.push_back(c.args[0]);
    return out;
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // A sprite set up from record 2 at (-100, 50, 700): the fixed sine and
  // cosine stand-ins give the horizontal speeds (2048 and -4096 x 256 >> 12);
  // subtype 0 takes the sprite words, the others the primitive words.
  static fields sprite_set_up(uint32_t subtype, int32_t rise = -8) {
    // Over the allocator's header words (class and subtype 0, run flags 3,
    // the words +8, +12, +16 cleared).
    fields f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}, {0, 1, 1},
                {2, 1, 17},
                {3, 1, subtype},
                {12, 1, 2},
                {24, 4, 0x2E808080},
                {28, 2, uint32_t(-100) & 0xFFFF},
                {30, 2, 50},
                {32, 2, 700},
                {36, 2, 6},
                {40, 2, 128},
                {42, 2, uint32_t(rise) & 0xFFFF},
                {44, 2, uint32_t(-256) & 0xFFFF},
                {46, 2, 3}};
    const fields more = subtype == 0
                            ? fields{{20, 4, 0x3D48000E}, {34, 1, 0x40}, {35, 1, 0x20}}
                            : fields{{52, 4, 0x11111111}, {56, 4, 0x22222222}, {60, 4, 0x33334444}};
    f.insert(f.end(), more.begin(), more.end());
    return merged({f});
  }
  // A spawn's calls for each sprite: the work, the angle's sine and cosine
  // when one was free, the jitter's draw.
  static calls sprite_calls(uint32_t angle, bool free_work = true) {
    calls out = {{"func_80031618", {}}};
    if (free_work) {
      out.push_back({"rsin", {angle}});
      out.push_back({"rcos", {angle}});
    }
    out.push_back({"rand", {}});
    return out;
  }
  // The primitive of the frame for a sprite at (x, y, z) whose work holds
  // the halfword `above_z` after its z (+34, +35: the word at +32 is
  // copied whole).
  void expect_prim(int32_t x, int32_t y, int32_t z, uint32_t above_z) {
    expect_effect(kPrim, 40, {{4, 4, 0x2E808080},
                              {8, 4, uint32_t(y) << 16 | (uint32_t(x) & 0xFFFF)},
                              {12, 4, 0x11111111},
                              {16, 4, above_z << 16 | (uint32_t(z) & 0xFFFF)},
                              {20, 4, 0x22222222},
                              {24, 4, 6},
                              {28, 4, 0x4444},
                              {36, 4, 0x3333}});
  }

  const burst_copy& copy;
  const uint32_t kMain, kStart, kRise, kFall, kRing, kArc, kRecords16, kRecords20, kStates;
  std::deque<uint32_t> randoms;
  uint32_t allocations = 0;
  uint32_t full_at = ~0u;
  uint32_t prim = kPrim;
};

// Four sprites a quarter turn apart from a random start, each step with
// its jitter; the second finds the pool full but keeps its place. A
// subtype-0 sprite takes its sprite from the 16-byte record.
TEST_P(FxBurstTest, TheRingSpreadsItsSpritesOverATurn) {
  randoms = {0x5234, 5, 10, 20, 40};
  full_at = 1;
  fill_pattern(kWork, 72 * 4);  // the works as the last ones left them
  calls expected = {{"rand", {}}};
  const uint32_t starts[] = {0x234, 0x234 + 1024 + 5, 0x234 + 2048 + 5 + 10, 0x234 + 3 * 1024 + 5 + 10 + 20};
  for (uint32_t n = 0; n < 4; ++n) {
    const calls one = sprite_calls(starts[n], n != 1);
    expected.insert(expected.end(), one.begin(), one.end());
    // Nothing written for the full pool.
    expect_effect(kWork + 72 * n, 72, n == 1 ? fields{} : sprite_set_up(0));
  }
  expect_calls(expected);
  call(kRing, 0, 2, 4, kPos);
  EXPECT_EQ(allocations, 4u);
}

// The arc from 0 to 1024 in four: the first at 0, each next a quarter of
// the arc plus its jitter on; the last jitter is returned. Sprites of
// other subtypes take three primitive words from the 20-byte record.
TEST_P(FxBurstTest, TheArcSpreadsItsSpritesFromItsStart) {
  randoms = {3, 7, 11, 13};
  fill_pattern(kWork, 72 * 4);  // the works as the last ones left them
  calls expected;
  const uint32_t starts[] = {0, 256 + 3, 512 + 3 + 7, 768 + 3 + 7 + 11};
  for (uint32_t n = 0; n < 4; ++n) {
    const calls one = sprite_calls(starts[n]);
    expected.insert(expected.end(), one.begin(), one.end());
    expect_effect(kWork + 72 * n, 72, sprite_set_up(1));  // no sprite words from the record
  }
  expect_calls(expected);
  EXPECT_EQ(call(kArc, 1, 2, 4, kPos, 0, 1024), 13u);
}

TEST_P(FxBurstTest, TheArcWithANegativeCountOnlyReturnsItsStep) {
  expect_calls({});
  EXPECT_EQ(call(kArc, 0, 2, -2, kPos, 0, 1024), uint32_t(-512));
  EXPECT_EQ(allocations, 0u);
}

TEST_P(FxBurstTest, TheArcWithNoSpritesTraps) {
  EXPECT_TRAP(3, call(kArc, 0, 2, 0, kPos, 0, 1024));
}

// A sprite's life: drawn (subtype 0) with life 16, rising while its speed
// is upward, then 16 frames of fall fading from grey 120 to black, then
// the releasing state.
TEST_P(FxBurstTest, TheSpriteRisesThenFallsAndFades) {
  randoms = {0};
  fill_pattern(kWork, 72);  // the work as the last one left it
  calls spawn = {{"rand", {}}};
  for (const auto& c : sprite_calls(0)) spawn.push_back(c);
  expect_calls(spawn);
  expect_effect(kWork, 72, sprite_set_up(0));
  call(kRing, 0, 2, 1, kPos);
  expect_calls({});
  expect_effect(kWork, {{0, 1, 3}, {48, 2, 16}, {8, 1, 1}});  // drawn, life 16
  call(kStart, kWork);
  // Rise: speeds -5, -2, then 1 ends it (moving that frame).
  int32_t x = -100, y = 50, z = 700, v = -8;
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    x += 128;
    v += 3;
    z -= 256;
    y += v;
    fields f = {{28, 2, uint32_t(x) & 0xFFFF}, {30, 2, uint32_t(y) & 0xFFFF},
                {32, 2, uint32_t(z) & 0xFFFF}, {42, 2, uint32_t(v) & 0xFFFF}};
    if (v >= 0) f.push_back({8, 1, 2});
    expect_calls({});
    expect_effect(kWork, f);
    call(kRise, kWork);
  }
  EXPECT_EQ(peek_s16(kWork + 30), 44);
  for (uint32_t frame = 1; frame <= 16; ++frame) {
    SCOPED_TRACE(frame);
    x += 128;
    v += 3;
    z -= 256;
    y += v;
    const uint32_t level = 8 * (16 - frame);
    fields f = {{48, 2, 16 - frame},
                {28, 2, uint32_t(x) & 0xFFFF},
                {30, 2, uint32_t(y) & 0xFFFF},
                {32, 2, uint32_t(z) & 0xFFFF},
                {42, 2, uint32_t(v) & 0xFFFF},
                {24, 4, 0x2E000000 | level << 16 | level << 8 | level}};
    if (frame == 16) f.push_back({8, 1, 3});
    expect_calls({});
    expect_effect(kWork, f);
    call(kFall, kWork);
  }
}

TEST_P(FxBurstTest, ARecordWithoutAnUpwardSpeedRisesOneFrame) {
  for (int32_t rise : {0, 4}) {
    SCOPED_TRACE(rise);
    poke16(kRecords16 + 32 + 2, uint32_t(rise));
    allocations = 0;
    randoms = {0};
    poke8(kWork + 8, 0);  // as the allocation leaves it
    calls spawn = {{"rand", {}}};
    for (const auto& c : sprite_calls(0)) spawn.push_back(c);
    expect_calls(spawn);
    expect_effect(kWork, 72, sprite_set_up(0, rise));
    call(kRing, 0, 2, 1, kPos);
    expect_calls({});
    expect_effect(kWork, {{0, 1, 3}, {48, 2, 16}, {8, 1, 1}});
    call(kStart, kWork);
    expect_calls({});
    expect_effect(kWork, {{28, 2, 28}, {30, 2, uint32_t(50 + rise + 3)}, {32, 2, 444},
                          {42, 2, uint32_t(rise + 3)}, {8, 1, 2}});
    call(kRise, kWork);
  }
}

// The frame routine runs the state's routine; a sprite of subtype other
// than 0 is then drawn through a primitive record, subtype 0 never is.
TEST_P(FxBurstTest, TheFrameDrawsOtherSubtypesThroughThePrimitiveList) {
  randoms = {0};
  fill_pattern(kWork, 72);  // the work as the last one left it
  expect_calls(sprite_calls(0));
  expect_effect(kWork, 72, sprite_set_up(4));
  call(kArc, 4, 2, 1, kPos, 0, 0);
  // The bytes +34, +35 as the slot held them (the set-up writes them for
  // subtype 0 only).
  poke16(kWork + 34, 0x6B5C);
  put_words(kStates, {kStart, kRise, kFall, kReleaser});
  fill_pattern(kPrim, 40);
  // The state's routine by address, then the primitive; not drawn from its
  // sprite record.
  expect_calls({{kStart, {kWork}}, {"func_8002D464", {}}});
  expect_effect(kWork, {{48, 2, 16}, {8, 1, 1}});
  expect_prim(-100, 50, 700, 0x6B5C);
  call(kMain, kWork);
  // No primitive record left: nothing drawn that frame.
  fill_pattern(kPrim, 40);
  prim = 0;
  expect_calls({{kRise, {kWork}}, {"func_8002D464", {}}});
  expect_effect(kWork, {{28, 2, 28}, {30, 2, 45}, {32, 2, 444}, {42, 2, uint32_t(-5) & 0xFFFF}});
  call(kMain, kWork);
  EXPECT_TRUE(pattern_except(kPrim, 40, {}));
  // State 3 is the overlay's releasing routine, reached by address.
  poke8(kWork + 8, 3);
  prim = kPrim;
  expect_calls({{kReleaser, {kWork}}, {"func_8002D464", {}}});
  expect_effect(kWork, {});
  expect_prim(28, 45, 444, 0x6B5C);
  call(kMain, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  // A subtype-0 sprite never asks for a primitive record.
  poke8(kWork + 3, 0);
  expect_calls({{kReleaser, {kWork}}});
  expect_effect(kWork, {});
  call(kMain, kWork);
}

INSTANTIATE_TEST_SUITE_P(Copies, FxBurstTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<burst_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace fx_burst_test
