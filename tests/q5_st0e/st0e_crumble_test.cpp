// Stage 0E's collapsing floor slab through its dispatchers: it cracks only
// under a player linked to it, makes no draw entry in its collapse frame,
// unlinks the player before the collapse sound, and sets flag 1548 only
// when placed so.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_crumble_test {

constexpr uint32_t kDispatch = 0x8010AC74;
constexpr uint32_t kStates = 0x80110648, kBehaviours = 0x80110654;
constexpr uint32_t kSlab = 0x800BF118 + 80 * 12;
constexpr uint32_t kOther = 0x800BF118 + 80 * 13;
constexpr uint32_t kRiding = 0x800B5226, kLink = 0x800B5270;

class St0eCrumbleTest : public st0e_fixture::St0eTest {
 protected:
  St0eCrumbleTest() {
    record({"func_8002F9C4", "RotMatrixYXZ", "func_80051B68", "func_80052528", "Sound_call2",
            "rand", "rsin", "rcos"});
    answer_import("Sce_flag_on", [this](const port_test::import_call& c) {
      set_flag(c.args[0]);
      flag_calls.push_back(c.args[0]);
      return 0u;
    });
    // Set-up, standing (behaviour dispatch), collapsed (nothing more).
    put_words(kStates, {0x8010ACB0, 0x8010AD48, 0x8010B1A0});
    put_words(kBehaviours, {0x8010ADA4, 0x8010AE2C});
  }
  uint32_t slab(uint32_t placement) {
    // Over what its slot held, as the allocator hands it out (state 0) and
    // the placement leaves it: flags 1, subtype 1, the placement byte, at
    // (300, -100, 600).
    fill_pattern(kSlab, 80);
    as_allocated(kSlab, false);
    poke8(kSlab, 1);
    poke8(kSlab + 3, 1);
    poke8(kSlab + 5, placement);
    put_svector(kSlab + 56, 300, -100, 600);
    // Mode 0 through the table: drawn with its position, the identity
    // matrix and zero angles, the colour word, mode 1 behaviour 0 (the
    // wait it runs at once finds no rider).
    dispatch(kSlab, 0x8010ACB0,
             {{0, 1, 7},      {8, 1, 1},      {9, 1, 0},      {24, 4, 4096},
              {28, 4, 0},     {32, 4, 4096},  {36, 4, 0},     {40, 4, 4096},
              {44, 4, 0},     {48, 4, 0},     {52, 4, 0},     {64, 4, 0x2C808080}});
    return kSlab;
  }
  // One frame through the mode dispatcher: the routine its table names for
  // the mode, and the whole effect on the slab.
  void dispatch(uint32_t w, uint32_t routine, std::vector<field_value> fields) {
    expect_calls({{routine, {w}}});
    expect_effect(w, std::move(fields));
    call(kDispatch, w);
  }
  // The collapse's sixteen debris sprites, each in the next free 72-byte
  // work as the allocator hands it out (its bit taken in the pool's mask):
  // class 17, subtype 0, flags 1, the sprite's kind, the neutral colour
  // word, at the slab's place plus its offset and 769 up; the speeds, size
  // and cell from the kind's row (zeros here: the rows are not seeded and
  // the sines answer 0).
  void expect_debris(uint32_t w) {
    const struct {
      int32_t dx, dz;
      uint32_t kind;
    } sprites[] = {{-62, -62, 4},  {-124, -124, 5}, {-186, -124, 6}, {-248, -124, 6},
                   {62, 62, 6},    {124, 124, 5},   {186, 124, 4},   {248, 124, 6},
                   {-62, 62, 5},   {-124, 124, 6},  {-186, 124, 6},  {-248, 124, 4},
                   {62, -62, 6},   {124, -124, 4},  {186, -124, 5},  {248, -124, 4}};
    uint32_t mask[2] = {peek32(0x80098838), peek32(0x8009883C)};
    const int32_t x = peek_s16(w + 56), y = peek_s16(w + 58), z = peek_s16(w + 60);
    uint32_t slot = 0;
    for (const auto& d : sprites) {
      while (slot < 64 && (mask[slot / 32] & (0x80000000u >> (slot % 32)))) ++slot;
      ASSERT_LT(slot, 64u);
      mask[slot / 32] |= 0x80000000u >> (slot % 32);
      expect_effect(0x800A3B40 + 72 * slot,
                    merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                            {{24, 4, 0x2E808080}, {12, 1, d.kind}, {3, 1, 0}, {2, 1, 17}, {0, 1, 1},
                             {28, 2, uint32_t(x + d.dx) & 0xFFFF}, {30, 2, uint32_t(y - 769) & 0xFFFF},
                             {32, 2, uint32_t(z + d.dz) & 0xFFFF}, {20, 4, 0}, {34, 1, 0}, {35, 1, 0},
                             {40, 2, 0}, {44, 2, 0}, {42, 2, 0}, {46, 2, 0}, {36, 2, 0}}}));
    }
    expect_effect(0x80098838, 8, {{0, 4, mask[0]}, {4, 4, mask[1]}});
  }
  std::vector<uint32_t> flag_calls;
};

