// The main module's own data segments: the exception names of the
// exception screen, by exception code, and the inline-assembly site of the
// root loop's end-of-frame debugger break with its text and location key.
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Little-endian word bytes.
#define PORT_WORD(w) \
  uint8_t((w) & 0xFF), uint8_t(((w) >> 8) & 0xFF), uint8_t(((w) >> 16) & 0xFF), uint8_t(uint32_t(w) >> 24)

// Text addresses of the 16 exception names (the texts are executable data).
const uint8_t kExceptionNameBytes[64] = {
    PORT_WORD(0x8009787C), PORT_WORD(0x80097880), PORT_WORD(0x80097884), PORT_WORD(0x8009788C),
    PORT_WORD(0x80097894), PORT_WORD(0x8009789C), PORT_WORD(0x800978A4), PORT_WORD(0x800978A8),
    PORT_WORD(0x800978AC), PORT_WORD(0x800978B0), PORT_WORD(0x800978B4), PORT_WORD(0x800978B8),
    PORT_WORD(0x800978BC), PORT_WORD(0x800978C0), PORT_WORD(0x800978C4), PORT_WORD(0x800978C8),
};

// The debugger break's site record {text, key, handle -1, 0}, then its text
// and key.
const uint8_t kDebugBreakBytes[45] = {
    PORT_WORD(0x8043462C), PORT_WORD(0x80434638), PORT_WORD(0xFFFFFFFF), PORT_WORD(0),
    'b', 'r', 'e', 'a', 'k', ' ', '0', 'x', '4', '0', '0', 0,
    'm', 'a', 'i', 'n', '.', 'c', ':', 'f', 'r', 'a', 'm', 'e', ' ', 'e', 'n', 'd', 0,
};

#undef PORT_WORD

}  // namespace kapu

PORT_GAME_FILE(root_data)
