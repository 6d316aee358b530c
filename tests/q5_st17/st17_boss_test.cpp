// Stage 17's flying boss: start-up from the class record, the fight frame's
// order and phase changes, the frame routine, the opening flight's 707
// frames with its two repositions, and the exit flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_test {

using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kKindDispatch = 0x8010C6A0, kMain = 0x8010C880, kInit = 0x8010C994,
                   kFight = 0x8010CC54, kExit = 0x8010CE88, kIntro = 0x8010D04C;
constexpr uint32_t kKindTable = 0x8011BE00, kStateTable = 0x8011BE08, kPhaseTable = 0x8011BE14;
constexpr uint32_t kPointOffsets = 0x8011BE40;
constexpr uint32_t kClassRecords = 0x80098844;
constexpr uint32_t kClassTable = 0x80170000, kClassRecord = 0x80170100;
constexpr uint32_t kWork = 0x8009A000;
constexpr uint32_t kExt = kWork + 960;
constexpr uint32_t E = 960;  // the extension's fields, from the work's start
constexpr uint32_t kPhaseRoutine = 0x801E0000;  // phase i's routine at + 4 i
constexpr uint32_t kStateRoutine = 0x801E0100;
// The ribbons: the nine-row one a 1444-byte work, the six-row one a 960-byte work.
constexpr uint32_t kRibbonA = 0x800C3580 + 1444, kRibbonB = 0x8009F108 + 960 * 4;

// One frame of a flight script: its accelerations, then the velocities grow
// by them and the place by the velocities (x, z, y), unless a reposition
// places the boss; the mirrors follow. From (500, 600, 700) at (7, -9, 11).
struct flight_row {
  uint32_t step;
  int c;
  uint32_t flags;
  int ax, ay, az;
  uint32_t step_after;
  int c_after;
  int ax_after, ay_after, az_after;
  uint32_t flags_after;
  int stop_x, stop_y, stop_z;
  bool placed;
};

class St17BossTest : public st17_fixture::St17Test {
 protected:
  St17BossTest() {
    declare_work(kWork, 1444);  // the boss: a 1444-byte work (extension at +960), outside the pools
    record({"func_8002F9EC", "func_80036478", "func_800322A8", "func_80032488", "func_800341BC",
            "func_80051B68", "Sound_call2", "func_80031618", "MojiTaskExec2", "func_80053AA4",
            "func_8001D494"});
    record({"rand"}, 0x1234);
    // The ribbons' pools: the nine-row trail's and the six-row ribbon's.
    answer_import("func_80031498", [this](const port_test::import_call&) { return ribbon9; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return ribbon6; });
    by_address = [this](const port_test::address_call& c) -> uint32_t {
      if (c.address >= kPhaseRoutine && c.address < kPhaseRoutine + 64)
        poke16(kExt + 20, peek16(kExt + 20) | phase_bits);
      if (c.address == kStateRoutine) poke8(kWork + 172, uint8_t(requested_anim));
      return 0;
    };
    // The boss over what its record held (the pattern), as its pool hands
    // it out, the room's spawn list places it (in use, at the origin) and
    // its start-up leaves it for a class record of zeros (the cases set
    // the hit points they need).
    fill_pattern(kWork, 1444);
    as_allocated(kWork, true);
    put_fields(kWork, init_fields({0, 0, 0, 0, 0, 0}, 0x01, 0, 0, 0));
    // The ribbons' works over the pattern, with the run flags the
    // allocators leave (3): what the spawns write shows.
    fill_pattern(kRibbonA, 1444);
    fill_pattern(kRibbonB, 960);
    poke8(kRibbonA + 6, 3);
    poke8(kRibbonB + 6, 3);
    also_writes_works_listed(kExt + 12, 2);  // the boss keeps its two ribbons
    for (uint32_t i = 0; i < 11; ++i) poke32(kPhaseTable + 4 * i, kPhaseRoutine + 4 * i);
  }
  std::vector<uint32_t> calls() const {
    std::vector<uint32_t> out;
    for (const auto& c : address_calls) out.push_back(c.address);
    return out;
  }
  uint32_t ribbon9 = kRibbonA, ribbon6 = kRibbonB;
  uint32_t phase_bits = 0;
  uint32_t requested_anim = 0;

