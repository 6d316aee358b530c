// q5_st00's event cast: the routine shapes of the first actor's tables on
// their frame markers, its cues to other cast slots, the two texture-cell
// channels (cues on the timeline, both step forms, the cells' grid and
// parts), and the class routine's set-up frame, body and player coupling.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_cast_test {

using port_test::expected_call;
using st00_stage::calls;

using st00_stage::operator+;

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kAnimFrames = 0x801E9000;  // animation n's first frame record at + 8 n
constexpr uint32_t kMarkedFrame = 0x801EA000;
constexpr uint32_t kModel = 0x801EB000;
constexpr uint32_t kCastTable = 0x800C4C6C;
constexpr uint32_t kSlot1 = 0x801E8400, kSlot3 = 0x801E8800, kSlot15 = 0x801E8C00;
constexpr uint32_t kGlow = 0x800A3B40;
constexpr uint32_t kTimelineCuts = 0x800C4C50, kTimelineFrame = 0x800C4C64;
constexpr uint32_t kPlayer = 0x800B51B0;

// The first actor's channels (script, counter, cue), script tables and cue
// lists; the second actor's.
struct channel_vars {
  uint32_t script, counter, cue, table;
};
constexpr channel_vars kCast1A{0x80122460, 0x80122464, 0x80122470, 0x8011C2A8};
constexpr channel_vars kCast1B{0x80122468, 0x8012246C, 0x80122474, 0x8011C2E0};
constexpr channel_vars kCast2A{0x80122478, 0x8012247C, 0x80122488, 0x8011C5CC};
constexpr uint32_t kCast1CuesA = 0x8011C338, kCast1CuesB = 0x8011C3A4;
constexpr uint32_t kCast1StartA = 0x8010C5D0, kCast1Step = 0x8010C6B8, kCast1Sync = 0x8010C820;
constexpr uint32_t kCast2StartA = 0x8010D8C0, kCast2Step = 0x8010D9A8;
constexpr uint32_t kCast1Main = 0x8010D824;
constexpr uint32_t kCast1States = 0x8011C4DC;
constexpr uint32_t kPartsA = 0x00110010, kPartsB = 0x00130012;
constexpr uint32_t kScripts = 0x80120000;
constexpr uint32_t kCueLists = 0x80120800;

class St00CastTest : public st00_stage::St00Test {
 protected:
  St00CastTest() : St00Test() {
    declare_work(kWork, 960);  // the actors, seeded outside the pools
    for (uint32_t w : {kSlot1, kSlot3, kSlot15}) declare_work(w, 960);
    also_writes_works_listed(port_test::kStageEventState + 36, 32);
    cast_channels_written();
    player_written();
    load(&q5_st00::kModule);
    // The actor over what its record held (the pattern), as the pool hands
    // it out and its spawn leaves it: header cleared, no timers in
    // +12..+15, its flags clear, its model bound, placed off the origin in
    // both forms.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 0);
    poke32(kWork + 136, kModel);
    put_svector(kWork + 20, kX, kY, kZ);
    put_words(kWork + 28, {uint32_t(kX) << 16, uint32_t(kY) << 16, uint32_t(kZ) << 16});
    mark(0);
    for (uint32_t n = 0; n < 64; ++n) poke8(kAnimFrames + 8 * n, 200 + n);
    poke32(kCastTable + 4 * 1, kSlot1);
    poke32(kCastTable + 4 * 3, kSlot3);
    poke32(kCastTable + 4 * 15, kSlot15);
    poke32(kCastTable + 4 * 16, kGlow);
    // A started animation shows its first frame record.
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke32(c.args[0] + 152, kAnimFrames + 8 * c.args[1]);
      return 0u;
    });
    // The cell's offset names the cell.
    answer_import("func_8002D404",
                  [](const port_test::import_call& c) { return 0x1000 + c.args[0]; });
    for (const char* quiet : {"func_8002D320", "func_80032488", "func_8002C8CC", "func_8002F9C4",
                              "func_80031988", "Sound_call"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t k = 0; k < 3; ++k) poke16(c.args[1] + 2 * k, peek32(c.args[0] + 4 * k) >> 16);
      return 0u;
    });
  }

  // The actor's place as the fixture gives it.
  static constexpr int32_t kX = 140, kY = -60, kZ = 310;

  // The running animation's current frame carries marker `v`.
  void mark(uint32_t v) {
    poke8(kMarkedFrame, v);
    poke32(kWork + 152, kMarkedFrame);
  }
  uint32_t step() { return peek8(kWork + 10); }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  // The cells shown since the last clear, as (parts word, cell).
  std::vector<std::pair<uint32_t, uint32_t>> shown() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : calls_of("func_8002D320")) {
      EXPECT_EQ(c.args[0], kModel);
      out.emplace_back(c.args[1], c.args[2] - 0x1000);
    }
    return out;
  }
  // Script s of channel ch: its records {cell, duration}.
  void put_script(const channel_vars& ch, uint32_t n, uint32_t at,
                  std::vector<std::pair<uint8_t, int16_t>> recs) {
    poke32(ch.table + 4 * n, at);
    for (const auto& [cell, d] : recs) {
      poke8(at, cell);
      poke8(at + 1, 0xEE);
      poke16(at + 2, uint16_t(d));
      at += 4;
    }
  }
  // A cue list of {cut and sub-cut, frame, script}; 255 ends it.
  void put_cues(uint32_t list_var, uint32_t at, std::vector<std::array<uint16_t, 3>> cues) {
    poke32(list_var, at);
    for (const auto& q : cues) {
      poke16(at, q[0]);
      poke16(at + 2, q[1]);
      poke16(at + 4, q[2]);
      at += 6;
    }
    poke16(at, 0x00FF);
  }
  // The frame record the start's stand-in shows for animation n.
  static field_value shows_anim(uint32_t n) { return {152, 4, kAnimFrames + 8 * n}; }
  // Animation n started at frame 0.
  static expected_call start(uint32_t n) { return {"func_800322A8", {kWork, n, 0}}; }
  // Cell n shown on a channel's parts: its offset in the grid of 42 x 51
  // cells, 6 a row, then the parts switched on the model.
  static calls show(uint32_t parts, uint32_t cell) {
    return {{"func_8002D404", {cell, 42, 51, 6}}, {"func_8002D320", {kModel, parts, 0x1000 + cell}}};
  }
  // What a call leaves in a channel's variables: its script pointer, its
  // frame counter and its cue pointer.
  void expect_channel(const channel_vars& ch, uint32_t script, uint32_t counter, uint32_t cue) {
    expect_effect(ch.script, 4, {{0, 4, script}});
    expect_effect(ch.counter, 2, {{0, 2, counter}});
    expect_effect(ch.cue, 4, {{0, 4, cue}});
  }
  // A cue pointer a call leaves.
  void expect_cue(const channel_vars& ch, uint32_t cue) { expect_effect(ch.cue, 4, {{0, 4, cue}}); }
  // The player following cast 1: its previous position (+44) is the
  // actor's position as the call starts, its position (+20) the actor's as
  // it ends.
  void expect_player(std::vector<uint32_t> before, std::vector<uint32_t> after) {
    expect_effect(kPlayer + 44, 6, {{0, 2, before[0]}, {2, 2, before[1]}, {4, 2, before[2]}});
    expect_effect(kPlayer + 20, 6, {{0, 2, after[0]}, {2, 2, after[1]}, {4, 2, after[2]}});
  }
  // A cast work's state X: +9 = X, +10 = 0.
  static std::vector<field_value> state_of(uint32_t x) { return {{9, 1, x}, {10, 1, 0}}; }
  void timeline(uint32_t cuts, uint32_t frame) {
    poke16(kTimelineCuts, cuts);
    poke32(kTimelineFrame, frame);
  }
};

