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
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (half_) as_allocated(half_, true);
      return half_;
    });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 2u; });
    fill_pattern(kPiece, 2 * 268);
    fill_pattern(kOwner, 80);
    put_words(0x801140F4, {kInit, kMove});
    put_words(0x801001D8, {0x01000200, 0x00000080});  // scales 512, 256, 128
    poke16(0x1F800002, 0);
  }
  static uint32_t trig(uint32_t a, bool sine) {
    const double r = 2 * M_PI * double(a & 0xFFF) / 4096.0;
    return uint32_t(int32_t(std::lround(4096.0 * (sine ? std::sin(r) : std::cos(r)))));
  }
  // The next half's slot as a released work left it: the pattern, flags 0
  // and its slot id.
  void fresh_half() {
    fill_pattern(kHalf, 268);
    poke8(kHalf, 0);
    poke8(kHalf + 1, 97);
  }
  // The new half as the allocator hands it out and the split fills it:
  // class 38, flags 1, the parent's variant, new size, owner and place
  // (all 8 bytes of it), its model stepping, flying off at h - 1024 (a
  // quarter turn right of the player's heading 0: along -x) at `speed`.
  std::vector<field_value> half_fields(uint32_t variant, uint32_t size, uint32_t speed) {
    return merged({handed_large(),
                   {{0, 1, 1}, {2, 1, 38}, {12, 1, variant}, {13, 1, size}, {14, 1, 1},
                    {15, 1, 9}, {20, 4, peek32(kPiece + 20)}, {24, 4, peek32(kPiece + 24)},
                    {68, 2, uint32_t(-int32_t(speed)) & 0xFFFF}, {72, 2, 0}, {204, 4, speed}}});
  }
  // A moving piece as the allocator, its creator and its set-up leave it,
  // over what its slot held: drawn, class 38 with the variant's first model
  // subtype, moving, of the owner with slot id 9, at rest at (300, -40, 400)
  // with its 16.16, previous and draw places the same, heading 1024, falling
  // by gravity 16, speed 100, colour 0x808080, the size's collision record,
  // the contact point the collision step last wrote.
  void piece(uint32_t variant, uint32_t size, uint32_t hit) {
    fill_pattern(kPiece, 268);
    as_allocated(kPiece, true);
    poke8(kPiece + 0, 7);
    poke8(kPiece + 1, 0x60);
    poke8(kPiece + 2, 38);
    poke8(kPiece + 3, uint8_t(variant * 4));
    poke8(kPiece + 8, 1);
    poke8(kPiece + 12, uint8_t(variant));
    poke8(kPiece + 13, uint8_t(size));
    poke8(kPiece + 14, 0);
    poke8(kPiece + 15, 9);
    const uint32_t pad = peek16(kPiece + 26);
    put_halves(kPiece + 20, {kX, kY, kZ});
    put_words(kPiece + 28, {uint32_t(kX) << 16, uint32_t(kY * 65536), uint32_t(kZ) << 16});
    put_halves(kPiece + 44, {kX, kY, kZ, int(pad)});
    put_words(kPiece + 52, {uint32_t(kX) << 16, uint32_t(kY * 65536), uint32_t(kZ) << 16,
                            peek32(kPiece + 40)});
    put_halves(kPiece + 68, {0, 0, 0, 0, 0, 16, 0});
    put_halves(kPiece + 84, {0, 1024, 0, 0, 0, 1024, 0, 0});
    poke32(kPiece + 100, 0);
    put_words(kPiece + 112, {0, 0, 0x801140D0 + 12 * size});
    put_halves(kPiece + 172, {kX, kY, kZ, int(pad)});
    poke32(kPiece + 180, 0x808080);
    poke32(kPiece + 188, hit);
    put_halves(kPiece + 196, {350, 0, 450});
    poke32(kPiece + 204, 100);
  }
  static constexpr int kX = 300, kY = -40, kZ = 400;
  // The calls of the class routine: the owner by its slot id 9, then the
  // state's routine with the piece and the owner.
  static std::vector<port_test::expected_call> main_calls(uint32_t routine) {
    return {{"func_80036294", {9}}, {routine, {kPiece, kOwner}}};
  }
  // A moving frame's whole effect on a piece at rest: the speeds and the
  // request the reaction gave, gravity's 16 on the y speed, the heading's
  // turn by 8, the 16.16 position moved by the speeds and the hit word
  // cleared (the i16 place is the converting stand-in's to leave).
  static std::vector<field_value> move_fields(int vx, int vz, uint32_t request) {
    return {{14, 1, request},      {68, 2, uint32_t(vx) & 0xFFFF}, {72, 2, uint32_t(vz) & 0xFFFF},
            {70, 2, 16},           {86, 2, 1024 + 8},
            {28, 4, (uint32_t(kX) << 16) + uint32_t(vx * 4096)},
            {32, 4, uint32_t(kY * 65536) + 16 * 4096},
            {36, 4, (uint32_t(kZ) << 16) + uint32_t(vz * 4096)},
            {188, 4, 0}};
  }
  // A split's further effect: the next size and its collision record.
  static std::vector<field_value> split_fields(uint32_t size) {
    return {{13, 1, size}, {120, 4, 0x801140D0 + 12 * size}};
  }
  static std::vector<field_value> with(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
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
    expect_calls(main_calls(kMove));
    // Gone at once: the release is the stand-in's, the piece keeps its bytes.
    expect_effect(kPiece, {});
    expect_effect(kOwner, 80, {{12, 1, c.removed}, {72, 4, c.frames}});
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
  fresh_half();
  piece(1, 0, 0x08000000);
  expect_calls(main_calls(kMove));
  // rand 2: speed 100 + 10 x (2 & 3).
  expect_effect(kHalf, half_fields(1, 1, 120));
  // Heading 0 from the player: rsin(1024) x 100.
  expect_effect(kPiece, with(move_fields(100, 0, 1), split_fields(1)));
  call(kMain, kPiece);
  EXPECT_EQ(peek8(kPiece + 13), 1u);
  EXPECT_EQ(peek32(kPiece + 120), 0x801140D0u + 12);
  EXPECT_EQ(peek8(kPiece + 14), 1u);
  // Heading 0 from the player: the piece at h + 1024 (x speed 100), the new
  // half at h - 1024 (x speed -120: a fresh 100 + 10 x (2 & 3)).
  EXPECT_EQ(peek_s16(kPiece + 68), 100);
  EXPECT_EQ(peek_s16(kPiece + 72), 0);
  EXPECT_EQ(bytes(kHalf, 3), (std::vector<uint8_t>{1, 97, 38}));
  EXPECT_EQ(bytes(kHalf + 12, 4), (std::vector<uint8_t>{1, 1, 1, 9}));
  EXPECT_EQ(peek8(kHalf + 8), 0u);
  EXPECT_EQ(peek16(kHalf + 20), 300u);
  EXPECT_EQ(peek16(kHalf + 24), 400u);
  EXPECT_EQ(peek32(kHalf + 204), 120u);
  EXPECT_EQ(peek_s16(kHalf + 68), -120);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{363}));
  // Variant 0 draws 50 less.
  fresh_half();
  piece(0, 1, 0x08000000);
  expect_calls(main_calls(kMove));
  expect_effect(kHalf, half_fields(0, 2, 70));
  expect_effect(kPiece, with(move_fields(100, 0, 1), split_fields(2)));
  call(kMain, kPiece);
  EXPECT_EQ(peek32(kHalf + 204), 70u);
  // A full pool: the struck piece still shrinks, no second half.
  half_ = 0;
  fresh_half();
  piece(1, 0, 0x08000000);
  expect_calls(main_calls(kMove));
  expect_effect(kPiece, with(move_fields(100, 0, 1), split_fields(1)));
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
    fresh_half();
    piece(1, 0, c.hit);
    expect_calls(main_calls(kMove));
    if (c.size) expect_effect(kHalf, half_fields(1, 1, 120));
    expect_effect(kPiece, c.size ? with(move_fields(100, 0, 1), split_fields(1))
                                 : with(move_fields(0, c.vz, 1), {{204, 4, c.speed}}));
    call(kMain, kPiece);
    EXPECT_EQ(peek32(kPiece + 204), c.speed);
    EXPECT_EQ(peek8(kPiece + 13), c.size);
    EXPECT_EQ(peek_s16(kPiece + 72), c.vz);
    EXPECT_EQ(peek8(kHalf + 0), c.size ? 1u : 0u);
  }
  // The touch steers away from the contact point the collision wrote.
  import_calls.clear();
  piece(1, 0, 0x04000000);
  expect_calls(main_calls(kMove));
  expect_effect(kPiece, move_fields(0, 100, 1));
  call(kMain, kPiece);
  ASSERT_EQ(calls_of("func_80031198").size(), 1u);
  EXPECT_EQ(calls_of("func_80031198")[0].args[1], kPiece + 196);
}

