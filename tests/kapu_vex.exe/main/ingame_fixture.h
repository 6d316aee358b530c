// Shared set-up of the in-game tests: the task record of the game task, an
// empty CD queue and sound queue, and answers for the library routines the
// fades, tasks and sound stops call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/frame_kit.h"

namespace ingame_test {

// The sub-mode and step are neighbouring bytes, so one 16-bit access at kStatus covers both, with
// the sub-mode in the low byte: 0x0203 is sub-mode 3, step 2.
constexpr uint32_t kStatus = 0x800C1B10;
constexpr uint32_t kSubMode = 0x800C1B10;
constexpr uint32_t kStep = 0x800C1B11;
// Stage and room pair up the same way: a 16-bit poke of 0x0603 here sets stage 3 and room 6.
constexpr uint32_t kStage = 0x800C1B60;
constexpr uint32_t kRoom = 0x800C1B61;
constexpr uint32_t kPhase = 0x800C1B62;
constexpr uint32_t kNextPhase = 0x800C1B63;
constexpr uint32_t kStartFlags = 0x800C1B92;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kReqState = 0x800C356C;
constexpr uint32_t kReqKeep = 0x800C356D;
constexpr uint32_t kReqStage = 0x800C356E;
constexpr uint32_t kReqRoom = 0x800C356F;
constexpr uint32_t kReqFadeIn = 0x800C3570;
constexpr uint32_t kReqFadeOut = 0x800C3571;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kPad1Held = 0x800C0C26;
constexpr uint32_t kPad1Pressed = 0x800C0C2A;
constexpr uint32_t kCdWrite = 0x800989A4;
constexpr uint32_t kCdQueue = 0x800A3A40;
constexpr uint32_t kSoundFlags = 0x80098958;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kCurrent = 0x801F8300;
constexpr uint32_t kSlot0 = 0x801F8100;
constexpr uint32_t kNextEntry = 0x80098158;
constexpr uint32_t kFlags = 0x800BE378;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kEvent = 0x800C4C48;

// Base of the in-game test classes. The constructor builds the neutral starting state, and a test
// then overrides only the memory or answers its case depends on.
class InGameTest : public port_test::FrameTest {
 protected:
  InGameTest() {
    poke32(kCurrent, kSlot0);
    // The queue counts as empty when the write pointer equals its start; tests set it to kCdQueue
    // + 16 to stand for one entry still waiting.
    poke32(kCdWrite, kCdQueue);
    empty_sound_queue();
    for (const char* name : {"SsUtKeyOffV", "SpuSetKey", "func_800175D8", "func_800175FC", "func_8007FF80",
                             "SsSeqStop", "SsSepStop", "SsSeqClose", "SsSepClose", "SsUtAllKeyOff", "func_80070114", "port_asm_run", "func_8001782C", "VSync", "SetBackColor", "SetFarColor",
                             "SetFogNear", "VectorNormalS", "VectorNormal", "MulMatrix0",
                             "ApplyMatrixLV", "MulMatrix", "ApplyMatrix", "ApplyMatrixSV", "ScaleMatrix",
                             "SetRotMatrix", "SetLightMatrix", "SetColorMatrix", "SetTransMatrix", "func_8007B118",
                             "func_8007B138", "NormalColorCol", "OuterProduct12", "OuterProduct0", "RotTrans",
                             "TransposeMatrix", "RotMatrix", "RotMatrixYXZ", "RotMatrixY", "ratan2", "rsin", "rcos",
                             "ccos", "catan"}) {
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    }
    answer_import("OpenTh", [](const port_test::import_call&) { return 0xFF000003u; });
    answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
    // A switch away lets the CD driver work off the queue: the files it held
    // are kept in files_read.
    answer_import("ChangeTh", [this](const port_test::import_call&) {
      // The entries must be collected before the pointer is rewound, since pending_files stops at
      // kCdWrite and would find nothing afterwards.
      for (uint32_t f : pending_files()) files_read.push_back(f);
      poke32(kCdWrite, kCdQueue);
      return 1u;
    });
    answer_import("GetTPage", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("SetDrawMode", [](const port_test::import_call&) { return 0u; });
  }
  // Flags are numbered from the top bit of each byte: flag 510 is in byte 63 (510 / 8), at mask
  // 0x80 >> 6 = 0x02.
  bool flag(uint32_t n) { return (peek8(kFlags + n / 8) & (0x80 >> (n % 8))) != 0; }
  void set_flag(uint32_t n) { poke8(kFlags + n / 8, peek8(kFlags + n / 8) | (0x80 >> (n % 8))); }
  std::vector<uint32_t> called() {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls)
      if (c.address != 0) out.push_back(c.address);  // empty table entries
    return out;
  }
  // Grows with each switch away, so a test running several cases clears it between them.
  std::vector<uint32_t> files_read;
  // The files read and still queued as combined-file reads, in queue order.
  std::vector<uint32_t> queued_files() {
    // Files already read come first because they were queued earlier, so the result is the same
    // whether or not a task switch has emptied the queue.
    std::vector<uint32_t> out = files_read;
    for (uint32_t f : pending_files()) out.push_back(f);
    return out;
  }
  std::vector<uint32_t> pending_files() {
    std::vector<uint32_t> out;
    // Entries are 16 bytes, with the command word first and the file number at +4. Other commands,
    // such as the seeks (7), are skipped.
    for (uint32_t p = kCdQueue; p < peek32(kCdWrite); p += 16)
      if (peek32(p) == 6) out.push_back(peek32(p + 4));
    return out;
  }
};

}  // namespace ingame_test
