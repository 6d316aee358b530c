// The hub and the memory card on the disc whose stage 0 is the compiled
// stage module: in room 1 the hub's door waits out the room's fade-in,
// the pause menu shows, the hub's door opens the compiled menu module's
// hub, its save menu and the card screen save to
// card 1, whose file then holds the sealed save block. After a restart the
// title menu's load screen lists the save and continuing puts the player
// back in the saved stage and room with the saved scenario flags, room 1
// drawn again with its floor, map cell 1's wall and the gunner; a save
// damaged on the card fails its seal when loaded. Both card screens show
// their framed windows and texts.
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/hub_player.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_menu.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"

namespace e2e {
namespace compiled_hub_test {

namespace {

constexpr uint32_t kFadeTile = 0x80098A70;     // the fade's rectangle is drawn while not 0
constexpr uint32_t kPlayer = 0x800B51B0;       // +20 position, +86 heading
constexpr uint32_t kSlotRecords = 0x800BAF38;  // 384 bytes each; +0x109 status
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kSlotNameLine = 0x8008D168, kSlotTimeLine = 0x8008D184;  // text pointers
constexpr uint32_t kPadStart = 0x0008, kPadDown = 0x0040, kPadLeft = 0x0080, kPadCross = 0x4000;

constexpr uint32_t kSaveBytes = 7936;
constexpr uint32_t kCardBlock = 8192;

uint32_t word_at(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

bool flag_set(const std::string& flags, uint32_t n) {
  return uint8_t(flags[n / 8]) & (0x80 >> (n % 8));
}

// Places of a card screen's picture: the title's four glyphs (window 0 at
// (16, 16): glyph k's block covers x 17 + 12k .. 25 + 12k, y 17 .. 26), the
// gap after its first glyph and the frame's inside past the text, the
// frame's top edge one pixel above its margin of 4 (y 11), the card slot's
// five glyphs (window 1 at (160, 16)), the list window's frame inside
// (window 2 at (16, 64)) and a place outside every frame.
struct place {
  int x, y;
};
constexpr place kTitleGlyphs[4] = {{20, 21}, {32, 21}, {44, 21}, {56, 21}};
constexpr place kTitleGap = {28, 21}, kTitleFrameInside = {85, 30}, kTitleTopEdge = {50, 11};
constexpr place kSlotGlyphs[5] = {{164, 21}, {176, 21}, {188, 21}, {200, 21}, {212, 21}};
constexpr place kListFrameInside = {300, 130}, kOutside = {140, 40};

struct card_picture {
  std::vector<uint16_t> title, slot;
  uint16_t gap = 1, inside = 1, edge = 1, list_inside = 1, outside = 1;
};

class CompiledHubTest : public HubPlayerTest {
 protected:
  static bool hub_flag() {
    return peek8(kSceFlags + synthetic::kHubFlag / 8) & (0x80 >> (synthetic::kHubFlag % 8));
  }
  std::string card_path() { return home_.file("card1.mcd"); }

  static card_picture card_screen_picture() {
    card_picture p;
    for (place g : kTitleGlyphs) p.title.push_back(shown(g.x, g.y));
    for (place g : kSlotGlyphs) p.slot.push_back(shown(g.x, g.y));
    p.gap = shown(kTitleGap.x, kTitleGap.y);
    p.inside = shown(kTitleFrameInside.x, kTitleFrameInside.y);
    p.edge = shown(kTitleTopEdge.x, kTitleTopEdge.y);
    p.list_inside = shown(kListFrameInside.x, kListFrameInside.y);
    p.outside = shown(kOutside.x, kOutside.y);
    return p;
  }
  // The hub's save menu in window 0 at (24, 104): glyph k of line n covers
  // x 25 + 12k .. 33 + 12k, y 105 + 12n .. 114 + 12n; the selected line
  // starts with the cursor glyph, its text one cell on. Its frame's top
  // edge (y 99) and its inside past the text.
  static std::vector<uint16_t> hub_menu_picture() {
    return {shown(28, 109), shown(40, 109),                  // "HI" of HINT, line 0
            shown(28, 121), shown(40, 121), shown(52, 121),  // cursor, "SA" of SAVE
            shown(28, 145), shown(40, 145),                  // "BA" of BACK, line 3
            shown(60, 99),  shown(100, 109)};
  }
  // The slot list's state, waiting for the player's choice: the title and
  // the card slot's name are typed by then.
  static bool list_waits() { return card_state() == 5 && card_step() == 1; }
};

// In room 1: L2 and R2 pressed while the room fades in do nothing (the
// hub's door waits for field play's running step, as the game's own
// screens do): the fade-in goes on, the room is drawn as a fresh entry
// shows it and START opens the pause menu, its backdrop and title shown;
// then, after a few steps away from the room's start place (the d-pad
// moves the player), the hub's door (L2 and R2 held) opens
// the hub, which puts the player at its place for stage 0; its save menu
// (over the hub's scene, turned to actor A) and card screen save to card
// 1, and leaving the hub comes back to field play with the hub's flag
// set. The card then holds the save. After a restart the title's load
// screen lists the save and continues it: room 1 is drawn again as a fresh
// entry shows it, the player at the hub's place for stage 0. Then a save
// damaged on the card is listed but fails its seal when loaded.
TEST_F(CompiledHubTest, PauseHubSaveRestartAndContinueShowRoom1Again) {
  // ---- First run: a new game, room 1, the pause menu, the hub, the save ----
  enum { fading, to_room1, paused, resumed, walking, hub_open, saving, leaving, back, over } phase = fading;
  uint32_t since = 0, menu_frames = 0, held = 0;
  // Sub-mode and step (sub-mode in the low byte) on each frame from the
  // first of room 1's fade-in while the door's buttons are held, and the
  // hub's flag once the room plays.
  std::vector<uint32_t> fade_states;
  bool flag_after_fade = true;
  bool saved = false;
  int walked_x = 0, hub_x = 0;
  uint16_t save_aside = 1;  // left of every frame, beside the hub's scene
  std::vector<uint16_t> pause_sky, pause_title, save_menu, scene, room_before;
  card_picture save_screen;
  uint32_t stage_back = 0xFF, room_back = 0xFF, sub_back = 0xFF;
  bool flag_back = false;
  int status = run(
      {"--vblanks", "9000", "--card1", card_path()}, new_game([&](uint32_t f) -> uint32_t {
        switch (phase) {
          case fading:
            // Room 1's fade-in (field play's step 1): the door's buttons
            // held for 6 frames (0.2 s) from its first frame.
            if (!held && (sub() != 3 || step() != 1 || peek8(kGameStatus + 0x51) != 1)) return 0;
            fade_states.push_back(sub() | step() << 8);
            if (held++ < 6) return synthetic::kHubDoorButtons;
            phase = to_room1;
            return 0;
          case to_room1:
            if (!synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
            if (!since) since = f;
            if (f < since + 10) return 0;
            room_before = room1_picture();
            flag_after_fade = hub_flag();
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
            if (!synthetic::stage00_room1_in_play(peek8, peek16) || peek16(kFadeTile) != 0)
              return 0;
            if (!since) since = f;
            if (f < since + 4) return 0;
            phase = walking;
            since = f;
            return 0;
          case walking:
            // A few steps sideways, a rest, then the hub's door.
            if (f < since + 10) return kPadLeft;
            if (f < since + 40) return 0;
            walked_x = int16_t(peek16(kPlayer + 20));
            phase = hub_open;
            return synthetic::kHubDoorButtons;
          case hub_open:
            if (sub() == 5 && step() == 5) phase = saving;
            return 0;
          case saving:
            if (hub_step() == 4 && hub_state() == 3 && menu_waits() && save_menu.empty()) {
              if (++menu_frames < 4) return 0;
              save_menu = hub_menu_picture();
              scene = {shown(160, 120), shown(8, 120), shown(312, 120)};
            }
            if (list_waits()) {
              save_screen = card_screen_picture();
              save_aside = shown(8, 40);
              hub_x = int16_t(peek16(kPlayer + 20));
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
              sub_back = sub();
              flag_back = hub_flag();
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
  // The disc's menu image selected the compiled menu module, which ran the
  // hub through the steps its tables name.
  EXPECT_NE(err_.find("game64: running compiled q5_sup overlay"), std::string::npos) << err_;
  // The press during the fade-in: field play's fade step on every frame
  // it was held and the one after, no hub, and the room drawn as a fresh
  // entry shows it once the fade is over.
  EXPECT_EQ(fade_states, std::vector<uint32_t>(7, 0x0103u)) << "L2 and R2 during the fade-in";
  EXPECT_FALSE(flag_after_fade) << "L2 and R2 during the fade-in";
  EXPECT_EQ(room_before, room1_expected()) << "room 1 before the pause";
  // The pause menu: its grey backdrop, its title "MENU" in window 0 at
  // (16, 16) (glyph k's block from x 17 + 12k, y 17) inside the frame's
  // white top edge (y 11).
  EXPECT_EQ(pause_sky, std::vector<uint16_t>(3, synthetic::kMenuBackdropColour)) << "pause menu";
  EXPECT_EQ(pause_title, (std::vector<uint16_t>{font('M'), font('E'), font('N'), font('U'), 0x7FFF}))
      << "pause menu";
  // The hub's save menu: "HINT", the cursor and "SAVE", "BACK", each glyph
  // in its own colour, the items other than the selected one at
  // brightness 80 of 128; the frame's white top edge, its fill half over
  // black (green 16 and blue 31 halved: 8 and 15).
  EXPECT_EQ(save_menu, (std::vector<uint16_t>{dim('H'), dim('I'), font(96), font('S'), font('A'),
                                              dim('B'), dim('A'), 0x7FFF, 0x3D00}))
      << "the hub's save menu";
  // Behind it the hub's scene, turned to actor A: its view's target point
  // (A's x and z, 150 up) lies inside A's model (the gunner's box, which
  // the room file binds it to, 384 high from A's foot 72 up), so the
  // picture's centre shows the box; nothing at either side.
  EXPECT_EQ(scene, (std::vector<uint16_t>{synthetic::kStage00GunnerColour, 0, 0}))
      << "the hub's scene";
  // The hub's save screen: the title "SAVE" and the card slot "CARD1",
  // each glyph in its own colour of the font, on the frames' fill laid
  // half over black, inside white one-pixel edges; outside the frames the
  // hub's scene goes on: actor A's box between the frames above the
  // list, black left of them.
  EXPECT_EQ(save_screen.title, glyph_colours("SAVE")) << "the save screen";
  EXPECT_EQ(save_screen.slot, glyph_colours("CARD1")) << "the save screen";
  EXPECT_EQ(save_screen.gap, 0x3D00u) << "the save screen";
  EXPECT_EQ(save_screen.inside, 0x3D00u) << "the save screen";
  EXPECT_EQ(save_screen.list_inside, 0x3D00u) << "the save screen";
  EXPECT_EQ(save_screen.edge, 0x7FFFu) << "the save screen";
  EXPECT_EQ(save_screen.outside, synthetic::kStage00GunnerColour) << "the save screen";
  EXPECT_EQ(save_aside, 0u) << "the save screen";
  EXPECT_TRUE(saved);
  // Back in field play in room 1 after the hub, its flag set.
  EXPECT_EQ(stage_back, 0u) << "back from the hub";
  EXPECT_EQ(room_back, 1u) << "back from the hub";
  EXPECT_EQ(sub_back, 3u) << "back from the hub";
  EXPECT_TRUE(flag_back) << "back from the hub";

  // The card: its first file is save slot 1, one block, holding the save
  // block with its header, the stage and room, the flags, and its seal.
  const std::string card = port_test::read_file(card_path());
  ASSERT_EQ(card.size(), 131072u);
  EXPECT_EQ(card.substr(0, 2), "MC");
  const std::string dir = card.substr(128, 128);
  EXPECT_EQ(word_at(dir, 0), 0x51u) << "the card's directory";
  EXPECT_EQ(word_at(dir, 4), 8192u) << "the card's directory";
  EXPECT_EQ(std::string(dir.c_str() + 10), std::string(synthetic::kCardSaveName) + "1");
  const std::string block = card.substr(kCardBlock, kSaveBytes);
  EXPECT_EQ(block.substr(0, 4), std::string("SC\x11\x01"));
  EXPECT_EQ(uint8_t(block[0x100]), 0u) << "the stage shown in the slot list";
  EXPECT_NE(block.substr(0x101, 8), "00:00:00") << "the play time so far";
  EXPECT_EQ(uint8_t(block[0x194]), 0u) << "stage";
  EXPECT_EQ(uint8_t(block[0x195]), 1u) << "room";
  // The hub put the player at its place for stage 0, away from where it
  // walked to, and the save holds that place.
  EXPECT_GT(walked_x, synthetic::kHubPlaces[0].x) << "walked";
  EXPECT_EQ(hub_x, synthetic::kHubPlaces[0].x) << "the hub's place";
  EXPECT_EQ(int16_t(word_at(block, 0x1C0)), synthetic::kHubPlaces[0].x) << "the player's place";
  EXPECT_TRUE(flag_set(block.substr(0x380, 256), synthetic::kHubFlag)) << "the saved flags";
  EXPECT_TRUE(synthetic::seal_holds(block)) << "the save's seal";
  std::string damaged = block;
  damaged[0x400] ^= 1;
  EXPECT_FALSE(synthetic::seal_holds(damaged)) << "the seal covers the flags";

  // ---- Restart: the title menu's load screen, then continue ----
  TearDown();
  SetUp();
  enum { loading, playing, done } next = loading;
  uint32_t listed = 0xFF;
  std::string name_line, time_line;
  card_picture load_screen;
  uint32_t stage = 0xFF, room = 0xFF, played = 0;
  int32_t overlay_file = 0;
  bool flag = false, entered = false;
  std::vector<uint16_t> room_after;
  int player[4] = {0, 0, 0, 1};
  // The title menu's second item (load), then the load screen.
  status = run({"--vblanks", "6000", "--card1", card_path()},
               title_menu(1, [&](uint32_t f) -> uint32_t {
                 switch (next) {
                   case loading:
                     if (list_waits()) load_screen = card_screen_picture();
                     if (card_state() == 5 && listed == 0xFF) {
                       listed = peek8(kSlotRecords + 0x109);
                       const uint32_t line = peek32(kSlotNameLine);
                       for (uint32_t i = 0; i < 13; ++i) name_line += char(peek8(line + i));
                       const uint32_t time = peek32(kSlotTimeLine);
                       for (uint32_t i = 0; i < 8; ++i) time_line += char(peek8(time + i));
                     }
                     if (peek8(kCardWork + 4) == 3) next = playing;
                     return card_screen(f, false);
                   case playing:
                     if (sub() == 3 && step() == 2 && !entered) {
                       entered = true;
                       stage = peek8(kGameStatus + 0x50);
                       room = peek8(kGameStatus + 0x51);
                       overlay_file = int16_t(peek16(kGameStatus + 0x68));
                       flag = hub_flag();
                     }
                     if (!synthetic::stage00_room1_in_play(peek8, peek16) || ++played < 10)
                       return 0;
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
  // The slot list showed the save: a valid save of stage 0.
  EXPECT_EQ(listed, 0u) << "the slot list";
  EXPECT_EQ(name_line, synthetic::card_stage_name(0)) << "the slot list";
  EXPECT_EQ(time_line, block.substr(0x101, 8)) << "the play time it was saved at";
  EXPECT_EQ(time_line.substr(2, 1) + time_line.substr(5, 1), "::");
  // The load screen over the title's grey backdrop (16 in each channel):
  // "LOAD" and "CARD1" on the frames' fill laid half over the grey (red 8,
  // green 16, blue 23).
  EXPECT_EQ(load_screen.title, glyph_colours("LOAD")) << "the load screen";
  EXPECT_EQ(load_screen.slot, glyph_colours("CARD1")) << "the load screen";
  EXPECT_EQ(load_screen.gap, 0x5E08u) << "the load screen";
  EXPECT_EQ(load_screen.inside, 0x5E08u) << "the load screen";
  EXPECT_EQ(load_screen.list_inside, 0x5E08u) << "the load screen";
  EXPECT_EQ(load_screen.edge, 0x7FFFu) << "the load screen";
  EXPECT_EQ(load_screen.outside, 0x4210u) << "the load screen";
  // Continued in the saved stage and room, its overlay (file 40) loaded
  // and run as the compiled module, the flag that was set before the save
  // set again.
  EXPECT_EQ(stage, 0u) << "continued";
  EXPECT_EQ(room, 1u) << "continued";
  EXPECT_EQ(overlay_file, 40) << "continued";
  EXPECT_NE(err_.find("game64: running compiled q5_st00 overlay"), std::string::npos) << err_;
  EXPECT_TRUE(flag) << "continued";
  // At the hub's place for stage 0, where the save was made, and the room
  // is drawn again: the floor, the wall, the gunner.
  const synthetic::hub_place& at = synthetic::kHubPlaces[0];
  EXPECT_EQ(player[0], at.x) << "at the place of the save";
  EXPECT_EQ(player[1], at.y) << "at the place of the save";
  EXPECT_EQ(player[2], at.z) << "at the place of the save";
  EXPECT_EQ(player[3], at.facing) << "at the place of the save";
  EXPECT_EQ(room_after, room1_expected()) << "room 1 after Continue";

  // ---- A damaged save: one byte of its flags changed on the card ----
  // The list still shows it (the scan reads only the file's head), but
  // loading it fails its seal: the load-failed message, and no game starts.
  std::string damaged_card = card;
  damaged_card[kCardBlock + 0x400] ^= 1;
  home_.write("card1.mcd", damaged_card);
  TearDown();
  SetUp();
  bool loading_seen = false, failed = false, started = false;
  status = run({"--vblanks", "6000", "--card1", card_path()},
               title_menu(1, [&](uint32_t f) -> uint32_t {
                 if (card_state() == 5 && card_step() == 10) loading_seen = true;
                 if (loading_seen && card_state() == 5 && card_step() == 4) {
                   failed = true;
                   started = peek8(kCardWork + 4) == 3 || (peek8(kGameStatus + 0x82) & 1);
                   close_window();
                   return 0;
                 }
                 return card_screen(f, false);
               }));
  ASSERT_EQ(status, 0) << err_;
  EXPECT_TRUE(loading_seen) << "the damaged save";
  EXPECT_TRUE(failed) << "the damaged save";
  EXPECT_FALSE(started) << "the damaged save";
}

}  // namespace

}  // namespace compiled_hub_test
}  // namespace e2e
