// Palette animation in every copy (stage 00's event-work form too): script steps and jumps,
// copy slots written once per entry, blends exact at both ends, the signed
// durations, a blend of 0 frames, and the work freed in its set-up.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace clut_anim_test {

namespace {

constexpr uint32_t kWork = 0x800A2D08;  // event work slot 0
constexpr uint32_t kClut = 0x800AD168;
constexpr uint32_t kScript = 0x801E4000;
constexpr uint32_t kPrev = 0x801E5000;
constexpr uint32_t kCur = 0x801E5100;

struct clut_copy {
  const port::module_def* module;
  uint32_t work, scripts, step, run, apply, slots;
};

const clut_copy kCopies[] = {
    {&q5_st03::kModule, 0x801133F0, 0x8011C6EC, 0x801136E8, 0x8011348C, 0x801134F4, 0x8011C758},
    {&q5_st05::kModule, 0x8012D518, 0x80137C88, 0x8012D810, 0x8012D5B4, 0x8012D61C, 0x80137CF4},
    {&q5_st07::kModule, 0x80104F30, 0x80106DF4, 0x80105228, 0x80104FCC, 0x80105034, 0x80106E60},
    {&q5_st08::kModule, 0x80111644, 0x8011822C, 0x8011193C, 0x801116E0, 0x80111748, 0x80118298},
    {&q5_st0b::kModule, 0x80116340, 0x8011C054, 0x80116638, 0x801163DC, 0x80116444, 0x8011C0C0},
    {&q5_st0d::kModule, 0x80109C28, 0x8010E694, 0x80109F20, 0x80109CC4, 0x80109D2C, 0x8010E700},
    {&q5_st13::kModule, 0x80113C94, 0x801188C4, 0x80113F8C, 0x80113D30, 0x80113D98, 0x80118930},
    {&q5_st14::kModule, 0x80112464, 0x80116098, 0x8011275C, 0x80112500, 0x80112568, 0x80116104},
    {&q5_st15::kModule, 0x801020BC, 0x8010307C, 0x801023B4, 0x80102158, 0x801021C0, 0x801030E8},
    {&q5_st16::kModule, 0x80102DBC, 0x80103E78, 0x801030B4, 0x80102E58, 0x80102EC0, 0x80103EE4},
    {&q5_st17::kModule, 0x801143B0, 0x8011C478, 0x801146A8, 0x8011444C, 0x801144B4, 0x8011C4E4},
    {&q5_st1a::kModule, 0x8012B538, 0x801395AC, 0x8012B830, 0x8012B5D4, 0x8012B63C, 0x80139618},
    {&q5_st1d::kModule, 0x8011276C, 0x8011546C, 0x80112A64, 0x80112808, 0x80112870, 0x801154D8},
    // Stage 00's event-work form, beside its 72-byte fade work.
    {&q5_st00::kModule, 0x8011983C, 0x8011D10C, 0x80119B34, 0x801198D8, 0x80119940, 0x8011D178},
};

class ClutAnimTest : public port_test::StageLibraryTest {
 protected:
  ClutAnimTest()
      : StageLibraryTest({&q5_st03::kModule, &q5_st05::kModule, &q5_st07::kModule,
                          &q5_st08::kModule, &q5_st0b::kModule, &q5_st0d::kModule,
                          &q5_st13::kModule, &q5_st14::kModule, &q5_st15::kModule,
                          &q5_st16::kModule, &q5_st17::kModule, &q5_st1a::kModule,
                          &q5_st1d::kModule, &q5_st00::kModule}) {
    answer_import("func_800176DC", [](const port_test::import_call&) { return 0u; });
  }

