// Flat-square models: the square value's drawing fields, the model sets,
// Flat_model and Flat_poly records, the texture table, and the scratchpad
// work and packet layout the far and near flat drawers share.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace flat {

// Square value bits.
constexpr uint32_t kFlatQuarterTurn = 1u << 0;
constexpr uint32_t kFlatHalfTurn = 1u << 1;
constexpr uint32_t kFlatIndexShift = 2;  // bits 2-6: set or texture-table entry
constexpr uint32_t kFlatIndexMask = 31;
constexpr uint32_t kFlatListedSet = 1u << 7;
constexpr uint32_t kFlatHeightMask = 0xF80;  // (v >> 1) & this = 128 * bits 8-12
constexpr uint32_t kFlatOwnUVs = 1u << 15;
constexpr uint32_t kFlatFarFlags = 0x7FFF;   // the far levels drop the per-polygon UVs

// A square's centre.
constexpr int32_t kSquareSize = 512;
constexpr int32_t kSquareCentreOrigin = 0x7F00;

// Model sets: the set table of listed sets and the default set.
constexpr uint32_t kFlatSetTable = 0x80139F00;
constexpr port::field<uint32_t> kFlatSetEntryModels{4};
constexpr uint32_t kFlatSetEntryBytes = 8;
constexpr uint32_t kFlatDefaultSet = 0x80194000;
constexpr uint32_t kFlatSetNear = 24;
constexpr uint32_t kFlatSetFar = 28;
constexpr uint32_t kFlatSetFarthest = 32;
constexpr int32_t kFlatFarthestDepth = 7200;
constexpr int32_t kFlatFarDepth = 2800;
constexpr int32_t kFlatNearDepth = 1024;
constexpr uint32_t kFlatNearEntryX = 24;
constexpr uint32_t kFlatNearEntryZ = 16;

// Flat_model, addressed by its +8 word as the drawer receives it.
constexpr int32_t kFlatModelBase = -8;
constexpr port::field<uint32_t> kFlatModelTexture{4};
constexpr port::field<uint32_t> kFlatModelUVs{8};    // bits 0-23 list, 28-31 scale
constexpr port::field<uint32_t> kFlatModelPolys{12};  // bits 0-23 list, 24-31 count
constexpr uint32_t kRamAddressMask = 0xFFFFFF;
constexpr uint32_t kMainRam = 0x80000000;
constexpr uint32_t kFlatScaleShift = 28;
constexpr uint32_t kFlatCountShift = 24;

// Flat_poly: header word, then four vertices of three signed bytes.
constexpr uint32_t kFlatPolyBytes = 16;
constexpr uint32_t kFlatPolyVertices = 4;
constexpr uint32_t kFlatVertexBytes = 3;
constexpr uint32_t kFlatVertexZ = 2;
constexpr uint32_t kFlatColourAndMode = 0x3FFFFFF;  // colour and GPU command bits 0-1
constexpr uint32_t kFlatChained = 1u << 28;
constexpr uint32_t kFlatTriangle = 1u << 29;
constexpr uint32_t kFlatTwoSided = 1u << 30;
constexpr uint32_t kFlatUVBytes = 8;

// Flat_tex_table and the texture cells.
constexpr uint32_t kFlatTexTable = 0x800BADB0;
constexpr uint32_t kFlatTexEntryBytes = 8;
constexpr uint32_t kFlatTexCellMask = 0xFF;
constexpr uint32_t kHighHalf = 0xFFFF0000;
constexpr uint32_t kLowHalf = 0xFFFF;
constexpr uint32_t kFlatDefaultPage = 29;
constexpr uint32_t kWholeCellUV0 = 0x001F0000;
constexpr uint32_t kWholeCellUV1 = 0x1F1F1F00;
constexpr uint32_t kCellRowStep = 0x20002000;
constexpr uint32_t kCellColumnStep = 0x200020;
constexpr uint32_t kCellsWithDefault = 3;  // polygons with at most this many after them

// Fog: the room environment's depth table, one palette offset per 512 of depth.
constexpr uint32_t kDepthFogShift = 9;
constexpr uint32_t kDepthFogMask = 31;

