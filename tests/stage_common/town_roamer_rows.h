// The town roamer's kit: the parameterised suite TownRoamerRows over one
// stage's copy (`roamer_copy`: its two class routines, look setters,
// set-up, wall-contact turn, start in flight and tables), run at the copy's
// own console addresses: the frame's previous position kept, the routine of
// the subtype or state table called with the work, the shadow added only by
// the subtype form, the part bytes written and nothing beside them, the
// set-up compared over the whole patterned work. Stage 12's and stage 1B's
// copies instantiate it (tests/q5_st12/st12_roamer_rows_test.cpp,
// tests/q5_st1b/st1b_roamer_rows_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace town_roamer_rows {

constexpr uint32_t kWork = 0x8009F4C8;  // 960-byte pool, slot 1
// The two routines of each table (the subtype table lies 8 bytes before the
// state table): addresses no module serves, so the calls are recorded with
// their words.
constexpr uint32_t kSubtypeRoutines[] = {0x801A0010, 0x801A0020};
constexpr uint32_t kStateRoutines[] = {0x801A0110, 0x801A0120};

struct roamer_copy {
  const char* stage;
  const port::module_def* module;
  uint32_t main, main2, flight_part, ground_parts;
  uint32_t subtypes, states;
  uint32_t init, rand_turn, flight_start;
  uint32_t animations;  // the family's animation table, stored at set-up
};
inline void PrintTo(const roamer_copy& c, std::ostream* os) { *os << c.stage; }

class TownRoamerRows : public port_test::StageLibraryTest,
                       public testing::WithParamInterface<roamer_copy> {
 protected:
  TownRoamerRows() : StageLibraryTest({GetParam().module}) {
    load(GetParam().module);
    for (const char* quiet : {"func_8002C8CC", "func_8002F9C4", "func_800322A8", "Sound_call2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-300); });
    answer_import("rand", [this](const port_test::import_call&) { return draw; });
    for (size_t i = 0; i < 2; ++i) {
      poke32(GetParam().subtypes + 4 * i, kSubtypeRoutines[i]);
      poke32(GetParam().states + 4 * i, kStateRoutines[i]);
    }
    patterned();
  }
  // The work over what its slot held (the kit's pattern), the frame's
  // position, 16.16 position and angles every byte its own.
  void patterned() {
    fill_pattern(kWork, 960);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x10 + i);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x40 + i);
  }

  // The previous position: +44 from +20, +52 from +28, +60 from +36 and
  // +92 from +84, 8 bytes each.
  void expect_previous_kept() {
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x10 + i) << "byte " << i;
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(kWork + 92 + i), 0x40 + i) << "byte " << i;
  }
  // The same copies as the fields of the frame's whole effect.
  std::vector<field_value> previous_fields() const {
    std::vector<field_value> out;
    auto bytes_from = [](uint32_t first) {
      return first | (first + 1) << 8 | (first + 2) << 16 | (first + 3) << 24;
    };
    for (uint32_t i = 0; i < 24; i += 4) out.push_back({44 + i, 4, bytes_from(0x10 + i)});
    for (uint32_t i = 0; i < 8; i += 4) out.push_back({92 + i, 4, bytes_from(0x40 + i)});
    return out;
  }
  // The work as the set-up leaves it: what it held, with every field the
  // set-up names and the ground height (-300) as its y.
  std::vector<uint8_t> set_up_expected() {
    std::vector<uint8_t> expected = bytes(kWork, 960);
    auto put = [&](uint32_t off, uint64_t v, uint32_t width) {
      for (uint32_t i = 0; i < width; ++i) expected[off + i] = uint8_t(v >> (8 * i));
    };
    put(0, expected[0] | 0x02, 1);
    put(9, 0, 1);
    put(12, 0, 1);
    put(16, 0, 4);
    put(22, 0xFED4, 2);
    put(32, 0xFED40000u, 4);
    put(68, 128, 2);
    put(70, 0, 2);
    put(72, 0, 2);
    put(84, 0, 2);
    put(88, 0, 2);
    put(100, 64, 2);
    put(110, 0, 2);
    put(116, 0, 1);
    put(120, GetParam().animations, 4);
    put(176, 0, 4);
    put(344, 0x4210020002000200ull, 8);
    put(840, 0, 8);
    put(848, 0, 4);
    put(852, 128, 4);
    put(864, 10, 2);
    put(866, 0, 2);
    put(868, 0, 2);
    return expected;
  }
  std::vector<uint32_t> routines_called() {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls) {
      out.push_back(c.address);
      EXPECT_EQ(c.args[0], kWork);
    }
    return out;
  }
  uint32_t draw = 0x1236;
};

