// The exception screen: after a processor exception it shows the exception,
// the saved registers and a memory viewer driven by pad 2, forever; and the
// debug switch that decides whether it is installed.
#include <initializer_list>

#include "src/kapu_vex.exe/code_8001F828/font.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/main/pads.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Kernel records: the process record's first word is the current thread's
// control block, which holds r0-r31, EPC, HI, LO, SR and CAUSE.
constexpr uint32_t kKernelProcess = 0x80000108;
constexpr uint32_t kThreadBlockBytes = 192;
constexpr uint32_t kTcbRegs = 0x08;
constexpr uint32_t kTcbEpc = 0x88;
constexpr uint32_t kTcbCause = 0x98;
constexpr uint32_t kTcbSpecials = 5;  // EPC, HI, LO, SR, CAUSE
constexpr uint32_t kRegCount = 32;

constexpr uint32_t kCauseCodeShift = 2;
constexpr uint32_t kCauseCodeMask = 15;
constexpr uint32_t kCodeBreakpoint = 9;
constexpr uint32_t kBreakCodeShift = 6;
constexpr uint32_t kBreakDivideByZero = 0x1C00;
constexpr uint32_t kBreakOverflow = 0x1800;

// Text entries (executable data): column, row, colour, a spare byte and
// the text's address.
constexpr uint32_t kTextEntryBytes = 8;
constexpr port::field<uint8_t> kTextColumn{0};
constexpr port::field<uint8_t> kTextRow{1};
constexpr port::field<uint8_t> kTextColour{2};
constexpr port::field<uint32_t> kTextAddress{4};
constexpr uint32_t kRegisterLabels = 0x80080730;
constexpr uint32_t kRegisterLabelCount = 37;
constexpr uint32_t kTitleLine = 0x80080858;
constexpr uint32_t kDivideLine = 0x80080860;
constexpr uint32_t kOverflowLine = 0x80080868;

// Formats (executable data).
constexpr uint32_t kFormatValue = 0x800979A4;
constexpr uint32_t kFormatWords = 0x800979AC;
constexpr uint32_t kFormatHalves = 0x800979BC;
constexpr uint32_t kFormatBytes = 0x80010040;

// Where the register page puts its values: x in pixels and row.
constexpr uint32_t kCodeX = 16, kCodeRow = 3;
constexpr uint32_t kEpX = 176, kEpRow = 2;
constexpr uint32_t kRegsLeftX = 56, kRegsRightX = 216, kRegsRow = 4, kRegsLeftCount = 20;
constexpr uint32_t kSpecialsRow = 16;
constexpr uint32_t kDumpX = 16, kDumpRow = 5, kDumpRows = 16, kDumpRowBytes = 8;
constexpr uint32_t kCharWidth = 8;
constexpr uint32_t kRowShift = 12;
constexpr uint32_t kColourShift = 17;

// The two viewed areas and their limits.
constexpr uint32_t kMainMemory = 0x80000000;
constexpr uint32_t kMainMemoryLast = 0x801FFF80;
constexpr uint32_t kScratchpad = 0x1F800000;
constexpr uint32_t kScratchpadLast = 0x1F800380;
constexpr uint32_t kKseg = 0x80000000;
constexpr uint32_t kPages = 4;

// Pad 2's buttons on this screen.
constexpr uint32_t kPad2HeldWord = kPadWork2 + kPadHeld.offset;
constexpr uint32_t kPad2PressedWord = kPadWork2 + kPadPressed.offset;
constexpr uint32_t kShoulders = 0x0F00;

// The screen's own display set-up.
constexpr int32_t kLowerHalfY = 256;
constexpr uint32_t kPrimAreaBase = 0x801B8000;

// Frame: the words a print passes, the copy of the control block, and the
// two viewed addresses.
constexpr uint32_t kPrintAreaBytes = 40;
constexpr uint32_t kTcbCopy = kPrintAreaBytes;
constexpr uint32_t kViewed = kTcbCopy + kThreadBlockBytes;
constexpr uint32_t kScreenFrameBytes = kViewed + 8;

uint32_t attribute(uint32_t x, uint32_t row, uint32_t colour = 0) {
  return x | row << kRowShift | colour << kColourShift;
}