  // The palette work on subtype 3, the script at kScript with the entries
  // {column, row, duration, control}, slot 3 of the copy as given.
  void seed(const clut_copy& c, std::initializer_list<std::array<uint8_t, 4>> entries,
            uint16_t first, uint16_t count, int16_t blend) {
    load(c.module);
    import_calls.clear();
    fill(kWork, 36, 0);
    poke8(kWork + 3, 3);
    poke32(c.scripts + 4 * 3, kScript);
    uint32_t at = kScript;
    for (const auto& e : entries) {
      for (uint32_t i = 0; i < 4; ++i) poke8(at + i, e[i]);
      at += 4;
    }
    poke16(c.slots + 18, first);
    poke16(c.slots + 20, count);
    // The slot's colours in the palette, which the blend writes.
    forget_also_writes();
    also_writes(kClut + 2 * first, 2 * count);
    poke16(c.slots + 22, uint16_t(blend));
  }
  // The colours the next call leaves in the palette from `at` on.
  void expect_colours(uint32_t at, const std::vector<uint32_t>& colours) {
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < colours.size(); ++i) fields.push_back({2 * i, 2, colours[i]});
    expect_effect(at, 2 * uint32_t(colours.size()), fields);
  }
  static uint32_t source(uint32_t column, uint32_t row) { return kClut + 512 * row + 2 * column; }
  std::vector<std::vector<uint32_t>> copies() const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("func_800176DC"))
      out.push_back({c.args[0], c.args[1], c.args[2]});
    return out;
  }
};

const clut_copy& kSt03 = kCopies[0];

// A copy slot is written once per entry, in the frame whose step started
// it (with the entry before it as the source), never by the set-up's own
// entry; control 0x80 jumps back to entry 0.
TEST_F(ClutAnimTest, ACopySlotIsWrittenOncePerEntry) {
  seed(kSt03, {{0, 1, 2, 0x00}, {16, 1, 2, 0x80}}, 32, 48, 0);
  // The set-up takes entry 0 and steps at once to entry 1.
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1},
                        {12, 1, 2},
                        {13, 1, 0},
                        {20, 4, source(0, 1)},
                        {24, 4, source(16, 1)},
                        {28, 4, kScript},
                        {32, 4, kScript + 4}});
  call(kSt03.work, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 32), kScript + 4);
  // Each frame counts t; the third and the sixth step (the jump back to
  // entry 0, then on to entry 1) and copy the slot from the entry before.
  const std::vector<GameTest::field_value> counting[] = {{{13, 1, 1}}, {{13, 1, 2}}};
  const std::vector<GameTest::field_value> steps[] = {
      {{13, 1, 0}, {20, 4, source(16, 1)}, {24, 4, source(0, 1)}, {32, 4, kScript}},
      {{13, 1, 0}, {20, 4, source(0, 1)}, {24, 4, source(16, 1)}, {32, 4, kScript + 4}}};
  std::vector<std::vector<uint32_t>> per_frame;
  for (int frame = 1; frame <= 6; ++frame) {
    import_calls.clear();
    if (frame % 3 == 0) {
      const bool back = frame == 3;
      expect_calls({{"func_800176DC", {back ? source(16, 1) : source(0, 1), kClut + 64, 3}}});
      expect_effect(kWork, steps[back ? 0 : 1]);
    } else {
      expect_calls({});
      expect_effect(kWork, counting[frame % 3 - 1]);
    }
    call(kSt03.run, kWork);
    per_frame.push_back(copies().empty() ? std::vector<uint32_t>{} : copies()[0]);
    if (frame == 3) {
      EXPECT_EQ(peek32(kWork + 32), kScript) << "0x80 jumps to entry 0";
    }
  }
  const std::vector<uint32_t> none;
  EXPECT_EQ(per_frame, (std::vector<std::vector<uint32_t>>{
                           none, none, {source(16, 1), kClut + 64, 3}, none, none,
                           {source(0, 1), kClut + 64, 3}}));
}

