// The field casts' cell scripts: halfword scripts examined at the current
// index (markers taken as cells for a frame, the -1 guard, unchanged cells
// not applied), the global byte scripts examined one ahead, the 1444-byte
// actor's animation restart at +1250, the model actor's first and second
// frames, and the halfword actor's hold flag.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace cast_uv_scripts_test {

constexpr uint32_t kActor16 = 0x801028E8;
constexpr uint32_t kStep16 = 0x80102DD8;
constexpr uint32_t kBehaviours16 = 0x8011A420;
constexpr uint32_t kActor8 = 0x80102068;
constexpr uint32_t kStates8 = 0x8010D440;
constexpr uint32_t kModelActor = 0x80109834;
constexpr uint32_t kGlobalStart = 0x80117AA4;
constexpr uint32_t kGlobalStep = 0x80117B08;
constexpr uint32_t kGlobalA = 0x801219B0, kGlobalB = 0x801219BC;
constexpr uint32_t kGlobalCells = 0x80122B68;

constexpr uint32_t kWork = 0x801E8000;  // 1444 bytes
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kScriptA = 0x801EA000, kScriptB = 0x801EA100;
constexpr uint32_t kModel = 0x801EB000;

class CastUvScriptsTest : public port_test::StageLibraryTest {
 protected:
  CastUvScriptsTest()
      : StageLibraryTest({&q5_st0b::kModule, &q5_st0d::kModule, &q5_st17::kModule,
                          &q5_st19::kModule}) {
    declare_work(kWork, 1444);  // the actor, seeded off the pools
    load(&q5_st0b::kModule);
    answer_import("func_8002D404", [](const port_test::import_call& c) { return 0x100 + c.args[0]; });
    for (const char* quiet : {"func_8002D320", "func_80032488", "func_800322A8", "func_8002F9C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 1444, 0);
    poke32(kWork + 136, kModel);
  }
  void script16(uint32_t at, std::initializer_list<uint32_t> entries) {
    for (uint32_t e : entries) {
      poke16(at, e);
      at += 2;
    }
  }
  // Both channels started: cells 0, last -1, index 0.
  void start16() {
    put_words(kBlock, {0xFFFF0000, 0xFFFF0000, 0x00000000, kScriptA, kScriptB});
  }
  // The calls of a halfword step that applies `applied` ({cell, parts}; the
  // offsets as func_8002D404 answers them here) and its whole effect on the
  // block: each channel's index and its cell, which is the last applied.
  void expect_step16(uint32_t index_a, uint32_t cell_a, uint32_t index_b, uint32_t cell_b,
                     const std::vector<std::vector<uint32_t>>& applied) {
    std::vector<port_test::expected_call> calls;
    for (const auto& a : applied) {
      calls.push_back({"func_8002D404", {a[0], 51u, 55u, 5u}});
      calls.push_back({"func_8002D320", {kModel, a[1], 0x100 + a[0]}});
    }
    expect_calls(calls);
    expect_effect(kBlock, 20,
                  {{0, 2, cell_a}, {2, 2, cell_a}, {4, 2, index_a},
                   {6, 2, cell_b}, {8, 2, cell_b}, {10, 2, index_b}});
  }
  // (cell, parts) of each applied change since the last call.
  std::vector<std::vector<uint32_t>> applied() {
    std::vector<std::vector<uint32_t>> out;
    const auto cells = calls_of("func_8002D404");
    const auto parts = calls_of("func_8002D320");
    for (size_t i = 0; i < cells.size() && i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].args[0], kModel);
      EXPECT_EQ(parts[i].args[2], 0x100 + cells[i].args[0]);
      EXPECT_EQ(cells[i].args[1], 51u);
      EXPECT_EQ(cells[i].args[2], 55u);
      EXPECT_EQ(cells[i].args[3], 5u);
      out.push_back({cells[i].args[0], parts[i].args[1]});
    }
    import_calls.clear();
    return out;
  }
};

using cells = std::vector<std::vector<uint32_t>>;