  using field_value = port_test::GameTest::field_value;
  // The body point table: point k at (k, -k, 10k) from the boss, hit size
  // 20 + k.
  void seed_points() {
    for (uint32_t k = 0; k < 16; ++k)
      put_halves(kPointOffsets + 8 * k, {int(k), -int(k), 10 * int(k), 20 + int(k)});
  }
  // The class record of class `cls` with bytes +8..+13.
  void seed_record(uint32_t cls, const std::vector<uint8_t>& bytes) {
    poke32(kClassRecords, kClassTable);
    poke32(kClassTable + 4 * cls, kClassRecord);
    for (uint32_t i = 0; i < 6; ++i) poke8(kClassRecord + 8 + i, bytes[i]);
  }
  // The body points rebuilt at the boss's place (x, y, z).
  // Point 0's dx and dy may be other (they are the word past the phase
  // table, which phase 11 takes for its routine).
  static std::vector<field_value> point_fields(int x, int y, int z, int dx0 = 0, int dy0 = 0) {
    std::vector<field_value> f;
    for (uint32_t k = 0; k < 16; ++k) {
      f.push_back({E + 32 + 8 * k, 2, uint32_t(x + (k ? int(k) : dx0)) & 0xFFFF});
      f.push_back({E + 34 + 8 * k, 2, uint32_t(y + (k ? -int(k) : dy0)) & 0xFFFF});
      f.push_back({E + 36 + 8 * k, 2, uint32_t(z + 10 * int(k)) & 0xFFFF});
    }
    return f;
  }
  // The hit volumes' frame: the points rebuilt and the twelve hit results
  // cleared.
  static std::vector<field_value> volume_fields(int x, int y, int z, int dx0 = 0, int dy0 = 0) {
    std::vector<field_value> f = point_fields(x, y, z, dx0, dy0);
    for (uint32_t p = 0; p < 12; ++p) f.push_back({E + 208 + 8 * p, 4, 0});
    return f;
  }
  // Twelve hit volumes at the points, with their sizes, owned by `slot`,
  // then the draw entry.
  static std::vector<expected_call> volume_calls(uint32_t slot) {
    std::vector<expected_call> v;
    for (uint32_t p = 0; p < 12; ++p)
      v.push_back({"func_800341BC", {kExt + 32 + 8 * p, 20 + p, 0, 0x8000, slot, kExt + 208 + 8 * p,
                                     0x4880000, 0, 128}});
    v.push_back({"func_80051B68", {kWork, 1, uint32_t(-1), 0}});
    return v;
  }
  // The start-up's two ribbons: the nine-row trail of subtype 0 on the
  // sixteen body points from e+32, the six-row ribbon of kind 1 on those
  // from e+56, both owned by the boss's slot.
  void expect_ribbons_made() {
    expect_effect(kRibbonA, ribbon9_fields(0, kExt + 32, peek8(kWork + 1), 3));
    expect_effect(kRibbonB, ribbon6_fields(1, kExt + 56, peek8(kWork + 1)));
  }
  static std::vector<expected_call> init_calls() {
    return {{"func_8002F9EC", {kWork, 0}},
            {"func_80031498"},
            {"func_80031418"},
            {"func_80036478", {kExt + 328, 0, 0}}};
  }
  // The start-up's whole effect: the record bytes +8..+13, the flags byte
  // before and the place (x, y, z).
  std::vector<field_value> init_fields(const std::vector<uint8_t>& bytes, uint32_t flags, int x, int y,
                                       int z) {
    // Part p's record byte, +8 based: 10, 11, 12, 13 x 6, 8, 10, 11.
    const uint32_t byte_of[12] = {2, 3, 4, 5, 5, 5, 5, 5, 5, 0, 2, 3};
    std::vector<field_value> f = {{0, 1, flags | 0x42}, {8, 4, 1},         {12, 1, 0},
                                  {68, 2, 0},           {70, 2, 0},        {72, 2, 0},
                                  {76, 2, 0},           {78, 2, 0},        {80, 2, 0},
                                  {120, 4, 0},          {172, 1, 0},       {173, 1, 0xFF},
                                  {344, 2, 3072},       {346, 2, 3072},    {348, 2, 3072},
                                  {350, 2, 0},          {E + 4, 4, 0},     {E + 8, 4, 0},
                                  {E + 12, 4, ribbon9}, {E + 16, 4, ribbon6},
                                  {E + 20, 2, 2},       {E + 24, 4, 0},    {E + 30, 1, bytes[1]},
                                  {E + 31, 1, 0},       {E + 316, 4, 0},   {E + 320, 4, 0},
                                  {E + 324, 4, 0}};
    int hp[12];
    for (uint32_t p = 0; p < 12; ++p) {
      hp[p] = bytes[byte_of[p]] * 16;
      f.push_back({E + 160 + 2 * p, 2, uint32_t(hp[p])});
      f.push_back({E + 184 + 2 * p, 2, uint32_t(hp[p])});
      f.push_back({E + 208 + 8 * p, 4, 0});
      f.push_back({E + 212 + 8 * p, 4, 0});
      f.push_back({E + 304 + p, 1, 0xFF});
    }
    const uint32_t total = uint32_t(hp[0] + hp[9] + hp[1] + hp[2]);
    for (uint32_t at : {110u, 176u, 178u}) f.push_back({at, 2, total});
    for (uint32_t k = 0; k < 12; ++k) f.push_back({390 + 8 * k, 2, 0x4210});
    for (const field_value& v : point_fields(x, y, z)) f.push_back(v);
    return f;
  }
  static std::vector<field_value> flight_fields(const flight_row& r, uint32_t step_at) {
    const int v[3] = {7 + r.ax_after, -9 + r.ay_after, 11 + r.az_after};
    const int p[3] = {r.placed ? r.stop_x : 500 + v[0], r.placed ? r.stop_y : 600 + v[1],
                      r.placed ? r.stop_z : 700 + v[2]};
    std::vector<field_value> f = {{step_at, 1, r.step_after},
                                                        {E + 24, 2, uint32_t(r.c_after) & 0xFFFF},
                                                        {E + 20, 2, r.flags_after}};
    const int a[3] = {r.ax_after, r.ay_after, r.az_after};
    for (uint32_t i = 0; i < 3; ++i) {
      f.push_back({76 + 2 * i, 2, uint32_t(a[i]) & 0xFFFF});
      f.push_back({68 + 2 * i, 2, uint32_t(v[i]) & 0xFFFF});
      f.push_back({20 + 2 * i, 2, uint32_t(p[i]) & 0xFFFF});
      f.push_back({28 + 4 * i, 4, uint32_t(p[i]) << 16});
    }
    return f;
  }
};

