// Tasks over kernel threads: the scheduler pass, starting, sleeping, ending,
// killing, pausing and restarting tasks, the loaders of task executables
// from the development host, the first game task with its start-up step,
// and the two fade-wait steps.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/main/tasks.h"

#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Step routines of the first task, by step number (executable data).
constexpr uint32_t kFirstTaskSteps = 0x80080894;

// The two full-screen fade primitives, one per display buffer: a draw-mode
// record and a tile each.
constexpr port::field<uint8_t> kTileLength{3};
constexpr port::field<uint8_t> kTileCode{7};
constexpr port::field<uint32_t> kTilePosition{8};  // x and y halfwords
constexpr port::field<uint16_t> kTileWidth{12};
constexpr port::field<uint16_t> kTileHeight{14};
constexpr uint32_t kTileWords = 3;               // words after the tag
constexpr uint32_t kTileCodeSemiTransparent = 0x62;  // TILE, semi-transparent
// GetTPage(2, 2, 0, 0): 15-bit texture page, subtractive blending.
constexpr uint32_t kFadeTpageMode = 2;
constexpr uint32_t kFadeTpageBlend = 2;

// Fields the start-up step resets.
constexpr uint32_t kDifficultyNormal = 1;
// Stage and room bytes; also used as kPlButtonRowSel, the movement row the
// player code reads there.
constexpr uint32_t kSavedReturnPlace = 0x800C1B64;
constexpr uint32_t kStatusScratch = 0x800C1B20;     // 8 bytes
constexpr uint32_t kStatusScratchBytes = 8;
constexpr uint32_t kCompletionCount = 0x800C1B28;  // word: count and the difficulty-0 grant
constexpr uint32_t kPlayerFileIdCount = 4;
constexpr uint32_t kNoFile = 0xFFFF;

// The development host's file calls: the first 16 bytes (identification
// and offsets), the header record, then the rest of the 2048-byte header.
constexpr uint32_t kPcExeIdBytes = 16;
constexpr uint32_t kPcExeHeaderRest = 2048 - kPcExeIdBytes - kTaskExeHeaderBytes;  // 1972
constexpr uint32_t kPcExeChunk = 2048;
constexpr int32_t kPcNoFile = -1;

// Opens a kernel thread for slot t at the entry, inside the critical
// section that keeps the blank callback out while the thread table changes.
void open_thread(module_instance* m, guest_rec t, uint32_t entry) {
  func_8007FF70(m);
  t.set(kTaskHandle, OpenTh(m, entry, t.get(kTaskStackTop), t.get(kTaskGp)));
  func_8007FF80(m);
}

void close_thread(module_instance* m, guest_rec t) {
  func_8007FF70(m);
  CloseTh(m, uint32_t(t.get(kTaskHandle)));
  func_8007FF80(m);
}

// Reads a task executable from the development host into memory: its
// header into slot t's record, its text from t_addr on. False when the file
// does not open; nothing is read then.
// MENDED: the console code went on reading with the failed handle, and
// then started the slot's stale t_addr; a failed open now returns at once
// (PcLoadersStartNothingWhenTheFileDoesNotOpen).
bool load_pc_exe(module_instance* m, guest_rec t, uint32_t name, uint32_t buffer) {
  port::clear_bytes(m, buffer, kPcExeIdBytes);
  uint32_t fd = PCopen(m, name, 0, 0);
  if (int32_t(fd) == kPcNoFile) return false;
  PCread(m, fd, buffer, kPcExeIdBytes);
  PCread(m, fd, t.at(kTaskExeHeader), kTaskExeHeaderBytes);
  uint32_t at = t.get(kTaskExeTextAddr);
  PCread(m, fd, at, kPcExeHeaderRest);  // overwritten by the text below
  while (PCread(m, fd, at, kPcExeChunk) == kPcExeChunk) at += kPcExeChunk;
  func_8007699C(m, fd);
  FlushCache(m);
  return true;
}

}  // namespace