// Scratchpad work of the drawer.
constexpr uint32_t kFogWord = 0x1F800138;
constexpr uint32_t kOtSlot = 0x1F800178;
constexpr uint32_t kTexCells = 0x1F800180;   // the texture entry's second word
constexpr uint32_t kTexCellsEnd = 0x1F800188;  // scratchpad, reused by other phases
constexpr uint32_t kClutWord = 0x1F8001C0;  // scratchpad, reused by other phases
constexpr uint32_t kPageWord = 0x1F8001C4;
constexpr uint32_t kVertices = 0x1F8001A0;   // four 8-byte vertices
constexpr uint32_t kVertexBytes = 8;
constexpr uint32_t kFourthVertex = 0x1F8001B8;  // scratchpad, reused by other phases

// Packets and ordering.
constexpr uint32_t kPolyCodeFT3 = 0x24000000;
constexpr uint32_t kPolyCodeFT4 = 0x2C000000;
constexpr uint32_t kLengthFT3 = 7;
constexpr uint32_t kLengthFT4 = 9;
constexpr uint32_t kFlatPacketBytes = 40;
constexpr uint32_t kPacketColour = 4;
constexpr uint32_t kPacketUV0 = 12;
constexpr uint32_t kPacketUV1 = 20;
constexpr uint32_t kPacketUV2 = 28;
constexpr uint32_t kPacketXY3 = 32;
constexpr uint32_t kPacketUV3 = 36;
constexpr uint32_t kTagLengthShift = 24;
constexpr uint32_t kSlotMask = ~3u;
constexpr uint32_t kRoomFlagGroundEntry = 1;
constexpr uint32_t kGroundEntryOffset = 8000;  // entry 2000

constexpr const char* kOtOverflowKey = "flat-ot-overflow";
constexpr int kLogLimit = 4;

// A frame's first words: the operand block of an inline-assembly block.
constexpr uint32_t kOperands = 0;

// The flat model drawers' frame: operands, the orientation, four depths.
constexpr uint32_t kOrientation = 16;
constexpr uint32_t kDepths = 20;
constexpr uint32_t kFlatModelFrameBytes = 36;

// The near drawer's screen positions of points 0-3 (0x1F800150 + 4 i) and
// the split's UV words of vertices 0-1 and 2-3.
constexpr uint32_t kNearScreens = 0x1F800150;  // scratchpad, reused by other phases
constexpr uint32_t kSplitUV01 = 0x1F800180;  // scratchpad, reused by other phases
constexpr uint32_t kSplitUV23 = 0x1F800184;

// The sites of one flat model drawer, in the order its polygons run them
// (the near drawer's extra screen-position stores are 0 in the far one).
struct flat_model_sites {
  uint32_t load012, wait012, project012, orientation, store_orientation, store_xy012, near_xy012,
      triangle_depths, load3, project3, store_xy3, near_xy3, quad_depths, load_colour, depth_cue,
      store_colour;
};

// Runs one inline-assembly block with its operand words.
template <typename... W>
inline void gte(module_instance* m, fn_frame& f, uint32_t site, W... operands) {
  uint32_t i = 0;
  ((store_u32(m, f.local(kOperands + 4 * i++), uint32_t(operands))), ...);
  if (sizeof...(W) == 0) store_u32(m, f.local(kOperands), 0);
  port_asm_run(m, site, f.local(kOperands));
}

// Texture cell d's offset in both UV words.
inline uint32_t cell_offset(uint32_t d) { return (d >> 3) * kCellRowStep + (d & 7) * kCellColumnStep; }


}  // namespace flat

// The polygon walk both flat model drawers share.
void flat_model_polys(module_instance* m, fn_frame& f, uint32_t model8, uint32_t pos,
                      uint32_t flags, const flat::flat_model_sites& s);
uint32_t Flat_model_draw_near(module_instance* m, uint32_t model8, uint32_t pos, uint32_t flags);
uint32_t Flat_near_list_draw(module_instance* m);
uint32_t Flat_quad_split(module_instance* m);

}  // namespace kapu
