// The weapon panel that the equip menu and the upgrade shop share: a 2D
// panel sliding in from the left, a wheel of small weapon models turning one
// entry a step, the selected weapon's large spinning model, its name label
// and five stat gauges, and in the shop the chosen kind's highlight and the
// preview of its next level.
#include <cstdint>
#include <cstdlib>

#include "src/kapu_vex.exe/code_80027678/model_data.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/q5_sup/imports.h"
#include "src/q5_sup/menu.h"

namespace q5_sup {
namespace {

using port::fn_frame;
using port::load_s16;
using port::load_s8;
using port::load_u16;
using port::load_u32;
using port::load_u8;
using port::store_u16;
using port::store_u32;
using port::store_u8;

// Menu_model_rec: forty 80-byte records from kPanelRecords. 0-12 the wheel's
// entries, 13-25 the weapon model of each entry, 26-38 the large model of
// each weapon, 39 a fixed model.
constexpr uint32_t kModelRecBytes = 80;
constexpr uint32_t kModelRecs = 40;
constexpr uint32_t kWheelEntries = 13;
constexpr uint32_t kWheelWeapons = kWheelEntries;      // first weapon-model record
constexpr uint32_t kLargeModels = 2 * kWheelEntries;   // first large-model record
constexpr uint32_t kFixedModel = 3 * kWheelEntries;
constexpr uint32_t kRecHeader = 0;     // u16: draw flags, kind
constexpr uint32_t kRecFlags = 0;      // u8: bit 1 draws
constexpr uint32_t kRecType = 2;
constexpr uint32_t kRecSubtype = 3;
constexpr uint32_t kRecState = 8;
constexpr uint32_t kRecModel = 20;     // the model record drawn
constexpr uint32_t kRecMatrix = 24;    // 3 x 3 i16
constexpr uint32_t kRecPlace = 56;     // the position record's eight bytes
constexpr uint32_t kRecPosY = 58;
constexpr uint32_t kRecColour = 64;
constexpr uint32_t kRecHeaderShown = 0xE007;  // flags 7, kind 0xE0
constexpr uint32_t kRecTypeWeapon = 0x11;
constexpr uint32_t kSubtypeNotOwned = 5;
constexpr uint32_t kFlagsShown = 7;
constexpr uint32_t kFlagsDraw = 2;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kDimColour = 0x4040;
constexpr int32_t kMatrixUnit = 512;

// Overlay data: the position records {x, y, z, subtype, -}, the weapon
// list, the list index of each weapon id, each weapon's name label.
constexpr uint32_t kPlaceRecords = 0x801DBF48;
constexpr uint32_t kPlaceRecordBytes = 8;
constexpr uint32_t kPlaceSubtype = 6;
constexpr uint32_t kWeaponList = 0x801DC0C8;   // u16 weapon id per entry
constexpr uint32_t kListIndex = 0x801DC0A4;    // u16 entry per weapon id
constexpr uint32_t kNameLabels = 0x801DC158;   // {u, v} per entry

// The stat table of the main executable's menus.
using kapu::kWeaponStatRowBytes;
using kapu::kWeaponStatTable;
constexpr uint32_t kStatLevels = 4;
constexpr uint32_t kStatKinds = 5;
constexpr uint32_t kTopLevel = 255;
constexpr uint32_t kWeaponOwnedFlags = 1216;

constexpr uint32_t kWheelSound = 135;
constexpr int32_t kWheelStep = 32, kWheelCounterRise = 2, kWheelSelectedY = -151;
constexpr int32_t kWheelTurn = 256;
constexpr int32_t kWheelHalf = 6;
constexpr int32_t kLargeSpin = 48;
constexpr uint32_t kGaugeRow = 12;

// The 2D quads: textured four-point polygons of one texture page.
constexpr uint32_t kClutPanel = 0x3D09, kClutNames = 0x3D08;
constexpr uint32_t kPagePanel = 0x0C;
constexpr uint32_t kMenuEntry = kapu::kBufferEnvOt + 2 * kapu::kOtEntryBytes;  // byte 120
constexpr uint32_t kBackingEntry = 160;  // of the 3D scene's table
constexpr uint32_t kWaveShift = 5;
constexpr uint32_t kWaveStride = 4;
constexpr uint32_t kWaveFrames = 15;

struct quad {
  bool semi;
  uint32_t grey;  // the same value in red, green and blue (or a colour word)
  int32_t x0, y0, x1, y1;
  uint32_t u0, v0, u1, v1;
  uint32_t clut;
};

uint32_t grey(uint32_t g) { return (g & 0xFF) * 0x010101u; }

// Carves a quad from the frame's primitive buffer and links it into the
// ordering-table entry at `entry`.
void add_quad(module_instance* m, uint32_t entry, const quad& q, uint32_t colour) {
  const uint32_t p = load_u32(m, kapu::kPrimNext);
  store_u32(m, kapu::kPrimNext, p + kapu::kPolyFt4Size);
  const uint32_t code = kapu::kCodeFt4 | (q.semi ? kapu::kSemiTransBit : 0);
  store_u32(m, p + kapu::kPktColour, (colour & 0xFFFFFF) | code);
  auto vertex = [&](uint32_t xy, uint32_t uv, int32_t x, int32_t y, uint32_t u, uint32_t v) {
    store_u16(m, p + xy, uint32_t(x));
    store_u16(m, p + xy + 2, uint32_t(y));
    store_u8(m, p + uv, u);
    store_u8(m, p + uv + 1, v);
  };
  vertex(kapu::kPktXy0, kapu::kPktUv0Clut, q.x0, q.y0, q.u0, q.v0);
  store_u16(m, p + kapu::kPktUv0Clut + 2, q.clut);
  vertex(kapu::kPktXy1, kapu::kPktUv1Tpage, q.x1, q.y0, q.u1, q.v0);
  store_u16(m, p + kapu::kPktUv1Tpage + 2, kPagePanel);
  vertex(kapu::kPktXy2, kapu::kPktUv2, q.x0, q.y1, q.u0, q.v1);
  vertex(kapu::kPktXy3, kapu::kPktUv3, q.x1, q.y1, q.u1, q.v1);
  const uint32_t link = load_u32(m, entry);
  store_u32(m, p + kapu::kPktTag, (link & kapu::kTagLinkMask) | kapu::kPolyFt4Len << 24);
  store_u32(m, entry, (link & kapu::kTagLenMask) | (p & kapu::kTagLinkMask));
}

uint32_t menu_entry(module_instance* m) { return load_u32(m, kapu::kCurBufferEnv) + kMenuEntry; }

int32_t panel_x(module_instance* m) { return load_s16(m, kPanelX); }
int32_t panel_y(module_instance* m) { return load_s16(m, kPanelY); }
int32_t wheel(module_instance* m) { return load_s16(m, kTweenCounter); }
uint32_t rec(uint32_t k) { return kPanelRecords + kModelRecBytes * k; }

uint32_t weapon_of(module_instance* m, uint32_t entry) { return load_u16(m, kWeaponList + 2 * entry); }
bool owned(module_instance* m, uint32_t entry) {
  return Sce_flag_test(m, kWeaponOwnedFlags + weapon_of(m, entry)) != 0;
}
// The stat value of list entry `entry`, kind `kind`, at level byte `level`.
uint32_t stat(module_instance* m, uint32_t entry, uint32_t kind, uint32_t level) {
  return load_u8(m, kWeaponStatTable + kWeaponStatRowBytes * entry + kStatLevels * kind + level);
}
uint32_t level_of(module_instance* m, uint32_t entry, uint32_t kind) {
  return load_u8(m, kapu::weapon_level_addr(weapon_of(m, entry), kind));
}

void unit_matrix(module_instance* m, uint32_t r) {
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j < 3; ++j)
      store_u16(m, r + kRecMatrix + 2 * (3 * i + j), i == j ? uint32_t(kMatrixUnit) : 0);
}

// The shop's kind list and what follows it (its sub-sub-states 5 to 9; the
// preview only in 5 to 7).
bool in_kind_list(module_instance* m, uint32_t last) {
  const uint32_t s = load_u8(m, kSubSubState);
  return load_u8(m, kSubState) == kShopSubState && s >= 5 && s <= last;
}

}  // namespace

