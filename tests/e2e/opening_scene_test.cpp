// The stages whose first room plays a scene on its first visit, as a
// player meets them: a save made in the room before its scene was seen,
// the title menu's load screen and Continue. The room's routine starts
// the scene, which holds the player, shows its cast through its camera
// and its messages in text window 0 (each going on at the player's cross),
// and ends where the game's own path goes; field play follows there. Every
// routine of the stage runs compiled; no overlay code of the disc runs on
// the interpreter. The stage tour plays these rooms with the scene seen
// before (its flag in the save).
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/scene_run.h"
#include "tests/support/synthetic_stage00.h"
#include "tests/support/synthetic_stage10.h"
#include "tests/support/synthetic_stage_messages.h"
#include "tests/support/synthetic_stages.h"

namespace e2e {
namespace opening_scene_test {

namespace {

class OpeningSceneTest : public SceneRunTest {
 protected:
  // The colours of a message's glyphs where window 0 shows its first line.
  static std::vector<uint16_t> message_shown(size_t glyphs) {
    std::vector<uint16_t> v;
    for (size_t i = 0; i < glyphs; ++i) {
      const synthetic::screen_point p = synthetic::stage_message_glyph(int(i));
      v.push_back(shown(p.x, p.y));
    }
    return v;
  }
  // The player's answer to a message: cross once it has been up for 40
  // frames (the 20th is when the run looks at it), then nothing until the
  // next opens.
  struct reader {
    uint32_t open = 0, presses = 0;
    uint32_t pads() {
      if (!window_open()) {
        open = 0;
        return 0;
      }
      if (++open != 40) return 0;
      ++presses;
      return kHubCross;
    }
  };
};

// Stage 0x10: room 0's first visit (flag 72 clear) starts event 99: the
// player is posed at the scene's place, hidden, and the fixed camera shows
// the visitor and the stayer over the floor while messages 6, 7 and 8
// follow one another; after the last the visitor vanishes into a model
// blast 100 above its place, the script runs its last record and the
// event ends with flag 72 and its seen flag set, the player released at
// the pose's place, where it lands on the floor and walks.
TEST_F(OpeningSceneTest, Stage10PlaysEvent99AndFieldPlayFollowsWhereItLeavesThePlayer) {
  using namespace synthetic;
  constexpr uint32_t kScript = 0x801101C8;  // the scene's script, 8-byte records
  constexpr synthetic::screen_point kVisitorAt = {98, 130}, kStayerAt = {220, 130},
                                    kFloorAt = {40, 120};
  struct seen_run {
    uint32_t stage = 0, room = 0, event = 0, step = 0;
    std::vector<std::vector<uint16_t>> texts = std::vector<std::vector<uint16_t>>(3);
    std::vector<uint16_t> scene, blast_scene;
    int posed[3] = {};
    uint32_t posed_flags = 0xFF, presses = 0;
    bool vanished = false;
    uint32_t slot0 = 1, blasts = 0;
    int blast_at[3] = {};
    bool ended = false, scene_flag = false, seen_flag = false;
    uint32_t shown = 0;
    arrival next;
  } seen;
  reader player;
  const int status = continue_into(save_in(kStage10), [&](uint32_t n) -> uint32_t {
    const uint32_t active = peek8(kEventState);
    if (n == 1) {
      seen.stage = peek8(kGameStatus + 0x50);
      seen.room = peek8(kGameStatus + 0x51);
    }
    if (active && !seen.event) seen.event = peek8(kEventState + 1);
    if (active && window_open() && player.open == 19) {
      // The player's part of the scene opens message 6, 7 and 8 in its
      // steps 1, 3 and 5 and waits in the step after each.
      const uint32_t m = (peek8(kPlayer + 13) - 2) / 2;
      if (m < 3) seen.texts[m] = message_shown(std::string(kStage10Messages[m]).size());
      if (m == 0) {
        seen.scene = points({kVisitorAt, kStayerAt, kFloorAt});
        player_at(seen.posed);
        seen.posed_flags = peek8(kPlayer);
      }
    }
    if (active && !seen.vanished && record() == kScript + 8) {
      seen.vanished = true;
      seen.slot0 = peek32(kEventCast);
      for (uint32_t w = kPool72; w < kPool72 + 64 * 72; w += 72)
        if ((peek8(w) & 1) && peek8(w + 2) == 0x80 && peek8(w + 3) == 0x41) {
          ++seen.blasts;
          for (int i = 0; i < 3; ++i) seen.blast_at[i] = int16_t(peek16(w + 56 + 2 * i));
        }
    }
    if (active && record() == kScript + 8 && record_frame() == 10)
      seen.blast_scene = points({kVisitorAt, kStayerAt});
    if (!active && seen.event && !seen.ended) {
      seen.ended = true;
      seen.scene_flag = flag(kStage10SceneFlag);
      seen.seen_flag = flag(896 + kStage10SceneEvent);
      seen.shown = peek8(kPlayer) & 2;
    }
    if (!seen.ended) return active ? player.pads() : 0;
    return seen.next.step(kStage10, {{268, 90}, {8, 115}, {8, 140}, {8, 190}, {160, 222}});
  });
  expect_compiled_run(status, "q5_st10");
  EXPECT_EQ(seen.stage, kStage10);
  EXPECT_EQ(seen.room, 0u);
  EXPECT_EQ(seen.event, kStage10SceneEvent) << "room 0's first visit starts event 99";
  for (uint32_t m = 0; m < 3; ++m)
    EXPECT_EQ(seen.texts[m], glyph_colours(kStage10Messages[m])) << "message " << 6 + m;
  EXPECT_EQ(seen.scene, (std::vector<uint16_t>{kStage10VisitorColour, kStage10StayerColour,
                                               kStage10FarColour}))
      << "the visitor and the stayer over the far floor";
  EXPECT_EQ(std::vector<int>(seen.posed, seen.posed + 3),
            (std::vector<int>{kStage10ScenePlace[0], kStage10ScenePlace[1], kStage10ScenePlace[2]}));
  EXPECT_EQ(seen.posed_flags & 2, 0u) << "the player hidden";
  EXPECT_EQ(player.presses, 3u) << "one cross a message";
  ASSERT_TRUE(seen.vanished) << "the script never moved on";
  EXPECT_EQ(seen.slot0, 0u) << "the visitor's cast slot emptied";
  EXPECT_EQ(seen.blasts, 1u);
  EXPECT_EQ(std::vector<int>(seen.blast_at, seen.blast_at + 3),
            (std::vector<int>{kStage10VisitorPlace[0], -100, kStage10VisitorPlace[1]}))
      << "the blast 100 above the visitor's place";
  EXPECT_EQ(seen.blast_scene, (std::vector<uint16_t>{kStage10BlastColour, kStage10StayerColour}))
      << "the blast where the visitor stood, the stayer";
  ASSERT_TRUE(seen.ended) << "the scene never ended";
  EXPECT_TRUE(seen.scene_flag) << "flag 72";
  EXPECT_TRUE(seen.seen_flag) << "event 99's seen flag";
  EXPECT_NE(seen.shown, 0u) << "the player shown again";
  ASSERT_EQ(seen.next.frames, 70u) << "field play never began";
  EXPECT_EQ(seen.next.room, 0u);
  EXPECT_EQ(std::vector<int>(seen.next.at, seen.next.at + 3),
            (std::vector<int>{kStage10ScenePlace[0], -1, kStage10ScenePlace[2]}))
      << "landed on the floor below the pose";
  EXPECT_EQ(seen.next.picture, (std::vector<uint16_t>{kStage10StayerColour, kStage10FarColour,
                                                      kStage10MiddleColour, kStage10NearColour,
                                                      kStage00PlayerColour}))
      << "the stayer, the far, middle and near floor, the player";
  EXPECT_EQ(std::vector<int>(seen.next.walked, seen.next.walked + 3),
            (std::vector<int>{kStage10ScenePlace[0], -1, kStage10ScenePlace[2] + 1248}))
      << "Up walks 1248 ahead in 40 frames";
}

}  // namespace

}  // namespace opening_scene_test
}  // namespace e2e
