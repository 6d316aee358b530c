// Stage 04's model objects: the kick prop's bounce, velocity limit and
// kick, and the model parts' texture words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_models_test {

constexpr uint32_t kStep = 0x801085EC;
constexpr uint32_t kBounce = 0x80108794;
constexpr uint32_t kMove = 0x801088BC;
constexpr uint32_t kPartInit = 0x801089F4;
constexpr uint32_t kProp = 0x8009CF88;  // a 268-byte work
constexpr uint32_t kPart = 0x800BF118;  // an 80-byte work
constexpr uint32_t kPolygons = 0x80190000;

class St04ModelsTest : public port_test::StageLibraryTest {
 protected:
  St04ModelsTest() : StageLibraryTest({&q5_st04::kModule}) {
    declare_work(kPolygons, 48);  // the model's polygon entries, the lookup's answer
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_8004AC8C", "RotMatrixYXZ", "ScaleMatrix", "RotMatrixY",
                              "func_8002F9C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("Sound_call2", [this](const port_test::import_call& c) {
      sounds.push_back(c.args[0]);
      return 0u;
    });
    answer_import("func_8002D22C", [](const port_test::import_call&) { return kPolygons; });
    // The sine and cosine at the quarter turns, from their angle.
    answer_import("rcos", [](const port_test::import_call& c) {
      const uint32_t a = c.args[0] & 0xFFF;
      EXPECT_EQ(a & 0x3FF, 0u) << "a cosine past the quarter turns";
      return a == 0 ? 4096u : a == 2048 ? uint32_t(-4096) : 0u;
    });
    answer_import("rsin", [](const port_test::import_call& c) {
      const uint32_t a = c.args[0] & 0xFFF;
      EXPECT_EQ(a & 0x3FF, 0u) << "a sine past the quarter turns";
      return a == 1024 ? 4096u : a == 3072 ? uint32_t(-4096) : 0u;
    });
  }
  uint32_t contact = 0;
  std::vector<uint32_t> sounds;
};

struct bounce_case {
  const char* what;
  uint32_t contact;
  int16_t vy;
  uint32_t result;
  std::vector<uint32_t> sounds;
  int16_t vx_after, vy_after, vz_after;
  uint8_t flight_after;
};

// At the ground a fall of 2560 or less rests; 2561 bounces at 1600 with
// half the horizontal speed; a wall only sounds; no contact, no sound.
TEST_F(St04ModelsTest, ThePropRestsOrBouncesByItsFallSpeed) {
  const bounce_case cases[] = {
      {"rest at 2560", 0x1000, 2560, 1, {314}, 0, 0, 0, 0},
      {"rest rising 2560", 0x1100, -2560, 1, {314}, 0, 0, 0, 0},
      {"bounce at 2561", 0x1000, 2561, 0, {313}, -50, 1600, 30, 1},
      {"wall", 0x0400, 2561, 0, {315}, -100, 2561, 61, 1},
      {"none", 0, 2561, 0, {}, -100, 2561, 61, 1},
  };
  for (const bounce_case& c : cases) {
    SCOPED_TRACE(c.what);
    sounds.clear();
    import_calls.clear();
    contact = c.contact;
    poke16(kProp + 68, uint16_t(-100));
    poke16(kProp + 70, uint16_t(c.vy));
    poke16(kProp + 72, 61);
    poke32(kProp + 76, 0x03000000);
    poke8(kProp + 10, 1);
    poke16(kProp + 84, 77);
    std::vector<port_test::expected_call> calls = {{"func_8004B414", {kProp}}};
    if (c.contact) {
      calls.push_back({"Sound_call2", {c.sounds[0], kProp + 20}});
      calls.push_back({"func_8004AC8C", {kProp + 68, c.contact}});
    }
    expect_calls(calls);
    // At rest: the words +68 and +76 cleared, +72 and +80 too, upright
    // (+84 1024), out of flight. A bounce halves the horizontal speeds and
    // turns the fall into a rise of five eighths.
    if (c.result)
      expect_effect(kProp, {{68, 4, 0}, {72, 2, 0}, {76, 4, 0}, {80, 2, 0}, {84, 2, 1024},
                            {10, 1, 0}});
    else if (c.contact == 0x1000)
      expect_effect(kProp, {{68, 2, uint16_t(-50)}, {70, 2, 1600}, {72, 2, 30}});
    else
      expect_effect(kProp, {});
    EXPECT_EQ(call(kBounce, kProp), c.result);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(int16_t(peek16(kProp + 68)), c.vx_after);
    EXPECT_EQ(int16_t(peek16(kProp + 70)), c.vy_after);
    EXPECT_EQ(int16_t(peek16(kProp + 72)), c.vz_after);
    EXPECT_EQ(peek8(kProp + 10), c.flight_after);
    EXPECT_EQ(peek16(kProp + 84), c.result ? 1024u : 77u);
    EXPECT_EQ(calls_of("func_8004AC8C").size(), c.contact ? 1u : 0u);
  }
}