// [5, 6, 0x3FFF] shows 6, then takes 0x3FFF and holds; [5, 5, 5, 0x3FFF]
// applies 5 once (the -1 guard), nothing while unchanged, then 0x3FFF.
TEST_F(CastUvScriptsTest, HalfwordScriptsTakeTheirMarkersAsCells) {
  script16(kScriptA, {5, 6, 0x3FFF});
  script16(kScriptB, {5, 5, 5, 0x3FFF});
  start16();
  expect_step16(1, 6, 1, 5, {{6, 0x0010000F}, {5, 0x00120011}});
  call(kStep16, kWork, kBlock);
  EXPECT_EQ(applied(), (cells{{6, 0x0010000F}, {5, 0x00120011}}));
  expect_step16(2, 0x3FFF, 2, 5, {{0x3FFF, 0x0010000F}});
  call(kStep16, kWork, kBlock);
  EXPECT_EQ(applied(), (cells{{0x3FFF, 0x0010000F}}));
  expect_step16(2, 0x3FFF, 3, 0x3FFF, {{0x3FFF, 0x00120011}});
  call(kStep16, kWork, kBlock);
  EXPECT_EQ(applied(), (cells{{0x3FFF, 0x00120011}}));
  expect_step16(2, 0x3FFF, 3, 0x3FFF, {});
  call(kStep16, kWork, kBlock);
  EXPECT_EQ(applied(), cells{});
  EXPECT_EQ(peek16(kBlock + 4), 2u) << "A holds on its marker";
  EXPECT_EQ(peek16(kBlock + 10), 3u);

  // A restart marker is the cell for one frame, then entry 0 shows.
  script16(kScriptA, {7, 8, 0x7FFF});
  script16(kScriptB, {1, 0x3FFF});
  start16();
  // B takes its marker at index 1 in the first frame (its last applied was
  // 0) and holds there.
  const struct {
    uint32_t index_a, cell_a;
    cells applied;
  } frames[] = {{1, 8, {{8, 0x0010000F}, {0x3FFF, 0x00120011}}},
                {2, 0x7FFF, {{0x7FFF, 0x0010000F}}},
                {0, 7, {{7, 0x0010000F}}},
                {1, 8, {{8, 0x0010000F}}},
                {2, 0x7FFF, {{0x7FFF, 0x0010000F}}}};
  std::vector<uint32_t> shown;
  for (const auto& f : frames) {
    expect_step16(f.index_a, f.cell_a, 1, 0x3FFF, f.applied);
    call(kStep16, kWork, kBlock);
    import_calls.clear();
    shown.push_back(peek16(kBlock));
  }
  EXPECT_EQ(shown, (std::vector<uint32_t>{8, 0x7FFF, 7, 8, 0x7FFF}));
}

// The halfword actor: its behaviour by +9, the animation ticked unless
// +13 holds it, the scripts stepped in any case.
TEST_F(CastUvScriptsTest, TheHalfwordActorHoldsItsAnimationNotItsScripts) {
  script16(kScriptA, {5, 6, 0x3FFF});
  script16(kScriptB, {5, 6, 0x3FFF});
  put_words(kBehaviours16, {0x801E0600, 0x801E0610});
  for (uint32_t hold : {0u, 1u}) {
    SCOPED_TRACE(hold);
    start16();
    address_calls.clear();
    poke8(kWork + 9, 1);
    poke8(kWork + 13, hold);
    // The behaviour, the tick unless held, then both channels' first cell.
    std::vector<port_test::expected_call> calls{{0x801E0610u, {kWork}}};
    if (!hold) calls.push_back({"func_80032488", {kWork}});
    for (uint32_t parts : {0x0010000Fu, 0x00120011u}) {
      calls.push_back({"func_8002D404", {6u, 51u, 55u, 5u}});
      calls.push_back({"func_8002D320", {kModel, parts, 0x106u}});
    }
    expect_calls(calls);
    expect_effect(kWork, {{1248, 2, 6}, {1250, 2, 6}, {1252, 2, 1},
                          {1254, 2, 6}, {1256, 2, 6}, {1258, 2, 1}});
    call(kActor16, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0610u);
    EXPECT_EQ(calls_of("func_80032488").size(), hold ? 0u : 1u);
    EXPECT_EQ(applied().size(), 2u);
  }
}

