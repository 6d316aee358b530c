// Room maps: the visit bitmaps of the rooms that have a map, the marking
// of the cells around the player, the minimap at the left of the screen
// and the full map screen with its shift.
#include "src/kapu_vex.exe/code_8002E7A8/room_map.h"

#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The room table (disc data): 64 entries of 12 bytes, 255 ends it.
constexpr uint32_t kMapRooms = 0x8008D19C;
constexpr uint32_t kMapRoomSize = 12;
constexpr uint32_t kMapRoomCount = 64;
constexpr uint32_t kMapRoomsEnd = 255;
constexpr port::field<uint8_t> kMrStage{0};
constexpr port::field<uint8_t> kMrRoom{1};
constexpr port::field<uint8_t> kMrWidth{2};
constexpr port::field<uint8_t> kMrHeight{3};
constexpr port::field<uint32_t> kMrVisitBits{4};
constexpr port::field<int16_t> kMrOriginX{8};
constexpr port::field<int16_t> kMrOriginZ{10};

// The visit bitmaps of all rooms and their copy in the save data.
constexpr uint32_t kMapStateBytes = 2560;
constexpr uint32_t kMapStateSaved = 0x800B7030;
constexpr uint32_t kMapStateBlocks = 80;  // 32-byte blocks
constexpr uint32_t kNotVisited = 0xFF;

// Globals.
constexpr uint32_t kMapRecordVisits = 0x01;
constexpr uint32_t kMapShown = 0x02;
constexpr uint32_t kMapKindData = 0x8009878C;
constexpr uint32_t kMapRoomIndex = 0x80098794;
constexpr uint32_t kMapVisitBits = 0x8009882C;
constexpr uint32_t kMapCellPx = 0x80098034;
constexpr uint32_t kCellPixels = 6;
constexpr uint32_t kCellShift = 9;  // 512 world units
constexpr uint32_t kMarkOffsetsCol = 0x80098038;
constexpr uint32_t kMarkOffsetsRow = 0x80098044;
constexpr uint32_t kMarkCells = 9;
constexpr uint32_t kMinimapOff = 0x800C1B69;


// The minimap at rest and its window.
constexpr int32_t kMinimapRestX = 8, kMinimapRestY = 96;
constexpr int32_t kMinimapCells = 11;
constexpr int32_t kMinimapHalf = 5;
constexpr int32_t kMinimapClipDx = 6, kMinimapClipDy = -60, kMinimapClipSize = 54;

// The map screen.
constexpr int32_t kMapShiftStep = 2;
constexpr int32_t kMapShiftLimit = 32;
constexpr int32_t kScreenCentreX = 160, kScreenCentreY = 120;
constexpr uint32_t kBackColours = 0x8009806C;  // 8 words

// Primitives, all linked into the display's ordering-table entry.
constexpr int32_t kMapOtEntry = 2;
constexpr uint32_t kG4Bytes = 36, kG4Words = 8, kG4Code = 0x38000000;
constexpr uint32_t kFt4Bytes = 40, kFt4Words = 9;
constexpr uint32_t kF4Bytes = 24, kF4Words = 5;
constexpr uint32_t kAreaBytes = 12;
constexpr uint32_t kArrowTip = 0x3800FFFF;   // code 0x38 and yellow
constexpr uint32_t kArrowSide = 0x0000FFFF;  // yellow
constexpr uint32_t kArrowBack = 0x000000FF;  // red
constexpr uint32_t kTileCode = 0x2EC0C0C0;
constexpr uint32_t kMinimapBackCode = 0x2A808080;
constexpr uint32_t kColourMask = 0x00FFFFFF;
constexpr uint32_t kFullFrameRects = 0x80098050;  // 8 bytes per buffer
constexpr uint32_t kBufferLines = 256;

// POLY_G4: colour word then (x, y) per vertex, 8 bytes apart.
constexpr uint32_t kG4Vertex = 8;  // vertex k's (x, y) at +8 + 8k, colour at +4 + 8k
// POLY_FT4: colour word, then per vertex (x, y) and a (u, v, word) entry.
constexpr uint32_t kFt4Vertex = 8;

