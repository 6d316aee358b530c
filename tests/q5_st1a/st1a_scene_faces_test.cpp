// The main gate ruins' face channels of events A and B and the steps that
// start face scripts on cue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_scene_faces_test {

using namespace st1a_scene_fixture;

constexpr uint32_t kStartA = 0x80102438;
constexpr uint32_t kStartB = 0x80102470;
constexpr uint32_t kStep = 0x801024A8;
constexpr uint32_t kFaceStart = 0x80102A9C;
constexpr uint32_t kCuesA = 0x80102C14;
constexpr uint32_t kCuesB = 0x80103330;
constexpr uint32_t kTableA = 0x8012F74C;
constexpr uint32_t kTableB = 0x8012F794;
constexpr uint32_t kScripts = 0x801A8000;  // script n of table A at +16 n, of B at +0x100 + 16 n
constexpr uint32_t kCellA = 0x800B5318;
constexpr uint32_t kCellB = 0x800B5319;
constexpr uint32_t kCast0 = 0x801A0000;
constexpr uint32_t kFigures = 0x801B0000;

class St1aSceneFacesTest : public St1aSceneTest {
 protected:
  St1aSceneFacesTest() {
    for (uint32_t n = 0; n < 6; ++n) {
      poke32(kTableA + 4 * n, kScripts + 16 * n);
      script(kScripts + 16 * n, {uint8_t(10 * n + 1), uint8_t(10 * n + 2), 127});
    }
    for (uint32_t n = 0; n < 4; ++n) {
      poke32(kTableB + 4 * n, kScripts + 0x100 + 16 * n);
      script(kScripts + 0x100 + 16 * n, {uint8_t(100 + n), 126});
    }
    declare_work(kCast0, 960);  // cast 0, a work outside the pools
    also_writes_works_listed(kEv + 36, 1);
    // The figures, 80-byte works outside the pools.
    for (uint32_t k = 0; k < 2; ++k) declare_work(kFigures + 80 * k, 80);
    fill_pattern(kCast0, 0x400);
    poke32(cast_slot(0), kCast0);
    // The figures hold the pattern but for their flags byte, as a free
    // slot has it.
    fill_pattern(kFigures, 160);
    for (uint32_t k = 0; k < 2; ++k) poke8(kFigures + 80 * k, 0);
  }
  void script(uint32_t a, std::vector<uint8_t> bytes) {
    for (uint32_t i = 0; i < bytes.size(); ++i) poke8(a + i, bytes[i]);
  }
  std::vector<uint32_t> cells() { return {peek8(kCellA), peek8(kCellB)}; }
  void at(int32_t t) { poke32(kEvTimer, uint32_t(t)); }

  // What a call writes, on an overlay of memory: its whole effects on the
  // scene records, cast 0 and the figures are stated before the call.
  struct model : memory_model<St1aSceneFacesTest> {};
  void run(const model& md, uint32_t routine, uint32_t arg) {
    std::vector<std::pair<uint32_t, uint32_t>> areas = stated_records();
    areas.push_back({kCast0, 960});
    for (uint32_t k = 0; k < 2; ++k) areas.push_back({kFigures + 80 * k, 80});
    for (const auto& [a, n] : areas) expect_effect(a, n, md.changed_in<field_value>(a, n));
    call(routine, arg);
  }
  // A channel's start and the step of both, of the cue steps' set.
  void start(uint32_t routine, uint32_t n) {
    model md{this};
    md.face_start(kCueFaces, routine == kStartA ? 0 : 1, n);
    run(md, routine, n);
  }
  void step() {
    model md{this};
    md.face_step(kCueFaces);
    run(md, kStep, 0);
  }
  // The cue steps at the timer: cast 0's step byte, the cues of the two
  // channels, then one step of both.
  void cues(uint32_t routine) {
    model md{this};
    const int32_t t = int32_t(peek32(kEvTimer));
    const uint32_t cast = md.cast(0);
    if (routine == kCuesA) {
      if (t == 0) {
        if (cast) md.w8(cast + 9, 0);
        md.face_start(kCueFaces, 1, 1);
        md.face_start(kCueFaces, 0, 1);
      }
      if (t == 60 && cast) md.w8(cast + 9, md.r8(cast + 9) + 1);
      if (t == 100) md.face_start(kCueFaces, 0, 4);
    } else {
      if (t == 0) {
        md.player_flags(2, 0);
        md.face_start(kCueFaces, 1, 2);
        md.face_start(kCueFaces, 0, 2);
        if (cast) md.w8(cast + 9, 0);
      }
      if (t == 120) md.face_start(kCueFaces, 0, 5);
      if (t == 240) md.face_start(kCueFaces, 1, 3);
      if (t == 295) {
        md.face_start(kCueFaces, 0, 5);
        md.face_start(kCueFaces, 1, 2);
      }
    }
    md.face_step(kCueFaces);
    run(md, routine, kEv);
  }
};

