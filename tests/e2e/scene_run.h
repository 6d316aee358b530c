// The runs that follow a stage's scene as a player meets it: a save
// continued from the card, the game's event state and scenario flags the
// scene moves on, the stage change its end asks for, and the field play
// that follows, in the same stage or the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {

class SceneRunTest : public HubPlayerTest {
 protected:
  // The event state: active, number; +4 step, +8 cut, +16 frame, +36 the
  // cast, +164 the script's record.
  static constexpr uint32_t kEventState = 0x800C4C48;
  static constexpr uint32_t kEventCast = kEventState + 36;
  // The stage change: +8 x, y, z, +18 facing, +20 request, stage, room.
  static constexpr uint32_t kStageChange = 0x800C3558;
  static constexpr uint32_t kPlayer = 0x800B51B0;
  static constexpr uint32_t kSceneFlags = 0x800BE378;  // flag n: bit 0x80 >> n % 8 of byte n / 8
  static constexpr uint32_t kPool72 = 0x800A3B40;      // 64 works of 72 bytes

  // A save in room 0 of `stage`, at the tour place.
  static synthetic::saved_game save_in(uint8_t stage) {
    synthetic::saved_game game;
    game.stage = stage;
    game.x = synthetic::kTourX;
    game.y = synthetic::kTourY;
    game.z = synthetic::kTourZ;
    return game;
  }

  // Continues `game` from a card as a player does and hands `play` every
  // frame from the first of field play on (its fade-in included, during
  // which a stage's scene may already start), counted from 1; the run's
  // status.
  int continue_into(const synthetic::saved_game& game, frame_script play) {
    home_.write("card1.mcd", synthetic::card_with_saves({game}));
    bool loaded = false;
    uint32_t n = 0;
    return run({"--vblanks", "12000", "--card1", home_.file("card1.mcd")},
               title_menu(1, [&](uint32_t f) -> uint32_t {
                 if (!loaded) {
                   if (peek8(kCardWork + 4) == 3) loaded = true;
                   return card_screen(f, false);
                 }
                 if (!n && sub() != 3) return 0;
                 return play(++n);
               }));
  }

  static bool flag(uint32_t n) { return peek8(kSceneFlags + n / 8) & (0x80 >> n % 8); }
  static uint32_t record() { return peek32(kEventState + 164); }
  static uint32_t record_frame() { return peek32(kEventState + 16); }
  static std::vector<uint16_t> points(const std::vector<synthetic::screen_point>& at) {
    std::vector<uint16_t> v;
    for (const synthetic::screen_point& p : at) v.push_back(shown(p.x, p.y));
    return v;
  }
  // Text window 0 open.
  static bool window_open() { return peek8(0x80098A5B) & 0x08; }
  // The stage change a scene's end asks for: stage, room, the target's x
  // and y (one word), z, facing and the fade types (one halfword).
  static std::vector<uint32_t> stage_change() {
    return {peek8(kStageChange + 22), peek8(kStageChange + 23), peek32(kStageChange + 8),
            peek16(kStageChange + 12), peek16(kStageChange + 18), peek16(kStageChange + 24)};
  }
  // The run ended well, ran `module` compiled and no overlay code on the
  // interpreter.
  void expect_compiled_run(int status, const char* module) const {
    EXPECT_EQ(status, 0) << err_;
    EXPECT_NE(err_.find(std::string("game64: running compiled ") + module + " overlay"),
              std::string::npos)
        << err_;
    EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";
  }

  // What a run sees of a scene: the stage and room on the first frame of
  // play, the event once it runs, and on the first frame it is over the
  // stage change it asked for and its seen flag.
  struct scene_watch {
    uint32_t stage = 0, room = 0, event = 0;
    bool ended = false, seen_flag = false;
    std::vector<uint32_t> request;

    // Looks at frame n of play; true on the frame the scene is seen over.
    bool look(uint32_t n) {
      if (n == 1) {
        stage = peek8(kGameStatus + 0x50);
        room = peek8(kGameStatus + 0x51);
      }
      const bool active = peek8(kEventState) != 0;
      if (active && !event) event = peek8(kEventState + 1);
      if (active || !event || ended) return false;
      ended = true;
      request = stage_change();
      seen_flag = flag(896 + event);
      return true;
    }
  };
  // The scene started in room 0 of `stage` as event `event`, and ended.
  static void expect_scene(const scene_watch& s, uint32_t stage, uint32_t event) {
    EXPECT_EQ(s.stage, stage);
    EXPECT_EQ(s.room, 0u);
    EXPECT_EQ(s.event, event) << "room 0's routine starts the stage's scene";
    EXPECT_TRUE(s.ended) << "the scene never ended";
  }

  // Field play after a scene, in stage `next`: counted from the first frame
  // of play there once no fade runs, the stage, room and room event on that
  // frame; 30 frames on, the player's place and the picture at `look`; then
  // 40 frames of Up, the place after them, and the run closes.
  struct arrival {
    uint32_t frames = 0, stage = 0, room = 0, room_event = 0;
    int at[3] = {}, walked[3] = {};
    std::vector<uint16_t> picture;

    // The pads for a frame after the scene's end.
    uint32_t step(uint32_t next, const std::vector<synthetic::screen_point>& look) {
      if (peek8(kGameStatus + 0x50) != next) return 0;
      if (!frames && !(sub() == 3 && HubPlayerTest::step() == 2 && calm())) return 0;
      const uint32_t k = ++frames;
      if (k == 1) {
        stage = peek8(kGameStatus + 0x50);
        room = peek8(kGameStatus + 0x51);
        room_event = peek8(kGameStatus + 0x52);
      }
      if (k == 30) {
        player_at(at);
        picture = points(look);
      }
      if (k == 70) {
        player_at(walked);
        close_window();
      }
      return k >= 30 ? kPadUp : 0;
    }
  };

  // Field play went on in `stage`'s room `room` in room event `room_event`,
  // the player settled at `at` and walked to `walked`.
  static void expect_field_play(const arrival& a, uint32_t stage, uint32_t room,
                                uint32_t room_event, const std::vector<int>& at,
                                const std::vector<int>& walked) {
    EXPECT_EQ(a.frames, 70u) << "field play never went on";
    EXPECT_EQ(a.stage, stage);
    EXPECT_EQ(a.room, room);
    EXPECT_EQ(a.room_event, room_event);
    EXPECT_EQ(std::vector<int>(a.at, a.at + 3), at);
    EXPECT_EQ(std::vector<int>(a.walked, a.walked + 3), walked)
        << "Up walks 1248 ahead in 40 frames";
  }

  overlay_watch watch_;
};

}  // namespace e2e