// Tiles: 6 x 6 texels, CLUT 0x3E74, texture page 0x000D.
constexpr uint32_t kTileClut = 0x3E74;
constexpr uint32_t kTileTpage = 0x000D;
constexpr uint32_t kTileTexels = 6;
struct tile_uv {
  uint8_t u, v;
};
// The tile of each cell kind 0 to 19; 20 and above take kind 0's.
constexpr tile_uv kMapTileTable[20] = {
    {9, 129},  {1, 129},  {17, 129}, {25, 129}, {33, 129}, {41, 129}, {49, 129},
    {57, 129}, {65, 129}, {73, 129}, {9, 137},  {1, 137},  {17, 137}, {25, 137},
    {33, 137}, {41, 137}, {49, 137}, {57, 137}, {65, 137}, {73, 137},
};

// Argument records of Map_cells_draw.
constexpr port::field<int16_t> kPairA{0};
constexpr port::field<int16_t> kPairB{2};
constexpr uint32_t kCellsDrawFrame = 32;  // pos, size, start (4 bytes each), rect (8)
constexpr uint32_t kFramePos = 0, kFrameSize = 4, kFrameStart = 8, kFrameRect = 16;
constexpr uint32_t kAreaFrame = 8;
constexpr uint32_t kAreaRect = 0;

guest_rec room_entry(module_instance* m) {
  return guest_rec{m, kMapRooms + kMapRoomSize * load_u32(m, kMapRoomIndex)};
}

// The player's map cell.
void player_cell(module_instance* m, guest_rec e, int32_t& cx, int32_t& cz) {
  cx = sar(load_s16(m, kPl0Pos) - e.get(kMrOriginX), kCellShift);
  cz = sar(load_s16(m, kPl0PosZ) - e.get(kMrOriginZ), kCellShift);
}

// Where cell (col, row)'s visit bit lies: byte address and mask. Widths
// that are not a multiple of 8 make some cells share a bit; saved games
// hold the bits as this rule places them.
uint32_t visit_byte(uint32_t bits, uint32_t width, uint32_t col, uint32_t row) {
  return bits + ((col + width * row) >> 3);
}
uint32_t visit_mask(uint32_t col) { return 0x80u >> (col & 7); }

uint32_t take_linked(module_instance* m, uint32_t bytes, uint32_t words) {
  uint32_t p = prim_take(m, bytes);
  store_u32(m, p, words << 24);
  ot_link(m, ot_entry(m, kMapOtEntry), p);
  return p;
}

void put_xy(module_instance* m, uint32_t at, int32_t x, int32_t y) {
  store_u16(m, at, x);
  store_u16(m, at + 2, y);
}

void arrow_vertex(module_instance* m, uint32_t at, int32_t cx, int32_t cz, int32_t a, int32_t r) {
  int32_t s = int32_t(rsin(m, a)), c = int32_t(rcos(m, a));
  put_xy(m, at, cx + sar(s * r + 2048, 12), cz + sar(c * r + 2048, 12));
}

// Links a drawing-area change to `rect` (copied to the frame as SetDrawArea
// reads it).
void draw_area(module_instance* m, fn_frame& f, int32_t x, int32_t y, int32_t w, int32_t h) {
  guest_rec r{m, f.local(kAreaRect)};
  r.set(kRectX, x);
  r.set(kRectY, y);
  r.set(kRectW, w);
  r.set(kRectH, h);
  uint32_t p = prim_take(m, kAreaBytes);
  SetDrawArea(m, p, r.addr);
  ot_link(m, ot_entry(m, kMapOtEntry), p);
}

void g4_quad(module_instance* m, int32_t y0, int32_t y1, uint32_t colours) {
  uint32_t p = take_linked(m, kG4Bytes, kG4Words);
  int32_t xs[4] = {0, kScreenW, 0, kScreenW}, ys[4] = {y0, y0, y1, y1};
  for (uint32_t k = 0; k < 4; ++k) {
    uint32_t colour = load_u32(m, colours + 4 * k) & kColourMask;
    if (k == 0) colour |= kG4Code;
    store_u32(m, p + 4 + kG4Vertex * k, colour);
    put_xy(m, p + kG4Vertex + kG4Vertex * k, xs[k], ys[k]);
  }
}