struct mark_case {
  const char* name;
  uint32_t entry;
  uint32_t step_before, marker;
  uint32_t step_after;
  std::vector<uint32_t> anims;
  uint32_t byte;  // 0: none checked
  uint32_t value;
};

// The waits act on their marker only; the starts on every call; bytes set
// with them.
TEST_F(St00CastTest, MarkedStepsActOnTheirMarkerOnly) {
  const mark_case cases[] = {
      {"wait61", 0x8010CACC, 0, 61, 1, {}, 0, 0},
      {"wait61 off", 0x8010CACC, 0, 60, 0, {}, 0, 0},
      {"wait9", 0x8010D334, 2, 9, 3, {}, 0, 0},
      {"wait45 anim20", 0x8010CD04, 0, 45, 1, {20}, 0, 0},
      {"wait45 anim20 off", 0x8010CD04, 0, 44, 0, {}, 0, 0},
      {"wait23 hold", 0x8010CB4C, 0, 23, 1, {}, 12, 30},
      {"wait32 hold", 0x8010CC58, 1, 32, 2, {}, 13, 30},
      {"wait61 anim18", 0x8010CBF4, 0, 61, 1, {18}, 14, 2},
      {"wait38 anim34", 0x8010D0E4, 0, 38, 1, {34}, 13, 47},
      {"anim16", 0x8010CA18, 0, 77, 1, {16}, 14, 0},
      {"anim17", 0x8010CAFC, 3, 0, 4, {17}, 14, 1},
      {"anim21 restarts", 0x8010CDE4, 0, 0, 1, {21}, 0, 0},
      {"anim0 once", 0x8010C9C8, 0, 0, 1, {0}, 0, 0},
      {"anim0 once later", 0x8010C9C8, 1, 0, 1, {}, 0, 0},
      {"anim27 once", 0x8010D298, 0, 0, 1, {27}, 0, 0},
      {"anim48", 0x8010D09C, 4, 0, 5, {48}, 0, 0},
      {"anim26", 0x8010D1C8, 2, 9, 3, {26}, 0, 0},
      {"anim28", 0x8010D2EC, 1, 0, 2, {28}, 0, 0},
      {"anim31", 0x8010D61C, 3, 40, 4, {31}, 0, 0},
      {"wait63", 0x8010D6E8, 2, 63, 3, {}, 0, 0},
      {"wait63 off", 0x8010D6E8, 2, 62, 2, {}, 0, 0},
      {"cast 2 anim21 once", 0x8010DFB0, 0, 0, 1, {21}, 0, 0},
      {"cast 2 anim21 once later", 0x8010DFB0, 2, 0, 2, {}, 0, 0},
      {"cast 2 anim22 once", 0x8010E004, 0, 7, 1, {22}, 0, 0},
      {"cast 2 anim23 once", 0x8010E058, 0, 3, 1, {23}, 0, 0},
      {"cast 2 anim23 once later", 0x8010E058, 1, 0, 1, {}, 0, 0},
      {"anim29", 0x8010D3E8, 1, 5, 2, {29}, 0, 0},
      {"anim22 once", 0x8010CEB8, 0, 0, 1, {22}, 0, 0},
      {"anim32", 0x8010D718, 2, 0, 3, {32}, 0, 0},
      {"cast 2 anim19", 0x8010DEA4, 0, 4, 1, {19}, 0, 0},
      {"cast 2 anim28 once", 0x8010E248, 0, 0, 1, {28}, 0, 0},
      {"cast 2 wait15", 0x8010E31C, 1, 15, 2, {}, 0, 0},
      {"cast 2 wait15 off", 0x8010E31C, 1, 14, 1, {}, 0, 0},
      {"cast 4 anim16", 0x8010EDD4, 0, 0, 1, {16}, 0, 0},
      {"cast 4 wait119 anim20", 0x8010EF20, 1, 119, 2, {20}, 0, 0},
      {"cast 4 wait119 off", 0x8010EF20, 1, 118, 1, {}, 0, 0},
      {"wait8", 0x8010D430, 2, 8, 3, {}, 0, 0},
      {"wait8 off", 0x8010D430, 2, 7, 2, {}, 0, 0},
      {"cast 3 anim16", 0x8010E9C4, 1, 0, 2, {16}, 0, 0},
      {"cast 3 wait24", 0x8010EA04, 3, 24, 4, {}, 0, 0},
      {"cast 3 wait24 off", 0x8010EA04, 3, 25, 3, {}, 0, 0},
      {"cast 4 anim18", 0x8010EEE0, 2, 0, 3, {18}, 0, 0},
  };
  for (const mark_case& c : cases) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    poke8(kWork + 10, c.step_before);
    poke8(kWork + 12, 0xAA);
    poke8(kWork + 13, 0xAA);
    poke8(kWork + 14, 0xAA);
    mark(c.marker);
    calls made;
    for (uint32_t n : c.anims) made.push_back(start(n));
    expect_calls(made);
    // The step, the started animation's first frame, the byte set.
    std::vector<field_value> fields{{10, 1, c.step_after}};
    if (!c.anims.empty()) fields.push_back(shows_anim(c.anims.back()));
    if (c.byte != 0) fields.push_back({c.byte, 1, c.value});
    expect_effect(kWork, fields);
    call(c.entry, kWork);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(anims(), c.anims);
    if (c.byte != 0) {
      EXPECT_EQ(peek8(kWork + c.byte), c.value);
    }
  }
}