// Prints a format with its words, which go at the caller's stack pointer.
void print(module_instance* m, fn_frame& f, uint32_t attr, uint32_t format,
           std::initializer_list<uint32_t> values) {
  uint32_t i = 0;
  for (uint32_t v : values) store_u32(m, f.local(4 * i++), v);
  Font_print(m, attr, format);
}

void print_entry(module_instance* m, fn_frame& f, uint32_t entry, std::initializer_list<uint32_t> values) {
  guest_rec e{m, entry};
  print(m, f, attribute(kCharWidth * e.get(kTextColumn), e.get(kTextRow), e.get(kTextColour)),
        e.get(kTextAddress), values);
}

}  // namespace

// The exception screen (the CPU-exception event's handler): takes the
// screen over for good and shows, page by page under pad 2, the exception
// with the saved registers or a dump of the viewed memory.
uint32_t Exception_screen(module_instance* m) {
  fn_frame f(m, kScreenFrameBytes);
  uint32_t viewed[2] = {f.local(kViewed), f.local(kViewed + 4)};
  store_u32(m, viewed[0], kMainMemory);
  store_u32(m, viewed[1], kScratchpad);
  uint32_t tcb = load_u32(m, load_u32(m, kKernelProcess));
  for (uint32_t i = 0; i < kThreadBlockBytes; i += 4) store_u32(m, f.local(kTcbCopy + i), load_u32(m, tcb + i));
  uint32_t ep = load_u32(m, tcb + kTcbEpc);
  uint32_t cause = load_u32(m, tcb + kTcbCause);
  func_8007FF80(m);

  for (uint32_t b = 0; b < 2; ++b) {
    guest_rec e{m, env_record(b)};
    e.set(kEnvDispY, b == 0 ? kLowerHalfY : 0);
    e.set(kEnvClipY, b == 0 ? 0 : kLowerHalfY);
    e.set(kEnvOffsetY, b == 0 ? 0 : kLowerHalfY);
    e.set(kEnvDither, 0);
    e.set(kEnvDrawOnDisplay, 1);
    e.set(kEnvClearBg, 1);
  }
  store_u32(m, kDrawOff, 0);
  store_u32(m, kSceneSwitch, 0);

  uint32_t page = 0, which = 0;
  uint32_t code = (cause >> kCauseCodeShift) & kCauseCodeMask;
  for (;;) {
    VSync(m, 0);
    uint32_t env = load_u32(m, kCurBufferEnv);
    PutDispEnv(m, env + kEnvDisp);
    PutDrawEnv(m, env + kEnvDraw);
    DrawOTag(m, env + kEnvOtHead);
    Pad_read(m, kPadWork1);
    Pad_read(m, kPadWork2);

    uint32_t b = load_u8(m, kCurBufferNumber) ^ 1;
    store_u8(m, kCurBufferNumber, b);
    env = env_record(b);
    store_u32(m, kCurBufferEnv, env);
    store_u32(m, kSceneOtCurrent, kSceneOts + kSceneOtBytes * b);
    ClearOTagR(m, env + kEnvOt, kEnvOtEntries);
    ClearOTagR(m, kSceneOts + kSceneOtBytes * b, kSceneOtEntries);
    store_u32(m, kPrimNext, kPrimAreaBase + kPrimAreaBytes * b);

    Font_draw(m);
    store_u8(m, kFontPrintPage, 0);
    print_entry(m, f, kTitleLine, {load_u32(m, kExceptionNames + 4 * code)});

    uint32_t pressed = load_u16(m, kPad2PressedWord);
    if (pressed & kPadSelect) page = (page + 1) & (kPages - 1);
    if (pressed & kPadTriangle) which ^= 1;
    if (page != 0) {
      Exception_addr_adjust(m, viewed[which]);
      Exception_mem_dump(m, load_u32(m, viewed[which]), page - 1);
      continue;
    }

    if (code == kCodeBreakpoint) {
      uint32_t brk = load_u32(m, ep) >> kBreakCodeShift;
      if (brk == kBreakOverflow) {
        print_entry(m, f, kOverflowLine, {});
      } else if (brk == kBreakDivideByZero) {
        print_entry(m, f, kDivideLine, {});
      } else {
        print(m, f, attribute(kCodeX, kCodeRow), kFormatValue, {brk});
      }
    }
    print(m, f, attribute(kEpX, kEpRow), kFormatValue, {ep});
    for (uint32_t i = 0; i < kRegisterLabelCount; ++i) print_entry(m, f, kRegisterLabels + kTextEntryBytes * i, {});
    for (uint32_t r = 0; r < kRegCount; ++r) {
      uint32_t v = load_u32(m, f.local(kTcbCopy + kTcbRegs + 4 * r));
      uint32_t at = r < kRegsLeftCount ? attribute(kRegsLeftX, kRegsRow + r)
                                       : attribute(kRegsRightX, kRegsRow + r - kRegsLeftCount);
      print(m, f, at, kFormatValue, {v});
    }
    for (uint32_t i = 0; i < kTcbSpecials; ++i)
      print(m, f, attribute(kRegsRightX, kSpecialsRow + i), kFormatValue, {load_u32(m, f.local(kTcbCopy + kTcbEpc + 4 * i))});
  }
}

