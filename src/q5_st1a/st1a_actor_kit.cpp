/*
 * Sets up scene actors' models, steps their animations, acts on cue lists and plays timed face
 * scripts. run_cues tests its cues against the event state and the animation fields, then leaves
 * the animation number and a possible restart in the work and the start frame in the face block;
 * the animation itself changes at the next anim_step call. The timed face channels are separate: a
 * start call points a channel at a script, and St1a_uv_timed_step then advances both channels once
 * per call.
 */
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_actor_kit.h"

#include "src/q5_st1a/st1a_scene_actors.h"

namespace q5_st1a::st1a_actor_kit {
namespace {

constexpr uint32_t kStartFrame = 2;  // block +2: the start frame of the next animation

}  // namespace

void set_scale_colour(module_instance* m, uint32_t work, uint32_t scale, uint32_t colour) {
  port::store_u16(m, work + kapu::kObjScaleX.offset, scale);
  port::store_u16(m, work + kapu::kObjScaleY.offset, scale);
  port::store_u16(m, work + kapu::kObjScaleZ.offset, scale);
  guest_rec{m, work}.set(kapu::kObjColour, colour);
}

void scene_model_setup(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  // These two words hold the same four halfwords that set_scale_colour writes one by one:
  // 0x42100200 is scale z 512 in the low half and colour 0x4210 in the high half.
  store_u32(m, work + kapu::kObjScale, kScaleWord);
  store_u32(m, work + kapu::kObjScale + 4, kScaleColour);
}

void anim_step(module_instance* m, uint32_t work, uint32_t start) {
  guest_rec w{m, work};
  // hold_pose forces the second branch by making the previous number 255, which differs from any
  // animation number but 255 itself.
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) func_80032488(m, work);
  else func_800322A8(m, work, w.get(kObjAnimNumber), start);
}

void face_a(const cast_actor& a, uint32_t n) {
  // A one-channel actor takes its script from St1a_cast1_face_start, so table a is not used for
  // it; face_b has no such case and goes to table b whatever the flag says.
  if (a.faces->one_channel) St1a_cast1_face_start(a.m, a.block, n);
  else Cast_uv_script8_start_a(a.m, a.faces->a, a.block, n);
}

void face_b(const cast_actor& a, uint32_t n) {
  Cast_uv_script8_start_b(a.m, a.faces->b, a.block, n);
}

void set_start_frame(const cast_actor& a, uint32_t f) {
  port::store_u16(a.m, a.block + kStartFrame, f);
}

void anim_from(const cast_actor& a, uint32_t n, uint32_t f) {
  guest_rec{a.m, a.work}.set(kObjAnimNumber, n);
  set_start_frame(a, f);
}

uint32_t step_of(const cast_actor& a) { return port::load_u8(a.m, a.work + a.step_offset); }

void set_step(const cast_actor& a, uint32_t s) {
  // The mask keeps a carry out of the following byte: stepping on from 255 gives 256, which is
  // stored as 0 in both bytes.
  if (a.step_half) port::store_u16(a.m, a.work + a.step_offset, s & 0xFF);
  else store_u8(a.m, a.work + a.step_offset, s);
}

bool cue_matches(const cast_actor& a, const cue& c) {
  // Each field that is set must match, so a cue with no test set matches on every call. As -1
  // means unset, a timer of -1 cannot be asked for.
  if (c.cut != kAny && cut_of(a.m, a.es) != uint32_t(c.cut)) return false;
  if (c.timer != kAny && timer_of(a.m, a.es) != c.timer) return false;
  if (c.frame != kAny && frame_marker(a.m, a.work) != uint32_t(c.frame)) return false;
  if (c.held && !anim_held(a.m, a.work)) return false;
  return true;
}

// QUIRK: cues compare for equality; one the timeline never meets (a cut
// skipped or ended early) leaves the actor in its step until the event ends.
void run_cues(const cast_actor& a, std::span<const cue> cues, cue_extra extra) {
  // The tests never look at the step, so a step change by one cue does not stop later cues in the
  // list from acting in the same call.
  for (const cue& c : cues) {
    if (!cue_matches(a, c)) continue;
    if (c.a != kAny) face_a(a, uint32_t(c.a));
    if (c.b != kAny) face_b(a, uint32_t(c.b));
    if (c.anim != kAny) guest_rec{a.m, a.work}.set(kObjAnimNumber, uint32_t(c.anim));
    if (c.from != kAny) set_start_frame(a, uint32_t(c.from));
    if (c.restart) hold_pose(a.m, a.work);
    if (c.extra != 0 && extra != nullptr) extra(a, c.extra);
    // The step is read back after the extra action, so kNext counts on from whatever step that
    // action, or an earlier cue, has left.
    if (c.go == kNext) set_step(a, step_of(a) + 1);
    else if (c.go != kStay) set_step(a, uint32_t(c.go));
  }
}

}  // namespace q5_st1a::st1a_actor_kit