// Each axis is held within -0x6000..0x6000; the position moves by 256 x v.
TEST_F(St04ModelsTest, VelocitiesStayWithinTheirLimit) {
  put_words(kProp + 68, {0xA1005F00, 0x00000010});  // x 0x5F00, y -0x5F00, z 16
  put_words(kProp + 76, {0xFE000200, 0x00000010});  // x +0x200, y -0x200, z 16
  put_words(kProp + 28, {0x00010000, 0, 0});
  // The conversion of the 16.16 position into +20..+24 is the main
  // module's; the whole work otherwise keeps its bytes.
  expect_calls({{"func_80030150", {kProp + 28, kProp + 20}}});
  expect_effect(kProp, {{20, 2, 0x61}, {22, 2, 0xFFA0}, {24, 2, 0}, {28, 4, 0x00610000},
                        {32, 4, 0xFFA00000}, {36, 4, 0x2000}, {68, 2, 0x6000}, {70, 2, 0xA000},
                        {72, 2, 32}});
  call(kMove, kProp);
  EXPECT_EQ(peek16(kProp + 68), 0x6000u);
  EXPECT_EQ(peek16(kProp + 70), 0xA000u);
  EXPECT_EQ(peek16(kProp + 72), 32u);
  EXPECT_EQ(words(kProp + 28, 3), (std::vector<uint32_t>{0x00610000, 0xFFA00000, 0x2000}));
  EXPECT_EQ(peek16(kProp + 20), 0x61u);
}

