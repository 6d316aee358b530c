// The teleport mod: from its page in the mod panel the player picks an area
// and a door arrival point; on the next field frame the mod fills the
// game's stage-change request block as a door does, and the game fades out,
// loads the room and fades in by itself.
#include <cstdio>
#include <cstring>

#include "port/core/base/log.h"
#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_impl.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/mods_teleport_points.h"
#include "port/frontend/text_screen.h"

namespace mods {

namespace {

constexpr uint32_t kStageModeMain = 0x800158F0;   // (game status record)
constexpr uint32_t kDoorRoomPreload = 0x8001F6C4;  // no arguments

// Game status and the player's place.
constexpr uint32_t kStatusStage = 0x800C1B60;
constexpr uint32_t kStatusRoom = 0x800C1B61;
constexpr uint32_t kStepOffset = 1;  // step byte of the status record
constexpr uint32_t kStepPlay = 2;
constexpr uint32_t kFacingMask = 0x0FFF;

// The stage-change request block.
constexpr uint32_t kReqX = 0x800C3560;
constexpr uint32_t kReqY = 0x800C3562;
constexpr uint32_t kReqZ = 0x800C3564;
constexpr uint32_t kReqFacing = 0x800C356A;
constexpr uint32_t kReqRequest = 0x800C356C;
constexpr uint32_t kReqKeep = 0x800C356D;      // 0: take stage, room and place from here
constexpr uint32_t kReqStage = 0x800C356E;
constexpr uint32_t kReqRoom = 0x800C356F;
constexpr uint32_t kReqFadeA = 0x800C3570;
constexpr uint32_t kReqFadeB = 0x800C3571;
// What a door writes: halfword 0x1502 at +24.
constexpr uint32_t kReqFadeAValue = 2;
// Stored low byte first, 0x1502 puts 0x02 at the lower address and 0x15, which is 21, at the next,
// so the two byte writes leave what the door's halfword does.
constexpr uint32_t kReqFadeBValue = 21;
constexpr uint32_t kRequestDoor = 2;
// The pause menu's screen routine 8 ends the menu.
constexpr uint32_t kMenuScreenLeave = 8;

constexpr int kLabelMax = 39;
constexpr int kAreaRows = kTeleportAreaCount + 1;  // row 0 returns to the last place
constexpr int kPageStep = 5;
constexpr int kColumn = 4;
constexpr int kCountColumn = 30;

constexpr uint8_t kWhite = 0, kPale = 1, kGold = 2, kSelected = 3, kGreen = 4, kRed = 5;

// Holds its own copy of the label rather than a pointer, because a return point's text is built at
// run time and has no row in the table.
struct destination {
  uint8_t stage = 0, room = 0;
  int16_t x = 0, y = 0, z = 0;
  uint16_t facing = 0;
  char label[kLabelMax + 1] = "";
};

// The page code and the hook share this one state: choosing a point sets `armed` and `target`, and
// the hook later uses them up. It outlives the closing of the panel, which the jump depends on.
struct teleport_state {
  int armed = 0;
  destination target;
  destination back;  // the place left by the last jump
  int back_valid = 0;
  int page = 0;      // 0 the areas, 1 the points of one area
  int area = 0;      // 0 "Return to where I was", 1..23 the areas
  int area_top = 0;
  // Counts only present points, so it must go through the list from present_points() to reach a
  // table row.
  int point = 0;     // index among the area's present points
  int point_top = 0;
  // Unlike `point`, this is a row of kTeleportPoints; -1 means no warning is waiting for its
  // second Cross.
  int confirm = -1;  // the point whose warning was shown once
  char message[48] = "";
  uint8_t message_colour = 0;
};

teleport_state g_tp;
// The game's own routine as mod_hook() returned it; the override passes every call on through it,
// so it must be set while the hook is in.
hook_fn g_stage_mode_game = nullptr;

// Row 0 is the return entry and has no area: callers must pass 1 to 23, or the index becomes -1.
const teleport_area& area_of(int row) { return kTeleportAreas[row - 1]; }

// The present points of an area, in table order.
int present_points(const teleport_area& a, int* out) {
  // With a null `out` it only counts; otherwise `out` needs room for every present point. Market
  // town covers rows 0 to 11, of which only row 0 is present, so the result is 1.
  int n = 0;
  for (int i = a.first; i < a.first + a.count; ++i)
    if (kTeleportPoints[i].present) {
      if (out) out[n] = i;
      ++n;
    }
  return n;
}

void set_message(const char* text, uint8_t colour) {
  snprintf(g_tp.message, sizeof g_tp.message, "%s", text);
  g_tp.message_colour = colour;
}

void copy_label(char (&to)[kLabelMax + 1], const char* from) {
  snprintf(to, sizeof to, "%s", from ? from : "");
}

destination from_point(const teleport_point& p) {
  destination d;
  d.stage = p.stage;
  d.room = p.room;
  d.x = p.x;
  d.y = p.y;
  d.z = p.z;
  d.facing = p.facing;
  copy_label(d.label, p.label);
  return d;
}

// Arms a jump to `to` from the pause menu's top screen, remembering the
// place left, and leaves the menu.
void teleport_choose(const destination& to) {
  // Leaving works by overwriting the menu's screen number, so it is allowed from the top screen
  // only. A refusal changes nothing but the message; a jump already armed stays armed.
  if (peek8(kMenuScreen) != kMenuTopScreen) {
    set_message("Go back to the top menu first", kRed);
    return;
  }
  destination here;
  here.stage = uint8_t(peek8(kStatusStage));
  here.room = uint8_t(peek8(kStatusRoom));
  here.x = int16_t(peek16(kPlayerX));
  here.y = int16_t(peek16(kPlayerY));
  here.z = int16_t(peek16(kPlayerZ));
  here.facing = uint16_t(peek16(kPlayerHeading) & kFacingMask);
  snprintf(here.label, sizeof here.label, "Stage %02X Room %02X (%d, %d)", here.stage, here.room,
           here.x, here.z);
  g_tp.target = to;  // copied first: `to` may be the return point itself
  g_tp.back = here;
  g_tp.back_valid = 1;
  g_tp.armed = 1;
  g_tp.page = 0;
  g_tp.message[0] = '\0';
  g_tp.confirm = -1;
  // Logs g_tp.target and not `to`: when `to` refers to g_tp.back, it already holds the place being
  // left.
  port_log("teleport: chosen: stage %02X room %02X (%s); return point stage %02X room %02X at "
           "(%d, %d, %d)",
           g_tp.target.stage, g_tp.target.room, g_tp.target.label, here.stage, here.room, here.x,
           here.y, here.z);
  poke32(kMenuScreen, kMenuScreenLeave);
  mods_panel_close_if_open();
}

uint32_t stage_mode_override(uint32_t record, uint32_t a1, uint32_t a2, uint32_t a3) {
  // Tested at each call, and `armed` stays set until every condition holds, so a jump chosen at a
  // bad moment waits instead of being lost. The request byte must be 0 so that a stage change
  // already asked for is not overwritten.
  if (g_tp.armed && peek8(record + kStepOffset) == kStepPlay && peek8(kReqRequest) == 0 &&
      peek8(kEventActive) == 0 && peek16(kFadeWord) == 0) {
    const destination& t = g_tp.target;
    // The casts keep the 16-bit pattern of negative coordinates: -3584 is written as 0xF200.
    poke16(kReqX, uint16_t(t.x));
    poke16(kReqY, uint16_t(t.y));
    poke16(kReqZ, uint16_t(t.z));
    poke16(kReqFacing, t.facing);
    poke8(kReqStage, t.stage);
    poke8(kReqRoom, t.room);
    poke8(kReqKeep, 0);
    poke8(kReqFadeA, kReqFadeAValue);
    poke8(kReqFadeB, kReqFadeBValue);
    // Written after the rest of the block, so the request is never raised over half-filled fields.
    poke8(kReqRequest, kRequestDoor);
    call(kDoorRoomPreload);
    // One choice makes one jump; `t` stays readable for the log because only the flag is cleared.
    g_tp.armed = 0;
    port_log("teleport: to stage %02X room %02X at (%d, %d, %d) facing 0x%03X (%s)", t.stage,
             t.room, t.x, t.y, t.z, t.facing & kFacingMask, t.label);
  }
  // The game's routine runs on every call, jump or not, with its arguments unchanged.
  return g_stage_mode_game(record, a1, a2, a3);
}

// Keeps the selection within the visible rows.
void follow(int selection, int visible, int* top) {
  // Moves the top row no further than needed: with 5 visible rows, top 0 and selection 7, the top
  // becomes 3 and rows 3 to 7 show.
  if (visible < 1) visible = 1;
  if (selection < *top) *top = selection;
  if (selection >= *top + visible) *top = selection - visible + 1;
  if (*top < 0) *top = 0;
}

int32_t points_input(uint16_t presses) {
  const teleport_area& a = area_of(g_tp.area);
  int list[kTeleportPointCount];
  int n = present_points(a, list);
  // Going back wins over any other button in the same press.
  if (presses & (kPadCircle | kPadLeft)) {
    g_tp.page = 0;
    g_tp.confirm = -1;
    return 0;
  }
  // Protects the remainders below from dividing by zero and `list` from being read unfilled.
  if (n == 0) return 0;
  bool moved = false;
  if (presses & kPadUp) {
    // Adding n first keeps the value from going negative: with 3 points, Up from 0 gives 2.
    g_tp.point = (g_tp.point + n - 1) % n;
    moved = true;
  }
  if (presses & kPadDown) {
    g_tp.point = (g_tp.point + 1) % n;
    moved = true;
  }
  if (presses & kPadRight) {
    // A page step stops at the last point, while single steps wrap round.
    g_tp.point = g_tp.point + kPageStep < n ? g_tp.point + kPageStep : n - 1;
    moved = true;
  }
  // Moving withdraws the confirmation, so a warned point needs both Crosses in a row.
  if (moved) g_tp.confirm = -1;
  if (presses & kPadCross) {
    int index = list[g_tp.point];
    const teleport_point& p = kTeleportPoints[index];
    if (p.warning && g_tp.confirm != index) {
      g_tp.confirm = index;
      set_message("May be unstable: Cross again", kRed);
    } else {
      teleport_choose(from_point(p));
    }
  }
  return 0;
}

int32_t areas_input(uint16_t presses) {
  if (presses & kPadUp) {
    // Up on the top row returns 1 to tell the caller that the press left the list; the points list
    // wraps instead and returns 0.
    if (g_tp.area == 0) return 1;
    --g_tp.area;
  }
  if (presses & kPadDown && g_tp.area < kAreaRows - 1) ++g_tp.area;
  if (presses & kPadRight)
    g_tp.area = g_tp.area + kPageStep < kAreaRows ? g_tp.area + kPageStep : kAreaRows - 1;
  // Page steps stop at both ends: Right from row 20 gives 23, Left from row 3 gives 0.
  if (presses & kPadLeft) g_tp.area = g_tp.area >= kPageStep ? g_tp.area - kPageStep : 0;
  if (presses & kPadCross) {
    if (g_tp.area == 0) {
      if (g_tp.back_valid)
        teleport_choose(g_tp.back);
      else
        set_message("No teleport yet", kPale);
    } else if (present_points(area_of(g_tp.area), nullptr) == 0) {
      set_message("No arrival points in this build", kPale);
    } else {
      g_tp.page = 1;
      // The position belongs to the area opened before and could lie beyond the end of this one.
      g_tp.point = 0;
      g_tp.point_top = 0;
      g_tp.confirm = -1;
    }
  }
  return 0;
}

void draw_areas(text_screen* s, int first, int last, bool focused) {
  // Leaves a blank row above the message on `last`: with first 5 and last 20, rows 5 to 18 make 14
  // entries.
  int visible = last - 2 - first + 1;
  follow(g_tp.area, visible, &g_tp.area_top);
  for (int i = 0; i < visible && g_tp.area_top + i < kAreaRows; ++i) {
    int item = g_tp.area_top + i;
    int row = first + i;
    bool mark = focused && item == g_tp.area;
    const char* marker = mark ? ">" : " ";
    if (item == 0) {
      uint8_t colour = mark ? kSelected : g_tp.back_valid ? kWhite : kPale;
      text_screen_print(s, row, kColumn, colour, "%s Return to where I was", marker);
    } else {
      const teleport_area& a = area_of(item);
      text_screen_print(s, row, kColumn, mark ? kSelected : kWhite, "%s %-22.22s", marker, a.name);
      text_screen_print(s, row, kCountColumn, kPale, "%3d", present_points(a, nullptr));
    }
  }
  if (g_tp.message[0])
    text_screen_print(s, last, kColumn, g_tp.message_colour, "%.32s", g_tp.message);
  else if (g_tp.area == 0 && g_tp.back_valid)
    text_screen_print(s, last, kColumn, kPale, "%.32s", g_tp.back.label);
  else
    text_screen_print(s, last, kColumn, kPale, "Cross: open an area");
}

void draw_points(text_screen* s, int first, int last, bool focused) {
  const teleport_area& a = area_of(g_tp.area);
  int list[kTeleportPointCount];
  int n = present_points(a, list);
  text_screen_print(s, first, kColumn, kGold, "%.30s", a.name);
  // The area's name takes the first row, so one entry fewer fits than in the area list.
  int visible = last - 2 - (first + 1) + 1;
  follow(g_tp.point, visible, &g_tp.point_top);
  for (int i = 0; i < visible && g_tp.point_top + i < n; ++i) {
    int item = g_tp.point_top + i;
    const teleport_point& p = kTeleportPoints[list[item]];
    bool mark = focused && item == g_tp.point;
    uint8_t colour = mark ? kSelected : p.warning ? kPale : kWhite;
    text_screen_print(s, first + 1 + i, kColumn, colour, "%s %.30s", mark ? ">" : " ", p.label);
  }
  // With no present points `list` is unfilled, so nothing is looked up.
  const teleport_point* selected = n ? &kTeleportPoints[list[g_tp.point]] : nullptr;
  if (g_tp.message[0])
    text_screen_print(s, last, kColumn, g_tp.message_colour, "%.32s", g_tp.message);
  else if (selected && selected->warning)
    text_screen_print(s, last, kColumn, kRed, "! %.30s", selected->warning);
  else
    text_screen_print(s, last, kColumn, kPale, "Cross: go  Circle/Left: areas");
}

}  // namespace

void teleport_set_enabled(mod_record*, int on) {
  if (on) {
    g_stage_mode_game = mod_hook(kStageModeMain, stage_mode_override);
  } else {
    mod_unhook(kStageModeMain);
    g_stage_mode_game = nullptr;
    // Switching off cancels a jump still waiting, but the return point is kept.
    g_tp.armed = 0;
  }
}

int32_t teleport_page_input(mod_record* mod, uint16_t presses) {
  if (!mod->enabled) return (presses & kPadUp) ? 1 : 0;
  // Clears the old message before the page handles the press, so a new one set there survives.
  // Cross is left out, though its handlers may replace the text.
  if (presses & (kDpadMask | kPadCircle)) g_tp.message[0] = '\0';
  return g_tp.page == 1 ? points_input(presses) : areas_input(presses);
}

void teleport_page_draw(mod_record* mod, text_screen* s, int first, int last, int focused) {
  if (!mod->enabled) {
    text_screen_print(s, first, kColumn, kPale, "Switch it on to teleport.");
    return;
  }
  // While a jump waits, its notice takes the first row and the list below loses one.
  int list_first = first;
  if (g_tp.armed) {
    text_screen_print(s, first, kColumn, kGreen, "On the way: %.24s", g_tp.target.label);
    ++list_first;
  }
  if (g_tp.page == 1)
    draw_points(s, list_first, last, focused != 0);
  else
    draw_areas(s, list_first, last, focused != 0);
}

void teleport_reset() {
  g_tp = teleport_state{};
  g_stage_mode_game = nullptr;
}

}  // namespace mods
