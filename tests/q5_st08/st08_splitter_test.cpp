// Downtown's splitting pieces: the smallest piece's credit to its owner by
// variant, a split into two halves, the push that beats a split, the full
// pool, the model's animation within the variant's subtypes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_splitter_test {

constexpr uint32_t kPiece = 0x8009CF88;  // 268-byte works
constexpr uint32_t kHalf = 0x8009CF88 + 268;
constexpr uint32_t kOwner = 0x800BF118;  // the piece game's work
constexpr uint32_t kMain = 0x8010CB24;
constexpr uint32_t kInit = 0x8010C670, kMove = 0x8010C784;

class St08SplitterTest : public st08_fixture::St08Test {
 protected:
  St08SplitterTest() {
    record({"func_8002F9C4", "func_8002C8CC", "func_800318D8", "Sound_call2", "RotMatrixYXZ",
            "ScaleMatrix", "MojiTaskExec2", "func_80030150", "func_8004AC8C", "func_8004B414",
            "func_800341BC"});
    answer_import("rsin", [](const port_test::import_call& c) { return trig(c.args[0], true); });
    answer_import("rcos", [](const port_test::import_call& c) { return trig(c.args[0], false); });
    answer_import("func_80036294", [](const port_test::import_call&) { return kOwner; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return half_; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 2u; });
    fill(kPiece, 2 * 268, 0);
    fill(kOwner, 80, 0);
    put_words(0x801140F4, {kInit, kMove});
    put_words(0x801001D8, {0x01000200, 0x00000080});  // scales 512, 256, 128
    poke16(0x1F800002, 0);
  }
  static uint32_t trig(uint32_t a, bool sine) {
    const double r = 2 * M_PI * double(a & 0xFFF) / 4096.0;
    return uint32_t(int32_t(std::lround(4096.0 * (sine ? std::sin(r) : std::cos(r)))));
  }
  void piece(uint32_t variant, uint32_t size, uint32_t hit) {
    poke8(kPiece + 0, 1);
    poke8(kPiece + 2, 38);
    poke8(kPiece + 8, 1);
    poke8(kPiece + 12, uint8_t(variant));
    poke8(kPiece + 13, uint8_t(size));
    poke8(kPiece + 15, 9);
    poke32(kPiece + 204, 100);
    poke32(kPiece + 188, hit);
  }
  uint32_t half_ = 0;
};

TEST_F(St08SplitterTest, SmallestPieceIsCreditedToItsOwnerByVariantAndGoes) {
  const struct {
    uint32_t variant, sound, removed, frames;
    std::vector<uint32_t> messages;
  } cases[] = {{0, 364, 0, 130, {44}}, {1, 363, 1, 100, {}}, {3, 363, 1, 100, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    import_calls.clear();
    poke8(kOwner + 12, 0);
    poke32(kOwner + 72, 100);
    piece(c.variant, 2, 0x08000000);
    call(kMain, kPiece);
    EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{c.sound}));
    EXPECT_EQ(peek8(kOwner + 12), c.removed);
    EXPECT_EQ(peek32(kOwner + 72), c.frames);
    EXPECT_EQ(args_of("MojiTaskExec2", 1), c.messages);
    if (!c.messages.empty()) { EXPECT_EQ(args_of("MojiTaskExec2", 0), (std::vector<uint32_t>{4})); }
    EXPECT_EQ(args_of("func_800318D8"), (std::vector<uint32_t>{kPiece}));
    EXPECT_TRUE(calls_of("func_8002C8CC").empty()) << "gone without a shadow";
    EXPECT_TRUE(calls_of("func_800341BC").empty());
  }
}

