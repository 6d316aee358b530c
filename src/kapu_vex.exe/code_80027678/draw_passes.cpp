// The scene's object draw passes: the two players, the draw routines of the
// 268-, 72- and 80-byte works by their draw kind, the shadow and deferred
// primitive flushes, and the model drawing of the 1444- and 960-byte works;
// each pass timed into the frame profile.
#include "src/kapu_vex.exe/code_80027678/draw_passes.h"

#include "src/kapu_vex.exe/code_80027678/obj_draw.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// A work is drawn while bit 1 is set in its flags byte and its run flags.
constexpr port::field<uint8_t> kWorkFlags{0};
constexpr port::field<uint8_t> kWorkRunFlags{6};
constexpr uint32_t kWorkDrawBit = 2;
constexpr uint32_t kDrawKindMask = 0x1C;  // bits 2-4: a byte offset into the routine table
constexpr uint32_t kDrawRoutines = 0x800898D0;
constexpr uint32_t kResourceField268 = 136;
constexpr uint32_t kResourceFieldSmall = 20;

// The players' ordering tables: 2048 bytes per display buffer.
constexpr uint32_t kPlOtBytes = 2048;

// The stage whose works are drawn by the other model drawer.
constexpr uint32_t kStageAltModels = 0x17;

// Draw_profile: the start stamp and each section's duration.
constexpr uint32_t kProfilePrimFlush = 0x800D9BE8;
constexpr uint32_t kProfileShadowFlush = 0x800D9BEC;
constexpr uint32_t kProfile268 = 0x800D9BF0;
constexpr uint32_t kProfile72 = 0x800D9BF4;
constexpr uint32_t kProfile80 = 0x800D9BF8;
constexpr uint32_t kProfile1444 = 0x800D9BFC;
constexpr uint32_t kProfile960 = 0x800D9C00;
constexpr uint32_t kVsyncCounter = 1;
constexpr uint32_t kProfileMask = 0xFFFF;

bool drawn(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  return (w.get(kWorkFlags) & w.get(kWorkRunFlags) & kWorkDrawBit) != 0;
}

// Calls each drawn work's draw routine with its resource field.
void draw_pool(module_instance* m, const Obj_pool& p, uint32_t resource_field) {
  for (uint32_t i = 0; i < p.count; ++i) {
    uint32_t work = p.base + p.size * i;
    if (!drawn(m, work)) continue;
    uint32_t flags = load_u8(m, work);
    call_address(m, load_u32(m, kDrawRoutines + (flags & kDrawKindMask)), work + resource_field,
                 uint32_t(sext8(flags)), 0);
  }
}

// Draws the drawn works of a model pool from its highest slot down.
void draw_models(module_instance* m, const Obj_pool& p) {
  auto drawer = load_u8(m, kStageByte) == kStageAltModels ? Obj_model_draw_st17 : func_80028F90;
  for (uint32_t i = p.count; i-- > 0;) {
    uint32_t work = p.base + p.size * i;
    if (drawn(m, work)) drawer(m, work);
  }
}

void stamp(module_instance* m) { store_u32(m, kProfileStart, VSync(m, kVsyncCounter)); }
void duration(module_instance* m, uint32_t word) {
  store_u32(m, word, (VSync(m, kVsyncCounter) - load_u32(m, kProfileStart)) & kProfileMask);
}

void draw_player(module_instance* m, uint32_t work, uint32_t ot) {
  if (!drawn(m, work)) return;
  if (Pl_draw_prepare(m, work, ot) != 0) Pl_model_draw(m, work, ot);
}

}  // namespace

// Draws the two players, runs the object draw passes and flushes the
// shadows and the deferred primitives.
uint32_t Scene_draw_players(module_instance* m) {
  fn_frame f(m);
  if (load_u32(m, kDrawOff) != 0) return 0;
  uint32_t d = load_u8(m, kCurBufferNumber);
  draw_player(m, kPl00Work, kOtA + kPlOtBytes * d);
  draw_player(m, kPl01Work, kOtB + kPlOtBytes * d);
  stamp(m);
  Obj_work268_draw_all(m);
  duration(m, kProfile268);
  stamp(m);
  Obj_work72_draw_all(m);
  duration(m, kProfile72);
  stamp(m);
  Obj_work80_draw_all(m);
  duration(m, kProfile80);
  stamp(m);
  Shadow_list_flush(m);
  duration(m, kProfileShadowFlush);
  stamp(m);
  Prim_list_flush(m);
  duration(m, kProfilePrimFlush);
  return 0;
}

// Draw pass of the 268-byte works: the sixteen of the second pool, then the
// thirty-two of the first.
uint32_t Obj_work268_draw_all(module_instance* m) {
  fn_frame f(m);
  draw_pool(m, kPoolWork268b, kResourceField268);
  draw_pool(m, kPoolWork268, kResourceField268);
  return 0;
}

// Draw pass of the 72-byte works.
uint32_t Obj_work72_draw_all(module_instance* m) {
  fn_frame f(m);
  draw_pool(m, kPoolWork72, kResourceFieldSmall);
  return 0;
}

// Draw pass of the 80-byte works.
uint32_t Obj_work80_draw_all(module_instance* m) {
  fn_frame f(m);
  draw_pool(m, kPoolWork80, kResourceFieldSmall);
  return 0;
}

// Draws the models of the 1444-byte works, then of the 960-byte works.
uint32_t Obj_work1444_draw(module_instance* m) {
  fn_frame f(m);
  if (load_u32(m, kDrawOff) != 0) return 0;
  stamp(m);
  draw_models(m, kPoolWork1444);
  duration(m, kProfile1444);
  stamp(m);
  draw_models(m, kPoolWork960);
  duration(m, kProfile960);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(draw_passes,
    PORT_FN(0x80027678, Scene_draw_players),
    PORT_FN(0x80028DE0, Obj_work1444_draw),
    PORT_FN(0x80029A38, Obj_work268_draw_all),
    PORT_FN(0x80029B10, Obj_work72_draw_all),
    PORT_FN(0x80029B94, Obj_work80_draw_all))
