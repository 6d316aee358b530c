#include "src/stage_common/field/panel_obj.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

#include <iterator>

namespace stage_common {
namespace {

constexpr field<uint8_t> kPanelFlags = kapu::kObjFlags;
constexpr uint32_t kPanelFlagsSet = 0x06;  // drawn, and bit 2
constexpr field<uint8_t> kPanelKind = kapu::kObjSubtype;
constexpr field<uint8_t> kPanelState = kapu::kObjState;
constexpr field<uint8_t> kPanelQuarterTurns{12};
constexpr field<uint32_t> kPanelModelOwner{20};  // the work whose model holds the polygons
constexpr uint32_t kPanelMatrix = 24;
constexpr field<uint32_t> kMatrixRow0{0};  // m00, m01
constexpr field<uint32_t> kMatrixRow0b{4};  // m02, m10
constexpr field<uint32_t> kMatrixRow1{8};  // m11, m12
constexpr field<uint32_t> kMatrixRow1b{12};  // m20, m21
constexpr field<uint32_t> kMatrixLast{16};  // m22 and the pad
constexpr field<uint32_t> kPanelColour{64};
constexpr field<uint32_t> kPanelPolygons{68};

constexpr uint32_t kOne = 4096;
constexpr uint32_t kQuarterShift = 10;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kFirstPolygon = 0x00010000;  // part 1, group 0, entry 0 of model 0
constexpr uint32_t kLastTexturedKind = 3;
constexpr uint32_t kRowBytes = 16;
// Where each table row's word goes: the first two words of four 12-byte
// polygon entries.
constexpr uint32_t kEntryOffsets[] = {0, 4, 12, 16, 24, 28, 36, 40};

}  // namespace

void matrix3_identity(module_instance* m, uint32_t matrix) {
  guest_rec mat{m, matrix};
  mat.set(kMatrixLast, kOne);
  mat.set(kMatrixRow1, kOne);  // the 8 bytes at +8: 4096 then zeros
  mat.set(kMatrixRow1b, 0);
  mat.set(kMatrixRow0, kOne);  // the 8 bytes at +0
  mat.set(kMatrixRow0b, 0);
}

// The panel's set-up: model bound and turned, its texture set by kind.
uint32_t Panel_obj_init(module_instance* m, const panel_textures& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kPanelFlags, w.get(kPanelFlags) | kPanelFlagsSet);
  func_8002F9C4(m, work, w.at(kPanelKind));
  matrix3_identity(m, w.at(kPanelMatrix));
  // QUIRK: the quarter turns are not masked: 4 and above turn on.
  RotMatrixY(m, w.get(kPanelQuarterTurns) << kQuarterShift, w.at(kPanelMatrix));
  w.set(kPanelColour, kGrey);
  w.set(kPanelState, w.get(kPanelState) + 1);
  const uint32_t p = func_8002D22C(m, w.get(kPanelModelOwner), kFirstPolygon);
  w.set(kPanelPolygons, p);
  const uint32_t kind = w.get(kPanelKind);
  if (kind > kLastTexturedKind) return 0;
  for (uint32_t row = 0; row < std::size(kEntryOffsets); ++row)
    store_u32(m, p + kEntryOffsets[row], load_u32(m, c.table + row * kRowBytes + 4 * kind));
  return 0;
}

}  // namespace stage_common
