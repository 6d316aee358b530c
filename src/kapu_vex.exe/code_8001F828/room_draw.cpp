// The room's map drawing each frame: the view into the geometry engine, the
// selection of visible squares, the lens effects of the lens points, the
// values the cell drawers share, and the drawing of the selected cells; and
// the menu's entry that draws the room's own model with a view of its own.
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/code_80027678/draw_passes.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The camera's view builder (code_8002E7A8/camera.h, whose scratchpad names
// overlap this file's).
uint32_t Camera_view_set(module_instance* m, uint32_t target, int32_t dist, int32_t yaw,
                         int32_t pitch);

namespace {

// Inline-assembly site records of this file.
constexpr uint32_t kSiteOwnViewLoad = kAsmSitesBase + 16 * 61;
constexpr uint32_t kSiteOwnPlayerLoad = kAsmSitesBase + 16 * 62;
constexpr uint32_t kSiteOwnPlayerWait = kAsmSitesBase + 16 * 63;
constexpr uint32_t kSiteOwnPlayerTransform = kAsmSitesBase + 16 * 64;
constexpr uint32_t kSiteOwnPlayerStore = kAsmSitesBase + 16 * 65;
constexpr uint32_t kSiteViewLoad = kAsmSitesBase + 16 * 66;
constexpr uint32_t kSiteViewReload = kAsmSitesBase + 16 * 67;
constexpr uint32_t kSiteLensLoad = kAsmSitesBase + 16 * 68;
constexpr uint32_t kSiteLensWait = kAsmSitesBase + 16 * 69;
constexpr uint32_t kSiteLensProject = kAsmSitesBase + 16 * 70;
constexpr uint32_t kSiteLensStoreXY = kAsmSitesBase + 16 * 71;
constexpr uint32_t kSiteLensStoreOtz = kAsmSitesBase + 16 * 72;
constexpr uint32_t kSitePlayerLoad = kAsmSitesBase + 16 * 73;
constexpr uint32_t kSitePlayerWait = kAsmSitesBase + 16 * 74;
constexpr uint32_t kSitePlayerTransform = kAsmSitesBase + 16 * 75;
constexpr uint32_t kSitePlayerStore = kAsmSitesBase + 16 * 76;

// Globals of the frame.
constexpr uint32_t kRoomClearedA = 0x80098A08;
constexpr uint32_t kRoomClearedB = 0x800989AC;
constexpr uint32_t kRoomEnvMapMode = kRoomEnv + 38;
constexpr uint32_t kQuadSplitTable = 0x80097C90;
constexpr uint32_t kRoomModel = 0x801F6080;

// Timing words: the selection's and the cell drawing's horizontal blanks
// (Draw_profile words that the draw passes fill for their own sections).
constexpr uint32_t kTimingSelection = 0x800D9BE8;
constexpr uint32_t kTimingCells = 0x800D9BEC;
constexpr uint32_t kVsyncCounter = 1;
constexpr uint32_t kTimingMask = 0xFFFF;

// The scratchpad values prepared for the cell drawers.
constexpr uint32_t kSemiTransparentBit = 0x02000000;
constexpr uint32_t kPlayerView = 0x1F8001B8;        // x, then y replaced by the detail limit, depth
constexpr int32_t kDetailLimitAhead = 370;
constexpr uint32_t kOneBlock = 1;
constexpr uint32_t kSplitNearFar = 1024;
constexpr uint32_t kSplitOwnView = 1;

// Lens points: works of the 268-byte pool.
constexpr uint32_t kObjWork268Bytes = 268;
constexpr uint32_t kObjWork268Count = 32;
constexpr port::field<uint8_t> kObjFlags{0};
constexpr port::field<uint8_t> kObjClass{2};
constexpr port::field<uint8_t> kObjSubtype{3};
constexpr port::field<uint8_t> kLensInner{10};
constexpr port::field<uint8_t> kLensOuter{11};
constexpr uint32_t kLensPosition = 172;
constexpr uint32_t kObjRunBit = 1;
constexpr uint32_t kLensClass = 51;
constexpr uint32_t kLensSubtype = 254;
constexpr uint32_t kLensRadiusUnit = 2;

// Map drawing modes and their cell walkers.
constexpr uint32_t kModeAllSquares = 1;
constexpr uint32_t kModeSecondDrawerA = 2;
constexpr uint32_t kModeSecondDrawerB = 3;
constexpr uint32_t kFarCellsMode = 0;
constexpr uint32_t kNearCellsMode = 1;

// Routines of other subsystems reached by address.

// Frame: operand word, lens position and its results, player position.
constexpr uint32_t kOperand = 0;
constexpr uint32_t kLensPos = 4;
constexpr uint32_t kLensXY = 12;
constexpr uint32_t kLensOtz = 16;
constexpr uint32_t kPlayerPos = 20;
constexpr uint32_t kRoomFrameBytes = 28;

void gte(module_instance* m, fn_frame& f, uint32_t site, uint32_t operand = 0) {
  store_u32(m, f.local(kOperand), operand);
  port_asm_run(m, site, f.local(kOperand));
}

// Player 0's view-space position for the cell drawers, the see-through
// word and the per-frame copies of the depth and split tables.
void prepare_cell_values(module_instance* m, fn_frame& f, uint32_t load, uint32_t wait,
                         uint32_t transform, uint32_t store) {
  uint32_t pos = f.local(kPlayerPos);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, pos + 2 * i, load_u16(m, kPl0Pos + 2 * i));
  gte(m, f, load, pos);
  gte(m, f, wait);
  gte(m, f, transform);
  gte(m, f, store, kPlayerView);
  store_u32(m, kSeeThrough, load_u8(m, kEventActive) == 0 ? kSemiTransparentBit : 0);
  store_u32(m, kCellDetailLimit, load_u32(m, kCellPlayerDepth) + kDetailLimitAhead);
  func_800176DC(m, kRoomEnv, kCellDepthTable, kOneBlock);
  func_800176DC(m, kQuadSplitTable, kCellSplitTable, kOneBlock);
}