// Moves the viewed address with pad 2: up and down by 8, 128, 2048 or
// 32768 bytes (none, square, cross or circle held); a move that leaves the
// viewed area is undone.
uint32_t Exception_addr_adjust(module_instance* m, uint32_t p) {
  fn_frame f(m);
  uint32_t held = load_u16(m, kPad2HeldWord);
  uint32_t step = kDumpRowBytes * ((held & kPadCircle) ? 4096 : (held & kPadCross) ? 256 : (held & kPadSquare) ? 16 : 1);
  uint32_t old = load_u32(m, p);
  uint32_t lo = (old & kKseg) ? kMainMemory : kScratchpad;
  uint32_t hi = (old & kKseg) ? kMainMemoryLast : kScratchpadLast;
  // Each move is checked against the limits of the address it started
  // from and undone on its own.
  if (held & kPadUp) {
    uint32_t v = load_u32(m, p) - step;
    if (v >= lo && v <= hi) store_u32(m, p, v);
  }
  if (held & kPadDown) {
    uint32_t v = load_u32(m, p) + step;
    if (v >= lo && v <= hi) store_u32(m, p, v);
  }
  return 0;
}

// Prints 16 rows of memory from the address: two words, four halfwords
// or eight bytes a row (kind 0, 1, 2); any other kind prints nothing.
uint32_t Exception_mem_dump(module_instance* m, uint32_t a, uint32_t kind) {
  fn_frame f(m, kPrintAreaBytes);
  store_u8(m, kFontPrintPage, 0);
  for (uint32_t i = 0; i < kDumpRows; ++i) {
    uint32_t row = a + kDumpRowBytes * i;
    uint32_t at = attribute(kDumpX, kDumpRow + i);
    switch (kind) {
      case 0:
        print(m, f, at, kFormatWords, {row, load_u32(m, row), load_u32(m, row + 4)});
        break;
      case 1:
        print(m, f, at, kFormatHalves,
              {row, load_u16(m, row), load_u16(m, row + 2), load_u16(m, row + 4), load_u16(m, row + 6)});
        break;
      case 2:
        print(m, f, at, kFormatBytes,
              {row, load_u8(m, row), load_u8(m, row + 1), load_u8(m, row + 2), load_u8(m, row + 3),
               load_u8(m, row + 4), load_u8(m, row + 5), load_u8(m, row + 6), load_u8(m, row + 7)});
        break;
      default:
        break;
    }
  }
  return 0;
}

// Flips the debug switch while pad 1 holds all four shoulder buttons and
// pad 2 holds circle.
uint32_t Debug_flag_toggle(module_instance* m) {
  fn_frame f(m);
  if ((load_u16(m, kPad1Held) & kShoulders) == kShoulders && (load_u16(m, kPad2HeldWord) & kPadCircle) != 0)
    store_u8(m, kDebugWord, load_u8(m, kDebugWord) ^ 1);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(exception_screen,
    PORT_FN(0x80012424, Debug_flag_toggle),
    PORT_FN(0x8001246C, Exception_screen),
    PORT_FN(0x80012988, Exception_addr_adjust),
    PORT_FN(0x80012A5C, Exception_mem_dump))
