// Stage 0B's face-channel cast: the per-frame routines, the set-up and
// state shapes every member uses, and the four members' records: the poses
// their set-ups pick, and each state's pose, pair and key frames.
#include <cstdint>
#include <iterator>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st0b/st0b_cast.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

using kapu::kEventState;
using port::store_u16;

constexpr uint32_t kBlock = 1248;     // the two channels
constexpr field<uint8_t> kHold{13};   // non-zero freezes the animation
constexpr field<uint16_t> kScaleX{344}, kScaleY{346}, kScaleZ{348}, kColour{350};
constexpr uint32_t kModelScale = 512;
constexpr uint32_t kNeutralColour = 0x4210;
constexpr uint32_t kDrawn = 2;
// The event state as the cast reads it: the cut, the sub-cut, the frames
// of the current script record, and the byte that stills cast 4's faces.
constexpr field<uint8_t> kEvFacesStill{7};

void start_pair(module_instance* m, const face_member& c, uint32_t work, int32_t pair) {
  if (pair != kNoPair)
    Cast_uv_script16_start(m, c.scripts, work + kBlock, uint32_t(pair));
}

void run_state_routine(module_instance* m, const face_member& c, uint32_t work) {
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.states + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kHold) == 0) func_80032488(m, work);
}

}  // namespace

// A member's frame: its state, its animation unless held, then both
// channels, so a pair its state started shows at once.
uint32_t Face_cast_main(module_instance* m, const face_member& c, uint32_t work) {
  fn_frame f(m);
  run_state_routine(m, c, work);
  Cast_uv_script16_step(m, c.grid, work, work + kBlock);
  return 0;
}

// Cast 4's frame: as a member's, but the channels keep their cells while
// the event's byte +7 is set.
uint32_t Face_cast_main_gated(module_instance* m, const face_member& c, uint32_t work) {
  fn_frame f(m);
  run_state_routine(m, c, work);
  if (guest_rec{m, kEventState}.get(kEvFacesStill) == 0)
    Cast_uv_script16_step(m, c.grid, work, work + kBlock);
  return 0;
}

// A state: on entry its pose, its pair and the release of the hold; every
// frame the keys that the record's frame counter meets.
// QUIRK: a key frame the record never reaches never fires; a state whose
// keys need a sub-cut stays on its entry pair in another one.
uint32_t Face_cast_state(module_instance* m, const face_state& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    func_800322A8(m, work, c.pose, 0);
    start_pair(m, *c.member, work, c.pair);
    if (c.release) w.set(kHold, 0);
    w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
  }
  guest_rec ev{m, kEventState};
  if (c.sub_cut != kAnyCut && int32_t(ev.get(kapu::kEvCut1)) != c.sub_cut) return 0;
  const int32_t frame = ev.get(kapu::kEvStepCount);
  for (size_t i = 0; i < c.key_count; ++i) {
    const cast_key& k = c.keys[i];
    if (k.frame != frame) continue;
    switch (k.what) {
      case key_do::pair:
        start_pair(m, *c.member, work, k.pair);
        break;
      case key_do::pair_release:
        start_pair(m, *c.member, work, k.pair);
        w.set(kHold, 0);
        break;
      case key_do::hold:
        w.set(kHold, w.get(kHold) + 1);
        break;
    }
  }
  return 0;
}

