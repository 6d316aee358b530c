// Model data as the renderer reads it: the object format (Model_set, Model,
// Model_part, Poly_entry, vertices), the pre-built player format (Poly_set,
// Poly_rec68, Poly_rec84), the object fields the drawers read, the depth
// palette table, the ordering tables, the frame's primitive memory and the
// drawer work area of the scratchpad.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- Model_set: three models by level of detail -----------------------------------

constexpr uint32_t kModelSetDefaultParts = 16;  // 24-byte default part table
constexpr uint32_t kModelSetModels = 112;        // slot n: word at +112 + 4 n
constexpr uint32_t kModelSlotNear = 0;
constexpr uint32_t kModelSlotMiddle = 1;
constexpr uint32_t kModelSlotFar = 2;
inline port::field<uint32_t> model_set_slot(uint32_t slot) {
  return port::field<uint32_t>{kModelSetModels + 4 * slot};
}

// ---- Model: Model_part records from +20, 20 bytes each ------------------------------

constexpr uint32_t kModelParts = 20;
constexpr uint32_t kModelPartSize = 20;

// Model_part (20 bytes).
constexpr port::field<uint8_t> kPartTriCount{0};
constexpr port::field<uint8_t> kPartQuadCount{1};
constexpr port::field<uint8_t> kPartVertexCount{2};
constexpr port::field<uint32_t> kPartTriList{4};
constexpr port::field<uint32_t> kPartQuadList{8};
constexpr port::field<uint32_t> kPartTexture{12};  // tpage in bits 0-15, CLUT id in 16-31
constexpr port::field<uint32_t> kPartVertices{16};
constexpr uint32_t kPartMaxVertices = 126;  // the screen and depth areas hold 128

// Poly_entry (12 bytes, both lists).
constexpr uint32_t kPolyEntrySize = 12;
constexpr port::field<uint16_t> kEntryUv0{0};
constexpr port::field<uint16_t> kEntryUv1{2};
constexpr port::field<uint16_t> kEntryUv2{4};
constexpr port::field<uint16_t> kEntryUv3{6};
constexpr port::field<uint8_t> kEntryVertex0{8};
constexpr port::field<uint8_t> kEntryVertex1{9};
constexpr port::field<uint8_t> kEntryVertex2{10};
constexpr port::field<uint8_t> kEntryVertex3{11};
inline port::field<uint8_t> entry_vertex(uint32_t n) { return kEntryVertex0.nth(n, 1); }

// Vertices are SVECTORs (geom_types.h), 8 bytes each.
constexpr uint32_t kVertexSize = kSvectorSize;

// ---- Poly_set and its pre-built packets ---------------------------------------------

constexpr uint32_t kPolySetSize = 16;
constexpr port::field<uint8_t> kPolySetTriCount{0};
constexpr port::field<uint8_t> kPolySetQuadCount{1};
constexpr port::field<uint32_t> kPolySetTris{4};
constexpr port::field<uint32_t> kPolySetQuads{8};
constexpr port::field<uint32_t> kPolySetVertices{12};

constexpr uint32_t kPolyRec68Size = 68;  // two POLY_FT3 (one per buffer), vertex numbers
constexpr uint32_t kPolyRec84Size = 84;  // two POLY_FT4, vertex numbers
constexpr uint32_t kPolyRec68Vertices = 64;
constexpr uint32_t kPolyRec84Vertices = 80;

// ---- GPU packets --------------------------------------------------------------------

constexpr uint32_t kPolyFt3Size = 32;
constexpr uint32_t kPolyFt4Size = 40;
constexpr uint32_t kPolyFt3Len = 7;  // words after the tag
constexpr uint32_t kPolyFt4Len = 9;
constexpr uint32_t kCodeFt3 = 0x24000000;
constexpr uint32_t kCodeFt4 = 0x2C000000;
constexpr uint32_t kSemiTransBit = 0x02000000;  // 0x24 -> 0x26, 0x2C -> 0x2E

// Word offsets of the textured packets.
constexpr uint32_t kPktTag = 0;
constexpr uint32_t kPktColour = 4;
constexpr uint32_t kPktXy0 = 8;
constexpr uint32_t kPktUv0Clut = 12;
constexpr uint32_t kPktXy1 = 16;
constexpr uint32_t kPktUv1Tpage = 20;
constexpr uint32_t kPktXy2 = 24;
constexpr uint32_t kPktUv2 = 28;
constexpr uint32_t kPktXy3 = 32;
constexpr uint32_t kPktUv3 = 36;

