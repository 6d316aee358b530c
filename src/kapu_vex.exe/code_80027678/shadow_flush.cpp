// The shadow list's per-frame flush and the reset of the renderer's state.
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/code_80027678/draw_passes.h"

#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_80027678/shadows.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Shadow_list entries while they are handed over.
constexpr uint32_t kShadowEntryBytes = 12;
constexpr port::field<uint16_t> kShadowAngles{6};  // heading bits 0-11, second angle 12-15
constexpr uint32_t kShadowModeShift = 14;
constexpr uint32_t kShadowSizeMask = 0x3FFF;
constexpr uint32_t kSecondAngleShift = 12;
constexpr uint32_t kSecondAngleUnit = 6;  // units of 64
constexpr uint32_t kHeadingMask = 0xFFF;

// The renderer state the reset puts back.
constexpr uint32_t kSplitAndFarReset = 0x0E000000;
constexpr uint32_t kLevelZeroFar = 3584;

}  // namespace

// Hands every queued drop shadow to the shadow drawer (the entry's +6 then
// holds only its mode) and empties the list.
uint32_t Shadow_list_flush(module_instance* m) {
  fn_frame f(m);
  int32_t n = load_s32(m, kShadowCount);
  for (int32_t i = 0; i < n; ++i) {
    uint32_t a = kShadowList + kShadowEntryBytes * uint32_t(i);
    guest_rec s{m, a};
    uint32_t e = s.get(kShadowAngles), sm = s.get(kShadowSizeMode);
    s.set(kShadowAngles, sm >> kShadowModeShift);
    Shadow_quad_draw(m, a, sm & kShadowSizeMask, (e >> kSecondAngleShift) << kSecondAngleUnit,
                     e & kHeadingMask, s.get(kShadowHeight));
  }
  store_u32(m, kShadowCount, 0);
  return 0;
}

// Empties the cell sets and the shadow and primitive lists and puts the map
// drawing mode and the far distances back to their first values.
uint32_t Render_state_reset(module_instance* m) {
  fn_frame f(m);
  func_800177CC(m, kMapVisFar, kMapVisClearLast);
  store_u32(m, kShadowCount, 0);
  store_u8(m, kMapDrawMode, 0);
  store_u32(m, kSplitDistance, kSplitAndFarReset);
  store_u32(m, kPrimListCount, 0);
  store_u16(m, kFarLimit, kLevelZeroFar);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(shadow_flush,
    PORT_FN(0x8002CB18, Shadow_list_flush),
    PORT_FN(0x8002CFA4, Render_state_reset))
