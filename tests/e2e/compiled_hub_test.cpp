// The hub on the disc whose stage 0 is the compiled stage module: in room
// 1 the pause menu shows, the hub's door opens the compiled menu module's
// hub, its save menu and the card screen save to card 1; after a restart
// the title's load screen continues the game, and room 1 is drawn again
// with its floor, map cell 1's wall and the gunner.
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/hub_player.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/synthetic_menu.h"
#include "tests/support/synthetic_stage00.h"

namespace e2e {
namespace compiled_hub_test {

namespace {

constexpr uint32_t kFadeTile = 0x80098A70;
constexpr uint32_t kPlayer = 0x800B51B0;    // +20 position, +86 heading
constexpr uint32_t kPadStart = 0x0008, kPadDown = 0x0040, kPadCross = 0x4000;

class CompiledHubTest : public HubPlayerTest {
 protected:
  // Room 1 as compiled_stage_test.cpp sees it after a fresh entry, with
  // the gunner idle on its place: map cell 1's wall (its middle and its
  // corners' insides), the far floor beside it, the near floor, the
  // gunner's box (its middle and foot) and the sky beside it.
  static std::vector<uint16_t> room1_picture() {
    std::vector<uint16_t> p;
    for (auto [x, y] : {std::pair{161, 60}, std::pair{113, 28}, std::pair{209, 124},
                        std::pair{101, 116}, std::pair{221, 116}, std::pair{8, 190},
                        std::pair{312, 215}, std::pair{30, 90}, std::pair{30, 134},
                        std::pair{14, 90}})
      p.push_back(shown(x, y));
    return p;
  }
  static std::vector<uint16_t> room1_expected() {
    const uint16_t wall = synthetic::kStage00CellColour, far = synthetic::kRoomFarColour,
                   near = synthetic::kRoomNearColour, gunner = synthetic::kStage00GunnerColour;
    return {wall, wall, wall, far, far, near, near, gunner, gunner, 0};
  }
};

uint16_t font(char c) { return synthetic::font_colour(uint8_t(c)); }
// A glyph of a menu item other than the selected one: drawn at brightness
// 80 of 128.
uint16_t dim(char c) {
  const uint16_t v = font(c);
  auto channel = [&](int shift) { return uint16_t(((v >> shift & 31) * 80 >> 7) << shift); };
  return uint16_t(channel(0) | channel(5) | channel(10));
}

// In room 1: the pause menu's backdrop and title; then the hub's door
// (L2 and R2 held) opens the hub, whose save menu (over the hub's scene,
// turned to actor A) and card screen save to card 1, and leaving the hub
// comes back to field play. After a restart the title's load screen lists
// the save and continues it: room 1 is drawn again as a fresh entry shows
// it, the player at the hub's place for stage 0.
TEST_F(CompiledHubTest, PauseHubSaveRestartAndContinueShowRoom1Again) {
  const std::string card = home_.file("card1.mcd");
  enum { to_room1, paused, resumed, hub_open, saving, leaving, back, over } phase = to_room1;
  uint32_t since = 0, menu_frames = 0;
  bool saved = false;
  std::vector<uint16_t> pause_sky, pause_title, save_menu, scene, card_title, room_before;
  uint32_t stage_back = 0xFF, room_back = 0xFF;
  int status = run({"--vblanks", "9000", "--card1", card}, new_game([&](uint32_t f) -> uint32_t {
                     switch (phase) {
                       case to_room1:
                         if (!synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
                         if (!since) since = f;
                         if (f < since + 10) return 0;
                         room_before = room1_picture();
                         phase = paused;
                         since = 0;
                         return kPadStart;
                       case paused:
                         if (sub() != 4 || step() != 2 || peek16(kFadeWord) != 0) return 0;
                         if (!since) since = f;
                         if (f < since + 6) return 0;
                         for (int x : {8, 160, 312}) pause_sky.push_back(shown(x, 60));
                         for (int x : {20, 32, 44, 56}) pause_title.push_back(shown(x, 21));
                         pause_title.push_back(shown(50, 11));  // the frame's top edge
                         phase = resumed;
                         since = 0;
                         return kPadStart;
                       case resumed:
                         if (!synthetic::stage00_room1_in_play(peek8, peek16) ||
                             peek16(kFadeTile) != 0)
                           return 0;
                         if (!since) since = f;
                         if (f < since + 4) return 0;
                         phase = hub_open;
                         return synthetic::kHubDoorButtons;
                       case hub_open:
                         if (sub() == 5 && step() == 5) phase = saving;
                         return 0;
                       case saving:
                         if (hub_step() == 4 && hub_state() == 3 && menu_waits() && save_menu.empty()) {
                           if (++menu_frames < 4) return 0;
                           save_menu = {shown(28, 109), shown(28, 121), shown(40, 121), shown(28, 145), shown(60, 99)};
                           scene = {shown(160, 120), shown(8, 120), shown(312, 120)};
                         }
                         if (card_state() == 5 && card_step() == 1 && card_title.empty()) {
                           for (int x : {20, 32, 44, 56}) card_title.push_back(shown(x, 21));
                           card_title.push_back(shown(50, 11));
                         }
                         if (card_state() == 5 && card_step() == 4) saved = true;
                         if (saved && card_state() == 0) phase = leaving;
                         return hub_answer(f, false);
                       case leaving:
                         if (sub() == 3) phase = back;
                         return sub() == 3 ? 0 : hub_answer(f, true);
                       case back:
                         if (sub() == 3 && step() == 2) {
                           stage_back = peek8(kGameStatus + 0x50);
                           room_back = peek8(kGameStatus + 0x51);
                           phase = over;
                           close_window();
                         }
                         return 0;
                       case over:
                         return 0;
                     }
                     return 0;
                   }));
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(phase, over) << err_;
  EXPECT_NE(err_.find("game64: running compiled q5_st00 overlay"), std::string::npos) << err_;
  EXPECT_NE(err_.find("game64: running compiled q5_sup overlay"), std::string::npos) << err_;
  EXPECT_EQ(room_before, room1_expected());
  // The pause menu: its grey backdrop, its title "MENU" in window 0 at
  // (16, 16) (glyph k's block from x 17 + 12k, y 17) inside the frame's
  // white top edge (y 11).
  EXPECT_EQ(pause_sky, std::vector<uint16_t>(3, synthetic::kMenuBackdropColour));
  EXPECT_EQ(pause_title, (std::vector<uint16_t>{font('M'), font('E'), font('N'), font('U'), 0x7FFF}));
  // The hub's save menu ("HINT" dim, the cursor before "SAVE", "BACK"
  // dim, the frame's white top edge) and the card screen's title "SAVE".
  EXPECT_EQ(save_menu, (std::vector<uint16_t>{dim('H'), font(96), font('S'), dim('B'), 0x7FFF}));
  // Behind it the hub's scene, turned to actor A: its view's target point
  // (A's x and z, 150 up) lies inside A's model (the gunner's box, which
  // the room file binds it to, 384 high from A's foot 72 up), so the
  // picture's centre shows the box; nothing at either side.
  EXPECT_EQ(scene, (std::vector<uint16_t>{synthetic::kStage00GunnerColour, 0, 0}));
  EXPECT_EQ(card_title, (std::vector<uint16_t>{font('S'), font('A'), font('V'), font('E'), 0x7FFF}));
  EXPECT_TRUE(saved);
  EXPECT_EQ(stage_back, 0u);
  EXPECT_EQ(room_back, 1u);

  // ---- Restart: the title menu's load screen, then continue ----
  TearDown();
  SetUp();
  enum { loading, playing, done } next = loading;
  std::vector<uint16_t> room_after;
  int player[4] = {0, 0, 0, 1};
  uint32_t played = 0;
  // The title menu's second item (load), then the load screen.
  status = run({"--vblanks", "6000", "--card1", card}, title_menu(1, [&](uint32_t f) -> uint32_t {
    switch (next) {
      case loading:
        if (peek8(kCardWork + 4) == 3) next = playing;
        return card_screen(f, false);
      case playing:
        if (!synthetic::stage00_room1_in_play(peek8, peek16) || ++played < 10) return 0;
        room_after = room1_picture();
        for (int i = 0; i < 3; ++i) player[i] = int16_t(peek16(kPlayer + 20 + 2 * i));
        player[3] = int16_t(peek16(kPlayer + 86));
        next = done;
        close_window();
        return 0;
      case done:
        return 0;
    }
    return 0;
  }));
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(next, done) << err_;
  // Continued in room 1 at the hub's place for stage 0, and the room is
  // drawn again: the floor, the wall, the gunner.
  const synthetic::hub_place& place = synthetic::kHubPlaces[0];
  EXPECT_EQ(player[0], place.x);
  EXPECT_EQ(player[1], place.y);
  EXPECT_EQ(player[2], place.z);
  EXPECT_EQ(player[3], place.facing);
  EXPECT_EQ(room_after, room1_expected());
}

}  // namespace

}  // namespace compiled_hub_test
}  // namespace e2e
