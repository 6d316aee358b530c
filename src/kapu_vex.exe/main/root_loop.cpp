// The root thread: system start-up, the display-and-draw records, the task
// slots' first values, the vertical-blank counter and the frame loop.
#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/main/root_loop.h"

#include "src/kapu_vex.exe/code_8001F828/font.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/main/cd_driver.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/pads.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kGameFirstTask = 0x800131FC;
constexpr uint32_t kGameTaskSlot = 0;
constexpr uint32_t kVsyncCountCallback = 0x800123FC;
constexpr uint32_t kExceptionScreen = 0x8001246C;

// The CPU-exception event: class, spec and handler mode.
constexpr uint32_t kEventCpuException = 0xF0000010;
constexpr uint32_t kEventSpecException = 0x1000;
constexpr uint32_t kEventModeHandler = 0x1000;

// The frame's library results.
constexpr uint32_t kVsyncResult = 0x800D9BD0;
constexpr uint32_t kVsyncResultCopy = 0x800D9BCC;
constexpr uint32_t kDrawSyncResult = 0x80098A90;
constexpr uint32_t kVsyncNoWait = 1;
constexpr uint32_t kDrawSyncNoWait = 1;
constexpr uint32_t kDrawSyncWait = 0;
constexpr uint32_t kResetGraphFull = 3;
constexpr uint32_t kResetGraphFrame = 1;

// The end-of-frame debugger break (site kDebugBreakSite): the frame holds
// the one operand word the block gets.
constexpr uint32_t kDebugBreakFrameBytes = 8;

// Start-up: the pad records and the area behind them cleared in three runs
// of words (first, last).
constexpr uint32_t kPadClears[3][2] = {
    {kPadWork1, 0x800C10C8}, {kPadWork2, 0x800C1230}, {0x800C0FC0, 0x800C1488}};
constexpr uint32_t kGeomOffsetX = 160;
constexpr uint32_t kGeomOffsetY = 120;
constexpr uint32_t kGeomScreenDistance = 384;
constexpr uint32_t kDisplayBufferAndPacing = 0x0200;  // buffer 0, pacing 2
constexpr uint32_t kStartupClearWord = 0x800D9B00;

// Default drawing and display areas of the two records.
constexpr int32_t kScreenW = 320;
constexpr int32_t kScreenH = 240;
constexpr int32_t kLowerHalfY = 256;
constexpr uint32_t kClearBgFlags = 0x10000;  // dither 0, draw-on-display 0, clear 1, red 0

// Task slots: the kernel's thread control blocks, one past the main
// thread's per slot, the slots' stacks 1 KiB apart, the control block's
// status word of a thread ready to run, and the 36 bytes the slot table
// begins with.
constexpr uint32_t kKernelThreadTable = 0x80000110;
constexpr uint32_t kThreadBlockBytes = 192;
constexpr uint32_t kThreadBlockGp = 0x78;
constexpr uint32_t kThreadBlockStatus = 0x94;
constexpr uint32_t kThreadStatusReady = 0x40000404;
constexpr uint32_t kTaskStacks = 0x801FEC00;
constexpr uint32_t kTaskStackBytes = 0x400;
constexpr uint32_t kTaskTableHead = 0x801F8000;
constexpr uint32_t kTaskTableHeadSource = 0x80080870;
constexpr uint32_t kTaskTableHeadWords = 9;

