// Stage 02's and stage 1E's palette animation rows (the script step by its
// own entry), the scene models' sprite sequencers (the band cycle, the band sequences with their wrap and
// borrowed values, the cell grid's corners), the group routine, the linked
// actor's switch and the state step.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace sprite_seq_test {

struct seq_copy {
  const port::module_def* module;
  uint32_t clut_init, clut_run, clut_apply, clut_step, scripts, slots;
  uint32_t band_cycle, band48, band48b, band48c, cell40, models;
  uint32_t seq_a, seq_b, seq_c, seq_cell, spawn, routines;
};
const seq_copy kCopies[] = {
    {&q5_st02::kModule, 0x80105D5C, 0x80105DF8, 0x80105E60, 0x80106054, 0x80107D0C, 0x80107D78, 0x80106200, 0x8010628C,
     0x8010636C, 0x8010644C, 0x8010652C, 0x801066E4, 0x80107E4C, 0x80107E68, 0x80107E74,
     0x80107E88, 0x80106108, 0x80107EA0},
    {&q5_st1e::kModule, 0x801033B4, 0x80103450, 0x801034B8, 0x801036AC, 0x80105AA0, 0x80105B0C, 0x80103858, 0x801038E4,
     0x801039C4, 0x80103AA4, 0x80103B84, 0x80103D3C, 0x80105BE0, 0x80105BFC, 0x80105C08,
     0x80105C1C, 0x80103760, 0x80105C34},
};

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kSheet = 0x801E8400;
constexpr uint32_t kTable = 0x801E8800;  // the frame's entries
constexpr uint32_t kScript = 0x801E9000;
constexpr uint32_t kClut = 0x800AD168;

class SpriteSeqTest : public port_test::StageLibraryTest {
 protected:
  SpriteSeqTest() : StageLibraryTest({&q5_st02::kModule, &q5_st1e::kModule}) {
    load(&q5_st02::kModule);
    answer_import("func_8002DC84", [this](const port_test::import_call& c) {
      frames.push_back(c.args[3]);
      poke32(c.args[0] + 8, kTable);
      return 0u;
    });
    answer_import("func_8002DD1C", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 8; ++i) poke8(c.args[0] + i, peek8(c.args[1] + 8 * c.args[2] + i));
      return 0u;
    });
    answer_import("func_8002DE04", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 8; ++i) poke8(c.args[0] + 8 * c.args[1] + i, peek8(c.args[2] + i));
      return 0u;
    });
    for (const char* quiet : {"func_800176DC", "Close_EVE_WORK"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill_pattern(kWork, 40);
    declare_work(kWork, 40);  // the rows' and sequencers' work, seeded off the pools
    // The frame's two 8-byte entries, which the sheet lookup points the
    // sequencers at.
    also_writes(kTable, 16);
    poke32(kWork + 28, kSheet);
    put_words(kTable, {0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4});
  }
  // The x bytes (+0, +2, +4, +6) of entry `e`.
  std::vector<uint32_t> xs(uint32_t e) {
    return {peek8(kTable + 8 * e), peek8(kTable + 8 * e + 2), peek8(kTable + 8 * e + 4),
            peek8(kTable + 8 * e + 6)};
  }
  void sequence(uint32_t at, std::initializer_list<std::array<uint8_t, 2>> entries) {
    for (const auto& e : entries) {
      poke8(at, e[0]);
      poke8(at + 1, e[1]);
      at += 2;
    }
  }

  // The sheet lookup of `frame`, the copy of entry 0 and its store back,
  // through the routine's own record and entry.
  std::vector<port_test::expected_call> entry_calls(uint32_t frame) {
    return {{"func_8002DC84", {port_test::any_word, kSheet, 0u, frame}},
            {"func_8002DD1C", {port_test::any_word, kTable, 0u}},
            {"func_8002DE04", {kTable, 0u, port_test::any_word}}};
  }

  // The frame's entry 0 as the sequencer stores it back: the x bytes +0,
  // +2, +4, +6 given (8-bit), the y bytes as the copy took them; entry 1
  // kept.
  void expect_entry0(uint32_t x0, uint32_t x2, uint32_t x4, uint32_t x6) {
    expect_effect(kTable, 16, {{0, 1, x0 & 0xFF}, {2, 1, x2 & 0xFF}, {4, 1, x4 & 0xFF}, {6, 1, x6 & 0xFF}});
  }

  std::vector<uint32_t> frames;
};