// One scheduler pass: switches into every runnable task in slot order,
// counting down sleeping ones, and replaces the thread of a task that asked
// for a new entry.
uint32_t Task_schedule(module_instance* m) {
  fn_frame f(m);
  for (uint32_t n = 0; n < kTaskSlotCount; ++n) {
    guest_rec t{m, task_slot(n)};
    store_u32(m, kTaskCurrent, t.addr);
    uint32_t state = t.get(kTaskState);
    if (state == kTaskSleeping) {
      uint32_t count = (t.get(kTaskSleepCount) - 1) & 0xFFFF;
      t.set(kTaskSleepCount, count);
      if (count != 0) continue;
    } else if (state != kTaskStarted && state != kTaskRunnable && state != kTaskSwitchedIn) {
      continue;  // free, ended, paused, or a state no task runs in
    }
    t.set(kTaskState, kTaskSwitchedIn);
    ChangeTh(m, uint32_t(t.get(kTaskHandle)));
    if (load_u32(m, kTaskEntrySwitch) != 0) {
      // The task asked to restart at a new entry: its thread is replaced
      // and the new one starts on the next pass (the state stays 127).
      store_u32(m, kTaskEntrySwitch, 0);
      func_8007FF70(m);
      CloseTh(m, uint32_t(t.get(kTaskHandle)));
      t.set(kTaskHandle, OpenTh(m, load_u32(m, kTaskNextEntry), t.get(kTaskStackTop), t.get(kTaskGp)));
      func_8007FF80(m);
    }
  }
  store_u32(m, kTaskCurrent, kTaskSlotsEnd);
  return 0;
}

// Starts slot n's task at the entry; it first runs on the scheduler's next
// visit to the slot.
uint32_t Task_start(module_instance* m, uint32_t n, uint32_t entry) {
  fn_frame f(m);
  guest_rec t{m, task_slot(n)};
  open_thread(m, t, entry);
  t.set(kTaskState, kTaskStarted);
  return 0;
}

// The current task sleeps the given number of frames (0 means 65536) and
// the root thread runs.
uint32_t Task_sleep(module_instance* m, uint32_t frames) {
  fn_frame f(m);
  Task_sleep_inline(m, frames);
  return 0;
}

// The current task ends: its thread is closed and the root thread runs; the
// thread is never resumed.
uint32_t Task_exit(module_instance* m) {
  fn_frame f(m);
  guest_rec t = Task_current(m);
  t.set(kTaskState, kTaskFree);
  close_thread(m, t);
  ChangeTh(m, kRootThread);
  return 0;
}

// Ends slot n's task from outside.
uint32_t Task_kill(module_instance* m, uint32_t n) {
  fn_frame f(m);
  guest_rec t{m, task_slot(n)};
  t.set(kTaskState, kTaskFree);
  close_thread(m, t);
  return 0;
}

// The current task gives the processor back and is restarted at the entry
// on the next pass, on a fresh thread; the call never returns.
uint32_t func_80012F78(module_instance* m, uint32_t entry) {
  fn_frame f(m);
  store_u32(m, kTaskNextEntry, entry);
  store_u32(m, kTaskEntrySwitch, 1);
  ChangeTh(m, kRootThread);
  return 0;
}

// Pauses slot n's task: the scheduler skips it, a sleeping one keeps its
// count.
uint32_t Task_pause(module_instance* m, uint32_t n) {
  fn_frame f(m);
  guest_rec t{m, task_slot(n)};
  t.set(kTaskState, t.get(kTaskState) | kTaskPaused);
  return 0;
}

// Lets slot n's paused task run again.
// QUIRK: a task paused while switched in (127, which has the pause bit
// already) resumes as 63, a state the scheduler never runs.
uint32_t Task_resume(module_instance* m, uint32_t n) {
  fn_frame f(m);
  guest_rec t{m, task_slot(n)};
  t.set(kTaskState, t.get(kTaskState) & ~kTaskPaused);
  return 0;
}

// Loads a task executable from the development host and starts it in slot
// n (this system has no development host: the open fails and nothing
// starts).
uint32_t Task_load_pc_exe(module_instance* m, uint32_t n, uint32_t name) {
  fn_frame f(m, kPcExeIdBytes);
  guest_rec t{m, task_slot(n)};
  if (!load_pc_exe(m, t, name, f.local(0))) return 0;
  Task_start(m, n, t.get(kTaskExePc0));
  return 0;
}

// Loads a task executable from the development host and restarts the
// current task at its entry.
uint32_t Task_exec_pc_exe(module_instance* m, uint32_t name) {
  fn_frame f(m, kPcExeIdBytes);
  guest_rec t = Task_current(m);
  if (!load_pc_exe(m, t, name, f.local(0))) return 0;
  func_80012F78(m, t.get(kTaskExePc0));
  return 0;
}