struct slide_case {
  const char* name;
  uint32_t entry;
  uint32_t marker;
  int32_t dx, dy, dz;
  bool steps;
};

// Slides move the 16.16 position every call and step on their marker; the
// x slide stands still on its marker; the back slide is -32.0.
TEST_F(St00CastTest, SlidesMoveAndStepOnTheirMarker) {
  const slide_case cases[] = {
      {"z wait44", 0x8010CBB0, 44, 0, 0, 0x15D17, true},
      {"z wait44 off", 0x8010CBB0, 43, 0, 0, 0x15D17, false},
      {"z wait21", 0x8010D210, 21, 0, 0, -0x72492, true},
      {"x wait32 on marker", 0x8010D364, 32, 0, 0, 0, true},
      {"x wait32", 0x8010D364, 31, -0x28000, 0, 0, false},
      {"zy wait38", 0x8010D4A0, 38, 0, 0x73333, -0x90000, true},
      {"z wait60", 0x8010D6A8, 1, 0, 0, -0x140000, false},
      {"z back 32", 0x8010D590, 0, 0, 0, -0x200000, false},
      {"z 5", 0x8010CE2C, 0, 0, 0, 0x50000, false},
      {"z wait59", 0x8010CD60, 59, 0, 0, 0x30000, true},
      {"z wait59 off", 0x8010CD60, 58, 0, 0, 0x30000, false},
      {"z wait13", 0x8010D460, 13, 0, 0, -0x90000, true},
      {"z wait40", 0x8010D664, 40, 0, 0, -0x208000, true},
      {"z wait40 off", 0x8010D664, 13, 0, 0, -0x208000, false},
  };
  for (const slide_case& c : cases) {
    SCOPED_TRACE(c.name);
    put_words(kWork + 28, {0x01000000, 0x02000000, 0x03000000});
    poke8(kWork + 10, 0);
    mark(c.marker);
    expect_calls({});
    expect_effect(kWork, {{10, 1, c.steps ? 1u : 0u},
                          {28, 4, uint32_t(0x01000000 + c.dx)},
                          {32, 4, uint32_t(0x02000000 + c.dy)},
                          {36, 4, uint32_t(0x03000000 + c.dz)}});
    call(c.entry, kWork);
    EXPECT_EQ(peek_s32(kWork + 28), 0x01000000 + c.dx);
    EXPECT_EQ(peek_s32(kWork + 32), 0x02000000 + c.dy);
    EXPECT_EQ(peek_s32(kWork + 36), 0x03000000 + c.dz);
    EXPECT_EQ(step(), c.steps ? 1u : 0u);
  }
}

