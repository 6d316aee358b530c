#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_cast.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using kapu::kObjSubState;

// Byte 0 of the running animation's frame record: the frame marker.
constexpr field<uint8_t> kMarker{0};
constexpr field<uint8_t> kHoldTimer{12};
constexpr field<uint8_t> kAnimSet{14};
constexpr field<uint32_t> kScaleXY{kapu::kObjScale};
constexpr uint32_t kScaleHalves = 0x02000200;  // 512 and 512
constexpr uint32_t kScale = 512;

// Cell script record (4 bytes) and cue record (6 bytes).
constexpr field<uint8_t> kRecCell{0};
constexpr field<int16_t> kRecDuration{2};
constexpr uint32_t kRecBytes = 4;
constexpr field<uint8_t> kCueEnd{0};
constexpr field<int16_t> kCueCuts{0};
constexpr field<uint16_t> kCueFrame{2};
constexpr field<uint16_t> kCueScript{4};
constexpr uint32_t kCueBytes = 6;
constexpr uint32_t kCueListEnd = 255;
// The cells' grid on the texture sheet.
constexpr uint32_t kCellWidth = 42, kCellHeight = 51, kCellColumns = 6;

// The drop shadow under the actor.
constexpr uint32_t kShadowSize = 50, kShadowShade = 683, kShadowKind = 0;
constexpr uint32_t kSoundVolume = 100;

// The cast slots the first actor drives, and the states it gives them.
constexpr uint32_t kSlotDrivenFirst = 1, kSlotDrivenThird = 3, kSlotLight = 15, kSlotGlow = 16;
constexpr uint32_t kMarkSlot3On = 50, kMarkSlot3Step = 61;
constexpr uint32_t kMarkRelease = 120, kMarkLoop = 127;
constexpr uint32_t kAnim23 = 23, kAnim24 = 24, kAnim25 = 25, kAnim30 = 30;

uint32_t cast_slot(module_instance* m, uint32_t n) {
  return load_u32(m, kapu::kEventState + kapu::kEvCast + 4 * n);
}

uint32_t marker(module_instance* m, uint32_t work) { return cast_marker(m, work); }
void step(module_instance* m, uint32_t work) { cast_step(m, work); }
void start(module_instance* m, uint32_t work, uint32_t anim) { cast_start(m, work, anim); }

void add16(module_instance* m, uint32_t at, int32_t d) {
  store_u32(m, at, uint32_t(int32_t(load_u32(m, at)) + d));
}

// A cast slot's work goes to state `state`; with `clear_step` its step
// starts at 0.
void slot_state(module_instance* m, uint32_t slot, uint32_t state, bool clear_step) {
  const uint32_t w = cast_slot(m, slot);
  // MENDED: the console wrote through an empty slot's 0 (into the bottom of
  // memory); an empty slot is skipped (St00CastTest.EmptySlotsAreSkipped).
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjBehaviour, uint8_t(state));
  if (clear_step) r.set(kObjSubState, 0);
}

void show_cell(module_instance* m, const cast_channel& ch, uint32_t work) {
  const uint32_t cell = guest_rec{m, load_u32(m, ch.script)}.get(kRecCell);
  const uint32_t offset = func_8002D404(m, cell, kCellWidth, kCellHeight, kCellColumns);
  func_8002D320(m, load_u32(m, work + kapu::kObjModel.offset), ch.parts, offset);
}

int32_t duration(module_instance* m, const cast_channel& ch) {
  return guest_rec{m, load_u32(m, ch.script)}.get(kRecDuration);
}

int32_t count(module_instance* m, const cast_channel& ch) {
  const int32_t n = port::sext16(port::load_u16(m, ch.counter) + 1);
  port::store_u16(m, ch.counter, uint32_t(n));
  return n;
}

void jump(module_instance* m, const cast_channel& ch, int32_t d) {
  store_u32(m, ch.script, load_u32(m, ch.script) + uint32_t(int32_t(kRecBytes) * d));
}

void start_channel(module_instance* m, const cast_channel& ch, uint32_t work, uint32_t n) {
  store_u32(m, ch.script, load_u32(m, ch.table + 4 * n));
  port::store_u16(m, ch.counter, 0);
  show_cell(m, ch, work);
}