// Durations are signed bytes: 128 to 255 end at the next frame; 127 never
// ends, t wrapping from 127 to -128.
TEST_F(ClutAnimTest, DurationsAreSignedBytes) {
  seed(kSt03, {{0, 1, 0, 0x00}, {0, 2, 200, 0x00}, {0, 3, 200, 0x00}, {0, 4, 127, 0x00},
               {0, 5, 1, 0xFF}},
       0, 16, 0);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1},
                        {12, 1, 200},
                        {13, 1, 0},
                        {20, 4, source(0, 1)},
                        {24, 4, source(0, 2)},
                        {28, 4, kScript},
                        {32, 4, kScript + 4}});
  call(kSt03.work, kWork);
  EXPECT_EQ(peek32(kWork + 32), kScript + 4);
  // 200 reads as -56: t = 1 is past it, the entry ends and the next one's
  // first frame copies the slot.
  expect_calls({{"func_800176DC", {source(0, 2), kClut, 1}}});
  expect_effect(kWork, {{12, 1, 200},
                        {13, 1, 0},
                        {20, 4, source(0, 2)},
                        {24, 4, source(0, 3)},
                        {32, 4, kScript + 8}});
  call(kSt03.run, kWork);
  EXPECT_EQ(peek32(kWork + 32), kScript + 8);
  expect_calls({{"func_800176DC", {source(0, 3), kClut, 1}}});
  expect_effect(kWork, {{12, 1, 127},
                        {13, 1, 0},
                        {20, 4, source(0, 3)},
                        {24, 4, source(0, 4)},
                        {32, 4, kScript + 12}});
  call(kSt03.run, kWork);
  EXPECT_EQ(peek32(kWork + 32), kScript + 12);
  // 127 is never passed: t only counts on, and when it wraps round to 0
  // (frame 256) the slot is copied again from the same source.
  for (uint32_t frame = 1; frame <= 300; ++frame) {
    if ((frame & 255) == 0)
      expect_calls({{"func_800176DC", {source(0, 3), kClut, 1}}});
    else
      expect_calls({});
    expect_effect(kWork, {{13, 1, frame & 255}});
    call(kSt03.run, kWork);
  }
  EXPECT_EQ(peek32(kWork + 32), kScript + 12);
}

// A blend equals the previous colours at t = 0 and the current ones at
// t = m exactly, bit 15 set; between, each channel moves by (q - p) t / m
// truncated toward zero.
TEST_F(ClutAnimTest, ABlendIsExactAtBothEnds) {
  const uint16_t p[] = {0x0000, 0x7FFF, 0x0421, 0x1084};
  const uint16_t q[] = {0x7FFF, 0x0000, 0x1084, 0x0421};
  struct {
    int8_t t, m;
    std::vector<uint16_t> out;
  } cases[] = {
      {0, 4, {0x8000, 0xFFFF, 0x8421, 0x9084}},
      {4, 4, {0xFFFF, 0x8000, 0x9084, 0x8421}},
      {2, 4, {0xBDEF, 0xC210, 0x8842, 0x8C63}},
      {1, 3, {0xA94A, 0xD6B5, 0x8842, 0x8C63}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.t) << "/" << int(c.m));
    seed(kSt03, {{0, 0, 0, 0}}, 100, 4, 1);
    for (uint32_t i = 0; i < 4; ++i) {
      poke16(kPrev + 2 * i, p[i]);
      poke16(kCur + 2 * i, q[i]);
    }
    poke8(kWork + 12, uint8_t(c.m));
    poke8(kWork + 13, uint8_t(c.t));
    poke32(kWork + 20, kPrev);
    poke32(kWork + 24, kCur);
    auto g = guard({{kClut + 200, 8}});
    expect_colours(kClut + 200, {c.out[0], c.out[1], c.out[2], c.out[3]});
    call(kSt03.apply, kWork);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(peek16(kClut + 200 + 2 * i), c.out[i]) << i;
    EXPECT_TRUE(g.intact());
  }
}

// A blend entry of 0 frames shows the previous colours with bit 15, as at
// t = 0, instead of dividing by zero.
TEST_F(ClutAnimTest, AZeroFrameBlendShowsThePreviousColours) {
  seed(kSt03, {{0, 0, 0, 0}}, 100, 2, -1);
  put_words(kPrev, {0x7C1F0421});
  put_words(kCur, {0x03E07FFF});
  poke8(kWork + 12, 0);
  poke8(kWork + 13, 0);
  poke32(kWork + 20, kPrev);
  poke32(kWork + 24, kCur);
  expect_colours(kClut + 200, {0x8421, 0xFC1F});
  call(kSt03.apply, kWork);
  EXPECT_EQ(peek32(kClut + 200), 0xFC1F8421u);
}