// The subtype form picks by +3 and adds the shadow (12, 512, 0) while bit 1
// of +0 is set; the state form picks by +8 and never adds one.
TEST_P(TownRoamerRows, TheClassRoutinesKeepThePositionRunTheirTablesRowAndTheShadow) {
  const struct {
    const char* what;
    bool by_state;
    uint32_t subtype, state, flags;
    uint32_t routine;
    size_t shadows;
  } cases[] = {
      {"walker, drawn", false, 0, 1, 0x02, kSubtypeRoutines[0], 1},
      {"talker, drawn", false, 1, 0, 0xFF, kSubtypeRoutines[1], 1},
      {"talker, not drawn", false, 1, 0, 0xFD, kSubtypeRoutines[1], 0},
      {"in flight, state 1", true, 0, 1, 0x02, kStateRoutines[1], 0},
      {"in flight, state 0", true, 1, 0, 0xFF, kStateRoutines[0], 0},
  };
  const roamer_copy& copy = GetParam();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    patterned();
    poke8(kWork + 0, c.flags);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, c.state);
    address_calls.clear();
    import_calls.clear();
    std::vector<port_test::expected_call> calls = {{c.routine, {kWork}}};
    if (c.shadows) calls.push_back({"func_8002C8CC", {kWork, 12, 512, 0}});
    expect_calls(calls);
    expect_effect(kWork, previous_fields());
    call(c.by_state ? copy.main2 : copy.main, kWork);
    expect_previous_kept();
    EXPECT_EQ(routines_called(), std::vector<uint32_t>{c.routine});
    const std::vector<port_test::import_call> shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), c.shadows);
    if (c.shadows) {
      EXPECT_EQ(shadows[0].args[0], kWork);
      EXPECT_EQ(shadows[0].args[1], 12u);
      EXPECT_EQ(shadows[0].args[2], 512u);
      EXPECT_EQ(shadows[0].args[3], 0u);
    }
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 3), c.subtype);
  }
}

// Any non-zero flag hides the parts (0), a zero flag shows them (0xFF); the
// ground setter writes +255 and +259, the flight setter +263, nothing else.
TEST_P(TownRoamerRows, TheLookSettersShowOrHideTheirOwnPartBytes) {
  const roamer_copy& copy = GetParam();
  const struct {
    uint32_t flag, value;
  } flags[] = {{0, 0xFF}, {1, 0}, {0x100, 0}, {0x80000000u, 0}};
  for (const auto& f : flags) {
    for (bool ground : {true, false}) {
      SCOPED_TRACE(testing::Message() << (ground ? "ground" : "flight") << " flag " << std::hex
                                      << f.flag);
      patterned();
      if (ground)
        expect_effect(kWork, {{255, 1, f.value}, {259, 1, f.value}});
      else
        expect_effect(kWork, {{263, 1, f.value}});
      call(ground ? copy.ground_parts : copy.flight_part, kWork, f.flag);
      for (uint32_t off = 248; off < 272; ++off) {
        const bool written = ground ? (off == 255 || off == 259) : off == 263;
        EXPECT_EQ(peek8(kWork + off), written ? f.value : uint32_t(pattern_at(off))) << "+" << off;
      }
    }
  }
}

// The set-up over a patterned work: every field it names, the ground height
// (-300) as its y, and nothing else; the state is left alone.
TEST_P(TownRoamerRows, TheSetUpWritesItsFieldsAndStandsOnTheGround) {
  const roamer_copy& copy = GetParam();
  fill_pattern(kWork, 960);
  poke8(kWork + 0, 0x01);
  poke8(kWork + 8, 5);
  const std::vector<uint8_t> expected = set_up_expected();
  EXPECT_EQ(expected[0], 0x03u) << "the drawn bit";
  import_calls.clear();
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}});
  call(copy.init, kWork);
  EXPECT_TRUE(writes_only(kWork, expected, {}));
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  ASSERT_EQ(calls_of("func_80048E6C").size(), 1u);
  EXPECT_EQ(calls_of("func_80048E6C")[0].args[0], kWork);
}

