#include "src/stage_common/eve_tex_anim.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common::eve_tex_anim {
namespace {

// Data-directory ids of the sheets by kind; the four frame lists.
constexpr event_cast_tables kSt03Casts{0x8011C804, 0x8011C8C0};
constexpr uint8_t kKindFirstList = 0, kKindThirdList = 2;
constexpr uint8_t kListOfKind0 = 0, kListOfKind2 = 3, kListOfOthers = 1;

}  // namespace

// An event work that sets up a texture animation.
uint32_t Eve_tex_anim_init(module_instance* m, uint32_t work) {
  return Event_cast_init(m, kSt03Casts, work);
}

}  // namespace stage_common::eve_tex_anim

namespace stage_common {

using eve_tex_anim::kEveAnimEntry;
using eve_tex_anim::kEveAnimLeft;
using eve_tex_anim::kEveAnimList;
using eve_tex_anim::kEveAnimSheet;
using eve_tex_anim::kKindFirstList;
using eve_tex_anim::kKindThirdList;
using eve_tex_anim::kListOfKind0;
using eve_tex_anim::kListOfKind2;
using eve_tex_anim::kListOfOthers;

// A sheet that is not loaded frees the work at once.
uint32_t Event_cast_init(module_instance* m, const event_cast_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t kind = w.get(kapu::kObjSubtype);
  const uint32_t sheet = func_8003AC24(m, load_u32(m, c.ids + 4 * kind));
  w.set(kEveAnimSheet, sheet);
  if (sheet == 0) return Close_EVE_WORK(m, work);
  w.set(kEveAnimEntry, 0);
  const uint8_t list = kind == kKindFirstList   ? kListOfKind0
                       : kind == kKindThirdList ? kListOfKind2
                                                : kListOfOthers;
  w.set(kEveAnimList, list);
  w.set(kEveAnimLeft, port::load_u8(m, load_u32(m, c.paths + 4 * list)));
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  return 0;
}

}  // namespace stage_common