// Draws the lens effect of every lens point in front of the eye.
void draw_lenses(module_instance* m, fn_frame& f) {
  for (uint32_t i = 0; i < kObjWork268Count; ++i) {
    uint32_t w = kPoolWork268.base + kObjWork268Bytes * i;
    guest_rec work{m, w};
    if (work.get(kObjClass) != kLensClass || !(work.get(kObjFlags) & kObjRunBit) ||
        work.get(kObjSubtype) != kLensSubtype)
      continue;
    uint32_t pos = f.local(kLensPos);
    store_u32(m, pos, load_u32(m, w + kLensPosition));
    store_u32(m, pos + 4, load_u32(m, w + kLensPosition + 4));
    gte(m, f, kSiteLensLoad, pos);
    gte(m, f, kSiteLensWait);
    gte(m, f, kSiteLensProject);
    gte(m, f, kSiteLensStoreXY, f.local(kLensXY));
    gte(m, f, kSiteLensStoreOtz, f.local(kLensOtz));
    // QUIRK: the projection does not set the average depth register; the
    // test reads what the last average of the frame's drawing left there.
    if (int32_t(load_u32(m, f.local(kLensOtz))) < 1) continue;
    Screen_lens_draw(m, load_s16(m, f.local(kLensXY)), load_s16(m, f.local(kLensXY) + 2),
                     int32_t(work.get(kLensInner) * kLensRadiusUnit),
                     int32_t(work.get(kLensOuter) * kLensRadiusUnit));
  }
}

}  // namespace

// Draws the room's map for this frame: selects the visible squares, draws
// the lens effects and then the selected cells.
uint32_t Room_map_draw(module_instance* m) {
  fn_frame f(m, kRoomFrameBytes);
  if (load_u32(m, kDrawOff) != 0) return 0;
  store_u32(m, kRoomClearedA, 0);
  store_u32(m, kRoomClearedB, 0);
  store_u8(m, kMapDrawMode, load_u8(m, kRoomEnvMapMode));
  gte(m, f, kSiteViewLoad, kViewMatrix);
  func_800176DC(m, kQuadSplitTable, kCellSplitQuads, kOneBlock);

  store_u32(m, kProfileStart, VSync(m, kVsyncCounter));
  if (load_u8(m, kMapDrawMode) == kModeAllSquares) Map_cells_mark_all(m);
  else Map_cells_mark_view(m);
  store_u32(m, kTimingSelection, (VSync(m, kVsyncCounter) - load_u32(m, kProfileStart)) & kTimingMask);

  gte(m, f, kSiteViewReload, kViewMatrix);
  draw_lenses(m, f);
  prepare_cell_values(m, f, kSitePlayerLoad, kSitePlayerWait, kSitePlayerTransform, kSitePlayerStore);

  store_u32(m, kProfileStart, VSync(m, kVsyncCounter));
  Map_cells_draw_sets(m);
  store_u32(m, kTimingCells, (VSync(m, kVsyncCounter) - load_u32(m, kProfileStart)) & kTimingMask);
  return 0;
}