// Writes Map_cells_draw's four records into the caller's frame and draws.
void cells_draw_call(module_instance* m, int32_t px, int32_t py, int32_t cols, int32_t rows,
                     int32_t sc, int32_t sr, int32_t rx, int32_t ry, int32_t rw, int32_t rh,
                     fn_frame& f) {
  guest_rec pos{m, f.local(kFramePos)}, size{m, f.local(kFrameSize)},
      start{m, f.local(kFrameStart)}, rect{m, f.local(kFrameRect)};
  pos.set(kPairA, px);
  pos.set(kPairB, py);
  size.set(kPairA, cols);
  size.set(kPairB, rows);
  start.set(kPairA, sc);
  start.set(kPairB, sr);
  rect.set(kRectX, rx);
  rect.set(kRectY, ry);
  rect.set(kRectW, rw);
  rect.set(kRectH, rh);
  Map_cells_draw(m, pos.addr, size.addr, start.addr, rect.addr);
}

}  // namespace

// New game: nothing visited in any room; continue: the saved visits back.
uint32_t Map_state_reset(module_instance* m, uint32_t resume) {
  fn_frame f(m);
  if (resume) {
    func_800176DC(m, kMapStateSaved, kMinimapState, kMapStateBlocks);
    return 0;
  }
  for (uint32_t i = 0; i < kMapStateBytes; ++i) store_u8(m, kMinimapState + i, kNotVisited);
  return 0;
}

// Room start-up: switches the room map on when the room has an entry in
// the room table and `kinds` (its cell kind bytes) is given, else off.
uint32_t func_8005DC10(module_instance* m, uint32_t kinds) {
  fn_frame f(m);
  store_u32(m, kMinimapWord, 0);
  if (kinds == 0) return 0;
  // QUIRK: the stage and room bytes are compared signed, so numbers of 128
  // and more never match.
  int32_t stage = load_s8(m, kStageByte), room = load_s8(m, kRoomByte);
  for (uint32_t i = 0; i < kMapRoomCount; ++i) {
    guest_rec e{m, kMapRooms + kMapRoomSize * i};
    if (e.get(kMrStage) == kMapRoomsEnd) return 0;
    if (int32_t(e.get(kMrStage)) != stage || int32_t(e.get(kMrRoom)) != room) continue;
    store_u32(m, kMinimapWord, kMapRecordVisits | kMapShown);
    store_u32(m, kMapKindData, kinds);
    store_u32(m, kMapRoomIndex, i);
    store_u32(m, kMapVisitBits, e.get(kMrVisitBits));
    return 0;
  }
  return 0;
}

// Each frame: marks the cells around the player as visited.
uint32_t Map_visit_update(module_instance* m) {
  fn_frame f(m);
  if (!(load_u32(m, kMinimapWord) & kMapRecordVisits)) return 0;
  guest_rec e = room_entry(m);
  int32_t cx, cz;
  player_cell(m, e, cx, cz);
  uint32_t w = e.get(kMrWidth), h = e.get(kMrHeight), bits = e.get(kMrVisitBits);
  for (uint32_t i = 0; i < kMarkCells; ++i) {
    uint32_t col = uint32_t(cx + load_s8(m, kMarkOffsetsCol + i));
    uint32_t row = uint32_t(cz + load_s8(m, kMarkOffsetsRow + i));
    if (col >= w || row >= h) continue;
    uint32_t at = visit_byte(bits, w, col, row);
    store_u8(m, at, load_u8(m, at) & ~visit_mask(col));
  }
  return 0;
}

