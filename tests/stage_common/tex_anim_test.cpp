// The texture animators: the strip slider of q5_st05 and q5_st09 (look-up,
// release without data, the u slide and its wrap) and the VRAM block rotator
// of q5_st09, q5_st0e, q5_st11 and q5_st14 (its start,
// moves by phase and mode, their links into the drawing record's
// ordering-table entry, the phase step by direction, the scenario flag).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace tex_anim_test {

constexpr uint32_t kStripInit = 0x80127190, kStripStep = 0x80127224;
constexpr uint32_t kStripWords = 0x80137F98;
// The rotator's copies: its two states and its block table.
struct rotator_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, set4, rows;
};
const rotator_copy kRotators[] = {
    {"q5_st09", &q5_st09::kModule, 0x801174C4, 0x801174E0, 0x8011E3E0},
    {"q5_st14", &q5_st14::kModule, 0x8011284C, 0x80112868, 0x801161B0},
    {"q5_st0e", &q5_st0e::kModule, 0x8010E408, 0x8010E424, 0x80110C1C},
    {"q5_st11", &q5_st11::kModule, 0x8010908C, 0x801090A8, 0x8010E230},
};
constexpr uint32_t kWork = 0x80190000;
constexpr uint32_t kItem = 0x80190100, kRecA = 0x80190200, kRecB = 0x80190300;
constexpr uint32_t kBlockA = 0x80190400, kBlockB = 0x80190500;
constexpr uint32_t kPrimNext = 0x1F800070, kPrims = 0x80191000;
constexpr uint32_t kBufferEnvWord = 0x80098934, kBufferEnv = 0x80192000;
constexpr uint32_t kEntry = kBufferEnv + 136;

struct move_rec {
  uint32_t prim;
  int32_t x, y, w, h, dx, dy;
  bool operator==(const move_rec&) const = default;
};

class TexAnimTest : public port_test::StageLibraryTest {
 protected:
  TexAnimTest()
      : StageLibraryTest({&q5_st05::kModule, &q5_st09::kModule, &q5_st0e::kModule,
                          &q5_st11::kModule, &q5_st14::kModule}) {
    fill(kWork, 64, 0);
    declare_work(kWork, 36);  // the event work, seeded off the pools
    // The slider's two texture blocks, which it reaches through +28/+32.
    declare_work(kBlockA, 32);
    declare_work(kBlockB, 32);
    also_writes_works_listed(kWork + 28, 2);
    answer_import("func_8003AC24", [this](const port_test::import_call&) { return item; });
    answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
    answer_import("SetDrawMove", [this](const port_test::import_call& c) {
      const uint32_t r = c.args[1];
      moves.push_back({c.args[0], peek_s16(r), peek_s16(r + 2), peek_s16(r + 4), peek_s16(r + 6),
                       int32_t(c.args[2]), int32_t(c.args[3])});
      poke32(c.args[0], 0x05FFFFFF);
      return 0u;
    });
  }