// Clears the current task's work halfwords and bytes (not the
// callback-hold byte between them).
uint32_t Task_clear_work(module_instance* m) {
  fn_frame f(m);
  guest_rec t = Task_current(m);
  for (uint32_t i = 0; i < kTaskWorkHalfCount; ++i) store_u16(m, t.at(kTaskWorkHalves) + 2 * i, 0);
  port::clear_bytes(m, t.at(kTaskWorkBytes), kTaskWorkByteCount);
  return 0;
}

// The first game task: runs the start-up step routine of the current step
// once a frame; a step routine moves the step on, and the game entry leaves
// the loop by restarting the task at the game loop.
uint32_t Game_first_task(module_instance* m) {
  fn_frame f(m);
  store_u8(m, kFirstTaskStep, 0);
  store_u8(m, kFirstTaskSubStep, 0);
  for (;;) {
    uint32_t step = load_u8(m, kFirstTaskStep);
    call_address(m, load_u32(m, kFirstTaskSteps + 4 * step), kFirstTaskStep);
    Task_sleep_inline(m, 1);
  }
}

// The first start-up step: display on, the two fade primitives, logos and
// text windows reset, the common start-up file queued, and the game status
// fields of a fresh start.
uint32_t Game_start_step(module_instance* m, uint32_t step) {
  fn_frame f(m);
  SetDispMask(m, 1);
  for (uint32_t i = 0; i < 2; ++i) {
    SetDrawMode(m, kFadeDrawModes + kFadeDrawModeBytes * i, 0, 0,
                GetTPage(m, kFadeTpageMode, kFadeTpageBlend, 0, 0), 0);
    guest_rec tile{m, kFadeRects + kFadeRectBytes * i};
    tile.set(kTileLength, kTileWords);
    tile.set(kTileCode, kTileCodeSemiTransparent);
    tile.set(kTilePosition, 0);
    tile.set(kTileWidth, kScreenW);
    tile.set(kTileHeight, kScreenH);
  }
  Game_logo_clear_all(m);
  Moji_init(m);
  store_u16(m, kCardMenuWork, 0);
  store_u32(m, kCardMenuWork + kCmModeWord.offset, 0);
  Cd_read_comb(m, kStartFile);
  store_u8(m, kDifficulty, kDifficultyNormal);
  store_u8(m, kViewLevel, 0);
  store_u16(m, kSavedReturnPlace, 0);
  store_u16(m, kSoundMono, 0);
  port::clear_bytes(m, kStatusScratch, kStatusScratchBytes);
  store_u32(m, kCompletionCount, 0);
  for (uint32_t i = 0; i < kPlayerFileIdCount; ++i) store_u16(m, kLoadedPlayerFile1 + 2 * i, kNoFile);
  store_u8(m, step, load_u8(m, step) + 1);
  return 0;
}

// A mode's step: moves the sub-step byte a + 1 on once no screen fade runs.
uint32_t Fade_wait_step(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (load_u16(m, kFadeRunning) == 0) store_u8(m, a + 1, load_u8(m, a + 1) + 1);
  return 0;
}

// The same step at a second entry (game modes call either).
uint32_t Fade_wait_step2(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (load_u16(m, kFadeRunning) == 0) store_u8(m, a + 1, load_u8(m, a + 1) + 1);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(tasks,
    PORT_FN(0x80012C80, Task_schedule),
    PORT_FN(0x80012E10, Task_start),
    PORT_FN(0x80012E98, Task_sleep),
    PORT_FN(0x80012ECC, Task_exit),
    PORT_FN(0x80012F24, Task_kill),
    PORT_FN(0x80012F78, func_80012F78),
    PORT_FN(0x80012FA4, Task_pause),
    PORT_FN(0x80012FC8, Task_resume),
    PORT_FN(0x80012FEC, Task_load_pc_exe),
    PORT_FN(0x800130D0, Task_exec_pc_exe),
    PORT_FN(0x8001319C, Task_clear_work),
    PORT_FN(0x800131FC, Game_first_task),
    PORT_FN(0x8001326C, Game_start_step),
    PORT_FN(0x80016D0C, Fade_wait_step),
    PORT_FN(0x80016D38, Fade_wait_step2))