// Each frame: the minimap around the player (unless the option hides it).
uint32_t Minimap_marks_draw(module_instance* m) {
  fn_frame f(m, kCellsDrawFrame);
  if (load_u8(m, kMinimapOff) != 0 || !(load_u32(m, kMinimapWord) & kMapShown)) return 0;
  int32_t x = kMinimapRestX, y = kMinimapRestY;
  if (load_u32(m, kHudHidden) != 0) {
    x = load_s32(m, kMinimapX);
    y = load_s32(m, kMinimapY);
  } else {
    store_u32(m, kMinimapX, kMinimapRestX);
    store_u32(m, kMinimapY, kMinimapRestY);
  }
  store_u32(m, kMapCellPx, kCellPixels);
  int32_t cx, cz;
  player_cell(m, room_entry(m), cx, cz);
  cells_draw_call(m, x, y, kMinimapCells, kMinimapCells, cx - kMinimapHalf, cz - kMinimapHalf,
                  x + kMinimapClipDx, y + kMinimapClipDy, kMinimapClipSize, kMinimapClipSize, f);
  Minimap_back_draw(m, f.local(kFrameRect));
  return 0;
}

// Marks the visits and draws the minimap.
uint32_t Minimap_frame(module_instance* m) {
  fn_frame f(m);
  Map_visit_update(m);
  Minimap_marks_draw(m);
  return 0;
}

// Draws the visited cells of a window of the room map (row 0 at the
// bottom) clipped to `rect`, and the player's arrow unclipped.
uint32_t Map_cells_draw(module_instance* m, uint32_t pos, uint32_t size, uint32_t start,
                        uint32_t rect) {
  fn_frame f(m, kAreaFrame);
  guest_rec p{m, pos}, sz{m, size}, st{m, start}, r{m, rect};
  if (r.get(kRectX) + r.get(kRectW) < 0) return 0;
  int32_t v = load_s32(m, kMapCellPx);
  guest_rec e = room_entry(m);
  int32_t cx, cz;
  player_cell(m, e, cx, cz);

  int32_t half = int32_t(uint32_t(v) >> 1);
  int32_t acx = p.get(kPairA) + half + (cx - st.get(kPairA)) * v;
  int32_t acz = p.get(kPairB) - half + (st.get(kPairB) - cz) * v;
  int32_t face = load_s16(m, kPl0Facing);
  uint32_t arrow = take_linked(m, kG4Bytes, kG4Words);
  store_u32(m, arrow + 4, kArrowTip);
  store_u32(m, arrow + 4 + kG4Vertex, kArrowSide);
  store_u32(m, arrow + 4 + 2 * kG4Vertex, kArrowBack);
  store_u32(m, arrow + 4 + 3 * kG4Vertex, kArrowBack);
  arrow_vertex(m, arrow + 8, acx, acz, -face - 64, 6);
  arrow_vertex(m, arrow + 8 + kG4Vertex, acx, acz, 64 - face, 6);
  arrow_vertex(m, arrow + 8 + 2 * kG4Vertex, acx, acz, 1536 - face, 4);
  arrow_vertex(m, arrow + 8 + 3 * kG4Vertex, acx, acz, -face - 1536, 4);

  uint32_t buffer = load_u8(m, kCurBufferNumber);
  uint32_t full = prim_take(m, kAreaBytes);
  SetDrawArea(m, full, kFullFrameRects + 8 * buffer);
  ot_link(m, ot_entry(m, kMapOtEntry), full);

  uint32_t w = e.get(kMrWidth), h = e.get(kMrHeight), bits = e.get(kMrVisitBits);
  uint32_t kinds = load_u32(m, kMapKindData);
  for (int32_t i = 0; i < sz.get(kPairB); ++i) {
    uint32_t row = uint32_t(st.get(kPairB) + i);
    if (row >= h) continue;
    for (int32_t j = 0; j < sz.get(kPairA); ++j) {
      uint32_t col = uint32_t(st.get(kPairA) + j);
      if (col >= w) continue;
      if (load_u8(m, visit_byte(bits, w, col, row)) & visit_mask(col)) continue;
      uint32_t kind = load_u8(m, kinds + col + w * row);
      tile_uv t = kMapTileTable[kind < 20 ? kind : 0];
      uint32_t q = take_linked(m, kFt4Bytes, kFt4Words);
      store_u32(m, q + 4, kTileCode);
      int32_t l = p.get(kPairA) + j * v, b = p.get(kPairB) - i * v;
      int32_t xs[4] = {l, l + v, l, l + v}, ys[4] = {b - v, b - v, b, b};
      uint32_t us[4] = {t.u, t.u + kTileTexels, t.u, t.u + kTileTexels};
      uint32_t vs[4] = {t.v, t.v, t.v + kTileTexels, t.v + kTileTexels};
      for (uint32_t k = 0; k < 4; ++k) {
        uint32_t at = q + kFt4Vertex + kFt4Vertex * k;
        put_xy(m, at, xs[k], ys[k]);
        store_u8(m, at + 4, us[k]);
        store_u8(m, at + 5, vs[k]);
      }
      store_u16(m, q + 14, kTileClut);
      store_u16(m, q + 22, kTileTpage);
    }
  }
  draw_area(m, f, r.get(kRectX), r.get(kRectY) + int32_t(kBufferLines * buffer), r.get(kRectW),
            r.get(kRectH));
  return 0;
}

