#include "src/stage_common/event_actors.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjBehaviour;

// The actors' work.
constexpr field<uint8_t> kActorSubtype = kapu::kObjSubtype;
constexpr field<uint8_t> kActorState = kapu::kObjState;
constexpr field<uint8_t> kActorStep = kObjBehaviour;      // sequence step
constexpr field<int8_t> kActorAnim{12};                   // animation list number
constexpr field<uint16_t> kActorAnimStart{12};            // number and entry 0 in one store
constexpr field<uint8_t> kActorAnimEntry{13};
constexpr field<uint8_t> kActorFramesLeft{14};
constexpr field<uint32_t> kActorSheet{32};
constexpr field<uint16_t> kActorStateStep{8};             // state and step in one store
// An animation list entry: the marker (entry 0's is every entry's frame
// count) and the frame number.
constexpr uint32_t kListEnd = 0;
constexpr uint32_t kListRestart = 255;
constexpr uint32_t kListEntryBytes = 2;
constexpr uint32_t kFrameBytes = 8;
// A sheet record filled from the sheet: word +8 is its frame records.
constexpr uint32_t kSheetRecBytes = 16;
constexpr field<uint32_t> kSheetFrames{8};
constexpr uint32_t kSheetEntry = 0;
constexpr uint32_t kAnimEnding = 2;
constexpr uint32_t kAnimIdle = 1;
constexpr uint32_t kEntryShownLast = 4;

// The texture-cell work (an event work).
constexpr uint32_t kCellChannels = 5;
constexpr uint32_t kCellEntries = 12;   // the entry index of channel k at +12 + k
constexpr uint32_t kCellFramesLeft = 17;
constexpr uint32_t kCellResources = 28;  // two resource addresses
constexpr uint32_t kCellListBytes = 58;
constexpr uint32_t kCellRestart = 255;
constexpr uint32_t kCellSheetFrame = 2;
constexpr uint32_t kCellWidth = 64;
constexpr uint32_t kResourceA = 0x130000;
constexpr uint32_t kResourceB = 0x130200;

// The player.
constexpr uint32_t kPlayerModeHeld = 3;
constexpr uint8_t kAnimAtEnd = 0x80;
// Event poses of the held player.
constexpr uint32_t kPoseStand = 0x30;
constexpr uint32_t kPoseRest = 0x36;
constexpr uint32_t kPoseRested = 0x35;

// The text windows: window 0 open, and the resting actor's two messages
// (their addresses are words of the main data).
constexpr uint8_t kWindow0Open = uint8_t(kapu::kMaskWindow0Open >> 24);
constexpr uint32_t kRestMessage = 0x8008CE04;
constexpr uint32_t kRestedMessage = 0x8008CE3C;
constexpr uint32_t kTextWindow = 0;
constexpr uint32_t kNoOption = 0xFFFFFFFF;  // -1
constexpr uint32_t kSoundRest = 319;
constexpr uint32_t kFlagActorWait = 1549;
constexpr uint32_t kFlagRestWait = 1548;

bool window0_open(module_instance* m) {
  return (port::load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) != 0;
}

uint32_t anim_list(module_instance* m, const event_actor_tables& c, int32_t n) {
  return load_u32(m, c.anims + 4 * uint32_t(n));
}

// Puts the player into the scripted hold; true once it holds.
bool hold_player(module_instance* m) {
  if (func_80042238(m, kapu::kPl00Work) == 0) return false;
  store_u8(m, kapu::kPl0Mode, kPlayerModeHeld);
  store_u8(m, kapu::kPl0State, 0);
  store_u32(m, kapu::kPl0ParamWord, 0);
  return true;
}

void show_player(module_instance* m) {
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kapu::kObjFlagDrawn);
}

void next_step(guest_rec w) { w.set(kActorStep, w.get(kActorStep) + 1); }

}  // namespace

