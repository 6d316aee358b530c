// Screens that interrupt play: the moving tile background behind the menus,
// the restart of the player's sustained sounds when play resumes, and the
// world map with its pages and the marker at the player's place.
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kOtBackEntry = 7;

// Menu background: a draw-mode packet then 7 x 5 tiles of 64 x 64.
constexpr uint32_t kBgModeSlot = 20;
constexpr uint32_t kBgSpriteSlot = 20;
constexpr uint32_t kBgColumns = 7, kBgRows = 5;
constexpr uint32_t kBgBytes = kBgModeSlot + kBgSpriteSlot * kBgColumns * kBgRows;
constexpr uint32_t kBgDrawMode = 0xE100000D;  // texture page (832, 0), 4-bit
constexpr uint32_t kSpriteCode = 0x64808080;  // free-size textured sprite, grey 128
constexpr int32_t kTile = 64;
constexpr uint32_t kBgTileU = 192, kBgTileV = 136, kBgClut = 0x3E77;
constexpr uint32_t kScrollMask = 63;
constexpr uint32_t kModeLen = 2, kSpriteLen = 4;

// Pl00_work bytes of the sound refresh.
constexpr port::field<uint8_t> kPlShotFlags{372};
constexpr port::field<uint8_t> kPlWeaponState{376};
constexpr uint32_t kPlSoundPos = 968;
constexpr uint32_t kStateWithLoopSound = 3, kSubStateWithLoopSound = 4;
constexpr uint32_t kSoundLoop = 140;
constexpr uint32_t kShotHeld = 0x40, kShotReleased = 0x80;
constexpr uint32_t kWeaponCharging = 2;
struct weapon_sound {
  uint32_t weapon, sound;
};
constexpr weapon_sound kWeaponSounds[] = {{4, 291}, {7, 299}, {12, 308}, {13, 310}};

// World map work.
constexpr uint32_t kMapPage = 0x800987F5;
constexpr uint32_t kMapBrowse = 0, kMapQueue = 1, kMapWait = 2;
constexpr int32_t kProgressThreePages = 9;
constexpr uint32_t kPageFilesThreeOffset = 2 * kMapPagesTwo;
constexpr uint32_t kMarkerPositions = 0x8008DB34;    // {x, y} per index
constexpr uint32_t kMapLeave = kPadSelect | kPadStart | kPadTriangle;
constexpr uint32_t kMapForward = kPadRight | 0x0800 | kPadCross;  // R1
constexpr uint32_t kMapBack = kPadLeft | 0x0400;                  // L1
constexpr uint32_t kMapOtEntry = 2;

// The map's polygons: textured four-point, 8-bit page (768, 0).
constexpr uint32_t kPolyLen = 9;
constexpr uint32_t kPolyBytes = 40;
constexpr uint32_t kPolyCode = 0x2C808080;
constexpr uint32_t kMapClut = 0x3E80;
constexpr uint32_t kMapTpage = 0x008C;
constexpr int32_t kMapLeft = 32, kMapRight = 287, kMapBottom = 240;
constexpr uint32_t kMarkerRow = 240;
constexpr uint32_t kMarkerCells = 7;
constexpr uint32_t kMarkerCellWidth = 16;

uint32_t tag(uint32_t len, uint32_t next) { return len << 24 | (next & kTagLinkMask); }

uint32_t ot_entry(module_instance* m, uint32_t k) {
  return load_u32(m, kCurBufferEnv) + kBufferEnvOt + kOtEntryBytes * k;
}

// Links the packets first..last into ordering-table entry `entry`, in front
// of what it holds.
void link_run(module_instance* m, uint32_t entry, uint32_t first, uint32_t last) {
  uint32_t e = load_u32(m, entry);
  store_u32(m, last, (load_u32(m, last) & kTagLenMask) | (e & kTagLinkMask));
  store_u32(m, entry, (e & kTagLenMask) | (first & kTagLinkMask));
}

// A textured four-point polygon of the map's page at p.
void map_poly(module_instance* m, uint32_t p, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              uint32_t u0, uint32_t v0, uint32_t u1, uint32_t v1) {
  store_u32(m, p, kPolyLen << 24);
  store_u32(m, p + 4, kPolyCode);
  auto vertex = [&](uint32_t k, int32_t x, int32_t y, uint32_t u, uint32_t v, uint32_t high) {
    uint32_t at = p + 8 + 8 * k;
    store_u16(m, at, uint32_t(x));
    store_u16(m, at + 2, uint32_t(y));
    store_u8(m, at + 4, u);
    store_u8(m, at + 5, v);
    store_u16(m, at + 6, high);
  };
  vertex(0, x0, y0, u0, v0, kMapClut);
  vertex(1, x1, y0, u1, v0, kMapTpage);
  vertex(2, x0, y1, u0, v1, 0);
  vertex(3, x1, y1, u1, v1, 0);
}

uint32_t take_prim(module_instance* m, uint32_t bytes) {
  uint32_t p = load_u32(m, kPrimNext);
  store_u32(m, kPrimNext, p + bytes);
  return p;
}

}  // namespace

uint32_t World_map_picture_draw(module_instance* m);
uint32_t World_map_marker_draw(module_instance* m);

