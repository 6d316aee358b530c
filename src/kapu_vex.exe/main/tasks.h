// Tasks over kernel threads: four task slots, each running one cooperative
// task on a kernel thread of its own, switched in by the scheduler once per
// game frame and giving the processor back by sleeping, ending or asking for
// a new entry.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Task_slot: 128-byte records, slot n at kTaskSlots + 128 n.
constexpr uint32_t kTaskSlots = 0x801F8100;
constexpr uint32_t kTaskSlotBytes = 128;
constexpr uint32_t kTaskSlotCount = 4;
// The word that holds the address of the record being run (or run last);
// between passes it holds the address one record past the table, which is
// its own address.
constexpr uint32_t kTaskCurrent = 0x801F8300;
constexpr uint32_t kTaskSlotsEnd = kTaskSlots + kTaskSlotCount * kTaskSlotBytes;

constexpr port::field<uint16_t> kTaskState{0x00};
constexpr port::field<uint16_t> kTaskSleepCount{0x02};  // game frames
constexpr port::field<int32_t> kTaskHandle{0x08};       // kernel thread handle
constexpr port::field<uint32_t> kTaskThreadBlock{0x0C};  // the slot's control block
constexpr port::field<uint32_t> kTaskStackTop{0x10};
// Executable header record of a task loaded from a file: 15 words pc0, gp0,
// t_addr, t_size, d_addr, d_size, b_addr, b_size, s_addr, s_size, sp, fp,
// gp, ret, base.
constexpr uint32_t kTaskExeHeader = 0x14;
constexpr uint32_t kTaskExeHeaderBytes = 60;
constexpr port::field<uint32_t> kTaskExePc0{kTaskExeHeader + 0};
constexpr port::field<uint32_t> kTaskExeTextAddr{kTaskExeHeader + 8};
// The thread's global pointer (the gp word of the header record).
constexpr port::field<uint32_t> kTaskGp{kTaskExeHeader + 48};
// Task work: eight halfwords, a callback-hold byte no game code sets, and
// fifteen bytes.
constexpr uint32_t kTaskWorkHalves = 0x60;
constexpr uint32_t kTaskWorkHalfCount = 8;
constexpr port::field<uint8_t> kTaskCallbackHold{0x70};
constexpr uint32_t kTaskWorkBytes = 0x71;
constexpr uint32_t kTaskWorkByteCount = 15;

// Task states; bit 0x40 marks a paused task (127 has it too).
constexpr uint32_t kTaskFree = 0;
constexpr uint32_t kTaskSleeping = 1;
constexpr uint32_t kTaskStarted = 2;
constexpr uint32_t kTaskRunnable = 4;
constexpr uint32_t kTaskSwitchedIn = 127;
constexpr uint32_t kTaskPaused = 0x40;

// The root thread, which runs the frame loop and the scheduler.
constexpr uint32_t kRootThread = 0xFF000000;

// A task's request to be restarted at a new entry: the entry, and the flag
// the scheduler looks at after every switch.
constexpr uint32_t kTaskNextEntry = 0x80098158;
constexpr uint32_t kTaskEntrySwitch = 0x800979D8;

// The first task's step number and the sub-step byte of its steps.
constexpr uint32_t kFirstTaskStep = 0x80098B1C;
constexpr uint32_t kFirstTaskSubStep = 0x80098B1D;

inline uint32_t task_slot(uint32_t n) { return kTaskSlots + kTaskSlotBytes * n; }

// The record of the task being run.
inline guest_rec Task_current(module_instance* m) {
  return guest_rec{m, port::load_u32(m, kTaskCurrent)};
}

// The three steps many routines carry in place of a call of Task_sleep: the
// current task sleeps `frames` frames and the root thread runs.
inline void Task_sleep_inline(module_instance* m, uint32_t frames) {
  guest_rec t = Task_current(m);
  t.set(kTaskSleepCount, frames);
  t.set(kTaskState, kTaskSleeping);
  ChangeTh(m, kRootThread);
}

// The steps routines carry in place of a call of Task_exit: the current
// task's slot is freed, its thread closed inside the critical section, and
// the root thread runs (the thread is never switched back in).
inline void Task_exit_inline(module_instance* m) {
  guest_rec t = Task_current(m);
  t.set(kTaskState, kTaskFree);
  func_8007FF70(m);
  CloseTh(m, uint32_t(t.get(kTaskHandle)));
  func_8007FF80(m);
  ChangeTh(m, kRootThread);
}

// The steps routines carry in place of a call of func_80012F78: the current
// task is restarted at the entry on the scheduler's next pass.
inline void Task_restart_inline(module_instance* m, uint32_t entry) {
  store_u32(m, kTaskNextEntry, entry);
  store_u32(m, kTaskEntrySwitch, 1);
  ChangeTh(m, kRootThread);
}

uint32_t Task_schedule(module_instance* m);
uint32_t Task_start(module_instance* m, uint32_t n, uint32_t entry);
uint32_t Task_sleep(module_instance* m, uint32_t frames);
uint32_t Task_exit(module_instance* m);
uint32_t Task_kill(module_instance* m, uint32_t n);
uint32_t func_80012F78(module_instance* m, uint32_t entry);
uint32_t Task_pause(module_instance* m, uint32_t n);
uint32_t Task_resume(module_instance* m, uint32_t n);
uint32_t Task_load_pc_exe(module_instance* m, uint32_t n, uint32_t name);
uint32_t Task_exec_pc_exe(module_instance* m, uint32_t name);
uint32_t Task_clear_work(module_instance* m);
uint32_t Game_first_task(module_instance* m);
uint32_t Game_start_step(module_instance* m, uint32_t step);
uint32_t Fade_wait_step(module_instance* m, uint32_t a);
uint32_t Fade_wait_step2(module_instance* m, uint32_t a);

}  // namespace kapu
