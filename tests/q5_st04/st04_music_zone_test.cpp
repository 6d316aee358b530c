// Stage 04's music object and zone watch: which talk picks a piece, the
// choice that skips it, the button that ends it and the volume after the
// fade; the zone's box, its companion's sub-state and the open window.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_music_zone_test {

constexpr uint32_t kPick = 0x80109FE8;
constexpr uint32_t kPlay = 0x8010A044;
constexpr uint32_t kWatch = 0x8010A2D4;
constexpr uint32_t kScene = 0x8010A32C;
constexpr uint32_t kWork = 0x800BF118;
constexpr uint32_t kCompanion = 0x8009F108;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kMask = 0x80098A58;
constexpr uint32_t kFade = 0x80098788;
constexpr uint32_t kVolume = 0x800AD146;

class St04MusicZoneTest : public port_test::StageLibraryTest {
 protected:
  St04MusicZoneTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_8001D854", "func_8001D58C", "MojiTaskExec2", "func_80053AA4",
                              "func_80042314", "func_8001E3F0"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    // Message 3 names piece 2; message 4 none.
    put_words(0x80111CE0, {0x02000000, 0, 0, 0});
    put_words(0x80111CF0 + 8, {0x20010005});
    poke8(0x80111D0C + 2, 90);
    as_allocated(kWork, false);
  }
  uint32_t reading = 0;
};

// Messages 16 and up, or a table byte of 0, start nothing.
TEST_F(St04MusicZoneTest, OnlyATalkNamingAPieceStartsIt) {
  const struct {
    uint8_t active, message;
    uint8_t state;
  } cases[] = {{1, 3, 2}, {1, 4, 1}, {1, 16, 1}, {1, 0x13, 1}, {0, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.message));
    poke8(kWork + 8, 1);
    poke8(kTalkReq, c.active);
    poke8(kTalkReq + 5, c.message);
    call(kPick, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state);
  }
}

// A choice skips the piece: no fade, no read, released at step 10.
TEST_F(St04MusicZoneTest, AChoiceInTheMessageSkipsThePiece) {
  poke8(kWork + 8, 2);
  poke8(kWork + 12, 2);
  poke32(kMask, 0x00000001);
  for (int i = 0; i < 4; ++i) call(kPlay, kWork);
  EXPECT_TRUE(calls_of("func_8001D854").empty());
  EXPECT_TRUE(calls_of("func_8001D58C").empty());
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The piece plays at its volume until a button; the volume returns to 127
// only after the speed-64 fade.
TEST_F(St04MusicZoneTest, AButtonEndsThePieceAndTheVolumeReturnsAfterTheFade) {
  poke8(kWork + 8, 2);
  poke8(kWork + 12, 2);
  poke32(kMask, 0);
  for (int i = 0; i < 3; ++i) call(kPlay, kWork);  // hold, pose, fade out
  poke8(kFade, 1);
  call(kPlay, kWork);
  EXPECT_TRUE(calls_of("func_8001D58C").empty()) << "waits for the fade";
  poke8(kFade, 0);
  call(kPlay, kWork);
  EXPECT_EQ(peek16(kVolume), 90u);
  ASSERT_EQ(calls_of("func_8001D58C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001D58C")[0].args[0], 0x20010005u);
  reading = 1;
  poke32(kMask, 0x08000000);
  call(kPlay, kWork);
  call(kPlay, kWork);
  EXPECT_EQ(peek8(kWork + 9), 5u) << "playing";
  poke16(0x800C0C26, 0x0040);
  call(kPlay, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(calls_of("func_8001D854").back().args[0], 64u);
  poke8(kFade, 1);
  call(kPlay, kWork);
  EXPECT_EQ(peek16(kVolume), 90u);
  poke8(kFade, 0);
  call(kPlay, kWork);
  EXPECT_EQ(peek16(kVolume), 127u);
}

// The box includes its faces; a companion not in sub-state 0 does not
// start the scene; an open window delays the hold.
TEST_F(St04MusicZoneTest, TheZoneWatchStartsItsSceneOnceTheCompanionIsInside) {
  put_words(0x80111D40, {0x00640064, 0x00000064});  // max 100, 100, 100
  put_words(0x80111D48, {0x0000FF9C, 0x0000FF9C});  // min -100, 0, -100
  poke32(kWork + 28, kCompanion);
  const struct {
    int16_t x, y, z;
    uint8_t sub;
    bool starts;
  } cases[] = {{100, 0, -100, 0, true}, {-100, 100, 100, 0, true}, {101, 0, 0, 0, false},
               {0, -1, 0, 0, false},    {0, 50, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    poke8(kWork + 8, 1);
    put_svector(kCompanion + 20, c.x, c.y, c.z);
    poke8(kCompanion + 10, c.sub);
    call(kWatch, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.starts ? 2u : 1u);
  }
  poke8(kWork + 9, 0);
  poke32(kMask, 0x04000000);  // window 1 open
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  poke32(kMask, 0);
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

// The box test by its own entry: inside with every bound included, out by
// one unit past any face (signed comparisons), on a box off the origin.
TEST_F(St04MusicZoneTest, TheZoneTestIncludesItsBoundsOnEveryAxis) {
  put_halves(0x80111D40, {-200, 40, 3000});   // maximum
  put_halves(0x80111D48, {-900, -60, 2500});  // minimum
  struct box_case {
    int x, y, z;
    uint32_t inside;
  };
  const box_case cases[] = {
      {-500, 0, 2700, 1},  {-900, -60, 2500, 1}, {-200, 40, 3000, 1}, {-901, 0, 2700, 0},
      {-199, 0, 2700, 0},  {-500, -61, 2700, 0}, {-500, 41, 2700, 0}, {-500, 0, 2499, 0},
      {-500, 0, 3001, 0},  {500, 0, 2700, 0},
  };
  for (const box_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    put_svector(kCompanion + 20, c.x, c.y, c.z);
    EXPECT_EQ(call(0x8010A484, kCompanion), c.inside);
  }
}

}  // namespace st04_music_zone_test