TEST_F(St1aSceneFacesTest, ChannelsHoldOn126AndRestartOn127) {
  script(kScripts + 0x80, {7, 127});
  poke32(kTableA + 4 * 5, kScripts + 0x80);
  fill(0x80139700, 6, 0x5A);
  start(kStartA, 5);  // (7, 127): 7 every frame
  start(kStartB, 2);  // (102, 126): held
  EXPECT_EQ(bytes(0x80139700, 6), std::vector<uint8_t>(6, 0)) << "index and both cell bytes 0";
  EXPECT_EQ(words(0x80139708, 2), (std::vector<uint32_t>{kScripts + 0x80, kScripts + 0x100 + 16 * 2}));
  std::vector<std::vector<uint32_t>> seen;
  for (int i = 0; i < 3; ++i) {
    step();
    seen.push_back(cells());
  }
  EXPECT_EQ(seen, (std::vector<std::vector<uint32_t>>{{7, 102}, {7, 102}, {7, 102}}));
  start(kStartA, 1);  // (11, 12, 127): 12 first, then 11, 12
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    step();
    seen.push_back(cells());
  }
  EXPECT_EQ(seen, (std::vector<std::vector<uint32_t>>{{12, 102}, {11, 102}, {12, 102}}));
  EXPECT_EQ(bytes(0x80139700, 6), (std::vector<uint8_t>{12, 12, 1, 102, 102, 0}));
}

TEST_F(St1aSceneFacesTest, FaceStartPlacesThePlayerAndTheFiguresEvenWhenOneAllocationFails) {
  std::vector<uint32_t> answers = {0, kFigures + 80};
  size_t n = 0;
  answer_import("func_80031734", [&](const port_test::import_call&) { return answers[n++]; });
  at(0);
  // The two figures' allocations; the first finds the pool full. The
  // second figure: class 55 subtype 5 at (512, -192, -768), run bit set;
  // the player placed at (0, -193, 2200) with scene animation 132; faces
  // B 0 and A 0 started and stepped.
  expect_calls({{"func_80031734", {}}, {"func_80031734", {}}});
  {
    model md{this};
    const uint32_t fig = kFigures + 80;
    md.w16(fig + 56, 512);
    md.w16(fig + 58, uint16_t(-192));
    md.w16(fig + 60, uint16_t(-768));
    md.w16(fig + 2, 0x0537);
    md.w8(fig, md.r8(fig) | 1);
    md.place_player(2200, 132);
    md.face_start(kCueFaces, 1, 0);
    md.face_start(kCueFaces, 0, 0);
    md.face_step(kCueFaces);
    run(md, kFaceStart, kEv);
  }
  EXPECT_EQ(peek_s16(kFigures + 80 + 56), 512);
  EXPECT_EQ(peek_s16(kFigures + 80 + 58), -192);
  EXPECT_EQ(peek_s16(kFigures + 80 + 60), -768);
  EXPECT_EQ(peek16(kFigures + 80 + 2), 0x0537u);
  EXPECT_EQ(peek8(kFigures + 80), 1u);
  EXPECT_EQ(peek16(kPlayer + 8), 0x0103u);
  EXPECT_EQ(peek_s16(kPlayer + 1082), -193);
  EXPECT_EQ(peek32(kPlayer + 1072), 2200u << 16);
  EXPECT_EQ(peek8(kPlayer + 1096), 132u);
  EXPECT_EQ(peek8(kPlayer) & 3, 3u);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{2, 100}));
  at(80);
  {
    model md{this};
    md.face_start(kCueFaces, 0, 3);
    md.w8(kPlayer + 1096, 133);
    md.face_step(kCueFaces);
    run(md, kFaceStart, kEv);
  }
  EXPECT_EQ(peek8(kPlayer + 1096), 133u);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{32, 100}));
}