// One frame of the work's sprite animation: the list entry's frame record
// is written over the sheet's record 0 every call; an entry shows for entry
// 0's marker frames; marker 255 restarts the list, marker 0 ends it.
uint32_t Sprite_frame_anim_step(module_instance* m, const event_actor_tables& c, uint32_t work) {
  constexpr uint32_t kSheet = 0;
  constexpr uint32_t kCopy = kSheetRecBytes;
  fn_frame f(m, kSheetRecBytes + kFrameBytes);
  guest_rec w{m, work};
  const uint32_t list = anim_list(m, c, w.get(kActorAnim));
  uint32_t entry = list + kListEntryBytes * w.get(kActorAnimEntry);
  if (port::load_u8(m, entry) == kListEnd) return 0;
  func_8002DC84(m, f.local(kSheet), w.get(kActorSheet), kSheetEntry,
                port::load_u8(m, c.frame_select + w.get(kActorSubtype)));
  const uint32_t records = guest_rec{m, f.local(kSheet)}.get(kSheetFrames);
  const uint32_t left = w.get(kActorFramesLeft);
  w.set(kActorFramesLeft, left - 1);
  if (left == 1) {
    w.set(kActorAnimEntry, w.get(kActorAnimEntry) + 1);
    entry += kListEntryBytes;
    const uint32_t marker = port::load_u8(m, entry);
    if (marker == kListEnd) return 0;
    if (marker == kListRestart) {
      w.set(kActorAnimEntry, 0);
      entry = list;
    }
    w.set(kActorFramesLeft, port::load_u8(m, list));
  }
  copy8(m, c.frames + kFrameBytes * port::load_u8(m, entry + 1), f.local(kCopy));
  func_8002DE04(m, records, 0, f.local(kCopy));
  return 0;
}

// The checkpoint actor's sequence: hold the player, play the animation to
// entry 4, the prompt, wait for its window, the ending animation to entry
// 4, then release the player and idle in state 1.
uint32_t Event_ready_actor_run(module_instance* m, const event_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kActorStep)) {
    case 0:
      if (hold_player(m)) {
        store_u8(m, kapu::kPl0HoldAnim, kPoseStand);
        next_step(w);
      }
      break;
    case 1:
    case 4:
      Sprite_frame_anim_step(m, c, work);
      if (w.get(kActorAnimEntry) == kEntryShownLast) next_step(w);
      break;
    case 2:
      Event_ready_request(m);
      next_step(w);
      break;
    case 3:
      if (window0_open(m)) break;
      w.set(kActorAnimStart, kAnimEnding);
      w.set(kActorFramesLeft, port::load_u8(m, anim_list(m, c, kAnimEnding)));
      w.set(kActorStep, 4);
      break;
    case 5:
      func_80042314(m, kapu::kPl00Work);
      show_player(m);
      Sce_flag_off(m, kFlagActorWait);
      w.set(kActorAnimStart, kAnimIdle);
      w.set(kActorState, 1);
      w.set(kActorFramesLeft, port::load_u8(m, anim_list(m, c, kAnimIdle)));
      break;
    default:
      break;
  }
  return 0;
}

