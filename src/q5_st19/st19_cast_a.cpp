/*
 * Runs two event-scene actors frame by frame, with their state logic held in constant rows instead
 * of separate routines. A main routine calls the routine that the work's state byte selects, then
 * keeps the position history, poses or animates the body and steps the face script. Set-up acts at
 * step 0 and moves on to the next state. The shared state routine then reads a row: an optional
 * one-time placement, cues matched against the event step's frame counter, and a walk along z. The
 * step, hold and walk-count bytes in the work carry the progress from one frame to the next.
 */
#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_cast_a.h"

#include <iterator>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st19 {
namespace {

// The state tables (overlay data).
constexpr uint32_t kStates = 0x80119858;
// Indexed by the state byte at four bytes an entry, like kStates: state 1 is read from 0x80119D6C.
constexpr uint32_t kStatesD = 0x80119D68;

constexpr field<uint8_t> kState{9};
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
// Not 0: after_state holds the pose instead of playing the animation.
constexpr field<uint8_t> kHold{13};
// Only tested against 0, so it serves as a walking flag although it is raised by counting.
constexpr field<uint8_t> kWalkCount{14};
constexpr field<uint32_t> kAngleWord{84};  // angle x and heading
constexpr uint32_t kFaceBlock = 1248;
constexpr uint32_t kPrevBlockBytes = 24;
constexpr uint32_t kAngleBytes = 8;

// The set-up: scale one eighth, colour 0x4210, animation 2, face pair 0.
constexpr int16_t kScale = 512;
constexpr uint16_t kColour = 0x4210;
constexpr uint32_t kSetupAnim = 2;
constexpr uint32_t kSetupPair = 0;

// The fourth actor's set-up: angle x 0 and heading 1024 in one word,
// animation 1, script 1.
constexpr uint32_t kSetupDAngles = 0x04000000;
constexpr uint32_t kSetupDAnim = 1;
constexpr int32_t kSetupDScript = 1;

// Writes the colour too, so both set-ups get scale and colour from this one call.
void set_scale(guest_rec& w) {
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
}

// Copies whole words, so n should be a multiple of 4; an n of 6 would copy 8 bytes.
void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

void start_anim(module_instance* m, uint32_t work, uint32_t anim) {
  func_800322A8(m, work, anim, 0);
}

// The pair goes on as an unsigned index, so callers must filter out kCastANone first: -1 would
// become 0xFFFFFFFF.
void start_pair(module_instance* m, const cast_uv_script16_tables& faces, uint32_t work,
                int32_t pair) {
  Cast_uv_script16_start(m, faces, work + kFaceBlock, uint32_t(pair));
}

int32_t step_frame(module_instance* m) { return int32_t(load_u32(m, kapu::kEventStepCount)); }

// Each action has its own "nothing" value and is skipped independently, so a cue may change the
// face and leave the body animation running. Part 0 means no write, which is why offset 0 of the
// work cannot be a cue's target.
void run_cue(module_instance* m, const cast_uv_script16_tables& faces, guest_rec& w,
             const cast_a_cue& q) {
  if (q.anim != kCastANone) start_anim(m, w.addr, uint32_t(q.anim));
  if (q.part != 0) store_u8(m, w.addr + q.part, q.part_value);
  if (q.pair != kCastANone) start_pair(m, faces, w.addr, q.pair);
  if (q.release_hold) w.set(kHold, 0);
  if (q.stop_walk) w.set(kWalkCount, 0);
}

// Runs the one-time part of a state. The caller checks that the step is 0, and the increment at
// the end keeps later frames from placing the actor again until something clears the step.
void place(module_instance* m, guest_rec& w, const cast_a_state& c) {
  if (c.y0) w.set(kapu::kObjPosY, int16_t(0));
  // kCastAKeep lies outside the 16-bit range, so it cannot be mistaken for a real coordinate or
  // heading, negative ones such as -100 included.
  if (c.x != kCastAKeep) w.set(kapu::kObjPosX, int16_t(c.x));
  if (c.heading != kCastAKeep) w.set(kapu::kObjHeading, int16_t(c.heading));
  if (c.z != kCastAKeep) w.set(kapu::kObjPosZ, int16_t(c.z));
  if (c.anim != kCastANone) start_anim(m, w.addr, uint32_t(c.anim));
  if (c.part != 0) store_u8(m, w.addr + c.part, c.part_value);
  if (c.pair != kCastANone) start_pair(m, c.faces, w.addr, c.pair);
  // Cleared even when the row starts no animation, so after_state plays the animation from this
  // frame on.
  w.set(kHold, 0);
  if (c.walk) w.set(kWalkCount, w.get(kWalkCount) + 1);
  w.set(kSubState, w.get(kSubState) + 1);
}

}  // namespace