// Lays the slowly moving tile pattern behind everything of the frame.
uint32_t Menu_bg_draw(module_instance* m) {
  fn_frame f(m);
  uint32_t p = load_u32(m, kPrimNext);
  int32_t s = int32_t(load_u16(m, kFrameCounter) & kScrollMask);
  store_u32(m, p, tag(kModeLen, p + kBgModeSlot));
  store_u32(m, p + 4, kBgDrawMode);
  store_u32(m, p + 8, 0);
  for (uint32_t j = 0; j < kBgRows; ++j) {
    for (uint32_t i = 0; i < kBgColumns; ++i) {
      uint32_t q = p + kBgModeSlot + kBgSpriteSlot * (kBgColumns * j + i);
      store_u32(m, q, tag(kSpriteLen, q + kBgSpriteSlot));
      store_u32(m, q + 4, kSpriteCode);
      store_u16(m, q + 8, uint32_t(kTile * int32_t(i) - kTile + s));
      store_u16(m, q + 10, uint32_t(kTile * int32_t(j) - kTile + s));
      store_u8(m, q + 12, kBgTileU);
      store_u8(m, q + 13, kBgTileV);
      store_u16(m, q + 14, kBgClut);
      store_u16(m, q + 16, kTile);
      store_u16(m, q + 18, kTile);
    }
  }
  store_u32(m, kPrimNext, p + kBgBytes);
  link_run(m, ot_entry(m, kOtBackEntry), p, p + kBgBytes - kBgSpriteSlot);
  return 0;
}

// Restarts the player's sustained sounds as play resumes.
uint32_t Pl00_sound_refresh(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (pl.get(kPl00State) == kStateWithLoopSound && pl.get(kPl00SubState) == kSubStateWithLoopSound)
    Sound_call(m, kSoundLoop, 0, 0);
  uint32_t shot = pl.get(kPlShotFlags);
  if ((shot & kShotHeld) && !(shot & kShotReleased) && pl.get(kPlWeaponState) == kWeaponCharging) {
    for (const weapon_sound& ws : kWeaponSounds)
      if (pl.get(kPlWeaponInUse) == ws.weapon) Sound_call2(m, ws.sound, w + kPlSoundPos);
  }
  return 0;
}

// Opens the world map on page 0; three pages from progress 9 on.
uint32_t World_map_init(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kMapPageState, 0);
  store_u32(m, kMapPageSet, 0);
  if (load_s8(m, kRoomSubIndex) >= kProgressThreePages) store_u8(m, kMapPageSet, 1);
  return 0;
}

// One frame of the world map: turns pages, queues their files, and returns
// 1 when the player leaves.
uint32_t World_map_step(module_instance* m) {
  fn_frame f(m);
  uint32_t state = load_u8(m, kMapPageState);
  bool three = load_u8(m, kMapPageSet) != 0;
  if (state == kMapWait) {
    if (load_u32(m, kCdQueueWritePtr) == kCdQueue) store_u8(m, kMapPageState, kMapBrowse);
    return 0;
  }
  if (state == kMapQueue) {
    uint32_t id = load_u16(m, kMapPageFiles + (three ? kPageFilesThreeOffset : 0) +
                                   2 * uint32_t(load_s8(m, kMapPage)));
    Cd_read_comb(m, uint32_t(sext16(id)));
    store_u8(m, kMapPageState, kMapWait);
    return 0;
  }
  if (state != kMapBrowse) return 0;
  uint32_t pressed = load_u16(m, kPad1Pressed);
  World_map_marker_draw(m);
  World_map_picture_draw(m);
  if (pressed & kMapLeave) {
    moji_menu_sound(m, kSoundCancel);
    return 1;
  }
  bool forward = (pressed & kMapForward) != 0, back = (pressed & kMapBack) != 0;
  if (forward == back) return 0;
  int32_t last = three ? 2 : 1;
  int32_t page = load_s8(m, kMapPage) + (back ? -1 : 1);
  if (page < 0) page = last;
  if (page > last) page = 0;
  store_u8(m, kMapPage, uint32_t(page));
  moji_menu_sound(m, kSoundConfirm);
  store_u8(m, kMapPageState, kMapQueue);
  return 0;
}

// Draws the map picture into ordering-table entry 2.
uint32_t World_map_picture_draw(module_instance* m) {
  fn_frame f(m);
  uint32_t p = take_prim(m, kPolyBytes);
  map_poly(m, p, kMapLeft, 0, kMapRight, kMapBottom, 0, 0, 255, kMapBottom);
  return AddPrim(m, ot_entry(m, kMapOtEntry), p);
}

// Draws the animated marker at the player's place on the map.
uint32_t World_map_marker_draw(module_instance* m) {
  fn_frame f(m);
  uint32_t stage = load_u8(m, kStageByte), room = load_u8(m, kRoomByte);
  uint32_t index = stage;
  switch (stage) {
    case 3:
    case 27: index = room < 3 ? room : 3; break;
    case 15: index = 6; break;
    case 19: index = 10; break;
    case 28: index = 8; break;
    case 23:
    case 29: return 0;
    default: break;
  }
  int32_t x = load_s16(m, kMarkerPositions + 4 * index);
  int32_t y = load_s16(m, kMarkerPositions + 4 * index + 2);
  uint32_t u = (load_u16(m, kFrameCounter) & kMarkerCells) * kMarkerCellWidth;
  uint32_t p = take_prim(m, kPolyBytes);
  map_poly(m, p, x + 24, y - 8, x + 39, y + 7, u, kMarkerRow, u + 15, kMarkerRow + 15);
  return AddPrim(m, ot_entry(m, kMapOtEntry), p);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(menu_screens,
    PORT_FN(0x80062368, Menu_bg_draw),
    PORT_FN(0x80062490, Pl00_sound_refresh),
    PORT_FN(0x8006259C, World_map_init),
    PORT_FN(0x800625DC, World_map_step),
    PORT_FN(0x800627D8, World_map_picture_draw),
    PORT_FN(0x80062880, World_map_marker_draw))