  void set_flag(uint32_t n, bool on) {
    const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  // A rotator on row 1: big block at (640, 256), small at (704, 320),
  // phase step 4, flag 1400.
  void rotator(const rotator_copy& r, uint32_t phase, uint32_t rising, uint32_t mode) {
    load(r.module);
    put_words(r.rows + 12, {256u << 16 | 640, 320u << 16 | 704, 1400u << 16 | 4});
    poke8(kWork + 3, 1);
    poke8(kWork + 8, 1);
    poke8(kWork + 10, phase);
    poke8(kWork + 11, rising);
    poke8(kWork + 12, mode);
    set_flag(1400, true);
    poke32(kPrimNext, kPrims);
    poke32(kBufferEnvWord, kBufferEnv);
    poke32(kEntry, 0x04ABCDEF);
    // The rotator takes its move primitives (24 bytes each, up to four)
    // from the scratchpad's primitive pointer, advances it, and links them
    // at the head of the draw buffer's entry.
    also_writes(kPrims, 96);
    also_writes(kPrimNext, 4);
    also_writes(kEntry, 4);
  }

  // The frame's n moves linked one after another at the head of the
  // entry (seeded 0x04ABCDEF): each primitive's first word the entry's
  // 24-bit link under the move's own top byte 0x05 (as the move left it),
  // the entry the last one's address under its own top byte; the primitive
  // pointer n primitives on.
  void expect_linked(uint32_t n) {
    std::vector<field_value> prims;
    uint32_t link = 0xABCDEF;
    for (uint32_t i = 0; i < n; ++i) {
      prims.push_back({24 * i, 4, 0x05000000 | link});
      link = (kPrims + 24 * i) & 0xFFFFFF;
    }
    expect_effect(kPrims, 96, prims);
    expect_effect(kEntry, 4, {{0, 4, 0x04000000 | link}});
    expect_effect(kPrimNext, 4, {{0, 4, kPrims + 24 * n}});
  }

  uint32_t item = kItem;
  std::vector<move_rec> moves;
};

// Both copies: q5_st05's and q5_st09's (its word cycle), each keeping the
// records in its own two words.
TEST_F(TexAnimTest, TheSliderKeepsItsTwoBlocksOrReleasesItselfWithoutData) {
  const struct {
    const port::module_def* module;
    uint32_t init, words;
  } copies[] = {{&q5_st05::kModule, kStripInit, kStripWords},
                {&q5_st09::kModule, 0x801170EC, 0x8011E9C8}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.init);
    load(c.module);
    import_calls.clear();
    item = kItem;
    poke8(kWork + 8, 0);
    put_words(kItem + 24, {kRecA, kRecB});
    poke32(kRecA + 36, kBlockA);
    poke32(kRecB + 36, kBlockB);
    also_writes(c.words, 8);  // the copy's two record words
    expect_calls({{"func_8003AC24", {0x50000}}});
    expect_effect(kWork, {{8, 1, 1}, {28, 4, kBlockA}, {32, 4, kBlockB}});
    expect_effect(c.words, 8, {{0, 4, kRecA}, {4, 4, kRecB}});
    call(c.init, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(words(c.words, 2), (std::vector<uint32_t>{kRecA, kRecB}));
    EXPECT_EQ(peek32(kWork + 28), kBlockA);
    EXPECT_EQ(peek32(kWork + 32), kBlockB);
    EXPECT_EQ(calls_of("func_8003AC24")[0].args[0], 0x50000u);
    EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());

    item = 0;
    poke8(kWork + 8, 0);
    expect_calls({{"func_8003AC24", {0x50000}}, {"Close_EVE_WORK", {kWork}}});
    expect_effect(kWork, {});
    call(c.init, kWork);
    EXPECT_EQ(peek8(kWork + 8), 0u);
    ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
    EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kWork);
  }
}

TEST_F(TexAnimTest, TheSliderMovesEveryUOnAndWrapsEvery64Frames) {
  for (const auto& [module, step] : {std::pair{&q5_st05::kModule, kStripStep},
                                     std::pair{&q5_st09::kModule, 0x80117180u}}) {
    SCOPED_TRACE(module->name);
    load(module);
    poke32(kWork + 28, kBlockA);
    poke32(kWork + 32, kBlockB);
    const struct {
      uint32_t m, l, next_m, next_l;
    } cases[] = {{0xC080FE80, 0xC0BFFEBF, 0xC081FE81, 0xC0C0FEC0},
                 {0xC0BEFEBE, 0xC0FDFEFD, 0xC0BFFEBF, 0xC0FEFEFE},
                 {0xC0BFFEBF, 0xC0FEFEFE, 0xC080FE80, 0xC0BFFEBF},
                 {0xC0C5FEC5, 0x12345678, 0xC080FE80, 0xC0BFFEBF}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.m);
      put_words(kBlockA, {c.m, c.l, 1, 2, 3, 4, 5, 6});
      put_words(kBlockB, {c.m, c.l, 0, 0, 0, 0, 0, 0});
      expect_calls({});
      expect_effect(kWork, {});
      std::vector<field_value> block;
      for (uint32_t i = 0; i < 8; ++i) block.push_back({4 * i, 4, i & 1 ? c.next_l : c.next_m});
      expect_effect(kBlockA, block);
      expect_effect(kBlockB, block);
      call(step, kWork);
      const std::vector<uint32_t> expected{c.next_m, c.next_l, c.next_m, c.next_l,
                                           c.next_m, c.next_l, c.next_m, c.next_l};
      EXPECT_EQ(words(kBlockA, 8), expected);
      EXPECT_EQ(words(kBlockB, 8), expected);
    }
    put_words(kBlockA, {0xC090FE90, 0xC0CFFECF, 0, 0, 0, 0, 0, 0});
    put_words(kBlockB, {0xC090FE90, 0xC0CFFECF, 0, 0, 0, 0, 0, 0});
    // Frame k leaves u at 0x80 + (0x10 + k) mod 64 in the m words, 63 on in the l words.
    for (uint32_t k = 1; k <= 64; ++k) {
      const uint32_t u = 0x80 + ((0x10 + k) & 63), m = 0xC000FE00 | u << 16 | u,
                     l = m + 0x003F003F;
      std::vector<field_value> block;
      for (uint32_t i = 0; i < 8; ++i) block.push_back({4 * i, 4, i & 1 ? l : m});
      expect_calls({});
      expect_effect(kWork, {});
      expect_effect(kBlockA, block);
      expect_effect(kBlockB, block);
      call(step, kWork);
    }
    EXPECT_EQ(words(kBlockA, 2), (std::vector<uint32_t>{0xC090FE90, 0xC0CFFECF}));
  }
}