// Sets up the forty model records from their position records (a weapon the
// player lacks shows model 5 on the wheel), binds their models and selects
// the equipped weapon's entry with the wheel at rest.
uint32_t Menu_panel_init(module_instance* m) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kModelRecs; ++k) {
    const uint32_t r = rec(k), s = kPlaceRecords + kPlaceRecordBytes * k;
    store_u16(m, r + kRecHeader, kRecHeaderShown);
    store_u8(m, r + kRecType, kRecTypeWeapon);
    store_u8(m, r + kRecSubtype, load_u8(m, s + kPlaceSubtype));
    if (k >= kWheelWeapons && k < kLargeModels && !owned(m, k - kWheelWeapons))
      store_u8(m, r + kRecSubtype, kSubtypeNotOwned);
    store_u32(m, r + kRecState, 0);
    for (uint32_t i = 0; i < kPlaceRecordBytes; ++i)
      store_u8(m, r + kRecPlace + i, load_u8(m, s + i));
    store_u32(m, r + kRecColour, kGrey);
    unit_matrix(m, r);
    func_8002FA10(m, r, r + kRecSubtype);
    store_u8(m, r + kRecState, load_u8(m, r + kRecState) + 1);
  }
  const int32_t equipped = load_s8(m, kapu::kPl0WeaponEquipped);
  store_u32(m, kSelection, load_u16(m, kListIndex + 2 * uint32_t(equipped)));
  store_u16(m, kTweenCounter, 0);
  store_u16(m, kDirection, 0);
  return 0;
}