// The four actors' step dispatchers run the routine their own table names
// for +10 with the work; the empty steps leave the work and make no call.
TEST_F(St00CastTest, StepDispatchersReadTheirOwnTablesAndEmptyStepsDoNothing) {
  constexpr uint32_t kRoutine = 0x801EC000;
  const std::pair<uint32_t, uint32_t> dispatchers[] = {{0x8010D18C, 0x8011C47C},
                                                       {0x8010D25C, 0x8011C48C},
                                                       {0x8010D3AC, 0x8011C498},
                                                       {0x8010D768, 0x8011C4C4},
                                                       {0x8010DE68, 0x8011C6F4},
                                                       {0x8010E20C, 0x8011C70C},
                                                       {0x8010EBA8, 0x8011C7C4},
                                                       {0x8010EEA4, 0x8011C7E4},
                                                       {0x8010D4FC, 0x8011C4A8},
                                                       {0x8010EF7C, 0x8011C7F0}};
  auto pattern = [&]() {
    for (uint32_t i = 0; i < 400; ++i) poke8(kWork + i, uint8_t(0x17 + 13 * i));
  };
  for (const auto& [entry, table] : dispatchers) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    pattern();
    poke8(kWork + 10, 2);
    poke32(table + 8, kRoutine);
    const std::vector<uint8_t> before = bytes(kWork, 400);
    address_calls.clear();
    expect_calls({{kRoutine, {kWork}}});
    call(entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(bytes(kWork, 400), before);
    poke32(table + 8, 0);
  }
  for (const uint32_t nop : {0x8010CDA0u, 0x8010D184u, 0x8010D254u, 0x8010D3A4u, 0x8010D4F4u,
                             0x8010D760u, 0x8010DE60u, 0x8010DF54u, 0x8010E9BCu, 0x8010EF74u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    pattern();
    const std::vector<uint8_t> before = bytes(kWork, 400);
    import_calls.clear();
    address_calls.clear();
    expect_calls({});
    call(nop, kWork);
    EXPECT_EQ(bytes(kWork, 400), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// The countdowns act when the byte was 1; one entered at 0 wraps to 255.
// The +13 countdown of animation 19 puts slot 3 back to state 0 as it ends;
// the x slide moves on its last call too.
TEST_F(St00CastTest, CountdownsEndOnTheCallThatSeesOne) {
  poke8(kWork + 12, 2);
  for (uint32_t t = 0; t < 3; ++t) {
    expect_calls({});
    // 2, 1, then from 0 the wrap to 255; the step on the call that saw 1.
    expect_effect(kWork, {{10, 1, t == 0 ? 0u : 1u}, {12, 1, t == 2 ? 255u : 1 - t}});
    call(0x8010CB7C, kWork);
    if (t == 0) { EXPECT_EQ(step(), 0u); }
    if (t == 1) {
      EXPECT_EQ(peek8(kWork + 12), 0u);
      EXPECT_EQ(step(), 1u);
    }
  }
  EXPECT_EQ(peek8(kWork + 12), 255u);
  EXPECT_EQ(step(), 1u);

  poke8(kWork + 13, 1);
  poke8(kSlot3 + 9, 4);
  poke8(kSlot3 + 10, 3);
  expect_calls({start(19)});
  expect_effect(kWork, {{10, 1, 2}, {13, 1, 0}, shows_anim(19)});
  expect_effect(kSlot3, state_of(0));  // slot 3 put back
  call(0x8010CC88, kWork);
  EXPECT_EQ(peek8(kSlot3 + 9), 0u);
  EXPECT_EQ(peek8(kSlot3 + 10), 0u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{19});
  EXPECT_EQ(step(), 2u);

  poke32(kWork + 28, 0);
  poke8(kWork + 13, 2);
  for (uint32_t t = 0; t < 2; ++t) {
    expect_calls({});
    // The x slide on each call, the last one's step too.
    std::vector<field_value> fields{{13, 1, 1 - t}, {28, 4, uint32_t(-int32_t(t + 1) * 0x1B3BE)}};
    if (t == 1) fields.push_back({10, 1, 3});
    expect_effect(kWork, fields);
    call(0x8010D144, kWork);
  }
  EXPECT_EQ(peek_s32(kWork + 28), -2 * 0x1B3BE);
  EXPECT_EQ(step(), 3u);
}

// Marker 50 cues slot 3 and the marker is read again: only a later 61
// steps.
TEST_F(St00CastTest, Slot3CueOnFiftyThenStepOnSixtyOne) {
  poke8(kSlot3 + 9, 7);
  poke8(kSlot3 + 10, 5);
  mark(50);
  expect_calls({});
  expect_effect(kWork, {});  // only slot 3's work
  expect_effect(kSlot3, state_of(1));
  call(0x8010CA64, kWork);
  EXPECT_EQ(peek8(kSlot3 + 9), 1u);
  EXPECT_EQ(peek8(kSlot3 + 10), 0u);
  EXPECT_EQ(step(), 0u);
  mark(61);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}});
  call(0x8010CA64, kWork);
  EXPECT_EQ(step(), 1u);
}

// The animation-23 pair: the start on step 0 (its two bytes, the step);
// the wait never steps, cues slots 1 and 15 on marker 120 and releases the
// slot-16 work once, and restarts animation 24 on every marker-127 call.
TEST_F(St00CastTest, Anim23WaitReleasesTheGlowOnce) {
  // The pair's dispatcher: the start at step 0, the wait at step 1.
  expect_calls({{0x8010CF0Cu, {kWork}}});
  expect_effect(kWork, {{10, 1, 1}, shows_anim(23), {264, 1, 20}, {276, 1, 21}});
  call(0x8010CFF8, kWork);
  EXPECT_EQ(anims(), std::vector<uint32_t>{23});
  EXPECT_EQ(peek8(kWork + 276), 21u);
  EXPECT_EQ(peek8(kWork + 264), 20u);
  EXPECT_EQ(step(), 1u);

  import_calls.clear();
  poke8(kSlot1 + 10, 6);
  poke8(kSlot15 + 10, 6);
  mark(120);
  for (int t = 0; t < 2; ++t) {  // the marker lasts two ticks
    expect_calls({{0x8010CF60u, {kWork}}});
    expect_effect(kWork, {});  // the cues and the glow's release act on other works
    // Slots 1 and 15 in state 1 (their steps left); slot 16 emptied as its
    // work is released, so the second tick releases nothing.
    expect_effect(kSlot1, {{9, 1, 1}});
    expect_effect(kSlot15, {{9, 1, 1}});
    expect_effect(kCastTable + 4 * 16, 4, {{0, 4, 0}});
    call(0x8010CFF8, kWork);
  }
  EXPECT_EQ(peek8(kSlot1 + 9), 1u);
  EXPECT_EQ(peek8(kSlot15 + 9), 1u);
  EXPECT_EQ(peek8(kSlot1 + 10), 6u);
  EXPECT_EQ(peek8(kSlot15 + 10), 6u);
  ASSERT_EQ(calls_of("func_80031988").size(), 1u);
  EXPECT_EQ(calls_of("func_80031988")[0].args[0], kGlow);
  EXPECT_EQ(peek32(kCastTable + 4 * 16), 0u);

  for (int t = 0; t < 2; ++t) {
    mark(127);
    expect_calls({start(24)});
    expect_effect(kWork, {shows_anim(24)});  // restarted, no step
    call(0x8010CF60, kWork);
  }
  EXPECT_EQ(anims(), (std::vector<uint32_t>{24, 24}));
  EXPECT_EQ(step(), 1u);
}

// Animation 25 once with slot 1 to state 2; animation 30 with slot 1 to
// state 3 (slot 1's step left).
TEST_F(St00CastTest, StartsThatCueSlot1) {
  poke8(kSlot1 + 10, 4);
  expect_calls({start(25)});
  expect_effect(kWork, {{10, 1, 1}, shows_anim(25)});
  expect_effect(kSlot1, {{9, 1, 2}});
  call(0x8010D038, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x8010D038, kWork);
  EXPECT_EQ(anims(), std::vector<uint32_t>{25});
  EXPECT_EQ(peek8(kSlot1 + 9), 2u);
  EXPECT_EQ(step(), 1u);
  expect_calls({start(30)});
  expect_effect(kWork, {{10, 1, 2}, shows_anim(30)});
  expect_effect(kSlot1, {{9, 1, 3}});
  call(0x8010D538, kWork);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{25, 30}));
  EXPECT_EQ(peek8(kSlot1 + 9), 3u);
  EXPECT_EQ(peek8(kSlot1 + 10), 4u);
  EXPECT_EQ(step(), 2u);
}

// Cues to an empty cast slot write nothing.
TEST_F(St00CastTest, EmptySlotsAreSkipped) {
  poke32(kCastTable + 4 * 1, 0);
  poke32(kCastTable + 4 * 3, 0);
  poke32(kCastTable + 4 * 16, 0);
  mark(50);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x8010CA64, kWork);
  mark(120);
  expect_calls({});
  expect_effect(kWork, {});
  expect_effect(kSlot15, {{9, 1, 1}});  // slot 15 still cued
  call(0x8010CF60, kWork);
  expect_calls({start(30)});
  expect_effect(kWork, {{10, 1, 1}, shows_anim(30)});
  call(0x8010D538, kWork);
  EXPECT_TRUE(calls_of("func_80031988").empty());
}

// The dispatch with a sound: the step's routine first, then the sound for
// each call whose marker (as the routine left it) is one of the two.
TEST_F(St00CastTest, DispatchSoundTestsTheMarkerAfterTheStep) {
  constexpr uint32_t kSteps144 = 0x8011C474, kSteps145 = 0x8011C4BC;
  poke32(kSteps144, 0x8010CDE4);  // start 21
  poke32(kSteps144 + 4, 0x8010D184);  // nothing
  poke32(kSteps145, 0x8010D184);
  poke8(kAnimFrames + 8 * 21, 22);
  mark(5);
  const expected_call nothing{0x8010D184u, {kWork}};
  const expected_call sound144{"Sound_call", {144, 0, 100}}, sound145{"Sound_call", {145, 0, 100}};
  expect_calls({{0x8010CDE4u, {kWork}}, sound144});
  expect_effect(kWork, {{10, 1, 1}, shows_anim(21)});
  call(0x8010CE40, kWork);  // starts 21, whose first frame is marked 22
  mark(2);
  expect_calls({nothing, sound144});
  call(0x8010CE40, kWork);
  mark(6);
  expect_calls({nothing});
  call(0x8010CE40, kWork);
  mark(11);
  poke8(kWork + 10, 0);
  expect_calls({nothing, sound145});
  call(0x8010D5A4, kWork);
  mark(3);
  expect_calls({nothing, sound145});
  call(0x8010D5A4, kWork);
  std::vector<std::vector<uint32_t>> sounds;
  for (const auto& c : calls_of("Sound_call")) sounds.push_back({c.args[0], c.args[1], c.args[2]});
  EXPECT_EQ(sounds, (std::vector<std::vector<uint32_t>>{
                        {144, 0, 100}, {144, 0, 100}, {145, 0, 100}, {145, 0, 100}}));
}