TEST_F(St08SplitterTest, ModelSubtypeStepsWithinTheVariantsFour) {
  piece(2, 1, 0);
  poke8(kPiece + 8, 0);
  expect_calls(main_calls(kInit));
  // The set-up: flags | 6, subtype 2 x 4, running, gravity 16, heading
  // 1024, the size-1 collision record, colour 0x808080.
  expect_effect(kPiece, {{0, 1, 7},      {3, 1, 8},          {8, 1, 1},          {70, 2, 0},
                         {76, 2, 0},     {78, 2, 16},        {80, 2, 0},         {84, 2, 0},
                         {86, 2, 1024},  {88, 4, 0},         {100, 4, 0},        {112, 4, 0},
                         {116, 4, 0},    {120, 4, 0x801140DC}, {180, 4, 0x808080}, {188, 4, 0}});
  call(kMain, kPiece);
  EXPECT_EQ(peek8(kPiece + 3), 8u);
  EXPECT_EQ(peek8(kPiece + 8), 1u);
  poke8(kPiece + 14, 1);
  std::vector<uint32_t> subtypes;
  const uint32_t expected_subtype[20] = {9, 9, 9, 9, 10, 10, 10, 10, 11, 11,
                                         11, 11, 8, 8, 8, 8, 8, 8, 8, 8};
  for (uint32_t frame = 0; frame < 20; ++frame) {
    poke16(0x1F800002, frame);
    expect_calls(main_calls(kMove));
    // Falling from y -40 by gravity 16 a frame (y speed 16 (f + 1), the
    // 16.16 y the sum), turning by 8; the previous angles and y are the last frame's.
    const uint32_t fall = uint32_t(kY * 65536) + 16 * 4096 * (frame + 1) * (frame + 2) / 2;
    const uint32_t fell = uint32_t(kY * 65536) + 16 * 4096 * frame * (frame + 1) / 2;
    expect_effect(kPiece, {{3, 1, expected_subtype[frame]}, {14, 1, frame < 12 ? 1u : 0u},
                           {32, 4, fall}, {56, 4, fell}, {70, 2, 16 * (frame + 1)},
                           {86, 2, 1024 + 8 * (frame + 1)}, {94, 2, 1024 + 8 * frame},
                           {188, 4, 0}});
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
    std::vector<port_test::expected_call> calls{{"func_80030150", {kPiece + 28, kPiece + 20}},
                                                {"func_8004B414", {kPiece}}};
    if (contact) calls.push_back({"func_8004AC8C", {kPiece + 68, contact}});
    calls.insert(calls.end(), {{"RotMatrixYXZ", {kPiece + 84, kPiece + 140}},
                               {"ScaleMatrix", {kPiece + 140, port_test::any_word}},
                               {"func_800341BC", {port_test::any_word, 120, 0, 0x8000}},
                               {"func_8002C8CC", {kPiece, 100, 512, 0}}});
    expect_calls(calls);
    expect_effect(kPiece, {{14, 1, contact ? 1u : 0u}, {70, 2, 16}, {86, 2, 1024 + 8},
                           {32, 4, uint32_t(kY * 65536) + 16 * 4096}, {188, 4, 0}});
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
