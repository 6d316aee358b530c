// Edits of loaded models: moving the texture cell of a pre-built polygon
// set (the player's two face parts), copying texture coordinates between
// parts, replacing one polygon's coordinates, and finding a polygon entry or
// a vertex by packed polygon id. The drawers pick the edits up next frame.
#include "src/kapu_vex.exe/code_80027678/model_edits.h"

#include "src/kapu_vex.exe/code_80027678/model_data.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

namespace kapu {
namespace {

// Packed polygon id: level-of-detail slot, list selector, part, entry.
constexpr uint32_t kIdSlotShift = 24;
constexpr uint32_t kIdListShift = 16;
constexpr uint32_t kIdPartShift = 8;
constexpr uint32_t kIdByte = 0xFF;

// The uv words of a Poly_rec68 (both buffers' POLY_FT3) and a Poly_rec84
// (both buffers' POLY_FT4).
constexpr uint32_t kRec68UvWords[] = {12, 20, 28, 44, 52, 60};
constexpr uint32_t kRec84UvWords[] = {12, 20, 28, 36, 52, 60, 68, 76};

// The face sets' texture grid: 6 cells a row, each 42 texels wide and 51
// high.
constexpr uint32_t kFaceGridCols = 6;
constexpr uint32_t kFaceCellU = 42;
constexpr uint32_t kFaceCellRow = 0x3300;  // 51 texels down in both v fields

uint32_t face_cell_offset(uint32_t n) {
  return div_u(n, kFaceGridCols) * kFaceCellRow | rem_u(n, kFaceGridCols) * kFaceCellU;
}

// The Model of the id's slot.
uint32_t id_model(module_instance* m, uint32_t model_set, uint32_t id) {
  return guest_rec{m, model_set}.get(model_set_slot(id >> kIdSlotShift));
}

// Model_part k of a Model.
uint32_t model_part(uint32_t model, uint32_t k) { return model + kModelParts + kModelPartSize * k; }

// Sets the uv words of `count` records of `size` bytes from their pristine
// copies `gap` bytes further on, plus d.
void uv_words_from_copy(module_instance* m, uint32_t first, uint32_t count, uint32_t size,
                        uint32_t gap, const uint32_t* words, uint32_t nwords, uint32_t d) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t rec = first + size * i;
    for (uint32_t w = 0; w < nwords; ++w)
      store_u32(m, rec + words[w], load_u32(m, rec + gap + words[w]) + d);
  }
}

// Copies the two uv words of `count` entries from list `src` to list `dst`, plus d.
void entry_uvs_copy(module_instance* m, uint32_t dst, uint32_t src, uint32_t count, uint32_t d) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t s = src + kPolyEntrySize * i, t = dst + kPolyEntrySize * i;
    store_u32(m, t, load_u32(m, s) + d);
    store_u32(m, t + 4, load_u32(m, s + 4) + d);
  }
}

}  // namespace

// Sets every uv word of a Poly_set to its pristine value plus the packed
// texture offset d; d = 0 restores the set.
uint32_t Model_poly_set(module_instance* m, uint32_t set, uint32_t d) {
  fn_frame f(m);
  guest_rec s{m, set};
  uint32_t ntri = s.get(kPolySetTriCount), nquad = s.get(kPolySetQuadCount);
  uint32_t gap = kPolyRec68Size * ntri + kPolyRec84Size * nquad;
  uv_words_from_copy(m, s.get(kPolySetTris), ntri, kPolyRec68Size, gap, kRec68UvWords,
                     sizeof kRec68UvWords / 4, d);
  uv_words_from_copy(m, s.get(kPolySetQuads), nquad, kPolyRec84Size, gap, kRec84UvWords,
                     sizeof kRec84UvWords / 4, d);
  return 0;
}

// Shows the player's face parts in texture grid cells a and b (the first
// argument is not read).
uint32_t Face_cells_set(module_instance* m, uint32_t, uint32_t a, uint32_t b) {
  fn_frame f(m);
  Model_poly_set(m, kFaceSet1, face_cell_offset(a));
  Model_poly_set(m, kFaceSet2, face_cell_offset(b));
  return 0;
}

// The address of the Poly_entry a packed polygon id names.
uint32_t func_8002D22C(module_instance* m, uint32_t model_set, uint32_t id) {
  fn_frame f(m);
  uint32_t part = model_part(id_model(m, model_set, id), (id >> kIdPartShift) & kIdByte);
  uint32_t list = load_u32(m, part + kPartTriList.offset + 4 * ((id >> kIdListShift) & kIdByte));
  return list + kPolyEntrySize * (id & kIdByte);
}

// Replaces the four uv halfwords of the polygon the id names with the two
// words at src.
uint32_t func_8002D27C(module_instance* m, uint32_t model_set, uint32_t id, uint32_t src) {
  fn_frame f(m);
  uint32_t e = func_8002D22C(m, model_set, id);
  store_u32(m, e, load_u32(m, src));
  store_u32(m, e + 4, load_u32(m, src + 4));
  return 0;
}

// The address of vertex (id & 0xFF) of part ((id >> 8) & 0xFF) of the id's
// model.
uint32_t func_8002D2DC(module_instance* m, uint32_t model_set, uint32_t id) {
  fn_frame f(m);
  uint32_t part = model_part(id_model(m, model_set, id), (id >> kIdPartShift) & kIdByte);
  return guest_rec{m, part}.get(kPartVertices) + kVertexSize * (id & kIdByte);
}

// An edit entry that does nothing.
uint32_t Model_edit_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// Copies the texture coordinates of part (parts >> 16) onto part
// (parts & 0xFFFF) of the near model, plus the packed offset d; the
// destination's polygon counts are used for both.
uint32_t func_8002D320(module_instance* m, uint32_t model_set, uint32_t parts, uint32_t d) {
  fn_frame f(m);
  uint32_t model = guest_rec{m, model_set}.get(model_set_slot(kModelSlotNear));
  guest_rec dst{m, model_part(model, parts & 0xFFFF)}, src{m, model_part(model, parts >> 16)};
  uint32_t ntri = dst.get(kPartTriCount), nquad = dst.get(kPartQuadCount);
  entry_uvs_copy(m, dst.get(kPartTriList), src.get(kPartTriList), ntri, d);
  entry_uvs_copy(m, dst.get(kPartQuadList), src.get(kPartQuadList), nquad, d);
  return 0;
}

// The packed texture offset of cell n of a grid `cols` cells wide whose
// cells are w by h texels (u in bits 0-7 and 16-23, v in 8-15 and 24-31).
uint32_t func_8002D404(module_instance* m, uint32_t n, uint32_t w, uint32_t h, uint32_t cols) {
  fn_frame f(m);
  // QUIRK: cols = 0 divides by zero (trap 3); products above 255 overlap
  // the neighbouring field.
  uint32_t v = h * div_u(n, cols), u = w * rem_u(n, cols);
  return v << 8 | v << 24 | u | u << 16;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(model_edits,
    PORT_FN(0x8002D004, Face_cells_set),
    PORT_FN(0x8002D0D0, Model_poly_set),
    PORT_FN(0x8002D22C, func_8002D22C),
    PORT_FN(0x8002D27C, func_8002D27C),
    PORT_FN(0x8002D2DC, func_8002D2DC),
    PORT_FN(0x8002D318, Model_edit_nop),
    PORT_FN(0x8002D320, func_8002D320),
    PORT_FN(0x8002D404, func_8002D404))
