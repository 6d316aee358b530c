/*
 * Runs two scripted cast scenes from start to exit through one handler, with the differences
 * between them held in constant sets and cue lists. The handler moves a step byte in the event's
 * work from holding the player, through loading and waiting, to playing and a stage change
 * request. The step routines compare the shared event step count with each cue's frame and write
 * the matching cues into cast members, background layers or the room. Cues reach their members
 * through the work addresses in the event's cast table, so the script start spawns the cast before
 * the first step call.
 */
#include "src/q5_st07/prelude.h"
#include "src/q5_st07/st07_cast_events.h"

#include <cstddef>

#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/stage_start.h"

namespace q5_st07 {
namespace {

// The handler's step (+4) and its countdown.
constexpr field<uint8_t> kCastStep{4};
// The handler only moves forward through these values. Nothing here moves the step on from
// kStepLeave; the event ends by having its active field cleared.
constexpr uint8_t kStepHold = 0, kStepLoad = 1, kStepWait = 2, kStepStart = 3, kStepPlay = 4,
                  kStepLeave = 5;
constexpr int32_t kLoadWait = 25;
constexpr uint32_t kFadeIn = 2, kFadeOut = 10;
constexpr uint8_t kCutEnded = 255;
constexpr uint32_t kCastCount = 10;
constexpr uint32_t kSpawnRecBytes = 20;

// The held player: scripted mode 3, state 1, the action flag 0x10, not
// alive nor visible until the exit.
constexpr uint8_t kHeldMode = 3, kHeldState = 1, kHeldAction = 0x10, kHeldClear = 0xFC;
// kHeldClear (0xFC) drops bits 0 and 1 of the player's flags, while the exit puts back bit 0 alone
// before it calls func_80042314.
constexpr uint8_t kPlayerAlive = 0x01;

// The exit: a request with fades (out type 2, in none).
constexpr uint32_t kExitRequest = 2;
constexpr uint16_t kExitFades = 0xFF02;
constexpr uint32_t kStateThree = 3;

// Background layers (the sequence's): 56-byte records, flags +0, speed +32.

// Wisp emitters: class 13 subtype 0, alive, kept across room changes; all
// at height -110.
constexpr uint8_t kWispKind = 13;
constexpr uint8_t kWispKeep = 0x20;
constexpr int16_t kWispY = -110;
constexpr field<uint8_t> kFxKind{12};
constexpr field<int16_t> kFxX{28};
constexpr field<int16_t> kFxY{30};
constexpr field<int16_t> kFxZ{32};
constexpr uint32_t kWispVecBytes = 8;

// Cast B's cut 6: cast 1 lets go when cast 2's animation frame record
// begins with 9.
constexpr uint8_t kLetGoFrame = 9;
constexpr uint32_t kLetGoWatcher = 2, kLetGoMember = 1;
constexpr field<uint8_t> kCastMode{12};

// A non-zero fade halfword counts as a fade in progress. The handler relies on this twice: to
// ignore the script's end and a skip during a fade, and to delay the exit until the fade-out is
// done.
bool fading(module_instance* m) {
  return port::load_u16(m, kapu::kFadeState + kapu::kFadeWord.offset) != 0;
}

// The event holds its cast as consecutive 32-bit work addresses, so member 9 is read 36 bytes past
// kEvCast. The index is not checked; cues must stay within the ten spawned members.
uint32_t cast(module_instance* m, uint32_t ev, uint32_t k) { return load_u32(m, ev + kapu::kEvCast + 4 * k); }

void run_cue(module_instance* m, uint32_t ev, const st07_cue& q, uint32_t vec) {
  // Both addresses are worked out for every cue, but each case uses only the one that fits it.
  // Room, layer and wisp cues carry cast 0 as a filler, and their offset is not a byte offset into
  // a work.
  const uint32_t w = cast(m, ev, q.cast);
  const uint32_t layer = kapu::kBgModelRecs + kapu::kBgModelBytes * uint32_t(q.offset);
  switch (q.op) {
    case st07_cue_op::set8:
      store_u8(m, w + q.offset, q.value);
      break;
    // The halfword is stored low byte first, so a state cue at offset 9 sets two bytes at once:
    // value 11 gives +9 = 11 and +10 = 0.
    case st07_cue_op::set16:
      port::store_u16(m, w + q.offset, q.value);
      break;
    case st07_cue_op::or8:
      store_u8(m, w + q.offset, port::load_u8(m, w + q.offset) | q.value);
      break;
    case st07_cue_op::and8:
      store_u8(m, w + q.offset, port::load_u8(m, w + q.offset) & q.value);
      break;
    // The room lists place this cue first, so the cast, layer and wisp cues of the same frame are
    // applied after the room change call.
    case st07_cue_op::room:
      Stage_change_to_07(m, q.value);
      break;
    case st07_cue_op::layer_speed:
      guest_rec{m, layer}.set(kapu::kBgSpeedX, q.value);
      break;
    case st07_cue_op::layer_or:
      store_u8(m, layer, port::load_u8(m, layer) | q.value);
      break;
    case st07_cue_op::layer_and:
      store_u8(m, layer, port::load_u8(m, layer) & q.value);
      break;
    // For this cue the offset is x and the value is z. The spawn's result is dropped, so when the
    // pool is full the wisp is simply missing and the remaining cues still run.
    case st07_cue_op::wisp: {
      guest_rec v{m, vec};
      v.set(kapu::kSvX, q.offset);
      v.set(kapu::kSvY, kWispY);
      v.set(kapu::kSvZ, q.value);
      St07_fx13_spawn(m, vec);
      break;
    }
  }
}

// The cues of the current step frame, in their order; wisp positions go
// through a vector in the caller's frame.
void run_cues(module_instance* m, const st07_cue_list& c, uint32_t ev, uint32_t vec) {
  // The count is read once, so every cue in this pass is tested against the same frame. The match
  // is exact: a cue runs on each call that sees its frame number, and not at all if no call does.
  // Lists therefore need no sorting by frame, but cues sharing a frame take effect in list order.
  const int32_t f = port::load_s32(m, kapu::kEventStepCount);
  for (uint32_t i = 0; i < c.count; ++i)
    if (c.cues[i].frame == f) run_cue(m, ev, c.cues[i], vec);
}

// The exit request, the event's end, the player let go, the set's flag.
void leave(module_instance* m, const st07_cast_set& c, uint32_t ev) {
  uint32_t room = c.exit_room;
  // A stage_state of 0 skips the lookup. Set A asks for state 517 of stage 6 and goes to room 1 if
  // it reads 3, otherwise to room 4; set B has 0 here and goes to room 0 of stage 0x0D.
  if (c.stage_state != 0 && func_8003B2D4(m, c.exit_stage, c.stage_state) == kStateThree) room = c.room_if_3;
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, kExitRequest);
  req.set(kapu::kScrStage, c.exit_stage);
  req.set(kapu::kScrRoom, room);
  req.set(kapu::kScrTargetX, c.x);
  req.set(kapu::kScrTargetY, c.y);
  req.set(kapu::kScrTargetZ, c.z);
  req.set(kapu::kScrFacingAfter, c.facing);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, kExitFades);
  // The event's active field is cleared in the same call that files the request. The step byte
  // stays at kStepLeave, so a further call of the handler would file the request again.
  guest_rec{m, ev}.set(kapu::kEvActive, 0);
  func_8001D494(m, 0, 1, 0);
  guest_rec pl{m, kapu::kPl00Work};
  pl.set(kapu::kPl00Flags, pl.get(kapu::kPl00Flags) | kPlayerAlive);
  func_80042314(m, kapu::kPl00Work);
  Sce_flag_on(m, c.flag);
}

}  // namespace

