// The root thread: one-time system start-up, the two display-and-draw
// records (Env_record) and the frame loop that submits, flips, clears and
// runs the tasks once per game frame.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Env_record: 144 bytes each; the record numbered like the display buffer
// is the current one (kCurBufferEnv).
constexpr uint32_t kEnvRecords = 0x800C0C48;
constexpr uint32_t kEnvRecordBytes = 144;
constexpr uint32_t kEnvDisp = 0;    // display environment (20 bytes)
constexpr port::field<int16_t> kEnvDispY{2};
constexpr port::field<int16_t> kEnvScreenY{10};
constexpr uint32_t kEnvDraw = 20;   // drawing environment (92 bytes)
constexpr port::field<int16_t> kEnvClipY{22};
constexpr port::field<int16_t> kEnvOffsetY{30};
constexpr port::field<uint8_t> kEnvDither{42};
constexpr port::field<uint8_t> kEnvDrawOnDisplay{43};
constexpr port::field<uint8_t> kEnvClearBg{44};
constexpr port::field<uint32_t> kEnvDrawFlags{42};   // dither, draw-on-display, clear, red
constexpr port::field<uint16_t> kEnvBgGreenBlue{46};
constexpr uint32_t kEnvOt = kBufferEnvOt;            // 8 entries, cleared in reverse
constexpr uint32_t kEnvOtEntries = 8;
constexpr uint32_t kEnvOtHead = kEnvOt + 4 * (kEnvOtEntries - 1);

inline uint32_t env_record(uint32_t b) { return kEnvRecords + kEnvRecordBytes * b; }

// Frame globals.
constexpr uint32_t kFrameCounter = 0x1F800002;    // u16, +1 a frame
constexpr uint32_t kSceneOtCurrent = 0x1F80003C;  // the current 3D scene table
constexpr uint32_t kVblankCounter = 0x80098888;   // blanks since the frame began
constexpr uint32_t kEnvHold = 0x80098A8C;         // u8: no Put*Env while set
constexpr uint32_t kSubmitHold = 0x80098810;      // no DrawOTag while set
constexpr uint32_t kDebugWord = 0x80097864;
constexpr uint32_t kExceptionEvent = 0x800988D8;

// Ordering tables besides the records', one per display buffer.
constexpr uint32_t kSceneOts = 0x800A4D40;
constexpr uint32_t kSceneOtBytes = 0x4000;
constexpr uint32_t kSceneOtEntries = 4096;
constexpr uint32_t kOtA = 0x8009BF88;
constexpr uint32_t kOtB = 0x8009AE48;
constexpr uint32_t kSmallOtBytes = 2048;
constexpr uint32_t kSmallOtEntries = 512;

// Direction tables: 64 entries of rcos and rsin of 64 k.
constexpr uint32_t kCosTable = 0x800BAEB0;
constexpr uint32_t kSinTable = 0x800BBCF8;
constexpr uint32_t kDirections = 64;
constexpr uint32_t kDirectionStep = 64;

uint32_t Main_frame_loop(module_instance* m);
uint32_t Main_system_init(module_instance* m);
uint32_t Exception_event_install(module_instance* m);
uint32_t Env_default_set(module_instance* m);
uint32_t Env_record_init(module_instance* m, uint32_t r);
uint32_t Task_slot_init(module_instance* m);
uint32_t Vsync_count_callback(module_instance* m);
uint32_t Exception_screen(module_instance* m);
uint32_t Exception_addr_adjust(module_instance* m, uint32_t p);
uint32_t Exception_mem_dump(module_instance* m, uint32_t a, uint32_t kind);
uint32_t Debug_flag_toggle(module_instance* m);

}  // namespace kapu