// Only the head cue is tested, on its exact cut, sub-cut and frame; a cue
// passed over blocks the list; a list that starts with the end takes none.
TEST_F(St00CastTest, CuesMatchTheTimelineExactlyAndOneAtATime) {
  put_script(kCast1A, 1, kScripts, {{7, 0}});
  put_script(kCast1A, 2, kScripts + 0x40, {{12, 0}});
  put_cues(kCast1A.cue, kCueLists, {{0x0201, 5, 1}, {0x0201, 3, 2}, {0x0201, 7, 1}});
  put_cues(kCast1B.cue, kCueLists + 0x100, {});
  poke32(kCast1B.script, kScripts + 0x80);  // a held record: the step shows nothing
  put_script(kCast1B, 0, kScripts + 0x80, {{9, 0}});
  poke32(kCast1A.script, kScripts + 0x80);
  poke16(kCast1A.counter, 0);
  poke16(kCast1B.counter, 0);

  struct frame {
    uint32_t cuts, count;
    std::vector<std::pair<uint32_t, uint32_t>> shown;
    uint32_t cue;
  };
  const frame frames[] = {
      {0x0201, 3, {}, kCueLists},  // not the head cue
      {0x0202, 5, {}, kCueLists},  // another cut
      {0x0301, 5, {}, kCueLists},  // another sub-cut
      {0x0201, 5, {{kPartsA, 7}}, kCueLists + 6},
      {0x0201, 5, {}, kCueLists + 6},  // one cue a frame
      {0x0201, 7, {}, kCueLists + 6},  // the third cue waits behind the missed second
  };
  for (const frame& f : frames) {
    import_calls.clear();
    timeline(f.cuts, f.count);
    calls made;
    for (const auto& [parts, cell] : f.shown) made = made + show(parts, cell);
    expect_calls(made);
    // Both held records counted to 1 (form 1 restarts a held count each
    // frame); channel A on script 1 from the cue on.
    expect_channel(kCast1A, f.cue == kCueLists ? kScripts + 0x80 : kScripts, 1, f.cue);
    expect_channel(kCast1B, kScripts + 0x80, 1, kCueLists + 0x100);
    call(kCast1Sync, kWork);
    EXPECT_EQ(shown(), f.shown) << f.cuts << " " << f.count;
    EXPECT_EQ(peek32(kCast1A.cue), f.cue);
    EXPECT_EQ(peek32(kCast1B.cue), kCueLists + 0x100u);
  }
}

// Each cast's cue sync on its own channels: a cue due now starts its
// script on channel A's parts, channel B's ended list stays; cast 1's
// sync and cast 3's.
TEST_F(St00CastTest, EachCastsSyncTakesItsOwnCues) {
  struct sync_row {
    const char* name;
    uint32_t sync;
    channel_vars a, b;
  };
  const sync_row rows[] = {
      {"cast 1", kCast1Sync, kCast1A, kCast1B},
      {"cast 3", 0x8010E818, {0x80122490, 0x80122494, 0x801224A0, 0x8011C784},
       {0x80122498, 0x8012249C, 0x801224A4, 0x8011C790}},
  };
  for (const sync_row& r : rows) {
    SCOPED_TRACE(r.name);
    put_script(r.a, 2, kScripts, {{11, 0}});
    put_script(r.b, 0, kScripts + 0x40, {{9, 0}});
    poke32(r.b.script, kScripts + 0x40);
    put_cues(r.a.cue, kCueLists, {{0x0302, 17, 2}});
    put_cues(r.b.cue, kCueLists + 0x100, {});
    timeline(0x0302, 17);
    poke16(r.a.counter, 0);
    poke16(r.b.counter, 0);
    import_calls.clear();
    expect_calls(show(kPartsA, 11));
    // A on script 2, its held record counted to 1, the cue passed; B's
    // held record counted to 1.
    expect_channel(r.a, kScripts, 1, kCueLists + 6);
    expect_channel(r.b, kScripts + 0x40, 1, kCueLists + 0x100);
    call(r.sync, kWork);
    EXPECT_EQ(shown(), (std::vector<std::pair<uint32_t, uint32_t>>{{kPartsA, 11}}));
    EXPECT_EQ(peek32(r.a.script), kScripts);
    EXPECT_EQ(peek32(r.a.cue), kCueLists + 6);
    EXPECT_EQ(peek32(r.b.cue), kCueLists + 0x100u);
  }
}

// Cast 1's set-up by its own entry over a pattern-filled work: drawn,
// bound, scaled, facing 2213, animation 0 from its first frame, both cue
// lists set and the state counted on; nothing else of the work changes.
TEST_F(St00CastTest, Cast1SetUpByItsOwnEntry) {
  fill_pattern(kWork, 400);
  put_fields(kWork, {{0, 1, 0x41}, {8, 1, 0}});
  const std::vector<uint8_t> before = bytes(kWork, 400);
  poke32(kCast1A.cue, 0x5A5A5A5A);
  poke32(kCast1B.cue, 0x5A5A5A5A);
  import_calls.clear();
  expect_calls({{"func_8002F9C4", {kWork, 0}}, start(0)});
  expect_cue(kCast1A, 0x8011C338);
  expect_cue(kCast1B, 0x8011C3A4);
  call(0x8010C930, kWork);
  EXPECT_TRUE(writes_only(kWork, before,
                          {{0, 1, 0x43}, {8, 1, 1}, {86, 2, 2213}, {120, 4, 0}, {152, 4, kAnimFrames},
                           {344, 2, 512}, {346, 2, 512}, {348, 2, 512}}));
  EXPECT_EQ(peek32(kCast1A.cue), 0x8011C338u);
  EXPECT_EQ(peek32(kCast1B.cue), 0x8011C3A4u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{starts[0].args[0], starts[0].args[1], starts[0].args[2]}),
            (std::vector<uint32_t>{kWork, 0, 0}));
}