// The cast event's handler: hold the player and read the set's file, wait
// 25 frames and fade in, start the script, play it until its end or a
// skip fades out, then leave for the next stage.
uint32_t St07_cast_event(module_instance* m, const st07_cast_set& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kCastStep)) {
    case kStepHold:
      // Until func_80042238 returns non-zero nothing is changed and the step stays at kStepHold,
      // so the hold is tried again on the next call.
      if (func_80042238(m, kapu::kPl00Work) != 0) {
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kPl00Mode, kHeldMode);
        pl.set(kapu::kPl00State, kHeldState);
        // Mode and state are overwritten, but the two flag fields are merged so that their other
        // bits survive the hold.
        pl.set(kapu::kPl00ActionFlags, pl.get(kapu::kPl00ActionFlags) | kHeldAction);
        pl.set(kapu::kPl00Flags, pl.get(kapu::kPl00Flags) & kHeldClear);
        func_8001D58C(m, c.cd_file);
        e.set(kCastStep, kStepLoad);
      }
      return 0;
    case kStepLoad:
      // Polled once per call; the countdown is not set until this returns non-zero, so the 25
      // frames come on top of the time the load takes.
      if (func_8001D878(m) != 0) {
        e.set(kapu::kEvTimer, kLoadWait);
        e.set(kCastStep, kStepWait);
      }
      return 0;
    case kStepWait: {
      // The test uses the value from before the decrement. Starting from 25, the first waiting
      // call reads 25 and the 25th reads 1, which starts the fade-in.
      const int32_t t = e.get(kapu::kEvTimer);
      e.set(kapu::kEvTimer, t - 1);
      if (t == 1) {
        func_80017C30(m, kFadeIn);
        e.set(kCastStep, kStepStart);
      }
      return 0;
    }
    case kStepStart:
      // This runs on the call after the fade-in was requested. It must come before the
      // fall-through, because the play step reads the script pointer set here and the step call
      // below needs the cast.
      St07_cast_script_start(m, c, ev);
      e.set(kCastStep, kStepPlay);
      [[fallthrough]];
    case kStepPlay:
      // The order of the tests matters: during a fade neither the script byte nor the skip is
      // looked at, so an end reached during the fade-in is acted on once that fade is over.
      // func_8001DE84 is called only if the current record does not begin with 255.
      if (!fading(m) && (port::load_u8(m, e.get(kapu::kEvScript)) == kCutEnded || func_8001DE84(m) != 0)) {
        func_80017C30(m, kFadeOut);
        e.set(kCastStep, kStepLeave);
      }
      [[fallthrough]];
    case kStepLeave:
      // Shared by the play and leave steps, so the scene keeps running under the fade-out instead
      // of freezing.
      Event_step_call(m, ev);
      func_8001EC0C(m);
      func_8001F070(m);
      // Tested after the frame's work, so the last frame of the fade-out is still stepped before
      // the exit is requested.
      if (e.get(kCastStep) == kStepLeave && !fading(m)) leave(m, c, ev);
      return 0;
    default:
      return 0;
  }
}