// The palette rows: a copying slot of 40 colours copies 32 in an entry's
// first frame; an end entry of duration 0 met at set-up releases the work;
// a blending slot writes the previous colours at t = 0 and the current
// ones at t = m (bit 15 set), each entry lasting duration + 1 frames.
TEST_F(SpriteSeqTest, PaletteRowsCopyBlendAndEnd) {
  for (const seq_copy& c : kCopies) {
    SCOPED_TRACE(c.clut_init);
    load(c.module);
    import_calls.clear();
    fill_pattern(kWork, 40);
    poke8(kWork + 3, 1);
    poke32(c.scripts + 4, kScript);
    put_words(kScript, {0x00010000, 0x00020001, 0x80020002});  // (0,0) d1; (1,0) d2; (2,0) d2 loop
    poke16(c.slots + 6, 16);
    poke16(c.slots + 8, 40);
    poke16(c.slots + 10, 0);
    // Entry 0's colours become the previous ones, entry 1 is current.
    expect_effect(kWork, {{8, 1, 1}, {12, 1, 2}, {13, 1, 0}, {20, 4, kClut}, {24, 4, kClut + 2},
                          {28, 4, kScript}, {32, 4, kScript + 4}});
    call(c.clut_init, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());
    expect_effect(kWork, {{13, 1, 1}});
    call(c.clut_run, kWork);  // t = 1 of entry 1's 2
    EXPECT_TRUE(calls_of("func_800176DC").empty());
    expect_effect(kWork, {{13, 1, 2}});
    call(c.clut_run, kWork);
    // t passes 2: entry 2 starts, entry 1's colours copied (40 colours: 2 blocks).
    expect_calls({{"func_800176DC", {kClut + 2, kClut + 32, 2u}}});
    expect_effect(kWork, {{12, 1, 2}, {13, 1, 0}, {20, 4, kClut + 2}, {24, 4, kClut + 4},
                          {32, 4, kScript + 8}});
    call(c.clut_run, kWork);
    const auto copies = calls_of("func_800176DC");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].args[0], kClut + 2);
    EXPECT_EQ(copies[0].args[1], kClut + 32);
    EXPECT_EQ(copies[0].args[2], 2u) << "40 colours copy 32";
    expect_effect(kWork, {{13, 1, 1}});
    call(c.clut_run, kWork);
    expect_effect(kWork, {{13, 1, 2}});
    call(c.clut_run, kWork);
    // Entry 2's 0x80 loops back to entry 0 (1 frame), entry 2's colours copied.
    expect_calls({{"func_800176DC", {kClut + 4, kClut + 32, 2u}}});
    expect_effect(kWork, {{12, 1, 1}, {13, 1, 0}, {20, 4, kClut + 4}, {24, 4, kClut},
                          {32, 4, kScript}});
    call(c.clut_run, kWork);
    EXPECT_EQ(peek32(kWork + 32), kScript) << "0x80 loops back to entry 0";

    put_words(kScript, {0xFF000000});
    import_calls.clear();
    expect_calls({{"Close_EVE_WORK", {kWork}}});
    expect_effect(kWork, {{8, 1, 1}, {12, 1, 0}, {13, 1, 0}, {20, 4, kClut}, {24, 4, kClut},
                          {28, 4, kScript}, {32, 4, kScript}});
    call(c.clut_init, kWork);
    EXPECT_EQ(calls_of("Close_EVE_WORK").size(), 1u) << "an end entry of duration 0";
  }

  // Blending from colour 0x0421 (1, 1, 1) to 0x7FFF over 4 frames.
  for (const seq_copy& c : kCopies) {
    SCOPED_TRACE(c.clut_apply);
    load(c.module);
    fill_pattern(kWork, 40);
    poke8(kWork + 3, 1);
    poke32(c.scripts + 4, kScript);
    put_words(kScript, {0x00000000, 0x00040001});
    poke16(kClut, 0x0421);
    poke16(kClut + 2, 0x7FFF);
    poke16(kClut + 200, 0x1234);
    also_writes(kClut + 200, 2);  // the blended colour, entry 100 of the palette
    poke16(c.slots + 6, 100);
    poke16(c.slots + 8, 1);
    poke16(c.slots + 10, 1);
    expect_effect(kWork, {{8, 1, 1}, {12, 1, 4}, {13, 1, 0}, {20, 4, kClut}, {24, 4, kClut + 2},
                          {28, 4, kScript}, {32, 4, kScript + 4}});
    call(c.clut_init, kWork);
    expect_effect(kWork, {});
    expect_effect(kClut + 200, 2, {{0, 2, 0x8421}});  // the previous colour, bit 15 set
    call(c.clut_apply, kWork);
    EXPECT_EQ(peek16(kClut + 200), 0x8421u) << "t = 0";
    poke8(kWork + 13, 4);
    expect_effect(kWork, {});
    expect_effect(kClut + 200, 2, {{0, 2, 0xFFFF}});  // the current colour
    call(c.clut_apply, kWork);
    EXPECT_EQ(peek16(kClut + 200), 0xFFFFu) << "t = m";
  }
}