// A kick while the player faces 0: x speed 0, z speed -256 c (c 32..47),
// a rise of -10240 .. -14080, gravity 768 and sound 312.
TEST_F(St04ModelsTest, AKickSendsThePropAlongThePlayersFacing) {
  const struct {
    uint32_t u, v;
    int16_t vz, vy;
  } cases[] = {{0, 0, -256 * 32, -10240}, {0xFF, 0xFF, -256 * 47, -14080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.u);
    uint32_t n = 0;
    answer_import("rand", [&](const port_test::import_call&) { return n++ == 0 ? c.u : c.v; });
    sounds.clear();
    // The prop over what its slot held (the pattern), as its set-up leaves
    // it: state 1, lying still (+10 0, rotation x 1024, no bank, its
    // velocities and accelerations clear, its spin 0x00800200), on the
    // ground, its collision record, at (-1500, -260, 2300) in both forms;
    // then hit (bit 0x20 of +191).
    fill_pattern(kProp, 268);
    as_allocated(kProp, true);
    poke8(kProp + 8, 1);
    put_svector(kProp + 20, -1500, -260, 2300);
    put_words(kProp + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    put_words(kProp + 68, {0, 0, 0});
    poke16(kProp + 80, 0);
    put_halves(kProp + 84, {1024, 0x340, 0});
    poke32(kProp + 100, 0x00800200);
    poke32(kProp + 120, 0x8010CBA4);
    put_words(kProp + 188, {0x20000000, 0});
    poke16(0x800B5206, 0);
    // The step at rest: the move (nothing), the pose, the bounce (no
    // contact), then the kick with its two draws and the facing's sine and
    // cosine, the sound and the conversion.
    expect_calls({{"func_80030150", {kProp + 28, kProp + 20}},
                  {"RotMatrixYXZ", {kProp + 84, kProp + 140}},
                  {"ScaleMatrix", {kProp + 140, port_test::any_word}},
                  {"func_8004B414", {kProp}},
                  {"rand"},
                  {"rand"},
                  {"rsin", {0}},
                  {"rcos", {0}},
                  {"Sound_call2", {312, kProp + 20}},
                  {"func_80030150", {kProp + 28, kProp + 20}}});
    // The old positions (+20, +28, +36 as the frame found them), then the
    // kick's speeds, its fall and the flight byte.
    const std::vector<uint8_t> before = bytes(kProp, 268);
    std::vector<field_value> fields;
    for (const auto& [from, to] : {std::pair{20u, 44u}, {28u, 52u}, {36u, 60u}})
      for (uint32_t i = 0; i < 8; ++i) fields.push_back({to + i, 1, before[from + i]});
    fields.insert(fields.end(), {{68, 2, 0}, {70, 2, uint16_t(c.vy)}, {72, 2, uint16_t(c.vz)},
                                 {78, 2, 768}, {10, 1, 1}});
    expect_effect(kProp, fields);
    call(kStep, kProp);
    EXPECT_EQ(peek16(kProp + 68), 0u);
    EXPECT_EQ(int16_t(peek16(kProp + 72)), c.vz);
    EXPECT_EQ(int16_t(peek16(kProp + 70)), c.vy);
    EXPECT_EQ(peek16(kProp + 78), 768u);
    EXPECT_EQ(peek8(kProp + 10), 1u);
    EXPECT_EQ(sounds, std::vector<uint32_t>{312});
  }
}

// In flight the prop tumbles: no bank, the x rotation and the heading turn
// by their spins, wrapped, and the flight byte +116 is 1; resting, the
// rotation stays and +116 is 0. Its matrix is posed from the rotation.
TEST_F(St04ModelsTest, ThePropTumblesOnlyInFlight) {
  for (const bool flying : {true, false}) {
    SCOPED_TRACE(flying ? "in flight" : "resting");
    on_both_patterns([&] {
      fill_pattern(kProp, 268);
      for (uint32_t off : {68u, 70u, 72u, 76u, 78u, 80u}) poke16(kProp + off, 0);
      poke8(kProp + 10, flying ? 1 : 0);
      put_halves(kProp + 84, {4000, 3000, 77});
      put_halves(kProp + 100, {200, 1200});
      poke8(kProp + 191, 0);
      contact = 0;
      expect_calls({{"func_80030150", {kProp + 28, kProp + 20}},
                    {"RotMatrixYXZ", {kProp + 84, kProp + 140}},
                    {"ScaleMatrix", {kProp + 140, port_test::any_word}},
                    {"func_8004B414", {kProp}},
                    {"func_80030150", {kProp + 28, kProp + 20}}});
      const std::vector<uint8_t> before = bytes(kProp, 268);
      call(kStep, kProp);
      // The old positions (+20, +28, +36 as the frame found them), the
      // position converted from its 16.16 copy, the tumble, the flight byte.
      std::vector<field_value> fields;
      const struct { uint32_t from, to; } copies[] = {{20, 44}, {28, 52}, {36, 60}};
      for (const auto& k : copies)
        for (uint32_t i = 0; i < 8; ++i) fields.push_back({k.to + i, 1, before[k.from + i]});
      for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t w = uint32_t(before[28 + 4 * i]) | before[29 + 4 * i] << 8 |
                           before[30 + 4 * i] << 16 | uint32_t(before[31 + 4 * i]) << 24;
        fields.push_back({20 + 2 * i, 2, ((w + 0x8000) >> 16) & 0xFFFF});  // rounded
      }
      if (flying) fields.insert(fields.end(), {{84, 2, 104}, {86, 2, 104}, {88, 2, 0}});
      fields.push_back({116, 1, flying ? 1u : 0u});
      EXPECT_TRUE(writes_only(kProp, before, fields));
      EXPECT_EQ(peek16(kProp + 84), flying ? 104u : 4000u);
      EXPECT_EQ(peek16(kProp + 86), flying ? 104u : 3000u);
      EXPECT_EQ(peek16(kProp + 88), flying ? 0u : 77u);
      EXPECT_EQ(peek8(kProp + 116), flying ? 1u : 0u);
      const auto turns = calls_of("RotMatrixYXZ");
      ASSERT_EQ(turns.size(), 1u);
      EXPECT_EQ(turns[0].args[0], kProp + 84);
      EXPECT_EQ(turns[0].args[1], kProp + 140);
    });
  }
}