// Part hit points are 16 x the class record's bytes (10, 11, 12, 13 x 6, 8,
// 10, 11 for parts 0..11); the total counts parts 0, 9, 1 and 2 only.
TEST_F(St17BossTest, StartUpTakesPartsFromTheClassRecordAndCountsFourParts) {
  const std::vector<uint8_t> record = {3, 7, 4, 5, 6, 2};  // record bytes +8..+13
  seed_record(18, record);
  seed_points();
  fill_pattern(kWork, 1444);
  poke8(kWork, 1);
  poke8(kWork + 2, 18);
  poke8(kWork + 3, 1);
  put_halves(kWork + 20, {100, -200, 300});
  put_halves(kWork + 68, {5, 6, 7});
  put_halves(kWork + 76, {1, 1, 1});
  poke8(kWork + 12, 9);
  poke32(kExt + 316, 0xFFFFFFFF);
  poke32(kExt + 320, 0xFFFFFFFF);
  poke32(kExt + 324, 0xFFFFFFFF);
  poke32(kExt + 208, 0x18000010);
  expect_calls(init_calls());
  expect_effect(kWork, init_fields(record, 1, 100, -200, 300));
  expect_ribbons_made();
  call(kInit, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 324), 0u) << "no shots fired yet";
  const int hp[] = {64, 80, 96, 32, 32, 32, 32, 32, 32, 48, 64, 80};
  for (uint32_t p = 0; p < 12; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(peek_s16(kExt + 160 + 2 * p), hp[p]);
    EXPECT_EQ(peek_s16(kExt + 184 + 2 * p), hp[p]);
  }
  EXPECT_EQ(peek_s16(kWork + 110), 288);
  EXPECT_EQ(peek8(kExt + 30), 7u);
  // The nine-row trail of subtype 0 and the six-row ribbon of kind 1, both
  // made from the body points.
  EXPECT_EQ(peek8(kRibbonA), 1u);
  EXPECT_EQ(peek8(kRibbonA + 3), 0u);
  EXPECT_EQ(peek8(kRibbonB), 1u);
  EXPECT_EQ(peek8(kRibbonB + 3), 1u);
}

