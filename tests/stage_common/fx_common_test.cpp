// The common five-state sprite effect (set-up by subtype, flash, growth,
// shrink, fade-and-grow) on q5_st00's and the copies of q5_st0a, q5_st0b,
// q5_st11, q5_st13, q5_st14, q5_st19 and q5_st1a, each on its own tables,
// and the growth step's second compiled form in q5_st0b, on a 72-byte work
// in slot 0 of its pool.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace fx_common_test {

namespace {

constexpr uint32_t kInit = 0x80118B1C;
constexpr uint32_t kFlash = 0x80118DAC;
constexpr uint32_t kGrow = 0x80118E10;
constexpr uint32_t kShrink = 0x80118EF4;
constexpr uint32_t kFadeGrow = 0x80118F48;
constexpr uint32_t kGrow2 = 0x80114654;  // q5_st0b
// The module data's tables: start sizes, growth steps, colour words.
constexpr uint32_t kStartSizes = 0x806A0736;
constexpr uint32_t kGrowths = 0x806A0739;
constexpr uint32_t kColours = 0x806A073C;
constexpr uint32_t kColours0b = 0x80800050;

constexpr uint32_t kWork = 0x800A3B40;  // slot 0 of the 72-byte pool
constexpr uint32_t kMask72 = 0x80098838;

class FxCommonTest : public port_test::StageLibraryTest {
 protected:
  FxCommonTest()
      : StageLibraryTest({&q5_st00::kModule, &q5_st0a::kModule, &q5_st0b::kModule,
                          &q5_st11::kModule, &q5_st13::kModule, &q5_st14::kModule,
                          &q5_st19::kModule, &q5_st1a::kModule}) {
    load(&q5_st00::kModule);
    poke8(kStartSizes, 32);
    poke8(kStartSizes + 1, 32);
    poke8(kStartSizes + 2, 8);
    poke8(kGrowths, 8);
    poke8(kGrowths + 1, 8);
    poke8(kGrowths + 2, 2);
    put_words(kColours, {0x2E000080, 0x2E008000, 0x2E008080});
    put_words(kColours0b, {0x2E000080, 0x2E008000, 0x2E008080});
    poke32(kMask72, 0x80000000);
    poke8(kWork, 1);
    poke8(kWork + 1, 128);
  }
  // The work as the spawner leaves it: stale sprite fields to see what the
  // set-up keeps.
  void spawn(uint32_t subtype, uint32_t variant) {
    poke8(kWork, 1);
    poke8(kWork + 3, subtype);
    put_words(kWork + 8, {0x00AA9900, variant});
    put_words(kWork + 20, {0x12345678, 0x11223344, 0x9ABCDEF0, 0x0FEDCBA9});
    poke32(kWork + 36, 0x55556666);  // size 0x6666, extra 0x5555
    poke32(kMask72, 0x80000000);
  }
  bool released() { return peek8(kWork) == 0; }
  int32_t size() { return peek_s16(kWork + 36); }
  uint32_t colour() { return peek32(kWork + 24); }
};

// A copy: its entries and its start size, growth and colour tables. Stage
// 0B's growth step is its second compiled form.
struct fx_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, flash, grow, shrink, fade_grow;
  uint32_t start_sizes, growths, colours;
};
void PrintTo(const fx_copy& c, std::ostream* os) { *os << c.name; }
const fx_copy kCopies[] = {
    {"q5_st00", &q5_st00::kModule, 0x80118B1C, 0x80118DAC, 0x80118E10, 0x80118EF4, 0x80118F48,
     0x806A0736, 0x806A0739, 0x806A073C},
    {"q5_st0a", &q5_st0a::kModule, 0x80113D90, 0x80114020, 0x80114084, 0x80114168, 0x801141BC,
     0x807E0000, 0x807E0003, 0x807E0008},
    {"q5_st0b", &q5_st0b::kModule, 0x80114360, 0x801145F0, 0x80114654, 0x80114738, 0x8011478C,
     0x8080004A, 0x8080004D, 0x80800050},
    {"q5_st11", &q5_st11::kModule, 0x80107EF8, 0x80108188, 0x801081EC, 0x801082D0, 0x80108324,
     0x808C0000, 0x808C0003, 0x808C0008},
    {"q5_st13", &q5_st13::kModule, 0x80104654, 0x801048E4, 0x80104948, 0x80104A2C, 0x80104A80,
     0x80900000, 0x80900003, 0x80900008},
    {"q5_st14", &q5_st14::kModule, 0x80104F18, 0x801051A8, 0x8010520C, 0x801052F0, 0x80105344,
     0x80920000, 0x80920003, 0x80920008},
    {"q5_st19", &q5_st19::kModule, 0x8010F628, 0x8010F8B8, 0x8010F91C, 0x8010FA00, 0x8010FA54,
     0x809C0000, 0x809C0003, 0x809C0008},
    {"q5_st1a", &q5_st1a::kModule, 0x801284E0, 0x80128770, 0x801287D4, 0x801288B8, 0x8012890C,
     0x809E0D08, 0x809E0D0B, 0x809E0D10},
};

