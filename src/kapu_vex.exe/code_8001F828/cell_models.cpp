// Map cells: the walkers that draw the marked cells of a visibility set by
// their depth's level of detail, and the cell model drawers that load a
// model's texture words and draw its quad groups (six-group and list forms).
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Inline-assembly site records: four per walker.
constexpr uint32_t kSitesCellList = 0x8043220C;
constexpr uint32_t kSitesCellList2 = 0x804324DC;
constexpr uint32_t kSiteLoad = 0, kSiteWait = 16, kSiteTurn = 32, kSiteStore = 48;

// The cell being drawn: its origin and attribute, the model origin of the
// six-group drawers.
constexpr uint32_t kCellOriginZ = kCellOrigin + 4;  // i16 z, u16 attribute
constexpr uint32_t kCellAttribute = kCellOrigin + 6;
constexpr uint32_t kMapCellBytes = 12;
constexpr uint32_t kMapCellDataWord = 8;
constexpr uint32_t kRamAddressMask = 0xFFFFFF;
constexpr uint32_t kMainRam = 0x80000000;
constexpr uint32_t kCellZeroBit = 0x80000000;
constexpr uint32_t kSetWords = 64;

// Levels of detail: the draw entries of Map_cell_data by depth and attribute.
constexpr int32_t kCellNearDepth = 2800;
constexpr int32_t kCellFarDepth = 7200;
constexpr uint32_t kEntryNear = 24, kEntryFar = 28, kEntryFarthest = 32;
constexpr uint32_t kEntryNoAttribute = 12;
constexpr uint32_t kEntryDrawerBit = 31;

// The drawer table: a row of four words per drawing mode.
constexpr uint32_t kCellDrawers = 0x80089890;
constexpr uint32_t kCellDrawerRowBytes = 16;

// Cell_model: texture words, then the 8-byte groups.
constexpr uint32_t kFixedTextureWords = 3;
constexpr port::field<uint8_t> kModelTextureCount{0};
constexpr port::field<uint8_t> kModelGroupCount{1};
constexpr uint32_t kModelGroupCountMask = 0x3F;
constexpr uint32_t kModelTextures = 4;
constexpr uint32_t kGroupBytes = 8;

// A cell quad group drawer.
using group_drawer = uint32_t (*)(module_instance* m, uint32_t group);
constexpr group_drawer kGroupDraw = Cell_quad_group_draw;
constexpr group_drawer kGroupDraw2 = Cell_quad_group_draw2;
constexpr group_drawer kGroupDraw3 = Cell_quad_group_draw3;
constexpr group_drawer kGroupDrawV = Cell_quad_group_draw_v;

// Walker frame: operand word, then the view-space result.
constexpr uint32_t kOperand = 0;
constexpr uint32_t kView = 4;
constexpr uint32_t kWalkerFrameBytes = 16;

void gte(module_instance* m, fn_frame& f, uint32_t site, uint32_t operand = 0) {
  store_u32(m, f.local(kOperand), operand);
  port_asm_run(m, site, f.local(kOperand));
}

// Draws one set's marked cells in ascending order and empties the set.
void walk_cells(module_instance* m, fn_frame& f, uint32_t set, uint32_t mode, uint32_t sites) {
  uint32_t table = load_u32(m, kCellTable);
  store_u32(m, set, load_u32(m, set) & ~kCellZeroBit);
  uint32_t level = load_u8(m, kViewLevel);
  for (uint32_t w = 0; w < kSetWords; ++w) {
    uint32_t bits = load_u32(m, set + 4 * w);
    if (bits == 0) continue;
    store_u32(m, set + 4 * w, 0);
    for (uint32_t b = 0; b < 32; ++b) {
      if (!(bits & (kCellZeroBit >> b))) continue;
      uint32_t cell = table + kMapCellBytes * (32 * w + b);
      store_u32(m, kCellOrigin, load_u32(m, cell));
      store_u32(m, kCellOriginZ, load_u32(m, cell + 4));
      uint32_t view = f.local(kView);
      gte(m, f, sites + kSiteLoad, kCellOrigin);
      gte(m, f, sites + kSiteWait);
      gte(m, f, sites + kSiteTurn);
      gte(m, f, sites + kSiteStore, view);
      int32_t d = sar(load_s32(m, view + 8), level);
      uint32_t entry = d <= kCellNearDepth ? kEntryNear : d <= kCellFarDepth ? kEntryFar : kEntryFarthest;
      if (load_s16(m, kCellAttribute) == 0) entry += kEntryNoAttribute;
      uint32_t data = kMainRam | (load_u32(m, cell + kMapCellDataWord) & kRamAddressMask);
      uint32_t e = load_u32(m, data + entry);
      uint32_t drawer = load_u32(m, kCellDrawers + kCellDrawerRowBytes * mode + 4 * (e >> kEntryDrawerBit));
      call_address(m, drawer, e & kRamAddressMask, uint32_t(d), 0);
    }
  }
}

// Loads the model's texture words (the first three, or all n) and returns
// the address of its first group.
uint32_t load_textures(module_instance* m, uint32_t model, bool all) {
  uint32_t n = guest_rec{m, model}.get(kModelTextureCount);
  uint32_t count = all ? n : kFixedTextureWords;
  for (uint32_t i = 0; i < count; ++i)
    store_u32(m, kCellTextureTable + 4 * i, load_u32(m, model + kModelTextures + 4 * i));
  return model + kModelTextures + 4 * n;
}