// One game frame: submit the previous frame's tables, read the pads, flip,
// clear, run the tasks and the per-frame services, add the fade and send
// the palettes.
void run_frame(module_instance* m, fn_frame& f) {
  store_u32(m, kVblankCounter, 0);
  uint32_t v = VSync(m, kVsyncNoWait);
  store_u32(m, kVsyncResult, v);
  store_u32(m, kVsyncResultCopy, v);
  store_u32(m, kDrawSyncResult, DrawSync(m, kDrawSyncNoWait));
  DrawSync(m, kDrawSyncWait);
  ResetGraph(m, kResetGraphFrame);
  uint32_t env = load_u32(m, kCurBufferEnv);
  if (load_u8(m, kEnvHold) == 0) {
    PutDispEnv(m, env + kEnvDisp);
    PutDrawEnv(m, env + kEnvDraw);
  }
  func_80017734(m);
  if (load_u32(m, kSubmitHold) == 0) DrawOTag(m, env + kEnvOtHead);
  Pad_read(m, kPadWork1);
  Pad_read(m, kPadWork2);

  uint32_t b = load_u8(m, kCurBufferNumber) ^ 1;
  store_u8(m, kCurBufferNumber, b);
  env = env_record(b);
  store_u32(m, kCurBufferEnv, env);
  store_u32(m, kSceneOtCurrent, kSceneOts + kSceneOtBytes * b);
  ClearOTagR(m, env + kEnvOt, kEnvOtEntries);
  ClearOTagR(m, kSceneOts + kSceneOtBytes * b, kSceneOtEntries);
  ClearOTagR(m, kOtA + kSmallOtBytes * b, kSmallOtEntries);
  ClearOTagR(m, kOtB + kSmallOtBytes * b, kSmallOtEntries);
  store_u32(m, kPrimNext, load_u32(m, kPrimAreas + 4 * b + 8 * load_u32(m, kPrimAreaSelector)));

  Task_schedule(m);
  Sound_req_drain(m);
  Cd_driver(m);
  Font_draw(m);
  Moji_window_update(m);
  Game_logo_draw(m);
  DrawSync(m, kDrawSyncWait);
  Fade_draw(m);
  Clut_upload(m);
  if (load_u32(m, kDebugWord) != 0) {
    store_u32(m, f.local(0), 0);
    port_asm_run(m, kDebugBreakSite, f.local(0));
  }
  store_u16(m, kFrameCounter, load_u16(m, kFrameCounter) + 1);
}

}  // namespace

// The root thread: starts the system and the game task, then runs one game
// frame each time the pacing's number of vertical blanks has passed,
// idling until then.
uint32_t Main_frame_loop(module_instance* m) {
  fn_frame f(m, kDebugBreakFrameBytes);
  if (load_u32(m, kDebugWord) == 0) Exception_event_install(m);
  Main_system_init(m);
  Task_start(m, kGameTaskSlot, kGameFirstTask);
  for (;;) {
    if (load_u32(m, kVblankCounter) >= load_u8(m, kFramePacing)) {
      run_frame(m, f);
    } else {
      port_vblank_idle(m);
    }
  }
}

// One-time start-up of the libraries, the pads, sound, the records, the
// task slots, the direction tables and the font's string buffer.
uint32_t Main_system_init(module_instance* m) {
  fn_frame f(m);
  ResetCallback(m);
  Cd_init(m);
  ResetGraph(m, kResetGraphFull);
  store_u8(m, kEnvHold, 1);
  func_80077748(m, 0);
  InitGeom(m);
  func_8007B118(m, kGeomOffsetX, kGeomOffsetY);
  func_8007B138(m, kGeomScreenDistance);
  for (const auto& run : kPadClears) func_800177CC(m, run[0], run[1]);
  InitPAD(m, kPadWork1, kPadRecvBytes, kPadWork2, kPadRecvBytes);
  guest_rec{m, kPadWork1}.set(kPadStartWord, kPadStartValue);
  guest_rec{m, kPadWork2}.set(kPadStartWord, kPadStartValue);
  StartPAD(m);
  Card_init(m);
  Sound_init(m);
  ChangeClearPAD(m, 0);
  Env_default_set(m);
  Task_slot_init(m);
  store_u32(m, kCurBufferEnv, env_record(0));
  store_u32(m, kStartupClearWord, 0);
  store_u16(m, kCurBufferNumber, kDisplayBufferAndPacing);
  VSyncCallback(m, kVsyncCountCallback);
  store_u32(m, kDrawOff, 0);
  store_u32(m, kPrimAreaSelector, 0);
  for (uint32_t k = 0; k < kDirections; ++k) {
    store_u16(m, kCosTable + 2 * k, rcos(m, kDirectionStep * k));
    store_u16(m, kSinTable + 2 * k, rsin(m, kDirectionStep * k));
  }
  store_u8(m, kFontQueue, 0);
  store_u32(m, kFontQueueWrite, kFontQueue);
  store_u8(m, kFontPrintPage, 0);
  store_u8(m, kFontShownPage, 0);
  return 0;
}