class FxCommonCopyTest : public FxCommonTest, public testing::WithParamInterface<fx_copy> {
 protected:
  FxCommonCopyTest()
      : copy(GetParam()),
        kInit(copy.init),
        kFlash(copy.flash),
        kGrow(copy.grow),
        kShrink(copy.shrink),
        kFadeGrow(copy.fade_grow) {
    load(copy.module);
    const uint8_t sizes[] = {32, 32, 8}, growths[] = {8, 8, 2};
    for (uint32_t i = 0; i < 3; ++i) {
      poke8(copy.start_sizes + i, sizes[i]);
      poke8(copy.growths + i, growths[i]);
    }
    put_words(copy.colours, {0x2E000080, 0x2E008000, 0x2E008080});
  }

  const fx_copy& copy;
  const uint32_t kInit, kFlash, kGrow, kShrink, kFadeGrow;
};

TEST_P(FxCommonCopyTest, TheSetUpBySubtype) {
  const struct {
    uint32_t subtype, variant;
    uint32_t texture, colour, uv;
    uint32_t size, extra, states, variant_after, flags;
  } cases[] = {
      {0, 0, 0x3D48000E, 0x2E808080, 0x2040, 48, 0x5555, 0x03AA9901, 0, 0x03},
      {1, 1, 0x3D48000E, 0x2E008000, 0x2040, 1, 0x0800, 0x00000102, 1, 0x03},
      {1, 2, 0x3D48000E, 0x2E008080, 0x2040, 1, 0x0808, 0x00000102, 2, 0x03},
      {1, 3, 0x3D48000E, 0x11223344, 0x2040, 1, 0x5555, 0x00000102, 3, 0x03},
      {2, 0, 0x3D48000E, 0x2E000080, 0x2040, 40, 16, 0x00000203, 0, 0x03},
      {3, 0, 0x3D48002E, 0x2E808080, 0x60E0, 32, 0, 0x00000C04, 8, 0x23},
      {3, 2, 0x3D48002E, 0x2E808080, 0x60E0, 8, 0, 0x00000C04, 2, 0x23},
      {4, 0, 0x3D08000E, 0x2E000080, 0x20E0, 40, 0, 0x00000003, 0, 0x23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "subtype " << c.subtype << " variant " << c.variant);
    spawn(c.subtype, c.variant);
    poke16(kWork + 34, 0x7777);
    const std::vector<uint8_t> before = bytes(kWork, 72);
    call(kInit, kWork);
    // Nothing beyond the sprite, the size, the step and the state bytes
    // (kept fields hold the spawner's values).
    EXPECT_TRUE(writes_only(kWork, before,
                            {{0, 1, c.flags},
                             {8, 4, c.states},
                             {12, 1, c.variant_after},
                             {20, 4, c.texture},
                             {24, 4, c.colour},
                             {34, 2, c.uv},
                             {36, 2, c.size},
                             {38, 2, c.extra}}));
    EXPECT_EQ(peek32(kWork + 20), c.texture);
    EXPECT_EQ(colour(), c.colour);
    EXPECT_EQ(peek16(kWork + 34), c.uv);
    EXPECT_EQ(peek16(kWork + 36), c.size);
    EXPECT_EQ(peek16(kWork + 38), c.extra);
    EXPECT_EQ(peek32(kWork + 8), c.states);
    EXPECT_EQ(peek8(kWork + 12), c.variant_after);
    EXPECT_EQ(peek8(kWork), c.flags);
  }
}