// The first fight frame after the start-up runs the damage pass on hit
// records that nothing has written yet: no sound, no damage; then the
// phase, twelve hit volumes on the draw list and an idle announcer.
TEST_F(St17BossTest, FirstFightFrameSeesNoHitsAndRegistersItsVolumes) {
  const std::vector<uint8_t> record = {0, 0, 4, 0, 0, 0};
  seed_record(0, record);
  seed_points();
  poke8(kWork + 1, 21);
  put_halves(kWork + 20, {-300, 400, 500});
  expect_calls(init_calls());
  expect_effect(kWork, init_fields(record, 0x01, -300, 400, 500));  // over the placement's in-use bit
  expect_ribbons_made();
  call(kInit, kWork, kExt);
  // No hit, no part lost: the phase, twelve volumes on the draw list, no
  // announcement pending, the glow pulse on.
  std::vector<expected_call> calls = {{kPhaseRoutine, {kWork, kExt}}};
  for (const auto& v : volume_calls(21)) calls.push_back(v);
  std::vector<field_value> fields = volume_fields(-300, 400, 500);
  fields.push_back({E + 319, 1, 7});
  fields.push_back({E + 31, 1, 2});
  expect_calls(calls);
  expect_effect(kWork, fields);
  call(kFight, kWork, kExt);
  EXPECT_EQ(peek_s16(kExt + 160), 64);
  // Without the damage pass no hit volume is registered.
  poke16(kExt + 20, 0);
  poke8(kExt + 31, 30);
  expect_calls({{kPhaseRoutine, {kWork, kExt}}});
  expect_effect(kWork, {{E + 319, 1, 7}, {E + 31, 1, 0}});
  call(kFight, kWork, kExt);
}