// The equip menu's draw of the panel.
uint32_t Menu_equip_panel_draw(module_instance* m) {
  fn_frame f(m);
  return Menu_panel_draw(m);
}

// The shop's draw of the panel.
uint32_t Menu_shop_panel_draw(module_instance* m) {
  fn_frame f(m);
  return Menu_panel_draw(m);
}

// Does nothing.
uint32_t Menu_panel_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// The whole display of this frame: the wheel counter settles (sound 135 when
// it comes to rest), the shop's highlight, the owned weapon's gauges and
// name, the shop's preview gauge, the panel, the large model, the wheel, the
// forty models and the panel's dark backing in the 3D scene.
uint32_t Menu_panel_draw(module_instance* m) {
  fn_frame f(m);
  const uint32_t o = load_u32(m, kSelection);
  const int32_t px = panel_x(m), py = panel_y(m);
  int32_t c = wheel(m);
  if (c != 0) {
    c += c > 0 ? -1 : 1;
    store_u16(m, kTweenCounter, uint32_t(c));
    if (c == 0) play_sound(m, kWheelSound, kSoundParamsZero, 0);
  }
  const uint32_t entry = menu_entry(m);
  const uint32_t cursor = uint32_t(load_s16(m, kKindCursor));

  if (in_kind_list(m, 9)) {
    const uint32_t frame = load_u16(m, kapu::kFrameCounter) & kWaveFrames;
    const int32_t g = port::sar(uint32_t(load_s16(m, kapu::kSinTable + kWaveStride * frame)), kWaveShift);
    const int32_t top = py + 96 + int32_t(kGaugeRow * cursor);
    add_quad(m, entry, {true, 0, px + 17, top, px + 49, top + 8, 0, 248, 8, 255, kClutPanel},
             grey(uint32_t(g)));
  }

  const uint32_t selection = load_u32(m, kSelection);
  const bool have = owned(m, selection);
  const uint32_t fade = grey(uint32_t(128 - 8 * std::abs(c)));
  if (have) {
    for (uint32_t k = 0; k < kStatKinds; ++k)
      Menu_gauge_draw(m, stat(m, o, k, level_of(m, o, k)), kGaugeRow * k, 0);
    const uint32_t label = kNameLabels + 2 * selection;
    const uint32_t u = load_u8(m, label), v = load_u8(m, label + 1);
    add_quad(m, entry, {false, 0, px + 26, py + 81, px + 98, py + 88, u, v, u + 72, v + 7, kClutNames},
             fade);
  }

  if (in_kind_list(m, 7)) {
    const uint32_t next = stat(m, o, cursor, level_of(m, o, cursor) + 1);
    if (next != 0) Menu_gauge_draw(m, next, kGaugeRow * cursor, 1);
  }

  const quad panel[] = {
      {false, 0, px, py, px + 128, py + 93, 0, 0, 128, 93, kClutPanel},
      {false, 0, px + 128, py + 24, px + 200, py + 80, 128, 24, 200, 80, kClutPanel},
      {false, 0, px + 8, py + 93, px + 58, py + 156, 8, 93, 58, 156, kClutPanel},
  };
  for (const quad& q : panel) add_quad(m, entry, q, kGrey);

  for (uint32_t k = 0; k < kWheelEntries; ++k) {
    const uint32_t r = rec(kLargeModels + k);
    if (k != o || px < 0) {
      store_u8(m, r + kRecFlags, 0);
    } else if (owned(m, o)) {
      store_u32(m, r + kRecColour, c == 0 ? kGrey : fade);
      store_u8(m, r + kRecFlags, kFlagsShown);
      RotMatrix(m, kLargeAngles, r + kRecMatrix);
      ScaleMatrix(m, r + kRecMatrix, kLargeScale);
      store_u16(m, kLargeAngles + 2, uint32_t(load_s16(m, kLargeAngles + 2) + kLargeSpin));
    }
  }

  for (uint32_t k = 0; k < kWheelEntries; ++k) {
    int32_t d = int32_t(k) - int32_t(o);
    if (d > kWheelHalf) d -= int32_t(kWheelEntries);
    if (d < -kWheelHalf) d += int32_t(kWheelEntries);
    for (uint32_t r : {rec(k), rec(k + kWheelWeapons)}) {
      unit_matrix(m, r);
      RotMatrixY(m, uint32_t(c * kWheelTurn), r + kRecMatrix);
      store_u16(m, r + kRecPosY, uint32_t(kWheelStep * d + kWheelCounterRise * c + kWheelSelectedY));
    }
    store_u32(m, rec(k + kWheelWeapons) + kRecColour, k == o && c == 0 ? kGrey : kDimColour);
  }
  unit_matrix(m, rec(kFixedModel));

  for (uint32_t k = 0; k < kModelRecs; ++k) {
    const uint32_t r = rec(k);
    ScaleMatrix(m, r + kRecMatrix, kWheelScale);
    const uint32_t flags = load_u8(m, r + kRecFlags);
    if (flags & kFlagsDraw) func_8002A160(m, r + kRecModel, flags);
  }

  add_quad(m, load_u32(m, kapu::kSceneOtCurrent) + kBackingEntry,
           {false, 0, px + 16, py + 16, px + 112, py + 80, 136, 0, 144, 7, kClutPanel}, 0x010101);
  return 0;
}

