// The main gate ruins' scene steps of events A and B that drive the scene
// as a whole (disc streams, the windows in which the player may skip, event
// A's map cell, hiding, spawn groups) and those that put the casts on their
// marks and give them their cues.
#include <cstdint>
#include <initializer_list>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/gate_scene_kit.h"
#include "src/q5_st1a/st1a_scenes.h"

namespace q5_st1a {
namespace {

using namespace stage_common::gate_scene;

// The disc streams (packed file ids) and the files of the scenes.
constexpr uint32_t kStreamA = 0x20000017;
constexpr uint32_t kStreamB = 0x20000018;
constexpr uint32_t kStreamC = 0x2001001F;
constexpr int32_t kStreamAFrom = 150;
constexpr int32_t kStreamBFrom = 120;
constexpr int32_t kStreamCFrom = 180;
constexpr uint32_t kSceneFile2 = 189;
constexpr uint32_t kStageFile19 = 19;
constexpr uint32_t kFreeScene = 342;
constexpr int32_t kFadeFrame = 220;
constexpr uint32_t kFadeOut10 = 10;

// Event A's map cell.
constexpr uint32_t kCellOpenData = 0x70000;
constexpr uint32_t kCellRestData = 0x31500;
constexpr uint32_t kCellSwapSpawns = 0x8012E96C;
constexpr uint32_t kCellSwapSpawnCount = 10;
constexpr int32_t kShiftFrom = 150;
constexpr int32_t kShiftLast = 278;
constexpr int16_t kShiftStep = 4;
constexpr field<int16_t> kCastShiftHalf{58};
constexpr uint32_t kGroup7Spawns = 0x8012EAC0;
constexpr uint32_t kGroup7Count = 7;
constexpr int32_t kGroup7Frame = 1;

// Cast cues: the cast's step byte.
constexpr field<uint8_t> kCastStep = kapu::kObjBehaviour;
constexpr int16_t kCast11Advance = 3;

enum cast_index : uint32_t { kCast0 = 0, kCast1 = 1, kCast2 = 2, kCast10 = 10, kCast11 = 11 };

uint32_t saved_cell(module_instance* m) { return port::load_u16(m, kSavedCell); }
uint32_t cell_half_address(uint32_t cell) { return kapu::map_cell(cell) + kapu::kCellY.offset; }

int32_t timer(const guest_rec& e) { return e.get(kEvStepTimer); }

void skip_byte_bit(guest_rec& e, bool blocked) {
  const uint32_t v = e.get(kEvSkip);
  e.set(kEvSkip, blocked ? (v | kSkipBlocked) : (v & ~kSkipBlocked));
}
void event_b_skip_bit(module_instance* m, bool blocked) {
  const uint32_t v = load_u32(m, kEventBSkip);
  store_u32(m, kEventBSkip, blocked ? (v | kSkipBlocked) : (v & ~kSkipBlocked));
}

void spawn_run(module_instance* m, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) func_8001EAE8(m, first + kSpawnRecBytes * i);
}

// MENDED: the console wrote through an empty cast slot (0 + offset, into
// low RAM); every step here leaves an empty slot alone
// (St1aSceneStepsTest.EmptyCastSlotsAreLeftAlone).
void place_cast(module_instance* m, uint32_t ev, uint32_t k, point3 p, int16_t heading) {
  if (const uint32_t w = cast(m, ev, k)) place(m, w, p, heading);
}
void hide_casts(module_instance* m, uint32_t ev, std::initializer_list<uint32_t> ks) {
  for (uint32_t k : ks)
    if (const uint32_t w = cast(m, ev, k)) show(m, w, false);
}
void cast_step(module_instance* m, uint32_t ev, uint32_t k, bool reset) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  guest_rec c{m, w};
  c.set(kCastStep, reset ? 0 : c.get(kCastStep) + 1);
}

// A pair placement of casts 1 and 2 on the entry's first frame.
struct pair_marks {
  point3 first;
  int16_t first_heading;
  point3 second;
  int16_t second_heading;
};
constexpr pair_marks kPairA{{-490, -1, -2460}, 2504, {-414, -1, -2384}, 0};
constexpr pair_marks kPairB{{768, -1, -256}, 768, {512, -1, -704}, 1280};
constexpr pair_marks kPairC{{-192, -1, -320}, 3584, {60, -1, -512}, 2048};
constexpr pair_marks kPairD{{-31, -1, -512}, 2048, {31, -1, -512}, 2048};

bool place_pair(module_instance* m, uint32_t ev, const pair_marks& p) {
  if (guest_rec{m, ev}.get(kEvStepTimer) != 0) return false;
  place_cast(m, ev, kCast1, p.first, p.first_heading);
  place_cast(m, ev, kCast2, p.second, p.second_heading);
  return true;
}

