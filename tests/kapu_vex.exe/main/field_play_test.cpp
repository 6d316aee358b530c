// Field play: the pad and screen requests of step 2, the fade-out steps,
// the frame routine's splice of the scene table, and a room change walked
// frame by frame through the in-game loop with the real handlers.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "port/core/binding/hooks.h"
#include "tests/kapu_vex.exe/main/ingame_fixture.h"

namespace field_play_test {

namespace {

using namespace ingame_test;

constexpr uint32_t kStageModeMain = 0x800158F0;
constexpr uint32_t kFrameRunAt = 0x80015DB4;
constexpr uint32_t kLoopAt = 0x800155A4;
constexpr uint32_t kSubModes = 0x80082114;
constexpr uint32_t kCurEnv = 0x80098934;
constexpr uint32_t kEnv0 = 0x800C0C48;
// The play time as text, written first by each frame of play.
constexpr uint32_t kPlayTimeText = 0x80097FD4;
// The camera's transition targets, moved by a relocation.
constexpr uint32_t kStartTarget = 0x800A39C0;
constexpr uint32_t kDestTarget = 0x800A39E0;

uint32_t g_override_record = 0;
hook_fn g_body = nullptr;
uint32_t seeing_override(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  g_override_record = a0;
  return g_body(a0, a1, a2, a3);
}

class FieldPlayTest : public InGameTest {
 protected:
  FieldPlayTest() {
    poke32(kCurEnv, kEnv0);
    poke8(kPlayer + 8, 1);  // under pad control
    poke8(0x800C0C24, 0x41);
    poke16(kStatus, 0x0203);
  }
  ~FieldPlayTest() override { hook_clear_override(kStageModeMain); }
  void field() { call(kStageModeMain, kStatus); }
  bool frame_ran() { return peek8(kPlayTimeText) != 0xEE; }
};

TEST_F(FieldPlayTest, PadRequestsOfPlay) {
  struct Case {
    const char* name;
    uint32_t pressed, pad_type, minimap, stage, map_blocked;
    uint32_t sub_mode;  // 3: stays
  };
  const Case cases[] = {
      {"start", 0x0008, 0x41, 0, 1, 0, 4},
      {"no pad", 0x0000, 0xFF, 0, 1, 0, 4},
      {"select with minimap", 0x0001, 0x41, 1, 1, 0, 7},
      {"select in stage 3", 0x0001, 0x41, 0, 3, 0, 8},
      {"select in stage 25", 0x0001, 0x41, 0, 25, 0, 8},
      {"select in stage 27", 0x0001, 0x41, 0, 27, 0, 8},
      {"select in stage 2", 0x0001, 0x41, 0, 2, 0, 3},
      {"select in stage 26", 0x0001, 0x41, 0, 26, 0, 3},
      {"select blocked", 0x0001, 0x41, 1, 3, 1, 3},
  };
  for (const Case& c : cases) {
    poke32(kStatus, 0x0203);
    poke16(kPad1Pressed, c.pressed);
    poke8(0x800C0C24, c.pad_type);
    poke32(0x80098004, c.minimap);
    poke8(kStage, c.stage);
    poke8(0x800C1B93, c.map_blocked);
    address_calls.clear();
    poke8(kPlayTimeText, 0xEE);
    field();
    EXPECT_EQ(peek8(kSubMode), c.sub_mode) << c.name;
    if (c.sub_mode != 3) {
      EXPECT_EQ(peek32(kStatus), c.sub_mode) << c.name << ": a word write, step 0";
      EXPECT_FALSE(frame_ran()) << c.name << ": no frame routine in a request frame";
    } else {
      EXPECT_TRUE(frame_ran()) << c.name;
    }
  }
}

TEST_F(FieldPlayTest, EachBlockingConditionKeepsStartFromPausing) {
  struct Case {
    const char* name;
    uint32_t address, value, width;
  };
  const Case cases[] = {
      {"event", kEvent, 1, 1},         {"fade", kFadeWord, 1, 2},
      {"text", 0x80098A5B, 0x08, 1},   {"life < 0", kPlayer + 0x6E, 0xFFFF, 2},
      {"action", kPlayer + 0xBD, 1, 1}, {"state", kPlayer + 8, 2, 1},
      {"request", kReqState, 1, 1},
  };
  for (const Case& c : cases) {
    poke32(kStatus, 0x0203);
    poke16(kPad1Pressed, 0x0008);
    if (c.width == 1) poke8(c.address, c.value); else poke16(c.address, c.value);
    field();
    EXPECT_EQ(peek8(kSubMode), 3u) << c.name;
    if (c.width == 1) poke8(c.address, c.address == kPlayer + 8 ? 1 : 0); else poke16(c.address, 0);
    poke8(kPlayer + 0xBD, 0);
  }
}

TEST_F(FieldPlayTest, ScreenRequestsOfStageCode) {
  for (uint32_t u : {1u, 2u}) {
    poke32(kStatus, 0x0203);
    poke8(0x800C1B91, u);
    field();
    EXPECT_EQ(peek32(kStatus), u == 1 ? 5u : 6u);
    EXPECT_EQ(peek8(0x800C1B91), 0u);
  }
}

TEST_F(FieldPlayTest, FadeOutStepsByType) {
  struct Case {
    uint32_t type, next;
    bool effect;
  };
  const Case cases[] = {{0xFF, 5, false}, {16, 5, true}, {9, 4, false}};
  for (const Case& c : cases) {
    poke16(kStatus, 0x0303);
    poke16(kFadeWord, 0);
    poke8(kReqFadeOut, c.type);
    poke8(kPlayer + 6, 0);
    poke16(kPlayer + 0x110, 7);
    field();
    EXPECT_EQ(peek8(kStep), c.next) << c.type;
    EXPECT_EQ(peek8(kPlayer + 6), c.effect ? 3u : 0u);
    EXPECT_EQ(peek16(kPlayer + 0x110), c.effect ? 0u : 7u);
  }
}

// Step 0 waits for the fade word; then the fade-in (none: straight to
// play at step 2; else its fade and step 1), a frame of the world, the
// camera's eye kept as its previous one and the room's music.
TEST_F(FieldPlayTest, EntryFadesInByTheRequestsType) {
  constexpr uint32_t kEye = 0x800A39F0, kPrevEye = 0x800A3A00, kFadeSpeeds = 0x80097A44;
  const struct {
    uint32_t fade_word, fade_in, step;
    bool ran;
  } cases[] = {{1, 0xFF, 0, false}, {0, 0xFF, 2, true}, {0, 1, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fade_in);
    poke16(kStatus, 0x0003);
    poke16(kFadeWord, c.fade_word);
    poke8(kReqFadeIn, c.fade_in);
    poke16(kFadeSpeeds, 0x0031);
    for (uint32_t i = 0; i < 16; ++i) poke8(kEye + i, 0x10 + i);
    fill(kPrevEye, 16, 0xEE);
    poke32(kSoundFlags, 0x00000800);  // the music's change pending
    poke8(kPlayTimeText, 0xEE);
    field();
    EXPECT_EQ(peek8(kStep), c.step);
    EXPECT_EQ(frame_ran(), c.ran);
    // The eye as the frame's camera step leaves it.
    EXPECT_EQ(bytes(kPrevEye, 16), c.ran ? bytes(kEye, 16) : std::vector<uint8_t>(16, 0xEE));
    EXPECT_EQ(peek32(kSoundFlags), c.ran ? 0u : 0x800u) << "the room's music";
    EXPECT_EQ(peek16(kFadeWord), c.fade_in == 1 ? 0x0031u : c.fade_word);
  }
}

// Steps 1 and 4 run the world and wait for the fade; step 5 counts the
// request up; step 7 runs the world and turns to game over (sub-mode 9).
TEST_F(FieldPlayTest, FadeWaitsCountAndGameOver) {
  const struct {
    uint32_t step, fade_word, next;
  } waits[] = {{1, 1, 1}, {1, 0, 2}, {4, 1, 4}};
  for (const auto& w : waits) {
    poke16(kStatus, 0x0003 | w.step << 8);
    poke16(kFadeWord, w.fade_word);
    poke8(kPlayTimeText, 0xEE);
    field();
    EXPECT_EQ(peek8(kStep), w.next) << w.step << " " << w.fade_word;
    EXPECT_TRUE(frame_ran());
  }
  poke16(kStatus, 0x0503);
  poke8(kReqState, 2);
  poke8(kPlayTimeText, 0xEE);
  field();
  EXPECT_EQ(peek8(kStep), 6u);
  EXPECT_EQ(peek8(kReqState), 3u);
  EXPECT_TRUE(frame_ran());
  poke16(kStatus, 0x0703);
  poke8(kPlayTimeText, 0xEE);
  field();
  EXPECT_EQ(peek16(kStatus), 0x0009u);
  EXPECT_TRUE(frame_ran());
}

// A step past the last (8) does nothing: no frame of the world, the
// status as it was.
TEST_F(FieldPlayTest, AStepPastTheLastDoesNothing) {
  poke16(kStatus, 0x0803);
  poke8(kPlayTimeText, 0xEE);
  field();
  EXPECT_EQ(peek16(kStatus), 0x0803u);
  EXPECT_FALSE(frame_ran());
}

TEST_F(FieldPlayTest, FrameRunSplicesTheSceneTable) {
  for (uint32_t b : {0u, 1u}) {
    poke8(0x1F800000, b);
    uint32_t env_entry4 = kEnv0 + 112 + 16;
    poke32(env_entry4, 0x05123456);
    uint32_t scene0 = 0x800A4D40 + 0x4000 * b;
    poke32(scene0, 0x07ABCDEF);
    call(kFrameRunAt);
    EXPECT_EQ(peek32(scene0), 0x07123456u);
    EXPECT_EQ(peek32(env_entry4), 0x05000000u | (0x0A8D3C + 0x4000 * b));
  }
}

TEST_F(FieldPlayTest, FrameRunStepsTheWholeWorld) {
  // A word each step writes in a quiet room: seeded before the frame, and
  // what the step leaves there.
  struct Step {
    const char* name;
    uint32_t address, before, after;
  };
  const Step steps[] = {
      // The first 960-byte work's distance to player 0 (+128): both at 0.
      {"player distances", 0x8009F188, 0xEEEEEEEE, 0},
      // The display follows the event byte (0: none).
      {"display", 0x80098008, 0x77, 0},
      // Outside follow mode the camera's follow count restarts.
      {"camera", 0x80098668, 9, 0},
      // The hit list is worked off and emptied.
      {"hit list", 0x800988E0, 1, 0},
      // The room's first visit byte: cell (0, 0) under the player is marked
      // visited (bit 0x80 cleared).
      {"room map visits", 0x800BC9B8, 0xFFFFFFFF, 0xFFFFFF7F},
  };
  for (const Step& s : steps) poke32(s.address, s.before);
  // The room table's first entry (0x8008D19C): stage 0, room 0, 8 x 1 cells,
  // visit bits at 0x800BC9B8, origin (0, 0); visits recorded, no minimap.
  put_words(0x8008D19C, {0x01080000, 0x800BC9B8, 0});
  poke32(0x80098004, 1);
  poke32(0x80098794, 0);
  poke8(kPlayTimeText, 0xEE);
  // The frame opens and closes with two library steps (before anything
  // runs; between the players' drawing and the 1444-byte works' drawing):
  // the words seen there show every step ran between them.
  auto seen = [&]() {
    std::vector<uint32_t> out;
    for (const Step& s : steps) out.push_back(peek32(s.address));
    return out;
  };
  std::vector<uint32_t> at_open, at_close;
  answer_import("func_800175D8", [&](const port_test::import_call&) { at_open = seen(); return 0u; });
  answer_import("func_800175FC", [&](const port_test::import_call&) { at_close = seen(); return 0u; });
  call(kFrameRunAt);
  ASSERT_EQ(at_open.size(), std::size(steps));
  ASSERT_EQ(at_close.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(at_open[i], steps[i].before) << steps[i].name;
    EXPECT_EQ(at_close[i], steps[i].after) << steps[i].name;
  }
  EXPECT_TRUE(frame_ran()) << "the play time as text";
}

TEST_F(FieldPlayTest, RelocationInsideTheRoom) {
  poke8(kReqState, 0xFF);
  poke8(kReqRoom, 3);
  poke8(kNextPhase, 2);
  put_svector(kReq + 8, 150, 0, 420);
  put_svector(kPlayer + 20, 100, 0, 400);
  poke32(0x800A39F0, 1000);
  poke32(0x800A39F8, 2000);
  // The camera's transition targets move with the world: start (0x800A39C0)
  // and destination (0x800A39E0), VECTOR x, y, z.
  put_words(kStartTarget, {300, 40, 500});
  put_words(kDestTarget, {uint32_t(-100), 7, 60});
  field();
  EXPECT_EQ(peek8(kReqState), 0u);
  EXPECT_EQ(peek8(kRoom), 3u);
  EXPECT_EQ(peek8(kPhase), 2u);
  // The eye was shifted before the frame's camera update rebuilt the view,
  // which keeps it as the previous eye (0x800A3A00).
  EXPECT_EQ(peek32(0x800A3A00), 1050u);
  EXPECT_EQ(peek32(0x800A3A08), 2020u);
  expect_svector(kPlayer + 20, 150, 0, 420);
  EXPECT_EQ(words(kStartTarget, 3), (std::vector<uint32_t>{350, 40, 520}));
  EXPECT_EQ(words(kDestTarget, 3), (std::vector<uint32_t>{uint32_t(-50), 7, 80}));
  EXPECT_TRUE(files_read.empty()) << "no file";
  EXPECT_EQ(peek8(kSubMode), 3u);

  // During an event nothing is shifted.
  poke8(kEvent, 1);
  poke8(kReqState, 0xFF);
  const uint32_t eye_x = peek32(0x800A39F0);
  field();
  EXPECT_EQ(words(kStartTarget, 3), (std::vector<uint32_t>{350, 40, 520}));
  EXPECT_EQ(words(kDestTarget, 3), (std::vector<uint32_t>{uint32_t(-50), 7, 80}));
  EXPECT_EQ(peek32(0x800A3A00), eye_x);
  EXPECT_EQ(peek8(kReqState), 0u);
}

// The loop's frames: each handler call's sub-mode, step and request byte
// after it, read when the task sleeps.
class RoomChangeWalk : public FieldPlayTest {
 protected:
  RoomChangeWalk() {
    poke32(kSubModes, 0x80123400);
    poke32(kSubModes + 4, 0x80015734);
    poke32(kSubModes + 8, 0x80015840);
    poke32(kSubModes + 12, kStageModeMain);
    poke32(0x800893BC + 4 * 2, 0x80120000);
    poke32(0x800893BC + 4 * 4, 0x80120010);
    put_words(0x80120000, {0xFFFF0028, 0xFFFFFFFF});
    put_words(0x80120010, {0xFFFF0030, 0xFFFFFFFF});
    poke16(0x800C1B78, 40);
    poke16(0x800C1B7A, 0xFFFF);
    poke8(0x80089F04 + 2, 0x80);
    poke8(0x80089F04 + 4, 0x80);
    poke8(kStage, 2);
    g_body = hook_set_override(kStageModeMain, seeing_override);
  }
  std::vector<std::string> walk(uint32_t start, int frames) {
    std::vector<std::string> seen;
    by_address = [this, start](const port_test::address_call& c) {
      if (c.address == 0x80123400) poke16(kStatus, start);
      // Field play is hookable: the dispatch misses it and the hook table
      // runs the override or the compiled body.
      if (c.address == kStageModeMain) return through_hook_table(port_test::import_call{c.address, "", c.args});
      return 0u;
    };
    // Only the loop's own sleep follows a play-time step; sleeps inside a
    // handler (the CD and music-fade waits) let the queue and fade finish.
    uint32_t last = peek32(0x800C1B1C);
    answer_change_th(1000, [&, frames](uint32_t) {
      for (uint32_t f : pending_files()) files_read.push_back(f);
      poke32(kCdWrite, kCdQueue);
      poke8(kMusicFade, 0);  // the sound update finishes the music fade
      if (peek32(0x800C1B1C) == last) return;
      last = peek32(0x800C1B1C);
      seen.push_back(std::to_string(peek8(kSubMode)) + "/" + std::to_string(peek8(kStep)) + " r" +
                     std::to_string(peek8(kReqState)));
      if (int(seen.size()) == frames) throw port_test::leave_loop{};
    });
    call_leaving(kLoopAt);
    return seen;
  }
};

TEST_F(RoomChangeWalk, ReadyChangeWithinTheStage) {
  poke8(kReqState, 2);
  poke8(kReqFadeOut, 0xFF);
  poke8(kReqFadeIn, 0xFF);
  poke8(kReqStage, 2);
  poke8(kReqRoom, 0);
  EXPECT_EQ(walk(0x0203, 6),
            (std::vector<std::string>{"3/2 r2", "3/3 r2", "3/5 r2", "3/6 r3", "2/0 r3", "3/0 r0"}));
  EXPECT_EQ(g_override_record, kStatus);
}

TEST_F(RoomChangeWalk, ReadyChangeToAnotherStage) {
  poke8(kReqState, 3);
  poke8(kReqStage, 4);
  poke8(kReqRoom, 0);
  poke8(kReqFadeIn, 0xFF);
  EXPECT_EQ(walk(0x0603, 4), (std::vector<std::string>{"3/6 r3", "1/1 r3", "2/1 r3", "3/0 r0"}));
  EXPECT_EQ(peek8(kStage), 4u);
  EXPECT_EQ(peek16(0x800C1B78), 48u);
  EXPECT_EQ(queued_files(), (std::vector<uint32_t>{48}));
}

TEST_F(RoomChangeWalk, RequestOneOrThreeFoundInPlaySticksAtStepSix) {
  for (uint32_t r : {1u, 3u}) {
    poke8(kReqState, r);
    poke8(kReqFadeOut, 0xFF);
    std::vector<std::string> seen = walk(0x0203, 6);
    std::string stuck = "3/6 r" + std::to_string(r + 1);
    EXPECT_EQ(seen.back(), stuck);
    EXPECT_EQ(seen[seen.size() - 2], stuck);
  }
}

}  // namespace

}  // namespace field_play_test
