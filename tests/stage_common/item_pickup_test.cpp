// The field items on each stage's copy (0C, 10, 11) with its own tables:
// the model and sprite set-ups (and a sprite item in a stage without its
// sprite), the wait with its target and texture column, the sprite's
// column step, and the taking sequence with its refused hold, hiding
// frame, message, turning display and end.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace item_pickup_test {

constexpr uint32_t kWork = 0x800BF118;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kStage = 0x800C1B60;
constexpr uint32_t kTextFlags = 0x80098A5B;
constexpr uint32_t kFrameCounter = 0x1F800002;

// The first n words of a recorded call.
std::vector<uint32_t> arg_words(const port_test::call_words& c, size_t n) {
  return std::vector<uint32_t>(c.w, c.w + n);
}

// A stage's copy of the field items: its four routines and the tables its
// records point at.
struct pickup_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, wait, take, sprite_anim;
  uint32_t item_flags, sprites, sizes, items, record;
};
void PrintTo(const pickup_copy& c, std::ostream* os) { *os << c.name; }
const pickup_copy kCopies[] = {
    {"q5_st0c", &q5_st0c::kModule, 0x8010B838, 0x8010BAE8, 0x8010BBD4, 0x8010BE64, 0x8010D8B0,
     0x8010D8C0, 0x8010D8E0, 0x8010D8F0, 0x8010D854},
    {"q5_st10", &q5_st10::kModule, 0x8010DC1C, 0x8010DECC, 0x8010DFB8, 0x8010E248, 0x80114A10,
     0x80114A20, 0x80114A40, 0x80114A50, 0x801149B4},
    {"q5_st11", &q5_st11::kModule, 0x80108A08, 0x80108CB8, 0x80108DA4, 0x80109034, 0x8010E1E0,
     0x8010E1F0, 0x8010E210, 0x8010E220, 0x8010E184},
};

class ItemPickupTest : public testing::WithParamInterface<pickup_copy>,
                       public port_test::StageLibraryTest {
 protected:
  ItemPickupTest()
      : StageLibraryTest({GetParam().module}),
        kInit(GetParam().init),
        kWait(GetParam().wait),
        kTake(GetParam().take),
        kSpriteAnim(GetParam().sprite_anim),
        kItemFlags(GetParam().item_flags),
        kSprites(GetParam().sprites),
        kSizes(GetParam().sizes),
        kItems(GetParam().items),
        kRecord(GetParam().record) {
    load(GetParam().module);
    // The pickup holds the player (state, the word +12, the pose byte).
    writes_player_state();
    writes_player_hold();
    writes_player_talk_target();
    for (const char* quiet : {"func_8002F9C4", "func_80031A4C", "func_800341BC", "func_80042314",
                              "func_8005C150", "RotMatrixX", "RotMatrixY", "RotMatrixZ"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scale_m00.push_back(peek_s16(c.args[0]));
      scales.push_back(peek32(c.args[1]));
      return 0u;
    });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    for (uint32_t k = 0; k < 4; ++k) {
      poke32(kItemFlags + 4 * k, 1600 + k);
      poke32(kItems + 4 * k, 40 + k);
    }
    // Stage 0B's entry, then 0C's, then the end.
    const uint8_t entries[3][8] = {{0x0B, 3, 3, 3, 0, 0, 0, 0},
                                   {0x0C, 1, 2, 0x0F, 0xE0, 0x01, 0xF0, 0x01},
                                   {0x80, 0, 0, 0, 0, 0, 0, 0}};
    for (uint32_t e = 0; e < 3; ++e)
      for (uint32_t i = 0; i < 8; ++i) poke8(kSprites + 8 * e + i, entries[e][i]);
    const uint8_t sizes[4][4] = {{0, 0, 0, 0}, {0x40, 0x80, 24, 32}, {0, 0, 8, 8}, {0x20, 0x10, 48, 16}};
    for (uint32_t k = 0; k < 4; ++k)
      for (uint32_t i = 0; i < 4; ++i) poke8(kSizes + 4 * k + i, sizes[k][i]);
    poke8(kStage, 0x0C);
    item(0);
  }

  // An item of the kind at (100, -30, 700), slot 7, mode 0.
  void item(uint32_t kind) {
    fill(kWork, 80, 0x55);
    poke8(kWork + 0, 0x01);
    poke8(kWork + 1, 7);
    poke8(kWork + 3, kind);
    poke8(kWork + 8, 0);
    poke8(kWork + 9, 0);
    poke8(kWork + 10, 0);
    poke16(kWork + 56, 100);
    poke16(kWork + 58, uint32_t(-30));
    poke16(kWork + 60, 700);
  }

  // The model's matrix +24..+55 rebuilt: the identity (nine halfwords and
  // the pad) with the translation 0, before the scaling and the turns
  // (scripted) act on it.
  static std::vector<field_value> identity_fields() {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 9; ++i) out.push_back({24 + 2 * i, 2, i % 4 == 0 ? 4096u : 0u});
    out.push_back({42, 2, 0});
    for (uint32_t i = 0; i < 3; ++i) out.push_back({44 + 4 * i, 4, 0});
    return out;
  }
  static std::vector<field_value> joined(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  uint32_t freed() {
    uint32_t n = 0;
    for (const auto& c : calls_of("func_80031A4C")) n += c.args[0] == kWork;
    return n;
  }

  const uint32_t kInit, kWait, kTake, kSpriteAnim;
  const uint32_t kItemFlags, kSprites, kSizes, kItems, kRecord;
  std::vector<int32_t> scale_m00;
  std::vector<uint32_t> scales;
  uint32_t hold = 1;
};