// Phase changes by the ending phase, its outcome bits and the defeated
// flag; an unchanged phase restarts, phase 10 leads to the exit, a phase
// above 10 never changes.
TEST_F(St17BossTest, PhaseChangesFollowOutcomesAndTheDefeatedFlag) {
  const struct {
    uint32_t phase, bits, next, state;
  } cases[] = {
      {0, 0x01, 9, 1},  {1, 0x01, 8, 1},  {1, 0x41, 4, 1},  {6, 0x01, 8, 1},  {2, 0x01, 9, 1},
      {2, 0x41, 10, 1}, {4, 0x41, 10, 1}, {3, 0x01, 7, 1},  {5, 0x41, 2, 1},  {7, 0x01, 7, 1},
      {7, 0x11, 1, 1},  {7, 0x21, 2, 1},  {7, 0x51, 2, 1},  {8, 0x09, 3, 1},  {8, 0x21, 4, 1},
      {8, 0x01, 8, 1},  {8, 0x49, 4, 1},  {9, 0x09, 5, 1},  {9, 0x11, 6, 1},  {9, 0x01, 9, 1},
      {9, 0x49, 10, 1}, {10, 0x01, 0, 2}, {10, 0x41, 0, 2}, {11, 0x01, 11, 1},
  };
  fill(kExt + 304, 12, 0xFF);  // every part intact
  seed_points();
  // Phase 11 takes the word past the table, point 0's dx and dy, for its
  // routine.
  poke32(kPhaseTable + 44, kPhaseRoutine + 44);
  const int dx0 = 0x002C, dy0 = int16_t(0x801E);
  poke8(kWork + 1, 21);
  put_halves(kWork + 20, {100, -200, 300});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << std::hex << c.bits);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, uint8_t(c.phase));
    poke8(kWork + 10, 5);
    poke16(kExt + 20, 0x0182);
    phase_bits = c.bits;
    std::vector<expected_call> calls = {{kPhaseRoutine + 4 * c.phase, {kWork, kExt}}};
    for (const auto& v : volume_calls(21)) calls.push_back(v);
    std::vector<field_value> fields = volume_fields(100, -200, 300, dx0, dy0);
    for (const field_value& f : std::vector<field_value>{{8, 1, c.state},
                                                         {9, 1, c.next},
                                                         {10, 1, 0},
                                                         {E + 20, 2, 0x0182u | (c.bits & 0x40)},
                                                         {E + 31, 1, (peek8(kExt + 31) + 2) & 31},
                                                         {E + 319, 1, 7}})
      fields.push_back(f);
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kFight, kWork, kExt);
  }
  // No phase end: the step and the flags stay; the damage pass still
  // registers the volumes.
  poke8(kWork + 9, 7);
  poke8(kWork + 10, 5);
  poke16(kExt + 20, 0x0032);
  phase_bits = 0;
  std::vector<expected_call> calls = {{kPhaseRoutine + 4 * 7, {kWork, kExt}}};
  for (const auto& v : volume_calls(21)) calls.push_back(v);
  std::vector<field_value> fields = volume_fields(100, -200, 300, dx0, dy0);
  fields.push_back({E + 31, 1, (peek8(kExt + 31) + 2) & 31});
  fields.push_back({E + 319, 1, 7});
  expect_calls(calls);
  expect_effect(kWork, fields);
  call(kFight, kWork, kExt);
}

// Phase 10's end leaves the boss in state 2 with phase 0; the next frame
// runs the exit script from its own step 0.
TEST_F(St17BossTest, FinalPhaseEndLeadsToTheExitScriptNextFrame) {
  calls_not_stated(
      "two frames whose single frames the frame routine's, the phase rows' (phase 10) and the "
      "exit rows' (step 0) cases state");
  effects_not_stated(
      "two frames whose single frames the frame routine's, the phase rows' (phase 10) and the "
      "exit rows' (step 0) cases state");
  fill(kExt + 304, 12, 0xFF);
  poke32(kStateTable + 4, kFight);
  poke32(kStateTable + 8, kExit);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 10);
  poke16(kExt + 20, 0x0182);
  phase_bits = 0x01;
  call(kMain, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  call(kMain, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek_s16(kExt + 24), 1);
  EXPECT_EQ(peek_s16(kWork + 76), -1);
  EXPECT_EQ(peek_s16(kWork + 78), -1);
}