// Global byte scripts, examined one ahead: [3, 4, 127] shows 4, 3, 4, 3
// with the index 1, 0, 1, 0; [3, 126] shows 3 with the index at 0; the
// cells go to the work's bytes +360 and +361. Stage 17's global step (its
// channels started by the start routine), its face step over the second
// block, and stage 19's global step.
TEST_F(CastUvScriptsTest, GlobalScriptsLookOneAhead) {
  const struct {
    const char* what;
    const port::module_def* module;
    uint32_t step, scripts, channels;
    bool started;
  } copies[] = {{"q5_st17 global", &q5_st17::kModule, kGlobalStep, kGlobalCells + 8, kGlobalCells, true},
                {"q5_st17 faces", &q5_st17::kModule, 0x80118BB4, 0x80122B78, 0x80122B80, false},
                {"q5_st19 global", &q5_st19::kModule, 0x80111C6C, 0x8011F4C0, 0x8011F4B8, false}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.what);
    load(c.module);
    put_words(kScriptA, {0x007F0403});
    put_words(kScriptB, {0x00007E03});
    fill(c.channels, 6, 0xEE);
    // The two channels' cell, shown and index bytes and their script words.
    also_writes(c.channels, 6);
    also_writes(c.scripts, 8);
    if (c.started) {
      poke32(kGlobalA + 8, kScriptA);
      poke32(kGlobalB + 8, kScriptB);
      expect_calls({});
      expect_effect(kGlobalCells, 16,
                    {{0, 2, 0}, {2, 1, 0}, {3, 2, 0}, {5, 1, 0}, {8, 4, kScriptA},
                     {12, 4, kScriptB}});
      call(kGlobalStart, 2);
      EXPECT_EQ(bytes(kGlobalCells, 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
      EXPECT_EQ(words(kGlobalCells + 8, 2), (std::vector<uint32_t>{kScriptA, kScriptB}));
    } else {
      fill(c.channels, 6, 0);
      put_words(c.scripts, {kScriptA, kScriptB});
    }
    std::vector<uint32_t> a, index, b;
    for (uint32_t frame = 0; frame < 4; ++frame) {
      // A: 4 at index 1, 3 at index 0 in turn; B holds 3 at index 0.
      const uint32_t cell = frame % 2 == 0 ? 4 : 3;
      expect_calls({});
      expect_effect(kWork, {{360, 1, cell}, {361, 1, 3}});
      expect_effect(c.channels, 6,
                    {{0, 1, cell}, {1, 1, cell}, {2, 1, 1 - frame % 2}, {3, 1, 3}, {4, 1, 3},
                     {5, 1, 0}});
      call(c.step, kWork);
      a.push_back(peek8(kWork + 360));
      index.push_back(peek8(c.channels + 2));
      b.push_back(peek8(kWork + 361));
    }
    EXPECT_EQ(a, (std::vector<uint32_t>{4, 3, 4, 3}));
    EXPECT_EQ(index, (std::vector<uint32_t>{1, 0, 1, 0}));
    EXPECT_EQ(b, (std::vector<uint32_t>{3, 3, 3, 3}));
    EXPECT_EQ(peek8(c.channels + 5), 0u);
    EXPECT_EQ(peek8(c.channels + 1), 3u) << "the copy of cell A";
  }
}

// The 1444-byte actor: its state routine gets the event state and its
// block; a behaviour that keeps the animation ticks it; one that changes
// it starts the new one at the frame in +1250, without a tick.
TEST_F(CastUvScriptsTest, TheByteActorRestartsAChangedAnimationAtItsFrame) {
  load(&q5_st0d::kModule);
  put_words(kStates8, {0x801E0700, 0x801E0710});
  put_words(kScriptA, {0x00007E01});
  put_words(kBlock + 4, {kScriptA, kScriptA});
  poke8(kWork + 8, 1);
  poke8(kWork + 172, 3);
  poke16(kWork + 1250, uint32_t(-7));
  // The places and angles that the history copies.
  put_words(kWork + 20, {0x00110012, 0x00130014, 0x00150016, 0x00170018, 0x0019001A,
                         0x001B001C});
  put_words(kWork + 84, {0x01230456, 0x07890ABC});
  uint32_t next_anim = 3;
  by_address = [&](const port_test::address_call&) {
    poke8(kWork + 172, next_anim);
    return 0u;
  };
  // The behaviour keeps animation 3: the cells (cell 1 of both channels,
  // the hold one ahead keeping index 0), then the tick.
  expect_calls({{0x801E0710u, {kWork, 0x800C4C48u, kBlock}},
                {"func_8002D404", {1u, 42u, 51u, 6u}},
                {"func_8002D320", {kModel, 0x00110010u, 0x101u}},
                {"func_8002D404", {1u, 42u, 51u, 6u}},
                {"func_8002D320", {kModel, 0x00130012u, 0x101u}},
                {"func_80032488", {kWork}}});
  std::vector<field_value> effect = start_copies(bytes(kWork, 1444));
  effect.insert(effect.end(), {{173, 1, 3},
                               {1260, 1, 1},
                               {1261, 1, 1},
                               {1262, 1, 0},
                               {1263, 1, 1},
                               {1264, 1, 1},
                               {1265, 1, 0}});
  expect_effect(kWork, effect);
  call(kActor8, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0710u);
  EXPECT_EQ(address_calls[0].args[1], 0x800C4C48u);
  EXPECT_EQ(address_calls[0].args[2], kBlock);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_TRUE(calls_of("func_800322A8").empty());
  EXPECT_EQ(peek8(kBlock + 12), 1u) << "the byte scripts stepped";

  import_calls.clear();
  next_anim = 9;
  // The behaviour's new animation 9 starts at frame -7, without a tick; the
  // cells are unchanged.
  expect_calls({{0x801E0710u, {kWork, 0x800C4C48u, kBlock}},
                {"func_800322A8", {kWork, 9u, uint32_t(-7)}}});
  expect_effect(kWork, {{172, 1, 9}, {173, 1, 3}});
  call(kActor8, kWork);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args[1], 9u);
  EXPECT_EQ(starts[0].args[2], uint32_t(-7));
  EXPECT_EQ(peek8(kWork + 173), 3u);
}