// A model: shown with bits 6, bound by its kind byte, the identity scaled to
// 768/4096 and laid a quarter turn about x, grey, the target record
// cleared, +16 set, mode 1.
TEST_P(ItemPickupTest, AModelItemIsSetUpSmallAndFlat) {
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                {"ScaleMatrix", {kWork + 24, port_test::any_word}},
                {"RotMatrixX", {1024u, kWork + 24}}});
  expect_effect(kWork, joined(identity_fields(), {{0, 1, 0x07}, {8, 1, 1}, {16, 4, kRecord},
                                                  {64, 4, 0x808080}, {72, 4, 0}, {76, 4, 0}}));
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork), 0x07u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 16), kRecord);
  EXPECT_EQ(peek32(kWork + 64), 0x808080u);
  EXPECT_EQ(peek32(kWork + 72), 0u);
  EXPECT_EQ(peek32(kWork + 76), 0u);
  const auto bind = calls_of("func_8002F9C4");
  ASSERT_EQ(bind.size(), 1u);
  EXPECT_EQ(bind[0].args[1], kWork + 3);
  EXPECT_EQ(scale_m00, std::vector<int32_t>{4096});
  EXPECT_EQ(scales, std::vector<uint32_t>{768});
  const auto turn = calls_of("RotMatrixX");
  ASSERT_EQ(turn.size(), 1u);
  EXPECT_EQ(turn[0].args[0], 1024u);
  EXPECT_EQ(turn[0].args[1], kWork + 24);
  EXPECT_EQ(freed(), 0u);
}