// The frame: last frame's copies, the random word, normal part colours
// before the state routine, the animation started when the state routine
// asked for another one or else advanced, the frame counter; the kind
// routine passes the extension.
TEST_F(St17BossTest, FrameCopiesColoursRunsTheStateAndAnimates) {
  poke32(kStateTable + 4, kStateRoutine);
  poke8(kWork + 8, 1);
  put_halves(kWork + 20, {1, 2, 3, 4});
  put_halves(kWork + 84, {7, 8, 9});
  poke16(kExt + 322, 41);
  const struct {
    uint32_t anim;
    bool start;
  } cases[] = {{3, false}, {4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anim);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 172, 3);
    poke8(kWork + 173, 0xFF);
    requested_anim = c.anim;
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    std::vector<expected_call> calls = {{"rand"}, {kStateRoutine, {kWork, kExt}}};
    if (c.start)
      calls.push_back({"func_800322A8", {kWork, c.anim, 0}});
    else
      calls.push_back({"func_80032488", {kWork}});
    // With no hit points left in total every part word is the plain colour.
    std::vector<field_value> fields = start_copies(before);
    for (uint32_t k = 0; k < 12; ++k) fields.push_back({390 + 8 * k, 2, 0x4210});
    fields.push_back({173, 1, 3});
    fields.push_back({172, 1, c.anim});  // what the state routine asked for
    fields.push_back({E + 22, 2, 0x1234});
    fields.push_back({E + 322, 2, peek16(kExt + 322) + 1u});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kMain, kWork, kExt);
  }
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{4});
  EXPECT_EQ(peek16(kWork + 44), 1u);
  EXPECT_EQ(peek16(kWork + 94), 8u);
  EXPECT_EQ(peek16(kExt + 22), 0x1234u);
  EXPECT_EQ(peek16(kExt + 322), 43u);

  // The kind routine: the table's entry for the subtype, with the
  // extension.
  put_words(kKindTable, {kStateRoutine + 8, kStateRoutine + 4});
  for (uint32_t kind : {0u, 1u}) {
    SCOPED_TRACE(kind);
    poke8(kWork + 3, kind);
    expect_calls({{kStateRoutine + 8 - 4 * kind, {kWork, kExt}}});
    expect_effect(kWork, {});
    call(kKindDispatch, kWork);
  }
}

// The opening phase: one set-up frame, 209 frames to the first reposition
// at (0, -6656, -1536), 497 to the second at (0, -3072, 6144), which ends
// the phase in its 707th frame and asks for announcement 0.
TEST_F(St17BossTest, OpeningPhaseEndsInFrame707WithTwoRepositions) {
  calls_not_stated("a run of 707 frames whose single frames the opening's rows state");
  effects_not_stated("a run of 707 frames whose single frames the opening's rows state");
  put_halves(kWork + 20, {500, 600, 700});
  uint32_t frame = 0;
  uint32_t first_snap = 0;
  int rising = 0, sinking = 0;  // frames of the second step with y acceleration +1 / -1
  while ((peek16(kExt + 20) & 1) == 0 && frame < 1000) {
    const uint32_t step = peek8(kWork + 10);
    call(kIntro, kWork, kExt);
    ++frame;
    if (step == 2) {
      rising += peek_s16(kWork + 78) == 1;
      sinking += peek_s16(kWork + 78) == -1;
    }
    if (step == 1 && peek8(kWork + 10) == 2) {
      first_snap = frame;
      EXPECT_EQ(peek_s16(kWork + 20), 0);
      EXPECT_EQ(peek_s16(kWork + 22), -6656);
      EXPECT_EQ(peek_s16(kWork + 24), -1536);
      EXPECT_EQ(peek32(kWork + 32), 0xE6000000u);
      EXPECT_EQ(peek16(kExt + 20) & 4, 0u);
    }
  }
  EXPECT_EQ(first_snap, 210u);
  EXPECT_EQ(frame, 707u);
  EXPECT_EQ(rising, 16) << "y +1 from frame 256 to 272 of the second step";
  EXPECT_EQ(sinking, 16) << "y -1 from frame 480 to its end";
  EXPECT_EQ(peek_s16(kWork + 20), 0);
  EXPECT_EQ(peek_s16(kWork + 22), -3072);
  EXPECT_EQ(peek_s16(kWork + 24), 6144);
  EXPECT_EQ(peek32(kWork + 36), 0x18000000u);
  EXPECT_EQ(peek16(kExt + 20), 3u);  // done, over the start-up's 2
  EXPECT_EQ(peek8(kExt + 320), 1u);
  EXPECT_EQ(peek_s16(kExt + 24), 0);
  EXPECT_EQ(peek16(kWork + 76), 0u);
}