// Cast 0's cue: reset on the entry's first frame, one step on each frame
// listed.
void cast0_cue(module_instance* m, uint32_t ev, std::initializer_list<int32_t> frames) {
  const int32_t t = guest_rec{m, ev}.get(kEvStepTimer);
  if (t == 0) cast_step(m, ev, kCast0, true);
  for (int32_t frame : frames)
    if (t == frame) cast_step(m, ev, kCast0, false);
}

// The end of event A's stream steps from sub-step `first`: wait for the CD
// queue, then for timer `from` to queue the stream, then for the drive to
// read it: sub-phase `sub_after`, skipping allowed and the next script entry.
void stream_tail(module_instance* m, uint32_t ev, uint32_t first, int32_t from, uint32_t stream,
                 uint32_t sub_after) {
  guest_rec e{m, ev};
  const uint32_t step = e.get(kEvSubStep);
  if (step == first) {
    if (Cd_read_sync2(m) == 0) e.set(kEvSubStep, first + 1);
  } else if (step == first + 1) {
    if (timer(e) < from) return;
    func_8001D58C(m, stream);
    e.set(kEvSubStep, first + 2);
  } else if (step == first + 2) {
    if (func_8001D878(m) == 0) return;
    e.set(kEvSubPhaseStep, sub_after);
    skip_byte_bit(e, false);
    func_8001F158(m);
  }
}

}  // namespace

// QUIRK (every stream step): the waits for the CD have no time-out.
uint32_t St1a_step_stream_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  stream_tail(m, ev, 0, kStreamAFrom, kStreamA, 1);
  return 0;
}

// The stream step: its sub-steps from the first frame.
uint32_t St1a_step_stream_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (timer(e) == 0) e.set(kEvSubStep, 0);
  switch (e.get(kEvSubStep)) {
    case 0:
      Obj_work_flag_change(m, kFreeScene, kFreeOp);
      func_8001D494(m, kCdStop, kCdStopDrop, 0);
      skip_byte_bit(e, true);
      e.set(kEvSubStep, 1);
      break;
    case 1:
      func_8001F580(m, kSceneFile2, 1, 1);
      e.set(kEvSubPhase, 2);
      e.set(kEvSubStep, 2);
      break;
    default:
      stream_tail(m, ev, 2, kStreamBFrom, kStreamB, 3);
      break;
  }
  return 0;
}

// Screen fade 10 at frame 220, skipping blocked.
uint32_t St1a_step_fade_220(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (timer(e) == kFadeFrame) {
    func_80017C30(m, kFadeOut10);
    skip_byte_bit(e, true);
  }
  return 0;
}

// The third stream step.
uint32_t St1a_step_stream_c(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubStep)) {
    case 0:
      Cd_read_comb(m, kStageFile19);
      event_b_skip_bit(m, true);
      e.set(kEvSubPhase, e.get(kEvSubPhase) + 1);
      e.set(kEvSubStep, 1);
      break;
    case 1:
      if (Cd_read_sync2(m) != 0) break;
      event_b_skip_bit(m, false);
      e.set(kEvSubPhase, e.get(kEvSubPhase) + 1);
      e.set(kEvSubStep, 2);
      break;
    case 2:
      if (timer(e) < kStreamCFrom) break;
      func_8001D58C(m, kStreamC);
      event_b_skip_bit(m, true);
      e.set(kEvSubPhase, e.get(kEvSubPhase) - 1);
      e.set(kEvSubStep, 3);
      break;
    case 3:
      if (func_8001D878(m) == 0) break;
      event_b_skip_bit(m, false);
      e.set(kEvSubStep, 0);
      e.set(kEvSubPhase, e.get(kEvSubPhase) + 1);
      func_8001F158(m);
      break;
    default:
      break;
  }
  return 0;
}

// A map cell swapped and ten figures spawned.
uint32_t St1a_step_cell_swap(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kEvStepTimer) != 0) return 0;
  func_8003AC9C(m, saved_cell(m), kCellOpenData);
  spawn_run(m, kCellSwapSpawns, kCellSwapSpawnCount);
  return 0;
}

// Map cells shift.
uint32_t St1a_step_cell_shift(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = timer(e);
  if (t == 0) {
    place_cast(m, ev, kCast11, {0, -1, -192}, 0);
    e.set(kEvSubStep, 0);
  }
  switch (e.get(kEvSubStep)) {
    case 0:
      if (t == kShiftFrom) e.set(kEvSubStep, 1);
      break;
    case 1: {
      const uint32_t half = cell_half_address(saved_cell(m));
      port::store_u16(m, half, port::load_u16(m, half) + kShiftStep);
      for (uint32_t k : {kCast1, kCast2, kCast10})
        if (const uint32_t w = cast(m, ev, k)) {
          guest_rec c{m, w};
          c.set(kCastShiftHalf, uint32_t(c.get(kCastShiftHalf) + kShiftStep));
        }
      if (t == kShiftLast) e.set(kEvSubStep, 2);
      break;
    }
    case 2: {
      hide_casts(m, ev, {kCast1, kCast2, kCast10});
      const uint32_t cell = saved_cell(m);
      port::store_u16(m, cell_half_address(cell), port::load_u16(m, kSavedCellHalf));
      func_8003AC9C(m, cell, kCellRestData);
      e.set(kEvSubStep, 3);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Hides the player.
uint32_t St1a_step_player_hide(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kEvStepTimer) == 0) show(m, kapu::kPl00Work, false);
  return 0;
}

// Hides casts 4 to 9.
uint32_t St1a_step_casts_hide(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kEvStepTimer) == 0) hide_casts(m, ev, {4, 5, 6, 7, 8, 9});
  return 0;
}

