/*
 * Plays scripted scenes on one figure by running timed cues against a per-scene clock. Each frame
 * the main routine saves the previous values, then calls a state routine through an address table.
 * The run routine calls the current behaviour, which steps one of the two cue lists, and then
 * moves the mouth. Cues only write fields and the shared mouth sequence; the main routine
 * afterwards compares them with the saved values and updates the animation and face cells that
 * differ. The saving must therefore come before the state routine.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_cue_actor.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjAnimPose;
using kapu::kObjColour;
using kapu::kObjFlags;

constexpr uint32_t kStates = 0x80131B10;
constexpr uint32_t kBehaviours = 0x80131B1C;
// Each entry is the address of a list of 16-bit mouth cells.
constexpr uint32_t kMouthSeqs = 0x80131B84;      // sequences 1..5
// Kept at a fixed address and not in the work, so actors running at the same time would share one
// sequence.
constexpr uint32_t kMouthSeq = 0x80137F84;       // the sequence playing
constexpr uint32_t kMouthSeqPrev = 0x80137F8C;   // ... at the frame's start
constexpr uint32_t kSceneWord = 0x80137F80;
constexpr uint32_t kSceneWordPrev = 0x80137F88;

constexpr field<uint8_t> kScene{10};
constexpr field<uint8_t> kStarted{11};
constexpr field<uint8_t> kChangeRequest{13};
constexpr field<uint8_t> kRequestedScene{14};
constexpr field<uint8_t> kPart4Group = kapu::obj_part_group(4);
constexpr field<int16_t> kActorFlags{1280};
constexpr field<int16_t> kActorFlagsPrev{1282};
// One word over the current flags and their previous copy, so both can be set in a single store.
constexpr field<uint32_t> kActorFlagsBoth{1280};
constexpr field<int16_t> kClock{1284};
// Covers +1284 to +1291, which ends with the mouth counter at +1290.
constexpr uint32_t kClearedA = 1284;  // clock .. mouth counter, 8 bytes
constexpr field<int16_t> kMouthCount{1290};
constexpr field<int16_t> kEyes{1292};
constexpr field<int16_t> kEyesPrev{1294};
constexpr field<int16_t> kMouth{1296};
constexpr field<int16_t> kMouthPrev{1298};
constexpr uint32_t kClearedB = 1292;  // the four cells, 8 bytes
constexpr field<int16_t> kRandom{1300};

constexpr uint32_t kAnimate = 0x0001, kTalking = 0x0004;
constexpr uint32_t kBothFlagsOn = 0x00010001;
constexpr uint32_t kDrawn = 0x02;
constexpr uint32_t kScale = 0x0200;
constexpr uint32_t kColourLit = 0x4210, kColourDimOdd = 0x3126, kColourDimEven = 0x3547;
// Each constant packs two numbers, 15 and 16 for the eyes, 17 and 18 for the mouth.
constexpr uint32_t kEyePair = 0x0010000F, kMouthPair = 0x00120011;
constexpr uint32_t kCellW = 51, kCellH = 55, kCellColumns = 5;
// The period is used as a bit mask, so it must stay a power of two.
constexpr uint32_t kMouthPeriod = 16, kMouthFrames = 3;

// What a cue writes.
enum class act : uint8_t {
  talk_on,
  talk_off,
  animate_on,
  animate_off,
  mouth,
  eyes,
  anim,
  sequence,
  behaviour,
  anim_prev,
  part4_group,
  eyes_prev,
  mouth_prev,
};

// A scene's cue: on clock value `at` (kStart: when the scene starts).
struct cue {
  uint8_t scene;
  // Signed, so that it can hold kStart.
  int16_t at;
  act what;
  // Ignored by the four talk and animate cues, which carry 0 here.
  uint8_t value;
};
// Lies below 0, the clock's first value, which keeps the start cues apart from those of the first
// counted frame.
constexpr int16_t kStart = -1;

// Cue list A: scenes 0 to 4.
constexpr cue kCuesA[] = {
    {0, kStart, act::anim, 1}, {0, kStart, act::animate_off, 0}, {0, kStart, act::sequence, 4},
    {0, kStart, act::eyes, 7}, {0, kStart, act::mouth, 12},
    {1, kStart, act::anim, 1}, {1, kStart, act::animate_off, 0}, {1, kStart, act::sequence, 1},
    {1, kStart, act::eyes, 0}, {1, kStart, act::mouth, 3},
    {2, kStart, act::anim, 1}, {2, kStart, act::animate_off, 0}, {2, kStart, act::sequence, 1},
    {2, kStart, act::eyes, 1}, {2, kStart, act::mouth, 3},
    {3, kStart, act::animate_on, 0}, {3, kStart, act::sequence, 2}, {3, kStart, act::eyes, 4},
    {3, kStart, act::mouth, 4},
    {4, kStart, act::anim, 2}, {4, kStart, act::sequence, 3}, {4, kStart, act::eyes, 6},
    {4, kStart, act::mouth, 9},
    {0, 9, act::talk_on, 0}, {0, 209, act::mouth, 12}, {0, 209, act::talk_off, 0},
    {1, 39, act::talk_on, 0}, {1, 69, act::mouth, 3}, {1, 69, act::talk_off, 0},
    {2, 14, act::talk_on, 0}, {2, 114, act::talk_on, 0},
    {2, 84, act::mouth, 3}, {2, 84, act::talk_off, 0},
    {2, 194, act::mouth, 3}, {2, 194, act::talk_off, 0},
    {2, 219, act::eyes, 2}, {2, 220, act::eyes, 3}, {2, 223, act::eyes, 2},
    {3, 19, act::talk_on, 0}, {3, 99, act::talk_on, 0},
    {3, 79, act::mouth, 4}, {3, 79, act::talk_off, 0},
    {3, 209, act::mouth, 4}, {3, 209, act::talk_off, 0},
    {3, 254, act::mouth, 5}, {3, 254, act::eyes, 5},
    {4, 9, act::mouth, 7}, {4, 34, act::mouth, 8},
    {4, 44, act::talk_on, 0}, {4, 114, act::talk_on, 0}, {4, 189, act::talk_on, 0},
    {4, 99, act::mouth, 9}, {4, 99, act::talk_off, 0},
    {4, 109, act::anim, 3}, {4, 109, act::sequence, 4}, {4, 109, act::eyes, 7},
    {4, 109, act::mouth, 12},
    {4, 169, act::mouth, 12}, {4, 169, act::talk_off, 0},
    {4, 381, act::mouth, 12}, {4, 381, act::talk_off, 0},
};

// Cue list B: scenes 0, 1, 3, 5, 6, 8 and 9.
constexpr cue kCuesB[] = {
    {0, kStart, act::anim, 4}, {0, kStart, act::animate_off, 0}, {0, kStart, act::sequence, 4},
    {0, kStart, act::eyes, 7}, {0, kStart, act::mouth, 12},
    {0, kStart, act::eyes_prev, 255}, {0, kStart, act::mouth_prev, 255},
    {3, kStart, act::anim, 5}, {3, kStart, act::eyes, 8},
    {5, kStart, act::anim, 6}, {5, kStart, act::sequence, 5}, {5, kStart, act::eyes, 9},
    {5, kStart, act::mouth, 15}, {5, kStart, act::part4_group, 19},
    {6, kStart, act::anim, 7}, {6, kStart, act::part4_group, 4},
    {8, kStart, act::sequence, 4}, {8, kStart, act::eyes, 11}, {8, kStart, act::mouth, 4},
    {9, kStart, act::talk_on, 0}, {9, kStart, act::sequence, 3}, {9, kStart, act::eyes, 7},
    {0, 15, act::behaviour, 1}, {0, 15, act::animate_on, 0},
    {0, 39, act::talk_on, 0}, {0, 74, act::mouth, 12}, {0, 74, act::talk_off, 0},
    {1, 9, act::talk_on, 0}, {1, 79, act::mouth, 12}, {1, 79, act::talk_off, 0},
    {3, 4, act::talk_on, 0}, {3, 49, act::talk_on, 0}, {3, 89, act::talk_on, 0},
    {3, 29, act::mouth, 12}, {3, 29, act::talk_off, 0},
    {3, 84, act::mouth, 12}, {3, 84, act::talk_off, 0},
    {3, 147, act::mouth, 12}, {3, 147, act::talk_off, 0},
    {5, 9, act::talk_on, 0}, {5, 49, act::eyes, 10}, {5, 179, act::eyes, 10},
    {5, 53, act::eyes, 9}, {5, 183, act::eyes, 9},
    {5, 169, act::mouth, 15}, {5, 169, act::talk_off, 0},
    {6, 4, act::talk_on, 0}, {6, 169, act::talk_on, 0},
    {6, 39, act::eyes, 10}, {6, 199, act::eyes, 10}, {6, 43, act::eyes, 9}, {6, 203, act::eyes, 9},
    {6, 134, act::mouth, 15}, {6, 134, act::talk_off, 0},
    {6, 254, act::mouth, 15}, {6, 254, act::talk_off, 0},
    {8, 29, act::talk_on, 0}, {8, 29, act::anim, 8}, {8, 29, act::eyes, 7},
    {8, 64, act::mouth, 12}, {8, 64, act::talk_off, 0},
    {8, 114, act::mouth, 12}, {8, 114, act::talk_off, 0},
    {8, 184, act::mouth, 12}, {8, 184, act::talk_off, 0},
    {8, 254, act::mouth, 12}, {8, 254, act::talk_off, 0},
    {8, 69, act::talk_on, 0}, {8, 69, act::anim, 9},
    {8, 119, act::talk_on, 0}, {8, 199, act::talk_on, 0},
    {8, 89, act::anim_prev, 0}, {8, 124, act::anim_prev, 0},
    {8, 209, act::anim, 10},
    {9, 0, act::anim, 11}, {9, 189, act::anim, 12},
    {9, 244, act::anim, 13}, {9, 244, act::mouth, 16}, {9, 244, act::eyes, 12},
    {9, 244, act::talk_off, 0},
    {9, 274, act::anim, 12},
};

// Changes only the given bits, so talking and animating can be switched independently.
void set_flag_bits(guest_rec& w, uint32_t bits, bool on) {
  const uint32_t f = uint32_t(w.get(kActorFlags));
  w.set(kActorFlags, on ? (f | bits) : (f & ~bits));
}

void apply(module_instance* m, guest_rec& w, const cue& c) {
  switch (c.what) {
    case act::talk_on: set_flag_bits(w, kTalking, true); break;
    // Stopping the talk leaves the last mouth cell in place. Each talk_off in the two lists
    // therefore has a mouth cue on the same clock value to set the resting cell.
    case act::talk_off: set_flag_bits(w, kTalking, false); break;
    case act::animate_on: set_flag_bits(w, kAnimate, true); break;
    case act::animate_off: set_flag_bits(w, kAnimate, false); break;
    case act::mouth: w.set(kMouth, c.value); break;
    case act::eyes: w.set(kEyes, c.value); break;
    case act::anim: w.set(kObjAnimNumber, c.value); break;
    case act::sequence:
      // Sequence numbers start at 1, so a cue must not pass 0. Number 4 reads the address at
      // 0x80131B84 + 12.
      store_u32(m, kMouthSeq, load_u32(m, kMouthSeqs + 4 * (c.value - 1u)));
      break;
    // Takes effect on the next frame: by now this frame's colour is chosen and its behaviour
    // routine is already running.
    case act::behaviour: w.set(kapu::kObjBehaviour, c.value); break;
    // Makes the main routine see a change where there is none, which restarts the animation. In
    // scene 8 of list B, animation 9 starts at clock 69 and is restarted at 89 and 124.
    case act::anim_prev: w.set(kObjAnimPrev, c.value); break;
    case act::part4_group: w.set(kPart4Group, c.value); break;
    // The 255 used in list B differs from the cell set beside it, so the eyes are shown again even
    // if they already had that cell.
    case act::eyes_prev: w.set(kEyesPrev, c.value); break;
    case act::mouth_prev: w.set(kMouthPrev, c.value); break;
  }
}

template <size_t N>
void run_cues(module_instance* m, guest_rec& w, const cue (&list)[N], int32_t at) {
  // Read once before the loop; no cue writes the scene number.
  const uint32_t scene = w.get(kScene);
  // The whole list is searched on every call, so entries need not be sorted by clock. Cues that
  // share a clock value are applied in list order.
  for (const cue& c : list)
    if (c.scene == scene && c.at == at) apply(m, w, c);
}

// The scene's start (clock 0 and its start values), else the cue of the
// clock's value before this call's count.
template <size_t N>
void step_scene(module_instance* m, guest_rec& w, const cue (&list)[N]) {
  // The start takes a frame of its own. The next call runs the cues of clock 0, so a cue at 9
  // comes on the tenth call after the start.
  if (w.get(kStarted) == 0) {
    w.set(kStarted, 1);
    w.set(kClock, 0);
    run_cues(m, w, list, kStart);
    return;
  }
  const int32_t c = w.get(kClock);
  // The clock goes on counting after a scene's last cue; only a cleared kStarted sets it back to
  // 0.
  w.set(kClock, uint32_t(c + 1));
  run_cues(m, w, list, c);
}

// Eyes and mouth share the 51 by 55 grid of five columns; only the pair and the cell number
// differ.
void show_cell(module_instance* m, uint32_t work, uint32_t pair, int32_t cell) {
  const uint32_t o = func_8002D404(m, uint32_t(cell), kCellW, kCellH, kCellColumns);
  func_8002D320(m, load_u32(m, work + kapu::kObjModel.offset), pair, o);
}

}  // namespace

// The frame: previous copies, the colour (dim and flickering in behaviour
// 0), the state routine, then the animation and any face cell that changed.
uint32_t St05_cue_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // If no cue changes the number or this copy, the two stay equal and the animation continues.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  if (w.get(kapu::kObjBehaviour) != 0) {
    w.set(kObjColour, kColourLit);
  } else {
    // The lowest bit of the frame counter swaps the two dim colours every frame, which makes the
    // flicker.
    const bool odd = (port::load_u8(m, kapu::kFrameCounter) & 1) != 0;
    w.set(kObjColour, odd ? kColourDimOdd : kColourDimEven);
  }
  // The mouth step compares this copy with the new flags to notice that talking began or ended
  // during the frame.
  w.set(kActorFlagsPrev, uint32_t(w.get(kActorFlags)));
  w.set(kRandom, rand(m));
  w.set(kEyesPrev, uint32_t(w.get(kEyes)));
  w.set(kMouthPrev, uint32_t(w.get(kMouth)));
  store_u32(m, kSceneWordPrev, load_u32(m, kSceneWord));
  store_u32(m, kMouthSeqPrev, load_u32(m, kMouthSeq));
  call_address(m, load_u32(m, kStates + 4 * w.get(kapu::kObjState)), work, 0, 0);
  const uint32_t anim = w.get(kObjAnimNumber);
  // An unchanged animation either advances or, with kAnimate off, is set again at its current pose
  // and so stands still. A changed one starts at pose 0, whatever the flag says.
  if (anim == w.get(kObjAnimPrev)) {
    if (w.get(kActorFlags) & kAnimate) func_80032488(m, work);
    else func_800322A8(m, work, anim, w.get(kObjAnimPose));
  } else {
    func_800322A8(m, work, anim, 0);
  }
  // The mouth step may also have written a new cell, so this check must follow the state routine.
  if (w.get(kEyes) != w.get(kEyesPrev)) show_cell(m, work, kEyePair, w.get(kEyes));
  if (w.get(kMouth) != w.get(kMouthPrev)) show_cell(m, work, kMouthPair, w.get(kMouth));
  return 0;
}

// Set-up: flags animate, cells and clock cleared, drawn, the model, size,
// animation 0; the next state, and its behaviour in the same frame.
uint32_t St05_cue_actor_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  // Sets kAnimate in both the current and the previous flags, so the set-up itself does not look
  // like a change of the talk bit.
  w.set(kActorFlagsBoth, kBothFlagsOn);
  w.set(kapu::kObjAngleZ, 0);
  // Clears the previous cells as well, replacing the copies made at the frame's start. On this
  // frame a cell is shown only if a cue makes it differ from its previous copy.
  port::clear_bytes(m, work + kClearedB, 8);
  port::clear_bytes(m, work + kClearedA, 8);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kObjColour, 0);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  // The state is raised before this call, so the next frame does not repeat the set-up.
  return St05_cue_actor_run(m, work);
}

// The behaviour of +9, then the mouth.
uint32_t St05_cue_actor_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // The behaviour goes first so that a talk cue moves the mouth in the same frame. After talk_on
  // the bit differs from its saved copy, the counter restarts, and entry 0 is shown at once.
  call_address(m, load_u32(m, kBehaviours + 4 * guest_rec{m, work}.get(kapu::kObjBehaviour)), work,
               0, 0);
  return St05_cue_actor_mouth(m, work);
}

// Cue list A (scenes 0-4); a new scene needs +11 cleared by other code.
uint32_t St05_cue_actor_cues_a(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  step_scene(m, w, kCuesA);
  return 0;
}

// Cue list B: a change request starts the requested scene at once.
uint32_t St05_cue_actor_cues_b(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The request is cleared as it is taken; otherwise the scene would restart on every frame.
  // Asking for the scene already playing starts it again from its first cues.
  if (w.get(kChangeRequest) != 0) {
    w.set(kChangeRequest, 0);
    w.set(kScene, w.get(kRequestedScene));
    w.set(kStarted, 0);
  }
  step_scene(m, w, kCuesB);
  return 0;
}

// The talking mouth: entries 0-5 of the sequence on counter values 0, 3,
// .. 15 of a 16-frame cycle, restarted when the sequence or the talk bit
// changed this frame.
uint32_t St05_cue_actor_mouth(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t flags = uint32_t(w.get(kActorFlags));
  // Compares the sequences' addresses, so a cue that names the sequence already playing does not
  // restart the cycle.
  if (load_u32(m, kMouthSeq) != load_u32(m, kMouthSeqPrev) ||
      ((flags ^ uint32_t(w.get(kActorFlagsPrev))) & kTalking) != 0)
    w.set(kMouthCount, 0);
  if (flags & kTalking) {
    const int32_t n = w.get(kMouthCount);
    // Counter 3 gives entry 1 and counter 15 gives entry 5. Between multiples of 3 the cell is
    // left as it is, including one a mouth cue has just set.
    if (n % int32_t(kMouthFrames) == 0)
      w.set(kMouth, port::load_u16(m, load_u32(m, kMouthSeq) + 2 * uint32_t(n / 3)));
    // 15 + 1 masks to 0, so entry 5 lasts one frame while the other five last three each.
    w.set(kMouthCount, uint32_t(n + 1) & (kMouthPeriod - 1));
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

// The state and behaviour routines are reached through addresses read from tables in memory, while
// the set-up calls the run routine and that calls the mouth step directly.
PORT_GAME_FILE(st05_cue_actor,
    PORT_FN(0x8011E92C, St05_cue_actor_main),
    PORT_FN(0x8011EB14, St05_cue_actor_init),
    PORT_FN(0x8011EBAC, St05_cue_actor_run),
    PORT_FN(0x8011EC1C, St05_cue_actor_cues_a),
    PORT_FN(0x8011EFF8, St05_cue_actor_cues_b),
    PORT_FN(0x8011F5A0, St05_cue_actor_mouth))
