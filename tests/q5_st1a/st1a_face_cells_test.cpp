// The scene actors' face cells in their three forms: byte per frame (126
// holds, 127 restarts), timed {cell, duration} records (a record shows its
// cell for duration + 1 frames) and the cut-scripted cast's timed channels
// started by a cut routine in the frame they first show.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/q5_st1a/st1a_scene_actors_fixture.h"

namespace st1a_face_cells_test {

using st1a_scene_actors_fixture::kWork;
using std::vector;

// Actor 1's one channel at +840.
constexpr uint32_t kCast1Start = 0x801130A8, kCast1Step = 0x801130D0, kCast1Table = 0x8013231C;
// The scene actor's two byte channels at +1248.
constexpr uint32_t kSceneStartA = 0x801190C4, kSceneStartB = 0x801190EC;
constexpr uint32_t kSceneStep = 0x80119114, kSceneTableA = 0x80132D38, kSceneTableB = 0x80132D64;
// The hovering actor's timed channels at +840.
constexpr uint32_t kTimedStartA = 0x80111F40, kTimedStartB = 0x80111F60;
constexpr uint32_t kTimedStep = 0x80111F80, kTimedTableA = 0x80132164, kTimedTableB = 0x801321B8;

class St1aFaceCellsTest : public st1a_scene_actors_fixture::St1aSceneActorsTest {
 protected:
  // A byte channel of a face block: its script word, current and shown
  // cell bytes and index byte (offsets in the block), the model parts it
  // writes and its cell grid.
  struct byte_channel {
    uint32_t script, cell, shown, index, parts, width, height, columns;
  };
  static constexpr byte_channel kCast1 = {4, 8, 9, 10, 0x00080007, 45, 60, 5};
  static constexpr byte_channel kSceneA = {4, 12, 13, 14, 0x000E000D, 62, 58, 4};
  static constexpr byte_channel kSceneB = {8, 15, 16, 17, 0x0010000F, 62, 58, 4};
  // One step of the channels as the game plays it: 126 after the
  // current entry holds, 127 goes back to the first, else the next; a cell
  // other than the one shown is put on the model.
  void expect_byte_step(uint32_t block, std::initializer_list<byte_channel> channels) {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
    for (const byte_channel& ch : channels) {
      const uint32_t script = peek32(block + ch.script);
      uint32_t index = peek8(block + ch.index);
      const uint32_t next = peek8(script + index + 1);
      if (next != 126) index = next == 127 ? 0 : index + 1;
      const uint32_t cell = peek8(script + index);
      if (cell != peek8(block + ch.shown))
        calls.insert(calls.end(), {{"func_8002D404", {cell, ch.width, ch.height, ch.columns}},
                                   {"func_8002D320", {st1a_scene_actors_fixture::kModel, ch.parts,
                                                      cell + 0x100}}});
      const uint32_t at = block - kWork;
      writes.insert(writes.end(), {{at + ch.index, 1, index}, {at + ch.cell, 1, cell},
                                   {at + ch.shown, 1, cell}});
    }
    expect_calls(calls);
    expect_effect(kWork, writes);
  }
  // A start on a channel: cell 0, nothing shown, index 0, the table's script.
  void expect_byte_start(uint32_t block, const byte_channel& ch, uint32_t table, uint32_t n) {
    const uint32_t at = block - kWork;
    expect_effect(kWork, {{at + ch.cell, 1, 0}, {at + ch.shown, 1, 255}, {at + ch.index, 1, 0},
                          {at + ch.script, 4, peek32(table + 4 * n)}});
  }
  // One timed step, channel A then B (script words +0 / +4, index and
  // frames left +8, +9 / +10, +11): a record's cell and its duration.
  void expect_timed_step(uint32_t block) {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t at = block - kWork;
      const uint32_t left = peek8(block + 9 + 2 * k);
      if (left > 0) {
        writes.push_back({at + 9 + 2 * k, 1, left - 1});
        continue;
      }
      const uint32_t script = peek32(block + 4 * k);
      uint32_t index = peek8(block + 8 + 2 * k);
      uint32_t cell = peek8(script + index);
      if (cell == 126) continue;
      if (cell == 127) {
        index = 0;
        cell = peek8(script);
      }
      calls.insert(calls.end(), {{"func_8002D404", {cell, 62, 58, 4}},
                                 {"func_8002D320", {st1a_scene_actors_fixture::kModel,
                                                    k ? 0x00070006u : 0x00050004u, cell + 0x100}}});
      writes.insert(writes.end(), {{at + 9 + 2 * k, 1, peek8(script + index + 1)},
                                   {at + 8 + 2 * k, 1, index + 2}});
    }
    expect_calls(calls);
    expect_effect(kWork, writes);
  }
  void timed_start(uint32_t start, uint32_t table, uint32_t k, uint32_t n) {
    expect_effect(kWork, {{840 + 8 + 2 * k, 1, 0}, {840 + 9 + 2 * k, 1, 0},
                          {840 + 4 * k, 4, peek32(table + 4 * n)}});
    call(start, kWork + 840, n);
  }
  // The one channel's cell on each of `frames` steps after a start.
  vector<uint32_t> byte_frames(std::initializer_list<uint8_t> bytes, int frames) {
    script(kCast1Table, 3, 0, bytes);
    expect_byte_start(kWork + 840, kCast1, kCast1Table, 3);
    call(kCast1Start, kWork + 840, 3);
    vector<uint32_t> out;
    for (int i = 0; i < frames; ++i) {
      expect_byte_step(kWork + 840, {kCast1});
      call(kCast1Step, kWork, kWork + 840);
      out.push_back(peek8(kWork + 848));
    }
    return out;
  }
  // The cell on the model after each of `frames` timed steps (channel A).
  vector<uint32_t> timed_frames(std::initializer_list<uint8_t> bytes, int frames) {
    script(kTimedTableA, 2, 0, bytes);
    script(kTimedTableB, 0, 1, {9, 255});
    timed_start(kTimedStartA, kTimedTableA, 0, 2);
    timed_start(kTimedStartB, kTimedTableB, 1, 0);
    vector<uint32_t> out;
    for (int i = 0; i < frames; ++i) {
      forget_calls();
      expect_timed_step(kWork + 840);
      call(kTimedStep, kWork, kWork + 840);
      for (const port_test::import_call& c : calls_of("func_8002D320"))
        if (c.args[1] == 0x00050004) shown = c.args[2] - 0x100;
      out.push_back(shown);
    }
    return out;
  }
  uint32_t shown = 0xFFFF;
};