// A set-up: the look, the draw flag, the model, the pose for the cut (with
// its pair, place, tick and next state), then the sub-state cleared (or
// counted, for a set-up that runs once) and the hold raised.
// QUIRK: a cut with no pose leaves the state at the set-up, which runs
// again next frame and raises the hold again (8-bit wrap).
uint32_t Face_cast_setup(module_instance* m, const face_setup& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (c.entry_only && w.get(kapu::kObjSubState) != 0) return 0;
  w.set(kScaleX, kModelScale);
  w.set(kScaleY, kModelScale);
  w.set(kScaleZ, kModelScale);
  w.set(kColour, kNeutralColour);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  switch (c.bind) {
    case cast_bind::plain:
      func_8002F9C4(m, work, 0);
      break;
    case cast_bind::by_subtype:
      func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
      break;
    case cast_bind::second_table:
      func_8002F9EC(m, work, 0);
      break;
  }
  const int32_t cut = guest_rec{m, kEventState}.get(kapu::kEvCut0);
  for (size_t i = 0; i < c.pose_count; ++i) {
    const cast_pose& p = c.poses[i];
    if (p.cut != kAnyCut && p.cut != cut) continue;
    func_800322A8(m, work, p.pose, 0);
    start_pair(m, *c.member, work, p.pair);
    if (p.place) {
      w.set(kapu::kObjPosX, uint32_t(p.x));
      w.set(kapu::kObjPosY, uint32_t(p.y));
      w.set(kapu::kObjPosZ, uint32_t(p.z));
    }
    if (p.tick) func_80032488(m, work);
    if (p.next != kNoPair) w.set(kapu::kObjBehaviour, uint32_t(p.next));
    break;
  }
  if (c.entry_only)
    w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
  else
    w.set(kapu::kObjSubState, 0);
  w.set(kHold, w.get(kHold) + 1);
  return 0;
}