// Sprites take the stage's entry: kinds 1 and 2 the colour table position
// in the texture word, kind 3 the fixed high bits and its drawn y raised
// by its width byte; a stage without an entry frees the item at once.
TEST_P(ItemPickupTest, ASpriteItemTakesItsStagesEntry) {
  const struct {
    uint32_t kind, stage, texture;
    int32_t drawn_y;
    uint32_t column, row, width, height;
  } cases[] = {
      {1, 0x0C, 0x7C1E00CF, -30, 0x40, 0x80, 24, 32},
      {3, 0x0C, 0x3EC000CF, -78, 0x20, 0x10, 48, 16},
      {2, 0x0B, 0x000001E3, -30, 0, 0, 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    poke8(kStage, c.stage);
    item(c.kind);
    expect_calls({});
    expect_effect(kWork, {{0, 1, 0x2B}, {8, 1, 1}, {16, 4, kRecord}, {20, 4, c.texture},
                          {24, 4, 0x808080}, {28, 2, 100}, {30, 2, uint32_t(c.drawn_y) & 0xFFFF},
                          {32, 2, 700}, {34, 1, c.column}, {35, 1, c.row}, {36, 2, c.width},
                          {38, 2, c.height}, {72, 4, 0}, {76, 4, 0}});
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork), 0x2Bu);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(kWork + 20), c.texture);
    EXPECT_EQ(peek32(kWork + 24), 0x808080u);
    EXPECT_EQ(peek_s16(kWork + 28), 100);
    EXPECT_EQ(peek_s16(kWork + 30), c.drawn_y);
    EXPECT_EQ(peek_s16(kWork + 32), 700);
    EXPECT_EQ(peek8(kWork + 34), c.column);
    EXPECT_EQ(peek8(kWork + 35), c.row);
    EXPECT_EQ(peek16(kWork + 36), c.width);
    EXPECT_EQ(peek16(kWork + 38), c.height);
    EXPECT_EQ(peek32(kWork + 16), kRecord);
  }
  import_calls.clear();
  poke8(kStage, 0x0D);
  item(1);
  // Shown, then freed at the table's end (the release is scripted).
  expect_calls({{"func_80031A4C", {kWork}}});
  expect_effect(kWork, {{0, 1, 0x03}});
  call(kInit, kWork);
  EXPECT_EQ(freed(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(peek32(kWork + 16), 0x55555555u);
  EXPECT_EQ(peek32(kWork + 20), 0x55555555u);
}

// The wait: addressed, the mode moves on; a model offers its target at its
// position, kinds 1 and 2 step their column by the frame counter (0x0D ->
// 96), kind 3 does neither.
TEST_P(ItemPickupTest, TheWaitOffersTheTargetAndAnimatesTheSprite) {
  poke8(kFrameCounter, 0x0D);
  for (uint32_t kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    import_calls.clear();
    item(kind);
    poke8(kWork + 8, 1);
    poke32(kTalkTarget, kind == 2 ? kWork : 0x800BF168);
    std::vector<port_test::expected_call> calls;
    if (kind == 0)
      calls.push_back({"func_800341BC", {kWork + 56, 40u, 0u, 0x8000u, 7u, kWork + 72, 0x4000000u,
                                         0u, 128u}});
    expect_calls(calls);
    std::vector<field_value> fields;
    if (kind == 2) fields.push_back({8, 1, 2});
    if (kind == 1 || kind == 2) fields.push_back({34, 1, 0x60});
    expect_effect(kWork, fields);
    call(kWait, kWork);
    EXPECT_EQ(peek8(kWork + 8), kind == 2 ? 2u : 1u);
    const auto target = calls_of("func_800341BC");
    if (kind == 0) {
      ASSERT_EQ(target.size(), 1u);
      EXPECT_EQ(arg_words(target[0].args, 9), (std::vector<uint32_t>{kWork + 56, 40, 0, 0x8000, 7,
                                                                kWork + 72, 0x4000000, 0, 128}));
    } else {
      EXPECT_TRUE(target.empty());
    }
    EXPECT_EQ(peek8(kWork + 34), kind == 1 || kind == 2 ? 0x60u : 0x55u);
  }
}

// The taking of a model: a refused hold retried, the pose, 17 counting
// frames and the hiding one, the message once the pose is ready with the
// model above the player's head, turning 160 units a frame while the text
// is open, the second wait, then flag, release and the work freed.
TEST_P(ItemPickupTest, TakingAModelShowsItTurningAboveThePlayer) {
  item(0);
  poke8(kWork + 0, 0x07);
  poke8(kWork + 8, 2);
  poke8(kPlayer + 0, 0x01);
  poke8(kPlayer + 8, 7);
  poke8(kPlayer + 9, 5);
  poke32(kPlayer + 12, 0xFFFFFFFF);
  poke16(kPlayer + 20, 300);
  poke16(kPlayer + 22, uint32_t(-40));
  poke16(kPlayer + 24, 900);
  poke8(kPlayer + 167, 0);
  poke8(kTextFlags, 0x08);
  poke32(kTalkTarget, kWork);
  set_flag(1600, false);

  const std::vector<port_test::expected_call> asks_hold = {{"func_80042238", {kPlayer}}};
  hold = 0;
  for (int i = 0; i < 2; ++i) {
    expect_calls(asks_hold);
    expect_effect(kWork, {});
    call(kTake, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kPlayer + 8), 7u);
  EXPECT_EQ(calls_of("func_80042238").size(), 2u);
  hold = 1;
  expect_calls(asks_hold);
  expect_effect(kWork, {{9, 1, 1}});
  // Held: the player's state 3, step 0 (+10 kept), its word +12 cleared.
  expect_effect(kPlayer + 8, 3, {{0, 1, 3}, {1, 1, 0}});
  expect_effect(kPlayer + 12, 4, {{0, 4, 0}});
  call(kTake, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  EXPECT_EQ(peek32(kPlayer + 12), 0u);

  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}, {10, 1, 0}});
  expect_effect(kPlayer + 1064, 33, {{32, 1, 52}});  // the taking pose
  call(kTake, kWork);
  EXPECT_EQ(peek8(kPlayer + 1096), 52u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  for (uint32_t frame = 1; frame <= 17; ++frame) {
    expect_calls({});
    expect_effect(kWork, {{10, 1, frame}});
    call(kTake, kWork);
  }
  EXPECT_EQ(peek8(kWork + 0) & 2, 2u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  expect_calls({});
  expect_effect(kWork, {{0, 1, 0x05}, {9, 1, 3}, {10, 1, 0}});
  call(kTake, kWork);
  EXPECT_EQ(peek8(kWork + 0) & 2, 0u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 10), 0u);

  expect_calls({});
  expect_effect(kWork, {});
  call(kTake, kWork);
  EXPECT_TRUE(calls_of("func_8005C150").empty());
  poke8(kPlayer + 167, 0x80);
  expect_calls({{"func_8005C150", {2u, 0u, 40u, 0u}}});
  expect_effect(kWork, {{0, 1, 0x07}, {56, 2, 300}, {58, 2, uint32_t(-240) & 0xFFFF},
                        {60, 2, 900}, {9, 1, 4}});
  call(kTake, kWork);
  const auto message = calls_of("func_8005C150");
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(arg_words(message[0].args, 4), (std::vector<uint32_t>{2, 0, 40, 0}));
  EXPECT_EQ(peek8(kWork + 0) & 2, 2u);
  EXPECT_EQ(peek_s16(kWork + 56), 300);
  EXPECT_EQ(peek_s16(kWork + 58), -240);
  EXPECT_EQ(peek_s16(kWork + 60), 900);
  EXPECT_EQ(peek8(kWork + 9), 4u);

  scales.clear();
  for (uint32_t turn : {0u, 10u}) {
    expect_calls({{"ScaleMatrix", {kWork + 24, port_test::any_word}},
                  {"RotMatrixZ", {0u, kWork + 24}},
                  {"RotMatrixY", {turn * 16, kWork + 24}},
                  {"RotMatrixX", {0u, kWork + 24}}});
    expect_effect(kWork, joined(identity_fields(), {{10, 1, turn + 10}}));
    call(kTake, kWork);
  }
  const auto turns = calls_of("RotMatrixY");
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0].args[0], 0u);
  EXPECT_EQ(turns[1].args[0], 160u);
  EXPECT_EQ(scales, (std::vector<uint32_t>{1024, 1024}));
  EXPECT_EQ(peek8(kWork + 10), 20u);
  poke8(kTextFlags, 0);
  poke8(kPlayer + 167, 0);
  expect_calls({});
  expect_effect(kWork, {{0, 1, 0x05}, {9, 1, 5}});
  expect_effect(kPlayer + 1064, 33, {{32, 1, 53}});  // the pose's end
  call(kTake, kWork);
  EXPECT_EQ(peek8(kPlayer + 1096), 53u);
  EXPECT_EQ(peek8(kWork + 0) & 2, 0u);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  expect_calls({});
  expect_effect(kWork, {});
  call(kTake, kWork);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  poke8(kPlayer + 167, 0x80);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 10}});
  call(kTake, kWork);
  EXPECT_EQ(peek8(kWork + 9), 10u);

  EXPECT_EQ(freed(), 0u);
  // The flag of kind 0, the player released, the work freed (the release
  // is scripted and leaves the work's bytes).
  expect_calls({{"Sce_flag_on", {1600u}}, {"func_80042314", {kPlayer}},
                {"func_80031A4C", {kWork}}});
  expect_effect(kWork, {});
  // The talk target cleared, the player shown again.
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(kPlayer, 1, {{0, 1, 0x03}});
  call(kTake, kWork);
  EXPECT_TRUE(flag(1600));
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kPlayer + 0), 0x03u);
  EXPECT_EQ(freed(), 1u);
}

