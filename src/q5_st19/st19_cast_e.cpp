#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_cast_e.h"

#include <iterator>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

// The animations of St19_castE_anim_by_step, by sub-state (the module's data).
constexpr uint32_t kAnimByStep = 0x809C002C;
constexpr uint32_t kLastAnimStep = 6;

constexpr field<uint8_t> kSetUp{8};
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint32_t> kAnimTable{120};
constexpr field<uint16_t> kAnimPair{172};  // animation, previous animation
constexpr uint32_t kFirstAnim = 0xFF00;    // animation 0, previous 255
constexpr uint32_t kFaceBlock = 1248;
constexpr field<uint16_t> kFaceFrames{1248};
constexpr field<uint32_t> kFaceWord{1248};
constexpr int16_t kScale = 512;
constexpr uint16_t kColour = 0x4210;
constexpr uint32_t kFirstScriptA = 0;

// anim17_19: the first animation by step, x and heading for step 0; all
// move on to step 3, which plays.
constexpr uint32_t kLongAnims[] = {17, 18, 19};
constexpr int16_t kLongX = -2800, kLongHeading = -1024;
constexpr uint32_t kLongPlayStep = 3;

// The history both casts keep: position, angles, the animation number.
void keep_history(module_instance* m, guest_rec& w) {
  save_previous_position(m, w.addr);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
}

// The set-up both casts share: the class's model, no animation yet, scale
// and colour; not drawn.
// Cast B's last state: its place and animations, its held and played steps.
constexpr int16_t kCastBLastX = -2650, kCastBLastHeading = 1276, kCastBLastZ = 350;
constexpr uint32_t kCastBAnim10 = 10, kCastBAnim11 = 11;
constexpr uint32_t kCastBHeldStep = 2, kCastBPlayStep = 3;

void set_up_model(module_instance* m, guest_rec& w) {
  func_8002F9C4(m, w.addr, 0);
  w.set(kAnimPair, kFirstAnim);
  w.set(kAnimTable, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
}

void set_up(module_instance* m, const st19_face_cast& c, guest_rec& w) {
  set_up_model(m, w);
  w.set(kFaceWord, 0);
  Cast_uv_script8_start_a(m, c.scripts_a, w.addr + kFaceBlock, kFirstScriptA);
  Cast_uv_script8_start_b(m, c.scripts_b, w.addr + kFaceBlock, c.first_b);
  w.set(kSetUp, w.get(kSetUp) + 1);
}

void face_cues(module_instance* m, const st19_face_cast& c, uint32_t block) {
  const uint32_t cut = guest_rec{m, kapu::kEventState}.get(kapu::kEvCut0);
  const int32_t t = int32_t(load_u32(m, kapu::kEventStepCount));
  for (size_t i = 0; i < c.cue_count; ++i) {
    const st19_face_cue& q = c.cues[i];
    if (q.cut != cut || q.t != t) continue;
    if (q.a != kSt19NoScript) Cast_uv_script8_start_a(m, c.scripts_a, block, uint32_t(q.a));
    if (q.b != kSt19NoScript) Cast_uv_script8_start_b(m, c.scripts_b, block, uint32_t(q.b));
  }
}

void pose(module_instance* m, uint32_t work, st19_pose p) {
  if (p == st19_pose::held) {
    func_80033A28(m, work);
    func_8003346C(m, work);
  } else if (p == st19_pose::played) {
    func_80032488(m, work);
  }
}

void start_anim(module_instance* m, uint32_t work, uint32_t anim) { func_800322A8(m, work, anim, 0); }

}  // namespace