// A jump record is shown on the frame it is entered; the next frame takes
// the jump and counts from there without showing the target.
void step_jump_next_frame(module_instance* m, const cast_channel& ch, uint32_t work) {
  const int32_t d = duration(m, ch);
  if (d <= 0) {
    port::store_u16(m, ch.counter, 0);
    jump(m, ch, d);
  }
  if (count(m, ch) != duration(m, ch)) return;
  jump(m, ch, 1);
  port::store_u16(m, ch.counter, 0);
  show_cell(m, ch, work);
}

// A jump record is taken as it is entered and its target shown at once.
// QUIRK: a held record (duration 0) gives way when the 16-bit counter wraps
// back to 0, after 65,536 frames.
void step_jump_at_once(module_instance* m, const cast_channel& ch, uint32_t work) {
  if (count(m, ch) != duration(m, ch)) return;
  jump(m, ch, 1);
  const int32_t d = duration(m, ch);
  if (d <= 0) jump(m, ch, d);
  port::store_u16(m, ch.counter, 0);
  show_cell(m, ch, work);
}

void step_channel(module_instance* m, const cast_channels& c, const cast_channel& ch,
                  uint32_t work) {
  if (c.form == channel_form::jump_next_frame) step_jump_next_frame(m, ch, work);
  else step_jump_at_once(m, ch, work);
}

// QUIRK: only the head cue is tested, on its exact cut, sub-cut and frame;
// a cue passed over blocks its channel's list for the rest of the scene.
void sync_channel(module_instance* m, const cast_channel& ch, uint32_t work) {
  const uint32_t cue = load_u32(m, ch.cue);
  guest_rec q{m, cue};
  if (q.get(kCueEnd) == kCueListEnd) return;
  if (q.get(kCueCuts) != port::load_s16(m, kapu::kEventTimelineCuts)) return;
  if (q.get(kCueFrame) != load_u32(m, kapu::kEventTimelineFrame)) return;
  start_channel(m, ch, work, q.get(kCueScript));
  store_u32(m, ch.cue, cue + kCueBytes);
}

}  // namespace

uint32_t cast_marker(module_instance* m, uint32_t work) {
  return guest_rec{m, load_u32(m, work + kapu::kObjAnimRecord.offset)}.get(kMarker);
}

void cast_step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kObjSubState, uint8_t(w.get(kObjSubState) + 1));
}

void cast_start(module_instance* m, uint32_t work, uint32_t anim) {
  func_800322A8(m, work, anim, 0);
}

// The player's previous position, then (after the actor's frame) its
// position, from the actor's.
void cast_couple_player(module_instance* m, uint32_t work, player_pos to) {
  const uint32_t at = to == player_pos::previous ? kapu::kPl00PrevPos - kapu::kObjPos : 0;
  guest_rec w{m, work}, pl{m, kapu::kPl00Work + at};
  pl.set(kapu::kObjPosX, w.get(kapu::kObjPosX));
  pl.set(kapu::kObjPosY, w.get(kapu::kObjPosY));
  pl.set(kapu::kObjPosZ, w.get(kapu::kObjPosZ));
}

// Start, wait, or wait then start: on its marker (or on every call) the
// byte and the animation, then the step.
uint32_t St00_cast_mark(module_instance* m, const cast_mark& c, uint32_t work) {
  fn_frame f(m);
  if (c.marker != kEveryCall && marker(m, work) != uint32_t(c.marker)) return 0;
  if (c.byte != kNoByte) store_u8(m, work + c.byte, c.value);
  if (c.anim != kNoAnim) start(m, work, uint32_t(c.anim));
  if (c.steps) step(m, work);
  return 0;
}

// Slides the actor; on the marker the step counts.
uint32_t St00_cast_slide(module_instance* m, const cast_slide& c, uint32_t work) {
  fn_frame f(m);
  const bool marked = c.marker != kEveryCall && marker(m, work) == uint32_t(c.marker);
  if (!(marked && c.still_on_marker)) {
    add16(m, work + c.axis, c.d);
    if (c.d2 != 0) add16(m, work + c.axis2, c.d2);
  }
  if (marked) step(m, work);
  return 0;
}