// The script step by its own entry: the current colours become the
// previous ones; an entry below 0x80 goes on to the next, 0x80 | n jumps to
// entry n, 0xFF stays (and ends the script once its steps have passed);
// the new entry's steps, t = 0 and its colours' address.
TEST_F(SpriteSeqTest, TheScriptStepMovesJumpsOrEnds) {
  const struct {
    const char* what;
    uint32_t control;
    uint8_t duration, elapsed;
    uint32_t result, entry, steps, colours;
  } cases[] = {
      {"next entry", 0x05, 3, 1, 0, kScript + 8, 11, kClut + 2048 + 34},
      {"jump to entry 2", 0x82, 3, 1, 0, kScript + 8, 11, kClut + 2048 + 34},
      {"jump to entry 0", 0x80, 3, 1, 0, kScript, 7, kClut + 1024 + 10},
      {"last entry, steps not yet passed", 0xFF, 3, 1, 0, kScript + 4, 0, kClut + 1536 + 18},
      {"last entry, steps passed", 0xFF, 3, 3, 0xFFFFFFFF, kScript + 4, 0, 0},
  };
  for (const seq_copy& c : kCopies) {
    load(c.module);
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.clut_step << " " << k.what);
      // Entries: (5, 2) 7 steps; (9, 3) this one; (17, 4) 11 steps.
      put_words(kScript, {0x00070205, 0x00000309 | k.control << 24, 0x000B0411});
      fill_pattern(kWork, 40);
      const uint32_t state = peek8(kWork + 8);
      poke8(kWork + 12, k.duration);
      poke8(kWork + 13, k.elapsed);
      poke32(kWork + 24, 0x800AD500);
      poke32(kWork + 28, kScript);
      poke32(kWork + 32, kScript + 4);
      std::vector<field_value> fields = {{20, 4, 0x800AD500}, {32, 4, k.entry}};
      if (k.result == 0) fields.insert(fields.end(), {{12, 1, k.steps}, {13, 1, 0}, {24, 4, k.colours}});
      expect_effect(kWork, fields);
      EXPECT_EQ(call(c.clut_step, kWork), k.result);
      EXPECT_EQ(peek32(kWork + 20), 0x800AD500u);
      EXPECT_EQ(peek32(kWork + 32), k.entry);
      if (k.result != 0) {
        EXPECT_EQ(peek8(kWork + 13), 3u);
        EXPECT_EQ(peek32(kWork + 24), 0x800AD500u);
        continue;
      }
      const uint32_t column = peek8(k.entry), row = peek8(k.entry + 1);
      EXPECT_EQ(peek8(kWork + 13), 0u);
      EXPECT_EQ(peek8(kWork + 12), peek8(k.entry + 2));
      EXPECT_EQ(peek32(kWork + 24), 0x800AD168u + 512 * row + 2 * column);
      EXPECT_EQ(peek8(kWork + 8), state) << "the step leaves the state";
    }
  }
}