// The model actor's first frame sets it up and starts animation 0 without
// a tick; its second frame ticks once.
TEST_F(CastUvScriptsTest, TheModelActorSetsUpThenAnimates) {
  load(&q5_st0d::kModule);
  put_words(kWork + 20, {0x00210022, 0x00230024, 0x00250026, 0x00270028, 0x0029002A,
                         0x002B002C});
  put_words(kWork + 84, {0x03210654, 0x09870CBA});
  poke32(kWork + 120, 0x5A5A5A5A);
  expect_calls({{"func_8002F9C4", {kWork, 0u}}, {"func_800322A8", {kWork, 0u, 0u}}});
  std::vector<field_value> first = start_copies(bytes(kWork, 1444));
  first.insert(first.end(), {{0, 1, 2},
                             {8, 1, 1},
                             {120, 4, 0},
                             {172, 2, 0xFF00},
                             {344, 2, 512},
                             {346, 2, 512},
                             {348, 2, 512},
                             {350, 2, 0x4210}});
  expect_effect(kWork, first);
  call(kModelActor, kWork);
  EXPECT_EQ(peek8(kWork), 2u);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(peek16(kWork + 172), 0xFF00u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  import_calls.clear();
  // The history takes the animation's number into its previous value.
  expect_calls({{"func_80032488", {kWork}}});
  expect_effect(kWork, {{173, 1, 0}});
  call(kModelActor, kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_TRUE(calls_of("func_800322A8").empty());
}

}  // namespace cast_uv_scripts_test