// QUIRK: a byte entered at 0 wraps to 255 and needs 255 more calls.
uint32_t St00_cast_countdown(module_instance* m, const cast_countdown& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t t = port::load_u8(m, work + c.byte);
  store_u8(m, work + c.byte, t - 1);
  if (c.slide_x != 0) add16(m, work + kapu::kObjPos16X.offset, c.slide_x);
  if (t != 1) return 0;
  if (c.slot != kNoSlot) slot_state(m, uint32_t(c.slot), 0, true);
  if (c.anim != kNoAnim) start(m, work, uint32_t(c.anim));
  step(m, work);
  return 0;
}

// The step's routine, then the sound on every call whose marker (after the
// routine) is one of the two.
uint32_t St00_cast_dispatch_sound(module_instance* m, const cast_dispatch_sound& c, uint32_t work) {
  fn_frame f(m);
  Obj_substate_dispatch(m, state_table{c.table}, work);
  const uint32_t mk = marker(m, work);
  if (mk == c.marker_a || mk == c.marker_b) Sound_call(m, c.sound, 0, kSoundVolume);
  return 0;
}

// Channel A (B) from the first record of script n, its cell shown.
uint32_t St00_cast_face_start_a(module_instance* m, const cast_channels& c, uint32_t work,
                                uint32_t n) {
  fn_frame f(m);
  start_channel(m, c.a, work, n);
  return 0;
}

// Starts face channel B of the cast with script n.
uint32_t St00_cast_face_start_b(module_instance* m, const cast_channels& c, uint32_t work,
                                uint32_t n) {
  fn_frame f(m);
  start_channel(m, c.b, work, n);
  return 0;
}

// One frame of both channels' scripts, A first.
uint32_t St00_cast_face_step(module_instance* m, const cast_channels& c, uint32_t work) {
  fn_frame f(m);
  step_channel(m, c, c.a, work);
  step_channel(m, c, c.b, work);
  return 0;
}

// Each channel takes its head cue when the timeline is on it, then both
// step (a script started here counts this frame).
uint32_t St00_cast_face_sync(module_instance* m, const cast_channels& c, uint32_t work) {
  fn_frame f(m);
  sync_channel(m, c.a, work);
  sync_channel(m, c.b, work);
  return St00_cast_face_step(m, c, work);
}

// The first actor's frame: its set-up on the first call, else its state's
// routine and its channels; the player stays where the actor is.
uint32_t St00_cast1_main(module_instance* m, const st00_cast1& c, uint32_t work) {
  fn_frame f(m);
  cast_couple_player(m, work, player_pos::previous);
  if (guest_rec{m, work}.get(kapu::kObjState) != 0) {
    St00_cast1_run(m, c, work);
    St00_cast_face_sync(m, c.channels, work);
  } else {
    St00_cast1_init(m, c, work);
  }
  cast_couple_player(m, work, player_pos::current);
  return 0;
}

// The state's routine, the position, one animation tick unless the hold
// timer runs, and the drop shadow.
uint32_t St00_cast1_run(module_instance* m, const st00_cast1& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.states + 4 * w.get(kapu::kObjBehaviour)), work);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  if (w.get(kHoldTimer) == 0) func_80032488(m, work);
  func_8002C8CC(m, work, kShadowSize, kShadowShade, kShadowKind);
  return 0;
}

// Drawn, its model bound at scale 512, facing the scene, animation 0, the
// channels' cue lists from their heads.
uint32_t St00_cast1_init(module_instance* m, const st00_cast1& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn));
  func_8002F9C4(m, work, 0);
  w.set(kScaleXY, kScaleHalves);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjHeading, c.heading);
  start(m, work, 0);
  store_u32(m, c.channels.a.cue, c.cues_a);
  store_u32(m, c.channels.b.cue, c.cues_b);
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  return 0;
}

// Marker 50 puts slot 3 into state 1; a later marker 61 ends the step (the
// marker is read again after the cue).
uint32_t St00_cast1_cue_slot3(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (marker(m, work) == kMarkSlot3On) slot_state(m, kSlotDrivenThird, 1, true);
  if (marker(m, work) == kMarkSlot3Step) step(m, work);
  return 0;
}