// An unknown subtype only becomes drawn and stays in state 0, so the
// set-up runs again next frame.
TEST_P(FxCommonCopyTest, AnUnknownSubtypeOnlyBecomesDrawn) {
  spawn(5, 0);
  const std::vector<uint8_t> before = bytes(kWork, 72);
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork), 0x03u);
  EXPECT_EQ(peek32(kWork + 8), 0x00AA9900u);
  EXPECT_EQ(words(kWork + 20, 5),
            (std::vector<uint32_t>{0x12345678, 0x11223344, 0x9ABCDEF0, 0x0FEDCBA9, 0x55556666}));
  EXPECT_TRUE(writes_only(kWork, before, {{0, 1, 0x03}}));
}

// Each animation frame by frame from its set-up: the set-up's fields, then
// the drawn size and colour and the animation's own counters after each
// call, and the call that releases the work (0: never).
TEST_P(FxCommonCopyTest, EachAnimationRunsItsFramesThenEnds) {
  using fields = std::vector<field_value>;
  struct frame {
    int32_t size;
    uint32_t colour;
    fields counters;
  };
  const struct {
    const char* what;
    uint32_t subtype, variant, entry;
    fields set_up;
    std::vector<frame> frames;
    uint32_t released_on;
  } cases[] = {
      {"flash",
       0,
       0,
       kFlash,
       {{0, 1, 3}, {8, 1, 1}, {11, 1, 3}, {20, 4, 0x3D48000E}, {24, 4, 0x2E808080},
        {34, 2, 0x2040}, {36, 2, 48}},
       {{56, 0x2E606060, {{11, 1, 2}}}, {64, 0x2E404040, {{11, 1, 1}}}},
       3},
      {"red spot grows",
       1,
       0,
       kGrow,
       {{0, 1, 3}, {8, 4, 0x00000102}, {20, 4, 0x3D48000E}, {24, 4, 0x2E000080},
        {34, 2, 0x2040}, {36, 2, 1}, {38, 2, 8}},
       {{7, 0x2E000088, {}},
        {13, 0x2E000090, {}},
        {19, 0x2E000098, {}},
        {25, 0x2E0000A0, {}},
        {31, 0x2E0000A8, {}},
        {37, 0x2E0000B0, {}},
        {0, 0x2E0000B0, {{9, 1, 2}}},
        {0, 0x2E0000B0, {}}},
       0},
      {"red spot shrinks",
       2,
       0,
       kShrink,
       {{0, 1, 3}, {8, 4, 0x00000203}, {20, 4, 0x3D48000E}, {24, 4, 0x2E000080},
        {34, 2, 0x2040}, {36, 2, 40}, {38, 2, 16}},
       {{32, 0x2E000070, {}}, {24, 0x2E000060, {}}, {16, 0x2E000050, {}}, {8, 0x2E000040, {}},
        {0, 0x2E000030, {}}},
       6},
      {"flare shrinks in its colour",
       4,
       0,
       kShrink,
       {{0, 1, 0x23}, {8, 4, 0x00000003}, {20, 4, 0x3D08000E}, {24, 4, 0x2E000080},
        {34, 2, 0x20E0}, {36, 2, 40}, {38, 2, 0}},
       {{32, 0x2E000080, {}}, {24, 0x2E000080, {}}, {16, 0x2E000080, {}}, {8, 0x2E000080, {}},
        {0, 0x2E000080, {}}},
       6},
      {"small ring fades",
       3,
       2,
       kFadeGrow,
       {{0, 1, 0x23}, {8, 4, 0x00000C04}, {12, 1, 2}, {20, 4, 0x3D48002E}, {24, 4, 0x2E808080},
        {34, 2, 0x60E0}, {36, 2, 8}, {38, 2, 0}},
       {{10, 0x2E767676, {{9, 1, 11}}},
        {12, 0x2E6C6C6C, {{9, 1, 10}}},
        {14, 0x2E626262, {{9, 1, 9}}},
        {16, 0x2E585858, {{9, 1, 8}}},
        {18, 0x2E4E4E4E, {{9, 1, 7}}},
        {20, 0x2E444444, {{9, 1, 6}}},
        {22, 0x2E3A3A3A, {{9, 1, 5}}},
        {24, 0x2E303030, {{9, 1, 4}}},
        {26, 0x2E262626, {{9, 1, 3}}},
        {28, 0x2E1C1C1C, {{9, 1, 2}}},
        {30, 0x2E121212, {{9, 1, 1}}},
        {32, 0x2E080808, {{9, 1, 0}}}},
       13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spawn(c.subtype, c.variant);
    expect_calls({});
    expect_effect(kWork, c.set_up);
    call(kInit, kWork);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "call " << i + 1);
      // Nothing but the colour, the size and the animation's own counters.
      fields f = {{24, 4, c.frames[i].colour}, {36, 2, uint32_t(c.frames[i].size)}};
      f.insert(f.end(), c.frames[i].counters.begin(), c.frames[i].counters.end());
      expect_calls({});
      expect_effect(kWork, f);
      call(c.entry, kWork);
      ASSERT_FALSE(released());
    }
    if (c.released_on == 0) {
      EXPECT_EQ(peek8(kWork + 9), 2u) << "the spot rests";
      continue;
    }
    // Released (the flash counting its last frame).
    expect_calls({{"func_80031988", {kWork}}});
    expect_effect(kWork, c.entry == kFlash ? fields{{0, 1, 0}, {11, 1, 0}} : fields{{0, 1, 0}});
    call(c.entry, kWork);
    EXPECT_TRUE(released()) << "call " << c.released_on;
  }
}