// Choices 0-3 write their column of the segment's eight tables into the
// four polygon entries; a choice of 4 keeps them.
TEST_F(St04ModelsTest, ModelPartsTakeTheirChoicesTextureWords) {
  const struct {
    uint8_t choice;
    std::vector<uint32_t> words;  // offsets 0, 4, 12, 16, 24, 28, 36, 40
  } cases[] = {
      {0, {0xB7D0B7E7, 0xA0D0A0E7, 0xA0FFA0E8, 0xB7FFB7E8, 0xCFD0CFE7, 0xB8D0B8E7, 0xB8FFB8E8,
           0xCFFFCFE8}},
      {2, {0xA7A0A7B7, 0x90A090B7, 0x90CF90B8, 0xA7CFA7B8, 0xBFA0BFB7, 0xA8A0A8B7, 0xA8CFA8B8,
           0xBFCFBFB8}},
      {4, std::vector<uint32_t>(8, 0x11111111)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.choice));
    import_calls.clear();
    // The part over what its slot held (the pattern), as the allocator and
    // the placement leave it: flags 1, its slot id, the texture choice, a
    // quarter-turn count of 3.
    fill_pattern(kPart, 80);
    as_allocated(kPart, false);
    poke8(kPart, 1);
    poke8(kPart + 1, 0xE0);
    fill(kPolygons, 48, 0x11);
    poke8(kPart + 3, c.choice);
    poke8(kPart + 12, 3);
    poke32(kPart + 20, 0x80150000);  // the model the lookup is handed
    expect_calls({{"func_8002F9C4", {kPart, kPart + 3}},
                  {"RotMatrixY", {3072, kPart + 24}},
                  {"func_8002D22C", {0x80150000, 0x00010000}}});
    // Drawn and solid, the identity's rotation (its translation kept), the
    // colour, state 1, the polygon entry.
    expect_effect(kPart, {{0, 1, 7}, {8, 1, 1}, {24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0},
                          {32, 2, 4096}, {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096},
                          {64, 4, 0x00808080}, {68, 4, kPolygons}});
    std::vector<field_value> texture;
    if (c.choice <= 3) {
      const uint32_t offs[] = {0, 4, 12, 16, 24, 28, 36, 40};
      for (size_t i = 0; i < 8; ++i) texture.push_back({offs[i], 4, c.words[i]});
    }
    expect_effect(kPolygons, 48, texture);
    call(kPartInit, kPart);
    std::vector<uint32_t> got;
    for (uint32_t off : {0u, 4u, 12u, 16u, 24u, 28u, 36u, 40u}) got.push_back(peek32(kPolygons + off));
    EXPECT_EQ(got, c.words);
    EXPECT_EQ(peek32(kPolygons + 8), 0x11111111u) << "the entries' other words are kept";
    EXPECT_EQ(peek32(kPart + 68), kPolygons);
    EXPECT_EQ(peek8(kPart + 8), 1u);
    EXPECT_EQ(peek32(kPart + 64), 0x00808080u);
    ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
    EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 3072u);
    EXPECT_EQ(peek16(kPart + 24), 4096u);
    EXPECT_EQ(peek16(kPart + 32), 4096u);
    EXPECT_EQ(peek16(kPart + 40), 4096u);
  }
}

}  // namespace st04_models_test
