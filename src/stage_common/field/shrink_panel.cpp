#include "src/stage_common/field/shrink_panel.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr field<uint8_t> kVariant = kapu::kObjSubtype;  // layout 0-3, also the model's sub-id
constexpr field<uint8_t> kCounter = kW80Counter;  // 24 down while opening, up while closing
constexpr field<uint8_t> kFacing = kapu::kObjParamByte0;  // quarter turns
constexpr field<uint32_t> kModelBlock = kapu::kSmallData;
constexpr field<uint32_t> kFaces{68};                   // model part 1's first polygon entry

constexpr uint32_t kLayouts = 4;
constexpr uint32_t kLayoutRows = 8;
constexpr uint32_t kRowBytes = 16;
constexpr uint32_t kFaceCount = 4;
constexpr uint32_t kCorners = 4;
constexpr uint32_t kEntryBytes = 12;  // a polygon entry: four (u, v) pairs first
constexpr uint32_t kPartOneEntry = 0x10000;  // model 0, part 1, group 0, entry 0
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kQuarterShift = 10;
constexpr uint32_t kFrames = 24;
constexpr uint32_t kOpenFlag = 1969;
constexpr uint32_t kWaitOpen = 1;

// The matrix the identity with height counter / 24 (when given), turned by
// the facing.
void set_matrix(module_instance* m, uint32_t work, int32_t height) {
  kapu::rotation_set_identity(m, work + kW80Matrix);
  guest_rec mat{m, work + kW80Matrix};
  if (height >= 0) mat.set(kapu::mat_entry(1, 1), uint32_t(height));
  RotMatrixY(m, port::shl(guest_rec{m, work}.get(kFacing), kQuarterShift), work + kW80Matrix);
}

int32_t height_of(uint32_t counter) { return int32_t(counter) * kapu::kFixedOne / kFrames; }

// The faces' v bytes moved by the slide, forward or back (8-bit wrap).
void slide(module_instance* m, const shrink_slide& c, uint32_t work, int32_t sign) {
  const uint32_t faces = guest_rec{m, work}.get(kFaces);
  for (uint32_t k = 0; k < kFaceCount; ++k) {
    for (uint32_t j = 0; j < kCorners; ++j) {
      const uint32_t v = faces + kEntryBytes * k + 2 * j + 1;
      const int32_t d = port::load_u8(m, c.table + kCorners * k + j);
      store_u8(m, v, uint32_t(int32_t(port::load_u8(m, v)) + sign * d));
    }
  }
}

// The panel and the player in the same map cell (both outside the grid
// count as the same).
bool player_in_cell(module_instance* m, uint32_t work) {
  return func_80048C60(m, work + kW80Pos) == func_80048C60(m, kapu::kPl0Pos);
}

}  // namespace

// State 0: drawn, its model bound by the variant, upright in its facing,
// its faces' texture set to the variant's layout (variants above 3 keep
// the model's own).
uint32_t Shrink_panel_init(module_instance* m, const shrink_layouts& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  work80_setup_flags(m, work);
  func_8002F9C4(m, work, work + kVariant.offset);
  set_matrix(m, work, -1);
  w.set(kW80Colour, kGrey);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  const uint32_t faces = func_8002D22C(m, w.get(kModelBlock), kPartOneEntry);
  w.set(kFaces, faces);
  const uint32_t variant = w.get(kVariant);
  if (variant >= kLayouts) return 0;
  // Row 2 k gives face k's corners 0 and 1, row 2 k + 1 its corners 2 and 3.
  for (uint32_t r = 0; r < kLayoutRows; ++r) {
    const uint32_t to = faces + kEntryBytes * (r / 2) + 4 * (r % 2);
    store_u32(m, to, load_u32(m, c.rows + kRowBytes * r + 4 * variant));
  }
  return 0;
}

// State 1: opens when the player shares the cell and flag 1969 is set.
uint32_t Shrink_panel_wait_open(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!player_in_cell(m, work) || !Sce_flag_test(m, kOpenFlag)) return 0;
  guest_rec w{m, work};
  w.set(kCounter, kFrames);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// State 2: a frame of shrinking (height 23/24 down to 0), the texture
// sliding; the frame after the last goes on to state 3.
uint32_t Shrink_panel_open(module_instance* m, const shrink_slide& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCounter) == 0) {
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
    return 0;
  }
  const uint32_t counter = w.get(kCounter) - 1;
  w.set(kCounter, counter);
  set_matrix(m, work, height_of(counter));
  slide(m, c, work, 1);
  return 0;
}

// State 3: closes when the player shares the cell and flag 1969 is clear.
uint32_t Shrink_panel_wait_close(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!player_in_cell(m, work) || Sce_flag_test(m, kOpenFlag)) return 0;
  guest_rec w{m, work};
  w.set(kCounter, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// State 4: a frame of growing (1/24 up to 24/24), the texture sliding
// back; the frame after the last returns to state 1.
uint32_t Shrink_panel_close(module_instance* m, const shrink_slide& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCounter) >= kFrames) {
    w.set(kapu::kObjState, kWaitOpen);
    return 0;
  }
  const uint32_t counter = w.get(kCounter) + 1;
  w.set(kCounter, counter);
  set_matrix(m, work, height_of(counter));
  slide(m, c, work, -1);
  return 0;
}

}  // namespace stage_common