// On the state's first call: animation 25, slot 1 into state 2.
uint32_t St00_cast1_anim25_once_slot1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kObjSubState) != 0) return 0;
  start(m, work, kAnim25);
  slot_state(m, kSlotDrivenFirst, 2, false);
  step(m, work);
  return 0;
}

// Animation 30 with its step, then slot 1 into state 3.
uint32_t St00_cast1_anim30_slot1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  start(m, work, kAnim30);
  step(m, work);
  slot_state(m, kSlotDrivenFirst, 3, false);
  return 0;
}

// The cast's animation 23 with its part cells, then the next step.
uint32_t St00_cast_anim23_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  start(m, work, kAnim23);
  w.set(kapu::obj_part_group(7), 21);
  w.set(kapu::obj_part_group(4), 20);
  step(m, work);
  return 0;
}

// Marker 120 puts slots 1 and 15 into state 1 and releases the glow of slot
// 16; marker 127 restarts animation 24. The step never counts.
uint32_t St00_cast_anim23_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (marker(m, work) == kMarkRelease) {
    slot_state(m, kSlotDrivenFirst, 1, false);
    slot_state(m, kSlotLight, 1, false);
    const uint32_t glow = cast_slot(m, kSlotGlow);
    // MENDED: the console released the slot's work on every call that saw
    // marker 120, so a marker lasting two ticks freed it twice (or freed a
    // work reused meanwhile); the slot is cleared after its one release
    // (St00CastTest.Anim23WaitReleasesTheGlowOnce).
    if (glow != 0) {
      func_80031988(m, glow);
      store_u32(m, kapu::kEventState + kapu::kEvCast + 4 * kSlotGlow, 0);
    }
  }
  if (marker(m, work) == kMarkLoop) start(m, work, kAnim24);
  return 0;
}