// The exit: the first call starts its script and runs its frame 0; byte
// +12 is set by frame 16; the script ends after 509 scripted frames; a
// reposition places the boss at (-4096, -1024, 1024).
TEST_F(St17BossTest, ExitFlightScriptsItsClimbAndTellsTheTrial) {
  calls_not_stated("a run of 510 frames whose single frames the exit's rows state");
  effects_not_stated("a run of 510 frames whose single frames the exit's rows state");
  poke8(kWork + 8, 2);
  put_halves(kWork + 20, {0, 0, 0});
  call(kExit, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek_s16(kExt + 24), 1);
  EXPECT_EQ(peek_s16(kWork + 68), -1);
  EXPECT_EQ(peek_s16(kWork + 20), -1);
  EXPECT_EQ(peek_s16(kWork + 22), -1);
  EXPECT_EQ(peek32(kWork + 28), 0xFFFF0000u);
  uint32_t frames = 1;
  uint32_t told = 0;
  while (peek8(kWork + 9) == 1 && frames < 600) {
    call(kExit, kWork, kExt);
    ++frames;
    if (told == 0 && peek8(kWork + 12) == 1) told = frames;
  }
  EXPECT_EQ(told, 17u);
  EXPECT_EQ(frames, 509u);
  EXPECT_EQ(peek16(kWork + 80), 0u);
  const int16_t vz = peek_s16(kWork + 72);
  EXPECT_EQ(vz, -372) << "z accelerates from frame 136 to 508";
  poke16(kExt + 20, 0x0006);
  call(kExit, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 20), -4096);
  EXPECT_EQ(peek_s16(kWork + 22), -1024);
  EXPECT_EQ(peek_s16(kWork + 24), 1024);
  EXPECT_EQ(peek16(kExt + 20), 2u);
  EXPECT_EQ(peek_s16(kWork + 72), vz) << "the velocity stays after the script";
}

// The opening's frames: step 0 sets up; the first pass's script (z -1 at
// 0, 0 at 16, +1 at 192) runs to 208, whose turn-over frame repositions the
// boss at (0, -6656, -1536) and moves to step 2; the second pass (z +1 at
// 0, 0 at 16, y +1 at 256, 0 at 272, y and z -1 at 480) runs to 496, whose
// turn-over frame repositions it at (0, -3072, 6144), ends the phase and
// asks for announcement 0.
TEST_F(St17BossTest, EachOpeningFrameFollowsItsScript) {
  const flight_row rows[] = {
      {0, 77, 2, 3, 4, 5, 1, 0, 0, 0, 0, 2, 0, 0, 0, false},
      {1, 0, 2, 0, 0, 0, 1, 1, 0, 0, -1, 2, 0, 0, 0, false},
      {1, 16, 2, 2, -3, -1, 1, 17, 2, -3, 0, 2, 0, 0, 0, false},
      {1, 100, 2, 2, -3, 4, 1, 101, 2, -3, 4, 2, 0, 0, 0, false},
      {1, 192, 2, 0, 0, 0, 1, 193, 0, 0, 1, 2, 0, 0, 0, false},
      {1, 208, 2, 0, 0, 1, 2, 0, 0, 0, 0, 2, 0, -6656, -1536, true},
      {2, 0, 2, 0, 0, 0, 2, 1, 0, 0, 1, 2, 0, 0, 0, false},
      {2, 16, 2, 0, 0, 1, 2, 17, 0, 0, 0, 2, 0, 0, 0, false},
      {2, 256, 2, 0, 0, 0, 2, 257, 0, 1, 0, 2, 0, 0, 0, false},
      {2, 272, 2, 0, 1, 0, 2, 273, 0, 0, 0, 2, 0, 0, 0, false},
      {2, 480, 2, 0, 0, 0, 2, 481, 0, -1, -1, 2, 0, 0, 0, false},
      {2, 496, 2, 0, -1, -1, 2, 0, 0, 0, 0, 3, 0, -3072, 6144, true},
  };
  for (const flight_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "step " << r.step << " frame " << r.c);
    poke8(kWork + 10, r.step);
    poke16(kExt + 24, uint16_t(r.c));
    poke16(kExt + 20, r.flags);
    poke8(kExt + 320, 0x40);
    put_halves(kWork + 20, {500, 600, 700});
    put_halves(kWork + 68, {7, -9, 11});
    put_halves(kWork + 76, {r.ax, r.ay, r.az});
    std::vector<field_value> fields = flight_fields(r, 10);
    fields.push_back({E + 320, 1, (r.flags_after & 1) ? 0x41u : 0x40u});
    expect_calls({});
    expect_effect(kWork, fields);
    call(kIntro, kWork, kExt);
  }
}

