// The message-script interpreter over hostile text: window 0 is opened on
// the input as a raw script (after a byte of answers and the typing speed)
// and run and drawn for a few frames. The game's table of command handlers
// is data of the executable; here every command code reaches one of two
// stand-ins (run time and draw time), which act by bits 3-5 of the code:
//   0-3  move the window's read or draw position on by 1 to 4 bytes (by the
//        code's low bits); with bit 2 set the run-time one waits (the window
//        yields for the frame), else it answers as the input's first byte
//        says;
//   4    calls the sub-text at the offset in the next two bytes (modulo the
//        text's length), returning behind the 3-byte command;
//   5    returns from a sub-text call and waits;
//   6    jumps to the message in the next byte and waits, as a new page
//        does (run time, outside sub-texts; inside one, and in the draw
//        pass, it moves on by 2: a jump out of a sub-text leaves the
//        drawn page behind the read position, so that every frame's draw
//        pass would run to its limit);
//   7    opens the message in the third byte in the window in the second
//        (modulo the five windows), moves on by 3 and waits.
// Returns, jumps and openings wait, so that a text that leads back over
// itself (sub-texts calling sub-texts, a message jumping to itself) costs
// one pass a frame, not the interpreter's limit of command calls a frame.
// Calls and returns run on both passes, as the game's twin commands do, so
// that the drawn page follows them. The system messages (data of the
// executable) point into the text: message k at offset k modulo its length.
// The script area after the text holds waits. Codes 238-255 lie past the
// run-time table's end (their words are the draw-time table's); the text's
// bytes of those codes are folded onto 132-149.
#include <cstddef>
#include <cstdint>

#include "fuzz/game_fuzz.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/frame_env.h"

void port_game_file__kapu_vex__moji_window(port::fn_registry& r);