// The script's start: camera at the origin on the set's path, the first
// record, the cast of ten spawned.
uint32_t St07_cast_script_start(module_instance* m, const st07_cast_set& c, uint32_t ev) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, c.path);
  guest_rec{m, ev}.set(kapu::kEvScript, c.first_script);
  // The records are 20 bytes apart, so the ten span 200 bytes. For set A that is 0x80106164 up to
  // 0x8010622C, exactly where its camera path starts; for set B the tenth lies at 0x80106394 + 180
  // = 0x80106448.
  for (uint32_t i = 0; i < kCastCount; ++i) func_8001EAE8(m, c.spawns + kSpawnRecBytes * i);
  return 0;
}

// A step routine: its cues of the current step frame.
uint32_t St07_cast_cues(module_instance* m, const st07_cue_list& c, uint32_t ev) {
  // Eight bytes are reserved in the guest frame because St07_fx13_spawn takes its position by
  // guest address. Each wisp cue refills the same vector, which is used up before the next cue.
  fn_frame f(m, kWispVecBytes);
  run_cues(m, c, ev, f.local(0));
  return 0;
}

// Cast B's cut 6: its cues, then every frame cast 1 lets go (+12 = 0) once
// cast 2's animation reaches a frame record beginning with 9.
uint32_t St07_castB_cut6(module_instance* m, const st07_cue_list& c, uint32_t ev) {
  fn_frame f(m, kWispVecBytes);
  run_cues(m, c, ev, f.local(0));
  // Checked after the cues and on every call, whatever the step count. The cue that sets member
  // 1's +12 to 1 on frame 0 therefore comes first, and this check can clear it from that same call
  // on.
  const uint32_t rec = guest_rec{m, cast(m, ev, kLetGoWatcher)}.get(kapu::kObjAnimRecord);
  if (port::load_u8(m, rec) == kLetGoFrame) guest_rec{m, cast(m, ev, kLetGoMember)}.set(kCastMode, 0);
  return 0;
}