// The six-group form: the two side groups the eye sees, the middle group
// and, near enough, the detail group.
void draw_six_groups(module_instance* m, uint32_t model, int32_t depth, group_drawer drawer, bool all) {
  uint32_t g = load_textures(m, model, all);
  auto group = [&](uint32_t i) { drawer(m, g + kGroupBytes * i); };
  bool x_less = load_s16(m, kEyeX) < load_s16(m, kCellOrigin);
  bool z_less = load_s16(m, kEyeZ) < load_s16(m, kCellOriginZ);
  group(z_less ? 0 : x_less ? 2 : 1);
  group(x_less ? 3 : z_less ? 1 : 2);
  group(4);
  if (load_s32(m, kCellDetailLimit) >= depth) group(5);
}

// The list form: the counted groups in order (the first drawn even for a
// count of 0).
void draw_group_list(module_instance* m, uint32_t model, group_drawer drawer, bool all) {
  uint32_t g = load_textures(m, model, all);
  uint32_t c = guest_rec{m, model}.get(kModelGroupCount) & kModelGroupCountMask;
  uint32_t i = 0;
  do {
    drawer(m, g + kGroupBytes * i);
  } while (++i < c);
}

}  // namespace

// Draws the marked cells of a visibility set with the drawers of a drawing
// mode, emptying the set.
uint32_t Cell_list_draw(module_instance* m, uint32_t set, uint32_t mode) {
  fn_frame f(m, kWalkerFrameBytes);
  walk_cells(m, f, set, mode, kSitesCellList);
  return 0;
}

// The same walker, used by drawing modes 2 and 3.
uint32_t Cell_list_draw2(module_instance* m, uint32_t set, uint32_t mode) {
  fn_frame f(m, kWalkerFrameBytes);
  walk_cells(m, f, set, mode, kSitesCellList2);
  return 0;
}

// Six-group cell model drawers, one per group drawer.
uint32_t Cell_model_draw(module_instance* m, uint32_t model, int32_t depth) {
  fn_frame f(m);
  draw_six_groups(m, model, depth, kGroupDraw, false);
  return 0;
}
uint32_t Cell_model_draw2(module_instance* m, uint32_t model, int32_t depth) {
  fn_frame f(m);
  draw_six_groups(m, model, depth, kGroupDraw2, false);
  return 0;
}
uint32_t Cell_model_draw3(module_instance* m, uint32_t model, int32_t depth) {
  fn_frame f(m);
  draw_six_groups(m, model, depth, kGroupDraw3, false);
  return 0;
}
uint32_t Cell_model_draw_v(module_instance* m, uint32_t model, int32_t depth) {
  fn_frame f(m);
  draw_six_groups(m, model, depth, kGroupDrawV, true);
  return 0;
}

// List-form cell model drawers, one per group drawer.
uint32_t Cell_model_list_draw(module_instance* m, uint32_t model) {
  fn_frame f(m);
  draw_group_list(m, model, kGroupDraw, false);
  return 0;
}
uint32_t Cell_model_list_draw2(module_instance* m, uint32_t model) {
  fn_frame f(m);
  draw_group_list(m, model, kGroupDraw2, false);
  return 0;
}
uint32_t Cell_model_list_draw3(module_instance* m, uint32_t model) {
  fn_frame f(m);
  draw_group_list(m, model, kGroupDraw3, false);
  return 0;
}
uint32_t Cell_model_list_draw_v(module_instance* m, uint32_t model) {
  fn_frame f(m);
  draw_group_list(m, model, kGroupDrawV, true);
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define KEY(line) "src/kapu_vex.exe/code_8001F828:" #line

PORT_ASM_SITES(cell_models,
    PORT_ASM_SITE(kSitesCellList + kSiteLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(2894)),
    PORT_ASM_SITE(kSitesCellList + kSiteWait, "nop; nop", KEY(2895)),
    PORT_ASM_SITE(kSitesCellList + kSiteTurn, "mvmva 1, 0, 0, 0, 0", KEY(2896)),
    PORT_ASM_SITE(kSitesCellList + kSiteStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)", KEY(2897)),
    PORT_ASM_SITE(kSitesCellList2 + kSiteLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(3928)),
    PORT_ASM_SITE(kSitesCellList2 + kSiteWait, "nop; nop", KEY(3929)),
    PORT_ASM_SITE(kSitesCellList2 + kSiteTurn, "mvmva 1, 0, 0, 0, 0", KEY(3930)),
    PORT_ASM_SITE(kSitesCellList2 + kSiteStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)", KEY(3931)))

PORT_GAME_FILE(cell_models,
    PORT_FN(0x80023CF0, Cell_model_draw),
    PORT_FN(0x80023E1C, Cell_model_list_draw),
    PORT_FN(0x80024BAC, Cell_list_draw),
    PORT_FN(0x80024D4C, Cell_model_draw_v),
    PORT_FN(0x80024E94, Cell_model_list_draw_v),
    PORT_FN(0x80025748, Cell_model_draw2),
    PORT_FN(0x80025874, Cell_model_list_draw2),
    PORT_FN(0x8002694C, Cell_model_draw3),
    PORT_FN(0x800267AC, Cell_list_draw2),
    PORT_FN(0x80026A78, Cell_model_list_draw3))