TEST_F(St1aFaceCellsTest, ByteScriptsHoldRestartAndAlternate) {
  struct row {
    vector<uint8_t> bytes;
    vector<uint32_t> frames;
    vector<uint32_t> writes;
  };
  const row rows[] = {
      {{5, 126, 9}, {5, 5, 5, 5}, {5}},           // second byte 126: the first cell, held
      {{5, 127, 9}, {5, 5, 5, 5}, {5}},           // second byte 127: the first cell every frame
      {{4, 6, 127}, {6, 4, 6, 4}, {6, 4, 6, 4}},  // (c0, c1, 127) alternates from c1
      {{1, 2, 3, 126}, {2, 3, 3, 3}, {2, 3}},     // a trailing 126 keeps the last cell
  };
  for (const row& r : rows) {
    forget_calls();
    script(kCast1Table, 3, 0, {});
    for (size_t i = 0; i < r.bytes.size(); ++i) poke8(st1a_scene_actors_fixture::kScripts + i, r.bytes[i]);
    expect_byte_start(kWork + 840, kCast1, kCast1Table, 3);
    call(kCast1Start, kWork + 840, 3);
    vector<uint32_t> got;
    for (int i = 0; i < 4; ++i) {
      expect_byte_step(kWork + 840, {kCast1});
      call(kCast1Step, kWork, kWork + 840);
      got.push_back(peek8(kWork + 848));
    }
    EXPECT_EQ(got, r.frames) << int(r.bytes[1]);
    EXPECT_EQ(cells(), r.writes) << int(r.bytes[1]);
    EXPECT_EQ(parts(), vector<uint32_t>(r.writes.size(), 0x00080007));
    EXPECT_EQ(args_of("func_8002D404", 1), vector<uint32_t>(r.writes.size(), 45));
  }
}

TEST_F(St1aFaceCellsTest, RestartingAScriptShowsItsCellAgain) {
  EXPECT_EQ(byte_frames({5, 126}, 2), (vector<uint32_t>{5, 5}));
  EXPECT_EQ(cells(), vector<uint32_t>{5});
  expect_byte_start(kWork + 840, kCast1, kCast1Table, 3);
  call(kCast1Start, kWork + 840, 3);
  EXPECT_EQ(peek8(kWork + 849), 255u);  // nothing shown
  expect_byte_step(kWork + 840, {kCast1});
  call(kCast1Step, kWork, kWork + 840);
  EXPECT_EQ(cells(), (vector<uint32_t>{5, 5}));
}

TEST_F(St1aFaceCellsTest, TwoByteChannelsWriteTheirOwnParts) {
  script(kSceneTableA, 1, 0, {2, 3, 126});
  script(kSceneTableB, 4, 1, {7, 126});
  fill(kWork + 1248, 18, 0x5A);
  expect_byte_start(kWork + 1248, kSceneA, kSceneTableA, 1);
  call(kSceneStartA, kWork + 1248, 1);
  expect_byte_start(kWork + 1248, kSceneB, kSceneTableB, 4);
  call(kSceneStartB, kWork + 1248, 4);
  EXPECT_EQ(peek16(kWork + 1248 + 12), 0xFF00u);
  for (int i = 0; i < 2; ++i) {
    expect_byte_step(kWork + 1248, {kSceneA, kSceneB});
    call(kSceneStep, kWork, kWork + 1248);
  }
  EXPECT_EQ(cells(), (vector<uint32_t>{3, 7}));
  EXPECT_EQ(parts(), (vector<uint32_t>{0x000E000D, 0x0010000F}));
  EXPECT_EQ(args_of("func_8002D404", 1), (vector<uint32_t>{62, 62}));
  EXPECT_EQ(args_of("func_8002D404", 3), (vector<uint32_t>{4, 4}));
  EXPECT_EQ(args_of("func_8002D320", 0), (vector<uint32_t>{st1a_scene_actors_fixture::kModel,
                                                           st1a_scene_actors_fixture::kModel}));
}