// Wall contact counts frames (a signed byte); the 61st turns it about to
// (rand & 63) + heading + 2000.
TEST_P(TownRoamerRows, SixtyOneFramesOfWallContactTurnTheFlyerAbout) {
  const roamer_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t contact, frames;
    uint32_t frames_after, state_after, target_after;
  } cases[] = {
      {"no contact", 0, 60, 60, 6, 0x777},
      {"the 60th frame", 4, 59, 60, 6, 0x777},
      {"the 61st frame", 4, 60, 0, 8, 956},
      {"past 61", 0x100, 70, 0, 8, 956},
      {"a negative count", 1, 0xFB, 0xFC, 6, 0x777},
      {"127 wraps to -128", 1, 127, 0x80, 6, 0x777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Flying over what the slot held (the kit's pattern), the target
    // heading as the last turn about left it.
    fill_pattern(kWork, 960);
    poke16(kWork + 102, 0x777);
    poke8(kWork + 8, 6);
    poke8(kWork + 12, c.frames);
    poke16(kWork + 86, 3000);
    draw = 0x1234;  // 52 of 63
    std::vector<field_value> fields;
    if (c.contact) fields.push_back({12, 1, c.frames_after});
    if (c.state_after == 8) {
      fields.push_back({8, 1, 8});
      fields.push_back({102, 2, c.target_after});
      expect_calls({{"rand"}});
    } else {
      expect_calls({});
    }
    expect_effect(kWork, fields);
    call(copy.rand_turn, kWork, c.contact);
    EXPECT_EQ(peek8(kWork + 12), c.frames_after);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    EXPECT_EQ(peek16(kWork + 102), c.target_after);
    EXPECT_EQ(peek16(kWork + 86), 3000u);
  }
}

// Started in flight: set up, animation 3 from frame rand & 3, the flight
// look, 80 units above the ground and rising at 16, the take-off sound.
TEST_P(TownRoamerRows, AFlyerStartedInTheAirSetsUpAboveTheGround) {
  const roamer_copy& copy = GetParam();
  fill_pattern(kWork, 960);
  poke8(kWork + 8, 0);
  put_svector(kWork + 20, 1500, 0x123, -2500);
  draw = 0x1236;
  const std::vector<uint8_t> set_up = set_up_expected();
  import_calls.clear();
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_80048E6C", {kWork}},
                {"rand"},
                {"func_800322A8", {kWork, 3, 2}},
                {"Sound_call2", {265, kWork + 20}}});
  call(copy.flight_start, kWork);
  // The set-up's fields, then the flight's over them.
  EXPECT_TRUE(writes_only(kWork, set_up,
                          {{8, 1, 1},
                           {22, 2, 0xFE84},
                           {32, 4, 0xFE840000u},
                           {70, 2, 0xFFF0},
                           {116, 1, 1},
                           {255, 1, 0},
                           {259, 1, 0},
                           {263, 1, 0xFF}}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  expect_svector(kWork + 20, 1500, -380, -2500);
  EXPECT_EQ(peek32(kWork + 32), 0xFE840000u);
  EXPECT_EQ(peek16(kWork + 70), 0xFFF0u);
  EXPECT_EQ(peek8(kWork + 116), 1u);
  EXPECT_EQ(peek8(kWork + 255), 0u);
  EXPECT_EQ(peek8(kWork + 259), 0u);
  EXPECT_EQ(peek8(kWork + 263), 0xFFu);
  EXPECT_EQ(peek16(kWork + 68), 128u) << "set up first";
  EXPECT_EQ(peek32(kWork + 120), copy.animations);
  const std::vector<port_test::import_call> anims = calls_of("func_800322A8");
  ASSERT_EQ(anims.size(), 1u);
  EXPECT_EQ(anims[0].args[0], kWork);
  EXPECT_EQ(anims[0].args[1], 3u);
  EXPECT_EQ(anims[0].args[2], 2u);
  const std::vector<port_test::import_call> sounds = calls_of("Sound_call2");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].args[0], 265u);
  EXPECT_EQ(sounds[0].args[1], kWork + 20);
}

}  // namespace town_roamer_rows