// Both compiled forms of the growth step, each on its own colour table:
// the variant's colour and step are taken on the first call; a variant
// past the table keeps the spawner's colour and step.
TEST_F(FxCommonTest, BothGrowthFormsTakeTheVariantsColourOrKeepTheSpawners) {
  const struct {
    const port::module_def* module;
    uint32_t entry, variant;
    uint32_t first, sixth_colour;
  } cases[] = {
      {&q5_st00::kModule, kGrow, 1, 0x2E008800, 0x2E00B000},
      {&q5_st0b::kModule, kGrow2, 1, 0x2E008800, 0x2E00B000},
      {&q5_st0b::kModule, kGrow2, 2, 0x2E008888, 0x2E00B0B0},
      {&q5_st0b::kModule, kGrow2, 3, 0x11223344 + 0x5555, 0x11223344 + 6 * 0x5555},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " variant " << c.variant);
    load(c.module);
    spawn(1, c.variant);
    put_words(kWork + 8, {0x00000002, c.variant});  // state 2, behaviour 0
    poke16(kWork + 36, 1);
    // The variant's step (0x0800, 0x0808 for 1 and 2; the spawner's 0x5555
    // kept past the table).
    const uint32_t step = c.variant == 1 ? 0x0800 : c.variant == 2 ? 0x0808 : 0x5555;
    std::vector<field_value> first = {{9, 1, 1}, {24, 4, c.first}, {36, 2, 7}};
    if (c.variant <= 2) first.push_back({38, 2, step});
    expect_calls({});
    expect_effect(kWork, first);
    call(c.entry, kWork);
    for (uint32_t i = 1; i <= 5; ++i) {
      SCOPED_TRACE(i);
      expect_calls({});
      expect_effect(kWork, {{24, 4, c.first + i * step}, {36, 2, 7 + 6 * i}});
      call(c.entry, kWork);
    }
    EXPECT_EQ(colour(), c.sixth_colour);
    expect_calls({});
    expect_effect(kWork, {{36, 2, 0}, {9, 1, 2}});
    call(c.entry, kWork);
    EXPECT_FALSE(released());
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, FxCommonCopyTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<fx_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace fx_common_test