// A frame-0 cue is taken only while the frame counter still reads 0.
TEST_F(St00CastTest, FrameZeroCueNeedsTheCounterAtZero) {
  put_script(kCast1B, 3, kScripts, {{4, 0}});
  put_cues(kCast1B.cue, kCueLists, {{0x0000, 0, 3}});
  put_cues(kCast1A.cue, kCueLists + 0x100, {});
  poke32(kCast1A.script, kScripts);
  poke32(kCast1B.script, kScripts);
  poke16(kCast1A.counter, 0);
  poke16(kCast1B.counter, 0);
  timeline(0, 1);
  expect_calls({});
  // Both held records counted to 1, no cue taken.
  expect_channel(kCast1A, kScripts, 1, kCueLists + 0x100);
  expect_channel(kCast1B, kScripts, 1, kCueLists);
  call(kCast1Sync, kWork);
  EXPECT_EQ(peek32(kCast1B.cue), kCueLists);
  timeline(0, 0);
  import_calls.clear();
  expect_calls(show(kPartsB, 4));
  expect_channel(kCast1A, kScripts, 1, kCueLists + 0x100);
  expect_channel(kCast1B, kScripts, 1, kCueLists + 6);  // script 3 from the cue, counted on
  call(kCast1Sync, kWork);
  EXPECT_EQ(shown(), (std::vector<std::pair<uint32_t, uint32_t>>{{kPartsB, 4}}));
  const auto d404 = calls_of("func_8002D404");
  ASSERT_FALSE(d404.empty());
  EXPECT_EQ((std::vector<uint32_t>{d404[0].args[0], d404[0].args[1], d404[0].args[2],
                                   d404[0].args[3]}),
            (std::vector<uint32_t>{4, 42, 51, 6}));
}

// A script started by a cue steps in the cue's frame: its first record is
// shown one frame short; later records their full duration.
TEST_F(St00CastTest, FirstRecordIsShownOneFrameShort) {
  put_script(kCast1A, 0, kScripts, {{7, 3}, {12, 2}, {9, 0}});
  put_cues(kCast1A.cue, kCueLists, {{0x0100, 10, 0}});
  put_cues(kCast1B.cue, kCueLists + 0x100, {});
  poke32(kCast1B.script, kScripts + 8);
  poke16(kCast1A.counter, 0);
  poke16(kCast1B.counter, 0);
  // Channel A's record and count after each frame: the cue's frame counts
  // 1 on the first record, its third frame moves on.
  const std::pair<uint32_t, uint32_t> a_after[] = {{0, 1}, {0, 2}, {4, 0}, {4, 1},
                                                   {8, 0}, {8, 1}, {8, 1}};
  std::vector<uint32_t> cells;  // channel A's cell on each frame
  uint32_t cell = 0;
  for (uint32_t t = 10; t < 17; ++t) {
    import_calls.clear();
    timeline(0x0100, t);
    // The cue's frame shows cell 7; records of 3 and 2 frames follow.
    expect_calls(t == 10 ? show(kPartsA, 7) : t == 12 ? show(kPartsA, 12)
                 : t == 14 ? show(kPartsA, 9) : calls{});
    expect_channel(kCast1A, kScripts + a_after[t - 10].first, a_after[t - 10].second, kCueLists + 6);
    expect_channel(kCast1B, kScripts + 8, 1, kCueLists + 0x100);  // held
    call(kCast1Sync, kWork);
    for (const auto& [parts, c] : shown())
      if (parts == kPartsA) cell = c;
    cells.push_back(cell);
  }
  EXPECT_EQ(cells, (std::vector<uint32_t>{7, 7, 12, 12, 9, 9, 9}));
  EXPECT_EQ(peek32(kCast1A.script), kScripts + 8);
}

// Form 1 shows a jump record for a frame and jumps on the next without
// showing the target; form 2 jumps as it enters it and shows the target.
TEST_F(St00CastTest, JumpRecordsByForm) {
  struct form {
    uint32_t start, step;
    channel_vars ch;
    std::vector<uint32_t> cells;
    bool form1;
    std::vector<std::pair<uint32_t, uint32_t>> a_after;  // A's record offset and count
  };
  // Form 1: the jump record entered on step 3 is left on step 4 for the
  // record before it, counted 1; form 2 jumps as it enters it.
  const std::vector<std::pair<uint32_t, uint32_t>> form1{{0, 1}, {4, 0}, {4, 1}, {8, 0},
                                                         {4, 1}, {8, 0}, {4, 1}};
  const std::vector<std::pair<uint32_t, uint32_t>> form2{{0, 1}, {4, 0}, {4, 1}, {4, 0},
                                                         {4, 1}, {4, 0}, {4, 1}};
  const form forms[] = {
      {kCast1StartA, kCast1Step, kCast1A, {1, 1, 2, 2, 3, 3, 3, 3}, true, form1},
      {kCast2StartA, kCast2Step, kCast2A, {1, 1, 2, 2, 2, 2, 2, 2}, false, form2},
      {0x8010E5F8, 0x8010E6E0, {0x80122490, 0x80122494, 0x801224A0, 0x8011C784},
       {1, 1, 2, 2, 2, 2, 2, 2}, false, form2},  // cast 3
  };
  for (const form& f : forms) {
    SCOPED_TRACE(f.start);
    put_script(f.ch, 5, kScripts, {{1, 2}, {2, 2}, {3, -1}});
    poke32(f.ch.script + 8, kScripts + 0x40);  // channel B holds
    put_script(f.ch, 0, kScripts + 0x40, {{8, 0}});
    poke16(f.ch.counter + 8, 0);  // channel B's count
    const channel_vars b{f.ch.script + 8, f.ch.counter + 8, f.ch.cue + 4, 0};
    const uint32_t a_cue = peek32(f.ch.cue), b_cue = peek32(b.cue);
    import_calls.clear();
    expect_calls(show(kPartsA, 1));
    expect_channel(f.ch, kScripts, 0, a_cue);  // script 5 from its first record
    call(f.start, kWork, 5);
    std::vector<uint32_t> cells{shown().back().second};
    for (int t = 0; t < 7; ++t) {
      import_calls.clear();
      // A change on every second step: form 1 shows records 2 and 3, then
      // the jump back to 2 shows 3 again; form 2 shows 2 each time.
      expect_calls(t % 2 == 1 ? show(kPartsA, f.cells[t + 1]) : calls{});
      expect_channel(f.ch, kScripts + f.a_after[t].first, f.a_after[t].second, a_cue);
      // B's held record: form 1 counts it to 1 each step, form 2 on.
      expect_channel(b, kScripts + 0x40, f.form1 ? 1u : uint32_t(t + 1), b_cue);
      call(f.step, kWork);
      const auto s = shown();
      cells.push_back(s.empty() ? cells.back() : s.back().second);
    }
    EXPECT_EQ(cells, f.cells);
  }
}

