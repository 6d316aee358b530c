// Stage 10's lidless box and pick-up items on the stage's tables: the
// box's check zone and states, the items' stage texture record and cells
// (kind 3 raised by its width, no record: released), the items' class
// routine that clears the hit word after the state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_box_pickup_test {

using port_test::any_word;

constexpr uint32_t kBox = 0x800BF118;
constexpr uint32_t kItem = 0x800BF168;
constexpr uint32_t kStage = 0x800C1B60;
constexpr uint32_t kRoutine = 0x801E0100;

class St10BoxPickupTest : public port_test::StageLibraryTest {
 protected:
  St10BoxPickupTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_80051B68", "func_800341BC", "func_80031A4C",
                              })
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // Stage 0x10's texture record, then the end; cells by kind.
    const uint8_t records[2][8] = {{0x10, 1, 2, 0x0F, 0xE0, 0x01, 0xF0, 0x01},
                                   {0x80, 0, 0, 0, 0, 0, 0, 0}};
    for (uint32_t e = 0; e < 2; ++e)
      for (uint32_t i = 0; i < 8; ++i) poke8(0x80114A20 + 8 * e + i, records[e][i]);
    const uint8_t cells[4][4] = {{0, 0, 0, 0}, {0x40, 0x80, 24, 32}, {0, 0, 8, 8}, {0x20, 0x10, 48, 16}};
    for (uint32_t k = 0; k < 4; ++k)
      for (uint32_t i = 0; i < 4; ++i) poke8(0x80114A40 + 4 * k + i, cells[k][i]);
  }
  // An 80-byte work as its pool slot held it (the kit's pattern, its slot
  // id kept) and its allocator hands it out.
  void allocated(uint32_t w) {
    const uint32_t id = peek8(w + 1);
    fill_pattern(w, 80);
    poke8(w + 1, id);
    as_allocated(w, false);
  }
  // A pick-up item as its placement leaves it: alive, its kind, at (100,
  // -30, 700), state 0.
  void item(uint32_t kind) {
    allocated(kItem);
    poke8(kItem + 0, 0x01);
    poke8(kItem + 3, kind);
    poke16(kItem + 56, 100);
    poke16(kItem + 58, uint32_t(-30));
    poke16(kItem + 60, 700);
  }
};

TEST_F(St10BoxPickupTest, LidlessBoxTakesTheStagesCheckZoneAndStates) {
  allocated(kBox);
  poke8(kBox + 0, 1);
  poke8(kBox + 1, 224);  // slot id
  poke8(kBox + 2, 9);
  poke8(kBox + 3, 3);
  poke8(kBox + 15, 1);     // facing a quarter turn
  poke16(kBox + 62, 77);  // the content flag, moved to +68
  // The set-up: the model bound by its type, the identity turned a quarter
  // turn about y, the content flag moved, the stage's check zone.
  expect_calls({{"func_8002F9C4", {kBox, kBox + 3}}, {"RotMatrixY", {1024, kBox + 24}}});
  // The matrix whole: its nine entries, the halfword after them and the
  // translation; the content flag moved as a signed word.
  expect_effect(kBox, {{0, 1, 7}, {8, 1, 1}, {16, 4, 0x8011499C}, {24, 2, 0}, {26, 2, 0},
                       {28, 2, 4096}, {30, 2, 0}, {32, 2, 4096}, {34, 2, 0}, {36, 2, 0xF000},
                       {38, 2, 0}, {40, 2, 0}, {42, 2, 0}, {44, 4, 0}, {48, 4, 0},
                       {52, 4, 0}, {62, 2, 0}, {64, 4, 0x808080}, {68, 4, 77}, {72, 4, 0},
                       {76, 4, 0}});
  call(0x8010D818, kBox);
  EXPECT_EQ(peek32(kBox + 16), 0x8011499Cu);
  EXPECT_EQ(peek8(kBox + 8), 1u);
  poke32(0x8011498C + 4, kRoutine);
  poke32(kBox + 72, 0x80000010);
  address_calls.clear();
  // The class routine: the draw entry, the state routine, the touch volume
  // 45 above the box (a point on its frame) with its slot id and hit word.
  expect_calls({{"func_80051B68", {kBox, 7, 0, 0}},
                {kRoutine, {kBox}},
                {"func_800341BC", {any_word, 50, 0, 0x8000, 224, kBox + 72, 0x4000000, 0, 128}}});
  expect_effect(kBox, {{72, 4, 0}});
  call(0x8010D758, kBox);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls[0].address, kRoutine);
}

TEST_F(St10BoxPickupTest, SpriteItemsTakeTheStagesRecordAndCell) {
  const struct {
    uint32_t kind, texture;
    int32_t drawn_y;
    uint32_t u, v, width, height;
  } cases[] = {
      {1, 0x7C1E00CF, -30, 0x40, 0x80, 24, 32},
      {3, 0x3EC000CF, -78, 0x20, 0x10, 48, 16},  // raised by its width, its own CLUT
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    poke8(kStage, 0x10);
    item(c.kind);
    expect_calls({});
    expect_effect(kItem, {{0, 1, 0x2B}, {8, 1, 1}, {16, 4, 0x801149B4}, {20, 4, c.texture},
                          {24, 4, 0x808080}, {28, 2, 100}, {30, 2, uint32_t(c.drawn_y) & 0xFFFF},
                          {32, 2, 700}, {34, 1, c.u}, {35, 1, c.v}, {36, 2, c.width},
                          {38, 2, c.height}, {72, 4, 0}, {76, 4, 0}});
    call(0x8010DC1C, kItem);
    EXPECT_EQ(peek32(kItem + 16), 0x801149B4u);
    EXPECT_EQ(peek32(kItem + 20), c.texture);
    EXPECT_EQ(peek_s16(kItem + 30), c.drawn_y);
    EXPECT_EQ(peek8(kItem + 34), c.u);
    EXPECT_EQ(peek8(kItem + 35), c.v);
    EXPECT_EQ(peek16(kItem + 36), c.width);
    EXPECT_EQ(peek16(kItem + 38), c.height);
  }
  // A stage without a record: the sprite item releases itself.
  import_calls.clear();
  poke8(kStage, 0x11);
  item(1);
  // Shown, then freed (the release's stand-in leaves the work).
  expect_calls({{"func_80031A4C", {kItem}}});
  expect_effect(kItem, {{0, 1, 3}});
  call(0x8010DC1C, kItem);
  ASSERT_EQ(calls_of("func_80031A4C").size(), 1u);
  EXPECT_EQ(calls_of("func_80031A4C")[0].args[0], kItem);
}

TEST_F(St10BoxPickupTest, ItemClassRoutineRunsTheStateThenClearsTheHitWord) {
  item(0);
  poke8(kItem + 8, 2);
  poke32(kItem + 72, 0x80000010);
  poke32(0x801149A8 + 8, kRoutine);
  address_calls.clear();
  expect_calls({{kRoutine, {kItem}}});
  expect_effect(kItem, {{72, 4, 0}});
  call(0x8010DBD0, kItem);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(peek32(kItem + 72), 0u);
}

}  // namespace st10_box_pickup_test