// The minimap's grey, semi-transparent background over `rect`.
uint32_t Minimap_back_draw(module_instance* m, uint32_t rect) {
  fn_frame f(m);
  guest_rec r{m, rect};
  uint32_t p = take_linked(m, kF4Bytes, kF4Words);
  store_u32(m, p + 4, kMinimapBackCode);
  int32_t x = r.get(kRectX), y = r.get(kRectY), w = r.get(kRectW), h = r.get(kRectH);
  put_xy(m, p + 8, x, y);
  put_xy(m, p + 12, x + w, y);
  put_xy(m, p + 16, x, y + h);
  put_xy(m, p + 20, x + w, y + h);
  return 0;
}

// One frame of the map screen: the shift by the held directions, the whole
// room map centred on the screen, the background.
uint32_t Map_screen_draw(module_instance* m) {
  fn_frame f(m, kCellsDrawFrame);
  if (!(load_u32(m, kMinimapWord) & kMapShown)) return 0;
  uint32_t held = load_u16(m, kPad1Held);
  int32_t sx = load_s16(m, kMapShiftX), sy = load_s16(m, kMapShiftY);
  if (held & kPadUp) sy -= kMapShiftStep;
  if (held & kPadDown) sy += kMapShiftStep;
  if (held & kPadLeft) sx -= kMapShiftStep;
  if (held & kPadRight) sx += kMapShiftStep;
  auto clamp = [](int32_t v) {
    return v < -kMapShiftLimit ? -kMapShiftLimit : v > kMapShiftLimit ? kMapShiftLimit : v;
  };
  sx = clamp(sx);
  sy = clamp(sy);
  store_u16(m, kMapShiftX, sx);
  store_u16(m, kMapShiftY, sy);
  store_u32(m, kMapCellPx, kCellPixels);
  guest_rec e = room_entry(m);
  int32_t w = e.get(kMrWidth), h = e.get(kMrHeight);
  cells_draw_call(m, sx - 3 * w + kScreenCentreX, sy + 3 * h + kScreenCentreY, w, h, 0, 0, 0, 0,
                  kScreenW, kScreenH, f);
  Map_screen_back_draw(m);
  return 0;
}

// Centres the map screen.
uint32_t Map_shift_reset(module_instance* m) {
  fn_frame f(m);
  store_u16(m, kMapShiftX, 0);
  store_u16(m, kMapShiftY, 0);
  return 0;
}

// The map screen's background: two gradient halves.
uint32_t Map_screen_back_draw(module_instance* m) {
  fn_frame f(m);
  g4_quad(m, 0, kScreenCentreY, kBackColours);
  g4_quad(m, kScreenCentreY, kScreenH, kBackColours + 16);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(room_map,
    PORT_FN(0x8005DBB4, Map_state_reset),
    PORT_FN(0x8005DC10, func_8005DC10),
    PORT_FN(0x8005DCB4, Minimap_frame),
    PORT_FN(0x8005DCDC, Map_visit_update),
    PORT_FN(0x8005DE28, Minimap_marks_draw),
    PORT_FN(0x8005DF3C, Map_shift_reset),
    PORT_FN(0x8005DF4C, Map_screen_draw),
    PORT_FN(0x8005E144, Map_cells_draw),
    PORT_FN(0x8005E9F8, Minimap_back_draw),
    PORT_FN(0x8005EAA8, Map_screen_back_draw))