TEST_F(TexAnimTest, TheRotatorStartsAtPhase0Falling) {
  for (const rotator_copy& r : kRotators) {
    SCOPED_TRACE(r.name);
    load(r.module);
    put_words(kWork + 8, {0xFFFFFF00});
    expect_calls({});
    expect_effect(kWork, {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}, {11, 1, 0}});
    call(r.init, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(peek8(kWork + 11), 0u);
  }
}

TEST_F(TexAnimTest, TheRotatorsMovesFollowItsPhaseAndMode) {
  const struct {
    const char* what;
    uint32_t phase, rising, mode;
    std::vector<move_rec> moves;  // prim fields filled below
    uint32_t next_phase;
  } cases[] = {
      {"phase 0: one move a block", 0, 1, 0,
       {{0, 640, 256, 16, 64, 640, 192}, {0, 704, 320, 8, 32, 704, 288}}, 4},
      {"phase 1: two and one", 1, 1, 0,
       {{0, 640, 257, 16, 63, 640, 192}, {0, 640, 256, 16, 1, 640, 255},
        {0, 704, 320, 8, 32, 704, 288}},
       5},
      {"phase 2 falling by 4", 2, 0, 0,
       {{0, 640, 258, 16, 62, 640, 192}, {0, 640, 256, 16, 2, 640, 254},
        {0, 704, 321, 8, 31, 704, 288}, {0, 704, 320, 8, 1, 704, 319}},
       62},
      {"mode 1: the big block only", 2, 1, 1,
       {{0, 640, 258, 16, 62, 640, 192}, {0, 640, 256, 16, 2, 640, 254}}, 6},
      {"mode 2: the small block only", 62, 1, 2,
       {{0, 704, 351, 8, 1, 704, 288}, {0, 704, 320, 8, 31, 704, 289}}, 2},
  };
  for (const rotator_copy& r : kRotators) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << r.name << ": " << c.what);
      moves.clear();
      rotator(r, c.phase, c.rising, c.mode);
      std::vector<move_rec> expected = c.moves;
      // Each move's rectangle lies on the routine's stack frame.
      std::vector<port_test::expected_call> calls{{"Sce_flag_test", {1400}}};
      for (size_t i = 0; i < expected.size(); ++i) {
        expected[i].prim = kPrims + 24 * uint32_t(i);
        calls.push_back({"SetDrawMove", {expected[i].prim, port_test::any_word, uint32_t(expected[i].dx),
                                         uint32_t(expected[i].dy)}});
      }
      expect_calls(calls);
      expect_effect(kWork, {{10, 1, c.next_phase}});
      expect_linked(uint32_t(expected.size()));
      call(r.set4, kWork);
      EXPECT_EQ(moves, expected);
      EXPECT_EQ(peek8(kWork + 10), c.next_phase);
      EXPECT_EQ(peek32(kPrimNext), kPrims + 24 * uint32_t(expected.size()));
    }
  }
}

// Each move is linked at the head of the entry: the entry keeps its top
// byte, each primitive its length.
TEST_F(TexAnimTest, TheMovesAreLinkedAtTheHeadOfTheEntry) {
  for (const rotator_copy& r : kRotators) {
    SCOPED_TRACE(r.name);
    rotator(r, 0, 1, 1);
    expect_calls({{"Sce_flag_test", {1400}}, {"SetDrawMove", {kPrims, port_test::any_word, 640, 192}}});
    expect_effect(kWork, {{10, 1, 4}});
    expect_linked(1);
    call(r.set4, kWork);
    EXPECT_EQ(peek32(kEntry), 0x04000000 | (kPrims & 0xFFFFFF));
    EXPECT_EQ(peek32(kPrims), 0x05ABCDEFu);
  }
}

TEST_F(TexAnimTest, WithItsFlagClearTheRotatorHoldsItsPhase) {
  for (const rotator_copy& r : kRotators) {
    SCOPED_TRACE(r.name);
    moves.clear();
    rotator(r, 9, 1, 0);
    set_flag(1400, false);
    expect_calls({{"Sce_flag_test", {1400}}});
    expect_effect(kWork, {});
    call(r.set4, kWork);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(peek8(kWork + 10), 9u);
    EXPECT_EQ(peek32(kPrimNext), kPrims);
  }
}

}  // namespace tex_anim_test