// After the state: the previous position and angles kept, the pose held
// or the animation played one tick, the face stepped.
void after_state(module_instance* m, guest_rec& w, const cast_uv_grid& grid) {
  // Taken after the state routine has run, so the saved position already includes this frame's
  // placement or walk step.
  copy_bytes(m, w.addr + kapu::kObjPos, w.addr + kapu::kObjPrevPos, kPrevBlockBytes);
  copy_bytes(m, w.addr + kapu::kObjAngles, w.addr + kapu::kObjPrevAngles, kAngleBytes);
  if (w.get(kHold) != 0) {
    func_80033A28(m, w.addr);
    func_8003346C(m, w.addr);
  } else {
    func_80032488(m, w.addr);
  }
  // Stepped whether the pose is held or not; a face script started by this frame's state gets its
  // first step in the same frame.
  Cast_uv_script16_step(m, grid, w.addr, w.addr + kFaceBlock);
}

// The actor's frame: its state routine, then the history, pose and face.
uint32_t St19_castA_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The state byte is read before the call, so a state change made by the routine takes effect on
  // the next frame.
  call_address(m, load_u32(m, kStates + 4 * w.get(kState)), work);
  after_state(m, w, kSt19CastAGrid);
  return 0;
}

// The fourth actor's frame: its state routine called with (work, 0, 0).
uint32_t St19_castD_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kStatesD + 4 * w.get(kState)), work, 0u, 0u);
  after_state(m, w, kSt19CastDGrid);
  return 0;
}

// Sets the fourth actor up once (step 0): heading 1024, scale and colour,
// drawn, the class's model, animation 1 and script 1; then the next state
// at step 1.
uint32_t St19_castD_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSubState) != 0) return 0;
  // One store fills two halfwords: the low half gives angle x 0, the high half 0x0400 gives
  // heading 1024.
  w.set(kAngleWord, kSetupDAngles);
  set_scale(w);
  w.set(kapu::kObjAngleZ, int16_t(0));
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  start_anim(m, work, kSetupDAnim);
  start_pair(m, kSt19CastDFaces, work, kSetupDScript);
  w.set(kHold, 0);
  // The next state is entered at step 1, not 0, so a row with `placed` set would skip its
  // placement if reached directly from here.
  w.set(kState, w.get(kState) + 1);
  w.set(kSubState, w.get(kSubState) + 1);
  return 0;
}

// Sets the actor up once (step 0): angles 0, scale and colour, drawn, its
// model, animation 2 and face pair 0, walking; then the next state at step 1.
uint32_t St19_castA_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSubState) != 0) return 0;
  // Clears angle x and heading together; angle z needs its own store below.
  w.set(kAngleWord, 0);
  set_scale(w);
  w.set(kapu::kObjAngleZ, int16_t(0));
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  start_anim(m, work, kSetupAnim);
  start_pair(m, kSt19CastAFaces, work, kSetupPair);
  w.set(kHold, 0);
  // Makes the count nonzero, which lets a following state with a walk step move the actor without
  // a placement of its own.
  w.set(kWalkCount, w.get(kWalkCount) + 1);
  w.set(kState, w.get(kState) + 1);
  w.set(kSubState, w.get(kSubState) + 1);
  return 0;
}

// A state: its placement at step 0, then the cue of this frame (frames
// compared exactly), then the walk.
uint32_t St19_castA_state(module_instance* m, const cast_a_state& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (c.placed && w.get(kSubState) == 0) place(m, w, c);
  const int32_t t = step_frame(m);
  // At most one cue runs per call and the first match wins, so rows need not be in frame order but
  // should not repeat a frame. Nothing records that a cue has run: a frame the counter skips loses
  // its cue, and a frame seen twice runs it twice.
  for (size_t i = 0; i < c.cue_count; ++i) {
    if (c.cues[i].t != t) continue;
    run_cue(m, c.faces, w, c.cues[i]);
    break;
  }
  // Comes after the cues, so a cue that stops the walk already prevents the move on its own frame:
  // kWalkIn does not move on frame 90.
  if (c.walk_step != 0 && w.get(kWalkCount) != 0)
    w.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) - c.walk_step));
  return 0;
}