namespace q5_st1a {
namespace {

// Timed block: script words, then per channel its index and frames left.
constexpr uint32_t kTimedScriptA = 0, kTimedScriptB = 4;
constexpr uint32_t kTimedChannelA = 8, kTimedChannelB = 10;
constexpr uint32_t kTimedRestart = 127;

uint32_t timed_start(module_instance* m, uint32_t table, uint32_t script, uint32_t channel,
                     uint32_t n) {
  fn_frame f(m);
  // Zero frames left makes the next timed_channel call read record 0 at once instead of finishing
  // the old script's wait.
  store_u8(m, channel, 0);
  store_u8(m, channel + 1, 0);
  store_u32(m, script, load_u32(m, table + 4 * n));
  return 0;
}

void timed_channel(module_instance* m, const cast_uv_grid& c, uint32_t work, uint32_t script,
                   uint32_t channel, uint32_t pair) {
  // A record with duration 3 stays for four calls: the one that shows it and three that count 3
  // down to 0. The next call reads the following record.
  const uint32_t left = port::load_u8(m, channel + 1);
  if (left > 0) {
    store_u8(m, channel + 1, left - 1);
    return;
  }
  uint32_t index = port::load_u8(m, channel);
  uint32_t cell = port::load_u8(m, script + index);
  // The index is not moved on, so the channel meets the same hold cell on each call until a new
  // start.
  if (cell == c.hold) return;
  // After the jump back the first cell is shown without another hold or restart test, so a looping
  // script needs a real cell in its first record.
  if (cell == kTimedRestart) {
    index = 0;
    store_u8(m, channel, 0);
    cell = port::load_u8(m, script);
  }
  const uint32_t offset = func_8002D404(m, cell, c.width, c.height, c.columns);
  func_8002D320(m, load_u32(m, work + kapu::kObjModel.offset), pair, offset);
  store_u8(m, channel + 1, port::load_u8(m, script + index + 1));
  // Records are two bytes, cell then duration. The index is stored in one byte, so a script can
  // use 256 bytes at most; after index 254 it wraps to 0.
  store_u8(m, channel, index + 2);
}

}  // namespace

// Starts timed face channel A with script n.
uint32_t St1a_uv_timed_start_a(module_instance* m, const cast_uv8_table& c, uint32_t block,
                               uint32_t n) {
  return timed_start(m, c.table, block + kTimedScriptA, block + kTimedChannelA, n);
}

// Starts timed face channel B with script n.
uint32_t St1a_uv_timed_start_b(module_instance* m, const cast_uv8_table& c, uint32_t block,
                               uint32_t n) {
  return timed_start(m, c.table, block + kTimedScriptB, block + kTimedChannelB, n);
}

// Channel A, then B: a channel counts its frames left down, else reads its
// record (126 stops it, 127 restarts it), shows the record's cell and
// waits the record's duration.
uint32_t St1a_uv_timed_step(module_instance* m, const cast_uv_grid& c, uint32_t work,
                            uint32_t block) {
  fn_frame f(m);
  timed_channel(m, c, work, load_u32(m, block + kTimedScriptA), block + kTimedChannelA, c.pair_a);
  timed_channel(m, c, work, load_u32(m, block + kTimedScriptB), block + kTimedChannelB, c.pair_b);
  return 0;
}

namespace {

// Timed face channels: the hovering actor's and the cut-scripted cast's.
constexpr cast_uv8_table kHoverTimedA{0x80132164};
constexpr cast_uv8_table kHoverTimedB{0x801321B8};
constexpr cast_uv8_table kCutTimedA{0x80132B2C};
constexpr cast_uv8_table kCutTimedB{0x80132BAC};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_actor_kit,
    PORT_LIB_FN(0x80111F40, St1a_uv_timed_start_a, kHoverTimedA),
    PORT_LIB_FN(0x80111F60, St1a_uv_timed_start_b, kHoverTimedB),
    PORT_LIB_FN(0x80111F80, St1a_uv_timed_step_62x58, kSparkGrid),
    PORT_LIB_FN(0x80117910, St1a_cut_cast_face_start_a, kCutTimedA),
    PORT_LIB_FN(0x80117930, St1a_cut_cast_face_start_b, kCutTimedB),
    PORT_LIB_FN(0x80117950, St1a_cut_cast_face_step, kSceneGrid))