TEST_F(St1aSceneFacesTest, CuesStartScriptsAndStepCast0OnTheirFrames) {
  poke8(kCast0 + 9, 6);
  at(0);
  cues(kCuesA);
  EXPECT_EQ(peek8(kCast0 + 9), 0u);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{12, 101}));
  at(60);
  cues(kCuesA);
  EXPECT_EQ(peek8(kCast0 + 9), 1u);
  at(100);
  cues(kCuesA);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{42, 101}));

  poke8(kPlayer, 0);
  at(0);
  cues(kCuesB);
  EXPECT_EQ(peek8(kPlayer), 2u);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{22, 102}));
  at(240);
  cues(kCuesB);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{21, 103}));
  at(295);
  cues(kCuesB);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{52, 102})) << "both restart";
}

// Event B's cue at timer 120 starts face script 5 on channel A alone; a
// frame between cues only steps the faces.
TEST_F(St1aSceneFacesTest, CueBAt120StartsFaceFiveOnChannelA) {
  poke8(kPlayer, 0);
  at(0);
  cues(kCuesB);
  ASSERT_EQ(cells(), (std::vector<uint32_t>{22, 102}));
  at(119);
  cues(kCuesB);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{21, 102}));
  at(120);
  cues(kCuesB);
  EXPECT_EQ(cells(), (std::vector<uint32_t>{52, 102}));
  EXPECT_EQ(peek32(0x80139708), kScripts + 16 * 5);
  EXPECT_EQ(peek32(0x8013970C), kScripts + 0x100 + 16 * 2);
}

TEST_F(St1aSceneFacesTest, CuesLeaveAnEmptyCast0Alone) {
  poke32(cast_slot(0), 0);
  for (int32_t t : {0, 60}) {
    at(t);
    cues(kCuesA);
    cues(kCuesB);
  }
  EXPECT_EQ(cells(), (std::vector<uint32_t>{22, 102})) << "the faces still play";
}

TEST_F(St1aSceneFacesTest, BossAndGateChannelSetsKeepTheirOwnVariablesAndTables) {
  const struct {
    uint32_t start_a, start_b, step, table_a, table_b, script_a, script_b, cells_a, cells_b;
  } sets[] = {
      {0x801039DC, 0x80103A14, 0x80103A4C, 0x8012FF0C, 0x8012FF50, 0x8013971C, 0x80139720,
       0x80139714, 0x80139717},
      {0x80106FBC, 0x80106FF4, 0x8010702C, 0x801314EC, 0x8013154C, 0x80139724, 0x80139728,
       0x8013972C, 0x8013972F},
  };
  for (const auto& c : sets) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step);
    fill(0x80139714, 0x20, 0x77);
    poke32(c.table_a + 8, kScripts + 0x200);
    poke32(c.table_b + 12, kScripts + 0x210);
    script(kScripts + 0x200, {61, 62, 127});
    script(kScripts + 0x210, {71, 126});
    const face_set& set = c.step == 0x80103A4C ? kBossFaces : kGateFaces;
    {
      model md{this};
      md.face_start(set, 0, 2);
      run(md, c.start_a, 2);
    }
    {
      model md{this};
      md.face_start(set, 1, 3);
      run(md, c.start_b, 3);
    }
    EXPECT_EQ(peek32(c.script_a), kScripts + 0x200);
    EXPECT_EQ(peek32(c.script_b), kScripts + 0x210);
    EXPECT_EQ(bytes(c.cells_a, 3), (std::vector<uint8_t>{0, 0, 0}));
    {
      model md{this};
      md.face_step(set);
      run(md, c.step, 0);
    }
    EXPECT_EQ(cells(), (std::vector<uint32_t>{62, 71}));
    EXPECT_EQ(bytes(c.cells_a, 3), (std::vector<uint8_t>{62, 62, 1}));
    EXPECT_EQ(bytes(c.cells_b, 3), (std::vector<uint8_t>{71, 71, 0}));
  }
}

}  // namespace st1a_scene_faces_test