// The resting actor's sequence: hold the player, the rest pose, the first
// message and its sound, the life refilled at the pose's end, the second
// message, then (camera settled) the player released and state 1.
uint32_t Event_rest_actor_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool pose_ended = (port::load_u8(m, kapu::kPl0AnimControl) & kAnimAtEnd) != 0;
  switch (w.get(kActorStep)) {
    case 0:
      if (hold_player(m)) next_step(w);
      break;
    case 1:
      store_u8(m, kapu::kPl0HoldAnim, kPoseStand);
      next_step(w);
      break;
    case 2:
      if (window0_open(m)) break;
      store_u8(m, kapu::kPl0HoldAnim, kPoseRest);
      MojiTaskExec(m, kTextWindow, load_u32(m, kRestMessage), kNoOption);
      Sound_call(m, kSoundRest, 0, 0);
      next_step(w);
      break;
    case 3:
      if (!pose_ended) break;
      func_80043340(m, uint32_t(port::load_s16(m, kapu::kPl0MaxLife)), 0);
      next_step(w);
      break;
    case 4:
      if (window0_open(m)) break;
      MojiTaskExec(m, kTextWindow, load_u32(m, kRestedMessage), kNoOption);
      store_u8(m, kapu::kPl0HoldAnim, kPoseRested);
      next_step(w);
      break;
    case 5:
      if (!window0_open(m) && pose_ended) w.set(kActorStep, 6);
      break;
    case 6:
      if (func_8003A13C(m) != 0) break;
      func_80042314(m, kapu::kPl00Work);
      store_u32(m, kapu::kPl0ExamineTarget, 0);
      show_player(m);
      w.set(kActorStateStep, 1);
      Sce_flag_off(m, kFlagRestWait);
      break;
    default:
      break;
  }
  return 0;
}

// State 0 of the texture-cell work: both data blocks (else the work frees
// itself), every channel at entry 0 with its first duration; no cell is
// written yet.
uint32_t Tex_cells_init(module_instance* m, const event_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t a = func_8003AC24(m, kResourceA);
  w.set(field<uint32_t>{kCellResources}, a);
  if (a == 0) {
    Close_EVE_WORK(m, work);
    return 0;
  }
  const uint32_t b = func_8003AC24(m, kResourceB);
  w.set(field<uint32_t>{kCellResources + 4}, b);
  if (b == 0) {
    Close_EVE_WORK(m, work);
    return 0;
  }
  store_u8(m, work + kCellEntries + 4, 0);
  store_u32(m, work + kCellEntries, 0);
  for (uint32_t k = 0; k < kCellChannels; ++k)
    store_u8(m, work + kCellFramesLeft + k, port::load_u8(m, c.cell_lists + kCellListBytes * k + 1));
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Every frame: each channel whose entry has run out moves on (cell 255
// restarts its list) and writes its cell's U coordinates into its sheet
// record.
uint32_t Tex_cells_run(module_instance* m, const event_actor_tables& c, uint32_t work) {
  constexpr uint32_t kSheet = 0;
  constexpr uint32_t kCopy = kSheetRecBytes;
  fn_frame f(m, kSheetRecBytes + kFrameBytes);
  for (uint32_t k = 0; k < kCellChannels; ++k) {
    const uint32_t left_at = work + kCellFramesLeft + k, entry_at = work + kCellEntries + k;
    const uint32_t left = port::load_u8(m, left_at);
    store_u8(m, left_at, left - 1);
    if (left != 1) continue;
    const uint32_t list = c.cell_lists + kCellListBytes * k;
    uint32_t i = port::load_u8(m, entry_at) + 1;
    if (port::load_u8(m, list + kListEntryBytes * i) == kCellRestart) i = 0;
    store_u8(m, entry_at, i);
    store_u8(m, left_at, port::load_u8(m, list + kListEntryBytes * i + 1));
    const uint32_t resource =
        load_u32(m, work + kCellResources + 4 * port::load_u8(m, c.resources + k));
    func_8002DC84(m, f.local(kSheet), resource, kSheetEntry, kCellSheetFrame);
    const uint32_t records = guest_rec{m, f.local(kSheet)}.get(kSheetFrames);
    const uint32_t record = port::load_u8(m, c.entries + k);
    func_8002DD1C(m, f.local(kCopy), records, record);
    // QUIRK: cell x 64 wraps at 8 bits, so cell 4 gives cell 0's U values.
    const uint32_t cell = port::load_u8(m, list + kListEntryBytes * i);
    for (uint32_t j = 0; j < 4; ++j)
      store_u8(m, f.local(kCopy) + 2 * j, cell * kCellWidth + port::load_u8(m, c.base_u + 4 * k + j));
    func_8002DE04(m, records, record, f.local(kCopy));
  }
  return 0;
}

}  // namespace stage_common