// Band cycle: frames 1-7 band 0, 8-15 band 64, ..., 32-39 band 0 again;
// x bytes 6, 1, 61, 63 from the band, the y bytes as they were.
TEST_F(SpriteSeqTest, TheBandCycleStepsEveryEightFrames) {
  for (const seq_copy& c : kCopies) {
    SCOPED_TRACE(c.band_cycle);
    load(c.module);
    // The sequencer's frame counter at 0 on its sheet.
    fill_pattern(kWork, 40);
    poke8(kWork + 12, 0);
    poke32(kWork + 28, kSheet);
    put_words(kTable, {0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4});
    frames.clear();
    std::vector<uint32_t> bands;
    for (int frame = 1; frame <= 40; ++frame) {
      expect_calls(entry_calls(4));
      expect_effect(kWork, {{12, 1, uint32_t(frame)}});
      const uint32_t band = uint32_t(frame * 8) & 0xC0;
      expect_entry0(band + 6, band + 1, band + 61, band + 63);
      call(c.band_cycle, kWork);
      bands.push_back(peek8(kTable) - 6);
    }
    std::vector<uint32_t> expected;
    for (int frame = 1; frame <= 40; ++frame) expected.push_back(uint32_t((frame * 8) & 0xC0));
    EXPECT_EQ(bands, expected);
    EXPECT_EQ(bands[6], 0u);
    EXPECT_EQ(bands[7], 64u);
    EXPECT_EQ(bands[31], 0u);
    EXPECT_EQ(xs(0), (std::vector<uint32_t>{70, 65, 125, 127})) << "frame 40: band 64";
    EXPECT_EQ(peek8(kTable + 1), 0xA3u);
    EXPECT_EQ(frames.back(), 4u);
  }
}

// Band sequence with durations of 1: the index moves every frame and wraps
// from 13 to 0; the second sequencer keeps its own durations but the first
// one's values.
TEST_F(SpriteSeqTest, BandSequencesAdvanceWrapAndBorrowValues) {
  for (const seq_copy& c : kCopies) {
    SCOPED_TRACE(c.band_cycle);
    load(c.module);
    // The sequencers' count and index at 0 on their sheet.
    fill_pattern(kWork, 40);
    put_fields(kWork, {{12, 1, 0}, {13, 1, 0}});
    poke32(kWork + 28, kSheet);
    put_words(kTable, {0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4});
    frames.clear();
    for (uint32_t i = 0; i < 14; ++i) sequence(c.seq_a + 2 * i, {{uint8_t(i), 1}});
    std::vector<uint32_t> indexes;
    for (int frame = 1; frame <= 15; ++frame) {
      expect_calls(entry_calls(4));
      expect_effect(kWork, {{12, 1, 0}, {13, 1, uint32_t(frame % 14)}});
      const uint32_t v = uint32_t(frame % 14);  // the new index's value
      expect_entry0(v * 48 + 1, v * 48 + 46, v * 48 + 1, v * 48 + 46);
      call(c.band48, kWork);
      indexes.push_back(peek8(kWork + 13));
    }
    EXPECT_EQ(indexes, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1}));
    EXPECT_EQ(xs(0), (std::vector<uint32_t>{49, 94, 49, 94})) << "value 1";
    EXPECT_EQ(frames.back(), 4u);

    put_fields(kWork, {{12, 1, 0}, {13, 1, 0}});
    sequence(c.seq_b, {{9, 2}, {9, 2}, {9, 2}, {9, 2}, {9, 2}});
    expect_calls(entry_calls(5));
    expect_effect(kWork, {{12, 1, 1}});
    expect_entry0(46, 46, 1, 1);
    call(c.band48b, kWork);
    EXPECT_EQ(peek8(kWork + 13), 0u);
    EXPECT_EQ(xs(0), (std::vector<uint32_t>{46, 46, 1, 1})) << "value 0 of the first table";
    expect_calls(entry_calls(5));
    expect_effect(kWork, {{12, 1, 0}, {13, 1, 1}});
    expect_entry0(94, 94, 49, 49);
    call(c.band48b, kWork);
    EXPECT_EQ(peek8(kWork + 13), 1u);
    EXPECT_EQ(peek8(kWork + 12), 0u);
    EXPECT_EQ(xs(0), (std::vector<uint32_t>{94, 94, 49, 49}));
    EXPECT_EQ(frames.back(), 5u);

    put_fields(kWork, {{12, 1, 0}, {13, 1, 5}});
    sequence(c.seq_c + 10, {{0, 3}});
    expect_calls(entry_calls(6));
    expect_effect(kWork, {{12, 1, 1}});
    expect_entry0(240, 287, 240, 287);
    call(c.band48c, kWork);
    EXPECT_EQ(xs(0), (std::vector<uint32_t>{240, 287 & 0xFF, 240, 287 & 0xFF})) << "value 5, 8-bit";
    EXPECT_EQ(frames.back(), 6u);
  }
}