TEST_F(St0eCrumbleTest, OnlyThePlayerLinkedToThisSlabCracksIt) {
  const struct {
    uint32_t riding, link;
    uint32_t sub_state;
  } cases[] = {{1, kSlab, 1}, {1, kOther, 0}, {0, kSlab, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    poke8(kRiding, 0);
    const uint32_t w = slab(0);
    poke8(kRiding, c.riding);
    poke32(kLink, c.link);
    // Cracked: sub-id 2, behaviour 1, 30 frames on the counter.
    if (c.sub_state)
      dispatch(w, 0x8010AD48, {{3, 1, 2}, {9, 1, 1}, {13, 1, 30}});
    else
      dispatch(w, 0x8010AD48, {});
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    EXPECT_EQ(peek8(w + 13), c.sub_state ? 30u : 0u);
  }
}

TEST_F(St0eCrumbleTest, CollapseFrameDrawsNothingAndUnlinksBeforeItsSound) {
  const uint32_t w = slab(0);
  poke8(kRiding, 1);
  poke32(kLink, w);
  dispatch(w, 0x8010AD48, {{3, 1, 2}, {9, 1, 1}, {13, 1, 30}});
  for (uint32_t frame = 1; frame <= 30; ++frame) dispatch(w, 0x8010AD48, {{13, 1, 30 - frame}});
  EXPECT_EQ(peek8(w + 8), 1u) << "30 cracked frames, drawn";
  import_calls.clear();
  expect_debris(w);
  dispatch(w, 0x8010AD48, {{8, 1, 2}});
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_TRUE(calls_of("func_80051B68").empty());
  EXPECT_EQ(import_order({"func_80052528", "Sound_call2"}),
            (std::vector<std::string>{"func_80052528", "Sound_call2"}));
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{276});
}

TEST_F(St0eCrumbleTest, Flag1548OnlyForASlabPlacedSo) {
  const struct {
    uint32_t placement;
    bool already;
    std::vector<uint32_t> set;
  } cases[] = {{0, false, {}}, {0, true, {}}, {1, false, {1548}}, {1, true, {1548}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placement);
    set_flag(1548, c.already);
    flag_calls.clear();
    const uint32_t w = slab(c.placement);
    poke8(w + 9, 1);
    poke8(w + 13, 0);
    expect_debris(w);
    // Flag 1548 (bit 0x08 of its byte) by the flag stand-in.
    constexpr uint32_t kFlagByte = 0x800BE378 + 1548 / 8;
    expect_effect(kFlagByte, 1, {{0, 1, c.placement ? peek8(kFlagByte) | 0x08u : peek8(kFlagByte)}});
    dispatch(w, 0x8010AD48, {{8, 1, 2}});
    EXPECT_EQ(flag_calls, c.set);
    EXPECT_EQ(flag(1548), c.already || c.placement != 0) << "+5 = 0 leaves 1548 as it was";
  }
}

}  // namespace st0e_crumble_test