// ---- Object work fields read by the object drawers ----------------------------------

// (The work record's own fields, by the names the drawers use.)
constexpr port::field<uint8_t> kDrawObjFlags = kObjFlags;  // bit 6: no near and screen tests
constexpr uint32_t kDrawObjNoCull = 0x40;
constexpr port::field<uint8_t> kDrawObjSlot = kObjSlotId;  // (slot & 0xE0) = 0x40: a 1444-byte work
constexpr port::field<uint8_t> kDrawObjRunFlags = kObjRunFlags;  // bit 7: drawn this frame
constexpr uint32_t kDrawObjDrawn = 0x80;
constexpr uint32_t kDrawObjPos = kObjPos;
constexpr port::field<uint32_t> kDrawObjModelSet = kObjModel;
constexpr port::field<uint8_t> kDrawObjPartModel = kObjPartGroup;  // part i at +248 + 4 i
constexpr port::field<int8_t> kDrawObjPartCount{kObjPartByte.offset};  // of record 0
constexpr port::field<uint8_t> kDrawObjPartFlags = kObjPartDrawFlags;  // bit 7: hidden
constexpr uint32_t kDrawObjPartStride = kObjPartByteStride;
constexpr uint32_t kDrawObjPartHidden = kObjPartNotDrawn;
constexpr port::field<uint16_t> kDrawObjColour = kObjColour;  // 0: per-part colours
constexpr uint32_t kDrawObjPartPos = kObjPartPos;             // SVECTOR at +384 + 8 i
constexpr port::field<uint16_t> kDrawObjPartColour = kObjPartColour;
constexpr uint32_t kDrawObjPartPosStride = kSvectorSize;
constexpr uint32_t kDrawObjMatrices960 = kObjPartMatrixSmall;  // MATRIX at +488 + 32 i
constexpr uint32_t kDrawObjMatrices1444 = kObjPartMatrix;      // MATRIX at +576 + 32 i

// ---- Colour halfword and ordering-table link ----------------------------------------

// The GPU colour word of a colour halfword (5 bits each of red, green, blue,
// bit 15 semi-transparency).
inline uint32_t colour_word(uint32_t half) {
  uint32_t w = (half & 0x1F) << 3 | ((half >> 5) & 0x1F) << 11 | ((half >> 10) & 0x1F) << 19;
  if (half & 0x8000) w |= kSemiTransBit;
  return w;
}

// Links the packet at `packet` (tag length `len`) at the head of the
// ordering-table entry `entry`.
inline void ot_link(module_instance* m, uint32_t entry, uint32_t packet, uint32_t len) {
  store_u32(m, packet, load_u32(m, entry) | len << 24);
  store_u32(m, entry, packet & 0x00FFFFFF);
}

// Links a packet at entry `index` of this frame's object ordering table.
// MENDED: the console links any index, and one of 4096 or more lands in the
// table of the other buffer or the tables after it (the spawn groups,
// Shadow_list); such a packet stays filled and its memory taken, but it is
// not linked, and a rate-limited line says so.
inline constexpr char kObjectOtRangeKey[] = "object OT index";
void object_ot_link(module_instance* m, uint32_t index, uint32_t packet, uint32_t len);

// ---- Tables, ordering tables and scratchpad words -----------------------------------

constexpr uint32_t kDepthBands = 32;

constexpr uint32_t kObjectOtEntries = 4096;
constexpr uint32_t kPlayerOtEntries = 512;
constexpr uint32_t kPlayerOtBias = 0x80098550;

constexpr uint32_t kSpPrimNext = kPrimNext;      // next free byte of Prim_buffer

// The drawer work area (valid during one drawer call).
constexpr uint32_t kSpPartMatrix = 0x1F8000C0;
constexpr uint32_t kSpDepthClut = 0x1F8000E0;
constexpr uint32_t kSpColour = 0x1F8000E4;
constexpr uint32_t kSpPartRecords = 0x1F8000E8;
constexpr uint32_t kSpOriginIr0 = 0x1F8000EC;
constexpr uint32_t kSpScreenXy = 0x1F800100;  // SXY of vertex v at + 4 v
constexpr uint32_t kSpScreenZ = 0x1F800300;   // SZ of vertex v at + 2 v

}  // namespace kapu