// The actor's frame: history, the set-up once, its state, the face cues of
// the cut and frame, the face step and the face block's frame counter.
uint32_t St19_cast_face_main(module_instance* m, const st19_face_cast& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  keep_history(m, w);
  if (w.get(kSetUp) == 0) set_up(m, c, w);
  Obj_state9_dispatch(m, state_table{c.states}, work);
  face_cues(m, c, work + kFaceBlock);
  Cast_uv_script8_step(m, c.grid, work, work + kFaceBlock);
  w.set(kFaceFrames, uint16_t(w.get(kFaceFrames) + 1));  // QUIRK: wraps at 16 bits
  return 0;
}

// Cast C's frame.
uint32_t St19_castC_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  keep_history(m, w);
  if (w.get(kSetUp) == 0) {
    set_up_model(m, w);
    w.set(kSetUp, w.get(kSetUp) + 1);
  }
  Obj_state9_dispatch(m, state_table{kSt19CastCStates}, work);
  return 0;
}

// A pose state of cast E: on its first frame the place, heading and
// animation the pose names (each kept where the pose says so); then the
// pose's early, step-2 or late frames, walking back along x while early.
uint32_t St19_cast_pose_state(module_instance* m, const st19_cast_pose& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSubState) == 0) {
    if (c.x != kSt19CastKeep) w.set(kapu::kObjPosX, int16_t(c.x));
    if (c.y != kSt19CastKeep) w.set(kapu::kObjPosY, int16_t(c.y));
    if (c.z != kSt19CastKeep) w.set(kapu::kObjPosZ, int16_t(c.z));
    if (c.heading != kSt19CastKeep) w.set(kapu::kObjHeading, int16_t(c.heading));
    if (c.anim == kSt19CastKeep) func_80032488(m, work);
    else start_anim(m, work, uint32_t(c.anim));
    w.set(kSubState, 1);
  }
  const uint32_t sub_state = w.get(kSubState);
  if (sub_state <= 1) {
    pose(m, work, c.early);
    if (c.walk != 0) w.set(kapu::kObjPosX, int16_t(w.get(kapu::kObjPosX) - c.walk));
  } else {
    pose(m, work, sub_state == 2 ? c.step2 : c.late);
  }
  return 0;
}

// Cast B plays animations 10 and 11.
uint32_t St19_castB_anim10_11(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      w.set(kapu::kObjPosX, kCastBLastX);
      w.set(kapu::kObjHeading, kCastBLastHeading);
      w.set(kapu::kObjPosZ, kCastBLastZ);
      start_anim(m, work, kCastBAnim10);
      w.set(kSubState, kCastBHeldStep);
      break;
    case 1:
      start_anim(m, work, kCastBAnim11);
      w.set(kSubState, kCastBPlayStep);
      return 0;
    default:
      break;
  }
  const uint32_t sub_state = w.get(kSubState);
  if (sub_state == kCastBHeldStep) pose(m, work, st19_pose::held);
  else if (sub_state == kCastBPlayStep) pose(m, work, st19_pose::played);
  return 0;
}

// Steps 0 and 2 to 6 start the step's animation of the module's table and
// set step 1; every call plays.
uint32_t St19_castE_anim_by_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kSubState);
  if (sub_state != 1 && sub_state <= kLastAnimStep) {
    start_anim(m, work, load_u32(m, kAnimByStep + 4 * sub_state));
    w.set(kSubState, 1);
  }
  func_80032488(m, work);
  return 0;
}

// Steps 0 to 2 start animations 17 to 19 (step 0 also places the actor)
// and move on to step 3, which plays.
uint32_t St19_castE_anim17_19(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kSubState);
  if (sub_state < std::size(kLongAnims)) {
    if (sub_state == 0) {
      w.set(kapu::kObjPosX, kLongX);
      w.set(kapu::kObjHeading, kLongHeading);
    }
    start_anim(m, work, kLongAnims[sub_state]);
    w.set(kSubState, kLongPlayStep);
  } else if (sub_state == kLongPlayStep) {
    func_80032488(m, work);
  }
  return 0;
}