namespace {

// Work offsets the shapes act on.
constexpr uint32_t kX = 28, kY = 32, kZ = 36;
constexpr uint32_t kHold = 12, kCount = 13;

// The first cast actor: its channels, its set-up record and its steps.
constexpr cast_channels kChannels{
    {0x80122460, 0x80122464, 0x80122470, 0x8011C2A8, 0x00110010},
    {0x80122468, 0x8012246C, 0x80122474, 0x8011C2E0, 0x00130012},
    channel_form::jump_next_frame};
constexpr st00_cast1 kCast1{0x8011C4DC, kChannels, 0x8011C338, 0x8011C3A4, 2213};

constexpr cast_mark start(int32_t anim) { return {kEveryCall, kNoByte, 0, anim, true}; }
constexpr cast_mark wait(int32_t marker) { return {marker, kNoByte, 0, kNoAnim, true}; }
constexpr cast_slide slide_wait(uint32_t axis, int32_t d, int32_t marker) {
  return {axis, d, 0, 0, marker, false};
}

constexpr cast_mark kAnim16{kEveryCall, kAnimSet.offset, 0, 16, true};
constexpr cast_mark kWait61 = wait(61);
constexpr cast_mark kAnim17{kEveryCall, kAnimSet.offset, 1, 17, true};
constexpr cast_mark kWait23Hold{23, kHold, 30, kNoAnim, true};
constexpr cast_countdown kHold12{kHold, 0, kNoSlot, kNoAnim};
constexpr cast_slide kSlideZWait44 = slide_wait(kZ, 0x15D17, 44);
constexpr cast_mark kWait61Anim18{61, kAnimSet.offset, 2, 18, true};
constexpr cast_mark kWait32Hold{32, kCount, 30, kNoAnim, true};
constexpr cast_countdown kHold13Anim19{kCount, 0, 3, 19};
constexpr cast_mark kWait45Anim20{45, kNoByte, 0, 20, true};
constexpr cast_slide kSlideZWait59 = slide_wait(kZ, 0x30000, 59);
constexpr cast_mark kAnim21 = start(21);
constexpr cast_dispatch_sound kSound144{0x8011C474, 22, 2, 144};
constexpr cast_mark kAnim48 = start(48);
constexpr cast_mark kWait38Anim34{38, kCount, 47, 34, true};
constexpr cast_countdown kHold13SlideX{kCount, -0x1B3BE, kNoSlot, kNoAnim};
constexpr cast_mark kAnim26 = start(26);
constexpr cast_slide kSlideZWait21 = slide_wait(kZ, -0x72492, 21);
constexpr cast_mark kAnim28 = start(28);
constexpr cast_mark kWait9 = wait(9);
constexpr cast_slide kSlideXWait32{kX, -0x28000, 0, 0, 32, true};
constexpr cast_mark kAnim29 = start(29);
constexpr cast_mark kWait8 = wait(8);
constexpr cast_slide kSlideZWait13 = slide_wait(kZ, -0x90000, 13);
constexpr cast_slide kSlideZYWait38{kZ, -0x90000, kY, 0x73333, 38, false};
constexpr cast_dispatch_sound kSound145{0x8011C4BC, 3, 11, 145};
constexpr cast_mark kAnim31 = start(31);
constexpr cast_slide kSlideZWait40 = slide_wait(kZ, -0x208000, 40);
constexpr cast_slide kSlideZWait60 = slide_wait(kZ, -0x140000, 60);
constexpr cast_mark kWait63 = wait(63);
constexpr cast_mark kAnim32 = start(32);

// The second cast actor's steps.
constexpr cast_dispatch_sound kSteps144{0x8011C6EC, 6, 22, 144};
constexpr cast_mark kAnim19{kEveryCall, kNoByte, 0, 19, true};
constexpr cast_mark kAnim26Hold{kEveryCall, kHold, 44, 26, true};
constexpr cast_mark kWait15{15, kNoByte, 0, kNoAnim, true};
constexpr cast_slide kSlideY48{kY, 0x300000, 0, 0, kEveryCall, false};

// The third cast actor's steps.
constexpr cast_mark kCast3Anim16{kEveryCall, kNoByte, 0, 16, true};
constexpr cast_mark kWait24{24, kNoByte, 0, kNoAnim, true};
constexpr cast_slide kSlideZWait14{kZ, 0x50000, 0, 0, 14, false};

// The fourth and fifth cast actors' steps.
constexpr cast_mark kCast45Anim16{kEveryCall, kNoByte, 0, 16, true};
constexpr cast_mark kAnim18{kEveryCall, kNoByte, 0, 18, true};
constexpr cast_mark kWait119Anim20{119, kNoByte, 0, 20, true};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast,
    PORT_LIB_FN(0x8010C5D0, St00_cast_face_start_a, kChannels),
    PORT_LIB_FN(0x8010C644, St00_cast_face_start_b, kChannels),
    PORT_LIB_FN(0x8010C6B8, St00_cast_face_step, kChannels),
    PORT_LIB_FN(0x8010C820, St00_cast_face_sync, kChannels),
    PORT_LIB_FN(0x8010C930, St00_cast1_init, kCast1),
    PORT_LIB_FN(0x8010CA18, St00_cast_mark, kAnim16),
    PORT_FN(0x8010CA64, St00_cast1_cue_slot3),
    PORT_LIB_FN(0x8010CACC, St00_cast_wait, kWait61),
    PORT_LIB_FN(0x8010CAFC, St00_cast_mark, kAnim17),
    PORT_LIB_FN(0x8010CB4C, St00_cast_mark, kWait23Hold),
    PORT_LIB_FN(0x8010CB7C, St00_cast_countdown, kHold12),
    PORT_LIB_FN(0x8010CBB0, St00_cast_slide, kSlideZWait44),
    PORT_LIB_FN(0x8010CBF4, St00_cast_mark, kWait61Anim18),
    PORT_LIB_FN(0x8010CC58, St00_cast_mark, kWait32Hold),
    PORT_LIB_FN(0x8010CC88, St00_cast_countdown, kHold13Anim19),
    PORT_LIB_FN(0x8010CD04, St00_cast_wait_start, kWait45Anim20),
    PORT_LIB_FN(0x8010CD60, St00_cast_slide, kSlideZWait59),
    PORT_LIB_FN(0x8010CDE4, St00_cast_start, kAnim21),
    PORT_LIB_FN(0x8010CE40, St00_cast_dispatch_sound, kSound144),
    PORT_FN(0x8010CF0C, St00_cast_anim23_start),
    PORT_FN(0x8010CF60, St00_cast_anim23_wait),
    PORT_FN(0x8010D038, St00_cast1_anim25_once_slot1),
    PORT_LIB_FN(0x8010D09C, St00_cast_start, kAnim48),
    PORT_LIB_FN(0x8010D0E4, St00_cast_mark, kWait38Anim34),
    PORT_LIB_FN(0x8010D144, St00_cast_countdown, kHold13SlideX),
    PORT_LIB_FN(0x8010D1C8, St00_cast_start, kAnim26),
    PORT_LIB_FN(0x8010D210, St00_cast_slide, kSlideZWait21),
    PORT_LIB_FN(0x8010D2EC, St00_cast_start, kAnim28),
    PORT_LIB_FN(0x8010D334, St00_cast_wait, kWait9),
    PORT_LIB_FN(0x8010D364, St00_cast_slide, kSlideXWait32),
    PORT_LIB_FN(0x8010D3E8, St00_cast_start, kAnim29),
    PORT_LIB_FN(0x8010D430, St00_cast_wait, kWait8),
    PORT_LIB_FN(0x8010D460, St00_cast_slide, kSlideZWait13),
    PORT_LIB_FN(0x8010D4A0, St00_cast_slide, kSlideZYWait38),
    PORT_FN(0x8010D538, St00_cast1_anim30_slot1),
    PORT_LIB_FN(0x8010D5A4, St00_cast_dispatch_sound, kSound145),
    PORT_LIB_FN(0x8010D61C, St00_cast_start, kAnim31),
    PORT_LIB_FN(0x8010D664, St00_cast_slide, kSlideZWait40),
    PORT_LIB_FN(0x8010D6A8, St00_cast_slide, kSlideZWait60),
    PORT_LIB_FN(0x8010D6E8, St00_cast_wait, kWait63),
    PORT_LIB_FN(0x8010D718, St00_cast_start, kAnim32),
    PORT_LIB_FN(0x8010D7A4, St00_cast1_run, kCast1),
    PORT_LIB_FN(0x8010D824, St00_cast1_main, kCast1),
    PORT_LIB_FN(0x8010D8C0, St00_cast_face_start_a, kCast2Channels),
    PORT_LIB_FN(0x8010D934, St00_cast_face_start_b, kCast2Channels),
    PORT_LIB_FN(0x8010D9A8, St00_cast_face_step, kCast2Channels),
    PORT_LIB_FN(0x8010DAE0, St00_cast_face_sync, kCast2Channels),
    PORT_LIB_FN(0x8010DD2C, St00_cast_dispatch_sound, kSteps144),
    PORT_LIB_FN(0x8010DEA4, St00_cast_start, kAnim19),
    PORT_LIB_FN(0x8010E29C, St00_cast_mark, kAnim26Hold),
    PORT_LIB_FN(0x8010E2E8, St00_cast_countdown, kHold12),
    PORT_LIB_FN(0x8010E31C, St00_cast_wait, kWait15),
    PORT_LIB_FN(0x8010E394, St00_cast_slide, kSlideY48),
    PORT_LIB_FN(0x8010E5F8, St00_cast_face_start_a, kCast3Channels),
    PORT_LIB_FN(0x8010E66C, St00_cast_face_start_b, kCast3Channels),
    PORT_LIB_FN(0x8010E6E0, St00_cast_face_step, kCast3Channels),
    PORT_LIB_FN(0x8010E818, St00_cast_face_sync, kCast3Channels),
    PORT_LIB_FN(0x8010E9C4, St00_cast_start, kCast3Anim16),
    PORT_LIB_FN(0x8010EA04, St00_cast_wait, kWait24),
    PORT_LIB_FN(0x8010EAA0, St00_cast_slide, kSlideZWait14),
    PORT_LIB_FN(0x8010EDD4, St00_cast_start, kCast45Anim16),
    PORT_LIB_FN(0x8010EEE0, St00_cast_start, kAnim18),
    PORT_LIB_FN(0x8010EF20, St00_cast_wait_start, kWait119Anim20))