namespace {

// -1 rather than 0, because face pair 0 is a real one, used by the first actor's set-up.
constexpr int32_t N = kCastANone;
constexpr int32_t K = kCastAKeep;
// The two part-cell bytes the states write.
constexpr uint32_t kPartA = 264, kPartB = 276;

// Cues: {frame, animation, part byte, value, face pair, hold released,
// walk stopped}.
constexpr cast_a_cue kWalkInCues[] = {{155, 3, 0, 0, N, false, false},
                                      {90, N, 0, 0, 1, false, true}};
constexpr cast_a_cue kAnim4Cues[] = {{10, N, 0, 0, 8, false, false},
                                     {22, N, 0, 0, 7, false, false}};
constexpr cast_a_cue kAnim5Cues[] = {{10, N, 0, 0, 8, false, false}};
// In playing order: pair 11 at frame 5, 12 at 20, 11 again at 40, 13 at 90 and 14 at 105.
constexpr cast_a_cue kCues11To14[] = {
    {5, N, 0, 0, 11, false, false},  {40, N, 0, 0, 11, false, false},
    {20, N, 0, 0, 12, false, false}, {90, N, 0, 0, 13, false, false},
    {105, N, 0, 0, 14, false, false}};
constexpr cast_a_cue kAnim6Cues[] = {{10, N, 0, 0, 15, false, false},
                                     {30, N, 0, 0, 15, false, false}};
// The same pair is started again each time, so its script replays at each of the four frames.
constexpr cast_a_cue kCues17[] = {{1, N, 0, 0, 17, false, false},
                                  {30, N, 0, 0, 17, false, false},
                                  {50, N, 0, 0, 17, false, false},
                                  {80, N, 0, 0, 17, false, false}};
constexpr cast_a_cue kAnim7Cues[] = {{5, N, 0, 0, 19, false, false},
                                     {60, N, 0, 0, 18, false, false}};
constexpr cast_a_cue kAnim8Cues[] = {{30, N, 0, 0, 21, false, false},
                                     {135, N, 0, 0, 22, false, false},
                                     {140, N, 0, 0, 23, false, false},
                                     {150, N, 0, 0, 23, false, false}};
constexpr cast_a_cue kAnim9Cues[] = {{10, N, 0, 0, 25, false, false},
                                     {105, N, 0, 0, 25, false, false},
                                     {80, N, 0, 0, 26, false, false},
                                     {170, N, 0, 0, 24, false, false}};
constexpr cast_a_cue kAnim10Cues[] = {{105, N, 0, 0, 24, false, false},
                                      {10, 10, 0, 0, 25, false, false}};
// The cue at 155 also releases the hold; otherwise after_state could keep holding the pose and not
// play animation 11.
constexpr cast_a_cue kAnim11Cues[] = {{200, N, 0, 0, 29, false, false},
                                      {170, N, 0, 0, 28, false, false},
                                      {155, 11, kPartB, 20, 27, true, false}};

// Expands to two initialisers, the list and its length, so the count follows the array when cues
// are added or removed.
#define CUES(list) list, std::size(list)
// States: {placed, animation, pair, heading, x, z, y 0, part byte, value,
// walk counted, cues, walk step}.
constexpr cast_a_state kWalkIn{false, N, N, K, K, K, false, 0, 0, false, CUES(kWalkInCues), 3};
constexpr cast_a_state kAnim4{true, 4, 4, 1024, -100, 100, false, kPartA, 19, false, CUES(kAnim4Cues), 0};
constexpr cast_a_state kAnim5{true, 5, 7, K, K, K, false, kPartA, 4, false, CUES(kAnim5Cues), 0};
// Not placed, so the step byte, position and body animation stay as the previous state left them;
// only the face changes.
constexpr cast_a_state kCues11_14{false, N, N, K, K, K, false, 0, 0, false, CUES(kCues11To14), 0};
constexpr cast_a_state kAnim6{true, 6, N, K, K, K, false, 0, 0, false, CUES(kAnim6Cues), 0};
constexpr cast_a_state kCues17State{false, N, N, K, K, K, false, 0, 0, false, CUES(kCues17), 0};
constexpr cast_a_state kAnim7{true, 7, 18, K, K, K, false, 0, 0, false, CUES(kAnim7Cues), 0};
constexpr cast_a_state kAnim8{true, 8, 20, K, K, K, false, 0, 0, false, CUES(kAnim8Cues), 0};
// Sets z to 300 and has no cues; its placement still clears the hold and raises the step.
constexpr cast_a_state kPlaceZ300{true, N, N, K, K, 300, false, 0, 0, false, nullptr, 0, 0};
constexpr cast_a_state kAnim9{true, 9, 24, K, K, 100, false, 0, 0, false, CUES(kAnim9Cues), 0};
constexpr cast_a_state kAnim10At10{false, N, N, K, K, K, false, 0, 0, false, CUES(kAnim10Cues), 0};
constexpr cast_a_state kAnim11At155{false, N, N, K, K, K, false, 0, 0, false, CUES(kAnim11Cues), 0};
// Placement and walk happen in the same call: z is set to 150 and leaves the first call at 142,
// then 134 after the second.
constexpr cast_a_state kWalkFast{true, 1, 31, 0, 60, 150, true, kPartB, 7, true, nullptr, 0, 8};
#undef CUES

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castA_walk_in = St19_castA_state;
// These names all refer to the one shared routine; the row paired with each in the table at the
// end makes them differ.
constexpr auto St19_castA_anim4 = St19_castA_state;
constexpr auto St19_castA_anim5 = St19_castA_state;
constexpr auto St19_castA_cues_11_14 = St19_castA_state;
constexpr auto St19_castA_anim6 = St19_castA_state;
constexpr auto St19_castA_cues_17 = St19_castA_state;
constexpr auto St19_castA_anim7 = St19_castA_state;
constexpr auto St19_castA_anim8 = St19_castA_state;
constexpr auto St19_castA_place_z300 = St19_castA_state;
constexpr auto St19_castA_anim9 = St19_castA_state;
constexpr auto St19_castA_anim10_at_10 = St19_castA_state;
constexpr auto St19_castA_anim11_at_155 = St19_castA_state;
constexpr auto St19_castA_walk_fast = St19_castA_state;

// Cast D's cues: {frame, animation, part byte, value, script, hold released,
// walk stopped}.
constexpr cast_a_cue kCues[] = {
    {186, 2, 0, 0, 4, false, false}, {235, N, 0, 0, 5, false, false},
    {260, 3, 0, 0, 6, false, false}, {360, N, 0, 0, 8, false, false},
    {532, N, 0, 0, 8, false, false}, {380, N, 0, 0, 7, false, false},
    {500, 4, 0, 0, N, false, false}, {600, 5, 0, 0, N, false, false},
};
// Names its face tables explicitly, because the default member value would take the scripts from
// the first actor's tables.
constexpr cast_a_state kCueState{false, N, N, K, K, K, false, 0, 0, false,
                                 kCues, std::size(kCues), 0, kSt19CastDFaces};

// Cast D's routine under the name this stage's catalogue gives it.
constexpr auto St19_castD_cues = St19_castA_state;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

// Entries with a row hand it to the shared routine as its `c` argument, so name and row must be
// kept together when an entry is changed.
PORT_GAME_FILE(st19_cast_a,
    PORT_FN(0x80113048, St19_castA_main),
    PORT_FN(0x80113134, St19_castA_setup),
    PORT_LIB_FN(0x801131F0, St19_castA_walk_in, kWalkIn),
    PORT_LIB_FN(0x8011327C, St19_castA_anim4, kAnim4),
    PORT_LIB_FN(0x80113350, St19_castA_anim5, kAnim5),
    PORT_LIB_FN(0x801133E0, St19_castA_cues_11_14, kCues11_14),
    PORT_LIB_FN(0x80113460, St19_castA_anim6, kAnim6),
    PORT_LIB_FN(0x801134E4, St19_castA_cues_17, kCues17State),
    PORT_LIB_FN(0x80113548, St19_castA_anim7, kAnim7),
    PORT_LIB_FN(0x801135FC, St19_castA_anim8, kAnim8),
    PORT_LIB_FN(0x801136DC, St19_castA_place_z300, kPlaceZ300),
    PORT_LIB_FN(0x80113708, St19_castA_anim9, kAnim9),
    PORT_LIB_FN(0x801137F0, St19_castA_anim10_at_10, kAnim10At10),
    PORT_LIB_FN(0x80113874, St19_castA_anim11_at_155, kAnim11At155),
    PORT_LIB_FN(0x80113930, St19_castA_walk_fast, kWalkFast),
    PORT_FN(0x80114CC0, St19_castD_main),
    PORT_FN(0x80114DAC, St19_castD_setup),
    PORT_LIB_FN(0x80114E60, St19_castD_cues, kCueState))