TEST_F(St08SplitterTest, StrikeSplitsIntoTwoHalvesOfTheNextSize) {
  half_ = kHalf;
  fill(kHalf, 268, 0);
  piece(1, 0, 0x08000000);
  poke16(kPiece + 20, 300);
  poke16(kPiece + 24, 400);
  call(kMain, kPiece);
  EXPECT_EQ(peek8(kPiece + 13), 1u);
  EXPECT_EQ(peek32(kPiece + 120), 0x801140D0u + 12);
  EXPECT_EQ(peek8(kPiece + 14), 1u);
  // Heading 0 from the player: the piece at h + 1024 (x speed 100), the new
  // half at h - 1024 (x speed -120: a fresh 100 + 10 x (2 & 3)).
  EXPECT_EQ(peek_s16(kPiece + 68), 100);
  EXPECT_EQ(peek_s16(kPiece + 72), 0);
  EXPECT_EQ(bytes(kHalf, 3), (std::vector<uint8_t>{1, 0, 38}));
  EXPECT_EQ(bytes(kHalf + 12, 4), (std::vector<uint8_t>{1, 1, 1, 9}));
  EXPECT_EQ(peek8(kHalf + 8), 0u);
  EXPECT_EQ(peek16(kHalf + 20), 300u);
  EXPECT_EQ(peek16(kHalf + 24), 400u);
  EXPECT_EQ(peek32(kHalf + 204), 120u);
  EXPECT_EQ(peek_s16(kHalf + 68), -120);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{363}));
  // Variant 0 draws 50 less.
  fill(kHalf, 268, 0);
  piece(0, 1, 0x08000000);
  call(kMain, kPiece);
  EXPECT_EQ(peek32(kHalf + 204), 70u);
  // A full pool: the struck piece still shrinks, no second half.
  half_ = 0;
  fill(kHalf, 268, 0);
  piece(1, 0, 0x08000000);
  call(kMain, kPiece);
  EXPECT_EQ(peek8(kPiece + 13), 1u);
  EXPECT_EQ(peek8(kHalf + 0), 0u);
}

TEST_F(St08SplitterTest, TheFirstKindBitWins) {
  const struct {
    const char* what;
    uint32_t hit, speed, size;
    int32_t vz;  // heading 0 away: all z; a split goes a quarter turn aside
  } cases[] = {
      {"attack and strike: pushed hard", 0x28000000, 320, 0, 320},
      {"body and strike: pushed", 0x0A000000, 100, 0, 100},
      {"touch: off the contact point", 0x04000000, 100, 0, 100},
      {"strike", 0x08000000, 100, 1, 0},
  };
  half_ = kHalf;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill(kHalf, 268, 0);
    piece(1, 0, c.hit);
    call(kMain, kPiece);
    EXPECT_EQ(peek32(kPiece + 204), c.speed);
    EXPECT_EQ(peek8(kPiece + 13), c.size);
    EXPECT_EQ(peek_s16(kPiece + 72), c.vz);
    EXPECT_EQ(peek8(kHalf + 0), c.size ? 1u : 0u);
  }
  // The touch steers away from the contact point the collision wrote.
  import_calls.clear();
  piece(1, 0, 0x04000000);
  call(kMain, kPiece);
  ASSERT_EQ(calls_of("func_80031198").size(), 1u);
  EXPECT_EQ(calls_of("func_80031198")[0].args[1], kPiece + 196);
}

TEST_F(St08SplitterTest, ModelSubtypeStepsWithinTheVariantsFour) {
  piece(2, 1, 0);
  poke8(kPiece + 8, 0);
  call(kMain, kPiece);
  EXPECT_EQ(peek8(kPiece + 3), 8u);
  EXPECT_EQ(peek8(kPiece + 8), 1u);
  poke8(kPiece + 14, 1);
  std::vector<uint32_t> subtypes;
  for (uint32_t frame = 0; frame < 20; ++frame) {
    poke16(0x1F800002, frame);
    call(kMain, kPiece);
    subtypes.push_back(peek8(kPiece + 3));
  }
  EXPECT_EQ(subtypes, (std::vector<uint32_t>{9, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11, 11, 8, 8, 8,
                                             8, 8, 8, 8, 8}));
  EXPECT_EQ(peek8(kPiece + 14), 0u);
}

// A piece that touches the map starts its animation and has its speeds
// turned by the contact; in the open it keeps them.
TEST_F(St08SplitterTest, TheMapsContactTurnsThePiecesSpeeds) {
  for (const uint32_t contact : {0u, 0x0400u}) {
    SCOPED_TRACE(contact);
    import_calls.clear();
    answer_import("func_8004B414", [&](const port_test::import_call&) { return contact; });
    piece(1, 0, 0);
    poke8(kPiece + 14, 0);
    call(kMove, kPiece);
    EXPECT_EQ(peek8(kPiece + 14), contact ? 1u : 0u);
    const auto turned = calls_of("func_8004AC8C");
    ASSERT_EQ(turned.size(), contact ? 1u : 0u);
    if (contact) {
      EXPECT_EQ(turned[0].args[0], kPiece + 68);
      EXPECT_EQ(turned[0].args[1], contact);
    }
  }
}

}  // namespace st08_splitter_test