namespace {

constexpr uint32_t kScript = 0x80100000;
constexpr uint32_t kScriptBytes = 0x2000;
constexpr size_t kMaxText = kScriptBytes - 16;
constexpr int kFrames = 4;
constexpr uint32_t kRunStandIn = 0x80001000;
constexpr uint32_t kDrawStandIn = 0x80001004;
constexpr uint32_t kLastRunCode = 237;
constexpr uint32_t kRunCodes = kLastRunCode + 1 - kapu::kMojiFirstCommand;
constexpr uint32_t kWaitBit = 4;
constexpr uint8_t kWaitCode = 0x84;  // 132: a wait of one byte
constexpr uint32_t kActionShift = 3;
constexpr uint32_t kActionMask = 7;
constexpr uint32_t kActionCall = 4;
constexpr uint32_t kActionReturn = 5;
constexpr uint32_t kActionJump = 6;
constexpr uint32_t kActionOpen = 7;
constexpr uint32_t kCallBytes = 3;
constexpr uint32_t kJumpBytes = 2;
constexpr uint32_t kOpenBytes = 3;
constexpr uint32_t kSystemMessages = 256;
// Where the windows' records and the globals around the mask lie.
constexpr uint32_t kWindowArea = 0x800BB6B8;
constexpr uint32_t kWindowBytes = 196;
constexpr uint32_t kWindowNumber = 6;
constexpr uint32_t kGlobals = 0x80098800;
constexpr uint32_t kGlobalsBytes = 0x400;
// The frame: one record, its ordering table, one primitive area.
constexpr uint32_t kBufferEnv = 0x800C0C48;
constexpr uint32_t kBufferEnvOt = 112;
constexpr uint32_t kOtEntries = 8;
constexpr uint32_t kListEnd = 0x00FFFFFF;
constexpr uint32_t kPrimArea = 0x80180000;
constexpr uint32_t kPrimAreaBytes = 0x20000;

uint32_t g_answer = 0;
uint32_t g_text_bytes = 1;

void register_files(port::fn_registry& r) { port_game_file__kapu_vex__moji_window(r); }

// The window yields for the frame (a handler that answers 0 with the yield
// flag set).
uint32_t wait(port::guest_rec w) {
  w.set(kapu::kMwFlags, w.get(kapu::kMwFlags) | kapu::kMwYield);
  return 0;
}

uint32_t stand_in(module_instance* m, uint32_t address, const port_args* args) {
  uint32_t result = 0;
  if (port::module_dispatch(m, address, args, &result)) return result;
  if (address != kRunStandIn && address != kDrawStandIn) return 0;
  const bool run = address == kRunStandIn;
  const kapu::moji_side side = run ? kapu::moji_side::run : kapu::moji_side::draw;
  const uint32_t w_addr = args->w[0];
  port::guest_rec w{m, w_addr};
  auto ptr = run ? kapu::kMwReadPtr : kapu::kMwDrawPtr;
  uint32_t at = w.get(ptr);
  uint32_t code = port::load_u8(m, at);
  switch ((code >> kActionShift) & kActionMask) {
    case kActionCall: {
      uint32_t offset = kapu::moji_u16(m, at, 1) % g_text_bytes;
      kapu::moji_call(m, w_addr, side, kScript + offset, kCallBytes);
      return run ? 1 : 0;
    }
    case kActionReturn:
      kapu::moji_return(m, w_addr, side);
      return run ? wait(w) : 0;
    case kActionJump:
      if (!run || w.get(kapu::kMwCallDepth) != 0) {
        w.set(ptr, at + kJumpBytes);
        return 0;
      }
      kapu::moji_message_jump(m, w_addr, kapu::moji_u8(m, at, 1));
      return wait(w);
    case kActionOpen:
      w.set(ptr, at + kOpenBytes);
      if (!run) return 0;
      kapu::moji_open_message(m, kapu::moji_u8(m, at, 1) % kapu::kMojiWindowCount, w_addr,
                              kapu::moji_u8(m, at, 2));
      return wait(w);
    default:
      break;
  }
  w.set(ptr, at + 1 + (code & 3));
  if (!run) return 0;
  if (code & kWaitBit) return wait(w);
  return g_answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_fuzz::instance g(register_files);
  if (size < 2 || size - 2 > kMaxText) return 0;
  g.def.call_by_address = stand_in;
  g_answer = data[0] & 1;
  uint8_t speed = data[1];

  memset(g.at(kScript), kWaitCode, kScriptBytes);
  uint8_t* text = g.at(kScript);
  for (size_t i = 2; i < size; ++i)
    text[i - 2] = data[i] > kLastRunCode ? uint8_t(data[i] - kRunCodes) : data[i];
  g_text_bytes = size > 2 ? uint32_t(size - 2) : 1;
  for (uint32_t k = 0; k < kSystemMessages; ++k)
    g.put_u32(kapu::kMojiSystemMessages + 4 * k, kScript + k % g_text_bytes);
  g.clear(kWindowArea, kapu::kMojiWindowCount * kWindowBytes);
  g.clear(kGlobals, kGlobalsBytes);
  for (uint32_t n = 0; n < kapu::kMojiWindowCount; ++n)
    g.at(kWindowArea + kWindowBytes * n + kWindowNumber)[0] = uint8_t(n);
  for (uint32_t c = kapu::kMojiFirstCommand; c <= kLastRunCode; ++c) {
    g.put_u32(kapu::kMojiRunTable + 4 * c, kRunStandIn);
    g.put_u32(kapu::kMojiDrawTable + 4 * c, kDrawStandIn);
  }
  g.put_u32(kapu::kCurBufferEnv, kBufferEnv);
  g.at(kapu::kCurBufferNumber)[0] = 0;
  for (uint32_t i = 0; i < kapu::kPrimAreaCount; ++i) g.put_u32(kapu::kPrimAreas + 4 * i, kPrimArea);

  g.run([&](module_instance* m) {
    kapu::MojiTaskExec(m, 0, kScript, kapu::kMojiNoMessage);
    port::guest_rec{m, kapu::moji_window(0)}.set(kapu::kMwSpeed, speed);
  });
  for (int frame = 0; frame < kFrames; ++frame) {
    g.put_u32(kapu::kPrimNext, kPrimArea);
    uint32_t ot = kBufferEnv + kBufferEnvOt;
    g.put_u32(ot, kListEnd);
    for (uint32_t k = 1; k < kOtEntries; ++k) g.put_u32(ot + 4 * k, (ot + 4 * (k - 1)) & kListEnd);
    g.run([](module_instance* m) { kapu::Moji_window_update(m); });
    uint32_t next = 0;
    memcpy(&next, g.at(kapu::kPrimNext), 4);
    if (next - kPrimArea > kPrimAreaBytes) __builtin_trap();  // drew past its area
  }
  return 0;
}
