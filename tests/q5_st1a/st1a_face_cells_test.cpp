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
  // The one channel's cell on each of `frames` steps after a start.
  vector<uint32_t> byte_frames(std::initializer_list<uint8_t> bytes, int frames) {
    script(kCast1Table, 3, 0, bytes);
    call(kCast1Start, kWork + 840, 3);
    vector<uint32_t> out;
    for (int i = 0; i < frames; ++i) {
      call(kCast1Step, kWork, kWork + 840);
      out.push_back(peek8(kWork + 848));
    }
    return out;
  }
  // The cell on the model after each of `frames` timed steps (channel A).
  vector<uint32_t> timed_frames(std::initializer_list<uint8_t> bytes, int frames) {
    script(kTimedTableA, 2, 0, bytes);
    script(kTimedTableB, 0, 1, {9, 255});
    call(kTimedStartA, kWork + 840, 2);
    call(kTimedStartB, kWork + 840, 0);
    vector<uint32_t> out;
    for (int i = 0; i < frames; ++i) {
      forget_calls();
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
    call(kCast1Start, kWork + 840, 3);
    vector<uint32_t> got;
    for (int i = 0; i < 4; ++i) {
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
  call(kCast1Start, kWork + 840, 3);
  EXPECT_EQ(peek8(kWork + 849), 255u);  // nothing shown
  call(kCast1Step, kWork, kWork + 840);
  EXPECT_EQ(cells(), (vector<uint32_t>{5, 5}));
}

TEST_F(St1aFaceCellsTest, TwoByteChannelsWriteTheirOwnParts) {
  script(kSceneTableA, 1, 0, {2, 3, 126});
  script(kSceneTableB, 4, 1, {7, 126});
  call(kSceneStartA, kWork + 1248, 1);
  call(kSceneStartB, kWork + 1248, 4);
  EXPECT_EQ(peek16(kWork + 1248 + 12), 0xFF00u);
  call(kSceneStep, kWork, kWork + 1248);
  call(kSceneStep, kWork, kWork + 1248);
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
    call(kTimedStartA, kWork + 840, 2);
    call(kTimedStartB, kWork + 840, 0);
    vector<uint32_t> got;
    for (int i = 0; i < 8; ++i) {
      forget_calls();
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
  call(0x80118404, kWork);
  EXPECT_EQ(cells(), (vector<uint32_t>{11, 21}));
  EXPECT_EQ(parts(), (vector<uint32_t>{0x000E000D, 0x0010000F}));
  EXPECT_EQ(starts(), (vector<std::pair<uint32_t, uint32_t>>{{20, 0}}));
  // A's cell 12 comes duration + 1 = 2 frames after 11.
  forget_calls();
  timeline(4, 1);
  call(0x80118404, kWork);
  EXPECT_EQ(cells(), vector<uint32_t>{});
  timeline(4, 2);
  call(0x80118404, kWork);
  EXPECT_EQ(cells(), vector<uint32_t>{12});
}

}  // namespace st1a_face_cells_test
