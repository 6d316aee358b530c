// The teleport mod: its page in the panel, choosing a destination from the
// pause menu, and the stage-change request it writes on the next field
// frame through its override of the field-play handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/binding/hooks.h"
#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/mods_teleport_points.h"
#include "port/frontend/text_screen.h"
#include "tests/frontend/mods/mods_fixture.h"

namespace teleport_test {

using namespace mods_test;

namespace {

// Guest addresses of two game routines: tests run the first through mods_call and look for both in
// g_calls, which shows what a frame reached and in which order.
constexpr uint32_t kStageModeMain = 0x800158F0;
constexpr uint32_t kDoorRoomPreload = 0x8001F6C4;
constexpr uint32_t kStatus = 0x800C1B10;
// The page tests take 1 here as the pause menu's top screen, where a destination can be chosen;
// choosing one writes 8.
constexpr uint32_t kMenuScreen = 0x800A38F0;

// Rows of the page in the panel: below the title, three description lines
// and the Enabled row.
constexpr int kFirst = 12, kLast = 24;

// Drives the teleport page directly through its page_input and page_draw callbacks and plays field
// frames by hand. A test usually sets the place, chooses a point, fills the request block with a
// known pattern and then checks what stage_frame changed in it.
class TeleportTest : public ModsTest {
 protected:
  mod_record* tp() { return mod_find("teleport"); }
  // Returns what the page logged to stderr, so an empty string means that nothing was chosen. The
  // optional result receives page_input's return value: 0 when the page keeps the focus, 1 when an
  // up press on its top row hands it back.
  std::string input(uint16_t presses, int32_t* result = nullptr) {
    return stderr_of([&] {
      int32_t r = tp()->page_input(tp(), presses);
      if (result) *result = r;
    });
  }
  // The page alone, drawn into a cleared screen.
  std::string draw(bool focused = true) {
    // The screen keeps its text between draws, so without the clear rows of an earlier page would
    // show up in the log.
    text_screen_clear(text_screen_get());
    tp()->page_draw(tp(), text_screen_get(), kFirst, kLast, focused ? 1 : 0);
    return screen_log();
  }
  // The player standing somewhere in stage 4, room 2, in the pause menu.
  void set_place() {
    set_pause_menu();
    poke8(0x800C1B60, 0x04);
    poke8(0x800C1B61, 0x02);
    poke16(0x800B51C4, 100);
    // Coordinates are signed halfwords: 0xFFF0 is -16, so the log lines give this place as (100,
    // -16, -200).
    poke16(0x800B51C6, 0xFFF0);
    poke16(0x800B51C8, 0xFF38);  // -200
    poke16(0x800B5206, 0x7C00);  // facing 0xC00 in the low 12 bits
  }
  // Area row `area`, then its first point chosen with cross.
  std::string choose(int area, int crosses = 1) {
    // The down presses count from the current selection, so this expects the page on its first
    // row. Row 0 is the return row, which makes area 1 Market town. One cross opens the area and
    // the rest go to its first point; a point with a warning needs two of them.
    std::string log;
    for (int i = 0; i < area; ++i) log += input(kPadDown);
    log += input(kPadCross);
    for (int i = 0; i < crosses; ++i) log += input(kPadCross);
    return log;
  }
  // One call of the field-play handler with its step byte.
  std::string stage_frame(uint32_t step) {
    // Step 2 is the one in which a waiting jump can be carried out; step 1 stands for fading in.
    // The call goes through mods_call, so the mod's override runs before the game's handler is
    // recorded.
    poke8(kStatus + 1, step);
    return stderr_of([] {
      uint32_t record = kStatus;
      mods_call(kStageModeMain, 1, &record);
    });
  }
  // Copies the 32 bytes of the stage-change request. Offsets used below follow from the base: the
  // request byte 0x800C356C is at 0x14, the facing 0x800C356A at 0x12.
  std::vector<uint8_t> request_block() {
    std::vector<uint8_t> out;
    for (uint32_t a = 0x800C3558; a < 0x800C3578; ++a) out.push_back(uint8_t(peek8(a)));
    return out;
  }
  // The 0x5A pattern makes stray writes visible. The request byte has to be 0 instead, because a
  // nonzero one counts as a pending stage change and would hold the jump back.
  void seed_request_block() {
    for (uint32_t a = 0x800C3558; a < 0x800C3578; ++a) poke8(a, 0x5A);
    poke8(0x800C356C, 0);
  }
};

TEST_F(TeleportTest, TheDataHoldsTheKnownPointsAndMarksTheRestAbsent) {
  struct {
    int index;
    uint8_t stage, room;
    int16_t x, y, z;
    uint16_t facing;
    const char* warning;
  } known[] = {
      {0, 0x04, 0x00, -3584, -1, 8704, 0x000, nullptr},
      {12, 0x05, 0x00, 5632, -1, -1536, 0x800, "Early on a story scene plays"},
      {60, 0x1D, 0x00, 512, -1, 8960, 0x000, "A story battle (night attack)"},
  };
  // Counts over the whole table, so a fourth present entry fails here even though the loop below
  // looks at just the three known indexes.
  int present = 0;
  for (const teleport_point& p : kTeleportPoints) present += p.present;
  EXPECT_EQ(present, 3);
  for (const auto& k : known) {
    SCOPED_TRACE(k.index);
    const teleport_point& p = kTeleportPoints[k.index];
    EXPECT_EQ(p.present, 1);
    EXPECT_EQ(p.stage, k.stage);
    EXPECT_EQ(p.room, k.room);
    EXPECT_EQ(p.x, k.x);
    EXPECT_EQ(p.y, k.y);
    EXPECT_EQ(p.z, k.z);
    EXPECT_EQ(p.facing, k.facing);
    // A null warning is compared as an empty string, since building a std::string from a null
    // pointer is undefined.
    EXPECT_EQ(p.warning ? std::string(p.warning) : "", k.warning ? k.warning : "");
    EXPECT_EQ(std::string(p.label).rfind("Room 00 from ", 0), 0u) << p.label;
  }
  // The areas follow each other without gaps, with their stages in order.
  const uint8_t stages[] = {0x04, 0x05, 0x08, 0x1C, 0x0D, 0x06, 0x0F, 0x19, 0x1D, 0x03, 0x1B, 0x0C,
                            0x10, 0x11, 0x0A, 0x0B, 0x12, 0x00, 0x09, 0x0E, 0x13, 0x14, 0x1A};
  // Each count is the distance to the next first index: area 0 has 12 - 0 = 12 points, area 1 has
  // 22 - 12 = 10. The last area ends at the table size, 212 - 191 = 21.
  const int firsts[] = {0,  12, 22, 32, 35, 39,  47,  53,  60,  63,  77, 87,
                        88, 98, 101, 102, 103, 105, 108, 135, 149, 178, 191};
  for (int a = 0; a < kTeleportAreaCount; ++a) {
    EXPECT_EQ(kTeleportAreas[a].stage, stages[a]) << a;
    EXPECT_EQ(kTeleportAreas[a].first, firsts[a]) << a;
    int end = a + 1 < kTeleportAreaCount ? firsts[a + 1] : 212;
    EXPECT_EQ(kTeleportAreas[a].count, end - firsts[a]) << a;
  }
}

// The rows are 0 for the return row and 1 to 23 for the areas. Steps of five stop at either end,
// and on row 0 up hands the focus back while left does nothing.
TEST_F(TeleportTest, AreaListMovesByOneAndByFive) {
  start_modded("teleport");
  struct {
    int from;
    uint16_t press;
    int to;
    int32_t result;
  } cases[] = {
      {0, kPadDown, 1, 0},   {22, kPadDown, 23, 0}, {23, kPadDown, 23, 0}, {5, kPadUp, 4, 0},
      {0, kPadUp, 0, 1},     {3, kPadRight, 8, 0},  {18, kPadRight, 23, 0}, {19, kPadRight, 23, 0},
      {4, kPadLeft, 0, 0},   {6, kPadLeft, 1, 0},   {10, kPadLeft, 5, 0},  {0, kPadLeft, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.press);
    // The selection outlives a case, so each one starts from a fresh mod on row 0 and walks down
    // to its starting row.
    port::mods_reset_for_tests();
    start_modded("teleport");
    for (int i = 0; i < c.from; ++i) input(kPadDown);
    int32_t result = -1;
    input(c.press, &result);
    EXPECT_EQ(result, c.result);
    // Where the selection is: the row drawn with the marker, counted from
    // the first row shown.
    draw();
    int row = text_screen_selected_row(text_screen_get());
    ASSERT_GE(row, kFirst);
    EXPECT_EQ(text_screen_get()->chars[row][4], '>');
    // Rows 12 to 22 show the list, 11 entries; row 23 stays blank and 24 holds the message. Past
    // that the list scrolls just far enough: for entry 23 the top is 23 - 11 + 1 = 13, and the
    // marker is 10 rows below the first. This holds because no case moves up after scrolling.
    int visible = kLast - 2 - kFirst + 1;
    int top = c.to < visible ? 0 : c.to - visible + 1;
    EXPECT_EQ(row - kFirst + top, c.to);
  }
}

TEST_F(TeleportTest, TheAreaListBeforeAnyJump) {
  start_modded("teleport");
  // The number at column 30 is how many points of the area are present, so just the areas of table
  // entries 0, 12 and 60 show 1.
  EXPECT_EQ(draw(), expected_log({
                        {12, {{4, "> Return to where I was"}}},
                        {13, {{4, "  Market town"}, {30, "  1"}}},
                        {14, {{4, "  City streets"}, {30, "  1"}}},
                        {15, {{4, "  Downtown"}, {30, "  0"}}},
                        {16, {{4, "  Museum"}, {30, "  0"}}},
                        {17, {{4, "  Harbour and boat"}, {30, "  0"}}},
                        {18, {{4, "  City hall square"}, {30, "  0"}}},
                        {19, {{4, "  City hall buildings"}, {30, "  0"}}},
                        {20, {{4, "  Old city factory"}, {30, "  0"}}},
                        {21, {{4, "  Uptown, night attack"}, {30, "  1"}}},
                        {22, {{4, "  Forest with airship"}, {30, "  0"}}},
                        {24, {{4, "Cross: open an area"}}},
                    }));
  const text_screen* s = text_screen_get();
  EXPECT_EQ(s->colours[12][4], 3);
  EXPECT_EQ(s->colours[13][6], 0);
  EXPECT_EQ(s->colours[13][32], 1);
  EXPECT_EQ(s->colours[24][4], 1);
  // Unfocused: no marker, and the return row is pale without a return point.
  draw(false);
  EXPECT_EQ(s->chars[12][4], ' ');
  EXPECT_EQ(s->colours[12][6], 1);

  // Switched off.
  stderr_of([&] { mod_set_enabled(tp(), 0); });
  // While the mod is off the page is a single line, but up must still return 1 so that the focus
  // can leave the page.
  EXPECT_EQ(draw(), expected_log({{12, {{4, "Switch it on to teleport."}}}}));
  int32_t result = -1;
  input(kPadDown, &result);
  EXPECT_EQ(result, 0);
  input(kPadUp, &result);
  EXPECT_EQ(result, 1);
}

TEST_F(TeleportTest, CrossOnTheFirstRowBeforeAnyJumpOrOnAnEmptyArea) {
  start_modded("teleport");
  set_place();
  input(kPadCross);
  std::string screen = draw();
  EXPECT_NE(screen.find("  | " + std::string(4, ' ') + "No teleport yet\n"), std::string::npos)
      << screen;
  EXPECT_EQ(text_screen_get()->colours[24][4], 1);
  // Any d-pad press clears the message.
  input(kPadDown);
  input(kPadDown);
  input(kPadDown);  // Downtown: no arrival points in this build
  input(kPadCross);
  screen = draw();
  EXPECT_NE(screen.find("No arrival points in this build\n"), std::string::npos) << screen;
  EXPECT_EQ(text_screen_get()->colours[24][4], 1);
  EXPECT_EQ(screen.find("Room 00"), std::string::npos) << "no point list opened";
  // Neither refusal may reach the game: no routine was called and the menu is still on its top
  // screen.
  EXPECT_EQ(g_calls.size(), 0u);
  EXPECT_EQ(peek8(kMenuScreen), 1u);
}

TEST_F(TeleportTest, ChoosingOutsideTheTopScreenArmsNothing) {
  start_modded("teleport");
  set_place();
  poke8(kMenuScreen, 3);  // a sub-menu of the pause menu
  EXPECT_EQ(choose(1), "");
  std::string screen = draw();
  EXPECT_NE(screen.find("Go back to the top menu first\n"), std::string::npos) << screen;
  EXPECT_EQ(text_screen_get()->colours[24][4], 5);
  EXPECT_EQ(screen.find("On the way"), std::string::npos);
  seed_request_block();
  std::vector<uint8_t> before = request_block();
  // Step 2 with no request pending is the state in which an armed jump would fire, so an unchanged
  // block proves that none was armed.
  stage_frame(2);
  EXPECT_EQ(request_block(), before);
  EXPECT_EQ(calls_to(kDoorRoomPreload).size(), 0u);
}

TEST_F(TeleportTest, APointWithAWarningNeedsTwoCrosses) {
  start_modded("teleport");
  set_place();
  input(kPadDown);
  input(kPadDown);  // City streets
  input(kPadCross);
  EXPECT_EQ(draw(), expected_log({
                        {12, {{4, "City streets"}}},
                        {13, {{4, "> Room 00 from outside"}}},
                        {24, {{4, "! Early on a story scene plays"}}},
                    }));
  EXPECT_EQ(text_screen_get()->colours[12][4], 2);
  EXPECT_EQ(text_screen_get()->colours[24][4], 5);
  draw(false);
  EXPECT_EQ(text_screen_get()->colours[13][6], 1) << "a point with a warning, unfocused";

  // The first cross on the point just asks for confirmation, hence no log line.
  EXPECT_EQ(input(kPadCross), "");
  std::string screen = draw();
  EXPECT_NE(screen.find("May be unstable: Cross again\n"), std::string::npos) << screen;
  // A move in between asks again.
  input(kPadDown);
  EXPECT_EQ(input(kPadCross), "");
  EXPECT_NE(draw().find("May be unstable: Cross again\n"), std::string::npos);
  EXPECT_EQ(input(kPadCross),
            "port: teleport: chosen: stage 05 room 00 (Room 00 from outside); return point stage "
            "04 room 02 at (100, -16, -200)\n");
  EXPECT_EQ(peek8(kMenuScreen), 8u);
}

TEST_F(TeleportTest, CircleOrLeftGoesBackToTheAreas) {
  start_modded("teleport");
  for (uint16_t back : {kPadCircle, kPadLeft}) {
    input(kPadDown);
    input(kPadCross);
    // The newline matters: in the area list the name is followed by its count, so this matches the
    // heading of the point list alone.
    ASSERT_NE(draw().find("Market town\n"), std::string::npos);
    input(back);
    EXPECT_NE(draw().find("Return to where I was"), std::string::npos);
    // The page comes back on Market town; going up to row 0 lets the second round's down press
    // land there again.
    input(kPadUp);
  }
}

TEST_F(TeleportTest, AChosenJumpIsCarriedOutOnTheNextFieldFrame) {
  open_panel("teleport");
  set_place();
  // The low byte 01 is the top screen, and the junk above it shows that choosing stores a whole
  // word: a byte write would leave 0xAABBCC08.
  poke32(kMenuScreen, 0xAABBCC01);
  for (int i = 0; i < 3; ++i) press(kPadDown);
  press(kPadCross);   // the teleport page
  press(kPadDown);    // onto the page
  press(kPadDown);    // Market town
  press(kPadCross);   // its points
  EXPECT_EQ(run_frame(kPadCross),
            "port: teleport: chosen: stage 04 room 00 (Room 00 from outside); return point stage "
            "04 room 02 at (100, -16, -200)\n");
  EXPECT_EQ(peek32(kMenuScreen), 8u) << "the menu's leaving screen, as a word";
  EXPECT_EQ(mods_panel_state().open, 0);
  EXPECT_EQ(mods_held_mask(), kPadCross);
  EXPECT_EQ(text_screen_get()->active, 0);

  // Not yet: each of these keeps the jump waiting, and the game's handler
  // still runs.
  seed_request_block();
  std::vector<uint8_t> untouched = request_block();
  struct {
    const char* what;
    uint32_t step, request, event, fade;
  } waits[] = {
      {"fading in", 1, 0, 0, 0},
      {"a stage change pending", 2, 2, 0, 0},
      {"an event", 2, 0, 1, 0},
      {"a fade", 2, 0, 0, 1},
  };
  // Each case has one blocking condition, with the others clear. The same armed jump goes through
  // all four, so none of them may use it up or cancel it.
  for (const auto& w : waits) {
    SCOPED_TRACE(w.what);
    poke8(0x800C356C, w.request);
    poke8(0x800C4C48, w.event);
    poke16(0x80098A72, w.fade);
    g_calls.clear();
    EXPECT_EQ(stage_frame(w.step), "");
    std::vector<uint8_t> expected = untouched;
    // The request byte is the test's own poke; the mod must leave it and the other 31 bytes as
    // they were.
    expected[0x14] = uint8_t(w.request);
    EXPECT_EQ(request_block(), expected);
    EXPECT_EQ(g_calls, (std::vector<game_call>{{kStageModeMain, {kStatus, 0, 0, 0}}}));
  }
  // The last case left the fade halfword at 1; with all three values at 0 and step 2, nothing
  // holds the jump back any longer.
  poke8(0x800C356C, 0);
  poke8(0x800C4C48, 0);
  poke16(0x80098A72, 0);
  g_calls.clear();
  EXPECT_EQ(stage_frame(2),
            "port: teleport: to stage 04 room 00 at (-3584, -1, 8704) facing 0x000 (Room 00 from "
            "outside)\n");
  std::vector<uint8_t> expected = untouched;
  // Little-endian halfwords: -3584 is 0xF200, -1 is 0xFFFF and 8704 is 0x2200. Bytes not listed
  // here or below must keep their 0x5A.
  const uint8_t written[] = {0x00, 0xF2, 0xFF, 0xFF, 0x00, 0x22};  // x, y, z
  std::copy(written, written + 6, expected.begin() + 8);
  expected[18] = 0x00;  // facing
  expected[19] = 0x00;
  expected[20] = 2;     // request: a door's
  expected[21] = 0;     // stage, room and place from the block
  expected[22] = 0x04;
  expected[23] = 0x00;
  expected[24] = 2;
  expected[25] = 21;
  EXPECT_EQ(request_block(), expected);
  // The order counts: the preload call comes before the game's handler within the same frame.
  EXPECT_EQ(g_calls, (std::vector<game_call>{{kDoorRoomPreload, {0, 0, 0, 0}},
                                             {kStageModeMain, {kStatus, 0, 0, 0}}}));
  // Done: the next frames only run the game's handler.
  poke8(0x800C356C, 0);
  g_calls.clear();
  EXPECT_EQ(stage_frame(2), "");
  EXPECT_EQ(g_calls, (std::vector<game_call>{{kStageModeMain, {kStatus, 0, 0, 0}}}));
}

TEST_F(TeleportTest, TheFirstRowJumpsBackToWhereThePlayerWas) {
  start_modded("teleport");
  set_place();
  EXPECT_NE(choose(1), "");
  // Arrived; paused again elsewhere.
  poke8(kMenuScreen, 1);
  poke8(0x800C1B60, 0x04);
  poke8(0x800C1B61, 0x00);
  input(kPadUp);  // the page stays on the area chosen last
  // The waiting jump takes row 12 and pushes the list down by one, leaving room for ten entries.
  // On the return row the message line describes the return point by stage, room, x and z.
  EXPECT_EQ(draw(), expected_log({
                        {12, {{4, "On the way: Room 00 from outside"}}},
                        {13, {{4, "> Return to where I was"}}},
                        {14, {{4, "  Market town"}, {30, "  1"}}},
                        {15, {{4, "  City streets"}, {30, "  1"}}},
                        {16, {{4, "  Downtown"}, {30, "  0"}}},
                        {17, {{4, "  Museum"}, {30, "  0"}}},
                        {18, {{4, "  Harbour and boat"}, {30, "  0"}}},
                        {19, {{4, "  City hall square"}, {30, "  0"}}},
                        {20, {{4, "  City hall buildings"}, {30, "  0"}}},
                        {21, {{4, "  Old city factory"}, {30, "  0"}}},
                        {22, {{4, "  Uptown, night attack"}, {30, "  1"}}},
                        {24, {{4, "Stage 04 Room 02 (100, -200)"}}},
                    }));
  EXPECT_EQ(text_screen_get()->colours[12][4], 4);
  // Jumping back makes the current place the new return point: room 00, with the coordinates
  // set_place stored, as the test moved just the room.
  EXPECT_EQ(input(kPadCross),
            "port: teleport: chosen: stage 04 room 02 (Stage 04 Room 02 (100, -200)); return "
            "point stage 04 room 00 at (100, -16, -200)\n");
  seed_request_block();
  // The later choice replaces the waiting one, so the single jump goes to room 02.
  EXPECT_EQ(stage_frame(2),
            "port: teleport: to stage 04 room 02 at (100, -16, -200) facing 0xC00 (Stage 04 Room "
            "02 (100, -200))\n");
  // The player's halfword was 0x7C00; just its low 12 bits are carried over to the request.
  EXPECT_EQ(peek16(0x800C356A), 0xC00u);
}

TEST_F(TeleportTest, SwitchingOffDisarms) {
  start_modded("teleport");
  set_place();
  choose(1);
  stderr_of([&] { mod_set_enabled(tp(), 0); });
  seed_request_block();
  std::vector<uint8_t> before = request_block();
  g_calls.clear();
  EXPECT_EQ(stage_frame(2), "");
  EXPECT_EQ(request_block(), before);
  // The override stays transparent while the mod is off: the game's handler runs with the same
  // record and there is no preload.
  EXPECT_EQ(g_calls, (std::vector<game_call>{{kStageModeMain, {kStatus, 0, 0, 0}}}));
  // On again: the old jump does not come back.
  stderr_of([&] { mod_set_enabled(tp(), 1); });
  // The request byte is still 0 and the step is 2, so a jump that had survived the switch would be
  // written here.
  EXPECT_EQ(stage_frame(2), "");
  EXPECT_EQ(request_block(), before);
}

}  // namespace

}  // namespace teleport_test