// A script whose first entry is a last entry of 0 frames frees its work in
// the set-up; the state is still set and nothing is written.
TEST_F(ClutAnimTest, AScriptOverAtOnceFreesTheWorkInTheSetUp) {
  seed(kSt03, {{0, 1, 0, 0xFF}}, 0, 16, 0);
  poke8(kWork, 1);
  auto g = guard({{kWork, 36}});
  // The release clears the work's flags byte.
  expect_calls({{"Close_EVE_WORK", {kWork}}});
  expect_effect(kWork, {{0, 1, 0},
                        {8, 1, 1},
                        {12, 1, 0},
                        {13, 1, 0},
                        {20, 4, source(0, 1)},
                        {24, 4, source(0, 1)},
                        {28, 4, kScript},
                        {32, 4, kScript}});
  call(kSt03.work, kWork);
  ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_TRUE(copies().empty());
  EXPECT_TRUE(g.intact());
  // A last entry with time left repeats instead.
  seed(kSt03, {{0, 1, 1, 0xFF}}, 0, 16, 0);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1},
                        {12, 1, 1},
                        {13, 1, 0},
                        {20, 4, source(0, 1)},
                        {24, 4, source(0, 1)},
                        {28, 4, kScript},
                        {32, 4, kScript}});
  call(kSt03.work, kWork);
  EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());
  EXPECT_EQ(peek32(kWork + 32), kScript);
}

// Every copy on its own script and slot tables: a blend halfway from black
// to white over its own slot, then its apply entry at both ends.
TEST_F(ClutAnimTest, EveryCopyBlendsItsOwnSlot) {
  uint16_t first = 256;
  for (const clut_copy& c : kCopies) {
    SCOPED_TRACE(c.module->name);
    seed(c, {{0, 2, 2, 0x00}, {0, 3, 2, 0xFF}}, first, 16, 1);
    fill(source(0, 2), 32, 0x00);
    fill(source(0, 3), 32, 0xFF);
    expect_calls({});
    expect_effect(kWork, {{8, 1, 1},
                          {12, 1, 2},
                          {13, 1, 0},
                          {20, 4, source(0, 2)},
                          {24, 4, source(0, 3)},
                          {28, 4, kScript},
                          {32, 4, kScript + 4}});
    call(c.work, kWork);
    auto g = guard({{kClut + 2 * first, 32}});
    expect_calls({});
    expect_effect(kWork, {{13, 1, 1}});
    expect_colours(kClut + 2 * first, std::vector<uint32_t>(16, 0xBDEF));  // halfway
    call(c.run, kWork);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(peek16(kClut + 2 * first + 2 * i), 0xBDEFu) << i;
    EXPECT_TRUE(g.intact());
    // The apply entry alone: at t = m the slot holds the current colours.
    poke8(kWork + 13, peek8(kWork + 12));
    expect_calls({});
    expect_effect(kWork, {});
    expect_colours(kClut + 2 * first, std::vector<uint32_t>(16, 0xFFFF));
    EXPECT_EQ(call(c.apply, kWork), 0u);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(peek16(kClut + 2 * first + 2 * i), 0xFFFFu) << i;
    poke8(kWork + 13, 0);
    expect_calls({});
    expect_effect(kWork, {});
    expect_colours(kClut + 2 * first, std::vector<uint32_t>(16, 0x8000));
    call(c.apply, kWork);
    EXPECT_EQ(peek16(kClut + 2 * first + 2 * 15), 0x8000u) << "t = 0: the previous colours";
    EXPECT_TRUE(g.intact());
    // The step entry alone: the last entry with time left repeats (0).
    poke8(kWork + 13, 5);
    // The last source was the current one already; the last entry starts again.
    expect_calls({});
    expect_effect(kWork, {{13, 1, 0}, {12, 1, 2}, {20, 4, source(0, 3)}, {24, 4, source(0, 3)}});
    EXPECT_EQ(call(c.step, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 13), 0u);
    poke8(kWork + 12, 7);
    poke8(kWork + 13, 7);
    expect_calls({});
    expect_effect(kWork, {{12, 1, 7}, {13, 1, 7}, {20, 4, source(0, 3)}});
    EXPECT_EQ(call(c.step, kWork), 0xFFFFFFFFu);
    first += 16;
  }
}

}  // namespace

}  // namespace clut_anim_test