namespace {

// Each member's state table, script tables and grid.
constexpr face_member kCast1{0x8011A420, kCast1Scripts, kGrid51x55};
constexpr face_member kCast2{0x8011A570, kCast2Scripts, kGrid51x55};
constexpr face_member kCast3{0x8011A75C, kCast3Scripts, kGrid42x64};
constexpr face_member kCast4{0x8011A938, kCast4Scripts, kGrid42x64};

constexpr auto P = key_do::pair;
constexpr auto R = key_do::pair_release;
constexpr auto H = key_do::hold;

#define ST0B_STATE(name, member, pose, pair, release, sub_cut, ...)                   \
  constexpr cast_key name##_keys[] = {__VA_ARGS__};                                   \
  constexpr face_state name{&member, pose, pair, release, sub_cut, name##_keys,       \
                            std::size(name##_keys)};
#define ST0B_STATE_NO_KEYS(name, member, pose, pair, release) \
  constexpr face_state name{&member, pose, pair, release, kAnyCut, nullptr, 0};
#define ST0B_SETUP(name, member, bind, entry_only, ...)       \
  constexpr cast_pose name##_poses[] = {__VA_ARGS__};         \
  constexpr face_setup name{&member, bind, name##_poses, std::size(name##_poses), entry_only};

// Cast 1: by the cut, standing at (260, 20, 210) in cuts 3 and 5.
ST0B_SETUP(kCast1Setup, kCast1, cast_bind::by_subtype, false,
           {0, 8, 3, false, 0, 0, 0, false, 1},
           {3, 10, 4, true, 260, 20, 210, false, 3},
           {5, 11, 7, true, 260, 20, 210, false, 4})
ST0B_STATE(kCast1State1, kCast1, 8, 3, false, kAnyCut, {30, P, 0})
ST0B_STATE(kCast1State2, kCast1, 9, 1, false, kAnyCut, {25, P, 2}, {145, P, 5})
ST0B_STATE(kCast1State3, kCast1, 10, kNoPair, false, kAnyCut,
           {1, R, 4}, {72, P, 6}, {170, P, 6}, {85, P, 4})
ST0B_STATE(kCast1State4, kCast1, 11, 7, false, 1, {32, P, 8}, {300, P, 9}, {350, P, 9})

// Cast 2: two set-ups.
ST0B_SETUP(kCast2Setup, kCast2, cast_bind::plain, false, {kAnyCut, 1, 0, false, 0, 0, 0, false, 1})
ST0B_STATE(kCast2State1, kCast2, 1, kNoPair, false, kAnyCut, {40, P, 1}, {65, P, 0})
ST0B_SETUP(kCast2SetupB, kCast2, cast_bind::plain, false,
           {kAnyCut, 2, 11, false, 0, 0, 0, false, 3})
ST0B_STATE(kCast2State3, kCast2, 2, 2, false, kAnyCut, {10, P, 3}, {45, P, 3}, {150, P, 3},
           {30, P, 11}, {135, P, 11}, {192, P, 11})
ST0B_STATE(kCast2State5, kCast2, 3, 5, true, kAnyCut, {80, P, 7}, {145, P, 7}, {100, P, 6},
           {155, P, 12}, {210, P, 12}, {180, P, 5}, {285, P, 5}, {300, P, 8}, {320, P, 13},
           {365, P, 14}, {400, P, 10})

// Cast 3: by the cut, standing at (255, 0, 400) and shown from its first
// tick in cuts 3 and 5.
ST0B_SETUP(kCast3Setup, kCast3, cast_bind::plain, false,
           {0, 8, 1, false, 0, 0, 0, false, 1},
           {3, 12, 6, true, 255, 0, 400, true, 5},
           {5, 13, 8, true, 255, 0, 400, true, 6})
ST0B_STATE(kCast3State1, kCast3, 8, 1, false, kAnyCut, {30, P, 0})
ST0B_STATE(kCast3State2, kCast3, 9, 1, false, kAnyCut, {10, P, 2}, {35, P, 1})
ST0B_STATE_NO_KEYS(kCast3State3, kCast3, 10, 3, false)
ST0B_STATE(kCast3State4, kCast3, 11, kNoPair, false, kAnyCut, {7, P, 4}, {75, P, 5})
ST0B_STATE(kCast3State5, kCast3, 12, 6, false, kAnyCut, {5, P, 7}, {140, P, 7}, {128, P, 6})
ST0B_STATE(kCast3State6, kCast3, 13, 8, false, 0, {20, P, 11}, {70, P, 11}, {50, R, 8},
           {57, H}, {285, H}, {80, P, 9}, {240, P, 12}, {370, P, 12}, {270, R, 9}, {400, R, 10})

// Cast 4: three set-ups, the third from the second model table, once.
ST0B_SETUP(kCast4Setup, kCast4, cast_bind::plain, false, {kAnyCut, 1, 0, false, 0, 0, 0, false, 1})
ST0B_STATE(kCast4State1, kCast4, 1, 0, false, kAnyCut, {80, P, 1}, {170, P, 1}, {150, P, 2},
           {260, P, 2})
ST0B_STATE(kCast4State2, kCast4, 2, 3, false, kAnyCut, {40, P, 2})
ST0B_SETUP(kCast4SetupB, kCast4, cast_bind::plain, false,
           {kAnyCut, 3, kNoPair, false, 0, 0, 0, false, 4})
ST0B_STATE(kCast4State4, kCast4, 3, 4, true, kAnyCut, {20, P, 5}, {195, P, 4})
ST0B_STATE(kCast4State5, kCast4, 4, 7, true, kAnyCut, {25, P, 6}, {170, P, 6}, {40, P, 7})
ST0B_STATE(kCast4State6, kCast4, 5, 8, true, kAnyCut, {10, P, 9}, {75, P, 10})
ST0B_STATE(kCast4State7, kCast4, 6, 9, true, kAnyCut, {220, P, 10})
ST0B_STATE(kCast4State8, kCast4, 7, 9, true, kAnyCut, {295, P, 11})
ST0B_SETUP(kCast4SetupC, kCast4, cast_bind::second_table, true,
           {kAnyCut, 0, 0, false, 0, 0, 0, false, kNoPair})

#undef ST0B_STATE
#undef ST0B_STATE_NO_KEYS
#undef ST0B_SETUP

// The members' routines under their own names.
constexpr auto Cast_uv_actor_main = Face_cast_main;
constexpr auto St0b_cast4_main = Face_cast_main_gated;
constexpr auto St0b_cast1_setup = Face_cast_setup;
constexpr auto St0b_cast1_state1 = Face_cast_state;
constexpr auto St0b_cast1_state2 = Face_cast_state;
constexpr auto St0b_cast1_state3 = Face_cast_state;
constexpr auto St0b_cast1_state4 = Face_cast_state;
constexpr auto St0b_cast2_setup = Face_cast_setup;
constexpr auto St0b_cast2_state1 = Face_cast_state;
constexpr auto St0b_cast2_setup_b = Face_cast_setup;
constexpr auto St0b_cast2_state3 = Face_cast_state;
constexpr auto St0b_cast2_state5 = Face_cast_state;
constexpr auto St0b_cast3_setup = Face_cast_setup;
constexpr auto St0b_cast3_state1 = Face_cast_state;
constexpr auto St0b_cast3_state2 = Face_cast_state;
constexpr auto St0b_cast3_state3 = Face_cast_state;
constexpr auto St0b_cast3_state4 = Face_cast_state;
constexpr auto St0b_cast3_state5 = Face_cast_state;
constexpr auto St0b_cast3_state6 = Face_cast_state;
constexpr auto St0b_cast4_setup = Face_cast_setup;
constexpr auto St0b_cast4_state1 = Face_cast_state;
constexpr auto St0b_cast4_state2 = Face_cast_state;
constexpr auto St0b_cast4_setup_b = Face_cast_setup;
constexpr auto St0b_cast4_state4 = Face_cast_state;
constexpr auto St0b_cast4_state5 = Face_cast_state;
constexpr auto St0b_cast4_state6 = Face_cast_state;
constexpr auto St0b_cast4_state7 = Face_cast_state;
constexpr auto St0b_cast4_state8 = Face_cast_state;
constexpr auto St0b_cast4_setup_c = Face_cast_setup;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_face_cast,
    PORT_LIB_FN(0x8010295C, St0b_cast1_setup, kCast1Setup),
    PORT_LIB_FN(0x80102AA8, St0b_cast1_state1, kCast1State1),
    PORT_LIB_FN(0x80102B30, St0b_cast1_state2, kCast1State2),
    PORT_LIB_FN(0x80102BDC, St0b_cast1_state3, kCast1State3),
    PORT_LIB_FN(0x80102CB4, St0b_cast1_state4, kCast1State4),
    PORT_LIB_FN(0x80102F24, Cast_uv_actor_main, kCast2),
    PORT_LIB_FN(0x80102F98, St0b_cast2_setup, kCast2Setup),
    PORT_LIB_FN(0x80103020, St0b_cast2_state1, kCast2State1),
    PORT_LIB_FN(0x801030BC, St0b_cast2_setup_b, kCast2SetupB),
    PORT_LIB_FN(0x80103144, St0b_cast2_state3, kCast2State3),
    PORT_LIB_FN(0x80103240, St0b_cast2_state5, kCast2State5),
    PORT_LIB_FN(0x8010355C, Cast_uv_actor_main, kCast3),
    PORT_LIB_FN(0x801035D0, St0b_cast3_setup, kCast3Setup),
    PORT_LIB_FN(0x80103724, St0b_cast3_state1, kCast3State1),
    PORT_LIB_FN(0x801037AC, St0b_cast3_state2, kCast3State2),
    PORT_LIB_FN(0x80103858, St0b_cast3_state3, kCast3State3),
    PORT_LIB_FN(0x801038C0, St0b_cast3_state4, kCast3State4),
    PORT_LIB_FN(0x8010395C, St0b_cast3_state5, kCast3State5),
    PORT_LIB_FN(0x80103A1C, St0b_cast3_state6, kCast3State6),
    PORT_LIB_FN(0x80103D5C, St0b_cast4_main, kCast4),
    PORT_LIB_FN(0x80103DE0, St0b_cast4_setup, kCast4Setup),
    PORT_LIB_FN(0x80103E68, St0b_cast4_state1, kCast4State1),
    PORT_LIB_FN(0x80103F3C, St0b_cast4_state2, kCast4State2),
    PORT_LIB_FN(0x80103FC4, St0b_cast4_setup_b, kCast4SetupB),
    PORT_LIB_FN(0x8010403C, St0b_cast4_state4, kCast4State4),
    PORT_LIB_FN(0x801040E8, St0b_cast4_state5, kCast4State5),
    PORT_LIB_FN(0x801041A8, St0b_cast4_state6, kCast4State6),
    PORT_LIB_FN(0x80104254, St0b_cast4_state7, kCast4State7),
    PORT_LIB_FN(0x801042DC, St0b_cast4_state8, kCast4State8),
    PORT_LIB_FN(0x80104364, St0b_cast4_setup_c, kCast4SetupC))