// A held record (duration 0): form 1 stays on it for good; form 2 gives
// way when its 16-bit counter wraps back to 0.
TEST_F(St00CastTest, HeldRecordsByForm) {
  put_script(kCast1A, 0, kScripts, {{5, 0}, {6, 4}});
  poke32(kCast1B.script, kScripts);
  poke16(kCast1B.counter, 0);
  expect_calls(show(kPartsA, 5));
  expect_channel(kCast1A, kScripts, 0, peek32(kCast1A.cue));
  call(kCast1StartA, kWork, 0);
  poke16(kCast1A.counter, 0xFFFF);
  import_calls.clear();
  for (int t = 0; t < 3; ++t) {
    expect_calls({});
    // Both held: each step restarts the count at 1.
    expect_channel(kCast1A, kScripts, 1, peek32(kCast1A.cue));
    expect_channel(kCast1B, kScripts, 1, peek32(kCast1B.cue));
    call(kCast1Step, kWork);
  }
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(peek32(kCast1A.script), kScripts);
  EXPECT_EQ(peek16(kCast1A.counter), 1u);

  put_script(kCast2A, 0, kScripts, {{5, 0}, {6, 4}});
  poke32(kCast2A.script + 8, kScripts);
  poke16(kCast2A.counter + 8, 0);
  const channel_vars cast2_b{kCast2A.script + 8, kCast2A.counter + 8, kCast2A.cue + 4, 0};
  expect_calls(show(kPartsA, 5));
  expect_channel(kCast2A, kScripts, 0, peek32(kCast2A.cue));
  call(kCast2StartA, kWork, 0);
  poke16(kCast2A.counter, 0xFFFE);
  import_calls.clear();
  expect_calls({});
  expect_channel(kCast2A, kScripts, 0xFFFF, peek32(kCast2A.cue));
  expect_channel(cast2_b, kScripts, 1, peek32(cast2_b.cue));  // B's held record counted on
  call(kCast2Step, kWork);
  EXPECT_TRUE(shown().empty());
  expect_calls(show(kPartsA, 6));
  expect_channel(kCast2A, kScripts + 4, 0, peek32(kCast2A.cue));
  expect_channel(cast2_b, kScripts, 2, peek32(cast2_b.cue));
  call(kCast2Step, kWork);  // 0xFFFF + 1 wraps to 0, the held duration
  EXPECT_EQ(peek32(kCast2A.script), kScripts + 4);
  EXPECT_EQ(shown(), (std::vector<std::pair<uint32_t, uint32_t>>{{kPartsA, 6}}));
}

// The set-up frame: the actor drawn and bound at scale 512, facing 2213,
// animation 0, both cue lists from their heads, no cue taken; the player
// at the actor's position before and after.
TEST_F(St00CastTest, SetUpFrameTakesNoCue) {
  poke8(kWork, 0x01);
  poke16(kWork + 350, 0x1234);
  put_words(kWork + 344, {0xDEADBEEF});
  poke32(kWork + 120, 0x55);
  // A cue on the timeline at the head of the list the set-up points to.
  poke16(kCast1CuesA, 0x0000);
  poke16(kCast1CuesA + 2, 0);
  poke16(kCast1CuesA + 4, 0);
  timeline(0, 0);
  poke16(kWork + 20, 100);
  poke16(kWork + 22, 200);
  poke16(kWork + 24, 300);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, start(0)});
  // Drawn, mode 1, facing 2213, scale 512 (the colour left), +120 cleared,
  // animation 0's first frame.
  expect_effect(kWork, {{0, 1, 0x03}, {8, 1, 1}, {86, 2, 2213}, {120, 4, 0}, shows_anim(0),
                        {344, 2, 512}, {346, 2, 512}, {348, 2, 512}});
  expect_cue(kCast1A, kCast1CuesA);
  expect_cue(kCast1B, kCast1CuesB);
  expect_player({100, 200, 300}, {100, 200, 300});
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork), 0x03u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek16(kWork + 348), 512u);
  EXPECT_EQ(peek16(kWork + 350), 0x1234u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek16(kWork + 86), 2213u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(kCast1A.cue), kCast1CuesA);
  EXPECT_EQ(peek32(kCast1B.cue), kCast1CuesB);
  EXPECT_TRUE(calls_of("func_8002D320").empty());
  EXPECT_TRUE(calls_of("func_80032488").empty());
  for (uint32_t at : {44u, 20u}) {
    EXPECT_EQ((std::vector<uint32_t>{peek16(kPlayer + at), peek16(kPlayer + at + 2),
                                     peek16(kPlayer + at + 4)}),
              (std::vector<uint32_t>{100, 200, 300}));
  }
}

