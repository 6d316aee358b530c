// A player answering the hub and the card screen, for the end-to-end runs
// that save: the game's state bytes the answers wait on, and the presses.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {

class HubPlayerTest : public EndToEndTest {
 protected:
  static constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step; stage +0x50, room +0x51
  static constexpr uint32_t kCardWork = 0x80098910;    // +4 mode, +5 state, +6 step
  static constexpr uint32_t kWindows = 0x800BB6B8;     // 196 bytes each; +0 flags, +113 answer
  static constexpr uint32_t kHubMenu = 0x801DC208;     // the hub's step, state and sub-state bytes
  static constexpr uint32_t kModeRecord = 0x80098AA8;  // mode, step; +12 title-menu cursor
  static constexpr uint32_t kFadeWord = 0x80098A72;
  static constexpr uint32_t kHubStart = 0x0008, kHubUp = 0x0010, kHubDown = 0x0040, kHubCross = 0x4000;

  // The colours the synthetic font draws a text's glyphs in, one a glyph.
  static std::vector<uint16_t> glyph_colours(const std::string& text) {
    std::vector<uint16_t> c;
    for (char ch : text) c.push_back(synthetic::font_colour(uint8_t(ch)));
    return c;
  }

  // A glyph's colour, and that of a menu item other than the selected one
  // (drawn at brightness 80 of 128).
  static uint16_t font(char c) { return synthetic::font_colour(uint8_t(c)); }
  static uint16_t dim(char c) {
    const uint16_t v = font(c);
    auto channel = [&](int shift) { return uint16_t(((v >> shift & 31) * 80 >> 7) << shift); };
    return uint16_t(channel(0) | channel(5) | channel(10));
  }

  static bool calm() { return peek16(kFadeWord) == 0; }

  // Room 1 as compiled_stage_test.cpp sees it after a fresh entry, with
  // the gunner idle on its place: map cell 1's wall (its middle and its
  // corners' insides), the far floor beside it, the near floor, the
  // gunner's box (its middle and foot), the sky beside it and the middle
  // floor at either side.
  static std::vector<uint16_t> room1_picture() {
    std::vector<uint16_t> p;
    for (auto [x, y] : {std::pair{161, 60}, std::pair{113, 28}, std::pair{209, 124},
                        std::pair{101, 116}, std::pair{221, 116}, std::pair{8, 190},
                        std::pair{312, 215}, std::pair{290, 90}, std::pair{290, 134},
                        std::pair{272, 90}, std::pair{8, 152}, std::pair{312, 152}})
      p.push_back(shown(x, y));
    return p;
  }
  static std::vector<uint16_t> room1_expected() {
    const uint16_t wall = synthetic::kStage00CellColour, far = synthetic::kRoomFarColour,
                   middle = synthetic::kRoomMiddleColour, near = synthetic::kRoomNearColour,
                   gunner = synthetic::kStage00GunnerColour;
    return {wall, wall, wall, far, far, near, near, gunner, gunner, 0, middle, middle};
  }

  static uint32_t sub() { return peek8(kGameStatus); }
  static uint32_t step() { return peek8(kGameStatus + 1); }
  static uint32_t card_state() { return peek8(kCardWork + 5); }
  static uint32_t card_step() { return peek8(kCardWork + 6); }
  static uint32_t answer(uint32_t window) { return peek8(kWindows + 196 * window + 113); }
  // Window 0 open with a menu that waits for the player (latched, not idle).
  static bool menu_waits() { return (peek32(kWindows) & 0x81400800) == 0x81000800; }
  static uint32_t hub_step() { return peek8(kHubMenu); }
  static uint32_t hub_state() { return peek8(kHubMenu + 1); }

  // From the press-start screen through the title menu's item `item`
  // (moved to with down), then `then` on every frame after.
  static frame_script title_menu(uint32_t item, frame_script then) {
    return [item, then, phase = 0, wait = 0u](uint32_t frame) mutable -> uint32_t {
      const uint32_t mode = peek8(kModeRecord), mode_step = peek8(kModeRecord + 1);
      switch (phase) {
        case 0:
          if (mode == 2 && mode_step == 3 && calm()) {
            phase = 1;
            return kHubStart;
          }
          return 0;
        case 1:
          if (mode != 4 || mode_step != 3 || !calm() || frame % 2) return 0;
          if (peek8(kModeRecord + 12) < item) return kHubDown;
          phase = 2;
          wait = frame;
          return kHubCross;
        default:
          return then(frame - wait);
      }
    };
  }

  // The card screen as a player answers it: cross on every other frame
  // (card slot 1, save slot 1, yes, past the result), until `done` says
  // the screen did what it was for; then down to the card-slot question's
  // last item, "leave", and cross.
  static uint32_t card_screen(uint32_t frame, bool done) {
    if (frame % 2) return 0;
    if (!done) return kHubCross;
    if (card_state() != 0 || card_step() != 1) return 0;
    return answer(2) < 2 ? kHubDown : kHubCross;
  }

  // The hub as a player answers it: on the first question SAVE, on the
  // save menu SAVE, the card screen as card_screen answers it; once the
  // save is `done`, BACK on the save menu and LEAVE on the first question.
  static uint32_t hub_answer(uint32_t frame, bool done) {
    if (hub_step() == 4 && hub_state() == 4) return card_screen(frame, done);
    uint32_t item = 0;
    if (hub_step() == 1)
      item = done ? 1 : 0;
    else if (hub_step() == 4 && hub_state() == 3)
      item = done ? 3 : 1;
    else
      return 0;
    if (frame % 2 || !menu_waits()) return 0;
    return answer(0) < item ? kHubDown : answer(0) > item ? kHubUp : kHubCross;
  }

  // A save in a stage's tour room: at the tour place, facing the wall,
  // with the flags the stage's start-up wants.
  static synthetic::saved_game tour_game(const synthetic::stage_tour& tour) {
    synthetic::saved_game game;
    game.stage = tour.stage;
    game.room = tour.room;
    game.x = synthetic::kTourX;
    game.y = synthetic::kTourY;
    game.z = synthetic::kTourZ;
    game.heading = synthetic::kTourHeading;
    game.flags = tour.flags;
    return game;
  }

  // Continue as a player does: card 1 holds `game` as its one save, the
  // title menu's load screen loads it; then `then` on every frame after the
  // load, with the frame's number. The run's stop status.
  int continue_game(const synthetic::saved_game& game, frame_script then) {
    home_.write("card1.mcd", synthetic::card_with_saves({game}));
    bool loaded = false;
    return run({"--vblanks", "8000", "--card1", home_.file("card1.mcd")},
               title_menu(1, [then, loaded](uint32_t f) mutable -> uint32_t {
                 if (!loaded) {
                   if (peek8(kCardWork + 4) == 3) loaded = true;
                   return card_screen(f, false);
                 }
                 return then(f);
               }));
  }
};

}  // namespace e2e