// Draws the far set, then the near set, with the walker and split of the
// room's map drawing mode.
uint32_t Map_cells_draw_sets(module_instance* m) {
  fn_frame f(m);
  uint32_t mode = load_u8(m, kMapDrawMode);
  if (mode == kModeAllSquares) {
    store_u16(m, kSplitDistance, 0);
    Cell_list_draw(m, kMapVisFar, kNearCellsMode);
    Cell_list_draw(m, kMapVisNear, kNearCellsMode);
  } else if (mode == kModeSecondDrawerA || mode == kModeSecondDrawerB) {
    store_u16(m, kSplitDistance, 0);
    Cell_list_draw2(m, kMapVisFar, mode);
    Cell_list_draw2(m, kMapVisNear, mode);
  } else {
    store_u16(m, kSplitDistance, kSplitNearFar);
    Cell_list_draw(m, kMapVisFar, kFarCellsMode);
    Cell_list_draw(m, kMapVisNear, kNearCellsMode);
  }
  return 0;
}

// Draws the room's own model record with a view built from a target, a
// distance, a yaw and a pitch (the menu's room view).
uint32_t func_80023728(module_instance* m, uint32_t target, uint32_t distance, uint32_t yaw,
                       uint32_t pitch) {
  fn_frame f(m, kRoomFrameBytes);
  if (load_u32(m, kDrawOff) != 0) return 0;
  store_u8(m, kMapDrawMode, load_u8(m, kRoomEnvMapMode));
  Camera_view_set(m, target, int32_t(distance), int32_t(yaw), int32_t(pitch));
  gte(m, f, kSiteOwnViewLoad, kViewMatrix);
  prepare_cell_values(m, f, kSiteOwnPlayerLoad, kSiteOwnPlayerWait, kSiteOwnPlayerTransform,
                      kSiteOwnPlayerStore);
  store_u16(m, kSplitDistance, 0);
  store_u32(m, kCellTriangleCode, 0);
  store_u32(m, kCellCodeColour, 0);
  Cell_model_list_draw_v(m, kRoomModel);
  store_u16(m, kSplitDistance, kSplitOwnView);
  return 0;
}

// The renderer's empty routine.
uint32_t Render_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define VIEW_LOAD                                                                         \
  "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); " \
  "lw $14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4;lw $12, 20(%0); lw $13, 24(%0); " \
  "ctc2 $12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7"
#define KEY(line) "src/kapu_vex.exe/code_8001F828:" #line

PORT_ASM_SITES(room_draw,
    PORT_ASM_SITE(kSiteOwnViewLoad, VIEW_LOAD, KEY(2261)),
    PORT_ASM_SITE(kSiteOwnPlayerLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(2265)),
    PORT_ASM_SITE(kSiteOwnPlayerWait, "nop; nop", KEY(2266)),
    PORT_ASM_SITE(kSiteOwnPlayerTransform, "mvmva 1, 0, 0, 0, 0", KEY(2267)),
    PORT_ASM_SITE(kSiteOwnPlayerStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)", KEY(2268)),
    PORT_ASM_SITE(kSiteViewLoad, VIEW_LOAD, KEY(2302)),
    PORT_ASM_SITE(kSiteViewReload, VIEW_LOAD, KEY(2314)),
    PORT_ASM_SITE(kSiteLensLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(2321)),
    PORT_ASM_SITE(kSiteLensWait, "nop; nop", KEY(2322)),
    PORT_ASM_SITE(kSiteLensProject, "rtps", KEY(2323)),
    PORT_ASM_SITE(kSiteLensStoreXY, "swc2 $14, 0(%0)", KEY(2324)),
    PORT_ASM_SITE(kSiteLensStoreOtz, "swc2 $7, 0(%0)", KEY(2325)),
    PORT_ASM_SITE(kSitePlayerLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(2335)),
    PORT_ASM_SITE(kSitePlayerWait, "nop; nop", KEY(2336)),
    PORT_ASM_SITE(kSitePlayerTransform, "mvmva 1, 0, 0, 0, 0", KEY(2337)),
    PORT_ASM_SITE(kSitePlayerStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)", KEY(2338)))

PORT_GAME_FILE(room_draw,
    PORT_FN(0x80023728, func_80023728),
    PORT_FN(0x800238B4, Room_map_draw),
    PORT_FN(0x800272C8, Render_nop),
    PORT_FN(0x80023C08, Map_cells_draw_sets))