TEST_F(St1aFaceCellsTest, TimedRecordsShowTheirCellForDurationPlusOneFrames) {
  struct row {
    vector<uint8_t> bytes;
    vector<uint32_t> frames;
  };
  const row rows[] = {
      {{3, 0, 5, 2, 127}, {3, 5, 5, 5, 3, 5, 5, 5}},  // 3 for 1, 5 for 3, then 3 again
      {{7, 4, 9, 0, 126}, {7, 7, 7, 7, 7, 9, 9, 9}},  // duration 4: five frames
      {{2, 1, 126, 0}, {2, 2, 2, 2, 2, 2, 2, 2}},     // 126 stops the channel on its cell
  };
  for (const row& r : rows) {
    shown = 0xFFFF;
    for (size_t i = 0; i < r.bytes.size(); ++i) poke8(st1a_scene_actors_fixture::kScripts + i, r.bytes[i]);
    poke32(kTimedTableA + 8, st1a_scene_actors_fixture::kScripts);
    script(kTimedTableB, 0, 1, {9, 255});
    timed_start(kTimedStartA, kTimedTableA, 0, 2);
    timed_start(kTimedStartB, kTimedTableB, 1, 0);
    vector<uint32_t> got;
    for (int i = 0; i < 8; ++i) {
      forget_calls();
      expect_timed_step(kWork + 840);
      call(kTimedStep, kWork, kWork + 840);
      for (const port_test::import_call& c : calls_of("func_8002D320"))
        if (c.args[1] == 0x00050004) shown = c.args[2] - 0x100;
      got.push_back(shown);
    }
    EXPECT_EQ(got, r.frames) << int(r.bytes[0]);
  }
}

TEST_F(St1aFaceCellsTest, AStoppedTimedChannelWritesNothingMore) {
  EXPECT_EQ(timed_frames({2, 1, 126, 0}, 5), (vector<uint32_t>{2, 2, 2, 2, 2}));
  forget_calls();
  expect_timed_step(kWork + 840);
  call(kTimedStep, kWork, kWork + 840);
  for (const port_test::import_call& c : calls_of("func_8002D320")) EXPECT_NE(c.args[1], 0x00050004u);
  EXPECT_EQ(peek8(kWork + 840 + 8), 2u);  // index stays on the 126 record
}

TEST_F(St1aFaceCellsTest, ACutRoutineStartShowsTheFirstCellsInItsFrame) {
  // Form A of the cut-scripted cast in cut 4 at frame 0: A 2 and B 5.
  poke32(0x80132C28, 0x80118234);
  put_words(0x80132C18, {0x80117B0C, 0x80118138});
  poke32(0x80132BD4 + 16, 0x80117D98);
  script(0x80132B2C, 2, 0, {11, 1, 12, 0, 127});
  script(0x80132BAC, 5, 1, {21, 3, 126});
  poke8(kWork + 8, 1);
  timeline(4, 0);
  using st1a_scene_actors_fixture::kScripts;
  // Form A's dispatcher by address; in it cut 4's first step, both starts
  // and the channels' first step: 11 for 1 + 1 frames, 21 for 3 + 1.
  const auto form_a = [&](std::vector<field_value> writes) {
    expect_calls({{0x80118234u, {kWork, kWork + 1248}}});
    std::vector<field_value> all = start_copies(bytes(kWork, 1444));
    all.insert(all.end(), writes.begin(), writes.end());
    expect_effect(kWork, all);
    call(0x80118404, kWork);
  };
  form_a({{9, 1, 1}, {1248, 4, kScripts}, {1252, 4, kScripts + 64}, {1256, 1, 2}, {1257, 1, 1},
          {1258, 1, 2}, {1259, 1, 3}});
  EXPECT_EQ(cells(), (vector<uint32_t>{11, 21}));
  EXPECT_EQ(parts(), (vector<uint32_t>{0x000E000D, 0x0010000F}));
  EXPECT_EQ(starts(), (vector<std::pair<uint32_t, uint32_t>>{{20, 0}}));
  // A's cell 12 comes duration + 1 = 2 frames after 11.
  forget_calls();
  timeline(4, 1);
  form_a({{1257, 1, 0}, {1259, 1, 2}});
  EXPECT_EQ(cells(), vector<uint32_t>{});
  timeline(4, 2);
  form_a({{1256, 1, 4}, {1257, 1, 0}, {1259, 1, 1}});
  EXPECT_EQ(cells(), vector<uint32_t>{12});
}

}  // namespace st1a_face_cells_test