namespace {

// What casts B, C and E's rows share: the kept value, the pose kinds and
// the empty face cue.
constexpr int32_t K = kSt19CastKeep;
constexpr st19_pose kNone = st19_pose::none, kHeld = st19_pose::held,
                    kPlayed = st19_pose::played;
constexpr int32_t X = kSt19NoScript;

}  // namespace
}  // namespace q5_st19

namespace q5_st19::cast_b {
namespace {

using namespace q5_st19;

// States: {x, y, z, heading, animation, steps 0-1, step 2, later steps, walk}.
constexpr st19_cast_pose kPose1{K, K, K, -1536, 1, kHeld, kHeld, kHeld, 0};
constexpr st19_cast_pose kAnim2{-90, -35, 340, -448, 2, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim3{-30, -1, 290, -512, 3, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim4{-30, -1, 290, -960, 4, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim5{-30, -1, 290, 1024, 5, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim6Walk{-30, -1, 290, K, 6, kPlayed, kNone, kNone, 2};
constexpr st19_cast_pose kWalkOn{-1200, K, K, K, K, kPlayed, kNone, kNone, 1};
constexpr st19_cast_pose kAnim7{K, K, K, K, 7, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim8{K, K, K, K, 8, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim9{K, K, K, K, 9, kPlayed, kNone, kNone, 0};

// Face cues: {cut, frame, script A, script B}.
constexpr st19_face_cue kFaceCues[] = {
    {0, 1, 0, 0},    {7, 1, 1, X},    {7, 20, 2, 1},   {9, 1, 3, X},    {9, 24, 4, X},
    {9, 32, 12, X},  {11, 1, 5, 3},   {11, 20, 5, X},  {11, 50, 5, X},  {12, 1, 5, 3},
    {12, 50, 5, X},  {12, 140, 7, X}, {14, 1, 8, 4},   {14, 10, 9, 5},  {16, 10, 10, 2},
    {16, 41, 10, 2}, {16, 50, 10, X}, {16, 70, 10, 7}, {17, 1, 11, 6},
};
constexpr st19_face_cast kCast{kSt19CastBStates, kSt19CastBScriptsA, kSt19CastBScriptsB, 0,
                               kFaceCues, std::size(kFaceCues), kSt19CastBGrid};

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castB_pose1 = St19_cast_pose_state;
constexpr auto St19_castB_anim2 = St19_cast_pose_state;
constexpr auto St19_castB_anim3 = St19_cast_pose_state;
constexpr auto St19_castB_anim4 = St19_cast_pose_state;
constexpr auto St19_castB_anim5 = St19_cast_pose_state;
constexpr auto St19_castB_anim6_walk = St19_cast_pose_state;
constexpr auto St19_castB_walk_on = St19_cast_pose_state;
constexpr auto St19_castB_anim7 = St19_cast_pose_state;
constexpr auto St19_castB_anim8 = St19_cast_pose_state;
constexpr auto St19_castB_anim9 = St19_cast_pose_state;
constexpr auto St19_castB_main = St19_cast_face_main;

}  // namespace
}  // namespace q5_st19::cast_b

namespace q5_st19::cast_c {
namespace {

using namespace q5_st19;

// States: {x, y, z, heading, animation, steps 0-1, step 2, later steps, walk}.
constexpr st19_cast_pose kPose1{K, K, K, -1536, 1, kHeld, kHeld, kHeld, 0};
constexpr st19_cast_pose kAnim2{-80, -1, 600, -768, 2, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim3Walk{-80, -1, 600, 1152, 3, kPlayed, kNone, kNone, 2};
constexpr st19_cast_pose kWalkOn{-1300, K, K, K, K, kPlayed, kNone, kNone, 1};
constexpr st19_cast_pose kAnim4{-1650, -10, 650, K, 4, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim5{-2550, K, 390, 512, 5, kHeld, kPlayed, kNone, 0};

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castC_pose1 = St19_cast_pose_state;
constexpr auto St19_castC_anim2 = St19_cast_pose_state;
constexpr auto St19_castC_anim3_walk = St19_cast_pose_state;
constexpr auto St19_castC_walk_on = St19_cast_pose_state;
constexpr auto St19_castC_anim4 = St19_cast_pose_state;
constexpr auto St19_castC_anim5 = St19_cast_pose_state;

}  // namespace
}  // namespace q5_st19::cast_c

namespace q5_st19::cast_e {
namespace {

using namespace q5_st19;

// States: {x, y, z, heading, animation, steps 0-1, step 2, later steps, walk}.
constexpr st19_cast_pose kPose1{K, K, K, -896, 1, kHeld, kHeld, kHeld, 0};
constexpr st19_cast_pose kAnim2{K, K, K, K, 2, kPlayed, kPlayed, kPlayed, 0};
constexpr st19_cast_pose kAnim3{K, K, K, -1024, 3, kPlayed, kPlayed, kPlayed, 0};
constexpr st19_cast_pose kAnim4{K, K, K, K, 4, kPlayed, kPlayed, kPlayed, 0};
constexpr st19_cast_pose kAnim11{K, K, K, -512, 11, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim12{K, K, K, K, 12, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim13{K, K, K, -768, 13, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim14{K, K, K, -768, 14, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim15Walk{K, K, K, 1152, 15, kPlayed, kNone, kNone, 2};
constexpr st19_cast_pose kWalkOn{-1250, K, K, K, K, kPlayed, kNone, kNone, 1};
constexpr st19_cast_pose kAnim16{K, K, K, K, 16, kPlayed, kNone, kNone, 0};

// Face cues: {cut, frame, script A, script B}.
constexpr st19_face_cue kFaceCues[] = {
    {0, 1, 0, X},     {0, 50, X, 0},    {0, 70, X, 0},    {0, 90, X, 0},    {0, 110, X, 0},
    {0, 130, X, 0},   {0, 150, X, 0},   {0, 210, X, 0},   {0, 230, X, 0},   {0, 250, X, 0},
    {1, 1, X, 0},     {1, 10, X, 0},    {1, 30, 2, 1},    {3, 1, 3, 2},     {4, 1, 3, 2},
    {4, 10, X, 3},    {4, 20, 4, 4},    {6, 1, 5, X},     {6, 20, X, 6},    {6, 60, X, 17},
    {6, 90, X, 17},   {6, 200, X, 18},  {6, 280, X, 18},  {6, 325, X, 19},  {6, 390, X, 20},
    {7, 1, 3, X},     {7, 5, X, 2},     {8, 1, 6, X},     {8, 5, X, 7},     {8, 20, X, 8},
    {8, 70, X, 21},   {8, 170, X, 22},  {8, 250, X, 23},  {8, 300, X, 23},  {8, 380, X, 24},
    {9, 1, 7, 9},     {9, 10, X, 10},   {9, 32, 8, 12},   {9, 50, 9, 13},   {15, 1, 7, 12},
    {15, 40, 10, 14}, {15, 70, X, 14},  {15, 110, X, 26}, {17, 1, 11, 15},  {17, 230, X, 5},
};
// Channel B starts on script 27.
constexpr st19_face_cast kCast{kSt19CastEStates, kSt19CastEScriptsA, kSt19CastEScriptsB, 27,
                               kFaceCues, std::size(kFaceCues), kSt19CastEGrid};

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castE_pose1 = St19_cast_pose_state;
constexpr auto St19_castE_anim2 = St19_cast_pose_state;
constexpr auto St19_castE_anim3 = St19_cast_pose_state;
constexpr auto St19_castE_anim4 = St19_cast_pose_state;
constexpr auto St19_castE_anim11 = St19_cast_pose_state;
constexpr auto St19_castE_anim12 = St19_cast_pose_state;
constexpr auto St19_castE_anim13 = St19_cast_pose_state;
constexpr auto St19_castE_anim14 = St19_cast_pose_state;
constexpr auto St19_castE_anim15_walk = St19_cast_pose_state;
constexpr auto St19_castE_walk_on = St19_cast_pose_state;
constexpr auto St19_castE_anim16 = St19_cast_pose_state;
constexpr auto St19_castE_main = St19_cast_face_main;

}  // namespace
}  // namespace q5_st19::cast_e

using namespace q5_st19;
using namespace q5_st19::cast_b;
using namespace q5_st19::cast_c;
using namespace q5_st19::cast_e;

PORT_GAME_FILE(st19_cast_e,
    PORT_LIB_FN(0x80113B78, St19_castB_pose1, cast_b::kPose1),
    PORT_LIB_FN(0x80113C30, St19_castB_anim2, cast_b::kAnim2),
    PORT_LIB_FN(0x80113CEC, St19_castB_anim3, cast_b::kAnim3),
    PORT_LIB_FN(0x80113D78, St19_castB_anim4, cast_b::kAnim4),
    PORT_LIB_FN(0x80113E04, St19_castB_anim5, cast_b::kAnim5),
    PORT_LIB_FN(0x80113E90, St19_castB_anim6_walk, cast_b::kAnim6Walk),
    PORT_LIB_FN(0x80113F24, St19_castB_walk_on, cast_b::kWalkOn),
    PORT_LIB_FN(0x80113FA0, St19_castB_anim7, cast_b::kAnim7),
    PORT_LIB_FN(0x8011400C, St19_castB_anim8, cast_b::kAnim8),
    PORT_LIB_FN(0x80114078, St19_castB_anim9, cast_b::kAnim9),
    PORT_FN(0x801140E4, St19_castB_anim10_11),
    PORT_LIB_FN(0x801141F4, St19_castB_main, cast_b::kCast),
    PORT_LIB_FN(0x80114800, St19_castC_pose1, cast_c::kPose1),
    PORT_LIB_FN(0x80114864, St19_castC_anim2, cast_c::kAnim2),
    PORT_LIB_FN(0x80114920, St19_castC_anim3_walk, cast_c::kAnim3Walk),
    PORT_LIB_FN(0x801149BC, St19_castC_walk_on, cast_c::kWalkOn),
    PORT_LIB_FN(0x80114A38, St19_castC_anim4, cast_c::kAnim4),
    PORT_LIB_FN(0x80114AEC, St19_castC_anim5, cast_c::kAnim5),
    PORT_FN(0x80114BDC, St19_castC_main),
    PORT_LIB_FN(0x80115154, St19_castE_pose1, cast_e::kPose1),
    PORT_LIB_FN(0x8011520C, St19_castE_anim2, cast_e::kAnim2),
    PORT_LIB_FN(0x80115260, St19_castE_anim3, cast_e::kAnim3),
    PORT_LIB_FN(0x801152BC, St19_castE_anim4, cast_e::kAnim4),
    PORT_FN(0x80115328, St19_castE_anim_by_step),
    PORT_LIB_FN(0x801153DC, St19_castE_anim11, cast_e::kAnim11),
    PORT_LIB_FN(0x80115480, St19_castE_anim12, cast_e::kAnim12),
    PORT_LIB_FN(0x8011551C, St19_castE_anim13, cast_e::kAnim13),
    PORT_LIB_FN(0x801155C0, St19_castE_anim14, cast_e::kAnim14),
    PORT_LIB_FN(0x80115634, St19_castE_anim15_walk, cast_e::kAnim15Walk),
    PORT_LIB_FN(0x801156B8, St19_castE_walk_on, cast_e::kWalkOn),
    PORT_LIB_FN(0x80115764, St19_castE_anim16, cast_e::kAnim16),
    PORT_FN(0x801157D0, St19_castE_anim17_19),
    PORT_LIB_FN(0x801158C4, St19_castE_main, cast_e::kCast))