// The exit's frames (+9 its step): step 0 sets up and goes on at once with
// the script's frame 0 (x and y -1); at 16 byte +12 = 1 and x, y 0; y +1
// at 48, 0 at 64; z -1 at 136; at 508 the script ends with no
// acceleration; later steps only fly on; a pending reposition places the
// boss at (-4096, -1024, 1024).
TEST_F(St17BossTest, EachExitFrameFollowsItsScript) {
  const struct {
    flight_row r;
    uint32_t told;
  } rows[] = {
      {{0, 77, 2, 3, 4, 5, 1, 1, -1, -1, 0, 2, 0, 0, 0, false}, 9},
      {{1, 16, 2, -1, -1, 2, 1, 17, 0, 0, 2, 2, 0, 0, 0, false}, 1},
      {{1, 48, 2, 0, 0, 2, 1, 49, 0, 1, 2, 2, 0, 0, 0, false}, 9},
      {{1, 64, 2, 0, 1, 2, 1, 65, 0, 0, 2, 2, 0, 0, 0, false}, 9},
      {{1, 136, 2, 0, 0, 0, 1, 137, 0, 0, -1, 2, 0, 0, 0, false}, 9},
      {{1, 200, 2, 3, -2, -1, 1, 201, 3, -2, -1, 2, 0, 0, 0, false}, 9},
      {{1, 508, 2, 0, 0, -1, 2, 0, 0, 0, 0, 2, 0, 0, 0, false}, 9},
      {{2, 33, 2, 1, -1, -1, 2, 33, 1, -1, -1, 2, 0, 0, 0, false}, 9},
      {{2, 33, 6, 1, -1, -1, 2, 33, 1, -1, -1, 2, -4096, -1024, 1024, true}, 9},
  };
  for (const auto& row : rows) {
    const flight_row& r = row.r;
    SCOPED_TRACE(testing::Message() << "step " << r.step << " frame " << r.c << " flags " << r.flags);
    poke8(kWork + 8, 2);
    poke8(kWork + 9, r.step);
    poke8(kWork + 12, 9);
    poke16(kExt + 24, uint16_t(r.c));
    poke16(kExt + 20, r.flags);
    put_halves(kWork + 20, {500, 600, 700});
    put_halves(kWork + 68, {7, -9, 11});
    put_halves(kWork + 76, {r.ax, r.ay, r.az});
    std::vector<field_value> fields = flight_fields(r, 9);
    fields.push_back({12, 1, row.told});
    expect_calls({});
    expect_effect(kWork, fields);
    call(kExit, kWork, kExt);
  }
}

}  // namespace st17_boss_test