// Spawns seven figures on the second frame.
uint32_t St1a_step_group7(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kEvStepTimer) == kGroup7Frame) spawn_run(m, kGroup7Spawns, kGroup7Count);
  return 0;
}

// Places cast 0 at its first mark.
uint32_t St1a_step_cast0_place_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (timer(e) != 0) return 0;
  place_cast(m, ev, kCast0, {0, -1, -512}, 2048);
  e.set(kEvSubStep, 0);
  return 0;
}

// Places cast 0 at its second mark.
uint32_t St1a_step_cast0_place_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kEvStepTimer) == 0) place_cast(m, ev, kCast0, {0, -1, 512}, 2048);
  return 0;
}

// Places cast 11 and spawns four figures.
uint32_t St1a_step_cast11_place(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kEvStepTimer) != 0) return 0;
  place_cast(m, ev, kCast11, {0, -1, 1024}, 0);
  for (uint32_t rec : {0x8012EA70u, 0x8012EA84u, 0x8012EA98u, 0x8012EAACu}) func_8001EAE8(m, rec);
  return 0;
}

// Places the pair at their first marks.
uint32_t St1a_step_pair_place_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  place_pair(m, ev, kPairA);
  return 0;
}

// Places the pair at their second marks.
uint32_t St1a_step_pair_place_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  place_pair(m, ev, kPairB);
  return 0;
}

// Places the pair and hides casts 3 to 6.
uint32_t St1a_step_pair_place_c(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (place_pair(m, ev, kPairC)) hide_casts(m, ev, {3, 4, 5, 6});
  return 0;
}

// Places the pair side by side.
uint32_t St1a_step_pair_place_d(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  place_pair(m, ev, kPairD);
  return 0;
}

// Cast 11 moves on.
uint32_t St1a_step_cast11_advance(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const uint32_t w = cast(m, ev, kCast11);
  if (w == 0) return 0;
  guest_rec c{m, w};
  const int16_t z = int16_t(c.get(kapu::kObjPosZ) + kCast11Advance);
  c.set(kapu::kObjPosZ, uint32_t(z));
  c.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(z)) << 16));
  return 0;
}

// Cast 0 back to rest.
uint32_t St1a_step_cast0_reset(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  cast0_cue(m, ev, {});
  return 0;
}

// Cast 0's cue at frame 30.
uint32_t St1a_step_cast0_cue_30(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  cast0_cue(m, ev, {30});
  return 0;
}

// Cast 0's cues at frames 30 and 40.
uint32_t St1a_step_cast0_cue_30_40(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  cast0_cue(m, ev, {30, 40});
  return 0;
}

// Cast 0's cue at frame 120.
uint32_t St1a_step_cast0_cue_120(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  cast0_cue(m, ev, {120});
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_steps,
    PORT_FN(0x80101304, St1a_step_stream_a),
    PORT_FN(0x801013DC, St1a_step_cell_swap),
    PORT_FN(0x80101464, St1a_step_player_hide),
    PORT_FN(0x8010158C, St1a_step_casts_hide),
    PORT_FN(0x8010160C, St1a_step_cell_shift),
    PORT_FN(0x8010182C, St1a_step_cast0_place_a),
    PORT_FN(0x8010189C, St1a_step_cast11_place),
    PORT_FN(0x80101BF0, St1a_step_cast11_advance),
    PORT_FN(0x80101C14, St1a_step_stream_b),
    PORT_FN(0x80101D40, St1a_step_group7),
    PORT_FN(0x80101DC0, St1a_step_pair_place_a),
    PORT_FN(0x80102030, St1a_step_pair_place_b),
    PORT_FN(0x801020C4, St1a_step_pair_place_c),
    PORT_FN(0x801021A8, St1a_step_cast0_place_b),
    PORT_FN(0x801021FC, St1a_step_pair_place_d),
    PORT_FN(0x80102290, St1a_step_fade_220),
    PORT_FN(0x8010288C, St1a_step_stream_c),
    PORT_FN(0x801029E8, St1a_step_cast0_cue_30_40),
    PORT_FN(0x80102A50, St1a_step_cast0_cue_120),
    PORT_FN(0x80102CA4, St1a_step_cast0_reset),
    PORT_FN(0x801033FC, St1a_step_cast0_cue_30))