// A sprite item skips the turning and the second wait: from the message
// straight to the flag of its kind once the text has closed; behaviours
// outside the sequence do nothing.
TEST_P(ItemPickupTest, TakingASpriteSkipsTheTurningDisplay) {
  item(2);
  poke8(kWork + 0, 0x2B);
  poke8(kWork + 8, 2);
  poke8(kWork + 9, 3);
  poke8(kPlayer + 167, 0x80);
  poke8(kPlayer + 1096, 52);
  poke8(kTextFlags, 0);
  set_flag(1602, false);
  expect_calls({{"func_8005C150", {2u, 0u, 42u, 0u}}});
  expect_effect(kWork, {{9, 1, 4}});
  call(kTake, kWork);
  EXPECT_EQ(calls_of("func_8005C150")[0].args[2], 42u);
  EXPECT_EQ(peek_s16(kWork + 56), 100);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  expect_calls({});
  expect_effect(kWork, {{0, 1, 0x29}, {9, 1, 10}});
  call(kTake, kWork);
  EXPECT_EQ(peek8(kWork + 9), 10u);
  EXPECT_EQ(peek8(kPlayer + 1096), 52u);
  EXPECT_EQ(peek8(kWork + 0) & 2, 0u);
  EXPECT_TRUE(calls_of("RotMatrixY").empty());
  expect_calls({{"Sce_flag_on", {1602u}}, {"func_80042314", {kPlayer}},
                {"func_80031A4C", {kWork}}});
  expect_effect(kWork, {});
  // The talk target cleared, the player (flags 0) shown again.
  poke8(kPlayer, 0x00);
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(kPlayer, 1, {{0, 1, 0x02}});
  call(kTake, kWork);
  EXPECT_TRUE(flag(1602));
  EXPECT_EQ(freed(), 1u);

  for (uint32_t step : {6u, 11u}) {
    import_calls.clear();
    item(2);
    poke8(kWork + 9, step);
    expect_calls({});
    expect_effect(kWork, {});
    call(kTake, kWork);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_EQ(peek8(kWork + 9), step);
  }
}

// The sprite's texture column alone: 32 x ((counter >> 2) & 3), nothing
// else of the work changes and nothing is called.
TEST_P(ItemPickupTest, TheSpriteAnimationStepsTheColumnEveryFourCounts) {
  const struct {
    uint32_t counter, column;
  } cases[] = {{0x00, 0},  {0x03, 0},  {0x04, 32}, {0x0B, 64}, {0x0D, 96},
               {0x10, 0},  {0xF3, 0},  {0x17, 32}, {0xFF, 96}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    import_calls.clear();
    fill_pattern(kWork, 80);
    poke8(kFrameCounter, c.counter);
    call(kSpriteAnim, kWork);
    EXPECT_TRUE(pattern_except(kWork, 80, {{34, 1, c.column}}));
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, ItemPickupTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<pickup_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace item_pickup_test
