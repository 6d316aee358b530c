// The CD request queue: every disc access of the game is a 16-byte request
// appended here; the CD driver works on the request at the head until its
// handler removes it.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Cd_req: command, then the words a, b and c its command uses.
constexpr uint32_t kCdReqBytes = 16;
constexpr port::field<int32_t> kCdReqCommand{0};
constexpr port::field<int32_t> kCdReqA{4};
constexpr port::field<int32_t> kCdReqB{8};
constexpr port::field<int32_t> kCdReqC{12};

// Commands.
constexpr uint32_t kCdCmdNone = 0;      // empty slot
constexpr uint32_t kCdCmdRead = 1;      // a file, b destination
constexpr uint32_t kCdCmdSub = 2;       // b sub-command
constexpr uint32_t kCdCmdXaPlay = 4;    // a audio file, b start, c end
constexpr uint32_t kCdCmdReadComb = 6;  // a file
constexpr uint32_t kCdCmdSeek = 7;      // b absolute sector

// Sub-command 1 stops the CD audio (the only one the game queues).
constexpr uint32_t kCdSubStop = 1;

// The 16 slots; the head is always the first. The slot behind the last
// request is an empty sentinel, so at most 15 requests are pending.
constexpr uint32_t kCdQueue = 0x800A3A40;
constexpr uint32_t kCdQueueSlots = 16;
constexpr uint32_t kCdQueueEnd = kCdQueue + kCdQueueSlots * kCdReqBytes;
constexpr uint32_t kCdQueueHeadPtr = 0x80098A84;   // word: the head's address
constexpr uint32_t kCdQueueWritePtr = 0x800989A4;  // word: the first free slot

// The request at the head, through the head word the handlers read.
inline guest_rec Cd_req_head(module_instance* m) {
  return guest_rec{m, port::load_u32(m, kCdQueueHeadPtr)};
}

uint32_t Cd_read_comb(module_instance* m, uint32_t file);
uint32_t Cd_req_read(module_instance* m, uint32_t file, uint32_t address);
uint32_t func_8001D494(module_instance* m, uint32_t a, uint32_t b, uint32_t c);
uint32_t Cd_req_xa(module_instance* m, uint32_t file, uint32_t start);
uint32_t Cd_request_cmd7(module_instance* m, uint32_t sector);
uint32_t Cd_req_seek_file(module_instance* m, uint32_t file);
uint32_t Cd_req_pop(module_instance* m);
uint32_t Cd_read_sync(module_instance* m);
uint32_t Cd_read_wait(module_instance* m);
uint32_t Cd_read_sync2(module_instance* m);

// The slot a new request of `command` goes to, with the write pointer moved
// past it; 0 when 15 requests are pending (the request is dropped with a
// log line, so that the sentinel and what lies behind the queue stay).
uint32_t cd_queue_append(module_instance* m, uint32_t command);

}  // namespace kapu