// A running frame: the state's routine, the position from 16.16, the
// animation tick unless +12 holds it, the shadow, the cue sync; the
// player's previous position is the actor's before the frame, its position
// the actor's after it.
TEST_F(St00CastTest, RunningFrameCouplesThePlayerAroundTheBody) {
  constexpr uint32_t kStateRoutine = 0x8011F000;
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  poke32(kCast1States + 8, kStateRoutine);
  poke16(kWork + 20, 10);
  poke16(kWork + 22, 20);
  poke16(kWork + 24, 30);
  put_words(kWork + 28, {0x000B0000, 0x00150000, 0x001F0000});
  put_script(kCast1A, 0, kScripts, {{3, 0}});
  put_cues(kCast1A.cue, kCueLists, {{0x0000, 0, 0}});
  put_cues(kCast1B.cue, kCueLists + 0x100, {});
  poke32(kCast1B.script, kScripts);
  poke16(kCast1A.counter, 0);
  poke16(kCast1B.counter, 0);
  timeline(0, 0);
  for (uint32_t hold : {0u, 5u}) {
    SCOPED_TRACE(hold);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 12, hold);
    // The state's routine, the position, the tick (not while +12 holds),
    // the shadow, then the sync: the cue at frame 0 taken on the first
    // frame only.
    calls made{{kStateRoutine, {kWork}}, {"func_80030150", {kWork + 28, kWork + 20}}};
    if (hold == 0) made.push_back({"func_80032488", {kWork}});
    made.push_back({"func_8002C8CC", {kWork, 50, 683, 0}});
    if (hold == 0) made = made + show(kPartsA, 3);
    expect_calls(made);
    // The position from 16.16 by the conversion's stand-in.
    expect_effect(kWork, {{20, 2, 11}, {22, 2, 21}, {24, 2, 31}});
    // Channel A on script 0 from the cue, both held records counted to 1;
    // the player from the actor's place before and after the frame.
    expect_channel(kCast1A, kScripts, 1, kCueLists + 6);
    expect_channel(kCast1B, kScripts, 1, kCueLists + 0x100);
    expect_player(hold == 0 ? std::vector<uint32_t>{10, 20, 30} : std::vector<uint32_t>{11, 21, 31},
                  {11, 21, 31});
    call(kCast1Main, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kStateRoutine);
    EXPECT_EQ(calls_of("func_80032488").size(), hold == 0 ? 1u : 0u);
    const auto shadow = calls_of("func_8002C8CC");
    ASSERT_EQ(shadow.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{shadow[0].args[0], shadow[0].args[1], shadow[0].args[2],
                                     shadow[0].args[3]}),
              (std::vector<uint32_t>{kWork, 50, 683, 0}));
    EXPECT_EQ(peek16(kPlayer + 44), hold == 0 ? 10u : 11u);
    EXPECT_EQ(peek16(kPlayer + 20), 11u);
    EXPECT_EQ(peek16(kPlayer + 22), 21u);
    EXPECT_EQ(peek16(kPlayer + 24), 31u);
  }
  // The body alone, at its own entry: the same routine, position, tick and
  // shadow, and the player left where it was.
  poke8(kWork + 12, 0);
  put_words(kWork + 28, {0x00210000, 0x00220000, 0x00230000});
  poke16(kPlayer + 20, 0x7777);
  import_calls.clear();
  address_calls.clear();
  expect_calls({{kStateRoutine, {kWork}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032488", {kWork}},
                {"func_8002C8CC", {kWork, 50, 683, 0}}});
  expect_effect(kWork, {{20, 2, 0x21}, {22, 2, 0x22}, {24, 2, 0x23}});
  call(0x8010D7A4, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kStateRoutine);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ((std::vector<uint32_t>{peek16(kWork + 20), peek16(kWork + 22), peek16(kWork + 24)}),
            (std::vector<uint32_t>{0x21, 0x22, 0x23}));
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  EXPECT_EQ(peek16(kPlayer + 20), 0x7777u);
  EXPECT_TRUE(calls_of("func_8002D320").empty()) << "no cue sync in the body";
}

// Channel B starts from its own script table (each cast's copy): the
// script's first record, the counter cleared, the cell shown with B's
// parts; channel A untouched.
TEST_F(St00CastTest, ChannelBStartsFromItsOwnTable) {
  struct b_copy {
    uint32_t entry;
    channel_vars a, b;
  };
  const b_copy copies[] = {
      {0x8010C644, kCast1A, kCast1B},
      {0x8010D934, kCast2A, {0x80122480, 0x80122484, 0x8012248C, 0x8011C5F4}},
      {0x8010E66C, {0x80122490, 0x80122494, 0x801224A0, 0x8011C784},
       {0x80122498, 0x8012249C, 0x801224A4, 0x8011C790}},
  };
  for (const b_copy& c : copies) {
    SCOPED_TRACE(c.entry);
    import_calls.clear();
    put_script(c.b, 3, kScripts + 0x80, {{14, 6}, {15, 2}});
    poke32(c.a.table + 12, kScripts);  // A's script 3 would show cell 0x5A
    poke8(kScripts, 0x5A);
    poke32(c.a.script, 0x80120F00);
    poke16(c.b.counter, 0x1234);
    expect_calls(show(kPartsB, 14));
    expect_channel(c.b, kScripts + 0x80, 0, peek32(c.b.cue));  // script 3, counted from 0
    call(c.entry, kWork, 3);
    EXPECT_EQ(peek32(c.b.script), kScripts + 0x80);
    EXPECT_EQ(peek16(c.b.counter), 0u);
    EXPECT_EQ(shown(), (std::vector<std::pair<uint32_t, uint32_t>>{{kPartsB, 14}}));
    EXPECT_EQ(peek32(c.a.script), 0x80120F00u);
  }
}

// Cast 2's sync at its own entry: off the cue's frame nothing is taken;
// on it channel A starts the cue's script (its cell shown with A's parts)
// and its list moves on to the next cue.
TEST_F(St00CastTest, Cast2SyncTakesItsCueOnItsFrame) {
  constexpr uint32_t kCast2Sync = 0x8010DAE0;
  put_script(kCast2A, 1, kScripts, {{7, 0}});
  put_cues(kCast2A.cue, kCueLists, {{0x0100, 10, 1}, {0x0100, 40, 1}});
  put_cues(0x8012248C, kCueLists + 0x100, {});
  put_script(kCast2A, 0, kScripts + 0x40, {{3, 0}});
  poke32(kCast2A.script, kScripts + 0x40);
  poke32(0x80122480, kScripts + 0x40);
  const channel_vars b{0x80122480, 0x80122484, 0x8012248C, 0};
  poke16(kCast2A.counter, 0);
  poke16(b.counter, 0);
  timeline(0x0100, 9);
  expect_calls({});
  // Form 2 counts both held records on.
  expect_channel(kCast2A, kScripts + 0x40, 1, kCueLists);
  expect_channel(b, kScripts + 0x40, 1, kCueLists + 0x100);
  call(kCast2Sync, kWork);
  EXPECT_EQ(peek32(kCast2A.cue), kCueLists);
  EXPECT_EQ(peek32(kCast2A.script), kScripts + 0x40);
  import_calls.clear();
  timeline(0x0100, 10);
  expect_calls(show(kPartsA, 7));
  expect_channel(kCast2A, kScripts, 1, kCueLists + 6);  // script 1 from the cue, counted 1
  expect_channel(b, kScripts + 0x40, 2, kCueLists + 0x100);
  call(kCast2Sync, kWork);
  EXPECT_EQ(peek32(kCast2A.cue), kCueLists + 6);
  EXPECT_EQ(peek32(kCast2A.script), kScripts);
  const auto cells = shown();
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.front(), (std::pair<uint32_t, uint32_t>{kPartsA, 7}));
}

}  // namespace st00_cast_test