// One gauge row `row` pixels down: value a (255 the top level, shown as 88
// with its label when the wheel is at rest and this is no preview) grows
// with the wheel's settling; values of 3 and less draw nothing.
uint32_t Menu_gauge_draw(module_instance* m, uint32_t a, uint32_t row, uint32_t preview) {
  fn_frame f(m);
  const int32_t px = panel_x(m), top = panel_y(m) + int32_t(row) + 96;
  const int32_t c = wheel(m);
  const uint32_t entry = menu_entry(m);
  int32_t value = int32_t(a);
  if (a == kTopLevel) {
    if (preview != 1 && c == 0)
      add_quad(m, entry, {false, 0, px + 78, top, px + 118, top + 8, 0, 232, 40, 240, kClutPanel},
               kGrey);
    value = 88;
  }
  value *= 16 - std::abs(c);
  if (value < 64) return 0;
  const int32_t length = value >> 4;
  const uint32_t v = 8 * preview;
  add_quad(m, entry, {false, 0, px + 54, top, px + 52 + length, top + 8, 136, v, 184, v + 8, kClutPanel},
           kGrey);
  add_quad(m, entry,
           {false, 0, px + 52 + length, top, px + 54 + length, top + 8, 184, v, 186, v + 8, kClutPanel},
           kGrey);
  return 0;
}

}  // namespace q5_sup

using namespace q5_sup;

PORT_GAME_FILE(menu_panel,
    PORT_FN(0x801D9388, Menu_panel_init),
    PORT_FN(0x801D9504, Menu_equip_panel_draw),
    PORT_FN(0x801D9524, Menu_panel_nop),
    PORT_FN(0x801D9C74, Menu_panel_draw),
    PORT_FN(0x801DA7DC, Menu_gauge_draw),
    PORT_FN(0x801DB1C0, Menu_shop_panel_draw))