// A wisp emitter at the point (three halfwords); the work, or 0 when the
// 72-byte pool is full.
uint32_t St07_fx13_spawn(module_instance* m, uint32_t pos) {
  fn_frame f(m);
  // The position is read only once a work has been obtained, so a full pool leaves nothing half
  // written.
  const uint32_t w = func_80031618(m);
  if (w == 0) return 0;
  guest_rec e{m, w};
  guest_rec v{m, pos};
  e.set(kFxKind, kWispKind);
  e.set(kapu::kObjClass, kWispKind);
  e.set(kapu::kObjFlags, 1);
  e.set(kFxX, v.get(kapu::kSvX));
  e.set(kFxY, v.get(kapu::kSvY));
  e.set(kapu::kObjSubtype, 0);
  e.set(kFxZ, v.get(kapu::kSvZ));
  // Merged rather than assigned, unlike the flags above, so run flags already in the new work are
  // kept.
  e.set(kapu::kObjRunFlags, e.get(kapu::kObjRunFlags) | kWispKeep);
  return w;
}

namespace {
using op = st07_cue_op;

// Cue shorthands: state n (+9 = n, +10 = 0), shown and hidden, the mode
// byte +12, the pose byte +272, the bytes +9 and +10 alone, heading, the
// 80-byte prop's position, room change, background layers, wisps.
constexpr st07_cue state(int16_t f, uint8_t k, int32_t n) { return {f, k, op::set16, 9, n}; }
// Only bit 1 of the member's first byte changes: show ORs in 0x02 and hide ANDs with 0xFD, leaving
// the other seven bits as they were.
constexpr st07_cue show(int16_t f, uint8_t k) { return {f, k, op::or8, 0, 0x02}; }
constexpr st07_cue hide(int16_t f, uint8_t k) { return {f, k, op::and8, 0, 0xFD}; }
constexpr st07_cue mode(int16_t f, uint8_t k, int32_t v) { return {f, k, op::set8, 12, v}; }
constexpr st07_cue pose(int16_t f, uint8_t k, int32_t v) { return {f, k, op::set8, 272, v}; }
// Unlike a state cue, byte9 leaves +10 alone and byte10 leaves +9 alone, so a member's sub-step or
// its state number can be set without resetting the other.
constexpr st07_cue byte9(int16_t f, uint8_t k, int32_t v) { return {f, k, op::set8, 9, v}; }
constexpr st07_cue byte10(int16_t f, uint8_t k, int32_t v) { return {f, k, op::set8, 10, v}; }
constexpr st07_cue heading(int16_t f, uint8_t k, int32_t v) { return {f, k, op::set16, 86, v}; }
// The prop is always cast member 9, the last of the ten. Its position is three halfwords at +56,
// +58 and +60, each needing a cue of its own.
constexpr st07_cue prop_x(int16_t f, int32_t v) { return {f, 9, op::set16, 56, v}; }
constexpr st07_cue prop_y(int16_t f, int32_t v) { return {f, 9, op::set16, 58, v}; }
constexpr st07_cue prop_z(int16_t f, int32_t v) { return {f, 9, op::set16, 60, v}; }
constexpr st07_cue room(int16_t f, int32_t r) { return {f, 0, op::room, 0, r}; }
// The layer cues carry the layer's record index in the offset field. Speeds are negative here and
// are stored as halfwords; layer_on sets flag bits 0 and 1, and layer_off clears the same two.
constexpr st07_cue layer_speed(int16_t f, int32_t i, int32_t v) { return {f, 0, op::layer_speed, i, v}; }
constexpr st07_cue layer_on(int16_t f, int32_t i) { return {f, 0, op::layer_or, i, 3}; }
constexpr st07_cue layer_off(int16_t f, int32_t i) { return {f, 0, op::layer_and, i, 0xFC}; }
constexpr st07_cue wisp(int16_t f, int32_t x, int32_t z) { return {f, 0, op::wisp, x, z}; }

// The length is taken from the array type, so adding a cue needs no separate count. The list keeps
// only a pointer, so the array must outlive it, as the namespace-scope arrays below do.
template <size_t N>
constexpr st07_cue_list list(const st07_cue (&c)[N]) {
  return {c, N};
}

constexpr st07_cast_set kSetA{0x20000008, 0x80106164, 0x8010622C, 0x80106354,
                              6, 4, 517, 1, 0, 0, -450, 2048, 25};
// QUIRK: set B's camera path is also its tenth spawn record's address.
constexpr st07_cast_set kSetB{0x20000011, 0x80106394, 0x80106448, 0x801065E4,
                              0x0D, 0, 0, 0, 1800, -129, 80, 2048, 84};

// The layers' speeds and flags when the cast enters room 7, off in room 5.
#define ST07_ROOM7_LAYERS                                                                          \
  layer_speed(0, 0, -128), layer_speed(0, 2, -360), layer_speed(0, 4, -360), layer_speed(0, 5, -360), \
      layer_speed(0, 6, -360), layer_on(0, 0), layer_on(0, 2), layer_on(0, 4), layer_on(0, 5),       \
      layer_on(0, 6)
// Shared by both scenes' room 6 lists: five wisps, all spawned on frame 0.
#define ST07_ROOM6_WISPS \
  wisp(0, 184, 300), wisp(0, 70, 270), wisp(0, 63, 180), wisp(0, 63, 40), wisp(0, 200, 140)

constexpr st07_cue kARoom7[] = {room(0, 7),  show(0, 0),  state(0, 4, 1), state(0, 5, 2),
                                state(0, 6, 3), state(0, 7, 4), state(0, 8, 8), ST07_ROOM7_LAYERS};
constexpr st07_cue kBRoom7[] = {room(0, 7),  show(0, 0),  state(0, 4, 1), state(0, 5, 1),
                                state(0, 6, 1), state(0, 7, 1), state(0, 8, 1), ST07_ROOM7_LAYERS};
// Used by both scenes. It hides member 0, shown in room 7, and clears the flags of the same five
// layers (0, 2, 4, 5 and 6) that room 7 turned on; their speeds are left as set.
constexpr st07_cue kRoom5[] = {room(0, 5),     hide(0, 0),     layer_off(0, 0), layer_off(0, 2),
                               layer_off(0, 4), layer_off(0, 5), layer_off(0, 6)};
// Shows members 1 to 8 on frame 0 and places the prop. Member 1's +12 is 1 from frame 0 and
// returns to 0 on frame 30.
constexpr st07_cue kARoom6[] = {
    room(0, 6),  mode(0, 1, 1), state(0, 1, 1), show(0, 1), state(0, 2, 0), show(0, 2),
    state(0, 3, 0), show(0, 3), show(0, 4),  state(0, 5, 2), show(0, 5), show(0, 6),
    show(0, 7),  show(0, 8),  ST07_ROOM6_WISPS,
    // QUIRK: only the prop's +9; its +10 keeps its value.
    byte9(0, 9, 2), prop_x(0, 240), prop_y(0, -70), prop_z(0, 124),
    mode(30, 1, 0), state(90, 7, 4)};
// Members 1 and 2 get +12 = 1 here and this list never clears it; the first cues of kBCut4 and
// kBCut5 do so, for member 1 and member 2 in turn.
constexpr st07_cue kBRoom6[] = {
    room(0, 6),  mode(0, 1, 1), state(0, 1, 6), show(0, 1), mode(0, 2, 1), state(0, 2, 2),
    show(0, 2),  show(0, 3),  show(0, 4),  show(0, 5), show(0, 6), show(0, 7), show(0, 8),
    ST07_ROOM6_WISPS};
#undef ST07_ROOM7_LAYERS
#undef ST07_ROOM6_WISPS

constexpr st07_cue kACut4[] = {state(0, 1, 2), state(150, 1, 3)};
// The byte10 cue on frame 10 puts member 5's +10 back to 0 without touching the state number in
// +9.
constexpr st07_cue kACut5[] = {state(0, 2, 1), show(0, 2), byte10(10, 5, 0), state(60, 7, 4),
                               state(65, 4, 1)};
constexpr st07_cue kACut6[] = {state(0, 1, 4), state(60, 1, 5)};
// The prop starts at (384, -200, 0) in state byte 0, then on frame 30 jumps to x = -128 and takes
// state 1. Member 8 has +12 = 1 from frame 0 until frame 40.
constexpr st07_cue kACut7[] = {
    pose(0, 6, 10),  state(0, 8, 6),   mode(0, 8, 1),  prop_x(0, 384), prop_y(0, -200), byte9(0, 9, 0),
    prop_z(0, 0),    prop_x(30, -128), prop_y(30, -200), state(30, 9, 1), prop_z(30, 0), mode(40, 8, 0),
    pose(40, 8, 9),  state(60, 5, 2)};

constexpr st07_cue kBCut4[] = {mode(0, 1, 0), state(80, 1, 7)};
constexpr st07_cue kBCut5[] = {mode(0, 2, 0), state(30, 2, 3), state(320, 2, 4)};
// Member 1's +12 has no clearing cue here; St07_castB_cut6 clears it when member 2's animation
// reaches the right record. Member 2's own +12 is 1 from frame 10 to frame 193.
constexpr st07_cue kBCut6[] = {hide(0, 3),    mode(0, 1, 1), state(0, 1, 8), state(0, 2, 5),
                               mode(10, 2, 1), mode(193, 2, 0)};
constexpr st07_cue kBCut7[] = {state(0, 2, 6)};
constexpr st07_cue kBCut8[] = {state(0, 1, 9)};
constexpr st07_cue kBCut9[] = {state(0, 1, 10)};
// Members 4 to 8 take state 7 and pose 9 one after another: 4 on frame 120, 5 and 6 on 123, 7 on
// 129 and 8 on 131.
constexpr st07_cue kBCut10[] = {
    state(0, 1, 11),   show(0, 3),        heading(0, 5, 2389), heading(0, 6, 1365), state(0, 2, 7),
    mode(0, 2, 1),     mode(120, 2, 0),   state(120, 4, 7),    pose(120, 4, 9),     state(123, 5, 7),
    pose(123, 5, 9),   state(123, 6, 7),  pose(123, 6, 9),     state(129, 7, 7),    pose(129, 7, 9),
    state(131, 8, 7),  pose(131, 8, 9)};

constexpr st07_cue_list kARoom7List = list(kARoom7), kRoom5List = list(kRoom5),
                        kARoom6List = list(kARoom6), kACut4List = list(kACut4),
                        kACut5List = list(kACut5), kACut6List = list(kACut6), kACut7List = list(kACut7);
constexpr st07_cue_list kBRoom7List = list(kBRoom7), kBRoom6List = list(kBRoom6),
                        kBCut4List = list(kBCut4), kBCut5List = list(kBCut5), kBCut6List = list(kBCut6),
                        kBCut7List = list(kBCut7), kBCut8List = list(kBCut8), kBCut9List = list(kBCut9),
                        kBCut10List = list(kBCut10);

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

// Binds each guest address to a shared body plus its constant data, so most step routines differ
// only in their cue list. kRoom5List is bound at two addresses, one per scene, and a change to it
// affects both. St07_castB_cut6 is the one step routine with code of its own.
PORT_GAME_FILE(st07_cast_events,
    PORT_LIB_FN(0x80100D9C, St07_castA_room7, kARoom7List),
    PORT_LIB_FN(0x80100ED0, St07_castA_room5, kRoom5List),
    PORT_LIB_FN(0x80100F8C, St07_castA_room6, kARoom6List),
    PORT_LIB_FN(0x8010117C, St07_castA_cut4, kACut4List),
    PORT_LIB_FN(0x801011C4, St07_castA_cut5, kACut5List),
    PORT_LIB_FN(0x80101258, St07_castA_cut6, kACut6List),
    PORT_LIB_FN(0x801012A0, St07_castA_cut7, kACut7List),
    PORT_LIB_FN(0x8010136C, St07_castA_script_start, kSetA),
    PORT_LIB_FN(0x80101430, St07_castA_event, kSetA),
    PORT_LIB_FN(0x801016DC, St07_castB_room7, kBRoom7List),
    PORT_LIB_FN(0x80101810, St07_castB_room5, kRoom5List),
    PORT_LIB_FN(0x801018CC, St07_castB_room6, kBRoom6List),
    PORT_LIB_FN(0x80101A54, St07_castB_cut4, kBCut4List),
    PORT_LIB_FN(0x80101A98, St07_castB_cut5, kBCut5List),
    PORT_LIB_FN(0x80101AFC, St07_castB_cut6, kBCut6List),
    PORT_LIB_FN(0x80101BB8, St07_castB_cut7, kBCut7List),
    PORT_LIB_FN(0x80101BE0, St07_castB_cut8, kBCut8List),
    PORT_LIB_FN(0x80101C08, St07_castB_cut9, kBCut9List),
    PORT_LIB_FN(0x80101C30, St07_castB_cut10, kBCut10List),
    PORT_LIB_FN(0x80101D5C, St07_castB_script_start, kSetB),
    PORT_LIB_FN(0x80101E20, St07_castB_event, kSetB),
    PORT_FN(0x80104E7C, St07_fx13_spawn))