// Installs the exception screen as the handler of the CPU-exception event,
// inside the critical section.
uint32_t Exception_event_install(module_instance* m) {
  fn_frame f(m);
  func_8007FF70(m);
  uint32_t h = OpenEvent(m, kEventCpuException, kEventSpecException, kEventModeHandler, kExceptionScreen);
  store_u32(m, kExceptionEvent, h);
  EnableEvent(m, h);
  func_8007FF80(m);
  return 0;
}

// Sets up the two records: record 0 draws at the top and shows the lower
// half, record 1 the other way round.
uint32_t Env_default_set(module_instance* m) {
  fn_frame f(m);
  SetDefDrawEnv(m, env_record(0) + kEnvDraw, 0, 0, kScreenW, kScreenH);
  SetDefDispEnv(m, env_record(0) + kEnvDisp, 0, kLowerHalfY, kScreenW, kScreenH);
  SetDefDrawEnv(m, env_record(1) + kEnvDraw, 0, kLowerHalfY, kScreenW, kScreenH);
  SetDefDispEnv(m, env_record(1) + kEnvDisp, 0, 0, kScreenW, kScreenH);
  Env_record_init(m, env_record(0));
  Env_record_init(m, env_record(1));
  return 0;
}

// Clears a record's ordering table and sets its defaults: background
// cleared to black, no dithering, screen y 0.
uint32_t Env_record_init(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec e{m, r};
  ClearOTagR(m, r + kEnvOt, kEnvOtEntries);
  e.set(kEnvBgGreenBlue, 0);
  e.set(kEnvDrawFlags, kClearBgFlags);
  e.set(kEnvScreenY, 0);
  return 0;
}

// First values of the four task slots over the kernel's thread table, and
// the current-task word.
uint32_t Task_slot_init(module_instance* m) {
  fn_frame f(m);
  uint32_t table = load_u32(m, kKernelThreadTable);
  for (uint32_t n = 0; n < kTaskSlotCount; ++n) {
    guest_rec t{m, task_slot(n)};
    uint32_t block = table + kThreadBlockBytes * (n + 1);
    t.set(kTaskState, kTaskFree);
    t.set(kTaskThreadBlock, block);
    t.set(kTaskStackTop, kTaskStacks + kTaskStackBytes * n);
    t.set(kTaskGp, load_u32(m, table + kThreadBlockGp));
    store_u32(m, block + kThreadBlockStatus, kThreadStatusReady);
    t.set(kTaskCallbackHold, 0);
  }
  for (uint32_t i = 0; i < kTaskTableHeadWords; ++i)
    store_u32(m, kTaskTableHead + 4 * i, load_u32(m, kTaskTableHeadSource + 4 * i));
  store_u32(m, kTaskCurrent, kTaskSlots);
  return 0;
}

// Vertical-blank callback: counts the blank.
uint32_t Vsync_count_callback(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kVblankCounter, load_u32(m, kVblankCounter) + 1);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(root_loop,
    PORT_FN(0x80011C90, Main_frame_loop),
    PORT_FN(0x80011F04, Main_system_init),
    PORT_FN(0x800120A8, Env_default_set),
    PORT_FN(0x8001215C, Env_record_init),
    PORT_FN(0x800123FC, Vsync_count_callback),
    PORT_FN(0x80012938, Exception_event_install),
    PORT_FN(0x80012BC4, Task_slot_init))