// The cell sequence: value 7 is the cell at column 1, row 1 of 40 pixels;
// both entries of frame 7 are written whole.
TEST_F(SpriteSeqTest, TheCellSequenceWritesTwoEntriesOnItsGrid) {
  for (const seq_copy& c : kCopies) {
    SCOPED_TRACE(c.band_cycle);
    load(c.module);
    fill_pattern(kWork, 40);
    put_fields(kWork, {{12, 1, 0}, {13, 1, 0}});
    poke32(kWork + 28, kSheet);
    put_words(kTable, {0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4});
    frames.clear();
    sequence(c.seq_cell, {{3, 1}, {7, 5}});
    // Both entries are built whole, so none is copied first.
    expect_calls({{"func_8002DC84", {port_test::any_word, kSheet, 0u, 7u}},
                  {"func_8002DE04", {kTable, 0u, port_test::any_word}},
                  {"func_8002DE04", {kTable, 1u, port_test::any_word}}});
    expect_effect(kWork, {{12, 1, 0}, {13, 1, 1}});
    // Value 7: x 40, y 40; both entries' corners.
    expect_effect(kTable, 16, {{0, 1, 75}, {1, 1, 124}, {2, 1, 78}, {3, 1, 143},
                               {4, 1, 44}, {5, 1, 124}, {6, 1, 41}, {7, 1, 143},
                               {8, 1, 72}, {9, 1, 105}, {10, 1, 75}, {11, 1, 124},
                               {12, 1, 47}, {13, 1, 105}, {14, 1, 44}, {15, 1, 124}});
    call(c.cell40, kWork);
    EXPECT_EQ(peek8(kWork + 13), 1u);
    EXPECT_EQ(bytes(kTable, 16), (std::vector<uint8_t>{75, 124, 78, 143, 44, 124, 41, 143,  //
                                                       72, 105, 75, 124, 47, 105, 44, 124}));
    EXPECT_EQ(frames.back(), 7u);
  }
}

// The group spawns its models once (each copy's spawner is compiled: it
// releases the group's work), then runs the subtype's routine; the linked
// actor switches to behaviour 4 only while word +16 is 0; the state step
// adds 1.
TEST_F(SpriteSeqTest, GroupLinkAndStateRoutines) {
  answer_import("func_800316BC", [](const port_test::import_call&) { return 0u; });
  answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
  for (const seq_copy& c : kCopies) {
    SCOPED_TRACE(c.models);
    load(c.module);
    address_calls.clear();
    import_calls.clear();
    // The group's models not yet made.
    fill_pattern(kWork, 40);
    poke8(kWork + 3, 2);
    poke8(kWork + 15, 0);
    put_words(c.routines, {0x801E0500, 0x801E0510, 0x801E0520});
    expect_calls({{c.spawn, {kWork}}});
    expect_effect(kWork, {});
    call(c.models, kWork);
    poke8(kWork + 15, 1);
    expect_calls({{0x801E0520u, {kWork}}});
    expect_effect(kWork, {});
    call(c.models, kWork);
    // Both copies' spawners are compiled: they release the group's work
    // and call nothing by address; the subtype's routine is.
    std::vector<uint32_t> got;
    for (const port_test::address_call& a : address_calls) got.push_back(a.address);
    EXPECT_EQ(got, std::vector<uint32_t>{0x801E0520u});
    EXPECT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  }
  load(&q5_st02::kModule);
  constexpr uint32_t kLinked = 0x801E8100;
  fill_pattern(kLinked, 16);
  const std::vector<uint8_t> linked = bytes(kLinked, 16);
  poke32(kWork + 36, kLinked);
  declare_work(kLinked, 16);
  also_writes_works_listed(kWork + 36, 1);  // the linked actor the switch sets
  poke32(kWork + 16, 1);
  expect_effect(kWork, {});
  expect_effect(kLinked, {});
  call(0x80100950, kWork);
  EXPECT_EQ(peek8(kLinked + 9), linked[9]);
  poke32(kWork + 16, 0);
  expect_effect(kWork, {});
  expect_effect(kLinked, {{9, 2, 4}});
  call(0x80100950, kWork);
  EXPECT_EQ(bytes(kLinked + 8, 4), (std::vector<uint8_t>{linked[8], 4, 0, linked[11]}));
  poke8(kWork + 8, 5);
  expect_effect(kWork, {{8, 1, 6}});
  call(0x80104FE4, kWork);
  EXPECT_EQ(peek8(kWork + 8), 6u);
}

}  // namespace sprite_seq_test
